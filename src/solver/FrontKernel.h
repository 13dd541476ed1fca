// The dense kernels of the supernodal solver: the partial L D L^T of a
// frontal matrix, blocked so that nearly all of its work is one update of
// the trailing part, and the passes of a solution, run in the widest vector
// unit of the machine.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/SupernodalAnalysis.h"

namespace solver {

// Scratch memory of the dense kernels, kept by the caller between calls so
// that no call allocates.
struct TFrontScratch {
  std::vector<double> w;
  std::vector<double> packed, packedW;  // the update's operands laid out for its tiles
  std::vector<int32_t> cuts;
  // Panels of a front factored in tiles whose rows are packed at once (0:
  // the kernels' own choice, as TiledScratch reckons); tests take fewer, so
  // that small fronts pack over panels already read.
  int32_t packedPanels = 0;
};

// F is the m x nc block of a supernode's columns (leading dimension m), its
// lower part used: the columns as assembled, with every update of the
// supernodes below. Decomposes them in place into factors L below the
// diagonal and pivots on it (also in pivots[0 .. nc - 1]). Pivots of
// absolute value below 1e-30 divide as 1e-30, as in the profile solver.
// Runs on the vector unit that KernelName() names.
void FactorFront(double* F, int64_t m, int32_t nc, double* pivots, TFrontScratch& scratch);

// The update the supernode sends up: U = -L D L^T, its lower triangle of
// m2 rows packed by columns (column j's m2 - j terms after those of the
// columns before it), L the m2 x nc factors of its rows below its columns
// (leading dimension ldl), D their pivots. U is written, not read.
void StoreUpdate(double* U, int32_t m2, const double* L, int64_t ldl, int32_t nc, const double* pivots,
                 TFrontScratch& scratch);

// FactorFront and StoreUpdate of the same front (U of m - nc rows), to
// their bits: a front of one panel's columns packs the rows below them for
// the update's tiles as it reckons them, instead of copying them apart
// after.
void FactorFrontAndStore(double* F, int64_t m, int32_t nc, double* pivots, double* U, TFrontScratch& scratch);

// Whether a front of m rows and nc columns is factored by FactorFrontInTiles:
// by its size alone, so that a factor is the same on any number of threads.
bool FrontInTiles(int64_t m, int32_t nc);
// FactorFront and StoreUpdate of the same front (U of m - nc rows, unused
// when there are none) in one pass of tiles, each reckoned as soon as the
// tiles it reads are: a panel is factored while the update of the panel
// before it still runs on the tiles further right, and its pieces are
// shared with the idle threads of a team. Each term takes the panels'
// contributions in their order, so the result depends neither on the
// threads nor on the panels packed at once; it rounds differently from
// FactorFront and StoreUpdate. Its scratch grows with the front's rows, not
// its terms.
void FactorFrontInTiles(double* F, int64_t m, int32_t nc, double* pivots, double* U, TFrontScratch& scratch);
// Whether FactorFrontInTiles packs such a front's later panels over the
// rows of earlier ones: it has more panels than are kept packed at once.
bool TiledRepacks(int64_t m, int32_t nc);
// Doubles of TFrontScratch that FactorFrontInTiles takes for such a front.
int64_t TiledScratch(int64_t m, int32_t nc);

// Adds the rows first .. count - 1 of a column u of a child's update into a
// column of its parent's front: row i's term to target[place[i]], the rows
// i .. runEnd[i] - 1 going to places that follow one another.
using AddRunsFn = void (*)(double* target, const double* u, const int32_t* place, const int32_t* runEnd,
                           int64_t first, int64_t count);
// The one for the vector unit that KernelName() names.
AddRunsFn AddRunsKernel();

// The supernodes a pass of a solution takes: First .. Last (Last < 0: to
// the last), without those marked in Skip when it is given. In a forward
// pass the rows from Outside on (when it is not negative) take their
// updates, subtracted, in Buffer at row Local[row] instead of in y, so that
// a subtree's pass writes nothing outside its own columns. In a backward
// pass given Pivots (by column of the factor), each supernode's rows are
// first divided by their pivots (one below 1e-30 in absolute value divides
// as 1e-30), which completes the forward pass's z = D^-1 L^-1 y.
struct TPassRange {
  int32_t First = 0;
  int32_t Last = -1;
  const char* Skip = nullptr;
  int32_t Outside = -1;
  const int32_t* Local = nullptr;
  double* Buffer = nullptr;
  const double* Pivots = nullptr;
};

// The passes of a solution L z = y and L^T x = z with the factor of the
// supernodes of s (supernode t's rows x columns by columns at
// factor + blockStart[t], unit diagonal) for n vectors at y, row k of the
// factor at y + k n, in place; work is scratch memory.
void ForwardPass(const TSupernodalStructure& s, const double* factor, const int64_t* blockStart, double* y,
                 int32_t n, std::vector<double>& work, const TPassRange& range = TPassRange{});
void BackwardPass(const TSupernodalStructure& s, const double* factor, const int64_t* blockStart, double* y,
                  int32_t n, std::vector<double>& work, const TPassRange& range = TPassRange{});

}  // namespace solver
