/*
 * Works out the shear capacity Vu at a distance x from the member end and compares it with |V|.
 * The check takes the effective depth from an end point of the strength diagram, sums the bar
 * forces developed at x into Np and Mp, and uses the resulting edge stress to choose the cracked
 * or the uncracked formula. Both formulas return a stress that is multiplied by b·d. The diagram
 * is built inside the section record, so a later run of it can replace points read earlier.
 */
#include "libs/concrete/qxn20318/NenShear.h"

#include <algorithm>
#include <cmath>

#include "libs/concrete/qxbet318/EquilibriumPlane.h"
#include "libs/concrete/qxn20318/NenClauseSupport.h"

namespace concrete {

namespace {

constexpr double kNenShearTopZone = 200.0;
constexpr double kNenShearMatch = 1e-6;
constexpr int32_t kNenShearDetail = 5;

// The strength diagram's state at the extreme moment of M's sign.
const MnkPunt* NenShearState(BetonDllTable* table, DrsnRecord* drsn, double N, bool first, bool* failed) {
  *failed = false;
  auto mnk = BetonIntEntry<NenMnkFn>(table, kNenSlotMnkDiagram);
  if (!mnk || !mnk(table, drsn, N, kDiagramStrength, 0, kNenShearDetail, 1)) {
    *failed = true;
    return nullptr;
  }
  const MnkDiagram& slot = drsn->diagrams[kDiagramStrength];
  if (slot.count < 1 || !slot.points) return nullptr;
  return first ? &slot.points[0] : &slot.points[slot.count - 1];
}

struct NenPrestressSteel {
  double fpd = kNenNoStrength;
  double fpud = kNenNoStrength;
};
NenPrestressSteel NenShearPrestressSteel(const MateriaalRecord* m) {
  NenPrestressSteel s;
  // The kind decides what `data` points to, so it must be tested before the cast.
  if (m && m->kind == kMaterialNenPrestress && m->data) {
    const auto* p = static_cast<const NenVoorspanStaalGegevens*>(m->data);
    s.fpd = +p->fpd;
    s.fpud = +p->fpud;
  }
  return s;
}

}  // namespace

}  // namespace concrete

using namespace concrete;

// Example: kind 2, diameter 10, fbc = fbc0 = 25, fpd = fpud = 1000 and sigmaP0 = 800, not a top
// bar, give lbpd = 0.7·1000·10/5 = 1400, f = min(18.75, 15) = 15, lt ≈ 723 and ltot ≈ 3243.
int32_t NEN6720_9_7_3(BetonDllTable*, double diameter, int32_t barKind, int32_t topBar, double fbc, double fbc0,
                      double fpd, double fpud, double sigmaP0, double* lt, double* lbpd, double* ltot) {
  if (!lt || !lbpd || !ltot) return 0;
  *lt = *lbpd = *ltot = 0.0;
  double alpha = 0.0;
  if (barKind == 2 || barKind == 4) alpha = 0.7;
  if (barKind == 5 || barKind == 6) alpha = 0.5;
  if (alpha == 0.0 || (topBar != 0 && topBar != 1)) return 0;
  const double beta = topBar ? 1.25 : 1.0;
  *lbpd = alpha * fpd * diameter / std::sqrt(fbc) * beta;
  const double f = std::min(0.75 * fbc, 0.6 * fbc0);
  *lt = 0.5 * sigmaP0 / fpd * std::sqrt(fbc / f) * *lbpd;
  *ltot = (sigmaP0 / fpud + 1.0) * *lbpd + *lt;
  return 1;
}

void NEN6720_8_2_3_2(BetonDllTable*, double sigmaN, double* tau1, double* deltaTau) {
  // Tension is positive and lowers the strength, compression raises it less steeply: 2 gives -1.0,
  // -2 gives +0.3.
  const double delta = sigmaN >= 0.0 ? -0.5 * sigmaN : -0.15 * sigmaN;
  if (deltaTau) *deltaTau = delta;
  if (tau1) *tau1 += delta;
}

// The division by d cancels when the caller multiplies by b·d, leaving b·I/S times the root.
void NEN6720_8_2_3_3(BetonDllTable*, double fb, double sigmaN, double I, double S, double d, double* tau) {
  if (!tau) return;
  *tau = I / (d * S) * std::sqrt(fb * fb + std::fabs(sigmaN) * fb);
}

int32_t NEN6720_8_2_3_1(BetonDllTable* table, DrsnRecord* drsn, double N, double sigmaN, double M, double V,
                        int32_t unitKLambda, double b, double A0, Nen8231Record* rec) {
  if (!drsn || !rec || !std::isfinite(N) || !std::isfinite(sigmaN) || !std::isfinite(M) || !std::isfinite(V) ||
      !std::isfinite(b) || !(b > 0.0))
    return 0;
  *rec = Nen8231Record{};
  bool failed = false;
  const MnkPunt* point = NenShearState(table, drsn, N, M < 0.0, &failed);
  if (failed) return 0;
  const double d = point ? point->depth : 0.0;
  double r = 0.0, g = 0.0, kLambda = 1.0;
  if (!unitKLambda) {
    // Without shear the span is as slender as can be.
    r = std::fabs(V * d) > kNenTiny ? std::fabs(M / (V * d)) : 1e99;
    // Both branches meet at r = 0.6 with g = 1.36, the lower bound of the second. For r = 1, g = 2
    // and kLambda = 6; from about r = 3.3 on kLambda stays 1.
    g = r >= 0.6 ? r * r + 1.0 : std::max(2.5 - 3.0 * r, 1.36);
    kLambda = std::max(1.0, 12.0 / g);  // the area ratio A0/(b·d) acts with exponent 0
  }
  double area = 0.0;
  const auto* details = point ? static_cast<const MnkDetail*>(point->details) : nullptr;
  for (int32_t i = 0; details && i < point->detailCount; ++i)
    if (details[i].isBar == 1 && details[i].strain > 0.0) area += details[i].area2;
  double omega = d > 0.0 ? std::min(100.0 * area / (b * d), 2.0) : 0.0;
  // The floor comes after the cap of 2 %. With unitKLambda set r stays 0, so omega is at least
  // 0.7.
  omega = std::max(omega, 0.7 - 0.5 * r);
  const NenBetonGegevens* c = NenGroupZeroConcrete(drsn);
  const double fb = c ? +c->fb : kNenNoStrength;
  const double kh = std::max(1.6 - drsn->height / 1000.0, 1.0);
  // The floor of 0.4·fb holds before the normal-stress term is added, so tension can still bring
  // tau1 below it.
  double tau1 = std::max(0.4 * fb * kLambda * kh * std::cbrt(omega), 0.4 * fb);
  double delta = 0.0;
  NEN6720_8_2_3_2(table, sigmaN, &tau1, &delta);
  rec->g = g;
  rec->r = r;
  rec->M = M;
  rec->V = V;
  rec->A0 = A0;
  rec->kLambda = kLambda;
  rec->kh = kh;
  rec->tensionArea = area;
  rec->omega = omega;
  rec->deltaTau = delta;
  rec->tau1 = tau1;
  return 1;
}

// The status is cleared before the steps that can fail, so it counts only when the result is 1.
int32_t NEN6720_Controleer_Dwarskracht(BetonDllTable* table, DrsnRecord* drsn, double N, double M, double V, double x,
                                       double b, double a, double fb0, NenShearResult* rec, int32_t* status) {
  if (!drsn || !rec || !status) return 0;
  const double inputs[] = {N, M, V, x, b, a, fb0};
  for (double v : inputs)
    if (!std::isfinite(v)) return 0;
  if (!(b > 0.0)) return 0;
  *status = 0;
  *rec = NenShearResult{};
  bool failed = false;
  const MnkPunt* point = NenShearState(table, drsn, N, M <= 0.0, &failed);
  if (failed) return 0;
  if (!point) return 1;
  const double d = point->depth;
  const NenBetonGegevens* c = NenGroupZeroConcrete(drsn);
  const double fbc = c ? +c->fbCompr : kNenNoStrength;
  const double fb = c ? +c->fb : kNenNoStrength;
  const double h = drsn->height;
  rec->fb = fb;
  rec->a = a;
  rec->b = b;
  rec->d = d;
  rec->x = x;
  rec->M = M;
  rec->V = V;
  // With h = 400 and a = 100 sections nearer than 299.5 are not checked; only the inputs, fb and d
  // are then in the record.
  if (x < h / 2.0 + a - 0.5) {
    *status = 2;
    return 1;
  }
  const DrsnGrootheden& q = drsn->quantities;
  const auto* details = static_cast<const MnkDetail*>(point->details);
  double Np = 0.0, Mp = 0.0, largestLt = 0.0;
  for (int32_t i = 0; drsn->ber && i < drsn->berCount; ++i) {
    const BerStaaf& bar = drsn->ber[i];
    if (!(bar.integrationStress > 0.0)) continue;
    // A top bar lies less than 200 below the top and more than 200 above the bottom, which
    // lengthens its anchorage by 1.25.
    const int32_t top = drsn->yMax - bar.y < kNenShearTopZone && bar.y - drsn->yMin > kNenShearTopZone ? 1 : 0;
    const NenPrestressSteel steel = NenShearPrestressSteel(bar.steel);
    const double sigma0 = bar.prestressLoadStress;
    double lt = 0.0, lbpd = 0.0, ltot = 0.0;
    NEN6720_9_7_3(table, bar.diameter, bar.barType, top, fbc, fb0, steel.fpd, steel.fpud, sigma0, &lt, &lbpd, &ltot);
    // Upper limit for the developed stress: the matching diagram bar's initial plus added stress,
    // or the bar's own integration stress if none matches.
    double reference = bar.integrationStress;
    for (int32_t k = 0; details && k < point->detailCount; ++k) {
      const MnkDetail& e = details[k];
      if (e.isBar == 1 && e.barType == bar.barType && std::fabs(e.diameter - bar.diameter) <= kNenShearMatch &&
          std::fabs(e.height - bar.y) <= kNenShearMatch) {
        reference = e.initialStress + e.stress;
        break;
      }
    }
    // The stress grows linearly from 0 to sigma0 over lt, then to fpud at ltot. With sigma0 = 800
    // and lt = 723, x = 361.5 gives 400.
    double stress = x < lt ? sigma0 * x / lt : sigma0 + (steel.fpud - sigma0) * std::min(1.0, (x - lt) / (ltot - lt));
    stress = std::min(stress, reference);
    const double force = stress * bar.area2;
    // Tension in the bar presses on the section, hence the minus signs; a bar below the centroid
    // gives a positive Mp.
    Np -= force;
    Mp -= (bar.y - q.centroid) * force;
    largestLt = std::max(largestLt, lt);
  }
  const double sigmaN = q.area > 0.0 ? (Np + N) / q.area : 0.0;
  // Distance to the edge that the total moment puts in tension, so that sigma is the largest
  // tensile edge stress.
  const double z = Mp + M <= 0.0 ? q.centroid - drsn->yMin : drsn->yMax - q.centroid;
  const double W = z > 0.0 ? q.secondMoment / z : 0.0;
  const double sigma = (W > 0.0 ? std::fabs(Mp + M) / W : 0.0) + sigmaN;
  rec->lt = largestLt;
  rec->Np = Np;
  rec->Mp = Mp;
  rec->sigma = sigma;
  rec->sigmaN = sigmaN;
  double tauU = 0.0;
  if (sigma >= 0.25 * fb) {
    // This runs the diagram again, so `point` and `details` must not be used after it; d is a
    // copy.
    if (!NEN6720_8_2_3_1(table, drsn, N, sigmaN, M, V, 1, b, 0.0, &rec->strength)) return 0;
    tauU = rec->strength.tau1;
    rec->clause = kNenClauseShearCracked;
  } else {
    rec->S = q.firstMomentAbove;
    NEN6720_8_2_3_3(table, fb, sigmaN, q.secondMoment, q.firstMomentAbove, d, &tauU);
    rec->tau8233 = tauU;
    rec->clause = kNenClauseShearUncracked;
  }
  rec->tauD = d > 0.0 ? V / (b * d) : 0.0;
  rec->tauU = tauU;
  rec->Vu = b * d * tauU;
  *status = std::fabs(V) > rec->Vu ? 1 : 0;
  return 1;
}
