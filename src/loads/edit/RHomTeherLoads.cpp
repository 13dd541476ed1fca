/*
 * Surveys, checks and writes the thermal loads of the selected bars in one load case.
 * SurveySelection merges the existing loads into survey_, from which ConfigureValues and
 * SetSingleBarCaption prepare the dialog, so it must run before both. On OK, NewValues turns the
 * dialog's values into a template record and a bit mask of fields to write; CheckModify and
 * ApplyLoads both start from that pair. Loads are found through a chain per line that is built
 * once and dropped after writing.
 */
#include "loads/edit/RHomTeherLoads.h"

#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/LoadChainOfKinds.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr int32_t kTemperatureQuantity = 12;
constexpr int32_t kTextNoEffect = 1994, kTextSomeWithoutEffect = 1999;
constexpr int32_t kTextAllWithoutEffect1 = 2021, kTextAllWithoutEffectN = 2022;
constexpr int32_t kTextSelected1 = 2105, kTextSelectedN = 2106;
constexpr int32_t kTextCaptionOne = 2029, kTextCaptionTruss = 2030, kTextCaptionBeam = 2031, kTextCaptionRib = 2032;
constexpr int32_t kTextTref = 3082, kTextTf = 3083, kTextTa = 3084, kTextT = 3085;
constexpr uint16_t kBarKinds = (1u << lkTruss) | (1u << lkBeam) | (1u << lkRib);
// This order fixes what index 0, 1 and 2 mean in the survey's values and in the picked values:
// Tref, Tf, Ta.
constexpr int kOffsets[3] = {kThermalTref, kThermalTf, kThermalTa};

bool IsThermalKind(uint8_t k) { return k == kTrussThermalKind || k == kBeamThermalKind || k == kRibThermalKind; }
bool IsBarKind(uint8_t k) { return k == lkTruss || k == lkBeam || k == lkRib; }

}  // namespace

TRHomTeherLoads::TRHomTeherLoads(TKorvDataBase& db, int32_t loadCase) : db_(db), case_(loadCase) {}

TRHomTeherLoads::~TRHomTeherLoads() = default;

// Built at the first request and then reused, so it does not show loads added since. ApplyLoads
// resets it for that reason.
TChainFile& TRHomTeherLoads::LoadChain() {
  if (!chain_) chain_ = LoadChainOfKinds(db_.Lines(), case_, {kTrussThermalKind, kBeamThermalKind, kRibThermalKind});
  return *chain_;
}

std::vector<int32_t> TRHomTeherLoads::LoadsOfBar(int64_t line) {
  return LoadChain().ChainValues(line);
}

bool TRHomTeherLoads::IsSelectedBar(int64_t line) const {
  const TDBVonalObj& lines = db_.Lines();
  // The range test comes first, so a line number outside the table never reaches the lookups after
  // it.
  return line >= 1 && line <= lines.Count() && IsBarKind(lines.GetKind(line)) && lines.HasFlag(line, kFlagsSelected);
}

int64_t TRHomTeherLoads::CountSelectedBars() const { return db_.Lines().CountSelectedOfKinds(kBarKinds); }

void TRHomTeherLoads::CollectValueLists(TRHomTeherValues& v) const {
  // The model's reference temperature opens the list, so there is a value to offer even when the
  // case has no thermal load.
  v.List.assign(1, Val(db_.ModelSettings.ReferenceTemperature));
  TDBTeherObj& loads = db_.Loads();
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != case_ || !IsThermalKind(r.Kind)) continue;
    for (const int o : {kThermalTref, kThermalTa, kThermalTf}) AddDistinctValue(v.List, LoadSingle(r, o));
  }
  FinishValueListWithin(v.List, kThermalListTolerance);
}

void TRHomTeherLoads::SurveySelection() {
  // Collects into a fresh local and stores it at the end, so a repeated survey carries nothing
  // over from the last one.
  TRHomTeherSurvey s;
  TDBVonalObj& lines = db_.Lines();
  TTeherRec r;
  for (int64_t line = 1; line <= lines.Count(); ++line) {
    if (!IsSelectedBar(line)) continue;
    s.Kinds |= 1u << lines.GetKind(line);
    ++s.Bars;
    const std::vector<int32_t> chain = LoadsOfBar(line);
    if (chain.empty()) {
      s.SomeBarWithoutLoad = true;
      continue;
    }
    s.Loads += int64_t(chain.size());
    for (const int32_t load : chain) {
      if (!db_.Loads().GetLoad(load, r)) continue;
      const char plane = char(LoadByte(r, kThermalPlane));
      // A blank means no plane seen yet. Loads with 'Y' and then 'Z' turn it into 'X', and it
      // stays 'X' whatever planes follow.
      if (s.Plane == ' ') s.Plane = plane;
      else if (s.Plane != plane) s.Plane = 'X';
      for (size_t k = 0; k < 3; ++k) s.Value[k].Fold(LoadSingle(r, kOffsets[k]));
    }
  }
  survey_ = s;
}

// Reads survey_ and not the selection itself, so the values are as fresh as the last
// SurveySelection. One truss among the selected bars is enough to switch the whole dialog to truss
// mode.
void TRHomTeherLoads::ConfigureValues(TRHomTeherValues& v) const {
  const TRHomTeherSurvey& s = survey_;
  v.TrussMode = (s.Kinds & (1u << lkTruss)) != 0;
  v.DefinePlane = v.TrussMode ? -1 : 0;
  v.ModifyPlane = s.Plane == 'X' ? -1 : s.Plane == 'Y' ? 1 : 0;
  v.TickAll = s.Loads == 1;
  v.ModifyEnabled = s.Loads > 0;
  // Modify is the opening mode only if no selected bar lacks a load. With three bars of which two
  // are loaded, modify is enabled but the dialog opens on define.
  v.Mode = v.ModifyEnabled && !s.SomeBarWithoutLoad ? 1 : 0;
  v.DefineValue = Val(db_.ModelSettings.ReferenceTemperature);
  v.ModifyValueKnown[0] = s.Value[0].HasValue();
  v.ModifyValues[0] = s.Value[0].Value;
  if (v.TrussMode) {
    // The one field shows T, stored where a beam keeps Tf.
    v.ModifyValueKnown[2] = s.Value[1].HasValue();
    v.ModifyValues[2] = s.Value[1].Value;
    // Truss mode has no use for the middle field; marking it unknown makes the loop below set it
    // to 0.
    v.ModifyValueKnown[1] = false;
  } else {
    for (size_t k = 1; k < 3; ++k) {
      v.ModifyValueKnown[k] = s.Value[k].HasValue();
      v.ModifyValues[k] = s.Value[k].Value;
    }
  }
  for (size_t k = 0; k < 3; ++k)
    if (!v.ModifyValueKnown[k]) v.ModifyValues[k] = 0;
}

// Uses the survey's bar count, so it gives an empty caption unless exactly one bar was surveyed.
void TRHomTeherLoads::SetSingleBarCaption(TRHomTeherValues& v) const {
  v.Caption.clear();
  if (survey_.Bars != 1) return;
  const TDBVonalObj& lines = db_.Lines();
  for (int64_t line = 1; line <= lines.Count(); ++line) {
    if (!lines.HasFlag(line, kFlagsSelected)) continue;
    const uint8_t kind = lines.GetKind(line);
    // Other kinds of line can be selected as well; if one comes before the bar, the caption stays
    // empty.
    if (!IsBarKind(kind)) return;
    const int32_t text = kind == lkTruss ? kTextCaptionTruss : kind == lkBeam ? kTextCaptionBeam : kTextCaptionRib;
    const int32_t number = lines.Attr(line).ElementNumber;
    v.Caption = ProgramText(kTextCaptionOne) + " " + Format(ProgramText(text), number);
    return;
  }
}

// Builds a template, not a finished record: it has no entity, and its kind is a placeholder, since
// ApplyLoads sets the kind by line and ChangeLoad keeps the stored one.
TTeherRec TRHomTeherLoads::NewValues(const TRHomTeherValues& v, uint32_t& mask) const {
  TTeherRec n{};
  n.Case = case_;
  n.Kind = kBeamThermalKind;
  SetLoadByte(n, kThermalPlane, v.Plane == 0 ? 'Z' : v.Plane == 1 ? 'Y' : ' ');
  SetLoadSingle(n, kThermalTref, v.Values[0]);
  // In truss mode T comes from the third field and goes to both places: Values {20, 0, 50} give
  // Tref 20, Tf 50 and Ta 50. A beam or rib selected along with trusses therefore gets the same
  // temperature on both faces.
  SetLoadSingle(n, kThermalTf, v.TrussMode ? v.Values[2] : v.Values[1]);
  SetLoadSingle(n, kThermalTa, v.Values[2]);
  if (v.Mode == 0) {
    mask = kWriteThermalAll;
  } else {
    mask = 0;
    if (v.Ticked[0]) mask |= kWriteTref;
    // Ticking T in truss mode sets both bits, 2 + 4 = 6, so the beams and ribs in the selection
    // have both faces written.
    if (v.Ticked[1] || (v.TrussMode && v.Ticked[2])) mask |= kWriteTf;
    if (v.Ticked[2]) mask |= kWriteTa;
    if (v.PlaneTicked) mask |= kWritePlane;
  }
  return n;
}

// Returns the message to show, or an empty string when there is nothing to report. A load has no
// effect when its temperatures all equal the reference.
std::string TRHomTeherLoads::CheckModify(const TRHomTeherValues& v) {
  uint32_t mask = 0;
  const TTeherRec n = NewValues(v, mask);
  const float tref = LoadSingle(n, kThermalTref), tf = LoadSingle(n, kThermalTf), ta = LoadSingle(n, kThermalTa);
  if (v.Mode == 0) {
    // Truss mode has T in both fields, so comparing Ta alone is enough.
    const bool none = v.TrussMode ? tref == ta : tref == ta && tref == tf;
    return none ? ProgramText(kTextNoEffect) : std::string();
  }
  int64_t withoutEffect = 0;
  TTeherRec r;
  for (int64_t line = 1; line <= db_.Lines().Count(); ++line) {
    if (!IsSelectedBar(line)) continue;
    for (const int32_t load : LoadsOfBar(line)) {
      if (!db_.Loads().GetLoad(load, r)) continue;
      // Compares the load as it would stand after the OK: ticked fields from the dialog, the
      // others as stored. With Tref 20, Tf 35 and Ta 20 stored, ticking Tf with 20 makes all three
      // equal and the load is counted.
      const float rref = (mask & kWriteTref) ? tref : LoadSingle(r, kThermalTref);
      const float rf = (mask & kWriteTf) ? tf : LoadSingle(r, kThermalTf);
      const float ra = (mask & kWriteTa) ? ta : LoadSingle(r, kThermalTa);
      // A truss record holds its temperature at Tf, so its Ta plays no part.
      const bool none = r.Kind == kTrussThermalKind ? rref == rf : rref == rf && rref == ra;
      if (none) ++withoutEffect;
    }
  }
  if (withoutEffect == 0) return std::string();
  const int64_t selected = db_.Lines().SelectedCount();
  if (withoutEffect == selected)
    return ProgramText(selected == 1 ? kTextAllWithoutEffect1 : kTextAllWithoutEffectN);
  return Format(ProgramText(selected == 1 ? kTextSelected1 : kTextSelectedN) + " " +
                    ProgramText(kTextSomeWithoutEffect),
                int32_t(selected), int32_t(withoutEffect));
}

// Writes the masked fields of the template into one stored load; entity, kind and case stay as
// they were. Returns false when the record or its line is out of reach.
bool TRHomTeherLoads::ChangeLoad(int64_t load, const TTeherRec& n, uint32_t mask, TNotes& notes) {
  TTeherRec r;
  if (!db_.Loads().GetLoad(load, r) || r.Entity < 1 || r.Entity > db_.Lines().Count()) return false;
  const bool truss = db_.Lines().GetKind(r.Entity) == lkTruss;
  auto take = [&](uint32_t bit, int offset, int from, size_t note) {
    if (!(mask & bit)) return;
    // Notes real differences only, so that the step text of a modify leaves out fields rewritten
    // with the same value.
    if (LoadSingle(r, offset) != LoadSingle(n, from)) notes.Changed[note] = true;
    SetLoadSingle(r, offset, LoadSingle(n, from));
  };
  take(kWriteTref, kThermalTref, kThermalTref, 0);
  if (truss) {
    // The dialog's third field shows a truss's T, so the Ta bit decides here although the value
    // lives at Tf.
    take(kWriteTa, kThermalTf, kThermalTf, 1);
  } else {
    take(kWriteTf, kThermalTf, kThermalTf, 1);
    take(kWriteTa, kThermalTa, kThermalTa, 2);
    notes.BeamLoaded = true;
  }
  const uint8_t plane = LoadByte(n, kThermalPlane);
  // A blank in the template means the dialog gave no plane, and the stored plane is kept.
  if ((mask & kWritePlane) && plane != ' ') {
    if (LoadByte(r, kThermalPlane) != plane) notes.Changed[3] = true;
    SetLoadByte(r, kThermalPlane, plane);
  }
  // Remembers the reference temperature in the model; ConfigureValues and CollectValueLists offer
  // it the next time.
  if (mask & kWriteTref) db_.ModelSettings.ReferenceTemperature = LoadSingle(n, kThermalTref);
  return db_.Loads().SetLoad(load, r);
}

// Define gives each selected bar one load, modify changes the loads already there. WrittenCount
// thus counts bars in the first mode and loads in the second.
TRHomTeherApplied TRHomTeherLoads::ApplyLoads(const TRHomTeherValues& v) {
  TRHomTeherApplied out;
  uint32_t mask = 0;
  const TTeherRec n = NewValues(v, mask);
  const bool define = v.Mode == 0;
  TNotes notes;
  TDBVonalObj& lines = db_.Lines();
  if (lines.SelectedCount() == 0) return out;
  std::vector<int64_t> bars;
  for (int64_t line = 1; line <= lines.Count(); ++line)
    if (IsSelectedBar(line)) bars.push_back(line);
  for (const int64_t line : bars) {
    const std::vector<int32_t> chain = LoadsOfBar(line);
    if (define) {
      ++out.WrittenCount;
      if (!chain.empty()) {
        // Define on a loaded bar overwrites its first load instead of appending, which keeps it
        // from gaining another one.
        if (ChangeLoad(chain.front(), n, kWriteThermalAll, notes)) out.Changed = true;
        continue;
      }
      const uint8_t kind = lines.GetKind(line);
      TTeherRec r{};
      r.Case = case_;
      r.Entity = int32_t(line);
      r.Kind = kind == lkTruss ? kTrussThermalKind : kind == lkBeam ? kBeamThermalKind : kRibThermalKind;
      SetLoadByte(r, kThermalPlane, LoadByte(n, kThermalPlane));
      SetLoadSingle(r, kThermalTref, LoadSingle(n, kThermalTref));
      SetLoadSingle(r, kThermalTf, LoadSingle(n, kThermalTf));
      // A truss record's Ta stays at the zero it was initialised with.
      if (kind != lkTruss) {
        SetLoadSingle(r, kThermalTa, LoadSingle(n, kThermalTa));
        notes.BeamLoaded = true;
      }
      db_.Loads().AddLoad(r);
      db_.ModelSettings.ReferenceTemperature = LoadSingle(n, kThermalTref);
      out.Changed = true;
    } else {
      for (const int32_t load : chain) {
        if (ChangeLoad(load, n, mask, notes)) out.Changed = true;
        ++out.WrittenCount;
      }
    }
  }
  // The chain does not know the records appended above; dropping it makes the next request build a
  // new one.
  chain_.reset();
  out.StepText = StepText(n, define, notes, out.WrittenCount);
  return out;
}

// Define names every value, modify just the changed ones. BeamLoaded picks between the face
// temperatures with the plane and the single T. Three written loads give the form "3x (...)", and
// one gives "(...)".
std::string TRHomTeherLoads::StepText(const TTeherRec& n, bool define, const TNotes& notes, int32_t written) const {
  std::string text;
  const TMertekObj* unit = GetQuantityObject(kTemperatureQuantity);
  auto append = [&](int32_t name, int offset, size_t note) {
    if (!define && !notes.Changed[note]) return;
    const float x = LoadSingle(n, offset);
    const std::string item = ProgramText(name) + "= " + (unit ? unit->FormatValue(x, true) : std::to_string(x));
    text = text.empty() ? item : text + "; " + item;
  };
  if (notes.BeamLoaded) {
    append(kTextTf, kThermalTf, 1);
    append(kTextTa, kThermalTa, 2);
    append(kTextTref, kThermalTref, 0);
    const uint8_t plane = LoadByte(n, kThermalPlane);
    if ((define || notes.Changed[3]) && (plane == 'Y' || plane == 'Z')) {
      // The stored letter is the second axis of the plane, so 'Y' reads XY and 'Z' reads XZ.
      const std::string item = plane == 'Y' ? "XY" : "XZ";
      text = text.empty() ? item : text + "; " + item;
    }
  } else {
    append(kTextT, kThermalTf, 1);
    append(kTextTref, kThermalTref, 0);
  }
  text = ExpandLetterEscapes(text, true);
  if (!text.empty() && written > 1) return Format("%dx (%s)", written, text);
  return Format("(%s)", text);
}

// Takes the first load in the bar's chain. A plane other than 'Y', blank included, comes out as 0.
bool TRHomTeherLoads::PickedValues(int64_t line, TRHomTeherPicked& p) {
  const TDBVonalObj& lines = db_.Lines();
  if (line < 1 || line > lines.Count() || !IsBarKind(lines.GetKind(line))) return false;
  const std::vector<int32_t> chain = LoadsOfBar(line);
  TTeherRec r;
  if (chain.empty() || !db_.Loads().GetLoad(chain.front(), r)) return false;
  p.Kind = r.Kind;
  p.Plane = LoadByte(r, kThermalPlane) == 'Y' ? 1 : 0;
  for (size_t k = 0; k < 3; ++k) p.Values[k] = LoadSingle(r, kOffsets[k]);
  return true;
}
