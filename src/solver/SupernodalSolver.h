// The supernodal equation solver: decomposes a sparse symmetric matrix into
// L D L^T in a fill-reducing order, supernode by supernode as dense
// frontal matrices (multifrontal), and solves for any number of right-hand
// sides. Pivots are taken as they come, as in the profile solver, and count
// the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "solver/FillOrdering.h"
#include "solver/MatrixArray.h"
#include "solver/SupernodalAnalysis.h"

namespace solver {

class TSupernodalSolver {
 public:
  // Orders and analyses the pattern of a; group[e] names the node of
  // equation e (0-based), empty for none. A copy of the pattern is kept for
  // SamePattern only when asked for.
  TSupernodalSolver(const TSymmetricMatrix& a, const std::vector<int32_t>& group, bool keepPattern = true);
  // The same in the fill-reducing order FillReducingOrder gave for this
  // pattern before (kept by an earlier run of the same model).
  struct TGivenOrder {
    std::vector<int32_t> Order;
  };
  TSupernodalSolver(const TSymmetricMatrix& a, TGivenOrder order, bool keepPattern);
  ~TSupernodalSolver();
  TSupernodalSolver(const TSupernodalSolver&) = delete;
  TSupernodalSolver& operator=(const TSupernodalSolver&) = delete;

  // Decomposes a matrix of the analysed pattern. Returns, as the profile
  // solver, neq + 1 when every pivot is positive, minus the number of
  // negative pivots, or 0 or less after an exact zero pivot (counted in the
  // order of elimination).
  // done(columns) hears on the calling thread, for each supernode in the
  // order they finish, how many columns are finished with it; false stops
  // the decomposition (the factor is then unusable).
  int32_t Decompose(const TSymmetricMatrix& a, const std::function<bool(int32_t)>& done = {});
  // The same for the values of a matrix of the analysed pattern, in its order.
  int32_t Decompose(const double* values, const std::function<bool(int32_t)>& done = {});
  // Replaces each of the n vectors of the set (value of vector v at
  // equation e at (e - 1) n + v, e 1-based) by the solution.
  void Solve(double* vectors, int32_t n) const { Solve(vectors, vectors, n); }
  // The solutions for the n vectors of the set at from (left as it is,
  // unless it is vectors) into vectors, laid out alike.
  void Solve(const double* from, double* vectors, int32_t n) const;

  // The pivot d of an equation (1-based) after Decompose.
  double Pivot(int32_t equation) const { return pivots_[size_t(structure_.Position[size_t(equation - 1)])]; }
  const TSupernodalStructure& Structure() const { return structure_; }
  // The fill-reducing order the analysis started from (order[k] = the
  // equation, 0-based, eliminated k-th).
  const std::vector<int32_t>& FillOrder() const { return fillOrder_; }
  // Bytes a decomposition takes at its peak beside the matrix it is given:
  // the factor, its pivots, the fronts, waiting update matrices and tables
  // of a supernode's children of every thread, and this analysis.
  int64_t WorkingBytes() const;
  // Whether a has the pattern that was analysed.
  bool SamePattern(const TSymmetricMatrix& a) const { return keptPattern_ && a.Start == start_ && a.Row == row_; }

  // Tests lower or raise through this the terms of an update (0: its own,
  // 1 MB) from which its children's columns are added a column of it at a
  // time, read when a solver is made.
  static int64_t ForcedFusedAddTerms;

 private:
  std::vector<int32_t> fillOrder_;
  TSupernodalStructure structure_;
  bool keptPattern_ = false;
  std::vector<int64_t> start_;  // the analysed pattern, when kept
  std::vector<int32_t> row_;
  std::vector<int64_t> blockStart_;  // of each supernode's block in factor_
  // Per supernode its rows x columns, by columns.
  TWorkArray factor_;
  std::vector<double> pivots_;       // by column of the factor

  // The elimination tree falls into independent subtrees, each small
  // against the whole, and the supernodes above them: tasks of the worker
  // threads, a supernode's once its children's are done. The cut depends
  // on the tree alone, every front takes its children's updates in their
  // order and its passes are shared out in pieces fixed by its size, so the
  // factor is the same on any number of threads.
  struct TFrontWork;
  void Eliminate(int32_t t, const double* values, TFrontWork& w);
  std::vector<int32_t> childStart_, children_;  // children of each supernode, in order
  std::vector<int32_t> subtrees_;               // roots of the independent subtrees, largest work first
  std::vector<int32_t> subtreeFirst_;           // per supernode its subtree's first supernode
  std::vector<int32_t> slot_;                   // per supernode outside the subtrees' insides its update's slot, else -1
  std::vector<char> inSubtree_;                 // per supernode
  std::vector<char> stackSide_;                 // per supernode in a subtree: the stack of its children's updates
  std::vector<int32_t> place_, runEnd_;         // per row of an update (as in Rows): see the constructor
  std::vector<int64_t> slotOffset_;             // of each slot in slots_
  TWorkArray slots_;                            // the updates that wait outside a thread's stack
  std::vector<double> priority_;                // of each task: multiply-adds from it to the root
  std::vector<double> solvePriority_;           // of each task of a backward pass: the factor's terms below it
  std::vector<TFrontWork> works_;               // per thread, kept between decompositions
  mutable TWorkArray solveVectors_;             // of Solve, kept between solutions
  // Scratch of Solve, kept between solutions (a subspace iteration solves
  // at every step): per thread its rows' work and its map from equations to
  // a subtree root's rows; per subtree the updates it sends above it.
  struct TSolveScratch {
    std::vector<double> work;
    std::vector<int32_t> local;
  };
  mutable std::vector<TSolveScratch> solveScratch_;
  mutable std::vector<std::vector<double>> solveBuffers_;
  double totalWork_ = 0;                        // multiply-adds of a decomposition
  int64_t subtreeStackPeak_ = 0;                // doubles of one subtree's stack at its peak
  int64_t scratchPeak_ = 0;  // doubles of the kernels' scratch of one thread
  int64_t childTableBytes_ = 0;  // of one thread's table of a supernode's children, at its largest
  int64_t fusedAddTerms_ = 0;    // of an update from which its children's columns are added a column at a time
  int64_t fixedBytes_ = 0;  // the factor, its pivots and this analysis
};

}  // namespace solver
