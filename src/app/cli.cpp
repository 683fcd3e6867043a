#include "app/cli.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTranslator>

#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/disk.h"

#ifndef TOBRINA_VERSION
#define TOBRINA_VERSION "0"
#endif
#ifndef TOBRINA_SAMPLE_FROM_BIN
#define TOBRINA_SAMPLE_FROM_BIN "../share/tobrina/sample"
#endif

namespace tobrina {
namespace {

// The parser's own headings and errors in Russian, like the rest of the
// interface; Qt ships no Russian catalogue we could rely on being installed.
class ParserTexts final : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (qstrcmp(context, "QCommandLineParser") != 0) return {};
    static const struct {
      const char* english;
      const char16_t* russian;
    } kTexts[] = {
        {"Usage: %1", u"Запуск: %1"},
        {"Options:", u"Ключи:"},
        {"Arguments:", u"Аргументы:"},
        {"[options]", u"[ключи]"},
        {"Unknown option '%1'.", u"Неизвестный ключ «%1»."},
        {"Unknown options: %1.", u"Неизвестные ключи: %1."},
        {"Missing value after '%1'.", u"После «%1» нужно значение."},
        {"Unexpected value after '%1'.", u"Ключ «%1» не принимает значения."},
    };
    for (const auto& t : kTexts)
      if (qstrcmp(source, t.english) == 0) return QString::fromUtf16(t.russian);
    return {};
  }
};

StartOptions Failed(const QString& message) {
  StartOptions o;
  o.action = StartOptions::Action::Fail;
  o.text = message + u'\n';
  return o;
}

QString Folder(const QString& path) {
  return WithTrailingBackslash(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

}  // namespace

bool HasCollection(const QString& folder) {
  const QString base = WithTrailingBackslash(folder);
  return DiskFileExists(base + QString::fromLatin1(kPackFileName)) ||
         DiskFileExists(base + QStringLiteral("struct_main.txt"));
}

QString SampleFolder(const QString& exeFolder) {
  return Folder(WithTrailingBackslash(exeFolder) + QStringLiteral(TOBRINA_SAMPLE_FROM_BIN));
}

StartOptions ParseCommandLine(const QStringList& arguments, const QString& exeFolder, const QString& sampleFolder) {
  ParserTexts texts;
  const bool translated = QCoreApplication::instance() && QCoreApplication::installTranslator(&texts);
  const auto untranslate = qScopeGuard([&] {
    if (translated) QCoreApplication::removeTranslator(&texts);
  });

  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QStringLiteral("Тобрина — читалка коллекций коротких учебных записей с рисунками.\n"
                     "Проверка описаний без экрана: tobrina --check [ключи] [папка]."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Показать эту справку и выйти."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Показать версию и выйти."));
  const QCommandLineOption open(QStringLiteral("open"),
                                QStringLiteral("Открыть после запуска запись (zetka*раздел*запись) или страницу "
                                               "коллекции. Если коллекция уже открыта в читалке, адрес откроется "
                                               "в ней."),
                                QStringLiteral("адрес"));
  const QCommandLineOption watch(QStringLiteral("watch"),
                                 QStringLiteral("Для авторов: следить за файлами коллекции. Правка описания "
                                                "перестраивает его окна, правка страницы, стиля или рисунка "
                                                "обновляет страницу на том же месте; ошибки видны в полосе внизу "
                                                "окна, а не в окнах сообщений."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(open);
  parser.addOption(watch);
  parser.addPositionalArgument(QStringLiteral("коллекция"),
                               QStringLiteral("Папка коллекции (файлы или interface.dat в ней) или файл архива с "
                                              "любым именем. Без неё — папка программы, а если там коллекции нет, "
                                              "установленный образец."),
                               QStringLiteral("[коллекция]"));
  if (!parser.parse(arguments)) return Failed(parser.errorText() + QStringLiteral("\nСправка: tobrina --help"));

  StartOptions o;
  if (parser.isSet(help)) {
    o.action = StartOptions::Action::Help;
    // The usage line names the program as users type it, not by its path.
    o.text = parser.helpText();
    if (QCoreApplication::instance()) {
      const QString path = QCoreApplication::arguments().value(0);
      if (!path.isEmpty() && o.text.startsWith(QStringLiteral("Запуск: ") + path + u' '))
        o.text.replace(8, path.size(), QStringLiteral("tobrina"));
    }
    return o;
  }
  if (parser.isSet(version)) {
    o.action = StartOptions::Action::Version;
    o.text = QStringLiteral("Тобрина %1\n").arg(QStringLiteral(TOBRINA_VERSION));
    return o;
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1)
    return Failed(QStringLiteral("Укажите одну коллекцию, а не %1.\nСправка: tobrina --help").arg(positional.size()));
  o.open = parser.value(open);
  o.watch = parser.isSet(watch);
  o.packFile = QString::fromLatin1(kPackFileName);
  if (positional.isEmpty()) {
    o.folder = Folder(exeFolder);
    if (!HasCollection(o.folder) && HasCollection(sampleFolder)) o.folder = Folder(sampleFolder);
    return o;
  }
  const QString error = LocateCollection(positional.front(), o.folder, o.packFile);
  return error.isEmpty() ? o : Failed(error);
}

QString LocateCollection(const QString& path, QString& folder, QString& packFile) {
  packFile = QString::fromLatin1(kPackFileName);
  const QFileInfo given(path);
  if (!given.exists()) return QStringLiteral("Нет такого файла или папки: %1").arg(path);
  if (given.isDir()) {
    folder = Folder(given.filePath());
    if (!HasCollection(folder))
      return QStringLiteral("В папке %1 нет коллекции: ни interface.dat, ни struct_main.txt.").arg(given.filePath());
    return {};
  }
  if (!given.isReadable()) return QStringLiteral("Файл не читается: %1").arg(given.filePath());
  // A pack of any name; its folder holds whatever loose files go with it.
  folder = Folder(given.absolutePath());
  if (given.fileName().compare(QString::fromLatin1(kPackFileName), Qt::CaseInsensitive) != 0)
    packFile = given.absoluteFilePath();
  return {};
}

QString CollectionKey(const QString& folder, const QString& packFile) {
  const QFileInfo pack(QFileInfo(packFile).isAbsolute() ? packFile : WithTrailingBackslash(folder) + packFile);
  QString where = QFileInfo(pack.absolutePath()).canonicalFilePath();
  if (where.isEmpty()) where = pack.absolutePath();
  const QString path = where + u'/' + pack.fileName();
  return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

}  // namespace tobrina
