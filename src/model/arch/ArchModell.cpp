// The store of the architectural model: records, floors, flags, fills and
// layers, deletion in one compacting pass, the check after loading.
#include "model/arch/ArchModell.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/arch/ArchFloorBatch.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/DBReszletObj.h"
#include "model/stores/ObjDrotvaz.h"

namespace {

// Keeps the model in flat arrays joined by 1-based runs (first, count): objects own polygons and
// stat polygons, polygons own vertices and openings, openings own vertices. Merging appends an
// object's runs at the ends of the stores, while deletion and the check after loading both go
// through Compact, which rewrites the stores in one pass and passes an old-to-new number map to
// the database. Changed drops the derived counts and the wireframe after such edits. Floors are
// found or inserted through TArchFloorBatch, whose keys become floor numbers only when it
// finishes.
constexpr int32_t kErrorBadArchObjects = 105;

// Compares byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which bytes above 127 can be in a plain char.
bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
      return false;
  return true;
}

// A run (first, count) lies inside a store of total records; an empty run
// is always valid.
bool ArchRunInside(int32_t first, int32_t count, size_t total) {
  if (count == 0) return true;
  if (count < 0 || first < 1) return false;
  // Summed in 64 bits so that a large first and count cannot wrap round and pass. The run (5, 3)
  // ends at record 7, so it fits a total of 7 but not 6.
  return int64_t(first) - 1 + int64_t(count) <= int64_t(total);
}

// Tests the 3 origin and 9 matrix values together.
bool ArchPolygonFinite(const TArchPolygonRec& p) {
  // Copied out: the record is packed.
  double values[12];
  std::memcpy(values, p.Origin, sizeof p.Origin);
  std::memcpy(values + 3, p.Matrix, sizeof p.Matrix);
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Does no range check of its own: callers test the run with ArchRunInside first. An empty run
// gives true.
bool ArchVerticesFinite(const std::vector<TArchVertexRec>& store, int32_t first, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const TArchVertexRec& v = store[size_t(first - 1 + k)];
    if (!std::isfinite(v.X) || !std::isfinite(v.Y) || !std::isfinite(v.Z)) return false;
  }
  return true;
}

// The run must already be checked against from, and the two vectors must differ, since insert may
// not take a range of its own container. An empty run returns before first is used, so first may
// be 0.
template <class T>
void AppendRun(std::vector<T>& to, const std::vector<T>& from, int32_t first, int32_t count) {
  if (count <= 0) return;
  to.insert(to.end(), from.begin() + (first - 1), from.begin() + (first - 1 + count));
}

// Where the kept records of one store go during a deletion: down the same
// array, or into a fresh one that replaces it at the end.
template <class T>
class TArchSink {
 public:
  TArchSink(std::vector<T>& store, bool inPlace) : store_(store), inPlace_(inPlace) {
    if (!inPlace_) fresh_.reserve(store.size());
  }
  // The 1-based index the next record gets.
  int32_t Next() const { return int32_t(written_) + 1; }
  // In place, the write position must not have passed the record still to be read; RunsInOrder
  // establishes that before the mode is chosen.
  void Push(const T& r) {
    if (inPlace_) store_[written_] = r;
    else fresh_.push_back(r);
    ++written_;
  }
  // Moves the run (first, count) of the store to the end of what is kept;
  // its new first record, 0 for an empty run.
  int32_t MoveRun(int32_t first, int32_t count) {
    if (count <= 0) return 0;
    const int32_t at = Next();
    const T* from = store_.data() + (first - 1);
    // The old and new places may overlap, as when 6 records move down by 2, so memmove is used and
    // not memcpy. This needs records that can be copied as plain bytes.
    if (inPlace_) std::memmove(static_cast<void*>(store_.data() + written_), from, size_t(count) * sizeof(T));
    else fresh_.insert(fresh_.end(), from, from + count);
    written_ += size_t(count);
    return at;
  }
  // Until this call the store keeps its old size, which Compact relies on for its range checks
  // while it is still reading.
  void Finish() {
    if (inPlace_) store_.resize(written_);
    else store_.swap(fresh_);
  }

 private:
  std::vector<T>& store_;
  bool inPlace_;
  std::vector<T> fresh_;
  size_t written_ = 0;
};

// Whether each non-empty run of a list starts where the one before ended,
// beginning at record 1, and the runs fill the store exactly.
template <class Rec, class First, class Count>
bool ArchRunsBackToBack(const std::vector<Rec>& owners, size_t total, First first, Count count) {
  int64_t next = 1;
  for (const Rec& r : owners) {
    const int32_t n = count(r);
    // Empty runs are skipped whatever their first says. The runs (1, 4), (0, 0), (5, 2) take next
    // from 1 to 5 to 7 and fill a store of 6 exactly.
    if (n == 0) continue;
    if (n < 0 || first(r) != next) return false;
    next += n;
  }
  return next - 1 == int64_t(total);
}

}  // namespace

TArchModell::TArchModell(TKorvDataBase* database) : database_(database) {}
TArchModell::~TArchModell() = default;

void TArchModell::Clear() {
  ClearGeometry();
  layers_.clear();
  fills_.clear();
  fillData_.clear();
  floors_.clear();
}

// Layers, fills and floors stay, so new objects can still refer to them by number; Clear drops
// those as well.
void TArchModell::ClearGeometry() {
  objects_.clear();
  polygons_.clear();
  vertices_.clear();
  openings_.clear();
  openingVertices_.clear();
  statPolygons_.clear();
  statVertices_.clear();
  flags_.clear();
  counts_.clear();
  ClearWireframe();
}

// Emptying the counts is what makes GetTypeFloorCounts rebuild them, since it expects at least one
// row.
void TArchModell::Changed() {
  counts_.clear();
  ClearWireframe();
}

// On a bad number the record is filled with zeros, so a caller does not read leftovers from an
// earlier object.
bool TArchModell::GetObject(int32_t i, TArchObjectRec& r) const {
  if (i < 1 || i > GetObjectCount()) {
    std::memset(&r, 0, sizeof r);
    return false;
  }
  r = objects_[size_t(i - 1)];
  return true;
}

// 0 lies outside the kinds 1 to 6 that Validate accepts, so it can stand for no such object.
uint16_t TArchModell::GetObjectType(int32_t i) const {
  return i >= 1 && i <= GetObjectCount() ? objects_[size_t(i - 1)].Kind : 0;
}

int32_t TArchModell::GetObjectFloor(int32_t i) const {
  return i >= 1 && i <= GetObjectCount() ? objects_[size_t(i - 1)].Floor : 0;
}

void TArchModell::GetObjectLayers(int32_t i, TArchRetegV& layers) const {
  layers.clear();
  if (i < 1 || i > GetObjectCount()) return;
  const int32_t f = objects_[size_t(i - 1)].Fill;
  TArchReteg entry{};
  // Without a valid fill the whole thickness is reported as one layer with a stock name and no
  // fill id.
  if (f <= 0 || f > int32_t(fills_.size())) {
    entry.Name.Set(ProgramText(2941));
    entry.Thickness = float(GetObjectMaxThickness(i));
    layers.push_back(entry);
    return;
  }
  const TArchFillRec& fill = fills_[size_t(f - 1)];
  // Only a fill with two or more components is split into layers. One whose run does not fit the
  // store falls through and is reported as a single layer.
  if (fill.ComponentCount > 1 && ArchRunInside(fill.FirstComponent, fill.ComponentCount, fillData_.size())) {
    for (int32_t k = 0; k < fill.ComponentCount; ++k) {
      const TArchFillData& c = fillData_[size_t(fill.FirstComponent - 1 + k)];
      TArchReteg part{};
      // A component whose fill number is invalid still gives a layer with its thickness, but
      // without name or id, so the build-up keeps its full depth.
      if (c.Fill >= 1 && c.Fill <= int32_t(fills_.size())) {
        part.FillId = fills_[size_t(c.Fill - 1)].Id;
        part.Name = fills_[size_t(c.Fill - 1)].Name;
      }
      part.Thickness = float(c.Thickness);
      layers.push_back(part);
    }
    return;
  }
  entry.FillId = fill.Id;
  entry.Name = fill.Name;
  // A fill thickness of 0 means the fill sets none, and the object is measured instead.
  entry.Thickness = float(fill.Thickness > 0 ? fill.Thickness : GetObjectMaxThickness(i));
  layers.push_back(entry);
}

// --- Floors ---

int32_t TArchModell::GetFloorLevel(int32_t floor) const {
  // -100 marks a floor number outside the list, since 0 and small negative numbers can be real
  // levels.
  return floor >= 1 && floor <= GetFloorCount() ? floors_[size_t(floor - 1)] : -100;
}

void TArchModell::GetFloorLevelText(int32_t floor, std::string& text) const {
  text = floor >= 1 && floor <= GetFloorCount() ? std::to_string(floors_[size_t(floor - 1)]) : std::string();
}

// The sign of the level picks the text; level 0 has one of its own without a number in it.
void TArchModell::GetFloorName(int32_t floor, std::string& text) const {
  const int32_t level = GetFloorLevel(floor);
  const std::string number = std::to_string(level);
  if (level > 0) text = FormatTextArgs(ProgramText(2944), {number});
  else if (level < 0) text = FormatTextArgs(ProgramText(2942), {number});
  else text = ProgramText(2943);
}

void TArchModell::GetTypeName(int32_t kind, std::string& text) {
  static constexpr int32_t kTexts[5] = {4152, 4145, 4146, 4151, 4153};
  // Kind 6 is a valid object kind but has no name here and gives an empty text.
  text = kind >= 1 && kind <= 5 ? ProgramText(kTexts[kind - 1]) : std::string();
}

// A batch of one floor. The key is turned into a number only after Finish, because an insertion
// can shift the numbers.
int32_t TArchModell::FindOrInsertFloor(int32_t level) {
  TArchFloorBatch floors(*this);
  const int32_t key = floors.Key(level);
  floors.Finish();
  return floors.IndexOfKey(key);
}

const TObjTipSzintA& TArchModell::GetTypeFloorCounts() {
  const size_t rows = size_t(GetFloorCount()) + 1;
  // There is one row more than floors, so a floor number indexes its row directly and row 0 stays
  // empty; columns are kind minus 1. Only the row count is compared here, so an edit that keeps
  // the number of floors must call Changed or old counts are returned.
  if (counts_.size() != rows) {
    counts_.assign(rows, std::array<int32_t, 6>{});
    for (const TArchObjectRec& o : objects_)
      if (o.Floor >= 1 && size_t(o.Floor) < rows && o.Kind >= 1 && o.Kind <= 6) ++counts_[size_t(o.Floor)][o.Kind - 1];
  }
  return counts_;
}

// Counted afresh on each call, so flag changes need no Changed. Objects beyond the end of the
// flags count as not selected.
std::array<int32_t, 6> TArchModell::CountSelectedByType() const {
  std::array<int32_t, 6> counts{};
  for (size_t k = 0; k < objects_.size(); ++k)
    if (k < flags_.size() && (flags_[k] & kArchSelected) && objects_[k].Kind >= 1 && objects_[k].Kind <= 6)
      ++counts[objects_[k].Kind - 1];
  return counts;
}

// --- Flags ---

bool TArchModell::HasFlag(int32_t i, uint16_t mask) const {
  // True when at least one bit of the mask is set, not only when the whole mask is.
  return i >= 1 && size_t(i) <= flags_.size() && (flags_[size_t(i - 1)] & mask) != 0;
}

void TArchModell::SetFlagState(int32_t i, uint16_t mask, bool on) {
  if (i < 1 || size_t(i) > flags_.size()) return;
  uint16_t& f = flags_[size_t(i - 1)];
  f = on ? uint16_t(f | mask) : uint16_t(f & ~mask);
}

void TArchModell::SelectAll(bool on) {
  for (uint16_t& f : flags_) f = on ? uint16_t(f | kArchSelected) : uint16_t(f & ~kArchSelected);
}

int32_t TArchModell::SelectedCount() const {
  int32_t n = 0;
  for (size_t k = 0; k < flags_.size() && k < objects_.size(); ++k) n += (flags_[k] & kArchSelected) ? 1 : 0;
  return n;
}

// The selection is copied into a second bit of the same flag word, replacing the one saved before.
// Compact moves the flags with their objects, so a saved selection survives a deletion.
void TArchModell::SaveSelection() {
  for (uint16_t& f : flags_)
    f = (f & kArchSelected) ? uint16_t(f | kArchSavedSelection) : uint16_t(f & ~kArchSavedSelection);
}

// Objects without the saved bit are deselected. The saved bit stays set, so the same selection can
// be restored again.
void TArchModell::RestoreSelection() {
  for (uint16_t& f : flags_)
    f = (f & kArchSavedSelection) ? uint16_t(f | kArchSelected) : uint16_t(f & ~kArchSelected);
}

// --- Changes ---

void TArchModell::DeleteObjects(int32_t index) {
  std::vector<uint8_t> keep(objects_.size(), 1);
  for (size_t k = 0; k < objects_.size(); ++k) {
    // Index 0 deletes the selected objects, another index just that object. An index past the end
    // keeps everything, yet Compact still runs and reports a change.
    const bool gone = index == 0 ? (k < flags_.size() && (flags_[k] & kArchSelected)) : int32_t(k + 1) == index;
    keep[k] = gone ? 0 : 1;
  }
  Compact(keep);
}

// keep holds one entry per object, 0 for those to remove. Records owned by removed objects are
// simply not copied, which is how they disappear.
void TArchModell::Compact(const std::vector<uint8_t>& keep) {
  // Being declared first, this is destroyed last: the caches are dropped and the database is told
  // after the stores have been rewritten, also when the function is left by an exception.
  struct TFinish {
    TArchModell* self;
    ~TFinish() {
      self->Changed();
      if (self->database_) self->database_->Changed(TDBChangeSet{ckModified});
    }
  } finish{this};

  // Every kept object's runs are moved down in order: in place when the
  // runs lie back to back in object order (as every read and every deletion
  // leaves them), into fresh stores otherwise. Either way the work is linear
  // in the size of the model whatever is deleted.
  const bool inPlace = RunsInOrder();
  TArchSink<TArchObjectRec> objects(objects_, inPlace);
  TArchSink<TArchPolygonRec> polygons(polygons_, inPlace), statPolygons(statPolygons_, inPlace);
  TArchSink<TArchVertexRec> vertices(vertices_, inPlace), openingVertices(openingVertices_, inPlace),
      statVertices(statVertices_, inPlace);
  TArchSink<TArchOpeningRec> openings(openings_, inPlace);
  TArchSink<uint16_t> flags(flags_, inPlace);
  // Holds the new number for each old one, 0 for a removed object: keeping the first and third of
  // three objects gives 1, 0, 2.
  TSwapLong map;
  map.Create();
  for (size_t k = 0; k < objects_.size(); ++k) {
    if (!keep[k]) {
      map.Add(0);
      continue;
    }
    // Worked on as a copy, because its counts and first numbers are rewritten before it is pushed
    // to its new place.
    TArchObjectRec o = objects_[k];
    const uint16_t flag = k < flags_.size() ? flags_[k] : uint16_t(0);
    // A run that leaves its store is treated as empty, so the object itself is kept without those
    // polygons.
    const bool polysInside = ArchRunInside(o.FirstPolygon, o.PolygonCount, polygons_.size());
    const bool statInside = ArchRunInside(o.FirstStatPolygon, o.StatPolygonCount, statPolygons_.size());
    if (!polysInside) o.PolygonCount = 0;
    if (!statInside) o.StatPolygonCount = 0;
    // Read before the polygons are pushed, since Next moves on with every push.
    const int32_t firstPolygon = polygons.Next();
    for (int32_t p = 0; p < o.PolygonCount; ++p) {
      TArchPolygonRec poly = polygons_[size_t(o.FirstPolygon - 1 + p)];
      if (!ArchRunInside(poly.FirstVertex, poly.VertexCount, vertices_.size())) poly.VertexCount = 0;
      if (!ArchRunInside(poly.FirstOpening, poly.OpeningCount, openings_.size())) poly.OpeningCount = 0;
      poly.FirstVertex = vertices.MoveRun(poly.FirstVertex, poly.VertexCount);
      // Openings are numbered in the same way as polygons, and each takes its own vertex run
      // along.
      const int32_t firstOpening = openings.Next();
      for (int32_t h = 0; h < poly.OpeningCount; ++h) {
        TArchOpeningRec op = openings_[size_t(poly.FirstOpening - 1 + h)];
        if (!ArchRunInside(op.FirstVertex, op.VertexCount, openingVertices_.size())) op.VertexCount = 0;
        op.FirstVertex = openingVertices.MoveRun(op.FirstVertex, op.VertexCount);
        openings.Push(op);
      }
      poly.FirstOpening = poly.OpeningCount > 0 ? firstOpening : 0;
      polygons.Push(poly);
    }
    o.FirstPolygon = o.PolygonCount > 0 ? firstPolygon : 0;
    const int32_t firstStat = statPolygons.Next();
    for (int32_t p = 0; p < o.StatPolygonCount; ++p) {
      TArchPolygonRec poly = statPolygons_[size_t(o.FirstStatPolygon - 1 + p)];
      if (!ArchRunInside(poly.FirstVertex, poly.VertexCount, statVertices_.size())) poly.VertexCount = 0;
      poly.FirstVertex = statVertices.MoveRun(poly.FirstVertex, poly.VertexCount);
      statPolygons.Push(poly);
    }
    o.FirstStatPolygon = o.StatPolygonCount > 0 ? firstStat : 0;
    objects.Push(o);
    flags.Push(flag);
    // Push has just advanced the counter, so the number this object received is Next minus 1.
    map.Add(objects.Next() - 1);
  }
  // The sinks are closed only after the loop, because each later object still reads its old runs
  // from these stores and is checked against their old sizes.
  objects.Finish();
  polygons.Finish();
  vertices.Finish();
  openings.Finish();
  openingVertices.Finish();
  statPolygons.Finish();
  statVertices.Finish();
  flags.Finish();
  // Lines, domains and supports refer to objects by number, so they must get the same map or they
  // would point at other objects.
  if (database_) {
    database_->Lines().RenumberArchRefs(map);
    database_->Domains().RemapArchLinks(map);
    TSwapLong& supports = database_->Supports().ArchLinks();
    for (int64_t i = 1; i <= supports.Count(); ++i) {
      const int32_t k = supports.GetValue(i);
      // Links of 0 or less are left as they are. With the map 1, 0, 2 a link to object 3 becomes
      // 2, and a link to the removed object 2 becomes 0.
      if (k > 0) supports.SetValue(i, map.GetValue(k));
    }
  }
}

// Back-to-back runs mean that records are read in store order, so moving them down overwrites only
// what has already been read. The flags must match the objects in number, because an in-place push
// writes into existing elements and does not grow the store.
bool TArchModell::RunsInOrder() const {
  auto first = [](const auto& r) { return r.FirstVertex; };
  auto count = [](const auto& r) { return r.VertexCount; };
  return ArchRunsBackToBack(
             objects_, polygons_.size(), [](const TArchObjectRec& o) { return o.FirstPolygon; },
             [](const TArchObjectRec& o) { return o.PolygonCount; }) &&
         ArchRunsBackToBack(
             objects_, statPolygons_.size(), [](const TArchObjectRec& o) { return o.FirstStatPolygon; },
             [](const TArchObjectRec& o) { return o.StatPolygonCount; }) &&
         ArchRunsBackToBack(polygons_, vertices_.size(), first, count) &&
         ArchRunsBackToBack(
             polygons_, openings_.size(), [](const TArchPolygonRec& p) { return p.FirstOpening; },
             [](const TArchPolygonRec& p) { return p.OpeningCount; }) &&
         ArchRunsBackToBack(openings_, openingVertices_.size(), first, count) &&
         ArchRunsBackToBack(statPolygons_, statVertices_.size(), first, count) && flags_.size() == objects_.size();
}

// Returns how many objects were removed. One bad polygon, opening or vertex run removes the whole
// object; it is not repaired.
int32_t TArchModell::Validate() {
  const int32_t layerCount = int32_t(layers_.size()), fillCount = int32_t(fills_.size());
  const int32_t floorCount = GetFloorCount();
  std::vector<uint8_t> keep(objects_.size(), 1);
  int32_t bad = 0;
  for (size_t k = 0; k < objects_.size(); ++k) {
    const TArchObjectRec& o = objects_[k];
    // An object without a fill is one the reader made from an unknown fill
    // id: it stays, its build-up reads as unnamed.
    bool ok = o.Layer >= 1 && o.Layer <= layerCount && o.Floor >= 1 && o.Floor <= floorCount && o.Fill >= 0 &&
              o.Fill <= fillCount && o.Kind >= 1 && o.Kind <= 6 && o.PolygonCount > 0 &&
              ArchRunInside(o.FirstPolygon, o.PolygonCount, polygons_.size()) &&
              ArchRunInside(o.FirstStatPolygon, o.StatPolygonCount, statPolygons_.size());
    // The loop starts only if the polygon run was found valid above, and stops at the first
    // failure. That keeps the indexing inside the store.
    for (int32_t p = 0; ok && p < o.PolygonCount; ++p) {
      const TArchPolygonRec& poly = polygons_[size_t(o.FirstPolygon - 1 + p)];
      // The order of the tests matters: the vertex run is checked before its vertices are read.
      ok = ArchPolygonFinite(poly) && ArchRunInside(poly.FirstVertex, poly.VertexCount, vertices_.size()) &&
           ArchVerticesFinite(vertices_, poly.FirstVertex, poly.VertexCount) &&
           ArchRunInside(poly.FirstOpening, poly.OpeningCount, openings_.size());
      for (int32_t h = 0; ok && h < poly.OpeningCount; ++h) {
        const TArchOpeningRec& op = openings_[size_t(poly.FirstOpening - 1 + h)];
        ok = ArchRunInside(op.FirstVertex, op.VertexCount, openingVertices_.size()) &&
             ArchVerticesFinite(openingVertices_, op.FirstVertex, op.VertexCount);
      }
    }
    // The stat polygons get the same checks against their own vertex store, but have no openings
    // to test.
    for (int32_t p = 0; ok && p < o.StatPolygonCount; ++p) {
      const TArchPolygonRec& poly = statPolygons_[size_t(o.FirstStatPolygon - 1 + p)];
      ok = ArchPolygonFinite(poly) && ArchRunInside(poly.FirstVertex, poly.VertexCount, statVertices_.size()) &&
           ArchVerticesFinite(statVertices_, poly.FirstVertex, poly.VertexCount);
    }
    if (!ok) {
      keep[k] = 0;
      ++bad;
    }
  }
  // The flag store follows the objects: a short one is padded, a long one cut.
  if (flags_.size() != objects_.size()) flags_.resize(objects_.size(), 0);
  // Removal waits until the loop has finished, because Compact renumbers the objects. The flags
  // are resized before it, since a differing count would rule out the in-place pass.
  if (bad > 0) {
    if (database_) database_->Errors().Add(kErrorBadArchObjects, bad, {}, {}, std::string(), 0);
    Compact(keep);
  }
  return bad;
}

// --- Layers and fills ---

int32_t TArchModell::AddLayer(int32_t id, const std::string& name, int32_t color, uint8_t penStyle, float weight,
                              uint16_t flags) {
  // The name decides, ignoring case, and not the id. A layer that already exists keeps its own id,
  // colour and line style, and the ones passed in are dropped.
  for (size_t k = 0; k < layers_.size(); ++k)
    if (SameNameNoCase(layers_[k].Name.Get(), name)) return int32_t(k + 1);
  TLayerRec layer{};
  layer.Id = id;
  layer.Name.Set(name);
  layer.Color = uint32_t(color);
  layer.PenStyle = penStyle;
  layer.LineWeight = weight;
  layer.Flags = flags;
  layers_.push_back(layer);
  return int32_t(layers_.size());
}

int32_t TArchModell::LayerIndexOfId(int32_t id) const {
  for (size_t k = 0; k < layers_.size(); ++k)
    if (layers_[k].Id == id) return int32_t(k + 1);
  return 0;
}

// Takes the first fill with this id, whether simple or composite. Where the two must be told
// apart, use the two lookups below.
int32_t TArchModell::FillIndexOfId(int32_t id) const {
  for (size_t k = 0; k < fills_.size(); ++k)
    if (fills_[k].Id == id) return int32_t(k + 1);
  return 0;
}

// Simple and composite fills may share an id, so the component count separates them: fewer than 2
// is simple, 2 or more composite.
int32_t TArchModell::FillIndexOfSimpleId(int32_t id) const {
  for (size_t k = 0; k < fills_.size(); ++k)
    if (fills_[k].Id == id && fills_[k].ComponentCount < 2) return int32_t(k + 1);
  return 0;
}

int32_t TArchModell::FillIndexOfCompositeId(int32_t id) const {
  for (size_t k = 0; k < fills_.size(); ++k)
    if (fills_[k].Id == id && fills_[k].ComponentCount >= 2) return int32_t(k + 1);
  return 0;
}

int32_t TArchModell::FindOrAddFill(const std::string& name, int32_t id, bool composite, double thickness) {
  const int32_t found = composite ? FillIndexOfCompositeId(id) : FillIndexOfSimpleId(id);
  if (found > 0) {
    TArchFillRec& f = fills_[size_t(found - 1)];
    // The id is the identity here. A different name or thickness does not make a second fill but
    // replaces the values of the one found, which also shows in the objects already using it.
    if (!SameNameNoCase(f.Name.Get(), name) || f.Thickness != thickness) {
      f.Name.Set(name);
      f.Thickness = thickness;
    }
    return found;
  }
  TArchFillRec f{};
  f.Id = uint16_t(id);
  f.Name.Set(name);
  f.Thickness = thickness;
  fills_.push_back(f);
  return int32_t(fills_.size());
}

int32_t TArchModell::SetCompositeFill(const std::string& name, int32_t id, const TArchFillDataA& components,
                                      double thickness) {
  // The count byte holds at most 255 components.
  const size_t n = std::min<size_t>(components.size(), 255);
  // Only composites are searched, so a simple fill with the same id is left untouched.
  int32_t index = FillIndexOfCompositeId(id);
  if (index == 0) {
    TArchFillRec f{};
    f.Id = uint16_t(id);
    f.Name.Set(name);
    f.Thickness = thickness;
    fills_.push_back(f);
    index = int32_t(fills_.size());
  } else {
    TArchFillRec& f = fills_[size_t(index - 1)];
    f.Name.Set(name);
    f.Thickness = thickness;
    // With an unchanged component count the old run is overwritten in place, so setting the same
    // fill repeatedly does not grow the store.
    if (f.ComponentCount == n && ArchRunInside(f.FirstComponent, f.ComponentCount, fillData_.size())) {
      std::copy(components.begin(), components.begin() + long(n), fillData_.begin() + (f.FirstComponent - 1));
      return index;
    }
  }
  // A fill's components are appended at the end of the store; a run it held
  // before stays behind unreferenced and goes with the next load.
  TArchFillRec& f = fills_[size_t(index - 1)];
  // Taken before the insert: with 12 components stored, the new run starts at 13. An empty list
  // gets 0.
  f.FirstComponent = n > 0 ? int32_t(fillData_.size()) + 1 : 0;
  f.ComponentCount = uint8_t(n);
  fillData_.insert(fillData_.end(), components.begin(), components.begin() + long(n));
  return index;
}

// Returns the fill's number in this model, or 0 if the source has no such fill or its component
// run does not fit; the object then counts as having no fill.
int32_t TArchModell::CopyFill(const TArchModell& source, int32_t fill) {
  if (fill < 1 || fill > int32_t(source.fills_.size())) return 0;
  const TArchFillRec& f = source.fills_[size_t(fill - 1)];
  if (f.ComponentCount < 2) return FindOrAddFill(f.Name.Get(), f.Id, false, f.Thickness);
  if (!ArchRunInside(f.FirstComponent, f.ComponentCount, source.fillData_.size())) return 0;
  // A copy is needed because the fill numbers inside the components are rewritten from the
  // source's numbering to this model's.
  TArchFillDataA components(source.fillData_.begin() + (f.FirstComponent - 1),
                            source.fillData_.begin() + (f.FirstComponent - 1 + f.ComponentCount));
  for (TArchFillData& c : components) {
    // A component with an invalid fill stays in the list with number 0, so its thickness still
    // counts in the build-up.
    if (c.Fill < 1 || c.Fill > int32_t(source.fills_.size())) {
      c.Fill = 0;
      continue;
    }
    const TArchFillRec& simple = source.fills_[size_t(c.Fill - 1)];
    // The component has its own thickness, so the simple fill behind it is passed 0.
    c.Fill = FindOrAddFill(simple.Name.Get(), simple.Id, false, 0.0);
  }
  return SetCompositeFill(f.Name.Get(), f.Id, components, f.Thickness);
}

// For a single object. When merging many, pass one shared batch to the other overload and finish
// it once, so that the renumbering is not repeated per object.
bool TArchModell::MergeObject(const TArchModell& source, int32_t i) {
  TArchFloorBatch floors(*this);
  const bool merged = MergeObject(source, i, floors);
  floors.Finish();
  return merged;
}

bool TArchModell::MergeObject(const TArchModell& source, int32_t i, TArchFloorBatch& floors) {
  if (i < 1 || i > source.GetObjectCount()) return false;
  TArchObjectRec o = source.objects_[size_t(i - 1)];
  // The layer must be copied whole; an object without one is not taken.
  if (o.Layer < 1 || o.Layer > int32_t(source.layers_.size())) return false;
  // The tests that can refuse the object come before the first addition, so a refused object
  // leaves no layer, fill or floor behind.
  if (!ArchRunInside(o.FirstPolygon, o.PolygonCount, source.polygons_.size()) ||
      !ArchRunInside(o.FirstStatPolygon, o.StatPolygonCount, source.statPolygons_.size()))
    return false;
  const TLayerRec& layer = source.layers_[size_t(o.Layer - 1)];
  o.Layer = AddLayer(layer.Id, layer.Name.Get(), int32_t(layer.Color), layer.PenStyle, layer.LineWeight, layer.Flags);
  o.Fill = CopyFill(source, o.Fill);
  // This is a key and not yet a floor number; it becomes one when the batch finishes, so Floor
  // must not be read as a number before that.
  o.Floor = floors.Key(source.GetFloorLevel(o.Floor));
  // The polygons are appended below, so the run starts one past the present end: with 40 polygons
  // stored it starts at 41.
  o.FirstPolygon = o.PolygonCount > 0 ? int32_t(polygons_.size()) + 1 : 0;
  o.FirstStatPolygon = o.StatPolygonCount > 0 ? int32_t(statPolygons_.size()) + 1 : 0;
  // The source record is read again because o already holds this model's numbers, which would pick
  // the wrong polygons from the source.
  const TArchObjectRec& s = source.objects_[size_t(i - 1)];
  for (int32_t p = 0; p < s.PolygonCount; ++p) {
    TArchPolygonRec poly = source.polygons_[size_t(s.FirstPolygon - 1 + p)];
    // A broken inner run is emptied and the object still taken, while a broken polygon run refused
    // it above.
    if (!ArchRunInside(poly.FirstVertex, poly.VertexCount, source.vertices_.size())) poly.VertexCount = 0;
    if (!ArchRunInside(poly.FirstOpening, poly.OpeningCount, source.openings_.size())) poly.OpeningCount = 0;
    const int32_t firstVertex = int32_t(vertices_.size()) + 1;
    AppendRun(vertices_, source.vertices_, poly.FirstVertex, poly.VertexCount);
    const int32_t firstOpening = int32_t(openings_.size()) + 1;
    for (int32_t h = 0; h < poly.OpeningCount; ++h) {
      TArchOpeningRec op = source.openings_[size_t(poly.FirstOpening - 1 + h)];
      if (!ArchRunInside(op.FirstVertex, op.VertexCount, source.openingVertices_.size())) op.VertexCount = 0;
      const int32_t first = int32_t(openingVertices_.size()) + 1;
      AppendRun(openingVertices_, source.openingVertices_, op.FirstVertex, op.VertexCount);
      // The first number is set after the copy, as it depends on whether the run turned out empty.
      op.FirstVertex = op.VertexCount > 0 ? first : 0;
      openings_.push_back(op);
    }
    poly.FirstVertex = poly.VertexCount > 0 ? firstVertex : 0;
    poly.FirstOpening = poly.OpeningCount > 0 ? firstOpening : 0;
    polygons_.push_back(poly);
  }
  for (int32_t p = 0; p < s.StatPolygonCount; ++p) {
    TArchPolygonRec poly = source.statPolygons_[size_t(s.FirstStatPolygon - 1 + p)];
    if (!ArchRunInside(poly.FirstVertex, poly.VertexCount, source.statVertices_.size())) poly.VertexCount = 0;
    const int32_t first = int32_t(statVertices_.size()) + 1;
    AppendRun(statVertices_, source.statVertices_, poly.FirstVertex, poly.VertexCount);
    poly.FirstVertex = poly.VertexCount > 0 ? first : 0;
    statPolygons_.push_back(poly);
  }
  objects_.push_back(o);
  // One flag word per object keeps the two stores equal in length; a merged object arrives
  // unselected, whatever it was in the source.
  flags_.push_back(0);
  Changed();
  // A column's or beam's section exists from the import on.
  if (o.Kind == akColumn || o.Kind == akBeam) GetObjectSection(GetObjectCount());
  return true;
}

// Makes one part for each pair of floor and kind that has objects. The counts come from the cache,
// so the objects must already hold final floor numbers and not batch keys.
void TArchModell::CreateFloorTypeParts() {
  if (!database_) return;
  TDBReszletObj& parts = database_->Parts();
  const TObjTipSzintA& counts = GetTypeFloorCounts();
  // Starts at 1 because row 0 belongs to no floor. Kinds stop at 5, the last one GetTypeName can
  // name.
  for (int32_t floor = 1; floor < int32_t(counts.size()); ++floor)
    for (int32_t kind = 1; kind <= 5; ++kind) {
      // A pair that already has an automatic part is skipped, so that part is neither replaced nor
      // doubled.
      if (counts[size_t(floor)][size_t(kind - 1)] < 1 || parts.FindAutoPart(floor, kind) > 0) continue;
      std::string floorName, kindName;
      GetFloorName(floor, floorName);
      GetTypeName(kind, kindName);
      TPartRec r{};
      r.Name.Set(floorName + " - " + kindName);
      r.Shown = 1;
      r.Reserved42 = 0;
      r.Origin = 1;
      r.Storey = floor;
      r.ObjectType = kind;
      parts.AddPart(r);
    }
}
