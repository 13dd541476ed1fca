// The steps of the result processing that store what the solver gave for
// beds, supports, springs and gaps, unchanged but for the centre values of
// the surface beds.
#include <array>
#include <cstring>
#include <string>

#include "analysis/CalcWindow.h"
#include "analysis/SzamFeld.h"
#include "analysis/WorkStores.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/KvEredmFile.h"

namespace {

// Stores the solver's results for beds, supports, springs and gaps in the result file. The steps
// share one pattern: complete the swap store in window_.Work where needed, combine the seismic
// cases in it, write it to the file, then reset the result scales concerned and mark the model
// settings as changed. Combining has to come before writing, as the file receives what the store
// then holds. Analysis type 1 has blocks of its own, which are appended to.
constexpr int32_t kTextSupports = 2929, kTextSprings = 2931, kTextGaps = 2934;

// Shows a step's text while it runs.
struct TStepText {
  // The destructor clears the message on any way out of the step, an exception included. Copying
  // is ruled out, since the end of a copy would clear the text early.
  TStepText(TCalcWindow& window, int32_t text) : w(window) {
    if (text > 0) w.ShowMessageRange(ProgramText(text), 0);
  }
  ~TStepText() { w.ShowMessageRange(std::string(), 0); }
  TStepText(const TStepText&) = delete;
  TStepText& operator=(const TStepText&) = delete;
  TCalcWindow& w;
};

}  // namespace

// Appending keeps the results already in the nonlinear block and adds this run's after them.
void TSzamFeldObj::StoreOrAppend(TSwapFile& store, uint16_t linearBlock, uint16_t nonlinearBlock) {
  TPackedFile& file = *window_.Database().ResultFile();
  if (window_.AnalysisType() == 1) {
    file.AppendSwapFile(nonlinearBlock, store);
  } else {
    store.SaveToPacked(file, linearBlock);
  }
}

void TSzamFeldObj::StoreBarBedReactions() {
  CombineSeismicCases(window_.Work->BeamBedForces, window_.BeamCount(), 6);
  StoreRepeated(window_.Work->BeamBedForces, rblk::kBeamBeds, rblk::kBeamBedsII);
  window_.Database().ResetResultScales(50, 57);
  window_.ModelSettingsChanged = true;
}

void TSzamFeldObj::StoreRibBedReactions() {
  CombineSeismicCases(window_.Work->RibBedForces, window_.RibCount(), 9);
  StoreRepeated(window_.Work->RibBedForces, rblk::kRibBeds, rblk::kRibBedsII);
  window_.Database().ResetResultScales(50, 57);
  window_.ModelSettingsChanged = true;
}

void TSzamFeldObj::StoreSurfaceBedReactions() {
  TCalcWindow& w = window_;
  TSwapFile& store = w.Work->SurfaceBedForces;
  const TDBFeluletObj& surfaces = w.Database().Surfaces();
  const int64_t count = surfaces.Count();
  // Records lie result by result with one per surface, so with 10 surfaces result 3 of surface 4
  // is record 2 * 10 + 4 = 24. Without surfaces the number of results is 0, which avoids the
  // division.
  const int64_t results = count > 0 ? store.Count() / count : 0;
  // The bed's centre from its corners and edge middles, as the element
  // interpolates it.
  for (int64_t r = 1; r <= results; ++r) {
    for (int64_t s = 1; s <= count; ++s) {
      const TSurfaceRec& rec = surfaces.Surface(s);
      uint8_t bed[12];
      std::memcpy(bed, reinterpret_cast<const uint8_t*>(&rec) + offsetof(TSurfaceRec, Foundation), 12);
      // A bed is present when one of its 12 bytes is not zero; without one there is no centre to
      // complete.
      bool bedded = false;
      for (const uint8_t c : bed) bedded = bedded || c != 0;
      if (rec.Kind == 0 || !bedded) continue;
      std::array<float, 27> v{};
      const int64_t at = (r - 1) * count + s;
      store.Get(at, v.data());
      const bool quad = TDBFeluletObj::CornersOf(rec) == 4;
      const int corners = quad ? 4 : 3;
      // The weights add up to 1, so an even bed reaction gives the same value at the centre: 4 *
      // -0.25 + 4 * 0.5 for a quad, 3 * -1/9 + 3 * 4/9 for a triangle.
      const double cornerWeight = quad ? -0.25 : -1.0 / 9, middleWeight = quad ? 0.5 : 4.0 / 9;
      // Points alternate: corner, the middle of the edge after it, ...
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int p = 0; p < 2 * corners; ++p) sum += (p % 2 ? middleWeight : cornerWeight) * v[size_t(3 * p + c)];
        // Three values per point: the centre of a quad starts at 24, that of a triangle at 18.
        v[size_t(3 * 2 * corners + c)] = float(sum);
      }
      store.Put(at, v.data());
    }
    ProcessMessages();
  }
  // Comes after the centres so that the combined cases include them.
  CombineSeismicCases(store, count, 27);
  StoreOrAppend(store, rblk::kSurfaceBeds, rblk::kSurfaceBedsII);
  w.Database().ResetResultScales(58, 61);
  w.ModelSettingsChanged = true;
}

void TSzamFeldObj::StoreSupportForces() {
  TCalcWindow& w = window_;
  TStepText text(w, kTextSupports);
  TCalcWorkStores& work = *w.Work;
  TByteIndexFile& store = work.SupportForces;
  TKorvDataBase& db = w.Database();
  const TDBTamaszObj& supports = db.Supports();
  const int64_t count = supports.Count();
  // Every result gets the entries of all supports, also when the solver
  // reported none of them in the last cases: readers find a result's
  // entries by their place.
  const int64_t results = work.NodeCount > 0 ? work.NodeDisplacements.Count() / work.NodeCount : 0;
  const std::array<float, 6> zero{};
  while (count > 0 && store.Count() < results * count) {
    // The entry count gives the next place: with 4 supports and 9 entries, 9 % 4 + 1 = 2 is the
    // next support. This holds only while entries are added in support order.
    const int64_t s = store.Count() % count + 1;
    uint8_t header[5] = {};
    const int64_t e = store.Add(header);
    // Kinds 5 and 6 have three force records per result, the others one.
    const int records = supports.Support(s).Kind == 5 || supports.Support(s).Kind == 6 ? 3 : 1;
    for (int k = 0; k < records; ++k) store.AddSubItem(e, zero.data());
  }
  CombineSeismicCases(store, count, 6);
  TPackedFile& file = *db.ResultFile();
  if (w.AnalysisType() == 1) {
    AppendIndexed(store, rblk::kSupportIndexII, rblk::kSupportForcesII, kSupportForceBytes);
  } else {
    store.SaveToPacked(file, rblk::kSupportIndex, rblk::kSupportForces);
  }
  db.ResetResultScales(42, 48);
  db.ResetResultScales(50, 56);
  w.ModelSettingsChanged = true;
}

void TSzamFeldObj::StoreSpringForces() {
  TStepText text(window_, kTextSprings);
  std::array<int32_t, 10> kinds{};
  window_.Database().Lines().GetKindCounts(kinds);
  // The number of springs is the number of records per result.
  CombineSeismicCases(window_.Work->SpringForces, kinds[lkSpring], 6);
  StoreOrAppend(window_.Work->SpringForces, rblk::kSpringForces, rblk::kSpringForcesII);
  window_.Database().ResetResultScales(62, 67);
  window_.ModelSettingsChanged = true;
}

void TSzamFeldObj::StoreGapForces() {
  TStepText text(window_, kTextGaps);
  std::array<int32_t, 10> kinds{};
  window_.Database().Lines().GetKindCounts(kinds);
  CombineSeismicCases(window_.Work->GapForces, kinds[lkGap], 1);
  StoreOrAppend(window_.Work->GapForces, rblk::kContactForces, rblk::kContactForcesII);
  window_.Database().ResetResultScales(68, 68);
  window_.ModelSettingsChanged = true;
}
