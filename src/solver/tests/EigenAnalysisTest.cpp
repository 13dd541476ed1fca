// Protects the modal and buckling analyses: natural frequencies and critical
// loads of beams against their closed forms, and buckling from the state a
// static run leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "solver/ElementKinds.h"
#include "solver/Equilibrium.h"
#include "solver/Material.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::ResultModel;
using test::TempDir;

class EigenModel : public ResultModel {
 public:
  void EigenResults(int32_t done, int32_t count, const double* values, const double* errs) override {
    iterations = done;
    eigenvalues.assign(values, values + count);
    errors.assign(errs, errs + count);
  }
  int32_t iterations = 0;
  std::vector<double> eigenvalues, errors;
};

// Runs the input with its analysis control block in place of the static one.
std::unique_ptr<EigenModel> RunAs(const TempDir& dir, InputWriter in, int analysis, const std::string& title,
                                  const std::string& control) {
  in.Analysis = analysis;
  std::string text = in.Text();
  const std::string old = "STATIC ANALYSIS CONTROL\n" + in.Control + "\n";
  if (!title.empty()) text.replace(text.find(old), old.size(), title + "\n" + control + "\n");
  dir.Write("m.IN", text);
  auto m = std::make_unique<EigenModel>();
  m->Create(dir.Path("m"));
  m->Run();
  return m;
}

class EigenAnalysisTest : public test::SolverTest {
 protected:
  const double E = 2.1e8, A = 1e-3, I = 4e-6, L = 4;
};

// A beam along X bending in the XZ plane, n elements; ends by the flags.
InputWriter Beam(int n, double L, bool pinnedStart, bool supportedEnd) {
  InputWriter in;
  in.Sections = {{1e-3, 8e-4, 8e-4, 2e-6, 4e-6, 4e-6}};
  for (int i = 0; i <= n; ++i) {
    const bool first = i == 0, last = i == n;
    std::array<int, 6> c{first, 1, first || (last && supportedEnd), 1, first && !pinnedStart, 1};
    in.AddNode(L * i / n, 0, 0, c);
  }
  const int ref = in.AddNode(0, 1, 0, {1, 1, 1, 1, 1, 1});
  for (int i = 1; i <= n; ++i) in.Element("BEAM", i, i + 1, ref);
  return in;
}

TEST_F(EigenAnalysisTest, BeamFrequenciesMatchTheClosedForms) {
  // Consistent mass of the beam elements, 10 elements: the first bending
  // frequency of a simply supported and of a cantilever beam.
  struct Case {
    const char* name;
    bool pinned, supported;
    double beta;  // omega = beta^2 sqrt(E I / (m L^4))
  };
  for (const Case c : {Case{"simply supported", true, true, M_PI}, Case{"cantilever", false, false, 1.875104069}}) {
    SCOPED_TRACE(c.name);
    InputWriter in = Beam(10, L, c.pinned, c.supported);
    auto m = RunAs(dir, in, 2, "MODAL ANALYSIS CONTROL", "0 1 2 0 40 2 4 1e-10 1e-10");
    ASSERT_EQ(ErrorMessage.Code, 0);
    ASSERT_EQ(m->eigenvalues.size(), 4u);
    const double mass = m->Materials->Item(1).MassDensity * A;
    const double omega = c.beta * c.beta * std::sqrt(E * I / (mass * std::pow(L, 4)));
    EXPECT_NEAR(std::sqrt(m->eigenvalues[0]), omega, 1e-3 * omega);
    EXPECT_LT(m->errors[0], 1e-6);
    // Mode shapes come back as cases, one per subspace vector.
    EXPECT_EQ(m->displacements.size(), size_t(6 * 4 * m->Nodes->Count));
  }
}

TEST_F(EigenAnalysisTest, SpanLoadsAlongGravityVibrateAsTheEquivalentDensity) {
  // Lumped masses: a simply supported beam whose mass is its density, and
  // the same beam whose mass comes only from a span load of weight rho A g
  // per length along gravity (local y). Nodal values of mixed signs are
  // shared in proportion to the lumped masses, so that the total stays and
  // no node gets a negative mass.
  InputWriter dense = Beam(10, L, true, true);
  auto d = RunAs(dir, dense, 2, "MODAL ANALYSIS CONTROL", "0 1 1 0 40 2 4 1e-10 1e-10");
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_FALSE(d->eigenvalues.empty());
  const double rho = d->Materials->Item(1).MassDensity, q = rho * A * dense.Gravity;
  struct Case {
    const char* name;
    double q1, q2;  // intensities at the element's nodes
  };
  for (const Case c : {Case{"uniform", q, q}, Case{"mixed signs", 5 * q, -3 * q}}) {
    SCOPED_TRACE(c.name);
    InputWriter in = Beam(10, L, true, true);
    for (int e = 1; e <= 10; ++e) {
      char b[160];
      std::snprintf(b, sizeof b, "%d 0 %.15g 0 0 0 0\n%d 0 %.15g 0 0 0 0", e, c.q1, e + 1, c.q2);
      in.ElementLoad("BEAM", e, 1, 'V', b);
    }
    // No element masses: only the loads turned into masses.
    auto m = RunAs(dir, in, 2, "MODAL ANALYSIS CONTROL", "0 1 0 1 40 2 4 1e-10 1e-10");
    ASSERT_EQ(ErrorMessage.Code, 0);
    ASSERT_FALSE(m->eigenvalues.empty());
    EXPECT_NEAR(m->eigenvalues[0], d->eigenvalues[0], 1e-9 * d->eigenvalues[0]);
    double total = 0;
    for (int n = 1; n <= m->Nodes->Count; ++n) total += m->Nodes->MassTotals[size_t(6 * (n - 1) + 2)];
    EXPECT_NEAR(total, rho * A * L, 1e-9 * rho * A * L);
  }
}

TEST_F(EigenAnalysisTest, ColumnsBuckleAtTheEulerLoadOfTheirSavedState) {
  // A static run with restart saves the axial forces; the buckling run
  // then finds P_cr / P.
  struct Case {
    const char* name;
    bool pinned;
    double k;  // P_cr = k pi^2 E I / L^2
  };
  for (const Case c : {Case{"pinned", true, 1.0}, Case{"cantilever", false, 0.25}}) {
    SCOPED_TRACE(c.name);
    const int n = 10;
    const double P = 10;
    InputWriter in = Beam(n, L, c.pinned, c.pinned);
    in.Restart = 1;
    in.Load(n + 1, 1, {-P, 0, 0, 0, 0, 0});
    auto s = RunAs(dir, in, 1, "", "");
    ASSERT_EQ(ErrorMessage.Code, 0);
    auto b = RunAs(dir, in, 3, "BUCKLING ANALYSIS CONTROL", "0 1 40 1 3 1e-10 1e-10");
    ASSERT_EQ(ErrorMessage.Code, 0);
    const double exact = c.k * M_PI * M_PI * E * I / (L * L) / P;
    ASSERT_FALSE(b->eigenvalues.empty());
    EXPECT_NEAR(b->eigenvalues[0], exact, 1e-3 * exact);
  }
}

// A space frame of bays x bays x storeys of beams, held at the ground, its
// top nodes pressed down: its columns buckle in many modes of close load
// factors, which converge slowly in a subspace iteration.
InputWriter PressedSpaceFrame(int bays, int storeys) {
  InputWriter in;
  const int side = bays + 1;
  auto node = [&](int i, int j, int k) { return k * side * side + j * side + i + 1; };
  for (int k = 0; k <= storeys; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) in.AddNode(5.0 * i, 5.0 * j, 3.5 * k, k == 0 ? test::kFixed : test::kFree);
  const int ref = in.AddNode(-1000, -777, -500, test::kFixed);
  for (int k = 1; k <= storeys; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        in.Element("BEAM", node(i, j, k - 1), node(i, j, k), ref);
        if (i + 1 < side) in.Element("BEAM", node(i, j, k), node(i + 1, j, k), ref);
        if (j + 1 < side) in.Element("BEAM", node(i, j, k), node(i, j + 1, k), ref);
      }
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) in.Load(node(i, j, storeys), 1, {0, 0, -100, 0, 0, 0});
  return in;
}

TEST_F(EigenAnalysisTest, TheIterationRunsOnWhileCloseEigenvaluesStillConverge) {
  // At the dialog's defaults (6 factors, a subspace of 12, 20 iterations,
  // 1e-10) the frame's first 6 factors did not all meet the tolerance: the
  // run stored 6 factors of which 3 had converged. Its limit now follows the
  // pace of convergence: it finds every factor as a run given 400 iterations.
  // Locked and shifted, they now converge within 20: a run given 10 shows
  // the limit following the pace.
  InputWriter frame = PressedSpaceFrame(2, 8);
  frame.Restart = 1;
  RunAs(dir, frame, 1, "", "");
  ASSERT_EQ(ErrorMessage.Code, 0);
  auto ample = RunAs(dir, frame, 3, "BUCKLING ANALYSIS CONTROL", "0 1 400 6 12 1e-10 1e-5");
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_GE(ErrorMessage.Element, 6);
  const int32_t needed = ample->iterations;
  auto defaults = RunAs(dir, frame, 3, "BUCKLING ANALYSIS CONTROL", "0 1 10 6 12 1e-10 1e-5");
  ASSERT_EQ(ErrorMessage.Code, 0);
  EXPECT_GE(ErrorMessage.Element, 6);
  EXPECT_GT(defaults->iterations, 10);
  EXPECT_EQ(defaults->iterations, needed);
  ASSERT_EQ(defaults->eigenvalues.size(), ample->eigenvalues.size());
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(defaults->eigenvalues[k], ample->eigenvalues[k]) << k;
  // A fixed limit would have stopped it short.
  EXPECT_GT(needed, 10);
}

TEST_F(EigenAnalysisTest, TheBucklingRunTakesTheFillOrderItsStaticRunKept) {
  // On the supernodal path the static run that saves its state keeps its
  // fill order; the buckling run after it takes that order instead of
  // ordering the same pattern again, and finds the very factors it finds
  // ordering afresh. A kept order cut short, or of another pattern, is not
  // taken.
  const TFactorPath supernodal = TFactorPath::Supernodal;
  struct TPathGuard {
    ~TPathGuard() { TEquilibrium::ForcedPath = nullptr; }
  } guard;
  TEquilibrium::ForcedPath = &supernodal;
  InputWriter frame = PressedSpaceFrame(2, 4);
  frame.Restart = 1;
  RunAs(dir, frame, 1, "", "");
  ASSERT_EQ(ErrorMessage.Code, 0);
  const std::string kept = dir.Path("m.ord");
  ASSERT_TRUE(std::filesystem::exists(kept));
  const std::string control = "0 1 40 3 6 1e-10 1e-5";
  auto taken = RunAs(dir, frame, 3, "BUCKLING ANALYSIS CONTROL", control);
  ASSERT_EQ(ErrorMessage.Code, 0);
  EXPECT_TRUE(taken->Equilibrium->FillOrderReused);
  ASSERT_FALSE(taken->eigenvalues.empty());

  const auto size = std::filesystem::file_size(kept);
  std::string bytes(size, '\0');
  std::ifstream(kept, std::ios::binary).read(bytes.data(), std::streamsize(size));
  std::string otherPattern = bytes;
  otherPattern[20] = char(otherPattern[20] ^ 1);  // the pattern's fingerprint
  for (const std::string& damaged : {bytes.substr(0, size - 4), otherPattern}) {
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << damaged;
    auto fresh = RunAs(dir, frame, 3, "BUCKLING ANALYSIS CONTROL", control);
    ASSERT_EQ(ErrorMessage.Code, 0);
    EXPECT_FALSE(fresh->Equilibrium->FillOrderReused);
    EXPECT_EQ(fresh->eigenvalues, taken->eigenvalues);
    EXPECT_EQ(fresh->iterations, taken->iterations);
  }
}

// A pinned column along X at y of n elements, pressed by P at its end, of
// the input's first section, node 1 the reference node: of length l and
// second moment I it buckles at k^2 pi^2 E I / (l^2 P), k = 1, 2, ..., in
// each plane it may bend in (plane: only in XZ).
void AddPinnedColumn(InputWriter& in, int n, double y, double length, bool plane, double P) {
  const int held = plane ? 1 : 0;
  const std::array<int, 6> first{1, 1, 1, 1, 0, held}, last{0, 1, 1, held, 0, held},
      inner{0, held, 0, held, 0, held};
  const int base = int(in.Nodes.size());
  for (int i = 0; i <= n; ++i) in.AddNode(length * i / n, y, 0, i == 0 ? first : i == n ? last : inner);
  for (int i = 1; i <= n; ++i) in.Element("BEAM", base + i, base + i + 1, 1);
  in.Load(base + n + 1, 1, {-P, 0, 0, 0, 0, 0});
}

// A column along X at y of n elements, held whole at x = 0 and free at its
// other end, pressed by P there: of length l it buckles at
// (2k - 1)^2 pi^2 E I / (4 l^2 P), k = 1, 2, ..., in each of its two planes.
void AddCantileverColumn(InputWriter& in, int n, double y, double length, double P) {
  const int base = int(in.Nodes.size());
  for (int i = 0; i <= n; ++i) in.AddNode(length * i / n, y, 0, i == 0 ? test::kFixed : test::kFree);
  for (int i = 1; i <= n; ++i) in.Element("BEAM", base + i, base + i + 1, 1);
  in.Load(base + n + 1, 1, {-P, 0, 0, 0, 0, 0});
}

struct EulerColumnsCase {
  const char* name;
  InputWriter in;
  std::vector<double> factors;  // the lowest six, in units of pi^2 E I1 / (L^2 P)
};

TEST_F(EigenAnalysisTest, TheDefaultsFindTheLowestEulerFactorsOfPinnedAndCantileverColumns) {
  // The parameter dialog's defaults: 6 factors, a subspace of 12, 20
  // iterations, 1e-10. One column bending about two axes, I2 = 2 I1: 1, 2,
  // 4, 8, 9 and 16 of the series 1, 4, 9, ... and 2, 8, 18, ..., whose
  // thirteenth, 64, lies far above the sixth. Sixteen columns held to one
  // plane, of lengths L / sqrt(1 + i / 20): 1, 1.05, ..., 1.25, the
  // thirteenth 1.6, close enough that 20 iterations do not reach the
  // tolerance (the subspace converges at about (1.25 / 1.6)^2 an
  // iteration). A cantilever column bending about two axes, I2 = 2 I1:
  // 1/4, 9/4, 25/4, 49/4 and 2/4, 18/4 of the two series, its seventh,
  // 50/4, within 2 % of its sixth.
  const double P = 10, I1 = 4e-6;
  EulerColumnsCase cases[3];
  cases[0].name = "one column, two axes";
  cases[0].in.Sections = {{A, 8e-4, 8e-4, 2e-6, I1, 2 * I1}};
  cases[0].in.AddNode(0, 1, 0, test::kFixed);  // the reference node
  AddPinnedColumn(cases[0].in, 20, 0, L, false, P);
  cases[0].factors = {1, 2, 4, 8, 9, 16};
  cases[1].name = "sixteen columns of close factors";
  cases[1].in.Sections = {{A, 8e-4, 8e-4, 2e-6, I1, I1}};
  cases[1].in.AddNode(0, 1, 0, test::kFixed);
  for (int i = 0; i < 16; ++i) AddPinnedColumn(cases[1].in, 10, 2.0 * (i + 1), L / std::sqrt(1 + i / 20.0), true, P);
  cases[1].factors = {1, 1.05, 1.1, 1.15, 1.2, 1.25};
  cases[2].name = "a cantilever column, two axes";
  cases[2].in.Sections = cases[0].in.Sections;
  cases[2].in.AddNode(0, 1, 0, test::kFixed);
  AddCantileverColumn(cases[2].in, 20, 0, L, P);
  cases[2].factors = {0.25, 0.5, 2.25, 4.5, 6.25, 12.25};
  const double unit = M_PI * M_PI * E * I1 / (L * L * P);
  for (EulerColumnsCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.in.Restart = 1;
    RunAs(dir, c.in, 1, "", "");
    ASSERT_EQ(ErrorMessage.Code, 0);
    auto b = RunAs(dir, c.in, 3, "BUCKLING ANALYSIS CONTROL", "0 1 20 6 12 1e-10 1e-5");
    ASSERT_EQ(ErrorMessage.Code, 0);
    EXPECT_GE(ErrorMessage.Element, 6);
    ASSERT_GE(b->eigenvalues.size(), 6u);
    for (size_t k = 0; k < 6; ++k)
      EXPECT_NEAR(b->eigenvalues[k], c.factors[k] * unit, 1e-3 * c.factors[k] * unit) << k;
  }
}

TEST_F(EigenAnalysisTest, FactorsTheSubspaceCannotPartEndAsFewerConvergedThanAsked) {
  // Two factors asked of a subspace of four (the dialog's sizes for two):
  // one column of factor 1 and four of 1.05 (1 + k 1e-5), k = 0 .. 3, in
  // units of pi^2 E I / (L^2 P). The second factor lies within 3e-5 of the
  // fifth, outside the subspace: its measure stalls, shifted or not. The run
  // ends without an error, its record saying that one converged; the first
  // factor is the Euler load of the single column.
  const double P = 10, I = 4e-6;
  InputWriter in;
  in.Sections = {{A, 8e-4, 8e-4, 2e-6, I, I}};
  in.AddNode(0, 1, 0, test::kFixed);
  AddPinnedColumn(in, 10, 2, L, true, P);
  for (int k = 0; k < 4; ++k) AddPinnedColumn(in, 10, 2.0 * (k + 2), L / std::sqrt(1.05 * (1 + k * 1e-5)), true, P);
  in.Restart = 1;
  RunAs(dir, in, 1, "", "");
  ASSERT_EQ(ErrorMessage.Code, 0);
  auto b = RunAs(dir, in, 3, "BUCKLING ANALYSIS CONTROL", "0 1 20 2 4 1e-10 1e-5");
  ASSERT_EQ(ErrorMessage.Code, 0);
  EXPECT_EQ(ErrorMessage.Element, 1);
  EXPECT_LT(b->iterations, 2000);  // the stall ends it, not the guard
  const double unit = M_PI * M_PI * E * I / (L * L * P);
  ASSERT_EQ(b->eigenvalues.size(), 4u);
  EXPECT_NEAR(b->eigenvalues[0], unit, 1e-4 * unit);
}

TEST_F(EigenAnalysisTest, AnEigenvalueOfMoreMultiplicityThanTheSubspaceHoldsWidensIt) {
  // Two factors asked of a subspace of four: one column of factor 1 and
  // four identical ones of 1.05, in units of pi^2 E I / (L^2 P). The four
  // equal factors cannot all lie in the three vectors left beside the
  // first, and the check below 1.01 times the second counted one missing:
  // the run ended with that error, on any start. A last start widens the
  // subspace by the factors missing and finds them all.
  const double P = 10, I = 4e-6;
  InputWriter in;
  in.Sections = {{A, 8e-4, 8e-4, 2e-6, I, I}};
  in.AddNode(0, 1, 0, test::kFixed);
  AddPinnedColumn(in, 10, 2, L, true, P);
  for (int k = 0; k < 4; ++k) AddPinnedColumn(in, 10, 2.0 * (k + 2), L / std::sqrt(1.05), true, P);
  in.Restart = 1;
  RunAs(dir, in, 1, "", "");
  ASSERT_EQ(ErrorMessage.Code, 0);
  auto b = RunAs(dir, in, 3, "BUCKLING ANALYSIS CONTROL", "0 1 20 2 4 1e-10 1e-5");
  ASSERT_EQ(ErrorMessage.Code, 0);
  EXPECT_GE(ErrorMessage.Element, 2);
  const double unit = M_PI * M_PI * E * I / (L * L * P);
  ASSERT_EQ(b->eigenvalues.size(), 5u);
  EXPECT_NEAR(b->eigenvalues[0], unit, 1e-4 * unit);
  for (size_t k = 1; k < 5; ++k) EXPECT_NEAR(b->eigenvalues[k], 1.05 * unit, 1e-4 * unit) << k;
  EXPECT_EQ(b->displacements.size(), size_t(6 * 5 * b->Nodes->Count));
  // The same for vibration: four identical beams of length L / 1.05^(1/4)
  // beside one of L; a beam's omega^2 goes as 1 / length^4, so theirs is
  // 1.05 times its.
  InputWriter beams;
  beams.Sections = in.Sections;
  beams.AddNode(0, 1, 0, test::kFixed);
  AddPinnedColumn(beams, 10, 2, L, true, P);
  for (int k = 0; k < 4; ++k) AddPinnedColumn(beams, 10, 2.0 * (k + 2), L / std::pow(1.05, 0.25), true, P);
  auto v = RunAs(dir, beams, 2, "MODAL ANALYSIS CONTROL", "0 1 1 0 20 2 4 1e-10 1e-10");
  ASSERT_EQ(ErrorMessage.Code, 0);
  EXPECT_GE(ErrorMessage.Element, 2);
  ASSERT_EQ(v->eigenvalues.size(), 5u);
  for (size_t k = 1; k < 5; ++k) EXPECT_NEAR(v->eigenvalues[k], 1.05 * v->eigenvalues[0], 1e-8 * v->eigenvalues[0]) << k;
}

TEST_F(EigenAnalysisTest, MalformedControlIsRefused) {
  // Fewer subspace vectors than eigenvalues would leave nothing to iterate.
  InputWriter in = Beam(4, L, true, true);
  EXPECT_THROW(RunAs(dir, in, 2, "MODAL ANALYSIS CONTROL", "0 1 2 0 40 3 3 1e-10 1e-10"), std::exception);
}

}  // namespace
}  // namespace solver
