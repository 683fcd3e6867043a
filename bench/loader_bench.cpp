// Building a window from a description of 1,000 to 10,000 sections, whole:
// reading the file, creating every object, activating the window, handling
// the events that posts, and freeing it again. Beside it, the floor: the same file read as an INI
// document alone.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "collection.h"
#include "controls/skForm.h"
#include "interp/skUseStract.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "pack/uIniFiles.h"

using namespace tobrina;
using namespace tobrina::bench;

namespace {

// A form, then groups of ten: a panel holding a label, buttons, speed
// buttons and an edit box, and every twentieth group a nested panel with
// its own children, written after them as authors sometimes do.
QByteArray Description(int sections) {
  QByteArray text = "[frm]\ntype=form\ncaption=Окно\nwidth=1000\nheight=700\n";
  int written = 1;
  for (int g = 0; written < sections; ++g) {
    const QByteArray panel = "pnl" + QByteArray::number(g);
    auto child = [&](const QByteArray& master, const char* type, int i) {
      if (written >= sections) return;
      text += "[" + master + "_" + type + QByteArray::number(i) + "]\ntype=" + type + "\nmaster=" + master +
              "\nleft=" + QByteArray::number(4 + 40 * i) + "\ntop=4\nwidth=36\nheight=24\ncaption=Кнопка " +
              QByteArray::number(i) + "\nhint=Подсказка\naction=label*" + panel + "_label0*нажата\n";
      ++written;
    };
    if (g % 20 == 19 && written + 4 < sections) {
      const QByteArray inner = panel + "_in";
      for (int i = 0; i < 3; ++i) child(inner, "button", i);
      text += "[" + inner + "]\ntype=panel\nmaster=" + panel + "\nleft=2\ntop=30\nwidth=200\nheight=30\n";
      ++written;
    }
    text += "[" + panel + "]\ntype=panel\nleft=" + QByteArray::number(g % 25 * 40) + "\ntop=" +
            QByteArray::number(g / 25 % 20 * 34) + "\nwidth=400\nheight=64\n";
    ++written;
    child(panel, "label", 0);
    for (int i = 1; i < 5; ++i) child(panel, "button", i);
    for (int i = 5; i < 8; ++i) child(panel, "sp_button", i);
    child(panel, "edit_box", 8);
  }
  return text;
}

// The description of that many sections, written once as a loose file.
QString DescriptionFile(int sections) {
  const QString name = QStringLiteral("struct_load%1.txt").arg(sections);
  const QString path = Scratch().filePath(name);
  if (!QFile::exists(path)) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("\xEF\xBB\xBF" + Description(sections)) < 0) std::abort();
  }
  ClosePack();
  SetExeFolderOverride(Scratch().path());
  QDir::setCurrent(Scratch().path());
  return name;
}

void BM_LoadDescription(benchmark::State& state) {
  const QString name = DescriptionFile(int(state.range(0)));
  for (auto _ : state) {
    auto window = std::make_unique<TfrmFORM>();
    auto interpreter = std::make_unique<TSkStract>(window.get(), name);
    interpreter->LoadDescription();
    interpreter->ActivateDescription();
    // The events creation posts are handled before the reader goes on.
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(interpreter->registry(Kind::All).size());
    interpreter.reset();
    window.reset();
  }
  state.counters["sections"] = double(state.range(0));
}

void BM_FloorIniParse(benchmark::State& state) {
  const QString name = DescriptionFile(int(state.range(0)));
  for (auto _ : state) {
    TPakIniFile document(name);
    benchmark::DoNotOptimize(document.sections().size());
  }
  state.counters["sections"] = double(state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadDescription)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FloorIniParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
