#pragma once
// The image handler of a document whose image elements may hold pack
// pictures: those are sized from their headers and decoded only when
// drawn; every other image goes to the layout's own handler.

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTextObjectInterface>
#include <memory>

#include "pack/packpicture.h"

namespace tobrina {

using TPackPictures = QHash<QString, std::shared_ptr<const TPackPicture>>;  // by resource name

class TPackPictureHandler final : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)
 public:
  // Takes the document's images over from its layout's handler, once.
  static void Install(QTextDocument& document, std::shared_ptr<const TPackPictures> pictures);

  QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                  const QTextFormat& format) override;

 private:
  TPackPictureHandler(QAbstractTextDocumentLayout* layout, QTextObjectInterface* standard,
                      std::shared_ptr<const TPackPictures> pictures);
  QTextObjectInterface* standard_;
  std::shared_ptr<const TPackPictures> pictures_;
};

}  // namespace tobrina
