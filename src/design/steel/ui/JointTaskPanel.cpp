#include "design/steel/ui/JointTaskPanel.h"

#include "design/steel/JointLabels.h"
#include "design/steel/JointModel.h"
#include "design/steel/ui/frmJoint.h"
#include <cmath>
#include <vector>

#include "graphics/devices/DevGl.h"
#include "graphics/drawing/StdDrawing.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "ui/views/TaskObj.h"

namespace {

// The display flag that offers the window zoom.
constexpr uint8_t kJointWindowZoomFlag = 0x40;
// The forces page's Tag: the only page with the member arrows.
constexpr intptr_t kJointPageForces = 5;

}  // namespace

void TJointDeviceCanvas::Polygon3D(int32_t n, const TVector3* pts) { device_.Polygon3D(n, pts); }
void TJointDeviceCanvas::Polyline3D(int32_t n, const TVector3* pts) { device_.Polyline3D(n, pts); }
void TJointDeviceCanvas::Line3D(const TVector3& a, const TVector3& b) { device_.Line3D(a, b); }

void TJointDiagramDevice::SetPen(int32_t colourEntry, bool dotted, bool font) {
  const TColor c = DrawColor(colourEntry);
  device_.Pen.Color = c;
  device_.Pen.Width = 1;
  device_.Pen.Style = dotted ? TPenStyle::psDot : TPenStyle::psSolid;
  if (font) device_.Font.Color = c;
}

void TJointDiagramDevice::Polyline(int32_t n, const TVector2* pts) {
  std::vector<TPoint2D> p(size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) p[size_t(i)] = {pts[i].x, pts[i].y};
  device_.Polyline(n, p.data());
}

void TJointDiagramDevice::ArrowHead(const TVector2& tail, const TVector2& tip) {
  // Two barbs a third of the head's length to each side.
  const double dx = tip.x - tail.x, dy = tip.y - tail.y;
  const double nx = -dy / 3, ny = dx / 3;
  const TPoint2D barbs[3] = {{tail.x + nx, tail.y + ny}, {tip.x, tip.y}, {tail.x - nx, tail.y - ny}};
  device_.Polyline(3, barbs);
}

void TJointDiagramDevice::Text(const std::string& text, double x, double y, double angle, bool markup) {
  if (markup) device_.MarkupTextOut(text, x, y);
  else device_.TextOut(text, x, y, angle);
}

double TJointDiagramDevice::TextWidth(const std::string& text) { return device_.TextWidth(text); }
double TJointDiagramDevice::TextHeight(const std::string& text) { return device_.TextHeight(text); }

void JointDrawingExtent(const TJointExtentInput& in, double& x1, double& y1, double& x2, double& y2) {
  x1 = -1;
  y1 = -1;
  x2 = 1;
  y2 = 1;
  double margin = 0.1;
  if (in.HasWindow) {
    switch (in.PageTag) {
      case 1:
      case 4:
      case 5:
        x1 = in.MinCorner.x;
        x2 = in.MaxCorner.x;
        y1 = in.MinCorner.z;
        y2 = in.MaxCorner.z;
        margin = 0.15;
        break;
      case 2:
      case 3:
        x1 = in.MinCorner.y;
        x2 = in.MaxCorner.y;
        y1 = in.MinCorner.z;
        y2 = in.MaxCorner.z;
        margin = 0.2;
        break;
      case 6:
        if (in.ResultsValid) {
          x1 = 0;
          y1 = 0;
          x2 = in.RotationRange;
          y2 = in.MomentRange;
        }
        break;
      default:
        break;
    }
    // Joints without a column above or with a second beam are wider than high.
    if (in.JointKind == 0 || in.JointKind == 2 || in.JointKind == 4) margin = 0.2;
  }
  const double dx = (x2 - x1) * margin, dy = (y2 - y1) * margin;
  x1 -= dx;
  x2 += dx;
  y1 -= dy;
  y2 += dy;
}

TJointTaskPanel::TJointTaskPanel(TComponent* AOwner, TTaskDesktop* desktop, TfrmJoint* window)
    : TKorvTaskPanel(AOwner, desktop, 0, 0, 0, 1, 1), Window(window), Solids(window ? &window->Solids : nullptr) {
  SetName("JointTaskPanel");
}

void TJointTaskPanel::InitControls() {
  TKorvTaskPanel::InitControls();
  PendingParts = 0;
  SetDisplayFlags(uint8_t(DisplayFlags | kJointWindowZoomFlag));
  SetGLOptions(TGLOptionSet(GLOptions() | opglDepthTest | opglLight));
  SetShading(shSolidEdges);
  SetGLAlfa(0);
  SetGLBeta(0);
  SetGLGamma(0);
  InvalidateAll();
  ZoomAll();
}

void TJointTaskPanel::PressViewButton(uint8_t kind) {
  if (TaskManager && !TaskManager->CanStart(kLevelZoom)) return;
  TKorvTaskPanel::PressViewButton(kind);
}

TJointExtentInput TJointTaskPanel::ExtentInput() const {
  TJointExtentInput in;
  if (!Window) return in;
  in.HasWindow = true;
  const TTabSheet* page = Window->apcJoint ? Window->apcJoint->ActivePage() : nullptr;
  in.PageTag = page ? page->Tag : 0;
  in.ResultsValid = Window->ResultsValid;
  in.RotationRange = Window->Diagram.RotationRange;
  in.MomentRange = Window->Diagram.MomentRange;
  in.JointKind = Window->Params.P.JointKind;
  if (Window->Solids.Count > 0) {
    in.MinCorner = Window->Solids.MinCorner();
    in.MaxCorner = Window->Solids.MaxCorner();
  }
  return in;
}

void TJointTaskPanel::GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) {
  JointDrawingExtent(ExtentInput(), xMin, yMin, xMax, yMax);
}

bool TJointTaskPanel::ResultsPageShown() const {
  const TTabSheet* page = Window && Window->apcJoint ? Window->apcJoint->ActivePage() : nullptr;
  return page && page->Tag == TfrmJoint::kPageResults;
}

void TJointTaskPanel::DrawSolids(int32_t mode) {
  if (!Solids) return;
  TGlPaintDevice& device = *GlDevice();
  device.Pen.Color = clBlue;
  device.Brush.Color = clSilver;
  const TTabSheet* page = Window && Window->apcJoint ? Window->apcJoint->ActivePage() : nullptr;
  const intptr_t tag = page ? page->Tag : 0;
  Solids->SetVisibleByKey(joint::kKeyDimension, tag == TfrmJoint::kPagePlate || tag == TfrmJoint::kPageBolts);
  Solids->SetVisibleByKey(joint::kKeyForce, tag == kJointPageForces);
  if (Window) Window->DrawingDevice = &device;
  TJointDeviceCanvas canvas(device);
  Solids->Draw(canvas, mode, Window && Window->WireFrame());
  if (Window) Window->DrawingDevice = nullptr;
}

void TJointTaskPanel::BuildGLLists(TGLPanelStatusSet reqLists, TGLPanelStatusSet& invalidLists) {
  TGlPaintDevice& device = *GlDevice();
  // Each list paints on its own, so that the colours it starts with are
  // recorded in it rather than left to whatever the last list set.
  auto compile = [&](uint32_t list, int32_t mode) {
    device.NewList(list);
    device.BeginPaint();
    try {
      DrawSolids(mode);
    } catch (...) {
      device.EndPaint();
      device.EndList();
      throw;
    }
    device.EndPaint();
    device.EndList();
  };
  if (!ResultsPageShown()) {
    // Both edge requests share the edge list; the last one asked decides its mode.
    if (reqLists & kGLListWire) compile(kJointListEdges, joint::kDrawEdges);
    if (reqLists & kGLListEdges) compile(kJointListEdges, joint::kDrawEdges2);
    if (reqLists & kGLListSolid) compile(kJointListFaces, joint::kDrawFaces);
  }
  invalidLists = TGLPanelStatusSet(invalidLists & ~(reqLists & (kGLListSolid | kGLListWire | kGLListEdges)));
}

void TJointTaskPanel::DrawGLLists(TGLPanelStatusSet reqLists, TGLPanelStatusSet& invalidLists) {
  if (!ResultsPageShown()) {
    TGlPaintDevice& device = *GlDevice();
    if (reqLists & (kGLListWire | kGLListEdges)) device.CallList(kJointListEdges);
    if (reqLists & kGLListSolid) device.CallList(kJointListFaces);
  }
  invalidLists = TGLPanelStatusSet(invalidLists & ~(reqLists & (kGLListSolid | kGLListWire | kGLListEdges)));
}

void TJointTaskPanel::DrawOverlay(TPaintDevice& device) {
  if (!Window) return;
  if (ResultsPageShown()) {
    TJointDiagramDevice canvas(device);
    joint::DrawJointDiagram(Window->DiagramInput(), canvas);
    return;
  }
  DrawDimensionLabels(device);
}

void TJointTaskPanel::DrawDimensionLabels(TPaintDevice& device) {
  if (!Window) return;
  Window->Params.UpdateDerivedGeometry();
  const TTabSheet* page = Window->apcJoint ? Window->apcJoint->ActivePage() : nullptr;
  const joint::TJointTextSize size = [&device](const std::string& text, bool markup, double& w, double& h) {
    w = markup ? device.MarkupTextWidth(text) : device.TextWidth(text);
    h = device.TextHeight(text);
  };
  const TVector3 shift = Window->Model.ModelShift;
  for (const joint::TJointLabel& label : joint::JointPageLabels(Window->Params, Window->Model, page ? page->Tag : 0, size)) {
    const TVector3 p{label.Anchor.x + shift.x, label.Anchor.y + shift.y, label.Anchor.z + shift.z};
    // A letter the model's surface hides is left out.
    if (!IsPointVisible(p, 1)) continue;
    // The projector gives the window's across and up in x and z, the depth in y.
    TVector3 w;
    Projector()->ProjectPoint(p, w);
    if (label.Markup) device.MarkupTextOut(label.Text, w.x, w.z);
    else device.TextOut(label.Text, w.x, w.z, 0);
  }
}

void TJointTaskPanel::PaintGDI() {
  // Parts 0 and 2 count as painted also when drawing fails.
  try {
    DrawOverlay(*GdiDevice());
  } catch (...) {
    ValidateParts(kJointPartGL | kJointPartGDI);
    throw;
  }
  ValidateParts(kJointPartGL | kJointPartGDI);
}

void TJointTaskPanel::InvalidateParts(uint64_t parts) {
  PendingParts |= parts;
  if (parts & kJointPartGDI) Invalidate();
  if (parts & kJointPartGL) InvalidateView();
}

void TJointTaskPanel::ValidateParts(uint64_t parts) { PendingParts &= ~parts; }
