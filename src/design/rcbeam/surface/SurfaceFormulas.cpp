#include "design/rcbeam/surface/SurfaceFormulas.h"

#include <cstddef>
#include <span>
#include <utility>

#include "design/rcbeam/surface/CrackFormulas.h"
#include "design/rcbeam/surface/MKappaObj.h"
#include "design/rcbeam/surface/SectionDesign.h"
#include "loads/data/DesignCodeTable.h"

namespace {

using TSurfaceFormulaRoutineFn = TSectionResult (*)(const TSectionInput&);

// The routine of a code and kind; none when the code has no such formula.
TSurfaceFormulaRoutineFn SurfaceFormulaRoutine(int32_t codeId, TSurfaceFormula formula) {
  switch (codeId) {
    case dcHungarian:
      return formula == TSurfaceFormula::BendingAndForce ? DesignShellHU
             : formula == TSurfaceFormula::Bending        ? DesignBendingHU
                                                          : DesignMembraneHU;
    case dcRomanian:
      return formula == TSurfaceFormula::BendingAndForce ? DesignShellRO
             : formula == TSurfaceFormula::Bending        ? DesignBendingRO
                                                          : DesignMembraneRO;
    case dcEurocode:
    case dcEurocodeD:
      return formula == TSurfaceFormula::BendingAndForce ? DesignShellEC
             : formula == TSurfaceFormula::Bending        ? DesignBendingEC
                                                          : DesignMembraneEC;
    case dcDIN1045:
      return formula == TSurfaceFormula::Bending   ? DesignBendingDIN
             : formula == TSurfaceFormula::InPlane ? DesignMembraneDIN
                                                   : nullptr;
    default: return nullptr;
  }
}

bool SurfaceFormulaIsRomanian(int32_t codeId) { return codeId == dcRomanian; }
bool SurfaceFormulaIsEurocode(int32_t codeId) { return codeId == dcEurocode || codeId == dcEurocodeD; }

// The number of inputs the design codes pass for a code and kind.
size_t SurfaceFormulaInputCount(int32_t codeId, TSurfaceFormula formula) {
  const bool ro = SurfaceFormulaIsRomanian(codeId), ec = SurfaceFormulaIsEurocode(codeId);
  switch (formula) {
    case TSurfaceFormula::BendingAndForce: return ro ? 13 : ec ? 12 : 10;
    case TSurfaceFormula::Bending: return ro ? 10 : 7;
    case TSurfaceFormula::InPlane: return ec ? 5 : 4;
  }
  return 0;
}

// The section of the inputs in the order the design codes pass them:
//   shells:     e-, e+, M, N, [Mxy, Nxy (Eurocode)], fc, fy, a, a', b, h, [mbc, mbt, xi0 (Romanian)]
//   plates:     M, fc, fy, a, a', b, h, [mbc, mbt, xi0 (Romanian)]
//   membranes:  N, [Nxy (Eurocode)], fc, fy, h
// where a belongs to the designed face and a' to the opposite one.
TSectionInput SurfaceFormulaSection(int32_t codeId, TSurfaceFormula formula, std::span<const double> v) {
  TSectionInput in;
  const bool ro = SurfaceFormulaIsRomanian(codeId), ec = SurfaceFormulaIsEurocode(codeId);
  size_t i = 0;
  auto next = [&] { return float(v[i++]); };
  if (formula == TSurfaceFormula::InPlane) {
    in.N = next();
    if (ec) in.Nxy = next();
    in.fc = next();
    in.fy = next();
    in.h = next();
    return in;
  }
  if (formula == TSurfaceFormula::BendingAndForce) {
    in.eMinus = next();
    in.ePlus = next();
    in.M = next();
    in.N = next();
    if (ec) {
      in.Mxy = next();
      in.Nxy = next();
    }
  } else {
    in.M = next();
  }
  in.fc = next();
  in.fy = next();
  in.a = next();
  in.a2 = next();
  in.b = next();
  in.h = next();
  if (ro) {
    in.mbc = next();
    next();  // m_bt belongs to the crack widths
    in.xi0 = next();
  }
  return in;
}

}  // namespace

bool HasSurfaceFormula(int32_t codeId, TSurfaceFormula formula) {
  return SurfaceFormulaRoutine(codeId, formula) != nullptr;
}

int32_t RunSurfaceFormula(int32_t codeId, TSurfaceFormula formula, std::span<const double> inputs,
                          TSurfaceDesignResult& result) {
  result = TSurfaceDesignResult{};
  const TSurfaceFormulaRoutineFn routine = SurfaceFormulaRoutine(codeId, formula);
  if (!routine) return kDesignNotAvailable;
  if (inputs.size() < SurfaceFormulaInputCount(codeId, formula)) return ssNoSolution;
  const TSectionResult r = routine(SurfaceFormulaSection(codeId, formula, inputs));
  result.Part1[0] = r.As1;
  result.Part2[0] = r.As2;
  return r.Status;
}

TSurfaceDesignFormulas::TSurfaceDesignFormulas(std::unique_ptr<TDesignFormulas> previous)
    : previous_(previous ? std::move(previous) : std::make_unique<TDesignFormulas>()) {}

int32_t TSurfaceDesignFormulas::SurfaceFormula(int32_t codeId, TSurfaceFormula formula,
                                               std::span<const double> inputs, TSurfaceDesignResult& result,
                                               int32_t& error) {
  if (!HasSurfaceFormula(codeId, formula)) return previous_->SurfaceFormula(codeId, formula, inputs, result, error);
  error = 0;
  return RunSurfaceFormula(codeId, formula, inputs, result);
}

int32_t TSurfaceDesignFormulas::CrackLimits(int32_t codeId, const TCrackRec& crack, TCrackResult& result) {
  if (!HasCrackFormula(codeId)) return previous_->CrackLimits(codeId, crack, result);
  return RunCrackFormula(codeId, crack, result);
}

std::unique_ptr<TMKappaObj> TSurfaceDesignFormulas::CreateMKappa(int32_t codeId) {
  std::unique_ptr<TMKappaObj> object = CreateCodeMKappa(codeId);
  return object ? std::move(object) : previous_->CreateMKappa(codeId);
}

int32_t TSurfaceDesignFormulas::DesignBeam(int32_t codeId, const TBeamDesignInput& input, void* results) {
  return previous_->DesignBeam(codeId, input, results);
}

int32_t TSurfaceDesignFormulas::CheckSteelMember(int32_t codeId, const std::string& workFile, void* handle,
                                                 TMemberDesignRec& member, double extraFactor) {
  return previous_->CheckSteelMember(codeId, workFile, handle, member, extraFactor);
}

void InstallSurfaceDesignFormulas() {
  if (dynamic_cast<TSurfaceDesignFormulas*>(&DesignFormulas())) return;
  InstallDesignFormulas(std::make_unique<TSurfaceDesignFormulas>(ReleaseDesignFormulas()));
}
