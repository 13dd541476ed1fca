// The two-span beam through the whole road: analysis, chain, design. The
// numbers and signs the window shows are checked against the hand values
// of a beam clamped at three supports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamChain.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/tests/GerEllModels.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DesignFormulas.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "platform/vcl/TestResponder.h"

namespace {

// The reduced point nearest to x, of the two at an interior node the first.
size_t PointAt(const TBeamChain& c, double x) {
  size_t best = 0;
  for (size_t i = 0; i < c.ReducedPoints.Count(); ++i)
    if (std::fabs(c.ReducedPoints.X[i] - x) < std::fabs(c.ReducedPoints.X[best] - x)) best = i;
  return best;
}

}  // namespace

// Nodes 1, 3 and 5 are clamped (every freedom held), so each 4 m span is a
// fixed-fixed beam under a central 100 kN: |M| = P·L/8 = 100·4/8 = 50 kNm,
// hogging at the supports and sagging at midspan; |V| = P/2 = 50 kN.
//
// The result store gives My > 0 with tension on the face the element's local
// z points to; the chain's moment sign (+1 for z upwards, -1 downwards) turns
// it so that a negative design moment has its tension at the bottom. The
// sagging midspan is then designed as the lower (bottom) steel and the
// hogging support as the upper (top) steel, whichever way z points.
//
// Bending, Eurocode rules: block stress fc = 0.85·fcd = 0.85·20 = 17 N/mm²,
// fyd = 500/1.15 = 434.78 N/mm², b = 0.3 m, d = 0.5 - 0.05 = 0.45 m, M = 50 kNm:
//   y  = d - √(d² - 2M/(b·fc)) = 0.45 - √(0.2025 - 100/5100)
//      = 0.45 - √0.1828922 = 0.45 - 0.4276590 = 0.0223410 m
//   As = b·y·fc/fyd = 0.3·0.022341·17000/434782.6 = 2.6206e-4 m² = 2.62 cm²
// Minimum steel: max(0.0015·b·d, 0.6·b·d/fyk) with fyk = fyd·1.15 = 500 N/mm²
//   = max(0.0015·0.3·0.45, 0.6·0.135/500000) = max(2.025e-4, 1.62e-4) = 2.025 cm².
// With the 20 N/mm² of the block without the 0.85 the steel would be 2.61 cm².
TEST(GerEllRoadTest, SaggingIsBottomSteelAndHoggingTopSteelWhicheverWayTheLocalZPoints) {
  const struct {
    const char* what;
    double refZ;  // z of the point reference of the beams' local z; 0: default
    int32_t sign;
  } cases[] = {
      {"local z by default (upwards)", 0, 1},
      {"local z towards a point below the beam", -5, -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    analysed::TAnalysedModel m;
    int32_t concrete = 0, steel = 0;
    gerell_test::BuildTwoSpans(m.db, concrete, steel);
    if (k.refZ != 0) {
      TReferenceRec ref{};
      ref.Kind = rkPoint;
      ref.P1 = {4, 0, k.refZ};
      const int32_t point = int32_t(m.db.References().AddReference(ref));
      for (int32_t l = 1; l <= 4; ++l) {
        TLineAttrRec attr{};
        m.db.Lines().GetAttr(l, attr);
        attr.ZReference = point;
        m.db.Lines().PutAttr(l, attr);
      }
    }
    // The lines name the beam's materials before the model is saved for the
    // analysis, so that saving keeps them.
    for (int32_t l = 1; l <= 4; ++l) {
      TBeamDesignRec defaults{};
      m.db.Lines().GetBeamDesignParams(l, defaults);
      m.db.Lines().SetBeamDesignParams(l, gerell_test::DesignableRecord(defaults, concrete, steel));
    }
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    TRebarSteelRec bars{};
    ASSERT_GE(m.db.RebarSteels().Count(), steel);
    m.db.RebarSteels().GetRebarSteel(steel, bars);
    ASSERT_NEAR(bars.Strength, 500000.0 / 1.15, 1e-3) << "the model's own steel";
    for (int32_t l = 1; l <= 4; ++l) m.db.Lines().SetFlag(l, kFlagsSelected, true);
    std::unique_ptr<TDesignFormulas> saved = ReleaseDesignFormulas();
    InstallBeamDesignFormulas();
    TTestResponder responder;
    auto* w = NewForm<TfrmGerEll>(nullptr, &m.db);
    ASSERT_TRUE(w->ChainLoaded);
    const TBeamChain& c = *w->Chain;
    EXPECT_EQ(c.Request.MomentSign, k.sign);
    TBeamDesignRec rec = w->Params;
    w->Dialogs.Parameters = [&rec](TBeamDesignRec& r) {
      r = rec;
      return true;
    };
    ASSERT_TRUE(w->acGerParaExecute());
    ASSERT_EQ(w->DesignCode, 0);
    ASSERT_TRUE(c.DesignDone);

    // The drawing shows the stored moment times the moment sign: +50 at
    // the supports (hogging), -50 at midspan (sagging).
    for (const double x : {0.0, 4.0, 8.0})
      EXPECT_NEAR(k.sign * c.ReducedPoints.At(PointAt(c, x), 1).M, 50, 0.01) << x;
    for (const double x : {2.0, 6.0}) EXPECT_NEAR(k.sign * c.ReducedPoints.At(PointAt(c, x), 1).M, -50, 0.01) << x;

    for (const double x : {2.0, 6.0}) {
      const TGerBendingPair& b = c.BendingResults[PointAt(c, x)];
      EXPECT_NEAR(b.Lower.M, -50, 0.01) << x;
      EXPECT_NEAR(b.Lower.Y, 0.022341, 1e-5) << x;
      EXPECT_NEAR(b.Lower.As * 1e4, 2.6206, 0.001) << "sagging at " << x << " is bottom steel";
      EXPECT_NEAR(b.Lower.AsMin * 1e4, 2.025, 0.001) << x;
      EXPECT_NEAR(b.Upper.M, 0, 1e-5) << "no hogging at midspan " << x;
      EXPECT_EQ(b.Upper.As, 0) << x;
    }
    for (const double x : {0.0, 4.0, 8.0}) {
      const TGerBendingPair& b = c.BendingResults[PointAt(c, x)];
      EXPECT_NEAR(b.Upper.M, 50, 0.01) << x;
      EXPECT_NEAR(b.Upper.As * 1e4, 2.6206, 0.001) << "hogging at " << x << " is top steel";
      EXPECT_NEAR(b.Lower.M, 0, 1e-5) << "no sagging at support " << x;
      EXPECT_EQ(b.Lower.As, 0) << x;
    }
    w->Free();
    InstallDesignFormulas(std::move(saved));
  }
}
