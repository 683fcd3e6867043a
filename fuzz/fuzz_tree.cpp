// Any bytes as a tree file, loaded into both kinds of tree.

#include "controls/skTreeView.h"
#include "fuzz_support.h"
#include "platform/convert.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshUi();
  fuzz::WriteInput(QStringLiteral("tree.txt"), fuzz::Bytes(data, size));
  QWidget host;
  try {
    TSkTree tree(&host);
    tree.LoadTree(QStringLiteral("tree.txt"));
    tree.SetAlwaysExpanded(true);
    TSkTreeEx treeEx(&host);
    treeEx.LoadTree(QStringLiteral("tree.txt"));
  } catch (const ConversionError&) {
    // Reported to the user by the action runner.
  }
  return 0;
}
