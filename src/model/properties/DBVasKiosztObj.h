// The reinforcement actually placed in surface elements or domains: per
// element and layer (1 bottom x, 2 bottom y, 3 top x, 4 top y) a chain of
// bar items, a 34-byte summary per element for the design, and the distinct
// bar layouts of the model, kept in step with the owning table's records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/CodeRecords.h"

class TKorvDataBase;
class TPackedFile;
class TDBVasParObj;

#pragma pack(push, 1)
struct TRebarSummaryRec {
  uint8_t TopDirection;     // 0 x, 1 y: the top-face bars nearest the face
  uint8_t BottomDirection;
  float TopDistance;        // the governing distance of the face
  float BottomDistance;
  uint8_t Reserved[24];
};
#pragma pack(pop)
static_assert(sizeof(TRebarSummaryRec) == 34);
static_assert(offsetof(TRebarSummaryRec, TopDistance) == 2);
static_assert(offsetof(TRebarSummaryRec, BottomDistance) == 6);

// The items of one layer of one element, in order (the link field is
// meaningless to callers).
using TVasKiosztAdatA = std::vector<TVasItemRec>;

class TDBVasKiosztObj {
 public:
  static constexpr int kLayers = 4;
  static constexpr int kLayoutRows = 6;

  void Create(TKorvDataBase* database);

  int64_t Count() const { return chains_[0].Count(); }
  void Clear();
  void SetCount(int64_t n);
  void AddElementEntry(int64_t i);
  // Room for the entries of n elements (the entries stay).
  void Reserve(int64_t n);
  // One entry per element of an owner of n: empty entries added, or the
  // entries beyond n dropped.
  void Fit(int64_t n);
  // Removes the elements the predicate holds for, in every chain and the
  // summaries; the number removed.
  int64_t DeleteWhere(const std::function<bool(int64_t element)>& gone);
  // The elements the map sends to 0 go; the others close up in order.
  void Compact(const TSwapLong& map);

  int64_t GetItems(int64_t e, int layer, TVasKiosztAdatA& items) const;
  void GetItemsNew(int64_t e, int layer, TVasKiosztAdatA& items) const;
  int32_t ItemCount(int64_t e, int layer) const;
  // Writes the layer's items over what it held; whether anything changed.
  bool SetItems(int64_t e, int layer, const TVasItemRec* items, int64_t n);
  bool SetItemsArray(int64_t e, int layer, const TVasKiosztAdatA& items) {
    return SetItems(e, layer, items.data(), int64_t(items.size()));
  }
  // The items of target become those of source, layer by layer.
  void CopyElement(int64_t source, int64_t target);
  // CopyElement(source, t) for each t of first .. first + count - 1 in turn,
  // none of them source, with the source's layers looked at once.
  void CopyElementToEach(int64_t source, int64_t first, int64_t count);
  void ClearElement(int64_t e);
  // Every item of the selected surface elements goes.
  void ClearSelected();

  bool HasReinforcement(int64_t e) const;
  bool AnyReinforcement() const;
  bool HasX(int64_t e) const { return Has(e, 1) || Has(e, 3); }
  bool HasY(int64_t e) const { return Has(e, 2) || Has(e, 4); }
  bool HasBottomBoth(int64_t e) const { return Has(e, 1) && Has(e, 2); }
  bool HasTopBoth(int64_t e) const { return Has(e, 3) && Has(e, 4); }
  float MaxDiameter(int64_t e, int layer) const;
  // Bar area per unit width of the layer's items.
  float Amount(int64_t e, int layer) const;
  void Amounts(int64_t e, float (&amounts)[4]) const;
  static float LayoutAmount(const TVasKiosztAdatA& items);

  void GetSummary(int64_t e, TRebarSummaryRec& r) const { summaries_.Get(e, &r); }
  void PutSummary(int64_t e, const TRebarSummaryRec& r) { summaries_.Put(e, &r); }
  void RebuildSummaries(TDBVasParObj& params);
  int64_t SummaryCount() const { return summaries_.Count(); }

  // The layout rows are built again when next read.
  void Invalidate() { stale_ = true; }
  int64_t LayoutCount(int row);
  int64_t GetLayout(int row, int64_t number, TVasKiosztAdatA& items);

  // Layer i from the blocks firstIndexId + 2(i - 1) and firstDataId +
  // 2(i - 1). Chains that a damaged file lets loop, share records or run
  // out of the data are cut where the damage starts; their number.
  int64_t LoadFromFile(TPackedFile& file, uint16_t firstIndexId, uint16_t summaryId, uint16_t firstDataId);
  void SaveToFile(TPackedFile& file, uint16_t firstIndexId, bool compact, uint16_t summaryId,
                  uint16_t firstDataId);

  TChainFile& Chain(int layer) { return chains_[layer - 1]; }
  TSwapFile& Summaries() { return summaries_; }

 private:
  bool Has(int64_t e, int layer) const { return ItemCount(e, layer) > 0; }
  bool ValidLayer(int layer) const { return layer >= 1 && layer <= kLayers; }
  // Repairs the chains of one layer; the number repaired.
  int64_t RepairChains(TChainFile& chain);
  void Changed();
  void RefreshLayouts();

  TKorvDataBase* database_ = nullptr;
  mutable TChainFile chains_[kLayers];
  TSwapFile summaries_;
  std::vector<TVasKiosztAdatA> rows_[kLayoutRows];
  bool stale_ = true;
};
