// Protects the solver as a whole: one input with every element kind runs the
// static, modal and buckling analyses without error and hands results of
// every kind to the model's hooks. The addresses the assembly takes for the
// terms of every element of it, with a rigid body among them, are those of
// the term-by-term look-up, in the profile and in the sparse layout, and the
// sparse layout holds exactly the terms its elements couple.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "solver/Element.h"
#include "solver/ElementKinds.h"
#include "solver/Equilibrium.h"
#include "solver/Rigid.h"
#include "solver/tests/InputWriter.h"

namespace solver::test {
namespace {

// Keeps what every kind hands over, by hook name.
class CountingModel : public ResultModel {
 public:
  void Keep(const char* hook, const double* v, size_t n) {
    ++calls[hook];
    values[hook].insert(values[hook].end(), v, v + n * size_t(CaseCount));
  }
  void WinklerBeamSupportResults(const double* v, int32_t) override { Keep("WinklerBeam", v, 2 * 6); }
  void WinklerTBeamSupportResults(const double* v, int32_t) override { Keep("WinklerTBeam", v, 3 * 6); }
  void TrussResults(const double* v, int32_t) override { Keep("Truss", v, 2); }
  void BeamResults(const double* v) override { Keep("Beam", v, KindCount("Beam") * 2 * 6); }
  void TBeamResults(const double* v, int32_t) override { Keep("TBeam", v, 3 * 6); }
  void SpringResults(const double* v) override { Keep("Spring", v, KindCount("Spring") * 2 * 6); }
  void GapResults(const double* v) override { Keep("Gap", v, KindCount("Gap") * 2 * 6); }
  void MembraneQ8Results(const double* v, int32_t) override { Keep("MembraneQ8", v, 8 * 3); }
  void MembraneT6Results(const double* v, int32_t) override { Keep("MembraneT6", v, 6 * 3); }
  void PlateQ9Results(const double* v, int32_t) override { Keep("PlateQ9", v, 9 * 6); }
  void PlateT6Results(const double* v, int32_t) override { Keep("PlateT6", v, 6 * 6); }
  void WinklerQ8SupportResults(const double* v, int32_t) override { Keep("WinklerQ8", v, 8 * 3); }
  void WinklerT6SupportResults(const double* v, int32_t) override { Keep("WinklerT6", v, 6 * 3); }
  void SpringLine3Results(const double* v, int32_t) override { Keep("SpringLine3", v, 6 * 6); }
  void EigenResults(int32_t, int32_t count, const double* v, const double*) override {
    eigenvalues.assign(v, v + count);
  }
  void SeismicMasses(const double* v) override { masses.assign(v, v + 6 * size_t(Nodes->Count)); }
  double MassZ() const {
    double s = 0;
    for (size_t n = 0; n < masses.size(); n += 6) s += masses[n + 2];
    return s;
  }
  std::map<std::string, int> calls;
  std::map<std::string, std::vector<double>> values;
  std::vector<double> eigenvalues, masses;
};

bool AllFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

double Largest(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// A shell patch of each surface shape on an elastic bed, a frame of beams
// above it with its own beds, a truss, a spring, a gap, a line load and a
// line spring between the rib and the triangle's edge; loads on the plate,
// the triangle, the beam, the rib, the truss and the line load.
InputWriter Structure() {
  InputWriter in;
  in.Moduli = {3e7, 1.2e7, 5e4};  // E, G, bed and spring modulus
  in.Materials = {{1, 0.25, 2500, 1e-5, 1, 2}};
  const std::array<int, 6> free{0, 0, 0, 0, 0, 0}, fixed{1, 1, 1, 1, 1, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) in.AddNode(i, j, 0, i == 1 && j == 1 ? std::array<int, 6>{1, 1, 1, 0, 0, 0} : free);
  for (auto [x, y] : {std::pair{3, 0}, {4, 0}, {5, 0}, {4, 1}, {3, 2}, {3, 1}}) in.AddNode(x, y, 0, free);  // 10..15
  in.AddNode(10, 0, 0, fixed);   // 16: surface reference direction
  in.AddNode(2, 0, 2, free);     // 17
  in.AddNode(10, 10, 10, fixed);  // 18: line reference point
  in.AddNode(3, 0, 2, free);     // 19
  in.AddNode(4, 0, 2, free);     // 20
  in.AddNode(3, 0, 5, fixed);    // 21: above the line load, its local z upwards
  const std::string q8 = "1 2 3 6 9 8 7 4", t6 = "10 11 12 13 14 15";
  in.RawElement("MEMBRANE_Q8", q8 + " 16 1 0.2 1 0");
  in.RawElement("PLATE_Q9", q8 + " 5 16 1 0.2 3 0");
  in.RawElement("WINKLER_Q8_SUPPORT", "1 " + q8 + " 16 3 3 3");
  in.RawElement("MEMBRANE_T6", t6 + " 16 1 0.2 1 0");
  in.RawElement("PLATE_T6", t6 + " 16 1 0.2 3 0");
  in.RawElement("WINKLER_T6_SUPPORT", "1 " + t6 + " 16 3 3 3");
  in.Element("BEAM", 3, 17, 18);
  in.Element("BEAM", 20, 11, 18);
  in.RawElement("TBEAM", "17 19 20 18 1 1");
  in.RawElement("WINKLER_BEAM_SUPPORT", "1 3 17 18 3 3 3 0 0 0");
  in.RawElement("WINKLER_TBEAM_SUPPORT", "1 17 19 20 18 3 3 3 0 0 0");
  in.Element("TRUSS", 17, 12, 0);
  in.RawElement("SPRING", "19 13 3 3 3 0 0 0 19 13 0 0");
  in.RawElement("GAP", "20 14 -1 0.05 0 1e4 20 14 0 0 0 0 0");
  in.RawElement("LINE3LOAD", "17 19 20 21");
  in.RawElement("SPRING_L3", "17 19 20 10 11 12 3 3 3 0 0 0 18 1");
  in.Load(19, 1, {0, 0, -10, 0, 0, 0});
  std::string plate;
  for (int k = 1; k <= 9; ++k) plate += (k > 1 ? "\n" : "") + std::string("1 0 0 -2");
  in.ElementLoad("PLATE_Q9", 1, 1, 'V', plate);
  in.ElementLoad("MEMBRANE_T6", 1, 1, 'G', "1");
  in.ElementLoad("LINE3LOAD", 1, 1, 'V', "17 0 0 -3 0 0 0\n19 0 0 -3 0 0 0\n20 0 0 -3 0 0 0");
  // The second beam runs down from node 20: its local x is -Z.
  in.ElementLoad("BEAM", 2, 1, 'V', "20 4 0 0 0 0 0\n11 4 0 0 0 0 0");
  in.ElementLoad("TBEAM", 1, 1, 'G', "1");
  in.ElementLoad("TRUSS", 1, 1, 'G', "1");
  in.Restart = 1;  // the buckling run starts from the saved state
  return in;
}

std::unique_ptr<CountingModel> RunAnalysis(const TempDir& dir, InputWriter in, int analysis, const std::string& block) {
  in.Analysis = analysis;
  std::string text = in.Text();
  const std::string old = "STATIC ANALYSIS CONTROL\n" + in.Control + "\n";
  if (!block.empty()) text.replace(text.find(old), old.size(), block);
  dir.Write("m.IN", text);
  auto m = std::make_unique<CountingModel>();
  m->Create(dir.Path("m"));
  m->Run();
  return m;
}

TEST(AllKindsTest, EveryKindTakesPartInEveryAnalysis) {
  RegisterBuiltInKinds();
  ErrorMessage.Clear();
  TempDir dir;
  const InputWriter in = Structure();
  // Hooks per element, or once for the whole kind.
  struct Hook {
    const char* name;
    const char* kind;
    bool wholeKind;
  };
  const Hook hooks[] = {{"MembraneQ8", "MembraneQ8", false}, {"MembraneT6", "MembraneT6", false},
                        {"PlateQ9", "PlateQ9", false},       {"PlateT6", "PlateT6", false},
                        {"WinklerQ8", "WinklerQ8", false},   {"WinklerT6", "WinklerT6", false},
                        {"Beam", "Beam", true},              {"TBeam", "TBeam", false},
                        {"WinklerBeam", "Winkler_Beam", false}, {"WinklerTBeam", "Winkler_TBeam", false},
                        {"Truss", "Truss", false},           {"Spring", "Spring", true},
                        {"Gap", "Gap", true},                {"SpringLine3", "SpringLine3", false}};
  auto s = RunAnalysis(dir, in, 1, "");
  ASSERT_EQ(ErrorMessage.Code, 0);
  for (const Hook& h : hooks) {
    SCOPED_TRACE(h.name);
    ASSERT_GT(s->KindCount(h.kind), 0u);
    EXPECT_EQ(s->calls[h.name], h.wholeKind ? 1 : int(s->KindCount(h.kind)));
    EXPECT_TRUE(AllFinite(s->values[h.name]));
    // Every kind here carries something but the gap, which stays open.
    if (h.name != std::string("Gap")) {
      EXPECT_GT(Largest(s->values[h.name]), 0);
    }
  }
  ASSERT_FALSE(s->displacements.empty());
  EXPECT_TRUE(AllFinite(s->displacements));
  EXPECT_LT(s->U(19, 3), 0);
  // The loads of every loaded kind arrive: the plate's pressure, the
  // triangle's, rib's and truss's weights, the beam's span load, the line load.
  ASSERT_EQ(s->resultants.size(), 6u);
  const double rhoG = 2500e-3 * 9.81, A = 1e-3;
  const double weights = rhoG * 0.2 * 2 + rhoG * A * 2 + rhoG * A * std::sqrt(13.0);
  const double applied = -10 - 2 * 4 - 3 * 2 - 4 * 2 - weights;
  EXPECT_NEAR(s->resultants[2], applied, 1e-9);

  // Modal runs with the loads turned into masses and without: the loads add
  // their weight along gravity to the masses, whatever kind carries them.
  auto plain = RunAnalysis(dir, in, 2, "MODAL ANALYSIS CONTROL\n0 1 2 0 200 2 8 1e-8 1e-8\n");
  ASSERT_EQ(ErrorMessage.Code, 0);
  auto m = RunAnalysis(dir, in, 2, "MODAL ANALYSIS CONTROL\n0 1 2 1 200 2 8 1e-8 1e-8\n");
  ASSERT_EQ(ErrorMessage.Code, 0);
  EXPECT_NEAR(m->MassZ() - plain->MassZ(), -applied / 9.81, 1e-9);
  auto b = RunAnalysis(dir, in, 3, "BUCKLING ANALYSIS CONTROL\n0 1 40 1 3 1e-10 1e-10\n");
  ASSERT_EQ(ErrorMessage.Code, 0);
  for (const CountingModel* r : {m.get(), b.get()}) {
    ASSERT_GE(r->eigenvalues.size(), 2u);
    EXPECT_TRUE(AllFinite(r->eigenvalues));
    EXPECT_GT(r->eigenvalues[0], 0);
    EXPECT_GE(r->eigenvalues[1], r->eigenvalues[0]);
    // The mode shapes move the nodes of every kind; they come as cases.
    ASSERT_FALSE(r->displacements.empty());
    EXPECT_TRUE(AllFinite(r->displacements));
    const size_t modes = r->displacements.size() / size_t(6 * r->Nodes->Count);
    for (int32_t k = 1; k <= r->Elements->Count(); ++k) {
      const TElement& kind = r->Elements->Items(k);
      double moved = 0;
      for (const TElementRecord& e : kind.Records)
        for (int32_t a = 1; a <= kind.NodeCount; ++a)
          for (size_t c = 0; c < modes; ++c)
            for (size_t d = 0; d < 3; ++d)
              moved = std::max(moved, std::fabs(r->displacements[6 * (size_t(e[a] - 1) * modes + c) + d]));
      EXPECT_GT(moved, 0) << kind.KindName;
    }
  }
  ErrorMessage.Clear();
}

// The input of every kind with nodes 19 and 20 (the rib's, the spring's and
// the gap's) made one rigid body: the rib's two members share the body's
// equations.
void WriteWithRigidPair(TempDir& dir, const std::string& name) {
  std::string text = Structure().Text();
  for (const int node : {19, 20}) {
    char head[16];
    std::snprintf(head, sizeof head, "\n%8d", node);
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find('\n', at + 1);
    ASSERT_EQ(text.substr(end - 8, 8), "       0");
    text.replace(end - 8, 8, "       1");
  }
  dir.Write(name, text);
}

TEST(AllKindsTest, EachElementsTermAddressesAreThoseOfTheTermByTermLookUp) {
  RegisterBuiltInKinds();
  ErrorMessage.Clear();
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WriteWithRigidPair(dir, "m.IN"));
  const TFactorPath supernodal = TFactorPath::Supernodal;
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "profile");
    TEquilibrium::ForcedPath = sparse ? &supernodal : nullptr;
    CountingModel m;
    m.Create(dir.Path("m"));
    ASSERT_EQ(ErrorMessage.Code, 0);
    ASSERT_EQ(m.Rigid->Count, 1);
    TEquilibrium& eq = *m.Equilibrium;
    eq.BuildProfile();
    if (sparse) {
      ASSERT_TRUE(eq.PlanSparseMatrix(0));
    }
    ASSERT_EQ(eq.SparseLayout(), sparse);
    int32_t shared = 0, checked = 0;
    for (int32_t k = 1; k <= m.Elements->Count(); ++k) {
      const TElement& kind = m.Elements->Items(k);
      for (const TElementRecord& r : kind.Records) {
        std::vector<int32_t> equations;
        for (int32_t a = 1; a <= kind.NodeCount; ++a)
          for (int32_t i = 1; i <= 6; ++i)
            if (r[a] > 0 && eq.Equation(r[a], i) > 0) equations.push_back(eq.Equation(r[a], i));
        const size_t all = equations.size();
        std::sort(equations.begin(), equations.end());
        equations.erase(std::unique(equations.begin(), equations.end()), equations.end());
        if (equations.size() < all) ++shared;
        const int32_t n = int32_t(equations.size());
        std::vector<int64_t> addresses(size_t(n) * size_t(n), -1);
        eq.ElementTermAddresses(equations.data(), n, addresses.data());
        for (int32_t i = 0; i < n; ++i)
          for (int32_t c = 0; c <= i; ++c, ++checked)
            EXPECT_EQ(addresses[size_t(n) * size_t(i) + size_t(c)], eq.TermAddress(equations[size_t(i)], equations[size_t(c)]))
                << kind.KindName << " equations " << equations[size_t(i)] << ", " << equations[size_t(c)];
      }
    }
    EXPECT_GT(shared, 0);
    EXPECT_GT(checked, 1000);
  }
  TEquilibrium::ForcedPath = nullptr;
  ErrorMessage.Clear();
}

}  // namespace
// The sparse layout holds exactly the terms an element can give: every
// diagonal, every pair of one node's equations (a rigid body's members
// sharing the body's) and every pair of equations of the nodes of one
// element, and no other term.
TEST(AllKindsTest, TheSparseLayoutHoldsExactlyTheTermsTheElementsCouple) {
  RegisterBuiltInKinds();
  ErrorMessage.Clear();
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WriteWithRigidPair(dir, "m.IN"));
  const TFactorPath supernodal = TFactorPath::Supernodal;
  TEquilibrium::ForcedPath = &supernodal;
  CountingModel m;
  m.Create(dir.Path("m"));
  ASSERT_EQ(ErrorMessage.Code, 0);
  TEquilibrium& eq = *m.Equilibrium;
  eq.BuildProfile();
  ASSERT_TRUE(eq.PlanSparseMatrix(0));
  TEquilibrium::ForcedPath = nullptr;
  std::set<std::pair<int32_t, int32_t>> expected;  // (row, column), row >= column
  auto couple = [&](const std::vector<int32_t>& equations) {
    for (const int32_t r : equations)
      for (const int32_t c : equations) expected.insert({std::max(r, c), std::min(r, c)});
  };
  for (int32_t e = 1; e <= eq.EquationCount; ++e) expected.insert({e, e});
  auto nodeEquations = [&](int32_t node, std::vector<int32_t>& equations) {
    for (int32_t i = 1; i <= 6; ++i)
      if (eq.Equation(node, i) > 0) equations.push_back(eq.Equation(node, i));
  };
  for (int32_t node = 1; node <= m.Nodes->Count; ++node) {
    std::vector<int32_t> equations;
    nodeEquations(node, equations);
    couple(equations);
  }
  for (int32_t k = 1; k <= m.Elements->Count(); ++k) {
    const TElement& kind = m.Elements->Items(k);
    for (const TElementRecord& r : kind.Records) {
      std::vector<int32_t> equations;
      for (int32_t a = 1; a <= kind.NodeCount; ++a)
        if (r[a] > 0) nodeEquations(r[a], equations);
      couple(equations);
    }
  }
  ASSERT_GT(expected.size(), size_t(eq.EquationCount));
  EXPECT_EQ(eq.MatrixSize(), int64_t(expected.size()));
  for (const auto& [row, column] : expected)
    EXPECT_NO_THROW(eq.TermAddress(row, column)) << "equations " << row << ", " << column;
  ErrorMessage.Clear();
}

}  // namespace solver::test
