// Moment-curvature diagrams of plate strips: the codes' material constants,
// a 200 mm slab strip with 12 mm bars at 150 mm in both faces worked by hand
// (cracking moment, uncracked and cracked stiffness, yield moment), the
// shape of the diagram (the origin, the plateaus, monotone moments), the
// strips the object refuses, and the layers a direction takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "design/rcbeam/surface/MKappaObj.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/tests/FakeCodeModel.h"

namespace {

// Concrete C30/37 (fck 30 MPa, gc 1.5, alpha 1, E 33 GPa, ecu 3.5 per mille;
// for the Hungarian object fcd 20 MPa and fctd 2510.3 kN/m², the Eurocode's
// derived values), steel B500 (Es 200 GPa, fyd 434782.6 kN/m², esu 1 %).
TSurfaceDesignData StripData(double h = 0.2) {
  TSurfaceDesignData d{};
  d.Concrete.Ex = 33e6;
  d.Concrete.Design[0] = 20000;   // fcd at 173
  d.Concrete.Design[1] = 2510.3;  // fctd at 181
  d.Concrete.Design[5] = 0.0035;  // ecu at 213
  d.Concrete.Design[6] = 30000;   // fck at 221
  d.Concrete.Design[7] = 1.5;     // gc at 229
  d.Concrete.Design[8] = 1.0;     // alpha at 237
  d.Steel.E = 200e6;
  d.Steel.Strength = 434782.6;
  d.Steel.Strain1 = 2100;  // the value at 36
  d.Steel.Strain2 = 0.01;  // esu at 44
  SetField<float>(d.Params.b, 1, float(h));
  return d;
}

TVasItemRec MKappaBar(float diameter, float spacing, float cover, uint8_t position = 0) {
  TVasItemRec r{};
  r.Diameter = diameter;
  r.Spacing = spacing;
  r.Distance = cover;
  r.SurfaceType = position;
  return r;
}

const TBarDistribution kPhi12At150 = {MKappaBar(0.012f, 0.15f, 0.03f)};

// The moment of the crossings at a curvature between two of them.
double CrossingMomentAt(const std::vector<TMKappaPointRec>& c, double kappa) {
  for (size_t j = 0; j + 1 < c.size(); ++j)
    if (c[j].Kappa >= kappa && kappa >= c[j + 1].Kappa && c[j].Kappa > c[j + 1].Kappa)
      return c[j].M + (c[j + 1].M - c[j].M) * (kappa - c[j].Kappa) / (c[j + 1].Kappa - c[j].Kappa);
  return std::numeric_limits<double>::quiet_NaN();
}

TEST(MKappaObj, EachCodeDerivesItsMaterialConstants) {
  // Eurocode: fc = -30000/1.5*1 = -20000; fct = 1.3*3*30000^(2/3)/1.5 with
  // 30000^(2/3) = 965.489 -> 2510.27; ec2 = -0.0035*4/7 = -0.002;
  // ec0 = -20000/33e6 = -6.0606e-4.
  // Hungarian: fc = -fcd, fct = fctd, ec2 = ecu.
  // Romanian (E 30 GPa, phi 2, nu 0.5): value at 36 below 2200:
  // 30e6*0.9/(1 + 0.75*0.5*2) = 15.4286e6; at 2200 or above:
  // 30e6*0.8/(1 + 0.5*0.5*2) = 16e6.
  struct TCase {
    int32_t code;
    double steel36;
    double fc, fct, ec2, ec;
  } cases[] = {
      {dcEurocode, 2100, -20000, 2510.27, -0.002, 33e6},
      {dcEurocodeD, 2100, -20000, 2510.27, -0.002, 33e6},
      {dcHungarian, 2100, -20000, 2510.3, -0.0035, 33e6},
      {dcRomanian, 2100, -20000, 2510.3, -0.002, 15.4286e6},
      {dcRomanian, 2200, -20000, 2510.3, -0.002, 16e6},
      {dcRomanian, 3000, -20000, 2510.3, -0.002, 16e6},
  };
  for (const TCase& c : cases) {
    TSurfaceDesignData d = StripData();
    d.Steel.Strain1 = c.steel36;
    if (c.code == dcRomanian) {
      d.Concrete.Ex = 30e6;
      SetField<float>(d.Params.b, 49, 2.0f);
      SetField<float>(d.Params.b, 53, 0.5f);
    }
    std::unique_ptr<TMKappaObj> made = CreateCodeMKappa(c.code);
    auto* o = dynamic_cast<TStripMKappaObj*>(made.get());
    ASSERT_NE(o, nullptr) << c.code;
    ASSERT_TRUE(o->Setup(d, kPhi12At150, kPhi12At150)) << c.code;
    const TMKappaMaterials& m = o->Materials();
    EXPECT_NEAR(m.Fc, c.fc, 1e-6) << c.code;
    EXPECT_NEAR(m.Fct, c.fct, 0.01) << c.code;
    EXPECT_DOUBLE_EQ(m.Ecu, -0.0035) << c.code;
    EXPECT_NEAR(m.Ec2, c.ec2, 1e-12) << c.code;
    EXPECT_NEAR(m.Ec, c.ec, c.ec * 1e-5) << c.code;
    EXPECT_NEAR(m.Ec0, -20000 / c.ec, 20000 / c.ec * 1e-5) << c.code;
    EXPECT_DOUBLE_EQ(m.Es, 200e6);
    EXPECT_DOUBLE_EQ(m.Esu, 0.01);
  }
  EXPECT_EQ(CreateCodeMKappa(dcDutch), nullptr);
  EXPECT_EQ(CreateCodeMKappa(dcDIN1045), nullptr);
}

// The strip by hand (b = 1 m, h = 0.2, bars at 0.03 and 0.17):
//   As = pi*0.012^2/4/0.15 = 7.5398e-4 m²/m per face; n = Es/Ec = 6.0606.
//   Cracking (faces at +-fct/Ec = +-7.6070e-5, kappa = 7.6070e-4):
//     concrete fct*b*h²/6 = 2510.27*0.04/6 = 16.735 (the 200 layers give
//     h³/12*(1 - 1/200²), 0.0025 % less), steel 2*Es*kappa*0.07*As*0.07 =
//     2*10649.8*7.5398e-4*0.07 = 1.1242: Mcr = 17.859 kNm/m, N = 0.
//   Uncracked stiffness Ec*(h³/12 + 2*n*As*0.07²) = 33e6*7.1143e-4 = 23477.
//   Cracked section: x² + 2*n*As*x - 2*n*As*d = 0 with n*As = 4.5696e-3,
//     d = 0.17: x = -0.0045696 + sqrt(0.0045696² + 2*0.0045696*0.17) = 0.035111;
//     EIcr = Es*As*(d - x)*(d - x/3) = 150796*0.134889*0.158296 = 3219.9.
//   Yield: kappa_y = (fyd/Es)/(d - x) = 2.17391e-3/0.134889 = 0.016116;
//     My = As*fyd*(d - x/3) = 327.818*0.158296 = 51.893 kNm/m.
TEST(MKappaObj, SlabStripAgreesWithTheHandCalculation) {
  for (const int32_t code : {dcEurocode, dcHungarian}) {
    std::unique_ptr<TMKappaObj> made = CreateCodeMKappa(code);
    auto& o = dynamic_cast<TStripMKappaObj&>(*made);
    ASSERT_TRUE(o.Setup(StripData(), kPhi12At150, kPhi12At150)) << code;
    const double ect = o.Materials().Fct / o.Materials().Ec;
    const TMKappaState cr = o.IntegrateSection(ect, -ect);
    EXPECT_NEAR(cr.M, 17.859, 17.859 * 0.002) << code;
    EXPECT_NEAR(cr.N, 0.0, 1e-9) << code;

    // Uncracked at the first curvature of the positive side,
    // tan(atan(0.0135/0.17)/200) = 3.9623e-4 (faces at +-3.96e-5, below
    // fct/Ec): M/kappa is the uncracked stiffness. (The diagram itself
    // meets N = 0 there between states 6e-5 apart in the bottom strain, one
    // of them cracked: near cracking it lies below this line.)
    const double k1 = std::tan(std::atan(0.0135 / 0.17) / 200);
    const TMKappaState un = o.IntegrateSection(k1 * 0.1, -k1 * 0.1);
    EXPECT_NEAR(un.M / k1, 23477, 23477 * 0.002) << code;
    EXPECT_NEAR(un.N, 0.0, 1e-9) << code;

    ASSERT_TRUE(o.GetDiagram(0.0)) << code;
    const std::vector<TMKappaPointRec>& c = o.Crossings();
    const double ky = 0.016116;
    const double m50 = CrossingMomentAt(c, 0.5 * ky), m90 = CrossingMomentAt(c, 0.9 * ky);
    EXPECT_NEAR((m90 - m50) / (0.4 * ky), 3219.9, 3219.9 * 0.02) << code;
    EXPECT_NEAR(CrossingMomentAt(c, ky), 51.893, 51.893 * 0.02) << code;
    // The symmetric strip answers the same on the negative side.
    EXPECT_NEAR(CrossingMomentAt(c, -ky), -51.893, 51.893 * 0.02) << code;
  }
}

TEST(MKappaObj, DiagramRunsThroughTheOriginWithMonotoneMomentsAndPlateausOnlyInside) {
  // The symmetric strip under several forces, and a strip with top bars
  // only, whose negative side loses its moment once the concrete cracks:
  // its smallest moment lies inside, giving a plateau at the last end.
  struct TCase {
    bool topOnly;
    double n;
  } cases[] = {{false, 0}, {false, 300}, {false, -1000}, {false, -2000}, {false, -3000}, {true, 0}};
  int plateaus = 0, ends = 0;
  for (const TCase& k : cases) {
    const double n = k.n;
    SCOPED_TRACE(k.topOnly ? "top bars only" : "both faces");
    std::unique_ptr<TMKappaObj> made = CreateCodeMKappa(dcEurocode);
    auto& o = dynamic_cast<TStripMKappaObj&>(*made);
    ASSERT_TRUE(o.Setup(StripData(), kPhi12At150, k.topOnly ? TBarDistribution{} : kPhi12At150));
    ASSERT_TRUE(o.GetDiagram(n)) << n;
    const std::vector<TMKappaPointRec>& c = o.Crossings();
    const std::vector<TMKappaPointRec>& d = o.Diagram();
    ASSERT_GE(d.size(), 3u) << n;
    // The curvature runs once from the first crossing's to the last's.
    EXPECT_EQ(d.front().Kappa, c.front().Kappa) << n;
    EXPECT_EQ(d.back().Kappa, c.back().Kappa) << n;
    size_t zero = d.size();
    for (size_t k = 0; k < d.size(); ++k) {
      if (k > 0) {
        EXPECT_LT(d[k].Kappa, d[k - 1].Kappa) << n << " at " << k;
      }
      if (d[k].Kappa == 0) zero = k;
    }
    ASSERT_LT(zero, d.size()) << n;
    if (n == 0) {
      EXPECT_EQ(d[zero].M, 0.0);
    }
    // Moments fall from the first point to the zero point and beyond.
    for (size_t k = 1; k < d.size(); ++k) EXPECT_LE(d[k].M, d[k - 1].M) << n << " at " << k;
    // The end points: the extreme crossing moments of each side of the zero
    // crossing, times 1.01 unless the extreme is the end crossing itself.
    size_t cz = 0;
    for (size_t i = 0; i < c.size(); ++i)
      if (c[i].Kappa == 0) cz = i;
    size_t iMax = 0, iMin = c.size() - 1;
    double mMax = 0, mMin = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      if (i <= cz && c[i].M > 0 && c[i].M > mMax) mMax = c[i].M, iMax = i;
      if (i >= cz && c[i].M < 0 && c[i].M < mMin) mMin = c[i].M, iMin = i;
    }
    if (iMax == 0) {
      ++ends;
      EXPECT_EQ(d.front().M, c.front().M) << n;
    } else {
      ++plateaus;
      EXPECT_DOUBLE_EQ(d.front().M, 1.01 * mMax) << n;
    }
    if (iMin == c.size() - 1) {
      ++ends;
      EXPECT_EQ(d.back().M, c.back().M) << n;
    } else {
      ++plateaus;
      EXPECT_DOUBLE_EQ(d.back().M, 1.01 * mMin) << n;
    }
    // The Points the code reads are the diagram's pairs (moment, curvature).
    const std::vector<double>& p = o.Points();
    ASSERT_EQ(p.size(), 2 * d.size());
    EXPECT_EQ(p[0], d[0].M);
    EXPECT_EQ(p[1], d[0].Kappa);
    // With N = 0 the zero-curvature segment crosses at the origin.
    if (n == 0) {
      bool origin = false;
      for (const TMKappaPointRec& q : d) origin = origin || (q.M == 0 && q.Kappa == 0);
      EXPECT_TRUE(origin);
    }
  }
  // Both kinds of end were met.
  EXPECT_GT(plateaus, 0);
  EXPECT_GT(ends, 0);
}

TEST(MKappaObj, StatesOfEverySegmentAndTheEmptyFirstSegment) {
  // (The bar levels are single floats: curvatures agree to 1e-7.)
  // theta1 = atan((0.01 + 0.0035)/0.17): the first segment's curvature
  // 0.0135/0.17 = 0.079412 puts the top bar at esu when the bottom face is
  // at ecu, which is also the lower bound of both codes there: an empty
  // range that still gives its three states.
  for (const int32_t code : {dcEurocode, dcHungarian, dcRomanian}) {
    std::unique_ptr<TMKappaObj> made = CreateCodeMKappa(code);
    auto& o = dynamic_cast<TStripMKappaObj&>(*made);
    ASSERT_TRUE(o.Setup(StripData(), kPhi12At150, kPhi12At150)) << code;
    const std::vector<TMKappaSegment>& s = o.Segments();
    ASSERT_EQ(s.size(), 400u);
    EXPECT_NEAR(s[0].Kappa, 0.0135 / 0.17, 1e-7) << code;
    EXPECT_EQ(s[0].Count, 3) << code;
    EXPECT_EQ(s[200].Kappa, 0.0) << code;
    EXPECT_NEAR(s[399].Kappa, std::tan(-std::atan(0.0135 / 0.17) * 199 / 200), 1e-7) << code;
    int32_t next = 0;
    for (const TMKappaSegment& g : s) {
      EXPECT_EQ(g.First, next);
      EXPECT_GE(g.Count, 3);
      EXPECT_LE(g.Count, 201);
      next += g.Count;
    }
    EXPECT_EQ(size_t(next), o.States().size());
  }
}

TEST(MKappaObj, BondFactorsAreKeptButLeaveTheDiagramAlone) {
  struct TCase {
    int32_t code;
    double bond0, bond12;
  } cases[] = {{dcEurocode, 1.0, 0.5}, {dcHungarian, 2.0, 1.0}, {dcRomanian, 2.0, 1.0}};
  for (const TCase& c : cases) {
    std::unique_ptr<TMKappaObj> plain = CreateCodeMKappa(c.code);
    ASSERT_TRUE(plain->Setup(StripData(), kPhi12At150, kPhi12At150));
    ASSERT_TRUE(plain->GetDiagram(-500));
    for (const uint8_t position : {uint8_t(1), uint8_t(2)}) {
      const TBarDistribution other = {MKappaBar(0.012f, 0.15f, 0.03f, position)};
      std::unique_ptr<TMKappaObj> made = CreateCodeMKappa(c.code);
      auto& o = dynamic_cast<TStripMKappaObj&>(*made);
      ASSERT_TRUE(o.Setup(StripData(), other, kPhi12At150));
      EXPECT_EQ(o.Bars()[0].Bond, c.bond0) << c.code;
      EXPECT_EQ(o.Bars()[1].Bond, c.bond12) << c.code;
      ASSERT_TRUE(o.GetDiagram(-500));
      EXPECT_EQ(o.Points(), plain->Points()) << c.code << " position " << int(position);
    }
  }
}

TEST(MKappaObj, StripsWithoutADiagramAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const TBarDistribution none, many(101, MKappaBar(0.01f, 0.2f, 0.03f));
  struct TCase {
    const char* what;
    TBarDistribution top, bottom;
  } cases[] = {
      {"no bars", none, none},
      {"every bar at the bottom face", none, {MKappaBar(0.012f, 0.15f, 0.0f)}},
      {"every bar at the top face", {MKappaBar(0.012f, 0.15f, 0.0f)}, none},
      {"zero spacing", kPhi12At150, {MKappaBar(0.012f, 0.0f, 0.03f)}},
      {"negative diameter", kPhi12At150, {MKappaBar(-0.012f, 0.15f, 0.03f)}},
      {"diameter not a number", kPhi12At150, {MKappaBar(nan, 0.15f, 0.03f)}},
      {"position 3", kPhi12At150, {MKappaBar(0.012f, 0.15f, 0.03f, 3)}},
      {"cover at half the thickness", kPhi12At150, {MKappaBar(0.012f, 0.15f, 0.1f)}},
      {"101 bars", many, none},
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TMKappaObj> o = CreateCodeMKappa(dcEurocode);
    EXPECT_FALSE(o->Setup(StripData(), c.top, c.bottom)) << c.what;
    EXPECT_FALSE(o->GetDiagram(0)) << c.what;
    EXPECT_TRUE(o->Points().empty()) << c.what;
  }
  // 100 bars are taken; bars at one face only but off it are a strip.
  std::unique_ptr<TMKappaObj> o = CreateCodeMKappa(dcEurocode);
  EXPECT_TRUE(o->Setup(StripData(), TBarDistribution(100, MKappaBar(0.01f, 0.2f, 0.03f)), none));
  EXPECT_TRUE(o->Setup(StripData(), none, kPhi12At150));
  // A concrete without a partial factor has no strength.
  TSurfaceDesignData d = StripData();
  d.Concrete.Design[7] = 0;
  EXPECT_FALSE(o->Setup(d, kPhi12At150, kPhi12At150));
  // A force no state reaches (4 MN/m of tension against 2*327.8 of the
  // steel) gives no diagram, and the next force one again.
  ASSERT_TRUE(o->Setup(StripData(), kPhi12At150, kPhi12At150));
  EXPECT_FALSE(o->GetDiagram(4000));
  EXPECT_TRUE(o->Points().empty());
  EXPECT_TRUE(o->GetDiagram(0));
  EXPECT_FALSE(o->Points().empty());
}

TEST(MKappaObj, EveryForceWithinTheStripsRangeGivesADiagramRunningOnceInCurvature) {
  // Bars at both faces alike, unlike, at the top only and at the bottom
  // only, from beyond the largest compression to beyond the largest
  // tension: a force is refused only when no state reaches it at zero
  // curvature. With one face's bars only, small tension cracks the other
  // side at once: a second crossing of a cracking segment, or a side
  // without a moment of its sign, must not turn the diagram back.
  const TBarDistribution both = {MKappaBar(0.016f, 0.1f, 0.035f), MKappaBar(0.01f, 0.2f, 0.06f)}, none;
  struct TCase {
    const char* what;
    TBarDistribution top, bottom;
  } cases[] = {{"alike", kPhi12At150, kPhi12At150},
               {"unlike", kPhi12At150, both},
               {"top only", kPhi12At150, none},
               {"bottom only", none, both}};
  for (const int32_t code : {dcHungarian, dcRomanian, dcEurocode}) {
    for (const TCase& c : cases) {
      std::unique_ptr<TMKappaObj> made = CreateCodeMKappa(code);
      auto& o = dynamic_cast<TStripMKappaObj&>(*made);
      ASSERT_TRUE(o.Setup(StripData(), c.top, c.bottom)) << c.what;
      int32_t diagrams = 0;
      for (double n = -5000; n <= 1500; n += 50) {
        if (!o.GetDiagram(n)) {
          bool zero = false;
          for (const TMKappaPointRec& p : o.Crossings()) zero = zero || p.Kappa == 0;
          EXPECT_FALSE(zero) << code << " " << c.what << " N " << n;
          EXPECT_TRUE(o.Points().empty());
          continue;
        }
        ++diagrams;
        const std::vector<TMKappaPointRec>& d = o.Diagram();
        for (size_t k = 1; k < d.size(); ++k) {
          EXPECT_LT(d[k].Kappa, d[k - 1].Kappa) << code << " " << c.what << " N " << n << " at " << k;
          EXPECT_LE(d[k].M, d[k - 1].M) << code << " " << c.what << " N " << n << " at " << k;
        }
      }
      EXPECT_GT(diagrams, 50) << code << " " << c.what;
    }
  }
}

// The section's forces by the plain definition: each bar linear up to the
// yield strength; each of 200 concrete layers max(fc/ec0*e, fc), nothing
// beyond fct.
TMKappaState PlainSection(const TStripMKappaObj& o, double et, double eb) {
  const TMKappaMaterials& m = o.Materials();
  const double h = o.Thickness();
  double n = 0, mm = 0;
  for (const TMKappaBar& b : o.Bars()) {
    const double e = eb + (et - eb) * b.Y / h;
    const double s = std::fabs(e) < 1e-16 ? 0 : std::copysign(std::min(std::fabs(e) * m.Es, std::fabs(m.Fyd)), e);
    const double f = s * 3.14159265358979323846 * b.Deq * b.Deq / 4;
    n += f;
    mm += f * (b.Y - h / 2);
  }
  for (int k = 0; k < 200; ++k) {
    const double y = (k + 0.5) * h / 200;
    double s = std::max(m.Fc / m.Ec0 * (eb + (et - eb) * y / h), m.Fc);
    if (s > m.Fct) s = 0;
    n += s * h / 200;
    mm += s * (y - h / 2) * h / 200;
  }
  return {mm, n};
}

TEST(MKappaObj, SectionForcesFollowTheLayerByLayerDefinition) {
  // Planes with the concrete wholly linear, partly at its strength, partly
  // cracked, both, in either sense of curvature, and at none.
  const double planes[][2] = {{3e-5, -3e-5},   {-3e-5, 3e-5},   {-0.0035, 0.01}, {0.01, -0.0035},
                              {-0.002, -0.002}, {0.001, 0.001}, {-0.0005, 0.0002}, {2e-4, -0.0009},
                              {0.0, 0.0},       {-0.0035, -0.0035}};
  std::unique_ptr<TMKappaObj> made = CreateCodeMKappa(dcEurocode);
  auto& o = dynamic_cast<TStripMKappaObj&>(*made);
  ASSERT_TRUE(o.Setup(StripData(), kPhi12At150, {MKappaBar(0.016f, 0.1f, 0.04f)}));
  for (const auto& p : planes) {
    const TMKappaState a = o.IntegrateSection(p[0], p[1]), b = PlainSection(o, p[0], p[1]);
    EXPECT_NEAR(a.N, b.N, 1e-9 * (1 + std::fabs(b.N))) << p[0] << " " << p[1];
    EXPECT_NEAR(a.M, b.M, 1e-9 * (1 + std::fabs(b.M))) << p[0] << " " << p[1];
  }
}

// An object that keeps the layers it was given.
class TLayerProbe : public TMKappaObj {
 public:
  bool Setup(const TSurfaceDesignData&, const TBarDistribution& top, const TBarDistribution& bottom) override {
    Top = top.empty() ? 0 : top[0].Diameter;
    Bottom = bottom.empty() ? 0 : bottom[0].Diameter;
    return true;
  }
  bool GetDiagram(double) override { return true; }
  const std::vector<double>& Points() const override { return points; }
  float Top = 0, Bottom = 0;
  std::vector<double> points{10, 0.001, -20, -0.002};
};

TEST(MKappaObj, EachDirectionTakesItsOwnTopAndBottomLayer) {
  // The four distributions in layer order 2, 4, 1, 3, each marked by its
  // layer number as the diameter: the first direction takes layer 3 (x top)
  // over layer 1 (x bottom), the second layer 4 (y top) over layer 2.
  const TBarDistribution dists[4] = {{MKappaBar(2, 1, 0)}, {MKappaBar(4, 1, 0)}, {MKappaBar(1, 1, 0)}, {MKappaBar(3, 1, 0)}};
  TLayerProbe probe;
  ASSERT_TRUE(SetupMKappa(probe, StripData(), false, dists));
  EXPECT_EQ(probe.Top, 3);
  EXPECT_EQ(probe.Bottom, 1);
  ASSERT_TRUE(SetupMKappa(probe, StripData(), true, dists));
  EXPECT_EQ(probe.Top, 4);
  EXPECT_EQ(probe.Bottom, 2);
  // The analysis takes each point negated: a positive moment and curvature
  // stretch the bottom face.
  std::vector<double> line;
  ASSERT_TRUE(MKappaLine(probe, 0, line));
  EXPECT_EQ(line, (std::vector<double>{-10, -0.001, 20, 0.002}));
  probe.points.resize(2);
  EXPECT_FALSE(MKappaLine(probe, 0, line));
  EXPECT_TRUE(line.empty());
}

TEST(MKappaObj, TheCodesHandTheirStripsDiagramToTheAnalysisNegated) {
  // Four distinct layers in the order 2, 4, 1, 3: layer 1 (x bottom) 16/150,
  // layer 2 (y bottom) 10/200, layer 3 (x top) 12/150, layer 4 (y top)
  // 8/200. Each direction's diagram is that of its own top and bottom.
  const TBarDistribution l1 = {MKappaBar(0.016f, 0.15f, 0.03f)}, l2 = {MKappaBar(0.010f, 0.2f, 0.04f)},
                         l3 = {MKappaBar(0.012f, 0.15f, 0.03f)}, l4 = {MKappaBar(0.008f, 0.2f, 0.04f)};
  const TBarDistribution dists[4] = {l2, l4, l1, l3};
  InstallSurfaceDesignFormulas();
  TFakeCodeModel model;
  for (const int32_t id : {dcHungarian, dcRomanian, dcEurocode, dcEurocodeD}) {
    std::unique_ptr<TDBSzabvanyObj> code = CreateDesignCode(&model, id);
    for (const bool second : {false, true}) {
      std::unique_ptr<TMKappaObj> own = CreateCodeMKappa(id);
      ASSERT_TRUE(second ? own->Setup(StripData(), l4, l2) : own->Setup(StripData(), l3, l1));
      std::vector<double> expected;
      ASSERT_TRUE(MKappaLine(*own, -200, expected));
      ASSERT_EQ(code->CreateMKappa(StripData(), second, dists), 0) << id;
      TMKappaLine lines[2];
      EXPECT_EQ(code->GetMKappa(second ? 1 : 0, lines, -200), 0) << id;
      EXPECT_EQ(lines[0], expected) << id << " second " << second;
      EXPECT_EQ(lines[1], expected) << id << " second " << second;
      code->FreeMKappa();
    }
    // A direction without bars is refused, and no diagram follows.
    const TBarDistribution none[4];
    EXPECT_EQ(code->CreateMKappa(StripData(), false, none), kMKappaRefused) << id;
    TMKappaLine lines[2] = {{1.0}, {2.0}};
    code->GetMKappa(0, lines, 0);
    EXPECT_TRUE(lines[0].empty()) << id;
  }
  InstallDesignFormulas(nullptr);
}

}  // namespace
