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
// A moment-curvature object that refused its bars or found no diagram.
constexpr int32_t kMKappaRefused = 1;
// Statuses of a steel member check: done; a class 4 cross-section met
// (Eurocode); a property or resistance the check divides by is zero, so
// the member has no results.
constexpr int32_t kSteelCheckOk = 0;
constexpr int32_t kSteelCheckClass4 = 1001;
constexpr int32_t kSteelCheckZeroDivisor = 1002;

enum class TSurfaceFormula { BendingAndForce, Bending, InPlane };

// A moment-curvature object of one surface direction: made for the design
// data and the placed bars of the direction's top and bottom layer, it
// answers the diagram of a strip one metre wide for an axial force.
class TMKappaObj {
 public:
  virtual ~TMKappaObj() = default;
  // Builds the object's strain states; false when the bars give no
  // diagram (no bars, every bar at one face, a bad item, too many bars,
  // materials without strength): the object then answers no diagram.
  virtual bool Setup(const TSurfaceDesignData& data, const TBarDistribution& top, const TBarDistribution& bottom) = 0;
  // The diagram for an axial force per unit width (tension positive);
  // false, with no points, when no diagram reaches that force.
  virtual bool GetDiagram(double axial) = 0;
  // The diagram: pairs (moment, curvature); a positive curvature stretches
  // the top face.
  virtual const std::vector<double>& Points() const = 0;
};

// The layers of a direction as the moment-curvature object takes them
// from the four distributions kept in layer order 2, 4, 1, 3 (y bottom,
// y top, x bottom, x top): the first direction's top is layer 3 (x top)
// and its bottom layer 1 (x bottom); the second's layer 4 and layer 2.
constexpr int kMKappaLayerOrder[4] = {2, 4, 1, 3};
struct TMKappaLayers {
  int Top, Bottom;  // indices into the four distributions
};
constexpr TMKappaLayers MKappaLayers(bool second) {
  const int top = second ? 4 : 3, bottom = second ? 2 : 1;
  TMKappaLayers r{0, 0};
  for (int k = 0; k < 4; ++k) {
    if (kMKappaLayerOrder[k] == top) r.Top = k;
    if (kMKappaLayerOrder[k] == bottom) r.Bottom = k;
  }
  return r;
}
// Sets the object up for a direction from the four distributions; false
// when it refuses them.
bool SetupMKappa(TMKappaObj& object, const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]);
// The object's diagram for an axial force as the analysis takes it: each
// point (-moment, -curvature), so that a positive moment and curvature
// stretch the bottom face; false, with the line empty, when there is none.
bool MKappaLine(TMKappaObj& object, double axial, std::vector<double>& line);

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
  virtual int32_t DesignBeam(int32_t codeId, const TBeamDesignInput& input, void* results);
  // The code's steel member check of one member: workFile is the
  // temporary folder and the code's work name (the report names it; no
  // file is written), handle the caller's zero-filled result buffer of
  // doubles, pairs (value, limit) per column, case and section point; the
  // report text goes into member.Report. Answers a steel check status
  // (below); may raise.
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
