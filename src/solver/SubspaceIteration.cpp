#include "solver/SubspaceIteration.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "solver/BlockSolver.h"
#include "solver/Equilibrium.h"
#include "solver/IOFile.h"
#include "solver/ProfileKernel.h"
#include "solver/ScratchFile.h"
#include "solver/SupernodalSolver.h"
#include "solver/SolverHooks.h"
#include "solver/SolverMath.h"
#include "solver/VectorSetKernel.h"

namespace solver {

namespace {

// Doubles read from a scratch file at a time when a pass goes over a profile.
constexpr int64_t kReadChunk = 1 << 22;
constexpr double kTiny = 1e-50;
// A pair term of the projected matrices counts as zero below this share of
// the geometric mean of its two diagonal terms. The projections scale as
// the inverse eigenvalues (K) and their squares (B): a bound in absolute
// terms ended the sweeps before any rotation at stiff models, whose
// eigenvalues then came out wrong.
constexpr double kJacobiTolerance = 1e-12;
constexpr int32_t kJacobiSweeps = 50;
// Equations of X := X̄ Q between polls of the stop request.
constexpr int32_t kTransformRun = 4096;

// Walks the columns of a profile matrix in order, from memory or in runs of
// whole columns read from its file.
class TColumnReader {
 public:
  TColumnReader(const double* matrix, TScratchFile* file, const int32_t* address, int32_t neq)
      : matrix_(matrix), file_(file), address_(address), neq_(neq) {}

  // Column j (diagonal first, then upward); j must not decrease.
  const double* Column(int32_t j) {
    if (matrix_) return matrix_ + (address_[j] - 1);
    if (j > last_) {
      first_ = last_ = j;
      while (last_ < neq_ && int64_t(address_[last_ + 2]) - address_[first_] <= kReadChunk) ++last_;
      const int64_t n = int64_t(address_[last_ + 1]) - address_[first_];
      buffer_.resize(size_t(n));
      SeekReal(*file_, int64_t(address_[first_]) - 1);
      ReadReals(*file_, buffer_.data(), n);
    }
    return buffer_.data() + (address_[j] - address_[first_]);
  }
  int32_t Height(int32_t j) const { return address_[j + 1] - address_[j]; }

 private:
  const double* matrix_;
  TScratchFile* file_;
  const int32_t* address_;
  int32_t neq_;
  int32_t first_ = 0, last_ = 0;
  std::vector<double> buffer_;
};

// Diagonal term of equation i of a diagonal or profile matrix.
double DiagonalTerm(const double* matrix, TScratchFile* file, bool diagonal,
                    const int32_t* address, int32_t i, const TEquilibrium* sparse = nullptr) {
  const int64_t at = diagonal ? int64_t(i) - 1
                     : sparse && matrix ? sparse->DiagonalAddress(i) - 1
                                        : int64_t(address[i]) - 1;
  if (matrix) return matrix[at];
  double d = 0;
  SeekReal(*file, at);
  ReadReals(*file, &d, 1);
  return d;
}

// Column i of a profile product for n vectors: y(i) is assigned, the rows
// above it receive their share of x(i).
// The thread sanitizer's runtime starts after the loader has resolved the
// clones, too late for their chooser: that build takes the plain one.
#if !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void ColumnProduct(const double* col, int32_t h, int32_t n, const double* xi, double* yi) {
  const double d = col[0];
  for (int32_t v = 0; v < n; ++v) yi[v] = d * xi[v];
  for (int32_t t = 1; t < h; ++t) {
    const double a = col[t];
    const double* xk = xi - int64_t(t) * n;
    double* yk = yi - int64_t(t) * n;
    for (int32_t v = 0; v < n; ++v) {
      yi[v] += a * xk[v];
      yk[v] += a * xi[v];
    }
  }
}

// The symmetric q x q matrix of the projections y_i . x_j (i >= j), mirrored.
void Mirror(int32_t q, std::vector<double>& R) {
  for (int32_t j = 0; j < q; ++j)
    for (int32_t i = j + 1; i < q; ++i) R[size_t(i) * q + j] = R[size_t(j) * q + i];
}
void Project(const double* Y, const double* X, int32_t neq, int32_t q, std::vector<double>& R) {
  R.assign(size_t(q) * q, 0.0);
  ProjectSets(Y, X, neq, q, R.data());
  Mirror(q, R);
}
// Both: R of Y and X, Rd of X alone weighted by d (as of d X), in one pass
// over X.
void ProjectWeighted(const double* Y, const double* X, const double* d, int32_t neq, int32_t q,
                     std::vector<double>& R, std::vector<double>& Rd) {
  R.assign(size_t(q) * q, 0.0);
  Rd.assign(size_t(q) * q, 0.0);
  ProjectSetsAndWeighted(Y, X, d, neq, q, R.data(), Rd.data());
  Mirror(q, R);
  Mirror(q, Rd);
}

// The linear congruential generator of the starting vectors.
struct TRandom {
  uint32_t seed;
  uint32_t Next(uint32_t range) {
    seed = seed * 134775813u + 1u;
    return uint32_t((uint64_t(seed) * range) >> 32);
  }
};

// Whether every pair term of the symmetric A is negligible against its
// diagonal terms (or against the largest one, where a diagonal term is
// zero). Not a number never passes.
bool Diagonal(const double* A, int32_t q) {
  double largest = 0;
  for (int32_t i = 0; i < q; ++i) largest = std::max(largest, std::fabs(A[size_t(i) * q + i]));
  const double t2 = kJacobiTolerance * kJacobiTolerance;
  for (int32_t i = 0; i < q; ++i)
    for (int32_t j = i + 1; j < q; ++j) {
      const double a = A[size_t(i) * q + j];
      const double a2 = a * a;
      if (!(a2 <= t2 * std::fabs(A[size_t(i) * q + i] * A[size_t(j) * q + j]) ||
            std::fabs(a) <= t2 * largest))
        return false;
    }
  return true;
}

// Columns j and k of the symmetric A become A e_j + alpha A e_k and
// A e_k + beta A e_j (rows likewise), which zeroes the pair term.
void Rotate(double* A, int32_t q, int32_t j, int32_t k, double alpha, double beta) {
  auto at = [&](int32_t r, int32_t c) -> double& { return A[size_t(r) * q + c]; };
  for (int32_t i = 0; i < q; ++i) {
    if (i == j || i == k) continue;
    const double aj = at(i, j), ak = at(i, k);
    at(i, j) = at(j, i) = aj + alpha * ak;
    at(i, k) = at(k, i) = ak + beta * aj;
  }
  const double ajj = at(j, j), akk = at(k, k), ajk = at(j, k);
  at(j, j) = ajj + 2 * alpha * ajk + alpha * alpha * akk;
  at(k, k) = akk + 2 * beta * ajk + beta * beta * ajj;
  at(j, k) = at(k, j) = 0;
}

// The share of the lowest eigenvalue found that K is shifted by at least,
// the least share of it a shift stays below it by, and the shifts a run
// tries at most (each a decomposition).
constexpr double kShiftShare = 0.9;
constexpr double kLeastShiftShare = 1e-6;
constexpr int32_t kShiftLimit = 6;
// The least gap between eigenvalues, as a share of them, that a Sturm
// check's shift is put in.
constexpr double kLeastGapShare = 1e-6;

// Beyond the given limit the iteration goes on only where its pace reaches
// the tolerance within this many times that limit.
constexpr int32_t kIterationGuard = 100;
// Measures of one eigenvalue taken for its pace, and the pace (the share of
// its measure left by an iteration) at which it counts as stalled.
constexpr size_t kPaceWindow = 8;
constexpr double kStalledPace = 0.995;
// A vector is locked once its measure is this share of the tolerance: the
// locked vector's error, along the modes the others still carry, is what
// remains of it in them after they are made B-orthogonal to it.
constexpr double kLockShare = 1e-2;
// A shift past the locked eigenvalues is taken where it saves more
// iterations than twice what a decomposition costs: as many as its
// estimated cost holds iterations of the vectors still solved for, or this
// many without an estimate; the saving is estimated from a pace that
// shifts change. A run tries a few at most.
constexpr double kShiftWorth = 8;
constexpr double kShiftMargin = 2;
// On the supernodal path an iteration costs, besides the pass of solutions
// the estimate gives (the factor's terms read), the rows of the
// supernodes' blocks, gathered and scattered for each vector: about this
// many passes for each vector and each row per term of the factor. Measured
// on one thread: the plate of 30,000 equations (a row for every 25 terms)
// 18.5 ms an iteration of 13 vectors, 3.5 of the estimate's passes, its
// decomposition 25 ms; the frame of 9,720 equations (one in 52) 10 ms of
// 10 vectors, 2.1 passes, its decomposition 42 ms; the frame of 113,724
// (one in 138) 0.31 s, 1.7 passes, its decomposition about 8 s.
constexpr double kRowPasses = 4.8;
// The least gap, as a share of the lowest eigenvalue not locked, between it
// and the highest locked one that a shift is put in.
constexpr double kLockGapShare = 1e-3;
// Iterations over which the pace of the highest wanted eigenvalue is taken.
constexpr size_t kPaceSpan = 2;
constexpr int32_t kLockShiftLimit = 8;

// Iterations one more eigenvalue still needs at the pace its last measures
// (first to last, one per iteration) show; 0 when they show none or a
// stall, or too few of them to tell.
int32_t IterationsStillNeeded(const std::vector<double>& measures, double tolerance) {
  if (measures.size() < 3) return measures.empty() ? 0 : 1;
  const size_t span = std::min(measures.size() - 1, kPaceWindow);
  const double last = measures.back(), before = measures[measures.size() - 1 - span];
  if (!(tolerance > 0) || !(last > 0) || !(before > last)) return 0;
  const double pace = std::pow(last / before, 1.0 / double(span));
  if (!(pace < kStalledPace)) return 0;
  return int32_t(std::min(1e6, std::ceil(std::log(tolerance / last) / std::log(pace)))) + 1;
}

}  // namespace

void MultiplyVectorSet(const double* A, TScratchFile* file, bool diagonal, int32_t neq,
                       const int32_t* columnAddress, int32_t n, const double* X, double* Y) {
  if (neq <= 0 || n <= 0) return;
  if (diagonal) {
    std::vector<double> diag;
    const double* a = A;
    if (!a) {
      diag.resize(size_t(neq));
      SeekReal(*file, 0);
      ReadReals(*file, diag.data(), neq);
      a = diag.data();
    }
    ScaleSet(a, neq, n, X, Y);
    return;
  }
  if (A) {
    // In memory: rows in groups on the worker threads.
    MultiplyRows(TColumnView{const_cast<double*>(A), columnAddress, 0}, neq, X, Y, n);
    return;
  }
  TColumnReader reader(A, file, columnAddress, neq);
  for (int32_t i = 1; i <= neq; ++i)
    ColumnProduct(reader.Column(i), reader.Height(i), n, X + int64_t(i - 1) * n,
                  Y + int64_t(i - 1) * n);
}

namespace {

// The system whose matrices in memory are sparse, if system's are.
const TEquilibrium* SparseOf(const TEquilibrium* system) {
  return system && system->SparseLayout() ? system : nullptr;
}

// MultiplyVectorSet for a matrix in the layout of system.
void MultiplySet(const TEquilibrium* sparse, const double* A, TScratchFile* file, bool diagonal, int32_t neq,
                 const int32_t* columnAddress, int32_t n, const double* X, double* Y) {
  if (sparse && A && !diagonal)
    sparse->MultiplySparseSet(A, n, X, Y);
  else
    MultiplyVectorSet(A, file, diagonal, neq, columnAddress, n, X, Y);
}

}  // namespace

bool StartVectors(TSolverHooks& hooks, const double* K, TScratchFile* kFile, int32_t bKind, int32_t q,
                  int32_t p, int32_t neq, double* X, const int32_t* columnAddress,
                  const double* B, TScratchFile* bFile, const TEquilibrium* system, bool spread) {
  const TEquilibrium* sparse = SparseOf(system);
  (void)hooks;
  const bool diagonal = bKind <= kDiagonalMassKind;
  std::vector<double> ratio(size_t(std::max(neq, 0)), 0.0);
  int32_t c = 0;
  const int32_t width = std::max(q, 0);
  for (int32_t i = 1; i <= neq; ++i) {
    const double b = DiagonalTerm(B, bFile, diagonal, columnAddress, i, sparse);
    const double k = DiagonalTerm(K, kFile, false, columnAddress, i, sparse);
    if (width > 0) {
      double* row = X + int64_t(i - 1) * width;
      row[0] = b;
      std::fill(row + 1, row + width, 0.0);
    }
    ratio[size_t(i - 1)] = b / k;
    if (std::fabs(b) > 1e-6) ++c;
  }
  int32_t d = c / 3;
  if (d == 0 && c > 1) d = 1;
  // No vectors at all is refused like too many: there is nothing to iterate.
  const bool refused = diagonal ? (q > c || d < p || q < 1) : (q > c || q < 1);
  if (refused) {
    ErrorMessage.Code = kErrEigenRank;
    const int32_t feasible = diagonal ? d : (c >= 16 ? c - 8 : c / 2);
    ErrorMessage.Element = feasible;
    ErrorMessage.Item = feasible;
    return false;
  }

  // Each further vector gets a unit at the equation of the largest ratio,
  // searched first in a shrinking leading range, so that the units spread
  // over the structure.
  const int32_t s = neq / q;
  int32_t bound = neq;
  for (int32_t j = 2; j <= q; ++j) {
    bound -= s;
    int32_t e = 0;
    double best = -1;
    for (int32_t i = 1; i <= bound; ++i) {
      const double r = std::fabs(ratio[size_t(i - 1)]);
      if (r >= best) best = r, e = i;
    }
    for (int32_t i = bound + 1; i <= neq; ++i) {
      const double r = std::fabs(ratio[size_t(i - 1)]);
      if (r > best) best = r, e = i;
    }
    if (e == 0) continue;  // every ratio not a number
    X[int64_t(e - 1) * q + (j - 1)] = SignOf(ratio[size_t(e - 1)]);
    ratio[size_t(e - 1)] = 0;
  }

  // A fixed perturbation keeps the last vector out of any special subspace
  // and gives the same vectors in every run.
  TRandom random{314};
  for (int32_t i = 1; i <= neq; ++i) {
    double& x = X[int64_t(i - 1) * q + (q - 1)];
    x += SignOf(x) * double(random.Next(1000)) / 1000.0;
  }
  if (spread)
    for (int32_t i = 1; i <= neq; ++i)
      for (int32_t j = 2; j < q; ++j) {
        double& x = X[int64_t(i - 1) * q + (j - 1)];
        x += SignOf(x) * double(random.Next(1000)) / 1000.0;
      }
  return true;
}

void GeneralizedJacobi(TSolverHooks& hooks, double* A, double* C, int32_t sweepLimit, double* Q,
                       double* eigenvalues, int32_t q) {
  hooks.ShowStepText(kTextProcessing);
  auto a = [&](int32_t r, int32_t c) { return A[size_t(r) * q + c]; };
  auto b = [&](int32_t r, int32_t c) { return C[size_t(r) * q + c]; };
  for (int32_t i = 0; i < q; ++i)
    for (int32_t j = 0; j < q; ++j) Q[size_t(i) * q + j] = i == j ? 1.0 : 0.0;

  bool exceeded = false;
  for (int32_t t = 1;; ++t) {
    // Not a number never passes, so a damaged pair ends on the sweep limit.
    if (Diagonal(A, q) && Diagonal(C, q)) break;
    if (t > sweepLimit) {
      exceeded = true;
      break;
    }
    for (int32_t j = 0; j < q; ++j)
      for (int32_t k = j + 1; k < q; ++k) {
        const double aj = a(j, j) * b(j, k) - a(j, k) * b(j, j);
        const double ak = a(k, k) * b(j, k) - a(j, k) * b(k, k);
        const double ab = a(k, k) * b(j, j) - a(j, j) * b(k, k);
        // A negative discriminant means a pair that is not positive
        // definite; the rotation goes on with its magnitude.
        const double check = (ab * ab + 4 * aj * ak) / 4;
        const double root = std::sqrt(std::fabs(check));
        const double den = ab > 0 ? ab / 2 + root : ab / 2 - root;
        double alpha, beta;
        if (std::fabs(den) < kTiny) {
          alpha = -a(j, k) / a(k, k);
          beta = 0;
        } else {
          alpha = aj / den;
          beta = -ak / den;
        }
        Rotate(A, q, j, k, alpha, beta);
        Rotate(C, q, j, k, alpha, beta);
        double* vj = Q + size_t(j) * q;
        double* vk = Q + size_t(k) * q;
        for (int32_t i = 0; i < q; ++i) {
          const double oj = vj[i];
          vj[i] = oj + alpha * vk[i];
          vk[i] += beta * oj;
        }
      }
  }
  if (exceeded) {
    ErrorMessage.Code = kErrJacobiSweeps;
  } else {
    for (int32_t i = 0; i < q; ++i) {
      double c = b(i, i);
      if (std::fabs(c) < kTiny) c = SignOf(c) * kTiny;
      eigenvalues[i] = a(i, i) / c;
      const double scale = 1 / std::sqrt(std::fabs(c));
      for (int32_t w = 0; w < q; ++w) Q[size_t(i) * q + w] *= scale;
    }
  }
  hooks.EndStep();
}

namespace {

// The vectors still iterated, columns locked .. q - 1 of the set X (q
// values an equation), into A (q - locked values an equation), and back.
void GatherActiveVectors(const double* X, int32_t q, int32_t locked, int32_t neq, double* A) {
  const int32_t a = q - locked;
  for (int32_t e = 0; e < neq; ++e)
    std::copy(X + int64_t(e) * q + locked, X + int64_t(e + 1) * q, A + int64_t(e) * a);
}
void ScatterActiveVectors(const double* A, int32_t q, int32_t locked, int32_t neq, double* X) {
  const int32_t a = q - locked;
  for (int32_t e = 0; e < neq; ++e)
    std::copy(A + int64_t(e) * a, A + int64_t(e + 1) * a, X + int64_t(e) * q + locked);
}

// A := A - Phi (Phi^T BA): the active vectors lose their B-components
// along the locked ones (columns 0 .. locked - 1 of X, B-orthonormal),
// which every solution would amplify by the ratio of the eigenvalues. The
// overlaps are summed in fixed runs of equations added in their order, so
// that the result is the same on any number of threads. Given the
// diagonal d of B, BA is not formed: the overlaps are weighted by it.
void DeflateLockedVectors(const double* X, int32_t q, int32_t locked, int32_t neq, const double* BA, const double* d,
                          double* A, std::vector<double>& overlap) {
  const int32_t a = q - locked;
  overlap.resize(size_t(locked) * size_t(a));
  if (d)
    ProjectWeightedCrossSets(X, q, locked, d, A, a, neq, overlap.data());
  else
    ProjectCrossSets(X, q, locked, BA, a, neq, overlap.data());
  SubtractProducts(X, q, locked, overlap.data(), a, neq, A);
}

// The q vectors of X and their eigenvalues in increasing absolute value,
// exact zeros last, both groups keeping their order.
void OrderSubspace(double* X, int32_t q, int32_t neq, double* eigenvalues) {
  std::vector<int32_t> order(static_cast<size_t>(q));
  for (int32_t i = 0; i < q; ++i) order[size_t(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int32_t i, int32_t j) {
    const double a = eigenvalues[i], b = eigenvalues[j];
    if ((a == 0.0) != (b == 0.0)) return b == 0.0;
    return std::fabs(a) < std::fabs(b);
  });
  std::vector<double> values(static_cast<size_t>(q)), row(static_cast<size_t>(q));
  for (int32_t i = 0; i < q; ++i) values[size_t(i)] = eigenvalues[order[size_t(i)]];
  std::copy(values.begin(), values.end(), eigenvalues);
  for (int32_t e = 0; e < neq; ++e) {
    double* xe = X + int64_t(e) * q;
    for (int32_t i = 0; i < q; ++i) row[size_t(i)] = xe[order[size_t(i)]];
    std::copy(row.begin(), row.end(), xe);
  }
}

// Iterations a decomposition costs, by the estimated costs of the
// factorisation and of an iteration on the path that solves: a building
// frame's factor costs far more iterations than a plate's, and an
// iteration of many vectors more than one of few where the factor's
// supernodes are narrow (a plate's).
class TDecompositionWorth {
 public:
  TDecompositionWorth(const TEquilibrium* system, const int32_t* columnAddress, int32_t neq) {
    if (system && system->Supernodal()) {
      const TSupernodalStructure& s = system->Supernodal()->Structure();
      factor_ = EstimatedSupernodalCost(s, 0);
      pass_ = EstimatedSupernodalCost(s, 1) - factor_;
      if (s.FactorStored > 0) rowShare_ = double(s.Rows.size()) / double(s.FactorStored);
    } else if (columnAddress && neq > 0) {
      factor_ = EstimatedProfileCost(columnAddress, neq, 0);
      pass_ = EstimatedProfileCost(columnAddress, neq, 1) - factor_;
    }
  }
  // The iterations, with the margin, of n vectors a decomposition costs.
  double Iterations(int32_t n) const {
    if (!(pass_ > 0 && factor_ > 0)) return kShiftWorth;
    return kShiftMargin * factor_ / (pass_ * (1 + kRowPasses * double(std::max(n, 1)) * rowShare_));
  }

 private:
  double factor_ = 0, pass_ = 0;
  double rowShare_ = 0;  // rows of the supernodes' blocks per term stored
};

// The vectors the iteration carries for a subspace of q vectors. The
// solutions of the supernodal path take the vectors of a set in whole
// registers of eight and a part register for the rest, which costs about
// as much as a whole one: up to the next multiple of eight, further
// vectors cost an iteration little, and each speeds the convergence of the
// wanted eigenvalues, which goes at their ratio to the first one beyond
// the subspace. Measured on one thread, the plate of 30,000 equations
// finds 10 modes with 18 vectors in 20 iterations of 14.5 ms, with 24 in
// 13 of 18 ms; 26 vectors take 13 iterations of 20.5 ms, 30 take 11 of
// 23.5 ms. Carried only with a diagonal B in memory, whose freedoms with
// mass show the rank the further vectors need (three times as many as the
// vectors carried, as the start vectors ask for the wanted ones), and where
// they fit beside the run's arrays and the factor: the set, its products
// with B and the vectors not locked take three sets' room of them.
constexpr int32_t kRegisterVectors = 8;
int32_t WidenedSubspace(const TEquilibrium* system, int32_t bKind, const double* B, int32_t q, int32_t neq) {
  const TSupernodalSolver* solver = system ? system->Supernodal() : nullptr;
  if (!solver || bKind > kDiagonalMassKind || !B || q < 1) return q;
  const int32_t wide = (q + kRegisterVectors - 1) / kRegisterVectors * kRegisterVectors;
  if (wide == q) return q;
  int64_t withMass = 0;
  for (int32_t e = 0; e < neq; ++e) withMass += std::fabs(B[e]) > 1e-6 ? 1 : 0;
  if (int64_t(wide) * 3 > withMass) return q;
  const double bytes = 8.0 * double(neq) * 3.0 * double(wide);
  const double factor = 8.0 * double(solver->Structure().FactorStored);
  if (system->BytesInUse + factor + bytes > double(MemoryLimitBytes())) return q;
  return wide;
}

}  // namespace

namespace {

void IterateSubspace(TSolverHooks& hooks, double* K, TScratchFile* kFile, int32_t& iterations,
                     double tolerance, int32_t& converged, int32_t iterationLimit,
                     int32_t bKind, int32_t q, int32_t p, int32_t neq, double* eigenvalues,
                     double* X, const int32_t* columnAddress, const double* B,
                     TScratchFile* bFile, TEquilibrium* system, const TStiffnessShift& shift) {
  if (q < 1 || neq < 1) return;
  const bool diagonal = bKind <= kDiagonalMassKind;
  const TEquilibrium* sparse = SparseOf(system);
  const size_t setSize = size_t(neq) * size_t(q);
  std::vector<double> W(setSize);  // B X, kept while X is solved for
  const size_t qs = size_t(q);
  std::vector<double> Kr, Br, Q(qs * qs), Qt(qs * qs), lambda(qs), overlap;
  std::vector<std::pair<double, int32_t>> pairs;
  // The leading vectors that met the tolerance are locked: they keep their
  // values and are no longer solved for, and the rest are kept B-orthogonal
  // to them. The rest are iterated in a set of their own, columns
  // activeFrom .. q - 1 of X (0: none, the iteration runs in X itself),
  // which goes back into X only when the locked ones change, before the
  // subspace is put in order, and at the end.
  int32_t locked = 0;
  std::vector<double> activeSet;
  int32_t activeFrom = 0;
  auto PutBackActive = [&] {
    if (activeFrom > 0) ScatterActiveVectors(activeSet.data(), q, activeFrom, neq, X);
    activeFrom = 0;
  };
  const int32_t given = std::max(iterationLimit, 1);
  int32_t limit = given;
  // The measures of the first wanted eigenvalue not yet converged, from the
  // iteration it became the first on: how fast it converges.
  std::vector<double> history;
  int32_t watched = -1;
  // The shift K carries (the eigenvalues of the iteration lie that much
  // lower), the iteration it was taken at, the shifts tried, and whether
  // no more are to be tried.
  double mu = 0;
  int32_t shiftedAt = 0, shifts = 0;
  bool shiftsEnded = !shift;
  // Shifts past the locked eigenvalues: those tried, whether no more are to
  // be, and the locked ones the last taken lies above.
  int32_t lockShifts = 0, lockedBelow = 0;
  bool lockShiftsEnded = !shift;
  const TDecompositionWorth shiftWorth(shift ? system : nullptr, shift ? columnAddress : nullptr, neq);
  // The measures of the highest wanted eigenvalue since the last shift.
  std::vector<double> wantedMeasures;
  // Back to the last shift taken; false, with an error, where that fails.
  auto ShiftBack = [&] {
    const int32_t pivots = shift(mu);
    if (hooks.Stopped() || ErrorMessage.Code != 0) return false;
    if (lockedBelow > 0 ? pivots == -lockedBelow : pivots > neq) return true;
    ErrorMessage.Code = kErrNotPositiveDefinite;
    return false;
  };

  for (int32_t r = 1;; ++r) {
    const int32_t a = q - locked;
    const size_t as = size_t(a);
    if (locked != activeFrom) {
      PutBackActive();
      if (locked > 0) {
        activeSet.resize(size_t(neq) * as);
        GatherActiveVectors(X, q, locked, neq, activeSet.data());
        activeFrom = locked;
      }
    }
    double* A = locked > 0 ? activeSet.data() : X;
    if (locked > 0) {
      if (diagonal && B) {
        DeflateLockedVectors(X, q, locked, neq, nullptr, B, A, overlap);
      } else {
        MultiplySet(sparse, B, bFile, diagonal, neq, columnAddress, a, A, W.data());
        if (hooks.Stopped()) return;
        DeflateLockedVectors(X, q, locked, neq, W.data(), nullptr, A, overlap);
      }
    }
    // Y = B X; X̄ = K^-1 Y; the projections of K and B on X̄.
    MultiplySet(sparse, B, bFile, diagonal, neq, columnAddress, a, A, W.data());
    if (hooks.Stopped()) return;
    if (system) {
      system->Solve(K, kFile, W.data(), A, a);
    } else {
      std::copy(W.begin(), W.begin() + int64_t(neq) * a, A);
      TBlockSolver(hooks, columnAddress, neq, K).Solve(K, kFile, A, a);
    }
    if (hooks.Stopped()) return;
    if (diagonal && B) {
      // A diagonal B in memory weighs the projections: B X̄ is not formed
      // (the next iteration forms B X afresh), and both take one pass
      // over X̄.
      ProjectWeighted(W.data(), A, B, neq, a, Kr, Br);
    } else {
      Project(W.data(), A, neq, a, Kr);
      MultiplySet(sparse, B, bFile, diagonal, neq, columnAddress, a, A, W.data());
      if (hooks.Stopped()) return;
      Project(A, W.data(), neq, a, Br);
    }

    GeneralizedJacobi(hooks, Kr.data(), Br.data(), kJacobiSweeps, Q.data(), lambda.data(), a);
    if (ErrorMessage.Code != 0) return;

    // Increasing absolute value by neighbour exchanges, then exact zeros
    // behind the rest, both groups keeping their order; the projected
    // vectors move with their values.
    pairs.resize(as);
    for (int32_t i = 0; i < a; ++i) pairs[size_t(i)] = {lambda[size_t(i)], i};
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      for (size_t i = 0; i + 1 < pairs.size(); ++i)
        if (std::fabs(pairs[i + 1].first) < std::fabs(pairs[i].first)) {
          std::swap(pairs[i], pairs[i + 1]);
          exchanged = true;
        }
    }
    std::stable_partition(pairs.begin(), pairs.end(),
                          [](const std::pair<double, int32_t>& e) { return e.first != 0.0; });
    // Qt(i, j) = Q(j, i) of the sorted vectors, so that a row of X̄ times Qt
    // is the row of X.
    for (int32_t j = 0; j < a; ++j) {
      lambda[size_t(j)] = pairs[size_t(j)].first;
      const double* vector = Q.data() + size_t(pairs[size_t(j)].second) * as;
      for (int32_t i = 0; i < a; ++i) Qt[size_t(i) * as + j] = vector[i];
    }

    // X := X̄ Q, equation by equation, in runs between polls.
    for (int32_t e = 0; e < neq; e += kTransformRun) {
      TransformSet(A, e, std::min(neq, e + kTransformRun), a, Qt.data());
      if (hooks.Stopped()) return;
    }

    // At convergence the projected vectors are lambda times unit vectors:
    // the squares of each component summed over the vectors give lambda^2.
    int32_t count = locked, lockable = locked;
    double firstOpen = 0;  // the measure of the first eigenvalue that failed
    // The measure of the highest wanted eigenvalue, for the worth of a shift.
    double lastWanted = 1;
    if (r > 1 && std::min(p, q) - 1 >= locked) {
      const int32_t k = std::min(p, q) - 1 - locked;
      double s = 0;
      for (int32_t i = 0; i < a; ++i) s += Qt[size_t(k) * as + i] * Qt[size_t(k) * as + i];
      const double lk = lambda[size_t(k)];
      lastWanted = s <= kTiny ? 0.0 : std::fabs(s - lk * lk) / s;
    }
    if (r > 1) {
      for (int32_t k = 0; k < a; ++k) {
        double s = 0;
        for (int32_t i = 0; i < a; ++i) s += Qt[size_t(k) * as + i] * Qt[size_t(k) * as + i];
        const double lk = lambda[size_t(k)];
        const double err = s <= kTiny ? 0.0 : std::fabs(s - lk * lk) / s;
        if (!(err < tolerance)) {
          firstOpen = err;
          break;
        }
        if (lockable == count && err < kLockShare * tolerance) ++lockable;
        ++count;
      }
    }
    for (int32_t i = 0; i < a; ++i) eigenvalues[locked + i] = lambda[size_t(i)] + mu;
    // An eigenvalue found below a locked one (a mode the subspace had not
    // reached) puts the subspace back in order, and every vector is
    // iterated again, with K no longer shifted past the locked ones.
    bool misordered = false;
    for (int32_t i = locked; i < q && locked > 0; ++i)
      misordered = misordered || (eigenvalues[i] != 0.0 && std::fabs(eigenvalues[i]) < std::fabs(eigenvalues[locked - 1]));
    if (misordered) {
      PutBackActive();
      OrderSubspace(X, q, neq, eigenvalues);
      locked = 0;
      count = 0;
      history.clear(), watched = -1;
      if (lockedBelow > 0) {
        lockShiftsEnded = true;
        const int32_t pivots = shift(0);
        if (hooks.Stopped() || ErrorMessage.Code != 0) return;
        if (pivots <= neq) {
          ErrorMessage.Code = kErrNotPositiveDefinite;
          return;
        }
        mu = 0, lockedBelow = 0;
        wantedMeasures.clear();
      }
    }
    iterations = r;
    converged = count;
    if (count < p && r > 1) {
      if (count != watched) history.clear(), watched = count;
      history.push_back(firstOpen);
    }
    // A pace measured over its whole window that still needs more
    // iterations than were done since the last shift costs more than one
    // more decomposition. The shifted iteration converges at
    // (lambda_i - mu) / (lambda_q+1 - mu): a shift below the lowest by the
    // spread of the wanted ones parts a cluster of any width (a long
    // strip's modes, whose spread falls as the square of its length, where
    // 0.9 of the lowest left the ratios near 1); the spread found is at
    // least the true one, as the values found lie above theirs. A shift
    // is taken only where it halves the distance to the lowest found.
    if (!shiftsEnded && count < p && history.size() > kPaceWindow) {
      const int32_t needed = IterationsStillNeeded(history, tolerance);
      bool positive = true;
      for (int32_t i = 0; i < q; ++i) positive = positive && eigenvalues[i] - mu > 0;
      const double lowest = eigenvalues[0], spread = eigenvalues[std::min(p, q) - 1] - eigenvalues[0];
      const double next = std::min(std::max(kShiftShare * lowest, lowest - spread), lowest * (1 - kLeastShiftShare));
      if (positive && (needed == 0 || needed > r - shiftedAt) && lowest - next <= 0.5 * (lowest - mu)) {
        shiftedAt = r;
        if (++shifts >= kShiftLimit) shiftsEnded = true;
        if (shift(next) > neq) {
          mu = next;
          history.clear(), watched = -1;
          wantedMeasures.clear();
          // The shifted iteration's pace is measured afresh.
          limit = std::max(limit, r + 1);
        } else if (!hooks.Stopped() && ErrorMessage.Code == 0) {
          // Not positive definite: back to the last shift that was, and
          // no further one.
          shiftsEnded = true;
          if (!ShiftBack()) return;
        }
        if (hooks.Stopped() || ErrorMessage.Code != 0) return;
      }
    }
    // The given limit holds while it is enough; beyond it the iteration
    // goes on while the wanted eigenvalues converge at a pace that reaches
    // the tolerance within a hundred times that limit, so that the limit
    // follows the problem's spacing of eigenvalues (close ones converge
    // slowly) instead of a fixed count; a stalled or hopeless pace ends it.
    if (count < p && r >= limit) {
      const int32_t needed = IterationsStillNeeded(history, tolerance);
      if (needed > 0 && int64_t(r) + needed <= int64_t(kIterationGuard) * given) limit = r + needed;
    }
    hooks.OverallProgress(int32_t(std::lround(20 + 60.0 * r / limit)));
    if (count >= p || r >= limit) break;
    // Lock the leading converged vectors (never an exact zero, which
    // stays last).
    while (locked < lockable && eigenvalues[locked] != 0.0) ++locked;
    // With the locked vectors out of the iteration, K - mu B may be shifted
    // past them: the rest converge at (lambda_i - mu) / (lambda_q+1 - mu).
    // The shift goes halfway between the highest locked eigenvalue and the
    // lowest of the rest, so that no locked one is amplified more than the
    // lowest of the rest; its decomposition must count exactly the locked
    // ones below it (a Sturm sequence check that none was missed), else
    // it is undone and no further one tried. Taken where the iterations it
    // saves the highest wanted eigenvalue, at its pace against the highest
    // of the subspace, outweigh a decomposition.
    // The pace is the one measured over the last iterations, which gives
    // the eigenvalue beyond the subspace it converges against.
    wantedMeasures.push_back(lastWanted);
    const size_t seen = wantedMeasures.size();
    const double paceNow = seen > kPaceSpan ? std::sqrt(wantedMeasures[seen - 1] / wantedMeasures[seen - 1 - kPaceSpan])
                                            : 1.0;
    if (!lockShiftsEnded && locked > lockedBelow && locked < p && eigenvalues[0] > 0 && lastWanted > tolerance &&
        paceNow > 0 && paceNow < 1) {
      const double next = 0.5 * (eigenvalues[locked - 1] + eigenvalues[locked]);
      const double wanted = eigenvalues[std::min(p, q) - 1];
      const double beyond = mu + (wanted - mu) / std::sqrt(paceNow);
      auto still = [&](double at) {
        const double pace = (wanted - at) / (beyond - at);
        return std::log(tolerance / lastWanted) / (2 * std::log(pace));
      };
      // Not between two values of one repeated eigenvalue (one locked, the
      // other not yet): the shift would fall on it.
      const bool parted = eigenvalues[locked] - eigenvalues[locked - 1] > kLockGapShare * eigenvalues[locked];
      // After a shift below the lowest for a slow pace (close eigenvalues,
      // a building frame's factors) a further one past the locked ones
      // saved a few iterations for a decomposition of many more.
      const bool unshiftedBelow = mu == 0 || lockedBelow > 0;
      if (parted && unshiftedBelow && next > mu && next < wanted &&
          still(mu) - still(next) > shiftWorth.Iterations(q - locked)) {
        if (++lockShifts >= kLockShiftLimit) lockShiftsEnded = true;
        const int32_t pivots = shift(next);
        if (hooks.Stopped() || ErrorMessage.Code != 0) return;
        if (pivots == -locked) {
          mu = next, lockedBelow = locked;
          history.clear(), watched = -1;
          wantedMeasures.clear();
          limit = std::max(limit, r + 1);
        } else {
          lockShiftsEnded = true;
          if (!ShiftBack()) return;
        }
      }
    }
  }
  PutBackActive();
}

}  // namespace

void SubspaceIteration(TSolverHooks& hooks, double* K, TScratchFile* kFile, int32_t& iterations,
                       double tolerance, int32_t& converged, int32_t iterationLimit,
                       int32_t bKind, int32_t q, int32_t p, int32_t neq, double* eigenvalues,
                       double* X, const int32_t* columnAddress, const double* B,
                       TScratchFile* bFile, TEquilibrium* system, const TStiffnessShift& shift) {
  const int32_t wide = WidenedSubspace(system, bKind, B, q, neq);
  if (wide <= q) {
    IterateSubspace(hooks, K, kFile, iterations, tolerance, converged, iterationLimit, bKind, q, p, neq,
                    eigenvalues, X, columnAddress, B, bFile, system, shift);
    return;
  }
  // The caller's vectors start the widened set; the further ones are the
  // diagonal of B times fixed values of either sign, which reach every
  // freedom with mass.
  const size_t qs = size_t(q), ws = size_t(wide);
  std::vector<double> Xw(size_t(neq) * ws), lambda(ws, 0.0);
  TRandom random{271};
  for (int32_t e = 0; e < neq; ++e) {
    const double* from = X + int64_t(e) * q;
    double* to = Xw.data() + int64_t(e) * wide;
    std::copy(from, from + q, to);
    for (size_t j = qs; j < ws; ++j) to[j] = B[e] * (double(random.Next(2000)) / 1000.0 - 1.0);
  }
  IterateSubspace(hooks, K, kFile, iterations, tolerance, converged, iterationLimit, bKind, wide, p, neq,
                  lambda.data(), Xw.data(), columnAddress, B, bFile, system, shift);
  converged = std::min(converged, q);
  std::copy(lambda.begin(), lambda.begin() + q, eigenvalues);
  for (int32_t e = 0; e < neq; ++e) {
    const double* from = Xw.data() + int64_t(e) * wide;
    std::copy(from, from + q, X + int64_t(e) * q);
  }
}

void ShiftStiffness(double* K, TScratchFile* kFile, double sigma, int32_t bKind, int32_t neq,
                    const int32_t* columnAddress, const double* B, TScratchFile* bFile,
                    const TEquilibrium* system) {
  const bool diagonal = bKind <= kDiagonalMassKind;
  const TEquilibrium* sparse = SparseOf(system);
  if (diagonal) {
    std::vector<double> diag(static_cast<size_t>(neq));
    if (B) {
      std::copy(B, B + neq, diag.begin());
    } else {
      SeekReal(*bFile, 0);
      ReadReals(*bFile, diag.data(), neq);
    }
    for (int32_t i = 1; i <= neq; ++i) {
      const int64_t at = sparse && K ? sparse->DiagonalAddress(i) - 1 : int64_t(columnAddress[i]) - 1;
      if (K) {
        K[at] -= sigma * diag[size_t(i - 1)];
      } else {
        double d = 0;
        SeekReal(*kFile, at);
        ReadReals(*kFile, &d, 1);
        d -= sigma * diag[size_t(i - 1)];
        SeekReal(*kFile, at);
        WriteReals(*kFile, &d, 1);
      }
    }
  } else if (K && sparse && B) {
    // One layout: term by term.
    for (int64_t t = 0; t < sparse->MatrixSize(); ++t) K[t] -= sigma * B[t];
  } else if (K) {
    TColumnReader bColumns(B, bFile, columnAddress, neq);
    for (int32_t j = 1; j <= neq; ++j) {
      const double* b = bColumns.Column(j);
      double* k = K + (columnAddress[j] - 1);
      for (int32_t t = 0, h = bColumns.Height(j); t < h; ++t) k[t] -= sigma * b[t];
    }
  } else {
    // Runs of whole columns of K read, shifted and written back in place.
    TColumnReader bColumns(B, bFile, columnAddress, neq);
    std::vector<double> run;
    for (int32_t first = 1; first <= neq;) {
      int32_t last = first;
      while (last < neq && int64_t(columnAddress[last + 2]) - columnAddress[first] <= kReadChunk)
        ++last;
      const int64_t n = int64_t(columnAddress[last + 1]) - columnAddress[first];
      run.resize(size_t(n));
      SeekReal(*kFile, int64_t(columnAddress[first]) - 1);
      ReadReals(*kFile, run.data(), n);
      for (int32_t j = first; j <= last; ++j) {
        const double* b = bColumns.Column(j);
        double* k = run.data() + (columnAddress[j] - columnAddress[first]);
        for (int32_t t = 0, h = bColumns.Height(j); t < h; ++t) k[t] -= sigma * b[t];
      }
      SeekReal(*kFile, int64_t(columnAddress[first]) - 1);
      WriteReals(*kFile, run.data(), n);
      first = last + 1;
    }
  }
}

int32_t CheckEigenpairs(TSolverHooks& hooks, double* K, TScratchFile* kFile, int32_t converged,
                        double tolerance, double* errors, int32_t bKind, int32_t q, int32_t p,
                        int32_t neq, const double* X, double* eigenvalues,
                        const int32_t* columnAddress, const double* B, TScratchFile* bFile,
                        TEquilibrium* system) {
  const bool diagonal = bKind <= kDiagonalMassKind;
  const TEquilibrium* sparse = SparseOf(system);
  if (q >= 1 && neq >= 1) {
    const size_t setSize = size_t(neq) * size_t(q);
    std::vector<double> KX(setSize), BX(setSize);
    MultiplySet(sparse, K, kFile, false, neq, columnAddress, q, X, KX.data());
    MultiplySet(sparse, B, bFile, diagonal, neq, columnAddress, q, X, BX.data());
    for (int32_t i = 0; i < q; ++i) {
      double& lambda = eigenvalues[i];
      if (std::fabs(lambda) <= kTiny) {
        errors[i] = 1.0;
      } else {
        if (std::fabs(lambda) < tolerance) lambda = std::fabs(lambda);
        double residual = 0, norm = 0;
        for (int32_t e = 0; e < neq; ++e) {
          const double k = KX[size_t(e) * q + i];
          const double d = k - lambda * BX[size_t(e) * q + i];
          residual += d * d;
          norm += k * k;
        }
        errors[i] = std::sqrt(residual) / std::sqrt(norm);
      }
      if (hooks.Stopped()) return 0;
    }
  }
  if (converged <= 0) {
    ErrorMessage.Code = kErrNoEigenvalue;
    return 0;
  }

  // The eigenvalues found: those converged of the first p, extended by the
  // further ones that lie within the shift.
  const int32_t m = std::min(std::min(p, converged), q);
  int32_t np = 0, nn = 0;
  double upper = 0, lower = 0;
  for (int32_t i = 0; i < m; ++i) {
    const double l = eigenvalues[i];
    if (l >= 0) {
      upper = np == 0 ? l : std::max(upper, l);
      ++np;
    } else {
      lower = nn == 0 ? l : std::min(lower, l);
      ++nn;
    }
  }
  int32_t beyond = m;  // the first value of the subspace past the extension
  if (np > 0)
    for (; beyond < q && eigenvalues[beyond] >= 0 && eigenvalues[beyond] <= 1.01 * upper; ++beyond) ++np;
  if (nn > 0)
    for (int32_t i = m; i < q && eigenvalues[i] < 0 && eigenvalues[i] >= 1.01 * lower; ++i) ++nn;
  double sigma = np > 0 && upper > 0 ? 1.01 * upper : 0.01;
  // Where every further value of the subspace lies within that shift (a
  // long strip's modes lie within a few in ten thousand of each other),
  // eigenvalues beyond the subspace may lie below it too, and the balance
  // would count them missing on every start. The shift then goes in the
  // first gap between values of the subspace above the highest found that
  // is at least half the widest of them; values closer than a millionth
  // are one repeated eigenvalue, which such a shift cannot part.
  if (nn == 0 && np > 0 && upper > 0 && beyond == q && q > m) {
    double widest = 0;
    for (int32_t k = m - 1; k + 1 < q; ++k) widest = std::max(widest, eigenvalues[k + 1] - eigenvalues[k]);
    if (widest > kLeastGapShare * upper) {
      int32_t k = m - 1;
      while (eigenvalues[k + 1] - eigenvalues[k] < 0.5 * widest) ++k;
      sigma = 0.5 * (eigenvalues[k] + eigenvalues[k + 1]);
      np = k + 1;
    }
  }
  const int32_t found = np > 0 ? np : nn;

  // K - sigma B counts by its negative pivots the eigenvalues below sigma.
  ShiftStiffness(K, kFile, sigma, bKind, neq, columnAddress, B, bFile, system);
  const int32_t pivots =
      system ? system->Decompose(K, kFile) : TBlockSolver(hooks, columnAddress, neq, K).Decompose(K, kFile);
  return found + pivots;
}

}  // namespace solver
