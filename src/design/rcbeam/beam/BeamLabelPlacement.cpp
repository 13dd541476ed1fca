#include "design/rcbeam/beam/BeamLabelPlacement.h"

bool AddText(TTexRecArray& list, uint32_t color, const std::string& text, double x, double y, double width,
             double height, bool above) {
  for (const TTexRec& r : list)
    if (r.Color == color && r.X == x && r.Y == y && r.Text == text) return false;
  list.push_back({color, text, x, y, width, height, uint8_t(above ? 1 : 0)});
  return true;
}

namespace {

bool Overlap(const TTexRec& a, const TTexRec& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y - a.Height < b.Y && b.Y - b.Height < a.Y;
}

}  // namespace

void ResolveTextOverlaps(TTexRecArray& list) {
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = 0; j < i; ++j) {
      if (!Overlap(list[i], list[j])) continue;
      TTexRec& a = list[i];
      TTexRec& b = list[j];
      if (a.Above)
        (b.Y < a.Y ? b : a).Text.clear();  // the lower one gives way
      else
        (b.Y > a.Y ? b : a).Text.clear();  // the higher one gives way
    }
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
