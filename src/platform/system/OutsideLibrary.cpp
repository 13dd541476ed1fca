#include "platform/system/OutsideLibrary.h"

#include <algorithm>
#include <cctype>

namespace sys {

namespace {

using TOutsideLibraryEntries = std::vector<TBuiltInLibrariesGuard::TEntry>;

// The program's one register of built-in libraries.
TOutsideLibraryEntries& OutsideLibraryRegister() {
  static TOutsideLibraryEntries entries;
  return entries;
}

bool OutsideLibrarySameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void RegisterBuiltInLibrary(const std::string& library, const std::string& entry, TCombinationEntry fn) {
  auto& entries = OutsideLibraryRegister();
  for (auto& e : entries)
    if (OutsideLibrarySameName(e.Library, library) && e.Entry == entry) {
      e.Fn = fn;
      return;
    }
  entries.push_back({library, entry, fn});
}

void ClearBuiltInLibraries() { OutsideLibraryRegister().clear(); }

bool BuiltInLibraryRegistered(const std::string& library) {
  const auto& entries = OutsideLibraryRegister();
  return std::any_of(entries.begin(), entries.end(),
                     [&](const auto& e) { return OutsideLibrarySameName(e.Library, library); });
}

TCombinationEntry BuiltInLibraryEntry(const std::string& library, const std::string& entry) {
  for (const auto& e : OutsideLibraryRegister())
    if (OutsideLibrarySameName(e.Library, library) && e.Entry == entry) return e.Fn;
  return nullptr;
}

TBuiltInLibrariesGuard::TBuiltInLibrariesGuard() : saved_(OutsideLibraryRegister()) {}

TBuiltInLibrariesGuard::~TBuiltInLibrariesGuard() { OutsideLibraryRegister() = saved_; }

CombinationLibrary::CombinationLibrary(const std::string& library, const std::string& entry)
    : loaded_(BuiltInLibraryRegistered(library)), entry_(loaded_ ? BuiltInLibraryEntry(library, entry) : nullptr) {}

CombinationLibrary::~CombinationLibrary() = default;

int32_t CombinationLibrary::Call(int32_t caseCount, int32_t combinatorCode, const std::string& fileName) {
  if (!entry_) return -1;
  // The entry may change the code it is handed; ours stays as it was.
  int32_t code = combinatorCode;
  return entry_(0, caseCount, &code, fileName.c_str());
}

// The library is built for another platform only; nothing here can load it.
SteelDesignLibrary::SteelDesignLibrary(const std::string&, const std::string&) {}

bool SteelDesignLibrary::Call(void*, uint32_t) { return false; }

}  // namespace sys
