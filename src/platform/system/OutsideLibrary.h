// Outside libraries of another platform that the program binds at run time.
// The combination library is bound by name from a register of libraries
// built into the program (the program installs its own combinator there at
// start-up); a name that is not registered is a library that cannot be
// loaded. The steel design library is never available on Linux.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sys {

// The combination library's one entry: C calling convention, four
// arguments (always 0, the number of load cases, the combinator code, the
// exchange file's name); non-zero is success.
using TCombinationEntry = int32_t (*)(int32_t zero, int32_t caseCount, int32_t* combinatorCode,
                                      const char* fileName);

// Adds (or replaces) a built-in library's entry; library names compare
// without regard to case, as library names do on the other platform.
void RegisterBuiltInLibrary(const std::string& library, const std::string& entry, TCombinationEntry fn);
// Empties the register.
void ClearBuiltInLibraries();
bool BuiltInLibraryRegistered(const std::string& library);
// nullptr when the library or its entry is not registered.
TCombinationEntry BuiltInLibraryEntry(const std::string& library, const std::string& entry);

// Keeps the register as it is and puts it back when it goes (for tests).
class TBuiltInLibrariesGuard {
 public:
  TBuiltInLibrariesGuard();
  ~TBuiltInLibrariesGuard();
  TBuiltInLibrariesGuard(const TBuiltInLibrariesGuard&) = delete;
  TBuiltInLibrariesGuard& operator=(const TBuiltInLibrariesGuard&) = delete;

  struct TEntry {
    std::string Library, Entry;
    TCombinationEntry Fn = nullptr;
  };

 private:
  std::vector<TEntry> saved_;
};

class CombinationLibrary {
 public:
  // Loads the library of that name and looks up its entry.
  CombinationLibrary(const std::string& library, const std::string& entry);
  ~CombinationLibrary();
  CombinationLibrary(const CombinationLibrary&) = delete;
  CombinationLibrary& operator=(const CombinationLibrary&) = delete;

  bool Loaded() const { return loaded_; }
  bool HasEntry() const { return entry_ != nullptr; }
  // The entry's result (non-zero is success); -1 without an entry.
  int32_t Call(int32_t caseCount, int32_t combinatorCode, const std::string& fileName);

 private:
  bool loaded_ = false;
  TCombinationEntry entry_ = nullptr;
};

// The outside steel design library of the Dutch code: built for another
// platform only, so it is never loaded and its entry never bound.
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
