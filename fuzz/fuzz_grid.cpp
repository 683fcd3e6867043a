// Any bytes as a grid file (the drawn grid and the HTML grid) and as diagram data.

#include <QCoreApplication>

#include "controls/skDiagram.h"
#include "controls/skGrid.h"
#include "html/skHtmlGrid.h"
#include "fuzz_support.h"
#include "platform/convert.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshUi();
  fuzz::WriteInput(QStringLiteral("grid.txt"), fuzz::Bytes(data, size));
  QWidget host;
  host.resize(400, 300);
  try {
    TSkGrid grid(&host);
    grid.LoadGridFile(QStringLiteral("grid.txt"));
    (void)grid.PrintLines();
  } catch (const ConversionError&) {
  }
  try {
    TskHtmlGrid htmlGrid(&host);
    htmlGrid.LoadGridFile(QStringLiteral("grid.txt"));
  } catch (const ConversionError&) {
  }
  TskDiagram diagram(&host);
  diagram.resize(300, 200);
  diagram.LoadDiagramFile(fuzz::Folder() + QStringLiteral("grid.txt"));
  return 0;
}
