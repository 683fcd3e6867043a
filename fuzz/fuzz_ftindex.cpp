// Any bytes as a full-text index: read, then asked for a few needles.

#include <cstdint>

#include "search/ftindex.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto index = TFullTextIndex::Parse(bytes);
  if (!index) return 0;
  for (const auto& page : index->pages()) (void)index->pageNumber(page.name);
  for (QStringView needle : {u"угол", u"abc", u"треугольник", u"ab"}) (void)index->candidates(needle);
  return 0;
}
