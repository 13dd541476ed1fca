// The drawing vocabulary shared by controls and canvases: colours, points,
// rectangles, fonts, pens and brushes. Plain data with change notices; no
// toolkit type appears here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// Colours are 0x00BBGGRR; a top byte of 0x02 asks for the nearest palette
// colour on palette devices; 0x80000000 | n names system colour n.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor kPaletteFlag = 0x02000000;
constexpr TColor kSystemColorFlag = 0x80000000;
constexpr TColor clScrollBar = kSystemColorFlag | 0;
constexpr TColor clBackground = kSystemColorFlag | 1;
constexpr TColor clActiveCaption = kSystemColorFlag | 2;
constexpr TColor clWindow = kSystemColorFlag | 5;
constexpr TColor clWindowText = kSystemColorFlag | 8;
constexpr TColor clHighlight = kSystemColorFlag | 13;
constexpr TColor clHighlightText = kSystemColorFlag | 14;
constexpr TColor clBtnFace = kSystemColorFlag | 15;
constexpr TColor clBtnShadow = kSystemColorFlag | 16;
constexpr TColor clGrayText = kSystemColorFlag | 17;
constexpr TColor clBtnText = kSystemColorFlag | 18;
constexpr TColor clInactiveCaptionText = kSystemColorFlag | 19;
constexpr TColor clBtnHighlight = kSystemColorFlag | 20;
constexpr TColor clInfoText = kSystemColorFlag | 23;
constexpr TColor clInfoBk = kSystemColorFlag | 24;

constexpr uint8_t GetRValue(TColor c) { return uint8_t(c & 0xFF); }
constexpr uint8_t GetGValue(TColor c) { return uint8_t((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor c) { return uint8_t((c >> 16) & 0xFF); }
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }
inline TPoint Point(int32_t x, int32_t y) { return TPoint{x, y}; }

using TNotifyChange = std::function<void()>;

// Window states as forms have them and the settings keep them.
enum class TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };

// Font styles as a bit set.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

// Character sets keep their Windows numbers; fonts render Unicode whatever
// the set, but the set is a property that stored settings read and write.
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SYMBOL_CHARSET = 2;
constexpr uint8_t EASTEUROPE_CHARSET = 238;

// A font's face name: reads as the string it holds, and counts its changes so
// a canvas asks whether the name changed by one comparison of counts instead
// of comparing the characters on every primitive. Whatever changes the name
// goes through an assignment; the string's own modifiers are closed.
class TFontName : public std::string {
 public:
  TFontName() = default;
  TFontName(const char* s) : std::string(s) {}
  TFontName(std::string s) : std::string(std::move(s)) {}
  TFontName(const TFontName& o) : std::string(o) {}
  TFontName(TFontName&& o) noexcept : std::string(std::move(o)) {}
  TFontName& operator=(const TFontName& o) { return Take(o); }
  TFontName& operator=(TFontName&& o) noexcept { return Take(std::move(o)); }
  TFontName& operator=(const std::string& s) { return Take(s); }
  TFontName& operator=(std::string&& s) { return Take(std::move(s)); }
  TFontName& operator=(const char* s) { return Take(std::string(s)); }
  // Assignments of a different name to this object so far (a copy starts at 0).
  uint64_t Changes() const { return changes_; }

  const_iterator begin() const { return std::string::begin(); }
  const_iterator end() const { return std::string::end(); }
  const char* data() const { return std::string::data(); }
  const char& operator[](size_t i) const { return std::string::operator[](i); }
  const char& at(size_t i) const { return std::string::at(i); }
  const char& front() const { return std::string::front(); }
  const char& back() const { return std::string::back(); }
  void clear() = delete;
  void resize(size_t) = delete;
  void push_back(char) = delete;
  void pop_back() = delete;
  template <class... TArgs> void append(TArgs&&...) = delete;
  template <class... TArgs> void assign(TArgs&&...) = delete;
  template <class... TArgs> void insert(TArgs&&...) = delete;
  template <class... TArgs> void erase(TArgs&&...) = delete;
  template <class... TArgs> void replace(TArgs&&...) = delete;
  template <class TArg> void operator+=(TArg&&) = delete;
  void swap(std::string&) = delete;

 private:
  template <class S>
  TFontName& Take(S&& s) {
    // The same name again is no change: a canvas keeps the text colour it was given.
    if (static_cast<const std::string&>(*this) == s) return *this;
    std::string::operator=(std::forward<S>(s));
    ++changes_;
    return *this;
  }
  uint64_t changes_ = 0;
};

class TFont {
 public:
  TFontName Name = "DejaVu Sans";
  // Height in pixels: negative for the character height, positive for the
  // cell height. Size is in points; setting one sets the other through
  // PixelsPerInch.
  int32_t Height() const { return height_; }
  void SetHeight(int32_t h) { height_ = h; Changed(); }
  int32_t Size() const;
  void SetSize(int32_t points);
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  uint8_t Charset = DEFAULT_CHARSET;
  TFontPitch Pitch = TFontPitch::fpDefault;
  int32_t Orientation = 0;  // escapement in tenths of a degree, counter-clockwise
  int32_t PixelsPerInch = 96;
  TNotifyChange OnChange;

  void Assign(const TFont& other);
  void Changed() { if (OnChange) OnChange(); }

 private:
  int32_t height_ = -11;  // 8 points at 96 pixels per inch
};

enum class TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode : uint8_t {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

class TPen {
 public:
  TColor Color = clBlack;
  int32_t Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
  TNotifyChange OnChange;
  void Assign(const TPen& o) { Color = o.Color; Width = o.Width; Style = o.Style; Mode = o.Mode; Changed(); }
  void Changed() { if (OnChange) OnChange(); }
};

enum class TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush {
 public:
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  TNotifyChange OnChange;
  void Assign(const TBrush& o) { Color = o.Color; Style = o.Style; Changed(); }
  void Changed() { if (OnChange) OnChange(); }
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Widths of one character: the space before the glyph (A), the glyph (B)
// and the space after it (C); A and C may be negative.
struct TABC {
  int32_t abcA = 0;
  uint32_t abcB = 0;
  int32_t abcC = 0;
};

// Background modes of text, styled lines and hatches.
constexpr int32_t TRANSPARENT = 1;
constexpr int32_t OPAQUE = 2;

// Text alignment bits: horizontal and vertical reference of TextOut.
constexpr uint32_t TA_NOUPDATECP = 0;
constexpr uint32_t TA_UPDATECP = 1;
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;

// The value a pixel query answers where there is no pixel to read.
constexpr TColor CLR_INVALID = 0xFFFFFFFF;

// Resolves a system colour to its RGB value and drops the palette flag, so
// the value can be painted on a true-colour surface.
TColor ColorToRGB(TColor c);
