// A per-element array of an element kind (its records, its surfaces' data)
// that the kind's worker copies share instead of copying: the copies that
// form element matrices on other threads only read it, and at 10^5-10^6
// elements one copy per thread would cost hundreds of megabytes.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace solver {

template <class T>
class TSharedArray {
 public:
  TSharedArray() : items_(std::make_shared<std::vector<T>>()) {}
  // A copy shares the items; only a kind's worker copy makes one.
  TSharedArray(const TSharedArray&) = default;
  TSharedArray& operator=(const TSharedArray&) = delete;

  void assign(size_t n, const T& value) { items_->assign(n, value); }
  size_t size() const { return items_->size(); }
  bool empty() const { return items_->empty(); }
  T* data() { return items_->data(); }
  const T* data() const { return items_->data(); }
  T& operator[](size_t i) { return (*items_)[i]; }
  const T& operator[](size_t i) const { return (*items_)[i]; }
  typename std::vector<T>::iterator begin() { return items_->begin(); }
  typename std::vector<T>::iterator end() { return items_->end(); }
  typename std::vector<T>::const_iterator begin() const { return items_->cbegin(); }
  typename std::vector<T>::const_iterator end() const { return items_->cend(); }

 private:
  std::shared_ptr<std::vector<T>> items_;
};

}  // namespace solver
