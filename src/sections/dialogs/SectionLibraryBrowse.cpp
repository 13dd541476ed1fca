/*
 * Answers what the section library dialogs need to know about a section record: whether a filter
 * lets it through, how its properties read as text rows and which points it can be placed by. The
 * functions work on the record and library handed to them, except that LibraryHasAcceptedSection
 * opens a library itself and puts its sections to SectionAccepted until one passes. The remembered
 * choices live in one object shared by all callers.
 */
#include "sections/dialogs/SectionLibraryBrowse.h"

#include <cmath>
#include <exception>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/CheckedFormat.h"
#include "sections/SzelvenyDBFile.h"

namespace {

// The quantity kind of a key; 0 when there is none.
int32_t KindOfKey(const char* key) {
  // Kinds are numbered from 1, which leaves 0 free to mean that no kind has this key.
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return k;
  return 0;
}

}  // namespace

int32_t FamilyGroupOf(int32_t headerFamily) {
  // Family 105 gives group 5, family 0 gives group 12 and family 112 gives -1.
  if (headerFamily >= 100 && headerFamily <= 111) return headerFamily - 100;
  return headerFamily == 0 ? 12 : -1;
}

bool SectionAccepted(const TSzelvenyRec& rec, const TSzelvenyList& library, int32_t filterMode) {
  if (filterMode == kFilterAll) return true;
  const int32_t geom = Val(rec.GeomIndex);
  TSzelvGeomRec g{};
  // A section without a geometry, or whose geometry header cannot be fetched, fails both narrower
  // filters; kFilterAll has already let it through above.
  if (geom == 0 || !library.GetGeometryHeader(geom, g)) return false;
  return g.Kind == (filterMode == kFilterComposed ? kGeomComposed : kGeomSolid);
}

bool LibraryHasAcceptedSection(const std::string& fileName, int32_t filterMode) {
  try {
    TSzelvenyDBFile lib;
    lib.Open(fileName);
    TSzelvenyRec rec;
    // Section numbers run from 1 to Count(), and the search stops at the first section accepted.
    for (int32_t i = 1; i <= lib.Count(); ++i)
      if (lib.GetSection(i, rec) && SectionAccepted(rec, lib, filterMode)) return true;
  } catch (const std::exception&) {
    // A library that cannot be read offers nothing.
  }
  return false;
}

std::vector<std::string> SectionPropertyRows(const TSzelvenyRec& rec) {
  const struct {
    int32_t text;
    double value;
    const char* quantity;
  } rows[] = {
      {342, Val(rec.H), "XSECTIONSIZE"},
      {343, Val(rec.B), "XSECTIONSIZE"},
      {344, Val(rec.WebThickness), "XSECTIONSIZE"},
      {345, Val(rec.FlangeThickness), "XSECTIONSIZE"},
      {328, Val(rec.A), "AREA"},
      {329, Val(rec.Ay), "AREA"},
      {330, Val(rec.Az), "AREA"},
      {331, Val(rec.It), "INERTIA"},
      {332, Val(rec.Iy), "INERTIA"},
      {333, Val(rec.Iz), "INERTIA"},
      {334, Val(rec.Iyz), "INERTIA"},
      {361, Val(rec.Iw), "WARPING"},
      {335, Val(rec.Width), "XSECTIONSIZE"},
      {336, Val(rec.Height), "XSECTIONSIZE"},
      {337, Val(rec.CentroidLeft), "XSECTIONSIZE"},
      {338, Val(rec.CentroidBottom), "XSECTIONSIZE"},
  };
  std::vector<std::string> out;
  for (const auto& r : rows) {
    const TMertekObj* q = GetQuantityObject(KindOfKey(r.quantity));
    const std::string unit = q ? q->GetUnitName() : std::string();
    // Without a quantity object the row still appears, with an empty unit and the unconverted
    // number.
    const std::string value = q ? q->FormatValue(r.value, false) : std::to_string(r.value);
    out.push_back(Format("%s [%s]|%s ", DocumentText(r.text), unit, value));
  }
  return out;
}

std::vector<TOfferedPoint> OfferedInsertionPoints(const TSzelvenyRec& rec) {
  std::vector<TOfferedPoint> pts;
  // The stored count is capped so that the loop stays inside the StressPoints array.
  const int32_t n = std::min<int32_t>(Val(rec.StressPointCount), kMaxStressPoints);
  if (n > 1) {
    for (int32_t i = 0; i < n; ++i) {
      const TStressPoint p = Val(rec.StressPoints[i]);
      pts.push_back({p.y, p.z});
    }
    return pts;
  }
  // Edges are measured from the centroid: a width of 100 with the centroid 40 from the left puts
  // them at y = -40 and y = 60.
  const double w = Val(rec.Width), h = Val(rec.Height), a = Val(rec.CentroidLeft);
  const double c = Val(rec.CentroidBottom);
  return {{0, 0},     {-a, h - c}, {0, h - c}, {w - a, h - c}, {-a, 0},
          {w - a, 0}, {-a, -c},    {0, -c},    {w - a, -c}};
}

TOfferedPoint RotatedPoint(const TOfferedPoint& p, double degrees) {
  // A positive angle turns y towards z: (1, 0) turned by 90 degrees becomes (0, 1).
  const double r = degrees * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
  return {p.y * cs - p.z * sn, p.y * sn + p.z * cs};
}

TSectionBrowseMemory& SectionBrowseMemory() {
  static TSectionBrowseMemory memory;
  return memory;
}
