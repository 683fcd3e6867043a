#include "app/collectioncheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <limits>

#include "app/cli.h"
#include "app/uFind.h"
#include "app/uMain.h"
#include "controls/skHotKey.h"
#include "interp/skUseStract.h"
#include "pack/catalogue.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "pack/uIniFiles.h"
#include "platform/codepage.h"
#include "platform/collectionname.h"
#include "platform/convert.h"
#include "platform/uiservices.h"
#include "interp/skCommand.h"
#include "print/PreviewForm.h"
#include "print/uPrint.h"
#include "viewer/uViewPic.h"

namespace tobrina {
namespace {

using Severity = CollectionProblem::Severity;

// Edits turning a into b; enough for the hint of a misspelt word. Words
// far longer than any known one get no hint.
int Distance(const QString& a, const QString& b) {
  if (a.size() > 64 || b.size() > 64) return std::numeric_limits<int>::max();
  std::vector<int> row(std::size_t(b.size()) + 1);
  for (std::size_t j = 0; j < row.size(); ++j) row[j] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = int(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const int above = row[std::size_t(j)];
      row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row.back();
}

// The lines of positions met in order, counted once through the text.
class LineCounter {
 public:
  explicit LineCounter(QStringView text) : text_(text) {}
  int at(qsizetype position) {
    if (position < counted_) return 0;
    line_ += int(text_.sliced(counted_, position - counted_).count(u'\n'));
    counted_ = position;
    return line_;
  }

 private:
  QStringView text_;
  qsizetype counted_ = 0;
  int line_ = 1;
};

template <class Window>
QStringList WordsOf(std::span<const TWindowWord<Window>> table) {
  QStringList words;
  for (const TWindowWord<Window>& row : table) words << QLatin1String(row.word);
  return words;
}

// What a description's window adds to the interpreter: the words its own
// code answers and the controls it looks up by name. A description of no
// window of its own hands its words on to the main window.
struct WindowOfDescription {
  QStringList words;
  QStringList controls;
};

WindowOfDescription WindowOf(const QString& description) {
  const auto is = [&description](const QString& file) { return description.compare(file, Qt::CaseInsensitive) == 0; };
  if (is(kMainDescription)) return {WordsOf(TfrmMain::Words()), TfrmMain::OwnControls()};
  if (is(kFindDescription)) return {WordsOf(TFrmFind::Words()), TFrmFind::OwnControls()};
  if (is(kPrintExDescription)) return {WordsOf(TfrmPrint::Words()), {}};
  if (is(kPreviewDescription)) return {WordsOf(TfrmPreviewForm::Words()), {}};
  if (is(kViewPicDescription)) return {WordsOf(TfrmViewPic::Words()), {}};
  return {WordsOf(TfrmMain::Words()), {}};
}

// " (может быть, «panel»?)" for the known word nearest to a misspelt one.
QString NearestHint(const QString& word, const QStringList& known) {
  QString nearest;
  int best = 3;
  for (const QString& candidate : known)
    if (const int d = Distance(word, candidate); d < best) {
      best = d;
      nearest = candidate;
    }
  return nearest.isEmpty() ? QString() : QStringLiteral(" (может быть, «%1»?)").arg(nearest);
}

bool IsTextFile(const QString& name) {
  static const QStringList kText = QStringLiteral(".txt .htm .html .css .qss .xml .grid .cap").split(u' ');
  return kText.contains(FileExtension(name).toLower());
}

class Checker {
 public:
  std::vector<CollectionProblem> problems;

  void run() {
    listFiles();
    loadCatalogue();
    for (const QString& file : files_) {
      const QString lower = file.toLower();
      if (lower.startsWith(u"struct_") && lower.endsWith(u".txt") && !lower.contains(u'\\')) checkDescription(file);
      if (IsTextFile(file)) checkEncoding(file);
    }
    checkCatalogueEntries();
  }

 private:
  void report(const QString& file, int line, Severity severity, const QString& message) {
    problems.push_back({file, std::max(line, 1), severity, message});
  }
  void error(const QString& file, int line, const QString& message) { report(file, line, Severity::Error, message); }

  // Each file read once: a description or page is checked both for its
  // text and for its encoding.
  QByteArray read(const QString& file) {
    const QByteArray key = CollectionName(file).packKey();
    if (const auto it = read_.constFind(key); it != read_.cend()) return *it;
    QByteArray bytes;
    LoadPackFile(bytes, file);
    return *read_.insert(key, std::move(bytes));
  }

  // The pack's entries and the loose files, each name once.
  void listFiles() {
    QSet<QByteArray> seen;
    const auto add = [&](const QString& name) {
      const QByteArray key = PackKey(name);
      if (key.isEmpty() || seen.contains(key)) return;
      seen.insert(key);
      files_ << name;
    };
    if (const auto& entries = PackState().entries)
      for (const TData& e : *entries) add(DecodeCp1251(e.name));
    const QDir root(NativePath(ExeFolder()));
    const QString pack = QFileInfo(PackState().archivePath).absoluteFilePath();
    for (QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString path = it.next();
      if (QFileInfo(path).absoluteFilePath() == pack) continue;
      add(root.relativeFilePath(path).replace(u'/', u'\\'));
    }
    files_.sort(Qt::CaseInsensitive);
  }

  void checkDescription(const QString& file) {
    const IniDocument description(DecodeTextFile(read(file)));
    const WindowOfDescription window = WindowOf(file);
    windowWords_ = window.words;
    for (const QString& control : window.controls)
      if (!description.sectionExists(control))
        error(file, 1, QStringLiteral("нет объекта [%1]: его ищет само окно").arg(control));
    QHash<QString, int> described;  // folded section name -> its line
    for (const IniSection& section : description.sections()) {
      const QString folded = section.name.toCaseFolded();
      if (const auto it = described.constFind(folded); it != described.cend())
        error(file, section.lineNumber, QStringLiteral("раздел [%1] уже описан в строке %2").arg(section.name).arg(*it));
      else
        described.insert(folded, section.lineNumber);
      const IniLine* type = section.find(u"type");
      const QString word = type ? type->value.toLower() : QString();
      if (type && !KnownType(file, word)) error(file, type->lineNumber, UnknownType(type->value));
      if (const IniLine* master = section.find(u"master");
          master && !master->value.isEmpty() && !description.sectionExists(master->value))
        error(file, master->lineNumber, QStringLiteral("master=%1: такого раздела нет").arg(master->value));
      for (const IniLine& line : section.lines) {
        if (!line.hasKey || &line == type) continue;
        checkValue(file, line, word);
      }
    }
  }

  static bool KnownType(const QString& file, const QString& word) {
    if (word == u"form" || word == u"hot_key" || FindObjectType(word)) return true;
    // The print window makes its colour sample itself.
    return word == QLatin1String(kSampleLabelType) && file.compare(kPrintExDescription, Qt::CaseInsensitive) == 0;
  }

  static QString UnknownType(const QString& word) {
    return QStringLiteral("неизвестный тип объекта «%1»").arg(word) + NearestHint(word.toLower(), KnownTypes());
  }

  static QStringList KnownTypes() {
    QStringList words{QStringLiteral("form"), QStringLiteral("hot_key")};
    for (const ObjectType& t : ObjectTypes()) words << QString::fromLatin1(t.word);
    return words;
  }

  void checkColour(const QString& file, const IniLine& line, const QString& value) {
    if (value.isEmpty()) return;
    static const QRegularExpression sixHex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (value.startsWith(u'#')) {
      if (!sixHex.match(value).hasMatch())
        error(file, line.lineNumber,
              QStringLiteral("%1: цвет «%2» записывается как #RRGGBB, шестью шестнадцатеричными цифрами").arg(line.key, value));
      return;
    }
    try {
      ParseColor(value);
    } catch (const ConversionError& e) {
      error(file, line.lineNumber, QStringLiteral("%1: «%2» не цвет").arg(line.key, value));
    }
  }

  void checkValue(const QString& file, const IniLine& line, const QString& type) {
    const QString key = line.key.toLower();
    // Some keys named for colours are switches ("color_line=true"): only
    // what is written as a colour is read as one.
    if (key == u"color" || (key.contains(u"color") && line.value.startsWith(u'#'))) checkColour(file, line, line.value);
    if (key == u"font" || key.startsWith(u"font_")) {
      const QStringList parts = line.value.split(u'*');
      if (parts.size() > 1 && !parts[1].isEmpty()) {
        try {
          ParseInt(parts[1]);
        } catch (const ConversionError&) {
          error(file, line.lineNumber, QStringLiteral("%1: размер шрифта «%2» не число").arg(line.key, parts[1]));
        }
      }
      if (parts.size() > 2) checkColour(file, line, parts[2]);
    }
    if ((key == u"skin" && line.value.contains(u'.')) || key == u"load") {
      if (!line.value.isEmpty() && !PackFileExists(CollectionName(line.value)))
        error(file, line.lineNumber, QStringLiteral("%1: нет файла %2").arg(line.key, line.value));
      else if (key == u"load" && (type == u"tree" || type == u"tree_ex"))
        checkTreeList(line.value);
    }
    if (type == u"hot_key") {
      const QString keyText = line.value.section(u'*', 0, 0);
      if (KeyTextCombination(keyText).key() == Qt::Key_unknown)
        error(file, line.lineNumber, QStringLiteral("%1: клавиша «%2» не распознана").arg(line.key, keyText));
      checkAction(file, line, line.value.section(u'*', 1));
    } else if (key == u"action" || key == u"glob_action") {
      // A menu's actions go item by item.
      for (const QString& action : type == u"pop_menu" ? line.value.split(u';') : QStringList{line.value})
        checkAction(file, line, action);
    }
  }

  // Every command word of an action is the interpreter's or the window's;
  // "insert" stands for what the control fills in when it runs.
  void checkAction(const QString& file, const IniLine& line, const QString& action) {
    static const QStringList interpreter = InterpreterCommandWords();
    const TSkCommand parsed(action);
    for (const RCommand& command : parsed.commands()) {
      const QString& word = command.Word;
      if (word.isEmpty() || word == u"insert" || interpreter.contains(word) || windowWords_.contains(word)) continue;
      error(file, line.lineNumber,
            QStringLiteral("%1: неизвестная команда «%2»").arg(line.key, word) + NearestHint(word, interpreter + windowWords_));
    }
  }

  // Valid UTF-8, or windows-1251 text: no control characters but line
  // breaks, tabs and page breaks, and none of the one byte it leaves unused.
  void checkEncoding(const QString& file) {
    const QByteArray bytes = read(file);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    if (!utf8.hasError()) return;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const auto c = quint8(bytes[i]);
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x98) {
        report(file, int(bytes.left(i).count('\n')) + 1, Severity::Warning,
               QStringLiteral("текст ни в UTF-8, ни в windows-1251: сохраните файл в UTF-8"));
        return;
      }
    }
  }

  void loadCatalogue() {
    const QString file = QStringLiteral("topic.xml");
    if (!PackFileExists(file))
      error(file, 1, QStringLiteral("нет каталога topic.xml"));
    else if (!catalogue_.load(read(file)))
      error(file, catalogue_.errorLine(), catalogue_.error());
  }

  // A contents tree's list names entries by their places in the catalogue
  // ("zetka*1*0"): a place with no entry, or a caption other than the
  // entry's name, means the two went out of step.
  void checkTreeList(const QString& list) {
    const QByteArray key = CollectionName(list).packKey();
    if (!catalogue_.loaded() || checkedLists_.contains(key)) return;
    checkedLists_.insert(key);
    const QStringList lines = DecodeTextFile(read(list)).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString line = lines[i].trimmed();
      const QString caption = line.section(u';', 0, 0).trimmed();
      const QString address = line.section(u';', 1, 1).trimmed();
      if (!address.startsWith(QStringLiteral("zetka*"), Qt::CaseInsensitive)) continue;
      bool sectionOk = false;
      bool entryOk = false;
      const int s = address.section(u'*', 1, 1).toInt(&sectionOk);
      const int e = address.section(u'*', 2, 2).toInt(&entryOk);
      const pugi::xml_node entry = sectionOk && entryOk ? catalogue_.entry(s, e) : pugi::xml_node();
      if (!entry)
        error(list, int(i) + 1, QStringLiteral("%1: такой записи нет в каталоге").arg(address));
      else if (const QString name = TCatalogue::EntryName(entry); name != caption)
        report(list, int(i) + 1, Severity::Warning,
               QStringLiteral("«%1» открывает запись «%2» (%3)").arg(caption, name, address));
    }
  }

  void checkCatalogueEntries() {
    if (!catalogue_.loaded()) return;
    const QString file = QStringLiteral("topic.xml");
    const TCatalogue& catalogue = catalogue_;
    for (int s = 0; s < catalogue.sectionCount(); ++s)
      for (int e = 0; e < catalogue.entryCount(s); ++e) {
        const pugi::xml_node entry = catalogue.entry(s, e);
        const int line = catalogue.lineOf(entry);
        const QString name = TCatalogue::EntryName(entry);
        const QString page = TCatalogue::EntryPage(entry);
        if (page.isEmpty())
          error(file, line, QStringLiteral("у записи «%1» нет страницы (zetka html=...)").arg(name));
        else if (!PackFileExists(CollectionName(page)))
          error(file, line, QStringLiteral("запись «%1»: нет страницы %2").arg(name, page));
        else
          checkPage(page);
        const QString count = TCatalogue::EntryAttribute(entry, "count");
        bool isNumber = false;
        const int cards = count.toInt(&isNumber);
        if (!count.isEmpty() && !isNumber) {
          error(file, line, QStringLiteral("запись «%1»: count=\"%2\" не число").arg(name, count));
          continue;
        }
        const QString pattern = TCatalogue::EntryAttribute(entry, "file");
        for (int i = 1; i <= cards && !pattern.isEmpty(); ++i)
          if (const QString card = PictureName(pattern, i); !PackFileExists(CollectionName(card)))
            error(file, line, QStringLiteral("запись «%1»: нет карточки %2").arg(name, card));
      }
  }

  // Links and pictures of a page, each found beside the page or, as the
  // reader also tries, from the collection's folder.
  void checkPage(const QString& page) {
    const CollectionName name(page);
    if (checkedPages_.contains(name.packKey())) return;
    checkedPages_.insert(name.packKey());
    const QString html = DecodeHtmlPage(read(page));
    static const QRegularExpression reference(
        QStringLiteral(R"re(\b(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'))re"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    LineCounter lines(html);
    for (auto it = reference.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const QString target = QUrl::fromPercentEncoding((m.captured(1) + m.captured(2)).trimmed().toUtf8());
      if (target.isEmpty() || target.startsWith(u'#') || target.startsWith(u'$') || scheme.match(target).hasMatch())
        continue;
      const CollectionName beside = CollectionName::FromLink(target, name.folder());
      if (beside.isEmpty() || PackFileExists(beside) || PackFileExists(CollectionName::FromLink(target))) continue;
      error(page, lines.at(m.capturedStart()), QStringLiteral("ссылка «%1» ведёт в никуда").arg(target));
    }
  }

  QStringList files_;
  QStringList windowWords_;  // of the description being checked
  TCatalogue catalogue_;
  QSet<QByteArray> checkedPages_;
  QSet<QByteArray> checkedLists_;
  QHash<QByteArray, QByteArray> read_;  // by pack key
};

}  // namespace

std::vector<CollectionProblem> CheckCollection(const QString& path) {
  QString folder;
  QString packFile;
  const QString refused = LocateCollection(path, folder, packFile);
  if (!refused.isEmpty()) return {{path, 1, Severity::Error, refused}};
  SetExeFolderOverride(folder);
  // Whatever reading says goes to the report through the problems it finds.
  auto quiet = InstallUi(std::make_unique<ScriptedUi>());
  OpenPack(QFileInfo(packFile).isAbsolute() ? packFile : folder + packFile);
  Checker checker;
  checker.run();
  ClosePack();
  InstallUi(std::move(quiet));
  SetExeFolderOverride({});
  std::stable_sort(checker.problems.begin(), checker.problems.end(), [](const auto& a, const auto& b) {
    const int byFile = a.file.compare(b.file, Qt::CaseInsensitive);
    return byFile != 0 ? byFile < 0 : a.line < b.line;
  });
  return checker.problems;
}

QByteArray FormatProblems(const std::vector<CollectionProblem>& problems, bool json) {
  const auto errors = std::count_if(problems.begin(), problems.end(),
                                    [](const CollectionProblem& p) { return p.severity == Severity::Error; });
  const auto warnings = qsizetype(problems.size()) - errors;
  const auto word = [](Severity s) { return s == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning"); };
  if (json) {
    QJsonArray list;
    for (const CollectionProblem& p : problems)
      list.append(QJsonObject{{QStringLiteral("file"), p.file},
                              {QStringLiteral("line"), p.line},
                              {QStringLiteral("severity"), word(p.severity)},
                              {QStringLiteral("message"), p.message}});
    return QJsonDocument(QJsonObject{{QStringLiteral("problems"), list},
                                     {QStringLiteral("errors"), qint64(errors)},
                                     {QStringLiteral("warnings"), qint64(warnings)}})
        .toJson(QJsonDocument::Indented);
  }
  QString text;
  for (const CollectionProblem& p : problems)
    text += QStringLiteral("%1:%2: %3: %4\n").arg(p.file).arg(p.line).arg(word(p.severity), p.message);
  text += QStringLiteral("Ошибок: %1, предупреждений: %2.\n").arg(errors).arg(warnings);
  return text.toUtf8();
}

}  // namespace tobrina
