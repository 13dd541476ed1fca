// The loads of the shown case: which drawer draws a load of each kind, and
// what the drawers share (symbol lengths, value texts, picking records).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/SwapFile.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "graphics/drawing/LoadDrawingShared.h"
#include "graphics/drawing/StdDrawing.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr uint8_t kPickPolygon = 34;

}  // namespace

// The view's projection and screen axes held for one load's figure: its hundreds of points
// ask the view nothing more.
TStdDrawing::TLoadProjection TStdDrawing::HoldLoadProjection() {
  const TLoadProjection before = loadProjection_;
  TLoadProjection& h = loadProjection_;
  h = {};
  if (!View) return before;
  h.projection = View->DrawPointProjection();
  h.held = h.projection.unchanged || h.projection.projector;
  View->ScreenAxes(h.xa, h.ya);
  return before;
}

void TStdDrawing::DrawLoad(int32_t pass, int32_t load, bool noNormalMomentLabels, int32_t penWidth) {
  if (!View || !View->DrawModel()) return;
  TTeherRec r{};
  const bool read = load >= 1 && View->DrawModel()->Loads().GetLoad(load, r);
  DrawLoadRecord(pass, load, read ? &r : nullptr, noNormalMomentLabels, penWidth);
}

void TStdDrawing::DrawLoadRecord(int32_t pass, int32_t load, const TTeherRec* record, bool noNormalMomentLabels,
                                 int32_t penWidth) {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  CurLoad = TLoadDrawState{};
  CurLoad.Pass = pass;
  CurLoad.Index = load;
  CurLoad.NoNormalMomentLabels = noNormalMomentLabels;
  CurLoad.PenWidth = penWidth;
  if (load < 1 || !record) return;
  struct THeld {
    TLoadProjection& at;
    const TLoadProjection before;
    ~THeld() { at = before; }
  } const held{loadProjection_, HoldLoadProjection()};
  CurLoad.Rec = *record;
  const TTeherRec& r = CurLoad.Rec;
  const int32_t e = r.Entity;
  auto node = [&] { return e >= 1 && e <= NodeCount() && View->NodeShown(e); };
  auto line = [&] { return e >= 1 && e <= LineCount() && View->LineShown(e); };
  auto surface = [&] { return e >= 1 && e <= SurfaceCount() && View->SurfaceShown(e); };
  auto domain = [&] { return e >= 1 && e <= DomainCount() && View->DomainShown(e); };
  // A polygon number the polygon table does not hold comes from a damaged table: the load is left out.
  auto polygonKnown = [&] {
    const int32_t p = LoadInt(r, 42);
    return p >= 0 && p <= db.Loads().Polygons().Count();
  };
  using TDrawer = void (TStdDrawing::*)();
  TDrawer drawer = nullptr;
  switch (r.Kind) {
    case 1: if (node()) drawer = &TStdDrawing::DrawNodeLoad; break;
    case 3: case 23: if (line()) drawer = &TStdDrawing::DrawBarPointLoad; break;
    case 4: case 24: if (line()) drawer = &TStdDrawing::DrawBarDistributedLoad; break;
    case 5: case 10: case 22: if (line()) drawer = &TStdDrawing::DrawBarThermalLoad; break;
    case 6: case 11: if (line()) drawer = &TStdDrawing::DrawBarPrestress; break;
    case 7: case 12: if (line()) drawer = &TStdDrawing::DrawBarLengthChange; break;
    case 8: if (line()) drawer = &TStdDrawing::DrawBarEndLoad; break;
    case 9: case 13: case 21: if (line()) drawer = &TStdDrawing::DrawBarSelfWeight; break;
    case 15: if (surface()) drawer = &TStdDrawing::DrawSurfaceSelfWeight; break;
    case 16: if (surface()) drawer = &TStdDrawing::DrawSurfaceLoad; break;
    case 17: if (e >= 1 && e <= SurfaceCount()) drawer = &TStdDrawing::DrawEdgeLoad; break;
    case 18: if (surface()) drawer = &TStdDrawing::DrawSurfaceThermalLoad; break;
    case 20: if (line()) drawer = &TStdDrawing::DrawInfluenceLoad; break;
    case 25: if (domain() && IsDomainLoadShown(e)) drawer = &TStdDrawing::DrawDomainSelfWeight; break;
    case 26: if (domain() && IsDomainLoadShown(e)) drawer = &TStdDrawing::DrawDomainLoad; break;
    case 28: if (domain() && IsDomainLoadShown(e)) drawer = &TStdDrawing::DrawDomainThermalLoad; break;
    case 31: if (domain()) drawer = &TStdDrawing::DrawAreaPointLoad; break;
    case 32: if (domain() && polygonKnown()) drawer = &TStdDrawing::DrawAreaLineLoad; break;
    case 33: if (surface()) drawer = &TStdDrawing::DrawAreaPointLoad; break;
    case 34: if (surface() && polygonKnown()) drawer = &TStdDrawing::DrawAreaLineLoad; break;
    case 35: {
      if (!polygonKnown() || LoadInt(r, 42) < 1 || r.Case != View->DrawShownCase()) return;
      // Each end's entity, when it names one, must be shown.
      for (int k = 0; k < 2; ++k) {
        const uint8_t kind = LoadByte(r, 106 + k);
        const int32_t i = LoadInt(r, 108 + 4 * k);
        if (i == 0) continue;
        if (kind == 32 && !(i >= 1 && i <= DomainCount() && View->DomainShown(i))) return;
        if (kind == 34 && !(i >= 1 && i <= SurfaceCount() && View->SurfaceShown(i))) return;
      }
      drawer = &TStdDrawing::DrawLoadPolygonEdge;
      break;
    }
    default: break;  // support displacements and the kinds without a figure
  }
  if (!drawer) return;
  // Only these draw in the first pass (the fills under the structure); every other drawer returns
  // at once there, so its window test would be work for nothing.
  if (pass == 1 && drawer != &TStdDrawing::DrawBarDistributedLoad && drawer != &TStdDrawing::DrawSurfaceLoad &&
      drawer != &TStdDrawing::DrawEdgeLoad && drawer != &TStdDrawing::DrawDomainLoad &&
      drawer != &TStdDrawing::DrawAreaLineLoad)
    return;
  // A load drawn on its own finds its window for itself.
  const bool own = !LoadWindow.Known;
  if (own) PrepareLoadWindow();
  const bool outside = LoadOutsideWindow();
  if (own) LoadWindow.Known = false;
  if (!outside) (this->*drawer)();
}

void TStdDrawing::PrepareLoadWindow() {
  LoadWindow = TLoadWindow{};
  LoadWindow.Known = true;
  // Only a plane device that cuts to a window, in a parallel projection: there a load's reach
  // on the screen follows from its reach in the model.
  if (!View || !Device || Is3D() || !View->ParallelProjection()) return;
  TLoadWindow& w = LoadWindow;
  if (!Device->VisibleWorldBox(w.X1, w.Y1, w.X2, w.Y2)) return;
  int32_t xa = 1, ya = 2;
  View->ScreenAxes(xa, ya);
  if (xa < 1 || xa > 3 || ya < 1 || ya > 3) return;
  TVector3 o;
  View->ProjectDrawPoint({0, 0, 0}, o);
  for (int k = 0; k < 3; ++k) {
    TVector3 unit{}, p;
    unit[k] = 1;
    View->ProjectDrawPoint(unit, p);
    w.RowX[k] = p[xa - 1] - o[xa - 1];
    w.RowY[k] = p[ya - 1] - o[ya - 1];
    if (!std::isfinite(w.RowX[k]) || !std::isfinite(w.RowY[k])) return;
  }
  w.Cuts = true;
}

namespace {

// Pixels that every figure may stand off its points whatever its values: arrowheads, rings and
// arcs, in-plane arrows, marks beside bars, label offsets and stacked labels.
constexpr double kFigurePixels = 48;
// The longest value label in characters; a character takes at most two lines of the label font
// (as the canvas reckons when it leaves out texts), so a label anchored farther off cannot reach in.
constexpr double kLongestLabel = 80;

}  // namespace

bool TStdDrawing::LoadOutsideWindow() {
  const TLoadWindow& w = LoadWindow;
  if (!w.Cuts) return false;
  TKorvDataBase& db = *View->DrawModel();
  const TTeherRec& r = CurLoad.Rec;
  const int32_t e = r.Entity;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  TVector3 lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
  auto add = [&](const TVector3& p) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  };
  // The symbol families of the values, looked at only for a load whose points lie outside.
  struct TValues {
    int32_t family, first, last, step;
  };
  TValues values[2]{};
  int families = 0;
  auto family = [&](int32_t f, int first, int last, int step) { values[families++] = {f, first, last, step}; };
  auto forcesAndMoments = [&] {
    family(lfForce, 9, 17, 4);
    family(lfMoment, 21, 29, 4);
  };
  switch (r.Kind) {
    case 1:
      add(View->NodePosition(e));
      forcesAndMoments();
      break;
    case 3: case 23: case 4: case 24: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
    case 20: case 21: case 22: {
      // The box of the two end nodes, whichever is the start.
      TLineNodeRec ends{};
      db.Lines().GetLine(e, ends);
      add(View->NodePosition(ends.N1));
      add(View->NodePosition(ends.N2));
      if (r.Kind == 3 || r.Kind == 23) forcesAndMoments();
      if (r.Kind == 4 || r.Kind == 24) {
        family(lfLine, 9, 17, 4);
        family(lfLine, 33, 41, 4);
      }
      break;
    }
    case 15: case 16: case 17: case 18: {
      std::array<TVector3, 9> p{};
      int32_t count = 0;
      View->SurfacePoints(e, false, p, count);
      if (count <= 0) return false;
      for (int32_t k = 0; k < count && k < 9; ++k) add(p[size_t(k)]);
      if (r.Kind == 16) family(lfSurface, 9, 53, 4);
      if (r.Kind == 17) family(lfLine, 9, 101, 4);
      break;
    }
    case 31: case 33:
      add(LoadPoint(r, 33));
      forcesAndMoments();
      break;
    case 32: case 34: case 35:
      add(LoadPoint(r, 50));
      add(LoadPoint(r, 74));
      if (r.Kind != 35) family(lfLine, 9, 29, 4);
      break;
    case 25: case 26: case 28: {
      TBox3 box;
      db.Domains().GetBox(e, box);
      if (BoxIsEmpty(box)) return false;
      add(box.min);
      add(box.max);
      // The label point of the view, when it keeps one (else the box's centre).
      const TVector3 label = View->DomainPosition(e);
      if (label.x != 0 || label.y != 0 || label.z != 0) add(label);
      if (r.Kind == 26) family(lfSurface, 9, 41, 16);
      break;
    }
    default: return false;
  }
  TVector3 centre, half;
  for (int k = 0; k < 3; ++k) {
    centre[k] = (lo[k] + hi[k]) / 2;
    half[k] = (hi[k] - lo[k]) / 2;
  }
  const TPoint2D c = Flat(centre);
  auto boxExtent = [&](const TVector3& row) {
    return std::abs(row.x) * half.x + std::abs(row.y) * half.y + std::abs(row.z) * half.z;
  };
  // Points inside the window: the load shows, whatever its symbols.
  {
    const double ex = boxExtent(w.RowX), ey = boxExtent(w.RowY);
    if (!(c.x + ex < w.X1 || c.x - ex > w.X2 || c.y + ey < w.Y1 || c.y - ey > w.Y2)) return false;
  }
  // The longest symbol the values give (pixels): lengths run linearly with the magnitude.
  double symbol = 0;
  for (int k = 0; k < families; ++k) {
    double largest = 0;
    for (int o = values[k].first; o <= values[k].last; o += values[k].step) {
      const double v = LoadSingle(r, o);
      if (!std::isfinite(v)) return false;
      largest = std::max(largest, std::abs(v));
    }
    if (largest == 0) continue;
    symbol = std::max({symbol, std::abs(double(LoadSymbolPixels(values[k].family, largest))),
                       std::abs(double(LoadSymbolPixels(values[k].family, 0)))});
  }
  // How far the figure reaches: the points' box, its symbols along any world direction, and
  // what stands off them in screen pixels.
  const double reach = (symbol + kFigurePixels) * std::abs(Device->PixelsToWorldX(1)) * SymbolScale();
  double pixels = kFigurePixels * std::max(1.0, SymbolScale());
  if (Parts & kPartLabels) {
    const double font = Device->Font.Height() != 0 ? std::abs(double(Device->Font.Height())) : 12;
    pixels += (kLongestLabel + 2) * 2 * (1.5 * font + 2);
  }
  auto extent = [&](const TVector3& row, double px) { return boxExtent(row) + reach * VecLength(row) + std::abs(px); };
  const double ex = extent(w.RowX, Device->PixelsToWorldX(pixels)), ey = extent(w.RowY, Device->PixelsToWorldY(pixels));
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(ex) || !std::isfinite(ey)) return false;
  return c.x + ex < w.X1 || c.x - ex > w.X2 || c.y + ey < w.Y1 || c.y - ey > w.Y2;
}

int32_t TStdDrawing::LoadSymbolPixels(int32_t family, double value) const {
  if (!View || !View->DrawModel()) return 0;
  return View->DrawModel()->LoadCases().DrawnLength(family, CurLoad.Rec.Case, value);
}

double TStdDrawing::LoadOffset(int32_t family, double value) {
  CurLoad.SymbolLength = LoadSymbolPixels(family, value);
  return -SignTol(value) * Device->PixelsToWorldX(CurLoad.SymbolLength) * SymbolScale();
}

std::string TStdDrawing::LoadValueText(int32_t quantity, double value) const {
  const bool units = Switch(56);
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  TValueTextSlot* slot = nullptr;
  if (!ValueTexts.empty()) {
    const uint64_t h = (bits ^ (bits >> 29) ^ (uint64_t(uint32_t(quantity)) << 7)) * 0x9E3779B97F4A7C15ull;
    slot = &ValueTexts[size_t(h >> 40) % ValueTexts.size()];
    if (slot->Quantity == quantity && slot->Units == units && slot->Bits == bits && !slot->Text.empty())
      return slot->Text;
  }
  std::string text;
  if (const TMertekObj* unit = GetQuantityObject(quantity)) {
    text = unit->FormatValue(value, units);
  } else {
    char plain[32];
    std::snprintf(plain, sizeof plain, "%g", value);
    text = plain;
  }
  if (slot) *slot = TValueTextSlot{quantity, units, bits, text};
  return text;
}

bool TStdDrawing::LoadLabelsOn() const { return (Parts & kPartLabels) && Switch(43); }

bool TStdDrawing::LoadSelected() const {
  return View && View->DrawModel() && View->DrawModel()->Loads().IsSelected(CurLoad.Index);
}

int64_t TStdDrawing::LoadPickEntry(uint8_t kind, int32_t polygon) {
  if (!PickLoads || !View) return 0;
  TAzonPoliListObj* list = View->PickPolygons(TDrawingView::plLoads);
  if (!list) return 0;
  if (kind != kPickPolygon || polygon < 1 || !LoadPolyMap) return list->AddPolyline(CurLoad.Index, 0, kind);
  // All edges of one load polygon share the entry made for its first edge drawn.
  if (polygon <= LoadPolyMap->Count())
    if (const int32_t known = LoadPolyMap->GetValue(polygon); known > 0) return known;
  const int64_t entry = list->AddPolyline(CurLoad.Index, 0, kind);
  LoadPolyMap->SetValue(polygon, int32_t(entry));
  return entry;
}

void TStdDrawing::AddLoadPickSegment(int64_t entry, const TVector3& a, const TVector3& b) {
  if (entry <= 0 || !View) return;
  TAzonPoliListObj* list = View->PickPolygons(TDrawingView::plLoads);
  if (!list) return;
  list->AddVertex(entry, a);
  list->AddVertex(entry, b);
}

TPoint2D TStdDrawing::Flat(const TVector3& world) const {
  TVector3 v = world;
  int32_t xa = 1, ya = 2;
  if (loadProjection_.held) {
    ProjectLoadPoint(world, v);
    xa = loadProjection_.xa, ya = loadProjection_.ya;
  } else if (View) {
    View->ProjectDrawPoint(world, v);
    View->ScreenAxes(xa, ya);
  }
  return {v[xa - 1], v[ya - 1]};
}

void TStdDrawing::ProjectLoadPoint(const TVector3& world, TVector3& view) const {
  const TDrawingView::TPointProjection& p = loadProjection_.projection;
  if (!loadProjection_.held) View->ProjectDrawPoint(world, view);
  else if (p.unchanged) view = world;
  else p.projector->ProjectPoint(world, view);
}

void TStdDrawing::ReverseBarLoad(TTeherRec& r, double L) {
  auto position = [L](float p) -> float {
    if (p >= 0) return float(std::clamp(L - p, 0.0, std::max(L, 0.0)));
    return std::clamp(-1.0f - p, -1.0f, 0.0f);
  };
  auto negate = [&r](std::initializer_list<int> offsets) {
    for (int o : offsets) SetLoadSingle(r, o, -LoadSingle(r, o));
  };
  switch (r.Kind) {
    case 4: case 24: {
      const float a = LoadSingle(r, 58), b = LoadSingle(r, 62);
      if (a > 0 || b >= 0) {
        SetLoadSingle(r, 58, float(std::clamp(L - b, 0.0, std::max(L, 0.0))));
        SetLoadSingle(r, 62, float(std::clamp(L - a, 0.0, std::max(L, 0.0))));
      } else {
        SetLoadSingle(r, 58, std::clamp(-1.0f - b, -1.0f, 0.0f));
        SetLoadSingle(r, 62, std::clamp(-1.0f - a, -1.0f, 0.0f));
      }
      for (int o : {9, 13, 17}) {
        const float s = LoadSingle(r, o);
        SetLoadSingle(r, o, LoadSingle(r, o + 24));
        SetLoadSingle(r, o + 24, s);
      }
      if (LoadByte(r, 57) == 'L') negate({9, 13, 33, 37});
      return;
    }
    case 3: case 23:
      SetLoadSingle(r, 33, position(LoadSingle(r, 33)));
      if (LoadByte(r, 37) == 'L') negate({9, 13, 21, 25});
      return;
    case 20:
      SetLoadSingle(r, 33, position(LoadSingle(r, 33)));
      return;
    case 8: {
      uint8_t* p = reinterpret_cast<uint8_t*>(&r);
      uint8_t block[24];
      std::memcpy(block, p + 9, 24);
      std::memmove(p + 9, p + 33, 24);
      std::memcpy(p + 33, block, 24);
      return;
    }
    default: return;
  }
}
