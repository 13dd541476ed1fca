// The loads that a pass sends to the solver: cases renumbered for it, the
// lines of every load block counted, and the loads chained per entity.
#include "analysis/CalcWindow.h"
#include "analysis/LoadCounting.h"
#include "analysis/PrepErrors.h"
#include "analysis/SzamElokObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Bytes of the analysis parameter record.
constexpr int kParamMasses = 35;       // the mass table's masses are taken into account
constexpr int kParamMassLoads = 36;    // masses become loads (vibration II)
constexpr int kParamOwnMasses = 38;    // the elements' own masses

bool ParamByte(const TSzamParamRec& p, int byte) {
  return reinterpret_cast<const uint8_t*>(&p)[byte] != 0;
}

}  // namespace

void TSzamElokObj::AddCombinationLoads(const TTeherKombRec& combination, int32_t newCase, int64_t n) {
  TSwapFile& store = window_.Calc.LoadStore;
  for (int64_t i = 1; i <= n; ++i) {
    if (i % 100 == 0 && window_.IsStopped()) return;
    TTeherRec r{};
    store.Get(i, &r);
    if (r.Case < 1 || r.Case > kMaxCombinationCases) continue;
    const double factor = combination.Factors[r.Case - 1];
    if (factor == 0) continue;
    TTeherRec scaled{};
    TDBTeherObj::ScaleLoad(r, scaled, factor);
    scaled.Case = newCase;
    store.Append(&scaled);
  }
}

void TSzamElokObj::CollectLoads() {
  TKorvDataBase& db = window_.Database();
  TCalcModelStores& c = window_.Calc;
  const TSzamParamRec& params = window_.Params();
  const uint8_t type = params.Type;
  const int32_t chosen = params.CaseId;
  TSwapFile& store = c.LoadStore;

  // 1. Every load of the model.
  store.Clear();
  const TDBTeherObj& loads = db.Loads();
  const int64_t n = loads.Count();
  for (int64_t i = 1; i <= n; ++i) {
    TTeherRec r{};
    loads.GetLoad(i, r);
    store.Append(&r);
  }

  // 2. The cases for the solver: the design code's own, or the combinations
  // appended after the load cases.
  const int32_t caseCount = int32_t(db.LoadCases().Count());
  if (window_.DesignCodePass) {
    int32_t pass = window_.Pass;
    db.DesignCode().PrepareExtraAnalysis(&pass, &chosen, &store);
  } else if (type != 0 && db.Combinations().Count() > 0 && chosen > caseCount) {
    for (int64_t k = 1; k <= db.Combinations().Count(); ++k) {
      TTeherKombRec comb{};
      db.Combinations().GetCombination(k, comb);
      AddCombinationLoads(comb, caseCount + int32_t(k), n);
      if (window_.IsStopped()) return;
    }
  }

  // 3. Kept before a case is chosen.
  LoadStore.Clear();
  for (int64_t i = 1; i <= store.Count(); ++i) LoadStore.Append(store.GetRecordPtr(i));

  // 4. A run of one case takes its loads as case 1.
  if (type == 1 || type == 4 || ((type == 2 || type == 3) && chosen > 0)) {
    store.Clear();
    for (int64_t i = 1; i <= LoadStore.Count(); ++i) {
      if (i % 100 == 0 && window_.IsStopped()) return;
      TTeherRec r{};
      LoadStore.Get(i, &r);
      if (r.Case != chosen) continue;
      r.Case = 1;
      store.Append(&r);
    }
  }

  // 5. Point and line loads on surfaces onto their elements.
  loads.DistributeSurfaceLoads(store);

  // 6. Empty chains and counters.
  const int64_t lineCount = db.Lines().Count(), surfaceCount = db.Surfaces().Count(),
                supportCount = db.Supports().Count();
  c.LineLoads.assign(size_t(lineCount) + 1, {});
  c.SurfaceLoads.assign(size_t(surfaceCount) + 1, {});
  c.SupportLoads.assign(size_t(supportCount) + 1, {});
  Counts = TLoadCounts{};
  MassesPass1 = MassesPass2 = WeightsPass1 = SelfWeightPass1 = SelfWeightPass2 = false;
  const int32_t masses = int32_t(db.Masses().Count());
  const bool useMasses = ParamByte(params, kParamMasses), massLoads = ParamByte(params, kParamMassLoads),
             ownMasses = ParamByte(params, kParamOwnMasses);

  // 7. Vibration of the unloaded structure: the masses only.
  if ((type == 2 || type == 3) && chosen == 0) {
    store.Clear();
    if (type == 2) {
      Counts.NodalLines1 = masses;
      MassesPass1 = true;
      SelfWeightPass1 = ownMasses;
    } else {
      if (massLoads) {
        Counts.NodalLines1 += masses;
        WeightsPass1 = true;
        SelfWeightPass1 = ownMasses;
      }
      Counts.NodalLines2 = masses;
      MassesPass2 = true;
      SelfWeightPass2 = ownMasses;
    }
    return;
  }

  // 8. Count and chain every load.
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= store.Count(); ++i) {
    if (i % 100 == 0 && window_.IsStopped()) return;
    TTeherRec r{};
    store.Get(i, &r);
    const int kind = r.Kind;
    const TLoadBlock block = LoadBlockOf(r);
    if (block == TLoadBlock::Nodal) {
      ++Counts.NodalLines1;
    } else if (block == TLoadBlock::Support) {
      if (r.Entity < 1 || r.Entity > supportCount) RefuseEntity(12606, {i, r.Case});
      ++Counts.SupportLoads;
      c.SupportLoads[size_t(r.Entity)].push_back(int32_t(i));
    } else if (block == TLoadBlock::Beam || block == TLoadBlock::Truss || block == TLoadBlock::Rib) {
      if (r.Entity < 1 || r.Entity > lineCount) RefuseEntity(12606, {i, r.Case});
      ++(block == TLoadBlock::Beam ? Counts.BeamLoads : block == TLoadBlock::Truss ? Counts.TrussLoads : Counts.RibLoads);
      c.LineLoads[size_t(r.Entity)].push_back(int32_t(i));
    } else if (block == TLoadBlock::Surface) {
      if (r.Entity < 1 || r.Entity > surfaceCount) RefuseEntity(12606, {i, r.Case});
      const TSurfaceRec& s = surfaces.Surface(r.Entity);
      c.SurfaceLoads[size_t(r.Entity)].push_back(int32_t(i));
      // Counted by the writers' own rules: an element that takes no part
      // carries no edge, and a kind no block writes is not counted.
      if (kind == 17) {
        if (s.Kind != 0) Counts.EdgeLoads += FlaggedEdgeCount(r, s.CornerCount);
        continue;
      }
      const bool quad = s.CornerCount == 4;
      if (SurfaceLoadWritten(kind, s.Kind, false)) ++(quad ? Counts.MembraneQuadLoads : Counts.MembraneTriangleLoads);
      if (SurfaceLoadWritten(kind, s.Kind, true)) ++(quad ? Counts.PlateQuadLoads : Counts.PlateTriangleLoads);
    }
  }

  // 9. What the analysis type adds.
  switch (type) {
    case 0: case 1: {
      Counts.NodalLines1 += Counts.SupportLoads;
      const TDBCspObj& nodes = db.Nodes();
      for (int64_t i = 1; i <= nodes.Count(); ++i) {
        TNodeAttrRec a{};
        nodes.GetAttr(i, a);
        Counts.NodalLines1 += HasPrescribed(a.Prescribed);
      }
      const TDBVonalObj& lines = db.Lines();
      for (int64_t i = 1; i <= lineCount; ++i) {
        TLineFpAttrRec fp{};
        lines.GetFpAttr(i, fp);
        Counts.NodalLines1 += MiddlePrescribed(i, fp);
      }
      break;
    }
    case 2:
      if (useMasses) {
        Counts.NodalLines1 += masses;
        MassesPass1 = true;
      }
      SelfWeightPass1 = ownMasses;
      break;
    case 3:
      Counts.NodalLines2 = Counts.NodalLines1;
      if (massLoads) {
        SelfWeightPass1 = ownMasses;
        if (useMasses) {
          Counts.NodalLines1 += masses;
          WeightsPass1 = true;
        }
      }
      if (useMasses) {
        Counts.NodalLines2 += masses;
        MassesPass2 = true;
      }
      SelfWeightPass2 = ownMasses;
      break;
    default: break;
  }
}
