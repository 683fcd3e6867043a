#include "html/skHtmlHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>
#include <utility>

#include "controls/skForm.h"
#include "controls/skGrid.h"
#include "controls/skImage.h"
#include "controls/skSimple.h"
#include "html/skHTML.h"
#include "pack/gPack.h"
#include "platform/collectionname.h"
#include "platform/gSystem.h"
#include "platform/disk.h"
#include "platform/uiservices.h"

namespace tobrina {
namespace {

struct ViewWindows {
  PrintWindows printing;
  std::function<void(const QString&, const QString&)> picture;
};

ViewWindows& Windows() {
  static ViewWindows windows;
  return windows;
}

void ShowThemedBox(const QString& text, const TextFont* font) {
  if (font)
    Ui().showMessageInFont(text, font->font, font->color);
  else
    ShowThemedMessage(text);
}

}  // namespace

DescribedMessageBox& MessageWindow() {
  static DescribedMessageBox show;
  return show;
}

DescribedMessageBox SetDescribedMessageBox(DescribedMessageBox show) { return std::exchange(MessageWindow(), std::move(show)); }

void ShowMessageBox(const QString& text, const TextFont* font) {
  if (MessageWindow() && MessageWindow()(text)) return;
  ShowThemedBox(text, font);
}

void SetPrintWindows(PrintWindows windows) { Windows().printing = std::move(windows); }

void SetPictureWindow(std::function<void(const QString&, const QString&)> open) { Windows().picture = std::move(open); }

void PrintHtmlView(TSkHtml& view) {
  if (const auto& print = Windows().printing.print) print(view);
}

void PreviewHtmlView(QWidget* owner, TSkHtml& view) {
  if (const auto& preview = Windows().printing.preview) preview(owner, view);
}

void OpenPictureWindow(const QString& baseDocument, const QString& pictureName) {
  if (const auto& picture = Windows().picture) picture(baseDocument, pictureName);
}

void PrintGrid(TSkGrid& grid) {
  if (grid.rowCount() > TSkGrid::kPrintLimit || grid.columnCount() > TSkGrid::kPrintLimit) {
    ShowMessageBox(QStringLiteral("Слишком большая таблица"));
    return;
  }
  QWidget* owner = grid.parentWidget() ? grid.parentWidget() : &grid;
  TSkHtml view(owner);
  view.hide();
  view.setDefaultFontName(grid.fontCell.font.family());
  if (grid.fontCell.font.pointSize() > 0) view.setDefaultFontSize(grid.fontCell.font.pointSize());
  QStringList lines = grid.PrintLines();
  // Browsers read a bare "&nbsp" as a blank; Qt's reader shows it as text.
  for (QString& line : lines)
    if (line == u"&nbsp") line = QStringLiteral("&nbsp;");
  EndHtmlDocument(lines);
  BeginHtmlDocument(lines, QString());
  view.LoadLines(lines);
  PreviewHtmlView(owner, view);
}

void PrintImage(TSkImage& image) {
  if (image.pictureName().isEmpty()) return;
  QWidget* owner = image.parentWidget() ? image.parentWidget() : &image;
  TSkHtml view(owner);
  view.hide();
  QStringList lines;
  BeginHtmlDocument(lines, QString());
  const QString file = CollectionName(image.pictureName()).path();
  lines << QStringLiteral("<img src=\"%1\">").arg(file.toHtmlEscaped());
  EndHtmlDocument(lines);
  view.LoadLines(lines);
  PreviewHtmlView(owner, view);
}

void BeginHtmlDocument(QStringList& lines, const QString& bodyAttributes) {
  lines.insert(0, QStringLiteral("<body ") + bodyAttributes + u'>');
  lines.insert(0, QStringLiteral("<head></head>"));
  lines.insert(0, QStringLiteral("<html>"));
}

void EndHtmlDocument(QStringList& lines) {
  lines << QStringLiteral("</body>") << QStringLiteral("</html>");
}

QString StripExeFolder(const QString& path) {
  const QString exe = NativePath(ExeFolder());
  if (path.size() < exe.size() || NativePath(path.left(exe.size())).compare(exe, Qt::CaseInsensitive) != 0)
    return path;
  return path.mid(exe.size());
}

}  // namespace tobrina
