#include "analysis/SzamFeld.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/WorkStores.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "model/core/KorvDataBase.h"
#include "results/store/KvEredmFile.h"

namespace {

constexpr int32_t kTextDisplacements = 2925;

#pragma pack(push, 1)
struct TResultIndexRec {
  int32_t First;
  int32_t Count;
};
#pragma pack(pop)
static_assert(sizeof(TResultIndexRec) == rblk::kIndexBytes);

// The blocks a nonlinear pass appends to, with their lengths before it.
constexpr uint16_t kNonlinearBlocks[] = {rblk::kNodeDisplacementsII, rblk::kLineDisplacementsII,
                                         rblk::kSurfaceDisplacementsII, rblk::kNonlinearParams,
                                         rblk::kResultIndexII, rblk::kEquilibriumII, rblk::kStepsII};

}  // namespace

void TSzamFeldObj::Run() {
  TCalcWindow& w = window_;
  TPackedFile* file = w.Database().ResultFile();
  if (!file) return;
  w.EnableStop(false);
  ProcessMessages();
  std::map<uint16_t, int32_t> before;
  for (const uint16_t id : kNonlinearBlocks) before[id] = file->GetBlockSize(id);
  try {
    w.SetOverallPosition(95);
    const uint8_t kind = w.AnalysisType();
    if (kind <= 1) {
      StoreDisplacements();
      ProcessMessages();
      w.SetOverallPosition(98);
      if (kind == 0) {
        StoreLinearIndex();
        TKorvDataBase& db = w.Database();
        db.Combinations().SuperposeResults(*file, int32_t(db.LoadCases().Count()),
                                           [this](int32_t text, int32_t on) { ShowMessage(text, on != 0); });
      } else {
        StoreNonlinearIndex();
      }
    }
  } catch (...) {
    // No half run stays: a linear run's blocks all go (the preparation took
    // the old ones), a nonlinear run's appended records are cut off again.
    if (w.AnalysisType() == 0) {
      RemoveLinearStaticResults(*file, false);
    } else {
      for (const auto& [id, size] : before) {
        const int32_t now = file->GetBlockSize(id);
        if (now > size) file->DeleteBlockBytes(id, size, now - size);
        if (size == 0 && file->GetBlockSize(id) == 0) file->DeleteBlock(id);
      }
    }
    w.EnableStop(true);
    throw;
  }
  w.ResultsStored = true;
  w.SetOverallPosition(100);
  ProcessMessages();
  w.EnableStop(true);
}

void TSzamFeldObj::ShowMessage(int32_t textId, bool show) {
  window_.ShowMessage(show ? ProgramText(textId) : std::string());
}

void TSzamFeldObj::StoreDisplacements() {
  TCalcWindow& w = window_;
  TCalcWorkStores& work = *w.Work;
  TPackedFile& file = *w.Database().ResultFile();
  w.ShowMessageRange(ProgramText(kTextDisplacements), 0);
  struct TClear {
    TCalcWindow& w;
    ~TClear() { w.ShowMessageRange(std::string(), 0); }
  } clear{w};
  if (w.AnalysisType() == 0) {
    work.NodeDisplacements.SaveToPacked(file, rblk::kNodeDisplacements);
    if (work.MiddleCount > 0) work.LineMiddleDisplacements.SaveToPacked(file, rblk::kLineDisplacements);
    if (work.CentreCount > 0) work.SurfaceCentreDisplacements.SaveToPacked(file, rblk::kSurfaceDisplacements);
  } else {
    file.AppendSwapFile(rblk::kNodeDisplacementsII, work.NodeDisplacements);
    if (work.MiddleCount > 0) file.AppendSwapFile(rblk::kLineDisplacementsII, work.LineMiddleDisplacements);
    if (work.CentreCount > 0) file.AppendSwapFile(rblk::kSurfaceDisplacementsII, work.SurfaceCentreDisplacements);
  }
  TKorvDataBase& db = w.Database();
  db.ResetResultScales(1, 7);
  db.ResetResultScales(15, 17);
  w.ModelSettingsChanged = true;
}

void TSzamFeldObj::StoreLinearIndex() {
  TCalcWindow& w = window_;
  TPackedFile& file = *w.Database().ResultFile();
  const int32_t cases = int32_t(w.Database().LoadCases().Count());
  std::vector<TResultIndexRec> index(static_cast<size_t>(cases));
  for (int32_t i = 1; i <= cases; ++i) index[size_t(i - 1)] = {i, 1};
  file.WriteBlock(rblk::kResultIndex, index.data(), cases * rblk::kIndexBytes);
  w.Work->Increments.SaveToPacked(file, rblk::kSteps);
  w.Work->Equilibrium.SaveToPacked(file, rblk::kEquilibrium);
}

void TSzamFeldObj::StoreNonlinearIndex() {
  TCalcWindow& w = window_;
  TCalcWorkStores& work = *w.Work;
  TPackedFile& file = *w.Database().ResultFile();
  const int32_t nodes = std::max(work.NodeCount, 1);
  const int32_t n = int32_t(work.NodeDisplacements.Count() / nodes);
  const int32_t b = file.GetBlockRecordCount(rblk::kNodeDisplacementsII, kDisplacementBytes) / nodes - n + 1;
  TSzamParamRec params = w.Params();
  file.AppendBytes(rblk::kNonlinearParams, &params, rblk::kParamBytes);
  const TResultIndexRec entry{b, n};
  file.AppendBytes(rblk::kResultIndexII, &entry, rblk::kIndexBytes);
  file.AppendSwapFile(rblk::kEquilibriumII, work.Equilibrium);
  file.AppendSwapFile(rblk::kStepsII, work.Increments);
}
