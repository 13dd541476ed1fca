#include "solver/SupernodalSolver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "solver/FrontKernel.h"

namespace solver {

namespace {

constexpr double kTinyPivot = 1e-30;
// As in the profile solver: a pivot this small divides as kTinyPivot.
double PivotDivisor(double d) { return std::fabs(d) < kTinyPivot ? kTinyPivot : d; }

}  // namespace

TSupernodalSolver::TSupernodalSolver(const TSymmetricMatrix& a, const std::vector<int32_t>& group)
    : structure_(AnalyseSupernodes(a, FillReducingOrder(a, group))), start_(a.Start), row_(a.Row) {
  const TSupernodalStructure& s = structure_;
  blockStart_.assign(size_t(s.SuperCount) + 1, 0);
  for (int32_t t = 0; t < s.SuperCount; ++t)
    blockStart_[size_t(t) + 1] = blockStart_[size_t(t)] + int64_t(s.Height(t)) * s.Columns(t);
  // The stack of update matrices as Decompose runs it: a supernode takes
  // its children's off the top once its front is built, then pushes its own.
  int64_t stack = 0, stackPeak = 0, frontPeak = 0;
  std::vector<int64_t> pending;
  std::vector<int32_t> owner;
  for (int32_t t = 0; t < s.SuperCount; ++t) {
    const int64_t m = s.Height(t), m2 = m - s.Columns(t);
    frontPeak = std::max(frontPeak, m * m);
    while (!owner.empty() && s.SuperParent[size_t(owner.back())] == t) {
      stack -= pending.back();
      pending.pop_back();
      owner.pop_back();
    }
    if (m2 > 0) {
      pending.push_back(m2 * (m2 + 1) / 2);
      owner.push_back(t);
      stack += pending.back();
      stackPeak = std::max(stackPeak, stack);
    }
  }
  const int64_t n = s.N, terms = int64_t(row_.size());
  const int64_t analysis = 4 * (6 * n + int64_t(s.Rows.size()) + terms) + 16 * (n + terms) +
                           8 * int64_t(blockStart_.size() + start_.size() + s.MatrixStart.size());
  workingBytes_ = 8 * (blockStart_.back() + n + stackPeak + frontPeak) + 4 * n + analysis;
}

int32_t TSupernodalSolver::Decompose(const TSymmetricMatrix& a, const std::function<bool(int32_t)>& done) {
  return Decompose(a.Value.data(), done);
}

int32_t TSupernodalSolver::Decompose(const double* values, const std::function<bool(int32_t)>& done) {
  const TSupernodalStructure& s = structure_;
  const int32_t n = s.N;
  if (n <= 0) return 0;
  factor_.resize(size_t(blockStart_[size_t(s.SuperCount)]));
  pivots_.assign(size_t(n), 0.0);
  std::vector<int32_t> kids(size_t(s.SuperCount), 0);
  for (int32_t t = 0; t < s.SuperCount; ++t)
    if (s.SuperParent[size_t(t)] >= 0) ++kids[size_t(s.SuperParent[size_t(t)])];
  // The update matrices wait on a stack, each lower triangle packed by
  // columns: supernodes come in a postorder, so a supernode's children are
  // the top entries when it comes.
  std::vector<double> stack;
  std::vector<int64_t> entryStart;
  std::vector<int32_t> entryOwner;
  std::vector<int32_t> local(size_t(n), 0);
  std::vector<double> front;
  int64_t counter = int64_t(n) + 1;
  for (int32_t t = 0; t < s.SuperCount; ++t) {
    const int32_t f = s.SuperFirst[size_t(t)], nc = s.Columns(t);
    const int64_t m = s.Height(t);
    const int32_t* rows = s.Rows.data() + s.RowStart[size_t(t)];
    for (int32_t i = 0; i < m; ++i) local[size_t(rows[i])] = i;
    if (front.size() < size_t(m * m)) front.resize(size_t(m * m));
    // The lower triangle, and the whole of the columns kept as factors.
    for (int64_t j = 0; j < m; ++j)
      std::fill(front.begin() + j * m + (j < nc ? 0 : j), front.begin() + (j + 1) * m, 0.0);
    for (int32_t j = 0; j < nc; ++j)
      for (int64_t p = s.MatrixStart[size_t(f + j)]; p < s.MatrixStart[size_t(f + j) + 1]; ++p)
        front[size_t(local[size_t(s.MatrixRow[size_t(p)])] + j * m)] += values[s.MatrixSource[size_t(p)]];
    // The children's update matrices added in, children in order.
    const size_t first = entryOwner.size() - size_t(kids[size_t(t)]);
    for (size_t e = first; e < entryOwner.size(); ++e) {
      const int32_t c = entryOwner[e];
      if (s.SuperParent[size_t(c)] != t) throw std::logic_error("supernodes out of postorder");
      const int32_t* cr = s.Rows.data() + s.RowStart[size_t(c)] + s.Columns(c);
      const int32_t mc = s.Height(c) - s.Columns(c);
      const double* u = stack.data() + entryStart[e];
      for (int32_t jj = 0; jj < mc; ++jj) {
        double* fj = front.data() + int64_t(local[size_t(cr[jj])]) * m;
        for (int32_t ii = jj; ii < mc; ++ii) fj[local[size_t(cr[ii])]] += *u++;
      }
    }
    if (first < entryOwner.size()) {
      stack.resize(size_t(entryStart[first]));
      entryStart.resize(first);
      entryOwner.resize(first);
    }
    double* piv = pivots_.data() + f;
    FactorFront(front.data(), m, nc, piv);
    for (int32_t k = 0; k < nc; ++k) {
      if (piv[k] < 0)
        --counter;
      else if (piv[k] == 0)
        counter = 0;
    }
    const int64_t m2 = m - nc;
    if (m2 > 0) {
      entryStart.push_back(int64_t(stack.size()));
      entryOwner.push_back(t);
      stack.resize(stack.size() + size_t(m2 * (m2 + 1) / 2));
      double* u = stack.data() + entryStart.back();
      for (int64_t j = 0; j < m2; ++j) {
        const double* col = front.data() + (nc + j) * m;
        u = std::copy(col + nc + j, col + m, u);
      }
    }
    std::copy(front.begin(), front.begin() + m * nc, factor_.begin() + blockStart_[size_t(t)]);
    if (done && !done(f + nc)) break;
  }
  if (counter >= 1 && counter <= n) return int32_t(counter - n - 1);
  return int32_t(counter);
}

void TSupernodalSolver::Solve(double* vectors, int32_t n) const {
  const TSupernodalStructure& s = structure_;
  const int32_t neq = s.N;
  if (neq <= 0 || n <= 0) return;
  std::vector<double> y(size_t(neq) * size_t(n)), work;
  for (int32_t k = 0; k < neq; ++k)
    std::copy_n(vectors + int64_t(s.Order[size_t(k)]) * n, n, y.begin() + int64_t(k) * n);
  ForwardPass(s, factor_.data(), blockStart_.data(), y.data(), n, work);
  for (int32_t k = 0; k < neq; ++k) {
    const double d = PivotDivisor(pivots_[size_t(k)]);
    double* yk = y.data() + int64_t(k) * n;
    for (int32_t v = 0; v < n; ++v) yk[v] /= d;
  }
  BackwardPass(s, factor_.data(), blockStart_.data(), y.data(), n, work);
  for (int32_t k = 0; k < neq; ++k)
    std::copy_n(y.begin() + int64_t(k) * n, n, vectors + int64_t(s.Order[size_t(k)]) * n);
}

}  // namespace solver
