/*
 * Ties the item stores to a layer table, whose 1-based numbers are also listed by the DXF file
 * records and the user layers. Bringing in another list runs in a fixed order: layers are added
 * and give a map from old to new numbers, items are copied through that map, and regions follow
 * through maps of the copied items. Deleting layers rewrites every such reference before the table
 * itself shrinks. Saving packs all parts as blocks of an inner container, which becomes one block
 * of the outer one.
 */
#include "foundation/background/GeomList.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/TextProcs.h"
#include "platform/system/SysFiles.h"
#include "platform/system/Strings.h"
#include "platform/system/SysLocale.h"

// While this is null, ReloadDXFFile answers false and leaves the geometry as it was.
TDXFReadProc DXFReadProc = nullptr;

namespace {

// These ids count within the inner container only, which they share with the blocks 10 to 42 of
// the item stores.
constexpr uint16_t kLayerBlock = 1000;
constexpr uint16_t kFileListBlock = 1001;
constexpr uint16_t kUserLayerBlock = 1002;
constexpr uint16_t kCurrentUserLayerBlock = 1003;
constexpr int32_t kMaxLayerName = 32;
constexpr float kDefaultWidth = 0.25f;
constexpr int32_t kDefaultUserLayerText = 5396;
constexpr uint16_t kDefaultUserLayerFlags = 9;
constexpr int32_t kReloadTitleText = 472;
constexpr int32_t kReloadQuestionText = 5448;

std::string AsciiUpper(std::string s) {
  // The cast keeps bytes above 127 from reaching toupper as negative values, which it does not
  // accept.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Halfway between the strongest and the weakest channel, from 0 to 255, with red in the low byte:
// 0x0000FF gives (255 + 0) / 2 = 127 and white gives 255.
int32_t Lightness(int32_t color) {
  const int32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

// Value i, the values between the count and i becoming 0.
void SetLong(TSwapLong& store, int64_t i, int32_t value) {
  if (i < 1) return;
  while (store.Count() < i - 1) store.Add(0);
  // For i = 5 in a store of two values the loop has added values 3 and 4, so this one comes next
  // in line.
  store.SetValue(i, value);
}

// The two must be different stores, as the target is emptied before the source is read.
void CopyLongs(TSwapLong& to, const TSwapLong& from) {
  to.Clear();
  for (int64_t i = 1; i <= from.Count(); ++i) to.Add(from.GetValue(i));
}

// A store of int32 written as count, record size and the values.
void AppendLongStore(TPackedFile& container, uint16_t id, const TSwapLong& store) {
  // Three values take 20 bytes: the count, the size 4 and three times 4 bytes.
  const int32_t n = int32_t(store.Count()), size = 4;
  container.AppendBytes(id, &n, 4);
  container.AppendBytes(id, &size, 4);
  for (int64_t i = 1; i <= store.Count(); ++i) {
    const int32_t v = store.GetValue(i);
    container.AppendBytes(id, &v, 4);
  }
}

// Reads what AppendLongStore wrote from the block being read; false when
// the block ends early or the record size is not 4.
bool ReadLongStore(TPackedFile& container, TSwapLong& store) {
  store.Clear();
  int32_t n = 0, size = 0;
  if (!container.ReadBytes(&n, 4) || !container.ReadBytes(&size, 4) || n < 0 || size != 4)
    return false;
  for (int32_t i = 0; i < n; ++i) {
    int32_t v;
    // The values read so far stay in the store; TKorvLayers::LoadFromPacked clears it on failure,
    // while a file record fails as a whole.
    if (!container.ReadBytes(&v, 4)) return false;
    store.Add(v);
  }
  return true;
}

}  // namespace

// ---- DXF file records ------------------------------------------------------------

void TDXFFileRec::Assign(const TDXFFileRec& other) {
  FileName = other.FileName;
  FileTime = other.FileTime;
  FileSize = other.FileSize;
  CopyLongs(Layers, other.Layers);
  ChordTolerance = other.ChordTolerance;
  Scale = other.Scale;
  LengthUnit = other.LengthUnit;
  Offset = other.Offset;
  Option = other.Option;
}

// The fields follow one another without tags, so ReadFrom has to take them in the same order and
// with the same sizes. Appending lets several records share one block.
void TDXFFileRec::WriteTo(TPackedFile& c, uint16_t id) {
  const int32_t n = int32_t(FileName.size());
  c.AppendBytes(id, &n, 4);
  if (n > 0) c.AppendBytes(id, FileName.data(), n);
  c.AppendBytes(id, &FileTime, 8);
  c.AppendBytes(id, &FileSize, 4);
  AppendLongStore(c, id, Layers);
  c.AppendBytes(id, &ChordTolerance, 8);
  c.AppendBytes(id, &Scale, 8);
  c.AppendBytes(id, &LengthUnit, 4);
  c.AppendBytes(id, &Offset, 24);
  c.AppendBytes(id, &Option, 1);
}

// Reading goes on from where the container stands, so successive calls take successive records.
bool TDXFFileRec::ReadFrom(TPackedFile& c) {
  int32_t n = 0;
  if (!c.ReadBytes(&n, 4) || n < 0) return false;
  // The name is read piecewise, so that a damaged length cannot ask for more
  // memory than the block holds.
  FileName.clear();
  char chunk[256];
  for (int32_t left = n; left > 0;) {
    // A name of 600 bytes arrives in pieces of 256, 256 and 88.
    const int32_t k = std::min<int32_t>(left, int32_t(sizeof chunk));
    if (!c.ReadBytes(chunk, k)) return false;
    FileName.append(chunk, size_t(k));
    left -= k;
  }
  return c.ReadBytes(&FileTime, 8) && c.ReadBytes(&FileSize, 4) && ReadLongStore(c, Layers) &&
         c.ReadBytes(&ChordTolerance, 8) && c.ReadBytes(&Scale, 8) && c.ReadBytes(&LengthUnit, 4) &&
         c.ReadBytes(&Offset, 24) && c.ReadBytes(&Option, 1);
}

// ---- the list of DXF files -------------------------------------------------------

TDXFFileRec* TDXFFileList::GetItem(int32_t i) const {
  // Files count from 0, whereas layers and items count from 1; a position outside the list gives
  // null.
  return i >= 0 && i < Count() ? files_[size_t(i)].get() : nullptr;
}

// The target position counts after the removal: moving 0 to 2 in A, B, C gives B, C, A.
void TDXFFileList::Move(int32_t from, int32_t to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  auto rec = std::move(files_[size_t(from)]);
  files_.erase(files_.begin() + from);
  files_.insert(files_.begin() + to, std::move(rec));
}

void TDXFFileList::Delete(int32_t i) {
  if (i >= 0 && i < Count()) files_.erase(files_.begin() + i);
}

// Deletes the layers the file brought, and with them their items. There is no need to erase the
// record here, because it goes once its layer list is empty.
void TDXFFileList::RemoveFile(int32_t i) {
  TDXFFileRec* rec = GetItem(i);
  if (!rec) return;
  owner_->BeginLayerDelete();
  for (int64_t k = 1; k <= rec->Layers.Count(); ++k) owner_->MarkLayerDeleted(rec->Layers.GetValue(k));
  // This ends in ApplyLayerMap, which may destroy the record, so rec must not be used afterwards.
  owner_->ApplyLayerDeletes();
}

void TDXFFileList::RemoveFileByName(const std::string& name) {
  const std::string key = AsciiUpper(name);
  // Counting down keeps the positions still to be visited in place when record i drops out.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (AsciiUpper(files_[size_t(i)]->FileName) == key) RemoveFile(i);
}

// With a map that takes 4 to 3, 5 to 0 and 6 to 4, a file listing 4, 5, 6 is left with 3, 4.
void TDXFFileList::ApplyLayerMap(TSwapLong& map) {
  for (auto& rec : files_) {
    TSwapLong kept;
    kept.Create();
    for (int64_t k = 1; k <= rec->Layers.Count(); ++k) {
      const int32_t to = map.GetValue(rec->Layers.GetValue(k));
      if (to != 0) kept.Add(to);
    }
    CopyLongs(rec->Layers, kept);
  }
  std::erase_if(files_, [](const std::unique_ptr<TDXFFileRec>& r) { return r->Layers.Count() == 0; });
}

void TDXFFileList::SaveToPacked(TPackedFile& c, uint16_t id) {
  // The records are appended, so without this the new data would follow what the block already
  // held.
  c.DeleteBlock(id);
  const int32_t n = Count();
  c.AppendBytes(id, &n, 4);
  for (auto& rec : files_) rec->WriteTo(c, id);
}

bool TDXFFileList::LoadFromPacked(TPackedFile& c, uint16_t id) {
  Clear();
  int32_t n = 0;
  if (!c.BeginRead(id) || !c.ReadBytes(&n, 4) || n < 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    auto rec = std::make_unique<TDXFFileRec>();
    // A damaged record ends the reading; the ones before it stay in the list.
    if (!rec->ReadFrom(c)) return false;
    files_.push_back(std::move(rec));
  }
  return true;
}

// ---- the model's own layers ------------------------------------------------------

TKorvLayers::TKorvLayers(TGeomList* owner) : owner_(owner) { layers_.Create(); }

void TKorvLayers::Clear() {
  layers_.Clear();
  current_ = 0;
}

// current_ is a 1-based position in layers_, while the values in layers_ are layer numbers of the
// owner's table. An empty list gets a new layer; otherwise only a position out of range is put
// back to the first.
void TKorvLayers::EnsureDefaultLayer() {
  if (Count() == 0) {
    const int32_t layer = owner_->AddLayer(1, ProgramText(kDefaultUserLayerText), 0, 0, 0,
                                           kDefaultUserLayerFlags);
    layers_.Add(layer);
    current_ = 1;
  } else if (current_ < 1 || current_ > Count()) {
    current_ = 1;
  }
}

int32_t TKorvLayers::CurrentLayer() const {
  return current_ >= 1 && current_ <= Count() ? layers_.GetValue(current_) : 0;
}

// A position out of range falls back to the first layer, or to 0 when there is none, so that
// current_ never points past the list.
void TKorvLayers::SetCurrent(int32_t pos) {
  if (pos >= 1 && pos <= Count()) current_ = pos;
  else current_ = Count() > 0 ? 1 : 0;
}

// Takes a layer number, not a position; one that is not listed leaves the choice as it was.
void TKorvLayers::SelectLayer(int32_t layer) {
  const int64_t pos = layers_.IndexOf(layer);
  if (pos > 0) current_ = int32_t(pos);
}

// A bad position and a layer missing from the table both give a zeroed record, so the caller never
// sees leftover contents.
void TKorvLayers::GetLayerRecordAt(int32_t pos, TLayerRec& record) const {
  if (pos < 1 || pos > Count() || !owner_->GetLayerRecord(layers_.GetValue(pos), record))
    std::memset(&record, 0, sizeof record);
}

// Without a current layer the negative codes have nothing to refer to and give 0; a line type of 0
// or more comes back unchanged.
int32_t TKorvLayers::CurrentLineType(int32_t lineType) const {
  if (lineType < 0 && CurrentLayer() == 0) return 0;
  return owner_->ResolveLineType(CurrentLayer(), lineType);
}

void TKorvLayers::FillCombo(TStrings& items) const {
  items.BeginUpdate();
  items.Clear();
  for (int32_t pos = 1; pos <= Count(); ++pos) {
    TLayerRec r;
    GetLayerRecordAt(pos, r);
    // The position travels in the object pointer. It is a number and no object, so it must be
    // neither followed nor freed.
    items.AddObject(r.Name.Get(), reinterpret_cast<TObject*>(uintptr_t(uint32_t(pos))));
  }
  items.EndUpdate();
}

void TKorvLayers::ApplyLayerMap(TSwapLong& map) {
  TSwapLong kept;
  kept.Create();
  for (int64_t k = 1; k <= layers_.Count(); ++k) {
    const int32_t to = map.GetValue(layers_.GetValue(k));
    if (to != 0) kept.Add(to);
  }
  CopyLongs(layers_, kept);
  // As a position, current_ can end up past the shortened list, and then the first layer takes
  // over.
  if (current_ > Count()) current_ = Count() > 0 ? 1 : 0;
  // Listeners are called when this list is already renumbered but the owner's table is not, since
  // ApplyLayerDeletes shrinks the table only after this call.
  if (owner_->OnUserLayersRenumbered) owner_->OnUserLayersRenumbered(map);
}

void TKorvLayers::SaveToPacked(TPackedFile& c, uint16_t id) {
  c.DeleteBlock(id);
  AppendLongStore(c, id, layers_);
}

// A damaged list is dropped whole. The current position lies in a block of its own, so it stays 0
// until the owner sets it.
void TKorvLayers::LoadFromPacked(TPackedFile& c, uint16_t id) {
  if (!c.BeginRead(id) || !ReadLongStore(c, layers_)) layers_.Clear();
  current_ = 0;
}

// ---- the background geometry -----------------------------------------------------

TGeomList::TGeomList(bool checkNames)
    : points_(std::make_unique<TGeomPoint>(this)),
      lines_(std::make_unique<TGeomLine>(this)),
      arcs_(std::make_unique<TGeomArc>(this)),
      regions_(std::make_unique<TGeomRegion>(this)),
      dxfFiles_(std::make_unique<TDXFFileList>(this)),
      importRecord_(std::make_unique<TDXFFileRec>()),
      userLayers_(std::make_unique<TKorvLayers>(this)) {
  layerTable_.Create();
  layerTable_.DuplicateCheck = checkNames;
  layerMap_.Create();
}

TGeomList::~TGeomList() = default;

TGeomClass* TGeomList::GetKind(int32_t kind) const {
  switch (kind) {
    case kGeomPoints: return points_.get();
    case kGeomLines: return lines_.get();
    case kGeomArcs: return arcs_.get();
    case kGeomRegions: return regions_.get();
    default: return nullptr;
  }
}

int64_t TGeomList::TotalCount() const {
  return points_->Count() + lines_->Count() + arcs_->Count() + regions_->Count();
}

void TGeomList::Clear() {
  for (int32_t k = kGeomPoints; k <= kGeomRegions; ++k) GetKind(k)->Clear();
  layerTable_.Clear();
  dxfFiles_->Clear();
  userLayers_->Clear();
}

int32_t TGeomList::AddLayer(int32_t id, const std::string& name, int32_t color, uint8_t lineType,
                            float width, uint16_t flags) {
  return layerTable_.AddLayer(id, name, uint32_t(color), lineType, width, flags);
}

// An item with -1 on a layer whose own colour is -3 ends at DefaultColor, as does one whose layer
// is not in the table. Real colours pass on to the check against the background.
int32_t TGeomList::ResolveColor(int32_t layer, int32_t color) const {
  int32_t c = color;
  if (color == -1) {
    TLayerRec r;
    if (layerTable_.GetLayer(layer, r) && int32_t(r.Color) != -3) c = int32_t(r.Color);
    else c = DefaultColor;
  } else if (color == -2 || color == -3) {
    c = DefaultColor;
  }
  // Before the settings exist, scheme 1 is assumed.
  const int32_t scheme = ProgramSettings ? ProgramSettings->GetColorScheme() : 1;
  // Colours that would vanish on the scheme's background take the default.
  if (scheme == 1 && Lightness(c) >= 240) return DefaultColor;
  // White, with lightness 255, is replaced under scheme 1, and 0x0F0F0F, with 15, under scheme 4.
  // Other schemes let every colour through.
  if (scheme == 4 && Lightness(c) <= 15) return DefaultColor;
  return c;
}

int32_t TGeomList::ResolveLineType(int32_t layer, int32_t lineType) const {
  if (lineType == -1) {
    TLayerRec r;
    return layerTable_.GetLayer(layer, r) ? int32_t(r.PenStyle) : 0;
  }
  return lineType == -2 ? 0 : lineType;
}

float TGeomList::ResolveWidth(int32_t layer, float width) const {
  // Comparing floats for equality works here because -1 and -2 are represented exactly.
  if (width == -1.0f) {
    TLayerRec r;
    return layerTable_.GetLayer(layer, r) ? float(r.LineWeight) : kDefaultWidth;
  }
  return width == -2.0f ? kDefaultWidth : width;
}

std::unique_ptr<TAzonPoliListObj> TGeomList::BuildPolylineList(double divisor, int32_t count,
                                                                double chord) {
  std::vector<uint8_t> chosen(size_t(layerTable_.Count()));
  for (int32_t l = 1; l <= int32_t(layerTable_.Count()); ++l) {
    TLayerRec r;
    layerTable_.GetLayer(l, r);
    // Bit 0 of the layer's flags decides; layer l lies at l - 1, the indexing
    // BuildLayerPolylineList expects.
    chosen[size_t(l - 1)] = (r.Flags & 1) ? 1 : 0;
  }
  return BuildLayerPolylineList(chosen, divisor, count, chord);
}

std::unique_ptr<TAzonPoliListObj> TGeomList::BuildLayerPolylineList(
    const std::vector<uint8_t>& chosen, double divisor, int32_t count, double chord) {
  auto list = std::make_unique<TAzonPoliListObj>();
  list->Create();
  // Regions are left out, as they add no outline beyond that of their items.
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k) {
    TGeomClass* store = GetKind(k);
    for (int64_t i = 1; i <= store->Count(); ++i) {
      const int32_t l = store->GetLayer(i);
      // An item on layer 0, or on one beyond the end of chosen, is skipped.
      if (l >= 1 && size_t(l) <= chosen.size() && chosen[size_t(l - 1)] != 0)
        store->AppendPolyline(*list, i, chord, count, divisor);
    }
  }
  // The bounds depend on the vertices, so they are worked out once all entries are in.
  list->UpdateBounds(0);
  return list;
}

// Deleting layers takes three steps in this order: begin, mark each layer, apply. Any number of
// layers thus costs a single pass over the items.
void TGeomList::BeginLayerDelete() { layerTable_.BeginDelete(); }

void TGeomList::MarkLayerDeleted(int32_t layer) { layerTable_.MarkDeleted(layer); }

void TGeomList::ApplyLayerDeletes() {
  // With layer 2 of four marked, the map reads 1, 0, 2, 3: an item on layer 3 moves to 2, and one
  // on layer 2 is deleted.
  TSwapLong& map = layerTable_.KeepMap();
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k) {
    TGeomClass* store = GetKind(k);
    // The selection marks the items to delete, so an earlier one must be cleared first or its
    // items would go too.
    store->SelectAll(false);
    for (int64_t i = 1; i <= store->Count(); ++i) {
      const int32_t l = store->GetLayer(i);
      // An item on no layer of the table belongs to none of the deleted ones.
      if (l < 1 || l > map.Count()) continue;
      const int32_t to = map.GetValue(l);
      if (to != 0) store->SetLayer(i, to);
      else store->SetFlag(i, kFlagsSelected, true);
    }
    store->DeleteMarked(0);
  }
  dxfFiles_->ApplyLayerMap(map);
  userLayers_->ApplyLayerMap(map);
  // This comes last because the table handed out the map by reference and the steps above still
  // work with the old numbering.
  layerTable_.ApplyDeletes();
}

void TGeomList::CopyLayerTransformed(int32_t layer, int32_t newLayer, const TGeomTransform& transform) {
  TSwapLong maps[3];
  TSwapLong* const mapPtrs[3] = {&maps[0], &maps[1], &maps[2]};
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k) {
    TGeomClass* store = GetKind(k);
    TSwapLong& map = maps[k - 1];
    map.Create();
    // The count is taken before copying. The copies are appended to the same store and may lie on
    // the same layer, so a loop up to the live count might never end.
    const int64_t n = store->Count();
    for (int64_t i = 1; i <= n; ++i)
      map.Add(store->GetLayer(i) == layer
                  ? int32_t(store->DuplicateTransformed(i, newLayer > 0 ? newLayer : 0, transform))
                  : 0);
  }
  // Items that were not copied stand as 0 in the maps, so only a region whose items all lie on the
  // copied layer gets a twin.
  AddMappedRegions(*this, mapPtrs);
}

void TGeomList::AddMappedRegions(TGeomList& source, TSwapLong* const maps[3]) {
  TGeomRgnDataArray items;
  // The source can be this list itself, in which case the loop adds to the store it reads; the
  // fixed count keeps it to the regions that were there before.
  const int64_t n = source.Regions().Count();
  for (int64_t r = 1; r <= n; ++r) {
    source.Regions().GetItems(r, items);
    // A region with even one item that has no image is left out, and so is one whose items already
    // form a region here.
    if (RemapRegionItems(items, maps) && regions_->FindRegion(items) == 0) regions_->AddRegion(items);
  }
}

// Regions need no step of their own, as they hold item numbers and no coordinates.
void TGeomList::TransformAll(const TGeomTransform& transform) {
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k) {
    TGeomClass* store = GetKind(k);
    for (int64_t i = 1; i <= store->Count(); ++i) store->Transform(i, transform);
  }
}

// Changes the source as well: its import record then lists the layer numbers of this list.
// ImportFrom relies on that when it copies the record.
void TGeomList::CopyLayersFrom(TGeomList& source, TSwapLong& map) {
  map.Clear();
  TSwapLong& listed = source.ImportRecord().Layers;
  for (int32_t i = 1; i <= int32_t(source.Layers().Count()); ++i) {
    TLayerRec r;
    source.Layers().GetLayer(i, r);
    const int32_t to = layerTable_.AddLayer(r.Id, r.Name.Get(), r.Color, r.PenStyle, r.LineWeight,
                                            r.Flags);
    map.Add(to);
    SetLong(listed, i, to);
  }
}

void TGeomList::ImportFrom(TGeomList& source, const TVector3& offset, double x) {
  CopyLayersFrom(source, layerMap_);
  auto rec = std::make_unique<TDXFFileRec>();
  // Must follow CopyLayersFrom, or the new file record would list the source's layer numbers.
  rec->Assign(source.ImportRecord());
  dxfFiles_->Add(std::move(rec));
  TSwapLong maps[3];
  TSwapLong* const mapPtrs[3] = {&maps[0], &maps[1], &maps[2]};
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k) {
    TGeomClass* from = source.GetKind(k);
    maps[k - 1].Create();
    // Each source item adds exactly one value, 0 if nothing was copied, so that position j in the
    // map always belongs to item j.
    for (int64_t j = 1; j <= from->Count(); ++j)
      maps[k - 1].Add(int32_t(GetKind(k)->CopyFrom(source, j, x, offset,
                                                    layerMap_.GetValue(from->GetLayer(j)))));
  }
  AddMappedRegions(source, mapPtrs);
}

// Differs from ImportFrom in adding no file record, so the new layers belong to no DXF file of
// this list.
void TGeomList::ImportTransformed(TGeomList& source, const TGeomTransform& transform) {
  CopyLayersFrom(source, layerMap_);
  TSwapLong maps[3];
  TSwapLong* const mapPtrs[3] = {&maps[0], &maps[1], &maps[2]};
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k) {
    TGeomClass* from = source.GetKind(k);
    maps[k - 1].Create();
    for (int64_t j = 1; j <= from->Count(); ++j)
      maps[k - 1].Add(int32_t(GetKind(k)->CopyTransformed(source, j, transform,
                                                          layerMap_.GetValue(from->GetLayer(j)))));
  }
  AddMappedRegions(source, mapPtrs);
}

void TGeomList::MergeFrom(TGeomList& source, const TVector3& offset, double x) {
  // Fills the layer map, so it has to come before the items are copied.
  MergeLayersAndFiles(source, layerMap_);
  // The regions come along on the copied items, as an import brings them.
  TSwapLong maps[3];
  TSwapLong* const mapPtrs[3] = {&maps[0], &maps[1], &maps[2]};
  for (int32_t k = kGeomPoints; k <= kGeomArcs; ++k) {
    TGeomClass* from = source.GetKind(k);
    maps[k - 1].Create();
    for (int64_t j = 1; j <= from->Count(); ++j)
      maps[k - 1].Add(int32_t(GetKind(k)->CopyFrom(source, j, x, offset, layerMap_.GetValue(from->GetLayer(j)))));
  }
  AddMappedRegions(source, mapPtrs);
}

void TGeomList::MergeLayersAndFiles(TGeomList& source, TSwapLong& map) {
  map.Clear();
  // Layers 1 to 3 start out mapped onto themselves and keep that unless a loop below gives them a
  // new number. Later gaps are filled with 0 by SetLong.
  for (int32_t i = 1; i <= 3; ++i) map.Add(i);
  TKorvLayers& theirs = source.UserLayers();
  for (int32_t pos = 1; pos <= theirs.Count(); ++pos) {
    const int32_t layer = theirs.LayerAt(pos);
    TLayerRec r;
    if (!source.GetLayerRecord(layer, r)) continue;
    std::string name = r.Name.Get();
    if (layerTable_.IndexOfName(name) > 0) {
      // MaxLayerSuffix gives -1 when no numbered name exists, so a second "Walls" becomes
      // "Walls_0" and the next one "Walls_1".
      name += "_" + std::to_string(MaxLayerSuffix(layerTable_, name) + 1);
      if (name.size() > size_t(kMaxLayerName)) name.resize(size_t(kMaxLayerName));
    }
    const int32_t to = layerTable_.AddLayer(r.Id, name, r.Color, r.PenStyle, r.LineWeight, r.Flags);
    userLayers_->Add(to);
    SetLong(map, layer, to);
  }
  for (int32_t f = 0; f < source.DXFFiles().Count(); ++f) {
    TDXFFileRec* from = source.DXFFiles().GetItem(f);
    auto copy = std::make_unique<TDXFFileRec>();
    copy->Assign(*from);
    // Each try starts from the source's name, so the numbers replace one another instead of piling
    // up: plan_0.dxf, then plan_1.dxf.
    for (int32_t n = 0; HasDXFFile(copy->FileName); ++n)
      copy->FileName = InsertBeforeExtension(from->FileName, "_" + std::to_string(n));
    for (int64_t k = 1; k <= copy->Layers.Count(); ++k) {
      const int32_t layer = copy->Layers.GetValue(k);
      TLayerRec r;
      source.GetLayerRecord(layer, r);
      const int32_t to =
          layerTable_.AddLayer(r.Id, r.Name.Get(), r.Color, r.PenStyle, r.LineWeight, r.Flags);
      // The map serves the items copied later, while the next line turns the copied file record to
      // the same new numbers.
      SetLong(map, layer, to);
      copy->Layers.SetValue(k, to);
    }
    dxfFiles_->Add(std::move(copy));
  }
}

bool TGeomList::IsDXFFileChanged(const TDXFFileRec& rec) const {
  double time = 0;
  // A file whose time cannot be read counts as unchanged, so no reload is offered for it.
  if (!sys::FileModifiedTime(rec.FileName, time)) return false;
  // A later time is enough, and so is a size that differs in either direction.
  return time > rec.FileTime || sys::FileSize(rec.FileName) != int64_t(rec.FileSize);
}

bool TGeomList::ReloadDXFFile(int32_t i) {
  TDXFFileRec* rec = dxfFiles_->GetItem(i);
  if (!rec || !DXFReadProc) return false;
  std::string error;
  std::unique_ptr<TGeomList> read = DXFReadProc(*rec, error);
  // A drawing that cannot be read again keeps what was read before.
  if (!read) {
    if (!error.empty()) ShowError(error);
    return false;
  }
  // The freshly read list takes over the placement of the old record, so that the drawing returns
  // to where it was.
  read->ImportRecord().Offset = rec->Offset;
  // Copied out now because removing the file below destroys rec.
  const double scale = rec->Scale;
  const int32_t before = dxfFiles_->Count();
  dxfFiles_->RemoveFile(i);
  // Removing the layers drops the record with them; one without layers stays.
  if (dxfFiles_->Count() == before) dxfFiles_->Delete(i);
  ImportGeometry(*read, scale);
  // The imported record stands last and goes back to the old position; the minimum covers a list
  // that has become shorter than i.
  dxfFiles_->Move(dxfFiles_->Count() - 1, std::min(i, dxfFiles_->Count() - 1));
  if (OnChanged) OnChanged();
  return true;
}

bool TGeomList::ReloadChangedDXFFiles() {
  bool any = false;
  // A reloaded file returns to position i, so the loop neither skips a file nor visits one twice.
  for (int32_t i = 0; i < dxfFiles_->Count(); ++i) {
    TDXFFileRec* rec = dxfFiles_->GetItem(i);
    if (!IsDXFFileChanged(*rec)) continue;
    const std::string question = ProgramText(kReloadTitleText) + "|" +
                                 FormatTextArgs(ProgramText(kReloadQuestionText), {rec->FileName});
    // A refusal leaves the record untouched, so the next call asks again while the file still
    // differs.
    if (AskYesNo(question, 1) && ReloadDXFFile(i)) any = true;
  }
  return any;
}

bool TGeomList::HasDXFFile(const std::string& name) const {
  const std::string key = sys::UpperCase(name);
  for (int32_t i = 0; i < dxfFiles_->Count(); ++i)
    if (sys::UpperCase(dxfFiles_->GetItem(i)->FileName) == key) return true;
  return false;
}

bool TGeomList::HasDXFLayers() const {
  for (int32_t i = 0; i < dxfFiles_->Count(); ++i)
    if (dxfFiles_->GetItem(i)->Layers.Count() > 0) return true;
  return false;
}

void TGeomList::DoRenumber(TGeomClass* store, TSwapLong& map) {
  if (OnRenumber) OnRenumber(store, map);
}

void TGeomList::LoadFromPacked(TPackedFile& container, uint16_t blockId) {
  // If the block is missing, empty or unreadable, this container stays empty and the parts below
  // load from nothing.
  TPackedFile inner;
  inner.Create();
  int64_t length = 0;
  if (container.FindBlock(blockId, length) > 0 && length > 0) {
    std::vector<uint8_t> data(static_cast<size_t>(length));
    if (container.ReadBlock(blockId, data.data(), length)) inner.PutRange(1, length, data.data());
  }
  layerTable_.LoadFromPacked(inner, kLayerBlock);
  // The file list and the user layers are replaced, not cleared, so pointers taken from the former
  // ones are no longer valid.
  dxfFiles_ = std::make_unique<TDXFFileList>(this);
  dxfFiles_->LoadFromPacked(inner, kFileListBlock);
  userLayers_ = std::make_unique<TKorvLayers>(this);
  userLayers_->LoadFromPacked(inner, kUserLayerBlock);
  int32_t current = 0;
  if (inner.GetBlockSize(kCurrentUserLayerBlock) == 4) inner.ReadBlock(kCurrentUserLayerBlock, &current, 4);
  // SetCurrent checks against the number of user layers, so they must be loaded by now. Without a
  // stored position the 0 selects the first layer.
  userLayers_->SetCurrent(current);
  for (int32_t k = kGeomPoints; k <= kGeomRegions; ++k) GetKind(k)->LoadFromPacked(inner);
}

// The inner container is filled completely before its bytes are copied out, and they go into the
// outer one as a single block.
void TGeomList::SaveToPacked(TPackedFile& container, uint16_t blockId) {
  TPackedFile inner;
  inner.Create();
  for (int32_t k = kGeomPoints; k <= kGeomRegions; ++k) GetKind(k)->SaveToPacked(inner);
  layerTable_.SaveToPacked(inner, kLayerBlock);
  dxfFiles_->SaveToPacked(inner, kFileListBlock);
  userLayers_->SaveToPacked(inner, kUserLayerBlock);
  const int32_t current = userLayers_->Current();
  inner.WriteBlock(kCurrentUserLayerBlock, &current, 4);
  std::vector<uint8_t> data(size_t(inner.Count()));
  if (!data.empty()) inner.GetRange(1, inner.Count(), data.data());
  container.WriteBlock(blockId, data.data(), int32_t(data.size()));
}

// Among "Walls", "Walls_2" and "Walls_07" the answer for "Walls" is 7. A longer name such as
// "Walls_old_12" counts too, which merely leaves a gap in the numbering.
int32_t MaxLayerSuffix(const TLayerListFile& table, const std::string& name) {
  int32_t best = -1;
  for (int32_t i = 1; i <= int32_t(table.Count()); ++i) {
    TLayerRec r;
    table.GetLayer(i, r);
    const std::string s = r.Name.Get();
    if (s.compare(0, name.size(), name) != 0) continue;
    const size_t bar = s.rfind('_');
    if (bar == std::string::npos || bar + 1 >= s.size()) continue;
    const std::string tail = s.substr(bar + 1);
    // Nine digits at most keep the number within int32_t, as 999999999 lies below 2147483647.
    if (tail.size() > 9 || !std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    best = std::max(best, int32_t(std::stol(tail)));
  }
  return best;
}

std::string InsertBeforeExtension(const std::string& fileName, const std::string& text) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a folder, so "dir.v2/plan" comes back unchanged, while
  // "dir/plan.dxf" with "_0" becomes "dir/plan_0.dxf".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName;
  const std::string ext = fileName.substr(dot);
  const size_t at = fileName.find(ext);
  return fileName.substr(0, at) + text + fileName.substr(at);
}
