#include "foundation/geometry/AzonPoliList.h"

#include <algorithm>
#include <cstring>

int64_t TAzonPoliListObj::AddPolyline(int32_t itemNumber, uint8_t curveMark, uint8_t kind) {
  TAzonPoliRec e;
  std::memset(&e, 0, sizeof e);
  e.ItemNumber = itemNumber;
  e.CurveMark = curveMark;
  e.Kind = kind;
  return Add(&e);
}

bool TAzonPoliListObj::GetEntry(int64_t i, TAzonPoliRec& entry) const {
  if (i < 1 || i > Count()) {
    std::memset(&entry, 0, sizeof entry);
    return false;
  }
  return GetItem(i, &entry);
}

int64_t TAzonPoliListObj::GetPolygon(int64_t i, std::vector<TVector3>& points) const {
  const int64_t n = (i >= 1 && i <= Count()) ? GetSubCount(i) : 0;
  points.resize(size_t(n));
  if (n > 0) GetSubItems(i, points.data());
  return n;
}

void TAzonPoliListObj::UpdateBounds(int64_t p) {
  const int64_t first = p == 0 ? 1 : p, last = p == 0 ? Count() : p;
  std::vector<TVector3> pts;
  for (int64_t i = std::max<int64_t>(first, 1); i <= std::min(last, Count()); ++i) {
    TAzonPoliRec e;
    GetEntry(i, e);
    GetPolygon(i, pts);
    double mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
    for (size_t k = 0; k < pts.size(); ++k)
      for (int c = 0; c < 3; ++c) {
        const double v = pts[k][c];
        if (k == 0 || v < mn[c]) mn[c] = v;
        if (k == 0 || v > mx[c]) mx[c] = v;
      }
    std::memcpy(e.Min, mn, sizeof mn);
    std::memcpy(e.Max, mx, sizeof mx);
    PutItem(i, &e);
  }
}
