// The section design routines of the national codes give the areas of the
// rectangular stress block worked by hand from each code's clauses, keep the
// statuses of their limits, and refuse inputs that describe no section with
// status 2 and finite zero areas.
#include "design/rcbeam/surface/SectionDesign.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using TSectionDesignRoutine = TSectionResult (*)(const TSectionInput&);

// A 200 mm slab strip of unit width, reinforcement centres 30 mm from both
// faces: d = 170 mm, z = 140 mm.
TSectionInput SectionDesignStrip(float M, float N, float fc, float fy) {
  TSectionInput in;
  in.M = M;
  in.N = N;
  in.fc = fc;
  in.fy = fy;
  in.h = 0.2f;
  in.a = 0.03f;
  in.a2 = 0.03f;
  in.b = 1;
  return in;
}

TEST(SectionDesignLimits, LimitDepthOfEachCode) {
  // Hungarian 2 / (fy/206 + 2.5): fy = 206 gives 2 / 3.5.
  EXPECT_NEAR(LimitXiHU(206), 0.5714, 1e-4);
  EXPECT_NEAR(LimitXiEC(500), 560.0 / 1200.0, 1e-12);
  EXPECT_NEAR(LimitXiDIN(500), 588.0 / 1235.0, 1e-12);
}

TEST(SectionDesignBending, PureBendingOfTheSlabStripByHand) {
  // Eurocode, fcd = 0.85·25/1.5 = 14.1667, fyd = 500/1.15 = 434.78, M = 50 kNm/m:
  //   μ = 50e6 / (1000·170²·14.1667) = 0.122125, ξ = 1 − √(1 − 2μ) = 0.130661 ≤ ξ0 = 0.4935;
  //   by the force balance As·fy = ξ·b·d·fc: As = 0.130661·1000·170·14.1667 / 434.78 = 723.76 mm²/m.
  // Hungarian, fc = 11.5, fy = 350, M = 40 kNm/m:
  //   μ = 40e6 / (1000·170²·11.5) = 0.120355, ξ = 0.128629 ≤ ξ0 = 2/(350/206 + 2.5) = 0.4763;
  //   As = 0.128628·170000·11.5 / 350 = 718.48 mm²/m.
  // DIN with the Eurocode strengths designs the same strip alike (ξ below both limits).
  const struct {
    TSectionDesignRoutine routine;
    float M, fc, fy;
    double want;
  } cases[] = {{DesignBendingEC, 50, 14.1667f, 434.78f, 723.76},
               {DesignBendingDIN, 50, 14.1667f, 434.78f, 723.76},
               {DesignBendingHU, 40, 11.5f, 350, 718.48}};
  for (const auto& c : cases) {
    const TSectionResult r = c.routine(SectionDesignStrip(c.M, 0, c.fc, c.fy));
    EXPECT_EQ(r.Status, ssDesigned);
    EXPECT_NEAR(r.As1, c.want, 0.05) << c.M;
    EXPECT_EQ(r.As2, 0);
  }
}

TEST(SectionDesignBending, CompressionReinforcementBeyondTheLimitDepth) {
  // Hungarian, fc = 11.5, fy = 350, M = 150 kNm/m: μ = 0.45133, ξ = 0.6880 > ξ0 = 0.476296,
  //   ζ0 = 0.761852, Mc0 = ξ0·ζ0·b·d²·fc = 1.205987e8 Nmm (≤ 150e6 ≤ 1.75·Mc0),
  //   As2 = (150e6 − Mc0) / (350·140) = 600.01, and by the force balance
  //   As1 = ξ0·b·d·fc/fy + As2 = 2660.48 + 600.01 = 3260.49.
  TSectionResult r = DesignBendingHU(SectionDesignStrip(150, 0, 11.5f, 350));
  EXPECT_EQ(r.Status, ssCompressionSteel);
  EXPECT_NEAR(r.As2, 600.01, 0.05);
  EXPECT_NEAR(r.As1, 3260.49, 0.1);

  // Eurocode, μ = 0.45 (M = 184.2375): ξ0 = 560/1134.78 = 0.493488, Mc0 = 1.521898e8,
  //   As2 = (184.2375e6 − Mc0) / (434.78·140) = 526.50, As1 = 2733.53 + As2 = 3260.03; 4 % of b·h is
  //   8000 mm², so it is accepted. With a' = 150 mm (z = 20 mm) As2 alone is 3685.6 and the total
  //   passes 8000: no solution.
  r = DesignBendingEC(SectionDesignStrip(184.2375f, 0, 14.1667f, 434.78f));
  EXPECT_EQ(r.Status, ssCompressionSteel);
  EXPECT_NEAR(r.As2, 526.50, 0.1);
  EXPECT_NEAR(r.As1, 3260.03, 0.2);
  TSectionInput deep = SectionDesignStrip(184.2375f, 0, 14.1667f, 434.78f);
  deep.a2 = 0.15f;
  for (TSectionDesignRoutine routine : {DesignBendingEC, DesignBendingDIN}) {
    r = routine(deep);
    EXPECT_EQ(r.Status, ssNoSolution);
    EXPECT_EQ(r.As1, 0);
    EXPECT_EQ(r.As2, 0);
  }

  // Hungarian with fy = 1000: ξ0 = 0.271947, ξ0·ζ0 = 0.234970, so 1.75·Mc0 is μ = 0.41120 and
  // μ = 0.45 (M = 149.5575) is refused although it is below 0.5.
  r = DesignBendingHU(SectionDesignStrip(149.5575f, 0, 11.5f, 1000));
  EXPECT_EQ(r.Status, ssNoSolution);
  EXPECT_EQ(r.As1, 0);
}

TEST(SectionDesignBending, MuOfOneHalfHasNoSolutionInEveryCode) {
  // h = 250 mm, a = 31.25 mm (both exact in binary): d = 218.75 mm, b·d²·fc = 765625000 Nmm at
  // fc = 16, so M = 382.8125 kNm/m is μ = 0.5 exactly.
  TSectionInput in = SectionDesignStrip(382.8125f, 0, 16, 400);
  in.h = 0.25f;
  in.a = 0.03125f;
  in.a2 = 0.03125f;
  in.mbc = 1;
  in.xi0 = 0.55f;
  for (TSectionDesignRoutine routine : {DesignBendingHU, DesignBendingRO, DesignBendingEC, DesignBendingDIN}) {
    const TSectionResult r = routine(in);
    EXPECT_EQ(r.Status, ssNoSolution);
    EXPECT_EQ(r.As1, 0);
    EXPECT_EQ(r.As2, 0);
  }
}

TEST(SectionDesignBending, RomanianAppliesTheWorkingFactorAndItsOwnLimitDepth) {
  // The class passes fc·m_bc; the routine applies m_bc once more. With fc·m_bc = 12.5, m_bc = 0.8
  // the strength used is 10: μ = 40e6 / (1000·170²·10) = 0.138408, ξ = 0.149594 ≤ ξ0 = 0.55,
  // As = ξ·b·d·10 / 300 = 847.72 mm²/m.
  TSectionInput in = SectionDesignStrip(40, 0, 12.5f, 300);
  in.mbc = 0.8f;
  in.xi0 = 0.55f;
  TSectionResult r = DesignBendingRO(in);
  EXPECT_EQ(r.Status, ssDesigned);
  EXPECT_NEAR(r.As1, 847.72, 0.05);
  // Below the relative depth the code's limit sends it to compression steel, always accepted.
  in.xi0 = 0.1f;
  r = DesignBendingRO(in);
  EXPECT_EQ(r.Status, ssCompressionSteel);
  EXPECT_GT(r.As2, 0);
}

TEST(SectionDesignMembrane, TensionAndCompressionOfEachCode) {
  // h = 200 mm: Ac = 2e5 mm² per metre. Tension 100 kN/m at fy = 400: 250 mm²/m in every code.
  // Compression at fc = 10 (fc·Ac = 2000 kN/m), fy = 500:
  //   −1000 kN/m: Hungarian (1000e3 − 2000e3) / 500 = −2000, status 0 (the concrete carries it);
  //   −2500 kN/m: Hungarian 500e3/500 = 1000 (status 1, fy·As < fc·Ac); Romanian 500e3/420 = 1190.48;
  //               Eurocode 500e3/400 = 1250; DIN 500e3/500 = 1000;
  //   −5000 kN/m: Hungarian 3e6/500 = 6000, fy·As = 3000 kN > fc·Ac: no solution, areas 0;
  //   −6000 kN/m: Eurocode 4e6/400 = 10000 > 4 % of Ac = 8000: status 2, the area kept;
  //   −4500 kN/m: Romanian 2.5e6/420 = 5952.38 > 2.5 % of Ac = 5000: status 2, the area kept;
  //               DIN 2.5e6/500 = 5000, not above 8000: status 1.
  const struct {
    TSectionDesignRoutine routine;
    float N, fc, fy;
    double want;
    int32_t status;
  } cases[] = {
      {DesignMembraneHU, 100, 10, 400, 250, ssDesigned},   {DesignMembraneRO, 100, 10, 400, 250, ssDesigned},
      {DesignMembraneEC, 100, 10, 400, 250, ssDesigned},   {DesignMembraneDIN, 100, 10, 400, 250, ssDesigned},
      {DesignMembraneHU, -1000, 10, 500, -2000, ssDesigned},
      {DesignMembraneHU, -2500, 10, 500, 1000, ssCompressionSteel},
      {DesignMembraneRO, -2500, 10, 500, 1190.476, ssCompressionSteel},
      {DesignMembraneEC, -2500, 10, 500, 1250, ssCompressionSteel},
      {DesignMembraneDIN, -2500, 10, 500, 1000, ssCompressionSteel},
      {DesignMembraneHU, -5000, 10, 500, 0, ssNoSolution},
      {DesignMembraneEC, -6000, 10, 500, 10000, ssNoSolution},
      {DesignMembraneRO, -4500, 10, 500, 5952.381, ssNoSolution},
      {DesignMembraneDIN, -4500, 10, 500, 5000, ssCompressionSteel},
  };
  for (const auto& c : cases) {
    TSectionInput in;
    in.N = c.N;
    in.fc = c.fc;
    in.fy = c.fy;
    in.h = 0.2f;
    const TSectionResult r = c.routine(in);
    EXPECT_EQ(r.Status, c.status) << c.N;
    EXPECT_NEAR(r.As1, c.want, 0.01) << c.N;
    EXPECT_EQ(r.As2, 0);
  }
}

TEST(SectionDesignMembrane, EurocodeShearAboveTheCrushingLimitHasNoSolution) {
  // fc = 20: ν = 0.7 − 20/300 = 0.63333, 0.5·ν·fc = 6.3333 N/mm²; Ac = 2e5 mm², so the limit is
  // Nxy = 1266.67 kN/m. Above it nothing is designed, below it the tension is.
  TSectionInput in;
  in.N = 100;
  in.fc = 20;
  in.fy = 400;
  in.h = 0.2f;
  in.Nxy = -1300;
  TSectionResult r = DesignMembraneEC(in);
  EXPECT_EQ(r.Status, ssNoSolution);
  EXPECT_EQ(r.As1, 0);
  in.Nxy = 1250;
  r = DesignMembraneEC(in);
  EXPECT_EQ(r.Status, ssDesigned);
  EXPECT_NEAR(r.As1, 250, 1e-3);
  // ν is at least 0.5: fc = 90 gives 0.7 − 0.3 = 0.4, so the limit is 0.5·0.5·90 = 22.5 N/mm²
  // (Nxy = 4500 kN/m).
  in.fc = 90;
  in.Nxy = 4400;
  EXPECT_EQ(DesignMembraneEC(in).Status, ssDesigned);
  in.Nxy = 4600;
  EXPECT_EQ(DesignMembraneEC(in).Status, ssNoSolution);
}

TEST(SectionDesignShell, SmallAxialForceIsDesignedAsBending) {
  // |N| below 1e-4·fc·b·h (0.2833 kN/m here) takes the large eccentricity: with N = 0 the shell is
  // the bending design exactly, with N = 0.1 kN/m it differs by about N/fy and N·(h/2 − a).
  const TSectionResult bending = DesignBendingEC(SectionDesignStrip(50, 0, 14.1667f, 434.78f));
  for (TSectionDesignRoutine routine : {DesignShellHU, DesignShellEC}) {
    const TSectionResult pure = routine(SectionDesignStrip(50, 0, 14.1667f, 434.78f));
    EXPECT_EQ(pure.Status, ssDesigned);
    if (routine == DesignShellEC) {
      EXPECT_FLOAT_EQ(pure.As1, bending.As1);
    }
    const TSectionResult small = routine(SectionDesignStrip(50, 0.1f, 14.1667f, 434.78f));
    EXPECT_EQ(small.Status, ssDesigned);
    EXPECT_NEAR(small.As1, pure.As1, 0.5);
    EXPECT_EQ(small.As2, 0);
  }
}

TEST(SectionDesignShell, BendingWithMembraneForcesByHand) {
  // Eurocode, M = 50 kNm/m, N = +100 kN/m: e = 0.5 m > 0.35·d = 59.5 mm, large eccentricity.
  //   Ms = 50e6 − 1e5·(100 − 30) = 43e6, μ = 43e6 / 409416667 = 0.105027, ξ = 0.111211;
  //   by the force balance As1·fy = ξ·b·d·fc + N: As1 = (0.111211·170000·14.1667 + 1e5) / 434.78 = 846.0.
  TSectionResult r = DesignShellEC(SectionDesignStrip(50, 100, 14.1667f, 434.78f));
  EXPECT_EQ(r.Status, ssDesigned);
  EXPECT_NEAR(r.As1, 846.0, 0.2);
  EXPECT_EQ(r.As2, 0);
  // The additional eccentricity e+ = 0.1 adds N·h·e+ = 1e5·200·0.1 = 2 kNm/m to the moment.
  TSectionInput ecc = SectionDesignStrip(50, 100, 14.1667f, 434.78f);
  ecc.ePlus = 0.1f;
  EXPECT_NEAR(DesignShellEC(ecc).As1, DesignShellEC(SectionDesignStrip(52, 100, 14.1667f, 434.78f)).As1, 0.01);
  // e− acts on compression: M − N·h·e− with N = −100 is the same 2 kNm/m more.
  ecc = SectionDesignStrip(50, -100, 14.1667f, 434.78f);
  ecc.eMinus = 0.1f;
  EXPECT_NEAR(DesignShellEC(ecc).As1, DesignShellEC(SectionDesignStrip(52, -100, 14.1667f, 434.78f)).As1, 0.01);

  // Membrane tension alone: e = 0, the lever rule splits it in half between the two faces,
  //   k = (100 − 30 − 0) / 140 = 0.5: As1 = As2 = 100e3 / 400 / 2 = 125, both faces in tension.
  for (TSectionDesignRoutine routine : {DesignShellHU, DesignShellRO, DesignShellEC}) {
    TSectionInput in = SectionDesignStrip(0, 100, 14.1667f, 400);
    in.xi0 = 0.55f;
    r = routine(in);
    EXPECT_EQ(r.Status, ssBothInTension);
    EXPECT_NEAR(r.As1, 125, 1e-3);
    EXPECT_NEAR(r.As2, 125, 1e-3);
  }
  // Centric compression the concrete carries (500 kN/m against x·b·fc = 200·1000·14.1667 N): nothing.
  r = DesignShellHU(SectionDesignStrip(0, -500, 14.1667f, 400));
  EXPECT_EQ(r.Status, ssDesigned);
  EXPECT_EQ(r.As1, 0);
  EXPECT_EQ(r.As2, 0);
  // Centric compression beyond it, Hungarian (σ = fy = 400): N = −3500 kN/m, e = 0, x = 200,
  //   Nx = 2833340 N, M' = 3.5e6·70 = 2.45e8, As2 = (2.45e8 − 2833340·(170 − 100)) / (400·140) = 833.33,
  //   As1 = (400·833.33 + 2833340 − 3.5e6) / 400 = −833.33, negative: its magnitude with status 1,
  //   the same steel on both faces as a centric force asks (As2·σ = 333 kN ≤ Nx).
  r = DesignShellHU(SectionDesignStrip(0, -3500, 14.1667f, 400));
  EXPECT_EQ(r.Status, ssCompressionSteel);
  EXPECT_NEAR(r.As2, 833.33, 0.05);
  EXPECT_NEAR(r.As1, 833.33, 0.05);
}

TEST(SectionDesignShell, EurocodeShearIsCheckedBeforeAnyBending) {
  // fc = 20, h = 200 mm: the limit 0.5·ν·fc = 6.3333 N/mm²; 6·|Mxy|·1e3/h² = 0.15·Mxy, so a
  // twisting moment of 50 kNm/m (7.5 N/mm²) refuses even a tiny bending moment, 40 (6.0) does not.
  TSectionInput in = SectionDesignStrip(1, 0, 20, 400);
  in.Mxy = -50;
  TSectionResult r = DesignShellEC(in);
  EXPECT_EQ(r.Status, ssNoSolution);
  EXPECT_EQ(r.As1, 0);
  in.Mxy = 40;
  r = DesignShellEC(in);
  EXPECT_EQ(r.Status, ssDesigned);
  EXPECT_GT(r.As1, 0);
  // The membrane shear adds |Nxy|/h: 40 kNm/m with Nxy = 100 kN/m is 6.0 + 0.5 > 6.3333.
  in.Nxy = 100;
  EXPECT_EQ(DesignShellEC(in).Status, ssNoSolution);
}

TEST(SectionDesignRefusal, InputsThatDescribeNoSectionHaveNoSolution) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const TSectionDesignRoutine routines[] = {DesignBendingHU,  DesignBendingRO,  DesignBendingEC,  DesignBendingDIN,
                                            DesignMembraneHU, DesignMembraneRO, DesignMembraneEC, DesignMembraneDIN,
                                            DesignShellHU,    DesignShellRO,    DesignShellEC};
  auto spoil = [&](int32_t k) {
    TSectionInput in = SectionDesignStrip(30, 50, 14, 400);
    in.xi0 = 0.55f;
    switch (k) {
      case 0: in.h = nan; break;
      case 1: in.h = -0.2f; break;
      case 2: in.h = 0; break;
      case 3: in.fc = 0; break;
      case 4: in.fy = -400; break;
      case 5: in.M = inf; break;
      case 6: in.N = nan; break;
      case 7: in.fy = nan; break;
      default: in.M = 3e38f, in.N = 3e38f, in.fy = 1e-30f; break;  // an area beyond any float
    }
    return in;
  };
  for (int32_t k = 0; k < 9; ++k)
    for (TSectionDesignRoutine routine : routines) {
      const TSectionResult r = routine(spoil(k));
      EXPECT_EQ(r.Status, ssNoSolution) << k;
      EXPECT_EQ(r.As1, 0) << k;
      EXPECT_EQ(r.As2, 0) << k;
    }
  // Covers that leave no effective depth refuse bending and shells.
  TSectionInput thick = SectionDesignStrip(30, 50, 14, 400);
  thick.a = 0.2f;
  thick.xi0 = 0.55f;
  for (TSectionDesignRoutine routine : {DesignBendingHU, DesignBendingRO, DesignBendingEC, DesignBendingDIN,
                                        DesignShellHU, DesignShellRO, DesignShellEC})
    EXPECT_EQ(routine(thick).Status, ssNoSolution);
}

}  // namespace
