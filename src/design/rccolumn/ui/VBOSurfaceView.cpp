/*
 * Draws the three-dimensional interaction surface, its axes and the checked force points, either
 * into OpenGL display lists or as flat projected lines on another device. Every primitive first
 * projects its points and widens an extent box, then draws in space or flat as the target asks, or
 * stops there when only measuring. BuildGLLists compiles the lists and DrawGLLists replays them,
 * while the panel's data comes in through the callbacks of host_. DrawForcePoints refills points_,
 * which DrawOverlay reads, so building lists, measuring or DrawOnDevice has to come before an
 * overlay.
 */
#include "design/rccolumn/ui/VBOSurfaceView.h"

#include <algorithm>
#include <cmath>

#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/VBOWindowData.h"
#include "design/rccolumn/ui/VBORajz.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/VBOWindowLink.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"

namespace {

constexpr int32_t kSurfaceForceQuantity = 30;
// Half the size of a point's marker and the gap of its label, in pixels.
constexpr double kSurfaceMarkerHalf = 3, kSurfaceLabelGap = 4;
constexpr int32_t kSurfaceTextLeft = 0, kSurfaceTextBottom = 8;
// The depth (of the 0..1 range over the scene) by which a label may lie
// behind what the buffer holds and still be seen.
constexpr double kSurfaceDepthAllowance = 0.002;
// The list slots: axes, wireframe, filled surface, outline.
enum : int32_t { kListAxes = 0, kListWire = 1, kListFilled = 2, kListOutline = 3 };

// Gives the force without leading blanks so that it can be set into a label. Without the quantity
// object it falls back to six plain decimals, 12.5 becoming "12.500000".
std::string SurfaceForceText(double N) {
  const TMertekObj* u = GetQuantityObject(kSurfaceForceQuantity);
  if (!u) return std::to_string(N);
  std::string s = u->FormatValue(N, true);
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

}  // namespace

// Each limit is tested on its own, since the first point in an empty box has to set both minimum
// and maximum. With the stored limit as first argument, a coordinate that is not a number leaves
// the box unchanged.
void TVBOExtent2D::Add(double x, double y) {
  XMin = std::min(XMin, x);
  XMax = std::max(XMax, x);
  YMin = std::min(YMin, y);
  YMax = std::max(YMax, y);
}

// The callbacks keep the bare panel pointer, so the panel has to outlive this view. Without a
// panel they stay unset, and the methods below test for that before calling them.
TVBOSurfaceView::TVBOSurfaceView(TVBOEllMultiTaskPanel* panel) {
  host_.Panel = panel;
  if (!panel) return;
  // Collected anew at each request, so a rebuilt list sees the present results, scales and force
  // rows. The driver pointer is borrowed from the desktop, and without a window the results, rows
  // and code keep their defaults.
  host_.Source = [panel] {
    TVBOSurfaceSource s;
    s.Driver = panel->MultiDesktop ? panel->MultiDesktop->Driver.get() : nullptr;
    s.View = panel->ViewId();
    s.H1 = panel->GetScaleH(kVBOModeSurface);
    s.V1 = panel->GetScaleV(kVBOModeSurface);
    if (TVBOWindowLink* w = panel->Window) {
      s.ResultsValid = w->WindowData().ResultsValid;
      s.Rows = w->ForceRows();
      s.Code = w->DesignCode();
    }
    s.ForceText = SurfaceForceText;
    return s;
  };
  host_.SceneBox = [panel](TVector3& lo, TVector3& hi) {
    lo = panel->GetSceneMin();
    hi = panel->GetSceneMax();
  };
  host_.Active = [panel] { return panel->GetMode() == kVBOModeSurface; };
  host_.ListDevice = [panel] { return panel->GlDevice(); };
  // A negative list number becomes 0, which Compile takes as no list. The slot k indexes the
  // panel's array directly and must be one of the four list slots.
  host_.ListId = [panel](int32_t k) { return uint32_t(std::max(0, panel->ListIds[size_t(k)])); };
}

TVBOSurfaceSource TVBOSurfaceView::Source() const {
  TVBOSurfaceSource s;
  if (host_.Source) s = host_.Source();
  if (!s.ForceText) s.ForceText = SurfaceForceText;
  return s;
}

// The slots are those of the flat diagrams: 5 and 6 colour inside and outside there, satisfied and
// failed points here, so a point has the same colour in both pictures.
TVBOSurfaceColors TVBOSurfaceView::Colors() const {
  const TColumnDrawColors c = ColumnDrawColors();
  TVBOSurfaceColors out;
  out.Wireframe = c[1];
  out.Axes = c[3];
  out.Satisfied = c[5];
  out.Failed = c[6];
  out.Fill = c[7];
  out.Outline = c[8];
  return out;
}

void TVBOSurfaceView::Project(const TVector3& p, double& x, double& y) const {
  TVector3 w;
  if (host_.Panel && host_.Panel->Projector()) {
    host_.Panel->Projector()->ProjectPoint(p, w);
  } else {
    // Without a projector the second and third coordinates are exchanged to imitate its window
    // point, so the scene is seen along its z axis: (1, 2, 3) becomes (1, 3, 2) and gives x = 1, y
    // = 2.
    w = {p.x, p.z, p.y};
  }
  // The projector's window point: x across, z upwards, y the depth.
  x = w.x;
  y = w.z;
}

// Does nothing while measuring, so that working out the extents leaves the device's pen alone.
void TVBOSurfaceView::SetPen(const TVBODrawTarget& t, TColor c) {
  if (!t.Device || t.ExtentsOnly) return;
  t.Device->Pen.Color = c;
  t.Device->Pen.Style = TPenStyle::psSolid;
  t.Device->Pen.Changed();
}

void TVBOSurfaceView::Line(TVBOExtent2D& ext, const TVBODrawTarget& t, const TVector3& a, const TVector3& b) {
  double ax, ay, bx, by;
  Project(a, ax, ay);
  Project(b, bx, by);
  ext.Add(ax, ay);
  ext.Add(bx, by);
  if (t.ExtentsOnly || !t.Device) return;
  // A flat device gets the projected ends. The OpenGL device gets the points in space, so a
  // compiled list stays usable when the view turns.
  if (t.OnDevice)
    t.Device->Line(ax, ay, bx, by);
  else
    t.Device->Line3D(a, b);
}

void TVBOSurfaceView::Polyline(TVBOExtent2D& ext, const TVBODrawTarget& t, int32_t n, const TVector3* pts) {
  if (n <= 0) return;
  // Measuring and flat drawing share one loop that joins each projected point to the one before
  // it; n points give n - 1 lines. A single point widens the extent and draws nothing.
  if (t.OnDevice || t.ExtentsOnly || !t.Device) {
    double px = 0, py = 0;
    for (int32_t i = 0; i < n; ++i) {
      double x, y;
      Project(pts[i], x, y);
      ext.Add(x, y);
      if (i > 0 && t.OnDevice && !t.ExtentsOnly && t.Device) t.Device->Line(px, py, x, y);
      px = x;
      py = y;
    }
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    double x, y;
    Project(pts[i], x, y);
    ext.Add(x, y);
  }
  if (n > 1) t.Device->Polyline3D(n, pts);
}

void TVBOSurfaceView::Quad(TVBOExtent2D& ext, const TVBODrawTarget& t, const TVector3* v, bool filled) {
  TPoint2D flat[4];
  for (int i = 0; i < 4; ++i) {
    Project(v[i], flat[i].x, flat[i].y);
    ext.Add(flat[i].x, flat[i].y);
  }
  if (t.ExtentsOnly || !t.Device) return;
  if (!t.OnDevice) {
    // The panel's polygon mode makes an outline of the outline list.
    t.Device->Polygon3D(4, v);
    return;
  }
  if (filled) {
    t.Device->Polygon(4, flat);
    return;
  }
  // The remainder by 4 closes the outline: the edges run 0-1, 1-2, 2-3 and 3-0.
  for (int i = 0; i < 4; ++i) t.Device->Line(flat[i].x, flat[i].y, flat[(i + 1) % 4].x, flat[(i + 1) % 4].y);
}

// The head is a pyramid drawn as lines from four base corners to the tip plus the two base
// diagonals. These lines already add all its points to the extent, so measuring can stop before
// the fills.
void TVBOSurfaceView::Arrow(TVBOExtent2D& ext, const TVBODrawTarget& t, const TVBOArrowHead& h) {
  for (const TVector3& c : h.Base) Line(ext, t, c, h.Tip);
  Line(ext, t, h.Base[0], h.Base[2]);
  Line(ext, t, h.Base[1], h.Base[3]);
  if (t.ExtentsOnly || !t.Device) return;
  // Both triangles filled in the pen's colour.
  const TBrush saved = t.Device->Brush;
  t.Device->Brush.Color = t.Device->Pen.Color;
  t.Device->Brush.Style = TBrushStyle::bsSolid;
  t.Device->Brush.Changed();
  // The two triangles stand on the diagonals 0-2 and 1-3 and cross each other along the arrow, so
  // the head shows a filled face from different sides.
  for (int k = 0; k < 2; ++k) {
    const TVector3 tri[3] = {h.Base[k], h.Base[k + 2], h.Tip};
    if (t.OnDevice) {
      TPoint2D flat[3];
      for (int i = 0; i < 3; ++i) Project(tri[i], flat[i].x, flat[i].y);
      t.Device->Polygon(3, flat);
    } else {
      t.Device->Polygon3D(3, tri);
    }
  }
  t.Device->Brush.Color = saved.Color;
  t.Device->Brush.Style = saved.Style;
  t.Device->Brush.Changed();
}

void TVBOSurfaceView::DrawWireframe(TVBOExtent2D& ext, const TVBODrawTarget& t) {
  // Empties the caller's box, which DrawAxes does not do. A caller that needs both extents must
  // therefore keep two boxes, as Extents does.
  ext = TVBOExtent2D{};
  SetPen(t, Colors().Wireframe);
  TVBOPolylines lines;
  VBOBuildWireframe(Source(), lines);
  for (int32_t i = 0; i < lines.Count(); ++i) Polyline(ext, t, lines.Length(i), lines.Line(i));
  // The force points go into the same list as the wireframe, so both change together when it is
  // rebuilt.
  DrawForcePoints(ext, t);
}

void TVBOSurfaceView::DrawAxes(TVBOExtent2D& ext, const TVBODrawTarget& t) {
  TVector3 lo, hi;
  if (host_.SceneBox) host_.SceneBox(lo, hi);
  const TVBOSceneAxes axes = VBOBuildSceneAxes(lo, hi);
  TVBODrawTarget only = t;
  SetPen(t, Colors().Axes);
  for (const TVBOSceneAxis& a : axes.Axis) {
    Line(ext, only, a.From, a.To);
    Arrow(ext, only, a.Head);
  }
}

void TVBOSurfaceView::DrawForcePoints(TVBOExtent2D& ext, const TVBODrawTarget& t) {
  // Refilled even when only measuring, which keeps the symbols and labels for DrawOverlay in step
  // with the last source read.
  VBOBuildForcePoints(Source(), points_);
  if (points_.Checks.empty()) return;
  const TVBOSurfaceColors colors = Colors();
  const TColor before = t.Device ? t.Device->Pen.Color : clBlack;
  for (const TVBOForceCheck& c : points_.Checks) {
    SetPen(t, c.Verdict ? colors.Satisfied : colors.Failed);
    // The first point of a check is the hub, and each further point is joined to it: with a count
    // of 3 the lines run from First + 1 and First + 2 to First. The hub is measured separately, so
    // a check of one point still counts in the extent.
    const TVector3& first = points_.Points[size_t(c.First)];
    double x, y;
    Project(first, x, y);
    ext.Add(x, y);
    for (int32_t i = 1; i < c.Count; ++i) Line(ext, t, points_.Points[size_t(c.First + i)], first);
  }
  // Gives back the colour the caller had set; the pen's style is solid from here on.
  SetPen(t, before);
}

int32_t TVBOSurfaceView::BuildSurfaceQuads(TVBOSurfaceQuads& quads) const {
  return VBOBuildSurfaceQuads(Source(), quads);
}

// Brush and pen are set once for all quads, fill colour inside and outline colour at the edges.
// The force points come after the quads, and a flat target gets none from here.
void TVBOSurfaceView::DrawSurfaceFilled(const TVBOSurfaceQuads& quads, TVBOExtent2D& ext, const TVBODrawTarget& t) {
  const TVBOSurfaceColors colors = Colors();
  if (t.Device && !t.ExtentsOnly) {
    t.Device->Brush.Color = colors.Fill;
    t.Device->Brush.Style = TBrushStyle::bsSolid;
    t.Device->Brush.Changed();
    SetPen(t, colors.Outline);
  }
  for (const TVBOSurfaceQuad& q : quads) Quad(ext, t, q.V, true);
  if (!t.OnDevice) DrawForcePoints(ext, t);
}

void TVBOSurfaceView::DrawSurfaceOutline(const TVBOSurfaceQuads& quads, TVBOExtent2D& ext, const TVBODrawTarget& t) {
  const TVBOSurfaceColors colors = Colors();
  SetPen(t, colors.Outline);
  if (t.Device && !t.ExtentsOnly && !t.OnDevice) {
    // In OpenGL the outline is the polygons drawn in line mode, in their brush's colour.
    t.Device->Brush.Color = colors.Outline;
    t.Device->Brush.Style = TBrushStyle::bsSolid;
    t.Device->Brush.Changed();
  }
  // Passing false makes a flat device draw four separate lines instead of a polygon, so its brush
  // cannot fill the faces.
  for (const TVBOSurfaceQuad& q : quads) Quad(ext, t, q.V, false);
  if (!t.OnDevice) DrawForcePoints(ext, t);
}

uint32_t TVBOSurfaceView::ListId(int32_t k) const { return host_.ListId ? host_.ListId(k) : 0; }

// Without a device or a list number the drawing function is not called at all. Compiled counts
// finished lists per slot, so a failed build does not raise it.
void TVBOSurfaceView::Compile(int32_t k, const std::function<void(const TVBODrawTarget&)>& draw) {
  TGlPaintDevice* gl = host_.ListDevice ? host_.ListDevice() : nullptr;
  const uint32_t id = ListId(k);
  if (!gl || id == 0) return;
  TVBODrawTarget t;
  t.Device = gl;
  gl->NewList(id);
  try {
    draw(t);
  } catch (...) {
    // The list must be closed before the exception goes on, or later OpenGL commands would still
    // be recorded into it.
    gl->EndList();
    throw;
  }
  gl->EndList();
  ++Compiled[size_t(k)];
}

// Outside the surface mode nothing is built and the pending kinds stay set for a later call. A
// kind is taken off after its lists are compiled, so an exception leaves it pending.
void TVBOSurfaceView::BuildGLLists(TGLPanelStatusSet kinds, TGLPanelStatusSet& pending) {
  if (!host_.Active || !host_.Active()) return;
  TVBOSurfaceQuads quads;
  // Outline and filled surface use the same quads, so they are worked out once, and not at all for
  // a wireframe alone.
  if (kinds & (kGLListSolid | kGLListEdges)) BuildSurfaceQuads(quads);
  TVBOExtent2D ext;
  if (kinds & kGLListWire) {
    Compile(kListAxes, [&](const TVBODrawTarget& t) { DrawAxes(ext, t); });
    Compile(kListWire, [&](const TVBODrawTarget& t) { DrawWireframe(ext, t); });
    pending = TGLPanelStatusSet(pending & ~kGLListWire);
  }
  if (kinds & kGLListEdges) {
    // The axes list is compiled with either kind, since each kind may be asked for alone; asking
    // for both simply records the same list twice.
    Compile(kListAxes, [&](const TVBODrawTarget& t) { DrawAxes(ext, t); });
    Compile(kListOutline, [&](const TVBODrawTarget& t) { DrawSurfaceOutline(quads, ext, t); });
    pending = TGLPanelStatusSet(pending & ~kGLListEdges);
  }
  if (kinds & kGLListSolid) {
    Compile(kListFilled, [&](const TVBODrawTarget& t) { DrawSurfaceFilled(quads, ext, t); });
    pending = TGLPanelStatusSet(pending & ~kGLListSolid);
  }
}

// Replays what BuildGLLists compiled, so that has to run first. Leaving early, outside the surface
// mode or without a device, keeps the pending kinds.
void TVBOSurfaceView::DrawGLLists(TGLPanelStatusSet kinds, TGLPanelStatusSet& pending) {
  if (!host_.Active || !host_.Active()) return;
  TGlPaintDevice* gl = host_.ListDevice ? host_.ListDevice() : nullptr;
  if (!gl) return;
  if (kinds & kGLListWire) {
    gl->CallList(ListId(kListAxes));
    gl->CallList(ListId(kListWire));
    pending = TGLPanelStatusSet(pending & ~kGLListWire);
  }
  if (kinds & kGLListEdges) {
    gl->CallList(ListId(kListAxes));
    gl->CallList(ListId(kListOutline));
    pending = TGLPanelStatusSet(pending & ~kGLListEdges);
  }
  if (kinds & kGLListSolid) {
    // The filled surface brings no axes of its own; they appear when the wire or edges kind is
    // asked for too.
    gl->CallList(ListId(kListFilled));
    pending = TGLPanelStatusSet(pending & ~kGLListSolid);
  }
}

TVBOExtent2D TVBOSurfaceView::Extents() {
  TVBODrawTarget measure;
  measure.ExtentsOnly = true;
  TVBOExtent2D axes, wire;
  DrawAxes(axes, measure);
  DrawWireframe(wire, measure);
  // An empty box holds no real limits, and adding them would spoil the extent of the axes.
  if (!wire.Empty()) {
    axes.Add(wire.XMin, wire.YMin);
    axes.Add(wire.XMax, wire.YMax);
  }
  return axes;
}

bool TVBOSurfaceView::IsPointVisible(const TVector3& p) {
  TGlPanel* panel = host_.Panel;
  if (!panel) return true;
  // During banding the panel's own visibility test is used instead of the depth reading below.
  if (panel->Banding()) return panel->IsPointVisible(p, 1);
  int32_t px = 0, py = 0;
  double depth = 0, found = 1;
  panel->ProjectToPixel(p, px, depth, py);
  // A pixel whose depth cannot be read counts as visible. Otherwise, with 0.500 in the buffer the
  // limit is 0.502: a label at 0.501 is shown, one at 0.503 is hidden.
  if (!panel->ReadDepthNear(px, py, found, 1)) return true;
  // A label sits on its own point, where the point's lines end: their
  // rasterised depth lies a hair in front of the point's and must not hide it.
  return depth < found + kSurfaceDepthAllowance;
}

void TVBOSurfaceView::DrawOnDevice(TPaintDevice& device) {
  TVBODrawTarget t;
  t.Device = &device;
  t.OnDevice = true;
  TVBOExtent2D ext;
  // The wireframe must be drawn before the overlay because it fills points_. The overlay then
  // skips the visibility test, which would read the panel's depth buffer and not this device.
  DrawAxes(ext, t);
  DrawWireframe(ext, t);
  DrawOverlay(device, false);
}

void TVBOSurfaceView::DrawOverlay(TPaintDevice& device, bool testVisibility) {
  // Reset before the early return, so an overlay without symbols does not keep the count of the
  // previous one.
  LabelsShown = 0;
  if (points_.Symbols.empty()) return;
  const TVBOSurfaceColors colors = Colors();
  const TPen pen = device.Pen;
  const TColor font = device.Font.Color;
  // Marker and gap are fixed in pixels and turned into world units, so they keep their size at any
  // zoom. The sign is dropped because an axis may run against the pixel direction.
  const double mx = std::abs(device.PixelsToWorldX(kSurfaceMarkerHalf));
  const double my = std::abs(device.PixelsToWorldY(kSurfaceMarkerHalf));
  const double gx = std::abs(device.PixelsToWorldX(kSurfaceLabelGap));
  for (const TNMMPtSymbolRec& s : points_.Symbols) {
    double x, y;
    Project(s.P, x, y);
    // A projection can give infinite or undefined coordinates; such a point is left out and the
    // others are still drawn.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    device.Pen.Color = s.Verdict ? colors.Satisfied : colors.Failed;
    device.Pen.Style = TPenStyle::psSolid;
    device.Pen.Changed();
    // Satisfied points get a circle with a radius of 3 pixels, failed ones a diagonal cross
    // reaching 3 pixels each way, so the verdict can be read without colour.
    if (s.Verdict) {
      device.Circle(24, x, y, mx, 0);
    } else {
      device.Line(x - mx, y - my, x + mx, y + my);
      device.Line(x - mx, y + my, x + mx, y - my);
    }
  }
  device.SetTextAlign(kSurfaceTextLeft, kSurfaceTextBottom);
  // Labels come in a second pass so that no marker is drawn over a text. They alone are tested for
  // visibility; markers show even behind the surface.
  for (const TNMMSzovegRec& l : points_.Labels) {
    if (testVisibility && !IsPointVisible(l.P)) continue;
    double x, y;
    Project(l.P, x, y);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    device.Font.Color = l.Verdict ? colors.Satisfied : colors.Failed;
    device.TextOut(l.Text, x + gx, y, 0);
    ++LabelsShown;
  }
  // Font colour and pen go back to what the caller had, since the column drawing goes on using the
  // same device after the overlay.
  device.Font.Color = font;
  device.Pen.Assign(pen);
}
