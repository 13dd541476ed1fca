// Moment-curvature diagrams of a reinforced concrete plate strip one metre
// wide in one reinforcement direction. The object works out a table of
// plane strain states once (two sweeps of 200 curvatures each, from the
// bottom face compressed to the top face compressed, each segment a run of
// states between the limit strains of steel and concrete) and extracts a
// diagram for an asked axial force by a linear scan of those states: the
// crossings of the force per segment, a plateau at each end, a
// simplification within half a percent of the largest moment, monotone
// moments on each side of the zero curvature, and the hull of the points.
//
// Units are the model's: metres, kN/m², kN/m, kNm/m, 1/m; compressive
// strains and stresses are negative. The Hungarian, Eurocode and Romanian
// objects differ in their material constants and bond factors.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "loads/data/DesignFormulas.h"
#include "loads/data/DesignRecords.h"

// The material constants an object works with (compressive values negative).
struct TMKappaMaterials {
  double Ecu = 0;   // ultimate concrete strain
  double Ec2 = 0;   // pivot strain
  double Fc = 0;    // compressive strength
  double Fct = 0;   // tensile strength
  double Ec = 0;    // concrete modulus
  double Ec0 = 0;   // strain at which the strength is reached
  double Es = 0;    // steel modulus
  double Fyd = 0;   // steel design strength
  double Esu = 0;   // limit strain of the reinforcement
};

// One bar of the strip (an item of a layer).
struct TMKappaBar {
  double Y = 0;     // level above the bottom face
  double Deq = 0;   // equivalent diameter: pi*Deq^2/4 is the area per metre
  double Bond = 0;  // bond factor of the item's position
};

// A segment of states at one curvature.
struct TMKappaSegment {
  double Kappa = 0;
  int32_t First = 0;  // index of the first state
  int32_t Count = 0;  // 3 to 201
};

// A state or a diagram point.
struct TMKappaState {
  double M = 0, N = 0;
};
struct TMKappaPointRec {
  double M = 0, Kappa = 0;
};

class TStripMKappaObj : public TMKappaObj {
 public:
  static constexpr int32_t kMaxBars = 100;
  static constexpr int32_t kSweepSegments = 200;
  static constexpr int32_t kSegments = 2 * kSweepSegments;
  static constexpr int32_t kMaxSegmentStates = 201;
  static constexpr int32_t kConcreteLayers = 200;

  bool Setup(const TSurfaceDesignData& data, const TBarDistribution& top, const TBarDistribution& bottom) override;
  bool GetDiagram(double axial) override;
  const std::vector<double>& Points() const override { return points_; }

  // The section's forces for a strain plane (top and bottom face strains).
  TMKappaState IntegrateSection(double strainTop, double strainBottom) const;

  // What Setup and GetDiagram worked out, for reading.
  bool Ready() const { return ready_; }
  const TMKappaMaterials& Materials() const { return mat_; }
  double Thickness() const { return h_; }
  const std::vector<TMKappaBar>& Bars() const { return bars_; }
  const std::vector<TMKappaSegment>& Segments() const { return segments_; }
  const std::vector<TMKappaState>& States() const { return states_; }
  const std::vector<TMKappaPointRec>& Crossings() const { return crossings_; }
  const std::vector<TMKappaPointRec>& Diagram() const { return diagram_; }

  virtual double BondFactor(uint8_t position) const;
  virtual double SteelStress(double strain) const;
  virtual double ConcreteStress(double strain) const;

 protected:
  // Derives the material constants from the design data; the base takes
  // none.
  virtual void SetupMaterials(const TSurfaceDesignData& data);

  TMKappaMaterials mat_;

 private:
  bool AddBars(const TBarDistribution& items, bool topLayer);
  void BuildStates();
  void Assemble(int32_t a, int32_t z, int32_t b);
  void Simplify(int32_t s, int32_t e, double tol);
  void Append(const TMKappaPointRec& p);
  void MakeMonotone(int32_t zero);
  void TakeHull(int32_t zero);
  void Refuse();

  bool ready_ = false;
  double h_ = 0;
  std::vector<TMKappaBar> bars_;
  std::vector<double> barArea_;  // pi*Deq^2/4 per bar
  std::vector<double> layerArm_;  // y_k - h/2 of the concrete layers
  std::vector<double> armSum_, armSquareSum_;  // prefix sums of the arms and their squares
  std::vector<TMKappaSegment> segments_;
  std::vector<TMKappaState> states_;
  std::vector<TMKappaPointRec> crossings_;
  std::vector<TMKappaPointRec> diagram_;
  std::vector<TMKappaPointRec> hull_;
  std::vector<double> points_;
};

// The Eurocode (and its variant): design strength fck/gc*alpha, tensile
// strength from the mean tensile strength, pivot strain 4/7 of the
// ultimate strain; bars at position 1 or 2 bond half as well.
class TEC2_MKappaObj : public TStripMKappaObj {
 public:
  double BondFactor(uint8_t position) const override;
  double SteelStress(double strain) const override;
  double ConcreteStress(double strain) const override;

 protected:
  void SetupMaterials(const TSurfaceDesignData& data) override;
};

// The Hungarian code: the design strengths of the concrete record, the
// pivot strain equal to the ultimate strain.
class TMSZ_MKappaObj : public TStripMKappaObj {
 public:
  double BondFactor(uint8_t position) const override;
  double SteelStress(double strain) const override;
  double ConcreteStress(double strain) const override;

 protected:
  void SetupMaterials(const TSurfaceDesignData& data) override;
};

// The Romanian code: the concrete modulus reduced for creep by the steel's
// class (its value at 36 below 2200 or not).
class TSTAS_MKappaObj : public TStripMKappaObj {
 public:
  double BondFactor(uint8_t position) const override;
  double SteelStress(double strain) const override;
  double ConcreteStress(double strain) const override;

 protected:
  void SetupMaterials(const TSurfaceDesignData& data) override;
};

// The object of a design code (Hungarian, Romanian, Eurocode and its
// variant); none for every other code.
std::unique_ptr<TMKappaObj> CreateCodeMKappa(int32_t codeId);
