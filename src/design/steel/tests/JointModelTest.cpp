// The joint model built from the parameters: which solids each kind of joint
// and each option adds (the counts of the edge cases), where the plate, the
// beam end and the bolts stand, and that the finished model is centred.
#include "design/steel/JointModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

namespace {

using namespace joint;

TEST(JointModel, ForceSymbolsOnlyOnTheForcesPage) {
  // Three symbols (6, 6 and 24 points) at the free end of each member present.
  const struct {
    uint8_t kind;
    int symbols;
  } cases[] = {{0, 6}, {1, 9}, {2, 9}, {3, 12}, {4, 6}};
  for (const auto& c : cases) {
    TJointParams j = JointModelParams(c.kind);
    TObject3DList list(16, nullptr);
    TJointModel model;
    model.BuildSolids(j, list);
    EXPECT_EQ(JointSolidKeyCounts(list).count(kKeyForce), 0u);
    model.ForcesPage = true;
    model.BuildSolids(j, list);
    int n = 0;
    for (int32_t i = 0; i < list.Count; ++i) {
      if (list[i].Key != kKeyForce) continue;
      const size_t expected = (n % 3 == 2) ? 24u : 6u;
      EXPECT_EQ(list[i].TopPoints.size(), expected) << int(c.kind) << " " << n;
      ++n;
    }
    EXPECT_EQ(n, c.symbols) << int(c.kind);
  }
  // O3's moment arc passes 0.17 below the column foot at its middle; G1's
  // axial arrow points at the beam end from 0.2 beyond it, at mid-depth.
  TJointParams j = JointModelParams(0);
  TObject3DList list(16, nullptr);
  TJointModel model;
  model.ForcesPage = true;
  model.BuildSolids(j, list);
  const TVector3 s = model.ModelShift;
  const TObject3D& arc = list[list.Count - 4];
  ASSERT_EQ(arc.Key, kKeyForce);
  EXPECT_NEAR(arc.TopPoints[10].x - s.x, j.ColDepth / 2, 1e-12);
  EXPECT_NEAR(arc.TopPoints[10].z - s.z, -0.17, 1e-12);
  const TObject3D& axial = list[list.Count - 3];
  EXPECT_NEAR(axial.TopPoints[0].x - s.x, j.ColDepth + j.Thickness() + j.Beam1Depth + 0.2, 1e-12);
  EXPECT_NEAR(axial.TopPoints[0].z - s.z, j.PlateTopX - j.B() - j.BeamDepth[1] / 2, 1e-12);
}

TEST(JointModel, DirectionAngleByQuadrant) {
  const double pi = 3.14159265358979323846;
  const struct {
    double x, y, angle;
  } cases[] = {{1, 1, pi / 4},  {1, -1, 3 * pi / 4}, {-1, -1, 5 * pi / 4},
               {-1, 1, 7 * pi / 4}, {1, 0, pi / 2},  {-1, 0, 3 * pi / 2}, {0, 2, 0}};
  for (const auto& c : cases) {
    const double a = DirectionAngle(1, 2, 1 + c.x, 2 + c.y);
    EXPECT_NEAR(a, c.angle, 1e-12) << c.x << " " << c.y;
    const TVector2 p = PointOnCircle(1, 2, std::hypot(c.x, c.y), a);
    EXPECT_NEAR(p.x, 1 + c.x, 1e-12);
    EXPECT_NEAR(p.y, 2 + c.y, 1e-12);
  }
}

TEST(JointModel, SolidColoursByKey) {
  TJointMaterialColours m;
  m.ColumnBelow = {1, 2};
  m.ColumnAbove = {3, 4};
  m.Beam1 = {5, 6};
  m.Beam2 = {7, 8};
  m.EndPlate = {9, 10};
  const TColor line = 0x123456;
  const struct {
    int32_t key;
    TJointSolidColours colours;
  } cases[] = {
      {kKeyColumnBelow, {1, 2}},      {kKeyColumnAbove, {3, 4}},      {kKeyBeam1, {5, 6}},
      {kKeyBeam2, {7, 8}},            {kKeyEndPlate, {9, 10}},        {kKeyColumnStiffener, {line, clBlue}},
      {kKeyExtensionRib, {line, clBlue}}, {kKeyRowRib, {line, clBlue}}, {kKeyWebPlate, {line, clGray}},
      {kKeyBoltHead, {line, clYellow}}, {kKeyWasher, {line, clYellow}}, {kKeyBoltEnd, {line, clYellow}},
      {kKeyNut, {line, 0x004080FF}},
  };
  for (const auto& c : cases) EXPECT_EQ(JointSolidColours(c.key, m, line), c.colours) << c.key;
}

}  // namespace
