// Any bytes as an enlarged picture's caption file, and as the picture itself.

#include "fuzz_support.h"
#include "html/skHTML.h"
#include "viewer/uViewPic.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshUi();
  fuzz::WriteInput(QStringLiteral("pic.cap"), fuzz::Bytes(data, size));
  fuzz::WriteInput(QStringLiteral("pic.jpg"), fuzz::Bytes(data, size));
  TfrmViewPic window(nullptr);
  window.ShowPictureIn(QString(), QStringLiteral("pic.jpg"));
  return 0;
}
