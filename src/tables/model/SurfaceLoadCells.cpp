/*
 * Reads and writes load values at fixed byte offsets within a load record, and builds the texts
 * and units the load tables show with them. The two offset functions hold the layout of
 * distributed and edge loads, and the getters and setters test component and corner numbers before
 * using them. The KeepsValue tests and AreaThermalLoadAccepts only examine a planned write; the
 * setters do not call them, so a caller has to ask before it writes.
 */
#include "tables/model/SurfaceLoadCells.h"

#include <cstdint>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kAreaLoadSurfaceQuantity = 22, kAreaLoadDisplacementQuantity = 28,
                  kAreaLoadRotationQuantity = 29;
// Document texts: membrane, plate, shell; global, global per projected area, local.
constexpr int32_t kAreaLoadDocMembrane = 550, kAreaLoadDocPlate = 551, kAreaLoadDocShell = 552;
constexpr int32_t kAreaLoadDocGlobal = 1066, kAreaLoadDocProjected = 1067, kAreaLoadDocLocal = 1068;
// Status texts of px, py, pz: global, then local.
constexpr int32_t kAreaLoadPrgGlobal[3] = {4759, 4760, 4761}, kAreaLoadPrgLocal[3] = {4765, 4766, 4767};

// Each component has four 4-byte values, 16 bytes in all, starting at offset 9. Component 2 at
// corner 3 is at 9 + 16 + 8 = 33. Both numbers count from 1.
int AreaLoadCornerOffset(int32_t component, int32_t corner) { return 9 + 16 * (component - 1) + 4 * (corner - 1); }
// An edge holds two 4-byte values and a component four edges, 32 bytes. Edges count from 1 but are
// not reduced by one, so the first value is at 1 + 8 = 9. Component 2, edge 3, end 1 is at 1 + 32
// + 24 + 4 = 61.
int EdgeLoadOffset(int32_t component, int32_t edge, int32_t end) {
  return 1 + 32 * (component - 1) + 8 * edge + 4 * end;
}
bool AreaLoadValidComponent(int32_t component) { return component >= 1 && component <= 3; }
bool AreaLoadValidCorner(int32_t corner) { return corner >= 1 && corner <= 4; }
// The result is at least 1, so AreaLoadMean can divide by it.
int32_t AreaLoadClampCorners(int32_t corners) { return corners < 1 ? 1 : corners > 4 ? 4 : corners; }

}  // namespace

// The index is tested before anything is written, so a failed call leaves out as it was.
bool ReadLoadSurface(TKorvDataBase& db, int32_t surface, TAreaLoadOwner& out) {
  const TDBFeluletObj& surfaces = db.Surfaces();
  if (surface < 1 || surface > surfaces.Count()) return false;
  const TSurfaceRec& s = surfaces.Surface(surface);
  out.Kind = s.Kind;
  // A damaged corner count reads as a quadrilateral: a load has four values.
  out.Triangle = s.CornerCount == 3;
  out.Corners = out.Triangle ? 3 : 4;
  out.Number = s.ElementNumber;
  return true;
}

bool ReadLoadDomain(TKorvDataBase& db, int32_t domain, TAreaLoadOwner& out) {
  TDBRegioObj& domains = db.Domains();
  if (domain < 1 || domain > domains.Count()) return false;
  TDomainRec d{};
  domains.GetDomain(domain, d);
  out.Kind = d.Props.Kind;
  // A domain is treated as having four values, whatever its outline, and its own index serves as
  // its number.
  out.Corners = 4;
  out.Triangle = false;
  out.Number = domain;
  return true;
}

bool AreaLoadsShareEntity(TKorvDataBase& db, int32_t loadA, int32_t loadB) {
  const TDBTeherObj& loads = db.Loads();
  if (loadA < 1 || loadB < 1 || loadA > loads.Count() || loadB > loads.Count()) return false;
  TTeherRec a{}, b{};
  if (!loads.GetLoad(loadA, a) || !loads.GetLoad(loadB, b)) return false;
  // The load kind must agree too: equal entity numbers under different kinds do not count as one
  // entity.
  return a.Entity == b.Entity && a.Kind == b.Kind;
}

// The match is exact: a lower-case letter or 0 counts as global.
bool IsLocalAreaLoad(uint8_t system) { return system == 'L'; }

std::string AreaLoadDirectionText(uint8_t system, uint8_t projected) {
  if (IsLocalAreaLoad(system)) return DocumentText(kAreaLoadDocLocal);
  return DocumentText(projected != 0 ? kAreaLoadDocProjected : kAreaLoadDocGlobal);
}

std::string AreaLoadTypeText(const TAreaLoadOwner& owner, const std::string& direction) {
  int32_t textId = 0, image = 0;
  switch (owner.Kind) {
    case ekPlaneStress:
    case ekPlaneStrain:
      textId = kAreaLoadDocMembrane;
      image = 16;
      break;
    case ekPlate:
      textId = kAreaLoadDocPlate;
      image = 14;
      break;
    case ekShell:
      textId = kAreaLoadDocShell;
      image = 18;
      break;
    default: return std::string();
  }
  // A triangle's images follow the quadrilateral's.
  if (owner.Triangle) image += 6;
  // The kind's text names the element by its number, as in the surface tables.
  std::string text = Format(DocumentText(textId), owner.Number);
  if (!direction.empty()) text += " " + direction;
  // The image number comes last, behind the cell code mark, so the direction has to be added
  // before it.
  return text + std::string(kCellCodeMarkUtf8) + std::to_string(image);
}

bool AreaLoadComponentApplies(uint8_t elementKind, int32_t component) {
  if (component == 3) return elementKind == ekPlate || elementKind == ekShell;
  return elementKind != ekPlate;
}

// A component or corner out of range reads as 0 instead of reaching into other fields of the
// record.
float AreaLoadCorner(const TTeherRec& r, int32_t component, int32_t corner) {
  if (!AreaLoadValidComponent(component) || !AreaLoadValidCorner(corner)) return 0;
  return LoadSingle(r, AreaLoadCornerOffset(component, corner));
}

// With 3 corners the fourth value is left out of both sum and divisor: 3, 6 and 9 give 6. The sum
// is kept in double precision.
double AreaLoadMean(const TTeherRec& r, int32_t component, int32_t corners) {
  corners = AreaLoadClampCorners(corners);
  double sum = 0;
  for (int32_t i = 1; i <= corners; ++i) sum += AreaLoadCorner(r, component, i);
  return sum / corners;
}

bool AreaLoadKeepsValue(const TTeherRec& r, int32_t component, float value, int32_t corners) {
  if (value != 0) return true;
  corners = AreaLoadClampCorners(corners);
  for (int32_t c = 1; c <= 3; ++c) {
    // The component's own values are skipped because the write replaces them all with 0. If only
    // px is non-zero, clearing px gives false, while clearing py gives true.
    if (c == component) continue;
    for (int32_t i = 1; i <= corners; ++i)
      if (AreaLoadCorner(r, c, i) != 0) return true;
  }
  return false;
}

bool SetAreaLoadComponent(TTeherRec& r, int32_t component, float value, int32_t corners) {
  if (!AreaLoadValidComponent(component)) return false;
  corners = AreaLoadClampCorners(corners);
  bool changed = false;
  for (int32_t i = 1; i <= corners; ++i) {
    const int offset = AreaLoadCornerOffset(component, i);
    // The comparison is exact and made before the write. The loop goes on after the first
    // difference, since every corner must take the value; corners past the count keep theirs.
    if (LoadSingle(r, offset) != value) changed = true;
    SetLoadSingle(r, offset, value);
  }
  return changed;
}

float EdgeLoadValue(const TTeherRec& r, int32_t component, int32_t edge, int32_t end) {
  if (!AreaLoadValidComponent(component) || !AreaLoadValidCorner(edge)) return 0;
  // Any end other than 0 means the far end of the edge.
  return LoadSingle(r, EdgeLoadOffset(component, edge, end != 0 ? 1 : 0));
}

double EdgeLoadMean(const TTeherRec& r, int32_t component, int32_t edge) {
  // The cast makes the addition run in double precision.
  return (double(EdgeLoadValue(r, component, edge, 0)) + EdgeLoadValue(r, component, edge, 1)) / 2;
}

uint8_t EdgeLoadSystem(const TTeherRec& r, int32_t edge) {
  // The last edge value, component 3, edge 4, end 1, is at 101 and fills bytes 101 to 104; the
  // systems of the four edges follow at 105 to 108.
  return AreaLoadValidCorner(edge) ? LoadByte(r, 104 + edge) : 0;
}

uint8_t EdgeLoadProjected(const TTeherRec& r, int32_t edge) {
  // One byte for each edge, at 113 to 116.
  return AreaLoadValidCorner(edge) ? LoadByte(r, 112 + edge) : 0;
}

bool EdgeLoadKeepsValue(const TTeherRec& r, int32_t component, int32_t edge, float value, int32_t edges) {
  if (value != 0) return true;
  edges = AreaLoadClampCorners(edges);
  // Every value of the load's edges but the two the write replaces: the
  // other components, and this one on the other edges, at both ends.
  for (int32_t c = 1; c <= 3; ++c)
    for (int32_t e = 1; e <= edges; ++e) {
      // Only this component on this edge is skipped. If it is non-zero on another edge as well,
      // clearing it here still leaves a load.
      if (c == component && e == edge) continue;
      if (EdgeLoadValue(r, c, e, 0) != 0 || EdgeLoadValue(r, c, e, 1) != 0) return true;
    }
  return false;
}

// Both ends are written even when only one differs. An invalid component or edge changes nothing
// and returns false.
bool SetEdgeLoadComponent(TTeherRec& r, int32_t component, int32_t edge, float value) {
  if (!AreaLoadValidComponent(component) || !AreaLoadValidCorner(edge)) return false;
  bool changed = false;
  for (int32_t end = 0; end <= 1; ++end) {
    const int offset = EdgeLoadOffset(component, edge, end);
    if (LoadSingle(r, offset) != value) changed = true;
    SetLoadSingle(r, offset, value);
  }
  return changed;
}

// Columns 2, 3 and 4 are at offsets 9, 13 and 17. With 20, 20 and 35 stored, column 4 may become
// 30 but not 20, because one other temperature has to differ from the new value. The comparison is
// exact.
bool AreaThermalLoadAccepts(const TTeherRec& r, int32_t logicalColumn, float value) {
  if (logicalColumn < 2 || logicalColumn > 4) return false;
  for (int32_t col = 2; col <= 4; ++col)
    if (col != logicalColumn && LoadSingle(r, 9 + 4 * (col - 2)) != value) return true;
  return false;
}

// Columns 2 to 4 stand for px, py and pz; 0 means the column has no status text.
int32_t AreaLoadComponentTextId(uint8_t system, int32_t logicalColumn) {
  if (logicalColumn < 2 || logicalColumn > 4) return 0;
  return IsLocalAreaLoad(system) ? kAreaLoadPrgLocal[logicalColumn - 2] : kAreaLoadPrgGlobal[logicalColumn - 2];
}

// The units are looked up at each call and not kept, so a unit made later is found.
const TMertekObj* SurfaceLoadUnit() { return GetQuantityObject(kAreaLoadSurfaceQuantity); }
const TMertekObj* SupportDisplacementUnit() { return GetQuantityObject(kAreaLoadDisplacementQuantity); }
const TMertekObj* SupportRotationUnit() { return GetQuantityObject(kAreaLoadRotationQuantity); }
