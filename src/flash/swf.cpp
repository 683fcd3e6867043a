/*
 * Reads and writes SWF films. On the reading side, a bounds-checked little-endian reader parses
 * the 8-byte head, expands the body with zlib or LZMA up to the length the head claims, decodes
 * the stage rectangle, rate and frame count, and then walks the tags of the first frame for
 * attributes and background. SwfTagReader steps through tag records one at a time. On the writing
 * side, BitWriter packs MSB-first bit fields, ActionAssembler emits AVM1 action records, and
 * ShapeBuilder encodes outlines. SwfWriter collects tags and Finish prepends the head, compressing
 * the body as asked.
 */
#include "flash/swf.h"

#include <lzma.h>
#include <zlib.h>

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace tobrina::swf {

namespace {

// Signature (3 bytes), version (1) and file length (4); the length field counts these bytes too.
constexpr qsizetype kHeadSize = 8;
// What an expanding stream is given per step: enough to keep the calls few,
// small enough that a lying head costs nothing.
constexpr qsizetype kChunk = 256 * 1024;

// Used only to label error messages when no name is given.
QString FilmName(const QString& name) { return name.isEmpty() ? QStringLiteral("(bytes)") : name; }

// Bounds-checked little-endian reads over a view.
class ByteReader final {
 public:
  explicit ByteReader(QByteArrayView data, qsizetype pos = 0) : data_(data), pos_(pos) {}
  // Checking pos_ <= size first keeps the subtraction from going negative after a bad position was
  // passed in.
  bool Has(qsizetype n) const { return n >= 0 && pos_ <= data_.size() && data_.size() - pos_ >= n; }
  // On failure, the comma expression sets fail_ and yields 0. Later reads keep failing, so callers
  // may check failed() once after a series of reads.
  quint8 U8() { return Has(1) ? quint8(data_[pos_++]) : (fail_ = true, 0); }
  quint16 U16() {
    if (!Has(2)) return fail_ = true, 0;
    const quint16 v = qFromLittleEndian<quint16>(data_.data() + pos_);
    pos_ += 2;
    return v;
  }
  quint32 U32() {
    if (!Has(4)) return fail_ = true, 0;
    const quint32 v = qFromLittleEndian<quint32>(data_.data() + pos_);
    pos_ += 4;
    return v;
  }
  // Unsigned bit field, most significant bit first, from the current byte on.
  quint32 Bits(int count) {
    quint32 v = 0;
    for (int i = 0; i < count; ++i) {
      if (bit_ == 0) {
        if (!Has(1)) return fail_ = true, 0;
        byte_ = quint8(data_[pos_++]);
        bit_ = 8;
      }
      --bit_;
      v = (v << 1) | ((byte_ >> bit_) & 1u);
    }
    return v;
  }
  qint32 SignedBits(int count) {
    const quint32 v = Bits(count);
    // Bits(0) reads nothing, and the shift below would be out of range, so the count 0 is answered
    // directly.
    if (count == 0) return 0;
    // Sign-extends from the field's top bit. Example: count 5, v = 22 (10110) has bit 4 set, so
    // the upper bits are filled to give -10.
    if (count < 32 && (v & (1u << (count - 1)))) return qint32(v | ~((1u << count) - 1));
    return qint32(v);
  }
  // Drops the unread bits of the current byte, so the next U16 or Bits starts on a fresh byte.
  void Align() { bit_ = 0; }
  bool failed() const { return fail_; }
  qsizetype pos() const { return pos_; }

 private:
  QByteArrayView data_;
  qsizetype pos_;
  quint8 byte_ = 0;
  int bit_ = 0;
  bool fail_ = false;
};

// Expands a zlib stream into at most `want` bytes. Stops early, without
// error, when the stream ends or is cut short; the caller judges the length.
QByteArray Inflate(QByteArrayView in, qsizetype want, QString& error) {
  // The output grows one chunk at a time and is trimmed after each call to what zlib wrote. A
  // claimed length far above the real data therefore never allocates more than one chunk past the
  // output.
  QByteArray out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = QStringLiteral("zlib cannot start");
    return out;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = uInt(in.size());
  while (out.size() < want) {
    const qsizetype step = std::min(kChunk, want - out.size());
    const qsizetype before = out.size();
    out.resize(before + step);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    z.avail_out = uInt(step);
    const int rc = inflate(&z, Z_NO_FLUSH);
    out.resize(before + (step - qsizetype(z.avail_out)));
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) {
      // Z_BUF_ERROR means zlib could make no progress because the input ran out; that is a
      // cut-short stream, reported only through the shorter length.
      if (rc != Z_BUF_ERROR) error = QStringLiteral("damaged zlib data (%1)").arg(rc);
      break;
    }
  }
  inflateEnd(&z);
  return out;
}

QByteArray Unlzma(QByteArrayView props, QByteArrayView data, qsizetype want, QString& error) {
  QByteArray out;
  // liblzma reads the .lzma layout: the 5 property bytes, then the expanded
  // size, here "unknown" so that both streams with and without an end marker
  // are read; we stop at the length the head gives.
  QByteArray head(props.data(), props.size());
  head.append(8, char(0xFF));
  lzma_stream s = LZMA_STREAM_INIT;
  // The decoder is given a memory limit of 256 MiB for its dictionary and state.
  if (lzma_alone_decoder(&s, 256u * 1024 * 1024) != LZMA_OK) {
    error = QStringLiteral("LZMA cannot start");
    return out;
  }
  // Returns true when this input was used up and more may follow. It returns false at stream end,
  // on error, or once want bytes are out; a false result after the head means the data is never
  // fed.
  auto feed = [&](QByteArrayView input, bool last) {
    s.next_in = reinterpret_cast<const uint8_t*>(input.data());
    s.avail_in = size_t(input.size());
    while (out.size() < want) {
      const qsizetype step = std::min(kChunk, want - out.size());
      const qsizetype before = out.size();
      out.resize(before + step);
      s.next_out = reinterpret_cast<uint8_t*>(out.data() + before);
      s.avail_out = size_t(step);
      const lzma_ret rc = lzma_code(&s, last ? LZMA_FINISH : LZMA_RUN);
      out.resize(before + (step - qsizetype(s.avail_out)));
      if (rc == LZMA_STREAM_END) return false;
      if (rc != LZMA_OK) {
        if (rc != LZMA_BUF_ERROR) error = QStringLiteral("damaged LZMA data (%1)").arg(int(rc));
        return false;
      }
      // With LZMA_RUN this returns as soon as the input is used up. With LZMA_FINISH the loop goes
      // on while the output chunk came back full, since the decoder may hold more.
      if (s.avail_in == 0 && (!last || s.avail_out != 0)) return true;
    }
    return false;
  };
  if (feed(head, false)) feed(data, true);
  lzma_end(&s);
  return out;
}

}  // namespace

// A tag starts with a 16-bit word: the code in the upper 10 bits and the length in the lower 6.
// Example: 0x0107 is code 4 with 7 bytes of body.
bool SwfTagReader::Next(SwfTag& tag) {
  if (ended_ || truncated_) return false;
  ByteReader r(data_, pos_);
  const quint16 word = r.U16();
  if (r.failed()) {
    // Running out exactly at the end is accepted as an end without an End tag; only a leftover
    // single byte counts as truncation.
    truncated_ = pos_ < data_.size();  // a film may end without its End tag
    ended_ = true;
    return false;
  }
  qsizetype length = word & 0x3F;
  // The length 0x3F means a 32-bit length follows, so bodies of 63 bytes or more use this long
  // form.
  if (length == 0x3F) length = r.U32();
  // The body must lie fully inside the data; otherwise reading stops for good with truncated_ set.
  if (r.failed() || !r.Has(length)) {
    truncated_ = true;
    return false;
  }
  tag.code = word >> 6;
  tag.body = data_.sliced(r.pos(), length);
  pos_ = r.pos() + length;
  // The End tag is consumed but not handed out; later calls return false at once.
  if (tag.code == kEnd) {
    ended_ = true;
    return false;
  }
  return true;
}

SwfFilm ReadSwf(QByteArrayView bytes, const QString& name) {
  SwfFilm film;
  // Prefixes the film name, drops any partial body and returns the film with its header fields as
  // read so far.
  auto fail = [&](const QString& why) {
    film.error = QStringLiteral("%1: %2").arg(FilmName(name), why);
    film.body.clear();
    return film;
  };
  ByteReader head(bytes);
  const quint8 s0 = head.U8(), s1 = head.U8(), s2 = head.U8();
  film.header.version = head.U8();
  film.header.fileLength = head.U32();
  if (head.failed()) return fail(QStringLiteral("not a Flash film (too short)"));
  if ((s0 != 'F' && s0 != 'C' && s0 != 'Z') || s1 != 'W' || s2 != 'S')
    return fail(QStringLiteral("not a Flash film (no FWS, CWS or ZWS signature)"));
  film.header.compression = char(s0);
  // The claimed length is checked before anything is expanded, so it caps every allocation below.
  if (film.header.fileLength > kMaxExpandedSize)
    return fail(QStringLiteral("the film claims %1 bytes, more than the %2 bytes a film may have")
                    .arg(film.header.fileLength)
                    .arg(kMaxExpandedSize));
  if (film.header.fileLength < kHeadSize) return fail(QStringLiteral("the film claims a length below its own head"));
  // Body bytes expected after the head; every branch below stops at this many.
  const qsizetype want = qsizetype(film.header.fileLength) - kHeadSize;
  const QByteArrayView rest = bytes.sliced(kHeadSize);

  QString error;
  if (s0 == 'F') {
    // An uncompressed body shorter than claimed is taken as it is.
    film.body = rest.first(std::min(want, rest.size())).toByteArray();
  } else if (s0 == 'C') {
    film.body = Inflate(rest, want, error);
  } else {
    // The ZWS layout is a 32-bit packed length, 5 property bytes, then the data. If the U32 read
    // fails, Has(5) fails too, so one check covers both.
    ByteReader z(rest);
    const quint32 packed = z.U32();
    if (!z.Has(5)) return fail(QStringLiteral("LZMA head cut short"));
    const QByteArrayView props = rest.sliced(4, 5);
    QByteArrayView data = rest.sliced(9);
    // The packed length only shortens the data, never lengthens it beyond what was received.
    if (packed < quint32(data.size())) data = data.first(packed);
    film.body = Unlzma(props, data, want, error);
  }
  if (!error.isEmpty()) return fail(error);

  ByteReader r(film.body);
  // The stage rectangle is a 5-bit field width followed by four signed fields: xmin, xmax, ymin,
  // ymax, in twips.
  const int nbits = int(r.Bits(5));
  const qint32 xmin = r.SignedBits(nbits), xmax = r.SignedBits(nbits);
  const qint32 ymin = r.SignedBits(nbits), ymax = r.SignedBits(nbits);
  r.Align();
  const quint16 rate = r.U16();
  film.header.frameCount = r.U16();
  // failed() also covers a Bits or SignedBits read above that ran out.
  if (r.failed()) return fail(QStringLiteral("the film is cut short before its frame count"));
  // QRect's corner is inclusive, hence the -1. Example: xmin 0 and xmax 11000 give a width of
  // 11000 twips.
  film.header.frame = QRect(QPoint(xmin, ymin), QPoint(xmax - 1, ymax - 1));
  // The rate is 8.8 fixed point with the integer part in the high byte. Example: 0x0C80 gives 12 +
  // 128/256 = 12.5.
  film.header.frameRate = (rate >> 8) + (rate & 0xFF) / 256.0;
  film.tagsOffset = r.pos();

  SwfTagReader tags(film.tags());
  SwfTag tag;
  while (tags.Next(tag)) {
    if (tag.code == kFileAttributes && !tag.body.isEmpty()) film.header.as3 = (quint8(tag.body[0]) & 0x08) != 0;
    // Only the first background colour counts.
    if (tag.code == kSetBackgroundColor && tag.body.size() >= 3 && !film.header.background)
      film.header.background = Rgb{quint8(tag.body[0]), quint8(tag.body[1]), quint8(tag.body[2])};
    if (tag.code == kShowFrame) break;  // what the first frame says is enough
  }
  return film;
}

std::optional<SwfHeader> ReadSwfHeader(QByteArrayView bytes, QString* error) {
  const SwfFilm film = ReadSwf(bytes);
  if (!film.ok()) {
    if (error) *error = film.error;
    return std::nullopt;
  }
  return film.header;
}

// --- writing ---

void BitWriter::Bits(quint32 value, int count) {
  // Bits go out most significant first. A byte is appended only once 8 bits are collected, so a
  // partial byte waits in current_ until Align.
  for (int i = count - 1; i >= 0; --i) {
    current_ = quint8((current_ << 1) | ((value >> i) & 1u));
    if (++used_ == 8) {
      out_.append(char(current_));
      current_ = 0;
      used_ = 0;
    }
  }
}

void BitWriter::Align() {
  // Pads the remaining low bits with zeros. Example: 3 bits 101 pending become the byte 10100000.
  if (used_ == 0) return;
  out_.append(char(current_ << (8 - used_)));
  current_ = 0;
  used_ = 0;
}

int BitWriter::SignedWidth(qint32 value) {
  // Smallest n whose two's complement range [-2^(n-1), 2^(n-1)) holds value. Examples: 0 gives 1,
  // 5 gives 4, -8 gives 4, 20 gives 6.
  int n = 1;
  while (n < 32 && (value < -(qint64(1) << (n - 1)) || value >= (qint64(1) << (n - 1)))) ++n;
  return n;
}

QByteArray EncodeRect(const QRect& r) {
  // The max values are exclusive (left + width), matching the -1 ReadSwf applies when it rebuilds
  // the QRect.
  const qint32 v[4] = {r.left(), r.left() + r.width(), r.top(), r.top() + r.height()};
  int n = 1;
  for (qint32 x : v) n = std::max(n, BitWriter::SignedWidth(x));
  BitWriter w;
  w.Bits(quint32(n), 5);
  for (qint32 x : v) w.SignedBits(x, n);
  return w.bytes();
}

QByteArray EncodeTranslate(int x, int y) {
  BitWriter w;
  w.Bits(0, 1);  // no scale
  w.Bits(0, 1);  // no rotation
  // A zero translation writes the count 0 and no fields; SignedWidth would give at least 1.
  const int n = (x == 0 && y == 0) ? 0 : std::max(BitWriter::SignedWidth(x), BitWriter::SignedWidth(y));
  w.Bits(quint32(n), 5);
  w.SignedBits(x, n);
  w.SignedBits(y, n);
  return w.bytes();
}

namespace {
void AppendU16(QByteArray& out, quint16 v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}
void AppendU32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}
void AppendString(QByteArray& out, const QString& s) {
  out.append(s.toUtf8());
  out.append('\0');
}
// Example: 1.5 pixels round to 30 twips.
int Twips(double pixels) { return int(std::lround(pixels * 20)); }
}  // namespace

// A long-form action: code, 16-bit payload length, payload.
ActionAssembler& ActionAssembler::Record(quint8 code, const QByteArray& payload) {
  code_.append(char(code));
  AppendU16(code_, quint16(payload.size()));
  code_.append(payload);
  return *this;
}

ActionAssembler& ActionAssembler::Op(quint8 code) {
  // Codes below 0x80 carry no length field or payload, which is why Op writes only the code.
  Q_ASSERT(code < 0x80);
  code_.append(char(code));
  return *this;
}

ActionAssembler& ActionAssembler::PushString(const QString& s) {
  // Every push shares one record code and differs in the leading type byte. A string follows as
  // null-terminated UTF-8.
  QByteArray p(1, 0);
  AppendString(p, s);
  return Record(0x96, p);
}

ActionAssembler& ActionAssembler::PushInt(qint32 v) {
  QByteArray p(1, 7);
  AppendU32(p, quint32(v));
  return Record(0x96, p);
}

ActionAssembler& ActionAssembler::PushDouble(double v) {
  // AVM1 stores doubles as two little-endian 32-bit halves, high half first.
  quint64 bits;
  std::memcpy(&bits, &v, sizeof bits);
  QByteArray p(1, 6);
  AppendU32(p, quint32(bits >> 32));
  AppendU32(p, quint32(bits));
  return Record(0x96, p);
}

ActionAssembler& ActionAssembler::PushBool(bool v) {
  QByteArray p;
  p.append(char(5));
  p.append(char(v ? 1 : 0));
  return Record(0x96, p);
}

ActionAssembler& ActionAssembler::PushNull() { return Record(0x96, QByteArray(1, 2)); }

ActionAssembler& ActionAssembler::GotoFrame(int frame) {
  QByteArray p;
  AppendU16(p, quint16(frame));
  return Record(0x81, p);
}

ActionAssembler& ActionAssembler::GetUrl(const QString& url, const QString& target) {
  QByteArray p;
  AppendString(p, url);
  AppendString(p, target);
  return Record(0x83, p);
}

ActionAssembler& ActionAssembler::GetUrl2(quint8 flags) { return Record(0x9A, QByteArray(1, char(flags))); }

ActionAssembler& ActionAssembler::DefineFunction(const QString& name, const QStringList& params,
                                                 const ActionAssembler& body) {
  // The body size written here tells the player how many of the following bytes belong to the
  // function, so the body is placed inline right after the record and the enclosing code continues
  // after it.
  QByteArray p;
  AppendString(p, name);
  AppendU16(p, quint16(params.size()));
  for (const QString& param : params) AppendString(p, param);
  AppendU16(p, quint16(body.code_.size()));
  Record(0x9B, p);
  code_.append(body.code_);
  return *this;
}

ActionAssembler& ActionAssembler::IfTrue(const ActionAssembler& block) {
  // If jumps when true, so: not; if (skip the block).
  Not();
  QByteArray p;
  // The offset is the block's size, so the jump lands just past the block. Because of the Not
  // above, the block runs only when the original value was true.
  AppendU16(p, quint16(qint16(block.code_.size())));
  Record(0x9D, p);
  code_.append(block.code_);
  return *this;
}

ActionAssembler& ActionAssembler::PushPath(const QString& path) {
  // Example: flash.external.ExternalInterface becomes the variable flash, then the members
  // external and ExternalInterface.
  const QStringList parts = path.split(u'.');
  PushString(parts.first()).GetVariable();
  for (qsizetype i = 1; i < parts.size(); ++i) PushString(parts[i]).GetMember();
  return *this;
}

void ShapeBuilder::Polygon(const QList<QPointF>& points, std::optional<Rgb> fill, std::optional<Rgb> line,
                           double width) {
  paths_.append(Path{points, fill, line, width, true});
}

void ShapeBuilder::Polyline(const QList<QPointF>& points, Rgb line, double width) {
  paths_.append(Path{points, std::nullopt, line, width, false});
}

QByteArray ShapeBuilder::DefineShape(quint16 id) const {
  // One fill and one line style per path, chosen by a style change record
  // before the path; styles are 1-based, 0 meaning none.
  QRect bounds;
  for (const Path& p : paths_)
    for (const QPointF& pt : p.points) {
      // Each point adds a square of the line width in twips on every side, plus one, so strokes
      // stay inside the bounds.
      const int pad = Twips(p.width);
      bounds |= QRect(Twips(pt.x()) - pad, Twips(pt.y()) - pad, 2 * pad + 1, 2 * pad + 1);
    }
  QByteArray out;
  AppendU16(out, id);
  out.append(EncodeRect(bounds));
  QList<Rgb> fills;
  QList<QPair<Rgb, int>> lines;
  for (const Path& p : paths_) {
    if (p.fill) fills.append(*p.fill);
    if (p.line) lines.append({*p.line, Twips(p.width)});
  }
  // The style counts are written as single bytes below.
  Q_ASSERT(fills.size() < 255 && lines.size() < 255);
  out.append(char(fills.size()));
  for (const Rgb& c : fills) {
    // Fill type byte 0x00, then the colour; each line style is a 16-bit width in twips, then the
    // colour.
    out.append(char(0x00));
    out.append(char(c.r)).append(char(c.g)).append(char(c.b));
  }
  out.append(char(lines.size()));
  for (const auto& [c, w] : lines) {
    AppendU16(out, quint16(w));
    out.append(char(c.r)).append(char(c.g)).append(char(c.b));
  }
  // Bits needed for the indices 0..n: n = 0 gives 0, 1 gives 1, 3 gives 2, 4 gives 3.
  auto width = [](qsizetype n) {
    int b = 0;
    while ((qsizetype(1) << b) <= n) ++b;
    return b;
  };
  const int fillBits = width(fills.size()), lineBits = width(lines.size());
  BitWriter w;
  w.Bits(quint32(fillBits), 4);
  w.Bits(quint32(lineBits), 4);
  int fillIndex = 0, lineIndex = 0;
  for (const Path& p : paths_) {
    if (p.points.isEmpty()) continue;
    const int fill = p.fill ? ++fillIndex : 0;
    const int line = p.line ? ++lineIndex : 0;
    const int x0 = Twips(p.points[0].x()), y0 = Twips(p.points[0].y());
    // A style change record: type bit 0, then the flags for new styles, line style, fill style 1,
    // fill style 0 and move-to, in that order.
    w.Bits(0, 1);  // style change
    w.Bits(0, 1);  // no new styles
    w.Bits(1, 1);  // line style
    w.Bits(1, 1);  // fill style 1
    w.Bits(1, 1);  // fill style 0
    w.Bits(1, 1);  // move to
    // The move-to is absolute; all later edges are deltas from it.
    const int mb = std::max(BitWriter::SignedWidth(x0), BitWriter::SignedWidth(y0));
    w.Bits(quint32(mb), 5);
    w.SignedBits(x0, mb);
    w.SignedBits(y0, mb);
    w.Bits(0, fillBits);            // fill 0
    // The fill goes on side 1 while side 0 stays empty, so each path uses one fill index.
    w.Bits(quint32(fill), fillBits);  // fill 1
    w.Bits(quint32(line), lineBits);
    QList<QPointF> pts = p.points;
    // A closed path repeats its first point so the last edge returns to the start.
    if (p.closed) pts.append(p.points[0]);
    int x = x0, y = y0;
    for (qsizetype i = 1; i < pts.size(); ++i) {
      const int nx = Twips(pts[i].x()), ny = Twips(pts[i].y());
      const int dx = nx - x, dy = ny - y;
      x = nx;
      y = ny;
      // The width is stored minus 2, so it is at least 2.
      const int nb = std::max({BitWriter::SignedWidth(dx), BitWriter::SignedWidth(dy), 2});
      w.Bits(1, 1);  // edge
      w.Bits(1, 1);  // straight
      w.Bits(quint32(nb - 2), 4);
      w.Bits(1, 1);  // general line
      w.SignedBits(dx, nb);
      w.SignedBits(dy, nb);
    }
  }
  // Type bit 0 with all five flags clear marks the end of the shape.
  w.Bits(0, 6);  // end of shape
  out.append(w.bytes());
  return out;
}

SwfWriter::SwfWriter(int version, QSize size, double rate) : version_(version), size_(size), rate_(rate) {}

void SwfWriter::Tag(int code, const QByteArray& body) {
  // Bodies under 63 bytes fit the 6-bit length. Example: code 12 with 10 bytes becomes the word
  // (12 << 6) | 10.
  if (body.size() < 0x3F) {
    AppendU16(tags_, quint16((code << 6) | body.size()));
  } else {
    AppendU16(tags_, quint16((code << 6) | 0x3F));
    AppendU32(tags_, quint32(body.size()));
  }
  tags_.append(body);
}

void SwfWriter::FileAttributes(bool as3) {
  QByteArray b;
  // Four bytes of flags; 0x08 is the bit ReadSwf takes as as3.
  AppendU32(b, as3 ? 0x08u : 0u);
  Tag(kFileAttributes, b);
}

void SwfWriter::Background(Rgb c) {
  QByteArray b;
  b.append(char(c.r)).append(char(c.g)).append(char(c.b));
  Tag(kSetBackgroundColor, b);
}

// The trailing zero byte ends the action list.
void SwfWriter::DoAction(const ActionAssembler& actions) { Tag(kDoAction, actions.code() + QByteArray(1, 0)); }

void SwfWriter::PlaceObject(quint16 depth, quint16 character, QPoint at) {
  QByteArray b;
  // The flag byte says a character id and a matrix follow. The position goes in as a translation
  // in twips.
  b.append(char(0x02 | 0x04));  // has character, has matrix
  AppendU16(b, depth);
  AppendU16(b, character);
  b.append(EncodeTranslate(Twips(at.x()), Twips(at.y())));
  Tag(kPlaceObject2, b);
}

void SwfWriter::RemoveObject(quint16 depth) {
  QByteArray b;
  AppendU16(b, depth);
  Tag(kRemoveObject2, b);
}

void SwfWriter::ShowFrame() {
  Tag(kShowFrame, {});
  // The count goes into the head written by Finish.
  ++frames_;
}

QByteArray SwfWriter::Finish(char compression) const {
  // The stage rectangle in twips, then the rate as 8.8 fixed point: 24 frames per second gives
  // 6144, written low byte first.
  QByteArray body = EncodeRect(QRect(0, 0, size_.width() * 20, size_.height() * 20));
  const int fixed = int(std::lround(rate_ * 256));
  AppendU16(body, quint16(fixed));
  AppendU16(body, quint16(frames_));
  body.append(tags_);
  // The End tag: code only, with length 0.
  AppendU16(body, quint16(kEnd << 6));

  QByteArray out;
  out.append(compression).append("WS");
  out.append(char(version_));
  // The length counts the uncompressed body plus the 8-byte head, which matches the length ReadSwf
  // expects to expand.
  AppendU32(out, quint32(body.size() + kHeadSize));
  if (compression == 'F') {
    out.append(body);
  } else if (compression == 'C') {
    uLongf size = compressBound(uLong(body.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.constData()),
              uLong(body.size()), Z_BEST_COMPRESSION);
    packed.resize(qsizetype(size));
    out.append(packed);
  } else {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream s = LZMA_STREAM_INIT;
    // Any compression character other than F or C takes this LZMA path.
    if (lzma_alone_encoder(&s, &options) != LZMA_OK) return {};
    QByteArray packed(qsizetype(lzma_stream_buffer_bound(size_t(body.size()))) + 64, Qt::Uninitialized);
    s.next_in = reinterpret_cast<const uint8_t*>(body.constData());
    s.avail_in = size_t(body.size());
    s.next_out = reinterpret_cast<uint8_t*>(packed.data());
    s.avail_out = size_t(packed.size());
    // lzma_code is repeated until it stops returning LZMA_OK, with the whole body and a bounded
    // buffer given at once.
    while (lzma_code(&s, LZMA_FINISH) == LZMA_OK) {
    }
    packed.resize(packed.size() - qsizetype(s.avail_out));
    lzma_end(&s);
    // .lzma: 5 property bytes, 8 size bytes, data. ZWS keeps the properties
    // and the data and puts the data's length in front.
    AppendU32(out, quint32(packed.size() - 13));
    out.append(packed.first(5));
    out.append(packed.sliced(13));
  }
  return out;
}

}  // namespace tobrina::swf
