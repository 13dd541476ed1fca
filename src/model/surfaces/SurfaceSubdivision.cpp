// Surfaces cut into pieces and triangles joined by the geometry tools: the
// pieces inherit the old surface's properties, and the ribs, edge supports,
// loads and parts that named it go to the piece that now owns the same edge
// or area.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/DeletionMap.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr uint8_t kEdgeLoadKind = 17, kCutPolygonLoadKind = 34;
constexpr int kCutPolygonAt = 42;
constexpr uint16_t kSavedSelection = 0x4000;
constexpr size_t kMaxNewLines = 5;

// A surface's corners or edges copied out of its packed record, so that
// they can be searched through aligned pointers.
using TSurfaceIds = std::array<int32_t, 4>;
TSurfaceIds CornerIds(const TSurfaceRec& r) { return {r.Corners[0], r.Corners[1], r.Corners[2], r.Corners[3]}; }
TSurfaceIds EdgeIds(const TSurfaceRec& r) { return {r.Edges[0], r.Edges[1], r.Edges[2], r.Edges[3]}; }

bool CopiedLoadKind(uint8_t kind) {
  return kind == 15 || kind == 16 || kind == 18 || kind == 19 || kind == 33 || kind == 34;
}

// The edge flags of an edge load (edges 0-based).
uint8_t& EdgeFlag(TTeherRec& r, int k) { return reinterpret_cast<uint8_t*>(&r)[109 + k]; }
void ClearEdgeFlags(TTeherRec& r) {
  for (int k = 0; k < 4; ++k) EdgeFlag(r, k) = 0;
}
bool AnyEdgeFlag(TTeherRec& r) { return EdgeFlag(r, 0) || EdgeFlag(r, 1) || EdgeFlag(r, 2) || EdgeFlag(r, 3); }

// Edge k's data (0-based) of an edge load to edge j of another.
void MoveEdgeData(const TTeherRec& source, int k, TTeherRec& target, int j) {
  const uint8_t* from = reinterpret_cast<const uint8_t*>(&source);
  uint8_t* to = reinterpret_cast<uint8_t*>(&target);
  for (int c = 0; c < 3; ++c) std::memcpy(to + 9 + 32 * c + 8 * j, from + 9 + 32 * c + 8 * k, 8);
  for (const size_t at : {size_t(105), size_t(109), size_t(113)}) to[at + size_t(j)] = from[at + size_t(k)];
}

}  // namespace

int32_t TDBFeluletObj::LineBetween(int32_t p, int32_t q) const {
  TDBCspObj& nodes = *nodes_;
  if (p < 1 || p > nodes.Count()) return 0;
  TChainFile& chain = nodes.GetLineChain();
  const TDBVonalObj& lines = database_->Lines();
  int32_t l = 0, best = 0;
  chain.First(p);
  while (chain.NextPayload(&l) != 0) {
    const TLineNodeRec& r = lines.Line(l);
    if (((r.N1 == p && r.N2 == q) || (r.N1 == q && r.N2 == p)) && (best == 0 || l < best)) best = l;
  }
  return best;
}

namespace {

// Whether load i names entity e, read in place: the splits pass over every
// load.
bool LoadOn(const TDBTeherObj& loads, int64_t i, int64_t e) {
  const uint8_t* stored = loads.GetRecordPtr(i);
  int32_t entity = 0;
  if (stored) std::memcpy(&entity, stored + offsetof(TTeherRec, Entity), sizeof entity);
  return entity == e;
}

// A rib by its kind bits alone: the scans over every line stay cheap.
bool IsRib(TDBVonalObj& lines, int64_t l) {
  return lines.Flags().GetFlags(l, kLineKindBits) == TDBVonalObj::KindFlag(lkRib);
}

bool IsSupportOnEdge(uint8_t kind) { return kind == skEdgeNodal || kind == skLineGlobal || kind == skLineEdge; }

}  // namespace

int32_t TDBFeluletObj::MakeInnerEdge(int64_t s, int32_t line, int32_t p, int32_t q) {
  const uint64_t before = database_->ChangeSerial();
  TDBVonalObj& lines = database_->Lines();
  if (line == 0) {
    const bool fresh = freshNode_ != 0 && (p == freshNode_ || q == freshNode_) && nodes_->Count() == freshNode_ &&
                       lines.Count() >= freshLinesFrom_;
    if (fresh) {
      for (int64_t l = freshLinesFrom_ + 1; l <= lines.Count() && line == 0; ++l) {
        const TLineNodeRec& r = lines.Line(l);
        if ((r.N1 == p && r.N2 == q) || (r.N1 == q && r.N2 == p)) line = int32_t(l);
      }
    } else {
      line = LineBetween(p, q);
    }
    if (line == 0) {
      TLineAttrRec attr;
      TDBVonalObj::InitAttr(attr);
      TLineFpAttrRec fp;
      TDBVonalObj::InitFpAttr(fp);
      line = int32_t(lines.AddLine({std::min(p, q), std::max(p, q)}, lkPlain, false, fp, attr));
      lines.Flags().SetFlags(line, kFlagsSelected);
    }
    if (newLines_.size() < kMaxNewLines) newLines_.push_back(line);
  }
  if (lines.GetKind(line) != lkRib) {
    // The edge bits are not among the kind bits SetKind clears.
    lines.Flags().ClearFlags(line, kLineElementEdge | kLinePlainEdge);
    lines.SetKind(line, lkElementEdge);
  }
  if (const uint8_t mask = CommonDofMask(s); mask != 0) {
    lines.FpAttrs().Records()[line - 1].DofMask = mask;
    const TLineNodeRec& ends = lines.Line(line);
    for (const int32_t node : {ends.N1, ends.N2}) {
      TNodeAttrRec a{};
      nodes_->GetAttr(node, a);
      a.DofMask = mask;
      nodes_->PutAttr(node, a);
    }
  }
  database_->Changed({ckLineElements, ckLineFlags});
  // A rib stays a rib: nothing that names a surface changed.
  NamingIndexKept(before);
  return line;
}

int32_t TDBFeluletObj::AddInnerNode(int64_t s, const TVector3& p) {
  const uint64_t before = database_->ChangeSerial();
  const int32_t node = int32_t(nodes_->AddNode(p, CommonDofMask(s), true, 0));
  nodes_->Flags().SetFlags(node, kFlagsSelected);
  freshNode_ = node;
  freshLinesFrom_ = database_->Lines().Count();
  AddToPartsOf(s, node);
  NamingIndexKept(before);
  return node;
}

void TDBFeluletObj::AddToPartsOf(int64_t s, int32_t node) {
  TDBReszletObj& parts = database_->Parts();
  for (int64_t k = 1; k <= parts.Count(); ++k) {
    TReszletAdatA members;
    parts.GetMembers(k, members);
    if (std::any_of(members.begin(), members.end(),
                    [s](const TReszletAdat& m) { return m.Kind == pmSurface && m.Index == s; }))
      parts.AddMembers(k, 1, &node, pmNode);
  }
}

// Orders the two pieces of the cut edge at position pos of s: piece [0]
// touches corner P(pos), piece [1] corner P(pos + 1); the node they share.
bool TDBFeluletObj::OrderPieces(int64_t s, int pos, TCut& cut) const {
  const TSurfaceRec& r = Surface(s);
  const TDBVonalObj& lines = database_->Lines();
  const int n = CornersOf(r);
  const int32_t a = r.Corners[pos], b = r.Corners[(pos + 1) % n];
  auto touches = [&](int32_t line, int32_t node) {
    const TLineNodeRec& l = lines.Line(line);
    return l.N1 == node || l.N2 == node;
  };
  if (cut.Piece[0] < 1 || cut.Piece[1] < 1 || cut.Piece[0] > lines.Count() || cut.Piece[1] > lines.Count())
    return false;
  if (!touches(cut.Piece[0], a) && touches(cut.Piece[1], a)) std::swap(cut.Piece[0], cut.Piece[1]);
  (void)b;
  const TLineNodeRec& p = lines.Line(cut.Piece[0]);
  const TLineNodeRec& q = lines.Line(cut.Piece[1]);
  cut.Node = (p.N1 == q.N1 || p.N1 == q.N2) ? p.N1 : p.N2;
  cut.Position = pos;
  cut.Line = r.Edges[pos];
  return true;
}

TSurfaceRec TDBFeluletObj::PieceRecord(const TSurfaceRec& old, const TPiece& piece) {
  TSurfaceRec r = old;
  r.CornerCount = uint8_t(piece.N);
  for (int k = 0; k < 4; ++k) {
    r.Corners[k] = k < piece.N ? piece.Corners[k] : 0;
    r.Edges[k] = k < piece.N ? piece.Edges[k] : 0;
  }
  return r;
}

void TDBFeluletObj::MakePieces(int64_t s, const std::vector<TPiece>& pieces, const std::vector<TCut>& cuts,
                               int fallback, bool deleteOld) {
  // Taken before the pieces are appended: that and copying the properties
  // change nothing the index lists.
  TNamingIndex* index = NamingIndexForUse();
  const TSurfaceRec old = Surface(s);
  // A cut that replaces s lets its first piece take over the record: the
  // engineer keeps the number he knew and no surface after it moves. What
  // named the old surface and goes to no piece is let go below, as the
  // deletion of s would have done.
  const bool takeOver = deleteOld;
  std::vector<int32_t> made;
  size_t next = 0;
  if (takeOver && !pieces.empty()) {
    TakeOverRecord(s, PieceRecord(old, pieces[0]));
    made.push_back(int32_t(s));
    next = 1;
  }
  // The other pieces are appended together and then take the properties of
  // s: a piece is s's record with its own corners and edges, so the copy
  // changes nothing the numbering of the next piece reads.
  const int64_t firstAppended = Count() + 1;
  AddSurfaces([&](TSurfaceRec& r) {
    if (next == pieces.size()) return false;
    r = PieceRecord(old, pieces[next++]);
    return true;
  });
  CopyPropertiesToEach(s, firstAppended, Count() - firstAppended + 1);
  for (int64_t t = firstAppended; t <= Count(); ++t) made.push_back(int32_t(t));
  HandOverToPieces(s, old, pieces, cuts, fallback, takeOver, index, made);
}

void TDBFeluletObj::HandOverToPieces(int64_t s, const TSurfaceRec& old, const std::vector<TPiece>& pieces,
                                     const std::vector<TCut>& cuts, int fallback, bool takeOver, TNamingIndex* index,
                                     const std::vector<int32_t>& made) {
  TKorvDataBase& db = *database_;
  const int n = CornersOf(old);
  newSurfaces_ = made;
  // Records this cut wrote that name s name the first piece: a later visit
  // must not take them for what named the old surface.
  std::vector<int32_t> wroteRibs, wroteSupports;
  auto wrote = [](const std::vector<int32_t>& list, int64_t k) {
    return std::find(list.begin(), list.end(), int32_t(k)) != list.end();
  };
  // The new surface and position holding a line as an edge; 0 when none.
  auto holder = [&](int32_t line, int* position = nullptr) -> int32_t {
    for (size_t p = 0; p < pieces.size(); ++p)
      for (int j = 0; j < pieces[p].N; ++j)
        if (pieces[p].Edges[j] == line) {
          if (position) *position = j;
          return made[p];
        }
    return 0;
  };
  const int32_t fallbackSurface = fallback >= 0 && size_t(fallback) < made.size() ? made[size_t(fallback)] : 0;
  auto cutOf = [&](int32_t line) -> const TCut* {
    for (const TCut& c : cuts)
      if (c.Line == line) return &c;
    return nullptr;
  };

  // What names s is visited in index order: every line, support and load,
  // or, while the naming index is up, only those it lists for s. A record
  // written on the way that names s and is still to come is visited too,
  // as the full scan would.
  auto listed = [&](std::unordered_map<int32_t, std::vector<int32_t>>& map, int64_t bound) {
    std::set<int32_t> pending;
    if (const auto hit = map.find(int32_t(s)); hit != map.end())
      for (const int32_t k : hit->second)
        if (k >= 1 && k <= bound) pending.insert(k);
    return pending;
  };
  auto note = [](std::unordered_map<int32_t, std::vector<int32_t>>& map, int32_t k, const int32_t* named, int count) {
    for (int j = 0; j < count; ++j)
      if (named[j] != 0 && (j == 0 || named[j] != named[0])) map[named[j]].push_back(k);
  };

  // Ribs.
  TDBVonalObj& lines = db.Lines();
  std::set<int32_t> pendingRibs;
  int64_t currentRib = 0;
  auto noteRib = [&](int32_t l, const TLineAttrRec& a) {
    if (!index) return;
    const int32_t named[2] = {a.Rib.Surface[0], a.Rib.Surface[1]};
    note(index->Ribs, l, named, 2);
    if (l > currentRib && (named[0] == s || named[1] == s)) pendingRibs.insert(l);
  };
  // The rib lets go of s as the deletion of s would: its other surface
  // moves first, and without surface or domain its eccentricities go.
  auto ribLetGo = [&](int64_t l, TLineAttrRec a) {
    TRibPart& r = a.Rib;
    // By index: the record's fields are byte-aligned.
    for (int j = 0; j < 2; ++j)
      if (r.Surface[j] == s) r.Surface[j] = 0;
    if (r.Surface[0] == 0 && r.Surface[1] > 0) {
      r.Surface[0] = r.Surface[1];
      r.Surface[1] = 0;
    }
    if (r.Surface[0] == 0 && r.Domain[0] == 0) r.Reserved = r.EccentricityY = r.EccentricityZ = 0;
    lines.PutAttr(l, a);
  };
  auto rib = [&](int64_t l) {
    if (!IsRib(lines, l)) return;
    if (takeOver && wrote(wroteRibs, l)) return;
    TLineAttrRec a = lines.Attr(l);
    const int slot = a.Rib.Surface[0] == s ? 0 : a.Rib.Surface[1] == s ? 1 : -1;
    if (slot < 0) return;
    if (const TCut* c = cutOf(int32_t(l))) {
      TLineFpAttrRec fp;
      lines.GetFpAttr(l, fp);
      for (const int32_t piece : c->Piece) {
        TLineAttrRec pa = a;
        pa.Rib.Surface[slot] = holder(piece);
        lines.SetKind(piece, lkRib);
        lines.PutAttr(piece, pa);
        lines.PutFpAttr(piece, fp);
        if (takeOver) wroteRibs.push_back(piece);
        noteRib(piece, pa);
      }
      if (takeOver) ribLetGo(l, a);
      return;
    }
    const int32_t t = holder(int32_t(l));
    a.Rib.Surface[slot] = t != 0 ? t : fallbackSurface;
    if (a.Rib.Surface[slot] == 0) {
      if (takeOver) ribLetGo(l, lines.Attr(l));
      return;
    }
    lines.PutAttr(l, a);
    if (takeOver) wroteRibs.push_back(int32_t(l));
    noteRib(int32_t(l), a);
    db.Changed(TDBChangeSet{ckLineElements, ckLineFlags} | kModelChanged);
  };
  if (index) {
    pendingRibs = listed(index->Ribs, lines.Count());
    for (auto it = pendingRibs.begin(); it != pendingRibs.end(); it = pendingRibs.upper_bound(int32_t(currentRib))) {
      currentRib = *it;
      rib(currentRib);
    }
  } else {
    for (int64_t l = 1; l <= lines.Count(); ++l) rib(l);
  }

  // Edge supports.
  TDBTamaszObj& supports = db.Supports();
  TChainFile* work = supports.WorkChain();
  const int64_t visited = supports.Count();
  std::set<int32_t> pendingSupports;
  int64_t currentSupport = 0;
  // Supports that lose s and keep no surface or domain go after the pass,
  // as the deletion of s would have deleted them.
  std::vector<int32_t> lostSupports;
  auto supportLetGo = [&](int64_t i) {
    TSupportRec r = supports.Support(i);
    for (int j = 0; j < 2; ++j)
      if (r.Surface[j] == s) r.Surface[j] = 0;
    if (r.Surface[0] == 0) {
      r.Surface[0] = r.Surface[1];
      r.Surface[1] = 0;
    }
    supports.PutSupport(i, r);
    if (r.Surface[0] == 0 && r.Domain[0] == 0) lostSupports.push_back(int32_t(i));
  };
  auto putSupport = [&](int64_t i, const TSupportRec& r) {
    supports.PutSupport(i, r);
    if (takeOver) wroteSupports.push_back(int32_t(i));
    if (!index) return;
    const int32_t named[2] = {r.Surface[0], r.Surface[1]};
    note(index->Supports, int32_t(i), named, 2);
    if (i > currentSupport && i <= visited && (named[0] == s || named[1] == s)) pendingSupports.insert(int32_t(i));
  };
  auto support = [&](int64_t i) {
    // Looked at in place, copied only when it stands on this surface.
    const TSupportRec& stored = supports.Support(i);
    if (!IsSupportOnEdge(stored.Kind)) return;
    const int field = stored.Surface[0] == s ? 0 : stored.Surface[1] == s ? 1 : -1;
    if (field < 0) return;
    if (takeOver && wrote(wroteSupports, i)) return;
    TSupportRec r = stored;
    const TCut* c = cutOf(r.Ref);
    if (!c) {
      const int32_t t = holder(r.Ref);
      r.Surface[field] = t != 0 ? t : fallbackSurface;
      if (r.Surface[field] != 0) putSupport(i, r);
      else if (takeOver) supportLetGo(i);
      return;
    }
    if (work && i <= work->Count() && work->GetChainCount(i) > 0) {
      // The other side of this edge was cut already: its copies are relinked.
      int32_t copy = 0;
      work->First(i);
      while (work->NextPayload(&copy) != 0) {
        TSupportRec cr = supports.Support(copy);
        const int32_t t = holder(cr.Ref);
        if (t == 0) continue;
        if (cr.Surface[0] == s) cr.Surface[0] = t;
        else if (cr.Surface[1] == s) cr.Surface[1] = t;
        else continue;
        putSupport(copy, cr);
      }
      if (takeOver) supportLetGo(i);
      return;
    }
    if (r.Kind == skEdgeNodal) {
      for (const int32_t piece : c->Piece) {
        const TLineNodeRec& ends = lines.Line(piece);
        if (ends.N1 != r.Node && ends.N2 != r.Node) continue;
        r.Ref = piece;
        r.Surface[field] = holder(piece);
        putSupport(i, r);
        break;
      }
      return;
    }
    const bool saved = supports.HasFlag(i, kSavedSelection);
    // A support on this surface alone would go with it: its record takes
    // the first copy, and no other side is left to relink the copies.
    const bool reuse = takeOver && r.Surface[1 - field] == 0 && r.Domain[0] == 0;
    for (const int32_t piece : c->Piece) {
      TSupportRec copy = r;
      copy.Ref = piece;
      copy.Surface[field] = holder(piece);
      if (reuse && piece == c->Piece.front()) {
        putSupport(i, copy);
        continue;
      }
      const int32_t k = int32_t(supports.AddSupport(copy));
      supports.Flags().SetFlagState(k, kSavedSelection, saved);
      if (work && i <= work->Count() && !reuse) work->Append(i, &k);
      if (index) {
        const int32_t named[2] = {copy.Surface[0], copy.Surface[1]};
        note(index->Supports, k, named, 2);
      }
    }
    if (takeOver && !reuse) supportLetGo(i);
  };
  // Every split passes over every support unless the index is up.
  if (index) {
    pendingSupports = listed(index->Supports, visited);
    for (auto it = pendingSupports.begin(); it != pendingSupports.end();
         it = pendingSupports.upper_bound(int32_t(currentSupport))) {
      currentSupport = *it;
      support(currentSupport);
    }
  } else {
    for (int64_t i = 1; i <= visited; ++i) support(i);
  }

  // Loads: those that exist now; the copies appended are not visited.
  bool polygonsMarked = false;
  {
    TDBTeherObj& loads = db.Loads();
    const int64_t count = loads.Count();
    TTeherRec rec, copy;
    auto add = [&](const TTeherRec& r) {
      const int64_t k = loads.AddLoad(r);
      if (index) index->Loads[Val(r.Entity)].push_back(int32_t(k));
    };
    auto load = [&](int64_t i) {
      if (!LoadOn(loads, i, s)) return;
      loads.GetLoad(i, rec);
      if (CopiedLoadKind(rec.Kind)) {
        // Taken over, the record itself is the first piece's copy.
        for (size_t p = takeOver ? 1 : 0; p < made.size(); ++p) {
          copy = rec;
          copy.Entity = made[p];
          add(copy);
        }
        // The polygon is laid again over the pieces, as after a deletion.
        if (takeOver && rec.Kind == kCutPolygonLoadKind) {
          loads.RemovePolygonRef(LoadInt(rec, kCutPolygonAt));
          polygonsMarked = true;
        }
      } else if (rec.Kind == kEdgeLoadKind) {
        bool inPlace = takeOver;
        for (size_t p = 0; p < pieces.size(); ++p) {
          copy = rec;
          copy.Entity = made[p];
          ClearEdgeFlags(copy);
          bool any = false;
          for (int j = 0; j < pieces[p].N; ++j) {
            const int k = pieces[p].From[j];
            if (k < 0 || k >= n || EdgeFlag(rec, k) == 0) continue;
            MoveEdgeData(rec, k, copy, j);
            any = true;
          }
          if (!any) continue;
          if (!inPlace) {
            add(copy);
            continue;
          }
          // The first loaded piece's share is written over the old record.
          loads.PutLoad(i, copy);
          if (index && made[p] != s) index->Loads[made[p]].push_back(int32_t(i));
          inPlace = false;
        }
      }
    };
    if (index) {
      for (const int32_t i : listed(index->Loads, count)) load(i);
    } else {
      for (int64_t i = 1; i <= count; ++i) load(i);
    }
  }

  freshNode_ = 0;
  // Taken over, s is in its parts already.
  const size_t firstAdded = takeOver ? 1 : 0;
  ReplaceInParts(int32_t(s), made.data() + firstAdded, int32_t(made.size() - firstAdded), newLines_.data(),
                 int32_t(newLines_.size()));
  bool indexKept = !polygonsMarked;
  if (!lostSupports.empty()) {
    supports.SelectAll(false);
    for (const int32_t i : lostSupports) supports.Flags().SetFlags(i, kFlagsSelected);
    supports.DeleteSupports(0);
    indexKept = false;
  }
  // Every edge of the old surface went to a piece with its edge load
  // already; nothing is handed on to the neighbours.
  if (takeOver) FinishTakeOver(old, Surface(s));
  // What this cut wrote is in the index. After a scan the model is
  // watched: the next cut builds the index when only cuts and edits that
  // keep it come between. Polygons laid again and supports deleted make
  // it stale.
  if (indexKept) MarkNamingCurrent();
  else if (namingHeld_) naming_.reset();
}

void TDBFeluletObj::TakeOverRecord(int64_t s, const TSurfaceRec& r) {
  TKorvDataBase& db = *database_;
  const uint64_t serial = db.ChangeSerial();
  const TSurfaceRec old = Surface(s);
  const int32_t id = int32_t(s);
  // The surfaces at nodes and on lines, when up to date, follow the record
  // instead of being built again over the whole model.
  auto follow = [&](TChainFile& chain, const TSurfaceIds& was, int wasCount, const TSurfaceIds& now, int nowCount,
                    int64_t bound) {
    auto holds = [](const TSurfaceIds& v, int count, int32_t x) {
      return std::find(v.begin(), v.begin() + count, x) != v.begin() + count;
    };
    for (int k = 0; k < wasCount; ++k)
      if (was[k] >= 1 && was[k] <= bound && !holds(now, nowCount, was[k])) chain.RemoveRecord(was[k], &id);
    for (int k = 0; k < nowCount; ++k)
      if (now[k] >= 1 && now[k] <= bound && !holds(was, wasCount, now[k])) chain.Append(now[k], &id);
  };
  auto cornersIndexed = [](const TSurfaceRec& x) {
    return x.CornerCount == 3 || x.CornerCount == 4 ? int(x.CornerCount) : 0;
  };
  if (nodes_->IsSurfaceChainValid())
    follow(nodes_->GetSurfaceChain(), CornerIds(old), cornersIndexed(old), CornerIds(r), cornersIndexed(r),
           nodes_->Count());
  TDBVonalObj& lines = db.Lines();
  if (lines.IsSurfaceChainValid())
    follow(lines.GetSurfaceChain(), EdgeIds(old), CornersOf(old), EdgeIds(r), CornersOf(r), lines.Count());
  // The element number and kind stay: the element index and the kind
  // counts hold as they are.
  Put(s, &r);
  db.Changed(TDBChangeSet{ckLineElements, ckLineFlags, ckSupports, ckNodeTopology, ckDomainSurfaces,
                          ckTriangulations} |
             kModelChanged);
  NamingIndexKept(serial);  // what names s is handed on by the cut itself
}

void TDBFeluletObj::FinishTakeOver(const TSurfaceRec& old, const TSurfaceRec& now) {
  TKorvDataBase& db = *database_;
  // Only what the old surface had and the first piece has not can have
  // become unused: its corner and edge bits are cleared where no surface
  // has it any more, as the deletion cleared those of every unused one.
  TDBCspObj& nodes = *nodes_;
  const int nowCount = CornersOf(now);
  const TSurfaceIds nowCorners = CornerIds(now), nowEdges = EdgeIds(now);
  auto holds = [nowCount](const TSurfaceIds& v, int32_t x) {
    return std::find(v.begin(), v.begin() + nowCount, x) != v.begin() + nowCount;
  };
  for (int k = 0; k < CornersOf(old); ++k) {
    const int32_t v = old.Corners[k];
    if (v < 1 || v > nodes.Count() || holds(nowCorners, v)) continue;
    if (nodes.Flags().HasFlag(v, kNodeSurfaceCorner) && nodes.GetSurfaceChain().GetChainCount(v) == 0)
      nodes.Flags().ClearFlags(v, kNodeSurfaceCorner);
  }
  TDBVonalObj& lines = db.Lines();
  constexpr uint16_t kEdgeBits = kLine2SurfaceEdge | kLine2MeshLine;
  for (int k = 0; k < CornersOf(old); ++k) {
    const int32_t l = old.Edges[k];
    if (l < 1 || l > lines.Count() || holds(nowEdges, l)) continue;
    if (lines.Flags2().HasFlag(l, kEdgeBits) && lines.GetSurfaceChain().GetChainCount(l) == 0)
      lines.Flags2().ClearFlags(l, kEdgeBits);
  }
  if (db.Interfaces().Count() > 0) db.Interfaces().Validate();
}

void TDBFeluletObj::BeginNamingIndex() {
  if (!NamingIndexCurrent()) BuildNamingIndex();
  namingHeld_ = true;
}

void TDBFeluletObj::MarkNamingCurrent() {
  TKorvDataBase& db = *database_;
  namingSerial_ = db.ChangeSerial();
  namingCounts_[0] = db.Lines().Count();
  namingCounts_[1] = db.Supports().Count();
  namingCounts_[2] = db.Loads().Count();
}

bool TDBFeluletObj::NamingWatched() const {
  TKorvDataBase& db = *database_;
  return namingSerial_ != 0 && namingSerial_ == db.ChangeSerial() && namingCounts_[0] == db.Lines().Count() &&
         namingCounts_[1] == db.Supports().Count() && namingCounts_[2] == db.Loads().Count();
}

bool TDBFeluletObj::NamingIndexCurrent() const { return naming_ && (namingHeld_ || NamingWatched()); }

void TDBFeluletObj::NamingIndexKept(uint64_t before) {
  // Edits that keep the index nest (a cut appends lines): the serial only
  // grows, so the model was watched at `before` when the mark is not older.
  if (namingSerial_ != 0 && namingSerial_ >= before) MarkNamingCurrent();
}

TDBFeluletObj::TNamingIndex* TDBFeluletObj::NamingIndexForUse() {
  if (NamingIndexCurrent()) return naming_.get();
  if (NamingWatched()) {
    BuildNamingIndex();
    return naming_.get();
  }
  naming_.reset();
  return nullptr;
}

void TDBFeluletObj::RenumberNamingIndex(const TSwapLong& map, const std::vector<int32_t>& goneSupports,
                                        const std::vector<int32_t>& goneLoads) {
  auto rekey = [&](std::unordered_map<int32_t, std::vector<int32_t>>& named, const std::vector<int32_t>& gone) {
    std::unordered_map<int32_t, std::vector<int32_t>> renumbered;
    renumbered.reserve(named.size());
    for (auto& [surface, records] : named) {
      const int32_t t = Renumbered(map, surface);
      if (t <= 0) continue;
      if (!gone.empty()) {
        size_t kept = 0;
        for (const int32_t k : records) {
          const auto below = std::lower_bound(gone.begin(), gone.end(), k);
          if (below != gone.end() && *below == k) continue;
          records[kept++] = k - int32_t(below - gone.begin());
        }
        records.resize(kept);
      }
      renumbered.emplace(t, std::move(records));
    }
    named.swap(renumbered);
  };
  rekey(naming_->Ribs, {});
  rekey(naming_->Supports, goneSupports);
  rekey(naming_->Loads, goneLoads);
}

void TDBFeluletObj::BuildNamingIndex() {
  TKorvDataBase& db = *database_;
  naming_ = std::make_unique<TNamingIndex>();
  MarkNamingCurrent();
  TDBVonalObj& lines = db.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!IsRib(lines, l)) continue;
    const TLineAttrRec a = lines.Attr(l);
    for (int j = 0; j < 2; ++j)
      if (const int32_t t = a.Rib.Surface[j]; t != 0 && (j == 0 || t != a.Rib.Surface[0]))
        naming_->Ribs[t].push_back(int32_t(l));
  }
  TDBTamaszObj& supports = db.Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    const TSupportRec& r = supports.Support(i);
    if (!IsSupportOnEdge(r.Kind)) continue;
    for (int j = 0; j < 2; ++j)
      if (const int32_t t = r.Surface[j]; t != 0 && (j == 0 || t != r.Surface[0]))
        naming_->Supports[t].push_back(int32_t(i));
  }
  TDBTeherObj& loads = db.Loads();
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    const uint8_t* stored = loads.GetRecordPtr(i);
    if (!stored) continue;
    TTeherRec r;
    std::memcpy(&r, stored, sizeof r);
    if (CopiedLoadKind(r.Kind) || r.Kind == kEdgeLoadKind) naming_->Loads[Val(r.Entity)].push_back(int32_t(i));
  }
}

void TDBFeluletObj::SplitQuadAlongDiagonal(int64_t s, int32_t diagonal, bool deleteOld) {
  const TSurfaceRec r = Surface(s);
  TDBVonalObj& lines = database_->Lines();
  if (r.CornerCount != 4 || diagonal < 1 || diagonal > lines.Count()) return;
  const TLineNodeRec& d = lines.Line(diagonal);
  int c = IndexOfCorner(s, d.N1) - 1;
  if (c < 0 || r.Corners[(c + 2) % 4] != d.N2) return;
  if (c >= 2) c -= 2;
  newLines_.clear();
  auto P = [&](int k) { return r.Corners[(c + k) % 4]; };
  auto E = [&](int k) { return r.Edges[(c + k) % 4]; };
  auto F = [&](int k) { return (c + k) % 4; };
  const std::vector<TPiece> pieces = {
      {3, {P(0), P(1), P(2)}, {E(0), E(1), diagonal}, {F(0), F(1), -1}},
      {3, {P(2), P(3), P(0)}, {E(2), E(3), diagonal}, {F(2), F(3), -1}},
  };
  // The diagonal first: its freedoms are those common to the whole surface.
  MakeInnerEdge(s, diagonal, 0, 0);
  MakePieces(s, pieces, {}, 1, deleteOld);
}

void TDBFeluletObj::SplitFanAtNode(int64_t s, int32_t node, bool deleteOld) {
  const TSurfaceRec r = Surface(s);
  const int n = CornersOf(r);
  if (n < 3 || node < 1 || node > nodes_->Count()) return;
  newLines_.clear();
  std::vector<int32_t> spokes(static_cast<size_t>(n), 0);
  for (int k = 0; k < n; ++k) spokes[size_t(k)] = MakeInnerEdge(s, 0, node, r.Corners[k]);
  std::vector<TPiece> pieces;
  for (int k = 0; k < n; ++k) {
    const int k1 = (k + 1) % n;
    pieces.push_back({3, {r.Corners[k], r.Corners[k1], node}, {r.Edges[k], spokes[size_t(k1)], spokes[size_t(k)]},
                      {k, -1, -1}});
  }
  MakePieces(s, pieces, {}, 0, deleteOld);
}

void TDBFeluletObj::SplitAcross(int64_t s, int32_t firstEdge, bool deleteOld, bool angleOption,
                                const int32_t (&secondPieces)[2], const int32_t (&firstPieces)[2], int32_t cut,
                                int32_t secondEdge) {
  const TSurfaceRec r = Surface(s);
  const int n = CornersOf(r);
  int ea = IndexOfEdge(s, firstEdge) - 1, eb = IndexOfEdge(s, secondEdge) - 1;
  if (ea < 0 || eb < 0 || ea == eb) return;
  newLines_.clear();
  TCut a{{firstPieces[0], firstPieces[1]}}, b{{secondPieces[0], secondPieces[1]}};
  if (!OrderPieces(s, ea, a) || !OrderPieces(s, eb, b)) return;
  MakeInnerEdge(s, cut, 0, 0);
  auto P = [&](int k) { return r.Corners[((k % n) + n) % n]; };
  auto E = [&](int k) { return r.Edges[((k % n) + n) % n]; };
  auto F = [&](int k) { return ((k % n) + n) % n; };
  std::vector<TPiece> pieces;
  if (n == 4 && std::abs(eb - ea) == 2) {
    if (ea > eb) {
      std::swap(ea, eb);
      std::swap(a, b);
    }
    const int32_t m1 = a.Node, m2 = b.Node;
    pieces = {
        {4, {m1, P(ea + 1), P(eb), m2}, {a.Piece[1], E(ea + 1), b.Piece[0], cut}, {ea, F(ea + 1), eb, -1}},
        {4, {m2, P(eb + 1), P(ea), m1}, {b.Piece[1], E(eb + 1), a.Piece[0], cut}, {eb, F(eb + 1), ea, -1}},
    };
    newLines_.assign(1, cut);
    MakePieces(s, pieces, {a, b}, -1, deleteOld);
    return;
  }
  // Adjacent edges: E2 = E1 + 1, with corner Q between them.
  if (F(ea + 1) != eb) {
    std::swap(ea, eb);
    std::swap(a, b);
  }
  if (F(ea + 1) != eb) return;
  const int32_t m1 = a.Node, m2 = b.Node;
  pieces.push_back({3, {m1, P(ea + 1), m2}, {a.Piece[1], b.Piece[0], cut}, {ea, eb, -1}});
  if (n == 3) {
    pieces.push_back(
        {4, {m2, P(eb + 1), P(ea), m1}, {b.Piece[1], E(eb + 1), a.Piece[0], cut}, {eb, F(eb + 1), ea, -1}});
    newLines_.assign(1, cut);
    MakePieces(s, pieces, {a, b}, -1, deleteOld);
    return;
  }
  // The pentagon M2, P(E2+1), G, P(E1), M1 is cut from G.
  const int32_t g = P(eb + 2);
  TVector3 pg, pm1, pm2, pe1, pe2;
  nodes_->GetCoord(g, pg);
  nodes_->GetCoord(m1, pm1);
  nodes_->GetCoord(m2, pm2);
  nodes_->GetCoord(P(ea), pe1);
  nodes_->GetCoord(P(eb + 1), pe2);
  const bool toM1 = PointDistance(pe1, pm1) >= PointDistance(pe2, pm2);
  bool two = false;
  if (angleOption) {
    // The second diagonal goes to the other new node; the angle it makes
    // with the side to its neighbouring corner, and with the first.
    const TVector3& other = toM1 ? pm2 : pm1;
    const TVector3& first = toM1 ? pm1 : pm2;
    const TVector3& side = toM1 ? pe2 : pe1;
    TVector3 u, v, w;
    VecSub(other, pg, u);
    VecSub(side, pg, v);
    VecSub(first, pg, w);
    two = RadToDeg(VecAngle(u, v)) >= 15 && RadToDeg(VecAngle(u, w)) >= 15;
  }
  const int32_t dM1 = toM1 || two ? MakeInnerEdge(s, 0, g, m1) : 0;
  const int32_t dM2 = !toM1 || two ? MakeInnerEdge(s, 0, g, m2) : 0;
  if (two) {
    pieces.push_back({3, {m2, P(eb + 1), g}, {b.Piece[1], E(eb + 1), dM2}, {eb, F(eb + 1), -1}});
    pieces.push_back({3, {m1, g, P(ea)}, {dM1, E(eb + 2), a.Piece[0]}, {-1, F(eb + 2), ea}});
    pieces.push_back({3, {m1, m2, g}, {cut, dM2, dM1}, {-1, -1, -1}});
  } else if (toM1) {
    pieces.push_back({4, {m2, P(eb + 1), g, m1}, {b.Piece[1], E(eb + 1), dM1, cut}, {eb, F(eb + 1), -1, -1}});
    pieces.push_back({3, {m1, g, P(ea)}, {dM1, E(eb + 2), a.Piece[0]}, {-1, F(eb + 2), ea}});
  } else {
    pieces.push_back({3, {m2, P(eb + 1), g}, {b.Piece[1], E(eb + 1), dM2}, {eb, F(eb + 1), -1}});
    pieces.push_back({4, {m1, m2, g, P(ea)}, {cut, dM2, E(eb + 2), a.Piece[0]}, {-1, -1, F(eb + 2), ea}});
  }
  if (newLines_.size() < kMaxNewLines) newLines_.push_back(cut);
  MakePieces(s, pieces, {a, b}, -1, deleteOld);
}

void TDBFeluletObj::MergeTriangles(int64_t a, int64_t b, bool deleteLine, int32_t line) {
  if (a < 1 || b < 1 || a > Count() || b > Count()) return;
  const TSurfaceRec ra = Surface(a), rb = Surface(b);
  const int c = IndexOfEdge(a, line) - 1, e = IndexOfEdge(b, line) - 1;
  if (ra.CornerCount != 3 || rb.CornerCount != 3 || c < 0 || e < 0) return;
  TKorvDataBase& db = *database_;
  TSurfaceRec q = ra;
  q.CornerCount = 4;
  q.Corners[0] = ra.Corners[c];
  q.Corners[1] = rb.Corners[(e + 2) % 3];
  q.Corners[2] = ra.Corners[(c + 1) % 3];
  q.Corners[3] = ra.Corners[(c + 2) % 3];
  q.Edges[0] = rb.Edges[(e + 1) % 3];
  q.Edges[1] = rb.Edges[(e + 2) % 3];
  q.Edges[2] = ra.Edges[(c + 1) % 3];
  q.Edges[3] = ra.Edges[(c + 2) % 3];
  const int32_t m = int32_t(AddSurface(q));
  flags_.SetFlagState(m, kSavedSelection, flags_.HasFlag(a, kSavedSelection) && flags_.HasFlag(b, kSavedSelection));
  TDBVonalObj& lines = db.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!IsRib(lines, l)) continue;
    TLineAttrRec at = lines.Attr(l);
    int32_t* slot = (at.Rib.Surface[0] == a || at.Rib.Surface[0] == b)   ? &at.Rib.Surface[0]
                    : (at.Rib.Surface[1] == a || at.Rib.Surface[1] == b) ? &at.Rib.Surface[1]
                                                                         : nullptr;
    if (!slot) continue;
    *slot = m;
    lines.PutAttr(l, at);
    db.Changed(kModelChanged);
  }
  TDBTamaszObj& supports = db.Supports();
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    TSupportRec r = supports.Support(i);
    if (!IsSupportOnEdge(r.Kind)) continue;
    const int k = (r.Surface[0] == a || r.Surface[0] == b) ? 0 : (r.Surface[1] == a || r.Surface[1] == b) ? 1 : -1;
    if (k < 0) continue;
    r.Surface[k] = m;
    supports.PutSupport(i, r);
  }
  {
    TDBTeherObj& loads = db.Loads();
    const int64_t count = loads.Count();
    // Per load case the last edge load of each triangle.
    std::vector<std::pair<int32_t, std::pair<int64_t, int64_t>>> edgeLoads;  // case -> (on a, on b)
    TTeherRec rec;
    for (int64_t i = 1; i <= count; ++i) {
      if (!LoadOn(loads, i, a) && !LoadOn(loads, i, b)) continue;
      loads.GetLoad(i, rec);
      const int32_t t = rec.Entity;
      if (rec.Kind == kEdgeLoadKind) {
        const int32_t lc = rec.Case;
        auto it = std::find_if(edgeLoads.begin(), edgeLoads.end(), [lc](const auto& x) { return x.first == lc; });
        if (it == edgeLoads.end()) it = edgeLoads.insert(edgeLoads.end(), {lc, {0, 0}});
        (t == a ? it->second.first : it->second.second) = i;
      } else if (t == a && CopiedLoadKind(rec.Kind)) {
        rec.Entity = m;
        loads.PutLoad(i, rec);
      }
    }
    TTeherRec fa, fb, out;
    for (const auto& [lc, pair] : edgeLoads) {
      const auto [onA, onB] = pair;
      if (onA) loads.GetLoad(onA, fa);
      if (onB) loads.GetLoad(onB, fb);
      out = onA ? fa : fb;
      out.Entity = m;
      ClearEdgeFlags(out);
      if (onA)
        for (const int k : {1, 2})
          if (EdgeFlag(fa, (c + k) % 3) != 0) MoveEdgeData(fa, (c + k) % 3, out, k + 1);
      if (onB)
        for (const int k : {1, 2})
          if (EdgeFlag(fb, (e + k) % 3) != 0) MoveEdgeData(fb, (e + k) % 3, out, k - 1);
      if (AnyEdgeFlag(out)) loads.AddLoad(out);
    }
  }
  const int32_t made[] = {m};
  newLines_.clear();
  ReplaceInParts(int32_t(a), made, 1, nullptr, 0);
  newSurfaces_.assign(1, m);
  if (deleteLine) lines.DeleteLines(line);
}

void TDBFeluletObj::SplitFanFromCorner(int64_t s, int32_t spoke, bool deleteOld) {
  const TSurfaceRec r = Surface(s);
  const int n = CornersOf(r);
  TDBVonalObj& lines = database_->Lines();
  if (n < 3 || spoke < 1 || spoke > lines.Count()) return;
  const TLineNodeRec ends = lines.Line(spoke);
  int c = IndexOfCorner(s, ends.N1) - 1;
  int32_t inner = ends.N2;
  if (c < 0) {
    c = IndexOfCorner(s, ends.N2) - 1;
    inner = ends.N1;
  }
  if (c < 0) return;
  newLines_.clear();
  auto P = [&](int k) { return r.Corners[(c + k) % n]; };
  auto E = [&](int k) { return r.Edges[(c + k) % n]; };
  auto F = [&](int k) { return (c + k) % n; };
  MakeInnerEdge(s, spoke, 0, 0);
  std::vector<int32_t> spokes(static_cast<size_t>(n), 0);  // spokes[k]: to P(c + k)
  spokes[0] = spoke;
  for (int k = 1; k < n; ++k) spokes[size_t(k)] = MakeInnerEdge(s, 0, inner, P(k));
  if (newLines_.size() < 5) newLines_.push_back(spoke);
  std::vector<TPiece> pieces;
  for (int k = 0; k < n; ++k)
    pieces.push_back({3, {P(k), P(k + 1), inner}, {E(k), spokes[size_t((k + 1) % n)], spokes[size_t(k)]},
                      {F(k), -1, -1}});
  MakePieces(s, pieces, {}, (n - 1 - c + n) % n, deleteOld);
}

void TDBFeluletObj::SplitFromCorner(int64_t s, int32_t corner, bool deleteOld, const int32_t (&cutPieces)[2],
                                    int32_t cut, int32_t cutEdge) {
  const TSurfaceRec r = Surface(s);
  const int n = CornersOf(r);
  const int e = IndexOfEdge(s, cutEdge) - 1, b = IndexOfCorner(s, corner) - 1;
  if (n < 3 || e < 0 || b < 0 || b == (e + 1) % n) return;
  newLines_.clear();
  TCut piece{{cutPieces[0], cutPieces[1]}};
  if (!OrderPieces(s, e, piece)) return;
  MakeInnerEdge(s, cut, 0, 0);
  auto P = [&](int k) { return r.Corners[((k % n) + n) % n]; };
  auto E = [&](int k) { return r.Edges[((k % n) + n) % n]; };
  auto F = [&](int k) { return ((k % n) + n) % n; };
  const int32_t m = piece.Node;
  std::vector<TPiece> pieces;
  if (b == F(e + 2))
    pieces.push_back({3, {m, P(e + 1), corner}, {piece.Piece[1], E(e + 1), cut}, {e, F(e + 1), -1}});
  else
    pieces.push_back(
        {4, {m, P(e + 1), P(e + 2), corner}, {piece.Piece[1], E(e + 1), E(e + 2), cut}, {e, F(e + 1), F(e + 2), -1}});
  if (F(b + 1) == e)
    pieces.push_back({3, {P(e), m, corner}, {piece.Piece[0], cut, E(b)}, {e, -1, b}});
  else
    pieces.push_back(
        {4, {P(e), m, corner, P(b + 1)}, {piece.Piece[0], cut, E(b), E(b + 1)}, {e, -1, b, F(b + 1)}});
  newLines_.assign(1, cut);
  MakePieces(s, pieces, {piece}, 0, deleteOld);
}

void TDBFeluletObj::SplitFanFromEdgeNode(int64_t s, bool deleteOld, const int32_t (&cutPieces)[2], int32_t cut,
                                         int32_t cutEdge) {
  const TSurfaceRec r = Surface(s);
  const int n = CornersOf(r);
  TDBVonalObj& lines = database_->Lines();
  const int e = IndexOfEdge(s, cutEdge) - 1;
  if (n < 3 || e < 0 || cut < 1 || cut > lines.Count()) return;
  TCut piece{{cutPieces[0], cutPieces[1]}};
  if (!OrderPieces(s, e, piece)) return;
  const int32_t m = piece.Node;
  const TLineNodeRec ends = lines.Line(cut);
  if (ends.N1 != m && ends.N2 != m) return;
  const int32_t inner = ends.N1 == m ? ends.N2 : ends.N1;
  newLines_.clear();
  auto P = [&](int k) { return r.Corners[((k % n) + n) % n]; };
  auto E = [&](int k) { return r.Edges[((k % n) + n) % n]; };
  auto F = [&](int k) { return ((k % n) + n) % n; };
  MakeInnerEdge(s, cut, 0, 0);
  std::vector<int32_t> spokes(static_cast<size_t>(n), 0);  // spokes[k]: to P(e + 1 + k)
  for (int k = 0; k < n; ++k) spokes[size_t(k)] = MakeInnerEdge(s, 0, inner, P(e + 1 + k));
  if (newLines_.size() < kMaxNewLines) newLines_.push_back(cut);
  std::vector<TPiece> pieces;
  pieces.push_back({3, {m, P(e + 1), inner}, {piece.Piece[1], spokes[0], cut}, {e, -1, -1}});
  for (int k = 0; k + 1 < n; ++k)
    pieces.push_back({3, {P(e + 1 + k), P(e + 2 + k), inner}, {E(e + 1 + k), spokes[size_t(k + 1)], spokes[size_t(k)]},
                      {F(e + 1 + k), -1, -1}});
  pieces.push_back({3, {P(e), m, inner}, {piece.Piece[0], cut, spokes[size_t(n - 1)]}, {e, -1, -1}});
  MakePieces(s, pieces, {piece}, -1, deleteOld);
}
