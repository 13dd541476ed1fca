// Construction aids drawn before the structure: the work-plane grid, the
// layers of the background DXF drawings and the guide lines stored with the model.
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/settings/ColorSchemes.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/stores/ObjDrotvaz.h"
#include "model/stores/DBVonalzokObj.h"

using namespace drawpts;

namespace {

// The tolerance is absolute, in world units, and does not grow or shrink with the grid step.
bool OnAxis(double v) { return std::abs(v) < 1e-6; }

// Multiples of step from the one nearest lo (halves to even) up to hi inclusive.
template <class F>
void Positions(double lo, double hi, double step, F f) {
  // The start may lie up to half a step outside the window: lo = -2.6 with step 1 gives k0 = -3,
  // so the first position is -3.
  const double k0 = std::nearbyint(lo / step);
  // Each position is computed afresh as k * step, so rounding errors do not add up along the
  // window. The step must be positive: with a negative one the product would fall as k grows and
  // never pass hi. DrawGrid rejects such steps before it calls here.
  for (double k = k0; k * step <= hi; k += 1) f(k * step);
}

}  // namespace

// Picks the spacings of the two model axes that lie on the screen and leaves the drawing to
// DrawGrid.
void TStdDrawing::DrawWorkPlaneGrid() {
  if (!View || !View->DrawModel() || Is3D() || !Switch(4) || ViewKind() == 3) return;
  const TModelSettingsRec& s = View->DrawModel()->ModelSettings;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  // ScreenAxes numbers the axes from 1, while GridSpacing is indexed from 0. Any number outside 1
  // to 3 would read past the three spacings.
  if (xa < 1 || xa > 3 || ya < 1 || ya > 3) return;
  const double xs = s.GridSpacing[xa - 1], ys = s.GridSpacing[ya - 1];
  // Gives up when three pixels cover more than one step in both directions. With three pixels
  // worth 0.6 units and both spacings 0.5 nothing is drawn; with spacings 0.5 and 5 DrawGrid still
  // draws the lines of the wider one.
  if (std::abs(Device->PixelsToWorldX(3)) > xs && std::abs(Device->PixelsToWorldY(3)) > ys) return;
  DrawGrid(44, s.GridType != 0, xs, ys);
}

// Draws one of three pictures: parallel lines in one direction when the other is too dense, full
// lines both ways when linesMode is set, or else dots with small crosses along the axes.
void TStdDrawing::DrawGrid(int32_t style, bool linesMode, double xs, double ys) {
  if (!(Parts & kPartGrid)) return;
  // A step of 0, below 0 or not a number gives no grid, as does a grid dense in both directions
  // (its lines would fill the window, one loop pass per pixel or more).
  if (!(xs > 0) || !(ys > 0) || !std::isfinite(xs) || !std::isfinite(ys)) return;
  const double px = std::abs(Device->PixelsToWorldX(3)), py = std::abs(Device->PixelsToWorldY(3));
  if (px >= xs && py > ys) return;
  const TViewportRec& w = Device->Vp;
  // The viewport's limits are put in ascending order because Positions counts upwards; with the
  // larger limit first it would draw nothing.
  const double x0 = std::min(w.XMin, w.XMax), x1 = std::max(w.XMin, w.XMax);
  const double y0 = std::min(w.YMin, w.YMax), y1 = std::max(w.YMin, w.YMax);
  // An infinite limit would keep the loop in Positions from ever ending.
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return;
  Device->SelectStyle(style);
  // px and py are the world size of three pixels, hence the factor 2/3. A cross reaches this far
  // to each side of its centre, so it is four pixels wide.
  const double cx = px * 2 / 3, cy = py * 2 / 3;  // 2 pixels
  auto pen = [&](int32_t colour) {
    Device->Pen.Color = DrawColor(colour);
    Device->Pen.Changed();
  };
  if (px > xs || py > ys) {
    // Three pixels wider than xs means that the vertical lines would stand too close, so
    // horizontal ones are drawn alone. With xs = 1, ys = 10 and px = py = 1.5 they come at each
    // multiple of 10.
    if (px >= xs) {
      Positions(y0, y1, ys, [&](double y) {
        pen(OnAxis(y) ? 64 : 62);
        Device->Line(x0, y, x1, y);
        // The vertical axis has no line of its own in this case; the crosses at x = 0 mark it. The
        // pen therefore changes twice per line, and the next pass sets it again.
        pen(64);
        Device->Line(-cx, y, cx, y);
        Device->Line(0, y - cy, 0, y + cy);
      });
    } else {
      // The mirrored case: vertical lines, with crosses where they meet y = 0.
      Positions(x0, x1, xs, [&](double x) {
        pen(OnAxis(x) ? 64 : 62);
        Device->Line(x, y0, x, y1);
        pen(64);
        Device->Line(x - cx, 0, x + cx, 0);
        Device->Line(x, -cy, x, cy);
      });
    }
    return;
  }
  if (linesMode) {
    Positions(y0, y1, ys, [&](double y) {
      pen(OnAxis(y) ? 64 : 62);
      Device->Line(x0, y, x1, y);
    });
    Positions(x0, x1, xs, [&](double x) {
      pen(OnAxis(x) ? 64 : 62);
      Device->Line(x, y0, x, y1);
    });
    return;
  }
  // This pen serves the crosses on the axes; the dots bring their own colour.
  pen(63);
  const double k0 = std::nearbyint(y0 / ys);
  // The rows are looped here and not through Positions so that Aborted can stop the drawing
  // between two rows; the number of dots is the product of both directions.
  for (double k = k0; k * ys <= y1 && !Aborted; k += 1) {
    const double y = k * ys;
    Positions(x0, x1, xs, [&](double x) {
      if (OnAxis(x) || OnAxis(y)) {
        Device->Line(x - cx, y, x + cx, y);
        Device->Line(x, y - cy, x, y + cy);
      } else {
        Device->Dot(DrawColor(61), x, y);
      }
    });
  }
}

void TStdDrawing::DrawBackgroundLayers(int32_t style) {
  if (Aborted || !(Parts & (kPartGeometry | kPartLayers)) || !Switch(38) || !View || !View->DrawModel()) return;
  const TAzonPoliListObj* polys = View->LayerPolylines(Is3D());
  if (!polys) return;
  TGeomList& background = View->DrawModel()->Background();
  Device->SelectStyle(style);
  background.DefaultColor = int32_t(SchemeContrastColor());
  // The destructor runs on each way out below. It sets a solid pen of width 1 whatever was there
  // before, and leaves the colour as the last entry set it.
  struct TRestore {
    TPaintDevice* d;
    ~TRestore() {
      d->Pen.Style = TPenStyle::psSolid;
      d->Pen.Width = 1;
      d->Pen.Changed();
    }
  } restore{Device};
  std::vector<TVector3> points;
  for (int64_t i = 1; i <= polys->Count() && !Aborted; ++i) {
    TAzonPoliRec e{};
    // Entries that cannot be read or have no points are passed over, so points[0] below exists.
    if (!polys->GetEntry(i, e) || polys->GetPolygon(i, points) == 0 || points.empty()) continue;
    TGeomClass* store = background.GetKind(e.Kind);
    if (!store) continue;
    GeomDrawStyle st;
    store->GetDrawStyle(e.ItemNumber, st);
    // A device drawing in one colour draws the layers in it too.
    Device->Pen.Color = Device->DrawMode == 2 ? Device->Color : TColor(st.Color);
    // The line type is a plain number from the store; one beyond the last pen style is drawn solid
    // instead of being cast to a value outside the enum.
    Device->Pen.Style = st.LineType <= uint8_t(TPenStyle::psInsideFrame) ? TPenStyle(st.LineType) : TPenStyle::psSolid;
    Device->Pen.Changed();
    Device->SetLineWeight(st.Width);
    // Replaces the style chosen before the loop: an item on layer 3 is drawn with style 93.
    Device->SelectStyle(90 + store->GetLayer(e.ItemNumber));
    if (!Is3D()) DrawLayerPolyline(points);
    else if (points.size() == 1) Device->Point3D(points[0], 3, Device->Pen.Color);
    else Device->Polyline3D(int32_t(points.size()), points.data());
  }
}

// Takes two of the three coordinates as they stand, without the ProjectDrawPoint call that
// DrawArchWireEntry makes, so the points must already suit the view's plane.
void TStdDrawing::DrawLayerPolyline(const std::vector<TVector3>& points) {
  int32_t xa = 1, ya = 2;
  if (View) View->ScreenAxes(xa, ya);
  if (points.size() == 1) {
    const double x = points[0][xa - 1], y = points[0][ya - 1];
    const double dx = Device->PixelsToWorldX(1), dy = Device->PixelsToWorldY(1);
    // The clear brush leaves the small box around a lone point unfilled. The solid brush is set
    // again before the dot is drawn.
    Device->Brush.Style = TBrushStyle::bsClear;
    Device->Brush.Changed();
    Device->Rectangle(x - dx, y - dy, x + dx, y + dy, 0);
    Device->Brush.Style = TBrushStyle::bsSolid;
    Device->Brush.Changed();
    Device->Dot(Device->Pen.Color, x, y);
    return;
  }
  // Written as k + 1 < size() because size() - 1 would wrap to a huge number for an empty list.
  for (size_t k = 0; k + 1 < points.size(); ++k)
    Device->Line(points[k][xa - 1], points[k][ya - 1], points[k + 1][xa - 1], points[k + 1][ya - 1]);
}

namespace {

// Kinds 1 to 5 take the colours 80 to 84; 0 and kinds above 5 take colour 0.
TColor ArchObjectColor(uint16_t kind) { return kind >= 1 && kind <= 5 ? DrawColor(79 + kind) : DrawColor(0); }

// The wireframe entry of an architectural object; 0 when it has none (its layer is off).
int64_t ArchWireEntryOf(const TObjDrotvaz& wire, int32_t object) {
  TDrotvazEntry e{};
  for (int64_t i = 1; i <= wire.Count(); ++i) {
    // Declared inside the loop so that an unreadable entry does not pass for the object of the
    // entry before it.
    TArchWireUser user{};
    if (wire.GetEntry(i, e)) std::memcpy(&user, e.User, sizeof user);
    if (user.Object == object) return i;
  }
  return 0;
}

}  // namespace

void TStdDrawing::DrawArchModel(int32_t style) {
  if (Aborted || !(Parts & (kPartGeometry | kPartLayers)) || !View || !View->DrawModel() ||
      !View->ArchObjectsShown() || !Switch(61))
    return;
  TObjDrotvaz& wire = View->DrawModel()->Arch().GetWireframe();
  // One flag per wire line, all reset at the start of a full drawing. DrawArchWireEntry sets them,
  // so a line shared by two objects is not drawn twice.
  DrawnFlags->Clear();
  for (int64_t i = 1; i <= wire.Lines().Count(); ++i) DrawnFlags->Add(false);
  TDrotvazEntry e{};
  for (int64_t i = 1; i <= wire.Count() && !Aborted; ++i) {
    TArchWireUser user{};
    if (wire.GetEntry(i, e)) std::memcpy(&user, e.User, sizeof user);
    DrawArchWireEntry(i, user.Object, style);
  }
}

void TStdDrawing::DrawArchObject(int32_t object, int32_t, int32_t style) {
  if (!View || !View->DrawModel()) return;
  TObjDrotvaz& wire = View->DrawModel()->Arch().GetWireframe();
  // Flags that still fit the line count are kept. Lines they mark as drawn are skipped for an
  // unselected object, while a selected one is drawn over them in its own colour.
  if (DrawnFlags->Count() != wire.Lines().Count()) {
    DrawnFlags->Clear();
    for (int64_t i = 1; i <= wire.Lines().Count(); ++i) DrawnFlags->Add(false);
  }
  if (const int64_t entry = ArchWireEntryOf(wire, object)) DrawArchWireEntry(entry, object, style);
}

// Both callers have checked View and its model, so neither is tested again here.
void TStdDrawing::DrawArchWireEntry(int64_t entry, int32_t object, int32_t style) {
  TArchModell& arch = View->DrawModel()->Arch();
  const TObjDrotvaz& wire = arch.GetWireframe();
  TDrotvazEntry e{};
  if (!wire.GetEntry(entry, e) || !View->ArchObjectShown(object)) return;
  Device->SelectStyle(style);
  const bool selected = arch.HasFlag(object, kArchSelected);
  Device->Pen.Color = selected ? DrawColor(3) : ArchObjectColor(arch.GetObjectType(object));
  Device->Pen.Width = selected ? SelLineWidth : 1;
  Device->Pen.Changed();
  struct TRestoreWidth {
    TPaintDevice* d;
    ~TRestoreWidth() {
      d->Pen.Width = 1;
      d->Pen.Changed();
    }
  } restore{Device};
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  // The lines of an entry are consecutive: FirstLine 11 and LineCount 4 cover 11 to 14. The sum is
  // formed in 64 bits.
  for (int64_t l = e.FirstLine; l < int64_t(e.FirstLine) + e.LineCount; ++l) {
    if (l < 1 || l > DrawnFlags->Count()) continue;
    // A selected object ignores the flags, as its colour must show on shared lines too. Since it
    // sets them as well, an unselected neighbour coming later does not paint over it.
    if (!selected && DrawnFlags->GetValue(l)) continue;
    TLineNodeRec r{};
    if (!wire.GetLine(l, r)) continue;
    TVector3 a{}, b{};
    wire.Points().GetCoord(r.N1, a);
    wire.Points().GetCoord(r.N2, b);
    if (Is3D()) {
      Device->Line3D(a, b);
    } else {
      TVector3 pa{}, pb{};
      View->ProjectDrawPoint(a, pa);
      View->ProjectDrawPoint(b, pb);
      Device->Line(pa[xa - 1], pa[ya - 1], pb[xa - 1], pb[ya - 1]);
    }
    DrawnFlags->SetValue(l, true);
  }
}

void TStdDrawing::DrawRulers() {
  if (Aborted || !(Parts & kPartGrid) || !Switch(39) || !View || !View->DrawModel()) return;
  const int64_t n = View->DrawModel()->Rulers().Count();
  for (int64_t i = 1; i <= n && !Aborted; ++i) DrawRuler(int32_t(i), true);
}

// Repeats the tests of DrawRulers because it can also be called for a single line.
void TStdDrawing::DrawRuler(int32_t index, bool normal) {
  if (Aborted || !Switch(39) || !(Parts & kPartGrid) || !View || !View->DrawModel()) return;
  const TDBVonalzokObj& rulers = View->DrawModel()->Rulers();
  if (index < 1 || index > rulers.Count()) return;
  Device->SelectStyle(85);
  Device->Pen.Color = DrawColor(normal ? 110 : 1);
  Device->Pen.Style = TPenStyle::psDot;
  Device->Pen.Changed();
  Device->SetLineWeight(0.01f);
  // Declared before the returns below, so the dotted style is undone also when no line is drawn.
  struct TSolid {
    TPaintDevice* d;
    ~TSolid() {
      d->Pen.Style = TPenStyle::psSolid;
      d->Pen.Changed();
    }
  } solid{Device};
  if (Is3D()) return;
  TRulerRec g{};
  rulers.GetGuideLine(index, g);
  if (g.A == g.B) return;  // no direction: no line
  // Stretches the guide line about its midpoint to 1e10 times its length, so that it crosses the
  // whole window. A = (0,0,0) and B = (2,0,0) give mid = (1,0,0) and half = (1e10,0,0).
  const TVector3 mid = Lerp(g.A, g.B, 0.5), half = Scaled(Sub(g.B, g.A), 0.5e10);
  double c[4];
  // c receives the two ends as x, y, x, y; a false result means that there is nothing to draw.
  if (View->GuideLineOnDevice(Sub(mid, half), Add(mid, half), *Device, c)) Device->Line(c[0], c[1], c[2], c[3]);
}
