/*
 * Reads the selected nodes and nodal supports into what the tool's dialog shows and writes the
 * dialog's input back to the support table. NormaliseNodalSelection settles the selection that
 * SurveyNodalSupports then folds into common kinds and values; ApplyNodalSupports either merges
 * the input into the selected supports or gives each selected node a support, changing a matching
 * one where it finds it. Nodes, lines and supports count from 1, and 0 stands for none. The lines
 * at a node come from a chain that keeps its own position, so they are gathered in a vector before
 * they are examined.
 */
#include "edit/elements/NodalSupportEdit.h"

#include <algorithm>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"

namespace {

// One bit per kind, bits 0 to 3; a support of kind 4 or above is passed over by the survey, the
// apply step and the zero check.
constexpr uint16_t kNodalToolKinds = 0x0F;  // global, bar, edge, reference

bool Selected(const TDBTamaszObj& t, int64_t i) { return t.HasFlag(i, kFlagsSelected); }

// The components a support of the kind carries.
void ComponentsOf(uint8_t kind, int32_t (&comps)[6], int32_t& n) {
  // A reference support carries one translation (component 0) and one rotation (component 3); the
  // value lists and the apply step leave its other four slots alone.
  n = 0;
  if (kind == skByReference) {
    comps[n++] = 0;
    comps[n++] = 3;
  } else {
    for (int32_t c = 0; c < 6; ++c) comps[n++] = c;
  }
}

// The nodal supports (kinds 0..4 on a node of the table) per node, as a
// linked list in table order; the apply step adds to it as it goes.
struct TNodeSupports {
  // head is indexed by node and next by support; 0 ends a list, which works because no support has
  // index 0.
  std::vector<int32_t> head, next;
  explicit TNodeSupports(const TKorvDataBase& db) {
    const TDBTamaszObj& t = db.Supports();
    const int64_t nodes = db.Nodes().Count();
    head.assign(size_t(nodes + 1), 0);
    next.assign(size_t(t.Count() + 1), 0);
    // These tails last only as long as the constructor; ApplyNodalSupports builds its own from the
    // finished lists.
    std::vector<int32_t> tail(size_t(nodes + 1), 0);
    for (int32_t i = 1; i <= int32_t(t.Count()); ++i) Add(t.Support(i).Kind, t.Support(i).Node, i, tail);
  }
  void Add(uint8_t kind, int32_t node, int32_t i, std::vector<int32_t>& tail) {
    if (!IsSupportKind(kNodalSupportKinds, kind) || node < 1 || size_t(node) >= head.size()) return;
    // A support added during the apply step has an index past the table size seen by the
    // constructor, so next grows with it.
    if (size_t(i) >= next.size()) next.resize(size_t(i) + 1, 0);
    if (tail[size_t(node)] == 0) head[size_t(node)] = i;
    else next[size_t(tail[size_t(node)])] = i;
    tail[size_t(node)] = i;
  }
  // The first support of the node of the kind whose target is ref (any when ref < 0).
  int32_t Find(const TDBTamaszObj& t, int32_t node, uint8_t kind, int32_t ref) const {
    // Lists run in table order, so among several matching supports the one with the lowest index
    // is found and the others stay as they are.
    for (int32_t i = head[size_t(node)]; i != 0; i = next[size_t(i)]) {
      const TSupportRec& r = t.Support(i);
      if (r.Kind == kind && (ref < 0 || r.Ref == ref)) return i;
    }
    return 0;
  }
};

}  // namespace

// The reference is last among the kinds but second among the types: kinds 1, 2, 3 become types 2,
// 3, 1. An unknown kind gives -1, no type.
int32_t NodalKindToType(int32_t kind) {
  switch (kind) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    default: return -1;
  }
}

// The inverse for types 0 to 3. Any other type gives kind 4, which is outside kNodalToolKinds, so
// ApplyNodalSupports returns without writing.
int32_t NodalTypeToKind(int32_t type) {
  switch (type) {
    case 0: return 0;
    case 1: return 3;
    case 2: return 1;
    case 3: return 2;
    default: return 4;
  }
}

void NormaliseNodalSelection(TKorvDataBase& db) {
  TDBTamaszObj& t = db.Supports();
  for (int64_t i = 1; i <= t.Count(); ++i)
    if (Selected(t, i) && !IsSupportKind(kNodalToolKinds, t.Support(i).Kind)) t.SetFlag(i, kFlagsSelected, false);
  // Comes after the loop so that supports the tool cannot edit have lost their selection before
  // nodes are selected from it.
  t.SelectSupportedNodes();
}

TSupportValueLists NodalSupportValueLists(const TKorvDataBase& db) {
  const TDBTamaszObj& t = db.Supports();
  std::vector<double> k1, k2, f1, f2;
  // Goes over the whole table, selected or not, so the lists offer every value in use on these
  // kinds of support.
  for (int64_t i = 1; i <= t.Count(); ++i) {
    const TSupportRec& r = t.Support(i);
    if (r.Kind > skEdgeNodal && r.Kind != skByReference) continue;
    int32_t comps[6], n;
    ComponentsOf(r.Kind, comps, n);
    for (int32_t j = 0; j < n; ++j) {
      const int32_t c = comps[j];
      (c < 3 ? k1 : k2).push_back(Val(r.Stiffness[c]));
      (c < 3 ? f1 : f2).push_back(Val(r.Limit[c]));
    }
  }
  TSupportValueLists lists;
  lists.Stiffness = SupportValueList(std::move(k1), {0, 1e10}, 0, false);
  lists.Rotation = SupportValueList(std::move(k2), {0, 1e10}, 0, false);
  lists.Force = SupportValueList(std::move(f1), {}, 0, true);
  lists.Moment = SupportValueList(std::move(f2), {}, 0, true);
  return lists;
}

uint8_t NodeBarEdgeFlags(TKorvDataBase& db, int32_t node, const TRibFilters& filters) {
  TDBVonalObj& lines = db.Lines();
  TChainFile& chain = db.Nodes().GetLineChain();
  std::vector<int32_t> met;
  int32_t l = 0;
  chain.First(node);
  while (chain.NextPayload(&l) != 0)
    if (l >= 1 && l <= lines.Count()) met.push_back(l);
  // Both masks start full and are narrowed by AND, so a bit survives only if each counted line has
  // it. A rib that is an edge (3) and an element edge (2) give 3 & 2 = 2; if only the rib is
  // selected, the answer is 3.
  uint8_t all = 3, selected = 3;
  bool any = false, anySelected = false;
  for (const int32_t line : met) {
    const uint8_t kind = lines.GetKind(line);
    if (kind != lkBeam && kind != lkRib && kind != lkElementEdge) continue;
    uint8_t bits = kind == lkElementEdge ? 0 : 1;
    if (IsEdgeLine(db, line, filters)) bits |= 2;
    any = true;
    all &= bits;
    if (lines.HasFlag(line, kFlagsSelected)) {
      anySelected = true;
      selected &= bits;
    }
  }
  // Without a beam, rib or element edge both masks would still be 3, so the node is refused here.
  if (!any) return 0;
  return anySelected ? selected : all;
}

int32_t TNodalSupportSurvey::DefaultReference() const {
  // -1 in FirstReference means that no reference support is selected; the first list item then
  // serves if there is one. A reference that cannot serve the selected nodes is not in the list
  // and gives -1.
  if (FirstReference == -1) return AllowedTypes[1] ? 0 : -1;
  for (size_t k = 0; k < References.size(); ++k)
    if (References[k] == FirstReference) return int32_t(k);
  return -1;
}

TNodalSupportSurvey SurveyNodalSupports(TKorvDataBase& db, const TRibFilters& filters) {
  TNodalSupportSurvey s;
  TDBCspObj& nodes = db.Nodes();
  const TDBTamaszObj& t = db.Supports();
  // The nodes: the types they allow.
  uint8_t allowed = 3;
  for (int32_t n = 1; n <= int32_t(nodes.Count()); ++n) {
    if (!nodes.HasFlag(n, kFlagsSelected)) continue;
    if (s.Nodes++ == 0) s.FirstNode = n;
    if (allowed != 0) allowed &= NodeBarEdgeFlags(db, n, filters);
  }
  // With no node selected, allowed was never narrowed from 3 and must not count.
  s.BarEdgeAllowed = s.Nodes > 0 ? allowed : 0;
  // The references that can serve every selected node.
  const int64_t references = db.References().Count();
  for (int32_t r = 1; r <= references; ++r)
    if (t.CheckReference(0, r)) s.References.push_back(r);
  // The selected supports.
  for (int32_t i = 1; i <= int32_t(t.Count()); ++i) {
    if (!Selected(t, i) || !IsSupportKind(kNodalToolKinds, t.Support(i).Kind)) continue;
    const TSupportRec r = t.Support(i);
    if (s.Supports++ == 0) {
      s.FirstSupport = i;
      s.CommonKind = uint8_t(r.Kind + 1);
      if (r.Kind == skByReference) s.FirstReference = s.CommonReference = r.Ref;
    } else {
      // Once 6, it stays 6: it would take a kind of 5 to match, and the kinds here end at 3.
      if (r.Kind != s.CommonKind - 1) s.CommonKind = 6;
      if (r.Kind == skByReference) {
        if (s.FirstReference == -1) s.FirstReference = r.Ref;
        if (!(s.CommonKind == 4 && r.Ref == s.CommonReference)) s.CommonReference = -1;
      }
      // Values of mixed kinds are not folded further, but the loop goes on to count supports and
      // to find the first reference.
      if (s.CommonKind == 6) continue;
    }
    for (size_t c = 0; c < 6; ++c) {
      FoldSupportValue(s.CommonStiffness[c], r.Stiffness[c]);
      FoldSupportCode(s.CommonBehaviour[c], BehaviourToDialog(r.Behaviour[c]));
      FoldSupportValue(s.CommonLimit[c], r.Limit[c]);
    }
  }
  for (double& limit : s.CommonLimit)
    if (limit == 0) limit = kSupportUnset;
  // The dialog's choices.
  s.DefineEnabled = s.Nodes > 0;
  // Indexed by dialog type, not by kind: global, reference, bar, edge.
  s.AllowedTypes = {true, !s.References.empty(), (s.BarEdgeAllowed & 1) != 0, (s.BarEdgeAllowed & 2) != 0};
  switch (s.CommonKind) {
    case 1: s.CommonType = 0; break;
    case 2: s.CommonType = 2; break;
    case 3: s.CommonType = 3; break;
    case 4: s.CommonType = 1; break;
    default: s.CommonType = -1; break;
  }
  s.ModifyEnabled = s.CommonType >= 0;
  // Modify wins when both modes are possible, which is usual, as normalising also selects the
  // nodes of the selected supports. Supports of mixed kinds leave define as the choice.
  s.Mode = s.ModifyEnabled ? 1 : s.DefineEnabled ? 0 : 2;
  return s;
}

TElementApplyResult ApplyNodalSupports(TKorvDataBase& db, const TSupportInput& in, const TRibFilters& filters) {
  TElementApplyResult result;
  TDBTamaszObj& t = db.Supports();
  TDBVonalObj& lines = db.Lines();
  auto change = [&](int32_t i) {
    TSupportRec r = t.Support(i);
    int32_t comps[6], n;
    ComponentsOf(r.Kind, comps, n);
    for (int32_t j = 0; j < n; ++j) MergeSupportValues(r, in, comps[j], 1);
    // A reference of 0 or less in the input keeps the one each support already has.
    if (r.Kind == skByReference && in.Working.Ref > 0) r.Ref = in.Working.Ref;
    if (t.PutSupport(i, r)) result.Changed = true;
  };
  if (in.Mode == 1) {
    const int32_t count = int32_t(t.Count());
    for (int32_t i = 1; i <= count; ++i) {
      if (!Selected(t, i) || !IsSupportKind(kNodalToolKinds, t.Support(i).Kind)) continue;
      change(i);
      ++result.Count;
    }
    return result;
  }
  const uint8_t kind = in.Working.Kind;
  if (!IsSupportKind(kNodalToolKinds, kind)) return result;
  // A reference support needs a reference of the table.
  if (kind == skByReference && (in.Working.Ref < 1 || in.Working.Ref > db.References().Count())) return result;
  TDBCspObj& nodes = db.Nodes();
  TNodeSupports index(db);
  // Walks each list to its end, so that add can append a new support without searching.
  std::vector<int32_t> tail(index.head.size(), 0);
  for (size_t node = 1; node < index.head.size(); ++node)
    for (int32_t i = index.head[node]; i != 0; i = index.next[size_t(i)]) tail[node] = i;
  TChainFile& lineChain = nodes.GetLineChain();
  const int32_t nodeCount = int32_t(nodes.Count());
  auto add = [&](int32_t node, int32_t target) {
    TSupportRec r = NewSupportRecord(in);
    r.Node = node;
    if (kind == skByLine || kind == skEdgeNodal) {
      r.Ref = target;
      r.Surface[0] = r.Surface[1] = r.Domain[0] = r.Domain[1] = 0;
    }
    if (kind == skEdgeNodal) {
      int32_t s[2], d[2];
      BorderingAreas(db, target, filters, s, d);
      r.Surface[0] = s[0], r.Surface[1] = s[1], r.Domain[0] = d[0], r.Domain[1] = d[1];
    }
    const int32_t i = int32_t(t.AddSupport(r));
    index.Add(r.Kind, node, i, tail);
    result.Changed = true;
  };
  std::vector<int32_t> met, candidates;
  for (int32_t node = 1; node <= nodeCount; ++node) {
    if (!nodes.HasFlag(node, kFlagsSelected)) continue;
    bool handled = false;
    if (kind == skGlobal || kind == skByReference) {
      // A global support matches by kind alone, a reference support also by its reference: a node
      // supported on reference 2 gets a second support when the input names reference 5.
      const int32_t i = index.Find(t, node, kind, kind == skByReference ? in.Working.Ref : -1);
      if (i) change(i);
      else add(node, 0);
      handled = true;
    } else {
      met.clear();
      int32_t l = 0;
      lineChain.First(node);
      while (lineChain.NextPayload(&l) != 0)
        if (l >= 1 && l <= lines.Count()) met.push_back(l);
      // The lines that may carry the support: bars, or edges.
      auto fits = [&](int32_t line) {
        const uint8_t k = lines.GetKind(line);
        if (kind == skByLine) return k == lkBeam || k == lkRib;
        return (k == lkRib || k == lkElementEdge || k == lkPlain) && IsEdgeLine(db, line, filters);
      };
      candidates.clear();
      // Counts a line again only when another fitting line came between, so a line listed twice in
      // a row is still the only one.
      int32_t fitting = 0, only = 0;
      for (const int32_t line : met)
        if (fits(line)) {
          if (line != only) ++fitting;
          only = line;
        }
      // The one line that fits is taken without being selected.
      if (fitting == 1) lines.SetFlag(only, kFlagsSelected, true);
      // With several fitting lines only the selected ones get a support; if none is selected, the
      // node is skipped and not counted. A line selected just above keeps its flag, so a node
      // handled later sees it as selected.
      for (const int32_t line : met)
        if (fits(line) && lines.HasFlag(line, kFlagsSelected) &&
            std::find(candidates.begin(), candidates.end(), line) == candidates.end())
          candidates.push_back(line);
      for (const int32_t line : candidates) {
        const int32_t i = index.Find(t, node, kind, line);
        if (i) change(i);
        else add(node, line);
        handled = true;
      }
    }
    // Counts nodes, not supports: a node supported along three selected ribs adds one.
    if (handled) ++result.Count;
  }
  return result;
}

TZeroStiffness NodalZeroStiffness(const TKorvDataBase& db, const TSupportInput& in) {
  TZeroStiffness z;
  if (in.Mode == 0) {
    double sum = 0;
    for (int c = 0; c < 6; ++c) sum += in.Working.Stiffness[c];
    if (sum == 0) z.Text = 1710;
    return z;
  }
  const TDBTamaszObj& t = db.Supports();
  int32_t n = 0, zero = 0;
  for (int64_t i = 1; i <= t.Count(); ++i) {
    if (!Selected(t, i) || !IsSupportKind(kNodalToolKinds, t.Support(i).Kind)) continue;
    ++n;
    // Merges into a copy, so the check foresees the outcome of modify mode while the table stays
    // unchanged.
    TSupportRec r = t.Support(i);
    MergeSupportValues(r, in, 0, 6);
    double sum = 0;
    for (int c = 0; c < 6; ++c) sum += r.Stiffness[c];
    zero += sum == 0;
  }
  return ZeroStiffnessOf(n, zero, 1714);
}
