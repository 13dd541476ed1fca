/*
 * Keeps the user's settings in an ini file held in memory and turns its text entries into typed
 * values and back. The typed readers go through ReadString, which stores the default under a key
 * that is not there yet, so reading can itself add entries. Writes change only the copy in memory;
 * UpdateFile carries them to disk, and in the code here only SaveRecentFiles calls it unasked.
 * Records such as fonts, form placements and the margins unit are packed into one string each, so
 * a loader and its saver must agree on field order and width.
 */
#include "foundation/settings/IniFile.h"

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/system/Exception.h"
#include "platform/system/Strings.h"
#include "platform/system/SysFiles.h"
#include "platform/system/UserFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

// Starts as null, so users test it first: UndoLevelsSetting then answers 1, and the colour code
// falls back to scheme 1 and a fixed background layer colour.
TKorvIniFile* ProgramSettings = nullptr;

int32_t UndoLevelsSetting() { return ProgramSettings ? ProgramSettings->GetUndoLevels() : 1; }

namespace {

// Text ids of the warning shown when the settings file cannot be created.
constexpr int32_t kTextSettingsNotSavedTitle = 477;
// SettingsNotSavedText pairs each of these ids with an English sentence for the case that the text
// lookup comes back empty.
constexpr int32_t kTextSettingsNotSaved = 478;
constexpr int32_t kTextSettingsFolderHint = 476;
constexpr int32_t kTextSettingsKeptInMemory = 479;

// One state digit followed by seven fields of four hex digits: left, top, right and bottom at
// offsets 1, 5, 9 and 13, screen width and height at 17 and 21, dpi at 25. That makes 1 + 7 * 4 =
// 29 characters.
constexpr size_t kFormTextLength = 29;

// Strips blanks and tabs at both ends, and a carriage return only at the end, where a CR LF line
// would leave one. Text of blanks alone gives an empty string.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Accepts a whole decimal number or nothing: " 12 " gives 12, while "12x", empty text and numbers
// beyond 32 bits return false. On failure value stays untouched, and callers rely on that to keep
// their defaults.
bool ParseDecimal(const std::string& raw, int32_t& value) {
  const std::string text = Trim(raw);
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars takes a minus sign but no plus sign, so a leading plus is skipped by hand.
  if (b != e && *b == '+') ++b;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(b, e, v, 10);
  if (ec != std::errc() || end != e || b == e) return false;
  value = v;
  return true;
}

// Like ParseDecimal, it leaves value alone on failure. Text longer than maxDigits is refused
// outright, not cut, so a four-digit field can never yield more than 0xFFFF.
bool ParseHex(const std::string& raw, uint32_t& value, size_t maxDigits) {
  const std::string text = Trim(raw);
  if (text.empty() || text.size() > maxDigits) return false;
  uint32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

// Returns one field more than there are commas and keeps empty ones: "a,,b" gives three fields and
// empty text gives one. The record parsers check this count to recognise damage.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Cuts to at most n bytes without splitting a UTF-8 character.
std::string CutUtf8(const std::string& s, size_t n) {
  // Also guards the loop below, which looks at s[n], the first byte to be dropped. If that is a
  // continuation byte the cut moves back to the start of its character, so "aé" cut to 2 bytes
  // becomes "a".
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// Indexed by font entry number, so the order must follow the entries. A null marks an entry
// without a key in the file: LoadFonts and SaveFonts pass over it and FontKey returns an empty
// string for it.
const char* const kFontKeys[13] = {nullptr,         "CoordinateWindow", "Screen",        "Printer",
                                   "PrinterSmall",  "PrinterTitle",     "PrinterHeader", "PrinterTableHeader",
                                   "PrinterProject", "PrinterRemark",   "PrinterWindows", "PrinterDrawings",
                                   nullptr};

// The entries that are print font records.
bool IniFileIsPrintFont(int32_t entry) { return entry >= fePrinter && entry <= fePrinterDrawings; }

const char* const kPensSection = "Pens & Brushes";

}  // namespace

// The order of the two renames matters: the first loads the content from the place to read, the
// second only redirects later saves. Reloading on the second would replace the settings just read
// with whatever the write location holds.
TKorvIniFile::TKorvIniFile(const std::string& fileName) : TMemIniFile(fileName) {
  // Settings follow the user to the configuration folder when the program
  // folder is read-only; the copy there is the one read back.
  const size_t slash = fileName.rfind('/');
  // A bare file name has no folder part, so the current folder stands in for it.
  const std::string folder = slash == std::string::npos ? std::string("./") : fileName.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  const sys::TUserFilePlace place = sys::PlaceUserFile(folder, name);
  if (place.readPath != fileName) Rename(place.readPath, true);
  if (place.writePath != place.readPath) Rename(place.writePath, false);

  DefaultFormText = "1" + std::string(28, '0');
  const int32_t limit = RecentFileLimit();
  // Reads through the base class so that unused slots are not written as empty keys. Empty slots
  // are skipped, which closes gaps: with only File1 and File3 filled, the list holds two names.
  for (int32_t n = 1; n <= limit; ++n) {
    std::string file = TMemIniFile::ReadString("Files", "File" + std::string(1, char(48 + n)), "");
    if (!file.empty()) RecentFiles.push_back(file);
  }
}

std::string TKorvIniFile::GetLoginName() {
  std::string name = CutUtf8(sys::UserName(), 32);
  FoldAccents(name);
  return name;
}

// Adds the slash only where it is needed; an empty folder gives a name relative to the current
// one. The login name in it gives users with different names separate files in a shared folder.
std::string TKorvIniFile::SettingsFileName(const std::string& folder) {
  std::string f = folder;
  if (!f.empty() && f.back() != '/') f += '/';
  return f + "User_" + GetLoginName() + ".ini";
}

// ---- Readers --------------------------------------------------------------

std::string TKorvIniFile::ReadString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) {
  // A missing key is stored with its default, so the file gradually lists the settings the program
  // has asked for. An existing key is left as it is, even if its text is empty.
  if (!ValueExists(section, key)) {
    WriteString(section, key, defaultValue);
    return defaultValue;
  }
  return TMemIniFile::ReadString(section, key, defaultValue);
}

int32_t TKorvIniFile::ReadInteger(const std::string& section, const std::string& key,
                                  int32_t defaultValue) {
  // Damaged text yields the default but is not overwritten; it stays in the file until the setting
  // is next saved.
  int32_t v = defaultValue;
  return ParseDecimal(ReadString(section, key, std::to_string(defaultValue)), v) ? v : defaultValue;
}

double TKorvIniFile::ReadFloat(const std::string& section, const std::string& key, double defaultValue) {
  // A missing key takes the same way through text, so the first call returns the number that later
  // calls will read back.
  double v = 0;
  // Infinities and NaN are no setting a user can make; they read as damage.
  if (!TextToFloat(ReadString(section, key, FloatToText(defaultValue)), v) || !std::isfinite(v))
    return defaultValue;
  return v;
}

void TKorvIniFile::UpdateFile() {
  // Whatever stops the save (the file cannot be made, the disk is full, the
  // name is a folder), the user is told and the program goes on with the
  // settings in memory; the file keeps its old content.
  auto warn = [] { ShowWarning(SettingsNotSavedText(), 1); };
  // Only these two exception types become a warning; any other one passes on to the caller.
  try {
    TMemIniFile::UpdateFile();
  } catch (const EFCreateError&) {
    warn();
  } catch (const EWriteError&) {
    warn();
  }
}

// ---- Recent files ---------------------------------------------------------

int32_t TKorvIniFile::RecentFileLimit() { return std::clamp(GetMaxNumOfFiles(), 0, 12); }

// The key ends in the single character 48 + n, so 1 to 9 give digits, and 10, 11 and 12 give ':',
// ';' and '<'. Files already written depend on these odd names. Asking for an unused slot creates
// it empty.
std::string TKorvIniFile::GetRecentFile(int32_t n) {
  // Only the keys File1..File12 are in use; File13 would be "File=".
  if (n < 1 || n > 12) return std::string();
  return ReadString("Files", "File" + std::string(1, char(48 + n)), "");
}

std::string TKorvIniFile::GetLastFile() { return GetRecentFile(1); }

// Moves a file to the front of the list, adding it if needed, then saves. If it already stands
// first with exactly the same spelling, nothing is written and no one is notified.
void TKorvIniFile::AddRecentFile(const std::string& fileName) {
  if (fileName == GetRecentFile(1)) return;
  const int32_t limit = RecentFileLimit();
  // The search ignores case, so a name that differs only in case moves the old entry, which keeps
  // its old spelling, and adds no second one.
  auto it = std::find_if(RecentFiles.begin(), RecentFiles.end(), [&](const std::string& s) {
    return SameText(s, fileName);
  });
  if (it == RecentFiles.end()) {
    RecentFiles.insert(RecentFiles.begin(), fileName);
    // The list grows first and then loses the entry just past the limit: with a limit of 4, a full
    // list becomes 5 long and drops index 4, the oldest. With a limit of 0 the new name itself
    // goes.
    if (int32_t(RecentFiles.size()) > limit) RecentFiles.erase(RecentFiles.begin() + limit);
  } else {
    // Copied before the erase, which invalidates the iterator.
    std::string entry = *it;
    RecentFiles.erase(it);
    RecentFiles.insert(RecentFiles.begin(), entry);
  }
  SaveRecentFiles(RecentFiles);
}

// AddRecentFile passes RecentFiles itself, so the copy is made only for a foreign list. Slots up
// to the limit that the list does not fill are written empty; otherwise names from a longer list
// would come back at the next start.
void TKorvIniFile::SaveRecentFiles(const std::vector<std::string>& list) {
  if (&list != &RecentFiles) RecentFiles = list;
  const int32_t limit = RecentFileLimit();
  for (int32_t n = 1; n <= limit; ++n)
    WriteString("Files", "File" + std::string(1, char(48 + n)),
                n <= int32_t(RecentFiles.size()) ? RecentFiles[size_t(n - 1)] : std::string());
  UpdateFile();
  // Called after the save, so a handler finds both the list and the stored keys up to date.
  if (OnRecentFilesChanged) OnRecentFilesChanged(this);
}

// ---- Form placements ------------------------------------------------------

std::string TKorvIniFile::FormText(int32_t form) {
  // Read through the base class, so asking for a form that was never placed does not add an entry
  // for it.
  return TMemIniFile::ReadString("Forms", std::to_string(form), "");
}

TRect TKorvIniFile::GetFormRect(int32_t form) {
  if (form <= 0) return TRect{};
  const std::string text = FormText(form);
  auto field = [&](size_t offset) -> int32_t {
    uint32_t v = 0;
    if (offset + 4 > text.size() || !ParseHex(text.substr(offset, 4), v, 4)) return 0;
    // Going through 16 bits restores the sign: "FFF6" is 65526 and becomes -10, as a window left
    // of or above the origin needs. A field that is cut off or unreadable counts as 0 without
    // spoiling the others.
    return int32_t(int16_t(uint16_t(v)));
  };
  return TRect{field(1), field(5), field(9), field(13)};
}

TWindowState TKorvIniFile::GetFormState(int32_t form) {
  if (form <= 0) return TWindowState::wsNormal;
  const std::string text = FormText(form);
  if (text.empty()) return TWindowState::wsNormal;
  return text[0] == '2'   ? TWindowState::wsMinimized
         : text[0] == '3' ? TWindowState::wsMaximized
                          : TWindowState::wsNormal;
}

// Overwrites consecutive four-character fields from offset on and leaves the rest of the record
// alone, so rectangle, screen size and dpi can be saved separately. The fields must end within the
// 29 characters; the last one, dpi, starts at 25 and just fits.
void TKorvIniFile::SetFormField(int32_t form, size_t offset, const std::vector<int32_t>& values) {
  if (form <= 0) return;
  std::string text = FormText(form);
  if (text.empty()) text = DefaultFormText;
  // A damaged, short text is filled up so that every field has its place.
  if (text.size() < kFormTextLength) text.append(kFormTextLength - text.size(), '0');
  for (size_t i = 0; i < values.size(); ++i) text.replace(offset + 4 * i, 4, Hex4(values[i]));
  WriteString("Forms", std::to_string(form), text);
}

void TKorvIniFile::SetFormRect(int32_t form, const TRect& r) {
  SetFormField(form, 1, {r.Left, r.Top, r.Right, r.Bottom});
}

void TKorvIniFile::SetFormScreenSize(int32_t form, int32_t width, int32_t height) {
  SetFormField(form, 17, {width, height});
}

void TKorvIniFile::SetFormScreenDpi(int32_t form, int32_t dpi) { SetFormField(form, 25, {dpi}); }

void TKorvIniFile::SetFormState(int32_t form, TWindowState state) {
  if (form <= 0) return;
  std::string text = FormText(form);
  if (text.empty()) text = DefaultFormText;
  if (text.size() < kFormTextLength) text.append(kFormTextLength - text.size(), '0');
  // Relies on the states counting normal, minimized, maximized from 0, which gives the digits '1',
  // '2' and '3' that GetFormState looks for. A higher state keeps the digit already stored.
  if (state <= TWindowState::wsMaximized) text[0] = char('1' + int(state));
  WriteString("Forms", std::to_string(form), text);
}

// ---- Fonts ----------------------------------------------------------------

std::string TKorvIniFile::FontText(const TFontSetting& f) {
  // Seven fields in the order ParseFontText expects; it refuses a record with any other count.
  return Trim(f.name) + "," + FontStyleName(f.style) + "," + std::to_string(f.size) + "," +
         std::to_string(f.height) + "," + Hex8(int32_t(f.color)) + "," + FontPitchName(f.pitch) + "," +
         CharsetName(f.charset);
}

// Returns false with font untouched unless there are seven fields. Otherwise an empty name or an
// unreadable size or height keeps what font held before, while an unreadable colour becomes 0.
bool TKorvIniFile::ParseFontText(const std::string& text, TFontSetting& font) {
  const std::vector<std::string> fields = SplitCommas(text);
  if (fields.size() != 7) return false;
  if (!fields[0].empty()) font.name = CutUtf8(fields[0], kFontNameLength);
  font.style = uint8_t(FontStyleFromName(fields[1]) & 0x0F);
  int32_t v = 0;
  if (ParseDecimal(fields[2], v)) font.size = v;
  if (ParseDecimal(fields[3], v)) font.height = v;
  uint32_t c = 0;
  font.color = ParseHex(fields[4], c, 8) ? c : 0;
  font.pitch = uint8_t(FontPitchFromName(Trim(fields[5])));
  font.charset = uint8_t(CharsetFromName(Trim(fields[6])));
  return true;
}

// Stricter than ParseFontText: a doubtful name, character set or size is replaced by the
// default's, one by one.
TFontSetting TKorvIniFile::ParsePrintFontText(const std::string& text, const TFontSetting& defaultFont) {
  TFontSetting font = defaultFont;
  if (!ParseFontText(text, font)) return defaultFont;
  // Split again because ParseFontText has already shortened the name, and only the raw field shows
  // that it was too long.
  const std::vector<std::string> fields = SplitCommas(text);
  if (fields[0].size() > kFontNameLength) font.name = defaultFont.name;
  const std::string charset = Trim(fields[6]);
  // A character set counts as known only if its name survives the way to a number and back
  // unchanged.
  if (CharsetName(CharsetFromName(charset)) != charset) font.charset = defaultFont.charset;
  if (font.size < 1 || font.size > kMaxPrintFontPoints) font.size = defaultFont.size;
  return font;
}

// The range test comes before the table access, so any number may be passed in.
std::string TKorvIniFile::FontKey(int32_t entry) {
  return entry >= 1 && entry <= 12 && kFontKeys[entry] ? kFontKeys[entry] : "";
}

double ValidPenWidth(double mm, double defaultWidth) {
  // Zero, negative, infinite and NaN widths give the default; 0.35 is kept.
  return std::isfinite(mm) && mm > 0 ? mm : defaultWidth;
}

int32_t ValidPenUnit(int32_t unit) { return unit == kPenUnitInch ? kPenUnitInch : kPenUnitMillimetre; }

TFontSettings TKorvIniFile::DefaultFonts() {
  // The screen face is the first one installed of Verdana and Tahoma, else Arial, which is paired
  // with a height of -10 instead of -9.
  const bool verdana = FontInstalled("Verdana");
  const bool tahoma = !verdana && FontInstalled("Tahoma");
  const std::string uiFace = verdana ? "Verdana" : tahoma ? "Tahoma" : "Arial";
  const int32_t uiHeight = verdana || tahoma ? -9 : -10;
  TFontSettings f;
  f[feCoordinateWindow] = {0, clBtnText, 6, uiHeight, uiFace, 0, 0};
  f[feScreen] = {238, 0, 6, -10, "Verdana", 0, 0};
  f[fePrinter] = {238, 0, 9, 0, "Times New Roman", 0, 0};
  f[fePrinterSmall] = {238, 0, 7, 0, "Arial", 0, 0};
  f[fePrinterTitle] = {238, 0, 12, 0, "Arial", 0, 0};
  f[fePrinterHeader] = {238, 0, 9, 0, "Arial", 0, 0};
  f[feFixedItalic] = {238, 0, 9, 0, "Times New Roman", 0, fsItalic};
  f[fePrinterProject] = {238, 0, 12, 0, "Arial", 0, fsBold};
  f[fePrinterRemark] = {238, 0, 9, 0, "Times New Roman", 0, fsItalic};
  f[fePrinterWindows] = {238, clBtnText, 6, uiHeight, uiFace, 0, 0};
  f[fePrinterDrawings] = {238, 0, 6, -10, "Verdana", 0, 0};
  f[feFixedArial] = {238, clBtnText, 0, -11, "Arial", 0, 0};
  return f;
}

void TKorvIniFile::LoadFonts(TFontSettings& fonts) {
  // The defaults go in first because each one also serves as the fallback for its own key, and as
  // the text stored when the key is missing.
  fonts = DefaultFonts();
  for (int32_t e = feCoordinateWindow; e <= fePrinterDrawings; ++e) {
    if (!kFontKeys[e]) continue;
    if (IniFileIsPrintFont(e))
      fonts[e] = ParsePrintFontText(ReadString("Fonts", kFontKeys[e], FontText(fonts[e])), fonts[e]);
    else
      ReadFont("Fonts", kFontKeys[e], fonts[e]);
  }
  fonts[feFixedArial] = {238, clBtnText, 0, -11, "Arial", 0, 0};
}

void TKorvIniFile::SaveFonts(const TFontSettings& fonts) {
  for (int32_t e = feCoordinateWindow; e <= fePrinterDrawings; ++e)
    if (kFontKeys[e]) WriteFont("Fonts", kFontKeys[e], fonts[e]);
}

void TKorvIniFile::ReadFont(const std::string& section, const std::string& key, TFontSetting& font) {
  TFontSetting parsed = font;
  if (ParseFontText(ReadString(section, key, FontText(font)), parsed)) font = parsed;
}

void TKorvIniFile::WriteFont(const std::string& section, const std::string& key, const TFontSetting& font) {
  // A record holds at most 60 bytes of the name.
  TFontSetting kept = font;
  // The same limit as in ParsePrintFontText; a longer name would be saved but then rejected for
  // the default face on the next load.
  kept.name = CutUtf8(font.name, kFontNameLength);
  WriteString(section, key, FontText(kept));
}

// ---- Pens, brushes and colours -------------------------------------------

uint8_t TKorvIniFile::ReadPenStyle(const std::string& section, const std::string& key, uint8_t def) {
  return uint8_t(PenStyleFromName(Trim(ReadString(section, key, PenStyleName(def)))));
}

uint8_t TKorvIniFile::ReadBrushStyle(const std::string& section, const std::string& key, uint8_t def) {
  return uint8_t(BrushStyleFromName(Trim(ReadString(section, key, BrushStyleName(def)))));
}

TColor TKorvIniFile::ReadColor(const std::string& section, const std::string& key, TColor def) {
  uint32_t c = 0;
  // Unlike the colour inside a font record, an unreadable one here falls back to the caller's
  // default.
  return ParseHex(ReadString(section, key, Hex8(int32_t(def))), c, 8) ? c : def;
}

void TKorvIniFile::WriteColor(const std::string& section, const std::string& key, TColor color) {
  WriteString(section, key, Hex8(int32_t(color)));
}

void TKorvIniFile::LoadPens(TPenSettings& p) {
  // A freshly built record supplies the defaults, so whatever p held before the call plays no
  // part.
  const TPenSettings d;
  p.lineElementPen = ReadPenStyle(kPensSection, "LineElementPen", d.lineElementPen);
  p.invalidCursorPen = ReadPenStyle(kPensSection, "InvalidCursorPen", d.invalidCursorPen);
  p.zoomingPen = ReadPenStyle(kPensSection, "ZoomingPen", d.zoomingPen);
  p.selectionPen = ReadPenStyle(kPensSection, "SelectionPen", d.selectionPen);
  p.xsectionClosedRegionPen = ReadPenStyle(kPensSection, "XSectionClosedRegionPen", d.xsectionClosedRegionPen);
  p.xsectionThickBrush = ReadBrushStyle(kPensSection, "XSectionThickBrush", d.xsectionThickBrush);
  p.xsectionThinBrush = ReadBrushStyle(kPensSection, "XSectionThinBrush", d.xsectionThinBrush);
}

void TKorvIniFile::SavePens(const TPenSettings& p) {
  WriteString(kPensSection, "LineElementPen", PenStyleName(p.lineElementPen));
  WriteString(kPensSection, "InvalidCursorPen", PenStyleName(p.invalidCursorPen));
  WriteString(kPensSection, "ZoomingPen", PenStyleName(p.zoomingPen));
  WriteString(kPensSection, "SelectionPen", PenStyleName(p.selectionPen));
  WriteString(kPensSection, "XSectionClosedRegionPen", PenStyleName(p.xsectionClosedRegionPen));
  WriteString(kPensSection, "XSectionThickBrush", BrushStyleName(p.xsectionThickBrush));
  WriteString(kPensSection, "XSectionThinBrush", BrushStyleName(p.xsectionThinBrush));
}

void TKorvIniFile::LoadSchemeColors(TDrawColorTable& colors) {
  // Set 1 is the one SchemeSetFor picks for variant 0 on kinds other than 1, 2 and 3, and
  // SchemeTable treats an unknown scheme as 1. The background layer entry keeps the table's colour
  // here, whereas ApplyColorScheme replaces it with the user's.
  colors = SchemeTable(1, GetColorScheme()).drawColors;
}

// ---- Real settings --------------------------------------------------------

void TKorvIniFile::LoadRealSettings(TRealSettings& r) {
  // The indices must match SaveRealSettings. Entry 1 is reset and not stored, and entry 2 is left
  // as the caller had it.
  r[1] = 0;
  r[3] = GetTranslationDelta();
  r[4] = GetRotationAlpha();
  r[5] = GetRotationHeight();
  r[6] = GetLineDivisionRatio();
  r[7] = GetLineDivisionDistance();
  r[8] = GetNodeMeshRefinementRatio();
  r[9] = GetMeshRefinementMaxSize();
  r[10] = GetFrameTime();
  r[11] = GetAverageMeshSize();
  // Pen widths are checked here on loading, while SaveRealSettings passes them on as they are.
  r[12] = ValidPenWidth(GetPenWidth1(), kDefaultPenWidths[0]);
  r[13] = ValidPenWidth(GetPenWidth2(), kDefaultPenWidths[1]);
  r[14] = ValidPenWidth(GetPenWidth3(), kDefaultPenWidths[2]);
}

void TKorvIniFile::SaveRealSettings(const TRealSettings& r) {
  SetTranslationDelta(r[3]);
  SetRotationAlpha(r[4]);
  SetRotationHeight(r[5]);
  SetLineDivisionRatio(r[6]);
  SetLineDivisionDistance(r[7]);
  SetNodeMeshRefinementRatio(r[8]);
  SetMeshRefinementMaxSize(r[9]);
  SetFrameTime(r[10]);
  SetAverageMeshSize(r[11]);
  SetPenWidth1(r[12]);
  SetPenWidth2(r[13]);
  SetPenWidth3(r[14]);
}

// ---- Margins unit -----------------------------------------------------------

void TKorvIniFile::LoadMarginsUnit(TMertekObj& unit) {
  int32_t display = 1, exponent = 0, decimals = 1;  // millimetres, fixed form, 1 decimal
  // Without exactly three fields the defaults above hold for all; with three, an unreadable one
  // keeps only its own default. So "2,x,3" gives display unit 2, fixed form and 3 decimals.
  const std::vector<std::string> fields = SplitCommas(ReadString("Margins", "Unit", "1,0,1"));
  if (fields.size() == 3) {
    int32_t v = 0;
    if (ParseDecimal(fields[0], v)) display = v;
    if (ParseDecimal(fields[1], v)) exponent = v;
    if (ParseDecimal(fields[2], v)) decimals = v;
  }
  unit.BaseUnit = 1;
  unit.DisplayUnit = display;
  // Only 1 selects the exponent form; any other number means fixed form.
  unit.ExponentForm = exponent == 1;
  unit.Decimals = decimals;
  unit.ExponentDigits = 5;
  unit.FixedPrecision = 9;
}

void TKorvIniFile::SaveMarginsUnit(const TMertekObj& unit) {
  // Writes just the three parts that vary; LoadMarginsUnit sets the remaining members to
  // constants.
  WriteString("Margins", "Unit", std::to_string(unit.DisplayUnit) + "," + (unit.ExponentForm ? "1" : "0") + "," +
                                     std::to_string(unit.Decimals));
}

// ---- Language and version -------------------------------------------------

void TKorvIniFile::ApplyLanguageChange(int32_t programLanguage, int32_t documentLanguage) {
  const int32_t stored = GetGeneralLanguage();
  // The file counts languages from 1 to 7, the program from 0. A stored number outside that range
  // is taken as no change, so the fonts stay and nothing is written.
  const int32_t storedIndex = stored >= 1 && stored <= 7 ? stored - 1 : programLanguage;
  if (storedIndex == programLanguage) return;
  // With the section gone, the next LoadFonts finds no keys and stores the defaults again. For
  // example, stored 3 against program language 4 compares 2 with 4, erases the fonts and stores 5.
  EraseSection("Fonts");
  SetDocumentLanguage(documentLanguage);
  SetGeneralLanguage(programLanguage + 1);
}

void TKorvIniFile::GetVersion(int32_t& major, int32_t& minor, std::string& release) {
  // A file without a version reads as 0.0.0, and that text is then stored under the key, also when
  // the call comes from IsOlderVersion.
  ParseVersion(ReadString("Version", "ID", "0.0.0"), major, minor, release);
}

void TKorvIniFile::SetVersion(int32_t major, int32_t minor, const std::string& release) {
  WriteString("Version", "ID", FormatVersion(major, minor, release));
}

bool TKorvIniFile::IsOlderVersion(int32_t major, int32_t minor, const std::string& release) {
  int32_t sMajor = 0, sMinor = 0;
  std::string sRelease;
  GetVersion(sMajor, sMinor, sRelease);
  return CompareVersion(major, minor, release, sRelease, sMinor, sMajor) == 1;
}

// Builds the warning as title, '|' and body, the body being three sentences on separate lines.
// Each part falls back to English on its own, so a partly translated text table still gives a
// complete message.
std::string SettingsNotSavedText() {
  auto text = [](int32_t id, const char* english) {
    std::string t = ProgramText(id);
    return t.empty() ? std::string(english) : t;
  };
  return text(kTextSettingsNotSavedTitle, "Settings not saved") + "|" +
         text(kTextSettingsNotSaved, "The settings file cannot be created.") + "\n" +
         text(kTextSettingsFolderHint,
              "Check that you may write in the program folder or in your configuration folder.") +
         "\n" +
         text(kTextSettingsKeptInMemory,
              "The program goes on with the settings in memory; changes made in this session may be lost at exit.");
}
