#include "app/checkmode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/cli.h"
#include "app/uFind.h"
#include "app/uMain.h"
#include "controls/skDiagram.h"
#include "controls/skForm.h"
#include "html/skHtmlGrid.h"
#include "controls/skGrid.h"
#include "html/skListImg.h"
#include "controls/skImage.h"
#include "html/skHTML.h"
#include "controls/skPanel.h"
#include "controls/skPlayers.h"
#include "controls/skSimple.h"
#include "controls/skTreeView.h"
#include "interp/skUseStract.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/codepage.h"
#include "platform/collectionname.h"
#include "platform/uiservices.h"
#include "platform/userstore.h"
#include "print/PreviewForm.h"
#include "print/uPrint.h"
#include "viewer/uViewPic.h"

namespace tobrina {
namespace {

QString ClassName(const QObject* object) {
  // A player goes by its interface, whatever class the players module made.
  const QMetaObject* meta = object->metaObject();
  if (qobject_cast<const TSkFlash*>(object)) meta = &TSkFlash::staticMetaObject;
  if (qobject_cast<const TSkMedia*>(object)) meta = &TSkMedia::staticMetaObject;
  return QString::fromLatin1(meta->className()).section(QStringLiteral("::"), -1);
}

// A description's name as the pack knows it, whatever case it was written in.
QString DescriptionName(const QString& name) {
  const QByteArray key = CollectionName(name).packKey();
  return key.isEmpty() ? name : DecodeCp1251(key);
}

// The description files of the folder: pack entries first, then loose files.
QStringList DescriptionFiles(const QString& folder) {
  QStringList names;
  auto consider = [&names](const QString& name) {
    const CollectionName file(name);
    if (file.isEmpty() || file.outside() || !file.folder().isEmpty()) return;
    const QString known = DescriptionName(name);
    if (known.startsWith(u"struct_") && known.endsWith(u".txt") && !names.contains(known)) names << known;
  };
  if (const auto& entries = PackState().entries)
    for (const TData& e : *entries) consider(DecodeCp1251(e.name));
  for (const QString& file : QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files)) consider(file);
  names.sort();
  return names;
}

// The container an object reports: the described object or page it sits in.
QString ContainerName(const TSkStract& stract, const QSet<const QObject*>& described, const QObject* object) {
  const QObject* parent = object->parent();
  if (auto* media = qobject_cast<const TSkMedia*>(object)) parent = media->displayArea;
  for (; parent; parent = parent->parent()) {
    if (described.contains(parent)) return parent->objectName();
    if (parent->parent() && parent->parent() == stract.window()->pageSet()) return parent->objectName();
  }
  return {};
}

QString TextOf(const QObject* object) {
  if (auto* label = qobject_cast<const TSkLabel*>(object)) return label->wideCaption();
  if (auto* button = qobject_cast<const QAbstractButton*>(object)) return button->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(object)) return edit->text();
  if (auto* combo = qobject_cast<const QComboBox*>(object)) return combo->currentText();
  return {};
}

// "NAME=VALUE": what a user would type, tick or pick in that control.
void SetControl(TSkStract& stract, const QString& step) {
  const QString name = step.section(u'=', 0, 0);
  const QString value = step.section(u'=', 1);
  QObject* control = stract.GetControl(name);  // a miss is reported
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (combo->isEditable())
      combo->setEditText(value);
    else if (const int item = combo->findText(value); item >= 0)
      combo->setCurrentIndex(item);  // a fixed list takes one of its items
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable()) {
    button->setChecked(ParseBool(value, true));
  } else if (auto* list = qobject_cast<QListWidget*>(control);
             list && list->count() > 0 && list->item(0)->data(Qt::CheckStateRole).isValid()) {
    // A list of check boxes takes the rows to check: "0,3"; any other list
    // selects its row (every row may be ticked, but only these show a box).
    const QStringList rows = value.split(u',', Qt::SkipEmptyParts);
    for (int r = 0; r < list->count(); ++r)
      list->item(r)->setCheckState(rows.contains(QString::number(r)) ? Qt::Checked : Qt::Unchecked);
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    bool ok = false;
    const int row = value.toInt(&ok);
    if (ok && row >= 0 && row < list->count()) list->setCurrentRow(row);
  } else if (control) {
    ShowPlainMessage(QStringLiteral("--set: ") + name + QStringLiteral(" не принимает значения"));
  }
}

// "check_link*VIEW*TARGET": the link clicked in the html view, as a reader
// clicks it.
// Presses a control as a user would: a button is clicked, so a speed
// button toggles and its own action runs; any other control runs its action.
void ClickControl(TSkStract& stract, const QString& name) {
  QObject* control = stract.GetControl(name);  // a miss is reported
  if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->click();
  else if (control)
    stract.ControlClick(control);
}

void ClickLink(TSkStract& stract, const QString& step) {
  const QString view = step.section(u'*', 1, 1);
  const QString target = step.section(u'*', 2);
  if (TSkHtml* html = stract.GetHtml(view)) emit html->anchorClicked(QUrl(target));
}

// A description file built by the window class the reader builds it with.
struct CheckedWindow {
  std::unique_ptr<TSkForm> window;
  std::unique_ptr<TSkStract> ownInterpreter;
  TSkStract* interpreter = nullptr;
  TfrmMain* mainWindow = nullptr;
  std::unique_ptr<TfrmMain> owner;  // the search, print or preview window's
  TfrmPreviewForm* preview = nullptr;
  TfrmPrint* printWindow = nullptr;

  TSkForm& form() const {
    return window ? *window : printWindow ? static_cast<TSkForm&>(*printWindow) : *owner->findWindow();
  }
};

// The main window, with the search and print windows it makes. What its own
// code says is the main window's, not that of the window being checked.
std::unique_ptr<TfrmMain> MakeMainWindow() {
  const MessagePlace main(kMainDescription);
  auto window = std::make_unique<TfrmMain>();
  // What is checked is the window as it stands once its contents page is made.
  if (window->html) window->html->FinishPendingPage();
  return window;
}

CheckedWindow BuildWindow(const QString& file, QJsonArray& handedOver) {
  CheckedWindow built;
  if (file == kMainDescription) {
    ClosePack();  // the main window opens the pack itself, as at start-up
    auto main = MakeMainWindow();
    built.mainWindow = main.get();
    built.interpreter = main->interpreter();
    built.window = std::move(main);
  } else if (file == kFindDescription) {
    ClosePack();
    built.owner = MakeMainWindow();
    built.mainWindow = built.owner.get();
    built.interpreter = built.owner->findWindow()->interpreter();
  } else if (file == kPreviewDescription) {
    // The preview of the contents page, recorded for the default printer
    // or, without one, for an A4 sheet at 300 dpi.
    ClosePack();
    built.owner = MakeMainWindow();
    const TPrinterMetrics a4{300, 300, 2480, 3508, 50, 50, 2380, 3408};
    auto made = std::make_unique<TfrmPreviewForm>(nullptr, *built.owner->html, SelectedPrinter() ? nullptr : &a4);
    built.preview = made.get();
    built.interpreter = built.preview->interpreter();
    built.window = std::move(made);
  } else if (file == kPrintExDescription && PackFileExists(file)) {
    ClosePack();
    built.owner = MakeMainWindow();
    built.mainWindow = built.owner.get();
    built.printWindow = built.owner->printWindow();
    built.interpreter = built.printWindow->interpreter();
    built.printWindow->ShowPrintList(true);  // as "print" opens it
  } else {
    built.window = std::make_unique<TfrmFORM>();
    built.ownInterpreter = std::make_unique<TSkStract>(built.window.get(), file);
    built.interpreter = built.ownInterpreter.get();
    // Words nothing handles are recorded, so authors see them.
    built.interpreter->OnWindowAction = [&handedOver](const RHelpAction& r) { handedOver.append(r.Action); };
    built.interpreter->LoadDescription();
    built.interpreter->ActivateDescription();
  }
  built.interpreter->OnSecondaryWindowAction = [&handedOver](const RHelpAction& r) { handedOver.append(r.Action); };
  return built;
}

// What a window an action opened showed while it was open: a picture
// window or a preview.
struct OpenedWindows {
  QJsonObject preview;
  QJsonObject picture;
};

// With a folder for screenshots, a window an action opened is saved there
// too, while it is open ("struct_main-picture.png").
void WatchModalWindows(ScriptedUi& ui, OpenedWindows& opened, const QString& screenshots, const QString& file) {
  const auto save = [screenshots, file](QWidget* window, const char* what) {
    if (screenshots.isEmpty()) return;
    QDir().mkpath(screenshots);
    window->grab().save(QDir(screenshots).filePath(QFileInfo(file).completeBaseName() + u'-' +
                                                    QLatin1String(what) + QStringLiteral(".png")));
  };
  ui.onModal = [&opened, save](QWidget* shown) {
    if (auto* picture = qobject_cast<TfrmViewPic*>(shown)) {
      picture->show();
      QCoreApplication::processEvents();
      save(picture, "picture");
      opened.picture = QJsonObject{{QStringLiteral("class"), ClassName(shown)},
                                   {QStringLiteral("caption"), picture->windowTitle()},
                                   {QStringLiteral("state"), picture->isMaximized() ? QStringLiteral("maximized")
                                                                                    : QStringLiteral("normal")},
                                   {QStringLiteral("width"), picture->width()},
                                   {QStringLiteral("height"), picture->height()}};
      picture->hide();
    }
    if (auto* preview = qobject_cast<TfrmPreviewForm*>(shown)) {
      // Shown (off screen) so that the pages are laid out at the window's size.
      preview->show();
      QCoreApplication::processEvents();
      save(preview, "preview");
      opened.preview = preview->CheckState();
      preview->hide();
      opened.preview[QStringLiteral("class")] = ClassName(shown);
    }
  };
}

void RunSteps(TSkStract& stract, const CheckOptions& options) {
  for (const QString& action : options.actions) {
    if (action.startsWith(u'='))
      SetControl(stract, action.mid(1));
    else if (action.startsWith(u'!'))
      ClickControl(stract, action.mid(1));
    else if (action.startsWith(u"check_link*"))
      ClickLink(stract, action);
    else
      stract.RunActionText(action);
    QCoreApplication::processEvents();
  }
  if (options.waitMs > 0) {  // films play on meanwhile
    QEventLoop wait;
    QTimer::singleShot(options.waitMs, &wait, &QEventLoop::quit);
    wait.exec();
  }
}

void SaveScreenshots(const CheckedWindow& built, const QString& file, const QString& folder) {
  QDir().mkpath(folder);
  built.form().grab().save(QDir(folder).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png")));
  // The search window opens its results in the main window behind it.
  if (built.owner) {
    built.owner->show();
    QCoreApplication::processEvents();
    built.owner->grab().save(QDir(folder).filePath(QStringLiteral("struct_find-main.png")));
  }
}

// A clip's length is known once its player has read it.
void WaitForClips(TSkStract& stract) {
  for (QDeadlineTimer limit(5000); !limit.hasExpired();) {
    const std::vector<QObject*> players = stract.registry(Kind::Media);
    if (std::none_of(players.begin(), players.end(), [](QObject* m) {
          auto* media = qobject_cast<TSkMedia*>(m);
          return media && media->isLoading();
        }))
      return;
    QEventLoop pause;
    QTimer::singleShot(20, &pause, &QEventLoop::quit);
    pause.exec();
  }
}

QJsonObject SizeJson(QSize s) {
  return QJsonObject{{QStringLiteral("width"), s.width()}, {QStringLiteral("height"), s.height()}};
}

// What each kind of control shows, beyond its place.
void DescribeContent(QObject* object, QJsonObject& o) {
  const QString text = TextOf(object);
  if (!text.isEmpty()) o[QStringLiteral("text")] = text;
  if (auto* button = qobject_cast<TSkSpeedButton*>(object)) o[QStringLiteral("down")] = button->isChecked();
  if (auto* tree = qobject_cast<TSkTree*>(object)) o[QStringLiteral("selected")] = tree->SelectedData();
  if (auto* tree = qobject_cast<TSkTreeEx*>(object)) o[QStringLiteral("selected")] = tree->FocusedData();
  if (auto* list = qobject_cast<QListWidget*>(object)) {
    QJsonArray rows;
    for (int r = 0; r < list->count(); ++r) rows.append(list->item(r)->text());
    o[QStringLiteral("rows")] = rows;
    o[QStringLiteral("row")] = list->currentRow();
  }
  if (auto* bar = qobject_cast<QProgressBar*>(object)) o[QStringLiteral("position")] = bar->value();
  if (auto* view = qobject_cast<TSkHtml*>(object)) {
    o[QStringLiteral("page")] = view->currentFile();
    o[QStringLiteral("title")] = view->documentTitle();
  }
  if (auto* grid = qobject_cast<TskHtmlGrid*>(object))
    o[QStringLiteral("markup")] = QJsonArray::fromStringList(grid->grid().output());
  if (auto* strip = qobject_cast<TListImg*>(object)) {
    o[QStringLiteral("selected_index")] = strip->selectedIndex();
    o[QStringLiteral("selected")] = strip->selectedName();
    o[QStringLiteral("markup")] = QJsonArray::fromStringList(strip->markup());
  }
  if (auto* diagram = qobject_cast<TskDiagram*>(object)) {
    QJsonArray strips;
    for (const TPoloska* s : diagram->strips()) {
      const QRect& r = s->barRect;  // edges, right and bottom exclusive
      strips.append(QJsonObject{{QStringLiteral("caption"), s->caption},
                                {QStringLiteral("value"), s->ValueText()},
                                {QStringLiteral("bar"), QJsonArray{r.left(), r.top(), r.right() + 1, r.bottom() + 1}}});
    }
    o[QStringLiteral("strips")] = strips;
  }
  if (auto* grid = qobject_cast<TSkGrid*>(object)) {
    o[QStringLiteral("grid_rows")] = grid->rowCount();
    o[QStringLiteral("grid_columns")] = grid->columnCount();
    QJsonArray cells;  // the first rows of a large grid are enough to check it
    for (int r = 0; r < qMin(grid->rowCount(), 20); ++r) {
      QJsonArray row;
      for (int c = 0; c < grid->columnCount(); ++c) row.append(grid->cellText(r, c));
      cells.append(row);
    }
    o[QStringLiteral("cells")] = cells;
  }
  if (auto* image = qobject_cast<TSkImage*>(object)) {
    o[QStringLiteral("picture")] = image->pictureName();
    o[QStringLiteral("natural")] = SizeJson(image->naturalSize());
    o[QStringLiteral("shown")] = SizeJson(image->picture().size());
  }
  if (auto* gif = qobject_cast<TSkGif*>(object)) {
    o[QStringLiteral("picture")] = gif->animationFile();
    const QMovie* movie = gif->movie();
    o[QStringLiteral("natural")] = SizeJson(movie ? movie->frameRect().size() : QSize());
    o[QStringLiteral("shown")] = SizeJson(gif->size());
    o[QStringLiteral("frames")] = movie ? movie->frameCount() : 0;
    o[QStringLiteral("running")] = movie && movie->state() == QMovie::Running;
  }
  if (auto* media = qobject_cast<TSkMedia*>(object)) {
    o[QStringLiteral("file")] = media->openedPath();
    o[QStringLiteral("length_ms")] = media->length();
    o[QStringLiteral("position_ms")] = media->position();
    o[QStringLiteral("state")] = media->stateName();
  }
  if (auto* flash = qobject_cast<TSkFlash*>(object)) {
    o[QStringLiteral("film")] = flash->movie;
    o[QStringLiteral("frames")] = flash->TotalFrames();
    o[QStringLiteral("current_frame")] = flash->CurrentFrame();
    o[QStringLiteral("playing")] = flash->Playing();
  }
}

QJsonObject DescribeObject(const TSkStract& stract, const QSet<const QObject*>& described, QObject* object) {
  QJsonObject o;
  o[QStringLiteral("name")] = object->objectName();
  o[QStringLiteral("type")] = stract.description()->readString(object->objectName(), u"type").toLower();
  o[QStringLiteral("class")] = ClassName(object);
  o[QStringLiteral("container")] = ContainerName(stract, described, object);
  if (auto* w = qobject_cast<QWidget*>(object); w && !w->isWindow()) {
    const QRect g = w->geometry();  // in the container's coordinates
    o[QStringLiteral("bounds")] = QJsonObject{{QStringLiteral("left"), g.left()},
                                              {QStringLiteral("top"), g.top()},
                                              {QStringLiteral("width"), g.width()},
                                              {QStringLiteral("height"), g.height()}};
    o[QStringLiteral("visible")] = !w->isHidden();
    o[QStringLiteral("enabled")] = w->isEnabled();
  }
  DescribeContent(object, o);
  return o;
}

// The window's own state: the preview's pages, the print window's choice,
// the main window's history and entry.
void DescribeWindowState(const CheckedWindow& built, QJsonObject& report) {
  if (built.preview) {
    const QJsonObject state = built.preview->CheckState();
    for (auto it = state.begin(); it != state.end(); ++it) report[it.key()] = it.value();
  }
  if (built.printWindow) {
    QJsonArray chosen;
    const pugi::xml_node root = built.mainWindow->catalogue().root();
    for (pugi::xml_node entry : built.mainWindow->PrintList) {
      const pugi::xml_node section = entry.parent();
      chosen.append(QStringLiteral("zetka*%1*%2").arg(TCatalogue::IndexOfChild(root, section)).arg(TCatalogue::IndexOfChild(section, entry)));
    }
    report[QStringLiteral("print_list")] = chosen;
    report[QStringLiteral("pictures")] = QJsonArray::fromStringList(built.printWindow->lastPictures());
  }
  if (built.mainWindow) {
    report[QStringLiteral("history_position")] = built.mainWindow->history().position();
    report[QStringLiteral("history_count")] = int(built.mainWindow->history().items().size());
    report[QStringLiteral("entry")] = built.mainWindow->CurrentEntryAction;
  }
}

QJsonObject CheckWindow(const QString& file, const CheckOptions& options, ScriptedUi& ui, bool* errorRaised) {
  ui.clear();
  QJsonArray handedOver;
  const CheckedWindow built = BuildWindow(file, handedOver);
  TSkForm& form = built.form();
  TSkStract& stract = *built.interpreter;
  // "print" goes to the default queue, every page.
  ui.printAnswers.assign(std::size_t(options.actions.size()), PrintPages{});
  OpenedWindows opened;
  WatchModalWindows(ui, opened, options.screenshots, file);
  form.show();
  QCoreApplication::processEvents();
  const std::size_t loadMessages = ui.messages.size();
  RunSteps(stract, options);
  if (!options.screenshots.isEmpty()) SaveScreenshots(built, file, options.screenshots);
  WaitForClips(stract);

  QJsonArray objects;
  const std::vector<QObject*> all = stract.registry(Kind::All);
  const QSet<const QObject*> described(all.begin(), all.end());
  for (QObject* object : all) objects.append(DescribeObject(stract, described, object));
  // Each message is listed under the window that raised it; those of the
  // other windows built or run along with this one are listed apart.
  QJsonArray messages;
  QJsonArray otherMessages;
  for (std::size_t i = 0; i < ui.messages.size(); ++i) {
    const auto& m = ui.messages[i];
    if (m.window.isEmpty() || CollectionName(m.window) == CollectionName(file))
      messages.append(m.text);
    else
      otherMessages.append(QJsonObject{{QStringLiteral("file"), m.window}, {QStringLiteral("text"), m.text}});
    // Whatever loading says is an error; later, only the error box is.
    if (i < loadMessages || m.kind == MessageKind::Error) *errorRaised = true;
  }
  QJsonObject report{{QStringLiteral("file"), file},
                     {QStringLiteral("class"), ClassName(&form)},
                     {QStringLiteral("caption"), form.windowTitle()},
                     {QStringLiteral("width"), form.width()},
                     {QStringLiteral("height"), form.height()},
                     {QStringLiteral("objects"), objects},
                     {QStringLiteral("messages"), messages},
                     {QStringLiteral("handed_over"), handedOver}};
  if (!otherMessages.isEmpty()) report[QStringLiteral("messages_of_other_windows")] = otherMessages;
  ui.onModal = nullptr;
  DescribeWindowState(built, report);
  if (!opened.preview.isEmpty()) report[QStringLiteral("preview")] = opened.preview;
  if (!opened.picture.isEmpty()) report[QStringLiteral("picture_window")] = opened.picture;
  return report;
}

}  // namespace

bool ParseCheckArguments(const QStringList& arguments, CheckOptions& options) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == u"--check") continue;
    if (a == u"--window" && i + 1 < arguments.size()) {
      options.window = arguments[++i];
    } else if (a == u"--run" && i + 1 < arguments.size()) {
      options.actions << arguments[++i];
    } else if (a == u"--set" && i + 1 < arguments.size() && arguments[i + 1].contains(u'=')) {
      options.actions << u'=' + arguments[++i];
    } else if (a == u"--click" && i + 1 < arguments.size()) {
      options.actions << u'!' + arguments[++i];
    } else if (a == u"--screenshots" && i + 1 < arguments.size()) {
      options.screenshots = QFileInfo(arguments[++i]).absoluteFilePath();
    } else if (a == u"--wait" && i + 1 < arguments.size() && arguments[i + 1].toInt() >= 0) {
      options.waitMs = arguments[++i].toInt();
    } else if (a == u"--store" && i + 1 < arguments.size()) {
      options.store = QFileInfo(arguments[++i]).absoluteFilePath();
      if (!QFileInfo(options.store).isFile()) {
        std::fprintf(stderr, "--store: no file %s\n", qPrintable(options.store));
        return false;
      }
    } else if (!a.startsWith(u"--") && options.folder.isEmpty()) {
      options.folder = a;
    } else {
      std::fprintf(stderr,
                   "usage: tobrina --check [--window NAME] [--run ACTION | --set NAME=VALUE | --click NAME]... [--screenshots FOLDER] "
                   "[--store FILE] [--wait MS] [COLLECTION]\n");
      return false;
    }
  }
  if (options.folder.isEmpty()) return true;
  const QString given = options.folder;
  const QString error = LocateCollection(given, options.folder, options.packFile);
  if (!error.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(error));
  return error.isEmpty();
}

QByteArray CheckReport(const CheckOptions& options, bool* errorRaised) {
  *errorRaised = false;
  // Whatever the windows store (positions, favourites) goes to a private copy.
  QTemporaryDir storeFolder;
  const QString privateStore = storeFolder.filePath(QStringLiteral("user-state.ini"));
  if (!options.store.isEmpty() && QFile::copy(options.store, privateStore))
    QFile::setPermissions(privateStore, QFile::ReadOwner | QFile::WriteOwner);  // a read-only original stays usable
  auto userStore = UserStore::Install(std::make_unique<UserStore>(privateStore));
  const QString folder = QFileInfo(options.folder.isEmpty() ? ExeFolder() : options.folder).absoluteFilePath();
  const QString old = QDir::currentPath();
  QDir::setCurrent(folder);
  SetExeFolderOverride(folder);  // the windows see FOLDER as the reader's own folder
  ScopedScriptedUi ui;
  const QString packFile = options.packFile.isEmpty() ? QString::fromLatin1(kPackFileName) : options.packFile;
  SetPackFileOverride(packFile);  // the main window opens it, as at start-up
  OpenPack(packFile);
  QStringList files = DescriptionFiles(QDir::currentPath());
  if (!options.window.isEmpty()) {
    QString wanted = options.window;
    if (!wanted.endsWith(u".txt", Qt::CaseInsensitive)) wanted = QStringLiteral("struct_") + wanted + QStringLiteral(".txt");
    files = {DescriptionName(wanted)};
  }
  QJsonArray windows;
  for (const QString& file : std::as_const(files)) windows.append(CheckWindow(file, options, *ui, errorRaised));
  ClosePack();
  SetPackFileOverride({});
  SetExeFolderOverride({});
  QDir::setCurrent(old);
  UserStore::Install(std::move(userStore));
  return QJsonDocument(QJsonObject{{QStringLiteral("windows"), windows}}).toJson(QJsonDocument::Indented);
}

int RunCheck(const CheckOptions& options) {
  bool error = false;
  const QByteArray json = CheckReport(options, &error);
  std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
  return error ? 1 : 0;
}

}  // namespace tobrina
