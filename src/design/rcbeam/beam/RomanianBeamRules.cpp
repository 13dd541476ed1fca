#include "design/rcbeam/beam/RomanianBeamRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/rcbeam/beam/BeamRuleValues.h"
#include "loads/data/CodeRecords.h"

bool StasBeamTypeAsksCriticalZones(int32_t beamType) { return beamType > 1; }

void DesignStasShear(const TStasShearValues& v, TGerPointWork& w, bool critical) {
  const double b = v.b, h = v.h;
  const double V = std::fabs(w.V), T = std::fabs(w.T);
  const double d = w.Mv > 0 ? h - v.ua : h - v.uf;
  const double bmin = std::min(b, h), bmax = std::max(b, h);
  const double Wt = bmin * bmin * bmax * (3 - bmin / bmax) / 6;
  const double a = (v.ua + v.uf - 0.01) / 2;
  const double Ak = (b - 2 * a) * (h - 2 * a), uk = 2 * ((b - 2 * a) + (h - 2 * a));
  const double tauR = (V / (b * d) + T / Wt) / v.Rt;
  const double unitLinks = v.nw * v.Asw1 * v.Rat;  // qsw · s

  double smax = std::min(0.3, 0.75 * h);
  // A critical zone: its spacing also from a minimum stirrup ratio of 0.002.
  if (critical) smax = std::min({0.2, h / 4, v.nw * v.Asw1 / (0.002 * b)});
  double c = 0, Qb = b * d * v.Rt, Qsw = 0, s = smax, sT = 999, Asl = 0;
  bool torsion = false;
  int32_t code = 0;
  if (!(tauR <= (critical ? 2.0 : 4.0))) {
    code = kGerShearFailure2645;
  } else if (tauR > 0.5) {
    const double p = 100 * w.Agov / (b * d);
    double Qb0 = std::sqrt(p) * b * d * d * v.Rt;
    if (critical) Qb0 *= std::min((3 - tauR) / 2, 1.0);
    // The spacings tried are s(k) = smax − k·0.005 for k = 0 .. last, the
    // last step above zero; the first that carries |V| is the result, and
    // the last stands when none does. Qb0/c + qsw·c grows as s falls (with c
    // at either bound as well as between them), so the first step that
    // carries is found by halving the range instead of walking it.
    const double reach = smax - 1e-9;
    const int32_t last = reach > 0 ? int32_t(std::floor(reach / kStasSpacingStep)) : 0;
    auto tryStep = [&](int32_t k) {
      s = smax - k * kStasSpacingStep;
      const double qsw = unitLinks / s;
      c = std::max(0.5 * d, std::min(2.5 * d, std::sqrt(Qb0 / qsw)));
      Qb = Qb0 / c;
      Qsw = qsw * c;
      return Qb + Qsw > V;
    };
    int32_t lo = 0, hi = last;  // the answer lies in lo..hi
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (tryStep(mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    tryStep(lo);
    // Torsion: without a torsional moment there is nothing to add; without
    // a core inside the stirrups nothing can carry it.
    if (T > 0) {
      if (b - 2 * a > 0 && h - 2 * a > 0) {
        sT = 2 * v.Asw1 * Ak * v.Rat / T;
        Asl = T * uk / (2 * Ak * v.Ra);
        torsion = true;
      } else {
        code = kGerNoTorsionCore;
      }
    }
  }
  const double sg = torsion ? std::min(0.5, 1 / (1 / s + 1 / sT)) : std::min(0.5, s);

  TGerShearRec& sh = w.Shear;
  sh.Q = 0, sh.S = s, sh.Sg = sg, sh.Smax = smax;
  sh.R1 = c, sh.R2 = Qb, sh.R3 = Qsw;
  sh.Code = code;
  TGerTorsionRec& to = w.Torsion;
  to.T = w.T, to.Q = tauR, to.ST = sT, to.Asl = Asl;
}

double TSTAS_GerSzam::LimitBlockDepth(double d) const { return xi0_ * d; }

void TSTAS_GerSzam::BeginRun() {
  zones_.assign(size_t(std::max(np_, 0)), 0);
  beamType_ = ReadStasInputTail(*in_).BeamType;
  if (criticalClass_ <= 1 && StasBeamTypeAsksCriticalZones(beamType_)) AddWarning(kGerCriticalZonesNotApplied);
}

void TSTAS_GerSzam::EndRun() { std::vector<uint8_t>().swap(zones_); }

void TSTAS_GerSzam::MarkSupportZones() {
  std::fill(zones_.begin(), zones_.end(), uint8_t(0));
  if (criticalClass_ <= 1 || np_ < 1) return;
  const double first = X(1), lastX = X(np_);
  auto flag = [&](double from, double to) {
    for (int32_t j = 1; j <= np_; ++j)
      if (X(j) >= from && X(j) <= to) zones_[size_t(j - 1)] = 1;
  };
  for (int32_t k = 0; k < ns_; ++k) {
    const TGerSupportRec& sup = in_->Supports[k];
    if (sup.Point < 1 || sup.Point > np_) continue;
    const double xL = X(sup.Point) - sup.ActualLeft, xR = X(sup.Point) + sup.ActualRight;
    if (xL - 2 * h_ > first) flag(xL - 2 * h_, xL);
    if (xR + h_ < lastX) flag(xR, xR + 2 * h_);
  }
}

void TSTAS_GerSzam::MarkSpanZone(int32_t point) {
  if (criticalClass_ <= 1 || point < 1 || point > np_) return;
  const double at = X(point);
  for (int32_t j = 1; j <= np_; ++j)
    if (std::fabs(X(j) - at) <= h_) zones_[size_t(j - 1)] = 1;
}

void TSTAS_GerSzam::SmoothSpacings() {
  if (np_ < 1) return;
  TGerShearRec* sh = out_->Shear;
  std::vector<double> p1(size_t(np_), 999.0), p2(size_t(np_), 999.0);
  for (int32_t i = 1; i <= np_; ++i) {
    const double sgi = sh[i - 1].Sg, smi = sh[i - 1].Smax, reach = sh[i - 1].R1 / 2, xi = X(i);
    auto visit = [&](int32_t k) {
      const size_t at = size_t(k - 1);
      p1[at] = std::min({p1[at], sgi, sh[at].Sg});
      p2[at] = std::min({p2[at], smi, sh[at].Smax});
    };
    if (i > 1) {
      visit(i - 1);
      for (int32_t k = i - 2; k >= 1 && X(k) >= xi - reach; --k) visit(k);
    }
    visit(i);
    if (i < np_) {
      visit(i + 1);
      for (int32_t k = i + 2; k <= np_ && X(k - 1) <= xi + reach; ++k) visit(k);
    }
  }
  // Only the maximum spacing takes the neighbourhood's; sg keeps its own.
  for (int32_t k = 1; k <= np_; ++k) sh[k - 1].Smax = std::min(p1[size_t(k - 1)], p2[size_t(k - 1)]);
}

void TSTAS_GerSzam::MinimumSteelRule(TGerPointWork& w, double d) const {
  const double bd = b_ * d;
  const bool positive = w.M > 0;
  w.AsMin = positive ? 0.0045 * bd : 0.0015 * bd;
  w.Asa = 0;
  const int32_t type = beamType_;
  if (type == 0 || type == 1) {
    w.AsMin = positive ? 0.001 * bd : std::max(w.AsMin, 0.001 * bd);
  } else if (type == 2 || type == 3) {
    if (positive) w.Asa = 0.3 * std::max(w.As, w.AsMin);
  } else if (type >= 4 && type <= 6) {
    if (positive) w.Asa = 0.4 * std::max(w.As, w.AsMin);
  } else if (type >= 7) {
    const double p = std::min(std::max(1.15 * w.As / bd, 0.0005), 0.001);
    w.AsMin = positive ? p * bd : std::max(w.AsMin, p * bd);
  }
}

bool TSTAS_GerSzam::PrepareCase(int32_t c) {
  TSzabvGerSzam::PrepareCase(c);
  const TStasInputTail tail = ReadStasInputTail(*in_);
  beamType_ = tail.BeamType;
  const TMaterialRec& concrete = in_->Concrete;
  const TRebarSteelRec& bars = in_->Steel1;
  const TRebarSteelRec& links = in_->Steel2;
  v_.fcd = MaterialValue(concrete, kConcreteFcd) * tail.Mbc;
  v_.fc = std::fabs(v_.fcd);
  v_.fctd = MaterialValue(concrete, kConcreteFctd) * tail.Mbt;
  v_.EpsC = -std::fabs(MaterialValue(concrete, kConcreteEpsBH));
  v_.Eps0 = -std::fabs(MaterialValue(concrete, kConcreteEps0));
  v_.fyd = bars.Strength;
  v_.EpsS1 = bars.Strain1;
  v_.fywd = links.Strength * links.Fifth;
  v_.Asw1 = std::numbers::pi * phiW_ * phiW_ / 4;
  v_.Ac = b_ * h_;
  // A record without its limit depth takes the one of its materials, as
  // the parameters dialog shows it: 0.8·|εbH| / (|εbH| + fyd/Es).
  xi0_ = tail.Xi0;
  if (!(std::isfinite(xi0_) && xi0_ > 0)) {
    const double epsBH = std::fabs(v_.EpsC);
    const double yieldStrain = v_.Es != 0 ? v_.fyd / v_.Es : 0;
    xi0_ = epsBH + yieldStrain > 0 ? 0.8 * epsBH / (epsBH + yieldStrain) : 0;
  }
  shear_.b = b_, shear_.h = h_, shear_.ua = ua_, shear_.uf = uf_, shear_.nw = nw_;
  shear_.Asw1 = v_.Asw1, shear_.Rt = v_.fctd, shear_.Ra = v_.fyd, shear_.Rat = v_.fywd;
  strengthsGiven_ = AllPositive({v_.fc, v_.fctd, v_.fyd, v_.fywd});
  return true;
}

void TSTAS_GerSzam::DesignShear(TGerPointWork& w) const {
  if (!strengthsGiven_) {
    w.Shear = TGerShearRec{};
    w.Torsion = TGerTorsionRec{};
    w.Shear.Code = kGerStrengthMissing;
    return;
  }
  DesignStasShear(shear_, w, IsCritical(w.Point));
}
