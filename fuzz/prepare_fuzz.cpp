// Any bytes as a model file: a model that opens is either refused by the
// analysis preparation with a message (an error list, a question answered,
// the program's error) or written as a solver input that the solver reads
// in full. The preparation never crashes, reads outside a table or writes
// a value the solver cannot read.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "FuzzScratch.h"
#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "files/VersionCheck.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/SysFiles.h"
#include "solver/IOFile.h"
#include "solver/Model.h"

namespace {

std::string Folder() {
  static bool ready = false;
  if (!ready) {
    ready = true;
    FuzzScratchFolder("prepare-fuzz");
    FuzzSilenceMessages();
    // Every question is answered yes, so that the preparation goes as far
    // as the model lets it.
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    InstallVersionDriver();
  }
  return FuzzScratchFolder("prepare-fuzz");
}

// The solver's reader alone: no analysis runs.
class ReaderModel : public solver::TModel {
 public:
  bool Stopped() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = FuzzWriteInput(Folder(), "input.kvs", data, size);
  static TKorvDataBase& db = *[] {
    auto* d = new TKorvDataBase;
    d->Create();
    return d;
  }();
  if (!db.Open(name, false) || db.ReadOnly) return 0;
  const std::string here = sys::CurrentFolder();
  try {
    TSzamParamRec params{};
    // The window owns the run's work folder: the input is read back while
    // it lives.
    TCalcWindow w(db, params);
    w.FillModelCopies();
    bool written = false;
    std::string base;
    {
      TSzamElokObj p(w);
      p.Open();
      base = p.InputName().substr(0, p.InputName().size() - 3);
      written = p.Run();
    }
    if (std::getenv("KORVAN_PREPARE_TRACE")) std::fprintf(stderr, "prepare_fuzz: %s\n", written ? "written" : "refused");
    if (written) {
      try {
        ReaderModel model;
        model.Create(base);
      } catch (const solver::EInOutError& e) {
        std::fprintf(stderr, "prepare_fuzz: the solver cannot read the input written: %s\n", e.what());
        std::abort();
      }
    }
  } catch (const std::exception& e) {
    // Refused with its message (an error list, the program's error).
    if (std::getenv("KORVAN_PREPARE_TRACE")) std::fprintf(stderr, "prepare_fuzz: refused: %s\n", e.what());
  }
  sys::SetCurrentFolder(here);
  return 0;
}
