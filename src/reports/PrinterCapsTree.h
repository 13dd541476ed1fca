// What a printer can do, as the rows of the capability tree and as the lines
// of the capability report: device values (sizes, resolution, colours), the
// drawing features the printer's canvas supports, papers, bins, copies,
// duplex, resolutions, orientation and the handling of TrueType fonts. The
// tree dialog shows these rows; the report is written from the tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TPrinterCapsPaper {
  std::string Name;
  int32_t Width = 0;   // 0.1 mm
  int32_t Height = 0;  // 0.1 mm
};

// The device values of a printer under the names of the system's device
// questions; -1 where the printer does not answer.
struct TPrinterCapsValues {
  int32_t DriverVersion = 0;
  int32_t Technology = 2;  // 0 plotter, 2 raster printer
  int32_t HorzSize = 0, VertSize = 0;                 // printable size, mm
  int32_t PhysicalWidth = 0, PhysicalHeight = 0;      // paper, pixels
  int32_t PhysicalOffsetX = 0, PhysicalOffsetY = 0;   // pixels
  int32_t LogPixelsX = 0, LogPixelsY = 0;             // dpi
  int32_t BitsPixel = 0, Planes = 0;
  int32_t NumBrushes = -1, NumPens = -1, NumFonts = 0, NumColors = -1;
  int32_t AspectX = 0, AspectY = 0, AspectXY = 0;
  int32_t ClipCaps = 0, RasterCaps = 0, CurveCaps = 0, LineCaps = 0, PolygonalCaps = 0, TextCaps = 0;
  std::vector<TPrinterCapsPaper> Papers;
  std::vector<std::string> Bins;  // empty names are left out of the tree
  int32_t Copies = 1;
  int32_t Duplex = 0;  // 1: prints on both sides
  std::vector<std::pair<int32_t, int32_t>> Resolutions;  // x, y dpi
  int32_t Orientation = 90;  // landscape rotation in degrees
  int32_t TrueType = 0;
};

enum class TCapsNodeKind : uint8_t { Group, Value, Check };

struct TCapsNode {
  int32_t Level = 0;  // 0 for the top-level groups
  TCapsNodeKind Kind = TCapsNodeKind::Value;
  std::string Text;
  bool Supported = false;  // check rows
};

// "label: value", "-" for a negative value.
std::string CapText(const std::string& label, int32_t value);

// The rows of the tree in tree order, texts taken from the program texts.
std::vector<TCapsNode> BuildCapsNodes(const TPrinterCapsValues& v);

// The report: the printer's name, a line of "-" as long, then one line per
// row: two blanks per level, "(*) " or "( ) " before a check row, its text.
std::vector<std::string> CapsReportLines(const std::string& printer, const std::vector<TCapsNode>& nodes);

// The report's file name: the chosen name with ".txt" for its extension.
std::string CapsReportFileName(const std::string& chosen);

// Writes the lines (line ends "\r\n") so that the file is replaced whole or
// stays as it was; false when it cannot be written.
bool WriteCapsReport(const std::string& fileName, const std::vector<std::string>& lines);
