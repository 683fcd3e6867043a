#pragma once
// The 8-bit code page of the collection's files (windows-1251) and the
// decoding rule for text files: UTF-8 when the file starts with a UTF-8 byte
// order mark or is valid UTF-8 holding non-ASCII characters, windows-1251
// otherwise. Russian windows-1251 text is never valid UTF-8 in practice: its
// letters are the bytes 0xC0..0xFF, and two of them in a row never make a
// UTF-8 sequence.

#include <QByteArray>
#include <QString>
#include <optional>

namespace tobrina {

// Decodes windows-1251 bytes. Every byte has a character, so this never fails.
QString DecodeCp1251(QByteArrayView bytes);

// Encodes to windows-1251; nullopt when a character has no windows-1251 byte.
std::optional<QByteArray> EncodeCp1251(QStringView text);

// Encodes to windows-1251, putting '?' for characters the code page lacks.
QByteArray EncodeCp1251Lossy(QStringView text);

// Whether the bytes are well-formed UTF-8 with at least one non-ASCII character.
bool IsUtf8Text(QByteArrayView bytes);

// A text file's bytes as text: a leading UTF-8 byte order mark (dropped) or
// valid UTF-8 with non-ASCII characters is UTF-8, anything else windows-1251.
QString DecodeTextFile(QByteArrayView bytes);

// A page's bytes as text: a UTF-8 byte order mark, or a charset=utf-8
// declaration in the first 1024 bytes, selects UTF-8; else as any text file.
QString DecodeHtmlPage(QByteArrayView bytes);

// Lower-casing and case-blind comparison as the code page does it.
QString LowerText(QStringView text);
bool SameText(QStringView a, QStringView b);

}  // namespace tobrina
