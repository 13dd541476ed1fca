// Surface stresses: the three layers of a point against n/t +- 6m/t^2 and
// the equivalent stress worked by hand, the per-result store built from the
// surface forces (unused points, elements without stresses, thicknesses
// that cannot divide), the envelope's strict extremes and sources, and the
// governing values that their rebuilt combinations give back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/core/ModelRecords.h"
#include "results/store/FelFeszObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/SurfaceValues.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

// The argument order is the index order of the force values: v[0..2] membrane forces, v[3..5]
// moments, v[6..7] transverse shears. The formulas in the tests below pair force c + 1 with moment
// c + 4 because of it.
TFelIgePont StressForces(float nx, float ny, float nxy, float mx, float my, float mxy, float vx, float vy) {
  return TFelIgePont{{nx, ny, nxy, mx, my, mxy, vx, vy}};
}

TEST(SurfaceStressLayers, ThreeLayersByHand) {
  // Layer 0 is the face where the bending part 6m/t^2 is added, layer 1 the middle, layer 2 the
  // face where it is subtracted. Transverse shear is expected in the middle layer alone, so
  // swapping layers 0 and 2 would flip the bending signs.
  struct Row {
    const char* what;
    TFelIgePont f;
    float t;
    float layers[3][5];  // sigmaX, sigmaY, tauXY, tauXZ, tauYZ per layer
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Row rows[] = {
      // n/t = 100 / 0.2 = 500 in every layer, no transverse shear.
      {"membrane", StressForces(100, -50, 20, 0, 0, 0, 0, 0), 0.2f,
       {{500, -250, 100, 0, 0}, {500, -250, 100, 0, 0}, {500, -250, 100, 0, 0}}},
      // 6m/t^2 = 6 * 2 / 0.04 = 300; shear 1.5 * 10 / 0.2 = 75.
      {"plate", StressForces(0, 0, 0, 2, -1, 0.5f, 10, -4), 0.2f,
       {{300, -150, 75, 0, 0}, {0, 0, 0, 75, -30}, {-300, 150, -75, 0, 0}}},
      {"shell", StressForces(40, 0, 0, 1, 0, 0, 0, 0), 0.1f,
       {{400 + 600, 0, 0, 0, 0}, {400, 0, 0, 0, 0}, {400 - 600, 0, 0, 0, 0}}},
  };
  // The first five values are checked against the table and the other four against values worked
  // out from those five.
  for (const Row& row : rows) {
    TFelFeszLayer l[3];
    ASSERT_TRUE(SurfaceStressPoint(row.f, row.t, l)) << row.what;
    for (int k = 0; k < 3; ++k) {
      for (int c = 0; c < 5; ++c) EXPECT_NEAR(l[k].v[c], row.layers[k][c], 1e-3) << row.what << " " << k << " " << c;
      const double sx = row.layers[k][0], sy = row.layers[k][1];
      const double tau2 = double(row.layers[k][2]) * row.layers[k][2] + double(row.layers[k][3]) * row.layers[k][3] +
                          double(row.layers[k][4]) * row.layers[k][4];
      // For the plate row's layer 0 this is sqrt(300^2 + 300 * 150 + 150^2 + 3 * 75^2), about
      // 417.6. In its middle layer just the shears 75 and -30 remain, giving sqrt(3 * 6525), about
      // 139.9.
      EXPECT_NEAR(l[k].v[5], std::sqrt(sx * sx - sx * sy + sy * sy + 3 * tau2), 1e-2) << row.what << " " << k;
      float s1, s2, a;
      PrincipalValues2D(l[k].v[0], l[k].v[1], l[k].v[2], s1, s2, a);
      // Exact equality holds because the expected values come from the layer's own stored sigmaX,
      // sigmaY and tauXY. The two transverse shears do not enter them.
      EXPECT_EQ(l[k].v[6], s1);
      EXPECT_EQ(l[k].v[7], s2);
      EXPECT_EQ(l[k].v[8], a);
    }
  }
  // The equivalent stress of pure shear is sqrt(3) tau; of one normal
  // stress the stress itself.
  TFelFeszLayer shear{{0, 0, 10, 0, 0}}, tension{{-7, 0, 0, 0, 0}};
  // SurfaceStressLayer works in place: it takes the first five values of the layer and fills in
  // the derived ones behind them. The compressive -7 must come out as +7, since the equivalent
  // stress has no sign.
  SurfaceStressLayer(shear);
  SurfaceStressLayer(tension);
  EXPECT_NEAR(shear.v[5], 10 * std::sqrt(3.0), 1e-4);
  EXPECT_NEAR(tension.v[5], 7, 1e-5);
  // A thickness that cannot divide gives zeros, never an infinity; one that
  // divides into more than a single holds gives the largest single kept.
  for (const float t : {0.0f, -0.2f, std::nanf(""), inf}) {
    TFelFeszLayer l[3];
    // A nonzero start value shows that the failing call really clears the layers and does not just
    // return false.
    l[0].v[0] = 9;
    EXPECT_FALSE(SurfaceStressPoint(StressForces(1, 1, 1, 1, 1, 1, 1, 1), t, l)) << t;
    for (const TFelFeszLayer& layer : l)
      for (const float v : layer.v) EXPECT_EQ(v, 0.0f) << t;
  }
  TFelFeszLayer l[3];
  // The bending part would be 6 * 1e30 / 1e-40 = 6e70, far beyond a single's 3.4e38, so it is held
  // at 3e37 with its sign kept. That limit leaves room for the derived values: sqrt(3) * 3e37 is
  // about 5.2e37 and still finite.
  ASSERT_TRUE(SurfaceStressPoint(StressForces(1, 0, 0, 1e30f, 0, 0, 1e30f, 0), 1e-20f, l));
  for (const TFelFeszLayer& layer : l)
    for (const float v : layer.v) EXPECT_TRUE(std::isfinite(v));
  EXPECT_FLOAT_EQ(l[0].v[0], 3e37f);
  EXPECT_FLOAT_EQ(l[2].v[0], -3e37f);
}

// Surfaces 1, 2: shell quadrilaterals of 0.2; 3: a shell triangle; 4: a
// quadrilateral without element kind; 5, 6: shells of thickness 0 and NaN.
// Load cases G1, G2 (permanent), Q1, Q2 (variable), A1 (accidental).
constexpr int32_t kStressSurfaces = 6, kStressCases = 5;

// Takes 1-based indices throughout. Build writes the force block with it and the stress test
// computes its expectations from it, so both sides must pass the same numbering.
float StressValue(int32_t r, int32_t s, int32_t p, int32_t k) { return beamfix::Value(r, s, p, k) * 10; }

// Holds a model, a packed file with its forces and a result set opened on both. Members are
// destroyed in reverse order of declaration, so set goes before file_ and file_ before db; keep
// that order when adding members.
class SurfaceStressFixture : public ::testing::Test {
 public:
  // Tests that do not call Build themselves run with design code 2.
  void SetUp() override { Build(2); }
  // May be called again within a test to start over with another design code. References taken
  // from the old set, such as its stress tables, are invalid afterwards.
  void Build(uint8_t code) {
    // The old set is dropped before the file it was opened on is replaced.
    set.reset();
    file_ = std::make_unique<TPackedFile>();
    db.Create();
    // The grid supplies surfaces 1 and 2, and the calls after it append 3 to 6 in this order. The
    // tests address surfaces by these numbers, so a new one belongs at the end, together with a
    // larger kStressSurfaces.
    fixture::BuildGrid(db, 3, 2, false);
    fixture::AddSurface(db, {1, 2, 5}, {1, 4, 1}, ekShell, 1, 0.2f);
    // Surfaces 4 to 6 share the same four nodes and differ in kind and thickness alone, which is
    // what must leave them without stresses.
    fixture::AddSurface(db, {2, 3, 6, 5}, {2, 5, 3, 4}, ekPlain, 1, 0.2f);
    fixture::AddSurface(db, {2, 3, 6, 5}, {2, 5, 3, 4}, ekShell, 1, 0.0f);
    fixture::AddSurface(db, {2, 3, 6, 5}, {2, 5, 3, 4}, ekShell, 1, std::nanf(""));
    // The record is read, changed and put back so that the grid's corners and edges survive.
    for (int64_t s = 1; s <= 2; ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekShell;
      r.Thickness = 0.2f;
      r.Material = 1;
      db.Surfaces().PutSurface(s, r);
    }
    // Groups are numbered by the order of these calls, and the groups array below refers to them
    // as 1, 2 and 3. In the hand-worked test G enters with 1.35 or 1.0 depending on its sign, and
    // Q with 1.5 for a single one of its cases.
    beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.1, 1.0}});
    beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
    beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
    const char* names[kStressCases] = {"G1", "G2", "Q1", "Q2", "A1"};
    const uint8_t groups[kStressCases] = {1, 1, 2, 2, 3};
    for (int32_t c = 1; c <= kStressCases; ++c) beamfix::SetCase(db, c, names[c - 1], groups[c - 1]);
    db.ModelSettings.DesignCode = code;
    db.ModelSettings.SmoothingMode = 0;
    file().Create();
    std::vector<int32_t> index;
    std::vector<uint8_t> block;
    for (int32_t r = 1; r <= kStressCases; ++r) {
      // An index entry is two 32-bit integers, so the five results take 40 bytes; hence the factor
      // 4 when the block is written.
      index.insert(index.end(), {r, 1});
      for (int32_t s = 1; s <= kStressSurfaces; ++s) {
        TFelIgeRec rec{};
        for (int32_t p = 0; p < kSurfacePoints; ++p)
          for (int32_t k = 0; k < kSurfaceForceValues; ++k) rec.p[p].v[k] = StressValue(r, s, p + 1, k + 1);
        // The triangle's unused points hold what no reader may take.
        if (s == 3) rec.p[7] = rec.p[8] = StressForces(1e6f, 1e6f, 1e6f, 1e6f, 1e6f, 1e6f, 1e6f, 1e6f);
        const auto* b = reinterpret_cast<const uint8_t*>(&rec);
        // Records run through all surfaces of one result before the next result starts: 5 * 6
        // records of 288 bytes. The hand-worked test computes its offsets from this order.
        block.insert(block.end(), b, b + sizeof rec);
      }
    }
    file().WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * 4));
    file().WriteBlock(rblk::kSurfaceForces, block.data(), int32_t(block.size()));
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file());
  }
  TKorvDataBase db;
  std::unique_ptr<TPackedFile> file_;
  TPackedFile& file() { return *file_; }
  std::unique_ptr<TStatikaIEredmObj> set;
};

TEST_F(SurfaceStressFixture, EveryResultsStressesFollowItsForces) {
  // A table has to be prepared before it is read. These tests ask for 61 before SurfaceStresses,
  // 62 before SurfaceStressEnvelope and 63 before GoverningSurfaceStresses.
  ASSERT_TRUE(set->Prepare({61}));
  ASSERT_TRUE(set->SurfaceStresses && set->SurfaceForces->Opened());
  const TFelFeszObj& st = *set->SurfaceStresses;
  ASSERT_EQ(st.ResultCount(), kStressCases);
  TFelFeszRec rec;
  for (int32_t r = 1; r <= kStressCases; ++r)
    for (int32_t s = 1; s <= kStressSurfaces; ++s) {
      // Surfaces 4 to 6 have no stresses, yet the call succeeds for them and delivers zeros; false
      // is kept for indices outside the store.
      ASSERT_TRUE(st.GetStresses(r, s, rec)) << r << " " << s;
      // The triangle uses 7 points and the two shell quadrilaterals 9. With 0 points the remaining
      // surfaces are checked for zeros throughout.
      const int32_t points = s == 3 ? 7 : s <= 2 ? 9 : 0;
      for (int32_t p = 0; p < kSurfacePoints; ++p)
        for (int32_t l = 0; l < 3; ++l) {
          const TFelFeszLayer& got = rec.p[p][l];
          // For the triangle this covers points 8 and 9, whose stored forces are 1e6, so a zero
          // here proves they were not read.
          if (p >= points) {
            for (const float v : got.v) EXPECT_EQ(v, 0.0f) << r << " " << s << " " << p;
            continue;
          }
          const double t = 0.2, side = l == 0 ? 1 : l == 2 ? -1 : 0;
          for (int32_t c = 0; c < 3; ++c) {
            const double n = StressValue(r, s, p + 1, c + 1), m = StressValue(r, s, p + 1, c + 4);
            // The tolerance grows with the stress because the stored values are singles: at t =
            // 0.2 a moment is multiplied by 6 / 0.04 = 150, and its rounding with it.
            EXPECT_NEAR(got.v[c], n / t + side * 6 * m / (t * t), 1e-3 * (1 + std::fabs(got.v[c])));
          }
          EXPECT_NEAR(got.v[3], l == 1 ? 1.5 * StressValue(r, s, p + 1, 7) / t : 0, 1e-3);
          EXPECT_NEAR(got.v[4], l == 1 ? 1.5 * StressValue(r, s, p + 1, 8) / t : 0, 1e-3);
        }
    }
  // Outside the store: zeros and false.
  struct Outside {
    int32_t result, surface;
  };
  for (const Outside o : {Outside{0, 1}, Outside{kStressCases + 1, 1}, Outside{1, 0}, Outside{1, kStressSurfaces + 1}}) {
    rec.p[0][0].v[0] = 9;
    EXPECT_FALSE(st.GetStresses(o.result, o.surface, rec)) << o.result << " " << o.surface;
    EXPECT_EQ(rec.p[0][0].v[0], 0.0f);
  }
}

TEST_F(SurfaceStressFixture, TheEnvelopeKeepsTheStrictExtremeOfEveryValueWithItsResult) {
  TTeherKapcsObj* flags = set->GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  ASSERT_TRUE(set->Prepare({61}));
  const TFelFeszObj& st = *set->SurfaceStresses;
  for (const std::vector<bool>& included : {std::vector<bool>{true, true, true, true, true},
                                           std::vector<bool>{false, true, false, true, false},
                                           std::vector<bool>{false, false, false, false, true}}) {
    // Flags are numbered from 1, the vector from 0. The flags are set first, then the envelopes
    // cleared and prepared again, so that the envelope compared below belongs to this round's
    // selection.
    for (int32_t i = 1; i <= kStressCases; ++i) flags->SetValue(i, included[size_t(i - 1)]);
    set->ClearEnvelopes();
    ASSERT_TRUE(set->Prepare({62}));
    const TBurkFelFeszObj& env = *set->SurfaceStressEnvelope;
    for (int32_t s = 1; s <= kStressSurfaces; ++s)
      for (int32_t side = 1; side <= 2; ++side) {
        TFelFeszRec got, one;
        TFelFeszSourceRec src;
        ASSERT_TRUE(env.GetStresses(side, s, got));
        ASSERT_TRUE(env.GetSource(side, s, src));
        // The 27 values of a point are its three layers of nine: v / 9 is the layer and v % 9 the
        // value in it. So v = 14 is the equivalent stress of the middle layer. The source record
        // uses the flat index.
        for (int32_t p = 0; p < kSurfacePoints; ++p)
          for (int32_t v = 0; v < 27; ++v) {
            float best = 0;
            int32_t from = 0;
            for (int32_t r = 1; r <= kStressCases; ++r) {
              if (!included[size_t(r - 1)]) continue;
              st.GetStresses(r, s, one);
              const float x = one.p[p][v / 9].v[v % 9];
              // Side 1 keeps the smallest value and side 2 the largest. The first included result
              // is taken whatever its value, and a later one must be strictly better, so a tie
              // stays with the earlier result. Where all values are zero, the sources are 1, 2 and
              // 5 for the three selections.
              if (from == 0 || (side == 1 ? x < best : x > best)) best = x, from = r;
            }
            // Unused points keep the first included result's zeros.
            EXPECT_EQ(got.p[p][v / 9].v[v % 9], best) << s << " " << side << " " << p << " " << v;
            EXPECT_EQ(src.Result[p][v], from) << s << " " << side << " " << p << " " << v;
          }
      }
  }
  // With no result included, preparing still succeeds, but the envelope has nothing to give and
  // GetStresses returns false.
  for (int32_t i = 1; i <= kStressCases; ++i) flags->SetValue(i, false);
  set->ClearEnvelopes();
  ASSERT_TRUE(set->Prepare({62}));
  TFelFeszRec r;
  EXPECT_FALSE(set->SurfaceStressEnvelope->GetStresses(1, 1, r));
}

// Every governing value of components 1..5 is given back by its rebuilt
// combination; components 6..9 take the extreme among the rebuilds of the
// components they come from, with that combination's entries.
TEST_F(SurfaceStressFixture, GoverningStressesAreWhatTheirCombinationsGive) {
  for (const uint8_t code : {uint8_t(2), uint8_t(0), uint8_t(1)}) {
    SCOPED_TRACE("code " + std::to_string(code));
    Build(code);
    ASSERT_TRUE(set->Prepare({63}));
    TMertFelFeszObj& gov = *set->GoverningSurfaceStresses;
    for (int32_t s = 1; s <= kStressSurfaces; ++s)
      for (int32_t side = 1; side <= 2; ++side) {
        TFelFeszRec stored;
        TFelFeszKombRec comb;
        ASSERT_TRUE(gov.GetStresses(side, s, stored));
        ASSERT_TRUE(gov.GetCombination(side, s, comb));
        const int32_t points = s == 3 ? 7 : s <= 2 ? 9 : 0;
        for (int32_t p = 1; p <= kSurfacePoints; ++p)
          for (int32_t l = 1; l <= 3; ++l) {
            const TFelFeszLayer& g = stored.p[p - 1][l - 1];
            if (p > points) {
              for (const float v : g.v) EXPECT_EQ(v, 0.0f);
              continue;
            }
            TFelFeszLayer rebuilt[5];
            std::string text;
            for (int32_t c = 1; c <= 5; ++c) {
              // Explain takes the surface first and side, layer and point last, all from 1,
              // whereas GetStresses starts with the side. It returns the whole layer under the
              // combination governing component c, which is why the loop below can compare derived
              // values across the five rebuilds.
              gov.Explain(s, c, rebuilt[c - 1], text, side, l, p);
              EXPECT_NEAR(rebuilt[c - 1].v[c - 1], g.v[c - 1], 1e-5 * (1 + std::fabs(g.v[c - 1])))
                  << s << " " << side << " " << p << " " << l << " " << c << " " << text;
            }
            for (int32_t d = 6; d <= 9; ++d) {
              // The equivalent stress depends on all five stresses, the principal values on
              // sigmaX, sigmaY and tauXY alone, so they have three candidates. The strict
              // comparison leaves a tie with the lowest component.
              const int32_t candidates = d == 6 ? 5 : 3;
              int32_t best = 0;
              for (int32_t c = 1; c < candidates; ++c)
                if (side == 1 ? rebuilt[c].v[d - 1] < rebuilt[best].v[d - 1] : rebuilt[c].v[d - 1] > rebuilt[best].v[d - 1])
                  best = c;
              EXPECT_EQ(g.v[d - 1], rebuilt[best].v[d - 1]) << s << " " << side << " " << p << " " << l << " " << d;
              EXPECT_EQ(comb.Leading[p - 1][l - 1][d - 1], comb.Leading[p - 1][l - 1][best]);
              EXPECT_EQ(comb.Members[p - 1][l - 1][d - 1], comb.Members[p - 1][l - 1][best]);
            }
          }
      }
    // Outside: zeros, false and no text.
    TFelFeszLayer layer;
    std::string text = "x";
    // The valid ranges are components 1 to 9 and sides 1 to 2; 10, 3 and the surface after the
    // last each step just past one of them.
    gov.Explain(1, 10, layer, text, 1, 1, 1);
    EXPECT_TRUE(text.empty());
    gov.Explain(1, 1, layer, text, 3, 1, 1);
    EXPECT_TRUE(text.empty());
    gov.Explain(kStressSurfaces + 1, 1, layer, text, 1, 1, 1);
    EXPECT_TRUE(text.empty());
  }
}

// A hand-sized governing value: one point of one element, Eurocode rules.
TEST_F(SurfaceStressFixture, AGoverningStressAndItsLabelByHand) {
  // sigmaX of layer 2 (n/t) of point 1, surface 1: G1 10, G2 -4, Q1 6, Q2
  // 8, A1 -20 (times t = 0.2 as forces).
  const float sigma[kStressCases] = {10, -4, 6, 8, -20};
  std::vector<uint8_t> block(size_t(file().GetBlockSize(rblk::kSurfaceForces)));
  ASSERT_TRUE(file().ReadBlock(rblk::kSurfaceForces, block.data(), int32_t(block.size())));
  for (int32_t r = 1; r <= kStressCases; ++r) {
    TFelIgeRec rec;
    // For result 3 and surface 1 this skips 2 * 6 = 12 records, 3456 bytes.
    const size_t at = size_t((r - 1) * kStressSurfaces) * sizeof rec;
    std::memcpy(&rec, &block[at], sizeof rec);
    // Changing nx of point 1 is enough, because the middle layer has no bending part: for G1 the
    // force 10 * 0.2 = 2 gives back 2 / 0.2 = 10.
    rec.p[0].v[0] = sigma[r - 1] * 0.2f;
    std::memcpy(&block[at], &rec, sizeof rec);
  }
  file().WriteBlock(rblk::kSurfaceForces, block.data(), int32_t(block.size()));
  // The new set is opened after the block is written, so its stresses come from the changed
  // forces.
  set = std::make_unique<TStatikaIEredmObj>(db);
  set->Open(file());
  ASSERT_TRUE(set->Prepare({63}));
  TFelFeszRec stored;
  ASSERT_TRUE(set->GoverningSurfaceStresses->GetStresses(2, 1, stored));
  // The largest: 1.35 * 10 + 1.0 * -4 + 1.5 * 8; Q1 shares Q2's group.
  EXPECT_NEAR(stored.p[0][1].v[0], 13.5 - 4 + 12, 1e-3);
  ASSERT_TRUE(set->GoverningSurfaceStresses->GetStresses(1, 1, stored));
  // The smallest: the accidental case with the permanent ones, each of
  // these with the factor its sign asks: 1.0 * 10 + 1.35 * -4 - 20.
  EXPECT_NEAR(stored.p[0][1].v[0], 10 - 1.35 * 4 - 20, 1e-3);
  TFelFeszLayer layer;
  std::string text;
  set->GoverningSurfaceStresses->Explain(1, 1, layer, text, 2, 2, 1);
  // Permanent cases stand in square brackets, variable ones in braces and accidental ones in angle
  // brackets, and a factor of 1 is not printed. G2 lowers the sum and so has factor 1 here; for
  // the smallest value below, G1 and G2 swap factors.
  EXPECT_EQ(text, "[1.35*G1+G2] {1.5*Q2}");
  set->GoverningSurfaceStresses->Explain(1, 1, layer, text, 1, 2, 1);
  EXPECT_EQ(text, "[G1+1.35*G2] <A1>");
}

}  // namespace
