// Protects the solver's worker threads: the factors, the pivot count, the
// solutions of one and of many vectors (matrix in memory and in blocks on a
// scratch file; one vector alone as within a set) and the eigenpairs of the subspace iteration (lumped and
// consistent mass) are the same to the last bit for 1, 2, 3 and 8 threads;
// a stop request still ends a threaded factorisation; the thread count
// follows its limits; a team runs each task of a tree once, after its
// children, and shares the loops of its tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "solver/BlockSolver.h"
#include "solver/ProfileKernel.h"
#include "solver/ScratchFile.h"
#include "solver/SubspaceIteration.h"
#include "solver/WorkerPool.h"
#include "solver/tests/SolverTestSupport.h"

namespace solver {
namespace {

// The stiffness-shaped profile of an n x n grid of nodes with d freedoms
// each (four-node cells, nodes row by row): symmetric, positive definite,
// columns of uneven heights.
struct Grid {
  int32_t neq = 0;
  std::vector<int32_t> address;  // [1 .. neq + 1]
  std::vector<double> K;
  std::vector<double> mass;  // diagonal
  std::vector<double> consistent;  // a mass of the profile's shape
};

Grid MakeGrid(int n, int d, uint32_t seed) {
  Grid g;
  g.neq = d * n * n;
  std::vector<int32_t> height(size_t(g.neq) + 2, 1);
  std::vector<int32_t> cells;
  for (int r = 0; r + 1 < n; ++r)
    for (int c = 0; c + 1 < n; ++c) {
      const int32_t k = r * n + c;
      const int32_t cell[4] = {k, k + 1, k + n, k + n + 1};
      cells.insert(cells.end(), cell, cell + 4);
      for (int32_t node : cell)
        for (int i = 0; i < d; ++i) {
          const int32_t e = d * node + i + 1;
          height[size_t(e)] = std::max(height[size_t(e)], e - d * k);
        }
    }
  g.address.assign(size_t(g.neq) + 2, 0);
  g.address[1] = 1;
  for (int32_t j = 1; j <= g.neq; ++j) g.address[j + 1] = g.address[j] + height[size_t(j)];
  g.K.assign(size_t(g.address[g.neq + 1] - 1), 0.0);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  const int m = 4 * d;
  std::vector<double> B(size_t(m) * m), E(size_t(m) * m);
  for (double& b : B) b = u(rng);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      double s = i == j ? 0.1 : 0.0;
      for (int k = 0; k < m; ++k) s += B[size_t(k) * m + i] * B[size_t(k) * m + j];
      E[size_t(i) * m + j] = s;
    }
  for (size_t q = 0; q < cells.size(); q += 4)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        for (int i = 0; i < d; ++i)
          for (int j = 0; j < d; ++j) {
            const int32_t e = d * cells[q + a] + i + 1, f = d * cells[q + b] + j + 1;
            if (f <= e) g.K[size_t(g.address[e] - 1 + (e - f))] += E[size_t(d * a + i) * m + d * b + j];
          }
  g.mass.resize(size_t(g.neq));
  for (double& v : g.mass) v = 1.0 + 0.5 * u(rng);
  return g;
}

Grid MakeGridWithMass(int n, int d, uint32_t seed) {
  Grid g = MakeGrid(n, d, seed);
  g.consistent = MakeGrid(n, d, seed + 1).K;  // same shape, other terms
  return g;
}

// Everything the threads touch, as one run gives it.
struct Modes {
  std::vector<double> lambda, X;
  int32_t iterations = 0, converged = 0, balance = 0;
};

struct Results {
  int32_t pivots = 0, filePivots = 0;
  std::vector<double> factors, fileFactors, one, oneFromFile, oneOfMany, many, manyFromFile;
  Modes lumped, consistent;
};

// Six modes with the lumped (bKind 1) or the consistent mass (2), then the
// check with K assembled again.
Modes RunModes(const Grid& g, test::RecordingModel& model, int32_t bKind) {
  const int32_t p = 6, q = 12;
  const int32_t* ca = g.address.data();
  std::vector<double> K = g.K, B = bKind == 1 ? g.mass : g.consistent;
  std::vector<double> errors(static_cast<size_t>(q));
  Modes m;
  m.X.assign(size_t(g.neq) * q, 0.0);
  m.lambda.assign(size_t(q), 0.0);
  ErrorMessage.Clear();
  EXPECT_TRUE(StartVectors(model, K.data(), nullptr, bKind, q, p, g.neq, m.X.data(), ca, B.data(), nullptr));
  TBlockSolver(model, ca, g.neq, K.data()).Decompose(K.data(), nullptr);
  SubspaceIteration(model, K.data(), nullptr, m.iterations, 1e-8, m.converged, 12, bKind, q, p, g.neq,
                    m.lambda.data(), m.X.data(), ca, B.data(), nullptr);
  EXPECT_EQ(ErrorMessage.Code, 0);
  K = g.K;
  m.balance = CheckEigenpairs(model, K.data(), nullptr, m.converged, 1e-8, errors.data(), bKind, q, p, g.neq,
                              m.X.data(), m.lambda.data(), ca, B.data(), nullptr);
  ErrorMessage.Clear();
  return m;
}

constexpr int32_t kMany = 13;
constexpr int32_t kOfMany = 4;  // also solved alone

Results RunAll(const Grid& g, int32_t threads) {
  ForcedThreadCount = threads;
  ForcedSharing = true;
  test::RecordingModel model;
  Results r;
  const int32_t* ca = g.address.data();
  r.factors = g.K;
  r.pivots = TBlockSolver(model, ca, g.neq, r.factors.data()).Decompose(r.factors.data(), nullptr);

  // In blocks of a few hundred columns on a scratch file.
  TScratchFile file;
  EXPECT_TRUE(file.CreateTemporary());
  WriteReals(file, g.K.data(), int64_t(g.K.size()));
  TBlockSolver::ForcedBlockLimit = int64_t(g.K.size()) / 6;
  r.filePivots = TBlockSolver(model, ca, g.neq, nullptr).Decompose(nullptr, &file);
  r.fileFactors.resize(g.K.size());
  SeekReal(file, 0);
  ReadReals(file, r.fileFactors.data(), int64_t(g.K.size()));

  // One vector, and 13 at once (not a whole number of vectors of any unit).
  r.one.resize(size_t(g.neq));
  r.many.resize(size_t(g.neq) * kMany);
  for (int32_t e = 0; e < g.neq; ++e) {
    r.one[size_t(e)] = std::sin(0.1 * e);
    for (int32_t v = 0; v < kMany; ++v) r.many[size_t(e) * kMany + v] = std::cos(0.01 * e * (v + 1));
  }
  r.manyFromFile = r.many;
  r.oneFromFile = r.one;
  r.oneOfMany.resize(size_t(g.neq));
  for (int32_t e = 0; e < g.neq; ++e) r.oneOfMany[size_t(e)] = r.many[size_t(e) * kMany + kOfMany];
  TBlockSolver(model, ca, g.neq, r.factors.data()).Solve(r.factors.data(), nullptr, r.one.data(), 1);
  TBlockSolver(model, ca, g.neq, r.factors.data()).Solve(r.factors.data(), nullptr, r.oneOfMany.data(), 1);
  TBlockSolver(model, ca, g.neq, nullptr).Solve(nullptr, &file, r.oneFromFile.data(), 1);
  TBlockSolver(model, ca, g.neq, r.factors.data()).Solve(r.factors.data(), nullptr, r.many.data(), kMany);
  TBlockSolver(model, ca, g.neq, nullptr).Solve(nullptr, &file, r.manyFromFile.data(), kMany);
  TBlockSolver::ForcedBlockLimit = 0;

  r.lumped = RunModes(g, model, 1);
  r.consistent = RunModes(g, model, 2);
  ForcedThreadCount = 0;
  ForcedSharing = false;
  return r;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

class Threads : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!SelectKernel(GetParam())) GTEST_SKIP() << "no " << GetParam() << " here";
  }
  void TearDown() override {
    SelectKernel("");
    ForcedThreadCount = 0;
    ForcedSharing = false;
  }
};

TEST_P(Threads, ResultsAreBitIdenticalForAnyNumberOfThreads) {
  // Columns of up to 114 terms: panels of several strips, blocks that
  // couple to many columns after them, solution passes of many tasks, all
  // shared out however small.
  const Grid g = MakeGridWithMass(18, 6, 7);
  const Results one = RunAll(g, 1);
  ASSERT_EQ(one.pivots, g.neq + 1);
  ASSERT_GT(one.lumped.iterations, 1);
  ASSERT_GT(one.consistent.iterations, 1);
  // A vector solved alone is solved as it is within a set: each row's sum
  // has the one order.
  for (int32_t e = 0; e < g.neq; ++e)
    ASSERT_EQ(std::memcmp(&one.oneOfMany[size_t(e)], &one.many[size_t(e) * kMany + kOfMany], sizeof(double)), 0)
        << "equation " << e + 1;
  for (int32_t threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    const Results r = RunAll(g, threads);
    EXPECT_EQ(r.pivots, one.pivots);
    EXPECT_EQ(r.filePivots, one.filePivots);
    EXPECT_TRUE(SameBits(r.factors, one.factors));
    EXPECT_TRUE(SameBits(r.fileFactors, one.fileFactors));
    EXPECT_TRUE(SameBits(r.one, one.one));
    EXPECT_TRUE(SameBits(r.oneFromFile, one.oneFromFile));
    EXPECT_TRUE(SameBits(r.many, one.many));
    EXPECT_TRUE(SameBits(r.manyFromFile, one.manyFromFile));
    for (auto modes : {&Results::lumped, &Results::consistent}) {
      const Modes &m = r.*modes, &m1 = one.*modes;
      EXPECT_EQ(m.iterations, m1.iterations);
      EXPECT_EQ(m.converged, m1.converged);
      EXPECT_EQ(m.balance, m1.balance);
      EXPECT_TRUE(SameBits(m.lambda, m1.lambda));
      EXPECT_TRUE(SameBits(m.X, m1.X));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Units, Threads,
                         ::testing::ValuesIn(test::OnThisProcessor<const char*>({"avx512f", "avx2", "sse2"},
                                                                                 [](const char* u) { return u; })));

TEST(ThreadsStop, AStopRequestEndsAThreadedFactorisationWithTheColumnsInOrder) {
  const Grid g = MakeGrid(30, 3, 3);
  for (int32_t threads : {1, 8}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    // The grid's columns are short: only a forced sharing puts them on 8 threads.
    ForcedSharing = threads > 1;
    // Progress positions as they come, and a stop at the third poll.
    struct Hooks : test::RecordingModel {
      void StepProgress(int32_t position) override {
        if (position != last + 1) inOrder = false;
        last = position;
      }
      int32_t last = 0;
      bool inOrder = true;
    } model;
    model.stopAfter = 2;
    std::vector<double> K = g.K;
    TBlockSolver(model, g.address.data(), g.neq, K.data()).Decompose(K.data(), nullptr);
    EXPECT_TRUE(model.inOrder);
    EXPECT_GT(model.last, 0);
    // One thread ends before the last column; with more, the workers may
    // have finished the rest before the caller's thread polled.
    if (threads == 1) {
      EXPECT_LT(model.last, g.neq);
    }
    EXPECT_EQ(model.steps.back(), "");
  }
  ForcedThreadCount = 0;
  ForcedSharing = false;
}

TEST(ThreadsOrder, ColumnsAreHandedOverOnlyWhenEveryColumnBeforeThemIsFinished) {
  // Dense parts of 200 columns, each followed by 48 columns coupled to
  // nothing before them: the uncoupled panels finish at once while the
  // dense part's last panel is still at work. Every column handed over holds
  // its final pivot, the columns come in order, and the factors are those
  // of one thread.
  constexpr int32_t kDense = 200, kLoose = 48, kParts = 3;
  const int32_t neq = kParts * (kDense + kLoose);
  std::vector<int32_t> address(size_t(neq) + 2, 0);
  std::vector<int32_t> height(size_t(neq) + 1, 1);
  for (int32_t part = 0; part < kParts; ++part)
    for (int32_t i = 0; i < kDense; ++i) height[size_t(part * (kDense + kLoose) + i + 1)] = i + 1;
  address[1] = 1;
  for (int32_t j = 1; j <= neq; ++j) address[size_t(j) + 1] = address[size_t(j)] + height[size_t(j)];
  std::vector<double> K(size_t(address[size_t(neq) + 1] - 1));
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int32_t j = 1; j <= neq; ++j)
    for (int32_t k = 0; k < height[size_t(j)]; ++k) K[size_t(address[size_t(j)] - 1 + k)] = k == 0 ? 2.0 * kDense : u(rng);
  // With final given, each pivot handed over is checked against it.
  const auto factor = [&](int32_t threads, const std::vector<double>* final) {
    ForcedThreadCount = threads;
    ForcedSharing = true;
    std::vector<double> S = K;
    std::vector<double> pivots(size_t(neq) + 1, std::nan(""));
    int32_t next = 1;
    bool inOrder = true, finished = true;
    FactorColumns(TColumnView{S.data(), address.data(), 0}, 1, neq, pivots.data(), [&](int32_t first, int32_t last) {
      inOrder = inOrder && first == next;
      next = last + 1;
      if (final)
        for (int32_t k = first; k <= last; ++k)
          finished = finished && std::memcmp(&pivots[size_t(k)], &(*final)[size_t(k)], sizeof(double)) == 0;
      return true;
    });
    ForcedThreadCount = 0;
    ForcedSharing = false;
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(finished);
    EXPECT_EQ(next, neq + 1);
    return pivots;
  };
  const std::vector<double> one = factor(1, nullptr);
  for (int32_t threads : {2, 3, 8})
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(testing::Message() << threads << " threads, round " << round);
      const std::vector<double> pivots = factor(threads, &one);
      EXPECT_EQ(std::memcmp(pivots.data() + 1, one.data() + 1, size_t(neq) * sizeof(double)), 0);
      if (HasFailure()) return;
    }
}

TEST(ThreadsCount, FollowsTheForcedCountAndTheEnvironmentLimit) {
  ForcedThreadCount = 5;
  EXPECT_EQ(SolverThreadCount(), 5);
  ForcedThreadCount = 0;
  const char* saved = std::getenv("KORVAN_THREADS");
  const bool had = saved != nullptr;
  const std::string keep = had ? saved : "";
  ::unsetenv("KORVAN_THREADS");
  const int32_t machine = SolverThreadCount();
  EXPECT_GE(machine, 1);
  ::setenv("KORVAN_THREADS", "1", 1);
  EXPECT_EQ(SolverThreadCount(), 1);
  ::setenv("KORVAN_THREADS", "100000", 1);
  EXPECT_EQ(SolverThreadCount(), machine);  // a limit, never more threads
  for (const char* bad : {"0", "-2", "four", "3x", ""}) {
    ::setenv("KORVAN_THREADS", bad, 1);
    EXPECT_EQ(SolverThreadCount(), machine) << bad;  // not a limit at all
  }
  if (had)
    ::setenv("KORVAN_THREADS", keep.c_str(), 1);
  else
    ::unsetenv("KORVAN_THREADS");
}

TEST(ThreadsCount, EveryPieceIsTakenOnceAlsoFromInsideAWorker) {
  ForcedThreadCount = 4;
  std::vector<std::atomic<int>> taken(1000);
  ParallelFor(1000, [&](int64_t i) {
    taken[size_t(i)]++;
    if (i == 10) ParallelFor(50, [&](int64_t) {});  // runs on the worker itself
  });
  for (auto& t : taken) EXPECT_EQ(t.load(), 1);
  ForcedThreadCount = 0;
}

TEST(ThreadsTeam, RunsEachTaskOnceAfterItsChildrenAndSharesItsLoops) {
  // A binary tree of tasks (task t's children 2t + 1 and 2t + 2), each with
  // a loop whose pieces the idle members help with; then a stop after a
  // few tasks, and a task that throws.
  constexpr int32_t kTasks = 127;
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    std::vector<std::atomic<int>> ran(kTasks), pieces(size_t(kTasks) * 64), waiting(kTasks);
    for (int32_t t = 0; t < kTasks; ++t) waiting[size_t(t)] = 2 * t + 1 < kTasks ? 2 : 0;
    std::atomic<int> early{0};
    TTaskTeam team;
    for (int32_t t = 0; t < kTasks; ++t)
      if (waiting[size_t(t)] == 0) team.Ready(t, double(t));
    team.Run(threads, kTasks, [&](int32_t t, int32_t) {
      for (const int32_t c : {2 * t + 1, 2 * t + 2})
        if (c < kTasks && ran[size_t(c)].load() != 1) ++early;
      ParallelFor(64, [&](int64_t i) {
        pieces[size_t(t) * 64 + size_t(i)]++;
        if (i == 5) ParallelFor(8, [](int64_t) {});  // inside a piece: on its thread
      });
      ran[size_t(t)]++;
      if (t > 0 && --waiting[size_t((t - 1) / 2)] == 0) team.Ready((t - 1) / 2, 0);
    });
    EXPECT_EQ(early.load(), 0);
    for (auto& r : ran) EXPECT_EQ(r.load(), 1);
    for (auto& p : pieces) EXPECT_EQ(p.load(), 1);

    std::atomic<int> begun{0};
    TTaskTeam stopping;
    for (int32_t t = 0; t < kTasks; ++t) stopping.Ready(t, 0);
    stopping.Run(threads, kTasks, [&](int32_t, int32_t) {
      if (++begun == 3) stopping.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Tasks taken before the stop still run; none is taken after it.
    EXPECT_GE(begun.load(), 3);
    EXPECT_LT(begun.load(), kTasks);

    TTaskTeam failing;
    for (int32_t t = 0; t < kTasks; ++t) failing.Ready(t, 0);
    EXPECT_THROW(failing.Run(threads, kTasks, [&](int32_t t, int32_t) {
      ParallelFor(16, [&](int64_t i) {
        if (t == 7 && i == 3) throw std::runtime_error("piece");
      });
    }), std::runtime_error);
  }
  ForcedThreadCount = 0;
}

TEST(ThreadsTeam, RunsEachPieceOfAGraphOnceAfterThePiecesItWaitsFor) {
  // A grid of pieces, piece (r, c) waiting for (r - 1, c) and (r, c - 1),
  // as a pass of its own and as the passes of two tasks of a team side by
  // side; then a piece that throws.
  constexpr int32_t kSide = 12, kPieces = kSide * kSide;
  struct TGrid {
    std::vector<std::atomic<int>> ran = std::vector<std::atomic<int>>(kPieces);
    std::vector<std::atomic<int>> waits = std::vector<std::atomic<int>>(kPieces);
    std::atomic<int> early{0};
    TGrid() {
      for (int32_t p = 0; p < kPieces; ++p) waits[size_t(p)] = (p / kSide > 0) + (p % kSide > 0);
    }
    void Run(int64_t p, std::vector<int64_t>& ready) {
      const int64_t r = p / kSide, c = p % kSide;
      if ((r > 0 && ran[size_t(p - kSide)].load() != 1) || (c > 0 && ran[size_t(p - 1)].load() != 1)) ++early;
      ParallelFor(4, [](int64_t) {});  // inside a piece: on its thread
      ran[size_t(p)]++;
      for (const int64_t next : {r + 1 < kSide ? p + kSide : -1, c + 1 < kSide ? p + 1 : -1})
        if (next >= 0 && --waits[size_t(next)] == 0) ready.push_back(next);
    }
    void Expect() {
      EXPECT_EQ(early.load(), 0);
      for (auto& r : ran) EXPECT_EQ(r.load(), 1);
    }
  };
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    ForcedThreadCount = threads;
    {
      TGrid grid;
      ParallelGraph(kPieces, {0}, [&](int64_t p, std::vector<int64_t>& ready) { grid.Run(p, ready); });
      grid.Expect();
    }
    TGrid grids[2];
    TTaskTeam team;
    team.Ready(0, 0);
    team.Ready(1, 0);
    team.Run(threads, 2, [&](int32_t t, int32_t) {
      ParallelGraph(kPieces, {0}, [&](int64_t p, std::vector<int64_t>& ready) { grids[t].Run(p, ready); });
    });
    grids[0].Expect();
    grids[1].Expect();
    TGrid failing;
    EXPECT_THROW(ParallelGraph(kPieces, {0}, [&](int64_t p, std::vector<int64_t>& ready) {
      if (p == 2 * kSide + 3) throw std::runtime_error("piece");
      failing.Run(p, ready);
    }), std::runtime_error);
    // Pieces that never become ready are the caller's fault, not a hang.
    EXPECT_THROW(ParallelGraph(3, {0}, [](int64_t, std::vector<int64_t>&) {}), std::logic_error);
  }
  ForcedThreadCount = 0;
}

}  // namespace
}  // namespace solver
