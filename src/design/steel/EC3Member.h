// The Eurocode 3 check of a steel member (the prestandard's rules):
// cross-section class, resistances of the cross-section, flexural and
// lateral-torsional buckling, shear buckling of the web, and the
// interaction of shear, bending and axial force for I and box sections.
// Fifteen result columns per point and case, the first six of them
// utilisation ratios. All quantities in kN, m and kN/m2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/steel/SteelMember.h"

enum class TEC3Axis { Y, Z };
enum class TEC3SectionKind { I, CircularHollow, SolidCircular, SolidRectangle, RectangularHollow, General };
enum class TEC3Fabrication { Rolled, ColdFormed, Welded };

// The section values a check takes from the material and section records
// and derives from them.
struct TEC3Section {
  double E = 0, Nu = 0, Fy = 0;
  double A = 0, Avy = 0, Avz = 0, It = 0, Iy = 0, Iz = 0, Iw = 0;
  double H = 0, B = 0, Tw = 0, Tf = 0;
  double R = 0;  // root radius of rolled I-sections, else 0
  double Wely = 0, Welz = 0, Wply = 0, Wplz = 0;
  TEC3SectionKind Kind = TEC3SectionKind::General;
  TEC3Fabrication Fabrication = TEC3Fabrication::Welded;
};

// The resistances of a point and case.
struct TEC3Resistances {
  double NtRd = 0, NplRd = 0, NcRd = 0;
  double LambdaY = 0, LambdaZ = 0, ChiY = 0, ChiZ = 0;
  double NbyRd = 0, NbzRd = 0, NbRd = 0;
  double VplyRd = 0, VplzRd = 0, VyRd = 0, VzRd = 0, VbaRd = 0;
  double MplyRd = 0, MplzRd = 0, MelyRd = 0, MelzRd = 0, McyRd = 0, MczRd = 0;
  double MfRd = 0;
  double BetaW = 0, AlphaLT = 0;
  double Mcr = 0, LambdaLT = 0, ChiLT = 0, MbRd = 0;
  double MuLT = 0, MuY = 0, MuZ = 0;
  double KLT = 0, Ky = 0, Kz = 0;
};

// The design values of a point and case (moments amplified).
struct TEC3DesignValues {
  double NtSd = 0, NcSd = 0, VySd = 0, VzSd = 0, MySd = 0, MzSd = 0, MeffySd = 0;
};

class TEC3Member : public TMember {
 public:
  static constexpr int32_t kColumns = 15;
  static constexpr double kGammaM1 = 1.1;

  TEC3Member(std::string workName, const TMemberDesignRec& member, double* results, double gammaM0);

  // Buckling curve.
  static double Phi(double lambda, double alpha);
  static double Chi(double lambda, double phi);
  // The lateral-torsional buckling factor C1 of end moments with ratio
  // psi, effective length factor k and load height zg.
  static double C1Factor(double psi, double k, double zg);

  double Imperfection(TEC3Axis axis) const;
  // The web's stress distribution of case c over the whole member: alpha
  // (the compressed part of the web) and psi (the edge stress ratio).
  void WebStress(int32_t kase, double webDepth, double& alpha, double& psi) const;
  // The cross-section class of case c: 1 to 4.
  int32_t Classify(int32_t kase, double epsilon) const;
  bool IsTensionOnly(int32_t kase) const;
  double EndMomentRatio(int32_t kase, TEC3Axis axis) const;
  void MomentRange(int32_t kase, TEC3Axis axis, double& deviation, double& range) const;
  double BetaM(int32_t kase, TEC3Axis axis) const;

  // The design values, resistances and ratios of point p and case c
  // (class 1 to 3); Check must have run SetMaterial and SetSection.
  TEC3DesignValues DesignValues(int32_t point, int32_t kase) const;
  TEC3Resistances Resistances(int32_t point, int32_t kase, int32_t sectionClass, const TEC3DesignValues& d);
  // The resistances that hold for every point of case c, and what the
  // design values of a point change in them (the flange moment under a
  // large axial force, the interaction factors k_LT, k_y, k_z).
  TEC3Resistances CaseResistances(int32_t kase, int32_t sectionClass);
  void PointResistances(TEC3Resistances& r, const TEC3DesignValues& d) const;
  void Ratios(const TEC3DesignValues& d, const TEC3Resistances& r, int32_t sectionClass, double ratios[6]) const;

  const TEC3Section& Section() const { return s_; }
  double Epsilon() const;
  double KTau() const { return kTau_; }
  double C1() const { return c1_; }
  double GammaM0() const { return gammaM0_; }

 protected:
  std::string Title() const override;
  void SetMaterial(const TMaterialRec& material) override;
  void SetSection(const TSectionBytes& section) override;
  int32_t CheckCase(int32_t point, int32_t kase) override;

 private:
  // Whether the section and member values leave every divisor of the
  // check non-zero.
  bool Checkable() const;
  double Moment(int32_t point, int32_t kase, TEC3Axis axis) const;
  bool IOrBox() const { return s_.Kind == TEC3SectionKind::I || s_.Kind == TEC3SectionKind::RectangularHollow; }
  double WebDepth() const { return s_.H - 2 * s_.Tf - 2 * s_.R; }
  void WriteResistances(const TEC3Resistances& r);
  void WriteChecks(const double ratios[6]);

  // What a case gives every point of the member: its class, the
  // equivalent uniform moment factors and the resistances, worked out at
  // the case's first point.
  struct TCaseShape {
    bool Known = false;
    int32_t SectionClass = 0;
    double BetaMy = 0, BetaMz = 0;
    bool ResistancesKnown = false;
    TEC3Resistances Resistances;
  };
  const TCaseShape& CaseShape(int32_t kase);

  TEC3Section s_;
  std::vector<TCaseShape> cases_;
  double gammaM0_;
  double ky_, kz_, kw_, c1Param_, c2_, za_, stiffeners_;
  double kTau_ = 0;
  double c1_ = 0;
  bool c1Known_ = false;
  int8_t checkable_ = -1;  // not yet known
};
