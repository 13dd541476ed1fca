/*
 * Turns a section record with its acting N and M into crack-control verdicts and admissible
 * moments. The two rules for reinforced sections follow one chain: find the outermost ordinary bar
 * layer on the tension side, get its steel stress, compare diameter and spacing with limits from
 * the tables, then invert the same formulas into a stress and turn that back into a moment. The
 * prestressed rule has no layer search; it works from edge stresses and the bar details of a
 * moment-curvature diagram it has built first. The section's stored quantities are read here, not
 * computed.
 */
#include "libs/concrete/qxn20318/NenCrackControl.h"

#include <algorithm>
#include <cmath>

#include "libs/concrete/qxbet318/EquilibriumPlane.h"
#include "libs/concrete/qxn20318/NenBending.h"
#include "libs/concrete/qxn20318/NenClauseSupport.h"

namespace concrete {

namespace {

constexpr int32_t kNenEc2PrestressKind = 13;
constexpr double kNenBundleGap = 0.1;
// Serves twice in the diagram lookup: a stress below it maps to strain 0, and a diagram point
// within it counts as a hit.
constexpr double kNenStressMatch = 0.001;
// A stress difference: the search for the admissible moment settles on a step no larger than this,
// and gives up when a step exceeds the previous one by more.
constexpr double kNenAdmissibleStep = 0.1;
constexpr double kNenDiameterCap = 50.0;

// Used for the steel stress, the diagram index and the acting moment alike, so that stress, strain
// and moment refer to the same diagram.
constexpr int32_t kNenServiceDiagram = 3;

bool NenCrackPrestressing(const MateriaalRecord* m) {
  return m && (m->kind == kMaterialNenPrestress || m->kind == kNenEc2PrestressKind);
}

bool NenCrackFinite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// The tensile bar layer and what the rules read of it.
struct NenCrackLayer {
  int32_t layer = 0;
  double level = 0.0;
  double diameter = 0.0;
  int32_t barType = 0;
  MateriaalRecord* steel = nullptr;
  // Set when some bar of the layer is prestressing steel, though the bar that picks the layer
  // never is; it selects the lower row of tables 38 and 41.
  bool prestressed = false;
  double diameterEq = 0.0;
  // Stays 0 when no gap or width is found; the spacing criterion then counts as not met.
  double spacing = 0.0;
};

bool NenCrackComposite(const DrsnRecord* drsn) {
  return drsn->kind == 1 && drsn->partCount == 2 && drsn->parts && drsn->parts[0].group == 0 &&
         drsn->parts[1].group == 1 && drsn->parts[0].shape == 0 && drsn->parts[1].shape == 0;
}

// The tension side is the highest y for M above 0 and the lowest y otherwise, M of 0 included.
// Fails when no ordinary bar with a finite level exists.
bool NenCrackFindLayer(BetonDllTable* table, DrsnRecord* drsn, double M, NenCrackLayer* out) {
  if (!drsn->bars || drsn->barCount < 1) return false;
  const LangsStaaf* chosen = nullptr;
  for (int32_t i = 0; i < drsn->barCount; ++i) {
    const LangsStaaf& bar = drsn->bars[i];
    if (NenCrackPrestressing(bar.steel) || !std::isfinite(bar.y)) continue;
    // Among bars at the same level the last in the array wins; its diameter, type and steel then
    // stand for the layer.
    if (!chosen || std::fabs(bar.y - chosen->y) <= kNenTiny || (M > 0.0 ? bar.y > chosen->y : bar.y < chosen->y))
      chosen = &bar;
  }
  if (!chosen) return false;
  out->layer = chosen->layer;
  out->level = chosen->y;
  out->diameter = chosen->diameter;
  out->barType = chosen->barType;
  out->steel = chosen->steel;
  const auto inLayer = [&](int32_t i) { return drsn->bars[i].layer == out->layer; };
  double lowest = chosen->y, highest = chosen->y, counts = 0.0;
  for (int32_t i = 0; i < drsn->barCount; ++i) {
    if (!inLayer(i)) continue;
    out->prestressed = out->prestressed || NenCrackPrestressing(drsn->bars[i].steel);
    lowest = std::min(lowest, +drsn->bars[i].y);
    highest = std::max(highest, +drsn->bars[i].y);
    counts += drsn->bars[i].count1;
  }
  out->diameterEq = NenEquivalentDiameter(drsn, out->layer);
  if (drsn->kind != 0 && !NenCrackComposite(drsn)) {
    for (int32_t i = 0; i + 1 < drsn->barCount; ++i) {
      if (!inLayer(i) || !inLayer(i + 1)) {
        // Only the first unbroken run of the layer with a positive gap is measured, and its widest
        // gap counts: x of 50, 150 and 300 gives 150. Bars must be stored in rising x, because the
        // maximum drops negative differences.
        if (out->spacing != 0.0) break;
        continue;
      }
      out->spacing = std::max(out->spacing, drsn->bars[i + 1].x - drsn->bars[i].x);
    }
  } else {
    auto width = BetonVoidEntry<NenWidthFn>(table, kNenSlotWidth);
    double b = 0.0;
    if (width) {
      width(table, drsn, lowest, &b);
      // A layer whose bars lie at different levels uses the narrower of the widths at its lowest
      // and highest bar.
      if (highest - lowest >= kNenTiny) {
        double top = 0.0;
        width(table, drsn, highest, &top);
        b = std::min(b, top);
      }
    }
    // A width of 1000 with 8 bars gives 125; the floor of 1 keeps a zero count from dividing.
    out->spacing = b / std::max(counts, 1.0);
  }
  return true;
}

// Reduces the spacing limit when N is tensile (positive): with e = |M/N| it is 2e/h + 0.5, at most
// 1. For N 100000, M 10000000 and h 500, e is 100 and the factor 0.9.
double NenCrackKh(double N, double M, double h) {
  if (N > kNenTiny && std::fabs(M) > kNenTiny) return std::min(1.0, std::fabs(M / N) * 2.0 / h + 0.5);
  return 1.0;
}

// The steel stress at M, and for the sections the rule treats by hand the
// capacity Mu that scales it (0 otherwise).
struct NenCrackStress {
  bool simple = false;
  double Mu = 0.0;
  double sigma = 0.0;
  int32_t err = 0;
};

// Two routes: with N below 0.5 in size and kind 0 or 1, a deep beam or single rectangle gets a
// stress proportional to M/Mu; other sections ask the basics library. The choice is kept in
// simple, because NenCrackMomentAt must go back by the same route.
bool NenCrackSteelStress(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t spanKind,
                         int32_t loadKind, double l, double x, double y, const NenCrackLayer& layer, double fs,
                         NenCrackStress* out) {
  const bool plainKind = std::fabs(N) < 0.5 && (drsn->kind == 0 || drsn->kind == 1);
  const bool deep = plainKind && NEN6720_8_1_4_Is_Gedrongen(table, drsn->height, l, x) != 0;
  const bool rectangle = plainKind && drsn->partCount == 1 && drsn->parts && drsn->parts[0].shape == 0;
  if (deep || rectangle) {
    out->simple = true;
    if (deep) {
      Nen814Record rec{};
      int32_t status = 0;
      if (!NEN6720_8_1_4(table, drsn, 0.0, M, spanKind, loadKind, l, x, y, &rec, &status)) return false;
      out->Mu = rec.Mu;
    } else {
      const DrsnOppervlak& part = drsn->parts[0];
      const double yt = drsn->quantities.centroidTransformed;
      double A = 0.0, first = 0.0;
      for (int32_t i = 0; drsn->bars && i < drsn->barCount; ++i) {
        const LangsStaaf& bar = drsn->bars[i];
        // Only bars beyond the transformed centroid on the tension side count. If there are none,
        // or M is 0, Mu and the stress stay 0 and the rules pass no judgement.
        if (M > 0.0 ? !(bar.y > yt) : !(bar.y < yt)) continue;
        const double a = M_PI * bar.diameter * bar.diameter / 4.0 * bar.count2;
        A += a;
        first += a * bar.y;
      }
      if (M != 0.0 && A >= kNenTiny) {
        const double ya = first / A;
        const double d = M > 0.0 ? ya - part.yMin : part.yMax - ya;
        const double b = part.xMax - part.xMin;
        const NenBetonGegevens* c = NenConcreteData(part.material);
        const double fb = c ? +c->fbCompr : kNenNoStrength;
        // Steel force times lever arm. With fs 435, A 1000, d 450, b 1000 and fb 21 the arm is 450
        // - 10.74 = 439.26, so Mu is about 191 million.
        out->Mu = std::fabs(fs * A * (d - 14.0 / 27.0 * fs * A / (b * fb)));
        // Mu takes the sign of M, so the ratio M/Mu below is positive.
        if (M < 0.0) out->Mu = -out->Mu;
      }
    }
    out->sigma = std::fabs(out->Mu) > kNenTiny ? M / out->Mu * fs : 0.0;
    return true;
  }
  auto stress = BetonIntEntry<NenSteelStressFn>(table, kNenSlotSteelStress);
  double strain = 0.0;
  // An error code in err is passed on rather than treated as failure; the rules then leave out the
  // comparison with the limits.
  return stress && stress(table, drsn, N, M, kNenServiceDiagram, layer.level, layer.diameter, layer.steel,
                          &out->sigma, &strain, &out->err) != 0;
}

// The strain at which the steel's service diagram reaches the stress.
bool NenCrackStrainAt(BetonDllTable* table, const MateriaalRecord* steel, double stress, double* strain) {
  *strain = 0.0;
  if (stress < kNenStressMatch) return true;
  int32_t steelIndex = 0, concreteIndex = 0;
  if (auto indexes = BetonVoidEntry<NenDiagramIndexesFn>(table, kNenSlotDiagramIndexes))
    indexes(table, kNenServiceDiagram, &steelIndex, &concreteIndex);
  const NenBetonStaalGegevens* s = NenSteelData(steel);
  if (!s || steelIndex < 0 || steelIndex >= kSteelDiagramKinds) return false;
  const SeDiagram* d = s->diagrams[steelIndex];
  if (!d || !d->points || d->count < 1) return false;
  const auto at = [](const SeDiagramPunt& p, double e) { return p.c2 * e * e + p.c1 * e + p.c0; };
  // Start points are tried before segments, so a stress equal to that of a flat branch gives the
  // strain where the branch begins, which no inversion could supply.
  for (int32_t i = 0; i < d->count; ++i) {
    const SeDiagramPunt& p = d->points[i];
    if (std::fabs(at(p, p.strain) - stress) <= kNenStressMatch) {
      *strain = p.strain;
      return true;
    }
  }
  for (int32_t i = 0; i < d->count; ++i) {
    const SeDiagramPunt& p = d->points[i];
    const double ea = p.strain, eb = p.nextStrain;
    const double sa = at(p, ea), sb = at(p, eb);
    if (!(std::min(sa, sb) <= stress && stress <= std::max(sa, sb)) || eb <= ea) continue;
    if (std::fabs(p.c2) > 0.0) {
      // Solves c2·e² + c1·e + c0 = stress and keeps the root that lies within the segment.
      const double disc = p.c1 * p.c1 - 4.0 * p.c2 * (p.c0 - stress);
      if (disc < 0.0) continue;
      const double r = std::sqrt(disc);
      const double r1 = (-p.c1 - r) / (2.0 * p.c2), r2 = (-p.c1 + r) / (2.0 * p.c2);
      *strain = r1 >= ea && r1 <= eb ? r1 : r2;
      return true;
    }
    // On a straight segment with c1 200000 and c0 0, a stress of 200 gives strain 0.001. A flat
    // segment has no inverse, so the loop moves on.
    if (p.c1 != 0.0) {
      *strain = (stress - p.c0) / p.c1;
      return true;
    }
  }
  return false;
}

// The moment at which the layer's steel carries the stress.
bool NenCrackMomentAt(BetonDllTable* table, DrsnRecord* drsn, double N, double M, const NenCrackLayer& layer,
                      const NenCrackStress& state, double fs, double stress, double* moment) {
  // The inverse of sigma = M/Mu·fs: half of fs gives half of Mu.
  if (state.simple) {
    *moment = state.Mu * stress / fs;
    return true;
  }
  double strain = 0.0;
  if (!NenCrackStrainAt(table, layer.steel, stress, &strain)) return false;
  auto acting = BetonIntEntry<NenActingMomentFn>(table, kNenSlotActingMoment);
  // Only the sign of M matters here; it picks the side, 0 for positive and 1 otherwise.
  return acting && acting(table, drsn, N, M > 0.0 ? 0 : 1, kNenServiceDiagram, layer.level, strain, moment) != 0;
}

void NenCrackFactors(double M1, double M2, double* k1, double* k2) {
  *k1 = *k2 = 1.0;
  // M1 150 with M2 100 gives k1 1.5 and k2 1.22. Both stay 1 when M2 is practically 0 or M1 is the
  // smaller, and the cap of 2 holds k2 to 1.41.
  if (std::fabs(M2) > kNenTiny && (M1 >= M2 || std::fabs(M1 - M2) <= kNenTiny)) {
    *k1 = std::min(std::fabs(M1 / M2), 2.0);
    *k2 = std::sqrt(*k1);
  }
}

bool NenCrackInputs(const DrsnRecord* drsn, double M1, double M2, double N, double M, double l, double x, double y,
                    int32_t mode) {
  return drsn && NenCrackFinite(M1, M2, N, M) && NenCrackFinite(l, x, y, 0.0) && mode >= kNenCrackCheck &&
         mode <= kNenCrackBoth;
}

}  // namespace

double NenEquivalentDiameter(const DrsnRecord* drsn, int32_t layer) {
  if (!drsn->bars) return 0.0;
  double largest = 0.0;
  for (int32_t i = 0; i < drsn->barCount; ++i)
    if (drsn->bars[i].layer == layer) largest = std::max(largest, +drsn->bars[i].diameter);
  double sum = 0.0, counts = 0.0, bundle = 1.0;
  for (int32_t i = 0; i < drsn->barCount; ++i) {
    const LangsStaaf& bar = drsn->bars[i];
    if (bar.layer != layer) continue;
    // Only neighbours in the array are compared, so the bars of a bundle must be stored one after
    // another.
    if (i + 1 < drsn->barCount && drsn->bars[i + 1].layer == layer) {
      const LangsStaaf& next = drsn->bars[i + 1];
      const double distance = std::hypot(next.x - bar.x, next.y - bar.y);
      const double least = 2.0 / 3.0 * largest;
      const bool thick = bar.diameter >= least || std::fabs(bar.diameter - least) <= kNenTiny;
      if (std::fabs(distance - bar.diameter) <= kNenBundleGap && thick) {
        // This bar is not summed itself: the last bar of the bundle enters for all of them, with
        // its own diameter and count.
        bundle += 1.0;
        continue;
      }
    }
    // Two touching bars of 20 count as one of 28.3; with a loose bar of 16 in the same layer the
    // average is (28.3 + 16) / 2 = 22.1.
    sum += std::sqrt(bundle) * bar.count1 * bar.diameter;
    counts += bar.count1;
    bundle = 1.0;
  }
  return sum / std::max(counts, 1.0);
}

}  // namespace concrete

using namespace concrete;

int32_t NEN6720_8_7_2_T_38(BetonDllTable*, int32_t envClass, int32_t prestressed, double* c1, double* c2) {
  static constexpr double kC1[2][5] = {{5000, 3750, 2500, 2500, 2500}, {3750, 2500, 1250, 1250, 1250}};
  static constexpr double kC2[2][5] = {{1000, 750, 500, 500, 500}, {750, 500, 250, 250, 250}};
  // Cleared before the checks, so a caller that ignores the result goes on with zeros for a class
  // outside 1 to 5, and its limits become 0.
  if (c1) *c1 = 0.0;
  if (c2) *c2 = 0.0;
  if (!c1 || !c2 || envClass < 1 || envClass > 5) return 0;
  const int column = prestressed ? 1 : 0;
  *c1 = kC1[column][envClass - 1];
  *c2 = kC2[column][envClass - 1];
  return 1;
}

// The selector must equal 0, 1 or 2 exactly; the crack rules pass 0. An unknown bar type gives 0,
// which makes the diameter and spacing limits 0 too.
double NEN6720_8_7_2_T_39(BetonDllTable*, int32_t barType, double selector) {
  int column = -1;
  if (selector == 0.0) column = 0;
  if (selector == 1.0) column = 1;
  if (selector == 2.0) column = 2;
  if (column < 0) return 0.0;
  static constexpr double kSmooth[3] = {0.5, 0.25, 0.0};
  static constexpr double kProfiled[3] = {0.75, 0.5, 0.0};
  static constexpr double kRibbed[3] = {1.0, 0.75, 0.0};
  switch (barType) {
    case 1:
    case 3: return kSmooth[column];
    case 5: return kProfiled[column];
    case 2:
    case 4: return kRibbed[column];
    default: return 0.0;
  }
}

int32_t NEN6720_8_7_3_T_41(BetonDllTable*, int32_t envClass, int32_t prestressed, double* c3) {
  static constexpr double kC3[2][5] = {{80000, 60000, 40000, 40000, 40000}, {60000, 40000, 20000, 20000, 20000}};
  if (c3) *c3 = 0.0;
  if (!c3 || envClass < 1 || envClass > 5) return 0;
  *c3 = kC3[prestressed ? 1 : 0][envClass - 1];
  return 1;
}

int32_t NEN6720_8_7_4_T_43(BetonDllTable*, int32_t envClass, double* t1, double* t2, double* t3, double* t4) {
  static constexpr double kT[5][4] = {
      {1.2, 0.9, 0.6, 0.4}, {0.9, 0.6, 0.3, 0.3}, {0.6, 0.3, 0.0, 0.2}, {0.6, 0.3, 0.0, 0.2}, {0.6, 0.3, 0.0, 0.2}};
  double* out[4] = {t1, t2, t3, t4};
  for (double* t : out)
    if (t) *t = 0.0;
  // Each of the four pointers is required, even though 8.7.4 computes with the first two values
  // alone.
  if (!t1 || !t2 || !t3 || !t4 || envClass < 1 || envClass > 5) return 0;
  for (int i = 0; i < 4; ++i) *out[i] = kT[envClass - 1][i];
  return 1;
}

int32_t NEN6720_8_7_1(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t* crackType) {
  if (!drsn || !crackType || !std::isfinite(N) || !std::isfinite(M)) return 0;
  *crackType = 1;
  auto prestress = BetonIntEntry<NenPrestressLoadFn>(table, kNenSlotPrestressLoad);
  double Np = 0.0, ep = 0.0, Mp = 0.0;
  // The outcome of this call is returned at the end, not tested here, so crackType is written even
  // when the function returns 0.
  const int32_t result = prestress ? prestress(table, drsn, 2, &Np, &ep, &Mp) : 0;
  if (std::fabs(Np) < kNenTiny) {
    const double A = drsn->quantities.area, I = drsn->quantities.secondMoment, yc = drsn->quantities.centroid;
    const double z = M > 0.0 ? drsn->yMax - yc : yc - drsn->yMin;
    const double W = z > 0.0 ? I / z : 0.0;
    const NenBetonGegevens* c = NenGroupZeroConcrete(drsn);
    const double fbm = c ? +c->fbm : kNenNoStrength;
    // The type becomes 0 once the tensile edge stress reaches fbm. With A 500000, W 41.7 million,
    // N 0 and M 100 million the stress is 2.4, so an fbm of 2.0 gives 0. Without group-zero
    // concrete fbm is 1e10 and the type stays 1.
    if (A > 0.0 && W > 0.0 && N / A + std::fabs(M) / W >= fbm) *crackType = 0;
  }
  return result;
}

int32_t NEN6720_8_7_2(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double M1, double M2, double N,
                      double M, int32_t spanKind, int32_t loadKind, double l, double x, double y, int32_t mode,
                      Nen872Record* rec, int32_t* status) {
  if (!rec || !status || !NenCrackInputs(drsn, M1, M2, N, M, l, x, y, mode)) return 0;
  *status = kNenSatisfied;
  NenCrackLayer layer;
  // The status already reads satisfied when this or a later step fails, so a caller has to look at
  // the return value first.
  if (!NenCrackFindLayer(table, drsn, M, &layer) || layer.diameterEq == 0.0) return 0;
  double k1 = 1.0, k2 = 1.0;
  NenCrackFactors(M1, M2, &k1, &k2);
  const double h = drsn->height;
  // Belongs to the acting moment and is what the record reports; the search below recomputes it
  // for each trial moment.
  double kh = NenCrackKh(N, M, h);
  const double xi = NEN6720_8_7_2_T_39(table, layer.barType, 0.0);
  double c1 = 0.0, c2 = 0.0;
  NEN6720_8_7_2_T_38(table, envClass, layer.prestressed ? 1 : 0, &c1, &c2);  // an unknown class leaves 0
  const double fs = NenSteelStrength(layer.steel);
  NenCrackStress state;
  if (!NenCrackSteelStress(table, drsn, N, M, spanKind, loadKind, l, x, y, layer, fs, &state)) return 0;
  const double s = layer.spacing, eq = layer.diameterEq;
  *rec = Nen872Record{};
  rec->M = M;
  rec->N = N;
  rec->c1 = c1;
  rec->c2 = c2;
  rec->kh = kh;
  rec->xi = xi;
  rec->sigmaS = rec->sigmaSAgain = state.sigma;
  rec->fs = fs;
  rec->M1 = M1;
  rec->M2 = M2;
  rec->k1 = k1;
  rec->k2 = k2;
  rec->diameterEq = eq;
  rec->s = s;
  if (mode != kNenCrackAdmissible && state.err == 0 && state.sigma > kNenTiny) {
    const double sigma = state.sigma;
    // With xi 1, c1 3750, c2 750, stress 250 and all k factors 1, the diameter limit is 15 and the
    // spacing limit (3 - 1.3)·100 = 170. Meeting either one is enough, provided the stress does
    // not exceed fs.
    rec->diameterMax = std::min(xi * c1 / sigma, kNenDiameterCap) * k1;
    rec->sMax = std::max(0.0, (xi * c2 / sigma - 1.3) * 100.0) * kh * k2;
    const bool spaced = s > 0.0 && s <= rec->sMax;
    *status = sigma <= fs && (eq <= rec->diameterMax || spaced) ? kNenSatisfied : kNenCrackControlFails;
  }
  if (mode == kNenCrackCheck) return 1;
  const auto admissible = [&](double khNow) {
    double sigma = k1 * xi * c1 / eq;
    // The spacing limit solved for the stress; the larger stress wins because one criterion
    // suffices. With eq 16, s 150, xi 1, c1 3750, c2 750 and factors 1, the diameter allows 234
    // and the spacing 75000 / 280 = 268, so 268 holds unless fs is lower.
    if (std::fabs(s) > kNenTiny) sigma = std::max(sigma, 100.0 * xi * c2 * khNow * k2 / (130.0 * khNow * k2 + s));
    return std::min(fs, sigma);
  };
  // kh depends on the moment sought: repeat until the stress settles,
  // giving up when the steps grow or the rounds run out.
  double sigma = admissible(kh), moment = 0.0;
  if (!NenCrackMomentAt(table, drsn, N, M, layer, state, fs, sigma, &moment)) return 0;
  double lastChange = -1.0;
  bool settled = false;
  for (int round = 0; round < kNenAdmissibleRounds; ++round) {
    const double next = admissible(NenCrackKh(N, moment, h));
    const double change = std::fabs(next - sigma);
    // Taken for the new stress before the step is judged, so that the moment stored on settling
    // belongs to the last stress. Without tensile N kh stays 1 and the first round settles.
    if (!NenCrackMomentAt(table, drsn, N, M, layer, state, fs, next, &moment)) return 0;
    sigma = next;
    if (change <= kNenAdmissibleStep) {
      settled = true;
      break;
    }
    // The starting value of -1 exempts the first round, which has no earlier step to compare with.
    if (lastChange >= 0.0 && change > lastChange + kNenAdmissibleStep) break;
    lastChange = change;
  }
  if (settled) {
    rec->Madm = moment;
  } else {
    rec->Madm = 0.0;
    *status = kNenCrackControlFails;  // no admissible moment is no proof
  }
  return 1;
}

int32_t NEN6720_8_7_3(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double M1, double M2, double N,
                      double M, int32_t spanKind, int32_t loadKind, double l, double x, double y, int32_t mode,
                      Nen873Record* rec, int32_t* status) {
  if (!rec || !status || !NenCrackInputs(drsn, M1, M2, N, M, l, x, y, mode)) return 0;
  *status = kNenSatisfied;
  NenCrackLayer layer;
  if (!NenCrackFindLayer(table, drsn, M, &layer) || layer.diameterEq == 0.0) return 0;
  double k1 = 1.0, k2 = 1.0;
  NenCrackFactors(M1, M2, &k1, &k2);
  const double xi = NEN6720_8_7_2_T_39(table, layer.barType, 0.0);
  double c1 = 0.0, c2 = 0.0, c3 = 0.0;
  // c2 is fetched only because the table refuses a null pointer.
  NEN6720_8_7_2_T_38(table, envClass, layer.prestressed ? 1 : 0, &c1, &c2);
  NEN6720_8_7_3_T_41(table, envClass, layer.prestressed ? 1 : 0, &c3);
  double B = 0.0;
  // B stays 0 if the entry is absent; the c3 term then drops out and c1 alone sets the limit.
  if (auto grade = BetonVoidEntry<NenGradeFn>(table, kNenSlotConcreteGrade)) grade(table, drsn, layer.level, &B);
  const double fs = NenSteelStrength(layer.steel);
  NenCrackStress state;
  if (!NenCrackSteelStress(table, drsn, N, M, spanKind, loadKind, l, x, y, layer, fs, &state)) return 0;
  const double eq = layer.diameterEq;
  *rec = Nen873Record{};
  rec->M = M;
  rec->N = N;
  rec->c1 = c1;
  rec->c3 = c3;
  rec->xi = xi;
  rec->sigmaS = rec->sigmaSAgain = state.sigma;
  rec->B = B;
  rec->fs = fs;
  rec->M1 = M1;
  rec->M2 = M2;
  rec->k1 = k1;
  rec->diameterEq = eq;
  // Without a tensile steel stress the rule divides by zero: it has nothing
  // to judge, as for the fully developed pattern.
  if (mode != kNenCrackAdmissible && state.err == 0 && state.sigma > kNenTiny) {
    const double sigma = state.sigma;
    // With B 25, xi 1, c3 60000, c1 3750, k1 1 and stress 250 the terms are 24 and 15, so the
    // limit is 24.
    rec->diameterMax = std::min(std::max(B * xi * c3 / (sigma * sigma), xi * c1 / sigma) * k1, kNenDiameterCap);
    *status = eq <= rec->diameterMax && sigma <= fs ? kNenSatisfied : kNenCrackControlFails;
  }
  if (mode == kNenCrackCheck) return 1;
  // Solves both terms for the stress: the same numbers with eq 24 give √62500 = 250. No kh is
  // involved, so one step is enough and no search is needed.
  const double sigma = std::min(fs, std::max(std::sqrt(B * xi * k1 * c3 / eq), xi * k1 * c1 / eq));
  double moment = 0.0;
  if (!NenCrackMomentAt(table, drsn, N, M, layer, state, fs, sigma, &moment)) return 0;
  rec->Madm = moment;
  return 1;
}

int32_t NEN6720_8_7_4(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double N, double M, Nen874Record* rec,
                      int32_t* status) {
  if (!drsn || !rec || !status || !std::isfinite(N) || !std::isfinite(M)) return 0;
  *status = kNenSatisfied;
  *rec = Nen874Record{};
  auto prestress = BetonIntEntry<NenPrestressLoadFn>(table, kNenSlotPrestressLoad);
  double Np = 0.0, e = 0.0, Mp = 0.0;
  if (!prestress || !prestress(table, drsn, 2, &Np, &e, &Mp)) return 0;
  auto mnk = BetonIntEntry<NenMnkFn>(table, kNenSlotMnkDiagram);
  // Must come before the diagram slot is read, since the bar details below come from it.
  if (!mnk || !mnk(table, drsn, N, kDiagramStrength, 0, 5, 1)) return 0;
  const MnkDiagram& slot = drsn->diagrams[kDiagramStrength];
  // M up to 0 uses the first point of the diagram, positive M the last.
  const MnkPunt* point =
      slot.count > 0 && slot.points ? (M <= 0.0 ? &slot.points[0] : &slot.points[slot.count - 1]) : nullptr;
  const DrsnGrootheden& q = drsn->quantities;
  const NenBetonGegevens* c = NenGroupZeroConcrete(drsn);
  const double fbm = c ? +c->fbm : kNenNoStrength;
  double Ap = 0.0, As = 0.0, force = 0.0, moment = 0.0, xiMin = 1.0;
  const auto* details = point ? static_cast<const MnkDetail*>(point->details) : nullptr;
  for (int32_t i = 0; details && i < point->detailCount; ++i) {
    const MnkDetail& d = details[i];
    if (d.isBar != 1 || !(d.strain > 0.0)) continue;
    if (d.initialStress != 0.0) {
      Ap += d.area2;
      force += d.initialStress * d.area2;
      moment += d.initialStress * d.area2 * (d.height - q.centroid);
      xiMin = std::min(xiMin, NEN6720_8_7_2_T_39(table, d.barType, 0.0));
    } else {
      As += d.area2;
    }
  }
  // Without tensile steel the share stays 1 and xiMin becomes 0, so kXi is 0 and only fbm·t2 is
  // left as admissible stress.
  double rhoP = 1.0;
  if (As + Ap > 1e-6)
    rhoP = Ap / (As + Ap);
  else
    xiMin = 0.0;
  const double ep = force > 0.00001 ? moment / force : 0.0;
  const double h = drsn->height;
  const double a = M <= 0.0 ? q.centroid - drsn->yMin : drsn->yMax - q.centroid;
  // Distance from the prestressing steel to the tensile edge; ep is measured upward from the
  // centroid, hence the change of sign with the side.
  const double b = M <= 0.0 ? a + ep : a - ep;
  // For h 500, a 250, ep 150, rhoP 1 and positive M, b is 100, not below 50, so k = 0.15 + 0.9 -
  // 0.2 = 0.85.
  const double k = b < std::max(0.1 * h, 50.0) ? 1.0 : std::min(1.0, 0.25 * std::fabs(ep) / a + 0.9 - 0.2 * rhoP);
  const bool composite = NenCrackComposite(drsn);
  double sigmaN = (N + Np) / q.area;
  // In a composite section the prestress acts on the area of group 0 alone, N on the whole; for
  // positive M the prestress is left out.
  if (composite) sigmaN = M <= 0.0 ? N / q.area + Np / q.areaGroup0 : N / q.area;
  double t[4] = {0, 0, 0, 0};
  NEN6720_8_7_4_T_43(table, envClass, &t[0], &t[1], &t[2], &t[3]);
  const double kXi = 1.0 - (1.0 - std::sqrt(xiMin)) * rhoP;
  // With sigmaN -4, kXi 1, rhoP 1, t1 0.9, k 0.85, t2 0.6 and fbm 3 the terms are 4.21 and 1.8, so
  // 4.21 is admissible.
  const double sigmaAdm = std::max((std::fabs(sigmaN) + 1.5) * kXi * (1.5 - 0.5 * rhoP) * t[0] * k, fbm * t[1]);
  const double W = a > 0.0 ? q.secondMoment / a : 0.0;
  double edge = 0.0, Madm = 0.0;
  double prestressForStatus = Np;
  if (composite && M > kNenTiny) {
    edge = std::fabs(M) / W;
    Madm = W * sigmaAdm;
    // Forces status 2 below, so a composite section under positive M gets its stresses and Madm
    // but no verdict.
    prestressForStatus = 0.0;
  } else {
    double sN = sigmaN;
    if (composite) {
      // The eccentric prestress is also carried by group 0 alone, so its edge stress uses that
      // group's own centroid and section modulus.
      const double W0 = q.secondMomentGroup0 / (q.centroidGroup0 - drsn->yMin);
      sN -= Np * (q.centroid + e - q.centroidGroup0) / W0;
    }
    edge = std::fabs(M) / W + sN;
    // The moment at which the edge stress above equals sigmaAdm; it gets the sign of M afterwards.
    Madm = W * (sigmaAdm - sN);
  }
  if (M <= 0.0) Madm = -Madm;
  *status = sigmaAdm < edge ? 1 : kNenSatisfied;
  // Comes last because it overrides the comparison: less than half of the tensile steel
  // prestressed, or no prestress force, means no verdict.
  if (rhoP < 0.5 || std::fabs(prestressForStatus) < kNenTiny) *status = 2;
  rec->M = M;
  rec->Mp = Mp;
  rec->As = As;
  rec->Ap = Ap;
  rec->rhoP = rhoP;
  rec->k = k;
  rec->t1 = t[0];
  rec->t2 = t[1];
  rec->a = a;
  rec->ep = ep;
  rec->sigmaN = sigmaN;
  rec->sigmaEdge = edge;
  rec->sigmaAdm = sigmaAdm;
  rec->W = W;
  rec->xiMin = xiMin;
  rec->fbm = fbm;
  rec->Madm = Madm;
  return 1;
}

// Hands on the result of 8.7.4 unchanged, so its status is 0, 1 or 2 and not 1010.
int32_t NEN6720_Controleer_Scheurvorming(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double N, double M,
                                         Nen874Record* rec, int32_t* status) {
  return NEN6720_8_7_4(table, drsn, envClass, N, M, rec, status);
}
