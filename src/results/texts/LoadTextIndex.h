// The loads of one load case per entity and the masses per node, in table
// order, so that a hint over one object reads only that object's loads. The
// index belongs to one model state: it is built again when the model, its
// change serial, the case or the table sizes differ from the last build.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class TKorvDataBase;

namespace texts {

enum TLoadEntityClass : uint8_t { lecNode, lecSupport, lecLine, lecSurface, lecDomain, lecCount };

// The class of entity a load kind acts on; lecCount for none.
TLoadEntityClass LoadEntityClass(uint8_t kind);

class TLoadTextIndex {
 public:
  // The index of the model and case, built when stale.
  static const TLoadTextIndex& For(TKorvDataBase& db, int32_t loadCase);

  // Load numbers of the case on the entity, in table order.
  std::span<const int64_t> Loads(TLoadEntityClass c, int64_t entity) const;
  // Mass record numbers on the node, in table order.
  std::span<const int64_t> Masses(int64_t node) const;

 private:
  struct TRuns {
    std::vector<int64_t> first;  // entity e's run is [first[e], first[e + 1])
    std::vector<int64_t> items;
    std::span<const int64_t> Of(int64_t entity) const;
  };
  void Build(TKorvDataBase& db, int32_t loadCase);

  const TKorvDataBase* db_ = nullptr;
  uint64_t serial_ = 0, generation_ = 0;
  int32_t case_ = 0;
  int64_t loadCount_ = -1, massCount_ = -1;
  TRuns runs_[lecCount];
  TRuns masses_;
};

}  // namespace texts
