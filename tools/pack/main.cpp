// tobrina-pack: builds, lists, prints and extracts the reader's packs.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cstdio>

#include "app/collectioncheck.h"
#include "app/reference.h"
#include "pack/catalogue.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "pack/packwriter.h"
#include "platform/codepage.h"
#include "platform/uiservices.h"
#include "search/ftindex.h"

using namespace tobrina;

namespace {

// Every diagnostic goes to stderr as one line in the local 8-bit encoding, so the Russian messages
// print in the console's own encoding.
void Err(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

// Returns 2, which is kept apart from the 1 that a failed operation returns; every malformed
// command line ends here.
int Usage() {
  Err(QStringLiteral(
      "Использование:\n"
      "  tobrina-pack build ПАПКА АРХИВ [--scramble ШАБЛОН]...  собрать архив из всех файлов папки\n"
      "  tobrina-pack list АРХИВ                                имя, размер, позиция и флаг каждой записи\n"
      "  tobrina-pack cat АРХИВ ИМЯ                             вывести файл так, как его прочтёт читалка\n"
      "  tobrina-pack extract АРХИВ ПАПКА                       распаковать архив в папку\n"
      "  tobrina-pack new ПАПКА                                 начать новую коллекцию в новой или пустой папке\n"
      "  tobrina-pack check КОЛЛЕКЦИЯ [--json]                  найти ошибки коллекции (папки или архива)\n"
      "  tobrina-pack reference                                 справочник языка описаний (Markdown)\n"
      "ШАБЛОН сравнивается с именем файла относительно папки (\"content/*.html\", \"*.jpg\")."));
  return 2;
}

// A pack counts as open only when OpenPack succeeds and the shared pack state also holds an entry
// list.
bool OpenOrSay(const QString& pack) {
  if (OpenPack(pack) && PackState().entries) return true;
  Err(QStringLiteral("Не удалось открыть архив %1.").arg(pack));
  return false;
}

int Build(const QStringList& args) {
  QStringList patterns;
  QStringList positional;
  // Each --scramble takes the next argument as its pattern, so "build dir out.dat --scramble
  // *.jpg" gives the patterns [*.jpg] and the positionals [dir, out.dat]. A trailing --scramble
  // with nothing after it becomes a third positional, and the command falls to Usage.
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == u"--scramble" && i + 1 < args.size())
      patterns << args[++i];
    else
      positional << args[i];
  }
  if (positional.size() != 2) return Usage();
  // An empty string means success; any other text is the error to print.
  const QString error = BuildIndexedPack(positional[0], positional[1], patterns);
  if (!error.isEmpty()) {
    Err(error);
    return 1;
  }
  // The pack holds what the folder holds; a catalogue the reader cannot
  // read is worth a word before it ships.
  QFile topic{QDir(positional[0]).filePath(QStringLiteral("topic.xml"))};
  TCatalogue catalogue;
  // A folder without topic.xml fails to open and gives no warning. A catalogue that fails to load
  // only warns, and the build still exits with 0.
  if (topic.open(QIODevice::ReadOnly) && !catalogue.load(topic.readAll()))
    Err(QStringLiteral("topic.xml:%1: warning: %2 — оглавление и статьи не откроются (tobrina-pack check %3)")
            .arg(catalogue.errorLine())
            .arg(catalogue.error(), positional[0]));
  return 0;
}

int List(const QString& pack) {
  if (!OpenOrSay(pack)) return 1;
  // The fields are separated by tabs. Stored names are CP1251, so they are decoded before
  // printing.
  for (const TData& e : *PackState().entries)
    std::printf("%s\t%u\t%u\t%u\n", DecodeCp1251(e.name).toLocal8Bit().constData(), e.size, e.position, e.flag);
  return 0;
}

int Cat(const QString& pack, const QString& name) {
  SetExeFolderOverride(QFileInfo(pack).absolutePath());  // loose files lie beside the pack
  OpenPack(pack);  // a pack that does not open leaves the loose files, as in the reader
  QByteArray bytes;
  // A name that is not found returns 1 with no message. A short write to stdout also gives 1.
  if (!LoadPackFile(bytes, name)) return 1;
  return std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) == std::size_t(bytes.size()) ? 0 : 1;
}

// A pack name is safe to extract when it stays below the target folder.
bool SafeRelativeName(const QString& name) {
  // Names rooted at a slash or backslash are rejected, and so are drive-qualified names such as
  // "C:x".
  if (name.isEmpty() || name.startsWith(u'\\') || name.startsWith(u'/') || (name.size() >= 2 && name[1] == u':'))
    return false;
  // Both separators become backslashes before the split. "a/../b" yields the parts a, .. and b and
  // is rejected. "a//b" and a trailing separator produce empty parts and are rejected too.
  const QStringList parts = QString(name).replace(u'/', u'\\').split(u'\\');
  return std::none_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty() || p == u"." || p == u".."; });
}

int Extract(const QString& pack, const QString& folder) {
  if (!OpenOrSay(pack)) return 1;
  const QDir root(folder);
  int status = 0;
  const auto& entries = *PackState().entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const QString name = DecodeCp1251(entries[i].name);
    // An unsafe entry is skipped and the loop goes on with the rest; status 1 remembers the skip.
    if (!SafeRelativeName(name)) {
      Err(QStringLiteral("Запись «%1» пропущена: имя выводит за пределы папки.").arg(name));
      status = 1;
      continue;
    }
    QByteArray bytes;
    ExtractPackEntry(bytes, int(i));
    // An entry whose extracted length differs from its recorded size is skipped without a message,
    // but the exit status becomes 1.
    if (bytes.size() != qsizetype(entries[i].size)) {
      status = 1;
      continue;
    }
    // Stored backslashes become slashes, so QDir builds the subfolders on every platform.
    const QString path = root.filePath(QString(name).replace(u'\\', u'/'));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file at the path.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
      Err(QStringLiteral("Не удалось записать %1.").arg(path));
      status = 1;
    }
  }
  return status;
}

// A small working collection to start from: the main and search windows,
// the skin, a catalogue of one section and two entries, their pages and a
// picture. It never writes into a folder that holds anything.
int New(const QString& folder) {
  const QDir target(folder);
  // A folder that does not exist passes this test, and mkpath below creates it.
  if (target.exists() && !target.isEmpty()) {
    Err(QStringLiteral("Папка %1 не пуста: новая коллекция пишется только в новую или пустую папку.").arg(folder));
    return 1;
  }
  if (!QDir().mkpath(folder)) {
    Err(QStringLiteral("Не удалось создать папку %1.").arg(folder));
    return 1;
  }
  // The scaffold lives in Qt resources. mid(from.size()) strips the prefix to keep the relative
  // path, so ":/scaffold/content/a.html" becomes "content/a.html".
  const QString from = QStringLiteral(":/scaffold/");
  for (QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString file = it.next();
    const QString to = target.filePath(file.mid(from.size()));
    QDir().mkpath(QFileInfo(to).absolutePath());
    // A failed copy stops the command at once. Files already copied stay in the folder.
    if (!QFile::copy(file, to)) {
      Err(QStringLiteral("Не удалось записать %1.").arg(to));
      return 1;
    }
    // Copies of the tool's own files come read-only.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  // The first entry's figure: a triangle with its vertices.
  QImage picture(640, 400, QImage::Format_RGB32);
  picture.fill(QColor(0xFF, 0xFD, 0xF8));
  {
    // The painter lives in its own block, so painting has ended before the image is saved.
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF triangle({QPointF(120, 330), QPointF(520, 330), QPointF(250, 80)});
    painter.setPen(QPen(QColor(0x5A, 0x3E, 0x1B), 4));
    painter.setBrush(QColor(0xEF, 0xE8, 0xDA));
    painter.drawPolygon(triangle);
    painter.setBrush(QColor(0x8A, 0x6A, 0x3C));
    // Each vertex gets a filled circle of radius 9, drawn in the darker brush over the triangle's
    // outline.
    for (const QPointF& vertex : triangle) painter.drawEllipse(vertex, 9, 9);
  }
  const QString pictureFile = target.filePath(QStringLiteral("pics/figure.png"));
  // The picture is drawn here instead of being copied from the scaffold. A failure to create pics/
  // or to save the PNG ends with status 1.
  if (!QDir().mkpath(QFileInfo(pictureFile).absolutePath()) || !picture.save(pictureFile, "PNG")) {
    Err(QStringLiteral("Не удалось записать %1.").arg(pictureFile));
    return 1;
  }
  std::printf("%s\n", QStringLiteral("Коллекция создана в %1.\nОткрыть: tobrina %1\nПроверить: tobrina --check %1\n"
                                      "Упаковать: tobrina-pack build %1 %1/interface.dat")
                          .arg(folder)
                          .toLocal8Bit()
                          .constData());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  InstallUi(std::make_unique<ConsoleUi>());
  // Dropping the first argument removes the program's own name.
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return Usage();
  const QString command = args[0];
  const QStringList rest = args.mid(1);
  // build counts its own arguments. The other commands check their counts here, and a mismatch
  // falls through to Usage.
  if (command == u"build") return Build(rest);
  if (command == u"list" && rest.size() == 1) return List(rest[0]);
  if (command == u"cat" && rest.size() == 2) return Cat(rest[0], rest[1]);
  if (command == u"extract" && rest.size() == 2) return Extract(rest[0], rest[1]);
  if (command == u"new" && rest.size() == 1) return New(rest[0]);
  if (command == u"reference" && rest.isEmpty()) {
    const QByteArray out = ReferenceMarkdown();
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    return 0;
  }
  // check accepts the collection alone, or together with --json in either order. For "check --json
  // dir", rest is [--json, dir], so rest[1] is chosen.
  if (command == u"check" && (rest.size() == 1 || (rest.size() == 2 && rest.contains(u"--json")))) {
    const bool json = rest.contains(u"--json");
    const auto problems = CheckCollection(json && rest[0] == u"--json" ? rest[1] : rest[0]);
    const QByteArray out = FormatProblems(problems, json);
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    // The exit status is 1 only when some problem has Error severity; warnings alone give 0.
    return std::any_of(problems.begin(), problems.end(),
                       [](const CollectionProblem& p) { return p.severity == CollectionProblem::Severity::Error; })
               ? 1
               : 0;
  }
  return Usage();
}
