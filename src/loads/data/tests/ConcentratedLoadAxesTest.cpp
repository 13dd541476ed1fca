// Two concentrated loads at one point: a component of the later one that
// acts along a component of the earlier one in the same sense is dropped,
// whether the two are given in global axes, in the local axes of the
// element under them or along a reference; an opposite sense or another
// direction is kept, and forces are never compared with moments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "loads/data/ConcentratedLoadAxes.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Components 1..6 (Fx..Mz) at offsets 9..29.
TTeherRec PointLoadRec(uint8_t kind, int32_t entity, uint8_t mode, std::array<float, 6> v, int32_t reference = 0) {
  TTeherRec r = fixture::MakeLoad(1, entity, kind);
  for (int c = 0; c < 6; ++c) SetLoadSingle(r, 9 + 4 * c, v[size_t(c)]);
  SetLoadPoint(r, 33, {0.5, 0.5, 0});
  SetLoadInt(r, 57, reference);
  SetLoadByte(r, 61, mode);
  return r;
}

std::array<float, 6> Values(const TTeherRec& r) {
  std::array<float, 6> v{};
  for (int c = 0; c < 6; ++c) v[size_t(c)] = LoadSingle(r, 9 + 4 * c);
  return v;
}

class ConcentratedLoadAxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 2, 2, false);
    db.Surfaces().SurfaceRef(1).Kind = ekPlate;  // a plain element has no axes
    TLocalSystem m;
    db.Surfaces().GetLocalSystem(1, m);
    localZ = float(m[2].z);  // the horizontal element's local z is +Z or -Z
    TReferenceRec ref{};
    ref.Kind = rkVector;
    ref.P2 = TVector3{0, 0, -2};
    downward = int32_t(db.References().AddReference(ref));
  }
  TKorvDataBase db;
  float localZ = 0;
  int32_t downward = 0;
};

}  // namespace

TEST_F(ConcentratedLoadAxesTest, RepeatedComponentsInTheSameSenseAreDropped) {
  ASSERT_NEAR(std::fabs(localZ), 1, 1e-9);
  const float z = localZ;
  const struct {
    const char* name;
    TTeherRec first, second;
    bool dropped;
    std::array<float, 6> kept;
  } rows[] = {
      {"same global Fz", PointLoadRec(33, 1, 0, {0, 0, -10, 0, 0, 0}), PointLoadRec(33, 1, 0, {0, 0, -10, 0, 0, 0}), true, {}},
      {"opposite global Fz", PointLoadRec(33, 1, 0, {0, 0, -10, 0, 0, 0}), PointLoadRec(33, 1, 0, {0, 0, 10, 0, 0, 0}), false,
       {0, 0, 10, 0, 0, 0}},
      {"other components kept", PointLoadRec(33, 1, 0, {0, 0, -10, 0, 0, 0}), PointLoadRec(33, 1, 0, {3, 0, -5, 0, 0, 0}), true,
       {3, 0, 0, 0, 0, 0}},
      {"a force never matches a moment", PointLoadRec(33, 1, 0, {0, 0, -10, 0, 0, 0}), PointLoadRec(33, 1, 0, {0, 0, 0, 0, 0, -4}),
       false, {0, 0, 0, 0, 0, -4}},
      {"global against local on a horizontal element", PointLoadRec(33, 1, 0, {0, 0, -10, 0, 0, 0}),
       PointLoadRec(33, 1, 1, {0, 0, -10 * z, 0, 0, 0}), true, {}},
      {"local against global, opposite sense", PointLoadRec(33, 1, 1, {0, 0, -10 * z, 0, 0, 0}),
       PointLoadRec(33, 1, 0, {0, 0, 10, 0, 0, 0}), false, {0, 0, 10, 0, 0, 0}},
      {"global against a downward reference", PointLoadRec(33, 1, 0, {0, 0, -10, 0, 0, 0}),
       PointLoadRec(33, 1, 2, {7, 0, 0, 0, 0, 0}, downward), true, {}},
      {"a reference against global moments", PointLoadRec(33, 1, 2, {0, 0, 0, 2, 0, 0}, downward),
       PointLoadRec(33, 1, 0, {0, 0, 0, 0, 0, -1}), true, {}},
  };
  for (const auto& r : rows) {
    TTeherRec out{};
    EXPECT_EQ(CompareConcentratedLoads(db, r.first, r.second, out), r.dropped) << r.name;
    EXPECT_EQ(Values(out), r.kept) << r.name;
  }
}

TEST_F(ConcentratedLoadAxesTest, TheAxesFollowTheDirectionMode) {
  const TLocalSystem global = ConcentratedLoadAxes(db, PointLoadRec(31, -1, 1, {}));
  EXPECT_EQ(global[0], (TVector3{1, 0, 0})) << "no target: global axes";
  EXPECT_EQ(global[2], (TVector3{0, 0, 1}));
  const TLocalSystem ref = ConcentratedLoadAxes(db, PointLoadRec(33, 1, 2, {}, downward));
  EXPECT_EQ(ref[0], (TVector3{0, 0, -2}));
  EXPECT_EQ(ref[1], (TVector3{0, 0, 0})) << "only the first axis is used";
  EXPECT_EQ(ref[2], (TVector3{0, 0, 0}));
}
