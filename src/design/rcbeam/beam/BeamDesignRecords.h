// The beam design run: the per-point result records the design writes for
// the beam window, the design object every code's beam rules derive from,
// and the run's entry. The request the window hands the design code
// (TGerDesignRequest, with TGerForceRec and TGerSupportRec) and the input
// the code builds from it (TBeamDesignInput) live with the design codes
// (loads/data/DesignRecords.h) and come with this header.
//
// Units: lengths m, forces kN, moments kNm, stresses kN/m², areas m².
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "design/rcbeam/beam/BeamChainRecords.h"
#include "loads/data/DesignRecords.h"

#pragma pack(push, 1)
// One half of a point's bending result: the lower half-record holds the
// design for negative moments (tension at the bottom), the upper one for
// positive moments (tension at the top).
struct TGerBendingRec {
  float M;         // design moment
  float As;        // required tension steel
  float AsMin;     // minimum tension steel
  float As2;       // required compression steel
  float Asa;       // additional steel of the code's rule
  float Y;         // depth of the rectangular compression block
  float Reserved;  // 0
  int32_t Code;    // 0, kGerCompressionSteel, or a failure above kGerFailureLimit
};
// The bending record of a point: lower then upper half-record.
struct TGerBendingPair {
  TGerBendingRec Lower;
  TGerBendingRec Upper;
};
// The shear result of a point over all cases.
struct TGerShearRec {
  double Vmin, Vmax;  // envelope of the design shear, each including 0
  double Q;           // utilisation or interaction value of the governing case
  double S;           // required stirrup spacing
  double Sg;          // governing spacing (shear and torsion), at most 0.5
  double Smax;        // maximum spacing
  double R1, R2, R3;  // the code's resistance values
  int32_t Reserved;   // 0
  int32_t Code;
};
// The torsion result of a point: the case with the largest |T|.
struct TGerTorsionRec {
  double T;    // signed torsional moment
  double Q;    // utilisation value
  double ST;   // torsion stirrup spacing
  double Asl;  // longitudinal torsion steel
  int32_t Reserved;
};
#pragma pack(pop)
static_assert(sizeof(TGerBendingRec) == 32);
static_assert(sizeof(TGerBendingPair) == 64);
static_assert(sizeof(TGerShearRec) == 80);
static_assert(offsetof(TGerShearRec, Code) == 76);
static_assert(sizeof(TGerTorsionRec) == 36);

// Result codes. Up to kGerFailureLimit a code is a warning kept with the
// point; above it the run ends and returns it.
constexpr int32_t kGerCompressionSteel = 2101;  // compression steel needed
constexpr int32_t kGerFailureLimit = 2500;
constexpr int32_t kGerHungarianSteelForce = 2501;  // compression steel force above the concrete force
constexpr int32_t kGerSteelAboveMaximum = 2502;    // tension plus compression steel above the maximum
constexpr int32_t kGerShearFailure2615 = 2615;
constexpr int32_t kGerShearTorsionFailure = 2625;  // interaction above 1 or no strut inclination
constexpr int32_t kGerCrackSpacing = 2626;         // crack control needs links closer than 0.05 m
constexpr int32_t kGerShearFailure2645 = 2645;
// The run's own guards: a point whose design gives a value that is not a
// finite number, and a point that would need a stirrup spacing of zero
// without a code's failure. The run ends on them and names the point.
// The parameter record cannot be designed (refused before the run).
constexpr int32_t kGerBadParams = 2697;
constexpr int32_t kGerNotFinite = 2698;
constexpr int32_t kGerZeroSpacing = 2699;
// Warnings of the whole run (TGerSzamOutput::Warnings): the Romanian
// seismic critical zones that the beam type asks for but the run does not
// apply.
constexpr int32_t kGerCriticalZonesNotApplied = 2401;

// Program texts of the run's own codes.
constexpr int32_t kTextGerNotFinite = 47700;
constexpr int32_t kTextGerZeroSpacing = 47701;
constexpr int32_t kTextGerCriticalZonesNotApplied = 47702;
constexpr int32_t kTextGerFailedAt = 47703;  // "%s at point %d (x = %s)"

// The result arrays of a run (NP records each, allocated and zero-filled by
// the caller) and what the run tells beside them.
struct TGerSzamOutput {
  TGerBendingPair* Bending = nullptr;
  TGerShearRec* Shear = nullptr;
  TGerTorsionRec* Torsion = nullptr;
  // Where a failure ended the run: the point (1-based) and the case
  // (1-based, 0 for the bending steps); 0 when the run did not fail.
  int32_t FailedPoint = 0;
  int32_t FailedCase = 0;
  // Warnings of the whole run (kGerCriticalZonesNotApplied ...), each once.
  std::vector<int32_t> Warnings;
};

// The material and section values of the current case (PrepareCase).
struct TGerCaseValues {
  double fc = 0;               // stress of the rectangular compression block
  double fck = 0, fcd = 0;     // characteristic and design compressive strength
  double fctm = 0, fctk = 0, fctd = 0, TauRd = 0;
  double EpsC = 0, Eps0 = 0;   // -|εbH|, -|εb01|
  double fyd = 0, fyk = 0, Es = 0, EpsS1 = 0;  // longitudinal steel
  double fywd = 0;             // stirrup steel
  double Asw1 = 0;             // area of one stirrup leg
  double Ac = 0, AsMax = 0;    // section area, maximum steel (0: no check)
  double CotLower = 0, CotUpper = 0;  // admissible range of cot θ
};

// The working values of one point: the section design's inputs and
// results, and one case's shear design. Each point of a run has its own,
// so that points are designed on several threads at once.
struct TGerPointWork {
  // Bending of one section: M and, with span minimum, the incoming AsMin
  // are set by the caller; the design writes the rest.
  double M = 0;
  double AsMin = 0;
  double As = 0, As2 = 0, Asa = 0, Y = 0;
  int32_t BendingCode = 0;
  // Shear of one case at one point (1-based).
  int32_t Case = 0, Point = 0;
  double N = 0;
  double V = 0;       // |V|, unreduced
  double Vr = 0;      // |Vr|, reduced design shear
  double VrNeg = 0, VrPos = 0;  // min(0, Vr), max(0, Vr), signed
  double Mv = 0;      // sign x M of the case
  double T = 0;       // signed torsional moment
  double Agov = 0;    // governing longitudinal steel for the sign of Mv
  TGerShearRec Shear{};
  TGerTorsionRec Torsion{};
  // The admissible cot θ range of this point (narrowed by torsion at the
  // point only; starts from the case values' range).
  double CotLower = 0, CotUpper = 0;
};

// The design object of one code: created for one run, Run once, freed.
// The base holds the input, the result arrays and the current case's
// values, and does the run, the envelopes, the shift, the span and support
// rules and the bending design of a section; each code supplies its
// material values (PrepareCase) and its shear and torsion design.
//
// The run designs points on several threads: DesignBending, DesignShear,
// LimitBlockDepth and MinimumSteelRule are called at the same time for
// different points and must write only the work record they are given.
class TSzabvGerSzam {
 public:
  virtual ~TSzabvGerSzam() = default;

  // Slot order.
  virtual double LimitBlockDepth(double d) const;                   // 1
  virtual void BeginRun() {}                                        // 2
  virtual void EndRun() {}                                          // 3: also after a failure
  virtual void MarkSupportZones() {}                                // 4
  virtual void MarkSpanZone(int32_t /*point*/) {}                   // 5: 0 when the span has none
  virtual void SmoothSpacings();                                    // 6
  virtual double HalfDepth() const { return h_ / 2; }               // 7
  virtual void MinimumSteelRule(TGerPointWork& /*w*/, double /*d*/) const {}  // 8: not called by the run
  virtual bool PrepareCase(int32_t c);                              // 9: c from 1
  virtual int32_t ReservedQuery() const { return 0; }               // 10
  virtual void DesignBending(TGerPointWork& w, bool spanMinimum) const;  // 11
  virtual void DesignShear(TGerPointWork& /*w*/) const {}           // 12: w.Case, w.Point set
  // The design run: 0 on success, else the failure code (the results so far
  // stay in the arrays, output.FailedPoint names the point).
  virtual int32_t Run(const TBeamDesignInput& input, TGerSzamOutput& output);  // 13

  // Design a chain on one thread only (the serial run the parallel one
  // must equal); set before Run.
  bool Serial = false;

 protected:
  // The input as Run found it.
  const TBeamDesignInput* in_ = nullptr;
  int32_t codeId_ = 0;
  int32_t np_ = 0, nc_ = 0, ns_ = 0;
  int32_t sign_ = 1;
  bool shearReduction_ = false;
  uint8_t shape_ = 0;  // 0 rectangle, 1 flange at the top, 2 flange at the bottom
  double b_ = 0, b1_ = 0, h_ = 0, t_ = 0;
  double phiW_ = 0;  // stirrup diameter
  int32_t nw_ = 0;   // stirrup legs
  double ua_ = 0, uf_ = 0;
  const double* x_ = nullptr;  // NP abscissae, x_[0] is point 1
  TGerSzamOutput* out_ = nullptr;
  // The values of the last case prepared.
  TGerCaseValues v_{};

  // The force record of case c at point j (both from 1).
  const TGerForceRec& Force(int32_t c, int32_t j) const {
    return in_->Forces[size_t(c - 1) * size_t(np_) + size_t(j - 1)];
  }
  double X(int32_t j) const { return x_[j - 1]; }
  // Adds a warning of the whole run, once; from the steps that run on one
  // thread only (BeginRun, MarkSupportZones, MarkSpanZone, SmoothSpacings, EndRun).
  void AddWarning(int32_t code);
  // The code's minimum and additional steel of a section designed by
  // DesignBending (step 8 of the section design), by code id.
  void ApplyMinimumSteel(TGerPointWork& w, double d, bool spanMinimum) const;
};

// The design object of a code id: the Hungarian (0), Romanian (1),
// Eurocode (2) and its variant (8); none for codes without beam design.
std::unique_ptr<TSzabvGerSzam> CreateGerSzam(int32_t codeId);

// The run's entry: designs the input's chain for its code into the output
// arrays. 0 for codes without beam design (the arrays untouched), else the
// run's code.
int32_t RunGerSzam(const TBeamDesignInput& input, TGerSzamOutput& output, bool serial = false);

// Installs the beam design around the formula set in force (program
// start-up): the design codes' beam design reaches RunGerSzam.
void InstallBeamDesignFormulas();
