// Outside libraries of another platform that the program binds at run time.
// The one in use is the combination library: it is not available on Linux,
// so binding it reports the library as missing and calls nothing.
#pragma once

#include <cstdint>
#include <string>

namespace sys {

class CombinationLibrary {
 public:
  // Loads the library of that name and looks up its entry.
  CombinationLibrary(const std::string& library, const std::string& entry);
  ~CombinationLibrary();
  CombinationLibrary(const CombinationLibrary&) = delete;
  CombinationLibrary& operator=(const CombinationLibrary&) = delete;

  bool Loaded() const { return loaded_; }
  bool HasEntry() const { return hasEntry_; }
  // The entry's result (non-zero is success); -1 without an entry.
  int32_t Call(int32_t caseCount, int32_t combinatorCode, const std::string& fileName);

 private:
  bool loaded_ = false;
  bool hasEntry_ = false;
};

// The outside steel design library of the Dutch code: likewise built for
// another platform only, so it is never loaded and its entry never bound.
class SteelDesignLibrary {
 public:
  SteelDesignLibrary(const std::string& library, const std::string& entry);
  bool Loaded() const { return loaded_; }
  bool HasEntry() const { return hasEntry_; }
  // The check of one member (argument record, handle word); false when the
  // library raised or is not bound.
  bool Call(void* arguments, uint32_t handle);

 private:
  bool loaded_ = false;
  bool hasEntry_ = false;
};

}  // namespace sys
