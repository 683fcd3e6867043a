#pragma once
// Shared set-up of the fuzz targets: an offscreen application, scripted
// dialogs, and a scratch collection folder (no pack) that stands for the
// reader's folder, so loaders read the input from a loose file.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "controls/skForm.h"
#include "interp/skUseStract.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/uiservices.h"

namespace tobrina::fuzz {

inline QByteArrayView Bytes(const uint8_t* data, size_t size) {
  return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Once per process: the application, scripted dialogs and the scratch folder.
inline const QString& Folder() {
  static const QString folder = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/tobrina-fuzz-XXXXXX"));
    // What an input makes the reader store goes here, never to the user's settings.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      const QString path = dir.path() + QStringLiteral("/home/") + QString::fromLatin1(variable);
      QDir().mkpath(path);
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      qputenv(variable, QFile::encodeName(path));
    }
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics go first at exit, and the
    // application must not outlive them.
    new QApplication(argc, argv);
    InstallUi(std::make_unique<ScriptedUi>());
    const QString collection = dir.path() + QStringLiteral("/collection/");
    QDir().mkpath(collection);
    SetExeFolderOverride(collection);
    return collection;
  }();
  return folder;
}

// Every input starts here: the process's set-up on the first, and no
// messages left from the last input.
inline ScriptedUi& FreshUi() {
  Folder();
  auto& ui = static_cast<ScriptedUi&>(Ui());
  ui.clear();
  return ui;
}

// Writes the input as a loose file of the collection; returns its full path.
inline QString WriteInput(const QString& name, QByteArrayView bytes) {
  const QString path = Folder() + name;
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes.data(), bytes.size());
  return path;
}

// A small window with one object of most types, for loaders and actions.
inline const char* const kFixedWindow = R"(
[frmFuzz]
type=form
width=640
height=480
[pnl]
type=panel
align=top
height=40
[lbl]
type=label
master=pnl
caption=label
[but]
type=button
master=pnl
left=100
width=80
caption=button
action=label*lbl*clicked
[spb]
type=sp_button
master=pnl
left=200
width=40
hint=speed
action=html_go_top*html
[edit]
type=edit_box
master=pnl
left=260
width=100
[combo]
type=combo_box
master=pnl
left=380
width=100
[chk]
type=check_box
master=pnl
left=500
width=60
caption=check
[tree]
type=tree
align=left
width=120
[tree_ex]
type=tree_ex
align=left
width=120
[list]
type=list_box
align=left
width=80
[track]
type=track_bar
align=bottom
height=30
[html]
type=html
align=client
[menu]
type=pop_menu
)";

// Builds the fixed window (or another description) from a file in the
// scratch folder. The caller owns both.
struct Window {
  std::unique_ptr<TfrmFORM> form;
  std::unique_ptr<TSkStract> stract;
  explicit Window(const QByteArray& description, const QString& file = QStringLiteral("struct_fuzz.txt")) {
    WriteInput(file, QByteArray("\xEF\xBB\xBF") + description);
    form = std::make_unique<TfrmFORM>();
    stract = std::make_unique<TSkStract>(form.get(), Folder() + file);
    stract->OnWindowAction = [](const RHelpAction&) {};
    stract->LoadDescription();
    stract->ActivateDescription();
  }
  ~Window() {
    stract.reset();
    form.reset();
  }
};

}  // namespace tobrina::fuzz
