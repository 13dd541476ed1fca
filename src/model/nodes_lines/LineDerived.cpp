// The line data derived from the stored model: edge and break bits, element
// and edge numbers, kind counts and elastic-bed numbers, rebuilt lazily by
// the change notice, and the queries that walk the line indexes.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "foundation/geometry/LineGeom.h"
#include "foundation/geometry/VectorGeom.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

namespace {

// The interface kinds (0x0600) are derived from the interface table.
constexpr uint16_t kDerivedEdgeBits = 0x0670;

// The planes of the elements found beforehand: pieces of work and threads.
constexpr int64_t kPlanePieceSurfaces = 4096;
constexpr int32_t kPlaneThreads = 8;
// The renumbering of a large table's lines: pieces and threads.
constexpr int64_t kNumberPieceLines = 16384;
constexpr int32_t kNumberThreads = 8;

// Same element kind, and for a finite element the same thickness and
// material: a line between two such surfaces may still be smooth.
bool SameElement(const TSurfaceRec& a, const TSurfaceRec& b) {
  if (a.Kind != b.Kind) return false;
  return a.Kind == 0 || (a.Thickness == b.Thickness && a.Material == b.Material);
}

// The plane GetPlane gives surface r (through its first two corners and its
// centre), with the points read straight from the node table: the pass asks
// for the plane of nearly every element of a mesh.
bool PlaneOf(const TDBCspObj& nodes, const TSurfaceRec& r, double* normal) {
  const int n = TDBFeluletObj::CornersOf(r);
  // Only the corners the surface has are read: the others stay the zero
  // point, which is what the plane takes for a missing first or second one.
  TVector3 p[4] = {};
  for (int k = 0; k < n; ++k) nodes.GetCoord(r.Corners[k], p[k]);
  TVector3 centre{};
  if (n > 0) {
    for (int k = 0; k < n; ++k) centre = {centre.x + p[k].x, centre.y + p[k].y, centre.z + p[k].z};
    const double f = 1.0 / n;
    centre = {f * centre.x, f * centre.y, f * centre.z};
  }
  double d = 0;
  return PlaneFrom3Points(p[0], p[1], centre, normal[0], normal[1], normal[2], d);
}

}  // namespace

void TDBVonalObj::UpdateEdgeFlags() {
  const int64_t n = Count();
  // In one sweep of the words when they match the lines, as they do but
  // for a table still being filled.
  if (flags_.Count() == n) flags_.SetBitAll(kDerivedEdgeBits, false);
  else
    for (int64_t i = 1; i <= n; ++i) flags_.ClearFlags(i, kDerivedEdgeBits);
  TDBFeluletObj& surfaces = owner_->Surfaces();
  owner_->Interfaces().SetLineKinds(0);
  const double c = std::cos(owner_->ModelSettings.ContourAngle * M_PI / 180.0);
  // What the line-to-surface, line-support and domain indexes would answer
  // here, found from the tables in a few passes instead: after an edit that
  // dropped those indexes, building them for this alone cost most of the
  // edit on a large mesh. state: the surfaces met (0, 1, 2 = more), then
  // whether the first one was passed and whether the line is a break, and
  // whether a finite element or a plain surface has it for an edge: an edge
  // of any finite element is an element edge, one of plain surfaces alone a
  // plain edge.
  constexpr uint8_t kCount = 3, kPassed = 4, kBreak = 8, kOnElement = 16, kOnPlain = 32;
  std::vector<uint8_t> state(size_t(n + 1), 0);
  std::vector<int32_t> firstOn(size_t(n + 1), 0);
  const TDBTamaszObj& supports = owner_->Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    const TSupportRec& r = supports.Support(i);
    if ((r.Kind == skLineGlobal || r.Kind == skLineEdge) && r.Ref >= 1 && r.Ref <= n) state[size_t(r.Ref)] |= kBreak;
  }
  const TDBRegioObj& domainTable = owner_->Domains();
  TRegioPoliDataA outline;
  for (int64_t d = 1; d <= domainTable.Count(); ++d)
    for (int64_t h = 0; h <= domainTable.HoleCount(d); ++h) {
      domainTable.GetOutline(d, h, outline);
      for (const TRegioPoliData& e : outline)
        if (e.Line >= 1 && e.Line <= n) state[size_t(e.Line)] |= kBreak;
    }
  // A bar's member is read from its attribute record, one to a line: on a
  // large table the pieces go to worker threads, each marking its own lines.
  auto members = [&](int64_t first, int64_t last) {
    for (int64_t l = first; l <= last; ++l)
      if (Attr(l).Member != 0) state[size_t(l)] |= kBreak;
  };
  if (const int64_t pieces = (n + kNumberPieceLines - 1) / kNumberPieceLines; pieces >= 2)
    solver::ParallelFor(
        pieces,
        [&](int64_t p) { members(p * kNumberPieceLines + 1, std::min(n, (p + 1) * kNumberPieceLines)); },
        kNumberThreads);
  else
    members(1, n);
  const int64_t surfaceCount = surfaces.Count();
  // Each surface's edges told to their lines: the count (up to two), the
  // kinds met and the line's first surface, the lowest that names it. On a
  // large mesh the surfaces go to worker threads in pieces and each line is
  // told by atomic steps, which leave the same count, kinds and first
  // surface in whatever order the pieces run.
  auto meet = [&](int64_t first, int64_t last, bool shared) {
    for (int64_t s = first; s <= last; ++s) {
      const TSurfaceRec& r = surfaces.Surface(s);
      const uint8_t on = r.Kind != 0 ? kOnElement : kOnPlain;
      for (int k = 0; k < TDBFeluletObj::CornersOf(r); ++k) {
        const int32_t l = r.Edges[k];
        if (l < 1 || l > n) continue;
        if (!shared) {
          uint8_t& st = state[size_t(l)];
          if ((st & kCount) == 0) firstOn[size_t(l)] = int32_t(s);
          if ((st & kCount) < 2) ++st;
          st |= on;
          continue;
        }
        std::atomic_ref<uint8_t> st(state[size_t(l)]);
        uint8_t was = st.load(std::memory_order_relaxed);
        while (!st.compare_exchange_weak(was, uint8_t(((was & kCount) < 2 ? was + 1 : was) | on),
                                         std::memory_order_relaxed)) {
        }
        std::atomic_ref<int32_t> lowest(firstOn[size_t(l)]);
        int32_t seen = lowest.load(std::memory_order_relaxed);
        while ((seen == 0 || s < seen) &&
               !lowest.compare_exchange_weak(seen, int32_t(s), std::memory_order_relaxed)) {
        }
      }
    }
  };
  if (const int64_t pieces = (surfaceCount + kPlanePieceSurfaces - 1) / kPlanePieceSurfaces; pieces >= 2)
    solver::ParallelFor(
        pieces,
        [&](int64_t p) {
          meet(p * kPlanePieceSurfaces + 1, std::min(surfaceCount, (p + 1) * kPlanePieceSurfaces), true);
        },
        kPlaneThreads);
  else
    meet(1, surfaceCount, false);
  // A surface is asked for its plane from each of its inner edges: each
  // plane is found once (state 0 not yet, 1 found, 2 none).
  std::vector<uint8_t> planeState(static_cast<size_t>(surfaceCount + 1), 0);
  // Left unwritten until asked for: most meshes ask for few planes or none.
  std::unique_ptr<std::array<double, 3>[]> normals;
  const TDBCspObj& nodeTable = owner_->Nodes();
  auto plane = [&](int32_t s, double (&normal)[3]) {
    if (s < 1 || s > surfaces.Count()) {
      double d = 0;
      return surfaces.GetPlane(s, normal[0], normal[1], normal[2], d);
    }
    if (!normals) normals.reset(new std::array<double, 3>[planeState.size()]);
    std::array<double, 3>& cached = normals[size_t(s)];
    uint8_t& ps = planeState[size_t(s)];
    if (ps == 0) {
      double n[3];
      ps = PlaneOf(nodeTable, surfaces.Surface(s), n) ? 1 : 2;
      std::copy(std::begin(n), std::end(n), cached.begin());
    }
    std::copy(cached.begin(), cached.end(), normal);
    return ps == 1;
  };
  // A mesh of finite elements asks for the planes of most of its elements:
  // where the node table may be read by several threads at once, the planes
  // of every element that may be asked (one of a kind other than 0 with a
  // line of two surfaces or more and no break yet) are found beforehand on
  // worker threads, each as plane() finds it.
  TCoordRec probe;
  const bool onWorkers =
      surfaceCount >= 2 * kPlanePieceSurfaces && nodeTable.InMemory() && nodeTable.ReadRunInPlace(1, 1, &probe);
  if (onWorkers) {
    normals.reset(new std::array<double, 3>[planeState.size()]);
    solver::ParallelFor(
        (surfaceCount + kPlanePieceSurfaces - 1) / kPlanePieceSurfaces,
        [&](int64_t piece) {
          const int64_t last = std::min(surfaceCount, (piece + 1) * kPlanePieceSurfaces);
          for (int64_t s = piece * kPlanePieceSurfaces + 1; s <= last; ++s) {
            const TSurfaceRec& r = surfaces.Surface(s);
            if (r.Kind == 0) continue;
            bool asked = false;
            for (int k = 0; k < TDBFeluletObj::CornersOf(r) && !asked; ++k) {
              const int32_t l = r.Edges[k];
              asked = l >= 1 && l <= n && (state[size_t(l)] & kCount) >= 2 && !(state[size_t(l)] & kBreak);
            }
            if (!asked) continue;
            planeState[size_t(s)] = PlaneOf(nodeTable, r, normals[size_t(s)].data()) ? 1 : 2;
          }
        },
        kPlaneThreads);
  }
  // Each later surface on a line of two or more against the line's first,
  // in the order the surfaces name the line. A line turns a break at its
  // first unlike surface and stays one: on worker threads each surface's
  // lines are compared all the same, against the planes found above (found
  // again, unkept, for one that was not, which the rule above rules out),
  // and the breaks are marked after; the same bits as the pass in order.
  if (onWorkers) {
    // The plane of surface s where it was found above (a plane that was not
    // found is kept as zeros, as PlaneOf leaves it), else in normal.
    auto planeAt = [&](int32_t s, double (&normal)[3], const double*& at) {
      if (planeState[size_t(s)] != 0) {
        at = normals[size_t(s)].data();
        return planeState[size_t(s)] == 1;
      }
      at = normal;
      return PlaneOf(nodeTable, surfaces.Surface(s), normal);
    };
    const int64_t pieces = (surfaceCount + kPlanePieceSurfaces - 1) / kPlanePieceSurfaces;
    std::vector<std::vector<int32_t>> breaks(static_cast<size_t>(pieces));
    solver::ParallelFor(
        pieces,
        [&](int64_t piece) {
          const int64_t last = std::min(surfaceCount, (piece + 1) * kPlanePieceSurfaces);
          for (int64_t t = piece * kPlanePieceSurfaces + 1; t <= last; ++t) {
            const TSurfaceRec& b = surfaces.Surface(t);
            for (int k = 0; k < TDBFeluletObj::CornersOf(b); ++k) {
              const int32_t l = b.Edges[k];
              if (l < 1 || l > n) continue;
              const uint8_t st = state[size_t(l)];
              if ((st & kCount) < 2 || (st & kBreak)) continue;
              const int32_t first = firstOn[size_t(l)];
              // The line's first surface at its first place on it is passed.
              if (first == t) {
                bool earlier = false;
                for (int j = 0; j < k && !earlier; ++j) earlier = b.Edges[j] == l;
                if (!earlier) continue;
              }
              const TSurfaceRec& a = surfaces.Surface(first);
              if (!SameElement(a, b)) {
                breaks[size_t(piece)].push_back(l);
                continue;
              }
              if (a.Kind == 0) continue;
              // A plane not found counts as none, whatever PlaneOf left.
              double ownA[3], ownB[3];
              const double *na, *nb;
              const bool hasA = planeAt(first, ownA, na);
              double cosine = 1;
              if (hasA && (na[0] != 0 || na[1] != 0 || na[2] != 0) && planeAt(int32_t(t), ownB, nb))
                cosine = std::fabs(na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2]);
              if (!(cosine > c)) breaks[size_t(piece)].push_back(l);
            }
          }
        },
        kPlaneThreads);
    for (const std::vector<int32_t>& piece : breaks)
      for (const int32_t l : piece) state[size_t(l)] |= kBreak;
  }
  for (int32_t t = 1; t <= surfaceCount && !onWorkers; ++t) {
    const TSurfaceRec& b = surfaces.Surface(t);
    for (int k = 0; k < TDBFeluletObj::CornersOf(b); ++k) {
      const int32_t l = b.Edges[k];
      if (l < 1 || l > n) continue;
      uint8_t& st = state[size_t(l)];
      if ((st & kCount) < 2 || (st & kBreak)) continue;
      if (!(st & kPassed)) {
        st |= kPassed;
        continue;
      }
      const int32_t first = firstOn[size_t(l)];
      const TSurfaceRec& a = surfaces.Surface(first);
      if (!SameElement(a, b)) {
        st |= kBreak;
        continue;
      }
      if (a.Kind == 0) continue;
      double na[3] = {}, nb[3];
      if (!plane(first, na)) na[0] = na[1] = na[2] = 0;
      double cosine = 1;
      const bool both = (na[0] != 0 || na[1] != 0 || na[2] != 0) && plane(t, nb);
      if (both) cosine = std::fabs(na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2]);
      if (!(cosine > c)) st |= kBreak;
    }
  }
  for (int64_t l = 1; l <= n; ++l) {
    const uint8_t st = state[size_t(l)];
    uint16_t bits = (st & kOnElement) ? kLineElementEdge : (st & kOnPlain) ? kLinePlainEdge : 0;
    if ((st & kBreak) || (st & kCount) < 2) bits |= kLineBreak;
    if (bits != 0) flags_.SetFlags(l, bits);
  }
  owner_->ClearChanges({ckLineFlags});
  owner_->Nodes().UpdateBreakNodeFlags();
  owner_->Changed({ckLineElements});
  RenumberElements();
}

void TDBVonalObj::RenumberElements() {
  if (owner_->PendingChanges.Has(ckLineFlags)) {
    UpdateEdgeFlags();  // renumbers as its last step
    return;
  }
  // What a run of lines counts and numbers from: the lines of each kind,
  // the element edges and ribs, and whether a beam has an end release.
  struct TRun {
    std::array<int32_t, 10> kinds{};
    int32_t edgesAndRibs = 0, edgeRibs = 0, freeRibs = 0;
    bool endReleases = false;
  };
  TLineAttrRec* attrs = attrs_.Records();
  TLineFpAttrRec* fps = fpAttrs_.Records();
  // Lines first .. last counted on from c; their numbers written when asked.
  // words: the flag words of every line side by side, read once a line, or
  // nullptr to ask the table.
  auto pass = [&](int64_t first, int64_t last, TRun& c, bool write, const uint8_t* words) {
    for (int64_t i = first; i <= last; ++i) {
      uint16_t w;
      if (words) std::memcpy(&w, words + (i - 1) * int64_t(sizeof w), sizeof w);
      else w = flags_.GetValue(i);
      const uint8_t k = KindOfFlags(w);
      if (k < c.kinds.size()) ++c.kinds[k];
      const bool elementEdge = (w & kLineElementEdge) != 0;
      const bool numbered = elementEdge || k == lkRib;
      if (numbered) {
        ++c.edgesAndRibs;
        if (k == lkRib) ++(elementEdge ? c.edgeRibs : c.freeRibs);
      }
      if (k == lkBeam && !c.endReleases)
        for (const auto& end : attrs[i - 1].Beam.Ends)
          for (const TEndReleaseRec& e : end) c.endReleases = c.endReleases || e.Connection != 0 || e.LimitMoment != 0;
      if (!write) continue;
      TLineFpAttrRec& fp = fps[i - 1];
      if (numbered) {
        fp.EdgeNumber = c.edgesAndRibs;
      } else {
        fp.EdgeNumber = 0;
        std::memset(fp.Prescribed, 0, sizeof fp.Prescribed);
      }
      attrs[i - 1].ElementNumber = k <= lkGap ? c.kinds[k] : 0;
    }
  };
  const int64_t n = Count();
  TRun total;
  // On a large mesh in memory the lines are counted in pieces on worker
  // threads, and each piece then numbered from the counts of the pieces
  // before it: the same numbers as one pass in line order.
  uint16_t probe;
  const int64_t pieces = (n + kNumberPieceLines - 1) / kNumberPieceLines;
  if (pieces >= 2 && flags_.ReadRunInPlace(1, 1, &probe)) {
    // The table holds its words in one run (as the probe just found), and
    // the passes below change no flag.
    const uint8_t* words = flags_.GetRecordPtr(1);
    std::vector<TRun> runs(static_cast<size_t>(pieces));
    auto lastOf = [n](int64_t piece) { return std::min(n, (piece + 1) * kNumberPieceLines); };
    solver::ParallelFor(
        pieces, [&](int64_t p) { pass(p * kNumberPieceLines + 1, lastOf(p), runs[size_t(p)], false, words); },
        kNumberThreads);
    // Each piece starts from the sums of those before it.
    std::vector<TRun> starts(static_cast<size_t>(pieces));
    for (int64_t p = 0; p < pieces; ++p) {
      starts[size_t(p)] = total;
      starts[size_t(p)].endReleases = false;
      const TRun& r = runs[size_t(p)];
      for (size_t k = 0; k < total.kinds.size(); ++k) total.kinds[k] += r.kinds[k];
      total.edgesAndRibs += r.edgesAndRibs;
      total.edgeRibs += r.edgeRibs;
      total.freeRibs += r.freeRibs;
      total.endReleases = total.endReleases || r.endReleases;
    }
    solver::ParallelFor(
        pieces, [&](int64_t p) { pass(p * kNumberPieceLines + 1, lastOf(p), starts[size_t(p)], true, words); },
        kNumberThreads);
  } else {
    pass(1, n, total, true, nullptr);
  }
  kindCounts_ = total.kinds;
  edgeAndRibCount_ = total.edgesAndRibs;
  edgeRibCount_ = total.edgeRibs;
  freeRibCount_ = total.freeRibs;
  hasEndReleases_ = total.endReleases;
  owner_->ClearChanges({ckLineElements});
  owner_->Changed({ckSupports});
}

void TDBVonalObj::NumberBedElements() {
  if (owner_->PendingChanges.Has(ckLineElements) || owner_->PendingChanges.Has(ckLineFlags)) RenumberElements();
  const TDBTamaszObj& supports = owner_->Supports();
  int32_t nodal = 0;
  for (int64_t i = 1; i <= supports.Count(); ++i) nodal += IsSupportKind(kNodalSupportKinds, supports.Support(i).Kind);
  bedCount_ = 0;
  bedBase_ = nodal;
  bedLines_.clear();
  bedNumbers_.Clear();
  const int64_t n = Count();
  if (n > 0) bedNumbers_.ZeroRange(1, n);
  static constexpr float kNoBed[3] = {0, 0, 0};
  auto onBeds = [&](int64_t first, int64_t last, std::vector<int32_t>& found) {
    for (int64_t i = first; i <= last; ++i) {
      const uint8_t k = GetKind(i);
      if ((k == lkBeam || k == lkRib) && std::memcmp(Attr(i).Beam.Bed, kNoBed, sizeof kNoBed) != 0)
        found.push_back(int32_t(i));
    }
  };
  // On a large table held in memory the lines on a bed are found in pieces
  // on worker threads; they are numbered in line order after.
  uint16_t probe;
  const int64_t pieces = (n + kNumberPieceLines - 1) / kNumberPieceLines;
  if (pieces >= 2 && flags_.ReadRunInPlace(1, 1, &probe)) {
    std::vector<std::vector<int32_t>> found(static_cast<size_t>(pieces));
    solver::ParallelFor(
        pieces,
        [&](int64_t p) {
          onBeds(p * kNumberPieceLines + 1, std::min(n, (p + 1) * kNumberPieceLines), found[size_t(p)]);
        },
        kNumberThreads);
    for (const std::vector<int32_t>& piece : found) bedLines_.insert(bedLines_.end(), piece.begin(), piece.end());
  } else {
    onBeds(1, n, bedLines_);
  }
  for (const int32_t l : bedLines_) bedNumbers_.SetValue(l, nodal + ++bedCount_);
}

int32_t TDBVonalObj::FindLineAt(int32_t a, int32_t b) const {
  TDBCspObj& nodes = owner_->Nodes();
  if (a < 1 || a > nodes.Count()) return 0;
  TChainFile& chain = nodes.GetLineChain();
  const TChainFile::WalkState saved = chain.GetWalk();
  int32_t l = 0, found = 0;
  chain.First(a);
  while (chain.NextPayload(&l) != 0) {
    const TLineNodeRec& r = Line(l);
    if (r.N1 == b || r.N2 == b) {
      found = l;
      break;
    }
  }
  chain.SetWalk(saved);
  return found;
}

bool TDBVonalObj::IsDomainEdge(int64_t line, int32_t domain) {
  if (line < 1 || line > Count()) return false;
  TChainFile& chain = GetDomainChain();
  TLineDomainRef ref{};
  chain.First(line);
  while (chain.NextPayload(&ref) != 0)
    if (ref.Domain == domain) return true;
  return false;
}

int32_t TDBVonalObj::GetDomainOfLine(int64_t line) {
  if (line < 1 || line > Count() || !flags2_.HasFlag(line, kLine2SurfaceEdge)) return 0;
  TChainFile& chain = GetSurfaceChain();
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  int32_t s = 0;
  chain.First(line);
  while (chain.NextPayload(&s) != 0)
    if (surfaces.Surface(s).Domain > 0) return surfaces.Surface(s).Domain;
  return 0;
}

bool TDBVonalObj::IsRibOnShell(int64_t line) {
  if (line < 1 || line > Count() || GetKind(line) != lkRib) return false;
  TChainFile& chain = GetSurfaceChain();
  const TDBFeluletObj& surfaces = owner_->Surfaces();
  int32_t s = 0;
  chain.First(line);
  while (chain.NextPayload(&s) != 0)
    if (surfaces.Surface(s).Kind == ekShell) return true;
  return false;
}

std::unique_ptr<TChainFile> TDBVonalObj::BuildLoadChain(int32_t c, const uint8_t (&kinds)[5]) {
  auto chain = std::make_unique<TChainFile>();
  chain->CreateDefault();
  const int64_t heads = c > 0 ? Count() : owner_->LoadCaseCount() * Count();
  if (heads > 0) chain->ZeroRange(1, heads);
  owner_->Loads().AppendToChain(*chain, c, kinds, TLoadEntity::Line, Count());
  return chain;
}
