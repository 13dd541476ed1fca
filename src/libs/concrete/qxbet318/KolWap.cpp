#include "libs/concrete/qxbet318/KolWap.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "libs/concrete/qxbet318/BetonWrappers.h"

namespace {

constexpr int kKolWapVbcColumnSlot = 181;  // void slot of the VBC 1990 column routine
constexpr int kKolWapEc2ColumnSlot = 35;   // void slot of the Eurocode 2 one
constexpr int kKolWapEc2MinimumBarsSlot = 156;
constexpr int16_t kKolWapCounted = 9;

using KolWapColumnRoutine = void (*)(BetonDllTable*, const KolWapInvoer*, KolWapResultaat*);
using KolWapMinimumBars = int32_t (*)(BetonDllTable*);

// The counted entries, whatever the caller left in the count.
int16_t KolWapCount(const KolWapResultaat* result) {
  const int16_t count = result->messageCount;
  return count < 0 ? 0 : count > kKolWapCounted ? kKolWapCounted : count;
}

bool KolWapBlocked(const KolWapResultaat* result) {
  for (int16_t i = 0; i < KolWapCount(result); ++i)
    if (result->messageLevel[i] >= kKolWapBlocking) return true;
  return false;
}

inline bool KolWapBelow(double v, double limit) { return !(std::fabs(v) >= limit); }

}  // namespace

void BETON_Kolwap_Add_Error_Warning(BetonDllTable*, const KolWapInvoer* input, KolWapResultaat* result, int32_t code,
                                    int32_t level) {
  const int16_t count = KolWapCount(result);
  for (int16_t i = 0; i < count; ++i)
    if (result->messageCode[i] == code && result->messageLevel[i] >= level) return;
  if (count < kKolWapCounted) {
    result->messageCode[count] = static_cast<int16_t>(code);
    result->messageLevel[count] = static_cast<int16_t>(level);
    result->messageValue[count] = input->da;
    result->messageCount = static_cast<int16_t>(count + 1);
  } else {
    result->messageCode[kKolWapCounted] = 1;
    result->messageLevel[kKolWapCounted] = 9;
    result->messageValue[kKolWapCounted] = 0.0;
    result->messageCount = kKolWapCounted;
  }
}

void BETON_Kolwap_InvoerControle(BetonDllTable* table, const KolWapInvoer* input, KolWapResultaat* result) {
  const KolWapInvoer& in = *input;
  const int32_t code = BetonDesignCode(table);
  auto add = [&](int32_t messageCode, int32_t level) {
    BETON_Kolwap_Add_Error_Warning(table, input, result, messageCode, level);
  };
  const bool wall = in.memberType == 3, column = in.memberType == 2;
  const bool sway = in.arrangement == 2 || in.arrangement == 3;
  const bool biaxial = in.loadKind == 2;
  double m = 0.0;
  BETON_bepaal_min_afmeting(table, in.memberType, in.aggregate, in.length, in.option1, 0, 0,
                            !column && in.option2 != 0 ? 1 : 0, &m);
  if (wall) {
    if (in.shape != 1) add(kKolWapWallNotRectangular, kKolWapBlocking);
    if (in.loadKind != 1) add(kKolWapWallNotUniaxial, kKolWapBlocking);
  }
  // Conditions are written so that a value that is not a number fails them.
  if (sway && !(0.99 * in.n <= in.nStorey)) add(2, 10);
  if (!(in.n > 1.0)) add(3, 10);
  if (!(in.b >= 0.5 * m))
    add(4, 10);
  else if (in.b < 0.99 * m)
    add(4, 5);
  if (!(in.h >= 0.5 * m))
    add(5, 10);
  else if (in.h < 0.99 * m)
    add(5, 5);
  if (!(in.length > 0.0)) add(7, 10);
  if (!(in.biaxialN > 1.0) && biaxial) add(11, 10);
  if (biaxial) {
    // Copied out of the packed record, whose doubles are not aligned.
    double moments[2][3];
    std::memcpy(moments, in.moments, sizeof moments);
    const double* m0 = moments[0];
    const double* m1 = moments[1];
    auto all3 = [](const double* v) {
      return KolWapBelow(v[0], 1000.0) && KolWapBelow(v[1], 1000.0) && KolWapBelow(v[2], 1000.0);
    };
    bool few = false;
    if (code != 1 || in.arrangement == 1)
      few = all3(m0) || all3(m1);
    else if (in.arrangement == 2)
      few = (KolWapBelow(m0[1], 1000.0) && KolWapBelow(m0[2], 1000.0)) ||
            (KolWapBelow(m1[1], 1000.0) && KolWapBelow(m1[2], 1000.0));
    else if (in.arrangement == 3)
      few = KolWapBelow(m0[2], 1000.0) || KolWapBelow(m1[2], 1000.0);
    if (few) add(14, 1);
  }
  if (in.endMomentOption == 1 && (code != 1 || in.arrangement == 1)) {
    const int directions = in.loadKind == 1 ? 1 : biaxial ? 2 : 0;
    bool above = false;
    for (int i = 0; i < directions; ++i)
      for (int j = 0; j < 3; ++j) above = above || std::fabs(in.moments[i][j]) > 1000.0;
    if (above) add(15, 1);
  }
  auto outside = [](double v, double low, double high) { return !(v >= low && v <= high); };
  if ((in.arrangement == 1 || in.arrangement == 4 || in.arrangement == 5) &&
      (outside(in.bucklingFactor[0], 0.49, 1.01) || outside(in.bucklingFactor[1], 0.49, 1.01)))
    add(16, 8);
  if (in.arrangement == 6 && (!(in.bucklingFactor[0] >= 0.99) || !(in.bucklingFactor[1] >= 0.99))) add(17, 8);
  if (code == 1 && column && in.shape == 1 && biaxial && outside(in.h / in.b, 0.5, 2.0)) add(12, 5);
  if (code == 1 && in.swayFactorFlag == 1 && in.arrangement != 1) add(38, 1);
  if (!(in.ds >= 0.0)) add(column ? 30 : 26, 10);
  if (!(in.cover > 5.0)) add(24, 10);
  if (sway && !(in.restraint[0] > 1.0)) add(25, 10);
  if (sway && biaxial && !(in.restraint[1] > 1.0)) add(27, 10);
  if (in.shape == 2) {
    double least = 4.0;
    if (code >= 2 && code <= 4)
      if (const auto ec2 = BetonIntEntry<KolWapMinimumBars>(table, kKolWapEc2MinimumBarsSlot)) least = ec2(table);
    if (!(in.nc >= least)) add(34, 10);
  }
  if (!(in.fck > 0.0) || in.concreteName[0] == 0) add(35, 10);
  if (!(in.fyk > 0.0) || in.steelName[0] == 0) add(36, 10);
  if (!wall && !(in.dm != 0.0)) add(46, 10);
}

void BETON_KolWap_Perc(BetonDllTable* table, const KolWapInvoer* input, KolWapResultaat* result) {
  result->messageCount = 0;
  BETON_Kolwap_InvoerControle(table, input, result);
  if (KolWapBlocked(result)) return;
  const int32_t code = BetonDesignCode(table);
  KolWapColumnRoutine routine = nullptr;
  if (code == 1)
    routine = BetonVoidEntry<KolWapColumnRoutine>(table, kKolWapVbcColumnSlot);
  else if (code >= 2 && code <= 4)
    routine = BetonVoidEntry<KolWapColumnRoutine>(table, kKolWapEc2ColumnSlot);
  if (routine) routine(table, input, result);
}
