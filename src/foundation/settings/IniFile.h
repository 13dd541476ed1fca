// The per-user settings file "User_<login>.ini": the program-wide settings
// object with the structured settings (fonts, pens and brushes, form
// placements, recent files, the real-valued settings, languages, version)
// and one typed getter and setter per plain key. A getter of a missing key
// returns its default and writes it into the file held in memory; the file
// reaches the disk only through UpdateFile.
#pragma once

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/SettingsKeys.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/system/MemIniFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TMertekObj;

struct TFontSetting {
  uint8_t charset = 0;
  TColor color = 0;
  int32_t size = 0;
  int32_t height = 0;
  std::string name;  // at most 60 bytes
  uint8_t pitch = 0;  // 0 default, 1 variable, 2 fixed
  uint8_t style = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  friend bool operator==(const TFontSetting&, const TFontSetting&) = default;
};

constexpr size_t kFontNameLength = 60;

// Entries 1 to 12; 12 is fixed and never stored. Entry 7 is the print font
// of table column headers (Times New Roman 9, italic, until one is chosen).
enum TFontEntry : int32_t {
  feCoordinateWindow = 1, feScreen, fePrinter, fePrinterSmall, fePrinterTitle, fePrinterHeader,
  feFixedItalic, fePrinterProject, fePrinterRemark, fePrinterWindows, fePrinterDrawings, feFixedArial,
  fePrinterTableHeader = feFixedItalic
};

// The largest print font size in points a stored record may hold.
constexpr int32_t kMaxPrintFontPoints = 1638;

// The three line widths of printed drawings (millimetres) and their display
// unit (1 millimetres, 5 inches), with their defaults.
constexpr double kDefaultPenWidths[3] = {0.15, 0.3, 0.5};
constexpr int32_t kPenUnitMillimetre = 1, kPenUnitInch = 5;
// A stored line width that is not a positive finite number gives the default.
double ValidPenWidth(double mm, double defaultWidth);
// A stored display unit other than millimetres or inches gives millimetres.
int32_t ValidPenUnit(int32_t unit);

struct TFontSettings {
  std::array<TFontSetting, 12> entries;
  TFontSetting& operator[](int32_t entry) { return entries[size_t(entry - 1)]; }
  const TFontSetting& operator[](int32_t entry) const { return entries[size_t(entry - 1)]; }
};

#pragma pack(push, 1)
struct TPenSettings {
  uint8_t lineElementPen = 0;
  uint8_t invalidCursorPen = 2;
  uint8_t zoomingPen = 0;
  uint8_t selectionPen = 2;
  uint8_t xsectionClosedRegionPen = 2;
  uint8_t xsectionThickBrush = 0;
  uint8_t xsectionThinBrush = 0;
  friend bool operator==(const TPenSettings&, const TPenSettings&) = default;
};
#pragma pack(pop)
static_assert(sizeof(TPenSettings) == 7);

// Entries 1 to 14: 1 always 0 and never stored, 2 unused, 3 translation
// delta, 4 rotation angle, 5 rotation height, 6 line division ratio, 7 line
// division distance, 8 node mesh refinement ratio, 9 mesh refinement maximum
// size, 10 animation frame time, 11 average mesh size, 12-14 pen widths.
struct TRealSettings {
  std::array<double, 14> values{};
  double& operator[](int32_t entry) { return values[size_t(entry - 1)]; }
  const double& operator[](int32_t entry) const { return values[size_t(entry - 1)]; }
};


// Marks a field whose values differ between the objects a dialog edits.
constexpr int32_t kNoCommonValue = 0x0BABABAB;
constexpr int32_t kNoCommonBool = 3;

class TKorvIniFile : public TMemIniFile {
 public:
  // Loads the file (an absent or unreadable file gives an empty set). When
  // the file's folder cannot take it, the user's configuration folder does.
  explicit TKorvIniFile(const std::string& fileName);

  // "User_" + login name + ".ini" in the given folder.
  static std::string SettingsFileName(const std::string& folder);

  std::function<void(TKorvIniFile*)> OnRecentFilesChanged;
  std::vector<std::string> RecentFiles;  // most recent first
  std::string DefaultFormText;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  int32_t ReadInteger(const std::string& section, const std::string& key,
                      int32_t defaultValue) override;
  double ReadFloat(const std::string& section, const std::string& key,
                   double defaultValue) override;
  // A file that cannot be created or written is reported in the warning box
  // and the program goes on with the settings in memory.
  void UpdateFile() override;

  static std::string GetLoginName();

  // Recent files.
  std::string GetRecentFile(int32_t n);
  std::string GetLastFile();
  void AddRecentFile(const std::string& fileName);
  void SaveRecentFiles(const std::vector<std::string>& list);

  // Form placements (section "Forms", key = form number).
  TRect GetFormRect(int32_t form);
  TWindowState GetFormState(int32_t form);
  void SetFormRect(int32_t form, const TRect& rect);
  void SetFormScreenSize(int32_t form, int32_t width, int32_t height);
  void SetFormScreenDpi(int32_t form, int32_t dpi);
  void SetFormState(int32_t form, TWindowState state);

  // Fonts, pens and brushes, colours.
  void LoadFonts(TFontSettings& fonts);
  void SaveFonts(const TFontSettings& fonts);
  void ReadFont(const std::string& section, const std::string& key, TFontSetting& font);
  void WriteFont(const std::string& section, const std::string& key, const TFontSetting& font);
  static std::string FontText(const TFontSetting& font);
  // Parses a font text into font; false (font unchanged) unless it has
  // exactly seven fields.
  static bool ParseFontText(const std::string& text, TFontSetting& font);
  // A print font record as stored: a name longer than the record holds, a
  // character set the program does not know, or a size that is not 1 to
  // kMaxPrintFontPoints points gives that field of the default.
  static TFontSetting ParsePrintFontText(const std::string& text, const TFontSetting& defaultFont);
  // The settings key of a font entry ("" for the fixed entry 12).
  static std::string FontKey(int32_t entry);
  static TFontSettings DefaultFonts();
  void LoadPens(TPenSettings& pens);
  void SavePens(const TPenSettings& pens);
  void LoadSchemeColors(TDrawColorTable& colors);
  uint8_t ReadPenStyle(const std::string& section, const std::string& key, uint8_t defaultStyle);
  uint8_t ReadBrushStyle(const std::string& section, const std::string& key, uint8_t defaultStyle);
  TColor ReadColor(const std::string& section, const std::string& key, TColor defaultColor);
  void WriteColor(const std::string& section, const std::string& key, TColor color);

  // Entries 12 to 14 (the line widths of printed drawings) that are not
  // positive finite numbers take their defaults.
  void LoadRealSettings(TRealSettings& reals);
  void SaveRealSettings(const TRealSettings& reals);

  // The page margins unit (a length quantity in millimetres).
  void LoadMarginsUnit(TMertekObj& unit);
  void SaveMarginsUnit(const TMertekObj& unit);

  // Resets the fonts when the stored user-interface language (1 to 7, the
  // language index + 1) differs from the one in use.
  void ApplyLanguageChange(int32_t programLanguage, int32_t documentLanguage);

  void GetVersion(int32_t& major, int32_t& minor, std::string& release);
  void SetVersion(int32_t major, int32_t minor, const std::string& release);
  bool IsOlderVersion(int32_t major, int32_t minor, const std::string& release);

  // ---- Plain keys -------------------------------------------------------
#define KORV_DECLARE_BOOL(Name, Section, Key, Default) \
  bool Get##Name() { return ReadBool(Section, Key, Default); } \
  void Set##Name(bool value) { WriteBool(Section, Key, value); }
#define KORV_DECLARE_INT(Name, Section, Key, Default) \
  int32_t Get##Name() { return ReadInteger(Section, Key, Default); } \
  void Set##Name(int32_t value) { WriteInteger(Section, Key, value); }
#define KORV_DECLARE_REAL(Name, Section, Key, Default) \
  double Get##Name() { return ReadFloat(Section, Key, Default); } \
  void Set##Name(double value) { WriteFloat(Section, Key, value); }
#define KORV_DECLARE_TEXT(Name, Section, Key, Default) \
  std::string Get##Name() { return ReadString(Section, Key, Default); } \
  void Set##Name(const std::string& value) { WriteString(Section, Key, value); }
#define KORV_DECLARE_COLOR(Name, Section, Key, Default) \
  TColor Get##Name() { return ReadColor(Section, Key, Default); } \
  void Set##Name(TColor value) { WriteColor(Section, Key, value); }
#define KORV_DECLARE_INT_RO(Name, Section, Key, Default) \
  int32_t Get##Name() { return ReadInteger(Section, Key, Default); }
#define KORV_DECLARE_TEXT_RO(Name, Section, Key, Default) \
  std::string Get##Name() { return ReadString(Section, Key, Default); }
#define KORV_DECLARE_BOOL_WO(Name, Section, Key) \
  void Set##Name(bool value) { WriteBool(Section, Key, value); }

  KORV_BOOL_SETTINGS(KORV_DECLARE_BOOL)
  KORV_INT_SETTINGS(KORV_DECLARE_INT)
  KORV_REAL_SETTINGS(KORV_DECLARE_REAL)
  KORV_TEXT_SETTINGS(KORV_DECLARE_TEXT)
  KORV_COLOR_SETTINGS(KORV_DECLARE_COLOR)
  KORV_INT_SETTINGS_RO(KORV_DECLARE_INT_RO)
  KORV_TEXT_SETTINGS_RO(KORV_DECLARE_TEXT_RO)
  KORV_BOOL_SETTINGS_WO(KORV_DECLARE_BOOL_WO)

#undef KORV_DECLARE_BOOL
#undef KORV_DECLARE_INT
#undef KORV_DECLARE_REAL
#undef KORV_DECLARE_TEXT
#undef KORV_DECLARE_COLOR
#undef KORV_DECLARE_INT_RO
#undef KORV_DECLARE_TEXT_RO
#undef KORV_DECLARE_BOOL_WO

  // Keys with a rule of their own.
  bool GetOpenLastFileAtStartup();  // false while there is no recent file
  void SetOpenLastFileAtStartup(bool value);
  int32_t GetUndoLevels();  // a negative stored value reads as 20
  void SetUndoLevels(int32_t value);
  int32_t GetInterfaceTool();  // a stored 0 reads as 24
  void SetInterfaceTool(int32_t value);
  int32_t GetLineTool();  // 0 or less reads as 1
  void SetLineTool(int32_t value);
  int32_t GetScalingCopies();  // 0 or less reads as 1
  void SetScalingCopies(int32_t value);
  bool HideMainDuringCalculation() { return true; }

  std::string GetLastExportFolder();  // default: the open model's folder
  void SetLastExportFolder(const std::string& folder);
  std::string GetRTFTemplate();
  void SetRTFTemplate(const std::string& fileName);
  std::string GetExportFolder(int32_t kind);
  void SetExportFolder(int32_t kind, const std::string& folder);
  std::string GetImportFolder(int32_t kind);
  void SetImportFolder(int32_t kind, const std::string& folder);
  std::string GetGalleryBrowse();  // the program folder when the stored one is gone
  void SetGalleryBrowse(const std::string& folder);

  void SetAnnotationFont(const TFontSetting& font);
  void SetResultFont(const TFontSetting& font);

  // Sections "DimensionTool<n>", one per dimension tool.
  TColor GetColor(int32_t tool);
  void SetColor(int32_t tool, TColor color);  // nothing for kNoCommonValue
  int32_t GetDecimals(int32_t tool);
  void SetDecimals(int32_t tool, int32_t value);
  int32_t GetLabelOrientation(int32_t tool);
  void SetLabelOrientation(int32_t tool, int32_t value);
  int32_t GetDimensionLabelPos(int32_t tool);
  void SetDimensionLabelPos(int32_t tool, int32_t value);
  int32_t GetDimensionMark(int32_t tool);
  void SetDimensionMark(int32_t tool, int32_t value);
  int32_t GetDimensionPrefixStyle(int32_t tool);
  void SetDimensionPrefixStyle(int32_t tool, int32_t value);
  bool GetShowUnit(int32_t tool);
  void SetShowUnit(int32_t tool, int32_t value);  // nothing for kNoCommonBool
  double GetDimensionTickSize(int32_t tool);
  void SetDimensionTickSize(int32_t tool, double value);

  // Export and import kinds and their keys; empty for an unknown kind.
  static std::string ExportKey(int32_t kind);
  static std::string ImportKey(int32_t kind);

 private:
  // The recent-file list never grows past the keys File1..File12 (File13
  // would be "File=" and break the line it is written on).
  int32_t RecentFileLimit();
  std::string FormText(int32_t form);
  void SetFormField(int32_t form, size_t offset, const std::vector<int32_t>& values);
  std::string OpenModelFolder();
};

// The settings object of the running program, made at start-up.
extern TKorvIniFile* ProgramSettings;

// The undo levels an undo history takes: those of the program's settings,
// 1 while there are none.
int32_t UndoLevelsSetting();

// The warning that the settings cannot be saved and stay in memory (title
// "|" message), in the built-in English wording while the program's text
// table is not open.
std::string SettingsNotSavedText();
