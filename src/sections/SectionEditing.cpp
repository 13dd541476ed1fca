// Operations that change the geometry of one section in place.
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "sections/SzelvenyList.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kSamePoint = 1e-4f;

TStressPoint Rotated(const TStressPoint& p, double phi, double cy, double cz) {
  const double c = std::cos(phi), s = std::sin(phi);
  const double y = p.y - cy, z = p.z - cz;
  return {float(cy + y * c - z * s), float(cz + y * s + z * c)};
}

}  // namespace

template <class F>
void TSzelvenyList::ForEachGeometryPoint(int32_t i, F&& f) {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(i, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return;
  InvalidateGraph(i);
  for (int32_t k = 0; k < g.SegmentCount; ++k) {
    TSzelvSzakaszRec s;
    if (!GetSegment(g.FirstSegment + k, s)) continue;
    TStressPoint a{s.Y1, s.Z1}, b{s.Y2, s.Z2}, c{s.CY, s.CZ};
    f(a);
    f(b);
    f(c);
    s.Y1 = a.y;
    s.Z1 = a.z;
    s.Y2 = b.y;
    s.Z2 = b.z;
    s.CY = c.y;
    s.CZ = c.z;
    segments_.Put(g.FirstSegment + k, &s);
  }
  for (int32_t k = 0; k < g.PartCount; ++k) {
    TSzelvReszRec p;
    if (!GetPart(g.FirstPart + k, p)) continue;
    TStressPoint o{p.Y, p.Z};
    f(o);
    p.Y = o.y;
    p.Z = o.z;
    parts_.Put(g.FirstPart + k, &p);
  }
}

// --- Gaps ---

void TSzelvenyList::OpenPartGap(int32_t a, int32_t n) {
  if (n <= 0 || a < 1 || a > parts_.Count() + 1) return;
  parts_.InsertGap(a, n);
  for (int64_t d = 1; d <= directory_.Count(); ++d) {
    TSzelvGeomRec o;
    directory_.Get(d, &o);
    if (o.PartCount > 0 && o.FirstPart >= a) {
      o.FirstPart += n;
      directory_.Put(d, &o);
    }
  }
}

void TSzelvenyList::OpenSegmentGap(int32_t a, int32_t n) {
  if (n <= 0 || a < 1 || a > segments_.Count() + 1) return;
  segments_.InsertGap(a, n);
  segFlags_.InsertGap(a, n);
  for (int64_t d = 1; d <= directory_.Count(); ++d) {
    TSzelvGeomRec o;
    directory_.Get(d, &o);
    if (o.SegmentCount > 0 && o.FirstSegment >= a) {
      o.FirstSegment += n;
      directory_.Put(d, &o);
    }
  }
}

void TSzelvenyList::OpenContourGap(int32_t a, int32_t n) {
  if (n <= 0 || a < 1 || a > contours_.Count() + 1) return;
  contours_.InsertGap(a, n);
  for (int64_t d = 1; d <= directory_.Count(); ++d) {
    TSzelvGeomRec o;
    directory_.Get(d, &o);
    if (o.ContourCount > 0 && o.FirstContour >= a) {
      o.FirstContour += n;
      directory_.Put(d, &o);
    }
  }
}

// --- Merging and copying ---

void TSzelvenyList::MergeSection(int32_t t, TSzelvenyList& source, int32_t s, double rotationDeg,
                                 double dy, double dz, bool onePart) {
  if (!source.CheckGeometry(s)) {
    ShowError(ProgramText(kTextBadSectionGeometry));
    return;
  }
  if (&source == this && s == t) return;  // a section cannot take in itself
  InvalidateGraph(t);
  TSzelvenyRec T, R;
  TSzelvGeomRec Rg, Tg;
  if (!GetSection(t, T) || !source.GetSection(s, R) || !source.GetGeometryHeader(R.GeomIndex, Rg))
    return;
  const double phi = rotationDeg * kPi / 180;
  auto place = [&](TStressPoint p) {
    p = Rotated(p, phi, 0, 0);
    return TStressPoint{float(p.y + dy), float(p.z + dz)};
  };
  const uint16_t addParts = onePart ? 1 : Rg.PartCount;

  if (!GetGeometryHeader(T.GeomIndex, Tg)) {
    const uint8_t spCount = T.StressPointCount;
    TStressPoint sp[kMaxStressPoints];
    std::memcpy(sp, T.StressPoints, sizeof sp);
    T = R;
    T.StressPointCount = spCount;
    std::memcpy(T.StressPoints, sp, sizeof sp);
    if (T.StressPointCount == 0) {
      T.StressPointCount = 1;
      T.StressPoints[0] = {0, 0};
    }
    Tg = TSzelvGeomRec{Rg.Kind, int32_t(segments_.Count() + 1), 0, 0, 0,
                       int32_t(contours_.Count() + 1), 0};
    if (addParts > 0) Tg.FirstPart = int32_t(parts_.Count() + 1);
    T.GeomIndex = int32_t(directory_.Append(&Tg));
  } else {
    Tg.Kind = Rg.Kind;
    T.Family = kFamilyGeneral;
    if (T.ClassCode != R.ClassCode) T.ClassCode = 0;
    // Record fields are packed: the runs are opened on copies.
    auto openRun = [&](int32_t first, uint16_t count, int64_t storeCount, int32_t n,
                       void (TSzelvenyList::*gap)(int32_t, int32_t)) {
      if (count == 0) return int32_t(storeCount + 1);
      (this->*gap)(first + count, n);
      return first;
    };
    // The gaps move the runs behind them, the source's among them when it is
    // this list; the directory records are read again afterwards.
    const int32_t firstSegment =
        openRun(Tg.FirstSegment, Tg.SegmentCount, segments_.Count(), Rg.SegmentCount,
                &TSzelvenyList::OpenSegmentGap);
    GetGeometryHeader(T.GeomIndex, Tg);
    Tg.FirstSegment = firstSegment;
    directory_.Put(T.GeomIndex, &Tg);
    const int32_t firstContour =
        openRun(Tg.FirstContour, Tg.ContourCount, contours_.Count(), Rg.ContourCount,
                &TSzelvenyList::OpenContourGap);
    GetGeometryHeader(T.GeomIndex, Tg);
    Tg.FirstContour = firstContour;
    directory_.Put(T.GeomIndex, &Tg);
    const int32_t firstPart = openRun(Tg.FirstPart, Tg.PartCount, parts_.Count(), addParts,
                                      &TSzelvenyList::OpenPartGap);
    GetGeometryHeader(T.GeomIndex, Tg);
    Tg.FirstPart = firstPart;
    Tg.Kind = Rg.Kind;
    directory_.Put(T.GeomIndex, &Tg);
    source.GetSection(s, R);
    source.GetGeometryHeader(R.GeomIndex, Rg);
  }

  for (int k = 2; k <= std::min<int>(R.StressPointCount, kMaxStressPoints); ++k) {
    const TStressPoint p = place(R.StressPoints[k - 1]);
    if (T.StressPointCount < kMaxStressPoints && !StressPointExists(T, p, 0)) {
      T.StressPoints[T.StressPointCount] = p;
      ++T.StressPointCount;
      spFlags_.ClearFlags(T.StressPointCount, kFlagSelected);
    }
  }

  const uint16_t segsBefore = Tg.SegmentCount;
  for (int32_t k = 0; k < Rg.ContourCount; ++k) {
    TSzelvKonturRec c;
    source.GetContour(Rg.FirstContour + k, c);
    const int32_t first = int32_t(items_.Count() + 1);
    for (int32_t m = 0; m < c.ItemCount; ++m) {
      TSzelvKonturElemRec it;
      source.GetContourItem(c.FirstItem + m, it);
      it.Segment = uint16_t(it.Segment + segsBefore);
      items_.Append(&it);
    }
    c.FirstItem = first;
    if (onePart && c.Kind == kContourCell) c.Kind = kContourCellInside;
    contours_.Put(Tg.FirstContour + Tg.ContourCount + k, &c);
  }
  Tg.ContourCount = uint16_t(Tg.ContourCount + Rg.ContourCount);

  for (int32_t k = 0; k < Rg.SegmentCount; ++k) {
    TSzelvSzakaszRec g;
    source.GetSegment(Rg.FirstSegment + k, g);
    const uint16_t flags = source.segFlags_.GetValue(Rg.FirstSegment + k);
    const TStressPoint a = place({g.Y1, g.Z1}), b = place({g.Y2, g.Z2}), c = place({g.CY, g.CZ});
    g.Y1 = a.y;
    g.Z1 = a.z;
    g.Y2 = b.y;
    g.Z2 = b.z;
    if (g.Arc) {
      g.CY = c.y;
      g.CZ = c.z;
    }
    if (onePart) g.Part = uint16_t(Tg.PartCount + 1);
    else if (g.Part != 0) g.Part = uint16_t(g.Part + Tg.PartCount);
    const int32_t at = Tg.FirstSegment + Tg.SegmentCount + k;
    segments_.Put(at, &g);
    segFlags_.SetValue(at, flags);
  }
  Tg.SegmentCount = uint16_t(Tg.SegmentCount + Rg.SegmentCount);

  if (onePart) {
    TSzelvReszRec p{};
    p.Rotation = float(phi);
    p.Y = float(dy);
    p.Z = float(dz);
    std::memcpy(&p.A, &R.A, 48);
    std::memcpy(&p.Width, &R.Width, 80);
    parts_.Put(Tg.FirstPart + Tg.PartCount, &p);
    Tg.PartCount = uint16_t(Tg.PartCount + 1);
  } else {
    for (int32_t k = 0; k < Rg.PartCount; ++k) {
      TSzelvReszRec p;
      source.GetPart(Rg.FirstPart + k, p);
      parts_.Put(Tg.FirstPart + Tg.PartCount + k, &p);
    }
    Tg.PartCount = uint16_t(Tg.PartCount + Rg.PartCount);
  }
  directory_.Put(T.GeomIndex, &Tg);
  PutSection(t, T);
  float yc, zc, i1, i2, al;
  ComputeProperties(t, yc, zc, i1, i2, al);
}

void TSzelvenyList::CopySelected(int32_t t, TSzelvenyList& source, int32_t s, bool centre,
                                 float& yc, float& zc) {
  yc = zc = 0;
  if (!source.CheckGeometry(s)) {
    ShowError(ProgramText(kTextBadSectionGeometry));
    return;
  }
  if (&source == this && s == t) return;  // the copy would remove its own source
  InvalidateGraph(t);
  if (t <= Count()) DeleteGeometry(t);
  TSzelvenyRec R;
  if (!source.GetSection(s, R)) return;
  TSzelvGeomRec Rg;
  if (source.GetGeometryHeader(R.GeomIndex, Rg)) {
    std::vector<uint16_t> newSeg(Rg.SegmentCount + 1, 0), newPart(Rg.PartCount + 1, 0);
    std::vector<TSzelvSzakaszRec> segs;
    for (int32_t k = 1; k <= Rg.SegmentCount; ++k) {
      if (!source.segFlags_.HasFlag(Rg.FirstSegment + k - 1, kFlagSelected)) continue;
      TSzelvSzakaszRec g;
      source.GetSegment(Rg.FirstSegment + k - 1, g);
      if (g.Part >= 1 && g.Part <= Rg.PartCount) newPart[g.Part] = 1;
      segs.push_back(g);
      newSeg[k] = uint16_t(segs.size());
    }
    TSzelvGeomRec g{Rg.Kind, int32_t(segments_.Count() + 1), uint16_t(segs.size()),
                    int32_t(parts_.Count() + 1), 0, int32_t(contours_.Count() + 1), 0};
    uint16_t partNo = 0;
    for (int32_t k = 1; k <= Rg.PartCount; ++k) {
      if (!newPart[k]) continue;
      TSzelvReszRec p;
      source.GetPart(Rg.FirstPart + k - 1, p);
      parts_.Append(&p);
      newPart[k] = ++partNo;
    }
    g.PartCount = partNo;
    for (TSzelvSzakaszRec& seg : segs) {
      seg.Part = (seg.Part >= 1 && seg.Part <= Rg.PartCount) ? newPart[seg.Part] : 0;
      segments_.Append(&seg);
      segFlags_.Add(DefaultNewRecordFlags);
    }
    for (int32_t k = 0; k < Rg.ContourCount; ++k) {
      TSzelvKonturRec c;
      source.GetContour(Rg.FirstContour + k, c);
      std::vector<TSzelvKonturElemRec> items;
      bool all = c.ItemCount > 0;
      for (int32_t m = 0; all && m < c.ItemCount; ++m) {
        TSzelvKonturElemRec it;
        source.GetContourItem(c.FirstItem + m, it);
        if (it.Segment < 1 || it.Segment > Rg.SegmentCount || newSeg[it.Segment] == 0) all = false;
        else items.push_back({newSeg[it.Segment], it.Direction});
      }
      if (!all) continue;
      c.FirstItem = int32_t(items_.Count() + 1);
      for (const auto& it : items) items_.Append(&it);
      contours_.Append(&c);
      ++g.ContourCount;
    }
    R.GeomIndex = int32_t(directory_.Append(&g));
  }
  PutSection(t, R);
  float i1, i2, al;
  ComputeProperties(t, yc, zc, i1, i2, al);
  if (centre) {
    MoveSection(t, -zc, -yc);
  }
}

void TSzelvenyList::DeleteSelected(int32_t a, float& yc, bool centre, float& zc) {
  yc = zc = 0;
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(a, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return;
  InvalidateGraph(a);
  for (int32_t k = 0; k < g.SegmentCount; ++k) {
    const int32_t i = g.FirstSegment + k;
    segFlags_.SetFlagState(i, kFlagSelected, !segFlags_.HasFlag(i, kFlagSelected));
  }
  TSzelvenyList rest;
  rest.CreatePlain();
  rest.CopySelected(1, *this, a, centre, yc, zc);
  InsertFrom(a, rest, 1);
}

// --- Moving, rotating, mirroring ---

void TSzelvenyList::MoveSection(int32_t i, double dz, double dy) {
  TSzelvenyRec rec;
  if (!GetSection(i, rec) || rec.GeomIndex == 0) return;
  MoveGeometry(i, true, dz, dy);
  float yc, zc, i1, i2, al;
  ComputeProperties(i, yc, zc, i1, i2, al);
}

void TSzelvenyList::MoveGeometry(int32_t i, bool withStressPoints, double dz, double dy) {
  auto move = [&](TStressPoint& p) {
    p.y = float(p.y + dy);
    p.z = float(p.z + dz);
  };
  ForEachGeometryPoint(i, move);
  TSzelvenyRec rec;
  if (withStressPoints && GetSection(i, rec)) {
    for (auto& p : rec.StressPoints) move(p);
    PutSection(i, rec);
  }
}

void TSzelvenyList::RotateSection(int32_t i, bool withStressPoints, double angleDeg, double cy,
                                  double cz) {
  const double phi = angleDeg * kPi / 180;
  ForEachGeometryPoint(i, [&](TStressPoint& p) { p = Rotated(p, phi, cy, cz); });
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(i, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return;
  for (int32_t k = 0; k < g.PartCount; ++k) {
    TSzelvReszRec p;
    GetPart(g.FirstPart + k, p);
    p.Rotation = float(p.Rotation + phi);
    parts_.Put(g.FirstPart + k, &p);
  }
  if (withStressPoints) {
    for (auto& p : rec.StressPoints) p = Rotated(p, phi, cy, cz);
    PutSection(i, rec);
  }
}

void TSzelvenyList::MirrorSection(int32_t i, bool withStressPoints, double y1, double z1, double y2,
                                  double z2) {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(i, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return;
  const double dy = y2 - y1, dz = z2 - z1, l2 = dy * dy + dz * dz;
  auto reflect = [&](TStressPoint& p) {
    if (!(l2 > 0)) return;  // a degenerate line reflects nothing
    const double u = ((p.y - y1) * dy + (p.z - z1) * dz) / l2;
    const double fy = y1 + u * dy, fz = z1 + u * dz;
    p.y = float(2 * fy - p.y);
    p.z = float(2 * fz - p.z);
  };
  ForEachGeometryPoint(i, reflect);
  // A reflected counter-clockwise arc runs clockwise: it is stored again as
  // the counter-clockwise arc the other way round, so that it keeps its sweep.
  std::vector<bool> arc(g.SegmentCount + 1, false);
  for (int32_t k = 0; k < g.SegmentCount; ++k) {
    TSzelvSzakaszRec s;
    GetSegment(g.FirstSegment + k, s);
    if (!s.Arc || !(l2 > 0)) continue;
    arc[k + 1] = true;
    const TSzelvSzakaszRec o = s;
    s.Y1 = o.Y2;
    s.Z1 = o.Z2;
    s.Y2 = o.Y1;
    s.Z2 = o.Z1;
    s.T1 = o.T2;
    s.T2 = o.T1;
    segments_.Put(g.FirstSegment + k, &s);
  }
  double thetaL = std::atan2(dz, dy);
  if (thetaL < 0) thetaL += 2 * kPi;
  for (int32_t k = 0; k < g.PartCount; ++k) {
    TSzelvReszRec p;
    GetPart(g.FirstPart + k, p);
    p.Rotation = float(2 * thetaL - p.Rotation);
    p.Iyz = -p.Iyz;
    parts_.Put(g.FirstPart + k, &p);
  }
  for (int32_t k = 0; k < g.ContourCount; ++k) {
    TSzelvKonturRec c;
    if (!GetContour(g.FirstContour + k, c) || c.ItemCount == 0) continue;
    std::vector<TSzelvKonturElemRec> items(c.ItemCount);
    for (int32_t m = 0; m < c.ItemCount; ++m) GetContourItem(c.FirstItem + m, items[m]);
    for (int32_t m = 0; m < c.ItemCount; ++m) {
      TSzelvKonturElemRec it = items[c.ItemCount - 1 - m];
      const bool swapped = it.Segment <= g.SegmentCount && arc[it.Segment];
      if (!swapped) it.Direction = it.Direction == 1 ? 2 : 1;
      items_.Put(c.FirstItem + m, &it);
    }
  }
  if (withStressPoints) {
    for (auto& p : rec.StressPoints) reflect(p);
    PutSection(i, rec);
  }
}

void TSzelvenyList::CentreOnCentroid(int32_t i) {
  float yc, zc, i1, i2, al;
  ComputeProperties(i, yc, zc, i1, i2, al);
  MoveSection(i, -zc, -yc);
}

// --- Cells and contours ---

void TSzelvenyList::MakeClosedCell(int32_t a) {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(a, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return;
  if (SelectedSegmentCount(a) < 2) return;
  InvalidateGraph(a);
  std::vector<uint16_t> walls;
  for (int32_t k = 1; k <= g.SegmentCount; ++k) {
    TSzelvSzakaszRec s;
    GetSegment(g.FirstSegment + k - 1, s);
    if (segFlags_.HasFlag(g.FirstSegment + k - 1, kFlagSelected) && s.T1 > 0 && s.T2 > 0)
      walls.push_back(uint16_t(k));
  }
  float yc, zc, i1, i2, al;
  if (walls.empty()) {
    ComputeProperties(a, yc, zc, i1, i2, al);
    return;
  }
  if (g.ContourCount > 0) OpenContourGap(g.FirstContour + g.ContourCount, 1);
  else g.FirstContour = int32_t(contours_.Count() + 1);
  GetGeometryHeader(rec.GeomIndex, g);
  if (g.ContourCount == 0) g.FirstContour = int32_t(contours_.Count() + 1);

  auto seg = [&](uint16_t k) {
    TSzelvSzakaszRec s;
    GetSegment(g.FirstSegment + k - 1, s);
    return s;
  };
  auto d2 = [](float y1, float z1, float y2, float z2) {
    return double(y1 - y2) * (y1 - y2) + double(z1 - z2) * (z1 - z2);
  };
  std::vector<TSzelvKonturElemRec> items;
  std::vector<uint16_t> rest(walls.begin() + 1, walls.end());
  TSzelvSzakaszRec first = seg(walls[0]);
  // The nearest end of the other walls to the first wall's start decides
  // which way the chain leaves it.
  double best = 1e30;
  float ny = first.Y1, nz = first.Z1;
  for (uint16_t k : rest) {
    const TSzelvSzakaszRec s = seg(k);
    for (int e = 0; e < 2; ++e) {
      const float y = e ? s.Y2 : s.Y1, z = e ? s.Z2 : s.Z1;
      const double d = d2(first.Y1, first.Z1, y, z);
      if (d < best) {
        best = d;
        ny = y;
        nz = z;
      }
    }
  }
  const uint8_t dir0 = d2(first.Y2, first.Z2, ny, nz) >= d2(first.Y1, first.Z1, ny, nz) ? 2 : 1;
  items.push_back({walls[0], dir0});
  float oy = dir0 == 2 ? first.Y1 : first.Y2, oz = dir0 == 2 ? first.Z1 : first.Z2;
  while (!rest.empty()) {
    double bestD = 1e30;
    size_t bestK = 0;
    uint8_t bestDir = 1;
    for (size_t q = 0; q < rest.size(); ++q) {
      const TSzelvSzakaszRec s = seg(rest[q]);
      const double ds = d2(oy, oz, s.Y1, s.Z1), de = d2(oy, oz, s.Y2, s.Z2);
      if (ds < bestD) {
        bestD = ds;
        bestK = q;
        bestDir = 1;
      }
      if (de < bestD) {
        bestD = de;
        bestK = q;
        bestDir = 2;
      }
    }
    const TSzelvSzakaszRec s = seg(rest[bestK]);
    items.push_back({rest[bestK], bestDir});
    oy = bestDir == 1 ? s.Y2 : s.Y1;
    oz = bestDir == 1 ? s.Z2 : s.Z1;
    rest.erase(rest.begin() + bestK);
  }
  TSzelvKonturRec c{int32_t(items_.Count() + 1), uint16_t(items.size()), kContourCell};
  for (const auto& it : items) {
    items_.Append(&it);
    TSzelvSzakaszRec s = seg(it.Segment);
    s.InContour = 1;
    segments_.Put(g.FirstSegment + it.Segment - 1, &s);
  }
  contours_.Put(g.FirstContour + g.ContourCount, &c);
  ++g.ContourCount;
  directory_.Put(rec.GeomIndex, &g);
  ComputeProperties(a, yc, zc, i1, i2, al);
}

void TSzelvenyList::DeleteContour(int32_t a, int32_t k) {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(a, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return;
  if (k < 1 || k > g.ContourCount) return;
  InvalidateGraph(a);
  const int32_t ci = g.FirstContour + k - 1;
  TSzelvKonturRec c;
  GetContour(ci, c);
  if (c.ItemCount > 0) {
    for (int64_t m = 1; m <= contours_.Count(); ++m) {
      TSzelvKonturRec o;
      contours_.Get(m, &o);
      if (m != ci && o.FirstItem > c.FirstItem) {
        o.FirstItem -= c.ItemCount;
        contours_.Put(m, &o);
      }
    }
    items_.DeleteRange(c.FirstItem, c.ItemCount);
  }
  contours_.Delete(ci);
  for (int64_t d = 1; d <= directory_.Count(); ++d) {
    if (d == rec.GeomIndex) continue;
    TSzelvGeomRec o;
    directory_.Get(d, &o);
    if (o.ContourCount > 0 && o.FirstContour > g.FirstContour) {
      --o.FirstContour;
      directory_.Put(d, &o);
    }
  }
  --g.ContourCount;
  if (g.ContourCount == 0) g.FirstContour = 0;
  directory_.Put(rec.GeomIndex, &g);
}

void TSzelvenyList::DeleteContourOf(int32_t a, int32_t contour) {
  TSzelvenyRec rec;
  TSzelvGeomRec g;
  if (!GetSection(a, rec) || !GetGeometryHeader(rec.GeomIndex, g)) return;
  if (contour < g.FirstContour || contour >= g.FirstContour + g.ContourCount) return;
  DeleteContour(a, contour - g.FirstContour + 1);
  float yc, zc, i1, i2, al;
  ComputeProperties(a, yc, zc, i1, i2, al);
}

// --- Stress points ---

bool TSzelvenyList::StressPointExists(const TSzelvenyRec& rec, const TStressPoint& p,
                                      int32_t exceptSlot) const {
  const int n = std::min<int>(rec.StressPointCount, kMaxStressPoints);
  for (int k = 1; k <= n; ++k) {
    if (k == exceptSlot) continue;
    if (std::fabs(rec.StressPoints[k - 1].y - p.y) <= kSamePoint &&
        std::fabs(rec.StressPoints[k - 1].z - p.z) <= kSamePoint)
      return true;
  }
  return false;
}

void TSzelvenyList::DeleteStressPoint(TSzelvenyRec& rec, int32_t k) {
  const int n = std::min<int>(rec.StressPointCount, kMaxStressPoints);
  if (k < 1 || k > n) return;
  for (int m = k; m < n; ++m) {
    rec.StressPoints[m - 1] = rec.StressPoints[m];
    spFlags_.SetValue(m, spFlags_.GetValue(m + 1));
  }
  rec.StressPoints[n - 1] = {0, 0};
  spFlags_.SetValue(n, 0);
  --rec.StressPointCount;
}

bool TSzelvenyList::RemoveDuplicateStressPoints(TSzelvenyRec& rec) {
  bool removed = false;
  int k = 2;
  while (k <= std::min<int>(rec.StressPointCount, kMaxStressPoints)) {
    if (StressPointExists(rec, rec.StressPoints[k - 1], k)) {
      DeleteStressPoint(rec, k);
      removed = true;
    } else {
      ++k;
    }
  }
  return removed;
}
