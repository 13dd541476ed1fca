// Materials, cross-sections of line elements and gravity of the solver
// model, read once from the input and read-only afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace solver {

class TModel;

struct TMaterialRecord {
  int32_t E1Curve;
  int32_t E2Curve;
  int32_t GCurve;
  double PoissonRatio;
  double MassDensity;          // input value times 0.001
  double ThermalExpansion[6];  // the one coefficient for each strain component
};

class TMaterial {
 public:
  explicit TMaterial(TModel& model);  // reads the MATERIAL block
  const TMaterialRecord& Item(int32_t k) const { return Items[size_t(k - 1)]; }

  TModel& Model;
  int32_t Count = 0;
  std::vector<TMaterialRecord> Items;
};

struct TSectionRecord {
  double AxialArea;
  double ShearAreaY;
  double ShearAreaZ;
  double TorsionalInertia;
  double FlexuralInertiaY;
  double FlexuralInertiaZ;
};

class TXSection {
 public:
  explicit TXSection(TModel& model);  // reads the XSECT block
  const TSectionRecord& Item(int32_t k) const { return Items[size_t(k - 1)]; }

  TModel& Model;
  int32_t Count = 0;
  std::vector<TSectionRecord> Items;
};

class TGravity {
 public:
  explicit TGravity(TModel& model);  // reads the GRAVITY block

  double Constant = 0;
  double Direction[3] = {};  // as read, not normalised
};

// Von Mises equivalent stress of stress (s1, s2, s3, t4, t5, t6) and its
// gradient; 0 and a zero gradient for a (nearly) hydrostatic stress.
double EquivalentStress(const TMaterial* materials, int32_t material, const double* stress,
                        double* gradient);

}  // namespace solver
