// The joint window's layout: which members' forces a joint kind offers,
// where the drawing goes on each kind of page and how the bolts page shares
// its height between the bolt group and the stiffener list.
#include "design/steel/JointWindowLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(JointWindowLayout, EachJointKindOffersTheForcesOfItsMembers) {
  // G1 G2 O3 O4 per kind: a corner, a column passing by, a beam through a
  // column top, a cross, a splice.
  const bool present[5][4] = {{true, false, true, false},
                              {true, false, true, true},
                              {true, true, true, false},
                              {true, true, true, true},
                              {true, true, false, false}};
  for (int32_t kind = 0; kind < 5; ++kind)
    for (int32_t group = 1; group <= kJointForceGroups; ++group)
      EXPECT_EQ(JointForceGroupPresent(kind, group), present[kind][group - 1]) << kind << " " << group;
  EXPECT_FALSE(JointForceGroupPresent(3, 0));
  EXPECT_FALSE(JointForceGroupPresent(3, 5));
}

TEST(JointWindowLayout, TheDrawingTakesTheRoomEachPageLeaves) {
  const struct {
    intptr_t tag;
    int left, top, width, height;
  } cases[] = {
      {1, 247, 0, 629, 447},  // a parameter page: right of the 255 pixels of controls
      {3, 247, 0, 629, 447},
      {5, 148, 0, 588, 410},  // forces: 148 each side, 72 below
      {6, 0, 32, 868, 415},    // results: below the table button
  };
  for (const auto& c : cases) {
    const TJointBox b = JointDrawingBox(c.tag, 884, 482);
    EXPECT_EQ(b.Left, c.left) << c.tag;
    EXPECT_EQ(b.Top, c.top) << c.tag;
    EXPECT_EQ(b.Width, c.width) << c.tag;
    EXPECT_EQ(b.Height, c.height) << c.tag;
  }
  // A page control smaller than the room kept still leaves a drawing.
  const TJointBox tiny = JointDrawingBox(5, 200, 60);
  EXPECT_GE(tiny.Width, 16);
  EXPECT_GE(tiny.Height, 16);
  // The equilibrium button centred left of the group at 148: (148 - 130) div 2 - 1.
  EXPECT_EQ(JointEquilibriumButtonLeft(148, 130), 8);
}

TEST(JointWindowLayout, TheBoltGroupTakesHalfThePageBeyondItsControls) {
  // 457: (457 - 120) div 2 + 128 = 296; the list 3 below it, 9 short of the
  // page's foot.
  const TJointBoltPageLayout l = JointBoltPageLayout(457);
  EXPECT_EQ(l.BoltGroupHeight, 296);
  EXPECT_EQ(l.StiffenerTop, 299);
  EXPECT_EQ(l.StiffenerHeight, 152);
  EXPECT_EQ(JointBoltPageLayout(121).BoltGroupHeight, 128);
}

}  // namespace
