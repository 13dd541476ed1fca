/*
 * Joins listed lines to the model by splitting them and the lines they meet at common nodes, and
 * rebuilds the elements on split lines. IntegrateLines drives a run: free nodes split lines first,
 * ScanEntry gathers split points for each entry, SortAndBuildPieces turns them into stretches, and
 * the surface and interface phases rebuild elements. Lines to be removed stay in the table until
 * DeleteAndMerge, so recorded line numbers hold until then. State per line sits in stamp arrays
 * compared with run_, so a new run need not clear them. The box index and copies of the stores
 * carry over between runs.
 */
#include "edit/geometry/LineIntegration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

#include "foundation/geometry/LineGeom.h"
#include "model/core/KorvDataBase.h"
#include "loads/data/DBTeherObj.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Lines whose box diagonal is no longer than this never take part.
constexpr double kDegenerateLine = 1e-5;

// Queries use grown boxes so that lines merely within the tolerance are candidates too.
TBox3 Grown(const TBox3& b, double t) {
  return {{b.min.x - t, b.min.y - t, b.min.z - t}, {b.max.x + t, b.max.y + t, b.max.z + t}};
}

// Compares exactly: an untouched line gives the very same numbers again, and a NaN makes the boxes
// differ, which leads to a rebuild.
bool SameBox(const TBox3& a, const TBox3& b) {
  return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x &&
         a.max.y == b.max.y && a.max.z == b.max.z;
}

// The store is in one block of memory that begins with these bytes.
bool StoreBeginsWith(const TSwapFile& store, const void* bytes, size_t size) {
  if (size == 0) return true;
  // A store that cannot be compared as one block answers false; PrepareIndex then falls back to
  // comparing the boxes one by one.
  if (!store.InMemory() || !store.PageMemory() || size_t(store.Count()) * size_t(store.RecordSize()) < size)
    return false;
  return std::memcmp(store.PageMemory(), bytes, size) == 0;
}

// Ends the progress bar on every way out.
struct TProgressGuard {
  TKorvDataBase& db;
  ~TProgressGuard() { db.ProgressEnd(); }
};

// How far along s-t the foot of p lies, and the length of s-t.
void Along(const TVector3& p, const TVector3& s, const TVector3& t, double& along, double& length) {
  // For s = (0,0,0), t = (4,0,0) and p = (1,2,0), u·w is 4 and the length 4, so along is 1. A
  // segment without length gives 0 for both.
  TVector3 u, w;
  VecSub(t, s, u);
  VecSub(p, s, w);
  length = std::sqrt(VecDot(u, u));
  along = length > 0 ? VecDot(u, w) / length : 0;
}

// The foot of p lies on s-t (within tol of it).
bool FootWithin(const TVector3& p, const TVector3& s, const TVector3& t, double tol) {
  // Says nothing of how far p is from the line; ScanEntry calls it only after finding the lines
  // collinear.
  double along = 0, length = 0;
  Along(p, s, t, along, length);
  return along >= -tol && along <= length + tol;
}

// The foot of p lies on s-t farther than tol from both ends.
bool FootInside(const TVector3& p, const TVector3& s, const TVector3& t, double tol) {
  // On a length of 4 with tol 0.01 the foot must lie between 0.01 and 3.99. A segment no longer
  // than twice tol has no inside at all.
  double along = 0, length = 0;
  Along(p, s, t, along, length);
  return along > tol && along < length - tol;
}

}  // namespace

TVector3 TLineIntegration::Point(int32_t node) const { return db_.Nodes().Coord(node); }

// Returns 0 when no node lies within tol_, so tol_ must be set from the model before the first
// search.
int32_t TLineIntegration::FindNode(const TVector3& p) const {
  return int32_t(db_.Nodes().FindCoord(p, 1, -1, tol_));
}

// Brings the box index up to date at the least cost: an unchanged serial needs no check, then the
// stores are compared with the kept copies, then box by box, and only then is the index built
// anew. keptCurrent_ tells the callers whether the copies still match the start of the stores.
void TLineIntegration::PrepareIndex() {
  TDBVonalObj& lines = db_.Lines();
  const int32_t n = int32_t(lines.Count());
  // An index with more lines than the model means that lines were deleted outside the engine, so
  // its numbers no longer fit.
  bool valid = indexValid_ && index_.Count() <= n;
  keptCurrent_ = valid;
  if (valid && indexSerial_ != db_.ChangeSerial()) {
    // The model changed outside the engine: the index holds only while
    // every indexed line kept its box (the usual case: lines were added).
    // The boxes follow from the node pairs and the points: when both
    // stores begin as the last run left them, every box is as it was.
    const bool kept = keptPairs_.size() == size_t(index_.Count()) &&
                      StoreBeginsWith(lines, keptPairs_.data(), keptPairs_.size() * sizeof(TLineNodeRec)) &&
                      StoreBeginsWith(db_.Nodes(), keptPoints_.data(), keptPoints_.size() * sizeof(TVector3));
    // The index may still hold when the copies do not, for instance after a change that moved no
    // box; the copies must then be taken whole.
    keptCurrent_ = kept;
    if (!kept) {
      TBox3 box;
      for (int32_t i = 1; valid && i <= index_.Count(); ++i) {
        lines.GetBox(i, box);
        valid = SameBox(box, index_.Box(i));
      }
    }
  }
  if (!valid) {
    std::vector<TBox3> boxes(static_cast<size_t>(n));
    // All boxes are read before the reset because the cell edge is derived from them.
    for (int32_t i = 1; i <= n; ++i) lines.GetBox(i, boxes[size_t(i - 1)]);
    index_.Reset(TLineBoxIndex::CellFor(boxes, tol_));
    index_.Reserve(n);
    for (const TBox3& b : boxes) index_.Append(b);
    indexValid_ = true;
    keptCurrent_ = false;
  }
  // The free nodes of the last run hold only while the stores only grew.
  if (!keptCurrent_) freeValid_ = false;
  Grow();
}

// Gives candidates only: lines whose boxes come within the tolerance of p. The distance to the
// line itself is left to the caller.
void TLineIntegration::LinesNearPoint(const TVector3& p, std::vector<int32_t>& found) {
  tol_ = db_.ModelTolerance();
  PrepareIndex();
  const TDBVonalObj& lines = db_.Lines();
  // Renewing the copies and the serial here lets the next call skip the checks as long as the
  // model does not change.
  KeepStores(keptCurrent_ && keptPairs_.size() <= size_t(lines.Count()));
  indexSerial_ = db_.ChangeSerial();
  index_.Query(Grown({p, p}, tol_), found);
}

// With appendedOnly the records already copied are taken as unchanged and only the rest is read:
// 100 kept pairs and 130 lines mean reading 101 to 130. The caller must have made sure that
// nothing before them changed.
void TLineIntegration::KeepStores(bool appendedOnly) {
  const TDBVonalObj& lines = db_.Lines();
  const TDBCspObj& nodes = db_.Nodes();
  if (!appendedOnly) {
    keptPairs_.clear();
    keptPoints_.clear();
  }
  const size_t pairs = keptPairs_.size(), points = keptPoints_.size();
  keptPairs_.resize(size_t(lines.Count()));
  keptPoints_.resize(size_t(nodes.Count()));
  if (keptPairs_.size() > pairs) lines.GetRange(int64_t(pairs) + 1, int64_t(keptPairs_.size() - pairs), &keptPairs_[pairs]);
  if (keptPoints_.size() > points)
    nodes.GetRange(int64_t(points) + 1, int64_t(keptPoints_.size() - points), &keptPoints_[points]);
}

// Must run after lines are added and before their numbers are used in the index or the stamp
// arrays. New elements start at 0, which no run uses as its number.
void TLineIntegration::Grow() {
  TDBVonalObj& lines = db_.Lines();
  const int32_t n = int32_t(lines.Count());
  TBox3 box;
  for (int32_t i = index_.Count() + 1; i <= n; ++i) {
    lines.GetBox(i, box);
    index_.Append(box);
  }
  const size_t size = size_t(n) + 1;
  for (auto* v : {&inactiveStamp_, &newStamp_, &allowedStamp_, &deleteStamp_, &splitStamp_, &keepWholeStamp_})
    if (v->size() < size) v->resize(size, 0);
  if (entryOf_.size() < size) entryOf_.resize(size, 0);
  if (splitCount_.size() < size) splitCount_.resize(size, 0);
}

// A line takes part unless this run has switched it off or its box is a mere point. With
// IncludeSelected, lines from before the run also need the allowed stamp; pieces made since do
// not.
bool TLineIntegration::Active(int32_t line) const {
  if (line < 1 || line > index_.Count() || inactiveStamp_[size_t(line)] == run_) return false;
  if (options_.IncludeSelected && line <= startLines_ && allowedStamp_[size_t(line)] != run_) return false;
  const TBox3& b = index_.Box(line);
  return BoxDiagonal(b) > kDegenerateLine;
}

bool TLineIntegration::Shown(int32_t line) const {
  // Pieces made in this run are shown: SetLineShown made them visible.
  return line > startLines_ || !LineShown || LineShown(line);
}

// Switching a line on also stamps it as allowed; otherwise a line split in place, whose number is
// an old one, would fail the IncludeSelected test in Active.
void TLineIntegration::SetActive(int32_t line, bool on) {
  inactiveStamp_[size_t(line)] = on ? 0 : run_;
  if (on) allowedStamp_[size_t(line)] = run_;
}

// Splits line at node by one of two routes. In place, the line keeps its number as the first piece
// and one line is added; otherwise two pieces are added and the line waits in toDelete_. Returns
// false, with nothing recorded, when neither route gives a piece.
bool TLineIntegration::SplitLine(int32_t line, int32_t node, int32_t& first, int32_t& second) {
  TDBVonalObj& lines = db_.Lines();
  const int64_t added = keepWholeStamp_[size_t(line)] == run_ ? 0 : lines.SplitAtNodeInPlace(line, node);
  const bool inPlace = added > 0;
  if (inPlace) {
    first = line;
    second = int32_t(added);
  } else {
    const int64_t piece = lines.SplitAtNode(line, node, false);
    if (piece <= 0) return false;
    first = int32_t(piece);
    second = int32_t(piece + 1);
  }
  // The arrays must cover the new numbers before the pieces are stamped below.
  Grow();
  if (inPlace) {
    Reshaped(line);
  } else {
    toDelete_.push_back(line);
    deleteStamp_[size_t(line)] = run_;
    // Pieces made by this route stay on it: a later split of them skips the attempt in place.
    keepWholeStamp_[size_t(first)] = keepWholeStamp_[size_t(second)] = run_;
  }
  // A record whose first piece equals the line marks a split in place; SurfacePhase passes over
  // such records because that line is not going to be deleted.
  splits_.push_back({line, first, second});
  // A count from an earlier run is stale, so the first split of the line in this run starts it
  // again from 0.
  if (splitStamp_[size_t(line)] != run_) {
    splitStamp_[size_t(line)] = run_;
    splitCount_[size_t(line)] = 0;
  }
  ++splitCount_[size_t(line)];
  // The line is switched off before its pieces are switched on: after a split in place the first
  // piece is the line itself and must end up active.
  SetActive(line, false);
  // Pieces of other lines take their parts from the line; pieces of listed
  // lines join the parts shown.
  const bool listed = entryOf_[size_t(line)] != 0;
  for (const int32_t p : {first, second}) {
    SetActive(p, true);
    // Clears the mark that IntegrateLines sets when listed lines are not to cross each other.
    newStamp_[size_t(p)] = 0;
    if (SetLineShown) SetLineShown(p);
    if (listed && p != line && options_.AddToShownParts && AddToShownParts) AddToShownParts(p);
  }
  // The pieces of a listed line become entries to be scanned themselves, and the points gathered
  // so far are dropped since the pieces gather their own. Appending can move entries_, so
  // references into it do not survive a call of SplitLine.
  if (const int32_t e = entryOf_[size_t(line)]) {
    entries_[size_t(e - 1)].Points.clear();
    entries_[size_t(e - 1)].Superseded = true;
    for (const int32_t p : {first, second}) {
      entries_.push_back({p, false, {}});
      entryOf_[size_t(p)] = int32_t(entries_.size());
    }
  }
  return true;
}

// Splits lines at nodes that lie on them but end no line. The list of free nodes is kept between
// runs, because finding it from nothing means reading every line.
void TLineIntegration::SplitFreeNodes() {
  TDBVonalObj& lines = db_.Lines();
  const int32_t nodeCount = int32_t(db_.Nodes().Count()), lineCount = int32_t(lines.Count());
  std::vector<int32_t> free;
  if (freeValid_ && keptCurrent_ && freeNodesUpTo_ <= nodeCount && freeLinesUpTo_ <= lineCount) {
    // Only lines added or split in place since can have taken a free node.
    std::vector<int32_t> used;
    auto use = [&](int32_t l) {
      const TLineNodeRec r = lines.Line(l);
      used.push_back(r.N1);
      used.push_back(r.N2);
    };
    for (int32_t l = freeLinesUpTo_ + 1; l <= lineCount; ++l) use(l);
    for (const int32_t l : lastReshaped_)
      if (l >= 1 && l <= lineCount) use(l);
    std::sort(used.begin(), used.end());
    auto take = [&](int32_t node) {
      if (!std::binary_search(used.begin(), used.end(), node)) free.push_back(node);
    };
    // The old free nodes are tested together with every node added since; a node that a new or
    // reshaped line uses drops out.
    for (const int32_t node : freeNodes_) take(node);
    for (int32_t node = freeNodesUpTo_ + 1; node <= nodeCount; ++node) take(node);
  } else {
    // Without a usable list, every node is free that no line names as an end.
    std::vector<uint8_t> hasLine(size_t(nodeCount) + 1, 0);
    for (int32_t i = 1; i <= lineCount; ++i) {
      const TLineNodeRec r = lines.Line(i);
      if (r.N1 >= 1 && r.N1 <= nodeCount) hasLine[size_t(r.N1)] = 1;
      if (r.N2 >= 1 && r.N2 <= nodeCount) hasLine[size_t(r.N2)] = 1;
    }
    for (int32_t node = 1; node <= nodeCount; ++node)
      if (!hasLine[size_t(node)]) free.push_back(node);
  }
  freeNodes_ = free;
  freeNodesUpTo_ = nodeCount;
  freeLinesUpTo_ = lineCount;
  // Until the run ends whole.
  freeValid_ = false;
  std::vector<int32_t> near;
  for (const int32_t node : free) {
    const TVector3 p = Point(node);
    index_.Query(Grown({p, p}, tol_), near);
    // Pieces made in the loop are not in this list and need not be, since they end at the node.
    const std::vector<int32_t> found = near;
    for (const int32_t j : found) {
      if (!Active(j) || !Shown(j)) continue;
      const TLineNodeRec r = lines.Line(j);
      if (r.N1 == node || r.N2 == node) continue;
      const TVector3 a = Point(r.N1), b = Point(r.N2);
      TVector3 foot;
      if (!ProjectPointOnLine(a, b, p, foot) || PointDistance(foot, p) > tol_) continue;
      // A node within the tolerance of an end would cut off a piece of almost no length.
      if (!FootInside(p, a, b, tol_)) continue;
      int32_t first = 0, second = 0;
      SplitLine(j, node, first, second);
    }
  }
}

// Tests entry k against the lines near it. Where another line is split, the point is recorded for
// SortAndBuildPieces; where the entry itself must be split, the scan stops, because its two pieces
// are now entries that will be scanned in full.
void TLineIntegration::ScanEntry(size_t k) {
  TDBVonalObj& lines = db_.Lines();
  const int32_t e = entries_[k].Line;
  const TLineNodeRec er = lines.Line(e);
  const int32_t M = er.N1, N = er.N2;
  const TVector3 a = Point(M), b = Point(N);
  index_.Query(Grown(index_.Box(e), tol_), candidates_);
  const std::vector<int32_t> near = candidates_;
  auto record = [&](int32_t node, int32_t split, int32_t first, int32_t second) {
    entries_[k].Points.push_back({Point(node), node, split, 0, first, second, Splits(first)});
  };
  // Splits the entry line itself at node (keeping its attributes): its
  // pieces are scanned as entries of their own.
  auto splitEntry = [&](int32_t node) {
    int32_t first = 0, second = 0;
    SplitLine(e, node, first, second);
  };
  for (const int32_t j : near) {
    if (j == e || IsNew(j) || !Active(j) || !Shown(j)) continue;
    const TLineNodeRec jr = lines.Line(j);
    const TVector3 c = Point(jr.N1), d = Point(jr.N2);
    // Both ends of j near the entry's line mean the two run along each other; a single crossing
    // point cannot describe that, so the overlap is handled further down.
    const bool collinear = PointLineDistance(a, b, c) <= tol_ && PointLineDistance(a, b, d) <= tol_;
    if (!collinear) {
      TVector3 x;
      if (!SegmentsIntersect3D(a, b, c, d, tol_, x)) continue;
      int32_t o = FindNode(x);
      if (o != 0) {
        // The crossing falls on an end of j, so j stays whole; only the entry is split, and only
        // if the node is clear of both its ends.
        if (o == jr.N1 || o == jr.N2) {
          if (o != M && o != N && PointDistance(Point(o), a) > tol_ && PointDistance(Point(o), b) > tol_) {
            splitEntry(o);
            return;
          }
        } else {
          // A node already at the crossing but not an end of j splits j there, and the entry keeps
          // the point for later.
          int32_t first = 0, second = 0;
          if (SplitLine(j, o, first, second)) record(o, j, first, second);
        }
      } else {
        o = int32_t(db_.Nodes().AddNode(x, DefaultDofMask, false, 0));
        int32_t first = 0, second = 0;
        if (SplitLine(j, o, first, second)) record(o, j, first, second);
        // With SplitSurfaces on, the entry stays whole for now: SurfacePhase needs the points on
        // it, each with the pieces of the line split there. With it off, nothing needs them and
        // the entry is split at once.
        if (!options_.SplitSurfaces && o != M && o != N) {
          splitEntry(o);
          return;
        }
      }
      continue;
    }
    // Collinear: each stretch is to be covered by one line.
    auto inside = [&](const TVector3& p, const TVector3& s, const TVector3& t) { return FootInside(p, s, t, tol_); };
    auto within = [&](const TVector3& p, const TVector3& s, const TVector3& t) { return FootWithin(p, s, t, tol_); };
    // For an entry from 2 to 5, a line from 0 to 10 holds the entry, one from 3 to 4 lies in it,
    // and one from 4 to 8 overlaps it in part.
    const bool entryInJ = within(a, c, d) && within(b, c, d);
    const bool jInEntry = within(c, a, b) && within(d, a, b);
    if (entryInJ) {
      int32_t rest = j;
      for (const int32_t node : {M, N}) {
        const TLineNodeRec rr = lines.Line(rest);
        // A node already at an end of the remaining piece needs no split.
        if (!inside(Point(node), Point(rr.N1), Point(rr.N2))) continue;
        int32_t first = 0, second = 0;
        if (!SplitLine(rest, node, first, second)) continue;
        record(node, rest, first, second);
        // Go on with the piece that still reaches over the entry line.
        const TLineNodeRec fr = lines.Line(first);
        const int32_t far = fr.N1 == node ? fr.N2 : fr.N1;
        rest = FootWithin(Point(far), a, b, tol_) ? first : second;
      }
      const TLineNodeRec rr = lines.Line(rest);
      if ((rr.N1 == M && rr.N2 == N) || (rr.N1 == N && rr.N2 == M)) {
        // The line over the same two nodes is left to the merge at the end. Switching it off keeps
        // later entries from splitting it meanwhile.
        duplicates_.push_back(rest);
        SetActive(rest, false);
      }
    } else if (jInEntry) {
      // The roles are swapped: j is queued as an entry, and both lines are made active again so
      // that the scan of j can find this one and split it.
      if (entryOf_[size_t(j)] == 0) {
        entries_.push_back({j, false, {}});
        entryOf_[size_t(j)] = int32_t(entries_.size());
      }
      SetActive(j, true);
      newStamp_[size_t(j)] = 0;
      SetActive(e, true);
      newStamp_[size_t(e)] = 0;
    } else {
      // Partial overlap: the end of the entry line inside j splits j, the
      // end of j inside the entry line splits the entry line.
      for (const int32_t node : {M, N})
        if (inside(Point(node), c, d)) {
          // For an entry from 2 to 6 and j from 4 to 8, node 6 splits j into 4-6 and 6-8, then
          // node 4 splits the entry into 2-4 and 4-6. The scan of the entry's piece 4-6 then meets
          // the same stretch of j as a duplicate.
          int32_t first = 0, second = 0;
          if (SplitLine(j, node, first, second)) record(node, j, first, second);
          break;
        }
      for (const int32_t node : {jr.N1, jr.N2})
        if (node != M && node != N && inside(Point(node), a, b)) {
          entries_[k].Replaced = true;
          splitEntry(node);
          return;
        }
    }
  }
}

// Follows each split in place: the index needs the shorter box, and reshaped_ tells the end of the
// run which copied node pairs to refresh and the next run which lines may have taken free nodes.
void TLineIntegration::Reshaped(int32_t line) {
  TBox3 box;
  db_.Lines().GetBox(line, box);
  index_.Update(line, box);
  reshaped_.push_back(line);
  // The line as it was is replaced by its pieces.
  result_ = true;
}

// Tells whether nothing hangs on the line, so that SplitIntoStretches may cut it up directly: it
// must have plain kind and initial attributes, and no support, domain, section line or line load
// may refer to it.
bool TLineIntegration::BareLine(int32_t line) {
  TDBVonalObj& lines = db_.Lines();
  if (lines.GetKind(line) != lkPlain || lines.HasFlag2(line, kLine2SurfaceEdge | kLine2MeshLine)) return false;
  TLineAttrRec attr;
  TDBVonalObj::InitAttr(attr);
  TLineFpAttrRec fp, cleared;
  TDBVonalObj::InitFpAttr(cleared);
  lines.GetFpAttr(line, fp);
  // The edge number may differ from line to line without making the line less bare, so it is left
  // out of the comparison.
  fp.EdgeNumber = 0;
  if (std::memcmp(&attr, &lines.Attr(line), sizeof attr) != 0 || std::memcmp(&fp, &cleared, sizeof fp) != 0)
    return false;
  if (!lines.CanSplitInPlace(line)) return false;
  if (db_.Supports().Count() > 0 && lines.GetSupportChain().GetChainCount(line) > 0) return false;
  if (db_.Domains().Count() > 0 && lines.GetDomainChain().GetChainCount(line) > 0) return false;
  std::vector<int32_t> members;
  for (int64_t i = 1; i <= db_.SectionLines().Count(); ++i) {
    db_.SectionLines().GetLines(i, members);
    if (std::find(members.begin(), members.end(), line) != members.end()) return false;
  }
  // Loads on lines name the line in the record's entity field.
  const TDBTeherObj& loads = db_.Loads();
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    const uint8_t* stored = loads.GetRecordPtr(i);
    int32_t entity = 0;
    // Without a stored record entity stays 0, which matches no line, so the kind below is read
    // only from a record that exists.
    if (stored) std::memcpy(&entity, stored + offsetof(TTeherRec, Entity), sizeof entity);
    if (entity != line) continue;
    const int kind = stored[offsetof(TTeherRec, Kind)];
    // Loads of the other kinds may carry the same entity number; the match is ignored for them.
    if ((kind >= 3 && kind <= 13) || (kind >= 20 && kind <= 24)) return false;
  }
  return true;
}

// Cuts a bare entry line at its inner points, so that no new lines are laid over it and nothing
// has to be deleted. The points must be sorted and run from its first node to its last. A false
// result can come after some cuts were already made; the caller notices that by the growth of
// reshaped_.
bool TLineIntegration::SplitIntoStretches(size_t k) {
  TDBVonalObj& lines = db_.Lines();
  const int32_t e = entries_[k].Line;
  const TLineNodeRec er = lines.Line(e);
  std::vector<TSplitPointRec>& points = entries_[k].Points;
  if (points.size() < 3 || points.front().Node != er.N1 || points.back().Node != er.N2) return false;
  // If some stretch already has a line of its own, the general way in SortAndBuildPieces takes
  // over, which can ask for a merge.
  for (size_t p = 0; p + 1 < points.size(); ++p)
    if (points[p].Node != points[p + 1].Node && lines.FindLineAt(points[p].Node, points[p + 1].Node) != 0)
      return false;
  if (!BareLine(e)) return false;
  // Cut from the first node on: the piece still reaching the last node is
  // cut next.
  int32_t rest = e;
  // For a line from node 1 to node 2 with points 1, 7, 8, 2, the cut at 7 gives 1-7 and 7-2. The
  // piece ending in 2 is rest, and the cut at 8 makes it 7-8 and 8-2.
  for (size_t p = 1; p + 1 < points.size(); ++p) {
    const int32_t node = points[p].Node;
    if (node == points[p - 1].Node) continue;
    const int64_t added = lines.SplitAtNodeInPlace(rest, node);
    if (added <= 0) return false;
    Grow();
    Reshaped(rest);
    const TLineNodeRec r = lines.Line(rest);
    if (r.N1 != er.N2 && r.N2 != er.N2) rest = int32_t(added);
  }
  for (size_t p = 0; p + 1 < points.size(); ++p) {
    TSplitPointRec& A = points[p];
    if (A.Node == points[p + 1].Node) continue;
    // The lines are looked up only after the last cut, because a piece can be shortened again by
    // the cut that follows.
    A.JoiningLine = lines.FindLineAt(A.Node, points[p + 1].Node);
    if (A.JoiningLine == 0) continue;
    if (SetLineShown) SetLineShown(A.JoiningLine);
    if (options_.AddToShownParts && AddToShownParts && A.JoiningLine != e) AddToShownParts(A.JoiningLine);
  }
  anyPieceBuilt_ = true;
  return true;
}

// Puts the points of each entry in order along the line and sees that a line joins each pair of
// neighbours. The first point of a pair keeps that line in JoiningLine, which the surface and
// interface phases read. No entry is added here, so references into entries_ hold.
void TLineIntegration::SortAndBuildPieces() {
  TDBVonalObj& lines = db_.Lines();
  for (size_t k = 0; k < entries_.size(); ++k) {
    if (entries_[k].Points.empty()) continue;
    const int32_t e = entries_[k].Line;
    const TLineNodeRec er = lines.Line(e);
    const TVector3 start = Point(er.N1), end = Point(er.N2);
    std::vector<TSplitPointRec>& points = entries_[k].Points;
    // Points come in the order of the scan, not along the line. The stable sort keeps points at
    // equal distance in the order they were recorded.
    std::stable_sort(points.begin(), points.end(), [&](const TSplitPointRec& p, const TSplitPointRec& q) {
      return PointDistance(p.Point, start) < PointDistance(q.Point, start);
    });
    // An end where nothing was split gets a point of its own without a split line, so that the
    // first and last stretches are covered too.
    if (PointDistance(points.front().Point, start) > tol_) points.insert(points.begin(), {start, er.N1});
    if (PointDistance(points.back().Point, end) > tol_) points.push_back({end, er.N2});
    // A bare listed line becomes its own pieces: nothing to delete after.
    bool reusing = false;
    if (!entries_[k].Replaced) {
      const size_t before = reshaped_.size();
      if (SplitIntoStretches(k)) continue;
      // Growth here means the line was cut part of the way and is itself one of the pieces, so it
      // must not be marked for deletion below.
      reusing = reshaped_.size() > before;
    }
    for (size_t p = 0; p + 1 < points.size(); ++p) {
      TSplitPointRec& A = points[p];
      const TSplitPointRec& B = points[p + 1];
      if (A.Node == B.Node) continue;
      // Three cases follow: the entry itself spans the pair, another line already does, or a new
      // line is needed.
      const int32_t existing = lines.FindLineAt(A.Node, B.Node);
      if (existing == e) {
        if (A.SplitLine != 0) {
          A.JoiningLine = e;
          mergeNeeded_ = true;
        }
      } else if (existing != 0) {
        // The stretch would be doubled by a line that stays; one already due for deletion needs no
        // merge.
        if (deleteStamp_[size_t(existing)] != run_) mergeNeeded_ = true;
      } else {
        // The new piece is a plain line with initial attributes; it takes nothing over from the
        // entry.
        TLineAttrRec attr;
        TDBVonalObj::InitAttr(attr);
        TLineFpAttrRec fp;
        TDBVonalObj::InitFpAttr(fp);
        const int32_t line = int32_t(lines.AddLine({std::min(A.Node, B.Node), std::max(A.Node, B.Node)}, lkPlain,
                                                   false, fp, attr));
        Grow();
        A.JoiningLine = line;
        // A line cut part of the way is kept: it is one of the pieces now.
        if (!reusing) entries_[k].Replaced = true;
        anyPieceBuilt_ = true;
        if (SetLineShown) SetLineShown(line);
        if (options_.AddToShownParts && AddToShownParts) AddToShownParts(line);
      }
    }
    if (!entries_[k].Replaced && options_.AddToShownParts && AddToShownParts) AddToShownParts(e);
  }
}

// Rebuilds surface elements in a fixed order: cut along the new stretches, rebuild those with
// split edges, pair up thin triangles, move labels, and delete the replaced elements last. With
// cutAlongLines false only the elements on edges due for deletion are rebuilt. An element is
// merely marked in replaced until the end, which keeps every element number valid throughout.
void TLineIntegration::SurfacePhase(bool cutAlongLines) {
  TDBFeluletObj& surfaces = db_.Surfaces();
  TDBVonalObj& lines = db_.Lines();
  TDBCspObj& nodes = db_.Nodes();
  std::vector<uint8_t> replaced(size_t(surfaces.Count()) + 1, 0);
  // Holds pointers into the entries' points, so entries_ and their point lists must not change
  // during this phase.
  std::vector<std::vector<const TSplitPointRec*>> registered(replaced.size());
  auto grow = [&] {
    replaced.resize(size_t(surfaces.Count()) + 1, 0);
    registered.resize(replaced.size());
    Grow();
  };
  // Numbers outside the table count as replaced, so no operation is run on them.
  auto isReplaced = [&](int64_t s) { return s < 1 || s >= int64_t(replaced.size()) || replaced[size_t(s)]; };
  // Runs one cutting operation on s; s is replaced when pieces came of it.
  auto cut = [&](int64_t s, auto&& operation) {
    // Success is read from the element count: an operation that adds nothing leaves the element in
    // place for the later steps.
    const int64_t before = surfaces.Count();
    operation();
    if (surfaces.Count() > before) {
      grow();
      replaced[size_t(s)] = 1;
    }
  };
  auto surfacesAtNode = [&](int32_t node) { return nodes.GetSurfaceChain().ChainValues(node); };
  auto surfacesOnLine = [&](int32_t line) { return lines.GetSurfaceChain().ChainValues(line); };

  // A stretch without split lines at its ends, a-b, cut through whole.
  auto applyWhole = [&](int32_t a, int32_t b, int32_t line) {
    // Which ends are corners of elements decides the operation. Two corners are tried as the
    // diagonal of a quadrilateral; with one corner, the first element there that contains the
    // other end is divided in a fan from that corner.
    const bool aCorner = !surfacesAtNode(a).empty(), bCorner = !surfacesAtNode(b).empty();
    if (aCorner && bCorner) {
      const int64_t s = surfaces.FindQuadByDiagonal(a, b);
      if (s > 0 && !isReplaced(s)) cut(s, [&] { surfaces.SplitQuadAlongDiagonal(s, line, false); });
    } else if (aCorner || bCorner) {
      const int32_t corner = aCorner ? a : b, other = aCorner ? b : a;
      for (const int32_t s : surfacesAtNode(corner))
        if (!isReplaced(s) && surfaces.ContainsPoint(s, Point(other))) {
          cut(s, [&] { surfaces.SplitFanFromCorner(s, line, false); });
          break;
        }
    } else {
      const int64_t s = surfaces.FindSurfaceAtPoint(Point(a));
      if (s > 0 && !isReplaced(s) && surfaces.ContainsPoint(s, Point(b))) replaced[size_t(s)] = 1;
    }
  };
  // The elements on the line a point split. A line split in place had none
  // (elements made since on its first piece are not on the line it was).
  auto onSplitLine = [&](const TSplitPointRec& p) {
    return SplitInPlace(p) ? std::vector<int32_t>() : surfacesOnLine(p.SplitLine);
  };
  auto registerPoint = [&](const TSplitPointRec& p) {
    // Points that split no line have no edge to rebuild.
    if (p.SplitLine == 0 || p.FirstPiece == 0) return;
    for (const int32_t s : onSplitLine(p)) {
      if (isReplaced(s)) continue;
      auto& list = registered[size_t(s)];
      if (std::find(list.begin(), list.end(), &p) == list.end()) list.push_back(&p);
    }
  };
  auto doomed = [&](const TSplitPointRec& p) { return PiecesSplit(p); };

  for (const TLineListEntry& entry : entries_) {
    if (!cutAlongLines) break;
    // The pieces of such an entry have entries of their own and are handled there.
    if (entry.Superseded && entry.Points.empty()) continue;
    if (entry.Points.size() < 2) {
      const TLineNodeRec r = lines.Line(entry.Line);
      applyWhole(r.N1, r.N2, entry.Line);
      continue;
    }
    for (size_t k = 0; k + 1 < entry.Points.size(); ++k) {
      const TSplitPointRec& A = entry.Points[k];
      const TSplitPointRec& B = entry.Points[k + 1];
      // Points for which PiecesSplit holds are passed over; the elements on their split line are
      // left to the rebuilding edge by edge below.
      if (A.Node == B.Node || doomed(A) || doomed(B)) continue;
      const int32_t stretch = A.JoiningLine != 0 ? A.JoiningLine : lines.FindLineAt(A.Node, B.Node);
      if (stretch == 0) continue;
      const bool aSplits = A.FirstPiece != 0, bSplits = B.FirstPiece != 0;
      if (!aSplits && !bSplits) {
        applyWhole(A.Node, B.Node, stretch);
      } else if (aSplits != bSplits) {
        const TSplitPointRec& P = aSplits ? A : B;
        const int32_t q = aSplits ? B.Node : A.Node;
        // A stretch that is one of the edge's own pieces runs along the edge and crosses no
        // element.
        if (stretch != P.FirstPiece && stretch != P.SecondPiece) {
          const int32_t pieces[2] = {P.FirstPiece, P.SecondPiece};
          bool done = false;
          // An element with q as a corner is cut from that corner to the split edge. Only if there
          // is none is an element sought that contains q, which then gets a fan from the node on
          // its edge.
          for (const int32_t s : onSplitLine(P))
            if (!isReplaced(s) && surfaces.IndexOfCorner(s, q) > 0) {
              cut(s, [&] { surfaces.SplitFromCorner(s, q, false, pieces, stretch, P.SplitLine); });
              done = true;
              break;
            }
          if (!done)
            for (const int32_t s : onSplitLine(P))
              if (!isReplaced(s) && surfaces.ContainsPoint(s, Point(q))) {
                cut(s, [&] { surfaces.SplitFanFromEdgeNode(s, false, pieces, stretch, P.SplitLine); });
                break;
              }
        }
      } else {
        const int32_t s = A.SplitLine, t = B.SplitLine;
        // Both ends split a line, so the element sought is the one having both lines as edges; a
        // line split in place had no elements, hence 0.
        const int64_t el = SplitInPlace(A) || SplitInPlace(B) ? 0 : surfaces.FindByEdges(s, t, 0, 0);
        const bool isPiece = stretch == A.FirstPiece || stretch == A.SecondPiece || stretch == B.FirstPiece ||
                             stretch == B.SecondPiece;
        if (el > 0 && !isReplaced(el) && !isPiece) {
          const int32_t sPieces[2] = {A.FirstPiece, A.SecondPiece}, tPieces[2] = {B.FirstPiece, B.SecondPiece};
          cut(el, [&] { surfaces.SplitAcross(el, s, false, false, tPieces, sPieces, stretch, t); });
        }
      }
      // The element on the other side of a split edge is not crossed by the stretch but loses its
      // edge all the same, so it is remembered for the rebuilding below.
      registerPoint(A);
      registerPoint(B);
    }
  }

  // Elements whose edges were split but that no new line crossed are
  // rebuilt on the pieces. Nothing is deleted before the end, so each
  // keeps its index and is rebuilt once.
  std::vector<int32_t> keptFromMerge;
  const int64_t registeredCount = int64_t(registered.size()) - 1;
  for (int64_t s = 1; s <= registeredCount; ++s) {
    std::vector<const TSplitPointRec*> list = registered[size_t(s)];
    // Elements cut after they were registered are already replaced, so the test is made again
    // here.
    if (isReplaced(s) || list.empty() || list.size() > 4) continue;
    // One split per edge only: an edge split twice has no pattern here.
    bool distinct = true;
    for (size_t i = 0; i < list.size(); ++i)
      for (size_t j = i + 1; j < list.size(); ++j) distinct = distinct && list[i]->SplitLine != list[j]->SplitLine;
    if (!distinct) continue;
    const int64_t linesBefore = lines.Count();
    cut(s, [&] {
      const int32_t p0[2] = {list[0]->FirstPiece, list[0]->SecondPiece};
      if (list.size() == 1) {
        surfaces.RefineOneEdge(s, list[0]->SplitLine, false, p0[0], p0[1]);
        return;
      }
      const int32_t p1[2] = {list[1]->FirstPiece, list[1]->SecondPiece};
      if (list.size() == 2) {
        // Two edges of a quadrilateral meet at a corner or face each other.
        const int e0 = surfaces.IndexOfEdge(s, list[0]->SplitLine), e1 = surfaces.IndexOfEdge(s, list[1]->SplitLine);
        // In a quadrilateral, edges 1 and 3 or 2 and 4 differ by 2 and face each other; a
        // difference of 1 or 3 means they meet at a corner.
        if (surfaces.Surface(s).CornerCount == 4 && std::abs(e0 - e1) == 2)
          surfaces.RefineTwoEdges(s, list[0]->SplitLine, false, p1, p0, list[1]->SplitLine);
        else
          surfaces.RefineCorner(s, list[0]->SplitLine, false, p1, p0, list[1]->SplitLine);
        return;
      }
      const int32_t p2[2] = {list[2]->FirstPiece, list[2]->SecondPiece};
      if (list.size() == 3) {
        surfaces.RefineThreeEdges(s, list[0]->SplitLine, false, p2, p1, p0, list[2]->SplitLine, list[1]->SplitLine);
        return;
      }
      const int32_t p3[2] = {list[3]->FirstPiece, list[3]->SecondPiece};
      surfaces.RefineFourEdges(s, list[0]->SplitLine, false, p3, p2, p1, p0, list[3]->SplitLine,
                               list[2]->SplitLine, list[1]->SplitLine);
    });
    // These two lines inside an element refined on one edge are kept out of the pairing of
    // triangles, which would otherwise undo the refinement.
    if (list.size() == 1 && lines.Count() - linesBefore == 2)
      for (int64_t l = linesBefore + 1; l <= lines.Count(); ++l) keptFromMerge.push_back(int32_t(l));
  }

  // An element that still has an edge about to go (split again, or split
  // in a way the rebuild above has no pattern for, or not cut along the new
  // lines at all) is rebuilt on that edge's pieces, one edge at a time:
  // no element goes with its edge.
  for (int round = 0, changed = 1; changed && round < 64; ++round) {
    changed = 0;
    // A rebuilt element may still lie on another split line, so the list is gone through until a
    // round changes nothing, 64 rounds at most. Splits in place are skipped because their line
    // stays.
    for (const std::array<int32_t, 3>& split : splits_)
      for (const int32_t s : split[0] == split[1] ? std::vector<int32_t>() : surfacesOnLine(split[0])) {
        if (isReplaced(s) || surfaces.IndexOfEdge(s, split[0]) == 0) continue;
        cut(s, [&] { surfaces.RefineOneEdge(s, split[0], false, split[1], split[2]); });
        changed |= isReplaced(s);
      }
  }

  // Thin triangle pairs made here become quadrilaterals, thinnest first.
  if (cutAlongLines) {
    struct TCandidate {
      double smallest;
      int32_t line, a, b;
    };
    std::vector<TCandidate> candidates;
    // The angle of triangle s at node. A node that is no corner gives a half turn, which alone
    // exceeds the merge limit; an edge without length gives 0, which sorts its pair to the front.
    auto cornerAngle = [&](int64_t s, int32_t node) {
      const TSurfaceRec& r = surfaces.Surface(s);
      const int c = surfaces.IndexOfCorner(s, node) - 1;
      if (c < 0) return std::numbers::pi;
      const TVector3 p = Point(r.Corners[c]), q = Point(r.Corners[(c + 1) % 3]), o = Point(r.Corners[(c + 2) % 3]);
      TVector3 u, v;
      VecSub(q, p, u);
      VecSub(o, p, v);
      if (!VecNormalize(u) || !VecNormalize(v)) return 0.0;
      return std::acos(std::clamp(VecDot(u, v), -1.0, 1.0));
    };
    // The lines made in this run: the new ones and those split in place,
    // which are their own first pieces.
    std::vector<int32_t> made(reshaped_.begin(), reshaped_.end());
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    // The loop after this adds every line beyond startLines_, so those are taken out here to have
    // each line once.
    made.erase(std::remove_if(made.begin(), made.end(), [&](int32_t l) { return l > startLines_; }), made.end());
    for (int32_t l = startLines_ + 1; l <= int32_t(lines.Count()); ++l) made.push_back(l);
    for (const int32_t l : made) {
      if (deleteStamp_[size_t(l)] == run_ ||
          std::find(keptFromMerge.begin(), keptFromMerge.end(), l) != keptFromMerge.end())
        continue;
      const std::vector<int32_t> on = surfacesOnLine(l);
      // Only a line shared by exactly two triangles, both made in this run and still standing, can
      // give a quadrilateral.
      if (on.size() != 2) continue;
      const int32_t a = on[0], b = on[1];
      if (a <= startSurfaces_ || b <= startSurfaces_ || isReplaced(a) || isReplaced(b)) continue;
      if (surfaces.Surface(a).CornerCount != 3 || surfaces.Surface(b).CornerCount != 3) continue;
      double smallest = std::numbers::pi;
      for (const int32_t s : {a, b})
        for (int k = 0; k < 3; ++k) smallest = std::min(smallest, cornerAngle(s, surfaces.Surface(s).Corners[k]));
      candidates.push_back({smallest, l, a, b});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TCandidate& x, const TCandidate& y) { return x.smallest < y.smallest; });
    // At each end of the shared line the two triangle angles add up to one corner of the
    // quadrilateral. 100 + 50 degrees is accepted; 100 + 70 would be almost straight and is not.
    const double limit = 160.0 * std::numbers::pi / 180.0;
    for (const TCandidate& c : candidates) {
      // A merge earlier in the loop may already have used one of the two triangles.
      if (isReplaced(c.a) || isReplaced(c.b)) continue;
      const TLineNodeRec r = lines.Line(c.line);
      if (cornerAngle(c.a, r.N1) + cornerAngle(c.b, r.N1) > limit) continue;
      if (cornerAngle(c.a, r.N2) + cornerAngle(c.b, r.N2) > limit) continue;
      const int64_t before = surfaces.Count();
      surfaces.MergeTriangles(c.a, c.b, false, c.line);
      if (surfaces.Count() == before) continue;
      grow();
      // The shared line stays: it is a piece of a line the user drew.
      replaced[size_t(c.a)] = replaced[size_t(c.b)] = 1;
    }
  }

  // Labels and level marks on a replaced element move to the piece under
  // them before the element goes, which would take them along.
  TDBDimensionObj& dimensions = db_.Dimensions();
  TDimensionRec label;
  for (int64_t i = 1; i <= dimensions.Count(); ++i) {
    if (!dimensions.GetDimension(i, label) || DimAnchorKind(label) != daSurface) continue;
    const int32_t on = label.Ref1;
    if (on < 1 || on >= int32_t(replaced.size()) || !replaced[size_t(on)]) continue;
    const TVector3 p = DimPoint(label, 1);
    // Only elements made in this run are searched. If none of them contains the point, the label
    // keeps its reference.
    for (int64_t s = startSurfaces_ + 1; s < int64_t(replaced.size()); ++s)
      if (!replaced[size_t(s)] && surfaces.ContainsPoint(s, p)) {
        label.Ref1 = int32_t(s);
        dimensions.PutDimension(i, label);
        break;
      }
  }

  // The replaced elements go at once; the line selection is empty so that
  // no line loses its element with them.
  surfaces.SelectAll(false);
  bool any = false;
  for (int64_t s = 1; s < int64_t(replaced.size()); ++s)
    if (replaced[size_t(s)]) {
      surfaces.SetFlag(s, kFlagsSelected, true);
      any = true;
    }
  if (any) {
    lines.SelectAll(false);
    surfaces.DeleteSurfaces(0, false, false, true);
    result_ = true;
  }
}

// Splits interface elements between two lines where a stretch joins both sides. Like the surfaces,
// the old elements are marked first and deleted together after the loops, so that their numbers
// hold.
void TLineIntegration::InterfacePhase() {
  TDBInterfaceObj& interfaces = db_.Interfaces();
  if (interfaces.Count() == 0) return;
  const int64_t count = interfaces.Count();
  std::vector<uint8_t> replaced(size_t(count) + 1, 0);
  for (const TLineListEntry& entry : entries_)
    for (size_t k = 0; k + 1 < entry.Points.size(); ++k) {
      const TSplitPointRec& A = entry.Points[k];
      const TSplitPointRec& B = entry.Points[k + 1];
      const int32_t m = A.JoiningLine;
      if (m == 0 || A.FirstPiece == 0 || B.FirstPiece == 0) continue;
      const int32_t pieces[4] = {A.FirstPiece, A.SecondPiece, B.FirstPiece, B.SecondPiece};
      // The joining line must be a rung of its own: if it is a piece of either side it runs along
      // the element and divides nothing.
      if (PiecesSplit(A) || PiecesSplit(B) || std::find(pieces, pieces + 4, m) != pieces + 4) continue;
      for (int64_t i = 1; i <= count; ++i) {
        const TInterfaceRec r = interfaces.Interface(i);
        if (replaced[size_t(i)] || r.Kind != ikLines) continue;
        const int32_t s1 = r.Side1, s2 = r.Side2;
        // The element may name its sides in either order.
        if (!((s1 == A.SplitLine && s2 == B.SplitLine) || (s1 == B.SplitLine && s2 == A.SplitLine))) continue;
        interfaces.SplitAtSection(i, A.SplitLine, m, A.FirstPiece, A.SecondPiece, B.FirstPiece, B.SecondPiece);
        replaced[size_t(i)] = 1;
      }
    }
  interfaces.SelectAll(false);
  bool any = false;
  for (int64_t i = 1; i <= count; ++i)
    if (replaced[size_t(i)]) {
      interfaces.SetFlag(i, kFlagsSelected, true);
      any = true;
    }
  if (!any) return;
  interfaces.DeleteInterfaces(0);
  result_ = true;
}

// Removes the lines that were replaced and merges what coincides. It must come after the surface
// and interface phases, which still look up elements by the old lines.
void TLineIntegration::DeleteAndMerge() {
  TDBVonalObj& lines = db_.Lines();
  std::vector<int32_t> doomed = toDelete_;
  // A replaced entry whose line was split lives on in its pieces' entries
  // (as the first piece, when split in place).
  for (const TLineListEntry& entry : entries_)
    if (entry.Replaced && !entry.Superseded) doomed.push_back(entry.Line);
  // Sorted and without repeats, as index_.Delete requires: the index renumbers its lines in one
  // pass over both lists.
  std::sort(doomed.begin(), doomed.end());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  if (!doomed.empty()) {
    lines.SelectAll(false);
    for (const int32_t l : doomed) lines.SetFlag(l, kFlagsSelected, true);
    lines.DeleteLines(0);
    index_.Delete(doomed);
    linesDeleted_ = true;
    result_ = true;
  }
  // Runs after the deletion, so that lines on their way out are not merged with their own pieces.
  if (mergeNeeded_ || !duplicates_.empty()) {
    db_.MergeCoincident(0x002, true, tol_);
    // The merge may renumber anything: the boxes are taken again next time.
    mergeRan_ = true;
  }
}

// Runs the whole integration and returns result_, which is set where a line is split in place or
// where lines or elements are deleted. The order of the phases is binding: each reads what the one
// before recorded.
bool TLineIntegration::IntegrateLines(const std::vector<int32_t>& list, const TLineIntegrationOptions& options) {
  TDBVonalObj& lines = db_.Lines();
  options_ = options;
  tol_ = db_.ModelTolerance();
  // Run number 0 is kept for elements never stamped. When the counter wraps, all stamps are wiped
  // and counting goes on from 1.
  if (++run_ == 0) {
    for (auto* v : {&inactiveStamp_, &newStamp_, &allowedStamp_, &deleteStamp_, &splitStamp_, &keepWholeStamp_})
      std::fill(v->begin(), v->end(), 0);
    run_ = 1;
  }
  // Only the lines listed last time have an entry number to clear.
  for (const TLineListEntry& e : entries_)
    if (size_t(e.Line) < entryOf_.size()) entryOf_[size_t(e.Line)] = 0;
  entries_.clear();
  toDelete_.clear();
  splits_.clear();
  reshaped_.clear();
  duplicates_.clear();
  mergeNeeded_ = result_ = anyPieceBuilt_ = mergeRan_ = linesDeleted_ = false;
  db_.ProgressBegin(kTextIntegratingLines, 3);
  TProgressGuard progress{db_};

  // Must come before any entry is added, since it also sizes the stamp arrays for the lines of the
  // model.
  PrepareIndex();
  // A run that does not finish leaves the index to be built again.
  indexValid_ = false;
  startLines_ = int32_t(lines.Count());
  startSurfaces_ = int32_t(db_.Surfaces().Count());
  auto addEntry = [&](int32_t l) {
    // Numbers outside the model are dropped, and so is a line listed twice or both listed and
    // selected.
    if (l < 1 || l > startLines_ || entryOf_[size_t(l)] != 0) return;
    entries_.push_back({l, false, {}});
    entryOf_[size_t(l)] = int32_t(entries_.size());
  };
  for (const int32_t l : list) addEntry(l);
  if (options_.IncludeSelected)
    for (int32_t l = 1; l <= startLines_; ++l)
      if (lines.HasFlag(l, kFlagsSelected)) {
        allowedStamp_[size_t(l)] = run_;
        addEntry(l);
      }
  for (const TLineListEntry& e : entries_) allowedStamp_[size_t(e.Line)] = run_;
  // Marks the lines of the list, not those taken from the selection. A piece loses the mark in
  // SplitLine.
  if (!options_.ListCrossesItself)
    for (const int32_t l : list)
      if (l >= 1 && l <= startLines_) newStamp_[size_t(l)] = run_;

  // Goes first because it can split listed lines, whose pieces then join entries_ before the scan
  // begins.
  SplitFreeNodes();
  db_.ProgressStep();
  // entries_ grows while it is scanned, so the size is read anew each time and the entry is
  // reached by its index.
  for (size_t k = 0; k < entries_.size(); ++k) {
    const int32_t e = entries_[k].Line;
    if (!Active(e)) continue;
    // A scanned entry is switched off, so that a later entry does not handle the same pair of
    // lines again.
    SetActive(e, false);
    ScanEntry(k);
  }
  db_.ProgressStep();

  bool anyPoints = false;
  for (const TLineListEntry& e : entries_) anyPoints = anyPoints || !e.Points.empty();
  if (anyPoints) SortAndBuildPieces();
  bool someKept = false;
  for (const TLineListEntry& e : entries_) someKept = someKept || !e.Replaced;
  if (db_.Surfaces().Count() > 0) {
    // Cutting along the lines needs the option and something to cut along. Otherwise elements are
    // rebuilt only if lines are to be deleted, because an element would go with its edge.
    if (options_.SplitSurfaces && (someKept || anyPieceBuilt_)) SurfacePhase(true);
    else if (!toDelete_.empty()) SurfacePhase(false);
  }
  // A line drawn exactly over another records no split point; the merge
  // still takes the pair.
  if (anyPoints || !splits_.empty() || !duplicates_.empty()) {
    InterfacePhase();
    if (db_.Surfaces().Count() > 0) db_.Surfaces().CheckSurfaceLoads();
    if (db_.Dimensions().Count() > 0) db_.Dimensions().RebindAnchors();
    DeleteAndMerge();
  }
  db_.ProgressStep();
  db_.SelectAll(false);
  // Even without a merge the index is kept only if it counts as many lines as the model; otherwise
  // the next run builds it anew.
  indexValid_ = !mergeRan_ && index_.Count() == int32_t(lines.Count());
  // Deleting lines can free nodes and renumbers lines, which the kept list of free nodes does not
  // follow.
  freeValid_ = indexValid_ && !linesDeleted_;
  lastReshaped_ = reshaped_;
  // Without deletions the stores only grew since they were checked.
  if (indexValid_) {
    // The size is taken before KeepStores extends the copies: pairs beyond it are read fresh
    // there, and only reshaped lines up to it need the refresh below.
    const size_t kept = keptPairs_.size();
    const bool appendedOnly = keptCurrent_ && !linesDeleted_ && kept <= size_t(lines.Count());
    KeepStores(appendedOnly);
    // Lines split in place changed their node pairs among the kept ones.
    if (appendedOnly)
      for (const int32_t l : reshaped_)
        if (size_t(l) <= kept) keptPairs_[size_t(l - 1)] = lines.Line(l);
  }
  // Taken after the run's last change to the model, so that the next call does not mistake the
  // engine's own edits for outside ones.
  indexSerial_ = db_.ChangeSerial();
  return result_;
}
