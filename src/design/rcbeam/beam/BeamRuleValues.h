// What the Hungarian and Romanian beam rules read of the design input: the
// offsets of the concrete record's design values (stresses are stored in
// kN/m², strains as positive fractions), the Romanian tail of the input, and
// the check that the strengths the rules divide by are there.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "loads/data/DesignRecords.h"

// Result code of a run whose concrete or steel lacks a design strength the
// code's shear design needs (zero, negative or not a number): the run ends
// at the first point instead of dividing by it. Its program text.
constexpr int32_t kGerStrengthMissing = 2690;
constexpr int32_t kTextGerStrengthMissing = 47750;

// Result code of a point with torsion whose stirrups would enclose no core
// (Romanian: the bar distances leave nothing of the width or the height,
// b − ua − uf + 0.01 or h − ua − uf + 0.01 not above zero; Hungarian: the
// stirrup diameter not below b or h). The run ends instead of giving a
// negative torsion spacing. Its program text.
constexpr int32_t kGerNoTorsionCore = 2691;
constexpr int32_t kTextGerNoTorsionCore = 47751;

// Byte offsets of the concrete record's design values.
constexpr int32_t kConcreteFcd = 173;      // α·fcd
constexpr int32_t kConcreteFctd = 181;     // design tensile strength
constexpr int32_t kConcreteEpsB01 = 189;   // Hungarian: where the constant stress begins
constexpr int32_t kConcreteEps0 = 205;     // the other codes' strain of the same meaning
constexpr int32_t kConcreteEpsBH = 213;    // ultimate compressive strain

// The Romanian tail of the design input: the beam type held by the design
// code and the working-condition factors mbc, mbt and the relative limit
// depth ξ0 of the parameter record (taken from the record when the input
// carries no tail).
struct TStasInputTail {
  int32_t BeamType = 0;
  double Mbc = 0, Mbt = 0, Xi0 = 0;
};
TStasInputTail ReadStasInputTail(const TBeamDesignInput& input);

// True when every value is a finite number above zero.
bool AllPositive(std::initializer_list<double> values);
