/*
 * Checks the input of a column or wall, hands it to the column routine of the table's design code,
 * and turns the steel areas that routine leaves into a bar layout. BETON_KolWap_Perc empties the
 * message list, runs the check and calls the routine only when no counted message blocks.
 * BETON_KolWap_Ontwerp_Wap is not called from here and needs smax, dr, ac, fykClass and the
 * required areas and percentages to be in the result already. The check and the layout report
 * through one message list in the result, which the layout extends without emptying.
 */
#include "libs/concrete/qxbet318/KolWap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "libs/concrete/qxbet318/BarUnits.h"
#include "libs/concrete/qxbet318/BetonWrappers.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"

namespace {

// The arrays hold ten entries; index 9 is kept free for the overflow mark, so nine can be counted.
constexpr int16_t kKolWapCounted = 9;

using concrete::clause::ColumnRoutineFn;
using concrete::clause::kSlotEc2Column;
using concrete::clause::kSlotEc2MinimumBars;
using concrete::clause::kSlotVbcColumn;
using concrete::clause::MinimumBarsFn;

// The counted entries, whatever the caller left in the count.
int16_t KolWapCount(const KolWapResultaat* result) {
  const int16_t count = result->messageCount;
  // Clamping keeps a negative or too large count from indexing outside the arrays.
  return count < 0 ? 0 : count > kKolWapCounted ? kKolWapCounted : count;
}

bool KolWapBlocked(const KolWapResultaat* result) {
  for (int16_t i = 0; i < KolWapCount(result); ++i)
    if (result->messageLevel[i] >= kKolWapBlocking) return true;
  return false;
}

// The two wall checks are also shown, through the loader's message entry
// when the table has one; without it they are recorded only.
void KolWapShow(BetonDllTable* table, const char* text) {
  if (const auto show = BetonVoidEntry<BetonMessageEntry>(table, kBetonMessageSlot)) show(table, "ERROR", text);
}

// Written as a negation so that a value that is not a number counts as below the limit.
inline bool KolWapBelow(double v, double limit) { return !(std::fabs(v) >= limit); }

}  // namespace

void BETON_Kolwap_Add_Error_Warning(BetonDllTable*, const KolWapInvoer* input, KolWapResultaat* result, int32_t code,
                                    int32_t level) {
  const int16_t count = KolWapCount(result);
  // Only an equal or higher level suppresses the new message: code 4 at level 5 followed by code 4
  // at level 10 leaves two entries.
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
  // Should the rule set nothing, m stays 0 and only a negative dimension, or one that is not a
  // number, fails the two checks against it.
  double m = 0.0;
  BETON_bepaal_min_afmeting(table, in.memberType, in.aggregate, in.length, in.option1, 0, 0,
                            !column && in.option2 != 0 ? 1 : 0, &m);
  if (wall) {
    if (in.shape != 1) {
      KolWapShow(table, "Wand <> RECHTHOEKIGE KOLOM ??");
      add(kKolWapWallNotRectangular, kKolWapBlocking);
    }
    if (in.loadKind != 1) {
      KolWapShow(table, "Wand <> EXCENTRISCH BELAST ??");
      add(kKolWapWallNotUniaxial, kKolWapBlocking);
    }
  }
  // Conditions are written so that a value that is not a number fails them.
  if (sway && !(0.99 * in.n <= in.nStorey)) add(2, 10);
  if (!(in.n > 1.0)) add(3, 10);
  // Two limits: with m = 200 a width of 90 blocks (below 100), 150 only warns (below 198) and 199
  // passes. The same holds for h below.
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
    // Notes moments that are nearly zero, below 1000 Nmm. Normally all three of a direction must
    // be small; under code 1 a sway frame is judged on its last two moments (arrangement 2) or its
    // last one (arrangement 3), and arrangements 4 to 6 give no note.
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
  // The range is 0.5 to 1.0 with a margin of 0.01. Both directions are tested, also under uniaxial
  // load, and level 8 does not block.
  if ((in.arrangement == 1 || in.arrangement == 4 || in.arrangement == 5) &&
      (outside(in.bucklingFactor[0], 0.49, 1.01) || outside(in.bucklingFactor[1], 0.49, 1.01)))
    add(16, 8);
  if (in.arrangement == 6 && (!(in.bucklingFactor[0] >= 0.99) || !(in.bucklingFactor[1] >= 0.99))) add(17, 8);
  if (code == 1 && column && in.shape == 1 && biaxial && outside(in.h / in.b, 0.5, 2.0)) add(12, 5);
  if (code == 1 && in.swayFactorFlag == 1 && in.arrangement != 1) add(38, 1);
  // The layout uses codes 30 and 26 again at level 5, for a stirrup diameter below the minimum.
  if (!(in.ds >= 0.0)) add(column ? 30 : 26, 10);
  if (!(in.cover > 5.0)) add(24, 10);
  if (sway && !(in.restraint[0] > 1.0)) add(25, 10);
  if (sway && biaxial && !(in.restraint[1] > 1.0)) add(27, 10);
  if (in.shape == 2) {
    double least = 4.0;
    if (code >= 2 && code <= 4)
      if (const auto ec2 = BetonIntEntry<MinimumBarsFn>(table, kSlotEc2MinimumBars)) least = ec2(table);
    if (!(in.nc >= least)) add(34, 10);
  }
  if (!(in.fck > 0.0) || in.concreteName[0] == 0) add(35, 10);
  if (!(in.fyk > 0.0) || in.steelName[0] == 0) add(36, 10);
  // A wall may have no main bars; the layout then counts the additional bars alone.
  if (!wall && !(in.dm != 0.0)) add(46, 10);
}

void BETON_KolWap_Perc(BetonDllTable* table, KolWapInvoer* input, KolWapResultaat* result) {
  // Has to come before the check, since messages are appended behind the counted ones and an old
  // entry could suppress a new one.
  result->messageCount = 0;
  BETON_Kolwap_InvoerControle(table, input, result);
  if (KolWapBlocked(result)) return;
  const int32_t code = BetonDesignCode(table);
  // Stays null for another design code or a table without the entry; the result then gains nothing
  // beyond the messages of the check.
  ColumnRoutineFn routine = nullptr;
  if (code == 1)
    routine = BetonVoidEntry<ColumnRoutineFn>(table, kSlotVbcColumn);
  else if (code >= 2 && code <= 4)
    routine = BetonVoidEntry<ColumnRoutineFn>(table, kSlotEc2Column);
  if (routine) routine(table, input, result);
}

namespace {

constexpr double kKolWapPi = 3.14159265358979;

// The least number of bars of a circular column under the table's code.
double KolWapLeastBars(BetonDllTable* table) {
  // Has to match the minimum that the input check applies to nc.
  const int32_t code = BetonDesignCode(table);
  if (code >= 2 && code <= 4)
    if (const auto ec2 = BetonIntEntry<MinimumBarsFn>(table, kSlotEc2MinimumBars)) return ec2(table);
  return 4.0;
}

}  // namespace

void BETON_KolWap_Ontwerp_Wap(BetonDllTable* table, const KolWapInvoer* input, KolWapResultaat* result) {
  const KolWapInvoer& in = *input;
  KolWapResultaat& out = *result;
  auto add = [&](int32_t messageCode, int32_t level) {
    BETON_Kolwap_Add_Error_Warning(table, input, result, messageCode, level);
  };
  const bool wall = in.memberType == 3;
  const bool circular = !wall && in.shape == 2;
  const bool rectangular = !wall && !circular;
  const bool biaxial = in.loadKind == 2;
  const bool equalSides = rectangular && in.layout == 4;
  const double smax = out.smax, c = in.cover, ds = in.ds, dm = in.dm, da = in.da, sw = in.sw, nc = in.nc;
  // Every count below divides by the spacing: without one nothing is laid
  // out.
  if (!(smax > 0.0) || (wall && !(sw > 0.0))) {
    // The layout fields keep what they held before; only this message tells that nothing was laid
    // out.
    add(kKolWapNoSpacing, kKolWapBlocking);
    return;
  }
  const double ar = BETON_WapOpp(out.dr), am = BETON_WapOpp(dm), aa = BETON_WapOpp(da);
  // What a dimension loses between the centres of its outer bars: cover and stirrup on both sides
  // and half a bar at each end. With c = 30, ds = 8 and dm = 20, k is 96, so a side of 400 has 304
  // between centres.
  const double k = 2.0 * c + 2.0 * ds + dm;
  const double d[2] = {in.b, in.h};
  const double ac = out.ac;

  double q[2] = {0.0, 0.0};
  if (circular) {
    // Spaces around the circle through the bar centres: 304 × pi / 200 = 4.78, so 5.
    q[0] = std::ceil((d[0] - k) * kKolWapPi / smax);
  } else {
    for (int i = 0; i < 2; ++i) q[i] = std::ceil((d[i] - k) / smax);
    if (equalSides) q[0] = q[1] = std::max(q[0], q[1]);
  }
  double count[2] = {0.0, 0.0}, area[2] = {0.0, 0.0};
  if (wall) {
    // Per metre of wall and for both faces, with the number of bars left unrounded.
    area[0] = ar * (1000.0 / smax) * 2.0;
  } else if (circular) {
    count[0] = std::max(KolWapLeastBars(table), q[0]);
    area[0] = ar * count[0];
  } else {
    // Bars on the two opposite faces together: 304 / 200 gives 2 spaces, 3 bars a face and 6 in
    // all.
    for (int i = 0; i < 2; ++i) count[i] = std::max(4.0, 2.0 * (q[i] + 1.0));
    if (in.loadKind == 1 || equalSides) {
      // Each count includes the four corner bars, so adding both directions takes them off once: 6
      // + 6 - 4 = 8.
      area[0] = ar * std::max(4.0, count[0] + count[1] - 4.0);
    } else {
      for (int i = 0; i < 2; ++i) area[i] = ar * count[i];
    }
  }

  double fromPercentage[2] = {0.0, 0.0}, missing[2] = {0.0, 0.0};
  // Copied out first because std::max takes references, and these doubles are not aligned in the
  // packed record.
  const double required[2] = {out.requiredArea[0], out.requiredArea[1]};
  const double percentage[2] = {out.percentage[0], out.percentage[1]};
  if (wall) {
    fromPercentage[0] = percentage[0] * in.h * 1000.0 / 100.0;
    // The required area belongs to the width b and is brought to one metre before the bars of both
    // faces are taken off.
    missing[0] = std::max(std::max(fromPercentage[0], required[0] / in.b * 1000.0) - am * 2000.0 / sw, 0.0);
  } else if (circular) {
    fromPercentage[0] = percentage[0] * ac / 100.0;
    missing[0] = std::max(std::max(fromPercentage[0], required[0]) - am * nc, 0.0);
  } else {
    for (int i = 0; i < 2; ++i) fromPercentage[i] = percentage[i] * ac / 100.0;
    if (equalSides) {
      const double f = std::max(fromPercentage[0], required[0]), g = std::max(fromPercentage[1], required[1]);
      // The two directions share what the four corner bars leave: f = 2000 with am = 314 gives
      // (2000 - 1256) / 2 = 372 each. Under biaxial load the larger demand of the two directions
      // counts.
      missing[0] = missing[1] = biaxial ? std::max((std::max(f, g) - 4.0 * am) / 2.0, 0.0)
                                        : std::max((f - 4.0 * am) / 2.0, 0.0);
    } else {
      // Without equal sides the corner bars count in full for each direction, and direction 1
      // needs nothing unless the load is biaxial.
      missing[0] = std::max(std::max(fromPercentage[0], required[0]) - 4.0 * am, 0.0);
      missing[1] = biaxial ? std::max(std::max(fromPercentage[1], required[1]) - 4.0 * am, 0.0) : 0.0;
    }
  }

  double clearMin = 0.0;
  BETON_bepaal_min_tussenruimte(table, in.memberType, dm, 0, 0, in.aggregate, &clearMin);

  // Bars of the additional diameter that cover a missing area; none when
  // nothing is missing or there is no such diameter.
  auto barsFor = [&](double areaMissing) { return areaMissing > 0.0 && aa > 0.0 ? std::ceil(areaMissing / aa) : 0.0; };
  double additional[2] = {0.0, 0.0}, width[2] = {0.0, 0.0}, clear[2] = {0.0, 0.0}, total = 0.0;
  int directions = 1;
  if (wall) {
    additional[0] = barsFor(missing[0] * 0.5);
    width[0] = 1000.0 / sw * dm + additional[0] * da;
    // Bars of no diameter are not counted. With no additional bars either, the division gives
    // infinity, which raises no spacing warning.
    const double bars = (dm > 0.0 ? 1000.0 / sw : 0.0) + additional[0];
    clear[0] = (1000.0 - width[0]) / bars;
    total = (aa * additional[0] + am * 1000.0 / sw) * 2.0;
  } else if (circular) {
    // Covers the missing area and also brings the total up to the count that smax and the least
    // number of bars ask for; never negative, since barsFor gives at least 0.
    const double wanted = std::max(barsFor(missing[0]), count[0] - nc);
    // Rounded up to a multiple of nc, so that the gaps between the main bars can be filled
    // equally: nc = 8 and 9 wanted gives 16.
    additional[0] = nc > 0.0 ? std::ceil(wanted / nc) * nc : wanted;
    width[0] = additional[0] * da + dm * nc;
    const double bars = additional[0] + nc;
    // A closed ring has as many gaps as bars, whereas a straight face has one fewer.
    clear[0] = ((d[0] - k) * kKolWapPi - width[0]) / bars;
    total = am * nc + aa * additional[0];
  } else {
    directions = 2;
    for (int i = 0; i < 2; ++i) {
      // An even number, half for each of two opposite faces, and at least enough to fill the
      // places between the corners at smax. The 0 catches q = 0, which would give -2.
      additional[i] = std::max({2.0 * std::ceil(barsFor(missing[i]) / 2.0), 2.0 * (q[i] - 1.0), 0.0});
      width[i] = additional[i] * 0.5 * da + 2.0 * dm;
      const double bars = additional[i] * 0.5 + 2.0;
      // With at least two corner bars the divisor is never below 1. For a side of 400, c = 30, ds
      // = 8, dm = 20 and two additional bars of 16: (400 - 60 - 16 - 56) / 2 = 134.
      clear[i] = (d[i] - 2.0 * c - 2.0 * ds - width[i]) / (bars - 1.0);
    }
    total = aa * (additional[0] + additional[1]) + 4.0 * am;
  }
  for (int i = 0; i < 2; ++i) {
    out.spaces[i] = q[i];
    out.mainBars[i] = count[i];
    out.mainArea[i] = area[i];
    out.percentageArea[i] = fromPercentage[i];
    out.additionalArea[i] = missing[i];
    out.barWidth[i] = width[i];
    out.clear[i] = clear[i];
    out.additionalBars[i] = additional[i];
  }
  out.clearMin = clearMin;
  out.totalArea = total;
  // Walls and circular columns fill direction 0 only; their clear[1] is 0 and would warn for no
  // reason.
  for (int i = 0; i < directions; ++i)
    if (clear[i] < 0.99 * clearMin) add(19, 5);

  double max1 = 0.0, max2 = 0.0;
  // A code that sets no maximum leaves the area unlimited.
  if (BETON_MaxWapPercentage(table, in.memberType, ac, &max1, &max2) == 0) {
    // The total of a wall is per metre, so the maximum for width b is brought to the same measure.
    if (wall) max1 = max1 / in.b * 1000.0;
    if (total > max1) add(37, 5);
  }

  double least = 0.0;
  const double fykClass = out.fykClass;
  const bool anyAdditional = additional[0] + additional[1] > 0.0;
  // This minimum is held against the main and additional bars, the one from the second call
  // against the stirrups. A return other than 0 skips the checks that depend on it, and a diameter
  // of practically 0 means no such bar.
  if (BETON_bepaal_min_diameter(table, in.memberType, fykClass, 1, 0, in.option1, in.option2, dm, &least) == 0) {
    if (dm > 0.01 && dm < 0.99 * least) add(28, 5);
    if (anyAdditional && da < 0.99 * least) add(29, 5);
  }
  if (BETON_bepaal_min_diameter(table, in.memberType, fykClass, 0, 0, in.option1, in.option2, dm, &least) == 0) {
    if (in.memberType == 2) {
      if (ds > 0.1 && ds < 0.99 * least) add(30, 5);
      // Under code 1 the stirrup must be at least a quarter of the main bar: 8 with a bar of 40
      // warns, since 32 < 40.
      if (BetonDesignCode(table) == 1 && ds > 0.1 && 4.0 * ds < dm) add(31, 5);
    } else if (wall) {
      if (ds > 0.1 && ds < 0.99 * least) add(26, 5);
      if (sw < 0.99 * clearMin)
        add(32, 5);
      else if (sw > 1.01 * smax)
        add(33, 5);
    }
  }
}
