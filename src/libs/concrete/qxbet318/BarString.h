// Bar strings: the text in which a reinforcement layout is written and read,
// "4x12(2B) + 2x16" (a count of bars of a diameter, some bundled in twos) or
// "12-150" (bars of a diameter at a centre spacing over a reference width),
// and the WapComb record of a layout of at most two bar groups.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libs/concrete/qxbet318/QxbetExport.h"

#pragma pack(push, 1)
// One layout of at most two bar groups; arrays of it cross the library
// boundary, so the record is packed.
struct WapComb {
  double count1;  // bars of group 1 (spacing form: bars over the reference width, not rounded)
  double diam1;
  int32_t bundles1;  // bundles of two bars in group 1
  double count2;     // 0 when the layout has one group
  double diam2;
  int32_t bundles2;
  double area;  // total cross-section area
};
#pragma pack(pop)
static_assert(sizeof(WapComb) == 48);
static_assert(offsetof(WapComb, bundles1) == 16);
static_assert(offsetof(WapComb, count2) == 20);
static_assert(offsetof(WapComb, bundles2) == 36);
static_assert(offsetof(WapComb, area) == 40);

// One group of a read bar string.
struct BarGroup {
  double diameter;
  double count;  // bars over the reference width
  double bundles;
};
static_assert(sizeof(BarGroup) == 24);

// Reads a bar string into at most maxGroups - 1 groups: the number of groups,
// 0 for a malformed string (the groups read before the fault stay), -1 for a
// plain number, which is the total area then.
QXBET_EXPORT int32_t QXBET_str2diam(const char* text, double width, BarGroup* groups, int32_t maxGroups,
                                    double* totalArea, double* firstSpacing);
// A string of one or two groups as a layout: 1, or 0 for anything else.
QXBET_EXPORT int32_t QXBET_wapstr2WapComb(const char* text, double width, WapComb* comb);
// Writes a layout in the count form (0) or the spacing form (1) into text,
// truncated to capacity - 1 characters and always terminated.
QXBET_EXPORT void QXBET_WapComb2wapstr(const WapComb* comb, double width, int32_t form, char* text,
                                       int32_t capacity);
