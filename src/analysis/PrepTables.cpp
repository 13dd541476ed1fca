#include "analysis/PrepTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int32_t TMerevsegFvObj::FindOrAdd(uint8_t kind, double k, double limit) {
  for (int64_t i = 1; i <= Count(); ++i) {
    TMerevsegFvRec r{};
    Get(i, &r);
    if (r.K == k && r.Limit == limit && r.Kind == kind) return int32_t(i);
  }
  TMerevsegFvRec r{};
  r.K = k;
  r.Limit = limit;
  r.Kind = kind;
  Append(&r);
  return int32_t(Count());
}

int32_t TMerevsegFvObj::FindOrAddLinear(uint8_t kind, double k) { return FindOrAdd(kind, k, 0); }

int32_t TMerevsegFvObj::FindOrAddLimited(uint8_t kind, double k, double limit) { return FindOrAdd(kind, k, limit); }

void TMerevsegFvObj::GetCurve(int32_t id, TMerevsegFvRec& r) const {
  r = TMerevsegFvRec{};
  Get(id, &r);
  const double k = r.K, L = std::fabs(r.Limit);
  auto tiny = [](double v) { return std::min(0.00000001 * v, 0.001); };
  auto set = [&r](std::initializer_list<std::pair<double, double>> points) {
    r.PointCount = int32_t(points.size());
    int j = 0;
    for (const auto& [x, y] : points) r.X[j] = x, r.Y[j] = y, ++j;
  };
  const bool limited = r.Limit != 0 && k != 0;
  const double d = limited ? std::fabs(r.Limit / k) : 0;
  switch (r.Kind) {
    case 0:
      if (!limited) set({{0, 0}, {1, k}});
      else set({{0, 0}, {d, L}, {d + 1, 1.000001 * L}});
      break;
    case 1:
      if (!limited) set({{-1, -tiny(k)}, {0, 0}, {1, k}});
      else set({{-1, -tiny(L)}, {0, 0}, {d, L}, {d + 1, 1.00000001 * L}});
      break;
    case 2:
      if (!limited) set({{-1, -k}, {0, 0}, {1, tiny(k)}});
      else set({{-d - 1, -1.00000001 * L}, {-d, -L}, {0, 0}, {1, tiny(L)}});
      break;
    default: break;
  }
}

int32_t TSzamAnyagObj::Find(const TSzamAnyagRec& r) const {
  for (int64_t i = 1; i <= Count(); ++i)
    if (std::memcmp(GetRecordPtr(i), &r, sizeof r) == 0) return int32_t(i);
  return 0;
}

void TMKappaFvObj::GetHead(int32_t id, TMKappaHeadRec& head) const {
  head = TMKappaHeadRec{};
  GetItem(id, &head);
}

void TMKappaFvObj::GetPoint(int32_t id, int32_t j, TMKappaPoint& point) const {
  point = TMKappaPoint{};
  GetSubItem(id, j, &point);
}

int32_t TMKappaFvObj::Find(int32_t type, uint8_t direction, float axial) const {
  for (int32_t id = 1; id <= Count(); ++id) {
    TMKappaHeadRec h;
    GetHead(id, h);
    if (h.Type == type && h.Direction == direction && std::fabs(double(h.Axial) - double(axial)) < 0.001) return id;
  }
  return 0;
}

int32_t TMKappaFvObj::Add(int32_t type, uint8_t direction, const std::vector<TMKappaPoint>& points, float axial) {
  TMKappaHeadRec h{};
  h.Type = type;
  h.Direction = direction;
  h.Axial = axial;
  const int32_t id = int32_t(TIndexedFile::Add(&h));
  if (!points.empty()) AddSubItems(id, int64_t(points.size()), points.data());
  return id;
}
