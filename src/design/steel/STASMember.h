// The steel member check after the Romanian STAS 10108: elastic section
// moduli only, the standard's buckling curves, the strength and stability
// interactions with and without the factor 1.1, shear and the web's
// equivalent stress; the flexural-torsional factor and the critical moment
// as in the Hungarian check. Twelve result columns per point and case: the
// five utilisation ratios, then section and stability values in the limit
// place. The formulas themselves live in STASFormulas.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "design/steel/STASFormulas.h"
#include "design/steel/SteelMember.h"
#include "loads/data/DesignRecords.h"

constexpr int32_t kStasResultColumns = kStasColumnCount;

class TSTASMember : public TMember {
 public:
  // The member data and the caller's result buffer; workName the temporary
  // folder and the code's work name.
  TSTASMember(std::string workName, const TMemberDesignRec& member, double* results);

  // The buckling factor of a curve at the relative slenderness x.
  static double BucklingFactor(int32_t curve, double x) { return StasBucklingFactor(curve, x); }
  int32_t CurveOf(TStasAxis axis) const { return StasCurveOf(section_, axis); }
  // The end moment ratio of My (axis y) or Mz (axis z) of case c; the
  // threshold is 0.0001 MyH for both axes.
  double EndMomentRatio(int32_t kase, TStasAxis axis) const;
  // The largest deviation of My or Mz of case c from the straight line
  // between its end values.
  double MomentDeviation(int32_t kase, TStasAxis axis) const;

  const TStasSection& Section() const { return section_; }
  const TStasMaterial& Material() const { return material_; }
  const TStasParams& Params() const { return params_; }

 protected:
  std::string Title() const override;
  void SetMaterial(const TMaterialRec& material) override;
  void SetSection(const TSectionBytes& section) override;
  int32_t CheckCase(int32_t point, int32_t kase) override;

 private:
  // The moment factors and the analysis kind of case c.
  const TStasCaseValues& CaseValues(int32_t kase);
  void ResistanceLines(const TStasResistances& r);
  void CheckLines(const TStasRatios& q);

  TStasSection section_;
  TStasMaterial material_;
  TStasParams params_;
  std::vector<std::pair<bool, TStasCaseValues>> caseValues_;
  std::optional<TStasResistances> member_;
};
