/*
 * Copies files one after another in the order given, so those done before a Cancel stay copied.
 * The answer "All" is kept for the rest of the same call only.
 */
#include "ui/main/FileCopies.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/Exception.h"
#include "platform/system/SysFiles.h"
#include "ui/main/MessageBoxes.h"

namespace {
constexpr int32_t kOverwriteTitle = 480;
constexpr int32_t kOverwriteText = 481;

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "/a/b.txt" gives "b.txt"; a path without a slash is already the name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void CopyFilesToFolder(const std::string& folder, const std::vector<std::string>& files) {
  bool all = false;
  for (const std::string& file : files) {
    const std::string name = FileNameOf(file);
    const std::string target = folder + name;
    // The same file under another name (a link, "./", "..") would be
    // emptied by copying it onto itself.
    if (target == file || sys::SameFile(file, target)) continue;
    if (!all && sys::FileExists(target)) {
      std::string message;
      // When the translated text cannot be formatted, the question is still asked, with the bare
      // file name as its message.
      try {
        message = Format(ProgramText(kOverwriteText), name);
      } catch (const EConvertError&) {
        message = name;
      }
      const int32_t answer = shell::AskYesNoCancelAll(ProgramText(kOverwriteTitle) + "|" + message, 1);
      if (answer == mrCancel) return;
      if (answer == mrNo) continue;
      if (answer == mrAll) all = true;
    }
    CopyFileBySwap(file, target);
  }
}
