// Surface forces from the solver's hand-over to the result file: which part
// of the record each element kind fills, the centre values, the bed moduli
// of a second-order run, and the smoothed copies with the groups that a
// combination superposes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamFeld.h"
#include "analysis/SzamModel.h"
#include "analysis/WorkStores.h"
#include "analysis/tests/PlateModel.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/LoadRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/SimitObj.h"
#include "results/store/SmoothedCorners.h"

namespace {

using TForceRecord = std::array<float, 72>;

// Two plates (1, 2) and a membrane triangle (3); element 2 made a shell.
class SurfaceHandOverTest : public ::testing::Test {
 protected:
  void Open(uint8_t analysisType) {
    OpenProgramTexts();
    db.Create();
    BuildPlatesAndMembrane(db);
    TMaterialRec m{};
    m.Name.Set("C30");
    m.Ex = 3e7;
    m.Poisson = 0.2;
    db.Materials().AddMaterial(m);
    fixture::AddLoadCases(db, 2);
    ASSERT_TRUE(db.Save(folder.File("slab.kvs"), false));
    ASSERT_TRUE(db.ReopenForWrite());
    const uint8_t kinds[] = {ekPlate, ekShell, ekPlaneStress};
    for (int64_t s = 1; s <= 3; ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = kinds[s - 1];
      r.Material = 1;
      r.Thickness = 0.2f;
      db.Surfaces().PutSurface(s, r);
    }
    params.Type = analysisType;
    window = std::make_unique<TCalcWindow>(db, params);
    window->OpenWorkStores();
    TCalcElementLists& e = window->Elements;
    e.PlateQuads = {2, 1};  // solver order differs from the model's
    e.MembraneQuads = {2};
    e.MembraneTriangles = {3};
  }
  TForceRecord Record(int64_t i) const {
    TForceRecord r{};
    window->Work->SurfaceForces.Get(i, r.data());
    return r;
  }
  ScratchFolder folder;
  TKorvDataBase db;
  TSzamParamRec params{};
  std::unique_ptr<TCalcWindow> window;
};

// [node][case][perNode]: 1000 element + 100 node + 10 case + component.
std::vector<double> SurfaceHandOver(int32_t element, int32_t nodes, int32_t cases, int32_t perNode) {
  std::vector<double> v;
  for (int32_t n = 1; n <= nodes; ++n)
    for (int32_t c = 1; c <= cases; ++c)
      for (int32_t k = 1; k <= perNode; ++k) v.push_back(1000.0 * element + 100.0 * n + 10.0 * c + k);
  return v;
}

TEST_F(SurfaceHandOverTest, EachKindFillsItsPartAndAShellKeepsBoth) {
  Open(0);
  TSzamModel model(*window, "unused");
  model.CaseCount = 2;
  model.PlateQ9Results(SurfaceHandOver(1, 9, 2, 6).data(), 1);     // model element 2
  model.MembraneQ8Results(SurfaceHandOver(2, 8, 2, 3).data(), 1);  // model element 2
  model.PlateQ9Results(SurfaceHandOver(3, 9, 2, 6).data(), 2);     // model element 1
  model.MembraneT6Results(SurfaceHandOver(4, 6, 2, 3).data(), 1);  // model element 3
  ASSERT_EQ(window->Work->SurfaceForces.Count(), 2 * 3);
  struct Row {
    int64_t record;
    int point, component;
    float value;
  };
  const Row rows[] = {
      {1, 1, 3, -3111},  // plate mx, sign reversed
      {1, 9, 5, -3913},  // mxy at the centre
      {1, 9, 6, 3914},   // vx kept
      {1, 1, 0, 0},      // a plate has no membrane forces
      {2, 1, 0, 2111},   // the shell's membrane part
      {2, 8, 2, 2813},
      {2, 1, 3, -1111},  // and its plate part
      {5, 9, 7, 1925},   // case 2
      {5, 9, 0, 0},      // no membrane value at the centre
      {3, 6, 1, 4612},   // triangle membrane
      {3, 7, 0, 0},      // its centre, not handed over
      {3, 8, 0, 0},
      {3, 1, 3, 0},
      {6, 1, 0, 4121},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Record(row.record)[size_t(8 * (row.point - 1) + row.component)], row.value)
        << row.record << " " << row.point << " " << row.component;
  // A number beyond the kind's list stores nothing.
  model.PlateT6Results(SurfaceHandOver(5, 6, 2, 6).data(), 1);
  model.MembraneQ8Results(SurfaceHandOver(5, 8, 2, 3).data(), 2);
  EXPECT_EQ(window->Work->SurfaceForces.Count(), 6);
}

TEST_F(SurfaceHandOverTest, ASecondOrderRunKeepsTheFirstTwoOfTheSixPlateValues) {
  Open(1);
  TSzamModel model(*window, "unused");
  model.CaseCount = 1;
  // Per element: moduli x and y, two curve values, two Poisson ratios.
  const std::vector<double> values{11, 12, 13, 14, 0.2, 0.3, 21, 22, 23, 24, 0.2, 0.3};
  model.PlateQ9StiffnessData(values.data());
  TSwapFile& m = window->Work->SurfaceModuli;
  ASSERT_EQ(m.Count(), 3);
  std::array<float, 2> r{};
  m.Get(2, r.data());
  EXPECT_EQ(r, (std::array<float, 2>{11, 12}));
  m.Get(1, r.data());
  EXPECT_EQ(r, (std::array<float, 2>{21, 22}));
  m.Get(3, r.data());
  EXPECT_EQ(r, (std::array<float, 2>{0, 0}));
}

// The centre point: a plate's moments and shears, a membrane's forces and a
// shell's all eight follow the other points; the rest keeps the solver's.
TEST_F(SurfaceHandOverTest, TheCentreFollowsThePointsOfTheKindsOwnForces) {
  for (const uint8_t type : {uint8_t(0), uint8_t(1)}) {
    Open(type);
    // Corners 1, edge middles 3, centre 99 everywhere.
    TForceRecord v{};
    for (int p = 1; p <= 9; ++p)
      for (int c = 0; c < 8; ++c) v[size_t(8 * (p - 1) + c)] = p == 9 ? 99.0f : p % 2 ? 1.0f : 3.0f;
    // The triangle: centroid 99, points 8 and 9 as the solver left them.
    TForceRecord t = v;
    for (int c = 0; c < 8; ++c) t[size_t(48 + c)] = 99, t[size_t(56 + c)] = 7, t[size_t(64 + c)] = 7;
    for (int s = 1; s <= 3; ++s) window->Work->SurfaceForces.Append(s == 3 ? t.data() : v.data());
    const std::array<float, 2> modulus{5, 6};
    for (int s = 1; s <= 3; ++s) window->Work->SurfaceModuli.Append(modulus.data());
    TSzamFeldObj processing(*window);
    processing.StoreSurfaceForces();
    const uint16_t block = type == 0 ? rblk::kSurfaceForces : rblk::kSurfaceForcesII;
    TPackedFile& f = *db.ResultFile();
    ASSERT_EQ(f.GetBlockSize(block), 3 * 288) << +type;
    std::array<TForceRecord, 3> got{};
    ASSERT_TRUE(f.ReadBlock(block, got.data(), 3 * 288));
    const float quad = -0.25f * 4 + 0.5f * 12, tri = float(-0.1111111111 * 3 + 0.4444444444 * 9);
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(got[0][size_t(64 + c)], c < 3 ? 99.0f : quad) << "plate " << c;
      EXPECT_EQ(got[1][size_t(64 + c)], quad) << "shell " << c;
      EXPECT_FLOAT_EQ(got[2][size_t(48 + c)], c < 3 ? tri : 99.0f) << "membrane triangle " << c;
      EXPECT_EQ(got[2][size_t(56 + c)], 7.0f) << c;
    }
    EXPECT_EQ(f.GetBlockSize(rblk::kSurfaceBedModuli), type == 1 ? 3 * 8 : 0) << +type;
  }
}

// Two cases and a combination of both: the analysis stores the groups and
// the smoothed forces of the cases; the superposition makes the
// combination's smoothed forces and groups from them.
TEST_F(SurfaceHandOverTest, SmoothedForcesAndGroupsReachTheCombinations) {
  Open(0);
  TTeherKombRec comb{};
  comb.Factors[0] = 1;
  comb.Factors[1] = 2;
  db.Combinations().AddCombination(comb, ctUser);
  // Plates 1 and 2 side by side, both plates now; case 1: element 1 holds
  // 1 and element 2 holds 3 everywhere; case 2: 10 and 10.
  TSurfaceRec r = db.Surfaces().Surface(2);
  r.Kind = ekPlate;
  db.Surfaces().PutSurface(2, r);
  for (int32_t c = 1; c <= 2; ++c)
    for (int32_t s = 1; s <= 3; ++s) {
      TForceRecord v{};
      v.fill(s == 3 ? 0.0f : c == 2 ? 10.0f : s == 1 ? 1.0f : 3.0f);
      window->Work->SurfaceForces.Append(v.data());
    }
  TSzamFeldObj processing(*window);
  processing.StoreSurfaceForces();
  processing.SmoothSurfaceResults();
  TPackedFile& f = *db.ResultFile();
  const int32_t places = int32_t(db.Nodes().Count() + db.Lines().Count());
  // Both cases group alike: their groups are saved once, for every result.
  ASSERT_EQ(f.GetBlockSize(rblk::kSmoothing), places * 6);
  // Every element works out its record from its corners: the smoothed
  // copy keeps the corners, 128 bytes a record.
  ASSERT_EQ(f.GetBlockSize(rblk::kSmoothedSurfaceCorners), 2 * 3 * 128);
  ASSERT_EQ(f.GetBlockSize(rblk::kSmoothedSurfaceForces), 0);
  ASSERT_EQ(f.GetBlockSize(rblk::kSurfaceForces), 2 * 3 * 288);
  db.Combinations().SuperposeResults(f, 2);
  ASSERT_EQ(f.GetBlockSize(rblk::kSmoothedSurfaceCorners), 3 * 3 * 128);
  EXPECT_EQ(f.GetBlockSize(rblk::kSmoothing), places * 6);
  std::vector<TForceRecord> smoothed(9);
  const std::vector<float> whole = ReadSmoothedSurfaceForces(f, SmoothedCornerCounts(db.Surfaces()), 3);
  ASSERT_EQ(whole.size(), 9u * 72);
  std::memcpy(smoothed.data(), whole.data(), 9 * 288);
  // Node 2 (corner 2 of element 1, corner 1 of element 2) is shared.
  for (int c = 0; c < 8; ++c) {
    EXPECT_FLOAT_EQ(smoothed[0][size_t(16 + c)], 2) << c;
    EXPECT_FLOAT_EQ(smoothed[0][size_t(c)], 1) << c;
    EXPECT_FLOAT_EQ(smoothed[3][size_t(16 + c)], 10) << c;
    EXPECT_FLOAT_EQ(smoothed[6][size_t(16 + c)], 22) << c;  // 2 + 2 x 10
    EXPECT_FLOAT_EQ(smoothed[7][size_t(16 + c)], 23) << c;  // 3 + 2 x 10 at its own node 3
  }
  TSimitObj groups(db, rblk::kSmoothing);
  ASSERT_TRUE(groups.CreateOnBlocks(f));
  EXPECT_TRUE(groups.SharedByEveryResult());
  // The combination's groups are those of its first case.
  for (int32_t family = 1; family <= kSimitFamilies; ++family)
    for (int32_t p = 1; p <= places; ++p) {
      const std::vector<TSimitItem> c = groups.Entry(family, 2 * int64_t(places) + p), one = groups.Entry(family, p);
      ASSERT_EQ(c.size(), one.size()) << family << " " << p;
      EXPECT_EQ((c.empty() ? 0 : std::memcmp(c.data(), one.data(), c.size() * sizeof(TSimitItem))), 0) << family << " " << p;
    }
  uint8_t marker = 0;
  ASSERT_TRUE(f.ReadBlock(rblk::kSmoothingMarker, &marker, 1));
  EXPECT_EQ(marker, rblk::kGroupsShared);
  // No bed: its smoothed block is left alone.
  EXPECT_LE(f.GetBlockSize(rblk::kSmoothedSurfaceBeds), 0);
}

// A design code with three extra results that keeps its passes.
class TThreeResultCode : public TDBSzabvanyObj {
 public:
  explicit TThreeResultCode(TCodeModel* owner) : TDBSzabvanyObj(owner, 2) {}
  bool HasExtraResultPass(const void*) const override { return true; }
  int32_t ExtraResultCount() const override { return 3; }
};

// The last pass of such a code stores its surface forces and bed moduli
// four times, as its other results.
TEST_F(SurfaceHandOverTest, TheLastCodePassRepeatsItsSurfaceResults) {
  Open(1);
  auto code = std::make_unique<TThreeResultCode>(db.DesignCode().Owner());
  code->Create();
  db.AttachDesignCode(std::move(code));
  window->MultiPass = true;
  window->Pass = window->PassCount = 2;
  ASSERT_EQ(window->PassRepeats(), 4);
  for (int32_t s = 1; s <= 3; ++s) {
    TForceRecord v{};
    v.fill(float(s));
    window->Work->SurfaceForces.Append(v.data());
    const std::array<float, 2> m{float(s), float(-s)};
    window->Work->SurfaceModuli.Append(m.data());
  }
  TSzamFeldObj processing(*window);
  processing.StoreSurfaceForces();
  TPackedFile& f = *db.ResultFile();
  ASSERT_EQ(f.GetBlockSize(rblk::kSurfaceForcesII), 4 * 3 * 288);
  ASSERT_EQ(f.GetBlockSize(rblk::kSurfaceBedModuli), 4 * 3 * 8);
  std::vector<TForceRecord> stored(12);
  ASSERT_TRUE(f.ReadBlock(rblk::kSurfaceForcesII, stored.data(), 12 * 288));
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(stored[i][0], float(i % 3 + 1)) << i;
}

// Two second-order runs: the second appends its forces and groups, and the
// smoothed block holds the results of both.
TEST_F(SurfaceHandOverTest, SecondOrderRunsAddTheirSmoothedResults) {
  Open(1);
  TPackedFile& f = *db.ResultFile();
  const int32_t places = int32_t(db.Nodes().Count() + db.Lines().Count());
  for (int run = 1; run <= 2; ++run) {
    window->Work->SurfaceForces.Clear();
    for (int32_t s = 1; s <= 3; ++s) {
      TForceRecord v{};
      v.fill(float(run));
      window->Work->SurfaceForces.Append(v.data());
    }
    TSzamFeldObj processing(*window);
    processing.StoreSurfaceForces();
    processing.SmoothSurfaceResults();
    EXPECT_EQ(f.GetBlockSize(rblk::kSurfaceForcesII), run * 3 * 288) << run;
    EXPECT_EQ(f.GetBlockSize(rblk::kSmoothedSurfaceForcesII), run * 3 * 288) << run;
    EXPECT_EQ(f.GetBlockSize(rblk::kSmoothingII), run * places * 6) << run;
  }
  std::vector<TForceRecord> smoothed(6);
  ASSERT_TRUE(f.ReadBlock(rblk::kSmoothedSurfaceForcesII, smoothed.data(), 6 * 288));
  EXPECT_EQ(smoothed[0][0], 1.0f);
  EXPECT_EQ(smoothed[3][0], 2.0f);
  TSimitObj groups(db, rblk::kSmoothingII);
  ASSERT_TRUE(groups.CreateOnBlocks(f));
  EXPECT_EQ(groups.EntryCount(), 2 * int64_t(places));
  EXPECT_LE(f.GetBlockSize(rblk::kSmoothingMarker), 0);
}

TEST_F(SurfaceHandOverTest, BedReactionsFillTheElementsNodesAndLeaveTheRestZero) {
  Open(0);
  window->Elements.FoundationQuads = {2};
  window->Elements.FoundationTriangles = {3};
  TSzamModel model(*window, "unused");
  model.CaseCount = 2;
  model.WinklerQ8SupportResults(SurfaceHandOver(1, 8, 2, 3).data(), 1);
  model.WinklerT6SupportResults(SurfaceHandOver(2, 6, 2, 3).data(), 1);
  TSwapFile& beds = window->Work->SurfaceBedForces;
  ASSERT_EQ(beds.Count(), 6);
  std::array<float, 27> r{};
  beds.Get(5, r.data());  // case 2, element 2
  EXPECT_EQ(r[0], 1121.0f);
  EXPECT_EQ(r[23], 1823.0f);
  EXPECT_EQ(r[24], 0.0f);  // the centre is the processing's
  beds.Get(3, r.data());
  EXPECT_EQ(r[17], 2613.0f);
  for (size_t k = 18; k < 27; ++k) EXPECT_EQ(r[k], 0.0f) << k;
  beds.Get(1, r.data());
  for (const float v : r) EXPECT_EQ(v, 0.0f);
}

}  // namespace
