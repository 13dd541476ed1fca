/*
 * Keeps a cross-section record consistent with its input. The setters store the caller's arrays
 * without copying them, and a change of outline, bars or positions discards what was calculated
 * from the earlier input. Bepaal_BerStaven then condenses the bars into a list sorted by height,
 * in memory the record owns. A record has to pass through QXBET_Init_Drsn before the setters,
 * because they free pointers held in it. QXBET_Delete_Drsn_Ber gives the calculation memory back
 * at the end.
 */
#include "libs/concrete/qxbet318/SectionRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "libs/concrete/qxbet318/ClauseEntries.h"

// The area of one bar of a diameter and bar type.
QXBET_EXPORT double QXBET_Bepaal_Staaf_Oppervlak(BetonDllTable* table, double diameter, int32_t barType);

namespace concrete {

namespace {

using namespace clause;

constexpr double kAngleTolerance = 2.220446e-16;
constexpr double kStressTolerance = 2.220446e-16;
// Bars closer than this in height, diameter and initial stress act as one.
constexpr double kBarMergeTolerance = 0.001;
// A bar that carries less area than this is left out.
constexpr double kBarMinimumArea = 0.01;
constexpr int32_t kBarCapacityStep = 10;

// The bounds start inverted, so the first point replaces both. A part without points keeps its
// inverted bounds and leaves those of the section alone; with no parts at all the height comes out
// as -2e10, so a negative height means no outline.
void ComputeSectionExtent(DrsnRecord* drsn) {
  drsn->yMin = 1e10;
  drsn->yMax = -1e10;
  for (int32_t i = 0; i < drsn->partCount; ++i) {
    DrsnOppervlak& part = drsn->parts[i];
    part.xMin = 1e10;
    part.xMax = -1e10;
    part.yMin = 1e10;
    part.yMax = -1e10;
    const int32_t points = part.points ? part.count : 0;
    for (int32_t k = 0; k < points; ++k) {
      const DrsnPunt& p = part.points[k];
      if (p.x < part.xMin) part.xMin = p.x;
      if (p.x > part.xMax) part.xMax = p.x;
      if (p.y < part.yMin) part.yMin = p.y;
      if (p.y > part.yMax) part.yMax = p.y;
    }
    if (part.yMin < drsn->yMin) drsn->yMin = part.yMin;
    if (part.yMax > drsn->yMax) drsn->yMax = part.yMax;
  }
  drsn->height = drsn->yMax - drsn->yMin;
}

// Both results are formed before either coordinate is overwritten, since ry still needs the old x.
// A positive angle turns from the x axis towards the y axis: (100, 0) turned by 90 degrees becomes
// (0, 100).
void RotatePoint(double& x, double& y, double c, double s) {
  const double rx = x * c - y * s;
  const double ry = x * s + y * c;
  x = rx;
  y = ry;
}

bool UsableBar(const LangsStaaf& bar) {
  return std::isfinite(bar.y) && std::isfinite(bar.diameter) && bar.diameter >= 0.0 &&
         std::isfinite(bar.count1) && bar.count1 >= 0.0 && std::isfinite(bar.count2) && bar.count2 >= 0.0 &&
         std::isfinite(bar.initialStress);
}

// The comparison is with the bar that opened the entry, so an entry cannot drift as bars join it.
// Of like bars at heights 0, 0.0008 and 0.0016 the second joins the first, while the third opens a
// new entry.
bool ActsAlike(const BerStaaf& entry, const LangsStaaf& bar) {
  return std::fabs(entry.y - bar.y) < kBarMergeTolerance &&
         std::fabs(entry.diameter - bar.diameter) < kBarMergeTolerance && entry.barType == bar.barType &&
         entry.steel == bar.steel && std::fabs(entry.initialStress - bar.initialStress) < kBarMergeTolerance;
}

}  // namespace

// Rebuilds the list from the start on each call. When the enlargement fails, the old array, its
// count and its capacity stay valid, but hasBars and prestressed have already been cleared.
int32_t Bepaal_BerStaven(BetonDllTable* table, DrsnRecord* drsn) {
  if (!drsn) return 0;
  drsn->hasBars = 0;
  drsn->prestressed = 0;
  const int32_t bars = drsn->bars ? std::max(drsn->barCount, 0) : 0;
  // Growth also happens at equality, so even a record without bars gets an array. From capacity 0,
  // 4 bars give 10 entries and 12 bars give 12. Merging only shortens the list, so one entry per
  // bar is enough.
  if (bars >= drsn->berCapacity) {
    int32_t capacity = drsn->berCapacity + kBarCapacityStep;
    if (bars > capacity) capacity = bars;
    void* grown = std::realloc(drsn->ber, static_cast<size_t>(capacity) * sizeof(BerStaaf));
    if (!grown) return 0;
    drsn->ber = static_cast<BerStaaf*>(grown);
    drsn->berCapacity = capacity;
  }
  int32_t count = 0;
  for (int32_t i = 0; i < bars; ++i) {
    const LangsStaaf& bar = drsn->bars[i];
    if (!UsableBar(bar)) continue;
    const double area = QXBET_Bepaal_Staaf_Oppervlak(table, bar.diameter, bar.barType);
    // Written as a negated comparison so that an area that is not a number is left out too. A bar
    // whose count2 is 0 drops out here, whatever its count1.
    if (!(area * bar.count2 >= kBarMinimumArea)) continue;
    BerStaaf* entry = nullptr;
    for (int32_t k = 0; k < count && !entry; ++k)
      if (ActsAlike(drsn->ber[k], bar)) entry = &drsn->ber[k];
    if (entry) {
      entry->count1 += bar.count1;
      entry->count2 += bar.count2;
      entry->area2 = entry->count2 * area;
      entry->area1 = entry->count1 * area;
      continue;
    }
    entry = &drsn->ber[count++];
    // The array is reused between builds and realloc does not clear it, so the fields not set
    // below would otherwise hold old values.
    std::memset(entry, 0, sizeof *entry);
    entry->y = bar.y;
    entry->diameter = bar.diameter;
    entry->barType = bar.barType;
    entry->steel = bar.steel;
    entry->count1 = bar.count1;
    entry->count2 = bar.count2;
    entry->initialStress = bar.initialStress;
    entry->prestressLoadStress = bar.initialStress;
    entry->integrationStress = bar.initialStress;
    entry->area2 = bar.count2 * area;
    entry->area1 = bar.count1 * area;
    drsn->hasBars = 1;
    if (std::fabs(bar.initialStress) > kStressTolerance) drsn->prestressed = 1;
  }
  // The stable sort keeps entries of equal height in the order of the caller's bars.
  if (count >= 2)
    std::stable_sort(drsn->ber, drsn->ber + count, [](const BerStaaf& a, const BerStaaf& b) { return a.y < b.y; });
  drsn->berCount = count;
  return 1;
}

}  // namespace concrete

using namespace concrete;

// Overwrites the record without freeing anything, so it suits a new record or one whose memory has
// been released.
void QXBET_Init_Drsn(BetonDllTable*, DrsnRecord* drsn) {
  if (!drsn) return;
  std::memset(drsn, 0, sizeof *drsn);
  drsn->position1 = kDrsnNoPosition;
  drsn->position2 = kDrsnNoPosition;
  drsn->accuracy = kDrsnAccuracy;
  drsn->yMin = 1e10;
  drsn->yMax = -1e10;
}

void QXBET_Set_Drsn_Oppervlak(BetonDllTable* table, DrsnRecord* drsn, int32_t kind, int32_t count,
                              DrsnOppervlak* parts) {
  if (!drsn) return;
  drsn->kind = kind;
  drsn->partCount = parts ? std::max(count, 0) : 0;
  drsn->parts = parts;
  drsn->angle = 0.0;
  ComputeSectionExtent(drsn);
  QXBET_Init_Drsn_Ber(table, drsn);
}

void QXBET_Set_Drsn_LangsWapening(BetonDllTable* table, DrsnRecord* drsn, int32_t count, LangsStaaf* bars) {
  if (!drsn) return;
  drsn->barCount = bars ? std::max(count, 0) : 0;
  drsn->bars = bars;
  QXBET_Init_Drsn_Ber(table, drsn);
}

void QXBET_Set_Drsn_Pos_LangsWapening(BetonDllTable* table, DrsnRecord* drsn, double position1,
                                      double position2) {
  if (!drsn) return;
  drsn->position1 = position1;
  drsn->position2 = position2;
  QXBET_Init_Drsn_Ber(table, drsn);
}

// An unusable accuracy leaves the previous one in force; zero is accepted.
void QXBET_Set_Wap_Perc_Nauw(BetonDllTable*, DrsnRecord* drsn, double accuracy) {
  if (!drsn || !std::isfinite(accuracy) || accuracy < 0.0) return;
  drsn->accuracy = accuracy;
}

void QXBET_Init_Drsn_Ber(BetonDllTable* table, DrsnRecord* drsn) {
  if (!drsn) return;
  drsn->berCount = 0;
  drsn->auxCount = 0;
  std::free(drsn->aux);
  drsn->aux = nullptr;
  QXBET_Delete_Result(table, drsn);
  for (int32_t i = 0; i < kDrsnDiagramSlots; ++i) QXBET_Init_MnkDiagram(drsn, i);
}

void QXBET_Delete_Drsn_Ber(BetonDllTable* table, DrsnRecord* drsn) {
  if (!drsn) return;
  QXBET_Init_Drsn_Ber(table, drsn);
  std::free(drsn->ber);
  drsn->ber = nullptr;
  drsn->berCapacity = 0;
  // The reset above has already freed the details that hang from the points; freeing the point
  // arrays first would lose those pointers.
  for (MnkDiagram& slot : drsn->diagrams) {
    std::free(slot.points);
    slot.points = nullptr;
    slot.capacity = 0;
  }
}

void QXBET_Delete_Result(BetonDllTable* table, DrsnRecord* drsn) {
  if (!drsn || drsn->resultKind == 0) return;
  const int slot = drsn->resultKind > kResultNenAbove ? kSlotNenDeleteResult : kSlotEc2DeleteResult;
  // Without its release the block stays attached: it belongs to the clause library.
  if (auto release = BetonVoidEntry<DeleteResultFn>(table, slot)) release(table, drsn);
}

// Writes the turned coordinates into the caller's own arrays, then sets the outline again to renew
// the extent and drop the calculation data.
void QXBET_Rotate_Drsn(BetonDllTable* table, DrsnRecord* drsn, double angle) {
  if (!drsn || !std::isfinite(angle)) return;
  if (std::fabs(angle - drsn->angle) < kAngleTolerance) return;
  const double radians = angle * M_PI / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  if (drsn->parts)
    for (int32_t i = 0; i < drsn->partCount; ++i) {
      DrsnOppervlak& part = drsn->parts[i];
      const int32_t points = part.points ? part.count : 0;
      for (int32_t k = 0; k < points; ++k) RotatePoint(part.points[k].x, part.points[k].y, c, s);
    }
  if (drsn->bars)
    for (int32_t i = 0; i < drsn->barCount; ++i) RotatePoint(drsn->bars[i].x, drsn->bars[i].y, c, s);
  QXBET_Set_Drsn_Oppervlak(table, drsn, drsn->kind, drsn->partCount, drsn->parts);
  // Stored last, because setting the outline puts the angle back to 0.
  drsn->angle = angle;
}

// Four bars on radius 100 land at about (100, 0), (0, 100), (-100, 0) and (0, -100). The layer and
// initial stress of the bars are not written, so the caller has to set them.
int32_t QXBET_Set_Wapening_Rond(BetonDllTable*, LangsStaaf* bars, int32_t count, MateriaalRecord* steel,
                                double diameter, int32_t barType, double radius) {
  if (!bars || count < 1 || !std::isfinite(diameter) || diameter < 0.0 || !std::isfinite(radius) ||
      radius < 0.0)
    return 0;
  for (int32_t i = 0; i < count; ++i) {
    const double radians = (i * 360.0 / count) * M_PI / 180.0;
    LangsStaaf& bar = bars[i];
    bar.x = radius * std::cos(radians);
    bar.y = radius * std::sin(radians);
    bar.diameter = diameter;
    bar.barType = barType;
    bar.steel = steel;
    bar.count1 = 1.0;
    bar.count2 = 1.0;
  }
  return 1;
}

void QXBET_Init_MnkDiagram(DrsnRecord* drsn, int32_t diagramType) {
  if (!drsn || diagramType < 0 || diagramType >= kDrsnDiagramSlots) return;
  MnkDiagram& slot = drsn->diagrams[diagramType];
  if (slot.points) {
    // The point cached past the counted ones has details too, but only
    // when the array holds it.
    const int32_t last = std::min(std::max(slot.count, 0), slot.capacity - 1);
    for (int32_t i = 0; i <= last; ++i) {
      std::free(slot.points[i].details);
      slot.points[i].details = nullptr;
      slot.points[i].detailCount = 0;
    }
  }
  slot.count = 0;
}
