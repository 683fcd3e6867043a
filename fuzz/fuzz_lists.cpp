// Any bytes as an item list: a combo box, a list box and a picture strip.

#include "html/skListImg.h"
#include "controls/skSimple.h"
#include "fuzz_support.h"
#include "platform/convert.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshUi();
  fuzz::WriteInput(QStringLiteral("list.txt"), fuzz::Bytes(data, size));
  QWidget host;
  host.resize(400, 200);
  try {
    TSkComboBox combo(&host);
    combo.LoadComboFile(QStringLiteral("list.txt"));
    TSkListBox list(&host);
    list.LoadListFile(QStringLiteral("list.txt"));
    TListImg strip(&host);
    strip.resize(400, 120);
    strip.LoadList(QStringLiteral("list.txt"));
  } catch (const ConversionError&) {
  }
  return 0;
}
