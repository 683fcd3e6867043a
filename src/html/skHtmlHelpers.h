#pragma once
// Free-standing helpers shared by the windows: the reader's message box,
// printing an HTML view, wrapping lines into a whole page, the executable
// folder cut off a path, the open-file question and the busy cursor.

#include <QString>
#include <QStringList>

#include "pack/gHelpers.h"

class QPrinter;
class QTextBrowser;
class QTextDocument;

namespace tobrina {

// The described window "struct_message.txt" with the text in its label
// "label_messge", shown modally; without that file, or when it has no such
// label, the theme's message dialog in the font given (if any).
void ShowMessageBox(const QString& text, const TextFont* font = nullptr);

// The print dialog over the view's document: every page, or the range the
// user picks. Failures end the printing silently.
void PrintHtmlView(QTextBrowser& view);
// How many pages the document takes on the printer's pages.
int PrintedPageCount(QTextDocument& document, QPrinter& printer);

// Puts "<html>", "<head></head>" and "<body " + attributes + ">" in front.
void BeginHtmlDocument(QStringList& lines, const QString& bodyAttributes);
// Appends "</body>" and "</html>".
void EndHtmlDocument(QStringList& lines);

// A path under the executable's folder made relative to it; any other path
// unchanged.
QString StripExeFolder(const QString& path);

// The open-file dialog with the filter ("*.txt"); empty when cancelled.
QString AskFileName(const QString& filter);

// The hourglass on; off handles the pending events first, then restores the
// default cursor.
void BusyCursor(bool on);

}  // namespace tobrina
