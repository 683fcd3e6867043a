#pragma once
// JPEG through libjpeg-turbo's libjpeg API.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace tobrina {

// Pictures larger than this many pixels are refused: a few bytes of header
// can announce gigapixels, and the decoded picture is held whole in memory.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;

// Decodes JPEG data (greyscale, RGB or CMYK) into an RGB32 image. A null
// image and the decoder's message in *error for data it cannot read.
QImage DecodeJpeg(QByteArrayView data, QString* error = nullptr);

// The same at the smallest of libjpeg's reduced scales (1/8, 1/4, 1/2) whose
// result is still at least atLeast in both directions; full size when none
// is, or atLeast is empty. The caller resamples to the size it wants.
QImage DecodeJpeg(QByteArrayView data, QSize atLeast, QString* error = nullptr);

// Decodes at the reduced scale for target and resamples to exactly target
// (as ResampleLinear does), line by line as the decoder gives them.
QImage DecodeJpegResampled(QByteArrayView data, QSize target, QString* error = nullptr);

// Linear interpolation to exactly target, for factors up to 2 each way;
// beyond that an averaging filter, so that no source pixel is skipped.
QImage ResampleLinear(const QImage& image, QSize target);

// The picture's size as its header gives it, without decoding; an invalid
// size for data that is no JPEG.
QSize JpegSize(QByteArrayView data);

// The denominator (1, 2, 4 or 8) that DecodeJpeg(data, atLeast) decodes at.
int JpegScaleDenominator(QSize natural, QSize atLeast);

// Compresses the image at the given quality (1..100).
std::optional<QByteArray> EncodeJpeg(const QImage& image, int quality, QString* error = nullptr);

}  // namespace tobrina
