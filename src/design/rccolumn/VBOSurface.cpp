/*
 * Turns the check driver's surface and the design-force rows into scene geometry. Surface and
 * force points go through VBOScenePoint with the source's H1 and V1, which keeps them aligned in
 * one scene. The quads and the wireframe choose levels and meridian directions by the same two
 * helpers, so their edges meet. The builders that fill a caller's record empty it before they test
 * their inputs, so an early return leaves no old geometry behind.
 */
#include "design/rccolumn/VBOSurface.h"

#include <algorithm>
#include <cmath>

#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/SwapVRIge.h"
#include "design/rccolumn/VBOPanelState.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "loads/data/DBSzabvanyObj.h"

namespace {

// The code gives at most nine points of a check (27 values).
constexpr int32_t kVboMaxCheckPoints = 9;

TVector3 VboAt(const TVector3& o, const TVector3& a, double s) { return {o.x + a.x * s, o.y + a.y * s, o.z + a.z * s}; }

}  // namespace

void TVBOForcePoints::Clear() {
  Points.clear();
  Checks.clear();
  Symbols.clear();
  Labels.clear();
}

// N is negated, so a negative N lies above the origin: with v1 = 2, N = -500 gives z = 1000.
TVector3 VBOScenePoint(double N, double My, double Mz, double h1, double v1) {
  return {kVBOMomentFactor * h1 * Mz, kVBOMomentFactor * h1 * My, -v1 * N};
}

std::vector<int32_t> VBOMeridianDirections(int32_t n) {
  std::vector<int32_t> out;
  if (n <= 0) return out;
  // The whole-number division thins only from 24 directions on: n = 36 gives step 3 and 12
  // meridians (1, 4, ... 34), n = 23 gives step 1 and all 23.
  const int32_t d = std::max(1, n / 12);
  for (int32_t i = 1; i <= n; i += d) out.push_back(i);
  return out;
}

std::vector<int32_t> VBOShownLevels(const TEUCinoutdrw& driver, int32_t view) {
  std::vector<int32_t> out;
  const int32_t levels = driver.LevelCount();
  for (int32_t i = 0; i < levels; ++i)
    if (driver.GetLevelShown(view, i)) out.push_back(i);
  return out;
}

namespace {

// The scene point of direction d (1-based) of level l (0-based); the
// origin where the level holds fewer points.
TVector3 VboLevelPoint(const TEUCinoutdrw& drv, int32_t l, int32_t d, double h1, double v1) {
  // l is not checked here; callers pass indices from VBOShownLevels, which stay below LevelCount.
  const TSzeletRec& level = drv.Surface()[size_t(l)];
  if (d < 1 || size_t(d) > level.Points.size()) return VBOScenePoint(level.N, 0, 0, h1, v1);
  const TNMPointRec& p = level.Points[size_t(d) - 1];
  return VBOScenePoint(level.N, p.My, p.Mz, h1, v1);
}

}  // namespace

int32_t VBOBuildSurfaceQuads(const TVBOSurfaceSource& s, TVBOSurfaceQuads& quads) {
  quads.clear();
  if (!s.ResultsValid || !s.Driver) return 0;
  const TEUCinoutdrw& drv = *s.Driver;
  const std::vector<int32_t> levels = VBOShownLevels(drv, s.View);
  std::vector<int32_t> dirs = VBOMeridianDirections(drv.DirectionCount());
  if (levels.size() < 2 || dirs.empty()) return 0;
  // The first direction is repeated so that the last quad of each band closes the ring; m
  // therefore counts one more than the quads of a band.
  dirs.push_back(dirs.front());
  const size_t m = dirs.size();
  // The points of the previous level and of this one, m each.
  std::vector<TVector3> below(m), here(m);
  for (size_t h = 0; h < m; ++h) below[h] = VboLevelPoint(drv, levels[0], dirs[h], s.H1, s.V1);
  quads.reserve((levels.size() - 1) * (m - 1));
  for (size_t j = 1; j < levels.size(); ++j) {
    for (size_t h = 0; h < m; ++h) here[h] = VboLevelPoint(drv, levels[j], dirs[h], s.H1, s.V1);
    for (size_t h = 1; h < m; ++h) quads.push_back({{below[h - 1], below[h], here[h], here[h - 1]}});
    // This level becomes the lower edge of the next band; the swap reuses both buffers, and here
    // is overwritten in full on the next pass.
    below.swap(here);
  }
  return int32_t(quads.size());
}

void VBOBuildWireframe(const TVBOSurfaceSource& s, TVBOPolylines& lines) {
  lines.Clear();
  if (!s.Driver) return;
  const TEUCinoutdrw& drv = *s.Driver;
  const std::vector<int32_t> levels = VBOShownLevels(drv, s.View);
  const int32_t n = drv.DirectionCount();
  if (n <= 0) return;
  lines.Points.reserve(levels.size() * size_t(n + 1) + 13 * levels.size());
  for (int32_t l : levels) {
    for (int32_t d = 1; d <= n; ++d) lines.Points.push_back(VboLevelPoint(drv, l, d, s.H1, s.V1));
    lines.Points.push_back(VboLevelPoint(drv, l, 1, s.H1, s.V1));
    lines.EndLine();
  }
  // Without this return every meridian would end a line that has no points.
  if (levels.empty()) return;
  for (int32_t d : VBOMeridianDirections(n)) {
    for (int32_t l : levels) lines.Points.push_back(VboLevelPoint(drv, l, d, s.H1, s.V1));
    lines.EndLine();
  }
}

TVBOArrowHead VBOArrowHead(const TVector3& p0, const TVector3& p1, const TVector3& tip) {
  TVBOArrowHead a;
  a.Tip = tip;
  const double L = PointDistance(p0, p1);
  TMatrix3 f{};
  FrameFromPoints(p0, p1, DefaultRefPoint(p0, p1), f);
  const TVector3 ax{f[0], f[1], f[2]}, u{f[3], f[4], f[5]}, v{f[6], f[7], f[8]};
  // The frame's first axis runs from p0 to p1, so the base lies behind the tip. An arrow of length
  // 600 has its base 150 back and its corners 37.5 off the axis.
  const TVector3 base = VboAt(tip, ax, -L / 4);
  const double c = L / 16;
  a.Base[0] = VboAt(base, u, c);
  a.Base[1] = VboAt(base, v, c);
  a.Base[2] = VboAt(base, u, -c);
  a.Base[3] = VboAt(base, v, -c);
  return a;
}

TVBOSceneAxes VBOBuildSceneAxes(const TVector3& lo, const TVector3& hi) {
  TVBOSceneAxes out;
  double big = 0;
  // hi needs no absolute value: as long as lo <= hi, a negative hi is smaller in size than lo.
  // Ends of -3000 and 1000 give big = 3000 and e = 300.
  for (int i = 0; i < 3; ++i) big = std::max({big, std::abs(lo[i]), hi[i]});
  const double e = 0.1 * big;
  out.E = e;
  for (int i = 0; i < 3; ++i) {
    TVBOSceneAxis& a = out.Axis[i];
    a.From[i] = lo[i] - e;
    a.To[i] = hi[i] + e;
    a.ArrowFrom[i] = hi[i] - e;
    a.ArrowTo[i] = hi[i] + e;
    a.Head = VBOArrowHead(a.ArrowFrom, a.ArrowTo, a.ArrowTo);
  }
  return out;
}

void VBOBuildForcePoints(const TVBOSurfaceSource& s, TVBOForcePoints& out) {
  out.Clear();
  if (!s.ResultsValid || !s.Driver || !s.Rows || !s.Code) return;
  if (!s.Driver->GetShowForceSymbols(s.View)) return;
  const bool labels = s.Driver->GetShowForceNLabels(s.View);
  // LastColumnPoint is an index, hence the + 1; the cap keeps the reads below within the 27 values
  // of f.
  const int32_t count = std::min(s.Code->LastColumnPoint() + 1, kVboMaxCheckPoints);
  if (count <= 0) return;
  const int32_t rows = s.Rows->Count();
  for (int32_t r = 1; r <= rows; ++r) {
    const TColumnForceRow row = s.Rows->Get(r);
    if (row.Element < 0) continue;
    // One text serves all three checks of the row. An unset ForceText must not be called, since an
    // empty std::function throws.
    const std::string text = s.ForceText ? s.ForceText(row.Check.N) : std::string();
    const TColumnForceRec forces = ToForceRec(row.Check);
    // Check k takes the verdict of variant k: bytes 1, 2 and 0 of the part.
    const uint8_t verdicts[3] = {row.Check.Result1, row.Check.Result2, row.Check.Result3};
    for (int32_t k = 1; k <= 3; ++k) {
      const uint8_t verdict = verdicts[k - 1] ? 1 : 0;
      float f[27] = {};
      s.Code->ColumnCheckForces(forces, k, f);
      TVBOForceCheck c;
      // The run is kept as an index because Points may move in memory as it grows.
      c.First = int32_t(out.Points.size());
      c.Count = count;
      c.Verdict = verdict;
      for (int32_t i = 0; i < count; ++i) {
        const TVector3 p = VBOScenePoint(f[3 * i], f[3 * i + 1], f[3 * i + 2], s.H1, s.V1);
        out.Points.push_back(p);
        out.Symbols.push_back({p, verdict});
      }
      out.Checks.push_back(c);
      if (labels && !text.empty()) out.Labels.push_back({out.Points[size_t(c.First)], text, verdict});
    }
  }
}
