// Any bytes as a picture of the collection: a JPEG decoded whole, scaled down
// by the decoder and resampled, a BMP, and a GIF film's frames.

#include <QBuffer>
#include <QMovie>
#include <cstdint>

#include "fuzz_support.h"
#include "pack/gPack.h"
#include "platform/jpeg.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshUi();
  const QByteArrayView view = fuzz::Bytes(data, size);
  QString error;
  (void)DecodeJpeg(view, &error);
  (void)JpegSize(view);
  (void)DecodeJpeg(view, QSize(64, 48), &error);
  (void)DecodeJpegResampled(view, QSize(50, 30), &error);
  const QByteArray bytes = view.toByteArray();
  (void)PictureNaturalSize(bytes, QStringLiteral("a.bmp"));
  (void)DecodePackPictureResampled(bytes, QStringLiteral("a.bmp"), QSize(40, 40));
  QBuffer buffer;
  buffer.setData(bytes);
  QMovie movie(&buffer, "gif");
  for (int frame = 0; frame < 8 && movie.jumpToNextFrame(); ++frame) (void)movie.currentImage();
  return 0;
}
