#include "diagrams/LabelObj.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>

#include "foundation/text/Debug.h"
#include "foundation/text/FloatText.h"
#include "ui/views/ViewMath.h"

namespace {

// a * b / c rounded to the nearest whole number, halves away from zero.
int32_t LabelMulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = int64_t(a) * b;
  const int64_t q = p >= 0 ? (2 * p + c) / (2 * int64_t(c)) : -((-2 * p + c) / (2 * int64_t(c)));
  return int32_t(q);
}

// Clears the working state of an arrangement however it ends.
template <class F>
struct TLabelScopeExit {
  F f;
  ~TLabelScopeExit() { f(); }
};
template <class F>
TLabelScopeExit(F) -> TLabelScopeExit<F>;

}  // namespace

int32_t LabelPixel(double v) {
  // Halves to even as RoundInt, without a library call on the hot path.
  if (std::fabs(v) < 1e9) return int32_t((v + 6755399441055744.0) - 6755399441055744.0);
  return RoundInt(v);
}

TLabelObj::TLabelObj() { Labels.Create(int32_t(sizeof(TLabelRec))); }

int32_t TLabelObj::Add(const TLabelRec& rec) {
  const int64_t before = Labels.Count();
  const int64_t i = Labels.Append(&rec);
  leftOut_.clear();
  return i > before ? int32_t(i) : 0;
}

void TLabelObj::Clear() {
  Labels.Clear();
  leftOut_.clear();
}

int32_t TLabelObj::LeftOutCount() const {
  return int32_t(std::count(leftOut_.begin(), leftOut_.end(), uint8_t(1)));
}

double TLabelObj::GetValue(int32_t i) const {
  TLabelRec r;
  if (!Labels.Get(i, &r)) return 0;
  double v = 0;
  return TryStrToFloat(r.Text.Get(), v) ? v : 0;
}

bool TLabelObj::Overlap(const TLabelRec& a, const TLabelRec& b, float scaleX, float scaleY, TLabelOverlap& overlap) {
  const auto px = [](float v, float s) { return RoundInt(double(v) * double(s)); };
  const int32_t lo = std::max(px(a.Left, scaleX), px(b.Left, scaleX)) - 1;
  const int32_t hi = std::min(px(a.Right, scaleX), px(b.Right, scaleX)) + 1;
  const int32_t top = std::max(px(a.Bottom, scaleY), px(b.Bottom, scaleY)) + 1;
  const int32_t bottom = std::min(px(a.Top, scaleY), px(b.Top, scaleY)) - 1;
  if (lo < hi && top < bottom) {
    overlap = {hi - lo, bottom - top};
    return true;
  }
  overlap = {};
  return false;
}

namespace {

// The same test on pixel boxes: widened by 1 left and right, narrowed by 1
// at top and bottom, then intersected.
struct TPixelBox {
  int32_t L, T, R, B;
};
inline bool LabelBoxesCollide(const TPixelBox& a, const TPixelBox& b, TLabelOverlap& overlap) {
  const int32_t lo = std::max(a.L, b.L) - 1, hi = std::min(a.R, b.R) + 1;
  const int32_t top = std::max(a.T, b.T) + 1, bottom = std::min(a.B, b.B) - 1;
  if (lo < hi && top < bottom) {
    overlap = {hi - lo, bottom - top};
    return true;
  }
  overlap = {};
  return false;
}

}  // namespace

void TLabelObj::Pixels(TBox& b) const {
  b.L = LabelPixel(double(b.Left) * double(ScaleX));
  b.R = LabelPixel(double(b.Right) * double(ScaleX));
  b.T = LabelPixel(double(b.Bottom) * double(ScaleY));
  b.B = LabelPixel(double(b.Top) * double(ScaleY));
}

void TLabelObj::CheckEdges() {
  NearLeft = false;
  FarFromRight = true;
  UpFirstPass = true;
  UpSecondPass = false;
  int32_t above = 0, below = 0;
  const int32_t n = Count();
  const double nearLeft = double(PlotLeft) + 5.0 * double(CharWidth);
  const double farRight = double(PlotRight) - 5.0 * double(CharWidth);
  const double top = double(PlotTop) - double(LabelHeight);
  const double bottom = double(PlotBottom) + double(LabelHeight);
  for (int32_t i = 0; i < n; ++i) {
    const TBox& b = boxes_[size_t(i)];
    if (!NearLeft && b.Left < nearLeft) NearLeft = true;
    if (FarFromRight && b.Left > farRight) FarFromRight = false;
    if (UpFirstPass && b.Top > top) {
      UpFirstPass = false;
      above = i + 1;
    }
    if (!UpSecondPass && b.Top < bottom) {
      UpSecondPass = true;
      below = i + 1;
    }
  }
  if (IsDebugActive()) {
    TLabelRec r;
    // The texts hold at most 20 characters, so each line stays within 28.
    if (above > 0 && Labels.Get(above, &r)) DebugWrite("felül:[" + r.Text.Get() + "]");
    if (below > 0 && Labels.Get(below, &r)) DebugWrite("alul:[" + r.Text.Get() + "]");
    // One trace line of the four sweep flags, e.g. "Left|Right||Up|Down".
    std::string line = NearLeft ? "Right" : "Left";
    line += '|';
    line += FarFromRight ? "Right" : "Left";
    line += "||";
    line += UpFirstPass ? "Up" : "Down";
    if (UpFirstPass) line += '|';
    line += UpSecondPass ? "Up" : "Down";
    if (UpSecondPass) line += '|';
    DebugWrite(line);
  }
  Pass = 0;
}

void TLabelObj::BuildOrder(bool byLeft) {
  const size_t n = boxes_.size();
  std::vector<int32_t> labels(n);
  std::iota(labels.begin(), labels.end(), 0);
  // Equal keys keep the order added, so that an arrangement repeats.
  if (byLeft)
    std::stable_sort(labels.begin(), labels.end(),
                     [&](int32_t a, int32_t b) { return boxes_[size_t(a)].Left < boxes_[size_t(b)].Left; });
  else
    std::stable_sort(labels.begin(), labels.end(),
                     [&](int32_t a, int32_t b) { return boxes_[size_t(a)].Value < boxes_[size_t(b)].Value; });
  order_.assign(n + 1, -1);
  position_.assign(n, 0);
  for (size_t k = 0; k < n; ++k) {
    order_[k + 1] = labels[k];
    position_[size_t(labels[k])] = int32_t(k + 1);
  }
}

bool TLabelObj::Eligible(int32_t k, int32_t pos) const {
  if (k == pos) return false;
  if (Pass == 2 && k >= PassBoundary) return true;
  return Forward ? k < pos : k > pos;
}

int32_t TLabelObj::FindOverlap(int32_t pos, TLabelOverlap& overlap) {
  overlap = {};
  if (pos < 1 || pos >= int32_t(order_.size())) return 0;
  const int32_t a = order_[size_t(pos)];
  const TBox& A = boxes_[size_t(a)];
  const TPixelBox pa{A.L, A.T, A.R, A.B};
  int32_t best = 0;
  TLabelOverlap found{};
  // The first collision in the scan order: the lowest position scanning
  // forward, the highest scanning backward.
  grid_.ForEachNear(A.L, A.T, A.R, A.B, [&](int32_t id) {
    if (id == a) return;
    const int32_t k = position_[size_t(id)];
    if (best != 0 && (Forward ? k >= best : k <= best)) return;
    if (!Eligible(k, pos)) return;
    const TBox& B = boxes_[size_t(id)];
    TLabelOverlap o;
    if (LabelBoxesCollide(pa, TPixelBox{B.L, B.T, B.R, B.B}, o)) {
      best = k;
      found = o;
    }
  });
  overlap = found;
  return best;
}

void TLabelObj::SetLeft(int32_t label, float x) {
  TBox& b = boxes_[size_t(label)];
  const double width = double(b.Right) - double(b.Left);
  b.Left = x;
  b.Right = float(double(x) + width);
  Pixels(b);
}

void TLabelObj::SetTop(int32_t label, float y) {
  TBox& b = boxes_[size_t(label)];
  const double height = double(b.Top) - double(b.Bottom);
  b.Top = y;
  b.Bottom = float(double(y) - height);
  Pixels(b);
}

void TLabelObj::PlaceHorizontally(int32_t pos) {
  TLabelOverlap ov;
  const int32_t k = FindOverlap(pos, ov);
  if (k == 0) return;
  const int32_t a = order_[size_t(pos)], b = order_[size_t(k)];
  const TBox saved = boxes_[size_t(a)];
  const double width = double(saved.Right) - double(saved.Left);
  // Too much overlap to slide: the vertical sweep deals with it.
  if (LabelMulDiv(RoundInt(width * double(ScaleX)), 6, 10) < ov.X) return;
  const double shift = (ov.X + 1) / double(ScaleX);
  const double x0 = saved.Left;
  double left = boxes_[size_t(b)].Left > x0 ? x0 - shift : x0 + shift;
  if (left < PlotLeft) left = PlotLeft;
  if (left > double(PlotRight) - width) left = double(PlotRight) - width;
  SetLeft(a, float(left));
  ++MovedCount;
  if (FindOverlap(pos, ov) != 0) {
    boxes_[size_t(a)] = saved;
    --MovedCount;
    return;
  }
  const TBox& m = boxes_[size_t(a)];
  grid_.Insert(a, m.L, m.T, m.R, m.B);
}

void TLabelObj::PlaceVertically(int32_t pos) {
  TLabelOverlap ov;
  const int32_t k = FindOverlap(pos, ov);
  if (k == 0) return;
  const int32_t a = order_[size_t(pos)];
  const TBox saved = boxes_[size_t(a)];
  const TBox& first = boxes_[size_t(order_[size_t(k)])];
  const double h = LabelHeight, zero = ZeroY, sy = ScaleY;
  const double height = double(saved.Top) - double(saved.Bottom);
  // A goes below a label of larger value, else above it.
  const bool down = first.Value > saved.Value;
  double y = first.Top + (down ? -1.01 * h : 1.01 * h);
  y = std::max(y, double(PlotBottom));
  y = std::min(y, double(PlotTop));
  // A label never crosses the zero line: it hangs from it or stands on it.
  const auto offZeroLine = [&](double& v) {
    if (v > zero && v - zero < h) v = down ? zero : zero + h;
  };
  const auto hasRoom = [&](double v) { return down ? double(PlotBottom) + h < v : v < double(PlotTop); };
  offZeroLine(y);
  // In a plot too small for all its labels a label moves at most a few
  // label heights from its start: the many it cannot pass are left out
  // after the sweeps anyway, and each move stays cheap.
  const double start = y, reach = crowded_ ? kCrowdedReach * h : 0;
  const auto inReach = [&](double v) { return !crowded_ || std::fabs(v - start) <= reach; };
  bool room = hasRoom(y);
  // No step is tried: A stays where it is. A step that would not move A
  // (no label height, or heights far beyond the plot) never ends either.
  const double step = down ? -h / 16 : h / 16;
  if (!room || !(y + step != y)) return;

  // The labels A may meet on its way: those tested for it whose columns meet
  // A's, in the direction it moves. Moving down is moving up with every
  // pixel row negated, so one sweep serves both.
  strip_.clear();
  const int32_t from = LabelPixel((std::min(y, double(saved.Top)) - height - reach) * sy) - 3;
  const int32_t to = LabelPixel((std::max(y, double(saved.Top)) + reach) * sy) + 3;
  const int32_t qt = down && !crowded_ ? INT32_MIN / 2 : from, qb = down || crowded_ ? to : INT32_MAX / 2;
  grid_.ForEachNear(saved.L, qt, saved.R, qb, [&](int32_t id) {
    if (id == a || !Eligible(position_[size_t(id)], pos)) return;
    const TBox& B = boxes_[size_t(id)];
    if (std::max(saved.L, B.L) - 1 >= std::min(saved.R, B.R) + 1) return;  // columns apart
    if (B.B - B.T <= 2) return;  // too low to collide with anything
    strip_.push_back(down ? TRows{-B.B, -B.T} : TRows{B.T, B.B});
  });
  const size_t m = strip_.size();
  byTop_.resize(m);
  byBottom_.resize(m);
  std::iota(byTop_.begin(), byTop_.end(), 0);
  std::iota(byBottom_.begin(), byBottom_.end(), 0);
  std::sort(byTop_.begin(), byTop_.end(), [&](uint32_t i, uint32_t j) { return strip_[i].T < strip_[j].T; });
  std::sort(byBottom_.begin(), byBottom_.end(), [&](uint32_t i, uint32_t j) { return strip_[i].B < strip_[j].B; });
  stripState_.assign(m, 0);
  size_t p = 0, q = 0;
  int64_t active = 0;
  // Rows [t, b] of A and of a label j collide when both are more than 2
  // high and tj < b - 2 and bj > t + 2. As A rises both of its rows grow,
  // so labels only ever enter (the first test) and leave (the second).
  bool colliding = true;  // at its start, by the first search
  while (colliding && room) {
    y += step;
    // Steps into the zero line's band jump past it as the start does.
    offZeroLine(y);
    room = hasRoom(y) && inReach(y);
    const int32_t top = LabelPixel(y * sy), bottom = LabelPixel((y - height) * sy);
    const int32_t t = down ? -top : bottom, b = down ? -bottom : top;
    for (; p < m && strip_[byTop_[p]].T < b - 2; ++p) {
      uint8_t& st = stripState_[byTop_[p]];
      if (!(st & 2)) ++active;
      st |= 1;
    }
    for (; q < m && strip_[byBottom_[q]].B <= t + 2; ++q) {
      uint8_t& st = stripState_[byBottom_[q]];
      if (st & 1) --active;
      st |= 2;
    }
    colliding = b - t > 2 && active > 0;
  }
  // Without room A goes back to its start even when the last step freed it.
  if (!room) return;
  SetTop(a, float(y));
  boxes_[size_t(a)].Bottom = float(y - height);
  Pixels(boxes_[size_t(a)]);
  const TBox& moved = boxes_[size_t(a)];
  grid_.Insert(a, moved.L, moved.T, moved.R, moved.B);
}

void TLabelObj::SpreadHorizontally() {
  BuildOrder(true);
  const int32_t n = int32_t(boxes_.size()), half = n / 2;
  Pass = 1;
  Forward = NearLeft;
  if (Forward)
    for (int32_t p = 1; p <= half; ++p) PlaceHorizontally(p);
  else
    for (int32_t p = half; p >= 1; --p) PlaceHorizontally(p);
  Pass = 2;
  Forward = FarFromRight;
  // The second half is tested against every other label, whatever an
  // earlier vertical sweep of this object left as its boundary.
  PassBoundary = 1;
  if (Forward)
    for (int32_t p = half + 1; p <= n; ++p) PlaceHorizontally(p);
  else
    for (int32_t p = n; p >= half + 1; --p) PlaceHorizontally(p);
}

void TLabelObj::SpreadVertically() {
  BuildOrder(false);
  const int32_t n = int32_t(boxes_.size());
  int32_t a;
  if (ZeroInside) {
    a = n;
    for (int32_t p = 1; p <= n; ++p)
      if (boxes_[size_t(order_[size_t(p)])].Value > 0) {
        a = p;
        break;
      }
  } else {
    a = UpFirstPass != UpSecondPass ? n / 2 : 1;
  }
  Pass = 1;
  PassFirst = a;
  PassBoundary = n;
  Forward = UpFirstPass;
  const int32_t first = std::max(a, 1);
  if (Forward)
    for (int32_t p = first; p <= n; ++p) PlaceVertically(p);
  else
    for (int32_t p = n; p >= first; --p) PlaceVertically(p);
  Pass = 2;
  PassFirst = 1;
  PassBoundary = a - 1;
  Forward = UpSecondPass;
  if (Forward)
    for (int32_t p = 1; p <= a - 1; ++p) PlaceVertically(p);
  else
    for (int32_t p = a - 1; p >= 1; --p) PlaceVertically(p);
  Pass = 0;
}

void TLabelObj::MakeGrid(const std::vector<TBox>& boxes) {
  int32_t x0 = LabelPixel(double(PlotLeft) * ScaleX), x1 = LabelPixel(double(PlotRight) * ScaleX);
  int32_t y0 = LabelPixel(double(PlotBottom) * ScaleY), y1 = LabelPixel((double(PlotTop) + LabelHeight) * ScaleY);
  int64_t widths = 0, heights = 0;
  for (const TBox& b : boxes) {
    x0 = std::min(x0, b.L);
    x1 = std::max(x1, b.R);
    y0 = std::min(y0, b.T);
    y1 = std::max(y1, b.B);
    widths += int64_t(b.R) - b.L;
    heights += int64_t(b.B) - b.T;
  }
  // Cells about one label wide and high, and not many more cells than labels.
  const int64_t count = std::max<int64_t>(int64_t(boxes.size()), 1);
  int64_t cw = std::max<int64_t>(4, widths / count + 3), ch = std::max<int64_t>(4, heights / count + 1);
  const int64_t spanX = int64_t(x1) - x0 + 1, spanY = int64_t(y1) - y0 + 1;
  while ((spanX / cw + 1) * (spanY / ch + 1) > 4 * count + 64) {
    cw *= 2;
    ch *= 2;
  }
  grid_.Reset(x0, y0, x1, y1, int32_t(std::min<int64_t>(cw, 1 << 30)), int32_t(std::min<int64_t>(ch, 1 << 30)),
              boxes.size());
}

int32_t TLabelObj::LeaveOutCovered(const std::vector<TBox>& boxes, int32_t enough) {
  const int32_t n = int32_t(boxes.size());
  MakeGrid(boxes);
  int32_t out = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (leftOut_[size_t(i)]) continue;
    const TBox& A = boxes[size_t(i)];
    const TPixelBox pa{A.L, A.T, A.R, A.B};
    int32_t covered = 0;
    grid_.ForEachNear(A.L, A.T, A.R, A.B, [&](int32_t id) {
      if (covered >= enough) return;
      const TBox& B = boxes[size_t(id)];
      TLabelOverlap o;
      if (LabelBoxesCollide(pa, TPixelBox{B.L, B.T, B.R, B.B}, o)) ++covered;
    });
    if (covered >= enough) {
      leftOut_[size_t(i)] = 1;
      ++out;
    } else {
      grid_.Insert(i, A.L, A.T, A.R, A.B);
    }
  }
  return out;
}

void TLabelObj::Arrange() {
  const int32_t n = Count();
  TLabelScopeExit done{[this] {
    order_.clear();
    position_.clear();
    boxes_.clear();
    grid_.Clear();
  }};
  std::vector<TBox> all(static_cast<size_t>(n));
  double labelArea = 0;
  for (int32_t i = 0; i < n; ++i) {
    TLabelRec r;
    Labels.Get(i + 1, &r);
    TBox& b = all[size_t(i)];
    b.Left = r.Left;
    b.Top = r.Top;
    b.Right = r.Right;
    b.Bottom = r.Bottom;
    double v = 0;
    b.Value = TryStrToFloat(r.Text.Get(), v) ? v : 0;
    Pixels(b);
    labelArea += (double(b.R) - b.L) * (double(b.B) - b.T);
  }
  ZeroInside = ZeroY > PlotBottom;
  // More labels than the plot holds side by side and one above another.
  const double plotArea = std::max(0.0, (double(PlotRight) - PlotLeft) * ScaleX) *
                          std::max(0.0, (double(PlotTop) + LabelHeight - PlotBottom) * ScaleY);
  crowded_ = labelArea > plotArea;
  boxes_ = all;
  CheckEdges();
  MovedCount = 0;
  leftOut_.assign(size_t(n), 0);
  // A crowded plot shows a fraction of its labels: those already covered
  // by two shown before them go first, so that the sweeps work on labels
  // that can still be moved apart.
  std::vector<int32_t> ids;
  ids.reserve(size_t(n));
  if (crowded_) LeaveOutCovered(all, kCrowdedCover);
  boxes_.clear();
  for (int32_t i = 0; i < n; ++i)
    if (!leftOut_[size_t(i)]) {
      ids.push_back(i);
      boxes_.push_back(all[size_t(i)]);
    }
  MakeGrid(boxes_);
  for (int32_t i = 0; i < int32_t(boxes_.size()); ++i) {
    const TBox& b = boxes_[size_t(i)];
    grid_.Insert(i, b.L, b.T, b.R, b.B);
  }
  SpreadHorizontally();
  SpreadVertically();
  for (size_t k = 0; k < ids.size(); ++k) all[size_t(ids[k])] = boxes_[k];
  LeaveOutCovered(all, 1);
  for (int32_t i = 0; i < n; ++i) {
    TLabelRec r;
    Labels.Get(i + 1, &r);
    const TBox& b = all[size_t(i)];
    r.Left = b.Left;
    r.Top = b.Top;
    r.Right = b.Right;
    r.Bottom = b.Bottom;
    Labels.Put(i + 1, &r);
  }
}
