#include "search/ftindex.h"

#include <QSet>
#include <algorithm>
#include <string>
#include <unordered_map>

#include "pack/catalogue.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "pack/packwriter.h"
#include "platform/codepage.h"
#include "search/uLegHtmlParser.h"

namespace tobrina {
namespace {

constexpr char kMagic[4] = {'T', 'F', 'X', '2'};
constexpr int kGramKeyBytes = 6;

// Lower-cased as the search compares (character by character), ё folded to
// е so that a search treating them as one letter finds its candidates too.
char16_t KeyChar(char16_t c) {
  const char32_t lower = QChar::toLower(char32_t(c));
  const char16_t k = lower > 0xFFFF ? c : char16_t(lower);
  return k == u'ё' || k == u'Ё' ? u'е' : k;
}

quint64 GramKey(char16_t a, char16_t b, char16_t c) { return (quint64(a) << 32) | (quint64(b) << 16) | quint64(c); }

void AddGrams(QStringView text, bool lower, std::vector<quint64>& out) {
  if (text.size() < 3) return;
  auto at = [&](qsizetype i) { return lower ? KeyChar(text[i].unicode()) : text[i].unicode(); };
  char16_t a = at(0), b = at(1);
  for (qsizetype i = 2; i < text.size(); ++i) {
    const char16_t c = at(i);
    out.push_back(GramKey(a, b, c));
    a = b;
    b = c;
  }
}

void PutU16(QByteArray& out, quint32 v) {
  out.append(char(v & 0xFF));
  out.append(char((v >> 8) & 0xFF));
}
void PutU32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}
void PutU64(QByteArray& out, quint64 v, int bytes = 8) {
  for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}
void PutVarint(QByteArray& out, quint32 v) {
  while (v >= 0x80) {
    out.append(char((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.append(char(v));
}

// Reads within the buffer only; any read past its end fails every later one.
class Reader {
 public:
  Reader(const QByteArray& data, qsizetype from = 0, qsizetype end = -1)
      : data_(reinterpret_cast<const unsigned char*>(data.constData())),
        pos_(from),
        end_(end < 0 ? data.size() : end) {}
  bool ok() const { return ok_; }
  qsizetype pos() const { return pos_; }
  bool atEnd() const { return pos_ >= end_; }
  const unsigned char* take(qsizetype n) {
    if (!ok_ || n < 0 || n > end_ - pos_) {
      ok_ = false;
      return nullptr;
    }
    const unsigned char* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  quint64 uint(int bytes) {
    const unsigned char* p = take(bytes);
    quint64 v = 0;
    if (p)
      for (int i = 0; i < bytes; ++i) v |= quint64(p[i]) << (8 * i);
    return v;
  }
  quint32 varint() {
    quint32 v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const unsigned char* p = take(1);
      if (!p) return 0;
      if (shift == 28 && (*p & 0xF0)) break;  // more than 32 bits
      v |= quint32(*p & 0x7F) << shift;
      if (!(*p & 0x80)) return v;
    }
    ok_ = false;
    return 0;
  }

 private:
  const unsigned char* data_;
  qsizetype pos_;
  qsizetype end_;
  bool ok_ = true;
};

// The pages of the catalogue's entries, each once, in catalogue order.
QStringList CataloguePages(const QByteArray& catalogue) {
  TCatalogue parsed;
  QStringList pages;
  if (!parsed.load(catalogue)) return pages;
  QSet<QString> seen;
  for (int s = 0; s < parsed.sectionCount(); ++s)
    for (int e = 0; e < parsed.entryCount(s); ++e) {
      const QString page = TCatalogue::EntryPage(parsed.entry(s, e));
      if (!page.isEmpty() && !seen.contains(page)) {
        seen.insert(page);
        pages << page;
      }
    }
  return pages;
}

}  // namespace

void ForEachSearchedRun(const QByteArray& page, const std::function<void(QStringView)>& onRun) {
  // The full-text search's view of a page: runs outside the title.
  bool inTitle = false;
  TLegHtmlParser parser;
  parser.OnTag = [&inTitle](TLegHtmlParser&, QStringView tag, const THtmlAttributes&) {
    if (tag == u"title")
      inTitle = true;
    else if (tag == u"/title")
      inTitle = false;
  };
  parser.OnText = [&](TLegHtmlParser&, QStringView text) {
    if (!inTitle) onRun(text);
  };
  if (!page.isEmpty()) parser.Parse(DecodeHtmlPage(page));
}

quint64 ContentHash(QByteArrayView bytes) {
  // FNV-1a, 64 bits: it only has to notice a changed page.
  quint64 h = 0xcbf29ce484222325ull;
  for (const char c : bytes) h = (h ^ quint8(c)) * 0x100000001b3ull;
  return h;
}

quint64 DirectoryHash(const std::vector<TData>& directory, int skip) {
  QByteArray bytes;
  bytes.reserve(qsizetype(directory.size()) * 40);
  for (std::size_t i = 0; i < directory.size(); ++i) {
    if (int(i) == skip) continue;
    const TData& e = directory[i];
    bytes.append(char(e.nameLength));
    bytes.append(e.name);
    PutU32(bytes, e.size);
    PutU32(bytes, e.position);
    bytes.append(char(e.flag));
  }
  return ContentHash(bytes);
}

QByteArray BuildFullTextIndex(const QByteArray& catalogue, const PackedSoFar& packed,
                              const std::function<std::optional<QByteArray>(const QString& page)>& readPage) {
  QByteArray out(kMagic, sizeof kMagic);
  PutU32(out, packed.stamp);
  PutU32(out, quint32(packed.directory.size()));
  PutU64(out, DirectoryHash(packed.directory));

  std::vector<TFullTextIndex::Page> pages;
  std::unordered_map<quint64, std::vector<quint32>> postings;
  std::vector<quint64> grams;
  for (const QString& name : CataloguePages(catalogue)) {
    const std::optional<QByteArray> bytes = readPage(name);
    if (!bytes || name.toUtf8().size() > 0xFFFF) continue;
    const auto number = quint32(pages.size());
    pages.push_back({name, quint32(bytes->size())});
    grams.clear();
    ForEachSearchedRun(*bytes, [&grams](QStringView run) { AddGrams(run, true, grams); });
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    for (const quint64 g : grams) postings[g].push_back(number);
  }

  PutU32(out, quint32(pages.size()));
  for (const TFullTextIndex::Page& p : pages) {
    const QByteArray name = p.name.toUtf8();
    PutU16(out, quint32(name.size()));
    out.append(name);
    PutU32(out, p.size);
  }
  std::vector<quint64> keys;
  keys.reserve(postings.size());
  for (const auto& [key, list] : postings) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  QByteArray blob;
  PutU32(out, quint32(keys.size()));
  for (const quint64 key : keys) {
    const std::vector<quint32>& list = postings[key];
    PutU64(out, key, kGramKeyBytes);
    PutU32(out, quint32(blob.size()));
    PutU32(out, quint32(list.size()));
    quint32 previous = 0;
    for (const quint32 n : list) {
      PutVarint(blob, n - previous);
      previous = n;
    }
  }
  PutU32(out, quint32(blob.size()));
  out.append(blob);
  return out;
}

std::unique_ptr<TFullTextIndex> TFullTextIndex::Parse(const QByteArray& data) {
  auto index = std::make_unique<TFullTextIndex>();
  TFullTextIndex& x = *index;
  x.data_ = data;
  Reader r(x.data_);
  const unsigned char* magic = r.take(sizeof kMagic);
  if (!magic || !std::equal(magic, magic + sizeof kMagic, reinterpret_cast<const unsigned char*>(kMagic))) return {};
  x.packStamp_ = quint32(r.uint(4));
  x.directoryEntries_ = quint32(r.uint(4));
  x.directoryHash_ = r.uint(8);
  const quint32 pageCount = quint32(r.uint(4));
  for (quint32 i = 0; i < pageCount && r.ok(); ++i) {
    const auto length = qsizetype(r.uint(2));
    const unsigned char* name = r.take(length);
    Page page;
    page.size = quint32(r.uint(4));
    if (!r.ok()) return {};
    page.name = QString::fromUtf8(reinterpret_cast<const char*>(name), length);
    if (x.numbers_.contains(page.name)) return {};
    x.numbers_.insert(page.name, int(i));
    x.pages_.push_back(std::move(page));
  }
  const quint32 gramCount = quint32(r.uint(4));
  // Each trigram takes 14 bytes: a count past the buffer is a broken index.
  if (!r.ok() || gramCount > (x.data_.size() - r.pos()) / 14) return {};
  x.grams_.reserve(gramCount);
  for (quint32 i = 0; i < gramCount; ++i) {
    Gram g{r.uint(kGramKeyBytes), quint32(r.uint(4)), quint32(r.uint(4))};
    if (!x.grams_.empty() && g.key <= x.grams_.back().key) return {};
    x.grams_.push_back(g);
  }
  const quint32 blobSize = quint32(r.uint(4));
  x.postingsStart_ = r.pos();
  if (!r.ok() || !r.take(blobSize) || !r.atEnd()) return {};
  // Every list is checked here, so a search decodes without second thoughts.
  // The lists lie end to end in key order, each where the one before ended,
  // so the check reads every byte once: lists sharing bytes would make a
  // small index cost as much as a huge one.
  const qsizetype blobEnd = x.postingsStart_ + blobSize;
  Reader p(x.data_, x.postingsStart_, blobEnd);
  for (const Gram& g : x.grams_) {
    if (x.postingsStart_ + qsizetype(g.offset) != p.pos() || g.count == 0 || g.count > pageCount) return {};
    quint64 n = 0;
    for (quint32 k = 0; k < g.count; ++k) {
      const quint32 gap = p.varint();
      n += gap;
      if (!p.ok() || (k > 0 && gap == 0) || n >= pageCount) return {};
    }
  }
  if (!p.atEnd()) return {};
  return index;
}

std::vector<quint32> TFullTextIndex::postings(const Gram& gram) const {
  std::vector<quint32> list;
  list.reserve(gram.count);
  Reader p(data_, postingsStart_ + gram.offset);
  quint32 n = 0;
  for (quint32 k = 0; k < gram.count; ++k) list.push_back(n += p.varint());
  return list;
}

std::optional<std::vector<quint32>> TFullTextIndex::candidates(QStringView lowerNeedle) const {
  if (lowerNeedle.size() < 3) return std::nullopt;
  // The needle is already lower case; only the folding is applied to it.
  QString folded = lowerNeedle.toString();
  for (QChar& c : folded)
    if (c == u'ё' || c == u'Ё') c = u'е';
  std::vector<quint64> keys;
  AddGrams(folded, false, keys);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<const Gram*> found;
  for (const quint64 key : keys) {
    const auto it = std::lower_bound(grams_.begin(), grams_.end(), key, [](const Gram& g, quint64 k) { return g.key < k; });
    if (it == grams_.end() || it->key != key) return std::vector<quint32>{};
    found.push_back(&*it);
  }
  std::sort(found.begin(), found.end(), [](const Gram* a, const Gram* b) { return a->count < b->count; });
  std::vector<quint32> result = postings(*found.front());
  for (std::size_t i = 1; i < found.size() && !result.empty(); ++i) {
    const std::vector<quint32> next = postings(*found[i]);
    std::vector<quint32> both;
    std::set_intersection(result.begin(), result.end(), next.begin(), next.end(), std::back_inserter(both));
    result = std::move(both);
  }
  return result;
}

namespace {

constexpr int kNoPage = -2;  // an entry without a page

struct IndexState {
  bool enabled = true;
  int reads = 0;
  // Which opened pack the index below belongs to.
  bool checked = false;
  quint64 opened = 0;
  std::unique_ptr<TFullTextIndex> index;
  // Each entry's page as the catalogue spells it and its page number in the
  // index (-1: not in it), from the last search: decoding and looking up every
  // name again would cost more than the search itself.
  std::vector<std::string> entryPages;
  std::vector<int> pageOfEntry;
};

IndexState& State() {
  static IndexState state;
  return state;
}

int IndexEntry(const TDatPack& pack) {
  for (int i = int(pack.entries->size()) - 1; i >= 0; --i)
    if ((*pack.entries)[std::size_t(i)].name == kFullTextIndexName) return i;
  return -1;
}

// The stored entry a page name resolves to, as the search reads it.
int PackEntryOf(const QString& name) {
  return PackIndexOf(CollectionName(name));
}

// Proves the index current from the pack's header and directory alone: a
// page is never read for it, or the first search would cost a scan. The
// pack's entries win over loose files, so nothing beside the pack changes
// what the search reads of the pages the index lists.
std::unique_ptr<TFullTextIndex> ReadCheckedIndex() {
  const TDatPack& pack = PackState();
  const int entry = IndexEntry(pack);
  if (entry < 0 || (*pack.entries)[std::size_t(entry)].size > kMaxFullTextIndexBytes) return {};
  QByteArray bytes;
  ExtractPackEntry(bytes, entry);
  ++State().reads;
  std::unique_ptr<TFullTextIndex> index = TFullTextIndex::Parse(bytes);
  if (!index || index->pages().size() > pack.entries->size()) return {};
  if (index->packStamp() != pack.stamp || index->directoryEntries() != pack.entries->size() - 1 ||
      index->directoryHash() != DirectoryHash(*pack.entries, entry))
    return {};
  if (PackEntryOf(QStringLiteral("topic.xml")) < 0) return {};
  for (const TFullTextIndex::Page& page : index->pages()) {
    const int stored = PackEntryOf(page.name);
    if (stored < 0 || (*pack.entries)[std::size_t(stored)].size != page.size) return {};
  }
  return index;
}

const TFullTextIndex* CurrentIndex() {
  IndexState& s = State();
  const TDatPack& pack = PackState();
  if (!pack.entries || !pack.file) return nullptr;
  if (!s.checked || s.opened != pack.opened) {
    s.checked = true;
    s.opened = pack.opened;
    s.index = ReadCheckedIndex();
    s.entryPages.clear();
    s.pageOfEntry.clear();
  }
  return s.index.get();
}

}  // namespace

std::optional<std::vector<bool>> FullTextCandidates(const std::vector<pugi::xml_node>& entries,
                                                    const QString& lowerNeedle) {
  if (!State().enabled || lowerNeedle.size() < 3) return std::nullopt;
  const TFullTextIndex* index = CurrentIndex();
  if (!index) return std::nullopt;
  const std::optional<std::vector<quint32>> pages = index->candidates(lowerNeedle);
  if (!pages) return std::nullopt;
  std::vector<bool> pageHit(index->pages().size(), false);
  for (const quint32 p : *pages) pageHit[p] = true;
  IndexState& s = State();
  s.entryPages.resize(entries.size());
  s.pageOfEntry.resize(entries.size(), -1);
  std::vector<bool> result(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const char* raw = entries[i].child("zetka").attribute("html").value();
    if (s.entryPages[i] != raw || s.pageOfEntry[i] == -1) {
      s.entryPages[i] = raw;
      const QString page = TCatalogue::EntryPage(entries[i]);
      s.pageOfEntry[i] = page.isEmpty() ? kNoPage : index->pageNumber(page);
    }
    const int number = s.pageOfEntry[i];
    if (number == kNoPage) continue;  // nothing to read, never found
    result[i] = number < 0 || pageHit[std::size_t(number)];  // a page the index lacks is read
  }
  return result;
}

int FullTextIndexReads() { return State().reads; }
void SetFullTextIndexEnabled(bool enabled) { State().enabled = enabled; }

std::vector<std::pair<QByteArray, QByteArray>> FullTextIndexEntries(const PackedFileReader& read,
                                                                    const PackedSoFar& packed) {
  const std::optional<QByteArray> catalogue = read(QStringLiteral("topic.xml"));
  if (!catalogue) return {};
  return {{QByteArray(kFullTextIndexName), BuildFullTextIndex(*catalogue, packed, read)}};
}

QString BuildIndexedPack(const QString& folder, const QString& packPath, const QStringList& scramblePatterns) {
  return BuildPackFromFolder(folder, packPath, scramblePatterns, FullTextIndexEntries);
}

}  // namespace tobrina
