// The stores in which the solver's results wait for the result processing.
// They live for one pass: the hooks of the solver link fill them case by
// case, in the order in which the processing reads them.
#pragma once

#include <cstdint>

#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/SwapFile.h"
#include "results/store/KvEredmFile.h"

constexpr int32_t kDisplacementBytes = 24;  // six singles
constexpr int32_t kBeamForceBytes = 48;     // both ends, six singles each
constexpr int32_t kRibForceBytes = 72;      // three nodes, six singles each
constexpr int32_t kSpringForceBytes = 24;
constexpr int32_t kSupportForceBytes = 24;
constexpr int32_t kBeamBedBytes = 24;       // two points, three singles each
constexpr int32_t kRibBedBytes = 36;        // three points
constexpr int32_t kSurfaceBedBytes = 108;   // nine points
constexpr int32_t kSurfaceForceBytes = 288; // nine points, eight singles each
constexpr int32_t kSurfaceModulusBytes = 8; // two singles
constexpr int32_t kEquilibriumBytes = 96;   // twelve doubles
constexpr int32_t kIncrementBytes = 57;
// Mode records are those of the result file.
using rblk::kBucklingModeBytes;
using rblk::kVibrationModeBytes;
constexpr int32_t kNodalMassBytes = 24;  // three doubles

struct TCalcWorkStores {
  TCalcWorkStores();

  // Per result case: one record per model node, per model line (middle
  // nodes; only when a line has one), per surface (centres; likewise).
  TSwapFile NodeDisplacements, LineMiddleDisplacements, SurfaceCentreDisplacements;
  // Record (case - 1) * count + result index of the element.
  TSwapFile BeamForces, TrussForces, RibForces;
  // Bed reactions: record (case - 1) * count + element of bar beds (beam
  // count), rib beds (rib count) and surface beds (surface count).
  TSwapFile BeamBedForces, RibBedForces, SurfaceBedForces;
  // Surface forces, record (case - 1) * surfaces + surface: the membrane
  // and the plate hand-over each fill their part of it. Second-order runs
  // add the bed moduli of each plate element, record surface.
  TSwapFile SurfaceForces, SurfaceModuli;
  // Appended per case in solver order.
  TSwapFile SpringForces, GapForces;
  // Entry (case - 1) * supports + support: one 24-byte record of six
  // singles, three (per unit length) for a support along an edge.
  TByteIndexFile SupportForces;
  // Record = result case.
  TSwapFile Equilibrium;
  TSwapFile Increments;
  // One record per mode found; nodal masses one per model node.
  TSwapFile VibrationModes, BucklingModes, NodalMasses;

  // Taken when the stores are opened.
  int32_t NodeCount = 0, LineCount = 0, SurfaceCount = 0;
  int32_t MiddleCount = 0, CentreCount = 0;
};
