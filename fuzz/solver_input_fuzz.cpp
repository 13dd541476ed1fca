// Any solver input, however malformed, is either read into a model or
// refused with the reader's error: no crash, no hang, no absurd allocation;
// a model that is read is numbered, laid out, assembled and solved.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/SysFiles.h"
#include "solver/Element.h"
#include "solver/Equilibrium.h"
#include "solver/Model.h"
#include "solver/Node.h"

namespace {

class QuietModel : public solver::TModel {
 public:
  bool Stopped() override { return solver::ErrorMessage.Code != 0; }
};

// Two-node springs between the nodes in every direction.
class FuzzBar : public solver::TElement {
 public:
  FuzzBar() { NodeCount = 2; }
  void ReadElements() override {
    solver::TIOFile& f = *Model->IOFile;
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
  void Stiffness(int32_t, bool, solver::TElementMatrix& K, bool) override {
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 6; ++i) K[324 * a + 36 * b + 7 * i] = a == b ? 1.0 : -0.5;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = sys::TempFolder();
  static const std::string name = "solverfuzz_" + std::to_string(::getpid());
  static bool registered = [] {
    solver::RegisterElementKind("TRUSS", []() -> std::unique_ptr<solver::TElement> {
      return std::make_unique<FuzzBar>();
    });
    return true;
  }();
  (void)registered;
  {
    std::ofstream out(folder + name + ".IN", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  // The solver moves to the input's folder; the fuzzer's own paths are
  // relative to where it started.
  static const std::string start = sys::CurrentFolder();
  struct Back {
    ~Back() { sys::SetCurrentFolder(start); }
  } back;
  QuietModel model;
  try {
    model.Create(folder + name);
  } catch (const solver::EInOutError&) {
    return 0;
  }
  model.Run();
  solver::TEquilibrium& eq = *model.Equilibrium;
  if (solver::ErrorMessage.Code == 0 && eq.ProfileBuilt && eq.ProfileSize() < (1 << 22)) {
    std::vector<double> K, P;
    eq.NewMatrix(K);
    solver::AssembleStiffnessInMemory(model, K.data(), true, false);
    eq.ApplyNodalPenalties(K.data(), nullptr);
    eq.NewVectors(P);
    model.Nodes->AssembleNodalLoads(P.data(), nullptr, nullptr);
    eq.Decompose(K.data(), nullptr);
    eq.Solve(K.data(), nullptr, P.data(), model.CaseCount);
  }
  return 0;
}
