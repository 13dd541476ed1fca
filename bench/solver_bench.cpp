// Profile factorisation and solution on the stiffness-shaped profile of an
// n x n grid of plate-like nodes (6 degrees of freedom, four-node cells,
// nodes numbered row by row), in memory on 1, 2, 4 and 8 threads and in
// blocks on a scratch file; the supernodal factorisation and solution of the
// same matrix in its nested-dissection order (ordering and analysis timed
// apart); beside it OpenBLAS dgemm on a square block of
// the profile's height (one core) and CHOLMOD's supernodal Cholesky of the
// same matrix on 1, 4 and 8 threads, each after a warm-up factorisation as
// the profile's matrix is touched before its timing. CHOLMOD runs in a copy
// of this program started with OMP_THREAD_LIMIT, OMP_NUM_THREADS and
// OPENBLAS_NUM_THREADS set, which its OpenMP and BLAS read when loaded; its
// best time per grid is reported beside the profile's (BM_Compare).
// BM_PeakMemory measures the peak resident memory and the warm
// factorisation time (wall and processor) of the supernodal solver and of CHOLMOD, each on 1 and
// 8 threads in a copy of its own that assembles the grid straight into
// a sparse matrix (no profile: n = 320 has no room for one), analyses and
// factorises it twice.
// BM_Family sets the two paths side by side on the model families an
// engineer builds (frames, grillages, slabs, shells, a brick of solids, the
// plate-like grid), with the path the analyses would choose by their
// estimated costs; BM_FamilyCholmod times CHOLMOD on the same matrices.
// BM_FrontKernel times the dense kernels of one front on one thread, and
// beside it BM_FrontKernelBlas the same front through the BLAS that CHOLMOD
// links and BM_FmaPeak the core's peak rate of multiply-adds.
// Counters: cpu_s is the processor time of all threads in the timed run,
// cpu_per_thread the same per thread; waits, sleeps and wakes count per run
// the hand-overs between the solver's threads that found the work not
// ready, those that slept, and the sleepers woken.
#include <benchmark/benchmark.h>
#include <cblas.h>
#include <cholmod.h>
#include <immintrin.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "solver/BlockSolver.h"
#include "solver/Equilibrium.h"
#include "solver/FrontKernel.h"
#include "solver/ProfileKernel.h"
#include "solver/ScratchFile.h"
#include "solver/SolverHooks.h"
#include "solver/SupernodalSolver.h"
#include "solver/WorkerPool.h"
#include "platform/system/SysProcess.h"

extern "C" void openblas_set_num_threads(int);
extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);

namespace {

using solver::TBlockSolver;

class QuietHooks : public solver::TSolverHooks {
 public:
  bool Stopped() override { return false; }
};

struct Grid {
  int n = 0;
  int32_t neq = 0;
  int32_t maxHeight = 0;
  std::vector<int32_t> address;  // [1 .. neq + 1]
  std::vector<double> terms;     // assembled, before factorisation
  double factorFlops = 0;
  double solveFlops = 0;
  std::vector<int32_t> cellNodes;  // 4 per cell
};

// The element matrix every cell adds: B^T B + I for a fixed random B, so
// the assembled matrix is symmetric positive definite.
std::vector<double> CellMatrix() {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> B(24 * 24), K(24 * 24);
  for (double& b : B) b = u(rng);
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 24; ++j) {
      double s = i == j ? 1.0 : 0.0;
      for (int k = 0; k < 24; ++k) s += B[24 * k + i] * B[24 * k + j];
      K[24 * i + j] = s;
    }
  return K;
}

const Grid& MakeGrid(int n) {
  static std::map<int, std::unique_ptr<Grid>> cache;
  auto& slot = cache[n];
  if (slot) return *slot;
  slot = std::make_unique<Grid>();
  Grid& g = *slot;
  g.n = n;
  const int32_t nodes = n * n;
  g.neq = 6 * nodes;
  std::vector<int32_t> height(size_t(g.neq) + 2, 0);
  for (int r = 0; r + 1 < n; ++r)
    for (int c = 0; c + 1 < n; ++c) {
      int32_t k = r * n + c;
      int32_t cell[4] = {k, k + 1, k + n, k + n + 1};
      g.cellNodes.insert(g.cellNodes.end(), cell, cell + 4);
      for (int32_t node : cell)
        for (int d = 0; d < 6; ++d) {
          int32_t e = 6 * node + d + 1;
          height[e] = std::max(height[e], e - 6 * k);
        }
    }
  g.address.assign(size_t(g.neq) + 2, 0);
  g.address[1] = 1;
  for (int32_t j = 1; j <= g.neq; ++j) {
    g.address[j + 1] = g.address[j] + height[j];
    g.maxHeight = std::max(g.maxHeight, height[j]);
  }
  g.terms.assign(size_t(g.address[g.neq + 1] - 1), 0.0);
  std::vector<double> K = CellMatrix();
  for (size_t q = 0; q < g.cellNodes.size(); q += 4)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 6; ++i)
          for (int j = 0; j < 6; ++j) {
            int32_t e = 6 * g.cellNodes[q + a] + i + 1, f = 6 * g.cellNodes[q + b] + j + 1;
            if (f > e) continue;
            g.terms[g.address[e] - 1 + (e - f)] += K[24 * (6 * a + i) + 6 * b + j];
          }
  // Multiply-adds of the column reduction, counted as two operations each.
  for (int32_t j = 1; j <= g.neq; ++j) {
    int32_t tj = j - height[j] + 1;
    for (int32_t r = tj; r < j; ++r) {
      int32_t tr = r - height[r] + 1;
      g.factorFlops += 2.0 * (r - std::max(tr, tj)) + 3.0;
    }
  }
  g.solveFlops = 4.0 * double(g.terms.size());
  return g;
}

void Counters(benchmark::State& state, const Grid& g, double flops) {
  state.counters["equations"] = g.neq;
  state.counters["profile"] = double(g.terms.size());
  state.counters["height"] = g.maxHeight;
  state.counters["GFLOP/s"] =
      benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

double ProcessSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The worker pool's counts of hand-overs at one moment.
struct WaitSnapshot {
  int64_t waits, sleeps, wakes;
  static WaitSnapshot Now() {
    const solver::TWaitCounts& c = solver::WaitCounts();
    return {c.waits.load(), c.sleeps.load(), c.wakes.load()};
  }
};

void WaitCounters(benchmark::State& state, const WaitSnapshot& since, const WaitSnapshot& until) {
  const double runs = double(std::max<int64_t>(1, state.iterations()));
  state.counters["waits"] = double(until.waits - since.waits) / runs;
  state.counters["sleeps"] = double(until.sleeps - since.sleeps) / runs;
  state.counters["wakes"] = double(until.wakes - since.wakes) / runs;
}

// Best times per grid, for BM_Compare: the profile's on each thread count,
// CHOLMOD's over its thread counts.
std::map<int, std::map<int, double>>& ProfileTimes() {
  static std::map<int, std::map<int, double>> t;
  return t;
}
std::map<int, std::map<int, double>>& CholmodTimes() {
  static std::map<int, std::map<int, double>> t;
  return t;
}
std::map<int, std::map<int, double>>& SupernodalTimes() {
  static std::map<int, std::map<int, double>> t;
  return t;
}

// The grid's matrix as the supernodal solver takes it, the freedoms of a
// node kept together.
struct SparseGrid {
  solver::TSymmetricMatrix a;
  std::vector<int32_t> group;
};

const SparseGrid& MakeSparseGrid(int n) {
  static std::map<int, std::unique_ptr<SparseGrid>> cache;
  auto& slot = cache[n];
  if (slot) return *slot;
  const Grid& g = MakeGrid(n);
  slot = std::make_unique<SparseGrid>();
  slot->a = solver::SymmetricFromProfile(g.terms.data(), g.address.data(), g.neq);
  for (int32_t e = 0; e < g.neq; ++e) slot->group.push_back(e / 6);
  return *slot;
}

void SupernodalCounters(benchmark::State& state, const solver::TSupernodalStructure& s, double flops) {
  state.counters["equations"] = s.N;
  state.counters["fill"] = double(s.FactorNonzeros);
  state.counters["stored"] = double(s.FactorStored);
  state.counters["supernodes"] = s.SuperCount;
  state.counters["GFLOP/s"] = benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

// Ordering and symbolic analysis. Argument: grid.
void BM_SupernodalAnalyse(benchmark::State& state) {
  const SparseGrid& g = MakeSparseGrid(int(state.range(0)));
  for (auto _ : state) {
    solver::TSupernodalSolver solver(g.a, g.group);
    benchmark::DoNotOptimize(solver.Structure().SuperCount);
  }
  solver::TSupernodalSolver solver(g.a, g.group);
  SupernodalCounters(state, solver.Structure(), 0);
  state.counters["flops"] = solver.Structure().FactorFlops;
}

// The numeric factorisation alone, after one to touch its memory.
// Arguments: grid, threads.
void BM_SupernodalFactor(benchmark::State& state) {
  const SparseGrid& g = MakeSparseGrid(int(state.range(0)));
  const int threads = int(state.range(1));
  solver::TSupernodalSolver solver(g.a, g.group);
  solver::ForcedThreadCount = threads;
  solver.Decompose(g.a);
  double best = 1e30, cpu = 0;
  for (auto _ : state) {
    const double c0 = ProcessSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(solver.Decompose(g.a));
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    cpu += ProcessSeconds() - c0;
  }
  solver::ForcedThreadCount = 0;
  auto& slot = SupernodalTimes()[int(state.range(0))][threads];
  slot = slot > 0 ? std::min(slot, best) : best;
  SupernodalCounters(state, solver.Structure(), solver.Structure().FactorFlops);
  state.counters["threads"] = threads;
  state.counters["cpu_s"] = cpu / double(state.iterations());
}

// The supernodal solution of n vectors on the grid's factor, on the given
// number of threads (0: as many as the machine lends).
void TimeSupernodalSolve(benchmark::State& state, int n, int threads) {
  const SparseGrid& g = MakeSparseGrid(int(state.range(0)));
  solver::ForcedThreadCount = threads;
  solver::TSupernodalSolver solver(g.a, g.group);
  solver.Decompose(g.a);
  std::vector<double> x;
  for (auto _ : state) {
    state.PauseTiming();
    x.assign(size_t(g.a.N) * n, 1.0);
    state.ResumeTiming();
    solver.Solve(x.data(), n);
    benchmark::DoNotOptimize(x.data());
  }
  solver::ForcedThreadCount = 0;
  SupernodalCounters(state, solver.Structure(), 4.0 * double(solver.Structure().FactorNonzeros) * n);
  state.counters["vectors"] = n;
}

// Arguments: grid, vectors (18 and 58: the sets of a subspace iteration for 10
// and 50 modes, which end in part of a register).
void BM_SupernodalSolve(benchmark::State& state) { TimeSupernodalSolve(state, int(state.range(1)), 0); }

// The same on a given number of threads (the passes' kernels alone, as a
// subspace iteration on one thread runs them). Arguments: grid, vectors,
// threads.
void BM_SupernodalSolveOnThreads(benchmark::State& state) {
  TimeSupernodalSolve(state, int(state.range(1)), int(state.range(2)));
  state.counters["threads"] = double(state.range(2));
}

// Arguments: grid, threads.
// The dense kernels of one large front on one thread: its first nc columns
// of m factored in place and the update of the rest stored, as the top of
// a factorisation takes them; GFLOP/s against the core's peak. Arguments:
// m, nc, tiles (1: in tiles, as the large fronts are factored, else in
// passes), threads.
void BM_FrontKernel(benchmark::State& state) {
  const int64_t m = state.range(0);
  const int32_t nc = int32_t(state.range(1));
  const bool tiles = state.range(2) != 0;
  const int64_t m2 = m - nc;
  std::vector<double> assembled(size_t(m * m), 0.0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int64_t j = 0; j < m; ++j) {
    assembled[size_t(j + j * m)] = double(m);
    for (int64_t i = j + 1; i < m; ++i) assembled[size_t(i + j * m)] = u(rng);
  }
  std::vector<double> front(assembled.size()), pivots(static_cast<size_t>(nc)), update(size_t(m2 * (m2 + 1) / 2));
  solver::TFrontScratch scratch;
  solver::ForcedThreadCount = int32_t(state.range(3));
  for (auto _ : state) {
    state.PauseTiming();
    front = assembled;
    state.ResumeTiming();
    if (tiles) {
      solver::FactorFrontInTiles(front.data(), m, nc, pivots.data(), update.data(), scratch);
    } else {
      // As the factorisation takes a front outside the tiles.
      solver::FactorFrontAndStore(front.data(), m, nc, pivots.data(), update.data(), scratch);
    }
    benchmark::DoNotOptimize(update.data());
  }
  solver::ForcedThreadCount = 0;
  // Multiply-adds of each column's update of the rows below it, times two.
  double flops = 0;
  for (int64_t k = 0; k < nc; ++k) flops += double(m - k - 1) * double(m - k);
  state.counters["GFLOP/s"] = benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

// The same front through the BLAS that CHOLMOD links here (one thread):
// its columns by dpotrf and dtrsm, the update of the rest by dsyrk, as
// CHOLMOD takes a supernode; the yardstick of BM_FrontKernel. Arguments:
// m, nc.
void BM_FrontKernelBlas(benchmark::State& state) {
  const int m = int(state.range(0)), nc = int(state.range(1)), m2 = m - nc;
  openblas_set_num_threads(1);
  std::vector<double> assembled(size_t(m) * size_t(m), 0.0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int j = 0; j < m; ++j) {
    assembled[size_t(j) + size_t(j) * size_t(m)] = double(m);
    for (int i = j + 1; i < m; ++i) assembled[size_t(i) + size_t(j) * size_t(m)] = u(rng);
  }
  std::vector<double> front(assembled.size()), update(size_t(m2) * size_t(m2));
  for (auto _ : state) {
    state.PauseTiming();
    front = assembled;
    state.ResumeTiming();
    char lower = 'L';
    int n = nc, lda = m, info = 0;
    dpotrf_(&lower, &n, front.data(), &lda, &info);
    cblas_dtrsm(CblasColMajor, CblasRight, CblasLower, CblasTrans, CblasNonUnit, m2, nc, 1.0, front.data(), m,
                front.data() + nc, m);
    cblas_dsyrk(CblasColMajor, CblasLower, CblasNoTrans, m2, nc, -1.0, front.data() + nc, m, 0.0, update.data(), m2);
    benchmark::DoNotOptimize(update.data());
    if (info != 0) {
      state.SkipWithError("dpotrf failed");
      break;
    }
  }
  double flops = 0;
  for (int64_t k = 0; k < nc; ++k) flops += double(m - k - 1) * double(m - k);
  state.counters["GFLOP/s"] = benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

// The core's peak: twelve independent chains of multiply-adds in registers
// of the widest vector unit, so that the front kernels' GFLOP/s read against
// what this machine does here and now.
__attribute__((target("avx512f"))) double FmaPeak512(int64_t n) {
  __m512d a[12];
  const __m512d x = _mm512_set1_pd(1.0 + 1e-9), y = _mm512_set1_pd(1e-9);
  for (int i = 0; i < 12; ++i) a[i] = _mm512_set1_pd(double(i));
  for (int64_t k = 0; k < n; ++k)
#pragma GCC unroll 12
    for (int i = 0; i < 12; ++i) a[i] = _mm512_fmadd_pd(a[i], x, y);
  for (int i = 1; i < 12; ++i) a[0] = _mm512_add_pd(a[0], a[i]);
  double t[8];
  _mm512_storeu_pd(t, a[0]);
  return t[0] + t[1] + t[2] + t[3] + t[4] + t[5] + t[6] + t[7];
}
__attribute__((target("avx2,fma"))) double FmaPeak256(int64_t n) {
  __m256d a[12];
  const __m256d x = _mm256_set1_pd(1.0 + 1e-9), y = _mm256_set1_pd(1e-9);
  for (int i = 0; i < 12; ++i) a[i] = _mm256_set1_pd(double(i));
  for (int64_t k = 0; k < n; ++k)
#pragma GCC unroll 12
    for (int i = 0; i < 12; ++i) a[i] = _mm256_fmadd_pd(a[i], x, y);
  for (int i = 1; i < 12; ++i) a[0] = _mm256_add_pd(a[0], a[i]);
  double t[4];
  _mm256_storeu_pd(t, a[0]);
  return t[0] + t[1] + t[2] + t[3];
}

void BM_FmaPeak(benchmark::State& state) {
  const bool wide = __builtin_cpu_supports("avx512f");
  const int64_t n = int64_t(1) << 24;
  for (auto _ : state) benchmark::DoNotOptimize(wide ? FmaPeak512(n) : FmaPeak256(n));
  state.SetLabel(wide ? "avx512f" : "avx2");
  state.counters["GFLOP/s"] = benchmark::Counter(double(n) * 12 * 2 * (wide ? 8 : 4) * 1e-9,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FactorMemory(benchmark::State& state) {
  const Grid& g = MakeGrid(int(state.range(0)));
  const int threads = int(state.range(1));
  solver::ForcedThreadCount = threads;
  QuietHooks hooks;
  std::vector<double> a = g.terms;  // touched before the timing
  double cpu = 0, best = 1e30;
  const WaitSnapshot w0 = WaitSnapshot::Now();
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(g.terms.begin(), g.terms.end(), a.begin());
    const double c0 = ProcessSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    TBlockSolver solver(hooks, g.address.data(), g.neq, a.data());
    benchmark::DoNotOptimize(solver.Decompose(a.data(), nullptr));
    state.PauseTiming();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    cpu += ProcessSeconds() - c0;
    state.ResumeTiming();
  }
  solver::ForcedThreadCount = 0;
  WaitCounters(state, w0, WaitSnapshot::Now());
  auto& slot = ProfileTimes()[g.n][threads];
  slot = slot > 0 ? std::min(slot, best) : best;
  Counters(state, g, g.factorFlops);
  state.counters["threads"] = threads;
  state.counters["cpu_s"] = cpu / double(state.iterations());
  state.counters["cpu_per_thread"] = cpu / double(state.iterations()) / threads;
  state.SetLabel(solver::KernelName());
}

// Arguments: grid, vectors, threads.
void BM_SolveMemory(benchmark::State& state) {
  const Grid& g = MakeGrid(int(state.range(0)));
  const int n = int(state.range(1)), threads = int(state.range(2));
  QuietHooks hooks;
  std::vector<double> a = g.terms;
  TBlockSolver(hooks, g.address.data(), g.neq, a.data()).Decompose(a.data(), nullptr);
  solver::ForcedThreadCount = threads;
  std::vector<double> x;
  double cpu = 0;
  const WaitSnapshot w0 = WaitSnapshot::Now();
  for (auto _ : state) {
    state.PauseTiming();
    x.assign(size_t(g.neq) * n, 1.0);
    const double c0 = ProcessSeconds();
    state.ResumeTiming();
    TBlockSolver(hooks, g.address.data(), g.neq, a.data()).Solve(a.data(), nullptr, x.data(), n);
    benchmark::DoNotOptimize(x.data());
    state.PauseTiming();
    cpu += ProcessSeconds() - c0;
    state.ResumeTiming();
  }
  solver::ForcedThreadCount = 0;
  WaitCounters(state, w0, WaitSnapshot::Now());
  Counters(state, g, g.solveFlops * n);
  state.counters["vectors"] = n;
  state.counters["threads"] = threads;
  state.counters["cpu_s"] = cpu / double(state.iterations());
}

// In blocks of an eighth of the profile on a scratch file.
void BM_FactorFile(benchmark::State& state) {
  const Grid& g = MakeGrid(int(state.range(0)));
  QuietHooks hooks;
  solver::TScratchFile file;
  if (!file.CreateTemporary()) {
    state.SkipWithError("no scratch file");
    return;
  }
  int32_t blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    solver::SeekReal(file, 0);
    solver::WriteReals(file, g.terms.data(), int64_t(g.terms.size()));
    TBlockSolver::ForcedBlockLimit = int64_t(g.terms.size()) / 8;
    state.ResumeTiming();
    TBlockSolver solver(hooks, g.address.data(), g.neq, nullptr);
    benchmark::DoNotOptimize(solver.Decompose(nullptr, &file));
    blocks = solver.BlockCount;
  }
  TBlockSolver::ForcedBlockLimit = 0;
  Counters(state, g, g.factorFlops);
  state.counters["blocks"] = blocks;
}

void BM_SolveFile(benchmark::State& state) {
  const Grid& g = MakeGrid(int(state.range(0)));
  QuietHooks hooks;
  std::vector<double> a = g.terms;
  TBlockSolver(hooks, g.address.data(), g.neq, a.data()).Decompose(a.data(), nullptr);
  solver::TScratchFile file;
  if (!file.CreateTemporary()) {
    state.SkipWithError("no scratch file");
    return;
  }
  solver::WriteReals(file, a.data(), int64_t(a.size()));
  std::vector<double> x;
  for (auto _ : state) {
    state.PauseTiming();
    x.assign(size_t(g.neq), 1.0);
    state.ResumeTiming();
    TBlockSolver(hooks, g.address.data(), g.neq, nullptr).Solve(nullptr, &file, x.data(), 1);
    benchmark::DoNotOptimize(x.data());
  }
  Counters(state, g, g.solveFlops);
}

// dgemm on a square block as high as the grid's profile.
void BM_Dgemm(benchmark::State& state) {
  const Grid& g = MakeGrid(int(state.range(0)));
  openblas_set_num_threads(1);
  const int m = g.maxHeight;
  std::vector<double> A(size_t(m) * m, 0.5), B(size_t(m) * m, 0.25), C(size_t(m) * m, 0.0);
  for (auto _ : state) {
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m, m, m, 1.0, A.data(), m, B.data(), m,
                1.0, C.data(), m);
    benchmark::DoNotOptimize(C.data());
  }
  state.counters["size"] = m;
  state.counters["GFLOP/s"] = benchmark::Counter(2.0 * m * m * double(m) * 1e-9,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// CHOLMOD's supernodal Cholesky of the same matrix with its own ordering
// (analysis outside the timing), run in this copy of the program: one
// factorisation to warm up, then the best of `repeats`. Writes seconds,
// flops and the factor's terms to `out`.
int CholmodChild(int n, int repeats, const char* out) {
  const Grid& g = MakeGrid(n);
  cholmod_common c;
  cholmod_start(&c);
  c.supernodal = CHOLMOD_SUPERNODAL;
  // Upper triangle by columns: exactly the nonzero terms of the profile.
  size_t nnz = 0;
  for (double v : g.terms) nnz += v != 0;
  cholmod_sparse* A = cholmod_allocate_sparse(size_t(g.neq), size_t(g.neq), nnz, 1, 1, 1, CHOLMOD_REAL, &c);
  auto* p = static_cast<int*>(A->p);
  auto* i = static_cast<int*>(A->i);
  auto* x = static_cast<double*>(A->x);
  size_t k = 0;
  for (int32_t j = 1; j <= g.neq; ++j) {
    p[j - 1] = int(k);
    int32_t h = g.address[j + 1] - g.address[j];
    for (int32_t t = h - 1; t >= 0; --t) {  // rows in increasing order
      double v = g.terms[g.address[j] - 1 + t];
      if (v == 0) continue;
      i[k] = j - t - 1;
      x[k++] = v;
    }
  }
  p[g.neq] = int(k);
  cholmod_factor* L = cholmod_analyze(A, &c);
  cholmod_factorize(A, L, &c);  // the warm-up: the factor's memory is touched
  double best = 1e30;
  for (int r = 0; r < repeats; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    cholmod_factorize(A, L, &c);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::ofstream(out) << best << ' ' << c.fl << ' ' << c.lnz << ' ' << c.status << '\n';
  cholmod_free_factor(&L, &c);
  cholmod_free_sparse(&A, &c);
  cholmod_finish(&c);
  return 0;
}

// The grid's lower triangle by columns, assembled without a profile: the
// rows of a column are its node's freedoms from its own on and every
// freedom of the later nodes of the cells around it.
solver::TSymmetricMatrix DirectSparseGrid(int n) {
  solver::TSymmetricMatrix a;
  const int32_t nodes = n * n;
  a.N = 6 * nodes;
  a.Start.assign(size_t(a.N) + 1, 0);
  std::vector<int32_t> later;
  for (int32_t k = 0; k < nodes; ++k) {
    const int r = k / n, c = k % n;
    later.clear();
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int r2 = r + dr, c2 = c + dc;
        const int32_t k2 = r2 * n + c2;
        if (r2 >= 0 && r2 < n && c2 >= 0 && c2 < n && k2 > k) later.push_back(k2);
      }
    std::sort(later.begin(), later.end());
    for (int d = 0; d < 6; ++d) {
      const int32_t e = 6 * k + d;
      for (int32_t f = e; f < 6 * k + 6; ++f) a.Row.push_back(f);
      for (const int32_t k2 : later)
        for (int d2 = 0; d2 < 6; ++d2) a.Row.push_back(6 * k2 + d2);
      a.Start[size_t(e) + 1] = int64_t(a.Row.size());
    }
  }
  a.Value.assign(a.Row.size(), 0.0);
  const std::vector<double> K = CellMatrix();
  for (int r = 0; r + 1 < n; ++r)
    for (int c = 0; c + 1 < n; ++c) {
      const int32_t k = r * n + c;
      const int32_t cell[4] = {k, k + 1, k + n, k + n + 1};
      for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q)
          for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
              const int32_t row = 6 * cell[p] + i, col = 6 * cell[q] + j;
              if (row < col) continue;
              const auto begin = a.Row.begin() + a.Start[size_t(col)], end = a.Row.begin() + a.Start[size_t(col) + 1];
              a.Value[size_t(std::lower_bound(begin, end, row) - a.Row.begin())] += K[24 * (6 * p + i) + 6 * q + j];
            }
    }
  return a;
}

// The peak resident memory of this copy of the program, in MB: its own
// high-water mark (VmHWM), which begins anew with the program, unlike the
// resource usage's maximum, which a started copy takes over from the
// process that forked it.
double PeakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kb = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> kb;
      break;
    }
    status.ignore(4096, '\n');
  }
  return kb / 1024.0;
}

// In a copy of its own: the grid assembled sparse, then analysed and
// factorised by the supernodal solver on `threads` threads (which 0) or by
// CHOLMOD (which 1), twice. Writes the peak resident memory in MB, the
// factor's terms, a status and the wall and processor seconds of the
// second (warm) factorisation to `out`.
int MemoryChild(int n, int which, int threads, const char* out) {
  solver::TSymmetricMatrix a = DirectSparseGrid(n);
  double fill = 0, seconds = 0, cpu = 0;
  int status = 0;
  auto timed = [&](const auto& factorise) {
    factorise();
    const double c0 = ProcessSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    factorise();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu = ProcessSeconds() - c0;
  };
  if (which == 0) {
    solver::ForcedThreadCount = threads;
    std::vector<int32_t> group(size_t(a.N));
    for (int32_t e = 0; e < a.N; ++e) group[size_t(e)] = e / 6;
    solver::TSupernodalSolver solver(a, group, false);
    timed([&] { status = solver.Decompose(a) > 0 ? 0 : 1; });
    fill = double(solver.Structure().FactorNonzeros);
  } else {
    cholmod_common c;
    cholmod_start(&c);
    c.supernodal = CHOLMOD_SUPERNODAL;
    // The lower triangle by columns as it stands.
    cholmod_sparse* A =
        cholmod_allocate_sparse(size_t(a.N), size_t(a.N), a.Row.size(), 1, 1, -1, CHOLMOD_REAL, &c);
    auto* p = static_cast<int*>(A->p);
    for (int32_t j = 0; j <= a.N; ++j) p[j] = int(a.Start[size_t(j)]);
    std::copy(a.Row.begin(), a.Row.end(), static_cast<int*>(A->i));
    std::copy(a.Value.begin(), a.Value.end(), static_cast<double*>(A->x));
    std::vector<int32_t>().swap(a.Row);  // CHOLMOD holds its own copy
    std::vector<double>().swap(a.Value);
    cholmod_factor* L = cholmod_analyze(A, &c);
    timed([&] { cholmod_factorize(A, L, &c); });
    fill = c.lnz;
    status = c.status;
    cholmod_free_factor(&L, &c);
    cholmod_free_sparse(&A, &c);
    cholmod_finish(&c);
  }
  std::ofstream(out) << PeakResidentMB() << ' ' << fill << ' ' << status << ' ' << seconds << ' ' << cpu << '\n';
  return 0;
}

// Per grid and thread count (0: CHOLMOD) the peak memory and the warm
// factorisation's seconds of the copies above.
std::map<int, std::map<int, double>>& PeakMemory() {
  static std::map<int, std::map<int, double>> m;
  return m;
}
std::map<int, std::map<int, double>>& WarmSeconds() {
  static std::map<int, std::map<int, double>> m;
  return m;
}

// Per grid: CHOLMOD's peak memory and warm seconds are kept under the
// negated thread count, the supernodal solver's under its own.
// Arguments: grid, solver (0 supernodal, 1 CHOLMOD), threads (CHOLMOD's
// reach its OpenMP and BLAS through the copy's environment).
void BM_PeakMemory(benchmark::State& state) {
  const int n = int(state.range(0)), which = int(state.range(1)), threads = int(state.range(2));
  const std::string out =
      (std::filesystem::temp_directory_path() / ("korvan_memory_" + std::to_string(::getpid()) + ".txt")).string();
  double mb = 0, fill = 0, seconds = 0, cpu = 0;
  int status = -1;
  const std::string t = std::to_string(which == 1 ? threads : 1);
  for (const char* v : {"OMP_THREAD_LIMIT", "OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS"}) ::setenv(v, t.c_str(), 1);
  for (auto _ : state) {
    const int code = sys::RunProgram({"/proc/self/exe", "--memory-child", std::to_string(n), std::to_string(which),
                                      std::to_string(threads), out});
    std::ifstream(out) >> mb >> fill >> status >> seconds >> cpu;
    if (code != 0 || status != 0) {
      state.SkipWithError("the factorisation failed");
      break;
    }
  }
  std::remove(out.c_str());
  for (const char* v : {"OMP_THREAD_LIMIT", "OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS"}) ::setenv(v, "1", 1);
  const int key = which == 1 ? -threads : threads;
  PeakMemory()[n][key] = mb;
  WarmSeconds()[n][key] = seconds;
  state.counters["peak_MB"] = mb;
  state.counters["fill"] = fill;
  state.counters["factor_s"] = seconds;
  state.counters["factor_cpu_s"] = cpu;
  state.counters["threads"] = threads;
  if (which == 1 && mb > 0 && seconds > 0) {
    // The supernodal runs against CHOLMOD on as many threads and against
    // its best on any.
    double best = 1e30;
    for (const auto& [k, s] : WarmSeconds()[n])
      if (k < 0 && s > 0) best = std::min(best, s);
    for (const auto& [k, own] : PeakMemory()[n])
      if (k > 0) {
        const std::string name = std::to_string(k);
        const double s = WarmSeconds()[n][k];
        if (k == threads) {
          state.counters["memory_" + name + "_vs_cholmod"] = own / mb;
          state.counters["time_" + name + "_vs_cholmod"] = s / seconds;
        }
        state.counters["time_" + name + "_vs_cholmod_best"] = s / best;
      }
    if (const auto& w = WarmSeconds()[n]; w.count(1) && w.count(8) && w.at(8) > 0)
      state.counters["speedup_8"] = w.at(1) / w.at(8);
  }
}

// Arguments: grid, threads. Each iteration is one copy of the program with
// the thread count in its environment, timing one warm factorisation.
void BM_Cholmod(benchmark::State& state) {
  const int n = int(state.range(0)), threads = int(state.range(1));
  const std::string out =
      (std::filesystem::temp_directory_path() / ("korvan_cholmod_" + std::to_string(::getpid()) + ".txt")).string();
  const std::string t = std::to_string(threads);
  ::setenv("OMP_THREAD_LIMIT", t.c_str(), 1);
  ::setenv("OMP_NUM_THREADS", t.c_str(), 1);
  ::setenv("OPENBLAS_NUM_THREADS", t.c_str(), 1);
  double seconds = 0, flops = 0, fill = 0, best = 1e30;
  for (auto _ : state) {
    const int code = sys::RunProgram({"/proc/self/exe", "--cholmod-child", std::to_string(n), "1", out});
    int status = -1;
    std::ifstream(out) >> seconds >> flops >> fill >> status;
    if (code != 0 || status != 0) {
      state.SkipWithError("CHOLMOD failed");
      break;
    }
    state.SetIterationTime(seconds);
    best = std::min(best, seconds);
  }
  std::remove(out.c_str());
  for (const char* v : {"OMP_THREAD_LIMIT", "OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS"}) ::setenv(v, "1", 1);
  auto& slot = CholmodTimes()[n][threads];
  slot = slot > 0 ? std::min(slot, best) : best;
  state.counters["threads"] = threads;
  state.counters["equations"] = 6.0 * n * n;
  state.counters["GFLOP/s"] = benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["fill"] = fill;
}

// The profile's best factorisation time on each thread count against
// CHOLMOD's best over its thread counts, from the runs above.
void BM_Compare(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
  }
  const auto& prof = ProfileTimes()[n];
  const auto& chol = CholmodTimes()[n];
  double cholBest = 1e30;
  for (auto& [t, s] : chol) cholBest = std::min(cholBest, s);
  for (auto& [t, s] : prof) {
    state.counters["profile_" + std::to_string(t) + "_s"] = s;
    if (cholBest < 1e30) state.counters["profile_" + std::to_string(t) + "_vs_cholmod"] = s / cholBest;
  }
  if (cholBest < 1e30) state.counters["cholmod_best_s"] = cholBest;
  if (prof.count(1) && prof.count(8)) state.counters["speedup_8"] = prof.at(1) / prof.at(8);
  for (auto& [t, sn] : SupernodalTimes()[n]) {
    const std::string name = "supernodal_" + std::to_string(t);
    state.counters[name + "_s"] = sn;
    if (cholBest < 1e30) state.counters[name + "_vs_cholmod"] = sn / cholBest;
    if (chol.count(t)) state.counters[name + "_vs_cholmod_" + std::to_string(t)] = sn / chol.at(t);
  }
}

// ---- Model families: the profile path and the supernodal path side by side ----

// A model as its elements join its nodes: element e joins the nodes
// nodes[start[e]] .. nodes[start[e + 1] - 1]; every node carries `dofs`
// freedoms, numbered node by node in the order the generator gives (the
// order a model's own numbering would give: floor by floor, row by row).
struct FamilyModel {
  int dofs = 6;
  int32_t nodes = 0;
  std::vector<int32_t> start{0}, nodesOf;
  void Element(std::initializer_list<int32_t> ns) {
    nodesOf.insert(nodesOf.end(), ns.begin(), ns.end());
    start.push_back(int32_t(nodesOf.size()));
  }
};

// grid: the plate-like grid above, size x size nodes of six freedoms
// joined by four-node cells; frame: a space frame of bays x bays x size storeys of beams, floor by
// floor (static_bench's frame, its ground nodes held); grillage: size x
// size nodes joined by beams; slab: size x size nine-node plates, three
// freedoms a node; shell: the same with five; brick: size^3 eight-node
// solids, three freedoms a node.
FamilyModel MakeFamily(const std::string& family, int size, int bays) {
  FamilyModel f;
  if (family == "frame") {
    const int side = bays + 1, perFloor = side * side;
    f.nodes = perFloor * size;
    auto node = [&](int floor, int i, int j) { return (floor - 1) * perFloor + j * side + i; };
    for (int fl = 1; fl <= size; ++fl)
      for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
          if (fl > 1) f.Element({node(fl - 1, i, j), node(fl, i, j)});
          if (i + 1 < side) f.Element({node(fl, i, j), node(fl, i + 1, j)});
          if (j + 1 < side) f.Element({node(fl, i, j), node(fl, i, j + 1)});
        }
  } else if (family == "grillage") {
    f.nodes = size * size;
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) {
        if (i + 1 < size) f.Element({j * size + i, j * size + i + 1});
        if (j + 1 < size) f.Element({j * size + i, (j + 1) * size + i});
      }
  } else if (family == "grid") {
    f.nodes = size * size;
    for (int j = 0; j + 1 < size; ++j)
      for (int i = 0; i + 1 < size; ++i) {
        const int32_t k = j * size + i;
        f.Element({k, k + 1, k + size, k + size + 1});
      }
  } else if (family == "slab" || family == "shell") {
    f.dofs = family == "slab" ? 3 : 5;
    const int side = 2 * size + 1;
    f.nodes = side * side;
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) {
        const int32_t k = 2 * j * side + 2 * i;
        f.Element({k, k + 1, k + 2, k + side, k + side + 1, k + side + 2, k + 2 * side, k + 2 * side + 1,
                   k + 2 * side + 2});
      }
  } else if (family == "brick") {
    f.dofs = 3;
    const int side = size + 1;
    f.nodes = side * side * side;
    for (int k = 0; k < size; ++k)
      for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
          const int32_t c = (k * side + j) * side + i, up = side * side;
          f.Element({c, c + 1, c + side, c + side + 1, c + up, c + up + 1, c + up + side, c + up + side + 1});
        }
  }
  return f;
}

// The family's stiffness-shaped matrix: each element adds B^T B + I for a
// fixed random B of its size, so that the sum is positive definite.
struct FamilyMatrix {
  solver::TSymmetricMatrix a;    // lower triangle by columns
  std::vector<int32_t> group;    // node of each equation
  std::vector<int32_t> address;  // profile addresses [1 .. neq + 1]
  int64_t profileTerms = 0;
  double profileFlops = 0;       // multiply-adds of the profile factorisation, times 2
};

const FamilyMatrix& MakeFamilyMatrix(const std::string& family, int size, int bays) {
  static std::map<std::tuple<std::string, int, int>, std::unique_ptr<FamilyMatrix>> cache;
  auto& slot = cache[{family, size, bays}];
  if (slot) return *slot;
  slot = std::make_unique<FamilyMatrix>();
  FamilyMatrix& m = *slot;
  const FamilyModel f = MakeFamily(family, size, bays);
  const int d = f.dofs;
  const int32_t neq = f.nodes * d;
  std::vector<std::vector<int32_t>> later(static_cast<size_t>(f.nodes));
  std::vector<int32_t> first(static_cast<size_t>(f.nodes));
  for (int32_t v = 0; v < f.nodes; ++v) first[size_t(v)] = v;
  for (size_t e = 0; e + 1 < f.start.size(); ++e)
    for (int32_t p = f.start[e]; p < f.start[e + 1]; ++p)
      for (int32_t q = f.start[e]; q < f.start[e + 1]; ++q) {
        const int32_t u = f.nodesOf[size_t(p)], w = f.nodesOf[size_t(q)];
        if (w > u) later[size_t(u)].push_back(w);
        if (w < u) first[size_t(u)] = std::min(first[size_t(u)], w);
      }
  solver::TSymmetricMatrix& a = m.a;
  a.N = neq;
  a.Start.assign(size_t(neq) + 1, 0);
  for (int32_t v = 0; v < f.nodes; ++v) {
    auto& l = later[size_t(v)];
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
    for (int i = 0; i < d; ++i) {
      const int32_t e = d * v + i;
      for (int32_t g = e; g < d * v + d; ++g) a.Row.push_back(g);
      for (const int32_t w : l)
        for (int j = 0; j < d; ++j) a.Row.push_back(d * w + j);
      a.Start[size_t(e) + 1] = int64_t(a.Row.size());
      m.group.push_back(v);
    }
  }
  a.Value.assign(a.Row.size(), 0.0);
  std::map<int, std::vector<double>> matrices;
  for (size_t e = 0; e + 1 < f.start.size(); ++e) {
    const int k = (f.start[e + 1] - f.start[e]) * d;
    std::vector<double>& K = matrices[k];
    if (K.empty()) {
      std::mt19937 rng{uint32_t(k)};
      std::uniform_real_distribution<double> u(-1, 1);
      std::vector<double> B(size_t(k) * k);
      for (double& b : B) b = u(rng);
      K.assign(size_t(k) * k, 0.0);
      for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
          double s = i == j ? 1.0 : 0.0;
          for (int t = 0; t < k; ++t) s += B[size_t(k) * t + i] * B[size_t(k) * t + j];
          K[size_t(k) * i + j] = s;
        }
    }
    const int32_t* ns = f.nodesOf.data() + f.start[e];
    for (int p = 0; p < k; ++p)
      for (int q = 0; q < k; ++q) {
        const int32_t row = d * ns[p / d] + p % d, col = d * ns[q / d] + q % d;
        if (row < col) continue;
        const auto b = a.Row.begin() + a.Start[size_t(col)], end = a.Row.begin() + a.Start[size_t(col) + 1];
        a.Value[size_t(std::lower_bound(b, end, row) - a.Row.begin())] += K[size_t(k) * p + q];
      }
  }
  // The profile: each column reaches up to the first freedom of the
  // earliest node joined to its own.
  m.address.assign(size_t(neq) + 2, 0);
  m.address[1] = 1;
  std::vector<int64_t> top(static_cast<size_t>(neq));
  for (int32_t e = 0; e < neq; ++e) {
    top[size_t(e)] = int64_t(d) * first[size_t(e / d)];
    m.profileTerms += e - top[size_t(e)] + 1;
  }
  if (m.profileTerms < INT32_MAX)
    for (int32_t e = 0; e < neq; ++e) m.address[size_t(e) + 2] = m.address[size_t(e) + 1] + int32_t(e - top[size_t(e)] + 1);
  // Multiply-adds of the column reduction, counted as two operations each.
  for (int32_t j = 0; j < neq; ++j)
    for (int64_t r = top[size_t(j)]; r < j; ++r) m.profileFlops += 2.0 * double(r - std::max(top[size_t(r)], top[size_t(j)])) + 3.0;
  return m;
}

// The profile, spread from the sparse matrix.
std::vector<double> FamilyProfile(const FamilyMatrix& m) {
  std::vector<double> terms(size_t(m.profileTerms), 0.0);
  for (int32_t c = 0; c < m.a.N; ++c)
    for (int64_t p = m.a.Start[size_t(c)]; p < m.a.Start[size_t(c) + 1]; ++p) {
      const int32_t r = m.a.Row[size_t(p)];
      terms[size_t(m.address[size_t(r) + 1] - 1 + (r - c))] = m.a.Value[size_t(p)];
    }
  return terms;
}

// CHOLMOD's supernodal Cholesky of a family's matrix (its lower triangle
// as it stands, CHOLMOD's own ordering, analysis outside the timing): one
// factorisation to warm up, then the best of `repeats` seconds; also its
// flops and terms.
struct CholmodFigures {
  double seconds = 1e30, flops = 0, fill = 0;
  int status = -1;
};
CholmodFigures CholmodFactorise(const solver::TSymmetricMatrix& a, int repeats) {
  CholmodFigures r;
  cholmod_common c;
  cholmod_start(&c);
  c.supernodal = CHOLMOD_SUPERNODAL;
  cholmod_sparse* A = cholmod_allocate_sparse(size_t(a.N), size_t(a.N), a.Row.size(), 1, 1, -1, CHOLMOD_REAL, &c);
  auto* p = static_cast<int*>(A->p);
  for (int32_t j = 0; j <= a.N; ++j) p[j] = int(a.Start[size_t(j)]);
  std::copy(a.Row.begin(), a.Row.end(), static_cast<int*>(A->i));
  std::copy(a.Value.begin(), a.Value.end(), static_cast<double*>(A->x));
  cholmod_factor* L = cholmod_analyze(A, &c);
  cholmod_factorize(A, L, &c);
  for (int k = 0; k < repeats; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    cholmod_factorize(A, L, &c);
    r.seconds = std::min(r.seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  r.flops = c.fl, r.fill = c.lnz, r.status = c.status;
  cholmod_free_factor(&L, &c);
  cholmod_free_sparse(&A, &c);
  cholmod_finish(&c);
  return r;
}

// Families by index, for the benchmark's arguments.
const char* const kFamilies[] = {"frame", "grillage", "slab", "shell", "brick", "grid"};

// CHOLMOD's best time per family row and thread count, for BM_Family.
std::map<std::tuple<int, int, int>, std::map<int, double>>& FamilyCholmodTimes() {
  static std::map<std::tuple<int, int, int>, std::map<int, double>> t;
  return t;
}

int CholmodFamilyChild(int family, int size, int bays, int repeats, const char* out) {
  const CholmodFigures r = CholmodFactorise(MakeFamilyMatrix(kFamilies[family], size, bays).a, repeats);
  std::ofstream(out) << r.seconds << ' ' << r.flops << ' ' << r.fill << ' ' << r.status << '\n';
  return 0;
}

// CHOLMOD on a family row in a copy of the program with its thread count
// in the environment. Arguments: family, size, bays, threads.
void BM_FamilyCholmod(benchmark::State& state) {
  const int family = int(state.range(0)), size = int(state.range(1)), bays = int(state.range(2));
  const int threads = int(state.range(3));
  const std::string out =
      (std::filesystem::temp_directory_path() / ("korvan_cholmod_" + std::to_string(::getpid()) + ".txt")).string();
  const std::string t = std::to_string(threads);
  for (const char* v : {"OMP_THREAD_LIMIT", "OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS"}) ::setenv(v, t.c_str(), 1);
  double seconds = 0, flops = 0, fill = 0;
  for (auto _ : state) {
    const int code = sys::RunProgram({"/proc/self/exe", "--cholmod-family-child", std::to_string(family),
                                      std::to_string(size), std::to_string(bays), "2", out});
    int status = -1;
    std::ifstream(out) >> seconds >> flops >> fill >> status;
    if (code != 0 || status != 0) {
      state.SkipWithError("CHOLMOD failed");
      break;
    }
  }
  std::remove(out.c_str());
  for (const char* v : {"OMP_THREAD_LIMIT", "OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS"}) ::setenv(v, "1", 1);
  FamilyCholmodTimes()[{family, size, bays}][threads] = seconds;
  state.SetLabel(kFamilies[family]);
  state.counters["cholmod_ms"] = 1e3 * seconds;
  state.counters["cholmod_GFLOP"] = flops * 1e-9;
  state.counters["fill"] = fill;
  state.counters["threads"] = threads;
}

// Both paths on one family and size: the best of a few factorisations of
// each after one to touch their memory, the supernodal ordering and
// analysis apart, and the path the analyses would take by the estimated
// costs (chosen_supernodal), with the estimates themselves (estimate_*, in
// the supernodal kernels' multiply-adds, to set against the times).
// Profiles beyond 80 million terms are not factorised.
// Arguments: family, size, bays (frames), threads.
void BM_Family(benchmark::State& state) {
  const std::string family = kFamilies[state.range(0)];
  const int size = int(state.range(1)), bays = int(state.range(2)), threads = int(state.range(3));
  const FamilyMatrix& m = MakeFamilyMatrix(family, size, bays);
  solver::ForcedThreadCount = threads;
  QuietHooks hooks;
  double profileBest = 0, analyseBest = 1e30, superBest = 1e30;
  for (auto _ : state) {
    const auto a0 = std::chrono::steady_clock::now();
    solver::TSupernodalSolver solver(m.a, m.group, false);
    analyseBest = std::min(analyseBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - a0).count());
    solver.Decompose(m.a);
    for (int r = 0; r < 3; ++r) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(solver.Decompose(m.a));
      superBest = std::min(superBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    const solver::TSupernodalStructure& s = solver.Structure();
    // The analyses' choice by the estimated costs (a static run: two passes
    // of solutions): 1 the supernodal path, 0 the profile path.
    if (m.profileTerms < INT32_MAX) {
      const double profileCost = solver::EstimatedProfileCost(m.address.data(), m.a.N, 2);
      const double supernodalCost = solver::EstimatedSupernodalCost(s, 2);
      const int32_t nodes = *std::max_element(m.group.begin(), m.group.end()) + 1;
      state.counters["chosen_supernodal"] = solver::OrderingMayPay(profileCost, nodes) &&
                                            solver::SupernodalClearlyCheaper(profileCost, supernodalCost);
      state.counters["estimate_super_vs_profile"] = supernodalCost / profileCost;
      state.counters["estimate_profile"] = profileCost;
      state.counters["estimate_super"] = supernodalCost;
      state.counters["estimate_analysis"] = solver::EstimatedAnalysisCost(nodes);
      state.counters["front_terms"] = s.FrontTerms;
      state.counters["factor_stored"] = double(s.FactorStored);
    }
    state.counters["supernodes"] = s.SuperCount;
    state.counters["columns_per_supernode"] = double(s.N) / std::max(1, s.SuperCount);
    state.counters["fill"] = double(s.FactorNonzeros);
    state.counters["super_GFLOP"] = s.FactorFlops * 1e-9;
    if (m.profileTerms <= 80'000'000) {
      const std::vector<double> terms = FamilyProfile(m);
      std::vector<double> work = terms;
      profileBest = 1e30;
      for (int r = 0; r < 2; ++r) {
        std::copy(terms.begin(), terms.end(), work.begin());
        const auto t0 = std::chrono::steady_clock::now();
        TBlockSolver solver(hooks, m.address.data(), m.a.N, work.data());
        benchmark::DoNotOptimize(solver.Decompose(work.data(), nullptr));
        profileBest = std::min(profileBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      }
    }
  }
  solver::ForcedThreadCount = 0;
  state.SetLabel(family);
  state.counters["equations"] = m.a.N;
  state.counters["threads"] = threads;
  state.counters["profile_terms"] = double(m.profileTerms);
  state.counters["profile_GFLOP"] = m.profileFlops * 1e-9;
  state.counters["analyse_ms"] = 1e3 * analyseBest;
  state.counters["super_ms"] = 1e3 * superBest;
  const auto& chol = FamilyCholmodTimes()[{int(state.range(0)), size, bays}];
  double cholBest = 1e30;
  for (const auto& [t, seconds] : chol) cholBest = std::min(cholBest, seconds);
  if (cholBest < 1e30) {
    state.counters["super_vs_cholmod_best"] = superBest / cholBest;
    if (chol.count(threads)) state.counters["super_vs_cholmod_same_threads"] = superBest / chol.at(threads);
  }
  if (profileBest > 0) {
    state.counters["profile_ms"] = 1e3 * profileBest;
    state.counters["super_vs_profile"] = superBest / profileBest;
    state.counters["super_with_analysis_vs_profile"] = (superBest + analyseBest) / profileBest;
  }
}

// The set-up of the supernodal path on a family's matrix at 10^4 to 10^6
// equations: the fill-reducing order, the symbolic analysis in that order,
// and the solver's own set-up beyond both (its subtrees, update maps and
// peaks), each the best of the runs. Arguments: family, size, bays, threads.
void BM_SetUp(benchmark::State& state) {
  const std::string family = kFamilies[state.range(0)];
  const FamilyMatrix& m = MakeFamilyMatrix(family, int(state.range(1)), int(state.range(2)));
  solver::ForcedThreadCount = int32_t(state.range(3));
  double orderBest = 1e30, analysisBest = 1e30, wholeBest = 1e30;
  const auto since = [](std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const std::vector<int32_t> order = solver::FillReducingOrder(m.a, m.group);
    orderBest = std::min(orderBest, since(t0));
    t0 = std::chrono::steady_clock::now();
    const solver::TSupernodalStructure s = solver::AnalyseSupernodes(m.a, order);
    analysisBest = std::min(analysisBest, since(t0));
    benchmark::DoNotOptimize(s.SuperCount);
    t0 = std::chrono::steady_clock::now();
    solver::TSupernodalSolver solver(m.a, m.group, false);
    wholeBest = std::min(wholeBest, since(t0));
    state.counters["fill"] = double(solver.Structure().FactorNonzeros);
    state.counters["super_GFLOP"] = solver.Structure().FactorFlops * 1e-9;
    state.counters["supernodes"] = solver.Structure().SuperCount;
  }
  solver::ForcedThreadCount = 0;
  state.SetLabel(family);
  state.counters["equations"] = m.a.N;
  state.counters["nodes"] = double(m.group.empty() ? 0 : m.group.back() + 1);
  state.counters["threads"] = double(state.range(3));
  state.counters["order_ms"] = 1e3 * orderBest;
  state.counters["analysis_ms"] = 1e3 * analysisBest;
  state.counters["solver_rest_ms"] = 1e3 * std::max(0.0, wholeBest - orderBest - analysisBest);
  state.counters["setup_ms"] = 1e3 * wholeBest;
}

#define KORVAN_GRIDS ->Arg(30)->Arg(60)->Arg(100)->Arg(140)->Arg(160)->Unit(benchmark::kMillisecond)->UseRealTime()
#define KORVAN_THREADS(n) ->Args({n, 1})->Args({n, 2})->Args({n, 4})->Args({n, 8})
BENCHMARK(BM_FactorMemory)
    ->ArgNames({"n", "threads"}) KORVAN_THREADS(30) KORVAN_THREADS(60) KORVAN_THREADS(100) KORVAN_THREADS(140)
        KORVAN_THREADS(160)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FactorFile) KORVAN_GRIDS;
BENCHMARK(BM_SolveMemory)
    ->ArgNames({"n", "vectors", "threads"})
    ->Args({100, 1, 1})
    ->Args({160, 1, 1})
    ->Args({160, 1, 8})
    ->Args({100, 16, 1})
    ->Args({100, 16, 8})
    ->Args({160, 16, 1})
    ->Args({160, 16, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SolveFile) KORVAN_GRIDS;
BENCHMARK(BM_Dgemm) KORVAN_GRIDS;
BENCHMARK(BM_SupernodalAnalyse)->ArgName("n")->Arg(100)->Arg(160)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrontKernel)
    ->ArgNames({"m", "nc", "tiles", "threads"})
    ->Args({2000, 1000, 0, 1})
    ->Args({1200, 200, 0, 1})
    ->Args({400, 48, 0, 1})
    ->Args({200, 12, 0, 1})
    // Fronts of the upper tree in tiles beside the same in passes; the last
    // fronts of the grid of 160 also on eight threads.
    ->Args({400, 48, 1, 1})
    ->ArgsProduct({{700}, {48, 150}, {0, 1}, {1}})
    ->ArgsProduct({{1428}, {474}, {0, 1}, {1, 8}})
    ->ArgsProduct({{1440}, {1440}, {0, 1}, {1, 8}})
    // A front of more terms than the tiles once packed at once, as below
    // the root of the grid of 320.
    ->ArgsProduct({{2880}, {1920}, {0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FrontKernelBlas)
    ->ArgNames({"m", "nc"})
    ->Args({2000, 1000})
    ->Args({1200, 200})
    ->Args({400, 48})
    ->Args({200, 12})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FmaPeak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupernodalFactor)
    ->ArgNames({"n", "threads"}) KORVAN_THREADS(30) KORVAN_THREADS(60) KORVAN_THREADS(100) KORVAN_THREADS(140)
        KORVAN_THREADS(160)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SupernodalSolve)
    ->ArgNames({"n", "vectors"})
    ->Args({100, 1})
    ->Args({160, 1})
    ->Args({100, 16})
    ->Args({160, 16})
    ->Args({100, 18})
    ->Args({100, 58})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The widths a subspace iteration for 10 modes solves as its vectors lock
// (18 down to 10), and one of 50 modes, on one thread.
BENCHMARK(BM_SupernodalSolveOnThreads)
    ->ArgNames({"n", "vectors", "threads"})
    ->ArgsProduct({{100}, {18, 17, 16, 13, 10, 58}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Cholmod)
    ->ArgNames({"n", "threads"})
    ->Args({100, 1})
    ->Args({100, 4})
    ->Args({100, 8})
    ->Args({140, 1})
    ->Args({140, 4})
    ->Args({140, 8})
    ->Args({160, 1})
    ->Args({160, 4})
    ->Args({160, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_Compare)->ArgName("n")->Arg(100)->Arg(140)->Arg(160)->Iterations(1);
// CHOLMOD first on the rows its figures stand beside: the frame and the
// brick of about 10^5 equations, a frame of 20,280, and the frame of 43,350
// of static_bench's largest run.
BENCHMARK(BM_FamilyCholmod)
    ->ArgNames({"family", "size", "bays", "threads"})
    ->ArgsProduct({{0}, {20}, {12}, {1, 8}})
    ->ArgsProduct({{0}, {25}, {16}, {1, 8}})
    ->ArgsProduct({{0}, {26}, {26}, {1, 8}})
    ->ArgsProduct({{4}, {32}, {0}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Family, size, bays, threads: frames of 4,860 to 113,724 equations,
// grillages, slabs, shells and bricks from about 10^4 to 10^5.
BENCHMARK(BM_Family)
    ->ArgNames({"family", "size", "bays", "threads"})
    ->ArgsProduct({{0}, {20}, {6, 12}, {1, 8}})
    ->ArgsProduct({{0}, {25}, {16}, {1, 8}})
    ->ArgsProduct({{0}, {26}, {26}, {1, 8}})
    ->ArgsProduct({{1}, {60, 130}, {0}, {1, 8}})
    ->ArgsProduct({{2}, {30, 90}, {0}, {1, 8}})
    ->ArgsProduct({{3}, {25, 70}, {0}, {1, 8}})
    ->ArgsProduct({{4}, {12, 20, 32}, {0}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Slabs of nine-node plates (10^4, 10^5, 10^6 equations), shells of
// 10^5 and 10^6, a space frame of 10^5 and 10^6, a brick of 10^5; one
// thread and eight.
BENCHMARK(BM_SetUp)
    ->ArgNames({"family", "size", "bays", "threads"})
    ->ArgsProduct({{2}, {29, 91, 288}, {0}, {1, 8}})
    ->ArgsProduct({{3}, {70, 224}, {0}, {1, 8}})
    ->ArgsProduct({{0}, {26}, {26}, {1, 8}})
    ->ArgsProduct({{0}, {55}, {55}, {1, 8}})
    ->ArgsProduct({{4}, {32}, {0}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_PeakMemory)
    ->ArgNames({"n", "cholmod", "threads"})
    ->ArgsProduct({{160, 320}, {0}, {1, 8}})
    ->ArgsProduct({{160, 320}, {1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

// OpenBLAS (also the copies behind CHOLMOD and ARPACK) and OpenMP take their
// thread counts from the environment when they are loaded: the program
// starts itself again with one thread for dgemm, ARPACK and the solver's own
// runs, and each CHOLMOD run is a copy of its own (BM_Cholmod).
int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--cholmod-child")
    return CholmodChild(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
  if (argc == 7 && std::string(argv[1]) == "--cholmod-family-child")
    return CholmodFamilyChild(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), argv[6]);
  if (argc == 6 && std::string(argv[1]) == "--memory-child")
    return MemoryChild(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  if (!std::getenv("KORVAN_BENCH_ONE_CORE")) {
    ::setenv("KORVAN_BENCH_ONE_CORE", "1", 1);
    ::setenv("OPENBLAS_NUM_THREADS", "1", 1);
    ::setenv("OMP_NUM_THREADS", "1", 1);
    ::setenv("OMP_WAIT_POLICY", "passive", 1);
    ::setenv("OMP_THREAD_LIMIT", "1", 1);
    ::execv("/proc/self/exe", argv);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
