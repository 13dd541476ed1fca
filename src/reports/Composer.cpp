// The composer's creation, geometry, fonts, measuring canvases, page header,
// drawing primitives, the piece store and the page queries.
#include "reports/Composer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/devWMF.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/RichEdit.h"
#include "reports/GridManager.h"
#include "reports/Reporter.h"
#include "reports/TocGrid.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Document texts of the page header.
constexpr int32_t kComposerTextBanner = 649;
constexpr int32_t kComposerTextPage = 651;
constexpr int32_t kComposerTextModel = 652;
constexpr int32_t kComposerTextScale = 655;
constexpr int32_t kComposerTextColumnScale = 656;
// Program text of a drawing's document title.
constexpr int32_t kComposerTextDrawing = 3700;
// Pieces the store keeps in memory per page, and pages in memory.
constexpr int32_t kComposerPiecesPerPage = 4096;
constexpr int32_t kComposerPiecePages = 4;

// Days since 30 December 1899 as yyyy-mm-dd.
std::string ComposerShortDate(double days) {
  // Dates are split with years that start on 1 March, so the leap day is the last day of a year.
  // 25569 is 1 January 1970 in the incoming count and 719468 is that day counted from 0000-03-01.
  // Example: 45351 gives z0 = 739250, era 5, doe 8765, yoe 23, doy 365, mp 11, d 29, m 2, hence
  // 2024-02-29.
  const int64_t z0 = int64_t(std::floor(days)) - 25569 + 719468;  // days since 0000-03-01
  // An era is 400 years of 146097 days. Integer division truncates towards zero, so a negative z0
  // is lowered first to get the floor, which keeps doe within 0 to 146096.
  const int64_t era = (z0 >= 0 ? z0 : z0 - 146096) / 146097;
  const int64_t doe = z0 - era * 146097;
  // The leap days passed so far are taken out before dividing by 365; otherwise the last days of a
  // long era would count as a year too many.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next calendar year.
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(y), int(m), int(d));
  return text;
}

// Whole days in UTC, with the time of day dropped, on the same day count that ComposerShortDate
// takes.
double ComposerToday() {
  using namespace std::chrono;
  const auto secs = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  return double(secs / 86400) + 25569.0;
}

// An empty name or a size of 0 or less falls back to Times New Roman and 9 points. The resolution
// is set before the size, as in AdjustFontResolution, which later moves the font to the device's
// resolution.
void ComposerFontFromSetting(const TFontSetting& s, TFont& font) {
  font.Name = s.name.empty() ? std::string("Times New Roman") : s.name;
  font.Charset = s.charset;
  font.Color = s.color;
  font.Style = s.style;
  font.Pitch = TFontPitch(std::min<uint8_t>(s.pitch, 2));
  font.PixelsPerInch = 72;
  font.SetSize(s.size > 0 ? s.size : 9);
}

}  // namespace

// ---- Style codes ---------------------------------------------------------------

TCellStyle CellStyleOf(int32_t code) {
  TCellStyle s;
  switch (code) {
    case kCellTopRule: s.TopRule = true; break;
    case kCellMidRuleNotFirst: s.MidRuleNotFirst = true; break;
    case kCellShadedBold: s.Fill = s.Bold = true; break;
    case kCellShadedBoldTopRule: s.Fill = s.Bold = s.TopRule = true; break;
    case kCellSeparator:
    case kCellMidRule: s.MidRule = true; break;
    case kCellBold: s.Bold = true; break;
    case kCellItalicTopRule: s.Italic = s.TopRule = true; break;
    case kCellShaded: s.Fill = true; break;
    // A bar cell's text is its fill range (see ApplyFillRange), so it must not be printed or
    // measured as text.
    case kCellBar: s.PartFill = s.NoText = true; break;
    case kCellBarTopRule: s.PartFill = s.NoText = s.TopRule = true; break;
    case kCellBoldTopRule: s.Bold = s.TopRule = true; break;
    // Codes from 0 up ask for an icon; kCellNoCode and unknown negative codes end here too and
    // give a plain cell.
    default: s.Icon = code >= 0; break;
  }
  return s;
}

// A top rule alone does not make a row a keep row: kCellBarTopRule and kCellBoldTopRule set
// TopRule in CellStyleOf but give false here.
bool IsKeepCode(int32_t code) {
  return code == kCellTopRule || code == kCellShadedBoldTopRule || code == kCellItalicTopRule;
}

// Example: a rectangle from 100 to 300 with "25;75" becomes 150 to 250. Reversed bounds are
// swapped, and top and bottom stay as they are.
TRect ApplyFillRange(const TRect& r, const std::string& text) {
  const size_t semi = text.find(';');
  if (semi == std::string::npos) return r;
  auto number = [](const std::string& s, int32_t& v) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    if (b == e) return false;
    char* end = nullptr;
    const std::string t = s.substr(b, e - b);
    const long n = std::strtol(t.c_str(), &end, 10);
    // The whole trimmed part must be a number, so "25%" is refused. The limit of one million also
    // turns away values that would not fit the narrower result.
    if (!end || *end != 0 || n < -1000000 || n > 1000000) return false;
    v = int32_t(n);
    return true;
  };
  int32_t a = 0, b = 0;
  if (!number(text.substr(0, semi), a) || !number(text.substr(semi + 1), b)) return r;
  if (b < a) std::swap(a, b);
  a = std::max(a, 0);
  b = std::min(b, 100);
  // A range that lies wholly outside 0 to 100 collapses to zero width: "-20;-10" becomes 0 and 0.
  if (b < a) b = a;
  const int32_t w = r.Right - r.Left;
  // Both edges are computed from the left side, so "0;33" and "33;100" meet at the same pixel. The
  // 64-bit product is needed because a can still be far above 100 here.
  return {r.Left + int32_t(int64_t(w) * a / 100), r.Top, r.Left + int32_t(int64_t(w) * b / 100), r.Bottom};
}

// ---- Piece store -----------------------------------------------------------------

TSwapBlock::TSwapBlock() {
  // With 41 bytes a piece, four pages of 4096 keep 16384 pieces, 656 KB, in memory.
  CreateSwapped(int32_t(sizeof(TComposerPiece)), kComposerPiecesPerPage, kComposerPiecePages, 0);
}

TSwapBlock::~TSwapBlock() = default;

// Returns a copy of the record; a change to it reaches the store only through SetPiece. Pieces are
// numbered from 1 to Count().
TComposerPiece TSwapBlock::Piece(int64_t i) const {
  TComposerPiece p{};
  Get(i, &p);
  return p;
}

// Table pieces refer to grids by number, so the grid table may be emptied only together with the
// pieces. Numbering then starts again at 1.
void TSwapBlock::ClearPieces() {
  Clear();
  grids_.clear();
  FItemFirstPages.clear();
}

// The store keeps bare pointers and does not own the grids, so a grid must outlive the pieces that
// name it.
int32_t TSwapBlock::GridNumber(TTmrDrawGrid* grid) {
  for (size_t i = 0; i < grids_.size(); ++i)
    if (grids_[i] == grid) return int32_t(i + 1);
  grids_.push_back(grid);
  return int32_t(grids_.size());
}

TTmrDrawGrid* TSwapBlock::GridOf(int32_t number) const {
  return number >= 1 && size_t(number) <= grids_.size() ? grids_[size_t(number - 1)] : nullptr;
}

// Reads the whole store in order, and the results are the pages of the first and last match in
// that order, not the smallest and largest page.
void TSwapBlock::GetItemPages(int32_t key, int32_t& first, int32_t& last) const {
  first = last = 0;
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    const TComposerPiece p = Piece(i);
    if (p.ItemKey != key) continue;
    if (!any) first = p.Page;
    last = p.Page;
    any = true;
  }
}

int32_t TSwapBlock::ItemPageCount(int32_t key) const {
  int32_t first = 0, last = 0;
  bool any = false;
  // The key is looked for first because GetItemPages answers 0 and 0 for a missing key, which
  // would count as 0 - 0 + 1 = 1 page.
  for (int64_t i = 1; i <= Count() && !any; ++i) any = Piece(i).ItemKey == key;
  if (!any) return 0;
  GetItemPages(key, first, last);
  return last - first + 1;
}

void TSwapBlock::ShiftPages(int32_t n) {
  for (int64_t i = 1; i <= Count(); ++i) {
    TComposerPiece p = Piece(i);
    p.Page += n;
    SetPiece(i, p);
  }
}

void TSwapBlock::RebaseItemPages(int32_t key, int32_t n) {
  int32_t first = 0, last = 0;
  // The old first page is read before the loop, since the loop overwrites the pages it comes from.
  // Example: pages 7 and 8 with n = 1 become 1 and 2.
  GetItemPages(key, first, last);
  for (int64_t i = 1; i <= Count(); ++i) {
    TComposerPiece p = Piece(i);
    if (p.ItemKey != key) continue;
    p.Page = p.Page - first + n;
    SetPiece(i, p);
  }
}

// The shift must come first: it moves all pieces, the contents too, and the second step then puts
// the contents into the gap. Example: items on pages 1 to 5 and contents on 6 and 7 become 3 to 7
// and 8 and 9, then the contents become 1 and 2. Without contents both steps change nothing.
void TSwapBlock::MoveContentsToFront() {
  ShiftPages(ItemPageCount(-1));
  RebaseItemPages(-1, 1);
}

// Copies page numbers as they are now. ShiftPages and RebaseItemPages do not update the table, so
// it has to be built after the last renumbering. Contents pieces (-1) and pieces without an item
// (0) are passed over.
void TSwapBlock::BuildItemFirstPages(int32_t itemCount) {
  FItemFirstPages.assign(size_t(std::max(itemCount, 0)), 0);
  int32_t lastKey = 0;
  for (int64_t i = 1; i <= Count(); ++i) {
    const TComposerPiece p = Piece(i);
    if (p.ItemKey != lastKey && p.ItemKey > 0 && size_t(p.ItemKey) <= FItemFirstPages.size() &&
        FItemFirstPages[size_t(p.ItemKey - 1)] == 0)
      FItemFirstPages[size_t(p.ItemKey - 1)] = p.Page;
    lastKey = p.ItemKey;
  }
}

// For a number outside the store the result is false and the three outputs keep their old values.
bool TSwapBlock::GetPosition(int64_t i, int32_t& page, int32_t& x, int32_t& y) const {
  if (i < 1 || i > Count()) return false;
  const TComposerPiece p = Piece(i);
  page = p.Page;
  x = p.X;
  y = p.Y;
  return true;
}

int32_t TSwapBlock::GetItemPageIndex(int64_t i) const { return i >= 1 && i <= Count() ? Piece(i).PageIndex : 0; }

void TSwapBlock::SetItemPageIndex(int64_t i, int32_t pageIndex) {
  if (i < 1 || i > Count()) return;
  TComposerPiece p = Piece(i);
  // Clamped before narrowing to 16 bits: 70000 is stored as 65535, where a bare cast would wrap it
  // to 4464.
  p.PageIndex = uint16_t(std::clamp(pageIndex, 0, 65535));
  SetPiece(i, p);
}

// ---- Creation ------------------------------------------------------------------------

TComposer::TComposer(TPrinter* printer) : FPrinter(printer) {
  FDate = ComposerToday();
  FPrintList = std::make_unique<TSwapLong>();
  FPrintList->Create(sizeof(int32_t));
  // Built once from the version fields' starting values. Setting those fields later changes the
  // header banner, but does not by itself change this text, which NewPageCanvas passes to its
  // metafile canvases.
  FOwnerText = FormatTextArgs(ProgramText(3841), {std::to_string(FVersionMajor), std::to_string(FVersionMinor)});
  UpdateDevice();
  LoadFonts();
  FRemeasure = true;
}

// The canvas goes first because it draws into the page metafile. With FDiscardPage off the
// metafile is not deleted and only the pointer is dropped, so it must have another owner by then.
TComposer::~TComposer() {
  ReleaseCanvas();
  if (FPageMetafile && FDiscardPage) delete FPageMetafile;
  FPageMetafile = nullptr;
}

// ---- Setup ---------------------------------------------------------------------------

void TComposer::SetGrid(TTmrDrawGrid* grid) {
  FGrid = grid;
  FRemeasure = true;
}

// The first grid also becomes the current one; an empty list leaves the current grid as it was.
void TComposer::SetGrids(const std::vector<TTmrDrawGrid*>& grids) {
  FGrids = grids;
  FAllowBlocks = true;
  if (!FGrids.empty()) SetGrid(FGrids.front());
}

// Only grids already in the list get the text as their second title, so the list has to be set
// first.
void TComposer::SetComment(const std::string& text) {
  FGridComment = text;
  for (TTmrDrawGrid* g : FGrids)
    if (g) g->Title2 = text;
}

void TComposer::SetReporter(TReporter* reporter) {
  FReporter = reporter;
  // Clearing the reporter keeps the last model, so the header can still show its file name and
  // lines.
  if (reporter) FDataBase = &reporter->Database();
}

void TComposer::InvalidateLayout(bool alsoGrids) {
  FRemeasure = true;
  if (!alsoGrids) return;
  // The current grid may have been set by SetGrid alone and be missing from the list, so it is
  // invalidated separately.
  if (FGrid) FGrid->InvalidatePrintWidths();
  for (TTmrDrawGrid* g : FGrids)
    if (g) g->InvalidatePrintWidths();
  if (FReporter) FReporter->GridManager().InvalidateColumnWidths();
}

void TComposer::LoadFonts() {
  // The seven print fonts: body, banner, caption, second header line,
  // column headers, first header line, remark.
  static constexpr std::array<int32_t, kFontCount> entries = {
      fePrinterHeader, fePrinterSmall, fePrinter, feFixedItalic, fePrinterTitle, fePrinterProject, fePrinterRemark};
  for (int32_t k = 0; k < kFontCount; ++k) ComposerFontFromSetting(ProgramFonts[entries[size_t(k)]], FFonts[size_t(k)]);
  // Column widths cached in the grids were measured with the old fonts, so they are dropped as
  // well.
  InvalidateLayout(true);
}

void TComposer::SetPreviewPage(int32_t n) {
  if (n == 0) {
    FPreviewPage = 0;
    return;
  }
  // std::clamp needs a lower bound not above the upper one; the inner max ensures that when the
  // last page lies before the first. Page 0 is handled above, so it is not raised to the first
  // page.
  FPreviewPage = std::clamp(n, FFirstPage, std::max(FFirstPage, FLastPage));
}

// A resolution of 0 or less becomes 300 because the pixel conversions divide by it. A reference
// canvas that exists is updated in place, since page canvases were given its address. An open page
// canvas keeps its size until it is released or replaced.
void TComposer::SetDevice(const TComposerDevice& device) {
  device_ = device;
  if (device_.DpiX <= 0) device_.DpiX = 300;
  if (device_.DpiY <= 0) device_.DpiY = 300;
  if (reference_) {
    reference_->PixelsPerInchX = device_.DpiX;
    reference_->PixelsPerInchY = device_.DpiY;
  }
  FRemeasure = true;
}

// ---- Geometry ---------------------------------------------------------------------------

int32_t TComposer::MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = int64_t(a) * b;
  const int64_t half = (c < 0 ? -int64_t(c) : int64_t(c)) / 2;
  const bool negative = (p < 0) != (c < 0);
  const int64_t q = ((p < 0 ? -p : p) + half) / (c < 0 ? -int64_t(c) : int64_t(c));
  return int32_t(negative ? -q : q);
}

// An inch is 254 tenths of a millimetre, and 1440 twips in the twip conversions below. Each
// conversion rounds, so chains of them can drift by a unit.
int32_t TComposer::TenthsToPixelsX(int32_t tenths) const { return MulDiv(tenths, device_.DpiX, 254); }
int32_t TComposer::TenthsToPixelsY(int32_t tenths) const { return MulDiv(tenths, device_.DpiY, 254); }
int32_t TComposer::PixelsToTenthsX(int32_t pixels) const { return MulDiv(pixels, 254, device_.DpiX); }
int32_t TComposer::PixelsToTenthsY(int32_t pixels) const { return MulDiv(pixels, 254, device_.DpiY); }
int32_t TComposer::PixelsToTwips(int32_t pixels, bool vertical) const {
  return MulDiv(pixels, 1440, vertical ? device_.DpiY : device_.DpiX);
}
int32_t TComposer::TwipsToPixels(int32_t twips, bool vertical) const {
  return MulDiv(twips, vertical ? device_.DpiY : device_.DpiX, 1440);
}

int32_t TComposer::PhysicalWidth() const { return PixelsToTenthsX(device_.PhysicalWidth); }
int32_t TComposer::PhysicalHeight() const { return PixelsToTenthsY(device_.PhysicalHeight); }
int32_t TComposer::PhysicalOffsetX() const { return PixelsToTenthsX(device_.OffsetX); }
int32_t TComposer::PhysicalOffsetY() const { return PixelsToTenthsY(device_.OffsetY); }

// The margins are in the order left, top, right, bottom, in 0.1 mm. The subtraction is done in
// tenths and converted once: the default 2480 pixels are 2100 tenths, less 254 and 200 leaves
// 1646, or 1944 pixels.
int32_t TComposer::PrintableWidth(bool tenths) const {
  const int32_t w = PhysicalWidth() - FMargins[0] - FMargins[2];
  return tenths ? w : TenthsToPixelsX(w);
}

int32_t TComposer::PrintableHeight(bool tenths) const {
  const int32_t h = PhysicalHeight() - FMargins[1] - FMargins[3];
  return tenths ? h : TenthsToPixelsY(h);
}

// Margins count from the paper's edge but the page origin is the printable corner, so the
// unprintable offset is taken off. The default 254 gives 300 pixels, or 250 with an offset of 50;
// a margin smaller than the offset gives a negative edge.
int32_t TComposer::LeftEdge() const { return TenthsToPixelsX(FMargins[0]) - device_.OffsetX; }
int32_t TComposer::RightEdge() const { return LeftEdge() + PrintableWidth(); }
int32_t TComposer::TopEdge() const { return TenthsToPixelsY(FMargins[1]) - device_.OffsetY; }
int32_t TComposer::BottomEdge() const { return TopEdge() + PrintableHeight(); }
int32_t TComposer::CellPadding() const { return TenthsToPixelsX(25); }
int32_t TComposer::LineGap() const { return TenthsToPixelsY(20); }
int32_t TComposer::SectionGap() const { return TenthsToPixelsY(50); }
// At low resolutions a tenth of a millimetre rounds to 0 pixels (at 100 dpi, for example), so a
// pen unit is held at one pixel or more.
int32_t TComposer::PenUnitX() const { return std::max(1, TenthsToPixelsX(1)); }
int32_t TComposer::PenUnitY() const { return std::max(1, TenthsToPixelsY(1)); }
int32_t TComposer::PageMetafileWidth() const { return device_.PhysicalWidth - 2 * device_.OffsetX; }
int32_t TComposer::PageMetafileHeight() const { return device_.PhysicalHeight - 2 * device_.OffsetY; }

// ---- Fonts and canvases --------------------------------------------------------------------

TCanvas& TComposer::ReferenceCanvas() {
  if (!reference_) {
    reference_ = std::make_unique<TCanvas>();
    reference_->PixelsPerInchX = device_.DpiX;
    reference_->PixelsPerInchY = device_.DpiY;
  }
  return *reference_;
}

void TComposer::AdjustFontResolution(TFont& font) const {
  const int32_t dpi = device_.DpiY > 0 ? device_.DpiY : 300;
  if (font.PixelsPerInch == dpi) return;
  // The size is read under the old resolution and set again under the new one, so the font keeps
  // its point size while its pixel height changes.
  const int32_t size = font.Size();
  font.PixelsPerInch = dpi;
  font.SetSize(size);
}

// Makes a font current and refreshes what depends on it: FTextMetrics and the canvas of the markup
// formatter. The stored font itself is converted, so later calls at the same resolution skip that
// work. Without a canvas nothing changes and the metrics stay as they were.
void TComposer::SelectFont(int32_t k) {
  if (!FCanvas) return;
  if (k >= 0 && k < kFontCount) {
    TFont& f = FFonts[size_t(k)];
    AdjustFontResolution(f);
    FCanvas->Font.Assign(f);
    FCanvas->Font.Changed();
  } else {
    AdjustFontResolution(FCanvas->Font);
  }
  FCanvas->GetTextMetrics(FTextMetrics.Ascent, FTextMetrics.Descent, FTextMetrics.InternalLeading);
  FTextMetrics.Height = FTextMetrics.Ascent + FTextMetrics.Descent;
  FTextMetrics.ExternalLeading = 0;
  FTEX.SetDC(FCanvas);
}

// Replaces the current page canvas and metafile. With FDiscardPage on the old metafile is deleted;
// with it off the pointer is just overwritten, so it must have been taken over before. The body
// font is selected at the end so that metrics are valid at once.
void TComposer::NewPageCanvas() {
  ReleaseCanvas();
  if (FPageMetafile && FDiscardPage) delete FPageMetafile;
  FPageMetafile = new TMetafile();
  FPageMetafile->SetWidth(PageMetafileWidth());
  FPageMetafile->SetHeight(PageMetafileHeight());
  ownCanvas_ = std::make_unique<TMetafileCanvas>(*FPageMetafile, &ReferenceCanvas(), FOwnerText, FFileText);
  FCanvas = ownCanvas_.get();
  FCanvas->Brush.Style = TBrushStyle::bsClear;
  FCanvas->SetBkMode(TRANSPARENT);
  SelectFont(kFontBody);
}

void TComposer::ReleaseCanvas() {
  // A canvas that was lent from outside stays in FCanvas; only the composer's own one is cleared,
  // before it is destroyed.
  if (ownCanvas_ && FCanvas == ownCanvas_.get()) FCanvas = nullptr;
  // The canvas must be gone before the metafile below is deleted or resized, because it was
  // created on that metafile.
  ownCanvas_.reset();
  FTEX.SetDC(nullptr);
  if (!FPageMetafile) return;
  if (FDiscardPage) {
    delete FPageMetafile;
    FPageMetafile = nullptr;
  } else {
    FPageMetafile->SetWidth(PageMetafileWidth());
    FPageMetafile->SetHeight(PageMetafileHeight());
  }
}

// ---- Drawing primitives -------------------------------------------------------------------

void TComposer::MoveDown(int32_t dy) { FY += dy; }

int32_t TComposer::TextWidth(const std::string& text) { return FCanvas ? FCanvas->TextWidth(text) : 0; }

// The sample has an ascender and a descender, so the line height does not depend on the text
// printed.
int32_t TComposer::TextHeight() { return FCanvas ? FCanvas->TextHeight("fg") : 0; }

// An empty or reversed span draws nothing, which the header relies on when its banner leaves no
// room for the bar.
void TComposer::DrawBar(int32_t x0, int32_t x1, int32_t y, int32_t height) {
  if (!FDrawing || !FCanvas || x1 <= x0) return;
  const TBrush saved = FCanvas->Brush;
  FCanvas->Brush.Style = TBrushStyle::bsSolid;
  FCanvas->Brush.Color = clSilver;
  FCanvas->FillRect({x0, y, x1, y + height});
  FCanvas->Brush.Style = saved.Style;
  FCanvas->Brush.Color = saved.Color;
  // Text that follows must not paint a background, so transparent mode is set again after the
  // brush changes.
  FCanvas->SetBkMode(TRANSPARENT);
}

void TComposer::TextLine(const std::string& text) {
  if (FDrawing && FCanvas && !text.empty()) {
    FCanvas->SetTextAlign(TA_LEFT | TA_TOP);
    FCanvas->TextOut(FX, FY, text);
  }
  // The position moves on even when nothing is drawn or the text is empty, so that measuring and
  // drawing arrive at the same y.
  FY += TextHeight();
}

void TComposer::TextOutLeft(int32_t x, const std::string& text) {
  if (!FDrawing || !FCanvas) return;
  FCanvas->SetTextAlign(TA_LEFT | TA_TOP);
  FCanvas->TextOut(x, FY, text);
}

// The alignment stays left and the measured width is subtracted, so the selected font must be the
// one the text is drawn in. FY does not move, which lets several texts share a line.
void TComposer::TextOutRight(int32_t x, const std::string& text) {
  if (!FDrawing || !FCanvas) return;
  FCanvas->SetTextAlign(TA_LEFT | TA_TOP);
  FCanvas->TextOut(x - TextWidth(text), FY, text);
}

void TComposer::TextOutCentered(int32_t x, const std::string& text) {
  if (!FDrawing || !FCanvas) return;
  FCanvas->SetTextAlign(TA_LEFT | TA_TOP);
  FCanvas->TextOut(x - TextWidth(text) / 2, FY, text);
}

void TComposer::HorizontalRule(int32_t x0, int32_t x1, int32_t y, int32_t penUnits) {
  if (!FDrawing || !FCanvas || !FRules) return;
  // Rules are filled rectangles centred on y, at least one pixel thick: a height of 3 at y = 100
  // fills from 99 up to, but not including, 102.
  const int32_t h = std::max(1, penUnits * PenUnitY());
  const TBrush saved = FCanvas->Brush;
  FCanvas->Brush.Style = TBrushStyle::bsSolid;
  FCanvas->Brush.Color = clBlack;
  FCanvas->FillRect({x0, y - h / 2, x1, y - h / 2 + h});
  FCanvas->Brush.Style = saved.Style;
  FCanvas->Brush.Color = saved.Color;
  FCanvas->SetBkMode(TRANSPARENT);
}

void TComposer::VerticalRule(int32_t x, int32_t y0, int32_t y1, int32_t penUnits) {
  if (!FDrawing || !FCanvas || !FRules) return;
  // Thickness uses the horizontal pen unit here, so rules of both directions look equally thick
  // when the two resolutions differ.
  const int32_t w = std::max(1, penUnits * PenUnitX());
  const TBrush saved = FCanvas->Brush;
  FCanvas->Brush.Style = TBrushStyle::bsSolid;
  FCanvas->Brush.Color = clBlack;
  FCanvas->FillRect({x - w / 2, y0, x - w / 2 + w, y1});
  FCanvas->Brush.Style = saved.Style;
  FCanvas->Brush.Color = saved.Color;
  FCanvas->SetBkMode(TRANSPARENT);
}

// ---- Page header ------------------------------------------------------------------------------

std::string TComposer::ModelFileName() const {
  if (!FDataBase) return {};
  const std::string name = FDataBase->GetFileName();
  return std::filesystem::path(name).filename().string();
}

void TComposer::ModelHeaderLines(std::string& first, std::string& second) const {
  // Without a model both lines stay empty, but the full header still takes up their height.
  first.clear();
  second.clear();
  if (!FDataBase) return;
  first = FDataBase->ProjectData.First.Get();
  second = FDataBase->ProjectData.Second.Get();
}

// Serves both measuring and drawing: the same steps move FY in each case and the result is the y
// where the page body starts. While drawing, the page number comes from FPageNumber, otherwise
// from the layout's FPage.
int32_t TComposer::DrawPageHeader() {
  FX = LeftEdge();
  FY = TopEdge();
  // Contents pages carry no header.
  if (FItem == -1 && !FDrawing) return TopEdge();
  if (!FCanvas) return TopEdge();
  const int32_t page = FDrawing ? FPageNumber : FPage;
  std::string banner = FormatTextArgs(DocumentText(kComposerTextBanner),
                                      {std::to_string(FVersionMajor), std::to_string(FVersionMinor), FVersionBuild});
  const std::string pageText = FormatTextArgs(DocumentText(kComposerTextPage), {std::to_string(page)});
  if (FFullHeader) {
    SelectFont(kFontBanner);
    const int32_t bw = TextWidth(banner);
    DrawBar(LeftEdge(), RightEdge() - bw - CellPadding(), FY, TenthsToPixelsY(15));
    TextOutRight(RightEdge(), banner);
    FY += TextHeight();
    FY += LineGap();
    std::string line1, line2;
    ModelHeaderLines(line1, line2);
    FX = LeftEdge();
    SelectFont(kFontModel1);
    TextLine(line1);
    FX = LeftEdge();
    SelectFont(kFontModel2);
    TextLine(line2);
    FX = LeftEdge();
    TextOutRight(RightEdge(), pageText);
    // The date is placed left of the room a five-digit page number needs, so it stays put from
    // page 9 to page 10.
    const std::string widest = FormatTextArgs(DocumentText(kComposerTextPage), {"99999"});
    TextOutRight(RightEdge() - TextWidth(widest) - CellPadding(), ComposerShortDate(FDate));
    const std::string label = DocumentText(kComposerTextModel) + " ";
    TextOutLeft(LeftEdge(), label);
    // Line height and label width are taken before bold is switched on, as the label is drawn in
    // the plain font and the name starts right after it.
    const int32_t lineHeight = TextHeight();
    const int32_t nameX = LeftEdge() + TextWidth(label);
    FCanvas->Font.Style = FCanvas->Font.Style | fsBold;
    std::string name = ModelFileName();
    const bool columnCheck = (FSource & 0x7F) == 6;
    // A positive FScale takes precedence over the column check's actual scale, so the two notes do
    // not appear together.
    if (FScale > 0)
      name += "   " + FormatTextArgs(DocumentText(kComposerTextScale), {std::to_string(FScale)});
    else if (columnCheck && (FColumnCheckView == 0 || FColumnCheckView == 5))
      name += "   " + FormatTextArgs(DocumentText(kComposerTextColumnScale), {std::to_string(FActualScale)});
    if (columnCheck && FColumnCheckView >= 2 && FColumnCheckView <= 4 && !FHeaderNote.empty())
      name += "   " + FHeaderNote;
    TextOutLeft(nameX, name);
    FCanvas->Font.Style = FCanvas->Font.Style & ~TFontStyles(fsBold);
    FY += lineHeight;
    FX = LeftEdge();
    SelectFont(kFontRemark);
    TextLine(FComment);
    FY += LineGap() / 2;
    DrawBar(LeftEdge(), RightEdge(), FY, TenthsToPixelsY(15));
    FY += TenthsToPixelsY(15);
  } else {
    SelectFont(kFontBanner);
    banner += " \xC2\xB7 " + pageText;
    TextOutRight(RightEdge(), banner);
    FY += TextHeight();
  }
  // Callers get the body font and its metrics back, whichever header form was drawn.
  SelectFont(kFontBody);
  FX = LeftEdge();
  return FY;
}

int32_t TComposer::HeaderBottom() { return DrawPageHeader(); }

// ---- Queries --------------------------------------------------------------------------------------

int32_t TComposer::PageOfRow(int32_t row) const {
  for (int64_t i = 1; i <= FPieces.Count(); ++i) {
    const TComposerPiece p = FPieces.Piece(i);
    if (p.Kind == cpkTable && p.Second <= row && row <= p.LastRow) return p.PageIndex;
  }
  return 0;
}

int32_t TComposer::PageOfCurrentRow() const {
  if (!FGrid) return 1;
  // Converts a grid row to a table row counted from 1 after the fixed rows: row 3 with 2 fixed
  // rows is table row 2.
  return PageOfRow(FGrid->Row() - FGrid->FixedRows() + 1);
}

void TComposer::GetPageRowRange(int32_t page, int32_t& first, int32_t& last) const {
  first = last = 0;
  bool any = false;
  for (int64_t i = 1; i <= FPieces.Count(); ++i) {
    const TComposerPiece p = FPieces.Piece(i);
    if (p.Page != page || p.Kind != cpkTable) continue;
    // A page can hold several pieces of a table, so the range is widened over them. The flag lets
    // the first piece replace the starting 0, which would otherwise remain the minimum.
    if (!any || p.Second < first) first = p.Second;
    if (!any || p.LastRow > last) last = p.LastRow;
    any = true;
  }
}

int32_t TComposer::ItemFirstPage(int32_t n) const {
  const std::vector<int32_t>& t = FPieces.FItemFirstPages;
  if (n < 1 || size_t(n) > t.size()) return 0;
  if (t[size_t(n - 1)] <= 0) return 0;
  // Turns the stored page into the printed number: page 3 with a first page number of 10 prints as
  // 12. Items without pieces give 0 above.
  return t[size_t(n - 1)] + FFirstPageNumber - 1;
}

int32_t TComposer::ContentsPageCount() const { return FReporter ? FPieces.ItemPageCount(-1) : 0; }

std::string TComposer::GetJobTitle(int32_t kind) const {
  const std::string second = kind == 0 ? (FGrid ? FGrid->Title1 : std::string()) : ProgramText(kComposerTextDrawing);
  return ModelFileName() + "\n" + second;
}

std::string TComposer::GetDocumentTitle(int32_t kind) const {
  const std::string second = kind == 0 ? (FGrid ? FGrid->Title1 : std::string()) : ProgramText(kComposerTextDrawing);
  return ModelFileName() + ", " + second;
}

// A formatter set from outside takes precedence; otherwise one is made at the first call and kept
// for later ones.
TRichEdit& TComposer::Formatter() {
  if (FFormatter) return *FFormatter;
  if (!ownFormatter_) ownFormatter_ = std::make_unique<TRichEdit>(nullptr);
  return *ownFormatter_;
}
