/*
 * Shows a finished document by starting one viewer. ListDocument chooses between the document
 * itself and its PDF copy, has SplitCommandWords cut the configured command into arguments, and
 * passes them to the process layer or falls back on the desktop's opener. rtf_list is the C entry
 * in front of it and answers 0 for a null path.
 */
#include "libs/rtfdoc/DocumentViewer.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "libs/rtfdoc/PdfOutput.h"
#include "libs/rtfdoc/ZelMessages.h"
#include "libs/rtfdoc/ZelParams.h"
#include "libs/rtfdoc/ZelRtf.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysOpener.h"
#include "platform/system/SysProcess.h"

namespace zelrtf {

std::vector<std::string> SplitCommandWords(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char ch : command) {
    if (ch == '"') {
      quoted = !quoted;
      // A quote opens a word too, so a pair with nothing between gives an empty word; an unclosed
      // quote runs to the end. "/opt/my viewer" -p gives the two words /opt/my viewer and -p.
      inWord = true;
    } else if (!quoted && (ch == ' ' || ch == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(ch);
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

int32_t ListDocument(const std::string& path, int32_t mode) {
  // In C++ -3 % 2 is -1, so the test is against 0, not 1.
  const bool odd = (mode % 2) != 0;
  if (odd && sys::FileExists(path) && ::access(path.c_str(), R_OK) == 0) {
    std::vector<std::string> argv = SplitCommandWords(ParamText(std::abs(mode) > 2 ? "gets/Lister-o" : "gets/Lister"));
    if (argv.empty()) {
      if (sys::OpenWithDesktop(sys::ExpandFileName(path))) return 1;
      Message("W Kein Anzeigeprogramm für rtf-Dateien verfügbar");
      return 0;
    }
    // An absolute path never reads as one of the viewer's options.
    argv.push_back(sys::ExpandFileName(path));
    // A positive mode waits for the viewer, as long as it takes.
    const bool started = mode > 0 ? sys::RunProgramWithLimit(argv, INT32_MAX).started
                                  : sys::StartProgram(argv);
    if (started) return 1;
    Message("W Kein Anzeigeprogramm für rtf-Dateien verfügbar");
    return 0;
  }
  const std::string pdf = PdfPathOf(path);
  if (!sys::FileExists(pdf)) return 0;
  if (sys::OpenWithDesktop(sys::ExpandFileName(pdf))) return 1;
  Message("W Kein Anzeigeprogramm für pdf-Dateien verfügbar!");
  return 0;
}

}  // namespace zelrtf

extern "C" ZELRTF_EXPORT int32_t rtf_list(const char* path, int32_t mode) {
  return path ? zelrtf::ListDocument(path, mode) : 0;
}
