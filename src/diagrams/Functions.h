// The data of one function diagram: a set of functions y(x), each with a
// name, a unit for its values, display attributes and a run of points, plus
// the diagram's title, footer, axis texts, reference lines and point-to-point
// connections. Analysing a function classifies its points (peaks, valleys,
// plateau corners) for the value labels and stores its bounds. It lives in
// memory for the life of the window that built it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/stores/IndexedFile.h"
#include "foundation/text/ShortString.h"

class TMertekObj;

#pragma pack(push, 1)
struct TFunctionRec {
  int32_t FirstPoint;  // the run of points (kept by the store)
  int32_t PointCount;
  ShortString<32> Name;
  const TMertekObj* Unit;  // formats the values; never written to a file
  float MinX, MinY, MaxX, MaxY;
  float XAtMaxY;  // x of the first point that reaches MaxY
  float XAtMinY;  // x of the first point that reaches MinY
  int32_t LineColor;
  uint8_t ShowLabels;
  uint8_t Visible;
  int32_t LabelColor;
};
struct TFunctionPoint {
  float X;
  float Y;
  uint8_t Code;  // vertex code, 4 until analysed
  uint8_t Mark;  // 1: a drop line from the point to the zero line
};
#pragma pack(pop)
static_assert(offsetof(TFunctionRec, Name) == 8);
static_assert(offsetof(TFunctionRec, Unit) == 41);
static_assert(offsetof(TFunctionRec, LineColor) == 73);
static_assert(sizeof(TFunctionRec) == 83);
static_assert(sizeof(TFunctionPoint) == 10);

// Segment codes of two consecutive points.
constexpr uint8_t kSegRising = 0;
constexpr uint8_t kSegVerticalRise = 1;
constexpr uint8_t kSegFlat = 4;
constexpr uint8_t kSegVerticalDrop = 7;
constexpr uint8_t kSegFalling = 8;

// Vertex codes of a point (the label collection reads them).
constexpr uint8_t kVertexPlateauTop = 2;
constexpr uint8_t kVertexPeak = 3;
constexpr uint8_t kVertexInPlateau = 4;
constexpr uint8_t kVertexValley = 5;
constexpr uint8_t kVertexPlateauBottom = 6;
constexpr uint8_t kVertexSpikeUp = 9;
constexpr uint8_t kVertexSpikeDown = 10;

// The code of a point from the codes of the segments before and after it.
uint8_t VertexCode(uint8_t before, uint8_t after);

// Whether an analysed run is one plateau (TFunctions::IsConstant on points
// already read).
bool IsConstantRun(const std::vector<TFunctionPoint>& points);

using TSingleA = std::vector<float>;
using TConnectionA = std::vector<std::pair<int32_t, int32_t>>;

// A value as the diagrams show it: in the unit's display unit without the
// unit's name and without trailing zeros after the separator; without a
// unit, the plain general form.
std::string FunctionValueText(const TMertekObj* unit, double value);

class TFunctions : public TLongIndexFile {
 public:
  TFunctions();

  float XOffset = 0;        // added to every x given to AddPoint
  float YTolerance = 0.01f;  // of the flat-run test
  float XTolerance = 1e-5f;  // of ValueAt's coincidence test
  int32_t Current = 0;       // 0: none
  std::string Title;         // lines split by "|"; empty: the current function's name
  std::string Footer;        // lines split by "|", with markup
  TSingleA ReferenceLines;
  TConnectionA Connections;
  ShortString<12> XEndText{};
  ShortString<12> ValueTopText{};
  ShortString<12> ValueBottomText{};
  int32_t XEndTextColor = 0, ValueTopTextColor = 0, ValueBottomTextColor = 0;

  // --- filling ---
  // The new function's index, 0 when it could not be added. AppendUnit
  // adds " [unit]" to the name (it needs a unit).
  int32_t AddFunction(const std::string& name, const TMertekObj* unit, int32_t lineColor, bool showLabels,
                      int32_t labelColor, bool appendUnit);
  // The maximum of every function point by point as a new function; 0 and
  // nothing added when there are fewer than two functions or their point
  // counts differ.
  int32_t AddEnvelope(const std::string& name, const TMertekObj* unit, int32_t lineColor, bool showLabels,
                      int32_t labelColor, bool appendUnit);
  void AddPoint(int32_t func, uint8_t mark, float x, float y);
  // A run of points in one write, stored as AddPoint stores each (its x
  // moved by XOffset, its code not yet analysed); their codes are ignored.
  void AddPoints(int32_t func, const TFunctionPoint* points, size_t n);
  void AddReferenceLine(float y) { ReferenceLines.push_back(y); }
  void AddConnection(int32_t a, int32_t b) { Connections.emplace_back(a, b); }
  void CopyFunctionFrom(const TFunctions* source, int32_t func);
  void SetXOffsetToEnd(int32_t func);
  void SetXOffsetToEndOfAll();
  void Analyse(int32_t func);
  void Finish(int32_t func);
  // AddPoints and then Finish, in one pass over the run.
  void AddPointsAndFinish(int32_t func, const TFunctionPoint* points, size_t n);
  void FinishAll();

  // --- queries (func and j from 1) ---
  int32_t FunctionCount() const { return int32_t(Count()); }
  int32_t GetPointCount(int32_t func) const;
  TFunctionPoint GetPointRec(int32_t func, int32_t j) const;
  float GetX(int32_t func, int32_t j) const { return GetPointRec(func, j).X; }
  float GetY(int32_t func, int32_t j) const { return GetPointRec(func, j).Y; }
  void GetPoint(int32_t func, int32_t j, float& x, float& y) const;
  uint8_t GetPointCode(int32_t func, int32_t j) const { return GetPointRec(func, j).Code; }
  uint8_t GetPointMark(int32_t func, int32_t j) const { return GetPointRec(func, j).Mark; }
  // The whole run of points in one read.
  void GetPoints(int32_t func, std::vector<TFunctionPoint>& points) const;
  TFunctionRec GetFunction(int32_t func) const;
  // Trimmed; "###" for an index outside 1..Count.
  std::string GetName(int32_t func) const;
  std::string GetCurrentName() const { return GetName(Current); }
  const TMertekObj* GetUnit(int32_t func) const { return GetFunction(func).Unit; }
  int32_t GetLineColor(int32_t func) const { return GetFunction(func).LineColor; }
  int32_t GetLabelColor(int32_t func) const { return GetFunction(func).LabelColor; }
  bool GetShowLabels(int32_t func) const { return GetFunction(func).ShowLabels != 0; }
  bool GetVisible(int32_t func) const { return GetFunction(func).Visible != 0; }
  float GetMinX(int32_t func) const { return GetFunction(func).MinX; }
  float GetMinY(int32_t func) const { return GetFunction(func).MinY; }
  float GetMaxX(int32_t func) const { return GetFunction(func).MaxX; }
  float GetMaxY(int32_t func) const { return GetFunction(func).MaxY; }
  // Over every function, visible or not; 0 without functions.
  float MinX() const;
  float MinY() const;
  float MaxX() const;
  float MaxY() const;
  bool IsConstant(int32_t func) const;
  float GetPeakX(int32_t func) const;
  // Interpolated between points; at a jump the value of larger magnitude;
  // 0 outside the points (and for a function without points).
  float ValueAt(int32_t func, float x) const;
  void FormatValueAt(int32_t func, float x, std::string& text) const;

  // --- setters ---
  void SetLineColor(int32_t func, int32_t color);
  void SetShowLabels(int32_t func, bool flag);
  void SetUnit(int32_t func, const TMertekObj* unit);
  void SetVisible(int32_t func, bool flag);
  // An index outside 1..Count makes the last function current.
  void SetCurrent(int32_t func);
  void SetYTolerance(float t) { YTolerance = t; }

 private:
  template <class Field>
  float Extreme(Field field, bool largest) const;
  struct TBounds {
    float MinX, MinY, MaxX, MaxY, XAtMaxY, XAtMinY;
  };
  // Codes every point of a run of at least two; its bounds.
  TBounds AnalyseRun(TFunctionPoint* points, size_t n) const;
  void PutBounds(int32_t func, const TBounds& b);
  // The run as AddPoint would store it, in run_.
  void StageRun(const TFunctionPoint* points, size_t n);

  std::vector<TFunctionPoint> run_;  // of AddPoints and Analyse, kept for the next
};
