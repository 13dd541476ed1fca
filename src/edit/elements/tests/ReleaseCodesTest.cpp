/*
 * Checks the rules behind the end releases of a beam, held as one code of six characters for each
 * end: 0 is rigid, X released, F semi-rigid, and a blank stands where the selected beams differ.
 * Clicks and presets change the codes, and a change at one end may correct the other. The codes
 * then decide with the stiffnesses and limits whether OK is allowed, and at last they are turned
 * into a block for each end. The rules work on plain values, so no dialog is needed.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "edit/elements/ReleaseCodes.h"

TEST(ReleaseCodeRules, ClicksFollowTheTorsionAndBlankRules) {
  // clickEnd is 1 for the start and 2 for the end, dof counts the places from 1 with torsion as
  // the fourth, and state 1 writes X and 2 writes F.
  struct Case {
    const char* name;
    const char *start, *end;
    int clickEnd, dof, state;
    bool byUser;
    const char *startAfter, *endAfter;
  };
  // Torsion released at both ends would let the beam spin about its own axis, so releasing it at
  // one end makes the other rigid. In the third case the fifth place is clicked, so the torsion at
  // the other end stays released while its two blanks become 0.
  const Case cases[] = {
      {"torsion released at the start makes the end's rigid", "000000", "000X00", 1, 4, 1, true, "000X00", "000000"},
      {"an end with blanks is not touched by the torsion rule", "000000", "  0X00", 1, 4, 1, false, "000X00",
       "  0X00"},
      {"a user's click fills the other end's blanks", "000000", "  0X00", 1, 5, 2, true, "0000F0", "000X00"},
      {"an entirely blank other end stays blank", "000000", "      ", 1, 6, 1, true, "00000X", "      "},
      {"the clicked end's blanks fill, even when all were blank", "      ", "000000", 1, 6, 1, true, "00000X",
       "000000"},
      {"a click by the program fills nothing", "      ", "  0000", 1, 6, 1, false, "     X", "  0000"},
  };
  for (const Case& c : cases) {
    TReleaseCodes r;
    r.StartCode = c.start;
    r.EndCode = c.end;
    r.Click(c.clickEnd, c.dof, c.state, c.byUser);
    EXPECT_EQ(r.StartCode, c.startAfter) << c.name;
    EXPECT_EQ(r.EndCode, c.endAfter) << c.name;
  }
}

TEST(ReleaseCodeRules, PresetsReadSemiRigidAsReleased) {
  // An F is read as an X, so 0000FF and 0000XF are the same preset. A code that matches none, or
  // has blanks, gives -1.
  const std::pair<const char*, int> cases[] = {
      {"000000", 0}, {"0000FF", 3}, {"0000XF", 3}, {"000XXX", 4}, {"00X000", 6}, {"X00000", -1}, {"  0000", -1}, {"", -1},
  };
  for (const auto& [code, item] : cases) EXPECT_EQ(TReleaseCodes::PresetOf(code), item) << code;
}

TEST(ReleaseCodeRules, OkWaitsForStiffnessesAndTickedLimits) {
  TReleaseCodes r;
  r.StartCode = "0000FF";
  r.EndCode = "0000X0";
  // The four places are the rotations 5 and 6 of the start, then 5 and 6 of the end. The start's
  // FF therefore needs the first two stiffnesses, and the tick in the last place belongs to
  // rotation 6 of the end.
  const std::array<double, 4> none{0, 0, 0, 0};
  const std::array<bool, 4> unticked{false, false, false, false};
  EXPECT_FALSE(r.OkAllowed(none, none, unticked)) << "semi-rigid without stiffness";
  EXPECT_TRUE(r.OkAllowed({100, 200, 0, 0}, none, unticked));
  // A ticked zero limit stops OK, until its rotation is released.
  EXPECT_FALSE(r.OkAllowed({100, 200, 0, 0}, none, {false, false, false, true}));
  r.Click(2, 6, 1, true);
  EXPECT_TRUE(r.OkAllowed({100, 200, 0, 0}, none, {false, false, false, true}));
  // A negative value would read as one where the beams differ.
  EXPECT_FALSE(r.OkAllowed({-100, 200, 0, 0}, none, unticked));
  EXPECT_FALSE(r.OkAllowed({100, 200, 0, 0}, {-5, 0, 0, 0}, {true, false, false, false}));
  EXPECT_TRUE(r.OkAllowed({100, 200, 0, 0}, {5, 0, 0, 0}, {true, false, false, false}));
  // A limit needs a rotation that carries moment: rotation 5 is released at the end and semi-rigid
  // at the start.
  EXPECT_FALSE(r.LimitUsable(2, 5));
  EXPECT_TRUE(r.LimitUsable(1, 5));
}

TEST(ReleaseCodeRules, OkBuildsTheBlocksAndABlankKeepsItsKind) {
  TReleaseCodes r;
  r.StartCode = "0 00F0";
  r.EndCode = "00000X";
  TReleaseEndBlock start{}, end{};
  start[1].Connection = 1;  // what the blank keeps
  start[4].LimitMoment = 9;
  // Place n of a code fills element n - 1 of its block. The F in place 5 takes the first
  // stiffness, 250, and its old limit of 9 is reset to 0; the blank in place 2 leaves what was
  // there.
  r.BuildBlocks(start, end, {250, 0, 0, 0});
  EXPECT_EQ(start[1].Connection, 1);
  EXPECT_EQ(start[4].Connection, 2);
  EXPECT_EQ(double(start[4].Stiffness), 250);
  EXPECT_EQ(double(start[4].LimitMoment), 0);
  EXPECT_EQ(end[5].Connection, 1);
  EXPECT_EQ(double(end[5].Stiffness), 0);
}

TEST(ReleaseCodeRules, APresetReleasingTorsionMakesTheOtherEndsTorsionRigid) {
  const struct {
    int end, item;
    const char *other, *otherAfter;
  } cases[] = {
      {1, 4, "000X00", "000000"},  // hinges x, y, z at the start
      {2, 4, "000XX0", "0000X0"},
      {1, 4, "0 0X00", "0 0X00"},  // the other end's beams differ: untouched
      {1, 3, "000X00", "000X00"},  // no torsion released
  };
  for (const auto& c : cases) {
    TReleaseCodes r;
    // 3 - end turns 1 into 2 and 2 into 1, which names the opposite end.
    r.Code(3 - c.end) = c.other;
    r.ChoosePreset(c.end, c.item);
    EXPECT_EQ(r.Code(c.end), kReleasePresets[size_t(c.item)]) << c.end << " " << c.item;
    EXPECT_EQ(r.Code(3 - c.end), c.otherAfter) << c.end << " " << c.other;
  }
}
