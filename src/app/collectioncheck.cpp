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
#include <functional>
#include <limits>

#include "app/cli.h"
#include "app/windowtable.h"
#include "controls/skHotKey.h"
#include "html/skHTML.h"
#include "interp/skKeys.h"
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
#include "print/uPrint.h"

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

QStringList WordsOf(const std::vector<CommandInfo>& commands) {
  QStringList words;
  for (const CommandInfo& c : commands) words << QString::fromUtf8(c.word);
  return words;
}

const CommandInfo* FindCommandInfo(const std::vector<CommandInfo>& commands, const QString& word) {
  for (const CommandInfo& c : commands)
    if (word == QLatin1String(c.word)) return &c;
  return nullptr;
}

// The order the interpreter creates a description's objects in: the
// window's sections, the menus, then the objects at the top in file order,
// each followed at once by everything inside it. By case-folded name.
QHash<QString, int> CreationOrder(const IniDocument& description) {
  QHash<QString, int> order;
  QHash<QString, QStringList> childrenOf;
  QStringList top;
  const auto typeOf = [](const IniSection& s) {
    const IniLine* type = s.find(u"type");
    return type ? type->value.toLower() : QString();
  };
  QString form;
  for (const IniSection& s : description.sections())
    if (typeOf(s) == u"form") {
      order.insert(s.name.toCaseFolded(), int(order.size()));
      form = s.name.toCaseFolded();
    }
  for (const IniSection& s : description.sections())
    if (typeOf(s) == u"pop_menu") order.insert(s.name.toCaseFolded(), int(order.size()));
  for (const IniSection& s : description.sections()) {
    const QString folded = s.name.toCaseFolded();
    if (order.contains(folded)) continue;
    const IniLine* master = s.find(u"master");
    const QString container = master ? master->value.toCaseFolded() : QString();
    if (container.isEmpty() || container == form) top << folded;
    else childrenOf[container] << folded;
  }
  std::function<void(const QString&)> create = [&](const QString& name) {
    if (order.contains(name)) return;
    order.insert(name, int(order.size()));
    for (const QString& child : childrenOf.value(name)) create(child);
  };
  for (const QString& name : top) create(name);
  return order;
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
      if (lower.endsWith(u".css") || lower.endsWith(u".qss")) checkSheet(file);
    }
    checkCatalogueEntries();
    checkContentsTemplates();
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
    const DescribedWindow window = WindowOfDescription(file);
    windowWords_ = window.words;
    description_ = &description;
    order_ = CreationOrder(description);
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
      if (const IniLine* master = section.find(u"master"); master && !master->value.isEmpty())
        checkMaster(file, section, *master);
      const std::vector<const KeyRow*> keys = KeysOfType(word);
      QStringList known;
      for (const KeyRow* row : keys) known << QString::fromLatin1(row->key);
      for (const IniLine& line : section.lines) {
        if (!line.hasKey || &line == type) continue;
        const auto row = std::find_if(keys.begin(), keys.end(), [&line](const KeyRow* r) {
          return line.key.compare(QLatin1String(r->key), Qt::CaseInsensitive) == 0;
        });
        if (row == keys.end()) {
          if (!keys.empty())
            error(file, line.lineNumber,
                  QStringLiteral("ключ «%1» неизвестен типу %2").arg(line.key, word) + NearestHint(line.key.toLower(), known));
          checkValue(file, line, word, nullptr);
        } else {
          checkValue(file, line, word, *row);
          if ((*row)->form == ValueForm::Object && QLatin1String((*row)->key) != u"master")
            checkObjectKey(file, section, line, **row, word == u"pop_menu");
        }
      }
    }
    description_ = nullptr;
  }

  // A container is created before what it holds, wherever it is written;
  // one written lower only moves its children down the tab order.
  void checkMaster(const QString& file, const IniSection& section, const IniLine& master) {
    const IniSection* container = description_->section(master.value);
    if (!container) {
      error(file, master.lineNumber, QStringLiteral("master=%1: такого раздела нет").arg(master.value));
      return;
    }
    const IniLine* type = container->find(u"type");
    const QString word = type ? type->value.toLower() : QString();
    const ObjectType* info = FindObjectType(word);
    if (word != u"form" && info && !info->holdsChildren)
      error(file, master.lineNumber, QStringLiteral("master=%1: %2 не держит других объектов").arg(master.value, word));
    else if (container->lineNumber > section.lineNumber && word != u"form")
      report(file, master.lineNumber, Severity::Warning,
             QStringLiteral("master=%1: контейнер описан ниже, в строке %2").arg(master.value).arg(container->lineNumber));
  }

  // A key naming another object finds it when the key is read, so that
  // object must exist and be made first; a menu's keys are read later.
  void checkObjectKey(const QString& file, const IniSection& section, const IniLine& line, const KeyRow& row,
                      bool readLater) {
    if (line.value.isEmpty()) return;
    const IniSection* target = description_->section(line.value);
    if (!target) {
      error(file, line.lineNumber, QStringLiteral("%1: объекта [%2] нет в описании").arg(line.key, line.value));
      return;
    }
    const IniLine* type = target->find(u"type");
    const ObjectType* info = FindObjectType(type ? type->value.toLower() : QString());
    if (row.names != Kind::All && info && info->kind != row.names) {
      const auto wanted = std::find_if(ObjectTypes().begin(), ObjectTypes().end(),
                                       [&row](const ObjectType& t) { return t.kind == row.names; });
      error(file, line.lineNumber,
            QStringLiteral("%1: [%2] не %3, а %4").arg(line.key, line.value, QLatin1String(wanted->word), type->value));
      return;
    }
    if (readLater) return;
    if (order_.value(target->name.toCaseFolded()) > order_.value(section.name.toCaseFolded()))
      error(file, line.lineNumber,
            QStringLiteral("%1: [%2] создаётся позже [%3] — опишите его выше").arg(line.key, line.value, section.name));
  }

  static bool KnownType(const QString& file, const QString& word) {
    if (word == u"form" || word == u"hot_key" || word == QLatin1String(kNoObjectType) || FindObjectType(word)) return true;
    // The print window makes its colour sample itself.
    return word == QLatin1String(kSampleLabelType) && file.compare(kPrintExDescription, Qt::CaseInsensitive) == 0;
  }

  static QString UnknownType(const QString& word) {
    return QStringLiteral("неизвестный тип объекта «%1»").arg(word) + NearestHint(word.toLower(), KnownTypes());
  }

  static QStringList KnownTypes() {
    QStringList words{QStringLiteral("form"), QStringLiteral("hot_key"), QString::fromLatin1(kNoObjectType)};
    for (const ObjectType& t : ObjectTypes()) words << QString::fromLatin1(t.word);
    return words;
  }

  bool checkFile(const QString& file, const IniLine& line, const QString& name) {
    if (name.isEmpty() || PackFileExists(CollectionName(name))) return true;
    error(file, line.lineNumber, QStringLiteral("%1: нет файла %2").arg(line.key, name));
    return false;
  }

  void checkValue(const QString& file, const IniLine& line, const QString& type, const KeyRow* row) {
    if (type == u"hot_key") {
      const QString keyText = line.value.section(u'*', 0, 0);
      if (KeyTextCombination(keyText).key() == Qt::Key_unknown)
        error(file, line.lineNumber, QStringLiteral("%1: клавиша «%2» не распознана").arg(line.key, keyText));
      checkAction(file, line, line.value.section(u'*', 1), false);
      return;
    }
    if (!row) return;
    if (const QString problem = ValueProblem(row->form, line.value); !problem.isEmpty())
      error(file, line.lineNumber, line.key + QStringLiteral(": ") + problem);
    switch (row->form) {
      case ValueForm::File:
        if (checkFile(file, line, line.value) && QLatin1String(row->key) == u"load" && (type == u"tree" || type == u"tree_ex"))
          checkTreeList(line.value);
        break;
      case ValueForm::Files:
        for (const QString& name : line.value.split(u'*')) checkFile(file, line, name);
        break;
      case ValueForm::ThemeAndFile:
        checkFile(file, line, StarField(line.value, 2));
        break;
      case ValueForm::SkinAndTheme:
        checkFile(file, line, StarField(line.value, 1));
        break;
      case ValueForm::Action:
      case ValueForm::ValueAction:
        checkAction(file, line, line.value, row->form == ValueForm::ValueAction);
        break;
      case ValueForm::MenuActions:
        for (const QString& action : line.value.split(u';')) checkAction(file, line, action, false);
        break;
      default:
        break;
    }
  }

  // Every command word of an action is the interpreter's or the window's,
  // with the arguments it needs. "insert" stands for what the control
  // fills in when it runs, so an action holding one is not counted; a
  // control that adds its value gives the last command one more.
  void checkAction(const QString& file, const IniLine& line, const QString& action, bool valueAdded) {
    static const std::vector<CommandInfo> interpreter = InterpreterCommands();
    const TSkCommand parsed(action);
    const bool filledLater = action.contains(QStringLiteral("insert"));
    for (const RCommand& command : parsed.commands()) {
      const QString& word = command.Word;
      if (word.isEmpty() || word == u"insert") continue;
      const CommandInfo* info = FindCommandInfo(interpreter, word);
      if (!info) info = FindCommandInfo(windowWords_, word);
      if (!info) {
        error(file, line.lineNumber,
              QStringLiteral("%1: неизвестная команда «%2»").arg(line.key, word) +
                  NearestHint(word, WordsOf(interpreter) + WordsOf(windowWords_)));
        continue;
      }
      // Arguments past the last are ignored when the action runs, and the
      // value a control adds often is one; only missing ones break it.
      const std::optional<ArgumentCount> count = CountArguments(info->args);
      const int given = int(command.Args.size()) + (valueAdded && &command == &parsed.commands().back() ? 1 : 0);
      if (!filledLater && count && given < count->least)
        error(file, line.lineNumber,
              QStringLiteral("%1: команде «%2» не хватает аргументов: %2*%3").arg(line.key, word, QString::fromUtf8(info->args)));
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

  // Pictures and imports of a style sheet, relative to the sheet.
  void checkSheet(const QString& sheet) {
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    const QString css = DecodeTextFile(read(sheet));
    const QString folder = CollectionName(sheet).folder();
    LineCounter lines(css);
    qsizetype from = 0;
    for (const QString& name : SheetReferences(QString(css).remove(comment))) {
      if (PackFileExists(CollectionName::FromLink(name, folder))) continue;
      from = std::max<qsizetype>(css.indexOf(name, from), 0);
      error(sheet, lines.at(from), QStringLiteral("нет файла %1").arg(name));
    }
  }

  // The templates the contents page is made of, asked for as the main
  // window asks for them.
  void checkContentsTemplates() {
    if (!catalogue_.loaded()) return;
    QSet<QString> asked;
    std::vector<pugi::xml_node> sections, entries;
    catalogue_.BuildContentsPage(
        [&asked](const QString& name) {
          asked.insert(name);
          return QString();
        },
        sections, entries);
    QStringList names = asked.values();
    names.sort(Qt::CaseInsensitive);
    for (const QString& name : names)
      if (!PackFileExists(CollectionName(name)))
        error(QStringLiteral("topic.xml"), 1, QStringLiteral("нет шаблона страницы оглавления %1").arg(name));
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
  std::vector<CommandInfo> windowWords_;  // of the description being checked
  const IniDocument* description_ = nullptr;
  QHash<QString, int> order_;  // of its objects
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
