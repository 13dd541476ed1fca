/*
 * Carries one column section through its capacity check, from the prepared driver to the checked
 * table rows. RunColumnCheck leads: it runs the driver, and only if the driver's output was read
 * does it have BuildTableRecord collect the section, material and extreme-point data that the
 * table holds while its rows are checked. The model's error list is the shared state: emptied at
 * the start, counted at the end, and its count decides whether the results are valid. The N level
 * functions just report what the driver holds when they are called.
 */
#include "design/rccolumn/ColumnCheckRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/ColumnInputBuilder.h"
#include "design/rccolumn/ColumnResultTable.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/VBOKmtList.h"
#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/stores/DBErrorList.h"
#include "sections/SzelvenyList.h"

namespace {

// Distance of (y, z) from the segment a-b.
double SegmentDistance(double y, double z, const TVector3& a, const TVector3& b) {
  const double dy = b.y - a.y, dz = b.z - a.z;
  const double len2 = dy * dy + dz * dz;
  // The foot of the perpendicular as a fraction of the segment; a segment of no length takes 0,
  // which measures to a and avoids dividing by zero.
  double t = len2 > 0 ? ((y - a.y) * dy + (z - a.z) * dz) / len2 : 0;
  // Beyond an end the nearest point is that end. With a = (0, 0), b = (4, 0) and the point (7, 4),
  // t = 28 / 16 = 1.75 becomes 1 and the distance is 5, not the 4 to the endless line.
  t = std::clamp(t, 0.0, 1.0);
  const double py = a.y + t * dy - y, pz = a.z + t * dz - z;
  return std::sqrt(py * py + pz * pz);
}

}  // namespace

double MinBarEdgeDistance(TSzelvenyList& sections, const TVBOKmtList& columns, int32_t section) {
  const int32_t barCount = columns.BarCount(section);
  if (barCount <= 0 || sections.Count() < 1) return kColumnNoBarEdgeDistance;
  TAzonPoliListObj list;
  list.Create();
  sections.ContourPolylines(1, list, true, kColumnArcTolerance);
  std::vector<std::vector<TVector3>> polygons;
  for (int64_t p = 1; p <= list.Count(); ++p) {
    std::vector<TVector3> points;
    list.GetPolygon(p, points);
    if (points.size() >= 2) polygons.push_back(std::move(points));
  }
  if (polygons.empty()) return kColumnNoBarEdgeDistance;
  // Stays infinite when no bar could be read, which the last line turns into the default distance.
  double best = std::numeric_limits<double>::infinity();
  for (int32_t j = 1; j <= barCount; ++j) {
    TColumnBarRec bar{};
    if (!columns.GetBar(columns.BarIndex(section, j), bar)) continue;
    for (const std::vector<TVector3>& pts : polygons) {
      const size_t n = pts.size();
      for (size_t k = 0; k < n; ++k) {
        // The polygons are closed: the last edge runs back to the first point.
        const TVector3& a = pts[k];
        const TVector3& b = pts[(k + 1) % n];
        best = std::min(best, SegmentDistance(bar.Y, bar.Z, a, b));
      }
    }
  }
  return std::isfinite(best) ? best : kColumnNoBarEdgeDistance;
}

void BuildTableRecord(const TEUCinoutdrw& driver, const TColumnCheckSubject& subject, TColumnTableRecord& record) {
  // Whatever cannot be filled below stays zero. This needs a record of plain data, without members
  // that own memory.
  std::memset(&record, 0, sizeof(record));
  if (subject.Sections && subject.Sections->Count() >= 1) subject.Sections->GetSection(1, record.Section);
  if (subject.Model && subject.Columns) {
    TColumnParamBlock params{};
    if (subject.Columns->GetParams(subject.SectionIndex, params)) {
      TKorvDataBase& db = *subject.Model;
      // Material numbers count from 1; one outside the list leaves the zeroed material in the
      // record.
      if (params.Concrete >= 1 && params.Concrete <= db.Materials().Count())
        db.Materials().GetMaterial(params.Concrete, record.Concrete);
      if (params.RebarSteel >= 1 && params.RebarSteel <= db.RebarSteels().Count())
        db.RebarSteels().GetRebarSteel(params.RebarSteel, record.Steel);
    }
  }
  record.BarAxisDistance = subject.Sections && subject.Columns
                               ? MinBarEdgeDistance(*subject.Sections, *subject.Columns, subject.SectionIndex)
                               : kColumnNoBarEdgeDistance;
  record.NAtMinN = driver.Nmin();
  record.BucklingY = subject.BucklingY;
  record.BucklingZ = subject.BucklingZ;
  record.Length = subject.Length;
  record.NCol = subject.NCol;
  // These are the axial forces at the points of extreme moment, not the moments themselves.
  record.NAtMinMy = driver.LabelPoint(lpMyMin).N;
  record.NAtMaxMy = driver.LabelPoint(lpMyMax).N;
  record.NAtMinMz = driver.LabelPoint(lpMzMin).N;
  record.NAtMaxMz = driver.LabelPoint(lpMzMax).N;
}

std::vector<double> ColumnNLevels(const TEUCinoutdrw& driver) {
  std::vector<double> levels;
  // A negative count would become a huge size_t, so it is raised to 0 first.
  levels.reserve(size_t(std::max(driver.LevelCount(), 0)));
  for (int32_t i = 0; i < driver.LevelCount(); ++i) levels.push_back(driver.LevelN(i));
  return levels;
}

int32_t ColumnNLevelItem(const TEUCinoutdrw& driver, int32_t panel) {
  // Levels count from 1 and combo items from 0: with 5 levels, level 5 gives item 4, while levels
  // 0 and 6 give -1.
  const int32_t item = driver.GetCurrentLevel(panel) - 1;
  return item >= 0 && item < driver.LevelCount() ? item : -1;
}

TColumnCheckOutcome RunColumnCheck(TEUCinoutdrw& driver, TColumnResultTable* table,
                                   const TColumnCheckSubject& subject) {
  TColumnCheckOutcome outcome;
  if (!subject.Model) return outcome;
  TKorvDataBase& db = *subject.Model;
  // Must come before the driver is prepared, so that the counts below cover this run alone.
  db.Errors().Clear();
  const uint8_t code = db.GetDesignCode();
  driver.Prepare(subject.Model, subject.Sections, subject.Columns, code, subject.SectionIndex);
  driver.Run();
  outcome.Error = driver.Error();
  outcome.ErrorCount = db.Errors().Count();
  if (!driver.OutputRead()) {
    // Whatever stopped the check must reach the user: a refusal without an
    // entry of its own gets one.
    if (outcome.ErrorCount == 0) {
      db.Errors().Add(kColumnErrMessage, 0, {}, {},
                      outcome.Error.empty() ? ProgramText(kTextColumnNoSection) : outcome.Error, 0);
      outcome.ErrorCount = db.Errors().Count();
    }
    return outcome;
  }

  if (table) {
    // Filled before the rows are prepared and checked, so the table already holds this run's data
    // by then.
    BuildTableRecord(driver, subject, table->TableRecord);
    // A refused row does not end the check: it is noted for the caller and the rows are still
    // checked below.
    if (!table->PrepareAllRows()) {
      outcome.RefusedRow = table->RefusedRow();
      outcome.RefusedMessage = ProgramText(kTextColumnRowCaption) + "|" +
                               FormatTextArgs(ProgramText(kTextColumnRowRefused), {CodeLongName(code)});
    }
    outcome.RowsPassed = table->CheckAllRows([&](TColumnCheckPart& part) {
      driver.CheckForceRow(part);
      ++outcome.RowsChecked;
    });
  }
  // Counted again, since preparing and checking rows may have added entries; a refused row affects
  // Valid only through such an entry.
  outcome.ErrorCount = db.Errors().Count();
  outcome.Valid = outcome.ErrorCount == 0;
  return outcome;
}
