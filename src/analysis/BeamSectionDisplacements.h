// Displacements along a beam from its internal forces: the deformations
// integrated section by section, then laid onto the displacements of the
// bar's end nodes as its end connections allow.
#pragma once

#include <array>
#include <vector>

#include "analysis/BeamSectionForces.h"

struct TBeamDeformation {
  // Compliances 1 / (E A), 1 / (G Ay), 1 / (G Az), 1 / (G It), 1 / (E Iy),
  // 1 / (E Iz); 0 where the property or modulus is 0.
  std::array<double, 6> s{};
  // Axial strain and curvatures of the loads (temperature, length change,
  // axial force) that act without internal force.
  double e = 0, ky = 0, kz = 0;
  // An influence-line dislocation: from section Section (1-based, 0 none)
  // on, component Component (1..6) jumps by Value.
  int Section = 0, Component = 0;
  double Value = 0;
  // Per component: held at the first (start) and the second end.
  std::array<bool, 6> FixedStart{}, FixedEnd{};
  // Displacements of the end nodes in the bar's axes.
  std::array<double, 6> dA{}, dB{};
  // Second-order runs bring the bending lines onto both nodes as well.
  bool Nonlinear = false;
  // Bedded bending directions (local y, z): their straight moment lines
  // miss the bed's curve, so the integrated line is bent onto the end
  // nodes, in rotation too where both ends hold it.
  bool BedY = false, BedZ = false;
};

// Loads of a bar that strain it without internal force: the last
// temperature load (T1 at the centroid's reference, T2 and T3 on the two
// faces across the depth of axis 'Y' or the other), the axial forces and
// the length changes.
struct TBeamLoadTerms {
  double T1 = 0, T2 = 0, T3 = 0;
  bool axisY = false;
  double P = 0, dL = 0;
};

// The axial strain and curvature of those loads on a bar of length L with
// thermal expansion alpha, axial compliance sAxial, depth h of the
// temperature's axis and centroid distance d across it. A section without
// depth, a bar without length or stiffness give no invalid number.
void BeamLoadStrains(const TBeamLoadTerms& t, double alpha, double sAxial, double h, double d, double L,
                     TBeamDeformation& out);

// Compliances of a bar of modulus E and Poisson's ratio nu with the
// properties A, Ay, Az, It, Iy, Iz; a missing stiffness gives 0, never an
// invalid number.
std::array<double, 6> BeamCompliances(double E, double nu, const std::array<double, 6>& p);

// The displacements (ux, uy, uz, phix, phiy, phiz) of the sections, records
// 1, 3, .. of the working list; the midpoints serve Simpson's rule.
std::vector<std::array<double, 6>> BeamSectionDisplacements(const std::vector<TBeamPoint>& work,
                                                            const TBeamDeformation& d);
