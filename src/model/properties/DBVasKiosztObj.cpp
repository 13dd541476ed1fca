/*
 * Keeps the placed bars in four chain stores, one per layer, beside a summary store; entry i in
 * any of the five belongs to element i, so adding, dropping and closing up entries runs over all
 * five. Callers read a layer into an array and write it back whole through SetItems, which tells
 * the database only if something differed. The distinct layouts are a cache over the chains:
 * stale_ marks it out of date and the next read of a layout rebuilds it. Loading checks the chains
 * of a layer and rebuilds that layer if one is damaged.
 */
#include "model/properties/DBVasKiosztObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <unordered_set>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/DeletionMap.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kItemSize = int32_t(sizeof(TVasItemRec));
constexpr int32_t kSummarySize = int32_t(sizeof(TRebarSummaryRec));
// The placed bars changed: what they make stale.
constexpr TDBChangeSet kPlacedChanges{ckModified,      ckMaterialResults, ckPlacedReinforcement,
                                      ckReinforcementCheck, ckCrackWidths, ckCheckMessages, ckCrackMessages};
// Some chains of placed bars were damaged in the model file and cut.
constexpr int32_t kTextPlacedBarsRepaired = 12110;
constexpr double kSpacingTolerance = 1e-8;

// Items with equal diameters and spacings, item by item, are one layout.
std::string LayoutKey(const TVasKiosztAdatA& items) {
  // The key is the raw bytes of the floats, 8 per item, so values must match bit for bit and the
  // same bars in another order make another layout. Distance is left out: layouts that differ only
  // in bar position count as one.
  std::string key;
  key.reserve(items.size() * 8);
  for (const TVasItemRec& it : items) {
    const float d = it.Diameter, s = it.Spacing;
    key.append(reinterpret_cast<const char*>(&d), 4);
    key.append(reinterpret_cast<const char*>(&s), 4);
  }
  return key;
}

}  // namespace

// Has to run before anything else: database_ is null until then, and the methods that report a
// change go through it.
void TDBVasKiosztObj::Create(TKorvDataBase* database) {
  database_ = database;
  for (TChainFile& c : chains_) c.CreatePaged(int32_t(sizeof(ChainHeader)), 10, kItemSize, 10);
  summaries_.CreatePaged(kSummarySize, 10);
}

void TDBVasKiosztObj::Clear() {
  for (TChainFile& c : chains_) c.Clear();
  summaries_.Clear();
  stale_ = true;
}

void TDBVasKiosztObj::SetCount(int64_t n) {
  Clear();
  if (n <= 0) return;
  // A zeroed header has count 0 and first 0, which is an empty chain, so the new entries need no
  // further setup.
  for (TChainFile& c : chains_) c.ZeroRange(1, n);
  summaries_.ZeroRange(1, n);
}

// Each store is extended from its own end, so stores of different lengths come level. With 3
// entries and i = 5, ZeroRange(4, 2) adds entries 4 and 5. The layouts stay valid because empty
// entries hold no bars.
void TDBVasKiosztObj::AddElementEntry(int64_t i) {
  if (i < 1) return;
  for (TChainFile& c : chains_)
    if (c.Count() < i) c.ZeroRange(c.Count() + 1, i - c.Count());
  if (summaries_.Count() < i) summaries_.ZeroRange(summaries_.Count() + 1, i - summaries_.Count());
}

void TDBVasKiosztObj::Reserve(int64_t n) {
  for (TChainFile& c : chains_) c.IndexStore().Reserve(n);
  summaries_.Reserve(n);
}

void TDBVasKiosztObj::Fit(int64_t n) {
  if (n < 0) n = 0;
  if (Count() < n) AddElementEntry(n);
  // Truncation starts at n + 1, the first entry to go. Only the index entries are dropped here;
  // the bar records they pointed to stay in the data store.
  for (TChainFile& c : chains_)
    if (c.Count() > n) c.IndexStore().TruncateAt(n + 1);
  if (summaries_.Count() > n) summaries_.TruncateAt(n + 1);
  stale_ = true;
}

// The same predicate is handed to five stores one after another, so it must give the same answer
// for an element every time, or the stores no longer line up. The result is the largest number
// removed from one store, not the sum.
int64_t TDBVasKiosztObj::DeleteWhere(const std::function<bool(int64_t element)>& gone) {
  const TRecordPredicate test = [&](int64_t i, void*, void*) { return gone(i); };
  int64_t removed = 0;
  for (TChainFile& c : chains_) removed = std::max(removed, c.IndexStore().DeleteWhere(nullptr, test));
  removed = std::max(removed, summaries_.DeleteWhere(nullptr, test));
  stale_ = true;
  Changed();
  return removed;
}

void TDBVasKiosztObj::Compact(const TSwapLong& map) {
  // Entries past the map stay.
  const std::vector<uint8_t> gone = GoneEntries(map, map.Count());
  for (TChainFile& c : chains_) c.IndexStore().DeleteMarked(gone);
  summaries_.DeleteMarked(gone);
  stale_ = true;
  Changed();
}

// Appends to items without clearing them and returns the array's whole size, not the number read;
// a bad layer or element adds nothing. GetItemsNew is the variant that starts from an empty array.
int64_t TDBVasKiosztObj::GetItems(int64_t e, int layer, TVasKiosztAdatA& items) const {
  if (!ValidLayer(layer) || e < 1) return int64_t(items.size());
  TChainFile& c = chains_[layer - 1];
  if (e > c.Count()) return int64_t(items.size());
  // The chain store has one shared walk position. It is saved and put back so that a caller in the
  // middle of its own walk on this layer is not disturbed.
  const TChainFile::WalkState saved = c.GetWalk();
  const int32_t n = c.GetChainCount(e);
  TVasItemRec it;
  int32_t k = 0;
  // The walk is bounded by the stored count as well as by the end of the chain, so links that run
  // in a circle cannot keep it going.
  for (c.First(e); k < n && c.Next(&it) != 0; ++k) items.push_back(it);
  c.SetWalk(saved);
  return int64_t(items.size());
}

void TDBVasKiosztObj::GetItemsNew(int64_t e, int layer, TVasKiosztAdatA& items) const {
  items.clear();
  GetItems(e, layer, items);
}

// Gives 0 for a layer or element out of range, which lets the Has tests and the copy methods ask
// about elements that have no entry yet.
int32_t TDBVasKiosztObj::ItemCount(int64_t e, int layer) const {
  if (!ValidLayer(layer) || e < 1 || e > chains_[layer - 1].Count()) return 0;
  return chains_[layer - 1].GetChainCount(e);
}

// Reuses the records the layer already has and appends or cuts only the difference. With 2 items
// stored and 4 given, two are overwritten and two appended; with 5 stored and 3 given, three are
// overwritten and the chain is cut after the third. Writing identical items returns false and
// notifies nobody.
bool TDBVasKiosztObj::SetItems(int64_t e, int layer, const TVasItemRec* items, int64_t n) {
  if (!ValidLayer(layer) || e < 1 || n < 0) return false;
  if (e > Count()) AddElementEntry(e);
  TChainFile& c = chains_[layer - 1];
  TSwapFile& data = c.DataStore();
  bool changed = false;
  // A change made before an error still goes out.
  struct TNotice {
    TDBVasKiosztObj* owner;
    bool& changed;
    ~TNotice() {
      if (changed) owner->Changed();
    }
  } notice{this, changed};

  ChainHeader h;
  c.IndexStore().GetPart(e, 0, &h, int32_t(sizeof h));
  const int32_t old = c.GetChainCount(e);
  if (n == 0) {
    if (old > 0) {
      c.ClearChain(e);
      changed = true;
    }
    return changed;
  }
  // Overwrite the existing records in chain order, keeping their links.
  int32_t cur = old > 0 ? h.first : 0;
  int32_t last = 0;
  int64_t k = 0;
  for (; k < n && k < old && cur >= 1 && cur <= data.Count(); ++k) {
    TVasItemRec stored;
    data.Get(cur, &stored);
    TVasItemRec rec = items[k];
    // The caller's Reserved is meaningless, so the stored link is put in before comparing and
    // writing. The last item written gets 0, which ends the chain there when the new layer is
    // shorter.
    rec.Reserved = k == n - 1 ? 0 : stored.Reserved;
    if (std::memcmp(&rec, &stored, sizeof rec) != 0) {
      data.Put(cur, &rec);
      changed = true;
    }
    last = cur;
    cur = stored.Reserved;
  }
  if (k < n) {
    // Anything the walk could not reach is replaced by a chain of its own.
    if (k < old) {
      c.ClearChain(e);
      k = 0;
    }
    for (; k < n; ++k) c.AppendRecord(e, &items[k]);
    changed = true;
  } else if (n < old) {
    // The header is read again and only its last and count change. Last must name the final record
    // kept, otherwise a later append would link behind a record that is no longer in the chain.
    ChainHeader cut;
    c.IndexStore().GetPart(e, 0, &cut, int32_t(sizeof cut));
    cut.last = last;
    cut.count = int32_t(n);
    c.IndexStore().PutPart(e, 0, &cut, int32_t(sizeof cut));
    changed = true;
  }
  return changed;
}

void TDBVasKiosztObj::CopyElement(int64_t source, int64_t target) {
  TVasKiosztAdatA items;
  for (int layer = 1; layer <= kLayers; ++layer) {
    // An empty layer written over an empty one changes nothing but the
    // target's entry, which SetItems would add: the pieces of a refined
    // mesh without bars copy no chain.
    if (ItemCount(source, layer) == 0 && ItemCount(target, layer) == 0) {
      if (target >= 1 && target > Count()) AddElementEntry(target);
      continue;
    }
    // The source is read into an array of its own before the target is written, so copying an
    // element onto itself is harmless. An empty source layer clears the target's layer.
    GetItemsNew(source, layer, items);
    SetItemsArray(target, layer, items);
  }
}

void TDBVasKiosztObj::CopyElementToEach(int64_t source, int64_t first, int64_t count) {
  bool empty[kLayers];
  // Looking at the source once is enough because the loop writes only to other elements; a target
  // equal to the source goes through CopyElement instead.
  for (int layer = 1; layer <= kLayers; ++layer) empty[layer - 1] = ItemCount(source, layer) == 0;
  TVasKiosztAdatA items;
  for (int64_t target = first; target < first + count; ++target) {
    if (target == source) {
      CopyElement(source, target);
      continue;
    }
    for (int layer = 1; layer <= kLayers; ++layer) {
      if (empty[layer - 1] && ItemCount(target, layer) == 0) {
        if (target >= 1 && target > Count()) AddElementEntry(target);
        continue;
      }
      GetItemsNew(source, layer, items);
      SetItemsArray(target, layer, items);
    }
  }
}

void TDBVasKiosztObj::ClearElement(int64_t e) {
  // Layers without bars are passed over, so SetItems neither adds an entry for an element past the
  // end nor sends a notice for nothing.
  for (int layer = 1; layer <= kLayers; ++layer)
    if (ItemCount(e, layer) > 0) SetItems(e, layer, nullptr, 0);
}

// Uses the selection flags of the surface elements, so it fits a table whose entries belong to
// surface elements. The chains are cleared directly, with one notice at the end instead of one per
// layer.
void TDBVasKiosztObj::ClearSelected() {
  TDBFeluletObj& surfaces = database_->Surfaces();
  const int64_t n = std::min(surfaces.Count(), Count());
  for (int64_t e = 1; e <= n; ++e) {
    if (!surfaces.HasFlag(e, kFlagsSelected)) continue;
    for (TChainFile& c : chains_) c.ClearChain(e);
  }
  Changed();
}

bool TDBVasKiosztObj::HasReinforcement(int64_t e) const {
  for (int layer = 1; layer <= kLayers; ++layer)
    if (Has(e, layer)) return true;
  return false;
}

bool TDBVasKiosztObj::AnyReinforcement() const {
  const int64_t n = database_->Surfaces().Count();
  for (int64_t e = 1; e <= n; ++e)
    if (HasReinforcement(e)) return true;
  return false;
}

float TDBVasKiosztObj::MaxDiameter(int64_t e, int layer) const {
  TVasKiosztAdatA items;
  GetItems(e, layer, items);
  float d = 0;
  for (const TVasItemRec& it : items) d = std::max(d, float(it.Diameter));
  return d;
}

float TDBVasKiosztObj::LayoutAmount(const TVasKiosztAdatA& items) {
  float sum = 0;
  for (const TVasItemRec& it : items) {
    const double d = it.Diameter, s = it.Spacing;
    // A bar's area, pi d² / 4, is spread over its spacing: diameter 0.01 at spacing 0.1 gives
    // about 0.000785 per unit width. Items with no real spacing add nothing, which also avoids a
    // division by zero.
    if (s > kSpacingTolerance) sum += float(std::numbers::pi * d * d / (4 * s));
  }
  return sum;
}

float TDBVasKiosztObj::Amount(int64_t e, int layer) const {
  TVasKiosztAdatA items;
  GetItems(e, layer, items);
  return LayoutAmount(items);
}

void TDBVasKiosztObj::Amounts(int64_t e, float (&amounts)[4]) const {
  for (int layer = 1; layer <= kLayers; ++layer) amounts[layer - 1] = Amount(e, layer);
}

void TDBVasKiosztObj::RebuildSummaries(TDBVasParObj& params) {
  if (Count() != params.Count()) SetCount(params.Count());
  if (summaries_.Count() == Count()) return;
  summaries_.Clear();
  TDBSzabvanyObj& code = database_->DesignCode();
  TVasKiosztAdatA items;
  for (int64_t e = 1; e <= Count(); ++e) {
    TRebarSummaryRec r{};
    if (HasReinforcement(e)) {
      // Per face the bars nearest it; the first layer wins a tie.
      auto face = [&](int firstLayer, uint8_t& direction, float& distance) {
        float best = 100;
        bool any = false;
        for (int k = 0; k < 2; ++k) {
          GetItemsNew(e, firstLayer + k, items);
          for (const TVasItemRec& it : items) {
            any = true;
            const float v = it.Distance - it.Diameter / 2;
            if (v < best) {
              best = v;
              direction = uint8_t(k);
            }
          }
        }
        if (any) distance = best;
      };
      // The distances sit at unaligned offsets in the packed record, so the lambda fills aligned
      // locals that are then copied in; the direction bytes can be passed directly.
      float top = 0, bottom = 0;
      face(1, r.BottomDirection, bottom);
      face(3, r.TopDirection, top);
      r.BottomDistance = bottom;
      r.TopDistance = top;
    } else {
      // An element without bars takes its bar position from the design code's default for its
      // parameters, written straight into the bytes of the record.
      TSurfaceParamBytes p;
      params.Get(e, p.b);
      code.DefaultRebarPosition(p, reinterpret_cast<uint8_t*>(&r));
    }
    summaries_.Append(&r);
  }
}

void TDBVasKiosztObj::RefreshLayouts() {
  if (!stale_) return;
  std::unordered_set<std::string> seen[kLayoutRows];
  for (auto& row : rows_) row.clear();
  TVasKiosztAdatA items;
  for (int64_t e = 1; e <= Count(); ++e) {
    for (int layer = 1; layer <= kLayers; ++layer) {
      GetItemsNew(e, layer, items);
      if (items.empty()) continue;
      const std::string key = LayoutKey(items);
      // A layout already seen in this layer was also offered to the combined row then, so both can
      // be skipped.
      if (!seen[layer - 1].insert(key).second) continue;
      rows_[layer - 1].push_back(items);
      // Rows 0 to 3 belong to single layers; row 4 joins the x layers 1 and 3, row 5 the y layers
      // 2 and 4. A layout first met in layer 3 goes to rows 2 and 4, unless layer 1 already put it
      // in row 4.
      const int both = layer % 2 == 1 ? 4 : 5;
      if (seen[both].insert(key).second) rows_[both].push_back(items);
    }
  }
  for (auto& row : rows_)
    std::stable_sort(row.begin(), row.end(), [](const TVasKiosztAdatA& a, const TVasKiosztAdatA& b) {
      return LayoutAmount(a) < LayoutAmount(b);
    });
  stale_ = false;
}

int64_t TDBVasKiosztObj::LayoutCount(int row) {
  if (row < 1 || row > kLayoutRows) return 0;
  RefreshLayouts();
  return int64_t(rows_[row - 1].size());
}

// Row and number both count from 1. Out of range it returns 0 and leaves items as they were. A
// number holds only until the layouts are next rebuilt.
int64_t TDBVasKiosztObj::GetLayout(int row, int64_t number, TVasKiosztAdatA& items) {
  if (row < 1 || row > kLayoutRows) return 0;
  RefreshLayouts();
  const auto& r = rows_[row - 1];
  if (number < 1 || number > int64_t(r.size())) return 0;
  items = r[size_t(number - 1)];
  return int64_t(items.size());
}

int64_t TDBVasKiosztObj::RepairChains(TChainFile& chain) {
  TSwapFile& index = chain.IndexStore();
  TSwapFile& data = chain.DataStore();
  const int64_t total = data.Count(), heads = index.Count();
  // Each chain is walked at most as far as its count, its records and a
  // record it met before (a loop); the walk's last record must end it.
  // visitedBy[r] is the last chain that walked record r, so one array
  // serves every chain. The records are read where they lie: a model's
  // layers hold a chain for every element, most of them empty.
  std::vector<int64_t> visitedBy(size_t(total) + 1, 0);
  auto header = [&index](int64_t i) {
    ChainHeader h;
    std::memcpy(&h, index.GetRecordPtr(i), sizeof h);
    return h;
  };
  // Chain i walked, each record taken handed to take; whether it is sound.
  auto walk = [&](int64_t i, const ChainHeader& h, auto&& take) {
    // An entry with no records to walk is sound only if its count is exactly 0; a negative count,
    // or a positive one without a first record, marks it as damaged.
    if (h.count <= 0 || h.first == 0) return h.count == 0;
    int32_t cur = h.first, last = 0;
    int64_t steps = 0;
    // Take a count of 3 with links 7, 9 and back to 7: the walk takes 7 and 9, then finds 7
    // already marked by this chain and stops after 2 steps. That is short of 3, so the chain is
    // unsound and is rebuilt with those two records.
    while (steps < h.count && cur >= 1 && cur <= total && visitedBy[size_t(cur)] != i) {
      visitedBy[size_t(cur)] = i;
      take(cur);
      last = cur;
      ++steps;
      // The link to the next record is the first 4 bytes of a data record.
      std::memcpy(&cur, data.GetRecordPtr(cur), 4);
    }
    return steps == h.count && cur == 0 && h.last == last;
  };
  // A sound layer, the usual one, is only looked at.
  int64_t repaired = 0;
  for (int64_t i = 1; i <= heads; ++i) repaired += !walk(i, header(i), [](int32_t) {});
  if (repaired == 0) return 0;
  // Rebuilt from the walks, each walked again as above: a record two chains
  // reached is copied to both.
  std::fill(visitedBy.begin(), visitedBy.end(), 0);
  const int32_t IR = index.RecordSize(), DR = data.RecordSize();
  TChainFile fresh;
  fresh.CreatePaged(IR, 10, DR, 10);
  std::vector<uint8_t> head(static_cast<size_t>(IR)), rec(static_cast<size_t>(DR));
  std::vector<int32_t> records;
  for (int64_t i = 1; i <= heads; ++i) {
    index.Get(i, head.data());
    records.clear();
    walk(i, header(i), [&records](int32_t r) { records.push_back(r); });
    // Empty chains get an entry too, so that the entries keep their element numbers.
    const int64_t k = fresh.Add(head.data());
    for (const int32_t r : records) {
      data.Get(r, rec.data());
      fresh.AppendRecord(k, rec.data());
    }
  }
  // Both stores are replaced together, since the new headers refer to record numbers in the new
  // data store. Records that no chain reached are left behind.
  index.Assign(fresh.IndexStore());
  data.Assign(fresh.DataStore());
  return repaired;
}

int64_t TDBVasKiosztObj::LoadFromFile(TPackedFile& file, uint16_t firstIndexId, uint16_t summaryId,
                                      uint16_t firstDataId) {
  int64_t repaired = 0;
  for (int layer = 0; layer < kLayers; ++layer) {
    chains_[layer].LoadFromPacked(file, uint16_t(firstIndexId + 2 * layer), uint16_t(firstDataId + 2 * layer));
    repaired += RepairChains(chains_[layer]);
  }
  summaries_.LoadFromPacked(file, summaryId);
  stale_ = true;
  // Only the placed reinforcement is announced. The full set in kPlacedChanges includes
  // ckModified, which a plain load should not raise.
  database_->Changed({ckPlacedReinforcement});
  if (repaired > 0) ShowWarning(Format(ProgramText(kTextPlacedBarsRepaired), int32_t(std::min<int64_t>(repaired, INT32_MAX))), 0);
  return repaired;
}

void TDBVasKiosztObj::SaveToFile(TPackedFile& file, uint16_t firstIndexId, bool compact, uint16_t summaryId,
                                 uint16_t firstDataId) {
  for (int layer = 0; layer < kLayers; ++layer) {
    if (compact) chains_[layer].Compact();
    chains_[layer].SaveToPacked(file, uint16_t(firstIndexId + 2 * layer), uint16_t(firstDataId + 2 * layer));
  }
  summaries_.SaveToPacked(file, summaryId);
}

// Methods that touch many entries call this once after the last of them, so listeners see the
// finished state.
void TDBVasKiosztObj::Changed() {
  database_->NotifyPlacedReinforcement();
  database_->Changed(kPlacedChanges);
}
