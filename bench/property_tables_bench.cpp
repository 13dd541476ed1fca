// The property tables at scale. Sections: 10^4 drawn sections copied as
// whole rows from one model's section table and pasted at the end of
// another's, names made unique (goal: copy and paste together at most 0.5 s).
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Form.h"
#include "tables/model/SectionTables.h"

namespace {

// Times a clipboard transfer between two section grids that share one form. The scene is built on
// the first call and keeps the filled source model and its grid for the whole run, while each
// iteration empties the target model and gives it a new grid. Setup, the count check and the
// grid's removal fall in paused stretches.
constexpr int32_t kSections = 10000;

struct TSectionScene {
  TForm form{nullptr};
  TKorvDataBase source, target;
  TSzelvenyGrid* from = nullptr;

  TSectionScene() {
    SetDecimalSeparator('.');
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    source.Create();
    target.Create();
    TDBSzelvenyObj& s = source.Sections();
    // Widths run from 0.1 to 0.199 and repeat every 100 sections (k = 100 and k = 200 both give
    // 0.1), so only the names R1 to R10000 tell such rows apart.
    for (int32_t k = 1; k <= kSections; ++k) {
      s.AddRectangle(0, true, 0.1 + 0.001 * (k % 100), 0.2);
      TSzelvenyRec r;
      s.GetSection(k, r);
      r.Name.Set("R" + std::to_string(k));
      s.PutSection(k, r);
    }
    form.SetBounds(0, 0, 1000, 700);
    from = new TSzelvenyGrid(&form, &source);
    from->SetParent(&form);
    from->SetBounds(0, 0, 980, 680);
    from->SetupColumns();
    from->SetMode(0);
    form.Show();
  }
};

TSectionScene& SectionScene() {
  static TSectionScene* s = new TSectionScene;
  return *s;
}

void SectionsCopyPaste(benchmark::State& state) {
  TSectionScene& s = SectionScene();
  for (auto _ : state) {
    state.PauseTiming();
    // Without this, rows pasted in the previous iteration would remain and the exact count check
    // below would fail on the second pass.
    s.target.Sections().Clear();
    auto* to = new TSzelvenyGrid(&s.form, &s.target);
    to->SetParent(&s.form);
    to->SetBounds(0, 0, 980, 680);
    to->SetupColumns();
    to->SetMode(2);
    state.ResumeTiming();
    // The selection starts at row 1, leaving row 0 out, and spans every column.
    s.from->SetSelection(TGridRect{0, 1, s.from->ColCount() - 1, kSections});
    s.from->CopyToClipboard();
    to->PasteFromClipboard();
    benchmark::DoNotOptimize(s.target.Sections().Count());
    state.PauseTiming();
    if (s.target.Sections().Count() != kSections) state.SkipWithError("not all sections were pasted");
    delete to;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSections);
}
BENCHMARK(SectionsCopyPaste)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
