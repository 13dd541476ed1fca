// The chain hands the design code a request whose blocks are its reduced
// points, forces and real supports (the ones added at the chain's ends left
// out), and turns what the design wrote into the 26 result curves, the two
// code arrays and their labels; a failed run (a code above 2500, or a value
// that is no finite number) leaves the design not done and names its code,
// a successful one lists its warnings once per place. A stand-in design
// writes known records, so that none of this depends on a code's rules.
#include "design/rcbeam/beam/BeamChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "loads/data/DesignFormulas.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBErrorList.h"

namespace {

// The design as the test wants it, in place of the installed formula set.
class TStandInBeamDesign : public TDesignFormulas {
 public:
  std::function<int32_t(const TBeamDesignInput&, TGerSzamOutput&)> Run;
  int32_t Calls = 0;
  int32_t DesignBeam(int32_t, const TBeamDesignInput& input, void* results) override {
    ++Calls;
    return Run ? Run(input, *static_cast<TGerSzamOutput*>(results)) : 0;
  }
};

// Two spans of 2 m over three supports, one case more than needed to see the
// case-major layout: points x = 0, 1, 2 | 2, 3, 4 (the interior node twice),
// the supports at points 0, 2 and 5; the first support was added at the
// chain's start. The interior support reaches 1 m to each side, so that its
// faces lie on points 1 and 4.
struct TBeamChainDesignTest : ::testing::Test {
  TKorvDataBase db;
  TBeamChain chain;
  std::unique_ptr<TDesignFormulas> saved;
  TStandInBeamDesign* design = nullptr;
  struct TRaised {
    int32_t code, a, b;
    std::string text;
  };
  std::vector<TRaised> raised;

  void SetUp() override {
    db.Create();
    db.SetDesignCode(0);
    db.OnErrorMessage = [this](TKorvDataBase*, int32_t code, int32_t a, int32_t b, const std::string& text) {
      raised.push_back({code, a, b, text});
    };
    saved = ReleaseDesignFormulas();
    auto standIn = std::make_unique<TStandInBeamDesign>();
    design = standIn.get();
    InstallDesignFormulas(std::move(standIn));

    const std::vector<double> x = {0, 1, 2, 2, 3, 4};
    chain.RawPoints.Resize(x.size(), 2);
    chain.RawPoints.X = x;
    chain.ReducedPoints.Resize(x.size(), 2);
    chain.ReducedPoints.X = x;
    for (size_t i = 0; i < x.size(); ++i)
      for (int32_t c = 1; c <= 2; ++c) {
        TIgenybevRec& f = chain.ReducedPoints.At(i, c);
        f.N = 100.0 * c + double(i);
        f.V = 10.0 * c + double(i);
        f.T = 0.5 * c;
        f.M = -1.0 * c * double(i);
      }
    chain.Supports = {{0, 0, 0, 0, 0}, {2, 1.0, 1.0, 0.25, 0.5}, {5, 0.1, 0.2, 0.3, 0.4}};
    chain.SupportPoints = {0, 2, 5};
    chain.AddedStartCount = 1;
    chain.StartSupportAdded = true;
    chain.Request.MomentSign = -1;
    chain.Request.Params.b[0] = 7;
  }
  void TearDown() override { InstallDesignFormulas(std::move(saved)); }

  std::vector<TErrorRec> Errors() {
    TErrorRecA r;
    db.Errors().GetAll(r);
    return r;
  }
  const std::vector<float>& Curve(int32_t t) { return chain.ResultCurves[size_t(t - 1)]; }
};

TEST_F(TBeamChainDesignTest, RequestHoldsTheReducedPointsAndTheRealSupports) {
  chain.PrepareDesignInput();
  const TGerDesignRequest& r = chain.Request;
  ASSERT_EQ(r.PointCount, 6);
  EXPECT_EQ(r.CaseCount, 2);
  ASSERT_EQ(r.SupportCount, 2);
  EXPECT_EQ(r.MomentSign, -1);
  EXPECT_EQ(r.Params.b[0], 7);
  EXPECT_EQ(r.PointX, chain.PointXStore.GetAddress(1));
  EXPECT_EQ(chain.ForceStore.Count(), 12);
  EXPECT_EQ(chain.ForceStore.RowLength, 6);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(r.Forces), chain.ForceStore.GetRecordPtr(1));
  EXPECT_EQ(r.PointX[3], 2.0);
  EXPECT_EQ(r.PointX[5], 4.0);
  // Case 2, point 5 (1-based) at (2 - 1) x 6 + 5: {N, V, M, T}.
  const TGerForceRec& f = r.Forces[6 + 4];
  EXPECT_EQ(f.N, 204.0f);
  EXPECT_EQ(f.V, 24.0f);
  EXPECT_EQ(f.M, -8.0f);
  EXPECT_EQ(f.T, 1.0f);
  // The added start support is no support of the design; the others in
  // order, 1-based, theoretical widths before the actual ones.
  EXPECT_EQ(r.Supports[0].Point, 3);
  EXPECT_EQ(r.Supports[0].TheoreticalLeft, 0.25);
  EXPECT_EQ(r.Supports[0].TheoreticalRight, 0.5);
  EXPECT_EQ(r.Supports[0].ActualLeft, 1.0);
  EXPECT_EQ(r.Supports[0].ActualRight, 1.0);
  EXPECT_EQ(r.Supports[1].Point, 6);
  EXPECT_EQ(r.Supports[1].ActualRight, 0.2);
  // Written again, the request is the same and points at the stores as
  // they are now.
  chain.PrepareDesignInput();
  EXPECT_EQ(chain.ForceStore.Count(), 12);
  EXPECT_EQ(r.Forces[6 + 4].N, 204.0f);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(r.Forces), chain.ForceStore.GetRecordPtr(1));
  EXPECT_EQ(r.SupportCount, 2);
  // The result arrays: one zero record per point.
  ASSERT_EQ(chain.BendingResults.size(), 6u);
  ASSERT_EQ(chain.ShearResults.size(), 6u);
  ASSERT_EQ(chain.TorsionResults.size(), 6u);
  EXPECT_EQ(chain.ShearResults[5].Sg, 0.0);
}

// What the design reads is what the request says, alive for the whole run.
TEST_F(TBeamChainDesignTest, DesignReadsTheRequestInPlace) {
  std::vector<double> xs;
  float lastM = 0;
  int32_t sign = 0, supports = 0;
  design->Run = [&](const TBeamDesignInput& in, TGerSzamOutput&) {
    xs.assign(in.PointX, in.PointX + in.PointCount);
    lastM = in.Forces[size_t(in.CaseCount) * size_t(in.PointCount) - 1].M;
    sign = in.MomentSign;
    supports = in.SupportCount;
    return 0;
  };
  EXPECT_EQ(chain.RunDesign(db), 0);
  EXPECT_EQ(design->Calls, 1);
  EXPECT_EQ(xs, (std::vector<double>{0, 1, 2, 2, 3, 4}));
  EXPECT_EQ(lastM, -10.0f);  // case 2, point 6: -1 x 2 x 5
  EXPECT_EQ(sign, -1);
  EXPECT_EQ(supports, 2);
  EXPECT_TRUE(chain.DesignDone);
}

// Each curve takes its field of the records as the table of curves says.
TEST_F(TBeamChainDesignTest, CurvesFromTheRecords) {
  design->Run = [](const TBeamDesignInput& in, TGerSzamOutput& out) {
    for (int32_t i = 0; i < in.PointCount; ++i) {
      out.Bending[i].Lower = {-10, 1, 2, 3, 4, 0.1f, 0, 0};
      out.Bending[i].Upper = {20, 5, 0.5f, 7, 6, 0.2f, 0, 0};
      out.Shear[i] = {-8, 9, 0.7, 0.4, 0.3, 0.2, 0, 0, 0, 0, 0};
      out.Torsion[i] = {-11, 0.5, 0.25, 12, 0};
    }
    return 0;
  };
  ASSERT_EQ(chain.RunDesign(db), 0);
  struct {
    int32_t t;
    float v;
  } const table[] = {
      {1, 111111111.0f}, {2, 111111111.0f},
      {3, 0.2f},   // min(sg 0.3, smax 0.2)
      {4, 20},     // upper M
      {5, -10},    // lower M
      {6, 2},      // lower max(As 1, As,min 2)
      {7, 5},      // upper max(As 5, As,min 0.5)
      {8, 7},      // upper max(As2 7, Asa 6)
      {9, 4},      // lower max(As2 3, Asa 4)
      {10, 1}, {11, 5}, {12, 7}, {13, 3},
      {14, 0.3f}, {15, 0.2f}, {16, 0.2f}, {17, 0.2f}, {18, 0.2f},
      {19, 2}, {20, 0.5f}, {21, 6}, {22, 4},
      {23, -8}, {24, 9}, {25, 12}, {26, -11},
  };
  for (const auto& row : table) {
    ASSERT_EQ(Curve(row.t).size(), 6u) << row.t;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Curve(row.t)[i], row.v) << "curve " << row.t << " point " << i;
  }
  // The extremes by the labels' sign rule: curves 6 and 10 negative, 7 by
  // magnitude.
  EXPECT_EQ(chain.ResultMin[5], -2.0);
  EXPECT_EQ(chain.ResultMax[5], -2.0);
  EXPECT_EQ(chain.ResultMax[6], 5.0);
  EXPECT_EQ(chain.ResultMin[9], -1.0);
  EXPECT_EQ(chain.ResultMin[25], -11.0);
}

// Warnings: never at the first point, once per interior node (its first
// copy), the bending code of the lower half-record before the shear code;
// the upper half-record's code is not listed. The run's own warnings come
// first. A list left by the run before is gone.
TEST_F(TBeamChainDesignTest, WarningsListedOncePerPlace) {
  db.Errors().AddText(999, "left from before");
  design->Run = [](const TBeamDesignInput&, TGerSzamOutput& out) {
    out.Bending[0].Lower.Code = 2101;  // first point
    out.Bending[1].Upper.Code = 2101;  // upper: not copied
    out.Bending[2].Lower.Code = 2101;  // node's first copy
    out.Shear[2].Code = 2225;
    out.Bending[3].Lower.Code = 2101;  // node's second copy
    out.Shear[4].Code = 2215;
    out.Warnings = {kGerCriticalZonesNotApplied};
    return 0;
  };
  ASSERT_EQ(chain.RunDesign(db), 0);
  EXPECT_TRUE(chain.DesignDone);
  const auto e = Errors();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].Id, kGerCriticalZonesNotApplied);
  const struct {
    int32_t id, point;
    double x;
  } expected[] = {{2101, 2, 2.0}, {2225, 2, 2.0}, {2215, 4, 3.0}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(e[k + 1].Id, expected[k].id) << k;
    EXPECT_EQ(e[k + 1].SecondValue, expected[k].point) << k;
    ASSERT_EQ(e[k + 1].Reals.size(), 1u) << k;
    EXPECT_EQ(e[k + 1].Reals[0], expected[k].x) << k;
  }
  EXPECT_TRUE(raised.empty());
}

// A failure ends the design as not done, tells its code and the point
// through the model's error event, and the curves hold what was written
// before the run stopped. A successful run after it clears the list.
TEST_F(TBeamChainDesignTest, FailureThenSuccess) {
  design->Run = [](const TBeamDesignInput&, TGerSzamOutput& out) {
    out.Bending[0].Lower = {-5, 1, 0, 0, 0, 0, 0, 0};
    out.Bending[1].Lower.Code = 2101;
    out.FailedPoint = 3;
    return kGerHungarianSteelForce;
  };
  bool resetFirst = false;
  EXPECT_EQ(chain.RunDesign(db, [&] { resetFirst = raised.empty(); }), kGerHungarianSteelForce);
  EXPECT_FALSE(chain.DesignDone);
  EXPECT_TRUE(resetFirst);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].code, kGerHungarianSteelForce);
  EXPECT_EQ(raised[0].a, 3);
  EXPECT_EQ(raised[0].text, "2.000");  // x of point 3
  EXPECT_EQ(chain.FailedPoint, 3);
  ASSERT_EQ(Curve(10).size(), 6u);
  EXPECT_EQ(Curve(10)[0], 1.0f);
  EXPECT_TRUE(Errors().empty());  // warnings of a failed run are not listed

  db.Errors().AddText(999, "left from the failure");
  design->Run = [](const TBeamDesignInput&, TGerSzamOutput&) { return 0; };
  EXPECT_EQ(chain.RunDesign(db), 0);
  EXPECT_TRUE(chain.DesignDone);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(chain.FailedPoint, 0);
}

// A value that is no finite number, or beyond a single's range, ends the
// run with its own code and the point named; no curve, extreme or label
// holds it.
TEST_F(TBeamChainDesignTest, NonFiniteValueEndsTheRun) {
  struct TBad {
    const char* name;
    std::function<void(TGerSzamOutput&)> write;
  } const cases[] = {
      {"NaN spacing", [](TGerSzamOutput& o) { o.Shear[3].Sg = std::nan(""); }},
      {"infinite steel", [](TGerSzamOutput& o) { o.Bending[3].Upper.As = std::numeric_limits<float>::infinity(); }},
      {"beyond a single", [](TGerSzamOutput& o) { o.Torsion[3].Asl = 1e300; }},
      {"negative infinity", [](TGerSzamOutput& o) { o.Shear[3].Vmin = -std::numeric_limits<double>::infinity(); }},
  };
  for (const TBad& bad : cases) {
    SCOPED_TRACE(bad.name);
    raised.clear();
    design->Run = [&](const TBeamDesignInput&, TGerSzamOutput& out) {
      for (int32_t i = 0; i < 6; ++i) out.Shear[i].Sg = out.Shear[i].Smax = 0.25;
      bad.write(out);
      return 0;
    };
    EXPECT_EQ(chain.RunDesign(db), kGerNotFinite);
    EXPECT_FALSE(chain.DesignDone);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].code, kGerNotFinite);
    EXPECT_EQ(raised[0].a, 4);
    EXPECT_EQ(raised[0].text, "2.000");
    for (int32_t t = 1; t <= kResultCurves; ++t) {
      for (float v : Curve(t)) EXPECT_TRUE(std::isfinite(v)) << t;
      EXPECT_TRUE(std::isfinite(chain.ResultMin[size_t(t - 1)]) && std::isfinite(chain.ResultMax[size_t(t - 1)]))
          << t;
      for (const TLokMinMaxRec& l : chain.ResultLabels[size_t(t - 1)]) EXPECT_TRUE(std::isfinite(l.Value)) << t;
    }
  }
}

// A code without beam design succeeds and leaves the arrays as allocated:
// every curve but the two placeholders is 0, so the torsion bands stay off.
TEST_F(TBeamChainDesignTest, CodeWithoutBeamDesign) {
  db.SetDesignCode(3);
  EXPECT_EQ(chain.RunDesign(db), 0);
  EXPECT_EQ(design->Calls, 0);
  EXPECT_TRUE(chain.DesignDone);
  for (int32_t t = 3; t <= kResultCurves; ++t)
    for (float v : Curve(t)) EXPECT_EQ(v, 0.0f) << t;
  EXPECT_EQ(chain.ResultMin[24], 0.0);
  EXPECT_EQ(chain.ResultMax[24], 0.0);
  EXPECT_EQ(chain.ResultMin[25], 0.0);
  EXPECT_EQ(chain.ResultMax[25], 0.0);
  EXPECT_TRUE(Errors().empty());
}

// Curves of another point count than the reduced points are not filled,
// and no label of an earlier fill stays behind.
TEST_F(TBeamChainDesignTest, CurvesOfAnotherPointCountAreEmpty) {
  design->Run = [](const TBeamDesignInput&, TGerSzamOutput& out) {
    out.Torsion[2].Asl = 3;
    return 0;
  };
  ASSERT_EQ(chain.RunDesign(db), 0);
  ASSERT_FALSE(chain.ResultLabels[24].empty());
  chain.Request.PointCount = 5;
  chain.FillResultCurves();
  for (int32_t t = 1; t <= kResultCurves; ++t) {
    EXPECT_TRUE(Curve(t).empty()) << t;
    EXPECT_TRUE(chain.ResultLabels[size_t(t - 1)].empty()) << t;
    EXPECT_EQ(chain.ResultMax[size_t(t - 1)], 0.0) << t;
  }
  EXPECT_TRUE(chain.BendingCodes.empty());
  EXPECT_TRUE(chain.ShearCodes.empty());
}

// Result labels: the two end labels first, an extreme, and the faces of the
// interior support only (at x 1 and 3, where points lie).
TEST_F(TBeamChainDesignTest, ResultLabelsAtInteriorFaces) {
  design->Run = [](const TBeamDesignInput&, TGerSzamOutput& out) {
    const double asl[] = {0, 1, 2, 2, 5, 0};
    for (int32_t i = 0; i < 6; ++i) out.Torsion[i].Asl = asl[i];
    return 0;
  };
  ASSERT_EQ(chain.RunDesign(db), 0);
  const TLokMinMaxList& l = chain.ResultLabels[24];
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0].Kind, kLabelStart);
  EXPECT_EQ(l[1].Kind, kLabelEnd);
  // Maximum 5 at point 4 (x 3), then the faces: left at x 1 (value 1),
  // right at x 3 with 5 is that maximum's place already.
  EXPECT_EQ(l[2].Kind, kLabelMaximum);
  EXPECT_EQ(l[2].X, 3.0);
  EXPECT_EQ(l[3].Kind, kLabelLeftFace);
  EXPECT_EQ(l[3].X, 1.0);
  EXPECT_EQ(l[3].Value, 1.0);
  EXPECT_EQ(l[3].Point, 1);
}

}  // namespace

namespace {

// Force labels: the faces of every support (not the first support's left
// face, not the last one's right face) come right after the end labels, at
// the points lying exactly on them; faces between points get none. Here the
// first support's right face (x 0) repeats the start label, the interior
// support's faces lie on points 1 and 4, the last support's left face
// (x 3.9) between points.
TEST_F(TBeamChainDesignTest, ForceLabelsAtEverySupportFace) {
  const double maxM[] = {5, 3, -2, -2, 3, 0};
  chain.ForceEnvelopeReduced.assign(6, TForceEnvelopeRec{});
  for (size_t i = 0; i < 6; ++i) chain.ForceEnvelopeReduced[i].v[9] = maxM[i];
  chain.FindForceLabels();
  const TLokMinMaxList& l = chain.ForceLabels[9];
  const struct {
    double x, v;
    uint8_t kind;
    int32_t point;
  } expected[] = {
      {0, 5, kLabelStart, 0},
      {1, 3, kLabelLeftFace, 1},
      {3, 3, kLabelRightFace, 4},
      {2, -2, kLabelMinimum, 3},  // the plateau 2..3; the maximum 3 at x 3 is the face's
  };
  ASSERT_EQ(l.size(), std::size(expected));
  for (size_t k = 0; k < l.size(); ++k) {
    EXPECT_EQ(l[k].X, expected[k].x) << k;
    EXPECT_EQ(l[k].Value, expected[k].v) << k;
    EXPECT_EQ(l[k].Kind, expected[k].kind) << k;
    EXPECT_EQ(l[k].Point, expected[k].point) << k;
  }
  // A diagram 0 everywhere: no end labels, the three faces with 0 (the
  // drawing leaves out a label that reads 0).
  ASSERT_EQ(chain.ForceLabels[0].size(), 3u);
  for (const TLokMinMaxRec& r : chain.ForceLabels[0]) EXPECT_EQ(r.Value, 0.0);

  // Envelopes of another length than the points: no labels at all.
  chain.ForceEnvelopeReduced.pop_back();
  chain.FindForceLabels();
  for (const TLokMinMaxList& list : chain.ForceLabels) EXPECT_TRUE(list.empty());
}

}  // namespace

namespace {

// A design that raises leaves no result shown as designed: a run that
// succeeded before is not taken for this one (its arrays were cleared).
TEST_F(TBeamChainDesignTest, RaisingDesignLeavesNothingDesigned) {
  design->Run = [](const TBeamDesignInput&, TGerSzamOutput&) { return 0; };
  ASSERT_EQ(chain.RunDesign(db), 0);
  ASSERT_TRUE(chain.DesignDone);
  design->Run = [](const TBeamDesignInput&, TGerSzamOutput&) -> int32_t { throw std::runtime_error("design"); };
  EXPECT_THROW(chain.RunDesign(db), std::runtime_error);
  EXPECT_FALSE(chain.DesignDone);
}

}  // namespace
