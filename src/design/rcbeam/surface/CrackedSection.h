// The cracked reinforced concrete section that the crack widths of surface
// elements share: a rectangular strip with one layer at the tension face
// and one at the opposite face under a membrane force and a bending moment,
// linear elastic with the concrete in tension left out. It gives the depth
// of the compression zone, the curvature, the steel stress of the cracked
// section and the tensile stress of the uncracked section at the tension
// face. The directional crack spacing and the width at the concrete surface
// are the other common steps of the codes' crack widths.
//
// Units: N, mm, N/mm² (forces and moments of the strip width b).
#pragma once

#include <cstdint>

// One section: N (positive in tension) and M ≥ 0 (compressing the opposite
// face), the areas of the opposite (As2) and the tension (As) layer, the
// moduli, the distances of the opposite (a2) and the tension (c) layer from
// their faces, the width and the thickness.
struct TCrackedSectionInput {
  double N = 0, M = 0;
  double As2 = 0, As = 0;
  double Ec = 0, Es = 0;
  double a2 = 0, c = 0;
  double b = 0, h = 0;
};

// The section's answer: the tensile stress of the uncracked section at the
// tension face, the steel stress, the compression zone depth from the
// opposite face (not above zero: the whole section is in tension) and the
// curvature.
struct TCrackedSectionState {
  double SigmaCt = 0, SigmaS = 0, X = 0, Kappa = 0;
};

// The bisection on the compression zone depth stops when the interval is
// narrower than this (mm), or after kCrackedSectionMaxSteps halvings.
constexpr double kCrackedSectionTolerance = 0.1;
constexpr int32_t kCrackedSectionMaxSteps = 64;

// Solves the section; 1, or 0 with a zero state when it has no solution
// (the equilibrium's extrapolated depth lies inside the section, or the
// inputs describe no section: a modulus, width or thickness not above zero,
// a value that is not finite). Every answered value is finite.
int32_t CrackedSection(const TCrackedSectionInput& in, TCrackedSectionState& state);

// The crack spacing in the direction at angle degrees from the x axis (its
// absolute value folded into 0 .. 90°) from the spacings sx and sy of the x
// and y reinforcement; 0 when both are zero.
double DirectionalCrackSpacing(double sx, double sy, double degrees);

// The crack width at the concrete surface from the width w at the
// reinforcement of a section of thickness h, tension cover c and compression
// zone depth x; 0 when the reinforcement is not below the compression zone.
double SurfaceCrackWidth(double w, double h, double c, double x);
