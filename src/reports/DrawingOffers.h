// What the drawing print dialog offers for a source window: the outputs
// (printer, DXF, bitmap, metafile, JPEG), whether a 1:N scale may be set and
// the drawing moved on the page, and which option groups show. Also the
// small conversions of its file outputs and of the column check's two
// scales. Pure functions: the dialog asks them and applies the answer.
#pragma once

#include <cstdint>
#include <string>

// The output bits of the print dialogs' output byte.
constexpr uint8_t kDrawingOutScale = 0x01;
constexpr uint8_t kDrawingOutPrinter = 0x04;
constexpr uint8_t kDrawingOutDxf = 0x08;
constexpr uint8_t kDrawingOutBmp = 0x10;
constexpr uint8_t kDrawingOutWmf = 0x20;
constexpr uint8_t kDrawingOutMove = 0x40;
constexpr uint8_t kDrawingOutJpg = 0x80;

// The output chosen in the dialog.
enum class TDrawingOutput : uint8_t { Printer = 0, Dxf = 1, Bmp = 2, Wmf = 3, Jpg = 4 };

// What the source window tells about the drawing it shows.
struct TDrawingSourceState {
  // Model view: the active view's view kind (3 a perspective view) and its
  // display mode (0 wireframe, 1 hidden line, 2 solid, 3 rendered).
  int32_t ViewKind = 0;
  uint8_t RenderMode = 0;
  // Column check: the kind of the column drawing shown.
  int32_t ColumnViewKind = 0;
  // Steel joint: a drawing that can be scaled is shown (not the results page
  // and not a free view), and whether it is a raster panel.
  bool JointScalable = false;
  bool JointRaster = false;
};

// The dialog's setup for a source.
struct TDrawingOffers {
  uint8_t Outputs = 0;
  bool WindowsGroup = false;   // active or all windows
  bool ScaleGroup = false;     // 1:N or whole figure
  bool TwoScaleGroup = false;  // the column check's two scales
  int32_t HeaderTop = 176;     // top of the header group, pixels
  bool FullFigure = false;     // the whole figure is chosen by the source
};

// The outputs and groups for source kind `kind`, from the output byte as it
// stands, the output chosen and the source window's state.
TDrawingOffers DrawingSourceOffers(int32_t kind, uint8_t outputs, TDrawingOutput output,
                                   const TDrawingSourceState& state);

// The caption text id of the dialog for a source kind.
int32_t DrawingSourceCaptionText(int32_t kind);

// The DXF release of the save dialog's filter: the first filter release
// 2000 (1), any other release 12 (0).
int32_t DrawingDxfVersion(int32_t filterIndex);
// The extension of the metafile save dialog's filter: the first ".wmf"
// (a placeable Windows metafile), any other ".emf" (an enhanced metafile).
std::string DrawingMetafileExtension(int32_t filterIndex);
// The name with its extension (after the last dot of the file name)
// replaced by ext (with its dot), or ext added.
std::string DrawingOutputFileName(const std::string& fileName, const std::string& ext);

// The column check's two scales: a typed value means so many quantity units
// per paper length unit (0 mm, 1 cm, 2 in); it is kept per inch.
double DrawingTwoScalePerInch(double value, int32_t unit);
// A kept per-inch value in paper length unit `unit`.
double DrawingTwoScaleShown(double perInch, int32_t unit);
