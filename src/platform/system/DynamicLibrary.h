// Libraries bound by name at run time. A name written for the other
// platform ("RCPLATE.DLL") is looked for as libRCPLATE.so or RCPLATE.so in
// the given folder, the letters' case not counting; an entry named in its
// decorated form ("_Name@16") is found as the plain symbol "Name". A library
// is only ever looked for in the folder given, never in the current folder or
// along the system's search path.
#pragma once

#include <string>

namespace sys {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary() { Unload(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // False when no such file is in the folder or it does not load; an empty
  // folder holds nothing.
  bool Load(const std::string& folder, const std::string& name);

  // Why a guarded load failed.
  enum class Refusal { kNone, kNoFolder, kNotFound, kWritableByOthers, kNotLoadable };
  // Loads only from an absolute folder, and refuses a file, or a folder
  // holding it, that others than its owner may write (a group counts as
  // others unless it is the owner's own): what such a library does is not
  // its owner's to say.
  Refusal LoadGuarded(const std::string& folder, const std::string& name);
  // The file that the last load found (empty when it found none).
  const std::string& Path() const { return path_; }
  // The absolute folder, ending in '/', of the loaded file (program or
  // library) that holds this address; empty when none does.
  static std::string ModuleFolder(const void* address);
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
  std::string path_;
};

}  // namespace sys
