// The surface reinforcement formulas of the national codes as the design
// codes reach them: the installed formula set answers the surface formula of
// the Hungarian, Romanian, Eurocode (and its variant) and DIN 1045 codes with
// the section design routines, and hands every other request to the set
// installed before it. Its crack widths answer the Hungarian, Romanian and
// Eurocode (and variant) codes with their crack width routines, and its
// moment-curvature objects are those of the same codes' plate strips.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "loads/data/DesignFormulas.h"
#include "loads/data/DesignRecords.h"

// Whether a code has a routine for the formula kind.
bool HasSurfaceFormula(int32_t codeId, TSurfaceFormula formula);

// One surface formula from the inputs in the order the design codes pass
// them (areas answered in mm² per metre in the first float of each result
// part); kDesignNotAvailable for a code or kind without a routine, with the
// result zero. Too few inputs answer status 2.
int32_t RunSurfaceFormula(int32_t codeId, TSurfaceFormula formula, std::span<const double> inputs,
                          TSurfaceDesignResult& result);
inline int32_t RunSurfaceFormula(int32_t codeId, TSurfaceFormula formula, std::initializer_list<double> inputs,
                                 TSurfaceDesignResult& result) {
  return RunSurfaceFormula(codeId, formula, std::span<const double>(inputs.begin(), inputs.size()), result);
}

class TSurfaceDesignFormulas : public TDesignFormulas {
 public:
  // Wraps the set installed before; none stands for the neutral set.
  explicit TSurfaceDesignFormulas(std::unique_ptr<TDesignFormulas> previous = nullptr);

  using TDesignFormulas::SurfaceFormula;
  int32_t SurfaceFormula(int32_t codeId, TSurfaceFormula formula, std::span<const double> inputs,
                         TSurfaceDesignResult& result, int32_t& error) override;
  int32_t CrackLimits(int32_t codeId, const TCrackRec& crack, TCrackResult& result) override;
  std::unique_ptr<TMKappaObj> CreateMKappa(int32_t codeId) override;
  int32_t DesignBeam(int32_t codeId, const TBeamDesignInput& input, void* results) override;
  int32_t CheckSteelMember(int32_t codeId, const std::string& workFile, void* handle, TMemberDesignRec& member,
                           double extraFactor) override;

 private:
  std::unique_ptr<TDesignFormulas> previous_;
};

// Installs the surface formulas around the set in force (program start-up).
void InstallSurfaceDesignFormulas();
