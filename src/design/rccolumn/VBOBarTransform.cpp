/*
 * Computes where bars land when they are moved, rotated or mirrored, working from plain bar
 * records without changing the list. SelectedBarsOf collects the source bars, and ComputeImages
 * picks the routine for the kind, or returns no images when points are lacking or the count is too
 * high. The arithmetic runs in double and is narrowed to float when an image is stored; diameters
 * pass through unchanged.
 */
#include "design/rccolumn/VBOBarTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/rccolumn/ColumnBarGeometry.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

// With 2 source bars and 3 copies there are 6 images, and copy 2 fills places 2 and 3 counted from
// 0. Each copy is computed from the source, not from the copy before, so rounding does not build
// up. The images must be a different vector from the source, which is still read after the first
// copy is written.
void ComputeTranslated(const std::vector<TColumnBarRec>& source, int32_t copies, const TVector2& first,
                       const TVector2& second, std::vector<TColumnBarRec>& images) {
  const int32_t c = std::max(copies, 1);
  const size_t n = source.size();
  images.resize(n * size_t(c));
  const double dy = second.x - first.x, dz = second.y - first.y;
  TColumnBarRec* out = images.data();
  for (int32_t k = 1; k <= c; ++k) {
    const double ky = k * dy, kz = k * dz;
    for (size_t b = 0; b < n; ++b) {
      const TColumnBarRec& s = source[b];
      out[b] = TColumnBarRec{float(double(s.Y) + ky), float(double(s.Z) + kz), s.D};
    }
    out += n;
  }
}

void ComputeRotated(const std::vector<TColumnBarRec>& source, int32_t copies, const TVector2& centre,
                    const TVector2& first, const TVector2& second, std::vector<TColumnBarRec>& images) {
  const int32_t c = std::max(copies, 1);
  const size_t n = source.size();
  images.resize(n * size_t(c));
  double sweep = DirectionAngle(second.x, second.y, centre.x, centre.y) -
                 DirectionAngle(first.x, first.y, centre.x, centre.y);
  // With directions of 350° and 10° the difference is −340°, and the added turn makes it 20°.
  if (sweep < 0) sweep += kTwoPi;
  // Both ends of the range are tested, since a sweep just above 0 and one just below 2π are
  // equally close to no rotation.
  const bool still = sweep < kVBOFullCircleTolerance || sweep > kTwoPi - kVBOFullCircleTolerance;
  TColumnBarRec* out = images.data();
  for (int32_t j = 1; j <= c; ++j) {
    for (size_t b = 0; b < n; ++b) {
      const TColumnBarRec& s = source[b];
      if (still) {
        out[b] = s;
        continue;
      }
      const double by = s.Y, bz = s.Z;
      // The bar keeps its distance from the centre and its own direction grows by j sweeps: with a
      // sweep of 30°, image 3 stands 90° on.
      const double angle = DirectionAngle(by, bz, centre.x, centre.y) + j * sweep;
      const double r = std::hypot(by - centre.x, bz - centre.y);
      const TVector2 p = PolarOffsetPoint(angle, r, centre);
      out[b] = TColumnBarRec{float(p.x), float(p.y), s.D};
    }
    out += n;
  }
}

void ComputeMirrored(const std::vector<TColumnBarRec>& source, const TVector2& first, const TVector2& second,
                     std::vector<TColumnBarRec>& images) {
  const size_t n = source.size();
  images.resize(n);
  const double ay = first.x, az = first.y, ey = second.x - first.x, ez = second.y - first.y;
  const double len2 = ey * ey + ez * ez;
  for (size_t b = 0; b < n; ++b) {
    const TColumnBarRec& s = source[b];
    // Coinciding points give no axis, and the division by len2 below would fail.
    if (len2 == 0) {
      images[b] = s;
      continue;
    }
    const double by = s.Y, bz = s.Z;
    double fy, fz;
    // An axis parallel to y or z: the foot takes the other coordinate from
    // the axis exactly, so a bar on the axis stays put to the last bit.
    if (ez == 0) {
      fy = by;
      fz = az;
    } else if (ey == 0) {
      fy = ay;
      fz = bz;
    } else {
      // t is the place of the foot along the axis, 0 at the first point and 1 at the second. For
      // the axis (0, 0) to (2, 2) and a bar at (2, 0), t is 4 / 8 = 0.5, the foot is (1, 1) and
      // the image (0, 2).
      const double t = ((by - ay) * ey + (bz - az) * ez) / len2;
      fy = ay + t * ey;
      fz = az + t * ez;
    }
    images[b] = TColumnBarRec{float(2 * fy - by), float(2 * fz - bz), s.D};
  }
}

bool TooManyImages(size_t sources, int32_t copies) {
  // The product is formed in 64 bits because 3000 bars with 999 999 copies would overflow 32.
  // Exactly 100 000 images are still allowed, and a copy count below 1 counts as 1, as in the
  // transforms.
  return int64_t(sources) * std::max<int64_t>(copies, 1) > kVBOMaxImages;
}

int32_t TooManyImagesMessage(uint8_t kind, const std::vector<TVector2>& points) {
  const bool still = points.size() < 2 || (points[0].x == points[1].x && points[0].y == points[1].y);
  return kind == kVBOGeomMove && !still ? 4372 : 4371;
}

void ComputeImages(uint8_t kind, const std::vector<TColumnBarRec>& source, int32_t copies,
                   const std::vector<TVector2>& points, std::vector<TColumnBarRec>& images) {
  // Mirroring ignores the copy count, so the limit is not applied to it.
  if (kind != kVBOGeomMirror && TooManyImages(source.size(), copies))
    images.clear();
  else if (kind == kVBOGeomRotate && points.size() >= 3)
    ComputeRotated(source, copies, points[0], points[1], points[2], images);
  else if (kind == kVBOGeomMirror && points.size() >= 2)
    ComputeMirrored(source, points[0], points[1], images);
  else if (kind == kVBOGeomMove && points.size() >= 2)
    ComputeTranslated(source, copies, points[0], points[1], images);
  else
    images.clear();
}

std::vector<TColumnBarRec> SelectedBarsOf(const TVBOKmtList& list, int64_t section) {
  std::vector<TColumnBarRec> bars;
  const int32_t n = list.BarCount(section);
  for (int32_t j = 1; j <= n; ++j) {
    const int64_t k = list.BarIndex(section, j);
    if (!list.BarHasFlag(k, kBarSelected)) continue;
    TColumnBarRec b;
    list.GetBar(k, b);
    bars.push_back(b);
  }
  return bars;
}
