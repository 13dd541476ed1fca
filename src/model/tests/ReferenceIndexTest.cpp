// The lookup of references for a merge finds what the table's own search
// finds: the first stored reference of the asked kind equal to it, points
// within the tolerance, directions within their angle, either way round
// for planes, a stored plane of no normal matching every plane, and
// nothing for a reference that is not a number or of no kind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/ReferenceIndex.h"

namespace {

TReferenceRec IndexedRef(uint8_t kind, TVector3 p1, TVector3 p2 = {}, TVector3 p3 = {}) {
  TReferenceRec r{};
  r.Kind = kind;
  r.P1 = p1;
  r.P2 = p2;
  r.P3 = p3;
  return r;
}

class ReferenceIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.ModelSettings.EditTolerance = 0.001;
  }
  TKorvDataBase db;
};

}  // namespace

TEST_F(ReferenceIndexTest, FindsTheFirstEqualReferenceOfTheKind) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TDBReferenciaObj& refs = db.References();
  refs.AddReference(IndexedRef(rkPoint, {0, 0, 5}));                         // 1
  refs.AddReference(IndexedRef(rkVector, {}, {0, 1, 0}));                    // 2
  refs.AddReference(IndexedRef(rkPoint, {0, 0, 5.0008}));                    // 3
  refs.AddReference(IndexedRef(rkPlane, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));   // 4: normal +z
  refs.AddReference(IndexedRef(rkAxis, {0, 0, 0}, {1, 0, 0}));               // 5
  refs.AddReference(IndexedRef(rkVector, {}, {0, -1, 0}));                   // 6
  refs.AddReference(IndexedRef(rkPlane, {0, 0, 3}, {0, 1, 3}, {1, 0, 3}));   // 7: normal -z
  refs.AddReference(IndexedRef(rkPoint | 0x80, {20, 0, 0}));                 // 8: a flag bit set
  refs.AddReference(IndexedRef(rkPoint, {nan, 0, 0}));                       // 9
  refs.AddReference(IndexedRef(rkPlane, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));   // 10: no normal
  const double in = DegToRad(0.1), out = DegToRad(0.15);
  struct Case {
    const char* what;
    TReferenceRec asked;
    int64_t found;
  };
  const Case cases[] = {
      {"point near two: the first", IndexedRef(rkPoint, {0, 0, 5.0005}), 1},
      {"point near the second only", IndexedRef(rkPoint, {0, 0, 5.0015}), 3},
      {"point within the tolerance diagonally", IndexedRef(rkPoint, {0.0005, 0.0005, 4.9995}), 1},
      {"point beyond the tolerance", IndexedRef(rkPoint, {0, 0, 5.01}), 0},
      {"point of a flagged reference", IndexedRef(rkPoint, {20, 0, 0.0005}), 8},
      {"point not a number", IndexedRef(rkPoint, {nan, 0, 0}), 0},
      {"vector longer, same way", IndexedRef(rkVector, {7, 7, 7}, {0, 2, 0}), 2},
      {"vector the other way", IndexedRef(rkVector, {}, {0, -3, 0}), 6},
      {"vector 0.1 degrees off", IndexedRef(rkVector, {}, {0, std::cos(in), std::sin(in)}), 2},
      {"vector 0.15 degrees off", IndexedRef(rkVector, {}, {0, std::cos(out), std::sin(out)}), 0},
      {"vector of no length", IndexedRef(rkVector, {}, {0, 0, 0}), 0},
      {"plane parallel, higher", IndexedRef(rkPlane, {0, 0, 7}, {3, 0, 7}, {0, 2, 7}), 4},
      {"plane turned over", IndexedRef(rkPlane, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}), 4},
      {"plane across: the one of no normal", IndexedRef(rkPlane, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}), 10},
      {"plane of no normal: the first plane", IndexedRef(rkPlane, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}), 4},
      {"axis on the same line", IndexedRef(rkAxis, {4, 0, 0}, {-1, 0, 0}), 5},
      {"axis beside it", IndexedRef(rkAxis, {4, 1, 0}, {1, 0, 0}), 0},
      {"no kind", IndexedRef(9, {0, 0, 5}), 0},
  };
  const TReferenceIndex index(refs, db.ModelTolerance());
  for (const Case& c : cases) {
    EXPECT_EQ(refs.FindReference(c.asked), c.found) << c.what << " (the table's search)";
    EXPECT_EQ(index.Find(c.asked), c.found) << c.what;
  }
}

TEST_F(ReferenceIndexTest, AMergeOfCrowdedReferencesSharesWhatTheTableWouldShare) {
  // References merged one after another into a table holding some: each is
  // looked up among those before it, as with the table's own search and
  // additions. Points lie a tolerance apart on a grid, with neighbours near
  // it; directions and normals near a few, within and beyond their limits.
  std::mt19937 rng(132);
  std::uniform_real_distribution<double> jitter(-0.0015, 0.0015), tilt(-0.003, 0.003), unit(-1, 1);
  auto make = [&](int k) {
    const int kind = k % 4;
    const TVector3 base{double(k % 7) * 0.001, double(k % 5) * 0.001, 0};
    const TVector3 dir{k % 3 == 0 ? 1.0 : unit(rng), tilt(rng), tilt(rng) + (k % 2 ? 1.0 : 0.0)};
    switch (kind) {
      case rkPoint: return IndexedRef(rkPoint, {base.x + jitter(rng), base.y + jitter(rng), jitter(rng)});
      case rkVector: return IndexedRef(rkVector, {}, k % 5 == 0 ? TVector3{-dir.x, -dir.y, -dir.z} : dir);
      case rkAxis: return IndexedRef(rkAxis, base, dir);
      default: return IndexedRef(rkPlane, base, {base.x + 1, base.y + tilt(rng), tilt(rng)}, {base.x, base.y + 1, tilt(rng)});
    }
  };
  TKorvDataBase plain;
  plain.Create();
  plain.ModelSettings.EditTolerance = db.ModelTolerance();
  for (int k = 0; k < 200; ++k) {
    const TReferenceRec r = make(k);
    db.References().AddReference(r);
    plain.References().AddReference(r);
  }
  TReferenceIndex index(db.References(), db.ModelTolerance());
  int shared = 0;
  for (int k = 0; k < 1500; ++k) {
    const TReferenceRec r = make(k * 31 + 7);
    int64_t expected = plain.References().FindReference(r);
    if (expected == 0) expected = plain.References().AddReference(r);
    else ++shared;
    int64_t used = index.Find(r);
    if (used == 0) {
      used = db.References().AddReference(r);
      index.Added(used, r);
    }
    ASSERT_EQ(used, expected) << "reference " << k << " of kind " << int(r.Kind);
  }
  // Both ways are taken often.
  EXPECT_GT(shared, 300);
  EXPECT_GT(db.References().Count(), 400);
}
