/*
 * Surveys, checks and writes the distributed loads that beams and ribs carry in one load case.
 * SurveySelection folds the loads of the selected bars into survey_, which ConfigureValues then
 * needs to fill the dialog's record; ConfigureGivenLoad fills it from one load without a survey.
 * On the way back, NewValues turns the record into a template load and a mask of fields, which
 * CheckModify tests and ApplyLoads writes. Loads are edited in the bar's own orientation and
 * mirrored back before they are stored.
 */
#include "loads/edit/RMTeherLoads.h"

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
#include "loads/edit/LoadToolValues.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr int32_t kPositionQuantity = 5, kLineForceQuantity = 20;
constexpr int32_t kTextNoIntensity = 1994, kTextSomeWithoutEffect = 1999;
constexpr int32_t kTextAllWithoutEffect1 = 2019, kTextAllWithoutEffectN = 2020;
constexpr int32_t kTextSelected1 = 3075, kTextSelectedN = 3076;
constexpr int32_t kTextCaptionBars = 2012, kTextCaptionBeam = 2013, kTextCaptionRib = 2014;
// kKeep appears only in a template load, where it tells ChangeLoad to leave the record's own
// system alone.
constexpr uint8_t kGlobal = 'G', kLocal = 'L', kKeep = 'X';

// Components 0 to 2 are the start values and 3 to 5 the end values, each a 4-byte single, so k = 4
// lies at kBarLoadEnd + 4.
int Offset(int k) { return k < 3 ? kBarLoadStart + 4 * k : kBarLoadEnd + 4 * (k - 3); }
float Intensity(const TTeherRec& r, int k) { return LoadSingle(r, Offset(k)); }
void SetIntensity(TTeherRec& r, int k, float v) { SetLoadSingle(r, Offset(k), v); }

bool IsBarKind(uint8_t kind) { return kind == lkBeam || kind == lkRib; }
bool IsBarLoadKind(uint8_t kind) { return kind == kBeamLoadKind || kind == kRibLoadKind; }

void MergeMin(double& merged, double v) { merged = merged == -2 ? v : std::min(merged, v); }
void MergeMax(double& merged, double v) { merged = merged == -2 ? v : std::max(merged, v); }

std::string Text(int32_t id) { return ProgramText(id); }

}  // namespace

// Turns a stored pair into distances from the bar's start. Ratios are stored negated, so -0.25 and
// -0.75 on a bar of length 8 give 2 and 6. The pair is judged as a whole because a start of 0 has
// no sign to mark it as a ratio.
void PositionDistances(float a1, float a2, double length, double& d1, double& d2) {
  if (PositionPairIsLength(a1, a2)) {
    d1 = a1;
    d2 = a2;
  } else {
    d1 = -double(a1) * length;
    d2 = -double(a2) * length;
  }
}

// Here k runs from 1 to 6, not from 0. For k = 5 the text is the second of its set and the suffix
// is 2, for the end value.
std::string DistributedComponentCaption(int32_t k, bool global) {
  static const int32_t kGlobalTexts[3] = {3068, 3069, 3070};
  static const int32_t kLocalTexts[3] = {3071, 3072, 3073};
  const int32_t c = (k - 1) % 3;
  const int32_t id = global ? kGlobalTexts[c] : kLocalTexts[c];
  return ExpandLetterEscapes(Text(id), true) + (k <= 3 ? "1" : "2");
}

TRMTeherLoads::TRMTeherLoads(TKorvDataBase& db, int32_t loadCase, int64_t givenLoad)
    : db_(db), case_(loadCase), given_(givenLoad), tolerance_(db.ModelTolerance()) {}

TRMTeherLoads::~TRMTeherLoads() = default;

// Built on first use and kept until ApplyLoads resets it. That reset also ends the life of the
// returned reference, so don't hold it across an OK.
TChainFile& TRMTeherLoads::LoadChain() {
  if (!chain_) chain_ = LoadChainOfKinds(db_.Lines(), case_, {kBeamLoadKind, kRibLoadKind});
  return *chain_;
}

std::vector<int32_t> TRMTeherLoads::LoadsOfBar(int64_t line) {
  return LoadChain().ChainValues(line);
}

bool TRMTeherLoads::IsBar(int64_t line) const {
  return line >= 1 && line <= db_.Lines().Count() && IsBarKind(db_.Lines().GetKind(line));
}

bool TRMTeherLoads::IsSelectedBar(int64_t line) const {
  return IsBar(line) && db_.Lines().HasFlag(line, kFlagsSelected);
}

int64_t TRMTeherLoads::CountSelectedBars() const {
  return db_.Lines().CountSelectedOfKinds(uint16_t((1u << lkBeam) | (1u << lkRib)));
}

// Fails for a number out of range, a load of another kind or one whose line is no beam or rib; r
// may already be overwritten by then. A record read here must be mirrored again before it is
// stored, as ChangeLoad does.
bool TRMTeherLoads::ReadOriented(int64_t load, TTeherRec& r) const {
  TDBTeherObj& loads = db_.Loads();
  if (load < 1 || load > loads.Count() || !loads.GetLoad(load, r) || !IsBarLoadKind(r.Kind) || !IsBar(r.Entity))
    return false;
  MirrorForBar(db_.Lines(), r);
  return true;
}

// Without the shape flag the load is bsBetween wherever its positions lie. With it, positions
// closer together than the model tolerance make a triangle, others a trapezoid. Ratios are turned
// into distances first, so the tolerance is a length for them too.
int32_t TRMTeherLoads::ShapeOf(const TTeherRec& r, double length) const {
  if (LoadByte(r, kBarLoadShapeFlag) == 0) return bsBetween;
  double d1, d2;
  PositionDistances(LoadSingle(r, kBarLoadA1), LoadSingle(r, kBarLoadA2), length, d1, d2);
  return std::fabs(d1 - d2) < tolerance_ ? bsTriangle : bsTrapezoid;
}

// Gathers from the whole case, not only from the selection. Start and end values of a component
// share a list, since k % 3 sends both 1 and 4 to list 1.
void TRMTeherLoads::CollectValueLists(TRMTeherValues& v) const {
  for (auto& list : v.Lists) list.assign(1, 0.0f);
  TDBTeherObj& loads = db_.Loads();
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != case_ || !IsBarLoadKind(r.Kind)) continue;
    if (!ReadOriented(i, r)) continue;
    for (int k = 0; k < 6; ++k) AddDistinctValue(v.Lists[size_t(k % 3)], Intensity(r, k));
  }
  for (auto& list : v.Lists) FinishValueList(list);
}

void TRMTeherLoads::SurveySelection() {
  TRMTeherSurvey s;
  TDBVonalObj& lines = db_.Lines();
  TTeherRec r;
  for (int64_t line = 1; line <= lines.Count(); ++line) {
    if (!IsSelectedBar(line)) continue;
    ++s.Bars;
    if (lines.GetKind(line) == lkRib) s.RibSelected = true;
    const double length = lines.GetLength(line);
    MergeMin(s.Shortest, length);
    MergeMax(s.Longest, length);
    const std::vector<int32_t> chain = LoadsOfBar(line);
    if (chain.empty()) {
      s.SomeBarWithoutLoad = true;
      continue;
    }
    MergeIntValue(s.LoadsPerBar, int32_t(chain.size()), -1, -2);
    s.Total += int64_t(chain.size());
    for (const int32_t load : chain) {
      if (!ReadOriented(load, r)) continue;
      const float a1 = LoadSingle(r, kBarLoadA1), a2 = LoadSingle(r, kBarLoadA2);
      s.A1.Fold(a1);
      s.A2.Fold(a2);
      // The end position tells ratio from length, since a ratio load that starts at 0 has no
      // negative start.
      MergeBoolState(s.PositionKind, a2 < 0);
      MergeBoolState(s.ShapeFlag, LoadByte(r, kBarLoadShapeFlag) != 0);
      if (s.Shape != -1) MergeIntValue(s.Shape, ShapeOf(r, length), -1, -2);
      const bool global = LoadByte(r, kBarLoadLetter) == kGlobal;
      if (s.DirectionState == 0) s.DirectionState = global ? 1 : 2;
      else if ((s.DirectionState == 1 && !global) || (s.DirectionState == 2 && global)) s.DirectionState = 4;
      for (int k = 0; k < 6; ++k) s.Value[size_t(k)].Fold(Intensity(r, k));
      // Local loads are left out: ChangeLoad sets their projection to 0, and folding that in could
      // report a mix among global loads that agree.
      if (global) MergeIntValue(s.Projection, LoadByte(r, kBarLoadProjection), -1, -2);
    }
  }
  survey_ = s;
}

void TRMTeherLoads::ConfigureValues(TRMTeherValues& v) const {
  const TRMTeherSurvey& s = survey_;
  v.RibMode = s.RibSelected;
  v.ShortestLength = std::max(s.Shortest, 0.0);
  v.LongestLength = std::max(s.Longest, 0.0);
  v.Overwrite = true;
  v.DefineDirection = 0;
  // Directions are 0 global, 1 global with projection and 2 local; -1 means that the loads differ
  // in system or in projection.
  v.ModifyDirection = s.DirectionState == 1 ? 0 : s.DirectionState == 2 ? 2 : -1;
  if (s.Projection == -1) v.ModifyDirection = -1;
  else if (s.Projection == 1 && v.ModifyDirection == 0) v.ModifyDirection = 1;
  v.ModifyShape = s.Shape >= 0 ? s.Shape : bsTrapezoid;
  v.TickAll = s.Total == 1;
  v.ModifyEnabled = s.Total > 0;
  // One selected bar without a load is enough to open in define mode, even when the others carry
  // loads.
  v.Mode = s.Total > 0 && !s.SomeBarWithoutLoad ? 1 : 0;
  v.DefinePositionKind = 1;
  v.TrapezoidA1 = v.RibMode ? 0 : 0.25;
  v.TrapezoidA2 = v.RibMode ? 1 : 0.75;
  v.BetweenA1 = 0;
  v.BetweenA2 = 1;
  v.ModifyPositionKind = s.PositionKind;
  v.ModifyPositionsKnown = s.A1.HasValue() && s.A2.HasValue();
  v.ModifyA1 = v.ModifyPositionsKnown ? std::fabs(double(s.A1.Value)) : 0;
  v.ModifyA2 = v.ModifyPositionsKnown ? std::fabs(double(s.A2.Value)) : 0;
  // The shape is open when each loaded bar carries one load, or when no load was found (-2).
  v.ShapeEditable = s.LoadsPerBar == 1 || s.LoadsPerBar == -2;
  v.DefineValues.fill(0);
  for (size_t k = 0; k < 6; ++k) {
    v.ModifyValueKnown[k] = s.Value[k].HasValue();
    v.ModifyValues[k] = v.ModifyValueKnown[k] ? s.Value[k].Value : 0.0f;
  }
}

// Sets up for given_ alone and notes its bar in givenBar_. A single load can't be mixed, so its
// values and positions are all marked as known.
bool TRMTeherLoads::ConfigureGivenLoad(TRMTeherValues& v) {
  TTeherRec r;
  if (!ReadOriented(given_, r)) return false;
  givenBar_ = r.Entity;
  const double length = db_.Lines().GetLength(givenBar_);
  v.ShortestLength = v.LongestLength = length;
  v.RibMode = db_.Lines().GetKind(givenBar_) == lkRib;
  v.ModifyEnabled = true;
  v.Overwrite = true;
  v.DefineDirection = 0;
  v.ModifyDirection = LoadByte(r, kBarLoadLetter) == kGlobal ? (LoadByte(r, kBarLoadProjection) != 0 ? 1 : 0) : 2;
  v.ModifyShape = ShapeOf(r, length);
  v.TickAll = true;
  v.Mode = 1;
  v.DefinePositionKind = 1;
  v.TrapezoidA1 = v.RibMode ? 0 : 0.25;
  v.TrapezoidA2 = v.RibMode ? 1 : 0.75;
  v.BetweenA1 = 0;
  v.BetweenA2 = 1;
  const float a1 = LoadSingle(r, kBarLoadA1), a2 = LoadSingle(r, kBarLoadA2);
  v.ModifyPositionKind = a2 < 0 ? 1 : 0;
  v.ModifyA1 = std::fabs(double(a1));
  v.ModifyA2 = std::fabs(double(a2));
  v.ModifyPositionsKnown = true;
  v.ShapeEditable = true;
  v.DefineValues.fill(0);
  for (int k = 0; k < 6; ++k) {
    v.ModifyValues[size_t(k)] = Intensity(r, k);
    v.ModifyValueKnown[size_t(k)] = true;
  }
  return true;
}

// The element number is given only when a single bar is selected, so the count can stop at the
// second one.
void TRMTeherLoads::SetSingleBarCaption(TRMTeherValues& v) const {
  v.CaptionText = kTextCaptionBars;
  v.CaptionNumber = 0;
  int64_t single = 0, count = 0;
  for (int64_t line = 1; line <= db_.Lines().Count() && count < 2; ++line)
    if (IsSelectedBar(line)) {
      single = line;
      ++count;
    }
  if (count != 1) return;
  v.CaptionText = db_.Lines().GetKind(single) == lkRib ? kTextCaptionRib : kTextCaptionBeam;
  v.CaptionNumber = db_.Lines().Attr(single).ElementNumber;
}

// Builds a template in the bar's orientation, without an entity, and the mask of fields to write.
// Define writes the full set; modify takes the ticked fields, and positions only if they were also
// read.
TTeherRec TRMTeherLoads::NewValues(const TRMTeherValues& v, uint32_t& mask) const {
  TTeherRec n{};
  n.Case = case_;
  n.Kind = kBeamLoadKind;
  const bool define = v.Mode == 0;
  bool positions = v.PositionsRead;
  if (positions) {
    const bool ratio = v.PositionKind == 1;
    float a1 = PositionValueOf(v.TypedA1, ratio);
    // A triangle has both ends at one place. Its end intensities are copied from the start ones
    // below, so what the dialog holds for the second end is ignored.
    float a2 = v.Shape == bsTriangle ? a1 : PositionValueOf(v.TypedA2, ratio);
    uint8_t flag = v.Shape < bsBetween ? 1 : 0;
    if (v.RibMode) {
      // Ribs carry whole-length loads only.
      a1 = 0;
      // 0 and -1 are the ratios 0 and 1, which cover the rib from start to end at any length.
      a2 = -1;
      flag = 1;
    }
    SetLoadSingle(n, kBarLoadA1, a1);
    SetLoadSingle(n, kBarLoadA2, a2);
    SetLoadByte(n, kBarLoadShapeFlag, flag);
  }
  int32_t direction = v.Direction;
  // A new load needs a direction of its own.
  if (define && (direction < 0 || direction > 2)) direction = 0;
  // With no direction chosen in modify mode, letter kKeep and projection 2 mark the stored
  // settings as kept.
  SetLoadByte(n, kBarLoadLetter, direction == 0 || direction == 1 ? kGlobal : direction == 2 ? kLocal : kKeep);
  SetLoadByte(n, kBarLoadProjection, direction == 1 ? 1 : direction == 0 || direction == 2 ? 0 : 2);
  for (int k = 0; k < 6; ++k) {
    const int from = v.Shape == bsTriangle && k >= 3 ? k - 3 : k;
    SetIntensity(n, k, v.Values[size_t(from)]);
  }
  if (define) {
    mask = kWriteAll;
  } else {
    mask = 0;
    for (int k = 0; k < 6; ++k)
      if (v.Ticked[size_t(k)]) mask |= 1u << k;
    if (v.PositionsTicked && positions) mask |= kWritePositions;
    if (v.DirectionTicked) mask |= kWriteDirection;
  }
  return n;
}

// Returns the refusal text, or an empty string to go ahead. Magnitudes are summed, so that 5 and
// -5 don't cancel out and pass for a load without intensity.
std::string TRMTeherLoads::CheckModify(const TRMTeherValues& v) const {
  uint32_t mask = 0;
  const TTeherRec n = NewValues(v, mask);
  if (v.Mode == 0) {
    double sum = 0;
    for (int k = 0; k < 6; ++k) sum += std::fabs(double(Intensity(n, k)));
    return sum == 0 ? Text(kTextNoIntensity) : std::string();
  }
  TRMTeherLoads& self = const_cast<TRMTeherLoads&>(*this);
  // Each load the OK would change, as it would stand afterwards.
  int64_t withoutEffect = 0;
  auto check = [&](int32_t load) {
    TTeherRec r;
    if (!ReadOriented(load, r)) return;
    double sum = 0;
    for (int k = 0; k < 6; ++k) {
      float x = Intensity(r, k);
      // Components outside the mask count with their stored value. When adding, a stored 3 and a
      // typed -3 come to 0.
      if (mask & (1u << k)) x = v.Overwrite ? Intensity(n, k) : x + Intensity(n, k);
      sum += std::fabs(double(x));
    }
    if (sum == 0) ++withoutEffect;
  };
  if (given_ > 0) {
    check(int32_t(given_));
  } else {
    for (int64_t line = 1; line <= db_.Lines().Count(); ++line)
      if (IsSelectedBar(line))
        for (const int32_t load : self.LoadsOfBar(line)) check(load);
  }
  if (withoutEffect == 0) return std::string();
  const int64_t selected = db_.Lines().SelectedCount();
  if (withoutEffect == selected) return Text(selected == 1 ? kTextAllWithoutEffect1 : kTextAllWithoutEffectN);
  return Format(Text(selected == 1 ? kTextSelected1 : kTextSelectedN) + " " + Text(kTextSomeWithoutEffect),
                int32_t(selected), int32_t(withoutEffect));
}

// Looks for a load with the same system, projection and shape flag at the same place. Positions
// are compared as distances, so on a bar of length 8 a ratio of 0.25 matches a length of 2. Stored
// records are read without mirroring, so the caller must pass values already mirrored for storage.
// The first match is returned, 0 if there is none.
int64_t TRMTeherLoads::FindSameBarLoad(int64_t line, uint8_t letter, uint8_t projection, uint8_t shapeFlag, float a1,
                                       float a2) {
  if (!IsBar(line)) return 0;
  const double length = db_.Lines().GetLength(line);
  double d1, d2;
  PositionDistances(a1, a2, length, d1, d2);
  TTeherRec r;
  for (const int32_t load : LoadsOfBar(line)) {
    if (!db_.Loads().GetLoad(load, r)) continue;
    if (LoadByte(r, kBarLoadLetter) != letter || LoadByte(r, kBarLoadShapeFlag) != shapeFlag ||
        LoadByte(r, kBarLoadProjection) != projection)
      continue;
    double e1, e2;
    PositionDistances(LoadSingle(r, kBarLoadA1), LoadSingle(r, kBarLoadA2), length, e1, e2);
    if (std::fabs(e1 - d1) < tolerance_ && std::fabs(e2 - d2) < tolerance_) return load;
  }
  return 0;
}

// Writes the masked fields of n into one load. Positions go first because the shape they give
// decides how end values are treated, and start values go before end values because a triangle
// copies them. If the new start is off the bar, nothing is stored and the load is only listed in
// deleted, for the caller to remove.
bool TRMTeherLoads::ChangeLoad(int64_t load, const TTeherRec& n, uint32_t mask, bool overwrite, TChangeNotes& notes,
                               std::vector<int64_t>& deleted) {
  TTeherRec r;
  if (!ReadOriented(load, r)) return false;
  const int64_t line = r.Entity;
  const double length = db_.Lines().GetLength(line);
  for (int k = 0; k < 6; ++k) {
    if (!(mask & (1u << k))) continue;
    // Compared before the record is altered: when overwriting, a value equal to the stored one is
    // no change; when adding, only 0 is none.
    const float stored = Intensity(r, k), given = Intensity(n, k);
    if (overwrite ? given != stored : given != 0) notes.Changed[size_t(k)] = true;
  }
  if (mask & kWritePositions) {
    const float a1 = LoadSingle(n, kBarLoadA1);
    float a2 = LoadSingle(n, kBarLoadA2);
    double d1, d2;
    PositionDistances(a1, a2, length, d1, d2);
    if (d1 < 0 || d1 > length) {
      // Its new start lies off the bar: the load goes.
      deleted.push_back(load);
      return false;
    }
    // An end past the bar is cut back in the pair's own kind: lengths 2 and 10 on a bar of 8
    // become 2 and 8, while a ratio becomes -1.
    if (d2 > length) a2 = PositionPairIsLength(a1, a2) ? float(length) : -1.0f;
    SetLoadByte(r, kBarLoadShapeFlag, LoadByte(n, kBarLoadShapeFlag));
    SetLoadSingle(r, kBarLoadA1, a1);
    SetLoadSingle(r, kBarLoadA2, a2);
  }
  for (int k = 0; k < 3; ++k)
    if (mask & (1u << k)) SetIntensity(r, k, overwrite ? Intensity(n, k) : Intensity(r, k) + Intensity(n, k));
  // A triangle holds its peak at both ends; judged by the shape it has after
  // this change, so that a load turned into a trapezoid takes the end values given.
  if (ShapeOf(r, length) == bsTriangle) {
    // The end follows the start even when no end value was ticked, and a tick on one has no
    // effect.
    for (int k = 0; k < 3; ++k) SetIntensity(r, k + 3, Intensity(r, k));
  } else {
    for (int k = 3; k < 6; ++k)
      if (mask & (1u << k)) SetIntensity(r, k, overwrite ? Intensity(n, k) : Intensity(r, k) + Intensity(n, k));
  }
  if (mask & kWriteDirection) {
    if (LoadByte(n, kBarLoadLetter) != kKeep) SetLoadByte(r, kBarLoadLetter, LoadByte(n, kBarLoadLetter));
    if (LoadByte(n, kBarLoadProjection) != 2) SetLoadByte(r, kBarLoadProjection, LoadByte(n, kBarLoadProjection));
    // Tested on the resulting letter, so a load that was local and stays local is covered too.
    if (LoadByte(r, kBarLoadLetter) == kLocal) SetLoadByte(r, kBarLoadProjection, 0);
  }
  // Undoes the mirroring done by ReadOriented, so the record goes back in its stored orientation.
  MirrorForBar(db_.Lines(), r);
  return db_.Loads().SetLoad(load, r);
}

TRMTeherApplied TRMTeherLoads::ApplyLoads(const TRMTeherValues& v) {
  TRMTeherApplied out;
  uint32_t mask = 0;
  const TTeherRec n = NewValues(v, mask);
  const bool define = v.Mode == 0;
  TChangeNotes notes;
  TDBVonalObj& lines = db_.Lines();
  if (given_ <= 0 && lines.SelectedCount() == 0) return out;
  if (define) {
    std::vector<int64_t> bars;
    for (int64_t line = 1; line <= lines.Count(); ++line)
      if (IsSelectedBar(line)) bars.push_back(line);
    for (const int64_t line : bars) {
      const double length = lines.GetLength(line);
      double d1, d2;
      PositionDistances(LoadSingle(n, kBarLoadA1), LoadSingle(n, kBarLoadA2), length, d1, d2);
      // A bar too short for the start is passed over: a start at length 5 fits a bar of 8 but not
      // one of 4.
      if (d1 < 0 || d1 > length || d2 < 0) continue;
      TTeherRec r = n;
      r.Entity = int32_t(line);
      r.Kind = lines.GetKind(line) == lkRib ? kRibLoadKind : kBeamLoadKind;
      // The search needs the mirrored copy, as it compares stored records as they are. ChangeLoad
      // gets the unmirrored n instead, because it turns the stored record itself.
      MirrorForBar(lines, r);
      const int64_t same = FindSameBarLoad(line, LoadByte(r, kBarLoadLetter), LoadByte(r, kBarLoadProjection),
                                           LoadByte(r, kBarLoadShapeFlag), LoadSingle(r, kBarLoadA1),
                                           LoadSingle(r, kBarLoadA2));
      if (same > 0) {
        // Stays empty, since the start has just passed the same test that ChangeLoad makes before
        // it lists a load.
        std::vector<int64_t> none;
        if (ChangeLoad(same, n, kWriteAll, v.Overwrite, notes, none)) out.Changed = true;
      } else {
        db_.Loads().AddLoad(r);
        for (int k = 0; k < 6; ++k)
          if (Intensity(n, k) != 0) notes.Changed[size_t(k)] = true;
        out.Changed = true;
      }
      ++out.WrittenCount;
    }
  } else if (given_ > 0) {
    if (ChangeLoad(given_, n, mask, v.Overwrite, notes, out.Deleted)) out.Changed = true;
    ++out.WrittenCount;
  } else {
    // Load numbers are gathered first and deletion waits until the loop is over, so no number is
    // used after a record has gone.
    std::vector<int32_t> changing;
    for (int64_t line = 1; line <= lines.Count(); ++line)
      if (IsSelectedBar(line))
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
  // The cached chain may no longer match the table; the next LoadsOfBar builds it anew.
  chain_.reset();
  out.StepText = StepText(n, mask, define, v.Overwrite, notes, out.WrittenCount);
  return out;
}

// Joins the written positions and the changed components with semicolons. Added values show as "+=
// 5" and overwritten ones as "= 5"; a count such as 3x leads when more than one load was handled.
std::string TRMTeherLoads::StepText(const TTeherRec& n, uint32_t mask, bool define, bool overwrite,
                                    const TChangeNotes& notes, int32_t written) const {
  std::string text;
  auto append = [&text](const std::string& item) { text = text.empty() ? item : text + "; " + item; };
  if (mask & kWritePositions) {
    const float a1 = LoadSingle(n, kBarLoadA1), a2 = LoadSingle(n, kBarLoadA2);
    if (PositionPairIsLength(a1, a2)) {
      const TMertekObj* length = GetQuantityObject(kPositionQuantity);
      if (length) append(Format("%s / %s", length->FormatValue(a1, false), length->FormatValue(a2, true)));
    } else {
      // Subtracting from 0.0 flips the sign without making a negative zero, so a start of 0 prints
      // as 0.000 and not -0.000.
      append(Format("%.3f / %.3f", 0.0 - double(a1), 0.0 - double(a2)));
    }
  }
  const std::string sign = overwrite ? "" : "+";
  const bool global = LoadByte(n, kBarLoadLetter) == kGlobal;
  const TMertekObj* force = GetQuantityObject(kLineForceQuantity);
  for (int k = 0; k < 6; ++k) {
    if (!(notes.Changed[size_t(k)] || (define && Intensity(n, k) != 0))) continue;
    const std::string value = force ? force->FormatValue(Intensity(n, k), true) : std::to_string(Intensity(n, k));
    append(DistributedComponentCaption(k + 1, global) + sign + "= " + value);
  }
  if (!text.empty() && written > 1) return Format("%dx (%s)", written, text);
  return Format("(%s)", text);
}

// Leaves p untouched on failure. The load's case isn't compared here, so a load from another case
// is read as well.
bool TRMTeherLoads::PickedValues(int64_t load, TRMTeherPicked& p) const {
  TTeherRec r;
  if (!ReadOriented(load, r)) return false;
  const double length = db_.Lines().GetLength(r.Entity);
  p.Direction = LoadByte(r, kBarLoadLetter) == kGlobal ? (LoadByte(r, kBarLoadProjection) != 0 ? 1 : 0) : 2;
  const float a1 = LoadSingle(r, kBarLoadA1), a2 = LoadSingle(r, kBarLoadA2);
  // One negative position is enough to mark the pair as ratios; the stored minus is dropped below.
  p.PositionKind = a1 >= 0 && a2 >= 0 ? 0 : 1;
  p.Shape = ShapeOf(r, length);
  p.A1 = std::fabs(double(a1));
  p.A2 = std::fabs(double(a2));
  for (int k = 0; k < 6; ++k) p.Values[size_t(k)] = Intensity(r, k);
  return true;
}
