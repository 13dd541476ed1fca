// The member sections of a joint: gross properties, class and moment
// resistance of the beam (member 1) and the column (member 2), the class-4
// effective section, and the beam's shear resistance with its moment
// resistance reduced for high shear. Units N, mm, N mm.
//
// A step whose arithmetic fails (a zero depth below a fibre, a section that
// leaves no web) stores its error number and writes none of its results.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "design/steel/jointcalc/JointCalc.h"

namespace joint_sections {

constexpr double kSqrt2 = 1.4142135623730950488;
constexpr double kTwoSqrt2 = 2.8284271247461900975;
constexpr double kSqrt3 = 1.7320508075688772936;

// The values of one member as the section procedures read and write them.
struct TMemberFields {
  double& fyFlange;
  double& fyWeb;
  double& h;
  double& tw;
  double& bTop;
  double& tfTop;
  double& bBot;
  double& tfBot;
  double& aw;
  double& area;
  double& centroid;
  double& secondMoment;
  double& axialShare;
  TJointSlotReals& momentRes;
  int32_t& sectionClass;
  double& halfFirstMoment;
};

TMemberFields Member(TJointCalc& c, int32_t member) {
  if (member == 1)
    return {c.fyFlange1, c.fyWeb1,   c.h1,        c.tWeb1,        c.bTop1,        c.tfTop1,
            c.bBot1,     c.tfBot1,   c.aw1,       c.Area1,        c.Centroid1,    c.SecondMoment1,
            c.AxialShare1, c.MomentRes1, c.SectionClass1, c.HalfFirstMoment1};
  return {c.fyFlange2, c.fyWeb2,   c.h2,        c.tWeb2,        c.bTop2,        c.tfTop2,
          c.bBot2,     c.tfBot2,   c.aw2,       c.Area2,        c.Centroid2,    c.SecondMoment2,
          c.AxialShare2, c.MomentRes2, c.SectionClass2, c.HalfFirstMoment2};
}

bool Finite(std::initializer_list<double> values) {
  for (const double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Gross welded section about its elastic centroid (distances from the outer
// face of the "Top" flange).
struct TGross {
  double hw = 0;
  double area = 0;
  double z = 0;
  double flangeI = 0;  // both flanges, own terms and parallel-axis terms
  double webI = 0;
};

TGross GrossSection(double h, double tw, double bTop, double tfTop, double bBot, double tfBot) {
  TGross g;
  g.hw = h - tfTop - tfBot;
  g.area = bTop * tfTop + bBot * tfBot + tw * g.hw;
  g.z = (bTop * tfTop * tfTop / 2 + tw * g.hw * (tfTop + g.hw / 2) + bBot * tfBot * (tfTop + g.hw + tfBot / 2)) /
        g.area;
  const double dTop = g.z - tfTop / 2;
  const double dWeb = g.z - tfTop - g.hw / 2;
  const double dBot = g.z - h + tfBot / 2;
  g.flangeI = bTop * TJointCalc::Cube(tfTop) / 12 + dTop * dTop * tfTop * bTop + bBot * TJointCalc::Cube(tfBot) / 12 +
              dBot * dBot * tfBot * bBot;
  g.webI = tw * TJointCalc::Cube(g.hw) / 12 + dWeb * dWeb * g.hw * tw;
  return g;
}

// Reduction of a plate in compression for its slenderness.
double PlateRho(double ct, double eps, double kSigma) {
  return TJointCalc::PlateReduction(ct / (28.4 * eps * std::sqrt(kSigma)));
}

// The class-4 effective section with the compressed flange (bc, tc) and the
// compressed web depth C; distances from the compressed flange's outer face.
struct TEffective {
  double area = 0;
  double z = 0;  // z'
  double axialShare = 0;
  double flangeI = 0;
  double webI = 0;
};

TEffective EffectiveSection(double h, double tw, double aw, double fyFlange, double fyWeb, double bc, double tc,
                            double bt, double tt, double hw, double C) {
  double g = 0;
  if (bc != 0 && tc != 0) {
    const double c = (bc - tw - kTwoSqrt2 * aw) / 2;
    const double rho = PlateRho(c / tc, std::sqrt(235 / fyFlange), 0.43);
    g = tw + 2 * (kSqrt2 * aw + rho * c);
  }
  const double rhoWeb = PlateRho(hw / tw, std::sqrt(235 / fyWeb), 23.9);
  const double beff = rhoWeb * C;
  const double be1 = 0.4 * beff;
  const double be2 = 0.6 * beff;
  const double removed = C - be1 - be2;
  TEffective e;
  e.area = bt * tt + tc * g + tw * ((hw - C) + be1 + be2);
  e.z = (tc * g * tc / 2 + bt * tt * (tc + hw + tt / 2) +
         (hw * (tc + hw / 2) - removed * (tc + be1 + removed / 2)) * tw) /
        e.area;
  e.axialShare = (tc * g + (e.z - tc) * tw) / e.area;
  const double dc = e.z - tc / 2;
  const double dt = tt / 2 + e.z - h;
  e.flangeI = g * TJointCalc::Cube(tc) / 12 + tc * g * dc * dc + bt * TJointCalc::Cube(tt) / 12 + bt * tt * dt * dt;
  const double dWeb = e.z - tc - hw / 2;
  const double dHole = e.z - tc - be1 - removed / 2;
  e.webI = tw * TJointCalc::Cube(hw) / 12 + dWeb * dWeb * hw * tw -
           (tw * TJointCalc::Cube(removed) / 12 + dHole * dHole * removed * tw);
  return e;
}

}  // namespace joint_sections


double TJointCalc::PlateReduction(double lambda) {
  return lambda <= 0.673 ? 1.0 : (lambda - 0.22) / (lambda * lambda);
}

int32_t TJointCalc::WeldedSectionClass(double b, double t, double tw, double aw, double fyFlange, double d,
                                       double fyWeb) {
  int32_t flange = 4;
  if (b != 0 && t != 0) {
    const double ct = (b - tw - joint_sections::kTwoSqrt2 * aw) / 2 / t;
    const double eps = std::sqrt(235 / fyFlange);
    if (ct >= 0) {
      if (ct <= 9 * eps) flange = 1;
      else if (ct <= 10 * eps) flange = 2;
      else if (ct <= 14 * eps) flange = 3;
    }
  }
  return std::max(flange, WebClass(d / tw, fyWeb));
}

int32_t TJointCalc::WebClass(double dt, double fyWeb) {
  const double eps = std::sqrt(235 / fyWeb);
  if (!(dt >= 0)) return 4;
  if (dt <= 72 * eps) return 1;
  if (dt <= 83 * eps) return 2;
  if (dt <= 124 * eps) return 3;
  return 4;
}

int32_t TJointCalc::RolledSectionClass(double b, double tf, double h, double tw, double r, double fy) {
  const double eps = std::sqrt(235 / fy);
  const double ct = (b / 2) / tf;
  int32_t flange = 4;
  if (ct <= 10 * eps) flange = 1;
  else if (ct <= 11 * eps) flange = 2;
  else if (ct <= 15 * eps) flange = 3;
  const double dt = (h - 2 * tf - 2 * r) / tw;
  int32_t web = 4;
  if (dt <= 72 * eps) web = 1;
  else if (dt <= 83 * eps) web = 2;
  else if (dt <= 124 * eps) web = 3;
  return std::max(flange, web);
}

void TJointCalc::ComputeSectionProperties(int32_t member) {
  joint_sections::TMemberFields m = joint_sections::Member(*this, member);
  const bool botCompressed = m.axialShare == 1;
  const joint_sections::TGross g = joint_sections::GrossSection(m.h, m.tw, m.bTop, m.tfTop, m.bBot, m.tfBot);
  const double a = (g.area / 2 - m.bTop * m.tfTop) / m.tw;
  const double s = (g.z - m.tfTop) * (g.z - m.tfTop) / 2 * m.tw * m.fyWeb +
                   m.tfTop * m.bTop * (g.z - m.tfTop / 2) * m.fyFlange;
  const double r = a + m.tfTop - g.z;
  const double mp = s - r * r / 2 * m.tw * m.fyWeb;
  const double share = 1 - (m.bTop * m.tfTop + (g.z - m.tfTop) * m.tw) / g.area;
  const double bc = botCompressed ? m.bBot : m.bTop;
  const double tc = botCompressed ? m.tfBot : m.tfTop;
  const int32_t cls =
      WeldedSectionClass(bc, tc, m.tw, m.aw, m.fyFlange,
                         m.h - m.tfTop - m.tfBot - joint_sections::kTwoSqrt2 * m.aw, m.fyWeb);
  double res = 0;
  if (cls <= 2) {
    res = 2 * mp / GammaM0;
  } else if (cls == 3) {
    const double x = g.flangeI * m.fyFlange + g.webI * m.fyWeb;
    res = std::min(x / (m.h - g.z), x / g.z) / GammaM0;
  }
  // Fibres at the faces: a section without depth on either side of its
  // centroid has no elastic resistance.
  if (!(g.area > 0) || !(m.tw > 0) || !(g.z > 0) || !(m.h - g.z > 0) ||
      !joint_sections::Finite({g.z, g.flangeI, g.webI, share, res})) {
    ErrorCode = jeSectionProperties;
    return;
  }
  m.area = g.area;
  m.centroid = g.z;
  m.secondMoment = g.flangeI + g.webI;
  m.sectionClass = cls;
  if (cls <= 3) {
    m.axialShare = share;
    m.momentRes[Slot()] = res;
    return;
  }
  // Class 4: the effective section replaces area, centroid and share.
  const int32_t before = ErrorCode;
  const double effective = ComputeEffectiveSection(member);
  if (ErrorCode != before) return;
  m.momentRes[Slot()] = effective;
}

double TJointCalc::ComputeEffectiveSection(int32_t member) {
  joint_sections::TMemberFields m = joint_sections::Member(*this, member);
  const bool botCompressed = m.axialShare == 1;
  const double bc = botCompressed ? m.bBot : m.bTop;
  const double tc = botCompressed ? m.tfBot : m.tfTop;
  const double bt = botCompressed ? m.bTop : m.bBot;
  const double tt = botCompressed ? m.tfTop : m.tfBot;
  const double C = botCompressed ? m.h - m.centroid - m.tfBot : m.centroid - m.tfTop;
  const double hw = m.h - m.tfTop - m.tfBot;
  const joint_sections::TEffective e =
      joint_sections::EffectiveSection(m.h, m.tw, m.aw, m.fyFlange, m.fyWeb, bc, tc, bt, tt, hw, C);
  const double x = e.flangeI * m.fyFlange + e.webI * m.fyWeb;
  const double res = std::min(x / (m.h - e.z), x / e.z) / GammaM0;
  if (!(e.area > 0) || !(e.z > 0) || !(m.h - e.z > 0) || !joint_sections::Finite({e.z, e.axialShare, res})) {
    ErrorCode = jeEffectiveSection;
    return 0;
  }
  m.area = e.area;
  m.centroid = e.z;
  m.axialShare = e.axialShare;
  return res;
}

void TJointCalc::ComputeMomentResistanceByClass(int32_t member) {
  joint_sections::TMemberFields m = joint_sections::Member(*this, member);
  const double fy = m.fyFlange;
  const int32_t cls = RolledSectionClass(m.bTop, m.tfTop, m.h, m.tw, m.aw, fy);
  m.sectionClass = cls;
  if (cls <= 2) m.momentRes[Slot()] = 2 * m.halfFirstMoment * fy / GammaM0;
  else if (cls == 3) m.momentRes[Slot()] = m.secondMoment / (m.h / 2) * fy / GammaM0;
}

void TJointCalc::BeamShearResistance() {
  double av = 0;
  if (SectionKind == 2) {
    fyWeb1 = fyFlange1;
    av = (SectionArea1In - 2 * bTop1 * tfTop1 + tfTop1 * (2 * aw1 + tWeb1)) * BeamWebPlateRatio;
  } else {
    av = BeamWebPlateRatio * tWeb1 * (h1 - tfTop1 - tfBot1);
  }
  BeamShearRes = av * fyWeb1 / joint_sections::kSqrt3 / GammaM0;
}

void TJointCalc::BeamMomentUnderShear() {
  // The reduction depends on the size of the shear, whichever its sign.
  const double v = 2 * 1000 * std::fabs(EndForce[1].V);
  const int32_t next = NextSlot();
  if (v < BeamShearRes) {
    MomentRes1[next] = MomentRes1[Slot()];
    return;
  }
  // A beam without shear resistance has no reduced moment either.
  if (!(BeamShearRes > 0)) {
    ErrorCode = jeBeamMomentShear;
    return;
  }
  const double rhoV = (v / BeamShearRes - 1) * (v / BeamShearRes - 1);
  const int32_t cls = WeldedSectionClass(bBot1, tfBot1, tWeb1, aw1, fyFlange1,
                                         h1 - tfTop1 - tfBot1 - joint_sections::kTwoSqrt2 * aw1, fyWeb1);
  if (cls == 4) {
    EffectiveMomentUnderShear(rhoV);
    return;
  }
  const joint_sections::TGross g = joint_sections::GrossSection(h1, tWeb1, bTop1, tfTop1, bBot1, tfBot1);
  const double res = (g.flangeI * fyFlange1 + (1 - rhoV) * g.webI * fyWeb1) / (h1 - g.z) / GammaM0;
  if (!(h1 - g.z > 0) || !joint_sections::Finite({rhoV, res})) {
    ErrorCode = jeBeamMomentShear;
    return;
  }
  ReducedMoment = res;
  MomentRes1[next] = res;
}

void TJointCalc::EffectiveMomentUnderShear(double rhoV) {
  const double hw = h1 - tfTop1 - tfBot1;
  const joint_sections::TEffective e =
      joint_sections::EffectiveSection(h1, tWeb1, aw1, fyFlange1, fyWeb1, bBot1, tfBot1, bTop1, tfTop1, hw,
                                       h1 - tfBot1);
  const double res = (e.flangeI * fyFlange1 + (1 - rhoV) * e.webI * fyWeb1) / e.z / GammaM0;
  if (!(e.area > 0) || !(e.z > 0) || !joint_sections::Finite({rhoV, res})) {
    ErrorCode = jeEffectiveMomentShear;
    return;
  }
  ReducedMoment = res;
  MomentRes1[NextSlot()] = res;
}
