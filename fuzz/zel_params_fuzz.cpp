// Any settings file Zel.ini, command line (call records included) and
// project file, however damaged, is read without a crash, an overrun or a
// loop: every key answers within its buffer. The input is the three texts,
// each ended by a zero byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "libs/rtfdoc/ZelDialogs.h"
#include "libs/rtfdoc/ZelParams.h"
#include "libs/rtfdoc/ZelRtf.h"
#include "libs/rtfdoc/ZelUiForms.h"
#include "platform/system/SysFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The folder is made, and the settings path pointed into it, once per process on the first
  // input; later inputs overwrite the same files.
  static const std::string folder = [] {
    std::string f = sys::CreatePrivateTempFolder("zelfuzz");
    if (!f.empty() && f.back() != '/') f += '/';
    ::setenv("XDG_CONFIG_HOME", (f + "config").c_str(), 1);
    sys::SetCurrentFolder(f);
    return f;
  }();
  if (folder.empty()) return 0;
  std::vector<std::string> parts(1);
  // Only the first two zero bytes separate texts; once three exist, a further zero byte belongs to
  // the project file.
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 3) parts.emplace_back();
    else parts.back() += char(data[i]);
  }
  // An input with fewer separators leaves its missing texts empty, so parts[1] and parts[2] can be
  // read below.
  parts.resize(3);
  sys::MakePrivateFolder(folder + "config/");
  sys::MakePrivateFolder(folder + "config/korvan/");
  std::ofstream(folder + "config/korvan/Zel.ini", std::ios::binary) << parts[0];
  std::ofstream(folder + "Projekt.prj", std::ios::binary) << parts[2];

  std::vector<std::string> args{"/k/korvan"};
  std::string word;
  for (char c : parts[1]) {
    // A run of spaces gives no empty argument; the last word has no space after it and is added
    // behind the loop.
    if (c == ' ' && !word.empty()) args.push_back(word), word.clear();
    else if (c != ' ') word += c;
  }
  if (!word.empty()) args.push_back(word);
  // Set again for each input, since the static initialiser above runs only once.
  sys::SetCurrentFolder(folder);
  zelrtf::InitParams(args, "/k/korvan");

  const char* const keys[] = {"Vorlage", "Lister", "Common", "Optionen", "Projekt", "Position", "Option/pdf",
                              "gets/Vorlage", "gets/Customer1", "getp/x", "Prog/dpfe", "File/dpfe", "ZL-Name/",
                              "ZL-Version/", "ZL-Titel/", "CompanyName/", "seto/toc", "delo/alt"};
  for (const char* key : keys) {
    for (int32_t room : {1, 7, 300}) {
      // Eight marked bytes follow the room that zl_info is told of; a change in one of them ends
      // the run.
      std::vector<char> buffer(size_t(room) + 8, '\x7f');
      zl_info(key, buffer.data(), room);
      for (size_t i = size_t(room); i < buffer.size(); ++i)
        if (buffer[i] != '\x7f') std::abort();  // written past its room
    }
  }
  (void)zelrtf::ProjectFileFor("");
  auto dialog = std::make_unique<ZelProjectDialog>();
  std::string projectFile;
  zelrtf::ProjectDialogFill(*dialog, -3, "Projekt", projectFile);
  // substr from position 0 also holds for an empty command line, which leaves just the folder and
  // the switch.
  zl_setfile((folder + "x/" + parts[1].substr(0, 64) + " /n").c_str());
  sys::SetCurrentFolder(folder);
  zelrtf::ResetParams();
  return 0;
}
