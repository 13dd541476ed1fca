// Floors found or inserted while many objects arrive (a read, an import).
// A floor that goes in among the others moves every later floor down one
// number, and with it every object and every floor part made so far; done
// per object that costs objects times floors. Here each floor keeps a key,
// the number it had when the batch began or was inserted, the objects that
// arrive hold keys, and objects and parts are numbered once when the batch
// ends: the same numbers and the same floor-inserted notices as inserting
// one floor at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TArchModell;

class TArchFloorBatch {
 public:
  explicit TArchFloorBatch(TArchModell& model);
  // Numbers the objects and parts if Finish was not called.
  ~TArchFloorBatch();
  TArchFloorBatch(const TArchFloorBatch&) = delete;
  TArchFloorBatch& operator=(const TArchFloorBatch&) = delete;

  // The key of the floor of that level, inserted where it belongs in the
  // descending list when missing (the floor-inserted notice goes out at
  // once, with the floor's number at that moment).
  int32_t Key(int32_t level);
  // Turns the keys of the objects that arrived into floor numbers and moves
  // the objects and floor parts that were there before; once.
  void Finish();
  // The floor number of a key after Finish.
  int32_t IndexOfKey(int32_t key) const;

 private:
  // A floor number from before the batch, moved by every insertion at or
  // below it (also numbers outside the list, as a single insertion does).
  int32_t Shifted(int32_t floor) const;

  TArchModell& model_;
  std::vector<int32_t> keys_;     // the key of each floor, in floor order
  std::vector<int32_t> inserts_;  // numbers of floors inserted among others, in order
  std::vector<int32_t> indexOfKey_;
  size_t firstNewObject_;
  int32_t startFloors_;
  bool descending_;
  bool finished_ = false;
};
