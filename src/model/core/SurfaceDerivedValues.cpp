/*
 * Works out the shear resultant itself, leaves the principal values to PrincipalInertia, and takes
 * the design pairs from the design code, narrowing them to float.
 */
#include "model/core/SurfaceDerivedValues.h"

#include <cmath>

#include "loads/data/DBSzabvanyObj.h"

void DeriveSurfaceNodeValues(const TDBSzabvanyObj& code, const TSurfaceForceRec& f, TSurfaceNodeExtra& out,
                             bool membrane, bool bending) {
  float* d = out.v;
  d[0] = float(std::sqrt(double(f.vx) * f.vx + double(f.vy) * f.vy));
  if (membrane) PrincipalInertia(f.nx, f.ny, f.nxy, d[1], d[2], d[3]);
  if (bending) PrincipalInertia(f.mx, f.my, f.mxy, d[4], d[5], d[6]);
  double o1 = 0, o2 = 0;
  code.DesignForcePair(o1, o2, f.nx, f.ny, f.nxy);
  d[7] = float(o1);
  d[8] = float(o2);
  // Reset so that the moment pair does not start from the force results.
  o1 = o2 = 0;
  code.DesignMomentPair(o1, o2, f.mx, f.my, f.mxy);
  d[9] = float(o1);
  d[10] = float(o2);
}
