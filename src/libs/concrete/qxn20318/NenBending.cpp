/*
 * Checks a concrete section in bending by NEN 6720: ordinary, deep-beam and unreinforced moment
 * capacity, plus a limit on the depth of the compression zone. NEN6720_8_1 picks one of the three
 * capacity checks from the bars and proportions of the section and keeps the outcome in a block
 * hung on the section; the compression zone check is called on its own. Capacities, tension steel
 * and moment-curvature diagrams come from basics library entries looked up in the table, so an
 * unbound slot makes a check return 0. In the checks the return value says whether the check could
 * run, and the status carries the verdict.
 */
#include "libs/concrete/qxn20318/NenBending.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "libs/concrete/qxbet318/EquilibriumPlane.h"
#include "libs/concrete/qxn20318/NenClauseSupport.h"

namespace concrete {

namespace {

bool NenBendFinite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// The capacity on the side that M puts in tension, by the basics library.
bool NenBendCapacity(BetonDllTable* table, DrsnRecord* drsn, double N, double M, double* Mu) {
  *Mu = 0.0;
  auto mu = BetonIntEntry<NenMuFn>(table, kNenSlotMu);
  // A moment of exactly zero takes side 1, the same as a negative one.
  return mu && mu(table, drsn, N, 0, 0, M > 0.0 ? 0 : 1, Mu) != 0;
}

}  // namespace

// Inner lever arm z of a deep beam, capped at 0.95·d. With span kind 1, load kind 0, h = 1000 and
// l = 2000 the arm is min(400 + 400, 1200) = 800; d = 800 then lowers it to 760.
void NenDeepBeamLeverArm(double h, double d, int32_t spanKind, int32_t loadKind, double l, double x, double y,
                         Nen814Record* rec) {
  double arm = 0.0, L = 0.0;
  int32_t rule = 0;
  if (spanKind == 1) {
    if (loadKind == 0) {
      arm = std::min(0.4 * h + 0.2 * l, 0.6 * l);
    } else {
      rule = 3;
      // A missing y is taken as 0.75·l, after which l is replaced by 2·y, and this replaced l goes
      // into the record. With l = 2000 and y = 0, y becomes 1500 and l 3000.
      if (y < kNenTiny) y = 0.75 * l;
      l = 2.0 * y;
      arm = std::min(0.4 * h + 0.2 * l, 0.8 * l);
    }
  } else {
    rule = loadKind == 0 ? 1 : 2;
    if (x < kNenTiny) x = l;
    L = loadKind == 0 ? x : 1.5 * x;
    arm = std::min(0.3 * L + 0.3 * h, 0.75 * L);
  }
  rec->rule = rule;
  rec->h = h;
  rec->d = d;
  rec->l = l;
  rec->L = L;
  rec->y = y;
  rec->z = std::min(arm, 0.95 * d);
}

// Gives the section a fresh zeroed block, after the previous result is released by whichever
// library made it. The section owns the block and NEN6720_Delete_Result frees it; null means there
// is no new block.
NenBendingResult* NenNewBendingResult(BetonDllTable* table, DrsnRecord* drsn) {
  if (drsn->resultKind > kResultNenAbove) {
    NEN6720_Delete_Result(table, drsn);
  } else if (drsn->resultKind != 0) {
    if (auto release = BetonVoidEntry<NenDeleteResultFn>(table, kNenSlotDeleteResult)) release(table, drsn);
  }
  // A block of another library that could not be released stays its own.
  if (drsn->resultKind != 0) return nullptr;
  auto* block = static_cast<NenBendingResult*>(std::calloc(1, sizeof(NenBendingResult)));
  if (!block) return nullptr;
  drsn->result = block;
  drsn->resultKind = kResultNenBending;
  return block;
}

}  // namespace concrete

using namespace concrete;

int32_t NEN6720_8_1_1(BetonDllTable* table, DrsnRecord* drsn, double N, double M, Nen811Record* rec,
                      int32_t* status) {
  if (!drsn || !rec || !status || !NenBendFinite(N, M)) return 0;
  *status = kNenSatisfied;
  double Mu = 0.0;
  if (!NenBendCapacity(table, drsn, N, M, &Mu)) return 0;
  const double h = drsn->height;
  double design = M, minimum = 0.0;
  if (N < 0.0) {
    // The normal force acts with at least 0.05·h of eccentricity, and the
    // section carries at least 0.1·h of it.
    const double extra = std::fabs(N) * 0.05 * h;
    // The extra moment takes the sign of M, so it always increases the magnitude. For N = −200 kN,
    // h = 500 and M = −3 kNm the design moment is −8 kNm, but the minimum of 10 kNm governs.
    design = M <= 0.0 ? M - extra : M + extra;
    minimum = std::fabs(N) * 0.1 * h;
  }
  if (std::fabs(Mu) < kNenTiny)
    *status = kNenNoCapacity;
  else
    *status = std::max(std::fabs(design), minimum) <= 0.5 * h + std::fabs(Mu) ? kNenSatisfied
                                                                              : kNenMomentExceedsCapacity;
  // The record keeps the moment as given, not the increased design moment.
  rec->M = M;
  rec->N = N;
  rec->Mu = Mu;
  return 1;
}

int32_t NEN6720_Controleer_Sterkte(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                   NenStrengthRecord* rec, int32_t* status) {
  if (!rec) return 0;
  // Clears the record from byte 32 onwards; this happens even when the check then rejects its
  // input.
  std::memset(reinterpret_cast<char*>(rec) + 32, 0, sizeof(NenStrengthRecord) - 32);
  return NEN6720_8_1_1(table, drsn, N, M, &rec->check, status);
}

// Unlike NEN6720_8_1_1, this adds no eccentricity: N influences only the capacity.
int32_t NEN6720_8_1_6(BetonDllTable* table, DrsnRecord* drsn, double N, double M, Nen816Record* rec,
                      int32_t* status) {
  if (!drsn || !rec || !status || !NenBendFinite(N, M)) return 0;
  *status = kNenSatisfied;
  double Mu = 0.0;
  if (!NenBendCapacity(table, drsn, N, M, &Mu)) return 0;
  if (std::fabs(Mu) < kNenTiny)
    *status = kNenNoCapacity;
  else
    *status = std::fabs(M) <= 0.5 * drsn->height + std::fabs(Mu) ? kNenSatisfied : kNenMomentExceedsCapacity;
  rec->M = M;
  rec->Mu = Mu;
  return 1;
}

// Returns 1 for a deep beam: l below 3·h and x/h below 2. For h = 1000, l = 2900 with x = 1900
// qualifies, while l = 3000 does not. The 0.0001 added to x makes a ratio of exactly 2 fail.
int32_t NEN6720_8_1_4_Is_Gedrongen(BetonDllTable*, double h, double l, double x) {
  if (!std::isfinite(h) || !std::isfinite(l) || !std::isfinite(x)) return 0;
  if (std::fabs(h) < kNenTiny) return 0;
  if (l >= 3.0 * h || std::fabs(l - 3.0 * h) <= kNenTiny) return 0;
  return (x + 0.0001) / h <= 2.0 ? 1 : 0;
}

int32_t NEN6720_8_1_4(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t spanKind,
                      int32_t loadKind, double l, double x, double y, Nen814Record* rec, int32_t* status) {
  if (!drsn || !rec || !status || !NenBendFinite(N, M) || !NenBendFinite(l, x) || !std::isfinite(y)) return 0;
  *status = kNenSatisfied;
  const int32_t flag = M <= -kNenTiny ? 1 : 0;
  auto tension = BetonIntEntry<NenTensionSteelFn>(table, kNenSlotTensionSteel);
  double At = 0.0, yt = 0.0;
  if (!tension || !tension(table, drsn, N, 0, 0, flag, &At, &yt)) return 0;
  // Effective depth runs from the edge opposite the tension steel: yMin for flag 0, yMax for flag
  // 1.
  const double d = flag == 0 ? yt - drsn->yMin : drsn->yMax - yt;
  NenDeepBeamLeverArm(drsn->height, d, spanKind, loadKind, l, x, y, rec);
  double fs = kNenNoStrength;
  // One layer's steel sets the strength for the whole of At: the first layer for a negative
  // moment, otherwise the last, so the order of the layers matters.
  if (drsn->ber && drsn->berCount > 0) fs = NenSteelStrength(drsn->ber[flag ? 0 : drsn->berCount - 1].steel);
  double Mu = rec->z * At * fs;
  if (flag) Mu = -Mu;
  *status = std::fabs(M) <= std::fabs(Mu) + kNenTiny ? kNenSatisfied : kNenMomentExceedsCapacity;
  rec->M = M;
  rec->N = N;
  rec->Mu = Mu;
  rec->At = At;
  rec->level = yt;
  rec->fs = fs;
  return 1;
}

// The areas and forces are summed onto what the record already holds, so the caller must pass it
// zeroed.
int32_t NEN6720_8_1_3(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t side, double M1, double M2,
                      Nen813Record* rec, int32_t* status) {
  if (!drsn || !rec || !status || !NenBendFinite(N, M1) || !std::isfinite(M2)) return 0;
  *status = kNenSatisfied;
  rec->N = N;
  rec->side = side;
  rec->M1 = M1;
  rec->M2 = M2;
  // A section mostly in compression is a column: no limit on its zone.
  if (-N >= 0.1 * drsn->quantities.area * NenFirstPartCompression(drsn)) return 1;
  // Compression beyond 0.5 is left out: the ultimate diagram is then made with zero force.
  // Otherwise the strength diagram is made with N itself.
  const int32_t type = N < -0.5 ? kDiagramUltimate : kDiagramStrength;
  const double force = N < -0.5 ? 0.0 : N;
  auto mnk = BetonIntEntry<NenMnkFn>(table, kNenSlotMnkDiagram);
  if (!mnk || !mnk(table, drsn, force, type, 0, 0, 1)) return 0;
  const MnkDiagram& slot = drsn->diagrams[type];
  if (slot.count < 1 || !slot.points) {
    // An empty diagram is a failure when the section has bars, but a verdict when it has none.
    if (drsn->barCount != 0) return 0;
    *status = kNenNoTensileBars;
    return 1;
  }
  // The two ends of the diagram stand for the two bending directions; side 0 reads the last point.
  const MnkPunt& point = side == 0 ? slot.points[slot.count - 1] : slot.points[0];
  rec->x = point.x;
  rec->d = point.depth;
  const auto* details = static_cast<const MnkDetail*>(point.details);
  bool any = false;
  for (int32_t i = 0; details && i < point.detailCount; ++i) {
    const MnkDetail& e = details[i];
    if (e.isBar != 1 || !(e.strain > 0.0)) continue;
    any = true;
    if (e.initialStress == 0.0) {
      rec->areaOther += e.area2;
      rec->otherForce += e.area2 * e.lastStress;
    } else {
      rec->areaPrestressed += e.area2;
      rec->prestressedForce += (e.lastStress - e.initialStress) * e.area2;  // (1 − σ0/f)·A·f
    }
  }
  if (!any) {
    *status = kNenNoTensileBars;
    return 1;
  }
  const double areas = rec->areaOther + rec->areaPrestressed;
  if (areas > 1e-6) rec->fsEq = (rec->otherForce + rec->prestressedForce) / areas;
  // Redistribution counts only for moments of equal sign. M1 = 100 with M2 = 85 gives 0.15, M2 =
  // 70 is held at 0.2, and M2 above M1 gives 0.
  if (M1 * M2 > 0.0 && std::fabs(M1) > 1e-6) rec->delta = std::clamp(1.0 - M2 / M1, 0.0, 0.2);
  // An equivalent stress of 435 gives 500/935 = 0.535, less the redistribution, as the largest
  // x/d.
  rec->xi = 500.0 / (rec->fsEq + 500.0) - rec->delta;
  *status = rec->x / rec->d <= 1.0001 * rec->xi || rec->d <= 0.5 * drsn->height ? kNenSatisfied : kNenZoneTooDeep;
  return 1;
}

int32_t NEN6720_Controleer_Maximum_Wapening(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t side,
                                            double M1, double M2, Nen813Record* rec, int32_t* status) {
  return NEN6720_8_1_3(table, drsn, N, side, M1, M2, rec, status);
}

int32_t NEN6720_8_1(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t spanKind, int32_t loadKind,
                    double l, double x, double y, double* Mu, int32_t* status) {
  if (Mu) *Mu = 0.0;
  if (!drsn || !Mu || !status) return 0;
  *status = kNenSatisfied;
  Nen811Record ordinary{};
  Nen814Record deep{};
  Nen816Record plain{};
  int32_t ok = 0, deepBeam = 0;
  const bool reinforced = drsn->barCount != 0;
  if (!reinforced) {
    ok = NEN6720_8_1_6(table, drsn, N, M, &plain, status);
    *Mu = plain.Mu;
  } else if (NEN6720_8_1_4_Is_Gedrongen(table, drsn->height, l, x)) {
    deepBeam = 1;
    ok = NEN6720_8_1_4(table, drsn, N, M, spanKind, loadKind, l, x, y, &deep, status);
    *Mu = deep.Mu;
  } else {
    ok = NEN6720_8_1_1(table, drsn, N, M, &ordinary, status);
    *Mu = ordinary.Mu;
  }
  // The block is made even when the check failed, and success needs both. An ordinary section
  // stores only the common fields.
  NenBendingResult* block = NenNewBendingResult(table, drsn);
  if (block) {
    block->M = M;
    block->N = N;
    block->Mu = *Mu;
    block->reinforced = reinforced ? 1 : 0;
    block->deepBeam = deepBeam;
    if (deepBeam) block->deep = deep;
    if (!reinforced) block->plain = plain;
  }
  return ok && block ? 1 : 0;
}

// Leaves results of other kinds alone. Resetting pointer and kind keeps a second call from freeing
// the block twice.
void NEN6720_Delete_Result(BetonDllTable*, DrsnRecord* drsn) {
  if (!drsn || drsn->resultKind <= kResultNenAbove) return;
  std::free(drsn->result);
  drsn->result = nullptr;
  drsn->resultKind = 0;
}
