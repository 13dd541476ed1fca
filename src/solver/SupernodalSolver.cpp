#include "solver/SupernodalSolver.h"

#include <algorithm>
#include <cmath>

namespace solver {

namespace {

constexpr double kTinyPivot = 1e-30;
// As in the profile solver: a pivot this small divides as kTinyPivot.
double PivotDivisor(double d) { return std::fabs(d) < kTinyPivot ? kTinyPivot : d; }

// The columns 0 .. nc - 1 of the frontal matrix F (m x m, lower triangle,
// by columns) into factors L with the pivots d on the diagonal; the columns
// of the panel reduce one another only.
void FactorPanel(double* F, int64_t m, int32_t nc, double* pivots) {
  for (int32_t k = 0; k < nc; ++k) {
    double* fk = F + k * m;
    const double d = fk[k];
    pivots[k] = d;
    const double dd = PivotDivisor(d);
    for (int32_t j = k + 1; j < nc; ++j) {
      const double lj = fk[j] / dd;
      double* fj = F + j * m;
      for (int64_t i = j; i < m; ++i) fj[i] -= fk[i] * lj;
    }
    for (int64_t i = k + 1; i < m; ++i) fk[i] /= dd;
  }
}

// U(i, j) -= sum over k < nc of L(i, k) W(j, k) for i >= j, j < m2: U by
// columns with leading dimension ldu, L with ldl, W (m2 x nc) with m2.
// Every term's sum runs over k in increasing order.
__attribute__((target_clones("avx512f", "avx2", "default")))
void SchurUpdate(double* U, int64_t ldu, int32_t m2, const double* L, int64_t ldl, const double* W, int32_t nc) {
  constexpr int32_t kRows = 128;
  for (int32_t j0 = 0; j0 < m2; j0 += 4) {
    const int32_t jn = std::min(4, m2 - j0);
    // The triangle of the four columns, term by term.
    for (int32_t jj = 0; jj < jn; ++jj) {
      const int32_t j = j0 + jj;
      for (int32_t i = j; i < j0 + jn; ++i) {
        double s = 0;
        for (int32_t k = 0; k < nc; ++k) s += L[i + k * ldl] * W[j + int64_t(k) * m2];
        U[i + j * ldu] -= s;
      }
    }
    if (jn < 4) {
      for (int32_t jj = 0; jj < jn; ++jj) {
        const int32_t j = j0 + jj;
        for (int32_t i = j0 + jn; i < m2; ++i) {
          double s = 0;
          for (int32_t k = 0; k < nc; ++k) s += L[i + k * ldl] * W[j + int64_t(k) * m2];
          U[i + j * ldu] -= s;
        }
      }
      continue;
    }
    double* u0 = U + j0 * ldu;
    double* u1 = u0 + ldu;
    double* u2 = u1 + ldu;
    double* u3 = u2 + ldu;
    for (int32_t i0 = j0 + 4; i0 < m2; i0 += kRows) {
      const int32_t i1 = std::min(m2, i0 + kRows);
      double acc[4][kRows] = {};
      for (int32_t k = 0; k < nc; ++k) {
        const double* l = L + k * ldl;
        const double* w = W + j0 + int64_t(k) * m2;
        const double w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
        for (int32_t i = i0; i < i1; ++i) {
          const double x = l[i];
          acc[0][i - i0] += x * w0;
          acc[1][i - i0] += x * w1;
          acc[2][i - i0] += x * w2;
          acc[3][i - i0] += x * w3;
        }
      }
      for (int32_t i = i0; i < i1; ++i) {
        u0[i] -= acc[0][i - i0];
        u1[i] -= acc[1][i - i0];
        u2[i] -= acc[2][i - i0];
        u3[i] -= acc[3][i - i0];
      }
    }
  }
}

}  // namespace

TSupernodalSolver::TSupernodalSolver(const TSymmetricMatrix& a, const std::vector<int32_t>& group)
    : structure_(AnalyseSupernodes(a, FillReducingOrder(a, group))) {
  const TSupernodalStructure& s = structure_;
  blockStart_.assign(size_t(s.SuperCount) + 1, 0);
  for (int32_t t = 0; t < s.SuperCount; ++t)
    blockStart_[size_t(t) + 1] = blockStart_[size_t(t)] + int64_t(s.Height(t)) * s.Columns(t);
}

int32_t TSupernodalSolver::Decompose(const TSymmetricMatrix& a) {
  const TSupernodalStructure& s = structure_;
  const int32_t n = s.N;
  if (n <= 0) return 0;
  factor_.assign(size_t(blockStart_[size_t(s.SuperCount)]), 0.0);
  pivots_.assign(size_t(n), 0.0);
  std::vector<std::vector<double>> updates(size_t(s.SuperCount));
  std::vector<std::vector<int32_t>> kids(size_t(s.SuperCount));
  for (int32_t t = 0; t < s.SuperCount; ++t)
    if (s.SuperParent[size_t(t)] >= 0) kids[size_t(s.SuperParent[size_t(t)])].push_back(t);
  std::vector<int32_t> local(size_t(n), 0);
  std::vector<double> front, w;
  int64_t counter = int64_t(n) + 1;
  for (int32_t t = 0; t < s.SuperCount; ++t) {
    const int32_t f = s.SuperFirst[size_t(t)], nc = s.Columns(t);
    const int64_t m = s.Height(t);
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(t)];
    for (int32_t i = 0; i < m; ++i) local[size_t(rows[i])] = i;
    front.assign(size_t(m * m), 0.0);
    for (int32_t j = 0; j < nc; ++j)
      for (int64_t p = s.MatrixStart[size_t(f + j)]; p < s.MatrixStart[size_t(f + j) + 1]; ++p)
        front[size_t(local[size_t(s.MatrixRow[size_t(p)])] + j * m)] += a.Value[size_t(s.MatrixSource[size_t(p)])];
    // The children's update matrices added in, children in order.
    for (int32_t c : kids[size_t(t)]) {
      const int32_t* cr = s.Rows.data() + s.RowStart[size_t(c)] + s.Columns(c);
      const int32_t mc = s.Height(c) - s.Columns(c);
      const std::vector<double>& u = updates[size_t(c)];
      for (int32_t jj = 0; jj < mc; ++jj) {
        double* fj = front.data() + int64_t(local[size_t(cr[jj])]) * m;
        const double* uj = u.data() + int64_t(jj) * mc;
        for (int32_t ii = jj; ii < mc; ++ii) fj[local[size_t(cr[ii])]] += uj[ii];
      }
      std::vector<double>().swap(updates[size_t(c)]);
    }
    double* piv = pivots_.data() + f;
    FactorPanel(front.data(), m, nc, piv);
    for (int32_t k = 0; k < nc; ++k) {
      if (piv[k] < 0)
        --counter;
      else if (piv[k] == 0)
        counter = 0;
    }
    const int32_t m2 = int32_t(m - nc);
    if (m2 > 0) {
      // W = L21 D, the pivots taken as they divide.
      w.resize(size_t(m2) * size_t(nc));
      for (int32_t k = 0; k < nc; ++k) {
        const double dd = PivotDivisor(piv[k]);
        for (int32_t j = 0; j < m2; ++j) w[size_t(j + int64_t(k) * m2)] = front[size_t(nc + j + k * m)] * dd;
      }
      SchurUpdate(front.data() + nc + nc * m, m, m2, front.data() + nc, m, w.data(), nc);
      std::vector<double>& u = updates[size_t(t)];
      u.resize(size_t(m2) * size_t(m2));
      for (int32_t j = 0; j < m2; ++j)
        std::copy(front.begin() + (nc + j) + (nc + j) * m, front.begin() + (nc + j + 1) * m,
                  u.begin() + int64_t(j) * m2 + j);
    }
    std::copy(front.begin(), front.begin() + m * nc, factor_.begin() + blockStart_[size_t(t)]);
  }
  if (counter >= 1 && counter <= n) return int32_t(counter - n - 1);
  return int32_t(counter);
}

void TSupernodalSolver::Solve(double* vectors, int32_t n) const {
  const TSupernodalStructure& s = structure_;
  const int32_t neq = s.N;
  if (neq <= 0 || n <= 0) return;
  std::vector<double> y(size_t(neq) * size_t(n));
  for (int32_t k = 0; k < neq; ++k)
    std::copy_n(vectors + int64_t(s.Order[size_t(k)]) * n, n, y.begin() + int64_t(k) * n);
  // Forward: L y = b, column by column.
  for (int32_t t = 0; t < s.SuperCount; ++t) {
    const int32_t f = s.SuperFirst[size_t(t)], nc = s.Columns(t), m = s.Height(t);
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(t)];
    const double* block = factor_.data() + blockStart_[size_t(t)];
    for (int32_t k = 0; k < nc; ++k) {
      const double* l = block + int64_t(k) * m;
      const double* yk = y.data() + int64_t(f + k) * n;
      for (int32_t i = k + 1; i < m; ++i) {
        double* yi = y.data() + int64_t(rows[i]) * n;
        const double x = l[i];
        for (int32_t v = 0; v < n; ++v) yi[v] -= x * yk[v];
      }
    }
  }
  for (int32_t k = 0; k < neq; ++k) {
    const double d = PivotDivisor(pivots_[size_t(k)]);
    double* yk = y.data() + int64_t(k) * n;
    for (int32_t v = 0; v < n; ++v) yk[v] /= d;
  }
  // Backward: L^T x = y, columns in reverse.
  for (int32_t t = s.SuperCount - 1; t >= 0; --t) {
    const int32_t f = s.SuperFirst[size_t(t)], nc = s.Columns(t), m = s.Height(t);
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(t)];
    const double* block = factor_.data() + blockStart_[size_t(t)];
    for (int32_t k = nc - 1; k >= 0; --k) {
      const double* l = block + int64_t(k) * m;
      double* yk = y.data() + int64_t(f + k) * n;
      for (int32_t i = k + 1; i < m; ++i) {
        const double* yi = y.data() + int64_t(rows[i]) * n;
        const double x = l[i];
        for (int32_t v = 0; v < n; ++v) yk[v] -= x * yi[v];
      }
    }
  }
  for (int32_t k = 0; k < neq; ++k)
    std::copy_n(y.begin() + int64_t(k) * n, n, vectors + int64_t(s.Order[size_t(k)]) * n);
}

}  // namespace solver
