/*
 * Prepares what surface governing builds work on: the points per surface, blocks that fit a memory
 * budget, default combination entries, and group kinds adjusted for naming the leading case.
 */
#include "results/store/SurfaceGoverning.h"

#include <algorithm>

#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ResultSets.h"

std::vector<int32_t> SurfaceResultPoints(TKorvDataBase& db, int32_t count) {
  std::vector<int32_t> points(size_t(count > 0 ? count : 0), 0);
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int32_t s = 1; s <= count && s <= surfaces.Count(); ++s)
    points[size_t(s - 1)] = SurfacePointCount(TDBFeluletObj::CornersOf(surfaces.Surface(s)));
  return points;
}

int64_t GoverningBufferBytes = int64_t(256) << 20;

int32_t GoverningBlockSurfaces(int32_t surfaces, int32_t cases, int32_t recordBytes) {
  const int64_t perSurface = int64_t(std::max(cases, 1)) * std::max(recordBytes, 1);
  // With 256 MiB, 100 cases and records of 1000 bytes, a block takes 268435456 / 100000 = 2684
  // surfaces. A surface whose records exceed the buffer alone still gets a block of one.
  return int32_t(std::clamp<int64_t>(GoverningBufferBytes / perSurface, 1, std::max(surfaces, 1)));
}

void FillSurfaceCombinations(uint8_t* leading, uint8_t* leading2, TCaseSet13* members, int32_t n,
                             const TCaseSet13& permanent) {
  for (int32_t i = 0; i < n; ++i) {
    leading[i] = leading2[i] = 0;
    members[i] = permanent;
  }
}

void LeadingAlwaysLeads(TGoverningModel& m) {
  if (m.Rules != TRuleSet::HungarianDutch) return;
  for (TGovGroup& g : m.Groups)
    if (g.Kind == gkAccidental) g.Kind = gkVariable;
}
