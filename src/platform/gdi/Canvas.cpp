#include "platform/gdi/Canvas.h"

#include <memory>

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/RasterTarget.h"

namespace {
void (*guiApplicationMaker)() = nullptr;
}  // namespace

void SetGuiApplicationMaker(void (*make)()) { guiApplicationMaker = make; }

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (guiApplicationMaker) {
    guiApplicationMaker();
    return;
  }
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "korvan";
  static char* argv[] = {name, nullptr};
  // Lives for the rest of the run: fonts and painters need it to the end.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

namespace gdi {

uint32_t Rop2(TPenMode mode, uint32_t pen, uint32_t dst) {
  uint32_t r = dst;
  switch (mode) {
    case TPenMode::pmBlack: r = 0; break;
    case TPenMode::pmWhite: r = 0xFFFFFF; break;
    case TPenMode::pmNop: r = dst; break;
    case TPenMode::pmNot: r = ~dst; break;
    case TPenMode::pmCopy: r = pen; break;
    case TPenMode::pmNotCopy: r = ~pen; break;
    case TPenMode::pmMergePenNot: r = pen | ~dst; break;
    case TPenMode::pmMaskPenNot: r = pen & ~dst; break;
    case TPenMode::pmMergeNotPen: r = ~pen | dst; break;
    case TPenMode::pmMaskNotPen: r = ~pen & dst; break;
    case TPenMode::pmMerge: r = pen | dst; break;
    case TPenMode::pmNotMerge: r = ~(pen | dst); break;
    case TPenMode::pmMask: r = pen & dst; break;
    case TPenMode::pmNotMask: r = ~(pen & dst); break;
    case TPenMode::pmXor: r = pen ^ dst; break;
    case TPenMode::pmNotXor: r = ~(pen ^ dst); break;
  }
  return 0xFF000000u | (r & 0xFFFFFF);
}

// On/off run lengths of the styled one-pixel pens (constants: every line asks).
static std::span<const int> StylePattern(TPenStyle s) {
  static constexpr int dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6}, dashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (s) {
    case TPenStyle::psDash: return dash;
    case TPenStyle::psDot: return dot;
    case TPenStyle::psDashDot: return dashDot;
    case TPenStyle::psDashDotDot: return dashDotDot;
    default: return {};
  }
}

// 8 x 8 hatch cells, true where the hatch line runs.
static bool HatchBit(TBrushStyle s, int x, int y) {
  switch (s) {
    case TBrushStyle::bsHorizontal: return y == 4;
    case TBrushStyle::bsVertical: return x == 4;
    case TBrushStyle::bsFDiagonal: return x == y;
    case TBrushStyle::bsBDiagonal: return x + y == 7;
    case TBrushStyle::bsCross: return x == 4 || y == 4;
    case TBrushStyle::bsDiagCross: return x == y || x + y == 7;
    default: return true;
  }
}

}  // namespace gdi

using namespace gdi;

namespace {

bool IsSymbolFont(const TFont& f) {
  static constexpr std::string_view kSymbol = "symbol";
  return f.Name.size() == kSymbol.size() &&
         std::equal(f.Name.begin(), f.Name.end(), kSymbol.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

QFont MakeFont(const TFont& f, double scale) {
  EnsureGuiApplication();
  // The "Symbol" face draws its letters as Greek: any Unicode font with Greek serves.
  QFont q(IsSymbolFont(f) ? QStringLiteral("DejaVu Sans") : QString::fromStdString(f.Name));
  q.setBold(f.Style & fsBold);
  q.setItalic(f.Style & fsItalic);
  q.setUnderline(f.Style & fsUnderline);
  q.setStrikeOut(f.Style & fsStrikeOut);
  if (f.Pitch == TFontPitch::fpFixed) q.setFixedPitch(true);
  q.setKerning(false);
  q.setHintingPreference(QFont::PreferFullHinting);
  int32_t h = f.Height();
  double px;
  if (h < 0) {
    px = -double(h);  // character height (INT32_MIN has no positive int32_t)
  } else if (h > 0) {
    // Cell height: find the character height that gives that cell.
    q.setPixelSize(100);
    QFontMetricsF m(q);
    double cell = m.ascent() + m.descent();
    px = cell > 0 ? h * 100.0 / cell : h;
  } else {
    px = 12;
  }
  // Heights beyond any page (a damaged file can ask for them) are held to one.
  q.setPixelSize(int(std::clamp(std::lround(px * std::abs(scale)), 1L, 16384L)));
  return q;
}

char16_t SymbolChar(char16_t c);

// The characters of a text in the "Symbol" face as that face shows them.
void ToSymbolChars(QString& q) {
  for (qsizetype i = 0; i < q.size(); ++i) q[i] = QChar(SymbolChar(q[i].unicode()));
}

// Fonts made for the canvases, with their metrics, kept by what makes them
// differ: a list drawn item by item asks again and again for the same few.
struct TFontKey {
  std::string name;
  int32_t height;
  TFontStyles style;
  TFontPitch pitch;
  double scale;
  bool operator==(const TFontKey&) const = default;
};

// A text shaped once in a font: its advance and the glyphs to draw. A drawing
// writes the same few values and names again and again, and shaping is what
// text output costs most.
struct TLaidText {
  int width = 0;
  qreal ascent = 0;  // of the line the glyph positions stand on
  QList<QGlyphRun> runs;
};

struct TMadeFont {
  QFont font;
  QFontMetrics metrics;
  // Decorations are drawn by the toolkit's text output alone.
  bool plainGlyphs;
  // The metrics every text output asks for, asked of the toolkit once.
  int height, ascent, descent;
  explicit TMadeFont(const QFont& f)
      : font(f),
        metrics(f),
        plainGlyphs(!f.underline() && !f.strikeOut() && !f.overline()),
        height(metrics.height()),
        ascent(metrics.ascent()),
        descent(metrics.descent()) {}

  // The face drawn without smoothing, for one-bit surfaces.
  const QRawFont& HardRaw() const {
    if (!hardRaw_) {
      QFont hard(font);
      hard.setStyleStrategy(QFont::NoAntialias);
      hardRaw_ = std::make_unique<QRawFont>(QRawFont::fromFont(hard));
    }
    return *hardRaw_;
  }

  const TLaidText& Laid(const QString& s) const {
    auto it = texts_.constFind(s);
    if (it != texts_.constEnd()) return *it;
    // Bounded: a pass writing ever new texts starts afresh now and then.
    if (texts_.size() >= 4096) texts_.clear();
    TLaidText t;
    t.width = metrics.horizontalAdvance(s);
    if (plainGlyphs && PlainText(s)) {
      QTextLayout layout(s, font);
      QTextOption option;
      option.setWrapMode(QTextOption::NoWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      layout.endLayout();
      if (line.isValid()) {
        t.ascent = line.ascent();
        t.runs = layout.glyphRuns();
      }
    }
    return *texts_.insert(s, std::move(t));
  }

  // A text given as the canvas's characters, shaped: its conversion to the toolkit's string is
  // kept with it, for a drawing writes the same few labels over and over and converting each
  // again costs more than finding it. The same shaping as Laid's of the converted string.
  struct TLaidChars {
    QString text;
    TLaidText laid;  // shares the glyph runs of the shaped text
  };
  const TLaidChars& LaidChars(const std::string& chars, bool symbol) const {
    auto it = chars_.find(chars);
    if (it != chars_.end()) return it->second;
    // Bounded as the laid texts are.
    if (chars_.size() >= 4096) chars_.clear();
    TLaidChars c;
    c.text = QString::fromUtf8(chars.data(), qsizetype(chars.size()));
    if (symbol) ToSymbolChars(c.text);
    c.laid = Laid(c.text);
    return chars_.emplace(chars, std::move(c)).first->second;
  }

  // The advance of a text that is measured: a text drawn already has it; any
  // other is measured without laying its glyphs out, which only drawing needs.
  int Width(const QString& s) const {
    auto laid = texts_.constFind(s);
    if (laid != texts_.constEnd()) return laid->width;
    auto it = widths_.constFind(s);
    if (it != widths_.constEnd()) return *it;
    // Bounded as the laid texts are.
    if (widths_.size() >= 16384) widths_.clear();
    return *widths_.insert(s, metrics.horizontalAdvance(s));
  }

  // The widths before, of and after one character's glyph; measuring them shapes a text each time.
  TABC CharWidths(char32_t c) const {
    auto it = charWidths_.constFind(c);
    if (it != charWidths_.constEnd()) return *it;
    if (charWidths_.size() >= 4096) charWidths_.clear();
    const QString s = QString::fromUcs4(&c, 1);
    const int adv = metrics.horizontalAdvance(s);
    const QRect br = metrics.boundingRect(s);
    TABC abc;
    abc.abcA = br.isEmpty() ? 0 : br.left();
    abc.abcB = uint32_t(br.isEmpty() ? std::max(adv, 0) : br.width());
    abc.abcC = adv - abc.abcA - int32_t(abc.abcB);
    return *charWidths_.insert(c, abc);
  }

 private:
  // Text the line layout places as one plain run of characters: no tabs,
  // breaks or other controls, which it would treat otherwise than text output.
  static bool PlainText(const QString& s) {
    for (QChar c : s)
      if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Separator_Line ||
          c.category() == QChar::Separator_Paragraph || c.isHighSurrogate() || c.isLowSurrogate() ||
          c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
        return false;
    return !s.isEmpty();
  }
  mutable QHash<QString, TLaidText> texts_;
  mutable std::unordered_map<std::string, TLaidChars> chars_;
  mutable QHash<QString, int> widths_;
  mutable QHash<char32_t, TABC> charWidths_;
  mutable std::unique_ptr<QRawFont> hardRaw_;
};

const TMadeFont& CachedFont(const TFont& f, double scale) {
  // Most recently used first; a handful of fonts is all a drawing uses at once.
  constexpr size_t kKept = 16;
  // Kept to the end of the run: toolkit fonts must not outlive the toolkit.
  static auto& made = *new std::vector<std::pair<TFontKey, std::unique_ptr<TMadeFont>>>;
  auto same = [&](const TFontKey& k) {
    return k.height == f.Height() && k.style == f.Style && k.pitch == f.Pitch && k.scale == scale && k.name == f.Name;
  };
  for (size_t i = 0; i < made.size(); ++i)
    if (same(made[i].first)) {
      if (i > 0) std::rotate(made.begin(), made.begin() + long(i), made.begin() + long(i) + 1);
      return *made.front().second;
    }
  made.insert(made.begin(), {TFontKey{f.Name, f.Height(), f.Style, f.Pitch, scale},
                             std::make_unique<TMadeFont>(MakeFont(f, scale))});
  if (made.size() > kKept) made.pop_back();
  return *made.front().second;
}

struct TDeviceBox {
  QRect box;  // visible device pixels
  bool empty() const { return box.isEmpty(); }
};

}  // namespace

void BindCanvas(TCanvas& canvas, TRasterTarget* target) { canvas.SetRasterTarget(target); }

// ---- the text painter of a paint run ------------------------------------------

struct TTextPainter {
  QPainter painter;
  const QImage* image = nullptr;
  qint64 serial = 0;  // of the image the painter began on
  QRect clip;
  // Pens of the text colours drawn in so far: setting a kept pen hands the painter the one it
  // compares by identity, where a pen made from the colour each time is made and compared anew.
  std::vector<std::pair<uint32_t, QPen>> inks;
  const QPen& Ink(uint32_t rgb) {
    for (const auto& [c, pen] : inks)
      if (c == rgb) return pen;
    if (inks.size() >= 64) inks.clear();
    return inks.emplace_back(rgb, QPen(QColor::fromRgb(rgb))).second;
  }
  // Whether the painter still paints the image it began on: an image replaced
  // behind its back took the painter's engine with it.
  bool Live() const { return image && (image->cacheKey() >> 32) == serial && image->paintingActive(); }
};

void TTextPainterEnd::operator()(TTextPainter* p) const {
  // A painter whose image was replaced under it can be neither ended nor freed
  // without touching the engine that went with that image, so it is left as it
  // is; every place that replaces a target's image ends the painter first.
  if (!p->Live()) return;
  p->painter.end();
  delete p;
}

void EndTextPainter(TRasterTarget& target) { target.textPainter.reset(); }

void TCanvas::SetRasterTarget(TRasterTarget* target) {
  if (target_ && target != target_) EndTextPainter(*target_);
  target_ = target;
}

void TCanvas::BeginTextRun() { ++textRuns_; }

void TCanvas::EndTextRun() {
  if (textRuns_ > 0 && --textRuns_ == 0 && target_) EndTextPainter(*target_);
}

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::Realize() {
  TRealized& r = realized_;
  if (Brush.Color != r.brushColor || Brush.Style != r.brushStyle) {
    r.brushColor = Brush.Color;
    r.brushStyle = Brush.Style;
    if (Brush.Style == TBrushStyle::bsSolid) {
      bkColor_ = Brush.Color;
      bkMode_ = OPAQUE;
    } else {
      bkMode_ = TRANSPARENT;
    }
  }
  // Every primitive asks: the name by its count of changes, not its characters.
  if (Font.Color != r.fontColor || Font.Height() != r.fontHeight || Font.Style != r.fontStyle ||
      Font.Orientation != r.fontOrientation || Font.Charset != r.fontCharset || Font.Pitch != r.fontPitch ||
      Font.Name.Changes() != r.fontNameChanges) {
    r.fontNameChanges = Font.Name.Changes();
    r.fontHeight = Font.Height();
    r.fontColor = Font.Color;
    r.fontStyle = Font.Style;
    r.fontOrientation = Font.Orientation;
    r.fontCharset = Font.Charset;
    r.fontPitch = Font.Pitch;
    textColor_ = Font.Color;
  }
}

// ---- public operations: realise, then the primitive --------------------------

void TCanvas::MoveTo(int32_t x, int32_t y) {
  Realize();
  penPos_ = {x, y};
  DoMoveTo(penPos_);
}

void TCanvas::LineTo(int32_t x, int32_t y) {
  Realize();
  TPoint from = penPos_;
  penPos_ = {x, y};
  Changing();
  DoLineTo(from, penPos_);
  Changed();
}

void TCanvas::LineToWithEnd(int32_t x, int32_t y, TColor end) {
  Realize();
  TPoint from = penPos_;
  penPos_ = {x, y};
  Changing();
  DoLineToEnd(from, penPos_, end);
  Changed();
}

void TCanvas::LinesWithEnds(const TPoint* pts, int32_t lines, TColor end) {
  if (!pts || lines < 1) return;
  Realize();
  penPos_ = pts[2 * lines - 1];
  Changing();
  DoLinesWithEnds(pts, lines, end);
  Changed();
}

void TCanvas::Polyline(const TPoint* pts, int32_t count) {
  if (!pts || count < 2) return;
  Realize();
  Changing();
  DoPolyline(pts, count);
  Changed();
}

void TCanvas::Polygon(const TPoint* pts, int32_t count) {
  if (!pts || count < 2) return;
  Realize();
  Changing();
  DoPolygon(pts, count);
  Changed();
}

void TCanvas::Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
  Realize();
  Changing();
  DoRectangle(TRect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
  Changed();
}

void TCanvas::Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) {
  Realize();
  Changing();
  DoEllipse(TRect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
  Changed();
}

void TCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                  int32_t x4, int32_t y4) {
  Realize();
  Changing();
  DoArc(TRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, {x3, y3},
        {x4, y4});
  Changed();
}

void TCanvas::FillRect(const TRect& r) {
  Realize();
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  Changing();
  DoFillRect(r);
  Changed();
}

void TCanvas::FrameRect(const TRect& r) {
  // A one-pixel frame in the brush colour, as four thin fills.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  FillRect({r.Left, r.Top, r.Right, r.Top + 1});
  FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
  FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
}

TColor TCanvas::Pixel(int32_t x, int32_t y) const { return DoGetPixel({x, y}); }

void TCanvas::SetPixel(int32_t x, int32_t y, TColor c) {
  Realize();
  Changing();
  DoSetPixel({x, y}, c);
  Changed();
}

void TCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  Realize();
  TPoint p{x, y};
  if (textAlign_ & TA_UPDATECP) p = penPos_;
  Changing();
  DoTextOut(p, text);
  Changed();
  if (textAlign_ & TA_UPDATECP) penPos_.x += TextExtent(text).cx;
}

void TCanvas::Draw(int32_t x, int32_t y, const TBitmap& bmp) {
  if (bmp.Empty()) return;
  Realize();
  Changing();
  DoStretchBitmap({x, y, x + bmp.Width(), y + bmp.Height()}, bmp, bmp.Transparent);
  Changed();
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bmp) {
  if (bmp.Empty()) return;
  Realize();
  Changing();
  DoStretchBitmap(dest, bmp, bmp.Transparent);
  Changed();
}

void TCanvas::StretchDraw(const TRect& dest, const TMetafile& mf) {
  Realize();
  Changing();
  mf.Play(*this, dest);
  Changed();
}

TColor TCanvas::SetTextColor(TColor c) {
  Realize();
  TColor old = textColor_;
  textColor_ = c;
  return old;
}
TColor TCanvas::GetTextColor() {
  Realize();
  return textColor_;
}
TColor TCanvas::SetBkColor(TColor c) {
  Realize();
  TColor old = bkColor_;
  bkColor_ = c;
  return old;
}
TColor TCanvas::GetBkColor() {
  Realize();
  return bkColor_;
}
int32_t TCanvas::SetBkMode(int32_t mode) {
  Realize();
  int32_t old = bkMode_;
  if (mode == TRANSPARENT || mode == OPAQUE) bkMode_ = mode;
  return old;
}
int32_t TCanvas::GetBkMode() {
  Realize();
  return bkMode_;
}
uint32_t TCanvas::SetTextAlign(uint32_t align) {
  Realize();
  uint32_t old = textAlign_;
  textAlign_ = align;
  return old;
}
TPoint TCanvas::SetViewportOrg(TPoint org) {
  TPoint old = viewportOrg_;
  viewportOrg_ = org;
  return old;
}
TSize TCanvas::SetViewportExt(TSize ext) {
  TSize old = viewportExt_;
  viewportExt_ = ext;
  return old;
}
void TCanvas::SelectClipRect(const TRect* r) {
  if (r) clip_ = *r;
  else clip_.reset();
}

TSize TCanvas::SurfaceSize() const {
  if (!target_) return {};
  return {target_->image.width(), target_->image.height()};
}

// ---- raster drawing ---------------------------------------------------------

namespace {

// The rectangle common to a and b, as the toolkit's intersection makes it (a null rectangle when
// they do not meet), worked out in line: every figure and line asks for one or two.
QRect Meet(const QRect& a, const QRect& b) {
  // Two rectangles that each cover pixels (the common case) meet where both do.
  if (a.left() <= a.right() && a.top() <= a.bottom() && b.left() <= b.right() && b.top() <= b.bottom()) {
    const int l = std::max(a.left(), b.left()), r = std::min(a.right(), b.right());
    const int t = std::max(a.top(), b.top()), btm = std::min(a.bottom(), b.bottom());
    if (l > r || t > btm) return QRect();
    return QRect(QPoint(l, t), QPoint(r, btm));
  }
  const auto null = [](const QRect& r) { return r.right() == r.left() - 1 && r.bottom() == r.top() - 1; };
  if (null(a) || null(b)) return QRect();
  // A rectangle given with its ends swapped covers the pixels between them.
  const auto span = [](int from, int to, int& lo, int& hi) {
    lo = from;
    hi = to;
    if (to < from - 1) {
      lo = to + 1;
      hi = from - 1;
    }
  };
  int l1, r1, l2, r2;
  span(a.left(), a.right(), l1, r1);
  span(b.left(), b.right(), l2, r2);
  if (l1 > r2 || l2 > r1) return QRect();
  int t1, b1, t2, b2;
  span(a.top(), a.bottom(), t1, b1);
  span(b.top(), b.bottom(), t2, b2);
  if (t1 > b2 || t2 > b1) return QRect();
  return QRect(QPoint(std::max(l1, l2), std::max(t1, t2)), QPoint(std::min(r1, r2), std::min(b1, b2)));
}

// Everything one raster operation needs, worked out once.
class TRasterOp {
 public:
  TRasterOp(TRasterTarget* t, const TCanvas::TPlayTransform& play, TPoint vorg,
            const std::optional<TRect>& clip, const std::optional<TRect>& playClip)
      : target_(t), play_(play), vorg_(vorg), identity_(play.sx == 1 && play.sy == 1 && play.ox == 0 && play.oy == 0) {
    if (!t || t->image.isNull()) return;
    box_ = t->image.rect();
    if (clip) box_ = Meet(box_, MapDeviceRect(*clip));
    if (playClip) box_ = Meet(box_, QRect(QPoint(playClip->Left, playClip->Top),
                                          QPoint(playClip->Right - 1, playClip->Bottom - 1)));
  }
  bool Empty() const { return box_.isEmpty(); }
  const QRect& Box() const { return box_; }

  // Logical point to device pixel.
  QPoint Map(TPoint p) const {
    // Coordinates stay within what the raster code can step through safely.
    constexpr double kLimit = double(1 << 27);
    if (identity_) {
      // Whole pixels in, whole pixels out: the same as below without rounding.
      constexpr int64_t kWhole = int64_t(1) << 27;
      return QPoint(int(std::clamp<int64_t>(int64_t(p.x) + vorg_.x, -kWhole, kWhole)),
                    int(std::clamp<int64_t>(int64_t(p.y) + vorg_.y, -kWhole, kWhole)));
    }
    double x = (double(p.x) + vorg_.x) * play_.sx + play_.ox;
    double y = (double(p.y) + vorg_.y) * play_.sy + play_.oy;
    return QPoint(int(std::lround(std::clamp(x, -kLimit, kLimit))),
                  int(std::lround(std::clamp(y, -kLimit, kLimit))));
  }
  // A rectangle of device-context pixels (clip rectangles) to image pixels.
  QRect MapDeviceRect(const TRect& r) const {
    // Whole pixels map to themselves without playback scaling: the rounding below gives them back.
    if (identity_) {
      int l = r.Left, t = r.Top, rr = r.Right, b = r.Bottom;
      if (rr < l) std::swap(l, rr);
      if (b < t) std::swap(t, b);
      return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
    }
    int l = int(std::lround(r.Left * play_.sx + play_.ox));
    int t = int(std::lround(r.Top * play_.sy + play_.oy));
    int rr = int(std::lround(r.Right * play_.sx + play_.ox));
    int b = int(std::lround(r.Bottom * play_.sy + play_.oy));
    if (rr < l) std::swap(l, rr);
    if (b < t) std::swap(t, b);
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
  }
  int ScaleWidth(int w) const {
    // The thinnest pens stay one pixel at any size, and keep their pattern.
    if (w <= 1) return 1;
    double s = std::sqrt(std::abs(play_.sx * play_.sy));
    // Wider than any picture is of no use and beyond what the rasteriser takes.
    return int(std::clamp(std::lround(w * s), 1L, 16384L));
  }
  double Scale() const { return play_.sy; }
  QImage& Image() { return target_->image; }
  TRasterTarget& Target() { return *target_; }

 private:
  TRasterTarget* target_;
  TCanvas::TPlayTransform play_;
  TPoint vorg_;
  bool identity_;  // no metafile playback scaling
  QRect box_;
};

// A surface that one figure is drawn on: the image itself for the copy mode,
// else a transparent layer that is then combined with the image through the
// pen mode, so fills, outlines and pattern gaps all take the mode alike.
class TSurface {
 public:
  TSurface(TRasterOp& op, TPenMode mode, QRect bound) : op_(op), mode_(mode) {
    area_ = Meet(bound, op.Box());
    if (area_.isEmpty() || mode == TPenMode::pmNop) { area_ = QRect(); return; }
    if (mode == TPenMode::pmCopy) {
      img_ = &op.Image();
      off_ = QPoint(0, 0);
    } else {
      layer_.emplace(area_.size(), QImage::Format_ARGB32);
      layer_->fill(0);
      img_ = &*layer_;
      off_ = area_.topLeft();
    }
    // One detach check for the whole figure, not one per pixel.
    bits_ = img_->bits();
    bpl_ = img_->bytesPerLine();
  }
  ~TSurface() {
    if (area_.isEmpty() || !layer_) return;
    QImage& dst = op_.Image();
    for (int y = 0; y < layer_->height(); ++y) {
      const uint32_t* s = reinterpret_cast<const uint32_t*>(layer_->constScanLine(y));
      uint32_t* d = reinterpret_cast<uint32_t*>(dst.scanLine(y + off_.y())) + off_.x();
      for (int x = 0; x < layer_->width(); ++x)
        if (s[x] >> 24) d[x] = Rop2(mode_, s[x] & 0xFFFFFF, d[x] & 0xFFFFFF);
    }
  }
  bool Empty() const { return area_.isEmpty(); }
  // A painter on the surface, in device coordinates, clipped to the area.
  void Begin(QPainter& p) {
    // One painter at a time on an image: the texts' painter gives way.
    if (img_ == &op_.Image()) EndTextPainter(op_.Target());
    p.begin(img_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-off_.x(), -off_.y());
    p.setClipRect(area_);
  }
  // One pixel in device coordinates, inside the area.
  void Put(int x, int y, uint32_t argb) {
    if (x < area_.left() || x > area_.right() || y < area_.top() || y > area_.bottom()) return;
    reinterpret_cast<uint32_t*>(bits_ + qsizetype(y - off_.y()) * bpl_)[x - off_.x()] = argb;
  }
  // Whether the pixel lies inside the area (inline: the toolkit's test is a call).
  bool Holds(QPoint p) const {
    return p.x() >= area_.left() && p.x() <= area_.right() && p.y() >= area_.top() && p.y() <= area_.bottom();
  }
  // The pixels of row y (device coordinates, inside the area) from the surface's first column,
  // that column's device x, and the pixels from one row to the next.
  uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(bits_ + qsizetype(y - off_.y()) * bpl_); }
  int FirstColumn() const { return off_.x(); }
  qsizetype Stride() const { return bpl_ / qsizetype(sizeof(uint32_t)); }
  // A run of pixels y, x0..x1 (device coordinates), cut to the area.
  void Span(int y, int x0, int x1, uint32_t argb) {
    if (y < area_.top() || y > area_.bottom()) return;
    x0 = std::max(x0, area_.left());
    x1 = std::min(x1, area_.right());
    if (x0 > x1) return;
    uint32_t* row = reinterpret_cast<uint32_t*>(bits_ + qsizetype(y - off_.y()) * bpl_) - off_.x();
    std::fill(row + x0, row + x1 + 1, argb);
  }
  const QRect& Area() const { return area_; }

 private:
  TRasterOp& op_;
  TPenMode mode_;
  QRect area_;
  std::optional<QImage> layer_;  // only for the other pen modes: most figures draw on the image
  QImage* img_ = nullptr;
  uchar* bits_ = nullptr;
  qsizetype bpl_ = 0;
  QPoint off_;
};

// Cuts the segment a-b to the rectangle r (Liang-Barsky); false when nothing
// of it lies inside. t0 and t1 are the parameters of the part kept.
bool ClipSegment(QPointF a, QPointF b, const QRectF& r, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  double dx = b.x() - a.x(), dy = b.y() - a.y();
  double p[4] = {-dx, dx, -dy, dy};
  double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

// A solid one-pixel line between two pixels of the surface's area, the last left out unless asked
// for: it stays in the area, so no pixel needs its own test. The walk is PlotLine's: along a mostly
// horizontal line every step moves x (the error never falls below dy / 2), along a mostly vertical
// one every step moves y (it never passes dx / 2), so only the other axis is decided per pixel.
void WalkSolid(TSurface& s, QPoint a, QPoint b, bool last, uint32_t color) {
  const int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
  const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
  int err = dx + dy;
  const long count = long(std::max(dx, -dy)) + (last ? 1 : 0);
  uint32_t* const base = s.Row(a.y());
  const qsizetype ystep = sy * s.Stride();
  qsizetype at = a.x() - s.FirstColumn();
  if (dx >= -dy) {
    for (long i = 0; i < count; ++i) {
      base[at] = color;
      const int e2 = 2 * err;
      err += dy;
      at += sx;
      if (e2 <= dx) {
        err += dx;
        at += ystep;
      }
    }
  } else {
    for (long i = 0; i < count; ++i) {
      base[at] = color;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        at += sx;
      }
      err += dx;
      at += ystep;
    }
  }
}

// One-pixel line from a to b (device pixels), the last pixel left out unless
// asked for; a styled pen walks its pattern along, the gaps painted in the
// background colour in opaque mode. The walk starts and stops at the edges
// of the visible area, so far-off end points cost nothing.
void PlotLine(TSurface& s, QPoint a, QPoint b, bool last, uint32_t color, TPenStyle style,
              bool opaqueGaps, uint32_t bk, long& phase) {
  // A solid line between two pixels of the area, the most common by far (the strokes of
  // symbols), goes straight to its walk: it needs no clipping and moves no pattern.
  if (style != TPenStyle::psDash && style != TPenStyle::psDot && style != TPenStyle::psDashDot &&
      style != TPenStyle::psDashDotDot && s.Holds(a) && s.Holds(b)) {
    WalkSolid(s, a, b, last, color);
    return;
  }
  const std::span<const int> pat = StylePattern(style);
  long period = 0;
  for (int v : pat) period += v;
  long total = std::max(std::labs(long(b.x()) - a.x()), std::labs(long(b.y()) - a.y()));
  // The walk's area: the visible one grown by two pixels (three on the right and bottom, as
  // the rectangle of real numbers made from it reaches).
  const QRect& visible = s.Area();
  const auto inside = [&](QPoint p) {
    return p.x() >= visible.left() - 2 && p.x() <= visible.right() + 3 && p.y() >= visible.top() - 2 &&
           p.y() <= visible.bottom() + 3;
  };
  // A segment wholly inside is kept whole, as the clipping would keep it.
  double t0 = 0, t1 = 1;
  if (!(inside(a) && inside(b)) && !ClipSegment(a, b, QRectF(visible).adjusted(-2, -2, 2, 2), t0, t1)) {
    phase += total;
    return;
  }
  QPoint ca = a, cb = b;
  long skip = 0;
  if (t0 > 0) {
    ca = QPoint(int(std::lround(a.x() + t0 * (b.x() - a.x()))), int(std::lround(a.y() + t0 * (b.y() - a.y()))));
    skip = std::max(std::labs(long(ca.x()) - a.x()), std::labs(long(ca.y()) - a.y()));
  }
  if (t1 < 1) {
    cb = QPoint(int(std::lround(a.x() + t1 * (b.x() - a.x()))), int(std::lround(a.y() + t1 * (b.y() - a.y()))));
    last = true;  // the true end lies outside anyway
  }
  phase += skip;
  int dx = std::abs(cb.x() - ca.x()), dy = -std::abs(cb.y() - ca.y());
  int sx = ca.x() < cb.x() ? 1 : -1, sy = ca.y() < cb.y() ? 1 : -1;
  int err = dx + dy;
  int x = ca.x(), y = ca.y();
  long steps = std::max(dx, -dy);
  if (!period && s.Holds(ca) && s.Holds(cb)) {
    WalkSolid(s, ca, cb, last, color);
    phase += total - skip - steps;
    return;
  }
  for (long i = 0; i <= steps; ++i) {
    if (i == steps && !last) break;
    bool on = true;
    if (period) {
      long k = phase % period;
      size_t j = 0;
      while (k >= pat[j]) { k -= pat[j]; ++j; }
      on = (j % 2) == 0;
      ++phase;
    }
    if (on) s.Put(x, y, color);
    else if (opaqueGaps) s.Put(x, y, bk);
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
  phase += total - skip - steps;
}

// Fills the polygon by the even-odd rule, the pixels whose centres lie inside,
// one span per crossing pair: the toolkit's aliased fill without a painter.
// The figures that take this way have at most this many corners (a row crosses each edge once).
constexpr size_t kSpanCorners = 32;

void FillSpans(TSurface& s, const QPoint* d, size_t n, uint32_t argb) {
  n = std::min(n, kSpanCorners);
  // The edges that rows cross, set up once: a row's centre y + 0.5 lies between the ends of an
  // edge exactly when first <= y < last, and its crossing is worked out from the edge's first
  // corner in the order of the outline as before, so the same value.
  struct TEdge {
    int first, last;  // rows crossed
    double ax, ay, run, rise;
  };
  TEdge edges[kSpanCorners];
  size_t count = 0;
  int top = d[0].y(), bottom = top;
  for (size_t i = 0; i < n; ++i) {
    const QPoint& a = d[i];
    const QPoint& b = d[i + 1 < n ? i + 1 : 0];
    top = std::min(top, a.y());
    bottom = std::max(bottom, a.y());
    if (a.y() == b.y()) continue;
    edges[count++] = {std::min(a.y(), b.y()), std::max(a.y(), b.y()), double(a.x()), double(a.y()),
                      double(b.x() - a.x()), double(b.y() - a.y())};
  }
  top = std::max(top, s.Area().top());
  bottom = std::min(bottom - 1, s.Area().bottom());
  double xs[kSpanCorners];
  for (int y = top; y <= bottom; ++y) {
    const double yc = y + 0.5;
    size_t crossings = 0;
    for (size_t i = 0; i < count; ++i) {
      const TEdge& e = edges[i];
      if (y >= e.first && y < e.last) {
        // In ascending order as they come (figures cross a row two or four times).
        const double x = e.ax + (yc - e.ay) * e.run / e.rise;
        size_t k = crossings++;
        for (; k > 0 && xs[k - 1] > x; --k) xs[k] = xs[k - 1];
        xs[k] = x;
      }
    }
    for (size_t i = 0; i + 1 < crossings; i += 2)
      s.Span(y, int(std::floor(xs[i] + 0.5)), int(std::floor(xs[i + 1] + 0.5)) - 1, argb);
  }
}

QRect BoundOf(const QPoint* pts, size_t n, int grow) {
  int l = pts[0].x(), r = l, t = pts[0].y(), b = t;
  for (size_t i = 0; i < n; ++i) {
    l = std::min(l, pts[i].x()); r = std::max(r, pts[i].x());
    t = std::min(t, pts[i].y()); b = std::max(b, pts[i].y());
  }
  return QRect(QPoint(l - grow, t - grow), QPoint(r + grow, b + grow));
}

// Device points of a figure: on the stack for the few corners most figures have.
class TDevicePoints {
 public:
  explicit TDevicePoints(size_t n) : n_(n) {
    if (n > kInline) heap_.resize(n);
  }
  QPoint* data() { return n_ > kInline ? heap_.data() : inline_; }
  size_t size() const { return n_; }

 private:
  static constexpr size_t kInline = 16;
  size_t n_;
  QPoint inline_[kInline];
  std::vector<QPoint> heap_;
};

}  // namespace

// The pen as the toolkit draws it: wide pens are solid, as on the platform
// these drawings were made for; one-pixel styled pens keep their pattern.
static QPen MakeQPen(const TPen& pen, int width, bool opaque, uint32_t bk) {
  (void)opaque; (void)bk;
  if (pen.Style == TPenStyle::psClear) return QPen(Qt::NoPen);
  QPen q(QColor::fromRgb(ToRgb32(ColorToRGB(pen.Color))));
  if (width > 1) {
    q.setWidth(width);
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
  }
  q.setWidth(0);
  const std::span<const int> pat = StylePattern(pen.Style);
  if (!pat.empty()) {
    QList<qreal> d;
    for (int v : pat) d.append(v);
    q.setDashPattern(d);
  }
  return q;
}

static QBrush MakeQBrush(const TBrush& b, TColor textColor, int32_t bkMode, TColor bkColor) {
  if (b.Style == TBrushStyle::bsClear) return QBrush(Qt::NoBrush);
  if (b.Style == TBrushStyle::bsSolid) return QBrush(QColor::fromRgb(ToRgb32(ColorToRGB(b.Color))));
  // Hatch lines in the text colour; the gaps in the background colour when
  // the background is opaque, else left as they are.
  QImage tile(8, 8, QImage::Format_ARGB32);
  uint32_t fg = ToRgb32(ColorToRGB(textColor));
  uint32_t bg = bkMode == OPAQUE ? ToRgb32(ColorToRGB(bkColor)) : 0;
  // Written by rows: every hatched figure makes its tile, and a call per pixel cost more than
  // the figure's fill.
  for (int y = 0; y < 8; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(tile.scanLine(y));
    for (int x = 0; x < 8; ++x) row[x] = HatchBit(b.Style, x, y) ? fg : bg;
  }
  return QBrush(tile);
}

namespace {

// A wide segment as the toolkit strokes it (solid, round caps, no smoothing):
// runs of pixels relative to its first end. The toolkit's outline of a
// segment between whole pixels is the same figure wherever it lies, moved by
// whole pixels it covers the same pixels moved alike; so each step from one
// end to the other is stroked once and then stamped, where stroking costs a
// painter, a round-capped outline and its fill every time (a long chain's
// drawing hands over tens of thousands of short wide segments).
struct TStrokeRun {
  int32_t dy, x0, x1;
};
using TStrokeStamp = std::vector<TStrokeRun>;

// Steps and widths that are stamped; longer segments are few and stroked.
constexpr int kStampReach = 512, kStampWidth = 16;

TStrokeStamp StrokeOnce(int w, int dx, int dy) {
  // Stroked in white on black, its first end placed so that every
  // coordinate of the outline is positive as on any picture it is stamped on.
  const int m = w + 2;
  const QPoint a(m + std::max(0, -dx), m + std::max(0, -dy)), b(a.x() + dx, a.y() + dy);
  QImage img(std::abs(dx) + 2 * m + 1, std::abs(dy) + 2 * m + 1, QImage::Format_RGB32);
  img.fill(0xFF000000u);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    TPen white;
    white.Color = clWhite;
    p.setPen(MakeQPen(white, w, false, 0));
    const QPoint pts[2] = {a, b};
    p.drawPolyline(pts, 2);
  }
  // Only what the figure's clip keeps when it is drawn (its ends' box grown by w).
  const QRect keep = BoundOf(std::array<QPoint, 2>{a, b}.data(), 2, w);
  TStrokeStamp stamp;
  for (int y = keep.top(); y <= keep.bottom(); ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = keep.left(); x <= keep.right(); ++x) {
      if ((row[x] & 0xFFFFFF) == 0) continue;
      const int x0 = x;
      while (x + 1 <= keep.right() && (row[x + 1] & 0xFFFFFF) != 0) ++x;
      stamp.push_back({y - a.y(), x0 - a.x(), x - a.x()});
    }
  }
  return stamp;
}

const TStrokeStamp& WideSegmentStamp(int w, int dx, int dy) {
  // Per thread, bounded: a drawing uses a few hundred steps.
  thread_local std::unordered_map<uint64_t, TStrokeStamp> stamps;
  const uint64_t key = uint64_t(w) << 40 | uint64_t(dx + kStampReach) << 20 | uint64_t(dy + kStampReach);
  auto it = stamps.find(key);
  if (it != stamps.end()) return it->second;
  if (stamps.size() >= 16384) stamps.clear();
  return stamps.emplace(key, StrokeOnce(w, dx, dy)).first->second;
}

}  // namespace

// A polyline in the pen through the pen mode, its last pixel left out.
static void PlotPolyline(TRasterOp& op, const QPoint* d, size_t n, const TPen& pen, int32_t bkMode, TColor bkColor,
                         bool stamps) {
  int w = op.ScaleWidth(pen.Width);
  const QRect bound = BoundOf(d, n, w);
  uint32_t color = ToRgb32(ColorToRGB(pen.Color));
  // A short wide segment wholly inside, drawn in the pen's colour: stamped.
  const int dx = n == 2 ? d[1].x() - d[0].x() : 0, dy = n == 2 ? d[1].y() - d[0].y() : 0;
  if (stamps && n == 2 && w > 1 && w <= kStampWidth && pen.Mode == TPenMode::pmCopy &&
      std::abs(dx) <= kStampReach && std::abs(dy) <= kStampReach && op.Box().contains(bound)) {
    uchar* bits = op.Image().bits();
    const qsizetype bpl = op.Image().bytesPerLine();
    for (const TStrokeRun& r : WideSegmentStamp(w, dx, dy)) {
      uint32_t* row = reinterpret_cast<uint32_t*>(bits + qsizetype(d[0].y() + r.dy) * bpl) + d[0].x();
      std::fill(row + r.x0, row + r.x1 + 1, color);
    }
    return;
  }
  TSurface s(op, pen.Mode, bound);
  if (s.Empty()) return;
  if (w <= 1) {
    long phase = 0;
    for (size_t i = 0; i + 1 < n; ++i)
      PlotLine(s, d[i], d[i + 1], false, color, pen.Style, bkMode == OPAQUE,
               ToRgb32(ColorToRGB(bkColor)), phase);
    return;
  }
  QPainter p;
  s.Begin(p);
  p.setPen(MakeQPen(pen, w, false, 0));
  p.drawPolyline(d, int(n));
}

void TCanvas::DoMoveTo(TPoint) {}

void TCanvas::DoLineTo(TPoint from, TPoint to) {
  TPoint pts[2] = {from, to};
  DoPolyline(pts, 2);
}

void TCanvas::DoPolyline(const TPoint* pts, int32_t count) {
  if (Pen.Style == TPenStyle::psClear || count < 2) return;
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty()) return;
  TDevicePoints points(static_cast<size_t>(count));
  QPoint* d = points.data();
  for (int32_t i = 0; i < count; ++i) d[i] = op.Map(pts[i]);
  PlotPolyline(op, d, size_t(count), Pen, bkMode_, bkColor_, StampWideLines);
}

void TCanvas::DoLineToEnd(TPoint from, TPoint to, TColor end) {
  // The line and then its end pixel, as LineTo and SetPixel draw them, in one raster operation.
  const TPoint pts[2] = {from, to};
  TCanvas::DoLinesWithEnds(pts, 1, end);
}

void TCanvas::DoLinesWithEnds(const TPoint* pts, int32_t lines, TColor end) {
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty()) return;
  const uint32_t endColor = ToRgb32(ColorToRGB(end));
  if (Pen.Mode == TPenMode::pmCopy && op.ScaleWidth(Pen.Width) <= 1) {
    // One-pixel lines on the image itself: one surface of the visible area for all of them. A
    // line's own surface, its box grown by a pixel and cut to the area, clips it where this one
    // does, for the line lies inside its box: the same pixels.
    TSurface s(op, TPenMode::pmCopy, op.Box());
    const bool pen = Pen.Style != TPenStyle::psClear;
    // The background only shows in the gaps of styled lines in the opaque mode.
    const uint32_t color = ToRgb32(ColorToRGB(Pen.Color)), bk = bkMode_ == OPAQUE ? ToRgb32(ColorToRGB(bkColor_)) : 0;
    for (int32_t k = 0; k < lines; ++k) {
      const QPoint a = op.Map(pts[2 * k]), b = op.Map(pts[2 * k + 1]);
      long phase = 0;
      if (pen) PlotLine(s, a, b, false, color, Pen.Style, bkMode_ == OPAQUE, bk, phase);
      s.Put(b.x(), b.y(), endColor);
    }
    return;
  }
  for (int32_t k = 0; k < lines; ++k) {
    const QPoint d[2] = {op.Map(pts[2 * k]), op.Map(pts[2 * k + 1])};
    if (Pen.Style != TPenStyle::psClear) PlotPolyline(op, d, 2, Pen, bkMode_, bkColor_, StampWideLines);
    if (op.Box().contains(d[1])) reinterpret_cast<uint32_t*>(op.Image().scanLine(d[1].y()))[d[1].x()] = endColor;
  }
}

// Fills a figure with the brush and outlines it with the pen, through the
// pen mode; `outline` draws the one-pixel outline itself when it is exact.
template <class Fill, class Outline>
static void PaintFigure(TRasterOp& op, QRect bound, const TPen& pen, const QBrush& brush,
                        int32_t bkMode, TColor bkColor, Fill fill, Outline onePixel) {
  int w = op.ScaleWidth(pen.Width);
  TSurface s(op, pen.Mode, bound.adjusted(-w, -w, w, w));
  if (s.Empty()) return;
  QPainter p;
  s.Begin(p);
  // Only one-pixel styled outlines show the background (in their gaps).
  if (bkMode == OPAQUE && w <= 1 && !StylePattern(pen.Style).empty()) {
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(QColor::fromRgb(ToRgb32(ColorToRGB(bkColor))));
  }
  if (brush.style() != Qt::NoBrush) {
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    fill(p, false);
  }
  if (pen.Style == TPenStyle::psClear) return;
  if (w <= 1 && onePixel(s)) return;
  p.setBrush(Qt::NoBrush);
  p.setPen(MakeQPen(pen, w, false, 0));
  fill(p, true);
}

void TCanvas::DoPolygon(const TPoint* pts, int32_t count) {
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty()) return;
  TDevicePoints points(static_cast<size_t>(count));
  QPoint* d = points.data();
  const size_t n = points.size();
  for (int32_t i = 0; i < count; ++i) d[i] = op.Map(pts[i]);
  uint32_t color = ToRgb32(ColorToRGB(Pen.Color));
  uint32_t bk = ToRgb32(ColorToRGB(bkColor_));
  if ((Brush.Style == TBrushStyle::bsSolid || Brush.Style == TBrushStyle::bsClear) &&
      (Pen.Style == TPenStyle::psClear || op.ScaleWidth(Pen.Width) <= 1) && n <= kSpanCorners) {
    // The common figure, a small plain fill with a thin outline, is drawn in
    // spans without a painter: arrowheads and hatch cells come by the ten
    // thousand. Each row visits every edge, so long outlines go to the toolkit.
    TSurface s(op, Pen.Mode, BoundOf(d, n, 2));
    if (s.Empty()) return;
    if (Brush.Style == TBrushStyle::bsSolid) FillSpans(s, d, n, ToRgb32(ColorToRGB(Brush.Color)));
    if (Pen.Style == TPenStyle::psClear) return;
    long phase = 0;
    for (size_t i = 0; i < n; ++i)
      PlotLine(s, d[i], d[(i + 1) % n], false, color, Pen.Style, bkMode_ == OPAQUE, bk, phase);
    return;
  }
  PaintFigure(
      op, BoundOf(d, n, 1), Pen, MakeQBrush(Brush, textColor_, bkMode_, bkColor_), bkMode_, bkColor_,
      [&](QPainter& p, bool) { p.drawPolygon(d, int(n), Qt::OddEvenFill); },
      [&](TSurface& s) {
        long phase = 0;
        for (size_t i = 0; i < n; ++i)
          PlotLine(s, d[i], d[(i + 1) % n], false, color, Pen.Style, bkMode_ == OPAQUE, bk,
                   phase);
        return true;
      });
}

void TCanvas::DoRectangle(const TRect& r) {
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty()) return;
  QPoint a = op.Map({r.Left, r.Top}), b = op.Map({r.Right, r.Bottom});
  if (b.x() - a.x() < 1 || b.y() - a.y() < 1) return;
  bool noPen = Pen.Style == TPenStyle::psClear;
  // Without a pen the fill stops one pixel short on the right and bottom.
  QRect fillRect(a, QPoint(b.x() - (noPen ? 2 : 1), b.y() - (noPen ? 2 : 1)));
  std::vector<QPoint> corners{a, QPoint(b.x() - 1, a.y()), QPoint(b.x() - 1, b.y() - 1),
                              QPoint(a.x(), b.y() - 1)};
  uint32_t color = ToRgb32(ColorToRGB(Pen.Color));
  uint32_t bk = ToRgb32(ColorToRGB(bkColor_));
  PaintFigure(
      op, QRect(a, b), Pen, MakeQBrush(Brush, textColor_, bkMode_, bkColor_), bkMode_, bkColor_,
      [&](QPainter& p, bool outline) {
        if (outline) p.drawPolygon(corners.data(), 4);
        else p.fillRect(fillRect, p.brush());
      },
      [&](TSurface& s) {
        long phase = 0;
        for (size_t i = 0; i < 4; ++i)
          PlotLine(s, corners[i], corners[(i + 1) % 4], false, color, Pen.Style,
                   bkMode_ == OPAQUE, bk, phase);
        return true;
      });
}

void TCanvas::DoEllipse(const TRect& r) {
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty()) return;
  QPoint a = op.Map({r.Left, r.Top}), b = op.Map({r.Right, r.Bottom});
  QRect box(a, QPoint(b.x() - 1, b.y() - 1));
  if (box.width() < 1 || box.height() < 1) return;
  QRectF drawBox(QPointF(a), QSizeF(box.width() - 1, box.height() - 1));
  PaintFigure(
      op, box, Pen, MakeQBrush(Brush, textColor_, bkMode_, bkColor_), bkMode_, bkColor_,
      [&](QPainter& p, bool) { p.drawEllipse(drawBox); }, [](TSurface&) { return false; });
}

void TCanvas::DoArc(const TRect& r, TPoint start, TPoint end) {
  if (Pen.Style == TPenStyle::psClear) return;
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty()) return;
  QPoint a = op.Map({r.Left, r.Top}), b = op.Map({r.Right, r.Bottom});
  QPoint ps = op.Map(start), pe = op.Map(end);
  QRectF box(a, QSizeF(b.x() - a.x() - 1, b.y() - a.y() - 1));
  if (box.width() <= 0 || box.height() <= 0) return;
  QPointF c = box.center();
  double rx = box.width() / 2, ry = box.height() / 2;
  // Angles of the rays as parameters on the ellipse, counter-clockwise on the screen.
  double a1 = std::atan2(-(ps.y() - c.y()) / ry, (ps.x() - c.x()) / rx) * 180 / M_PI;
  double a2 = std::atan2(-(pe.y() - c.y()) / ry, (pe.x() - c.x()) / rx) * 180 / M_PI;
  double span = a2 - a1;
  while (span <= 0) span += 360;
  if (ps == pe) span = 360;
  PaintFigure(
      op, box.toAlignedRect(), Pen, QBrush(Qt::NoBrush), bkMode_, bkColor_,
      [&](QPainter& p, bool outline) {
        if (outline) p.drawArc(box, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
      },
      [](TSurface&) { return false; });
}

void TCanvas::DoFillRect(const TRect& r) {
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty() || Brush.Style == TBrushStyle::bsClear) return;
  QPoint a = op.Map({r.Left, r.Top}), b = op.Map({r.Right, r.Bottom});
  QRect rect(a, QPoint(b.x() - 1, b.y() - 1));
  TSurface s(op, TPenMode::pmCopy, rect);
  if (s.Empty()) return;
  QPainter p;
  s.Begin(p);
  p.fillRect(rect, MakeQBrush(Brush, textColor_, bkMode_, bkColor_));
}

void TCanvas::DoSetPixel(TPoint pt, TColor c) {
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty()) return;
  QPoint d = op.Map(pt);
  if (op.Box().contains(d))
    reinterpret_cast<uint32_t*>(op.Image().scanLine(d.y()))[d.x()] = ToRgb32(ColorToRGB(c));
}

TColor TCanvas::DoGetPixel(TPoint pt) const {
  if (!target_ || target_->image.isNull()) return CLR_INVALID;
  QPoint d(pt.x + viewportOrg_.x, pt.y + viewportOrg_.y);
  if (!target_->image.rect().contains(d)) return CLR_INVALID;
  return FromRgb32(target_->image.pixel(d));
}

// ---- text -------------------------------------------------------------------

namespace {
// Characters of the "Symbol" face in Unicode: Latin letters stand for Greek
// ones, and a few upper codes for mathematical signs.
char16_t SymbolChar(char16_t c) {
  static const char16_t upper[26] = {u'Α', u'Β', u'Χ', u'Δ', u'Ε', u'Φ', u'Γ', u'Η', u'Ι', u'ϑ', u'Κ', u'Λ', u'Μ',
                                     u'Ν', u'Ο', u'Π', u'Θ', u'Ρ', u'Σ', u'Τ', u'Υ', u'ς', u'Ω', u'Ξ', u'Ψ', u'Ζ'};
  static const char16_t lower[26] = {u'α', u'β', u'χ', u'δ', u'ε', u'φ', u'γ', u'η', u'ι', u'ϕ', u'κ', u'λ', u'μ',
                                     u'ν', u'ο', u'π', u'θ', u'ρ', u'σ', u'τ', u'υ', u'ϖ', u'ω', u'ξ', u'ψ', u'ζ'};
  if (c >= 'A' && c <= 'Z') return upper[c - 'A'];
  if (c >= 'a' && c <= 'z') return lower[c - 'a'];
  switch (c) {
    case 0xA3: return u'≤';
    case 0xA5: return u'∞';
    case 0xAC: return u'←';
    case 0xAD: return u'↑';
    case 0xAE: return u'→';
    case 0xAF: return u'↓';
    case 0xB0: return u'°';
    case 0xB1: return u'±';
    case 0xB3: return u'≥';
    case 0xB4: return u'×';
    case 0xB6: return u'∂';
    case 0xB7: return u'•';
    case 0xB8: return u'÷';
    case 0xB9: return u'≠';
    case 0xBB: return u'≈';
    case 0xC6: return u'∅';  // the diameter sign of reinforcement labels
    case 0xD6: return u'√';
    case 0xE5: return u'∑';
    case 0xF2: return u'∫';
    default: return c;
  }
}
}  // namespace

static QString ToQString(const std::string& s, const TFont& f) {
  QString q = QString::fromUtf8(s.data(), qsizetype(s.size()));
  if (IsSymbolFont(f)) ToSymbolChars(q);
  return q;
}

// The painter kept for the texts of a paint run (none outside a run), clipped to the visible box.
static QPainter* RunTextPainter(int32_t runs, TRasterTarget& target, const QRect& clip) {
  if (runs <= 0) return nullptr;
  TTextPainter* t = target.textPainter.get();
  if (t && !t->Live()) {
    target.textPainter.reset();
    t = nullptr;
  }
  if (!t) {
    auto fresh = std::make_unique<TTextPainter>();
    if (!fresh->painter.begin(&target.image)) return nullptr;
    fresh->image = &target.image;
    fresh->serial = target.image.cacheKey() >> 32;
    t = fresh.get();
    target.textPainter.reset(fresh.release());
  }
  if (t->clip != clip) {
    // The clip is given in device pixels, as a fresh painter takes it.
    t->painter.resetTransform();
    t->painter.setClipRect(clip);
    t->clip = clip;
  }
  return &t->painter;
}

void TCanvas::DoTextOut(TPoint pt, const std::string& text) {
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty() || text.empty()) return;
  const TMadeFont& made = CachedFont(Font, op.Scale());
  const QFont& f = made.font;
  QPoint d = op.Map(pt);
  {
    // Text whose widest possible cell, turned any way, misses the visible area
    // is left out before it is shaped: a zoomed view writes mostly such labels.
    const int64_t reach = (int64_t(text.size()) + 2) * 2 * std::max(made.height, 1);
    const QRect& box = op.Box();
    if (d.x() + reach < box.left() || d.x() - reach > box.right() || d.y() + reach < box.top() ||
        d.y() - reach > box.bottom())
      return;
  }
  const TMadeFont::TLaidChars& chars = made.LaidChars(text, IsSymbolFont(Font));
  const QString& s = chars.text;
  const TLaidText& laid = chars.laid;
  int w = laid.width, asc = made.ascent, desc = made.descent;
  double dx = 0, dy = asc;  // offset of the cell's top-left corner to the baseline origin
  uint32_t h = textAlign_ & TA_CENTER;
  if (h == TA_CENTER) dx = -w / 2.0;
  else if (h == TA_RIGHT) dx = -w;
  uint32_t v = textAlign_ & TA_BASELINE;
  if (v == TA_BASELINE) dy = 0;
  else if (v == TA_BOTTOM) dy = -desc;
  // The run's painter where the canvas keeps one, else a painter of its own.
  std::optional<QPainter> own;
  QPainter* painter = target_->oneBit ? nullptr : RunTextPainter(textRuns_, *target_, op.Box());
  if (!painter) {
    own.emplace(&op.Image());
    own->setClipRect(op.Box());
    painter = &*own;
  }
  QPainter& p = *painter;
  if (Font.Orientation == 0) {
    // Upright text is placed at its device position under an identity transform: the same
    // glyph positions (all in whole 64ths of a pixel, so the sums are exact), and a run's
    // painter keeps its pen set up from one text to the next instead of redoing it for a
    // new transform each time.
    if (p.worldTransform().type() != QTransform::TxNone) p.resetTransform();
    dx += d.x();
    dy += d.y();
  } else {
    QTransform place;
    place.translate(d.x(), d.y());
    place.rotate(-Font.Orientation / 10.0);
    p.setWorldTransform(place);
  }
  if (bkMode_ == OPAQUE)
    p.fillRect(QRectF(dx, dy - asc, w, asc + desc), QColor::fromRgb(ToRgb32(ColorToRGB(bkColor_))));
  // Only a pen of the text colour is ever set on these painters, so an equal colour is the same pen;
  // setting it again costs the painter a pen update per label.
  const uint32_t inkRgb = ToRgb32(ColorToRGB(textColor_));
  if (own) {
    p.setPen(QColor::fromRgb(inkRgb));
  } else {
    const QPen& ink = target_->textPainter->Ink(inkRgb);
    if (!(p.pen() == ink)) p.setPen(ink);
  }
  if (target_->oneBit) {
    // A one-bit surface takes whole pixels: the glyphs unsmoothed. They stand
    // where the text's measure puts them: glyphs hinted for one bit are
    // often wider, and a text laid out with them would outgrow its width.
    p.setRenderHint(QPainter::TextAntialiasing, false);
    if (!laid.runs.isEmpty()) {
      const QRawFont& hard = made.HardRaw();
      for (QGlyphRun run : laid.runs) {
        if (hard.isValid() && run.rawFont().familyName() == hard.familyName()) run.setRawFont(hard);
        p.drawGlyphRun(QPointF(dx, dy - laid.ascent), run);
      }
      return;
    }
    QFont hard(f);
    hard.setStyleStrategy(QFont::NoAntialias);
    p.setFont(hard);
  } else if (!laid.runs.isEmpty()) {
    for (const QGlyphRun& run : laid.runs) p.drawGlyphRun(QPointF(dx, dy - laid.ascent), run);
    return;
  } else {
    p.setFont(f);
  }
  p.drawText(QPointF(dx, dy), s);
}

QFont CanvasQFont(const TFont& f, double scale) { return CachedFont(f, scale).font; }

QString CanvasQString(const std::string& s, const TFont& f) { return ToQString(s, f); }

TSize TCanvas::TextExtent(const std::string& text) const {
  const TMadeFont& made = CachedFont(Font, 1);
  const QFontMetrics& m = made.metrics;
  return {made.Width(ToQString(text, Font)), m.ascent() + m.descent()};
}

bool TCanvas::GetCharABCWidths(uint32_t ch, TABC& abc) const {
  char32_t c = ch;
  if (IsSymbolFont(Font) && ch < 0x10000) c = SymbolChar(char16_t(ch));
  abc = CachedFont(Font, 1).CharWidths(c);
  return true;
}

void TCanvas::GetTextMetrics(int32_t& ascent, int32_t& descent, int32_t& internalLeading) const {
  const TMadeFont& made = CachedFont(Font, 1);
  const QFont& f = made.font;
  const QFontMetrics& m = made.metrics;
  ascent = m.ascent();
  descent = m.descent();
  internalLeading = std::max(0, ascent + descent - f.pixelSize());
}

TRect TCanvas::ClipRect() const {
  TSize sz = SurfaceSize();
  TRect r{0, 0, sz.cx, sz.cy};
  if (clip_) {
    r.Left = std::max(r.Left, clip_->Left);
    r.Top = std::max(r.Top, clip_->Top);
    r.Right = std::min(r.Right, clip_->Right);
    r.Bottom = std::min(r.Bottom, clip_->Bottom);
  }
  return {r.Left - viewportOrg_.x, r.Top - viewportOrg_.y, r.Right - viewportOrg_.x,
          r.Bottom - viewportOrg_.y};
}

// ---- pictures ---------------------------------------------------------------

void TCanvas::DoStretchBitmap(const TRect& dest, const TBitmap& bmp, bool transparent) {
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty()) return;
  QPoint a = op.Map({dest.Left, dest.Top}), b = op.Map({dest.Right, dest.Bottom});
  QRect r(a, b - QPoint(1, 1));
  if (r.width() < 1 || r.height() < 1) return;
  const QImage& src = RasterOf(bmp).image;
  EndTextPainter(*target_);
  QPainter p(&op.Image());
  p.setClipRect(op.Box());
  if (transparent) {
    QImage t = src.convertToFormat(QImage::Format_ARGB32);
    uint32_t key = ToRgb32(bmp.EffectiveTransparentColor()) & 0xFFFFFF;
    for (int y = 0; y < t.height(); ++y) {
      uint32_t* l = reinterpret_cast<uint32_t*>(t.scanLine(y));
      for (int x = 0; x < t.width(); ++x)
        if ((l[x] & 0xFFFFFF) == key) l[x] = 0;
    }
    p.drawImage(r, t);
  } else {
    p.drawImage(r, src);
  }
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& src, const TRect& srcRect) {
  TRasterOp op(target_, play_, viewportOrg_, clip_, playClip_);
  if (op.Empty() || !src.target_ || src.target_->image.isNull()) return;
  QPoint a = op.Map({dest.Left, dest.Top}), b = op.Map({dest.Right, dest.Bottom});
  QRect r(a, b - QPoint(1, 1));
  QRect sr(QPoint(srcRect.Left + src.viewportOrg_.x, srcRect.Top + src.viewportOrg_.y),
           QSize(srcRect.Right - srcRect.Left, srcRect.Bottom - srcRect.Top));
  if (r.width() < 1 || r.height() < 1 || sr.width() < 1 || sr.height() < 1) return;
  Changing();
  QImage piece = src.target_->image.copy(sr);  // outside the source reads as black
  if (piece.size() != r.size()) piece = piece.scaled(r.size());
  QRect vis = r & op.Box();
  QImage& dst = op.Image();
  for (int y = vis.top(); y <= vis.bottom(); ++y) {
    const uint32_t* s = reinterpret_cast<const uint32_t*>(piece.constScanLine(y - r.top())) - r.left();
    uint32_t* d = reinterpret_cast<uint32_t*>(dst.scanLine(y));
    for (int x = vis.left(); x <= vis.right(); ++x) {
      uint32_t sv = s[x] & 0xFFFFFF, dv = d[x] & 0xFFFFFF, o;
      switch (CopyMode) {
        case cmSrcInvert: o = sv ^ dv; break;
        case cmSrcAnd: o = sv & dv; break;
        case cmSrcPaint: o = sv | dv; break;
        case cmNotSrcCopy: o = ~sv; break;
        case cmDstInvert: o = ~dv; break;
        case cmBlackness: o = 0; break;
        case cmWhiteness: o = 0xFFFFFF; break;
        default: o = sv; break;
      }
      d[x] = 0xFF000000u | (o & 0xFFFFFF);
    }
  }
  Changed();
}
