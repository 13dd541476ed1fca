/*
 * Surveys, checks and writes interface elements of two kinds: node-to-node ones carried by a
 * single line, and line-to-line ones made of two long side lines joined by two rungs. Node
 * elements are found from the selected lines and each line's interface chain, line elements from a
 * file of candidates that FindLinePairs builds out of the selection. The survey merges the stored
 * values, the template brings the new ones back, and the apply functions either define whole
 * records or modify single values. Negative template values are markers rather than quantities,
 * and element and line numbers start at 1.
 */
#include "edit/elements/InterfaceElementEdit.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "edit/elements/ValueLists.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "edit/elements/GapElementEdit.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"

using texts::Fmt;
using texts::Qv;

namespace {

constexpr int32_t kTextOneZero = 1797, kTextAllZero = 1798, kTextOneSomeZero = 1799, kTextSomeZero = 1800;
// Units of the value rows by element kind: stiffness, rotational stiffness, force, moment.
constexpr int32_t kQuantities[2][4] = {{24, 23, 30, 31}, {25, 27, 32, 33}};
// Each number is the first of six consecutive texts, one per component: component 3 of the global
// stiffnesses uses 2221 + 3 = 2224, and the local ones begin right after, at 2227.
constexpr int32_t kTextGlobalStiffness = 2221, kTextLocalStiffness = 2227, kTextGlobalLimit = 2233,
                  kTextLocalLimit = 2239;

// Component k (0..5) of the six stiffnesses or limits, read and written by value.
float Stiff(const TInterfaceRec& r, size_t k) {
  // Copying the bytes works whatever the alignment of the field in the record. The index is not
  // checked, so k must stay below kInterfaceComponents.
  float v;
  std::memcpy(&v, reinterpret_cast<const char*>(&r) + offsetof(TInterfaceRec, Stiffness) + 4 * k, 4);
  return v;
}
void SetStiff(TInterfaceRec& r, size_t k, float v) {
  std::memcpy(reinterpret_cast<char*>(&r) + offsetof(TInterfaceRec, Stiffness) + 4 * k, &v, 4);
}
float Lim(const TInterfaceRec& r, size_t k) {
  float v;
  std::memcpy(&v, reinterpret_cast<const char*>(&r) + offsetof(TInterfaceRec, Limit) + 4 * k, 4);
  return v;
}
void SetLim(TInterfaceRec& r, size_t k, float v) {
  std::memcpy(reinterpret_cast<char*>(&r) + offsetof(TInterfaceRec, Limit) + 4 * k, &v, 4);
}

bool Selected(const TDBVonalObj& lines, int64_t i) { return lines.HasFlag(i, kFlagsSelected); }
bool NodeSelected(TKorvDataBase& db, int32_t n) { return db.Nodes().HasFlag(n, kFlagsSelected); }

// The interfaces of the line's chain.
std::vector<int32_t> InterfacesOf(TKorvDataBase& db, int64_t line) {
  // A line number outside the chain file gives an empty list, which callers treat like a line
  // without elements.
  TChainFile& chain = db.Lines().GetInterfaceChain();
  if (line < 1 || line > chain.Count()) return {};
  return chain.ChainValues(line);
}

void Merge(TInterfaceSurvey& s, const TInterfaceRec& r) {
  ++s.CollectedCount;
  MergeSingleValue(s.Position, r.Position, -1, -2);
  for (size_t k = 0; k < size_t(kInterfaceComponents); ++k) {
    MergeSingleValue(s.Stiffness[k], Stiff(r, k), -1, -2);
    MergeSingleValue(s.Limit[k], Lim(r, k), -1, -2);
  }
  // Direction 7 takes over whatever rule comes next, and 6 means the rules differ and stays so.
  // Rules 2, 2, 5 therefore leave 2, 2, 6. Rules above 5 are folded to 7.
  const int32_t rule = r.AxisRule > 5 ? 7 : r.AxisRule;
  if (s.Direction == 7) s.Direction = rule;
  else if (s.Direction != rule) s.Direction = 6;
  // The references are merged only while all rules so far agree, because the same fields mean
  // different things under different rules. Once the direction is 6 no reference is merged any
  // more.
  switch (s.Direction) {
    case 0: MergeIntValue(s.RefZ, r.ZReference, -1, -2); break;
    case 2:
      MergeIntValue(s.RefX, r.XReference, -1, -2);
      MergeIntValue(s.RefZ, r.ZReference, -1, -2);
      break;
    case 3:
    case 4:
      MergeIntValue(s.ElementOrNodeX, r.AxisRef, -1, -2);
      MergeIntValue(s.NodeZ, r.AxisRefZ, -1, -2);
      break;
    case 5:
      MergeIntValue(s.ElementOrNodeX, r.AxisRef, -1, -2);
      MergeIntValue(s.NodeZ, r.AxisRefZ, -1, -2);
      MergeBoolState(s.Follow, r.FollowGeometry == 1);
      break;
    default: break;
  }
}

// The modify-mode change of one stored record by the template; the names
// of the values that changed go to the summary.
void ModifyRecord(TInterfaceRec& r, const TInterfaceTemplate& t, bool limitsNeedStiffness) {
  // In the template a stiffness of -3 keeps the stored one. A limit of -3 keeps, -2 clears to 0,
  // and a negative position keeps the stored position.
  const TInterfaceRec& g = t.Rec;
  for (size_t k = 0; k < size_t(kInterfaceComponents); ++k) {
    const float s = Stiff(g, k);
    // The stiffness must be written before the limit, since the limit test reads the new
    // stiffness. With limitsNeedStiffness, a stored stiffness of 500 and limit of 20 changed by
    // stiffness 0 and limit -3 end as 0 and 0.
    if (s != -3) SetStiff(r, k, s);
    const float l = Lim(g, k);
    if (l == -2) SetLim(r, k, 0);
    else if (l != -3 && (!limitsNeedStiffness || Stiff(r, k) > 0)) SetLim(r, k, l);
    if (limitsNeedStiffness && Stiff(r, k) == 0) SetLim(r, k, 0);
  }
  const float position = g.Position;
  if (position >= 0) r.Position = position;
  // With an undefined direction the rule and all its references stay as stored. Otherwise the rule
  // is replaced, and a reference only when the template gives a positive number.
  if (t.DirectionUndefined) return;
  r.AxisRule = g.AxisRule;
  switch (g.AxisRule) {
    case 0:
      if (g.ZReference > 0) r.ZReference = g.ZReference;
      break;
    case 2:
      if (g.XReference > 0) r.XReference = g.XReference;
      if (g.ZReference > 0) r.ZReference = g.ZReference;
      break;
    case 3:
    case 4:
      if (g.AxisRef > 0) r.AxisRef = g.AxisRef;
      r.AxisRefZ = 0;
      break;
    case 5:
      if (g.AxisRef > 0) r.AxisRef = g.AxisRef;
      if (g.AxisRefZ > 0) r.AxisRefZ = g.AxisRefZ;
      if (!t.KeepFollow) r.FollowGeometry = g.FollowGeometry;
      break;
    default: break;
  }
}

// The define-mode record: the template with no negative limit.
TInterfaceRec DefineRecord(const TInterfaceTemplate& t) {
  // A new record has no stored value to keep, so the limit markers -2 and -3 both become 0.
  // Stiffnesses are copied as given, so a define template must carry real values there.
  TInterfaceRec r = t.Rec;
  for (size_t k = 0; k < size_t(kInterfaceComponents); ++k)
    if (Lim(r, k) < 0) SetLim(r, k, 0);
  return r;
}

// The change text of an apply that wrote count elements.
std::string Summary(const TInterfaceTemplate& t, int32_t count, const std::vector<bool>& differs, uint8_t kind) {
  const TInterfaceRec& g = t.Rec;
  const int32_t* q = kQuantities[kind == ikLines ? 1 : 0];
  // Picks the unit from the kind's row: components 0 to 2 use the first of a pair, 3 to 5 the
  // second, and limits lie two further on. Component 4 as a limit gives index 1 + 2 = 3, which is
  // 31 for node elements and 33 for line elements.
  auto value = [&](size_t k, bool limit, bool unit) {
    return Qv(q[(k < 3 ? 0 : 1) + (limit ? 2 : 0)], limit ? Lim(g, k) : Stiff(g, k), unit);
  };
  auto group = [&](bool limit) {
    return Fmt("(%s; %s; %s), (%s; %s; %s)", value(0, limit, false), value(1, limit, false), value(2, limit, true),
               value(3, limit, false), value(4, limit, false), value(5, limit, true));
  };
  std::string text;
  if (!t.Modify) {
    text = Format("%.3f; ", double(g.Position)) + group(false);
    // Only positive limits are summed, so that a negative marker cannot cancel a real limit and
    // hide the whole group.
    double limits = 0;
    for (size_t k = 0; k < size_t(kInterfaceComponents); ++k) limits += Lim(g, k) > 0 ? Lim(g, k) : 0;
    if (limits > 0) text += " / " + group(true);
  } else {
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (differs[0]) add(Format("%.3f", double(g.Position)));
    const bool global = g.AxisRule == iarGlobal && kind == ikNodes;
    for (size_t k = 0; k < size_t(kInterfaceComponents); ++k) {
      // The differs list has 13 entries: 0 is the position, 1 to 6 the stiffnesses and 7 to 12 the
      // limits.
      if (differs[1 + k])
        add(ExpandLetterEscapes(ProgramText((global ? kTextGlobalStiffness : kTextLocalStiffness) + int32_t(k)), true) +
            "=" + value(k, false, true));
      if (differs[7 + k])
        add(ExpandLetterEscapes(ProgramText((global ? kTextGlobalLimit : kTextLocalLimit) + int32_t(k)), true) + "=" +
            value(k, true, true));
    }
  }
  // In modify mode the text is empty when no value differed, and then no count is put in front
  // either.
  if (text.empty()) return text;
  return count > 1 ? Format("%dx (%s)", count, text) : "(" + text + ")";
}

// Which template values (position, stiffnesses, limits) differ from the stored record.
void NoteDifferences(const TInterfaceRec& stored, const TInterfaceTemplate& t, std::vector<bool>& differs) {
  // Flags are only ever set, so one list gathers the differences over all elements of an apply.
  // Negative template values are markers and are not noted, and the comparison is exact.
  const TInterfaceRec& g = t.Rec;
  if (g.Position >= 0 && g.Position != stored.Position) differs[0] = true;
  for (size_t k = 0; k < size_t(kInterfaceComponents); ++k) {
    if (Stiff(g, k) >= 0 && Stiff(g, k) != Stiff(stored, k)) differs[1 + k] = true;
    if (Lim(g, k) >= 0 && Lim(g, k) != Lim(stored, k)) differs[7 + k] = true;
  }
}

bool PlainOrOverwritable(uint8_t kind, bool overwrite) { return kind == lkPlain || overwrite; }

}  // namespace

// Maps a record's axis rule to the dialog's choice. Rules 0 and 1 trade places, 3 and 4 share one
// choice, and anything unknown gives -1.
int32_t InterfaceRuleToDialog(int32_t rule) {
  switch (rule) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 2;
    case 3:
    case 4: return 3;
    case 5: return 4;
    default: return -1;
  }
}

// Collects the common values of the selected elements and counts what stands in the way of
// modifying them. Selected counts every candidate or selected line, CollectedCount only those
// whose stored record was merged.
TInterfaceSurvey SurveyInterfaceSelection(TKorvDataBase& db, uint8_t kind, const TSwapFile* candidates) {
  TInterfaceSurvey s;
  TDBVonalObj& lines = db.Lines();
  TDBInterfaceObj& faces = db.Interfaces();
  if (kind == ikLines) {
    // The search runs only when the caller brings no candidates. Its result is owned here, while
    // found merely points to whichever file is in use and must not outlive it.
    const std::unique_ptr<TSwapFile> own = candidates ? nullptr : faces.FindLineCandidates();
    const TSwapFile* found = candidates ? candidates : own.get();
    for (int64_t c = 1; c <= found->Count(); ++c) {
      TInterfaceCandidate cand{};
      found->Get(c, &cand);
      ++s.Selected;
      const int32_t e = cand.Interface;
      if (e <= 0 || e > faces.Count()) {
        s.NeedsDefine = true;
        continue;
      }
      Merge(s, faces.Interface(e));
    }
    return s;
  }
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!Selected(lines, i)) continue;
    ++s.Selected;
    if (lines.GetFpAttrValue(i) >= 1) {
      ++s.RigidBodyCount;
      continue;
    }
    const uint8_t k = lines.GetKind(i);
    const std::vector<int32_t> chain = InterfacesOf(db, i);
    // Without an interface on the line there is nothing to modify, only to define. A line of
    // another kind than plain is noted separately, since defining there means replacing what it
    // carries.
    if ((k != lkInterface0 && k != lkInterface1) || chain.empty()) {
      s.NeedsDefine = true;
      if (k != lkPlain) s.NotPlain = true;
      continue;
    }
    // Only a line with exactly one element, and that of the node kind, can be merged. A rung of a
    // line element, or a line with two elements, counts as foreign.
    if (chain.size() == 1 && chain[0] >= 1 && chain[0] <= faces.Count() && faces.Interface(chain[0]).Kind == ikNodes) {
      Merge(s, faces.Interface(chain[0]));
      continue;
    }
    ++s.ForeignCount;
  }
  return s;
}

TInterfaceValueLists InterfaceValueLists(TKorvDataBase& db, uint8_t kind) {
  // Both stiffness lists are seeded with 0, whether or not an element has it. Limits enter only
  // above 0, because 0 stands for no limit.
  std::vector<double> stiff{0}, rot{0}, forces, moments;
  TDBInterfaceObj& faces = db.Interfaces();
  for (int64_t i = 1; i <= faces.Count(); ++i) {
    const TInterfaceRec& r = faces.Interface(i);
    // The two kinds are measured in different units, so their values must not share a list.
    if (r.Kind != kind) continue;
    for (size_t k = 0; k < size_t(kInterfaceComponents); ++k) {
      const float s = Stiff(r, k), l = Lim(r, k);
      if (s >= 0) (k < 3 ? stiff : rot).push_back(s);
      if (l > 0) (k < 3 ? forces : moments).push_back(l);
    }
  }
  TInterfaceValueLists out;
  out.Stiffnesses = DistinctSorted(std::move(stiff), 0.01, 0);
  out.RotStiffnesses = DistinctSorted(std::move(rot), 0.01, 0);
  out.LimitForces = DistinctSorted(std::move(forces), 0.01, 0);
  out.LimitMoments = DistinctSorted(std::move(moments), 0.01, 0);
  return out;
}

// Foretells, without changing the model, how many elements would end up with no stiffness at all
// if the template were applied. An empty text means none would.
std::string ZeroStiffnessMessage(TKorvDataBase& db, const TInterfaceTemplate& t, const TSwapFile* candidates) {
  TDBInterfaceObj& faces = db.Interfaces();
  TDBVonalObj& lines = db.Lines();
  auto sumOf = [&t](const TInterfaceRec* stored) {
    double sum = 0;
    for (size_t k = 0; k < size_t(kInterfaceComponents); ++k) {
      const float given = Stiff(t.Rec, k);
      // A given value wins, a marker falls back to the stored value, and a new element has 0
      // there. A template of 0 for the first component and -3 for the rest, on an element with
      // stiffness in the first only, sums to 0.
      sum += given >= 0 ? given : stored ? Stiff(*stored, k) : 0.0f;
    }
    return sum;
  };
  // The elements the apply would write: those already standing and the new ones.
  std::vector<char> counted(size_t(faces.Count()) + 1, 0);
  int32_t n = 0, zero = 0, fresh = 0;
  auto existing = [&](int32_t e) {
    // An element can turn up more than once, so the mark keeps it from being counted twice.
    if (e < 1 || e > faces.Count() || counted[size_t(e)]) return;
    counted[size_t(e)] = 1;
    ++n;
    if (sumOf(&faces.Interface(e)) == 0) ++zero;
  };
  if (t.Rec.Kind == ikLines) {
    const std::unique_ptr<TSwapFile> own = candidates ? nullptr : faces.FindLineCandidates();
    const TSwapFile* found = candidates ? candidates : own.get();
    for (int64_t c = 1; c <= found->Count(); ++c) {
      TInterfaceCandidate cand{};
      found->Get(c, &cand);
      if (cand.Interface > 0) existing(cand.Interface);
      else if (!t.Modify) ++fresh;
    }
  } else {
    for (int64_t i = 1; i <= lines.Count(); ++i) {
      if (!Selected(lines, i) || lines.GetFpAttrValue(i) >= 1) continue;
      const std::vector<int32_t> chain = InterfacesOf(db, i);
      const uint8_t k = lines.GetKind(i);
      if (k == lkInterface0 && chain.size() == 1 && chain[0] <= faces.Count() && faces.Interface(chain[0]).Kind == ikNodes)
        existing(chain[0]);
      else if (!t.Modify && chain.empty()) ++fresh;
    }
  }
  // New elements all get the same template values, so one sum decides for all of them. With two
  // sound elements standing and three new ones at zero, n is 5 and zero is 3.
  if (fresh > 0) {
    n += fresh;
    if (sumOf(nullptr) == 0) zero += fresh;
  }
  if (zero == 0) return {};
  if (zero == n) return ProgramText(n == 1 ? kTextOneZero : kTextAllZero);
  return Fmt(ProgramText(n == 1 ? kTextOneSomeZero : kTextSomeZero), n, zero);
}

// --- node-to-node ---

bool SyncNodeInterfaceSelection(TKorvDataBase& db) {
  TDBVonalObj& lines = db.Lines();
  TDBInterfaceObj& faces = db.Interfaces();
  bool changed = false;
  auto select = [&](int32_t l, bool on) {
    // Only a real change of state is written, so that the returned flag stays true to what
    // happened.
    if (l < 1 || l > lines.Count() || Selected(lines, l) == on) return;
    lines.SetFlag(l, kFlagsSelected, on);
    changed = true;
  };
  for (int64_t i = 1; i <= faces.Count(); ++i) {
    const TInterfaceRec& r = faces.Interface(i);
    if (r.Kind == ikLines) {
      if (faces.HasFlag(i, kFlagsSelected)) {
        faces.SetFlag(i, kFlagsSelected, false);
        changed = true;
      }
      select(r.Lines[0], false);
      select(r.Lines[1], false);
    } else if (r.Kind == ikNodes && faces.HasFlag(i, kFlagsSelected)) {
      select(r.Lines[0], true);
    }
  }
  // The call must stay on the left of the ||, otherwise the edges would be left selected whenever
  // something had already changed.
  return UnselectSurfaceAndDomainEdges(db) || changed;
}

// Returns the gravest problem among the selected lines: 3 for a line belonging to a member, 2 for
// an edge of a surface or domain, 1 for a line whose sides cannot be told apart or that is a rung,
// 0 for none. It also alters the selection, because the lines of selected node elements are
// selected first.
int32_t NodeInterfaceProblem(TKorvDataBase& db) {
  TDBVonalObj& lines = db.Lines();
  TDBInterfaceObj& faces = db.Interfaces();
  for (int64_t i = 1; i <= faces.Count(); ++i)
    if (faces.Interface(i).Kind == ikNodes && faces.HasFlag(i, kFlagsSelected)) {
      const int32_t l = faces.Interface(i).Lines[0];
      if (l >= 1 && l <= lines.Count()) lines.SetFlag(l, kFlagsSelected, true);
    }
  int32_t problem = 0;
  for (int64_t i = 1; i <= lines.Count() && problem < 3; ++i) {
    if (!Selected(lines, i)) continue;
    if (IsSurfaceOrDomainEdge(db, i)) problem = std::max(problem, 2);
    if (lines.GetMember(i) != 0) problem = 3;
    const uint8_t k = lines.GetKind(i);
    // A line that already carries a node element has its sides on record, so the state of its end
    // nodes does not matter.
    if (k == lkInterface0) continue;
    const TLineNodeRec n = lines.Line(i);
    // Exactly one end node has to be selected, since that one becomes the first side. Both or
    // neither leave the order open.
    if (k == lkInterface1 || NodeSelected(db, n.N1) == NodeSelected(db, n.N2)) problem = std::max(problem, 1);
  }
  return problem;
}

// Removes the lines that cannot take a node element instead of reporting them as
// NodeInterfaceProblem does. Returns true when a line without an element has both or neither of
// its end nodes selected.
bool ReduceNodeInterfaceSelection(TKorvDataBase& db) {
  SyncNodeInterfaceSelection(db);
  TDBVonalObj& lines = db.Lines();
  bool ambiguous = false;
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!Selected(lines, i)) continue;
    const uint8_t k = lines.GetKind(i);
    if (k == lkInterface1) {
      lines.SetFlag(i, kFlagsSelected, false);
      continue;
    }
    if (k != lkInterface0) {
      const TLineNodeRec n = lines.Line(i);
      if (NodeSelected(db, n.N1) == NodeSelected(db, n.N2)) ambiguous = true;
    }
    if (lines.GetMember(i) != 0) lines.SetFlag(i, kFlagsSelected, false);
  }
  return ambiguous;
}

// Writes the template to the selected lines, skipping those of rigid bodies. Define mode creates
// or fully replaces elements, modify mode changes only what the template gives.
TElementApplyResult ApplyNodeInterfaces(TKorvDataBase& db, const TInterfaceTemplate& t) {
  TElementApplyResult out;
  TDBVonalObj& lines = db.Lines();
  TDBInterfaceObj& faces = db.Interfaces();
  std::vector<bool> differs(13, false);
  const int64_t count = lines.Count();
  for (int64_t f = 1; f <= count; ++f) {
    if (!Selected(lines, f) || lines.GetFpAttrValue(f) >= 1) continue;
    const uint8_t kind = lines.GetKind(f);
    if (kind != lkInterface0 && t.Modify) continue;
    // Never on an edge of a surface element or of a domain.
    if (IsSurfaceOrDomainEdge(db, f)) continue;
    const TLineNodeRec ends = lines.Line(f);
    const bool s1 = NodeSelected(db, ends.N1), s2 = NodeSelected(db, ends.N2);
    // The selected end becomes the first side: for a line from node 7 to node 12 with only 12
    // selected, Side1 is 12 and Side2 is 7.
    auto orderBySelection = [&](TInterfaceRec& r) {
      r.Side1 = s1 ? ends.N1 : ends.N2;
      r.Side2 = s1 ? ends.N2 : ends.N1;
    };
    auto carry = [f](TInterfaceRec& r) {
      r.Kind = ikNodes;
      std::memset(r.Lines, 0, sizeof r.Lines);
      r.Lines[0] = int32_t(f);
    };
    const std::vector<int32_t> chain = (kind == lkInterface0 || kind == lkInterface1) ? InterfacesOf(db, f)
                                                                                        : std::vector<int32_t>{};
    if (!t.Modify) {
      TInterfaceRec r = DefineRecord(t);
      if (chain.empty()) {
        if (PlainOrOverwritable(kind, t.Overwrite)) {
          if (kind != lkPlain) {
            // Both selections are saved around the clearing and restored in reverse order, because
            // the lines still to come are judged by them. The mask has just the bit of the line's
            // present kind.
            lines.SaveSelection();
            db.Nodes().SaveSelection();
            lines.ClearElements(f, uint16_t(1u << kind));
            db.Nodes().RestoreSelection();
            lines.RestoreSelection();
          }
          lines.SetKind(f, lkInterface0);
          orderBySelection(r);
          carry(r);
          faces.AddInterface(r);
          out.Changed = true;
        }
        ++out.Count;
        continue;
      }
      if (chain.size() != 1) continue;
      const TInterfaceRec g = faces.Interface(chain[0]);
      if (g.Kind != ikNodes) continue;
      // When the end nodes do not single out a side, the stored order is kept, so redefining an
      // element does not turn it round.
      if (s1 == s2) {
        r.Side1 = g.Side1;
        r.Side2 = g.Side2;
      } else {
        orderBySelection(r);
      }
      carry(r);
      out.Changed = out.Changed || std::memcmp(&r, &g, sizeof r) != 0;
      faces.PutInterface(chain[0], r);
      ++out.Count;
      continue;
    }
    if (chain.size() != 1 || faces.Interface(chain[0]).Kind != ikNodes) continue;
    const TInterfaceRec g = faces.Interface(chain[0]);
    TInterfaceRec r = g;
    NoteDifferences(g, t, differs);
    // For node elements a limit needs a stiffness in the same component, so it is cleared where
    // the stiffness is 0. Line elements pass false and keep theirs.
    ModifyRecord(r, t, true);
    if (s1 != s2) {
      orderBySelection(r);
      carry(r);
    }
    out.Changed = out.Changed || std::memcmp(&r, &g, sizeof r) != 0;
    faces.PutInterface(chain[0], r);
    ++out.Count;
  }
  if (out.Count > 0) out.Summary = Summary(t, out.Count, differs, ikNodes);
  return out;
}

// Works through the candidates rather than the selected lines, as one line element needs four
// lines found together. Without given candidates it searches for them itself.
TElementApplyResult ApplyLineInterfaces(TKorvDataBase& db, const TInterfaceTemplate& t, const TSwapFile* candidates) {
  TElementApplyResult out;
  TDBVonalObj& lines = db.Lines();
  TDBInterfaceObj& faces = db.Interfaces();
  std::vector<bool> differs(13, false);
  const std::unique_ptr<TSwapFile> own = candidates ? nullptr : faces.FindLineCandidates();
  const TSwapFile* found = candidates ? candidates : own.get();
  for (int64_t c = 1; c <= found->Count(); ++c) {
    TInterfaceCandidate cand{};
    found->Get(c, &cand);
    const int32_t e = cand.Interface;
    // Number 0 stands for a pair without an element, which modify mode has nothing to change on.
    // Numbers beyond the last element are skipped in both modes.
    if (e > faces.Count() || (e <= 0 && t.Modify)) continue;
    // Takes sides and rungs from the candidate and marks both rungs as interface lines. It runs in
    // modify mode too, so a changed side order also counts as a change.
    auto place = [&](TInterfaceRec& r) {
      r.Kind = ikLines;
      r.Side1 = cand.Side1;
      r.Side2 = cand.Side2;
      std::memset(r.Lines, 0, sizeof r.Lines);
      r.Lines[0] = cand.StartRung;
      r.Lines[1] = cand.EndRung;
      lines.SetKind(cand.StartRung, lkInterface1);
      lines.SetKind(cand.EndRung, lkInterface1);
    };
    if (!t.Modify) {
      TInterfaceRec r = DefineRecord(t);
      r.AxisRule = iarLine;
      place(r);
      if (e <= 0) {
        faces.AddInterface(r);
        out.Changed = true;
      } else {
        // The comparison must come before PutInterface, after which the stored record would equal
        // the new one.
        out.Changed = out.Changed || std::memcmp(&r, &faces.Interface(e), sizeof r) != 0;
        faces.PutInterface(e, r);
      }
      ++out.Count;
      continue;
    }
    const TInterfaceRec g = faces.Interface(e);
    if (g.Kind != ikLines) continue;
    TInterfaceRec r = g;
    place(r);
    NoteDifferences(g, t, differs);
    ModifyRecord(r, t, false);
    out.Changed = out.Changed || std::memcmp(&r, &g, sizeof r) != 0;
    faces.PutInterface(e, r);
    ++out.Count;
  }
  if (out.Count > 0) out.Summary = Summary(t, out.Count, differs, ikLines);
  return out;
}

// --- line-to-line selection ---

namespace {

constexpr int32_t kTextFindingLinePairs = 2773;

}  // namespace

// Finds quadrilaterals among the selected lines, going from rung x (p to q) along a (p to p2),
// over rung y (p2 to q2), and back along b (q2 to q). With x = 1-2, a = 1-4, y = 4-3 and b = 2-3,
// p is 1, q is 2, p2 is 4 and q2 is 3. The caller owns the returned file.
std::unique_ptr<TSwapFile> FindLinePairs(TKorvDataBase& db) {
  auto result = std::make_unique<TSwapFile>();
  result->Create(int32_t(sizeof(TInterfaceCandidate)));
  TDBVonalObj& lines = db.Lines();
  TDBCspObj& nodes = db.Nodes();
  TDBInterfaceObj& faces = db.Interfaces();
  const TDBFeluletObj& surfaces = db.Surfaces();
  const int32_t lineCount = int32_t(lines.Count());
  const int64_t faceCount = faces.Count();
  auto validLine = [&](int32_t l) { return l >= 1 && l <= lineCount; };
  auto validFace = [&](int32_t k) { return k >= 1 && k <= faceCount; };
  auto selectedNode = [&](int32_t n) { return nodes.HasFlag(n, kFlagsSelected); };
  auto bothSelected = [&](int32_t l) { return selectedNode(lines.Line(l).N1) && selectedNode(lines.Line(l).N2); };
  // Gives the other end of the line, provided that n is one of its ends.
  auto farOf = [&](int32_t l, int32_t n) { return lines.Line(l).N1 == n ? lines.Line(l).N2 : lines.Line(l).N1; };

  TChainFile& nodeLines = nodes.GetLineChain();
  TChainFile& interfaceChain = lines.GetInterfaceChain();
  TChainFile& domainChain = lines.GetDomainChain();
  // An end line: a selected plain or end line, no long line of an element
  // in its chain, not on a domain's edge.
  std::vector<char> canEnd(size_t(lineCount) + 1, 0), canLong(size_t(lineCount) + 1, 0);
  for (int32_t l = 1; l <= lineCount; ++l) {
    if (!lines.HasFlag(l, kFlagsSelected) || lines.Line(l).N1 == lines.Line(l).N2) continue;
    const uint8_t k = lines.GetKind(l);
    // A plain line may serve as a long line as well as a rung. Edges and ribs can only be long
    // lines, and existing interface lines only rungs.
    canLong[size_t(l)] = k == lkRib || k == lkElementEdge || k == lkPlainEdge || k == lkPlain;
    if (k != lkPlain && k != lkInterface1) continue;
    if (domainChain.First(l) != 0) continue;
    bool side = false;
    for (const int32_t f : interfaceChain.ChainValues(l))
      if (validFace(f) && faces.Interface(f).Kind == ikLines &&
          (faces.Interface(f).Side1 == l || faces.Interface(f).Side2 == l))
        side = true;
    canEnd[size_t(l)] = !side;
  }
  std::vector<char> used(size_t(lineCount) + 1, 0), found(size_t(faceCount) + 1, 0);
  // Lists the usable long lines at a node, each with its far end. The output is emptied first, so
  // the two lists can be reused for every x.
  auto longAt = [&](int32_t n, std::vector<std::array<int32_t, 2>>& out) {
    out.clear();
    for (const int32_t l : nodeLines.ChainValues(n))
      if (validLine(l) && canLong[size_t(l)]) out.push_back({l, farOf(l, n)});
  };
  std::vector<std::array<int32_t, 2>> atP, atQ;
  // The four lines of each quadrilateral taken: four plain lines are found
  // once with either pair as the long lines, and only the first makes one.
  std::set<std::array<int32_t, 4>> quadrilaterals;

  db.ProgressBegin(kTextFindingLinePairs, double(lineCount));
  for (int32_t x = 1; x <= lineCount; ++x) {
    db.ProgressStep();
    if (!canEnd[size_t(x)]) continue;
    // Marked before the search, so that a later pass starting from the opposite rung does not find
    // the same quadrilateral again.
    used[size_t(x)] = 1;
    const int32_t p = lines.Line(x).N1, q = lines.Line(x).N2;
    longAt(p, atP);
    if (atP.empty()) continue;
    longAt(q, atQ);
    for (const auto& [a, p2] : atP) {
      // A long line ending at q would run parallel to x, and one ending at p would go nowhere.
      if (a == x || p2 == q || p2 == p) continue;
      for (const int32_t y : nodeLines.ChainValues(p2)) {
        if (!validLine(y) || y == a || !canEnd[size_t(y)] || used[size_t(y)]) continue;
        const int32_t q2 = farOf(y, p2);
        // The fourth corner must differ from the other three, or the figure would collapse into a
        // triangle or a line.
        if (q2 == p || q2 == q || q2 == p2) continue;
        for (const auto& [b, bFar] : atQ) {
          if (b == x || b == y || b == a || bFar != q2) continue;
          if (lines.FindLineAt(p, q2) != 0 || lines.FindLineAt(p2, q) != 0) continue;  // a diagonal
          // The long line with both end nodes selected becomes the first side. If that does not
          // hold for a, b takes the place.
          const bool aFirst = bothSelected(a);
          const int32_t lineA = aFirst ? a : b, lineB = aFirst ? b : a;
          // The elements already on line A decide, the first one that applies.
          bool dropped = false;
          int32_t existing = 0;
          // True when either long line is an edge of the surface. A surface element joining two
          // such surfaces already fills the gap, so the pair is dropped.
          auto edgeOf = [&](int32_t surface) {
            return surface >= 1 && surface <= surfaces.Count() &&
                   (surfaces.IndexOfEdge(surface, lineA) != 0 || surfaces.IndexOfEdge(surface, lineB) != 0);
          };
          for (const int32_t k : interfaceChain.ChainValues(lineA)) {
            if (!validFace(k)) continue;
            const TInterfaceRec& f = faces.Interface(k);
            if (f.Kind == ikNodes && (f.Lines[0] == x || f.Lines[0] == y)) {
              dropped = true;
              break;
            }
            if (f.Kind == ikLines && ((f.Side1 == lineA && f.Side2 == lineB) || (f.Side1 == lineB && f.Side2 == lineA))) {
              existing = k;
              break;
            }
            if (f.Kind == ikSurfaces && edgeOf(f.Side1) && edgeOf(f.Side2)) {
              dropped = true;
              break;
            }
          }
          if (dropped) continue;
          // Sorting makes the key independent of the order of discovery: 12, 5, 9, 7 and 9, 7, 12,
          // 5 both become 5, 7, 9, 12. A dropped pairing never gets this far, so it does not block
          // the other pair of the same four lines.
          std::array<int32_t, 4> four{x, y, a, b};
          std::sort(four.begin(), four.end());
          if (!quadrilaterals.insert(four).second) continue;
          TInterfaceCandidate c{};
          if (existing > 0) {
            const TInterfaceRec& f = faces.Interface(existing);
            // A standing element keeps its own order of sides and rungs. Marking it as found keeps
            // the closing loop from appending it again.
            c = {existing, f.Side1, f.Side2, f.Lines[0], f.Lines[1], {0, 0}};
            found[size_t(existing)] = 1;
          } else {
            // The start rung is the one touching the first node of line A. If line A runs from 4
            // to 9 and y holds node 4, y is the start and x the end.
            const int32_t start = lines.Line(lineA).N1;
            const bool xAtStart = lines.Line(x).N1 == start || lines.Line(x).N2 == start;
            c = {0, lineA, lineB, xAtStart ? x : y, xAtStart ? y : x, {0, 0}};
          }
          result->Append(&c);
        }
      }
    }
  }
  // The selected elements the search did not meet keep their own lines.
  for (int64_t k = 1; k <= faceCount; ++k) {
    const TInterfaceRec& f = faces.Interface(k);
    if (found[size_t(k)] || f.Kind != ikLines || !faces.HasFlag(k, kFlagsSelected)) continue;
    int32_t lineA = f.Side1, lineB = f.Side2, end1 = f.Lines[0], end2 = f.Lines[1];
    if (validLine(lineA) && validLine(lineB) && lines.HasFlag2(lineB, kFlagsSelected) &&
        !lines.HasFlag2(lineA, kFlagsSelected)) {
      // If only the second side carries the selection flag, the sides trade places. The rungs are
      // then swapped too when the second one touches the start of the new first side, which keeps
      // the start rung at the start.
      std::swap(lineA, lineB);
      const int32_t start = lines.Line(lineA).N1;
      if (validLine(end2) && (lines.Line(end2).N1 == start || lines.Line(end2).N2 == start)) std::swap(end1, end2);
    }
    const TInterfaceCandidate c{int32_t(k), lineA, lineB, end1, end2, {0, 0}};
    result->Append(&c);
  }
  db.ChangedAndProcess({1, 2, 3, 4});
  db.ProgressEnd();
  return result;
}

// True only if each selected line is a side or a rung of at least one candidate. An empty file
// gives false, even when no line is selected.
bool CandidatesCoverSelection(TKorvDataBase& db, const TSwapFile& candidates) {
  if (candidates.Count() == 0) return false;
  TDBVonalObj& lines = db.Lines();
  std::vector<char> inOne(size_t(lines.Count()) + 1, 0);
  for (int64_t c = 1; c <= candidates.Count(); ++c) {
    TInterfaceCandidate cand{};
    candidates.Get(c, &cand);
    for (const int32_t l : {cand.Side1, cand.Side2, cand.StartRung, cand.EndRung})
      if (l >= 1 && l <= lines.Count()) inOne[size_t(l)] = 1;
  }
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.HasFlag(i, kFlagsSelected) && !inOne[size_t(i)]) return false;
  return true;
}
