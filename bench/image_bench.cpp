// Fitting a 24-megapixel JPEG into an 800 x 600 image control, beside
// libjpeg-turbo's own decode at 1/4 of the same bytes and a full-size decode
// followed by the same resample.

#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include <jpeglib.h>

#include "controls/skImage.h"
#include "pack/gPack.h"
#include "pack/packwriter.h"
#include "platform/jpeg.h"

using namespace tobrina;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
const QSize kControl(800, 600);

// Built once per run: the picture drawn and encoded, and a pack holding it.
struct Fixture {
  QTemporaryDir dir;
  QByteArray jpeg;
  Fixture() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, kWidth, kHeight);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(240, 200, 120));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 400; ++i) {
      p.setPen(QPen(QColor::fromHsv(i * 7 % 360, 180, 200), 3 + i % 9));
      p.drawEllipse(QPoint((i * 977) % kWidth, (i * 613) % kHeight), 40 + i % 300, 30 + (i * 3) % 200);
    }
    p.end();
    jpeg = *EncodeJpeg(image, 90);
    PackWriter w(dir.filePath(QStringLiteral("interface.dat")));
    w.add("photo.jpg", jpeg, false);
    if (!w.finish().isEmpty() || !OpenPack(dir.filePath(QStringLiteral("interface.dat")))) std::abort();
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_FitImageControl(benchmark::State& state) {
  Data();  // the photo and the folder it is read from, made before the timing
  QWidget parent;
  parent.resize(kControl);
  for (auto _ : state) {
    TSkImage image(&parent);
    image.SetFit(true);
    image.SetPicture(QStringLiteral("photo.jpg"));
    if (image.picture().size() != QSize(800, 534)) std::abort();
    benchmark::DoNotOptimize(image.picture().constBits());
  }
}
BENCHMARK(BM_FitImageControl)->Unit(benchmark::kMillisecond);

// libjpeg-turbo alone: header, 1/4 scale, scanlines into a buffer.
void BM_LibjpegQuarterDecode(benchmark::State& state) {
  const QByteArray& bytes = Data().jpeg;
  for (auto _ : state) {
    // A fresh picture each time, as any decode that shows one makes.
    std::vector<unsigned char> pixels;
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    info.scale_num = 1;
    info.scale_denom = 4;
    jpeg_start_decompress(&info);
    pixels.resize(std::size_t(info.output_width) * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = pixels.data() + std::size_t(info.output_scanline) * info.output_width * 4;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_LibjpegQuarterDecode)->Unit(benchmark::kMillisecond);

void BM_FullDecodeThenResample(benchmark::State& state) {
  for (auto _ : state) {
    const QImage full = DecodeJpeg(Data().jpeg);
    const QImage shown = ResampleLinear(full, QSize(800, 534));
    benchmark::DoNotOptimize(shown.constBits());
  }
}
BENCHMARK(BM_FullDecodeThenResample)->Unit(benchmark::kMillisecond);

}  // namespace
