// The structural member chains found in a model: one entry per chain, whose
// run holds the chain's line numbers in order from one end to the other. The
// store keeps the model it was found in, for the lengths of its chains.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/stores/IndexedFile.h"

class TKorvDataBase;

class TSzerkezetiLanc : public TLongIndexFile {
 public:
  explicit TSzerkezetiLanc(TKorvDataBase* database);

  TKorvDataBase* DataBase() const { return database_; }

  // Appends a chain of count lines; its entry number.
  int64_t AddChain(const int32_t* lines, int64_t count);
  // The lines of chain i in order (empty beyond the count).
  std::vector<int32_t> ChainLines(int64_t i) const;
  // The sum of the lengths of chain i's lines; lines the model does not
  // have count nothing.
  double ChainLength(int64_t i) const;
  // The smallest chain length; 0 when there is no chain or no model.
  double ShortestLength() const;

 private:
  TKorvDataBase* database_ = nullptr;
};
