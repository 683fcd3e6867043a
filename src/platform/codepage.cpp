#include "platform/codepage.h"

#include <QRegularExpression>

#include <array>

namespace tobrina {
namespace {

// windows-1251 bytes 0x80..0xFF. 0x98 has no character in the code page; it
// maps to U+0098 so that decoding and encoding round-trip every byte.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Every byte's character: one lookup a byte, no branch on mixed text.
constexpr std::array<char16_t, 256> kAll = [] {
  std::array<char16_t, 256> all{};
  for (std::size_t b = 0; b < 0x80; ++b) all[b] = char16_t(b);
  for (std::size_t b = 0x80; b < 0x100; ++b) all[b] = kHighHalf[b - 0x80];
  return all;
}();

std::optional<char> EncodeChar(char16_t c) {
  if (c < 0x80) return static_cast<char>(c);
  // Cyrillic А..я is the contiguous run 0xC0..0xFF.
  if (c >= 0x0410 && c <= 0x044F) return static_cast<char>(0xC0 + (c - 0x0410));
  for (std::size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] == c) return static_cast<char>(0x80 + i);
  return std::nullopt;
}

}  // namespace

QString DecodeCp1251(QByteArrayView bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* dst = out.data();
  const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
  for (qsizetype i = 0; i < bytes.size(); ++i) dst[i] = QChar(kAll[src[i]]);
  return out;
}

std::optional<QByteArray> EncodeCp1251(QStringView text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar ch : text) {
    const auto b = EncodeChar(ch.unicode());
    if (!b) return std::nullopt;
    out.append(*b);
  }
  return out;
}

QByteArray EncodeCp1251Lossy(QStringView text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar ch : text) out.append(EncodeChar(ch.unicode()).value_or('?'));
  return out;
}

bool IsUtf8Text(QByteArrayView bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype n = bytes.size();
  bool wide = false;
  for (qsizetype i = 0; i < n;) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    wide = true;
    // Shortest forms only, no surrogates, nothing past U+10FFFF.
    int more;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i - 1 < more) return false;
    if (p[i + 1] < low || p[i + 1] > high) return false;
    for (int k = 2; k <= more; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += 1 + more;
  }
  return wide;
}

QString DecodeTextFile(QByteArrayView bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.sliced(3));
  if (IsUtf8Text(bytes)) return QString::fromUtf8(bytes);
  return DecodeCp1251(bytes);
}

QString LowerText(QStringView text) { return text.toString().toLower(); }

bool SameText(QStringView a, QStringView b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString DecodeHtmlPage(QByteArrayView bytes) {
  static const QRegularExpression utf8(QStringLiteral("charset\\s*=\\s*[\"']?\\s*utf-?8(?![0-9A-Za-z])"),
                                       QRegularExpression::CaseInsensitiveOption);
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.sliced(3));
  if (utf8.match(QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), 1024)))).hasMatch())
    return QString::fromUtf8(bytes);
  return DecodeTextFile(bytes);
}

}  // namespace tobrina
