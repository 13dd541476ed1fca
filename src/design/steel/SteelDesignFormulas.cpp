#include "design/steel/SteelDesignFormulas.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "design/steel/EC3Member.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"

namespace {

class TSteelDesignFormulas : public TDesignFormulas {
 public:
  explicit TSteelDesignFormulas(std::unique_ptr<TDesignFormulas> previous)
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
    return previous_->DesignBeam(codeId, input, results);
  }
  int32_t CheckSteelMember(int32_t codeId, const std::string& workFile, void* handle, TMemberDesignRec& member,
                           double extraFactor) override {
    // Without a buffer of the caller the check writes into one of its own:
    // the report is made all the same.
    std::vector<double> own;
    double* results = static_cast<double*>(handle);
    std::unique_ptr<TMember> check = CreateSteelMemberCheck(codeId, workFile, member, results, extraFactor);
    if (!check) return previous_->CheckSteelMember(codeId, workFile, handle, member, extraFactor);
    if (!results) {
      own.assign(size_t(2) * size_t(check->ColumnCount()) * size_t(check->PointCount()) *
                     size_t(check->CaseCount()),
                 0.0);
      check = CreateSteelMemberCheck(codeId, workFile, member, own.data(), extraFactor);
    }
    return RunSteelMemberCheck(*check, member);
  }

 private:
  std::unique_ptr<TDesignFormulas> previous_;
};

}  // namespace

std::unique_ptr<TMember> CreateSteelMemberCheck(int32_t codeId, const std::string& workName,
                                                const TMemberDesignRec& member, double* results,
                                                double partialFactor) {
  switch (codeId) {
    // Eurocode 3, both Eurocode design codes.
    case dcEurocode:
    case dcEurocodeD:
      return std::make_unique<TEC3Member>(workName, member, results, partialFactor);

    // MSZ 15024.
    case dcHungarian:
      return nullptr;

    // STAS 10108.
    case dcRomanian:
      return nullptr;

    default:
      return nullptr;
  }
}

int32_t RunSteelMemberCheck(TMember& check, TMemberDesignRec& member) {
  member.Report.clear();
  check.Prepare();
  const int32_t status = check.Check(0, 0);
  member.Report = check.TakeReport();
  return status;
}

void InstallSteelDesignFormulas() {
  InstallDesignFormulas(std::make_unique<TSteelDesignFormulas>(ReleaseDesignFormulas()));
}
