/*
 * Works out what is left of the initial stress in prestressing bars after transfer and after the
 * long-term losses, and tests the concrete stress at transfer. The results stay in the calculation
 * bars of the section: the transfer step sets prestressLoadStress and integrationStress, and the
 * two working-prestress functions then take creep, shrinkage and relaxation off integrationStress.
 * Both run the transfer themselves first, since its stress is the start value of the losses.
 * Compression and shortening are negative throughout, so a negative strain lowers the steel
 * stress.
 */
#include "libs/concrete/qxn20318/NenPrestressLosses.h"

#include <algorithm>
#include <cmath>

#include "libs/concrete/qxn20318/NenClauseSupport.h"
#include "libs/concrete/qxn20318/NenCreep.h"
#include "libs/concrete/qxn20318/NenMaterials.h"

namespace concrete {

namespace {

// Stress at or below which a bar counts as not prestressed; it also keeps the start stress that
// NenLossApply divides by above 0.
constexpr double kNenPrestressed = 1e-6;
constexpr int32_t kNenLossCement = 2;

double NenLossModulus(BetonDllTable* table, MateriaalRecord* m) {
  auto modulus = BetonDoubleEntry<NenModulusFn>(table, kNenSlotModulus);
  return modulus ? modulus(table, m, 0) : 0.0;
}

// A missing record, another material kind or a record without data yields kNenNoStrength rather
// than an error, so the caller can divide without a test of its own.
double NenLossFpk(const MateriaalRecord* m) {
  if (!m || m->kind != kMaterialNenPrestress || !m->data) return kNenNoStrength;
  return +static_cast<const NenVoorspanStaalGegevens*>(m->data)->fpk;
}

bool NenLossLoad(BetonDllTable* table, DrsnRecord* drsn, int32_t kind, double* N, double* e, double* M) {
  auto load = BetonIntEntry<NenPrestressLoadFn>(table, kNenSlotPrestressLoad);
  return load && load(table, drsn, kind, N, e, M) != 0;
}

// Steel area as a percentage of the group 0 concrete area: 1500 mm² in 300000 mm² gives 0.5. An
// area of 0 gives ratio 0 instead of a division by zero.
double NenLossReinforcementRatio(const DrsnRecord* drsn) {
  double area = 0.0;
  for (int32_t i = 0; i < drsn->berCount; ++i) area += drsn->ber[i].area2;
  const double A0 = drsn->quantities.areaGroup0;
  return A0 > 0.0 ? 100.0 * area / A0 : 0.0;
}

// The losses of one bar for a concrete strain εs + εc: creep and shrinkage
// Δσ = Ep·(εs + εc) and relaxation. The relaxation term falls with the
// other losses and would turn negative, raising the prestress, once they
// exceed σp0/2: it stops at 0.
void NenLossApply(BetonDllTable* table, BerStaaf& bar, double strain) {
  const double sigma0 = bar.prestressLoadStress;
  const double dSigma = NenLossModulus(table, bar.steel) * strain;
  // Capped at 80 because the table answers 0 above that; without the cap a bar stressed higher
  // would show no relaxation at all.
  const double r = std::min(100.0 * sigma0 / NenLossFpk(bar.steel), 80.0);
  const double rho = NEN6720_6_3_6_T_14(table, r, bar.barType);
  // With σp0 = 1200, ρ = 2.5 and Δσ = -150 this is 0.075 · (1 - 0.25) · 1200 = 67.5, and the bar
  // loses 217.5 in total.
  const double relaxation = std::max(0.0, 3.0 * rho / 100.0 * (1.0 - 2.0 * std::fabs(dSigma) / sigma0) * sigma0);
  // Added to the present value, so the transfer must have reset this stress first; a second call
  // without it would count the losses twice. The two fields below keep the losses as positive
  // amounts when the strain is a shortening.
  bar.integrationStress += dSigma - relaxation;
  bar.zero1 = -dSigma;
  bar.zero2 = relaxation;
}

bool NenLossUsable(const DrsnRecord* drsn) { return drsn && (drsn->berCount == 0 || drsn->ber); }

}  // namespace

}  // namespace concrete

using namespace concrete;

// Interpolates linearly between the table points. At r = 65, classes 3 to 6 give 1.5 + 0.5 · 1.0 =
// 2.0 and classes 1 and 2 give 2.75. An unknown class, a NaN or an r outside 0 to 80 gives 0.
double NEN6720_6_3_6_T_14(BetonDllTable*, double r, int32_t relaxationClass) {
  static constexpr double kR[4] = {0, 60, 70, 80};
  static constexpr double kLow[4] = {0, 1.5, 2.5, 4.5};   // classes 3 to 6
  static constexpr double kHigh[4] = {0, 1.5, 4.0, 7.0};  // classes 1 and 2
  const double* column = nullptr;
  if (relaxationClass >= 3 && relaxationClass <= 6) column = kLow;
  if (relaxationClass == 1 || relaxationClass == 2) column = kHigh;
  if (!column || !(r >= 0.0) || !(r <= 80.0)) return 0.0;
  for (int i = 0; i < 3; ++i) {
    // The test on i lets r = 80 itself fall in the last interval, where f becomes 1.
    if (r < kR[i + 1] || i == 2) {
      const double f = (r - kR[i]) / (kR[i + 1] - kR[i]);
      return column[i] + f * (column[i + 1] - column[i]);
    }
  }
  return 0.0;
}

// Elastic shortening at transfer, starting from initialStress each time, so repeating it does not
// add up. Bars without initial stress, or lying in concrete that is not compressed, keep the
// stresses they had.
int32_t NEN6720_Bepaal_AanvangsVoorSpanning(BetonDllTable* table, DrsnRecord* drsn, double dM0, double Ec0) {
  if (!NenLossUsable(drsn) || !std::isfinite(dM0) || !std::isfinite(Ec0)) return 0;
  double N = 0.0, e = 0.0, M = 0.0;
  if (!NenLossLoad(table, drsn, 0, &N, &e, &M)) return 0;
  const double A0 = drsn->quantities.areaGroup0, I0 = drsn->quantities.secondMomentGroup0;
  const double yc0 = drsn->quantities.centroidGroup0;
  for (int32_t i = 0; i < drsn->berCount; ++i) {
    BerStaaf& bar = drsn->ber[i];
    const double sigmaC = N / A0 + (M + dM0) * (bar.y - yc0) / I0;
    if (bar.initialStress > kNenPrestressed && sigmaC < 0.0) {
      // The bar follows the concrete strain: Ep = 200000, Ec0 = 30000 and σc = -9 cost 60, so 1300
      // becomes 1240. A loss larger than the initial stress stops at 0.
      bar.prestressLoadStress = std::max(0.0, bar.initialStress + NenLossModulus(table, bar.steel) * sigmaC / Ec0);
      bar.integrationStress = bar.prestressLoadStress;
    }
  }
  return 1;
}

int32_t NEN6720_Bepaal_WerkVoorSpanning(BetonDllTable* table, DrsnRecord* drsn, double dN, double dM0, double dM,
                                        double grade, double Ec0, double hm, double rh, double t0, double t,
                                        int32_t) {
  if (!NenLossUsable(drsn) || !std::isfinite(dN) || !std::isfinite(dM)) return 0;
  const double phi = NEN6720_6_1_5(table, grade, 0, hm, rh, t0, kNenLossCement, t);
  // The transfer builds the calculation bars that the ratio sums.
  if (!NEN6720_Bepaal_AanvangsVoorSpanning(table, drsn, dM0, Ec0)) return 0;
  const double rho = NenLossReinforcementRatio(drsn);
  // The clause value is per mille and positive for shortening, hence the division and the sign:
  // 0.3 becomes a strain of -0.0003.
  const double shrinkage = -NEN6720_6_1_6(table, grade, 0, hm, rh, t, rho) / 1000.0;
  const double Ec = drsn->quantities.eRef;
  double N1 = 0.0, e1 = 0.0, M1 = 0.0;
  if (!NenLossLoad(table, drsn, 1, &N1, &e1, &M1)) return 0;
  const double A = drsn->quantities.area, I = drsn->quantities.secondMoment, yc = drsn->quantities.centroid;
  for (int32_t i = 0; i < drsn->berCount; ++i) {
    BerStaaf& bar = drsn->ber[i];
    if (!(bar.prestressLoadStress > kNenPrestressed)) continue;
    // The long-term stress uses the whole section, whereas the transfer used group 0 alone. Only
    // compression creeps here; tension at the bar adds no strain.
    const double sigmaC = (N1 + dN) / A + (M1 + dM) * (bar.y - yc) / I;
    const double creep = sigmaC < 0.0 ? phi * sigmaC / Ec : 0.0;
    NenLossApply(table, bar, shrinkage + creep);
  }
  return 1;
}

int32_t NEN6725_Bepaal_WerkVoorSpanning(BetonDllTable* table, DrsnRecord* drsn, double t, double rh1, double rh2,
                                        int32_t cement1, int32_t cement2, double grade0, int32_t) {
  if (!NenLossUsable(drsn) || !std::isfinite(t) || !(t >= 0.0)) return 0;
  if (!(grade0 >= 0.0001 && grade0 <= 65.0)) return 0;
  double Ec0 = 0.0;
  if (!NEN6720_6_1_3(table, grade0, &Ec0)) return 0;
  double N0 = 0.0, e0 = 0.0, M0 = 0.0;
  NenLossLoad(table, drsn, 0, &N0, &e0, &M0);
  // Passing -M0 cancels the prestress moment inside the transfer, leaving N/A0 as the concrete
  // stress at the bars. The loss loop below likewise uses the axial stress only.
  if (!NEN6720_Bepaal_AanvangsVoorSpanning(table, drsn, -M0, Ec0)) return 0;
  const DrsnGrootheden& q = drsn->quantities;
  const double h1 = q.yMaxGroup0 - q.yMinGroup0;
  const double y1 = (q.yMinGroup0 + q.yMaxGroup0) / 2.0;
  const double y2 = (drsn->yMax + q.yMaxGroup0) / 2.0;
  const double h2 = drsn->height;
  double Ba = 0.0, Bb = 0.0;
  if (auto gradeAt = BetonVoidEntry<NenGradeFn>(table, kNenSlotConcreteGrade)) {
    gradeAt(table, drsn, y1, &Ba);
    gradeAt(table, drsn, y2, &Bb);
  }
  const double B1 = (grade0 + Ba) / 2.0, B2 = (Bb + Ba) / 2.0;
  double E1 = 0.0, E2 = 0.0;
  if (!NEN6720_6_1_3(table, B1, &E1) || !NEN6720_6_1_3(table, B2, &E2)) return 0;
  const double rho = NenLossReinforcementRatio(drsn);
  // Share of the shrinkage and creep given to the first stage, the rest going to the second. For
  // h1 = 100 the root is 1000, so t = 40 gives 40 / (40 + 40) = 0.5.
  const double k = t / (t + 0.04 * std::sqrt(h1 * h1 * h1));
  // The table maximum caps the value after the stage share is applied, so each stage is limited on
  // its own; creep below works the same way.
  const auto shrink = [&](double B, double hm, double rh, double share) {
    return std::min(NEN6720_6_1_6_T_11(table, B, rh), share * NEN6720_6_1_6_T_9(table, rh) *
                                                          NEN6720_6_1_6_T_10(table, hm) *
                                                          NEN6720_6_1_5_T_6(table, B) / (1.0 + 0.2 * rho));
  };
  const auto creep = [&](double B, double hm, double rh, double t0, int32_t cement, double share) {
    return std::min(NEN6720_6_1_5_T_8(table, B, rh), share * NEN6720_6_1_5_T_4(table, rh) *
                                                         NEN6720_6_1_5_T_5(table, t0, cement) *
                                                         NEN6720_6_1_5_T_6(table, B) * NEN6720_6_1_5_T_7(table, hm));
  };
  const double shrinkage = -(shrink(B1, h1, rh1, k) + shrink(B2, h2, rh2, 1.0 - k)) / 1000.0;
  const double phi1 = creep(B1, h1, rh1, 7.0, cement1, k);
  const double phi2 = creep(B2, h2, rh2, 28.0, cement2, 1.0 - k);
  double N1 = 0.0, e1 = 0.0, M1 = 0.0;
  if (!NenLossLoad(table, drsn, 1, &N1, &e1, &M1)) return 0;
  for (int32_t i = 0; i < drsn->berCount; ++i) {
    BerStaaf& bar = drsn->ber[i];
    if (!(bar.prestressLoadStress > kNenPrestressed)) continue;
    const double sigmaC = N1 / q.areaGroup0;
    // One stress drives both stages, each with its own creep factor and modulus: σc = -8 with φ1 =
    // 0.8 and φ2 = 1.0 at E = 32000 gives -0.0002 - 0.00025.
    const double strain = sigmaC < 0.0 ? sigmaC * phi1 / E1 + sigmaC * phi2 / E2 : 0.0;
    NenLossApply(table, bar, shrinkage + strain);
  }
  return 1;
}

// Runs the transfer first, so the bars change even though this is a check. On a return of 0,
// result and flag are left as they were.
int32_t NEN6720_8_1_7(BetonDllTable* table, DrsnRecord* drsn, double fc0, double Ec0, AanvangsDrukResultaat* result,
                      int32_t* flag) {
  if (!result || !flag || !std::isfinite(fc0)) return 0;
  if (!NEN6720_Bepaal_AanvangsVoorSpanning(table, drsn, 0.0, Ec0)) return 0;
  double N = 0.0, e = 0.0, M = 0.0;
  if (!NenLossLoad(table, drsn, 1, &N, &e, &M)) return 0;
  const DrsnGrootheden& q = drsn->quantities;
  const double top = N / q.areaGroup0 + (q.yMaxGroup0 - q.centroidGroup0) * M / q.secondMomentGroup0;
  const double bottom = N / q.areaGroup0 - (q.centroidGroup0 - q.yMinGroup0) * M / q.secondMomentGroup0;
  double fb = 0.0;
  // The first part of group 0 supplies the strength. If there is none, fb stays 0, the limit
  // cannot rise above 0 and the flag is set.
  for (int32_t i = 0; drsn->parts && i < drsn->partCount; ++i) {
    if (drsn->parts[i].group != 0) continue;
    const NenBetonGegevens* c = NenConcreteData(drsn->parts[i].material);
    fb = c ? +c->fbCompr : kNenNoStrength;
    break;
  }
  *result = AanvangsDrukResultaat{};
  result->M = M;
  result->N = N;
  result->e = e;
  result->sigma = std::fabs(std::min(top, bottom));
  // The lower of the two limits governs: fb = 27 and fc0 = 30 give 20.25 against 18, so 0.6 · fc0
  // is taken. Reaching the limit exactly already sets the flag.
  if (0.75 * fb <= 0.6 * fc0) {
    result->factor = 0.75;
    result->reference = fb;
  } else {
    result->factor = 0.6;
    result->reference = fc0;
  }
  result->limit = result->factor * result->reference;
  *flag = result->sigma >= result->limit ? 1 : 0;
  return 1;
}

int32_t NEN6720_Controleer_AanvangsDrukspanning(BetonDllTable* table, DrsnRecord* drsn, double fc0, double Ec0,
                                                AanvangsDrukResultaat* result, int32_t* flag) {
  return NEN6720_8_1_7(table, drsn, fc0, Ec0, result, flag);
}
