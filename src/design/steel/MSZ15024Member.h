// The Hungarian steel member check: one object per member, made by the
// steel design formulas for the Hungarian design code. Per section point
// and case it takes the design values (moments of linear results amplified
// with the member's own critical forces), the resistances, the eight ratios
// and sixteen result columns of MSZ15024Formulas, and writes their report
// lines. There is no cross-section classification: a run answers 0, or the
// zero-divisor status when a section's properties make a value infinite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/steel/MSZ15024Formulas.h"
#include "design/steel/SteelMember.h"

class TMSZ15024Member : public TMember {
 public:
  static constexpr int32_t kColumns = msz15024::kColumnCount;

  TMSZ15024Member(std::string workName, const TMemberDesignRec& member, double* results);

  const msz15024::TSection& Section() const { return section_; }
  const msz15024::TMaterial& Material() const { return material_; }
  const msz15024::TParams& Params() const { return params_; }

 protected:
  std::string Title() const override;
  void SetMaterial(const TMaterialRec& material) override;
  void SetSection(const TSectionBytes& section) override;
  int32_t CheckCase(int32_t point, int32_t kase) override;

 private:
  // What the member and each case give every point: the member's values,
  // the case's imperfection and buckling factors and its My diagram's end
  // values and deviation; made at the member's first check.
  void PrepareCases();
  void WriteResistances(const msz15024::TResistances& r);
  void WriteChecks(const double ratios[msz15024::kRatioCount]);

  msz15024::TSection section_{};
  msz15024::TMaterial material_{};
  msz15024::TParams params_{};
  msz15024::TMemberValues values_{};
  std::vector<msz15024::TMemberCase> cases_;
};
