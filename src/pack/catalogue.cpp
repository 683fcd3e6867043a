/*
 * Turns a catalogue's XML bytes into UTF-8, parses them with pugixml, and answers questions about
 * the sections under "root" and the entries inside them. load must succeed first; until then, and
 * after any failure, the document is empty, so every count is 0 and every node is null. Sections
 * and entries are numbered by position, and only element and text children are counted.
 * BuildContentsPage walks the same tree to fill the contents templates and returns the visited
 * nodes. The word tables describe the format for authors.
 */
#include "pack/catalogue.h"

#include <QByteArrayView>
#include <algorithm>
#include <optional>

#include "pack/gHelpers.h"
#include "platform/codepage.h"

namespace tobrina {

namespace {

// A text that starts with this byte order mark is taken as UTF-8 already, and only the mark is cut
// off.
constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// Position of the value of the XML declaration's encoding (between the
// quotes); valueStart < 0 when the text has no declaration or no encoding.
struct DeclaredEncoding {
  qsizetype valueStart = -1;
  qsizetype valueEnd = -1;
};

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only a declaration at the very start counts, and the search stops at the first "?>". Since the
// declaration is a prefix of xml, the offsets it returns index xml too. Each "encoding" is tried
// in turn and skipped when it is glued to a preceding name or lacks "=" and a quote. An unclosed
// quote ends the search with nothing found.
DeclaredEncoding FindDeclaredEncoding(QByteArrayView xml) {
  DeclaredEncoding found;
  if (!xml.startsWith("<?xml") || xml.size() < 6 || !IsXmlSpace(xml[5])) return found;
  const qsizetype end = xml.indexOf("?>");
  if (end < 0) return found;
  const QByteArrayView declaration = xml.first(end);
  for (qsizetype at = declaration.indexOf("encoding"); at >= 0; at = declaration.indexOf("encoding", at + 1)) {
    if (!IsXmlSpace(declaration[at - 1])) continue;  // part of another name
    // Steps past the 8 letters of "encoding".
    qsizetype i = at + 8;
    while (i < end && IsXmlSpace(declaration[i])) ++i;
    if (i >= end || declaration[i] != '=') continue;
    ++i;
    while (i < end && IsXmlSpace(declaration[i])) ++i;
    if (i >= end || (declaration[i] != '"' && declaration[i] != '\'')) continue;
    const char quote = declaration[i];
    const qsizetype close = declaration.indexOf(quote, i + 1);
    if (close < 0) return found;
    found.valueStart = i + 1;
    found.valueEnd = close;
    return found;
  }
  return found;
}

// The catalogue as UTF-8 bytes for the parser.
QByteArray ToUtf8(const QByteArray& xml) {
  if (xml.startsWith(kUtf8Bom)) return xml.mid(kUtf8Bom.size());
  const DeclaredEncoding declared = FindDeclaredEncoding(xml);
  if (declared.valueStart >= 0) {
    const QByteArrayView value = QByteArrayView(xml).sliced(declared.valueStart, declared.valueEnd - declared.valueStart);
    // Only a declared "utf-8", in any case, passes unchanged. No declaration, no encoding, or any
    // other name means the bytes are decoded as code page 1251.
    if (value.compare("utf-8", Qt::CaseInsensitive) == 0) return xml;
  }
  QByteArray source = xml;
  // The declared name is replaced so that the declaration agrees with the UTF-8 bytes the decoding
  // produces.
  if (declared.valueStart >= 0)
    source.replace(declared.valueStart, declared.valueEnd - declared.valueStart, "UTF-8");
  return DecodeCp1251(source).toUtf8();
}

// Line and column (both from 1) of a byte offset into UTF-8 text.
std::pair<int, int> LineAndColumn(const QByteArray& utf8, qsizetype offset) {
  int line = 1;
  int column = 1;
  offset = qBound<qsizetype>(0, offset, utf8.size());
  for (qsizetype i = 0; i < offset; ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {  // continuation bytes share their character's column
      ++column;
    }
  }
  return {line, column};
}

// Sections and entries are the element and text children; pugixml also keeps
// CDATA and the like, which do not count.
bool Counts(pugi::xml_node node) {
  return node.type() == pugi::node_element || node.type() == pugi::node_pcdata;
}

int CountedChildren(pugi::xml_node parent) {
  int count = 0;
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (Counts(child)) ++count;
  return count;
}

// Counts index down past counted children only. A negative index or one past the last gives a null
// node.
pugi::xml_node CountedChild(pugi::xml_node parent, int index) {
  if (index < 0) return {};
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (Counts(child) && index-- == 0) return child;
  return {};
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

constexpr char kHeaderTemplate[] = "work\\header.html";
constexpr char kItemTemplateName[] = "work\\item.html";
constexpr char kFooterTemplate[] = "work\\footer.html";
const QString kItemTemplate = QString::fromLatin1(kItemTemplateName);

}  // namespace

namespace {
// Sections hold entries and entries their fields; a catalogue nested far
// deeper was not written for this reader.
bool TooDeep(pugi::xml_document& document) {
  struct Walker final : pugi::xml_tree_walker {
    bool deep = false;
    // depth() is measured from the document, and returning false stops traverse at the first node
    // this deep.
    bool for_each(pugi::xml_node&) override {
      deep = depth() >= kMaxCatalogueDepth;
      return !deep;
    }
  } walker;
  document.traverse(walker);
  return walker.deep;
}
}  // namespace

// text_ keeps the converted bytes because lineOf maps node offsets into them. errorLine_ is set
// only on a parse fault; a too-deep tree leaves it 0.
bool TCatalogue::load(const QByteArray& xml) {
  const QByteArray utf8 = ToUtf8(xml);
  text_ = utf8;
  errorLine_ = 0;
  const pugi::xml_parse_result result =
      document_.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), pugi::parse_default,
                            pugi::encoding_utf8);
  loaded_ = static_cast<bool>(result);
  if (loaded_ && TooDeep(document_)) {
    document_.reset();
    loaded_ = false;
    error_ = QStringLiteral("Каталог повреждён: вложенность больше %1 уровней").arg(kMaxCatalogueDepth);
    return false;
  }
  if (loaded_) {
    error_.clear();
    return true;
  }
  // pugixml keeps what it parsed before the fault; nothing of it may be used.
  document_.reset();
  // pugixml's offset points into the converted buffer, so line and column are counted there and
  // not in the original bytes.
  const auto [line, column] = LineAndColumn(utf8, static_cast<qsizetype>(result.offset));
  errorLine_ = line;
  error_ = QStringLiteral("Каталог повреждён: %1 (строка %2, позиция %3)")
               .arg(Utf8(result.description()))
               .arg(line)
               .arg(column);
  return false;
}

int TCatalogue::lineOf(pugi::xml_node node) const {
  const ptrdiff_t offset = node.offset_debug();
  return offset < 0 ? 0 : LineAndColumn(text_, qsizetype(offset)).first;
}

// A missing "root" gives a null node; pugixml calls on it yield null nodes, so sectionCount is 0.
pugi::xml_node TCatalogue::root() const { return document_.child("root"); }

int TCatalogue::sectionCount() const { return CountedChildren(root()); }

pugi::xml_node TCatalogue::section(int s) const { return CountedChild(root(), s); }

int TCatalogue::entryCount(int s) const { return CountedChildren(section(s)); }

pugi::xml_node TCatalogue::entry(int s, int e) const {
  const pugi::xml_node parent = section(s);
  return parent ? CountedChild(parent, e) : pugi::xml_node();
}

QString TCatalogue::ContentsName(pugi::xml_node node) {
  // With a non-empty format attribute, the name comes from the zetka_name attribute; otherwise it
  // is the text of the zetka_name child element.
  if (*node.attribute("format").value() != '\0') return Utf8(node.attribute("zetka_name").value());
  return EntryName(node);
}

QString TCatalogue::EntryName(pugi::xml_node node) { return Utf8(node.child("zetka_name").text().get()); }

QString TCatalogue::EntryPage(pugi::xml_node node) { return EntryAttribute(node, "html"); }

QString TCatalogue::EntryAttribute(pugi::xml_node node, const char* attribute) {
  if (attribute == nullptr) return {};
  return Utf8(node.child("zetka").attribute(attribute).value());
}

// Walks backwards from the total count, so the result is the forward position. Example: element,
// comment, element gives 1 for the last element and 0 for the first. A node that is not a child of
// parent gives -1.
int TCatalogue::IndexOfChild(pugi::xml_node parent, pugi::xml_node node) {
  if (!parent || !node || !Counts(node)) return -1;
  int index = CountedChildren(parent);
  for (pugi::xml_node child = parent.last_child(); child; child = child.previous_sibling()) {
    if (!Counts(child)) continue;
    --index;
    if (child == node) return index;
  }
  return -1;
}

QString TCatalogue::ContentsLine(pugi::xml_node node, int s, int e,
                                 const std::function<QString(const QString&)>& readTemplate) {
  const QString name = ContentsName(node);
  // An empty name gives an empty line, which BuildContentsPage leaves out.
  if (name.isEmpty()) return {};
  const QString format = Utf8(node.attribute("format").value());
  // With format set, the template name has the format added by WithFileSuffix, as in the table of
  // ContentsTemplates.
  const QString layout = readTemplate(format.isEmpty() ? kItemTemplate : WithFileSuffix(kItemTemplate, format));
  // The four arguments fill %0 to %3 as ContentsPlaceholders lists them.
  return FormatTemplate(layout, {QStringLiteral("$zetka"), s, e, name});
}

QStringList TCatalogue::BuildContentsPage(const std::function<QString(const QString&)>& readTemplate,
                                          std::vector<pugi::xml_node>& sections,
                                          std::vector<pugi::xml_node>& entries) const {
  QStringList lines{readTemplate(QString::fromLatin1(kHeaderTemplate))};
  sections.clear();
  entries.clear();
  // A section's line carries the entry counter as the walk left it: the
  // entry count of the last earlier section that had entries.
  int counter = 0;
  int s = 0;
  for (pugi::xml_node section = root().first_child(); section; section = section.next_sibling()) {
    if (!Counts(section)) continue;
    // Every counted section and entry is recorded even when its line is dropped, so sections[s] is
    // the section numbered s. entries runs flat across all sections in walk order.
    sections.push_back(section);
    if (QString line = ContentsLine(section, s, counter, readTemplate); !line.isEmpty()) lines.append(line);
    int e = 0;
    for (pugi::xml_node entry = section.first_child(); entry; entry = entry.next_sibling()) {
      if (!Counts(entry)) continue;
      if (QString line = ContentsLine(entry, s, e, readTemplate); !line.isEmpty()) lines.append(line);
      entries.push_back(entry);
      ++e;
    }
    if (e > 0) counter = e;
    ++s;
  }
  lines.append(readTemplate(QString::fromLatin1(kFooterTemplate)));
  return lines;
}

std::span<const CatalogueWord> CatalogueWords() {
  // Function-local statics, so the returned spans stay valid after return.
  static const CatalogueWord words[] = {
      {"<root>", "корень каталога; его дочерние элементы — разделы, их дочерние элементы — статьи, по порядку с 0"},
      {"<zetka_name>", "имя раздела или статьи (дочерний элемент)"},
      {"format", "атрибут раздела или статьи: шаблон её строки в оглавлении, work\\item<format>.html; с ним имя берётся из атрибута zetka_name"},
      {"zetka_name", "атрибут: имя в оглавлении, когда задан format"},
      {"<zetka>", "дочерний элемент статьи с её файлами"},
      {"html", "атрибут zetka: страница статьи"},
      {"file", "атрибут zetka: имя карточек для печати, номер карточки вставляется перед расширением"},
      {"count", "атрибут zetka: число карточек"},
  };
  return words;
}

std::span<const CatalogueWord> ContentsTemplates() {
  static const CatalogueWord templates[] = {
      {kHeaderTemplate, "начало страницы оглавления"},
      {kItemTemplateName, "строка раздела или статьи без format"},
      {"work\\item<format>.html", "строка с format, например work\\items.html для format=\"s\""},
      {kFooterTemplate, "конец страницы оглавления"},
  };
  return templates;
}

std::span<const CatalogueWord> ContentsPlaceholders() {
  static const CatalogueWord placeholders[] = {
      {"%0:s", "$zetka — начало ссылки на статью"},
      {"%1:d", "номер раздела"},
      {"%2:d", "номер статьи в разделе"},
      {"%3:s", "имя раздела или статьи"},
  };
  return placeholders;
}

}  // namespace tobrina
