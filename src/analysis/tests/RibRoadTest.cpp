// A simply supported T-beam through the whole road: a rib along the edge of
// a plate strip, both loaded in proportion to their bending stiffness so
// that they bend alike. The run stores the rib's own forces; the result set
// adds the plate's share over the rib's plate width, and the sum at every
// rib node is the beam moment q x (L - x) / 2 of the whole T-section. The
// rib stresses follow from the whole section's moment over the rib's
// section.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/tests/ModelRunTest.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace {

constexpr int32_t kTBeamElements = 8;
constexpr double kTBeamSpan = 8, kTBeamWidth = 1, kTBeamThickness = 0.2, kTBeamE = 3e7, kTBeamRibI = 1e-3;
constexpr double kTBeamPlateLoad = -10;  // per area

class RibRoadTest : public ModelRunMessagesTest {
 protected:
  // Nodes (i, j) at x = i, y = j (j = 0 along the ribs, 1 the free edge);
  // ribs along y = 0, plate elements between; held at both ends in z, and
  // everywhere in the freedoms a plate in X-Y leaves unused.
  void BuildTBeam() {
    const int32_t n = kTBeamElements;
    const double h = kTBeamSpan / n;
    TMaterialRec m{};
    m.Name.Set("C30");
    m.Ex = kTBeamE;
    m.Poisson = 0;  // no cross bending: the strip bends like a beam
    m.Density = 0;  // no self-weight: the loads are the two below
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("rib");
    s.A = 0.1, s.Ay = 0.08, s.Az = 0.08, s.It = 1e-3, s.Iy = kTBeamRibI, s.Iz = kTBeamRibI;
    s.Width = 0.2, s.Height = 0.5;
    s.StressPointCount = 3;
    s.StressPoints[1] = TStressPoint{0, 0.25f};
    s.StressPoints[2] = TStressPoint{0, -0.25f};
    db.Sections().AddSection(s);
    auto node = [&](int32_t i, int32_t j) { return j * (n + 1) + i + 1; };
    for (int32_t j = 0; j <= 1; ++j)
      for (int32_t i = 0; i <= n; ++i) db.Nodes().AddNode({i * h, j * kTBeamWidth, 0}, 0, false, 0);
    std::vector<int32_t> ends;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t rib = int32_t(fixture::AddLine(db, node(i, 0), node(i + 1, 0), lkRib, 1));
      TLineAttrRec a{};
      db.Lines().GetAttr(rib, a);
      a.Section = 1;
      SetRibPlateWidth(&a, float(kTBeamWidth));
      db.Lines().PutAttr(rib, a);
      ribs.push_back(rib);
    }
    std::vector<int32_t> top, side(size_t(n) + 1);
    for (int32_t i = 0; i < n; ++i) top.push_back(int32_t(fixture::AddLine(db, node(i, 1), node(i + 1, 1))));
    for (int32_t i = 0; i <= n; ++i) side[size_t(i)] = int32_t(fixture::AddLine(db, node(i, 0), node(i, 1)));
    for (int32_t i = 0; i < n; ++i)
      fixture::AddSurface(db, {node(i, 0), node(i + 1, 0), node(i + 1, 1), node(i, 1)},
                          {ribs[size_t(i)], side[size_t(i + 1)], top[size_t(i)], side[size_t(i)]}, ekPlate, 1,
                          float(kTBeamThickness));
    for (int64_t k = 1; k <= db.Nodes().Count(); ++k) db.Nodes().PutDofMask(k, kPlateUnused);
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) db.Lines().PutFpAttrByte(l, kPlateUnused);
    for (const int32_t i : {0, n}) {
      db.Nodes().PutDofMask(node(i, 0), kPlateUnused | 0x04);
      db.Nodes().PutDofMask(node(i, 1), kPlateUnused | 0x04);
      db.Lines().PutFpAttrByte(side[size_t(i)], kPlateUnused | 0x04);
    }
    // Case 1: the plate's load and the rib's in the ratio of their
    // stiffness, so that rib and plate deflect alike and nothing passes
    // between them but what the plate's share is.
    fixture::AddLoadCases(db, 1);
    for (int64_t sfc = 1; sfc <= db.Surfaces().Count(); ++sfc) {
      TTeherRec r = fixture::MakeLoad(1, int32_t(sfc), 16);
      for (int k = 0; k < 4; ++k) SetLoadSingle(r, 41 + 4 * k, float(kTBeamPlateLoad));
      SetLoadByte(r, 57, 'G');
      db.Loads().Append(&r);
    }
    const double plateStiffness = kTBeamE * std::pow(kTBeamThickness, 3) / 12 * kTBeamWidth;
    ribLoad = kTBeamPlateLoad * kTBeamWidth * kTBeamE * kTBeamRibI / plateStiffness;
    for (const int32_t rib : ribs) {
      TTeherRec q = fixture::MakeLoad(1, rib, 24);  // distributed along the rib
      SetLoadSingle(q, 17, float(ribLoad));
      SetLoadSingle(q, 41, float(ribLoad));
      SetLoadByte(q, 57, 'G');
      SetLoadSingle(q, 58, 0);
      SetLoadSingle(q, 62, float(db.Lines().GetLength(rib)));
      db.Loads().Append(&q);
    }
  }
  ScratchFolder folder;
  std::vector<int32_t> ribs;
  double ribLoad = 0;
};

}  // namespace

TEST_F(RibRoadTest, TheRibMomentAndThePlatesShareMakeTheWholeBeamMoment) {
  BuildTBeam();
  ASSERT_TRUE(db.Save(folder.File("tbeam.kvs"), false));
  bool started = false;
  TSzamParamRec params{};
  ASSERT_TRUE(RunAnalysis(db, 0, started, params)) << RunMessage();
  ASSERT_NE(db.ResultSets(), nullptr);
  const int32_t n = kTBeamElements;
  ASSERT_EQ(db.ResultFile()->GetBlockSize(rblk::kRibForces), n * 72);
  std::vector<float> stored(size_t(n) * 18);
  ASSERT_TRUE(db.ResultFile()->ReadBlock(rblk::kRibForces, stored.data(), n * 72));
  TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
  ASSERT_TRUE(db.ProcessChanges({36, 39}));
  const TBordaIgeObj& forces = *set.RibForces;
  ASSERT_EQ(forces.ResultCount(), 1);
  const double q = kTBeamPlateLoad * kTBeamWidth + ribLoad;
  const double h = kTBeamSpan / n;
  // Within 1.5 % of the largest moment.
  const double tolerance = 0.015 * std::fabs(q) * kTBeamSpan * kTBeamSpan / 8;
  for (int32_t k = 1; k <= n; ++k) {
    TBordaIgeRec rec;
    ASSERT_TRUE(forces.GetForce(1, k, rec));
    EXPECT_FALSE(forces.Excluded(k));
    for (int32_t node = 0; node < 3; ++node) {
      const double x = (k - 1 + 0.5 * node) * h;
      const double whole = q * x * (kTBeamSpan - x) / 2;  // sagging negative under a downward load
      const double own = stored[size_t((k - 1) * 18 + node * 6 + 4)];
      const double share = rec.v[node][4] - own;
      // The rib carries its own load, the plate its own.
      EXPECT_NEAR(std::fabs(own), std::fabs(ribLoad * x * (kTBeamSpan - x) / 2), tolerance)
          << k << " " << node;
      EXPECT_NEAR(std::fabs(share), std::fabs(kTBeamPlateLoad * kTBeamWidth * x * (kTBeamSpan - x) / 2),
                  tolerance)
          << k << " " << node;
      // And the two add up to the whole T-section's moment.
      EXPECT_NEAR(std::fabs(rec.v[node][4]), std::fabs(whole), tolerance) << k << " " << node;
      if (std::fabs(whole) > 1) {
        EXPECT_GT(own * share, 0) << "the plate's share bends the rib's way at " << k << " " << node;
      }
    }
  }
  // The rib's stresses: the whole section's moment over the rib's section,
  // at its top and bottom fibre.
  const TBordaFeszObj& stresses = *set.RibStresses;
  TBordaFeszRec s;
  TBordaIgeRec mid;
  ASSERT_TRUE(stresses.GetStress(1, n / 2, s));
  ASSERT_TRUE(forces.GetForce(1, n / 2, mid));
  EXPECT_EQ(s.PointCount, 3);
  EXPECT_NEAR(s.v[2][1], mid.v[2][4] * 0.25 / kTBeamRibI, 1e-3 * std::fabs(mid.v[2][4] * 0.25 / kTBeamRibI));
  EXPECT_NEAR(s.v[2][2], -s.v[2][1], 1e-3 * std::fabs(s.v[2][1]));

  // A stiffer rib section halves every bending stress, worked out again
  // from the unchanged forces.
  TSzelvenyRec section{};
  ASSERT_TRUE(db.Sections().GetSection(1, section));
  section.Iy = section.Iz = 2 * kTBeamRibI;
  db.Sections().PutSection(1, section);
  db.Changed({ckSectionProperties});
  ASSERT_TRUE(db.ProcessChanges({39}));
  TBordaFeszRec again;
  ASSERT_TRUE(stresses.GetStress(1, n / 2, again));
  EXPECT_NEAR(again.v[2][1], s.v[2][1] / 2, 1e-3 * std::fabs(s.v[2][1]));
}
