// Protects the element matrices formed on worker threads: the stiffness of a
// folded shell of every surface kind with a frame of beams, ribs and
// trusses on it, assembled in memory in the profile and in the sparse
// layout, is the same to the last bit on 1, 2, 3 and 8 threads, and so are
// its lumped and consistent masses and the nodes' mass totals; an element
// that fails on a worker is reported, and the matrix left as it is, exactly
// as on one thread (the first failing element in order); a stop request
// ends the assembly. The element loops after the solve (strains, stresses,
// equilibrated nodal forces with the bars' temperature loads, their sum in
// the equations and the nodal results handed to the model) give the same
// bits on those threads as on one, and stop at the same failing element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "solver/Element.h"
#include "solver/Equilibrium.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/WorkerPool.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;

// A strip of nx x ny cells on a cylinder (every element's frame its own),
// each cell a shell of a nine-node plate and an eight-node membrane and two
// shells of six-node plates and membranes over it; beams and three-node
// ribs along the node rows and trusses along the node columns, some of each
// under temperature loads of every case. Each element of degenerateKind (a keyword) counted
// in degenerate (from 1) has all its nodes at node 1. When loaded, every
// second surface and every third bar of each kind carries a load of each
// case besides: the nine-node plates and six-node membranes loads varying
// over their nodes, the six-node plates a concentrated load inside them,
// the eight-node membranes, three-node ribs and trusses their own weight,
// the beams a uniform load.
std::string FoldedShellInput(int nx, int ny, int cases = 1, const std::string& degenerateKind = "",
                             const std::vector<int>& degenerate = {}, bool loaded = false) {
  InputWriter in;
  in.Cases = cases;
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
  auto degenerated = [&](const char* keyword, int number) {
    return keyword == degenerateKind && std::find(degenerate.begin(), degenerate.end(), number) != degenerate.end();
  };
  int count[4] = {};
  auto element = [&](int kind, const char* keyword, std::vector<int> nodes, int status) {
    if (degenerated(keyword, ++count[kind])) nodes.assign(nodes.size(), 1);
    if (loaded && count[kind] % 2 == 0)
      for (int c = 1; c <= cases; ++c) {
        char b[160];
        std::string rest;
        const std::string name = keyword;
        if (name == "MEMBRANE_Q8") {
          std::snprintf(b, sizeof b, "%g", 0.5 * c + 0.25);
          rest = b;
        } else if (name == "PLATE_T6") {
          std::snprintf(b, sizeof b, "0 0 %g %g 0 0 0.3 %g", -4.0 * c, 0.5 * c, 0.1 * c);
          rest = b;
        } else {
          for (size_t a = 0; a < nodes.size(); ++a) {
            const double z = -1.0 - 0.3 * double(a) - 0.7 * c;
            if (name == "PLATE_Q9")
              std::snprintf(b, sizeof b, "%s%d %g %g %g", a ? "\n" : "", nodes[a], z, 0.1 * c, -0.2 * double(a));
            else
              std::snprintf(b, sizeof b, "%s%d %g %g 0", a ? "\n" : "", nodes[a], 0.5 * z, 0.2 * c - 0.1 * double(a));
            rest += b;
          }
        }
        in.ElementLoad(keyword, count[kind], c, name == "MEMBRANE_Q8" ? 'G' : name == "PLATE_T6" ? 'P' : 'V', rest);
      }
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
  auto bar = [&](const char* keyword, int a, int b, int every, const char* values) {
    const int number = int(in.Kind(keyword).Elements.size()) + 1;
    if (degenerated(keyword, number)) a = b = 1;
    in.Element(keyword, a, b, ref);
    if (loaded && number % 3 == 0)
      for (int c = 1; c <= cases; ++c) {
        char load[128];
        if (std::string(keyword) == "BEAM")
          std::snprintf(load, sizeof load, "%d 0 %d -3 0 0 0\n%d 0 %d -3 0 0 0", a, c, b, c);
        else
          std::snprintf(load, sizeof load, "%d", c);
        in.ElementLoad(keyword, number, c, std::string(keyword) == "BEAM" ? 'V' : 'G', load);
      }
    if (number % every != 0) return;
    for (int c = 1; c <= cases; ++c) {
      char load[128];
      std::snprintf(load, sizeof load, "%d %d%s\n%d %d%s", a, 10 * c + number % 3, values, b, 20 - c, values);
      in.ElementLoad(keyword, number, c, 'T', load);
    }
  };
  for (int j = 0; j <= 2 * ny; ++j)
    for (int i = 0; i < 2 * nx; ++i) bar("BEAM", id(i, j), id(i + 1, j), 5, " 3 -2");
  for (int j = 0; j <= 2 * ny; ++j)
    for (int i = 0; i < 2 * nx; i += 2) {
      const int number = int(in.Kind("TBEAM").Raw.size()) + 1;
      int nodes[3] = {id(i, j), id(i + 1, j), id(i + 2, j)};
      if (degenerated("TBEAM", number)) nodes[0] = nodes[1] = nodes[2] = 1;
      char line[96];
      std::snprintf(line, sizeof line, "%d %d %d %d 1 1", nodes[0], nodes[1], nodes[2], ref);
      in.RawElement("TBEAM", line);
      if (loaded && number % 3 == 0)
        for (int c = 1; c <= cases; ++c) in.ElementLoad("TBEAM", number, c, 'G', std::to_string(c));
      if (number % 4 != 0) continue;
      for (int c = 1; c <= cases; ++c) {
        std::snprintf(line, sizeof line, "%d %d 2 1\n%d %d 0 1\n%d %d -2 1", nodes[0], 5 * c, nodes[1], 10 - c,
                      nodes[2], 4 + c);
        in.ElementLoad("TBEAM", number, c, 'T', line);
      }
    }
  for (int i = 0; i <= 2 * nx; ++i)
    for (int j = 0; j < 2 * ny; ++j) bar("TRUSS", id(i, j), id(i, j + 1), 7, "");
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

// Kinds whose elements 40 and 71 are made to fail: on one thread a loop
// stops at element 40 of that kind with the elements before it done.
struct FailingKind {
  const char* keyword;
  const char* kindName;
};
constexpr FailingKind kFailingKinds[] = {
    {"PLATE_Q9", "PlateQ9"}, {"BEAM", "Beam"}, {"TBEAM", "TBeam"}, {"TRUSS", "Truss"}};

TEST_F(ElementFormingTest, TheFirstFailingElementIsReportedAsOnOneThread) {
  // Nine-node plates with all nodes at one point span no plane; bars
  // between one node and itself have no axis.
  for (const FailingKind& failing : kFailingKinds) {
    const std::string text = FoldedShellInput(12, 8, 1, failing.keyword, {40, 71});
    const Assembled one = Assemble(text, 1, false);
    ASSERT_EQ(one.error.Code, kErrJacobian) << failing.keyword;
    EXPECT_EQ(one.error.Element, 40);
    EXPECT_EQ(one.error.KindName, failing.kindName);
    for (const int32_t threads : {3, 8}) {
      const Assembled many = Assemble(text, threads, false);
      EXPECT_EQ(many.error.Code, one.error.Code);
      EXPECT_EQ(many.error.Element, one.error.Element);
      EXPECT_EQ(many.error.KindName, one.error.KindName);
      EXPECT_TRUE(FormedBitsEqual(one.K, many.K)) << threads << " threads, " << failing.keyword;
    }
  }
}

TEST_F(ElementFormingTest, AStopRequestEndsTheAssembly) {
  const std::string text = FoldedShellInput(12, 8);
  const Assembled whole = Assemble(text, 8, false);
  EXPECT_EQ(whole.progress, (2 * 12 + 1) * 2 * 8);  // the last kind's last element: trusses
  const Assembled stopped = Assemble(text, 8, false, 0);
  EXPECT_EQ(stopped.error.Code, 0);
  EXPECT_LT(stopped.progress, 12 * 8);  // the plates' step ended before its last element
  EXPECT_FALSE(FormedBitsEqual(whole.K, stopped.K));
}

// Keeps every kind's nodal results as the model's hooks receive them, in
// the order they come.
class SweptResultModel : public test::RecordingModel {
 public:
  void MembraneQ8Results(const double* v, int32_t index) override { Keep(v, index); }
  void MembraneT6Results(const double* v, int32_t index) override { Keep(v, index); }
  void PlateQ9Results(const double* v, int32_t index) override { Keep(v, index); }
  void PlateT6Results(const double* v, int32_t index) override { Keep(v, index); }
  void TrussResults(const double* v, int32_t index) override { Keep(v, index); }
  void TBeamResults(const double* v, int32_t index) override { Keep(v, index); }
  // Every beam's end forces at once.
  void BeamResults(const double* v) override {
    results.insert(results.end(), v, v + width * size_t(Elements->Items(kind).Count));
  }
  void Keep(const double* v, int32_t index) {
    results.push_back(double(index));
    results.insert(results.end(), v, v + width);
  }
  int32_t kind = 0;
  size_t width = 0;
  std::vector<double> results;
};

struct SweptSteps {
  // Strains, stresses, nodal forces, their sum in the equations and results of every kind.
  std::vector<double> values;
  TErrorMessage error;
  std::vector<int64_t> poolCalls;  // per kind
};

// Two steps of the stress increment, the equilibrated nodal forces, their
// sum in the equations and the nodal results of every kind of the input on
// that many threads, under a smooth displacement field of two cases given
// at every node.
SweptSteps SweepSteps(const test::TempDir& dir, const std::string& text, int32_t threads) {
  ForcedThreadCount = threads;
  dir.Write("m.IN", text);
  SweptResultModel m;
  m.Create(dir.Path("m"));
  TNode& nodes = *m.Nodes;
  nodes.NewNodeArray(nodes.TotalDisplacements);
  for (int32_t i = 1; i <= nodes.Count; ++i)
    for (int32_t c = 1; c <= m.CaseCount; ++c) {
      const double x = nodes.Record(i).X, y = nodes.Record(i).Y, z = nodes.Record(i).Z;
      for (int32_t d = 0; d < 6; ++d) nodes.At(nodes.TotalDisplacements, i, c)[d] = 1e-3 * c * std::sin(0.7 * x + 0.3 * (d + 1) * y - z);
    }
  SweptSteps s;
  std::vector<double> F(size_t(m.Equilibrium->EquationCount) * size_t(m.CaseCount));
  for (int32_t k = 1; k <= m.Elements->Count() && s.error.Code == 0; ++k) {
    const int64_t calls = WaitCounts().calls.load();
    TElement& kind = m.Elements->Items(k);
    kind.NewStateStore(kind.Stresses);
    kind.NewStateStore(kind.Strains);
    kind.InitAnalysis();
    for (int step = 0; step < 2 && ErrorMessage.Code == 0; ++step) kind.EvaluateStressIncrement();
    if (ErrorMessage.Code == 0) kind.EvaluateEquilibratedLoads();
    if (ErrorMessage.Code == 0) kind.AssembleEquilibratedLoads(F.data());
    m.kind = k;
    m.width = size_t(kind.NodeCount) * size_t(m.CaseCount) * size_t(kind.StateValues);
    if (ErrorMessage.Code == 0) kind.WriteResults();
    for (const TSwapDouble* store : {kind.Strains.get(), kind.Stresses.get()})
      for (int64_t i = 1; i <= store->Count(); ++i) s.values.push_back(store->GetValue(i));
    s.values.insert(s.values.end(), kind.NodalForces.begin(), kind.NodalForces.end());
    s.error = ErrorMessage;
    ErrorMessage.Clear();
    s.poolCalls.push_back(WaitCounts().calls.load() - calls);
  }
  s.values.insert(s.values.end(), F.begin(), F.end());
  s.values.insert(s.values.end(), m.results.begin(), m.results.end());
  ForcedThreadCount = 0;
  return s;
}

TEST_F(ElementFormingTest, StrainsStressesAndNodalForcesAreTheSameToTheBitOnAnyNumberOfThreads) {
  const std::string text = FoldedShellInput(12, 6, 2);
  const SweptSteps one = SweepSteps(dir, text, 1);
  ASSERT_EQ(one.error.Code, 0);
  EXPECT_EQ(one.poolCalls, std::vector<int64_t>(7, 0));
  double largest = 0;
  for (const double x : one.values) largest = std::max(largest, std::fabs(x));
  EXPECT_GT(largest, 0.0);
  for (const int32_t threads : {2, 3, 8}) {
    const SweptSteps many = SweepSteps(dir, text, threads);
    EXPECT_EQ(many.error.Code, 0);
    ASSERT_EQ(many.poolCalls.size(), 7u);
    // The last kind, the trusses, works its forces on one thread.
    for (size_t k = 0; k < 6; ++k)
      EXPECT_GT(many.poolCalls[k], 0) << "on " << threads << " threads the workers took no element of kind " << k + 1;
    EXPECT_TRUE(FormedBitsEqual(one.values, many.values)) << threads << " threads";
  }
}

TEST_F(ElementFormingTest, TheFirstElementFailingInTheElementLoopsIsReportedAsOnOneThread) {
  for (const FailingKind& failing : kFailingKinds) {
    const std::string text = FoldedShellInput(12, 8, 2, failing.keyword, {40, 71});
    const SweptSteps one = SweepSteps(dir, text, 1);
    ASSERT_NE(one.error.Code, 0) << failing.keyword;
    EXPECT_EQ(one.error.Element, 40);
    EXPECT_EQ(one.error.KindName, failing.kindName);
    for (const int32_t threads : {3, 8}) {
      const SweptSteps many = SweepSteps(dir, text, threads);
      EXPECT_EQ(many.error.Code, one.error.Code);
      EXPECT_EQ(many.error.Element, one.error.Element);
      EXPECT_EQ(many.error.KindName, one.error.KindName);
      EXPECT_TRUE(FormedBitsEqual(one.values, many.values)) << threads << " threads, " << failing.keyword;
    }
  }
}

// The element loads of every kind of the input assembled on that many
// threads, kind by kind: the load vector set, the beams' end loads, the
// nodes' load resultants and constrained totals (when totals, else the
// loads go in without them), and with masses the masses the loads along
// gravity make (one per equation) and the nodes' mass totals.
struct AssembledLoads {
  std::vector<double> values;
  TErrorMessage error;
  std::vector<int64_t> poolCalls;  // per kind
};

AssembledLoads AssembleLoads(const test::TempDir& dir, const std::string& text, int32_t threads, bool totals,
                             bool masses) {
  ForcedThreadCount = threads;
  dir.Write("m.IN", text);
  test::RecordingModel m;
  m.Create(dir.Path("m"));
  TNode& nodes = *m.Nodes;
  const size_t cases = size_t(m.CaseCount), equations = size_t(m.Equilibrium->EquationCount);
  if (totals) {
    nodes.LoadResultants.assign(6 * cases, 0.0);
    nodes.ConstrainedLoadTotals.assign(6 * cases, 0.0);
  }
  std::vector<double> P(equations * cases), M(masses ? equations : 0);
  AssembledLoads a;
  for (int32_t k = 1; k <= m.Elements->Count() && ErrorMessage.Code == 0; ++k) {
    TElement& kind = m.Elements->Items(k);
    kind.InitAnalysis();
    const int64_t calls = WaitCounts().calls.load();
    if (masses)
      kind.AssembleElementLoads(P.data(), M.data(), nullptr, 1);
    else
      kind.AssembleElementLoads(P.data());
    a.poolCalls.push_back(WaitCounts().calls.load() - calls);
    if (kind.EndLoads)
      for (int64_t i = 1; i <= kind.EndLoads->Count(); ++i) {
        double e[6];
        kind.EndLoads->Get6(i, e);
        a.values.insert(a.values.end(), e, e + 6);
      }
  }
  a.error = ErrorMessage;
  ErrorMessage.Clear();
  for (const std::vector<double>* v : {&P, &M, &nodes.LoadResultants, &nodes.ConstrainedLoadTotals, &nodes.MassTotals})
    a.values.insert(a.values.end(), v->begin(), v->end());
  ForcedThreadCount = 0;
  return a;
}

TEST_F(ElementFormingTest, ElementLoadsAreTheSameToTheBitOnAnyNumberOfThreads) {
  const std::string text = FoldedShellInput(12, 6, 2, "", {}, true);
  struct Case {
    bool totals, masses;
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    const AssembledLoads one = AssembleLoads(dir, text, 1, c.totals, c.masses);
    ASSERT_EQ(one.error.Code, 0);
    EXPECT_EQ(one.poolCalls, std::vector<int64_t>(7, 0));
    double largest = 0;
    for (const double x : one.values) largest = std::max(largest, std::fabs(x));
    EXPECT_GT(largest, 0.0);
    for (const int32_t threads : {2, 3, 8}) {
      const AssembledLoads many = AssembleLoads(dir, text, threads, c.totals, c.masses);
      EXPECT_EQ(many.error.Code, 0);
      ASSERT_EQ(many.poolCalls.size(), 7u);
      for (size_t k = 0; k < 7; ++k)
        EXPECT_GT(many.poolCalls[k], 0) << "on " << threads << " threads the workers took no load of kind " << k + 1;
      EXPECT_TRUE(FormedBitsEqual(one.values, many.values))
          << threads << " threads, totals " << c.totals << ", masses " << c.masses;
    }
  }
}

TEST_F(ElementFormingTest, TheFirstElementFailingInTheLoadsIsReportedAsOnOneThread) {
  // Element 40 of each kind is loaded (every second surface, every third
  // bar from the third on: the beams' and trusses' 42nd, the ribs' 42nd).
  for (const FailingKind& failing : kFailingKinds) {
    const std::string keyword = failing.keyword;
    const int first = keyword == "PLATE_Q9" ? 40 : 42;
    const std::string text = FoldedShellInput(12, 8, 2, failing.keyword, {first, 72}, true);
    const AssembledLoads one = AssembleLoads(dir, text, 1, true, false);
    ASSERT_EQ(one.error.Code, kErrJacobian) << failing.keyword;
    EXPECT_EQ(one.error.Element, first);
    EXPECT_EQ(one.error.KindName, failing.kindName);
    for (const int32_t threads : {3, 8}) {
      const AssembledLoads many = AssembleLoads(dir, text, threads, true, false);
      EXPECT_EQ(many.error.Code, one.error.Code);
      EXPECT_EQ(many.error.Element, one.error.Element);
      EXPECT_EQ(many.error.KindName, one.error.KindName);
      EXPECT_TRUE(FormedBitsEqual(one.values, many.values)) << threads << " threads, " << failing.keyword;
    }
  }
}

}  // namespace
}  // namespace solver
