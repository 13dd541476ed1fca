// The search of the factor on a column's reinforcement layers and of the
// strain state with which the strip and layer section carries a design
// normal force (compression positive) and moment. Single precision, every
// argument by reference, as the column routines of the clause library call
// it; the working state lives on the caller's stack.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/QxbetExport.h"

enum : int32_t {
  kColumnFound = 0,
  kColumnForceOutOfReach = 1,
  kColumnMomentOutOfReach = 2,
  kColumnNoInterval = 3,
  kColumnTensionWithoutBars = 4,
  kColumnStepLimit = 5,
};

// Status 0 writes N, M (in place of the targets) and the flexural stiffness;
// statuses 1 to 4 leave them, with εa, εb and k of the last pass. Input that
// is not finite or not a section (no positive depth, moduli or tolerance,
// negative counts) gives status 1 before any pass, nothing written.
QXBET_EXPORT void BET_BETITP(float* stripArea, float* stripLevel, float* stripWidth, int32_t* strips,
                             float* layerArea, float* layerLevel, int32_t* layers, float* referenceLevel,
                             float* depth, float* fb, float* tensile, float* ebu, float* passedOn, float* Eb,
                             float* fsMax, float* fsMin, float* esu, float* esuMin, float* Es, float* N, float* M,
                             float* tolerance, float* eaLow, float* eaHigh, float* ebOther, float* ebStart,
                             float* factorLow, float* factorHigh, float* eaOut, float* ebOut, float* factorOut,
                             float* stiffness, int32_t* unused, int32_t* status);
