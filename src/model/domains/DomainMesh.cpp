// The bookkeeping around meshing a domain: removing what meshing added,
// finding the mesh objects inside a domain, and carrying loads between a
// domain and its surface elements.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/PolygonGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/InterfMergeList.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kTextRemovingMesh = 12001;
// What the mesher marks: bit 0x0001 of a node's flag word and of a line's
// second flag word.
constexpr uint16_t kMeshNode = 0x0001;
constexpr uint16_t kMeshLine = 0x0001;
// Support kinds below this one sit on a node.
constexpr uint8_t kFirstLineSupportKind = 5;

// Copies the payloads of chain i into a vector, so callers can loop over them without depending on
// the chain's read position. A number below 1 or above the chain count gives an empty list, which
// callers must tell apart from "all passed": std::all_of is true on an empty range.
std::vector<int32_t> Chain(TChainFile& chain, int64_t i) {
  std::vector<int32_t> v;
  if (i < 1 || i > chain.Count()) return v;
  chain.First(i);
  for (int32_t x = 0; chain.NextPayload(&x) != 0;) v.push_back(x);
  return v;
}

TVector3 Transform(const TMatrix3& m, const TVector3& p) {
  TVector3 out;
  MatVecMul(m, p, out);
  return out;
}

// Builds the set of load kinds as a bit mask, one bit per kind number, so kinds must lie in 0 to
// 63. {15, 34} sets bits 15 and 34; the 64-bit one being shifted is what makes kind 34 possible.
uint64_t Kinds(std::initializer_list<int> kinds) {
  uint64_t set = 0;
  for (const int k : kinds) set |= uint64_t(1) << k;
  return set;
}

// Nodes with a nodal support, or a nodal load or support displacement, stay.
void KeepSupportedNodes(TKorvDataBase& db, std::vector<bool>& nodeMark) {
  // The marks may be shorter than the node table when nodes were added after they were sized, so
  // the smaller of the two limits the work. Entry 0 of the marks is unused, hence the minus one.
  const int64_t nodeCount = std::min<int64_t>(db.Nodes().Count(), int64_t(nodeMark.size()) - 1);
  TDBTamaszObj& supports = db.Supports();
  // Loads of kind 30 name a support, not a node. This table turns the support number into its node
  // in the load loop below.
  std::vector<int32_t> supportNode(size_t(supports.Count() + 1), 0);
  for (int64_t s = 1; s <= supports.Count(); ++s) {
    const TSupportRec& r = supports.Support(s);
    supportNode[size_t(s)] = r.Node;
    if (r.Kind < kFirstLineSupportKind && r.Node >= 1 && r.Node <= nodeCount) nodeMark[size_t(r.Node)] = false;
  }
  const TDBTeherObj& loads = db.Loads();
  TTeherRec load;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, load)) continue;
    int32_t node = 0;
    if (load.Kind == 1) node = load.Entity;
    else if (load.Kind == 30 && load.Entity >= 1 && load.Entity <= supports.Count())
      node = supportNode[size_t(load.Entity)];
    if (node >= 1 && node <= nodeCount) nodeMark[size_t(node)] = false;
  }
}

// The marked lines, then the marked nodes, are deleted with the model
// renumbered.
void DeleteMarked(TKorvDataBase& db, const std::vector<bool>& lineMark, const std::vector<bool>& nodeMark) {
  // Lines go before nodes, and the node marks are still read by node number afterwards, so this
  // order relies on line deletion leaving node numbers as they were. Clearing each selection first
  // keeps objects selected earlier from being deleted along with the marked ones.
  TDBVonalObj& lines = db.Lines();
  TDBCspObj& nodes = db.Nodes();
  lines.SelectAll(false);
  bool anyLine = false;
  for (int64_t l = 1; l <= lines.Count() && l < int64_t(lineMark.size()); ++l)
    if (lineMark[size_t(l)]) {
      lines.SetFlag(l, kFlagsSelected, true);
      anyLine = true;
    }
  if (anyLine) lines.DeleteLines(0);
  nodes.SelectAll(false);
  bool anyNode = false;
  for (int64_t p = 1; p <= nodes.Count() && p < int64_t(nodeMark.size()); ++p)
    if (nodeMark[size_t(p)]) {
      nodes.SetFlag(p, kFlagsSelected, true);
      anyNode = true;
    }
  if (anyNode) nodes.DeleteNodes(0);
}

// Sets mark i, growing the vector when i lies past its end. The growth matters while members are
// rejoined, because merging adds lines numbered beyond the size the marks started with. Numbers
// below 1 are ignored.
void SetMark(std::vector<bool>& marks, int64_t i, bool on) {
  if (i < 1) return;
  if (size_t(i) >= marks.size()) marks.resize(size_t(i) + 1, false);
  marks[size_t(i)] = on;
}

}  // namespace

// --- Removing the mesh ---

void TDBRegioObj::RemoveMesh(int64_t k) {
  // k names one domain, and 0 stands for the selected domains. Surfaces, lines and nodes are first
  // judged against the intact model and only then deleted, because the tests follow the chains
  // from nodes to lines and from lines to surfaces.
  const int64_t n = Count();
  if (k < 0 || k > n || n == 0) return;
  std::vector<bool> affected(size_t(n + 1), false);
  bool any = false;
  for (int64_t d = 1; d <= n; ++d) {
    // A domain without surface elements has no mesh to remove, so it drops out here even when
    // named or selected.
    affected[size_t(d)] = (k > 0 ? d == k : flags_.HasFlag(d, kFlagsSelected)) && HasSurfaces(d);
    any = any || affected[size_t(d)];
  }
  if (!any) return;
  TKorvDataBase& db = *database_;
  TDBFeluletObj& surfaces = db.Surfaces();
  TDBVonalObj& lines = db.Lines();
  TDBCspObj& nodes = db.Nodes();
  // This has to run while the surface elements still exist, since they are deleted further down.
  db.Loads().EdgeLoadsToDomainLines(affected);
  // The range test also covers surfaces whose domain number is 0 or otherwise outside the table.
  auto isAffected = [&](int32_t d) { return d >= 1 && d <= n && affected[size_t(d)]; };
  std::vector<int32_t> rebuild;
  db.ProgressBegin(kTextRemovingMesh, 6);
  try {
    surfaces.SelectAll(false);
    for (int64_t s = 1; s <= surfaces.Count(); ++s)
      if (isAffected(surfaces.Surface(s).Domain)) surfaces.SetFlag(s, kFlagsSelected, true);
    db.ProgressStep();

    const int64_t lineCount = lines.Count();
    std::vector<bool> lineMark(size_t(lineCount + 1), false);
    TChainFile& lineSurfaces = lines.GetSurfaceChain();
    for (int64_t l = 1; l <= lineCount; ++l) {
      // Member lines are examined even without the mesh flag, because the next step needs to know
      // whether a member lay wholly in the mesh.
      if (!lines.HasFlag2(l, kMeshLine) && lines.Attr(l).Member <= 0) continue;
      const std::vector<int32_t> on = Chain(lineSurfaces, l);
      // A line goes only if it carries at least one surface and each of them belongs to an
      // affected domain. An edge shared with a domain that keeps its mesh therefore stays, and so
      // does a line with no surface at all.
      lineMark[size_t(l)] = !on.empty() && std::all_of(on.begin(), on.end(), [&](int32_t s) {
        return s >= 1 && s <= surfaces.Count() && isAffected(surfaces.Surface(s).Domain);
      });
    }
    db.ProgressStep();

    // A member all of whose lines lay in the mesh is rebuilt afterwards; no
    // member line goes with the mesh.
    std::unordered_map<int32_t, bool> members;  // member -> every line marked
    for (int64_t l = 1; l <= lineCount; ++l) {
      const int32_t m = lines.Attr(l).Member;
      if (m <= 0) continue;
      auto [it, fresh] = members.try_emplace(m, true);
      it->second = it->second && lineMark[size_t(l)];
      lineMark[size_t(l)] = false;
    }
    for (const auto& [m, all] : members)
      if (all) rebuild.push_back(m);
    // The map gives no fixed order, so sorting makes the members get rebuilt in the same sequence
    // each time.
    std::sort(rebuild.begin(), rebuild.end());
    db.ProgressStep();

    TRegioPoliDataA edges;
    for (int64_t d = 1; d <= n; ++d) {
      if (!affected[size_t(d)]) continue;
      // The lines of the outer contour (c = 0) and of the holes are taken back out of the marks,
      // because the domain still rests on them once its mesh is gone.
      for (int64_t c = 0; c <= HoleCount(d); ++c) {
        GetOutline(d, c, edges);
        for (const TRegioPoliData& e : edges)
          if (e.Line >= 1 && e.Line <= lineCount && lines.Attr(e.Line).Member <= 0) lineMark[size_t(e.Line)] = false;
      }
    }

    const int64_t nodeCount = nodes.Count();
    std::vector<bool> nodeMark(size_t(nodeCount + 1), false);
    TChainFile& nodeLines = nodes.GetLineChain();
    for (int64_t p = 1; p <= nodeCount; ++p) {
      if (!nodes.HasFlag(p, kMeshNode)) continue;
      const std::vector<int32_t> at = Chain(nodeLines, p);
      // A mesh node goes only if each line meeting there goes too; otherwise a remaining line
      // would lose its end. A node with no lines stays.
      nodeMark[size_t(p)] = !at.empty() && std::all_of(at.begin(), at.end(), [&](int32_t l) {
        return l >= 1 && l <= lineCount && lineMark[size_t(l)];
      });
    }
    db.ProgressStep();

    // This only clears marks, so it must follow the loop that sets them. A supported or loaded
    // node stays even when its mesh lines are deleted around it.
    KeepSupportedNodes(db, nodeMark);
    db.ProgressStep();

    // Surfaces go first because they refer to the lines and nodes deleted next.
    if (surfaces.SelectedCount() > 0) surfaces.DeleteSurfaces(0, true, false, true);
    DeleteMarked(db, lineMark, nodeMark);
    db.ProgressStep();
  } catch (...) {
    // The progress display is closed before the exception travels on, so begin and end stay
    // paired.
    db.ProgressEnd();
    throw;
  }
  db.ProgressEnd();
  // Rejoining opens a progress display of its own, so it starts after this one has ended. By then
  // the surfaces that divided the member's lines are gone.
  if (!rebuild.empty()) RejoinMembers(rebuild);
}

// --- Members split by meshing ---

namespace {

constexpr int32_t kTextMembersNotRejoined = 12112;

// Whether every line-to-line interface element on line l joins its two
// sides by end lines running from a node of one side to a node of the
// other: only then can a merged run find its outer nodes.
bool InterfacesJoinByEndLines(TKorvDataBase& db, int32_t l) {
  // Interface elements of another kind, or ones that touch l other than as a side, do not count
  // against it. A side or end line with an invalid number does.
  TDBVonalObj& lines = db.Lines();
  TDBInterfaceObj& interfaces = db.Interfaces();
  const std::vector<int32_t> on = Chain(lines.GetInterfaceChain(), l);
  auto valid = [&](int32_t line) { return line >= 1 && line <= lines.Count(); };
  auto touches = [&](int32_t line, int32_t node) {
    return lines.Line(line).N1 == node || lines.Line(line).N2 == node;
  };
  for (const int32_t i : on) {
    if (i < 1 || i > interfaces.Count()) continue;
    const TInterfaceRec& r = interfaces.Interface(i);
    if (r.Kind != ikLines || (r.Side1 != l && r.Side2 != l)) continue;
    if (!valid(r.Side1) || !valid(r.Side2)) return false;
    for (int k = 0; k < 2; ++k) {
      const int32_t rung = r.Lines[k];
      if (!valid(rung)) return false;
      const TLineNodeRec& e = lines.Line(rung);
      const bool joins = (touches(r.Side1, e.N1) && touches(r.Side2, e.N2)) ||
                         (touches(r.Side1, e.N2) && touches(r.Side2, e.N1));
      if (!joins) return false;
    }
  }
  return true;
}

// Makes the merge list reachable by the line merge for one member and
// takes it away again in every case.
struct TActiveMergeList {
  // The global holds a bare pointer, so the list must outlive this object. The destructor resets
  // it to null rather than to an earlier value, so two of these must not be nested.
  explicit TActiveMergeList(TInterfMergeList& list) { ActiveInterfMergeList = &list; }
  ~TActiveMergeList() { ActiveInterfMergeList = nullptr; }
};

}  // namespace

// Marks the old lines and nodes of the members for deletion, lets MergeMemberLines create the
// longer lines, then clears the marks of whatever the result still uses. Deletion comes last, so
// line, node and member numbers stay usable throughout the loop.
void TDBRegioObj::RejoinMembers(const std::vector<int32_t>& rebuild) {
  TKorvDataBase& db = *database_;
  TDBVonalObj& lines = db.Lines();
  TDBSzerkVonalElemObj& members = db.Members();
  std::vector<bool> lineMark(size_t(lines.Count() + 1), false);
  std::vector<bool> nodeMark(size_t(db.Nodes().Count() + 1), false);
  auto markLine = [&](int32_t l, bool on) {
    if (l < 1 || l > lines.Count()) return;
    SetMark(lineMark, l, on);
    SetMark(nodeMark, lines.Line(l).N1, on);
    SetMark(nodeMark, lines.Line(l).N2, on);
  };
  db.ProgressBegin(kTextRemovingMesh, 3);
  try {
    // Members whose interface elements could not follow the merge stay
    // whole; the rest are rebuilt.
    std::vector<int32_t> toRebuild, refused;
    std::vector<int32_t> memberLines;
    for (const int32_t m : rebuild) {
      if (m < 1 || m > members.Count()) continue;
      members.GetLines(m, memberLines);
      bool joins = true;
      // One unsuitable interface element on one line refuses the whole member, and none of its
      // lines is marked.
      for (const int32_t l : memberLines) joins = joins && InterfacesJoinByEndLines(db, l);
      (joins ? toRebuild : refused).push_back(m);
      if (!joins) continue;
      for (const int32_t l : memberLines) markLine(l, true);
    }
    db.ProgressStep();
    KeepSupportedNodes(db, nodeMark);
    db.ProgressStep();

    // Marks the members still to be merged. An entry is cleared when its turn comes, or earlier
    // when merging another member's interface elements has already replaced its line.
    std::vector<bool> pending(size_t(members.Count() + 1), false);
    for (const int32_t m : toRebuild) pending[size_t(m)] = true;
    std::vector<int32_t> deleteMembers = toRebuild;
    std::vector<int32_t> out, collected;
    // The parts' lines as they stand before any merge: the merged lines
    // join the parts that held their whole run.
    std::vector<std::vector<bool>> partLines;
    db.Parts().MembershipMatrix(pmLine, partLines);
    // Drops the matrix's first row, so row 1 becomes entry 0 in what MergeMemberLines receives.
    partLines.erase(partLines.begin());
    for (const int32_t m : toRebuild) {
      if (!pending[size_t(m)]) continue;
      pending[size_t(m)] = false;
      // Result lines numbered above this count were created by the merge. It is read anew for each
      // member because earlier rounds add lines too.
      const int64_t before = lines.Count();
      TInterfMergeList list;
      {
        // The inner block ends the list's active time right after the merge; its items are read
        // below through the local variable.
        TActiveMergeList active(list);
        members.MergeMemberLines(m, partLines, out, false);
      }
      collected.clear();
      for (size_t k = 0; k < out.size(); ++k) {
        const int32_t l = out[k];
        // Neighbouring lines that were not merged are gathered, and a merged line ends the
        // gathering. Two or more gathered lines become a new member, while a single one needs
        // none. Add takes the highest index, not the count.
        if (l <= before) {
          collected.push_back(l);
        } else {
          if (collected.size() >= 2) members.Add(collected.data(), int32_t(collected.size()) - 1);
          collected.clear();
        }
        // Each line in the result survives, so its mark and those of its end nodes are cleared,
        // whether it is new or one of the old lines.
        markLine(l, false);
        // Item k of the merge list belongs to result line k. Lines past the end of the list, or
        // whose item asks for no interface merging, are finished here.
        if (int64_t(k) >= list.Count() || !list.GetItem(int64_t(k)).MergeInterfaces) continue;
        std::vector<int32_t> touched;
        if (!MergeRunInterfaces(l, list.GetItem(int64_t(k)), lineMark, nodeMark, touched)) {
          // The run's old lines keep its interface elements.
          TSwapLong& runLines = list.GetItem(int64_t(k)).Lines();
          for (int64_t r = 1; r <= runLines.Count(); ++r) markLine(runLines.GetValue(r), false);
          refused.push_back(m);
        }
        // These members lie on the other side of the interface and have had a line replaced. They
        // are deleted with the rest and must not be merged again. The size test is needed because
        // pending was sized before any member was added.
        for (const int32_t t : touched) {
          if (t >= 1 && t < int32_t(pending.size())) pending[size_t(t)] = false;
          deleteMembers.push_back(t);
        }
      }
      // Gathered lines at the end of the result have no merged line after them to close the group,
      // so they are added here.
      if (collected.size() >= 2) members.Add(collected.data(), int32_t(collected.size()) - 1);
    }
    if (!deleteMembers.empty()) {
      // Members are deleted only after the loop, because toRebuild, pending and touched all hold
      // member numbers taken earlier. A number listed twice does no harm, as it just sets the same
      // flag again.
      members.SelectAll(false);
      for (const int32_t m : deleteMembers)
        if (m >= 1 && m <= members.Count()) members.SetFlag(m, kFlagsSelected, true);
      if (members.SelectedCount() > 0) members.Delete(0);
    }
    DeleteMarked(db, lineMark, nodeMark);
    db.ProgressStep();
    if (!refused.empty())
      ShowWarning(Format(ProgramText(kTextMembersNotRejoined), refused.front(), int32_t(refused.size())), 0);
  } catch (...) {
    db.ProgressEnd();
    throw;
  }
  db.ProgressEnd();
}

bool TDBRegioObj::MergeRunInterfaces(int32_t m, TInterfMergeItem& item, std::vector<bool>& lineMarks,
                                     std::vector<bool>& nodeMarks, std::vector<int32_t>& deleteMembers) {
  // Replaces a run of interface elements along merged line m by a single one, with a new line on
  // the opposite side. All checks come before the first change, so a false return leaves the
  // model, the marks and deleteMembers as they were.
  TKorvDataBase& db = *database_;
  TDBVonalObj& lines = db.Lines();
  TDBInterfaceObj& interfaces = db.Interfaces();
  TSwapLong& run = item.Interfaces();
  const int64_t n = run.Count();
  // An empty run counts as success with nothing to do, whereas an invalid line m is a failure.
  if (n == 0 || m < 1 || m > lines.Count()) return n == 0;
  auto validLine = [&](int32_t l) { return l >= 1 && l <= lines.Count(); };
  std::vector<TInterfaceRec> recs;
  for (int64_t k = 1; k <= n; ++k) {
    const int32_t i = run.GetValue(k);
    if (i < 1 || i > interfaces.Count()) return false;
    recs.push_back(interfaces.Interface(i));
  }
  // The member lies on side 1 when the interface's first line is the run's.
  const bool memberFirst = item.SameDirection;
  auto otherSide = [&](const TInterfaceRec& r) { return memberFirst ? r.Side2 : r.Side1; };
  // The far end of the end line of r that starts at node; 0 when none.
  auto farEnd = [&](const TInterfaceRec& r, int32_t node, int32_t& rung) {
    for (const int32_t l : {r.Lines[0], r.Lines[1]}) {
      if (!validLine(l)) continue;
      const TLineNodeRec& e = lines.Line(l);
      rung = l;
      if (e.N1 == node) return e.N2;
      if (e.N2 == node) return e.N1;
    }
    return 0;
  };
  // The first element of the run is tried at the merged line's start and the last at its end. If
  // the first has no end line there, the run is stored the other way round and the two swap. With
  // a single element both searches look at the same record.
  const int32_t p = lines.Line(m).N1, q = lines.Line(m).N2;
  int32_t rungA = 0, rungB = 0;
  int32_t a = farEnd(recs.front(), p, rungA), b = farEnd(recs.back(), q, rungB);
  if (a == 0) {
    a = farEnd(recs.back(), p, rungA);
    b = farEnd(recs.front(), q, rungB);
  }
  const int32_t other = otherSide(recs.front());
  // a equal to b would give the new line the same node at both ends.
  if (a == 0 || b == 0 || a == b || !validLine(other)) return false;
  for (const TInterfaceRec& r : recs)
    if (!validLine(otherSide(r))) return false;

  // The new line takes the place of the opposite member's line, so that member is handed back to
  // RejoinMembers for deletion.
  if (lines.Attr(other).Member > 0) deleteMembers.push_back(lines.Attr(other).Member);
  TLineAttrRec attr = lines.Attr(other);
  TLineFpAttrRec fp;
  lines.GetFpAttr(other, fp);
  // The new line runs from the lower to the higher node number, whichever way the run goes. The
  // contour direction further down depends on this: with a = 12 and b = 7 the line is 7-12.
  const int32_t low = std::min(a, b), high = std::max(a, b);
  const int32_t added = int32_t(lines.AddLine(TLineNodeRec{low, high}, lines.GetKind(other), false, fp, attr));
  lines.SetFlag(added, kFlagsSelected, false);

  // Starting from the run's first record carries over its remaining fields; just the sides and end
  // lines are replaced.
  TInterfaceRec copy = recs.front();
  (memberFirst ? copy.Side1 : copy.Side2) = m;
  (memberFirst ? copy.Side2 : copy.Side1) = added;
  // The end lines of the merged element are the run's outer ones, the first
  // at its first line's first node.
  const TLineNodeRec& first = lines.Line(copy.Side1);
  const bool aFirst = lines.Line(rungA).N1 == first.N1 || lines.Line(rungA).N2 == first.N1;
  copy.Lines[0] = aFirst ? rungA : rungB;
  copy.Lines[1] = aFirst ? rungB : rungA;
  interfaces.AddInterface(copy);

  std::vector<int32_t> replaced;
  for (const TInterfaceRec& r : recs) {
    const int32_t o = otherSide(r);
    // Each opposite line is listed once, because the size of this list is compared with the number
    // of contour hits below.
    if (std::find(replaced.begin(), replaced.end(), o) == replaced.end()) replaced.push_back(o);
    SetMark(lineMarks, o, true);
    SetMark(nodeMarks, lines.Line(o).N1, true);
    SetMark(nodeMarks, lines.Line(o).N2, true);
  }
  // This must follow the loop, which has just marked the outer nodes as ends of the replaced
  // lines. The new line needs both, so only the nodes between them go.
  SetMark(nodeMarks, a, false);
  SetMark(nodeMarks, b, false);

  // Contour stretches made of exactly the replaced lines from A to B become
  // the new line.
  auto isReplaced = [&](int32_t l) { return std::find(replaced.begin(), replaced.end(), l) != replaced.end(); };
  const size_t k = replaced.size();
  TRegioPoliDataA edges;
  for (int64_t d = 1; d <= Count(); ++d) {
    for (int64_t c = 0; c <= HoleCount(d); ++c) {
      GetOutline(d, c, edges);
      const size_t count = edges.size();
      size_t hits = 0;
      for (const TRegioPoliData& e : edges) hits += isReplaced(e.Line) ? 1 : 0;
      // The contour must hold as many hits as there are replaced lines, plus at least one other
      // edge, or the swap would not leave a proper contour.
      if (hits != k || count <= k) continue;
      // Finds the start of the stretch: a replaced edge whose predecessor, counted around the
      // ring, is not replaced. In a contour of 6 edges with hits at 5, 0 and 1, s becomes 5.
      size_t s = 0;
      while (s < count && !(isReplaced(edges[s].Line) && !isReplaced(edges[(s + count - 1) % count].Line))) ++s;
      if (s == count) continue;
      bool together = true;
      // Rejects a contour where the replaced lines are split into several stretches with other
      // edges between them.
      for (size_t j = 0; j < k; ++j) together = together && isReplaced(edges[(s + j) % count].Line);
      if (!together) continue;
      const TRegioPoliData& e0 = edges[s];
      const TRegioPoliData& e1 = edges[(s + k - 1) % count];
      // Direction 2 means the contour runs the line from N2 to N1, so the stretch's start and end
      // nodes are read accordingly.
      const int32_t from = e0.Direction == 2 ? lines.Line(e0.Line).N2 : lines.Line(e0.Line).N1;
      const int32_t to = e1.Direction == 2 ? lines.Line(e1.Line).N1 : lines.Line(e1.Line).N2;
      if (!((from == a && to == b) || (from == b && to == a))) continue;
      // Since the new line starts at its lower node, a stretch starting there follows it forwards
      // (1), otherwise backwards (2).
      const TRegioPoliData merged{added, uint8_t(from == low ? 1 : 2)};
      TRegioPoliDataA next;
      next.reserve(count - k + 1);
      if (s + k <= count) {
        next.insert(next.end(), edges.begin(), edges.begin() + std::ptrdiff_t(s));
        next.push_back(merged);
        next.insert(next.end(), edges.begin() + std::ptrdiff_t(s + k), edges.end());
      } else {
        // The stretch runs over the end of the list.
        next.push_back(merged);
        // With 6 edges, s = 5 and k = 3, (5 + 3) % 6 = 2, so edges 2 to 4 are kept behind the
        // merged one: 4 edges, which is 6 - 3 + 1.
        next.insert(next.end(), edges.begin() + std::ptrdiff_t((s + k) % count), edges.begin() + std::ptrdiff_t(s));
      }
      SetContour(d, c, next);
    }
  }
  return true;
}

// --- The mesh inside a domain ---

bool TDBRegioObj::CollectMeshObjects(int64_t d, std::vector<int32_t>& nodeList, std::vector<int32_t>& surfaceList,
                                     std::vector<int32_t>& lineList) {
  // Picks the nodes strictly inside the outline, then the surfaces whose corners are such nodes or
  // contour nodes, then the lines left between them. The lists are cleared before the checks, so
  // an early false leaves them empty.
  TKorvDataBase& db = *database_;
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  nodeList.clear();
  surfaceList.clear();
  lineList.clear();
  nodeList.reserve(size_t(nodes.Count()));
  surfaceList.reserve(size_t(surfaces.Count()));
  lineList.reserve(size_t(lines.Count()));
  if (d < 1 || d > Count()) return false;
  TVector3A outline;
  GetLocalContourPoints(d, 0, outline, false);
  if (outline.size() < 3) return false;
  TBox3 box;
  GetBox(d, box);
  // Distance allowed from the domain's plane, 1 % of the box diagonal: a diagonal of 10 allows
  // 0.1. Distances within the plane use the model tolerance instead.
  const double t = 0.01 * BoxDiagonal(box);
  const double tol = db.ModelTolerance();
  TMatrix3 m;
  GetLocalSystem(d, m);
  const double z0 = outline.front().z;
  TBox3 rect;
  PolygonBoxXY(outline, rect);

  const int64_t nodeCount = nodes.Count(), lineCount = lines.Count();
  // nodeMark holds contour nodes, which may end a mesh line or surface but are not collected.
  // lineMark holds lines already accounted for, excluded the nodes in holes or related domains,
  // and taken the nodes found inside.
  std::vector<bool> nodeMark(size_t(nodeCount + 1), false), lineMark(size_t(lineCount + 1), false);
  std::vector<bool> excluded(size_t(nodeCount + 1), false), taken(size_t(nodeCount + 1), false);
  auto markContour = [&](int64_t dom) {
    TRegioPoliDataA edges;
    for (int64_t c = 0; c <= HoleCount(dom); ++c) {
      GetOutline(dom, c, edges);
      for (const TRegioPoliData& e : edges) {
        if (e.Line < 1 || e.Line > lineCount) continue;
        lineMark[size_t(e.Line)] = true;
        const TLineNodeRec& r = lines.Line(e.Line);
        for (const int32_t p : {r.N1, r.N2})
          if (p >= 1 && p <= nodeCount) nodeMark[size_t(p)] = true;
      }
    }
  };
  markContour(d);
  // Each node is transformed once, since the hole, related-domain and outline tests all work in
  // the domain's local XY plane.
  std::vector<TVector3> local(size_t(nodeCount + 1));
  for (int64_t p = 1; p <= nodeCount; ++p) local[size_t(p)] = Transform(m, nodes.Coord(p));

  TVector3A contour;
  for (int64_t h = 1; h <= HoleCount(d); ++h) {
    GetLocalContourPoints(d, h, contour, false);
    if (contour.size() < 3) continue;
    const int32_t high = int32_t(contour.size()) - 1;
    for (int64_t p = 1; p <= nodeCount; ++p) {
      const TVector3& q = local[size_t(p)];
      // Nodes on the hole's edge are excluded as well, yet those on its contour lines can still
      // serve as corners because markContour has put them in nodeMark.
      if (std::fabs(q.z - z0) <= t && IsPointInOrOnPolygonXY(contour, high, q, tol)) excluded[size_t(p)] = true;
    }
  }
  std::vector<int32_t> related;
  GetRelatedDomains(d, 0x07, related);
  for (const int32_t r : related) {
    TVector3A points;
    GetContourPoints(r, 0, points, 0);
    // The related contour is brought into this domain's local system, so that it can be compared
    // with the node positions computed above.
    for (TVector3& q : points) q = Transform(m, q);
    if (points.size() < 3) continue;
    const int32_t high = int32_t(points.size()) - 1;
    for (int64_t p = 1; p <= nodeCount; ++p)
      if (IsPointStrictlyInPolygonXY(points, high, local[size_t(p)], tol)) excluded[size_t(p)] = true;
    markContour(r);
  }

  const int32_t high = int32_t(outline.size()) - 1;
  for (int64_t p = 1; p <= nodeCount; ++p) {
    if (nodeMark[size_t(p)] || excluded[size_t(p)]) continue;
    const TVector3& q = local[size_t(p)];
    if (std::fabs(q.z - z0) >= t) continue;
    // The rectangle test is cheap and spares most far-off nodes the polygon test.
    if (q.x < rect.min.x || q.x > rect.max.x || q.y < rect.min.y || q.y > rect.max.y) continue;
    if (IsPointStrictlyInPolygonXY(outline, high, q, tol)) taken[size_t(p)] = true;
  }

  auto takenOrMarked = [&](int32_t p) { return p >= 1 && p <= nodeCount && (taken[size_t(p)] || nodeMark[size_t(p)]); };
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    const int corners = TDBFeluletObj::CornersOf(r);
    bool all = true;
    for (int c = 0; c < corners && all; ++c) all = takenOrMarked(r.Corners[c]);
    if (!all) continue;
    surfaceList.push_back(int32_t(s));
    // The edges of a collected surface count as accounted for, so lineList receives just the lines
    // that are not edges of such a surface.
    for (int c = 0; c < corners; ++c)
      if (r.Edges[c] >= 1 && r.Edges[c] <= lineCount) lineMark[size_t(r.Edges[c])] = true;
  }

  TChainFile& nodeLines = nodes.GetLineChain();
  const std::vector<int32_t> none;
  for (int64_t p = 1; p <= nodeCount; ++p) {
    if (!taken[size_t(p)]) continue;
    for (const int32_t l : Chain(nodeLines, p)) {
      // Skipping marked lines also keeps a line between two taken nodes from being listed twice,
      // once from each end.
      if (l < 1 || l > lineCount || lineMark[size_t(l)]) continue;
      const TLineNodeRec& r = lines.Line(l);
      const int32_t other = r.N1 == p ? r.N2 : r.N1;
      if (!takenOrMarked(other)) continue;
      if (excluded[size_t(other)] && !nodeMark[size_t(other)]) continue;
      if (!ContainsLine(l, d, none)) continue;
      lineList.push_back(l);
      lineMark[size_t(l)] = true;
    }
  }
  // A line joining two contour nodes has no taken node and was not reached by the loop above, so
  // it needs a pass of its own.
  for (int64_t l = 1; l <= lineCount; ++l) {
    if (lineMark[size_t(l)]) continue;
    const TLineNodeRec& r = lines.Line(l);
    if (r.N1 < 1 || r.N1 > nodeCount || r.N2 < 1 || r.N2 > nodeCount) continue;
    if (nodeMark[size_t(r.N1)] && nodeMark[size_t(r.N2)] && ContainsLine(l, d, none)) {
      lineList.push_back(int32_t(l));
      lineMark[size_t(l)] = true;
    }
  }

  for (int64_t p = 1; p <= nodeCount; ++p) {
    if (!taken[size_t(p)]) continue;
    const std::vector<int32_t> at = Chain(nodeLines, p);
    // An inside node is listed only if each line at it has been accounted for. A node with four
    // surface edges and a fifth line leaving the plane is left out; one with no lines is listed.
    if (std::all_of(at.begin(), at.end(), [&](int32_t l) { return l >= 1 && l <= lineCount && lineMark[size_t(l)]; }))
      nodeList.push_back(int32_t(p));
  }
  nodes.Flags().MarkAll(false);
  lines.Flags().MarkAll(false);
  // The result speaks for nodes and lines only, so surfaceList may hold entries even when this is
  // false.
  return !nodeList.empty() || !lineList.empty();
}

// --- Loads between a domain and its surface elements ---

void TDBRegioObj::DomainLoadToSurfaceLoad(const TTeherRec& in, TTeherRec& out) {
  // The whole record is copied and then the kind is changed, with one byte set at an offset that
  // depends on the kind. These offsets are tied to the layout of TTeherRec, so moving its fields
  // means changing them too. Other kinds pass through unchanged.
  out = in;
  uint8_t* b = reinterpret_cast<uint8_t*>(&out);
  switch (in.Kind) {
    case 25:
      out.Kind = 15;
      b[13] = 1;
      break;
    case 26:
      out.Kind = 16;
      b[59] = 1;
      break;
    case 28:
      out.Kind = 18;
      b[22] = 1;
      break;
    default:
      break;
  }
}

// Reverses the kind mapping only; the bytes written by DomainLoadToSurfaceLoad stay as they are in
// the copy.
void TDBRegioObj::SurfaceLoadToDomainLoad(const TTeherRec& in, TTeherRec& out) {
  out = in;
  if (in.Kind == 15) out.Kind = 25;
  else if (in.Kind == 16) out.Kind = 26;
  else if (in.Kind == 18) out.Kind = 28;
}

// With high equal to -1 the domain's stored loads are converted. Otherwise given[0] to given[high]
// are, the last index included, and a null given then yields nothing. Returns whether a load was
// added or replaced.
bool TDBRegioObj::TransferLoadsToSurfaces(int64_t d, const TTeherRec* given, int64_t high) {
  const std::vector<int32_t> members = SurfacesOf(d);
  if (members.empty()) return false;
  TKorvDataBase& db = *database_;
  TDBTeherObj& loads = db.Loads();
  std::vector<TTeherRec> converted;
  auto take = [&](const TTeherRec& r) {
    TTeherRec out;
    DomainLoadToSurfaceLoad(r, out);
    // A kind without a surface form would name a surface element by a
    // domain load's kind: such loads stay on the domain.
    if (LoadEntityOf(out.Kind) == TLoadEntity::Surface) converted.push_back(out);
  };
  if (high == -1) {
    std::unique_ptr<TChainFile> own = BuildLoadChain(0, Kinds({25, 26, 27, 28, 29}));
    const int64_t cases = db.LoadCaseCount();
    TTeherRec r;
    // The chains are laid out case by case with one slot per domain: with 8 domains, case 3 and
    // domain 5 give 8 * 2 + 5 = 21.
    for (int64_t c = 1; c <= cases; ++c)
      for (const int32_t i : Chain(*own, Count() * (c - 1) + d))
        if (loads.GetLoad(i, r)) take(r);
  } else if (given) {
    for (int64_t k = 0; k <= high; ++k) take(given[k]);
  }
  // Built once before the loop, so loads added below do not appear in it. The slots follow the
  // same layout, with surfaces in place of domains.
  const std::unique_ptr<TChainFile> existing = db.Surfaces().BuildLoadChain(0, Kinds({15, 16, 18, 19, 34}));
  const int64_t surfaceCount = db.Surfaces().Count();
  const int64_t cases = db.LoadCaseCount();
  bool changed = false;
  TTeherRec have;
  for (const int32_t s : members)
    for (TTeherRec l : converted) {
      l.Entity = s;
      int32_t replace = 0;
      // A load whose case is out of range has no slot to search and is added as new. Otherwise the
      // first load of the same kind on that surface and case is replaced.
      if (l.Case >= 1 && l.Case <= cases)
        for (const int32_t i : Chain(*existing, surfaceCount * (l.Case - 1) + s))
          if (loads.GetLoad(i, have) && have.Kind == l.Kind) {
            replace = i;
            break;
          }
      if (replace > 0) {
        // SetLoad stands first so that it runs even when changed is already true; the other way
        // round, the short circuit would skip the write.
        changed = loads.SetLoad(replace, l) || changed;
      } else {
        loads.AddLoad(l);
        changed = true;
      }
    }
  return changed;
}

// The domain count sets the number of slots per load case. The transfer above passes load case 0
// and then reads slots for each case.
std::unique_ptr<TChainFile> TDBRegioObj::BuildLoadChain(int32_t loadCase, uint64_t kinds) {
  return database_->Loads().EntityLoadChain(loadCase, kinds, Count());
}
