#pragma once
// Free-standing helpers shared by the windows: the reader's message box,
// printing an HTML view, wrapping lines into a whole page, the executable
// folder cut off a path and the opener of the enlarged-picture window.

#include <QString>
#include <QStringList>
#include <functional>

#include "pack/gHelpers.h"

class QWidget;

namespace tobrina {

class TSkGrid;
class TSkImage;

class TSkHtml;

// The described window "struct_message.txt" with the text in its label
// "label_messge", shown modally; without that file, or when it has no such
// label, the theme's message dialog in the font given (if any).
void ShowMessageBox(const QString& text, const TextFont* font = nullptr);
// The described window lives with the interpreter, above this floor: the
// program installs it here at start. It answers false when it showed nothing.
// Returns the one installed before.
using DescribedMessageBox = std::function<bool(const QString& text)>;
DescribedMessageBox SetDescribedMessageBox(DescribedMessageBox show);

// The print dialog over the view's document: every page, or the range the
// user picks. A printer that cannot be used is reported.
void PrintHtmlView(TSkHtml& view);
// The print preview of the view's document, owned by owner, shown modally
// unless the user cancelled while its pages were recorded. Without a
// printer: "Принтер не найден." and nothing more.
void PreviewHtmlView(QWidget* owner, TSkHtml& view);
// Printing and the preview live above this floor: the program installs
// them at start. Until then both do nothing.
struct PrintWindows {
  std::function<void(TSkHtml&)> print;
  std::function<void(QWidget*, TSkHtml&)> preview;
};
void SetPrintWindows(PrintWindows windows);
// A grid's cells in the print preview, or the message for a grid too large.
void PrintGrid(TSkGrid& grid);
// An image control's picture in the print preview; nothing without one.
void PrintImage(TSkImage& image);

// Puts "<html>", "<head></head>" and "<body " + attributes + ">" in front.
void BeginHtmlDocument(QStringList& lines, const QString& bodyAttributes);
// Appends "</body>" and "</html>".
void EndHtmlDocument(QStringList& lines);

// A path under the executable's folder made relative to it; any other path
// unchanged.
QString StripExeFolder(const QString& path);

// The enlarged-picture window for a picture link of the base document,
// owned by the active window, shown modally and freed when it closes.
void OpenPictureWindow(const QString& baseDocument, const QString& pictureName);
// The window lives above this floor: the program installs it at start.
void SetPictureWindow(std::function<void(const QString& baseDocument, const QString& pictureName)> open);

}  // namespace tobrina
