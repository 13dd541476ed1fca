// The diameter generator: proposes, call after call, how many bars of which
// diameter to add to existing reinforcement so that its area reaches a
// required range, within the bars that fit across the member.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/QxbetExport.h"

// One bar group of the generator's by-reference interface.
struct DiameterGroup {
  int32_t count;
  float diameter;
};
static_assert(sizeof(DiameterGroup) == 8);

constexpr int32_t kDiameterGenMaxDiameters = 10;

// Status values of the generator.
enum : int32_t {
  kDiameterGenExhausted = 0,
  kDiameterGenMore = 1,
  kDiameterGenNothing = 2,
  kDiameterGenTooManyKinds = 3,
  kDiameterGenAboveMax = 4,
  kDiameterGenNoMemory = 5,
};

// Run mode 1 starts an enumeration (and becomes 0), 0 continues it, -1 does
// nothing. Proposal k goes to the first row of column k of the output.
QXBET_EXPORT int32_t BETON_diameter_generator(BetonDllTable* table, int32_t* runMode, int32_t memberType, double h,
                                              double width, double areaMin, double areaMax, int32_t allowedKinds,
                                              double clearSpacing, double cover, int32_t nDiameters,
                                              const double* diameters, int32_t widthFlag, int32_t layerFlag,
                                              int32_t nExisting, const DiameterGroup* existing, int32_t rows,
                                              int32_t columns, int32_t* proposals, DiameterGroup* output,
                                              int32_t* status);
// The by-reference routine behind it; its enumeration lives on per thread.
QXBET_EXPORT void BETON_DIAMETER_GEN(int32_t* runMode, const float* width, const float* areaMin,
                                     const float* areaMax, const int32_t* allowedKinds, const float* clearSpacing,
                                     const float* cover, const float* maxCentres, const int32_t* nDiameters,
                                     const float* diameters, const int32_t* widthFlag, const int32_t* layerFlag,
                                     const int32_t* nExisting, const DiameterGroup* existing, const int32_t* rows,
                                     const int32_t* columns, int32_t* proposals, DiameterGroup* output,
                                     int32_t* status);
