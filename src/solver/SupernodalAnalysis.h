// The symbolic analysis of the supernodal factorisation: the equations in
// their fill-reducing order made a postorder of the elimination tree, the
// column counts of the factor, and its supernodes (runs of columns that
// share one row structure), fundamental ones merged with their parents while
// few zeros come in with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/FillOrdering.h"

namespace solver {

struct TSupernodalStructure {
  int32_t N = 0;
  std::vector<int32_t> Order;     // column k of the factor is equation Order[k]
  std::vector<int32_t> Position;  // and equation e is column Position[e]
  std::vector<int32_t> Parent;    // elimination tree of the columns, -1 a root
  std::vector<int32_t> ColumnCount;  // terms of each column of L, diagonal included

  // The matrix in the new order, lower triangle by columns: rows
  // MatrixRow[MatrixStart[k]] .. (increasing, at least k) whose values are
  // those of the analysed matrix at MatrixSource.
  std::vector<int64_t> MatrixStart;
  std::vector<int32_t> MatrixRow;
  std::vector<uint32_t> MatrixSource;

  // Supernode s holds the columns SuperFirst[s] .. SuperFirst[s + 1] - 1;
  // its rows are Rows[RowStart[s]] .. Rows[RowStart[s + 1] - 1]: its own
  // columns first, then the rows below in increasing order. SuperParent[s]
  // is the supernode of its first row below, -1 for none. Children come
  // before their parents.
  int32_t SuperCount = 0;
  std::vector<int32_t> SuperFirst;
  std::vector<int64_t> RowStart;
  std::vector<int32_t> Rows;
  std::vector<int32_t> SuperParent;

  int64_t FactorNonzeros = 0;  // terms of L counted by column counts
  int64_t FactorStored = 0;    // doubles of the dense supernode blocks
  double FactorFlops = 0;      // multiply-adds of the factorisation, times 2
  double FrontTerms = 0;       // terms of the supernodes' fronts (height squared)

  int32_t Columns(int32_t s) const { return SuperFirst[size_t(s) + 1] - SuperFirst[size_t(s)]; }
  int32_t Height(int32_t s) const { return int32_t(RowStart[size_t(s) + 1] - RowStart[size_t(s)]); }
};

// Analyses the pattern of a in the given elimination order (order[k] = the
// equation eliminated k-th; a permutation of 0 .. a.N - 1). A pattern of
// more terms than 32-bit positions reach is refused with std::length_error.
TSupernodalStructure AnalyseSupernodes(const TSymmetricMatrix& a, const std::vector<int32_t>& order);

}  // namespace solver
