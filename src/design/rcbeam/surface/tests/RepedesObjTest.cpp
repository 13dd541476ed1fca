#include "design/rcbeam/surface/RepedesObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "design/rcbeam/surface/RepedesReaders.h"
#include "design/rcbeam/surface/VasalasObj.h"
#include "design/rcbeam/surface/tests/RepedesTestSupport.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Φ12/150: 0.012² x π / 4 / 0.15 = 7.5398e-4 m²/m.
constexpr double kPhi12At150Area = 7.5398e-4;

struct TRepedesObjTest : ::testing::Test {
  TRepedesTestSource source;
  TRepedesObj store{source};
  TRepedesTestFormulas* formulas = nullptr;

  void SetUp() override {
    auto f = std::make_unique<TRepedesTestFormulas>();
    formulas = f.get();
    InstallDesignFormulas(std::move(f));
  }
  void TearDown() override { InstallDesignFormulas(nullptr); }

  TRepedesTestElement& Plate(std::vector<TSurfacePointForces> cases, int32_t corners = 4) {
    TRepedesTestElement e;
    e.corners = corners;
    e.cases = std::move(cases);
    RepedesTestFourLayers(e);
    source.elements.push_back(e);
    return source.elements.back();
  }
  TRepedesPontRec Point(int32_t element, int32_t point) {
    TRepedesPontRec p;
    EXPECT_TRUE(store.GetPointRecord(element, point, p));
    return p;
  }
};

// Moments (10, 30, -10√3) kNm/m: at the top level σ ∝ (10, 30, -17.32), so
// tan 2θ = 2 x (-17.32) / (10 - 30) = √3, θ = 30°, where the rotated value
// is 0.75 x 10 - 2 x 0.433 x 17.32 + 0.25 x 30 = 0 and across it 40: the
// larger principal stress lies at 30° - 90° = -60° (120° reduced), its
// crack direction at 30°. At the bottom level the signs turn: the principal
// direction is 30°, the crack direction 120°, stored as -60°.
const TSurfacePointForces kTwisted = RepedesTestForces(0, 0, 0, 10, 30, -10 * std::sqrt(3.0));

TEST_F(TRepedesObjTest, AnglesAreReducedToTheHalfTurnAboveMinusNinety) {
  const struct {
    double in, out;
  } cases[] = {{120, -60}, {210, 30}, {90, 90}, {-90, 90}, {270, 90}, {-100, 80}, {0, 0}, {-60, -60}, {450, 90}};
  for (const auto& c : cases) EXPECT_NEAR(RepedesReduceAngle(c.in), c.out, 1e-12) << c.in;
  EXPECT_EQ(RepedesReduceAngle(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(RepedesReduceAngle(kNaN), 0);
}

TEST_F(TRepedesObjTest, SingleCaseFillsBothFacesInThePrincipalDirectionAndAcrossIt) {
  Plate({kTwisted});
  Plate({kTwisted}, 3);
  store.Update(1, 0, 1);
  ASSERT_EQ(store.Count(), 2);
  EXPECT_TRUE(source.errors.empty());
  for (int32_t element = 1; element <= 2; ++element) {
    const int32_t points = element == 1 ? 9 : 7;
    for (int32_t k = 1; k <= points; ++k) {
      const TRepedesPontRec p = Point(element, k);
      const TRepedesOldalRec& top = p.Face[1];
      const TRepedesOldalRec& bottom = p.Face[0];
      EXPECT_NEAR(top.PrincipalDirection, -60, 1e-3);
      EXPECT_NEAR(top.CrackDirection, 30, 1e-3);
      EXPECT_NEAR(bottom.PrincipalDirection, 30, 1e-3);
      EXPECT_NEAR(bottom.CrackDirection, -60, 1e-3);
      // w = |M| x 1e-3: the top's 40 lies along its principal direction,
      // the bottom's across it.
      EXPECT_NEAR(top.W1, 0.040, 1e-5);
      EXPECT_NEAR(top.W2, 0.0, 1e-5);
      EXPECT_NEAR(bottom.W1, 0.0, 1e-5);
      EXPECT_NEAR(bottom.W2, 0.040, 1e-5);
      // Effective covers (handed back in the Sc places): at the bottom along
      // 30°: 0.75 x 0.030 + 0.25 x 0.042 = 0.033, across it 0.25 x 0.030 +
      // 0.75 x 0.042 = 0.039; at the top along -60° the other way round.
      EXPECT_NEAR(bottom.Sc1, 0.033, 1e-6);
      EXPECT_NEAR(bottom.Sc2, 0.039, 1e-6);
      EXPECT_NEAR(top.Sc1, 0.039, 1e-6);
      EXPECT_NEAR(top.Sc2, 0.033, 1e-6);
      // Equal layers: the effective area is the layer's, 7.5398e-4.
      EXPECT_NEAR(bottom.Ws1, kPhi12At150Area, 1e-8);
      for (const TRepedesOldalRec* f : {&top, &bottom}) {
        for (float a : f->Area) EXPECT_NEAR(a, kPhi12At150Area, 1e-8);
        EXPECT_FLOAT_EQ(f->Forces[3], 10);
        EXPECT_FLOAT_EQ(f->Forces[4], 30);
        EXPECT_EQ(f->Case, 1);
      }
      EXPECT_EQ(store.CaseNumber(element, k, 1), 1);
    }
    // The points after the centre stay zero.
    for (int32_t k = points + 1; k <= 9; ++k) EXPECT_EQ(Point(element, k).Face[1].W1, 0);
  }
  EXPECT_EQ(source.finishes, 1);
  EXPECT_EQ(source.progressBegins, source.progressEnds);
}

TEST_F(TRepedesObjTest, RecomputesOnlyWhenTheRequestChangesItsClass) {
  Plate({kTwisted, kTwisted});
  source.caseCount = 2;
  source.envelope = {1, 2};
  const struct {
    int32_t analysis, kind, index, computations;
  } steps[] = {{1, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 2, 2}, {1, 1, 2, 3}, {1, 3, 1, 3},
               {1, 4, 1, 4}, {1, 6, 2, 4}, {2, 6, 2, 5}, {2, 0, 2, 6}};
  for (const auto& s : steps) {
    store.Update(s.analysis, s.kind, s.index);
    EXPECT_EQ(store.Computations(), s.computations) << s.analysis << " " << s.kind << " " << s.index;
  }
  store.Forget();
  store.Update(2, 0, 2);
  EXPECT_EQ(store.Computations(), 7);
  // Neither a linear nor a nonlinear static set: an empty store.
  store.Update(3, 0, 1);
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.Computations(), 7);
}

TEST_F(TRepedesObjTest, EnvelopeKeepsTheLargestWidthOverBothExtremesOfAllComponents) {
  // Case 2 (mx = -50) and case 300 (mx = -60) are minima of mx, case 3 the
  // maximum of my, case 4 (mx = 100) is outside the envelope. At both faces
  // mx alone gives a principal direction of 0° or 90° and |M| = |mx|: case
  // 300 governs with w = 0.060, its whole number beside its byte 300 - 256.
  std::vector<TSurfacePointForces> cases(300);
  cases[0] = RepedesTestForces(0, 0, 0, 10, 0, 0);
  cases[1] = RepedesTestForces(0, 0, 0, -50, 0, 0);
  cases[2] = RepedesTestForces(0, 0, 0, 0, 20, 0);
  cases[3] = RepedesTestForces(0, 0, 0, 100, 0, 0);
  cases[299] = RepedesTestForces(0, 0, 0, -60, 0, 0);
  Plate(cases);
  source.caseCount = 300;
  source.envelope = {1, 2, 3, 300};
  for (bool kept : {true, false}) {
    source.envelopeKept = kept;
    store.Forget();
    store.Update(1, 1, 1);
    for (int32_t face = 0; face < 2; ++face) {
      const TRepedesOldalRec f = Point(1, 5).Face[face];
      EXPECT_NEAR(std::max(f.W1, f.W2), 0.060, 1e-6) << kept;
      EXPECT_FLOAT_EQ(f.Forces[3], -60);
      EXPECT_EQ(f.Case, 300 - 256);
      EXPECT_EQ(store.CaseNumber(1, 5, face + 1), 300);
    }
  }
}

TEST_F(TRepedesObjTest, GoverningEntryIsTheWidestThenTheMostStressedThenTheFirst) {
  // Entries 1 to 4: w = 0.040 for the first three, 0.030 for the fourth;
  // entries 2 and 3 have a steel stress of |M| + |N| = 40 + 1 over 40 of
  // the first: entry 2 governs, entry 3 only ties with it.
  auto entry = [](double nx, double mx, uint8_t leading) {
    TRepedesEntry e;
    e.Forces = RepedesTestForces(nx, 0, 0, mx, 0, 0);
    e.Case = leading;
    e.Case2 = uint8_t(leading + 10);
    e.Cases[0] = uint8_t(1u << (leading - 1));
    return e;
  };
  TRepedesTestElement& e = Plate({});
  e.governing = {entry(0, 40, 1), entry(1, 40, 2), entry(1, 40, 3), entry(0, 30, 4)};
  store.Update(1, 4, 1);
  for (int32_t face = 0; face < 2; ++face) {
    const TRepedesOldalRec f = Point(1, 9).Face[face];
    EXPECT_NEAR(std::max(f.W1, f.W2), 0.040, 1e-6);
    EXPECT_EQ(f.Case, 2);
    EXPECT_EQ(f.Case2, 12);
    EXPECT_EQ(f.Cases[0], 2);
    EXPECT_FLOAT_EQ(f.Forces[0], 1);
  }
  // The governing order itself.
  TRepedesOldalRec a{}, b{};
  a.W1 = 0.2f, a.Ss1 = 100;
  b.W2 = 0.2f, b.Ss2 = 100;
  EXPECT_FALSE(RepedesFaceGoverns(a, b));  // a full tie keeps the stored
  b.Ss1 = 101;
  EXPECT_TRUE(RepedesFaceGoverns(a, b));
  b.W1 = 0.1f, b.W2 = 0.19f, b.Ss1 = 1000;
  EXPECT_FALSE(RepedesFaceGoverns(a, b));
}

TEST_F(TRepedesObjTest, CrackWidthsNeedBarsInBothDirectionsOfAFace) {
  // Layers present (bit l - 1 for layer l), element kind, the message, and
  // whether the element then has crack widths of components 114 and 115.
  const struct {
    const char* name;
    int32_t layers, kind, message;
    bool has;
  } cases[] = {
      {"four layers", 0xF, 3, 0, true},
      {"bottom layers", 0x3, 3, 0, true},
      {"top layers and a bottom x", 0xD, 4, 0, true},
      {"x layers only", 0x5, 3, repedes::kNoCrossingLayers, false},
      {"one layer", 0x2, 3, repedes::kNoCrossingLayers, false},
      {"no bars", 0x0, 3, 0, false},
      {"a membrane", 0xF, 1, repedes::kKindNotComputed, false},
  };
  for (const auto& c : cases) {
    source.elements.clear();
    TRepedesTestElement& e = Plate({kTwisted});
    e.kind = c.kind;
    for (int32_t l = 0; l < 4; ++l)
      if (!(c.layers & (1 << l))) e.layers[l].clear();
    store.Forget();
    store.Update(1, 0, 1);
    ASSERT_EQ(store.Count(), 1) << c.name;
    ASSERT_EQ(source.errors.size(), c.message ? 1u : 0u) << c.name;
    if (c.message) {
      EXPECT_EQ(source.errors[0].id, c.message) << c.name;
      EXPECT_EQ(source.errors[0].value, 1) << c.name;
    }
    for (int32_t component : {114, 115, 118, 119}) EXPECT_EQ(store.HasCrackWidth(1, component), c.has) << c.name;
    EXPECT_FALSE(store.HasCrackWidth(1, 113));
    EXPECT_FALSE(store.HasCrackWidth(1, 120));
    EXPECT_FALSE(store.HasCrackWidth(2, 114));
    if (!c.has) {
      EXPECT_EQ(Point(1, 1).Face[1].W1, 0) << c.name;
    }
  }
  // Parameters taken away: no crack widths, before any new computation.
  source.elements[0].kind = 3;
  store.Forget();
  store.Update(1, 0, 1);
  ASSERT_TRUE(store.HasCrackWidth(1, 114));
  source.elements[0].params = false;
  EXPECT_FALSE(store.HasCrackWidth(1, 114));
}

TEST_F(TRepedesObjTest, DamagedPlacedItemsRefuseTheElementByName) {
  const struct {
    const char* name;
    TVasItemRec bar;
  } cases[] = {
      {"diameter 0", RepedesTestBar(0, 0.15f, 0.03f)},
      {"diameter not a number", RepedesTestBar(kNaN, 0.15f, 0.03f)},
      {"spacing 0", RepedesTestBar(0.012f, 0, 0.03f)},
      {"negative spacing", RepedesTestBar(0.012f, -0.15f, 0.03f)},
      {"spacing not a number", RepedesTestBar(0.012f, kNaN, 0.03f)},
      {"position byte 3", RepedesTestBar(0.012f, 0.15f, 0.03f, 3)},
      {"cover at half the thickness", RepedesTestBar(0.012f, 0.15f, 0.1f)},
      {"negative cover", RepedesTestBar(0.012f, 0.15f, -0.01f)},
      {"cover not a number", RepedesTestBar(0.012f, 0.15f, kNaN)},
      {"spacing below a float's area", RepedesTestBar(1e30f, 1e-30f, 0.03f)},
  };
  for (const auto& c : cases) {
    source.elements.clear();
    Plate({kTwisted});
    TRepedesTestElement& bad = Plate({kTwisted});
    bad.layers[2].push_back(c.bar);
    store.Forget();
    store.Update(1, 0, 1);
    ASSERT_EQ(source.errors.size(), 1u) << c.name;
    EXPECT_EQ(source.errors[0].id, repedes::kBadPlacedItems) << c.name;
    EXPECT_EQ(source.errors[0].value, 2) << c.name;
    EXPECT_FALSE(store.HasCrackWidth(2, 115)) << c.name;
    EXPECT_EQ(Point(2, 1).Face[1].Area[2], 0) << c.name;
    // The sound element beside it is computed.
    EXPECT_NEAR(Point(1, 1).Face[1].W1, 0.040, 1e-5) << c.name;
  }
  // A thickness that is not a number: refused as the parameters' fault.
  source.elements.clear();
  Plate({kTwisted}).thickness = kNaN;
  store.Forget();
  store.Update(1, 0, 1);
  ASSERT_EQ(source.errors.size(), 1u);
  EXPECT_EQ(source.errors[0].id, vasalas::kBadParameters);
}

TEST_F(TRepedesObjTest, CodeMessagesNameElementAndPointOnceAndNoInfinityIsStored) {
  Plate({kTwisted});
  Plate({kTwisted}, 3);
  // Widths of 0.040 above a limit of 0.035: error 1102 at every point, once
  // although both faces and several entries exceed it.
  formulas->limit = 0.035;
  store.Update(1, 0, 1);
  ASSERT_EQ(source.errors.size(), 9u + 7u);
  for (size_t n = 0; n < source.errors.size(); ++n) {
    EXPECT_EQ(source.errors[n].id, 1102);
    EXPECT_EQ(source.errors[n].value, n < 9 ? 1 : 2);
    EXPECT_EQ(source.errors[n].second, n < 9 ? int32_t(n) + 1 : int32_t(n) - 8);
  }
  // The overstressed entries keep their widths: the widest still governs.
  EXPECT_GT(std::max(Point(1, 1).Face[1].W1, Point(1, 1).Face[1].W2), 0.035f);
  // Formulas that are not available: said once for the whole model.
  formulas->limit = 1e30;
  formulas->notAvailable = true;
  store.Forget();
  store.Update(1, 0, 1);
  ASSERT_EQ(source.errors.size(), 1u);
  EXPECT_EQ(source.errors[0].id, repedes::kFormulasNotAvailable);
  // Widths and stresses that are not finite are stored as 0, and the scales
  // read finite values.
  formulas->notAvailable = false;
  formulas->infinite = true;
  store.Forget();
  store.Update(1, 0, 1);
  float v[4];
  ASSERT_TRUE(RepedesCrackWidths(store, 1, 1, 2, v));
  for (float x : v) EXPECT_TRUE(std::isfinite(x));
  EXPECT_EQ(Point(1, 1).Face[1].W1, 0);
  EXPECT_EQ(Point(1, 1).Face[1].Ss1, 0);
}

TEST_F(TRepedesObjTest, RefusalsAreReportedOncePerKindMaterialAndSteel) {
  for (int32_t k = 0; k < 3; ++k) Plate({kTwisted}).kind = 1;
  for (int32_t k = 0; k < 2; ++k) {
    TRepedesTestElement& e = Plate({kTwisted});
    e.materialError = repedes::kConcreteOfOtherCode, e.materialIndex = 7;
  }
  TRepedesTestElement& steel = Plate({kTwisted});
  steel.materialError = repedes::kSteelOfOtherCode, steel.materialIndex = 7;
  Plate({kTwisted}).params = false;  // silently without crack widths
  store.Update(1, 0, 1);
  ASSERT_EQ(source.errors.size(), 3u);
  EXPECT_EQ(source.errors[0].id, repedes::kKindNotComputed);
  EXPECT_EQ(source.errors[0].value, 1);
  EXPECT_EQ(source.errors[1].id, repedes::kConcreteOfOtherCode);
  EXPECT_EQ(source.errors[1].value, 7);
  EXPECT_EQ(source.errors[2].id, repedes::kSteelOfOtherCode);
  EXPECT_EQ(source.errors[2].value, 7);
  EXPECT_EQ(store.Count(), 7);
}

TEST_F(TRepedesObjTest, ModelWithoutParametersGetsZeroRecordsWithoutMessages) {
  Plate({kTwisted}).params = false;
  store.Update(1, 0, 1);
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(source.finishes, 0);
  EXPECT_EQ(Point(1, 1).Face[0].Area[0], 0);
  store.Update(1, 0, 1);
  EXPECT_EQ(store.Computations(), 1);
}

TEST_F(TRepedesObjTest, AllProcessorsComputeWhatOneThreadComputes) {
  // More elements than one turn, forces from the element's number, some
  // elements refused, and a limit that some widths exceed.
  source.caseCount = 4;
  source.envelope = {1, 2, 4};
  formulas->limit = 0.12;
  for (int32_t i = 1; i <= 5000; ++i) {
    std::vector<TSurfacePointForces> cases;
    for (int32_t s = 1; s <= 4; ++s)
      cases.push_back(RepedesTestForces((i % 7) - 3, s, 0.5 * (i % 3), (i * s) % 311 - 150, (i % 13) * s - 40,
                                        (i % 5) - 2.0 * s));
    TRepedesTestElement& e = Plate(cases, i % 9 == 0 ? 3 : 4);
    e.spread = 0.01 * (i % 4);
    if (i % 97 == 0) e.layers[1].clear(), e.layers[3].clear();
    e.governing = {TRepedesEntry{cases[0], 0, 1, 0, {1}}, TRepedesEntry{cases[1], 0, 2, 1, {2}}};
  }
  for (int32_t kind : {0, 1, 4}) {
    std::vector<TRepedesRec> serial;
    std::vector<TRepedesTestSource::TError> serialErrors;
    for (int32_t threads : {1, 0}) {
      store.SetThreads(threads);
      store.Forget();
      store.Update(1, kind, 2);
      ASSERT_EQ(store.Count(), 5000);
      for (int32_t i = 1; i <= 5000; ++i) {
        TRepedesRec r;
        store.GetRecord(i, r);
        if (threads == 1) {
          serial.push_back(r);
        } else {
          ASSERT_EQ(std::memcmp(&r, &serial[size_t(i - 1)], sizeof r), 0) << "kind " << kind << " element " << i;
        }
      }
      if (threads == 1) {
        serialErrors = source.errors;
        EXPECT_FALSE(serialErrors.empty());
      } else {
        ASSERT_EQ(source.errors.size(), serialErrors.size());
        for (size_t n = 0; n < serialErrors.size(); ++n) {
          EXPECT_EQ(source.errors[n].id, serialErrors[n].id);
          EXPECT_EQ(source.errors[n].value, serialErrors[n].value);
          EXPECT_EQ(source.errors[n].second, serialErrors[n].second);
        }
      }
    }
  }
}

// The code's own crack formulas (Eurocode, C25 and steel of 435 N/mm²) give
// on all processors what they give on one: moments of 5 to 60 kNm/m, some
// faces cracked.
TEST_F(TRepedesObjTest, TheCodesOwnFormulasGiveOnAllProcessorsWhatTheyGiveOnOne) {
  InstallDesignFormulas(nullptr);
  InstallSurfaceDesignFormulas();
  TMaterialRec c{};
  c.Standard = dcEurocode;
  c.Kind = kMaterialConcrete;
  SetMaterialValue(c, 221, 25000);
  SetMaterialValue(c, 229, 1.5);
  SetMaterialValue(c, 237, 0.85);
  source.model.materials = {c};
  TRebarSteelRec steel{};
  steel.E = 200e6;
  steel.Strength = 435e3;
  source.model.steels = {steel};
  source.realCode = CreateDesignCode(&source.model, dcEurocode);
  ASSERT_TRUE(source.realCode->ComputesCracks(3));
  for (int32_t i = 1; i <= 600; ++i) {
    const int32_t h = (i * 31) % 112;
    Plate({RepedesTestForces(h % 9 - 4, 0, 0, (h / 2 + 5) * (h % 3 == 0 ? -1 : 1), (h * 5) % 40 + 5, h % 11 - 5)})
        .spread = 0.02;
  }
  std::vector<TRepedesRec> serial(600);
  store.SetThreads(1);
  store.Update(1, 0, 1);
  int32_t cracked = 0;
  for (int32_t i = 1; i <= 600; ++i) {
    store.GetRecord(i, serial[size_t(i - 1)]);
    cracked += serial[size_t(i - 1)].Points[8].Face[0].W1 > 0 || serial[size_t(i - 1)].Points[8].Face[0].W2 > 0;
  }
  EXPECT_GT(cracked, 50);
  const size_t messages = source.errors.size();
  store.SetThreads(0);
  store.Forget();
  store.Update(1, 0, 1);
  for (int32_t i = 1; i <= 600; ++i) {
    TRepedesRec r;
    store.GetRecord(i, r);
    ASSERT_EQ(std::memcmp(&r, &serial[size_t(i - 1)], sizeof r), 0) << "element " << i;
  }
  EXPECT_EQ(source.errors.size(), messages);
}

}  // namespace
