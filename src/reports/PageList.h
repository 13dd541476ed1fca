// The rendered pages of a print job: one metafile per page, in print order.
// The list owns its metafiles and frees them with itself or on Clear.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/Metafile.h"

class TPageList {
 public:
  int32_t Count() const { return int32_t(pages_.size()); }
  // Page i, counted from 0; nullptr outside the list.
  TMetafile* GetPage(int32_t i) const {
    return i >= 0 && i < Count() ? pages_[size_t(i)].get() : nullptr;
  }
  // Takes the page into the list and returns it.
  TMetafile* Add(std::unique_ptr<TMetafile> page) {
    pages_.push_back(std::move(page));
    return pages_.back().get();
  }
  void Clear() { pages_.clear(); }

 private:
  std::vector<std::unique_ptr<TMetafile>> pages_;
};
