/*
 * Provides the base behaviour of a design code object: its parameter block, its access to the
 * material and rebar steel libraries, and answers for the virtual design operations, many of which
 * are neutral (empty text, 0, false). What a code permits follows from the flags GetFlags returns
 * for codeId_, and the predicates on kinds, cases and components test single bits of them. The
 * shared helpers in the last part gather or convert data around calls to DesignFormulas and map
 * its answers to error codes. Create puts the object in its starting state after construction, and
 * the group counts it zeroes decide which component ids belong to a group. The owning model may be
 * null, so it is tested before each use.
 */
#include "loads/data/DBSzabvanyObj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/LabelText.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/MertKombListObj.h"
#include "platform/system/SysFiles.h"

namespace {
// The unit of the areas the surface formulas answer: mm² (per metre).
constexpr int32_t kSzabvanyFormulaAreaUnit = 1;

constexpr double kPi = 3.14159265358979323846;

// Quantity kinds of the units the codes write values in.
constexpr int32_t kThicknessKind = 4;
constexpr int32_t kDiameterKind = 52;
constexpr int32_t kRebarDistanceKind = 53;

// The picture must take exactly one double. Text beyond 63 characters is cut by snprintf, not
// written past the buffer.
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

// Offsets are byte positions in the packed record, not field indices: byte 0 is the kind, the
// float at 1 the thickness, and the integers at 5 and 9 the model indices of the concrete and the
// rebar steel.
float ParamFloat(const TSurfaceParamBytes& p, int32_t offset) { return Field<float>(p.b, offset); }
int32_t ParamInt(const TSurfaceParamBytes& p, int32_t offset) { return Field<int32_t>(p.b, offset); }

// Names are compared through this so that case does not matter. The lambda takes unsigned char
// because toupper is undefined for negative char values; the work is done byte by byte, so a
// multi-byte letter is not folded as one letter.
std::string Upper(const std::string& s) {
  std::string u = s;
  std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return u;
}

}  // namespace

// unit_ starts as a null unit object, so that the base ComponentUnit has an object to point to.
// This object owns it, and the pointer handed out is valid only as long as the object lives.
TDBSzabvanyObj::TDBSzabvanyObj(TCodeModel* owner, uint8_t codeId)
    : owner_(owner), codeId_(codeId), unit_(std::make_unique<TNullMertek>()) {}

TDBSzabvanyObj::~TDBSzabvanyObj() = default;

// Kept apart from the constructor because GetDefaultParams is virtual: called during construction
// it would run the base version, not the override of the derived code. Byte 0 is set again
// afterwards, so an override cannot leave another code's id there. With the three group counts at
// 0 no id belongs to a component group until a code sets them.
void TDBSzabvanyObj::Create() {
  TDesignParams defaults;
  GetDefaultParams(defaults);
  params_ = defaults;
  params_[0] = codeId_;
  steelParamCount_ = lastColumnPoint_ = group1_ = group2_ = group3_ = 0;
  mkappa_[0].clear();
  mkappa_[1].clear();
  concreteGrades_.clear();
  rebarSteels_.clear();
}

// --- Non-virtual operations ---------------------------------------------------

void TDBSzabvanyObj::SetParams(const TDesignParams& params) {
  // The code id is forced into the copy before the comparison, so a block that differs only in
  // byte 0 counts as unchanged and does not mark the model as modified.
  TDesignParams p = params;
  p[0] = codeId_;
  if (p == params_) return;
  params_ = p;
  if (owner_) owner_->Modified();
}

// The block is read into a local first, so a failed read leaves the present parameters as they
// were. Byte 0 is restored in both cases, and the model is not marked as modified.
void TDBSzabvanyObj::ReadParams(const TPackedFile& file, uint16_t record) {
  TDesignParams p;
  if (file.ReadBlock(record, p.data(), kDesignParamSize)) params_ = p;
  params_[0] = codeId_;
}

// Stamps the code id into the member itself before writing, which is why the method cannot be
// const.
void TDBSzabvanyObj::WriteParams(TPackedFile& file, uint16_t record) {
  params_[0] = codeId_;
  file.WriteBlock(record, params_.data(), kDesignParamSize);
}

int32_t TDBSzabvanyObj::MaterialLibraryTableId() const {
  // By the code number the library's records carry, 0 to 8.
  static constexpr int32_t kLibraryTableOfNumber[9] = {35, 31, 33, 34, 32, 36, 46, 47, 48};
  // A number outside 0 to 8 falls back to the first entry. Number 4, for example, gives table 32,
  // and number 9 gives 35.
  const int32_t number = OwnMaterialCodeNumber();
  return number >= 0 && number <= 8 ? kLibraryTableOfNumber[number] : kLibraryTableOfNumber[0];
}

// The three groups take consecutive id ranges from 130 on, each starting where the one before
// ends. With sizes 3, 2 and 1 they are 130 to 132, 133 to 134 and 135. A group of size 0 has an
// empty range, and changing one size moves the ids of the groups after it.
bool TDBSzabvanyObj::IsGroup1Component(int32_t id) const { return id >= 130 && id <= 129 + group1_; }
bool TDBSzabvanyObj::IsGroup2Component(int32_t id) const {
  return id >= 130 + group1_ && id <= 129 + group1_ + group2_;
}
bool TDBSzabvanyObj::IsGroup3Component(int32_t id) const {
  return id >= 130 + group1_ + group2_ && id <= 129 + group1_ + group2_ + group3_;
}

// Only the ids listed here depend on the code's flags; any other id is allowed. Ids 130 and 155
// also need at least one result component, so the flag alone is not enough for them.
bool TDBSzabvanyObj::IsComponentAllowed(int32_t id) const {
  const TCodeFlags f = GetFlags();
  auto any = [&f](std::initializer_list<int32_t> bits) {
    for (int32_t b : bits)
      if (f.Has(b)) return true;
    return false;
  };
  switch (id) {
    case 81: return any({2, 3, 4});
    case 114: return any({19, 20, 21});
    case 130:
    case 155: return f.Has(31) && GetResultComponentCount() > 0;
    case 156: return any({22, 23, 24});
    case 162: return any({25, 26, 27});
    case 163: return any({13, 14, 15});
    default: return true;
  }
}

// The result record holds pairs of floats from byte 4 on, 8 bytes per component: value first, then
// its limit. Component 2 has its value at byte 20 and its limit at byte 24. The record must be
// long enough for group1_ pairs. With no components the flags come back empty and the answer is
// true.
bool TDBSzabvanyObj::CheckComponentLimits(const uint8_t* result, std::vector<uint8_t>& flags) const {
  flags.assign(size_t(std::max(group1_, 0)), 0);
  bool all = true;
  for (int32_t i = 0; i < group1_; ++i) {
    const float value = Field<float>(result, 4 + 8 * i);
    const float limit = Field<float>(result, 8 + 8 * i);
    // A comparison with NaN is false: an unordered pair counts as not met.
    flags[size_t(i)] = value <= limit ? 1 : 0;
    // Does not stop at the first failure, because the caller gets a flag for each component.
    all = all && flags[size_t(i)];
  }
  return all;
}

bool TDBSzabvanyObj::AllowsNonlinearCase(int32_t kind) const {
  const TCodeFlags f = GetFlags();
  if (kind == 0) return f.Has(8);
  // The envelope kinds of the nonlinear cases (1 to 3, the -3 entry of a
  // nonlinear run); the governing kinds (4 to 6, the -6 entry) take bit 10.
  if (kind >= 1 && kind <= 3) return f.Has(9);
  // Reached by every kind outside 0 to 3, so a negative kind or one above 6 is also decided by bit
  // 10.
  return f.Has(10);
}

// Brings a case record to a kind the code permits and returns true only if it changed the record.
// It acts only for kind 3 and only if at least one of the bits 5, 6 and 7 is set; otherwise the
// record stays untouched.
bool TDBSzabvanyObj::AdjustCaseKind(int32_t kind, uint8_t* rec) const {
  const TCodeFlags f = GetFlags();
  if (kind != 3 || !(f.Has(5) || f.Has(6) || f.Has(7))) return false;
  const uint8_t own = rec[3];
  // Each range of rec[3] has its own bit: 0 needs bit 5, 1 to 3 need bit 6, 4 and above need bit 7
  // and also rec[0] equal to 1.
  const bool allowed = (own == 0 && f.Has(5)) || (own >= 1 && own <= 3 && f.Has(6)) ||
                       (own >= 4 && f.Has(7) && rec[0] == 1);
  if (allowed) return false;
  // The replacement is the first permitted one in the order 0, 3, 6. With rec[3] = 5 and only bit
  // 6 set, it becomes 3. The last branch needs no test of bit 7, since the check at the top
  // ensures that one of the three bits is set; it must set rec[0] too, or the new kind would fail
  // the test above.
  if (f.Has(5)) {
    rec[3] = 0;
  } else if (f.Has(6)) {
    rec[3] = 3;
  } else {
    rec[0] = 1;
    rec[3] = 6;
  }
  return true;
}

// Packs the answers for surface kinds 0 to 4 into one byte, bit k standing for kind k. The base
// predicates can be true only for kinds 1, 3 and 4, so the largest mask they give is 2 + 8 + 16 =
// 26. The two masks below are built the same way from other predicates.
uint8_t TDBSzabvanyObj::SurfaceKindMask67() const {
  uint8_t m = 0;
  for (int32_t k = 0; k <= 4; ++k)
    if (UsesPlacedReinforcement(k)) m |= uint8_t(1u << k);
  return m;
}
uint8_t TDBSzabvanyObj::SurfaceKindMask69() const {
  uint8_t m = 0;
  for (int32_t k = 0; k <= 4; ++k)
    if (HasCrackParams(k)) m |= uint8_t(1u << k);
  return m;
}
uint8_t TDBSzabvanyObj::SurfaceKindMask71() const {
  uint8_t m = 0;
  for (int32_t k = 0; k <= 4; ++k)
    if (DesignsSurfaceKind(k)) m |= uint8_t(1u << k);
  return m;
}

// Returns the model's index of a library material, adding it to the model if needed. A negative
// index is only negated, with no lookup in the library or the model. Index 0, a record that cannot
// be read or a missing owner gives 0.
int32_t TDBSzabvanyObj::FindOrAddLibraryMaterial(int32_t index) {
  if (index < 0) return -index;
  auto lib = OpenMaterialLibrary(codeId_);
  TMaterialRec rec;
  if (index < 1 || !lib->Get(index, &rec) || !owner_) return 0;
  // The name alone decides, without regard to case: a model material of the same name is reused
  // even if its values differ from the library's. This keeps repeated calls from adding the same
  // material again.
  const std::string name = Upper(rec.Name.Get());
  TMaterialRec m;
  for (int32_t i = 1; i <= owner_->MaterialCount(); ++i)
    if (owner_->GetMaterial(i, m) && Upper(m.Name.Get()) == name) return i;
  return owner_->AppendMaterial(rec);
}

// Works as FindOrAddLibraryMaterial does, on the rebar steels: negative indices are negated,
// failure gives 0, and a model steel with the same name is reused.
int32_t TDBSzabvanyObj::FindOrAddRebarSteel(int32_t index) {
  if (index < 0) return -index;
  auto lib = OpenRebarLibrary(codeId_);
  TRebarSteelRec rec;
  if (index < 1 || !lib->Get(index, &rec) || !owner_) return 0;
  const std::string name = Upper(rec.Name.Get());
  TRebarSteelRec s;
  for (int32_t i = 1; i <= owner_->RebarSteelCount(); ++i)
    if (owner_->GetRebarSteel(i, s) && Upper(s.Name.Get()) == name) return i;
  return owner_->AppendRebarSteel(rec);
}

// Takes the first library record of this kind in library order. It goes through
// FindOrAddLibraryMaterial, so a material already in the model under that name is not added twice.
// Without a match the answer is 0, and the model stays unchanged.
int32_t TDBSzabvanyObj::FindOrAddFirstMaterialOfKind(int32_t kind) {
  auto lib = OpenMaterialLibrary(codeId_);
  TMaterialRec rec;
  for (int64_t i = 1; i <= lib->Count(); ++i)
    if (lib->Get(i, &rec) && rec.Kind == kind) return FindOrAddLibraryMaterial(int32_t(i));
  return 0;
}

// On success the caller's record holds the steel found. The search uses that record as its buffer,
// so after a miss it would hold some other steel; it is therefore reset before returning false.
bool TDBSzabvanyObj::RebarLibraryHas(const std::string& name, TRebarSteelRec& record) const {
  auto lib = OpenRebarLibrary(codeId_);
  const std::string wanted = Upper(name);
  for (int64_t i = 1; i <= lib->Count(); ++i)
    if (lib->Get(i, &record) && Upper(record.Name.Get()) == wanted) return true;
  record = TRebarSteelRec{};
  return false;
}

// Only the library is searched by name. A steel that exists in the model but not in the library
// gives 0.
int32_t TDBSzabvanyObj::RebarSteelByLibraryName(const std::string& name) {
  auto lib = OpenRebarLibrary(codeId_);
  const std::string wanted = Upper(name);
  TRebarSteelRec rec;
  for (int64_t i = 1; i <= lib->Count(); ++i)
    if (lib->Get(i, &rec) && Upper(rec.Name.Get()) == wanted) return FindOrAddRebarSteel(int32_t(i));
  return 0;
}

// Lists the choices for one material kind; kind 100 stands for the rebar steels. Entries from the
// model carry negative numbers, -2 for the first, and entries from the library carry their
// positive library index, so the sign tells the source.
std::vector<TDBSzabvanyObj::TComboEntry> TDBSzabvanyObj::FillMaterialCombo(int32_t kind) const {
  std::vector<TComboEntry> combo;
  const int32_t number = OwnMaterialCodeNumber();
  if (kind == 100) {
    // The model's steels of the code first, so that a steel the model holds
    // can be chosen also when the library lacks it; then the library's.
    TRebarSteelRec rec;
    if (owner_)
      for (int32_t i = 1; i <= owner_->RebarSteelCount(); ++i)
        if (owner_->GetRebarSteel(i, rec) && rec.Standard == number) combo.push_back({rec.Name.Get(), -i - 1});
    auto lib = OpenRebarLibrary(codeId_);
    for (int64_t i = 1; i <= lib->Count(); ++i) {
      if (!lib->Get(i, &rec)) continue;
      const std::string name = rec.Name.Get();
      // A library steel whose name is already listed is left out, so the model's entry wins. Names
      // are compared exactly here, upper and lower case being different.
      const bool listed = std::any_of(combo.begin(), combo.end(), [&](const TComboEntry& e) { return e.Name == name; });
      if (!listed) combo.push_back({name, int32_t(i)});
    }
    return combo;
  }
  // Same order as for the steels: model first, then library. A record of kind -1 is listed under
  // whatever kind was asked for. The model's materials are also filtered by their standard, since
  // a model can hold materials of several codes.
  TMaterialRec m;
  if (owner_)
    for (int32_t i = 1; i <= owner_->MaterialCount(); ++i)
      if (owner_->GetMaterial(i, m) && m.Standard == number && (m.Kind == kind || m.Kind == -1))
        combo.push_back({m.Name.Get(), -i - 1});
  auto lib = OpenMaterialLibrary(codeId_);
  for (int64_t i = 1; i <= lib->Count(); ++i) {
    if (!lib->Get(i, &m) || (m.Kind != kind && m.Kind != -1)) continue;
    const std::string name = m.Name.Get();
    const bool listed = std::any_of(combo.begin(), combo.end(), [&](const TComboEntry& e) { return e.Name == name; });
    if (!listed) combo.push_back({name, int32_t(i)});
  }
  return combo;
}

// Finds the combo position of a model material by its name, not by the number stored in the entry.
// Index -2 asks for the first entry. The answer is -1 if the combo is empty, the material cannot
// be read or no name matches.
int32_t TDBSzabvanyObj::SelectMaterialInCombo(const std::vector<TComboEntry>& combo, int32_t index) const {
  if (index == -2) return combo.empty() ? -1 : 0;
  TMaterialRec m;
  if (!owner_ || !owner_->GetMaterial(index, m)) return -1;
  for (size_t i = 0; i < combo.size(); ++i)
    if (combo[i].Name == m.Name.Get()) return int32_t(i);
  return -1;
}

// The same rules as SelectMaterialInCombo, with the index counting the model's rebar steels.
int32_t TDBSzabvanyObj::SelectRebarInCombo(const std::vector<TComboEntry>& combo, int32_t index) const {
  if (index == -2) return combo.empty() ? -1 : 0;
  TRebarSteelRec s;
  if (!owner_ || !owner_->GetRebarSteel(index, s)) return -1;
  for (size_t i = 0; i < combo.size(); ++i)
    if (combo[i].Name == s.Name.Get()) return int32_t(i);
  return -1;
}

// Takes the size of eu, so its sign does not matter. With eu = -0.0035 and fyOverEs = 0.0015 the
// result is 0.8 * 0.0035 / 0.005 = 0.56. The two must not both be zero, as the division would then
// give NaN.
double TDBSzabvanyObj::RomanianXi0(double eu, double fyOverEs) {
  return 0.8 * std::fabs(eu) / (std::fabs(eu) + fyOverEs);
}

// Exchanges data with the outside combinator through a file next to the model. The order matters:
// write the present data, call, read the answer back, and only then remove the file. Without an
// owner or without plain load cases nothing is called and the answer is 0.
int32_t TDBSzabvanyObj::RunOutsideCombinator() {
  if (!owner_) return 0;
  const int32_t cases = owner_->PlainLoadCaseCount();
  if (cases == 0) return 0;
  const std::string name = owner_->ModelFileName();
  // The extension is replaced only if the last dot lies after the last slash, so that a dot in a
  // folder name is not cut. "/a/model.dat" gives "/a/model.cmb", while "/a.b/model" gives
  // "/a.b/model.cmb".
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of('/');
  const std::string file =
      (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(0, dot) : name) + ".cmb";
  if (owner_->ExchangeHasData()) owner_->WriteExchangeFile(file);
  int32_t result = owner_->CallCombinator(cases, codeId_, file);
  // After a call that returned 0 the file is the answer: if it exists it is read, and the result
  // of reading becomes the result of the method; if not, the generated combinations are deleted.
  // After a failed call the combinations in the model are left alone.
  if (result == 0) {
    if (sys::FileExists(file))
      result = owner_->ReadExchangeFile(file);
    else
      owner_->DeleteGeneratedCombinations();
  }
  // Removed whatever the result, so that a later run does not find the file of this one. Only the
  // two codes below are reported here; other errors are just returned to the caller.
  sys::RemoveFile(file);
  if (result == deCombinatorMissing) owner_->ReportError(deCombinatorMissing, 0, "Velmora.dll");
  if (result == deCombinatorEntry) owner_->ReportError(deCombinatorEntry, 0, "Velmora.dll|Velmora");
  return result;
}

// --- Virtual operations: base behaviour ----------------------------------------

void TDBSzabvanyObj::GetDefaultParams(TDesignParams& params) const {
  // Zeroes the whole block first, so an override that starts from this base sets only what differs
  // from zero.
  params.fill(0);
  params[0] = codeId_;
}

TCodeFlags TDBSzabvanyObj::GetFlags() const { return CodeFlags(codeId_); }

// Copies the request into the formulas' input and looks up the materials it refers to. The input
// is reset first, so nothing remains from an earlier request. The segment count starts out equal
// to the case count.
void TDBSzabvanyObj::BuildBeamDesignInput(const TGerDesignRequest& request, TBeamDesignInput& input) {
  input = TBeamDesignInput{};
  input.CodeId = codeId_;
  const TBarDesignBytes& params = request.Params;
  input.Params = params;
  input.MomentSign = request.MomentSign;
  input.CaseCount = request.CaseCount;
  input.PointCount = request.PointCount;
  input.SupportCount = request.SupportCount;
  input.PointX = request.PointX;
  input.Forces = request.Forces;
  input.Supports = request.Supports;
  input.SegmentCount = request.CaseCount;
  // Without a model the three material records keep their initial values. The integers at bytes 0,
  // 4 and 8 are the concrete and the two steels, as GetBarDesignDefaults writes them.
  if (!owner_) return;
  owner_->GetMaterial(Field<int32_t>(params.b, 0), input.Concrete);
  owner_->GetRebarSteel(Field<int32_t>(params.b, 4), input.Steel1);
  owner_->GetRebarSteel(Field<int32_t>(params.b, 8), input.Steel2);
}

void TDBSzabvanyObj::SetCodeClass(int32_t) {}
int32_t TDBSzabvanyObj::GetCodeClass() const { return 0; }
int32_t TDBSzabvanyObj::GetBeamOption() const { return 0; }
void TDBSzabvanyObj::SetBeamOption(int32_t) {}
void TDBSzabvanyObj::FillRebarDiameters(TValueList&) const {}

// Appends the standard spacings, in metres, to whatever the list already holds. Texts is kept
// parallel to Values: entries present before are relabelled "***", and the new ones get an empty
// text.
void TDBSzabvanyObj::FillRebarSpacings(TValueList& list) const {
  static const double spacings[] = {0.05, 0.06, 0.08, 0.10, 0.12, 0.14, 0.15, 0.16, 0.18, 0.20,
                                    0.22, 0.24, 0.25, 0.26, 0.28, 0.30, 0.32, 0.34, 0.35, 0.36,
                                    0.38, 0.40, 0.42, 0.44, 0.45, 0.46, 0.48, 0.50};
  const bool wasEmpty = list.Values.empty();
  list.Texts.resize(list.Values.size());
  for (auto& t : list.Texts) t = "***";
  for (double v : spacings) {
    list.Values.push_back(v);
    list.Texts.emplace_back();
  }
  // The default position counts within the spacings added here, so it is set only if they are the
  // start of the list. A list that already had entries keeps its own default.
  if (wasEmpty) list.DefaultEntry = 8;
}

// Appends to the list by the same scheme as FillRebarSpacings, but each new entry gets the
// diameter sign as its text, and the caller chooses the default.
void TDBSzabvanyObj::FillDiameters(TValueList& list, const std::vector<double>& values, int32_t defaultEntry) const {
  const bool wasEmpty = list.Values.empty();
  list.Texts.resize(list.Values.size());
  for (auto& t : list.Texts) t = "***";
  for (double v : values) {
    list.Values.push_back(v);
    list.Texts.emplace_back(kDiameterLabelUtf8);
  }
  if (wasEmpty) list.DefaultEntry = defaultEntry;
}

// The match is exact, including case; -1 means the grade is not in the list.
int32_t TDBSzabvanyObj::IndexOfConcreteGrade(const std::string& name) const {
  for (size_t i = 0; i < concreteGrades_.size(); ++i)
    if (concreteGrades_[i] == name) return int32_t(i);
  return -1;
}

// All conditions must hold: a model with load groups, at least one case placed in a group, and the
// code's flag. The owner is tested first, as the later terms call it.
bool TDBSzabvanyObj::UsesCriticalCombinations() {
  return owner_ && owner_->LoadGroupCount() > 0 && owner_->AnyCaseInGroup() && GetFlags().Has(cfCriticalCombinations);
}

void TDBSzabvanyObj::GetReinfParamText1(int32_t, std::string& text) const { text.clear(); }
void TDBSzabvanyObj::GetReinfParamText2(int32_t, std::string& text) const { text.clear(); }
void TDBSzabvanyObj::GetPlateInputText1(int32_t, std::string& text) const { text.clear(); }
void TDBSzabvanyObj::GetPlateInputText2(int32_t, std::string& text) const { text.clear(); }
void TDBSzabvanyObj::GetPlateInputText3(int32_t, std::string& text) const { text.clear(); }
void TDBSzabvanyObj::GetPlateInputText4(int32_t, std::string& text) const { text.clear(); }
void TDBSzabvanyObj::GetPlacedRebarText(int32_t, int32_t, std::string& text) const { text.clear(); }
void TDBSzabvanyObj::GetExtraParamText(int32_t, int32_t, std::string& text) const { text.clear(); }
void TDBSzabvanyObj::GetGroupDefaults(TLoadGroupRec&) const {}

// These ids are negative and count downwards, so the last id is the smaller number and forms the
// lower bound.
bool TDBSzabvanyObj::IsCriticalCombinationId(int32_t id) const {
  return id >= kLastCriticalCombinationId && id <= kFirstCriticalCombinationId;
}

// The id is turned into a number in the list by -id - 9999: -10000 gives 1 and -10003 gives 4. For
// an id outside the range the text is empty; without a list of combinations only the prefix and a
// space remain.
void TDBSzabvanyObj::CriticalCombinationLongName(int32_t id, std::string& text) {
  text.clear();
  if (!IsCriticalCombinationId(id)) return;
  std::string name;
  if (owner_ && owner_->CriticalCombinations()) owner_->CriticalCombinations()->ListName(-id - 9999, name);
  text = ProgramText(2111) + " " + name;
}

// Differs from the long name only in its prefix, which comes from the document texts instead of
// the program texts.
void TDBSzabvanyObj::CriticalCombinationShortName(int32_t id, std::string& text) {
  text.clear();
  if (!IsCriticalCombinationId(id)) return;
  std::string name;
  if (owner_ && owner_->CriticalCombinations()) owner_->CriticalCombinations()->ListName(-id - 9999, name);
  text = DocumentText(240) + " " + name;
}

bool TDBSzabvanyObj::CriticalResultsOutdated(const uint8_t*, uint64_t) const { return false; }

// True if both ids lie in -6 to -4, also when they are equal.
bool TDBSzabvanyObj::IsEnvelopePair(int32_t selected, int32_t id) const {
  return selected >= -6 && selected <= -4 && id >= -6 && id <= -4;
}

int32_t TDBSzabvanyObj::GenerateCriticalCombinations(bool, uint8_t) { return 0; }
bool TDBSzabvanyObj::IsComponentAvailable(int32_t) const { return true; }

int32_t TDBSzabvanyObj::PrepareSurfaceDesign(std::string& message) {
  message.clear();
  return 0;
}
void TDBSzabvanyObj::ReleaseSurfaceDesign() {}
bool TDBSzabvanyObj::UsesSurfaceFormulas() const { return true; }

// Combines two moments a and b with the twisting moment c into two design moments. It is worked
// out for a >= b and swapped back at the end. With a = 10, b = 4, c = 3 the results are 13 and 7.
// The inputs come by value, so the caller may pass the same variables as outputs.
void TDBSzabvanyObj::DesignMomentPair(double& o1, double& o2, double a, double b, double c) const {
  bool exchanged = false;
  if (a < b) {
    std::swap(a, b);
    c = -c;
    exchanged = true;
  }
  // If even the larger moment plus |c| stays negative, that direction gets 0 and the other one
  // takes c squared over |a|. For a = -5, b = -8, c = 2 this gives 0 and -8 + 4/5 = -7.2. Here a
  // is below zero, so the divisor cannot be zero. A negative result is passed on as it is.
  if (a + std::fabs(c) < 0) {
    o1 = 0;
    o2 = b + c * c / std::fabs(a);
  } else {
    o1 = a + std::fabs(c);
    o2 = b + std::fabs(c);
  }
  if (exchanged) std::swap(o1, o2);
}

// Gives the moments of both faces: o3 and o4 follow the same rule as DesignMomentPair, while o1
// and o2 apply it to the moments with opposite sign.
void TDBSzabvanyObj::DesignMomentQuad(double& o1, double& o2, double a, double b, double c, double& o3,
                                      double& o4) const {
  bool exchanged = false;
  if (a < b) {
    std::swap(a, b);
    c = -c;
    exchanged = true;
  }
  if (a + std::fabs(c) < 0) {
    o3 = 0;
    o4 = b + c * c / std::fabs(a);
  } else {
    o3 = a + std::fabs(c);
    o4 = b + std::fabs(c);
  }
  // With the signs reversed, -b is the larger moment, so the test is made on b. For a = 10, b = 4,
  // c = 3, |c| is below b, which gives o1 = 9/4 - 10 = -7.75 and o2 = 0. In that branch b is
  // greater than |c| and so never zero.
  if (std::fabs(c) >= b) {
    o1 = std::fabs(c) - a;
    o2 = std::fabs(c) - b;
  } else {
    o1 = c * c / std::fabs(b) - a;
    o2 = 0;
  }
  // Both pairs must be swapped back together, or the two faces would refer to different
  // directions.
  if (exchanged) {
    std::swap(o1, o2);
    std::swap(o3, o4);
  }
}

// Adds |c| in the direction of each force, so that its size grows: 20 with c = 5 becomes 25, and
// -20 becomes -25. A force within 1e-16 of zero has no direction of its own, so c is taken with
// its sign.
void TDBSzabvanyObj::DesignForcePair(double& o1, double& o2, double a, double b, double c) const {
  auto sign = [](double x) { return x > 0 ? 1.0 : -1.0; };
  o1 = std::fabs(a) > 1e-16 ? a + sign(a) * std::fabs(c) : c;
  o2 = std::fabs(b) > 1e-16 ? b + sign(b) * std::fabs(c) : c;
}

// The base designs nothing, but still clears the result and the error, so the caller does not see
// values of an earlier point. The designs below do the same.
int32_t TDBSzabvanyObj::DesignSurfaceBendingAndForce(const TSurfaceDesignData&, TSurfaceDesignResult& result,
                                                     int32_t& error, std::span<const double>, int32_t) {
  result = TSurfaceDesignResult{};
  error = 0;
  return 0;
}

int32_t TDBSzabvanyObj::DesignSurfaceBending(const TSurfaceDesignData&, TSurfaceDesignResult& result, int32_t& error,
                                             int32_t) {
  result = TSurfaceDesignResult{};
  error = 0;
  return 0;
}

int32_t TDBSzabvanyObj::DesignSurfaceInPlane(const TSurfaceDesignData&, TSurfaceDesignResult& result, int32_t& error,
                                             int32_t) {
  result = TSurfaceDesignResult{};
  error = 0;
  return 0;
}

int32_t TDBSzabvanyObj::ComputeCrackWidths(const TSurfaceDesignData&, int32_t, int32_t& status, double widths[4],
                                           const TBarDistribution[4]) {
  status = 0;
  for (int32_t i = 0; i < 4; ++i) widths[i] = 0;
  return 0;
}

// Collects the data of a crack calculation from four lists of placed bars. The record is cleared
// first, so without an owner the concrete and the steel stay zero. An empty list gives zero
// diameter, area and distance.
void TDBSzabvanyObj::PrepareCrackData(const TSurfaceParamBytes& params, const TBarDistribution dists[4],
                                      TCrackRec& crack) {
  std::memset(&crack, 0, sizeof crack);
  crack.Params = params;
  if (owner_) {
    owner_->GetMaterial(ParamInt(params, 5), crack.Concrete);
    owner_->GetRebarSteel(ParamInt(params, 9), crack.Steel);
  }
  crack.Thickness = ParamFloat(params, 1);
  for (int32_t k = 0; k < 4; ++k) {
    double d2 = 0, d1 = 0, area = 0, moment = 0;
    for (const TVasItemRec& e : dists[k]) {
      const double d = e.Diameter;
      // Area of one bar divided by the spacing, that is, area per unit of width; the spacing must
      // not be zero. Diameter 0.012 at spacing 0.15 gives 0.0001131 / 0.15 = 0.000754.
      const double a = d * d * kPi / 4 / e.Spacing;
      d2 += d * d;
      d1 += d;
      area += a;
      moment += a * e.Distance;
    }
    // The mean diameter is the sum of squares over the sum of diameters: 12 and 16 give 400 / 28 =
    // 14.3. Each list item counts once, whatever its spacing. The distance, in contrast, is
    // weighted by area. The zero tests avoid dividing by zero for an empty list.
    crack.Diameters[k] = float(d1 != 0 ? d2 / d1 : 0);
    crack.Areas[k] = float(area);
    crack.Distances[k] = float(area != 0 ? moment / area : 0);
  }
}

// Reorders the four lists as seen from one face. The tables hold numbers from 1, hence the - 1
// when indexing. Any face other than 1 is treated as the second one, whose table is the first with
// the neighbours in each pair exchanged.
void TDBSzabvanyObj::SelectCrackFace(int32_t face, TCrackRec& crack) const {
  static const int32_t face1[4] = {3, 1, 4, 2};
  static const int32_t face2[4] = {1, 3, 2, 4};
  const int32_t* order = face == 1 ? face1 : face2;
  for (int32_t i = 0; i < 4; ++i) {
    crack.FaceAreas[i] = crack.Areas[order[i] - 1];
    crack.FaceDistances[i] = crack.Distances[order[i] - 1];
  }
  // Takes the diameters of the lists that stand at positions 0 and 2 of the order above, so these
  // indices must change together with the tables.
  crack.FaceDiameters[0] = crack.Diameters[face == 1 ? 2 : 0];
  crack.FaceDiameters[1] = crack.Diameters[face == 1 ? 3 : 1];
}

int32_t TDBSzabvanyObj::GetCrackLimits(const TCrackRec&, TCrackResult& result) {
  result = TCrackResult{};
  return 0;
}

// Empties both lines, so that GetMKappa hands out empty lines after the base version, not those of
// an earlier surface.
int32_t TDBSzabvanyObj::CreateMKappa(const TSurfaceDesignData&, bool, const TBarDistribution[4]) {
  mkappa_[0].clear();
  mkappa_[1].clear();
  return 0;
}

int32_t TDBSzabvanyObj::GetMKappa(int32_t, TMKappaLine lines[2], double) {
  lines[0] = mkappa_[0];
  lines[1] = mkappa_[1];
  return 0;
}

void TDBSzabvanyObj::FreeMKappa() {}
int32_t TDBSzabvanyObj::LinearPassCount(const void*) const { return 2; }
double TDBSzabvanyObj::LinearAxialValue(const void*, int32_t, int32_t) const { return 0.0; }

// The base refuses every input: it sets the error and returns false, so a code has to override
// this to permit the calculation.
bool TDBSzabvanyObj::CheckVibrationInput(int32_t& error) const {
  error = deVibrationInput;
  return false;
}

int32_t TDBSzabvanyObj::VibrationOption() const { return 0; }
int32_t TDBSzabvanyObj::ResultPassOption(const void*) const { return 0; }
int32_t TDBSzabvanyObj::NonlinearPassCount(const void*) const { return 2; }
int32_t TDBSzabvanyObj::NonlinearAxialValue(const void*, int32_t, int32_t) const { return 0; }
bool TDBSzabvanyObj::HasExtraResultPass(const void*) const { return false; }
bool TDBSzabvanyObj::ProcessExtraResults(const void*, TSwapFile*, TSwapFile*, TSwapFile*) { return false; }
bool TDBSzabvanyObj::ProcessExtraCase(const void*, TSwapFile*, TSwapFile*) { return false; }
int32_t TDBSzabvanyObj::ExtraResultCount() const { return 0; }
int32_t TDBSzabvanyObj::ExtraOption(int32_t) const { return 0; }

// Creates four stores and fills the first three with zeros, two records for each node, line and
// surface: 100 nodes give 200 zero records. The fourth gets no records here. Without a model the
// stores are created but stay empty. Calling it again replaces the earlier stores.
void TDBSzabvanyObj::CreateAuxStores() {
  const int64_t sizes[3] = {owner_ ? 2 * owner_->NodeCount() : 0, owner_ ? 2 * owner_->LineCount() : 0,
                            owner_ ? 2 * owner_->SurfaceCount() : 0};
  for (int32_t i = 0; i < 4; ++i) {
    aux_[i] = std::make_unique<TSwapFile>();
    aux_[i]->Create(24);
    if (i < 3 && sizes[i] > 0) aux_[i]->ZeroRange(1, sizes[i]);
  }
}

void TDBSzabvanyObj::FreeAuxStores() {
  for (auto& s : aux_) s.reset();
}

void TDBSzabvanyObj::PrepareExtraAnalysis(const void*, const void*, TSwapFile*) {}
void TDBSzabvanyObj::FinishExtraAnalysis(const void*) {}
void TDBSzabvanyObj::ExtraSolverStep(const void*, double, double, void*) {}

int32_t TDBSzabvanyObj::DesignSurfaceSupplement(const TMaterialRec&, const TSurfaceDesignData&,
                                                TSurfaceDesignResult& result, int32_t& error, int32_t) {
  result = TSurfaceDesignResult{};
  error = 0;
  return 0;
}

// The target position counts from 1. Only part 2 selects Part2; any other number reads Part1.
void TDBSzabvanyObj::TakeDesignValue(const TSurfaceDesignResult& result, int32_t part, int32_t target,
                                     float* values) const {
  values[target - 1] = part == 2 ? result.Part2[0] : result.Part1[0];
}

void TDBSzabvanyObj::CopyPointValue(const TSurfaceDesignPoint& source, TSurfaceDesignPoint& target,
                                    int32_t position) const {
  target.SetValue(position, source.Value(position));
  target.Status(position) = source.Status(position);
}

// Positions count from 1. If the target is not positive but the reference is, the target becomes
// minus a quarter of the reference: a reference of 400 gives -100. The negated test also catches
// NaN. A second call gives the same value, as -100 is still not positive.
void TDBSzabvanyObj::ApplyMinimumRatio(float* values, int32_t reference, int32_t target) const {
  if (!(values[target - 1] > 0) && values[reference - 1] > 0) values[target - 1] = -0.25f * values[reference - 1];
}

void TDBSzabvanyObj::InitParamDifference(std::vector<bool>& flags) const { flags.clear(); }
bool TDBSzabvanyObj::CompareParams(const TSurfaceParamBytes&, const TSurfaceParamBytes&, std::vector<bool>&) const {
  return false;
}
void TDBSzabvanyObj::DescribeParams(const TSurfaceParamBytes&, const std::vector<bool>&, std::string& text) const {
  text.clear();
}

// Each surface kind has its own flag bit; kinds other than 1, 3 and 4 are always refused.
// ComputesCracks, HasCrackParams and DesignsSurfaceKind follow the same pattern with other bits.
bool TDBSzabvanyObj::UsesPlacedReinforcement(int32_t kind) const {
  const TCodeFlags f = GetFlags();
  return (kind == 1 && f.Has(16)) || (kind == 3 && f.Has(17)) || (kind == 4 && f.Has(18));
}
bool TDBSzabvanyObj::ComputesCracks(int32_t kind) const {
  const TCodeFlags f = GetFlags();
  return (kind == 1 && f.Has(19)) || (kind == 3 && f.Has(20)) || (kind == 4 && f.Has(21));
}
bool TDBSzabvanyObj::HasCrackParams(int32_t kind) const {
  const TCodeFlags f = GetFlags();
  return (kind == 1 && f.Has(13)) || (kind == 3 && f.Has(14)) || (kind == 4 && f.Has(15));
}

// Returns 0 for an allowed kind and an error code otherwise, so the answer must not be read as a
// truth value. Only 0, 3 and kinds from 6 up can be allowed, by bits 5, 6 and 7; these are the
// kinds AdjustCaseKind falls back to.
int32_t TDBSzabvanyObj::IsCaseKindAllowed(int32_t kind) const {
  const TCodeFlags f = GetFlags();
  if (kind <= 0) return kind == 0 && f.Has(5) ? 0 : deCaseKindNotAllowed0;
  if (kind <= 2) return deCaseKindNotAllowed1;
  if (kind == 3) return f.Has(6) ? 0 : deCaseKindNotAllowed1;
  if (kind <= 5) return deCaseKindNotAllowed2;
  return f.Has(7) ? 0 : deCaseKindNotAllowed2;
}

bool TDBSzabvanyObj::DesignsSurfaceKind(int32_t kind) const {
  const TCodeFlags f = GetFlags();
  return (kind == 1 && f.Has(2)) || (kind == 3 && f.Has(3)) || (kind == 4 && f.Has(4));
}

// Tells whether q takes the place of p at position i. Status 3 or 4 outranks any value, and if
// both have it, p stays. Otherwise a positive q wins over any smaller p, while a negative q wins
// only over a p that is not positive: -5 replaces -2 but not 1. A q of zero never wins.
bool TDBSzabvanyObj::IsGoverningValue(const TSurfaceDesignPoint& p, const TSurfaceDesignPoint& q,
                                      int32_t i) const {
  if (p.Status(i) == 3 || p.Status(i) == 4) return false;
  if (q.Status(i) == 3 || q.Status(i) == 4) return true;
  const float qv = q.Value(i), pv = p.Value(i);
  return (qv > 0 && qv > pv) || (qv < 0 && pv <= 0 && qv < pv);
}

// Diameter and spacing are written without their units. RebarDescription gives the same text, with
// a plain "o" in place of the diameter sign.
void TDBSzabvanyObj::RebarLabel(const TVasItemRec& e, std::string& text) const {
  text = std::string(kDiameterLabelUtf8) + QuantityText(kDiameterKind, e.Diameter, false) + " / " +
         QuantityText(kRebarDistanceKind, e.Spacing, false);
}

void TDBSzabvanyObj::RebarDescription(const TVasItemRec& e, std::string& text) const {
  text = "o" + QuantityText(kDiameterKind, e.Diameter, false) + " / " +
         QuantityText(kRebarDistanceKind, e.Spacing, false);
}

// Fills the 34-byte position record. Kind 0 gets 0.02 in both directions whether or not national
// is set. For other kinds the record stays zero unless national is set.
void TDBSzabvanyObj::BaseDefaultRebarPosition(const TSurfaceParamBytes& p, uint8_t r[34], bool national) const {
  std::memset(r, 0, 34);
  if (p.b[0] == 0) {
    SetField<float>(r, 2, 0.02f);
    SetField<float>(r, 6, 0.02f);
    return;
  }
  if (!national) return;
  const float f21 = ParamFloat(p, 21), f25 = ParamFloat(p, 25), f29 = ParamFloat(p, 29), f33 = ParamFloat(p, 33);
  // Compares the distances of the two directions on each face: the smaller one is stored, and the
  // byte tells whether it came from the second. With 0.03 at byte 21 and 0.02 at byte 29, r[0] is
  // 1 and 0.02 is stored. Equal distances give 1.
  r[0] = f21 >= f29 ? 1 : 0;
  SetField<float>(r, 2, f21 >= f29 ? f29 : f21);
  r[1] = f25 >= f33 ? 1 : 0;
  SetField<float>(r, 6, f25 >= f33 ? f33 : f25);
}

void TDBSzabvanyObj::DefaultRebarPosition(const TSurfaceParamBytes& params, uint8_t result[34]) const {
  BaseDefaultRebarPosition(params, result, false);
}

bool TDBSzabvanyObj::ColumnSlenderness(const TColumnCheckRec&, double[6]) const { return true; }
void TDBSzabvanyObj::ColumnValueText(int32_t, const TColumnCheckRec&, std::string& text) const { text.clear(); }

void TDBSzabvanyObj::ColumnCheckPoints(const TColumnForceRec&, int32_t, float points[18]) const {
  std::fill(points, points + 18, 0.0f);
}

void TDBSzabvanyObj::ColumnCheckForces(const TColumnForceRec&, int32_t, float list[27]) const {
  std::fill(list, list + 27, 0.0f);
}

// Turns the check points from ColumnCheckPoints into nine triples of axial force and two moments.
// A point (0.05, 0.02) with N = -200 gives -200, -4 and 10. Triples past the last point stay zero.
void TDBSzabvanyObj::ColumnForcesFromPoints(const TColumnForceRec& forces, int32_t side, float list[27]) const {
  float points[18];
  ColumnCheckPoints(forces, side, points);
  std::fill(list, list + 27, 0.0f);
  const float n = forces.N;
  // lastColumnPoint_ is an index, not a count, hence the <=; at 0 one triple is still filled. The
  // second bound keeps the writes within the 27 floats.
  for (int32_t i = 0; i <= lastColumnPoint_ && i < 9; ++i) {
    list[3 * i] = n;
    list[3 * i + 1] = n * points[2 * i + 1];
    list[3 * i + 2] = -n * points[2 * i];
  }
}

// Fills the default design record of a bar. The record is cleared first, so a bar that cannot be
// read, is of kind 3 or above, or lacks a section or material leaves it all zero. The method can
// add a rebar steel to the model.
void TDBSzabvanyObj::GetBarDesignDefaults(int32_t bar, TBarDesignBytes& record) {
  std::memset(record.b, 0, sizeof record.b);
  TCodeBar line;
  if (!owner_ || !owner_->GetBar(bar, line) || line.Kind >= 3 || line.Section < 1 || line.Material < 1) return;
  TSectionBytes section;
  if (!owner_->GetSection(line.Section, section)) return;
  const int32_t number = OwnMaterialCodeNumber();

  TMaterialRec m;
  int32_t concrete = 0;
  // The bar's own material is preferred if it is concrete of this code; otherwise the first such
  // concrete in the model is taken. If there is none, index 0 is stored.
  if (owner_->GetMaterial(line.Material, m) && m.Kind == kMaterialConcrete && m.Standard == number) {
    concrete = line.Material;
  } else {
    for (int32_t i = 1; i <= owner_->MaterialCount() && concrete == 0; ++i)
      if (owner_->GetMaterial(i, m) && m.Standard == number && m.Kind == kMaterialConcrete) concrete = i;
  }
  SetField<int32_t>(record.b, 0, concrete);

  // A model without any rebar steel first gets the library's first one, so that the search below
  // has something to find.
  if (owner_->RebarSteelCount() == 0) FindOrAddRebarSteel(1);
  int32_t steel = 0;
  TRebarSteelRec s;
  for (int32_t i = 1; i <= owner_->RebarSteelCount() && steel == 0; ++i)
    if (owner_->GetRebarSteel(i, s) && s.Standard == number) steel = i;
  // Reached if the model has steels but none of this code. The appended steel is the last in the
  // model, so the count is its index. Both steel fields of the record get the same index.
  if (steel == 0) {
    auto lib = OpenRebarLibrary(codeId_);
    if (lib->Get(1, &s) && owner_->AppendRebarSteel(s) > 0) steel = owner_->RebarSteelCount();
  }
  SetField<int32_t>(record.b, 4, steel);
  SetField<int32_t>(record.b, 8, steel);

  SetField<double>(record.b, 46, 0.008);
  SetField<int32_t>(record.b, 54, 2);
  SetField<double>(record.b, 58, 0.03);
  SetField<double>(record.b, 66, 0.03);
  SetField<double>(record.b, 74, 0.0);
  SetField<double>(record.b, 82, 0.0);

  // The four values set in each branch are, in order, web width, flange width, total height and
  // flange thickness. Byte 12 tells which shape they describe.
  const double b = Field<double>(section.b, 146), h = Field<double>(section.b, 154);
  if (section.b[67] == 'n') {
    record.b[12] = 1;
    SetField<double>(record.b, 13, Field<double>(section.b, 178));
    SetField<double>(record.b, 21, b);
    SetField<double>(record.b, 29, h);
    SetField<double>(record.b, 37, Field<double>(section.b, 186));
  } else {
    bool tShape = false;
    double z = 0, t = 0;
    const double e = line.Eccentricity;
    // A rib joined eccentrically to surfaces can count as a T shape. z is the height from the
    // rib's far edge to the far face of the plate: h = 0.5, t = 0.2 and e = -0.15 give 0.15 + 0.25
    // + 0.1 = 0.5.
    if (line.Kind == 2 && e != 0 && line.SurfaceCount > 0) {
      t = line.MinThickness;
      z = std::fabs(e) + h / 2 + t / 2;
      // Accepts the T shape only if z falls short of h by at most 5 percent and the middle of the
      // rib and plate lie far enough apart. With e = -0.05 in the same example z is 0.4, which is
      // 0.1 less than h, and the section stays a rectangle.
      tShape = h - z <= 0.05 * h && t / 2 < std::fabs(e) + h / 2;
    }
    if (tShape) {
      record.b[12] = e < 0 ? 1 : 2;
      SetField<double>(record.b, 13, b);
      // The flange is widened by 3 plate thicknesses if one surface joins and by 12 otherwise. For
      // b = 0.3 and t = 0.2 that is 0.9 or 2.7.
      SetField<double>(record.b, 21, b + (line.SurfaceCount == 1 ? 3 : 12) * t);
      SetField<double>(record.b, 29, z);
      SetField<double>(record.b, 37, t);
    } else {
      // For a rectangle both widths equal b. The flange thickness is still given a value, 0.3 of
      // the height.
      record.b[12] = 0;
      SetField<double>(record.b, 13, b);
      SetField<double>(record.b, 21, b);
      SetField<double>(record.b, 29, h);
      SetField<double>(record.b, 37, 0.3 * h);
    }
  }
  record.b[90] = 1;
}

int32_t TDBSzabvanyObj::DesignBeam(const TGerDesignRequest&, void*, std::string& text) {
  text.clear();
  return 0;
}

bool TDBSzabvanyObj::ReduceAtSupport(double&, double&, double) const { return false; }

int32_t TDBSzabvanyObj::PrepareSteelDesign(std::string& message) {
  message.clear();
  return 0;
}

int32_t TDBSzabvanyObj::CheckSteelMember(TMemberDesignRec&, void*&) { return 0; }
void TDBSzabvanyObj::ReleaseSteelDesign() {}
void TDBSzabvanyObj::ComponentName(int32_t, bool, std::string& text, bool) const { text.clear(); }
void TDBSzabvanyObj::ComponentShortName(int32_t, bool, std::string& text, bool) const { text.clear(); }
const TMertekObj* TDBSzabvanyObj::ComponentUnit(int32_t) const { return unit_.get(); }
void TDBSzabvanyObj::Group1Title(std::string& text) const { text.clear(); }
void TDBSzabvanyObj::ComponentsTitle(std::string& text) const { text.clear(); }
void TDBSzabvanyObj::Group2Title(std::string& text) const { text.clear(); }
void TDBSzabvanyObj::Group3Title(std::string& text) const { text.clear(); }

// Tests the bar in a fixed order and returns the first failure, or 0. The material and section
// read on the way are handed back, so the national check need not read them again. Both are reset
// first and so hold no old data if the bar cannot be read.
int32_t TDBSzabvanyObj::BaseSteelCheck(int32_t bar, TMaterialRec& m, TSectionBytes& s) const {
  m = TMaterialRec{};
  std::memset(s.b, 0, sizeof s.b);
  TCodeBar line;
  if (owner_ && owner_->GetBar(bar, line)) {
    owner_->GetMaterial(line.Material, m);
    owner_->GetSection(line.Section, s);
  }
  if (m.Standard != OwnMaterialCodeNumber()) return deSteelOtherCode;
  if (m.Kind != kMaterialSteel) return deSteelNotSteel;
  if (s.b[68] == 0) return deSteelNoProfile;
  // The negated comparisons refuse zero, negative numbers and NaN alike.
  if (!(Field<double>(s.b, 170) > 0) || !(Field<double>(s.b, 162) > 0)) return deSteelSectionSize;
  if (!(Field<double>(s.b, 51) > 0) || !(Field<double>(s.b, 59) > 0)) return deSteelSectionInertia;
  // With both thicknesses positive any shape passes. Without them only the shapes 'h' and 'i' do.
  if (Field<double>(s.b, 186) > 0 && Field<double>(s.b, 178) > 0) return 0;
  return s.b[67] == 'h' || s.b[67] == 'i' ? 0 : deSteelNotCheckable;
}

// Adds the rules of a national code to BaseSteelCheck, whose failure takes precedence. Only five
// shapes are accepted, and three of them not in variant 2. The strengths are offsets into the
// material record, and each value there must be positive.
int32_t TDBSzabvanyObj::NationalSteelCheck(int32_t bar, std::initializer_list<int32_t> strengths) const {
  TMaterialRec m;
  TSectionBytes s;
  const int32_t base = BaseSteelCheck(bar, m, s);
  if (base != 0) return base;
  const uint8_t shape = s.b[67];
  if (shape != 'd' && shape != 'g' && shape != 'h' && shape != 'i' && shape != 'o') return deSteelShape;
  if ((shape == 'd' || shape == 'h' || shape == 'i') && s.b[68] == 2) return deSteelVariant;
  for (int32_t offset : strengths)
    if (!(MaterialValue(m, offset) > 0)) return deSteelStrength;
  return 0;
}

int32_t TDBSzabvanyObj::IsSteelCheckable(int32_t bar) const {
  TMaterialRec m;
  TSectionBytes s;
  return BaseSteelCheck(bar, m, s);
}

void TDBSzabvanyObj::SteelParamText(const TSteelParamBytes&, std::string& text) const { text.clear(); }
bool TDBSzabvanyObj::IsSteelComponent(int32_t id) const { return IsGroup1Component(id); }
bool TDBSzabvanyObj::IsNotSteelComponent(int32_t id) const { return !IsSteelComponent(id); }

// Mode 1 gives 0 for every component, as does group 3 in any mode; the rest give 2.
uint8_t TDBSzabvanyObj::ComponentEnvelopeKind(int32_t id, int32_t mode) const {
  return mode == 1 || IsGroup3Component(id) ? 0 : 2;
}

// --- Shared parts of the national rules ----------------------------------------

void TDBSzabvanyObj::ComponentNameRule(int32_t c, bool documentTable, int32_t k, bool addUnit, std::string& text,
                                       bool nameOnly) const {
  // Texts come in pairs: c is the short form and c + 1 the full name, giving "name (short)
  // [unit]". The unit is looked up by k, the component id, which is separate from the text number
  // c.
  auto get = [documentTable](int32_t id) { return documentTable ? DocumentText(id) : ProgramText(id); };
  const std::string name = get(c + 1);
  text = nameOnly ? name : name + " (" + get(c) + ")";
  if (addUnit)
    if (const TMertekObj* unit = ComponentUnit(k)) text += " [" + unit->GetUnitName() + "]";
}

// Builds one bracketed line of name=value pieces from the record. Each offset must point to a
// double, and each picture must take one. If byte 74 is set, the double at byte 65 is added at the
// end. The label conversion runs last, over the whole joined text.
void TDBSzabvanyObj::SteelParamPieces(const TSteelParamBytes& record, std::initializer_list<TParamPiece> pieces,
                                      const char* separator, int32_t flagText, std::string& text) const {
  // The texts are joined to their values here, never used as a format: a
  // text with a '%' in it stays a text.
  text = "[";
  bool first = true;
  for (const TParamPiece& p : pieces) {
    if (!first) text += separator;
    first = false;
    text += ProgramText(p.Text) + "=" + Printf(p.Picture, Field<double>(record.b, p.Offset));
  }
  if (record.b[74] != 0) text += separator + ProgramText(flagText) + "=" + Printf("%.3f", Field<double>(record.b, 65));
  text += "]";
  text = ConvertLabelText(text);
}

// Runs one surface formula and converts the two leading amounts to the internal unit. The
// conversion is made whatever the status, which is returned unchanged. If the area quantity does
// not exist yet, the amounts stay in mm².
int32_t TDBSzabvanyObj::CallSurfaceFormula(TSurfaceFormula formula, std::span<const double> inputs,
                                           TSurfaceDesignResult& result, int32_t& error) const {
  result = TSurfaceDesignResult{};
  error = 0;
  const int32_t status = DesignFormulas().SurfaceFormula(codeId_, formula, inputs, result, error);
  // The formulas answer mm² per metre; the results keep the internal unit
  // of the reinforcement amount.
  if (const TMertekObj* area = GetQuantityObject(62)) {
    // Asking the quantity for its factor costs as much as a formula: each
    // thread keeps the last one, asked again when the internal unit changes.
    thread_local const TMertekObj* factorOf = nullptr;
    thread_local int32_t factorBase = -1;
    thread_local double factor = 1;
    // Both the object and its base unit are compared, so a new quantity or a changed unit
    // refreshes the factor. The first call in a thread always asks, since the remembered pointer
    // is null. The cache must be thread_local: threads sharing it could read a factor that belongs
    // to another unit.
    if (area != factorOf || area->BaseUnit != factorBase) {
      factor = area->Convert(kSzabvanyFormulaAreaUnit, area->BaseUnit, 1.0);
      factorOf = area;
      factorBase = area->BaseUnit;
    }
    result.Part1[0] = float(result.Part1[0] * factor);
    result.Part2[0] = float(result.Part2[0] * factor);
  }
  return status;
}

// The usual body for a code's DesignBeam: gather the input, then pass it to the formulas, whose
// status is returned. The text stays empty.
int32_t TDBSzabvanyObj::RunBeamDesign(const TGerDesignRequest& request, void* results, std::string& text) {
  text.clear();
  TBeamDesignInput input;
  BuildBeamDesignInput(request, input);
  return DesignFormulas().DesignBeam(codeId_, input, results);
}

// Runs the member check and maps its answer to the codes used here. The file name is joined to the
// temporary folder as it stands, so a separator has to be part of one of the two strings.
int32_t TDBSzabvanyObj::RunSteelCheck(TMemberDesignRec& member, void* handle, const char* workFile, double factor,
                                      bool failureIs920) {
  const std::string workName = sys::TempFolder() + workFile;
  try {
    const int32_t r = DesignFormulas().CheckSteelMember(codeId_, workName, handle, member, factor);
    // The first two answers are singled out before the general rule, so they keep their own codes.
    // Any other answer that is not OK becomes an error only if failureIs920 is set; otherwise it
    // counts as 0.
    if (r == kDesignNotAvailable) return r;
    if (r == kSteelCheckZeroDivisor) return deSteelZeroDivisor;
    if (failureIs920 && r != kSteelCheckOk) return deSteelCheckFailed;
    return 0;
  } catch (...) {
    // No exception from the check leaves this method. The report may be half written at that
    // point, so it is cleared.
    member.Report.clear();
    return deSteelCheckRaised;
  }
}

// Marks which of the nine common parameters differ. Flags are only ever set, never cleared, and
// the answer is true if any flag is set, including those the caller set before or holds beyond the
// ninth. The caller must therefore start from cleared flags.
bool TDBSzabvanyObj::BaseCompareParams(const TSurfaceParamBytes& r1, const TSurfaceParamBytes& r2,
                                       std::vector<bool>& flags) const {
  if (flags.size() < 9) flags.resize(9, false);
  // Records of different kinds cannot be compared field by field, so all nine common flags are
  // set.
  if (r1.b[0] != r2.b[0]) {
    for (size_t i = 0; i < 9; ++i) flags[i] = true;
    return true;
  }
  auto differs = [&](int32_t offset, int32_t n) { return std::memcmp(r1.b + offset, r2.b + offset, size_t(n)) != 0; };
  // The order fixes the meaning of flags 2 to 8, and BaseDescribeParts reads them by the same
  // numbers. The float at byte 13, for example, belongs to flag 3.
  static const int32_t floats[7] = {1, 13, 17, 21, 25, 29, 33};
  if (differs(5, 4)) flags[0] = true;
  if (differs(9, 4)) flags[1] = true;
  for (int32_t i = 0; i < 7; ++i)
    if (ParamFloat(r1, floats[i]) != ParamFloat(r2, floats[i])) flags[size_t(2 + i)] = true;
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) return true;
  return false;
}

// Describes the marked parameters in the order of the flags BaseCompareParams sets. With fewer
// than nine flags nothing is described. A record that cannot be looked up gives the name of an
// empty one.
std::vector<std::string> TDBSzabvanyObj::BaseDescribeParts(const TSurfaceParamBytes& r,
                                                           const std::vector<bool>& flags) const {
  std::vector<std::string> parts;
  if (flags.size() <= 8) return parts;
  if (flags[0]) {
    TMaterialRec m{};
    if (owner_) owner_->GetMaterial(ParamInt(r, 5), m);
    parts.push_back(m.Name.Get());
  }
  if (flags[1]) {
    TRebarSteelRec s{};
    if (owner_) owner_->GetRebarSteel(ParamInt(r, 9), s);
    parts.push_back(s.Name.Get());
  }
  if (flags[2]) parts.push_back(QuantityText(kThicknessKind, ParamFloat(r, 1), true));
  if (flags[3]) parts.push_back(Printf("%g", ParamFloat(r, 13)));
  if (flags[4]) parts.push_back(Printf("%g", ParamFloat(r, 17)));
  // The two distances of a direction are written together even if only one differs, with the unit
  // after the second only, as in "x: 30/25 mm".
  if (flags[5] || flags[6])
    parts.push_back("x: " + QuantityText(kRebarDistanceKind, ParamFloat(r, 21), false) + "/" +
                    QuantityText(kRebarDistanceKind, ParamFloat(r, 25), true));
  if (flags[7] || flags[8])
    parts.push_back("y: " + QuantityText(kRebarDistanceKind, ParamFloat(r, 29), false) + "/" +
                    QuantityText(kRebarDistanceKind, ParamFloat(r, 33), true));
  return parts;
}

// The separator depends on the text so far, not on the position. An empty first part therefore
// leaves no separator: "", "a", "b" gives "a; b".
std::string TDBSzabvanyObj::JoinParts(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& p : parts) {
    if (!text.empty()) text += "; ";
    text += p;
  }
  return text;
}
