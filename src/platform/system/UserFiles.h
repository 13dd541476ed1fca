// Where a file that lies beside the program and that the program also writes
// (the per-user settings, the unit presets, the colour scale file) is read
// from and written to. The program folder holds it while the program may
// write there; otherwise the user's configuration folder takes it over.
#pragma once

#include <string>

namespace sys {

struct TUserFilePlace {
  std::string readPath;   // the copy to load (may not exist yet)
  std::string writePath;  // where changes are saved
};

// folder ends with '/'. When the folder is writable and the file in it is
// writable or absent, both paths name the file in the folder. Otherwise both
// name the file in $XDG_CONFIG_HOME/korvan (default ~/.config/korvan, made
// when missing), except that reading falls back on the copy in the program
// folder until the user's own copy exists (a shipped preset, for example).
TUserFilePlace PlaceUserFile(const std::string& folder, const std::string& name);

// The per-user configuration folder of the program, with a trailing '/'.
std::string UserConfigFolder();

// The user's documents folder, with a trailing '/': the desktop's own setting
// (XDG_DOCUMENTS_DIR, in the environment or in user-dirs.dirs) when it names
// an existing folder, else ~/Documents when it exists, else the home folder.
std::string DocumentsFolder();

// Whether a file can be saved under path: its folder takes a new file (tried
// by making and removing one, which answers for the superuser and read-only
// file systems too) and nothing but a file stands in its place.
bool CanSaveFileAt(const std::string& path);

}  // namespace sys
