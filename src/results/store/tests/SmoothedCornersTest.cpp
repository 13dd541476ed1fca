// The smoothed surface forces kept by the elements' corners read back as the
// whole records the smoothing makes, bit for bit, at every point of plate
// and shell quadrilaterals and triangles, on one thread and on four; a
// result file holding the older whole records reads them as they are and is
// rebuilt by corners; a cut copy by corners reads as no results and stops
// the rebuild before anything changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/tests/ModelFixture.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SimitObj.h"
#include "results/store/SmoothedCorners.h"
#include "results/store/tests/SurfaceResultsFixture.h"
#include "solver/WorkerPool.h"

namespace {

constexpr int32_t kCornersCases = 3, kCornersResults = kCornersCases + 1;
constexpr double kCornersFactors[kCornersCases] = {1.35, 1.5, 0.7};

std::vector<uint8_t> CornersBlockBytes(const TPackedFile& f, uint16_t id) {
  std::vector<uint8_t> b(size_t(std::max<int64_t>(f.GetBlockSize(id), 0)));
  if (!b.empty()) f.ReadBlock(id, b.data(), int64_t(b.size()));
  return b;
}

class SmoothedCornersTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    solver::ForcedThreadCount = GetParam();
    solver::ForcedSharing = GetParam() > 1;
    db.Create();
    // 4 x 3 quadrilaterals and two triangles on their first nodes; every
    // other element a shell, so that both kinds meet plates of their own.
    S = surffix::AddPlates(db, 5, 4, 2);
    for (int32_t s = 1; s <= S; s += 2) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekShell;
      db.Surfaces().PutSurface(s, r);
    }
    fixture::AddLoadCases(db, kCornersCases);
    TTeherKombRec k{};
    for (int32_t i = 0; i < kCornersCases; ++i) k.Factors[i] = kCornersFactors[i];
    db.Combinations().AddCombination(k, ctUser);
    name = folder.Path() + "corners.kvs";
    ASSERT_TRUE(db.Save(name, false));
    ASSERT_TRUE(db.ReopenForWrite());
    // The raw forces of every case and of the combination, as the analysis
    // stores them: arbitrary values at every point an element uses.
    surffix::WriteSurfaceForces(*db.ResultFile(), db, kCornersResults);
    db.ReopenCurrent();
  }
  void TearDown() override {
    solver::ForcedThreadCount = 0;
    solver::ForcedSharing = false;
  }

  // The whole records the smoothing gives every case with the model's
  // settings, and the combination superposed from them as the result file's
  // superposition adds records: what the older copy of whole records held.
  std::vector<float> WholeRecords() {
    TSimitObj groups(db, rblk::kSmoothing);
    groups.Build(kCornersCases, &db.Loads(), false, double(db.ModelSettings.AngleLimit2),
                 double(db.ModelSettings.AngleLimit1), false);
    std::vector<float> all, one;
    for (int32_t r = 1; r <= kCornersCases; ++r) {
      EXPECT_TRUE(groups.SmoothedSurfaceForces(1, *db.ResultFile(), rblk::kSurfaceForces, r, one));
      all.insert(all.end(), one.begin(), one.end());
    }
    const size_t per = size_t(S) * kForceRecordFloats;
    std::vector<float> combination(per, 0.0f);
    for (int32_t i = 0; i < kCornersCases; ++i)
      for (size_t v = 0; v < per; ++v)
        combination[v] = float(combination[v] + kCornersFactors[i] * all[size_t(i) * per + v]);
    all.insert(all.end(), combination.begin(), combination.end());
    return all;
  }

  // Every record as the display's force store reads it.
  std::vector<float> ReadRecords() {
    TFeluletIgeObj forces(db, S, rblk::kSurfaceForces, rblk::kSmoothedSurfaceForces, rblk::kSmoothing);
    forces.Open(*db.ResultFile());
    std::vector<float> all;
    if (forces.ResultCount() != kCornersResults) return all;
    for (int32_t r = 1; r <= kCornersResults; ++r) {
      // One element at a time and the whole result as a run must agree.
      std::vector<TFelIgeRec> run(static_cast<size_t>(S));
      EXPECT_TRUE(forces.GetForcesRun(r, 1, S, run.data()));
      for (int32_t s = 1; s <= S; ++s) {
        TFelIgeRec one;
        EXPECT_TRUE(forces.GetForces(r, s, one));
        EXPECT_EQ(std::memcmp(&one, &run[size_t(s - 1)], sizeof one), 0) << r << " " << s;
      }
      // The derived values, worked out as they are read, from a run as from one element.
      std::vector<TFelIgeDerivRec> derivedRun(static_cast<size_t>(S));
      EXPECT_TRUE(forces.GetDerivedRun(r, 1, S, derivedRun.data()));
      for (int32_t s = 1; s <= S; ++s) {
        TFelIgeDerivRec one;
        EXPECT_TRUE(forces.GetDerivedForces(r, s, one));
        EXPECT_EQ(std::memcmp(&one, &derivedRun[size_t(s - 1)], sizeof one), 0) << "derived " << r << " " << s;
      }
      const auto* v = reinterpret_cast<const float*>(run.data());
      all.insert(all.end(), v, v + run.size() * kForceRecordFloats);
    }
    return all;
  }

  void Rebuild() { ASSERT_TRUE(db.ChangedAndProcess({ckSurfaceResults47})); }

  // Where two sets of records differ: the first point, or "".
  std::string Differing(const std::vector<float>& a, const std::vector<float>& b, int32_t results) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    const size_t wanted = size_t(results) * size_t(S) * kForceRecordFloats;
    for (size_t i = 0; i < std::min(a.size(), wanted); ++i)
      if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
        const size_t record = i / kForceRecordFloats, point = i % kForceRecordFloats / kSurfaceForceValues;
        return "result " + std::to_string(record / size_t(S) + 1) + " surface " +
               std::to_string(record % size_t(S) + 1) + " point " + std::to_string(point + 1) + ": " +
               std::to_string(a[i]) + " and " + std::to_string(b[i]);
      }
    return "";
  }

  ScratchFolder folder;
  std::string name;
  TKorvDataBase db;
  int32_t S = 0;
};

TEST_P(SmoothedCornersTest, TheCopyByCornersReadsAsTheWholeRecordsBitForBit) {
  db.ModelSettings.SmoothingMode = 1;
  Rebuild();
  const TPackedFile& f = *db.ResultFile();
  // 128 bytes for each element and result, and no copy of whole records.
  EXPECT_EQ(f.GetBlockSize(rblk::kSmoothedSurfaceCorners), int64_t(kCornersResults) * S * kCornerRecordBytes);
  EXPECT_EQ(f.GetBlockSize(rblk::kSmoothedSurfaceForces), 0);
  EXPECT_TRUE(HasSurfaceResults(f));

  const std::vector<float> whole = WholeRecords(), read = ReadRecords();
  // The load cases' records alike at every point.
  EXPECT_EQ(Differing(read, whole, kCornersCases), "");
  ASSERT_EQ(read.size(), whole.size());
  // The combination: its corners superposed alike, its edge middles and
  // centres now worked out from them rather than superposed, equal to
  // within the rounding of single values.
  const size_t first = size_t(kCornersCases) * size_t(S) * kForceRecordFloats;
  for (size_t i = first; i < whole.size(); ++i) {
    const size_t point = i % kForceRecordFloats / kSurfaceForceValues + 1;
    const int corners = TDBFeluletObj::CornersOf(db.Surfaces().Surface(int64_t((i - first) / kForceRecordFloats) + 1));
    if (point % 2 == 1 && int(point) < 2 * corners) ASSERT_EQ(read[i], whole[i]) << "corner at " << i;
    else ASSERT_NEAR(read[i], whole[i], 4e-6 * (1 + std::fabs(whole[i]))) << "point " << point << " at " << i;
  }
  // The test's reader of the copy gives the same records.
  EXPECT_EQ(Differing(ReadSmoothedSurfaceForces(f, SmoothedCornerCounts(db.Surfaces()), S), read, kCornersResults), "");
}

// A result file whose smoothed copy holds the whole records (written by
// the older program) shows them as they are; its rebuild keeps the corners
// and shows the cases' records the same, bit for bit.
TEST_P(SmoothedCornersTest, AFileOfWholeRecordsReadsAsItIsAndIsRebuiltByCorners) {
  db.ModelSettings.SmoothingMode = 1;
  const std::vector<float> whole = WholeRecords();
  ASSERT_TRUE(db.ReopenForWrite());
  db.ResultFile()->WriteBlock(rblk::kSmoothedSurfaceForces, whole.data(), int64_t(whole.size() * sizeof(float)));
  db.ReopenCurrent();
  EXPECT_EQ(Differing(ReadRecords(), whole, kCornersResults), "");
  EXPECT_TRUE(HasSurfaceResults(*db.ResultFile()));

  Rebuild();
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kSmoothedSurfaceForces), 0);
  EXPECT_GT(db.ResultFile()->GetBlockSize(rblk::kSmoothedSurfaceCorners), 0);
  EXPECT_EQ(Differing(ReadRecords(), whole, kCornersCases), "");
}

// A copy by corners cut inside a record reads as no results, and the
// rebuild refuses it, naming the block, before it changes a byte.
TEST_P(SmoothedCornersTest, ACutCopyByCornersReadsAsNoResultsAndStopsTheRebuild) {
  db.ModelSettings.SmoothingMode = 1;
  Rebuild();
  ASSERT_TRUE(db.ReopenForWrite());
  const uint8_t tail[5] = {1, 2, 3, 4, 5};
  db.ResultFile()->AppendBytes(rblk::kSmoothedSurfaceCorners, tail, 5);
  db.ReopenCurrent();
  std::vector<std::vector<uint8_t>> before;
  for (uint32_t id = 1; id < 1000; ++id) before.push_back(CornersBlockBytes(*db.ResultFile(), uint16_t(id)));

  TFeluletIgeObj forces(db, S, rblk::kSurfaceForces, rblk::kSmoothedSurfaceForces, rblk::kSmoothing);
  forces.Open(*db.ResultFile());
  EXPECT_EQ(forces.ResultCount(), 0);
  TFelIgeRec r;
  EXPECT_FALSE(forces.GetForces(1, 1, r));

  try {
    db.RebuildSmoothedSurfaceResults();
    ADD_FAILURE() << "the cut copy was rebuilt over";
  } catch (const EResultFileDamaged& e) {
    EXPECT_NE(std::string(e.what()).find("block " + std::to_string(rblk::kSmoothedSurfaceCorners)), std::string::npos)
        << e.what();
  }
  for (uint32_t id = 1; id < 1000; ++id)
    EXPECT_EQ(CornersBlockBytes(*db.ResultFile(), uint16_t(id)), before[id - 1]) << id;
}

// An element of no kind keeps its record as the analysis gave it: the
// corners do not give it, so the copy keeps whole records.
TEST_P(SmoothedCornersTest, AnElementOfNoKindKeepsTheCopyOfWholeRecords) {
  TSurfaceRec r = db.Surfaces().Surface(2);
  r.Kind = ekPlain;
  db.Surfaces().PutSurface(2, r);
  db.ModelSettings.SmoothingMode = 1;
  const std::vector<float> whole = WholeRecords();
  Rebuild();
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kSmoothedSurfaceCorners), 0);
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kSmoothedSurfaceForces),
            int64_t(kCornersResults) * S * int64_t(sizeof(TFelIgeRec)));
  EXPECT_EQ(Differing(ReadRecords(), whole, kCornersResults), "");
}

// A triangle whose unused eighth point holds a value (a file of another
// make): its corners do not give its record, so the rebuild keeps whole
// records, every value as the smoothing leaves it.
TEST_P(SmoothedCornersTest, ATriangleWithAValueBeyondItsPointsKeepsTheCopyOfWholeRecords) {
  ASSERT_EQ(TDBFeluletObj::CornersOf(db.Surfaces().Surface(S)), 3);
  ASSERT_TRUE(db.ReopenForWrite());
  const float odd = 5.5f;
  // Result 2's record of the last surface (a triangle), point 8, force 1.
  db.ResultFile()->WriteBlockPart(rblk::kSurfaceForces,
                                  (int64_t(S) + S - 1) * int64_t(sizeof(TFelIgeRec)) + 7 * 32 + 1, 4, &odd);
  db.ReopenCurrent();
  db.ModelSettings.SmoothingMode = 1;
  const std::vector<float> whole = WholeRecords();
  Rebuild();
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kSmoothedSurfaceCorners), 0);
  EXPECT_GT(db.ResultFile()->GetBlockSize(rblk::kSmoothedSurfaceForces), 0);
  const std::vector<float> read = ReadRecords();
  EXPECT_EQ(Differing(read, whole, kCornersResults), "");
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read[(size_t(S) + S - 1) * kForceRecordFloats + 7 * kSurfaceForceValues], odd);
}

INSTANTIATE_TEST_SUITE_P(Threads, SmoothedCornersTest, ::testing::Values(1, 4));

}  // namespace
