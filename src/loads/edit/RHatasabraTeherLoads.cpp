/*
 * Keeps the single influence-line record of one load case in step with the dialog's values. The
 * constructor looks up the case's record once and remembers its index; the survey reads that
 * record and the selected bar into the values, and ApplyLoads builds a fresh record from them,
 * stores it and describes it in a step text. Stored positions run from the line's first node while
 * the dialog counts from the bar's start, so the two free functions at the top must stay inverses
 * of each other.
 */
#include "loads/edit/RHatasabraTeherLoads.h"

#include <algorithm>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/LoadToolValues.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TypeTexts.h"

namespace {

constexpr int32_t kPositionQuantity = 5;
constexpr int32_t kTextFirstComponent = 3868;

bool IsLoadedBarKind(uint8_t k) { return k == lkTruss || k == lkBeam; }

}  // namespace

// A ratio is stored negated, so the sign alone tells it from a length. On a reversed bar the typed
// distance is taken from the other end: ratio 0.25 becomes 0.25 - 1 = -0.75, and a length of 2 on
// a bar of 6 becomes 4.
float InfluencePosition(bool ratio, double typed, double length, bool reversed) {
  if (ratio) return float(reversed ? typed - 1 : -typed);
  return float(reversed ? length - typed : typed);
}

// Undoes InfluencePosition: on a reversed bar -0.75 shows as ratio 1 - 0.75 = 0.25, and 4 on a
// length of 6 shows as 2.
void InfluencePositionShown(float stored, double length, bool reversed, bool& ratio, double& shown) {
  ratio = stored < 0;
  shown = ratio ? -double(stored) : double(stored);
  if (reversed) shown = ratio ? 1 + double(stored) : length - double(stored);
}

TRHatasabraTeherLoads::TRHatasabraTeherLoads(TKorvDataBase& db, int32_t loadCase) : db_(db), case_(loadCase) {
  const TDBTeherObj& loads = db_.Loads();
  TTeherRec r;
  // Table indexes start at 1, which leaves 0 in existing_ free to mean that the case has no such
  // load. The search stops at the first match, so further ones in the case are never touched.
  for (int64_t i = 1; i <= loads.Count(); ++i)
    if (loads.GetLoad(i, r) && r.Case == case_ && r.Kind == kInfluenceLoadKind) {
      existing_ = i;
      break;
    }
}

int32_t TRHatasabraTeherLoads::SelectedBar() const {
  const TDBVonalObj& lines = db_.Lines();
  int32_t bar = 0;
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.HasFlag(i, kFlagsSelected) && IsLoadedBarKind(lines.GetKind(i))) bar = int32_t(i);
  return bar;
}

void TRHatasabraTeherLoads::SurveyInfluenceLoad(TRHatasabraValues& v) const {
  const TDBVonalObj& lines = db_.Lines();
  v.Bar = SelectedBar();
  v.Truss = v.Bar > 0 && lines.GetKind(v.Bar) == lkTruss;
  v.Length = v.Bar > 0 ? lines.GetLength(v.Bar) : 0;
  v.ElementNumber = v.Bar > 0 ? lines.Attr(v.Bar).ElementNumber : 0;
  v.Reversed = BarRunsBackwards(lines, v.Bar);
  v.Component = 0;
  v.Value = 0;
  v.Position = 0;
  TTeherRec r;
  // An unreadable record counts as none; the component, value and position then keep the zeros set
  // above.
  v.HasExisting = existing_ > 0 && db_.Loads().GetLoad(existing_, r);
  if (!v.HasExisting) return;
  // The six components are floats four bytes apart, so component 3 sits at 9 + 4 * 2 = 17. The
  // first non-zero one is taken as the load.
  for (int32_t k = 1; k <= 6; ++k) {
    const float x = LoadSingle(r, kInfluenceFirst + 4 * (k - 1));
    if (x != 0) {
      v.Component = k;
      v.Value = x;
      break;
    }
  }
  v.Position = LoadSingle(r, kInfluencePosition);
}

// The record starts zeroed and gets one component, which is what the survey and StepText rely on
// when they stop at the first non-zero value.
TTeherRec TRHatasabraTeherLoads::NewRecord(const TRHatasabraValues& v) const {
  TTeherRec n{};
  n.Case = case_;
  n.Entity = v.Bar;
  n.Kind = kInfluenceLoadKind;
  // The clamp keeps the offset between 9 and 29, clear of the position at 33.
  const int32_t k = v.Truss ? 1 : std::clamp(v.NewComponent, 1, 6);
  SetLoadSingle(n, kInfluenceFirst + 4 * (k - 1), v.NewValue);
  if (!v.Truss) {
    SetLoadSingle(n, kInfluencePosition, v.NewPosition);
    SetLoadByte(n, kInfluenceHasPosition, 1);
  }
  return n;
}

TRHatasabraApplied TRHatasabraTeherLoads::ApplyLoads(const TRHatasabraValues& v) {
  TRHatasabraApplied out;
  const TTeherRec n = NewRecord(v);
  TDBTeherObj& loads = db_.Loads();
  if (existing_ == 0) {
    // Keeping the new index makes a second call on this object overwrite the record instead of
    // appending another.
    existing_ = loads.AddLoad(n);
    out.Changed = true;
  } else {
    out.Changed = loads.SetLoad(existing_, n);
  }
  out.StepText = StepText(n);
  return out;
}

std::string TRHatasabraTeherLoads::StepText(const TTeherRec& written) const {
  std::string text;
  auto append = [&text](const std::string& item) { text = text.empty() ? item : text + "; " + item; };
  std::string type;
  GetLineTypeText(written.Entity, type);
  append(type);
  if (LoadByte(written, kInfluenceHasPosition) == 1) {
    // The position from the bar's start, as the dialog showed it.
    TTeherRec shown = written;
    // Mirrors a copy, because the text needs the bar's orientation while the written record must
    // keep the line's.
    MirrorForBar(db_.Lines(), shown);
    const float p = LoadSingle(shown, kInfluencePosition);
    if (p >= 0) {
      const TMertekObj* length = GetQuantityObject(kPositionQuantity);
      append(length ? length->FormatValue(p, true) : Format("%.3f", double(p)));
    } else {
      append(Format("%.3f", -double(p)));
    }
  }
  for (int32_t k = 1; k <= 6; ++k) {
    const float x = LoadSingle(written, kInfluenceFirst + 4 * (k - 1));
    if (x == 0) continue;
    // The component texts have consecutive numbers: component 3 uses 3868 + 2 = 3870.
    append(ExpandLetterEscapes(ProgramText(kTextFirstComponent + k - 1), true) + "= " + Format("%.3f", double(x)));
    break;
  }
  return "(" + text + ")";
}
