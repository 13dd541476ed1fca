/*
 * Keeps curves in an indexed store, where an item is a function and its sub items are its points,
 * both counted from 1, and classifies the points by the slopes around them. A function is added
 * first, then its points, and then Finish or FinishAll writes the vertex codes and bounds. The
 * overall extremes, IsConstant and GetPeakX rely on that analysis, while ValueAt reads only the
 * bare points. XOffset shifts points as they are added through AddPoint, AddPoints or
 * AddPointsAndFinish, and run_ is a shared work buffer that staging and analysis overwrite.
 */
#include "diagrams/Functions.h"

#include <cmath>
#include <cstring>

#include "foundation/settings/Mertek.h"
#include "foundation/text/FloatText.h"

namespace {

std::string TrimBlanks(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// Row: the segment before the point, column: the segment after it; both in
// the order rising, vertical rise, flat, vertical drop, falling.
constexpr uint8_t kVertexTable[5][5] = {
    {0, 1, 2, 3, 3}, {0, 1, 2, 9, 3}, {6, 6, 4, 2, 2}, {5, 10, 6, 7, 8}, {5, 5, 6, 7, 8}};

// The table's slot of a segment code (0, 1, 4, 7, 8); a code above 8 is
// falling.
constexpr uint8_t kSegmentSlot[9] = {0, 1, 4, 4, 2, 4, 4, 3, 4};

inline int SegmentSlot(uint8_t code) { return code < 9 ? kSegmentSlot[code] : 4; }

// kVertexTable by the segment codes themselves, for the analysis loop.
struct TFnVertexByCodes {
  uint8_t Code[9][9];
};
// Built at compile time, so the loop needs one lookup per point. Rising then falling, codes 0 and
// 8, reads row 0, column 4 of the small table and gives 3, a peak; a vertical drop then a vertical
// rise gives 10. Both codes must be below 9, as those the sweep returns are.
constexpr TFnVertexByCodes kVertexByCodes = [] {
  TFnVertexByCodes t{};
  for (int a = 0; a < 9; ++a)
    for (int b = 0; b < 9; ++b) t.Code[a][b] = kVertexTable[kSegmentSlot[a]][kSegmentSlot[b]];
  return t;
}();

// The segment codes along a run: a flat run stays open while the points
// stay within the tolerance of its first point, and a run that ends is
// judged from that first point.
struct TFnSegmentSweep {
  double Tolerance;
  bool FlatOpen = false;
  TFunctionPoint FlatStart{};

  // Measuring from the run's first point keeps a slow drift from passing as flat: with tolerance
  // 0.01 and y of 0, 0.006 and 0.012, the first segment is flat and the second rising, because
  // 0.012 is compared with 0. Calls must follow the points in order, since the open run carries
  // over from one call to the next.
  uint8_t Next(const TFunctionPoint& a, const TFunctionPoint& b) {
    TFunctionPoint s = a;
    if (FlatOpen) {
      if (std::fabs(double(b.Y) - double(FlatStart.Y)) < Tolerance) return kSegFlat;
      s = FlatStart;
    } else if (std::fabs(double(a.Y) - double(b.Y)) < Tolerance) {
      FlatOpen = true;
      FlatStart = a;
      return kSegFlat;
    }
    FlatOpen = false;
    // x is compared from the same start, so a jump that ends a plateau of some length counts as
    // rising or falling, not vertical. Equal y values get here when the tolerance is zero, and
    // then count as falling or as a drop.
    if (s.Y >= b.Y) return s.X == b.X ? kSegVerticalDrop : kSegFalling;
    return s.X == b.X ? kSegVerticalRise : kSegRising;
  }
};

// The code of an end point from the segment next to it: first says whether
// the segment leaves the point (first point) or reaches it (last point).
uint8_t EndPointCode(uint8_t segment, float y, float tolerance, bool first) {
  const bool up = segment == kSegRising || segment == kSegVerticalRise;
  // A rise leaves a low first point and reaches a high last one; a fall does the opposite.
  if (segment != kSegFlat) return (up == first) ? kVertexValley : kVertexPeak;
  // A flat end has no slope to judge by, so the sign of y decides: at tolerance 0.01 the band is
  // 0.0001, and 5 gives a peak, -5 a valley and 0 the plateau code.
  const double band = double(tolerance) / 100;
  if (double(y) < -band) return kVertexValley;
  if (double(y) > band) return kVertexPeak;
  return kVertexInPlateau;
}

}  // namespace

uint8_t VertexCode(uint8_t before, uint8_t after) {
  return kVertexTable[SegmentSlot(before)][SegmentSlot(after)];
}

std::string FunctionValueText(const TMertekObj* unit, double value) {
  if (!unit) return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0);
  std::string s = unit->FormatValue(value, false);
  // The fixed form keeps its decimals; the diagrams show the value without
  // the zeros that end them (an exponent form is already trimmed).
  const char separator = DecimalSeparator();
  size_t sep = std::string::npos;
  bool exponent = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == separator && sep == std::string::npos) sep = i;
    exponent = exponent || s[i] == 'E' || s[i] == 'e';
  }
  // 12.500 becomes 12.5, and 3.000 becomes 3, losing the separator too; -0.00 is cut to -0 and
  // then shown as 0. Text without a separator is left whole, so the zeros of 100 survive.
  if (sep != std::string::npos && !exponent) {
    size_t end = s.size();
    while (end > sep + 1 && s[end - 1] == '0') --end;
    if (end == sep + 1) end = sep;
    s.erase(end);
    if (s == "-0") s = "0";
  }
  return s;
}

TFunctions::TFunctions() { CreateSimple(int32_t(sizeof(TFunctionRec)), int32_t(sizeof(TFunctionPoint))); }

// The unit is held as a bare pointer and must outlive its use here. The bounds stay zero until the
// function is analysed.
int32_t TFunctions::AddFunction(const std::string& name, const TMertekObj* unit, int32_t lineColor,
                                bool showLabels, int32_t labelColor, bool appendUnit) {
  TFunctionRec r;
  std::memset(&r, 0, sizeof r);
  std::string text = name;
  if (appendUnit && unit) text = name + " [" + unit->GetUnitName() + "]";
  r.Name.Set(text);
  r.Unit = unit;
  r.LineColor = lineColor;
  r.ShowLabels = showLabels ? 1 : 0;
  r.LabelColor = labelColor;
  r.Visible = 1;
  const int64_t before = Count();
  const int64_t i = Add(&r);
  // An index not above the old count means that nothing was added.
  return i > before ? int32_t(i) : 0;
}

// The checks on the existing functions come before AddFunction, so a mismatch leaves the set
// unchanged. Points are paired by index and their x is not compared: y runs of 1, 4 and 3, 2 give
// 3, 4. The new function still needs Finish for its codes and bounds.
int32_t TFunctions::AddEnvelope(const std::string& name, const TMertekObj* unit, int32_t lineColor,
                                bool showLabels, int32_t labelColor, bool appendUnit) {
  const int32_t n = FunctionCount();
  if (n <= 1) return 0;
  const int32_t points = GetPointCount(1);
  if (points == 0) return 0;
  for (int32_t f = 2; f <= n; ++f)
    if (GetPointCount(f) != points) return 0;
  const int32_t e = AddFunction(name, unit, lineColor, showLabels, labelColor, appendUnit);
  if (e == 0) return 0;
  std::vector<TFunctionPoint> first, other;
  GetPoints(1, first);
  // The envelope takes the first function's x and no marks.
  for (TFunctionPoint& p : first) p.Mark = 0;
  for (int32_t f = 2; f <= n; ++f) {
    GetPoints(f, other);
    // Strictly larger: on equal values the earlier function's stays.
    for (size_t j = 0; j < other.size(); ++j)
      if (other[j].Y > first[j].Y) first[j].Y = other[j].Y;
  }
  AddPoints(e, first.data(), first.size());
  return e;
}

void TFunctions::AddPoint(int32_t func, uint8_t mark, float x, float y) {
  TFunctionPoint p{float(double(x) + double(XOffset)), y, kVertexInPlateau, mark};
  AddSubItem(func, &p);
}

// The input must not lie in run_ itself, because the resize may move that buffer.
void TFunctions::StageRun(const TFunctionPoint* points, size_t n) {
  run_.resize(n);
  const double offset = XOffset;
  for (size_t j = 0; j < n; ++j)
    run_[j] = {float(double(points[j].X) + offset), points[j].Y, kVertexInPlateau, points[j].Mark};
}

void TFunctions::AddPoints(int32_t func, const TFunctionPoint* points, size_t n) {
  if (n == 0) return;
  StageRun(points, n);
  AddSubItems(func, int64_t(n), run_.data());
}

// The points go straight to the store, not through AddPoints, so XOffset does not move them and
// their codes come along as they are. A function without points is not copied.
void TFunctions::CopyFunctionFrom(const TFunctions* source, int32_t func) {
  if (!source || func < 1 || func > source->FunctionCount()) return;
  std::vector<TFunctionPoint> points;
  source->GetPoints(func, points);
  if (points.empty()) return;
  TFunctionRec r = source->GetFunction(func);
  const int64_t before = Count();
  const int64_t i = Add(&r);
  if (i <= before) return;
  AddSubItems(i, int64_t(points.size()), points.data());
}

// Lets the points added next continue where this function ends: with a last x of 5, a point given
// at 1 is stored at 6. The stored x already includes the earlier offset, so successive stretches
// add up.
void TFunctions::SetXOffsetToEnd(int32_t func) {
  const int32_t n = GetPointCount(func);
  XOffset = n > 0 ? GetX(func, n) : 0.0f;
}

// Each pass replaces the offset, so the end of the last function is what remains.
void TFunctions::SetXOffsetToEndOfAll() {
  for (int32_t f = 1; f <= FunctionCount(); ++f) SetXOffsetToEnd(f);
}

// Needs n of at least 2, since q[1] is read at once. In the loop c is the segment before the point
// and next the one after it.
TFunctions::TBounds TFunctions::AnalyseRun(TFunctionPoint* q, size_t n) const {
  TFnSegmentSweep sweep{YTolerance};
  uint8_t c = sweep.Next(q[0], q[1]);
  q[0].Code = EndPointCode(c, q[0].Y, YTolerance, true);
  for (size_t i = 1; i + 1 < n; ++i) {
    const uint8_t next = sweep.Next(q[i], q[i + 1]);
    q[i].Code = kVertexByCodes.Code[c][next];
    c = next;
  }
  // The last segment once more, with the flat run as the loop left it.
  c = sweep.Next(q[n - 2], q[n - 1]);
  // The repeated call can differ from the loop's: for y of 0, 0.006 and 0.012 at tolerance 0.01
  // the loop finds the last segment rising and closes the flat run, so the repeat measures from
  // 0.006 and finds it flat. The sign of 0.012 then makes the point a peak.
  q[n - 1].Code = EndPointCode(c, q[n - 1].Y, YTolerance, false);
  // The bounds; x at the first point that reaches each extreme value.
  float minX = q[0].X, maxX = q[0].X, xAtMax = q[0].X, xAtMin = q[0].X;
  float minY = q[0].Y, maxY = q[0].Y;
  for (size_t i = 1; i < n; ++i) {
    const float x = q[i].X, y = q[i].Y;
    if (y > maxY) {
      xAtMax = x;
      maxY = y;
    }
    if (y < minY) {
      xAtMin = x;
      minY = y;
    }
    minX = x < minX ? x : minX;
    maxX = x > maxX ? x : maxX;
  }
  return {minX, minY, maxX, maxY, xAtMax, xAtMin};
}

// Reads the record afresh, so the run fields that the store keeps in it survive the write.
// AddPointsAndFinish therefore calls this after AddSubItems.
void TFunctions::PutBounds(int32_t func, const TBounds& b) {
  TFunctionRec r = GetFunction(func);
  r.MinX = b.MinX;
  r.MinY = b.MinY;
  r.MaxX = b.MaxX;
  r.MaxY = b.MaxY;
  r.XAtMaxY = b.XAtMaxY;
  r.XAtMinY = b.XAtMinY;
  PutItem(func, &r);
}

void TFunctions::Analyse(int32_t func) {
  if (func < 1 || func > FunctionCount()) return;
  GetPoints(func, run_);
  const size_t n = run_.size();
  // Fewer than two points form no segment; codes and bounds then stay as they were.
  if (n < 2) return;
  const TBounds b = AnalyseRun(run_.data(), n);
  SetSubItems(func, int64_t(n), run_.data());
  PutBounds(func, b);
}

void TFunctions::Finish(int32_t func) {
  Analyse(func);
  // With none current yet, the last function of the set is chosen, which need not be func.
  if (Current == 0) Current = FunctionCount();
}

void TFunctions::AddPointsAndFinish(int32_t func, const TFunctionPoint* points, size_t n) {
  // The short way needs the whole run at hand: points already stored would have to be analysed
  // together with the new ones.
  if (n < 2 || func < 1 || func > FunctionCount() || GetPointCount(func) > 0) {
    AddPoints(func, points, n);
    Finish(func);
    return;
  }
  // Analysed before it is stored: one write of the run instead of three.
  StageRun(points, n);
  const TBounds b = AnalyseRun(run_.data(), n);
  AddSubItems(func, int64_t(n), run_.data());
  // The bounds are written only when the store holds exactly the run they describe.
  if (GetPointCount(func) == int32_t(n)) PutBounds(func, b);
  if (Current == 0) Current = FunctionCount();
}

void TFunctions::FinishAll() {
  for (int32_t f = 1; f <= FunctionCount(); ++f) Finish(f);
}

int32_t TFunctions::GetPointCount(int32_t func) const {
  if (func < 1 || func > FunctionCount()) return 0;
  return int32_t(GetSubCount(func));
}

// A bad func gives a point of zeros, whose code is 0 and not the 4 of an unanalysed point; j goes
// to the store unchecked.
TFunctionPoint TFunctions::GetPointRec(int32_t func, int32_t j) const {
  TFunctionPoint p{};
  if (func >= 1 && func <= FunctionCount()) GetSubItem(func, j, &p);
  return p;
}

void TFunctions::GetPoint(int32_t func, int32_t j, float& x, float& y) const {
  const TFunctionPoint p = GetPointRec(func, j);
  x = p.X;
  y = p.Y;
}

void TFunctions::GetPoints(int32_t func, std::vector<TFunctionPoint>& points) const {
  points.resize(size_t(GetPointCount(func)));
  if (!points.empty()) GetSubItems(func, points.data());
}

// The zeroed record for a bad index is what lets the one-line getters return 0 or false without a
// check of their own.
TFunctionRec TFunctions::GetFunction(int32_t func) const {
  TFunctionRec r;
  std::memset(&r, 0, sizeof r);
  if (func >= 1 && func <= FunctionCount()) GetItem(func, &r);
  return r;
}

std::string TFunctions::GetName(int32_t func) const {
  if (func < 1 || func > FunctionCount()) return "###";
  return TrimBlanks(GetFunction(func).Name.Get());
}

// A function not yet analysed takes part with its zero bounds: next to one spanning 2 to 8 it
// pulls the minimum down to 0.
template <class Field>
float TFunctions::Extreme(Field field, bool largest) const {
  const int32_t n = FunctionCount();
  if (n == 0) return 0;
  float v = field(GetFunction(1));
  for (int32_t f = 2; f <= n; ++f) {
    const float w = field(GetFunction(f));
    if (largest ? w > v : w < v) v = w;
  }
  return v;
}

float TFunctions::MinX() const { return Extreme([](const TFunctionRec& r) { return r.MinX; }, false); }
float TFunctions::MinY() const { return Extreme([](const TFunctionRec& r) { return r.MinY; }, false); }
float TFunctions::MaxX() const { return Extreme([](const TFunctionRec& r) { return r.MaxX; }, true); }
float TFunctions::MaxY() const { return Extreme([](const TFunctionRec& r) { return r.MaxY; }, true); }

bool TFunctions::IsConstant(int32_t func) const {
  std::vector<TFunctionPoint> p;
  GetPoints(func, p);
  return IsConstantRun(p);
}

// Inside a run, code 4 comes only from flat segments on both sides. The ends must agree too: at
// tolerance 0.01, y of 0.004 and -0.004 is flat but ends in a peak and a valley, so it is not
// constant. Points not yet analysed all carry 4 and would pass.
bool IsConstantRun(const std::vector<TFunctionPoint>& p) {
  if (p.empty()) return false;
  if (p.front().Code != p.back().Code) return false;
  for (size_t j = 1; j + 1 < p.size(); ++j)
    if (p[j].Code != kVertexInPlateau) return false;
  return true;
}

float TFunctions::GetPeakX(int32_t func) const {
  const TFunctionRec r = GetFunction(func);
  // A plateau has no single peak, so its middle is taken: 3 for a run from 0 to 6.
  if (IsConstant(func)) return float((double(r.MinX) + double(r.MaxX)) / 2);
  return r.XAtMaxY;
}

float TFunctions::ValueAt(int32_t func, float x) const {
  std::vector<TFunctionPoint> p;
  GetPoints(func, p);
  const size_t n = p.size();
  float result = 0;
  bool found = false;
  const double X = x, tol = XTolerance;
  // Coinciding points combine to the value of larger magnitude; the earlier
  // one stays on equal magnitudes.
  const auto combine = [&](float y) {
    // At a jump from 3 to -8 the result is -8, with its sign kept.
    if (!found || std::fabs(y) > std::fabs(result)) result = y;
    found = true;
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    const double xi = p[i].X, xj = p[i + 1].X;
    if (std::fabs(X - xi) < tol) {
      combine(p[i].Y);
    } else if (found) {
      return result;  // the coinciding points lie side by side
    } else if ((X - xi) * (X - xj) < 0) {
      // A vertical step never gets here, as its product is a square, so the divisor is not zero.
      // Between (0, 10) and (4, 20), x of 1 has weights 0.75 and 0.25 and gives 12.5. found stays
      // false, so a coinciding point met next replaces this value.
      const float wi = float((xj - X) / (xj - xi));
      const float wj = float((X - xi) / (xj - xi));
      result = float(double(p[i].Y) * wi + double(p[i + 1].Y) * wj);
    }
  }
  // The loop tests only the left point of each pair, which leaves the last point to be tested
  // here.
  if (n > 0 && std::fabs(X - double(p[n - 1].X)) < tol) combine(p[n - 1].Y);
  return result;
}

void TFunctions::FormatValueAt(int32_t func, float x, std::string& text) const {
  text = FunctionValueText(GetUnit(func), ValueAt(func, x));
}

// Like the setters below, reads the whole record, changes one field and writes it back. The range
// check comes first because GetFunction returns a zeroed record for a bad index.
void TFunctions::SetLineColor(int32_t func, int32_t color) {
  if (func < 1 || func > FunctionCount()) return;
  TFunctionRec r = GetFunction(func);
  r.LineColor = color;
  PutItem(func, &r);
}

void TFunctions::SetShowLabels(int32_t func, bool flag) {
  if (func < 1 || func > FunctionCount()) return;
  TFunctionRec r = GetFunction(func);
  r.ShowLabels = flag ? 1 : 0;
  PutItem(func, &r);
}

void TFunctions::SetUnit(int32_t func, const TMertekObj* unit) {
  if (func < 1 || func > FunctionCount()) return;
  TFunctionRec r = GetFunction(func);
  r.Unit = unit;
  PutItem(func, &r);
}

void TFunctions::SetVisible(int32_t func, bool flag) {
  if (func < 1 || func > FunctionCount()) return;
  TFunctionRec r = GetFunction(func);
  r.Visible = flag ? 1 : 0;
  PutItem(func, &r);
}

// Passing 0 does not clear the choice: with three functions, 0 and 7 both select 3. Only an empty
// set gives 0.
void TFunctions::SetCurrent(int32_t func) {
  Current = (func < 1 || func > FunctionCount()) ? FunctionCount() : func;
}
