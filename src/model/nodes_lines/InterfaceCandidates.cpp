// The quadrilaterals of selected lines offered for new line-to-line
// interfaces, with the selected interfaces that already stand on such lines.
#include <array>
#include <memory>
#include <vector>

#include "foundation/stores/ChainFile.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kTextFindingInterfaceLines = 2773;

// A plain line qualifies both as a rung and as a side, so the search below has to keep one line
// from taking two roles in the same quadrilateral.
bool IsRungKind(uint8_t k) { return k == lkPlain || k == lkInterface1; }
bool IsSideKind(uint8_t k) { return k == lkRib || k == lkElementEdge || k == lkPlainEdge || k == lkPlain; }

}  // namespace

// Walks from a rung r1 (nodes s and e) along a side S to sf and a side E to ef, then looks for a
// second rung r2 that joins sf and ef. Such a ring becomes a candidate, with the number of the
// interface already standing on its two sides, or 0. A second pass adds selected line interfaces
// that the ring search did not list.
std::unique_ptr<TSwapFile> TDBInterfaceObj::FindLineCandidates() {
  auto result = std::make_unique<TSwapFile>();
  result->Create(int32_t(sizeof(TInterfaceCandidate)));
  TKorvDataBase& db = *owner_;
  TDBVonalObj& lines = db.Lines();
  TDBCspObj& nodes = db.Nodes();
  const TDBFeluletObj& surfaces = db.Surfaces();
  const int32_t lineCount = int32_t(lines.Count());
  auto validLine = [&](int32_t l) { return l >= 1 && l <= lineCount; };
  auto selectedLine = [&](int32_t l) { return lines.HasFlag(l, kFlagsSelected); };
  auto selectedNode = [&](int32_t n) { return nodes.HasFlag(n, kFlagsSelected); };
  auto bothSelected = [&](int32_t l) { return selectedNode(lines.Line(l).N1) && selectedNode(lines.Line(l).N2); };

  // Free: no line-to-line interface's side and no domain's edge.
  std::vector<char> isFree(size_t(lineCount) + 1, 1);
  for (int64_t i = 1; i <= Count(); ++i) {
    const TInterfaceRec& r = Interface(i);
    if (r.Kind != ikLines) continue;
    for (const int32_t side : {r.Side1, r.Side2})
      if (validLine(side)) isFree[size_t(side)] = 0;
  }
  TChainFile& domainChain = lines.GetDomainChain();
  for (int32_t l = 1; l <= lineCount; ++l)
    if (domainChain.First(l) != 0) isFree[size_t(l)] = 0;
  // Being free is asked of rungs alone; a side may already carry an interface or bound a domain.
  auto rung = [&](int32_t l) {
    return validLine(l) && isFree[size_t(l)] && IsRungKind(lines.GetKind(l)) && selectedLine(l);
  };
  TChainFile& nodeLines = nodes.GetLineChain();
  // For a line whose two ends are the same node this returns n itself, which is how sidesAt
  // recognises and skips such lines.
  auto farOf = [&](int32_t l, int32_t n) { return lines.Line(l).N1 == n ? lines.Line(l).N2 : lines.Line(l).N1; };
  auto joined = [&](int32_t p, int32_t q) {
    for (const int32_t l : nodeLines.ChainValues(p))
      if (validLine(l) && farOf(l, p) == q) return true;
    return false;
  };
  // The selected sides at node n (other than the line `besides`), with their far nodes.
  auto sidesAt = [&](int32_t n, int32_t besides) {
    std::vector<std::array<int32_t, 2>> out;
    for (const int32_t l : nodeLines.ChainValues(n))
      if (l != besides && validLine(l) && IsSideKind(lines.GetKind(l)) && selectedLine(l) && farOf(l, n) != n)
        out.push_back({l, farOf(l, n)});
    return out;
  };
  // Kept when no side end, both ends of one side, or both of the first side
  // and one of the second are selected.
  auto nodeTest = [&](int32_t first, int32_t second) {
    // A total of 2 made of one end from each side fails, as do totals of 1 and 4, so two fully
    // selected sides are refused.
    const int n = int(selectedNode(lines.Line(first).N1)) + int(selectedNode(lines.Line(first).N2)) +
                  int(selectedNode(lines.Line(second).N1)) + int(selectedNode(lines.Line(second).N2));
    if (n == 0) return true;
    if (n == 2) return bothSelected(first) || bothSelected(second);
    return n == 3 && bothSelected(first);
  };
  // Marks interfaces already reported by the ring search, so that the closing pass does not offer
  // them twice; index 0 is unused because interfaces count from 1.
  std::vector<char> listed(size_t(Count()) + 1, 0);
  TInterfaceCandidate c{};

  db.ProgressBegin(kTextFindingInterfaceLines, double(lineCount));
  TChainFile& interfaceChain = lines.GetInterfaceChain();
  for (int32_t r1 = 1; r1 <= lineCount; ++r1) {
    db.ProgressStep();
    if (!rung(r1)) continue;
    const int32_t s = lines.Line(r1).N1, e = lines.Line(r1).N2;
    if (s == e) continue;
    const auto atS = sidesAt(s, r1);
    const auto atE = sidesAt(e, r1);
    for (const auto& [S, sf] : atS) {
      if (sf == e) continue;
      std::vector<int32_t> fromSf;
      for (const int32_t l : nodeLines.ChainValues(sf))
        if (l > r1 && rung(l)) fromSf.push_back(l);  // a lower rung served as r1 already
      for (const auto& [E, ef] : atE) {
        // These tests, with sf == e above, keep the four corners distinct: a shared far node would
        // make a triangle, and E == S a single line used as both sides.
        if (E == S || ef == s || ef == sf) continue;
        if (joined(s, ef) || joined(sf, e)) continue;  // a diagonal
        for (const int32_t r2 : fromSf) {
          if (r2 == S || r2 == E || farOf(r2, sf) != ef) continue;
          const bool sBoth = bothSelected(S), eBoth = bothSelected(E);
          // Exactly one side must have both ends selected, and that one becomes first. The order
          // decides which side's interface chain is searched and which line is stored as the first
          // side.
          if (sBoth == eBoth) continue;
          const int32_t first = sBoth ? S : E, second = sBoth ? E : S;
          bool dropped = false;
          int32_t existing = 0;
          // Interfaces on the first side can rule the ring out: a node interface whose first line
          // is one of the rungs, or a surface interface whose two surfaces each have S or E as an
          // edge. A line interface on the same pair of sides, in either order, is remembered
          // instead; the first one found counts.
          for (const int32_t k : interfaceChain.ChainValues(first)) {
            if (k < 1 || k > Count()) continue;
            const TInterfaceRec& f = Interface(k);
            if (f.Kind == ikNodes && (f.Lines[0] == r1 || f.Lines[0] == r2)) dropped = true;
            auto hasSideEdge = [&, sideS = S, sideE = E](int32_t surface) {
              return surface >= 1 && surface <= surfaces.Count() &&
                     (surfaces.IndexOfEdge(surface, sideS) != 0 || surfaces.IndexOfEdge(surface, sideE) != 0);
            };
            if (f.Kind == ikSurfaces && hasSideEdge(f.Side1) && hasSideEdge(f.Side2)) dropped = true;
            if (f.Kind == ikLines && existing == 0 &&
                ((f.Side1 == S && f.Side2 == E) || (f.Side1 == E && f.Side2 == S)))
              existing = k;
          }
          if (dropped || !nodeTest(first, second)) continue;
          // The rung touching N1 of the first side is stored before the other. If first is S
          // running from sf to s, start is sf, so r2 comes first and r1 second.
          const int32_t start = lines.Line(first).N1;
          c = {existing, first, second, start == s || start == e ? r1 : r2, start == s || start == e ? r2 : r1, {0, 0}};
          result->Append(&c);
          if (existing > 0) listed[size_t(existing)] = 1;
        }
      }
    }
  }
  for (int64_t k = 1; k <= Count(); ++k) {
    const TInterfaceRec& f = Interface(k);
    if (listed[size_t(k)] || f.Kind != ikLines || !HasFlag(k, kFlagsSelected) || !validLine(f.Side1) ||
        !validLine(f.Side2))
      continue;
    // The sides change places only when the second is fully selected and the first is not, so
    // nodeTest sees the fully selected side as first. The lines in f.Lines keep their stored
    // order.
    const bool swap = bothSelected(f.Side2) && !bothSelected(f.Side1);
    const int32_t first = swap ? f.Side2 : f.Side1, second = swap ? f.Side1 : f.Side2;
    if (!nodeTest(first, second)) continue;
    c = {int32_t(k), first, second, f.Lines[0], f.Lines[1], {0, 0}};
    result->Append(&c);
  }
  db.ProgressEnd();
  return result;
}
