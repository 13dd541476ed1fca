// Any solver input, however malformed, is either read into a model or
// refused with the reader's error, and a model that is read runs its
// analysis to its end or to an error code: no crash, no hang, no absurd
// allocation. A second input after a NUL byte runs next in the same folder,
// as the driver's second pass of a second-order modal or buckling run reads
// the work files that the first pass left. Both factorisations take every
// input: the profile path and the supernodal path, each in a clean folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "solver/ElementKinds.h"
#include "solver/Equilibrium.h"
#include "solver/Model.h"
#include "solver/SolverMath.h"

namespace {

namespace fs = std::filesystem;

// Inputs beyond this are not tried: a few KB hold every kind and analysis,
// and larger models only make each run slower.
constexpr size_t kMaxInput = 16384;
// The machine the solver is told it runs on: its memory bound refuses a run
// whose arrays per load case would not fit, and a model of ten nodes with
// the most cases tried here already goes beyond it.
constexpr uint64_t kMemoryLimit = uint64_t(16) << 20;
// Load cases per run: the memory bound keeps any count from allocating
// beyond the limit above, but every iteration works through every case, and
// a run that spends its whole stop budget on a bar of this many cases takes
// about two seconds.
constexpr long kMaxCases = 10000;
// Polls of the stop test per run: a fuzzed control block may ask for
// thousands of increments or iterations, each a full solution.
constexpr int kPollBudget = 20000;

class QuietModel : public solver::TModel {
 public:
  // Stops on an error as the analysis driver does, and once the budget is
  // spent as a user would.
  bool Stopped() override { return solver::ErrorMessage.Code != 0 || ++polls_ > kPollBudget; }

 private:
  int polls_ = 0;
};

// A folder of the process's own in the temporary folder, made for every
// input and removed with whatever the runs left in it.
const fs::path& Folder() {
  static const fs::path folder = fs::temp_directory_path() / ("korvan_solverfuzz_" + std::to_string(::getpid()));
  return folder;
}

void RunOne(const std::string& text) {
  // The header's second number is the case count.
  char* end = nullptr;
  std::strtol(text.c_str(), &end, 10);
  if (std::strtol(end, nullptr, 10) > kMaxCases) return;
  {
    std::ofstream out(Folder() / "m.IN", std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
  }
  QuietModel model;
  try {
    model.Create((Folder() / "m").string());
    // The analysis reads its control block and, on a restart, the work files.
    model.Run();
  } catch (const solver::EInOutError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static const bool registered = (solver::RegisterBuiltInKinds(), solver::ForcedMemoryLimit = kMemoryLimit, true);
  (void)registered;
  // The solver moves to the input's folder; the fuzzer's own paths are
  // relative to where it started.
  static const fs::path start = fs::current_path();
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t split = all.find('\0');
  for (const solver::TFactorPath path : {solver::TFactorPath::Profile, solver::TFactorPath::Supernodal}) {
    solver::TEquilibrium::ForcedPath = &path;
    fs::create_directories(Folder());
    RunOne(all.substr(0, split));
    if (split != std::string::npos) RunOne(all.substr(split + 1));
    std::error_code ec;
    fs::current_path(start, ec);
    fs::remove_all(Folder(), ec);
  }
  solver::TEquilibrium::ForcedPath = nullptr;
  return 0;
}
