// Line loads on domains and surface elements and the edges of load polygons.
// A polygon's pieces write their values only at the polygon's own vertices,
// so that an edge split by element or domain boundaries is labelled once.
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/VectorGeom.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/DrawPoints.h"
#include "graphics/drawing/LoadDrawingShared.h"
#include "graphics/drawing/StdDrawing.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"

using namespace drawpts;

namespace {

constexpr TVector3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr uint8_t kPickPolygon = 34;

bool PolygonPieceKind(uint8_t kind) { return kind >= 32 && kind <= 35; }

// Which ends of a polygon piece carry its values: the ends that are vertices of its polygon.
void LabelEnds(const TDBTeherObj& loads, int64_t index, const TTeherRec& r, bool& start, bool& end) {
  const int32_t polygon = LoadInt(r, 42);
  // A line load laid on its own is a whole edge.
  start = end = polygon < 1;
  if (polygon < 1) return;
  const TVector3 p1 = LoadPoint(r, 50), p2 = LoadPoint(r, 74);
  TPoliListObj& polys = const_cast<TDBTeherObj&>(loads).Polygons();
  const int64_t vertices = polys.GetSubCount(polygon);
  const int32_t vertex = LoadInt(r, 46);
  TVector3 v{};
  if (vertex >= 1 && polys.GetSubItem(polygon, vertex, &v) && SamePoint(v, p1)) start = true;
  if (vertices > 0 && vertex >= 1 && polys.GetSubItem(polygon, vertex < vertices ? vertex + 1 : 1, &v) &&
      SamePoint(v, p2))
    end = true;
  // A neighbouring edge record of the same polygon that starts or ends here.
  for (const int step : {-1, 1}) {
    for (int64_t i = index + step; i >= 1 && i <= loads.Count() && !(start && end); i += step) {
      TTeherRec n{};
      if (!loads.GetLoad(i, n) || !PolygonPieceKind(n.Kind) || LoadInt(n, 42) != polygon) break;
      if (n.Kind != 35) continue;
      if (SamePoint(LoadPoint(n, 50), p1)) start = true;
      if (SamePoint(LoadPoint(n, 74), p2)) end = true;
    }
  }
}

// The local frame of a local line load: x along the segment, y towards the element's or domain's normal.
TLocalFrame LineLoadFrame(const TKorvDataBase& db, const TTeherRec& r, const TVector3& p1, const TVector3& p2) {
  TVector3 n{};
  if (r.Kind == 32) db.Domains().GetNormal(r.Entity, n);
  else db.Surfaces().GetNormal(r.Entity, n);
  TMatrix3 m{};
  FrameFromPointsXY(p1, p2, Add(p1, n), m);
  return FrameOfMatrix(m);
}

// Whole pixels of a quotient, a hair below a whole number counting as it.
double WholePixels(double v) { return double(TruncTol(v)); }

}  // namespace

void TStdDrawing::DrawAreaLineLoad() {
  const int32_t pass = CurLoad.Pass;
  if (pass != 1 && !(pass == 2 && (Parts & (kPartSymbols | kPartLabels)))) return;
  TKorvDataBase& db = *View->DrawModel();
  const TTeherRec& r = CurLoad.Rec;
  const bool domain = r.Kind == 32;
  const TVector3 P1 = LoadPoint(r, 50), P2 = LoadPoint(r, 74);
  const uint8_t system = LoadByte(r, 41);
  const bool selected = LoadSelected();
  const TColor pen = selected ? DrawColor(3) : domain ? DomainLoadColor(0, r.Entity) : SurfaceLoadColor(0, r.Entity);
  const TColor text = selected ? DrawColor(3) : domain ? DomainLoadColor(1, r.Entity) : SurfaceLoadColor(1, r.Entity);
  const TColor fill = selected ? DrawColor(3) : domain ? DomainLoadColor(2, r.Entity) : SurfaceLoadColor(2, r.Entity);
  Device->SelectStyle(41);
  Device->Pen.Color = pen;
  Device->Pen.Width = 1;
  Device->Pen.Changed();
  const bool plane = !Is3D();
  const bool labels = plane && pass == 2 && LoadLabelsOn();
  const bool symbols = pass == 2 && (Parts & kPartSymbols);
  const int64_t pick = Is3D() && pass == 2 ? LoadPickEntry(kPickPolygon, LoadInt(r, 42)) : 0;

  if (symbols) {
    Device->Pen.Width = 3;
    Device->Pen.Changed();
    if (plane) Line2D(Flat(P1), Flat(P2));
    else Device->Line3D(P1, P2);
    Device->Pen.Width = 1;
    Device->Pen.Changed();
  }
  bool labelStart = false, labelEnd = false;
  if (labels) LabelEnds(db.Loads(), CurLoad.Index, r, labelStart, labelEnd);

  // The arrows along the segment: n of them, s pixels apart, the first `first` pixels from P1.
  const TPoint2D f1 = Flat(P1), f2 = Flat(P2);
  const double m = std::max(1, Device->PixelMultiplier);
  const double lp = std::hypot((f2.x - f1.x) / Device->PixelsToWorldX(1), (f2.y - f1.y) / Device->PixelsToWorldY(1));
  const int64_t n = std::max<int64_t>(1, int64_t(lp / 40) / int64_t(m));
  const double s = WholePixels(lp / double(n) / m);
  const double length = VecLength(Sub(P2, P1));
  auto arrowsAlong = [&](double firstAt, double arrowPixels, double a, double b, bool twin) {
    if (!(lp > 0) || !(length > 0)) return;
    for (int64_t k = 1; k <= n; ++k) {
      const double mid = a + (double(k) - 0.5) / double(n) * (b - a);
      const double from = (firstAt + double(k - 1) * s) * m / lp;
      const double to = from + arrowPixels * SymbolScale() * m / lp;
      const bool forward = mid > 0;
      const TVector3 base = Lerp(P1, P2, forward ? from : to), tip = Lerp(P1, P2, forward ? to : from);
      if (plane) {
        DrawTriangleArrow(twin, !twin, Flat(base), Flat(tip), 1.5);
        continue;
      }
      TVector3 dir;
      if (ArrowPlaneDirection(base, tip, 3, dir)) DrawTriangleArrow3D(base, tip, 1.5, !twin, twin, dir);
    }
  };

  std::string keptStart, keptEnd;
  static const char* const kSystems[3] = {"[G]", "[L]", "[GV]"};
  static const char* const kNames[3] = {" X: ", " Y: ", " Z: "};
  const TLocalFrame frame = system == 1 ? LineLoadFrame(db, r, P1, P2) : TLocalFrame{};
  for (int j = 0; j < 3; ++j) {
    const double a = LoadSingle(r, 9 + 8 * j), b = LoadSingle(r, 13 + 8 * j);
    if (a == 0 && b == 0) continue;
    const double o1 = LoadOffset(lfLine, a), o2 = LoadOffset(lfLine, b);
    const TVector3 dir = system == 1 ? frame[size_t(j)] : kAxes[j];
    const TVector3 T1 = Add(P1, Scaled(dir, o1)), T2 = Add(P2, Scaled(dir, o2));
    const TVector3 along = Sub(P2, P1), off = Scaled(dir, o2 != 0 ? o2 : o1);
    const double la = VecLength(along), lo = VecLength(off);
    const bool alongLine = la > 0 && lo > 0 && std::abs(VecDot(along, off) / (la * lo)) > Cos5Deg;
    if (labels && (labelStart || labelEnd)) {
      const std::string prefix = std::string(kSystems[std::min<int>(system, 2)]) + kNames[j];
      const std::string t1 = labelStart ? prefix + LoadValueText(kQuantityLoadLine, a) : std::string();
      const std::string t2 = labelEnd ? prefix + LoadValueText(kQuantityLoadLine, b) : std::string();
      if (alongLine) {
        keptStart = t1;
        keptEnd = t2;
      } else {
        Device->Font.Color = text;
        const TPoint2D a1 = Flat(T1), a2 = Flat(T2);
        DrawValueLabel(3, t1, a1.x, a1.y, a2.x, a2.y, t2, T1, T2);
      }
    }
    if (pass == 1 && !alongLine) {
      FillInColour(*Device, fill, [&] {
        if (plane) {
          const TPoint2D strip[5] = {Flat(P1), Flat(P2), Flat(T2), Flat(T1), Flat(P1)};
          Device->Polygon(5, strip);
        } else if (a * b >= 0) {
          const TVector3 strip[4] = {P1, P2, T2, T1};
          Device->Polygon3D(4, strip);
        } else {
          // The strip crosses the segment where the intensity changes sign.
          const TVector3 x = Lerp(P1, P2, a / (a - b));
          const TVector3 t1[3] = {P1, x, T1}, t2[3] = {x, P2, T2};
          Device->Polygon3D(3, t1);
          Device->Polygon3D(3, t2);
        }
      });
    }
    if (symbols) {
      if (alongLine) {
        arrowsAlong(WholePixels(s / 8), 8, a, b, false);
        AddLoadPickSegment(pick, P1, P2);
      } else if (plane) {
        const TPoint2D strip[5] = {Flat(P1), Flat(P2), Flat(T2), Flat(T1), Flat(P1)};
        Device->Polyline(5, strip);
      } else {
        const TVector3 strip[4] = {P2, T2, T1, P1};
        Device->Polyline3D(4, strip);
        for (int k = 0; k < 3; ++k) AddLoadPickSegment(pick, strip[k], strip[k + 1]);
      }
    }
  }

  const double m1 = LoadSingle(r, 33), m2 = LoadSingle(r, 37);
  if (m1 != 0 || m2 != 0) {
    if (labels && (labelStart || labelEnd)) {
      auto withKept = [](const std::string& kept, const std::string& t) { return kept.empty() ? t : kept + " " + t; };
      const std::string t1 = labelStart ? withKept(keptStart, "M: " + LoadValueText(kQuantityLoadLineMoment, m1)) : "";
      const std::string t2 = labelEnd ? withKept(keptEnd, "M: " + LoadValueText(kQuantityLoadLineMoment, m2)) : "";
      Device->Font.Color = text;
      DrawValueLabel(3, t1, f1.x, f1.y, f2.x, f2.y, t2, P1, P2);
      keptStart.clear();
      keptEnd.clear();
    }
    if (symbols) {
      arrowsAlong(WholePixels(0.475 * s), 16, m1, m2, true);
      AddLoadPickSegment(pick, P1, P2);
    }
  }
  if (labels && (!keptStart.empty() || !keptEnd.empty())) {
    Device->Font.Color = text;
    DrawValueLabel(3, keptStart, f1.x, f1.y, f2.x, f2.y, keptEnd, P1, P2);
  }
}

void TStdDrawing::DrawLoadPolygonEdge() {
  if (CurLoad.Pass != 2 || !(Parts & (kPartSymbols | kPartLabels))) return;
  const TTeherRec& r = CurLoad.Rec;
  const TVector3 P1 = LoadPoint(r, 50), P2 = LoadPoint(r, 74);
  const TPenStyle style = Device->Pen.Style;
  Device->Pen.Style = TPenStyle::psDash;
  SetPen(LoadSelected() ? 3 : 67, 1);
  if (Is3D()) {
    Device->Line3D(P1, P2);
    AddLoadPickSegment(LoadPickEntry(kPickPolygon, LoadInt(r, 42)), P1, P2);
  } else if (!LoadLabelsOn()) {
    // With the values written, the pieces along the edge show it.
    Line2D(Flat(P1), Flat(P2));
  }
  Device->Pen.Style = style;
  Device->Pen.Changed();
}
