// Runs of collinear lines and their merge into one line that takes over
// their properties, supports, loads and domain edges, as far as the lines
// agree in them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/InterfMergeList.h"
#include "model/nodes_lines/LancoltVonalak.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

bool SameBytes(const void* a, const void* b, size_t from, size_t to) {
  return std::memcmp(static_cast<const uint8_t*>(a) + from, static_cast<const uint8_t*>(b) + from, to - from) == 0;
}

bool SupportsEqual(const TSupportRec& a, const TSupportRec& b) {
  return a.Kind == b.Kind && SameBytes(&a, &b, 0, 48) && SameBytes(&a, &b, 52, 58) && SameBytes(&a, &b, 58, 106);
}

}  // namespace

bool TDBVonalObj::AreCollinearAtNode(int64_t i, int64_t j, int32_t n) const {
  auto far = [&](int64_t l) { return Line(l).N1 == n ? Line(l).N2 : Line(l).N1; };
  return ArePointsCollinear(NodePoint(far(i)), NodePoint(n), NodePoint(far(j)));
}

void TDBVonalObj::BuildCollinearRun(const std::vector<int32_t>& listed, int32_t last, TRegioPoliDataA& run) {
  run.clear();
  const int32_t count = std::min<int32_t>(last + 1, int32_t(listed.size()));
  if (count <= 0) return;
  std::unordered_map<int32_t, std::vector<int32_t>> at;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t l = listed[size_t(k)];
    if (l < 1 || l > Count()) continue;
    at[Line(l).N1].push_back(l);
    at[Line(l).N2].push_back(l);
  }
  const int32_t seed = listed[0];
  if (seed < 1 || seed > Count()) return;
  TDBCspObj& nodes = owner_->Nodes();
  auto modelLinesAt = [&](int32_t node) {
    int32_t n = 0;
    for (const int32_t l : nodes.GetLineChain().ChainValues(node))
      if (l >= 1 && l <= Count() && GetKind(l) != lkInterface1) ++n;
    return n;
  };
  auto farOf = [&](int32_t l, int32_t node) { return Line(l).N1 == node ? Line(l).N2 : Line(l).N1; };
  TLancoltVonalak chain;
  chain.Create(count);
  std::unordered_set<int32_t> taken{seed};
  // The run enters a line at `from`: direction 1 when that is its lower node.
  auto direction = [&](int32_t l, int32_t from) {
    return uint8_t(from == std::min(Line(l).N1, Line(l).N2) ? 1 : 2);
  };
  const int64_t seedEntry = chain.Link(seed, direction(seed, Line(seed).N1), 0, true);
  for (const bool forward : {true, false}) {
    int32_t line = seed;
    int64_t reached = seedEntry;
    int32_t node = forward ? Line(seed).N2 : Line(seed).N1;
    for (;;) {
      // A node where another line of the model ends stays a joint: merging
      // through it would cut that line off.
      if (modelLinesAt(node) != 2) break;
      const auto it = at.find(node);
      if (it == at.end() || it->second.size() != 2) break;
      const int32_t next = it->second[0] == line ? it->second[1] : it->second[0];
      if (next == line || taken.count(next) != 0) break;
      if (!AreCollinearAtNode(line, next, node)) break;
      taken.insert(next);
      const int32_t far = farOf(next, node);
      reached = chain.Link(next, direction(next, forward ? node : far), reached, forward);
      line = next;
      node = far;
    }
  }
  chain.GetEdges(run);
}

bool TDBVonalObj::KindsMergeable(int64_t r, int64_t s) const {
  if (r < 1 || s < 1 || r > Count() || s > Count()) return false;
  const uint8_t kind = GetKind(r);
  if (kind != GetKind(s)) return false;
  if (kind == lkPlain || kind == lkElementEdge || kind == lkPlainEdge) return true;
  if (kind != lkRib) return false;
  const TLineAttrRec& a = Attr(r);
  const TLineAttrRec& b = Attr(s);
  if (!SameBytes(&a, &b, 4, 16) || !SameBytes(&a, &b, 25, 52) || !SameBytes(&a, &b, 68, 80)) return false;
  auto start = [&](int64_t l) { return Attr(l).Direction == 2 ? Line(l).N2 : Line(l).N1; };
  auto end = [&](int64_t l) { return Attr(l).Direction == 2 ? Line(l).N1 : Line(l).N2; };
  return start(r) == end(s) || end(r) == start(s);
}

int64_t TDBVonalObj::MergeLines(const std::vector<int32_t>& listed, int32_t last, TRegioPoliDataA& run,
                                bool deleteLines) {
  BuildCollinearRun(listed, last, run);
  if (run.empty()) return 0;
  TDBTamaszObj& supports = owner_->Supports();
  TDBTeherObj& loads = owner_->Loads();
  TDBInterfaceObj& interfaces = owner_->Interfaces();
  TDBFeluletObj& surfaces = owner_->Surfaces();
  const double T = owner_->ModelTolerance();

  auto entryNode = [&](const TRegioPoliData& e) {
    const TLineNodeRec& n = Line(e.Line);
    return e.Direction == 1 ? std::min(n.N1, n.N2) : std::max(n.N1, n.N2);
  };
  auto exitNode = [&](const TRegioPoliData& e) {
    const TLineNodeRec& n = Line(e.Line);
    return e.Direction == 1 ? std::max(n.N1, n.N2) : std::min(n.N1, n.N2);
  };
  // Whether the line's stored order runs the way of the run.
  auto along = [&](const TRegioPoliData& e) { return Line(e.Line).N1 == entryNode(e); };
  auto mirrored = [&](TTeherRec r, int32_t line, bool mirror) {
    r.Entity = line;
    if (!mirror) return r;
    TTeherRec m;
    ReverseLoadRecord(r, m);
    return m;
  };

  // The loads of kinds 21 to 24 of every line.
  std::unordered_map<int32_t, std::vector<int32_t>> lineLoads;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    TTeherRec r;
    if (loads.GetLoad(i, r) && r.Kind >= 21 && r.Kind <= 24) lineLoads[r.Entity].push_back(int32_t(i));
  }

  TInterfMergeItem local;
  TInterfMergeItem& item = ActiveInterfMergeList ? ActiveInterfMergeList->Add() : local;
  item.Lines().Add(run[0].Line);
  const std::vector<int32_t> firstInterfaces = GetInterfaceChain().ChainValues(run[0].Line);
  if (!firstInterfaces.empty()) item.Interfaces().Add(firstInterfaces[0]);

  // The context: what the new line receives. Loads in the run's direction.
  std::vector<TSupportRec> keptSupports;
  std::vector<TTeherRec> keptLoads;
  std::unordered_map<int32_t, size_t> slotOf;  // a kind-24 load -> the kept load it continues
  {
    for (const int32_t i : GetSupportChain().ChainValues(run[0].Line))
      if (i >= 1 && i <= supports.Count()) keptSupports.push_back(supports.Support(i));
    for (const int32_t i : lineLoads[run[0].Line]) {
      TTeherRec r;
      loads.GetLoad(i, r);
      if (r.Kind == 24) slotOf[i] = keptLoads.size();
      keptLoads.push_back(mirrored(r, run[0].Line, !along(run[0])));
    }
  }

  auto wholeLine = [&](const TTeherRec& r, double len) {
    double s = LoadSingle(r, 58), e = LoadSingle(r, 62);
    if (s < 0) s = -s * len;
    if (e < 0) e = -e * len;
    return std::fabs(s) <= T && std::fabs(e - len) <= T;
  };

  size_t passed = 1;
  for (size_t k = 1; k < run.size(); ++k) {
    const TRegioPoliData& re = run[k - 1];
    const TRegioPoliData& se = run[k];
    const int32_t r = re.Line, s = se.Line;
    // 1. Kinds.
    if (!KindsMergeable(r, s)) break;
    // 2. Interfaces.
    {
      const std::vector<int32_t> ri = GetInterfaceChain().ChainValues(r), si = GetInterfaceChain().ChainValues(s);
      if (ri.empty() && !si.empty()) break;
      bool ok = true;
      for (const int32_t i : ri) {
        const TInterfaceRec& I = interfaces.Interface(i);
        if (I.Kind != ikLines) {
          ok = false;
          break;
        }
        TChainFile& onLines = GetSurfaceChain();
        for (const int32_t side : {I.Side1, I.Side2})
          for (const int32_t f : onLines.ChainValues(side))
            if (f >= 1 && f <= surfaces.Count() && !surfaces.HasFlag(f, kFlagsSelected)) ok = false;
        int32_t j = 0;
        for (const int32_t c : si)
          if (interfaces.Interface(c).Kind == ikLines) {
            j = c;
            break;
          }
        if (!ok || j == 0) {
          ok = false;
          break;
        }
        const TInterfaceRec& J = interfaces.Interface(j);
        const bool rung = J.Lines[0] == I.Lines[0] || J.Lines[0] == I.Lines[1] || J.Lines[1] == I.Lines[0] ||
                          J.Lines[1] == I.Lines[1];
        bool values = I.ZReference == J.ZReference && I.AxisRef == J.AxisRef && I.AxisRefZ == J.AxisRefZ &&
                      I.Position == J.Position && I.PositionIsDistance == J.PositionIsDistance &&
                      I.AxisRule == J.AxisRule;
        auto differ = [](float a, float b) { return (a > 0 || b > 0) && a != b; };
        for (int c = 0; c < 3; ++c)
          if (differ(I.Stiffness[c], J.Stiffness[c]) || differ(I.RotStiffness[c], J.RotStiffness[c]) ||
              differ(I.Limit[c], J.Limit[c]) || differ(I.LimitMoment[c], J.LimitMoment[c]))
            values = false;
        auto shareNode = [&](int32_t a, int32_t b) {
          if (a < 1 || b < 1 || a > Count() || b > Count()) return false;
          const TLineNodeRec& x = Line(a);
          const TLineNodeRec& y = Line(b);
          return x.N1 == y.N1 || x.N1 == y.N2 || x.N2 == y.N1 || x.N2 == y.N2;
        };
        if (!rung || !values || !shareNode(I.Side1, J.Side1) || !KindsMergeable(I.Side1, J.Side1) ||
            !KindsMergeable(I.Side2, J.Side2)) {
          ok = false;
          break;
        }
        item.Interfaces().Add(j);
        item.MergeInterfaces = true;
        item.SameDirection = I.Side1 == r;
      }
      if (!ok) break;
    }
    // 3. Domains.
    {
      std::vector<TLineDomainRef> rd, sd;
      TChainFile& chain = GetDomainChain();
      for (auto [line, out] : {std::pair{r, &rd}, std::pair{s, &sd}}) {
        if (line > chain.Count() || chain.First(line) == 0) continue;
        TLineDomainRef ref{};
        while (chain.NextPayload(&ref) != 0) out->push_back(ref);
      }
      if (rd.size() != sd.size()) break;
      const bool within = std::all_of(rd.begin(), rd.end(), [&](const TLineDomainRef& a) {
        return std::any_of(sd.begin(), sd.end(), [&](const TLineDomainRef& b) { return a.Domain == b.Domain; });
      });
      if (!within) break;
    }
    // 4. Supports: equal ones on both sides are struck; what is left must
    // sit at the run's ends of the pair.
    std::vector<TSupportRec> leftS;
    {
      std::vector<TSupportRec> rs, ss;
      for (const int32_t i : GetSupportChain().ChainValues(r))
        if (i >= 1 && i <= supports.Count()) rs.push_back(supports.Support(i));
      for (const int32_t i : GetSupportChain().ChainValues(s))
        if (i >= 1 && i <= supports.Count()) ss.push_back(supports.Support(i));
      std::vector<bool> struck(ss.size(), false);
      bool ok = true;
      for (const TSupportRec& a : rs) {
        bool matched = false;
        for (size_t b = 0; b < ss.size() && !matched; ++b)
          if (!struck[b] && SupportsEqual(a, ss[b])) struck[b] = matched = true;
        if (!matched && !((a.Kind == skByLine || a.Kind == skEdgeNodal) && a.Node == entryNode(re))) ok = false;
      }
      for (size_t b = 0; b < ss.size(); ++b) {
        if (struck[b]) continue;
        if (!((ss[b].Kind == skByLine || ss[b].Kind == skEdgeNodal) && ss[b].Node == exitNode(se))) ok = false;
        leftS.push_back(ss[b]);
      }
      if (!ok) break;
    }
    // 5. Loads of kinds 21 to 24 pair up, or the pair fails.
    {
      const std::vector<int32_t>& rl = lineLoads[r];
      const std::vector<int32_t>& sl = lineLoads[s];
      std::vector<bool> struck(sl.size(), false);
      std::vector<std::pair<int32_t, int32_t>> continued;  // kind 24: (on r, on s)
      bool ok = true;
      const double lr = GetLength(r), ls = GetLength(s);
      for (const int32_t ai : rl) {
        TTeherRec a;
        loads.GetLoad(ai, a);
        bool matched = false;
        for (size_t bi = 0; bi < sl.size() && !matched; ++bi) {
          if (struck[bi]) continue;
          TTeherRec b;
          loads.GetLoad(sl[bi], b);
          if (a.Kind != b.Kind || a.Case != b.Case) continue;
          bool pairs = false;
          if (a.Kind == 21) {
            pairs = true;
          } else if (a.Kind == 22) {
            pairs = SameBytes(&a, &b, 9, 22);
          } else if (a.Kind == 24) {
            if (LoadByte(a, 57) == LoadByte(b, 57) && LoadByte(a, 66) == LoadByte(b, 66) && LoadByte(a, 67) == 0 &&
                LoadByte(b, 67) == 0 && wholeLine(a, lr) && wholeLine(b, ls)) {
              pairs = true;
              for (const int o : {9, 13, 17, 33, 37, 41})
                if (LoadSingle(a, o) != LoadSingle(b, o)) pairs = false;
              if (!pairs) {
                const TTeherRec ma = mirrored(a, r, !along(re)), mb = mirrored(b, s, !along(se));
                pairs = lr > 0 && ls > 0;
                for (int c = 0; c < 6 && pairs; ++c) {
                  const double ga = (LoadSingle(ma, 33 + 4 * c) - LoadSingle(ma, 9 + 4 * c)) / lr;
                  const double gb = (LoadSingle(mb, 33 + 4 * c) - LoadSingle(mb, 9 + 4 * c)) / ls;
                  if (std::fabs(ga - gb) > 0.01 * std::fabs(ga)) pairs = false;
                }
              }
              if (pairs) continued.emplace_back(ai, sl[bi]);
            }
          }
          if (pairs) struck[bi] = matched = true;
        }
        if (!matched) ok = false;
      }
      if (!ok || !std::all_of(struck.begin(), struck.end(), [](bool b) { return b; })) break;
      for (const auto& [ai, bi] : continued) {
        const auto slot = slotOf.find(ai);
        if (slot == slotOf.end()) continue;
        TTeherRec& kept = keptLoads[slot->second];
        TTeherRec b;
        loads.GetLoad(bi, b);
        const TTeherRec mb = mirrored(b, s, !along(se));
        if (LoadSingle(kept, 58) >= 0 && LoadSingle(kept, 62) >= 0)
          SetLoadSingle(kept, 62, float(LoadSingle(kept, 62) + ls));
        std::memcpy(reinterpret_cast<uint8_t*>(&kept) + 33, reinterpret_cast<const uint8_t*>(&mb) + 33, 24);
        slotOf[bi] = slot->second;
      }
    }
    keptSupports.insert(keptSupports.end(), leftS.begin(), leftS.end());
    passed = k + 1;
    item.Lines().Add(s);
  }
  run.resize(passed);
  if (run.size() < 2) return 0;

  const int32_t start = entryNode(run.front()), end = exitNode(run.back());
  const TLineNodeRec pair{std::min(start, end), std::max(start, end)};
  const bool newAlong = pair.N1 == start;
  const bool reversed = along(run.front()) != newAlong;
  const int32_t first = run.front().Line;
  TLineAttrRec attr = Attr(first);
  if (reversed && attr.Direction != 0) attr.Direction = uint8_t(3 - attr.Direction);
  attr.Member = 0;
  attr.SteelParams = 0;
  TLineFpAttrRec fp;
  GetFpAttr(first, fp);
  const int64_t merged = AddLine(pair, GetKind(first), false, fp, attr);
  for (const uint16_t bit : {kFlagsSelected, kFlagsSavedSelection})
    flags_.SetFlagState(merged, bit, flags_.HasFlag(first, bit));

  // Domain contours: the run's stretch, forwards or backwards and across
  // the end of the list, becomes the one new line.
  TDBRegioObj& domains = owner_->Domains();
  TRegioPoliDataA edges;
  const size_t m = run.size();
  for (int64_t d = 1; d <= domains.Count(); ++d)
    for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
      domains.GetOutline(d, c, edges);
      const size_t E = edges.size();
      const auto p0 = std::find_if(edges.begin(), edges.end(), [&](const TRegioPoliData& e) { return e.Line == first; });
      if (p0 == edges.end() || m > E) continue;
      const size_t p = size_t(p0 - edges.begin());
      auto matches = [&](int step) {
        for (size_t t = 0; t < m; ++t)
          if (edges[step == 1 ? (p + t) % E : (p + E - t % E) % E].Line != run[t].Line) return false;
        return true;
      };
      int step = 0;
      if (matches(1)) step = 1;
      else if (matches(-1)) step = -1;
      if (step == 0) continue;
      const size_t lo = step == 1 ? p : (p + E - (m - 1)) % E;
      auto startOf = [&](const TRegioPoliData& e) { return e.Direction == 1 ? Line(e.Line).N1 : Line(e.Line).N2; };
      auto endOf = [&](const TRegioPoliData& e) { return e.Direction == 1 ? Line(e.Line).N2 : Line(e.Line).N1; };
      const int32_t a = startOf(edges[lo]), b = endOf(edges[(lo + m - 1) % E]);
      if (!((a == start && b == end) || (a == end && b == start))) continue;
      std::vector<bool> inStretch(E, false);
      for (size_t t = 0; t < m; ++t) inStretch[(lo + t) % E] = true;
      TRegioPoliDataA out;
      bool placed = false;
      for (size_t t = 0; t < E; ++t) {
        if (!inStretch[t]) {
          out.push_back(edges[t]);
        } else if (!placed) {
          out.push_back({int32_t(merged), uint8_t(a == pair.N1 ? 1 : 2)});
          placed = true;
        }
      }
      domains.SetContourEx(d, c, true, out);
    }

  for (TSupportRec r : keptSupports) {
    r.Ref = int32_t(merged);
    supports.AddSupport(r);
  }
  for (const TTeherRec& r : keptLoads) loads.AddLoad(mirrored(r, int32_t(merged), !newAlong));

  if (!deleteLines) return merged;
  SelectAll(false);
  for (const TRegioPoliData& e : run) flags_.SetFlags(e.Line, kFlagsSelected);
  DeleteLines(0);
  return merged - int64_t(run.size());
}
