/*
 * Designs the reinforcement of a concrete section for a normal force and a moment, and checks or
 * designs the minimum reinforcement against the cracking load. A full design first picks the deep
 * beam or the ordinary route; the ordinary one limits the compression zone, raises the moment for
 * compression and then uses a closed formula for a plain rectangle or a search reached through the
 * function table. The minimum design sends the cracking load through that same route. Steel 1 sits
 * at position1 and is the tensile steel for a positive moment, steel 2 at position2 for a negative
 * one. Two single precision functions at the end give the closed formula on its own.
 */
#include "libs/concrete/qxn20318/NenReinforcementDesign.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/concrete/qxbet318/SectionCapacity.h"
#include "libs/concrete/qxn20318/NenClauseSupport.h"

namespace concrete {

namespace {

// Returned as a steel area when no amount of steel helps. The closed formula reports this through
// the area alone and leaves the status at satisfied.
constexpr double kNenDesignNoSolution = 1.0e10;
constexpr double kNenDesignAllowance = 0.1;  // mm² added to the closed formula
constexpr double kNenDesignMaxShare = 0.08;  // largest total steel of the search, × A
// Used three ways: on the design moment, on the required area, and as a divisor that leaves 1 /
// 1.25 = 80 % of the bars.
constexpr double kNenMinimumRaise = 1.25;

bool NenDesignFinite(double a, double b, double c) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// A position counts as set when it is finite, is not the marker for a missing one and lies within
// the section, with a small tolerance at both edges.
bool NenDesignPositionSet(const DrsnRecord* drsn, double position) {
  return std::isfinite(position) && position != kDrsnNoPosition && position >= drsn->yMin - kNenTiny &&
         position <= drsn->yMax + kNenTiny;
}

// The closed formula of a single rectangle: As at the tensile position, A's
// at the other.
void NenDesignRectangle(const DrsnRecord* drsn, const MateriaalRecord* steel, double M, double xmax, double* As,
                        double* Asc) {
  const DrsnOppervlak& part = drsn->parts[0];
  const NenBetonGegevens* c = NenConcreteData(part.material);
  const NenBetonStaalGegevens* s = NenSteelData(steel);
  const double fb = c ? +c->fbCompr : kNenNoStrength;
  const double ecu = c ? +c->epsUltimate : 0.0;
  const double fs = s ? +s->fs : kNenNoStrength;
  const double Es = s ? +s->modulus : 0.0;
  const double b = part.xMax - part.xMin;
  const double h = part.yMax - part.yMin;
  const bool positive = M > 0.0;
  // Distance of the tensile steel from its own edge; a below is the same for the compression
  // steel. Both swap sides with the sign of M.
  const double c1 = positive ? part.yMax - drsn->position1 : drsn->position2 - part.yMin;
  const double a = positive ? drsn->position2 - part.yMin : part.yMax - drsn->position1;
  const double d = h - c1;
  const double x = xmax;
  const double Mabs = std::fabs(M);
  // Steel that balances a zone of depth xmax, with 0.75 as the mean stress share and 7/18 x as the
  // depth of its resultant. For fb = 15, fs = 435, b = 300, d = 450 and x = 225, A0 is about 1746
  // mm² and M0 about 275 kNm; up to M0 no compression steel is needed.
  const double A0 = 0.75 * fb * b * x / fs;
  const double M0 = (d - 7.0 / 18.0 * x) * A0 * fs;
  if (Mabs <= M0) {
    *As = NenRectangleSteel(fb, fs, b, d, Mabs) + kNenDesignAllowance;
    *Asc = 0.0;
  } else {
    const double dM = Mabs - M0;
    // Strains are linear over the height: ecu = 0.0035, x = 225 and a = 50 give 0.00272, which at
    // Es = 200000 exceeds fs = 435 and is capped there. Steel below the zone gets strain 0 and so
    // no solution.
    const double epsC = std::max(0.0, ecu * (x - a) / x);
    const double sigmaC = std::min(fs, Es * epsC);
    const double sigmaT = std::min(fs, Es * ecu * (d - x) / x);
    // The excess moment is carried as a couple between both steels; an arm under 1 mm would make
    // the areas meaningless.
    if (d - a >= 1.0) {
      *As = A0 + dM / (d - a) / sigmaT;
      *Asc = sigmaC <= 0.0001 ? kNenDesignNoSolution : dM / (d - a) / sigmaC;
    } else {
      *As = *Asc = kNenDesignNoSolution;
    }
  }
  *As = std::max(*As, 0.0);
  *Asc = std::max(*Asc, 0.0);
}

// One ordinary design for the moment M (already with its additions) and the
// limit depth xmax.
int32_t NenDesignOnce(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t designOption,
                      double xmax, MateriaalRecord* steel, double* As1, double* As2, int32_t* status) {
  *As1 = *As2 = 0.0;
  *status = kNenSatisfied;
  // The closed formula holds only for one rectangular part with practically no normal force,
  // section kind 0 or 1 and design option 0; the rest goes to the search.
  const bool rectangle = std::fabs(N) < 0.5 && drsn->partCount == 1 && drsn->parts && drsn->parts[0].shape == 0 &&
                         (drsn->kind == 0 || drsn->kind == 1) && designOption == 0;
  if (rectangle) {
    // The formula divides by the depth of the zone and measures from the
    // positions: without them it has no answer, and a zone of no depth is
    // left to the search.
    if (!NenDesignPositionSet(drsn, drsn->position1) || !NenDesignPositionSet(drsn, drsn->position2)) {
      *status = kAbenPositionMissing;
      // A missing position is reported in the status with areas of 0, while the call itself counts
      // as successful.
      return 1;
    }
    if (xmax > 0.0) {
      double As = 0.0, Asc = 0.0;
      // The formula knows only tensile and compression steel; the sign of M then decides which of
      // the two becomes As1.
      NenDesignRectangle(drsn, steel, M, xmax, &As, &Asc);
      *As1 = M > 0.0 ? As : Asc;
      *As2 = M > 0.0 ? Asc : As;
      return 1;
    }
  }
  // The search is given total steel bounds of 0 and 8 % of the concrete area, and also handles an
  // xmax of 0. An empty table slot is a failure.
  auto aben = BetonIntEntry<NenAbenFn>(table, kNenSlotAben);
  if (!aben) return 0;
  return aben(table, drsn, N, M, designOption, xmax, steel, 0.0, kNenDesignMaxShare * drsn->quantities.area, As1,
              As2, status);
}

// Modulus for the tensile edge, which is yMax for a positive moment and yMin otherwise. An edge
// that does not lie beyond the centroid gives 0.
double NenSectionModulus(const DrsnRecord* drsn, double M) {
  const double yc = drsn->quantities.centroid;
  const double z = M > 0.0 ? drsn->yMax - yc : yc - drsn->yMin;
  return z > 0.0 ? drsn->quantities.secondMoment / z : 0.0;
}

double NenSignOf(double v) { return v < -kNenTiny ? -1.0 : 1.0; }

}  // namespace

// Solves M = As·fs·(d - 7/18 x) with x = As·fs / (0.75·fb·b) for the smaller root. For fb = 15, fs
// = 435, b = 300, d = 450 and M = 100 kNm this is about 544 mm². A moment beyond the formula's
// reach has its root held at 0 instead of giving NaN.
double NenRectangleSteel(double fb, double fs, double b, double d, double M) {
  const double root = d * d - 56.0 * M / (27.0 * fb * b);
  return 27.0 * fb * b / (28.0 * fs) * (d - std::sqrt(std::max(root, 0.0)));
}

// Scales N and M together, at constant eccentricity, until the tensile edge reaches 1.4·fbm. Mr
// and Nr both 0 tell the callers that the section does not crack.
NenCrackingLoad NenCrackingLoadOf(const DrsnRecord* drsn, double N, double M) {
  NenCrackingLoad r;
  r.A = drsn->quantities.area;
  r.W = NenSectionModulus(drsn, M);
  const NenBetonGegevens* c = NenGroupZeroConcrete(drsn);
  r.fbm = c ? +c->fbm : kNenNoStrength;
  r.e = std::fabs(N) > kNenTiny ? std::fabs(M / N) : 0.0;
  const double core = r.A > 0.0 ? r.W / r.A : 0.0;
  const double base = 1.4 * r.fbm;
  // k below equals e divided by this core size, so leaving here also keeps k - 1 above zero in the
  // compression case.
  if (N < -kNenTiny && std::fabs(M) > kNenTiny && (r.e <= core || std::fabs(r.e - core) <= kNenTiny)) {
    return r;  // the force lies in the core: the section does not crack
  }
  if (std::fabs(M) <= kNenTiny) {
    if (std::fabs(N) >= kNenTiny) {
      r.Nr = base * r.A;
    } else {
      // Stands for an infinite ratio of bending to axial stress, as there is no normal force.
      r.k = 1e99;
      r.Mr = base * r.W;
    }
  } else if (std::fabs(N) >= kNenTiny) {
    r.k = r.A * r.e / r.W;
    // k is bending stress over axial stress. With 1.4·fbm = 4 and k = 3, tension splits into 3 + 1
    // = 4, while compression needs 6 - 2 = 4.
    if (N > 0.0) {
      r.Mr = base * r.W * r.k / (r.k + 1.0);
      r.Nr = base * r.A / (r.k + 1.0);
    } else {
      r.Mr = base * r.W * r.k / (r.k - 1.0);
      r.Nr = base * r.A / (r.k - 1.0);
    }
  } else {
    r.k = 1e99;
    r.Mr = base * r.W;
  }
  // The formulas yield magnitudes; the signs of the load are put back so that the result can be
  // passed on as a load.
  r.Mr = std::fabs(r.Mr) * NenSignOf(M);
  r.Nr = std::fabs(r.Nr) * NenSignOf(N);
  return r;
}

}  // namespace concrete

using namespace concrete;

// Fills the record with the largest allowed depth of the compression zone. It returns 1 on every
// path, so callers must read x, where 0 means that no limit was set.
int32_t NEN6720_8_1_3_d(BetonDllTable*, DrsnRecord* drsn, double N, int32_t side, double M1, double M2,
                        MateriaalRecord* steel, Nen813Record* rec) {
  if (!rec) return 1;
  *rec = Nen813Record{};
  rec->N = N;
  rec->side = side;
  rec->M1 = M1;
  rec->M2 = M2;
  if (!drsn || !NenDesignFinite(N, M1, M2)) return 1;
  // From a compression of a tenth of A times the strength upward, no limit applies and the rest of
  // the record stays 0.
  if (!(-N < 0.1 * drsn->quantities.area * NenFirstPartCompression(drsn))) return 1;
  rec->d = side == 0 ? drsn->position1 - drsn->yMin : drsn->yMax - drsn->position2;
  rec->fsEq = NenSteelStrength(steel);
  // A drop from M1 = 100 to M2 = 85 gives δ = 0.15. With fs = 435, ξ = 500/935 - 0.15 = 0.385, so
  // d = 450 allows x = 173.
  if (M1 * M2 > 0.0 && std::fabs(M1) > kNenTiny) rec->delta = std::clamp(1.0 - M2 / M1, 0.0, 0.2);
  rec->xi = 500.0 / (rec->fsEq + 500.0) - rec->delta;
  rec->x = rec->xi * rec->d;
  return 1;
}

// Deep beam design: the steel follows from the lever arm z that the helper writes into rec, so the
// helper must run before the area is worked out. M = 200 kNm, fs = 435 and z = 800 give 575 mm².
// Only the tensile side receives steel, and a moment near 0 counts as positive.
int32_t NEN6720_8_1_4_d(BetonDllTable*, DrsnRecord* drsn, double N, double M, MateriaalRecord* steel,
                        int32_t spanKind, int32_t loadKind, double l, double x, double y, double* As1, double* As2,
                        Nen814Record* rec, int32_t* status) {
  if (As1) *As1 = 0.0;
  if (As2) *As2 = 0.0;
  if (status) *status = kNenSatisfied;
  if (!drsn || !As1 || !As2 || !rec || !status || !NenDesignFinite(N, M, l) || !NenDesignFinite(x, y, 0.0))
    return 1;
  const bool first = M > -kNenTiny;
  const double level = first ? drsn->position1 : drsn->position2;
  const double d = first ? level - drsn->yMin : drsn->yMax - level;
  NenDeepBeamLeverArm(drsn->height, d, spanKind, loadKind, l, x, y, rec);
  const double fs = NenSteelStrength(steel);
  const double area = rec->z > 0.0 ? std::fabs(M) / (fs * rec->z) : kNenDesignNoSolution;
  (first ? *As1 : *As2) = area;
  rec->M = M;
  rec->N = N;
  rec->Mu = M;
  rec->At = area;
  rec->level = level;
  rec->fs = fs;
  return 1;
}

// Ordinary design. The zone limit is written into the caller's block first, because its x is what
// the single design at the end uses.
int32_t NEN6720_8_1_1_d(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t designOption,
                        double M1, double M2, MateriaalRecord* steel, NenBendingResult* block, double* As1,
                        double* As2, int32_t* status) {
  if (As1) *As1 = 0.0;
  if (As2) *As2 = 0.0;
  if (status) *status = kNenSatisfied;
  if (!drsn || !block || !As1 || !As2 || !status || !NenDesignFinite(N, M, M1) || !std::isfinite(M2)) return 0;
  if (designOption < 0 || designOption >= kDrsnDiagramSlots) return 0;
  NEN6720_8_1_3_d(table, drsn, N, M <= 0.0 ? 1 : 0, M1, M2, steel, &block->limit);
  const double h = drsn->height;
  double design = M;
  // Compression moves the moment away from 0 by 0.05·h times the force: N = -1000 kN and h = 500
  // turn 10 kNm into 35. That is under the minimum of 0.1·h, or 50 kNm, so both directions are
  // designed for 50.
  if (N < 0.0) design = M <= 0.0 ? M - std::fabs(N) * 0.05 * h : M + std::fabs(N) * 0.05 * h;
  const double minimum = std::fabs(N) * 0.1 * h;
  if (N < 0.0 && std::fabs(design) < minimum - kNenTiny) {
    // The moment may act either way: design both and keep the larger.
    double a1[2] = {0, 0}, a2[2] = {0, 0};
    int32_t st[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
      const double sign = run == 0 ? 1.0 : -1.0;
      Nen813Record limit{};
      // run doubles as the side number, and M1 and M2 take the sign of the run, so the limit
      // belongs to the face that is in tension.
      NEN6720_8_1_3_d(table, drsn, N, run, sign * std::fabs(M1), sign * std::fabs(M2), steel, &limit);
      if (!NenDesignOnce(table, drsn, N, sign * minimum, designOption, limit.x, steel, &a1[run], &a2[run], &st[run]))
        return 0;
    }
    *As1 = std::max(a1[0], a1[1]);
    *As2 = std::max(a2[0], a2[1]);
    *status = std::max(st[0], st[1]);
    return 1;
  }
  return NenDesignOnce(table, drsn, N, design, designOption, block->limit.x, steel, As1, As2, status);
}

int32_t NEN6720_8_1_d(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t designOption, double M1,
                      double M2, MateriaalRecord* steel, int32_t spanKind, int32_t loadKind, double l, double x,
                      double y, double* As1, double* As2, int32_t* status) {
  if (As1) *As1 = 0.0;
  if (As2) *As2 = 0.0;
  if (!drsn || !As1 || !As2 || !status) return 0;
  *status = kNenSatisfied;
  // Built aside: the search rebuilds the calculation data, which releases
  // the section's result block.
  NenBendingResult local{};
  int32_t ok = 0;
  // The x here is passed on with l and y to the deep beam clauses; it is not the depth of the
  // compression zone.
  const int32_t deep = NEN6720_8_1_4_Is_Gedrongen(table, drsn->height, l, x);
  if (deep)
    ok = NEN6720_8_1_4_d(table, drsn, N, M, steel, spanKind, loadKind, l, x, y, As1, As2, &local.deep, status);
  else
    ok = NEN6720_8_1_1_d(table, drsn, N, M, designOption, M1, M2, steel, &local, As1, As2, status);
  // Fetched only after the design has finished, and also when it failed; in that case the block is
  // still filled and ok returns 0.
  NenBendingResult* block = NenNewBendingResult(table, drsn);
  if (!block) return 0;
  *block = local;
  // The block records the load as asked, without the additions for compression, and a design takes
  // the capacity as equal to the moment.
  block->M = M;
  block->N = N;
  block->Mu = M;
  block->reinforced = 1;
  block->deepBeam = deep;
  return ok;
}

// Couples the zone limit to the steel: the depth from 8.1.3 goes straight into the table function
// that finds the tensile steel for it. A limit of 0 is passed on unchanged.
int32_t NEN6720_Bepaal_Atrek_bij_xmax(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t designOption,
                                      double M1, double M2, int32_t side, MateriaalRecord* steel, double* xmax,
                                      double* At, int32_t* status) {
  if (!xmax || !At || !status) return 0;
  *xmax = *At = 0.0;
  *status = kNenSatisfied;
  if (!drsn) return 0;
  Nen813Record limit{};
  NEN6720_8_1_3_d(table, drsn, N, side, M1, M2, steel, &limit);
  *xmax = limit.x;
  auto atX = BetonIntEntry<NenAtXmaxFn>(table, kNenSlotAtXmax);
  return atX ? atX(table, drsn, N, designOption, side, *xmax, steel, At, status) : 0;
}

// Checks the present bars in up to three capacity runs: under the load itself, under the cracking
// load, and with 80 % of the bars. Each later run takes place only if the one before did not
// settle the matter, and Mu keeps the first capacity unless the last run is reached.
int32_t NEN6720_9_9_2_1(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t spanKind,
                        int32_t loadKind, double l, double x, double y, double* Mu, Nen9921Record* rec,
                        int32_t* status) {
  if (Mu) *Mu = 0.0;
  if (!drsn || !Mu || !rec || !status || !NenDesignFinite(N, M, 0.0)) return 0;
  *status = kNenSatisfied;
  *rec = Nen9921Record{};
  rec->M = M;
  rec->N = N;
  auto prestress = BetonIntEntry<NenPrestressLoadFn>(table, kNenSlotPrestressLoad);
  double Np = 0.0, ep = 0.0, Mp = 0.0;
  if (!prestress || !prestress(table, drsn, 2, &Np, &ep, &Mp)) return 0;
  if (!NEN6720_8_1(table, drsn, N, M, spanKind, loadKind, l, x, y, Mu, status)) return 0;
  rec->capacity = *Mu;
  const double h = drsn->height;
  NenCrackingLoad crack = NenCrackingLoadOf(drsn, N, M);
  rec->e = crack.e;
  rec->A = crack.A;
  rec->W = crack.W;
  rec->fbm = crack.fbm;
  if (std::fabs(Np) >= kNenTiny) {
    rec->sigmaN = crack.A > 0.0 ? (Np + N) / crack.A : 0.0;
    // Compression from the prestress must be overcome before the edge cracks: fbm = 3 and σ = -5
    // give (4.2 + 5)·W.
    rec->Mr = (1.4 * crack.fbm - rec->sigmaN) * crack.W;
    rec->governingMr = std::min(rec->Mr, kNenMinimumRaise * std::fabs(M));
    *status = std::fabs(rec->governingMr) > std::fabs(*Mu) + 0.5 * h || std::fabs(*Mu) < kNenTiny
                  ? kNenMinimumNotMet
                  : kNenSatisfied;
    return 1;
  }
  rec->sigmaN = crack.A > 0.0 ? N / crack.A : 0.0;
  rec->k = crack.k;
  rec->Mr = crack.Mr;
  rec->Nr = crack.Nr;
  double governing = crack.Mr;
  // Only without a normal force may the target drop to 1.25 times the design moment: Mr = 60 and M
  // = 40 leave 50 to be carried.
  if (std::fabs(crack.Mr) > kNenTiny && std::fabs(crack.Nr) < kNenTiny &&
      kNenMinimumRaise * std::fabs(M) < std::fabs(crack.Mr))
    governing = kNenMinimumRaise * M;
  rec->governingMr = governing;
  if (crack.Mr == 0.0 && crack.Nr == 0.0) return 1;
  double cracking = 0.0;
  if (!NEN6720_8_1(table, drsn, crack.Nr, governing, spanKind, loadKind, l, x, y, &cracking, status)) return 0;
  // Carrying the cracking load with a hair to spare is enough; Mu stays the capacity under the
  // design load.
  if (std::fabs(governing) < 0.9999999 * std::fabs(cracking)) return 1;
  // The section does not carry its cracking load: it still passes when 80 %
  // of its bars carry the design moment. The counts are restored exactly.
  auto setBars = BetonVoidEntry<NenSetBarsFn>(table, kNenSlotSetBars);
  if (!setBars || !drsn->bars || drsn->barCount < 1) return 1;
  std::vector<double> counts(static_cast<size_t>(drsn->barCount));
  for (int32_t i = 0; i < drsn->barCount; ++i) {
    // Stored because dividing by 1.25 and multiplying back need not return the same double. Eight
    // bars count as 6.4 in the run below.
    counts[static_cast<size_t>(i)] = drsn->bars[i].count2;
    drsn->bars[i].count2 /= kNenMinimumRaise;
  }
  // Changing count2 alone is not enough: the bars are handed over again after the change and once
  // more after the restore.
  setBars(table, drsn, drsn->barCount, drsn->bars);
  double reduced = 0.0;
  int32_t reducedStatus = 0;
  const int32_t ok = NEN6720_8_1(table, drsn, N, governing, spanKind, loadKind, l, x, y, &reduced, &reducedStatus);
  // Restored before ok is looked at, so a failed run also leaves the section with its own bars.
  for (int32_t i = 0; i < drsn->barCount; ++i) drsn->bars[i].count2 = counts[static_cast<size_t>(i)];
  setBars(table, drsn, drsn->barCount, drsn->bars);
  if (!ok) return 0;
  *Mu = reduced;
  // The capacity reported is now that of the reduced bars. The status compares it with the design
  // moment M, not with the cracking moment.
  rec->capacity = reduced;
  *status = std::fabs(M) <= std::fabs(reduced) ? kNenMinimumGoverns : kNenMinimumNotMet;
  return 1;
}

int32_t NEN6720_Controleer_Minimum_Wapening(BetonDllTable* table, DrsnRecord* drsn, double N, double M,
                                            int32_t spanKind, int32_t loadKind, double l, double x, double y,
                                            double* Mu, Nen9921Record* rec, int32_t* status) {
  return NEN6720_9_9_2_1(table, drsn, N, M, spanKind, loadKind, l, x, y, Mu, rec, status);
}

int32_t NEN6720_9_9_2_1_d(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t designOption,
                          double M1, double M2, MateriaalRecord* steel, double Areq, int32_t spanKind,
                          int32_t loadKind, double l, double x, double y, double* Amin, Nen9921Record* rec,
                          int32_t* status) {
  if (!drsn || !Amin || !rec || !status) return 0;
  *Amin = 0.0;
  *status = kNenSatisfied;
  *rec = Nen9921Record{};
  rec->M = M;
  rec->N = N;
  if (!NenDesignFinite(N, M, Areq)) return 0;
  // Practically no required steel, or a section that does not crack, leaves the minimum at 0.
  if (Areq < 0.1) return 1;
  const NenCrackingLoad crack = NenCrackingLoadOf(drsn, N, M);
  rec->e = crack.e;
  rec->A = crack.A;
  rec->W = crack.W;
  rec->k = crack.k;
  rec->sigmaN = crack.A > 0.0 ? N / crack.A : 0.0;
  rec->fbm = crack.fbm;
  rec->Mr = crack.Mr;
  rec->Nr = crack.Nr;
  if (crack.Mr == 0.0 && crack.Nr == 0.0) return 1;
  double a1 = 0.0, a2 = 0.0;
  int32_t st = 0;
  if (!NEN6720_8_1_d(table, drsn, crack.Nr, crack.Mr, designOption, M1, M2, steel, spanKind, loadKind, l, x, y, &a1,
                     &a2, &st))
    return 0;
  *Amin = std::max(a1, a2);
  // An unreachable cracking load becomes a huge area, so that the limit of 1.25·Areq decides in
  // the next step.
  if (st == kNenNoCapacity) *Amin = 1e99;
  *Amin = std::min(*Amin, kNenMinimumRaise * Areq) + 0.5;
  return 1;
}

// Full design: strength first, then the minimum as a lower bound on the result. noMinimum skips
// the second part.
int32_t NEN6720_Bereken_Wapening(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t designOption,
                                 int32_t noMinimum, double M1, double M2, MateriaalRecord* steel, int32_t spanKind,
                                 int32_t loadKind, double l, double x, double y, double* As1, double* As2,
                                 int32_t* status) {
  const int32_t ok =
      NEN6720_8_1_d(table, drsn, N, M, designOption, M1, M2, steel, spanKind, loadKind, l, x, y, As1, As2, status);
  // ok is tested first because the design returns 0 for a null status. A status other than
  // satisfied is passed on without a minimum.
  if (!ok || noMinimum || *status != kNenSatisfied) return ok;
  const double Areq = M > 0.0 ? *As1 : *As2;
  double Amin = 0.0;
  Nen9921Record rec{};
  int32_t minimumStatus = 0;
  if (!NEN6720_9_9_2_1_d(table, drsn, N, M, designOption, M1, M2, steel, Areq, spanKind, loadKind, l, x, y, &Amin,
                         &rec, &minimumStatus))
    return 0;
  if (Areq >= Amin) return 1;
  const int32_t kind = drsn->kind;
  if (kind < 0 || kind > 3) return 0;
  *status = kNenMinimumGoverns;
  // Kinds 2 and 3 get the minimum on both faces, kinds 0 and 1 only on the tensile face, or on
  // both when the moment is practically 0. Steel that is already larger is kept.
  const bool raise1 = kind >= 2 || M > kNenTiny || std::fabs(M) <= kNenTiny;
  const bool raise2 = kind >= 2 || M < -kNenTiny || std::fabs(M) <= kNenTiny;
  if (raise1) *As1 = std::max(*As1, Amin);
  if (raise2) *As2 = std::max(*As2, Amin);
  return 1;
}

namespace {

// The root of the closed formula in single precision; false when the moment
// is beyond what tensile steel alone carries or an input is unusable.
bool NenWapRoot(const float* fb, const float* fs, const float* b, const float* d, const float* M, float* root) {
  if (!fb || !fs || !b || !d || !M) return false;
  const float vfb = *fb, vfs = *fs, vb = *b, vd = *d, vM = *M;
  if (!std::isfinite(vfb) || !std::isfinite(vfs) || !std::isfinite(vb) || !std::isfinite(vd) || !std::isfinite(vM))
    return false;
  if (!(vfb > 0.0f) || !(vfs > 0.0f) || !(vb > 0.0f) || !(vd > 0.0f) || vM < 0.0f) return false;
  // Largest moment with a real root; for fb = 15, b = 300 and d = 450 it is about 439 kNm.
  if (vM > 27.0f * vfb * vb * vd * vd / 56.0f) return false;
  // Right at that limit rounding may push this just below 0, hence the clamp before the square
  // root.
  const float inner = vfb * vb * (27.0f * vfb * vb * vd * vd - 56.0f * vM);
  *root = std::sqrt(std::max(inner, 0.0f));
  return true;
}

}  // namespace

// NenRectangleSteel multiplied out, without the 0.1 mm² allowance: the same example gives about
// 544 mm². Refused input returns -1, which cannot be mistaken for an area.
float WAPBEN(float* fb, float* fs, float* b, float* d, float* M) {
  float root = 0.0f;
  if (!NenWapRoot(fb, fs, b, d, M, &root)) return -1.0f;
  return 27.0f * *fb * *b * *d / (28.0f * *fs) - std::sqrt(27.0f) * root / (28.0f * *fs);
}

// The same steel as a percentage of b·d, with the factor 100 worked into the constants: 544 mm² on
// 300 by 450 is 0.40. It shares the -1 for refused input.
float WAPPCT(float* fb, float* fs, float* b, float* d, float* M) {
  float root = 0.0f;
  if (!NenWapRoot(fb, fs, b, d, M, &root)) return -1.0f;
  return 675.0f * *fb / (7.0f * *fs) - 25.0f * std::sqrt(27.0f) * root / (7.0f * *d * *b * *fs);
}
