// Layouts of one or two bar diameters: every layout whose area lies in a
// range, the spacing between the bars of a layout across a member, and the
// bundling of bars until a minimum clear spacing is met.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BarString.h"
#include "libs/concrete/qxbet318/QxbetExport.h"

// Most bars of one diameter that the count form tries across a width, and
// most centre spacings that the spacing form steps through: beyond them the
// request is refused rather than listed without end.
constexpr int32_t kWapCombMaxBars = 1000;
constexpr int32_t kWapCombMaxSteps = 1000;

// Every layout of form 0/2 (a count of bars across the width) or 1/3 (bars at
// a centre spacing) whose area lies between areaBound1 and areaBound2, sorted
// by area; the list belongs to the caller (QXBET_wap_delete_Wapcomb). 1, or 0
// when the request is refused or memory runs out (no list then).
QXBET_EXPORT int32_t QXBET_wap_create_Wapcomb(const double* diameters, int32_t count, int32_t form,
                                              int32_t twoLayers, int32_t mixing, int32_t range, double width,
                                              double cover, double stirrup, double clearSpacing,
                                              double spacingStep, double areaBound1, double areaBound2,
                                              WapComb** list, int32_t* entries);
QXBET_EXPORT void QXBET_wap_delete_Wapcomb(WapComb** list);
QXBET_EXPORT void QXBET_wap_bepaal_tussen_hoh(WapComb comb, int32_t form, int32_t kind, double width, double cover,
                                              double stirrup, double pouringGap, double* clear, double* centre);
QXBET_EXPORT void QXBET_wap_bundel(WapComb* comb, int32_t form, int32_t kind, double width, double cover,
                                   double stirrup, double pouringGap, double minClear, int32_t* failed);
