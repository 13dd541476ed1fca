/*
 * Shows a finished document by mode: an odd mode tries the RTF file itself, while an even mode, or
 * an RTF file that cannot be opened, turns to the PDF of the same name. The viewer's command line
 * from the settings is split into program and arguments, and the document's path is added last.
 * That keeps the path one argument even when it holds blanks.
 */
#include "libs/rtfdoc/RtfList.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "libs/rtfdoc/ZelMessages.h"
#include "libs/rtfdoc/ZelParams.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysOpener.h"
#include "platform/system/SysProcess.h"

namespace rtfdoc {

std::vector<std::string> SplitCommandWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      // A quote is enough to make a word, so "" yields an empty argument; without a closing quote
      // the word runs to the line's end.
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

int32_t ListDocument(const std::string& path, int32_t viewMode) {
  const int64_t v = viewMode;
  const int64_t absv = v < 0 ? -v : v;
  const bool readable = !path.empty() && sys::FileExists(path) && std::ifstream(path, std::ios::binary).good();
  if (v % 2 != 0 && readable) {
    const std::vector<std::string> viewer = SplitCommandWords(zelrtf::ParamText(absv > 2 ? "gets/Lister-o" : "gets/Lister"));
    if (viewer.empty()) {
      // Without a viewer of its own the document goes to the desktop's opener.
      if (sys::OpenWithDesktop(sys::ExpandFileName(path))) return 1;
      zelrtf::Message("W Kein Anzeigeprogramm für rtf-Dateien verfügbar");
      return 0;
    }
    std::vector<std::string> argv = viewer;
    argv.push_back(path);
    if (v > 0) return sys::RunProgram(argv) == -1 ? 0 : 1;
    return sys::StartProgram(argv) ? 1 : 0;
  }
  std::string pdf = path;
  const size_t slash = pdf.rfind('/');
  const size_t dot = pdf.rfind('.');
  // A dot in a folder name or right after the slash starts no extension: "out.d/report" becomes
  // "out.d/report.pdf".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) pdf.erase(dot);
  pdf += ".pdf";
  if (!sys::FileExists(pdf)) return 0;
  return sys::OpenWithDesktop(pdf) ? 1 : 0;
}

}  // namespace rtfdoc
