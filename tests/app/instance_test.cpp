// The reader as users start it: a real process on a pack file elsewhere,
// a second start for the same collection, a reader killed with SIGKILL.
#include "app/instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <future>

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
