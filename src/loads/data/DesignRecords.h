// The records the design codes exchange with the concrete and steel design
// (surface reinforcement, crack widths, columns, beams, steel members). The
// design subsystems own their meaning; the codes fill and read the fields
// given here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "loads/data/CodeRecords.h"

#pragma pack(push, 1)
// The surface design data: the concrete, the steel and the parameter record
// of the surface, then the design values (the bending value at 482, the
// in-plane value at 486).
struct TSurfaceDesignData {
  TMaterialRec Concrete;
  TRebarSteelRec Steel;
  TSurfaceParamBytes Params;
  float Values[8];
};

// A surface design result: two parts of three floats; the first float of
// each part is a reinforcement area.
struct TSurfaceDesignResult {
  float Part1[3];
  float Part2[3];
};

// The crack data of a surface, filled from its four bar distributions.
struct TCrackRec {
  TSurfaceParamBytes Params;
  TMaterialRec Concrete;
  TRebarSteelRec Steel;
  double Thickness;
  // The face the code selected: covers of the tension face's and the
  // opposite face's layers, x then y (tension x, compression x, tension y,
  // compression y).
  double FaceDistances[4];
  // Effective covers in the principal direction of the face (tension,
  // compression) and across it (tension, compression).
  double EffDistances[4];
  double FaceAreas[4];  // areas of the same layers as FaceDistances
  double EffAreas[4];   // effective areas, ordered as EffDistances
  double FaceDiameters[2];  // mean bar diameters of the tension face, x and y
  // The force entry: |mx|, nx, |my|, ny in the element's axes, |M1|, N1,
  // |M2|, N2 in the principal direction and across it, and the face's
  // principal stresses s1, s2 and direction phi (degrees).
  double AbsMx, Nx, AbsMy, Ny;
  double AbsM1, N1, AbsM2, N2;
  double S1, S2, Phi;
  float Distances[4];
  float Diameters[4];
  float Areas[4];
  uint8_t CodePart[88];
};

// The crack widths of one face of a surface point for one force entry, in
// the principal direction of the face (first six) and across it (last
// six): the width at the reinforcement, the width at the surface, the
// tensile stress of the uncracked section at the tension face, the steel
// stress and the depth of the compression zone of the cracked section, and
// the crack spacing (mm).
struct TCrackResult {
  float Values[12];
};

// The section forces of a column check (floats at odd offsets).
struct TColumnForceRec {
  uint8_t Lead[3];
  float N;
  float M1a, M2a, M1b, M2b;  // first and second pair interleaved: 7, 11, 15, 19
  float Ecc[2];              // 23, 27
  float Offset1[2];          // 31, 35
  float Offset2[2];          // 39, 43
};
#pragma pack(pop)

static_assert(offsetof(TSurfaceDesignData, Values) == 482);
static_assert(sizeof(TSurfaceDesignResult) == 24);
static_assert(sizeof(TCrackResult) == 48);
static_assert(offsetof(TCrackRec, Thickness) == 482);
static_assert(sizeof(TCrackRec) - offsetof(TCrackRec, CodePart) == 88);
static_assert(offsetof(TCrackRec, Phi) - offsetof(TCrackRec, Thickness) == 8 * 29);
static_assert(offsetof(TColumnForceRec, N) == 3);
static_assert(offsetof(TColumnForceRec, M2a) == 11);
static_assert(offsetof(TColumnForceRec, M2b) == 19);
static_assert(offsetof(TColumnForceRec, Offset2) == 39);

// A surface design point: float values addressed from 1 and a status byte
// per value at byte 75 + position (3 and 4 mark a failure).
struct TSurfaceDesignPoint {
  uint8_t Bytes[112]{};
  float Value(int32_t i) const { return Field<float>(Bytes, (i - 1) * 4); }
  void SetValue(int32_t i, float v) { SetField<float>(Bytes, (i - 1) * 4, v); }
  uint8_t& Status(int32_t i) { return Bytes[75 + i]; }
  uint8_t Status(int32_t i) const { return Bytes[75 + i]; }
};

// One bar distribution of a surface (entries of the placed reinforcement).
using TBarDistribution = std::vector<TVasItemRec>;

// The column check record: section, column, forces, steel and concrete; the
// slenderness step writes Result.
struct TColumnCheckRec {
  double Area = 0, I1 = 0, I2 = 0;
  double Depth1 = 0, Depth2 = 0, RebarDistance = 0;
  double Length = 0, LengthFactor1 = 0, LengthFactor2 = 0;
  double N = 0, M1a = 0, M1b = 0, M2a = 0, M2b = 0;
  double Nu = 0;
  double Nbal[4]{};  // first direction +/-, second direction +/-
  double SteelStrength = 0, SteelModulus = 0;
  TMaterialRec Concrete{};
  double Ratio1 = 0, Ratio2 = 0, LengthValue = 0, FourthValue = 0;
};

// The forces of one design point of a beam chain for one case and a support
// of the chain, as the beam design defines them; the design codes only pass
// them on.
struct TGerForceRec;
struct TGerSupportRec;

// What the beam window hands the design code: the chain's parameter record,
// its design points (x ascending) with the forces of every case (all points
// of case 1, then case 2 ...), its supports, and the sign every bending
// moment is multiplied by. The three blocks belong to the caller and stay
// unchanged while the design runs.
struct TGerDesignRequest {
  TBarDesignBytes Params{};
  int32_t PointCount = 0;    // NP
  int32_t CaseCount = 0;     // NC
  int32_t SupportCount = 0;  // NS
  const double* PointX = nullptr;
  const TGerForceRec* Forces = nullptr;
  const TGerSupportRec* Supports = nullptr;
  int32_t MomentSign = 1;
};

// The input of the beam design: the code's head bytes, the beam's design
// parameters, the chain's points, forces and supports, its materials, and
// what the codes add.
struct TBeamDesignInput {
  uint8_t CodeId = 0;
  uint8_t Head1 = 0, Head2 = 0;
  TBarDesignBytes Params{};
  int32_t MomentSign = 1;
  int32_t CaseCount = 0, PointCount = 0, SupportCount = 0;
  const double* PointX = nullptr;
  const TGerForceRec* Forces = nullptr;
  const TGerSupportRec* Supports = nullptr;
  TMaterialRec Concrete{};
  TRebarSteelRec Steel1{}, Steel2{};
  uint8_t Option600 = 0;             // Eurocode: the parameters' byte 91
  std::vector<int32_t> Options;      // Romanian: the beam option and six parameter values
  std::vector<double> SegmentConcreteFactors;  // Eurocode, one per case
  std::vector<double> SegmentSteelFactors;
  int32_t SegmentCount = 0;          // the case count
};

// The member design record of the steel member check.
struct TMemberDesignRec {
  int32_t Kind = 0;  // 2: factors zeroed
  TMaterialRec Material{};
  TSectionBytes Section{};
  TSteelParamBytes Params{};
  int32_t SectionCount = 0;
  int32_t CaseCount = 0;
  std::vector<double> SectionValues;
  std::vector<double> Results;  // six per section and case
  std::vector<double> Factors;  // amplification values, one per case
  std::string Report;           // the check's member report, line by line
  // Whether the check builds the report: a rebuild keeps only the last
  // member's report of each code and asks the others for none (the text
  // costs more than the check).
  bool WithReport = true;
};
