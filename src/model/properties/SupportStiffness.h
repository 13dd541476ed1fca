// The spring stiffnesses that a column or a wall below a support gives it:
// three translational and three rotational values in the support's axes.
#pragma once

#include <cstddef>
#include <cstdint>

class TKorvDataBase;

#pragma pack(push, 1)
struct TSupportStiffnessInput {
  uint8_t TurnAxes;   // column: results turned from the member's axes to the global ones
  uint8_t Column;     // 1 column, 0 wall
  uint8_t Unused[2];
  double E;           // Young's modulus
  double Nu;          // Poisson's ratio
  double A;           // column: area
  double It;          // column: torsion inertia
  double I1;          // column: bending inertias
  double I2;
  double L;           // column length, wall height
  double T;           // wall thickness
  uint8_t Hinge1End1; // first bending plane (or the wall): hinges at the ends
  uint8_t Hinge1End2;
  uint8_t Hinge2End1; // column: second bending plane
  uint8_t Hinge2End2;
};
#pragma pack(pop)
static_assert(sizeof(TSupportStiffnessInput) == 72);
static_assert(offsetof(TSupportStiffnessInput, E) == 4);
static_assert(offsetof(TSupportStiffnessInput, L) == 52);
static_assert(offsetof(TSupportStiffnessInput, Hinge1End1) == 68);

struct TSupportStiffness {
  double R[6];  // translations 0..2, rotations 3..5
};
static_assert(sizeof(TSupportStiffness) == 48);

// A wall gives its values per unit length.
void SupportStiffness(const TSupportStiffnessInput& in, TSupportStiffness& result);

// The values from a material (and a section) of the model: E and Poisson's
// ratio of the material, A, It, Iy and Iz of the section. An index of 0 or
// less, or beyond the tables, gives zeros. Lengths and thicknesses below
// 0.001 are computed as 0.001.
void WallSupportStiffness(const TKorvDataBase& model, int32_t material, uint8_t turnAxes, uint8_t hinge1,
                          double thickness, double height, uint8_t hinge2, TSupportStiffness& result);
void ColumnSupportStiffness(const TKorvDataBase& model, int32_t material, int32_t section, uint8_t turnAxes,
                            double length, uint8_t hinge1End1, uint8_t hinge1End2, uint8_t hinge2End1,
                            uint8_t hinge2End2, TSupportStiffness& result);

// Only finite stiffnesses: false (and six zeros) when a value of the material
// or section, or a result, is not finite (a Poisson's ratio of -1 divides by
// zero), so that no infinite stiffness reaches a support.
bool FiniteSupportStiffness(const TSupportStiffnessInput& in, TSupportStiffness& result);
