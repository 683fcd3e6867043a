#include "interp/skMessageBox.h"

#include <QApplication>
#include <memory>

#include "controls/skForm.h"
#include "controls/skSimple.h"
#include "html/skHtmlHelpers.h"
#include "interp/skUseStract.h"
#include "pack/gPack.h"
#include "platform/uiservices.h"

namespace tobrina {

bool ShowDescribedMessageBox(const QString& text) {
  const QString description = QStringLiteral("struct_message.txt");
  if (!PackFileExists(description)) return false;
  auto window = std::make_unique<TfrmFORM>(QApplication::activeWindow());
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  TSkStract interpreter(window.get(), description);
  interpreter.LoadDescription();
  interpreter.ActivateDescription();
  // A missing label is reported by the lookup; the text then goes to the
  // theme's dialog rather than being lost in an empty window.
  TSkLabel* label = interpreter.GetLabel(QStringLiteral("label_messge"));
  if (!label) return false;
  label->SetWideCaption(text);
  Ui().runModal(window.get());
  return true;
}

void InstallInterpreterServices() { SetDescribedMessageBox(ShowDescribedMessageBox); }

}  // namespace tobrina
