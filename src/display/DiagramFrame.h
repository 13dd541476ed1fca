// The frames that bar, spring and gap diagrams are drawn in: a bar's own local
// system, or a frame whose x runs along the bar and whose z lies in the plane
// of the screen; and which way a bar's local x axis points.
#pragma once

#include "foundation/geometry/VectorGeom.h"
#include "model/core/LocalFrame.h"

// The first global component of the axis whose magnitude reaches tol is negative: the bar runs
// backwards, and a diagram that should stay on one side turns its y and z axes over.
bool AxisPointsBackwards(const TVector3& axis, double tol);

// x from a to b, z towards ref (as far as it stands off the bar), y completing a right-handed
// frame; zeros when a and b coincide.
TLocalSystem FrameThroughPoint(const TVector3& a, const TVector3& b, const TVector3& ref);

// The global offset of a point given in a frame.
inline TVector3 OutOfFrame(const TLocalSystem& f, double x, double y, double z) {
  return {f[0].x * x + f[1].x * y + f[2].x * z, f[0].y * x + f[1].y * y + f[2].y * z,
          f[0].z * x + f[1].z * y + f[2].z * z};
}
