/*
 * Keeps background points, lines and arcs as fixed-length records, each paired by index with a
 * flag word, and regions as entries whose sub-items refer to the other three stores. Items count
 * from 1, and 0 stands for none or deleted. Geometry edits read a whole record into a buffer that
 * fits these three kinds, change it and write it back. A deletion first builds a map from old to
 * new numbers, thins out records and flags by it, and then hands it to the regions and the owner
 * so that their references follow.
 */
#include "foundation/background/GeomClass.h"

#include <cmath>
#include <cstring>

#include "foundation/background/GeomList.h"
#include "foundation/geometry/ArcGeom.h"
#include "foundation/stores/PackedFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Byte offset at which AppendPolyline writes an item's layer into a polyline entry and
// PolylineLayer reads it back, so both depend on this one value. It is odd, which is why both go
// through memcpy and not through an int32_t pointer.
constexpr int32_t kPolyLayerOffset = 65;

TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Record buffer of the largest kind.
union TAnyRecord {
  // The records of all three kinds start with this head, so r.head serves whichever kind was read
  // into the buffer.
  GeomItemHeader head;
  TGeomPointRec point;
  TGeomLineRec line;
  TGeomArcRec arc;
  // The arc is initialised because it is the largest member: 96 bytes against 64 for a line and 40
  // for a point.
  TAnyRecord() : arc{} {}
};

}  // namespace

// The two block ids decide where loading and saving find the records and the flag words, so stores
// that share a container need different ones.
TGeomClass::TGeomClass(TGeomList* owner, int32_t kind, int32_t recordSize, uint16_t recordBlock,
                       uint16_t flagBlock)
    : owner_(owner), kind_(kind), recordBlock_(recordBlock), flagBlock_(flagBlock) {
  records_.Create(recordSize);
  flags_.Create();
}

TGeomClass::~TGeomClass() = default;

// An index out of range gives a head of zeros and false. The getters ignore the answer and work on
// with layer 0; SetColor and SetLayer use it to stop.
bool TGeomClass::ReadHead(int64_t i, GeomItemHeader& head) const {
  if (i < 1 || i > records_.Count()) {
    head = GeomItemHeader{};
    return false;
  }
  return records_.GetPart(i, 0, &head, int32_t(sizeof head));
}

void TGeomClass::GetDrawStyle(int64_t i, GeomDrawStyle& style) {
  GeomItemHeader h;
  ReadHead(i, h);
  style.Color = owner_->ResolveColor(h.Layer, h.Color);
  style.LineType = uint8_t(owner_->ResolveLineType(h.Layer, h.LineType));
  style.Width = owner_->ResolveWidth(h.Layer, h.Width);
}

// Hands out the stored codes unresolved, unlike GetDrawStyle. A -1 stays "by layer", so the head
// can be changed and written back without fixing the layer's present look in the item.
void TGeomClass::GetAttributes(int64_t i, GeomItemHeader& head) { ReadHead(i, head); }

// Overwrites the first 16 bytes alone; the coordinates behind the head stay as they are.
void TGeomClass::SetAttributes(int64_t i, const GeomItemHeader& head) {
  if (i >= 1 && i <= records_.Count()) records_.PutPart(i, 0, &head, int32_t(sizeof head));
}

int32_t TGeomClass::GetLayer(int64_t i) {
  GeomItemHeader h;
  ReadHead(i, h);
  return h.Layer;
}

int32_t TGeomClass::GetColor(int64_t i) {
  GeomItemHeader h;
  ReadHead(i, h);
  return owner_->ResolveColor(h.Layer, h.Color);
}

void TGeomClass::SetColor(int64_t i, int32_t color) {
  GeomItemHeader h;
  if (!ReadHead(i, h)) return;
  h.Color = color;
  SetAttributes(i, h);
}

void TGeomClass::SetLayer(int64_t i, int32_t layer) {
  GeomItemHeader h;
  if (!ReadHead(i, h)) return;
  h.Layer = layer;
  SetAttributes(i, h);
}

void TGeomClass::MoveRecord(void* record, const TVector3& offset) const {
  auto* r = static_cast<TAnyRecord*>(record);
  switch (kind_) {
    case kGeomPoints:
      r->point.P = Add(r->point.P, offset);
      break;
    case kGeomLines:
      r->line.P1 = Add(r->line.P1, offset);
      r->line.P2 = Add(r->line.P2, offset);
      break;
    // Normal is a direction and Sweep an angle, so a shift leaves both unchanged.
    case kGeomArcs:
      r->arc.Start = Add(r->arc.Start, offset);
      r->arc.Centre = Add(r->arc.Centre, offset);
      break;
    default:
      break;
  }
}

int32_t PolylineLayer(const TAzonPoliRec& entry) {
  int32_t layer = 0;
  std::memcpy(&layer, reinterpret_cast<const uint8_t*>(&entry) + kPolyLayerOffset, sizeof layer);
  return layer;
}

void TGeomClass::AppendPolyline(TAzonPoliListObj& list, int64_t i, double chord, int32_t count,
                                double divisor) {
  if (kind_ < kGeomPoints || kind_ > kGeomArcs || i < 1 || i > records_.Count()) return;
  TAnyRecord r;
  records_.Get(i, &r);
  const int64_t entry = list.AddPolyline(int32_t(i), kind_ == kGeomArcs ? 1 : 0, uint8_t(kind_));
  // The layer lies in the entry's own fields, after the kind.
  TAzonPoliRec e;
  // The entry is read back, patched and stored again so that the fields AddPolyline filled in
  // survive.
  list.GetEntry(entry, e);
  std::memcpy(reinterpret_cast<uint8_t*>(&e) + kPolyLayerOffset, &r.head.Layer, sizeof(int32_t));
  list.PutItem(entry, &e);
  switch (kind_) {
    case kGeomPoints:
      list.AddVertex(entry, r.point.P);
      break;
    case kGeomLines:
      list.AddVertex(entry, r.line.P1);
      list.AddVertex(entry, r.line.P2);
      break;
    // Only arcs get here, since the check at the top lets no other kind through.
    default: {
      TVector3A pts;
      const double radius = PointDistance(r.arc.Centre, r.arc.Start);
      // A divisor ties the tolerance to the size of the arc: with divisor 100, radius 10 is cut to
      // a tolerance of 0.1 and radius 1 to 0.01.
      if (divisor > 0)
        ArcPointsByChord(r.arc.Centre, r.arc.Start, r.arc.Normal, r.arc.Sweep, radius / divisor, pts);
      else if (count <= 0)
        ArcPointsByChord(r.arc.Centre, r.arc.Start, r.arc.Normal, r.arc.Sweep, chord, pts);
      else
        ArcPoints(r.arc.Centre, r.arc.Start, r.arc.Normal, r.arc.Sweep, count, pts);
      if (!pts.empty()) list.AddSubItems(entry, int64_t(pts.size()), pts.data());
      break;
    }
  }
}

// The source may be the owning list itself, as in DuplicateMoved: the record is taken into a local
// buffer before the append changes the store.
int64_t TGeomClass::CopyFrom(TGeomList& source, int64_t i, double, const TVector3& offset,
                             int32_t layer) {
  TGeomClass* from = source.GetKind(kind_);
  if (!from || kind_ > kGeomArcs || i < 1 || i > from->Records().Count()) return 0;
  TAnyRecord r;
  from->Records().Get(i, &r);
  if (layer > 0) r.head.Layer = layer;
  MoveRecord(&r, offset);
  return AppendRecord(&r);
}

int64_t TGeomClass::CopyTransformed(TGeomList& source, int64_t i, const TGeomTransform& transform,
                                    int32_t layer) {
  TGeomClass* from = source.GetKind(kind_);
  if (!from || kind_ > kGeomArcs || i < 1 || i > from->Records().Count()) return 0;
  TAnyRecord r;
  from->Records().Get(i, &r);
  if (layer > 0) r.head.Layer = layer;
  // Transform works on a stored item, so the record is appended first and then altered at its new
  // index.
  const int64_t j = AppendRecord(&r);
  Transform(j, transform);
  return j;
}

int64_t TGeomClass::DuplicateMoved(int64_t i, int32_t layer, const TVector3& offset) {
  return CopyFrom(*owner_, i, 0, offset, layer);
}

int64_t TGeomClass::DuplicateTransformed(int64_t i, int32_t layer, const TGeomTransform& transform) {
  return CopyTransformed(*owner_, i, transform, layer);
}

void TGeomClass::Clear() {
  records_.Clear();
  flags_.Clear();
}

// Writing the flag word at the record's own index keeps the two stores equally long, which
// deletion by a shared map relies on.
int64_t TGeomClass::AppendRecord(const void* record) {
  const int64_t i = records_.Append(record);
  const uint16_t zero = 0;
  flags_.Put(i, &zero);
  return i;
}

// With five items of which 2 and 4 are selected, index 0 gives 1, 0, 2, 0, 3. Index 2 gives 1, 0,
// 2, 3, 4 whatever is selected. Count() is virtual, so the same code numbers regions by their own
// store.
void TGeomClass::BuildRenumberMap(int64_t index, TSwapLong& map) const {
  map.Create();
  int32_t next = 0;
  for (int64_t i = 1; i <= Count(); ++i) {
    const bool gone = (index == 0 && flags_.HasFlag(i, kFlagsSelected)) || i == index;
    map.Add(gone ? 0 : ++next);
  }
}

// What goes is settled in the map before either store shrinks. Records and flags therefore lose
// the same items, although the flags that made the choice are themselves thinned out in the second
// pass.
void TGeomClass::DeleteMarked(int64_t index) {
  TSwapLong map;
  BuildRenumberMap(index, map);
  renumberMap_ = &map;
  auto gone = [&map](int64_t i, void*, void*) { return map.GetValue(i) == 0; };
  records_.DeleteWhere(nullptr, gone);
  flags_.DeleteWhere(nullptr, gone);
  // The regions are renumbered before the owner's callback runs, so a listener already finds the
  // new item numbers in them.
  if (kind_ >= kGeomPoints && kind_ <= kGeomArcs) {
    owner_->Regions().RenumberItems(kind_, map);
    owner_->DoRenumber(this, map);
  }
  renumberMap_ = nullptr;
}

// The item must be a complete record of this store's kind, because RecordSize() bytes are copied
// from it. Its layer has to be equal; the tolerance applies to the geometry only.
int64_t TGeomClass::FindItem(const void* item, double tol) {
  if (kind_ < kGeomPoints || kind_ > kGeomArcs) return 0;
  TAnyRecord want;
  std::memcpy(&want, item, size_t(records_.RecordSize()));
  auto near = [tol](const TVector3& a, const TVector3& b) { return PointDistance(a, b) <= tol; };
  TAnyRecord r;
  for (int64_t i = 1; i <= records_.Count(); ++i) {
    records_.Get(i, &r);
    if (r.head.Layer != want.head.Layer) continue;
    bool match = false;
    switch (kind_) {
      case kGeomPoints:
        match = near(r.point.P, want.point.P);
        break;
      case kGeomLines:
        // A line has no direction here, so it also matches with its ends exchanged.
        match = (near(r.line.P1, want.line.P1) && near(r.line.P2, want.line.P2)) ||
                (near(r.line.P1, want.line.P2) && near(r.line.P2, want.line.P1));
        break;
      default: {
        const double radius = PointDistance(r.arc.Centre, r.arc.Start);
        // The tolerance is a distance, so for the sweep it is turned into an angle at the rim:
        // 0.01 at radius 10 allows about 0.001 radians.
        match = near(r.arc.Centre, want.arc.Centre) && near(r.arc.Start, want.arc.Start) &&
                std::fabs(r.arc.Sweep - want.arc.Sweep) <= std::atan(tol / radius);
        break;
      }
    }
    if (match) return i;
  }
  return 0;
}

void TGeomClass::Transform(int64_t i, const TGeomTransform& transform) {
  if (kind_ < kGeomPoints || kind_ > kGeomArcs || i < 1 || i > records_.Count()) return;
  TAnyRecord r;
  records_.Get(i, &r);
  // The transform takes a TVector3 by reference, so a packed point goes through a plain copy and
  // back.
  auto apply = [&](TVector3P& p) {
    TVector3 v = p;
    transform(v);
    p = v;
  };
  switch (kind_) {
    case kGeomPoints:
      apply(r.point.P);
      break;
    case kGeomLines:
      apply(r.line.P1);
      apply(r.line.P2);
      break;
    default: {
      // A third point of the arc fixes the image's plane and turning sense,
      // so that a mirror image reverses the normal.
      const double x = std::fabs(r.arc.Sweep) > kPi / 2 ? r.arc.Sweep / 4 : r.arc.Sweep;
      // The third point must not lie in line with Start and Centre, or the cross product below
      // would vanish. A half circle is therefore probed at a quarter of its sweep, pi/4, and a
      // full one at pi/2, while a sweep of 1.2 is used whole.
      TVector3 t;
      // This needs the arc as it was, so it comes before Centre and Start are replaced by their
      // images.
      PointOnCircleAtAngle(r.arc.Centre, r.arc.Start, r.arc.Normal, x, t);
      apply(r.arc.Centre);
      apply(r.arc.Start);
      transform(t);
      TVector3 n;
      VecCross(Sub(r.arc.Start, r.arc.Centre), Sub(t, r.arc.Centre), n);
      VecNormalize(n);
      r.arc.Normal = n;
      break;
    }
  }
  records_.Put(i, &r);
}

// Five records with three flag words gain two zero words; three records with five lose the last
// two. Both stores must be loaded before this is called.
void TGeomClass::MatchFlagsToRecords() {
  if (flags_.Count() > records_.Count()) flags_.TruncateAt(records_.Count() + 1);
  while (flags_.Count() < records_.Count()) flags_.AddZero();
}

void TGeomClass::LoadFromPacked(TPackedFile& container) {
  records_.LoadFromPacked(container, recordBlock_);
  flags_.LoadFromPacked(container, flagBlock_);
  MatchFlagsToRecords();
}

void TGeomClass::SaveToPacked(TPackedFile& container) {
  records_.SaveToPacked(container, recordBlock_);
  flags_.SaveToPacked(container, flagBlock_);
}

// ---- the kinds -----------------------------------------------------------------

TGeomPoint::TGeomPoint(TGeomList* owner)
    : TGeomClass(owner, kGeomPoints, int32_t(sizeof(TGeomPointRec)), 10, 11) {}

TGeomLine::TGeomLine(TGeomList* owner)
    : TGeomClass(owner, kGeomLines, int32_t(sizeof(TGeomLineRec)), 20, 21) {}

TGeomArc::TGeomArc(TGeomList* owner)
    : TGeomClass(owner, kGeomArcs, int32_t(sizeof(TGeomArcRec)), 30, 31) {}

// ---- regions -------------------------------------------------------------------

namespace {
constexpr uint16_t kRegionEntryBlock = 40;
constexpr uint16_t kRegionItemBlock = 41;
constexpr uint16_t kRegionFlagBlock = 42;
constexpr int32_t kRegionEntrySize = 8;
}  // namespace

// The base class's record store is set up but stays empty, as regions live in regionFile_.
// Whatever counts, clears, deletes, loads or saves through records_ therefore has to be
// overridden.
TGeomRegion::TGeomRegion(TGeomList* owner)
    : TGeomClass(owner, kGeomRegions, kRegionEntrySize, kRegionEntryBlock, kRegionFlagBlock) {
  regionFile_.CreateSimple(kRegionEntrySize, int32_t(sizeof(TGeomRgnItem)));
}

// A region has no layer of its own and answers with that of its first item. A first item that is
// itself a region gives 0, which also rules out endless recursion.
int32_t TGeomRegion::GetLayer(int64_t i) {
  if (i < 1 || i > Count() || regionFile_.GetSubCount(i) < 1) return 0;
  TGeomRgnItem first;
  regionFile_.GetSubItem(i, 1, &first);
  TGeomClass* store = first.Kind == kGeomRegions ? nullptr : owner_->GetKind(first.Kind);
  return store ? store->GetLayer(first.Index) : 0;
}

void TGeomRegion::Clear() {
  regionFile_.Clear();
  flags_.Clear();
}

int64_t TGeomRegion::AddRegion(const TGeomRgnDataArray& items) {
  if (items.empty()) return 0;
  uint8_t entry[kRegionEntrySize] = {};
  // The entry comes first because the items are attached to it by its number.
  const int64_t i = regionFile_.Add(entry);
  regionFile_.AddSubItems(i, int64_t(items.size()), items.data());
  const uint16_t zero = 0;
  flags_.Put(i, &zero);
  return i;
}

void TGeomRegion::GetItems(int64_t i, TGeomRgnDataArray& items) const {
  const int64_t n = (i >= 1 && i <= regionFile_.Count()) ? regionFile_.GetSubCount(i) : 0;
  items.resize(size_t(n));
  if (n > 0) regionFile_.GetSubItems(i, items.data());
}

int64_t TGeomRegion::FindRegion(const TGeomRgnDataArray& items) const {
  TGeomRgnDataArray have;
  for (int64_t r = 1; r <= regionFile_.Count(); ++r) {
    GetItems(r, have);
    if (have.size() != items.size()) continue;
    bool all = true;
    for (const TGeomRgnItem& want : items) {
      bool found = false;
      for (const TGeomRgnItem& h : have)
        if (h.Kind == want.Kind && h.Index == want.Index) {
          found = true;
          break;
        }
      if (!found) {
        all = false;
        break;
      }
    }
    if (all) return r;
  }
  return 0;
}

// The map only picks the entries to drop and is not passed on, unlike in the base class, where
// regions hold numbers of the deleted items.
void TGeomRegion::DeleteMarked(int64_t index) {
  TSwapLong map;
  BuildRenumberMap(index, map);
  auto gone = [&map](int64_t i, void*, void*) { return map.GetValue(i) == 0; };
  regionFile_.DeleteWhere(nullptr, gone);
  flags_.DeleteWhere(nullptr, gone);
}

// The selection flags serve as marks for the regions to delete, so the present selection is put
// aside first and cleared.
void TGeomRegion::RenumberItems(int32_t kind, TSwapLong& map) {
  SaveSelection();
  SelectAll(false);
  bool marked = false;
  for (int64_t r = 1; r <= regionFile_.Count(); ++r) {
    const int64_t n = regionFile_.GetSubCount(r);
    for (int64_t j = 1; j <= n; ++j) {
      TGeomRgnItem item;
      regionFile_.GetSubItem(r, j, &item);
      if (item.Kind != kind) continue;
      item.Index = map.GetValue(item.Index);
      regionFile_.PutSubItem(r, j, &item);
      if (item.Index == 0) {
        // The region is only marked here; deleting it at once would shift the numbers of the
        // regions the loop has yet to visit.
        SetFlag(r, kFlagsSelected, true);
        marked = true;
      }
    }
  }
  if (marked) DeleteMarked(0);
  RestoreSelection();
}

void TGeomRegion::LoadFromPacked(TPackedFile& container) {
  regionFile_.LoadFromPacked(container, kRegionEntryBlock, kRegionItemBlock);
  // The flags are matched to regionFile_ in place, because MatchFlagsToRecords measures against
  // records_, which is empty for regions.
  flags_.LoadFromPacked(container, kRegionFlagBlock);
  while (flags_.Count() > regionFile_.Count()) flags_.TruncateAt(regionFile_.Count() + 1);
  while (flags_.Count() < regionFile_.Count()) flags_.AddZero();
}

void TGeomRegion::SaveToPacked(TPackedFile& container) {
  regionFile_.SaveToPacked(container, kRegionEntryBlock, kRegionItemBlock);
  flags_.SaveToPacked(container, kRegionFlagBlock);
}

// On false the items before the failing one already carry new numbers, so the caller must discard
// the array. A kind outside 1 to 3 or a null map also gives false.
bool RemapRegionItems(TGeomRgnDataArray& items, TSwapLong* const maps[3]) {
  for (TGeomRgnItem& item : items) {
    if (item.Kind < kGeomPoints || item.Kind > kGeomArcs || !maps[item.Kind - 1]) return false;
    item.Index = maps[item.Kind - 1]->GetValue(item.Index);
    if (item.Index < 1) return false;
  }
  return true;
}
