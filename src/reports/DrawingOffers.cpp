/*
 * Works out the dialog's setup by adding, keeping or clearing bits of the output byte it is given,
 * by source kind, on top of the defaults of TDrawingOffers. An unlisted kind gets its byte back
 * unchanged and no group. The scale bit can depend on the output chosen, so the offers have to be
 * asked for again when that choice changes. The remaining functions convert filter indexes, file
 * names and scale values.
 */
#include "reports/DrawingOffers.h"

namespace {

constexpr int32_t kDrawingOffersHeaderHigh = 176;
constexpr int32_t kDrawingOffersHeaderLow = 112;

bool DrawingOffersScalable(TDrawingOutput output) {
  return output == TDrawingOutput::Printer || output == TDrawingOutput::Dxf;
}

uint8_t DrawingOffersWithScale(uint8_t outputs, bool scale) {
  return scale ? uint8_t(outputs | kDrawingOutScale) : uint8_t(outputs & ~kDrawingOutScale);
}

}  // namespace

TDrawingOffers DrawingSourceOffers(int32_t kind, uint8_t outputs, TDrawingOutput output,
                                   const TDrawingSourceState& state) {
  constexpr uint8_t files = kDrawingOutDxf | kDrawingOutBmp | kDrawingOutWmf | kDrawingOutJpg;
  TDrawingOffers o;
  o.Outputs = outputs;
  switch (kind) {
    case 0: {
      uint8_t f = outputs | kDrawingOutPrinter | files | kDrawingOutMove;
      // Scale is left for printer and DXF, outside perspective views. From an output byte of 0 a
      // wireframe view sent to the printer gets 0xFD; in display mode 3 the DXF and move bits go
      // too, which leaves 0xB5.
      const bool scale = state.ViewKind != 3 && output != TDrawingOutput::Bmp &&
                         output != TDrawingOutput::Wmf && output != TDrawingOutput::Jpg;
      f = DrawingOffersWithScale(f, scale);
      if (state.RenderMode == 3) f &= uint8_t(~kDrawingOutDxf);
      if (state.RenderMode != 0) f &= uint8_t(~kDrawingOutMove);
      o.Outputs = f;
      o.WindowsGroup = true;
      o.ScaleGroup = true;
      break;
    }
    case 1:
    case 2:
    case 3:
    case 5:
    case 9:
      // The printer is kept only if it was already offered, and the scale and move bits are
      // dropped: 0x45 becomes 0xBC.
      o.Outputs = uint8_t((outputs & kDrawingOutPrinter) | files);
      o.FullFigure = true;
      o.HeaderTop = kDrawingOffersHeaderLow;
      break;
    case 4:
      // This kind only narrows the byte and adds nothing, so 0xFD becomes 0x9C.
      o.Outputs = uint8_t(outputs & (kDrawingOutPrinter | kDrawingOutDxf | kDrawingOutBmp | kDrawingOutJpg));
      o.FullFigure = true;
      o.HeaderTop = kDrawingOffersHeaderLow;
      break;
    case 6: {
      o.Outputs = uint8_t(outputs | files | kDrawingOutMove);
      o.WindowsGroup = true;
      // Exactly one of the two scale groups shows, while the scale bit stays as it came in.
      const bool two = state.ColumnViewKind >= 2 && state.ColumnViewKind <= 4;
      o.TwoScaleGroup = two;
      o.ScaleGroup = !two;
      break;
    }
    case 7:
    case 8:
      o.Outputs = DrawingOffersWithScale(uint8_t(outputs | kDrawingOutPrinter | files | kDrawingOutMove),
                                         DrawingOffersScalable(output));
      o.ScaleGroup = true;
      break;
    case 10: {
      // The printer bit is not added here, unlike for kinds 7 and 8; it stays as the caller passed
      // it.
      uint8_t f = DrawingOffersWithScale(uint8_t(outputs | files | kDrawingOutMove),
                                         state.JointScalable && DrawingOffersScalable(output));
      if (state.JointRaster) f &= uint8_t(~kDrawingOutDxf);
      o.Outputs = f;
      o.ScaleGroup = true;
      break;
    }
    default:
      break;
  }
  return o;
}

int32_t DrawingSourceCaptionText(int32_t kind) {
  switch (kind) {
    case 1: return 3836;
    case 2: return 3837;
    case 3: return 3838;
    case 4: return 3840;
    case 5:
    case 9: return 3839;
    default: return 3835;
  }
}

int32_t DrawingDxfVersion(int32_t filterIndex) { return filterIndex == 1 ? 1 : 0; }

std::string DrawingMetafileExtension(int32_t filterIndex) { return filterIndex == 1 ? ".wmf" : ".emf"; }

// A dot before the last slash belongs to a folder: "a.b/plan" with ".dxf" becomes "a.b/plan.dxf",
// while "dir/plan.old" becomes "dir/plan.dxf".
std::string DrawingOutputFileName(const std::string& fileName, const std::string& ext) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + ext;
  return fileName.substr(0, dot) + ext;
}

// A value of 2 per mm is kept as 50.8, and 2 per cm as 5.08. DrawingTwoScaleShown must divide by
// the same factors to give back what was typed.
double DrawingTwoScalePerInch(double value, int32_t unit) {
  if (unit == 0) return value * 25.4;
  if (unit == 1) return value * 2.54;
  return value;
}

double DrawingTwoScaleShown(double perInch, int32_t unit) {
  if (unit == 0) return perInch / 25.4;
  if (unit == 1) return perInch / 2.54;
  return perInch;
}
