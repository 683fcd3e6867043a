#include "controls/skSkin.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QWidget>

#include "controls/skControl.h"

#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/codepage.h"
#include "platform/collectionname.h"
#include "platform/userstore.h"

namespace tobrina {
namespace {

// Where pictures named by skins are put for the style engine; gone at exit.
QTemporaryDir& PictureFolder() {
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tobrina-skin-XXXXXX"));
  return folder;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// Each content of a picture gets a file of its own: the style engine keeps
// pictures by file name, and an author may change one while the reader runs.
QString ExtractPicture(const CollectionName& name) {
  QByteArray bytes;
  if (!LoadPackFile(bytes, name)) return {};
  const auto digest = [](const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(16));
  };
  const QString key = digest(name.packKey().isEmpty() ? name.relative().toUtf8() : name.packKey()) + u'-' + digest(bytes);
  const QString extension = name.extension();
  const QString path = PictureFolder().filePath(key + extension);
  if (QFile::exists(path)) return path;
  if (!WriteFile(path, bytes)) return {};
  // A picture drawn at twice the size beside it ("find@2x.png") goes along
  // under the same rule, so the style engine picks it on a doubled screen.
  const CollectionName doubled = name.withSuffix(u"@2x");
  QByteArray sharp;
  if (PackFileExists(doubled) && LoadPackFile(sharp, doubled)) WriteFile(PictureFolder().filePath(key + QStringLiteral("@2x") + extension), sharp);
  return path;
}

constexpr char kSkinFile[] = "tobrinaSkinFile";
const QString kModeKey = QStringLiteral("\\Software\\Tobrina");
const QString kModeValue = QStringLiteral("night_mode");

// What no skin draws (plain message boxes, file dialogs) follows the mode
// through the application's palette.
void ApplyModePalette() {
  static bool nightShown = false;
  const bool night = NightMode();
  if (night == nightShown) return;
  nightShown = night;
  if (!night) {
    QApplication::setPalette(QApplication::style()->standardPalette());
    return;
  }
  QPalette palette = QApplication::style()->standardPalette();
  const QColor ground(0x24, 0x20, 0x1b), base(0x1d, 0x1a, 0x16), text(0xe6, 0xdc, 0xcb), button(0x3a, 0x33, 0x2a);
  for (const auto& [role, colour] : {std::pair{QPalette::Window, ground}, {QPalette::Base, base},
                                     {QPalette::AlternateBase, ground}, {QPalette::Button, button},
                                     {QPalette::WindowText, text}, {QPalette::Text, text},
                                     {QPalette::ButtonText, text}, {QPalette::Highlight, QColor(0xc9, 0xa4, 0x6a)},
                                     {QPalette::HighlightedText, QColor(0x1b, 0x17, 0x12)}})
    palette.setColor(role, colour);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7a, 0x6f, 0x60));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7a, 0x6f, 0x60));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7a, 0x6f, 0x60));
  QApplication::setPalette(palette);
}

QString ModeSheet(const QString& path) {
  const QString night = NightVariant(path);
  return LoadSkinSheet(NightMode() && PackFileExists(night) ? night : path);
}

}  // namespace

QString LoadSkinSheet(const QString& name) {
  // Comments may mention url(...) too; the style engine ignores them anyway.
  static const QRegularExpression kComment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
  const QString sheet = ReadPackText(name).remove(kComment);
  const QString folder = CollectionName(name).folder();
  static const char* const kUrlPattern = R"re(url\(\s*(["']?)([^)"']+)\1\s*\))re";
  static const QRegularExpression kUrl(QString::fromLatin1(kUrlPattern));
  QString out;
  qsizetype last = 0;
  for (auto it = kUrl.globalMatch(sheet); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString ref = m.captured(2).trimmed();
    out += QStringView(sheet).mid(last, m.capturedStart() - last);
    last = m.capturedEnd();
    // Qt's own resources and absolute files stay as they are.
    if (ref.startsWith(u':') || ref.startsWith(u'/')) {
      out += m.captured(0);
      continue;
    }
    const QString picture = ExtractPicture(CollectionName(ref, folder));
    out += picture.isEmpty() ? m.captured(0) : QStringLiteral("url(\"%1\")").arg(picture);
  }
  out += QStringView(sheet).mid(last);
  return out;
}

QString NightVariant(const QString& name) {
  const QString extension = FileExtension(name);
  return name.left(name.size() - extension.size()) + QStringLiteral("_night") + extension;
}

bool NightMode() { return UserStore::Instance().read(kModeKey, kModeValue).value_or(QString()) == u"1"; }

void SetNightMode(bool on) {
  UserStore::Instance().write(kModeKey, kModeValue, on ? QStringLiteral("1") : QStringLiteral("0"));
  ApplyModePalette();
  for (QWidget* widget : QApplication::allWidgets()) {
    const QString file = widget->property(kSkinFile).toString();
    if (!file.isEmpty())
      SetSkinSheet(widget, ModeSheet(file));
    else if (HasOwnRules(widget))
      RecomposeSheet(widget);
  }
  emit TSkSkinSignals::Instance().nightModeChanged(on);
}

void ApplySkinFile(QWidget* widget, const QString& path) {
  widget->setProperty(kSkinFile, path);
  ApplyModePalette();
  SetSkinSheet(widget, ModeSheet(path));
}

void ForgetSkinFile(QWidget* widget) { widget->setProperty(kSkinFile, QVariant()); }

QColor ModeColor(const QColor& color) {
  if (!color.isValid() || !NightMode()) return color;
  const QColor hsl = color.toHsl();
  // Pure black and white would glare against the night skin's browns; a
  // faint tint of a light paper would turn loud once dark.
  const double lightness = 0.08 + 0.84 * (1.0 - hsl.lightnessF());
  const double saturation = hsl.hslSaturationF() * (1.0 - 0.6 * hsl.lightnessF());
  return QColor::fromHslF(hsl.hslHueF(), saturation, lightness, hsl.alphaF()).toRgb();
}

TSkSkinSignals& TSkSkinSignals::Instance() {
  static TSkSkinSignals instance;
  return instance;
}

bool TSkSkin::Register(const QString& path) {
  if (path.isEmpty()) return false;
  const QString fileName = FilePart(path).toLower();
  for (const Entry& e : entries_)
    if (e.fileName == fileName) return false;
  entries_.push_back({fileName, LoadSkinSheet(path)});
  return true;
}

QString TSkSkin::Find(const QString& name) const {
  const QString fileName = FilePart(name).toLower();
  for (const Entry& e : entries_)
    if (e.fileName == fileName) return e.sheet;
  return {};
}

}  // namespace tobrina
