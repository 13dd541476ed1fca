/*
 * Builds, measures and draws the small table of captions and values that floats over a model view.
 * Lines of cells are collected first, then measured into width tables shared by lines of the same
 * group and cell count, and finally painted from those tables. The same tables serve the window in
 * pixels and a paint device in its world units, so each drawing needs a measurement in its own
 * units before it. Refresh fills the list from the view's state and Layout fits the window around
 * it.
 */
#include "ui/views/InfoList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/ValueProcs.h"
#include "graphics/devices/DevStd.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Panels.h"
#include "results/store/ResultSets.h"
#include "results/texts/CaseNames.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

// Letters other than C and R, lower case included, give left alignment.
int32_t InfoAlignmentCode(char letter) {
  if (letter == 'C') return kInfoAlignCentre;
  if (letter == 'R') return kInfoAlignRight;
  return kInfoAlignLeft;
}

// ---- TWidthTable --------------------------------------------------------------------------

int32_t TWidthTable::Slot(int32_t n, int32_t c) {
  // Rows of 1 to 6 cells lie one after the other in a single array of 21 widths: for n = 3, c = 2
  // the three widths of the shorter rows come first, giving 3 + 2 = 5. Slots count from 1, so 0
  // can mean a place that does not exist.
  if (n < 1 || n > 6 || c < 1 || c > n) return 0;
  return n * (n - 1) / 2 + c;
}

float TWidthTable::GetWidth(int32_t n, int32_t c) const {
  const int32_t s = Slot(n, c);
  // A place outside the table reads as width 0 and is ignored when written, so a line of more than
  // 6 cells gets no widths.
  return s ? widths_[size_t(s - 1)] : 0.0f;
}

void TWidthTable::SetWidth(int32_t n, int32_t c, float w) {
  if (const int32_t s = Slot(n, c)) widths_[size_t(s - 1)] = w;
}

void TWidthTable::Widen(int32_t n, int32_t c, float w) {
  // Widths only grow, so after all lines have been seen each column fits its widest text.
  if (w > GetWidth(n, c)) SetWidth(n, c, w);
}

float TWidthTable::RowTotal(int32_t n) const {
  float total = 0;
  for (int32_t c = 1; c <= n; ++c) total += GetWidth(n, c);
  return total;
}

// The left edge is the sum of the widths before the cell: with widths 40, 30 and 20 the third cell
// starts at 70.
float TWidthTable::CellLeft(int32_t n, int32_t c) const {
  float left = 0;
  for (int32_t k = 1; k < c; ++k) left += GetWidth(n, k);
  return left;
}

void TWidthTable::ScaleRow(int32_t n, float f) {
  for (int32_t c = 1; c <= n; ++c) SetWidth(n, c, GetWidth(n, c) * f);
}

// Returns the largest row total and puts its cell count in n. On a tie the smaller count wins; an
// empty table gives 0 for both.
float TWidthTable::WidestRow(int32_t& n) const {
  float widest = 0;
  n = 0;
  for (int32_t k = 1; k <= 6; ++k)
    if (const float t = RowTotal(k); t > widest) widest = t, n = k;
  return widest;
}

// Stretches the narrower rows to the widest, keeping their proportions. If two-cell rows take 40 +
// 80 = 120 and the one-cell row 60, the latter is doubled.
void TWidthTable::EqualiseRows() {
  int32_t widestRow = 0;
  const float widest = WidestRow(widestRow);
  for (int32_t k = 1; k <= 6; ++k)
    if (const float t = RowTotal(k); k != widestRow && t > 0) ScaleRow(k, widest / t);
}

void TWidthTable::ScaleAllTo(float w) {
  for (int32_t k = 1; k <= 6; ++k)
    if (const float t = RowTotal(k); t > 0) ScaleRow(k, w / t);
}

// ---- TInfoList ----------------------------------------------------------------------------

TInfoList::TInfoList() {
  Lines.reserve(50);
  // Group 0 gets its table at once, so lines added before any other selection can be measured.
  SelectGroup(0);
}

// Later lines belong to this group and share its columns. A number outside 0 to 9 keeps the
// present group, and choosing a group again keeps its table.
void TInfoList::SelectGroup(int32_t g) {
  if (g < 0 || g > 9) return;
  Group = g;
  if (!WidthTables[size_t(g)]) WidthTables[size_t(g)] = std::make_unique<TWidthTable>();
}

TInfoLine& TInfoList::AddLine() {
  Lines.push_back(std::make_unique<TInfoLine>(Group));
  // Each line is allocated on its own, so the reference stays good while further lines are added.
  return *Lines.back();
}

TInfoLine* TInfoList::GetLine(int32_t i) const {
  return i >= 0 && i < LineCount() ? Lines[size_t(i)].get() : nullptr;
}

void TInfoList::ClearWidths() {
  for (auto& t : WidthTables)
    if (t) t->Clear();
}

void TInfoList::AddCell(TInfoLine& line, const std::string& text, char alignment, uint8_t borders, TColor colour) {
  line.Cells.push_back({text, InfoAlignmentCode(alignment), borders, colour});
}

// Fills the tables and the line height in pixels. It must run after the last line is added and
// before Paint or GetCellRect; without a canvas the widths are left empty.
void TInfoList::Measure() {
  ClearWidths();
  if (!Canvas) return;
  // Measured where the renderer draws its texts, on a picture: a window's
  // canvas may have another pixel density.
  TBitmap probe(1, 1);
  probe.Canvas().Font.Assign(Canvas->Font);
  Renderer.SetDC(&probe.Canvas());
  for (const auto& line : Lines) {
    TWidthTable* t = TableOf(*line);
    if (!t) continue;
    const int32_t n = int32_t(line->Cells.size());
    for (int32_t c = 1; c <= n; ++c)
      t->Widen(n, c, float(Renderer.TextWidth(line->Cells[size_t(c - 1)].Text) + 2 * CellMargin));
  }
  // The spacing is a percentage: a text height of 15 at 120 percent gives 18 pixels. It is read
  // while the renderer still measures on the probe.
  LineHeight = int32_t(std::lround(double(Renderer.LineHeight()) * LineSpacing / 100.0));
  // The probe is destroyed at the end of this method, so the renderer must be turned back to the
  // list's canvas first.
  Renderer.SetDC(Canvas);
  Equalise();
}

// Works in two passes, because the common width is known only after every table has been evened
// out. Groups 100 and 150 wide both end at 150, so the right edges of all lines meet.
void TInfoList::Equalise() {
  TotalWidth = 0;
  for (auto& t : WidthTables) {
    if (!t) continue;
    t->EqualiseRows();
    int32_t n = 0;
    TotalWidth = std::max(TotalWidth, t->WidestRow(n));
  }
  for (auto& t : WidthTables)
    if (t) t->ScaleAllTo(TotalWidth);
}

// Line and cell count from 0 here, while the width table counts from 1, hence the added 1. A
// missing line gives an empty rectangle, and a line without a table one of zero width.
TRect TInfoList::GetCellRect(int32_t line, int32_t cell) const {
  const TInfoLine* l = GetLine(line);
  if (!l) return {};
  const TWidthTable* t = TableOf(*l);
  const int32_t n = int32_t(l->Cells.size());
  TRect r{};
  if (t) {
    r.Left = int32_t(std::nearbyint(t->CellLeft(n, cell + 1)));
    r.Right = int32_t(std::nearbyint(t->CellRight(n, cell + 1)));
  }
  r.Top = line * LineHeight;
  r.Bottom = r.Top + LineHeight;
  return r;
}

// Draws from the last measurement in pixels and measures nothing itself.
void TInfoList::Paint() {
  if (!Canvas) return;
  TCanvas& c = *Canvas;
  c.Brush.Color = clBtnFace;
  c.Pen.Color = BorderColour;
  for (int32_t i = 0; i < LineCount(); ++i) {
    const TInfoLine& line = *Lines[size_t(i)];
    for (int32_t j = 0; j < int32_t(line.Cells.size()); ++j) {
      const TInfoCell& cell = line.Cells[size_t(j)];
      const TRect r = GetCellRect(i, j);
      c.Font.Color = cell.Colour;
      Renderer.SetDC(&c);
      // The fill stays inside the cell's edges, so it does not wipe out a border already drawn by
      // a neighbouring cell.
      c.FillRect(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
      TRect text = r;
      // Left-aligned text keeps the margin on its left and right-aligned text on its right;
      // centred text uses the full cell.
      if (!(cell.Alignment & 3)) text.Left += CellMargin;
      if (cell.Alignment & 2) text.Right -= CellMargin;
      Renderer.DrawInRect(text, cell.Text, uint32_t(cell.Alignment));
      auto edge = [&c](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
      };
      if (cell.Borders & kInfoBorderLeft) edge(r.Left, r.Top, r.Left, r.Bottom);
      if (cell.Borders & kInfoBorderRight) edge(r.Right, r.Top, r.Right, r.Bottom);
      if (cell.Borders & kInfoBorderTop) edge(r.Left, r.Top, r.Right, r.Top);
      if (cell.Borders & kInfoBorderBottom) edge(r.Left, r.Bottom, r.Right, r.Bottom);
    }
  }
}

// Measures the list in the target's world units and places its box there. The pixel widths in the
// tables are overwritten, so Measure has to run again before the window is painted.
void TInfoList::MeasureOnDevice() {
  if (!Target) return;
  // One width of the letter k serves as the whole margin of a cell; the drawing puts half of it on
  // each side.
  DeviceMargin = Target->TextWidth("k");
  DeviceLineHeight = 1.1 * Target->TextHeight("k");
  DeviceHeight = LineCount() * DeviceLineHeight;
  ClearWidths();
  for (const auto& line : Lines) {
    TWidthTable* t = TableOf(*line);
    if (!t) continue;
    const int32_t n = int32_t(line->Cells.size());
    for (int32_t c = 1; c <= n; ++c)
      t->Widen(n, c, float(Target->MarkupTextWidth(line->Cells[size_t(c - 1)].Text) + DeviceMargin));
  }
  Equalise();
  // Without a screen device the sizes are known but Box keeps its former position.
  if (!ScreenDevice) return;
  // The screen's pixels in the target's world: viewport 2 of the screen
  // device over the target's window for the time of the placement.
  TViewportRec saved{};
  ScreenDevice->GetViewport(2, saved);
  // The screen device takes over the target's fit mode for the conversion; the value returned here
  // is handed back at the end.
  const uint8_t fit = ScreenDevice->SetFitMode(Target->FitMode);
  double tx1, ty1, tx2, ty2;
  Target->GetViewportWindow(2, tx1, ty1, tx2, ty2);
  ScreenDevice->DefineViewport(2, saved.Left, saved.Top, saved.Right, saved.Bottom, tx1, ty1, tx2, ty2);
  const int32_t previous = ScreenDevice->SwitchViewport(2);
  // Turns a screen pixel into the target's world through the viewport just defined, so it is valid
  // only until that viewport is put back.
  auto worldX = [this](int32_t px) {
    double x, y;
    ScreenDevice->DeviceToWorld(px, 0, x, y);
    return x;
  };
  auto worldY = [this](int32_t py) {
    double x, y;
    ScreenDevice->DeviceToWorld(0, py, x, y);
    return y;
  };
  // Despite the names, the two tests compare middles, each doubled to avoid halving. In a viewport
  // from 0 to 1000, an anchor from 700 to 900 gives 1000 < 200 + 1400, so it lies in the right
  // half.
  const bool tooWide = saved.Left + saved.Right < AnchorWidth() + 2 * Anchor.Left;
  const bool tooTall = saved.Top + saved.Bottom < AnchorHeight() + 2 * Anchor.Top;
  if (!tooWide) {
    // The list's world width seldom equals the window's, so one edge is held and the other
    // follows. In the left half the left edge stays in place; in the right half the right edge
    // does, moved inward by half a margin.
    Box[0] = worldX(Anchor.Left);
    Box[2] = Box[0] + TotalWidth;
  } else {
    Box[2] = worldX(Anchor.Right);
    Box[0] = Box[2] - TotalWidth;
    Box[0] -= DeviceMargin / 2, Box[2] -= DeviceMargin / 2;
  }
  if (!tooTall) {
    // World heights grow upward, so the box hangs down from the anchor's top in the upper half and
    // stands on its bottom in the lower half.
    Box[3] = worldY(Anchor.Top);
    Box[1] = Box[3] - DeviceHeight;
  } else {
    Box[1] = worldY(Anchor.Bottom);
    Box[3] = Box[1] + DeviceHeight;
  }
  // Viewport 2 gets its own window back before the earlier viewport and fit mode return, so later
  // drawing on the screen is not affected.
  ScreenDevice->DefineViewport(2, saved.Left, saved.Top, saved.Right, saved.Bottom, saved.XMin, saved.YMin,
                               saved.XMax, saved.YMax);
  ScreenDevice->SwitchViewport(previous);
  ScreenDevice->SetFitMode(fit);
}

void TInfoList::GetCellBox(int32_t line, int32_t cell, double& x1, double& y1, double& x2, double& y2) const {
  x1 = y1 = x2 = y2 = 0;
  const TInfoLine* l = GetLine(line);
  if (!l) return;
  const int32_t n = int32_t(l->Cells.size());
  if (const TWidthTable* t = TableOf(*l)) {
    x1 = Box[0] + t->CellLeft(n, cell + 1);
    x2 = Box[0] + t->CellRight(n, cell + 1);
  }
  y2 = Box[3] - line * DeviceLineHeight;
  y1 = y2 - DeviceLineHeight;
}

// Draws the list on another device at the place its window has over the view. Font, resolution and
// style are set before the measurement, since the text widths depend on them.
void TInfoList::DrawOnDevice(TPaintDevice* device, int32_t pixelsPerInch) {
  if (!ScreenDevice || !device) return;
  Target = device;
  TPaintDevice& d = *device;
  if (Canvas) d.Font.Assign(Canvas->Font);
  if (d.MediumKind != 0) d.Font.PixelsPerInch = pixelsPerInch;
  d.SelectStyle(26);
  ApplyColorScheme(d.MediumKind, d.DrawMode);
  MeasureOnDevice();
  d.SelectViewport(2);
  d.Brush.Style = TBrushStyle::bsSolid;
  d.Pen.Color = clBlack;
  d.Pen.Style = TPenStyle::psSolid;
  d.Pen.Width = 1;
  d.Pen.Changed();
  d.Font.Color = clBlack;
  // The device's text alignment is kept here and put back after the cells are drawn.
  const int32_t alignH = d.TextAlignH, alignV = d.TextAlignV;
  d.SetTextAlign(0, 0);  // texts hang from their point's left
  // The frame reaches two device pixels below the last line, which keeps its bottom edge clear of
  // that line.
  const double x1 = Box[0], y1 = Box[1] - d.PixelsToWorldY(2), x2 = Box[2], y2 = Box[3];
  // Medium kind 1 gets no background. The others get white, covered by light grey except in draw
  // mode 2, where the white remains.
  if (d.MediumKind != 1) {
    d.Brush.Color = clWhite;
    d.FillRect(x1, y1, x2, y2);
    if (d.DrawMode != 2) {
      d.Brush.Color = MakeColorRef(224, 224, 224);
      d.FillRect(x1, y1, x2, y2);
    }
  }
  auto edge = [&d](double a, double b, double c, double e) {
    d.MoveTo(a, b);
    d.LineTo(c, e);
  };
  edge(x1, y1, x2, y1);
  edge(x2, y1, x2, y2);
  edge(x2, y2, x1, y2);
  edge(x1, y2, x1, y1);
  for (int32_t i = 0; i < LineCount(); ++i) {
    const TInfoLine& line = *Lines[size_t(i)];
    for (int32_t j = 0; j < int32_t(line.Cells.size()); ++j) {
      const TInfoCell& cell = line.Cells[size_t(j)];
      double cx1, cy1, cx2, cy2;
      GetCellBox(i, j, cx1, cy1, cx2, cy2);
      const double w = d.MarkupTextWidth(cell.Text);
      double x = cx1 + DeviceMargin / 2;
      // The right-aligned case is tested first. For a cell from 10 to 30 with margin 2 and text
      // width 6, right gives 30 - 1 - 6 = 23, centred 10 + 7 = 17 and left 11.
      if (cell.Alignment & 2) x = cx2 - DeviceMargin / 2 - w;
      else if (cell.Alignment & 1) x = cx1 + (cx2 - cx1 - w) / 2;
      d.Font.Color = cell.Colour;
      d.MarkupTextOut(cell.Text, x, cy2);
      if (cell.Borders & kInfoBorderLeft) edge(cx1, cy1, cx1, cy2);
      if (cell.Borders & kInfoBorderRight) edge(cx2, cy1, cx2, cy2);
      if (cell.Borders & kInfoBorderTop) edge(cx1, cy2, cx2, cy2);
      if (cell.Borders & kInfoBorderBottom) edge(cx1, cy1, cx2, cy1);
    }
  }
  d.SetTextAlign(alignH, alignV);
  ApplyColorScheme(d.MediumKind, d.DrawMode);
  // Fills the tables with pixel widths again, as painting the window reads the same tables.
  Measure();
}

// ---- TfrmInfoListForm ---------------------------------------------------------------------

TfrmInfoListForm::TfrmInfoListForm(TComponent* AOwner) : TFloatingForm(AOwner), List(std::make_unique<TInfoList>()) {
  Header->SetAlign(TAlign::alTop);
  Header->SetHeight(13);
  // The form is the owner and frees the paint box. Its 10 by 10 size only lasts until Layout fits
  // it to the list.
  PaintBox1 = new TPaintBox(this);
  PaintBox1->SetParent(this);
  PaintBox1->SetBounds(0, Header->Height(), 10, 10);
  // The list's own font: the window's, plain and a little larger than its header's.
  PaintBox1->Font().Assign(Font());
  PaintBox1->Font().Style = 0;
  // A negative height sets the size of the characters themselves, without the leading above them.
  PaintBox1->Font().SetHeight(-12);
  PaintBox1->OnPaint = [this](TObject*) {
    // The canvas and font are set anew at each painting, because Refresh may have replaced the
    // list since.
    if (!List || !UseListCanvas()) return;
    List->Paint();
  };
}

// Gives the list the paint box's canvas with the list font on it. The result is false when there
// is no canvas, and painting is then skipped.
bool TfrmInfoListForm::UseListCanvas() {
  TCanvas* c = PaintBox1->Canvas();
  if (c) c->Font.Assign(PaintBox1->Font());
  if (List) List->Canvas = c;
  return c != nullptr;
}

TfrmInfoListForm::~TfrmInfoListForm() = default;

void TfrmInfoListForm::DoShow() {
  TFloatingForm::DoShow();
  Layout();
}

// Measures the list and fits the paint box, close button and window to it. It must follow each
// change of the lines.
void TfrmInfoListForm::Layout(bool paintNow) {
  if (!List) return;
  UseListCanvas();
  List->Measure();
  // An empty list leaves the window at its present size.
  if (List->TotalWidth == 0) return;
  // The right border is drawn at the total width itself, so one more pixel is needed to keep it
  // inside the box.
  const int32_t width = int32_t(std::lround(List->TotalWidth)) + 1;
  PaintBox1->SetBounds(0, Header->Height(), width, List->TotalHeight());
  btnClose->SetLeft(width - 1 - btnClose->Width());
  SetClientWidth(width);
  SetClientHeight(Header->Height() + List->TotalHeight());
  // Repaint draws before returning, while Invalidate leaves the drawing to a later paint message.
  if (paintNow)
    PaintBox1->Repaint();
  else
    PaintBox1->Invalidate();
}

void TfrmInfoListForm::DrawOnDevice(TPaintDevice* device, int32_t pixelsPerInch) {
  if (!List) return;
  List->ScreenDevice = Device;
  const TRect b = BoundsRect();
  // The anchor is the window's rectangle relative to the form's origin, the position from which
  // the list is placed on the device.
  List->Anchor = TRect{b.Left - OriginX, b.Top - OriginY, b.Right - OriginX, b.Bottom - OriginY};
  UseListCanvas();
  List->DrawOnDevice(device, pixelsPerInch);
  // Sizes and repaints the window from pixel measurements after the tables were used for the
  // device.
  Layout();
}

// Returns a picture of the window with a plain header strip, without its caption or button. It
// relies on the sizes and widths of the last Layout.
std::unique_ptr<TBitmap> TfrmInfoListForm::Picture() {
  // At least one pixel each way, so a window without size still gives a usable bitmap.
  auto b = std::make_unique<TBitmap>(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
  TCanvas& c = b->Canvas();
  c.Brush.Color = clBtnFace;
  c.FillRect(TRect{0, 0, b->Width(), b->Height()});
  c.Brush.Color = Header->Color();
  c.FillRect(TRect{0, 0, b->Width(), Header->Height()});
  if (List && List->LineCount() > 0) {
    TBitmap list(std::max(1, PaintBox1->Width()), std::max(1, PaintBox1->Height()));
    TCanvas* shown = List->Canvas;
    // Paint writes to whatever canvas the list holds, so it is lent the bitmap's. The former one
    // must return before the bitmap goes out of scope. The font is copied because a new bitmap has
    // its own.
    List->Canvas = &list.Canvas();
    List->Canvas->Font.Assign(PaintBox1->Font());
    List->Paint();
    List->Canvas = shown;
    c.Draw(PaintBox1->Left(), PaintBox1->Top(), list);
  }
  return b;
}

// ---- TfrmCommonInfo -----------------------------------------------------------------------

namespace {
constexpr TColor kNavy = 0x800000;  // red 0, green 0, blue 128
enum : int32_t {
  kTextMode = 11,
  kTextAnalysisFirst = 896,  // 896 to 900 by analysis kind 1 to 5
  kTextComponent = 901,
  kTextParts = 903,
  kTextPerspective = 905,
  kTextEnergyError = 906,
  kTextForceError = 907,
  kTextDisplacementError = 908,
  kTextConditionError = 909,
  kTextPartCount = 910,
  kTextModeError = 913,
  kTextCircularFrequency = 914,
  kTextFrequency = 915,
  kTextPeriod = 916,
  kTextEigenvalue = 917,
  kTextIterations = 918,
  kTextBucklingFactor = 927,
  kTextEnvelopeFirst = 919,  // 919 to 924 by envelope kind 1 to 6
  kTextLoadCase = 925,
  kTextDesignCode = 1085,
};

// Quantities of the mode values.
constexpr int32_t kPeriodQty = 37, kFrequencyQty = 38, kCircularFrequencyQty = 39;
constexpr double kTwoPi = 6.283185307179586477;

template <class T>
T ReadAt(const uint8_t* bytes, size_t size, size_t at) {
  T v{};
  // A record too short for the value gives zero instead of reading past its end. The bytes are
  // copied because some offsets, such as 34 or 42, are not aligned for a double.
  if (at + sizeof v <= size) std::memcpy(&v, bytes + at, sizeof v);
  return v;
}

// Error measures and ratios: three significant digits, the shortest exponent.
std::string Scientific(double x) { return FloatToStrF(x, TFloatFormat::ffExponent, 3, 0); }

// Formats a value in its quantity's unit. Infinite and undefined values become a dash, and a
// quantity without an object falls back to the exponent form.
std::string QuantityText(int32_t q, double x) {
  if (!std::isfinite(x)) return "-";
  const TMertekObj* unit = GetQuantityObject(q);
  return unit ? unit->FormatValue(x, true) : Scientific(x);
}

// The set of a mode result, or none.
const TRezgesIEredmObj* ModeSetOf(const TResultSets* sets, int32_t kind) {
  if (!sets) return nullptr;
  if (kind == 3) return sets->RezgesI.get();
  if (kind == 4) return sets->RezgesII.get();
  if (kind == 5) return sets->Stabilitas.get();
  return nullptr;
}

// Tells whether a component caption makes sense. Kind 5 falls to the default, so buckling results
// show no component line.
bool SetHoldsResults(const TResultSets* sets, int32_t kind) {
  if (!sets) return false;
  switch (kind) {
    case 1: return sets->StatikaI && sets->StatikaI->ResultCount() > 0;
    case 2: return sets->StatikaII && sets->StatikaII->ResultCount() > 0;
    case 3: case 4: {
      const TRezgesIEredmObj* set = ModeSetOf(sets, kind);
      return set && set->ModeTotal() > 0;
    }
    default: return false;
  }
}

// The page comes from a hook that may not be installed; no result page is then assumed.
bool ResultPageShown() { return ModelDesktopShell.WorkPage && ModelDesktopShell.WorkPage() >= 3; }

}  // namespace

// The case of a single result: by the result set of the analysis; the
// envelopes by their kind.
std::string TfrmCommonInfo::CaseText() const {
  std::string text;
  // An envelope has no single case, so its kind decides before the analysis does: kind 3 gives
  // text 919 + 3 - 1 = 921.
  if (View->EnvelopeKind >= 1 && View->EnvelopeKind <= 6) return DocumentText(kTextEnvelopeFirst + View->EnvelopeKind - 1);
  const TResultSets* sets = View->DataBase ? View->DataBase->ResultSets() : nullptr;
  const int32_t result = View->ResultNumber;
  switch (View->AnalysisKind) {
    case 0: case 1: GetLoadCaseName(View->CaseId, 0, text); break;
    case 2:
      if (sets && sets->StatikaII) {
        TStepRec increment{};
        sets->StatikaII->GetIncrement(result, increment);
        const double factor = ReadAt<double>(increment.data(), increment.size(), 8);
        // The name carries the load factor of the increment, read at byte 8 of its record.
        GetLoadCaseNameWithFactor(sets->StatikaII->GetResultCase(result), text, float(factor));
      }
      break;
    case 3: case 4: case 5:
      if (const TRezgesIEredmObj* set = ModeSetOf(sets, View->AnalysisKind))
        GetLoadCaseName(set->GetResultCase(result), View->AnalysisKind == 5 ? 2 : 1, text);
      break;
    default: break;
  }
  return text;
}

// Rebuilds the list from the view's present state. Must be called when the view's case, result,
// component or parts change, as nothing here watches them.
void TfrmCommonInfo::Refresh() {
  // The panel lies over its view: painted at once, it would draw the view
  // under it in the middle of a change of page or results, and the view
  // again once the change is done.
  if (!View) {
    Layout(false);
    return;
  }
  // Starting from a new list drops the old lines and widths together. The new one has no canvas
  // yet, so the next line is needed before it can measure.
  List = std::make_unique<TInfoList>();
  UseListCanvas();
  List->BorderColour = clBtnShadow;
  TKorvDataBase* db = View->DataBase;
  const TResultSets* sets = db ? db->ResultSets() : nullptr;
  // The first value line after a section starts draws the section's top border.
  bool inSection = false;
  auto startSection = [&inSection] { inSection = false; };
  // A value line: the caption in black, the value after ": " in the line's colour.
  auto valueLine = [this](int32_t caption, const std::string& value, TColor colour, uint8_t borders) {
    TInfoLine& l = List->AddLine();
    TInfoList::AddCell(l, DocumentText(caption), 'L', borders, clBlack);
    TInfoList::AddCell(l, ": " + value, 'L', borders, colour);
  };
  auto sectionLine = [&](int32_t caption, const std::string& value, TColor colour) {
    // Only the first line of a section gets the top border, so the rows after it read as one
    // block.
    valueLine(caption, value, colour, inSection ? 0 : kInfoBorderTop);
    inSection = true;
  };
  // The design code line is there even without a model, with an empty value.
  valueLine(kTextDesignCode, db ? GetCodeAbbrev(db->GetDesignCode()) : std::string(), kNavy, 0);
  const int32_t kind = View->AnalysisKind;
  if (kind >= 1 && kind <= 5)
    TInfoList::AddCell(List->AddLine(), DocumentText(kTextAnalysisFirst + kind - 1), 'C', kInfoBorderTop, kNavy);
  if (db && db->LoadCases().Count() > 0) valueLine(kTextLoadCase, CaseText(), kNavy, kInfoBorderTop);
  const TRezgesIEredmObj* modes = ModeSetOf(sets, kind);
  if (modes) {
    int32_t loadCase = 0, mode = 0;
    // The result number runs over all cases of the set; the mode number within its case is what is
    // shown.
    modes->FindResult(View->ResultNumber, loadCase, mode);
    valueLine(kTextMode, std::to_string(mode), kNavy, kInfoBorderTop);
  }
  const bool resultPage = ResultPageShown();
  if (kind != 0 && resultPage && sets) {
    startSection();
    AddResultRows(sectionLine);
  }
  startSection();
  if (View->Component > 0 && resultPage && SetHoldsResults(sets, kind)) {
    const int32_t c = View->Component;
    // Components 15 to 17 of analysis kind 1 need the influence component of the load case for
    // their label; all other labels are asked for with 1.
    const int32_t influence = kind == 1 && c >= 15 && c <= 17 && db ? db->LoadCases().GetInfluenceComponent(View->CaseId) : 1;
    std::string name;
    GetResultLabel(c, true, influence, name);
    sectionLine(kTextComponent, name, kNavy);
  }
  if (View->GetViewKind() == kViewPersp) {
    // The record begins with its name: a length byte and at most 12 characters.
    const TPerspectiveRec& r = View->PerspectiveSettings;
    // The length byte is limited to the room behind it, so a damaged record can't lead the name
    // past the field.
    const std::string name(reinterpret_cast<const char*>(r.Head) + 1, std::min<size_t>(r.Head[0], sizeof r.Head - 1));
    if (!name.empty()) sectionLine(kTextPerspective, name, kNavy);
  }
  if (View->Switches.On(swPartsDisplay)) {
    int32_t shown = 0, last = 0;
    for (int64_t p = 1; p <= View->PartsShown.Count(); ++p)
      if (View->PartsShown.GetValue(p)) ++shown, last = int32_t(p);
    std::string parts;
    // Two or more shown parts are given as a count, a single one by name; with none the line stays
    // but its value is empty.
    if (shown >= 2) parts = FormatTextArgs(DocumentText(kTextPartCount), {std::to_string(shown)});
    else if (shown == 1 && db) parts = db->Parts().GetPartName(last);
    sectionLine(kTextParts, parts, kNavy);
  }
  Layout(false);
}

// The convergence of the shown result: the error measures of a static run,
// the frequency, period and error of a vibration mode, the factor and error
// of a buckling mode.
void TfrmCommonInfo::AddResultRows(const std::function<void(int32_t, const std::string&, TColor)>& line) const {
  const TResultSets* sets = View->DataBase->ResultSets();
  const int32_t result = View->ResultNumber;
  switch (View->AnalysisKind) {
    case 1: {
      if (!sets->StatikaI) return;
      // The linear run has one step record for the whole run, so the result number plays no part
      // here.
      const TStepRec& r = sets->StatikaI->StepRecord();
      line(kTextEnergyError, Scientific(ReadAt<double>(r.data(), r.size(), 32)), kNavy);
      line(kTextForceError, Scientific(ReadAt<double>(r.data(), r.size(), 16)), kNavy);
      line(kTextConditionError, Scientific(ReadAt<double>(r.data(), r.size(), 40)), kNavy);
      return;
    }
    case 2: {
      if (!sets->StatikaII) return;
      TStepRec r{};
      TCaseParamsRec p{};
      sets->StatikaII->GetIncrement(result, r);
      // The limits belong to the requested case, while the measures come from the increment shown.
      sets->StatikaII->GetCaseParams(View->RequestedCase, p);
      // Each measure against its limit; a measure the run did not check is grey.
      auto measure = [&](int32_t caption, size_t at, size_t limitAt, size_t checkAt) {
        const double v = ReadAt<double>(r.data(), r.size(), at);
        const double limit = ReadAt<double>(p.data(), p.size(), limitAt);
        // The check flag decides before the limit does. With the flag set, 0.002 against a limit
        // of 0.001 is red, and a value equal to the limit still counts as met.
        const TColor colour = p[checkAt] == 0 ? clBtnShadow : v > limit ? clRed : kNavy;
        line(caption, Scientific(v), colour);
      };
      // The three numbers are byte offsets: the measure in the increment, then its limit and its
      // check flag in the case parameters.
      measure(kTextDisplacementError, 24, 34, 58);
      measure(kTextForceError, 16, 42, 59);
      measure(kTextEnergyError, 32, 50, 60);
      // This value has no limit in the comparison, so it keeps the normal colour.
      line(kTextConditionError, Scientific(ReadAt<double>(r.data(), r.size(), 40)), kNavy);
      return;
    }
    case 3: case 4: {
      const TRezgesIEredmObj* set = ModeSetOf(sets, View->AnalysisKind);
      if (!set) return;
      std::vector<uint8_t> r;
      set->GetMode(result, r);
      const double f = ReadAt<double>(r.data(), r.size(), 0);
      // A frequency of 2 gives a circular frequency of about 12.566, a period of 0.5 and an
      // eigenvalue of about 157.91, the square of the circular frequency.
      const double omega = kTwoPi * f;
      const double error = ReadAt<double>(r.data(), r.size(), 24);
      const double tolerance = ReadAt<double>(r.data(), r.size(), 32);
      line(kTextFrequency, QuantityText(kFrequencyQty, f), kNavy);
      // A mode without frequency has no period.
      line(kTextPeriod, f != 0 ? QuantityText(kPeriodQty, 1 / f) : std::string("-"), kNavy);
      line(kTextCircularFrequency, QuantityText(kCircularFrequencyQty, omega), kNavy);
      line(kTextEigenvalue, FloatToStrF(omega * omega, TFloatFormat::ffFixed, 6, 2), kNavy);
      // A small error alone is not enough: a mode whose frequency is practically zero is marked
      // red as well.
      const bool converged = error <= tolerance && std::fabs(f) > 1e-16;
      line(kTextModeError, Scientific(error), converged ? kNavy : clRed);
      line(kTextIterations, std::to_string(ReadAt<int16_t>(r.data(), r.size(), 48)), kNavy);
      return;
    }
    case 5: {
      if (!sets->Stabilitas) return;
      std::vector<uint8_t> r;
      sets->Stabilitas->GetMode(result, r);
      const double error = ReadAt<double>(r.data(), r.size(), 24);
      line(kTextBucklingFactor, Format("%.3f", ReadAt<double>(r.data(), r.size(), 0)), kNavy);
      line(kTextModeError, Scientific(error), error <= ReadAt<double>(r.data(), r.size(), 32) ? kNavy : clRed);
      // The buckling record keeps its iteration count as 32 bits at byte 40, unlike the vibration
      // record with 16 bits at byte 48.
      line(kTextIterations, std::to_string(ReadAt<int32_t>(r.data(), r.size(), 40)), kNavy);
      return;
    }
    default: return;
  }
}
