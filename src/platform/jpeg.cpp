#include "platform/jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <vector>
#include <cstdio>
#include <jpeglib.h>

namespace tobrina {
namespace {

// libjpeg reports errors through error_exit, which must not return; we jump
// back to the caller with the library's message instead of exiting.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings about corrupt data are not errors

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

int JpegScaleDenominator(QSize natural, QSize atLeast) {
  if (atLeast.isEmpty() || natural.isEmpty()) return 1;
  for (int denominator : {8, 4, 2}) {
    // libjpeg rounds a scaled dimension up.
    const int w = (natural.width() + denominator - 1) / denominator;
    const int h = (natural.height() + denominator - 1) / denominator;
    if (w >= atLeast.width() && h >= atLeast.height()) return denominator;
  }
  return 1;
}

QSize JpegSize(QByteArrayView data) {
  if (data.isEmpty()) return {};
  jpeg_decompress_struct info{};
  ErrorManager err{};
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  const QSize size(int(info.image_width), int(info.image_height));
  jpeg_destroy_decompress(&info);
  return size;
}

QImage DecodeJpeg(QByteArrayView data, QString* error) { return DecodeJpeg(data, QSize(), error); }

namespace {

// Where output pixel i of n samples a line of `from` pixels: the left source
// pixel and the weight (0..256) of the one after it, pixel centres on pixel
// centres, in 16.16 fixed point.
struct Tap {
  int index;
  quint32 weight;
};
std::vector<Tap> Taps(int from, int n) {
  auto taps = std::vector<Tap>(std::size_t(n));
  const qint64 step = (qint64(from) << 16) / n;
  for (int i = 0; i < n; ++i) {
    const qint64 at = std::clamp<qint64>(i * step + step / 2 - 0x8000, 0, qint64(from - 1) << 16);
    taps[std::size_t(i)] = Tap{int(at >> 16), quint32(at & 0xFFFF) >> 8};
  }
  return taps;
}

// Two RGB32 pixels mixed, t/256 of the second; red and blue share a multiply.
inline quint32 Mix(quint32 p, quint32 q, quint32 t) {
  const quint32 rb = (((p & 0xFF00FF) * (256 - t) + (q & 0xFF00FF) * t) >> 8) & 0xFF00FF;
  const quint32 g = (((p & 0x00FF00) * (256 - t) + (q & 0x00FF00) * t) >> 8) & 0x00FF00;
  return rb | g;
}

void MixRows(const quint32* top, const quint32* bottom, quint32 fy, int sourceWidth, const std::vector<Tap>& xs,
             quint32* out) {
  for (std::size_t x = 0; x < xs.size(); ++x) {
    const int a = xs[x].index, b = std::min(a + 1, sourceWidth - 1);
    out[x] = 0xFF000000u | Mix(Mix(top[a], top[b], xs[x].weight), Mix(bottom[a], bottom[b], xs[x].weight), fy);
  }
}

bool LinearWillDo(QSize from, QSize to) { return from.width() <= 2 * to.width() && from.height() <= 2 * to.height(); }

// What longjmp may skip over lives here, made before setjmp.
struct DecodeState {
  QImage image;
  std::vector<unsigned char> cmykRow;
  std::vector<quint32> rows[2];  // the last two source rows, by parity
  std::vector<Tap> xs, ys;
};

// Decodes at the reduced scale for atLeast; with a target, resamples to it
// (row by row as the lines arrive when linear interpolation will do).
QImage Decode(QByteArrayView data, QSize atLeast, QSize target, QString* error) {
  if (data.isEmpty()) {
    SetError(error, QStringLiteral("empty JPEG data"));
    return {};
  }
  jpeg_decompress_struct info{};
  ErrorManager err{};
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  const auto state = std::make_unique<DecodeState>();
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    SetError(error, QString::fromLocal8Bit(err.message));
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;  // BGRX is QImage::Format_RGB32 in memory
  if (qint64(info.image_width) * qint64(info.image_height) > kMaxPicturePixels) {
    const QString text = QStringLiteral("JPEG picture of %1 x %2 pixels is too large")
                             .arg(info.image_width)
                             .arg(info.image_height);
    jpeg_destroy_decompress(&info);
    SetError(error, text);
    return {};
  }
  info.scale_num = 1;
  info.scale_denom = unsigned(JpegScaleDenominator(QSize(int(info.image_width), int(info.image_height)), atLeast));
  jpeg_start_decompress(&info);
  const int width = int(info.output_width), height = int(info.output_height);
  const bool streamed = !target.isEmpty() && LinearWillDo(QSize(width, height), target);
  state->image = streamed ? QImage(target, QImage::Format_RGB32) : QImage(width, height, QImage::Format_RGB32);
  if (state->image.isNull()) {
    jpeg_destroy_decompress(&info);
    SetError(error, QStringLiteral("out of memory for the JPEG picture"));
    return {};
  }
  if (cmyk) state->cmykRow.resize(std::size_t(width) * 4);
  // Reads the next line into out as RGB32.
  const auto readLine = [&](quint32* out) {
    JSAMPROW row = cmyk ? state->cmykRow.data() : reinterpret_cast<JSAMPROW>(out);
    jpeg_read_scanlines(&info, &row, 1);
    if (cmyk) {
      // CMYK JPEGs are written inverted (Adobe's convention), so each stored
      // byte already is 255 - ink.
      const unsigned char* in = state->cmykRow.data();
      for (int x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = qRgb(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
      }
    }
  };
  if (!streamed) {
    while (info.output_scanline < info.output_height)
      readLine(reinterpret_cast<quint32*>(state->image.scanLine(int(info.output_scanline))));
  } else {
    state->rows[0].resize(std::size_t(width));
    state->rows[1].resize(std::size_t(width));
    state->xs = Taps(width, target.width());
    state->ys = Taps(height, target.height());
    int read = 0;  // lines read so far
    for (int y = 0; y < target.height(); ++y) {
      const int y0 = state->ys[std::size_t(y)].index, y1 = std::min(y0 + 1, height - 1);
      for (; read <= y1; ++read) readLine(state->rows[read & 1].data());
      MixRows(state->rows[y0 & 1].data(), state->rows[y1 & 1].data(), state->ys[std::size_t(y)].weight, width,
              state->xs, reinterpret_cast<quint32*>(state->image.scanLine(y)));
    }
    // The rest of the lines only finish the decoder's work.
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return std::move(state->image);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  QImage image = std::move(state->image);
  return target.isEmpty() ? image : ResampleLinear(image, target);
}

}  // namespace

QImage DecodeJpeg(QByteArrayView data, QSize atLeast, QString* error) { return Decode(data, atLeast, QSize(), error); }

QImage DecodeJpegResampled(QByteArrayView data, QSize target, QString* error) {
  return Decode(data, target, target, error);
}

QImage ResampleLinear(const QImage& source, QSize target) {
  if (source.size() == target || source.isNull() || target.isEmpty()) return source;
  if (!LinearWillDo(source.size(), target))
    return source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage src = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
  QImage out(target, QImage::Format_RGB32);
  if (out.isNull()) return out;
  const std::vector<Tap> xs = Taps(src.width(), target.width()), ys = Taps(src.height(), target.height());
  for (int y = 0; y < target.height(); ++y) {
    const int y0 = ys[std::size_t(y)].index, y1 = std::min(y0 + 1, src.height() - 1);
    MixRows(reinterpret_cast<const quint32*>(src.constScanLine(y0)), reinterpret_cast<const quint32*>(src.constScanLine(y1)),
            ys[std::size_t(y)].weight, src.width(), xs, reinterpret_cast<quint32*>(out.scanLine(y)));
  }
  return out;
}

std::optional<QByteArray> EncodeJpeg(const QImage& source, int quality, QString* error) {
  if (source.isNull()) return std::nullopt;
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct info{};
  ErrorManager err{};
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  struct Output {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
  };
  const auto output = std::make_unique<Output>();
  unsigned char*& buffer = output->buffer;
  unsigned long& size = output->size;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::free(output->buffer);
    SetError(error, QString::fromLocal8Bit(err.message));
    return std::nullopt;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(image.width());
  info.image_height = JDIMENSION(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace tobrina
