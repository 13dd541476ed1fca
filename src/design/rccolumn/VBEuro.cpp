#include "design/rccolumn/VBEuro.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <utility>

#include "design/rccolumn/ColumnExchangeError.h"
#include "design/rccolumn/ColumnTexts.h"
#include "foundation/geometry/VectorGeom.h"
#include "solver/WorkerPool.h"

namespace {

int32_t Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
int32_t Sign(int64_t x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// The weight with which a bar of participation k counts at a stress of sign
// s: 2 always, 1 in tension (and at zero stress), -1 in compression, 0 never.
double BarWeight(int32_t k, double stress) {
  return double(Sign(int64_t(k)) * Sign(int64_t(k) + Sign(stress)));
}

std::string AngleText(double degrees) { return ColumnShortReal(std::round(degrees * 10.0) / 10.0); }

[[noreturn]] void Refuse(const std::string& source, int32_t textId, const std::vector<std::string>& args = {}) {
  throw EColumnExchangeError(ColumnExchangeMessage(source, 0, textId, args), source, 0);
}

// Linear interpolation in a table of increasing strains; 0 outside it.
double TableStress(const std::vector<TColumnLawPoint>& t, double e) {
  if (!(e >= t.front().strain) || e > t.back().strain) return 0;
  // The first point k whose next point's strain is not below e.
  const auto next = std::lower_bound(t.begin() + 1, t.end(), e,
                                     [](const TColumnLawPoint& p, double strain) { return p.strain < strain; });
  const TColumnLawPoint& p0 = *(next - 1);
  const TColumnLawPoint& p1 = *next;
  return p0.stress + (e - p0.strain) / (p1.strain - p0.strain) * (p1.stress - p0.stress);
}

// The material laws and the run's constants, shared read-only by the
// directions.
struct TLaws {
  int32_t mode = 2, concreteLaw = 3, steelLaw = 1;
  double fc = 0, eps1 = 0, epsu = 0;
  double fy = 0, epsy = 0, ft = 0, epsus = 0;
  double e47 = 0, kc = 100.0;
  const std::vector<TColumnLawPoint>* concreteTable = nullptr;
  const std::vector<TColumnLawPoint>* steelTable = nullptr;

  double Concrete(double e) const {
    switch (concreteLaw) {
      case kConcreteRectangle:
        return epsu <= e && e <= eps1 ? fc : 0;
      case kConcreteBilinear:
        if (epsu <= e && e <= eps1) return fc;
        return e < 0 ? fc * e / eps1 : 0;
      case kConcreteParabola: {
        if (epsu <= e && e <= eps1) return fc;
        if (!(e < 0)) return 0;
        const double r = 1 - e / eps1;
        return fc * (1 - r * r);
      }
      case kConcreteTable:
        return TableStress(*concreteTable, e);
    }
    return 0;
  }
  double Steel(double e) const {
    switch (steelLaw) {
      case kSteelElasticPlastic:
        return std::fabs(e) > epsy ? Sign(e) * ft : e * fy / epsy;
      case kSteelHardening:
        return std::fabs(e) > epsy ? Sign(e) * (fy + (std::fabs(e) - epsy) * (ft - fy) / (epsus - epsy))
                                   : e * fy / epsy;
      case kSteelTable:
        return TableStress(*steelTable, e);
    }
    return 0;
  }
};

// The section as read: outline points 0 .. NC + 1 (0 repeats NC, NC + 1
// repeats 1) and the bars with their areas.
struct TSection {
  std::vector<double> x, y;  // NC + 2
  std::vector<double> bx, by, barArea;
  std::vector<int32_t> bk;
  int32_t nc = 0, nb = 0;
};

// One direction's working arrays: the rotated outline and bars, the strips
// and the strain planes.
struct TDirection {
  std::vector<double> u, v;      // outline, NC + 2
  std::vector<double> bu, bv;    // bars
  std::vector<double> barStress;
  std::vector<double> vc, area, areaV, momentU;  // strips
  std::vector<double> crossings;                 // of one strip line, at most NC
  std::vector<TColumnPlaneSums> planes;          // 2 x steps + 2
  int32_t lowest = 1, highest = 1;
  double h = 0, smallestBarV = 0;

  TDirection(const TSection& s, int32_t strips, int32_t steps)
      : u(size_t(s.nc + 2)), v(size_t(s.nc + 2)), bu(size_t(s.nb)), bv(size_t(s.nb)), barStress(size_t(s.nb)),
        vc(size_t(strips)), area(size_t(strips)), areaV(size_t(strips)), momentU(size_t(strips)),
        planes(size_t(2 * int64_t(steps) + 2)) {
    crossings.reserve(size_t(s.nc));
  }

  void Rotate(const TSection& s, double phi) {
    const double c = std::cos(phi), sn = std::sin(phi);
    for (int32_t i = 0; i < s.nc + 2; ++i) {
      u[size_t(i)] = c * s.x[size_t(i)] + sn * s.y[size_t(i)];
      v[size_t(i)] = -sn * s.x[size_t(i)] + c * s.y[size_t(i)];
    }
    smallestBarV = 0;
    for (int32_t i = 0; i < s.nb; ++i) {
      bu[size_t(i)] = c * s.bx[size_t(i)] + sn * s.by[size_t(i)];
      bv[size_t(i)] = -sn * s.bx[size_t(i)] + c * s.by[size_t(i)];
      if (i == 0 || bv[size_t(i)] < smallestBarV) smallestBarV = bv[size_t(i)];
    }
  }

  // The outline cut into strips across v. False when the outline has no
  // height in this direction.
  bool Strips(const TSection& s) {
    lowest = highest = 1;
    for (int32_t i = 2; i <= s.nc; ++i) {
      if (v[size_t(i)] < v[size_t(lowest)]) lowest = i;
      if (v[size_t(i)] > v[size_t(highest)]) highest = i;
    }
    const int32_t strips = int32_t(vc.size());
    h = (v[size_t(highest)] - v[size_t(lowest)]) / strips;
    if (!(h > 0) || !std::isfinite(h)) return false;
    // Points on a strip boundary are lifted a little, so that no strip line
    // runs through a corner.
    for (int32_t i = 0; i < s.nc + 2; ++i) {
      const double q = (v[size_t(i)] - h) / h;
      if (double(TruncTol(q)) < q) v[size_t(i)] += h / 10000;
    }
    const double vLow = v[size_t(lowest)];
    for (int32_t i = 0; i < strips; ++i) {
      const double line = h / 2 + vLow + i * h;
      crossings.clear();
      for (int32_t j = 1; j <= s.nc; ++j) {
        const double v0 = v[size_t(j - 1)], v1 = v[size_t(j)];
        if ((v0 - line) * (v1 - line) < 0)
          crossings.push_back((line - v0) / (v1 - v0) * (u[size_t(j)] - u[size_t(j - 1)]) + u[size_t(j - 1)]);
      }
      std::sort(crossings.begin(), crossings.end());
      double width = 0, moment = 0;
      for (size_t p = 0; p + 1 < crossings.size(); p += 2) {
        const double c0 = crossings[p], c1 = crossings[p + 1];
        width += c1 - c0;
        moment += (c1 - c0) * h * (c1 + c0) / 2;
      }
      vc[size_t(i)] = line;
      area[size_t(i)] = width * h;
      areaV[size_t(i)] = area[size_t(i)] * line;
      momentU[size_t(i)] = moment;
    }
    return true;
  }

  // The axial force and moment sums of the plane with strain a at the top
  // and b at the bottom of the outline.
  TColumnPlaneSums Integrate(const TSection& s, const TLaws& laws, double a, double b) {
    const double vLow = v[size_t(lowest)];
    const double depth = v[size_t(highest)] - vLow;
    const double slope = (a - b) / depth;
    double nc = 0, svc = 0, suc = 0;
    const int32_t strips = int32_t(vc.size());
    for (int32_t i = 0; i < strips; ++i) {
      const double stress = laws.Concrete(b + slope * (vc[size_t(i)] - vLow));
      nc += stress * area[size_t(i)];
      svc += stress * areaV[size_t(i)];
      suc += stress * momentU[size_t(i)];
    }
    double nsc = 0;
    for (int32_t i = 0; i < s.nb; ++i) {
      const double stress = laws.Steel(b + slope * (bv[size_t(i)] - vLow));
      barStress[size_t(i)] = stress;
      if (stress < 0) nsc += s.barArea[size_t(i)] * stress * BarWeight(s.bk[size_t(i)], stress);
    }
    // Compressed bars beyond kc times the compressed concrete are scaled to
    // it (with no concrete in compression they drop out).
    double f = 1;
    if (nc * laws.kc > nsc && nsc < 0) f = nc * laws.kc / nsc;
    double ns = 0, svs = 0, sus = 0;
    for (int32_t i = 0; i < s.nb; ++i) {
      double stress = barStress[size_t(i)];
      if (stress < 0) stress *= f;
      const double force = s.barArea[size_t(i)] * stress * BarWeight(s.bk[size_t(i)], stress);
      ns += force;
      svs += force * bv[size_t(i)];
      sus += force * bu[size_t(i)];
    }
    return {nc + ns, svc + svs, suc + sus};
  }

  // The strain planes of this direction, from pure compression to pure
  // tension. False when no bar lies below the top of the outline.
  bool Sweep(const TSection& s, const TLaws& laws, int32_t steps) {
    const double depth = v[size_t(highest)] - v[size_t(lowest)];
    const double de = v[size_t(highest)] - smallestBarV;
    if (!(de > 0)) return false;
    const double epsu = laws.epsu, epsus = laws.epsus, e47 = laws.e47;
    const double x = epsu + (epsus - epsu) / de * depth;
    for (int32_t i = 0; i <= steps; ++i) {
      double a, b;
      if (laws.mode == 1) {
        a = epsu;
        b = epsu + (x - epsu) / steps * i;
      } else {
        b = e47 + (x - e47) / steps * i;
        a = e47 + 0.75 * (e47 - b);
        if (a < epsu) a = epsu;
      }
      planes[size_t(i)] = Integrate(s, laws, a, b);
    }
    for (int32_t i = 0; i <= steps; ++i) {
      const double a = epsu + (epsus - epsu) / steps * i;
      const double b = a + (epsus - a) / de * depth;
      planes[size_t(steps + 1 + i)] = Integrate(s, laws, a, b);
    }
    return true;
  }
};

}  // namespace

TColumnLevelBounds ColumnLevelBounds(double Nmin, double Nmax) {
  if (!(Nmin < 0) || !std::isfinite(Nmin) || !std::isfinite(Nmax)) Refuse(std::string(), kTextColumnNoCompression);
  TColumnLevelBounds b;
  const double l = std::fabs(Nmin) / 100;
  const int64_t e = TruncTol(std::log10(l));
  const double r = std::pow(10.0, double(e));
  const double t = l / r;
  b.dN = t < 2 ? 2 * r : t < 2.5 ? 2.5 * r : t < 5 ? 5 * r : 10 * r;
  b.i1 = TruncTol(Nmin / b.dN);
  b.i2 = TruncTol(Nmax / b.dN);
  if (0.999 * Nmin > double(b.i1) * b.dN) b.i1 += 1;
  if (0.999 * Nmax < double(b.i2) * b.dN) b.i2 -= 1;
  return b;
}

TVBEuro::TVBEuro(std::string inputPath, std::string dumpPath, std::string outputPath)
    : inputPath_(std::move(inputPath)), dumpPath_(std::move(dumpPath)), outputPath_(std::move(outputPath)) {}

void TVBEuro::Progress(double) {}

void TMyVBEuro::Progress(double fraction) {
  if (OnProgress) OnProgress(fraction);
}

void TVBEuro::Run() {
  // A failed run leaves no output behind, not even an earlier run's.
  std::remove(outputPath_.c_str());
  const TColumnCalcInput in = ReadColumnInput(inputPath_);
  TColumnCalcOutput out;
  Compute(in, out, inputPath_);
  WriteColumnExchangeFile(outputPath_, ColumnOutputText(out));
}

void TVBEuro::Run(const TColumnCalcInput& in, TColumnCalcOutput& out) {
  try {
    Compute(in, out, std::string());
  } catch (...) {
    // A run broken off (a refusal, or an abort from the progress) leaves no
    // half surface behind.
    out.Levels.clear();
    throw;
  }
}

void TVBEuro::Compute(const TColumnCalcInput& in, TColumnCalcOutput& out, const std::string& source) {
  out.Levels.clear();
  dumps_.clear();
  CheckColumnInput(in, source);
  const int32_t D = in.Directions, S = in.Strips, N = in.Steps;

  TSection s;
  s.nc = int32_t(in.Contour.size());
  s.nb = int32_t(in.Bars.size());
  {
    const double work = double(D) * (double(S) * (s.nc + 2) + (2.0 * N + 2) * (S + 2.0 * s.nb));
    if (work > kColumnMaxWork)
      Refuse(source, kTextColumnTooMuchWork,
             {std::to_string(D), std::to_string(S), std::to_string(N), std::to_string(s.nc), std::to_string(s.nb)});
  }
  s.x.resize(size_t(s.nc + 2));
  s.y.resize(size_t(s.nc + 2));
  for (int32_t i = 0; i < s.nc; ++i) {
    s.x[size_t(i + 1)] = in.Contour[size_t(i)].x;
    s.y[size_t(i + 1)] = in.Contour[size_t(i)].y;
  }
  s.x[0] = s.x[size_t(s.nc)];
  s.y[0] = s.y[size_t(s.nc)];
  s.x[size_t(s.nc + 1)] = s.x[1];
  s.y[size_t(s.nc + 1)] = s.y[1];
  for (const TColumnCalcBar& b : in.Bars) {
    s.bx.push_back(b.x);
    s.by.push_back(b.y);
    s.bk.push_back(b.k);
    s.barArea.push_back(std::numbers::pi * b.d * b.d / 4);
  }

  TLaws laws;
  laws.mode = in.SweepMode;
  laws.concreteLaw = in.ConcreteLaw;
  laws.steelLaw = in.SteelLaw;
  laws.fc = in.fc;
  laws.eps1 = in.eps1;
  laws.epsu = in.epsu;
  laws.fy = in.fy;
  laws.epsy = in.epsy;
  laws.ft = in.ft;
  laws.epsus = in.epsus;
  laws.concreteTable = &in.ConcreteTable;
  laws.steelTable = &in.SteelTable;
  if (in.ConcreteLaw == kConcreteTable) {
    laws.fc = in.ConcreteTable.front().stress;
    laws.epsu = in.ConcreteTable.front().strain;
  }
  if (in.SteelLaw == kSteelTable) {
    laws.ft = in.SteelTable.back().stress;
    laws.epsus = in.SteelTable.back().strain;
  }

  // Prepare: the areas, the limit forces and the levels.
  laws.kc = laws.mode == 1 ? 1.0 : 100.0;
  Asc_ = Ast_ = 0;
  for (int32_t i = 0; i < s.nb; ++i) {
    Asc_ += BarWeight(s.bk[size_t(i)], -1) * s.barArea[size_t(i)];
    Ast_ += BarWeight(s.bk[size_t(i)], +1) * s.barArea[size_t(i)];
  }
  {
    TDirection first(s, S, 1);
    first.Rotate(s, 0);
    if (!first.Strips(s)) Refuse(source, kTextColumnNoArea, {AngleText(0)});
    Ac_ = 0;
    for (double a : first.area) Ac_ += a;
  }
  if (!(Ac_ > 0)) Refuse(source, kTextColumnNoArea, {AngleText(0)});
  laws.e47 = laws.epsu * 4 / 7;
  const double steelStress = laws.mode == 1 ? laws.ft : laws.Steel(laws.e47);
  double Ns = -std::fabs(Asc_ * steelStress);
  const double Nc = -std::fabs(Ac_ * laws.fc);
  if (Nc * laws.kc > Ns) Ns = Nc;
  Nmin_ = Ns + Nc;
  Nmax_ = std::fabs(Ast_ * laws.ft);
  try {
    bounds_ = ColumnLevelBounds(Nmin_, Nmax_);
  } catch (const EColumnExchangeError&) {
    Refuse(source, kTextColumnNoCompression);
  }
  // Counted in doubles first: with a tiny step the upper bound saturates.
  const double levelsWanted = double(bounds_.i2) - double(bounds_.i1) + 3;
  if (!(levelsWanted >= 2) || levelsWanted * D > double(kColumnMaxSurfacePoints))
    Refuse(source, kTextColumnTooManyLevels,
           {ColumnShortReal(levelsWanted), std::to_string(D), std::to_string(kColumnMaxSurfacePoints)});
  const int64_t innerLevels = bounds_.i2 - bounds_.i1 + 1;
  const int64_t levelCount = innerLevels + 2;
  // The planes' ultimate steel strain stays just inside a table's last point.
  if (laws.mode == 2 && laws.steelLaw == kSteelTable) laws.epsus = 0.999 * in.SteelTable.back().strain;

  out.Levels.resize(size_t(levelCount));
  for (TColumnLevel& level : out.Levels) level.Points.resize(size_t(D));
  {
    double ncur = double(bounds_.i1) * bounds_.dN;
    for (int64_t l = 1; l <= innerLevels; ++l, ncur += bounds_.dN) out.Levels[size_t(l)].N = ncur;
  }
  for (int32_t a = 0; a < D; ++a) {
    const double angle = std::round(double(a) * 360.0 / D * 10.0) / 10.0;
    for (TColumnLevel& level : out.Levels) level.Points[size_t(a)].Angle = angle;
  }

  // The directions, a batch of them at a time on the worker threads; the
  // progress and the dump follow each batch in the order of the directions.
  const bool dumping = !dumpPath_.empty() && !source.empty();
  const int32_t batch = std::max<int32_t>(1, solver::SolverThreadCount());
  std::vector<TColumnDirectionDump> planes(size_t(std::min(D, batch)));
  std::vector<std::exception_ptr> failures(planes.size());
  if (KeepDumps) dumps_.resize(size_t(D));
  TColumnPlaneSums first{}, last{};
  for (int32_t from = 0; from < D; from += batch) {
    const int32_t count = std::min(batch, D - from);
    std::fill(failures.begin(), failures.end(), nullptr);
    solver::ParallelFor(count, [&](int64_t j) {
      const int32_t a = from + int32_t(j);
      try {
        const double phi = 2 * std::numbers::pi / D * a;
        TDirection dir(s, S, N);
        dir.Rotate(s, phi);
        if (!dir.Strips(s)) Refuse(source, kTextColumnNoArea, {AngleText(phi * 180 / std::numbers::pi)});
        if (!dir.Sweep(s, laws, N)) Refuse(source, kTextColumnNoBarBelowTop, {AngleText(phi * 180 / std::numbers::pi)});
        for (const TColumnPlaneSums& p : dir.planes)
          if (!std::isfinite(p.N) || !std::isfinite(p.Sv) || !std::isfinite(p.Su))
            Refuse(source, kTextColumnNotFinite, {AngleText(phi * 180 / std::numbers::pi)});
        // Cut the curve at the levels.
        const double c = std::cos(phi), sn = std::sin(phi);
        int64_t level = 1;
        double ncur = double(bounds_.i1) * bounds_.dN;
        for (int32_t p = 1; p <= 2 * N + 1 && level <= innerLevels; ++p) {
          const TColumnPlaneSums& p1 = dir.planes[size_t(p)];
          const TColumnPlaneSums& p0 = dir.planes[size_t(p - 1)];
          while (p1.N > ncur && level <= innerLevels) {
            const double dNs = p1.N - p0.N;
            double X, Y;
            if (std::fabs(dNs) > GeomTolerance) {
              const double t = (p1.N - ncur) / dNs;
              X = p1.Sv + t * (p0.Sv - p1.Sv);
              Y = p1.Su + t * (p0.Su - p1.Su);
            } else {
              X = (p0.Sv + p1.Sv) / 2;
              Y = (p0.Su + p1.Su) / 2;
            }
            TColumnContourPoint& point = out.Levels[size_t(level)].Points[size_t(a)];
            point.Sy = c * X + sn * Y;
            point.Sx = -sn * X + c * Y;
            ++level;
            ncur += bounds_.dN;
          }
        }
        TColumnDirectionDump& dump = planes[size_t(j)];
        dump.AngleDegrees = phi * 180 / std::numbers::pi;
        dump.Planes = std::move(dir.planes);
      } catch (...) {
        failures[size_t(j)] = std::current_exception();
      }
    });
    for (int32_t j = 0; j < count; ++j) {
      if (failures[size_t(j)]) {
        out.Levels.clear();
        std::rethrow_exception(failures[size_t(j)]);
      }
      const int32_t a = from + j;
      TColumnDirectionDump& dump = planes[size_t(j)];
      if (a == 0) {
        first = dump.Planes.front();
        last = dump.Planes.back();
      }
      // Each direction's planes replace the previous direction's in the
      // dump, which nothing reads while the run lasts: writing the last
      // direction's alone leaves the same file for a fraction of the time.
      if (dumping && a == D - 1) WriteColumnExchangeFile(dumpPath_, ColumnDumpText(dump));
      if (KeepDumps) dumps_[size_t(a)] = std::move(dump);
      Progress(double(a + 1) / D);
    }
  }
  // Pure compression and pure tension: the same point in every direction.
  TColumnLevel& top = out.Levels.front();
  TColumnLevel& bottom = out.Levels.back();
  top.N = first.N;
  bottom.N = last.N;
  for (int32_t a = 0; a < D; ++a) {
    top.Points[size_t(a)].Sy = first.Sv;
    top.Points[size_t(a)].Sx = first.Su;
    bottom.Points[size_t(a)].Sy = last.Sv;
    bottom.Points[size_t(a)].Sx = last.Su;
  }
}
