#include "design/rcbeam/beam/HungarianBeamRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/rcbeam/beam/BeamRuleValues.h"
#include "loads/data/CodeRecords.h"

TMszShearValues MakeMszShearValues(double b, double h, double ua, double uf, double phiW, int32_t nw, double fcd,
                                   double fctd, double fyd, double fywd) {
  TMszShearValues v;
  v.b = b, v.h = h, v.ua = ua, v.uf = uf, v.nw = nw;
  v.Asw1 = std::numbers::pi * phiW * phiW / 4;
  v.fcd = fcd, v.fctd = fctd, v.fyd = fyd, v.fywd = fywd;
  v.Ak = (b - phiW) * (h - phiW);
  v.uk = 2 * ((b - phiW) + (h - phiW));
  return v;
}

void DesignMszShear(const TMszShearValues& v, TGerPointWork& w) {
  const double b = v.b, h = v.h;
  const double N = w.N, Vr = std::fabs(w.Vr), T = std::fabs(w.T);
  const double d = w.Mv > 0 ? h - v.ua : h - v.uf;
  const double k1 = N > 0 ? 0.1 : 0.2, k2 = N > 0 ? 0.15 : 0.0, k3 = N < 0 ? 0.15 : 0.0;
  const double bd = b * d;
  const double Vc = std::max(0.0, std::min(0.6 * bd * v.fctd, 0.5 * bd * v.fctd - k1 * N));
  const double Vmax = 0.25 * bd * v.fcd + k2 * N;
  const double Wt = std::min(b * b * d / (1.8 * b / d + 3), b * b * d / (2.6 * b / d + 2.2));
  const double Tc = std::fabs(k1 * Wt * N / bd);
  const double Tmax = std::max(0.0001, 0.3 * Wt * v.fcd + k3 * Wt * N / bd);
  const double smax = std::min({0.4, Vr > Vc ? h / 2 : h, 1.5 * b});
  const double r = T / Tmax + Vr / Vmax;
  const double unitSteel = 0.85 * d * v.nw * v.Asw1 * v.fywd;  // Vsw · s

  double s = 99999, sT = 99999, Asl = 0;
  bool torsion = false;
  int32_t code = 0;
  if (!(r <= 1)) {  // also a Vmax of zero or below: no section to carry the shear
    s = 0;
    code = kGerShearFailure2615;
  } else {
    const double tauT = T <= 0.0001 ? 0.0 : std::fabs(Tc) <= 0.0001 ? 1000.0 : T / Tc;
    // Without a concrete resistance any shear needs stirrups.
    const double shareC = Vc > 0 ? Vr / Vc : Vr > 0 ? 2.0 : 0.0;
    if (shareC + tauT <= 1) {
      s = smax;
    } else {
      if (Vr > Vc) s = unitSteel * (1 - Vc / Vmax) / (Vr - Vc);
      if (T > 0.001 && !(v.Ak > 0)) {
        // Stirrups as thick as the section enclose no core to carry torsion.
        code = kGerNoTorsionCore;
      } else if (T > 0.001) {
        Asl = T * v.uk / (2 * v.fyd * v.Ak);
        if (Asl < 0) Asl = 1.0;
        sT = 2 * v.Ak * v.Asw1 * v.fywd / T;
        torsion = true;
      }
    }
  }
  // A failed point has no stirrup resistance of its own: VR is the limit.
  double VR = Vmax;
  if (s > 0) {
    const double Vsw = unitSteel / std::min(smax, s);
    VR = std::max(Vc, std::min(Vmax, Vsw + Vc * (1 - Vsw / Vmax)));
  }
  const double sg = torsion ? std::min(0.5, 1 / (1 / s + 1 / sT)) : std::min(0.5, s);

  TGerShearRec& sh = w.Shear;
  sh.Q = r, sh.S = s, sh.Sg = sg, sh.Smax = smax;
  sh.R1 = Vc, sh.R2 = Vmax, sh.R3 = VR;
  sh.Code = code;
  TGerTorsionRec& to = w.Torsion;
  to.T = w.T, to.Q = r, to.ST = sT, to.Asl = Asl;
}

void TMSZ_GerSzam::MinimumSteelRule(TGerPointWork& w, double) const {
  w.AsMin = std::max(w.AsMin, 0.003 * v_.Ac);
  w.Asa = w.As2 > 0 ? 0.001 * v_.Ac : 0.0;
}

bool TMSZ_GerSzam::PrepareCase(int32_t c) {
  TSzabvGerSzam::PrepareCase(c);
  const TMaterialRec& concrete = in_->Concrete;
  const TRebarSteelRec& bars = in_->Steel1;
  const TRebarSteelRec& links = in_->Steel2;
  v_.fcd = MaterialValue(concrete, kConcreteFcd);
  v_.fc = std::fabs(v_.fcd);
  v_.fctd = MaterialValue(concrete, kConcreteFctd);
  v_.EpsC = -std::fabs(MaterialValue(concrete, kConcreteEpsBH));
  v_.Eps0 = -std::fabs(MaterialValue(concrete, kConcreteEpsB01));
  v_.fyd = bars.Strength;
  v_.EpsS1 = bars.Strain1;
  v_.fywd = links.Strength;
  v_.Asw1 = std::numbers::pi * phiW_ * phiW_ / 4;
  v_.Ac = b_ * h_;
  shear_ = MakeMszShearValues(b_, h_, ua_, uf_, phiW_, nw_, v_.fc, v_.fctd, v_.fyd, v_.fywd);
  strengthsGiven_ = AllPositive({v_.fc, v_.fyd, v_.fywd}) && std::isfinite(v_.fctd);
  return true;
}

void TMSZ_GerSzam::DesignShear(TGerPointWork& w) const {
  if (!strengthsGiven_) {
    w.Shear = TGerShearRec{};
    w.Torsion = TGerTorsionRec{};
    w.Shear.Code = kGerStrengthMissing;
    return;
  }
  DesignMszShear(shear_, w);
}
