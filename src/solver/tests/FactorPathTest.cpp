// Protects the choice of factorisation behind the analyses: the supernodal
// path gives the profile path's displacements on whole models (within 1e-10
// of the largest), the same eigenvalues of modal and buckling runs, and the
// same error records for a mechanism, a freedom without stiffness and a
// modulus that is not a number; a matrix on its scratch file keeps to the
// profile path; unforced, the path of the lower estimated cost is taken
// where its factor fits the memory bound; a run neither path can hold is
// refused before it starts, with the memory it needs and the memory there
// is; the plan made beside the loads, or beside a vibration or buckling
// run's preparation, changes nothing of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "solver/ElementKinds.h"
#include "solver/Equilibrium.h"
#include "solver/SolverMath.h"
#include "solver/SupernodalSolver.h"
#include "solver/WorkerPool.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::ResultModel;
using test::RunInput;
using test::kAlongX;
using test::kFixed;
using test::kFree;

// Keeps the eigenvalues of a modal or buckling run beside the rest.
class PathEigenModel : public ResultModel {
 public:
  void EigenResults(int32_t iterationsDone, int32_t count, const double* values, const double* errs) override {
    iterations = iterationsDone;
    eigenvalues.assign(values, values + count);
    errors.assign(errs, errs + count);
  }
  int32_t iterations = 0;
  std::vector<double> eigenvalues, errors;
};

class FactorPathTest : public test::SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    // The unforced choice is under test: the environment may not force it.
    if (const char* v = std::getenv("KORVAN_SOLVER_PATH")) savedPath_ = v;
    unsetenv("KORVAN_SOLVER_PATH");
  }
  void TearDown() override {
    TEquilibrium::ForcedPath = nullptr;
    TStatic::ForceMatrixFile = false;
    TEquilibrium::ProfileTermLimit = TEquilibrium::kMaxProfileTerms;
    ForcedMemoryLimit = 0;
    ForcedThreadCount = 0;
    if (savedPath_) setenv("KORVAN_SOLVER_PATH", savedPath_->c_str(), 1);
    SolverTest::TearDown();
  }
  // The model run on one path (none: the unforced choice), with the error
  // record it ended with.
  struct Run {
    std::unique_ptr<PathEigenModel> model;
    TErrorMessage error;
  };
  Run On(std::optional<TFactorPath> path, const std::string& text) {
    const TFactorPath chosen = path.value_or(TFactorPath::Profile);
    TEquilibrium::ForcedPath = path ? &chosen : nullptr;
    ErrorMessage.Clear();
    dir.Write("m.IN", text);
    Run r;
    r.model = std::make_unique<PathEigenModel>();
    r.model->Create(dir.Path("m"));
    r.model->Run();
    r.error = ErrorMessage;
    TEquilibrium::ForcedPath = nullptr;
    return r;
  }

 private:
  std::optional<std::string> savedPath_;
};

// The largest difference of a and b against the largest magnitude in a.
double PathDifference(const std::vector<double>& a, const std::vector<double>& b) {
  EXPECT_EQ(a.size(), b.size());
  double largest = 0, diff = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    largest = std::max(largest, std::fabs(a[i]));
    diff = std::max(diff, std::fabs(a[i] - b[i]));
  }
  return largest > 0 ? diff / largest : diff;
}

// The input's static control block replaced by another analysis's.
std::string AsAnalysis(InputWriter in, int analysis, const std::string& title, const std::string& control) {
  in.Analysis = analysis;
  std::string text = in.Text();
  const std::string old = "STATIC ANALYSIS CONTROL\n" + in.Control + "\n";
  text.replace(text.find(old), old.size(), title + "\n" + control + "\n");
  return text;
}

// A grillage of beams on a square of nx x nx nodes, its edge clamped, with
// three load cases: large enough for the dissection of the node graph.
// Numbered row by row, or with halves, every other column first: a profile
// of half the grillage's width in every column.
InputWriter Grillage(int nx, bool halves = false) {
  InputWriter in;
  auto number = [&](int i, int j) {
    if (!halves) return j * nx + i + 1;
    const int even = (nx + 1) / 2 * nx;
    return i % 2 == 0 ? j * ((nx + 1) / 2) + i / 2 + 1 : even + j * (nx / 2) + i / 2 + 1;
  };
  std::vector<std::pair<int, int>> at(size_t(nx) * nx);
  for (int j = 0; j < nx; ++j)
    for (int i = 0; i < nx; ++i) at[size_t(number(i, j) - 1)] = {i, j};
  for (const auto& [i, j] : at) {
    const bool edge = i == 0 || j == 0 || i == nx - 1 || j == nx - 1;
    in.AddNode(i, j, 0.01 * i * j, edge ? kFixed : kFree);
  }
  const int ref = in.AddNode(-5, -5, 10, kFixed);
  for (int j = 0; j < nx; ++j)
    for (int i = 0; i < nx; ++i) {
      if (i + 1 < nx) in.Element("BEAM", number(i, j), number(i + 1, j), ref);
      if (j + 1 < nx) in.Element("BEAM", number(i, j), number(i, j + 1), ref);
    }
  in.Cases = 3;
  in.Load(number(nx / 2, nx / 2), 1, {0, 0, -10, 0, 0, 0});
  in.Load(number(nx / 2 + 1, nx / 2), 2, {3, 2, 0, 0.5, 0, 0});
  in.Load(number(1, 1), 3, {0, 0, 4, 0, 0, 1});
  return in;
}

// A plane frame of nx columns and ny storeys of beams, fixed at the
// ground, its top nodes pressed down.
InputWriter Tower(int nx, int ny) {
  InputWriter in;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) in.AddNode(3.0 * i, 0, 3.0 * j, j == 0 ? kFixed : kFree);
  const int ref = in.AddNode(0, 10, 0, kFixed);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int k = j * nx + i + 1;
      if (j < ny) in.Element("BEAM", k, k + nx, ref);
      if (j > 0 && i + 1 < nx) in.Element("BEAM", k, k + 1, ref);
    }
  for (int i = 0; i < nx; ++i) in.Load(ny * nx + i + 1, 1, {0, 0, -100, 0, 0, 0});
  return in;
}

// A braced portal of beams, run second order.
InputWriter SecondOrderFrame() {
  InputWriter in;
  for (int i = 0; i < 3; ++i) in.AddNode(4.0 * i, 0, 0, kFixed);
  for (int i = 0; i < 3; ++i) in.AddNode(4.0 * i, 0, 3, kFree);
  in.AddNode(0, 10, 0, kFixed);
  in.AddNode(0, 10, 3, kFixed);
  in.Sections[0][4] = in.Sections[0][5];
  for (int i = 1; i <= 3; ++i) in.Element("BEAM", i, i + 3, 7);
  in.Element("BEAM", 4, 5, 8);
  in.Element("BEAM", 5, 6, 8);
  in.Element("TRUSS", 1, 5, 7);
  in.Element("TRUSS", 3, 5, 7);
  in.Load(4, 1, {15, 0, -200, 0, 0, 0});
  in.Load(6, 1, {0, 0, -300, 0, 0, 0});
  in.Control = "1 0 2 1 20 1e-10 1e-10 1e-10 0 0 0";
  return in;
}

TEST_F(FactorPathTest, BothPathsGiveTheSameDisplacements) {
  const std::pair<const char*, std::string> models[] = {
      {"every element kind", test::ReadFixture("allkinds.IN")},
      {"grillage", Grillage(14).Text()},
      {"second-order frame", SecondOrderFrame().Text()},
  };
  for (const auto& [name, text] : models) {
    SCOPED_TRACE(name);
    const Run profile = On(TFactorPath::Profile, text);
    const Run supernodal = On(TFactorPath::Supernodal, text);
    ASSERT_EQ(profile.error.Code, 0);
    ASSERT_EQ(supernodal.error.Code, 0);
    EXPECT_EQ(profile.model->Equilibrium->Supernodal(), nullptr);
    EXPECT_NE(supernodal.model->Equilibrium->Supernodal(), nullptr);
    const std::vector<double>& a = profile.model->displacements;
    const std::vector<double>& b = supernodal.model->displacements;
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    double largest = 0, diff = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      largest = std::max(largest, std::fabs(a[i]));
      diff = std::max(diff, std::fabs(a[i] - b[i]));
    }
    EXPECT_GT(largest, 0);
    EXPECT_LE(diff, 1e-10 * largest);
    EXPECT_EQ(profile.model->increments.size(), supernodal.model->increments.size());
  }
}

TEST_F(FactorPathTest, APlanMadeBesideTheLoadsGivesTheRunOfAPlanMadeBeforeThem) {
  // On one thread the static run's ordering and analysis are made before
  // its loads; on more, on a thread of their own beside them. The order,
  // the displacements and the steps shown are the same to the bit, and a
  // plan refused for memory with no profile to fall back on ends both runs
  // with the same error before any stiffness is assembled.
  const std::pair<const char*, std::string> models[] = {
      {"every element kind", test::ReadFixture("allkinds.IN")},
      {"grillage", Grillage(14).Text()},
  };
  for (const auto& [name, text] : models) {
    SCOPED_TRACE(name);
    ForcedThreadCount = 1;
    const Run before = On(TFactorPath::Supernodal, text);
    ForcedThreadCount = 4;
    const Run beside = On(TFactorPath::Supernodal, text);
    ForcedThreadCount = 0;
    ASSERT_EQ(before.error.Code, 0);
    ASSERT_EQ(beside.error.Code, 0);
    ASSERT_NE(before.model->Equilibrium->Supernodal(), nullptr);
    ASSERT_NE(beside.model->Equilibrium->Supernodal(), nullptr);
    EXPECT_EQ(before.model->Equilibrium->Supernodal()->FillOrder(), beside.model->Equilibrium->Supernodal()->FillOrder());
    ASSERT_FALSE(before.model->displacements.empty());
    EXPECT_EQ(before.model->displacements, beside.model->displacements);
    EXPECT_EQ(before.model->steps, beside.model->steps);
  }
  // The factor's working memory grows with the threads: the room is short
  // of what one thread needs.
  const std::string text = Grillage(14).Text();
  ForcedThreadCount = 1;
  const Run sparse = On(TFactorPath::Supernodal, text);
  ASSERT_EQ(sparse.error.Code, 0);
  const uint64_t noRoom = uint64_t(sparse.model->Equilibrium->BytesInUse) +
                          uint64_t(sparse.model->Equilibrium->Supernodal()->WorkingBytes()) / 2;
  TEquilibrium::ProfileTermLimit = sparse.model->Equilibrium->ProfileSize() - 1;
  ForcedMemoryLimit = noRoom;
  ForcedThreadCount = 1;
  const Run refusedBefore = On(std::nullopt, text);
  ForcedThreadCount = 4;
  const Run refusedBeside = On(std::nullopt, text);
  ForcedThreadCount = 0;
  ForcedMemoryLimit = 0;
  TEquilibrium::ProfileTermLimit = TEquilibrium::kMaxProfileTerms;
  EXPECT_EQ(refusedBefore.error.Code, kErrOutOfMemory);
  for (const Run* r : {&refusedBefore, &refusedBeside}) {
    EXPECT_EQ(r->error.Code, refusedBefore.error.Code);
    // The megabytes it needed, which grow with the threads, beyond the room.
    EXPECT_GT(int64_t(r->error.Item) * 1048576, int64_t(noRoom));
    EXPECT_EQ(r->error.Element, refusedBefore.error.Element);
    EXPECT_TRUE(r->model->displacements.empty());
    for (const std::string& step : r->model->steps) EXPECT_EQ(step.find("stiffness"), std::string::npos) << step;
  }
}

TEST_F(FactorPathTest, ModalAndBucklingRunsFindTheSameEigenvaluesOnBothPaths) {
  // A grillage vibrating with lumped and with consistent masses, and
  // buckling under the compression a static run saved: every eigenvalue,
  // the iterations and the Sturm check's verdict (an error record when
  // eigenvalues were missed) agree, the supernodal run holding sparse
  // matrices.
  InputWriter grillage = Grillage(12);
  InputWriter pressed = Tower(8, 10);
  pressed.Restart = 1;
  const std::string saved = pressed.Text();
  const std::pair<const char*, std::string> models[] = {
      {"lumped masses", AsAnalysis(grillage, 2, "MODAL ANALYSIS CONTROL", "0 1 1 0 60 8 16 1e-10 1e-10")},
      {"consistent masses", AsAnalysis(grillage, 2, "MODAL ANALYSIS CONTROL", "0 1 2 0 60 8 16 1e-10 1e-10")},
      {"consistent masses and loads", AsAnalysis(grillage, 2, "MODAL ANALYSIS CONTROL", "0 1 2 1 60 8 16 1e-10 1e-10")},
      {"buckling", AsAnalysis(pressed, 3, "BUCKLING ANALYSIS CONTROL", "0 1 60 4 10 1e-10 1e-10")},
  };
  for (const auto& [name, text] : models) {
    SCOPED_TRACE(name);
    if (std::string(name) == "buckling") {
      ASSERT_EQ(On(TFactorPath::Profile, saved).error.Code, 0);
    }
    const Run profile = On(TFactorPath::Profile, text);
    const Run supernodal = On(TFactorPath::Supernodal, text);
    ASSERT_EQ(profile.error.Code, 0);
    EXPECT_EQ(supernodal.error.Code, 0);
    EXPECT_EQ(profile.model->Equilibrium->Supernodal(), nullptr);
    EXPECT_NE(supernodal.model->Equilibrium->Supernodal(), nullptr);
    ASSERT_FALSE(profile.model->eigenvalues.empty());
    EXPECT_GT(profile.model->eigenvalues[0], 0);
    EXPECT_EQ(supernodal.model->iterations, profile.model->iterations);
    EXPECT_LE(PathDifference(profile.model->eigenvalues, supernodal.model->eigenvalues), 1e-10);
    // The supernodal run holds its matrices sparse, not in profiles.
    EXPECT_LT(supernodal.model->Equilibrium->BytesInUse, profile.model->Equilibrium->BytesInUse);
  }
}

TEST_F(FactorPathTest, ModalAndBucklingPlansMadeBesideTheirPreparationGiveTheRunsOfOneThread) {
  // On one thread the ordering and analysis of a vibration or buckling run
  // are made when the run waits for them; on more, on a thread of their
  // own beside the vectors, the saved state and a diagonal mass's nodal
  // terms. The order, the eigenvalues, the mode shapes and the steps shown
  // are the same to the bit; a plan refused for memory with no profile to
  // fall back on ends both with the same error before any stiffness is
  // assembled.
  InputWriter grillage = Grillage(12);
  InputWriter pressed = Tower(8, 10);
  pressed.Restart = 1;
  const std::string saved = pressed.Text();
  struct Case {
    const char* name;
    std::string text;
    bool buckling;
  };
  const Case cases[] = {
      {"lumped masses", AsAnalysis(grillage, 2, "MODAL ANALYSIS CONTROL", "0 1 1 0 60 8 16 1e-10 1e-10"), false},
      {"lumped masses and loads", AsAnalysis(grillage, 2, "MODAL ANALYSIS CONTROL", "0 1 1 1 60 8 16 1e-10 1e-10"),
       false},
      {"consistent masses and loads",
       AsAnalysis(grillage, 2, "MODAL ANALYSIS CONTROL", "0 1 2 1 60 8 16 1e-10 1e-10"), false},
      {"buckling", AsAnalysis(pressed, 3, "BUCKLING ANALYSIS CONTROL", "0 1 60 4 10 1e-10 1e-10"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.buckling) {
      ASSERT_EQ(On(TFactorPath::Profile, saved).error.Code, 0);
    }
    ForcedThreadCount = 1;
    const Run alone = On(TFactorPath::Supernodal, c.text);
    ForcedThreadCount = 4;
    const Run beside = On(TFactorPath::Supernodal, c.text);
    ForcedThreadCount = 0;
    ASSERT_EQ(alone.error.Code, 0);
    ASSERT_EQ(beside.error.Code, 0);
    ASSERT_NE(alone.model->Equilibrium->Supernodal(), nullptr);
    ASSERT_NE(beside.model->Equilibrium->Supernodal(), nullptr);
    EXPECT_EQ(alone.model->Equilibrium->Supernodal()->FillOrder(), beside.model->Equilibrium->Supernodal()->FillOrder());
    ASSERT_FALSE(alone.model->eigenvalues.empty());
    EXPECT_EQ(alone.model->eigenvalues, beside.model->eigenvalues);
    EXPECT_EQ(alone.model->iterations, beside.model->iterations);
    ASSERT_FALSE(alone.model->displacements.empty());
    EXPECT_EQ(alone.model->displacements, beside.model->displacements);
    EXPECT_EQ(alone.model->steps, beside.model->steps);
    EXPECT_EQ(alone.model->Equilibrium->BytesInUse, beside.model->Equilibrium->BytesInUse);

    // The factor's working memory grows with the threads: the room is short
    // of what one thread needs, and the profile beyond its addresses.
    const uint64_t noRoom = uint64_t(alone.model->Equilibrium->BytesInUse) +
                            uint64_t(alone.model->Equilibrium->Supernodal()->WorkingBytes()) / 2;
    TEquilibrium::ProfileTermLimit = alone.model->Equilibrium->ProfileSize() - 1;
    ForcedMemoryLimit = noRoom;
    ForcedThreadCount = 1;
    const Run refusedAlone = On(std::nullopt, c.text);
    ForcedThreadCount = 4;
    const Run refusedBeside = On(std::nullopt, c.text);
    ForcedThreadCount = 0;
    ForcedMemoryLimit = 0;
    TEquilibrium::ProfileTermLimit = TEquilibrium::kMaxProfileTerms;
    EXPECT_EQ(refusedAlone.error.Code, kErrOutOfMemory);
    for (const Run* r : {&refusedAlone, &refusedBeside}) {
      EXPECT_EQ(r->error.Code, refusedAlone.error.Code);
      // The megabytes it needed beyond the room, and the room there was.
      EXPECT_GT(int64_t(r->error.Item) * 1048576, int64_t(noRoom));
      EXPECT_EQ(r->error.Element, refusedAlone.error.Element);
      EXPECT_TRUE(r->model->eigenvalues.empty());
      EXPECT_TRUE(r->model->displacements.empty());
      for (const std::string& step : r->model->steps) EXPECT_EQ(step.find("stiffness"), std::string::npos) << step;
    }
  }
}

TEST_F(FactorPathTest, UnforcedThePathOfTheLowerCostIsTakenWhereItsFactorFits) {
  // A small grillage numbered row by row factors on its profile sooner than
  // its equations could be ordered; numbered by halves, its profile is many
  // times its supernodal factor's work, and it takes that path while the
  // factor fits the memory bound. A run gives to the bit the displacements
  // of its path forced.
  const std::string small = Grillage(14).Text(), large = Grillage(24, true).Text();
  const Run forced[2][2] = {{On(TFactorPath::Profile, small), On(TFactorPath::Supernodal, small)},
                            {On(TFactorPath::Profile, large), On(TFactorPath::Supernodal, large)}};
  const TEquilibrium& eq = *forced[1][1].model->Equilibrium;
  ASSERT_NE(eq.Supernodal(), nullptr);
  // A machine with room for the run's arrays, but neither for the
  // supernodal factor nor for the profile beside them: the profile goes to
  // its file.
  const uint64_t tight = uint64_t(eq.BytesInUse) + uint64_t(eq.Supernodal()->WorkingBytes()) / 2;
  ASSERT_LT(tight, uint64_t(forced[1][0].model->Equilibrium->BytesInUse));
  struct Case {
    const char* name;
    int large;
    uint64_t limit;
    bool supernodal;
  } cases[] = {
      {"small, ample memory", 0, 0, false},
      {"large, ample memory", 1, 0, true},
      {"large, a factor that does not fit", 1, tight, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForcedMemoryLimit = c.limit;
    const Run r = On(std::nullopt, c.large ? large : small);
    ForcedMemoryLimit = 0;
    ASSERT_EQ(r.error.Code, 0);
    EXPECT_EQ(r.model->Equilibrium->Supernodal() != nullptr, c.supernodal);
    const Run& reference = forced[c.large][c.supernodal];
    if (c.limit == 0)
      EXPECT_EQ(r.model->displacements, reference.model->displacements);
    else  // in blocks on its file, its sums in another order
      EXPECT_LE(PathDifference(reference.model->displacements, r.model->displacements), 1e-9);
  }
  // Forced, the supernodal path is taken despite the cost and the bound.
  ForcedMemoryLimit = tight;
  const Run pressed = On(TFactorPath::Supernodal, large);
  ForcedMemoryLimit = 0;
  EXPECT_NE(pressed.model->Equilibrium->Supernodal(), nullptr);
  EXPECT_NE(forced[0][1].model->Equilibrium->Supernodal(), nullptr);
  EXPECT_EQ(pressed.model->displacements, forced[1][1].model->displacements);
}

TEST_F(FactorPathTest, TheSupernodalPathNeedsNoRoomForTheProfile) {
  // A grillage whose profile takes more than its sparse matrix and factor,
  // on a one-processor machine with room for the run's arrays beside the sparse ones but
  // not beside the profile: it still runs in memory, supernodal, to the
  // same displacements as with memory to spare.
  const std::string text = Grillage(56).Text();
  const Run profile = On(TFactorPath::Profile, text);
  const Run roomy = On(TFactorPath::Supernodal, text);
  ASSERT_EQ(profile.error.Code, 0);
  // One thread: each thread's fronts would take their own memory.
  ForcedThreadCount = 1;
  ForcedMemoryLimit = uint64_t(profile.model->Equilibrium->BytesInUse) - 1;
  const Run tight = On(std::nullopt, text);
  ForcedThreadCount = 0;
  ASSERT_EQ(tight.error.Code, 0);
  EXPECT_NE(tight.model->Equilibrium->Supernodal(), nullptr);
  EXPECT_LT(tight.model->Equilibrium->BytesInUse, profile.model->Equilibrium->BytesInUse / 2);
  EXPECT_EQ(tight.model->displacements, roomy.model->displacements);

  // Without supports there, the equations of the vanished pivots are named
  // from the supernodal order, as no profile fits to name them.
  InputWriter loose = Grillage(56);
  for (auto& node : loose.Nodes)
    if (&node != &loose.Nodes.back()) std::fill(std::begin(node.Codes), std::end(node.Codes), 0);
  ForcedThreadCount = 1;
  const Run failed = On(std::nullopt, loose.Text());
  ForcedThreadCount = 0;
  EXPECT_NE(failed.model->Equilibrium->Supernodal(), nullptr);
  EXPECT_EQ(failed.error.Code, kErrSingularStiffness);
  EXPECT_GE(failed.error.Element, 1);
  EXPECT_TRUE(failed.model->increments.empty());
  const std::vector<int32_t>& named = failed.model->Equilibrium->ZeroPivotTable;
  EXPECT_EQ(int32_t(named.size() - size_t(std::count(named.begin(), named.end(), 0))), failed.error.Element);
}

TEST_F(FactorPathTest, AMatrixOnItsFileStaysOnTheProfilePath) {
  const std::string text = Grillage(8).Text();
  const Run memory = On(TFactorPath::Profile, text);
  TStatic::ForceMatrixFile = true;
  const Run file = On(TFactorPath::Supernodal, text);
  ASSERT_EQ(file.error.Code, 0);
  EXPECT_EQ(file.model->Equilibrium->Supernodal(), nullptr);
  EXPECT_EQ(file.model->displacements, memory.model->displacements);
}

TEST_F(FactorPathTest, AProfileBeyondItsAddressesRunsOnlyOnTheSupernodalPath) {
  // The term limit lowered one under a grillage's profile: the supernodal
  // path, which lays out its own sparse matrix, runs it to the displacements
  // of a run under the limit; every run that would hold the profile itself
  // is refused with error 15 before it hands over any result.
  const std::string text = Grillage(14).Text();
  const Run under = On(TFactorPath::Profile, text);
  const Run sparse = On(TFactorPath::Supernodal, text);
  ASSERT_EQ(under.error.Code, 0);
  ASSERT_EQ(sparse.error.Code, 0);
  ASSERT_NE(sparse.model->Equilibrium->Supernodal(), nullptr);
  const int64_t terms = under.model->Equilibrium->ProfileSize();
  const uint64_t noRoom = uint64_t(sparse.model->Equilibrium->BytesInUse) +
                          uint64_t(sparse.model->Equilibrium->Supernodal()->WorkingBytes()) / 2;
  struct Case {
    const char* name;
    int64_t limit;
    std::optional<TFactorPath> forced;
    bool file;
    uint64_t memory;
    int32_t code;
  } cases[] = {
      {"profile path at the limit", terms, TFactorPath::Profile, false, 0, 0},
      {"unforced beyond the limit", terms - 1, std::nullopt, false, 0, 0},
      {"supernodal forced beyond the limit", terms - 1, TFactorPath::Supernodal, false, 0, 0},
      {"profile path forced beyond the limit", terms - 1, TFactorPath::Profile, false, 0, kErrInvalidTopology},
      {"matrix on its file beyond the limit", terms - 1, TFactorPath::Supernodal, true, 0, kErrInvalidTopology},
      // Memory is what the run lacks then, not anything of the model.
      {"supernodal factor without room", terms - 1, std::nullopt, false, noRoom, kErrOutOfMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEquilibrium::ProfileTermLimit = c.limit;
    TStatic::ForceMatrixFile = c.file;
    ForcedMemoryLimit = c.memory;
    const Run r = On(c.forced, text);
    TEquilibrium::ProfileTermLimit = TEquilibrium::kMaxProfileTerms;
    TStatic::ForceMatrixFile = false;
    ForcedMemoryLimit = 0;
    EXPECT_EQ(r.error.Code, c.code);
    // How much the declined path needed: more than the memory it was given.
    if (c.code == kErrOutOfMemory) {
      EXPECT_GT(uint64_t(r.error.Item) * 1048576u, c.memory - 1048576u);
    }
    const TEquilibrium& eq = *r.model->Equilibrium;
    EXPECT_EQ(eq.ProfileAddressed(), c.limit >= terms);
    EXPECT_EQ(eq.ProfileSize(), terms);
    if (c.code != 0) {
      EXPECT_TRUE(r.model->displacements.empty());
      EXPECT_TRUE(r.model->increments.empty());
      EXPECT_TRUE(r.model->beam.empty());
      if (c.code == kErrOutOfMemory) {
        // Refused before any matrix was assembled, with the megabytes the
        // factor needed and those the machine has.
        EXPECT_EQ(r.error.Element, int32_t(c.memory / 1048576));
        EXPECT_GT(int64_t(r.error.Item) * 1048576, int64_t(c.memory));
        for (const std::string& step : r.model->steps) EXPECT_EQ(step.find("stiffness"), std::string::npos) << step;
      }
      continue;
    }
    if (c.forced == TFactorPath::Profile)
      EXPECT_EQ(r.model->displacements, under.model->displacements);
    else
      EXPECT_EQ(r.model->displacements, sparse.model->displacements);
    EXPECT_LE(PathDifference(under.model->displacements, r.model->displacements), 1e-10);
    EXPECT_EQ(r.model->beam, c.forced == TFactorPath::Profile ? under.model->beam : sparse.model->beam);
    EXPECT_EQ(r.model->increments.size(), 1u);
  }

  // A mechanism beyond the limit: its equations are named from the
  // supernodal order, as no profile exists to name them.
  InputWriter loose = Grillage(9);
  for (auto& node : loose.Nodes)
    if (&node != &loose.Nodes.back()) std::fill(std::begin(node.Codes), std::end(node.Codes), 0);
  const Run named = On(std::nullopt, loose.Text());
  ASSERT_EQ(named.error.Code, kErrSingularStiffness);
  TEquilibrium::ProfileTermLimit = named.model->Equilibrium->ProfileSize() - 1;
  const Run failed = On(std::nullopt, loose.Text());
  TEquilibrium::ProfileTermLimit = TEquilibrium::kMaxProfileTerms;
  EXPECT_FALSE(failed.model->Equilibrium->ProfileAddressed());
  EXPECT_EQ(failed.error.Code, kErrSingularStiffness);
  EXPECT_GE(failed.error.Element, 1);
  EXPECT_TRUE(failed.model->increments.empty());
  const std::vector<int32_t>& marks = failed.model->Equilibrium->ZeroPivotTable;
  EXPECT_EQ(int32_t(marks.size() - size_t(std::count(marks.begin(), marks.end(), 0))), failed.error.Element);
}

TEST_F(FactorPathTest, ModalAndBucklingBeyondTheProfilesAddressesRunOnlyOnTheSupernodalPath) {
  // Beyond the lowered term limit the eigenvalues of the supernodal path
  // are those of a run under it; the profile path forced is refused with
  // error 15 and no eigenvalues.
  InputWriter grillage = Grillage(10);
  InputWriter pressed = Tower(6, 8);
  pressed.Restart = 1;
  const std::string saved = pressed.Text();
  const std::pair<const char*, std::string> models[] = {
      {"lumped masses", AsAnalysis(grillage, 2, "MODAL ANALYSIS CONTROL", "0 1 1 0 60 6 12 1e-10 1e-10")},
      {"consistent masses", AsAnalysis(grillage, 2, "MODAL ANALYSIS CONTROL", "0 1 2 0 60 6 12 1e-10 1e-10")},
      {"buckling", AsAnalysis(pressed, 3, "BUCKLING ANALYSIS CONTROL", "0 1 60 4 10 1e-10 1e-10")},
  };
  for (const auto& [name, text] : models) {
    SCOPED_TRACE(name);
    if (std::string(name) == "buckling") {
      ASSERT_EQ(On(TFactorPath::Profile, saved).error.Code, 0);
    }
    const Run under = On(TFactorPath::Supernodal, text);
    ASSERT_EQ(under.error.Code, 0);
    ASSERT_FALSE(under.model->eigenvalues.empty());
    TEquilibrium::ProfileTermLimit = under.model->Equilibrium->ProfileSize() - 1;
    const Run beyond = On(std::nullopt, text);
    const Run profile = On(TFactorPath::Profile, text);
    TEquilibrium::ProfileTermLimit = TEquilibrium::kMaxProfileTerms;
    EXPECT_EQ(beyond.error.Code, 0);
    EXPECT_FALSE(beyond.model->Equilibrium->ProfileAddressed());
    EXPECT_NE(beyond.model->Equilibrium->Supernodal(), nullptr);
    EXPECT_EQ(beyond.model->eigenvalues, under.model->eigenvalues);
    EXPECT_EQ(beyond.model->iterations, under.model->iterations);
    EXPECT_EQ(profile.error.Code, kErrInvalidTopology);
    EXPECT_TRUE(profile.model->eigenvalues.empty());
    EXPECT_TRUE(profile.model->displacements.empty());
  }
}

TEST_F(FactorPathTest, FailuresEndWithTheSameErrorRecordOnBothPaths) {
  InputWriter sliding;
  sliding.AddNode(0, 0, 0, kAlongX);
  sliding.AddNode(2, 0, 0, kAlongX);
  sliding.Element("TRUSS", 1, 2);
  sliding.Load(2, 1, {10, 0, 0, 0, 0, 0});
  // A grillage whose clamped edge is let go: six free motions of a body.
  InputWriter loose = Grillage(9);
  for (auto& node : loose.Nodes)
    if (&node != &loose.Nodes.back()) std::fill(std::begin(node.Codes), std::end(node.Codes), 0);
  // A bar along X whose far node is also free across it: no stiffness there.
  InputWriter across;
  across.AddNode(0, 0, 0, kFixed);
  across.AddNode(2, 0, 0, {0, 0, 1, 1, 1, 1});
  across.Element("TRUSS", 1, 2);
  across.Load(2, 1, {10, 0, 0, 0, 0, 0});
  InputWriter nan;
  nan.AddNode(0, 0, 0, kFixed);
  nan.AddNode(2, 0, 0, kAlongX);
  nan.Element("TRUSS", 1, 2);
  nan.Load(2, 1, {10, 0, 0, 0, 0, 0});
  nan.Curves.push_back({0, 0, 0, 0});
  nan.Materials[0].Curve = 2;
  const std::pair<const char*, InputWriter> models[] = {
      {"a bar free to slide along itself", sliding},
      {"a grillage without supports", loose},
      {"a freedom without stiffness", across},
      {"a modulus that is not a number", nan},
  };
  for (const auto& [name, in] : models) {
    SCOPED_TRACE(name);
    const Run profile = On(TFactorPath::Profile, in.Text());
    const Run supernodal = On(TFactorPath::Supernodal, in.Text());
    EXPECT_EQ(profile.error.Code, kErrSingularStiffness);
    EXPECT_EQ(supernodal.error.Code, profile.error.Code);
    EXPECT_EQ(supernodal.error.Element, profile.error.Element);
    EXPECT_EQ(supernodal.error.Node, profile.error.Node);
    EXPECT_EQ(supernodal.error.Dof, profile.error.Dof);
    EXPECT_TRUE(supernodal.model->increments.empty());
    EXPECT_EQ(supernodal.model->Equilibrium->ZeroPivotTable, profile.model->Equilibrium->ZeroPivotTable);
  }
}

}  // namespace
}  // namespace solver
