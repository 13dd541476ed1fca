/*
 * Factors a symmetric matrix, stored as a column profile, into L D L^T and solves for several
 * right-hand sides, on an array in memory or on a scratch file. A column runs from its diagonal
 * upward with 1-based addresses, so row r of column c lies c - r places after address_[c]. With a
 * file, each block of columns is loaded, factored and written back, then its share is subtracted
 * from the later columns in the file, so a block arrives already reduced by its predecessors.
 * Decompose must come before Solve, which takes factors and pivots from the same matrix or file.
 */
#include "solver/BlockSolver.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "solver/ProfileKernel.h"
#include "solver/ScratchFile.h"
#include "solver/SolverHooks.h"
#include "solver/SolverMath.h"
#include "solver/WorkerPool.h"

namespace solver {

// A positive value replaces the measured free memory as the block limit; it is read in the
// constructor, so a later change does not reach an existing solver.
int64_t TBlockSolver::ForcedBlockLimit = 0;

namespace {

constexpr double kTinyPivot = 1e-30;
// Keeps divisions finite: a magnitude below 1e-30 becomes +1e-30 whatever its sign, so -1e-31 also
// divides as +1e-30.
double PivotDivisor(double d) { return std::fabs(d) < kTinyPivot ? kTinyPivot : d; }

// Columns finished between polls of the stop request.
constexpr int32_t kFactorChunk = 256;
// Doubles read from a file at a time while solving: runs of columns of a
// few megabytes, through one buffer for both passes.
constexpr int64_t kSolveChunk = 1 << 18;

}  // namespace

TBlockSolver::TBlockSolver(TSolverHooks& hooks, const int32_t* columnAddress, int32_t neq,
                           double* matrix)
    : hooks_(hooks), address_(columnAddress), neq_(neq) {
  // Equations count from 1, so entry 0 stays unused.
  Pivots.assign(size_t(neq > 0 ? neq : 0) + 1, 0.0);
  MaxHeight = 0;
  for (int32_t j = 1; j <= neq; ++j) MaxHeight = std::max(MaxHeight, Height(j));
  int64_t limit = ForcedBlockLimit > 0 ? ForcedBlockLimit : FreeMemoryDoubles();
  // Block pointers are 32-bit: a block stays well inside their range.
  limit = std::min<int64_t>(limit, INT32_MAX / 4);
  // At least two of the tallest columns must fit, even when little memory is free.
  BlockLimit = std::max<int64_t>(limit, 2 * int64_t(MaxHeight));
  InMemory = matrix != nullptr;
}

void TBlockSolver::CountPivot(double d) {
  if (d < 0)
    --counter_;
  else if (d == 0)
    counter_ = 0;
}

// Picks the block after column last by adding columns until their terms inside the block (t) plus
// the terms that later columns have in the block's rows (s) reach BlockLimit. In memory the whole
// matrix is one block with no coupling.
void TBlockSolver::NextBlock(int32_t last) {
  if (InMemory) {
    BlockFirst = 1, BlockLast = neq_, CoupledLast = neq_;
    BlockTerms = int64_t(address_[neq_ + 1]) - 1;
    CouplingTerms = 0, BlockWidth = neq_, CoupledCount = 0;
    return;
  }
  const int32_t f = last + 1;
  int32_t b = f - 1;
  int64_t t = 0, s = 0;
  CoupledLast = 0;
  // The size is tested before a column is added, so the block may end
  // above the limit by its last column's share.
  while (b < neq_ && t + s < BlockLimit) {
    ++b;
    t += std::min<int64_t>(Height(b), b - f + 1);
    const int32_t width = b - f + 1;
    s = 0;
    // A column farther than MaxHeight past b cannot reach row b, so the scan ends there.
    const int32_t cEnd = std::min<int64_t>(neq_, int64_t(b) + MaxHeight);
    for (int32_t c = b + 1; c <= cEnd; ++c) {
      // Rows of column c that fall inside the block. With block 6 to 10, column 12 of height 6
      // covers rows 7 to 12, so its share is min(5, 6 - 2) = 4, rows 7 to 10.
      int32_t share = std::min(width, std::max(0, Height(c) - (c - b)));
      if (share > 0) {
        s += share;
        CoupledLast = c;
      }
    }
  }
  BlockFirst = f, BlockLast = b;
  BlockTerms = t, CouplingTerms = s;
  BlockWidth = b - f + 1;
  // CoupledLast is kept while b grows: a column that reached an earlier b either reaches the new
  // one too or has joined the block, and in that case the difference is not positive and the count
  // is 0.
  CoupledCount = std::max(0, CoupledLast - b);
}

// Reads only the terms in the block's own rows; those above row BlockFirst belong to earlier
// blocks and are final. For a block from 5, column 8 of height 6 keeps rows 8 to 5 and leaves rows
// 4 and 3 in the file.
void TBlockSolver::LoadBlock(TScratchFile& file) {
  const int32_t f = BlockFirst;
  BlockPointers.assign(size_t(BlockWidth) + 1, 1);
  for (int32_t j = f; j <= BlockLast; ++j)
    BlockPointers[j - f + 1] = BlockPointers[j - f] + std::min(Height(j), j - f + 1);
  // One store serves every block: grown when a block needs more, never
  // cleared (each kept term is read from the file).
  if (BlockStore.size() < size_t(BlockTerms)) BlockStore.resize(size_t(BlockTerms));
  // Columns kept whole lie next to each other in the file as in the store:
  // one read per run, a run ending after a column that is cut short.
  for (int32_t j = f; j <= BlockLast;) {
    int32_t e = j;
    while (e < BlockLast && BlockPointers[e - f + 1] - BlockPointers[e - f] == Height(e)) ++e;
    SeekReal(file, int64_t(address_[j]) - 1);
    ReadReals(file, BlockStore.data() + BlockPointers[j - f] - 1,
              int64_t(BlockPointers[e - f + 1]) - BlockPointers[j - f]);
    j = e + 1;
  }
  for (int32_t j = f; j <= BlockLast; ++j) Pivots[j] = BlockStore[BlockPointers[j - f] - 1];
}

// Writes back the same runs that LoadBlock read, so the cut-off upper terms, already divided by
// earlier blocks, stay untouched in the file.
void TBlockSolver::StoreBlock(TScratchFile& file) {
  const int32_t f = BlockFirst;
  for (int32_t j = f; j <= BlockLast;) {
    int32_t e = j;
    while (e < BlockLast && BlockPointers[e - f + 1] - BlockPointers[e - f] == Height(e)) ++e;
    SeekReal(file, int64_t(address_[j]) - 1);
    WriteReals(file, BlockStore.data() + BlockPointers[j - f] - 1,
               int64_t(BlockPointers[e - f + 1]) - BlockPointers[j - f]);
    j = e + 1;
  }
  for (int32_t j = f; j <= BlockLast; ++j) Pivots[j] = BlockStore[BlockPointers[j - f] - 1];
}

void TBlockSolver::FactorBlock(double* store, const int32_t* pointers, int32_t base) {
  TColumnView view{store, pointers, base};
  int32_t polled = BlockFirst;
  FactorColumns(view, BlockFirst, BlockLast, Pivots.data(), [&](int32_t first, int32_t last) {
    for (int32_t k = first; k <= last; ++k) {
      hooks_.StepProgress(k);
      CountPivot(Pivots[k]);
    }
    // Polls once at least kFactorChunk columns have finished since the last poll, and not after
    // the block's last column, where Decompose polls by itself on the file path.
    if (last < BlockLast && last - polled >= kFactorChunk) {
      polled = last;
      return !hooks_.Stopped();
    }
    return true;
  });
}

// Needs the factored block still in BlockStore and its pivots in Pivots. It must finish before the
// next LoadBlock, which reads the terms updated here.
void TBlockSolver::ReduceAndUpdateCoupling(TScratchFile& file) {
  const int32_t f = BlockFirst, b = BlockLast, width = BlockWidth;
  const int32_t count = CoupledCount;
  CouplingPointers.assign(size_t(count) + 1, 0);
  std::vector<int32_t> tops(static_cast<size_t>(count));
  std::vector<int64_t> origins(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t c = b + 1 + i;
    int32_t lc = std::min(width, std::max(0, Height(c) - (c - b)));
    CouplingPointers[i + 1] = CouplingPointers[i] + lc;
    tops[i] = b - lc + 1;
    // Row r of coupled column i is at origins[i] - r: row b comes first, row tops[i] last. A
    // column without a share gets top b + 1, so loops over its rows are empty.
    origins[i] = int64_t(CouplingPointers[i]) + b;
  }
  if (CouplingStore.size() < size_t(CouplingPointers[count]))
    CouplingStore.resize(size_t(CouplingPointers[count]));
  for (int32_t i = 0; i < count; ++i) {  // LoadCoupling
    int32_t c = b + 1 + i, lc = CouplingPointers[i + 1] - CouplingPointers[i];
    if (lc == 0) continue;
    // Row b of column c lies c - b places past the diagonal.
    SeekReal(file, int64_t(address_[c]) - 1 + (c - b));
    ReadReals(file, CouplingStore.data() + CouplingPointers[i], lc);
  }
  // ReduceCoupling: the block's factors reduce the coupled parts, rows of
  // the block in increasing order.
  TColumnView view{BlockStore.data(), BlockPointers.data(), f};
  TTargetColumns targets{CouplingStore.data(), origins.data(), tops.data(), count};
  ReduceTargets(view, f, b, targets);
  // The update needs one factor divided by the pivots and one undivided; the division below
  // overwrites the store, so the undivided values are copied first.
  std::vector<double> reduced(CouplingStore.begin(),
                              CouplingStore.begin() + CouplingPointers[count]);  // g before the division
  for (int32_t i = 0; i < count; ++i)
    for (int32_t r = tops[i]; r <= b; ++r) CouplingStore[origins[i] - r] /= PivotDivisor(Pivots[r]);
  for (int32_t i = 0; i < count; ++i) {  // StoreCoupling
    int32_t c = b + 1 + i, lc = CouplingPointers[i + 1] - CouplingPointers[i];
    if (lc == 0) continue;
    SeekReal(file, int64_t(address_[c]) - 1 + (c - b));
    WriteReals(file, CouplingStore.data() + CouplingPointers[i], lc);
  }
  // UpdateRemainder: the block's share of every later term of the coupled
  // columns, sum of L(k, r) g(k, c) over the block rows k.
  std::vector<double> terms, sums;
  constexpr int32_t kChunk = 256;
  for (int32_t c0 = 0; c0 < count; c0 += kChunk) {
    const int32_t c1 = std::min(count, c0 + kChunk);
    // One line per coupled column up to c1 and one entry per column of the chunk, so chunking
    // bounds the width at 256 instead of count.
    sums.assign(size_t(c1) * size_t(c1 - c0), 0.0);
    CouplingProducts(CouplingStore.data(), reduced.data(), CouplingPointers.data(), c0, c1, sums.data(),
                     c1 - c0);
    for (int32_t i = c0; i < c1; ++i) {
      const int32_t c = b + 1 + i;
      if (CouplingPointers[i + 1] == CouplingPointers[i]) continue;
      // Only rows below the block are updated. For b = 10, column 12 of height 6 starts at row 11,
      // which gives m = 2 terms, read from the diagonal up.
      const int32_t rowFirst = std::max(c - Height(c) + 1, b + 1);
      const int32_t m = c - rowFirst + 1;
      terms.resize(size_t(m));
      SeekReal(file, int64_t(address_[c]) - 1);
      ReadReals(file, terms.data(), m);
      for (int32_t r = rowFirst; r <= c; ++r)
        terms[c - r] -= sums[size_t(r - b - 1) * size_t(c1 - c0) + size_t(i - c0)];
      SeekReal(file, int64_t(address_[c]) - 1);
      WriteReals(file, terms.data(), m);
    }
  }
}

int32_t TBlockSolver::Decompose(double* matrix, TScratchFile* file) {
  BlockCount = 0;
  if (neq_ <= 0) return 0;
  std::string text;
  hooks_.GetText(kTextDecomposition, text);
  hooks_.ShowStep(text, neq_, 1);
  counter_ = int64_t(neq_) + 1;
  if (InMemory) {
    NextBlock(0);
    BlockCount = 1;
    for (int32_t j = 1; j <= neq_; ++j) Pivots[j] = matrix[address_[j] - 1];
    if (!hooks_.Stopped()) FactorBlock(matrix, address_, 0);
  } else {
    int32_t last = 0;
    while (last < neq_) {
      NextBlock(last);
      ++BlockCount;
      if (hooks_.Stopped()) break;
      LoadBlock(*file);
      if (hooks_.Stopped()) break;
      FactorBlock(BlockStore.data(), BlockPointers.data(), BlockFirst);
      if (hooks_.Stopped()) break;
      StoreBlock(*file);
      if (hooks_.Stopped()) break;
      if (CoupledCount > 0) ReduceAndUpdateCoupling(*file);
      if (hooks_.Stopped()) break;
      last = BlockLast;
    }
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<double>().swap(BlockStore);
    std::vector<double>().swap(CouplingStore);
  }
  hooks_.EndStep();
  // The count starts at neq_ + 1 and drops by one per negative pivot. Ten equations with three
  // negative pivots leave 8, returned as -3; with all pivots positive the result is 11.
  if (counter_ >= 1 && counter_ <= neq_) return int32_t(counter_ - neq_ - 1);
  return int32_t(counter_);
}

void TBlockSolver::ReadColumns(TScratchFile& file, int32_t first, int32_t last,
                               std::vector<double>& buffer) {
  int64_t n = int64_t(address_[last + 1]) - address_[first];
  buffer.resize(size_t(n));
  SeekReal(file, int64_t(address_[first]) - 1);
  ReadReals(file, buffer.data(), n);
}

void TBlockSolver::SolveSet(double* matrix, TScratchFile* file, double* x, int32_t n) {
  std::vector<double>& buffer = solveBuffer_;
  // Offsets the buffer so that address_ still applies: the term at address_[first] falls on the
  // buffer's first value. Call it after ReadColumns, whose resize may move the buffer.
  auto view = [&](int32_t first) {
    return InMemory ? TColumnView{matrix, address_, 0}
                    : TColumnView{buffer.data() - (address_[first] - 1), address_, 0};
  };
  // The rows come in order, each with its progress and a poll of the stop
  // request.
  auto forwardDone = [&](int32_t first, int32_t last) {
    for (int32_t j = first; j <= last; ++j) {
      hooks_.StepProgress(int32_t(std::lround(0.35 * j)));
      if (hooks_.Stopped()) return false;
    }
    return true;
  };
  // Runs of whole columns from the file.
  for (int32_t first = 1; first <= neq_;) {
    int32_t last = neq_;
    if (!InMemory) {
      // A run holds at least one column, even one longer than kSolveChunk.
      last = first;
      while (last < neq_ && int64_t(address_[last + 2]) - address_[first] <= kSolveChunk) ++last;
      ReadColumns(*file, first, last, buffer);
    }
    const TColumnView v = view(first);
    // Pivots are taken from the stored diagonals again, ready for the division between the two
    // passes.
    for (int32_t j = first; j <= last; ++j) Pivots[j] = v.S[v.Diag(j)];
    if (!ForwardRows(v, first, last, x, n, forwardDone) || hooks_.Stopped()) return;
    first = last + 1;
  }
  // Each row holds its n right-hand sides side by side, so threads work on separate rows. For
  // 10000 equations there are 3 parts, the last from 8193 to 10000.
  ParallelFor((neq_ + 4095) / 4096, [&](int64_t b) {
    const int32_t first = int32_t(b * 4096) + 1, last = std::min(neq_, first + 4095);
    for (int32_t j = first; j <= last; ++j) {
      const double d = PivotDivisor(Pivots[j]);
      double* xj = x + int64_t(j - 1) * n;
      for (int32_t q = 0; q < n; ++q) xj[q] /= d;
    }
  }, ThreadsForWork(int64_t(neq_) * n));
  hooks_.StepProgress(int32_t(std::lround(0.4 * neq_)));
  if (hooks_.Stopped()) return;
  auto backwardDone = [&](int32_t first, int32_t last) {
    for (int32_t c = last; c >= first; --c) {
      // Progress continues from the 0.4 neq_ reported after the division and nears neq_ at column
      // 1.
      hooks_.StepProgress(int32_t(std::lround(neq_ - 0.6 * c)));
      if (hooks_.Stopped()) return false;
    }
    return true;
  };
  // Runs go from the last column to the first, and with a file the columns are read a second time.
  for (int32_t last = neq_; last >= 1;) {
    int32_t first = 1;
    if (!InMemory) {
      first = last;
      while (first > 1 && int64_t(address_[last + 1]) - address_[first - 1] <= kSolveChunk) --first;
      ReadColumns(*file, first, last, buffer);
    }
    if (!BackwardRows(view(first), first, last, x, n, backwardDone) || hooks_.Stopped()) return;
    last = first - 1;
  }
}

// The solutions overwrite vectors in place; a stop request ends the work early and leaves them
// partly reduced.
void TBlockSolver::Solve(double* matrix, TScratchFile* file, double* vectors, int32_t n) {
  if (neq_ <= 0 || n <= 0) return;
  std::string text;
  hooks_.GetText(kTextBacksubstitution, text);
  hooks_.ShowStep(text, neq_, 1);
  SolveSet(matrix, file, vectors, n);
  hooks_.EndStep();
}

}  // namespace solver
