#include "platform/uiservices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>

namespace tobrina {
namespace {

std::unique_ptr<UiServices>& Installed() {
  static std::unique_ptr<UiServices> services = std::make_unique<ConsoleUi>();
  return services;
}

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Quits a local event loop when the watched window is hidden or destroyed.
class CloseWatcher final : public QObject {
 public:
  explicit CloseWatcher(QEventLoop& loop) : loop_(loop) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) loop_.quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& loop_;
};

// The catalogues behind the standard dialogs: the widgets' own, and the
// players' messages and the web view's menus.
const char* const kToolkitCatalogues[] = {"qtbase", "qtmultimedia", "qtwebengine"};

QString StartPath(const QString& initialPath) {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QFileInfo(documents).isDir()) documents = QDir::homePath();
  return DialogStartPath(initialPath, QCoreApplication::applicationDirPath(), documents);
}

}  // namespace

std::vector<std::unique_ptr<QTranslator>> InstallToolkitTranslations(const QString& folder) {
  const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  std::vector<std::unique_ptr<QTranslator>> installed;
  for (const char* catalogue : kToolkitCatalogues) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLatin1String(catalogue) + QStringLiteral("_ru"), from)) continue;
    QCoreApplication::installTranslator(translator.get());
    installed.push_back(std::move(translator));
  }
  return installed;
}

QString DialogStartPath(const QString& initialPath, const QString& programFolder, const QString& documentsFolder) {
  const QFileInfo given(initialPath);
  const bool namesFolder = initialPath.contains(u'/');
  if (namesFolder) {
    const QString folder = given.isDir() ? given.absoluteFilePath() : given.absolutePath();
    if (programFolder.isEmpty() || QDir::cleanPath(folder) != QDir::cleanPath(programFolder)) return initialPath;
  }
  const QString name = given.isDir() ? QString() : given.fileName();
  return name.isEmpty() ? documentsFolder : QDir(documentsFolder).filePath(name);
}

UiServices& Ui() { return *Installed(); }

namespace {
thread_local const MessagePlace* innermostPlace = nullptr;
}  // namespace

MessagePlace::MessagePlace(const QString& file, int line) : file_(file), line_(line), outer_(innermostPlace) {
  innermostPlace = this;
}

MessagePlace::~MessagePlace() { innermostPlace = outer_; }

const MessagePlace* MessagePlace::Current() { return innermostPlace; }

void ShowMessage(MessageKind kind, const QString& text) {
  const MessagePlace* place = MessagePlace::Current();
  if (place && place->line() > 0)
    Ui().showMessage(kind, QStringLiteral("%1:%2: ").arg(place->file()).arg(place->line()) + text);
  else
    Ui().showMessage(kind, text);
}

std::unique_ptr<UiServices> InstallUi(std::unique_ptr<UiServices> services) {
  Q_ASSERT(services);
  std::swap(Installed(), services);
  return services;
}

void ConsoleUi::showMessage(MessageKind, const QString& text) {
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Nobody can answer on a console: the question is shown and answered "No".
bool ConsoleUi::askYesNo(const QString& text) {
  showMessage(MessageKind::Plain, text);
  return false;
}

void ConsoleUi::quitApplication(int code) { QCoreApplication::exit(code); }

void QtUi::quitApplication(int code) { QCoreApplication::exit(code); }

void QtUi::showMessage(MessageKind kind, const QString& text) {
  if (!HaveWidgets()) {
    ConsoleUi().showMessage(kind, text);
    return;
  }
  const QString title = QGuiApplication::applicationDisplayName();
  switch (kind) {
    case MessageKind::Plain:
      QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok).exec();
      break;
    case MessageKind::Themed:
      QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok).exec();
      break;
    case MessageKind::Error:
      QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Yes).exec();
      break;
  }
}

void QtUi::showMessageInFont(const QString& text, const QFont& font, const QColor& color) {
  if (!HaveWidgets()) {
    ConsoleUi().showMessage(MessageKind::Themed, text);
    return;
  }
  // Parented to the active window, the box opens at its centre.
  QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
  }
  box.exec();
}

std::optional<PrintPages> QtUi::choosePrintPages(QPrinter& printer, const PrintDialogRequest& request) {
  if (!HaveWidgets()) return std::nullopt;
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(request.min, request.max);
  dialog.setFromTo(request.first, request.last);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return PrintPages{dialog.printRange() == QAbstractPrintDialog::PageRange, dialog.fromPage(), dialog.toPage()};
}

QString QtUi::openFileName(const FileDialogRequest& r) {
  if (!HaveWidgets()) return {};
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, StartPath(r.initialPath), r.filter);
}

QString QtUi::saveFileName(const FileDialogRequest& r) {
  if (!HaveWidgets()) return {};
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, StartPath(r.initialPath), r.filter);
}

std::optional<QColor> QtUi::chooseColor(const QColor& initial) {
  if (!HaveWidgets()) return std::nullopt;
  const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
  if (!c.isValid()) return std::nullopt;
  return c;
}

bool QtUi::askYesNo(const QString& text) {
  if (!HaveWidgets()) return ConsoleUi().askYesNo(text);
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

int QtUi::runModal(QWidget* window) {
  if (!window) return 0;
  if (auto* dialog = qobject_cast<QDialog*>(window)) return dialog->exec();
  QPointer<QWidget> guard(window);
  QEventLoop loop;
  CloseWatcher watcher(loop);
  window->installEventFilter(&watcher);
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  loop.exec(QEventLoop::DialogExec);
  if (guard) guard->removeEventFilter(&watcher);
  return 0;
}

bool QtUi::openDocument(const QString& target) {
  const QUrl url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
  return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtUi::startProgram(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

namespace {
QString PlaceFile() {
  const MessagePlace* place = MessagePlace::Current();
  return place ? place->file() : QString();
}
}  // namespace

void ScriptedUi::showMessage(MessageKind kind, const QString& text) {
  messages.push_back({kind, text, std::nullopt, QColor(), PlaceFile()});
}

void ScriptedUi::showMessageInFont(const QString& text, const QFont& font, const QColor& color) {
  messages.push_back({MessageKind::Themed, text, font, color, PlaceFile()});
}

std::optional<PrintPages> ScriptedUi::choosePrintPages(QPrinter& printer, const PrintDialogRequest& request) {
  printRequests.push_back(request);
  if (printAnswers.empty()) return std::nullopt;
  const auto answer = printAnswers.front();
  printAnswers.erase(printAnswers.begin());
  if (answer && !printToFile.isEmpty()) printer.setOutputFileName(printToFile);
  if (answer && onPrintDialog) onPrintDialog(printer);
  return answer;
}

QString ScriptedUi::openFileName(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedUi::saveFileName(const FileDialogRequest& request) { return openFileName(request); }

std::optional<QColor> ScriptedUi::chooseColor(const QColor&) {
  if (colorAnswers.empty()) return std::nullopt;
  auto answer = colorAnswers.front();
  colorAnswers.erase(colorAnswers.begin());
  return answer;
}

bool ScriptedUi::askYesNo(const QString& text) {
  questions << text;
  if (yesNoAnswers.empty()) return false;
  const bool answer = yesNoAnswers.front();
  yesNoAnswers.erase(yesNoAnswers.begin());
  return answer;
}

int ScriptedUi::runModal(QWidget* window) {
  modalWindows.push_back(window);
  if (onModal) onModal(window);
  if (modalAnswers.empty()) return 0;
  const int answer = modalAnswers.front();
  modalAnswers.erase(modalAnswers.begin());
  return answer;
}

bool ScriptedUi::openDocument(const QString& target) {
  openedDocuments.push_back(target);
  return true;
}

bool ScriptedUi::startProgram(const QString& program, const QStringList& arguments) {
  startedPrograms.push_back(QStringList{program} + arguments);
  return true;
}

QStringList ScriptedUi::texts() const {
  QStringList out;
  for (const auto& m : messages) out << m.text;
  return out;
}

void ScriptedUi::clear() {
  messages.clear();
  questions.clear();
  fileRequests.clear();
  openedDocuments.clear();
  startedPrograms.clear();
  modalWindows.clear();
  exitCodes.clear();
  printRequests.clear();
}

namespace {
std::function<void()>& BeforeRestart() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void SetBeforeRestart(std::function<void()> hook) { BeforeRestart() = std::move(hook); }

void RestartReader() {
  if (BeforeRestart()) BeforeRestart()();
  Ui().startProgram(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
  Ui().quitApplication(0);
}

ScopedScriptedUi::ScopedScriptedUi() {
  auto ui = std::make_unique<ScriptedUi>();
  ui_ = ui.get();
  previous_ = InstallUi(std::move(ui));
}

ScopedScriptedUi::~ScopedScriptedUi() { InstallUi(std::move(previous_)); }

QString AskFileName(const QString& filter) { return Ui().openFileName({QString(), filter, QString()}); }

void BusyCursor(bool on) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (on) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  QCoreApplication::processEvents();
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

}  // namespace tobrina
