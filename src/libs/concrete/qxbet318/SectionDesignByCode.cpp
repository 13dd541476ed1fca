/*
 * Routes design and checking calls to the library of the design code set in the table. Each entry
 * reads the code, fetches the matching function from its table slot and passes the arguments on.
 * Rules that answer in a raw block get a zeroed local buffer, from which chosen fields are copied
 * to the caller's outputs. Where several rules run in turn they share one status, so an earlier
 * verdict has to be saved before the next call. What an absent function or another code returns
 * differs per entry.
 */
#include "libs/concrete/qxbet318/SectionDesignByCode.h"

#include <cmath>
#include <cstring>

#include "libs/concrete/qxbet318/ClauseEntries.h"

namespace concrete {

namespace {

using namespace clause;

constexpr double kByCodeTiny = 2.220446e-16;
constexpr int32_t kByCodeNoCapacity = 1006;
constexpr int32_t kByCodeExceeded = 1012;
constexpr int32_t kByCodeMinimumNotMet = 1011;

// Lets callers pass null for results they do not want.
void Put(double* out, double v) {
  if (out) *out = v;
}

// The block is plain bytes and an offset need not suit a double's alignment, so the value is
// copied out rather than read through a cast pointer.
double ByCodeField(const unsigned char* block, size_t offset) {
  double v = 0.0;
  std::memcpy(&v, block + offset, sizeof v);
  return v;
}

// A size equal to the minimum passes: 200 against 200 is enough, 199.9 is not.
bool Reaches(double value, double minimum) { return value > minimum || std::fabs(value - minimum) < kByCodeTiny; }

}  // namespace

}  // namespace concrete

using namespace concrete;

// The Eurocode function takes no noMinimum, span, load or l, x, y arguments, so these affect the
// NEN 6720 route only. An unknown code or an empty slot gives 0 with both areas 0.
int32_t QXBET_Bereken_Wapening(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t designOption,
                               int32_t noMinimum, double M1, double M2, MateriaalRecord* steel, int32_t spanKind,
                               int32_t loadKind, double l, double x, double y, double* As1, double* As2,
                               int32_t* status) {
  if (!As1 || !As2 || !status) return 0;
  *As1 = *As2 = 0.0;
  *status = 0;
  const int32_t code = BetonDesignCode(table);
  if (code == kCodeNen6720) {
    auto design = BetonIntEntry<DesignFn>(table, kSlotNenDesign);
    return design ? design(table, drsn, N, M, designOption, noMinimum, M1, M2, steel, spanKind, loadKind, l, x, y,
                           As1, As2, status)
                  : 0;
  }
  if (IsEurocode(code)) {
    auto design = BetonIntEntry<Ec2DesignFn>(table, kSlotEc2Design);
    return design ? design(table, drsn, N, M, designOption, M1, M2, steel, As1, As2, status) : 0;
  }
  return 0;
}

int32_t QXBET_Bepaal_Atrek_bij_xmax(BetonDllTable* table, DrsnRecord* drsn, double N, int32_t designOption,
                                    double M1, double M2, int32_t side, MateriaalRecord* steel, double* xmax,
                                    double* At, int32_t* status) {
  if (!At || !status) return 0;
  *At = 0.0;
  *status = 0;
  const int32_t code = BetonDesignCode(table);
  // Both codes share one function signature here, so only the slot differs; -1 marks a code
  // without such a rule and ends in result 0.
  const int slot = code == kCodeNen6720 ? kSlotNenAtXmax : (IsEurocode(code) ? kSlotEc2AtXmax : -1);
  auto atXmax = slot < 0 ? nullptr : BetonIntEntry<AtXmaxFn>(table, slot);
  return atXmax ? atXmax(table, drsn, N, designOption, M1, M2, side, steel, xmax, At, status) : 0;
}

// Runs the bending rule first and then the minimum reinforcement rules, which may replace both Mu
// and the status. A code that is neither NEN 6720 nor Eurocode returns 1 with Mu 0 and the status
// untouched.
int32_t QXBET_Bepaal_Opneembaar_Moment(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t,
                                       int32_t, int32_t, int32_t, int32_t spanKind, int32_t loadKind, double l,
                                       double x, double y, int32_t skipMinimum, double* Mu, int32_t* status) {
  if (!Mu || !status) return 0;
  *Mu = 0.0;
  const int32_t code = BetonDesignCode(table);
  if (code == kCodeNen6720) {
    auto bending = BetonIntEntry<NenBendingFn>(table, kSlotNenBending);
    if (!bending || !bending(table, drsn, N, M, spanKind, loadKind, l, x, y, Mu, status)) return 0;
    // Saved because the minimum rule writes to the same status. Anything other than 0 or an
    // exceeded capacity is final and is returned at once.
    const int32_t first = *status;
    if (first != 0 && first != kByCodeExceeded) return 1;
    if (skipMinimum == 0 && first != kByCodeNoCapacity) {
      auto minimum = BetonIntEntry<NenMinimumFn>(table, kSlotNenMinimum);
      // Only storage for the rule's detailed results; the caller receives just Mu and the status.
      unsigned char block[kNenMinimumBlock] = {};
      auto* record = reinterpret_cast<Nen9921Record*>(block);
      if (!minimum || !minimum(table, drsn, N, M, spanKind, loadKind, l, x, y, Mu, record, status)) return 0;
    }
    // An exceeded capacity is not hidden by the minimum's verdict.
    if (first == kByCodeExceeded) *status = kByCodeExceeded;
    return 1;
  }
  if (!IsEurocode(code)) return 1;
  auto bending = BetonIntEntry<Ec2BlockFn>(table, kSlotEc2Bending);
  unsigned char block[kEc2BendingBlock] = {};
  // An empty bending slot counts as success with Mu 0, whereas a bending rule that fails gives 0.
  if (!bending || !bending(table, drsn, N, M, block, status)) return bending ? 0 : 1;
  const int32_t first = *status;
  if (first != kByCodeNoCapacity) {
    *Mu = ByCodeField(block, 0);
    auto cracking = BetonIntEntry<Ec2BlockFn>(table, kSlotEc2Cracking);
    unsigned char crackBlock[kEc2CrackingBlock] = {};
    if (!cracking || !cracking(table, drsn, N, M, crackBlock, status)) return 0;
    // Too little steel for the cracking moment leaves no usable capacity. This verdict returns at
    // once, so it stands even when bending reported an exceeded capacity.
    if (*status == kByCodeMinimumNotMet) {
      *Mu = 0.0;
      return 1;
    }
    const int32_t kind = drsn ? drsn->kind : -1;
    // Beams and columns have their own minimum rule; other kinds keep the bending result. The beam
    // rule receives Mu and can change it, while the column rule only reports a status, so Mu is
    // cleared here.
    if (kind == kMemberBeam) {
      auto beam = BetonIntEntry<Ec2BeamMinimumFn>(table, kSlotEc2BeamMinimum);
      unsigned char minBlock[kEc2BeamMinimumBlock] = {};
      if (!beam || !beam(table, drsn, N, M, Mu, minBlock, status)) return 0;
    } else if (kind == kMemberColumn) {
      auto column = BetonIntEntry<Ec2ColumnMinimumFn>(table, kSlotEc2ColumnMinimum);
      if (!column || !column(table, drsn, N, M, status)) return 0;
      if (*status == kByCodeMinimumNotMet) {
        *Mu = 0.0;
        return 1;
      }
    }
  }
  // The later rules have overwritten the status, so the exceeded capacity found by bending is put
  // back.
  if (first == kByCodeExceeded) *status = kByCodeExceeded;
  return 1;
}

// Outputs are cleared first, so a code without a crack rule returns 1 with zeros. An empty slot
// gives 0 under NEN 6720 but 1 under Eurocode.
int32_t QXBET_Scheur_Volledig(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double a, double b, double N,
                              double M, int32_t p, int32_t q, double r, double s, double t, int32_t u, double* out1,
                              double* out2, double* out3, double* out4, double* out5, double* out6, double* out7,
                              int32_t* status) {
  double* outs[7] = {out1, out2, out3, out4, out5, out6, out7};
  for (double* o : outs) Put(o, 0.0);
  const int32_t code = BetonDesignCode(table);
  unsigned char block[kNenCrackFullBlock] = {};
  int32_t result = 1;
  if (code == kCodeNen6720) {
    // Byte offsets in the rule's result block, in the order of out1 to out7. They must follow the
    // layout of that block.
    static constexpr size_t kFields[7] = {48, 64, 104, 112, 120, 128, 136};
    auto crack = BetonIntEntry<NenCrackFullFn>(table, kSlotNenCrackFull);
    if (!crack) return 0;
    auto* record = reinterpret_cast<Nen872Record*>(block);
    result = crack(table, drsn, envClass, a, b, N, M, p, q, r, s, t, u, record, status);
    for (int i = 0; i < 7; ++i) Put(outs[i], ByCodeField(block, kFields[i]));
  } else if (IsEurocode(code)) {
    // The second offset is a filler: the Eurocode block has no value for out2, which the loop sets
    // to 0.
    static constexpr size_t kFields[7] = {16, 0, 32, 40, 48, 56, 64};
    auto crack = BetonIntEntry<Ec2CrackFn>(table, kSlotEc2Crack);
    if (!crack) return 1;
    result = crack(table, drsn, N, M, u, block, status);
    // The buffer is sized for the NEN 6720 block and reused here, so the Eurocode block must fit
    // in it.
    static_assert(kEc2CrackBlock <= kNenCrackFullBlock);
    for (int i = 0; i < 7; ++i) Put(outs[i], i == 1 ? 0.0 : ByCodeField(block, kFields[i]));
  }
  return result;
}

int32_t QXBET_Scheur_Onvolledig(BetonDllTable* table, DrsnRecord* drsn, int32_t envClass, double a, double b,
                                double N, double M, int32_t p, int32_t q, double r, double s, double t, int32_t u,
                                double* out1, double* out2, double* out3, double* out4, double* out5,
                                int32_t* status) {
  const int32_t code = BetonDesignCode(table);
  unsigned char block[kNenCrackPartialBlock] = {};
  int32_t result = 1;
  if (code == kCodeNen6720) {
    auto crack = BetonIntEntry<NenCrackPartialFn>(table, kSlotNenCrackPartial);
    auto* record = reinterpret_cast<Nen873Record*>(block);
    result = crack ? crack(table, drsn, envClass, a, b, N, M, p, q, r, s, t, u, record, status) : 0;
  } else if (IsEurocode(code)) {
    result = 0;  // the Eurocode 2 library has no such rule
  }
  static constexpr size_t kFields[5] = {48, 72, 104, 112, 120};
  double* outs[5] = {out1, out2, out3, out4, out5};
  // Runs for every code: when no rule has filled the block, the outputs become 0.
  for (int i = 0; i < 5; ++i) Put(outs[i], ByCodeField(block, kFields[i]));
  return result;
}

// Eurocode has no crack type here and reports 0; for an unknown code the caller's value is left as
// it was.
int32_t QXBET_Bepaal_Scheurtype(BetonDllTable* table, DrsnRecord* drsn, double N, double M, int32_t* crackType) {
  const int32_t code = BetonDesignCode(table);
  if (code == kCodeNen6720) {
    auto type = BetonIntEntry<CrackTypeFn>(table, kSlotNenCrackType);
    return type ? type(table, drsn, N, M, crackType) : 0;
  }
  if (IsEurocode(code) && crackType) *crackType = 0;
  return 1;
}

// Only NEN 6720 has this check; under other codes it succeeds with e0 and status 0.
int32_t QXBET_Controleer_Beginexcentriciteit(BetonDllTable* table, const int32_t* memberKind, double N, double M,
                                             double l, double* e0, int32_t* status) {
  Put(e0, 0.0);
  if (status) *status = 0;
  if (BetonDesignCode(table) != kCodeNen6720) return 1;
  auto check = BetonIntEntry<EccentricityFn>(table, kSlotNenEccentricity);
  return check ? check(table, memberKind, N, M, l, e0, status) : 0;
}

int32_t QXBET_Minimale_Afmeting(BetonDllTable* table, double b, double h, double j, int32_t i1, int32_t memberType,
                                int32_t i3, int32_t i4, double k, double* minimumB, double* minimumH,
                                int32_t* status) {
  if (!minimumB || !minimumH || !status) return 0;
  *minimumB = 0.0;
  *status = 0;
  const int32_t code = BetonDesignCode(table);
  if (code == kCodeNen6720) {
    auto dimensions = BetonIntEntry<DimensionsFn>(table, kSlotNenDimensions);
    return dimensions ? dimensions(table, b, h, j, i1, memberType, i3, i4, k, minimumB, minimumH, status) : 0;
  }
  if (!IsEurocode(code)) return 0;
  // Types 0, 3 and 4 are accepted but have no minimum here, so they return 1 with minimumB 0 and
  // status 0.
  if (memberType < 0 || memberType > 4) return 0;
  if (memberType == 1) {
    auto slab = BetonDoubleEntry<Ec2SlabThicknessFn>(table, kSlotEc2SlabThickness);
    if (!slab) return 1;
    *minimumB = slab(table);
    *status = Reaches(b, *minimumB) ? 0 : 1;
  } else if (memberType == 2) {
    // One minimum applies to both sides of a column: with 200 required, 250 by 180 gives status 1
    // because the second side falls short.
    auto column = BetonDoubleEntry<Ec2ColumnSizeFn>(table, kSlotEc2ColumnSize);
    if (!column) return 1;
    *minimumH = column(table, i3);
    *minimumB = *minimumH;
    *status = Reaches(b, *minimumB) && Reaches(h, *minimumH) ? 0 : 1;
  }
  return 1;
}
