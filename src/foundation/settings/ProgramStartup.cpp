#include "foundation/settings/ProgramStartup.h"

#include "foundation/settings/ColorSchemes.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/stores/SwapMngr.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"
#include "platform/system/UserFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

int32_t ColorCount = 0;
bool PaletteDevice = false;
void* ScreenPalette = nullptr;
TPaletteColors PaletteColors{};
TPaletteColors SortedPaletteColors{};
TPenMode RubberBandPenMode = TPenMode::pmCopy;
std::array<bool, kResultColumnCount> ResultColumnSwitches{};
double StartDate = 0;
double ValueCheckDelay = 0;
TFontSettings ProgramFonts;
TPenSettings ProgramPens;
TRealSettings ProgramReals;
std::function<void()> CreateCellListProc;
std::function<void()> FreeCellListProc;

namespace {
// The settings of the running program. When no folder can take them they
// stay in memory for the session: the user is told once, at start, rather
// than at every save.
class TProgramSettingsFile : public TKorvIniFile {
 public:
  using TKorvIniFile::TKorvIniFile;
  bool KeptInMemory = false;
  void UpdateFile() override {
    if (!KeptInMemory) TKorvIniFile::UpdateFile();
  }
};

// The settings object made at start-up; ProgramSettings points to it.
std::unique_ptr<TProgramSettingsFile> settingsObject;
// The logical palette behind ScreenPalette.
std::unique_ptr<std::vector<TColor>> logicalPalette;

// The pastel colours of the user interface, put in place of four computed
// colours so that they exist exactly in the palette.
TColor ReplacePastel(TColor c) {
  struct Swap {
    TColor computed, stored;
  };
  static constexpr Swap swaps[] = {
      {RGB(218, 255, 170), RGB(232, 255, 232)},
      {RGB(145, 182, 255), RGB(218, 255, 255)},
      {RGB(182, 182, 255), RGB(255, 232, 232)},
      {RGB(255, 182, 255), RGB(239, 239, 239)},
  };
  for (const Swap& s : swaps)
    if (c == s.computed) return s.stored;
  return c;
}

int32_t Channel(int32_t i, int32_t shift, int32_t bits) {
  const int32_t max = (1 << bits) - 1;
  return max > 0 ? ((i >> shift) & max) * 255 / max : 0;
}

double Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  const sys_days day{year(local.tm_year + 1900) / month(unsigned(local.tm_mon + 1)) / unsigned(local.tm_mday)};
  return double((day - sys_days{year(1899) / December / 30}).count());
}
}  // namespace

void DeleteStaleSwapFiles() {
  // The user's private temporary folder: other users' files are never seen.
  const std::string folder = sys::TempFolder();
  const std::unique_ptr<TStringList> files = ListFiles(folder, SwapFilePrefix() + "*.*");
  for (int i = 0; i < files->Count(); ++i) {
    const std::string& file = (*files)[i];
    // Unlike the desktop platform of old, Linux lets an open file be deleted;
    // a file held under the stores' share rules belongs to a live program.
    if (GetFileAccessState(file) == kAccessInUse) continue;
    // A file whose maker still runs is that program's, even while the file
    // is closed (a store reopens it on its next access); ours are our live
    // stores'.
    const int maker = sys::TempFileProcess(file, SwapFilePrefix());
    if (maker == sys::ProcessId() ? SwapMngr().UsesFile(file) : sys::ProcessRunning(maker)) continue;
    sys::RemoveFile(file);
  }
  // The solver's input of a copy that was killed holds the whole model.
  sys::RemoveEndedProcessFolders(kRunFolderPrefix);
}

void SortPaletteColors() {
  TSwapLong store;
  store.Create();
  for (TColor c : PaletteColors) store.Add(int32_t(c));
  store.Sort([](const void* a, const void* b) {
    return *static_cast<const int32_t*>(a) < *static_cast<const int32_t*>(b);
  });
  for (int32_t i = 0; i < kPaletteSize; ++i) SortedPaletteColors[size_t(i)] = TColor(store.GetValue(i + 1));
}

void MakeFixedPalette() {
  for (int32_t i = 0; i < kPaletteSize; ++i)
    PaletteColors[size_t(i)] = ReplacePastel(RGB((i & 7) * 255 / 7, ((i >> 3) & 7) * 255 / 7, ((i >> 6) & 3) * 255 / 3));
  SortPaletteColors();
}

void MakePalette(const TPixelFormatInfo& format) {
  if (!format.NeedsPalette) return;
  // A format of more than 16 colour bits never asks for a palette; the bound
  // keeps a damaged description from asking for a huge table.
  if (format.ColorBits < 1 || format.ColorBits > 16) return;
  auto entries = std::make_unique<std::vector<TColor>>(size_t(1) << format.ColorBits);
  for (size_t i = 0; i < entries->size(); ++i) {
    const int32_t n = int32_t(i);
    (*entries)[i] = ReplacePastel(RGB(Channel(n, format.RedShift, format.RedBits),
                                      Channel(n, format.GreenShift, format.GreenBits),
                                      Channel(n, format.BlueShift, format.BlueBits)));
  }
  PaletteColors.fill(0);
  for (size_t i = 0; i < entries->size() && i < PaletteColors.size(); ++i) PaletteColors[i] = (*entries)[i];
  logicalPalette = std::move(entries);
  ScreenPalette = logicalPalette.get();
  AppPalette = ScreenPalette;
  SortPaletteColors();
}

void FreePalette() {
  if (AppPalette == ScreenPalette) AppPalette = nullptr;
  ScreenPalette = nullptr;
  logicalPalette.reset();
}

std::string StartProgramSettings(const std::string& programDir) {
  SetProgramFolders(programDir);
  const std::string helpFile = ProgramDir + kHelpFileName;

  // The settings' messages are program texts.
  OpenProgramTexts();

  const std::string fileName = TKorvIniFile::SettingsFileName(ProgramDir);
  settingsObject = std::make_unique<TProgramSettingsFile>(fileName);
  ProgramSettings = settingsObject.get();
  if (!sys::CanSaveFileAt(settingsObject->FileName())) {
    settingsObject->KeptInMemory = true;
    ShowWarning(SettingsNotSavedText(), 1);
  }
  // The object reads from the configuration folder when the program folder
  // cannot take the file; what counts is whether the file it reads existed.
  const bool existed = sys::FileExists(settingsObject->FileName());
  if (!existed || settingsObject->IsOlderVersion(kRewriteBelowMajor, kRewriteBelowMinor, kRewriteBelowRelease))
    settingsObject->UpdateFile();

  settingsObject->ApplyLanguageChange(ProgramLanguage, DocumentLanguage);
  settingsObject->LoadFonts(ProgramFonts);
  const int32_t language = settingsObject->GetDocumentLanguage();
  DocumentLanguage = uint8_t(language >= 0 && language < kLanguageCount ? language : 1);
  return helpFile;
}

void StartTextsAndSwapFiles() {
  // The program table opened with the settings; the document table follows
  // the document language they name.
  ReloadDocumentTexts();
  SetSwapFilePrefix(kProgramSwapPrefix);
  DeleteStaleSwapFiles();
}

void StartPalette(int64_t screenColorCount, bool screenHasPalette, const TPixelFormatInfo& format) {
  ColorCount = int32_t(std::min<int64_t>(screenColorCount, INT32_MAX));
  PaletteDevice = screenHasPalette;
  if (PaletteDevice)
    MakePalette(format);
  else
    MakeFixedPalette();
}

void StartDrawingSettings() {
  if (CreateCellListProc) CreateCellListProc();
  ResultColumnSwitches.fill(true);

  settingsObject->LoadSchemeColors(DrawColors);
  LoadDefaultUnits(DefaultUnits, ProgramDir);
  CurrentUnits = DefaultUnits;
  settingsObject->LoadPens(ProgramPens);
  settingsObject->LoadRealSettings(ProgramReals);
  CreateQuantityObjects();
  settingsObject->LoadMarginsUnit(*MarginsUnit());

  ReapplySchemeColors();
  ApplyUnitSystem();
}

void ReapplySchemeColors() {
  ApplyColorScheme(0, 0);
  AltDrawColors.colors.fill(DrawColors[2]);
  const int32_t scheme = ProgramSettings ? ProgramSettings->GetColorScheme() : 0;
  if (scheme == 1 || scheme == 2)
    RubberBandPenMode = TPenMode::pmNotXor;
  else if (scheme == 3 || scheme == 4)
    RubberBandPenMode = TPenMode::pmXor;
}

void FinishProgramStart() {
  StartDate = Today();
  settingsObject->SetVersion(kSettingsMajor, kSettingsMinor, kSettingsRelease);
}

void StopDrawingSettings() {
  if (FreeCellListProc) FreeCellListProc();
  if (!settingsObject) return;
  settingsObject->SaveRealSettings(ProgramReals);
  if (MarginsUnit()) settingsObject->SaveMarginsUnit(*MarginsUnit());
  settingsObject->SaveFonts(ProgramFonts);
  settingsObject->SavePens(ProgramPens);
  settingsObject->UpdateFile();
}

void StopProgram() {
  FreeQuantityObjects();
  DeleteStaleSwapFiles();
  ProgramSettings = nullptr;
  settingsObject.reset();
  CloseTextTables();
  FreePalette();
  ClearProgramFolders();
}
