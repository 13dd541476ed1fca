// The required reinforcement through the whole road: a one-way slab strip is
// built, analysed by the program's linear analysis, given reinforcement
// parameters, and the model's design store answers the bottom x steel at
// midspan, against the area worked by hand from M = qL²/8.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/SzamElokObj.h"
#include "analysis/tests/CaseGroups.h"
#include "analysis/tests/SlabModels.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "design/rcbeam/surface/VasalasEllObj.h"
#include "design/rcbeam/surface/tests/VasalasRoadModel.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/DesignResultReader.h"
#include "model/core/PendingOwners.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/DesignHintSource.h"

namespace {

// Hand calculation, per metre of width (b = 1000 mm, d = 200 - 30 = 170 mm):
//   M = q L² / 8 = 10 · 6² / 8 = 45 kNm/m = 45·10⁶ Nmm/m
//   μ = M / (b d² fc), ξ = 1 − √(1 − 2μ), As = M / (fy d (1 − ξ/2))
// Eurocode, C25 with γc = 1.5, α = 0.85: fc = 0.85 · 25 / 1.5 = 14.1667 N/mm²,
// fy = 435 N/mm²:
//   μ = 45e6 / (1000 · 28900 · 14.1667) = 0.10991, ξ = 0.11672 (below ξ0:
//   no compression steel), As = 45e6 / (435 · 170 · 0.94164) = 646.2 mm²/m.
// Hungarian, fc = 14 N/mm², fy = 350 N/mm²:
//   μ = 45e6 / (1000 · 28900 · 14) = 0.11122, ξ = 0.11821,
//   As = 45e6 / (350 · 170 · 0.94090) = 803.8 mm²/m.
// Tolerance 3 %: statics fixes the whole moment across the midspan section
// at q b L² / 8; the point value on the centre line differs from the mean by
// the strip's anticlastic bending (ν = 0.3 on free long edges) and by the
// mesh's discretisation (twelve quadrilaterals over the span), each about
// a per cent; As follows M almost proportionally at this μ.
TEST_F(TVasalasRoadTest, MidspanBottomSteelOfAOneWayStripIsTheAreaOfQLSquaredOverEight) {
  struct TVasalasRoadCode {
    uint8_t code;
    bool euro;
    double area;
  };
  for (const TVasalasRoadCode c : {TVasalasRoadCode{dcEurocode, true, 646.2}, TVasalasRoadCode{dcHungarian, false, 803.8}}) {
    SCOPED_TRACE(int32_t(c.code));
    TKorvDataBase db;
    db.Create();
    db.SetDesignCode(c.code);
    const TSlabGrid g = VasalasRoadStrip(db);
    ASSERT_TRUE(db.Save(folder.File(c.euro ? "strip-ec.kvs" : "strip-hu.kvs"), false));
    bool started = false;
    TSzamParamRec params{};
    ASSERT_TRUE(RunAnalysis(db, 0, started, params));
    VasalasRoadParameters(db, c.euro);
    ASSERT_NE(SurfaceDesignStoresOf(db), nullptr);
    // Element (6, 0) has its fourth corner (point 7) at x = 3 m on the
    // centre line y = 0.5 m.
    const int32_t surface = g.surfaces[size_t(0 * kVasalasRoadAlong + 6)];
    TVasalasPontRec p{};
    int32_t value = 0;
    std::string caseName;
    ASSERT_TRUE(owners::ReadDesignResult(db, {drkReinforcement, 1, 0, 1, 81, surface, 7}, &p, int32_t(sizeof p),
                                         value, caseName));
    EXPECT_NEAR(p.Value[0] / c.area, 1, 0.03) << p.Value[0];
    EXPECT_EQ(p.Status[0], vsNormal);
    // No hogging anywhere in a simply supported strip: the top x layer
    // carries distribution steel only (negative), the y layers next to none.
    EXPECT_LE(p.Value[2], 0.0f);
    EXPECT_LT(std::fabs(p.Value[1]), 0.3 * c.area);
    // The support on the centre line (element (0, 0), point 7 at x = 0,
    // y = 0.5 m, where symmetry leaves no twisting) carries no moment.
    const int32_t atSupport = g.surfaces[size_t(0)];
    ASSERT_TRUE(owners::ReadDesignResult(db, {drkReinforcement, 1, 0, 1, 81, atSupport, 7}, &p, int32_t(sizeof p),
                                         value, caseName));
    EXPECT_LT(std::fabs(p.Value[0]), 0.02 * c.area) << p.Value[0];
  }
}

// The check of placed reinforcement through the same road. Without bars
// placed nothing is checked, but every point keeps its design moments: at
// midspan on the centre line, where symmetry leaves no twisting,
//   mx,design = |mx| + |mxy| = q L² / 8 = 10 · 6² / 8 = 45 kNm/m,
// the same in the design and the service state of a single case, and the
// low and high of the pair equal. Tolerance 3 %, as above.
TEST_F(TVasalasRoadTest, CheckKeepsTheMidspanDesignMomentOfAOneWayStrip) {
  TKorvDataBase db;
  db.Create();
  db.SetDesignCode(dcEurocode);
  const TSlabGrid g = VasalasRoadStrip(db);
  ASSERT_TRUE(db.Save(folder.File("strip-check.kvs"), false));
  bool started = false;
  TSzamParamRec params{};
  ASSERT_TRUE(RunAnalysis(db, 0, started, params));
  VasalasRoadParameters(db, true);
  const int32_t surface = g.surfaces[size_t(0 * kVasalasRoadAlong + 6)];
  TVasalasEllPoint p{};
  int32_t value = 0;
  std::string caseName;
  ASSERT_TRUE(owners::ReadDesignResult(db, {drkReinforcementCheck, 1, 0, 1, 179, surface, 7}, &p, int32_t(sizeof p),
                                       value, caseName));
  EXPECT_EQ(p.State, vesNone);
  EXPECT_NEAR(std::fabs(p.Pairs[2 * vepMx1]) / 45.0, 1, 0.03) << p.Pairs[2 * vepMx1];
  EXPECT_EQ(p.Pairs[2 * vepMx1], p.Pairs[2 * vepMx1 + 1]);
  EXPECT_EQ(p.Pairs[2 * vepMx2], p.Pairs[2 * vepMx1]);
  // The same point through the model's design result reader.
  float pairs[16];
  uint8_t status = 9;
  ASSERT_TRUE(DesignResults().ReinforcementCheck(surface, 7, pairs, status));
  EXPECT_EQ(pairs[2 * vepMx1], p.Pairs[2 * vepMx1]);
  EXPECT_EQ(status, vesNone);
}

// The governing combination behind the required reinforcement, through the
// same road: the strip carries the model's first case LC1 (10 kN/m² down)
// in a permanent group G (f1 1.35) and two variable cases in group Q (f1 1.5,
// f3 0.7): C2 with 5 kN/m² down and C3 with 2 kN/m² up. The midspan bottom x
// steel is governed by the largest sagging moment, 1.35 LC1 + 1.5 C2 with C2
// leading (C3 relieves and stays out); the Eurocode rules of the design
// combination label it "[1.35*LC1] {1.5*C2}": the permanent case with f1, the
// leading case with f1 (its group kind, variable, is the reference kind).
TEST_F(TVasalasRoadTest, GoverningSteelNamesItsDesignCombination) {
  TKorvDataBase db;
  db.Create();
  db.SetDesignCode(dcEurocode);
  const TSlabGrid g = VasalasRoadStrip(db);
  fixture::AddLoadCases(db, 3);
  LoadSlabUniformly(db, g, 2, -5.0f);
  LoadSlabUniformly(db, g, 3, 2.0f);
  SetPermanentAndVariableCases(db, 3);
  ASSERT_TRUE(db.Save(folder.File("strip-governing.kvs"), false));
  bool started = false;
  TSzamParamRec params{};
  ASSERT_TRUE(RunAnalysis(db, 0, started, params));
  VasalasRoadParameters(db, true);
  const int32_t surface = g.surfaces[size_t(0 * kVasalasRoadAlong + 6)];
  TVasalasPontRec p{};
  int32_t value = 0;
  std::string caseName;
  ASSERT_TRUE(owners::ReadDesignResult(db, {drkReinforcement, 1, 6, 2, 81, surface, 7}, &p, int32_t(sizeof p),
                                       value, caseName));
  EXPECT_EQ(p.Case[0], 2);
  EXPECT_GT(p.Value[0], 0.0f);
  EXPECT_EQ(caseName, "[1.35*LC1] {1.5*C2}");
  // A single case still names the case.
  ASSERT_TRUE(owners::ReadDesignResult(db, {drkReinforcement, 1, 0, 2, 81, surface, 7}, &p, int32_t(sizeof p),
                                       value, caseName));
  EXPECT_EQ(caseName.find('['), std::string::npos) << caseName;
}

// The crack widths of the same strip name the service combination behind a
// face: with Φ16/100 in every layer (As = 2011 mm²/m, so that the steel
// stays below its limit: σs ≈ 67.5e6 / (2011 · 0.85 · 162) ≈ 244 N/mm² under
// the largest moment), the bottom face at midspan is governed by the largest
// sagging moment of the characteristic combination (the model's
// serviceability setting 1), LC1 + C2 = (10 + 5) · 6² / 8 = 67.5 kNm/m with
// C2 leading; the Eurocode service rules show the permanent case and the
// leading case of the characteristic combination by name alone: "[LC1] {C2}".
TEST_F(TVasalasRoadTest, GoverningCrackWidthNamesItsServiceCombination) {
  TKorvDataBase db;
  db.Create();
  db.SetDesignCode(dcEurocode);
  const TSlabGrid g = VasalasRoadStrip(db);
  fixture::AddLoadCases(db, 3);
  LoadSlabUniformly(db, g, 2, -5.0f);
  LoadSlabUniformly(db, g, 3, 2.0f);
  SetPermanentAndVariableCases(db, 3);
  ASSERT_TRUE(db.Save(folder.File("strip-governing-cracks.kvs"), false));
  bool started = false;
  TSzamParamRec params{};
  ASSERT_TRUE(RunAnalysis(db, 0, started, params));
  VasalasRoadParameters(db, true);
  TVasItemRec bar{};
  bar.Diameter = 0.016f, bar.Spacing = 0.10f, bar.Distance = 0.03f;
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i)
    for (int layer = 1; layer <= 4; ++layer) db.Surfaces().Distribution().SetItems(i, layer, &bar, 1);
  const int32_t surface = g.surfaces[size_t(0 * kVasalasRoadAlong + 6)];
  TRepedesPontRec p{};
  int32_t value = 0;
  std::string caseName;
  ASSERT_TRUE(owners::ReadDesignResult(db, {drkCrackWidth, 1, 6, 2, 114, surface, 7}, &p, int32_t(sizeof p), value,
                                       caseName));
  EXPECT_GT(p.Face[0].W1, 0.0f);
  EXPECT_EQ(p.Face[0].Case, 2);
  EXPECT_NEAR(std::fabs(p.Face[0].Forces[3]) / 67.5, 1, 0.03) << p.Face[0].Forces[3];
  EXPECT_EQ(caseName, "[LC1] {C2}");
}

}  // namespace
