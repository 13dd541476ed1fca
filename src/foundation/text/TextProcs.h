// Free procedures on texts shared by the whole program: choosing, cutting and
// joining texts, fields and bracket notes, number and size texts, menu
// captions, the names under which settings store fonts, pens and brushes,
// version numbers, and conversion of old DOS texts. Texts are UTF-8; where a
// procedure counts or cuts, it counts whole characters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types/GraphicsTypes.h"

class TStrings;

// Choosing by a flag.
std::string IfThenStr(bool flag, const std::string& a, const std::string& b);
int32_t IfThenInt(bool flag, int32_t a, int32_t b);
TColor IfThenColor(bool flag, TColor a, TColor b);
double IfThenDouble(bool flag, double a, double b);
float IfThenSingle(bool flag, float a, float b);

// Editing texts. A "character" argument is one UTF-8 character.
void OverwriteText(std::string& s, int32_t position, std::string_view text);
std::string RemoveChar(std::string_view s, std::string_view c);
std::string RemoveBlanks(std::string_view s);
std::string ReplaceCharBy(std::string_view s, std::string_view c, std::string_view text);
std::string BlanksToTabs(std::string_view s, int32_t n);
std::string BlanksToUnderscores(std::string_view s, int32_t n);
void CapitalizeFirst(std::string& s);
int32_t CountOccurrences(std::string_view s, std::string_view sub);
std::string TruncateText(std::string_view s, int32_t maxLength, bool withEllipsis);

// Cuts s to fit width pixels, ending it with "..."; empty when not even
// "..." fits. textWidth measures a text in pixels (a canvas's font, say).
using TTextWidthFunc = std::function<int32_t(const std::string&)>;
void FitTextToWidth(std::string& s, int32_t width, const TTextWidthFunc& textWidth);

bool SplitAtFirst(std::string_view s, std::string_view separator, std::string& left, std::string& right);
std::string TextBefore(std::string_view separator, std::string_view s);
std::string TextAfter(std::string_view separator, std::string_view s);
std::string GetField(std::string_view s, char separator, int32_t n);
std::string GetCommaField(std::string_view s, int32_t n);
void AppendBracketNote(std::string& s, std::string_view note);
void StripBracketNote(std::string& s);
void StripParenNote(std::string_view s, std::string& result);
std::string BreakBeforeLastDash(std::string_view s, std::string_view c);
std::string BreakAfterLastBlank(std::string_view s, std::string_view c);

// One item of a string list: its text and the object it carries.
struct TStringItem {
  std::string Text;
  const void* Object = nullptr;
};
// Same count, and item by item the same text (compared upper-cased unless
// caseSensitive) and the same object.
bool SameStringLists(const TStrings& a, const TStrings& b, bool caseSensitive);
bool SameStringLists(const std::vector<TStringItem>& a, const std::vector<TStringItem>& b, bool caseSensitive);

// Numbers and sizes.
std::string FactorPrefix(std::string_view name, double factor);
std::string BlankIfZero(std::string_view s);
void ExtractNumberText(std::string_view s, std::string& result);
double TextToNumber(std::string_view s);
std::string DecimalSeparatorToPoint(std::string_view s);
std::string PointToDecimalSeparator(std::string_view s);
// A text of the text tables with its placeholders filled: each %s, %d or
// %u takes the next argument as it stands, %% gives %; any other % sequence,
// and a placeholder left without an argument, stays as written.
std::string FormatTextArgs(std::string_view format, const std::vector<std::string>& args);
std::string FormatWithPoint(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string SizeText(int32_t bytes);
std::string SizeText64(int64_t bytes);
std::string Hex8(int32_t n);
std::string Hex4(int32_t n);
int32_t HexToIntDef(std::string_view s, int32_t def);
int32_t HexToInt(std::string_view s);
std::string NumberSuffix(int32_t n);

// Menus and captions. A shortcut is a key code with the modifier bits
// 0x2000 Shift, 0x4000 Ctrl and 0x8000 Alt.
std::string StripMenuCaption(std::string_view s);
std::string NumberedMenuCaption(int32_t n, std::string_view s);
std::string CaptionWithShortCut(uint16_t shortCut, std::string_view s);

// Names under which the settings file stores fonts, pens and brushes.
std::string FontPitchName(int32_t pitch);
int32_t FontPitchFromName(std::string_view name);
std::string FontStyleName(int32_t style);
int32_t FontStyleFromName(std::string_view name);
std::string PenStyleName(int32_t style);
int32_t PenStyleFromName(std::string_view name);
std::string BrushStyleName(int32_t style);
int32_t BrushStyleFromName(std::string_view name);
std::string CharsetName(int32_t charset);
int32_t CharsetFromName(std::string_view name);

// Versions: major, minor and a build text such as "6" or "6a".
std::string FormatVersion(int32_t major, int32_t minor, std::string_view build);
void ParseVersion(std::string_view s, int32_t& major, int32_t& minor, std::string& build);
int64_t BuildNumber(std::string_view build);
int32_t CompareVersion(int32_t major, int32_t minor, std::string_view build,
                       std::string_view storedBuild, int32_t storedMinor, int32_t storedMajor);

// Old DOS texts: DosToWindowsText reads the bytes of a text of the old DOS
// code page and gives the program's text; WindowsToDosText gives the bytes of
// the old DOS code page for a program text.
std::string DosToWindowsText(std::string_view dosBytes);
std::string WindowsToDosText(std::string_view s);
// The same letters byte for byte, for texts that stay in a code page: old
// DOS bytes to Central European Windows bytes and back.
std::string ConvertDosAccents(std::string_view dosBytes);
std::string RestoreDosAccents(std::string_view windowsBytes);

// Keeps digits, A-Z, a-z, '_' and blanks, folds accented letters to plain
// ones and drops everything else: a name safe inside a file name.
void FoldAccents(std::string& s);
