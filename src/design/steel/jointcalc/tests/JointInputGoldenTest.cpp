// The input files the joint window's writer produces (its golden files) are
// read by the calculator field for field: names with a comma kept, the row
// lists as long as the extension row says, the end forces in member order.
#include "design/steel/jointcalc/JointCalc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The writer's golden files lie with the steel design tests.
std::string WriterGoldenFile(const char* name) {
  std::string folder = KORVAN_TEST_DATA;
  const std::string own = "/jointcalc/tests/data";
  folder.replace(folder.size() - own.size(), own.size(), "/tests/data");
  return folder + "/" + name;
}

TEST(JointInputGolden, WritersFilesReadBackFieldForField) {
  const struct {
    const char* name;
    int32_t kind;
    bool extension;
  } files[] = {{"joint_welded_extended.jin", 1, true},
               {"joint_welded_flush.jin", 1, false},
               {"joint_rolled_extended.jin", 2, true},
               {"joint_rolled_flush.jin", 2, false}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    TJointCalc c;
    ASSERT_EQ(c.StartCalculation(WriterGoldenFile(f.name)), jrOk) << c.ErrorLine;
    EXPECT_EQ(c.SectionKind, f.kind);
    EXPECT_EQ(c.JointLayout, "a");
    EXPECT_EQ(c.ColumnStiffening, "a");
    EXPECT_EQ(c.ColumnWebPlateRatio, 1.5);
    EXPECT_EQ(c.h1, 400);
    EXPECT_EQ(c.h2, 500);
    EXPECT_EQ(c.ExtensionBoltRow, f.extension ? "y" : "n");
    EXPECT_EQ(c.BoltRowCount, f.extension ? 3 : 2);
    if (f.kind == 2) {
      EXPECT_EQ(c.SectionName1, "W 400, S235");
      EXPECT_EQ(c.SectionName2, "W 500");
      EXPECT_EQ(c.HalfFirstMoment1, 1248800);
    }
    if (f.extension) {
      EXPECT_EQ(c.RowPos[0], 0);
      EXPECT_EQ(c.RowPos[1], 40.1);
      EXPECT_EQ(c.RowPos[5], 230.1);
    } else {
      EXPECT_EQ(c.RowPos[0], 30);
      EXPECT_EQ(c.RowPos[3], 110.1);
      EXPECT_EQ(c.RowPos[5], 170.1);
    }
    EXPECT_EQ(c.BoltGrade, "10.9");
    EXPECT_EQ(c.fub, 1000);
    EXPECT_EQ(c.BoltSize, "M 20");
    EXPECT_EQ(c.BeamSpan, 5500);
    // G1 (moment 0), O3, G2, O4.
    EXPECT_EQ(c.GivenEndForce[1].M, 0);
    EXPECT_EQ(c.GivenEndForce[1].V, 80);
    EXPECT_EQ(c.GivenEndForce[2].N, 300);
    EXPECT_EQ(c.GivenEndForce[3].M, 40.5);
    EXPECT_EQ(c.GivenEndForce[4].M, -40);
    EXPECT_EQ(c.BeamAngle, 0);
  }
}

}  // namespace
