// The blocked profile equation solver: decomposes a symmetric profile matrix
// in place into L D L^T and solves for any number of right-hand sides, with
// the whole matrix in memory or in a scratch file processed in blocks of
// consecutive columns sized to the free memory.
#pragma once

#include <cstdint>
#include <vector>

namespace solver {

class TScratchFile;
class TSolverHooks;

class TBlockSolver {
 public:
  // columnAddress[1 .. neq + 1] are the profile addresses (index 0 unused);
  // matrix is the matrix in memory, or null when it is held in a file.
  // Progress and stop requests go to hooks.
  TBlockSolver(TSolverHooks& hooks, const int32_t* columnAddress, int32_t neq, double* matrix);

  // Decomposes in place; returns neq + 1 when every pivot is positive, minus
  // the number of negative pivots, or 0 or less after an exact zero pivot.
  int32_t Decompose(double* matrix, TScratchFile* file);
  // Replaces each of the n vectors of the set (value of vector v at
  // equation e at (e - 1) n + v) by the solution.
  void Solve(double* matrix, TScratchFile* file, double* vectors, int32_t n);

  // Tests force small blocks through this limit (in doubles); 0 takes the
  // limit from the free memory.
  static int64_t ForcedBlockLimit;

  int32_t BlockFirst = 0;
  int32_t BlockLast = 0;
  int32_t CoupledLast = 0;
  int64_t BlockTerms = 0;
  int64_t CouplingTerms = 0;
  int32_t BlockWidth = 0;
  int32_t CoupledCount = 0;
  int32_t MaxHeight = 0;
  std::vector<double> BlockStore;
  std::vector<int32_t> BlockPointers;
  std::vector<double> CouplingStore;
  std::vector<int32_t> CouplingPointers;
  std::vector<double> Pivots;  // 1-based
  int64_t BlockLimit = 0;
  bool InMemory = false;
  int32_t BlockCount = 0;  // blocks of the last decomposition

 private:
  int32_t Height(int32_t j) const { return address_[j + 1] - address_[j]; }
  void NextBlock(int32_t last);
  void LoadBlock(TScratchFile& file);
  void StoreBlock(TScratchFile& file);
  void FactorBlock(double* store, const int32_t* pointers, int32_t base);
  void ReduceAndUpdateCoupling(TScratchFile& file);
  void CountPivot(double d);
  // The vectors in blocked passes of row tasks on worker threads; each
  // row's sum has one order, whatever the number of vectors or threads.
  void SolveSet(double* matrix, TScratchFile* file, double* x, int32_t n);
  // Runs of whole columns from the file, first .. last, into buffer.
  void ReadColumns(TScratchFile& file, int32_t first, int32_t last, std::vector<double>& buffer);

  TSolverHooks& hooks_;
  const int32_t* address_;
  int32_t neq_;
  int64_t counter_ = 0;
  std::vector<double> solveBuffer_;
};

}  // namespace solver
