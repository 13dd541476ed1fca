// The supernodal equation solver: decomposes a sparse symmetric matrix into
// L D L^T in a fill-reducing order, supernode by supernode as dense
// frontal matrices (multifrontal), and solves for any number of right-hand
// sides. Pivots are taken as they come, as in the profile solver, and count
// the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "solver/FillOrdering.h"
#include "solver/SupernodalAnalysis.h"

namespace solver {

class TSupernodalSolver {
 public:
  // Orders and analyses the pattern of a; group[e] names the node of
  // equation e (0-based), empty for none.
  TSupernodalSolver(const TSymmetricMatrix& a, const std::vector<int32_t>& group);

  // Decomposes a matrix of the analysed pattern. Returns, as the profile
  // solver, neq + 1 when every pivot is positive, minus the number of
  // negative pivots, or 0 or less after an exact zero pivot (counted in the
  // order of elimination).
  // done(columns) hears after each supernode how many columns are
  // finished; false stops the decomposition (the factor is then unusable).
  int32_t Decompose(const TSymmetricMatrix& a, const std::function<bool(int32_t)>& done = {});
  // The same for the values of a matrix of the analysed pattern, in its order.
  int32_t Decompose(const double* values, const std::function<bool(int32_t)>& done = {});
  // Replaces each of the n vectors of the set (value of vector v at
  // equation e at (e - 1) n + v, e 1-based) by the solution.
  void Solve(double* vectors, int32_t n) const;

  // The pivot d of an equation (1-based) after Decompose.
  double Pivot(int32_t equation) const { return pivots_[size_t(structure_.Position[size_t(equation - 1)])]; }
  const TSupernodalStructure& Structure() const { return structure_; }
  // Bytes a decomposition takes at its peak beside the matrix it is given:
  // the factor, its pivots, the largest front, the most update matrices
  // waiting at once, and this analysis.
  int64_t WorkingBytes() const { return workingBytes_; }
  // Whether a has the pattern that was analysed.
  bool SamePattern(const TSymmetricMatrix& a) const { return a.Start == start_ && a.Row == row_; }

 private:
  TSupernodalStructure structure_;
  std::vector<int64_t> start_;  // the analysed pattern
  std::vector<int32_t> row_;
  std::vector<int64_t> blockStart_;  // of each supernode's block in factor_
  std::vector<double> factor_;       // per supernode its rows x columns, by columns
  std::vector<double> pivots_;       // by column of the factor
  int64_t workingBytes_ = 0;
};

}  // namespace solver
