// The Dutch NEN design code: load group factors by safety class, the
// combinations it generates itself, its own serviceability case ids, the
// pass protocol of the calculation window and the outside steel library.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/MertKombListObj.h"
#include "loads/data/RcplateBinding.h"

namespace sys {
class SteelDesignLibrary;
}

// The Dutch code's own serviceability entries.
enum THollandCaseId : int32_t {
  hcPermanent = -100,
  hcReducedOnePass = -101,
  hcReducedTwoPasses = -102,
  hcAdditional = -103,
};

enum THollandError : int32_t {
  heNoLoadGroup = 1055,
  heNoStaticResults = 1057,
  heCaseKind = 2000,
  heLibraryMissing = 10003,
  heEntryMissing = 10004,
};

// psi_t = 1 + (1 - psi) / 9 ln(t / 50), t = 15 for safety classes 1 and 2,
// 50 (so psi_t = 1) for every other class.
double HollandPsiT(int32_t safetyClass, double psi);

class THollandSzabvany : public TDBSzabvanyObj {
 public:
  static constexpr const char* kSteelLibrary = "NENSTEEL.DLL";
  static constexpr const char* kSteelEntry = "_QZD_NEN_func@8";

  explicit THollandSzabvany(TCodeModel* owner);
  ~THollandSzabvany() override;
  void Create() override;

  void GetDefaultParams(TDesignParams& params) const override;
  void SetCodeClass(int32_t codeClass) override;
  int32_t GetCodeClass() const override;
  void FillRebarDiameters(TValueList& list) const override;
  void GetReinfParamText1(int32_t value, std::string& text) const override;
  void GetReinfParamText2(int32_t value, std::string& text) const override;
  void GetPlateInputText1(int32_t value, std::string& text) const override;
  void GetPlateInputText2(int32_t value, std::string& text) const override;
  void GetPlateInputText3(int32_t value, std::string& text) const override;
  void GetPlateInputText4(int32_t value, std::string& text) const override;
  void GetPlacedRebarText(int32_t value, int32_t item, std::string& text) const override;
  void GetExtraParamText(int32_t value, int32_t item, std::string& text) const override;
  void GetGroupDefaults(TLoadGroupRec& group) const override;
  bool IsCriticalCombinationId(int32_t caseId) const override;
  void CriticalCombinationLongName(int32_t caseId, std::string& text) override;
  void CriticalCombinationShortName(int32_t caseId, std::string& text) override;
  bool CriticalResultsOutdated(const uint8_t* analysisParams, uint64_t modelState) const override;
  bool IsEnvelopePair(int32_t selectedCaseId, int32_t caseId) const override;
  int32_t GenerateCriticalCombinations(bool force, uint8_t flags) override;
  bool IsComponentAvailable(int32_t position) const override;
  int32_t PrepareSurfaceDesign(std::string& message) override;
  void ReleaseSurfaceDesign() override;
  bool UsesSurfaceFormulas() const override;
  void DesignMomentQuad(double& o1, double& o2, double a, double b, double c, double& o3, double& o4) const override;
  void DesignForcePair(double& o1, double& o2, double a, double b, double c) const override;
  int32_t DesignSurfaceBendingAndForce(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                                       std::span<const double> values, int32_t direction) override;
  int32_t DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                               int32_t direction) override;
  int32_t DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result, int32_t& error,
                               int32_t direction) override;
  int32_t ComputeCrackWidths(const TSurfaceDesignData& data, int32_t face, int32_t& status, double widths[4],
                             const TBarDistribution dists[4]) override;
  int32_t CreateMKappa(const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]) override;
  int32_t DesignSurfaceSupplement(const TMaterialRec& material, const TSurfaceDesignData& data,
                                  TSurfaceDesignResult& result, int32_t& error, int32_t direction) override;
  void TakeDesignValue(const TSurfaceDesignResult& result, int32_t part, int32_t target,
                       float* values) const override;
  void CopyPointValue(const TSurfaceDesignPoint& source, TSurfaceDesignPoint& target,
                      int32_t position) const override;
  int32_t LinearPassCount(const void* analysis) const override;
  bool CheckVibrationInput(int32_t& error) const override;
  int32_t VibrationOption() const override;
  int32_t ResultPassOption(const void* analysis) const override;
  int32_t NonlinearPassCount(const void* analysis) const override;
  bool ProcessExtraResults(const void* analysis, TSwapFile* nodes, TSwapFile* lines, TSwapFile* surfaces) override;
  bool ProcessExtraCase(const void* analysis, TSwapFile* reference, TSwapFile* values) override;
  void CreateAuxStores() override;
  void FreeAuxStores() override;
  void PrepareExtraAnalysis(const void* analysis, const void* numbering, TSwapFile* work) override;
  bool HasExtraResultPass(const void* analysis) const override;
  int32_t ExtraResultCount() const override;
  int32_t ExtraOption(int32_t extra) const override;
  void InitParamDifference(std::vector<bool>& flags) const override;
  bool CompareParams(const TSurfaceParamBytes& r1, const TSurfaceParamBytes& r2,
                     std::vector<bool>& flags) const override;
  void DescribeParams(const TSurfaceParamBytes& record, const std::vector<bool>& flags,
                      std::string& text) const override;
  int32_t IsCaseKindAllowed(int32_t caseKind) const override;
  void RebarLabel(const TVasItemRec& entry, std::string& text) const override;
  void RebarDescription(const TVasItemRec& entry, std::string& text) const override;
  void DefaultRebarPosition(const TSurfaceParamBytes& params, uint8_t result[34]) const override;
  int32_t PrepareSteelDesign(std::string& message) override;
  int32_t CheckSteelMember(TMemberDesignRec& member, void*& handle) override;
  void ComponentName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const override;
  void ComponentShortName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const override;
  const TMertekObj* ComponentUnit(int32_t k) const override;
  void Group1Title(std::string& text) const override;
  void ComponentsTitle(std::string& text) const override;
  void Group2Title(std::string& text) const override;
  void Group3Title(std::string& text) const override;
  int32_t IsSteelCheckable(int32_t bar) const override;
  void SteelParamText(const TSteelParamBytes& record, std::string& text) const override;

  // The choices of the reinforcement parameter dialog: the five environment
  // classes (objects 0 to 4) and the three surface conditions (0 to 2).
  std::vector<TComboEntry> EnvironmentClassCombo() const;
  std::vector<TComboEntry> SurfaceConditionCombo() const;
  // The concrete values of the column interaction drawing for a concrete of
  // this code and a thickness h (m): material factors 0, 1; fck 2; design
  // strengths 3, 4; bond strengths 5 to 8; moduli 9, 10; h 11. Stresses in
  // kN/m2; all zero for any other material.
  void NenConcreteValues(const TMaterialRec& material, double h, double values[12]) const;

  // Where the plate design library is looked for; empty: the program folder.
  void SetLibraryFolder(const std::string& folder) { libraryFolder_ = folder; }
  const TRcplateBinding& PlateLibrary() const { return rcplate_; }

  // The own serviceability cases: entry i (from 1) with its case id and, for
  // a critical entry, the index of the same combination in the model's list.
  const TDBMertKombListObj& OwnCases() const { return own_; }
  int32_t OwnCaseId(int32_t i) const;
  int32_t OwnCaseMap(int32_t i) const;

 private:
  using TInputText = void (THollandSzabvany::*)(int32_t value, std::string& text) const;
  // One face's plate parameters as text, the environment and surface words
  // by the two given texts.
  void FaceText(int32_t value, int32_t item, TInputText environment, TInputText surface, std::string& text) const;
  TRcplateBinding rcplate_;
  std::string libraryFolder_;
  std::unique_ptr<sys::SteelDesignLibrary> steel_;
  // The own case list lives from one input check to the next.
  mutable TDBMertKombListObj own_;
  mutable std::vector<int32_t> ownIds_{0};  // index 0 unused
  mutable std::vector<int32_t> map_{0};
  // The work stores of the additional-displacement passes: per result store
  // (nodes, lines, surfaces) its envelope (minima, then maxima) and its
  // permanent state.
  std::unique_ptr<TSwapFile> envelope_[3], permanent_[3];
  // The same for keyed records (an int32 key, then six singles).
  std::unique_ptr<TSwapFile> keyedEnvelope_, keyedPermanent_;
  int32_t steelError_ = heLibraryMissing;  // why no member can be checked
};
