// The extremes of the surface forces kept in the result file beside the
// forces they were folded from: read back, they equal the extremes of
// deriving every record to the bit, for every kind of force block and design
// code; whatever they follow from changing (the forces rewritten by a writer
// that knows nothing of them, a result cut, the design code, the smoothing
// mode, damage to the kept block) makes the forces be folded again, and the
// removal of results takes the kept block with them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysProcess.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/KeptSurfaceExtremes.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace {

constexpr int32_t kValues = TFeluletIgeObj::kResultExtremeValues;
constexpr int32_t kForces = kSurfacePoints * kSurfaceForceValues;
constexpr int32_t kResults = 6;

struct TExtremesOf {
  std::vector<float> lo, hi;
  bool kept = false;
};

// Twelve plates (a grid of 5 x 4 nodes) and six load cases.
class KeptSurfaceExtremesTest : public ::testing::Test {
 public:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 5, 4, false);
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
      r.Material = 1;
      db.Surfaces().PutSurface(s, r);
    }
    surfaces = int32_t(db.Surfaces().Count());
    fixture::AddLoadCases(db, kResults);
  }
  // Floats of `results` results of `floats` per record, of both signs:
  // points now and then all zero, a membrane normal force 0 beside a
  // negative shear (where the design codes' design forces differ), a
  // negative zero and a value that is not a number.
  std::vector<float> Forces(int32_t floats, int32_t results, uint32_t seed) const {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-50, 50);
    std::vector<float> v(size_t(surfaces) * results * floats);
    for (size_t i = 0; i < v.size(); ++i) v[i] = value(random);
    const int32_t points = floats / kSurfaceForceValues;
    for (size_t rec = 0; rec < v.size() / size_t(floats); ++rec)
      for (int32_t p = 0; p < points; ++p) {
        float* point = &v[rec * size_t(floats) + size_t(p) * kSurfaceForceValues];
        if ((rec + size_t(p)) % 13 == 0)
          for (int32_t k = 0; k < kSurfaceForceValues; ++k) point[k] = 0;
        else if ((rec + size_t(p)) % 5 == 0) {
          point[0] = 0;
          point[2] = -std::fabs(point[2]) - 60;
        }
      }
    v[7] = -0.0f;
    v[v.size() / 2 + 3] = std::numeric_limits<float>::quiet_NaN();
    return v;
  }
  static void WriteIndex(TPackedFile& file, uint16_t block, int32_t results) {
    std::vector<int32_t> index;
    for (int32_t r = 1; r <= results; ++r) index.insert(index.end(), {r, 1});
    file.WriteBlock(block, index.data(), int64_t(index.size()) * 4);
  }
  static void WriteFloats(TPackedFile& file, uint16_t block, const std::vector<float>& v) {
    file.WriteBlock(block, v.data(), int64_t(v.size()) * 4);
  }
  std::unique_ptr<TFeluletIgeObj> Store(bool nonlinear) {
    return std::make_unique<TFeluletIgeObj>(
        db, surfaces, nonlinear ? rblk::kSurfaceForcesII : rblk::kSurfaceForces,
        nonlinear ? rblk::kSmoothedSurfaceForcesII : rblk::kSmoothedSurfaceForces,
        nonlinear ? rblk::kSmoothingII : rblk::kSmoothing);
  }
  // The extremes an object opened on the file takes, and whether it took
  // them from the kept block.
  static TExtremesOf Taken(const TFeluletIgeObj& f) {
    TExtremesOf e;
    e.kept = f.ExtremesFromKept();
    for (int32_t r = 1; r <= f.ResultCount(); ++r) {
      const float *lo = nullptr, *hi = nullptr;
      if (!f.GetResultExtremes(r, lo, hi)) break;
      e.lo.insert(e.lo.end(), lo, lo + kValues);
      e.hi.insert(e.hi.end(), hi, hi + kValues);
    }
    return e;
  }
  // Each record read on its own and derived point by point, folded by the
  // strict rule (a value replaces an extreme only when beyond it).
  TExtremesOf Derived(const TFeluletIgeObj& f) {
    TExtremesOf e;
    for (int32_t r = 1; r <= f.ResultCount(); ++r) {
      std::vector<float> lo(kValues, std::numeric_limits<float>::infinity());
      std::vector<float> hi(kValues, -std::numeric_limits<float>::infinity());
      for (int32_t s = 1; s <= surfaces; ++s) {
        TFelIgeRec in;
        EXPECT_TRUE(f.GetForces(r, s, in));
        TFelIgeDerivRec d{};
        for (int32_t p = 0; p < kSurfacePoints; ++p) {
          bool any = false;
          for (const float v : in.p[p].v) any = any || v != 0;
          if (any) DeriveSurfacePoint(db, in.p[p], d.p[p]);
        }
        float values[kValues];
        std::memcpy(values, &in, sizeof in);
        std::memcpy(values + kForces, &d, sizeof d);
        for (int32_t k = 0; k < kValues; ++k) {
          lo[size_t(k)] = values[k] < lo[size_t(k)] ? values[k] : lo[size_t(k)];
          hi[size_t(k)] = values[k] > hi[size_t(k)] ? values[k] : hi[size_t(k)];
        }
      }
      e.lo.insert(e.lo.end(), lo.begin(), lo.end());
      e.hi.insert(e.hi.end(), hi.begin(), hi.end());
    }
    return e;
  }
  // The scales of ids 18 .. 36, the surface forces' and their derived values'.
  std::vector<float> SurfaceScales() const {
    std::vector<float> v(19);
    std::memcpy(v.data(), reinterpret_cast<const uint8_t*>(&db.ModelSettings) + offsetof(TModelSettingsRec, ResultScales) +
                              17 * sizeof(float),
                v.size() * sizeof(float));
    return v;
  }
  static bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
  }
  TKorvDataBase db;
  int32_t surfaces = 0;
};

struct TKeptRow {
  const char* what;
  bool nonlinear;
  uint8_t mode;         // smoothing mode
  uint16_t block;       // the force block written
  int32_t recordFloats; // 72 whole, 32 by corners
  uint8_t code;
  bool onDisk;          // kept in a file on disk, read back by a later reader
};

class KeptSurfaceExtremesRows : public KeptSurfaceExtremesTest, public ::testing::WithParamInterface<TKeptRow> {};

TEST_P(KeptSurfaceExtremesRows, ReadBackTheyEqualTheExtremesOfEveryRecord) {
  const TKeptRow& row = GetParam();
  db.SetDesignCode(row.code);
  db.ModelSettings.SmoothingMode = row.mode;
  const std::string folder = std::filesystem::temp_directory_path() /
                             ("korvan-kept-extremes-" + std::to_string(sys::ProcessId()));
  const std::string name = folder + "/results.kve";
  auto file = std::make_unique<TPackedFile>();
  if (row.onDisk) {
    std::filesystem::create_directories(folder);
    file->CreateOpenDirect(name, 0, 0);
  } else {
    file->Create();
  }
  WriteIndex(*file, row.nonlinear ? rblk::kResultIndexII : rblk::kResultIndex, kResults);
  WriteFloats(*file, row.block, Forces(row.recordFloats, kResults, 11));
  TExtremesOf folded, expected;
  {
    auto f = Store(row.nonlinear);
    f->Open(*file);
    ASSERT_EQ(f->ResultCount(), kResults);
    folded = Taken(*f);
    expected = Derived(*f);
    f->KeepExtremes(*file);
  }
  EXPECT_FALSE(folded.kept);
  EXPECT_TRUE(SameBits(folded.lo, expected.lo) && SameBits(folded.hi, expected.hi));
  EXPECT_GT(file->GetBlockSize(KeptExtremesBlock(row.block)), 0);
  if (row.onDisk) {
    file.reset();
    file = std::make_unique<TPackedFile>();
    file->CreateOpenRead(name, 32768, 4);
  }
  auto again = Store(row.nonlinear);
  again->Open(*file);
  const TExtremesOf kept = Taken(*again);
  EXPECT_TRUE(kept.kept);
  ASSERT_EQ(kept.lo.size(), size_t(kResults) * kValues);
  EXPECT_TRUE(SameBits(kept.lo, expected.lo));
  EXPECT_TRUE(SameBits(kept.hi, expected.hi));
  file.reset();
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, KeptSurfaceExtremesRows,
    ::testing::Values(TKeptRow{"raw", false, 0, rblk::kSurfaceForces, 72, dcHungarian, false},
                      TKeptRow{"smoothed", false, 1, rblk::kSmoothedSurfaceForces, 72, dcHungarian, false},
                      TKeptRow{"corners", false, 1, rblk::kSmoothedSurfaceCorners, 32, dcHungarian, false},
                      TKeptRow{"dutch", false, 0, rblk::kSurfaceForces, 72, dcDutch, false},
                      TKeptRow{"nonlinear", true, 0, rblk::kSurfaceForcesII, 72, dcHungarian, false},
                      TKeptRow{"nonlinearSmoothed", true, 1, rblk::kSmoothedSurfaceForcesII, 72, dcHungarian, false},
                      TKeptRow{"onDisk", false, 1, rblk::kSmoothedSurfaceCorners, 32, dcHungarian, true}),
    [](const ::testing::TestParamInfo<TKeptRow>& info) { return std::string(info.param.what); });

// Each change after the raw forces' extremes were kept, then the forces
// opened again: the kept block no longer matches and the forces are folded.
struct TChangeRow {
  const char* what;
  void (*change)(KeptSurfaceExtremesTest& t, TPackedFile& file);
};

class KeptSurfaceExtremesChanges : public KeptSurfaceExtremesTest, public ::testing::WithParamInterface<TChangeRow> {};

TEST_P(KeptSurfaceExtremesChanges, FoldTheForcesAgain) {
  db.SetDesignCode(dcHungarian);
  db.ModelSettings.SmoothingMode = 0;
  TPackedFile file;
  file.Create();
  WriteIndex(file, rblk::kResultIndex, kResults);
  WriteFloats(file, rblk::kSurfaceForces, Forces(72, kResults, 21));
  {
    auto f = Store(false);
    f->Open(file);
    f->KeepExtremes(file);
    auto again = Store(false);
    again->Open(file);
    ASSERT_TRUE(again->ExtremesFromKept());
  }
  GetParam().change(*this, file);
  auto f = Store(false);
  f->Open(file);
  const TExtremesOf taken = Taken(*f);
  EXPECT_FALSE(taken.kept);
  const TExtremesOf expected = Derived(*f);
  ASSERT_FALSE(expected.lo.empty());
  EXPECT_TRUE(SameBits(taken.lo, expected.lo));
  EXPECT_TRUE(SameBits(taken.hi, expected.hi));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptSurfaceExtremesChanges,
    ::testing::Values(
        // Every record of result 4 rewritten in place, the block's length
        // as it was.
        TChangeRow{"resultRewritten",
                   [](KeptSurfaceExtremesTest& t, TPackedFile& file) {
                     const std::vector<float> other = t.Forces(72, 1, 99);
                     file.WriteBlockPart(rblk::kSurfaceForces, int64_t(3) * t.surfaces * 288 + 1,
                                         int64_t(other.size()) * 4, other.data());
                   }},
        TChangeRow{"lastResultCut",
                   [](KeptSurfaceExtremesTest& t, TPackedFile& file) {
                     file.DeleteBlockBytes(rblk::kSurfaceForces, int64_t(kResults - 1) * t.surfaces * 288 + 1,
                                           int64_t(t.surfaces) * 288);
                   }},
        TChangeRow{"designCode", [](KeptSurfaceExtremesTest& t, TPackedFile&) { t.db.SetDesignCode(dcDutch); }},
        TChangeRow{"smoothingMode",
                   [](KeptSurfaceExtremesTest& t, TPackedFile& file) {
                     KeptSurfaceExtremesTest::WriteFloats(file, rblk::kSmoothedSurfaceForces, t.Forces(72, kResults, 5));
                     t.db.ModelSettings.SmoothingMode = 1;
                   }},
        TChangeRow{"keptValueDamaged",
                   [](KeptSurfaceExtremesTest&, TPackedFile& file) {
                     const uint8_t byte = 0x5A;
                     file.WriteBlockPart(rblk::kKeptSurfaceExtremes, 64 + 41, 1, &byte);
                   }},
        TChangeRow{"keptBlockCut",
                   [](KeptSurfaceExtremesTest&, TPackedFile& file) {
                     file.DeleteBlockBytes(rblk::kKeptSurfaceExtremes,
                                           file.GetBlockSize(rblk::kKeptSurfaceExtremes) - 3, 4);
                   }}),
    [](const ::testing::TestParamInfo<TChangeRow>& info) { return std::string(info.param.what); });

// Extremes gathered in memory hold the design forces of the code they were
// derived with: a model that takes another code gathers them again at the
// next request instead of scaling by the old code's values.
TEST_F(KeptSurfaceExtremesTest, AnotherDesignCodeGathersTheExtremesAgain) {
  db.SetDesignCode(dcHungarian);
  db.ModelSettings.SmoothingMode = 0;
  TPackedFile file;
  file.Create();
  WriteIndex(file, rblk::kResultIndex, kResults);
  WriteFloats(file, rblk::kSurfaceForces, Forces(72, kResults, 31));
  TStatikaIEredmObj set(db);
  set.Open(file);
  ASSERT_TRUE(set.Prepare({42}));
  const TExtremesOf before = Taken(*set.SurfaceForces);
  db.SetDesignCode(dcDutch);
  ASSERT_TRUE(set.Prepare({42}));
  const TExtremesOf after = Taken(*set.SurfaceForces), expected = Derived(*set.SurfaceForces);
  // The fixture's forces do tell the two codes apart.
  EXPECT_FALSE(SameBits(before.hi, expected.hi) && SameBits(before.lo, expected.lo));
  EXPECT_TRUE(SameBits(after.lo, expected.lo));
  EXPECT_TRUE(SameBits(after.hi, expected.hi));
}

// The removal of the results takes the kept extremes with them; a test-only
// removal finds nothing to remove in them alone.
TEST_F(KeptSurfaceExtremesTest, RemovedResultsTakeTheKeptBlocks) {
  TPackedFile file;
  file.Create();
  const std::vector<uint8_t> some(64, 1);
  for (const uint16_t id : {rblk::kKeptSurfaceExtremes, rblk::kKeptSmoothedSurfaceExtremes, rblk::kKeptCornerSurfaceExtremes})
    file.WriteBlock(id, some.data(), int64_t(some.size()));
  EXPECT_FALSE(RemoveLinearStaticResults(file, true));
  EXPECT_GT(file.GetBlockSize(rblk::kKeptSurfaceExtremes), 0);
  WriteIndex(file, rblk::kResultIndex, kResults);
  WriteFloats(file, rblk::kSurfaceForces, Forces(72, kResults, 41));
  EXPECT_TRUE(RemoveLinearStaticResults(file, false));
  for (const uint16_t id : {rblk::kKeptSurfaceExtremes, rblk::kKeptSmoothedSurfaceExtremes, rblk::kKeptCornerSurfaceExtremes})
    EXPECT_LE(file.GetBlockSize(id), 0) << id;
  // The combinations' cut: the kept extremes held the combinations' too.
  WriteIndex(file, rblk::kResultIndex, kResults);
  WriteFloats(file, rblk::kSurfaceForces, Forces(72, kResults, 43));
  file.WriteBlock(rblk::kKeptSurfaceExtremes, some.data(), int64_t(some.size()));
  EXPECT_TRUE(RemoveCombinationResults(file, kResults - 2, 2, false));
  EXPECT_EQ(file.GetBlockSize(rblk::kSurfaceForces), int64_t(kResults - 2) * surfaces * 288);
  EXPECT_LE(file.GetBlockSize(rblk::kKeptSurfaceExtremes), 0);
  // The nonlinear set's.
  WriteIndex(file, rblk::kResultIndexII, 1);
  for (const uint16_t id : {rblk::kKeptSurfaceExtremesII, rblk::kKeptSmoothedSurfaceExtremesII})
    file.WriteBlock(id, some.data(), int64_t(some.size()));
  EXPECT_TRUE(RemoveNonlinearStaticResults(file, 0, false));
  for (const uint16_t id : {rblk::kKeptSurfaceExtremesII, rblk::kKeptSmoothedSurfaceExtremesII})
    EXPECT_LE(file.GetBlockSize(id), 0) << id;
}

// The automatic scale of the surface forces from kept extremes is the scale
// of folding the forces, to the bit.
TEST_F(KeptSurfaceExtremesTest, TheAutomaticScaleFromKeptExtremesIsTheFoldedOne) {
  for (const uint8_t mode : {uint8_t(0), uint8_t(1)}) {
    SCOPED_TRACE(int(mode));
    db.ModelSettings.SmoothingMode = mode;
    TPackedFile& file = *db.ResultFile();
    file.Clear();
    WriteIndex(file, rblk::kResultIndex, kResults);
    WriteFloats(file, mode == 0 ? rblk::kSurfaceForces : rblk::kSmoothedSurfaceForces, Forces(72, kResults, 51));
    db.CreateResultSets();
    db.AutoScaleSurfaceForces(10);
    ASSERT_FALSE(db.ResultSets()->StatikaI->SurfaceForces->ExtremesFromKept());
    const std::vector<float> folded = SurfaceScales();
    db.KeepSurfaceForceExtremes();
    db.CreateResultSets();
    db.ResetResultScales();
    db.AutoScaleSurfaceForces(10);
    ASSERT_TRUE(db.ResultSets()->StatikaI->SurfaceForces->ExtremesFromKept());
    const std::vector<float> kept = SurfaceScales();
    EXPECT_TRUE(SameBits(kept, folded));
  }
}

}  // namespace
