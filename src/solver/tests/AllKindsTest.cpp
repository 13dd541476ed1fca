// Protects the solver as a whole: one input with every element kind runs the
// static, modal and buckling analyses without error and hands results of
// every kind to the model's hooks.
#include <gtest/gtest.h>

#include <map>

#include "solver/ElementKinds.h"
#include "solver/tests/InputWriter.h"

namespace solver::test {
namespace {

class CountingModel : public ResultModel {
 public:
  void WinklerBeamSupportResults(const double* v, int32_t i) override {
    ++calls["WinklerBeam"];
    ResultModel::WinklerBeamSupportResults(v, i);
  }
  void WinklerTBeamSupportResults(const double* v, int32_t i) override {
    ++calls["WinklerTBeam"];
    ResultModel::WinklerTBeamSupportResults(v, i);
  }
  void TrussResults(const double* v, int32_t i) override {
    ++calls["Truss"];
    ResultModel::TrussResults(v, i);
  }
  void BeamResults(const double* v) override {
    ++calls["Beam"];
    ResultModel::BeamResults(v);
  }
  void TBeamResults(const double* v, int32_t i) override {
    ++calls["TBeam"];
    ResultModel::TBeamResults(v, i);
  }
  void SpringResults(const double* v) override {
    ++calls["Spring"];
    ResultModel::SpringResults(v);
  }
  void GapResults(const double* v) override {
    ++calls["Gap"];
    ResultModel::GapResults(v);
  }
  void MembraneQ8Results(const double*, int32_t) override { ++calls["MembraneQ8"]; }
  void MembraneT6Results(const double*, int32_t) override { ++calls["MembraneT6"]; }
  void PlateQ9Results(const double*, int32_t) override { ++calls["PlateQ9"]; }
  void PlateT6Results(const double*, int32_t) override { ++calls["PlateT6"]; }
  void WinklerQ8SupportResults(const double*, int32_t) override { ++calls["WinklerQ8"]; }
  void WinklerT6SupportResults(const double*, int32_t) override { ++calls["WinklerT6"]; }
  void EigenResults(int32_t, int32_t count, const double* values, const double*) override {
    eigenvalues.assign(values, values + count);
  }
  std::map<std::string, int> calls;
  std::vector<double> eigenvalues;
};

// A shell patch of each surface shape on an elastic bed, a frame of beams
// above it with its own beds, a truss, a spring, a gap and a line load.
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
  in.Load(19, 1, {0, 0, -10, 0, 0, 0});
  std::string plate;
  for (int k = 1; k <= 9; ++k) plate += (k > 1 ? "\n" : "") + std::string("1 0 0 -2");
  in.ElementLoad("PLATE_Q9", 1, 1, 'V', plate);
  in.ElementLoad("MEMBRANE_T6", 1, 1, 'G', "1");
  in.ElementLoad("LINE3LOAD", 1, 1, 'V', "17 0 0 -3 0 0 0\n19 0 0 -3 0 0 0\n20 0 0 -3 0 0 0");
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
  auto s = RunAnalysis(dir, in, 1, "");
  ASSERT_EQ(ErrorMessage.Code, 0);
  for (const char* hook : {"MembraneQ8", "MembraneT6", "PlateQ9", "PlateT6", "WinklerQ8", "WinklerT6", "Beam",
                           "TBeam", "WinklerBeam", "WinklerTBeam", "Truss", "Spring", "Gap"})
    EXPECT_EQ(s->calls[hook], 1) << hook;
  ASSERT_FALSE(s->displacements.empty());
  EXPECT_LT(s->U(19, 3), 0);
  // The loads of the plate, the membrane's weight and the line load all arrive.
  ASSERT_EQ(s->resultants.size(), 6u);
  const double weight = 2500e-3 * 9.81 * 0.2 * 2;
  EXPECT_NEAR(s->resultants[2], -10 - 2 * 4 - weight - 3 * 2, 1e-6);

  auto m = RunAnalysis(dir, in, 2, "MODAL ANALYSIS CONTROL\n0 1 2 0 200 2 8 1e-8 1e-8\n");
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_GE(m->eigenvalues.size(), 2u);
  EXPECT_GT(m->eigenvalues[0], 0);
  EXPECT_GE(m->eigenvalues[1], m->eigenvalues[0]);

  auto b = RunAnalysis(dir, in, 3, "BUCKLING ANALYSIS CONTROL\n0 1 40 1 3 1e-10 1e-10\n");
  ASSERT_EQ(ErrorMessage.Code, 0);
  EXPECT_FALSE(b->eigenvalues.empty());
  ErrorMessage.Clear();
}

}  // namespace
}  // namespace solver::test
