// The loads of the shown case: which drawer draws a load of each kind, and
// what the drawers share (symbol lengths, value texts, picking records).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/SwapFile.h"
#include "graphics/devices/DevStd.h"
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

void TStdDrawing::DrawLoad(int32_t pass, int32_t load, bool noNormalMomentLabels, int32_t penWidth) {
  if (!View || !View->DrawModel()) return;
  TKorvDataBase& db = *View->DrawModel();
  CurLoad = TLoadDrawState{};
  CurLoad.Pass = pass;
  CurLoad.Index = load;
  CurLoad.NoNormalMomentLabels = noNormalMomentLabels;
  CurLoad.PenWidth = penWidth;
  if (load < 1 || !db.Loads().GetLoad(load, CurLoad.Rec)) return;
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
  switch (r.Kind) {
    case 1: if (node()) DrawNodeLoad(); return;
    case 3: case 23: if (line()) DrawBarPointLoad(); return;
    case 4: case 24: if (line()) DrawBarDistributedLoad(); return;
    case 5: case 10: case 22: if (line()) DrawBarThermalLoad(); return;
    case 6: case 11: if (line()) DrawBarPrestress(); return;
    case 7: case 12: if (line()) DrawBarLengthChange(); return;
    case 8: if (line()) DrawBarEndLoad(); return;
    case 9: case 13: case 21: if (line()) DrawBarSelfWeight(); return;
    case 15: if (surface()) DrawSurfaceSelfWeight(); return;
    case 16: if (surface()) DrawSurfaceLoad(); return;
    case 17: if (e >= 1 && e <= SurfaceCount()) DrawEdgeLoad(); return;
    case 18: if (surface()) DrawSurfaceThermalLoad(); return;
    case 20: if (line()) DrawInfluenceLoad(); return;
    case 25: if (domain() && IsDomainLoadShown(e)) DrawDomainSelfWeight(); return;
    case 26: if (domain() && IsDomainLoadShown(e)) DrawDomainLoad(); return;
    case 28: if (domain() && IsDomainLoadShown(e)) DrawDomainThermalLoad(); return;
    case 31: if (domain()) DrawAreaPointLoad(); return;
    case 32: if (domain() && polygonKnown()) DrawAreaLineLoad(); return;
    case 33: if (surface()) DrawAreaPointLoad(); return;
    case 34: if (surface() && polygonKnown()) DrawAreaLineLoad(); return;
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
      DrawLoadPolygonEdge();
      return;
    }
    default: return;  // support displacements and the kinds without a figure
  }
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
  if (const TMertekObj* unit = GetQuantityObject(quantity)) return unit->FormatValue(value, Switch(56));
  char plain[32];
  std::snprintf(plain, sizeof plain, "%g", value);
  return plain;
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
  if (View) {
    View->ProjectDrawPoint(world, v);
    View->ScreenAxes(xa, ya);
  }
  return {v[xa - 1], v[ya - 1]};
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
