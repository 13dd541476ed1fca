// A progress range of the model database's progress events, closed however
// the build that opened it ends.
#pragma once

#include <cstdint>

#include "model/core/KorvDataBase.h"

class TProgressRange {
 public:
  TProgressRange(TKorvDataBase& db, int32_t textId, double maximum) : db_(db) { db_.ProgressBegin(textId, maximum); }
  ~TProgressRange() { db_.ProgressEnd(); }
  TProgressRange(const TProgressRange&) = delete;
  TProgressRange& operator=(const TProgressRange&) = delete;

 private:
  TKorvDataBase& db_;
};
