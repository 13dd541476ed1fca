// Libraries bound by name at run time. A name written for the other
// platform ("RCPLATE.DLL") is looked for as libRCPLATE.so or RCPLATE.so in
// the given folder, the letters' case not counting; an entry named in its
// decorated form ("_Name@16") is found as the plain symbol "Name".
#pragma once

#include <string>

namespace sys {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary() { Unload(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // False when no such file is in the folder or it does not load.
  bool Load(const std::string& folder, const std::string& name);
  void Unload();
  bool Loaded() const { return handle_ != nullptr; }
  // Null when the library is not loaded or lacks the entry.
  void* Entry(const std::string& name) const;
  // The plain symbol of a decorated entry name.
  static std::string PlainEntryName(const std::string& name);
  // An entry that the running program itself exports (a library asks what
  // the program that loaded it offers); null when it exports none of that
  // name.
  static void* ProgramEntry(const std::string& name);

 private:
  void* handle_ = nullptr;
};

}  // namespace sys
