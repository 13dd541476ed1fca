// The DXF paint devices: every drawing operation becomes DXF entities in an
// ASCII file, on the layer of the current style. Page mode writes paper
// millimetres through the device transform; world mode writes model
// coordinates in the chosen unit. Release 12 writes a plain file; release
// 2000 one with handles, subclass markers, classes, blocks and objects, line
// weights and hatches. The drawing goes into a sibling of the file and
// replaces it only when closed whole: a write that fails throws and leaves
// the file that was there, and so does a device freed while an exception
// leaves the drawing. A symbolic link standing at the name is replaced,
// never written through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry/PolygonList.h"
#include "graphics/devices/DevStd.h"
#include "platform/system/AtomicFile.h"

// Output length units: 1 mm, 2 cm, 3 dm, 4 m, 5 in, 6 ft, 7 yd.
double DXFUnitFactor(int32_t unit);
// The DXF colour number of a colour value: the standard colours their own
// numbers, every other colour 7.
int64_t DXFStandardColorNumber(int64_t color);
// The number forms of the files: the general form (at most 15 significant
// digits), the release 2000 coordinate form ("0.0" for zero) and the release
// 2000 real form (five decimals, "0.0" for zero).
std::string DXFGeneral(double v);
std::string DXFCoord2000(double v);
std::string DXFReal2000(double v);

// A number's text in one of those forms, kept on the stack: a drawing writes
// tens of millions of them.
struct TDXFNumber {
  char Text[56];
  uint8_t Size = 0;
  std::string_view View() const { return {Text, Size}; }
  std::string Str() const { return std::string(Text, Size); }
};
TDXFNumber DXFGeneralNumber(double v);
TDXFNumber DXFCoord2000Number(double v);

// Texts of recent numbers of the general form, found again by the value's
// bits: the edges and symbols of a drawing repeat the same coordinates many
// times over.
struct TDXFNumberSlot {
  uint64_t Bits = 0;  // +0.0, whose text the empty slot already holds
  uint8_t Size = 1;
  char Text[23] = {'0'};
};
class TDXFNumberCache {
 public:
  TDXFNumberCache();
  // The general form of v at out (room for 24 characters); the end of the text.
  char* GeneralTo(char* out, double v);

 private:
  static constexpr int kBits = 12;
  std::unique_ptr<TDXFNumberSlot[]> slots_;
};

struct TDXFEntityRun;

class TDXFPaintDevice : public TPaintDevice {
 public:
  ~TDXFPaintDevice() override;

  // Throws std::system_error when the file cannot be created.
  void CreatePage(bool remapColors, const std::string& fileName, double pageWidth, double pageHeight,
                  int32_t unit);
  void CreateWorld(bool remapColors, const std::string& fileName, const TVector3& extMin,
                   const TVector3& extMax, const TVector3& target, const TVector3& eye, double winXMin,
                   double winYMin, double winXMax, double winYMax, int32_t unit);
  // Finishes the file and puts it in place of the old one (the destructors
  // call it, unless an exception is on its way); once only. Throws
  // std::system_error when it cannot be written whole.
  virtual void Close();
  // Gives the drawing up: the file stays as it was.
  void Discard();

  std::string FileName;
  bool EntitiesOpen = false;
  TVector3 PenPos{};
  TVector3 ExtMin{}, ExtMax{};
  bool RemapColors = false;
  int32_t Unit = 4;

  virtual double GetTextSize();
  virtual void SetTextSize(double size);
  // A length on the page (1/100 mm) and a model length (m) as the file's
  // coordinate text.
  virtual TDXFNumber DeviceCoord(int32_t value) = 0;
  virtual TDXFNumber WorldCoord(double x) = 0;
  void DeviceCoordText(int32_t value, std::string& text) { text = DeviceCoord(value).Str(); }
  void WorldCoordText(std::string& text, double x) { text = WorldCoord(x).Str(); }
  virtual int32_t ColorIndex(uint8_t color) = 0;
  virtual void LineTypeName(uint8_t penStyle, std::string& name) = 0;
  virtual void WriteHeader() = 0;
  virtual void WriteTables() = 0;
  virtual void WriteLineTypes() = 0;
  virtual void WriteLayers() = 0;
  virtual void BeginEntities() = 0;
  virtual void Face3D(const TVector3& p1, const TVector3& p2, const TVector3& p3, const TVector3& p4) = 0;

  // Shared operations.
  void BeginPaint() override;
  void MoveTo(double x, double y) override;
  void MoveTo3D(const TVector3& p) override;
  void LineTo(double x, double y) override { Line(PenPos.x, PenPos.y, x, y); }
  void LineTo3D(const TVector3& p) override { Line3D(PenPos, p); }
  void GetPenPos(TPoint2D& p) override { p = {PenPos.x, PenPos.y}; }
  double TextHeight(const std::string& text) override;
  double TextWidth(const std::string& text) override;
  double MarkupTextWidth(const std::string& text) override { return TextWidth(text); }
  void MarkupTextOut(const std::string& text, double x, double y) override;
  void GetCharWidths(uint32_t ch, double& a, double& b, double& c) override;

 protected:
  bool PageMode() const { return !UseScaleFactor; }
  // One group: the code, then the value, each on a line ending CR LF.
  void Group(int32_t code, std::string_view value);
  void Group(int32_t code, const std::string& value) { Group(code, std::string_view(value)); }
  void Group(int32_t code, const char* value) { Group(code, std::string_view(value)); }
  void Group(int32_t code, int64_t value);
  void Group(int32_t code, int32_t value) { Group(code, int64_t(value)); }
  // A number's text is plain ASCII: appended as it stands.
  void Group(int32_t code, const TDXFNumber& value) { PlainGroup(code, value.View()); }
  // Metres in the output unit.
  double ToUnit(double metres) const { return metres / DXFUnitFactor(Unit); }
  // x and y of a flat operation through the mode's path.
  void FlatPoint(int32_t codeX, double x, double y);
  TDXFNumber FlatX(double x);
  TDXFNumber FlatY(double y);
  TDXFNumber World(double v) { return WorldCoord(v); }
  TDXFNumber Device(int32_t v) { return DeviceCoord(v); }
  // Group 6 when the pen differs from the layer's style.
  void LineTypeGroup();
  // The insertion point of a text placed by its alignment (page values).
  void TextPoint(const std::string& text, double x, double y, double angle, double& px, double& py);
  void TextPlanePoint(const TVector3& p, int32_t xCoord, int32_t yCoord, const std::string& text,
                      TVector3& out);
  // The position in the file of the next byte written.
  int64_t WritePosition() const { return written_ + int64_t(used_); }
  // Room for n more bytes at the end of the drawing (n at most kRoomLimit);
  // Advance takes in what was written there up to end. While no file is open
  // the bytes are dropped.
  static constexpr size_t kRoomLimit = size_t(1) << 16;
  char* Room(size_t n);
  void Advance(const char* end) {
    if (open_) used_ = size_t(end - buffer_.get());
  }
  // The layer of the current style as the file writes it.
  std::string_view LayerText();
  // The general form of a model length in the output unit.
  char* WorldGeneralTo(char* out, double metres) { return numbers_.GeneralTo(out, ToUnit(metres)); }
  // Overwrites bytes written before (a header value known only at the end).
  void Patch(int64_t position, const std::string& bytes);
  bool FileOpen() const { return open_; }
  // Whether the destructor runs while an exception leaves the drawing.
  bool Unwinding() const;

 private:
  void OpenFile(const std::string& fileName);
  void PlainGroup(int32_t code, std::string_view value);
  void Flush();
  [[noreturn]] void Fail();
  sys::AtomicFile file_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  int64_t written_ = 0;
  TDXFNumberCache numbers_;
  // The layer name LayerText last escaped, and its text.
  uint8_t layerLength_ = 0xFF;
  char layerName_[50] = {};
  std::string layerText_;
  bool open_ = false;
  int failed_ = 0;
  int unwinding_ = 0;
};

class TDXFPaintDeviceR12 : public TDXFPaintDevice {
 public:
  ~TDXFPaintDeviceR12() override;
  void Close() override;

  TDXFNumber DeviceCoord(int32_t value) override;
  TDXFNumber WorldCoord(double x) override;
  int32_t ColorIndex(uint8_t color) override;
  void LineTypeName(uint8_t penStyle, std::string& name) override;
  void WriteHeader() override;
  void WriteTables() override;
  void WriteLineTypes() override;
  void WriteLayers() override;
  void BeginEntities() override;
  void Face3D(const TVector3& p1, const TVector3& p2, const TVector3& p3, const TVector3& p4) override;

  void Arc(double x, double y, double startAngle, double endAngle, double r) override;
  void Circle(int32_t segments, double x, double y, double r, double z) override;
  void Disk(int32_t segments, double x, double y, double r, double z) override { Circle(segments, x, y, r, z); }
  void Polygon(int32_t n, const TPoint2D* pts) override;
  void Polygon3D(int32_t n, const TVector3* pts) override;
  void PolygonPlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord) override;
  void FillRect(double x1, double y1, double x2, double y2) override;
  void Line(double x1, double y1, double x2, double y2) override;
  void Line3D(const TVector3& a, const TVector3& b) override;
  void Dot(TColor color, double x, double y) override;
  void Point3D(const TVector3& p, int32_t size, TColor color) override;
  void TextOut(const std::string& text, double x, double y, double angle) override;
  void TextOutPlane(const TVector3& p, int32_t xCoord, int32_t yCoord, const std::string& text) override;

 private:
  void ColorGroup(TColor color);
  // An entity's type, layer, colour (and line type) into new room, ending
  // with the code of the first x; a world point's three values after it.
  TDXFEntityRun EntityHead(std::string_view type, TColor color, bool lineType);
  void WorldPoint(TDXFEntityRun& run, const TVector3& p, const char* codes);
};

class TDXFPaintDeviceR2000 : public TDXFPaintDevice {
 public:
  ~TDXFPaintDeviceR2000() override;
  void CreatePage(bool remapColors, const std::string& fileName, double pageWidth, double pageHeight,
                  int32_t unit);
  void CreateWorld(bool remapColors, const std::string& fileName, const TVector3& extMin,
                   const TVector3& extMax, const TVector3& target, const TVector3& eye, double winXMin,
                   double winYMin, double winXMax, double winYMax, int32_t unit);
  void Close() override;

  TVector3 ViewDir{0, 0, 1}, ViewTarget{};
  double ViewXMin = 0, ViewYMin = 0, ViewXMax = 0, ViewYMax = 0;
  double DrawingSize = 0;
  int32_t HandleCounter = 3;
  int32_t PlotStyleHandle = 0;
  int32_t ModelSpaceHandle = 0, PaperSpaceHandle = 0;
  int32_t ModelLayoutHandle = 0, PaperLayoutHandle = 0;
  int32_t TextStyleHandle = 0;
  std::unique_ptr<TPolygonList> ClipRegion;
  bool OwnsClipRegion = false;

  int32_t NewHandle() { return ++HandleCounter; }
  static int32_t SnapLineWeight(double w);

  TDXFNumber DeviceCoord(int32_t value) override;
  TDXFNumber WorldCoord(double x) override;
  int32_t ColorIndex(uint8_t color) override;
  void LineTypeName(uint8_t penStyle, std::string& name) override;
  void WriteHeader() override;
  void WriteTables() override;
  void WriteLineTypes() override;
  void WriteLayers() override;
  void WriteClasses();
  void WriteBlocks();
  void WriteObjects();
  void BeginEntities() override;
  void Face3D(const TVector3& p1, const TVector3& p2, const TVector3& p3, const TVector3& p4) override;

  void RecalcTransform() override;
  void Arc(double x, double y, double startAngle, double endAngle, double r) override;
  void Circle(int32_t segments, double x, double y, double r, double z) override;
  void Disk(int32_t segments, double x, double y, double r, double z) override { Circle(segments, x, y, r, z); }
  void Polygon(int32_t n, const TPoint2D* pts) override;
  void Polygon3D(int32_t n, const TVector3* pts) override;
  void PolygonPlane(int32_t n, const TVector3* pts, int32_t xCoord, int32_t yCoord) override;
  void FillRect(double x1, double y1, double x2, double y2) override;
  void Line(double x1, double y1, double x2, double y2) override;
  void Line3D(const TVector3& a, const TVector3& b) override;
  void Dot(TColor color, double x, double y) override;
  void Point3D(const TVector3& p, int32_t size, TColor color) override;
  void TextOut(const std::string& text, double x, double y, double angle) override;
  void TextOutPlane(const TVector3& p, int32_t xCoord, int32_t yCoord, const std::string& text) override;

 private:
  void Handle(int32_t code, int32_t handle);
  void Real(int32_t code, double v) { Group(code, DXFReal2000(v)); }
  void SetView(double xMin, double yMin, double xMax, double yMax);
  void TableHead(const char* name, int32_t count, int32_t& table);
  void RecordHead(const char* name, int32_t table, const char* marker, int32_t codeOfHandle = 5);
  void Reactors(int32_t owner);
  void PlotSettings(int32_t flags, int32_t paperUnits, int32_t plotType);
  void StyleColorGroup(TColor color);
  void PlainColorGroup(TColor color);
  void WriteLineWeight();
  // The line weight group's value of the pen, 0 for none.
  int32_t LineWeightValue();
  // An entity's type, handle, owner (owned), layer and line type (when not
  // empty) into new room; the subclass, colour, weight and world points
  // after it.
  TDXFEntityRun EntityHead(std::string_view type, bool owned, std::string_view lineType);
  std::string LineTypeText();
  void StyleColorRun(TDXFEntityRun& run, TColor color);
  void LineWeightRun(TDXFEntityRun& run);
  void WorldPoint(TDXFEntityRun& run, const TVector3& p, const char* codes);
  char* WorldCoordTo(char* out, double metres);
  double lastWeight_ = -1;
  int32_t lastSnapped_ = 0;
  TColor lastStyleColor_ = 0;
  bool lastStandard_ = false;
  int64_t lastStyleNumber_ = 0;
  // A flat fill: the points as written values, already free of repeats.
  void FlatFill(std::vector<TPoint2D> pts);
  void Hatch(const std::vector<std::pair<TDXFNumber, TDXFNumber>>& pts, double elevation,
             const TVector3& normal, double spacing, bool flat);
  void FillHead(double spacing, int32_t n);
  void FinishSeed();
  int64_t seedPosition_ = -1;
};
