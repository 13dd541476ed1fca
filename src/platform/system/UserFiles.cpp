/*
 * Works out where a user's files belong, from environment variables, the password database and the
 * desktop's folder settings, with a fallback at each step. The home folder underlies both the
 * configuration and the documents folder, and the configuration folder in turn takes files whose
 * wanted place cannot be written. Folders are returned with a trailing '/', so callers append a
 * name directly.
 */
#include "platform/system/UserFiles.h"

#include "platform/system/SysFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace sys {

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset.
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return TempFolder();
}

// The desktop's configuration folder, with a trailing '/'.
std::string ConfigBase() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The XDG rule: a relative value is invalid and is ignored.
  return WithSlash((xdg && xdg[0] == '/') ? std::string(xdg) : WithSlash(HomeFolder()) + ".config");
}

}  // namespace

std::string UserConfigFolder() { return ConfigBase() + "korvan/"; }

std::string DocumentsFolder() {
  const std::string home = HomeFolder();
  const auto isFolder = [](const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
  };
  // "$HOME/..." as the desktop writes it; any other "$" is not expanded.
  std::string bare = home;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  // With HOME=/home/u/ the value "$HOME/Docs", quotes included, becomes /home/u/Docs; a result
  // that is not absolute becomes empty, which isFolder rejects.
  const auto expand = [&bare](std::string v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = bare + v.substr(5);
    return v.empty() || v[0] != '/' ? std::string() : v;
  };
  std::string chosen;
  if (const char* env = std::getenv("XDG_DOCUMENTS_DIR")) chosen = expand(env);
  if (!isFolder(chosen)) {
    chosen.clear();
    std::ifstream in(ConfigBase() + "user-dirs.dirs");
    // A later matching line replaces an earlier one; 18 is the length of the key with its '='.
    for (std::string line; std::getline(in, line);)
      if (line.rfind("XDG_DOCUMENTS_DIR=", 0) == 0) chosen = expand(line.substr(18));
  }
  if (!isFolder(chosen)) chosen = WithSlash(home) + "Documents";
  if (!isFolder(chosen)) chosen = home;
  return WithSlash(chosen);
}

TUserFilePlace PlaceUserFile(const std::string& folder, const std::string& name) {
  const std::string inFolder = WithSlash(folder) + name;
  // Creating an entry in a folder takes both write and search permission.
  const bool folderWritable = ::access(WithSlash(folder).c_str(), W_OK | X_OK) == 0;
  const bool fileWritable = !FileExists(inFolder) || ::access(inFolder.c_str(), W_OK) == 0;
  if (folderWritable && fileWritable) return {inFolder, inFolder};

  const std::string config = UserConfigFolder();
  std::error_code ec;
  std::filesystem::create_directories(config, ec);
  const std::string own = config + name;
  // The first path stays on the file in `folder` only until a copy exists in the configuration
  // folder; the second is always the latter.
  return {FileExists(own) || !FileExists(inFolder) ? own : inFolder, own};
}

bool CanSaveFileAt(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
  // A folder, a device or a failed status query ends here; a missing file may still be created.
  if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) return false;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
  // Creating a real file tests the folder itself and leaves any file at `path` untouched.
  const std::string probe = CreateUniqueTempFile(folder, ".korvan");
  if (probe.empty()) return false;
  RemoveFile(probe);
  return true;
}

}  // namespace sys
