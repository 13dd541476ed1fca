// Any material library file, however damaged, is read without a crash: only
// whole records are taken, every standard name is named once and fits its
// field, every listed record lies inside the library, and every record's
// property rows can be written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/system/SysFiles.h"
#include "sections/dialogs/MaterialLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = sys::CreatePrivateTempFolder("materiallibrary_fuzz");
  static const bool ready = [] {
    CreateQuantityObjects();
    ShowErrorProc = [](const std::string&) {};
    return true;
  }();
  (void)ready;
  const std::string path = folder + "MAT_EC.ENG";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  // The first record's code number stands for the library's, as any code would.
  int32_t code = 2;
  if (size >= 4) code = int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                                uint32_t(data[3]) << 24);
  TMaterialLibrary library;
  if (LibraryFileUsable(code, path) && ReadMaterialLibrary(path, code, library)) {
    if (library.Records.size() != size / sizeof(TMaterialRec)) std::abort();
    const std::vector<std::string> names = StandardNamesOf(library);
    if (std::set<std::string>(names.begin(), names.end()).size() != names.size()) std::abort();
    for (const std::string& name : names) {
      if (name.empty() || name.size() > 20) std::abort();
      for (size_t i : MaterialsOfNode(library, name, false))
        if (i >= library.Records.size()) std::abort();
    }
    if (MaterialsOfNode(library, "", true).size() != library.Records.size()) std::abort();
    for (const TMaterialRec& r : library.Records)
      if (MaterialPropertyRows(r).size() < 6) std::abort();
  }
  std::remove(path.c_str());
  return 0;
}
