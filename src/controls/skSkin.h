#pragma once
// Skins. A skin file is a Qt style sheet read through the pack; the pictures
// it names with url(...) are read through the pack too (extracted once to a
// private folder, since the style engine reads files itself). A control's
// theme object is its "theme" property, which selectors such as
// QPushButton[theme="toolbar"] match.

#include <QColor>
#include <QObject>
#include <QString>
#include <vector>

class QWidget;

namespace tobrina {

class TSkSkin final {
 public:
  // False for an empty path or a file name (folders ignored, letter case
  // ignored) registered before; otherwise loads the sheet and returns true.
  bool Register(const QString& path);
  // The sheet of the entry whose file name is the file-name part of name.
  QString Find(const QString& name) const;
  int count() const { return int(entries_.size()); }

 private:
  struct Entry {
    QString fileName;  // lower-cased, without folder
    QString sheet;
  };
  std::vector<Entry> entries_;
};

// The sheet text of a skin file with its url(...) pictures made readable.
QString LoadSkinSheet(const QString& name);

// Night mode. A collection ships the night variant of a skin beside it, the
// same name with "_night" before the extension (skin\tobrina.qss ->
// skin\tobrina_night.qss); style sheets of pages have their night variants
// the same way. A skin without a night variant stays as it is. The mode is
// the user's choice for every collection and lasts across starts.
QString NightVariant(const QString& name);
bool NightMode();
// Stores the mode and shows it in every open window at once.
void SetNightMode(bool on);
// Gives a widget the skin file's sheet in the current mode and remembers the
// file, so that a change of mode re-skins the widget.
void ApplySkinFile(QWidget* widget, const QString& path);
// Forgets the skin file remembered for the widget (its sheet stays).
void ForgetSkinFile(QWidget* widget);
// A colour a description names, as the current mode shows it: at night
// light colours turn dark and dark ones light, keeping their hue.
QColor ModeColor(const QColor& color);

// Tells the views that draw more than their sheet (pages) of a change of mode.
class TSkSkinSignals final : public QObject {
  Q_OBJECT
 public:
  static TSkSkinSignals& Instance();
 signals:
  void nightModeChanged(bool on);
};

}  // namespace tobrina
