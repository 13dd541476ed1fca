// Settings keys whose accessors apply a rule of their own.
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/IniFile.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/system/SysFiles.h"

namespace {

// The section name carries the tool number: tool 3 gives "DimensionTool3", so one key such as
// "Decimals" is stored separately for each tool. Getters and setters must both build the name
// here, or a stored value would not be found again.
std::string DimensionSection(int32_t tool) { return "DimensionTool" + std::to_string(tool); }

// Tools 0, 3 and 4, and numbers outside the list, share the value 0.
int32_t DefaultLabelOrientation(int32_t n) {
  if (n == 1) return 3;
  if (n == 2) return 1;
  if (n == 5 || n == 6) return 6;
  return 0;
}

// GetDimensionMark returns this value without checking it, so each default must lie in the range
// that DimensionMarkValid accepts for the same tool: 9 in 9-13 for tool 3, 14 in 14-18 for tool 4,
// 21 in 19-21 for tools 5 and 6. Change the two functions together.
int32_t DefaultDimensionMark(int32_t n) {
  if (n == 0) return 1;
  if (n == 1 || n == 2) return 5;
  if (n == 3) return 9;
  if (n == 4) return 14;
  if (n == 5 || n == 6) return 21;
  return 0;
}

// Marks are numbered in one sequence across the tools, and a tool accepts only its own stretch.
// Mark 9 is valid for tool 3 but not for tool 4, whose marks start at 14.
bool DimensionMarkValid(int32_t n, int32_t mark) {
  if (n == 3) return mark >= 9 && mark <= 13;
  if (n == 4) return mark >= 14 && mark <= 18;
  if (n == 5 || n == 6) return mark >= 19 && mark <= 21;
  return mark >= 0 && mark <= 8;
}

}  // namespace

// The stored flag counts only while the first recent file has a name. The getter can therefore
// return false after the setter was given true; the stored flag itself stays as it was.
bool TKorvIniFile::GetOpenLastFileAtStartup() {
  const bool stored = ReadBool("Integrity", "OpenLastFileAtStartup", false);
  return stored && !GetRecentFile(1).empty();
}

void TKorvIniFile::SetOpenLastFileAtStartup(bool value) { WriteBool("Integrity", "OpenLastFileAtStartup", value); }

// A negative stored value is read as 20, while 0 is kept as a valid setting.
int32_t TKorvIniFile::GetUndoLevels() {
  const int32_t v = ReadInteger("Integrity", "UndoLevels", 20);
  return v < 0 ? 20 : v;
}

void TKorvIniFile::SetUndoLevels(int32_t value) { WriteInteger("Integrity", "UndoLevels", value); }

// Only 0 is replaced by the default 24; a negative number is returned as stored.
int32_t TKorvIniFile::GetInterfaceTool() {
  const int32_t v = ReadInteger("Elements", "InterfaceTool", 24);
  return v == 0 ? 24 : v;
}

void TKorvIniFile::SetInterfaceTool(int32_t value) { WriteInteger("Elements", "InterfaceTool", value); }

// Zero and negative numbers both fall back to tool 1, so the result is at least 1.
int32_t TKorvIniFile::GetLineTool() {
  const int32_t v = ReadInteger("Geometry", "LineTool", 1);
  return v <= 0 ? 1 : v;
}

void TKorvIniFile::SetLineTool(int32_t value) { WriteInteger("Geometry", "LineTool", value); }

int32_t TKorvIniFile::GetScalingCopies() {
  const int32_t v = ReadInteger("Transformations", "ScalingCopies", 1);
  return v <= 0 ? 1 : v;
}

void TKorvIniFile::SetScalingCopies(int32_t value) { WriteInteger("Transformations", "ScalingCopies", value); }

// ---- Folders --------------------------------------------------------------

std::string TKorvIniFile::OpenModelFolder() {
  // The slash stays on the result: "/work/hall.dat" gives "/work/". A name without a slash, or no
  // open model, gives an empty string, which the folder getters below then pass on as their
  // default.
  const std::string name = OpenModelFileName();
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The default is worked out at each call, so as long as no folder is stored the answer follows the
// model that is open at the time.
std::string TKorvIniFile::GetLastExportFolder() { return ReadString("Export", "Folder", OpenModelFolder()); }

void TKorvIniFile::SetLastExportFolder(const std::string& folder) { WriteString("Export", "Folder", folder); }

std::string TKorvIniFile::GetRTFTemplate() {
  // The file name is joined on directly, so this relies on ProgramFolder() ending with a
  // separator.
  return ReadString("Export", "RTFTemplate", ProgramFolder() + "NormalSablon.rtf");
}

void TKorvIniFile::SetRTFTemplate(const std::string& fileName) { WriteString("Export", "RTFTemplate", fileName); }

// An empty result means that the kind has no key; callers must test for it before they touch the
// file. Kinds 8 and 9 end up there too.
std::string TKorvIniFile::ExportKey(int32_t kind) {
  switch (kind) {
    case 0: return "TXTExport";
    case 1: return "BMPExport";
    case 2: return "DBFExport";
    case 3: return "DXFExport";
    case 4: return "WMFExport";
    case 5: return "PRNExport";
    case 6: return "HTMExport";
    case 7: return "AVIExport";
    case 10: return "JPGExport";
    default: return std::string();
  }
}

// Kinds 2 and 3 mean the same formats as in ExportKey, but their folders are kept apart under the
// "Import" section.
std::string TKorvIniFile::ImportKey(int32_t kind) {
  switch (kind) {
    case 2: return "DBFImport";
    case 3: return "DXFImport";
    default: return std::string();
  }
}

// A kind without a key of its own stores nothing and offers the model folder.
std::string TKorvIniFile::GetExportFolder(int32_t kind) {
  const std::string key = ExportKey(kind);
  return key.empty() ? OpenModelFolder() : ReadString("Export", key, OpenModelFolder());
}

void TKorvIniFile::SetExportFolder(int32_t kind, const std::string& folder) {
  const std::string key = ExportKey(kind);
  if (!key.empty()) WriteString("Export", key, folder);
}

std::string TKorvIniFile::GetImportFolder(int32_t kind) {
  const std::string key = ImportKey(kind);
  return key.empty() ? OpenModelFolder() : ReadString("Import", key, OpenModelFolder());
}

void TKorvIniFile::SetImportFolder(int32_t kind, const std::string& folder) {
  const std::string key = ImportKey(kind);
  if (!key.empty()) WriteString("Import", key, folder);
}

// The stored folder may have been deleted since it was saved, so it is checked on each read. The
// fallback is not written back, and the stored folder is used again once it exists.
std::string TKorvIniFile::GetGalleryBrowse() {
  const std::string programFolder = ProgramFolder();
  const std::string folder = ReadString("Import", "GalleryBrowse", programFolder);
  return sys::FolderExists(folder) ? folder : programFolder;
}

void TKorvIniFile::SetGalleryBrowse(const std::string& folder) { WriteString("Import", "GalleryBrowse", folder); }

void TKorvIniFile::SetAnnotationFont(const TFontSetting& font) { WriteFont("DimensionSymbols", "AnnotationFont", font); }

void TKorvIniFile::SetResultFont(const TFontSetting& font) { WriteFont("DimensionSymbols", "ResultFont", font); }

// ---- Dimension tools ------------------------------------------------------

TColor TKorvIniFile::GetColor(int32_t tool) {
  // Without a stored colour the tool takes the current entry of DrawColors, so it follows changes
  // to that table.
  return TColor(ReadInteger(DimensionSection(tool), "Color", int32_t(DrawColors[kDimensionColorEntry])));
}

void TKorvIniFile::SetColor(int32_t tool, TColor color) {
  // kNoCommonValue is a marker and not a colour; the tool keeps the colour it has stored.
  if (int32_t(color) == kNoCommonValue) return;
  WriteInteger(DimensionSection(tool), "Color", int32_t(color));
}

int32_t TKorvIniFile::GetDecimals(int32_t tool) { return ReadInteger(DimensionSection(tool), "Decimals", 0); }

void TKorvIniFile::SetDecimals(int32_t tool, int32_t value) { WriteInteger(DimensionSection(tool), "Decimals", value); }

int32_t TKorvIniFile::GetLabelOrientation(int32_t tool) {
  return ReadInteger(DimensionSection(tool), "LabelOrientation", DefaultLabelOrientation(tool));
}

void TKorvIniFile::SetLabelOrientation(int32_t tool, int32_t value) {
  // Only the low seven bits are stored: 130 becomes 2 and -1 becomes 127.
  WriteInteger(DimensionSection(tool), "LabelOrientation", value & 0x7F);
}

int32_t TKorvIniFile::GetDimensionLabelPos(int32_t tool) {
  return ReadInteger(DimensionSection(tool), "DimensionLabelPos", 1);
}

void TKorvIniFile::SetDimensionLabelPos(int32_t tool, int32_t value) {
  WriteInteger(DimensionSection(tool), "DimensionLabelPos", value & 0x7F);
}

int32_t TKorvIniFile::GetDimensionMark(int32_t tool) {
  // The default serves twice, for a missing key and for a stored mark that belongs to another
  // tool. With 9 stored for tool 4 the result is 14.
  const int32_t def = DefaultDimensionMark(tool);
  const int32_t v = ReadInteger(DimensionSection(tool), "DimensionMark", def);
  return DimensionMarkValid(tool, v) ? v : def;
}

void TKorvIniFile::SetDimensionMark(int32_t tool, int32_t value) {
  // The mask does not check the tool's range: 200 is stored as 72, which GetDimensionMark then
  // rejects in favour of the default.
  WriteInteger(DimensionSection(tool), "DimensionMark", value & 0x7F);
}

int32_t TKorvIniFile::GetDimensionPrefixStyle(int32_t tool) {
  return ReadInteger(DimensionSection(tool), "DimensionPrefixStyle", 0);
}

void TKorvIniFile::SetDimensionPrefixStyle(int32_t tool, int32_t value) {
  WriteInteger(DimensionSection(tool), "DimensionPrefixStyle", value);
}

bool TKorvIniFile::GetShowUnit(int32_t tool) { return ReadBool(DimensionSection(tool), "ShowUnit", tool == 2); }

// The value is an integer so that it can carry a third state: kNoCommonBool leaves the stored flag
// alone, and other values count as true unless they are 0.
void TKorvIniFile::SetShowUnit(int32_t tool, int32_t value) {
  if (value == kNoCommonBool) return;
  WriteBool(DimensionSection(tool), "ShowUnit", value != 0);
}

double TKorvIniFile::GetDimensionTickSize(int32_t tool) {
  return ReadFloat(DimensionSection(tool), "DimensionTickSize", tool == 3 ? 0.004 : 0.002);
}

void TKorvIniFile::SetDimensionTickSize(int32_t tool, double value) {
  WriteFloat(DimensionSection(tool), "DimensionTickSize", value);
}
