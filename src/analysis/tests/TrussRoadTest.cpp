// A statically determinate truss through the whole road: the run stores the
// members' axial forces, which equal the method of joints, and the model's
// result sets read them back with their stresses N/A. With
// KORVAN_RESULT_SEEDS set, the run's result file is copied there as a seed
// of the result file fuzzer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/tests/ModelRunTest.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"

namespace {

constexpr double kTrussArea = 0.002;

// A triangle in the x-z plane: node 1 (0, 0, 0) held, node 2 (4, 0, 0) on
// rollers along x, apex node 3 (2, 0, 2); every node held out of the plane.
// Lines: 1 the chord 1-2, 2 the leg 1-3, 3 the leg 3-2. Case 1 a force of
// -10 in z at the apex, case 2 a force of 6 in x there.
class TrussRoadTest : public ModelRunMessagesTest {
 protected:
  void SetUp() override {
    ModelRunMessagesTest::SetUp();
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{4, 0, 0}, TVector3{2, 0, 2}})
      db.Nodes().AddNode(p, 0, false, 0);
    db.Nodes().PutDofMask(1, kDofTranslations);
    db.Nodes().PutDofMask(2, 0x06);  // y and z
    db.Nodes().PutDofMask(3, 0x02);  // y
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    m.Poisson = 0.3;
    m.Density = 7850;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("rod");
    s.A = kTrussArea;
    s.Iy = s.Iz = 1e-6;
    s.It = 2e-6;
    s.Width = s.Height = 0.05;
    db.Sections().AddSection(s);
    for (const auto& [a, b] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{3, 2}}) {
      const int64_t l = fixture::AddLine(db, a, b, lkTruss, 1);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = 1;
      db.Lines().PutAttr(l, attr);
    }
    fixture::AddLoadCases(db, 2);
    TTeherRec down = fixture::MakeLoad(1, 3, 1);
    SetLoadSingle(down, 17, -10.0f);
    db.Loads().Append(&down);
    TTeherRec side = fixture::MakeLoad(2, 3, 1);
    SetLoadSingle(side, 9, 6.0f);
    db.Loads().Append(&side);
  }
  // The result file behind a control byte: one beam, design code 2 and
  // three trusses in the fuzzer's frame.
  void KeepTrussSeed() {
    const char* to = std::getenv("KORVAN_RESULT_SEEDS");
    if (!to) return;
    std::ifstream in(folder.File("truss.kve"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream out(std::string(to) + "/truss.kve", std::ios::binary);
    out.put(char(((3 * 9 + 2) << 2) | 0));
    out << bytes;
  }
  ScratchFolder folder;
};

}  // namespace

TEST_F(TrussRoadTest, MemberForcesEqualTheMethodOfJointsAndStressesAreNOverA) {
  ASSERT_TRUE(db.Save(folder.File("truss.kvs"), false));
  bool started = false;
  TSzamParamRec params{};
  ASSERT_TRUE(RunAnalysis(db, 0, started, params)) << RunMessage();
  const double r2 = std::sqrt(2.0);
  // Per case and truss: tension positive.
  const double expected[2][3] = {{5, -10 / r2, -10 / r2}, {3, 3 * r2, -3 * r2}};
  const TPackedFile& file = *db.ResultFile();
  ASSERT_EQ(file.GetBlockSize(rblk::kTrussForces), 2 * 3 * 4);
  ASSERT_NE(db.ResultSets(), nullptr);
  TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
  const TRacsIgeObj& forces = *set.TrussForces;
  ASSERT_EQ(forces.ResultCount(), 2);
  ASSERT_TRUE(db.ProcessChanges({39}));
  for (int32_t r = 1; r <= 2; ++r)
    for (int32_t t = 1; t <= 3; ++t) {
      const double n = expected[r - 1][t - 1];
      EXPECT_NEAR(forces.GetForce(r, t), n, 1e-4 * 10) << r << " " << t;
      EXPECT_NEAR(set.TrussStresses->GetStress(r, t), n / kTrussArea, 1e-4 * 10 / kTrussArea) << r << " " << t;
    }
  // The envelope of both cases.
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  for (int32_t r = 1; r <= flags->Count(); ++r) flags->SetValue(r, true);
  set.ClearEnvelopes();
  ASSERT_TRUE(db.ProcessChanges({37}));
  EXPECT_NEAR(set.TrussForceEnvelope->GetForce(1, 3), -10 / r2, 1e-3);
  EXPECT_EQ(set.TrussForceEnvelope->GetSource(1, 3), 1);
  EXPECT_NEAR(set.TrussForceEnvelope->GetForce(2, 2), 3 * r2, 1e-3);
  EXPECT_EQ(set.TrussForceEnvelope->GetSource(2, 2), 2);

  // A larger section halves every stress from the unchanged forces.
  TSzelvenyRec s{};
  ASSERT_TRUE(db.Sections().GetSection(1, s));
  s.A = 2 * kTrussArea;
  db.Sections().PutSection(1, s);
  db.Changed({ckSectionProperties});
  ASSERT_TRUE(db.ProcessChanges({39}));
  EXPECT_NEAR(set.TrussStresses->GetStress(1, 1), 5 / (2 * kTrussArea), 1e-4 * 10 / kTrussArea);
  EXPECT_NEAR(forces.GetForce(1, 1), 5, 1e-3);
  KeepTrussSeed();
}
