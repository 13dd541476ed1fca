// The joint model built from the parameters: which solids each kind of joint
// and each option adds (the counts of the edge cases), where the plate, the
// beam end and the bolts stand, and that the finished model is centred.
#include "design/steel/JointModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace joint;

TJointParams JointModelParams(uint8_t kind) {
  TJointParams j;
  j.DesignCode = 1;
  j.P.JointKind = kind;
  j.SetDefaultSections();
  j.UpdateParameters(kNoTag, kNoTag, true);
  return j;
}

std::map<int32_t, int> JointSolidKeyCounts(const TObject3DList& list) {
  std::map<int32_t, int> n;
  for (int32_t i = 0; i < list.Count; ++i) ++n[list[i].Key];
  return n;
}

TEST(JointModel, BareColumnJointHoldsFiftySolids) {
  // O3, the end plate, G1, ten bolt solids per row, and 27 dimension
  // segments: four dimensions of five, a row chain of 3 + 2 per row.
  TJointParams j = JointModelParams(0);
  TObject3DList list(16, nullptr);
  TJointModel model;
  model.BuildSolids(j, list);
  ASSERT_EQ(list.Count, 50);
  EXPECT_EQ(list[0].Key, kKeyColumnBelow);
  EXPECT_TRUE(list[0].DrawTopOutline);  // the column ends at the plate's top edge
  EXPECT_EQ(list[1].Key, kKeyEndPlate);
  EXPECT_EQ(list[2].Key, kKeyBeam1);
  const std::map<int32_t, int> expected = {{kKeyColumnBelow, 1}, {kKeyBeam1, 1},   {kKeyEndPlate, 1},
                                           {kKeyBoltHead, 4},    {kKeyWasher, 8},  {kKeyBoltEnd, 4},
                                           {kKeyNut, 4},         {kKeyDimension, 27}};
  EXPECT_EQ(JointSolidKeyCounts(list), expected);
  for (int32_t i = 0; i < list.Count; ++i) EXPECT_EQ(list[i].Status, o3Built) << i;
  EXPECT_FALSE(model.ModelDirty);
}

TEST(JointModel, SolidsStandWhereTheFrameSaysAndTheModelIsCentred) {
  // Kind 0 defaults: column depth 500, plate 25 thick, 286 wide, its top
  // edge at round(400 / 3 + 428.284 + 14.142) = 576; column flange 450
  // wide, so the webs are centred on y 225.
  TJointParams j = JointModelParams(0);
  TObject3DList list(16, nullptr);
  TJointModel model;
  model.BuildSolids(j, list);
  const TVector3 s = model.ModelShift;
  EXPECT_NEAR(model.ModelCentre.x, -s.x, 1e-15);
  const TVector3 c = list.Centre();
  EXPECT_NEAR(c.x, 0, 1e-12);
  EXPECT_NEAR(c.y, 0, 1e-12);
  EXPECT_NEAR(c.z, 0, 1e-12);
  const TObject3D& plate = list[1];
  EXPECT_NEAR(plate.MinCorner.x - s.x, 0.500, 1e-12);
  EXPECT_NEAR(plate.MaxCorner.x - s.x, 0.525, 1e-12);
  EXPECT_NEAR(plate.MinCorner.y - s.y, 0.225 - 0.143, 1e-12);
  EXPECT_NEAR(plate.MaxCorner.z - s.z, 0.576, 1e-12);
  const TObject3D& column = list[0];
  EXPECT_NEAR(column.MinCorner.x - s.x, 0, 1e-12);
  EXPECT_NEAR(column.MaxCorner.z - s.z, 0.576, 1e-12);
  // The first bolt head: from the plate face plus the washer (5) over its
  // height (17), at the first row 82 below the top edge.
  const TObject3D& head = list[3];
  ASSERT_EQ(head.Key, kKeyBoltHead);
  EXPECT_NEAR(head.MinCorner.x - s.x, 0.530, 1e-6);
  EXPECT_NEAR(head.MaxCorner.x - s.x, 0.547, 1e-6);
  EXPECT_NEAR(head.BoxCentre.z - s.z, 0.576 - 0.082, 1e-6);
  EXPECT_NEAR((head.MinCorner.y + head.MaxCorner.y) / 2 - s.y, 0.225 - 0.074, 1e-6);  // d = 148
}

TEST(JointModel, SlopedBeamEndLiesFlatOnThePlate) {
  TJointParams j = JointModelParams(0);
  j.P.BeamSlope = 10;
  j.UpdateParameters(kNoTag, kNoTag, true);
  TObject3DList list(16, nullptr);
  TJointModel model;
  model.BuildSolids(j, list);
  const TObject3D& beam = list[2];
  ASSERT_EQ(beam.Key, kKeyBeam1);
  for (int32_t i = 0; i < beam.PointCount; ++i)
    EXPECT_NEAR(beam.BottomPoints[size_t(i)].x - model.ModelShift.x, 0.525, 1e-12) << i;
}

TEST(JointModel, ColumnGoingOnAboveLeavesOutTheMeetingOutlines) {
  TJointParams j = JointModelParams(1);
  TObject3DList list(16, nullptr);
  TJointModel model;
  model.BuildSolids(j, list);
  ASSERT_EQ(list[1].Key, kKeyColumnAbove);
  EXPECT_FALSE(list[0].DrawTopOutline);
  EXPECT_FALSE(list[1].DrawBottomOutline);
  EXPECT_EQ(list.Count, 51);
}

TEST(JointModel, SpliceHasTwoPlatesBackToBackAndNoColumn) {
  TJointParams j = JointModelParams(4);
  j.SetEditValue(kTagT2, 0.008);
  j.SetStiffenerButtons(0, 0, 2);
  TObject3DList list(16, nullptr);
  TJointModel model;
  model.BuildSolids(j, list);
  const std::map<int32_t, int> n = JointSolidKeyCounts(list);
  EXPECT_EQ(n.count(kKeyColumnBelow) + n.count(kKeyColumnAbove), 0u);
  EXPECT_EQ(n.at(kKeyEndPlate), 2);
  EXPECT_EQ(n.at(kKeyBeam1), 1);
  EXPECT_EQ(n.at(kKeyBeam2), 1);
  EXPECT_EQ(n.at(kKeyWebPlate), 2);
  EXPECT_EQ(n.at(kKeyBoltHead) + n.at(kKeyWasher) + n.at(kKeyNut) + n.at(kKeyBoltEnd), 20);
  const TVector3 s = model.ModelShift;
  EXPECT_NEAR(list[0].MinCorner.x - s.x, 0, 1e-12);       // G1 plate from x = 0
  EXPECT_NEAR(list[1].MinCorner.x - s.x, -j.Thickness(), 1e-12);  // the G2 plate behind it
  // Both web plates lie on the +y faces of their webs (web 10 and 25 about
  // the centre line, plates 8 thick).
  const double yc = j.ColWidthMax / 2;
  int plates = 0;
  for (int32_t i = 0; i < list.Count; ++i) {
    if (list[i].Key != kKeyWebPlate) continue;
    const double web = plates == 0 ? j.BeamWebThk[1] : j.BeamWebThk[2];
    EXPECT_NEAR(list[i].MinCorner.y - s.y, yc + web / 2, 1e-12) << plates;
    EXPECT_NEAR(list[i].MaxCorner.y - s.y, yc + web / 2 + 0.008, 1e-12) << plates;
    EXPECT_EQ(plates == 0 ? list[i].MinCorner.x > s.x : list[i].MaxCorner.x < s.x, true) << plates;
    ++plates;
  }
}

TEST(JointModel, ColumnStiffenersDrawTheirFaces) {
  const struct {
    uint8_t horiz, diag;
    int faces;
  } cases[] = {{0, 1, 6}, {0, 2, 6}, {0, 3, 12}, {1, 0, 6}, {2, 0, 6}, {3, 0, 12}, {3, 3, 24}};
  for (const auto& c : cases) {
    TJointParams j = JointModelParams(3);
    j.SetStiffenerButtons(c.horiz, c.diag, 0);
    TObject3DList list(16, nullptr);
    TJointModel model;
    model.BuildSolids(j, list);
    const std::map<int32_t, int> n = JointSolidKeyCounts(list);
    EXPECT_EQ(n.count(kKeyColumnStiffener) ? n.at(kKeyColumnStiffener) : 0, c.faces)
        << int(c.horiz) << " " << int(c.diag);
    for (int32_t i = 0; i < list.Count; ++i)
      if (list[i].Key == kKeyColumnStiffener) {
        EXPECT_TRUE(list[i].Face3D);
      }
  }
  // A splice has no column to stiffen.
  TJointParams splice = JointModelParams(4);
  splice.SetStiffenerButtons(3, 3, 0);
  TObject3DList list(16, nullptr);
  TJointModel model;
  model.BuildSolids(splice, list);
  EXPECT_EQ(JointSolidKeyCounts(list).count(kKeyColumnStiffener), 0u);
}

TEST(JointModel, RowRibsStartBelowTheExtensionRow) {
  // A long plate with an extension row and three rows: the only gap in the
  // beam depth lies between rows 2 and 3; its ribs stand halfway between
  // them, on both sides of the beam web and inside the column.
  TJointParams j = JointModelParams(0);
  j.SetEditValue(kTagC, 0.600);
  j.SetEditValue(kTagB, 0.110);
  j.SetExtBoltRow(true);
  ASSERT_TRUE(j.P.ExtBoltRow);
  j.SetRowStiffeners({true});
  j.SetExtStiffener(true);
  TObject3DList list(16, nullptr);
  TJointModel model;
  model.BuildSolids(j, list);
  const std::map<int32_t, int> n = JointSolidKeyCounts(list);
  EXPECT_EQ(n.at(kKeyRowRib), 8);
  EXPECT_EQ(n.at(kKeyExtensionRib), 2);
  const double z = j.PlateTopX - (j.P.RowPos[1] + j.P.RowPos[2]) / 2;
  for (int32_t i = 0; i < list.Count; ++i)
    if (list[i].Key == kKeyRowRib) {
      EXPECT_NEAR(list[i].BoxCentre.z - model.ModelShift.z, z, 1e-12) << i;
    }
  // The extension rib reaches the plate's top edge.
  double top = -1;
  for (int32_t i = 0; i < list.Count; ++i)
    if (list[i].Key == kKeyExtensionRib) top = std::max(top, list[i].MaxCorner.z - model.ModelShift.z);
  EXPECT_NEAR(top, j.PlateTopX, 1e-9);
  // Dimensions: four of five segments and a chain of 3 + 2 x 3.
  EXPECT_EQ(n.at(kKeyDimension), 29);
}

TEST(JointModel, SuppressedBuildOnlyEmptiesTheList) {
  TJointParams j = JointModelParams(3);
  TObject3DList list(16, nullptr);
  TJointModel model;
  model.BuildSolids(j, list);
  EXPECT_GT(list.Count, 0);
  model.BuildSuppressed = true;
  model.BuildSolids(j, list);
  EXPECT_EQ(list.Count, 0);
}

}  // namespace
