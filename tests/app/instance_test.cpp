// The reader as users start it: a real process on a pack file elsewhere,
// a second start for the same collection, a reader killed with SIGKILL.
#include "app/instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <fcntl.h>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/cli.h"
#include "platform/userstore.h"
#include "support.h"

namespace tobrina::test {
namespace {

const QString kReader = QStringLiteral(TOBRINA_BUILD_DIR "/tobrina");
const QString kResumeKey = QStringLiteral("\\Software\\Tobrina\\Main\\Resume");

// In one process: what a second start sends arrives; after ReleaseInstance
// (a restart) nobody answers and the next reader takes the name over.
TEST(InstanceServer, HandsOverUntilReleased) {
  const QString name = TInstanceServer::ServerName(QStringLiteral("unit-%1").arg(QCoreApplication::applicationPid()));
  QLocalServer::removeServer(name);
  auto server = std::make_unique<TInstanceServer>(qApp);  // where ReleaseInstance looks for it
  ASSERT_TRUE(server->listen(name));
  QStringList received;
  QObject::connect(server.get(), &TInstanceServer::openRequested, [&received](const QString& a) { received << a; });
  // The sender blocks, as a second start does; the listener needs this thread's events.
  const auto handOver = [&name](const QString& address) {
    auto sent = std::async(std::launch::async, [&] { return TInstanceServer::HandOver(name, address, 2000); });
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return sent.get();
  };
  using Result = TInstanceServer::HandOverResult;
  EXPECT_EQ(handOver("zetka*1*2"), Result::Delivered);
  EXPECT_EQ(handOver(""), Result::Delivered);
  EXPECT_EQ(handOver("страница.html\nzetka*0*0"), Result::Delivered);
  EXPECT_EQ(received, QStringList({"zetka*1*2", "", "страница.html zetka*0*0"}));

  ReleaseInstance();
  EXPECT_EQ(handOver("zetka*0*0"), Result::NoReader);
  EXPECT_EQ(received.size(), 3);

  // A reader that is there but stuck is not taken for a dead one: the new
  // start must not take the name from under it.
  QLocalServer stuck;
  ASSERT_TRUE(stuck.listen(name));
  EXPECT_EQ(TInstanceServer::HandOver(name, "zetka*0*0", 300), Result::NoAnswer);
  stuck.close();

  TInstanceServer next;
  EXPECT_TRUE(next.listen(name)) << "a restarted reader takes the name over";
  next.close();
}

mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// The socket's folder is made private, and one that anyone else could have
// made or entered is not used.
TEST(InstanceFolder, PrivateFolderIsMadeOrRefused) {
  TempFolder temp;
  struct Row {
    const char* name;
    mode_t mode;  // of the folder made beforehand; 0: none made
    bool usable;
    const char* why;
  };
  const Row rows[] = {
      {"made", 0, true, ""},
      {"ours", 0700, true, ""},
      {"open", 0755, false, "открыта другим пользователям (права 755, нужны 700)"},
      {"group", 0770, false, "(права 770"},
      {"enterable", 0711, false, "(права 711"},
      {"link", 0, false, "символическая ссылка"},
      {"file", 0, false, "не папка"},
      {"missing/made", 0, false, "не создаётся"},
  };
  for (const Row& row : rows) {
    if (row.mode == 0) continue;
    ASSERT_TRUE(QDir().mkdir(temp.file(row.name)));
    ASSERT_EQ(::chmod(QFile::encodeName(temp.file(row.name)).constData(), row.mode), 0);
  }
  ASSERT_TRUE(QFile::link(temp.file("ours"), temp.file("link")));  // to a good folder
  temp.write("file", "");
  for (const Row& row : rows) {
    QString why;
    EXPECT_EQ(PrivateFolder(temp.file(row.name), &why), row.usable) << row.name;
    EXPECT_TRUE(why.contains(QString::fromUtf8(row.why))) << row.name << ": " << why.toStdString();
    if (row.usable) {
      EXPECT_EQ(ModeOf(temp.file(row.name)), S_IFDIR | 0700) << row.name;
    }
  }
}

// Without a private runtime folder of the session, the sockets and their
// locks go to a folder of our own in the temporary folder.
TEST(InstanceFolder, SocketFolderFallsBackToOurOwnFolder) {
  TempFolder temp;
  const QByteArray oldTmp = qgetenv("TMPDIR"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
  const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  const auto restore = qScopeGuard([&] {
    qputenv("TMPDIR", oldTmp);
    if (hadRuntime)
      qputenv("XDG_RUNTIME_DIR", oldRuntime);
    else
      qunsetenv("XDG_RUNTIME_DIR");
  });
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  const QString own = temp.file(QStringLiteral("tobrina-%1").arg(::getuid()));
  ASSERT_TRUE(PrivateFolder(temp.file("run")));
  ASSERT_TRUE(QDir().mkdir(temp.file("shared")));
  ::chmod(QFile::encodeName(temp.file("shared")).constData(), 0777);

  struct Row {
    const char* runtime;  // nullptr: unset
    QString folder;
  };
  const Row rows[] = {{nullptr, own}, {"", own}, {"shared", own}, {"nowhere", own}, {"run", temp.file("run")}};
  for (const Row& row : rows) {
    if (row.runtime)
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(*row.runtime ? temp.file(row.runtime) : QString()));
    else
      qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(TInstanceServer::SocketFolder(), row.folder) << (row.runtime ? row.runtime : "unset");
    EXPECT_EQ(TInstanceServer::ServerName("key"), row.folder + QStringLiteral("/tobrina-%1-key").arg(::getuid()));
  }
  EXPECT_EQ(ModeOf(own), S_IFDIR | 0700);

  // Our folder, opened to others after it was made: the reader runs alone.
  qunsetenv("XDG_RUNTIME_DIR");
  ::chmod(QFile::encodeName(own).constData(), 0755);
  QString why;
  EXPECT_EQ(TInstanceServer::ServerName("key", &why), QString());
  const TInstanceStart alone = StartInstance("key", {});
  EXPECT_EQ(alone.result, TInstanceStart::Result::Read);
  EXPECT_EQ(alone.name, QString());
  EXPECT_EQ(alone.message, "Читалка работает без связи с другими своими запусками: папка " + own +
                               " открыта другим пользователям (права 755, нужны 700).");
}

// The lock beside the socket is held from the hand-over until the new reader
// listens; a start meanwhile waits for it, and gives up when it never comes.
TEST(InstanceStart, HoldsTheLockUntilItListens) {
  const QString key = QStringLiteral("lock-%1").arg(QCoreApplication::applicationPid());
  const QString name = TInstanceServer::ServerName(key);
  ASSERT_FALSE(name.isEmpty());
  QLocalServer::removeServer(name);
  TInstanceStart first = StartInstance(key, {}, 100);
  ASSERT_EQ(first.result, TInstanceStart::Result::Read) << first.message.toStdString();
  EXPECT_EQ(first.name, name);
  ASSERT_TRUE(first.lock && first.lock->isLocked());

  const TInstanceStart second = StartInstance(key, {}, 100);
  EXPECT_EQ(second.result, TInstanceStart::Result::Refused);
  EXPECT_EQ(second.message, "Читалка этой коллекции уже запускается, но не отвечает.");

  first.lock.reset();
  const TInstanceStart third = StartInstance(key, {}, 100);
  EXPECT_EQ(third.result, TInstanceStart::Result::Read) << "the lock is free again";
}

TEST(InstanceServer, PeerUserIdComesFromTheSocket) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  const auto closeAll = qScopeGuard([&] {
    for (const int fd : {pair[0], pair[1], pipe[0], pipe[1]}) ::close(fd);
  });
  EXPECT_EQ(PeerUserId(pair[0]), std::optional<uint>(::getuid()));
  EXPECT_EQ(PeerUserId(pair[1]), std::optional<uint>(::getuid()));
  EXPECT_FALSE(PeerUserId(pipe[0]).has_value()) << "not a socket";
  EXPECT_FALSE(PeerUserId(-1).has_value());
}

class ReaderProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kReader)) << kReader.toStdString();
    // The sample collection, packed as users get it, under another name.
    ASSERT_TRUE(QFile::copy(TOBRINA_BUILD_DIR "/interface.dat", temp.file("course.dat")));
    env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", temp.file("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // A dead reader's socket, if any is left from a run before.
    QLocalServer::removeServer(name());
  }
  void TearDown() override {
    for (auto& p : readers) {
      p->kill();
      p->waitForFinished();
    }
    QLocalServer::removeServer(name());
  }
  QString socketFile() const { return QDir::isAbsolutePath(name()) ? name() : QDir::temp().filePath(name()); }
  QString name() const { return TInstanceServer::ServerName(CollectionKey(temp.path(), temp.file("course.dat"))); }
  QProcess* start(const QStringList& arguments) {
    readers.push_back(std::make_unique<QProcess>());
    QProcess* p = readers.back().get();
    p->setProcessEnvironment(env);
    p->start(kReader, arguments);
    p->waitForStarted();
    return p;
  }
  // The entry the running reader noted last, as the user store has it.
  QString lastRead() const {
    UserStore store(temp.file("config/tobrina/user-state.ini"));
    return store.read(kResumeKey, CollectionKey(temp.path(), temp.file("course.dat"))).value_or(QString());
  }
  std::string storeText() const {
    QFile file(temp.file("config/tobrina/user-state.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "no store file";
  }
  bool waitForLastRead(const QString& expected) const {
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
      if (lastRead().startsWith(expected + ';')) return true;
      QThread::msleep(50);
    }
    return false;
  }

  TempFolder temp;
  QProcessEnvironment env;
  std::vector<std::unique_ptr<QProcess>> readers;
};

TEST_F(ReaderProcess, CommandLineAnswersWithoutADisplay) {
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  struct Row {
    QStringList arguments;
    int exitCode;
    const char* out;
    const char* err;
  };
  const Row rows[] = {
      {{"--help"}, 0, "--open <адрес>", ""},
      {{"--version"}, 0, "Тобрина 0.", ""},
      {{temp.file("missing.dat")}, 2, "", "Нет такого файла или папки: "},
      {{"--open"}, 2, "", "После «--open» нужно значение."},
  };
  for (const Row& row : rows) {
    QProcess* p = start(row.arguments);
    ASSERT_TRUE(p->waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(p->readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p->readAllStandardError());
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << row.arguments.join(' ').toStdString();
    EXPECT_EQ(p->exitCode(), row.exitCode) << row.arguments.join(' ').toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(row.out))) << out.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(row.err))) << err.toStdString();
    EXPECT_EQ(out.isEmpty(), row.exitCode != 0) << "help and version on stdout, complaints on stderr";
  }
}

// The first reader opens its entry; a second start, with the collection
// written differently, hands its own over and ends; the first opens it.
TEST_F(ReaderProcess, SecondStartHandsItsEntryToTheRunningReader) {
  QProcess* first = start({"--open", "zetka*0*1", temp.file("course.dat")});
  ASSERT_TRUE(waitForLastRead("zetka*0*1")) << first->readAllStandardError().toStdString() << storeText();

  QProcess* second = start({temp.path() + "/./course.dat", "--open=zetka*0*0"});
  ASSERT_TRUE(second->waitForFinished(30000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
  EXPECT_TRUE(waitForLastRead("zetka*0*0")) << lastRead().toStdString();
  EXPECT_EQ(first->state(), QProcess::Running);

  // Only raised, nothing to open: the reader stays where it is.
  QProcess* third = start({temp.file("course.dat")});
  ASSERT_TRUE(third->waitForFinished(30000));
  EXPECT_EQ(third->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_TRUE(lastRead().startsWith("zetka*0*0;"));
}

// Two starts at the same moment, without a runtime folder: one becomes the
// reader, the other hands over to it, never two readers of one collection.
TEST_F(ReaderProcess, TwoStartsAtOnceEndWithOneReader) {
  env.remove("XDG_RUNTIME_DIR");
  ASSERT_TRUE(QDir().mkdir(temp.file("tmp")));
  env.insert("TMPDIR", temp.file("tmp"));
  QProcess* a = start({"--open", "zetka*0*1", temp.file("course.dat")});
  QProcess* b = start({"--open", "zetka*0*1", temp.file("course.dat")});
  QDeadlineTimer deadline(60000);
  while (a->state() == QProcess::Running && b->state() == QProcess::Running && !deadline.hasExpired()) {
    a->waitForFinished(50);
    b->waitForFinished(50);
  }
  QProcess* ended = a->state() == QProcess::Running ? b : a;
  QProcess* reader = ended == a ? b : a;
  ASSERT_EQ(ended->state(), QProcess::NotRunning) << "both kept running";
  EXPECT_EQ(ended->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(ended->exitCode(), 0) << ended->readAllStandardError().toStdString();
  EXPECT_EQ(reader->state(), QProcess::Running) << reader->readAllStandardError().toStdString();

  // The one left is the collection's reader, and listens in our own folder.
  QProcess* later = start({temp.file("course.dat"), "--open", "zetka*0*0"});
  ASSERT_TRUE(later->waitForFinished(30000));
  EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().toStdString();
  EXPECT_TRUE(waitForLastRead("zetka*0*0")) << storeText();
  EXPECT_EQ(reader->state(), QProcess::Running);
  const QString folder = temp.file(QStringLiteral("tmp/tobrina-%1").arg(::getuid()));
  EXPECT_EQ(ModeOf(folder), S_IFDIR | 0700);
  EXPECT_EQ(QDir(folder).entryList(QDir::System | QDir::Files).filter(".lock"), QStringList())
      << "the lock is let go once the reader listens";
}

TEST_F(ReaderProcess, SocketLeftByAKilledReaderDoesNotBlockTheNextStart) {
  QProcess* killed = start({"--open", "zetka*0*1", temp.file("course.dat")});
  ASSERT_TRUE(waitForLastRead("zetka*0*1")) << killed->readAllStandardError().toStdString();
  killed->kill();  // SIGKILL: the socket file stays behind
  ASSERT_TRUE(killed->waitForFinished());
  ASSERT_TRUE(QFile::exists(socketFile()));
  ASSERT_EQ(TInstanceServer::HandOver(name(), {}, 1000), TInstanceServer::HandOverResult::NoReader)
      << "nobody listens on the old socket";

  QProcess* next = start({"--open", "zetka*0*0", temp.file("course.dat")});
  EXPECT_TRUE(waitForLastRead("zetka*0*0")) << next->readAllStandardError().toStdString();
  EXPECT_EQ(next->state(), QProcess::Running) << "it started as the collection's reader";
  // ... and now answers for the collection itself.
  QProcess* later = start({temp.file("course.dat"), "--open", "zetka*0*1"});
  ASSERT_TRUE(later->waitForFinished(30000));
  EXPECT_EQ(later->exitCode(), 0);
  EXPECT_TRUE(waitForLastRead("zetka*0*1"));
}

// Ended by the system (logout, kill): the reader closes as if its window
// were closed, and takes its socket with it.
TEST_F(ReaderProcess, TerminatedReaderClosesCleanly) {
  QProcess* reader = start({"--open", "zetka*0*1", temp.file("course.dat")});
  ASSERT_TRUE(waitForLastRead("zetka*0*1")) << reader->readAllStandardError().toStdString();
  const QString socket = socketFile();
  ASSERT_TRUE(QFile::exists(socket));
  reader->terminate();  // SIGTERM
  ASSERT_TRUE(reader->waitForFinished(30000));
  EXPECT_EQ(reader->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(reader->exitCode(), 0);
  EXPECT_FALSE(QFile::exists(socket));
}

}  // namespace
}  // namespace tobrina::test
