/*
 * Builds a window from its description file and keeps track of every object made for it. The
 * object-type table maps each type word to a maker, an optional signal routing and a key table.
 * LoadDescription reads the sections and makes forms first, then pop-up menus, then the other
 * objects container by container. MakeObject creates, wires, configures and registers each object
 * by case-folded name and by kind, and the typed lookups, the relayout code and the tree commands
 * read these registries later. ActivateDescription runs after loading; it hooks the resize and
 * splitter signals and lays the window out. Rebuild replaces the interpreter for the same window
 * while keeping the window's place on screen.
 */
#include "interp/skUseStract.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "controls/skDiagram.h"
#include "controls/skGrid.h"
#include "html/skHtmlGrid.h"
#include "controls/skImage.h"
#include "html/skListImg.h"
#include "controls/skPanel.h"
#include "controls/skPlayers.h"
#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "controls/skTreeView.h"
#include "controls/vcllayout.h"
#include "html/skHTML.h"
#include "interp/skPropertyKeys.h"
#include "pack/gPack.h"
#include "platform/codepage.h"
#include "platform/collectionname.h"
#include "platform/convert.h"
#include "platform/disk.h"
#include "platform/jpeg.h"
#include "platform/uiservices.h"

namespace tobrina {

namespace {

// Without the players module a film object is an empty panel in its place:
// the layout and the children stay, and the command words find no player.
QWidget* MakeFlash(QWidget* container) {
  if (const PlayerMakers* players = Players()) return players->makeFlash(container);
  auto* panel = new QWidget(container);
  MakeVclContainer(panel);
  return panel;
}

QObject* MakeMedia(QObject* owner, QWidget* container) {
  if (const PlayerMakers* players = Players()) return players->makeMedia(owner, container);
  // With no container there is nothing to cover, so only a bare object owned by owner is returned,
  // and it is deleted along with owner.
  if (!container) return new QObject(owner);
  // Where the picture would be, and as transparent to the mouse.
  auto* panel = new QWidget(container);
  panel->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetControlBounds(panel, ContainerClientRect(container));
  SetControlAnchors(panel, Anchors{true, true, true, true});
  panel->show();
  return panel;
}

}  // namespace

namespace {

// Most controls take the theme's default look at once.
template <class W>
W* Themed(W* widget) {
  SetThemeObject(widget, QStringLiteral("default"));
  return widget;
}

// Used for rows whose widget needs no theme and no initial state. The section name argument is
// ignored.
template <class W>
QObject* Make(TSkStract&, QWidget* container, const QString&) {
  return new W(container);
}

template <class W>
QObject* MakeThemed(TSkStract&, QWidget* container, const QString&) {
  return Themed(new W(container));
}

// A click on the control runs its action.
template <class W, class Signal>
void RouteClick(TSkStract& s, QObject* object, Signal signal) {
  // The lambda keeps the object pointer itself, so ControlClick receives the same QObject that was
  // registered.
  QObject::connect(static_cast<W*>(object), signal, &s, [&s, object] { s.ControlClick(object); });
}

// The control raises action records of its own (links, frames, clips).
template <class W>
void RouteActions(TSkStract& s, QObject* object) {
  // qobject_cast rather than static_cast: when a row's maker returns something other than W (such
  // as the placeholder panel from MakeFlash), no connection is made.
  if (auto* w = qobject_cast<W*>(object))
    QObject::connect(w, &W::OnAction, &s, [&s](const RHelpAction& r) { s.RunAction(r); });
}

}  // namespace

// Built once, on the first call. Each row gives the type word, the kind, whether children may be
// created inside it, whether it is a visible control, the maker, the routing (may be null), the
// key table, and two descriptive strings. FindObjectType compares words exactly, so every word
// here must be lower case, because MakeObject lowercases the type before looking it up.
const std::vector<ObjectType>& TSkStract::Types() {
  using S = TSkStract;
  static const std::vector<ObjectType> types = {
      {"button", Kind::Button, false, true, MakeThemed<TSkButton>,
       [](S& s, QObject* o) { RouteClick<TSkButton>(s, o, &QPushButton::clicked); }, ButtonKeys, "кнопка с надписью", "QPushButton"},
      {"sp_button", Kind::SpeedButton, false, true, MakeThemed<TSkSpeedButton>,
       [](S& s, QObject* o) { RouteClick<TSkSpeedButton>(s, o, &QToolButton::clicked); }, SpeedButtonKeys, "быстрая кнопка панели инструментов; может оставаться нажатой", "QToolButton"},
      {"panel", Kind::Panel, true, true, MakeThemed<TSkPanel>,
       [](S& s, QObject* o) { RouteClick<TSkPanel>(s, o, &TSkPanel::doubleClicked); }, PanelKeys, "панель: держит другие объекты, прячется и показывается", "QFrame"},
      {"parent_panel", Kind::ParentPanel, true, true, Make<TParentPanel>,
       [](S& s, QObject* o) { RouteClick<TParentPanel>(s, o, &TParentPanel::doubleClicked); }, ParentPanelKeys, "панель, размеры которой можно задать в процентах", "QFrame"},
      {"html", Kind::Html, false, true, Make<TSkHtml>, RouteActions<TSkHtml>, HtmlKeys, "окно страниц HTML с историей", "QTextBrowser"},
      {"split", Kind::Splitter, false, true, MakeThemed<TSkSplitter>, nullptr, SplitterKeys, "разделитель, которым пользователь двигает границу панелей", "tobrina--TSkSplitter"},
      {"label", Kind::Label, false, true, MakeThemed<TSkLabel>, nullptr, LabelKeys, "надпись", "QLabel"},
      {"track_bar", Kind::TrackBar, false, true,
       [](S&, QWidget* c, const QString&) -> QObject* {
         // The slider is explicitly started at zero before its keys are applied.
         auto* bar = Themed(new TSkTrackBar(c));
         bar->setValue(0);
         return bar;
       },
       nullptr, TrackBarKeys, "ползунок", "QSlider"},
      {"tree", Kind::Tree, false, true, MakeThemed<TSkTree>,
       [](S& s, QObject* o) { RouteClick<TSkTree>(s, o, &TSkTree::clickedNode); }, TreeKeys, "дерево из файла строк: оглавление, избранное", "QTreeWidget"},
      {"tree_ex", Kind::TreeEx, false, true, Make<TSkTreeEx>,
       [](S& s, QObject* o) {
         // Besides the click, the extended tree reports selection changes with the new current
         // item, and passes key presses to the same handler that edit boxes use.
         auto* tree = static_cast<TSkTreeEx*>(o);
         RouteClick<TSkTreeEx>(s, o, &TSkTreeEx::clickedNode);
         QObject::connect(tree, &QTreeWidget::itemSelectionChanged, &s,
                          [&s, tree] { s.TreeItemSelected(tree, tree->currentItem()); });
         QObject::connect(tree, &TSkTreeEx::keyPressed, &s,
                          [&s, tree](int key, Qt::KeyboardModifiers m) { s.ControlKeyUp(tree, key, m); });
       },
       TreeExKeys, "дерево строк с отметками", "QTreeWidget"},
      {"flash", Kind::Flash, true, true, [](S&, QWidget* c, const QString&) -> QObject* { return MakeFlash(c); },
       RouteActions<TSkFlash>, FlashKeys, "фильм SWF", "tobrina--TSkFlash"},
      // Not a control itself: its picture shows on a display inside the container.
      {"media", Kind::Media, false, false,
       [](S& s, QWidget* c, const QString&) -> QObject* { return MakeMedia(s.window(), c); }, RouteActions<TSkMedia>,
       MediaKeys, "видеозапись; показывается в своём контейнере", "tobrina--TVideoDisplay"},
      {"list_box", Kind::ListBox, false, true, MakeThemed<TSkListBox>,
       [](S& s, QObject* o) { RouteClick<TSkListBox>(s, o, &TSkListBox::clickedItem); }, ListBoxKeys, "список строк", "QListWidget"},
      {"scroll_box", Kind::ScrollBox, true, true, MakeThemed<TSkScrollBox>, nullptr, ScrollBoxKeys, "прокручиваемая область для других объектов", "QScrollArea"},
      {"image", Kind::Image, false, true, Make<TSkImage>,
       [](S& s, QObject* o) { RouteClick<TSkImage>(s, o, &TSkImage::clicked); }, ImageKeys, "картинка, которую можно увеличивать и двигать", "tobrina--TSkImage"},
      // Built from its own section by BuildMenu, not from keys.
      {"pop_menu", Kind::PopMenu, false, false,
       [](S& s, QWidget*, const QString&) -> QObject* { return new TSkPopMenu(s.window()); }, nullptr, nullptr, "всплывающее меню; пункты описываются в его разделе", "QMenu"},
      {"gif", Kind::Gif, false, true, Make<TSkGif>, nullptr, GifKeys, "анимированная картинка GIF", "QLabel"},
      {"edit_box", Kind::EditBox, false, true,
       [](S&, QWidget* c, const QString&) -> QObject* {
         // The edit box starts out empty, and a "text" key (if any) then fills it when SetProperty
         // runs.
         auto* edit = Themed(new TSkEditBox(c));
         edit->clear();
         return edit;
       },
       [](S& s, QObject* o) {
         auto* edit = static_cast<TSkEditBox*>(o);
         QObject::connect(edit, &TSkEditBox::keyReleased, &s,
                          [&s, edit](int key, Qt::KeyboardModifiers m) { s.ControlKeyUp(edit, key, m); });
       },
       EditBoxKeys, "поле ввода", "QLineEdit"},
      {"check_box", Kind::CheckBox, false, true,
       [](S&, QWidget* c, const QString& name) -> QObject* {
         auto* box = Themed(new TSkCheckBox(c));
         // A check box takes its section name as its caption until its keys say otherwise.
         box->setText(name);
         return box;
       },
       [](S& s, QObject* o) { RouteClick<TSkCheckBox>(s, o, &QCheckBox::clicked); }, CheckBoxKeys, "флажок", "QCheckBox"},
      {"r_button", Kind::RadioButton, false, true,
       [](S&, QWidget* c, const QString&) -> QObject* {
         auto* button = Themed(new TSkRadioButton(c));
         button->setText(QString());
         return button;
       },
       nullptr, RadioButtonKeys, "переключатель: из одной группы выбран один", "QRadioButton"},
      {"progress_bar", Kind::ProgressBar, false, true, MakeThemed<TSkProgressBar>, nullptr, ProgressBarKeys, "полоса хода работы", "QProgressBar"},
      {"combo_box", Kind::ComboBox, false, true,
       [](S&, QWidget* c, const QString&) -> QObject* {
         auto* combo = Themed(new TSkComboBox(c));
         combo->setEditText(QString());
         return combo;
       },
       [](S& s, QObject* o) { RouteClick<TSkComboBox>(s, o, &TSkComboBox::changed); }, ComboBoxKeys, "выпадающий список", "QComboBox"},
      {"list_img", Kind::ListImg, false, true, Make<TListImg>, RouteActions<TListImg>, ListImgKeys, "лента картинок с листанием", "tobrina--TListImg"},
      {"pic", Kind::Pic, false, true, MakeThemed<TSkPic>, nullptr, PicKeys, "картинка скина: рисует только тема", "QLabel"},
      {"grid", Kind::Grid, false, true, MakeThemed<TSkGrid>, nullptr, GridKeys, "таблица из файла", "QTableWidget"},
      // Drawn once, when its keys are all applied.
      {"html_grid", Kind::HtmlGrid, false, true,
       [](S&, QWidget* c, const QString&) -> QObject* {
         // Refresh and updates are switched back on in MakeObject, after SetProperty has applied
         // every key.
         auto* grid = new TskHtmlGrid(c);
         grid->setRefresh(false);
         grid->setUpdatesEnabled(false);
         return grid;
       },
       RouteActions<TSkHtml>, HtmlGridKeys, "таблица из файла, нарисованная как страница", "QTextBrowser"},
      {"spin_edit", Kind::SpinEdit, false, true, MakeThemed<TSkSpinEdit>, nullptr, SpinEditKeys, "поле числа со стрелками", "QSpinBox"},
      {"diagram", Kind::Diagram, false, true, Make<TskDiagram>, nullptr, DiagramKeys, "диаграмма полос из файла", "tobrina--TskDiagram"},
  };
  return types;
}

const std::vector<ObjectType>& ObjectTypes() { return TSkStract::Types(); }

// Linear search over about thirty rows; returns null for any word not in the table, including
// "form" and "hot_key", which MakeObject handles itself.
const ObjectType* FindObjectType(const QString& word) {
  for (const ObjectType& t : ObjectTypes())
    if (word == QLatin1String(t.word)) return &t;
  return nullptr;
}

// describedName_ is the file's name relative to its collection. The message places and Located
// compare it against the file that a message comes from.
TSkStract::TSkStract(TSkForm* window, const QString& fileName)
    : window_(window), fileName_(fileName), describedName_(CollectionName(fileName).relative()) {
  window->descriptionFileName = fileName;
  window->actionCallback = [this](const RHelpAction& record) { RunAction(record); };
}

// The description goes first and the position is saved before any control is deleted. Setting
// keepWindowShown_ (as Rebuild does) leaves the window visible for the next interpreter.
TSkStract::~TSkStract() {
  description_.reset();
  if (savePosition && window_) SavePosition();
  if (window_ && !keepWindowShown_) window_->hide();
  // Newest first: children go before their containers, each from the end
  // of its parent's child list, so tearing down stays linear however many
  // controls one container holds.
  auto& all = registries_[int(Kind::All)];
  // Entries whose objects are already gone read as null and are skipped; the window itself is
  // never deleted here.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (*it && *it != window_) delete it->data();
  for (auto& registry : registries_) registry.clear();
  byName_.clear();
  splash_.reset();
  SaveFavorites();
  // The window can outlive this interpreter (Rebuild keeps it), and both callbacks capture this,
  // so they are cleared before it goes.
  if (window_) {
    window_->actionCallback = nullptr;
    window_->resizeCallback = nullptr;
  }
}

QString TSkStract::Located(const QString& message) const {
  const MessagePlace* place = MessagePlace::Current();
  const bool atLine = place && place->line() > 0 && place->file() == describedName_;
  return atLine ? message : fileName_ + QStringLiteral("\r\n") + message;
}

// With no live window there is nothing to preserve: the old interpreter is dropped and build runs
// directly. Otherwise the window's state, normal geometry and visibility are saved before the old
// interpreter is destroyed, and restored after build.
void TSkStract::Rebuild(std::unique_ptr<TSkStract>& interpreter, const std::function<void()>& build) {
  QPointer<TSkForm> window = interpreter ? interpreter->window() : nullptr;
  if (!window) {
    interpreter.reset();
    build();
    return;
  }
  const Qt::WindowStates state = window->windowState();
  // For a maximised or full-screen window, geometry() is the screen-sized rectangle.
  // normalGeometry() is what it returns to, so that is the one kept.
  const QRect normal = state & (Qt::WindowMaximized | Qt::WindowFullScreen) ? window->normalGeometry() : window->geometry();
  const bool shown = window->isVisible();
  interpreter->keepWindowShown_ = true;
  interpreter.reset();
  window->ForgetDescription();
  build();
  // window is a guarded pointer, so a build that destroyed the window ends the restore here.
  if (!window) return;
  // The description's own place and size, and the one stored, give way to
  // where the author has the window now.
  window->setWindowState(state & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
  // Applying the normal rectangle while the window is un-maximised, then restoring the flags,
  // makes a later un-maximise return to that rectangle and not to the size the description set.
  window->setGeometry(normal);
  window->setWindowState(state);
  if (shown && !window->isVisible()) window->show();
}

void TSkStract::ReportError(const QString& message) {
  // With ShowErrors off, every report is dropped; showButtonList relies on this to look up names
  // quietly.
  if (!ShowErrors) return;
  // A lookup another window's code makes still reports as this window's.
  const MessagePlace* place = MessagePlace::Current();
  // The scoped place names this description file, and carries the current line only when the
  // current place is already in this file; otherwise the line is 0.
  const MessagePlace here(describedName_, place && place->file() == describedName_ ? place->line() : 0);
  ShowErrorBox(Located(message));
}

// Gives the line of the section's "type" key, or of the section header when there is no such key,
// and 0 when there is no description or no such section.
int TSkStract::typeLine(const QString& section) const {
  const IniSection* described = description_ ? description_->section(section) : nullptr;
  if (!described) return 0;
  const IniLine* type = described->find(u"type");
  return type ? type->lineNumber : described->lineNumber;
}

std::unique_ptr<TSkStract> TSkStract::ForWindow(TSkForm* window, const QString& fileName,
                                                std::function<void(const RHelpAction&)> onAction) {
  // This short form also shows a message for unknown types, and activates at once.
  return ForWindow(window, fileName, std::move(onAction), nullptr, true);
}

std::unique_ptr<TSkStract> TSkStract::ForWindow(TSkForm* window, const QString& fileName,
                                                std::function<void(const RHelpAction&)> onAction,
                                                UnknownObject onUnknown, bool activate) {
  auto interpreter = std::make_unique<TSkStract>(window, fileName);
  interpreter->OnWindowAction = std::move(onAction);
  // Loading never runs the window's load action for an interpreter built here; the caller must
  // call RunLoadAction when it is ready.
  interpreter->holdLoadAction = true;
  if (onUnknown)
    interpreter->OnUnknownObject = std::move(onUnknown);
  else
    interpreter->OnUnknownObject = [](QWidget*, const QString& name, const QStringList&, const QString&) {
      ShowPlainMessage(QStringLiteral("Неизвестный контрол:") + name);
    };
  interpreter->LoadDescription();
  if (activate) interpreter->ActivateDescription();
  return interpreter;
}

void TSkStract::LoadDescription() {
  const MessagePlace window(describedName_);
  // The previous description, if any, is replaced; the section list keeps the file's order, which
  // the passes below follow.
  description_ = std::make_unique<TPakIniFile>(fileName_);
  const QStringList sections = description_->sectionNames();
  if (sections.isEmpty()) {
    ShowPlainMessage(QStringLiteral("Нету данных в ") + fileName_ + QStringLiteral(". Это безусловно End..."));
    return;
  }
  pending_.clear();
  childrenOf_.clear();
  // A window of thousands of controls is no window anyone can use; past
  // the limit the rest is left out rather than building for minutes.
  const qsizetype count = std::min<qsizetype>(sections.size(), kMaxDescriptionSections);
  if (sections.size() > kMaxDescriptionSections) {
    const MessagePlace firstLeftOut(describedName_, description_->sections()[kMaxDescriptionSections].lineNumber);
    ShowPlainMessage(QStringLiteral("В описании %1 разделов больше %2: остальные пропущены.")
                         .arg(fileName_)
                         .arg(kMaxDescriptionSections));
  }
  pending_.reserve(std::size_t(count));
  // Each pending line keeps its section name, its "master" (the container's name, empty at top
  // level) and a done flag. Every pass skips lines marked done.
  for (qsizetype i = 0; i < count; ++i) pending_.push_back({sections[i], description_->readString(sections[i], u"master")});

  auto typeOf = [this](const Pending& line) { return description_->readString(line.name, u"type").toLower(); };

  // Form pass.
  for (Pending& line : pending_) {
    // Every form section makes a page. The first one creates the page set, and each later one adds
    // a page. currentPage_ ends up as the page of the last form, and currentFormName as that
    // form's lowercased name.
    if (typeOf(line) != u"form") continue;
    const QString& name = line.name;
    const QString color = description_->readString(name, u"color");
    currentFormName = name.toLower();
    line.done = true;
    MakeObject(window_, name, QStringLiteral("form"));
    if (!color.isEmpty()) {
      try {
        // ParseColor throws on text it cannot read. The error is reported at the color key's line,
        // and the page keeps its previous color.
        window_->pageColor = ParseColor(color);
        SetBackgroundColor(window_, window_->pageColor);
      } catch (const ConversionError& e) {
        const MessagePlace at(describedName_, description_->lineOf(name, u"color"));
        ReportError(QStringLiteral("%1, color: %2").arg(name, e.text()));
      }
    }
    if (!window_->pageSet()) {
      window_->ensurePageSet();
      // The filter is installed only on the first page set; eventFilter then turns a left press on
      // it into a window drag.
      if (window_->movableByBody) window_->pageSet()->installEventFilter(this);
    } else {
      window_->addPage();
    }
    currentPage_ = window_->pageSet()->currentIndex();
  }

  // Menu pass.
  for (Pending& line : pending_) {
    // Menus are made before any control, so a control's keys can refer to a menu that appears
    // later in the file.
    if (line.done || typeOf(line) != u"pop_menu") continue;
    line.done = true;
    MakeObject(window_, line.name, QStringLiteral("pop_menu"));
  }

  // Object pass: top-level lines in file order, each container followed at
  // once by its subtree; what is left names masters never created.
  for (std::size_t i = 0; i < pending_.size(); ++i)
    if (!pending_[i].done && !pending_[i].master.isEmpty())
      childrenOf_[pending_[i].master.toCaseFolded()].lines.push_back(i);
  // All top-level objects go on the page of the last form read, including those whose master names
  // that form.
  QWidget* page = window_->page(currentPage_);
  for (Pending& line : pending_) {
    // A line is top level when its master is empty or equals the last form's name, compared
    // case-insensitively. A line with any other master waits to be created as a child of that
    // container.
    if (line.done || (!line.master.isEmpty() && line.master.compare(currentFormName, Qt::CaseInsensitive) != 0))
      continue;
    if (!page) {
      line.done = true;
      const MessagePlace at(describedName_, typeLine(line.name));
      ReportError(QStringLiteral("MakeObject. Объект %1: в описании нет раздела окна (type=form)").arg(line.name));
      continue;
    }
    if (window_->pageColor.isValid() && window_->pageColor != QColor(Qt::black)) SetBackgroundColor(page, window_->pageColor);
    // createPending builds this object's whole subtree before the loop moves on, so the tab order
    // follows a depth-first walk of the file.
    createPending(page, line);
  }
  // A line still not done here had a master that was never made, or one that holds no children
  // (MakeObject returns null for those).
  for (const Pending& line : pending_)
    if (!line.done) {
      const MessagePlace at(describedName_, description_->lineOf(line.name, u"master"));
      ReportError(QStringLiteral("MakeObject. Объект %1 не создан: нет контейнера %2").arg(line.name, line.master));
    }
  pending_.clear();
  childrenOf_.clear();

  {
    // What reading the favourites finds wrong lies with the favourites menu.
    const QString menu = favouriteMenus.section(u';', 0, 0);
    const MessagePlace at(describedName_, menu.isEmpty() ? 0 : description_->lineOf(menu, u"favorite"));
    ReadFavorite();
  }
  if (!holdLoadAction) RunLoadAction();
  if (splashClosesItself)
    CloseSplash();
  else if (splashBar_)
    splashBar_->setValue(splashBar_->maximum());
  // A ConversionError from the stored position is reported and loading continues.
  if (savePosition) {
    try {
      RestorePosition();
    } catch (const ConversionError& e) {
      ReportError(QStringLiteral("RestorePosition: ") + e.text());
    }
  }
}

void TSkStract::RunLoadAction() {
  if (window_) RunActionText(window_->loadAction);
}

void TSkStract::createPending(QWidget* container, Pending& line) {
  line.done = true;
  // MakeObject returns the object only for types that hold children. Otherwise nothing is nested
  // under this name, and its children stay pending.
  if (QObject* created = MakeObject(container, line.name, description_->readString(line.name, u"type")))
    createChildren(created, line.name);
}

// children.next persists across calls, so each child list is scanned once in total: a child that
// was already made is stepped over for good.
void TSkStract::createChildren(QObject* container, const QString& name) {
  const QString key = name.toCaseFolded();
  // The first child line not yet created, again after each subtree: a
  // nested container of the same name may have taken some.
  for (;;) {
    auto it = childrenOf_.find(key);
    if (it == childrenOf_.end()) return;
    Children& children = *it;
    while (children.next < children.lines.size() && pending_[children.lines[children.next]].done) ++children.next;
    if (children.next == children.lines.size()) return;
    Pending& line = pending_[children.lines[children.next++]];
    createPending(childArea(container), line);
  }
}

QWidget* TSkStract::childArea(QObject* container) const {
  // A scroll box's children go into its inner area widget and not into the box itself. A container
  // that is not a widget yields null.
  if (auto* box = qobject_cast<TSkScrollBox*>(container)) return box->area();
  return qobject_cast<QWidget*>(container);
}

namespace {

// Whether a caption says something in words: glyph captions ("◀", "☰")
// and empty ones leave the naming to the hint.
bool SaysSomething(const QString& caption) {
  // Example: "Open" and "▶ 2" say something, while "◀", "☰" and "" do not.
  return std::any_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Screen readers say a control's caption; its hint is the name when the
// caption is only a picture or a sign, and otherwise the description. A type
// that shows no hint (a tree) is still named by the hint its section gives.
void NameForScreenReaders(QWidget* widget, const QString& describedHint) {
  QString caption;
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    caption = button->text();
  else if (auto* label = qobject_cast<QLabel*>(widget))
    caption = label->text();
  // Mnemonic ampersands are removed first, so "&Open" is named "Open".
  caption.remove(u'&');
  const QString hint = widget->toolTip().isEmpty() ? describedHint : widget->toolTip();
  // Example: caption "Open" with hint "Opens a file" gives name "Open" and description "Opens a
  // file". Caption "◀" with the same hint gives name "Opens a file". A caption of "◀" with no hint
  // still names the control "◀".
  if (SaysSomething(caption)) {
    widget->setAccessibleName(caption);
    if (!hint.isEmpty() && hint != caption) widget->setAccessibleDescription(hint);
  } else if (!hint.isEmpty()) {
    widget->setAccessibleName(hint);
  } else if (!caption.isEmpty()) {
    widget->setAccessibleName(caption);
  }
}

// The widget that takes the focus for a control: itself, or the part it
// hands the focus to; none when Tab cannot reach it.
QWidget* TabTarget(QWidget* widget) {
  // A control whose focus target lacks Tab focus (a label, for instance) returns null and stays
  // out of the tab chain.
  QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
  return target->focusPolicy() & Qt::TabFocus ? target : nullptr;
}

}  // namespace

// Tab walks the controls in the order the description creates them.
void TSkStract::appendToTabOrder(QWidget* widget) {
  QWidget* target = TabTarget(widget);
  if (!target) return;
  // Controls are linked only when both are in the same top-level window, because Qt's setTabOrder
  // requires that.
  if (lastInTabOrder_ && lastInTabOrder_->window() == target->window()) QWidget::setTabOrder(lastInTabOrder_, target);
  lastInTabOrder_ = target;
  // Speed buttons are toolbar buttons, so they never become the control that gets the first focus.
  if (!firstWorkingControl_ && !qobject_cast<TSkSpeedButton*>(widget)) firstWorkingControl_ = target;
}

QObject* TSkStract::MakeObject(QWidget* container, const QString& name, const QString& typeWord) {
  // What making the object says (an unknown type, a missing module) points
  // at its type; each key applied points at its own line.
  const MessagePlace place(describedName_, typeLine(name));
  const QString type = typeWord.toLower();
  // A form section sets its keys on the window itself and makes no object.
  if (type == u"form") {
    SetProperty(window_, name, type);
    return nullptr;
  }
  if (type == u"hot_key") {
    BuildHotKeys(name);
    return nullptr;
  }
  if (type == QLatin1String(kNoObjectType)) return nullptr;
  const ObjectType* info = FindObjectType(type);
  if (!info) {
    if (OnUnknownObject) {
      OnUnknownObject(container, name, description_->readSectionValues(name), type);
    } else {
      ReportError(QStringLiteral("MakeObject. Объект ") + name + QStringLiteral(" имеет неизвестный тип ") + type);
    }
    return nullptr;
  }

  // The widget is shown before its routing and keys are applied, so keys that hide it or depend on
  // its visible size act on a shown widget.
  QObject* object = info->make(*this, container, name);
  // Rows marked as non-controls (media, pop_menu) are never treated as widgets here, even when the
  // object is one, so they get no accessible name and no tab stop.
  QWidget* widget = info->control ? qobject_cast<QWidget*>(object) : nullptr;
  object->setObjectName(name);
  if (widget) widget->show();
  if (info->route) info->route(*this, object);
  if (info->kind == Kind::PopMenu) {
    // A menu's items come from its own section via BuildMenu; SetProperty is never called on it.
    BuildMenu(static_cast<TSkPopMenu*>(object), name);
  } else {
    SetProperty(object, name, type);
  }
  if (auto* grid = qobject_cast<TskHtmlGrid*>(object)) {
    grid->setRefresh(true);
    grid->setUpdatesEnabled(true);
  }
  if (widget) {
    NameForScreenReaders(widget, description_->readString(name, u"hint"));
    appendToTabOrder(widget);
  }
  // Registration comes last, so a lookup during SetProperty cannot find the object itself.
  registerObject(object, info->kind);
  return info->holdsChildren ? object : nullptr;
}

void TSkStract::registerObject(QObject* object, Kind kind) {
  registries_[int(kind)].push_back(object);
  registries_[int(Kind::All)].push_back(object);
  // Names are kept case-folded, and several objects may share a name. GetComponent walks them in
  // registration order.
  byName_[object->objectName().toCaseFolded()].push_back({object, kind});
}

// Returns a copy that holds only live objects, so callers can iterate it without checking for
// destroyed entries.
std::vector<QObject*> TSkStract::registry(Kind kind) const {
  std::vector<QObject*> out;
  for (const auto& object : registries_[int(kind)])
    if (object) out.push_back(object.data());
  return out;
}

// The first live object under that name whose kind matches (or any kind for Kind::All) is
// returned. A miss is reported through ReportError and gives null.
QObject* TSkStract::GetComponent(const QString& name, Kind kind) {
  if (const auto it = byName_.constFind(name.toCaseFolded()); it != byName_.cend())
    for (const Named& named : *it)
      if (named.object && (kind == Kind::All || named.kind == kind)) return named.object.data();
  ReportError((kind == Kind::All ? QStringLiteral("GetControl. Не найден контрол: ")
                                 : QStringLiteral("GetComponent. Не найден контрол: ")) + name);
  return nullptr;
}

QObject* TSkStract::GetControl(const QString& name) { return GetComponent(name, Kind::All); }

// The kind filter means only objects registered under that kind come back, and the static_cast
// relies on this.
#define TYPED_LOOKUP(Function, Class, KindValue) \
  Class* TSkStract::Function(const QString& name) { return static_cast<Class*>(GetComponent(name, Kind::KindValue)); }
// A film object without its player (see MakeFlash) is no player.
TSkMedia* TSkStract::GetMedia(const QString& name) { return qobject_cast<TSkMedia*>(GetComponent(name, Kind::Media)); }
TSkFlash* TSkStract::GetFlash(const QString& name) { return qobject_cast<TSkFlash*>(GetComponent(name, Kind::Flash)); }
TYPED_LOOKUP(GetScrollBox, TSkScrollBox, ScrollBox)
TYPED_LOOKUP(GetHtml, TSkHtml, Html)
TYPED_LOOKUP(GetPopMenu, TSkPopMenu, PopMenu)
TYPED_LOOKUP(GetTrackBar, TSkTrackBar, TrackBar)
TYPED_LOOKUP(GetImage, TSkImage, Image)
TYPED_LOOKUP(GetTree, TSkTree, Tree)
TYPED_LOOKUP(GetTreeEx, TSkTreeEx, TreeEx)
TYPED_LOOKUP(GetButton, TSkButton, Button)
TYPED_LOOKUP(GetSpeedButton, TSkSpeedButton, SpeedButton)
TYPED_LOOKUP(GetSplitter, TSkSplitter, Splitter)
TYPED_LOOKUP(GetEditBox, TSkEditBox, EditBox)
TYPED_LOOKUP(GetLabel, TSkLabel, Label)
TYPED_LOOKUP(GetListBox, TSkListBox, ListBox)
TYPED_LOOKUP(GetRadioButton, TSkRadioButton, RadioButton)
TYPED_LOOKUP(GetPanel, TSkPanel, Panel)
TYPED_LOOKUP(GetProgressBar, TSkProgressBar, ProgressBar)
TYPED_LOOKUP(GetParentPanel, TParentPanel, ParentPanel)
TYPED_LOOKUP(GetGrid, TSkGrid, Grid)
TYPED_LOOKUP(GetComboBox, TSkComboBox, ComboBox)
TYPED_LOOKUP(GetCheckBox, TSkCheckBox, CheckBox)
#undef TYPED_LOOKUP

TSkSpeedButton* TSkStract::FindSpeedButtonByAction(const QString& command, const QString& argument) {
  // A button's action reads "word*argument". SplitToken removes the word and leaves the rest in
  // arg. Example: action "go*12" matches command "GO" with argument "12", and with an empty
  // argument it matches any "go" button.
  for (QObject* object : registry(Kind::SpeedButton)) {
    auto* button = static_cast<TSkSpeedButton*>(object);
    QString arg = button->action;
    const QString word = SplitToken(arg, QStringLiteral("*"));
    if (word.compare(command, Qt::CaseInsensitive) != 0) continue;
    if (argument.isEmpty() || arg == argument) return button;
  }
  return nullptr;
}

TSkComboBox* TSkStract::FindComboByAction(const QString& command) {
  for (QObject* object : registry(Kind::ComboBox)) {
    auto* box = static_cast<TSkComboBox*>(object);
    // Only the text before the first star is compared, case-insensitively. The first matching
    // combo box in registration order is returned.
    if (TextBefore(box->action, QStringLiteral("*")).compare(command, Qt::CaseInsensitive) == 0) return box;
  }
  return nullptr;
}

bool TSkStract::eventFilter(QObject* watched, QEvent* event) {
  // The event type first: while the window is being destroyed its page set
  // still sends events here, and window_ is no longer a form by then.
  if (event->type() == QEvent::MouseButtonPress && window_ && watched == window_->pageSet() &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    window_->dragByBody();
  return QObject::eventFilter(watched, event);
}

void TSkStract::ActivateDescription() {
  if (!window_) return;
  if (QStackedWidget* pages = window_->pageSet()) pages->setCurrentIndex(currentPage_);
  // Both callbacks are set again, so a window that another interpreter had used now reports here.
  window_->resizeCallback = [this](int, int) { RelayoutPanels(); };
  window_->actionCallback = [this](const RHelpAction& record) { RunAction(record); };
  // A splitter the user drags changes the proportions the parent panels keep.
  for (QObject* object : registry(Kind::Splitter))
    connect(static_cast<TSkSplitter*>(object), &VclSplitter::moved, this, &TSkStract::RememberPanelPercentages,
            Qt::UniqueConnection);
  ArrangeChildren(window_);
  RelayoutPanels();
  const bool maximised = window_->isMaximized();
  // The button lists are applied only when both are given; one list alone leaves every button as
  // its keys set it.
  if (!window_->shownWhenMaximised.isEmpty() && !window_->shownWhenNormal.isEmpty()) {
    showButtonList(window_->shownWhenMaximised, maximised);
    showButtonList(window_->shownWhenNormal, !maximised);
  }
  // A window opens with the focus in its first working control, so that a
  // space bar pressed at once never hits a caption or toolbar button.
  if (firstWorkingControl_ && !window_->focusWidget()) firstWorkingControl_->setFocus(Qt::OtherFocusReason);
}

void TSkStract::RelayoutPanels() {
  // Plain panels are only re-centred; parent panels also get their width and height percentages
  // re-applied against their new parent size.
  for (QObject* object : registry(Kind::Panel)) static_cast<TSkPanel*>(object)->Centre();
  for (QObject* object : registry(Kind::ParentPanel)) {
    auto* panel = static_cast<TParentPanel*>(object);
    panel->Centre();
    ApplyPercent(panel, panel->widthPercent, panel->heightPercent);
  }
}

void TSkStract::RememberPanelPercentages() {
  for (QObject* object : registry(Kind::ParentPanel)) {
    auto* panel = static_cast<TParentPanel*>(object);
    const QWidget* parent = panel->parentWidget();
    if (!parent) continue;
    // Integer arithmetic throughout. Example: a parent 950 wide gives 950/100 = 9, and a panel 300
    // wide becomes 300/9 = 33 percent. A percentage of zero stays zero, and a parent narrower than
    // 100 leaves it as it was.
    if (panel->widthPercent != 0 && parent->width() >= 100) panel->widthPercent = panel->width() / (parent->width() / 100);
    if (panel->heightPercent != 0 && parent->height() >= 100)
      panel->heightPercent = panel->height() / (parent->height() / 100);
  }
}

void TSkStract::showButtonList(const QString& list, bool visible) {
  const bool errors = ShowErrors;
  // Lookups for names that are not on this window are silent here; the previous ShowErrors setting
  // is restored afterwards.
  ShowErrors = false;
  for (const QString& name : list.split(u';', Qt::SkipEmptyParts))
    if (TSkSpeedButton* button = GetSpeedButton(name)) button->setVisible(visible);
  ShowErrors = errors;
}

void TSkStract::ToggleMaximised() {
  if (!window_) return;
  const bool maximised = window_->isMaximized();
  // The state is read before it changes: a maximised window is about to go normal, so the
  // normal-state buttons are shown. Nothing is swapped while the window is minimised.
  if (!window_->shownWhenMaximised.isEmpty() && !window_->shownWhenNormal.isEmpty() && !window_->isMinimized()) {
    showButtonList(window_->shownWhenNormal, maximised);
    showButtonList(window_->shownWhenMaximised, !maximised);
  }
  if (maximised)
    window_->showNormal();
  else
    window_->showMaximized();
}

void TSkStract::ShowSplash(const QString& value) {
  progressStep_ = 1;
  QString rest = value;
  // value reads "picture*step*x*y*width*height". Everything after the picture name is optional.
  const QString pictureName = SplitToken(rest, QStringLiteral("*"));
  QImage picture;
  // A .jpg is read straight from disk; any other name is loaded from the package, relative to the
  // executable.
  if (FileExtension(pictureName).toLower() == u".jpg") {
    if (auto bytes = ReadDiskFile(pictureName)) picture = DecodeJpeg(*bytes);
  } else {
    picture = LoadPackPicture(ExeRelativePath(pictureName));
  }
  if (!splash_) {
    splash_ = std::make_unique<QLabel>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash_->setObjectName(QStringLiteral("splash"));
  }
  auto* label = static_cast<QLabel*>(splash_.get());
  label->setPixmap(QPixmap::fromImage(picture));
  // A picture that failed to load still gives a 320 by 200 splash window.
  label->resize(picture.isNull() ? QSize(320, 200) : picture.size());
  if (!rest.isEmpty()) {
    if (!splashBar_) splashBar_ = new QProgressBar(label);
    splashBar_->setTextVisible(false);
    // Each field keeps its current value until a number replaces it, and parsing stops at the
    // first part that is not a number. Example: "logo.jpg*5*10*180" sets the step to 5 and moves
    // the bar to (10, 180), keeping its width and height.
    int fields[5] = {progressStep_, splashBar_->x(), splashBar_->y(), splashBar_->width(), splashBar_->height()};
    for (int& field : fields) {
      bool ok = false;
      const int v = SplitToken(rest, QStringLiteral("*")).toInt(&ok);
      if (!ok) break;
      field = v;
    }
    progressStep_ = fields[0];
    splashBar_->setGeometry(fields[1], fields[2], fields[3], fields[4]);
    splashBar_->setRange(0, 100);
    splashBar_->setValue(0);
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    label->move(screen->geometry().center() - label->rect().center());
  label->show();
  // Events are processed once so the splash is painted before the loading work that follows takes
  // over the thread.
  QCoreApplication::processEvents();
}

void TSkStract::StepProgress() {
  if (!splashBar_) return;
  const int next = splashBar_->value() + progressStep_;
  // Past 100 the bar starts over at one step. Example: value 98 with step 5 gives 103, so the bar
  // shows 5.
  splashBar_->setValue(next <= 100 ? next : progressStep_);
}

void TSkStract::CloseSplash() {
  // Destroying the label also destroys the bar, which is its child.
  splash_.reset();
}

}  // namespace tobrina
