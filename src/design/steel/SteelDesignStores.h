// The steel design results joined to a model's design result stores: the
// factory installed at start-up wraps the one installed before it (the
// surface reinforcement stores stay), so every model database owns its
// steel design results beside them, made and freed with its result sets.
// Reads of kind drkSteel update the steel results for the asked case and
// answer the section point's record; every other kind goes to the wrapped
// stores.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "design/steel/AcelMeretezo.h"
#include "model/core/DesignResultReader.h"
#include "model/core/DesignStoreOwner.h"

class TSteelDesignStores : public TDesignStoreOwner, public TDesignResultReader {
 public:
  TSteelDesignStores(TKorvDataBase& db, std::unique_ptr<TDesignStoreOwner> inner);
  ~TSteelDesignStores() override;
  TSteelDesignStores(const TSteelDesignStores&) = delete;
  TSteelDesignStores& operator=(const TSteelDesignStores&) = delete;

  void Clear(bool required, bool check, bool cracks, bool steel) override;
  bool Read(const TDesignResultAsk& ask, void* record, int32_t bytes, int32_t& value,
            std::string& caseName) override;

  bool RequiredReinforcement(int64_t surface, int32_t point, int32_t group, float (&values)[4],
                             uint8_t& status) const override;
  bool CrackWidths(int64_t surface, int32_t point, int32_t half, float (&values)[4]) const override;
  bool ReinforcementCheck(int64_t surface, int32_t point, float (&pairs)[16], uint8_t& status) const override;
  int32_t SteelSectionCount(int64_t line) const override;
  bool SteelSlot(int64_t line, int32_t section, int32_t slot, float (&values)[2]) const override;
  bool SteelBarValue(int64_t line, float& value) const override;

  TAcelMeretezoObj& Steel() { return steel_; }
  TDesignStoreOwner* Inner() const { return inner_.get(); }

 private:
  TKorvDataBase& db_;
  std::unique_ptr<TDesignStoreOwner> inner_;
  const TDesignResultReader* next_ = nullptr;  // the wrapped stores' reader
  TAcelMeretezoObj steel_;
};

// The steel design results of a model; null while it has no result sets or
// when the steel stores are not installed.
TAcelMeretezoObj* SteelDesignOf(TKorvDataBase& db);
// The governing ratio's 32 bits as a read of the steel results hands them
// over, and back.
int32_t SteelRatioBits(float ratio);
float SteelRatioOfBits(int32_t bits);
// Every model made from now on carries steel design results beside the
// stores of the factory installed before (installing twice wraps once).
void InstallSteelDesignStores();
