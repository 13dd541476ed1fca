#include "platform/system/DynamicLibrary.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>

namespace sys {

namespace {

std::string BaseName(const std::string& name) {
  std::string base = name;
  const size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base.erase(0, slash + 1);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && strcasecmp(base.c_str() + dot, ".dll") == 0) base.erase(dot);
  return base;
}

}  // namespace

std::string DynamicLibrary::PlainEntryName(const std::string& name) {
  std::string plain = name;
  if (!plain.empty() && plain[0] == '_') plain.erase(0, 1);
  const size_t at = plain.find('@');
  if (at != std::string::npos) plain.erase(at);
  return plain;
}

bool DynamicLibrary::Load(const std::string& folder, const std::string& name) {
  Unload();
  const std::string base = BaseName(name);
  if (base.empty()) return false;
  const std::string wanted[2] = {"lib" + base + ".so", base + ".so"};
  std::string dir = folder.empty() ? std::string("./") : folder;
  if (dir.back() != '/') dir += '/';
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  std::string found;
  for (int pass = 0; pass < 2 && found.empty(); ++pass) {
    rewinddir(d);
    while (dirent* e = readdir(d))
      if (strcasecmp(e->d_name, wanted[pass].c_str()) == 0) {
        found = dir + e->d_name;
        break;
      }
  }
  closedir(d);
  if (found.empty()) return false;
  handle_ = dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle_ != nullptr;
}

void DynamicLibrary::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

void* DynamicLibrary::Entry(const std::string& name) const {
  if (!handle_) return nullptr;
  return dlsym(handle_, PlainEntryName(name).c_str());
}

void* DynamicLibrary::ProgramEntry(const std::string& name) {
  if (name.empty()) return nullptr;
  return dlsym(RTLD_DEFAULT, name.c_str());
}

}  // namespace sys
