/*
 * Edits the layers of the background geometry, both the own ones and those read with DXF files,
 * for the views of one desktop. Names, pens and file paths live in the shared geometry store,
 * while visibility and identifiability live in each view. Edits therefore end in one of two
 * redraws: RedrawAll for shared data, RedrawScope for view states, which reach the active view or
 * all views depending on AllViews. Edits that took effect set Changed, and Refresh turns the full
 * redraws on or off. Layers, positions and views count from 1, files from 0.
 */
#include "ui/views/LayerManager.h"

#include <algorithm>
#include <cctype>

#include "foundation/background/GeomList.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBDimensionObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kStructureEntryText = 5454;
constexpr int32_t kNewLayerText = 5425;
constexpr int32_t kDxfIdentSwitch = 6;
// What a view builds again when its layers change.
constexpr TViewChangeSet kLayerParts{0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 37, 38};
// A new own layer: black, solid, 0.15 mm, shown and identifiable in every view.
constexpr float kNewLayerWeight = 0.15f;
constexpr uint16_t kNewLayerFlags = 9;

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which a plain char can give for
  // letters outside ASCII.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWithSeparator(const std::string& s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

// Length of the folder part with its separator: 9 for "C:\plans\a.dxf", and 0 for a name without a
// folder.
size_t FolderEnd(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

TLayerManager::TLayerManager(TModellViewDesktop& desktop) : desktop_(desktop) {}

// Fetched from the desktop's database on each call instead of being kept. The desktop must have a
// database.
TGeomList& TLayerManager::Geometry() const { return desktop_.Database->Background(); }

TLayerRec TLayerManager::Layer(int32_t layer) const {
  TLayerRec r{};
  Geometry().GetLayerRecord(layer, r);
  return r;
}

std::string TLayerManager::LayerName(int32_t layer) const { return Layer(layer).Name.Get(); }

std::string TLayerManager::StructureEntryName() { return ProgramText(kStructureEntryText); }
std::string TLayerManager::NewLayerBaseName() { return ProgramText(kNewLayerText); }

int32_t TLayerManager::OwnLayerCount() const { return Geometry().UserLayers().Count(); }
int32_t TLayerManager::FileCount() const { return Geometry().DXFFiles().Count(); }

std::string TLayerManager::FilePath(int32_t file) const {
  const TDXFFileRec* f = Geometry().DXFFiles().GetItem(file);
  return f ? f->FileName : std::string();
}

// Returns layer numbers ordered by name. The comparison is by character code, so "Wall" comes
// before "axis", and layers of equal name keep their order in the list.
std::vector<int32_t> TLayerManager::SortedOwnLayers() const {
  const TKorvLayers& own = Geometry().UserLayers();
  std::vector<std::pair<std::string, int32_t>> named;
  for (int32_t p = 1; p <= own.Count(); ++p) named.emplace_back(LayerName(own.LayerAt(p)), own.LayerAt(p));
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int32_t> out;
  for (const auto& n : named) out.push_back(n.second);
  return out;
}

std::vector<int32_t> TLayerManager::FileLayers(int32_t file) const {
  std::vector<int32_t> out;
  const TDXFFileRec* f = Geometry().DXFFiles().GetItem(file);
  if (!f) return out;
  for (int64_t k = 1; k <= f->Layers.Count(); ++k) out.push_back(f->Layers.GetValue(k));
  return out;
}

// Turns a position, as SortedFileLayers returns it, into a layer number. An unknown file or
// position gives 0, which is no layer and is turned away by the range checks of SetStates and
// PutLayer.
int32_t TLayerManager::FileLayer(int32_t file, int32_t position) const {
  const TDXFFileRec* f = Geometry().DXFFiles().GetItem(file);
  return f && position >= 1 && position <= f->Layers.Count() ? f->Layers.GetValue(position) : 0;
}

// Unlike SortedOwnLayers this returns positions within the file, not layer numbers. Layers 12 and
// 15 named "B" and "A" give 2, 1.
std::vector<int32_t> TLayerManager::SortedFileLayers(int32_t file) const {
  const std::vector<int32_t> layers = FileLayers(file);
  std::vector<std::pair<std::string, int32_t>> named;
  for (size_t k = 0; k < layers.size(); ++k) named.emplace_back(LayerName(layers[k]), int32_t(k + 1));
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int32_t> out;
  for (const auto& n : named) out.push_back(n.second);
  return out;
}

// ---- visibility and identifiability ----

template <class F>
void TLayerManager::ForScope(F&& f) const {
  // Without AllViews only the active view is visited, and with no active view nothing is called.
  if (AllViews) {
    for (int32_t i = 1; i <= desktop_.ViewCount(); ++i)
      if (TViewPanel* v = desktop_.View(i)) f(*v);
  } else if (TViewPanel* v = desktop_.ActiveView()) {
    f(*v);
  }
}

// The active view answers even when AllViews is set. No active view, or a layer beyond the view's
// list, counts as hidden.
bool TLayerManager::IsVisible(int32_t layer) const {
  const TViewPanel* v = desktop_.ActiveView();
  return v && layer >= 1 && layer <= v->LayerVisible.Count() && v->LayerVisible.GetValue(layer);
}

bool TLayerManager::IsIdentifiable(int32_t layer) const {
  const TViewPanel* v = desktop_.ActiveView();
  return v && layer >= 1 && layer <= v->LayerIdent.Count() && v->LayerIdent.GetValue(layer);
}

TLayerShare TLayerManager::FileVisibility(int32_t file) const {
  const std::vector<int32_t> layers = FileLayers(file);
  const auto n = std::count_if(layers.begin(), layers.end(), [&](int32_t l) { return IsVisible(l); });
  // Zero is tested first so that a file without layers, or an unknown one, gives lsNone; the
  // second test alone would call it lsAll.
  return n == 0 ? lsNone : size_t(n) == layers.size() ? lsAll : lsSome;
}

TLayerShare TLayerManager::FileIdentifiability(int32_t file) const {
  const std::vector<int32_t> layers = FileLayers(file);
  const auto n = std::count_if(layers.begin(), layers.end(), [&](int32_t l) { return IsIdentifiable(l); });
  return n == 0 ? lsNone : size_t(n) == layers.size() ? lsAll : lsSome;
}

// All state changes pass through here, so the two flags cannot contradict each other. A layer
// missing from either list of the view is left alone.
void TLayerManager::SetStates(TViewPanel& v, int32_t layer, bool own, bool visible, bool identifiable) {
  if (layer < 1 || layer > v.LayerVisible.Count() || layer > v.LayerIdent.Count()) return;
  // Hidden means not identifiable; identifiable means shown.
  if (!visible) identifiable = false;
  // Has no effect on a hidden layer, because the line before has already cleared identifiable.
  // Hiding wins when a caller passes both.
  if (identifiable) visible = true;
  v.LayerVisible.SetValue(layer, visible);
  v.LayerIdent.SetValue(layer, identifiable);
  // The view's general switches are only turned on here. Hiding one layer leaves them as they are,
  // since other layers still depend on them.
  if (visible) v.SetSwitch(own ? swOwnLayersShown : swDxfShown, 1);
  if (identifiable) v.SetSwitch(own ? swOwnLayersIdent : kDxfIdentSwitch, 1);
  // Asked for even when Refresh is off; the wider redraw comes from RedrawScope.
  v.Invalidate({vcLayerPolys});
}

void TLayerManager::ToggleVisible(int32_t layer, bool own) {
  // The new state is worked out once from the active view and then given to every view in scope.
  // Views that differed before end up alike, instead of each one flipping its own state.
  const bool visible = !IsVisible(layer);
  const bool identifiable = visible && IsIdentifiable(layer);
  ForScope([&](TViewPanel& v) { SetStates(v, layer, own, visible, identifiable); });
  Changed = true;
  RedrawScope();
}

void TLayerManager::ToggleIdentifiable(int32_t layer, bool own) {
  const bool identifiable = !IsIdentifiable(layer);
  // Switching identifiability on also shows the layer; switching it off keeps the visibility of
  // the active view.
  const bool visible = identifiable || IsVisible(layer);
  ForScope([&](TViewPanel& v) { SetStates(v, layer, own, visible, identifiable); });
  Changed = true;
  RedrawScope();
}

void TLayerManager::ToggleFileVisible(int32_t file) {
  // A partly shown file counts as shown: with one of three layers visible the first call hides all
  // three and the next shows all three. Identifiability is cleared both ways.
  const bool show = FileVisibility(file) == lsNone;
  for (int32_t l : FileLayers(file)) ForScope([&](TViewPanel& v) { SetStates(v, l, false, show, false); });
  Changed = true;
  RedrawScope();
}

void TLayerManager::ToggleFileIdentifiable(int32_t file) {
  // As with visibility, a file with only some identifiable layers is switched off first. Layers
  // hidden in the active view stay hidden and not identifiable.
  const bool on = FileIdentifiability(file) == lsNone;
  for (int32_t l : FileLayers(file)) {
    // Only the shown layers become identifiable; hiding none of them.
    const bool visible = IsVisible(l);
    ForScope([&](TViewPanel& v) { SetStates(v, l, false, visible, on && visible); });
  }
  Changed = true;
  RedrawScope();
}

// ---- pens ----

void TLayerManager::PutLayer(int32_t layer, const TLayerRec& r) {
  // Numbers outside the store are dropped, so the pen setters can pass on a selection unchecked.
  if (layer >= 1 && layer <= Geometry().Layers().Count()) Geometry().Layers().Put(layer, &r);
}

void TLayerManager::SetColor(const std::vector<int32_t>& layers, uint32_t color) {
  for (int32_t l : layers) {
    // The whole record is read, changed in one field and written back, which keeps the name and
    // the other pen values. The next two setters work the same way.
    TLayerRec r = Layer(l);
    r.Color = color;
    PutLayer(l, r);
  }
  Changed = true;
  RedrawAll();
}

void TLayerManager::SetPenStyle(const std::vector<int32_t>& layers, uint8_t style) {
  for (int32_t l : layers) {
    TLayerRec r = Layer(l);
    r.PenStyle = style;
    PutLayer(l, r);
  }
  Changed = true;
  RedrawAll();
}

void TLayerManager::SetLineWeight(const std::vector<int32_t>& layers, float weight) {
  for (int32_t l : layers) {
    TLayerRec r = Layer(l);
    r.LineWeight = weight;
    PutLayer(l, r);
  }
  Changed = true;
  RedrawAll();
}

bool TLayerManager::SameColor(const std::vector<int32_t>& layers) const {
  // With no layers there is no common value, and layers[0] below needs at least one.
  if (layers.empty()) return false;
  const uint32_t first = Layer(layers[0]).Color;
  return std::all_of(layers.begin(), layers.end(), [&](int32_t l) { return Layer(l).Color == first; });
}

bool TLayerManager::SamePenStyle(const std::vector<int32_t>& layers) const {
  if (layers.empty()) return false;
  const uint8_t first = Layer(layers[0]).PenStyle;
  return std::all_of(layers.begin(), layers.end(), [&](int32_t l) { return Layer(l).PenStyle == first; });
}

bool TLayerManager::SameLineWeight(const std::vector<int32_t>& layers) const {
  if (layers.empty()) return false;
  const float first = Layer(layers[0]).LineWeight;
  // An exact comparison of floats is enough for weights that SetLineWeight stored from one and the
  // same value.
  return std::all_of(layers.begin(), layers.end(), [&](int32_t l) { return Layer(l).LineWeight == first; });
}

// Works on the drawn items rather than on the layer records: the chosen attributes of each item on
// the given layers become -1, so that the layer's pen applies. Returns true only if some item
// really changed.
bool TLayerManager::TakePenFromLayer(const std::vector<int32_t>& layers, const TPenFromLayer& which) {
  if (layers.empty() || !(which.Color || which.PenStyle || which.Width)) return false;
  const int32_t count = Geometry().Layers().Count();
  // A table by layer number, with slot 0 unused, so each item needs one lookup instead of a search
  // through the list. Layers given twice do no harm.
  std::vector<uint8_t> chosen(size_t(count) + 1, 0);
  for (int32_t l : layers)
    if (l >= 1 && l <= count) chosen[size_t(l)] = 1;
  bool changed = false;
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k) {
    TGeomClass* store = Geometry().GetKind(k);
    for (int64_t i = 1; i <= store->Count(); ++i) {
      const int32_t l = store->GetLayer(i);
      if (l < 1 || l > count || !chosen[size_t(l)]) continue;
      GeomItemHeader h{};
      store->GetAttributes(i, h);
      const GeomItemHeader before = h;
      if (which.Color) h.Color = -1;
      if (which.PenStyle) h.LineType = -1;
      if (which.Width) h.Width = -1.0f;
      // Items that already have -1 in the chosen attributes are not written. A second call with
      // the same choice thus finds nothing to do and leaves Changed alone.
      if (h.Color == before.Color && h.LineType == before.LineType && h.Width == before.Width) continue;
      store->SetAttributes(i, h);
      changed = true;
    }
  }
  if (changed) {
    Changed = true;
    RedrawAll();
  }
  return changed;
}

// ---- names ----

bool TLayerManager::IsOwnNameAllowed(int32_t layer, const std::string& name) const {
  // The name of the structure entry is reserved. The layer's own present name is allowed, as the
  // loop skips that layer, and the comparison is case-sensitive.
  if (name.empty() || name == StructureEntryName()) return false;
  const TKorvLayers& own = Geometry().UserLayers();
  for (int32_t p = 1; p <= own.Count(); ++p)
    if (own.LayerAt(p) != layer && LayerName(own.LayerAt(p)) == name) return false;
  return true;
}

bool TLayerManager::IsFileLayerNameAllowed(int32_t file, int32_t layer, const std::string& name) const {
  if (name.empty()) return false;
  // Names need to be unique only within one file; layers of other files and own layers may share
  // them.
  for (int32_t l : FileLayers(file))
    if (l != layer && LayerName(l) == name) return false;
  return true;
}

// Does not test the name itself; IsOwnNameAllowed and IsFileLayerNameAllowed are the tests to call
// first. An unchanged name leaves Changed as it was.
void TLayerManager::Rename(int32_t layer, const std::string& name) {
  TLayerRec r = Layer(layer);
  if (r.Name.Get() == name) return;
  r.Name.Set(name);
  PutLayer(layer, r);
  Changed = true;
}

std::string TLayerManager::TypedPath(int32_t file, const std::string& typed, bool fullPath) const {
  if (fullPath) return typed;
  const std::string old = FilePath(file);
  // Keeps the folder of the present path: "b.dxf" typed for "C:\plans\a.dxf" gives
  // "C:\plans\b.dxf".
  return old.substr(0, FolderEnd(old)) + typed;
}

bool TLayerManager::IsPathAllowed(int32_t file, const std::string& path) const {
  // Refuses wildcards and a path that ends in a separator, which names a folder and not a file.
  if (path.empty() || path.find_first_of("*?") != std::string::npos || EndsWithSeparator(path)) return false;
  for (int32_t f = 0; f < FileCount(); ++f)
    if (f != file && FilePath(f) == path) return false;
  return true;
}

// Changes only the stored path; nothing is read or moved on disk here.
void TLayerManager::SetFilePath(int32_t file, const std::string& path) {
  TDXFFileRec* f = Geometry().DXFFiles().GetItem(file);
  if (!f || f->FileName == path) return;
  f->FileName = path;
  Changed = true;
}

// ---- adding and deleting ----

int32_t TLayerManager::AddOwnLayer() {
  // The new name is the base text plus one more than the largest number in use. With a base of
  // "Layer", the names "Layer2" and "layer7" give "Layer8"; with no numbered name the result is
  // "Layer1". Gaps are not filled.
  const std::string base = NewLayerBaseName();
  const std::string lowBase = Lower(base);
  int64_t largest = 0;
  auto consider = [&](const std::string& name) {
    if (name.size() < base.size() || Lower(name.substr(0, base.size())) != lowBase) return;
    const std::string rest = name.substr(base.size());
    // A suffix that is not a whole number counts as 0.
    if (rest.empty() || rest.size() > 9 || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return;
    largest = std::max<int64_t>(largest, std::stoll(rest));
  };
  // The structure entry is listed under a name of its own, so its number is taken into account
  // too.
  consider(StructureEntryName());
  const TKorvLayers& own = Geometry().UserLayers();
  for (int32_t p = 1; p <= own.Count(); ++p) consider(LayerName(own.LayerAt(p)));
  const std::string name = base + std::to_string(largest + 1);
  const int32_t layer = Geometry().AddLayer(0, name, 0, 0, kNewLayerWeight, kNewLayerFlags);
  // AddLayer puts the layer into the common store; this entry in the user list is what makes it an
  // own layer.
  Geometry().UserLayers().Add(layer);
  Changed = true;
  return layer;
}

void TLayerManager::DeleteLayers(const std::vector<int32_t>& layers) {
  // Leaves early so that an empty selection neither sets Changed nor redraws.
  if (layers.empty()) return;
  TGeomList& g = Geometry();
  // All layers are marked before any is removed, so the numbers in the list still mean the same
  // layers while the loop runs.
  g.BeginLayerDelete();
  for (int32_t l : layers) g.MarkLayerDeleted(l);
  g.ApplyLayerDeletes();
  Changed = true;
  RedrawAll();
}

void TLayerManager::DeleteFile(int32_t file) { DeleteLayers(FileLayers(file)); }

void TLayerManager::ClearAllOwn() {
  const TKorvLayers& own = Geometry().UserLayers();
  // The numbers are copied out first, so the walk over the list is finished before the deletion
  // starts.
  std::vector<int32_t> layers;
  for (int32_t p = 1; p <= own.Count(); ++p) layers.push_back(own.LayerAt(p));
  DeleteLayers(layers);
}

void TLayerManager::ClearAllDxf() {
  std::vector<int32_t> layers;
  for (int32_t f = 0; f < FileCount(); ++f)
    for (int32_t l : FileLayers(f)) layers.push_back(l);
  DeleteLayers(layers);
}

// Entry l holds the number of items on layer l; entry 0 stays unused. Items with a layer number
// outside the store are not counted.
std::vector<int64_t> TLayerManager::ItemsPerLayer(bool withDimensions) const {
  const int32_t count = Geometry().Layers().Count();
  std::vector<int64_t> items(size_t(count) + 1, 0);
  auto count1 = [&](int32_t l) {
    if (l >= 1 && l <= count) ++items[size_t(l)];
  };
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k) {
    TGeomClass* store = Geometry().GetKind(k);
    for (int64_t i = 1; i <= store->Count(); ++i) count1(store->GetLayer(i));
  }
  if (withDimensions) {
    const TDBDimensionObj& dims = desktop_.Database->Dimensions();
    for (int64_t i = 1; i <= dims.Count(); ++i) count1(dims.GetLayer(i));
  }
  return items;
}

int32_t TLayerManager::ClearEmptyOwn() {
  // Dimensions count as content here, so an own layer holding nothing but dimensions is kept.
  const std::vector<int64_t> items = ItemsPerLayer(true);
  const TKorvLayers& own = Geometry().UserLayers();
  std::vector<int32_t> empty;
  for (int32_t p = 1; p <= own.Count(); ++p) {
    const int32_t l = own.LayerAt(p);
    if (l >= 1 && size_t(l) < items.size() && items[size_t(l)] == 0) empty.push_back(l);
  }
  DeleteLayers(empty);
  return int32_t(empty.size());
}

// Returns the number of deleted layers and of files that lost all their layers. Two files with
// three and two layers, of which two each are empty, give 4 and 1. Only geometry counts as
// content, not dimensions.
std::pair<int32_t, int32_t> TLayerManager::ClearEmptyDxf() {
  const std::vector<int64_t> items = ItemsPerLayer(false);
  std::vector<int32_t> empty;
  int32_t files = 0;
  for (int32_t f = 0; f < FileCount(); ++f) {
    const std::vector<int32_t> layers = FileLayers(f);
    int32_t gone = 0;
    for (int32_t l : layers)
      if (l >= 1 && size_t(l) < items.size() && items[size_t(l)] == 0) empty.push_back(l), ++gone;
    // A file that had no layers to begin with is not counted as emptied.
    if (!layers.empty() && gone == int32_t(layers.size())) ++files;
  }
  DeleteLayers(empty);
  return {int32_t(empty.size()), files};
}

// For changes to the shared store, such as pens and deletions, which show in every view whatever
// AllViews says.
void TLayerManager::RedrawAll() {
  if (!Refresh) return;
  for (int32_t i = 1; i <= desktop_.ViewCount(); ++i)
    if (TViewPanel* v = desktop_.View(i)) v->Invalidate(kLayerParts);
}

// For visibility and identifiability: views outside the scope kept their states and need no new
// picture.
void TLayerManager::RedrawScope() {
  if (!Refresh) return;
  ForScope([](TViewPanel& v) { v.Invalidate(kLayerParts); });
}
