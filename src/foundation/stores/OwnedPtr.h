// The sole owner of one object, for the members of classes that many files
// include. std::unique_ptr<T> as a member costs every file that reads the
// class the making of that unique_ptr's whole machinery (its tuple and the
// tuple's constraints), tens of milliseconds per owned type; a class that owns
// dozens of tables paid that in hundreds of files. This owner costs about what
// a plain pointer does. It moves, never copies, and deletes what it holds; a
// std::unique_ptr can be handed to it and taken back out.
#pragma once

#include <memory>

template <class T>
class TOwnedPtr {
 public:
  TOwnedPtr() noexcept = default;
  explicit TOwnedPtr(T* p) noexcept : p_(p) {}
  template <class U>
  TOwnedPtr(std::unique_ptr<U>&& u) noexcept : p_(u.release()) {}  // NOLINT: as unique_ptr converts
  TOwnedPtr(TOwnedPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  TOwnedPtr& operator=(TOwnedPtr&& o) noexcept {
    if (this != &o) {
      reset(o.p_);
      o.p_ = nullptr;
    }
    return *this;
  }
  template <class U>
  TOwnedPtr& operator=(std::unique_ptr<U>&& u) noexcept {
    reset(u.release());
    return *this;
  }
  TOwnedPtr& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  TOwnedPtr(const TOwnedPtr&) = delete;
  TOwnedPtr& operator=(const TOwnedPtr&) = delete;
  ~TOwnedPtr() { reset(); }

  // Deletes the object held before (after the new one is in place, as
  // unique_ptr does, so that the old object's destructor sees the new state).
  void reset(T* p = nullptr) noexcept {
    static_assert(sizeof(T) > 0, "the owned type must be complete where it is deleted");
    T* old = p_;
    p_ = p;
    delete old;
  }
  [[nodiscard]] T* release() noexcept {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  // Handed back as a std::unique_ptr, this owner left empty.
  std::unique_ptr<T> take() noexcept { return std::unique_ptr<T>(release()); }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }

 private:
  T* p_ = nullptr;
};
