// Any settings file or unit preset file, however damaged, is read without a
// crash or an exception: every structured setting and every preset comes out
// with some value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/UnitPresets.h"
#include "platform/system/SysFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = sys::TempFolder();
  static const std::string settingsName = folder + "User_fuzz_" + std::to_string(::getpid()) + ".ini";
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') lines.emplace_back();
    else lines.back() += char(data[i]);
  }

  TKorvIniFile ini(settingsName);  // never written: the file does not exist
  ini.SetStrings(lines);
  TFontSettings fonts;
  ini.LoadFonts(fonts);
  TPenSettings pens;
  ini.LoadPens(pens);
  TRealSettings reals;
  ini.LoadRealSettings(reals);
  TDrawColorTable colors;
  ini.LoadSchemeColors(colors);
  for (int32_t form = -1; form <= 12; ++form) {
    (void)ini.GetFormRect(form);
    (void)ini.GetFormState(form);
  }
  for (int32_t tool = 0; tool <= 8; ++tool) {
    (void)ini.GetDimensionMark(tool);
    (void)ini.GetColor(tool);
    (void)ini.GetDimensionTickSize(tool);
  }
  int32_t major = 0, minor = 0;
  std::string release;
  ini.GetVersion(major, minor, release);
  (void)ini.IsOlderVersion(6, 0, "6");
  (void)ini.GetOpenLastFileAtStartup();
  ini.ApplyLanguageChange(1, 1);

  const std::string presetName = folder + "KVFUZZ_" + std::to_string(::getpid()) + ".INI";
  if (FILE* f = std::fopen(presetName.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  TKvUnitFile presets;
  presets.Create();
  presets.LoadFromIni(presetName);
  std::remove(presetName.c_str());
  (void)presets.FindByName("Default Units");
  return 0;
}
