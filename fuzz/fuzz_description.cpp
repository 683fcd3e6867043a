// Any bytes as a window description: loaded, its keys applied and the window
// activated. The input is appended to a small fixed window, so its sections
// also meet objects of every common type (as masters, menus, track bars).

#include "fuzz_support.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshUi();
  QByteArray description(fuzz::kFixedWindow);
  description += '\n';
  description.append(fuzz::Bytes(data, size));
  fuzz::Window window(description);
  QCoreApplication::processEvents();
  return 0;
}
