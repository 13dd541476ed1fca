/*
 * Routes detailing questions to the calculation routine that belongs to the design code of the
 * table. A wrapper reads the code, fetches the routine from its slot, adapts the arguments and
 * copies the results back; code 1 and codes 2 to 4 have separate branches. Return 0 means the
 * question was handled and 1 that it was not, in which case the results are mostly set to 0. What
 * a routine itself returns is not looked at. The spacing between bars is computed here, in single
 * precision, for all four codes.
 */
#include <cmath>
#include <cstdint>
#include <vector>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxbet318/BetonWrappers.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"

namespace {

using namespace beton::wrap;

// Most routines of code 1 take single precision, so about seven digits survive.
inline float DetailNarrow(double v) { return static_cast<float>(v); }

inline bool DetailServesEc2(int32_t code) { return code >= 2 && code <= 4; }

// The member type of the minimum diameter rule, as that routine numbers it.
int32_t DetailDiameterType(int32_t type) {
  // Types 1 and 3 are not passed on unchanged: 3 becomes 2 and 2 becomes 4. Anything outside 0 to
  // 3 becomes 0.
  switch (type) {
    case 0: return 3;
    case 1: return 1;
    case 2: return 4;
    case 3: return 2;
    default: return 0;
  }
}

// A group list the wrappers can copy: a count that is not negative, with
// its arrays when it is positive.
bool DetailUsableGroups(int32_t k, const void* a, const void* b, const void* c = nullptr, bool needC = false) {
  // Null arrays are accepted for a count of 0, since nothing is read from them then. The third
  // array matters only when needC is set.
  return k >= 0 && (k == 0 || (a && b && (!needC || c)));
}

std::vector<float> DetailNarrowArray(int32_t k, const double* values) {
  // A negative count gives an empty vector rather than a huge size.
  std::vector<float> out(static_cast<size_t>(k > 0 ? k : 0));
  for (int32_t i = 0; i < k; ++i) out[static_cast<size_t>(i)] = static_cast<float>(values[i]);
  return out;
}

}  // namespace

int32_t BETON_max_hoh(BetonDllTable* table, int32_t p1, double p2, double p3, int32_t p4, double p5, int32_t p6,
                      double* p7) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    // A lookup that yields nothing falls through to the zero result and return 1 at the end; the
    // other wrappers follow the same pattern. This branch uses p1, p3 and p4, the other one p1,
    // p2, p3, p5 and p6.
    if (const auto vbc = BetonVoidEntry<VbcMaxHoh2>(table, kVbcMaxHoh2Slot)) {
      const float a3 = DetailNarrow(p3);
      const int32_t type = BETON_convert_type_konstruktiedeel_vbc(p1);
      float r7 = 0.0f;
      vbc(&a3, &type, &p4, &r7);
      *p7 = r7;
      return 0;
    }
  } else if (DetailServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2MaxHoh>(table, kEc2MaxHohSlot)) {
      ec2(table, p1, p2, p3, p5, p6, p7);
      return 0;
    }
  }
  *p7 = 0.0;
  return 1;
}

int32_t BETON_tussenruimte_bij_stortsleuf(BetonDllTable* table, double p1, double p2, double* p3) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc91141B>(table, kVbc91141BSlot)) {
      const float a1 = DetailNarrow(p1), a2 = DetailNarrow(p2);
      // The third argument goes both ways: the routine receives the caller's value and may change
      // it.
      float r3 = DetailNarrow(*p3);
      vbc(&a1, &a2, &r3);
      *p3 = r3;
      return 0;
    }
  } else if (DetailServesEc2(code)) {
    // For these codes the caller's value stands and counts as handled. It also stays untouched
    // when 1 is returned.
    return 0;
  }
  return 1;
}

int32_t BETON_bep_max_hoh_bgl(BetonDllTable* table, double p1, double p2, double p3, double p4, int32_t p5,
                              double p6, double* p7, double* p8) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc91144>(table, kVbc91144Slot)) {
      const float a2 = DetailNarrow(p2);
      float r7 = 0.0f, r8 = 0.0f;
      vbc(&p5, &a2, &r7, &r8);
      *p7 = r7;
      *p8 = r8;
      return 0;
    }
  } else if (DetailServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2LinkSpacing>(table, kEc2LinkSpacingSlot)) {
      // The order differs from this wrapper's own: p3 goes before p2.
      ec2(table, p1, p3, p2, p4, p5, p6, p7, p8);
      return 0;
    }
  }
  *p7 = *p8 = 0.0;
  return 1;
}

int32_t BETON_bepaal_verankeringslengte(BetonDllTable* table, double p1, double p2, int32_t p3, int32_t p4,
                                        int32_t p5, int32_t p6, int32_t p7, int32_t p8, double p9, int32_t p10,
                                        double p11, double p12, double p13, double p14, double* p15) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    const auto steel = BetonVoidEntry<Vbc621>(table, kVbc621Slot);
    const auto anchorage = BetonVoidEntry<Vbc962>(table, kVbc962Slot);
    // Both routines are needed, as the stress found by the first feeds the second.
    if (steel && anchorage) {
      const float a1 = DetailNarrow(p1), a2 = DetailNarrow(p2), a9 = DetailNarrow(p9), a14 = DetailNarrow(p14);
      float fs = 0.0f, unused = 0.0f;
      // Only the fourth argument is used further; the fifth is there because the routine takes it.
      steel(&a2, &p3, &p4, &fs, &unused);
      // The acting steel stress: the design stress in the ratio of the
      // required to the present area.
      const float sigma = DetailNarrow(p12 / p11 * static_cast<double>(fs));
      // The bond flag is inverted for this routine: p5 of 0 becomes 1, any other value 0.
      const int32_t bond = p5 == 0 ? 1 : 0;
      float r15 = 0.0f;
      anchorage(&a1, &a2, &p3, &p4, &sigma, &a9, &a14, &bond, &p10, &p7, &p8, &r15);
      *p15 = r15;
      return 0;
    }
  } else if (DetailServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2Anchorage>(table, kEc2AnchorageSlot)) {
      // p8 moves ahead of p5 here. The acting stress is scaled from p13 instead of being looked
      // up: with p12 = 400, p11 = 500 and p13 = 435 it is 348. The ratio needs a p11 other than 0.
      ec2(table, p1, p2, p8, p5, p6, p7, p9, p12 / p11 * p13, p13, p14, p15);
      return 0;
    }
  }
  *p15 = 0.0;
  return 1;
}

int32_t BETON_bepaal_aanhechting(BetonDllTable* table, int32_t, int32_t, int32_t, int32_t, double p5, double p6,
                                 double p7, int32_t* p8) {
  const int32_t code = BetonDesignCode(table);
  // Code 1 is decided here without a routine. With p5 = 450, p6 = 300 and p7 = 0 the difference is
  // 150 and the result 1; with p6 = 150 it is 0.
  if (code == 1) {
    *p8 = p7 < 10.0 && p6 >= 200.01 && p5 - p6 <= 200.01 ? 1 : 0;
  } else if (DetailServesEc2(code)) {
    if (const auto ec2 = BetonVoidEntry<Ec2Bond>(table, kEc2BondVoidSlot)) ec2(table, p5, p6, p7, p8);
  }
  // Returned for every code, even when nothing was written to p8, so a caller has to set p8
  // beforehand to have a defined value.
  return 0;
}

int32_t BETON_bepaal_min_diameter(BetonDllTable* table, int32_t p1, double p2, int32_t p3, int32_t p4, int32_t p5,
                                  int32_t p6, double p7, double* p8) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc991>(table, kVbc991Slot)) {
      const float a2 = DetailNarrow(p2);
      // The routine reads these as 16-bit flags.
      const int16_t g3 = p3 != 0, g4 = p4 != 0, g5 = p5 != 0, g6 = p6 != 0;
      const int32_t type = DetailDiameterType(p1);
      // The routine delivers whole numbers; the second one is dropped.
      int32_t diameter = 0, scratch = 0;
      vbc(&a2, &g3, &g4, &type, &g5, &g6, &diameter, &scratch);
      *p8 = diameter;
      return 0;
    }
  } else if (DetailServesEc2(code)) {
    *p8 = 0.0;
    // Types 0 and 1 have no minimum here and report 0 as a valid answer, unlike the 0 that comes
    // with return 1.
    switch (p1) {
      case 0:
      case 1: return 0;
      case 2:
        // For type 2, p3 picks the question: when set, a value that depends on the table alone,
        // otherwise one derived from p7 and p6.
        if (p3 != 0) {
          if (const auto ec2 = BetonDoubleEntry<Ec2TableValue>(table, kEc2ColumnDiameterDoubleSlot)) {
            *p8 = ec2(table);
            return 0;
          }
        } else if (const auto ec2 = BetonDoubleEntry<Ec2RealIntValue>(table, kEc2ColumnLinkDiameterDoubleSlot)) {
          *p8 = ec2(table, p7, p6);
          return 0;
        }
        // Reached when the lookup gave no routine; control goes on to the zero result and return
        // 1.
        break;
      case 3:
        // For type 3 a set p3 means there is no minimum, again as a valid 0.
        if (p3 != 0) return 0;
        if (const auto ec2 = BetonDoubleEntry<Ec2RealValue>(table, kEc2WallDiameterDoubleSlot)) {
          *p8 = ec2(table, p7);
          return 0;
        }
        break;
      default: break;
    }
  }
  *p8 = 0.0;
  return 1;
}

int32_t BETON_bepaal_min_afmeting(BetonDllTable* table, int32_t p1, double p2, double p3, int32_t p4, int32_t p5,
                                  int32_t p6, int32_t p7, double* p8) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc91>(table, kVbc91Slot)) {
      const float a2 = DetailNarrow(p2), a3 = DetailNarrow(p3);
      const int32_t type = BETON_convert_type_konstruktiedeel_vbc(p1);
      float r8 = 0.0f;
      vbc(&type, &a2, &a3, &p4, &p5, &p6, &p7, &r8);
      *p8 = r8;
      return 0;
    }
  } else if (DetailServesEc2(code) && p1 == 2) {
    // Codes 2 to 4 answer for type 2 alone and use nothing but p4; other types end in 0 and return
    // 1.
    if (const auto ec2 = BetonDoubleEntry<Ec2IntValue>(table, kEc2MinDimensionDoubleSlot)) {
      *p8 = ec2(table, p4);
      return 0;
    }
  }
  *p8 = 0.0;
  return 1;
}

int32_t BETON_bepaal_min_tussenruimte(BetonDllTable* table, int32_t p1, double p2, int32_t p3, int32_t p4,
                                      double p5, double* p6) {
  const int32_t code = BetonDesignCode(table);
  // Code 1 still passes an unknown type on, as 9999, whereas codes 2 to 4 refuse it. This code 1
  // routine takes doubles, so nothing is narrowed.
  const bool known = p1 >= 0 && p1 <= 3;
  if (code == 1) {
    if (const auto nen = BetonIntEntry<Nen6720ClearSpacing>(table, kNen6720ClearSpacingSlot)) {
      nen(table, known ? p1 : 9999, p2, p3, p4, p5, p6);
      return 0;
    }
  } else if (DetailServesEc2(code) && known) {
    if (const auto ec2 = BetonIntEntry<Ec2ClearSpacing>(table, kEc2ClearSpacingSlot)) {
      ec2(table, p1, p2, p5, p6);
      return 0;
    }
  }
  *p6 = 0.0;
  return 1;
}

int32_t BETON_bepaal_min_dekking(BetonDllTable* table, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5,
                                 double p6, double p7, double p8, double p9, double* p10, double* p11) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<Vbc92>(table, kVbc92Slot)) {
      const float a6 = DetailNarrow(p6), a7 = DetailNarrow(p7), a8 = DetailNarrow(p8), a9 = DetailNarrow(p9);
      const int32_t type = BETON_convert_type_konstruktiedeel_vbc(p1);
      float r10 = 0.0f, r11 = 0.0f;
      vbc(&type, &p2, &p3, &p4, &p5, &a6, &a7, &a8, &a9, &r10, &r11);
      *p10 = r10;
      *p11 = r11;
      return 0;
    }
  } else if (DetailServesEc2(code)) {
    if (const auto ec2 = BetonIntEntry<Ec2Cover>(table, kEc2CoverSlot)) {
      // p6 plays no part here and only p10 is handed over, so p11 keeps whatever the caller had in
      // it.
      ec2(table, p1, p2, p3, p4, p5, p7, p8, p9, p10);
      return 0;
    }
  }
  *p10 = *p11 = 0.0;
  return 1;
}

int32_t BETON_MaxWapPercentage(BetonDllTable* table, int32_t p1, double p2, double* p3, double* p4) {
  const int32_t code = BetonDesignCode(table);
  if (code == 1) {
    if (const auto vbc = BetonVoidEntry<VbcMaxWapFac>(table, kVbcMaxWapFacSlot)) {
      const int32_t first = 0, second = 1;
      float f1 = 0.0f, f2 = 0.0f;
      // The first argument selects which of two percentages comes back. A percentage of 4 on p2 =
      // 90000 gives 3600.
      vbc(&first, &f1);
      vbc(&second, &f2);
      *p3 = static_cast<double>(f1) / 100.0 * p2;
      *p4 = p2 * static_cast<double>(f2) / 100.0;
      return 0;
    }
  } else if (DetailServesEc2(code)) {
    if (p1 == 0 || p1 == 1) {
      if (const auto ec2 = BetonIntEntry<Ec2MaxAreaBeam>(table, kEc2MaxAreaBeamSlot)) {
        // The routine wants two dimensions but only an area is known, so a square of equal area
        // stands in: 90000 becomes 300 by 300. The second limit is then set to twice the first.
        ec2(table, p1, std::sqrt(p2), std::sqrt(p2), p3);
        *p4 = 2.0 * *p3;
        return 0;
      }
    } else if (p1 == 2 || p1 == 3) {
      if (const auto ec2 = BetonVoidEntry<Ec2MaxAreaColumn>(table, kEc2MaxAreaColumnVoidSlot)) {
        ec2(table, p2, p3, p4);
        return 0;
      }
    }
  }
  *p3 = *p4 = 0.0;
  return 1;
}

int32_t BETON_kendiameter(BetonDllTable* table, int32_t p1, const int32_t* p2, const double* p3, const int32_t* p4,
                          int32_t p5, const int32_t* p6, const double* p7, const int32_t* p8, double* p9) {
  const int32_t code = BetonDesignCode(table);
  // Both lists are checked before the code is, because the copies below read as many elements as
  // the counts say.
  if (DetailUsableGroups(p1, p2, p3, p4, true) && DetailUsableGroups(p5, p6, p7, p8, true)) {
    if (code == 1) {
      if (const auto vbc = BetonVoidEntry<VbcKendiam>(table, kVbcKendiamSlot)) {
        // Only the diameters need a narrowed copy; the integer arrays are passed as they are.
        const std::vector<float> d1 = DetailNarrowArray(p1, p3), d2 = DetailNarrowArray(p5, p7);
        float r9 = 0.0f;
        int32_t scratch = 0;
        vbc(&p1, p2, d1.data(), p4, &p5, p6, d2.data(), p8, &r9, &scratch);
        *p9 = r9;
        return 0;
      }
    } else if (DetailServesEc2(code)) {
      if (const auto ec2 = BetonIntEntry<Ec2Kendiam>(table, kEc2KendiamSlot)) {
        ec2(table, p1, p2, p3, p4, p5, p6, p7, p8, p9);
        return 0;
      }
    }
  }
  *p9 = 0.0;
  return 1;
}

int32_t BETON_opp_diameter(BetonDllTable* table, int32_t p1, const int32_t* p2, const double* p3, int32_t p4,
                           const int32_t* p5, const double* p6, double* p7) {
  const int32_t code = BetonDesignCode(table);
  // Works like BETON_kendiameter, but the groups carry no third array, so the check leaves it out.
  if (DetailUsableGroups(p1, p2, p3) && DetailUsableGroups(p4, p5, p6)) {
    if (code == 1) {
      if (const auto vbc = BetonVoidEntry<VbcOppdiam>(table, kVbcOppdiamSlot)) {
        const std::vector<float> d1 = DetailNarrowArray(p1, p3), d2 = DetailNarrowArray(p4, p6);
        float r7 = 0.0f;
        vbc(&p1, p2, d1.data(), &p4, p5, d2.data(), &r7);
        *p7 = r7;
        return 0;
      }
    } else if (DetailServesEc2(code)) {
      if (const auto ec2 = BetonIntEntry<Ec2Oppdiam>(table, kEc2OppdiamSlot)) {
        ec2(table, p1, p2, p3, p4, p5, p6, p7);
        return 0;
      }
    }
  }
  *p7 = 0.0;
  return 1;
}

void BETON_BEP_TUS_HOH(const int32_t* k1, const int32_t* counts1, const float* diameters1, const int32_t* bundles1,
                       const int32_t* k2, const int32_t* counts2, const float* diameters2, const int32_t* bundles2,
                       const float* width, const float* cover, const float* stirrup, const float* gap,
                       const int32_t* memberType, const int32_t* gapFlag, const int32_t* bundleMode, float* clear,
                       float* centre) {
  *clear = 0.0f;
  *centre = 0.0f;
  // The results are already 0 at this point, so a refused list reports no spacing.
  if (!DetailUsableGroups(*k1, counts1, diameters1, bundles1, true) ||
      !DetailUsableGroups(*k2, counts2, diameters2, bundles2, true))
    return;
  const int32_t mode = *bundleMode;
  // Wider than the counts, so that adding up large groups does not overflow.
  int64_t positions = 0;
  float occupied = 0.0f;
  // The outer bar's diameter: the first of group 1, or of group 2 when
  // group 1 is empty.
  float first = 0.0f;
  bool haveFirst = false;
  auto add = [&](int32_t k, const int32_t* counts, const float* diameters, const int32_t* bundles) {
    for (int32_t i = 0; i < k; ++i) {
      // Mode 0 ignores bundles. Otherwise a bundle of two bars takes one position: 4 bars with 1
      // bundle fill 3.
      const int32_t bundled = mode == 0 ? 0 : bundles[i];
      positions += static_cast<int64_t>(counts[i]) - bundled;
      // In mode 2 a bundle also takes up the width of one bar only; in mode 1 both of its bars
      // count towards the occupied width.
      const int32_t counted = mode == 2 ? counts[i] - bundled : counts[i];
      occupied += static_cast<float>(counted) * diameters[i];
      if (!haveFirst) {
        first = diameters[i];
        haveFirst = true;
      }
    }
  };
  add(*k1, counts1, diameters1, bundles1);
  add(*k2, counts2, diameters2, bundles2);
  // A single position has no neighbour, and n - 1 would be 0 below.
  if (positions <= 1) return;
  const float n = static_cast<float>(positions);
  const float b = *width;
  // Distance from the face of the member to the outer bar.
  const float a = *cover + *stirrup;
  switch (*memberType) {
    // Bars between two faces: n positions leave n - 1 spaces. With b = 300, cover 30, stirrup 8
    // and four bars of 16, a is 38, clear is (300 - 64 - 76) / 3 = 53.3 and centre is (300 - 16 -
    // 76) / 3 = 69.3.
    case 1:
    case 3: {
      *clear = (b - occupied - 2.0f * a) / (n - 1.0f);
      *centre = (b - first - 2.0f * a) / (n - 1.0f);
      // A gap wider than the even clear spacing takes one of the spaces, and the other n - 2 share
      // what is left. In the example above a gap of 60 gives clear (300 - 60 - 64 - 76) / 2 = 50
      // and centre (300 - 60 - 108) / 2 = 66. More than two positions are required, or the divisor
      // would be 0.
      if (*memberType == 1 && *gap > *clear && *gapFlag == 1 && positions > 2) {
        *clear = (b - *gap - occupied - 2.0f * a) / (n - 2.0f);
        *centre = (b - *gap - 2.0f * (first + a)) / (n - 2.0f);
      }
      break;
    }
    // Here the width is a strip without faces, so n bars have n spaces and cover plays no part.
    // Five bars of 12 over 1000 give centre 200 and clear 188.
    case 2:
    case 4:
      *centre = b / n;
      *clear = (b - occupied) / n;
      break;
    default: break;  // not a member type of the rule: spacings stay 0
  }
}

int32_t BETON_bep_tussen_hoh(BetonDllTable* table, int32_t k1, const int32_t* counts1, const double* diameters1,
                             const int32_t* bundles1, int32_t k2, const int32_t* counts2, const double* diameters2,
                             const int32_t* bundles2, double width, double cover, double stirrup, double gap,
                             int32_t memberType, int32_t gapFlag, int32_t bundleMode, double* clear, double* centre,
                             double* average) {
  const int32_t code = BetonDesignCode(table);
  *clear = *centre = *average = 0.0;
  // The spacing rule needs no routine from the table, so the code is checked here instead; the
  // results are already 0.
  if (code < 1 || code > 4) return 1;
  if (!DetailUsableGroups(k1, counts1, diameters1, bundles1, true) ||
      !DetailUsableGroups(k2, counts2, diameters2, bundles2, true))
    return 1;
  const std::vector<float> d1 = DetailNarrowArray(k1, diameters1), d2 = DetailNarrowArray(k2, diameters2);
  const float b = DetailNarrow(width), c = DetailNarrow(cover), s = DetailNarrow(stirrup), g = DetailNarrow(gap);
  // BETON_BEP_TUS_HOH expects the converted member type whichever code is active.
  const int32_t type = BETON_convert_type_konstruktiedeel_vbc(memberType);
  // The gap rule applies only for a flag of 1, so passing 2 switches it off for codes 2 to 4.
  const int32_t flag = code == 1 ? gapFlag : 2;
  float clear32 = 0.0f, centre32 = 0.0f;
  BETON_BEP_TUS_HOH(&k1, counts1, d1.data(), bundles1, &k2, counts2, d2.data(), bundles2, &b, &c, &s, &g, &type,
                    &flag, &bundleMode, &clear32, &centre32);
  *clear = clear32;
  *centre = centre32;
  // For code 1 the average is the full width over the number of positions, with no cover deducted:
  // 300 over 4 gives 75. The other codes repeat the centre spacing.
  if (code == 1) {
    int64_t bars = 0;
    // Has to count positions the way BETON_BEP_TUS_HOH does, or the average would not belong to
    // the same layout.
    for (int32_t i = 0; i < k1; ++i) bars += static_cast<int64_t>(counts1[i]) - (bundleMode == 0 ? 0 : bundles1[i]);
    for (int32_t i = 0; i < k2; ++i) bars += static_cast<int64_t>(counts2[i]) - (bundleMode == 0 ? 0 : bundles2[i]);
    *average = bars > 0 ? width / static_cast<double>(bars) : 0.0;
  } else {
    *average = *centre;
  }
  return 0;
}
