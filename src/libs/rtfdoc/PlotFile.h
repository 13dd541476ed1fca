// Plot files of the calculating programs: binary files of pen and drawing
// records in drawing units, turned into a metafile that the document embeds
// as a picture. The drawing is scaled to whole metafile units of at most
// 16383 across, with y downwards and a margin of 1 % round it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi/Metafile.h"
#include "platform/types/GraphicsTypes.h"

namespace zelrtf {

// Record types of a plot file.
enum TPlotRecordType : int16_t {
  kPlotExtent = 0,
  kPlotPenMove = 1,
  kPlotPenSelect = 4,
  kPlotText = 5,
  kPlotNumber = 6,
  kPlotLineStyle = 11,
  kPlotCircle = 12,
  kPlotArc = 13,
  kPlotPolygon = 14,
  kPlotFilledPolygon = 15,
  kPlotFilledCircle = 16,
  kPlotLine = 17,
  kPlotRectangle = 18
};
// Subtypes of a pen move, and of the extent group's description record.
constexpr int16_t kPlotDraw = 2;
constexpr int16_t kPlotMove = 3;
constexpr int16_t kPlotDescription = 3;
constexpr int kPlotPenCount = 16;

// A pen of the settings: colour and width in thousandths of the smaller
// half extent of the drawing.
struct TPlotPen {
  TColor Color = clBlack;
  uint32_t Width = 0;
};
using TPlotPens = std::array<TPlotPen, kPlotPenCount>;

// The drawing extent in drawing units.
struct TPlotExtent {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// A pen from its settings text: red, green, blue (each modulo 256) and the
// width, separated by blanks; what is missing or not a number counts 0.
TPlotPen ParsePlotPen(const std::string& text);
// Pens 1 to 16 from the settings: read(k) gives the text of pen k, empty for
// none (black, width 0).
TPlotPens PlotPensFrom(const std::function<std::string(int pen)>& read);

// Pens 1 to 16 of Zel.ini: keys "Farbe1" to "Farbe16" of section "start".
TPlotPens PlotPensFromSettings();

// The companion text file of a plot file without extent records: the path up
// to the first '.' of the file's name (the whole path without one) and "a".
std::string PlotCompanionPath(const std::string& plotPath);
// The extent from the companion's first line: four numbers that start at the
// character positions 8, 27, 46 and 65. Nothing when the line is too short,
// a number is missing or one is not finite.
std::optional<TPlotExtent> ParsePlotCompanionLine(const std::string& line);

// The scale of a drawing: 1000, divided by ten while it makes the larger
// side of the drawing more than 16383 units.
double PlotScale(const TPlotExtent& extent);

// Converts plot-file bytes. companion gives the extent when the bytes do not
// begin with it (called at most once). Nothing, and no picture, when there is
// no extent, an extent is not finite, a record's length is below its header
// or past the end of the bytes, or a count or field reaches past its record.
std::unique_ptr<TMetafile> ConvertPlotBytes(
    const uint8_t* data, size_t size, const TPlotPens& pens,
    const std::function<std::optional<TPlotExtent>()>& companion);

// Converts a plot file; the companion file is read when needed. Nothing when
// the file or a needed companion cannot be read or the file is damaged.
std::unique_ptr<TMetafile> ConvertPlotFile(const std::string& path, const TPlotPens& pens);

}  // namespace zelrtf
