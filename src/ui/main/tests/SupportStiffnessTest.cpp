// The spring stiffnesses of a column or a wall below a support follow the closed forms for every combination of end hinges, in the member's or the global axes.
#include <gtest/gtest.h>

#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/SupportStiffness.h"

#include <utility>

namespace {
// Fills the input from a fixed column whose two inertias differ fourfold, so a result that took
// the wrong one shows up. The first two codes are the hinges of the first plane at ends 1 and 2,
// the last two those of the second plane.
TSupportStiffnessInput Column(uint8_t h11, uint8_t h12, uint8_t h21, uint8_t h22, bool turn) {
  TSupportStiffnessInput in{};
  in.Column = 1;
  in.TurnAxes = turn;
  in.E = 2.1e8;
  in.Nu = 0.25;
  in.A = 0.01;
  in.It = 2e-5;
  in.I1 = 4e-5;
  in.I2 = 1e-5;
  in.L = 3;
  in.Hinge1End1 = h11, in.Hinge1End2 = h12, in.Hinge2End1 = h21, in.Hinge2End2 = h22;
  return in;
}
}  // namespace

TEST(SupportStiffness, ColumnByHingeCodes) {
  const double e = 2.1e8, l = 3, l3 = 27, i1 = 4e-5, i2 = 1e-5;
  // Axial is E*A/L = 2.1e8 * 0.01 / 3, and torsion is G*It/L with G = E / (2 * (1 + 0.25)).
  // Neither depends on the hinges.
  const double axial = 700000, torsion = e * 2e-5 / (2 * 1.25 * l);
  // The springs act at end 1: a hinge there removes the rotational stiffness, while one at end 2
  // only lowers it from 4EI/L to 3EI/L, here 11200 to 8400. Either hinge cuts the translation from
  // 12EI/L^3 to 3EI/L^3, and two leave neither.
  const struct {
    uint8_t end1, end2;
    double translation1, rotation1;  // first plane: I2 across, I1 about
  } planes[] = {
      {0, 0, 12 * e * i2 / l3, 4 * e * i1 / l},
      {0, 1, 3 * e * i2 / l3, 3 * e * i1 / l},  // a hinge at end 2
      {1, 0, 3 * e * i2 / l3, 0},              // a hinge at end 1
      {1, 1, 0, 0},
  };
  for (const auto& p : planes) {
    for (bool turn : {false, true}) {
      // The same hinges in the second plane swap the inertias.
      const TSupportStiffnessInput in = Column(p.end1, p.end2, p.end1, p.end2, turn);
      TSupportStiffness r{};
      SupportStiffness(in, r);
      const double t2 = p.translation1 * i1 / i2, r2 = p.rotation1 * i2 / i1;
      const double member[6] = {axial, p.translation1, t2, torsion, p.rotation1, r2};
      // With the axes turned, R[k] takes the member value at order[k], so the axial stiffness
      // moves from R[0] to R[2] and torsion from R[3] to R[5].
      const int order[6] = {1, 2, 0, 4, 5, 3};
      for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(r.R[k], member[turn ? order[k] : k], 1e-6 * (1 + member[turn ? order[k] : k]))
            << int(p.end1) << int(p.end2) << " turned " << turn << " R" << k;
    }
  }
  // Different hinges in the two planes show that they are independent: the second, hinged at both
  // ends, drops to zero while the first and the axial stiffness stay.
  TSupportStiffness r{};
  SupportStiffness(Column(0, 0, 1, 1, false), r);
  EXPECT_DOUBLE_EQ(r.R[0], 700000);
  EXPECT_DOUBLE_EQ(r.R[2], 0);
  EXPECT_DOUBLE_EQ(r.R[5], 0);
  EXPECT_GT(r.R[1], 0);
}

TEST(SupportStiffness, WallPerUnitLength) {
  // Column stays 0 from the zero initialisation, which selects the wall formulas.
  TSupportStiffnessInput in{};
  in.E = 3e7;
  in.T = 0.2;
  in.L = 2.5;
  in.TurnAxes = 1;  // never applied to walls
  const double e = 3e7, t = 0.2, l = 2.5, l3 = l * l * l, i = t * t * t / 12;
  const struct {
    uint8_t end1, end2;
    double r1, r3;
  } cases[] = {{0, 0, 12 * e * i / l3, 4 * e * i / l}, {0, 1, 3 * e * i / l3, 3 * e * i / l},
               {1, 0, 3 * e * i / l3, 0},              {1, 1, 0, 0}};
  for (const auto& c : cases) {
    in.Hinge1End1 = c.end1;
    in.Hinge1End2 = c.end2;
    TSupportStiffness r{};
    SupportStiffness(in, r);
    // Along the wall, a unit length has the inertia t * 1^3 / 12, and that term keeps its
    // fixed-end value for all the hinge codes. Only R[1] and R[3] follow them; the last two are a
    // constant 1.
    const double expected[6] = {12 * e * (t / 12) / l3, c.r1, e * t / l, c.r3, 1, 1};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(r.R[k], expected[k], 1e-9 * (1 + expected[k])) << int(c.end1) << int(c.end2);
  }
}

TEST(SupportStiffness, FromTheModelsMaterialAndSection) {
  TKorvDataBase db;
  db.Create();
  TMaterialRec m{};
  m.Name.Set("C25");
  m.Ex = 2.1e8;
  m.Poisson = 0.25;
  const int32_t material = int32_t(db.Materials().AddMaterial(m));
  TSzelvenyRec s{};
  s.Name.Set("R30");
  s.A = 0.01;
  s.It = 2e-5;
  // Iy has to arrive as I1 and Iz as I2 for the results to equal those of Column() below.
  s.Iy = 4e-5;
  s.Iz = 1e-5;
  const int32_t section = db.Sections().AddSection(s);

  TSupportStiffness r{};
  ColumnSupportStiffness(db, material, section, 0, 3, 0, 0, 0, 0, r);
  TSupportStiffness direct{};
  SupportStiffness(Column(0, 0, 0, 0, false), direct);
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(r.R[k], direct.R[k]) << k;

  // Missing material or section: zeros.
  for (const auto& [mi, si] : {std::pair{0, section}, std::pair{material, 0}, std::pair{material + 1, section},
                               std::pair{material, section + 1}}) {
    // Starting from nines proves that the zeros are written, not just left over.
    TSupportStiffness z{{9, 9, 9, 9, 9, 9}};
    ColumnSupportStiffness(db, mi, si, 0, 3, 0, 0, 0, 0, z);
    for (double v : z.R) EXPECT_EQ(v, 0) << mi << " " << si;
  }

  // A wall of thickness 0 is computed with 0.001; a column of length 0 with 0.001.
  TSupportStiffness w{};
  WallSupportStiffness(db, material, 0, 0, 0, 3, 0, w);
  EXPECT_DOUBLE_EQ(w.R[2], 2.1e8 * 0.001 / 3);
  ColumnSupportStiffness(db, material, section, 0, 0, 0, 0, 0, 0, r);
  EXPECT_DOUBLE_EQ(r.R[0], 2.1e8 * 0.01 / 0.001);

  // The desktop's open model: the same values; none open: zeros.
  TSupportStiffness open{{9, 9, 9, 9, 9, 9}};
  ColumnSupportStiffness(material, section, 0, 3, 0, 0, 0, 0, open);
  for (double v : open.R) EXPECT_EQ(v, 0);
  // The hook hands out the address of the local db, so it is cleared before the test ends and db
  // is destroyed.
  DesktopHooks.OpenModel = [&db] { return &db; };
  ColumnSupportStiffness(material, section, 0, 3, 0, 0, 0, 0, open);
  WallSupportStiffness(material, 0, 0, 0, 3, 0, w);
  DesktopHooks = {};
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(open.R[k], direct.R[k]) << k;
  EXPECT_DOUBLE_EQ(w.R[2], 2.1e8 * 0.001 / 3);
}
