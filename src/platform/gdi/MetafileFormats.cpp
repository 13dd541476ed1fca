// EMF and WMF files of a metafile: written from the recorded steps, read
// back into steps. Only the records that our drawings use are written; on
// reading, records we do not draw are passed over.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gdi/GraphicErrors.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/RasterTarget.h"
#include "platform/system/SysCodePage.h"

namespace {

// ---- byte helpers -----------------------------------------------------------

struct TOut {
  std::vector<uint8_t> v;
  void u8(uint8_t x) { v.push_back(x); }
  // Both wider writers put the low byte first whatever the host's byte order: u16(0x1234) appends
  // 0x34, then 0x12. Rd16 and Rd32 below take values apart in the same order, so writers and
  // readers must change together.
  void u16(uint32_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
  void u32(uint32_t x) { for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i))); }
  void i32(int32_t x) { u32(uint32_t(x)); }
  // The bit pattern is copied through memcpy because reading a float through an integer pointer is
  // undefined behaviour in C++.
  void f32(float f) { uint32_t u; std::memcpy(&u, &f, 4); u32(u); }
  void bytes(const std::vector<uint8_t>& b) { v.insert(v.end(), b.begin(), b.end()); }
  // Pads against the length of the whole buffer, not of the current record. That aligns a record
  // too as long as each one starts on a multiple of four, which TEmfWriter::End keeps true by
  // padding every record it closes.
  void pad4() { while (v.size() % 4) v.push_back(0); }
  // Overwrites four bytes already in the buffer and does not grow it, so the place must have been
  // written first. The writers use it for sizes and counts known only once the rest is out.
  void set32(size_t at, uint32_t x) { for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i)); }
  void set16(size_t at, uint32_t x) { v[at] = uint8_t(x); v[at + 1] = uint8_t(x >> 8); }
};

// The Rd helpers check no bounds. A caller must have proved that the bytes exist, which the two
// readers do with their length checks before reading a header or record field.
uint16_t Rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Rd32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
int32_t RdI32(const uint8_t* p) { return int32_t(Rd32(p)); }
int16_t RdI16(const uint8_t* p) { return int16_t(Rd16(p)); }

[[noreturn]] void Bad(const std::string& why) { throw EInvalidGraphic("Invalid metafile: " + why); }

// Largest letter height a file may ask for, in its units.
constexpr int32_t kMaxFontHeight = 16384;

// Coordinates, extents and origins come from the file: a sum past the
// integer range stops at its end rather than wrap.
int32_t Saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
// The sum is formed in 64 bits, where two 32-bit values cannot overflow, and then clamped:
// INT32_MAX plus 10 stays INT32_MAX.
int32_t AddSaturated(int32_t a, int32_t b) { return Saturate(int64_t(a) + b); }

// Indexed by the ordinal of TPenMode, so the order of that enum is part of the file format here.
// Each code from 1 to 16 occurs once, which lets PenModeOf search the table backwards: entry 4
// holds 13, so 13 read from a file gives TPenMode(4).
const uint8_t kRop2Of[16] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};

uint32_t Rop2Code(TPenMode m) { return kRop2Of[size_t(m)]; }
TPenMode PenModeOf(uint32_t r2) {
  for (size_t i = 0; i < 16; ++i)
    if (kRop2Of[i] == r2) return TPenMode(i);
  // A code outside 1 to 16, such as a zero in a damaged record, is drawn in copy mode instead of
  // stopping the read.
  return TPenMode::pmCopy;
}

// The result counts UTF-16 units, not characters: a letter beyond U+FFFF takes two. The record
// lengths and the list from Advances are both in these units, so they stay in step.
std::u16string Utf16(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())).toStdU16String(); }
std::string Utf8(const char16_t* s, size_t n) { return QString::fromUtf16(s, qsizetype(n)).toStdString(); }

// Text of a 16-bit metafile: one byte per character in the code page of the
// font's character set; the "Symbol" face keeps its letters as they are.
int CodePageOf(uint8_t charset) {
  switch (charset) {
    case 238: return 1250;  // east European
    case 204: return 1251;  // Cyrillic
    case 161: return 1253;  // Greek
    case 162: return 1254;  // Turkish
    case 186: return 1257;  // Baltic
    // Character sets without a case of their own, ANSI_CHARSET among them, fall to the western
    // page.
    default: return 1252;
  }
}
std::string Narrow(const std::string& s, uint8_t charset) {
  // Code points below 256 become the byte of the same value and others become a question mark; no
  // code page is consulted, since symbol letters are positions in the font. Widen does the
  // reverse, so such text survives a round trip.
  if (charset == SYMBOL_CHARSET) {
    std::string out;
    for (char16_t c : Utf16(s)) out.push_back(c < 256 ? char(c) : '?');
    return out;
  }
  return sys::Utf8ToCodePage(s, CodePageOf(charset));
}
std::string Widen(const uint8_t* s, size_t n, uint8_t charset) {
  // Text ends at the first zero byte or after n bytes, whichever comes first. This serves both
  // fixed 32-byte face names, which may fill their field without a terminator, and counted
  // strings.
  size_t len = 0;
  while (len < n && s[len]) ++len;
  std::string bytes(reinterpret_cast<const char*>(s), len);
  if (charset == SYMBOL_CHARSET) {
    std::string out;
    for (char c : bytes) {
      // The step through uint8_t matters where char is signed: byte 0xB7 must become U+00B7, while
      // a direct conversion would extend the sign and give U+FFB7.
      char16_t u = uint8_t(c);
      out += Utf8(&u, 1);
    }
    return out;
  }
  return sys::CodePageToUtf8(bytes, CodePageOf(charset));
}

// Advances of the characters of a text in the recorded font.
std::vector<int32_t> Advances(const TMetaRecord& font, const std::u16string& text) {
  // A canvas of its own does the measuring, so no drawing state is disturbed. The advance of a
  // letter is the sum of its three ABC widths, of which the first and last may be negative for
  // overhanging letters: -1 + 8 + 1 gives 8. The result has one entry per UTF-16 unit.
  TCanvas c;
  c.Font.Name = font.Text;
  c.Font.SetHeight(font.FontHeight);
  c.Font.Style = font.Style;
  c.Font.Pitch = TFontPitch(font.FontPitch);
  std::vector<int32_t> dx;
  for (char16_t ch : text) {
    TABC abc;
    c.GetCharABCWidths(ch, abc);
    dx.push_back(abc.abcA + int32_t(abc.abcB) + abc.abcC);
  }
  return dx;
}

// Everything the writers need to know of a step sequence: the state at each
// drawing step, with the viewport origin already added to the coordinates.
struct TWalker {
  // The last pen, brush and font steps are kept whole, because the writers compare them field by
  // field with what the file already has selected.
  TMetaRecord pen{TMetaOp::Pen}, brush{TMetaOp::Brush}, font{TMetaOp::Font};
  TColor text = clBlack, bk = clWhite;
  int32_t bkMode = OPAQUE;
  uint32_t align = 0;
  TPenMode rop = TPenMode::pmCopy;
  TPoint org{};
  std::optional<TRect> clip;
  // Steps may draw before they set any state, so the walk starts from defined values. TStepSink
  // starts from the same pen, brush and font; changing one set without the other would make a
  // picture differ after a save and load.
  TWalker() {
    pen.Color = clBlack; pen.Value = 1;
    brush.Color = clWhite;
    font.Text = "DejaVu Sans"; font.FontHeight = -11;
  }
  // The writers put out translated coordinates and no moved origin of their own. With an origin of
  // (10, 20), a step at (5, 5) is written as (15, 25). The clip box is not passed through here,
  // since clip steps are already in device pixels.
  TPoint P(TPoint p) const { return {p.x + org.x, p.y + org.y}; }
  // Returns true for a state step (taken in), false for a drawing step.
  bool Take(const TMetaRecord& r) {
    switch (r.Op) {
      case TMetaOp::Pen: pen = r; return true;
      case TMetaOp::Brush: brush = r; return true;
      case TMetaOp::Font: font = r; return true;
      case TMetaOp::TextColor: text = r.Color; return true;
      case TMetaOp::BkColor: bk = r.Color; return true;
      case TMetaOp::BkMode: bkMode = r.Value; return true;
      case TMetaOp::Rop2: rop = TPenMode(r.Value); return true;
      case TMetaOp::TextAlign: align = uint32_t(r.Value); return true;
      // An origin step without a point is still taken in, but leaves the old origin in force.
      case TMetaOp::ViewportOrg: if (!r.Pts.empty()) org = r.Pts[0]; return true;
      case TMetaOp::Clip: clip = r.Box(); return true;
      case TMetaOp::NoClip: clip.reset(); return true;
      default: return false;
    }
  }
  // Hatch lines take the text colour; written files carry it as the brush colour.
  TColor BrushColor() const {
    // Because a hatched brush depends on the text colour, a change of text colour alone can call
    // for a new brush in the file. The writers therefore compare this result rather than the Color
    // field of the brush.
    TBrushStyle s = TBrushStyle(brush.Style);
    return s == TBrushStyle::bsSolid || s == TBrushStyle::bsClear ? brush.Color : text;
  }
};

// Relies on bsHorizontal being the first hatch in TBrushStyle with the others after it in the
// order of the file's hatch codes. BrushRec adds the same offset back on reading, so the enum's
// order must not change.
bool Hatched(uint8_t style) { return style >= uint8_t(TBrushStyle::bsHorizontal); }
uint32_t HatchCode(uint8_t style) { return uint32_t(style - uint8_t(TBrushStyle::bsHorizontal)); }

// Mask and colour parts of a bitmap drawn with a transparent colour, so
// that any reader shows it through AND and OR raster operations.
void SplitTransparent(const TBitmap& b, QImage& mask, QImage& colour) {
  const QImage& src = RasterOf(b).image;
  // The top byte is masked off here and in the comparison below, so an alpha value in a pixel does
  // not keep it from matching the transparent colour.
  uint32_t key = ToRgb32(b.EffectiveTransparentColor()) & 0xFFFFFF;
  mask = QImage(src.size(), QImage::Format_RGB32);
  // A deep copy, because the loop blackens pixels in it and the picture being saved must keep its
  // own.
  colour = src.copy();
  for (int y = 0; y < src.height(); ++y) {
    // Rows are read as 32-bit pixels, so the raster image must hold four bytes per pixel.
    // BitmapStep converts what it reads to RGB32, which meets this.
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
    uint32_t* m = reinterpret_cast<uint32_t*>(mask.scanLine(y));
    uint32_t* c = reinterpret_cast<uint32_t*>(colour.scanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      bool clear = (s[x] & 0xFFFFFF) == key;
      // White in the mask keeps the background under AND, and the black put in the colour part
      // leaves it alone under OR. For an opaque pixel the mask is black: the AND clears the
      // background to 0 and the OR then sets exactly the pixel's colour.
      m[x] = clear ? 0xFFFFFFFFu : 0xFF000000u;
      if (clear) c[x] = 0xFF000000u;
    }
  }
}

// ---- EMF --------------------------------------------------------------------

enum : uint32_t {
  EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18, EMR_SETROP2 = 20, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25, EMR_MOVETOEX = 27, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ARC = 45, EMR_LINETO = 54,
  EMR_EXTSELECTCLIPRGN = 75, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87,
  EMR_EXTCREATEPEN = 95
};
// The high bit tells a stock object from an entry in the file's own table; the bits below it are
// the stock number that StockObject takes.
constexpr uint32_t kStock = 0x80000000u;
[[maybe_unused]] constexpr uint32_t NULL_PEN = 8, BLACK_PEN = 7, WHITE_PEN = 6, NULL_BRUSH = 5,
                                    BLACK_BRUSH = 4, WHITE_BRUSH = 0;

// A picture record for either writer: a transparent picture goes out as its
// mask ANDed in and its colours ORed over, as the old devices drew them.
template <class Writer>
void WriteBitmap(Writer& w, const TMetaRecord& r, const std::vector<TPoint>& p) {
  // Leaving before Sync means an empty picture adds no state records either.
  if (!r.Picture || r.Picture->Empty()) return;
  // A blit needs no pen, brush or font, but the clip and the modes must be current before it. Of
  // the two blits for a transparent picture the mask must go first, as the OR relies on the area
  // the AND has blackened.
  w.Sync(false, false, false);
  if (r.Picture->Transparent) {
    QImage mask, colour;
    SplitTransparent(*r.Picture, mask, colour);
    w.Blit(p, mask, cmSrcAnd);
    w.Blit(p, colour, cmSrcPaint);
  } else {
    // A recorded raster operation of zero stands for a plain copy. The transparent branch does not
    // use the recorded operation.
    w.Blit(p, RasterOf(*r.Picture).image, r.Rop ? r.Rop : cmSrcCopy);
  }
}

class TEmfWriter {
  // The shared template calls Sync and Blit, which are private in both writers.
  template <class Writer>
  friend void WriteBitmap(Writer&, const TMetaRecord&, const std::vector<TPoint>&);

 public:
  explicit TEmfWriter(const TMetafile& mf) : mf_(mf) {}

  // Runs once per writer: the header goes out with gaps, each step is either taken into the walker
  // or drawn, the objects are released, the end record is written and the header gaps are filled.
  // The buffer is moved out at the end, so a second call would not start from a fresh state.
  std::vector<uint8_t> Write() {
    TOut& o = out_;
    WriteHeaderPlaceholder();
    // Objects: pens at 1 and 2, brushes at 3 and 4, fonts at 5 and 6, used in turn.
    for (const TMetaRecord& r : mf_.Records()) {
      if (w_.Take(r)) continue;
      Draw(r);
    }
    // The comma makes writing the fields and closing the record one statement, so the unbraced if
    // governs both. This form is used throughout the writers; a semicolon in its place would run
    // End unconditionally.
    if (clipSaved_) Rec(EMR_RESTOREDC).i32(-1), End();
    for (uint32_t h : {pen_, brush_, font_}) {
      if (!h) continue;
      // A stock object takes the place of ours before the delete, as a selected object should not
      // be deleted. The handle tells the kind: 1 and 2 are pens, 3 and 4 brushes, and 5 or 6 a
      // font, for which stock object 13 is selected.
      Rec(EMR_SELECTOBJECT).u32(kStock | (h <= 2 ? BLACK_PEN : h <= 4 ? WHITE_BRUSH : 13)), End();
      Rec(EMR_DELETEOBJECT).u32(h), End();
    }
    // Twenty bytes in all: type and size, then no palette entries, the offset 16 where they would
    // begin, and the record's length once more as its last field.
    Rec(EMR_EOF).u32(0), o.u32(16), o.u32(20), End();
    FinishHeader();
    return std::move(o.v);
  }

 private:
  // Remembers where the record begins and leaves its size at zero for End to fill in. There is one
  // start_, so a record must be closed before the next is opened. Each call counts towards the
  // header's record total, the header and end record included.
  TOut& Rec(uint32_t type) {
    start_ = out_.v.size();
    out_.u32(type);
    out_.u32(0);
    ++count_;
    return out_;
  }
  void End() {
    // Padding comes before the size is taken, so the stored size covers the filler bytes and the
    // next record starts where a reader that steps by size expects it.
    out_.pad4();
    out_.set32(start_ + 4, uint32_t(out_.v.size() - start_));
  }
  void Bounds(const std::vector<TPoint>& pts) {
    // An empty rectangle is written with its right and bottom edges before the left and top ones;
    // the bounds are inclusive, so 0, 0, 0, 0 would mean one pixel.
    if (pts.empty()) { out_.i32(0), out_.i32(0), out_.i32(-1), out_.i32(-1); return; }
    int32_t l = pts[0].x, t = pts[0].y, r = l, b = t;
    for (const TPoint& p : pts) { l = std::min(l, p.x); t = std::min(t, p.y); r = std::max(r, p.x); b = std::max(b, p.y); }
    out_.i32(l); out_.i32(t); out_.i32(r); out_.i32(b);
  }

  void WriteHeaderPlaceholder() {
    // The fixed part is 108 bytes long, and FinishHeader patches it by absolute offsets. Adding or
    // moving a field here means correcting those offsets, the description offset and the positions
    // that ReadEmf reads.
    Rec(EMR_HEADER);
    for (int i = 0; i < 8; ++i) out_.i32(0);  // bounds and frame, set at the end
    out_.u32(0x464D4520);                      // " EMF"
    out_.u32(0x10000);
    out_.u32(0);  // bytes
    out_.u32(0);  // records
    out_.u16(7);  // handles: the reserved one and our six
    out_.u16(0);
    // Creator and description share one string, each ended by a zero, with one more zero to close
    // it. The length counts the zeros: three and four letters give 3 + 1 + 4 + 1 + 1 = 10 units.
    std::u16string desc = Utf16(mf_.CreatedBy);
    desc.push_back(0);
    desc += Utf16(mf_.Description);
    desc.push_back(0);
    desc.push_back(0);
    out_.u32(uint32_t(desc.size()));
    out_.u32(108);  // description offset
    out_.u32(0);    // palette entries
    // Reference device: ten inches square at the metafile's resolution.
    out_.i32(mf_.DpiX * 10);
    // Ten inches are 254 millimetres, so the resolution can be recovered: 96 dots per inch is
    // written as 960 pixels over 254 mm, and ReadEmf computes 960 / 254 * 25.4 = 96.
    out_.i32(mf_.DpiY * 10);
    out_.i32(254);
    out_.i32(254);
    out_.u32(0); out_.u32(0); out_.u32(0);    // no pixel format, no OpenGL
    out_.i32(254000); out_.i32(254000);       // micrometres
    for (char16_t c : desc) out_.u16(c);
    End();
  }
  void FinishHeader() {
    // Bounds and frame name the last pixel, hence the minus one, and an empty picture is written
    // as one pixel. At 96 dots per inch a width of 97 gives a frame of 96 * 2540 / 96 = 2540
    // hundredths of a millimetre; ReadEmf turns that into 96 pixels and adds the one back.
    int32_t w = std::max(1, mf_.Width()), h = std::max(1, mf_.Height());
    out_.set32(8, 0); out_.set32(12, 0); out_.set32(16, uint32_t(w - 1)); out_.set32(20, uint32_t(h - 1));
    out_.set32(24, 0); out_.set32(28, 0);
    out_.set32(32, uint32_t(std::lround((w - 1) * 2540.0 / std::max(1, mf_.DpiX))));
    out_.set32(36, uint32_t(std::lround((h - 1) * 2540.0 / std::max(1, mf_.DpiY))));
    // The byte and record totals are right only when the end record is already out, so this must
    // be the last thing Write does to the buffer.
    out_.set32(48, uint32_t(out_.v.size()));
    out_.set32(52, count_);
  }

  // Brings the file's objects and modes to the state of the step.
  void Sync(bool pen, bool brush, bool font) {
    // The map mode is written ahead of any save, so a later restore brings it back and Invalidate
    // need not clear first_.
    if (first_) {
      first_ = false;
      Rec(EMR_SETMAPMODE).u32(1), End();  // one logical unit is one pixel
    }
    // The clip is settled before modes and objects, because leaving the old clip means a restore,
    // which would undo anything set earlier in this call. An intersection can only shrink a clip,
    // so each new clip starts again from the unclipped save. Saves thus nest no deeper than one.
    if (!clipDone_ || clipNow_ != w_.clip) {
      if (clipSaved_) {
        Rec(EMR_RESTOREDC).i32(-1), End();
        clipSaved_ = false;
        Invalidate();  // restoring brings back the objects and modes of the save
      }
      if (w_.clip) {
        // The save must come before the intersection; otherwise the restore would bring back the
        // narrowed clip and later steps would stay cut.
        Rec(EMR_SAVEDC), End();
        clipSaved_ = true;
        Rec(EMR_INTERSECTCLIPRECT).i32(w_.clip->Left), out_.i32(w_.clip->Top), out_.i32(w_.clip->Right),
            out_.i32(w_.clip->Bottom), End();
      }
      clipNow_ = w_.clip;
      clipDone_ = true;
    }
    // Each mode is written when it differs from what the file has, or regardless when haveModes_
    // is false, at the start and after a restore. The remembered value is updated in the same
    // statement, and the flag is set only after all five have been looked at.
    if (!haveModes_ || text_ != w_.text) Rec(EMR_SETTEXTCOLOR).u32(ColorToRGB(w_.text)), End(), text_ = w_.text;
    if (!haveModes_ || bk_ != w_.bk) Rec(EMR_SETBKCOLOR).u32(ColorToRGB(w_.bk)), End(), bk_ = w_.bk;
    if (!haveModes_ || bkMode_ != w_.bkMode) Rec(EMR_SETBKMODE).u32(uint32_t(w_.bkMode)), End(), bkMode_ = w_.bkMode;
    // The flag that makes text start at the current position is removed, since every text record
    // carries its own reference point and a player would ignore that point with the flag set.
    if (!haveModes_ || align_ != w_.align) Rec(EMR_SETTEXTALIGN).u32(w_.align & ~TA_UPDATECP), End(), align_ = w_.align;
    if (!haveModes_ || rop_ != w_.rop) Rec(EMR_SETROP2).u32(Rop2Code(w_.rop)), End(), rop_ = w_.rop;
    haveModes_ = true;
    // Two handles are used in turn: the new pen is created in the free one and selected, and only
    // then is the old one deleted, so no pen is deleted while selected. A run of three different
    // pens uses 1, 2 and 1 again. Brushes and fonts below follow the same pattern.
    if (pen && (!pen_ || penNow_.Color != w_.pen.Color || penNow_.Value != w_.pen.Value || penNow_.Style != w_.pen.Style)) {
      uint32_t h = pen_ == 1 ? 2 : 1;
      // The width is stored as a point, of which the second number is unused and written as zero.
      Rec(EMR_CREATEPEN).u32(h), out_.u32(w_.pen.Style), out_.i32(std::max(0, w_.pen.Value)), out_.i32(0),
          out_.u32(ColorToRGB(w_.pen.Color)), End();
      Rec(EMR_SELECTOBJECT).u32(h), End();
      if (pen_) Rec(EMR_DELETEOBJECT).u32(pen_), End();
      pen_ = h;
      penNow_ = w_.pen;
    }
    TColor bc = w_.BrushColor();
    // Compares the effective colour, not the recorded one. A hatched brush is thus made again when
    // just the text colour changes, while a solid brush is left as it is.
    if (brush && (!brush_ || brushNow_.Style != w_.brush.Style || brushColor_ != bc)) {
      uint32_t h = brush_ == 3 ? 4 : 3;
      uint8_t s = w_.brush.Style;
      Rec(EMR_CREATEBRUSHINDIRECT).u32(h);
      out_.u32(s == uint8_t(TBrushStyle::bsSolid) ? 0 : s == uint8_t(TBrushStyle::bsClear) ? 1 : 2);
      out_.u32(ColorToRGB(bc));
      out_.u32(Hatched(s) ? HatchCode(s) : 0);
      End();
      Rec(EMR_SELECTOBJECT).u32(h), End();
      if (brush_) Rec(EMR_DELETEOBJECT).u32(brush_), End();
      brush_ = h;
      brushNow_ = w_.brush;
      brushColor_ = bc;
    }
    // The font's colour is absent from the comparison because the text colour is a mode of its
    // own.
    if (font && (!font_ || fontNow_.Text != w_.font.Text || fontNow_.FontHeight != w_.font.FontHeight ||
                 fontNow_.Style != w_.font.Style || fontNow_.FontOrientation != w_.font.FontOrientation ||
                 fontNow_.FontCharset != w_.font.FontCharset || fontNow_.FontPitch != w_.font.FontPitch)) {
      uint32_t h = font_ == 5 ? 6 : 5;
      Rec(EMR_EXTCREATEFONTINDIRECTW).u32(h);
      WriteLogFont(true);
      End();
      Rec(EMR_SELECTOBJECT).u32(h), End();
      if (font_) Rec(EMR_DELETEOBJECT).u32(font_), End();
      font_ = h;
      fontNow_ = w_.font;
    }
  }
  void Invalidate() {
    // After a restore the objects selected are those of the save; make them new.
    haveModes_ = false;
    // Clearing the handles makes the next Sync create whatever its step needs. Without that, Sync
    // would compare with objects the restore has just deselected and write nothing.
    for (uint32_t* h : {&pen_, &brush_, &font_}) {
      if (*h) Rec(EMR_DELETEOBJECT).u32(*h), End();
      *h = 0;
    }
  }
  void WriteLogFont(bool wide) {
    const TMetaRecord& f = w_.font;
    // Together the fields make 92 bytes: five 32-bit numbers, eight single bytes and 32 name units
    // of two bytes. ReadEmf asks for these 92 after the 12 bytes of type, size and handle.
    out_.i32(f.FontHeight);
    out_.i32(0);
    out_.i32(f.FontOrientation);
    // The angle goes out twice, for the line of text and for its letters, so that both turn
    // together. ReadEmf takes the first of the two.
    out_.i32(f.FontOrientation);
    out_.i32((f.Style & fsBold) ? 700 : 400);
    out_.u8(f.Style & fsItalic ? 1 : 0);
    out_.u8(f.Style & fsUnderline ? 1 : 0);
    out_.u8(f.Style & fsStrikeOut ? 1 : 0);
    out_.u8(f.FontCharset);
    out_.u8(0); out_.u8(0); out_.u8(0);
    out_.u8(f.FontPitch == uint8_t(TFontPitch::fpFixed) ? 1 : f.FontPitch == uint8_t(TFontPitch::fpVariable) ? 2 : 0);
    (void)wide;
    // Cutting the name to 31 units leaves at least one zero in the field of 32, so it is
    // terminated however long the name is.
    std::u16string name = Utf16(f.Text).substr(0, 31);
    for (size_t i = 0; i < 32; ++i) out_.u16(i < name.size() ? name[i] : 0);
  }

  void Draw(const TMetaRecord& r) {
    std::vector<TPoint> p;
    // Coordinates are translated here once for all cases. The cases index the points directly, so
    // a step must bring its full number: one for moves, lines, pixels and text, two for boxes and
    // pictures, and four for arcs.
    for (const TPoint& q : r.Pts) p.push_back(w_.P(q));
    switch (r.Op) {
      case TMetaOp::MoveTo: Sync(false, false, false); Rec(EMR_MOVETOEX).i32(p[0].x), out_.i32(p[0].y), End(); break;
      case TMetaOp::LineTo: Sync(true, false, false); Rec(EMR_LINETO).i32(p[0].x), out_.i32(p[0].y), End(); break;
      case TMetaOp::Polyline:
      case TMetaOp::Polygon: {
        bool poly = r.Op == TMetaOp::Polygon;
        // A polyline has no inside, so no brush is brought up to date for it.
        Sync(true, poly, false);
        Rec(poly ? EMR_POLYGON16 : EMR_POLYLINE16);
        Bounds(p);
        out_.u32(uint32_t(p.size()));
        // The 16-bit record halves the size of the point list; a coordinate outside that range is
        // held at its end, so 40000 is written as 32767.
        for (const TPoint& q : p) out_.u16(uint16_t(std::clamp(q.x, -32768, 32767))), out_.u16(uint16_t(std::clamp(q.y, -32768, 32767)));
        End();
        break;
      }
      case TMetaOp::Rectangle:
      case TMetaOp::Ellipse:
        Sync(true, true, false);
        Rec(r.Op == TMetaOp::Rectangle ? EMR_RECTANGLE : EMR_ELLIPSE).i32(p[0].x), out_.i32(p[0].y), out_.i32(p[1].x), out_.i32(p[1].y), End();
        break;
      case TMetaOp::Arc:
        Sync(true, false, false);
        Rec(EMR_ARC);
        for (const TPoint& q : p) out_.i32(q.x), out_.i32(q.y);
        End();
        break;
      case TMetaOp::FillRect: {
        // A rectangle without outline and in copy mode fills one pixel short.
        Sync(false, true, false);
        // The stock pen is selected behind the back of pen_, which still names our own pen and is
        // selected again below. When pen_ is zero nothing needs to be put back, since the next
        // step that wants a pen will create and select one.
        Rec(EMR_SELECTOBJECT).u32(kStock | NULL_PEN), End();
        // Code 13 is the copy mode. The mode of the walker is written again after the rectangle,
        // which keeps rop_ true to the file without touching it.
        if (w_.rop != TPenMode::pmCopy) Rec(EMR_SETROP2).u32(13), End();
        // One is added to the far corner to make up for the missing pixel: a box from (0, 0) to
        // (10, 5) is written with (11, 6).
        Rec(EMR_RECTANGLE).i32(p[0].x), out_.i32(p[0].y), out_.i32(p[1].x + 1), out_.i32(p[1].y + 1), End();
        if (w_.rop != TPenMode::pmCopy) Rec(EMR_SETROP2).u32(Rop2Code(w_.rop)), End();
        if (pen_) Rec(EMR_SELECTOBJECT).u32(pen_), End();
        break;
      }
      case TMetaOp::SetPixel:
        Sync(false, false, false);
        Rec(EMR_SETPIXELV).i32(p[0].x), out_.i32(p[0].y), out_.u32(ColorToRGB(r.Color)), End();
        break;
      case TMetaOp::TextOut: {
        Sync(false, false, true);
        std::u16string t = Utf16(r.Text);
        // Advances are stored with the text so that a player with another font still spaces the
        // letters as measured here.
        std::vector<int32_t> dx = Advances(w_.font, t);
        Rec(EMR_EXTTEXTOUTW);
        int32_t total = 0;
        for (int32_t d : dx) total += d;
        Bounds({p[0], {p[0].x + total, p[0].y + std::abs(w_.font.FontHeight)}});
        out_.u32(1);      // compatible graphics mode
        out_.f32(0); out_.f32(0);
        out_.i32(p[0].x); out_.i32(p[0].y);
        out_.u32(uint32_t(t.size()));
        // The fixed part of the record ends at byte 76, where the string starts. The advances
        // follow at the next multiple of four: three letters take 6 bytes, rounded up to 8, so
        // they begin at 84. The pad4 after the string must produce the same gap.
        uint32_t offString = 76;
        uint32_t offDx = offString + uint32_t((t.size() * 2 + 3) / 4 * 4);
        out_.u32(offString);
        out_.u32(0);  // no options
        out_.i32(0); out_.i32(0); out_.i32(-1); out_.i32(-1);
        out_.u32(offDx);
        for (char16_t c : t) out_.u16(c);
        out_.pad4();
        for (int32_t d : dx) out_.i32(d);
        End();
        break;
      }
      case TMetaOp::Bitmap:
        WriteBitmap(*this, r, p);
        break;
      default: break;
    }
  }
  void Blit(const std::vector<TPoint>& p, const QImage& img, uint32_t rop) {
    // A 24-bit bitmap has no colour table, so its 40-byte header is followed at once by the
    // pixels. A change to a palette depth would break both bmi and the pixel offset below.
    std::vector<uint8_t> dib = EncodeDib(img, 24);
    uint32_t bmi = 40, bits = uint32_t(dib.size()) - bmi;
    Rec(EMR_STRETCHDIBITS);
    Bounds(p);
    out_.i32(p[0].x); out_.i32(p[0].y);
    out_.i32(0); out_.i32(0); out_.i32(img.width()); out_.i32(img.height());
    // The fixed fields end at byte 80. The bitmap header lies there and the pixels at 120, both
    // offsets counted from the start of the record.
    out_.u32(80); out_.u32(bmi); out_.u32(80 + bmi); out_.u32(bits);
    out_.u32(0);  // colours as RGB
    out_.u32(rop);
    out_.i32(p[1].x - p[0].x); out_.i32(p[1].y - p[0].y);
    out_.bytes(dib);
    End();
  }

  const TMetafile& mf_;
  TOut out_;
  size_t start_ = 0;
  uint32_t count_ = 0;
  // What the steps ask for; the members below hold what the file has been told so far. Sync writes
  // the difference between the two.
  TWalker w_;
  bool first_ = true, haveModes_ = false, clipDone_ = false, clipSaved_ = false;
  std::optional<TRect> clipNow_;
  TColor text_ = 0, bk_ = 0, brushColor_ = 0;
  int32_t bkMode_ = 0;
  uint32_t align_ = 0;
  TPenMode rop_ = TPenMode::pmCopy;
  // Zero means that no object of the kind exists yet; it is the reserved handle in this format, so
  // no object can own it.
  uint32_t pen_ = 0, brush_ = 0, font_ = 0;
  TMetaRecord penNow_, brushNow_, fontNow_;
};

// ---- shared reading state ---------------------------------------------------

// The device-context state a reader tracks while it turns records into steps.
struct TReadState {
  TMetaRecord pen{TMetaOp::Pen}, brush{TMetaOp::Brush}, font{TMetaOp::Font};
  TColor text = clBlack, bk = clWhite;
  int32_t bkMode = OPAQUE;
  uint32_t align = 0;
  // Holds the ordinal of a TPenMode, not the file's raster code; the readers translate through
  // PenModeOf first.
  int32_t rop = int32_t(TPenMode::pmCopy);
  std::optional<TRect> clip;
  TPoint org{};
};

class TStepSink {
 public:
  // Steps are appended to the caller's vector, which must outlive the sink. The state set here is
  // what a file has before its first record; no step is written for it until something is drawn.
  explicit TStepSink(std::vector<TMetaRecord>& out) : out_(out) {
    s_.pen.Color = clBlack; s_.pen.Value = 1;
    s_.brush.Color = clWhite;
    s_.font.Text = "DejaVu Sans"; s_.font.FontHeight = -11;
  }
  TReadState& State() { return s_; }
  // The whole state is copied, clip and origin included, so a restore brings everything back
  // together.
  void Save() { stack_.push_back(s_); }
  void Restore(int32_t n) {
    // Negative counts go back from the latest save; positive name an absolute level.
    size_t depth = stack_.size();
    // With three saves, -1 gives target 2, the latest, and 1 gives target 0, the first. Zero and
    // levels that do not exist give the depth itself and are ignored. Negating in 64 bits keeps
    // the lowest 32-bit number from overflowing.
    size_t target = n < 0 ? (size_t(-int64_t(n)) <= depth ? depth - size_t(-int64_t(n)) : depth)
                          : (size_t(n) >= 1 && size_t(n) <= depth ? size_t(n) - 1 : depth);
    if (target >= depth) return;
    s_ = stack_[target];
    // The level restored and those above it are dropped, so the same save cannot be restored
    // twice.
    stack_.resize(target);
  }
  // Emits a drawing step, preceded by the state steps it depends on.
  void Draw(TMetaRecord r) {
    // Moves, pixels and pictures depend on no object. Leaving objects out where they do not matter
    // keeps changes that no drawing uses from becoming steps.
    bool pen = r.Op == TMetaOp::LineTo || r.Op == TMetaOp::Polyline || r.Op == TMetaOp::Polygon ||
               r.Op == TMetaOp::Rectangle || r.Op == TMetaOp::Ellipse || r.Op == TMetaOp::Arc;
    bool brush = r.Op == TMetaOp::Polygon || r.Op == TMetaOp::Rectangle || r.Op == TMetaOp::Ellipse ||
                 r.Op == TMetaOp::FillRect;
    bool font = r.Op == TMetaOp::TextOut;
    // Compares with the last step emitted, not with the last selection in the file. Ten lines with
    // one pen give a single pen step, even if the file selects another pen and returns between
    // them.
    auto put = [&](const TMetaRecord& now, TMetaRecord& last, bool& have) {
      if (have && last.Color == now.Color && last.Value == now.Value && last.Style == now.Style &&
          last.Text == now.Text && last.FontHeight == now.FontHeight &&
          last.FontOrientation == now.FontOrientation && last.FontCharset == now.FontCharset &&
          last.FontPitch == now.FontPitch)
        return;
      last = now;
      have = true;
      out_.push_back(now);
    };
    if (pen) put(s_.pen, pen_, havePen_);
    if (brush) put(s_.brush, brush_, haveBrush_);
    if (font) put(s_.font, font_, haveFont_);
    // The same scheme for single values. The have flag makes the first drawing write each of them,
    // so the steps do not lean on whatever defaults a player starts with.
    auto value = [&](TMetaOp op, auto& last, auto now, bool& have) {
      if (have && last == now) return;
      last = now;
      have = true;
      TMetaRecord v;
      v.Op = op;
      if (op == TMetaOp::TextColor || op == TMetaOp::BkColor) v.Color = TColor(now);
      else v.Value = int32_t(now);
      out_.push_back(v);
    };
    value(TMetaOp::TextColor, text_, s_.text, haveText_);
    value(TMetaOp::BkColor, bk_, s_.bk, haveBk_);
    value(TMetaOp::BkMode, bkMode_, s_.bkMode, haveBkMode_);
    value(TMetaOp::TextAlign, align_, s_.align, haveAlign_);
    value(TMetaOp::Rop2, rop_, s_.rop, haveRop_);
    if (!haveOrg_ || org_ != s_.org) {
      org_ = s_.org;
      haveOrg_ = true;
      out_.push_back(TMetaRecord{TMetaOp::ViewportOrg, {s_.org}});
    }
    if (!haveClip_ || clip_ != s_.clip) {
      clip_ = s_.clip;
      haveClip_ = true;
      // Going back to no clip needs a step of its own, because a step without one would leave the
      // previous clip in force.
      TMetaRecord c{s_.clip ? TMetaOp::Clip : TMetaOp::NoClip};
      if (s_.clip) c.Pts = {{s_.clip->Left, s_.clip->Top}, {s_.clip->Right, s_.clip->Bottom}};
      out_.push_back(c);
    }
    out_.push_back(std::move(r));
  }
  void IntersectClip(TRect r) {
    // Clip rectangles are kept in device pixels.
    r = {AddSaturated(r.Left, s_.org.x), AddSaturated(r.Top, s_.org.y), AddSaturated(r.Right, s_.org.x),
         AddSaturated(r.Bottom, s_.org.y)};
    if (s_.clip)
      r = {std::max(r.Left, s_.clip->Left), std::max(r.Top, s_.clip->Top), std::min(r.Right, s_.clip->Right),
           std::min(r.Bottom, s_.clip->Bottom)};
    // Rectangles that do not meet would come out reversed: 0 to 10 met with 20 to 30 gives left 20
    // and right 10. The right edge is moved to 20, leaving an empty clip that hides everything,
    // which is different from having no clip.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    s_.clip = r;
  }

 private:
  std::vector<TMetaRecord>& out_;
  TReadState s_;
  std::vector<TReadState> stack_;
  TMetaRecord pen_, brush_, font_;
  bool havePen_ = false, haveBrush_ = false, haveFont_ = false;
  TColor text_ = 0, bk_ = 0;
  int32_t bkMode_ = 0, rop_ = 0;
  uint32_t align_ = 0;
  TPoint org_{};
  std::optional<TRect> clip_;
  bool haveText_ = false, haveBk_ = false, haveBkMode_ = false, haveAlign_ = false, haveRop_ = false,
       haveOrg_ = false, haveClip_ = false;
};

// A GDI object of a file's object table.
struct TFileObject {
  // None marks a free slot. A deleted object returns to it, and the WMF reader looks for it when
  // it places a new one.
  enum Kind { None, Pen, Brush, Font, Other } kind = None;
  TMetaRecord rec;
};

TMetaRecord PenRec(uint32_t style, int32_t width, uint32_t color) {
  TMetaRecord p{TMetaOp::Pen};
  // The low four bits carry the line style; the higher ones, used by extended pens, are dropped. A
  // number beyond psInsideFrame is held to it so that the value stays inside TPenStyle.
  p.Style = uint8_t(std::min<uint32_t>(style & 0xF, uint32_t(TPenStyle::psInsideFrame)));
  // Files may give a width of zero for the thinnest line, which is kept as one pixel.
  p.Value = std::max(1, width);
  p.Color = color & 0xFFFFFF;
  return p;
}

TMetaRecord BrushRec(uint32_t style, uint32_t color, uint32_t hatch) {
  TMetaRecord b{TMetaOp::Brush};
  b.Color = color & 0xFFFFFF;
  // Hatches 0 to 5 exist. A hatch outside them, or a brush style other than 0, 1 and 2, becomes a
  // solid brush of the given colour rather than an error.
  if (style == 1) b.Style = uint8_t(TBrushStyle::bsClear);
  else if (style == 2 && hatch <= 5) b.Style = uint8_t(uint8_t(TBrushStyle::bsHorizontal) + hatch);
  else b.Style = uint8_t(TBrushStyle::bsSolid);
  return b;
}

TMetaRecord StockObject(uint32_t n, TFileObject::Kind& kind) {
  // Brush is set first because most of the numbered cases are brushes; the pens and the default
  // correct it. Numbers from 9 up all give one font, including the 13 that TEmfWriter selects
  // before deleting its own.
  kind = TFileObject::Brush;
  switch (n) {
    case 0: return BrushRec(0, 0xFFFFFF, 0);
    case 1: return BrushRec(0, 0xC0C0C0, 0);
    case 2: return BrushRec(0, 0x808080, 0);
    case 3: return BrushRec(0, 0x404040, 0);
    case 4: return BrushRec(0, 0, 0);
    case 5: return BrushRec(1, 0, 0);
    case 6: kind = TFileObject::Pen; return PenRec(0, 1, 0xFFFFFF);
    case 7: kind = TFileObject::Pen; return PenRec(0, 1, 0);
    case 8: kind = TFileObject::Pen; return PenRec(5, 1, 0);
    default: {
      kind = TFileObject::Font;
      TMetaRecord f{TMetaOp::Font};
      f.Text = "DejaVu Sans";
      f.FontHeight = -13;
      return f;
    }
  }
}

void Select(TStepSink& sink, const TFileObject& o) {
  // The record is copied into the state, so deleting the table entry afterwards does not affect
  // drawing. An empty slot changes nothing.
  if (o.kind == TFileObject::Pen) sink.State().pen = o.rec;
  else if (o.kind == TFileObject::Brush) sink.State().brush = o.rec;
  else if (o.kind == TFileObject::Font) sink.State().font = o.rec;
}

// A bitmap step for a stretched device-independent bitmap.
void BitmapStep(TStepSink& sink, const uint8_t* dib, size_t dibSize, size_t bitsOff, TRect dest,
                int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  // An offset of SIZE_MAX means the record does not say where the pixels begin, and the last
  // argument tells DecodeDib whether the offset counts.
  QImage img = DecodeDib(dib, dibSize, bitsOff, bitsOff != SIZE_MAX);
  // A source size of zero or less skips the cutting, and the whole picture is used.
  if (sw > 0 && sh > 0 && (sx != 0 || sy != 0 || sw != img.width() || sh != img.height())) {
    // Source rows count from the bottom. Only the part of the source that lies
    // on the picture is taken: a copy the size of a file's rectangle could
    // take gigabytes.
    const int64_t left = std::max<int64_t>(sx, 0), right = std::min<int64_t>(int64_t(sx) + sw, img.width());
    // In a picture 100 rows high, sy 10 and sh 20 mean rows 10 to 29 from the bottom, which are
    // rows 70 up to 90 from the top. The sums are made in 64 bits because the inputs may be any
    // 32-bit numbers.
    const int64_t top = std::max<int64_t>(int64_t(img.height()) - sy - sh, 0);
    const int64_t bottom = std::min<int64_t>(int64_t(img.height()) - sy, img.height());
    // The rectangle lies wholly beside the picture, so there is nothing to draw.
    if (right <= left || bottom <= top) return;
    // The destination keeps the share of the part taken.
    const int64_t srcTop = int64_t(img.height()) - sy - sh;
    // Say 40 columns are asked for from sx = -10 of a picture 20 wide, drawn to 0 up to 80.
    // Columns 0 to 20 are taken, with shares 10/40 and 30/40, so the destination shrinks to 20 up
    // to 60. Clamping precedes the cast, as a double out of range must not be converted.
    auto at = [](int32_t from, int32_t to, double share) {
      return int32_t(std::clamp(std::round(from + (double(to) - from) * share), double(INT32_MIN), double(INT32_MAX)));
    };
    // All four values are worked out from the old dest before the assignment replaces it, so the
    // changed left edge does not enter the right one.
    dest = {at(dest.Left, dest.Right, double(left - sx) / sw), at(dest.Top, dest.Bottom, double(top - srcTop) / sh),
            at(dest.Left, dest.Right, double(right - sx) / sw), at(dest.Top, dest.Bottom, double(bottom - srcTop) / sh)};
    img = img.copy(int(left), int(top), int(right - left), int(bottom - top));
  }
  auto bmp = std::make_shared<TBitmap>();
  EndTextPainter(RasterOf(*bmp));
  RasterOf(*bmp).image = img.convertToFormat(QImage::Format_RGB32);
  // Negative extents give reversed corners. They are put in order only now, since the shares above
  // rely on the original direction.
  if (dest.Right < dest.Left) std::swap(dest.Left, dest.Right);
  if (dest.Bottom < dest.Top) std::swap(dest.Top, dest.Bottom);
  TMetaRecord r{TMetaOp::Bitmap, {{dest.Left, dest.Top}, {dest.Right, dest.Bottom}}};
  r.Picture = std::move(bmp);
  // The four listed operations are kept; any other code is drawn as a plain copy.
  r.Rop = rop == cmSrcAnd || rop == cmSrcPaint || rop == cmSrcInvert || rop == cmNotSrcCopy ? rop : cmSrcCopy;
  sink.Draw(std::move(r));
}

}  // namespace

std::vector<uint8_t> TMetafile::SaveToEmf() const { return TEmfWriter(*this).Write(); }

// Records are collected in a local list, and the picture's members are assigned after the end
// record has been reached. Bad throws, so a damaged file leaves the former picture untouched.
void TMetafile::ReadEmf(const uint8_t* d, size_t n) {
  if (n < 88) Bad("the header is cut short");
  uint32_t hsize = Rd32(d + 4);
  if (hsize < 88 || hsize > n) Bad("the header size is wrong");
  int32_t fl = RdI32(d + 24), ft = RdI32(d + 28), fr = RdI32(d + 32), fb = RdI32(d + 36);
  int32_t devW = RdI32(d + 72), devH = RdI32(d + 76), mmW = RdI32(d + 80), mmH = RdI32(d + 84);
  uint32_t nHandles = Rd16(d + 56);
  // These four divide or scale below, so zero and negative values must be refused first.
  if (devW <= 0 || devH <= 0 || mmW <= 0 || mmH <= 0) Bad("the reference device is empty");
  // The picture frame, from hundredths of a millimetre to reference pixels.
  double pxPerMmX = double(devW) / mmW, pxPerMmY = double(devH) / mmH;
  // The frame names the last pixel, hence the one added. The subtraction is made in 64 bits, as
  // the edges may lie at opposite ends of the 32-bit range, and the limit below is tested before
  // narrowing.
  const int64_t w64 = std::lround((int64_t(fr) - fl) / 100.0 * pxPerMmX) + 1;
  const int64_t h64 = std::lround((int64_t(fb) - ft) / 100.0 * pxPerMmY) + 1;
  if (w64 <= 0 || h64 <= 0 || w64 > 1000000 || h64 > 1000000) Bad("the picture frame is impossible");
  const int32_t w = int32_t(w64), h = int32_t(h64);
  int32_t originX = Saturate(std::lround(fl / 100.0 * pxPerMmX)), originY = Saturate(std::lround(ft / 100.0 * pxPerMmY));

  std::vector<TMetaRecord> steps;
  TStepSink sink(steps);
  // The frame's corner must land on (0, 0). With 960 pixels over 254 mm, a frame starting at 2540
  // hundredths begins at pixel 96, so the origin is -96 and a point at 100 is drawn at 4.
  sink.State().org = {Saturate(-int64_t(originX)), Saturate(-int64_t(originY))};
  // Sized from the header but never empty, because slot 0 is reserved and object() turns it away
  // along with any handle past the end.
  std::vector<TFileObject> objects(std::min<uint32_t>(std::max<uint32_t>(nHandles, 1), 65535));
  size_t pos = hsize;
  bool ended = false;
  while (pos + 8 <= n && !ended) {
    uint32_t type = Rd32(d + pos), size = Rd32(d + pos + 4);
    // A size below eight would let the loop stand still or step into the same record. Comparing
    // with the bytes left, n - pos, avoids a sum that could wrap.
    if (size < 8 || size % 4 || size > n - pos) Bad("record at byte " + std::to_string(pos) + " has a wrong size");
    const uint8_t* r = d + pos;
    // Guards the fixed fields of a record and has to come before they are read. Lengths and
    // offsets found in those fields need checks of their own, as the polygon, text, region and
    // bitmap cases show.
    auto need = [&](size_t bytes) { if (size < bytes) Bad("record at byte " + std::to_string(pos) + " is cut short"); };
    auto pt = [&](size_t at) { return TPoint{RdI32(r + at), RdI32(r + at + 4)}; };
    auto object = [&](uint32_t ih) -> TFileObject* {
      if (ih == 0 || ih >= objects.size()) return nullptr;
      return &objects[ih];
    };
    TReadState& s = sink.State();
    switch (type) {
      case EMR_EOF: ended = true; break;
      case EMR_SETBKMODE: need(12); s.bkMode = Rd32(r + 8) == 1 ? TRANSPARENT : OPAQUE; break;
      case EMR_SETROP2: need(12); s.rop = int32_t(PenModeOf(Rd32(r + 8))); break;
      // Keeps the bits for horizontal and vertical placement and for use of the current position;
      // higher bits are dropped.
      case EMR_SETTEXTALIGN: need(12); s.align = Rd32(r + 8) & 0x1F; break;
      case EMR_SETTEXTCOLOR: need(12); s.text = Rd32(r + 8) & 0xFFFFFF; break;
      case EMR_SETBKCOLOR: need(12); s.bk = Rd32(r + 8) & 0xFFFFFF; break;
      case EMR_SETVIEWPORTORGEX:
        need(16);
        // The frame's corner is taken off every origin the file sets, just as it was for the
        // starting one; otherwise a picture whose frame does not start at zero would jump at this
        // record.
        s.org = {Saturate(int64_t(RdI32(r + 8)) - originX), Saturate(int64_t(RdI32(r + 12)) - originY)};
        break;
      case EMR_SETWINDOWORGEX:
        need(16);
        // A window origin names the logical point that falls on the device origin, so it counts
        // with the opposite sign: 50 moves the drawing 50 pixels to the left.
        s.org = {Saturate(-int64_t(RdI32(r + 8)) - originX), Saturate(-int64_t(RdI32(r + 12)) - originY)};
        break;
      case EMR_SAVEDC: sink.Save(); break;
      case EMR_RESTOREDC: need(12); sink.Restore(RdI32(r + 8)); break;
      case EMR_INTERSECTCLIPRECT: need(24); sink.IntersectClip({RdI32(r + 8), RdI32(r + 12), RdI32(r + 16), RdI32(r + 20)}); break;
      case EMR_EXTSELECTCLIPRGN: {
        need(16);
        uint32_t cb = Rd32(r + 8), mode = Rd32(r + 12);
        if (mode == 5 && cb == 0) { s.clip.reset(); break; }  // back to no clipping
        // Region data start with a 32-byte header whose last 16 bytes are the bounding box. That
        // box is what is read below, so this much must be present.
        if (cb < 32 || 16 + size_t(cb) > size) Bad("clip region is cut short");
        TRect b{RdI32(r + 16 + 16), RdI32(r + 16 + 20), RdI32(r + 16 + 24), RdI32(r + 16 + 28)};
        // Region data are device pixels: undo the origin that IntersectClip adds.
        TRect lr{Saturate(int64_t(b.Left) - s.org.x), Saturate(int64_t(b.Top) - s.org.y),
                 Saturate(int64_t(b.Right) - s.org.x), Saturate(int64_t(b.Bottom) - s.org.y)};
        // Mode 5 replaces the clip, so the old one is dropped before the box is intersected.
        if (mode == 5) s.clip.reset();
        sink.IntersectClip(lr);
        break;
      }
      case EMR_CREATEPEN: {
        need(28);
        if (TFileObject* o = object(Rd32(r + 8))) {
          o->kind = TFileObject::Pen;
          o->rec = PenRec(Rd32(r + 12), RdI32(r + 16), Rd32(r + 24));
        }
        break;
      }
      case EMR_EXTCREATEPEN: {
        need(52);
        if (TFileObject* o = object(Rd32(r + 8))) {
          o->kind = TFileObject::Pen;
          // The extended record has offsets to a pattern bitmap ahead of the pen itself, which is
          // why the style is at 28 here and at 12 in the plain pen record.
          o->rec = PenRec(Rd32(r + 28), int32_t(Rd32(r + 32)), Rd32(r + 40));
        }
        break;
      }
      case EMR_CREATEBRUSHINDIRECT: {
        need(24);
        if (TFileObject* o = object(Rd32(r + 8))) {
          o->kind = TFileObject::Brush;
          o->rec = BrushRec(Rd32(r + 12), Rd32(r + 16), Rd32(r + 20));
        }
        break;
      }
      case EMR_EXTCREATEFONTINDIRECTW: {
        need(12 + 92);
        if (TFileObject* o = object(Rd32(r + 8))) {
          const uint8_t* lf = r + 12;
          TMetaRecord f{TMetaOp::Font};
          // Letters beyond any page and resolution are held to that size.
          f.FontHeight = std::clamp(RdI32(lf), -kMaxFontHeight, kMaxFontHeight);
          f.FontOrientation = RdI32(lf + 8);
          int32_t weight = RdI32(lf + 16);
          // Any weight from 600 up counts as bold. The writers put out 700 or 400, so the style
          // survives a round trip.
          f.Style = uint8_t((weight >= 600 ? fsBold : 0) | (lf[20] ? fsItalic : 0) | (lf[21] ? fsUnderline : 0) |
                            (lf[22] ? fsStrikeOut : 0));
          f.FontCharset = lf[23];
          uint8_t pitch = lf[27] & 3;
          f.FontPitch = uint8_t(pitch == 1 ? TFontPitch::fpFixed : pitch == 2 ? TFontPitch::fpVariable : TFontPitch::fpDefault);
          char16_t name[32];
          size_t len = 0;
          // The name may fill all 32 units without a zero. The loop then ends with len at 32, and
          // the length passed to Utf8 stands in for the terminator.
          for (; len < 32; ++len) {
            name[len] = char16_t(Rd16(lf + 28 + 2 * len));
            if (!name[len]) break;
          }
          f.Text = Utf8(name, len);
          o->kind = TFileObject::Font;
          o->rec = f;
        }
        break;
      }
      case EMR_SELECTOBJECT: {
        need(12);
        uint32_t ih = Rd32(r + 8);
        if (ih & kStock) {
          TFileObject so;
          so.rec = StockObject(ih & 0x7FFFFFFF, so.kind);
          Select(sink, so);
        } else if (TFileObject* o = object(ih)) {
          Select(sink, *o);
        }
        break;
      }
      // The slot becomes free, but the state keeps its own copy of a selected object, so drawing
      // goes on with it.
      case EMR_DELETEOBJECT: need(12); if (TFileObject* o = object(Rd32(r + 8))) *o = TFileObject{}; break;
      case EMR_MOVETOEX: need(16); sink.Draw(TMetaRecord{TMetaOp::MoveTo, {pt(8)}}); break;
      case EMR_LINETO: need(16); sink.Draw(TMetaRecord{TMetaOp::LineTo, {pt(8)}}); break;
      case EMR_SETPIXELV: {
        need(20);
        TMetaRecord p{TMetaOp::SetPixel, {pt(8)}};
        p.Color = Rd32(r + 16) & 0xFFFFFF;
        sink.Draw(std::move(p));
        break;
      }
      case EMR_RECTANGLE:
      case EMR_ELLIPSE:
        need(24);
        sink.Draw(TMetaRecord{type == EMR_RECTANGLE ? TMetaOp::Rectangle : TMetaOp::Ellipse, {pt(8), pt(16)}});
        break;
      case EMR_ARC: need(40); sink.Draw(TMetaRecord{TMetaOp::Arc, {pt(8), pt(16), pt(24), pt(32)}}); break;
      case EMR_POLYGON16:
      case EMR_POLYLINE16:
      case EMR_POLYGON:
      case EMR_POLYLINE: {
        need(28);
        uint32_t count = Rd32(r + 24);
        bool small = type == EMR_POLYGON16 || type == EMR_POLYLINE16;
        size_t each = small ? 4 : 8;
        // Dividing the room left avoids a product that could overflow: a 44-byte record of 16-bit
        // points has (44 - 28) / 4 = 4 at most.
        if (count > (size - 28) / each) Bad("point list is cut short");
        TMetaRecord p{type == EMR_POLYGON16 || type == EMR_POLYGON ? TMetaOp::Polygon : TMetaOp::Polyline};
        for (uint32_t i = 0; i < count; ++i) {
          const uint8_t* q = r + 28 + i * each;
          p.Pts.push_back(small ? TPoint{RdI16(q), RdI16(q + 2)} : TPoint{RdI32(q), RdI32(q + 4)});
        }
        // One point or none makes no line, so no step is added, nor any state steps ahead of it.
        if (p.Pts.size() >= 2) sink.Draw(std::move(p));
        break;
      }
      case EMR_EXTTEXTOUTW:
      case EMR_EXTTEXTOUTA: {
        need(76);
        TPoint ref = pt(36);
        uint32_t chars = Rd32(r + 44), off = Rd32(r + 48);
        size_t unit = type == EMR_EXTTEXTOUTW ? 2 : 1;
        // The offset is tested first; with it inside the record, size - off cannot wrap and the
        // count is measured against the room that is really there.
        if (off > size || chars > (size - off) / unit) Bad("text is cut short");
        TMetaRecord t{TMetaOp::TextOut, {ref}};
        if (unit == 2) {
          std::u16string u(chars, 0);
          for (uint32_t i = 0; i < chars; ++i) u[i] = char16_t(Rd16(r + off + 2 * i));
          t.Text = Utf8(u.data(), u.size());
        } else {
          // Byte text has no encoding of its own. The font selected at this moment decides the
          // code page, so text before and after a font change may be decoded differently.
          t.Text = Widen(r + off, chars, s.font.FontCharset);
        }
        sink.Draw(std::move(t));
        break;
      }
      case EMR_STRETCHDIBITS: {
        need(80);
        TRect dest{RdI32(r + 24), RdI32(r + 28), 0, 0};
        int32_t sx = RdI32(r + 32), sy = RdI32(r + 36), sw = RdI32(r + 40), sh = RdI32(r + 44);
        uint32_t offBmi = Rd32(r + 48), cbBmi = Rd32(r + 52), offBits = Rd32(r + 56), cbBits = Rd32(r + 60);
        uint32_t rop = Rd32(r + 68);
        dest.Right = AddSaturated(dest.Left, RdI32(r + 72));
        dest.Bottom = AddSaturated(dest.Top, RdI32(r + 76));
        if (cbBmi == 0) break;  // a raster operation without a picture
        // Offsets and lengths are checked by subtraction, so large values cannot wrap past the
        // test. The pixels must not lie ahead of the bitmap header, because their offset is handed
        // on relative to it.
        if (offBmi < 80 || offBmi > size || cbBmi > size - offBmi || offBits < offBmi || offBits > size ||
            cbBits > size - offBits)
          Bad("bitmap record points outside itself");
        BitmapStep(sink, r + offBmi, size - offBmi, offBits - offBmi, dest, sx, sy, sw, sh, rop);
        break;
      }
      default: break;
    }
    pos += size;
  }
  // Running out of bytes without an end record counts as a cut-off file, even if every record so
  // far was whole.
  if (!ended) Bad("the end record is missing");
  records_ = std::move(steps);
  width_ = w;
  height_ = h;
  DpiX = std::max(1, int32_t(std::lround(pxPerMmX * 25.4)));
  DpiY = std::max(1, int32_t(std::lround(pxPerMmY * 25.4)));
  Enhanced = true;
}

// ---- WMF ----------------------------------------------------------------------

namespace {

enum : uint16_t {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104, META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E,
  META_DELETEOBJECT = 0x01F0, META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_SETVIEWPORTORG = 0x020D,
  META_LINETO = 0x0213, META_MOVETO = 0x0214, META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325, META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F, META_TEXTOUT = 0x0521, META_ARC = 0x0817,
  META_EXTTEXTOUT = 0x0A32, META_STRETCHDIB = 0x0F43, META_DIBSTRETCHBLT = 0x0B41
};

// Coordinates in this format are 16 bits wide. Clamping keeps a far point on its own side, where a
// plain cast would turn 40000 into -25536.
int16_t S16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

class TWmfWriter {
  template <class Writer>
  friend void WriteBitmap(Writer&, const TMetaRecord&, const std::vector<TPoint>&);

 public:
  explicit TWmfWriter(const TMetafile& mf) : mf_(mf) {}

  // Writes the placeable header, the standard header with gaps, the records and then the totals.
  // As with TEmfWriter, the buffer is moved out, so one writer makes one file.
  std::vector<uint8_t> Write() {
    int32_t w = std::max(1, mf_.Width()), h = std::max(1, mf_.Height());
    // Placeable header: where the picture lies and how many units make an inch.
    o_.u32(0x9AC6CDD7);
    o_.u16(0);
    o_.u16(0); o_.u16(0); o_.u16(uint16_t(S16(w))); o_.u16(uint16_t(S16(h)));
    o_.u16(uint16_t(std::clamp(mf_.DpiX, 1, 32767)));
    o_.u32(0);
    // The checksum is the exclusive or of the ten 16-bit words before it, so it must be formed
    // after all of them are out.
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= Rd16(o_.v.data() + i);
    o_.u16(sum);
    // The sizes in the standard header do not count the 22 bytes of the placeable one, so the
    // places patched at the end are measured from here.
    base_ = o_.v.size();
    o_.u16(1); o_.u16(9); o_.u16(0x0300);
    o_.u32(0);  // size in words, set at the end
    o_.u16(0);  // objects, set at the end
    o_.u32(0);  // largest record, set at the end
    o_.u16(0);
    Rec(META_SETWINDOWORG), W(0), W(0), End();
    // Parameters of this format mostly run backwards, y before x and height before width. ReadWmf
    // picks them by index and has to match.
    Rec(META_SETWINDOWEXT), W(S16(h)), W(S16(w)), End();
    for (const TMetaRecord& r : mf_.Records()) {
      if (w_.Take(r)) continue;
      Draw(r);
    }
    if (clipSaved_) Rec(META_RESTOREDC), W(-1), End();
    for (int16_t* h2 : {&pen_, &brush_, &font_})
      if (*h2 >= 0) Rec(META_DELETEOBJECT), W(*h2), End();
    Rec(META_EOF), End();
    o_.set32(base_ + 6, uint32_t((o_.v.size() - base_) / 2));
    // Slots are reused, so the length of this list is the largest number of objects alive at one
    // time, which is what the header asks for.
    o_.set16(base_ + 10, uint32_t(slots_.size()));
    o_.set32(base_ + 12, maxRec_);
    return std::move(o_.v);
  }

 private:
  void Rec(uint16_t fn) {
    start_ = o_.v.size();
    o_.u32(0);
    o_.u16(fn);
  }
  // Keeps the low 16 bits without a check; values that may be larger go through S16 first.
  void W(int32_t v) { o_.u16(uint16_t(int16_t(v))); }
  void End() {
    if (o_.v.size() % 2) o_.u8(0);
    // Sizes are counted in 16-bit words and include the size and function fields: a line record
    // has 4 + 2 + 4 = 10 bytes, which is 5 words. The largest size seen is kept for the header.
    uint32_t words = uint32_t((o_.v.size() - start_) / 2);
    o_.set32(start_, words);
    maxRec_ = std::max(maxRec_, words);
  }
  // A create record does not name its slot; the reader gives the object the lowest free one. This
  // list must follow the same rule, so every create record needs exactly one NewSlot and every
  // delete one release, in file order. Otherwise later selects would name the wrong object.
  int16_t NewSlot() {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i]) { slots_[i] = true; return int16_t(i); }
    slots_.push_back(true);
    return int16_t(slots_.size() - 1);
  }
  // Takes the handle by reference and sets it to -1, so a second call does nothing and Sync knows
  // that the object must be made again.
  void Free(int16_t& h) {
    if (h < 0) return;
    Rec(META_DELETEOBJECT), W(h), End();
    slots_[size_t(h)] = false;
    h = -1;
  }

  void Sync(bool pen, bool brush, bool font) {
    // The clip comes first for the same reason as in TEmfWriter: the restore would undo modes and
    // objects set before it. The three handles are freed after the restore, and the objects that
    // this step needs are created again below.
    if (!clipDone_ || clipNow_ != w_.clip) {
      if (clipSaved_) {
        Rec(META_RESTOREDC), W(-1), End();
        clipSaved_ = false;
        haveModes_ = false;
        Free(pen_);
        Free(brush_);
        Free(font_);
      }
      if (w_.clip) {
        Rec(META_SAVEDC), End();
        clipSaved_ = true;
        Rec(META_INTERSECTCLIPRECT), W(S16(w_.clip->Bottom)), W(S16(w_.clip->Right)), W(S16(w_.clip->Top)),
            W(S16(w_.clip->Left)), End();
      }
      clipNow_ = w_.clip;
      clipDone_ = true;
    }
    if (!haveModes_ || text_ != w_.text) Rec(META_SETTEXTCOLOR), o_.u32(ColorToRGB(w_.text)), End(), text_ = w_.text;
    if (!haveModes_ || bk_ != w_.bk) Rec(META_SETBKCOLOR), o_.u32(ColorToRGB(w_.bk)), End(), bk_ = w_.bk;
    if (!haveModes_ || bkMode_ != w_.bkMode) Rec(META_SETBKMODE), W(w_.bkMode), W(0), End(), bkMode_ = w_.bkMode;
    if (!haveModes_ || align_ != w_.align) Rec(META_SETTEXTALIGN), W(int32_t(w_.align & ~TA_UPDATECP)), W(0), End(), align_ = w_.align;
    if (!haveModes_ || rop_ != w_.rop) Rec(META_SETROP2), W(int32_t(Rop2Code(w_.rop))), W(0), End(), rop_ = w_.rop;
    haveModes_ = true;
    if (pen && (pen_ < 0 || penNow_.Color != w_.pen.Color || penNow_.Value != w_.pen.Value || penNow_.Style != w_.pen.Style)) {
      // The new object is selected before the old one is deleted: a selected
      // object cannot be deleted, and readers differ on what they do then.
      int16_t old = pen_;
      pen_ = NewSlot();
      // The two words after the style are the width as a point, with the second unused; the colour
      // follows at byte 6, where ReadWmf looks for it.
      Rec(META_CREATEPENINDIRECT), W(w_.pen.Style), W(S16(w_.pen.Value)), W(0), o_.u32(ColorToRGB(w_.pen.Color)), End();
      Rec(META_SELECTOBJECT), W(pen_), End();
      Free(old);
      penNow_ = w_.pen;
    }
    TColor bc = w_.BrushColor();
    // As in the other writer, the effective colour is compared, so hatched brushes follow the text
    // colour.
    if (brush && (brush_ < 0 || brushNow_.Style != w_.brush.Style || brushColor_ != bc)) {
      int16_t old = brush_;
      brush_ = NewSlot();
      uint8_t s = w_.brush.Style;
      Rec(META_CREATEBRUSHINDIRECT), W(s == uint8_t(TBrushStyle::bsSolid) ? 0 : s == uint8_t(TBrushStyle::bsClear) ? 1 : 2);
      o_.u32(ColorToRGB(bc));
      W(Hatched(s) ? int32_t(HatchCode(s)) : 0);
      End();
      Rec(META_SELECTOBJECT), W(brush_), End();
      Free(old);
      brushNow_ = w_.brush;
      brushColor_ = bc;
    }
    if (font && (font_ < 0 || fontNow_.Text != w_.font.Text || fontNow_.FontHeight != w_.font.FontHeight ||
                 fontNow_.Style != w_.font.Style || fontNow_.FontOrientation != w_.font.FontOrientation ||
                 fontNow_.FontCharset != w_.font.FontCharset || fontNow_.FontPitch != w_.font.FontPitch)) {
      int16_t old = font_;
      font_ = NewSlot();
      const TMetaRecord& f = w_.font;
      Rec(META_CREATEFONTINDIRECT), W(S16(f.FontHeight)), W(0), W(S16(f.FontOrientation)), W(S16(f.FontOrientation)),
          W((f.Style & fsBold) ? 700 : 400);
      o_.u8(f.Style & fsItalic ? 1 : 0); o_.u8(f.Style & fsUnderline ? 1 : 0); o_.u8(f.Style & fsStrikeOut ? 1 : 0);
      o_.u8(f.FontCharset); o_.u8(0); o_.u8(0); o_.u8(0);
      o_.u8(f.FontPitch == uint8_t(TFontPitch::fpFixed) ? 1 : f.FontPitch == uint8_t(TFontPitch::fpVariable) ? 2 : 0);
      // The face name is written in the western page whatever the font's character set, and
      // ReadWmf decodes it the same way. After the cut to 31 bytes a zero remains in the field of
      // 32.
      std::string name = Narrow(f.Text, ANSI_CHARSET).substr(0, 31);
      for (size_t i = 0; i < 32; ++i) o_.u8(i < name.size() ? uint8_t(name[i]) : 0);
      End();
      Rec(META_SELECTOBJECT), W(font_), End();
      Free(old);
      fontNow_ = f;
    }
  }

  void Draw(const TMetaRecord& r) {
    std::vector<TPoint> p;
    for (const TPoint& q : r.Pts) p.push_back(w_.P(q));
    switch (r.Op) {
      case TMetaOp::MoveTo: Sync(false, false, false); Rec(META_MOVETO), W(S16(p[0].y)), W(S16(p[0].x)), End(); break;
      case TMetaOp::LineTo: Sync(true, false, false); Rec(META_LINETO), W(S16(p[0].y)), W(S16(p[0].x)), End(); break;
      case TMetaOp::Polyline:
      case TMetaOp::Polygon: {
        bool poly = r.Op == TMetaOp::Polygon;
        Sync(true, poly, false);
        // The count is read back as a signed 16-bit number, so longer lists are cut at 32767
        // points. The loop uses the same limit to keep count and points in agreement. Points in
        // the list run x first, unlike the single coordinates of other records.
        Rec(poly ? META_POLYGON : META_POLYLINE), W(int32_t(std::min<size_t>(p.size(), 32767)));
        for (size_t i = 0; i < std::min<size_t>(p.size(), 32767); ++i) W(S16(p[i].x)), W(S16(p[i].y));
        End();
        break;
      }
      case TMetaOp::Rectangle:
      case TMetaOp::Ellipse:
        Sync(true, true, false);
        Rec(r.Op == TMetaOp::Rectangle ? META_RECTANGLE : META_ELLIPSE), W(S16(p[1].y)), W(S16(p[1].x)), W(S16(p[0].y)),
            W(S16(p[0].x)), End();
        break;
      case TMetaOp::Arc:
        Sync(true, false, false);
        // The four points go out from last to first and each with y first, so the box corner that
        // opens the step closes the record.
        Rec(META_ARC);
        W(S16(p[3].y)), W(S16(p[3].x)), W(S16(p[2].y)), W(S16(p[2].x));
        W(S16(p[1].y)), W(S16(p[1].x)), W(S16(p[0].y)), W(S16(p[0].x));
        End();
        break;
      case TMetaOp::FillRect: {
        // This format has no stock objects to select, so an empty pen is made for the one
        // rectangle. A pen is asked of Sync as well, so that there is one to select back; the
        // empty pen is then no longer in use when it is freed.
        Sync(true, true, false);
        // A rectangle drawn with the empty pen in copy mode.
        int16_t nullPen = NewSlot();
        Rec(META_CREATEPENINDIRECT), W(5), W(1), W(0), o_.u32(0), End();
        Rec(META_SELECTOBJECT), W(nullPen), End();
        if (w_.rop != TPenMode::pmCopy) Rec(META_SETROP2), W(13), W(0), End();
        Rec(META_RECTANGLE), W(S16(p[1].y + 1)), W(S16(p[1].x + 1)), W(S16(p[0].y)), W(S16(p[0].x)), End();
        if (w_.rop != TPenMode::pmCopy) Rec(META_SETROP2), W(int32_t(Rop2Code(w_.rop))), W(0), End();
        if (pen_ >= 0) Rec(META_SELECTOBJECT), W(pen_), End();
        Free(nullPen);
        break;
      }
      case TMetaOp::SetPixel:
        Sync(false, false, false);
        Rec(META_SETPIXEL), o_.u32(ColorToRGB(r.Color)), W(S16(p[0].y)), W(S16(p[0].x)), End();
        break;
      case TMetaOp::TextOut: {
        Sync(false, false, true);
        // Cut to what a signed 16-bit count can hold. The text is then one byte per letter in the
        // font's code page.
        std::string t = Narrow(r.Text, w_.font.FontCharset).substr(0, 32767);
        // One advance per byte: the characters as the code page gives them back.
        std::u16string u = Utf16(Widen(reinterpret_cast<const uint8_t*>(t.data()), t.size(), w_.font.FontCharset));
        std::vector<int32_t> dx = Advances(w_.font, u);
        // Widen stops at a zero byte, so it may give fewer letters than there are bytes. The list
        // is stretched with the last advance, as the record must have one entry for each byte
        // counted.
        dx.resize(t.size(), dx.empty() ? 0 : dx.back());
        // The options word is zero, so no rectangle follows and the text starts right after it,
        // eight bytes into the parameters.
        Rec(META_EXTTEXTOUT), W(S16(p[0].y)), W(S16(p[0].x)), W(int32_t(t.size())), W(0);
        for (char c : t) o_.u8(uint8_t(c));
        // Advances start on a word boundary: three letters are followed by one filler byte that
        // the count leaves out.
        if (o_.v.size() % 2) o_.u8(0);
        for (int32_t d : dx) W(S16(d));
        End();
        break;
      }
      case TMetaOp::Bitmap:
        WriteBitmap(*this, r, p);
        break;
      default: break;
    }
  }
  void Blit(const std::vector<TPoint>& p, const QImage& img, uint32_t rop) {
    Rec(META_STRETCHDIB);
    o_.u32(rop);
    W(0);  // colours as RGB
    // Sizes and corners run backwards here: source height, width, y and x, then the same for the
    // destination. With the raster code and the colour word they fill the 22 bytes ahead of the
    // bitmap.
    W(S16(img.height())), W(S16(img.width())), W(0), W(0);
    W(S16(p[1].y - p[0].y)), W(S16(p[1].x - p[0].x)), W(S16(p[0].y)), W(S16(p[0].x));
    o_.bytes(EncodeDib(img, 24));
    End();
  }

  const TMetafile& mf_;
  TOut o_;
  size_t base_ = 0, start_ = 0;
  uint32_t maxRec_ = 0;
  std::vector<bool> slots_;
  TWalker w_;
  bool haveModes_ = false, clipDone_ = false, clipSaved_ = false;
  std::optional<TRect> clipNow_;
  TColor text_ = 0, bk_ = 0, brushColor_ = 0;
  int32_t bkMode_ = 0;
  uint32_t align_ = 0;
  TPenMode rop_ = TPenMode::pmCopy;
  // Slot 0 is an ordinary object in this format, so -1 marks an absent one, unlike the zero in
  // TEmfWriter.
  int16_t pen_ = -1, brush_ = -1, font_ = -1;
  TMetaRecord penNow_, brushNow_, fontNow_;
};

}  // namespace

std::vector<uint8_t> TMetafile::SaveToWmf() const { return TWmfWriter(*this).Write(); }

// Accepts files with or without the placeable header. As in ReadEmf, the steps gather in a local
// list and the members change only after the last check, so a file that fails leaves the picture
// as it was.
void TMetafile::ReadWmf(const uint8_t* d, size_t n) {
  size_t pos = 0;
  int32_t w = 0, h = 0, inch = 96;
  bool placeable = n >= 22 && Rd32(d) == 0x9AC6CDD7;
  int32_t bl = 0, bt = 0;
  if (placeable) {
    bl = RdI16(d + 6); bt = RdI16(d + 8);
    // The box may start away from zero: its left and top edges are taken off the size here and off
    // the origin below.
    w = RdI16(d + 10) - bl;
    h = RdI16(d + 12) - bt;
    inch = Rd16(d + 14);
    if (inch == 0) inch = 96;
    pos = 22;
  }
  if (n - pos < 18) Bad("the header is cut short");
  uint16_t type = Rd16(d + pos), hsize = Rd16(d + pos + 2);
  // Type 1 or 2 and a header of nine words are the only marks that tell this format, as it has no
  // signature of its own.
  if ((type != 1 && type != 2) || hsize != 9) Bad("this is neither an enhanced nor a Windows metafile");
  uint32_t nObjects = Rd16(d + pos + 10);
  pos += 18;

  std::vector<TMetaRecord> steps;
  TStepSink sink(steps);
  sink.State().org = {-bl, -bt};
  std::vector<TFileObject> objects(std::max<uint32_t>(nObjects, 1));
  // Window origin and extent: without a placeable header the extent gives the size.
  int32_t winOrgX = 0, winOrgY = 0;
  bool ended = false;
  while (pos + 6 <= n && !ended) {
    uint32_t words = Rd32(d + pos);
    uint16_t fn = Rd16(d + pos + 4);
    // Three words are the size and the function, the least a record can have. The limit is divided
    // rather than the size multiplied, so a huge count cannot wrap.
    if (words < 3 || words > (n - pos) / 2) Bad("record at byte " + std::to_string(pos) + " has a wrong size");
    size_t size = size_t(words) * 2;
    const uint8_t* r = d + pos + 6;  // parameters
    size_t np = size - 6;
    auto need = [&](size_t bytes) { if (np < bytes) Bad("record at byte " + std::to_string(pos) + " is cut short"); };
    // Parameters are addressed as signed words from the first one after the function number. It
    // checks nothing, so need must have covered the index.
    auto P = [&](size_t i) { return RdI16(r + 2 * i); };
    TReadState& s = sink.State();
    auto place = [&]() {
      TFileObject o;
      // The lowest free slot is the file's own rule for numbering objects, and NewSlot in the
      // writer counts on it. The table grows when the header announced too few objects. Growth may
      // move the entries, so a returned pointer holds only until the next call.
      for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].kind == TFileObject::None) return &objects[i];
      if (objects.size() >= 65535) Bad("too many objects");
      objects.emplace_back();
      return &objects.back();
    };
    switch (fn) {
      case META_EOF: ended = true; break;
      case META_SETBKMODE: need(2); s.bkMode = P(0) == 1 ? TRANSPARENT : OPAQUE; break;
      case META_SETROP2: need(2); s.rop = int32_t(PenModeOf(uint32_t(P(0)))); break;
      case META_SETTEXTALIGN: need(2); s.align = uint32_t(Rd16(r)) & 0x1F; break;
      case META_SETTEXTCOLOR: need(4); s.text = Rd32(r) & 0xFFFFFF; break;
      case META_SETBKCOLOR: need(4); s.bk = Rd32(r) & 0xFFFFFF; break;
      case META_SETWINDOWORG:
        need(4);
        winOrgY = P(0);
        winOrgX = P(1);
        s.org = {-winOrgX, -winOrgY};
        break;
      case META_SETWINDOWEXT:
        need(4);
        // The placeable box has precedence. Without it the last extent in the file gives the size,
        // and whether it makes sense is tested after the loop.
        if (!placeable) { h = P(0); w = P(1); }
        break;
      case META_SAVEDC: sink.Save(); break;
      case META_RESTOREDC: need(2); sink.Restore(P(0)); break;
      case META_INTERSECTCLIPRECT: need(8); sink.IntersectClip({P(3), P(2), P(1), P(0)}); break;
      case META_CREATEPENINDIRECT: {
        need(10);
        TFileObject* o = place();
        o->kind = TFileObject::Pen;
        o->rec = PenRec(Rd16(r), P(1), Rd32(r + 6));
        break;
      }
      case META_CREATEBRUSHINDIRECT: {
        need(8);
        TFileObject* o = place();
        o->kind = TFileObject::Brush;
        o->rec = BrushRec(Rd16(r), Rd32(r + 2), Rd16(r + 6));
        break;
      }
      case META_CREATEFONTINDIRECT: {
        need(18);
        TFileObject* o = place();
        TMetaRecord f{TMetaOp::Font};
        f.FontHeight = P(0);
        f.FontOrientation = P(2);
        int32_t weight = P(4);
        f.Style = uint8_t((weight >= 600 ? fsBold : 0) | (r[10] ? fsItalic : 0) | (r[11] ? fsUnderline : 0) |
                          (r[12] ? fsStrikeOut : 0));
        f.FontCharset = r[13];
        uint8_t pitch = r[17] & 3;
        f.FontPitch = uint8_t(pitch == 1 ? TFontPitch::fpFixed : pitch == 2 ? TFontPitch::fpVariable : TFontPitch::fpDefault);
        // The name takes whatever follows the 18 fixed bytes, at most 32, so a record that stores
        // a short name without filler is accepted.
        f.Text = Widen(r + 18, std::min<size_t>(32, np - 18), ANSI_CHARSET);
        o->kind = TFileObject::Font;
        o->rec = f;
        break;
      }
      case META_SELECTOBJECT: need(2); if (size_t(Rd16(r)) < objects.size()) Select(sink, objects[Rd16(r)]); break;
      case META_DELETEOBJECT: need(2); if (size_t(Rd16(r)) < objects.size()) objects[Rd16(r)] = TFileObject{}; break;
      case META_MOVETO: need(4); sink.Draw(TMetaRecord{TMetaOp::MoveTo, {{P(1), P(0)}}}); break;
      case META_LINETO: need(4); sink.Draw(TMetaRecord{TMetaOp::LineTo, {{P(1), P(0)}}}); break;
      case META_SETPIXEL: {
        need(8);
        TMetaRecord p{TMetaOp::SetPixel, {{P(3), P(2)}}};
        p.Color = Rd32(r) & 0xFFFFFF;
        sink.Draw(std::move(p));
        break;
      }
      case META_RECTANGLE:
      case META_ELLIPSE:
        need(8);
        sink.Draw(TMetaRecord{fn == META_RECTANGLE ? TMetaOp::Rectangle : TMetaOp::Ellipse, {{P(3), P(2)}, {P(1), P(0)}}});
        break;
      case META_ARC:
        need(16);
        sink.Draw(TMetaRecord{TMetaOp::Arc, {{P(7), P(6)}, {P(5), P(4)}, {P(3), P(2)}, {P(1), P(0)}}});
        break;
      case META_POLYGON:
      case META_POLYLINE: {
        need(2);
        int32_t count = P(0);
        // The two bytes of the count are left out before dividing by four bytes a point, so ten
        // bytes of parameters allow two points.
        if (count < 0 || size_t(count) > (np - 2) / 4) Bad("point list is cut short");
        TMetaRecord p{fn == META_POLYGON ? TMetaOp::Polygon : TMetaOp::Polyline};
        for (int32_t i = 0; i < count; ++i) p.Pts.push_back({P(1 + 2 * size_t(i)), P(2 + 2 * size_t(i))});
        if (p.Pts.size() >= 2) sink.Draw(std::move(p));
        break;
      }
      case META_TEXTOUT: {
        need(2);
        int32_t len = P(0);
        // The string is filled up to an even length and the position follows it. Five letters take
        // six bytes, so y is at byte 8 and x at byte 10 of the parameters.
        size_t padded = (size_t(std::max(len, 0)) + 1) & ~size_t(1);
        if (len < 0 || np < 2 + padded + 4) Bad("text is cut short");
        TMetaRecord t{TMetaOp::TextOut, {{RdI16(r + 2 + padded + 2), RdI16(r + 2 + padded)}}};
        t.Text = Widen(r + 2, size_t(len), s.font.FontCharset);
        sink.Draw(std::move(t));
        break;
      }
      case META_EXTTEXTOUT: {
        need(8);
        int32_t len = P(2);
        uint16_t opts = Rd16(r + 6);
        // Either of these two option bits, for a filled or a clipping rectangle, means that eight
        // bytes of rectangle stand between the options and the text.
        size_t at = 8 + ((opts & 0x0006) ? 8 : 0);
        if (len < 0 || np < at + size_t(len)) Bad("text is cut short");
        TMetaRecord t{TMetaOp::TextOut, {{P(1), P(0)}}};
        t.Text = Widen(r + at, size_t(len), s.font.FontCharset);
        sink.Draw(std::move(t));
        break;
      }
      case META_STRETCHDIB: {
        need(22);
        uint32_t rop = Rd32(r);
        // The edges are sums of two 16-bit numbers held in 32 bits, so they cannot overflow.
        TRect dest{P(10), P(9), P(10) + P(8), P(9) + P(7)};
        // SIZE_MAX is passed because this record has no field for where the pixels begin;
        // DecodeDib has to find that from the bitmap header.
        BitmapStep(sink, r + 22, np - 22, SIZE_MAX, dest, P(6), P(5), P(4), P(3), rop);
        break;
      }
      default: break;
    }
    pos += size;
  }
  if (!ended) Bad("the end record is missing");
  // Tested here and not earlier, because without a placeable header the size comes from a record
  // inside the file. Zero and negative extents end up here as well.
  if (w <= 0 || h <= 0 || w > 1000000 || h > 1000000) Bad("the picture has no size");
  records_ = std::move(steps);
  width_ = w;
  height_ = h;
  // The format stores one resolution, so both directions get the same.
  DpiX = DpiY = inch;
  Enhanced = false;
}
