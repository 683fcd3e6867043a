// Any bytes as a Flash film: the header, the expanded body (zlib or LZMA,
// bounded), every tag, and the control film made for it.

#include <cstdint>

#include "flash/controlfilm.h"
#include "flash/swf.h"

using namespace tobrina;
using namespace tobrina::swf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  (void)ReadSwfHeader(bytes, &error);
  const SwfFilm film = ReadSwf(bytes, QStringLiteral("fuzz.swf"));
  if (!film.ok()) return 0;
  SwfTagReader reader(film.tags());
  SwfTag tag;
  qsizetype seen = 0;
  while (reader.Next(tag)) seen += tag.body.size();
  (void)seen;
  (void)MakeControlFilm(film.header, QStringLiteral("tobrina-flash:/film/1.swf"));
  return 0;
}
