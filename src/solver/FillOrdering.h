// Fill-reducing orderings of a sparse symmetric matrix for the supernodal
// factorisation: nested dissection on the graph of the nodes (the freedoms
// of one node stay together, next to each other), with a minimum-degree
// ordering for graphs too small to dissect.
#pragma once

#include <cstdint>
#include <vector>

namespace solver {

// A symmetric matrix by its lower triangle, column by column, 0-based:
// column j holds the rows Row[Start[j]] .. Row[Start[j + 1] - 1], each at
// least j, in increasing order (the diagonal first, always present), with
// their values in Value.
struct TSymmetricMatrix {
  int32_t N = 0;
  std::vector<int64_t> Start;
  std::vector<int32_t> Row;
  std::vector<double> Value;
};

// The matrix of a profile (column j, 1-based, with its diagonal at
// matrix[address[j] - 1] and the terms of rows j - 1, j - 2, ... above it);
// terms that are exactly zero off the diagonal are left out.
TSymmetricMatrix SymmetricFromProfile(const double* matrix, const int32_t* address, int32_t neq);

// An undirected graph, 0-based: the neighbours of vertex v are
// Adjacent[Start[v]] .. Adjacent[Start[v + 1] - 1], never v itself.
struct TGraph {
  int32_t N = 0;
  std::vector<int32_t> Start;
  std::vector<int32_t> Adjacent;
};

// Minimum-degree order of the graph's vertices (order[k] = the vertex
// eliminated k-th); ties go to the lowest vertex, so the order is one for
// one graph.
std::vector<int32_t> MinimumDegreeOrder(const TGraph& g);

// Components of fewer vertices than this take the minimum-degree order.
constexpr int32_t kDissectionMinimum = 64;

// The nodes of a matrix given without them: each run of consecutive
// equations coupled to exactly the same equations (themselves and one
// another included), as the freedoms of one node are, is one node, named
// by its first equation; every other equation is a node of its own.
// Empty when no two equations go together.
std::vector<int32_t> AlikeEquationGroups(const TSymmetricMatrix& a);

// The elimination order of the matrix's equations (order[k] = the equation,
// 0-based, eliminated k-th). group[e] names the node of equation e (any
// integers; empty: the nodes AlikeEquationGroups finds): the graph of the
// nodes is ordered, component by component (in a large one the nodes whose
// neighbours are all joined to one another first, as they add no fill),
// and each node's equations follow one another in their own order.
// Deterministic for one input.
std::vector<int32_t> FillReducingOrder(const TSymmetricMatrix& a, const std::vector<int32_t>& group);

}  // namespace solver
