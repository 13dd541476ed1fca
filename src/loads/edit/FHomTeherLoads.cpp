/*
 * Surveys, checks and writes the thermal loads of the selected surface elements and domains in one
 * load case. Two chains, built on first use, lead from an element or a domain to its load records.
 * SurveySelection fills the survey that ConfigureValues and SetCaption read, so it has to run
 * before them. NewValues turns the dialog's values into a template record and a write mask;
 * CheckModify and ApplyLoads both start from it, so the check judges the same values that are then
 * written. ApplyLoads drops the chains at its end, and the next use builds them again.
 */
#include "loads/edit/FHomTeherLoads.h"

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr int32_t kTemperatureQuantity = 12;
constexpr int32_t kTextNoEffect = 1994, kTextSomeWithoutEffect = 1999;
constexpr int32_t kTextAllWithoutEffect1 = 2021, kTextAllWithoutEffectN = 2022;
constexpr int32_t kTextSelected1 = 2105, kTextSelectedN = 2106;
constexpr int32_t kTextCaptionOne = 2029, kTextElementsAndDomains = 1706;
constexpr int32_t kTextMembrane = 2033, kTextPlate = 2034, kTextShell = 2035;
constexpr int32_t kTextDomainMembrane = 2036, kTextDomainPlate = 2037, kTextDomainShell = 2038;
constexpr int32_t kTextTref = 3082, kTextTf = 3083, kTextTa = 3084;
// Index 0 is the reference, 1 Tf and 2 Ta. The write bits below and the arrays of values, ticks,
// merged values and change notes use the same order, so a reordering has to be made in all of them
// together.
constexpr int kOffsets[3] = {kSurfThermalTref, kSurfThermalTf, kSurfThermalTa};
constexpr uint32_t kBits[3] = {kWriteSurfTref, kWriteSurfTf, kWriteSurfTa};

// A range test that relies on the order of the kind constants: whatever is numbered between the
// two ends is loadable too.
bool LoadableKind(uint8_t kind) { return kind >= ekPlaneStress && kind <= ekShell; }

uint8_t DomainKind(const TDBRegioObj& domains, int64_t d) {
  TDomainRec r{};
  domains.GetDomain(d, r);
  return Val(r.Props.Kind);
}

// Without effect: the reference equals both faces.
bool WithoutEffect(float tref, float tf, float ta) { return tref == tf && tref == ta; }

}  // namespace

TFHomTeherLoads::TFHomTeherLoads(TKorvDataBase& db, int32_t loadCase) : db_(db), case_(loadCase) {}

TFHomTeherLoads::~TFHomTeherLoads() = default;

// The chain reflects the store at the time it was built. The returned reference is good until
// ApplyLoads resets the pointer.
TChainFile& TFHomTeherLoads::LoadChain() {
  if (!chain_) chain_ = db_.Surfaces().BuildLoadChain(case_, LoadKinds({kSurfaceThermalKind}));
  return *chain_;
}

TChainFile& TFHomTeherLoads::DomainLoads() {
  if (!domainChain_) domainChain_ = db_.Domains().BuildLoadChain(case_, LoadKinds({kDomainThermalKind}));
  return *domainChain_;
}

// The bounds are tested first, so an index outside 1..Count gives false without reaching the flag
// store. Elements must also be of a loadable kind, a condition the domain test below doesn't have.
bool TFHomTeherLoads::IsSelectedElement(int64_t s) const {
  const TDBFeluletObj& surfaces = db_.Surfaces();
  return s >= 1 && s <= surfaces.Count() && surfaces.HasFlag(s, kFlagsSelected) &&
         LoadableKind(surfaces.Surface(s).Kind);
}

bool TFHomTeherLoads::IsSelectedDomain(int64_t d) const {
  return d >= 1 && d <= db_.Domains().Count() && db_.Domains().HasFlag(d, kFlagsSelected);
}

int64_t TFHomTeherLoads::SelectedCount() const {
  return db_.Surfaces().SelectedCount() + db_.Domains().SelectedCount();
}

void TFHomTeherLoads::CollectValueLists(TFHomTeherValues& v) const {
  // Assigning discards the earlier list and leaves the model's reference temperature as its first
  // entry. The loop then adds the values of the thermal loads in this case, whether their elements
  // are selected or not.
  v.List.assign(1, Val(db_.ModelSettings.ReferenceTemperature));
  TDBTeherObj& loads = db_.Loads();
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != case_ || (r.Kind != kSurfaceThermalKind && r.Kind != kDomainThermalKind))
      continue;
    for (const int o : {kSurfThermalTref, kSurfThermalTa, kSurfThermalTf}) AddDistinctValue(v.List, LoadSingle(r, o));
  }
  FinishValueListWithin(v.List, 0.001);
}

void TFHomTeherLoads::SurveySelection() {
  TFHomTeherSurvey s;
  TTeherRec r;
  // An entity may hold several loads, and each readable one is folded into the merged values. One
  // without loads adds to the element count and sets SomeUnloaded, but leaves the merged values
  // alone.
  auto fold = [&](TChainFile& chain, int64_t entity) {
    ++s.CountedElements;
    const std::vector<int32_t> loads = chain.ChainValues(entity);
    if (loads.empty()) {
      s.SomeUnloaded = true;
      return;
    }
    s.LoadCount += int64_t(loads.size());
    for (const int32_t load : loads)
      if (db_.Loads().GetLoad(load, r))
        for (size_t k = 0; k < 3; ++k) s.Value[k].Fold(LoadSingle(r, kOffsets[k]));
  };
  const TDBFeluletObj& surfaces = db_.Surfaces();
  for (int64_t e = 1; e <= surfaces.Count(); ++e) {
    if (!IsSelectedElement(e)) continue;
    s.KindSet |= uint8_t(1u << surfaces.Surface(e).Kind);
    fold(LoadChain(), e);
  }
  for (int64_t d = 1; d <= db_.Domains().Count(); ++d) {
    if (!IsSelectedDomain(d)) continue;
    const uint8_t kind = DomainKind(db_.Domains(), d);
    // The set is one byte with a bit per kind, so a kind above 7 has no place in it. Such a domain
    // is still counted and its loads are folded.
    if (kind <= 7) s.KindSet |= uint8_t(1u << kind);
    fold(DomainLoads(), d);
  }
  survey_ = s;
}

void TFHomTeherLoads::ConfigureValues(TFHomTeherValues& v) const {
  const TFHomTeherSurvey& s = survey_;
  v.KindSet = s.KindSet;
  v.TickAll = s.LoadCount == 1;
  v.ModifyEnabled = s.LoadCount > 0;
  // Modify is preselected only when there is something to modify and no entity lacks a load. Of
  // two selected elements, one with two loads and one with none, LoadCount is 2 and SomeUnloaded
  // is true: modify is enabled, but the dialog starts in define mode.
  v.Mode = v.ModifyEnabled && !s.SomeUnloaded ? 1 : 0;
  v.DefineValue = Val(db_.ModelSettings.ReferenceTemperature);
  for (size_t k = 0; k < 3; ++k) {
    v.ModifyValueKnown[k] = s.Value[k].HasValue();
    v.ModifyValues[k] = v.ModifyValueKnown[k] ? s.Value[k].Value : 0;
  }
}

// The caption names a single entity, so it stays empty for any other count. Index 0 means not
// found yet; it ends the element loop at the first hit and keeps the domain loop from running
// after one. A sole domain of a kind that is not loadable also leaves the caption empty.
void TFHomTeherLoads::SetCaption(TFHomTeherValues& v) const {
  v.Caption.clear();
  if (survey_.CountedElements != 1) return;
  int32_t text = 0, index = 0;
  const TDBFeluletObj& surfaces = db_.Surfaces();
  for (int64_t e = 1; e <= surfaces.Count() && index == 0; ++e) {
    if (!IsSelectedElement(e)) continue;
    const uint8_t kind = surfaces.Surface(e).Kind;
    text = kind == ekPlate ? kTextPlate : kind == ekShell ? kTextShell : kTextMembrane;
    index = int32_t(e);
  }
  for (int64_t d = 1; d <= db_.Domains().Count() && index == 0; ++d) {
    if (!IsSelectedDomain(d)) continue;
    const uint8_t kind = DomainKind(db_.Domains(), d);
    if (!LoadableKind(kind)) return;
    text = kind == ekPlate ? kTextDomainPlate : kind == ekShell ? kTextDomainShell : kTextDomainMembrane;
    index = int32_t(d);
  }
  if (index == 0) return;
  v.Caption = Format(ProgramText(kTextCaptionOne) + " " + ProgramText(text), index);
}

TTeherRec TFHomTeherLoads::NewValues(const TFHomTeherValues& v, uint32_t& mask) const {
  TTeherRec n{};
  n.Case = case_;
  n.Kind = kSurfaceThermalKind;
  SetLoadByte(n, kSurfThermalPlane, 'Z');
  // A field left empty goes into the template as 0, so the mask, not the value, tells whether a
  // field is to be written.
  for (size_t k = 0; k < 3; ++k) SetLoadSingle(n, kOffsets[k], v.Filled[k] ? v.Values[k] : 0.0f);
  const bool membranes = MembranesOnly(v.KindSet);
  // With Ta 30 and a leftover 5 in Tf, the template gets 30 for both.
  if (membranes) SetLoadSingle(n, kSurfThermalTf, LoadSingle(n, kSurfThermalTa));
  if (v.Mode == 0) {
    mask = kWriteSurfAll;
  } else {
    // Modify writes the ticked fields. For membranes, ticking Ta sets both face bits, while ticks
    // on Tref and Tf leave Tref alone in the mask.
    mask = 0;
    for (size_t k = 0; k < 3; ++k)
      if (v.Ticked[k]) mask |= kBits[k];
    // A membrane's faces stay alike: its face temperature is written with
    // the one field it shows, never from the hidden one alone.
    if (membranes) mask = (mask & ~kWriteSurfTf) | ((mask & kWriteSurfTa) ? kWriteSurfTf : 0);
  }
  return n;
}

// An empty result means there is nothing to report. Define mode judges the new values by
// themselves, while modify mode works out what each load of the selection would become, without
// changing a record.
std::string TFHomTeherLoads::CheckModify(const TFHomTeherValues& v) {
  uint32_t mask = 0;
  const TTeherRec n = NewValues(v, mask);
  const float tref = LoadSingle(n, kSurfThermalTref), tf = LoadSingle(n, kSurfThermalTf),
              ta = LoadSingle(n, kSurfThermalTa);
  if (v.Mode == 0) {
    const bool none = MembranesOnly(v.KindSet) ? ta == tref : WithoutEffect(tref, tf, ta);
    return none ? ProgramText(kTextNoEffect) : std::string();
  }
  int64_t withoutEffect = 0;
  TTeherRec r;
  auto count = [&](TChainFile& chain, int64_t entity) {
    for (const int32_t load : chain.ChainValues(entity)) {
      if (!db_.Loads().GetLoad(load, r)) continue;
      // Masked fields come from the template and the others from the record. A load with Tref 20,
      // Tf 20 and Ta 35 becomes 20, 20, 20 when Ta alone is set to 20, and is counted. The
      // comparison is exact, so 20.5 would not count.
      const float rref = (mask & kWriteSurfTref) ? tref : LoadSingle(r, kSurfThermalTref);
      const float rf = (mask & kWriteSurfTf) ? tf : LoadSingle(r, kSurfThermalTf);
      const float ra = (mask & kWriteSurfTa) ? ta : LoadSingle(r, kSurfThermalTa);
      if (WithoutEffect(rref, rf, ra)) ++withoutEffect;
    }
  };
  for (int64_t e = 1; e <= db_.Surfaces().Count(); ++e)
    if (IsSelectedElement(e)) count(LoadChain(), e);
  for (int64_t d = 1; d <= db_.Domains().Count(); ++d)
    if (IsSelectedDomain(d)) count(DomainLoads(), d);
  if (withoutEffect == 0) return std::string();
  const int64_t selected = SelectedCount();
  if (withoutEffect == selected)
    return ProgramText(selected == 1 ? kTextAllWithoutEffect1 : kTextAllWithoutEffectN);
  return Format(ProgramText(selected == 1 ? kTextSelected1 : kTextSelectedN) + " " + ProgramText(kTextSomeWithoutEffect),
                int32_t(selected), int32_t(withoutEffect));
}

bool TFHomTeherLoads::ChangeLoad(int64_t load, const TTeherRec& n, uint32_t mask, uint8_t kind, bool keepReference,
                                 TNotes& notes) {
  TTeherRec r;
  if (!db_.Loads().GetLoad(load, r)) return false;
  for (size_t k = 0; k < 3; ++k) {
    if (!(mask & kBits[k])) continue;
    // The comparison has to come before the overwrite. The notes gather over all loads of one run,
    // so a single differing load is enough to mark the field as changed.
    if (LoadSingle(r, kOffsets[k]) != LoadSingle(n, kOffsets[k])) notes.Changed[k] = true;
    SetLoadSingle(r, kOffsets[k], LoadSingle(n, kOffsets[k]));
  }
  // This also runs when the reference is not in the mask. The template holds 0 for an empty field,
  // so without keepReference a modify that leaves the reference out would reset the model's
  // default to 0.
  if (!keepReference) db_.ModelSettings.ReferenceTemperature = LoadSingle(n, kSurfThermalTref);
  r.Kind = kind;
  return db_.Loads().SetLoad(load, r);
}

TFHomTeherApplied TFHomTeherLoads::ApplyLoads(const TFHomTeherValues& v) {
  TFHomTeherApplied out;
  uint32_t mask = 0;
  const TTeherRec n = NewValues(v, mask);
  const bool define = v.Mode == 0;
  // The reference the dialog shows becomes the next define default; an
  // empty reference field that is not written leaves the default alone.
  const bool keepReference = !define && !(mask & kWriteSurfTref) && !v.Filled[0];
  TNotes notes;
  // The selected entities are gathered before the first write, so the writes cannot alter the
  // lists being walked.
  std::vector<int64_t> elements, domains;
  for (int64_t e = 1; e <= db_.Surfaces().Count(); ++e)
    if (IsSelectedElement(e)) elements.push_back(e);
  for (int64_t d = 1; d <= db_.Domains().Count(); ++d)
    if (IsSelectedDomain(d)) domains.push_back(d);
  // Modify changes every load of the entity and counts loads; define counts the entity once,
  // rewrites its first load in full and leaves further ones as they are. An element with two loads
  // therefore adds 2 in modify mode and 1 in define mode. The counter rises even when a record
  // could not be changed.
  auto write = [&](TChainFile& chain, int64_t entity, uint8_t kind, int32_t& counter) {
    const std::vector<int32_t> loads = chain.ChainValues(entity);
    if (!define) {
      for (const int32_t load : loads) {
        if (ChangeLoad(load, n, mask, kind, keepReference, notes)) out.Changed = true;
        ++counter;
      }
      return;
    }
    ++counter;
    if (!loads.empty()) {
      if (ChangeLoad(loads.front(), n, kWriteSurfAll, kind, false, notes)) out.Changed = true;
      return;
    }
    // The template already carries the case, the plane letter and the three values, so just the
    // owner and the kind are filled in. This path bypasses ChangeLoad and has to set the model's
    // reference itself.
    TTeherRec r = n;
    r.Entity = int32_t(entity);
    r.Kind = kind;
    db_.Loads().AddLoad(r);
    db_.ModelSettings.ReferenceTemperature = LoadSingle(n, kSurfThermalTref);
    out.Changed = true;
  };
  for (const int64_t e : elements) write(LoadChain(), e, kSurfaceThermalKind, out.WrittenCount);
  for (const int64_t d : domains) write(DomainLoads(), d, kDomainThermalKind, out.DomainCount);
  // Loads added above are not in the chains built before them, so both are dropped and a later
  // call reads the store afresh.
  chain_.reset();
  domainChain_.reset();
  out.StepText = StepText(n, define, notes, out.WrittenCount, out.DomainCount);
  return out;
}

std::string TFHomTeherLoads::StepText(const TTeherRec& n, bool define, const TNotes& notes, int32_t written,
                                      int32_t domains) const {
  std::string text;
  const TMertekObj* unit = GetQuantityObject(kTemperatureQuantity);
  // Define lists all three values, modify just those that differed in at least one load. If none
  // did, the text stays empty and gets no count prefix either.
  auto append = [&](int32_t name, size_t k) {
    if (!define && !notes.Changed[k]) return;
    const float x = LoadSingle(n, kOffsets[k]);
    const std::string item = ProgramText(name) + "= " + (unit ? unit->FormatValue(x, true) : std::to_string(x));
    text = text.empty() ? item : text + "; " + item;
  };
  append(kTextTf, 1);
  append(kTextTa, 2);
  append(kTextTref, 0);
  text = ExpandLetterEscapes(text, true);
  if (written > 1 && !text.empty()) {
    // Three written elements and no domain give the prefix 3x, followed by the values in brackets.
    const std::string prefix = domains == 0 ? Format("%dx", written)
                                            : "; " + Format(ProgramText(kTextElementsAndDomains), written, domains);
    return Format("%s (%s)", prefix, text);
  }
  return text;
}

// Picked kinds 5 and 6 are looked up as domains and 4 as a surface element; other kinds are
// refused. On false the values are left untouched. When the entity has several loads, the first
// one supplies the values, in the order Tref, Tf, Ta.
bool TFHomTeherLoads::PickedValues(int32_t index, uint8_t pickedKind, std::array<float, 3>& values) {
  const bool domain = pickedKind == 5 || pickedKind == 6;
  if (!domain) {
    if (pickedKind != 4 || index < 1 || index > db_.Surfaces().Count() ||
        !LoadableKind(db_.Surfaces().Surface(index).Kind))
      return false;
  } else if (index < 1 || index > db_.Domains().Count()) {
    return false;
  }
  const std::vector<int32_t> loads = (domain ? DomainLoads() : LoadChain()).ChainValues(index);
  TTeherRec r;
  if (loads.empty() || !db_.Loads().GetLoad(loads.front(), r)) return false;
  for (size_t k = 0; k < 3; ++k) values[k] = LoadSingle(r, kOffsets[k]);
  return true;
}
