// The solids of the joint's 3D model: straight prisms whose cross-section is
// a closed polygon, cut at both ends by planes and placed by an origin and a
// rotation; flat faces given in space; and sets of line segments. A list
// owns the solids of one model, draws them on a solid canvas as faces or
// edges, hides groups of them by key and reports the model's extent.
//
// Every solid keeps what it was made from (profiles, or a face's own points)
// and computes its points anew at each build, so that a second shift or view
// rotation never acts on points already moved.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

namespace joint {

// The three calls a solid draws with: the joint window's paint device takes
// them, and the solids, knowing no more of it, build and test without a
// display.
class TSolidCanvas {
 public:
  virtual ~TSolidCanvas() = default;
  virtual void Polygon3D(int32_t n, const TVector3* pts) = 0;
  virtual void Polyline3D(int32_t n, const TVector3* pts) = 0;
  virtual void Line3D(const TVector3& a, const TVector3& b) = 0;
};

// Placement of a solid: its section lies in the local y-z plane and it runs
// along local x from 0 to Length; the cut normals are in local axes.
struct TPlacement3D {
  TVector3 Origin{};
  TMatrix3 Rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  TVector3 StartNormal{1, 0, 0};
  TVector3 EndNormal{1, 0, 0};
  double Length = 0;
  double Spare1 = 0, Spare2 = 0;
};

// Status of a build.
enum : int32_t {
  o3Built = 0,
  o3ProfileCounts = 1,  // bottom and top profiles differ in length
  o3EdgeOnStart = 2,    // a side edge lies parallel to the start-cut plane
  o3EdgeOnEnd = 3,      // a side edge lies parallel to the end-cut plane
  o3EmptyFace = 5,      // a face without points
};

// Draw modes: faces, or edges (1 and 2).
constexpr int32_t kDrawFaces = 0, kDrawEdges = 1, kDrawEdges2 = 2;

class TObject3D {
 public:
  int32_t Key = -1;
  TVector2A BottomProfile, TopProfile;
  TVector3A BottomPoints, TopPoints;  // each closed by a copy of its first point
  std::vector<bool> EdgeFlags;        // side edge from corner i drawn
  TTriangList BottomTriangles, TopTriangles;
  int32_t PointCount = 0;
  TPlacement3D Placement;
  int32_t Status = o3Built;
  int32_t SegmentCount = 20;
  TVector3 MinCorner{}, MaxCorner{}, BoxCentre{};
  TVector3 ShiftVector{};
  TVector3 ViewCentre{};
  TMatrix3 ViewRotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool NeedsRebuild = true;
  bool DrawEdges = true;
  bool DrawBottomOutline = true;
  bool DrawTopOutline = true;
  bool DrawSideEdges = true;
  bool BottomConvex = false, TopConvex = false;
  bool IsSegments = false;
  bool SingleFace = false;
  bool Face3D = false;
  bool Visible = true;
  int32_t User1 = 0, User2 = 0;
  // The points a face or a set of segments was made from, as given.
  TVector3A GivenPoints;

  void CreatePrism(int32_t key, int32_t user1, int32_t user2, bool buildNow, const TPlacement3D& placement,
                   const TVector2A& top, const TVector2A& bottom);
  void CreateCylinder(int32_t key, int32_t user1, int32_t user2, const TPlacement3D& placement, int32_t sides,
                      double radius, double centreY, double centreZ, bool sideEdges);
  // Top flange l2, w2, r2; bottom flange l1, w1, r1; thicknesses t2, web hw, t1.
  void CreateISection(int32_t key, int32_t user1, int32_t user2, const TPlacement3D& placement, double l2,
                      double w2, double r2, double l1, double w1, double r1, double t2, double hw, double t1);
  void CreateBox(int32_t key, int32_t user1, int32_t user2, const TPlacement3D& placement, double y0, double z0,
                 double width, double height);
  // Rectangles as y0, z0, width, height.
  void CreateFrustum(int32_t key, int32_t user1, int32_t user2, const TPlacement3D& placement,
                     const std::array<double, 4>& bottom, const std::array<double, 4>& top);
  void CreateFace(int32_t key, int32_t user1, int32_t user2, const TPlacement3D& placement,
                  const TVector3A& points);
  void CreateSegments(int32_t key, int32_t user1, int32_t user2, const TVector3A& points);
  void CreateSegment(int32_t key, int32_t user1, int32_t user2, const TVector3& a, const TVector3& b);

  void Build();
  void Reset();
  void ClearStatus() { Status = o3Built; }
  void Shift(const TVector3& v);
  void SetViewRotation(double cx, double cy, double cz, const TMatrix3& m);
  void Draw(TSolidCanvas& device, int32_t mode, bool facesOff);

 private:
  void ViewTransform(TVector3& p) const;
  void FinishBuild();
};

class TObject3DList {
 public:
  // Given a key and true; sets it false to hide every solid of that key.
  using TVisibilityCallback = std::function<void(int32_t key, bool& visible)>;

  TObject3DList() = default;
  TObject3DList(int32_t growthStep, TVisibilityCallback callback) { Create(growthStep, std::move(callback)); }
  void Create(int32_t growthStep, TVisibilityCallback callback);

  int32_t AddCylinder(int32_t key, const TPlacement3D& placement, int32_t sides, double radius, double centreY,
                      double centreZ, bool sideEdges);
  int32_t AddISection(int32_t key, const TPlacement3D& placement, double l2, double w2, double r2, double l1,
                      double w1, double r1, double t2, double hw, double t1);
  int32_t AddSegment(int32_t key, const TVector3& a, const TVector3& b);
  int32_t AddSegments(int32_t key, const TVector3A& points);
  int32_t AddFace(int32_t key, const TPlacement3D& placement, const TVector3A& points);
  int32_t AddBox(int32_t key, const TPlacement3D& placement, double y0, double z0, double width, double height);
  int32_t AddFrustum(int32_t key, const TPlacement3D& placement, const std::array<double, 4>& bottom,
                     const std::array<double, 4>& top);

  void Clear();
  void Reset();
  void Draw(TSolidCanvas& device, int32_t mode, bool facesOff);
  void ShiftAll(const TVector3& v);
  TObject3D* Last() const { return Count == 0 ? nullptr : Items[size_t(Count - 1)].get(); }
  TObject3D& operator[](int32_t i) const { return *Items[size_t(i)]; }
  TVector3 MinCorner() const;
  TVector3 MaxCorner() const;
  TVector3 Centre() const;
  void SetVisibleByKey(int32_t key, bool visible);

  int32_t Count = 0;
  int32_t Capacity = 0;
  int32_t GrowthStep = 16;
  TVisibilityCallback Visibility;

 private:
  TObject3D& Grow();
  std::vector<std::unique_ptr<TObject3D>> Items;
};

}  // namespace joint
