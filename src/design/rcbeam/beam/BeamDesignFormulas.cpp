// The beam design as the design codes reach it: the formula set installed
// at start-up answers the beam design of the codes that have a design
// object and hands everything else to the set installed before it.
#include <memory>
#include <span>
#include <string>

#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "loads/data/DesignFormulas.h"

namespace {

class TBeamDesignFormulas : public TDesignFormulas {
 public:
  explicit TBeamDesignFormulas(std::unique_ptr<TDesignFormulas> previous)
      : previous_(previous ? std::move(previous) : std::make_unique<TDesignFormulas>()) {}

  using TDesignFormulas::SurfaceFormula;
  int32_t SurfaceFormula(int32_t codeId, TSurfaceFormula formula, std::span<const double> inputs,
                         TSurfaceDesignResult& result, int32_t& error) override {
    return previous_->SurfaceFormula(codeId, formula, inputs, result, error);
  }
  int32_t CrackLimits(int32_t codeId, const TCrackRec& crack, TCrackResult& result) override {
    return previous_->CrackLimits(codeId, crack, result);
  }
  std::unique_ptr<TMKappaObj> CreateMKappa(int32_t codeId) override { return previous_->CreateMKappa(codeId); }
  int32_t DesignBeam(int32_t codeId, const TBeamDesignInput& input, void* results) override {
    if (!results || !CreateGerSzam(codeId)) return previous_->DesignBeam(codeId, input, results);
    return RunGerSzam(input, *static_cast<TGerSzamOutput*>(results));
  }
  int32_t CheckSteelMember(int32_t codeId, const std::string& workFile, void* handle, TMemberDesignRec& member,
                           double extraFactor) override {
    return previous_->CheckSteelMember(codeId, workFile, handle, member, extraFactor);
  }

 private:
  std::unique_ptr<TDesignFormulas> previous_;
};

}  // namespace

int32_t RunGerSzam(const TBeamDesignInput& input, TGerSzamOutput& output, bool serial) {
  std::unique_ptr<TSzabvGerSzam> object = CreateGerSzam(input.CodeId);
  if (!object) return 0;
  object->Serial = serial;
  return object->Run(input, output);
}

void InstallBeamDesignFormulas() {
  InstallDesignFormulas(std::make_unique<TBeamDesignFormulas>(ReleaseDesignFormulas()));
}
