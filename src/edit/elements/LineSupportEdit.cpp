/*
 * Carries the line support tool's work on the model: it tidies the selection, surveys it for the
 * dialog, and writes the confirmed input back. Supports are records of the support table tied to a
 * line by Ref, while a bar's bed is a run of bytes inside the line's attribute, so nearly each
 * step here has one branch for either store. The survey reads the selection flags as they stand,
 * so the normalising has to come before it. Its result decides the mode and type offered, and the
 * apply step then follows the mode and kind in the input. Line and support indices count from 1.
 */
#include "edit/elements/LineSupportEdit.h"

#include <cstring>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// The mask of support kinds this tool touches; selected supports of other kinds are passed over in
// the survey, the lists and the apply step.
constexpr uint16_t kLineToolKinds = kLineSupportKinds;
// Where the bed sits in the kind-dependent part of a beam's or rib's attribute.
constexpr size_t kBedStiffnessAt = 0, kBedBehaviourAt = 12, kBedLimitAt = 15;

bool IsBar(uint8_t kind) { return kind == lkBeam || kind == lkRib; }

// The first line support of each kind (5, 6) on each line.
struct TLineSupportIndex {
  // Both are indexed by line number, so they have one entry more than there are lines; 0 means the
  // line has no support of that kind.
  std::vector<int32_t> global, edge;
  explicit TLineSupportIndex(const TKorvDataBase& db) {
    const TDBTamaszObj& t = db.Supports();
    const int64_t lines = db.Lines().Count();
    global.assign(size_t(lines + 1), 0);
    edge.assign(size_t(lines + 1), 0);
    for (int32_t i = 1; i <= int32_t(t.Count()); ++i) {
      const TSupportRec& r = t.Support(i);
      const int32_t line = r.Ref;
      // A support whose Ref names no existing line would index outside the vectors.
      if (line < 1 || line > lines) continue;
      if (r.Kind == skLineGlobal && global[size_t(line)] == 0) global[size_t(line)] = i;
      if (r.Kind == skLineEdge && edge[size_t(line)] == 0) edge[size_t(line)] = i;
    }
  }
};

}  // namespace

// Type and kind run in different orders: kinds 5, 6, 7 are types 0, 2, 1. Any other kind gives -1,
// which LineTypeToKind turns into 4, a kind the apply step ignores.
int32_t LineKindToType(int32_t kind) {
  switch (kind) {
    case 5: return 0;
    case 6: return 2;
    case 7: return 1;
    default: return -1;
  }
}

int32_t LineTypeToKind(int32_t type) {
  switch (type) {
    case 0: return 5;
    case 1: return 7;
    case 2: return 6;
    default: return 4;
  }
}

// A line number out of range or a line that is no bar yields the zero bed, so callers need no
// check before reading. The fields are copied bytewise because they are packed: stiffness takes
// bytes 0 to 11, behaviour 12 to 14, and the limit floats start at the odd offset 15.
TBarBed BarBedOf(const TKorvDataBase& db, int64_t line) {
  TBarBed bed;
  const TDBVonalObj& lines = db.Lines();
  if (line < 1 || line > lines.Count() || !IsBar(lines.GetKind(line))) return bed;
  const TLineAttrRec& a = lines.Attr(line);
  std::memcpy(bed.Stiffness, a.Raw + kBedStiffnessAt, sizeof bed.Stiffness);
  std::memcpy(bed.Behaviour, a.Raw + kBedBehaviourAt, sizeof bed.Behaviour);
  std::memcpy(bed.Limit, a.Raw + kBedLimitAt, sizeof bed.Limit);
  return bed;
}

// Writes without looking at the line's kind. The caller must pass the attribute of a beam or rib,
// since these bytes belong to the part whose meaning depends on the kind.
void PutBarBed(TLineAttrRec& a, const TBarBed& bed) {
  std::memcpy(a.Raw + kBedStiffnessAt, bed.Stiffness, sizeof bed.Stiffness);
  std::memcpy(a.Raw + kBedBehaviourAt, bed.Behaviour, sizeof bed.Behaviour);
  std::memcpy(a.Raw + kBedLimitAt, bed.Limit, sizeof bed.Limit);
}

uint8_t LineTypeFlags(TKorvDataBase& db, int64_t line, const TRibFilters& filters) {
  // 5 sets bits 0 and 2 together, as an edge line can take either support type. A rib on an edge
  // ends with 7, a beam away from edges with 2.
  uint8_t flags = IsEdgeLine(db, line, filters) ? 5 : 0;
  if (IsBar(db.Lines().GetKind(line))) flags |= 2;
  return flags;
}

void NormaliseLineSelection(TKorvDataBase& db, const TRibFilters& filters) {
  TDBVonalObj& lines = db.Lines();
  TDBTamaszObj& t = db.Supports();
  // The order matters. Domain boundaries come in first so that they pass the same filter as lines
  // picked directly, and unsuited supports and lines are dropped before the last two calls spread
  // the selection between supports and lines; otherwise a support of a foreign kind could bring
  // its line in.
  db.Domains().SelectLinesOfSelected(true);
  for (int64_t i = 1; i <= t.Count(); ++i)
    if (t.HasFlag(i, kFlagsSelected) && !IsSupportKind(kLineToolKinds, t.Support(i).Kind))
      t.SetFlag(i, kFlagsSelected, false);
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (lines.HasFlag(l, kFlagsSelected) && lines.GetKind(l) == lkPlain && !IsEdgeLine(db, l, filters))
      lines.SetFlag(l, kFlagsSelected, false);
  t.SelectSupportedLines();
  lines.SelectSupportsOfSelectedLines();
}

TLineSupportLists LineSupportValueLists(const TKorvDataBase& db) {
  const TDBTamaszObj& t = db.Supports();
  std::vector<double> k1, k2, f1, f2, bk, bl;
  for (int64_t i = 1; i <= t.Count(); ++i) {
    const TSupportRec& r = t.Support(i);
    if (!IsSupportKind(kLineToolKinds, r.Kind)) continue;
    // Components 0 to 2 are the translations and 3 to 5 the rotations, which the dialog offers in
    // separate lists.
    for (int c = 0; c < 6; ++c) {
      (c < 3 ? k1 : k2).push_back(Val(r.Stiffness[c]));
      (c < 3 ? f1 : f2).push_back(Val(r.Limit[c]));
    }
  }
  const TDBVonalObj& lines = db.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!IsBar(lines.GetKind(l))) continue;
    // Bed values go into lists of their own, with a round stiffness of 1e4 offered instead of 1e5.
    const TBarBed bed = BarBedOf(db, l);
    for (int c = 0; c < 3; ++c) {
      bk.push_back(bed.Stiffness[c]);
      bl.push_back(bed.Limit[c]);
    }
  }
  TLineSupportLists lists;
  lists.Stiffness = SupportValueList(std::move(k1), {0, 1e5}, 0, false);
  lists.Rotation = SupportValueList(std::move(k2), {0, 1e5}, 0, false);
  lists.Force = SupportValueList(std::move(f1), {}, 0, true);
  lists.Moment = SupportValueList(std::move(f2), {}, 0, true);
  lists.BedStiffness = SupportValueList(std::move(bk), {0, 1e4}, kLineStiffnessTolerance, false);
  lists.BedLimit = SupportValueList(std::move(bl), {}, 0, true);
  return lists;
}

// Lines are walked first and supports second, because the support pass builds on the CommonKind
// that the beds have left. The Fold calls gather each property over the selection into one common
// value, and the dialog's choices are derived only when both passes are done.
TLineSupportSurvey SurveyLineSupports(TKorvDataBase& db, const TRibFilters& filters) {
  TLineSupportSurvey s;
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  const TDBTamaszObj& t = db.Supports();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!lines.HasFlag(l, kFlagsSelected)) continue;
    const uint8_t flags = LineTypeFlags(db, l, filters);
    // The first line sets the mask and later ones narrow it, so a type stays allowed only if every
    // selected line can take it: a rib on an edge (7) with a plain edge line (5) leaves 5, and
    // adding a beam off the edge (2) leaves 0.
    s.LineTypesAllowed = s.Lines++ == 0 ? flags : uint8_t(s.LineTypesAllowed & flags);
    const uint8_t kind = lines.GetKind(l);
    if (IsBar(kind) || kind == lkElementEdge) {
      ++s.CountedLineCount;
      // Rigid lines are counted against bars and element edges only, which lets the totals be
      // compared below to tell all from some.
      if (lines.GetFpAttrValue(l) > 0) ++s.RigidLineCount;
    }
    if (IsBar(kind)) {
      const TBarBed bed = BarBedOf(db, l);
      for (size_t c = 0; c < 3; ++c) {
        FoldSupportValue(s.CommonBedStiffness[c], bed.Stiffness[c]);
        FoldSupportCode(s.CommonBedBehaviour[c], BehaviourToDialog(bed.Behaviour[c]));
        FoldSupportValue(s.CommonBedLimit[c], bed.Limit[c]);
      }
      // A bar without bed stiffness still takes part in the folding above but does not count as a
      // bed, so it leaves CommonKind at 4.
      if (bed.Any()) {
        s.CommonKind = 1;
        ++s.BedCount;
      }
    }
    if (kind == lkElementEdge && !s.OnMembraneEdge) {
      // Only the first surface in the line's chain is looked at, and its index is checked before
      // use. Once one membrane edge is found, the remaining lines skip this.
      TChainFile& chain = lines.GetSurfaceChain();
      int32_t first = 0;
      chain.First(l);
      if (chain.NextPayload(&first) != 0 && first >= 1 && first <= surfaces.Count()) {
        const uint8_t k = surfaces.Surface(first).Kind;
        s.OnMembraneEdge = k == ekPlaneStress || k == ekPlaneStrain;
      }
    }
  }
  // A common limit of 0 is shown as not set. This is done after the folding, so that a 0 has been
  // compared with the other bars' limits as a value.
  for (double& limit : s.CommonBedLimit)
    if (limit == 0) limit = kSupportUnset;
  for (int64_t i = 1; i <= t.Count(); ++i) {
    const TSupportRec r = t.Support(i);
    if (!t.HasFlag(i, kFlagsSelected) || !IsSupportKind(kLineToolKinds, r.Kind)) continue;
    const uint8_t own = r.Kind == skLineGlobal ? 0 : 2;
    // The first support sets the kind only if no bed was found; after a bed (1) it becomes mixed
    // (3). A later support of the other type also makes it 3: global then edge goes 4, 0, 3.
    if (s.Supports++ == 0) s.CommonKind = s.CommonKind == 4 ? own : 3;
    else if (s.CommonKind != own) s.CommonKind = 3;
    // Once the kinds are mixed, further supports add nothing to the common values. The first
    // support is still folded, even beside a bed.
    if (s.Supports > 1 && s.CommonKind == 3) continue;
    for (size_t c = 0; c < 6; ++c) {
      FoldSupportValue(s.CommonStiffness[c], r.Stiffness[c]);
      FoldSupportCode(s.CommonBehaviour[c], BehaviourToDialog(r.Behaviour[c]));
      FoldSupportValue(s.CommonLimit[c], r.Limit[c]);
    }
  }
  for (double& limit : s.CommonLimit)
    if (limit == 0) limit = kSupportUnset;
  // The dialog's choices.
  if (s.RigidLineCount > 0) {
    // With 4 counted lines, 4 rigid ones give message 1 without a selected support and 2 with one;
    // 3 rigid ones give message 3.
    if (s.RigidLineCount == s.CountedLineCount) s.RigidMessage = s.Supports == 0 ? 1 : 2;
    else s.RigidMessage = 3;
  }
  if (s.Lines > 0 && s.LineTypesAllowed != 0) {
    for (size_t k = 0; k < 3; ++k) s.AllowedTypes[k] = (s.LineTypesAllowed >> k) & 1;
    // The edge type is preferred where allowed, except on a membrane edge, which starts with
    // global. Without the edge type, bit 0 is clear too on any mask built above, and the bar bed
    // is what remains.
    if (s.AllowedTypes[2]) s.DefineType = s.OnMembraneEdge ? 0 : 2;
    else s.DefineType = s.AllowedTypes[0] ? 0 : 1;
    s.DefineEnabled = true;
  }
  // Mixed (3) and nothing (4) have no common type, so they rule out modifying. Where both modes
  // are possible, modifying is the one the dialog starts in.
  s.CommonType = s.CommonKind <= 2 ? s.CommonKind : -1;
  s.ModifyEnabled = s.CommonType >= 0;
  s.Mode = s.ModifyEnabled ? 1 : s.DefineEnabled ? 0 : 2;
  return s;
}

namespace {

// The line must be a beam or rib, because the bed is put back into its attribute unchecked. A
// negative stiffness or limit and a behaviour code of 0 or less mean "leave as it is", so only the
// given properties change. The rest of the attribute survives because the bed is patched into a
// copy of it.
bool ChangeBed(TKorvDataBase& db, int64_t l, const TSupportInput& in) {
  TDBVonalObj& lines = db.Lines();
  TLineAttrRec a = lines.Attr(l);
  TBarBed bed = BarBedOf(db, l);
  for (int c = 0; c < 3; ++c) {
    if (in.Working.Stiffness[c] >= 0) bed.Stiffness[c] = float(in.Working.Stiffness[c]);
    if (in.Working.Limit[c] >= 0) bed.Limit[c] = float(in.Working.Limit[c]);
    if (in.Behaviour[size_t(c)] > 0) bed.Behaviour[c] = uint8_t(BehaviourFromDialog(in.Behaviour[size_t(c)]));
  }
  PutBarBed(a, bed);
  return lines.SetAttr(l, a);
}

}  // namespace

TElementApplyResult ApplyLineSupports(TKorvDataBase& db, const TSupportInput& in, const TRibFilters& filters) {
  TElementApplyResult result;
  TDBVonalObj& lines = db.Lines();
  TDBTamaszObj& t = db.Supports();
  const uint8_t kind = in.Working.Kind;
  // Merges the input into a copy of support i and stores it under newKind. Count grows for every
  // support handled, Changed only when PutSupport reports a difference.
  auto change = [&](int32_t i, uint8_t newKind) {
    TSupportRec r = t.Support(i);
    MergeSupportValues(r, in, 0, 6);
    r.Kind = newKind;
    if (t.PutSupport(i, r)) result.Changed = true;
    ++result.Count;
  };
  // Any other kind, such as the 4 that stands for no type, leaves the model untouched and returns
  // an empty result.
  if (kind != skLineGlobal && kind != skLineEdge && kind != kSupportBarBed) return result;
  const int32_t lineCount = int32_t(lines.Count());
  if (in.Mode == 1) {
    if (kind == kSupportBarBed) {
      for (int32_t l = 1; l <= lineCount; ++l) {
        if (!lines.HasFlag(l, kFlagsSelected) || !IsBar(lines.GetKind(l))) continue;
        if (ChangeBed(db, l, in)) result.Changed = true;
        ++result.Count;
      }
    } else {
      // Each support is passed its own kind, so modifying never converts global to edge or back,
      // even in a mixed selection.
      const int32_t count = int32_t(t.Count());
      for (int32_t i = 1; i <= count; ++i)
        if (t.HasFlag(i, kFlagsSelected) && IsSupportKind(kLineToolKinds, t.Support(i).Kind)) change(i, t.Support(i).Kind);
    }
    return result;
  }
  // Built once, before the loop. Supports added on the way are missing from it, which does no
  // harm: each line is visited once and a new support refers only to the line being visited.
  const TLineSupportIndex index(db);
  for (int32_t l = 1; l <= lineCount; ++l) {
    if (!lines.HasFlag(l, kFlagsSelected)) continue;
    if (kind == kSupportBarBed) {
      if (!IsBar(lines.GetKind(l))) continue;
      if (ChangeBed(db, l, in)) result.Changed = true;
      ++result.Count;
      continue;
    }
    if (!IsEdgeLine(db, l, filters)) continue;
    // A support of the chosen kind is changed in place; one of the other kind is converted only if
    // there is none. Just a line without either gets a new record, so applying twice adds no
    // second support.
    const int32_t same = kind == skLineGlobal ? index.global[size_t(l)] : index.edge[size_t(l)];
    const int32_t other = kind == skLineGlobal ? index.edge[size_t(l)] : index.global[size_t(l)];
    if (same) change(same, kind);
    else if (other) change(other, kind);
    else {
      TSupportRec r = NewSupportRecord(in);
      // A line support refers to its line through Ref and takes the line's first end as its node.
      // The bordering surfaces and domains are stored with it.
      r.Node = lines.Line(l).N1;
      r.Ref = l;
      int32_t s[2], d[2];
      BorderingAreas(db, l, filters, s, d);
      r.Surface[0] = s[0], r.Surface[1] = s[1], r.Domain[0] = d[0], r.Domain[1] = d[1];
      t.AddSupport(r);
      result.Changed = true;
      ++result.Count;
    }
  }
  return result;
}

// Works out beforehand how many supports and beds would be left without any stiffness, and which
// text tells the user; the model is not written. When defining, the input alone decides; when
// modifying, each selected item is judged with the input merged in.
TZeroStiffness LineZeroStiffness(TKorvDataBase& db, const TSupportInput& in) {
  TZeroStiffness z;
  if (in.Mode == 0) {
    double sum = 0;
    for (int c = 0; c < 6; ++c) sum += in.Working.Stiffness[c];
    if (sum == 0) z.Text = 1710;
    return z;
  }
  const TDBTamaszObj& t = db.Supports();
  TDBVonalObj& lines = db.Lines();
  int32_t supports = 0, zero = 0;
  for (int64_t i = 1; i <= t.Count(); ++i) {
    if (!t.HasFlag(i, kFlagsSelected) || !IsSupportKind(kLineToolKinds, t.Support(i).Kind)) continue;
    ++supports;
    TSupportRec r = t.Support(i);
    // The merge works on a copy, so the table keeps its values while the outcome is tested.
    MergeSupportValues(r, in, 0, 6);
    double sum = 0;
    for (int c = 0; c < 6; ++c) sum += r.Stiffness[c];
    zero += sum == 0;
  }
  // Without a selected line support the result stays empty, and the beds are not examined.
  if (supports == 0) return z;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!lines.HasFlag(l, kFlagsSelected) || !IsBar(lines.GetKind(l))) continue;
    const TBarBed bed = BarBedOf(db, l);
    // A bed that has no stiffness already is not counted, since the input is not what takes it
    // away.
    if (!bed.Any()) continue;
    double sum = 0;
    // A negative input keeps the bed's own value: a bed of 1e4, 0, 0 with an input of 0 for x and
    // the rest unset sums to 0 and is counted.
    for (int c = 0; c < 3; ++c) sum += in.Working.Stiffness[c] >= 0 ? in.Working.Stiffness[c] : bed.Stiffness[c];
    zero += sum == 0;
  }
  return ZeroStiffnessOf(int32_t(lines.SelectedCount()), zero, 1714);
}
