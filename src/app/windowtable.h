#pragma once
// The windows the reader builds from descriptions of the collection, one row
// each: the description's name, a line for authors, the words the window's
// own code answers and the controls it looks up by name.

#include <QString>
#include <QStringList>
#include <vector>

#include "interp/skCommand.h"

namespace tobrina {

struct DescribedWindow {
  QString description;
  const char* about;
  std::vector<CommandInfo> words;
  QStringList controls;
};

const std::vector<DescribedWindow>& DescribedWindows();
// The row of a description, names compared without regard to case. Any
// other description (a "form_show" window) hands its words on to the main
// window, so it gets the main window's words and no controls.
DescribedWindow WindowOfDescription(const QString& description);

}  // namespace tobrina
