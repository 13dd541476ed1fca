// The joint model's solids between their cut planes: point counts and
// positions of each kind of solid, what a failed build leaves undrawn, and
// that a rebuild starts again from what the solid was made from (a face
// shifted twice moves twice, not four times).
#include "design/steel/Object3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace joint;

// Counts the 3D calls of a draw and keeps the polygons' sizes.
class TSolidCallLog : public TSolidCanvas {
 public:
  int polygons = 0, polylines = 0, lines = 0;
  std::vector<int32_t> polygonSizes;
  void Polygon3D(int32_t n, const TVector3*) override {
    ++polygons;
    polygonSizes.push_back(n);
  }
  void Polyline3D(int32_t, const TVector3*) override { ++polylines; }
  void Line3D(const TVector3&, const TVector3&) override { ++lines; }
};

void ExpectSolidPoint(const TVector3& p, double x, double y, double z, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-12) << what;
  EXPECT_NEAR(p.y, y, 1e-12) << what;
  EXPECT_NEAR(p.z, z, 1e-12) << what;
}

TPlacement3D SolidAlong(double length, TVector3 origin = {}) {
  TPlacement3D p;
  p.Origin = origin;
  p.Length = length;
  return p;
}

TEST(Object3D, BoxBetweenPlainCuts) {
  TObject3D box;
  box.CreateBox(2, 0, 0, SolidAlong(2, {1, 2, 3}), 0, 0, 0.5, 0.25);
  ASSERT_EQ(box.Status, o3Built);
  ASSERT_EQ(box.BottomPoints.size(), 5u);  // four corners and the closing copy
  ExpectSolidPoint(box.BottomPoints[0], 1, 2, 3, "first bottom corner");
  ExpectSolidPoint(box.BottomPoints[2], 1, 2.5, 3.25, "opposite bottom corner");
  ExpectSolidPoint(box.BottomPoints[4], 1, 2, 3, "closing copy");
  ExpectSolidPoint(box.TopPoints[2], 3, 2.5, 3.25, "opposite top corner");
  ExpectSolidPoint(box.MinCorner, 1, 2, 3, "min");
  ExpectSolidPoint(box.MaxCorner, 3, 2.5, 3.25, "max");
  ExpectSolidPoint(box.BoxCentre, 2, 2.25, 3.125, "centre");
  TSolidCallLog faces, edges;
  box.Draw(faces, kDrawFaces, false);
  EXPECT_EQ(faces.polygonSizes, (std::vector<int32_t>{5, 5, 4, 4, 4, 4}));  // ends by one polygon
  box.Draw(edges, kDrawEdges, false);
  EXPECT_EQ(edges.polylines, 2);
  EXPECT_EQ(edges.lines, 4);
  EXPECT_EQ(edges.polygons, 0);
  TSolidCallLog off;
  box.Draw(off, kDrawFaces, true);
  EXPECT_EQ(off.polygons, 0);
}

TEST(Object3D, SlantedStartCutAndRotation) {
  // Start plane x = z: the bottom corner of a section point (y, z) lies at x = z.
  TPlacement3D p = SolidAlong(3);
  p.StartNormal = {1, 0, -1};
  TObject3D cut;
  cut.CreateBox(0, 0, 0, p, 0, 0, 1, 1);
  ExpectSolidPoint(cut.BottomPoints[0], 0, 0, 0, "foot on the axis");
  ExpectSolidPoint(cut.BottomPoints[2], 1, 1, 1, "upper corner on the plane");
  ExpectSolidPoint(cut.TopPoints[2], 3, 1, 1, "end cut square");
  // (0, -90, 0) turns the solid's axis upwards and its local z towards -x.
  TPlacement3D up = SolidAlong(2);
  RotationMatrix3(up.Rotation, 0, -90, 0);
  TObject3D column;
  column.CreateBox(0, 0, 0, up, 0, 0, 1, 0.5);
  ExpectSolidPoint(column.TopPoints[0], 0, 0, 2, "top of the axis");
  ExpectSolidPoint(column.BottomPoints[2], -0.5, 1, 0, "section corner");
}

TEST(Object3D, CylinderHasAClosedRingPerEnd) {
  TObject3D c;
  c.CreateCylinder(7, 0, 0, SolidAlong(0.1), 6, 0.02, 0.5, 0.25, true);
  EXPECT_EQ(c.SegmentCount, 6);
  EXPECT_EQ(c.BottomPoints.size(), 7u);
  EXPECT_EQ(c.TopPoints.size(), 7u);
  ExpectSolidPoint(c.BottomPoints[0], 0, 0.52, 0.25, "angle 0");
  ExpectSolidPoint(c.TopPoints[1], 0.1, 0.5 + 0.02 * std::cos(std::numbers::pi / 3), 0.25 + 0.02 * std::sin(std::numbers::pi / 3), "angle 60");
  TSolidCallLog faces;
  c.Draw(faces, kDrawFaces, false);
  EXPECT_EQ(faces.polygons, 2 + 6);  // two hexagons and six side quadrilaterals
  TObject3D washer;
  washer.CreateCylinder(8, 0, 0, SolidAlong(0.004), 20, 0.02, 0, 0, false);
  TSolidCallLog edges;
  washer.Draw(edges, kDrawEdges2, false);
  EXPECT_EQ(edges.polylines, 2);
  EXPECT_EQ(edges.lines, 0);  // side edges off
}

TEST(Object3D, ISectionOutlineLinesUpTheWebs) {
  // Bottom flange 1 + 2 + 1 (web centre 2), top flange 0.5 + 1 + 0.5 (web
  // centre 1): the top flange moves by 1.
  TObject3D beam;
  beam.CreateISection(1, 0, 0, SolidAlong(5), 0.5, 1, 0.5, 1, 2, 1, 0.2, 3, 0.3);
  ASSERT_EQ(beam.PointCount, 12);
  const double expected[12][2] = {{0, 0},     {4, 0},       {4, 0.3},   {3, 0.3},
                                  {2.5, 3.3}, {3, 3.3},     {3, 3.5},   {1, 3.5},
                                  {1, 3.3},   {1.5, 3.3},   {1, 0.3},   {0, 0.3}};
  for (size_t i = 0; i < 12; ++i) {
    const std::string what = "corner " + std::to_string(i);
    ExpectSolidPoint(beam.BottomPoints[i], 0, expected[i][0], expected[i][1], what.c_str());
    ExpectSolidPoint(beam.TopPoints[i], 5, expected[i][0], expected[i][1], what.c_str());
  }
  EXPECT_FALSE(beam.BottomConvex);
  EXPECT_EQ(beam.BottomTriangles.size(), 10u);
  TSolidCallLog faces;
  beam.Draw(faces, kDrawFaces, false);
  EXPECT_EQ(faces.polygons, 10 + 10 + 12);  // triangles of both ends, twelve sides
}

TEST(Object3D, FailedBuildsAreNotDrawn) {
  TObject3D counts;
  counts.CreatePrism(0, 0, 0, true, SolidAlong(1), {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}});
  EXPECT_EQ(counts.Status, o3ProfileCounts);
  TPlacement3D start = SolidAlong(1), end = SolidAlong(1);
  start.StartNormal = {0, 1, 0};  // the side edges run in that plane
  end.EndNormal = {0, 0, 1};
  TObject3D onStart, onEnd;
  onStart.CreateBox(0, 0, 0, start, 0, 0, 1, 1);
  onEnd.CreateBox(0, 0, 0, end, 0, 0, 1, 1);
  EXPECT_EQ(onStart.Status, o3EdgeOnStart);
  EXPECT_EQ(onEnd.Status, o3EdgeOnEnd);
  TObject3D empty;
  empty.CreateFace(0, 0, 0, SolidAlong(0), {});
  EXPECT_EQ(empty.Status, o3EmptyFace);
  for (TObject3D* s : {&counts, &onStart, &onEnd, &empty}) {
    TSolidCallLog log;
    s->Draw(log, kDrawFaces, false);
    s->Draw(log, kDrawEdges, false);
    EXPECT_EQ(log.polygons + log.polylines + log.lines, 0) << s->Status;
  }
}

TEST(Object3D, FaceRebuildsFromItsOwnPoints) {
  const TVector3A square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  TObject3D face;
  face.CreateFace(3, 0, 0, SolidAlong(7, {5, 5, 5}), square);
  EXPECT_EQ(face.Placement.Length, 0);
  ExpectSolidPoint(face.Placement.Origin, 0, 0, 0, "placement cleared");
  face.Shift({1, 0, 0});
  face.Shift({1, 0, 0});
  ExpectSolidPoint(face.BottomPoints[2], 3, 1, 0, "shifted twice by 1");
  TMatrix3 half;
  RotationMatrix3(half, 0, 0, 180);
  face.SetViewRotation(0, 0, 0, half);
  face.SetViewRotation(0, 0, 0, half);
  ExpectSolidPoint(face.BottomPoints[2], -1 + 2, -1, 0, "turned once, then shifted");
  TSolidCallLog faces, edges;
  face.Draw(faces, kDrawFaces, false);
  face.Draw(edges, kDrawEdges, false);
  EXPECT_EQ(faces.polygonSizes, std::vector<int32_t>{5});
  EXPECT_EQ(edges.polylines, 1);
  EXPECT_EQ(edges.lines, 0);
}

TEST(Object3D, SegmentsDrawAsLinesOnly) {
  TObject3D s;
  s.CreateSegments(12, 0, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 2}});
  s.Shift({0, 0, 1});
  s.Shift({0, 0, 1});
  ExpectSolidPoint(s.TopPoints[3], 0, 1, 4, "shifted twice");
  ExpectSolidPoint(s.MinCorner, 0, 0, 2, "box min");
  ExpectSolidPoint(s.MaxCorner, 1, 1, 4, "box max");
  TSolidCallLog faces, edges;
  s.Draw(faces, kDrawFaces, false);
  s.Draw(edges, kDrawEdges, false);
  EXPECT_EQ(faces.polygons + faces.lines, 0);
  EXPECT_EQ(edges.lines, 2);
}

TEST(Object3DList, ExtentVisibilityAndGrowth) {
  std::vector<int32_t> hiddenKeys;
  TObject3DList list(2, [&](int32_t key, bool& visible) {
    for (int32_t k : hiddenKeys) visible = visible && key != k;
  });
  ExpectSolidPoint(list.MinCorner(), 0, 0, 0, "empty min");
  ExpectSolidPoint(list.MaxCorner(), 0, 0, 0, "empty max");
  ExpectSolidPoint(list.Centre(), 0, 0, 0, "empty centre");
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.AddBox(1, SolidAlong(1, {1, 1, 1}), 0, 0, 1, 1), 0);
  EXPECT_EQ(list.AddBox(2, SolidAlong(2, {-1, 0, 0}), 0, 0, 1, 3), 1);
  EXPECT_EQ(list.AddBox(2, SolidAlong(1), 0, 0, 1, 1), 2);
  EXPECT_EQ(list.Capacity, 4);
  ExpectSolidPoint(list.MinCorner(), -1, 0, 0, "min");
  ExpectSolidPoint(list.MaxCorner(), 2, 2, 3, "max");
  ExpectSolidPoint(list.Centre(), 0.5, 1, 1.5, "centre");
  TSolidCallLog all;
  list.Draw(all, kDrawEdges, false);
  EXPECT_EQ(all.polylines, 6);
  list.SetVisibleByKey(2, false);
  TSolidCallLog one;
  list.Draw(one, kDrawEdges, false);
  EXPECT_EQ(one.polylines, 2);
  list.SetVisibleByKey(2, true);
  hiddenKeys = {1};
  TSolidCallLog byCallback;
  list.Draw(byCallback, kDrawEdges, false);
  EXPECT_EQ(byCallback.polylines, 4);
  EXPECT_TRUE(list[0].Visible);  // the callback leaves the flag alone
  list.ShiftAll({1, 0, 0});
  ExpectSolidPoint(list.MinCorner(), 0, 0, 0, "shifted min");
  // A solid that failed to build adds no zero corner to the extent.
  TPlacement3D flat = SolidAlong(1, {5, 5, 5});
  flat.StartNormal = {0, 1, 0};
  list.AddBox(3, flat, 0, 0, 1, 1);
  ASSERT_EQ(list.Last()->Status, o3EdgeOnStart);
  list.ShiftAll({0, 0, 1});
  ExpectSolidPoint(list.MinCorner(), 0, 0, 1, "failed solid left out");
  list.Clear();
  EXPECT_EQ(list.Count, 0);
  EXPECT_EQ(list.Capacity, 4);
  list.Reset();
  EXPECT_EQ(list.Capacity, 0);
}

}  // namespace
