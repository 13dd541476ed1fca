// Rib joints: two alike ribs meeting in a straight line at a node with
// nothing there that blocks them, result by result.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/BordaSimitObj.h"
#include "results/store/KvEredmFile.h"

namespace {

// Nodes 1 (0,0), 2 (1,0), 3 (2,0), 4 (1,1); ribs 1-2 and 2-3 of material 1.
struct TRibJointModel {
  // Nodes are numbered in the order they are added here, and the case builders refer to them by
  // these numbers. No line exists yet, so each case adds its own.
  TRibJointModel() {
    db.Create();
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{1, 0, 0}, TVector3{2, 0, 0}, TVector3{1, 1, 0}})
      db.Nodes().AddNode(p, 0, false, 0);
  }
  TKorvDataBase db;
};

// Each case builds a fresh model and checks node 2, where the ribs can meet, in both results, then
// node 1, where a single rib ends. The last part checks the size of the stored block and reading
// past the last record.
TEST(RibJoints, TwoAlikeRibsInLineJoinUnlessSomethingAtTheNodeBlocksThem) {
  struct Case {
    const char* what;
    void (*build)(TKorvDataBase& db, TSwapFile& loads);
    bool nonlinear;
    // Index 0 holds the expectation for result 1, index 1 that for result 2.
    std::vector<bool> joint;  // at node 2, per result
  };
  const Case cases[] = {
      {"two ribs in line",
       [](TKorvDataBase& db, TSwapFile&) {
         fixture::AddLine(db, 1, 2, lkRib, 1);
         fixture::AddLine(db, 2, 3, lkRib, 1);
       },
       false, {true, true}},
      {"a third rib",
       [](TKorvDataBase& db, TSwapFile&) {
         fixture::AddLine(db, 1, 2, lkRib, 1);
         fixture::AddLine(db, 2, 3, lkRib, 1);
         fixture::AddLine(db, 2, 4, lkRib, 1);
       },
       false, {false, false}},
      {"ribs at an angle",
       [](TKorvDataBase& db, TSwapFile&) {
         fixture::AddLine(db, 1, 2, lkRib, 1);
         // Rib 2-4 runs from (1,0) to (1,1), at a right angle to rib 1-2.
         fixture::AddLine(db, 2, 4, lkRib, 1);
       },
       false, {false, false}},
      {"another material",
       [](TKorvDataBase& db, TSwapFile&) {
         fixture::AddLine(db, 1, 2, lkRib, 1);
         fixture::AddLine(db, 2, 3, lkRib, 2);
       },
       false, {false, false}},
      {"a beam ending at the node",
       [](TKorvDataBase& db, TSwapFile&) {
         fixture::AddLine(db, 1, 2, lkRib, 1);
         fixture::AddLine(db, 2, 3, lkRib, 1);
         fixture::AddLine(db, 2, 4, lkBeam, 1);
       },
       false, {false, false}},
      {"a nodal load of case 2",
       [](TKorvDataBase& db, TSwapFile& loads) {
         fixture::AddLine(db, 1, 2, lkRib, 1);
         fixture::AddLine(db, 2, 3, lkRib, 1);
         TTeherRec r{};
         // Entity is the loaded node and Case the loaded case, so result 1 keeps its joint and
         // only result 2 loses it.
         r.Case = 2, r.Entity = 2, r.Kind = 1;
         loads.Append(&r);
       },
       false, {true, false}},
      {"a nodal load of case 2, second order",
       [](TKorvDataBase& db, TSwapFile& loads) {
         fixture::AddLine(db, 1, 2, lkRib, 1);
         fixture::AddLine(db, 2, 3, lkRib, 1);
         TTeherRec r{};
         // The same load as above, but with the nonlinear flag set it blocks the joint in result 1
         // as well.
         r.Case = 2, r.Entity = 2, r.Kind = 1;
         loads.Append(&r);
       },
       true, {false, false}},
  };
  for (const Case& c : cases) {
    TRibJointModel m;
    TSwapFile loads;
    loads.Create(int32_t(sizeof(TTeherRec)));
    c.build(m.db, loads);
    TBordaSimitObj joints(m.db, rblk::kRibJoints);
    joints.Build(2, &loads, c.nonlinear, false);
    // Every node has a record in every result, whether or not it is a joint.
    ASSERT_EQ(joints.Count(), 2 * 4) << c.what;
    for (int32_t r = 1; r <= 2; ++r) {
      TBordaSimitRec j;
      // Records count from 1, result after result with four nodes each: node 2 of result 2 is (2 -
      // 1) * 4 + 2 = 6.
      ASSERT_TRUE(joints.Get(int64_t(r - 1) * 4 + 2, j));
      EXPECT_EQ(j.Kind, c.joint[size_t(r - 1)] ? 2 : 0) << c.what << " " << r;
      if (j.Kind == 2) {
        const int32_t rib1 = j.Rib1, rib2 = j.Rib2;
        EXPECT_EQ(rib1, 1) << c.what;
        EXPECT_EQ(rib2, 2) << c.what;
        EXPECT_EQ(j.End1, 3) << c.what;  // the first rib's second node
        // Rib 2-3 starts at node 2, so it meets the joint with its first node.
        EXPECT_EQ(j.End2, 1) << c.what;
      } else {
        const int32_t rib1 = j.Rib1;
        EXPECT_EQ(rib1, 0) << c.what;
      }
      // A node where one rib ends is no joint.
      ASSERT_TRUE(joints.Get(int64_t(r - 1) * 4 + 1, j));
      EXPECT_EQ(j.Kind, 0) << c.what;
    }
  }
  // Saved as the block, appended after it.
  TRibJointModel m;
  fixture::AddLine(m.db, 1, 2, lkRib, 1);
  fixture::AddLine(m.db, 2, 3, lkRib, 1);
  TBordaSimitObj joints(m.db, rblk::kRibJointsII);
  joints.Build(1, nullptr, true, false);
  TPackedFile file;
  file.Create();
  joints.SaveToFile(file);
  joints.AppendToFile(file);
  // One result of four nodes at 11 bytes a record gives 44 bytes, written twice: 88.
  EXPECT_EQ(file.GetBlockSize(rblk::kRibJointsII), 2 * 4 * 11);
  TBordaSimitRec j;
  // The single result fills records 1 to 4, so 5 is the first one outside. The failed read must
  // still leave Kind at 0.
  EXPECT_FALSE(joints.Get(5, j));
  EXPECT_EQ(j.Kind, 0);
}

}  // namespace
