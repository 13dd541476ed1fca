// The lowest 10 and 50 vibration modes of a plate-like model (n x n grid of
// nodes, three degrees of freedom per node, four-node cells, one edge held
// by stiff springs, lumped mass) by the subspace iteration of the solver,
// with the matrices in memory and in scratch files; beside it, on the same
// matrices in the same run, ARPACK's implicitly restarted Lanczos in
// shift-invert mode (mode 3, sigma = 0) whose solves use the solver's own
// profile factorisation of K or CHOLMOD's supernodal Cholesky of K, at the
// same tolerances (1e-6 and 1e-10). The subspace iteration decomposes and
// solves on the profile path (path 0) or the supernodal path (path 1), and
// is given the shift of K the analyses give it (decompositions counts the
// decompositions of its run). On the supernodal path K is held in the
// sparse layout, as the analyses hold it there, and each side is handed its
// matrix in the form it factors before its time starts: the sparse form
// and CHOLMOD's are made once, outside the timed runs, while the orderings
// and analyses of both are timed.
// Both run with the solver on 1 and on 8 threads; ARPACK's own BLAS keeps
// one core (the program starts itself again with OPENBLAS_NUM_THREADS=1,
// which both copies of OpenBLAS read when loaded). The difference of the
// eigenvalues from ARPACK's is reported with each subspace run, and
// BM_Compare gives each subspace time over ARPACK's. cpu_s is the processor
// time of all threads in the timed run; pool_calls, waits and sleeps count
// the subspace run's calls of the worker pool and hand-overs between threads;
// bits is a fingerprint of the eigenvalues and vectors found, to the bit, so
// that a change meant to keep the results shows that it does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <cmath>
#include <map>
#include <tuple>
#include <memory>
#include <vector>

#include <cholmod.h>

#include "solver/BlockSolver.h"
#include "solver/Equilibrium.h"
#include "solver/FillOrdering.h"
#include "solver/IOFile.h"
#include "solver/ScratchFile.h"
#include "solver/SolverHooks.h"
#include "solver/SubspaceIteration.h"
#include "solver/WorkerPool.h"

extern "C" {
void dsaupd_(int* ido, const char* bmat, int* n, const char* which, int* nev, double* tol,
             double* resid, int* ncv, double* v, int* ldv, int* iparam, int* ipntr, double* workd,
             double* workl, int* lworkl, int* info, size_t bmatLen, size_t whichLen);
void dseupd_(int* rvec, const char* howmny, int* select, double* d, double* z, int* ldz,
             double* sigma, const char* bmat, int* n, const char* which, int* nev, double* tol,
             double* resid, int* ncv, double* v, int* ldv, int* iparam, int* ipntr, double* workd,
             double* workl, int* lworkl, int* info, size_t howmnyLen, size_t bmatLen,
             size_t whichLen);
// Present when the BLAS under ARPACK is OpenBLAS: it is held to one core.
void openblas_set_num_threads(int) __attribute__((weak));
}

namespace {

using solver::TBlockSolver;

class QuietHooks : public solver::TSolverHooks {
 public:
  bool Stopped() override { return false; }
};

struct Plate {
  int n = 0;
  int32_t neq = 0;
  std::vector<int32_t> address;  // [1 .. neq + 1]
  std::vector<double> K, M;      // K profile, M diagonal
  solver::TSymmetricMatrix sparseK;  // K in the sparse layout (its terms in Value)
};

// Each cell adds the bilinear Laplacian of the unit square times a 3 x 3
// coupling of the node's degrees of freedom: a symmetric semi-definite
// matrix with a membrane-like spectrum; the springs on the first row of
// nodes make it definite.
const Plate& MakePlate(int n) {
  static std::map<int, std::unique_ptr<Plate>> cache;
  auto& slot = cache[n];
  if (slot) return *slot;
  slot = std::make_unique<Plate>();
  Plate& g = *slot;
  g.n = n;
  constexpr int D = 3;
  g.neq = D * n * n;
  std::vector<int32_t> height(size_t(g.neq) + 2, 1);
  std::vector<int32_t> cells;
  for (int r = 0; r + 1 < n; ++r)
    for (int c = 0; c + 1 < n; ++c) {
      int32_t k = r * n + c;
      int32_t cell[4] = {k, k + 1, k + n, k + n + 1};
      cells.insert(cells.end(), cell, cell + 4);
      for (int32_t node : cell)
        for (int d = 0; d < D; ++d) {
          int32_t e = D * node + d + 1;
          height[e] = std::max(height[e], e - D * k);
        }
    }
  g.address.assign(size_t(g.neq) + 2, 0);
  g.address[1] = 1;
  for (int32_t j = 1; j <= g.neq; ++j) g.address[j + 1] = g.address[j] + height[j];
  g.K.assign(size_t(g.address[g.neq + 1] - 1), 0.0);
  // Corner nodes (0,0), (1,0), (0,1), (1,1): neighbours along an edge and
  // across the diagonal.
  const double L[4][4] = {{4, -1, -1, -2}, {-1, 4, -2, -1}, {-1, -2, 4, -1}, {-2, -1, -1, 4}};
  const double S[D][D] = {{2.0, 0.3, 0.3}, {0.3, 1.0, 0.1}, {0.3, 0.1, 1.0}};
  const double scale = 1e5 / 6;
  for (size_t q = 0; q < cells.size(); q += 4)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        for (int i = 0; i < D; ++i)
          for (int j = 0; j < D; ++j) {
            int32_t e = D * cells[q + a] + i + 1, f = D * cells[q + b] + j + 1;
            if (f > e) continue;
            g.K[g.address[e] - 1 + (e - f)] += scale * L[a][b] * S[i][j];
          }
  for (int c = 0; c < n; ++c)
    for (int d = 0; d < D; ++d) g.K[g.address[D * c + d + 1] - 1] += 1e3 * scale;
  g.M.assign(size_t(g.neq), 0.0);
  for (int32_t node = 0; node < n * n; ++node) {
    g.M[size_t(D * node)] = 1.0;
    g.M[size_t(D * node + 1)] = g.M[size_t(D * node + 2)] = 0.01;
  }
  g.sparseK = solver::SymmetricFromProfile(g.K.data(), g.address.data(), g.neq);
  return g;
}

// Eigenvalues of the ARPACK run per (n, p), for the comparison.
std::map<std::pair<int, int>, std::vector<double>>& ArpackValues() {
  static std::map<std::pair<int, int>, std::vector<double>> values;
  return values;
}

// Times per (n, p, tolerance, threads, path or CHOLMOD), for BM_Compare.
using TimeKey = std::tuple<int, int, int, int, int>;
std::map<TimeKey, double>& ArpackTimes() {
  static std::map<TimeKey, double> t;
  return t;
}
std::map<TimeKey, double>& SubspaceTimes() {
  static std::map<TimeKey, double> t;
  return t;
}

double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The low 32 bits of the FNV-1a hash of the doubles' bytes (a counter holds
// them exactly).
double Fingerprint(const std::vector<double>& a, const std::vector<double>& b) {
  uint64_t h = 14695981039346656037ull;
  for (const std::vector<double>* v : {&a, &b})
    for (const double x : *v) {
      unsigned char bytes[sizeof(double)];
      std::memcpy(bytes, &x, sizeof(double));
      for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    }
  return double(h & 0xffffffffu);
}

void Counters(benchmark::State& state, const Plate& g, int p) {
  state.counters["equations"] = g.neq;
  state.counters["profile"] = double(g.K.size());
  state.counters["modes"] = p;
}

// Subspace of q = min(2p, p + 8) vectors, eigenvalue tolerance 10^-tol.
void BM_Subspace(benchmark::State& state) {
  const Plate& g = MakePlate(int(state.range(0)));
  const int p = int(state.range(1));
  const bool inFiles = state.range(2) != 0;
  const double tolerance = std::pow(10.0, -double(state.range(3)));
  const int threads = int(state.range(4));
  const solver::TFactorPath path = state.range(5) ? solver::TFactorPath::Supernodal : solver::TFactorPath::Profile;
  solver::ForcedThreadCount = threads;
  solver::TEquilibrium::ForcedPath = &path;
  double cpu = 0, seconds = 0;
  const int q = std::min(2 * p, p + 8);
  QuietHooks hooks;
  solver::TEquilibrium system(hooks, g.neq, q);
  system.ColumnAddress = g.address;
  system.SupernodalAllowed = true;
  // A matrix on a file has the profile's layout.
  const bool sparse = path == solver::TFactorPath::Supernodal && !inFiles;
  if (sparse) {
    auto pattern = std::make_unique<solver::TSymmetricMatrix>();
    pattern->N = g.sparseK.N;
    pattern->Start = g.sparseK.Start;
    pattern->Row = g.sparseK.Row;
    system.UseSparsePattern(std::move(pattern));
  }
  const std::vector<double>& assembled = sparse ? g.sparseK.Value : g.K;
  std::vector<double> K, X, lambda(static_cast<size_t>(q)), errors(static_cast<size_t>(q));
  solver::TScratchFile kFile, mFile;
  if (inFiles && !(kFile.CreateTemporary() && mFile.CreateTemporary())) {
    state.SkipWithError("no scratch file");
    return;
  }
  int32_t iterations = 0, converged = 0, balance = 0, decompositions = 0;
  double checkSeconds = 0;
  int64_t calls = 0, waits = 0, sleeps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    solver::ErrorMessage.Clear();
    K = assembled;
    X.assign(size_t(q) * size_t(g.neq), 0.0);
    double* k = K.data();
    const double* m = g.M.data();
    if (inFiles) {
      solver::SeekReal(kFile, 0);
      solver::WriteReals(kFile, K.data(), int64_t(K.size()));
      solver::SeekReal(mFile, 0);
      solver::WriteReals(mFile, g.M.data(), int64_t(g.M.size()));
      TBlockSolver::ForcedBlockLimit = int64_t(K.size()) / 8;  // eight blocks
      k = nullptr, m = nullptr;
    }
    const solver::TWaitCounts& counts = solver::WaitCounts();
    const int64_t calls0 = counts.calls.load(), waits0 = counts.waits.load(), sleeps0 = counts.sleeps.load();
    const double c0 = ProcessSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    // The analyses' start: every vector spread over all freedoms.
    solver::StartVectors(hooks, k, &kFile, 1, q, p, g.neq, X.data(), g.address.data(), m, &mFile, &system, true);
    system.Decompose(k, &kFile);
    // As the analyses do: K assembled afresh (here copied), shifted and
    // decomposed, for an iteration that goes on shifted.
    auto shift = [&](double mu) -> int32_t {
      ++decompositions;
      if (inFiles) {
        solver::SeekReal(kFile, 0);
        solver::WriteReals(kFile, g.K.data(), int64_t(g.K.size()));
      } else {
        std::copy(assembled.begin(), assembled.end(), K.begin());
      }
      if (mu != 0) solver::ShiftStiffness(k, &kFile, mu, 1, g.neq, g.address.data(), m, &mFile, &system);
      return system.Decompose(k, &kFile);
    };
    decompositions = 1;
    solver::SubspaceIteration(hooks, k, &kFile, iterations, tolerance, converged, 100, 1, q, p, g.neq,
                              lambda.data(), X.data(), g.address.data(), m, &mFile, &system, shift);
    state.PauseTiming();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu = ProcessSeconds() - c0;
    calls = counts.calls.load() - calls0, waits = counts.waits.load() - waits0;
    sleeps = counts.sleeps.load() - sleeps0;
    // The error estimates and the Sturm check need K assembled again.
    if (inFiles) {
      solver::SeekReal(kFile, 0);
      solver::WriteReals(kFile, g.K.data(), int64_t(g.K.size()));
    } else {
      K = assembled;
    }
    const auto checkStart = std::chrono::steady_clock::now();
    balance = solver::CheckEigenpairs(hooks, k, &kFile, converged, tolerance, errors.data(), 1, q, p,
                                      g.neq, X.data(), lambda.data(), g.address.data(), m, &mFile, &system);
    checkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - checkStart).count();
    state.ResumeTiming();
  }
  TBlockSolver::ForcedBlockLimit = 0;
  solver::ForcedThreadCount = 0;
  solver::TEquilibrium::ForcedPath = nullptr;
  if (!inFiles) SubspaceTimes()[{g.n, p, int(state.range(3)), threads, int(state.range(5))}] = seconds;
  state.counters["path"] = double(state.range(5));
  Counters(state, g, p);
  state.counters["threads"] = threads;
  state.counters["cpu_s"] = cpu;
  state.counters["iterations"] = iterations;
  state.counters["decompositions"] = decompositions;
  state.counters["converged"] = converged;
  state.counters["sturm"] = balance;
  state.counters["check_s"] = checkSeconds;
  state.counters["pool_calls"] = double(calls);
  state.counters["waits"] = double(waits);
  state.counters["sleeps"] = double(sleeps);
  state.counters["max_error"] = *std::max_element(errors.begin(), errors.begin() + p);
  state.counters["lambda1"] = lambda[0];
  state.counters["lambdaP"] = lambda[size_t(p - 1)];
  state.counters["bits"] = Fingerprint(lambda, X);
  if (solver::ErrorMessage.Code != 0) state.SkipWithError("eigensolver failed");
  auto it = ArpackValues().find({g.n, p});
  if (it != ArpackValues().end()) {
    double diff = 0;
    for (int i = 0; i < p; ++i)
      diff = std::max(diff, std::fabs(lambda[size_t(i)] - it->second[size_t(i)]) / it->second[size_t(i)]);
    state.counters["rel_diff"] = diff;
  }
}

// CHOLMOD's supernodal Cholesky of the plate's K (analysis and
// factorisation of the matrix loaded before), and solutions with it.
class TCholmodFactor {
 public:
  TCholmodFactor() { cholmod_start(&c_); c_.supernodal = CHOLMOD_SUPERNODAL; }
  ~TCholmodFactor() {
    if (L_) cholmod_free_factor(&L_, &c_);
    if (A_) cholmod_free_sparse(&A_, &c_);
    cholmod_finish(&c_);
  }
  TCholmodFactor(const TCholmodFactor&) = delete;
  TCholmodFactor& operator=(const TCholmodFactor&) = delete;
  // K in CHOLMOD's form.
  void Load(const Plate& g) {
    size_t nnz = 0;
    for (double v : g.K) nnz += v != 0;
    // Upper triangle by columns: the profile's column j from its top row.
    A_ = cholmod_allocate_sparse(size_t(g.neq), size_t(g.neq), nnz, 1, 1, 1, CHOLMOD_REAL, &c_);
    auto* p = static_cast<int*>(A_->p);
    auto* i = static_cast<int*>(A_->i);
    auto* x = static_cast<double*>(A_->x);
    size_t k = 0;
    for (int32_t j = 1; j <= g.neq; ++j) {
      p[j - 1] = int(k);
      for (int32_t t = g.address[j + 1] - g.address[j] - 1; t >= 0; --t) {
        const double v = g.K[size_t(g.address[j] - 1 + t)];
        if (v == 0) continue;
        i[k] = j - t - 1;
        x[k++] = v;
      }
    }
    p[g.neq] = int(k);
    n_ = g.neq;
  }
  void Factor() {
    L_ = cholmod_analyze(A_, &c_);
    cholmod_factorize(A_, L_, &c_);
  }
  // y := K^-1 y.
  void Solve(double* y) {
    cholmod_dense* b = cholmod_allocate_dense(size_t(n_), 1, size_t(n_), CHOLMOD_REAL, &c_);
    std::copy(y, y + n_, static_cast<double*>(b->x));
    cholmod_dense* x = cholmod_solve(CHOLMOD_A, L_, b, &c_);
    std::copy(static_cast<double*>(x->x), static_cast<double*>(x->x) + n_, y);
    cholmod_free_dense(&x, &c_);
    cholmod_free_dense(&b, &c_);
  }

 private:
  cholmod_common c_{};
  cholmod_sparse* A_ = nullptr;
  cholmod_factor* L_ = nullptr;
  int n_ = 0;
};

// ARPACK: nev = p, ncv = 2p, tolerance 10^-tol, shift-invert about 0 with
// the profile factorisation of K or CHOLMOD's (y = K^-1 M x).
void BM_Arpack(benchmark::State& state) {
  const Plate& g = MakePlate(int(state.range(0)));
  const int p = int(state.range(1));
  const int tolExponent = int(state.range(2)), threads = int(state.range(3));
  const bool cholmod = state.range(4) != 0;
  QuietHooks hooks;
  if (openblas_set_num_threads) openblas_set_num_threads(1);
  solver::ForcedThreadCount = threads;
  double cpu = 0, seconds = 0;
  std::vector<double> K;
  int n = g.neq, nev = p, ncv = std::min(2 * p, g.neq), ldv = g.neq;
  int lworkl = ncv * (ncv + 8);
  const size_t un = size_t(n), uncv = size_t(ncv), unev = size_t(nev);
  std::vector<double> resid(un), v(un * uncv), workd(3 * un), workl(static_cast<size_t>(lworkl)), d(unev),
      z(un * unev);
  std::vector<int> select(uncv);
  int ops = 0, info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    K = g.K;
    TCholmodFactor chol;
    if (cholmod) chol.Load(g);
    const double c0 = ProcessSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    if (cholmod)
      chol.Factor();
    else
      TBlockSolver(hooks, g.address.data(), g.neq, K.data()).Decompose(K.data(), nullptr);
    int ido = 0, iparam[11] = {}, ipntr[11] = {};
    iparam[0] = 1, iparam[2] = 1000, iparam[6] = 3;
    double tol = std::pow(10.0, -double(tolExponent));
    info = 0;
    ops = 0;
    for (;;) {
      dsaupd_(&ido, "G", &n, "LM", &nev, &tol, resid.data(), &ncv, v.data(), &ldv, iparam, ipntr,
              workd.data(), workl.data(), &lworkl, &info, 1, 2);
      double* x = workd.data() + ipntr[0] - 1;
      double* y = workd.data() + ipntr[1] - 1;
      if (ido == -1) {
        for (int i = 0; i < n; ++i) y[i] = g.M[size_t(i)] * x[i];
      } else if (ido == 1) {
        const double* bx = workd.data() + ipntr[2] - 1;
        std::copy(bx, bx + n, y);
      } else if (ido == 2) {
        for (int i = 0; i < n; ++i) y[i] = g.M[size_t(i)] * x[i];
        continue;
      } else {
        break;
      }
      if (cholmod)
        chol.Solve(y);
      else
        TBlockSolver(hooks, g.address.data(), g.neq, K.data()).Solve(K.data(), nullptr, y, 1);
      ++ops;
    }
    if (info < 0) break;
    int rvec = 1, ierr = 0;
    double sigma = 0;
    dseupd_(&rvec, "A", select.data(), d.data(), z.data(), &ldv, &sigma, "G", &n, "LM", &nev, &tol,
            resid.data(), &ncv, v.data(), &ldv, iparam, ipntr, workd.data(), workl.data(), &lworkl,
            &ierr, 1, 1, 2);
    if (ierr != 0) info = ierr;
    state.PauseTiming();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu = ProcessSeconds() - c0;
    state.ResumeTiming();
  }
  solver::ForcedThreadCount = 0;
  ArpackTimes()[{g.n, p, tolExponent, threads, int(cholmod)}] = seconds;
  state.counters["cholmod"] = cholmod;
  Counters(state, g, p);
  state.counters["threads"] = threads;
  state.counters["cpu_s"] = cpu;
  state.counters["solves"] = ops;
  if (info < 0) {
    state.SkipWithError("ARPACK failed");
    return;
  }
  std::vector<double> values(d.begin(), d.end());
  std::sort(values.begin(), values.end());
  state.counters["lambda1"] = values[0];
  state.counters["lambdaP"] = values[size_t(p - 1)];
  if (tolExponent >= 10) ArpackValues()[{g.n, p}] = values;
}

// Each subspace run's time over ARPACK's at the same modes, tolerance and
// threads.
void BM_Compare(benchmark::State& state) {
  for (auto _ : state) {
  }
  // Against ARPACK with the profile solves and with CHOLMOD's.
  for (const auto& [key, s] : SubspaceTimes()) {
    const auto [n, p, tol, threads, path] = key;
    for (const int cholmod : {0, 1}) {
      auto a = ArpackTimes().find({n, p, tol, threads, cholmod});
      if (a == ArpackTimes().end() || a->second <= 0) continue;
      state.counters["p" + std::to_string(p) + "_tol" + std::to_string(tol) + "_t" + std::to_string(threads) +
                     (path ? "_supernodal" : "_profile") + (cholmod ? "_vs_cholmod" : "_vs_profile")] = s / a->second;
    }
  }
}

}  // namespace

// ARPACK first, so that each subspace run reports its difference from it.
BENCHMARK(BM_Arpack)
    ->ArgNames({"n", "p", "tol", "threads", "cholmod"})
    ->ArgsProduct({{100}, {10, 50}, {10, 6}, {1, 8}, {0}})
    ->ArgsProduct({{100}, {10, 50}, {10, 6}, {1}, {1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_Subspace)
    ->ArgNames({"n", "p", "file", "tol", "threads", "path"})
    ->ArgsProduct({{100}, {10, 50}, {0}, {10, 6}, {1, 8}, {0, 1}})
    ->Args({100, 10, 1, 10, 8, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_Compare)->Iterations(1);
