// The design-code object: every code-dependent question of the program
// (partial factors of load groups, critical combinations, rebar lists,
// surface, crack, column, beam and steel rules, the code's design result
// components) goes through its 98 virtual operations. The base class answers
// neutrally (empty texts, zero results, allowed answers) and carries the
// rules several codes share; each national class overrides what its code
// needs. The model database owns exactly one, made by CreateDesignCode.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/CodeModel.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/DesignRecords.h"

class TPackedFile;

constexpr int32_t kDesignParamSize = 257;
using TDesignParams = std::array<uint8_t, kDesignParamSize>;

// The value list of a quantity label: values, per value an item text, and
// the default entry (an item index from 0, as list controls count; -1 unset).
struct TValueList {
  std::vector<double> Values;
  std::vector<std::string> Texts;
  int32_t DefaultEntry = -1;
};

// A moment-curvature polyline: pairs of doubles.
using TMKappaLine = std::vector<double>;

// Error codes the codes answer.
enum TDesignCodeError : int32_t {
  deCaseKindNotAllowed0 = 1051,
  deCaseKindNotAllowed1 = 1052,
  deCaseKindNotAllowed2 = 1053,
  deVibrationInput = 1054,
  deNoCriticalCombinations = 1056,
  deSteelNotSteel = 912,
  deSteelNoProfile = 913,
  deSteelSectionSize = 914,
  deSteelSectionInertia = 915,
  deSteelStrength = 916,
  deSteelShape = 917,
  deSteelVariant = 918,
  deSteelNotCheckable = 919,
  deSteelCheckFailed = 920,
  deSteelCheckRaised = 921,
  deSteelZeroDivisor = 923,  // a property the member check divides by is zero
  deSteelOtherCode = 1200,
  deCombinatorMissing = 10003,
  deCombinatorEntry = 10004,
  deCombinatorFailed = 3000,
};

constexpr int32_t kFirstCriticalCombinationId = -10000;
constexpr int32_t kLastCriticalCombinationId = -14999;

class TDBSzabvanyObj {
 public:
  // Light constructor; Create applies the default parameters through the
  // virtual slot, so the owner calls it once the object is whole.
  TDBSzabvanyObj(TCodeModel* owner, uint8_t codeId);
  virtual ~TDBSzabvanyObj();
  TDBSzabvanyObj(const TDBSzabvanyObj&) = delete;
  TDBSzabvanyObj& operator=(const TDBSzabvanyObj&) = delete;
  virtual void Create();

  uint8_t CodeId() const { return codeId_; }
  TCodeModel* Owner() const { return owner_; }
  const TDesignParams& Params() const { return params_; }

  // --- Non-virtual operations ---
  void SetParams(const TDesignParams& params);
  // Record 551 of the model file; the reader keeps the current record when
  // the block is missing or of another size.
  void ReadParams(const TPackedFile& file, uint16_t record);
  void WriteParams(TPackedFile& file, uint16_t record);
  int32_t GetResultComponentCount() const { return group1_ + group2_ + group3_; }
  int32_t OwnMaterialCodeNumber() const { return MaterialCodeNumber(codeId_); }
  // The table id of the code's material library (31-36, 46-48).
  int32_t MaterialLibraryTableId() const;
  bool IsGroup1Component(int32_t id) const;
  bool IsGroup2Component(int32_t id) const;
  bool IsGroup3Component(int32_t id) const;
  bool IsComponentAllowed(int32_t id) const;
  // From byte 4 on, a (value, limit) float pair per group-1 component.
  bool CheckComponentLimits(const uint8_t* result, std::vector<uint8_t>& flags) const;
  bool AllowsNonlinearCase(int32_t kind) const;
  // kind 3 only: the case record's own kind (byte 3) is made an allowed one.
  bool AdjustCaseKind(int32_t kind, uint8_t* caseRecord) const;
  uint8_t SurfaceKindMask67() const;
  uint8_t SurfaceKindMask69() const;
  uint8_t SurfaceKindMask71() const;
  int32_t SteelParamCount() const { return steelParamCount_; }
  // How many of the first steel check columns are utilisation ratios (the
  // rest carry design values and resistances); 0 without steel design.
  int32_t SteelRatioCount() const {
    switch (codeId_) {
      case 0: return 8;  // Hungarian
      case 1: return 5;  // Romanian
      case 2: return 6;  // Eurocode
      case 4: return 4;  // Dutch
      default: return 0;
    }
  }
  int32_t LastColumnPoint() const { return lastColumnPoint_; }
  int32_t Group1Count() const { return group1_; }
  int32_t Group2Count() const { return group2_; }
  int32_t Group3Count() const { return group3_; }
  const std::vector<std::string>& ConcreteGrades() const { return concreteGrades_; }
  const std::vector<std::string>& RebarSteelNames() const { return rebarSteels_; }

  // Library look-ups of the own code, found in or added to the model.
  int32_t FindOrAddLibraryMaterial(int32_t index);
  int32_t FindOrAddRebarSteel(int32_t index);
  int32_t FindOrAddFirstMaterialOfKind(int32_t kind);
  bool RebarLibraryHas(const std::string& name, TRebarSteelRec& record) const;
  // The model's rebar steel of that library name (found by name or added).
  int32_t RebarSteelByLibraryName(const std::string& name);
  // Combo entries: names with their objects (library index, or minus the
  // model index minus one).
  struct TComboEntry {
    std::string Name;
    int32_t Object;
  };
  // Rebar steels (kind 100): the model's steels of the code, then the
  // library's not listed yet; other kinds: the model's materials of the
  // code and kind, then the library's not listed yet.
  std::vector<TComboEntry> FillMaterialCombo(int32_t kind) const;
  // The entry to select for model material (or steel) index; -1 for none.
  int32_t SelectMaterialInCombo(const std::vector<TComboEntry>& combo, int32_t index) const;
  int32_t SelectRebarInCombo(const std::vector<TComboEntry>& combo, int32_t index) const;
  // 0.8 |eu| / (|eu| + fy / Es): the Romanian compression zone limit.
  static double RomanianXi0(double eu, double fyOverEs);

  // Critical combinations through the outside combinator (non-virtual).
  int32_t RunOutsideCombinator();

  // --- The 98 virtual operations, in the order of the class's table ---
  virtual void GetDefaultParams(TDesignParams& params) const;                     // 0
  virtual TCodeFlags GetFlags() const;                                           // 1
  virtual void BuildBeamDesignInput(const TGerDesignRequest& request, TBeamDesignInput& input);  // 2
  virtual void SetCodeClass(int32_t codeClass);                                  // 3
  virtual int32_t GetCodeClass() const;                                          // 4
  virtual int32_t GetBeamOption() const;                                         // 5
  virtual void SetBeamOption(int32_t option);                                    // 6
  virtual void FillRebarDiameters(TValueList& list) const;                       // 7
  virtual void FillRebarSpacings(TValueList& list) const;                        // 8
  virtual int32_t IndexOfConcreteGrade(const std::string& name) const;           // 9
  virtual bool UsesCriticalCombinations();                                       // 10
  virtual void GetReinfParamText1(int32_t value, std::string& text) const;       // 11
  virtual void GetReinfParamText2(int32_t value, std::string& text) const;       // 12
  virtual void GetPlateInputText1(int32_t value, std::string& text) const;       // 13
  virtual void GetPlateInputText2(int32_t value, std::string& text) const;       // 14
  virtual void GetPlateInputText3(int32_t value, std::string& text) const;       // 15
  virtual void GetPlateInputText4(int32_t value, std::string& text) const;       // 16
  virtual void GetPlacedRebarText(int32_t value, int32_t item, std::string& text) const;  // 17
  virtual void GetExtraParamText(int32_t value, int32_t item, std::string& text) const;  // 18
  virtual void GetGroupDefaults(TLoadGroupRec& group) const;                     // 19
  virtual bool IsCriticalCombinationId(int32_t caseId) const;                    // 20
  virtual void CriticalCombinationLongName(int32_t caseId, std::string& text);   // 21
  virtual void CriticalCombinationShortName(int32_t caseId, std::string& text);  // 22
  virtual bool CriticalResultsOutdated(const uint8_t* analysisParams, uint64_t modelState) const;  // 23
  virtual bool IsEnvelopePair(int32_t selectedCaseId, int32_t caseId) const;     // 24
  virtual int32_t GenerateCriticalCombinations(bool force, uint8_t second);      // 25
  virtual bool IsComponentAvailable(int32_t position) const;                     // 26
  virtual int32_t PrepareSurfaceDesign(std::string& message);                    // 27
  virtual void ReleaseSurfaceDesign();                                           // 28
  virtual bool UsesSurfaceFormulas() const;                                      // 29
  virtual void DesignMomentPair(double& o1, double& o2, double a, double b, double c) const;  // 30
  virtual void DesignMomentQuad(double& o1, double& o2, double a, double b, double c, double& o3,
                                double& o4) const;                               // 31
  virtual void DesignForcePair(double& o1, double& o2, double a, double b, double c) const;  // 32
  virtual int32_t DesignSurfaceBendingAndForce(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                               int32_t& error, std::span<const double> values,
                                               int32_t direction);               // 33
  virtual int32_t DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                       int32_t& error, int32_t direction);       // 34
  virtual int32_t DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                       int32_t& error, int32_t direction);       // 35
  virtual int32_t ComputeCrackWidths(const TSurfaceDesignData& data, int32_t face, int32_t& status,
                                     double widths[4], const TBarDistribution dists[4]);  // 36
  virtual void PrepareCrackData(const TSurfaceParamBytes& params, const TBarDistribution dists[4],
                                TCrackRec& crack);                               // 37
  virtual void SelectCrackFace(int32_t face, TCrackRec& crack) const;            // 38
  virtual int32_t GetCrackLimits(const TCrackRec& crack, TCrackResult& result);  // 39
  virtual int32_t CreateMKappa(const TSurfaceDesignData& data, bool second,
                               const TBarDistribution dists[4]);                 // 40
  virtual int32_t GetMKappa(int32_t direction, TMKappaLine lines[2], double axial);  // 41
  virtual void FreeMKappa();                                                     // 42
  virtual int32_t LinearPassCount(const void* analysis) const;                   // 43
  virtual double LinearAxialValue(const void* analysis, int32_t surface, int32_t direction) const;  // 44
  virtual bool CheckVibrationInput(int32_t& error) const;                        // 45
  virtual int32_t VibrationOption() const;                                       // 46
  virtual int32_t ResultPassOption(const void* analysis) const;                  // 47
  virtual int32_t NonlinearPassCount(const void* analysis) const;                // 48
  virtual int32_t NonlinearAxialValue(const void* analysis, int32_t surface, int32_t direction) const;  // 49
  virtual bool HasExtraResultPass(const void* analysis) const;                   // 50
  virtual bool ProcessExtraResults(const void* analysis, TSwapFile* nodes, TSwapFile* lines,
                                   TSwapFile* surfaces);                          // 51
  virtual bool ProcessExtraCase(const void* analysis, TSwapFile* reference, TSwapFile* values);  // 52
  virtual int32_t ExtraResultCount() const;                                      // 53
  // The case id under which extra result i (from 1) is filed.
  virtual int32_t ExtraOption(int32_t extra) const;                              // 54
  virtual void CreateAuxStores();                                                // 55
  virtual void FreeAuxStores();                                                  // 56
  virtual void PrepareExtraAnalysis(const void* analysis, const void* numbering, TSwapFile* work);  // 57
  virtual void FinishExtraAnalysis(const void* analysis);                        // 58
  virtual void ExtraSolverStep(const void* analysis, double a, double b, void* data);  // 59
  virtual int32_t DesignSurfaceSupplement(const TMaterialRec& material, const TSurfaceDesignData& data,
                                          TSurfaceDesignResult& result, int32_t& error,
                                          int32_t direction);                    // 60
  virtual void TakeDesignValue(const TSurfaceDesignResult& result, int32_t part, int32_t target,
                               float* values) const;                             // 61
  virtual void CopyPointValue(const TSurfaceDesignPoint& source, TSurfaceDesignPoint& target,
                              int32_t position) const;                           // 62
  virtual void ApplyMinimumRatio(float* values, int32_t reference, int32_t target) const;  // 63
  virtual void InitParamDifference(std::vector<bool>& flags) const;              // 64
  virtual bool CompareParams(const TSurfaceParamBytes& r1, const TSurfaceParamBytes& r2,
                             std::vector<bool>& flags) const;                    // 65
  virtual void DescribeParams(const TSurfaceParamBytes& record, const std::vector<bool>& flags,
                              std::string& text) const;                          // 66
  virtual bool UsesPlacedReinforcement(int32_t surfaceKind) const;               // 67
  virtual bool ComputesCracks(int32_t surfaceKind) const;                        // 68
  virtual bool HasCrackParams(int32_t surfaceKind) const;                        // 69
  virtual int32_t IsCaseKindAllowed(int32_t caseKind) const;                     // 70
  virtual bool DesignsSurfaceKind(int32_t surfaceKind) const;                    // 71
  virtual bool IsGoverningValue(const TSurfaceDesignPoint& p, const TSurfaceDesignPoint& q,
                                int32_t position) const;                         // 72
  virtual void RebarLabel(const TVasItemRec& entry, std::string& text) const;    // 73
  virtual void RebarDescription(const TVasItemRec& entry, std::string& text) const;  // 74
  virtual void DefaultRebarPosition(const TSurfaceParamBytes& params, uint8_t result[34]) const;  // 75
  virtual bool ColumnSlenderness(const TColumnCheckRec& column, double result[6]) const;  // 76
  virtual void ColumnValueText(int32_t code, const TColumnCheckRec& column, std::string& text) const;  // 77
  virtual void ColumnCheckPoints(const TColumnForceRec& forces, int32_t side, float points[18]) const;  // 78
  virtual void ColumnCheckForces(const TColumnForceRec& forces, int32_t side, float list[27]) const;  // 79
  virtual void GetBarDesignDefaults(int32_t bar, TBarDesignBytes& record);       // 80
  virtual int32_t DesignBeam(const TGerDesignRequest& request, void* results, std::string& text);  // 81
  virtual bool ReduceAtSupport(double& x, double& y, double width) const;        // 82
  virtual int32_t PrepareSteelDesign(std::string& message);                      // 83
  virtual int32_t CheckSteelMember(TMemberDesignRec& member, void*& handle);     // 84
  virtual void ReleaseSteelDesign();                                             // 85
  virtual void ComponentName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const;  // 86
  virtual void ComponentShortName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const;  // 87
  virtual const TMertekObj* ComponentUnit(int32_t k) const;                      // 88
  virtual void Group1Title(std::string& text) const;                             // 89
  virtual void ComponentsTitle(std::string& text) const;                         // 90
  virtual void Group2Title(std::string& text) const;                             // 91
  virtual void Group3Title(std::string& text) const;                             // 92
  virtual int32_t IsSteelCheckable(int32_t bar) const;                           // 93
  virtual void SteelParamText(const TSteelParamBytes& record, std::string& text) const;  // 94
  virtual bool IsSteelComponent(int32_t id) const;                               // 95
  virtual bool IsNotSteelComponent(int32_t id) const;                            // 96
  virtual uint8_t ComponentEnvelopeKind(int32_t id, int32_t mode) const;         // 97

  // The auxiliary stores while they exist (none otherwise).
  TSwapFile* AuxStore(int32_t i) const { return i >= 0 && i < 4 ? aux_[size_t(i)].get() : nullptr; }

 protected:
  // The shared parts of the national rules.
  // The 9 flags of the base parameter comparison and the parts they name.
  void BaseParamDifference(std::vector<bool>& flags) const { flags.assign(9, false); }
  bool BaseCompareParams(const TSurfaceParamBytes& r1, const TSurfaceParamBytes& r2, std::vector<bool>& flags) const;
  std::vector<std::string> BaseDescribeParts(const TSurfaceParamBytes& record, const std::vector<bool>& flags) const;
  static std::string JoinParts(const std::vector<std::string>& parts);
  void BaseDefaultRebarPosition(const TSurfaceParamBytes& params, uint8_t result[34], bool national) const;
  void FillDiameters(TValueList& list, const std::vector<double>& values, int32_t defaultEntry) const;
  // The name rule of the design result components: "%s (%s)" of texts c + 1
  // and c, " [unit]" when asked.
  void ComponentNameRule(int32_t c, bool documentTable, int32_t k, bool addUnit, std::string& text,
                         bool nameOnly) const;
  // The base steel checkability tests; 0 when they pass, with the material
  // and section of the bar.
  int32_t BaseSteelCheck(int32_t bar, TMaterialRec& material, TSectionBytes& section) const;
  // The national steel tests: shapes 'd', 'g', 'h', 'i', 'o', the variant
  // byte, and the strengths at the given offsets above 0.
  int32_t NationalSteelCheck(int32_t bar, std::initializer_list<int32_t> strengths) const;
  // Steel parameter texts: pieces of (text id, printf picture, value offset).
  struct TParamPiece {
    int32_t Text;
    const char* Picture;
    int32_t Offset;
  };
  void SteelParamPieces(const TSteelParamBytes& record, std::initializer_list<TParamPiece> pieces,
                        const char* separator, int32_t flagText, std::string& text) const;
  // The surface formula call shared by the codes: strengths in, areas out.
  int32_t CallSurfaceFormula(TSurfaceFormula formula, std::span<const double> inputs,
                             TSurfaceDesignResult& result, int32_t& error) const;
  int32_t CallSurfaceFormula(TSurfaceFormula formula, std::initializer_list<double> inputs,
                             TSurfaceDesignResult& result, int32_t& error) const {
    return CallSurfaceFormula(formula, std::span<const double>(inputs.begin(), inputs.size()), result, error);
  }
  // The force points of the code's column check points.
  void ColumnForcesFromPoints(const TColumnForceRec& forces, int32_t side, float list[27]) const;
  // Beam design through the formula object, the input freed in every case.
  int32_t RunBeamDesign(const TGerDesignRequest& request, void* results, std::string& text);
  // The steel member check under the code's work name; the report text
  // stays in member.Report (cleared when the check raised): no file is
  // written or deleted per member.
  int32_t RunSteelCheck(TMemberDesignRec& member, void* handle, const char* workFile, double factor,
                        bool failureIs920);

  TCodeModel* owner_;
  uint8_t codeId_;
  TDesignParams params_{};
  int32_t steelParamCount_ = 0;
  int32_t lastColumnPoint_ = 0;
  int32_t group1_ = 0, group2_ = 0, group3_ = 0;
  TMKappaLine mkappa_[2];
  std::vector<std::string> concreteGrades_;
  std::vector<std::string> rebarSteels_;
  std::unique_ptr<TSwapFile> aux_[4];
  std::unique_ptr<TMertekObj> unit_;
  // The M-kappa object of the national codes that have one.
  std::unique_ptr<TMKappaObj> mkappaObj_;
};

// The design-code object of a code id: 0 Hungarian, 1 Romanian, 2 Eurocode,
// 3 DIN 1045, 6 DIN 1045-1, 7 SIA 162, 8 the Eurocode variant; the id is
// taken modulo 128, 4 gives the Dutch code, and every other id gives the
// base object of id 5.
std::unique_ptr<TDBSzabvanyObj> CreateDesignCode(TCodeModel* owner, int32_t codeId);
