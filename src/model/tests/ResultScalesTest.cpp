// The model's extents, the automatic result scales of a model without
// results, and the cut of a result block to its load-case records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherKombObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/DesignResultReader.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

namespace {

float ScaleOf(const TKorvDataBase& db, int32_t id) {
  float v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&db.ModelSettings) + offsetof(TModelSettingsRec, ResultScales) +
                      size_t(id - 1) * 4,
              4);
  return v;
}

TEST(ModelExtents, TheBoxHoldsEveryNodeAndIsZeroWithoutNodes) {
  struct TCase {
    const char* name;
    std::vector<TVector3> nodes;
    TVector3 minimum, maximum;
  };
  const TCase cases[] = {
      {"no nodes", {}, {0, 0, 0}, {0, 0, 0}},
      {"one node", {{3, -2, 7}}, {3, -2, 7}, {3, -2, 7}},
      // The first node lies inside the others on every axis.
      {"several", {{1, 1, 1}, {-4, 5, 2}, {6, -3, 0.5}, {2, 2, -9}}, {-4, -3, -9}, {6, 5, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKorvDataBase db;
    db.Create();
    for (const TVector3& p : c.nodes) db.Nodes().AddNode(p, 0, false, 0);
    TVector3 lo{9, 9, 9}, hi{9, 9, 9};
    db.GetModelExtents(lo, hi);
    EXPECT_EQ(lo, c.minimum);
    EXPECT_EQ(hi, c.maximum);
  }
}

// The members and the ids each sets, with the scale it gives every id on a
// model without results and model size 10.
using TAutoScaleMember = void (TKorvDataBase::*)(double);
struct TAutoScaleRow {
  const char* name;
  TAutoScaleMember member;
  int32_t first, last;
  float scale;
};

const std::vector<TAutoScaleRow>& AutoScaleRows() {
  static const std::vector<TAutoScaleRow> rows = {
      {"displacements", &TKorvDataBase::AutoScaleDisplacements, 1, 8, 6e-21f},
      {"bar forces", &TKorvDataBase::AutoScaleBarForces, 9, 14, 8e-11f},
      {"translations", &TKorvDataBase::AutoScaleTranslations, 15, 17, 8e-9f},
      {"surface forces", &TKorvDataBase::AutoScaleSurfaceForces, 18, 36, 8e-11f},
      {"bar stresses", &TKorvDataBase::AutoScaleBarStresses, 37, 41, 8e-11f},
      {"support forces, not by size", &TKorvDataBase::AutoScaleSupportForces, 42, 49, 5e-9f},
      {"supports and beds", &TKorvDataBase::AutoScaleSupportAndBedForces, 50, 57, 8e-11f},
      {"surface beds", &TKorvDataBase::AutoScaleSurfaceBedForces, 58, 60, 8e-11f},
      {"springs", &TKorvDataBase::AutoScaleSpringForces, 62, 67, 8e-11f},
      {"gaps", &TKorvDataBase::AutoScaleGapForces, 68, 68, 8e-11f},
      {"buckling", &TKorvDataBase::AutoScaleBucklingShapes, 69, 76, 6e-21f},
      {"required reinforcement", &TKorvDataBase::AutoScaleRequiredReinforcement, 81, 86, 1e10f},
      {"surface stresses", &TKorvDataBase::AutoScaleSurfaceStresses, 87, 113, 8e-11f},
      {"crack widths", &TKorvDataBase::AutoScaleCrackWidths, 114, 119, 1e10f},
      {"steel design", &TKorvDataBase::AutoScaleSteelDesign, 130, 155, 0},
      {"second reinforcement", &TKorvDataBase::AutoScaleReinforcementSecond, 156, 161, 1e10f},
      {"placed reinforcement", &TKorvDataBase::AutoScalePlacedReinforcement, 163, 168, 1},
      {"surface spring moduli", &TKorvDataBase::AutoScaleSurfaceSpringModulus, 169, 170, 1e-30f},
      {"mode shapes", &TKorvDataBase::AutoScaleModeShapes, 171, 178, 6e-21f},
      {"reinforcement check", &TKorvDataBase::AutoScaleReinforcementCheck, 179, 190, 1},
  };
  return rows;
}

void MarkScale(TKorvDataBase& db, int32_t id, float marker) {
  std::memcpy(reinterpret_cast<uint8_t*>(&db.ModelSettings) + offsetof(TModelSettingsRec, ResultScales) +
                  size_t(id - 1) * 4,
              &marker, 4);
}

// Every member on a model without results, model size 10: the members that
// start from the largest single take the upper limit of their largest
// value, the design members their own answers; none is left at 0, none is
// infinite, and each reports the model modified.
TEST(AutomaticScales, AModelWithoutResultsGetsTheListedScales) {
  TKorvDataBase db;
  db.Create();
  for (const TAutoScaleRow& c : AutoScaleRows()) {
    SCOPED_TRACE(c.name);
    db.ResetResultScales();
    for (int32_t id = c.first; id <= c.last; ++id) MarkScale(db, id, -1);
    db.ClearChanges({ckModified});
    (db.*c.member)(10);
    for (int32_t id = c.first; id <= c.last; ++id) EXPECT_FLOAT_EQ(ScaleOf(db, id), c.scale) << "id " << id;
    EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  }
}

// Any id of a kind runs that kind's member, which sets every id of the kind
// and no other; ids that no member scales run nothing.
TEST(AutomaticScales, EveryIdReachesTheMemberOfItsKind) {
  TKorvDataBase db;
  db.Create();
  std::vector<bool> scaled(kResultIdCount + 1, false);
  for (const TAutoScaleRow& c : AutoScaleRows())
    for (int32_t id = c.first; id <= c.last; ++id) {
      SCOPED_TRACE(std::string(c.name) + ", id " + std::to_string(id));
      scaled[size_t(id)] = true;
      for (int32_t k = 1; k <= kResultIdCount; ++k) MarkScale(db, k, -1);
      EXPECT_EQ(TKorvDataBase::AutoScaleFirstId(id), c.first);
      ASSERT_TRUE(db.AutoScaleResultKind(id, 10));
      for (int32_t k = 1; k <= kResultIdCount; ++k)
        EXPECT_FLOAT_EQ(ScaleOf(db, k), k >= c.first && k <= c.last ? c.scale : -1.0f) << "id " << k;
    }
  std::vector<int32_t> without = {0, -1, kResultIdCount + 1};
  for (int32_t id = 1; id <= kResultIdCount; ++id)
    if (!scaled[size_t(id)]) without.push_back(id);
  EXPECT_EQ(without.size(), 3u + 1 + 4 + 10 + 1 + 10);  // 61, 77-80, 120-129, 162, 191-200
  for (const int32_t id : without) {
    SCOPED_TRACE(id);
    for (int32_t k = 1; k <= kResultIdCount; ++k) MarkScale(db, k, -1);
    db.ClearChanges({ckModified});
    EXPECT_EQ(TKorvDataBase::AutoScaleFirstId(id), 0);
    EXPECT_FALSE(db.AutoScaleResultKind(id, 10));
    for (int32_t k = 1; k <= kResultIdCount; ++k) EXPECT_FLOAT_EQ(ScaleOf(db, k), -1.0f) << "id " << k;
    EXPECT_FALSE(db.PendingChanges.Has(ckModified));
  }
}

// A model of two load cases and one combination whose result blocks hold
// three runs; the cut keeps the two case runs, whole records only.
TEST(DropCombinationPart, KeepsTheCaseRunsAndCutsNothingFromADamagedBlock) {
  struct TCase {
    const char* name;
    int32_t combinations;
    int32_t length;  // bytes of block 362 before the cut; 0: absent
    int32_t kept;    // after; 0: absent
  };
  const TCase cases[] = {
      {"three runs of 288 bytes", 1, 3 * 288, 2 * 288},
      {"two combinations", 2, 4 * 100, 2 * 100},
      {"not whole runs: kept", 1, 3 * 288 + 5, 3 * 288 + 5},
      {"shorter than a run per result", 1, 2, 2},
      {"no combinations: kept", 0, 3 * 288, 3 * 288},
      {"absent stays absent", 1, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKorvDataBase db;
    db.Create();
    fixture::AddLoadCases(db, 2);
    for (int k = 0; k < c.combinations; ++k) {
      TTeherKombRec r{};
      r.Factors[0] = 1;
      db.Combinations().AddCombination(r, ctUser);
    }
    TPackedFile& file = *db.ResultFile();
    std::vector<uint8_t> bytes(size_t(c.length));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    if (c.length > 0) file.WriteBlock(362, bytes.data(), c.length);
    db.DropCombinationPart(362);
    EXPECT_EQ(std::max<int64_t>(file.GetBlockSize(362), 0), c.kept);
    std::vector<uint8_t> after(size_t(std::max<int64_t>(file.GetBlockSize(362), 0)));
    if (!after.empty()) file.ReadBlock(362, after.data(), int32_t(after.size()));
    EXPECT_TRUE(std::equal(after.begin(), after.end(), bytes.begin())) << "the case runs keep their bytes";
  }
}

// Design results as the design subsystems would give them: surface 1's
// points count, surface 2's carry a status that leaves them out.
class TFakeDesignResults : public TDesignResultReader {
 public:
  bool RequiredReinforcement(int64_t surface, int32_t, int32_t group, float (&v)[4], uint8_t& status) const override {
    const float base = group == 1 ? 1.0f : 10.0f;
    for (int k = 0; k < 4; ++k) v[k] = surface == 1 ? base * float(k + 1) : 1000;
    status = surface == 1 ? 0 : 3;
    return true;
  }
  bool CrackWidths(int64_t surface, int32_t, int32_t half, float (&v)[4]) const override {
    if (surface != 1) return false;
    const float h = float(half);
    v[0] = 0.1f * h, v[1] = 0.2f * h, v[2] = 0.4f * h, v[3] = 0.3f * h;
    return true;
  }
  bool ReinforcementCheck(int64_t surface, int32_t, float (&pairs)[16], uint8_t& status) const override {
    for (int k = 0; k < 8; ++k) {
      pairs[2 * k] = -float(k + 1);  // the lower value is the larger by size
      pairs[2 * k + 1] = 0.5f;
    }
    status = surface == 1 ? 0 : 4;
    return true;
  }
};

TEST(AutomaticScales, DesignResultsScaleByTheirLargestCountedValues) {
  TKorvDataBase db;
  db.Create();
  for (int k = 0; k < 6; ++k) db.Nodes().AddNode({double(k % 3), double(k / 3), 0}, 0, false, 0);
  fixture::AddSurface(db, {1, 2, 5, 4}, {}, ekPlate, 0, 0.2f);
  fixture::AddSurface(db, {2, 3, 6, 5}, {}, ekPlate, 0, 0.2f);
  TReinforcementParamRec params{};
  params.Defined = 1;
  for (int64_t s = 1; s <= 2; ++s) db.Surfaces().Params().PutParams(s, params);
  ASSERT_TRUE(db.Surfaces().HasDesignParams(1));
  const TFakeDesignResults design;
  InstallDesignResultReader(&design);
  db.AutoScaleRequiredReinforcement(10);
  db.AutoScaleReinforcementSecond(10);
  db.AutoScaleCrackWidths(10);
  db.AutoScaleReinforcementCheck(10);
  InstallDesignResultReader(nullptr);
  struct TCase {
    int32_t id;
    float scale;
  };
  const TCase cases[] = {
      {81, 0.8f},      {82, 0.4f},      {83, 0.8f / 3},  {84, 0.2f},         // 0.8 / (1, 2, 3, 4)
      {85, 0.8f / 3},  {86, 0.2f},                                           // smaller of 83, 81 and of 84, 82
      {156, 0.08f},    {157, 0.04f},    {158, 0.08f / 3}, {159, 0.02f},
      {160, 0.08f / 3}, {161, 0.02f},
      {114, 0.8f / 0.2f}, {115, 0.8f / 0.4f}, {116, 0.8f / 0.4f}, {117, 0.8f / 0.8f},
      {118, 0.8f / 0.2f}, {119, 0.8f / 0.4f},
      {179, 0.8f},     {180, 0.4f},     {182, 0.2f},     {185, 0.16f},    {188, 0.1f},
      {183, 0.8f / 3}, {184, 0.2f},     {189, 0.8f / 7}, {190, 0.1f},
  };
  for (const TCase& c : cases) EXPECT_FLOAT_EQ(ScaleOf(db, c.id), c.scale) << "id " << c.id;
}

}  // namespace
