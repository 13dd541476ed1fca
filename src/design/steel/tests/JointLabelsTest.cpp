// The letters of the dimension lines and the members' names: their anchors
// by hand for a beam-to-column joint and for a splice, the e letters of four
// rows and of one, and no label on the results page.
#include "design/steel/JointLabels.h"

#include <gtest/gtest.h>

#include "foundation/tests/ProgramTextsOpen.h"

namespace {

using namespace joint;

// GoogleTest builds a new fixture for each test, so the row count or joint kind changed in one
// test does not carry over to the next.
struct JointLabelsTest : ::testing::Test {
  TProgramTextsOpen texts;
  TJointParams j;
  TJointModel model;
  // Texts 0.1 wide per character, 0.04 high.
  TJointTextSize size = [](const std::string& t, bool, double& w, double& h) {
    // The width follows the length of the text, so a centred letter shifts by half of it: "a" by
    // 0.05 and "G1" by 0.1.
    w = 0.1 * double(t.size());
    h = 0.04;
  };
  void SetUp() override {
    j.P.JointKind = 3;
    j.Edit[kTagThickness].Value = 0.02;
    // The plate's front face stands at x = 0.3 + 0.02 = 0.32, and its centre line at y = 0.2 / 2 =
    // 0.1.
    j.ColDepth = 0.3, j.ColWidthMax = 0.2, j.PlateTopX = 2, j.ColumnAbove = 0.4;
    j.Edit[kTagC].Value = 0.5, j.Edit[kTagB].Value = 0.1;
    j.P.RowCount = 4;
    // Positions count down from the plate's top edge at z = 2, so row 1 lies at 1.95; with four
    // rows the zeros after them are not used.
    j.P.RowPos = {0.05, 0.15, 0.3, 0.45, 0, 0, 0, 0, 0};
    model.TickSize = 0.01;
    model.DimLeftY = -0.05, model.DimRightY = 0.25, model.DimLeftOuterY = -0.1, model.DimRightOuterY = 0.3;
  }
  // The result points into the caller's vector and is valid only while that lives; nullptr means
  // no label has this text.
  const TJointLabel* Find(const std::vector<TJointLabel>& l, const std::string& t) {
    for (const TJointLabel& x : l)
      if (x.Text == t) return &x;
    return nullptr;
  }
};

TEST_F(JointLabelsTest, TheLettersOfThePlateAndItsRows) {
  const std::vector<TJointLabel> l = JointPageLabels(j, model, 2, size);
  ASSERT_EQ(l.size(), 8u) << "a, c, d, b and four e letters";
  struct TCase {
    const char* text;
    double x, y, z;
  };
  const TCase cases[] = {
      {"a", 0.3204, 0.05, 2.24},         // y: 0.1 - 0.1/2; z: 2 + 0.2 + 0.04
      {"c", 0.32, -0.07, 1.77},          // y: -0.05 - 0.02; z: 2 - 0.25 + 0.02
      {"d", 0.3204, 0.05, 0.75},         // z: (2 - 0.5) / 2
      {"b", 0.3204, 0.27, 1.97},         // z: 2 - 0.05 + 0.02
      {"e_1", 0.32, 0.32, 1.995},        // z: 2 - 0.025 + 0.02
      {"e_2", 0.32, 0.32, 1.92},         // between rows 1 and 2: 2 - 0.1 + 0.02
      {"e_4", 0.32, 0.32, 1.645},        // between rows 3 and 4: 2 - 0.375 + 0.02
  };
  // e_3 is not in the table; only its markup flag is checked below.
  for (const TCase& c : cases) {
    const TJointLabel* x = Find(l, c.text);
    ASSERT_NE(x, nullptr) << c.text;
    EXPECT_NEAR(x->Anchor.x, c.x, 1e-12) << c.text;
    EXPECT_NEAR(x->Anchor.y, c.y, 1e-12) << c.text;
    EXPECT_NEAR(x->Anchor.z, c.z, 1e-12) << c.text;
  }
  EXPECT_TRUE(Find(l, "e_3")->Markup);
  EXPECT_FALSE(Find(l, "a")->Markup);
  // A single row gets the general letter e_i in place of a numbered one.
  j.P.RowCount = 1;
  const std::vector<TJointLabel> one = JointPageLabels(j, model, 3, size);
  ASSERT_NE(Find(one, "e_i"), nullptr);
  EXPECT_EQ(Find(one, "e_1"), nullptr);
}

TEST_F(JointLabelsTest, ASpliceWritesOnTheOtherSideAndNamesNoColumn) {
  j.P.JointKind = 4;
  const std::vector<TJointLabel> l = JointPageLabels(j, model, 2, size);
  const TJointLabel* c = Find(l, "c");
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->Anchor.x, 0.02, 1e-12);   // no column: X0 = 0
  EXPECT_NEAR(c->Anchor.y, 0.27, 1e-12);   // 0.25 + 0.02
  EXPECT_NEAR(c->Anchor.z, 1.73, 1e-12);   // 2 - 0.25 - 0.02
  // The sides swap against the beam-to-column joint: b moves to the left line, -0.05 - 0.02, and
  // the e letters to the outer left one, -0.1 - 0.02.
  EXPECT_NEAR(Find(l, "b")->Anchor.y, -0.07, 1e-12);
  EXPECT_NEAR(Find(l, "e_1")->Anchor.y, -0.12, 1e-12);
  EXPECT_NEAR(Find(l, "a")->Anchor.z, 2.2, 1e-12);
  const std::vector<TJointLabel> names = JointPageLabels(j, model, 1, size);
  ASSERT_EQ(names.size(), 2u) << "G1 and G2, no column";
  EXPECT_EQ(names[0].Text, "G1");
  EXPECT_EQ(names[1].Text, "G2");
}

TEST_F(JointLabelsTest, MemberNamesOfABeamToColumnJointAndNoneOnTheResults) {
  j.Beam1Depth = 0.6, j.BeamWidthMax[1] = 0.15, j.BeamWidthMax[2] = 0.15, j.BeamDepth[1] = 0.3, j.BeamDepth[2] = 0.3;
  const std::vector<TJointLabel> l = JointPageLabels(j, model, 1, size);
  ASSERT_EQ(l.size(), 4u);
  // G1, unturned: x 0.02 + 0.3 + 0.3 - 0.1; z 2 - 0.1 - 0.15 + 0.02.
  EXPECT_NEAR(l[0].Anchor.x, 0.52, 1e-12);
  // Half the column width less half the beam width: 0.1 - 0.075.
  EXPECT_NEAR(l[0].Anchor.y, 0.025, 1e-12);
  EXPECT_NEAR(l[0].Anchor.z, 1.77, 1e-12);
  EXPECT_EQ(l[2].Text, "O3");
  // The column name below stands at the plate's lower edge, 2 - 0.5.
  EXPECT_NEAR(l[2].Anchor.z, 1.5, 1e-12);
  EXPECT_EQ(l[3].Text, "O4");
  EXPECT_NEAR(l[3].Anchor.z, 2.04, 1e-12);
  // The same parameters gave four names on page 1, so the empty list comes from the page number
  // alone.
  EXPECT_TRUE(JointPageLabels(j, model, 6, size).empty());
}

}  // namespace
