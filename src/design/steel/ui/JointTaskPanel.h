// The joint window's view panel: on the parameter pages the joint's 3D model
// (the window's solids) drawn through two display lists, edges and faces;
// on the results page an empty picture until the diagram is drawn over it.
// Its world window follows the page shown: the model seen from the side on
// the stiffener pages, from the beam on the plate and bolt pages, the
// diagram's scales on the results page.
#pragma once

#include <cstdint>
#include <string>

#include "design/steel/JointDiagram.h"
#include "design/steel/Object3D.h"
#include "foundation/geometry/VectorGeom.h"
#include "ui/views/KorvTaskPanel.h"

class TfrmJoint;
class TPaintDevice;

// The solids drawn on a paint device: each call goes to the device's own.
class TJointDeviceCanvas : public joint::TSolidCanvas {
 public:
  explicit TJointDeviceCanvas(TPaintDevice& device) : device_(device) {}
  void Polygon3D(int32_t n, const TVector3* pts) override;
  void Polyline3D(int32_t n, const TVector3* pts) override;
  void Line3D(const TVector3& a, const TVector3& b) override;

 private:
  TPaintDevice& device_;
};

// The diagram drawn on a paint device in world units.
class TJointDiagramDevice : public joint::TDiagramCanvas {
 public:
  explicit TJointDiagramDevice(TPaintDevice& device) : device_(device) {}
  void SetPen(int32_t colourEntry, bool dotted, bool font) override;
  void Polyline(int32_t n, const TVector2* pts) override;
  void ArrowHead(const TVector2& tail, const TVector2& tip) override;
  void Text(const std::string& text, double x, double y, double angle, bool markup) override;
  double TextWidth(const std::string& text) override;
  double TextHeight(const std::string& text) override;

 private:
  TPaintDevice& device_;
};

// What the panel's world window depends on.
struct TJointExtentInput {
  bool HasWindow = false;
  intptr_t PageTag = 0;
  bool ResultsValid = false;
  double RotationRange = 1, MomentRange = 1;
  int32_t JointKind = 0;
  TVector3 MinCorner{}, MaxCorner{};
};
// The world range of the panel's picture, widened by the page's margin.
void JointDrawingExtent(const TJointExtentInput& in, double& x1, double& y1, double& x2, double& y2);

// Drawing parts still waiting: 0 the OpenGL picture, 2 the flat overlay.
constexpr uint64_t kJointPartGL = uint64_t(1) << 0, kJointPartGDI = uint64_t(1) << 2;
// Display list numbers: the edges and the faces of the solids.
constexpr uint32_t kJointListEdges = 1, kJointListFaces = 2;

class TJointTaskPanel : public TKorvTaskPanel {
 public:
  TJointTaskPanel(TComponent* AOwner, TTaskDesktop* desktop, TfrmJoint* window);

  TfrmJoint* Window;
  // The solids shown: the window's, or a list of its own without a window.
  joint::TObject3DList* Solids = nullptr;
  uint64_t PendingParts = 0;

  // Inherited; then the window zoom is offered, depth test and light, solid
  // faces with edges, the view straight on, fitted to the page.
  void InitControls() override;
  // A zoom only when a zoom task may start.
  void PressViewButton(uint8_t kind) override;
  void GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) override;
  void BuildGLLists(TGLPanelStatusSet reqLists, TGLPanelStatusSet& invalidLists) override;
  void DrawGLLists(TGLPanelStatusSet reqLists, TGLPanelStatusSet& invalidLists) override;
  void PaintGDI() override;

  // The overlay on a device: the diagram on the results page.
  void DrawOverlay(TPaintDevice& device);
  // The letters of the dimension lines or the members' names of the page,
  // where the model does not hide them.
  void DrawDimensionLabels(TPaintDevice& device);
  // The window's solids on the OpenGL device in a draw mode.
  void DrawSolids(int32_t mode);
  void InvalidateParts(uint64_t parts);
  void ValidateParts(uint64_t parts);
  // The extent's inputs taken from the window.
  TJointExtentInput ExtentInput() const;

 private:
  bool ResultsPageShown() const;
};
