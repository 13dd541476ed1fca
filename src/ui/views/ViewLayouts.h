// The view layouts kept in the model: numbered layouts, each a run of view
// records (one per panel) and a run of splitter records, and per stored view
// a block of visibility entries in each of seven block stores. This module
// reads and writes those stores of the model database; the model view
// desktop turns them into panels and back. Records read from a file are
// checked before they shape the desktop: a layout that would index past its
// stores or walk a splitter tree without end is refused as damaged.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "model/core/KorvDataBase.h"
#include "ui/views/ViewStateRec.h"

class TSwapFile;

struct TLayoutRec {
  int32_t ActiveIndex;     // 1-based
  int32_t MaximizedIndex;  // 0: none maximised
  int32_t FirstView;       // position in the view records
  int32_t ViewCount;
  int32_t FirstSplitter;   // position in the splitter records
  int32_t SplitterCount;
};
static_assert(sizeof(TLayoutRec) == 24);

#pragma pack(push, 1)
struct TSplitterRec {
  uint8_t Vertical;  // 1: the bar separates left and right
  float Position;
  float Start;
  float Length;
  int32_t ParentSplitter;  // 0: the whole desktop
};
#pragma pack(pop)
static_assert(sizeof(TSplitterRec) == 17);

// The seven per-view visibility stores, in the order of the view's stores.
enum TLayoutBlock : int32_t {
  lbPartsShown, lbSectLinesShown, lbSectPlanesShown, lbLayerVisible, lbLayerIdent, lbArchVisible, lbArchIdent,
  lbCount
};

// The item count of each block store as the model holds them now.
struct TLayoutCounts {
  int64_t n[lbCount] = {};
};
TLayoutCounts CurrentLayoutCounts(const TKorvDataBase& db);

// A stored layout that cannot be turned into panels.
class ELayoutDamaged : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TViewLayoutStore {
 public:
  explicit TViewLayoutStore(TKorvDataBase& db) : db_(db) {}

  TSwapFile& Layouts() const { return db_.ViewStore(TKorvDataBase::vsLayouts); }
  TSwapFile& Splitters() const { return db_.ViewStore(TKorvDataBase::vsPanels); }
  TSwapFile& Views() const { return db_.ViewStore(TKorvDataBase::vsViewStates); }
  TSwapFile& Block(TLayoutBlock b) const;

  int64_t LayoutCount() const;
  // False (and a zero record) when a is not a layout.
  bool ReadLayout(int32_t a, TLayoutRec& r) const;
  void WriteLayout(int32_t a, const TLayoutRec& r);
  // False (and a zero record) when k is not a position of the view records.
  bool ReadView(int64_t k, TViewStateRec& r) const;
  void WriteView(int64_t k, const TViewStateRec& r);
  bool ReadSplitter(int64_t k, TSplitterRec& r) const;
  void WriteSplitter(int64_t k, const TSplitterRec& r);

  // View records first..first+count-1 and their blocks go; layouts behind
  // them move down.
  void DeleteStoredViews(int32_t first, int32_t count, const TLayoutCounts& c);
  void DeleteStoredSplitters(int32_t first, int32_t count);

  // Block k of a block store into a view's store of n entries: copied when
  // the block store holds it, otherwise n default entries (shown; storeys
  // six bytes of 1).
  void BlockToView(TLayoutBlock b, int64_t k, int64_t n, TSwapFile& view) const;
  // The view's first n entries into block k (missing ones as defaults).
  void ViewToBlock(TLayoutBlock b, int64_t k, int64_t n, const TSwapFile& view);

  // Throws ELayoutDamaged when layout a names runs outside its stores, or
  // when its splitters do not form a tree in order (a parent that is the
  // splitter itself, a later one or none of the layout's), lie outside the
  // desktop, or a view names a splitter the layout does not have.
  void CheckLayout(int32_t a) const;

 private:
  TKorvDataBase& db_;
};
