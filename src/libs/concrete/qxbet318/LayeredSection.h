// A column section as horizontal concrete strips and bar layers under a
// plane strain: its force and moment sums, the search of the strain that
// brings the normal force to a target, and the parabolic interpolation that
// search uses. Compression is positive; depths are measured from the
// reference level d, a level z lying at depth d − s·z.
#pragma once

#include <cstdint>

namespace concrete {

struct LayeredSection {
  const float* stripArea = nullptr;
  const float* stripLevel = nullptr;
  const float* stripWidth = nullptr;
  int32_t strips = 0;
  const float* layerArea = nullptr;
  const float* layerLevel = nullptr;
  int32_t layers = 0;
  double d = 0.0;   // reference level
  int32_t s = 1;    // direction: +1 or −1
  double h0 = 0.0;  // depth at which εb acts
  double factor = 1.0;  // multiplies every bar force
  double fmax = 0.0, fmin = 0.0, Es = 0.0;  // bar stress bounds and modulus
  double Eb = 0.0, fb = 0.0;  // concrete modulus and strength (a plastic plateau)
  double ft = 0.0;            // concrete tensile stress limit, ≥ 0
};

struct LayeredSums {
  double N = 0.0, M = 0.0;
};

// εa acts at depth 0 and εb at depth h0.
LayeredSums Som_Lagen(const LayeredSection& section, double ea, double eb);

enum : int32_t {
  kLayeredConverged = 0,
  kLayeredNoInterval = 1,
  kLayeredOutOfReach = 2,
  kLayeredTrialLimit = 3,
  kLayeredPlainOutsideCore = 4,
};

// Which strain the iteration adjusts, the other held.
enum class LayeredVariant : int32_t {
  kAdjustEb,  // εb from its start, bisection alternating with the parabola
  kAdjustEa,  // εa between its start and its limit, regula falsi
};

struct LayeredState {
  double ea = 0.0, eb = 0.0;  // in: the held strain and the start of the adjusted one; out: the strains left
  double N = 0.0, M = 0.0;
  int32_t trials = 0;
  char stepKind = 0;  // εa variant: the last trial's step, 'H' halving or 'I' interpolation; 0 before any
};

// Brings N to targetN within the relative tolerance. kAdjustEb moves εb from
// its start towards strainLimit (its upper limit), or doubles it beyond its
// start; kAdjustEa moves εa between its start and strainLimit (the other end
// of its range). Status 3 when more than 40 trials (εa: 20) miss. Input that
// is not finite, or no positive depth h0, gives status 1 before any trial.
int32_t Evenwicht_Iteratie(const LayeredSection& section, double targetN, double targetM, double tolerance,
                           double strainLimit, LayeredState* state,
                           LayeredVariant variant = LayeredVariant::kAdjustEb);

// x where the parabola through (x1, y1), ((x1 + x3)/2, ym), (x3, y3) takes
// the target; the midpoint when it never does.
double Parabool_Interpolatie(double x1, double y1, double ym, double x3, double y3, double target);

}  // namespace concrete
