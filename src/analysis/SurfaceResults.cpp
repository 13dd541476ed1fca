// The steps of the result processing for surface elements: their forces
// (with the centre values completed) and, at the end, the smoothed copies
// of the surface forces and bed reactions beside the values as computed.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamFeld.h"
#include "analysis/WorkStores.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SimitObj.h"
#include "results/store/SmoothedCorners.h"
#include "results/store/SurfaceValues.h"

namespace {

constexpr int32_t kTextSurfaceForces = 2929, kTextSmoothing = 2932;

struct TSurfaceStepText {
  TSurfaceStepText(TCalcWindow& window, int32_t text) : w(window) { w.ShowMessageRange(ProgramText(text), 0); }
  ~TSurfaceStepText() { w.ShowMessageRange(std::string(), 0); }
  TSurfaceStepText(const TSurfaceStepText&) = delete;
  TSurfaceStepText& operator=(const TSurfaceStepText&) = delete;
  TCalcWindow& w;
};

// Components [from, to) of the centre point from the element's other points.
void CompleteCentre(std::array<float, 72>& v, bool quad, int from, int to) {
  for (int c = from; c < to; ++c) {
    if (quad) {
      float q[8];
      for (int p = 0; p < 8; ++p) q[p] = v[size_t(8 * p + c)];
      v[size_t(8 * 8 + c)] = SurfaceCentreQ8(q);
    } else {
      float t[6];
      for (int p = 0; p < 6; ++p) t[p] = v[size_t(8 * p + c)];
      v[size_t(8 * 6 + c)] = SurfaceCentreT6(t);
    }
  }
}

}  // namespace

void TSzamFeldObj::StoreSurfaceForces() {
  TCalcWindow& w = window_;
  TSurfaceStepText text(w, kTextSurfaceForces);
  TSwapFile& store = w.Work->SurfaceForces;
  TKorvDataBase& db = w.Database();
  const TDBFeluletObj& surfaces = db.Surfaces();
  const int64_t count = surfaces.Count();
  const int64_t results = count > 0 ? store.Count() / count : 0;
  for (int64_t r = 1; r <= results; ++r) {
    for (int64_t s = 1; s <= count; ++s) {
      const TSurfaceRec& rec = surfaces.Surface(s);
      const uint8_t kind = rec.Kind;
      const int n = TDBFeluletObj::CornersOf(rec);
      if (n != 3 && n != 4) continue;
      std::array<float, 72> v{};
      const int64_t at = (r - 1) * count + s;
      store.Get(at, v.data());
      // A plate's centre moments and shears come from its corners and edge
      // middles; its membrane part (none) keeps what the solver gave.
      if (kind == ekPlaneStress || kind == ekPlaneStrain) CompleteCentre(v, n == 4, 0, 3);
      else if (kind == ekShell) CompleteCentre(v, n == 4, 0, 8);
      else CompleteCentre(v, n == 4, 3, 8);
      store.Put(at, v.data());
    }
    ProcessMessages();
  }
  TPackedFile& file = *db.ResultFile();
  if (w.AnalysisType() == 1) {
    // The last pass of a design code's passes stores its result once per
    // extra result of the code (and once more when it keeps the pass).
    const int32_t repeats = w.PassRepeats();
    for (TSwapFile* s : {&store, &w.Work->SurfaceModuli}) {
      const int64_t first = s->Count();
      std::vector<uint8_t> record(size_t(s->RecordSize()));
      for (int32_t k = 1; k < repeats; ++k)
        for (int64_t i = 1; i <= first; ++i) {
          s->Get(i, record.data());
          s->Append(record.data());
        }
    }
    file.AppendSwapFile(rblk::kSurfaceForcesII, store);
    file.AppendSwapFile(rblk::kSurfaceBedModuli, w.Work->SurfaceModuli);
    db.ResetResultScales(169, 170);
  } else {
    CombineSeismicCases(store, count, 72);
    store.SaveToPacked(file, rblk::kSurfaceForces);
  }
  db.ResetResultScales(18, 36);
  w.ModelSettingsChanged = true;
}

void TSzamFeldObj::SmoothSurfaceResults() {
  TCalcWindow& w = window_;
  TKorvDataBase& db = w.Database();
  const int32_t S = int32_t(db.Surfaces().Count());
  if (S == 0) return;
  TSurfaceStepText text(w, kTextSmoothing);
  TPackedFile& file = *db.ResultFile();
  const bool nonlinear = w.AnalysisType() == 1;
  TSwapFile& forces = w.Work->SurfaceForces;
  const int32_t results = int32_t(forces.Count() / S);
  TSimitObj smoothing(db, nonlinear ? rblk::kSmoothingII : rblk::kSmoothing);
  smoothing.Build(results, &w.Calc.LoadStore, nonlinear, db.ModelSettings.AngleLimit2, db.ModelSettings.AngleLimit1,
                  true);
  if (nonlinear) smoothing.AppendGroups(file);
  else smoothing.SaveGroups(file);
  // Every result of the block, those of earlier runs too.
  if (forces.Count() > 0) {
    const uint16_t from = nonlinear ? rblk::kSurfaceForcesII : rblk::kSurfaceForces;
    smoothing.SmoothSurfaceForces(1, file, true, 0, forces, from);
    // The linear copy by the elements' corners where they give it whole.
    if (nonlinear) forces.SaveToPacked(file, rblk::kSmoothedSurfaceForcesII);
    else SaveSmoothedSurfaceForces(file, forces, SmoothedCornerCounts(db.Surfaces()), S);
  }
  TSwapFile& beds = w.Work->SurfaceBedForces;
  if (beds.Count() > 0) {
    const uint16_t from = nonlinear ? rblk::kSurfaceBedsII : rblk::kSurfaceBeds;
    smoothing.SmoothBedReactions(1, file, true, beds, from);
    beds.SaveToPacked(file, nonlinear ? rblk::kSmoothedSurfaceBedsII : rblk::kSmoothedSurfaceBeds);
  }
}
