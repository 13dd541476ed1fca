/*
 * Surveys the selected lines for common gap properties, collects the values in use for the
 * dialog's lists, and writes gap properties to the selection. The survey and the lists read the
 * model; ApplyGapValues changes it and reports whether anything changed, how many lines were
 * written and a summary text. Lines whose GetFpAttrValue is positive are counted by the survey and
 * passed over by the apply step. Edges of surface elements or domains are not turned into gaps:
 * they can be unselected beforehand, and the apply step skips those still selected.
 */
#include "edit/elements/GapElementEdit.h"

#include <cstring>

#include "edit/elements/ValueLists.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextContext.h"

using texts::Fmt;
using texts::Qv;

namespace {

// Quantities: stiffness per length, the initial gap, the penetration
// limits, the dimensionless ratio.
constexpr int32_t kStiffnessQuantity = 24, kGapQuantity = 5, kPenetrationQuantity = 45, kRatioQuantity = 63;
constexpr int32_t kTextTension = 2169, kTextCompression = 2170, kTextActive = 4083, kTextInactive = 4084,
                  kTextFromGeometry = 4065, kTextAdaptive = 4082;

float LineLength(TKorvDataBase& db, int64_t line) {
  TVector3 a, b;
  db.Lines().GetEndPoints(line, a, b);
  return float(PointDistance(a, b));
}

}  // namespace

bool IsSurfaceOrDomainEdge(TKorvDataBase& db, int64_t line) {
  TDBVonalObj& lines = db.Lines();
  if (db.Surfaces().Count() > 0 && lines.GetSurfaceChain().GetChainCount(line) > 0) return true;
  return db.Domains().Count() > 0 && lines.GetDomainChain().GetChainCount(line) > 0;
}

bool UnselectSurfaceAndDomainEdges(TKorvDataBase& db) {
  TDBVonalObj& lines = db.Lines();
  bool any = false;
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.HasFlag(i, kFlagsSelected) && IsSurfaceOrDomainEdge(db, i)) {
      lines.SetFlag(i, kFlagsSelected, false);
      any = true;
    }
  return any;
}

TGapSurvey SurveyGapSelection(TKorvDataBase& db) {
  TGapSurvey s;
  TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag(i, kFlagsSelected)) continue;
    s.SingleLine = ++s.Selected == 1 ? int32_t(i) : 0;
    const float length = LineLength(db, i);
    MergeSingleValue(s.AllLength, length, -1, -2);
    if (lines.GetFpAttrValue(i) > 0) ++s.RigidCount;
    if (lines.GetKind(i) != lkGap) {
      // Class starts at 3. A line of another kind turns 3 into 2 and 0 into 1; a gap turns 3 into
      // 0 and 2 into 1. Gap, other, gap thus runs 0, 1, 1, and 1 is final.
      if (s.Class == 3) s.Class = 2;
      else if (s.Class == 0) s.Class = 1;
      continue;
    }
    if (s.Class == 3) s.Class = 0;
    else if (s.Class == 2) s.Class = 1;
    MergeSingleValue(s.GapLength, length, -1, -2);
    const TLineAttrRec a = lines.Attr(i);
    const TGapPart g = a.Gap;
    MergeIntValue(s.StartEnd, a.Direction, -1, -2);
    MergeSingleValue(s.Active, g.ActiveStiffness, -1, -2);
    MergeSingleValue(s.Inactive, g.InactiveStiffness, -1, -2);
    MergeBoolState(s.KindState, g.ActsIn == 1);
    MergeBoolState(s.GeoState, g.OpeningFromGeometry == 1);
    // Tested after the merge above, so an opening counts while each gap so far has the geometry
    // flag off. After the first gap with the flag on, later openings are not merged.
    if (s.GeoState == 0) MergeFloatState(s.GapState, s.Gap, -1, g.Opening, -2);
    MergeBoolState(s.AdaptState, g.Adaptive == 1);
    if (s.AdaptState == 1) {
      MergeFloatState(s.MinState, s.Min, -1, g.MinPenetration, -2);
      MergeFloatState(s.MaxState, s.Max, -1, g.MaxPenetration, -2);
      MergeFloatState(s.RatioState, s.Ratio, -1, g.AdaptationRatio, -2);
    }
  }
  if (s.Selected != 1) s.SingleLine = 0;
  return s;
}

TGapValueLists GapValueLists(TKorvDataBase& db) {
  std::vector<double> active, inactive, minimum, maximum;
  TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (lines.GetKind(i) != lkGap) continue;
    const TGapPart g = lines.Attr(i).Gap;
    active.push_back(g.ActiveStiffness);
    inactive.push_back(g.InactiveStiffness);
    if (g.Adaptive != 1) continue;
    minimum.push_back(g.MinPenetration);
    maximum.push_back(g.MaxPenetration);
  }
  TGapValueLists out;
  out.Active = DistinctRelative(std::move(active), kGapActiveStiffness);
  out.Inactive = DistinctRelative(std::move(inactive), kGapInactiveStiffness);
  out.Min = DistinctRelative(std::move(minimum), kGapMinPenetration);
  out.Max = DistinctRelative(std::move(maximum), kGapMaxPenetration);
  return out;
}

TGapApplyResult ApplyGapValues(TKorvDataBase& db, const TGapValues& v) {
  TGapApplyResult out;
  const TLineAttrRec& rec = v.Rec;
  const TGapPart given = rec.Gap;
  const uint8_t direction = rec.Direction;
  TDBVonalObj& lines = db.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag(i, kFlagsSelected) || lines.GetFpAttrValue(i) > 0) continue;
    // Read before ChangeKind, because the clearing below depends on the former kind.
    const uint8_t present = lines.GetKind(i);
    // Mode 0 converts lines of other kinds; any other mode leaves them out. Lines passed over here
    // are not counted in Skipped, which is kept for edges.
    if (v.Mode != 0 && present != lkGap) continue;
    if (IsSurfaceOrDomainEdge(db, i)) {
      ++out.Skipped;
      continue;
    }
    const bool kindChanged = lines.ChangeKind(i, lkGap);
    TLineAttrRec a = lines.Attr(i);
    // A line that becomes a gap keeps nothing of what its former kind stored there.
    if (present != lkGap) std::memset(a.Raw, 0, sizeof(a.Raw));
    TGapPart g = a.Gap;
    if (v.Kind == 0 || v.Kind == 1) g.ActsIn = uint8_t(v.Kind);
    if (direction > 0) a.Direction = direction;
    // A record cleared to zeros would pass this test and set the stiffness to 0, so the caller
    // must put -1 here to keep the line's own value.
    if (given.ActiveStiffness >= 0) g.ActiveStiffness = given.ActiveStiffness;
    if (given.InactiveStiffness >= 0) g.InactiveStiffness = given.InactiveStiffness;
    if (v.GapGiven) {
      g.OpeningFromGeometry = given.OpeningFromGeometry;
      g.Opening = given.Opening;
    }
    if (v.AdaptGiven) {
      g.Adaptive = given.Adaptive;
      g.MinPenetration = given.MinPenetration;
      g.MaxPenetration = given.MaxPenetration;
      g.AdaptationRatio = given.AdaptationRatio;
    }
    a.Gap = g;
    // Kept out of the || below: there, once Changed is true, the call would be short-circuited and
    // the later lines would not be written.
    const bool recordChanged = lines.SetAttr(i, a);
    out.Changed = out.Changed || kindChanged || recordChanged;
    ++out.Count;
  }
  std::string summary;
  auto add = [&summary](const std::string& part) { summary += (summary.empty() ? "" : "; ") + part; };
  if (v.Kind == 0 || v.Kind == 1) add(ProgramText(v.Kind == 0 ? kTextTension : kTextCompression));
  if (given.ActiveStiffness >= 0)
    add(ProgramText(kTextActive) + " " + Qv(kStiffnessQuantity, given.ActiveStiffness, true));
  if (given.InactiveStiffness >= 0)
    add(ProgramText(kTextInactive) + " " + Qv(kStiffnessQuantity, given.InactiveStiffness, true));
  if (v.GapGiven)
    add(given.OpeningFromGeometry ? ProgramText(kTextFromGeometry) : Qv(kGapQuantity, given.Opening, true));
  // Switching adaptation off is written to the lines but adds no text here.
  if (v.AdaptGiven && given.Adaptive)
    add(Fmt(ProgramText(kTextAdaptive) + " [%s, %s]", Qv(kRatioQuantity, given.AdaptationRatio),
            Qv(kPenetrationQuantity, given.MinPenetration, true), Qv(kPenetrationQuantity, given.MaxPenetration, true)));
  // Three written lines with parts A and B give "3x (A; B)", a single one gives "(A; B)". The
  // parts come from the given values, not from what the lines held before; with none given the
  // summary stays empty.
  if (!summary.empty()) out.Summary = out.Count > 1 ? Format("%dx (%s)", out.Count, summary) : "(" + summary + ")";
  return out;
}
