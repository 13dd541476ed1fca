#include "design/rcbeam/beam/BeamLabelPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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

namespace {

// A text's box for the overlap rule, with its own side.
struct TBox {
  double X1, X2, Y1, Y2;
  size_t Index;
  uint8_t Above;
};

bool Overlap(const TBox& p, const TBox& q) { return p.X1 < q.X2 && q.X1 < p.X2 && p.Y1 < q.Y2 && q.Y1 < p.Y2; }

// The rule for one overlapping pair: of the later text and the earlier one,
// the lower gives way when the later stands above its point, else the higher.
void GiveWay(const TBox& p, const TBox& q, std::vector<uint8_t>& victim) {
  const bool pLater = p.Index > q.Index;
  const size_t i = pLater ? p.Index : q.Index, j = pLater ? q.Index : p.Index;
  const double yi = pLater ? p.Y2 : q.Y2, yj = pLater ? q.Y2 : p.Y2;
  if (pLater ? p.Above : q.Above)
    victim[yj < yi ? j : i] = 1;
  else
    victim[yj > yi ? j : i] = 1;
}

// Every overlapping pair of boxes sorted by X1: a sweep along x meets only
// the pairs whose x ranges meet.
void SweepPairs(const std::vector<TBox>& box, std::vector<uint8_t>& victim) {
  const size_t n = box.size();
  for (size_t k = 0; k < n; ++k) {
    const TBox& p = box[k];
    for (size_t m = k + 1; m < n && box[m].X1 < p.X2; ++m)
      if (Overlap(p, box[m])) GiveWay(p, box[m], victim);
  }
}

// A level's own pairs: its boxes share their top and bottom, so of two that
// overlap the later text gives way either way (equal tops). A text gives
// way when an earlier one of its level meets its x range: the earlier
// boxes' right ends, their maximum over the left ends below a right end.
void LevelPairs(const std::vector<TBox>& level, std::vector<uint8_t>& victim) {
  if (level.empty() || !(level.front().Y1 < level.front().Y2)) return;  // no height: no overlap
  std::vector<double> lefts(level.size());
  for (size_t k = 0; k < level.size(); ++k) lefts[k] = level[k].X1;
  std::sort(lefts.begin(), lefts.end());
  lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
  std::vector<double> tree(lefts.size() + 1, -std::numeric_limits<double>::infinity());
  std::vector<const TBox*> byIndex(level.size());
  for (size_t k = 0; k < level.size(); ++k) byIndex[k] = &level[k];
  std::sort(byIndex.begin(), byIndex.end(), [](const TBox* a, const TBox* b) { return a->Index < b->Index; });
  for (const TBox* v : byIndex) {
    // The earlier boxes whose left end lies below this right end.
    size_t count = size_t(std::lower_bound(lefts.begin(), lefts.end(), v->X2) - lefts.begin());
    double reach = -std::numeric_limits<double>::infinity();
    for (size_t i = count; i > 0; i -= i & (~i + 1)) reach = std::max(reach, tree[i]);
    if (reach > v->X1) victim[v->Index] = 1;
    const size_t at = size_t(std::lower_bound(lefts.begin(), lefts.end(), v->X1) - lefts.begin());
    for (size_t i = at + 1; i < tree.size(); i += i & (~i + 1)) tree[i] = std::max(tree[i], v->X2);
  }
}

// The pairs of one box of `a` and one of `b`, both sorted by X1.
void CrossPairs(const std::vector<TBox>& a, const std::vector<TBox>& b, std::vector<uint8_t>& victim) {
  const auto byLeft = [](const TBox& box, double x) { return box.X1 < x; };
  for (const TBox& p : a)
    for (auto q = std::lower_bound(b.begin(), b.end(), p.X1, byLeft); q != b.end() && q->X1 < p.X2; ++q)
      if (Overlap(p, *q)) GiveWay(p, *q, victim);
  for (const TBox& q : b)
    for (auto p = std::lower_bound(a.begin(), a.end(), q.X1, byLeft); p != a.end() && p->X1 < q.X2; ++p)
      if (Overlap(*p, q)) GiveWay(*p, q, victim);
}

}  // namespace

void ResolveTextOverlaps(TTexRecArray& list) {
  // Which of two overlapping texts gives way depends on the two alone (an
  // emptied text keeps its box), so the pairs may be met in any order. The
  // texts of a long chain's dimension row share one level and overlap by
  // thousands at full view: a large level settles its own pairs without
  // meeting them one by one; the other texts are swept along x.
  constexpr size_t kLargeLevel = 32;
  const size_t n = list.size();
  std::vector<TBox> all(n);
  for (size_t k = 0; k < n; ++k) {
    const TTexRec& r = list[k];
    all[k] = {r.X, r.X + r.Width, r.Y - r.Height, r.Y, k, r.Above};
  }
  // Levels: equal bottoms and tops.
  std::vector<size_t> byLevel;
  byLevel.reserve(n);
  std::vector<TBox> small;
  for (size_t k = 0; k < n; ++k)
    if (std::isnan(all[k].Y1) || std::isnan(all[k].Y2))
      small.push_back(all[k]);  // no level (and no overlap)
    else
      byLevel.push_back(k);
  std::stable_sort(byLevel.begin(), byLevel.end(), [&](size_t a, size_t b) {
    return all[a].Y2 < all[b].Y2 || (all[a].Y2 == all[b].Y2 && all[a].Y1 < all[b].Y1);
  });
  const auto byX = [](const TBox& a, const TBox& b) { return a.X1 < b.X1; };
  std::vector<std::vector<TBox>> large;
  const size_t leveled = byLevel.size();
  for (size_t k = 0; k < leveled;) {
    size_t e = k + 1;
    while (e < leveled && all[byLevel[e]].Y2 == all[byLevel[k]].Y2 && all[byLevel[e]].Y1 == all[byLevel[k]].Y1) ++e;
    if (e - k >= kLargeLevel) {
      large.emplace_back();
      for (size_t m = k; m < e; ++m) large.back().push_back(all[byLevel[m]]);
      std::stable_sort(large.back().begin(), large.back().end(), byX);
    } else {
      for (size_t m = k; m < e; ++m) small.push_back(all[byLevel[m]]);
    }
    k = e;
  }
  std::stable_sort(small.begin(), small.end(), byX);
  std::vector<uint8_t> victim(n, 0);
  SweepPairs(small, victim);
  for (size_t g = 0; g < large.size(); ++g) {
    LevelPairs(large[g], victim);
    const TBox& level = large[g].front();
    // The texts of other levels that reach into this one's height.
    std::vector<TBox> others;
    for (const TBox& b : small)
      if (b.Y1 < level.Y2 && level.Y1 < b.Y2) others.push_back(b);
    for (size_t h = g + 1; h < large.size(); ++h)
      if (large[h].front().Y1 < level.Y2 && level.Y1 < large[h].front().Y2)
        others.insert(others.end(), large[h].begin(), large[h].end());
    std::stable_sort(others.begin(), others.end(), byX);
    CrossPairs(large[g], others, victim);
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

void KeepTextInside(double& x, double& y, double width, double height, double x1, double y1, double x2, double y2) {
  // The right and bottom edges first, then the left and top ones win.
  if (x + width > x2) x = x2 - width;
  if (x < x1) x = x1;
  if (y - height < y1) y = y1 + height;
  if (y > y2) y = y2;
}

TLabelSpot KeepLabelInside(TLabelSpot spot, double y, double width, double height, double y15, double h, double x1,
                           double y1, double x2, double y2) {
  const auto inside = [&](double top) { return top - height >= y1 && top <= y2; };
  if (!inside(spot.Y)) {
    const double other = spot.Above ? y - y15 / 4 : y + y15 / 4 + h;
    if (inside(other)) {
      spot.Y = other;
      spot.Above = !spot.Above;
    }
  }
  KeepTextInside(spot.X, spot.Y, width, height, x1, y1, x2, y2);
  return spot;
}
