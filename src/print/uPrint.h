#pragma once
// The print window: built from struct_print_ex.txt, it lists the entries
// with check marks, shows the chosen entry's page as a sample, keeps the
// paper and ink colours and assembles the card document from the print
// templates and the entries' pictures for the printer, the preview or a PDF.
//
// A card document is a run of page pairs: a front page whose slots hold an
// entry's odd pictures and a back page whose same slots hold its even ones,
// so a two-sided printout carries picture 2 behind picture 1. Slot k of a
// template is marked "x" k "x" in the id of its image element.

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "controls/skForm.h"
#include "interp/skCommand.h"

namespace tobrina {

// The print window's description, and the type word of the colour sample
// the window makes itself.
inline const QString kPrintExDescription = QStringLiteral("struct_print_ex.txt");
inline constexpr char kSampleLabelType[] = "label_sample";

class TSkStract;
class TSkListBox;
class TSkHtml;
class TSkLabel;
class TSkComboBox;
struct RHelpAction;

// One entry's pictures: the name pattern and the count as the catalogue
// gives them.
struct TPrintJob {
  QString pattern;
  QString count;
  QString entryName;  // named in the message about a bad count
};

// The assembled document: its text blocks (header, page pairs, footer) and
// the names of its pictures in order.
struct TPrintDocument {
  QStringList blocks;
  QStringList pictures;
  QString error;  // set when a job's count is unusable; nothing may be printed then
};

// Counts above this are refused: a typo such as "20000" would otherwise
// build thousands of pages before anyone could stop it.
inline constexpr int kMaxPicturesPerEntry = 1000;

// "x" k "x".
QString SlotMarker(qint64 slot);
// The pattern with "#" and i put before its extension ("img\a.jpg", 2 ->
// "img\a#2.jpg"); a name without an extension gets them at its end.
QString PictureName(const QString& pattern, int i);
// The grid size typed in the combo box: a decimal number, anything else 0.
int GridSize(const QString& text);
// The template names for grid size n.
QString FrontTemplateName(int n);
QString BackTemplateName(int n);
inline const QString kPrintHeader = QStringLiteral("content\\print_zetka_heder.html");
inline const QString kPrintFooter = QStringLiteral("content\\print_zetka_footer.html");

// Lays the jobs out on page pairs of n*n slots. readTemplate gets the
// template names above and returns their text.
TPrintDocument AssemblePrintDocument(const std::vector<TPrintJob>& jobs, int n,
                                     const std::function<QString(const QString&)>& readTemplate);

// Colours are Windows colour values: red in the low byte, blue in the high.
inline constexpr quint32 kDefaultPaper = 0xFFFFFF;
inline constexpr quint32 kDefaultInk = 0x000000;
quint32 WindowsColor(const QColor& color);
QColor ColorOfWindows(quint32 value);
// At the default colours the picture stays as it is; otherwise every light
// pixel (red + green + blue >= 600) becomes paper and every other one ink.
void RecolorPicture(QImage& picture, quint32 paper, quint32 ink);

// The hidden view, on owner, that the document is printed from: its slots
// hold the pictures read from folder and recoloured, an empty slot a
// transparent blank. Null when a picture is missing or broken (reported).
std::unique_ptr<TSkHtml> CardView(QWidget* owner, const TPrintDocument& doc, const QString& folder, quint32 paper,
                                  quint32 ink);

enum class PrintTarget { Printer, Preview, Pdf };

class TfrmPrint final : public TSkForm {
  Q_OBJECT
 public:
  // entries and printList are the main window's lists, which outlive this window.
  TfrmPrint(QWidget* owner, const std::vector<pugi::xml_node>& entries, std::vector<pugi::xml_node>& printList);
  ~TfrmPrint() override;

  TSkStract* interpreter() const { return interpreter_.get(); }

  void PrintWindowAction(const RHelpAction& record);
  // The words the window's own code answers, one row each.
  static std::span<const TWindowWord<TfrmPrint>> Words();
  void CreateCustomControl(QWidget* parent, const QString& name, const QStringList& lines, const QString& type);

  void SyncChecks();
  void SetViewMode(int mode);
  void ShowAllEntries(bool sync);
  void ShowPrintList(bool sync);
  void ShowSample();
  void PrintEntries(PrintTarget target);

  // The pictures of the document assembled last, in order.
  const QStringList& lastPictures() const { return lastPictures_; }
  // The check-box list's rows: checked or not.
  void setRowChecked(int row, bool checked);
  bool rowChecked(int row) const;

  int ViewMode = 0;
  quint32 PaperColor = kDefaultPaper;
  quint32 InkColor = kDefaultInk;
  QPointer<TSkListBox> list;
  QPointer<TSkHtml> sampleView;
  QPointer<TSkLabel> SampleLabel;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The interpreter and the window's links to the controls it built.
  void BuildFromDescription();
  pugi::xml_node rowEntry(int row) const;
  void setViewButtons();
  void chooseColor(bool ink);

  const std::vector<pugi::xml_node>& entries_;
  std::vector<pugi::xml_node>& printList_;
  std::unique_ptr<TSkStract> interpreter_;
  QStringList lastPictures_;
  bool printing_ = false;
};

}  // namespace tobrina
