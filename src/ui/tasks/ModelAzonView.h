// Identification over the model view desktop: the active view's lists of
// what it drew and its cached coordinates, the model's tables, and the
// current task's cursor.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "ui/tasks/AzonView.h"
#include "ui/tasks/HitPointer.h"

class TKorvDataBase;
class TModellViewInfo;
class TViewPanel;

class TModelAzonView : public TAzonView {
 public:
  // The adapter is not owned; it outlives this object.
  explicit TModelAzonView(TModellViewInfo* info) : info_(info) {}

  bool HasView() override;
  void Prepare() override;
  uint8_t ViewKind() override;
  void Axes(int32_t& horz, int32_t& vert, int32_t& depth) override;
  void Project(const TVector3& world, TVector3& view) override;
  double EyeDepth(const TVector3& world) override;
  bool ViewRay(double h, double v, TVector3& a, TVector3& b) override;
  double ModelTol() override;
  double PickTolerance() override;
  bool Switch(int32_t n) override;
  bool MouseMoveWaiting() override;
  std::unique_ptr<TObject>* PositionIndexSlot() override;
  bool CursorInView() override;
  TVector3 CursorPoint(bool world) override;
  bool RelativeOrigin(TVector3& origin) override;

  int64_t NodeCount() override;
  int64_t NodeListCount(bool world) override;
  int64_t NodeListItem(bool world, int64_t i) override;
  bool NodePoint(bool world, int64_t node, TVector3& p) override;
  bool NodePickable(int64_t node) override;

  int64_t LineCount() override;
  int64_t LineListCount(bool world) override;
  int64_t LineListItem(bool world, int64_t i) override;
  uint8_t LineKind(int64_t line) override;
  bool LineEnds(bool world, int64_t line, TVector3& a, TVector3& b) override;
  bool LineMidpoint(bool world, int64_t line, TVector3& p) override;
  bool LinePickable(int64_t line) override;
  bool LineMidpointPickable(int64_t line) override;
  bool CurvedDisplay() override;
  bool LinePolyline(int64_t line, std::vector<TVector3>& points) override;
  int64_t LineSupportOf(int64_t line) override;
  int64_t LineOfLineSupport(int64_t support) override;
  bool LineShown(int64_t line) override;

  int64_t SurfaceCount() override;
  int64_t SurfaceListCount(bool world) override;
  int64_t SurfaceListItem(bool world, int64_t i) override;
  bool SurfaceCentre(bool world, int64_t surface, TVector3& p) override;
  bool SurfaceCentrePickable(int64_t surface) override;
  bool SurfaceShown(int64_t surface) override;
  bool SurfaceCorners(bool world, int64_t surface, std::vector<TVector3>& corners) override;
  bool SurfaceNormal(int64_t surface, TVector3& normal) override;
  bool SurfaceContains(int64_t surface, const TVector3& p) override;
  int64_t SurfaceDomain(int64_t surface) override;
  int64_t DomainCount() override;
  bool DomainShown(int64_t domain) override;
  bool DomainPlane(int64_t domain, TVector3& normal, TVector3& point) override;
  bool DomainContains(int64_t domain, const TVector3& p) override;
  int64_t DomainContourCount() override;
  bool DomainContour(int64_t i, int64_t& domain, int32_t& hole, std::vector<TVector3>& world,
                     std::vector<TVector3>& view, std::vector<int32_t>& edgeLines) override;

  int64_t SupportCount() override;
  int64_t SupportSegmentCount() override;
  bool SupportSegment(int64_t i, int64_t& support, TVector3& a, TVector3& b) override;
  bool SupportNode(int64_t support, TVector3& p) override;

  int64_t InterfaceCount() override;
  int64_t InterfaceListCount(bool world) override;
  int64_t InterfaceListItem(bool world, int64_t i) override;
  bool InterfaceEnds(bool world, int64_t element, TVector3& a, TVector3& b) override;

  int64_t ReferenceCount() override;
  bool Reference(int64_t i, uint8_t& type, TVector3 (&points)[3]) override;
  double PixelLength() override;

  int64_t LoadCount() override;
  int64_t LoadSymbolCount() override;
  bool LoadSymbol(int64_t i, int64_t& load, uint8_t& type, std::vector<TVector3>& view,
                  std::vector<TVector3>& world) override;
  bool LoadPoint(int64_t load, TVector3& p) override;

  int64_t BackgroundCount() override;
  int64_t BackgroundListCount(bool world) override;
  int64_t BackgroundListItem(bool world, int64_t i) override;
  bool BackgroundPolyline(int64_t p, bool world, uint8_t& flag, uint8_t& type, bool& identified,
                          std::vector<TVector3>& points) override;
  bool BackgroundArc(int64_t p, TVector3& centre, TVector3& start, TVector3& normal, double& sweep) override;
  int64_t ArchObjectCount() override;
  bool ArchObject(int64_t o, int32_t& tag, int64_t& firstNode, int64_t& nodeCount, int64_t& firstLine,
                  int64_t& lineCount) override;
  int64_t ArchNodeCount() override;
  bool ArchNodePoint(bool world, int64_t node, TVector3& p) override;
  int64_t ArchLineCount() override;
  bool ArchLineNodes(int64_t line, int64_t& a, int64_t& b) override;

  int64_t RulerCount() override;
  bool RulerPoints(int64_t ruler, TVector3& a, TVector3& b) override;
  bool RulerClipped(int64_t ruler, TVector3& a, TVector3& b) override;

 private:
  TModellViewInfo* info_;
  // Taken at the start of each pass.
  TViewPanel* view_ = nullptr;
  TKorvDataBase* db_ = nullptr;
  int32_t horz_ = 1, vert_ = 2, depth_ = 3;
  // The shown domains' contours of this pass: (domain, contour 0 outer or hole number).
  std::vector<std::pair<int32_t, int32_t>> contours_;
};

class TAzonList;
class TModellViewDesktop;
struct TAzonositasRec;

// A one-off identification at a world point of the desktop's active view,
// for code that has no cursor: hit 1 into first, every hit into hits (when
// given, emptied first); the number of hits.
int64_t IdentifyAtPoint(TModellViewDesktop* desktop, const TAzonKindSet& kinds, TAzonositasRec& first,
                        const TVector3& point, TAzonList* hits, double tolerance);

// What the pointer choice reads of the model: rigid bodies of lines, corner
// counts of surface elements, kinds of references. Outside its table each
// answers as for a plain object (no rigid body, four corners, a point).
class TModelHitFacts : public THitFacts {
 public:
  explicit TModelHitFacts(TKorvDataBase* db) : db_(db) {}
  int32_t LineRigidBody(int64_t line) override;
  uint8_t SurfaceCornerCount(int64_t surface) override;
  uint8_t ReferenceKind(int64_t reference) override;

 private:
  TKorvDataBase* db_;
};
