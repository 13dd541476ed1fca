// While a report's tables are rebuilt for output, the model's own element
// filter is put aside for a filter over the whole model, so that every table
// holds the whole model; the own filter comes back when the swap goes, also
// when an exception passes.
#pragma once

#include <memory>
#include <utility>

#include "model/core/ElementFilter.h"
#include "model/core/KorvDataBase.h"
#include "tables/model/KorvFilter.h"

class TReportFilterSwap {
 public:
  explicit TReportFilterSwap(TKorvDataBase& db) : db_(db), own_(db.TakeElementFilter()) {
    auto whole = std::make_unique<TKorvFilter>(&db);
    whole->SelectAll();
    whole->SetStartingSet(0);
    whole->Rebuild(false);
    db_.SetElementFilter(std::move(whole));
  }
  ~TReportFilterSwap() { db_.SetElementFilter(std::move(own_)); }
  TReportFilterSwap(const TReportFilterSwap&) = delete;
  TReportFilterSwap& operator=(const TReportFilterSwap&) = delete;

 private:
  TKorvDataBase& db_;
  std::unique_ptr<TElementFilter> own_;
};
