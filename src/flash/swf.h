#pragma once
// Flash films (SWF): a reader for the header and the tag list, and a small
// writer with an AVM1 action assembler for the films we make ourselves.
//
// A film starts with an 8-byte head: the signature ("FWS" plain, "CWS" the
// rest zlib-compressed, "ZWS" the rest LZMA-compressed), the version byte and
// the length of the whole film once expanded (32 bits, little-endian). Then,
// in the expanded part: the frame rectangle (a bit-packed RECT, in twips), the
// frame rate (8.8 fixed point), the frame count (16 bits) and the tags, each
// with a 16-bit code-and-length word (code << 6 | length, length 63 meaning
// a 32-bit length follows), up to an End tag.
//
// ZWS has its own LZMA layout: after the 8-byte head come the compressed
// length (32 bits), the 5 bytes of LZMA properties and the raw LZMA stream,
// without the 8-byte size field of an .lzma file.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace tobrina::swf {

// Films of study collections are a few megabytes at most; a head that claims
// more than this is refused rather than trusted with an allocation.
constexpr quint32 kMaxExpandedSize = 64u * 1024 * 1024;

struct Rgb {
  quint8 r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

enum TagCode : int {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kSetBackgroundColor = 9,
  kDoAction = 12,
  kPlaceObject2 = 26,
  kRemoveObject2 = 28,
  kFileAttributes = 69,
};

struct SwfHeader {
  char compression = 'F';  // 'F', 'C' or 'Z', the signature's first letter
  int version = 0;
  quint32 fileLength = 0;  // as the head claims it
  QRect frame;             // in twips (1/20 pixel)
  double frameRate = 0;
  int frameCount = 0;
  bool as3 = false;        // FileAttributes says ActionScript 3
  std::optional<Rgb> background;
};

struct SwfTag {
  int code = 0;
  QByteArrayView body;
};

// Walks the tags of an expanded film; never reads past the buffer. A tag
// whose length runs past the end stops the walk and sets truncated().
class SwfTagReader final {
 public:
  explicit SwfTagReader(QByteArrayView tags) : data_(tags) {}
  bool Next(SwfTag& tag);
  bool truncated() const { return truncated_; }
  qsizetype offset() const { return pos_; }

 private:
  QByteArrayView data_;
  qsizetype pos_ = 0;
  bool truncated_ = false;
  bool ended_ = false;
};

// A film read into memory: the header and the expanded body (everything after
// the 8-byte head). error is empty when the film could be read.
struct SwfFilm {
  SwfHeader header;
  QByteArray body;
  qsizetype tagsOffset = 0;  // where the tags start in body
  QString error;
  bool ok() const { return error.isEmpty(); }
  QByteArrayView tags() const { return QByteArrayView(body).sliced(tagsOffset); }
};

// name is used in messages only.
SwfFilm ReadSwf(QByteArrayView bytes, const QString& name = QString());
std::optional<SwfHeader> ReadSwfHeader(QByteArrayView bytes, QString* error = nullptr);

// --- writing ---

class BitWriter final {
 public:
  void Bits(quint32 value, int count);
  void SignedBits(qint32 value, int count) { Bits(quint32(value), count); }
  void Align();
  QByteArray bytes() {
    Align();
    return out_;
  }
  // Bits needed for value as a signed field.
  static int SignedWidth(qint32 value);

 private:
  QByteArray out_;
  quint8 current_ = 0;
  int used_ = 0;
};

QByteArray EncodeRect(const QRect& twips);
QByteArray EncodeTranslate(int x, int y);  // a MATRIX that only moves

// AVM1 byte code. Jumps are made from nested blocks so no label arithmetic
// leaks into callers.
class ActionAssembler final {
 public:
  ActionAssembler& PushString(const QString& s);
  ActionAssembler& PushInt(qint32 v);
  ActionAssembler& PushDouble(double v);
  ActionAssembler& PushBool(bool v);
  ActionAssembler& PushNull();
  ActionAssembler& Op(quint8 code);  // a one-byte action
  ActionAssembler& GetVariable() { return Op(0x1C); }
  ActionAssembler& SetVariable() { return Op(0x1D); }
  ActionAssembler& GetMember() { return Op(0x4E); }
  ActionAssembler& SetMember() { return Op(0x4F); }
  ActionAssembler& CallFunction() { return Op(0x3D); }
  ActionAssembler& CallMethod() { return Op(0x52); }
  ActionAssembler& Pop() { return Op(0x17); }
  ActionAssembler& Return() { return Op(0x3E); }
  ActionAssembler& Not() { return Op(0x12); }
  ActionAssembler& Equals() { return Op(0x49); }
  ActionAssembler& Stop() { return Op(0x07); }
  ActionAssembler& Play() { return Op(0x06); }
  ActionAssembler& GotoFrame(int zeroBasedFrame);
  ActionAssembler& GetUrl(const QString& url, const QString& target);
  // GetURL2 pops the target, then the URL; its flag byte has the send method
  // in the low bits and the two load flags at the top.
  enum GetUrl2Flag : quint8 {
    kSendGet = 0x01,
    kSendPost = 0x02,
    kTargetIsClip = 0x40,    // load into the clip (or level) the target names
    kLoadVariables = 0x80,   // variables rather than a film
  };
  ActionAssembler& GetUrl2(quint8 flags);
  // FSCommand as films send it: GetURL "FSCommand:" + command, args as target.
  ActionAssembler& FsCommand(const QString& command, const QString& args) {
    return GetUrl(QStringLiteral("FSCommand:") + command, args);
  }
  // Pushes a function object (an anonymous one when name is empty).
  ActionAssembler& DefineFunction(const QString& name, const QStringList& params, const ActionAssembler& body);
  // Pops a value; runs block only when it is true.
  ActionAssembler& IfTrue(const ActionAssembler& block);
  // Calls a method on the object named by path ("a.b.c", read as variables
  // and members) with the arguments already pushed in reverse order.
  ActionAssembler& PushPath(const QString& path);

  const QByteArray& code() const { return code_; }

 private:
  ActionAssembler& Record(quint8 code, const QByteArray& payload);
  QByteArray code_;
};

// DefineShape with solid fills and lines: each path has its own fill and
// line style, either of them left out when not given.
class ShapeBuilder final {
 public:
  // Points in pixels; the shape is closed.
  void Polygon(const QList<QPointF>& points, std::optional<Rgb> fill, std::optional<Rgb> line, double lineWidth);
  // An open polyline (no fill).
  void Polyline(const QList<QPointF>& points, Rgb line, double lineWidth);
  QByteArray DefineShape(quint16 id) const;

 private:
  struct Path {
    QList<QPointF> points;
    std::optional<Rgb> fill, line;
    double width = 0;
    bool closed = true;
  };
  QList<Path> paths_;
};

class SwfWriter final {
 public:
  SwfWriter(int version, QSize sizePixels, double frameRate);
  void Tag(int code, const QByteArray& body);
  void FileAttributes(bool as3);
  void Background(Rgb color);
  void DoAction(const ActionAssembler& actions);
  void PlaceObject(quint16 depth, quint16 character, QPoint at = QPoint());
  void RemoveObject(quint16 depth);
  void ShowFrame();
  int frames() const { return frames_; }
  // compression: 'F', 'C' or 'Z'.
  QByteArray Finish(char compression = 'F') const;

 private:
  int version_;
  QSize size_;
  double rate_;
  int frames_ = 0;
  QByteArray tags_;
};

}  // namespace tobrina::swf
