#include "design/rcbeam/beam/BeamLabelPlacement.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

uint64_t CornerKey(double x, double y) {
  // -0 and +0 are one corner.
  const double cx = x == 0 ? 0.0 : x, cy = y == 0 ? 0.0 : y;
  uint64_t a = 0, b = 0;
  std::memcpy(&a, &cx, sizeof a);
  std::memcpy(&b, &cy, sizeof b);
  return a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
}

}  // namespace

bool AddText(TTexRecArray& list, uint32_t color, const std::string& text, double x, double y, double width,
             double height, bool above) {
  const uint64_t key = CornerKey(x, y);
  const auto [from, to] = list.Corners.equal_range(key);
  for (auto it = from; it != to; ++it) {
    const TTexRec& r = list.Items[it->second];
    if (r.Color == color && r.X == x && r.Y == y && r.Text == text) return false;
  }
  list.Items.push_back({color, text, x, y, width, height, uint8_t(above ? 1 : 0)});
  list.Corners.emplace(key, list.Items.size() - 1);
  return true;
}

void ResolveTextOverlaps(TTexRecArray& list) {
  // Which of two overlapping texts gives way depends on the two alone (an
  // emptied text keeps its box), so the pairs may be met in any order: a
  // sweep along x meets only the pairs whose x ranges meet, instead of
  // every pair of a chain's thousands of dimension texts.
  const size_t n = list.size();
  std::vector<size_t> byX(n);
  std::iota(byX.begin(), byX.end(), size_t(0));
  std::stable_sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return list[a].X < list[b].X; });
  // The boxes in sweep order, side by side.
  // Each box carries its own side, so that the sweep's inner loop reads
  // only the boxes (thousands of dimension texts overlap at full view).
  struct TBox {
    double X1, X2, Y1, Y2;
    size_t Index;
    uint8_t Above;
  };
  std::vector<TBox> box(n);
  for (size_t k = 0; k < n; ++k) {
    const TTexRec& r = list[byX[k]];
    box[k] = {r.X, r.X + r.Width, r.Y - r.Height, r.Y, byX[k], r.Above};
  }
  std::vector<uint8_t> victim(n, 0);
  for (size_t k = 0; k < n; ++k) {
    const TBox p = box[k];
    for (size_t m = k + 1; m < n && box[m].X1 < p.X2; ++m) {
      const TBox& q = box[m];
      if (!(p.X1 < q.X2 && p.Y1 < q.Y2 && q.Y1 < p.Y2)) continue;
      const bool pLater = p.Index > q.Index;
      const size_t i = pLater ? p.Index : q.Index, j = pLater ? q.Index : p.Index;
      const double yi = pLater ? p.Y2 : q.Y2, yj = pLater ? q.Y2 : p.Y2;
      if (pLater ? p.Above : q.Above)
        victim[yj < yi ? j : i] = 1;  // the lower one gives way
      else
        victim[yj > yi ? j : i] = 1;  // the higher one gives way
    }
  }
  for (size_t v = 0; v < n; ++v)
    if (victim[v]) list[v].Text.clear();
}

TLabelSpot PlaceLabel(uint8_t kind, double x, double y, double v, TLabelNeighbours n, double width, double x15,
                      double y15, double h, bool flipExtremes) {
  TLabelSpot s;
  switch (kind) {
    case labelkind::End:
    case labelkind::LeftFace:
      s.X = x - width - x15 / 4;
      s.Above = n.Prev < v || (n.Prev == v && v > 0);
      break;
    case labelkind::Minimum:
    case labelkind::Maximum:
      s.X = x - width / 2;
      s.Above = (kind == labelkind::Maximum) != flipExtremes;
      break;
    default:  // start and right face
      s.X = x + x15 / 4;
      s.Above = v > n.Next || (v == n.Next && v > 0);
      break;
  }
  s.Y = s.Above ? y + y15 / 4 + h : y - y15 / 4;
  return s;
}
