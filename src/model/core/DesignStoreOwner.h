// The model's side of the design result stores (required surface
// reinforcement, its check, crack widths, steel design). The stores live in
// the design layer above the model; the program installs a factory at
// start-up, and every model database then owns one set of stores, made with
// its result sets and freed with them. Without a factory every read answers
// "no record".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TKorvDataBase;
struct TDesignResultAsk;

class TDesignStoreOwner {
 public:
  virtual ~TDesignStoreOwner() = default;
  // The named stores forget what they computed: the next read computes again.
  virtual void Clear(bool required, bool check, bool cracks, bool steel) = 0;
  // The record of one point of the asked store (bytes long), its design value
  // and case name; false: no record (nothing written).
  virtual bool Read(const TDesignResultAsk& ask, void* record, int32_t bytes, int32_t& value,
                    std::string& caseName) = 0;
};

namespace owners {
// Makes the design result stores of a model database; installed at start-up.
using TDesignStoreFactory = std::unique_ptr<TDesignStoreOwner> (*)(TKorvDataBase& db);
extern TDesignStoreFactory DesignStoreFactory;
}  // namespace owners
