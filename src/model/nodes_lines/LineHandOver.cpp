// What refers to a divided line handed to its pieces: supports, parts,
// section lines, domain contours and bar loads. The divided line keeps its
// own until it is deleted.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"

namespace {

std::vector<int32_t> ChainOf(TChainFile& chain, int64_t i) {
  std::vector<int32_t> out;
  if (i < 1 || i > chain.Count() || chain.First(i) == 0) return out;
  int32_t v = 0;
  while (chain.NextPayload(&v) != 0) out.push_back(v);
  return out;
}

std::vector<int64_t> PieceRange(int64_t first, int32_t k) {
  std::vector<int64_t> pieces;
  for (int64_t p = first; p < first + k; ++p) pieces.push_back(p);
  return pieces;
}

}  // namespace

// Each split asks these of a model that mostly has none of what they hand
// over: that is answered before the pieces are listed.
void TDBVonalObj::SplitSupports(int64_t line, int64_t first, int32_t k) {
  if (k < 1 || owner_->Supports().Count() == 0) return;
  HandOverSupports(line, PieceRange(first, k));
}

void TDBVonalObj::HandOverSupports(int64_t line, const std::vector<int64_t>& pieces) {
  TDBTamaszObj& supports = owner_->Supports();
  // Without supports the index, built for nothing, would cost more than the split.
  if (pieces.empty() || supports.Count() == 0) return;
  const std::vector<int32_t> listed = ChainOf(GetSupportChain(), line);
  for (const int32_t i : listed) {
    if (i < 1 || i > supports.Count()) continue;
    TSupportRec r = supports.Support(i);
    if (r.Ref != line) continue;
    // An edge support of a surface element stays with the element's edge.
    const bool free = r.Surface[0] == 0 && r.Surface[1] == 0;
    if (r.Kind == skByLine || (r.Kind == skEdgeNodal && free)) {
      int64_t to = 0;
      for (const int64_t p : pieces)
        if (Line(p).N1 == r.Node || Line(p).N2 == r.Node) to = p;
      // The line itself as a piece keeps what stands at its end.
      if (to == 0 || to == line) continue;
      // The index entry moves with the reference; no index is dropped.
      const bool indexed = supportChain_.Count() == Count();
      r.Ref = int32_t(to);
      supports.PutSupportRaw(i, r);
      if (indexed) {
        supportChain_.RemoveRecord(line, &i);
        supportChain_.Append(to, &i);
      }
      owner_->Changed(TDBChangeSet{ckSupports} | kModelChanged);
    } else if ((r.Kind == skLineGlobal || r.Kind == skLineEdge) && free) {
      // Displacement loads follow each copy of the support.
      const std::vector<int32_t> displacements = ChainOf(supports.GetDisplacementLoadChain(), i);
      const bool saved = supports.HasFlag(i, kFlagsSavedSelection);
      r.Ref = int32_t(pieces.front());
      if (pieces.front() != line) supports.PutSupport(i, r);
      TDBTeherObj& loads = owner_->Loads();
      for (size_t q = 1; q < pieces.size(); ++q) {
        const int64_t p = pieces[q];
        TSupportRec copy = r;
        copy.Ref = int32_t(p);
        const int64_t added = supports.AddSupport(copy);
        supports.Flags().SetFlagState(added, kFlagsSavedSelection, saved);
        for (const int32_t d : displacements) {
          TTeherRec load;
          if (!loads.GetLoad(d, load)) continue;
          load.Entity = int32_t(added);
          loads.AddLoad(load);
        }
      }
    }
  }
}

void TDBVonalObj::SplitParts(int64_t line, int64_t first, int32_t newNodes, int32_t firstNode, int32_t k) {
  TDBReszletObj& parts = owner_->Parts();
  TReszletAdatA members;
  for (int64_t p = 1; p <= parts.Count(); ++p) {
    parts.GetMembers(p, members);
    const bool holds = std::any_of(members.begin(), members.end(), [&](const TReszletAdat& m) {
      return m.Kind == pmLine && m.Index == line;
    });
    if (!holds) continue;
    if (newNodes > 0) parts.AddMemberRange(p, newNodes, firstNode, pmNode);
    parts.AddMemberRange(p, k, int32_t(first), pmLine);
  }
}

void TDBVonalObj::SplitSectionLines(int64_t line, int64_t first, int32_t k) {
  TDBMetszetObj& sections = owner_->SectionLines();
  std::vector<int32_t> entries;
  for (int64_t i = 1; i <= sections.Count(); ++i) {
    sections.GetLines(i, entries);
    if (std::find(entries.begin(), entries.end(), int32_t(line)) != entries.end())
      sections.AddLineRange(i, k, int32_t(first));
  }
}

void TDBVonalObj::SplitDomainEdges(int64_t line, int64_t first, int32_t k) {
  if (owner_->Domains().Count() == 0) return;
  HandOverDomainEdges(line, Line(line), PieceRange(first, k));
}

void TDBVonalObj::HandOverDomainEdges(int64_t line, const TLineNodeRec& ends, const std::vector<int64_t>& pieces) {
  const int32_t k = int32_t(pieces.size());
  TDBRegioObj& domains = owner_->Domains();
  if (domains.Count() == 0) return;  // as above, no index built for nothing
  std::vector<TLineDomainRef> refs;
  {
    TChainFile& chain = GetDomainChain();
    if (line <= chain.Count() && chain.First(line) != 0) {
      TLineDomainRef ref{};
      while (chain.NextPayload(&ref) != 0) refs.push_back(ref);
    }
  }
  // The pieces at each node, to walk the chain from end to end.
  std::unordered_multimap<int32_t, int32_t> at;
  for (const int64_t p : pieces) {
    at.emplace(Line(p).N1, int32_t(p));
    at.emplace(Line(p).N2, int32_t(p));
  }
  TRegioPoliDataA edges;
  for (const TLineDomainRef& ref : refs) {
    domains.GetOutline(ref.Domain, ref.Contour, edges);
    const auto d = std::find_if(edges.begin(), edges.end(), [&](const TRegioPoliData& e) { return e.Line == line; });
    if (d == edges.end()) continue;
    const size_t pos = size_t(d - edges.begin());
    int32_t c = d->Direction == 2 ? ends.N2 : ends.N1;
    TRegioPoliDataA chain;
    int32_t previous = 0;
    for (int32_t e = 0; e < k; ++e) {
      int32_t p = 0;
      const auto range = at.equal_range(c);
      for (auto it = range.first; it != range.second; ++it)
        if (it->second != previous && (p == 0 || it->second < p)) p = it->second;
      if (p == 0) break;
      const TLineNodeRec& pe = Line(p);
      if (pe.N1 == c) {
        chain.push_back({p, 1});
        c = pe.N2;
      } else {
        chain.push_back({p, 2});
        c = pe.N1;
      }
      previous = p;
    }
    // Pieces that do not continue the chain leave the contour as it was.
    if (int32_t(chain.size()) != k) continue;
    edges.erase(edges.begin() + std::ptrdiff_t(pos));
    edges.insert(edges.begin() + std::ptrdiff_t(pos), chain.begin(), chain.end());
    domains.SetContourEx(ref.Domain, ref.Contour, false, edges);
    if (domainChain_.Count() == Count())
      for (const int64_t p : pieces)
        if (p != line) domainChain_.Append(p, &ref);
    owner_->Changed(kModelChanged);
  }
}

void TDBVonalObj::SplitLoads(int64_t line, int64_t first, int32_t m, int32_t k, const std::vector<int32_t>* onLine) {
  if (k < 1 || owner_->Loads().Count() == 0) return;
  std::vector<int32_t> inner;
  for (int32_t j = 0; j + 1 < k; ++j) inner.push_back(m + j);
  HandOverLoads(line, Line(line), PieceRange(first, k), inner, onLine);
}

namespace {

// The load kinds on bars that a division hands to the pieces.
bool BarLoadKind(int kind) { return (kind >= 3 && kind <= 13) || (kind >= 20 && kind <= 24); }

// The entity and kind of load i, read in place.
void EntityAndKind(const TDBTeherObj& loads, int64_t i, int32_t& entity, uint8_t& kind) {
  entity = 0;
  kind = 0;
  const uint8_t* stored = loads.GetRecordPtr(i);
  if (!stored) return;
  std::memcpy(&entity, stored + offsetof(TTeherRec, Entity), sizeof entity);
  std::memcpy(&kind, stored + offsetof(TTeherRec, Kind), sizeof kind);
}

}  // namespace

std::vector<std::vector<int32_t>> TDBVonalObj::LoadsOnEach(const std::vector<int64_t>& lines) const {
  std::vector<std::vector<int32_t>> on(lines.size());
  const TDBTeherObj& loads = owner_->Loads();
  if (loads.Count() == 0 || lines.empty()) return on;
  // Line -> its place in lines + 1.
  std::vector<int32_t> place(size_t(Count()) + 1, 0);
  for (size_t k = 0; k < lines.size(); ++k)
    if (lines[k] >= 1 && lines[k] <= Count()) place[size_t(lines[k])] = int32_t(k + 1);
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    int32_t entity = 0;
    uint8_t kind = 0;
    EntityAndKind(loads, i, entity, kind);
    if (entity < 1 || entity > Count() || place[size_t(entity)] == 0 || !BarLoadKind(kind)) continue;
    on[size_t(place[size_t(entity)] - 1)].push_back(int32_t(i));
  }
  return on;
}

void TDBVonalObj::HandOverLoads(int64_t line, const TLineNodeRec& ends, const std::vector<int64_t>& pieces,
                                const std::vector<int32_t>& inner, const std::vector<int32_t>* onLine) {
  if (pieces.empty()) return;
  TDBTeherObj& loads = owner_->Loads();
  const TDBCspObj& nodes = owner_->Nodes();
  TVector3 A, B;
  nodes.GetCoord(ends.N1, A);
  nodes.GetCoord(ends.N2, B);
  const double L = PointDistance(A, B);
  const double T = owner_->ModelTolerance();
  const int64_t first = pieces.front(), last = pieces.back();
  const int32_t k = int32_t(pieces.size());
  // The line as its own first piece: its load takes the first share in
  // place, further shares are added, and a load with no share goes.
  const bool inPlace = first == line;
  std::vector<TTeherRec> shares;
  std::vector<int64_t> gone;

  auto emit = [&](const TTeherRec& r) {
    if (inPlace) shares.push_back(r);
    else loads.AddLoad(r);
  };
  auto add = [&](TTeherRec r, int64_t piece, bool mirror) {
    r.Entity = int32_t(piece);
    if (mirror) {
      TTeherRec mirrored;
      ReverseLoadRecord(r, mirrored);
      r = mirrored;
    }
    emit(r);
  };
  auto pieceEnds = [&](int64_t p, TVector3& q1, TVector3& q2) { GetEndPoints(p, q1, q2); };

  const int64_t count = loads.Count();
  TTeherRec r;
  // Every load, or those the caller found on the line: the same ones in the
  // same order, as the loads this adds name the pieces.
  const size_t listed = onLine ? onLine->size() : 0;
  for (size_t at = 0; onLine ? at < listed : int64_t(at) < count; ++at) {
    const int64_t i = onLine ? int64_t((*onLine)[at]) : int64_t(at) + 1;
    if (i < 1 || i > count) continue;
    // Only the entity is read in place: a division without a list pays this
    // pass over every load, so it stays a compare per record.
    const uint8_t* stored = loads.GetRecordPtr(i);
    int32_t entity = 0;
    if (stored) std::memcpy(&entity, stored + offsetof(TTeherRec, Entity), sizeof entity);
    if (entity != line || !loads.GetLoad(i, r)) continue;
    const int kind = r.Kind;
    if (!BarLoadKind(kind)) continue;
    shares.clear();
    switch (kind) {
      case 3:
      case 20:
      case 23: {
        const float pos = LoadSingle(r, 33);
        const bool relative = pos < 0;
        const double P = relative ? -pos * L : pos;
        int64_t piece = last;
        for (int32_t j = 1; j < k; ++j) {
          TVector3 q;
          nodes.GetCoord(inner[size_t(j - 1)], q);
          if (PointDistance(A, q) >= P) {
            piece = pieces[size_t(j - 1)];
            break;
          }
        }
        TVector3 q1, q2;
        pieceEnds(piece, q1, q2);
        if (piece == last) std::swap(q1, q2);
        double at = std::fabs(P - PointDistance(A, q1));
        if (relative) {
          const double len = PointDistance(q1, q2);
          at = len > 0 ? -(at / len) : 0.0;
        }
        TTeherRec copy = r;
        SetLoadSingle(copy, 33, float(at));
        add(copy, piece, piece == last);
        break;
      }
      case 4:
      case 24: {
        const float s0 = LoadSingle(r, 58), e0 = LoadSingle(r, 62);
        const bool relative = s0 < 0 || e0 < 0;
        const double s = s0 < 0 ? -s0 * L : s0, e = e0 < 0 ? -e0 * L : e0;
        const bool outside = LoadByte(r, 67) != 0;
        double V1[3], V2[3];
        for (int c = 0; c < 3; ++c) {
          V1[c] = LoadSingle(r, 9 + 4 * c);
          V2[c] = LoadSingle(r, 33 + 4 * c);
        }
        // One copy over [x1, x2] of the piece (distances from A) with values va, vb.
        auto stretch = [&](int64_t piece, double d1, double len, bool reversed, double x1, double x2,
                           const double (&va)[3], const double (&vb)[3], bool keepOutside) {
          TTeherRec copy = r;
          double p1 = x1 - d1, p2 = x2 - d1;
          if (relative) {
            p1 = len > 0 ? -(p1 / len) : 0.0;
            p2 = len > 0 ? -(p2 / len) : 0.0;
          }
          SetLoadSingle(copy, 58, float(p1));
          SetLoadSingle(copy, 62, float(p2));
          for (int c = 0; c < 3; ++c) {
            SetLoadSingle(copy, 9 + 4 * c, float(va[c]));
            SetLoadSingle(copy, 33 + 4 * c, float(vb[c]));
          }
          if (!keepOutside) SetLoadByte(copy, 67, 0);
          add(copy, piece, reversed);
        };
        auto within = [](double x, double a, double b) { return (x - a) * (x - b) <= 0; };
        for (const int64_t piece : pieces) {
          TVector3 q1, q2;
          pieceEnds(piece, q1, q2);
          double d1 = PointDistance(A, q1), d2 = PointDistance(A, q2);
          const bool reversed = d1 > d2;
          if (reversed) std::swap(d1, d2);
          const double len = d2 - d1;
          const double x1 = within(s, d1, d2) ? s : d1;
          const double x2 = within(e, d1, d2) ? e : d2;
          if (within(x1, s, e) && within(x2, s, e) && (std::fabs(x2 - x1) > T || outside)) {
            const bool flat = std::fabs(x2 - x1) <= T || e == s;
            const double t1 = flat ? 0.0 : (x1 - s) / (e - s), t2 = flat ? 0.0 : (x2 - s) / (e - s);
            double va[3], vb[3];
            for (int c = 0; c < 3; ++c) {
              va[c] = V1[c] + (V2[c] - V1[c]) * t1;
              vb[c] = V1[c] + (V2[c] - V1[c]) * t2;
            }
            const bool beginsInside = s - d1 > T && d1 > T;
            const bool endsInside = d2 - e > T && L - T > d2;
            const bool ramps = outside && (beginsInside || endsInside);
            if (x2 - x1 > T) stretch(piece, d1, len, reversed, x1, x2, va, vb, outside && !ramps);
            if (ramps) {
              if (x1 - d1 > T) {
                double v0[3];
                for (int c = 0; c < 3; ++c) v0[c] = s >= 1e-16 ? d1 * V1[c] / s : 0.0;
                stretch(piece, d1, len, reversed, d1, x1, v0, va, false);
              }
              if (d2 - x2 > T && L - e > 0) {
                double v0[3];
                for (int c = 0; c < 3; ++c) v0[c] = (L - d2) * V2[c] / (L - e);
                stretch(piece, d1, len, reversed, x2, d2, vb, v0, false);
              }
            }
          } else if (outside && len > T) {
            double va[3], vb[3];
            if (s + T >= d2) {
              if (!(s > 0)) continue;
              for (int c = 0; c < 3; ++c) {
                va[c] = d1 * V1[c] / s;
                vb[c] = d2 * V1[c] / s;
              }
            } else if (e - T <= d1) {
              if (!(L - e > 0)) continue;
              for (int c = 0; c < 3; ++c) {
                va[c] = (L - d1) * V2[c] / (L - e);
                vb[c] = (L - d2) * V2[c] / (L - e);
              }
            } else {
              continue;
            }
            stretch(piece, d1, len, reversed, d1, d2, va, vb, false);
          }
        }
        break;
      }
      case 8: {
        // Each end's block goes to the piece at that end, in the slot of
        // that end's node.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
        auto zero = [&](int from) {
          return std::all_of(bytes + from, bytes + from + 24, [](uint8_t b) { return b == 0; });
        };
        auto place = [&](int from, int64_t piece, int32_t node) {
          TTeherRec copy = r;
          auto* out = reinterpret_cast<uint8_t*>(&copy);
          std::memset(out + 9, 0, 48);
          const int slot = Line(piece).N1 == node ? 9 : 33;
          std::memcpy(out + slot, bytes + from, 24);
          copy.Entity = int32_t(piece);
          emit(copy);
        };
        if (!zero(9)) place(9, first, ends.N1);
        if (!zero(33)) place(33, last, ends.N2);
        break;
      }
      default: {
        TTeherRec copy = r;
        for (const int64_t piece : pieces) add(copy, piece, false);
        break;
      }
    }
    if (!inPlace) continue;
    if (shares.empty()) {
      gone.push_back(i);
      continue;
    }
    loads.PutLoad(i, shares.front());
    for (size_t s = 1; s < shares.size(); ++s) loads.AddLoad(shares[s]);
  }
  if (!gone.empty()) loads.DeleteLoads(gone);
}
