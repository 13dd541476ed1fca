// Shared by the solver tests: a model that records what its hooks hand over,
// a small bar kind standing in for the element kinds, and temporary folders.
#pragma once


#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solver/Element.h"
#include "solver/Equilibrium.h"
#include "solver/Model.h"
#include "solver/Node.h"
#include "solver/ProfileKernel.h"
#include "platform/system/SysProcess.h"

namespace solver::test {

class RecordingModel : public TModel {
 public:
  bool Stopped() override { return stopAfter >= 0 && ++polls > stopAfter; }
  void ShowStep(const std::string& text, int32_t count, int32_t interval) override {
    steps.push_back(text);
    counts.push_back(count);
    (void)interval;
  }
  void StepProgress(int32_t position) override { lastProgress = position; }
  void GetText(int32_t id, std::string& text) override {
    textIds.push_back(id);
    TModel::GetText(id, text);
  }
  void ConstrainedLoadTotals(const double* v) override {
    constrained.assign(v, v + 6 * CaseCount);
  }
  void LoadResultants(const double* v) override { resultants.assign(v, v + 6 * CaseCount); }
  void NodalDisplacements(const double* v) override {
    displacements.assign(v, v + 6 * CaseCount * Nodes->Count);
  }

  int stopAfter = -1;  // polls answered false before the first true; -1 never
  int polls = 0;
  int32_t lastProgress = 0;
  std::vector<std::string> steps;
  std::vector<int32_t> counts;
  std::vector<int32_t> textIds;
  std::vector<double> constrained, resultants, displacements;
};

// Two-node bars with an axial stiffness E A / L along the bar (global axes).
class TestBar : public TElement {
 public:
  explicit TestBar(bool loads = true) : acceptsLoads(loads) { NodeCount = 2; }
  void Create(TModel& model) override {
    TElement::Create(model);
    HasMass = true;
    StatePoints = 1;
    StateValues = 2;
  }
  void ReadLoads() override {
    if (!acceptsLoads) return TElement::ReadLoads();
    TIOFile& f = *Model->IOFile;
    for (int32_t r = 1; r <= LoadCount; ++r) {
      TLoadRecord rec;
      ReadLoadHeader(r, rec);
      if (rec.Type == 'G') rec.Factor = f.ReadReal();
      f.SkipLine();
      Loads->PutLoad(r, rec);
    }
  }
  // Half the bar's mass on each node, in X, Y and Z.
  void MassMatrix(int32_t, bool, TElementMatrix& M) override {
    for (int a = 0; a < 2; ++a)
      for (int i = 0; i < 3; ++i) M[324 * a + 36 * a + 7 * i] = mass;
  }
  void ReadElements() override {
    TIOFile& f = *Model->IOFile;
    for (auto& r : Records) {
      f.ReadInteger();
      r[1] = ReadNodeNumber(false);
      r[2] = ReadNodeNumber(false);
      r[3] = ReadNodeNumber(true);
      r[12] = f.ReadInteger();
      r[13] = f.ReadInteger();
      f.SkipLine();
    }
  }
  void PrepareElement(int32_t) override {}
  void Stiffness(int32_t index, bool, TElementMatrix& K, bool) override {
    const TElementRecord& r = Records[size_t(index - 1)];
    const TNodeRecord& a = Model->Nodes->Record(r[1]);
    const TNodeRecord& b = Model->Nodes->Record(r[2]);
    double d[3] = {b.X - a.X, b.Y - a.Y, b.Z - a.Z};
    double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double k = stiffness / l2 / std::sqrt(l2);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double v = k * d[i] * d[j];
        K[324 * 0 + 36 * 0 + 6 * i + j] += v;
        K[324 * 1 + 36 * 1 + 6 * i + j] += v;
        K[324 * 0 + 36 * 1 + 6 * i + j] -= v;
        K[324 * 1 + 36 * 0 + 6 * i + j] -= v;
      }
  }
  double stiffness = 1000.0;
  double mass = 0.5;
  bool acceptsLoads;
};

inline void RegisterTestKinds() {
  RegisterElementKind("TRUSS", []() -> std::unique_ptr<TElement> { return std::make_unique<TestBar>(); });
  RegisterElementKind("GAP", []() -> std::unique_ptr<TElement> { return std::make_unique<TestBar>(false); });
}

// A folder of its own in the temporary folder, removed with everything in it;
// the current folder is put back (the solver moves it to the input's folder).
class TempDir {
 public:
  TempDir() {
    saved_ = std::filesystem::current_path();
    path_ = std::filesystem::temp_directory_path() /
            ("korvan_solver_" + std::to_string(sys::ProcessId()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(saved_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  std::string Folder() const { return path_.string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_, saved_;
};

// The cases whose vector unit this processor has: a kernel it lacks cannot
// be tested here, so its cases are not listed (rather than skipped).
template <typename Case, typename Unit>
std::vector<Case> OnThisProcessor(std::vector<Case> cases, Unit unitOf) {
  std::vector<Case> here;
  for (const Case& c : cases)
    if (SelectKernel(unitOf(c))) here.push_back(c);
  SelectKernel("");
  return here;
}

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(KORVAN_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace solver::test
