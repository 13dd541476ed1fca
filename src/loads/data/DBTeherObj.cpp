/*
 * Keeps the loads of a model as numbered records, with a flag word per load and a list of polygons
 * whose pieces are loads that hold the polygon's number. The deletions that take a predicate or
 * marks come together in DeleteCounted, which removes records, lets the flag words follow, lowers
 * the load count of the cases and raises the gathered notices once. Polygon numbers are kept right
 * by a map: StartPolygonMap opens it, RemovePolygonRef marks polygons in it, and the deletion's
 * end drops the marked ones and may lay them again. An optional census of kinds and cases lets a
 * deletion that concerns no load return early. Renumbering of nodes, lines, supports and
 * references runs through the same deletions, with predicates that rewrite the loads they keep.
 */
#include "loads/data/DBTeherObj.h"

#include <atomic>
#include <cmath>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/LoadScan.h"
#include "loads/data/LoadValues.h"
#include "loads/data/RecordCompaction.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "solver/WorkerPool.h"

namespace {

// Byte offset of the 1-based polygon number in a polygon load's record; the integer after it, at
// 46, is the vertex at which the piece's segment starts.
constexpr int kPolygonOffset = 42;
// A load of these kinds that goes through LoadGoes, or is visited by TGoneAccount with
// withLoadGoes, marks its whole polygon as removed, so that the pieces left over can be dropped
// and the polygon laid again.
constexpr TLoadKinds kSurfaceLineKinds = LoadKinds({32, 34});

bool IsPolygonKind(int kind) { return HasKind(kPolygonKinds, kind); }

// The value singles a kind holds (offset, count), as scaling reads them:
// a value that is not a number makes the load unusable.
void ValueSingles(int kind, int& offset, int& count) {
  // The singles lie 4 bytes apart from byte 9 on, so a kind with 6 values is read at 9, 13, 17,
  // 21, 25 and 29. A kind not listed gets a count of 0 and is not tested for values.
  offset = 9;
  switch (kind) {
    case 1: case 3: case 23: case 30: case 31: case 33: count = 6; return;
    case 4: case 8: case 24: case 16: case 26: count = 12; return;
    case 17: count = 24; return;
    case 5: case 18: case 22: case 28: count = 3; return;
    case 10: count = 2; return;
    case 6: case 7: case 9: case 11: case 12: case 13: case 15: case 21: case 25: count = 1; return;
    case 32: case 34: count = 8; return;
    case 20: count = 6; return;
    default: count = 0; return;
  }
}

// An infinite value counts like a NaN, as std::isfinite refuses both. After the value singles come
// the positions of the kinds that have them, at offsets that differ by kind.
bool HasNaN(const TTeherRec& r) {
  int offset, count;
  ValueSingles(r.Kind, offset, count);
  for (int k = 0; k < count; ++k)
    if (!std::isfinite(LoadSingle(r, offset + 4 * k))) return true;
  if (r.Kind == 3 || r.Kind == 23 || r.Kind == 20) return !std::isfinite(LoadSingle(r, 33));
  if (r.Kind == 4 || r.Kind == 24) return !std::isfinite(LoadSingle(r, 58)) || !std::isfinite(LoadSingle(r, 62));
  auto badPoint = [&r](int at) {
    const TVector3 p = LoadPoint(r, at);
    return !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z);
  };
  if (r.Kind == 31 || r.Kind == 33) return badPoint(33);
  // The two points are the start and the end of the piece, three doubles each, so the second
  // begins 24 bytes after the first.
  if (r.Kind == 32 || r.Kind == 34) return badPoint(50) || badPoint(74);
  return false;
}

// Kind-17 edge e (1..4): its line through the surface's edge.
bool EdgeLoaded(const TTeherRec& r, int e) { return LoadByte(r, 108 + e) != 0; }

}  // namespace

void TDBTeherObj::Create(TKorvDataBase* database) {
  // Set before anything is raised, because Raise drops notices as long as there is no database.
  db_ = database;
  TSwapFile::CreatePaged(int32_t(sizeof(TTeherRec)), 4096);
  flags_.Create();
  polygons_.Create();
  Raise({ckLoadExtremes});
}

// While a deletion runs, the kinds are only gathered, and DeleteCounted hands them on in one call
// when the outermost deletion ends. A deletion of a thousand loads thus sends one notice from
// here. Without a database the notice is dropped.
void TDBTeherObj::Raise(const TDBChangeSet& kinds) {
  if (deleting_) deletionChanges_ |= kinds;
  else if (db_) db_->Changed(kinds);
}

void TDBTeherObj::Clear() {
  TSwapFile::Clear();
  // Only the answer is discarded. A census that is open stays open and is taken again at the next
  // question.
  census_.taken = false;
  flags_.Clear();
  polygons_.Clear();
  Raise({ckSupportLoads});
}

// Stores the record as it is: positions are not snapped, the old record is not compared and the
// case is not marked as changed, in contrast to SetLoad. RemoveSurplusLoads writes a merged edge
// load back this way while it still holds load numbers.
void TDBTeherObj::PutLoad(int64_t i, const TTeherRec& r) {
  Put(i, &r);
  while (flags_.Count() < Count()) flags_.AddZero();
  TDBChangeSet c{ckLoadExtremes, ckModified, ckLinearResults};
  if (HasKind(kSurfaceDataKinds, r.Kind)) c.Include(ckLoadData);
  Raise(c);
}

// Returns false, with nothing written and no notice raised, when the stored load equals the one
// passed in. The comparison uses the load before its positions are snapped; what gets stored is
// the snapped copy.
bool TDBTeherObj::SetLoad(int64_t i, const TTeherRec& r) {
  TTeherRec old;
  if (GetLoad(i, old) && ::LoadsEqual(old, r)) return false;
  TTeherRec s = r;
  SnapLoadPositions(s);
  Put(i, &s);
  TDBChangeSet c{ckLoadExtremes, ckSupportLoads, ckModified, ckLinearResults};
  if (HasKind(kBarPositionKinds, s.Kind)) c.Include(ckNonlinearResults);
  if (HasKind(kSurfaceDataKinds, s.Kind)) c.Include(ckLoadData);
  Raise(c);
  TDBTeherEsetObj& cases = db_->LoadCases();
  // A load may carry a case number outside the list, so the number is checked before the case is
  // marked.
  if (s.Case >= 1 && s.Case <= cases.Count()) cases.MarkCaseChanged(s.Case);
  return true;
}

// Adds the load at the end with an empty flag word, which keeps the two tables the same length,
// and counts it in its case. A load whose case is not in the list is stored but counted nowhere.
// For many loads AddLoadsMade is cheaper, since this writes the case record and raises a notice
// for every load.
int64_t TDBTeherObj::AddLoad(const TTeherRec& r) {
  TTeherRec s = r;
  SnapLoadPositions(s);
  const int64_t i = Append(&s);
  flags_.AddZero();
  TDBTeherEsetObj& cases = db_->LoadCases();
  TTeherEsetRec c;
  if (s.Case >= 1 && s.Case <= cases.Count() && cases.GetLoadCase(s.Case, c)) {
    ++c.LoadCount;
    cases.SetLoadCase(s.Case, c);
  }
  TDBChangeSet changes{ckLoadExtremes, ckSupportLoads, ckModified, ckLinearResults};
  if (HasKind(kBarPositionKinds, s.Kind)) changes.Include(ckNonlinearResults);
  Raise(changes);
  return i;
}

void TDBTeherObj::AddLoads(const std::vector<TTeherRec>& loads) {
  AddLoadsMade(int64_t(loads.size()), [&loads](int64_t k, TTeherRec& l) { l = loads[size_t(k)]; });
}

// Case counts and notices are gathered and written after the loop: 1000 loads spread over 3 cases
// cause 3 writes of case records and one notice. Here k counts from 0, while load numbers count
// from 1. With no loads to add or a read-only table, make is not called at all.
void TDBTeherObj::AddLoadsMade(int64_t count, const std::function<void(int64_t k, TTeherRec& load)>& make) {
  if (count <= 0 || ReadOnly()) return;
  TDBTeherEsetObj& cases = db_->LoadCases();
  // Indexed by case number, with entry 0 unused, hence the extra place.
  std::vector<int32_t> added(size_t(cases.Count() + 1), 0);
  TDBChangeSet changes{ckLoadExtremes, ckSupportLoads, ckModified, ckLinearResults};
  for (int64_t k = 0; k < count; ++k) {
    // The record is written where it stays: the packed record has no
    // alignment, and its fields are only assigned.
    const int64_t i = Count() + 1;
    auto& s = *reinterpret_cast<TTeherRec*>(Locate(i));
    // The new place may hold old bytes, so it is zeroed first; fields that make does not set are
    // then 0.
    std::memset(&s, 0, sizeof s);
    make(k, s);
    SnapLoadPositions(s);
    // Noted after make and the snapping, when kind and case are final. A census that is open but
    // not yet taken needs no note, because it reads the whole table later.
    if (census_.taken) census_.Note(reinterpret_cast<const uint8_t*>(&s));
    MarkDirty();
    // The count is raised only once the record is filled, so a make that throws leaves its
    // half-made load outside the table's count.
    SetCount(i);
    flags_.AddZero();
    const int32_t c = s.Case;
    const uint8_t kind = s.Kind;
    if (c >= 1 && c <= cases.Count()) ++added[size_t(c)];
    if (HasKind(kBarPositionKinds, kind)) changes.Include(ckNonlinearResults);
  }
  TTeherEsetRec c;
  for (size_t k = 1; k < added.size(); ++k) {
    if (added[k] == 0 || !cases.GetLoadCase(int64_t(k), c)) continue;
    c.LoadCount += added[k];
    cases.SetLoadCase(int64_t(k), c);
  }
  Raise(changes);
}

// The leading :: is needed here and in the next functions: without it the name would find the
// member itself and the call would never end.
bool TDBTeherObj::LoadsEqual(const TTeherRec& a, const TTeherRec& b) { return ::LoadsEqual(a, b); }
bool TDBTeherObj::LoadGreater(const TTeherRec& a, const TTeherRec& b) { return ::LoadGreater(a, b); }
void TDBTeherObj::ScaleLoad(const TTeherRec& source, TTeherRec& target, double factor) {
  ::ScaleLoad(source, target, factor);
}

// --- Deletion ---

void TDBTeherObj::RecordRemoved(int64_t index, void* record, void*) {
  // OnLoadDeleted: the case loses the load, the notices wait for the end.
  const auto& r = *static_cast<const TTeherRec*>(record);
  // DeleteCounted sizes both vectors before any load is asked, one place more than the cases and
  // the loads, so that they can be indexed by number. A load of no listed case is removed without
  // being counted.
  if (r.Case >= 1 && r.Case < int64_t(removedPerCase_.size())) ++removedPerCase_[size_t(r.Case)];
  TDBChangeSet c{ckLoadExtremes, ckSupportLoads, ckModified};
  if (HasKind(kDomainLoadKinds, r.Kind)) c.Include(ckLoadData);
  if (HasKind(kBarPositionKinds, r.Kind)) c.Include(ckNonlinearResults);
  deletionChanges_ |= c;
  // Marked by the number the load had before the deletion; the flag words are removed by these
  // marks if they did not move along with the loads.
  if (index >= 1 && index < int64_t(deleted_.size())) deleted_[size_t(index)] = 1;
}

namespace {

// The context AsksAboutLoad receives: the kinds a test looks at and the number of cases in the
// list.
struct TAskedLoads {
  TLoadKinds kinds;
  int64_t cases;
};

// Decides whether a load needs the predicate at all. A load whose case is not in the list is asked
// about whatever its kind: with 5 cases and only kind 1 looked at, a kind-17 load in case 3 is
// passed over, while one in case 0 or 6 is asked about.
bool AsksAboutLoad(const void* context, const uint8_t* record) {
  const auto& asked = *static_cast<const TAskedLoads*>(context);
  int32_t loadCase;
  std::memcpy(&loadCase, record + offsetof(TTeherRec, Case), sizeof loadCase);
  return HasKind(asked.kinds, record[offsetof(TTeherRec, Kind)]) || loadCase < 1 || loadCase > asked.cases;
}

}  // namespace

// Returns the number of loads gone. With the table in memory it works in two steps, first marking
// the loads that go and then closing the gaps in one move, so load numbers and addresses hold
// still while the predicate is asked. Otherwise the loads are copied down one by one. flagsDone
// tells the caller that the flag words were already moved and cut.
int64_t TDBTeherObj::DeleteInPlace(void* context, const TLoadPredicate& predicate, const TLoadKinds* looksAt,
                                   const std::vector<uint8_t>* onlyMarked, TMarksGo marksGo, bool& flagsDone) {
  const int64_t n = Count();
  int64_t kept = 0;
  flagsDone = false;
  if (InMemory() && !ReadOnly()) {
    const TAskedLoads asked{looksAt ? *looksAt : 0, db_->LoadCases().Count()};
    // The one page holds every load and stays where it is while the test
    // asks: each load is asked where it lies, in order, and only then do the
    // loads kept move down over those that go, together.
    uint8_t* const first = GetRecordPtr(1);
    const size_t size = size_t(RecordSize());
    bool asks = false, moved = false;
    TGoneRecords gone(n);
    int64_t goes = 0;
    // Entry 0 of the marks is unused and a short vector is allowed: 6 entries for 10 loads give
    // marks 5, and loads 6 to 10 stay.
    const int64_t marks = onlyMarked ? std::min<int64_t>(n, int64_t(onlyMarked->size()) - 1) : 0;
    // When every marked load goes, the predicate is not called on this path. TGoneAccount then has
    // to do what the predicate and RecordRemoved would have done.
    const bool allMarkedGo = marksGo != TMarksGo::kNo && onlyMarked;
    if (allMarkedGo) {
      goes = MarkGoneLoads(marks, *onlyMarked, gone);
      asks = goes > 0;
    }
    for (int64_t i = 1; i <= n && !allMarkedGo; ++i) {
      if (onlyMarked && (i > marks || (*onlyMarked)[size_t(i)] == 0)) continue;
      uint8_t* at = first + size_t(i - 1) * size;
      if (!looksAt || AsksAboutLoad(&asked, at)) {
        // Set before the predicate runs, since it may rewrite a load that it keeps. The table must
        // then be written out even if no load goes.
        asks = true;
        TTeherRec& load = *reinterpret_cast<TTeherRec*>(at);
        if (predicate(i, load, context)) {
          // The record is read here while it is still intact; the later move overwrites the places
          // of loads that go.
          RecordRemoved(i, at, context);
          gone.Mark(i);
          ++goes;
        }
      }
    }
    kept = n - goes;
    // Once enough loads have gone, the loads after them move on worker
    // threads: a memory-bound copy of most of the table. The flag word of
    // each load follows it by the same marks, when the words too lie in one
    // block, one for each load.
    constexpr int32_t kCompactionPieces = 4;
    // The flag words can move by the same marks only if there is exactly one for each load. In
    // other cases flagsDone stays false and DeleteCounted removes them through deleted_.
    const bool flagsFollow = goes > 0 && flags_.InMemory() && !flags_.ReadOnly() && flags_.Count() == n;
    if (goes > 0) {
      TKeptTable tables[2] = {{first, size, false}, {}};
      if (flagsFollow) tables[1] = {flags_.GetRecordPtr(1), size_t(flags_.RecordSize()), false};
      // Marked loads that all go are taken into account as their stretch
      // moves: the table is read once, for the moves and for what goes.
      std::optional<TGoneAccount> account;
      if (allMarkedGo) account.emplace(*this, kCompactionPieces + 1, marksGo == TMarksGo::kWithLoadGoes);
      CompactKeptTables(tables, flagsFollow ? 2 : 1, n, gone, kCompactionPieces,
                        account ? &TGoneAccount::Visit : nullptr, account ? &*account : nullptr);
      // The slots are joined after the move has returned, on the calling thread, because the
      // counts and the polygon map of the table are not written from the pieces.
      if (account) account->HandOn(*this);
      moved = tables[0].moved;
    }
    if (asks || moved) MarkDirty();
    if (flagsFollow) {
      if (kept == 0) flags_.Clear();
      else flags_.TruncateAt(kept + 1);
      flagsDone = true;
    }
  } else {
    DeleteInPlaceByCopy(context, predicate, looksAt, kept);
  }
  // With 10 loads of which 3 go, kept is 7 and TruncateAt(8) cuts off records 8 to 10. If nothing
  // went, the length stays as it is, though loads may have been rewritten.
  if (kept == n) return 0;
  if (kept == 0) TSwapFile::Clear();
  else TruncateAt(kept + 1);
  return n - kept;
}

// The way for a table that is not wholly in memory. Record i is read into a copy before anything
// is written to it, and kept never runs ahead of i, so no unread load is overwritten. The marks
// are not passed in: a predicate that comes with marks has to test them itself, as the isMarked
// lambdas of the callers do. kept must be 0 on entry.
void TDBTeherObj::DeleteInPlaceByCopy(void* context, const TLoadPredicate& predicate, const TLoadKinds* looksAt,
                                      int64_t& kept) {
  const int64_t n = Count();
  TTeherRec r;
  const TAskedLoads asked{looksAt ? *looksAt : 0, db_->LoadCases().Count()};
  for (int64_t i = 1; i <= n; ++i) {
    if (looksAt && !AsksAboutLoad(&asked, GetRecordPtr(i))) {
      // A load that is not asked about and has no gap before it needs neither reading nor writing.
      if (++kept == i) continue;
      Get(i, &r);
      Put(kept, &r);
      continue;
    }
    Get(i, &r);
    if (predicate(i, r, context)) {
      RecordRemoved(i, &r, context);
      continue;
    }
    // Only records before i have been written: a load that stays where it
    // is is compared with the record it was read from, not with a copy.
    if (++kept != i) Put(kept, &r);
    else if (const uint8_t* stored = GetRecordPtr(i); !stored || std::memcmp(stored, &r, sizeof r) != 0) Put(i, &r);
  }
}


// The bookkeeping around every deletion here. It sizes the per-case and per-load marks, runs the
// removal, lets the flag words follow, lowers LoadCount of the cases touched and raises the
// gathered notices. Polygons are not its concern: a predicate may mark them in the map, and the
// caller settles them afterwards.
int64_t TDBTeherObj::DeleteCounted(void* context, const TLoadPredicate& predicate, bool byRecord,
                                   const TLoadKinds* looksAt, const std::vector<uint8_t>* onlyMarked,
                                   TMarksGo marksGo) {
  if (Count() == 0) return 0;
  TDBTeherEsetObj& cases = db_->LoadCases();
  // A test of kinds no load has, whose loads all have their case, is asked
  // nothing: nothing is removed or rewritten.
  if (looksAt && !HoldsLoadsOfKinds(*looksAt, true)) {
    while (flags_.Count() < Count()) flags_.AddZero();
    return 0;
  }
  // The loads the test keeps, as it leaves them, join an open census (also
  // one taken by a question the test itself asks).
  TLoadPredicate noting;
  if (census_.open)
    noting = [this, &predicate](int64_t i, TTeherRec& load, void* c) {
      // Noted after the test, which may have changed the load: RemoveCase lowers the case number
      // of loads it keeps.
      const bool goes = predicate(i, load, c);
      if (!goes && census_.taken) census_.Note(reinterpret_cast<const uint8_t*>(&load));
      return goes;
    };
  const TLoadPredicate& asks = census_.open ? noting : predicate;
  const TAskedLoads asked{looksAt ? *looksAt : 0, cases.Count()};
  // A deletion started while another one runs leaves the collecting and raising of notices to the
  // outer one.
  const bool outer = !deleting_;
  deleted_.assign(size_t(Count() + 1), 0);
  removedPerCase_.assign(size_t(cases.Count() + 1), 0);
  if (outer) deletionChanges_ = {};
  deleting_ = true;
  int64_t removed = 0;
  bool flagsDone = false;
  try {
    if (byRecord) {
      removed = DeleteInPlace(context, asks, looksAt, onlyMarked, marksGo, flagsDone);
    } else {
      removed = TSwapFile::DeleteWhereAsked(
          context, [&](int64_t i, void* rec, void* ctx) { return asks(i, *static_cast<TTeherRec*>(rec), ctx); },
          looksAt ? AsksAboutLoad : nullptr, &asked, onlyMarked);
    }
  } catch (...) {
    // Puts the flag back to what it was on entry: false for the outermost deletion, true for one
    // inside another.
    deleting_ = !outer;
    throw;
  }
  if (removed > 0 && !flagsDone) {
    // The marks are lengthened with zeros so that they cover every flag word when there are more
    // words than there were loads.
    if (int64_t(deleted_.size()) <= flags_.Count()) deleted_.resize(size_t(flags_.Count() + 1), 0);
    flags_.DeleteMarked(deleted_);
  }
  while (flags_.Count() < Count()) flags_.AddZero();
  const std::vector<int64_t> perCase = std::move(removedPerCase_);
  removedPerCase_.clear();
  deleted_.clear();
  if (outer) deleting_ = false;
  for (size_t c = 1; c < perCase.size(); ++c) {
    if (perCase[c] == 0) continue;
    TTeherEsetRec r;
    cases.GetLoadCase(int64_t(c), r);
    // The count is held at 0: a case that says 2 while 3 of its loads went ends at 0, not at -1.
    r.LoadCount = int32_t(std::max<int64_t>(0, r.LoadCount - perCase[c]));
    cases.SetLoadCase(int64_t(c), r);
  }
  if (outer && !deletionChanges_.Empty()) {
    // Copied and emptied before the call, so the gathered kinds are no longer pending while the
    // database passes them on.
    const TDBChangeSet c = deletionChanges_;
    deletionChanges_ = {};
    db_->Changed(c);
  }
  return removed;
}

// Begins with every polygon mapped to itself: 3 polygons give 0, 1, 2, 3, with place 0 unused. A
// removal sets its entry to 0; the new numbers are worked out when MappedPolygon is next asked.
void TDBTeherObj::StartPolygonMap() {
  polyMap_ = std::make_unique<std::vector<int32_t>>(size_t(polygons_.Count() + 1));
  for (size_t p = 0; p < polyMap_->size(); ++p) (*polyMap_)[p] = int32_t(p);
  polyMapStale_ = false;
  polygonsMarked_ = false;
}

// The polygon's number after the removals marked so far, or 0 if it is removed, out of range or no
// map is open. Removing polygon 2 of 4 turns 0, 1, 2, 3, 4 into 0, 1, 0, 3, 4, and the renumbering
// makes that 0, 1, 0, 2, 3.
int32_t TDBTeherObj::MappedPolygon(int32_t p) const {
  if (!polyMap_ || p < 1 || p >= int32_t(polyMap_->size())) return 0;
  if (polyMapStale_) {
    // The removals are gathered first and numbered once: one pass for any number of them.
    int32_t next = 0;
    for (size_t q = 1; q < polyMap_->size(); ++q)
      if ((*polyMap_)[q] != 0) (*polyMap_)[q] = ++next;
    polyMapStale_ = false;
  }
  return (*polyMap_)[size_t(p)];
}

// The predicate returns true for a load that goes and may rewrite one it keeps. This and the next
// functions differ in who walks the table, TSwapFile or DeleteInPlace, and in whether the kinds
// looked at are given.
int64_t TDBTeherObj::DeleteMarked(void* context, const TLoadPredicate& predicate) {
  return DeleteMarkedWithin(context, predicate, false, nullptr);
}

// The kinds only save questions. Loads without a listed case still reach the predicate whatever
// their kind, so it must test the kind itself if that matters.
int64_t TDBTeherObj::DeleteMarkedOfKinds(void* context, const TLoadPredicate& predicate, TLoadKinds looksAt) {
  return DeleteMarkedWithin(context, predicate, false, &looksAt);
}

int64_t TDBTeherObj::DeleteMarkedByRecord(void* context, const TLoadPredicate& predicate) {
  return DeleteMarkedWithin(context, predicate, true, nullptr);
}

int64_t TDBTeherObj::DeleteMarkedByRecordOfKinds(void* context, const TLoadPredicate& predicate,
                                                 TLoadKinds looksAt) {
  return DeleteMarkedWithin(context, predicate, true, &looksAt);
}

// A load goes only if it is marked and the predicate agrees. The marks are tested in the lambda
// and also handed down, where they let the walk pass over unmarked loads.
int64_t TDBTeherObj::DeleteMarkedOfKindsOnly(const std::vector<uint8_t>& marked, const TLoadPredicate& predicate,
                                             TLoadKinds looksAt) {
  auto isMarked = [&](int64_t i) { return i >= 1 && size_t(i) < marked.size() && marked[size_t(i)] != 0; };
  return DeleteMarkedWithin(nullptr, [&](int64_t i, TTeherRec& r, void* context) {
    return isMarked(i) && predicate(i, r, context);
  }, false, &looksAt, &marked);
}

// Opens a polygon map for the deletion unless the caller has one open already. The owner of the
// map settles the polygons, so several deletions inside one polygon edit are followed by a single
// rebuild in EndPolygonEdit.
int64_t TDBTeherObj::DeleteMarkedWithin(void* context, const TLoadPredicate& predicate, bool byRecord,
                                        const TLoadKinds* looksAt, const std::vector<uint8_t>* onlyMarked,
                                        TMarksGo marksGo) {
  const bool ownMap = !polyMap_;
  if (ownMap) StartPolygonMap();
  const int64_t removed = DeleteCounted(context, predicate, byRecord, looksAt, onlyMarked, marksGo);
  if (ownMap) {
    // Comes after the deletion, as it starts one of its own for the remaining pieces of marked
    // polygons and then adds new pieces.
    RebuildPolygonLoads(false);
    polyMap_.reset();
    polygonsMarked_ = false;
  }
  return removed;
}

// Load numbers may come in any order. Duplicates and numbers out of range have no effect, because
// the list is turned into marks first; deleting one by one would shift the numbers still to come.
void TDBTeherObj::DeleteLoads(const std::vector<int64_t>& loads) {
  std::vector<uint8_t> marked(size_t(Count() + 1), 0);
  for (int64_t i : loads)
    if (i >= 1 && i <= Count()) marked[size_t(i)] = 1;
  DeleteMarkedLoads(marked);
}

// The caller's test sees the loads as constant; LoadGoes then marks the polygon of each piece that
// goes, so that the rest of that polygon is laid again.
int64_t TDBTeherObj::DeleteLoadsWhere(const std::function<bool(int64_t index, const TTeherRec& load)>& goes) {
  const int64_t caseCount = db_->LoadCases().Count();
  return DeleteMarkedByRecord(nullptr, [&](int64_t i, TTeherRec& r, void*) {
    if (!goes(i, r)) return false;
    LoadGoes(r, caseCount);
    return true;
  });
}

// The lambda and TGoneAccount::Visit must have the same effect. In memory the marks alone decide
// and Visit does the accounting; on the copying path the lambda is called instead.
int64_t TDBTeherObj::DeleteMarkedLoads(const std::vector<uint8_t>& marked) {
  const int64_t caseCount = db_->LoadCases().Count();
  auto isMarked = [&](int64_t i) { return i >= 1 && size_t(i) < marked.size() && marked[size_t(i)] != 0; };
  return DeleteMarkedWithin(nullptr, [&](int64_t i, TTeherRec& r, void*) {
    if (!isMarked(i)) return false;
    LoadGoes(r, caseCount);
    return true;
  }, true, nullptr, &marked, TMarksGo::kWithLoadGoes);
}

// Marks the loads in gone and in deleted_ and returns how many there are. Every piece counts into
// its own place of goes, and the sum is made after the threads have finished.
int64_t TDBTeherObj::MarkGoneLoads(int64_t marks, const std::vector<uint8_t>& marked, TGoneRecords& gone) {
  // Each piece marks the loads of its own words; the records are not read.
  constexpr int64_t kPieceLoads = int64_t(1) << 16;
  // Two threads writing marks into one word could lose some of them. 65536 loads fill exactly 1024
  // words of 64 bits, so no word is shared between pieces.
  static_assert(kPieceLoads % 64 == 0, "a piece marks whole words of the bits");
  constexpr int32_t kThreads = 0;  // all
  // Load 0 does not exist, so the first piece holds one load less: 100000 marks give 2 pieces,
  // loads 1 to 65535 and loads 65536 to 100000.
  const int64_t pieces = marks / kPieceLoads + 1;  // piece p: loads p * kPieceLoads .. (p + 1) * kPieceLoads - 1
  std::vector<int64_t> goes(static_cast<size_t>(pieces), 0);
  solver::ParallelFor(
      pieces,
      [&](int64_t p) {
        const int64_t last = std::min(marks, (p + 1) * kPieceLoads - 1);
        int64_t mine = 0;
        for (int64_t i = std::max<int64_t>(1, p * kPieceLoads); i <= last; ++i) {
          if (marked[size_t(i)] == 0) continue;
          if (size_t(i) < deleted_.size()) deleted_[size_t(i)] = 1;
          gone.Mark(i);
          ++mine;
        }
        goes[size_t(p)] = mine;
      },
      kThreads);
  int64_t total = 0;
  for (const int64_t g : goes) total += g;
  return total;
}

TDBTeherObj::TGoneAccount::TGoneAccount(const TDBTeherObj& loads, int32_t slots, bool withLoadGoes)
    : caseCount(loads.db_->LoadCases().Count()),
      caseSlots(loads.removedPerCase_.size()),
      withLoadGoes(withLoadGoes),
      slots(size_t(slots)),
      // Only a polygon the deletion's map holds can be marked.
      polygons(loads.polyMap_ ? loads.polyMap_->size() : 0, 0) {
  // kPad unused entries on both sides keep the counts of different slots apart in memory. The
  // qualifier this-> is needed because the constructor's parameter has the same name as the
  // member.
  for (TSlot& slot : this->slots) slot.perCase.assign(caseSlots + 2 * kPad, 0);
}

void TDBTeherObj::TGoneAccount::Visit(void* context, int32_t slot, int64_t, const uint8_t* record) {
  // What RecordRemoved does for a load that goes, and LoadGoes with
  // withLoadGoes: counts per case, the notices and the polygons marked are
  // the same in any order, gathered per slot (the polygons' marks are the
  // same from any slot).
  auto& self = *static_cast<TGoneAccount*>(context);
  constexpr TDBChangeSet kRemoved{ckLoadExtremes, ckSupportLoads, ckModified};
  constexpr TDBChangeSet kGoes{ckSupportLoads, ckModified};
  const auto& r = *reinterpret_cast<const TTeherRec*>(record);
  TSlot& mine = self.slots[size_t(slot)];
  TDBChangeSet& changes = mine.changes;
  const int32_t loadCase = r.Case;
  const uint8_t kind = r.Kind;
  // The same condition as in LoadGoes: a load of no listed case does not take its polygon along.
  if (self.withLoadGoes && loadCase >= 1 && loadCase <= self.caseCount) {
    changes |= kGoes;
    if (HasKind(kSurfaceLineKinds, kind)) {
      const int32_t p = LoadInt(r, kPolygonOffset);
      // Pieces of one polygon can be met in several slots at once, so the mark is stored
      // atomically. Relaxed order is enough, as the only value written is 1 and it is read after
      // the move has ended.
      if (p >= 1 && size_t(p) < self.polygons.size())
        std::atomic_ref<uint8_t>(self.polygons[size_t(p)]).store(1, std::memory_order_relaxed);
    }
  }
  if (loadCase >= 1 && size_t(loadCase) < self.caseSlots) ++mine.perCase[kPad + size_t(loadCase)];
  changes |= kRemoved;
  if (HasKind(kDomainLoadKinds, kind)) changes.Include(ckLoadData);
  if (HasKind(kBarPositionKinds, kind)) changes.Include(ckNonlinearResults);
}

// Adds the slots to the table's own counts and notices and marks the polygons found. It must run
// inside the deletion, while removedPerCase_ still has its size and the polygon map is open.
void TDBTeherObj::TGoneAccount::HandOn(TDBTeherObj& loads) const {
  for (const TSlot& slot : slots) {
    for (size_t c = 0; c < caseSlots; ++c) loads.removedPerCase_[c] += slot.perCase[kPad + c];
    loads.deletionChanges_ |= slot.changes;
  }
  for (size_t p = 1; p < polygons.size(); ++p)
    if (polygons[p] != 0) loads.RemovePolygonRef(int32_t(p));
}

// The marks alone decide, and pieces that go do not mark their polygons. The caller names the
// polygons to be dropped, whose remaining pieces then go as well before the polygons are laid
// again.
int64_t TDBTeherObj::DeleteMarkedRecords(const std::vector<uint8_t>& marked,
                                         const std::vector<int32_t>& polygonsDropped) {
  auto isMarked = [&](int64_t i) { return i >= 1 && size_t(i) < marked.size() && marked[size_t(i)] != 0; };
  // As DeleteMarkedWithin, the polygons dropped within the deletion's map.
  const bool ownMap = !polyMap_;
  if (ownMap) StartPolygonMap();
  // The map has to be open by now, since RemovePolygonRef does nothing without one.
  for (const int32_t p : polygonsDropped) RemovePolygonRef(p);
  const int64_t removed = DeleteCounted(nullptr, [&](int64_t i, TTeherRec&, void*) { return isMarked(i); }, true,
                                        nullptr, &marked, TMarksGo::kOnly);
  if (ownMap) {
    RebuildPolygonLoads(false);
    polyMap_.reset();
    polygonsMarked_ = false;
  }
  return removed;
}

int64_t TDBTeherObj::DeleteMarkedByRecordOnly(const std::vector<uint8_t>& marked, const TLoadPredicate& predicate) {
  auto isMarked = [&](int64_t i) { return i >= 1 && size_t(i) < marked.size() && marked[size_t(i)] != 0; };
  return DeleteMarkedWithin(nullptr, [&](int64_t i, TTeherRec& r, void* context) {
    return isMarked(i) && predicate(i, r, context);
  }, true, nullptr, &marked);
}

// Lets change rewrite every load and returns its answers by load number, with entry 0 unused.
// Nothing is deleted, counted or announced here. In memory change runs on several threads at once,
// so it may write only to the load it is given and must not depend on the order.
std::vector<uint8_t> TDBTeherObj::ChangeInPlace(const std::function<uint8_t(int64_t index, TTeherRec& load)>& change,
                                               const std::function<void(const TTeherRec& load)>& ahead) {
  // A change may rewrite any field: an open census is taken again when next asked.
  census_.taken = false;
  const int64_t n = Count();
  std::vector<uint8_t> marked(size_t(n) + 1, 0);
  if (n == 0 || ReadOnly()) return marked;
  TTeherRec r;
  if (!InMemory() || !ReadRunInPlace(1, 1, &r)) {
    TTeherRec before;
    for (int64_t i = 1; i <= n; ++i) {
      Get(i, &r);
      before = r;
      marked[size_t(i)] = change(i, r);
      // Only a load whose bytes differ is written back, which spares the pages without a change.
      if (std::memcmp(&before, &r, sizeof r) != 0) Put(i, &r);
    }
    return marked;
  }
  // Each load is its own: the pieces write apart, in any order.
  uint8_t* const table = PageMemory();
  const size_t size = size_t(RecordSize());
  constexpr int64_t kPieceLoads = int64_t(1) << 16;
  constexpr int32_t kThreads = 0;  // all
  constexpr int64_t kLoadsAhead = 16;
  solver::ParallelFor(
      (n + kPieceLoads - 1) / kPieceLoads,
      [&](int64_t piece) {
        // Pieces cover the loads without overlap: 70000 loads make 2 pieces, 1 to 65536 and 65537
        // to 70000.
        const int64_t last = std::min(n, (piece + 1) * kPieceLoads);
        auto load = [&](int64_t i) -> TTeherRec& {
          return *reinterpret_cast<TTeherRec*>(table + size_t(i - 1) * size);
        };
        for (int64_t i = piece * kPieceLoads + 1; i <= last; ++i) {
          // A hint given 16 loads in advance, within the piece. The last loads of a piece get
          // none, nor does the path that copies records, so the result must not depend on it.
          if (ahead && i + kLoadsAhead <= last) ahead(load(i + kLoadsAhead));
          marked[size_t(i)] = change(i, load(i));
        }
      },
      kThreads);
  MarkDirty();
  return marked;
}

// Writes the new entity numbers and tells what became of each load: 0 for kept or not concerned, 1
// for an entity that is gone, 2 for the same in a kind listed in apart. With to = 0, 1, 0, 2 a
// load on entity 3 moves to entity 2, while one on entity 2 gets entity 0 and is reported.
// Removing the reported loads is left to the caller.
std::vector<uint8_t> TDBTeherObj::RenumberEntities(TLoadKinds kinds, const std::vector<int32_t>& to,
                                                   TLoadKinds apart) {
  // Only the entities change: an open census stays as it is.
  const bool taken = census_.taken;
  std::vector<uint8_t> lost = ChangeInPlace(
      [&](int64_t, TTeherRec& r) -> uint8_t {
        if (!HasKind(kinds, r.Kind)) return 0;
        const int32_t e = r.Entity;
        // A number outside the table counts as a lost entity, whereas Mapped keeps such a number.
        r.Entity = e >= 1 && size_t(e) < to.size() ? to[size_t(e)] : 0;
        return r.Entity != 0 ? 0 : HasKind(apart, r.Kind) ? 2 : 1;
      },
      [&](const TTeherRec& r) {
        // The new numbers lie anywhere in a table larger than the nearer caches.
        if (HasKind(kinds, r.Kind) && r.Entity >= 1 && size_t(r.Entity) < to.size())
          __builtin_prefetch(to.data() + r.Entity);
      });
  // ChangeInPlace has discarded the census. It is still right, since it knows kinds and cases only
  // and neither was changed here.
  census_.taken = taken;
  return lost;
}

// --- The kinds held ---

void TDBTeherObj::TKindCensus::Note(const uint8_t* record) {
  const uint8_t kind = record[offsetof(TTeherRec, Kind)];
  int32_t loadCase;
  std::memcpy(&loadCase, record + offsetof(TTeherRec, Case), sizeof loadCase);
  // A kind of 64 or more has no bit in the set, and shifting by that much would be undefined.
  if (kind < 64) kinds |= TLoadKinds(1) << kind;
  // The extremes are enough to tell whether any case lies outside the list, which is what
  // HoldsLoadsOfKinds asks.
  lowestCase = std::min(lowestCase, loadCase);
  highestCase = std::max(highestCase, loadCase);
}

void TDBTeherObj::TakeKindCensus() const {
  TKindCensus all;
  all.open = all.taken = true;
  // The extremes begin reversed, so the first load noted sets both. Every piece starts from a copy
  // of these values, and a piece can be joined in any order.
  all.lowestCase = std::numeric_limits<int32_t>::max();
  all.highestCase = std::numeric_limits<int32_t>::min();
  const int64_t n = Count();
  TTeherRec probe;
  if (n > 0 && ReadRunInPlace(1, 1, &probe)) {
    // Read in pieces on worker threads where the table lies whole in memory.
    const uint8_t* const table = PageMemory();
    const size_t size = size_t(RecordSize());
    constexpr int64_t kPieceLoads = int64_t(1) << 16;
    constexpr int32_t kThreads = 0;  // all
    const int64_t pieces = (n + kPieceLoads - 1) / kPieceLoads;
    std::vector<TKindCensus> inPiece(static_cast<size_t>(pieces), all);
    solver::ParallelFor(
        pieces,
        [&](int64_t piece) {
          TKindCensus& mine = inPiece[size_t(piece)];
          const int64_t last = std::min(n, (piece + 1) * kPieceLoads);
          for (int64_t i = piece * kPieceLoads + 1; i <= last; ++i) mine.Note(table + size_t(i - 1) * size);
        },
        kThreads);
    for (const TKindCensus& p : inPiece) {
      all.kinds |= p.kinds;
      all.lowestCase = std::min(all.lowestCase, p.lowestCase);
      all.highestCase = std::max(all.highestCase, p.highestCase);
    }
  } else {
    TTeherRec r;
    for (int64_t i = 1; i <= n; ++i)
      if (Get(i, &r)) all.Note(reinterpret_cast<const uint8_t*>(&r));
  }
  census_ = all;
}

// Whether any load has one of the kinds or, with ofNoCase, a case outside the list. An open census
// can answer no without reading the table. Its yes is not final, because the kinds of deleted
// loads stay in it, so the stored loads are then searched.
bool TDBTeherObj::HoldsLoadsOfKinds(TLoadKinds kinds, bool ofNoCase) const {
  if (Count() == 0) return false;
  const int64_t cases = db_->LoadCases().Count();
  if (census_.open) {
    if (!census_.taken) TakeKindCensus();
    if ((census_.kinds & kinds) == 0 &&
        !(ofNoCase && (census_.lowestCase < 1 || int64_t(census_.highestCase) > cases)))
      return false;
  }
  return AnyStoredLoad(*this, [kinds, ofNoCase, cases](const uint8_t* load) {
    int32_t loadCase;
    std::memcpy(&loadCase, load + offsetof(TTeherRec, Case), sizeof loadCase);
    return HasKind(kinds, load[offsetof(TTeherRec, Kind)]) || (ofNoCase && (loadCase < 1 || loadCase > cases));
  });
}

// Opening reads nothing; the table is read at the first question. From then on AddLoadsMade and
// DeleteCounted note the loads they add or keep.
void TDBTeherObj::OpenKindCensus() {
  census_ = TKindCensus{};
  census_.open = true;
}

void TDBTeherObj::CloseKindCensus() { census_ = TKindCensus{}; }

// What the leaving of a load means beyond its record: the notices and, for a piece of a polygon,
// the mark that makes the rest of the polygon go too. Inside a deletion Raise only gathers, so
// calling this for every load is cheap.
void TDBTeherObj::LoadGoes(const TTeherRec& r, int64_t caseCount) {
  if (r.Case < 1 || r.Case > caseCount) return;
  if (HasKind(kBarPositionKinds, r.Kind)) Raise({ckNonlinearResults});
  if (HasKind(kDomainLoadKinds, r.Kind)) Raise({ckLoadData});
  if (HasKind(kSurfaceLineKinds, r.Kind)) RemovePolygonRef(LoadInt(r, kPolygonOffset));
  Raise({ckSupportLoads, ckModified});
}

// --- Polygons ---

void TDBTeherObj::RemovePolygonRef(int32_t p) {
  // May be called for every piece of a polygon: after the first call the entry is 0 and further
  // calls return here, as do numbers out of range.
  if (!polyMap_ || p < 1 || p >= int32_t(polyMap_->size()) || (*polyMap_)[size_t(p)] == 0) return;
  (*polyMap_)[size_t(p)] = 0;
  polyMapStale_ = true;
  polygonsMarked_ = true;
}

// Removes the pieces of the polygons marked in the map, gives the other polygon loads their new
// polygon numbers and then deletes the polygons themselves. All removals must be marked
// beforehand, as the loads hold new numbers afterwards and no longer fit the map. With removed
// given, heads and vertices are saved there first.
void TDBTeherObj::DropRemovedPolygons(TPoliListObj* removed, bool notices) {
  DeleteCounted(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (!IsPolygonKind(r.Kind)) return false;
    if (notices) Raise({ckSupportLoads, ckModified});
    // 0 stands for a removed polygon and also for a number the map does not hold, so a piece
    // without a polygon in the list goes too.
    const int32_t m = MappedPolygon(LoadInt(r, kPolygonOffset));
    if (m == 0) return true;
    SetLoadInt(r, kPolygonOffset, m);
    return false;
  });
  std::vector<TVector3> vertices;
  // Runs from the last to the first, so that a deletion does not shift polygons still to be looked
  // up. If 2 and 4 go, 4 is deleted first and 2 still has its old number.
  for (int64_t p = polygons_.Count(); p >= 1; --p) {
    if (MappedPolygon(int32_t(p)) != 0) continue;
    if (removed) {
      TPoliListRec head;
      polygons_.GetItem(p, &head);
      vertices.resize(size_t(polygons_.GetSubCount(p)));
      if (!vertices.empty()) polygons_.GetSubItems(p, vertices.data());
      const int64_t j = removed->Add(&head);
      if (!vertices.empty()) removed->AddSubItems(j, int64_t(vertices.size()), vertices.data());
    }
    polygons_.Delete(p);
  }
}

// Takes the marked polygons out with all their pieces and lays them again on what the model now
// holds. Without a mark it does nothing and leaves the map open for its owner to close.
void TDBTeherObj::RebuildPolygonLoads(bool) {
  if (!polyMap_ || !polygonsMarked_) return;
  TPoliListObj removed;
  removed.Create();
  DropRemovedPolygons(&removed, false);
  // The map is closed before the polygons are laid again: it describes the old numbering, which
  // the polygon list no longer has.
  polyMap_.reset();
  polygonsMarked_ = false;
  // Laid again over the domains and elements that remain; the pieces come back to this table.
  if (removed.Count() > 0) removed.DistributeLoads(*db_);
}

// Ends an edit for which the caller opened the map. The map is closed here even if no polygon was
// marked.
void TDBTeherObj::EndPolygonEdit() {
  RebuildPolygonLoads(true);
  polyMap_.reset();
  polygonsMarked_ = false;
}

// Drops the marked polygons for good, without laying them again, and leaves closing the map to the
// caller.
void TDBTeherObj::PurgeRemovedPolygons() {
  if (!polyMap_ || !polygonsMarked_) return;
  DropRemovedPolygons(nullptr, true);
}

// Deletes polygon p or, when p is 0 or less, every polygon that has a selected piece. The pieces
// that are not selected go as well, because the polygon is removed as a whole.
void TDBTeherObj::DeletePolygonLoads(int32_t p) {
  StartPolygonMap();
  if (p > 0) {
    RemovePolygonRef(p);
  } else {
    std::vector<int32_t> chosen;
    TTeherRec r;
    // The numbers are collected first and may repeat; RemovePolygonRef ignores the repetitions.
    for (int64_t i = 1; i <= Count(); ++i)
      if (IsSelected(i) && GetLoad(i, r) && IsPolygonKind(r.Kind)) chosen.push_back(LoadInt(r, kPolygonOffset));
    for (int32_t q : chosen) RemovePolygonRef(q);
  }
  PurgeRemovedPolygons();
  polyMap_.reset();
  polygonsMarked_ = false;
}

void TDBTeherObj::DeletePolygonLoadsOfCase(int32_t loadCase) {
  StartPolygonMap();
  TTeherRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetLoad(i, r) && r.Case == loadCase && IsPolygonKind(r.Kind)) RemovePolygonRef(LoadInt(r, kPolygonOffset));
  PurgeRemovedPolygons();
  polyMap_.reset();
  polygonsMarked_ = false;
}

// The polygon loads of the case go first, polygons included, so the second deletion finds none of
// their pieces and has no polygon to lay again.
void TDBTeherObj::RemoveCase(int32_t loadCase) {
  DeletePolygonLoadsOfCase(loadCase);
  DeleteMarkedByRecord(nullptr, [loadCase](int64_t, TTeherRec& l, void*) {
    if (l.Case == loadCase) return true;
    // Closes the gap in the numbering: when case 3 goes, loads of cases 4 and 5 move to 3 and 4.
    if (l.Case > loadCase) --l.Case;
    return false;
  });
}

// Gives four values per polygon vertex, with vertex v of polygon p at values[p][(v - 1) * 4]. They
// are gathered from the pieces that start or end at a vertex; a vertex without such a piece in
// this case keeps zeros.
void TDBTeherObj::GetPolygonVertexValues(int32_t loadCase, std::vector<std::vector<float>>& values) const {
  values.assign(size_t(polygons_.Count() + 1), {});
  for (int64_t p = 1; p <= polygons_.Count(); ++p) values[size_t(p)].assign(size_t(polygons_.GetSubCount(p)) * 4, 0.0f);
  TTeherRec r;
  TVector3 v;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetLoad(i, r) || r.Case != loadCase || !IsPolygonKind(r.Kind)) continue;
    const int32_t p = LoadInt(r, kPolygonOffset);
    if (p < 1 || p > polygons_.Count()) continue;
    const int64_t n = polygons_.GetSubCount(p);
    const int32_t s = LoadInt(r, 46);
    auto store = [&](int64_t vertex, int end) {
      if (vertex < 1 || vertex > n || !polygons_.GetSubItem(p, vertex, &v)) return;
      const TVector3 q = LoadPoint(r, end == 0 ? 50 : 74);
      // The end of a piece supplies values only if it lies on the vertex. A piece that begins or
      // ends between two vertices is passed over at that end.
      if (std::fabs(q.x - v.x) > 1e-10 || std::fabs(q.y - v.y) > 1e-10 || std::fabs(q.z - v.z) > 1e-10) return;
      // Start and end values alternate in the record: value k lies at 9 + 8k for the start and 4
      // bytes later for the end, so k = 2 is read at 25 or at 29.
      for (int k = 0; k < 4; ++k) values[size_t(p)][size_t((vertex - 1) * 4 + k)] = LoadSingle(r, 9 + 8 * k + 4 * end);
    };
    store(s, 0);
    store(s + 1, 1);
  }
}

// --- Selection ---

bool TDBTeherObj::IsLoadOnSelected(const TTeherRec& r, bool withPointLoads) const {
  const int64_t e = r.Entity;
  switch (r.Kind) {
    // An edge load is judged by the lines under its loaded edges. One selected line is enough, and
    // selecting the surface itself does not count here.
    case 17: {
      const TDBFeluletObj& s = db_->Surfaces();
      if (e < 1 || e > s.Count()) return false;
      for (int k = 1; k <= 4; ++k) {
        const int32_t line = s.Surface(e).Edges[k - 1];
        if (EdgeLoaded(r, k) && line >= 1 && line <= db_->Lines().Count() &&
            db_->Lines().HasFlag(line, kFlagsSelected))
          return true;
      }
      return false;
    }
    case 1: return e >= 1 && e <= db_->Nodes().Count() && db_->Nodes().HasFlag(e, kFlagsSelected);
    case 30: return e >= 1 && e <= db_->Supports().Count() && db_->Supports().HasFlag(e, kFlagsSelected);
    default: break;
  }
  // With withPointLoads a load of kind 31 or 33 passes whether or not its domain or surface is
  // selected. Callers hand in the load's own selection for this.
  switch (LoadEntityOf(r.Kind)) {
    case TLoadEntity::Line: return e >= 1 && e <= db_->Lines().Count() && db_->Lines().HasFlag(e, kFlagsSelected);
    case TLoadEntity::Domain:
      return (e >= 1 && e <= db_->Domains().Count() && db_->Domains().HasFlag(e, kFlagsSelected)) ||
             (r.Kind == 31 && withPointLoads);
    case TLoadEntity::Surface:
      return (e >= 1 && e <= db_->Surfaces().Count() && db_->Surfaces().HasFlag(e, kFlagsSelected)) ||
             (r.Kind == 33 && withPointLoads);
    default: return false;
  }
}

bool TDBTeherObj::IsOnSelectedEntity(int64_t i) const {
  TTeherRec r;
  return GetLoad(i, r) && IsLoadOnSelected(r, IsSelected(i));
}

// The pieces of a polygon are selected and deselected together, so choosing one piece reaches
// every load with the same polygon number.
void TDBTeherObj::SelectLoad(int64_t i, bool on) {
  TTeherRec r;
  if (!GetLoad(i, r)) return;
  if (!IsPolygonKind(r.Kind)) {
    SetSelected(i, on);
    return;
  }
  // Taken out before the loop, which reuses r for the other loads.
  const int32_t p = LoadInt(r, kPolygonOffset);
  for (int64_t j = 1; j <= Count(); ++j)
    if (GetLoad(j, r) && IsPolygonKind(r.Kind) && LoadInt(r, kPolygonOffset) == p) SetSelected(j, on);
}

// Adds to the selection and clears nothing; polygon numbers out of range are ignored.
void TDBTeherObj::SelectLoadsOfPolygons(const std::vector<int32_t>& polygons) {
  std::vector<uint8_t> in(size_t(polygons_.Count() + 1), 0);
  for (int32_t p : polygons)
    if (p >= 1 && p <= polygons_.Count()) in[size_t(p)] = 1;
  TTeherRec r;
  for (int64_t j = 1; j <= Count(); ++j) {
    if (!GetLoad(j, r) || !IsPolygonKind(r.Kind)) continue;
    const int32_t p = LoadInt(r, kPolygonOffset);
    if (p >= 1 && p < int32_t(in.size()) && in[size_t(p)]) SetSelected(j, true);
  }
}

// --- Counting ---

int64_t TDBTeherObj::CountLoadsOfKinds(int32_t loadCase, TLoadKinds kinds) const {
  int64_t n = 0;
  // A polygon counts as one load however many pieces it was laid into, with its case read from the
  // load kept in its head. These kinds are then struck from the set, or the pieces would be
  // counted again below.
  if (kinds & kPolygonKinds) {
    TPoliListRec head;
    for (int64_t p = 1; p <= polygons_.Count(); ++p) {
      polygons_.GetItem(p, &head);
      TTeherRec copy;
      std::memcpy(&copy, head.Load, sizeof copy);
      if (copy.Case == loadCase) ++n;
    }
    kinds &= ~kPolygonKinds;
  }
  TTeherRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetLoad(i, r) && r.Case == loadCase && HasKind(kinds, r.Kind)) ++n;
  return n;
}

bool TDBTeherObj::CaseHasLoadOfKinds(int32_t loadCase, TLoadKinds kinds) const {
  TTeherRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetLoad(i, r) && r.Case == loadCase && HasKind(kinds, r.Kind)) return true;
  return false;
}

// Fills counters[kind - 1] for one case, with all loads or only those on selected entities, and
// returns the number of edge loads on selected surfaces (0 with all). It is not a pure question:
// polygons that count as whole get all their pieces selected.
int64_t TDBTeherObj::CountByKind(int32_t loadCase, bool all, int64_t (&counters)[kLoadKindCount]) {
  for (auto& c : counters) c = 0;
  int64_t edgeLoads = 0;
  // Per polygon: pieces, pieces counted.
  std::map<int32_t, std::pair<int64_t, int64_t>> pieces;
  TTeherRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetLoad(i, r) || r.Case != loadCase || r.Kind < 1 || r.Kind > kLoadKindCount) continue;
    if (r.Kind == 32 || r.Kind == 34) {
      auto& t = pieces[LoadInt(r, kPolygonOffset)];
      ++t.first;
      // Both kinds of pieces are counted per polygon first, because whether the polygon counts is
      // known only when its last piece has been seen.
      if (all || IsSelected(i) || IsLoadOnSelected(r, false)) ++t.second;
      continue;
    }
    if (r.Kind == 17) {
      int edges = 0;
      const TDBFeluletObj& s = db_->Surfaces();
      for (int k = 1; k <= 4; ++k) {
        if (!EdgeLoaded(r, k)) continue;
        if (all) {
          ++edges;
          continue;
        }
        const int32_t line = r.Entity >= 1 && r.Entity <= s.Count() ? s.Surface(r.Entity).Edges[k - 1] : 0;
        if (line >= 1 && line <= db_->Lines().Count() && db_->Lines().HasFlag(line, kFlagsSelected)) ++edges;
      }
      // Loaded edges are counted here, not loads: a kind-17 load on three edges adds 3.
      counters[16] += edges;
      if (!all && r.Entity >= 1 && r.Entity <= s.Count() && s.HasFlag(r.Entity, kFlagsSelected)) ++edgeLoads;
      continue;
    }
    if (all) {
      ++counters[r.Kind - 1];
      continue;
    }
    const bool own = IsSelected(i);
    if (IsLoadOnSelected(r, own)) {
      ++counters[r.Kind - 1];
      if (r.Kind == 31 && own) SetSelected(i, true);
    }
  }
  std::vector<int32_t> whole;
  // A polygon with 5 pieces of which 4 qualify does not count. Those that do are entered under
  // kind 34, also when their pieces are of kind 32.
  for (const auto& [p, t] : pieces)
    if (t.first == t.second) whole.push_back(p);
  counters[33] = int64_t(whole.size());
  if (!whole.empty()) SelectLoadsOfPolygons(whole);
  return all ? 0 : edgeLoads;
}

// The result is indexed by case number, and entry 0 stays 0. Loads of cases beyond caseCount are
// left out.
std::vector<int64_t> TDBTeherObj::CountPerCase(int32_t caseCount) const {
  std::vector<int64_t> n(size_t(std::max(caseCount, 0) + 1), 0);
  TTeherRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetLoad(i, r) && r.Case >= 1 && r.Case <= caseCount) ++n[size_t(r.Case)];
  return n;
}

// --- References ---

bool TDBTeherObj::IsUnfitLoad(const TTeherRec& r, int64_t cases) const {
  const TDBVonalObj& lines = db_->Lines();
  auto lineIs = [&](int64_t l, std::initializer_list<uint8_t> kinds) {
    if (l < 1 || l > lines.Count()) return false;
    const uint8_t k = lines.GetKind(l);
    for (uint8_t want : kinds)
      if (k == want) return true;
    return false;
  };
  // Case and values are tested before the entity, whatever the kind. After that a load is unfit if
  // its entity is out of range, its line is not of the kind it needs or its polygon is missing;
  // kinds not listed below pass.
  if (r.Case < 1 || r.Case > cases) return true;
  if (HasNaN(r)) return true;
  const int64_t e = r.Entity;
  switch (r.Kind) {
    case 1: return e < 1 || e > db_->Nodes().Count();
    case 30: return e < 1 || e > db_->Supports().Count();
    case 10: case 11: case 12: case 13: return !lineIs(e, {lkTruss});
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: return !lineIs(e, {lkBeam});
    case 21: case 22: case 23: case 24: return !lineIs(e, {lkRib});
    case 20: return !lineIs(e, {lkTruss, lkBeam});
    case 15: case 16: case 17: case 18: case 19: case 33:
      // The range is tested first, because the surface is read only after its number is known to
      // exist.
      return e < 1 || e > db_->Surfaces().Count() || db_->Surfaces().Surface(e).Kind == ekPlain;
    case 25: case 26: case 27: case 28: case 29: case 31: return e < 1 || e > db_->Domains().Count();
    // A piece of a polyline that is not in the list has no path to be laid on again.
    case 32: return e < 1 || e > db_->Domains().Count() || !HasPolygon(r);
    case 34: return e < 1 || e > db_->Surfaces().Count() || !HasPolygon(r);
    case 35: return !HasPolygon(r);
    default: return false;
  }
}

bool TDBTeherObj::HasPolygon(const TTeherRec& r) const {
  const int32_t p = LoadInt(r, kPolygonOffset);
  return p >= 1 && p <= polygons_.Count();
}

std::vector<int32_t> TDBTeherObj::DegeneratePolygons() const {
  // A polyline needs two vertices and finite coordinates to be drawn, laid
  // on the elements and converted.
  std::vector<int32_t> bad;
  std::vector<TVector3> vertices;
  TPoliListRec head;
  auto finite = [](const TVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  for (int64_t p = 1; p <= polygons_.Count(); ++p) {
    vertices.resize(size_t(std::max<int64_t>(polygons_.GetSubCount(p), 0)));
    if (!vertices.empty()) polygons_.GetSubItems(p, vertices.data());
    polygons_.GetItem(p, &head);
    const TVector3 normal = head.Normal;
    bool sound = vertices.size() >= 2 && finite(normal);
    for (const TVector3& v : vertices) sound = sound && finite(v);
    if (!sound) bad.push_back(int32_t(p));
  }
  return bad;
}

// Drops the polygons that cannot be laid, with their pieces, and returns the number of loads gone,
// not of polygons. A bad polygon without pieces therefore gives 0.
int64_t TDBTeherObj::PurgeDegeneratePolygons() {
  const std::vector<int32_t> bad = DegeneratePolygons();
  if (bad.empty()) return 0;
  const int64_t before = Count();
  StartPolygonMap();
  for (int32_t p : bad) RemovePolygonRef(p);
  PurgeRemovedPolygons();
  polyMap_.reset();
  polygonsMarked_ = false;
  return before - Count();
}

// Looks for anything unfit before touching the model, so a model in order is left without a change
// or an error entry. Otherwise bad polygons go first and unfit loads after them, and a single
// entry with the total is added to the error list.
int64_t TDBTeherObj::RemoveInvalidLoads() {
  const int64_t cases = db_->LoadCases().Count();
  // What is unfit is told by stored fields alone; the derived line data are
  // brought up to date only before something goes.
  {
    bool any = !DegeneratePolygons().empty();
    TTeherRec r;
    for (int64_t i = 1; i <= Count() && !any; ++i) any = GetLoad(i, r) && IsUnfitLoad(r, cases);
    if (!any) return 0;
  }
  db_->ProcessChanges({ckLineElements});
  const int64_t purged = PurgeDegeneratePolygons();
  std::vector<int64_t> bad;
  TTeherRec r;
  // Searched anew after the purge, which moves the loads and so changes their numbers.
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetLoad(i, r) && IsUnfitLoad(r, cases)) bad.push_back(i);
  if (bad.empty() && purged == 0) return 0;
  if (!bad.empty()) DeleteLoads(bad);
  const int64_t dropped = purged + int64_t(bad.size());
  db_->Errors().Add(kErrorInvalidLoads, int32_t(dropped), {}, {}, std::string(), 0);
  return dropped;
}

namespace {

// What a surplus load is counted by: one load per case, kind, entity and
// (kinds 1 and 30) reference.
struct TSurplusKey {
  int32_t loadCase, entity, reference;
  uint8_t kind;
  bool operator==(const TSurplusKey&) const = default;
};

struct TSurplusKeyHash {
  size_t operator()(const TSurplusKey& k) const {
    // The casts to 32 bits unsigned keep a negative number from spreading its sign into the upper
    // half. The kind sits below the entity: entity 5 and kind 17 give 5 * 256 + 17 = 1297.
    uint64_t h = uint64_t(uint32_t(k.loadCase)) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(uint32_t(k.entity)) << 8 | k.kind) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= uint64_t(uint32_t(k.reference)) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return size_t(h);
  }
};

// Kinds of which an entity takes one load per case. The kinds left out, such as 3, 4 and 31, may
// occur several times on the same entity and are not looked at for duplicates.
bool OnePerEntity(int kind) {
  return kind == 1 || (kind >= 5 && kind <= 13) || (kind >= 15 && kind <= 22) || kind == 30;
}

}  // namespace

// Keeps the first of several loads with the same key and removes the later ones, together with
// unfit loads. Nothing is deleted during the pass, so the numbers held in first and drop stay
// valid until the end.
int64_t TDBTeherObj::RemoveSurplusLoads() {
  db_->ProcessChanges({ckLineElements});
  const int64_t cases = db_->LoadCases().Count();
  std::unordered_map<TSurplusKey, int64_t, TSurplusKeyHash> first;
  std::vector<int64_t> drop;
  TTeherRec r, kept;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetLoad(i, r)) continue;
    // Tested before the key is entered, so an unfit load cannot become the first one and push out
    // a usable load.
    if (IsUnfitLoad(r, cases)) {
      drop.push_back(i);
      continue;
    }
    if (!OnePerEntity(r.Kind)) continue;
    // A nodal load or support displacement along a reference is counted apart from one without.
    const int32_t reference = r.Kind == 1 || r.Kind == 30 ? std::max(LoadInt(r, 33), 0) : 0;
    const auto [at, isFirst] = first.try_emplace(TSurplusKey{r.Case, r.Entity, reference, r.Kind}, i);
    if (isFirst) continue;
    drop.push_back(i);
    if (r.Kind != 17) continue;
    // The first edge load takes over every edge it does not load itself.
    GetLoad(at->second, kept);
    bool merged = false;
    for (int e = 1; e <= 4; ++e) {
      if (EdgeLoaded(kept, e) || !EdgeLoaded(r, e)) continue;
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 2; ++k) {
          // Three groups of four edges with two singles each fill the 24 values. For edge 2 and
          // group c = 1 the offsets are 9 + 32 + 8 = 49 and 53.
          const int offset = 9 + 32 * c + 8 * (e - 1) + 4 * k;
          SetLoadSingle(kept, offset, LoadSingle(r, offset));
        }
      // The byte at 108 + e is the one EdgeLoaded reads, so the edge counts as loaded from here on
      // and a third load on the same edge no longer changes it.
      for (int offset : {104, 108, 112}) SetLoadByte(kept, offset + e, LoadByte(r, offset + e));
      merged = true;
    }
    if (merged) PutLoad(at->second, kept);
  }
  if (!drop.empty()) DeleteLoads(drop);
  return int64_t(drop.size());
}

namespace {

// Old -> new through an entity map (0 = removed; outside the map: kept as is).
int32_t Mapped(const TSwapLong& map, int32_t e) {
  if (e < 1 || e > map.Count()) return e;
  return map.GetValue(e);
}

}  // namespace

// The new number is written into the load where it lies, and a load whose node maps to 0 goes.
// Numbers outside the map stay unchanged unless they are 0, which also removes the load.
void TDBTeherObj::NodesRenumbered(const TSwapLong& map) {
  DeleteMarkedByRecord(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (r.Kind != 1) return false;
    r.Entity = Mapped(map, r.Entity);
    return r.Entity == 0;
  });
}

// Line loads take the new line numbers. Edge loads hold a surface instead, so they only lose the
// edges whose line is gone. The map is asked with the lines stored in the surfaces, which must
// still have their old numbers at this point.
void TDBTeherObj::LinesRenumbered(const TSwapLong& map) {
  const TDBFeluletObj& s = db_->Surfaces();
  DeleteMarkedByRecord(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (r.Kind == 17) {
      // An edge load keeps the edges whose line is still there.
      if (r.Entity < 1 || r.Entity > s.Count()) return false;
      bool any = false;
      for (int k = 1; k <= 4; ++k) {
        if (!EdgeLoaded(r, k)) continue;
        const int32_t line = s.Surface(r.Entity).Edges[k - 1];
        if (line >= 1 && line <= map.Count() && map.GetValue(line) == 0) SetLoadByte(r, 108 + k, 0);
        else any = true;
      }
      // The load goes once none of its loaded edges has a line left.
      return !any;
    }
    if (LoadEntityOf(r.Kind) != TLoadEntity::Line) return false;
    r.Entity = Mapped(map, r.Entity);
    return r.Entity == 0;
  });
}

// Uses the map only to see which lines are gone; the loads that stay keep their old line numbers.
void TDBTeherObj::LineElementsCleared(const TSwapLong& map) {
  DeleteMarkedByRecord(nullptr, [&](int64_t, TTeherRec& r, void*) {
    return LoadEntityOf(r.Kind) == TLoadEntity::Line && Mapped(map, r.Entity) == 0;
  });
}

// Puts the number of every kind-30 load into the chain of its support, with the loads of all cases
// in one chain. The chain needs a head for each support beforehand, as loads beyond its count are
// passed over.
void TDBTeherObj::AppendDisplacementLoads(TChainFile& chain) const {
  TTeherRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetLoad(i, r) || r.Kind != 30 || r.Entity < 1 || r.Entity > chain.Count()) continue;
    const int32_t load = int32_t(i);
    chain.Append(r.Entity, &load);
  }
}

// A loadCase of 0 stands for all cases. Supports that map to 0 lose their loads, and the others
// are not renumbered here.
int64_t TDBTeherObj::RemoveDisplacementLoads(const TSwapLong& map, int32_t loadCase) {
  return DeleteMarkedByRecord(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (r.Kind != 30 || (loadCase != 0 && r.Case != loadCase)) return false;
    return Mapped(map, r.Entity) == 0;
  });
}

void TDBTeherObj::AppendToChain(TChainFile& chain, int32_t c, const uint8_t (&kinds)[5], TLoadEntity entity,
                                int64_t entityCount) const {
  const int64_t cases = db_->LoadCases().Count();
  TTeherRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    // The kinds are a set of 40 bits in 5 bytes: kind 17 is bit 1 of byte 2. A kind of 40 or more
    // would read past the array and is refused first.
    if (!GetLoad(i, r) || r.Kind >= 40 || !((kinds[r.Kind >> 3] >> (r.Kind & 7)) & 1)) continue;
    if (LoadEntityOf(r.Kind) != entity || r.Entity < 1 || r.Entity > entityCount) continue;
    int64_t head;
    if (c > 0) {
      if (r.Case != c) continue;
      head = r.Entity;
    } else {
      if (r.Case < 1 || r.Case > cases) continue;
      // Without a single case chosen, the heads form one block of entityCount per case: with 100
      // entities, entity 7 in case 3 has head 207.
      head = entityCount * (r.Case - 1) + r.Entity;
    }
    const int32_t load = int32_t(i);
    chain.Append(head, &load);
  }
}

// Builds a chain of load numbers per entity, for case c or, with c = 0, per case and entity in the
// numbering AppendToChain also uses. The heads are zeroed up front, and loads are appended in
// table order.
std::unique_ptr<TChainFile> TDBTeherObj::EntityLoadChain(int32_t c, uint64_t kinds, int64_t entityCount) const {
  auto chain = std::make_unique<TChainFile>();
  chain->CreateDefault();
  const int64_t cases = db_->LoadCases().Count();
  const int64_t heads = c != 0 ? entityCount : cases * entityCount;
  if (heads > 0) chain->ZeroRange(1, heads);
  TTeherRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetLoad(i, r);
    if (r.Kind >= 64 || !((kinds >> r.Kind) & 1) || r.Entity < 1 || r.Entity > entityCount) continue;
    if (c != 0 && r.Case != c) continue;
    if (c == 0 && (r.Case < 1 || r.Case > cases)) continue;
    const int32_t load = int32_t(i);
    chain->Append(c != 0 ? r.Entity : (r.Case - 1) * entityCount + r.Entity, &load);
  }
  return chain;
}

void TDBTeherObj::SupportsRenumbered(const TSwapLong& map) {
  DeleteMarkedByRecord(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (r.Kind != 30) return false;
    r.Entity = Mapped(map, r.Entity);
    return r.Entity == 0;
  });
}

namespace {

// Where a kind keeps a reference index, or 0.
int ReferenceOffset(const TTeherRec& r) {
  switch (r.Kind) {
    case 1: return 33;
    case 3: case 23: return 38;
    // These kinds hold a reference at 57 only when byte 61 is 2; with any other value the load is
    // treated as having none and is left alone by the renumbering.
    case 31: case 33: return LoadByte(r, 61) == 2 ? 57 : 0;
    default: return 0;
  }
}

}  // namespace

// A load whose reference was removed goes with it. Reference 0 means none, so such loads are kept
// before the map is asked.
void TDBTeherObj::ReferencesRenumbered(const TSwapLong& map) {
  DeleteMarked(nullptr, [&](int64_t, TTeherRec& r, void*) {
    const int o = ReferenceOffset(r);
    if (o == 0) return false;
    const int32_t ref = LoadInt(r, o);
    if (ref == 0) return false;
    const int32_t m = Mapped(map, ref);
    SetLoadInt(r, o, m);
    return m == 0;
  });
}

// Sets the entries of references in use and clears none, so the marks of other users of the same
// table are kept.
void TDBTeherObj::MarkReferences(TSwapBool& used) const {
  TTeherRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetLoad(i, r)) continue;
    const int o = ReferenceOffset(r);
    if (o == 0) continue;
    const int32_t ref = LoadInt(r, o);
    if (ref >= 1 && ref <= used.Count()) used.SetValue(ref, true);
  }
}

// Removes loads of the given kinds on lines that map to 0, in one case or, with loadCase 0, in
// all. A line number outside the map keeps its load, and numbers are not changed.
int64_t TDBTeherObj::DeleteLineLoads(const TSwapLong& map, TLoadKinds kinds, int32_t loadCase) {
  return DeleteMarked(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (!HasKind(kinds, r.Kind) || LoadEntityOf(r.Kind) != TLoadEntity::Line) return false;
    if (loadCase != 0 && r.Case != loadCase) return false;
    return r.Entity >= 1 && r.Entity <= map.Count() && map.GetValue(r.Entity) == 0;
  });
}

// A node of 0 or less stands for all selected nodes, and a loadCase of 0 for all cases.
int64_t TDBTeherObj::DeleteNodalLoads(int64_t node, int32_t loadCase) {
  const TDBCspObj& nodes = db_->Nodes();
  return DeleteMarked(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (r.Kind != 1 || (loadCase != 0 && r.Case != loadCase)) return false;
    if (node > 0) return r.Entity == node;
    return r.Entity >= 1 && r.Entity <= nodes.Count() && nodes.HasFlag(r.Entity, kFlagsSelected);
  });
}

// --- Model file ---

void TDBTeherObj::ReadFromModelFile(TPackedFile& file) {
  census_.taken = false;
  LoadFromPacked(file, kLoadBlock);
  flags_.LoadFromPacked(file, kLoadFlagBlock);
  polygons_.LoadFromPacked(file, kLoadPolygonBlock, kLoadPolygonVertexBlock);
  // The flag words must match the loads one to one, or a selection would belong to the wrong load.
  // For 10 loads, 12 words are cut to 10, while 8 are filled up with two zeros.
  if (flags_.Count() != Count()) {
    if (flags_.Count() > Count()) flags_.TruncateAt(Count() + 1);
    while (flags_.Count() < Count()) flags_.AddZero();
  }
  Raise({ckSupportLoads});
}

// Loads, flag words and polygons go to the same blocks ReadFromModelFile reads; the pieces refer
// to polygons by number, so the three tables belong together.
void TDBTeherObj::WriteToModelFile(TPackedFile& file) {
  SaveToPacked(file, kLoadBlock);
  flags_.SaveToPacked(file, kLoadFlagBlock);
  polygons_.SaveToPacked(file, kLoadPolygonBlock, kLoadPolygonVertexBlock);
}
