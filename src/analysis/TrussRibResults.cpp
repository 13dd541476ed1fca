// The steps of the result processing that store the solver's truss and rib
// forces as they are, and the joints at which rib end forces are averaged.
#include <cstdint>
#include <string>

#include "analysis/CalcWindow.h"
#include "analysis/SzamFeld.h"
#include "analysis/WorkStores.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "results/store/BordaSimitObj.h"
#include "results/store/KvEredmFile.h"

namespace {

constexpr int32_t kTextTrusses = 2927, kTextRibs = 2928;

// Shows a step's text while it runs.
struct TTrussRibStepText {
  TTrussRibStepText(TCalcWindow& window, int32_t text) : w(window) { w.ShowMessageRange(ProgramText(text), 0); }
  ~TTrussRibStepText() { w.ShowMessageRange(std::string(), 0); }
  TTrussRibStepText(const TTrussRibStepText&) = delete;
  TTrussRibStepText& operator=(const TTrussRibStepText&) = delete;
  TCalcWindow& w;
};

}  // namespace

void TSzamFeldObj::StoreRepeated(TSwapFile& store, uint16_t linearBlock, uint16_t nonlinearBlock) {
  TPackedFile& file = *window_.Database().ResultFile();
  if (window_.AnalysisType() != 1) {
    store.SaveToPacked(file, linearBlock);
    return;
  }
  // The last pass of a design code's passes stores its result once per
  // extra result of the code (and once more when it keeps the pass).
  const int32_t repeats = window_.PassRepeats();
  for (int32_t k = 0; k < repeats; ++k) file.AppendSwapFile(nonlinearBlock, store);
}

void TSzamFeldObj::StoreTrussForces() {
  TCalcWindow& w = window_;
  TTrussRibStepText text(w, kTextTrusses);
  CombineSeismicCases(w.Work->TrussForces, w.TrussCount(), 1);
  StoreRepeated(w.Work->TrussForces, rblk::kTrussForces, rblk::kTrussForcesII);
  w.Database().ResetResultScales(9, 14);
  w.ModelSettingsChanged = true;
}

void TSzamFeldObj::StoreRibForces() {
  TCalcWindow& w = window_;
  TTrussRibStepText text(w, kTextRibs);
  TSwapFile& forces = w.Work->RibForces;
  CombineSeismicCases(forces, w.RibCount(), 18);
  StoreRepeated(forces, rblk::kRibForces, rblk::kRibForcesII);
  const int32_t ribs = w.RibCount();
  const int32_t results = ribs > 0 ? int32_t(forces.Count() / ribs) : 0;
  if (results > 0) {
    TKorvDataBase& db = w.Database();
    const bool nonlinear = w.AnalysisType() == 1;
    TBordaSimitObj joints(db, nonlinear ? rblk::kRibJointsII : rblk::kRibJoints);
    joints.Build(results, &w.Calc.LoadStore, nonlinear, true);
    TPackedFile& file = *db.ResultFile();
    if (nonlinear) {
      const int32_t repeats = w.PassRepeats();
      for (int32_t k = 0; k < repeats; ++k) joints.AppendToFile(file);
    } else {
      joints.SaveToFile(file);
    }
  }
  w.Database().ResetResultScales(9, 14);
  w.ModelSettingsChanged = true;
}
