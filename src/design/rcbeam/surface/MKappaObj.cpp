#include "design/rcbeam/surface/MKappaObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The fields of the design data the objects read, by their offsets in the
// concrete, rebar steel and parameter records.
double ConcreteField(const TSurfaceDesignData& d, int32_t offset) { return Field<double>(&d.Concrete, offset); }
double SteelField(const TSurfaceDesignData& d, int32_t offset) { return Field<double>(&d.Steel, offset); }
double ParamField(const TSurfaceDesignData& d, int32_t offset) { return double(Field<float>(d.Params.b, offset)); }

constexpr int32_t kConcreteE = 69, kConcreteFcd = 173, kConcreteFctd = 181, kConcreteEcu = 213,
                  kConcreteFck = 221, kConcreteGammaC = 229, kConcreteAlpha = 237;
constexpr int32_t kSteelE = 20, kSteelFyd = 28, kSteel36 = 36, kSteelEsu = 44;
constexpr int32_t kParamThickness = 1, kParamCreep = 49, kParamLongShare = 53;

// The constants every code takes alike.
void CommonMaterials(const TSurfaceDesignData& d, TMKappaMaterials& m) {
  m.Ecu = -std::fabs(ConcreteField(d, kConcreteEcu));
  m.Es = SteelField(d, kSteelE);
  m.Fyd = SteelField(d, kSteelFyd);
  m.Esu = SteelField(d, kSteelEsu);
}

void FinishMaterials(TMKappaMaterials& m) { m.Ec0 = -std::fabs(m.Fc / m.Ec); }

// The stress laws of the section: linear-plastic steel, and concrete linear
// up to its strength in compression that carries tension up to its
// tensile strength only.
double SectionSteelStress(const TMKappaMaterials& m, double strain) {
  if (std::fabs(strain) < 1e-16) return 0;
  return std::copysign(std::min(std::fabs(strain) * m.Es, std::fabs(m.Fyd)), strain);
}

double SectionConcreteStress(const TMKappaMaterials& m, double strain) {
  const double s = std::max(m.Fc / m.Ec0 * strain, m.Fc);
  return s > m.Fct ? 0.0 : s;
}

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

// --- The strip -----------------------------------------------------------------

void TStripMKappaObj::SetupMaterials(const TSurfaceDesignData&) {}

double TStripMKappaObj::BondFactor(uint8_t) const { return 1.0; }

double TStripMKappaObj::SteelStress(double strain) const { return mat_.Es * strain; }

double TStripMKappaObj::ConcreteStress(double strain) const { return std::max(mat_.Fc / mat_.Ec0 * strain, mat_.Fc); }

void TStripMKappaObj::Refuse() {
  ready_ = false;
  segments_.clear();
  states_.clear();
  crossings_.clear();
  diagram_.clear();
  points_.clear();
}

bool TStripMKappaObj::AddBars(const TBarDistribution& items, bool topLayer) {
  for (const TVasItemRec& item : items) {
    const double d = item.Diameter, s = item.Spacing, cover = item.Distance;
    const uint8_t position = item.SurfaceType;
    // A bar must have a size and a spacing, lie inside its half of the
    // strip and have a known position.
    if (!(d > 0) || !(s > 0) || !Finite(d) || !Finite(s) || position > 2) return false;
    if (!(cover >= 0) || !(cover < h_ / 2)) return false;
    TMKappaBar bar;
    bar.Y = topLayer ? h_ - cover : cover;
    bar.Deq = d * std::sqrt(1.0 / s);
    bar.Bond = BondFactor(position);
    if (!Finite(bar.Deq)) return false;
    bars_.push_back(bar);
    barArea_.push_back(kPi * bar.Deq * bar.Deq / 4);
  }
  return true;
}

bool TStripMKappaObj::Setup(const TSurfaceDesignData& data, const TBarDistribution& top,
                            const TBarDistribution& bottom) {
  Refuse();
  mat_ = TMKappaMaterials{};
  SetupMaterials(data);
  h_ = ParamField(data, kParamThickness);
  bars_.clear();
  barArea_.clear();
  const TMKappaMaterials& m = mat_;
  for (double v : {m.Ecu, m.Ec2, m.Fc, m.Fct, m.Ec, m.Ec0, m.Es, m.Fyd, m.Esu, h_})
    if (!Finite(v)) return false;
  // Materials without stiffness or strength, or limit strains that leave
  // no range, give no diagram.
  if (!(h_ > 0) || !(m.Ec > 0) || !(m.Fc < 0) || !(m.Ecu < 0) || !(m.Es > 0) || m.Fyd == 0 || !(m.Esu > 0) ||
      m.Fct < 0)
    return false;
  const size_t count = bottom.size() + top.size();
  if (count == 0 || count > size_t(kMaxBars)) return false;
  bars_.reserve(count);
  barArea_.reserve(count);
  if (!AddBars(bottom, false) || !AddBars(top, true)) return false;
  // Every bar at the bottom face or at the top face leaves a sweep without
  // a lever arm.
  double yMin = bars_[0].Y, yMax = bars_[0].Y;
  for (const TMKappaBar& b : bars_) {
    yMin = std::min(yMin, b.Y);
    yMax = std::max(yMax, b.Y);
  }
  if (!(yMax > 0) || !(h_ - yMin > 0)) return false;
  layerArm_.resize(size_t(kConcreteLayers));
  armSum_.assign(size_t(kConcreteLayers) + 1, 0.0);
  armSquareSum_.assign(size_t(kConcreteLayers) + 1, 0.0);
  for (int32_t k = 0; k < kConcreteLayers; ++k) {
    const double a = (k + 0.5) * h_ / kConcreteLayers - h_ / 2;
    layerArm_[size_t(k)] = a;
    armSum_[size_t(k) + 1] = armSum_[size_t(k)] + a;
    armSquareSum_[size_t(k) + 1] = armSquareSum_[size_t(k)] + a * a;
  }
  BuildStates();
  for (const TMKappaState& s : states_)
    if (!Finite(s.M) || !Finite(s.N)) {
      Refuse();
      return false;
    }
  ready_ = true;
  crossings_.reserve(size_t(kSegments) + 2);
  diagram_.reserve(size_t(kSegments) + 4);
  hull_.reserve(size_t(kSegments) + 4);
  points_.reserve(2 * (size_t(kSegments) + 4));
  return true;
}

void TStripMKappaObj::BuildStates() {
  const TMKappaMaterials& m = mat_;
  double yMin = bars_[0].Y, yMax = bars_[0].Y;
  for (const TMKappaBar& b : bars_) {
    yMin = std::min(yMin, b.Y);
    yMax = std::max(yMax, b.Y);
  }
  const double step = std::fabs(m.Ecu) / 200;
  const double theta1 = std::atan((m.Esu - m.Ecu) / yMax);
  const double theta2 = -std::atan((m.Esu - m.Ecu) / (h_ - yMin));
  struct TRange {
    double Kappa, Hi, Lo;
    int32_t N;
  };
  std::vector<TRange> ranges(static_cast<size_t>(kSegments));
  for (int32_t d = 0; d < kSweepSegments; ++d) {
    TRange& r = ranges[size_t(d)];
    r.Kappa = std::tan(theta1 * (kSweepSegments - d) / kSweepSegments);
    r.Hi = m.Esu - r.Kappa * yMax;
    r.Lo = std::max(m.Ec2 - r.Kappa * (3.0 / 7.0) * h_, m.Ecu);
  }
  for (int32_t q = 0; q < kSweepSegments; ++q) {
    TRange& r = ranges[size_t(kSweepSegments + q)];
    r.Kappa = std::tan(theta2 * q / kSweepSegments);
    r.Hi = m.Esu - r.Kappa * yMin;
    r.Lo = std::max(m.Ec2 - r.Kappa * (4.0 / 7.0) * h_, m.Ecu - r.Kappa * h_);
  }
  int32_t total = 0;
  for (TRange& r : ranges) {
    const double t = std::trunc((r.Hi - r.Lo) / step) + 1;
    r.N = int32_t(std::max(std::min(200.0, t), 2.0));
    total += r.N + 1;
  }
  segments_.resize(size_t(kSegments));
  states_.resize(size_t(total));
  int32_t at = 0;
  for (int32_t s = 0; s < kSegments; ++s) {
    const TRange& r = ranges[size_t(s)];
    segments_[size_t(s)] = {r.Kappa, at, r.N + 1};
    for (int32_t e = 0; e <= r.N; ++e) {
      const double eb = r.Hi - (r.Hi - r.Lo) * e / r.N;
      states_[size_t(at++)] = IntegrateSection(eb + r.Kappa * h_, eb);
    }
  }
}

TMKappaState TStripMKappaObj::IntegrateSection(double strainTop, double strainBottom) const {
  const double kappa = (strainTop - strainBottom) / h_;
  const double half = h_ / 2;
  const TMKappaMaterials& m = mat_;
  double ns = 0, ms = 0;
  const size_t nb = bars_.size();
  for (size_t i = 0; i < nb; ++i) {
    const double y = bars_[i].Y;
    const double f = SectionSteelStress(m, strainBottom + kappa * y) * barArea_[i];
    ns += f;
    ms += f * (y - half);
  }
  // The concrete layers: strain at the layer's middle, its arm from the
  // mid-plane. Along the depth a layer carries the strength (plateau), a
  // stress linear in its strain, or nothing (strained beyond the tensile
  // strength); the strain being linear in the layer's number, each kind is
  // one run of layers, found by bisection with the very test of a single
  // layer, and summed in closed form from the arms' prefix sums.
  const double slope = m.Fc / m.Ec0, fc = m.Fc, fct = m.Fct;
  const double atMid = strainBottom + kappa * half;
  const double* arm = layerArm_.data();
  auto stress = [&](int32_t k) { return slope * (atMid + kappa * arm[k]); };
  auto first = [&](auto holds) {
    int32_t lo = 0, hi = kConcreteLayers;
    while (lo < hi) {
      const int32_t mid = (lo + hi) / 2;
      if (holds(mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  int32_t p0, p1, l0, l1;  // the plateau's and the linear run's layers [p0, p1), [l0, l1)
  if (kappa >= 0) {
    const int32_t p = first([&](int32_t k) { return stress(k) > fc; });
    const int32_t c = first([&](int32_t k) { return stress(k) > fct; });
    p0 = 0, p1 = p, l0 = p, l1 = c;
  } else {
    const int32_t c = first([&](int32_t k) { return stress(k) <= fct; });
    const int32_t p = first([&](int32_t k) { return stress(k) <= fc; });
    p0 = p, p1 = kConcreteLayers, l0 = c, l1 = p;
  }
  const double* s1 = armSum_.data();
  const double* s2 = armSquareSum_.data();
  double nc = 0, mc = 0;
  if (p1 > p0) {
    nc += fc * (p1 - p0);
    mc += fc * (s1[p1] - s1[p0]);
  }
  if (l1 > l0) {
    const double a1 = s1[l1] - s1[l0], a2 = s2[l1] - s2[l0];
    nc += slope * (atMid * (l1 - l0) + kappa * a1);
    mc += slope * (atMid * a1 + kappa * a2);
  }
  const double dy = h_ / kConcreteLayers;
  return {ms + mc * dy, ns + nc * dy};
}

void TStripMKappaObj::Append(const TMKappaPointRec& p) {
  // The same point twice (a run that starts or ends where another does)
  // would give a step of no curvature.
  if (!diagram_.empty() && diagram_.back().M == p.M && diagram_.back().Kappa == p.Kappa) return;
  diagram_.push_back(p);
}

void TStripMKappaObj::Simplify(int32_t s, int32_t e, double tol) {
  if (e - s < 2) return;
  const std::vector<TMKappaPointRec>& c = crossings_;
  for (int32_t i = s + 2; i <= e; ++i) {
    for (int32_t j = s + 1; j < i; ++j) {
      const double dk = c[size_t(i)].Kappa - c[size_t(s)].Kappa;
      double off;
      if (dk != 0)
        off = std::fabs(c[size_t(j)].M - (c[size_t(s)].M + (c[size_t(i)].M - c[size_t(s)].M) *
                                                                (c[size_t(j)].Kappa - c[size_t(s)].Kappa) / dk));
      else
        off = c[size_t(j)].Kappa == c[size_t(s)].Kappa ? 0.0 : tol + 1;
      if (off > tol) {
        Append(c[size_t(i - 1)]);
        s = i - 1;
        break;
      }
    }
  }
}

void TStripMKappaObj::Assemble(int32_t a, int32_t z, int32_t b) {
  const std::vector<TMKappaPointRec>& c = crossings_;
  const int32_t last = int32_t(c.size()) - 1;
  double mmax = 0;
  for (const TMKappaPointRec& p : c) mmax = std::max(mmax, p.M);
  const double tol = 0.005 * mmax;
  if (a == 0) {
    Append({c[size_t(a)].M, c[0].Kappa});
  } else {
    Append({1.01 * c[size_t(a)].M, c[0].Kappa});
    Append(c[size_t(a)]);
  }
  Simplify(a, z, tol);
  Append(c[size_t(z)]);
  Simplify(z, b, tol);
  if (b < last) {
    Append(c[size_t(b)]);
    Append({1.01 * c[size_t(b)].M, c[size_t(last)].Kappa});
  } else {
    Append({c[size_t(b)].M, c[size_t(last)].Kappa});
  }
}

void TStripMKappaObj::MakeMonotone(int32_t zero) {
  std::vector<TMKappaPointRec>& d = diagram_;
  const int32_t len = int32_t(d.size());
  // A point out of order moves a thousandth of its neighbour's moment
  // beyond it: 1.001 times a positive moment on the left, a negative one
  // on the right. (Scaling by 1.001 would leave a negative moment on the
  // left, or a positive one on the right, out of order.)
  for (int32_t k = zero; k >= 1; --k)
    if (d[size_t(k - 1)].M < d[size_t(k)].M) d[size_t(k - 1)].M = d[size_t(k)].M + 0.001 * std::fabs(d[size_t(k)].M);
  for (int32_t k = zero; k <= len - 2; ++k)
    if (d[size_t(k + 1)].M > d[size_t(k)].M) d[size_t(k + 1)].M = d[size_t(k)].M - 0.001 * std::fabs(d[size_t(k)].M);
}

void TStripMKappaObj::TakeHull(int32_t zero) {
  const std::vector<TMKappaPointRec>& d = diagram_;
  const int32_t len = int32_t(d.size());
  hull_.clear();
  hull_.push_back(d[0]);
  int32_t cur = 0;
  // Up to the zero point the smallest slope from the last hull point, after
  // it the largest; points of the same curvature give no slope.
  auto pass = [&](int32_t end, bool smallest) {
    while (cur < end) {
      int32_t best = -1;
      double bestSlope = 0;
      for (int32_t l = cur + 1; l <= end; ++l) {
        const double dk = d[size_t(cur)].Kappa - d[size_t(l)].Kappa;
        if (dk == 0) continue;
        const double slope = (d[size_t(cur)].M - d[size_t(l)].M) / dk;
        if (best < 0 || (smallest ? slope < bestSlope : slope > bestSlope)) {
          best = l;
          bestSlope = slope;
        }
      }
      if (best < 0) {
        // Only points of the hull point's own curvature are left: the end
        // point, which the hull must hold, takes its place.
        hull_.back() = d[size_t(end)];
        cur = end;
        continue;
      }
      hull_.push_back(d[size_t(best)]);
      cur = best;
    }
  };
  pass(zero, true);
  pass(len - 1, false);
}

bool TStripMKappaObj::GetDiagram(double axial) {
  crossings_.clear();
  diagram_.clear();
  points_.clear();
  if (!ready_) return false;
  const double n = double(float(axial));
  int32_t zero = -1;
  for (const TMKappaSegment& seg : segments_) {
    for (int32_t j = seg.First; j + 1 < seg.First + seg.Count; ++j) {
      const TMKappaState& s0 = states_[size_t(j)];
      const TMKappaState& s1 = states_[size_t(j + 1)];
      if ((s0.N - n) * (s1.N - n) > 0) continue;
      const double m = std::fabs(s1.N - s0.N) < 1e-6 ? (s0.M + s1.M) / 2
                                                      : s0.M + (s1.M - s0.M) * (n - s0.N) / (s1.N - s0.N);
      if (seg.Kappa == 0) zero = int32_t(crossings_.size());
      crossings_.push_back({m, seg.Kappa});
    }
  }
  // Without a crossing, or without one at zero curvature, the diagram has
  // no middle: no diagram reaches this force.
  if (crossings_.empty() || zero < 0) {
    crossings_.clear();
    return false;
  }
  if (n == 0) crossings_[size_t(zero)].M = 0;
  // The extremes: the largest moment among the crossings up to the zero
  // point, the smallest among those from it on. (Taken over all crossings,
  // a second crossing of a cracking segment or a side without a moment of
  // its sign put an extreme on the wrong side of the zero point, and the
  // diagram ran back in curvature.) A side without one takes its end.
  const int32_t last = int32_t(crossings_.size()) - 1;
  int32_t iMax = 0, iMin = last;
  double mMax = 0, mMin = 0;
  for (int32_t i = 0; i <= zero; ++i) {
    const double m = crossings_[size_t(i)].M;
    if (m > 0 && m > mMax) mMax = m, iMax = i;
  }
  for (int32_t i = zero; i <= last; ++i) {
    const double m = crossings_[size_t(i)].M;
    if (m < 0 && m < mMin) mMin = m, iMin = i;
  }
  Assemble(std::min(iMin, iMax), zero, std::max(iMin, iMax));
  const int32_t len = int32_t(diagram_.size());
  if (len < 2) {
    diagram_.clear();
    return false;
  }
  int32_t z = len / 2 - 1;
  for (int32_t k = 0; k <= len - 2; ++k)
    if (diagram_[size_t(k)].Kappa == 0) z = k;
  MakeMonotone(z);
  TakeHull(z);
  diagram_.swap(hull_);
  // A diagram must run once from the largest curvature to the smallest,
  // with finite values throughout.
  bool sound = diagram_.size() >= 2;
  for (size_t k = 0; k < diagram_.size() && sound; ++k) {
    sound = Finite(diagram_[k].M) && Finite(diagram_[k].Kappa);
    if (k > 0 && !(diagram_[k].Kappa < diagram_[k - 1].Kappa)) sound = false;
  }
  if (!sound) {
    diagram_.clear();
    return false;
  }
  points_.resize(2 * diagram_.size());
  for (size_t k = 0; k < diagram_.size(); ++k) {
    points_[2 * k] = diagram_[k].M;
    points_[2 * k + 1] = diagram_[k].Kappa;
  }
  return true;
}

// --- The codes ------------------------------------------------------------------

void TEC2_MKappaObj::SetupMaterials(const TSurfaceDesignData& d) {
  CommonMaterials(d, mat_);
  const double fck = std::fabs(ConcreteField(d, kConcreteFck)), gc = ConcreteField(d, kConcreteGammaC);
  mat_.Ec2 = mat_.Ecu * 4 / 7;
  mat_.Fc = -fck / gc * ConcreteField(d, kConcreteAlpha);
  // 0.3*fck^(2/3) in N/mm² is 3*fck^(2/3) for fck in kN/m².
  mat_.Fct = std::fabs(1.3 * 3 * std::pow(fck, 2.0 / 3.0) / gc);
  mat_.Ec = ConcreteField(d, kConcreteE);
  FinishMaterials(mat_);
}

double TEC2_MKappaObj::BondFactor(uint8_t position) const { return position == 0 ? 1.0 : 0.5; }
double TEC2_MKappaObj::SteelStress(double strain) const { return SectionSteelStress(mat_, strain); }
double TEC2_MKappaObj::ConcreteStress(double strain) const { return SectionConcreteStress(mat_, strain); }

void TMSZ_MKappaObj::SetupMaterials(const TSurfaceDesignData& d) {
  CommonMaterials(d, mat_);
  mat_.Ec2 = mat_.Ecu;
  mat_.Fc = -std::fabs(ConcreteField(d, kConcreteFcd));
  mat_.Fct = std::fabs(ConcreteField(d, kConcreteFctd));
  mat_.Ec = ConcreteField(d, kConcreteE);
  FinishMaterials(mat_);
}

double TMSZ_MKappaObj::BondFactor(uint8_t position) const { return position == 0 ? 2.0 : 1.0; }
double TMSZ_MKappaObj::SteelStress(double strain) const { return SectionSteelStress(mat_, strain); }
double TMSZ_MKappaObj::ConcreteStress(double strain) const { return SectionConcreteStress(mat_, strain); }

void TSTAS_MKappaObj::SetupMaterials(const TSurfaceDesignData& d) {
  CommonMaterials(d, mat_);
  mat_.Ec2 = mat_.Ecu * 4 / 7;
  mat_.Fc = -std::fabs(ConcreteField(d, kConcreteFcd));
  mat_.Fct = std::fabs(ConcreteField(d, kConcreteFctd));
  // The long-term modulus: creep coefficient phi for the share nu of
  // long-lasting loads, reduced by the steel's class.
  const double e = ConcreteField(d, kConcreteE);
  const double phi = ParamField(d, kParamCreep), nu = ParamField(d, kParamLongShare);
  mat_.Ec = SteelField(d, kSteel36) >= 2200 ? e * 0.8 / (1 + 0.5 * nu * phi) : e * 0.9 / (1 + 0.75 * nu * phi);
  FinishMaterials(mat_);
}

double TSTAS_MKappaObj::BondFactor(uint8_t position) const { return position == 0 ? 2.0 : 1.0; }
double TSTAS_MKappaObj::SteelStress(double strain) const { return SectionSteelStress(mat_, strain); }
double TSTAS_MKappaObj::ConcreteStress(double strain) const { return SectionConcreteStress(mat_, strain); }

std::unique_ptr<TMKappaObj> CreateCodeMKappa(int32_t codeId) {
  switch (codeId) {
    case dcHungarian: return std::make_unique<TMSZ_MKappaObj>();
    case dcRomanian: return std::make_unique<TSTAS_MKappaObj>();
    case dcEurocode:
    case dcEurocodeD: return std::make_unique<TEC2_MKappaObj>();
    default: return nullptr;
  }
}
