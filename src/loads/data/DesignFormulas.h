// The formula objects of the concrete and steel design that the design
// codes call: surface reinforcement and crack-limit formulas, moment-
// curvature objects, beam design and steel member checks. The design
// subsystems install their own; until then every call answers
// kDesignNotAvailable and fills nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "loads/data/DesignRecords.h"

constexpr int32_t kDesignNotAvailable = -1;

enum class TSurfaceFormula { BendingAndForce, Bending, InPlane };

// A moment-curvature object of one surface direction.
class TMKappaObj {
 public:
  virtual ~TMKappaObj() = default;
  virtual void Init(const TSurfaceDesignData& data, const TBarDistribution& first,
                    const TBarDistribution& second) = 0;
  virtual void Evaluate(double axial) = 0;
  // The polyline: pairs (moment, curvature).
  virtual const std::vector<double>& Points() const = 0;
};

class TDesignFormulas {
 public:
  virtual ~TDesignFormulas() = default;

  // The surface formula of a code (by code id); inputs in base units in
  // the order the code lists them. Answers the formula's status.
  virtual int32_t SurfaceFormula(int32_t codeId, TSurfaceFormula formula, std::span<const double> inputs,
                                 TSurfaceDesignResult& result, int32_t& error);
  int32_t SurfaceFormula(int32_t codeId, TSurfaceFormula formula, std::initializer_list<double> inputs,
                         TSurfaceDesignResult& result, int32_t& error) {
    return SurfaceFormula(codeId, formula, std::span<const double>(inputs.begin(), inputs.size()), result, error);
  }
  // The code's crack widths of one face of a point for one force entry,
  // from the crack data the code prepared and selected, into the
  // zero-filled result; 0, or the code's error (1102: a steel stress
  // above its limit).
  virtual int32_t CrackLimits(int32_t codeId, const TCrackRec& crack, TCrackResult& result);
  // A moment-curvature object of the code; none when not available.
  virtual std::unique_ptr<TMKappaObj> CreateMKappa(int32_t codeId);
  // The code's beam design step.
  virtual int32_t DesignBeam(int32_t codeId, const TBeamDesignInput& input, const void* results);
  // The code's steel member check on the work file; answers 0 on success
  // (the Eurocode check non-zero on failure); may raise.
  virtual int32_t CheckSteelMember(int32_t codeId, const std::string& workFile, void* handle,
                                   TMemberDesignRec& member, double extraFactor);
};

// The formulas in force; the neutral set until the design subsystems
// install theirs. Installing none puts the neutral set back.
TDesignFormulas& DesignFormulas();
void InstallDesignFormulas(std::unique_ptr<TDesignFormulas> formulas);
// Takes the set in force out (to be wrapped by a design subsystem's own)
// and puts the neutral set in its place.
std::unique_ptr<TDesignFormulas> ReleaseDesignFormulas();
