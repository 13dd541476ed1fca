// The beam design run: envelopes, shift, span minimum, the bending design of
// every point, the reduced shear and the shear design of every point and
// case, and the smoothing of the stirrup spacings.
//
// Points are designed on the solver's workers. Each point's result depends
// only on its own work record, the input and the values of the last case
// prepared, so the parallel run writes the same bytes as the serial one;
// where the serial order matters (the first failure ends the run) the run
// finds the failure the serial order would have met and puts every point
// back to what the serial run would have left.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "loads/data/CodeRecords.h"
#include "solver/WorkerPool.h"

namespace {

// Points handed to a worker at a time.
constexpr int64_t kPointPiece = 512;

// Runs body(first, last) over 1..np in pieces, on the workers unless serial.
template <class Body>
void ForPoints(int32_t np, bool serial, const Body& body) {
  const int64_t pieces = (int64_t(np) + kPointPiece - 1) / kPointPiece;
  auto piece = [&](int64_t p) {
    const int32_t first = int32_t(p * kPointPiece) + 1;
    const int32_t last = int32_t(std::min<int64_t>(int64_t(np), (p + 1) * kPointPiece));
    body(first, last);
  };
  if (serial || pieces <= 1) {
    for (int64_t p = 0; p < pieces; ++p) piece(p);
  } else {
    solver::ParallelFor(pieces, piece);
  }
}

// A work array of one value per point (from 1), left uninitialised: the
// run's parallel passes write (and so first touch) their own points.
template <class T>
struct TPointArray {
  std::unique_ptr<T[]> data;
  explicit TPointArray(size_t np) : data(new T[np + 1]) {}
  T& operator[](size_t j) { return data[j]; }
  const T& operator[](size_t j) const { return data[j]; }
};

bool GerFinite(double v) { return std::isfinite(v); }

bool HalfFinite(const TGerBendingRec& r) {
  return GerFinite(r.M) && GerFinite(r.As) && GerFinite(r.AsMin) && GerFinite(r.As2) && GerFinite(r.Asa) && GerFinite(r.Y);
}
// A record that ends the run on a value that is not a number keeps 0 in
// its place, so that no curve, label or scale meets it.
void ZeroNotFinite(float& v) {
  if (!std::isfinite(v)) v = 0;
}
void ZeroNotFinite(double& v) {
  if (!std::isfinite(v)) v = 0;
}
void ZeroNotFinite(TGerBendingRec& r) {
  for (float* v : {&r.M, &r.As, &r.AsMin, &r.As2, &r.Asa, &r.Y}) ZeroNotFinite(*v);
}
void ZeroNotFinite(TGerShearRec& s, TGerTorsionRec& t) {
  for (double* v : {&s.Q, &s.S, &s.Sg, &s.Smax, &s.R1, &s.R2, &s.R3, &t.T, &t.Q, &t.ST, &t.Asl}) ZeroNotFinite(*v);
}
bool ShearFinite(const TGerShearRec& s, const TGerTorsionRec& t) {
  return GerFinite(s.Q) && GerFinite(s.S) && GerFinite(s.Sg) && GerFinite(s.Smax) && GerFinite(s.R1) && GerFinite(s.R2) &&
         GerFinite(s.R3) && GerFinite(t.T) && GerFinite(t.Q) && GerFinite(t.ST) && GerFinite(t.Asl);
}

// A zone of reduced shear beside a support face: the points first..last
// take the shear interpolated at Xz between the points a and b, whose own
// values are those written by the zones srcA and srcB before it (-1: the
// point's own shear).
struct TShearZone {
  int32_t A, B;
  double Xz;
  int32_t First, Last;
  int32_t SrcA, SrcB;
};

}  // namespace

double TSzabvGerSzam::LimitBlockDepth(double d) const {
  return -d * (v_.EpsC - v_.Eps0) / (v_.EpsS1 - v_.EpsC);
}

bool TSzabvGerSzam::PrepareCase(int32_t) {
  v_.Es = in_->Steel1.E;
  return true;
}

void TSzabvGerSzam::AddWarning(int32_t code) {
  if (!out_) return;
  if (std::find(out_->Warnings.begin(), out_->Warnings.end(), code) == out_->Warnings.end())
    out_->Warnings.push_back(code);
}

void TSzabvGerSzam::ApplyMinimumSteel(TGerPointWork& w, double d, bool spanMinimum) const {
  const bool needed = spanMinimum || w.As > 0;
  switch (codeId_) {
    case 0: {  // Hungarian
      const double rho = needed ? (v_.fc > 26000 ? 0.004 : 0.003) : 0.0;
      w.AsMin = spanMinimum ? std::max(w.AsMin, rho * v_.Ac) : rho * v_.Ac;
      w.Asa = w.As2 > 0 ? 0.001 * v_.Ac : 0.0;
      break;
    }
    case 2: {  // Eurocode; 0.6·b·d/fyk is the clause's rule with fyk in N/mm²
      double amin = 0;
      if (needed) {
        const double fykN = v_.fyk / 1000;
        amin = 0.0015 * b_ * d;
        if (fykN > 0) amin = std::max(0.6 * b_ * d / fykN, amin);
      }
      w.AsMin = spanMinimum ? std::max(w.AsMin, amin) : amin;
      break;
    }
    case 1: {  // Romanian, then its beam type
      const double bd = b_ * d;
      w.Asa = 0;
      if (spanMinimum)
        w.AsMin = std::max(w.AsMin, 0.0015 * bd);
      else
        w.AsMin = w.As > 0 ? 0.0045 * bd : 0.0;
      const int32_t type = in_->Options.empty() ? 0 : in_->Options[0];
      if (type == 0 || type == 1) {
        if (w.M > 0)
          w.AsMin = 0.001 * bd;
        else
          w.AsMin = std::max(w.AsMin, 0.001 * bd);
      } else if (type == 2 || type == 3) {
        if (w.M > 0) w.Asa = 0.3 * std::max(w.As, w.AsMin);
      } else if (type >= 4 && type <= 6) {
        if (w.M > 0) w.Asa = 0.4 * std::max(w.As, w.AsMin);
      } else if (type >= 7) {
        const double p = bd > 0 ? std::min(std::max(1.15 * w.As / bd, 0.0005), 0.001) : 0.001;
        if (w.M > 0)
          w.AsMin = p * bd;
        else
          w.AsMin = std::max(w.AsMin, p * bd);
      }
      break;
    }
    default:  // other codes (the Eurocode variant): no minimum steel
      break;
  }
}

void TSzabvGerSzam::DesignBending(TGerPointWork& w, bool spanMinimum) const {
  w.As = w.As2 = w.Y = w.Asa = 0;
  w.BendingCode = 0;
  const double M = w.M, aM = std::fabs(M);
  double d = h_ - ua_;
  if (aM > 0.00001) {
    double a2;
    bool tee;
    if (M < 0) {
      d = h_ - ua_, a2 = uf_, tee = shape_ == 1;
    } else {
      d = h_ - uf_, a2 = ua_, tee = shape_ == 2;
    }
    const double ylim = LimitBlockDepth(d);
    const double tf = std::min(ylim, t_);
    const double fc = v_.fc, fyd = v_.fyd;
    double sigmaS2 = fyd;
    // The compression steel's stress where the block reaches its limit.
    auto limitedStress = [&] { return std::min(fyd, std::fabs((1 - a2 / (1.25 * ylim)) * v_.Es * v_.EpsC)); };
    double y = 0, as2 = 0, Fc = 0;
    if (tee) {
      const double Mf = tf * b1_ * fc * (d - tf / 2);
      if (aM < Mf) {  // the block within the flange
        const double D = d * d - 2 * aM / (b1_ * fc);
        y = D < 0 ? ylim : d - std::sqrt(D);
        if (D < 0 || y > ylim) {
          y = ylim;
          sigmaS2 = limitedStress();
          as2 = (aM - b1_ * y * fc * (d - y / 2)) / (d - a2) / sigmaS2;
        }
        Fc = b1_ * y * fc;
      } else {  // the block in the web
        const double Mo = (b1_ - b_) * tf * (d - tf / 2) * fc;
        const double D = d * d - 2 * (aM - Mo) / (b_ * fc);
        y = D < 0 ? ylim : d - std::sqrt(D);
        if (D < 0 || y > ylim) {
          y = ylim;
          sigmaS2 = limitedStress();
          as2 = (aM - b_ * y * (d - y / 2) * fc - Mo) / (d - a2) / sigmaS2;
        }
        Fc = (b_ * y + (b1_ - b_) * tf) * fc;
      }
    } else {
      const double D = d * d - 2 * aM / (b_ * fc);
      y = D < 0 ? ylim : d - std::sqrt(D);
      if (D < 0 || y > ylim) {
        y = ylim;
        as2 = (aM - b_ * y * fc * (d - y / 2)) / (d - a2) / fyd;
      }
      Fc = b_ * y * fc;
    }
    w.As2 = as2;
    w.As = Fc / fyd + as2;
    if (as2 > 0) w.BendingCode = kGerCompressionSteel;
    if (codeId_ == 2 && w.As + w.As2 > v_.AsMax) w.BendingCode = kGerSteelAboveMaximum;
    w.Y = y;
    if (codeId_ == 0 && std::fabs(Fc) < std::fabs(sigmaS2) * as2) w.BendingCode = kGerHungarianSteelForce;
  }
  ApplyMinimumSteel(w, d, spanMinimum);
}

// Every point i spreads its spacings over the points it visits: to the left
// i-1 and then every point down to x(i) - sg(i)/2, to the right i, i+1 and
// then every point whose predecessor lies at or before x(i) + sg(i)/2. Each
// point gathers the smallest spacings of the points that visit it (the
// same minimum as spreading them one point after another).
void TSzabvGerSzam::SmoothSpacings() {
  TGerShearRec* s = out_->Shear;
  double reach = 0;
  for (int32_t i = 1; i <= np_; ++i) reach = std::max(reach, s[i - 1].Sg);
  TPointArray<double> p1{size_t(np_)}, p2{size_t(np_)};
  ForPoints(np_, Serial, [&](int32_t first, int32_t last) {
    for (int32_t k = first; k <= last; ++k) {
      double a = std::min(999.0, s[k - 1].Sg), c = std::min(999.0, s[k - 1].Smax);
      auto take = [&](int32_t i) {
        a = std::min(a, s[i - 1].Sg);
        c = std::min(c, s[i - 1].Smax);
      };
      take(k);
      if (k > 1) take(k - 1);
      if (k < np_) take(k + 1);
      // Points beyond whose walk to the left reaches k.
      for (int32_t i = k + 2; i <= np_ && X(i) - X(k) <= reach; ++i)
        if (X(k) >= X(i) - s[i - 1].Sg / 2) take(i);
      // Points before whose walk to the right reaches k.
      for (int32_t i = k - 2; i >= 1 && X(k - 1) - X(i) <= reach; --i)
        if (X(k - 1) <= X(i) + s[i - 1].Sg / 2) take(i);
      p1[k] = a, p2[k] = c;
    }
  });
  ForPoints(np_, Serial, [&](int32_t first, int32_t last) {
    for (int32_t k = first; k <= last; ++k) {
      s[k - 1].Sg = p1[k];
      s[k - 1].Smax = std::min(p1[k], p2[k]);
    }
  });
}

int32_t TSzabvGerSzam::Run(const TBeamDesignInput& input, TGerSzamOutput& output) {
  in_ = &input;
  out_ = &output;
  codeId_ = input.CodeId;
  np_ = input.PointCount, nc_ = input.CaseCount, ns_ = input.SupportCount;
  sign_ = input.MomentSign < 0 ? -1 : 1;
  const uint8_t* p = input.Params.b;
  shearReduction_ = p[90] != 0;
  shape_ = p[12];
  b_ = Field<double>(p, 13), b1_ = Field<double>(p, 21), h_ = Field<double>(p, 29), t_ = Field<double>(p, 37);
  phiW_ = Field<double>(p, 46);
  nw_ = Field<int32_t>(p, 54);
  ua_ = Field<double>(p, 58), uf_ = Field<double>(p, 66);
  x_ = input.PointX;
  output.FailedPoint = output.FailedCase = 0;
  output.Warnings.clear();
  if (np_ < 1 || !x_ || !output.Bending || !output.Shear || !output.Torsion) return 0;
  if (nc_ > 0 && !input.Forces) nc_ = 0;
  if (ns_ > 0 && !input.Supports) ns_ = 0;
  const size_t np = size_t(np_);

  // 1-2. Cleared arrays; every spacing starts at 1.
  ForPoints(np_, Serial, [&](int32_t first, int32_t last) {
    const size_t f = size_t(first - 1), n = size_t(last - first + 1);
    std::memset(output.Bending + f, 0, n * sizeof(TGerBendingPair));
    std::memset(output.Shear + f, 0, n * sizeof(TGerShearRec));
    std::memset(output.Torsion + f, 0, n * sizeof(TGerTorsionRec));
    for (size_t j = f; j < f + n; ++j) output.Shear[j].Sg = output.Shear[j].Smax = 1.0;
  });

  BeginRun();
  struct TEnd {
    TSzabvGerSzam* self;
    ~TEnd() { self->EndRun(); }
  } end{this};

  auto fail = [&](int32_t code, int32_t point, int32_t c) {
    output.FailedPoint = point;
    output.FailedCase = c;
    return code;
  };
  // The section and the chain must be numbers throughout.
  for (double v : {b_, b1_, h_, t_, phiW_, ua_, uf_})
    if (!GerFinite(v)) return fail(kGerNotFinite, 0, 0);
  for (int32_t j = 1; j <= np_; ++j)
    if (!GerFinite(X(j))) return fail(kGerNotFinite, j, 0);
  MarkSupportZones();
  if (nc_ == 0) return 0;

  const double phiSpan = codeId_ == 1 ? 1.0 / 3.0 : 0.25;

  // 4. Moment envelope (and the forces checked to be numbers).
  for (int32_t c = 1; c <= nc_; ++c) PrepareCase(c);
  // The work arrays of the points, first written here.
  TPointArray<double> mlo(np), mhi(np), slo(np), shi(np), spanMin(np), agovLo(np), agovHi(np), vrmin(np), vrmax(np);
  TPointArray<int32_t> badCase(np), bendFail(np), bendCode(np), owner(np), shearCode(np), shearFail(np);
  ForPoints(np_, Serial, [&](int32_t first, int32_t last) {
    for (int32_t j = first; j <= last; ++j) {
      badCase[j] = bendFail[j] = bendCode[j] = shearCode[j] = shearFail[j] = 0;
      owner[j] = -1;
      slo[j] = shi[j] = spanMin[j] = agovLo[j] = agovHi[j] = vrmin[j] = vrmax[j] = 0;
      double lo = 0, hi = 0;
      for (int32_t c = 1; c <= nc_; ++c) {
        const TGerForceRec& f = Force(c, j);
        if (!GerFinite(f.N) || !GerFinite(f.V) || !GerFinite(f.M) || !GerFinite(f.T)) {
          badCase[j] = c;
          break;
        }
        const double m = double(sign_) * f.M;
        lo = std::min(lo, m);
        hi = std::max(hi, m);
      }
      mlo[j] = lo, mhi[j] = hi;
    }
  });
  {
    // The serial order meets the first case with a bad force first.
    int32_t bc = 0, bj = 0;
    for (int32_t j = 1; j <= np_; ++j)
      if (badCase[j] && (bc == 0 || badCase[j] < bc)) bc = badCase[j], bj = j;
    if (bc) return fail(kGerNotFinite, bj, bc);
  }

  // 5. Shifted envelope: Slo(k) is the smallest Mlo(i) over the points i
  // whose walk reaches k: to the right from i every k with k == i or
  // x(k-1) - x(i) < al, to the left every k with k == i or x(i) - x(k+1) < al.
  // Both window ends move forward with k.
  const double al = codeId_ == 2 ? 0.45 * (h_ - std::min(ua_, uf_)) : h_ / 2;
  {
    std::deque<int32_t> qmin, qmax;
    int32_t lo = 1, hi = 0, want = 1;
    for (int32_t k = 1; k <= np_; ++k) {
      while (lo < k && !(X(k - 1) - X(lo) < al)) ++lo;
      want = std::max(want, k);
      if (k < np_)
        while (want + 1 <= np_ && X(want + 1) - X(k + 1) < al) ++want;
      while (hi < want) {
        ++hi;
        while (!qmin.empty() && mlo[qmin.back()] >= mlo[hi]) qmin.pop_back();
        qmin.push_back(hi);
        while (!qmax.empty() && mhi[qmax.back()] <= mhi[hi]) qmax.pop_back();
        qmax.push_back(hi);
      }
      while (qmin.front() < lo) qmin.pop_front();
      while (qmax.front() < lo) qmax.pop_front();
      slo[k] = mlo[qmin.front()];
      shi[k] = mhi[qmax.front()];
    }
  }

  // 6. Span minimum.
  if (ns_ >= 2) {
    double incoming = 0;
    for (int32_t s = 1; s < ns_; ++s) {
      const int32_t pp = input.Supports[s - 1].Point, q = input.Supports[s].Point;
      if (pp < 1 || q > np_ || pp >= q) continue;
      double mspan = 0;
      int32_t kspan = 0;
      for (int32_t k = pp + 1; k < q; ++k)
        if (mlo[k] < 0 && mlo[k] < mspan) mspan = mlo[k], kspan = k;
      MarkSpanZone(kspan);
      TGerPointWork w;
      w.M = mspan;
      w.AsMin = incoming;
      DesignBending(w, true);
      const double value = phiSpan * std::max(w.AsMin, w.As);
      for (int32_t k = pp; k <= q; ++k) spanMin[k] = value;
      incoming = w.AsMin;
    }
  }

  // 7. Bending of every point: lower then upper half-record.
  ForPoints(np_, Serial, [&](int32_t first, int32_t last) {
    for (int32_t j = first; j <= last; ++j) {
      TGerBendingPair& rec = output.Bending[j - 1];
      for (int32_t half = 1; half <= 2; ++half) {
        TGerPointWork w;
        w.AsMin = half == 1 ? spanMin[j] : 0.0;
        w.M = half == 1 ? slo[j] : shi[j];
        DesignBending(w, half == 1);
        TGerBendingRec r{float(w.M), float(w.As), float(w.AsMin), float(w.As2), float(w.Asa), float(w.Y), 0.0f,
                         w.BendingCode};
        if (!HalfFinite(r)) {
          if (r.Code <= kGerFailureLimit) r.Code = kGerNotFinite;
          ZeroNotFinite(r);
        }
        (half == 1 ? rec.Lower : rec.Upper) = r;
        (half == 1 ? agovLo : agovHi)[j] = std::max(w.AsMin, w.As);
        if (r.Code > kGerFailureLimit) {
          bendFail[j] = half;
          bendCode[j] = r.Code;
          break;
        }
      }
    }
  });
  for (int32_t j = 1; j <= np_; ++j) {
    if (!bendFail[j]) continue;
    // The serial run stops here: nothing after this half-record exists.
    if (bendFail[j] == 1) std::memset(&output.Bending[j - 1].Upper, 0, sizeof(TGerBendingRec));
    if (size_t(j) < np) std::memset(output.Bending + j, 0, (np - size_t(j)) * sizeof(TGerBendingPair));
    return fail(bendCode[j], j, 0);
  }

  // 8. Reduced shear beside the support faces: left of a support the points
  // from the one after X = xL - h up to the axis take the shear at X, right
  // of it the points from the axis up to the one before Y = xR + h the shear
  // at Y; zones that reach the chain's ends are left out. A support at the
  // second-to-last point is the chain's end support seen from its left (its
  // axis carries two points, the last one right of the jump): the last point
  // takes its left zone's value too, so that both ends of a chain are
  // designed alike.
  std::vector<TShearZone> zones;
  if (shearReduction_) {
    for (int32_t s = 1; s <= ns_; ++s) {
      const TGerSupportRec& sup = input.Supports[s - 1];
      const int32_t m = sup.Point;
      if (m < 1 || m > np_) continue;
      const double xl = X(m) - sup.ActualLeft, xr = X(m) + sup.ActualRight;
      const double Xl = xl - h_;
      if (Xl > X(1)) {
        int32_t b = m;
        while (b >= 2 && !(X(b - 1) < Xl && Xl <= X(b))) --b;
        if (b >= 2) {
          TShearZone z{b - 1, b, Xl, b, m, owner[b - 1], owner[b]};
          const int32_t last = m == np_ - 1 ? np_ : m;
          for (int32_t j = b; j <= last; ++j) owner[j] = int32_t(zones.size());
          zones.push_back(z);
        }
      }
      const double Yr = xr + h_;
      if (Yr < X(np_)) {
        int32_t a = m;
        while (a + 1 <= np_ && !(X(a) <= Yr && Yr < X(a + 1))) ++a;
        if (a + 1 <= np_) {
          TShearZone z{a, a + 1, Yr, m, a, owner[a], owner[a + 1]};
          for (int32_t j = m; j <= a; ++j) owner[j] = int32_t(zones.size());
          zones.push_back(z);
        }
      }
    }
  }
  // The value of every zone for every case, in the zones' order.
  const size_t nz = zones.size();
  std::vector<double> zoneV(nz * size_t(nc_), 0.0);
  for (int32_t c = 1; c <= nc_; ++c) {
    double* zv = zoneV.data() + size_t(c - 1) * nz;
    for (size_t z = 0; z < nz; ++z) {
      const TShearZone& Z = zones[z];
      const double va = Z.SrcA < 0 ? double(Force(c, Z.A).V) : zv[Z.SrcA];
      const double vb = Z.SrcB < 0 ? double(Force(c, Z.B).V) : zv[Z.SrcB];
      const double dx = X(Z.B) - X(Z.A);
      zv[z] = dx <= 0.0001 ? (va + vb) / 2 : va + (vb - va) * (Z.Xz - X(Z.A)) / dx;
    }
  }

  // 9. Shear of every point, case by case. A point designs its cases up to
  // lastCase and answers the case that failed (0 when none did).
  auto designPoint = [&](int32_t j, int32_t lastCase) -> int32_t {
    TGerShearRec& shear = output.Shear[j - 1];
    TGerTorsionRec& torsion = output.Torsion[j - 1];
    shear = TGerShearRec{};
    shear.Sg = shear.Smax = 1.0;
    torsion = TGerTorsionRec{};
    double lo = 0, hi = 0;
    int32_t failed = 0;
    for (int32_t c = 1; c <= lastCase; ++c) {
      const TGerForceRec& f = Force(c, j);
      const double vr = owner[j] < 0 ? double(f.V) : zoneV[size_t(c - 1) * nz + size_t(owner[j])];
      TGerPointWork w;
      w.Case = c, w.Point = j;
      w.N = f.N;
      w.V = std::fabs(double(f.V));
      w.Vr = std::fabs(vr);
      w.Mv = double(sign_) * f.M;
      w.T = f.T;
      w.VrNeg = std::min(0.0, vr), w.VrPos = std::max(0.0, vr);
      w.Agov = w.Mv < 0 ? agovLo[j] : agovHi[j];
      w.CotLower = v_.CotLower, w.CotUpper = v_.CotUpper;
      DesignShear(w);
      if (w.Shear.Code <= kGerFailureLimit) {
        if (!ShearFinite(w.Shear, w.Torsion))
          w.Shear.Code = kGerNotFinite;
        else if (!(w.Shear.Sg > 0) || !(w.Shear.Smax > 0))
          w.Shear.Code = kGerZeroSpacing;
      }
      if (w.Shear.Code > kGerFailureLimit) {
        ZeroNotFinite(w.Shear, w.Torsion);
        shear = w.Shear;  // the point carries the code that ended the run
        shearCode[j] = w.Shear.Code;
        failed = c;
        break;
      }
      if (c == 1 || w.Shear.Sg < shear.Sg || w.Shear.Smax < shear.Smax) shear = w.Shear;
      lo = std::min(lo, w.VrNeg);
      hi = std::max(hi, w.VrPos);
      if (std::fabs(w.T) > std::fabs(torsion.T)) torsion = w.Torsion;
    }
    vrmin[j] = lo, vrmax[j] = hi;
    return failed;
  };
  ForPoints(np_, Serial, [&](int32_t first, int32_t last) {
    for (int32_t j = first; j <= last; ++j) shearFail[j] = designPoint(j, nc_);
  });
  // The serial order is case by case, each over all points: it stops at the
  // failure of the lowest case, and there at the lowest point.
  int32_t fc = 0, fj = 0;
  for (int32_t j = 1; j <= np_; ++j)
    if (shearFail[j] && (fc == 0 || shearFail[j] < fc)) fc = shearFail[j], fj = j;
  if (fc) {
    ForPoints(np_, Serial, [&](int32_t first, int32_t last) {
      for (int32_t j = first; j <= last; ++j) {
        if (j == fj) continue;
        const int32_t limit = j < fj ? fc : fc - 1;
        const int32_t done = shearFail[j] ? shearFail[j] : nc_;
        if (done != limit) designPoint(j, limit);
      }
    });
    return fail(shearCode[fj], fj, fc);
  }

  // 10. The shear envelope, then the smoothed spacings.
  ForPoints(np_, Serial, [&](int32_t first, int32_t last) {
    for (int32_t j = first; j <= last; ++j) {
      output.Shear[j - 1].Vmin = vrmin[j];
      output.Shear[j - 1].Vmax = vrmax[j];
    }
  });
  SmoothSpacings();
  return 0;
}
