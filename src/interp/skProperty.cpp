// The property vocabulary of the description files: every key of every
// object type and what it sets.

#include <QApplication>
#include <QIcon>
#include <QToolTip>

#include "controls/skDiagram.h"
#include "controls/skGrid.h"
#include "html/skHtmlGrid.h"
#include "controls/skImage.h"
#include "html/skListImg.h"
#include "controls/skPanel.h"
#include "controls/skPlayers.h"
#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "controls/skTreeView.h"
#include "html/skHTML.h"
#include "interp/skKeys.h"
#include "interp/skPropertyKeys.h"
#include "interp/skUseStract.h"
#include "pack/gPack.h"
#include "platform/convert.h"
#include "platform/disk.h"
#include "platform/uiservices.h"

namespace tobrina {

namespace {

// The words of "text_align" and "align"; any other gives the last row's.
const std::pair<const char*, Qt::Alignment> kTextAlignWords[] = {
    {"left", Qt::AlignLeft}, {"right", Qt::AlignRight}, {"center", Qt::AlignHCenter}};
const std::pair<const char*, Align> kAlignWords[] = {
    {"left", Align::Left},     {"right", Align::Right},   {"top", Align::Top}, {"bottom", Align::Bottom},
    {"client", Align::Client}, {"custom", Align::Custom}, {"none", Align::None}};

// Case-insensitive lookup. A word found nowhere gives the last row's value, so "middle" gives
// Qt::AlignHCenter and "up" gives Align::None.
template <class Value, std::size_t N>
Value ByWord(const std::pair<const char*, Value> (&table)[N], const QString& word) {
  for (const auto& [w, value] : table)
    if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return value;
  return table[N - 1].second;
}

// The words in table order, as ValueProblem lists them and FormText prints them.
template <class Value, std::size_t N>
QStringList WordsOf(const std::pair<const char*, Value> (&table)[N]) {
  QStringList words;
  for (const auto& row : table) words << QLatin1String(row.first);
  return words;
}

}  // namespace

Qt::Alignment TextAlignment(const QString& word) { return ByWord(kTextAlignWords, word); }
Align ControlAlign(const QString& word) { return ByWord(kAlignWords, word); }
QStringList TextAlignWords() { return WordsOf(kTextAlignWords); }
QStringList AlignWords() { return WordsOf(kAlignWords); }

// Fields are numbered from 1: StarField("a*b", 2) is "b". A number of 0, or one past the last
// field, gives an empty string, and "a**c" has an empty second field.
QString StarField(const QString& text, int n) {
  const QStringList pieces = text.split(u'*');
  return n >= 1 && n <= pieces.size() ? pieces[n - 1] : QString();
}

// Names compare case-insensitively. Any other text goes to ParseInt, so the number "-21" and the
// name "crHandPoint" give the same cursor, and text that is neither raises ConversionError.
int CursorNumber(const QString& text) {
  static const std::pair<const char*, int> kNames[] = {
      {"crdefault", 0},     {"crnone", -1},     {"crarrow", -2},     {"crcross", -3},      {"cribeam", -4},
      {"crsize", -22},      {"crsizenesw", -6}, {"crsizens", -7},    {"crsizenwse", -8},   {"crsizewe", -9},
      {"cruparrow", -10},   {"crhourglass", -11}, {"crdrag", -12},   {"crnodrop", -13},    {"crhsplit", -14},
      {"crvsplit", -15},    {"crmultidrag", -16}, {"crsqlwait", -17}, {"crno", -18},       {"crappstart", -19},
      {"crhelp", -20},      {"crhandpoint", -21}, {"crsizeall", -22},
  };
  std::optional<int> named;
  for (const auto& [name, value] : kNames)
    if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) named = value;
  return named ? *named : ParseInt(text);
}

QCursor CursorFromText(const QString& text) {
  const int number = CursorNumber(text);
  // Numbers from kCursorZoom to kCursorHandClosed go to the application's own cursors from
  // NamedCursor, before the standard shapes below.
  if (number >= kCursorZoom && number <= kCursorHandClosed) return NamedCursor(number);
  // Several numbers share one shape: -11 and -17 both give the wait cursor, and -13 and -18 both
  // give the forbidden one. 0, -2 and any other unlisted number give the arrow.
  switch (number) {
    case -1: return QCursor(Qt::BlankCursor);
    case -3: return QCursor(Qt::CrossCursor);
    case -4: return QCursor(Qt::IBeamCursor);
    case -6: return QCursor(Qt::SizeBDiagCursor);
    case -7: return QCursor(Qt::SizeVerCursor);
    case -8: return QCursor(Qt::SizeFDiagCursor);
    case -9: return QCursor(Qt::SizeHorCursor);
    case -10: return QCursor(Qt::UpArrowCursor);
    case -11: case -17: return QCursor(Qt::WaitCursor);
    case -12: case -16: return QCursor(Qt::DragMoveCursor);
    case -13: case -18: return QCursor(Qt::ForbiddenCursor);
    case -14: return QCursor(Qt::SplitHCursor);
    case -15: return QCursor(Qt::SplitVCursor);
    case -19: return QCursor(Qt::BusyCursor);
    case -20: return QCursor(Qt::WhatsThisCursor);
    case -21: return QCursor(Qt::PointingHandCursor);
    case -22: return QCursor(Qt::SizeAllCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

// Reads four space-separated fields in the order left, top, right, bottom. A "*" leaves its field
// unset, any other piece goes to ParseInt, and text after the fourth field is ignored: "10 * 5 *"
// sets only left 10 and right 5.
std::array<std::optional<int>, 4> ParseMargins(const QString& text) {
  QString rest = text;
  std::array<std::optional<int>, 4> field;
  for (auto& f : field) {
    const QString piece = SplitToken(rest, QStringLiteral(" "));
    if (piece != u"*") f = ParseInt(piece);
  }
  return field;
}

// Turns the margins into bounds inside the parent's client area. A given edge is placed at its
// margin, and a lone edge carries the opposite one along, keeping the size. With a client 400 wide
// and a control 100 wide, right 10 alone gives x = 400-10-100 = 290 and xr = 390. Adding left 20
// stretches the control to x = 20 and xr = 390, a width of 370.
void ApplyAnchor(QWidget* control, const QString& margins) {
  if (margins.isEmpty() || !control) return;
  const auto field = ParseMargins(margins);
  const auto& [left, top, right, bottom] = field;
  const QWidget* parent = control->parentWidget();
  // QSize() is -1 by -1, so without a parent the right and bottom margins count from -1.
  const QSize client = parent ? ContainerClientRect(parent).size() : QSize();
  QRect r = control->geometry();
  int x = r.left(), xr = r.left() + r.width(), y = r.top(), yb = r.top() + r.height();
  if (left) x = *left;
  else if (right) x = client.width() - *right - r.width();
  if (right) xr = client.width() - *right;
  else if (left) xr = *left + r.width();
  if (top) y = *top;
  else if (bottom) y = client.height() - *bottom - r.height();
  if (bottom) yb = client.height() - *bottom;
  else if (top) yb = *top + r.height();

  // Here anchors only gain edges and never lose one; SetProperty clears them before a section is
  // applied, so they start from none.
  Anchors anchors = ControlAnchorsOf(control);
  anchors.left = anchors.left || left.has_value();
  anchors.top = anchors.top || top.has_value();
  anchors.right = anchors.right || right.has_value();
  anchors.bottom = anchors.bottom || bottom.has_value();

  // An axis with neither margin is centred instead. Only a panel centres itself. The bounds then
  // read the control's current place on that axis, so SetControlBounds does not undo the centring.
  const bool centreH = !left && !right;
  const bool centreV = !top && !bottom;
  if (centreH || centreV) {
    if (auto* panel = qobject_cast<PanelBase*>(control)) {
      if (centreH) panel->centerHorizontally = true;
      if (centreV) panel->centerVertically = true;
      panel->Centre();
    }
    if (centreH) {
      x = control->x();
      xr = x + control->width();
    }
    if (centreV) {
      y = control->y();
      yb = y + control->height();
    }
  }
  SetControlAnchors(control, anchors);
  // The width and height come from the edges: the 290 to 390 example gives a width of 100.
  SetControlBounds(control, QRect(x, y, xr - x, yb - y));
}

// One key being applied: the section, the key, its value, and the object.
struct PropertyContext {
  TSkStract& stract;
  // The object the keys are for. As<T> casts it without a check, so each row list must be applied
  // only to objects of its own type.
  QObject* object;
  // Null for a menu. For a media object it is the display, so the place and size keys move what is
  // shown.
  QWidget* widget;
  QString section;
  QString key;
  QString value;

  // Each reader parses value afresh at every call and may raise ConversionError, which SetProperty
  // and ApplyMenuKeys catch.
  int integer() const { return ParseInt(value); }
  bool boolean(bool fallback) const { return ParseBool(value, fallback); }
  QColor color() const { return ParseColor(value); }
  void font(TextFont& target) const { ParseFont(target, value); }
  void applyFont() const {
    TextFont f = TextFontOf(widget);
    ParseFont(f, value);
    // The flag says whether a colour, the third field, was written: true for "Arial*10*#000000"
    // and false for "Arial*10".
    ApplyTextFont(widget, f, !StarField(value, 3).trimmed().isEmpty());
  }
  // A percent size ("33%") for panels, else pixels.
  void percentOrPixels(int& percent, bool isWidth) const {
    // "33%" stores 33 in the panel's percent field and passes it on one axis only, with 0 for the
    // other. Without '%' the percent field is left as it was and the size is set in pixels.
    if (value.contains(u'%')) {
      percent = ParseInt(TextBefore(value, QStringLiteral("%")));
      ApplyPercent(widget, isWidth ? percent : 0, isWidth ? 0 : percent);
    } else if (isWidth) {
      SetControlWidth(widget, integer());
    } else {
      SetControlHeight(widget, integer());
    }
  }
  // A pointer to member lets one helper serve all four constraint keys. The current constraints
  // are read first, so the other three are kept.
  void constraint(int SizeConstraints::*field) const {
    SizeConstraints c = ControlConstraintsOf(widget);
    c.*field = integer();
    SetControlConstraints(widget, c);
  }
  void skinTheme() const {
    // Only the first field counts; an empty theme leaves the object's theme as it was.
    const QString theme = StarField(value, 1);
    if (!theme.isEmpty()) SetThemeObject(widget, theme);
  }
  // The skin's second field links a skin file to a button or combo box.
  void skinFileLink() const {
    skinTheme();
    const QString file = StarField(value, 2);
    // The control is linked to the file, and the skin applied, only when Register returns true.
    if (stract.skin.Register(file)) {
      if (auto* sk = AsSkControl(object)) sk->skinFile = file;
      ApplySkinFile(widget, file);
    }
  }
  // A bad margin costs only the anchor: the control keeps its bounds and the
  // rest of the section still applies.
  void anchor(QWidget* control) const {
    try {
      ApplyAnchor(control, value);
    } catch (const ConversionError& e) {
      ShowErrorBox(stract.Located(QStringLiteral("SetProperty. Объект %1, ключ %2: %3").arg(section, key, e.text())));
    }
  }
  void setAction() const {
    // An object that is no sk control ignores the action.
    if (auto* sk = AsSkControl(object)) sk->action = value;
  }
};

namespace {

// Hint colours are the application's; no window's skin may beat them.
QColor& HintColour(bool background) {
  // Index 0 holds the text colour and index 1 the background. An invalid QColor means not set, and
  // ApplyHintRules then leaves that rule out.
  static QColor colours[2];
  return colours[background ? 1 : 0];
}

void ApplyHintRules(QWidget* window) {
  QString rules;
  if (HintColour(true).isValid()) rules += QStringLiteral("background: %1; ").arg(HintColour(true).name());
  if (HintColour(false).isValid()) rules += QStringLiteral("color: %1; ").arg(HintColour(false).name());
  // With neither colour set, the window's "hint" rules are passed as an empty string.
  SetExtraRules(window, QStringLiteral("hint"), rules.isEmpty() ? QString() : QStringLiteral("QToolTip { ") + rules + u'}');
}

// Changes the application's tooltip palette and repeats the colour as style rules on every open
// TSkForm. A window skinned later gets the rules from its skin key, which calls ApplyHintRules
// after applying the skin file.
void SetHintColour(bool background, const QColor& color) {
  HintColour(background) = color;
  QPalette p = QToolTip::palette();
  p.setColor(background ? QPalette::ToolTipBase : QPalette::ToolTipText, color);
  QToolTip::setPalette(p);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TSkForm*>(w)) ApplyHintRules(w);
}

using F = ValueForm;
using C = const PropertyContext&;

template <class T>
T& As(C c) {
  // An unchecked static cast, which is safe to use only in rows of the object's own type.
  return *static_cast<T*>(c.object);
}

// Rows several types share.
constexpr KeyRow kAnchor{"anchor", F::Margins, "привязка к краям контейнера: отступы слева, сверху, справа, снизу",
                         [](C c) { c.anchor(c.widget); }};
constexpr KeyRow kAction{"action", F::Action, "действие при нажатии", [](C c) { c.setAction(); }};
constexpr KeyRow kPanelAction{"action", F::Action, "действие при двойном щелчке", [](C c) { c.setAction(); }};
// The same key as kAction, but in the ValueAction form, so the check and the reference describe it
// as getting the chosen value.
constexpr KeyRow kValueAction{"action", F::ValueAction, "действие при выборе", [](C c) { c.setAction(); }};
constexpr KeyRow kHint{"hint", F::Text, "всплывающая подсказка", [](C c) { c.widget->setToolTip(c.value); }};
constexpr KeyRow kButtonCaption{"caption", F::Text, "надпись", [](C c) {
                                  if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) b->setText(c.value);
                                }};
constexpr KeyRow kFont{"font", F::Font, "шрифт надписи", [](C c) { c.applyFont(); }};
constexpr KeyRow kTheme{"skin", F::Theme, "тема скина", [](C c) { c.skinTheme(); }};
constexpr KeyRow kThemeAndFile{"skin", F::ThemeAndFile, "тема скина и, через *, свой файл скина",
                               [](C c) { c.skinFileLink(); }};
// Only buttons and speed buttons respond. The value is read with a fallback of true.
constexpr KeyRow kTransparent{"transparent", F::Switch, "прозрачный фон", [](C c) {
                                if (auto* b = qobject_cast<TSkButton*>(c.object)) b->setTransparent(c.boolean(true));
                                else if (auto* s = qobject_cast<TSkSpeedButton*>(c.object)) s->setTransparent(c.boolean(true));
                              }};
constexpr KeyRow kMinWidth{"min_width", F::Number, "наименьшая ширина",
                           [](C c) { c.constraint(&SizeConstraints::minWidth); }};
constexpr KeyRow kMaxWidth{"max_width", F::Number, "наибольшая ширина",
                           [](C c) { c.constraint(&SizeConstraints::maxWidth); }};
constexpr KeyRow kMinHeight{"min_height", F::Number, "наименьшая высота",
                            [](C c) { c.constraint(&SizeConstraints::minHeight); }};
constexpr KeyRow kMaxHeight{"max_height", F::Number, "наибольшая высота",
                            [](C c) { c.constraint(&SizeConstraints::maxHeight); }};
constexpr KeyRow kCheck{"check", F::Switch, "отмечен", [](C c) {
                          if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) b->setChecked(c.boolean(false));
                        }};
// Both tree kinds respond, with a fallback of true; other objects ignore the key.
constexpr KeyRow kBorder{"bordur", F::Switch, "рамка вокруг дерева", [](C c) {
                           if (auto* t = qobject_cast<TSkTree*>(c.object)) t->setBorder(c.boolean(true));
                           else if (auto* x = qobject_cast<TSkTreeEx*>(c.object)) x->setBorder(c.boolean(true));
                         }};

// SetProperty applies these rows to every object that has a widget, from the section's last key
// back to its first. Rows without apply are read while the window is built, so applying them here
// would do nothing.
const KeyRow kCommonKeys[] = {
    {"type", F::Text, "тип объекта: слово из списка типов", nullptr},
    {"master", F::Object, "контейнер, в котором лежит объект; без него — само окно", nullptr},
    {"hint", F::Text, "имя объекта для экранного диктора; у многих и всплывающая подсказка", nullptr},
    {"top", F::Number, "отступ сверху, в точках", [](C c) { SetControlTop(c.widget, c.integer()); }},
    {"left", F::Number, "отступ слева, в точках", [](C c) { SetControlLeft(c.widget, c.integer()); }},
    {"width", F::Size, "ширина; у панелей и в процентах", [](C c) {
       // Only panels take a percentage of their container; other controls take the value as
       // pixels.
       if (auto* p = qobject_cast<PanelBase*>(c.widget)) c.percentOrPixels(p->widthPercent, true);
       else SetControlWidth(c.widget, c.integer());
     }},
    {"height", F::Size, "высота; у панелей и в процентах", [](C c) {
       if (auto* p = qobject_cast<PanelBase*>(c.widget)) c.percentOrPixels(p->heightPercent, false);
       else SetControlHeight(c.widget, c.integer());
     }},
    {"enabled", F::Switch, "доступен ли для нажатия", [](C c) { c.widget->setEnabled(c.boolean(true)); }},
    {"cursor", F::Cursor, "курсор над объектом", [](C c) { c.widget->setCursor(CursorFromText(c.value)); }},
    {"visible", F::Switch, "виден ли", [](C c) {
       // SetProperty runs the common keys on the window too. This guard stops them showing it
       // early, and the form's own visible row only sets visibleFlag.
       if (c.widget != c.stract.window()) c.widget->setVisible(c.boolean(true));
     }},
    {"align", F::Align, "прижат к краю контейнера или занимает всё оставшееся место", [](C c) {
       const Align align = ControlAlign(c.value);
       // An aligned control whose description gives no position of its own
       // stacks after the ones described before it, in file order.
       const bool vertical = align == Align::Top || align == Align::Bottom;
       const bool horizontal = align == Align::Left || align == Align::Right;
       QWidget* w = c.widget;
       // Only a missing top (for top or bottom) or a missing left (for left or right) moves the
       // control. A written position keeps its own place in the order.
       if ((vertical && !c.stract.description()->valueExists(c.section, u"top")) ||
           (horizontal && !c.stract.description()->valueExists(c.section, u"left"))) {
         // 1 << 20 is 1048576 pixels, beyond any real place. A top control goes far down and a
         // bottom one far up, the same for left and right, so each sorts after the controls of its
         // alignment described before it.
         constexpr int kFar = 1 << 20;
         QRect r = w->geometry();
         if (align == Align::Top) r.moveTop(kFar);
         if (align == Align::Bottom) r.moveTop(-kFar);
         if (align == Align::Left) r.moveLeft(kFar);
         if (align == Align::Right) r.moveLeft(-kFar);
         w->setGeometry(r);
       }
       SetControlAlign(w, align);
     }},
};

// The keys of the window's own section. Many of them only set a field on the window or the
// interpreter, such as visibleFlag, loadAction, escCloses or registryPath.
const KeyRow kFormKeys[] = {
    {"caption", F::Text, "заголовок окна", [](C c) { c.stract.window()->setWindowTitle(c.value); }},
    {"title", F::Text, "имя программы для рабочего стола", [](C c) { QGuiApplication::setApplicationDisplayName(c.value); }},
    {"color", F::Colour, "цвет фона окна", nullptr},
    {"but_help", F::Action, "кнопка справки в заголовке и её действие", [](C c) {
       // Shows the help button in the title bar and stores its action on the window.
       c.stract.window()->setHelpButton(true);
       c.stract.window()->helpAction = c.value;
     }},
    {"save_pos", F::Switch, "запоминать место и размер окна", [](C c) { c.stract.savePosition = c.boolean(false); }},
    {"min_width", F::Number, "наименьшая ширина окна", [](C c) { c.stract.window()->setMinimumWidth(c.integer()); }},
    {"min_height", F::Number, "наименьшая высота окна", [](C c) { c.stract.window()->setMinimumHeight(c.integer()); }},
    {"dialog", F::Switch, "окно-диалог", [](C c) { c.stract.window()->setDialog(c.boolean(false)); }},
    {"splash", F::Pair, "заставка при загрузке: картинка*шаг полосы", [](C c) { c.stract.ShowSplash(c.value); }},
    {"top", F::Number, "место окна сверху", [](C c) {
       // Marks the coordinate as given by the description; RestorePosition sets the same flag for
       // a stored place.
       TSkForm& w = *c.stract.window();
       SetControlTop(&w, c.integer());
       w.topGiven = true;
       w.NoteDescribedPlace();
     }},
    {"left", F::Number, "место окна слева", [](C c) {
       TSkForm& w = *c.stract.window();
       SetControlLeft(&w, c.integer());
       w.leftGiven = true;
       w.NoteDescribedPlace();
     }},
    {"width", F::Number, "ширина окна", [](C c) { SetControlWidth(c.stract.window(), c.integer()); }},
    {"height", F::Number, "высота окна", [](C c) { SetControlHeight(c.stract.window(), c.integer()); }},
    {"visible", F::Switch, "показывать ли окно", [](C c) { c.stract.window()->visibleFlag = c.boolean(true); }},
    {"action", F::Action, "действие, когда окно построено", [](C c) { c.stract.window()->loadAction = c.value; }},
    {"reg_dat", F::Text, "раздел хранилища пользователя для этого окна", [](C c) { c.stract.registryPath = c.value; }},
    {"size", F::Switch, "можно ли менять размер окна", [](C c) { c.stract.window()->setSizeable(c.boolean(true)); }},
    {"moving", F::Switch, "окно перетаскивается за любое место", [](C c) { c.stract.window()->movableByBody = c.boolean(false); }},
    {"esc_close", F::Switch, "Esc закрывает окно", [](C c) { c.stract.window()->escCloses = c.boolean(false); }},
    {"splash_close_auto", F::Switch, "заставка закрывается сама", [](C c) { c.stract.splashClosesItself = c.boolean(true); }},
    {"hint_color", F::Colour, "цвет фона подсказок", [](C c) { SetHintColour(true, c.color()); }},
    {"hint_font_color", F::Colour, "цвет текста подсказок", [](C c) { SetHintColour(false, c.color()); }},
    {"message_font", F::Font, "шрифт сообщений окна", [](C c) { c.font(c.stract.window()->messageFont); }},
    {"help_id", F::Text, "раздел справки окна", [](C c) { c.stract.HelpTopic = c.value; }},
    {"effect", F::Text, "эффект появления окна", [](C c) { c.stract.window()->effect = c.value; }},
    {"but_max", F::Pair, "кнопки, видимые в развёрнутом окне*в обычном (имена через ;)", [](C c) {
       // Appends rather than replaces, ending each list with ';': "a;b*c" adds "a;b;" to the
       // maximised list and "c;" to the normal one.
       TSkForm& w = *c.stract.window();
       w.shownWhenMaximised += StarField(c.value, 1) + u';';
       w.shownWhenNormal += StarField(c.value, 2) + u';';
     }},
    {"hide_caption", F::Switch, "окно без системного заголовка", [](C c) {
       TSkForm& w = *c.stract.window();
       w.hideCaption = c.boolean(true);
       // The frameless flag follows the switch, with a fallback of true.
       w.setWindowFlag(Qt::FramelessWindowHint, w.hideCaption);
     }},
    {"ico", F::File, "значок программы", [](C c) {
       // The icon is looked for relative to the program; if it is not found, the icon is left
       // unchanged.
       const QString path = FindDiskFile(ExeRelativePath(c.value));
       if (!path.isEmpty()) QApplication::setWindowIcon(QIcon(path));
     }},
    {"skin", F::SkinAndTheme, "файл скина окна и, через *, тема самого окна", [](C c) {
       TSkForm& w = *c.stract.window();
       const QString file = StarField(c.value, 1);
       // skinName keeps the file as written, while Register and ApplySkinFile are given its
       // ExeRelativePath.
       c.stract.skinName = file;
       if (c.stract.skin.Register(ExeRelativePath(file))) {
         ApplySkinFile(&w, ExeRelativePath(file));
         // The hint rules are reapplied after the skin so that the application's hint colours stay
         // above it.
         ApplyHintRules(&w);
       }
       const QString theme = StarField(c.value, 2);
       // The theme, the second field, is set whether or not the skin file was registered.
       if (!theme.isEmpty()) SetThemeObject(&w, theme);
     }},
};

// The item keys are read by BuildMenu itself in groups, so their rows have no apply.
const KeyRow kPopMenuKeys[] = {
    {"caption", F::Texts, "надписи пунктов, через ;", nullptr},
    {"action", F::MenuActions, "действия пунктов, через ;", nullptr},
    {"key", F::Texts, "клавиши пунктов, через ;", nullptr},
    {"last_caption", F::Texts, "надписи пунктов в конце меню, через ;", nullptr},
    {"last_action", F::MenuActions, "их действия, через ;", nullptr},
    {"last_key", F::Texts, "их клавиши, через ;", nullptr},
    {"glob_action", F::ValueAction, "действие пункта без своего",
     [](C c) { As<TSkPopMenu>(c).globalAction = c.value; }},
    {"check", F::Number, "номер отмеченного пункта", [](C c) { As<TSkPopMenu>(c).checkedIndex = c.integer(); }},
    {"menu_system", F::Switch, "меню служит системным меню окна", [](C c) {
       // A false value gives the window back its default system menu.
       c.stract.window()->systemMenu = c.boolean(false) ? &As<TSkPopMenu>(c) : c.stract.window()->defaultSystemMenu();
     }},
    {"length", F::Number, "наибольшая длина надписи пункта", [](C c) { As<TSkPopMenu>(c).lengthLimit = c.integer(); }},
    {"favorite", F::Switch, "меню показывает избранное", [](C c) {
       // Adds the section's name to the ';' list that AddFavorite and DeleteFavorite walk: menus
       // m1 and m2 give "m1;m2".
       if (c.boolean(false))
         c.stract.favouriteMenus += (c.stract.favouriteMenus.isEmpty() ? QString() : QStringLiteral(";")) + c.section;
     }},
    {"history_back", F::Object, "меню истории «назад» для HTML-окна", [](C c) {
       // All three history keys set the same historyTarget, so a menu serves one target; the last
       // of them applied wins.
       As<TSkPopMenu>(c).historyTarget = c.value;
       As<TSkPopMenu>(c).historyBack = true;
     }, Kind::Html},
    {"history_prev", F::Object, "меню истории «вперёд» для HTML-окна", [](C c) {
       As<TSkPopMenu>(c).historyTarget = c.value;
       As<TSkPopMenu>(c).historyPrev = true;
     }, Kind::Html},
    {"history_full", F::Object, "меню всей истории HTML-окна", [](C c) {
       As<TSkPopMenu>(c).historyTarget = c.value;
       As<TSkPopMenu>(c).historyFull = true;
     }, Kind::Html},
};

}  // namespace

std::span<const KeyRow> CommonKeys() { return kCommonKeys; }
std::span<const KeyRow> FormKeys() { return kFormKeys; }
std::span<const KeyRow> PopMenuKeys() { return kPopMenuKeys; }

// The rows are static locals built on the first call, so the span returned stays valid.
std::span<const KeyRow> ButtonKeys() {
  static const KeyRow rows[] = {
      kAnchor, kAction, kHint, kButtonCaption, kFont,
      {"text_align", F::TextAlign, "выравнивание надписи", [](C c) {
         auto& b = As<TSkButton>(c);
         b.textAlign = TextAlignment(c.value);
         // Turns the flag back into a word for the style rule. Left is tested first, and anything
         // else, centre included, gives "center".
         const char* align = b.textAlign & Qt::AlignLeft ? "left" : b.textAlign & Qt::AlignRight ? "right" : "center";
         SetOwnRule(&b, QStringLiteral("text-align"), QLatin1String(align));
       }},
      kTransparent,
      {"word_wrap", F::Switch, "перенос надписи по словам", [](C c) { As<TSkButton>(c).setWordWrap(c.boolean(false)); }},
      kThemeAndFile,
  };
  return rows;
}

std::span<const KeyRow> SpeedButtonKeys() {
  static const KeyRow rows[] = {
      kAnchor, kAction, kHint, kButtonCaption, kFont, kTheme, kTransparent,
      {"hint_down", F::Text, "подсказка нажатой кнопки", [](C c) {
         As<TSkSpeedButton>(c).hintDown = c.value;
         // Refreshes the hint shown at once, whichever of the two texts changed.
         As<TSkSpeedButton>(c).UpdateStateHint();
       }},
      {"hint_up", F::Text, "подсказка отжатой кнопки", [](C c) {
         As<TSkSpeedButton>(c).hintUp = c.value;
         As<TSkSpeedButton>(c).UpdateStateHint();
       }},
      {"group", F::Number, "группа: из кнопок одной группы нажата одна", [](C c) { As<TSkSpeedButton>(c).setGroup(c.integer()); }},
      {"but_next_tree", F::Object, "дерево, у которого эта кнопка ведёт дальше", [](C c) {
         // The link is set on the tree, and only when the name resolves to one.
         if (TSkTree* tree = c.stract.GetTree(c.value)) tree->buttonNext = &As<TSkSpeedButton>(c);
       }, Kind::Tree},
      {"but_prev_tree", F::Object, "дерево, у которого эта кнопка ведёт назад", [](C c) {
         if (TSkTree* tree = c.stract.GetTree(c.value)) tree->buttonPrev = &As<TSkSpeedButton>(c);
       }, Kind::Tree},
      {"down", F::Switch, "нажата", [](C c) { As<TSkSpeedButton>(c).setDown(c.boolean(false)); }},
      {"menu", F::Object, "меню, которое кнопка раскрывает", [](C c) {
         As<TSkSpeedButton>(c).setDropMenu(c.stract.GetPopMenu(c.value));
       }, Kind::PopMenu},
  };
  return rows;
}

std::span<const KeyRow> TrackBarKeys() {
  static const KeyRow rows[] = {kTheme, kAnchor, kAction, kHint};
  return rows;
}

std::span<const KeyRow> LabelKeys() {
  static const KeyRow rows[] = {
      {"caption", F::Text, "текст", [](C c) { As<TSkLabel>(c).SetWideCaption(c.value); }},
      kAnchor, kAction, kHint, kFont,
      {"url", F::Switch, "выглядит как ссылка", [](C c) { As<TSkLabel>(c).setLinkLook(c.boolean(false)); }},
      {"text_align", F::TextAlign, "выравнивание текста",
       [](C c) { As<TSkLabel>(c).setAlignment(TextAlignment(c.value) | Qt::AlignVCenter); }},
      kTheme,
      {"cut_length", F::Switch, "длинный текст укорачивается многоточием",
       [](C c) { As<TSkLabel>(c).setShorten(c.boolean(false)); }},
      {"html_title", F::Object, "показывает заголовок страницы этого HTML-окна", [](C c) {
         if (TSkHtml* html = c.stract.GetHtml(c.value)) html->titleLabel = &As<TSkLabel>(c);
       }, Kind::Html},
      {"word_wrap", F::Switch, "перенос по словам", [](C c) {
         As<TSkLabel>(c).setWordWrap(c.boolean(false));
         // The label is fitted to its caption again once wrapping has changed.
         As<TSkLabel>(c).fitToCaption();
       }},
      {"auto_size", F::Switch, "размер по тексту", [](C c) { As<TSkLabel>(c).setAutoSize(c.boolean(false)); }},
  };
  return rows;
}

std::span<const KeyRow> EditBoxKeys() {
  static const KeyRow rows[] = {
      kAnchor, kAction, kHint,
      {"only_number", F::Switch, "только цифры", [](C c) { As<TSkEditBox>(c).setDigitsOnly(c.boolean(false)); }},
      {"min_link", F::Object, "поле-число, меньше которого значение этого поля не бывает", [](C c) {
         TSkEditBox* other = c.stract.GetEditBox(c.value);
         // The link is kept only when the other field takes digits only; otherwise the key does
         // nothing.
         if (other && other->digitsOnly()) As<TSkEditBox>(c).minLink = other;
       }, Kind::EditBox},
  };
  return rows;
}

std::span<const KeyRow> CheckBoxKeys() {
  static const KeyRow rows[] = {
      kAnchor, kValueAction, kHint, kButtonCaption, kCheck,
      {"enable_control", F::Texts, "объекты, доступные только при отметке, через ;",
       [](C c) { As<TSkCheckBox>(c).AddEnableList(c.value); }},
  };
  return rows;
}

std::span<const KeyRow> RadioButtonKeys() {
  static const KeyRow rows[] = {kAnchor, kAction, kHint, kButtonCaption, kCheck};
  return rows;
}

std::span<const KeyRow> ProgressBarKeys() {
  static const KeyRow rows[] = {kAnchor, kHint};
  return rows;
}

std::span<const KeyRow> SpinEditKeys() {
  static const KeyRow rows[] = {
      kAnchor, kHint,
      {"max", F::Number, "наибольшее значение", [](C c) { As<TSkSpinEdit>(c).setMaximumValue(c.integer()); }},
      {"min", F::Number, "наименьшее значение", [](C c) { As<TSkSpinEdit>(c).setMinimumValue(c.integer()); }},
  };
  return rows;
}

std::span<const KeyRow> ComboBoxKeys() {
  static const KeyRow rows[] = {
      kAnchor, kAction, kHint,
      {"count_line", F::Number, "строк в раскрытом списке",
       [](C c) { As<TSkComboBox>(c).setMaxVisibleItems(std::max(1, c.integer())); }},
      {"load", F::File, "файл строк списка", [](C c) {
         As<TSkComboBox>(c).LoadComboFile(c.value);
         // The first line is selected after loading; an empty file leaves nothing selected.
         if (As<TSkComboBox>(c).count() > 0) As<TSkComboBox>(c).setCurrentIndex(0);
       }},
      {"read_only", F::Switch, "только выбор, без ввода", [](C c) { As<TSkComboBox>(c).setReadOnly(c.boolean(false)); }},
      kThemeAndFile,
  };
  return rows;
}

std::span<const KeyRow> ListBoxKeys() {
  static const KeyRow rows[] = {
      kAnchor, kValueAction, kHint, kTheme,
      {"load", F::File, "файл строк списка", [](C c) { As<TSkListBox>(c).LoadListFile(c.value); }},
      {"multiselect", F::Switch, "можно выбрать несколько строк", [](C c) {
         As<TSkListBox>(c).setSelectionMode(c.boolean(false) ? QAbstractItemView::ExtendedSelection
                                                             : QAbstractItemView::SingleSelection);
       }},
  };
  return rows;
}

std::span<const KeyRow> PanelKeys() {
  static const KeyRow rows[] = {
      {"visible_ex", F::Switch, "панель показывается и прячется своей кнопкой", [](C c) {
         // Only a true value acts, by calling ShowOrHide; 0 or false does nothing.
         if (c.boolean(true)) As<TSkPanel>(c).ShowOrHide();
       }},
      kAnchor, kPanelAction, kMinWidth, kMaxWidth, kMinHeight,
      {"caption", F::Text, "не показывается: у панели нет надписи", nullptr},
      kTheme,
  };
  return rows;
}

// The list is also used for dragging: SetProperty lets a parent panel drag the window when its
// section has a key that is not in this list.
std::span<const KeyRow> ParentPanelKeys() {
  static const KeyRow rows[] = {
      kAnchor, kPanelAction, kMinWidth, kMinHeight, kMaxWidth,
      {"color", F::Colour, "цвет фона", [](C c) {
         // The panel is repainted at once, so the new colour shows without waiting for another
         // change.
         SetBackgroundColor(c.widget, c.color());
         c.widget->update();
       }},
  };
  return rows;
}

std::span<const KeyRow> SplitterKeys() {
  static const KeyRow rows[] = {kAction, kTheme};
  return rows;
}

std::span<const KeyRow> ScrollBoxKeys() {
  static const KeyRow rows[] = {
      {"color", F::Colour, "цвет фона", [](C c) {
         // Both the viewport and the scrolled area get the colour, so no part of the box keeps
         // another background.
         SetBackgroundColor(As<TSkScrollBox>(c).viewport(), c.color());
         SetBackgroundColor(As<TSkScrollBox>(c).area(), c.color());
       }},
      kAnchor, kTheme,
  };
  return rows;
}

std::span<const KeyRow> TreeKeys() {
  static const KeyRow rows[] = {
      kMinWidth, kMinHeight, kMaxWidth, kMaxHeight, kAnchor, kValueAction,
      {"load", F::File, "файл строк дерева: отступ табуляциями, надпись;действие", [](C c) { As<TSkTree>(c).LoadTree(c.value); }},
      kBorder,
      {"open_block", F::Switch, "ветви всегда раскрыты", [](C c) { As<TSkTree>(c).SetAlwaysExpanded(c.boolean(false)); }},
      {"link_html", F::Object, "HTML-окно, чьи страницы дерево отмечает", [](C c) {
         if (TSkHtml* html = c.stract.GetHtml(c.value)) html->linkTree = &As<TSkTree>(c);
       }, Kind::Html},
      {"color", F::Colour, "цвет фона", [](C c) { SetBackgroundColor(c.widget, c.color()); }},
      kFont,
      {"color_select", F::Colour, "цвет выбранной строки", [](C c) { As<TSkTree>(c).colorSelect = c.color(); }},
      {"font_select", F::Font, "шрифт выбранной строки", [](C c) { c.font(As<TSkTree>(c).fontSelect); }},
      {"but_next", F::Object, "кнопка «дальше»", [](C c) { As<TSkTree>(c).buttonNext = c.stract.GetSpeedButton(c.value); },
       Kind::SpeedButton},
      {"but_prev", F::Object, "кнопка «назад»", [](C c) { As<TSkTree>(c).buttonPrev = c.stract.GetSpeedButton(c.value); },
       Kind::SpeedButton},
      kTheme,
  };
  return rows;
}

namespace {

// One instance per colour member: it sets that colour and reapplies all of them.
template <QColor TSkTreeEx::*colour>
void TreeExColour(C c) {
  As<TSkTreeEx>(c).*colour = c.color();
  As<TSkTreeEx>(c).ApplyColours();
}

}  // namespace

std::span<const KeyRow> TreeExKeys() {
  static const KeyRow rows[] = {
      kAnchor, kValueAction,
      {"load", F::File, "файл строк дерева", [](C c) { As<TSkTreeEx>(c).LoadTree(c.value); }},
      kMinWidth, kMinHeight,
      {"color_bg", F::Colour, "цвет фона", TreeExColour<&TSkTreeEx::colorBg>},
      {"color_bg_select", F::Colour, "цвет фона выбранной строки", TreeExColour<&TSkTreeEx::colorBgSelect>},
      {"color_text", F::Colour, "цвет текста", TreeExColour<&TSkTreeEx::colorText>},
      {"color_text_select", F::Colour, "цвет текста выбранной строки", TreeExColour<&TSkTreeEx::colorTextSelect>},
      {"color_track", F::Colour, "цвет полосы прокрутки", TreeExColour<&TSkTreeEx::colorTrack>},
      {"color_scroll", F::Colour, "цвет движка прокрутки", TreeExColour<&TSkTreeEx::colorScroll>},
      {"check", F::Switch, "строки с отметками", [](C c) { As<TSkTreeEx>(c).SetCheckBoxes(c.boolean(true)); }},
      kBorder,
      {"link_html", F::Object, "HTML-окно, чьи страницы дерево отмечает", [](C c) {
         if (TSkHtml* html = c.stract.GetHtml(c.value)) html->linkTreeEx = &As<TSkTreeEx>(c);
       }, Kind::Html},
  };
  return rows;
}

std::span<const KeyRow> HtmlKeys() {
  static const KeyRow rows[] = {
      kAnchor, kAction,
      {"move_cursor", F::Switch, "страница двигается мышью", [](C c) { As<TSkHtml>(c).setDragScrollMode(c.boolean(false)); }},
      {"load", F::File, "страница, открытая сразу", [](C c) { As<TSkHtml>(c).LoadFile(c.value); }},
      {"menu", F::Object, "контекстное меню", [](C c) { As<TSkHtml>(c).contextMenu = c.stract.GetPopMenu(c.value); },
       Kind::PopMenu},
      {"color", F::Colour, "цвет фона страниц без своего", [](C c) { As<TSkHtml>(c).setDefaultBackground(c.color()); }},
      {"link_tree_ex", F::Object, "дерево, отмечающее открытую страницу",
       [](C c) { As<TSkHtml>(c).linkTreeEx = c.stract.GetTreeEx(c.value); }, Kind::TreeEx},
      {"link_tree", F::Object, "дерево, отмечающее открытую страницу",
       [](C c) { As<TSkHtml>(c).linkTree = c.stract.GetTree(c.value); }, Kind::Tree},
      {"label_title", F::Object, "надпись для заголовка страницы",
       [](C c) { As<TSkHtml>(c).titleLabel = c.stract.GetLabel(c.value); }, Kind::Label},
      {"font_name", F::Text, "шрифт страниц без своего", [](C c) { As<TSkHtml>(c).setDefaultFontName(c.value); }},
      {"font_size", F::Number, "размер шрифта страниц без своего", [](C c) { As<TSkHtml>(c).setDefaultFontSize(c.integer()); }},
      {"min_width", F::Number, "наименьшая ширина", [](C c) { As<TSkHtml>(c).minWidth = c.integer(); }},
      {"min_height", F::Number, "наименьшая высота", [](C c) { As<TSkHtml>(c).minHeight = c.integer(); }},
      {"move", F::Switch, "окно перетаскивается за страницу", [](C c) { As<TSkHtml>(c).dragsWindow = c.boolean(false); }},
  };
  return rows;
}

std::span<const KeyRow> ImageKeys() {
  static const KeyRow rows[] = {
      kAction, kAnchor,
      {"load", F::File, "картинка", [](C c) { As<TSkImage>(c).SetPicture(c.value); }},
      {"scale", F::Switch, "картинка вписывается в объект", [](C c) { As<TSkImage>(c).SetFit(c.boolean(false)); }},
      {"max_scale", F::Number, "наибольшее увеличение, в процентах", [](C c) { As<TSkImage>(c).maxScale = c.integer() / 100.0; }},
      {"min_scale", F::Number, "наименьшее уменьшение, в процентах", [](C c) { As<TSkImage>(c).minScale = c.integer() / 100.0; }},
      {"menu", F::Object, "контекстное меню", [](C c) { As<TSkImage>(c).contextMenu = c.stract.GetPopMenu(c.value); },
       Kind::PopMenu},
      {"center", F::Switch, "картинка по центру", [](C c) {
         // The picture is repainted at once, because only the flag changes.
         As<TSkImage>(c).center = c.boolean(false);
         As<TSkImage>(c).update();
       }},
      {"move", F::Switch, "окно перетаскивается за картинку", [](C c) { As<TSkImage>(c).dragsWindow = c.boolean(false); }},
  };
  return rows;
}

std::span<const KeyRow> GifKeys() {
  static const KeyRow rows[] = {
      kAnchor,
      {"load", F::File, "анимированная картинка GIF", [](C c) { As<TSkGif>(c).LoadGif(c.value); }},
  };
  return rows;
}

std::span<const KeyRow> PicKeys() {
  static const KeyRow rows[] = {kAnchor, kTheme};
  return rows;
}

std::span<const KeyRow> ListImgKeys() {
  static const KeyRow rows[] = {
      kAnchor, kValueAction,
      {"color", F::Colour, "цвет фона", [](C c) { As<TListImg>(c).setColor(c.color()); }},
      {"center", F::Switch, "картинки по центру", [](C c) { As<TListImg>(c).center = c.boolean(false); }},
      {"scroll", F::Switch, "прокрутка вместо листания", [](C c) { As<TListImg>(c).setScroll(c.boolean(false)); }},
      {"load", F::File, "файл списка картинок", [](C c) { As<TListImg>(c).LoadList(c.value); }},
      {"next_button", F::Object, "кнопка «следующая»", [](C c) { As<TListImg>(c).setNextButton(c.stract.GetButton(c.value)); },
       Kind::Button},
      {"prev_button", F::Object, "кнопка «предыдущая»", [](C c) { As<TListImg>(c).setPrevButton(c.stract.GetButton(c.value)); },
       Kind::Button},
      {"next_gif", F::Files, "анимация перехода вперёд*её последний кадр", [](C c) {
         As<TListImg>(c).nextGif = StarField(c.value, 1);
         As<TListImg>(c).nextGifEnd = StarField(c.value, 2);
       }},
      {"prev_gif", F::Files, "анимация перехода назад*её первый кадр", [](C c) {
         As<TListImg>(c).prevGif = StarField(c.value, 1);
         As<TListImg>(c).prevGifStart = StarField(c.value, 2);
       }},
  };
  return rows;
}

std::span<const KeyRow> DiagramKeys() {
  static const KeyRow rows[] = {
      kAnchor, kHint,
      {"max", F::Number, "значение полной полосы", [](C c) { As<TskDiagram>(c).RaiseMax(c.integer()); }},
      {"height_line", F::Number, "высота строки", [](C c) { As<TskDiagram>(c).setRowHeight(c.integer()); }},
      {"color_separat", F::Colour, "цвет разделителей", [](C c) { As<TskDiagram>(c).colorSeparator = c.color(); }},
      {"color_polosa", F::Colour, "цвет полос", [](C c) { As<TskDiagram>(c).colorBar = c.color(); }},
      {"font_caption", F::Font, "шрифт подписей", [](C c) {
         c.font(As<TskDiagram>(c).fontCaption);
         As<TskDiagram>(c).FontsChanged();
       }},
      {"font_number", F::Font, "шрифт чисел", [](C c) {
         c.font(As<TskDiagram>(c).fontNumber);
         As<TskDiagram>(c).FontsChanged();
       }},
      {"margin", F::Number, "поля", [](C c) { As<TskDiagram>(c).margin = c.integer(); }},
      {"separate", F::Number, "высота разделителя", [](C c) { As<TskDiagram>(c).separatorHeight = c.integer(); }},
      {"load", F::File, "файл строк диаграммы", [](C c) { As<TskDiagram>(c).LoadDiagramFile(c.value); }},
  };
  return rows;
}

namespace {

template <QColor TSkGrid::*colour>
void GridColour(C c) {
  // Any grid colour key switches the grid to its own drawing.
  As<TSkGrid>(c).*colour = c.color();
  As<TSkGrid>(c).ownDrawing = true;
}

}  // namespace

std::span<const KeyRow> GridKeys() {
  static const KeyRow rows[] = {
      kAnchor, kAction,
      {"font_fix", F::Font, "шрифт заголовков", [](C c) { c.font(As<TSkGrid>(c).fontFixed); }},
      {"font_cell", F::Font, "шрифт ячеек", [](C c) { c.font(As<TSkGrid>(c).fontCell); }},
      {"color_noteven", F::Colour, "цвет нечётных полос", GridColour<&TSkGrid::colorOdd>},
      {"color_even", F::Colour, "цвет чётных полос", GridColour<&TSkGrid::colorEven>},
      {"color_fix", F::Colour, "цвет заголовков", GridColour<&TSkGrid::colorFixed>},
      {"draw_line", F::Switch, "полосы по строкам, а не по столбцам", [](C c) { As<TSkGrid>(c).stripesByRows = c.boolean(false); }},
      {"width_fix", F::Number, "ширина столбца заголовков", [](C c) { As<TSkGrid>(c).setWidthFixed(c.integer()); }},
      {"print_column", F::Number, "столбцов при печати", [](C c) { As<TSkGrid>(c).printColumns = c.integer(); }},
      {"width_cell", F::Number, "ширина ячейки", [](C c) { As<TSkGrid>(c).setWidthCell(c.integer()); }},
      {"load", F::File, "файл таблицы", [](C c) { As<TSkGrid>(c).LoadGridFile(c.value); }},
      kTheme,
  };
  return rows;
}

std::span<const KeyRow> HtmlGridKeys() {
  static const KeyRow rows[] = {
      kAnchor,
      {"width_table", F::Number, "ширина таблицы", [](C c) { As<TskHtmlGrid>(c).grid().tableWidth = c.integer(); }},
      {"height_table", F::Number, "высота таблицы", [](C c) { As<TskHtmlGrid>(c).grid().tableHeight = c.integer(); }},
      {"center", F::Switch, "таблица по центру", [](C c) { As<TskHtmlGrid>(c).centered = c.boolean(false); }},
      {"load", F::File, "файл таблицы", [](C c) { As<TskHtmlGrid>(c).LoadGridFile(c.value); }},
      {"line", F::Number, "строк", [](C c) { As<TskHtmlGrid>(c).grid().SetRowCount(c.integer()); }},
      {"row", F::Number, "столбцов", [](C c) { As<TskHtmlGrid>(c).grid().SetColumnCount(c.integer()); }},
      {"color_bordur", F::Colour, "цвет рамок", [](C c) { As<TskHtmlGrid>(c).grid().colorBorder = c.value; }},
      {"color_even", F::Colour, "цвет чётных полос", [](C c) { As<TskHtmlGrid>(c).grid().colorEven = c.value; }},
      {"color_noteven", F::Colour, "цвет нечётных полос", [](C c) { As<TskHtmlGrid>(c).grid().colorOdd = c.value; }},
      {"color_line", F::Switch, "полосы по строкам", [](C c) { As<TskHtmlGrid>(c).grid().stripesByRows = c.boolean(true); }},
      {"size_bordur", F::Number, "толщина рамок", [](C c) { As<TskHtmlGrid>(c).grid().cellSpacing = c.integer(); }},
      {"font_name", F::Text, "шрифт", [](C c) { As<TskHtmlGrid>(c).setDefaultFontName(c.value); }},
      {"font_size", F::Number, "размер шрифта", [](C c) { As<TskHtmlGrid>(c).setDefaultFontSize(c.integer()); }},
      {"width_one_row", F::Number, "ширина первого столбца", [](C c) { As<TskHtmlGrid>(c).grid().firstColumnWidth = c.integer(); }},
      {"width_row", F::Number, "ширина остальных столбцов", [](C c) { As<TskHtmlGrid>(c).grid().columnWidth = c.integer(); }},
  };
  return rows;
}

// A film object without its player keeps only its place.
std::span<const KeyRow> FlashKeys() {
  static const KeyRow rows[] = {
      kAnchor,
      {"track_bar", F::Object, "ползунок, показывающий и двигающий кадр фильма", [](C c) {
         // Each row checks its cast, so a film object without its player ignores every key but
         // anchor.
         if (auto* f = qobject_cast<TSkFlash*>(c.object)) f->AttachTrackBar(c.stract.GetTrackBar(c.value));
       }, Kind::TrackBar},
      {"loop", F::Switch, "фильм повторяется", [](C c) {
         if (auto* f = qobject_cast<TSkFlash*>(c.object)) f->SetLoop(c.boolean(false));
       }},
      {"load", F::File, "фильм SWF, запущенный сразу", [](C c) {
         if (auto* f = qobject_cast<TSkFlash*>(c.object)) {
           // The film is found relative to the program, then started at frame 1 and played at
           // once.
           f->LoadMovie(ExeRelativePath(c.value));
           f->GotoFrame(1);
           f->Play();
         }
       }},
  };
  return rows;
}

std::span<const KeyRow> MediaKeys() {
  static const KeyRow rows[] = {
      kAnchor,
      {"load", F::File, "видеозапись", [](C c) {
         // The path is ExeFolder() joined directly to the value, not passed through
         // ExeRelativePath as film files are.
         if (auto* m = qobject_cast<TSkMedia*>(c.object)) m->LoadMedia(ExeFolder() + c.value);
       }},
      {"track_bar", F::Object, "ползунок, показывающий и двигающий место записи", [](C c) {
         if (auto* m = qobject_cast<TSkMedia*>(c.object)) m->AttachTrackBar(c.stract.GetTrackBar(c.value));
       }, Kind::TrackBar},
  };
  return rows;
}

// Case-insensitive; the first row with the key wins.
const KeyRow* FindKey(std::span<const KeyRow> rows, const QString& key) {
  for (const KeyRow& row : rows)
    if (key.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0) return &row;
  return nullptr;
}

// A common row that the type has its own row for is left out, so each key appears once: for
// "form", top comes from FormKeys. A pop-up menu keeps only "type" of the common keys. The common
// rows come first, then the type's own.
std::vector<const KeyRow*> KeysOfType(const QString& typeWord) {
  const QString type = typeWord.toLower();
  std::span<const KeyRow> own;
  // form and pop_menu are looked up here because FindObjectType does not supply their rows. A word
  // that is no type, or a type without keys, gives an empty list.
  if (type == u"form") own = FormKeys();
  else if (type == u"pop_menu") own = PopMenuKeys();
  else if (const ObjectType* info = FindObjectType(type); info && info->keys) own = info->keys();
  else return {};
  std::vector<const KeyRow*> rows;
  for (const KeyRow& row : CommonKeys())
    if (!FindKey(own, QLatin1String(row.key)) && (type != u"pop_menu" || QLatin1String(row.key) == u"type"))
      rows.push_back(&row);
  for (const KeyRow& row : own) rows.push_back(&row);
  return rows;
}

namespace {

// Pressing on these controls drags a window whose body moves it.
bool DragsWithWindow(Kind kind) {
  // A parent panel is not in this list; SetProperty decides it from its keys.
  return kind == Kind::Panel || kind == Kind::Pic || kind == Kind::Label || kind == Kind::Gif;
}

}  // namespace

// Applies the keys of a menu's section in file order, with no widget. A missing section is not an
// error. It returns false on the first ConversionError, and BuildMenu then stops.
bool TSkStract::ApplyMenuKeys(TSkPopMenu* menu, const QString& name) {
  const IniSection* section = description_->section(name);
  if (!section) return true;
  PropertyContext c{*this, menu, nullptr, name, {}, {}};
  for (const IniLine& line : section->lines) {
    if (!line.hasKey) continue;
    c.key = line.key.toLower();
    c.value = description_->readString(name, c.key);
    const MessagePlace at(describedName_, description_->lineOf(name, c.key));
    try {
      if (const KeyRow* row = FindKey(PopMenuKeys(), c.key); row && row->apply) row->apply(c);
    } catch (const ConversionError& e) {
      // A bad number ends the building of the menu.
      ReportError(QStringLiteral("BuildMenu. Меню %1: %2").arg(name, e.text()));
      return false;
    }
  }
  return true;
}

// Applies one section to an object in two passes: the common place and size keys from the last
// line back, then the type's own keys in file order. It then hooks window dragging when the kind
// or a key asks for it.
void TSkStract::SetProperty(QObject* object, const QString& section, const QString& typeWord) {
  StepProgress();
  const QString type = typeWord.toLower();
  QStringList keys = description_->readSection(section);
  // An empty section leaves the object untouched, anchors included.
  if (keys.isEmpty()) return;
  for (QString& key : keys) key = key.toLower();
  auto* widget = qobject_cast<QWidget*>(object);
  // A media object is placed through its display.
  if (auto* media = qobject_cast<TSkMedia*>(object)) widget = media->display;
  const bool isForm = type == u"form";
  const ObjectType* info = FindObjectType(type);
  const std::span<const KeyRow> own = isForm ? FormKeys() : info && info->keys ? info->keys() : std::span<const KeyRow>();
  // An object of unknown type still gets its common keys, then a message.
  const bool known = isForm || (info && info->keys);

  // Anchors are cleared so that an anchor key builds them from none. They are restored at the end
  // only when the section set no edge.
  const Anchors remembered = widget ? ControlAnchorsOf(widget) : Anchors{};
  if (widget) SetControlAnchors(widget, Anchors{false, false, false, false});
  PropertyContext c{*this, object, widget, section, {}, {}};
  QString failedKey;
  // What a key sets off (a conversion, a lookup, a missing file) points at its line.
  const auto lineOf = [this, &section](const QString& key) { return description_->lineOf(section, key); };
  try {
    // Place and size first, the last key first.
    for (qsizetype i = keys.size() - 1; i >= 0 && widget; --i) {
      const KeyRow* row = FindKey(CommonKeys(), keys[i]);
      if (!row || !row->apply) continue;
      // failedKey follows the key being applied, so the catch below can name it.
      c.key = failedKey = keys[i];
      c.value = description_->readString(section, c.key);
      const MessagePlace at(describedName(), lineOf(c.key));
      row->apply(c);
    }
    if (!known) {
      const MessagePlace at(describedName(), typeLine(section));
      ShowPlainMessage(QStringLiteral("SetProperty. Объект ") + section + QStringLiteral(" имеет неизвестный тип ") + type);
    } else {
      bool ownKeysOnly = true;
      for (const QString& key : std::as_const(keys)) {
        c.key = failedKey = key;
        c.value = description_->readString(section, key);
        const MessagePlace at(describedName(), lineOf(key));
        // Every key is tried against the type's own rows too, so a key in both lists, such as the
        // form's top or width, is applied twice: the common row first, then the type's.
        if (const KeyRow* row = FindKey(own, key); row && row->apply) row->apply(c);
        // A parent panel given anything beyond its own keys drags the window.
        if (!FindKey(ParentPanelKeys(), key)) ownKeysOnly = false;
      }
      const bool dragsByKind = info && window_ && window_->movableByBody &&
                               (DragsWithWindow(info->kind) || (info->kind == Kind::ParentPanel && !ownKeysOnly));
      const auto* html = qobject_cast<TSkHtml*>(object);
      const auto* image = qobject_cast<TSkImage*>(object);
      const bool dragsByKey = (html && html->dragsWindow) || (image && image->dragsWindow);
      // The dragHooked property makes sure the connection is made only once, however often the
      // section is applied.
      if ((dragsByKind || dragsByKey) && !object->property("dragHooked").toBool()) {
        object->setProperty("dragHooked", true);
        const char* pressed = SIGNAL(pressed());
        // Only an object that has a pressed() signal is hooked. The connection goes by signal name
        // because the object's class is not known here.
        if (object->metaObject()->indexOfSignal("pressed()") >= 0)
          connect(object, pressed, this, SLOT(dragWindow()));
      }
    }
  } catch (const ConversionError& e) {
    // One bad value costs the rest of its section, never the window.
    const MessagePlace at(describedName(), lineOf(failedKey));
    // A ConversionError skips the rest of the keys and the drag hook, but the anchor restore below
    // still runs.
    ReportError(QStringLiteral("SetProperty. Объект %1, ключ %2: %3").arg(section, failedKey, e.text()));
  }
  if (widget && !remembered.none() && ControlAnchorsOf(widget).none()) SetControlAnchors(widget, remembered);
}

}  // namespace tobrina
