// The run parameters of the document library: the calling program's path
// and product data, the current data file with its project and position, a
// string of options, and the settings file Zel.ini in the user's
// configuration folder. One set per process, shared by every caller.
//
// Other modules of the library read a setting by key, as zl_info does:
//   zelrtf::ParamText("gets/Vorlage")   the template's path
//   zelrtf::ParamText("file/fe")        the data file's name and extension
//   zelrtf::HasOption("pdf")            "/pdf" among the options
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelrtf {

// zl_info in C++ terms: buffer is the input of the keys that read one
// ("sets/", "setp/", "autofile/": extension, a zero character, description)
// and receives the text of a query. The result is zl_info's, except that a
// query's result is the whole text's length (the C entry cuts it to its
// buffer). hasText tells whether buffer now holds an answer.
int32_t ParamCall(const std::string& key, std::string& buffer, bool& hasText);

// The text a query key answers; empty when it answers none.
std::string ParamText(const std::string& key);

// Whether "/" and the name occur among the options or the start options.
bool HasOption(const std::string& name);

// A text cut to at most max bytes, never inside a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t max);

// Full path of Zel.ini.
std::string ZelIniFile();
// A value of Zel.ini; the default when it is missing.
std::string ZelIniRead(const std::string& section, const std::string& key, const std::string& defaultValue = "");
// Writes one value of Zel.ini (the file written whole); false on failure.
bool ZelIniWrite(const std::string& section, const std::string& key, const std::string& value);

// zl_init for given arguments (the program first) and executable path:
// 1 when a data file was given. zl_init passes the process's own.
int32_t InitParams(const std::vector<std::string>& args, const std::string& programPath);

// zl_setfile: 1, or 0 for an empty path.
int32_t SetDataFile(const std::string& path);

// What the parameters hold now (for the dialogs and tests).
struct TZelParamSnapshot {
  std::string programPath;
  std::string programSection;
  std::string dataFile;
  std::string options;
  std::string startOptions;
};
TZelParamSnapshot ParamSnapshot();
// Forgets every parameter, as before zl_init (tests).
void ResetParams();

}  // namespace zelrtf
