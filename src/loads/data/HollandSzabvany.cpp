/*
 * Supplies the Dutch design code's part of the program: group factors by safety class, concrete
 * values, parameter texts, critical combinations, and the design of surfaces and steel members
 * through outside libraries. Surface calls turn the design data into a plate point with DutchPoint
 * and hand it to rcplate_, which PrepareSurfaceDesign sets up; steel checks need
 * PrepareSteelDesign first. The additional displacements come from a series of analysis passes.
 * CheckVibrationInput lists the passes in own_, ownIds_ and map_, PrepareExtraAnalysis appends the
 * loads of one pass, and the Process methods fold its results into the auxiliary stores. The pass
 * order matters, since the last pass turns the folded stores into the final results.
 */
#include "loads/data/HollandSzabvany.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/LabelText.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/HollandKombGen.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/MertKombListObj.h"
#include "platform/system/OutsideLibrary.h"

namespace {

constexpr int32_t kForceKind = 30;
constexpr int32_t kMomentKind = 31;
// Byte offset of an int32 in the packed design parameters.
constexpr int32_t kSafetyClassOffset = 1;
constexpr int32_t kDefaultSafetyClass = 3;
// Quantity kinds of the values in the code's texts.
constexpr int32_t kThicknessKind = 4;
constexpr int32_t kDiameterKind = 52;
constexpr int32_t kRebarDistanceKind = 53;
// The dash of a surface without reinforcement parameters.
constexpr const char* kNoParams = "\xE2\x80\x94";

// The picture must hold exactly one conversion for a double; output longer than 63 characters is
// cut.
std::string Printf(const char* picture, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, picture, v);
  return buf;
}

// x (internal unit) in the display unit of quantity kind, with or without
// the unit's name; a plain number before the quantities exist.
std::string QuantityText(int32_t kind, double x, bool unit) {
  if (const TMertekObj* q = GetQuantityObject(kind)) return q->FormatValue(x, unit);
  return Printf("%g", x);
}

std::string TextOf(const int32_t* ids, int32_t count, int32_t value, bool document) {
  // A value outside the table gives an empty text, so bytes taken from a parameter record can be
  // passed on without a check by the caller.
  if (value < 0 || value >= count) return std::string();
  return document ? DocumentText(ids[value]) : ProgramText(ids[value]);
}

float ParamSingle(const TSurfaceParamBytes& p, int32_t offset) { return Field<float>(p.b, offset); }

// A Dutch concrete keeps its two values where the material table edits
// them: f'ck, the characteristic cube strength of its grade (B 25: 25
// N/mm2), and the upper bound of its creep coefficient.
constexpr int32_t kNenConcreteStrength = 221, kNenConcreteCreep = 245;

// The design point as the plate library reads it, from the surface's
// reinforcement parameters: face 1 is the top face with layers a (x) and b
// (y), face 2 the bottom face with layers c (x) and d (y); each face takes
// its own environment class, surface kind, 5 mm reduction and crack check.
TRcplatePoint DutchPoint(const TSurfaceDesignData& data) {
  TRcplatePoint p;
  const TSurfaceParamBytes& r = data.Params;
  p.Thickness = ParamSingle(r, 1);
  p.Aggregate = ParamSingle(r, 13);
  p.Strength = MaterialValue(data.Concrete, kNenConcreteStrength);
  p.Second = MaterialValue(data.Concrete, kNenConcreteCreep);
  p.Steel = data.Steel.Name.Get();
  // Values alternates moment and force: 0 and 1 belong to the first direction, 2 and 3 to the
  // second.
  p.Moments[0] = data.Values[0];
  p.Forces[0] = data.Values[1];
  p.Moments[1] = data.Values[2];
  p.Forces[1] = data.Values[3];
  // Bytes of the Dutch parameter record, top face first: environment class
  // 17/18, surface kind 19/20, 5 mm reduction 21/22, crack check 55/56.
  for (int32_t face = 0; face < 2; ++face)
    p.Faces[face] = {r.b[17 + face], r.b[19 + face], r.b[21 + face], r.b[55 + face]};
  // The tables run in layer order a, b, c, d, but the record orders its two blocks differently:
  // the singles from 23 go x top, x bottom, y top, y bottom, while the diameters from 39 go x top,
  // y top, x bottom, y bottom. Hence 31 stands before 27 here, and 43 before 47.
  const int32_t depths[4] = {23, 31, 27, 35}, diameters[4] = {39, 43, 47, 51};
  for (int32_t l = 0; l < 4; ++l) p.Layers[l] = {ParamSingle(r, depths[l]), ParamSingle(r, diameters[l])};
  return p;
}

}  // namespace

double HollandPsiT(int32_t safetyClass, double psi) {
  // Classes 1 and 2 use t = 15, so ln(15 / 50) is about -1.204: psi 0.4 gives 1 - 0.6 / 9 * 1.204
  // = 0.92 and psi 0.8 gives 0.973. In any other class the logarithm is 0 and the result is 1
  // whatever psi is.
  const double t = safetyClass == 1 || safetyClass == 2 ? 15.0 : 50.0;
  return 1.0 + (1.0 - psi) / 9.0 * std::log(t / 50.0);
}

THollandSzabvany::THollandSzabvany(TCodeModel* owner) : TDBSzabvanyObj(owner, dcDutch) {}

// Unloads the outside steel library with the object.
THollandSzabvany::~THollandSzabvany() = default;

void THollandSzabvany::Create() {
  TDBSzabvanyObj::Create();
  // Set after the base's Create, so that these counts stand whatever the base puts there.
  steelParamCount_ = 10;
  group1_ = 5;
  group2_ = 4;
  group3_ = 5;
}

void THollandSzabvany::GetDefaultParams(TDesignParams& params) const {
  // The base fills the whole record first; the safety class is then written over its bytes.
  TDBSzabvanyObj::GetDefaultParams(params);
  SetField<int32_t>(params.data(), kSafetyClassOffset, kDefaultSafetyClass);
}

int32_t THollandSzabvany::GetCodeClass() const { return Field<int32_t>(params_.data(), kSafetyClassOffset); }

void THollandSzabvany::SetCodeClass(int32_t codeClass) {
  // Setting the class that is already in force changes nothing, so variable groups keep factors
  // edited by the user. A real change overwrites them with defaults below.
  if (codeClass == GetCodeClass()) return;
  SetField<int32_t>(params_.data(), kSafetyClassOffset, codeClass);
  // Without an owner the class is still stored; there are just no groups to update.
  if (!owner_) return;
  // Variable groups take the factors of the new class; user values of
  // permanent groups stay.
  for (int32_t g = 1; g <= owner_->LoadGroupCount(); ++g) {
    TLoadGroupRec r;
    if (!owner_->GetLoadGroup(g, r) || r.Kind != 1) continue;
    GetGroupDefaults(r);
    owner_->SetLoadGroup(g, r);
  }
  // Called once after the loop, and also when no group was changed, because the class itself is
  // part of the model.
  owner_->Modified();
}

void THollandSzabvany::GetGroupDefaults(TLoadGroupRec& group) const {
  // For permanent groups, entry 0 is the F1 of the combination generator (unfavourable), entry 1
  // its F2 (favourable) and entry 4 its F5, used by the second ultimate set.
  if (group.Kind == 0) {
    group.Factors[1] = 0.9;
    group.Factors[0] = 1.2;
    group.Factors[4] = 1.35;
  } else if (group.Kind == 1) {
    const int32_t c = GetCodeClass();
    // A class other than 1 to 3 leaves entries 0 and 2 as they came in.
    if (c == 1) {
      group.Factors[0] = 1.2;
      group.Factors[2] = 0.4;
    } else if (c == 2) {
      group.Factors[0] = 1.3;
      group.Factors[2] = 0.8;
    } else if (c == 3) {
      group.Factors[0] = 1.5;
      group.Factors[2] = 0.4;
    }
    // Derived from entry 2, so it has to follow the branches above. Class 1 gets about 0.92, class
    // 2 about 0.973 and class 3 exactly 1.
    group.Factors[3] = HollandPsiT(c, Val(group.Factors[2]));
    // PrepareExtraAnalysis multiplies this by entry 2 to scale variable loads in the reduced load
    // state.
    group.Factors[5] = 0.6;
  }
}

void THollandSzabvany::FillRebarDiameters(TValueList& list) const {
  // Must be read before the fill, which adds entries. A list that already had values ends with
  // DefaultEntry 0.
  const bool wasEmpty = list.Values.empty();
  FillDiameters(list, {0.005, 0.006, 0.008, 0.010, 0.012, 0.016, 0.020, 0.025, 0.032}, 6);
  if (!wasEmpty) list.DefaultEntry = 0;
}

void THollandSzabvany::GetReinfParamText1(int32_t value, std::string& text) const {
  // Indexed by the environment class, 0 to 4, as stored in bytes 17 and 18 of the surface
  // parameters.
  static const int32_t ids[] = {5188, 5190, 5193, 5194, 5196};
  text = TextOf(ids, 5, value, false);
}
void THollandSzabvany::GetReinfParamText2(int32_t value, std::string& text) const {
  // Indexed by the surface condition, 0 to 2, as stored in bytes 19 and 20.
  static const int32_t ids[] = {5198, 5200, 5202};
  text = TextOf(ids, 3, value, false);
}
void THollandSzabvany::GetPlateInputText1(int32_t value, std::string& text) const {
  static const int32_t ids[] = {5189, 5191, 5192, 5195, 5197};
  text = TextOf(ids, 5, value, false);
}
void THollandSzabvany::GetPlateInputText2(int32_t value, std::string& text) const {
  // The same five environment classes, but taken through DocumentText instead of ProgramText;
  // GetPlateInputText4 does likewise for the surface condition.
  static const int32_t ids[] = {878, 879, 880, 881, 882};
  text = TextOf(ids, 5, value, true);
}
void THollandSzabvany::GetPlateInputText3(int32_t value, std::string& text) const {
  static const int32_t ids[] = {5199, 5201, 5203};
  text = TextOf(ids, 3, value, false);
}
void THollandSzabvany::GetPlateInputText4(int32_t value, std::string& text) const {
  static const int32_t ids[] = {883, 884, 885};
  text = TextOf(ids, 3, value, true);
}

namespace {

// The face's environment class, surface condition and, with its 5-mm
// reduction, text 5185; face 1 reads the second byte of each pair.
std::string FaceParamText(const TSurfaceParamBytes& r, int32_t face, const std::string& env,
                          const std::string& surface) {
  std::string text = env + ", " + surface;
  if (r.b[55 + (face == 1 ? 1 : 0)] != 0) text += ", " + ProgramText(5185);
  return text;
}

}  // namespace

void THollandSzabvany::FaceText(int32_t value, int32_t item, TInputText environment, TInputText surface,
                                std::string& text) const {
  TSurfaceParamBytes r{};
  // A surface without parameters shows a dash, not texts made from the zeroed record, which would
  // read as class 0.
  if (!owner_ || !owner_->GetSurfaceParams(value, r)) {
    text = kNoParams;
    return;
  }
  const int32_t second = item == 1 ? 1 : 0;
  std::string env, surf;
  (this->*environment)(r.b[17 + second], env);
  (this->*surface)(r.b[19 + second], surf);
  text = FaceParamText(r, item, env, surf);
}

void THollandSzabvany::GetPlacedRebarText(int32_t value, int32_t item, std::string& text) const {
  // FaceText does the work for both methods; they differ in the text pair handed over, here the
  // program's texts and in GetExtraParamText the document's.
  FaceText(value, item, &THollandSzabvany::GetPlateInputText1, &THollandSzabvany::GetPlateInputText3, text);
}

void THollandSzabvany::GetExtraParamText(int32_t value, int32_t item, std::string& text) const {
  FaceText(value, item, &THollandSzabvany::GetPlateInputText2, &THollandSzabvany::GetPlateInputText4, text);
}

std::vector<TDBSzabvanyObj::TComboEntry> THollandSzabvany::EnvironmentClassCombo() const {
  std::vector<TComboEntry> combo;
  // The entry's number is the byte value stored in the parameter record, so it must stay in step
  // with the table in GetReinfParamText1.
  for (int32_t c = 0; c < 5; ++c) {
    combo.push_back({std::string(), c});
    GetReinfParamText1(c, combo.back().Name);
  }
  return combo;
}

std::vector<TDBSzabvanyObj::TComboEntry> THollandSzabvany::SurfaceConditionCombo() const {
  std::vector<TComboEntry> combo;
  // As above, the numbers 0 to 2 are the stored surface condition and index the table in
  // GetReinfParamText2.
  for (int32_t c = 0; c < 3; ++c) {
    combo.push_back({std::string(), c});
    GetReinfParamText2(c, combo.back().Name);
  }
  return combo;
}

void THollandSzabvany::NenConcreteValues(const TMaterialRec& material, double h, double values[12]) const {
  // Cleared before the test, so a material of another code or kind leaves twelve zeros and no
  // stale values.
  std::fill(values, values + 12, 0.0);
  if (Val(material.Standard) != OwnMaterialCodeNumber() || Val(material.Kind) != 2) return;
  // Strength is kept in kN/m2 and e is the same in N/mm2. For B 25, fck = 25000 and e = 25, which
  // gives 18000 in values[4] and 15000 in values[3].
  const double fck = MaterialValue(material, kNenConcreteStrength), e = fck / 1000.0;
  values[0] = 1.2;
  values[1] = 1.4;
  values[11] = h;
  values[2] = fck;
  values[4] = 0.72 * fck;
  values[3] = 0.72 * fck / 1.2;
  // In N/mm2, stored in kN/m2.
  const double fbrep = 0.7 * (1.05 + 0.05 * e);
  // For B 25, fbrep = 0.7 * (1.05 + 1.25) = 1.61, so the first three are 1.61, 1.15 and 2.254
  // N/mm2. The fourth grows for thin members: h = 0.2 gives 1.4 * 2.254 = 3.156, while from h =
  // 0.6 upwards the lower bound 2.254 holds.
  const double bond[4] = {fbrep, fbrep / 1.4, 1.4 * fbrep, std::max((1.6 - h) * 1.4 * fbrep, 1.4 * fbrep)};
  for (int32_t k = 0; k < 4; ++k) values[5 + k] = bond[k] * 1000.0;
  // Design strength over the strain 0.00175; for B 25 this is 15 / 0.00175, about 8571 N/mm2,
  // stored as 8.571 million kN/m2.
  values[9] = 0.72 * e / 1.2 / 0.00175 * 1000.0;
  // For B 25: 22250 + 6250 = 28500 N/mm2, stored as 28.5 million kN/m2.
  values[10] = (22250.0 + 250.0 * e) * 1000.0;
}

bool THollandSzabvany::IsCriticalCombinationId(int32_t caseId) const {
  // The ids of this code form one closed range with hcAdditional as its lowest value; the two name
  // methods test the same range and would have to change with it.
  return (caseId >= hcAdditional && caseId <= hcPermanent) || TDBSzabvanyObj::IsCriticalCombinationId(caseId);
}

void THollandSzabvany::CriticalCombinationLongName(int32_t caseId, std::string& text) {
  // The text number is 2007 - caseId, so it rises by one as the id falls by one. The short names
  // use 136 - caseId in the same way.
  if (caseId >= hcAdditional && caseId <= hcPermanent) text = ProgramText(2107 - 100 - caseId);
  else TDBSzabvanyObj::CriticalCombinationLongName(caseId, text);
}

void THollandSzabvany::CriticalCombinationShortName(int32_t caseId, std::string& text) {
  if (caseId >= hcAdditional && caseId <= hcPermanent) text = DocumentText(236 - 100 - caseId);
  else TDBSzabvanyObj::CriticalCombinationShortName(caseId, text);
}

bool THollandSzabvany::CriticalResultsOutdated(const uint8_t* analysisParams, uint64_t modelState) const {
  // The case id is an int32 at byte 1 of the packed record. Missing parameters and ids that are
  // not critical combinations count as up to date.
  if (!analysisParams || !IsCriticalCombinationId(Field<int32_t>(analysisParams, 1))) return false;
  // modelState is read as a bit set; one of these bits is enough to make the results outdated.
  for (int32_t kind : {20, 21, 23, 25, 26})
    if ((modelState >> kind) & 1) return true;
  return false;
}

bool THollandSzabvany::IsEnvelopePair(int32_t selected, int32_t caseId) const {
  if (TDBSzabvanyObj::IsEnvelopePair(selected, caseId)) return true;
  // Adds to the base's pairs: selections -6 to -4 go with any critical combination id of this
  // code. ExtraOption hands out two of them, -4 and -5.
  return selected >= -6 && selected <= -4 && IsCriticalCombinationId(caseId);
}

int32_t THollandSzabvany::GenerateCriticalCombinations(bool force, uint8_t flags) {
  TDBMertKombListObj* list = owner_ ? owner_->CriticalCombinations() : nullptr;
  // Unless forced, a list with entries is left as it is. The return value is 0 in either case, so
  // it does not tell whether anything was generated.
  if (!list || (!force && list->Count() != 0)) return 0;
  list->Clear();
  // Made after the list is cleared and just before use: the generator reads groups and cases in
  // its constructor, and the first Add takes over what the list holds for its duplicate test.
  THollandKombGen generator(owner_);
  generator.Generate(flags);
  return 0;
}

bool THollandSzabvany::IsComponentAvailable(int32_t position) const { return position != 139 && position != 140; }

// --- Surfaces through the plate design library ---------------------------------

int32_t THollandSzabvany::PrepareSurfaceDesign(std::string& message) {
  // A folder set in libraryFolder_ takes precedence; the program folder is the fallback.
  return rcplate_.Prepare(libraryFolder_.empty() ? ProgramFolder() : libraryFolder_, message);
}

void THollandSzabvany::ReleaseSurfaceDesign() { rcplate_.Release(); }

bool THollandSzabvany::UsesSurfaceFormulas() const { return false; }

void THollandSzabvany::DesignMomentQuad(double& o1, double& o2, double a, double b, double c, double& o3,
                                        double& o4) const {
  // Cleared first because two of the four stay 0: b fills o3 or o2 and c fills o4 or o1, depending
  // on sign. The size of a widens both. With a = -2, b = 5, c = -3, o3 is 7 and o1 is 5.
  o1 = o2 = o3 = o4 = 0;
  const double e = std::fabs(a);
  if (c >= 0) o4 = c + e;
  else o1 = e - c;
  if (b >= 0) o3 = e + b;
  else o2 = e - b;
}

// As every caller hands them: the two normal moments a and b, then the
// twisting moment c, which widens each away from zero.
void THollandSzabvany::DesignForcePair(double& o1, double& o2, double a, double b, double c) const {
  // With a = 5, b = -3, c = -2 the results are 7 and -5. A zero moment counts as positive and
  // becomes +|c|.
  const double e = std::fabs(c);
  o1 = a >= 0 ? a + e : a - e;
  o2 = b >= 0 ? b + e : b - e;
}

int32_t THollandSzabvany::DesignSurfaceBendingAndForce(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                                       int32_t& error, std::span<const double> values,
                                                       int32_t direction) {
  // Positions beyond the end of the span read as 0, so a short list of values is accepted.
  auto v = [&values](size_t i) { return i < values.size() ? values[i] : 0.0; };
  // The library call takes its actions as moment and force of the first direction, then moment and
  // force of the second. Here they come from the values handed in, not from the design data.
  const double actions[4] = {v(7), v(6), v(3), v(2)};
  return rcplate_.DesignPoint(DutchPoint(data), actions, direction, 0, result, error);
}

int32_t THollandSzabvany::DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                               int32_t& error, int32_t direction) {
  const TRcplatePoint p = DutchPoint(data);
  // Bending alone: the two force places are zero, even if the design data holds forces.
  const double actions[4] = {p.Moments[0], 0, p.Moments[1], 0};
  return rcplate_.DesignPoint(p, actions, direction, 0, result, error);
}

int32_t THollandSzabvany::DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                               int32_t& error, int32_t direction) {
  const TRcplatePoint p = DutchPoint(data);
  // The counterpart of DesignSurfaceBending: the forces are kept and both moment places are zero.
  const double actions[4] = {0, p.Forces[0], 0, p.Forces[1]};
  return rcplate_.DesignPoint(p, actions, direction, 0, result, error);
}

int32_t THollandSzabvany::DesignSurfaceSupplement(const TMaterialRec&, const TSurfaceDesignData& data,
                                                  TSurfaceDesignResult& result, int32_t& error, int32_t direction) {
  // The supplement is asked for with no actions at all and with -1 where the other design calls
  // pass 0. The material argument is not used, as the point already carries the concrete's values.
  const double actions[4] = {0, 0, 0, 0};
  return rcplate_.DesignPoint(DutchPoint(data), actions, direction, -1, result, error);
}

int32_t THollandSzabvany::ComputeCrackWidths(const TSurfaceDesignData& data, int32_t face, int32_t& status,
                                             double widths[4], const TBarDistribution dists[4]) {
  return rcplate_.CrackWidths(DutchPoint(data), face != 0, status, widths, dists);
}

int32_t THollandSzabvany::CreateMKappa(const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]) {
  return rcplate_.MKappa(DutchPoint(data), second, dists, mkappa_);
}

void THollandSzabvany::TakeDesignValue(const TSurfaceDesignResult& result, int32_t part, int32_t target,
                                       float* values) const {
  for (int32_t i = 0; i < 3; ++i) {
    const float v = part == 2 ? result.Part2[i] : result.Part1[i];
    // The three values land at the 1-based positions target, target + 20 and target + 24. Target 2
    // fills values[1], values[21] and values[25], so targets 1 to 4 need room for 28 singles.
    values[target - 1 + (i == 0 ? 0 : i == 1 ? 20 : 24)] = v;
  }
}

void THollandSzabvany::CopyPointValue(const TSurfaceDesignPoint& source, TSurfaceDesignPoint& target,
                                      int32_t position) const {
  TDBSzabvanyObj::CopyPointValue(source, target, position);
  // Copies the companions that TakeDesignValue writes along with a value. Position 3 brings 23 and
  // 27; position 9 would bring 29 and 33, which lie past the last value and are skipped.
  for (int32_t extra : {position + 20, position + 24})
    if (extra >= 1 && extra <= 28) target.SetValue(extra, source.Value(extra));
}

// --- The additional-displacement passes -------------------------------------------

namespace {

int32_t PassOf(const void* analysis) {
  // The pass number is the first int32 of the analysis record, counted from 1. Without a record it
  // is 0, for which OwnCaseId and OwnCaseMap answer 0.
  int32_t pass = 0;
  if (analysis) std::memcpy(&pass, analysis, sizeof pass);
  return pass;
}

// The ids count downwards, so the first one is the upper bound and the last one the lower.
bool IsOwnCritical(int32_t id) { return id <= kFirstCriticalCombinationId && id >= kLastCriticalCombinationId; }

struct TSix {
  float v[6];
};
static_assert(sizeof(TSix) == 24);

}  // namespace

int32_t THollandSzabvany::OwnCaseId(int32_t i) const {
  // Entry 0 is a placeholder, which keeps the index equal to the 1-based number of the record in
  // own_. An index out of range gives 0, meaning no case.
  return i >= 1 && size_t(i) < ownIds_.size() ? ownIds_[size_t(i)] : 0;
}

int32_t THollandSzabvany::OwnCaseMap(int32_t i) const { return i >= 1 && size_t(i) < map_.size() ? map_[size_t(i)] : 0; }

bool THollandSzabvany::CheckVibrationInput(int32_t& error) const {
  // Builds the pass list although the method is const, so it must have succeeded before the other
  // pass methods are asked. The order of entries is fixed: permanent loads if there are any, the
  // governing combinations, then the reduced state in one pass and in two. FoldPass depends on it.
  error = 0;
  if (!owner_ || owner_->LoadGroupCount() == 0) error = heNoLoadGroup;
  else if (!owner_->HasStaticDisplacements()) error = heNoStaticResults;
  if (error != 0) return false;
  own_.Clear();
  // From here on own_ and ownIds_ grow together, one entry each; the placeholder makes up for own_
  // counting from 1.
  ownIds_.assign(1, 0);
  // Answers -1 for a case whose group cannot be read, so that it counts as neither permanent nor
  // variable.
  auto groupKind = [this](int32_t c) {
    TLoadGroupRec g;
    return owner_->GetLoadGroup(owner_->LoadCaseGroup(c), g) ? int32_t(g.Kind) : -1;
  };
  const int32_t cases = owner_->LoadCaseCount();
  // All permanent load cases with factor 1.0.
  TAutoKombA permanent;
  bool noVariableGroup = true;
  for (int32_t c = 1; c <= cases; ++c) {
    const int32_t kind = groupKind(c);
    if (kind == 0) permanent.push_back({c, 1.0});
    if (kind == 1) noVariableGroup = false;
  }
  if (!permanent.empty()) {
    own_.AddList(0, 0, false, permanent);
    ownIds_.push_back(hcPermanent);
  }
  // The combinations that govern displacements, each once.
  std::vector<TGoverningCombination> governing;
  owner_->GoverningDisplacementCombinations(governing);
  TDBMertKombListObj found;
  for (const TGoverningCombination& g : governing) {
    bool variable = false;
    for (const TAutoKombItem& t : g.Terms) variable = variable || groupKind(Val(t.Case)) == 1;
    // A combination without a variable load is left out, unless no load case belongs to a variable
    // group, where dropping them would leave nothing to envelope. Passing true merges equal
    // combinations.
    if (variable || noVariableGroup) found.AddList(0, g.Leading, true, g.Terms);
  }
  TAutoKombA terms;
  for (int64_t d = 1; d <= found.Count(); ++d) {
    found.GetPairs(d, terms);
    own_.AddList(found.GetKind(d), found.GetLeadingCase(d), false, terms);
    // The first combination gets -10000, the second -10001 and so on.
    ownIds_.push_back(int32_t(-9999 - d));
  }
  // The reduced load state, analysed in one and in two passes.
  own_.AddList(0, 0, false, {});
  // The terms stay empty because PrepareExtraAnalysis makes the loads of both reduced passes from
  // the group factors; the entries exist to give the passes their numbers and ids.
  ownIds_.push_back(hcReducedOnePass);
  own_.AddList(0, 0, false, {});
  ownIds_.push_back(hcReducedTwoPasses);
  // The model's list is made anew; the own critical entries find their
  // equals there (or are added) so that the pass results name them.
  TDBMertKombListObj* list = owner_->CriticalCombinations();
  if (list) {
    list->Clear();
    TDBMertKombListObj::Generate(const_cast<THollandSzabvany&>(*this), owner_, true, 3);
  }
  // Leads from a pass to the combination's number in the model's list, which can differ from its
  // number in own_. Passes that are not critical combinations keep 0, as does everything if the
  // model has no list.
  map_.assign(ownIds_.size(), 0);
  for (size_t i = 1; i < ownIds_.size(); ++i) {
    if (!IsOwnCritical(ownIds_[i]) || !list) continue;
    own_.GetPairs(int64_t(i), terms);
    map_[i] = int32_t(list->AddList(own_.GetKind(int64_t(i)), own_.GetLeadingCase(int64_t(i)), true, terms));
  }
  if (own_.Count() == 0) error = deNoCriticalCombinations;
  return error == 0;
}

// The number of passes, valid after CheckVibrationInput; the pass with this number is the last
// one.
int32_t THollandSzabvany::VibrationOption() const { return int32_t(own_.Count()); }

int32_t THollandSzabvany::ResultPassOption(const void* analysis) const {
  const int32_t i = PassOf(analysis);
  const int32_t id = OwnCaseId(i);
  // Critical passes are named by their place in the model's list: map number 3 gives -10002. Other
  // ids are returned unchanged, and an unknown pass gives 0.
  return IsOwnCritical(id) ? -9999 - OwnCaseMap(i) : id;
}

int32_t THollandSzabvany::NonlinearPassCount(const void* analysis) const {
  // The difference between the reduced state analysed with two passes and with one is what
  // FoldPass adds to the envelope.
  return OwnCaseId(PassOf(analysis)) == hcReducedTwoPasses ? 2 : 1;
}

void THollandSzabvany::CreateAuxStores() {
  TDBSzabvanyObj::CreateAuxStores();
  // Nodes, lines and surfaces, in the order in which ProcessExtraResults receives their stores.
  const int64_t counts[3] = {owner_ ? owner_->NodeCount() : 0, owner_ ? owner_->LineCount() : 0,
                             owner_ ? owner_->SurfaceCount() : 0};
  for (int32_t k = 0; k < 3; ++k) {
    envelope_[k] = std::make_unique<TSwapFile>();
    envelope_[k]->Create(24);
    // Two records per element, all minima before all maxima, six singles of 4 bytes each. The
    // range is skipped for a count of 0.
    if (counts[k] > 0) envelope_[k]->ZeroRange(1, 2 * counts[k]);
    permanent_[k] = std::make_unique<TSwapFile>();
    permanent_[k]->Create(24);
  }
  keyedEnvelope_ = std::make_unique<TSwapFile>();
  // Four bytes longer than the plain records, for the int32 key in front. No size is reserved, as
  // FoldPass extends the store when the first results arrive.
  keyedEnvelope_->Create(28);
  keyedPermanent_ = std::make_unique<TSwapFile>();
  keyedPermanent_->Create(28);
}

void THollandSzabvany::FreeAuxStores() {
  for (int32_t k = 0; k < 3; ++k) {
    envelope_[k].reset();
    permanent_[k].reset();
  }
  keyedEnvelope_.reset();
  keyedPermanent_.reset();
  TDBSzabvanyObj::FreeAuxStores();
}

void THollandSzabvany::PrepareExtraAnalysis(const void* analysis, const void* numbering, TSwapFile* work) {
  if (!work || !owner_) return;
  const int32_t i = PassOf(analysis), id = OwnCaseId(i);
  int32_t number = 0;
  if (numbering) std::memcpy(&number, numbering, sizeof number);
  // The count is taken before anything is added. New loads are gathered in a separate list and
  // appended at the end, so the loops read the original loads alone.
  const int64_t n = work->Count();
  std::vector<TTeherRec> added;
  // The reduced state draws on all load cases whose group is permanent or variable; a critical or
  // permanent pass takes the loads named by its own_ terms instead.
  if (id == hcReducedOnePass || id == hcReducedTwoPasses) {
    std::vector<int32_t> addedGroup;  // the group of each added variable load, 0 for a permanent one
    std::vector<int32_t> addedCase;
    for (int64_t k = 1; k <= n; ++k) {
      TTeherRec r{};
      work->Get(k, &r);
      const int32_t c = r.Case, g = owner_->LoadCaseGroup(c);
      TLoadGroupRec group;
      if (g == 0 || !owner_->GetLoadGroup(g, group)) continue;
      double factor = 0;
      // With the default factors a variable load of class 1 is scaled by 0.6 * 0.4 = 0.24 and one
      // of class 2 by 0.6 * 0.8 = 0.48. A group whose entry 5 is not above 0 takes no part.
      if (group.Kind == 0) factor = 1.0;
      else if (group.Kind == 1 && Val(group.Factors[5]) > 0) factor = Val(group.Factors[5]) * Val(group.Factors[2]);
      else continue;
      TTeherRec scaled{};
      TDBTeherObj::ScaleLoad(r, scaled, factor);
      // The copy moves to the pass's load case. Its source case is therefore remembered in
      // addedCase, as the record no longer shows it.
      scaled.Case = number;
      if (group.Kind == 1) {
        // One load of a kind per element and group: loads of other cases of
        // the group on the same element give way to the greater one (the
        // first of kinds 3, 4 and 23, which may lie side by side).
        const TLoadEntity entity = LoadEntityOf(r.Kind);
        // The list size stands for nothing found; the search ends at the first match. Loads of the
        // same case do not displace one another, so several loads of one case can stay on an
        // element.
        size_t earlier = added.size();
        for (size_t a = 0; a < added.size() && earlier == added.size(); ++a)
          if (addedGroup[a] == g && addedCase[a] != c && added[a].Kind == r.Kind && entity != TLoadEntity::None &&
              added[a].Entity == r.Entity)
            earlier = a;
        if (earlier < added.size()) {
          const uint8_t kind = r.Kind;
          if (kind == 3 || kind == 4 || kind == 23 || !TDBTeherObj::LoadGreater(scaled, added[earlier])) continue;
          // The three lists are parallel and must lose the same position; the greater load is then
          // added at the end.
          added.erase(added.begin() + std::ptrdiff_t(earlier));
          addedGroup.erase(addedGroup.begin() + std::ptrdiff_t(earlier));
          addedCase.erase(addedCase.begin() + std::ptrdiff_t(earlier));
        }
      }
      added.push_back(scaled);
      // Group 0 never equals the group of a variable load, so permanent loads cannot be displaced.
      addedGroup.push_back(group.Kind == 1 ? g : 0);
      addedCase.push_back(c);
    }
  } else if (i >= 1 && i <= own_.Count()) {
    TAutoKombA terms;
    own_.GetPairs(i, terms);
    for (int64_t k = 1; k <= n; ++k) {
      TTeherRec r{};
      work->Get(k, &r);
      // Factor 0 means that the load's case is not among the terms; such loads are skipped. If a
      // case occurred twice, its last term would count.
      double factor = 0;
      for (const TAutoKombItem& t : terms)
        if (Val(t.Case) == r.Case) factor = Val(t.Factor);
      if (factor == 0) continue;
      TTeherRec scaled{};
      TDBTeherObj::ScaleLoad(r, scaled, factor);
      scaled.Case = number;
      added.push_back(scaled);
    }
  }
  for (const TTeherRec& r : added) work->Append(&r);
}

namespace {

// One record of a pass store: six singles from byte `at` (0 in plain
// records, 4 in keyed ones whose leading int32 key is carried along).
struct TPassRec {
  // Large enough for both layouts; plain records use the first 24 bytes.
  uint8_t b[28] = {};
  float Value(int32_t at, int32_t c) const { return Field<float>(b, at + 4 * c); }
  void SetValue(int32_t at, int32_t c, float v) { SetField<float>(b, at + 4 * c, v); }
};

// Folds one pass into the envelope (records 1..n the minima, n+1..2n the
// maxima), its which-combination store and the permanent state.
void FoldPass(int32_t id, int32_t which, TSwapFile& pass, TSwapFile& env, TSwapFile& perm, TSwapFile* governing,
              int32_t at) {
  const int64_t n = pass.Count();
  // Grows the store with zeros when there are more results than it was made for. The maxima start
  // at n + 1, so the passes must deliver the same number of records, or the two blocks would no
  // longer line up.
  if (env.Count() < 2 * n) env.ZeroRange(env.Count() + 1, 2 * n - env.Count());
  if (governing && governing->Count() < 2 * n) governing->ZeroRange(governing->Count() + 1, 2 * n - governing->Count());
  TPassRec value, low, high;
  auto keyed = [&](TPassRec& r) {
    // Copies the key from the current result, because a record that was created as zeros has none
    // yet. Plain records have no key and skip this.
    if (at > 0) std::memcpy(r.b, value.b, size_t(at));
  };
  for (int64_t r = 1; r <= n; ++r) {
    pass.Get(r, value.b);
    // The first critical pass sets both bounds to its own values. Without it the zeros from
    // creation would take part, and a result that is 5 in one pass and 7 in the next would get the
    // minimum 0 instead of 5.
    if (id == kFirstCriticalCombinationId) {
      env.Put(r, value.b);
      env.Put(n + r, value.b);
      if (governing) {
        const int32_t all[6] = {which, which, which, which, which, which};
        governing->Put(r, all);
        governing->Put(n + r, all);
      }
    } else if (IsOwnCritical(id)) {
      env.Get(r, low.b);
      env.Get(n + r, high.b);
      keyed(low);
      keyed(high);
      int32_t whichLow[6] = {}, whichHigh[6] = {};
      if (governing) {
        governing->Get(r, whichLow);
        governing->Get(n + r, whichHigh);
      }
      for (int32_t c = 0; c < 6; ++c) {
        const float v = value.Value(at, c);
        // Components are compared one by one, so the six values of a record may come from
        // different combinations; whichLow and whichHigh note the list number for each.
        if (v < low.Value(at, c)) {
          low.SetValue(at, c, v);
          whichLow[c] = which;
        } else if (v > high.Value(at, c)) {
          high.SetValue(at, c, v);
          whichHigh[c] = which;
        }
      }
      env.Put(r, low.b);
      env.Put(n + r, high.b);
      if (governing) {
        governing->Put(r, whichLow);
        governing->Put(n + r, whichHigh);
      }
    } else if (id == hcPermanent) {
      perm.Put(r, value.b);
    } else if (id == hcReducedOnePass || id == hcReducedTwoPasses) {
      // The one-pass result is subtracted and the two-pass result added, to minimum and maximum
      // alike. A minimum of 8 with reduced results 5 and 6 becomes 8 - 5 + 6 = 9. Both passes
      // follow the critical ones, since a later comparison would mix shifted and plain values.
      const float sign = id == hcReducedOnePass ? -1.0f : 1.0f;
      for (int64_t e : {r, n + r}) {
        env.Get(e, low.b);
        keyed(low);
        for (int32_t c = 0; c < 6; ++c) low.SetValue(at, c, low.Value(at, c) + sign * value.Value(at, c));
        env.Put(e, low.b);
      }
    }
  }
}

// Refills a pass store with the additional values (minimum minus permanent
// state, one record per pass record even where no permanent state was
// taken), then the envelope's minima and maxima.
void FinishPass(TSwapFile& pass, TSwapFile& env, TSwapFile& perm, int32_t at) {
  // Read before Clear, since the refilled store has 3 * n records: the additional values, then the
  // minima, then the maxima.
  const int64_t n = pass.Count();
  pass.Clear();
  TPassRec low, base;
  for (int64_t r = 1; r <= n; ++r) {
    env.Get(r, low.b);
    // Cleared for each record, so that a missing permanent state subtracts zeros and not the
    // values of the record before.
    base = TPassRec{};
    if (r <= perm.Count()) perm.Get(r, base.b);
    for (int32_t c = 0; c < 6; ++c) low.SetValue(at, c, low.Value(at, c) - base.Value(at, c));
    pass.Append(low.b);
  }
  for (int64_t r = 1; r <= 2 * n; ++r) {
    env.Get(r, low.b);
    pass.Append(low.b);
  }
}

}  // namespace

bool THollandSzabvany::ProcessExtraResults(const void* analysis, TSwapFile* nodes, TSwapFile* lines,
                                           TSwapFile* surfaces) {
  const int32_t i = PassOf(analysis), id = OwnCaseId(i), which = OwnCaseMap(i);
  // The result is true on the final pass alone, when the stores hold finished values.
  const bool last = i == int32_t(own_.Count());
  TSwapFile* stores[3] = {nodes, lines, surfaces};
  for (int32_t k = 0; k < 3; ++k) {
    TSwapFile* pass = stores[k];
    TSwapFile* env = envelope_[k].get();
    TSwapFile* perm = permanent_[k].get();
    // A store that is missing or does not hold six singles per record is passed over; the others
    // are still processed.
    if (!pass || !env || !perm || pass->RecordSize() != 24) continue;
    FoldPass(id, which, *pass, *env, *perm, AuxStore(k), 0);
    if (last) FinishPass(*pass, *env, *perm, 0);
  }
  return last;
}

bool THollandSzabvany::ProcessExtraCase(const void* analysis, TSwapFile* reference, TSwapFile* values) {
  const int32_t i = PassOf(analysis), id = OwnCaseId(i);
  TSwapFile* env = keyedEnvelope_.get();
  TSwapFile* perm = keyedPermanent_.get();
  if (!values || !env || !perm || values->RecordSize() != 28) return false;
  // Values start at byte 4, behind the key.
  FoldPass(id, OwnCaseMap(i), *values, *env, *perm, AuxStore(3), 4);
  if (i != int32_t(own_.Count())) return false;
  // Must be read before FinishPass, which triples the store; the references are shifted by the
  // original count.
  const int64_t n = values->Count();
  FinishPass(*values, *env, *perm, 4);
  // The references point at the three blocks of values in turn.
  if (reference && reference->RecordSize() >= 4) {
    const int64_t count = reference->Count();
    std::vector<uint8_t> rec(size_t(reference->RecordSize()));
    for (int64_t block = 1; block <= 2; ++block)
      for (int64_t r = 1; r <= count; ++r) {
        reference->Get(r, rec.data());
        // With n = 100, a reference to value 7 is repeated as 107 for the minima and 207 for the
        // maxima. The count was taken before the loop, so appended references are not shifted
        // again.
        SetField<int32_t>(rec.data(), 0, int32_t(Field<int32_t>(rec.data(), 0) + block * n));
        reference->Append(rec.data());
      }
  }
  return true;
}

int32_t THollandSzabvany::LinearPassCount(const void*) const { return 1; }
bool THollandSzabvany::HasExtraResultPass(const void*) const { return true; }
int32_t THollandSzabvany::ExtraResultCount() const { return 3; }

int32_t THollandSzabvany::ExtraOption(int32_t extra) const {
  switch (extra) {
    // The order matches the blocks written by FinishPass: additional values, minima, maxima.
    case 1: return hcAdditional;
    case 2: return -4;
    case 3: return -5;
    default: return 0;
  }
}

void THollandSzabvany::InitParamDifference(std::vector<bool>& flags) const { flags.assign(18, false); }

bool THollandSzabvany::CompareParams(const TSurfaceParamBytes& a, const TSurfaceParamBytes& b,
                                     std::vector<bool>& flags) const {
  if (flags.size() < 18) flags.resize(18, false);
  if (a.b[0] != b.b[0]) {
    // Records whose first bytes differ are not compared field by field; they count as different
    // throughout.
    std::fill(flags.begin(), flags.end(), true);
    return true;
  }
  // Singles are compared exactly, as stored.
  auto single = [&](int32_t offset) { return Field<float>(a.b, offset) != Field<float>(b.b, offset); };
  auto byte = [&](int32_t offset) { return a.b[offset] != b.b[offset]; };
  const bool differs[18] = {Field<int32_t>(a.b, 5) != Field<int32_t>(b.b, 5),
                            Field<int32_t>(a.b, 9) != Field<int32_t>(b.b, 9),
                            single(1), single(13), byte(17), byte(18), byte(19), byte(20),
                            single(39), single(47), single(43), single(51),
                            byte(55), byte(56), byte(57), byte(58), single(59), single(63)};
  bool any = false;
  for (size_t i = 0; i < 18; ++i) {
    // Flags are set but never cleared here, so differences add up over repeated calls. The answer
    // covers flags from earlier calls too; InitParamDifference starts afresh.
    if (differs[i]) flags[i] = true;
    any = any || flags[i];
  }
  return any;
}

void THollandSzabvany::DescribeParams(const TSurfaceParamBytes& r, const std::vector<bool>& flags,
                                      std::string& text) const {
  text.clear();
  // The highest flag read below is 15, so a shorter list gives an empty text.
  if (flags.size() <= 15) return;
  auto on = [&flags](size_t i) { return bool(flags[i]); };
  // The unit is written once, after the second of the two values.
  auto pair = [&r](const char* head, int32_t kind, int32_t a, int32_t b) {
    return std::string(head) + QuantityText(kind, ParamSingle(r, a), false) + "/" +
           QuantityText(kind, ParamSingle(r, b), true);
  };
  std::vector<std::string> parts;
  if (on(0)) {
    // Zeroed first, so that an index without a material yields an empty name; the steel below is
    // treated the same way.
    TMaterialRec m{};
    if (owner_) owner_->GetMaterial(Field<int32_t>(r.b, 5), m);
    parts.push_back(m.Name.Get());
  }
  if (on(1)) {
    TRebarSteelRec s{};
    if (owner_) owner_->GetRebarSteel(Field<int32_t>(r.b, 9), s);
    parts.push_back(s.Name.Get());
  }
  if (on(2)) parts.push_back(QuantityText(kThicknessKind, ParamSingle(r, 1), true));
  if (on(3)) parts.push_back(Printf("%g", ParamSingle(r, 13)));
  // A difference at either face prints both, since a single class would not tell which face it
  // belongs to.
  if (on(4) || on(5)) {
    std::string a, b;
    GetReinfParamText1(r.b[17], a);
    GetReinfParamText1(r.b[18], b);
    parts.push_back(a + "/" + b);
  }
  if (on(6) || on(7)) {
    std::string a, b;
    GetReinfParamText2(r.b[19], a);
    GetReinfParamText2(r.b[20], b);
    parts.push_back(a + "/" + b);
  }
  if (on(8) || on(9)) parts.push_back(pair("x: ", kRebarDistanceKind, 23, 27));
  if (on(10) || on(11)) parts.push_back(pair("y: ", kRebarDistanceKind, 31, 35));
  if (on(12) || on(13)) parts.push_back(pair("dx: ", kDiameterKind, 39, 47));
  if (on(14) || on(15)) parts.push_back(pair("dy: ", kDiameterKind, 43, 51));
  text = JoinParts(parts);
}

void THollandSzabvany::RebarLabel(const TVasItemRec& e, std::string& text) const {
  text = std::string(kDiameterLabelUtf8) + QuantityText(kDiameterKind, Val(e.Diameter), false) + "-" +
         QuantityText(kRebarDistanceKind, Val(e.Spacing), false);
}

void THollandSzabvany::RebarDescription(const TVasItemRec& e, std::string& text) const {
  // The same text as RebarLabel, with a plain letter o in place of the diameter sign.
  text = "o" + QuantityText(kDiameterKind, Val(e.Diameter), false) + "-" +
         QuantityText(kRebarDistanceKind, Val(e.Spacing), false);
}

void THollandSzabvany::DefaultRebarPosition(const TSurfaceParamBytes& params, uint8_t result[34]) const {
  // The base fills all 34 bytes' defaults first; just bytes 0 to 9 are replaced below, and none if
  // the record's first byte is 0.
  TDBSzabvanyObj::DefaultRebarPosition(params, result);
  if (params.b[0] == 0) return;
  // Which layer lies outside at each face, then the two covers as the faces'
  // distances (each single whole).
  result[0] = params.b[57];
  result[1] = params.b[58];
  std::memcpy(result + 2, params.b + 59, 4);
  std::memcpy(result + 6, params.b + 63, 4);
}

// Despite the name, 0 means allowed and anything else is the error code to report.
int32_t THollandSzabvany::IsCaseKindAllowed(int32_t caseKind) const { return caseKind == 6 ? 0 : heCaseKind; }

int32_t THollandSzabvany::PrepareSteelDesign(std::string& message) {
  message.clear();
  // A library that is already loaded is used again, so repeated calls do not reload it.
  if (!steel_ || !steel_->Loaded()) {
    steel_ = std::make_unique<sys::SteelDesignLibrary>(kSteelLibrary, kSteelEntry);
    if (!steel_->Loaded()) {
      // Dropped so that the next call tries to load again and CheckSteelMember finds no library.
      // The message names the file.
      steel_.reset();
      message = kSteelLibrary;
      return steelError_ = heLibraryMissing;
    }
  }
  // The library stays loaded in this case, but the error is kept in steelError_ for
  // CheckSteelMember; the message joins library and entry with a bar.
  if (!steel_->HasEntry()) {
    message = kSteelLibrary;
    message.append("|").append(kSteelEntry);
    return steelError_ = heEntryMissing;
  }
  steelError_ = 0;
  return 0;
}

int32_t THollandSzabvany::CheckSteelMember(TMemberDesignRec& member, void*& handle) {
  // Without the bound entry no member is checked: the binding's error says
  // why, so that the member never counts as checked.
  if (!steel_ || !steel_->HasEntry()) return steelError_ != 0 ? steelError_ : heLibraryMissing;
  const double factor = member.Kind == 2 ? 0.0 : Field<double>(member.Params.b, 57);
  // One equal factor per load case, 0 for members of kind 2. A negative case count is taken as 0.
  member.Factors.assign(size_t(std::max(member.CaseCount, 0)), factor);
  uint32_t word = 0;
  // The library gets the first four bytes behind the handle, or 0 if there is no handle.
  if (handle) std::memcpy(&word, handle, sizeof word);
  return steel_->Call(&member, word) ? 0 : deSteelCheckRaised;
}

void THollandSzabvany::ComponentName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const {
  // Text numbers go up in steps of two: component 5 has the long name 788 and, in
  // ComponentShortName, the short name 1214.
  ComponentNameRule(778 + 2 * k, false, k, addUnit, text, nameOnly);
}

void THollandSzabvany::ComponentShortName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const {
  ComponentNameRule(1204 + 2 * k, true, k, addUnit, text, nameOnly);
}

const TMertekObj* THollandSzabvany::ComponentUnit(int32_t k) const {
  // Components 5 to 7 are forces, 8 and 9 moments. The rest, and these too while their quantity
  // object does not exist, take the base's unit.
  const int32_t kind = k >= 5 && k <= 7 ? kForceKind : k == 8 || k == 9 ? kMomentKind : 0;
  if (kind != 0)
    if (const TMertekObj* q = GetQuantityObject(kind)) return q;
  return TDBSzabvanyObj::ComponentUnit(k);
}

void THollandSzabvany::Group1Title(std::string& text) const { text = ProgramText(3255); }
void THollandSzabvany::ComponentsTitle(std::string& text) const { text = ProgramText(3256); }
void THollandSzabvany::Group2Title(std::string& text) const { text = ProgramText(3248); }
void THollandSzabvany::Group3Title(std::string& text) const { text = ProgramText(3265); }

int32_t THollandSzabvany::IsSteelCheckable(int32_t bar) const { return NationalSteelCheck(bar, {173, 181, 189, 197}); }

void THollandSzabvany::SteelParamText(const TSteelParamBytes& r, std::string& text) const {
  // The texts are joined to their values, never used as a format: a text
  // with a '%' in it stays a text.
  auto value = [this, &r](int32_t offset) {
    const double v = Field<double>(r.b, offset);
    // Names the base explicitly, so the unit does not pass through this class's own ComponentUnit.
    const TMertekObj* unit = TDBSzabvanyObj::ComponentUnit(0);
    return unit ? unit->FormatValue(v, false) : Printf("%g", v);
  };
  text = "[" + ProgramText(4970) + "=" + value(57) + "; ";
  // The two tables are read in parallel and keep the order of the text, not of the record: offset
  // 41 comes before 33.
  const int32_t texts[7] = {5006, 5007, 5008, 5011, 5012, 5013, 5014};
  const int32_t offsets[7] = {1, 9, 17, 25, 41, 33, 49};
  for (int32_t i = 0; i < 7; ++i) text += ProgramText(texts[i]) + "=" + value(offsets[i]) + "; ";
  // Any other value adds nothing to the text.
  switch (Field<int32_t>(r.b, 83)) {
    case 0: text += ProgramText(5026); break;
    case 1: text += ProgramText(5025); break;
    case 2: text += ProgramText(5024); break;
    default: break;
  }
  for (const auto& [id, offset] : {std::pair{5015, 65}, std::pair{5016, 73}}) {
    const double v = Field<double>(r.b, offset);
    // Shown only when greater than 0, with the value in the display unit for forces but without
    // the unit's name.
    if (v > 0) text += "; " + ProgramText(id) + "=" + QuantityText(kForceKind, v, false);
  }
  if (r.b[81] != 0) text += "; " + ProgramText(5020);
  if (r.b[82] != 0) text += "; " + ProgramText(5021);
  text += "]";
  // Done last, on the assembled text, so that the conversion covers the labels and the values
  // alike.
  text = ConvertLabelText(text);
}
