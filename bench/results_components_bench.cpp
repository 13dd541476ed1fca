// The component tree of a result dialog filled for a model of 10^6 plate
// elements: the list worked out from the model and the result file, and
// the tree combo refilled (the list alternates, so the combo is never left
// as it was).
#include <benchmark/benchmark.h>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "results/store/KvEredmFile.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/texts/ResultComponents.h"
#include "ui/controls/ResultComponentCombo.h"
#include "ui/controls/StructCombo.h"

namespace {

struct TComponentsBenchModel {
  TKorvDataBase db;
  TForm* form = nullptr;
  TStructCombo* combo = nullptr;
  TComponentsBenchModel() {
    EnsureApplication();
    db.Create();
    fixture::BuildGrid(db, 1001, 1001, false);
    for (int64_t s = 1; s <= db.SurfaceCount(); ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekPlate;
      db.Surfaces().PutSurface(s, r);
    }
    // The blocks whose presence offers the displacements and surface forces.
    const uint8_t bytes[24] = {};
    for (uint16_t id : {rblk::kNodeDisplacements, rblk::kSmoothedSurfaceForces})
      db.ResultFile()->WriteBlock(id, bytes, int32_t(sizeof bytes));
    // The numbering an analysed model has already.
    db.ProcessChanges({ckLineElements, ckSurfaceElements, ckSupports});
    form = new TForm(nullptr);
    combo = new TStructCombo(form);
    combo->SetParent(form);
  }
  ~TComponentsBenchModel() { form->Free(); }
};

void FillResultComponentsOnAMillionElements(benchmark::State& state) {
  static TComponentsBenchModel m;
  uint8_t caseKind = 0;
  for (auto _ : state) {
    FillResultComponents(m.db, rlStatic, *m.combo, 1, 1, caseKind);
    caseKind = caseKind == 0 ? 3 : 0;
  }
  state.counters["items"] = double(m.combo->Items()->Count());
}
BENCHMARK(FillResultComponentsOnAMillionElements)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
