/*
 * Keeps the table of windows built from descriptions and finds the row for a description. The
 * table is built once, on the first call, and is then lent out by reference. A lookup that finds
 * no row borrows the main window's.
 */
#include "app/windowtable.h"

#include "app/uFind.h"
#include "app/uMain.h"
#include "print/PreviewForm.h"
#include "print/uPrint.h"
#include "viewer/uViewPic.h"

namespace tobrina {

const std::vector<DescribedWindow>& DescribedWindows() {
  // This is a function-local static, so it is built on first use and shared by every later call.
  // Rows are compared in order, so the first row whose description matches wins.
  static const std::vector<DescribedWindow> windows{
      {kMainDescription, "главное окно: оглавление, статьи, избранное, история", CommandsOf(TfrmMain::Words()),
       TfrmMain::OwnControls()},
      {kFindDescription, "окно поиска по тексту статей", CommandsOf(TFrmFind::Words()), TFrmFind::OwnControls()},
      {kPrintExDescription, "окно печати карточек", CommandsOf(TfrmPrint::Words()), {}},
      {kPreviewDescription, "предварительный просмотр печати", CommandsOf(TfrmPreviewForm::Words()), {}},
      {kViewPicDescription, "окно увеличенной картинки", CommandsOf(TfrmViewPic::Words()), {}},
  };
  return windows;
}

DescribedWindow WindowOfDescription(const QString& description) {
  for (const DescribedWindow& w : DescribedWindows())
    if (description.compare(w.description, Qt::CaseInsensitive) == 0) return w;
  // front() is the main window's row only because that row is listed first, so it must stay first.
  // Any name that is not in the table keeps its own description, with an empty control list.
  const DescribedWindow& main = DescribedWindows().front();
  return {description, main.about, main.words, {}};
}

}  // namespace tobrina
