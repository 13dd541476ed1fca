// The program-wide values that live from start-up to shut-down, and the
// steps of start-up and shut-down that need no screen: the folders, the
// per-user settings and the values read from them, the text tables, the swap
// file prefix and the clean-up of stale swap files, the palette tables and
// the global quantity objects. The steps that need the screen (its colours,
// the cursors) are taken by the window side between these.
#pragma once

#include "foundation/settings/IniFile.h"
#include "platform/types/GraphicsTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// ---- Program-wide values ---------------------------------------------------

// Colours of the screen: 2 to the power of its bits per pixel.
extern int32_t ColorCount;
// The screen works through a colour palette.
extern bool PaletteDevice;
// The program's logical palette, when one was made (never on a true-colour screen).
extern void* ScreenPalette;

constexpr int32_t kPaletteSize = 256;
using TPaletteColors = std::array<TColor, kPaletteSize>;
// The palette's first 256 colours (0x00BBGGRR) in palette order, and the same
// sorted ascending.
extern TPaletteColors PaletteColors;
extern TPaletteColors SortedPaletteColors;

// Raster mode of temporary drawing: copy until the colour scheme says
// otherwise.
extern TPenMode RubberBandPenMode;
// The screen colours of the settings' scheme applied again, the alternate
// colour table filled with the scheme's colour 1, and the raster mode of
// temporary drawing set for the scheme (not-xor on the light schemes 1 and
// 2, xor on the dark 3 and 4).
void ReapplySchemeColors();

// One switch per result id for the columns of the result tables.
constexpr int32_t kResultColumnCount = 205;
extern std::array<bool, kResultColumnCount> ResultColumnSwitches;

// The day the program started (days since 30 December 1899): the default
// date of printouts.
extern double StartDate;

// The pause (seconds) after which the parameter dialogs check a value being
// typed. The preferences keep it at 0: values are checked on Enter and on
// leaving a field.
extern double ValueCheckDelay;

// The font, pen and brush and real-valued settings in force.
extern TFontSettings ProgramFonts;
extern TPenSettings ProgramPens;
extern TRealSettings ProgramReals;

// The help file beside the program.
constexpr const char* kHelpFileName = "Korvan7Hu.htm";
// Prefix of this program's swap files.
constexpr const char* kProgramSwapPrefix = "KSW";

// Settings older than this are rewritten at start-up; the version stored
// once the program has started.
constexpr int32_t kRewriteBelowMajor = 6, kRewriteBelowMinor = 0;
constexpr const char* kRewriteBelowRelease = "6";
constexpr int32_t kSettingsMajor = 7, kSettingsMinor = 0;
constexpr const char* kSettingsRelease = "2b";

// The grids' list of remembered current cells is made and freed by the
// controls' side; start-up and shut-down call these when they are set.
extern std::function<void()> CreateCellListProc;
extern std::function<void()> FreeCellListProc;

// ---- Operations ---------------------------------------------------------------

// Deletes the files in the temporary folder named with the swap prefix. A
// file another opener holds (the live swap file of a second running copy of
// the program) stays, as does one that cannot be deleted. The folders of an
// analysis's work files that a copy no longer running left go too.
void DeleteStaleSwapFiles();
// The name with which an analysis's folder of work files begins (in the
// private temporary folder, one per run, named with the process's number).
inline constexpr const char* kRunFolderPrefix = "korvan-run-";

// A palette screen's pixel format, as the system describes it.
struct TPixelFormatInfo {
  bool NeedsPalette = false;
  int32_t ColorBits = 24;
  int32_t RedBits = 8, RedShift = 16;
  int32_t GreenBits = 8, GreenShift = 8;
  int32_t BlueBits = 8, BlueShift = 0;
};
// Builds the palette of a format that asks for one (2^ColorBits entries),
// keeps its first 256 colours and makes ScreenPalette; nothing for a format
// that needs no palette.
void MakePalette(const TPixelFormatInfo& format);
// The fixed 256-colour table of 3-3-2 bits, no palette object.
void MakeFixedPalette();
void SortPaletteColors();
// Frees ScreenPalette.
void FreePalette();

// ---- Start-up and shut-down steps, in their order ------------------------------

// Folders and help file name, the program text table (EKorvError when it
// cannot be opened), settings (created, and written at once when new or older
// than 6.0.6; kept in memory, with one warning, when no folder can take them),
// the language check, fonts and document language. Returns the help file's
// full name.
std::string StartProgramSettings(const std::string& programDir);
// The document text table (EKorvError when it cannot be opened), the swap
// prefix and the clean-up of stale swap files.
void StartTextsAndSwapFiles();
// The screen's colour count and palette kind, and the palette tables.
void StartPalette(int64_t screenColorCount, bool screenHasPalette, const TPixelFormatInfo& format);
// The cell list, the result column switches, colours, units, pens, reals,
// margins, the colour scheme and rubber-band mode, and the quantity objects.
void StartDrawingSettings();
// The start date and the settings version of this program.
void FinishProgramStart();

// The cell list freed; the drawing settings written back and the settings file written.
void StopDrawingSettings();
// Quantity objects, stale swap files, settings object, text tables, folders.
void StopProgram();
