// Any bytes as interface.dat: open, then extract every entry and look up a few names.

#include "fuzz_support.h"
#include "pack/gPack.h"
#include "platform/codepage.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshUi();
  const QString path = fuzz::WriteInput(QStringLiteral("input.dat"), fuzz::Bytes(data, size));
  if (OpenPack(path) && PackState().entries) {
    QByteArray bytes;
    const auto count = PackState().entries->size();
    for (std::size_t i = 0; i < count; ++i) {
      ExtractPackEntry(bytes, int(i));
      LoadPackFile(bytes, DecodeCp1251((*PackState().entries)[i].name));
    }
    PackIndexOf(QStringLiteral("struct_main.txt"));
    ReadPackText(QStringLiteral("topic.xml"), QStringLiteral("x"));
  }
  ClosePack();
  return 0;
}
