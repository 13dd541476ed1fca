// The national design codes: Hungarian MSZ, Eurocode and its variant,
// Romanian STAS, DIN 1045, DIN 1045-1 and SIA 162. Each overrides the
// operations its code decides; the formulas themselves are the design
// subsystems' (DesignFormulas.h).
#pragma once

#include <span>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/MertKombListObj.h"

// The surface parameter faces of a direction (1 to 4): the distance of the
// face being designed, then of the opposite face.
void FaceDistancePair(const TSurfaceParamBytes& params, int32_t direction, double& designed, double& opposite);

// The rules the Hungarian, Eurocode and Romanian classes share.
class TNationalSzabvany : public TDBSzabvanyObj {
 public:
  using TDBSzabvanyObj::TDBSzabvanyObj;
  void InitParamDifference(std::vector<bool>& flags) const override;
  bool CompareParams(const TSurfaceParamBytes& r1, const TSurfaceParamBytes& r2,
                     std::vector<bool>& flags) const override;
  void DescribeParams(const TSurfaceParamBytes& record, const std::vector<bool>& flags,
                      std::string& text) const override;
  void DefaultRebarPosition(const TSurfaceParamBytes& params, uint8_t result[34]) const override;
  void ColumnCheckForces(const TColumnForceRec& forces, int32_t side, float list[27]) const override;
  int32_t GetMKappa(int32_t direction, TMKappaLine lines[2], double axial) override;
  void FreeMKappa() override;

 protected:
  int32_t CreateMKappaFrom(const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]);
  // The design result components of position k: c of the first table, d of
  // the second, and the quantity kind of each position (0 dimensionless).
  void NameRule(int32_t c, int32_t d, int32_t k, bool addUnit, std::string& text, bool nameOnly, bool shortName) const;
  std::vector<int32_t> unitKinds_;  // per position k (1-based in use)
};

class TMagyarSzabvany : public TNationalSzabvany {
 public:
  explicit TMagyarSzabvany(TCodeModel* owner);
  void Create() override;
  void BuildBeamDesignInput(const TGerDesignRequest& request, TBeamDesignInput& input) override;
  void FillRebarDiameters(TValueList& list) const override;
  void GetGroupDefaults(TLoadGroupRec& group) const override;
  int32_t DesignSurfaceBendingAndForce(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                                       std::span<const double> values, int32_t direction) override;
  int32_t DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                               int32_t direction) override;
  int32_t DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                               int32_t direction) override;
  void PrepareCrackData(const TSurfaceParamBytes& params, const TBarDistribution dists[4], TCrackRec& crack) override;
  void SelectCrackFace(int32_t face, TCrackRec& crack) const override;
  int32_t GetCrackLimits(const TCrackRec& crack, TCrackResult& result) override;
  int32_t CreateMKappa(const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]) override;
  bool ColumnSlenderness(const TColumnCheckRec& column, double result[6]) const override;
  void ColumnValueText(int32_t code, const TColumnCheckRec& column, std::string& text) const override;
  void ColumnCheckPoints(const TColumnForceRec& forces, int32_t side, float points[18]) const override;
  void GetBarDesignDefaults(int32_t bar, TBarDesignBytes& record) override;
  int32_t DesignBeam(const TGerDesignRequest& request, void* results, std::string& text) override;
  bool ReduceAtSupport(double& x, double& y, double width) const override;
  int32_t CheckSteelMember(TMemberDesignRec& member, void*& handle) override;
  void ComponentName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const override;
  void ComponentShortName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const override;
  const TMertekObj* ComponentUnit(int32_t k) const override;
  void Group1Title(std::string& text) const override;
  void ComponentsTitle(std::string& text) const override;
  void Group2Title(std::string& text) const override;
  int32_t IsSteelCheckable(int32_t bar) const override;
  void SteelParamText(const TSteelParamBytes& record, std::string& text) const override;
};

// The concrete design values of a Eurocode material (code number 2 or 8,
// concrete), in the material's stored stress unit: Ec_eff, fctm, Ecm,
// Ecm / gc, fcd, alpha fcd, fctd; zeros for any other material.
struct TEC2ConcreteValues {
  double EcEff, Fctm, Ecm, EcmDesign, Fcd, AlphaFcd, Fctd;
};
static_assert(sizeof(TEC2ConcreteValues) == 56);
void GetEC2ConcreteValues(const TMaterialRec& material, TEC2ConcreteValues& values);

class TEuroSzabvany : public TNationalSzabvany {
 public:
  TEuroSzabvany(TCodeModel* owner, uint8_t codeId);
  void Create() override;
  void GetDefaultParams(TDesignParams& params) const override;
  void BuildBeamDesignInput(const TGerDesignRequest& request, TBeamDesignInput& input) override;
  void FillRebarDiameters(TValueList& list) const override;
  void GetGroupDefaults(TLoadGroupRec& group) const override;
  int32_t DesignSurfaceBendingAndForce(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                                       std::span<const double> values, int32_t direction) override;
  int32_t DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                               int32_t direction) override;
  int32_t DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                               int32_t direction) override;
  void PrepareCrackData(const TSurfaceParamBytes& params, const TBarDistribution dists[4], TCrackRec& crack) override;
  void SelectCrackFace(int32_t face, TCrackRec& crack) const override;
  int32_t GetCrackLimits(const TCrackRec& crack, TCrackResult& result) override;
  int32_t CreateMKappa(const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]) override;
  bool ColumnSlenderness(const TColumnCheckRec& column, double result[6]) const override;
  void ColumnValueText(int32_t code, const TColumnCheckRec& column, std::string& text) const override;
  void ColumnCheckPoints(const TColumnForceRec& forces, int32_t side, float points[18]) const override;
  int32_t DesignBeam(const TGerDesignRequest& request, void* results, std::string& text) override;
  int32_t CheckSteelMember(TMemberDesignRec& member, void*& handle) override;
  void ComponentName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const override;
  void ComponentShortName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const override;
  const TMertekObj* ComponentUnit(int32_t k) const override;
  void Group1Title(std::string& text) const override;
  void ComponentsTitle(std::string& text) const override;
  void Group2Title(std::string& text) const override;
  int32_t IsSteelCheckable(int32_t bar) const override;
  void SteelParamText(const TSteelParamBytes& record, std::string& text) const override;

  // The reinforcement steel factor of the design parameters (default 1.15).
  double SteelFactor() const { return Field<double>(params_.data(), 1); }
};

// The critical combinations of the DIN family: the outside combinator.
template <class Base>
class TCombinatorCode : public Base {
 public:
  using Base::Base;
  bool UsesCriticalCombinations() override { return this->GetFlags().Has(cfCriticalCombinations); }
  int32_t GenerateCriticalCombinations(bool force, uint8_t) override {
    TDBMertKombListObj* list = this->owner_ ? this->owner_->CriticalCombinations() : nullptr;
    if (force || !list || list->Count() == 0) return this->RunOutsideCombinator();
    return 0;
  }
};

class TEuro_DSzabvany : public TCombinatorCode<TEuroSzabvany> {
 public:
  explicit TEuro_DSzabvany(TCodeModel* owner) : TCombinatorCode<TEuroSzabvany>(owner, dcEurocodeD) {}
  void Create() override;
};

class TRomanSzabvany : public TNationalSzabvany {
 public:
  explicit TRomanSzabvany(TCodeModel* owner);
  void Create() override;
  void GetDefaultParams(TDesignParams& params) const override;
  void BuildBeamDesignInput(const TGerDesignRequest& request, TBeamDesignInput& input) override;
  int32_t GetBeamOption() const override;
  void SetBeamOption(int32_t option) override;
  void FillRebarDiameters(TValueList& list) const override;
  void GetGroupDefaults(TLoadGroupRec& group) const override;
  int32_t DesignSurfaceBendingAndForce(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                                       std::span<const double> values, int32_t direction) override;
  int32_t DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                               int32_t direction) override;
  int32_t DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                               int32_t direction) override;
  void PrepareCrackData(const TSurfaceParamBytes& params, const TBarDistribution dists[4], TCrackRec& crack) override;
  void SelectCrackFace(int32_t face, TCrackRec& crack) const override;
  int32_t GetCrackLimits(const TCrackRec& crack, TCrackResult& result) override;
  int32_t CreateMKappa(const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]) override;
  void InitParamDifference(std::vector<bool>& flags) const override;
  bool CompareParams(const TSurfaceParamBytes& r1, const TSurfaceParamBytes& r2,
                     std::vector<bool>& flags) const override;
  void DescribeParams(const TSurfaceParamBytes& record, const std::vector<bool>& flags,
                      std::string& text) const override;
  void ColumnValueText(int32_t code, const TColumnCheckRec& column, std::string& text) const override;
  void ColumnCheckPoints(const TColumnForceRec& forces, int32_t side, float points[18]) const override;
  void GetBarDesignDefaults(int32_t bar, TBarDesignBytes& record) override;
  int32_t DesignBeam(const TGerDesignRequest& request, void* results, std::string& text) override;
  int32_t CheckSteelMember(TMemberDesignRec& member, void*& handle) override;
  void ComponentName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const override;
  void ComponentShortName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const override;
  const TMertekObj* ComponentUnit(int32_t k) const override;
  void Group1Title(std::string& text) const override;
  void ComponentsTitle(std::string& text) const override;
  void Group2Title(std::string& text) const override;
  int32_t IsSteelCheckable(int32_t bar) const override;
  void SteelParamText(const TSteelParamBytes& record, std::string& text) const override;
};

// The Romanian crack values of the code part, singles in this order.
struct TRomanCrackPart {
  float AreaRatios[4];
  float FaceAreaRatios[2];
  float TensionAreas[4];
  float FaceTensionAreas[2];
  float Spacings[4];
  float FaceSpacings[2];
  float Params[3];
};
static_assert(sizeof(TRomanCrackPart) <= 88);

class TDIN1045Szabvany : public TCombinatorCode<TDBSzabvanyObj> {
 public:
  explicit TDIN1045Szabvany(TCodeModel* owner) : TCombinatorCode<TDBSzabvanyObj>(owner, dcDIN1045) {}
  void Create() override;
  void BuildBeamDesignInput(const TGerDesignRequest& request, TBeamDesignInput& input) override;
  void FillRebarDiameters(TValueList& list) const override;
  int32_t DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                               int32_t direction) override;
  int32_t DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                               int32_t direction) override;
  void InitParamDifference(std::vector<bool>& flags) const override;
  bool CompareParams(const TSurfaceParamBytes& r1, const TSurfaceParamBytes& r2,
                     std::vector<bool>& flags) const override;
  void DescribeParams(const TSurfaceParamBytes& record, const std::vector<bool>& flags,
                      std::string& text) const override;
};

class TDIN1045_1Szabvany : public TCombinatorCode<TDBSzabvanyObj> {
 public:
  explicit TDIN1045_1Szabvany(TCodeModel* owner) : TCombinatorCode<TDBSzabvanyObj>(owner, dcDIN1045_1) {}
  void Create() override;
};

class TSIA162Szabvany : public TCombinatorCode<TDBSzabvanyObj> {
 public:
  explicit TSIA162Szabvany(TCodeModel* owner) : TCombinatorCode<TDBSzabvanyObj>(owner, dcSIA162) {}
  void Create() override;
};
