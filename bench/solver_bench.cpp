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
// factorisation time of the supernodal solver (on 1 and 8 threads) and of
// CHOLMOD, each in a copy of its own that assembles the grid straight into
// a sparse matrix (no profile: n = 320 has no room for one), analyses and
// factorises it twice.
// Counters: cpu_s is the processor time of all threads in the timed run,
// cpu_per_thread the same per thread; waits, sleeps and wakes count per run
// the hand-overs between the solver's threads that found the work not
// ready, those that slept, and the sleepers woken.
#include <benchmark/benchmark.h>
#include <cblas.h>
#include <cholmod.h>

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
#include <string>
#include <vector>

#include "solver/BlockSolver.h"
#include "solver/ProfileKernel.h"
#include "solver/ScratchFile.h"
#include "solver/SolverHooks.h"
#include "solver/SupernodalSolver.h"
#include "solver/WorkerPool.h"
#include "platform/system/SysProcess.h"

extern "C" void openblas_set_num_threads(int);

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

// Arguments: grid, vectors.
void BM_SupernodalSolve(benchmark::State& state) {
  const SparseGrid& g = MakeSparseGrid(int(state.range(0)));
  const int n = int(state.range(1));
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
  SupernodalCounters(state, solver.Structure(), 4.0 * double(solver.Structure().FactorNonzeros) * n);
  state.counters["vectors"] = n;
}

// Arguments: grid, threads.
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
// factor's terms, a status and the seconds of the second (warm)
// factorisation to `out`.
int MemoryChild(int n, int which, int threads, const char* out) {
  solver::TSymmetricMatrix a = DirectSparseGrid(n);
  double fill = 0, seconds = 0;
  int status = 0;
  auto timed = [&](const auto& factorise) {
    factorise();
    const auto t0 = std::chrono::steady_clock::now();
    factorise();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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
  std::ofstream(out) << PeakResidentMB() << ' ' << fill << ' ' << status << ' ' << seconds << '\n';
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

// Arguments: grid, solver (0 supernodal, 1 CHOLMOD), threads (the
// supernodal solver's; CHOLMOD keeps the one core this program gives it).
void BM_PeakMemory(benchmark::State& state) {
  const int n = int(state.range(0)), which = int(state.range(1)), threads = int(state.range(2));
  const std::string out =
      (std::filesystem::temp_directory_path() / ("korvan_memory_" + std::to_string(::getpid()) + ".txt")).string();
  double mb = 0, fill = 0, seconds = 0;
  int status = -1;
  for (auto _ : state) {
    const int code = sys::RunProgram({"/proc/self/exe", "--memory-child", std::to_string(n), std::to_string(which),
                                      std::to_string(threads), out});
    std::ifstream(out) >> mb >> fill >> status >> seconds;
    if (code != 0 || status != 0) {
      state.SkipWithError("the factorisation failed");
      break;
    }
  }
  std::remove(out.c_str());
  const int key = which == 1 ? 0 : threads;
  PeakMemory()[n][key] = mb;
  WarmSeconds()[n][key] = seconds;
  state.counters["peak_MB"] = mb;
  state.counters["fill"] = fill;
  state.counters["factor_s"] = seconds;
  state.counters["threads"] = which == 1 ? 1 : threads;
  if (which == 1 && mb > 0 && seconds > 0)
    for (const auto& [t, own] : PeakMemory()[n])
      if (t > 0) {
        state.counters["memory_" + std::to_string(t) + "_vs_cholmod"] = own / mb;
        state.counters["time_" + std::to_string(t) + "_vs_cholmod"] = WarmSeconds()[n][t] / seconds;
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
BENCHMARK(BM_PeakMemory)
    ->ArgNames({"n", "cholmod", "threads"})
    ->ArgsProduct({{160, 320}, {0}, {1, 8}})
    ->ArgsProduct({{160, 320}, {1}, {1}})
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
