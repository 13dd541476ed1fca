// Products of vector sets for the eigensolver: n vectors of neq values kept
// equation by equation (vector v at equation e at e n + v, both 0-based
// here). Each runs blocked in the widest vector unit on the solver's worker
// threads; every sum has one fixed order, so results are bit-identical for
// any number of threads.
#pragma once

#include <cstdint>

namespace solver {

// R(j, i) = sum over the equations e of U(e, i) V(e, j) for i >= j, R row-major
// n x n; the terms below the diagonal are left to the caller.
void ProjectSets(const double* U, const double* V, int32_t neq, int32_t n, double* R);
// ProjectSets(U, V) with V(e, .) = d(e) U(e, .), to the bit, without V.
void ProjectWeightedSets(const double* U, const double* d, int32_t neq, int32_t n, double* R);
// ProjectSets(Y, U) into R and ProjectWeightedSets(U, d) into Rd, to the
// bit, in one pass over U.
void ProjectSetsAndWeighted(const double* Y, const double* U, const double* d, int32_t neq, int32_t n, double* R,
                            double* Rd);

// Rows first .. last - 1 of X (n values each) become X(e, .) T, T row-major
// n x n.
void TransformSet(double* X, int32_t first, int32_t last, int32_t n, const double* T);

// P(l, v) = sum over the equations e of X(e, l) Y(e, v) for l < m and v < n,
// P row-major m x n: X holds ldx >= m values an equation (the first m
// taken), Y n.
void ProjectCrossSets(const double* X, int32_t ldx, int32_t m, const double* Y, int32_t n, int32_t neq, double* P);
// ProjectCrossSets(X, V) with V(e, .) = d(e) Y(e, .), to the bit, without V.
void ProjectWeightedCrossSets(const double* X, int32_t ldx, int32_t m, const double* d, const double* Y, int32_t n,
                              int32_t neq, double* P);

// Y(e, v) -= sum over l < m of X(e, l) P(l, v) for every equation, l
// increasing; X and P as in ProjectCrossSets, Y n values an equation.
void SubtractProducts(const double* X, int32_t ldx, int32_t m, const double* P, int32_t n, int32_t neq, double* Y);

// Y(e, .) = d(e) X(e, .) for every equation.
void ScaleSet(const double* d, int32_t neq, int32_t n, const double* X, double* Y);

}  // namespace solver
