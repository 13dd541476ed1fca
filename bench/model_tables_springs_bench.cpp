// The spring table over 16 667 springs: a tab-separated block of six
// stiffnesses per spring, 10^5 cells, pasted over the whole table (its
// checking pass, then its writing pass; goal 1 s). Two blocks take turns so
// that every paste changes every spring.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/system/Clipbrd.h"
#include "platform/vcl/Form.h"
#include "tables/model/SpringTables.h"

namespace spring_table_bench {

constexpr int32_t kSprings = 16667;  // six cells each: 100 002 cells

struct TSpringScene {
  TForm form{nullptr};
  TKorvDataBase db;
  std::string blocks[2];
  TSpringScene() {
    SetDecimalSeparator('.');
    CreateQuantityObjects();
    db.Create();
    for (int32_t i = 0; i <= kSprings; ++i) db.Nodes().AddNode({0.5 * i, 0, 0}, 0, false, 0);
    TDBVonalObj& l = db.Lines();
    TLineAttrRec attr;
    TDBVonalObj::InitAttr(attr);
    attr.Direction = 1;
    attr.Spring.SystemKind = 1;
    attr.Spring.Stiffness[0] = 1;
    TLineFpAttrRec fp;
    TDBVonalObj::InitFpAttr(fp);
    for (int32_t i = 1; i <= kSprings; ++i) l.AddLine(TLineNodeRec{i, i + 1}, lkSpring, false, fp, attr);
    l.RenumberElements();
    // Spreadsheet rows: some stiffnesses zero, as real ones are.
    for (int b = 0; b < 2; ++b) {
      std::string& s = blocks[b];
      for (int32_t i = 1; i <= kSprings; ++i) {
        s += std::to_string(1000 + i + b) + "\t0\t" + std::to_string(2500.5 + b) + "\t0\t" +
             std::to_string(12 + b) + "\t0.75";
        if (i < kSprings) s += "\r\n";
      }
    }
    form.SetBounds(0, 0, 1300, 700);
    form.Show();
  }
};

TSpringScene& SpringScene() {
  static TSpringScene* s = new TSpringScene;
  return *s;
}

void SpringStiffnessPaste(benchmark::State& state) {
  TSpringScene& s = SpringScene();
  auto grid = std::make_unique<TRugoGrid>(&s.form, &s.db);
  grid->SetBounds(0, 0, 1280, 680);
  grid->SetParent(&s.form);
  grid->SetupColumns();
  int32_t first = -1;
  for (int32_t c = grid->FixedCols(); c < grid->ColCount(); ++c)
    if (grid->LogicalColumn(c) == 5) first = c;
  int b = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Clipboard()->SetAsText(s.blocks[b]);
    grid->MoveToCell(1, first, true);
    grid->SetSelection(TGridRect{first, 1, first + 5, kSprings});
    state.ResumeTiming();
    const bool ok = grid->PasteFromClipboard();
    state.PauseTiming();
    if (!ok || s.db.Lines().Attr(kSprings).Spring.Stiffness[0] != float(1000 + kSprings + b))
      state.SkipWithError("the block was not stored");
    b = 1 - b;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSprings) * 6);
}
BENCHMARK(SpringStiffnessPaste)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace spring_table_bench
