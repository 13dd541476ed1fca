// Orientation aids of a view: the references of the model with their labels,
// the coordinate-axes symbol in the lower left corner and the marker of the
// coordinate window's relative origin.
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBReferenciaObj.h"

using namespace drawpts;

namespace {

// Draws orientation aids through the view's paint device: a reference by its kind, the axes symbol
// in a corner and the marker of a relative origin. Plane views project points and pick two
// coordinates by the view's screen axes, while 3D views draw world points or use the projector.
// ShowAxesSymbol and ShowOriginMarker find the settings and position and hand over to
// DrawAxesSymbol and DrawOriginMarker. Pen, font and alignment belong to the shared device, so the
// routines put them back when they finish.
constexpr int32_t kLeft = 0, kCentre = 6, kBottom = 8;
constexpr uint8_t kDxfOutput = 1, kFixedWindowOutput = 3;

// Horizontal, vertical and normal axis (1 X, 2 Y, 3 Z) of the plane view kinds.
constexpr int32_t kAxisTable[3][3] = {{1, 3, 2}, {1, 2, 3}, {2, 3, 1}};

bool Finite(const TVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Numbers run from 1, and one that is out of range or cannot be read draws nothing. What P2 and P3
// mean depends on the kind: for vectors and axes P2 is a direction, for planes both are corners.
void TStdDrawing::DrawReference(int32_t reference, bool highlight) {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  TReferenceRec r{};
  if (reference < 1 || reference > db.References().Count() || !db.References().GetReference(reference, r)) return;
  const TVector3 p1 = r.P1, p2 = r.P2, p3 = r.P3;
  if (!Finite(p1) || !Finite(p2) || !Finite(p3)) return;
  int32_t h = 1, v = 2;
  View->ScreenAxes(h, v);
  // Declared before the first drawing call, so each return below goes through it and leaves the
  // pen at width 1.
  struct TWidthBack {
    TPaintDevice* d;
    ~TWidthBack() {
      d->Pen.Width = 1;
      d->Pen.Changed();
    }
  } back{Device};
  auto symbolPen = [&] {
    // The style has to be selected first, because the ordinary case keeps the pen width the device
    // holds after it.
    Device->SelectStyle(28);
    if (highlight || db.References().HasFlag(reference, 0x8000)) SetPen(3, 2);
    else SetPen(29, Device->Pen.Width);
  };
  const bool labelled = (Parts & kPartLabels) && !highlight && Switch(23);
  const std::string text = "R" + std::to_string(reference);
  auto labelStyle = [&] {
    Device->SelectStyle(29);
    Device->Font.Color = DrawColor(30);
  };

  switch (r.Kind) {
    case rkPoint: {
      if (Parts & kPartSymbols) {
        symbolPen();
        if (Is3D()) {
          // The cross is built around the point in eye coordinates, so it faces the viewer however
          // the model is turned. Its ends go back to world coordinates for Line3D.
          const double c = PixelsWorld3D(3);
          TVector3 e = p1;
          if (Projector) Projector->WorldToEye(p1, e);
          auto line = [&](double x1, double z1, double x2, double z2) {
            TVector3 a{e.x + x1, e.y, e.z + z1}, b{e.x + x2, e.y, e.z + z2};
            if (Projector) {
              Projector->EyeToWorld(a, a);
              Projector->EyeToWorld(b, b);
            }
            Device->Line3D(a, b);
          };
          line(c, -c, -c, c);
          line(-c, -c, c, c);
        } else {
          const double c = Device->PixelsToWorldX(3);
          View->ProjectDrawPoint(p1, ScreenPts[1]);
          const TVector3& p = ScreenPts[1];
          // Screen axes are numbered from 1 and vector components from 0, hence h - 1 and v - 1.
          Device->Line(p[h - 1] - c, p[v - 1] - c, p[h - 1] + c, p[v - 1] + c);
          Device->Line(p[h - 1] - c, p[v - 1] + c, p[h - 1] + c, p[v - 1] - c);
        }
        Device->Pen.Width = 1;
        Device->Pen.Changed();
      }
      if (labelled && !Is3D()) {
        labelStyle();
        // Projected again because the symbol part may be switched off, and ScreenPts[1] would then
        // belong to something else.
        View->ProjectDrawPoint(p1, ScreenPts[1]);
        Device->SetTextAlign(kLeft, kBottom);
        TextAt(text, p1, 1, Device->OffsetWorldX(5, ScreenPts[1][h - 1]), Device->OffsetWorldY(1, ScreenPts[1][v - 1]));
        Device->SetTextAlign(0, 0);
      }
      return;
    }
    case rkVector:
    case rkAxis: {
      // A reference without a direction has nothing to point at.
      if (IsZeroVec(p2)) return;
      // The length is 60 pixels turned into world units, so the arrow keeps its size on the screen
      // at each zoom.
      const double l = Device->PixelsToWorldX(60) * SymbolScale();
      const TVector3 tip = Add(p1, Scaled(p2, l));
      const bool twin = r.Kind == rkAxis;
      if (Parts & kPartSymbols) {
        symbolPen();
        if (Is3D()) {
          Device->Line3D(p1, tip);
          TVector3 n;
          // Where no direction for the plane of the head is found, the shaft stays without one.
          if (ArrowPlaneDirection(p1, tip, 6, n)) DrawArrowHead3D(p1, tip, -1, -1, 16.0, false, twin, n);
        } else {
          View->ProjectDrawPoint(p1, ScreenPts[1]);
          View->ProjectDrawPoint(tip, ScreenPts[2]);
          const TPoint2D a{ScreenPts[1][h - 1], ScreenPts[1][v - 1]}, b{ScreenPts[2][h - 1], ScreenPts[2][v - 1]};
          Device->Line(a.x, a.y, b.x, b.y);
          DrawArrowHead(twin, false, a, b);
        }
        Device->Pen.Width = 1;
        Device->Pen.Changed();
      }
      if (labelled && !Is3D()) {
        View->ProjectDrawPoint(p1, ScreenPts[1]);
        View->ProjectDrawPoint(tip, ScreenPts[2]);
        // The visibility test of the label looks at the arrow itself.
        WorldPts[1] = p1;
        WorldPts[2] = tip;
        DrawLineLabel(text, 30, kBottom, kCentre, 29, 0.5);
      }
      return;
    }
    case rkPlane: {
      if (Parts & kPartGeometry) {
        symbolPen();
        // The first corner is repeated at the end: four points give the three sides of the closed
        // triangle.
        TVector3 pts[4] = {p1, p2, p3, p1};
        if (Is3D()) {
          Device->Polyline3D(4, pts);
        } else {
          // Projected in place. These are copies, so the label below still works from the
          // unprojected corners.
          for (TVector3& p : pts) View->ProjectDrawPoint(p, p);
          Device->PolylinePlane(4, pts, h, v);
        }
        Device->Pen.Width = 1;
        Device->Pen.Changed();
      }
      if (labelled && !Is3D()) {
        labelStyle();
        // The label stands at the centroid: corners (0,0,0), (6,0,0) and (0,3,0) put it at
        // (2,1,0).
        const TVector3 c = Scaled(Add(Add(p1, p2), p3), 1.0 / 3);
        TVector3 pc;
        View->ProjectDrawPoint(c, pc);
        Device->SetTextAlign(kCentre, kTextAlignVCenter);
        TextAt(text, c, 1, pc[h - 1], pc[v - 1]);
        Device->SetTextAlign(0, 0);
      }
      return;
    }
    default:
      return;
  }
}

// Answers 0 to 2 as the row of kAxisTable and 3 for anything else. Screen axes 1 and 2 match row
// 1, so the kind is 1. A projector decides alone when there is one.
int32_t TStdDrawing::ViewKind() const {
  if (Projector) return Projector->GetViewKind();
  int32_t kind = 3;
  if (View) {
    int32_t h = 1, v = 2;
    View->ScreenAxes(h, v);
    for (int k = 0; k < 3; ++k)
      if (kAxisTable[k][0] == h && kAxisTable[k][1] == v) kind = k;
  }
  return kind;
}

void TStdDrawing::ShowAxesSymbol() {
  const int32_t kind = ViewKind();
  // The symbol clears the scroll bar by 12 pixels. Without settings the bar counts as 13, which
  // makes the vertical offset 25.
  const int32_t scroll = ProgramSettings ? ProgramSettings->GetScrollButtonSize() : 13;
  DrawAxesSymbol(50, uint8_t(kind), 8, scroll + 12, true);
}

void TStdDrawing::DrawAxesSymbol(int32_t style, uint8_t viewKind, double dx, double dy, bool globalNames) {
  if (!(Parts & kPartLabels) || Device->MediumKind == kDxfOutput) return;
  TPaintDevice& d = *Device;
  double x0 = d.Vp.XMin, y0 = d.Vp.YMin;
  const double* f = d.FrameInfo;
  // A frame whose corners coincide is taken as not set and the viewport corner stays. The minimum
  // is used because the corners may come in either order.
  if (d.MediumKind == kFixedWindowOutput && (f[0] != f[2] || f[1] != f[3])) {
    x0 = std::min(f[0], f[2]);
    y0 = std::min(f[1], f[3]);
  }
  // Holds copies of the pen width and font from before the style is selected, and puts them back
  // on each way out.
  struct TRestore {
    TPaintDevice& d;
    int32_t width;
    TFont font;
    ~TRestore() {
      d.Pen.Width = width;
      d.Pen.Changed();
      d.Font.Assign(font);
      d.SetTextAlign(0, 0);
    }
  } restore{d, d.Pen.Width, d.Font};
  d.SelectStyle(style);
  d.SetTextAlign(kCentre, kTextAlignVCenter);
  SetPen(79, 2);
  d.Font.Color = DrawColor(79);
  d.Font.Name = "Arial";
  d.Font.Style = fsBold;
  if (d.MediumKind != 0) d.Font.SetSize(7);
  else d.Font.SetHeight(-11);
  auto name = [&](int32_t axis) { return DocumentText((globalNames ? 250 : 253) + axis); };

  if (viewKind <= 2) {
    const int32_t* axes = kAxisTable[viewKind];
    const double ox = d.OffsetWorldX(dx, x0), oy = d.OffsetWorldY(dy, y0);
    d.Line(ox, oy, d.OffsetWorldX(30, ox), oy);
    d.SetTextAlign(kLeft, kTextAlignVCenter);
    d.TextOut(name(axes[0]), d.OffsetWorldX(33, ox), oy, 0);
    d.Line(ox, oy, ox, d.OffsetWorldY(30, oy));
    d.SetTextAlign(kCentre, kBottom);
    d.TextOut(name(axes[1]), ox, d.OffsetWorldY(33, oy), 0);
    const double a = d.PixelsToWorldX(3), b = d.PixelsToWorldY(3);
    // The normal axis is seen end on. With X to the right and Z up, a right-handed Y points away
    // from the viewer and gets a cross. In the other two views the normal comes towards the viewer
    // and gets a circle.
    if (viewKind == 0) {
      d.Line(ox + a, oy - b, ox - a, oy + b);
      d.Line(ox - a, oy - b, ox + a, oy + b);
    } else {
      d.Circle(28, ox, oy, a, 0);
    }
    return;
  }
  if (!Projector) return;
  const double l = d.PixelsToWorldX(30), l2 = l + d.FontHeightX();
  TVector3 a[3], b[3];
  const TMatrix3& m = Projector->Rotation;
  for (int i = 0; i < 3; ++i) {
    // Column i of the rotation: where axis i goes on the screen.
    const TVector3 col{m[size_t(i)], m[size_t(3 + i)], m[size_t(6 + i)]};
    a[i] = Scaled(col, l);
    b[i] = Scaled(col, l2);
  }
  double mh = 0, mv = 0;
  // The minima start at 0, so the origin only ever moves right and up. A letter reaching 20 units
  // to the left shifts it by 20, which brings that letter back to the requested offset.
  for (const TVector3& p : b) {
    mh = std::min(mh, p.x);
    mv = std::min(mv, p.z);
  }
  const double ox = d.OffsetWorldX(dx, x0) - mh, oy = d.OffsetWorldY(dy, y0) - mv;
  for (int i = 0; i < 3; ++i) d.Line(ox, oy, ox + a[i].x, oy + a[i].z);
  d.SetTextAlign(kCentre, kTextAlignVCenter);
  for (int i = 0; i < 3; ++i) d.TextOut(DocumentText(251 + i), ox + b[i].x, oy + b[i].z, 0);
}

void TStdDrawing::ShowOriginMarker() {
  if (!Switch(53) || Is3D() || Device->MediumKind != 0 || !(Parts & kPartLabels) || !View) return;
  TVector3 origin;
  // The origin comes from a hook that may not be installed or may have no origin to give, and then
  // no marker appears.
  if (!DrawingHooks().RelativeOrigin || !DrawingHooks().RelativeOrigin(origin)) return;
  TVector3 p;
  View->ProjectDrawPoint(origin, p);
  int32_t h = 1, v = 2;
  View->ScreenAxes(h, v);
  DrawOriginMarker(p[h - 1], p[v - 1]);
}

void TStdDrawing::DrawOriginMarker(double x, double y) {
  if (Is3D() || Device->MediumKind != 0 || !(Parts & kPartLabels)) return;
  TPaintDevice& d = *Device;
  // The copy mode has to come back, or later strokes would go on in the rubber-band mode.
  struct TRestore {
    TPaintDevice& d;
    bool split;
    ~TRestore() {
      d.Pen.Width = 1;
      d.Pen.Mode = TPenMode::pmCopy;
      d.StrokeWideLines = split;
      d.Pen.Changed();
    }
  } restore{d, d.StrokeWideLines};
  d.SelectStyle(47);
  d.Pen.Mode = RubberBandPenMode;
  SetPen(66, 3);
  // One-pixel strokes under an exclusive-or pen: drawing the marker again removes it.
  d.StrokeWideLines = true;
  d.Line(d.OffsetWorldX(-4, x), d.OffsetWorldY(-4, y), d.OffsetWorldX(4, x), d.OffsetWorldY(4, y));
  d.Line(d.OffsetWorldX(-4, x), d.OffsetWorldY(4, y), d.OffsetWorldX(4, x), d.OffsetWorldY(-4, y));
}
