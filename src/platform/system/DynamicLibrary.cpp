#include "platform/system/DynamicLibrary.h"

#include <dirent.h>
#include <dlfcn.h>
#include <grp.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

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

namespace {

// The file of the library in the folder (which ends in '/'), the letters'
// case not counting; empty when there is none.
std::string FindLibraryFile(const std::string& dir, const std::string& name) {
  const std::string base = BaseName(name);
  if (base.empty()) return std::string();
  const std::string wanted[2] = {"lib" + base + ".so", base + ".so"};
  DIR* d = opendir(dir.c_str());
  if (!d) return std::string();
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
  return found;
}

std::string WithSlash(const std::string& folder) {
  return folder.back() == '/' ? folder : folder + '/';
}

// The owner's own group, as a system of one group per user makes it: the
// owner's primary group with no other member.
bool PrivateGroupOf(uid_t owner, gid_t gid) {
  passwd pw;
  passwd* user = nullptr;
  char pwBuffer[4096];
  if (getpwuid_r(owner, &pw, pwBuffer, sizeof pwBuffer, &user) != 0 || !user || user->pw_gid != gid) return false;
  group gr;
  group* members = nullptr;
  char grBuffer[8192];
  if (getgrgid_r(gid, &gr, grBuffer, sizeof grBuffer, &members) != 0 || !members) return false;
  for (char** m = members->gr_mem; m && *m; ++m)
    if (std::strcmp(*m, user->pw_name) != 0) return false;
  return true;
}

bool OthersMayWrite(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return true;
  if (st.st_mode & S_IWOTH) return true;
  return (st.st_mode & S_IWGRP) != 0 && !PrivateGroupOf(st.st_uid, st.st_gid);
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

}  // namespace

bool DynamicLibrary::Load(const std::string& folder, const std::string& name) {
  Unload();
  if (folder.empty()) return false;
  path_ = FindLibraryFile(WithSlash(folder), name);
  if (path_.empty()) return false;
  handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle_ != nullptr;
}

DynamicLibrary::Refusal DynamicLibrary::LoadGuarded(const std::string& folder, const std::string& name) {
  Unload();
  if (folder.empty() || folder[0] != '/') return Refusal::kNoFolder;
  const std::string found = FindLibraryFile(WithSlash(folder), name);
  if (found.empty()) return Refusal::kNotFound;
  // The file and folder as they really are, past any link, are what is
  // checked and loaded.
  path_ = RealPath(found);
  if (path_.empty()) {
    path_ = found;
    return Refusal::kNotFound;
  }
  const std::string realFolder = path_.substr(0, path_.find_last_of('/') + 1);
  struct stat st;
  if (stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Refusal::kNotFound;
  if (OthersMayWrite(path_) || OthersMayWrite(realFolder)) return Refusal::kWritableByOthers;
  handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle_ ? Refusal::kNone : Refusal::kNotLoadable;
}

std::string DynamicLibrary::ModuleFolder(const void* address) {
  Dl_info info;
  if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !info.dli_fname[0]) return std::string();
  const std::string file = RealPath(info.dli_fname);
  if (file.empty()) return std::string();
  return file.substr(0, file.find_last_of('/') + 1);
}

void DynamicLibrary::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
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
