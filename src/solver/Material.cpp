#include "solver/Material.h"

#include <cmath>

#include "solver/Curve.h"
#include "solver/Model.h"

namespace solver {

TMaterial::TMaterial(TModel& model) : Model(model) {
  TIOFile& f = *model.IOFile;
  f.SkipLine();
  Count = f.ReadCount(13);
  f.SkipLine();
  if (Count < 0) Count = 0;
  Items.assign(size_t(Count), TMaterialRecord{});
  const int32_t curves = model.Curves ? model.Curves->Count : 0;
  for (auto& m : Items) {
    f.ReadInteger();
    m.E1Curve = f.ReadInteger();
    m.E2Curve = f.ReadInteger();
    m.PoissonRatio = f.ReadReal();
    m.GCurve = f.ReadInteger();
    double density = f.ReadReal();
    double expansion = f.ReadReal();
    // Curves are looked up by number later; 0 stands for none.
    f.CheckRange(m.E1Curve, 0, curves, "Curve number");
    f.CheckRange(m.E2Curve, 0, curves, "Curve number");
    f.CheckRange(m.GCurve, 0, curves, "Curve number");
    f.SkipLine();
    m.MassDensity = density * 0.001;
    for (double& t : m.ThermalExpansion) t = expansion;
  }
}

TXSection::TXSection(TModel& model) : Model(model) {
  TIOFile& f = *model.IOFile;
  f.SkipLine();
  Count = f.ReadCount(13);
  f.SkipLine();
  if (Count < 0) Count = 0;
  Items.assign(size_t(Count), TSectionRecord{});
  for (auto& s : Items) {
    f.ReadInteger();
    s.AxialArea = f.ReadReal();
    s.ShearAreaY = f.ReadReal();
    s.ShearAreaZ = f.ReadReal();
    s.TorsionalInertia = f.ReadReal();
    s.FlexuralInertiaY = f.ReadReal();
    s.FlexuralInertiaZ = f.ReadReal();
    f.SkipLine();
  }
}

TGravity::TGravity(TModel& model) {
  TIOFile& f = *model.IOFile;
  f.SkipLine();
  Constant = f.ReadReal();
  for (double& d : Direction) d = f.ReadReal();
  f.SkipLine();
}

double EquivalentStress(const TMaterial*, int32_t, const double* s, double* a) {
  for (int i = 0; i < 6; ++i) a[i] = 0;
  double p = (s[0] + s[1] + s[2]) / 3;
  double s1 = s[0] - p, s2 = s[1] - p, s3 = s[2] - p;
  double j2 = (s1 * s1 + s2 * s2 + s3 * s3) / 2 + s[3] * s[3] + s[4] * s[4] + s[5] * s[5];
  if (j2 <= 1e-12) return 0.0;
  double c = std::sqrt(3.0) / (2 * std::sqrt(j2));
  a[0] = c * s1, a[1] = c * s2, a[2] = c * s3;
  a[3] = c * 2 * s[3], a[4] = c * 2 * s[4], a[5] = c * 2 * s[5];
  return std::sqrt(3 * j2);
}

}  // namespace solver
