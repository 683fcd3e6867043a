// Writes the sample collection's Flash film: a triangle whose top vertex
// walks from left to right, so that its angles change frame by frame. Arcs
// mark the three angles; at chosen frames the film tells the reader the
// measured angles through FSCommand "label", and it stops on its last frame.

#include <QCoreApplication>
#include <QFile>
#include <QLineF>
#include <QTextStream>
#include <cmath>

#include "flash/swf.h"

using namespace tobrina::swf;

namespace {

constexpr int kFrames = 96;
constexpr double kRate = 12;
constexpr QSize kStage(400, 300);

double AngleAt(QPointF at, QPointF p, QPointF q) {
  const double a = std::atan2(p.y() - at.y(), p.x() - at.x());
  const double b = std::atan2(q.y() - at.y(), q.x() - at.x());
  double d = std::fabs(a - b) * 180 / M_PI;
  return d > 180 ? 360 - d : d;
}

// The arc of the angle at `at` between the rays towards p and q.
QList<QPointF> Arc(QPointF at, QPointF p, QPointF q, double radius) {
  double a = std::atan2(p.y() - at.y(), p.x() - at.x());
  double b = std::atan2(q.y() - at.y(), q.x() - at.x());
  double d = b - a;
  while (d > M_PI) d -= 2 * M_PI;
  while (d < -M_PI) d += 2 * M_PI;
  QList<QPointF> points;
  const int steps = 16;
  for (int i = 0; i <= steps; ++i) {
    const double t = a + d * i / steps;
    points.append(at + QPointF(std::cos(t), std::sin(t)) * radius);
  }
  return points;
}

QString Degrees(double v) { return QString::number(std::lround(v)) + QStringLiteral("°"); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    QTextStream(stderr) << "usage: tobrina-swfgen OUTPUT.swf\n";
    return 2;
  }
  SwfWriter w(8, kStage, kRate);
  w.FileAttributes(false);
  w.Background(Rgb{0xFF, 0xFB, 0xF0});

  const QPointF a(50, 250), b(350, 250);
  const QList<int> told = {1, 24, 48, 72, kFrames};
  for (int frame = 1; frame <= kFrames; ++frame) {
    const double t = double(frame - 1) / (kFrames - 1);
    const QPointF c(20 + 360 * t, 60 + 40 * std::sin(t * M_PI));
    const double angleA = AngleAt(a, b, c), angleB = AngleAt(b, a, c);
    const double angleC = 180 - angleA - angleB;

    ShapeBuilder shape;
    shape.Polygon({a, b, c}, Rgb{0xBF, 0xDB, 0xF5}, Rgb{0x1F, 0x3A, 0x93}, 3);
    shape.Polyline(Arc(a, b, c, 36), Rgb{0xD0, 0x20, 0x20}, 2.5);
    shape.Polyline(Arc(b, a, c, 36), Rgb{0x20, 0x90, 0x30}, 2.5);
    shape.Polyline(Arc(c, a, b, 28), Rgb{0xE0, 0x80, 0x00}, 2.5);
    const quint16 id = quint16(frame);
    w.Tag(kDefineShape, shape.DefineShape(id));
    if (frame > 1) w.RemoveObject(1);
    w.PlaceObject(1, id);

    if (told.contains(frame)) {
      QString text;
      if (frame == 1)
        text = QStringLiteral("Вершина C движется; сумма углов треугольника всегда 180°");
      else
        text = QStringLiteral("Кадр %1: A = %2, B = %3, C = %4, сумма 180°")
                   .arg(frame)
                   .arg(Degrees(angleA), Degrees(angleB), Degrees(180 - std::lround(angleA) - std::lround(angleB)));
      Q_UNUSED(angleC);
      ActionAssembler act;
      act.FsCommand(QStringLiteral("label"), QStringLiteral("label_film*") + text);
      if (frame == kFrames) act.Stop();
      w.DoAction(act);
    }
    w.ShowFrame();
  }
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly) || out.write(w.Finish('C')) < 0) {
    QTextStream(stderr) << "cannot write " << out.fileName() << '\n';
    return 1;
  }
  return 0;
}
