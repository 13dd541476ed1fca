// The stores of the background geometry: points, lines and arcs as
// fixed-length records that begin with a 16-byte head (layer, colour, line
// type, width), and regions as runs of references to those items. Each store
// keeps one flag word per item (selection), and deleting items renumbers the
// regions that refer to them, so that a region never points at an item that
// is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/PackedVector.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/SwapFile.h"

class TGeomList;

// The layer of a polyline that TGeomClass::AppendPolyline made.
int32_t PolylineLayer(const TAzonPoliRec& entry);
class TPackedFile;

#pragma pack(push, 1)
// colour: -1 by layer, -2 and -3 the owner's default colour, otherwise RGB;
// line type: -1 by layer, -2 gives 0; width: -1 by layer, -2 gives 0.25.
struct GeomItemHeader {
  int32_t Layer;  // 1-based index into the owner's layer table
  int32_t Color;
  int32_t LineType;
  float Width;
};
struct TGeomPointRec {
  GeomItemHeader Head;
  TVector3P P;
};
struct TGeomLineRec {
  GeomItemHeader Head;
  TVector3P P1;
  TVector3P P2;
};
// Runs from Start about Centre by Sweep (radians), counter-clockwise about
// Normal for a positive sweep.
struct TGeomArcRec {
  GeomItemHeader Head;
  TVector3P Start;
  double Sweep;
  TVector3P Centre;
  TVector3P Normal;
};
// One item of a region: a point (1), line (2) or arc (3) by its index.
struct TGeomRgnItem {
  int32_t Kind;
  int32_t Index;
  int32_t Extra;  // carried along unchanged
};
#pragma pack(pop)
static_assert(sizeof(GeomItemHeader) == 16);
static_assert(sizeof(TGeomPointRec) == 40);
static_assert(sizeof(TGeomLineRec) == 64);
static_assert(sizeof(TGeomArcRec) == 96);
static_assert(offsetof(TGeomArcRec, Sweep) == 40);
static_assert(offsetof(TGeomArcRec, Centre) == 48);
static_assert(offsetof(TGeomArcRec, Normal) == 72);
static_assert(sizeof(TGeomRgnItem) == 12);

using TGeomRgnDataArray = std::vector<TGeomRgnItem>;

struct GeomDrawStyle {
  int32_t Color = 0;
  uint8_t LineType = 0;
  float Width = 0.25f;
};

// Maps a point onto its image.
using TGeomTransform = std::function<void(TVector3& p)>;

constexpr int32_t kGeomPoints = 1;
constexpr int32_t kGeomLines = 2;
constexpr int32_t kGeomArcs = 3;
constexpr int32_t kGeomRegions = 4;

class TGeomClass {
 public:
  TGeomClass(TGeomList* owner, int32_t kind, int32_t recordSize, uint16_t recordBlock,
             uint16_t flagBlock);
  virtual ~TGeomClass();
  TGeomClass(const TGeomClass&) = delete;
  TGeomClass& operator=(const TGeomClass&) = delete;

  TGeomList* Owner() const { return owner_; }
  int32_t Kind() const { return kind_; }
  TSwapFile& Records() { return records_; }
  TFlagsObj& Flags() { return flags_; }

  virtual void GetDrawStyle(int64_t i, GeomDrawStyle& style);
  virtual void GetAttributes(int64_t i, GeomItemHeader& head);
  virtual void SetAttributes(int64_t i, const GeomItemHeader& head);
  virtual int64_t Count() const { return records_.Count(); }
  virtual int32_t GetLayer(int64_t i);
  virtual int32_t GetColor(int64_t i);
  virtual void SetColor(int64_t i, int32_t color);
  virtual void SetLayer(int64_t i, int32_t layer);
  // Adds item i to the list as one polyline (its points; an arc cut into
  // chords: divisor > 0 the chord tolerance R / divisor, else count > 0 that
  // many segments, else the given chord tolerance).
  virtual void AppendPolyline(TAzonPoliListObj& list, int64_t i, double chord, int32_t count,
                              double divisor);
  // Item i of the same kind in source, on layer (> 0) or its own, moved by
  // offset and appended; the new index, 0 when nothing was added. x is not used.
  virtual int64_t CopyFrom(TGeomList& source, int64_t i, double x, const TVector3& offset,
                           int32_t layer);
  virtual int64_t CopyTransformed(TGeomList& source, int64_t i, const TGeomTransform& transform,
                                  int32_t layer);
  int64_t Duplicate(int64_t i, int32_t layer) { return DuplicateMoved(i, layer, TVector3{}); }
  int64_t DuplicateMoved(int64_t i, int32_t layer, const TVector3& offset);
  int64_t DuplicateTransformed(int64_t i, int32_t layer, const TGeomTransform& transform);
  virtual void Clear();
  // Removes item index, or every selected item for 0, and renumbers.
  virtual void DeleteMarked(int64_t index);
  // The first item on the same layer that matches within tol; 0 when none.
  virtual int64_t FindItem(const void* item, double tol);
  virtual void Transform(int64_t i, const TGeomTransform& transform);
  virtual void LoadFromPacked(TPackedFile& container);
  virtual void SaveToPacked(TPackedFile& container);

  // Appends a record and a zero flag word; the new index.
  int64_t AppendRecord(const void* record);
  bool HasFlag(int64_t i, uint16_t mask) const { return flags_.HasFlag(i, mask); }
  void SetFlag(int64_t i, uint16_t mask, bool on) { flags_.SetFlagState(i, mask, on); }
  int64_t SelectedCount() const { return flags_.SelectedCount(); }
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }

 protected:
  // Old index -> new index (0: deleted) of the items to delete.
  void BuildRenumberMap(int64_t index, TSwapLong& map) const;
  // Moves every point of a record of this kind.
  void MoveRecord(void* record, const TVector3& offset) const;
  bool ReadHead(int64_t i, GeomItemHeader& head) const;
  // Keeps one flag word per record after a load of damaged blocks.
  void MatchFlagsToRecords();

  TGeomList* owner_;
  int32_t kind_;
  TSwapFile records_;
  TFlagsObj flags_;
  uint16_t recordBlock_;
  uint16_t flagBlock_;
  TSwapLong* renumberMap_ = nullptr;  // only while DeleteMarked runs
};

class TGeomPoint : public TGeomClass {
 public:
  explicit TGeomPoint(TGeomList* owner);
};

class TGeomLine : public TGeomClass {
 public:
  explicit TGeomLine(TGeomList* owner);
};

class TGeomArc : public TGeomClass {
 public:
  explicit TGeomArc(TGeomList* owner);
};

class TGeomRegion : public TGeomClass {
 public:
  explicit TGeomRegion(TGeomList* owner);

  void GetDrawStyle(int64_t, GeomDrawStyle&) override {}
  void GetAttributes(int64_t, GeomItemHeader&) override {}
  void SetAttributes(int64_t, const GeomItemHeader&) override {}
  int64_t Count() const override { return regionFile_.Count(); }
  int32_t GetLayer(int64_t i) override;
  int32_t GetColor(int64_t) override { return 0; }
  void SetColor(int64_t, int32_t) override {}
  void SetLayer(int64_t, int32_t) override {}
  void AppendPolyline(TAzonPoliListObj&, int64_t, double, int32_t, double) override {}
  int64_t CopyFrom(TGeomList&, int64_t, double, const TVector3&, int32_t) override { return 0; }
  int64_t CopyTransformed(TGeomList&, int64_t, const TGeomTransform&, int32_t) override { return 0; }
  void Clear() override;
  void DeleteMarked(int64_t index) override;
  int64_t FindItem(const void*, double) override { return 0; }
  void Transform(int64_t, const TGeomTransform&) override {}
  void LoadFromPacked(TPackedFile& container) override;
  void SaveToPacked(TPackedFile& container) override;

  // A new region of the items (nothing for none); its index.
  int64_t AddRegion(const TGeomRgnDataArray& items);
  void GetItems(int64_t i, TGeomRgnDataArray& items) const;
  int64_t FindRegion(const TGeomRgnDataArray& items) const;
  // Items of that kind take their new numbers; a region that loses one goes.
  void RenumberItems(int32_t kind, TSwapLong& map);
  TLongIndexFile& RegionFile() { return regionFile_; }

 private:
  TLongIndexFile regionFile_;
};

// Each item's index through maps[kind - 1] (old -> new); false as soon as
// one maps below 1.
bool RemapRegionItems(TGeomRgnDataArray& items, TSwapLong* const maps[3]);
