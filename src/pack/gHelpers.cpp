#include "pack/gHelpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/collectionname.h"
#include "platform/convert.h"
#include "platform/disk.h"
#include "platform/gSystem.h"

namespace tobrina {
namespace {

bool EndsWithSeparator(const QString& text) { return !text.isEmpty() && IsPathSeparator(text.back()); }

// The parent of a folder written without its trailing separator; a root
// ("/" or "C:") is its own parent.

}  // namespace

QString ExeFolder() { return CollectionRoot(); }

void SetExeFolderOverride(const QString& folder) { SetCollectionRoot(folder); }

static QString& PackFileOverride() {
  static QString path;
  return path;
}

QString PackFileName() {
  return PackFileOverride().isEmpty() ? QStringLiteral("interface.dat") : PackFileOverride();
}

void SetPackFileOverride(const QString& path) { PackFileOverride() = path; }

QString ExeRelativePath(const QString& name) {
  if (name.isEmpty() || IsRootedName(name)) return name;
  return CollectionName(name).path();
}

QString WithTrailingBackslash(const QString& folder) {
  if (folder.isEmpty() || EndsWithSeparator(folder)) return folder;
  // A native folder keeps native separators.
  return folder + (folder.startsWith(u'/') ? u'/' : u'\\');
}

QString WithoutTrailingBackslash(const QString& folder) {
  return EndsWithSeparator(folder) && folder.size() > 1 ? folder.chopped(1) : folder;
}

QString WithFileSuffix(const QString& fileName, const QString& suffix) {
  const QString ext = FileExtension(fileName);
  return fileName.chopped(ext.size()) + suffix + ext;
}

QString SplitToken(QString& text, const QString& separator) {
  const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
  QString head;
  if (at < 0) {
    head = std::move(text);
    text.clear();
  } else {
    head = text.left(at);
    text.remove(0, at + separator.size());
  }
  return head;
}

QString TextBefore(const QString& text, const QString& separator) {
  const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
  return at < 0 ? text : text.left(at);
}

int LastPos(const QString& part, const QString& text) {
  if (part.isEmpty() || part.size() > text.size()) return 0;
  return static_cast<int>(text.lastIndexOf(part)) + 1;
}

QString SplitAtLast(QString& text, const QString& separator) {
  const int pos = LastPos(separator, text);
  QString tail;
  if (pos == 0) {
    tail = std::move(text);
    text.clear();
  } else {
    tail = text.mid(pos - 1);
    text.truncate(pos - 1);
  }
  return tail;
}

QString CutChars(int n, QString& text) {
  QString head;
  if (n >= 0 && text.size() >= n) {
    head = text.left(n);
    text.remove(0, n);
  } else {
    head = std::move(text);
    text.clear();
  }
  return head;
}

QString ShortenText(const QString& text, int n) {
  if (n <= 0 || text.size() < n) return text;
  const QString kept = text.left(n - 1);
  const qsizetype blank = kept.lastIndexOf(u' ');
  if (blank < 0) return kept;
  return kept.left(blank) + QStringLiteral("...");
}

int IndexOfSubstring(const QStringList& lines, const QString& text, int start,
                     const std::function<void(int)>& progress, bool prefixOnly) {
  if (lines.isEmpty()) return -1;
  for (qsizetype i = std::max(start, 0); i < lines.size(); ++i) {
    const bool match = prefixOnly ? lines[i].startsWith(text, Qt::CaseInsensitive)
                                  : lines[i].contains(text, Qt::CaseInsensitive);
    if (progress) progress(static_cast<int>(i + 1));
    if (match) return static_cast<int>(i);
  }
  return -1;
}

void ListNames(const QStringList& lines, QStringList& target) {
  for (const QString& line : lines) target << TextBefore(line, QStringLiteral("="));
}

bool IsEven(int value) { return value % 2 == 0; }

QString HexRgbToBgr(const QString& text) {
  if (text.size() <= 5) return text;
  return text.mid(4, 2) + text.mid(2, 2) + text.mid(0, 2);
}

bool ParseBool(const QString& text, bool fallback) {
  const QString t = text.trimmed().toLower();
  if (t == u"true" || t == u"1") return true;
  if (t == u"false" || t == u"0") return false;
  return fallback;
}

QString BoolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QColor ParseColor(const QString& text) {
  if (text.isEmpty()) return QColor(Qt::black);
  QString hex;
  if (text.startsWith(u'#'))
    hex = u'$' + HexRgbToBgr(text.mid(1));
  else
    hex = text.startsWith(u'$') ? text : u'$' + text;
  if (hex.size() < 2 || hex[1] == u' ' || hex[1] == u'-' || hex[1] == u'+')
    throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(hex));
  const auto v = static_cast<quint32>(ParseInt(hex));
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TextFont& ParseFont(TextFont& font, const QString& text) {
  QString rest = text;
  const QString name = SplitToken(rest, QStringLiteral("*"));
  const QString size = SplitToken(rest, QStringLiteral("*"));
  const QString color = SplitToken(rest, QStringLiteral("*"));
  if (!name.isEmpty()) font.font.setFamily(name);
  if (!size.isEmpty()) {
    const int points = ParseInt(size);
    // A negative size is a height in pixels, as the toolkit reads it.
    if (points > 0) font.font.setPointSize(points);
    else if (points < 0) font.font.setPixelSize(-points);
  }
  if (!color.isEmpty()) font.color = ParseColor(color);
  if (rest.isEmpty()) return font;
  const QString style = rest.toLower();
  font.font.setItalic(style.contains(u'i'));
  font.font.setBold(style.contains(u'b'));
  font.font.setUnderline(style.contains(u'u'));
  font.font.setStrikeOut(false);
  return font;
}

int ExeDriveKind() { return DriveKind(ExeFolder()); }

// --- the "%" format ---------------------------------------------------------

namespace {

// Widths and precisions beyond this stop formatting rather than build huge texts.
constexpr int kMaxField = 65535;

struct Integer {
  bool negative = false;
  quint64 magnitude = 0;
  bool wide = false;  // 64-bit, for the two's complement of negative hexadecimals
};

std::optional<Integer> IntegerArgument(const QVariant& value) {
  Integer result;
  switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
      break;
    case QMetaType::UShort:
    case QMetaType::UInt:
      result.magnitude = value.toUInt();
      return result;
    case QMetaType::Long:
    case QMetaType::LongLong:
      result.wide = true;
      break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      result.wide = true;
      result.magnitude = value.toULongLong();
      return result;
    default:
      return std::nullopt;
  }
  const qint64 signedValue = value.toLongLong();
  result.negative = signedValue < 0;
  // Written so that the smallest 64-bit value does not overflow.
  result.magnitude = result.negative ? quint64(-(signedValue + 1)) + 1 : quint64(signedValue);
  return result;
}

QString DecimalText(const Integer& value, int precision) {
  QString digits = QString::number(value.magnitude);
  if (digits.size() < precision) digits.prepend(QString(precision - digits.size(), u'0'));
  if (value.negative) digits.prepend(u'-');
  return digits;
}

QString HexText(const Integer& value, int precision) {
  quint64 bits = value.magnitude;
  if (value.negative) bits = ~bits + 1;
  if (!value.wide) bits &= 0xFFFFFFFFu;
  QString digits = QString::number(bits, 16).toUpper();
  if (digits.size() < precision) digits.prepend(QString(precision - digits.size(), u'0'));
  return digits;
}

// Reads decimal digits at i; value saturates just past kMaxField.
bool ReadNumber(const QString& text, qsizetype& i, int& value) {
  const qsizetype start = i;
  value = 0;
  while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
    value = std::min(value * 10 + (text[i].unicode() - u'0'), kMaxField + 1);
    ++i;
  }
  return i > start;
}

bool IsReal(const QVariant& value) {
  const int type = value.metaType().id();
  return type == QMetaType::Double || type == QMetaType::Float;
}

// A real cut to its integer part, as a 64-bit integer.
Integer CutReal(double value) {
  Integer result;
  result.wide = true;
  // Not a number counts as 0; beyond 64 bits, the nearest end.
  const double cut = std::isnan(value) ? 0 : std::trunc(std::clamp(value, -9.2e18, 9.2e18));
  result.negative = cut < 0;
  result.magnitude = quint64(result.negative ? -cut : cut);
  return result;
}

}  // namespace

QString FormatTemplate(const QString& format, const QVariantList& args, FormatOptions* options) {
  QString out;
  out.reserve(format.size());
  int next = 0;
  qsizetype i = 0;
  const qsizetype n = format.size();
  while (i < n) {
    const qsizetype percent = format.indexOf(u'%', i);
    if (percent < 0) {
      out += QStringView(format).sliced(i);
      break;
    }
    out += QStringView(format).sliced(i, percent - i);
    i = percent + 1;
    if (i < n && format[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // Layout: [index ":"] ["-"] [width] ["." precision] type
    const auto stop = [&] { return out.append(QStringView(format).sliced(percent)); };
    int number = 0;
    bool haveNumber = ReadNumber(format, i, number);
    int index = -1;
    if (haveNumber && i < n && format[i] == u':') {
      index = number;
      haveNumber = false;
      ++i;
    }
    bool left = false;
    if (!haveNumber && i < n && format[i] == u'-') {
      left = true;
      ++i;
    }
    int width = 0;
    if (haveNumber)
      width = number;
    else
      ReadNumber(format, i, width);
    int precision = -1;
    if (i < n && format[i] == u'.') {
      ++i;
      ReadNumber(format, i, precision);  // "." alone means 0, as in C
    }
    if (i >= n || width > kMaxField || precision > kMaxField || index > kMaxField) return stop();
    const char16_t type = format[i].toLower().unicode();
    ++i;

    const int argument = index >= 0 ? index : next;
    if (argument >= args.size()) return stop();
    next = argument + 1;
    const QVariant& value = args[argument];

    QString text;
    if (type == u's') {
      if (value.metaType().id() == QMetaType::QString) {
        text = value.toString();
      } else if (const auto integer = IntegerArgument(value)) {
        text = DecimalText(*integer, 0);
      } else if (IsReal(value)) {
        text = QString::number(value.toDouble(), 'g', 15);
      } else {
        return stop();
      }
      if (precision >= 0 && text.size() > precision) text.truncate(precision);
    } else if (type == u'd' || type == u'x') {
      auto integer = IntegerArgument(value);
      if (!integer && options && options->cutReals && IsReal(value)) integer = CutReal(value.toDouble());
      if (!integer) return stop();
      text = type == u'd' ? DecimalText(*integer, precision) : HexText(*integer, precision);
    } else if (type == u'f' || type == u'n' || type == u'g' || type == u'e') {
      if (!IsReal(value) && !IntegerArgument(value)) return stop();
      const bool fixed = type == u'f' || type == u'n';
      text = QString::number(value.toDouble(), fixed ? 'f' : 'g', precision >= 0 ? precision : fixed ? 2 : 15);
    } else {
      return stop();
    }
    if (text.size() < width) {
      const QString pad(width - text.size(), u' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
    if (options) ++options->used;
  }
  return out;
}


}  // namespace tobrina
