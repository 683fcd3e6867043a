#include "app/reference.h"

#include <QString>
#include <QStringList>

#include "app/windowtable.h"
#include "interp/skCommand.h"
#include "interp/skKeys.h"
#include "interp/skUseStract.h"
#include "pack/catalogue.h"

namespace tobrina {
namespace {

QString Code(const QString& text) { return text.isEmpty() ? QStringLiteral("—") : u'`' + text + u'`'; }
QString Code(const char* text) { return Code(QString::fromUtf8(text)); }

// A table cell never breaks its row.
QString Cell(QString text) { return text.replace(u'|', QStringLiteral("\\|")).replace(u'\n', u' '); }

class Writer {
 public:
  void line(const QString& text = {}) { text_ += text + u'\n'; }
  void heading(int level, const QString& text) {
    line();
    line(QString(level, u'#') + u' ' + text);
    line();
  }
  void table(const QStringList& header, const std::vector<QStringList>& rows) {
    line(QStringLiteral("| ") + header.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
    QStringList rule;
    for (qsizetype i = 0; i < header.size(); ++i) rule << QStringLiteral("---");
    line(u'|' + rule.join(u'|') + u'|');
    for (const QStringList& row : rows) {
      QStringList cells;
      for (const QString& cell : row) cells << Cell(cell);
      line(QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
    }
  }
  QByteArray bytes() const { return text_.toUtf8(); }

 private:
  QString text_;
};

void KeyTable(Writer& out, std::span<const KeyRow> rows) {
  std::vector<QStringList> table;
  for (const KeyRow& row : rows) {
    QString form = FormText(row.form);
    if (row.form == ValueForm::Object && row.names != Kind::All)
      for (const ObjectType& type : ObjectTypes())
        if (type.kind == row.names) form += QStringLiteral(" (%1)").arg(QLatin1String(type.word));
    table.push_back({Code(row.key), form, QString::fromUtf8(row.about)});
  }
  out.table({QStringLiteral("ключ"), QStringLiteral("значение"), QStringLiteral("что задаёт")}, table);
}

void CommandTable(Writer& out, const std::vector<CommandInfo>& commands) {
  std::vector<QStringList> table;
  for (const CommandInfo& c : commands)
    table.push_back({Code(c.word), Code(c.args), QString::fromUtf8(c.about)});
  out.table({QStringLiteral("команда"), QStringLiteral("аргументы"), QStringLiteral("что делает")}, table);
}

void CatalogueTable(Writer& out, std::span<const CatalogueWord> words, const QString& what) {
  std::vector<QStringList> table;
  for (const CatalogueWord& w : words) table.push_back({Code(w.word), QString::fromUtf8(w.about)});
  out.table({what, QStringLiteral("что это")}, table);
}

}  // namespace

QByteArray ReferenceMarkdown() {
  Writer out;
  out.line(QStringLiteral("# Язык описаний: справочник"));
  out.line();
  out.line(QStringLiteral("Напечатан командой `tobrina-pack reference` из таблиц самой программы; "
                          "правьте таблицы, а не этот файл."));
  out.line();
  out.line(QStringLiteral("Описание окна — текстовый файл из разделов `[имя]` со строками `ключ=значение`. "
                          "Ключ `type` раздела называет тип объекта, `master` — контейнер, в котором он лежит. "
                          "Регистр ключей и имён не важен."));

  out.heading(2, QStringLiteral("Типы объектов"));
  {
    std::vector<QStringList> table{
        {Code("form"), QStringLiteral("само окно; второй такой раздел добавляет страницу"), QStringLiteral("да"),
         Code("tobrina--TSkForm")},
        {Code("hot_key"), QStringLiteral("горячие клавиши окна"), QStringLiteral("нет"), Code(QString())},
        {Code(kNoObjectType), QStringLiteral("раздел без объекта: данные, которые читает код окна"), QStringLiteral("нет"),
         Code(QString())}};
    for (const ObjectType& t : ObjectTypes())
      table.push_back({Code(t.word), QString::fromUtf8(t.about), t.holdsChildren ? QStringLiteral("да") : QStringLiteral("нет"),
                       Code(t.selector)});
    out.table({QStringLiteral("тип"), QStringLiteral("что это"), QStringLiteral("держит объекты"),
               QStringLiteral("селектор скина")},
              table);
  }

  out.heading(3, QStringLiteral("Общие ключи объектов"));
  out.line(QStringLiteral("Их понимают все объекты, которые видны в окне, и само окно."));
  out.line();
  KeyTable(out, CommonKeys());
  out.heading(3, QStringLiteral("form"));
  KeyTable(out, FormKeys());
  out.heading(3, QStringLiteral("hot_key"));
  out.line(QStringLiteral("Каждый ключ раздела — любое имя, значение — `клавиша*действие`, например "
                          "`find=Ctrl+F*find_all`. Клавиши пишутся как `Ctrl+Shift+F5`, `Alt+Left`, `Esc`; "
                          "с русской раскладкой они работают так же."));
  out.heading(3, QStringLiteral("pop_menu"));
  KeyTable(out, PopMenuKeys());
  for (const ObjectType& t : ObjectTypes()) {
    if (!t.keys) continue;
    out.heading(3, QString::fromLatin1(t.word));
    KeyTable(out, t.keys());
  }

  out.heading(2, QStringLiteral("Действия"));
  out.line(QStringLiteral("Действие — команды через `//`, у каждой аргументы через `*`: "
                          "`html_load*html*pages\\page.html//label*title*Новая`. Пустые аргументы пропускаются; "
                          "аргумент `open_file(.ext)` спрашивает у пользователя файл. В квадратных скобках — "
                          "необязательные аргументы, `…` — свободный текст."));
  out.heading(3, QStringLiteral("Команды интерпретатора"));
  out.line(QStringLiteral("Работают в любом окне."));
  out.line();
  CommandTable(out, InterpreterCommands());

  out.heading(2, QStringLiteral("Окна"));
  out.line(QStringLiteral("Окно, которое строит сама программа, отвечает ещё и на свои команды; описание "
                          "без своего окна (открытое `form_show`) передаёт их главному окну."));
  for (const DescribedWindow& w : DescribedWindows()) {
    out.heading(3, Code(w.description) + QStringLiteral(" — ") + QString::fromUtf8(w.about));
    CommandTable(out, w.words);
    if (!w.controls.isEmpty()) {
      out.line();
      QStringList names;
      for (const QString& c : w.controls) names << Code(c);
      out.line(QStringLiteral("Объекты, которые ищет само окно (описание должно их иметь): ") +
               names.join(QStringLiteral(", ")) + u'.');
    }
  }

  out.heading(2, QStringLiteral("Каталог topic.xml"));
  CatalogueTable(out, CatalogueWords(), QStringLiteral("слово"));
  out.heading(3, QStringLiteral("Шаблоны страницы оглавления"));
  CatalogueTable(out, ContentsTemplates(), QStringLiteral("файл"));
  out.line();
  out.line(QStringLiteral("В шаблон строки подставляются:"));
  out.line();
  CatalogueTable(out, ContentsPlaceholders(), QStringLiteral("место"));

  out.heading(2, QStringLiteral("Скины"));
  out.line(QStringLiteral("Скин — таблица стилей Qt (`.qss`), которую называет ключ `skin` окна или объекта. "
                          "Объекты находятся по селекторам из таблицы типов; ключ `skin=тема` объекта даёт ему "
                          "свойство `theme`, и селектор `QFrame[theme=\"toolbar\"]` находит только его. Картинки "
                          "`url(...)` берутся из коллекции рядом со скином. Ночной вид — файл того же имени с "
                          "`_night` перед расширением (`tobrina_night.qss`); так же и таблицы стилей страниц."));
  return out.bytes();
}

}  // namespace tobrina
