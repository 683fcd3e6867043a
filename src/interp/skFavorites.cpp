// Favourites, history menus and the window position, kept in the per-user
// store under the window's "reg_dat" key path.

#include <QEvent>
#include <QScopeGuard>
#include <QTimer>

#include "controls/skPopMenu.h"
#include "controls/skTreeView.h"
#include "html/skHTML.h"
#include "interp/skTreeCommands.h"
#include "interp/skUseStract.h"
#include "platform/convert.h"
#include "platform/userstore.h"

namespace tobrina {

namespace {
constexpr int kMaxFavourites = 20;
const QString kFavouritePrefix = QStringLiteral("favorite_");
// How long a window must stay put before its new place is stored: a drag
// moves it many times a second, and each store replaces the whole file.
constexpr int kPositionStoreDelayMs = 500;

QString FavouriteName(int n) { return kFavouritePrefix + QString::number(n); }

// Writes the list as favorite_0 ... and removes every number past it, in
// one replace of the store file. Every number up to 20 goes, gaps or not:
// the loader reads them all, so a value left behind would come back.
bool StoreFavourites(const QString& registryPath, const QStringList& favourites) {
  std::vector<std::pair<QString, QString>> values;
  for (int i = 0; i < favourites.size(); ++i) values.emplace_back(FavouriteName(i), favourites[i]);
  QStringList removed;
  for (int n = int(favourites.size()); n <= kMaxFavourites; ++n) removed << FavouriteName(n);
  return UserStore::Instance().update(registryPath, values, removed);
}

// Stores the window's position once it has stayed put for a moment after
// a move, resize or change of state, so that a reader that is killed
// comes back where it was.
class PositionKeeper final : public QObject {
 public:
  PositionKeeper(TSkStract* stract, QWidget* window) : QObject(stract), stract_(stract), window_(window) {
    setObjectName(QStringLiteral("positionKeeper"));
    timer_.setSingleShot(true);
    timer_.setInterval(kPositionStoreDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (window_ && window_->isVisible()) stract_->SavePosition();
    });
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange) timer_.start();
    return false;
  }

 private:
  TSkStract* stract_;  // the parent
  QPointer<QWidget> window_;
  QTimer timer_;
};
}  // namespace

bool TSkStract::WriteReg(const QString& name, const QString& value) {
  if (registryPath.isEmpty()) {
    ReportError(QStringLiteral("WriteReg. Укажите путь в реестре (reg_dat для form)"));
    return false;
  }
  return UserStore::Instance().write(registryPath, name, value);
}

QString TSkStract::ReadReg(const QString& name) {
  if (registryPath.isEmpty()) {
    ReportError(QStringLiteral("WriteReg. Укажите путь в реестре (reg_dat для form)"));
    return {};
  }
  return UserStore::Instance().read(registryPath, name).value_or(QString());
}

void TSkStract::SavePosition() {
  if (!window_) return;
  // The normal geometry, so a maximised window comes back to its old place
  // when the user restores it.
  const QRect r = window_->isMaximized() ? window_->normalGeometry() : window_->geometry();
  WriteReg(QStringLiteral("pos_") + window_->objectName(),
           QStringLiteral("%1;%2;%3;%4;%5")
               .arg(r.top())
               .arg(r.left())
               .arg(r.width())
               .arg(r.height())
               .arg(window_->isMaximized() ? 1 : 0));
}

void TSkStract::RestorePosition() {
  if (!window_) return;
  const auto keep = qScopeGuard([this] {
    if (!registryPath.isEmpty() && !findChild<QObject*>(QStringLiteral("positionKeeper"), Qt::FindDirectChildrenOnly))
      new PositionKeeper(this, window_);
  });
  QString text = ReadReg(QStringLiteral("pos_") + window_->objectName());
  QStringList fields;
  for (int i = 0; i < 5; ++i) fields << SplitToken(text, QStringLiteral(";"));
  if (fields[0].isEmpty() || fields[1].isEmpty() || fields[2].isEmpty() || fields[3].isEmpty()) return;
  const int top = ParseInt(fields[0]), left = ParseInt(fields[1]);
  const int width = ParseInt(fields[2]), height = ParseInt(fields[3]);
  if (width <= 0 || height <= 0) return;
  window_->setGeometry(left, top, width, height);
  window_->leftGiven = window_->topGiven = true;
  window_->placedByUser = true;  // where the user left it
  if (fields[4] == u"1") window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

void TSkStract::ReadFavorite() {
  favouritesExist_ = true;
  if (favouriteMenus.isEmpty()) return;
  if (registryPath.isEmpty()) {
    ReportError(QStringLiteral("ReadFavorite. Укажите путь в реестре (reg_dat для form)"));
    return;
  }
  // What is read is what the store holds already.
  readingFavourites_ = true;
  const auto done = qScopeGuard([this] { readingFavourites_ = false; });
  for (int n = kMaxFavourites; n >= 0; --n) {
    const QString value = UserStore::Instance().read(registryPath, FavouriteName(n)).value_or(QString());
    if (!value.isEmpty()) AddFavorite(value, false);
  }
}

void TSkStract::AddFavorite(const QString& text, bool testCaption) {
  if (favouriteMenus.isEmpty()) {
    ReportError(QStringLiteral("AddFavorite. Укажите меню которое хранит избранное (favorite)"));
    return;
  }
  favouritesExist_ = true;
  for (const QString& f : std::as_const(favourites_))
    if (f.compare(text, Qt::CaseInsensitive) == 0) return;
  if (testCaption) {
    const QString caption = TextBefore(text, QStringLiteral("="));
    for (const QString& f : std::as_const(favourites_))
      if (TextBefore(f, QStringLiteral("=")) == caption) return;
  }
  favourites_.prepend(text);
  if (favourites_.size() > kMaxFavourites) favourites_.removeLast();
  // Stored at once, so that a reader that is killed keeps it.
  const auto notify = qScopeGuard([this] {
    if (!readingFavourites_ && !registryPath.isEmpty()) StoreFavourites(registryPath, favourites_);
    emit favouritesChanged();
  });

  QString value = text;
  const QString caption = SplitToken(value, QStringLiteral("="));
  for (const QString& name : favouriteMenus.split(u';', Qt::SkipEmptyParts)) {
    TSkPopMenu* menu = GetPopMenu(name);
    if (!menu) continue;
    if (menu->globalAction.isEmpty()) {
      ReportError(name + QStringLiteral(".AddFavorite. Пропишите в меню glob_action для работы избранного"));
      return;
    }
    TSkItem* item = nullptr;
    if (menu->globalAction != u"nil") {
      const QString action = FillPlaceholder(menu->globalAction, value, true);
      menu->DeleteByAction(action);
      item = menu->InsertAt(menu->firstGroupCount, caption, QString(), action);
    } else {
      if (menu->FindByAction(value)) return;
      item = menu->InsertAt(menu->firstGroupCount, caption, QString(), value);
    }
    item->data = value;
    // An item that stands for a tree node goes to the node: its value is no
    // action of its own.
    connect(item, &QAction::triggered, this, [this, item] {
      if (item->action == item->data && OpenTreeFavourite(*this, item->data)) return;
      ControlClick(item);
    });
    if (menu->Count() > menu->firstGroupCount + menu->lastGroupCount + kMaxFavourites)
      menu->DeleteAt(menu->Count() - menu->lastGroupCount - 1);
  }
}

qsizetype TSkStract::IndexOfFavoriteValue(const QString& value) const {
  for (qsizetype i = 0; i < favourites_.size(); ++i) {
    const qsizetype eq = favourites_[i].indexOf(u'=');
    if (eq >= 0 && QStringView(favourites_[i]).mid(eq + 1).compare(value, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// Only the favourite whose value is the key goes: a key that is part of
// another value (zetka*0*2 of zetka*0*23) must leave that one alone, as
// the menus do.
void TSkStract::DeleteFavorite(const QString& key) {
  if (!favouritesExist_ || key.isEmpty()) return;
  const qsizetype found = IndexOfFavoriteValue(key);
  if (found < 0) return;
  favourites_.removeAt(found);
  if (!registryPath.isEmpty()) StoreFavourites(registryPath, favourites_);
  for (const QString& name : favouriteMenus.split(u';', Qt::SkipEmptyParts))
    if (TSkPopMenu* menu = FindQuiet<TSkPopMenu>(name, Kind::PopMenu)) menu->DeleteByData(key);
  emit favouritesChanged();
}

// Written once more as the window goes, in case a write on the way failed.
// A window without a favourites menu never read the favourites stored under
// its key, so it must not write over them.
void TSkStract::SaveFavorites() {
  if (!favouritesExist_ || favouriteMenus.isEmpty()) return;
  if (registryPath.isEmpty()) {
    for (int i = 0; i < favourites_.size(); ++i) WriteReg(FavouriteName(i), favourites_[i]);
  } else {
    StoreFavourites(registryPath, favourites_);
  }
  favourites_.clear();
  favouritesExist_ = false;
}

void TSkStract::FillHistoryMenu(TSkPopMenu* menu) {
  if (!menu || (!menu->historyBack && !menu->historyPrev && !menu->historyFull)) return;
  menu->Clear();
  TSkHtml* html = FindQuiet<TSkHtml>(menu->historyTarget, Kind::Html);
  if (!html) {
    // A tree: older steps (back), newer steps (prev), then every step (full,
    // the selected node's step checked); each goes back to its step.
    const TSkTree* tree = FindQuiet<TSkTree>(menu->historyTarget, Kind::Tree);
    if (!tree) return;
    auto addStep = [&](int n, bool full) {
      const QTreeWidgetItem* node = tree->HistoryNode(n);
      if (!node) return;
      TSkItem* item = menu->Add(tree->HistoryCaption(n),
                                QStringLiteral("tree_go_history*%1*%2").arg(menu->historyTarget).arg(n), QString());
      if (full) {
        item->setCheckable(true);
        item->setChecked(node == tree->SelectedNode());
      }
      connect(item, &QAction::triggered, this, [this, item] { ControlClick(item); });
    };
    const int p = tree->historyPosition();
    if (menu->historyBack)
      for (int n = p + 1; n < tree->historyCount(); ++n) addStep(n, false);
    if (menu->historyPrev)
      for (int n = 0; n < p; ++n) addStep(n, false);
    if (menu->historyFull)
      for (int n = 0; n < tree->historyCount(); ++n) addStep(n, true);
    return;
  }
  auto add = [&](int n) {
    const QString action = QStringLiteral("html_go_history*%1*%2//").arg(menu->historyTarget).arg(n) +
                           FillPlaceholder(menu->globalAction, html->historyFile(n), true);
    TSkItem* item = menu->Add(html->historyTitle(n), action, QString());
    connect(item, &QAction::triggered, this, [this, item] { ControlClick(item); });
  };
  const int h = html->historyIndex();
  if (menu->historyBack)
    for (int n = h + 1; n < html->historyCount(); ++n) add(n);
  if (menu->historyPrev)
    for (int n = 0; n < h; ++n) add(n);
}

}  // namespace tobrina
