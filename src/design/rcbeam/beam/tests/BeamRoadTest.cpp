// The whole road of a beam design: a simply supported beam under uniform
// load is analysed, loaded as a chain, reduced over its supports, designed
// by the Hungarian code through the installed formula set, and its curves
// give the steel at midspan from q·L²/8 and the stirrups at the support
// from the shear the code designs there, worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "design/rcbeam/beam/BeamReinforcementTable.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignFormulas.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

constexpr double kRoadSpan = 5, kRoadLoad = 50;  // m, kN/m

// The table's display units for the road: areas in cm² (2 decimals),
// section lengths in mm (1), put back afterwards.
class TGerRoadUnits {
 public:
  TGerRoadUnits() {
    OpenTextTables();
    own_ = GetQuantityObject(1) == nullptr;
    if (own_) CreateQuantityObjects();
    for (int32_t k = 1; k <= kQuantityKindCount; ++k) {
      const TQuantityKind* q = QuantityKind(k);
      const std::string key = q ? q->key : "";
      if (key != "AREA" && key != "XSECTIONSIZE") continue;
      TMertekObj* m = GetQuantityObject(k);
      saved_.push_back({m, m->BaseUnit, m->DisplayUnit, m->Decimals});
      m->BaseUnit = q->internalUnit;
      m->DisplayUnit = key == "AREA" ? 2 : 1;
      m->Decimals = key == "AREA" ? 2 : 1;
    }
  }
  ~TGerRoadUnits() {
    for (const TSaved& s : saved_) {
      s.Unit->BaseUnit = s.Base;
      s.Unit->DisplayUnit = s.Display;
      s.Unit->Decimals = s.Decimals;
    }
    if (own_) FreeQuantityObjects();
  }
  TGerRoadUnits(const TGerRoadUnits&) = delete;
  TGerRoadUnits& operator=(const TGerRoadUnits&) = delete;

 private:
  struct TSaved {
    TMertekObj* Unit;
    int32_t Base, Display, Decimals;
  };
  bool own_ = false;
  std::vector<TSaved> saved_;
};

class BeamRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ReleaseDesignFormulas();
    InstallBeamDesignFormulas();
    TKorvDataBase& db = model.db;
    db.SetDesignCode(0);
    db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    db.Nodes().AddNode({kRoadSpan, 0, 0}, 0, false, 0);
    analysed::AddSteel(db);
    analysed::AddBar(db, 1, 2, lkBeam);
    // Hinged at both ends: every freedom held but the rotation about y,
    // about which the beam bends under a vertical load.
    for (int32_t node : {1, 2}) {
      TSupportRec r{};
      r.Node = node;
      for (double& k : r.Stiffness) k = 1e12;
      r.Stiffness[4] = 0;
      db.Supports().AddSupport(r);
    }
    fixture::AddLoadCases(db, 1);
    TTeherRec q = fixture::MakeLoad(1, 1, 4);
    SetLoadSingle(q, 17, float(-kRoadLoad));
    SetLoadSingle(q, 41, float(-kRoadLoad));
    SetLoadByte(q, 57, 'G');
    SetLoadSingle(q, 58, 0);
    SetLoadSingle(q, 62, float(kRoadSpan));
    db.Loads().Append(&q);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    db.Lines().SetFlag(1, kFlagsSelected, true);

    // The design's materials: concrete of fcd 12 N/mm², fctd 1 N/mm²,
    // εb01 0.002, εbH 0.0035; bars of fyd 350 N/mm², Es 200000 N/mm²,
    // εs1 0.00175; stirrups of 210 N/mm² (stresses in kN/m²).
    TMaterialRec c{};
    c.Name.Set("concrete");
    c.Ex = 3e7;
    c.Poisson = 0.2;
    c.Density = 2500;
    c.Kind = kMaterialConcrete;
    c.Standard = 0;
    SetMaterialValue(c, 173, 12000);
    SetMaterialValue(c, 181, 1000);
    SetMaterialValue(c, 189, 0.002);
    SetMaterialValue(c, 205, 0.002);
    SetMaterialValue(c, 213, 0.0035);
    concrete_ = int32_t(db.Materials().AddMaterial(c));
    TRebarSteelRec bars{};
    bars.Name.Set("bars");
    bars.E = 200000e3;
    bars.Strength = 350000;
    bars.Strain1 = 0.00175;
    steel_ = int32_t(db.RebarSteels().AddRebarSteel(bars));
    TRebarSteelRec links{};
    links.Name.Set("links");
    links.E = 200000e3;
    links.Strength = 210000;
    links.Strain1 = 0.00105;
    stirrups_ = int32_t(db.RebarSteels().AddRebarSteel(links));
  }
  void TearDown() override { InstallDesignFormulas(std::move(saved_)); }

  // A 300 × 500 mm rectangle, bars 50 mm from both faces, two legs of φ8,
  // the shear reduced at the supports.
  TBarDesignBytes Params() const {
    TBarDesignBytes p{};
    SetField<int32_t>(p.b, gerpar::kConcrete, concrete_);
    SetField<int32_t>(p.b, gerpar::kSteel, steel_);
    SetField<int32_t>(p.b, gerpar::kStirrupSteel, stirrups_);
    p.b[gerpar::kShape] = 0;
    SetField<double>(p.b, gerpar::kB, 0.3);
    SetField<double>(p.b, gerpar::kB1, 0.3);
    SetField<double>(p.b, gerpar::kH, 0.5);
    SetField<double>(p.b, gerpar::kStirrupDiameter, 0.008);
    SetField<int32_t>(p.b, gerpar::kLegs, 2);
    SetField<double>(p.b, gerpar::kUa, 0.05);
    SetField<double>(p.b, gerpar::kUf, 0.05);
    p.b[gerpar::kShearReduction] = 1;
    return p;
  }

  analysed::TAnalysedModel model;
  std::unique_ptr<TDesignFormulas> saved_;
  int32_t concrete_ = 0, steel_ = 0, stirrups_ = 0;
};

// Midspan: M = q·L²/8 = 50·25/8 = 156.25 kNm, tension at the bottom;
//   d = 0.45, y = d − √(d² − 2M/(b·fc)) = 0.45 − √(0.2025 − 312.5/3600)
//   = 0.45 − √0.1156944 = 0.1098612, As = b·y·fc/fyd = 0.3·0.1098612·12000/350000
//   = 1.130001e-3 m² (y below ylim = 0.45·0.0035/(0.0035 + 0.00175) = 0.3).
// Support (zero width: a hinge): the shear is reduced to its value at the
// face + h = 0.5 m, V = q·(L/2 − 0.5) = 100 kN, from the axis to there.
//   Vc = min(0.6, 0.5)·b·d·fctd = 0.5·0.3·0.45·1000 = 67.5; Vmax = 0.25·b·d·fcd = 405;
//   Asw1 = π·0.008²/4 = 5.026548e-5; s = 0.85·d·nw·Asw1·fywd·(1 − Vc/Vmax)/(V − Vc)
//   = 0.85·0.45·2·5.026548e-5·210000·(1 − 67.5/405)/(100 − 67.5) = 6.729291/32.5 = 0.2070551,
//   below smax = min(0.4, h/2, 1.5·b) = 0.25: the governing spacing, also after the
//   smoothing (its neighbours within s/2 carry the same reduced shear).
TEST_F(BeamRoadTest, SimplySupportedBeamUnderUniformLoad) {
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  chain.BuildDiagrams();
  chain.Request.Params = Params();
  ASSERT_EQ(chain.RunDesign(model.db), 0);
  ASSERT_TRUE(chain.DesignDone);
  const size_t n = chain.ReducedPoints.Count();
  ASSERT_GT(n, 200u);  // densified to 0.02 m
  ASSERT_EQ(chain.ResultCurves[9].size(), n);

  // The largest lower steel (curve 10) is the midspan's; no upper steel.
  const std::vector<float>& lowerAs = chain.ResultCurves[9];
  const auto mid = std::max_element(lowerAs.begin(), lowerAs.end());
  EXPECT_NEAR(*mid, 1.130001e-3, 2e-8);
  // The shift (h/2 = 0.25 m, the first point at or beyond it included)
  // gives the midspan's steel to the points up to 0.26 m from it.
  EXPECT_NEAR(chain.ReducedPoints.X[size_t(mid - lowerAs.begin())], kRoadSpan / 2, 0.26 + 1e-9);
  for (float v : chain.ResultCurves[10]) EXPECT_EQ(v, 0.0f);
  EXPECT_NEAR(chain.ResultMin[9], -1.130001e-3, 2e-8);  // labelled on the negative side
  // The shifted envelope gives the midspan's steel to a flat run of points
  // around midspan: one label, a minimum (drawn on the negative side), in
  // the middle of the run.
  int32_t plateaus = 0;
  for (const TLokMinMaxRec& l : chain.ResultLabels[9]) {
    if (l.Kind != kLabelMinimum) continue;
    ++plateaus;
    EXPECT_NEAR(l.X, kRoadSpan / 2, 0.02 + 1e-9);
    EXPECT_NEAR(l.Value, -1.130001e-3, 2e-8);
  }
  EXPECT_EQ(plateaus, 1);

  // The stirrups at the first support and the curve of the governing
  // spacing there, over the whole reduced zone up to x = 0.5.
  for (size_t i = 0; i < n && chain.ReducedPoints.X[i] <= 0.5; ++i) {
    EXPECT_NEAR(chain.ShearResults[i].Sg, 0.2070551, 1e-6) << i;
    EXPECT_NEAR(chain.ResultCurves[2][i], 0.2070551f, 1e-6) << i;
  }
  // The beam is symmetric: the last support's zone, whose axis carries
  // the chain's last two points, gets the same stirrups.
  for (size_t i = n; i-- > 0 && chain.ReducedPoints.X[i] >= kRoadSpan - 0.5;) {
    EXPECT_NEAR(chain.ShearResults[i].Sg, 0.2070551, 1e-6) << i;
  }
  // Towards midspan the shear falls below Vc: the spacing is the maximum
  // for a shear below Vc, min(0.4, h, 1.5·b) = 0.4, capped at 0.5.
  EXPECT_NEAR(chain.ResultCurves[13][n / 2], 0.4f, 1e-6);
}

// The bending plane chosen in the parameters is the plane designed: the
// beam bends about y under its vertical load, so in the other plane (Qy-Mz)
// it carries no moment and needs no steel beyond the minimum; back in its
// own plane the midspan's steel returns.
TEST_F(BeamRoadTest, ParametersOfTheOtherPlaneDesignThatPlanesForces) {
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  chain.BuildDiagrams();
  TBarDesignBytes p = Params();
  p.b[gerpar::kPlane] = 1;
  chain.Request.Params = p;
  ASSERT_EQ(chain.RunDesign(model.db), 0);
  EXPECT_EQ(chain.BendingPlane, 2);
  for (float v : chain.ResultCurves[9]) EXPECT_EQ(v, 0.0f);
  for (float v : chain.ResultCurves[10]) EXPECT_EQ(v, 0.0f);

  p.b[gerpar::kPlane] = 0;
  chain.Request.Params = p;
  ASSERT_EQ(chain.RunDesign(model.db), 0);
  EXPECT_EQ(chain.BendingPlane, 1);
  const std::vector<float>& lowerAs = chain.ResultCurves[9];
  EXPECT_NEAR(*std::max_element(lowerAs.begin(), lowerAs.end()), 1.130001e-3, 2e-8);
}

// A damaged parameter record is refused before the design with a message
// naming the chain's line; the results of an earlier run are not shown as
// designed.
TEST_F(BeamRoadTest, ADamagedParameterRecordIsRefusedBeforeTheDesign) {
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  chain.BuildDiagrams();
  chain.Request.Params = Params();
  ASSERT_EQ(chain.RunDesign(model.db), 0);
  ASSERT_TRUE(chain.DesignDone);
  std::vector<std::string> messages;
  model.db.OnErrorMessage = [&messages](TKorvDataBase*, int32_t code, int32_t, int32_t, const std::string& text) {
    messages.push_back(std::to_string(code) + ":" + text);
  };
  TGerParamRec damaged{Params()};
  damaged.SetB(std::nan(""));
  chain.Request.Params = damaged.Bytes;
  EXPECT_EQ(chain.RunDesign(model.db), kGerBadParams);
  EXPECT_FALSE(chain.DesignDone);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "2697:" + CheckBeamParams(damaged, model.db, chain.ChainLines.GetValue(1)));
  EXPECT_NE(messages[0].find(std::to_string(chain.ChainLines.GetValue(1))), std::string::npos);
  model.db.OnErrorMessage = nullptr;
}

}  // namespace

namespace {

// The reinforcement table and summary show the design's own values: the
// midspan's steel and the stirrup spacing at the supports worked above, in
// the display units (cm² with 2 decimals, mm with 1): 1.130001e-3 m² =
// 11.30 cm², 0.2070551 m = 207.1 mm.
TEST_F(BeamRoadTest, TheTablesListTheDesignsOwnValues) {
  TBeamChain chain;
  ASSERT_TRUE(chain.LoadChain(model.db, TBeamChainView{1, 0, 1}));
  chain.BuildDiagrams();
  chain.Request.Params = Params();
  ASSERT_EQ(chain.RunDesign(model.db), 0);
  TGerRoadUnits units;
  TGerReinforcementTable table(chain, 0, false);
  const int32_t n = table.PointCount();
  ASSERT_EQ(size_t(n), chain.ReducedPoints.Count());
  const auto bare = [](std::string s) {
    const size_t mark = s.find(kCellCodeMarkUtf8);
    return mark == std::string::npos ? s : s.substr(0, mark);
  };
  // The point nearest midspan; its lower half is on the first row for a
  // positive moment sign, else on the second.
  int32_t mid = 1;
  for (int32_t k = 1; k <= n; ++k)
    if (std::fabs(chain.PointXStore.GetValue(k) - kRoadSpan / 2) <
        std::fabs(chain.PointXStore.GetValue(mid) - kRoadSpan / 2))
      mid = k;
  const int32_t lowerRow = chain.Request.MomentSign > 0 ? 2 * mid : 2 * mid + 1;
  EXPECT_EQ(bare(table.CellText(lowerRow, 4)), "11.30");
  // The first point lies in the first support's zone: its spacing.
  EXPECT_EQ(bare(table.CellText(2, 10)), "207.1");
  EXPECT_EQ(bare(table.CellText(2 * n, 10)), "207.1");

  TGerReinforcementTable summary(chain, 0, true);
  const std::vector<int32_t>& points = summary.SignificantPoints();
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points.front(), 1);
  EXPECT_EQ(points.back(), n);
  // The midspan's steel is a plateau (the shift gives it to the points up
  // to 0.26 m from midspan): the summary lists its two ends, x = 2.5 ∓ 0.26,
  // with the steel bold.
  std::vector<double> plateau;
  for (size_t j = 0; j < points.size(); ++j)
    if (summary.CellText(int32_t(j) + 2, 5) == "11.30" + std::string(kCellCodeMarkUtf8) + "-11")
      plateau.push_back(chain.PointXStore.GetValue(points[j]));
  ASSERT_EQ(plateau.size(), 2u);
  EXPECT_NEAR(plateau[0], kRoadSpan / 2 - 0.26, 1e-9);
  EXPECT_NEAR(plateau[1], kRoadSpan / 2 + 0.26, 1e-9);
  // The chain's ends are the supports: their spacing, not marked.
  EXPECT_EQ(summary.CellText(2, 9), "207.1");
  EXPECT_EQ(summary.CellText(int32_t(points.size()) + 1, 9), "207.1");
}

}  // namespace
