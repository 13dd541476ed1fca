// Shared by the element and static analysis tests: writes solver inputs in
// the grammar the analysis driver uses, and a model that keeps what the
// result hooks hand over.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "solver/ElementKinds.h"
#include "solver/StaticAnalysis.h"
#include "solver/tests/SolverTestSupport.h"

namespace solver::test {

// A node's restraint codes, one per freedom (1: held).
constexpr std::array<int, 6> kFixed{1, 1, 1, 1, 1, 1};
constexpr std::array<int, 6> kFree{0, 0, 0, 0, 0, 0};
constexpr std::array<int, 6> kAlongX{0, 1, 1, 1, 1, 1};  // free only along X

struct InputWriter {
  struct Node {
    double X, Y, Z;
    int Codes[6];
  };
  struct Line {
    int N1, N2, Ref, Mat, Prop;
  };
  struct KindBlock {
    std::string Keyword;
    std::vector<Line> Elements;
    std::vector<std::string> Raw;    // whole element lines after the number (springs, gaps)
    std::vector<std::string> Loads;  // whole load lines after the element and case
  };

  int Analysis = 1, Cases = 1, Restart = 0;
  double Gravity = 9.81, GravityDir[3] = {0, 0, -1};
  // Linear material curves: slope E from strain 0.
  std::vector<double> Moduli{2.1e8};
  std::vector<std::vector<double>> Curves;
  struct Mat {
    int Curve;
    double Nu, Density, Alpha;
    int E2Curve = 0, GCurve = 0;
  };
  std::vector<Mat> Materials{{1, 0.3, 7850, 1.2e-5}};
  std::vector<std::array<double, 6>> Sections{{1e-3, 8e-4, 8e-4, 2e-6, 4e-6, 3e-6}};
  std::vector<Node> Nodes;
  std::vector<std::string> NodalLoads;
  std::vector<KindBlock> Kinds;
  // geometric, material, method, update, iterations, eu, ep, ew, curve, node, dir
  std::string Control = "0 0 2 1 10 1e-6 1e-6 1e-6 0 0 0";

  int AddNode(double x, double y, double z, std::array<int, 6> codes) {
    Nodes.push_back({x, y, z, {codes[0], codes[1], codes[2], codes[3], codes[4], codes[5]}});
    return int(Nodes.size());
  }
  void Load(int node, int c, std::array<double, 6> v) {
    char b[256];
    std::snprintf(b, sizeof b, "%8d%8d %.15g %.15g %.15g %.15g %.15g %.15g", node, c, v[0], v[1], v[2], v[3], v[4], v[5]);
    NodalLoads.push_back(b);
  }
  KindBlock& Kind(const std::string& keyword) {
    for (auto& k : Kinds)
      if (k.Keyword == keyword) return k;
    Kinds.push_back({keyword, {}, {}, {}});
    return Kinds.back();
  }
  int Element(const std::string& keyword, int n1, int n2, int ref = 0, int mat = 1, int prop = 1) {
    KindBlock& k = Kind(keyword);
    k.Elements.push_back({n1, n2, ref, mat, prop});
    return int(k.Elements.size());
  }
  int RawElement(const std::string& keyword, const std::string& rest) {
    KindBlock& k = Kind(keyword);
    k.Raw.push_back(rest);
    return int(k.Raw.size());
  }
  // An element load: element, case, type letter and the rest of the line.
  void ElementLoad(const std::string& keyword, int element, int c, char type, const std::string& rest) {
    char b[64];
    std::snprintf(b, sizeof b, "%8d%8d    %c ", element, c, type);
    Kind(keyword).Loads.push_back(b + rest);
  }

  std::string Text() const {
    std::string s;
    char b[512];
    auto line = [&](const std::string& t) { s += t + "\n"; };
    std::snprintf(b, sizeof b, "%8d%8d%8d", Analysis, Cases, Restart);
    line(b);
    line("GRAVITY");
    std::snprintf(b, sizeof b, " %.15g %.15g %.15g %.15g", Gravity, GravityDir[0], GravityDir[1], GravityDir[2]);
    line(b);
    line("CURVE");
    line(std::to_string(Moduli.size() + Curves.size()));
    int n = 0;
    for (double e : Moduli) {
      std::snprintf(b, sizeof b, "%8d    D %8d", ++n, 2);
      line(b);
      line(" 0 0");
      std::snprintf(b, sizeof b, " 1 %.15g", e);
      line(b);
    }
    for (const auto& c : Curves) {
      std::snprintf(b, sizeof b, "%8d    D %8d", ++n, int(c.size() / 2));
      line(b);
      for (size_t i = 0; i + 1 < c.size(); i += 2) {
        std::snprintf(b, sizeof b, " %.15g %.15g", c[i], c[i + 1]);
        line(b);
      }
    }
    line("MATERIAL");
    line(std::to_string(Materials.size()));
    n = 0;
    for (const Mat& m : Materials) {
      std::snprintf(b, sizeof b, "%8d %5d %5d %.15g %5d %.15g %.15g", ++n, m.Curve, m.E2Curve, m.Nu, m.GCurve, m.Density,
                    m.Alpha);
      line(b);
    }
    line("XSECT");
    line(std::to_string(Sections.size()));
    n = 0;
    for (const auto& p : Sections) {
      std::snprintf(b, sizeof b, "%8d %.15g %.15g %.15g %.15g %.15g %.15g", ++n, p[0], p[1], p[2], p[3], p[4], p[5]);
      line(b);
    }
    line("NODE");
    std::snprintf(b, sizeof b, "%8zu%8d", Nodes.size(), 0);
    line(b);
    n = 0;
    for (const Node& d : Nodes) {
      std::snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%8d%8d %.15g %.15g %.15g%8d", ++n, d.Codes[0], d.Codes[1], d.Codes[2],
                    d.Codes[3], d.Codes[4], d.Codes[5], d.X, d.Y, d.Z, 0);
      line(b);
    }
    line("NODAL LOAD");
    line(std::to_string(NodalLoads.size()));
    for (const auto& l : NodalLoads) line(l);
    line("FINITE ELEMENT");
    line(std::to_string(Kinds.size()));
    for (const KindBlock& k : Kinds) {
      line(k.Keyword);
      line(std::to_string(k.Elements.size() + k.Raw.size()));
      n = 0;
      for (const Line& e : k.Elements) {
        std::snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%8d", ++n, e.N1, e.N2, e.Ref, e.Mat, e.Prop);
        line(b);
      }
      for (const auto& r : k.Raw) line(std::to_string(++n) + " " + r);
    }
    for (const KindBlock& k : Kinds) {
      line(k.Keyword + " LOAD");
      line(std::to_string(k.Loads.size()));
      for (const auto& l : k.Loads) line(l);
    }
    line("STATIC ANALYSIS CONTROL");
    line(Control);
    return s;
  }
};

// Keeps the displacements, element results and increment records.
class ResultModel : public RecordingModel {
 public:
  void TrussResults(const double* v, int32_t index) override {
    truss.resize(size_t(index));
    truss[size_t(index - 1)].assign(v, v + 2 * CaseCount);
  }
  void BeamResults(const double* v) override {
    const TElement* beams = nullptr;
    for (int32_t k = 1; k <= Elements->Count(); ++k)
      if (Elements->Items(k).KindName == "Beam") beams = &Elements->Items(k);
    beam.assign(v, v + size_t(beams->Count) * 2 * CaseCount * 6);
  }
  void IncrementResults(const TIncrementRecord& r) override { increments.push_back(r); }
  void WinklerBeamSupportResults(const double* v, int32_t index) override {
    winkler.resize(size_t(index));
    winkler[size_t(index - 1)].assign(v, v + 2 * CaseCount * 6);
  }
  void WinklerTBeamSupportResults(const double* v, int32_t index) override {
    winklerRibs.resize(size_t(index));
    winklerRibs[size_t(index - 1)].assign(v, v + 3 * CaseCount * 6);
  }
  // Per element: per node and case the six extrapolated state values.
  void TBeamResults(const double* v, int32_t index) override {
    ribs.resize(size_t(index));
    ribs[size_t(index - 1)].assign(v, v + 3 * CaseCount * 6);
  }
  // Per element: per node and case the six extrapolated spring forces.
  void SpringLine3Results(const double* v, int32_t index) override {
    lineSprings.resize(size_t(index));
    lineSprings[size_t(index - 1)].assign(v, v + 6 * CaseCount * 6);
  }
  void SpringResults(const double* v) override { spring.assign(v, v + KindCount("Spring") * 2 * CaseCount * 6); }
  void GapResults(const double* v) override { gap.assign(v, v + KindCount("Gap") * 2 * CaseCount * 6); }
  size_t KindCount(const std::string& name) const {
    for (int32_t k = 1; k <= Elements->Count(); ++k)
      if (Elements->Items(k).KindName == name) return size_t(Elements->Items(k).Count);
    return 0;
  }

  // Displacement d (1..6) of node n, case c, as last reported.
  double U(int n, int d, int c = 1) const { return displacements[size_t(6 * ((n - 1) * CaseCount + c - 1) + d - 1)]; }
  // End force component d (1..6) of beam e at its node a (1, 2), case c.
  double BeamEnd(int e, int a, int d, int c = 1) const {
    return beam[size_t(6 * (((e - 1) * 2 + (a - 1)) * CaseCount + c - 1) + d - 1)];
  }

  std::vector<std::vector<double>> truss, ribs, winkler, winklerRibs, lineSprings;
  std::vector<double> beam, spring, gap;
  std::vector<TIncrementRecord> increments;
};

// Writes the input into dir as m.IN, reads and runs it.
inline std::unique_ptr<ResultModel> RunInput(const TempDir& dir, const InputWriter& in, bool run = true) {
  dir.Write("m.IN", in.Text());
  auto m = std::make_unique<ResultModel>();
  m->Create(dir.Path("m"));
  if (run) m->Run();
  return m;
}

// The frame of a test that runs solver inputs: every element kind
// registered, a clean error record before and after, a temporary folder.
class SolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBuiltInKinds();
    ErrorMessage.Clear();
  }
  void TearDown() override { ErrorMessage.Clear(); }
  TempDir dir;
};

}  // namespace solver::test
