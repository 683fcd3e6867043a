// Any text as an action string: parsed, then run on a freshly built window.

#include "fuzz_support.h"
#include "interp/skCommand.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshUi();
  const QString action = QString::fromUtf8(fuzz::Bytes(data, size));
  const TSkCommand parsed(action);
  for (int i = 0; i < parsed.count(); ++i) {
    (void)parsed.CommandText(i);
    for (int n = 0; n < 3; ++n) (void)ActionArgument(parsed.commands()[std::size_t(i)], n);
  }
  (void)FillPlaceholder(action, QStringLiteral("value"), true);
  fuzz::Window window(fuzz::kFixedWindow);
  window.stract->RunActionText(action);
  QCoreApplication::processEvents();
  return 0;
}
