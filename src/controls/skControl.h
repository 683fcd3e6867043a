#pragma once
// What every described control shares: its action text and the theme object
// its skin draws it with. A theme object name is the widget property "theme",
// which the skin's style sheet selectors match (QPushButton[theme="big"]).

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "pack/gHelpers.h"

namespace tobrina {

// The record every action travels in, from a control, link, menu or key to
// the interpreter and the window.
struct RHelpAction {
  QString Action;
  int AnchorHeight = 0;
  int AnchorLeft = 0;
  int AnchorTop = 0;
  QPointer<QObject> Sender;
};

class SkControl {
 public:
  virtual ~SkControl() = default;
  QString action;       // run by the interpreter when the control is used
  QString themeObject;  // "default" unless the description names another
  QString skinFile;     // the skin file a button or combo box links to, if any
};

inline SkControl* AsSkControl(QObject* object) { return dynamic_cast<SkControl*>(object); }

// Sets the theme object and lets the style sheet match it at once.
void SetThemeObject(QWidget* widget, const QString& name);
// Applies a description font: face, size and style, and the text colour when
// the description gave one (otherwise the skin's colour stays).
void ApplyTextFont(QWidget* widget, const TextFont& font, bool colourGiven = true);
// The description font of a widget, as ParseFont will change it.
TextFont TextFontOf(const QWidget* widget);
void SetBackgroundColor(QWidget* widget, const QColor& color);
// Text colour from the description; an invalid colour gives the skin's back.
void SetTextColor(QWidget* widget, const QColor& color);

// A widget's own style sheet is composed of parts so that no key erases
// another: the sheet of the skin file linked to the control, then the window's
// extra rules, then the description's own rules. A window's skin sheet never
// beats the own rules (a widget's own sheet wins over an inherited one), and
// their selector outweighs the rules of a linked skin file.
void SetSkinSheet(QWidget* widget, const QString& sheet);
// Rules kept as written under a name, after the skin sheet.
void SetExtraRules(QWidget* widget, const QString& name, const QString& rules);
// One declaration aimed at the widget itself, or at a part of it such as
// "::item:selected"; an empty value removes it.
void SetOwnRule(QWidget* widget, const QString& property, const QString& value, const QString& part = {});
QString OwnRule(const QWidget* widget, const QString& property, const QString& part = {});
bool HasOwnRules(const QWidget* widget);
// A widget whose colours mean what they say (a sample of print colours)
// shows them unchanged at night too.
void KeepTrueColours(QWidget* widget);
// Composes the sheet anew, as a change of night mode shows the own colours.
void RecomposeSheet(QWidget* widget);
// Drops the widget's whole own sheet, its theme object and the colours a
// description gave it.
void ClearDescribedLook(QWidget* widget);

}  // namespace tobrina
