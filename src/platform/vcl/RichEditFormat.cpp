// The rich edit's page formatting: the text laid out in lines with the target
// canvas's own font metrics, measured or drawn into a rectangle of a page.
#include "platform/vcl/RichEditFormat.h"

#include "platform/gdi/Canvas.h"
#include "platform/vcl/RichEdit.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

namespace {

// Page rectangles, indents and tab stops are given in this unit; times dpi over 1440 gives pixels,
// so 360 twips at 96 dpi are 24 pixels.
constexpr int32_t kRichFmtTwipsPerInch = 1440;
// A bulleted paragraph's text stands a quarter inch right of its bullet.
constexpr int32_t kRichFmtBulletIndentTwips = 360;
// Default tab stops every half inch.
constexpr int32_t kRichFmtTabTwips = 720;
constexpr char16_t kRichFmtLineBreak = 0x2028;
const std::u16string kRichFmtBullet = u"\u2022";

// a * b / c rounded half away from zero.
int32_t RichFmtMulDiv(int64_t a, int64_t b, int64_t c) {
  // A zero divisor gives 0 instead of a division fault.
  if (c == 0) return 0;
  const int64_t n = a * b;
  // Works on magnitudes and puts the sign back afterwards: 7 / 2 becomes (7 + 1) / 2 = 4, and -7 /
  // 2 becomes -4. The 64-bit product keeps two 32-bit factors from overflowing.
  const int64_t q = (std::llabs(n) + std::llabs(c) / 2) / std::llabs(c);
  return int32_t(((n < 0) != (c < 0)) ? -q : q);
}

std::string RichFmtUtf8(const std::u16string& s) {
  return QString::fromUtf16(s.data(), qsizetype(s.size())).toStdString();
}

std::u16string RichFmtUtf16(const std::string& s) {
  const QString q = QString::fromStdString(s);
  return std::u16string(reinterpret_cast<const char16_t*>(q.utf16()), size_t(q.size()));
}

// The height is in pixels of the canvas: the font says so, so that a canvas
// that keeps its fonts at its own resolution leaves it as it is.
void RichFmtApplyFont(TCanvas& canvas, const TRichFormatFont& f) {
  canvas.Font.PixelsPerInch = canvas.PixelsPerInchY;
  canvas.Font.Name = f.Name;
  canvas.Font.SetHeight(f.Height);
  canvas.Font.Style = f.Style;
  canvas.Font.Color = f.Color;
  canvas.Font.Orientation = 0;
}

// Lays the document out into the cache's lines on one canvas.
class TRichFmtBuilder {
 public:
  // Keeps references only, so the canvas, cache, document and default format must outlive the
  // builder.
  TRichFmtBuilder(TCanvas& canvas, TRichFormatCache& cache, const TRichDocument& doc,
                  const TRichCharFormat& def)
      : canvas_(canvas), cache_(cache), doc_(doc), def_(def) {}

  // Positions count UTF-16 units plus one for the mark between two paragraphs: "ab" and "cd" take
  // 0 to 3 and 3 to 5, and Length is 5.
  void Build() {
    int32_t pos = 0;
    const size_t count = doc_.Paragraphs.size();
    for (size_t k = 0; k < count; ++k) {
      pos = Paragraph(doc_.Paragraphs[k], pos, k + 1 == count);
    }
    cache_.Length = pos;
  }

 private:
  // a and b are offsets in the paragraph's text, not document positions; font indexes
  // cache_.Fonts.
  struct TSeg {
    int32_t a, b, font, width;
  };

  // Gives the index in cache_.Fonts of the font for a format, adding and measuring it the first
  // time that name, height, style and colour come together.
  int32_t FontOf(const TRichCharFormat& f) {
    std::string name = f.FontName.empty() ? doc_.DefaultFont : f.FontName;
    if (name.empty()) name = def_.FontName;
    // Half points to pixels: 24 half points at 96 dpi are 24 * 96 / 144 = 16, stored as -16. The
    // lower bound of 1 keeps a tiny size from becoming height 0.
    const int32_t height = -std::max(1, RichFmtMulDiv(std::max(f.SizeHalfPt, 1), cache_.DpiY, 144));
    TFontStyles style = 0;
    if (f.Bold) style |= fsBold;
    if (f.Italic) style |= fsItalic;
    if (f.Underline) style |= fsUnderline;
    const TColor color = f.Color == kRichAutoColor ? clBlack : TColor(f.Color & 0x00FFFFFFu);
    auto key = std::make_tuple(name, height, int(style), color);
    auto it = index_.find(key);
    if (it != index_.end()) return it->second;
    TRichFormatFont font;
    font.Name = name;
    font.Height = height;
    font.Style = style;
    font.Color = color;
    RichFmtApplyFont(canvas_, font);
    int32_t leading = 0;
    canvas_.GetTextMetrics(font.Ascent, font.Descent, leading);
    cache_.Fonts.push_back(font);
    const int32_t n = int32_t(cache_.Fonts.size()) - 1;
    index_.emplace(key, n);
    // Measuring has just put another font on the canvas, so Width must apply its own again.
    current_ = -1;
    return n;
  }

  int32_t Width(int32_t font, const std::u16string& s) {
    if (s.empty()) return 0;
    // Applying a font is skipped while the canvas still has it; this holds only as long as whoever
    // changes the canvas font also updates current_.
    if (current_ != font) {
      RichFmtApplyFont(canvas_, cache_.Fonts[size_t(font)]);
      current_ = font;
    }
    return canvas_.TextWidth(RichFmtUtf8(s));
  }

  // The characters [a, b) of the paragraph cut where the font changes.
  void Segments(int32_t a, int32_t b, std::vector<TSeg>& out) {
    out.clear();
    while (a < b) {
      int32_t e = a + 1;
      while (e < b && fonts_[size_t(e)] == fonts_[size_t(a)]) ++e;
      // The stretch is measured in one piece. Font indexes 0, 0, 1 give the segments [0, 2) and
      // [2, 3).
      out.push_back({a, e, fonts_[size_t(a)], Width(fonts_[size_t(a)], text_.substr(size_t(a), size_t(e - a)))});
      a = e;
    }
  }

  // Ascent and descent grow separately because the fonts of a line share one baseline: 12 + 6
  // beside 20 + 4 needs a height of 20 + 6 = 26.
  void Touch(int32_t font) {
    const TRichFormatFont& f = cache_.Fonts[size_t(font)];
    asc_ = std::max(asc_, f.Ascent);
    desc_ = std::max(desc_, f.Descent);
  }

  void AddSegs(const std::vector<TSeg>& segs, bool wordStart) {
    bool first = true;
    for (const TSeg& s : segs) {
      TRichFormatItem item;
      // Counted from the start of the line without indent or alignment, which FinishLine adds once
      // the line's width is known.
      item.X = x_;
      item.Font = s.font;
      item.First = pos0_ + s.a;
      item.Text = text_.substr(size_t(s.a), size_t(s.b - s.a));
      lineItems_.push_back(std::move(item));
      // A word in several fonts is marked at its first segment only, so that justifying does not
      // pull its parts asunder.
      wordStarts_.push_back(wordStart && first);
      first = false;
      x_ += s.width;
      Touch(s.font);
    }
  }

  static int32_t SegsWidth(const std::vector<TSeg>& segs) {
    int32_t w = 0;
    for (const TSeg& s : segs) w += s.width;
    return w;
  }

  // Closes the current line: aligns its items, moves them to the cache and clears the line state.
  // The caller sets lineStart_ for the next line afterwards, since it is read here.
  void FinishLine(int32_t end, bool lastOfParagraph) {
    // A line without characters still takes the height of the paragraph's font.
    if (asc_ == 0 && desc_ == 0) Touch(paraFont_);
    int32_t shift = 0;
    // Measured from ink_, so trailing spaces do not push centred or right-aligned text to the
    // left.
    const int32_t free = avail_ - ink_;
    const bool justify = align_ == TRichAlign::raJustify && !lastOfParagraph && free > 0;
    if (align_ == TRichAlign::raCenter) shift = std::max(0, free / 2);
    if (align_ == TRichAlign::raRight) shift = std::max(0, free);
    int32_t gaps = 0;
    // Starts at 1 because a word at the line's start has no gap before it to widen.
    for (size_t k = 1; k < wordStarts_.size(); ++k) gaps += wordStarts_[k] ? 1 : 0;
    TRichFormatLine line;
    line.First = pos0_ + lineStart_;
    line.End = end;
    line.Ascent = asc_;
    line.Height = asc_ + desc_;
    line.ItemBegin = int32_t(cache_.Items.size());
    // Only the first line of a paragraph gets the sign; the following ones keep the indent.
    if (bulletPending_) {
      line.BulletFont = paraFont_;
      bulletPending_ = false;
    }
    int32_t g = 0;
    for (size_t k = 0; k < lineItems_.size(); ++k) {
      TRichFormatItem& item = lineItems_[k];
      if (k > 0 && wordStarts_[k]) ++g;
      // The g-th gap moves what follows by g / gaps of the free width: 10 free pixels and two gaps
      // shift the second word by 5 and the third by 10, so rounding does not add up along the
      // line.
      item.X += indent_ + shift + (justify && gaps > 0 ? RichFmtMulDiv(free, g, gaps) : 0);
      // Neighbours in one font become a single text output. Justified words stay apart because
      // their gaps differ from a plain space. The ItemBegin test keeps text out of the line
      // before, and a tab, which has a position but no item, breaks the run of positions.
      if (!cache_.Items.empty() && int32_t(cache_.Items.size()) > line.ItemBegin && !justify) {
        TRichFormatItem& prev = cache_.Items.back();
        if (prev.Font == item.Font && prev.First + int32_t(prev.Text.size()) == item.First) {
          prev.Text += item.Text;
          continue;
        }
      }
      cache_.Items.push_back(std::move(item));
    }
    line.ItemEnd = int32_t(cache_.Items.size());
    cache_.Lines.push_back(line);
    lineItems_.clear();
    wordStarts_.clear();
    x_ = 0;
    ink_ = 0;
    asc_ = desc_ = 0;
  }

  // Breaks one paragraph into lines, taking a tab, a line break, a run of spaces or a word at a
  // time, and returns the position where the next paragraph starts.
  int32_t Paragraph(const TRichParagraph& p, int32_t pos0, bool lastParagraph) {
    text_.clear();
    fonts_.clear();
    for (const TRichRun& r : p.Runs) {
      const std::u16string t = RichFmtUtf16(r.Text);
      if (t.empty()) continue;
      const int32_t f = FontOf(r.Format);
      text_ += t;
      // One font index for each UTF-16 unit of text_; the two must stay the same length.
      fonts_.insert(fonts_.end(), t.size(), f);
    }
    paraFont_ = fonts_.empty() ? FontOf(def_) : fonts_.front();
    pos0_ = pos0;
    align_ = p.Align;
    bulletPending_ = p.Bullet;
    indent_ = p.Bullet ? RichFmtMulDiv(kRichFmtBulletIndentTwips, cache_.DpiX, kRichFmtTwipsPerInch) : 0;
    // At least one pixel, even where the bullet's indent is wider than the page.
    avail_ = std::max(1, cache_.Width - indent_);
    const int32_t tab = std::max(1, RichFmtMulDiv(kRichFmtTabTwips, cache_.DpiX, kRichFmtTwipsPerInch));
    const int32_t n = int32_t(text_.size());
    x_ = ink_ = asc_ = desc_ = 0;
    lineStart_ = 0;
    std::vector<TSeg> segs;
    int32_t i = 0;
    while (i < n) {
      const char16_t c = text_[size_t(i)];
      if (c == u'\t') {
        Touch(fonts_[size_t(i)]);
        // The next stop lies strictly to the right: with stops every 48 pixels, both 48 and 50 go
        // to 96.
        const int32_t stop = (x_ / tab + 1) * tab;
        // A tab beyond the right edge moves to a new line and stands at its first stop. One that
        // already starts a line stays there, or an empty line would be made.
        if (stop > avail_ && i > lineStart_) {
          FinishLine(pos0_ + i, false);
          lineStart_ = i;
          x_ = tab;
        } else {
          x_ = stop;
        }
        ink_ = x_;
        ++i;
        continue;
      }
      if (c == kRichFmtLineBreak) {
        Touch(fonts_[size_t(i)]);
        ++i;
        // The break character belongs to the line it ends, and that line is not justified.
        FinishLine(pos0_ + i, true);
        lineStart_ = i;
        continue;
      }
      if (c == u' ') {
        int32_t j = i;
        while (j < n && text_[size_t(j)] == u' ') ++j;
        Segments(i, j, segs);
        // Spaces widen x_ but not ink_ and do not wrap, so they may hang over the right edge.
        AddSegs(segs, false);
        i = j;
        continue;
      }
      int32_t j = i;
      while (j < n && text_[size_t(j)] != u' ' && text_[size_t(j)] != u'\t' && text_[size_t(j)] != kRichFmtLineBreak) ++j;
      Segments(i, j, segs);
      int32_t w = SegsWidth(segs);
      // The word moves down whole. Without the lineStart_ test a word too long for the line would
      // first leave an empty line behind.
      if (i > lineStart_ && x_ + w > avail_) {
        FinishLine(pos0_ + i, false);
        lineStart_ = i;
      }
      if (x_ + w > avail_) {
        // A word longer than the line: as many characters as fit, at least one.
        int32_t lo = i + 1, hi = j;
        // The shortest cut takes in both halves of a surrogate pair.
        if (lo < j && QChar::isLowSurrogate(text_[size_t(lo)])) ++lo;
        int32_t best = lo;
        // Binary search for the longest prefix that fits, measuring again at each step. best
        // starts at the shortest cut, so the loop over the text advances even when one character
        // is wider than the line.
        while (lo <= hi) {
          int32_t mid = (lo + hi) / 2;
          if (mid < j && QChar::isLowSurrogate(text_[size_t(mid)])) ++mid;
          Segments(i, mid, segs);
          if (x_ + SegsWidth(segs) <= avail_) {
            best = std::max(best, mid);
            lo = mid + 1;
          } else {
            hi = mid - 1;
          }
        }
        Segments(i, best, segs);
        AddSegs(segs, i > lineStart_);
        ink_ = x_;
        // If the piece ends the paragraph, the FinishLine after the loop closes its line.
        if (best < n) {
          FinishLine(pos0_ + best, false);
          lineStart_ = best;
        }
        i = best;
        continue;
      }
      AddSegs(segs, i > lineStart_);
      ink_ = x_;
      i = j;
    }
    const int32_t end = pos0_ + n + (lastParagraph ? 0 : 1);
    // Runs even with nothing left over: an empty paragraph, or text ending in a line break, gets
    // an empty line here.
    FinishLine(end, true);
    return end;
  }

  TCanvas& canvas_;
  TRichFormatCache& cache_;
  const TRichDocument& doc_;
  const TRichCharFormat& def_;
  std::map<std::tuple<std::string, int32_t, int, TColor>, int32_t> index_;
  int32_t current_ = -1;
  // The paragraph being laid out.
  std::u16string text_;
  std::vector<int32_t> fonts_;
  int32_t paraFont_ = 0;
  int32_t pos0_ = 0;
  TRichAlign align_ = TRichAlign::raLeft;
  bool bulletPending_ = false;
  int32_t indent_ = 0;
  int32_t avail_ = 1;
  // The line being laid out.
  int32_t lineStart_ = 0;
  int32_t x_ = 0;
  int32_t ink_ = 0;  // right end of the last word or tab, without trailing spaces
  int32_t asc_ = 0;
  int32_t desc_ = 0;
  std::vector<TRichFormatItem> lineItems_;
  std::vector<bool> wordStarts_;
};

// Keeps a canvas's font, colours and text alignment across the formatting.
class TRichFmtCanvasState {
 public:
  // Saves on construction and restores in the destructor, so the early returns of FormatRange
  // leave the caller's canvas as it was too.
  explicit TRichFmtCanvasState(TCanvas& c) : canvas_(c) {
    font_.Assign(c.Font);
    textAlign_ = c.GetTextAlign();
    bkMode_ = c.GetBkMode();
    textColor_ = c.GetTextColor();
  }
  ~TRichFmtCanvasState() {
    canvas_.Font.Assign(font_);
    canvas_.SetTextAlign(textAlign_);
    canvas_.SetBkMode(bkMode_);
    canvas_.SetTextColor(textColor_);
  }
  TRichFmtCanvasState(const TRichFmtCanvasState&) = delete;
  TRichFmtCanvasState& operator=(const TRichFmtCanvasState&) = delete;

 private:
  TCanvas& canvas_;
  TFont font_;
  uint32_t textAlign_;
  int32_t bkMode_;
  TColor textColor_;
};

// Draws the part of a line that lies in [first, last). TextOut is given the baseline, so the
// canvas must be set to TA_BASELINE beforehand, as FormatRange does.
void RichFmtDrawLine(TCanvas& canvas, const TRichFormatCache& cache, const TRichFormatLine& line,
                     int32_t left, int32_t top, int32_t first, int32_t last) {
  const int32_t baseline = top + line.Ascent;
  // A range that starts in the middle of the line does not repeat the bullet.
  if (line.BulletFont >= 0 && line.First >= first) {
    RichFmtApplyFont(canvas, cache.Fonts[size_t(line.BulletFont)]);
    canvas.SetBkMode(TRANSPARENT);
    canvas.TextOut(left, baseline, RichFmtUtf8(kRichFmtBullet));
  }
  for (int32_t k = line.ItemBegin; k < line.ItemEnd; ++k) {
    const TRichFormatItem& item = cache.Items[size_t(k)];
    const int32_t a = std::max(item.First, first);
    const int32_t b = std::min(item.First + int32_t(item.Text.size()), last);
    if (a >= b) continue;
    std::u16string text = item.Text.substr(size_t(a - item.First), size_t(b - a));
    // Trailing spaces are not drawn; leading ones are where they stand.
    while (!text.empty() && text.back() == u' ') text.pop_back();
    if (text.empty()) continue;
    RichFmtApplyFont(canvas, cache.Fonts[size_t(item.Font)]);
    canvas.SetBkMode(TRANSPARENT);
    int32_t x = left + item.X;
    // Text cut at the front keeps its place: the width of the part left out is added to the item's
    // x.
    if (a > item.First) x += canvas.TextWidth(RichFmtUtf8(item.Text.substr(0, size_t(a - item.First))));
    canvas.TextOut(x, baseline, RichFmtUtf8(text));
  }
}

}  // namespace

// The cache is matched by resolution and width, not by content, so a change of the text has to
// come through here before the next FormatRange.
void TRichEdit::ClearFormatCache() { formatCache_.reset(); }

// Lays out, and with render draws, the lines that fit the rectangle. Returns the position where
// the next page starts, or the end of the range when it was finished; bottomTwips receives the
// lower edge of the last line placed.
int32_t TRichEdit::FormatRange(TCanvas* target, const TFormatRange& range, bool render, int32_t& bottomTwips) {
  bottomTwips = range.RectTwips.Top;
  TCanvas scratch;
  // Without a target the text is measured at 1440 dpi, where one pixel is one twip.
  if (!target) {
    scratch.PixelsPerInchX = kRichFmtTwipsPerInch;
    scratch.PixelsPerInchY = kRichFmtTwipsPerInch;
    render = false;
  }
  TCanvas& canvas = target ? *target : scratch;
  const int32_t dpiX = std::max(1, canvas.PixelsPerInchX);
  const int32_t dpiY = std::max(1, canvas.PixelsPerInchY);
  const int32_t left = RichFmtMulDiv(range.RectTwips.Left, dpiX, kRichFmtTwipsPerInch);
  const int32_t right = RichFmtMulDiv(range.RectTwips.Right, dpiX, kRichFmtTwipsPerInch);
  const int32_t top = RichFmtMulDiv(range.RectTwips.Top, dpiY, kRichFmtTwipsPerInch);
  const int32_t bottom = RichFmtMulDiv(range.RectTwips.Bottom, dpiY, kRichFmtTwipsPerInch);
  const int32_t width = std::max(1, right - left);

  TRichFmtCanvasState keep(canvas);
  // Calls that walk the pages at one width and resolution share a layout, so line breaks stay the
  // same from page to page.
  if (!formatCache_ || formatCache_->DpiX != dpiX || formatCache_->DpiY != dpiY || formatCache_->Width != width) {
    auto cache = std::make_unique<TRichFormatCache>();
    cache->DpiX = dpiX;
    cache->DpiY = dpiY;
    cache->Width = width;
    const TRichDocument doc = Document();
    TRichFmtBuilder(canvas, *cache, doc, def_).Build();
    formatCache_ = std::move(cache);
  }
  const TRichFormatCache& cache = *formatCache_;

  const int32_t length = cache.Length;
  const int32_t last = (range.Last < 0 || range.Last > length) ? length : range.Last;
  const int32_t first = std::clamp(range.First, 0, length);
  if (first >= last) return first;

  // The first line that ends after the position: with lines ending at 10 and 20, position 10
  // belongs to the second.
  auto it = std::upper_bound(cache.Lines.begin(), cache.Lines.end(), first,
                             [](int32_t c, const TRichFormatLine& l) { return c < l.End; });
  int32_t y = top;
  bool placed = false;
  int32_t result = last;
  if (render) canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
  for (; it != cache.Lines.end() && it->First < last; ++it) {
    // With KeepFirstLine a line taller than the rectangle is placed all the same, so a caller
    // walking the pages moves on.
    const bool keepFirst = !placed && range.KeepFirstLine;
    if (!keepFirst && y + it->Height > bottom) {
      // The line may begin before the range does; the result must not go back behind first.
      result = std::max(it->First, first);
      break;
    }
    if (render) RichFmtDrawLine(canvas, cache, *it, left, y, first, last);
    y += it->Height;
    placed = true;
    if (it->End >= last) break;
  }
  if (placed) bottomTwips = RichFmtMulDiv(y, kRichFmtTwipsPerInch, dpiY);
  return result;
}
