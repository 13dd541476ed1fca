// Floors found by level in the descending list, numbered once per batch.
#include "model/arch/ArchFloorBatch.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"

TArchFloorBatch::TArchFloorBatch(TArchModell& model)
    : model_(model), firstNewObject_(model.objects_.size()), startFloors_(model.GetFloorCount()) {
  keys_.resize(model.floors_.size());
  std::iota(keys_.begin(), keys_.end(), 1);
  // A list read from a model file may be out of order: it is then searched
  // from the top, as it always was.
  descending_ = std::is_sorted(model.floors_.begin(), model.floors_.end(), std::greater<>());
}

TArchFloorBatch::~TArchFloorBatch() { Finish(); }

int32_t TArchFloorBatch::Key(int32_t level) {
  std::vector<int32_t>& floors = model_.floors_;
  // The first floor not above the level: that one, or the new floor's place.
  const auto at = descending_ ? std::lower_bound(floors.begin(), floors.end(), level, std::greater<>())
                              : std::find_if(floors.begin(), floors.end(), [level](int32_t f) { return f <= level; });
  const size_t pos = size_t(at - floors.begin());
  if (at != floors.end() && *at == level) return keys_[pos];
  const int32_t key = int32_t(keys_.size()) + 1;
  const int32_t index = int32_t(pos) + 1;
  if (at != floors.end()) inserts_.push_back(index);
  floors.insert(at, level);
  keys_.insert(keys_.begin() + long(pos), key);
  model_.ClearCountsCache();
  if (model_.OnFloorInserted) model_.OnFloorInserted(index, true);
  return key;
}

int32_t TArchFloorBatch::IndexOfKey(int32_t key) const {
  return key >= 1 && size_t(key) < indexOfKey_.size() ? indexOfKey_[size_t(key)] : key;
}

int32_t TArchFloorBatch::Shifted(int32_t floor) const {
  if (floor >= 1 && floor <= startFloors_) return IndexOfKey(floor);
  for (int32_t index : inserts_)
    if (floor >= index) ++floor;
  return floor;
}

void TArchFloorBatch::Finish() {
  if (finished_) return;
  finished_ = true;
  indexOfKey_.assign(keys_.size() + 1, 0);
  for (size_t p = 0; p < keys_.size(); ++p) indexOfKey_[size_t(keys_[p])] = int32_t(p) + 1;
  // Without a floor inserted among the others every key is its number.
  if (inserts_.empty()) return;
  std::vector<TArchObjectRec>& objects = model_.objects_;
  for (size_t k = 0; k < objects.size(); ++k) {
    const int32_t floor = objects[k].Floor;
    objects[k].Floor = k < firstNewObject_ ? Shifted(floor) : IndexOfKey(floor);
  }
  model_.ClearCountsCache();
  // The parts made for floors follow their floors.
  if (TKorvDataBase* db = model_.Database()) {
    TDBReszletObj& parts = db->Parts();
    TPartRec r;
    for (int64_t p = 1; p <= parts.Count(); ++p) {
      parts.GetPart(p, r);
      if (r.Origin != 1) continue;
      const int32_t storey = Shifted(r.Storey);
      if (storey == r.Storey) continue;
      r.Storey = storey;
      parts.PutPart(p, r);
    }
  }
}
