// The reads of result objects and design results that answer "no record".
#include <cstring>
#include <vector>

#include "ui/views/ViewData.h"

bool TViewResultObjects::Displacement(int32_t, int64_t, int32_t, TDisplacementValues& v) const {
  v = TDisplacementValues{};
  return false;
}
void TViewResultObjects::BeamSections(int32_t, int32_t, int32_t, std::vector<TBeamSectionValues>& s) const {
  s.clear();
}
void TViewResultObjects::BeamStresses(int32_t, int32_t, std::vector<TRudFeszRec>& s) const { s.clear(); }
bool TViewResultObjects::TrussForce(int32_t, int32_t, float& v) const {
  v = 0;
  return false;
}
bool TViewResultObjects::TrussStress(int32_t, int32_t, float& v) const {
  v = 0;
  return false;
}
bool TViewResultObjects::RibForces(int32_t, int32_t, TRibForceRec& r) const {
  r = TRibForceRec{};
  return false;
}
bool TViewResultObjects::RibStresses(int32_t, int32_t, TRibStressRec& r) const {
  r = TRibStressRec{};
  return false;
}
bool TViewResultObjects::SurfaceForces(int64_t, int32_t, TFelIgeRec& r) const {
  r = TFelIgeRec{};
  return false;
}
bool TViewResultObjects::SurfaceDerived(int64_t, int32_t, TFelIgeDerivRec& r) const {
  r = TFelIgeDerivRec{};
  return false;
}
// Fills r[i] and ok[i] for surface first + i, so both arrays need room for n entries. With first =
// 40 and n = 3 the surfaces are 40, 41 and 42; an n of zero or less writes nothing.
void TViewResultObjects::SurfaceDerivedRun(int64_t first, int32_t n, int32_t result, TFelIgeDerivRec* r,
                                           uint8_t* ok) const {
  // A surface without a record gets flag 0 and does not end the run, so the flags have to be
  // checked entry by entry.
  for (int32_t i = 0; i < n; ++i) ok[i] = SurfaceDerived(first + i, result, r[i]) ? 1 : 0;
}
// Takes one point out of the full record that SurfaceDerived reads. The point index is zero-based,
// and r is cleared first so that both failure paths hand back an empty point.
bool TViewResultObjects::SurfaceDerivedAt(int64_t surface, int32_t result, int32_t point, TFelIgeDerivPont& r) const {
  r = TFelIgeDerivPont{};
  TFelIgeDerivRec d{};
  // The range test stands before the read: a bad index costs no record read, and d.p is indexed
  // only with a checked point.
  if (point < 0 || point >= kSurfacePoints || !SurfaceDerived(surface, result, d)) return false;
  r = d.p[point];
  return true;
}
bool TViewResultObjects::SurfaceVariations(int64_t, int32_t, TFelIgeRangeRec& r) const {
  r = TFelIgeRangeRec{};
  return false;
}
bool TViewResultObjects::SurfaceStresses(int64_t, int32_t, TSurfaceStressRec& r) const {
  r = TSurfaceStressRec{};
  return false;
}
bool TViewResultObjects::SurfaceBeds(int64_t, int32_t, TSurfaceBedRec& r) const {
  r = TSurfaceBedRec{};
  return false;
}
bool TViewResultObjects::SurfaceBedModuli(int64_t, int32_t, TFelNLRugModRec& r) const {
  r = TFelNLRugModRec{};
  return false;
}
void TViewResultObjects::SupportForces(int64_t, int32_t, std::vector<TSupportForceValues>& f) const { f.clear(); }
bool TViewResultObjects::BeamBed(int32_t, int32_t, TRudAgyReaRec& r) const {
  r = TRudAgyReaRec{};
  return false;
}
bool TViewResultObjects::RibBed(int32_t, int32_t, TBordaAgyReaRec& r) const {
  r = TBordaAgyReaRec{};
  return false;
}
bool TViewResultObjects::SpringForces(int32_t, int32_t, TRugoIgeRec& r) const {
  r = TRugoIgeRec{};
  return false;
}
bool TViewResultObjects::GapForce(int32_t, int32_t, float& v) const {
  v = 0;
  return false;
}

void TViewDesignResults::Prepare(int32_t, int32_t) const {}
bool TViewDesignResults::DesignsSurface(int64_t) const { return false; }
// sizeof r is the size of the record behind the reference, here 1008 bytes, so the whole record is
// zeroed and a reused buffer keeps nothing from an earlier surface.
bool TViewDesignResults::Reinforcement(int64_t, TSurfaceRebarRec& r) const {
  std::memset(&r, 0, sizeof r);
  return false;
}
bool TViewDesignResults::Cracks(int64_t, TCrackWidthRec& r) const {
  std::memset(&r, 0, sizeof r);
  return false;
}
bool TViewDesignResults::ReinforcementCheck(int64_t, TRebarCheckRec& r) const {
  std::memset(&r, 0, sizeof r);
  return false;
}
bool TViewDesignResults::SteelLineEntry(int64_t, TSteelLineEntry& e) const {
  std::memset(&e, 0, sizeof e);
  return false;
}
bool TViewDesignResults::SteelRecord(int64_t, TSteelDesignRec& r) const {
  std::memset(&r, 0, sizeof r);
  return false;
}
float TViewDesignResults::PlacedAmount(int64_t, int32_t) const { return 0; }
bool TViewDesignResults::ShowsSecondValue(int32_t) const { return false; }

// The local static is built on the first call and lives until the program ends. Callers can keep
// the reference and need no null test.
const TViewDesignResults& NoDesignResults() {
  static const TViewDesignResults none;
  return none;
}

// Copies the four bytes because a single in a packed block need not be aligned for a float. For k
// = 21 the offset is 20 * 4 = 80, the byte just after the four status bytes. Nothing checks k: it
// must be at least 1, and its four bytes must lie inside the block.
float SingleAt(const uint8_t* block, int32_t k) {
  float v = 0;
  std::memcpy(&v, block + size_t(k - 1) * 4, 4);
  return v;
}

// The header counts bytes from 1, the index from 0: value 1 reads index 76 and value 4 index 79. A
// value of 5 would read the first byte of single 21 instead.
uint8_t ReinforcementStatus(const uint8_t* point, int32_t value) { return point[76 + value - 1]; }
