// Automatic result scales of analysed models, held against the largest
// values read straight from the result file: influence-line cases never
// count, a result of zeros gives the lower limit of the largest value, and
// every computation marks the model modified.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/UndoProgress.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ModelRecords.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SmoothedCorners.h"

namespace {

float StoredScale(const TKorvDataBase& db, int32_t id) {
  float v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&db.ModelSettings) + offsetof(TModelSettingsRec, ResultScales) +
                      size_t(id - 1) * 4,
              4);
  return v;
}

// The singles of a block as records of recordFloats, of the results whose
// case passes.
std::vector<std::vector<float>> BlockRecords(const TPackedFile& file, uint16_t id, int32_t recordFloats,
                                             int32_t results, const std::vector<bool>& counts) {
  std::vector<std::vector<float>> records;
  const int32_t size = std::max<int64_t>(file.GetBlockSize(id), 0);
  std::vector<float> all(size_t(size) / 4);
  if (size > 0) file.ReadBlock(id, all.data(), size);
  const size_t perResult = all.size() / size_t(results);
  for (size_t at = 0; at + size_t(recordFloats) <= all.size(); at += size_t(recordFloats))
    if (counts[at / perResult]) records.emplace_back(all.begin() + long(at), all.begin() + long(at) + recordFloats);
  return records;
}

void SetCaseType(TKorvDataBase& db, int32_t loadCase, uint8_t type) {
  TTeherEsetRec r{};
  db.LoadCases().GetLoadCase(loadCase, r);
  r.Type = type;
  db.LoadCases().Put(loadCase, &r);
}

class ResultScalesRoadTest : public ModelRunTest {
 protected:
  void SaveAndRun() {
    ASSERT_TRUE(db.Save(folder.File("scaled.kvs"), false));
    bool started = false;
    TSzamParamRec params{};
    ASSERT_TRUE(RunAnalysis(db, 0, started, params));
  }
  ScratchFolder folder;
};

// The cantilever's two loaded cases and a third without loads.
TEST_F(ResultScalesRoadTest, TheScalesFollowTheLargestValuesOfTheCasesThatCount) {
  BuildCantilever(db, kDofAll);
  fixture::AddLoadCases(db, 3);
  SaveAndRun();
  if (HasFatalFailure()) return;
  const TPackedFile& file = *db.ResultFile();

  struct TCase {
    const char* name;
    std::vector<bool> counts;  // per case: whether its results count
  };
  const TCase cases[] = {
      {"every case", {true, true, true}},
      {"case 2 an influence line", {true, false, true}},
      {"only the unloaded case", {false, false, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t k = 1; k <= 3; ++k) SetCaseType(db, k, c.counts[size_t(k - 1)] ? ctStandard : ctInfluence);
    // The largest resultant translation of the nodes and beam sections.
    double largest = 0;
    for (const auto& r : BlockRecords(file, rblk::kNodeDisplacements, 6, 3, c.counts))
      largest = std::max(largest, std::sqrt(double(r[0]) * r[0] + double(r[1]) * r[1] + double(r[2]) * r[2]));
    for (const auto& r : BlockRecords(file, rblk::kBeamDisplacements, 7, 3, c.counts))
      largest = std::max(largest, std::sqrt(double(r[1]) * r[1] + double(r[2]) * r[2] + double(r[3]) * r[3]));
    double forces[6] = {};
    for (const auto& r : BlockRecords(file, rblk::kBeamForces, 7, 3, c.counts))
      for (int k = 0; k < 6; ++k) forces[k] = std::max(forces[k], std::fabs(double(r[size_t(k + 1)])));

    db.ClearChanges({ckModified});
    db.AutoScaleDisplacements(10);
    EXPECT_TRUE(db.PendingChanges.Has(ckModified));
    // Zeros everywhere: the largest value takes its lower limit.
    const double expected = 10 * 0.06 / std::max(largest, 1e-20);
    for (int32_t id = 1; id <= 8; ++id) EXPECT_FLOAT_EQ(StoredScale(db, id), float(expected)) << id;
    if (!c.counts[0]) {
      EXPECT_FLOAT_EQ(StoredScale(db, 1), 6e19f);
    }

    db.AutoScaleBarForces(10);
    for (int k = 0; k < 6; ++k)
      EXPECT_FLOAT_EQ(StoredScale(db, 9 + k), float(std::min(1e30, 0.8 / std::clamp(forces[k], 1e-10, 1e10))))
          << "component " << k + 1;
  }
}

// The support forces do not scale with the model's size.
TEST_F(ResultScalesRoadTest, TheSupportScaleIsTheSameForEveryModelSize) {
  BuildCantilever(db, kDofAll);
  SaveAndRun();
  if (HasFatalFailure()) return;
  db.AutoScaleSupportForces(10);
  const float small = StoredScale(db, 42);
  db.AutoScaleSupportForces(1000);
  EXPECT_EQ(StoredScale(db, 42), small);
  // The held node carries the tip load along z (case 1): 10.
  EXPECT_GT(small, 0);
  EXPECT_LE(StoredScale(db, 44), 50 / 10.0f * 1.0001f);
}

// The surface forces of every case and combination, smoothed as the model's
// settings ask: ids 18 to 25 from the eight forces of block 364, then of
// block 362 once the smoothing is switched off (the scan must not keep what
// it gathered from the smoothed forces), then of 364 again.
TEST_F(ResultScalesRoadTest, SurfaceForceScalesComeFromTheLargestOfEachForce) {
  BuildFoldedRoof(db, true);
  SaveAndRun();
  if (HasFatalFailure()) return;
  const std::vector<bool> all(3, true);
  struct TStep {
    uint8_t smoothing;
    uint16_t block;
  };
  for (const TStep& step : {TStep{1, rblk::kSmoothedSurfaceForces}, TStep{0, rblk::kSurfaceForces},
                            TStep{1, rblk::kSmoothedSurfaceForces}}) {
    SCOPED_TRACE("block " + std::to_string(step.block));
    if (db.ModelSettings.SmoothingMode != step.smoothing) {
      db.ModelSettings.SmoothingMode = step.smoothing;
      db.ChangedAndProcess({ckSurfaceResults46});
    }
    double largest[8] = {};
    // The smoothed copy read whole, whichever way it is kept.
    std::vector<float> values;
    if (step.block == rblk::kSmoothedSurfaceForces)
      values = ReadSmoothedSurfaceForces(*db.ResultFile(), SmoothedCornerCounts(db.Surfaces()),
                                         int32_t(db.Surfaces().Count()));
    else
      for (const auto& r : BlockRecords(*db.ResultFile(), step.block, 8, 3, all))
        values.insert(values.end(), r.begin(), r.end());
    ASSERT_FALSE(values.empty());
    for (size_t at = 0; at < values.size(); at += 8)
      for (int k = 0; k < 8; ++k) largest[k] = std::max(largest[k], std::fabs(double(values[at + size_t(k)])));
    db.AutoScaleSurfaceForces(10);
    for (int k = 0; k < 8; ++k)
      EXPECT_FLOAT_EQ(StoredScale(db, 18 + k), float(0.8 / std::clamp(largest[k], 1e-10, 1e10))) << "force " << k + 1;
  }
}

// What the progress bar is told.
class TRecordedScaleProgress : public TUndoProgress {
 public:
  void Start(const std::string& caption, bool, int32_t maximum) override {
    calls.push_back("start " + caption + " " + std::to_string(maximum));
    last = 0;
  }
  void SetPosition(int32_t position) override { last = position; }
  void Finish() override { calls.push_back("finish at " + std::to_string(last)); }
  std::vector<std::string> calls;
  int32_t last = 0;
};

// The bar runs over the results of the scanned sets, one step each, and is
// finished; the members that walk the surfaces or the steel records step no
// result.
TEST_F(ResultScalesRoadTest, TheProgressBarCountsTheScannedResults) {
  BuildCantilever(db, kDofAll);
  SaveAndRun();
  if (HasFatalFailure()) return;
  TRecordedScaleProgress bar;
  db.ProgressBar = &bar;
  db.AutoScaleDisplacements(10);
  db.AutoScaleTranslations(10);
  db.AutoScaleSteelDesign(10);
  db.AutoScalePlacedReinforcement(10);
  db.ProgressBar = nullptr;
  EXPECT_EQ(bar.calls, (std::vector<std::string>{
                           "start " + ProgramText(2875) + " 2", "finish at 2",  // both cases, linear set
                           "start " + ProgramText(2880) + " 2", "finish at 2",
                           "start " + ProgramText(2914) + " 0", "finish at 0",
                           "start " + ProgramText(2884) + " 0", "finish at 0",  // no surface elements
                       }));
}

}  // namespace
