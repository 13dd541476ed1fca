// Floating information windows: a list of lines, each a row of text cells
// with its own alignment, colour and border lines. All lines are stretched to
// one width, and the cells of lines with as many cells (within one of ten
// line groups) share their column widths. The info panel of a view is one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/markup/uTEX.h"
#include "platform/gdi/Bitmap.h"
#include "ui/controls/Floatfrm.h"

class TPaintBox;
class TPaintDevice;
class TViewPanel;

// Text placement codes (bits: 1 centre across, 2 right, 4 centre down).
constexpr int32_t kInfoAlignLeft = 4, kInfoAlignCentre = 5, kInfoAlignRight = 6;
// Cell border bits.
constexpr uint8_t kInfoBorderLeft = 1, kInfoBorderTop = 2, kInfoBorderRight = 4, kInfoBorderBottom = 8;
// "C" centred, "R" right, any other letter left.
int32_t InfoAlignmentCode(char letter);

struct TInfoCell {
  std::string Text;
  int32_t Alignment = kInfoAlignLeft;
  uint8_t Borders = 0;
  TColor Colour = clBlack;
};

struct TInfoLine {
  // A group outside 0 to 9 becomes 0.
  explicit TInfoLine(int32_t group) : Group(group >= 0 && group <= 9 ? group : 0) {}
  std::vector<TInfoCell> Cells;
  int32_t Group;
};

// The widths of cell c of lines of n cells (n 1 to 6, c 1 to n); a line of
// more cells has no widths.
class TWidthTable {
 public:
  void Clear() { widths_.fill(0); }
  float GetWidth(int32_t n, int32_t c) const;
  void SetWidth(int32_t n, int32_t c, float w);
  void Widen(int32_t n, int32_t c, float w);
  float RowTotal(int32_t n) const;
  float CellLeft(int32_t n, int32_t c) const;
  float CellRight(int32_t n, int32_t c) const { return CellLeft(n, c) + GetWidth(n, c); }
  void ScaleRow(int32_t n, float f);
  // The largest row total and its cell count (the first on ties; 0 and 0 when all are 0).
  float WidestRow(int32_t& n) const;
  // Every other row with cells is stretched to the widest row's total.
  void EqualiseRows();
  void ScaleAllTo(float w);

 private:
  static int32_t Slot(int32_t n, int32_t c);  // 0 when outside
  std::array<float, 21> widths_{};
};

class TInfoList {
 public:
  TInfoList();

  std::vector<std::unique_ptr<TInfoLine>> Lines;
  TTEX Renderer;
  std::array<std::unique_ptr<TWidthTable>, 10> WidthTables;
  int32_t Group = 0;
  int32_t LineHeight = 0;
  TCanvas* Canvas = nullptr;
  TColor BorderColour = clBtnShadow;
  int32_t CellMargin = 3;
  float TotalWidth = 0;
  int32_t LineSpacing = 90;

  // Groups outside 0 to 9 are ignored.
  void SelectGroup(int32_t g);
  TInfoLine& AddLine();
  // Nullptr outside the list.
  TInfoLine* GetLine(int32_t i) const;
  int32_t LineCount() const { return int32_t(Lines.size()); }
  void ClearLines() { Lines.clear(); }
  void ClearWidths();
  static void AddCell(TInfoLine& line, const std::string& text, char alignment, uint8_t borders, TColor colour);

  // Widths from the texts on the canvas, then every line stretched to the widest.
  void Measure();
  void Equalise();
  // Line and cell from 0.
  TRect GetCellRect(int32_t line, int32_t cell) const;
  void Paint();
  int32_t TotalHeight() const { return LineCount() * LineHeight; }

  // --- on a paint device (a metafile or a printed picture of a view), at the
  // place the window has on the screen device ---
  TPaintDevice* ScreenDevice = nullptr;
  TPaintDevice* Target = nullptr;
  double DeviceMargin = 0, DeviceLineHeight = 0, DeviceHeight = 0;
  TRect Anchor{};  // the window on the screen device, pixels
  std::array<double, 4> Box{};  // x1, y1, x2, y2 (y2 the top), target world units
  int32_t AnchorWidth() const { return Anchor.Right - Anchor.Left; }
  int32_t AnchorHeight() const { return Anchor.Bottom - Anchor.Top; }
  void MeasureOnDevice();
  void GetCellBox(int32_t line, int32_t cell, double& x1, double& y1, double& x2, double& y2) const;
  void DrawOnDevice(TPaintDevice* device, int32_t pixelsPerInch);

 private:
  TWidthTable* TableOf(const TInfoLine& line) const { return WidthTables[size_t(line.Group)].get(); }
};

class TfrmInfoListForm : public TFloatingForm {
 public:
  explicit TfrmInfoListForm(TComponent* AOwner);
  ~TfrmInfoListForm() override;

  TPaintBox* PaintBox1 = nullptr;
  std::unique_ptr<TInfoList> List;

  int32_t LineCount() const { return List ? List->LineCount() : 0; }
  // The window takes the width and height of the measured list; the list
  // paints at once, or with the window's next paint.
  void Layout(bool paintNow = true);
  // The window's image: its header and the list under it.
  std::unique_ptr<TBitmap> Picture();
  // The screen device whose pixels the window's place is read in; the
  // window's bounds less the origin give that place.
  TPaintDevice* Device = nullptr;
  int32_t OriginX = 0, OriginY = 0;
  void DrawOnDevice(TPaintDevice* device, int32_t pixelsPerInch);

 protected:
  void DoShow() override;
  // The list draws on the paint box's canvas in the list's font; false without a canvas.
  bool UseListCanvas();
};

// The info panel of a view: design code, analysis, load case, mode,
// component, perspective and shown parts.
class TfrmCommonInfo : public TfrmInfoListForm {
 public:
  using TfrmInfoListForm::TfrmInfoListForm;
  TViewPanel* View = nullptr;
  void Refresh();

 private:
  std::string CaseText() const;
  void AddResultRows(const std::function<void(int32_t caption, const std::string& value, TColor colour)>& line) const;
};
