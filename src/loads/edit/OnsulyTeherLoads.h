// Self-weight loads: one per selected truss, beam, rib, surface element and
// domain of a load case that has none yet (kinds 13, 9, 21, 15 and 25, the
// factor 1). Whether an entity carries one is read from the load chains of
// its table; it runs without a display.
#pragma once

#include <cstdint>

class TKorvDataBase;

constexpr uint8_t kTrussWeightKind = 13, kBeamWeightKind = 9, kRibWeightKind = 21, kSurfaceWeightKind = 15,
                  kDomainWeightKind = 25;

// The selected trusses, beams, ribs, loadable surface elements and domains.
int64_t CountSelfWeightCandidates(const TKorvDataBase& db);
// Appends the missing self-weight loads of the case: lines, then surface
// elements, then domains, each in index order. The number appended.
int64_t AppendSelfWeightLoads(TKorvDataBase& db, int32_t loadCase);
