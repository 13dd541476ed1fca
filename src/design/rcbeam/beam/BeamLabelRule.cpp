#include "design/rcbeam/beam/BeamLabelRule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

// A label's place: x and value as bit patterns, with −0 taken as +0 so that
// the set finds what a comparison with == finds.
struct TLabelKey {
  uint64_t X, V;
  bool operator==(const TLabelKey&) const = default;
};
struct TLabelKeyHash {
  size_t operator()(const TLabelKey& k) const {
    uint64_t h = k.X * 0x9E3779B97F4A7C15ull;
    h ^= k.V + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    return size_t(h ^ (h >> 31));
  }
};

uint64_t LabelBits(double v) {
  v += 0.0;  // −0 → +0
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The list being filled and the places it already holds: a chain of 10^4
// beams has tens of thousands of labels in a list, so the duplicate test
// is a look-up, not a walk over the list.
class TLabelSink {
 public:
  explicit TLabelSink(TLokMinMaxList& list) : list_(list) { list_.clear(); }

  bool Has(double x, double v) const { return keys_.count({LabelBits(x), LabelBits(v)}) != 0; }
  void AddAlways(double x, double v, uint8_t kind, int64_t point) {
    TLokMinMaxRec r;
    r.X = x;
    r.Value = v;
    r.Kind = kind;
    r.Point = int32_t(point);
    list_.push_back(r);
    keys_.insert({LabelBits(x), LabelBits(v)});
  }
  void Add(double x, double v, uint8_t kind, int64_t point) {
    if (!Has(x, v)) AddAlways(x, v, kind, point);
  }

 private:
  TLokMinMaxList& list_;
  std::unordered_set<TLabelKey, TLabelKeyHash> keys_;
};

struct TLabelDiagram {
  const double* x;
  const double* v;
  int64_t n;
};

// The plateau that starts at f and whose walk starts at i: the walk
// advances while the next point has the same value; a plateau that runs to
// the last point gets nothing. A maximum plateau (higher than both
// neighbours) gives a maximum label, a minimum plateau a minimum label, at
// its middle point, carrying its end as the point. Answers where the pass
// goes on.
int64_t LabelPlateau(const TLabelDiagram& d, int64_t f, int64_t i, TLabelSink& sink) {
  while (i <= d.n - 2 && d.v[i] == d.v[i + 1]) ++i;
  if (i > d.n - 2) return i;
  const int64_t e = i;
  const int64_t m = (f + e) / 2;
  const double b = d.v[f - 1], w = d.v[f], a = d.v[e + 1];
  int kind = -1;
  if (b < w && w > a) kind = kLabelMaximum;
  else if (b > w && w < a) kind = kLabelMinimum;
  if (kind >= 0 && !sink.Has(d.x[m], w) && !sink.Has(d.x[f], w) && !sink.Has(d.x[e], w))
    sink.AddAlways(d.x[m], w, uint8_t(kind), e);
  return e + 1;
}

// A strict extreme at i, or a plateau there; answers where the pass goes
// on. In the jump pass a plateau starts at i itself; otherwise at i − 1
// when that point has the same value (and is not the first point).
int64_t LabelPoint(const TLabelDiagram& d, int64_t i, bool jump, TLabelSink& sink) {
  const double p = d.v[i - 1], c = d.v[i], q = d.v[i + 1];
  if (p < c && c > q) {
    sink.Add(d.x[i], c, kLabelMaximum, i);
    return i + 1;
  }
  if (p > c && c < q) {
    sink.Add(d.x[i], c, kLabelMinimum, i);
    return i + 1;
  }
  if (c != p && c != q) return i + 1;
  const int64_t f = (!jump && p == c && i > 1) ? i - 1 : i;
  return LabelPlateau(d, f, i, sink);
}

void LabelInteriorPass(const TLabelDiagram& d, TLabelSink& sink) {
  int64_t i = 1;
  while (i <= d.n - 2) {
    if (d.x[i - 1] == d.x[i] && d.x[i] == d.x[i + 1]) {
      ++i;
      continue;
    }
    i = LabelPoint(d, i, false, sink);
  }
}

// The jumps of a result curve: the second copy of a point where the curve
// changes its value.
void LabelJumpPass(const TLabelDiagram& d, TLabelSink& sink) {
  int64_t i = 1;
  while (i <= d.n - 2) {
    if (d.x[i - 1] == d.x[i] && d.v[i - 1] != d.v[i]) i = LabelPoint(d, i, true, sink);
    else ++i;
  }
}

// The steps of a result curve: a plateau of more than three points between
// a higher and a lower neighbour is labelled at its higher-lying end for a
// value not below 0 (a maximum), at its other end for a negative value (a
// minimum).
void LabelStepPass(const TLabelDiagram& d, TLabelSink& sink) {
  int64_t i = 1;
  while (i <= d.n - 2) {
    if (!(d.x[i - 1] != d.x[i] && d.v[i] == d.v[i + 1])) {
      ++i;
      continue;
    }
    const int64_t f = i;
    while (i <= d.n - 2 && d.v[i] == d.v[i + 1]) ++i;
    if (i > d.n - 2) return;
    const int64_t e = i;
    if (e - f > 2) {
      const double b = d.v[f - 1], w = d.v[f], a = d.v[e + 1];
      if (b > w && w > a) {
        if (w >= 0) sink.Add(d.x[e], w, kLabelMaximum, e);
        else sink.Add(d.x[f], w, kLabelMinimum, e);
      } else if (b < w && w < a) {
        if (w >= 0) sink.Add(d.x[f], w, kLabelMaximum, e);
        else sink.Add(d.x[e], w, kLabelMinimum, e);
      }
    }
    i = e + 1;
  }
}

int64_t LabelFacePoint(const double* x, int64_t n, double at) {
  const double* p = std::lower_bound(x, x + n, at);
  return p == x + n || *p != at ? -1 : p - x;
}

// A face gets a label at the first point lying exactly at its x.
void LabelFacePass(const TLabelDiagram& d, std::span<const TLabelFace> faces, TLabelSink& sink) {
  for (const TLabelFace& face : faces) {
    const int64_t q = face.Point == TLabelFace::kFaceNotPlaced ? LabelFacePoint(d.x, d.n, face.X) : face.Point;
    if (q < 0 || q >= d.n) continue;
    sink.Add(face.X, d.v[q], face.Kind, q);
  }
}

}  // namespace

void FindDiagramLabels(TLabelSet set, std::span<const double> x, std::span<const double> values,
                       std::span<const TLabelFace> faces, TLokMinMaxList& list) {
  TLabelSink sink(list);
  if (x.empty() || values.size() != x.size()) return;
  const TLabelDiagram d{x.data(), values.data(), int64_t(x.size())};
  const int64_t last = d.n - 1;
  if (set == TLabelSet::Force) {
    if (d.v[0] != 0) sink.AddAlways(d.x[0], d.v[0], kLabelStart, 0);
    if (d.v[last] != 0) sink.AddAlways(d.x[last], d.v[last], kLabelEnd, last);
    LabelFacePass(d, faces, sink);
    LabelInteriorPass(d, sink);
    return;
  }
  sink.AddAlways(d.x[0], d.v[0], kLabelStart, 0);
  sink.AddAlways(d.x[last], d.v[last], kLabelEnd, last);
  LabelInteriorPass(d, sink);
  LabelJumpPass(d, sink);
  LabelStepPass(d, sink);
  LabelFacePass(d, faces, sink);
}

void PlaceLabelFaces(std::span<const double> x, std::span<TLabelFace> faces) {
  for (TLabelFace& face : faces) face.Point = LabelFacePoint(x.data(), int64_t(x.size()), face.X);
}

TCurveSign ResultLabelSign(int32_t t) {
  switch (t) {
    case 1: case 6: case 8: case 10: case 12: return TCurveSign::NegativeMagnitude;
    default: return TCurveSign::AsIs;
  }
}

TCurveSign ResultExtremeSign(int32_t t) {
  switch (t) {
    case 2: case 7: case 9: case 11: case 13: return TCurveSign::Magnitude;
    default: return ResultLabelSign(t);
  }
}
