// A nonlinear run of a reinforced slab strip through the whole road: the
// strip of the required reinforcement's road (L = 6 m, 1 m wide, h = 200 mm,
// held along x = 0 and x = L) with its placed bars under the Eurocode,
// analysed linearly and then nonlinearly with its placed reinforcement, as
// the nonlinear dialog fills the run's record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/RunParamRecords.h"
#include "analysis/tests/SlabModels.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/KvEredmFile.h"

namespace {

constexpr int32_t kMKappaRoadAlong = 12, kMKappaRoadAcross = 2, kMKappaRoadIncrements = 10;

float MKappaRoadMidspanZ(const TPackedFile& results, uint16_t block, int32_t record) {
  float r[6] = {};
  EXPECT_TRUE(results.ReadBlockPart(block, (record - 1) * 24 + 1, 24, r)) << block << " " << record;
  return r[2];
}

struct TMKappaRoadCase {
  const char* name;
  float q;               // kN/m², downwards
  float bottom, top;     // bar diameters of the bottom and top layers, at 150 mm
  float lowest, highest;  // bounds of the nonlinear midspan deflection over the linear one
};

struct TMKappaRoadResult {
  bool ran = false;
  std::string message;
  float linear = 0, nonlinear = 0;
};

TMKappaRoadResult RunMKappaRoad(const TMKappaRoadCase& c) {
  TMKappaRoadResult out;
  static std::string message;
  message.clear();
  ShowExceptionMessageProc = [](int32_t, const std::string& m) { message = m; };
  ShowErrorProc = [](const std::string& m) { message = m; };
  ScratchFolder folder;
  TKorvDataBase db;
  db.Create();
  db.SetDesignCode(dcEurocode);
  const TSlabGrid g = BuildSlab(db, kMKappaRoadAlong, kMKappaRoadAcross, 6, 0.2f, ekPlate, false);
  HoldUnusedFreedoms(db, g, kPlateUnused);
  for (int32_t j = 0; j <= g.rows; ++j)
    for (int32_t i : {0, g.n}) db.Nodes().PutDofMask(g.Node(i, j), kPlateUnused | 0x04);
  size_t at = 0;
  for (int32_t j = 0; j <= g.rows; ++j)
    for (int32_t i = 0; i <= g.n; ++i) {
      if (i < g.n) ++at;
      if (j < g.rows) {
        if (i == 0 || i == g.n) db.Lines().PutFpAttrByte(g.lines[at], kPlateUnused | 0x04);
        ++at;
      }
    }
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, -c.q);
  // C30/37 and B500 of the code, 30 mm to every layer's centre.
  const int32_t standard = db.DesignCode().OwnMaterialCodeNumber();
  TMaterialRec m{};
  db.Materials().GetMaterial(1, m);
  m.Standard = standard;
  m.Kind = kMaterialConcrete;
  m.Ex = m.Ey = 33e6;
  m.Design[5] = 0.0035;
  m.Design[6] = 30000;
  m.Design[7] = 1.5;
  m.Design[8] = 1.0;
  db.Materials().PutMaterial(1, m);
  TRebarSteelRec steel{};
  steel.Standard = standard;
  steel.Name.Set("B500");
  steel.E = 2e8;
  steel.Strength = 434782.6;
  steel.Strain2 = 0.01;
  const int64_t steelIndex = db.RebarSteels().AddRebarSteel(steel);
  // Layers 1 and 2 lie at the bottom face (x, y), 3 and 4 at the top.
  TVasItemRec bottom{}, top{};
  bottom.Diameter = c.bottom, top.Diameter = c.top;
  bottom.Spacing = top.Spacing = 0.15f;
  bottom.Distance = top.Distance = 0.03f;
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
    TReinforcementParamRec p{};
    p.Defined = 1;
    p.Thickness = 0.2f;
    p.Concrete = 1;
    p.RebarSteel = int32_t(steelIndex);
    for (int32_t offset : {21, 25, 29, 33}) p.SetFloatAt(offset, 0.03f);
    db.Surfaces().Params().PutParams(i, p);
    for (int layer = 1; layer <= 4; ++layer)
      db.Surfaces().Distribution().SetItems(i, layer, layer <= 2 ? &bottom : &top, 1);
  }
  if (!db.Save(folder.File("cracked-strip.kvs"), false)) return out;
  bool started = false;
  TSzamParamRec linear{};
  if (!RunAnalysis(db, 0, started, linear)) {
    out.message = message;
    return out;
  }
  const int32_t mid = g.Node(kMKappaRoadAlong / 2, 1);
  out.linear = MKappaRoadMidspanZ(*db.ResultFile(), rblk::kNodeDisplacements, mid);
  // The whole load in ten increments, up to fifty iterations each, the
  // stiffness renewed at every iteration, every increment's results kept.
  TNonlinearValues values;
  values.CaseId = 1;
  values.Increments = kMKappaRoadIncrements;
  values.Iterations = 50;
  values.UpdateInterval = 1;
  values.Reinforcement = true;
  values.LastIncrementOnly = false;
  TSzamParamRec params{};
  FillNonlinearRecord(values, true, params);
  if (!db.ReopenForWrite()) return out;
  {
    TCalcWindow w(db, params);
    EXPECT_TRUE(w.NonlinearWithReinforcement);
    out.ran = w.Execute();
  }
  db.ReopenCurrent();
  out.message = message;
  if (!out.ran) return out;
  const int32_t nodes = (g.n + 1) * (g.rows + 1);
  out.nonlinear = MKappaRoadMidspanZ(*db.ResultFile(), rblk::kNodeDisplacementsII,
                                     (kMKappaRoadIncrements - 1) * nodes + mid);
  return out;
}

// Linear: EI = 33e6 * 0.2^3/12 = 22000 kNm²/m, w = 5 q L^4 / (384 EI)
// = 5 * q * 1296 / 8448000 = 0.767 mm per kN/m²; the free long edges
// leave the strip a beam.
//
// Uncracked: q = 1 gives qL²/8 = 4.5 kNm/m, below any cracking moment
// (fctm h²/6 = 2900 * 0.04 / 6 = 19.3 kNm/m at most), so the strip keeps
// its uncracked stiffness: the linear deflection within 5 per cent.
//
// Cracked: q = 10 gives 45 kNm/m at midspan. The fully cracked section of
// 12 mm bars at 150 mm (As = 7.54e-4 m²/m, d = 0.17, n = 200/33 = 6.06):
// x² / 2 = n As (d - x) gives x = 0.0351, EI_cr = Es As (d - x)(d - x/3)
// = 2e8 * 7.54e-4 * 0.1349 * 0.1583 = 3219.9, 22000 / 3219.9 = 6.83 times
// softer: the strip bends no more than 6.83 times the linear deflection.
// The code's interpolation between the states, zeta = 1 - (Mcr/M)²
// with the largest cracking moment 19.3 and no long-term loss, summed
// over the span (sum of kappa * x/2 * dx, 6000 slices) gives 5.26 times
// the linear deflection; a strip that cracks earlier bends more. So the
// ratio lies between 5 and 6.83.
//
// Bottom bars of 12 mm, top bars of 8 mm: the sagging moment stretches
// the bottom face, so the 12 mm bars carry the tension and the same bounds
// hold. Read with the wrong sign, the 8 mm bars (As = 3.35e-4) would carry
// the tension: their yield moment As fyd z = 3.35e-4 * 434783 * 0.16
// = 23 kNm/m is half the midspan moment, and the strip could not carry
// the load.
TEST(MKappaRoad, ANonlinearStripFollowsItsSectionFromUncrackedToCracked) {
  OpenProgramTexts();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  InstallDesignFormulas(nullptr);
  InstallSurfaceDesignFormulas();
  const TMKappaRoadCase cases[] = {
      {"uncracked", 1, 0.012f, 0.012f, 0.95f, 1.05f},
      {"cracked", 10, 0.012f, 0.012f, 5.0f, 6.83f},
      {"cracked, stronger bottom", 10, 0.012f, 0.008f, 5.0f, 6.83f},
  };
  for (const TMKappaRoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TMKappaRoadResult r = RunMKappaRoad(c);
    ASSERT_TRUE(r.ran) << r.message;
    EXPECT_NEAR(r.linear, -0.000767f * c.q, 0.01f * 0.000767f * c.q);
    EXPECT_GT(r.nonlinear / r.linear, c.lowest) << r.nonlinear << " " << r.linear;
    EXPECT_LT(r.nonlinear / r.linear, c.highest) << r.nonlinear << " " << r.linear;
  }
  InstallDesignFormulas(nullptr);
  ShowExceptionMessageProc = nullptr;
  ShowErrorProc = nullptr;
  AskYesNoProc = nullptr;
}

}  // namespace
