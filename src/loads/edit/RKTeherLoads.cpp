/*
 * Surveys, checks and writes point loads on beams in one load case, either for the selected beams
 * or for one given load. Stored records follow the line's direction while dialog values follow the
 * bar element's, so ReadOriented mirrors a record after reading and ChangeLoad mirrors it back
 * before writing. NewValues makes a template record and a mask of fields from the dialog's values,
 * which CheckModify and ApplyLoads share. ConfigureValues needs SurveySelection first;
 * ConfigureGivenLoad reads its load directly.
 */
#include "loads/edit/RKTeherLoads.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/ValueProcs.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/LoadChainOfKinds.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

constexpr int32_t kPositionQuantity = 5, kForceQuantity = 18, kMomentQuantity = 19;
constexpr int32_t kTextNoComponent = 1994, kTextSomeWithoutEffect = 1999;
constexpr int32_t kTextAllWithoutEffect1 = 2017, kTextAllWithoutEffectN = 2018;
constexpr int32_t kTextSelected1 = 3055, kTextSelectedN = 3056;
constexpr int32_t kTextCaptionBeams = 2009, kTextCaptionBeam = 2010;
// 'X' occurs in the template only and means that a load keeps its own direction; ChangeLoad never
// copies it into a record.
constexpr uint8_t kGlobal = 'G', kLocal = 'L', kKeep = 'X';
constexpr uint8_t kRibPointLoadKind = 23;

float Component(const TTeherRec& r, int k) { return LoadSingle(r, kPointLoadValues + 4 * k); }
void SetComponent(TTeherRec& r, int k, float v) { SetLoadSingle(r, kPointLoadValues + 4 * k, v); }

// -2 stands for nothing merged yet, which no length can be. Merging 4 and then 3 gives a minimum
// of 3 and a maximum of 4.
void MergeMin(double& merged, double v) { merged = merged == -2 ? v : std::min(merged, v); }
void MergeMax(double& merged, double v) { merged = merged == -2 ? v : std::max(merged, v); }

}  // namespace

// A givenLoad above 0 makes the check and the modify step work on that load instead of on the
// selection.
TRKTeherLoads::TRKTeherLoads(TKorvDataBase& db, int32_t loadCase, int64_t givenLoad)
    : db_(db), case_(loadCase), given_(givenLoad), tolerance_(db.ModelTolerance()) {}

TRKTeherLoads::~TRKTeherLoads() = default;

TChainFile& TRKTeherLoads::LoadChain() {
  // Holds beam point loads alone, so a rib's load is reached through given_ and never through the
  // chain. It is cached until ApplyLoads resets it.
  if (!chain_) chain_ = LoadChainOfKinds(db_.Lines(), case_, {kPointLoadKind});
  return *chain_;
}

std::vector<int32_t> TRKTeherLoads::LoadsOfBar(int64_t line) {
  return LoadChain().ChainValues(line);
}

bool TRKTeherLoads::IsSelectedBeam(int64_t line) const {
  const TDBVonalObj& lines = db_.Lines();
  return line >= 1 && line <= lines.Count() && lines.GetKind(line) == lkBeam && lines.HasFlag(line, kFlagsSelected);
}

// Every caller gets the record in the bar element's orientation and must not store it like that;
// ChangeLoad mirrors it a second time first. False means that the index, the kind or the line does
// not fit, and r must then not be used.
bool TRKTeherLoads::ReadOriented(int64_t load, TTeherRec& r) const {
  TDBTeherObj& loads = db_.Loads();
  if (load < 1 || load > loads.Count() || !loads.GetLoad(load, r)) return false;
  // A rib's point load is changed only by a tool opened for it.
  if (r.Kind != kPointLoadKind && !(r.Kind == kRibPointLoadKind && load == given_)) return false;
  if (r.Entity < 1 || r.Entity > db_.Lines().Count()) return false;
  MirrorForBar(db_.Lines(), r);
  return true;
}

void TRKTeherLoads::CollectValueLists(TRKTeherValues& v) const {
  // Each list starts with 0, so a case without point loads still has a value to offer.
  for (auto& list : v.Lists) list.assign(1, 0.0f);
  TDBTeherObj& loads = db_.Loads();
  const TDBVonalObj& lines = db_.Lines();
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != case_ || r.Kind != kPointLoadKind) continue;
    if (r.Entity < 1 || r.Entity > lines.Count()) continue;
    // Mirrored so that the listed values have the signs the dialog shows.
    MirrorForBar(lines, r);
    for (int k = 0; k < 6; ++k) AddDistinctValue(v.Lists[size_t(k)], Component(r, k));
  }
  for (auto& list : v.Lists) FinishValueList(list);
}

void TRKTeherLoads::SurveySelection() {
  TRKTeherSurvey s;
  TDBVonalObj& lines = db_.Lines();
  TTeherRec r;
  for (int64_t line = 1; line <= lines.Count(); ++line) {
    if (!IsSelectedBeam(line)) continue;
    const double length = lines.GetLength(line);
    // All selected beams count for the shortest and longest length, but only those with a load
    // reach ShortestLoaded below.
    MergeMin(s.Shortest, length);
    MergeMax(s.Longest, length);
    const std::vector<int32_t> chain = LoadsOfBar(line);
    if (chain.empty()) {
      s.SomeBeamWithoutLoad = true;
      continue;
    }
    MergeMin(s.ShortestLoaded, length);
    MergeIntValue(s.LoadsPerBeam, int32_t(chain.size()), -1, -2);
    s.Total += int64_t(chain.size());
    for (const int32_t load : chain) {
      if (!ReadOriented(load, r)) continue;
      const float a = LoadSingle(r, kPointLoadPosition);
      // Size and sign are merged apart: -0.25 is a ratio of 0.25, so a ratio and a length of the
      // same size differ in kind and not in value.
      s.Position.Fold(std::fabs(a));
      MergeBoolState(s.PositionKind, a < 0);
      for (int k = 0; k < 6; ++k) s.Value[size_t(k)].Fold(Component(r, k));
      const bool global = LoadByte(r, kPointLoadLetter) == kGlobal;
      // The states are 0 for none, 1 global, 2 local and 4 mixed. Neither condition matches 4, so
      // a mixed result stays mixed.
      if (s.DirectionState == 0) s.DirectionState = global ? 1 : 2;
      else if ((s.DirectionState == 1 && !global) || (s.DirectionState == 2 && global)) s.DirectionState = 4;
    }
  }
  survey_ = s;
}

// Turns the last survey into the dialog's opening values. Define starts at ratio 0.5, the middle
// of the beam, with all components 0.
void TRKTeherLoads::ConfigureValues(TRKTeherValues& v) const {
  const TRKTeherSurvey& s = survey_;
  // A length still at -2, with no beam merged, becomes 0 here.
  v.ShortestLoaded = std::max(s.ShortestLoaded, 0.0);
  v.ShortestLength = std::max(s.Shortest, 0.0);
  v.LongestLength = std::max(s.Longest, 0.0);
  v.Overwrite = true;
  v.DefineDirection = 0;
  v.ModifyDirection = s.DirectionState == 1 ? 0 : s.DirectionState == 2 ? 1 : -1;
  v.TickAll = s.Total == 1;
  v.ModifyEnabled = s.DirectionState != 0;
  // Modify opens first only when no selected beam lacks a load; otherwise define does, even if
  // modify is enabled.
  v.Mode = v.ModifyEnabled && !s.SomeBeamWithoutLoad ? 1 : 0;
  v.DefinePositionKind = 1;
  v.DefinePosition = 0.5;
  v.ModifyPositionKind = s.PositionKind;
  v.ModifyPositionKnown = s.Position.HasValue();
  v.ModifyPosition = v.ModifyPositionKnown ? double(s.Position.Value) : 0;
  // A modify writes one position to all the loads it changes, so several loads on one beam would
  // end up in the same place.
  v.PositionEditable = s.LoadsPerBeam == 1 || s.LoadsPerBeam == -2;
  v.DefineValues.fill(0);
  for (size_t k = 0; k < 6; ++k) {
    v.ModifyValueKnown[k] = s.Value[k].HasValue();
    v.ModifyValues[k] = v.ModifyValueKnown[k] ? s.Value[k].Value : 0.0f;
  }
}

// Takes the place of the survey when the tool was opened for one load. With a single record there
// is nothing to merge, so each value is known and the mode is modify. False when the load cannot
// be read, with the values left untouched.
bool TRKTeherLoads::ConfigureGivenLoad(TRKTeherValues& v) {
  TTeherRec r;
  if (!ReadOriented(given_, r)) return false;
  givenBar_ = r.Entity;
  const double length = db_.Lines().GetLength(givenBar_);
  v.ShortestLength = v.LongestLength = v.ShortestLoaded = length;
  v.ModifyEnabled = true;
  v.Overwrite = true;
  v.DefineDirection = 0;
  v.ModifyDirection = LoadByte(r, kPointLoadLetter) != kGlobal ? 1 : 0;
  v.TickAll = true;
  v.Mode = 1;
  v.DefinePositionKind = 1;
  v.DefinePosition = 0.5;
  const float a = LoadSingle(r, kPointLoadPosition);
  v.ModifyPositionKind = a < 0 ? 1 : 0;
  v.ModifyPosition = std::fabs(double(a));
  v.ModifyPositionKnown = true;
  v.PositionEditable = true;
  v.DefineValues.fill(0);
  for (size_t k = 0; k < 6; ++k) {
    v.ModifyValues[k] = Component(r, int(k));
    v.ModifyValueKnown[k] = true;
  }
  return true;
}

void TRKTeherLoads::SetSingleBarCaption(TRKTeherValues& v) const {
  v.CaptionText = kTextCaptionBeams;
  v.CaptionNumber = 0;
  if (given_ > 0) return;
  int64_t single = 0, count = 0;
  // Stops at the second beam, because the caption needs to know only whether there is exactly one.
  for (int64_t line = 1; line <= db_.Lines().Count() && count < 2; ++line)
    if (IsSelectedBeam(line)) {
      single = line;
      ++count;
    }
  if (count != 1) return;
  v.CaptionText = kTextCaptionBeam;
  v.CaptionNumber = db_.Lines().Attr(single).ElementNumber;
}

// Builds the template in the bar element's orientation and without an entity. Define sets all mask
// bits; modify sets those of the ticked fields.
TTeherRec TRKTeherLoads::NewValues(const TRKTeherValues& v, uint32_t& mask) const {
  TTeherRec n{};
  n.Case = case_;
  n.Kind = kPointLoadKind;
  const bool define = v.Mode == 0;
  // Without a readable typed position the field stays 0, and modify then leaves the position bit
  // out of the mask.
  if (v.PositionRead) SetLoadSingle(n, kPointLoadPosition, PositionValueOf(v.TypedPosition, v.PositionKind == 1));
  int32_t direction = v.Direction;
  // A new load needs a system of its own.
  if (define && direction != 0 && direction != 1) direction = 0;
  SetLoadByte(n, kPointLoadLetter, direction == 0 ? kGlobal : direction == 1 ? kLocal : kKeep);
  for (int k = 0; k < 6; ++k) {
    const bool read = define || v.Ticked[size_t(k)];
    // The -1 is a filler for unticked components. Their mask bits are clear, so it never reaches a
    // stored load.
    SetComponent(n, k, read ? v.Values[size_t(k)] : -1.0f);
  }
  if (define) {
    mask = kWritePointAll;
  } else {
    mask = 0;
    for (int k = 0; k < 6; ++k)
      if (v.Ticked[size_t(k)]) mask |= 1u << k;
    if (v.PositionTicked && v.PositionRead) mask |= kWritePointPosition;
    if (v.DirectionTicked) mask |= kWritePointDirection;
  }
  return n;
}

std::string TRKTeherLoads::CheckModify(const TRKTeherValues& v) {
  uint32_t mask = 0;
  const TTeherRec n = NewValues(v, mask);
  if (v.Mode == 0) {
    // Absolute values are summed so that opposite components cannot cancel: 5 and -5 give 10, and
    // the sum is 0 only when all six are 0.
    double sum = 0;
    for (int k = 0; k < 6; ++k) sum += std::fabs(double(Component(n, k)));
    return sum == 0 ? ProgramText(kTextNoComponent) : std::string();
  }
  // Each load the OK would change, as it would stand afterwards; both sides
  // in the bar element's orientation.
  int64_t withoutEffect = 0;
  auto check = [&](int32_t load) {
    TTeherRec r;
    if (!ReadOriented(load, r)) return;
    double sum = 0;
    for (int k = 0; k < 6; ++k) {
      float x = Component(r, k);
      // Without overwrite the typed value is added, so -10 on a stored 10 leaves 0 and can make
      // the load one without effect.
      if (mask & (1u << k)) x = v.Overwrite ? Component(n, k) : x + Component(n, k);
      sum += std::fabs(double(x));
    }
    if (sum == 0) ++withoutEffect;
  };
  if (given_ > 0) {
    check(int32_t(given_));
  } else {
    for (int64_t line = 1; line <= db_.Lines().Count(); ++line)
      if (IsSelectedBeam(line))
        for (const int32_t load : LoadsOfBar(line)) check(load);
  }
  if (withoutEffect == 0) return std::string();
  const int64_t selected = db_.Lines().SelectedCount();
  if (withoutEffect == selected)
    return ProgramText(selected == 1 ? kTextAllWithoutEffect1 : kTextAllWithoutEffectN);
  return Format(ProgramText(selected == 1 ? kTextSelected1 : kTextSelectedN) + " " +
                    ProgramText(kTextSomeWithoutEffect),
                int32_t(selected), int32_t(withoutEffect));
}

// Finds a load of the same system at the same place, or returns 0. It compares unmirrored records,
// so the position passed in must be as stored too. Both positions are turned into distances first:
// on a beam of length 6, a ratio of 0.5 matches a length of 3.
int64_t TRKTeherLoads::FindBarLoadAt(int64_t line, uint8_t letter, float position) {
  const TDBVonalObj& lines = db_.Lines();
  if (line < 1 || line > lines.Count() || lines.GetKind(line) != lkBeam) return 0;
  const double length = lines.GetLength(line);
  const double d = PositionDistance(position, length);
  TTeherRec r;
  for (const int32_t load : LoadsOfBar(line)) {
    if (!db_.Loads().GetLoad(load, r) || LoadByte(r, kPointLoadLetter) != letter) continue;
    if (std::fabs(PositionDistance(LoadSingle(r, kPointLoadPosition), length) - d) < tolerance_) return load;
  }
  return 0;
}

// Applies the masked template fields to one load. Notes collect the components that really change,
// for the step text. The result is false both when the record cannot be read and when the load is
// put on the deletion list.
bool TRKTeherLoads::ChangeLoad(int64_t load, const TTeherRec& n, uint32_t mask, bool overwrite,
                               std::array<bool, 6>& notes, std::vector<int64_t>& deleted) {
  TTeherRec r;
  if (!ReadOriented(load, r)) return false;
  const double length = db_.Lines().GetLength(r.Entity);
  for (int k = 0; k < 6; ++k) {
    if (!(mask & (1u << k))) continue;
    const float stored = Component(r, k), given = Component(n, k);
    // With 10 stored and 5 given, overwrite stores 5 and adding stores 15. When adding, a given 0
    // changes nothing and is not noted.
    if (overwrite ? given != stored : given != 0) notes[size_t(k)] = true;
    SetComponent(r, k, overwrite ? given : stored + given);
  }
  if (mask & kWritePointPosition) {
    const float a = LoadSingle(n, kPointLoadPosition);
    const double d = PositionDistance(a, length);
    if (d < 0 || d > length) {
      // Its new place lies off the bar: the load goes.
      deleted.push_back(load);
      return false;
    }
    SetLoadSingle(r, kPointLoadPosition, a);
  }
  if ((mask & kWritePointDirection) && LoadByte(n, kPointLoadLetter) != kKeep)
    SetLoadByte(r, kPointLoadLetter, LoadByte(n, kPointLoadLetter));
  // Back to the line's direction, undoing the mirroring in ReadOriented.
  MirrorForBar(db_.Lines(), r);
  return db_.Loads().SetLoad(load, r);
}

// Define puts one load on each selected beam or merges it into one already at that place; modify
// changes the given load or all loads of the selected beams.
TRKTeherApplied TRKTeherLoads::ApplyLoads(const TRKTeherValues& v) {
  TRKTeherApplied out;
  uint32_t mask = 0;
  const TTeherRec n = NewValues(v, mask);
  const bool define = v.Mode == 0;
  std::array<bool, 6> notes{};
  TDBVonalObj& lines = db_.Lines();
  if (given_ <= 0 && lines.SelectedCount() == 0) return out;
  if (define) {
    std::vector<int64_t> beams;
    for (int64_t line = 1; line <= lines.Count(); ++line)
      if (IsSelectedBeam(line)) beams.push_back(line);
    for (const int64_t line : beams) {
      const double length = lines.GetLength(line);
      const double d = PositionDistance(LoadSingle(n, kPointLoadPosition), length);
      // A beam too short for the position is skipped and not counted: a load at 4 does not fit on
      // a length of 3.
      if (d < 0 || d > length) continue;
      TTeherRec r = n;
      r.Entity = int32_t(line);
      r.Kind = kPointLoadKind;
      // Mirrored before the search and the append, as both work with positions in stored form.
      MirrorForBar(lines, r);
      const int64_t same = FindBarLoadAt(line, LoadByte(r, kPointLoadLetter), LoadSingle(r, kPointLoadPosition));
      if (same > 0) {
        std::vector<int64_t> none;
        // Passes n and not the mirrored r, because ChangeLoad expects the bar's orientation. The
        // position was checked against this beam above, so the list stays empty.
        if (ChangeLoad(same, n, kWritePointAll, v.Overwrite, notes, none)) out.Changed = true;
      } else {
        db_.Loads().AddLoad(r);
        out.Changed = true;
      }
      ++out.WrittenCount;
    }
  } else if (given_ > 0) {
    if (ChangeLoad(given_, n, mask, v.Overwrite, notes, out.Deleted)) out.Changed = true;
    ++out.WrittenCount;
  } else {
    // The indexes are gathered before the first write, so the changes cannot affect which loads
    // are visited.
    std::vector<int32_t> changing;
    for (int64_t line = 1; line <= lines.Count(); ++line)
      if (IsSelectedBeam(line))
        for (const int32_t load : LoadsOfBar(line)) changing.push_back(load);
    for (const int32_t load : changing) {
      if (ChangeLoad(load, n, mask, v.Overwrite, notes, out.Deleted)) out.Changed = true;
      ++out.WrittenCount;
    }
  }
  if (!out.Deleted.empty()) {
    db_.Loads().DeleteLoads(out.Deleted);
    out.Changed = true;
  }
  // Appended and deleted loads make the chain out of date; the next request builds it again.
  chain_.reset();
  out.StepText = StepText(n, mask, define, v.Overwrite, notes, out.WrittenCount);
  return out;
}

std::string TRKTeherLoads::StepText(const TTeherRec& n, uint32_t mask, bool define, bool overwrite,
                                    const std::array<bool, 6>& notes, int32_t written) const {
  std::string text;
  auto append = [&text](const std::string& item) { text = text.empty() ? item : text + "; " + item; };
  if (mask & kWritePointPosition) {
    const float a = LoadSingle(n, kPointLoadPosition);
    if (a >= 0) {
      if (const TMertekObj* length = GetQuantityObject(kPositionQuantity)) append(length->FormatValue(a, true));
    } else {
      // A ratio is stored negative, so -0.25 prints as 0.250.
      append(Format("%.3f", 0.0 - double(a)));
    }
  }
  // The plus sign marks values that were added to the stored ones.
  const std::string sign = overwrite ? "" : "+";
  const bool global = LoadByte(n, kPointLoadLetter) == kGlobal;
  for (int k = 0; k < 6; ++k) {
    // Define also lists non-zero components that match what an existing load already had, since
    // they still describe the new load.
    if (!(notes[size_t(k)] || (define && Component(n, k) != 0))) continue;
    const TMertekObj* quantity = GetQuantityObject(k < 3 ? kForceQuantity : kMomentQuantity);
    const std::string value = quantity ? quantity->FormatValue(Component(n, k), true) : std::to_string(Component(n, k));
    append(LoadComponentCaption(k + 1, global) + sign + "= " + value);
  }
  if (!text.empty() && written > 1) return Format("%dx (%s)", written, text);
  return Format("(%s)", text);
}

bool TRKTeherLoads::PickedValues(int64_t load, TRKTeherPicked& p) const {
  TTeherRec r;
  if (!ReadOriented(load, r)) return false;
  p.Direction = LoadByte(r, kPointLoadLetter) == kLocal ? 1 : 0;
  const float a = LoadSingle(r, kPointLoadPosition);
  // A position of exactly 0 is given as a ratio; both readings mean the bar's start.
  p.PositionKind = a > 0 ? 0 : 1;
  p.Position = std::fabs(double(a));
  for (int k = 0; k < 6; ++k) p.Values[size_t(k)] = Component(r, k);
  return true;
}
