/*
 * Turns a printer's device values into the rows of the capability tree, and such rows into a text
 * report. BuildCapsNodes writes a flat list in display order, where a row belongs to the nearest
 * row above it that is one level up. CapsReportLines turns the levels into indentation, and
 * WriteCapsReport puts the finished lines into a file. Wordings are fetched by number through
 * ProgramText, and the printer itself is not accessed here.
 */
#include "reports/PrinterCapsTree.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/AtomicFile.h"

namespace {

// One check row of a feature group: its text and the bits that must be set.
struct TCapsTreeBit {
  int32_t Text;
  int32_t Bits;
};

// The order of the entries is the order on screen, not that of the bits. Bit 0x100 of the same
// value is absent because BuildCapsNodes shows it among the colours.
constexpr TCapsTreeBit kCapsTreeRasterRows[] = {{4523, 0x2},   {4524, 0x1},   {4525, 0x8},  {4526, 0x80}, {4527, 0x200},
                                                {4528, 0x1000}, {4529, 0x4},   {4530, 0x800}, {4531, 0x2000}};
constexpr TCapsTreeBit kCapsTreeCurveRows[] = {{4533, 0x1},  {4534, 0x2},  {4535, 0x4},  {4536, 0x8},  {4537, 0x10},
                                               {4538, 0x20}, {4539, 0x40}, {4540, 0x80}, {4541, 0x100}};
// Texts 4537 to 4540 stand for the same bits in the curve, line and polygon tables, so a changed
// wording shows in all three groups.
constexpr TCapsTreeBit kCapsTreeLineRows[] = {{4543, 0x2},  {4544, 0x4},  {4545, 0x8},  {4537, 0x10},
                                              {4538, 0x20}, {4539, 0x40}, {4540, 0x80}};
constexpr TCapsTreeBit kCapsTreePolygonRows[] = {{4547, 0x2},  {4548, 0x1},  {4549, 0x4},  {4550, 0x8},
                                                 {4537, 0x10}, {4538, 0x20}, {4539, 0x40}, {4540, 0x80}};
constexpr TCapsTreeBit kCapsTreeTextRows[] = {{4552, 0x8},   {4553, 0x10},  {4554, 0x20},   {4555, 0x40},
                                              {4556, 0x80},  {4557, 0x100}, {4558, 0x200},  {4559, 0x400},
                                              {4560, 0x800}, {4561, 0x1000}, {4562, 0x2000}, {4563, 0x4000}};

// Collects the rows in call order. It does not check levels, so the caller must add a group before
// the rows that belong to it.
class TCapsTreeBuilder {
 public:
  std::vector<TCapsNode> Nodes;
  void Group(int32_t level, const std::string& text) { Nodes.push_back({level, TCapsNodeKind::Group, text, false}); }
  void Value(int32_t level, const std::string& text) { Nodes.push_back({level, TCapsNodeKind::Value, text, false}); }
  void Check(int32_t level, const std::string& text, bool supported) {
    Nodes.push_back({level, TCapsNodeKind::Check, text, supported});
  }
  template <size_t N>
  void Checks(int32_t level, const TCapsTreeBit (&rows)[N], int32_t value) {
    // Every bit of an entry must be set, not just one of them. A raster value of 0x9 ticks texts
    // 4524 (0x1) and 4525 (0x8) and leaves the other rows of that table unsupported.
    for (const TCapsTreeBit& r : rows) Check(level, ProgramText(r.Text), (value & r.Bits) == r.Bits);
  }
};

// A pixel offset in mm at the given resolution, rounded.
int64_t CapsTreeOffsetMm(int32_t pixels, int32_t dpi) {
  // Without a usable resolution the offset shows as 0 instead of dividing by zero. Otherwise 150
  // pixels at 300 dpi are 12.7 mm and give 13.
  if (dpi <= 0) return 0;
  return std::llround(double(pixels) * 25.4 / double(dpi));
}

// A program text formatted with its numbers; a wording that does not take
// them shows as it stands rather than failing the whole tree.
template <class... A>
std::string CapsTreeFormat(int32_t text, const A&... args) {
  const std::string f = ProgramText(text);
  try {
    return Format(f, args...);
  } catch (...) {
    return f;
  }
}

}  // namespace

// A negative value shows as a dash, while 0 is shown as a number: a label "Pens" gives "Pens: -"
// for -1 and "Pens: 0" for 0.
std::string CapText(const std::string& label, int32_t value) {
  const std::string shown = value < 0 ? std::string("-") : std::to_string(value);
  return label + ": " + shown;
}

// The sequence of calls is the structure of the tree: FillTree and the report both rely on each
// group coming directly before its own rows, so a row moved past the next group changes its
// parent.
std::vector<TCapsNode> BuildCapsNodes(const TPrinterCapsValues& v) {
  TCapsTreeBuilder b;
  // The driver.
  b.Group(0, CapText(ProgramText(4508), v.DriverVersion));
  std::string technology = ProgramText(4506) + ": ";
  // Any technology other than 0 and 2 leaves the label with nothing after the colon.
  if (v.Technology == 0)
    technology += ProgramText(4504);
  else if (v.Technology == 2)
    technology += ProgramText(4505);
  b.Value(1, technology);
  // The page.
  b.Group(0, ProgramText(4509));
  b.Value(1, CapsTreeFormat(4503, v.HorzSize, v.VertSize));
  b.Value(1, CapsTreeFormat(4502, v.PhysicalWidth, v.PhysicalHeight));
  // Each offset is converted with the resolution of its own axis, since the two can differ.
  b.Value(1, CapsTreeFormat(4499, v.PhysicalOffsetX, CapsTreeOffsetMm(v.PhysicalOffsetX, v.LogPixelsX)));
  b.Value(1, CapsTreeFormat(4500, v.PhysicalOffsetY, CapsTreeOffsetMm(v.PhysicalOffsetY, v.LogPixelsY)));
  b.Value(1, CapsTreeFormat(4501, v.LogPixelsX, v.LogPixelsY));
  // Colours and drawing tools.
  b.Group(0, ProgramText(4510));
  b.Value(1, CapText(ProgramText(4511), v.BitsPixel));
  b.Value(1, CapText(ProgramText(4512), v.Planes));
  b.Check(1, ProgramText(4513), (v.RasterCaps & 0x100) != 0);
  b.Value(1, CapText(ProgramText(4514), v.NumBrushes));
  b.Value(1, CapText(ProgramText(4515), v.NumPens));
  b.Value(1, CapText(ProgramText(4516), v.NumFonts));
  // CapText would turn -1 into a dash, but here it means more than 256 colours, so the text is
  // built by hand.
  b.Value(1, ProgramText(4498) + ": " + (v.NumColors == -1 ? std::string("> 256") : std::to_string(v.NumColors)));
  b.Value(1, CapText(ProgramText(4517), v.AspectX));
  b.Value(1, CapText(ProgramText(4518), v.AspectY));
  b.Value(1, CapText(ProgramText(4519), v.AspectXY));
  // The drawing features.
  b.Group(0, ProgramText(4520));
  b.Group(1, ProgramText(4521));
  // Compared with exactly 1, unlike the bit tests of Checks: any other value counts as not
  // supported.
  b.Check(2, ProgramText(4522), v.ClipCaps == 1);
  b.Checks(2, kCapsTreeRasterRows, v.RasterCaps);
  b.Group(1, ProgramText(4532));
  b.Checks(2, kCapsTreeCurveRows, v.CurveCaps);
  b.Group(1, ProgramText(4542));
  b.Checks(2, kCapsTreeLineRows, v.LineCaps);
  b.Group(1, ProgramText(4546));
  b.Checks(2, kCapsTreePolygonRows, v.PolygonalCaps);
  b.Group(1, ProgramText(4551));
  b.Checks(2, kCapsTreeTextRows, v.TextCaps);
  // Papers, in whole mm.
  b.Group(0, ProgramText(4564));
  // Sizes come in tenths of a millimetre: 2159 x 2794 shows as 216 x 279 mm.
  for (const TPrinterCapsPaper& p : v.Papers)
    b.Value(1, p.Name + Format(" (%d x %d mm)", int32_t(std::lround(p.Width / 10.0)), int32_t(std::lround(p.Height / 10.0))));
  b.Group(0, ProgramText(4565));
  // Bins without a name are left out; the group itself stays even when no bin is listed.
  for (const std::string& bin : v.Bins)
    if (!bin.empty()) b.Value(1, bin);
  // Copies, duplex, resolutions, orientation.
  b.Group(0, ProgramText(4566));
  b.Value(1, CapsTreeFormat(4567, v.Copies));
  b.Check(1, ProgramText(4568), v.Duplex == 1);
  // With no resolutions the whole group is dropped, unlike papers and bins, whose groups always
  // appear.
  if (!v.Resolutions.empty()) {
    b.Group(1, ProgramText(4569));
    for (const auto& [x, y] : v.Resolutions) b.Value(2, Format("%d x %d dpi", x, y));
  }
  b.Value(1, CapsTreeFormat(4570, v.Orientation));
  // TrueType fonts.
  b.Group(0, ProgramText(4571));
  b.Check(1, ProgramText(4572), (v.TrueType & 0x1) != 0);
  b.Check(1, ProgramText(4573), (v.TrueType & 0x2) != 0);
  b.Check(1, ProgramText(4574), (v.TrueType & 0x4) != 0);
  // Nodes is a member of b, not a local variable, so without std::move the return would copy the
  // whole list.
  return std::move(b.Nodes);
}

// Writes the printer's name, a line of dashes under it and one line per row. The dashes count
// bytes, so a name with multi-byte characters gets a longer line than it seems to need.
std::vector<std::string> CapsReportLines(const std::string& printer, const std::vector<TCapsNode>& nodes) {
  std::vector<std::string> lines;
  lines.reserve(nodes.size() + 2);
  lines.push_back(printer);
  lines.push_back(std::string(printer.size(), '-'));
  for (const TCapsNode& n : nodes) {
    // Two blanks per level: a supported feature at level 2 starts with four blanks and "(*) ",
    // while groups and values carry no mark.
    std::string line(size_t(std::max(n.Level, 0)) * 2, ' ');
    if (n.Kind == TCapsNodeKind::Check) line += n.Supported ? "(*) " : "( ) ";
    lines.push_back(line + n.Text);
  }
  return lines;
}

std::string CapsReportFileName(const std::string& chosen) {
  std::string name = chosen;
  // SetExtension changes its argument, hence the copy of the chosen name.
  SetExtension(name, "txt");
  return name;
}

// The text is put together first and written in one call. The chain stops at the first failure, so
// Commit runs only after the whole text was written, and false covers a failed open, write or
// commit alike.
bool WriteCapsReport(const std::string& fileName, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  sys::AtomicFile out;
  return out.Open(fileName) && out.Write(text.data(), int64_t(text.size())) && out.Commit();
}
