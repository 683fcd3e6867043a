/*
 * Composes each widget's own style sheet from three parts, each kept in a dynamic property: the
 * linked skin sheet, named extra rules, and own declarations keyed by part and property. Each
 * setter stores its part and calls Compose, which rebuilds the whole sheet from all three parts,
 * so no setter erases another's rules. Own rules go under a selector unique to the widget,
 * repeated to outweigh the skin's selectors, and their colours turn for night mode unless the
 * widget keeps true colours. The palette setters also record their colour as an own rule, so
 * palette and sheet agree.
 */
#include "controls/skControl.h"

#include <QMap>
#include <QStyle>
#include <QVariantMap>
#include <algorithm>

#include "controls/skSkin.h"

namespace tobrina {
namespace {

constexpr char kSkinSheet[] = "tobrinaSkinSheet";
constexpr char kExtraRules[] = "tobrinaExtraRules";  // name -> rules
constexpr char kOwnRules[] = "tobrinaOwnRules";      // part + "\n" + property -> value
constexpr char kOwnId[] = "ownSheet";
constexpr char kTrueColours[] = "tobrinaTrueColours";
// Each attribute test adds to a selector's weight; a linked skin file would
// need more than this many tests and pseudo-states in one selector to win.
constexpr int kOwnWeight = 8;

// Numbers the widget on the first call and stores the number in a property. It then repeats one
// attribute test kOwnWeight times: widget 3 gets *[ownSheet="3"] written eight times in a row.
QString OwnSelector(QWidget* widget) {
  QVariant id = widget->property(kOwnId);
  if (!id.isValid()) {
    // One counter serves every widget for the life of the program, so a number is never given
    // twice.
    static int next = 0;
    id = ++next;
    widget->setProperty(kOwnId, id);
  }
  // Only the widget itself carries its number: its children keep the skin.
  return u'*' + QStringLiteral("[%1=\"%2\"]").arg(QLatin1String(kOwnId)).arg(id.toInt()).repeated(kOwnWeight);
}

// Colours the description names follow the night mode; other values stay.
QString ModeValue(const QWidget* widget, const QString& property, const QString& value) {
  // Values that do not start with '#', such as named colours, gradients or urls, pass through
  // unchanged. So does every value in a widget that keeps true colours, and every value by day.
  if (!value.startsWith(u'#') || widget->property(kTrueColours).toBool() || !NightMode()) return value;
  QColor color = ModeColor(QColor(value));
  // A mid colour (a link's blue) stays mid when turned over: at night texts
  // are kept light and grounds dark, so that they can be read on each other.
  if (color.isValid()) {
    const QColor hsl = color.toHsl();
    const bool ground = property.contains(QStringLiteral("background"));
    // If the turned text colour has lightness 0.4, it is raised to 0.65. If a background has
    // lightness 0.8, it is lowered to 0.3. Hue, saturation and alpha are kept.
    const double lightness = ground ? std::min<float>(hsl.lightnessF(), 0.3f) : std::max<float>(hsl.lightnessF(), 0.65f);
    color = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF()).toRgb();
  }
  // A colour with alpha below 255 keeps the #AARRGGBB form. A value QColor cannot parse is
  // returned as written.
  return color.isValid() ? color.name(color.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb) : value;
}

void Compose(QWidget* widget) {
  QString sheet = widget->property(kSkinSheet).toString();
  const QVariantMap extra = widget->property(kExtraRules).toMap();
  // Extra rules follow the skin sheet in the map's key order, so at equal weight a later rule wins
  // over the skin.
  for (auto it = extra.cbegin(); it != extra.cend(); ++it) sheet += u'\n' + it.value().toString();
  const QVariantMap own = widget->property(kOwnRules).toMap();
  QMap<QString, QString> byPart;
  // For example, the key "::item:selected\ncolor" with value "#000" adds "color: #000; " to the
  // "::item:selected" block. An empty part aims the rules at the widget itself.
  for (auto it = own.cbegin(); it != own.cend(); ++it)
    byPart[it.key().section(u'\n', 0, 0)] += it.key().section(u'\n', 1) + QStringLiteral(": ") + ModeValue(widget, it.key().section(u'\n', 1), it.value().toString()) + QStringLiteral("; ");
  if (!byPart.isEmpty()) {
    // This runs only when own rules exist, so a widget without any never receives a number.
    const QString self = OwnSelector(widget);
    for (auto it = byPart.cbegin(); it != byPart.cend(); ++it)
      sheet += u'\n' + self + it.key() + QStringLiteral(" { ") + it.value() + u'}';
  }
  // A sheet replaced before the widget was first polished stays cached for
  // the children that exist already.
  widget->ensurePolished();
  widget->setStyleSheet(sheet);
}

}  // namespace

void SetThemeObject(QWidget* widget, const QString& name) {
  // A plain QWidget that is not an SkControl only gets the property. Unpolishing and polishing
  // make the style match the [theme=...] selectors against the new value at once.
  if (auto* sk = dynamic_cast<SkControl*>(widget)) sk->themeObject = name;
  widget->setProperty("theme", name);
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

void ApplyTextFont(QWidget* widget, const TextFont& font, bool colourGiven) {
  widget->setFont(font.font);
  if (colourGiven) SetTextColor(widget, font.color);
}

TextFont TextFontOf(const QWidget* widget) {
  const QString own = OwnRule(widget, QStringLiteral("color"));
  // A colour given as an own rule comes first. Without one, the palette's WindowText colour
  // stands.
  return TextFont{widget->font(), own.isEmpty() ? widget->palette().color(QPalette::WindowText) : QColor(own)};
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  // An invalid colour puts back the default palette's text colour and removes the own colour rule,
  // so the skin's colour shows again.
  const QColor shown = color.isValid() ? color : QPalette().color(QPalette::WindowText);
  palette.setColor(QPalette::WindowText, shown);
  palette.setColor(QPalette::ButtonText, shown);
  palette.setColor(QPalette::Text, shown);
  widget->setPalette(palette);
  SetOwnRule(widget, QStringLiteral("color"), color.isValid() ? color.name() : QString());
}

void SetBackgroundColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
  // Without autofill the palette's Window colour would not be painted behind the widget.
  widget->setAutoFillBackground(true);
  SetOwnRule(widget, QStringLiteral("background-color"), color.name());
}

void KeepTrueColours(QWidget* widget) {
  widget->setProperty(kTrueColours, true);
  Compose(widget);
}

bool HasOwnRules(const QWidget* widget) { return !widget->property(kOwnRules).toMap().isEmpty(); }

void RecomposeSheet(QWidget* widget) { Compose(widget); }

void ClearDescribedLook(QWidget* widget) {
  for (const char* name : {kSkinSheet, kExtraRules, kOwnRules, kTrueColours, "theme"}) widget->setProperty(name, QVariant());
  widget->setPalette(QPalette());
  widget->setAutoFillBackground(false);
  widget->setStyleSheet(QString());
}

void SetSkinSheet(QWidget* widget, const QString& sheet) {
  widget->setProperty(kSkinSheet, sheet);
  Compose(widget);
}

void SetExtraRules(QWidget* widget, const QString& name, const QString& rules) {
  QVariantMap extra = widget->property(kExtraRules).toMap();
  if (rules.isEmpty())
    extra.remove(name);
  else
    extra[name] = rules;
  widget->setProperty(kExtraRules, extra);
  Compose(widget);
}

void SetOwnRule(QWidget* widget, const QString& property, const QString& value, const QString& part) {
  QVariantMap own = widget->property(kOwnRules).toMap();
  const QString key = part + u'\n' + property;
  if (value.isEmpty()) {
    // Both branches return early when nothing would change, which spares a recompose and a fresh
    // polish of the widget.
    if (!own.contains(key)) return;
    own.remove(key);
  } else {
    if (own.value(key).toString() == value) return;
    own[key] = value;
  }
  widget->setProperty(kOwnRules, own);
  Compose(widget);
}

QString OwnRule(const QWidget* widget, const QString& property, const QString& part) {
  return widget->property(kOwnRules).toMap().value(part + u'\n' + property).toString();
}

}  // namespace tobrina
