// Protects the element matrices formed on worker threads: the stiffness of a
// folded shell of every surface kind, assembled in memory in the profile and
// in the sparse layout, is the same to the last bit on 1, 2, 3 and 8
// threads, and so are its lumped and consistent masses and the nodes' mass
// totals; an element that fails on a worker is reported, and the matrix left
// as it is, exactly as on one thread (the first failing element in order);
// a stop request ends the assembly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "solver/Element.h"
#include "solver/Equilibrium.h"
#include "solver/WorkerPool.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;

// A strip of nx x ny cells on a cylinder (every element's frame its own),
// each cell a shell of a nine-node plate and an eight-node membrane and two
// shells of six-node plates and membranes over it; each element of the
// kinds in degenerate (counted from 1) has all its nodes at node 1.
std::string FoldedShellInput(int nx, int ny, const std::vector<int>& degenerate = {}) {
  InputWriter in;
  in.Moduli = {3e7, 1.25e7};
  in.Materials = {{1, 0.2, 2.5, 1e-5, 1, 2}};
  const int columns = 2 * nx + 1;
  for (int j = 0; j <= 2 * ny; ++j)
    for (int i = 0; i <= 2 * nx; ++i) {
      const double x = 0.5 * i, y = 0.4 * j + 0.05 * i;
      in.AddNode(x, y, 0.8 * std::sin(0.3 * x), test::kFree);
    }
  const int ref = in.AddNode(100, 0, 0, test::kFixed);
  auto id = [&](int i, int j) { return j * columns + i + 1; };
  int count[4] = {};
  auto element = [&](int kind, const char* keyword, std::vector<int> nodes, int status) {
    ++count[kind];
    for (int d : degenerate)
      if (d == count[kind]) nodes.assign(nodes.size(), 1);
    std::string s;
    char b[64];
    for (int n : nodes) std::snprintf(b, sizeof b, "%8d", n), s += b;
    std::snprintf(b, sizeof b, "%8d%8d 0.2 %d 0", ref, 1, status);
    in.Kind(keyword).Raw.push_back(s + b);
  };
  for (int ey = 0; ey < ny; ++ey)
    for (int ex = 0; ex < nx; ++ex) {
      const int i = 2 * ex, j = 2 * ey;
      auto n = [&](int di, int dj) { return id(i + di, j + dj); };
      const std::vector<int> q8{n(0, 0), n(1, 0), n(2, 0), n(2, 1), n(2, 2), n(1, 2), n(0, 2), n(0, 1)};
      std::vector<int> q9 = q8;
      q9.push_back(n(1, 1));
      element(0, "PLATE_Q9", q9, 3);
      element(1, "MEMBRANE_Q8", q8, 1);
      for (const std::vector<int>& t : {std::vector<int>{n(0, 0), n(1, 0), n(2, 0), n(1, 1), n(0, 2), n(0, 1)},
                                        std::vector<int>{n(2, 2), n(1, 2), n(0, 2), n(1, 1), n(2, 0), n(2, 1)}}) {
        element(2, "PLATE_T6", t, 3);
        element(3, "MEMBRANE_T6", t, 1);
      }
    }
  return in.Text();
}

class ElementFormingTest : public test::SolverTest {
 protected:
  void TearDown() override {
    ForcedThreadCount = 0;
    TEquilibrium::ForcedPath = nullptr;
    SolverTest::TearDown();
  }
  struct Assembled {
    std::vector<double> K;
    TErrorMessage error;
    int32_t progress = 0;
    int64_t poolCalls = 0;  // calls of the worker pool made by the assembly
  };
  // The material stiffness of the input assembled in memory on that many
  // threads, in the sparse layout when asked.
  Assembled Assemble(const std::string& text, int32_t threads, bool sparse, int stopAfter = -1) {
    ForcedThreadCount = threads;
    const TFactorPath supernodal = TFactorPath::Supernodal;
    TEquilibrium::ForcedPath = sparse ? &supernodal : nullptr;
    dir.Write("m.IN", text);
    test::RecordingModel m;
    m.Create(dir.Path("m"));
    TEquilibrium& eq = *m.Equilibrium;
    eq.BuildProfile();
    if (sparse) {
      EXPECT_TRUE(eq.PlanSparseMatrix(0));
    }
    EXPECT_EQ(eq.SparseLayout(), sparse);
    TMatrixArray K;
    eq.NewMatrix(K);
    m.stopAfter = stopAfter;
    const int64_t calls = WaitCounts().calls.load();
    AssembleStiffnessInMemory(m, K.data(), true, false);
    Assembled a;
    a.poolCalls = WaitCounts().calls.load() - calls;
    a.K.assign(K.begin(), K.end());
    a.error = ErrorMessage;
    a.progress = m.lastProgress;
    ErrorMessage.Clear();
    TEquilibrium::ForcedPath = nullptr;
    return a;
  }
};

// The masses of the input on that many threads: one per equation
// (definition 1) or the consistent matrix (2), then the nodes' totals.
std::vector<double> FormedMasses(const test::TempDir& dir, const std::string& text, int32_t threads,
                                 int32_t definition) {
  ForcedThreadCount = threads;
  dir.Write("m.IN", text);
  test::RecordingModel m;
  m.Create(dir.Path("m"));
  TEquilibrium& eq = *m.Equilibrium;
  eq.BuildProfile();
  std::vector<double> M(size_t(definition == 1 ? eq.EquationCount : eq.MatrixSize()), 0.0);
  AssembleLumpedMasses(m, definition, M.data());
  EXPECT_EQ(ErrorMessage.Code, 0);
  M.insert(M.end(), m.Nodes->MassTotals.begin(), m.Nodes->MassTotals.end());
  ForcedThreadCount = 0;
  return M;
}

bool FormedBitsEqual(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST_F(ElementFormingTest, StiffnessIsTheSameToTheBitOnAnyNumberOfThreads) {
  const std::string text = FoldedShellInput(12, 6);
  for (const bool sparse : {false, true}) {
    const Assembled one = Assemble(text, 1, sparse);
    ASSERT_EQ(one.error.Code, 0);
    EXPECT_EQ(one.poolCalls, 0);
    double largest = 0;
    for (const double x : one.K) largest = std::max(largest, std::fabs(x));
    EXPECT_GT(largest, 0.0);
    for (const int32_t threads : {2, 3, 8}) {
      const Assembled many = Assemble(text, threads, sparse);
      EXPECT_EQ(many.error.Code, 0);
      EXPECT_GT(many.poolCalls, 0) << "on " << threads << " threads the workers formed nothing";
      EXPECT_TRUE(FormedBitsEqual(one.K, many.K)) << threads << " threads, sparse " << sparse;
      EXPECT_EQ(many.progress, one.progress);
    }
  }
}

TEST_F(ElementFormingTest, MassesAndTheirTotalsAreTheSameToTheBitOnAnyNumberOfThreads) {
  const std::string text = FoldedShellInput(12, 6);
  for (const int32_t definition : {1, 2}) {
    const std::vector<double> one = FormedMasses(dir, text, 1, definition);
    double total = 0;
    for (const double x : one) total += x;
    EXPECT_GT(total, 0.0);
    for (const int32_t threads : {3, 8})
      EXPECT_TRUE(FormedBitsEqual(one, FormedMasses(dir, text, threads, definition)))
          << threads << " threads, definition " << definition;
  }
}

TEST_F(ElementFormingTest, TheFirstFailingElementIsReportedAsOnOneThread) {
  // Nine-node plates 40 and 71 span no plane; on one thread the assembly
  // stops at 40 with the plates before it added.
  const std::string text = FoldedShellInput(12, 8, {40, 71});
  const Assembled one = Assemble(text, 1, false);
  ASSERT_EQ(one.error.Code, kErrJacobian);
  EXPECT_EQ(one.error.Element, 40);
  EXPECT_EQ(one.error.KindName, "PlateQ9");
  for (const int32_t threads : {3, 8}) {
    const Assembled many = Assemble(text, threads, false);
    EXPECT_EQ(many.error.Code, one.error.Code);
    EXPECT_EQ(many.error.Element, one.error.Element);
    EXPECT_EQ(many.error.KindName, one.error.KindName);
    EXPECT_TRUE(FormedBitsEqual(one.K, many.K)) << threads << " threads";
  }
}

TEST_F(ElementFormingTest, AStopRequestEndsTheAssembly) {
  const std::string text = FoldedShellInput(12, 8);
  const Assembled whole = Assemble(text, 8, false);
  EXPECT_EQ(whole.progress, 2 * 12 * 8);  // the last kind's last element: six-node membranes
  const Assembled stopped = Assemble(text, 8, false, 0);
  EXPECT_EQ(stopped.error.Code, 0);
  EXPECT_LT(stopped.progress, 12 * 8);  // the plates' step ended before its last element
  EXPECT_FALSE(FormedBitsEqual(whole.K, stopped.K));
}

}  // namespace
}  // namespace solver
