// NEN 6720 chapter 6 materials: design values from the clauses, the
// tables, the stress-strain diagrams, and constructors that refuse bad
// input and leave no record behind. Expected values are worked by hand from
// the clauses named in each row. The records are packed: their fields are
// copied (unary +) before they are compared.
#include "libs/concrete/qxn20318/NenMaterials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// B 25, factor mode 0, no tension flag, default moduli, φ 2, h 300.
struct B25Fixture : ::testing::Test {
  // The record is made in SetUp because ASSERT_EQ returns from the function it is in, which a
  // constructor cannot do. If it fails, GoogleTest skips the test body but still runs TearDown,
  // and that is harmless because deleting a null record is accepted.
  void SetUp() override { ASSERT_EQ(NEN6720_Create_Beton(nullptr, 25, 0, 0, 0, 0, 0, 2.0, 300, &b25), 1); }
  void TearDown() override { NEN6720_Delete_Beton(nullptr, &b25); }
  // Owned by the fixture: tests read it but must not delete it themselves.
  NenBetonGegevens* b25 = nullptr;
};

// Both modulus arguments are 0, so the defaults chain: the ultimate modulus takes the design
// modulus 15 / 0.00175 = 8571.4, and the service modulus takes the ultimate one. The factor 1.6 −
// 0.3 comes from the height 300 in metres. A tolerance of 0 demands exact equality and is kept for
// values that are stored or looked up, not computed.
TEST_F(B25Fixture, ConcreteB25DesignValues) {
  const struct {
    const char* clause;
    double value, expected, tolerance;
  } rows[] = {
      {"6.1.1 f'ck = 0.72·25", +b25->fck, 18.0, 1e-12},
      {"6.1.1 f'b = 18 / 1.2", +b25->fbCompr, 15.0, 1e-12},
      {"6.1.1 compressive factor", +b25->factorCompr, 1.2, 1e-12},
      {"6.1.2 fb,rep = 0.7·(1.05 + 0.05·25)", +b25->fbRep, 1.61, 1e-12},
      {"6.1.2 fb = 1.61 / 1.4", +b25->fb, 1.15, 1e-12},
      {"6.1.2 fbm = 1.4·1.61", +b25->fbm, 2.254, 1e-12},
      {"6.1.2 flexural fbm = (1.6 − 0.3)·2.254", +b25->fbmFlexural, 2.9302, 1e-12},
      {"6.1.2 tensile factor", +b25->factorTension, 1.4, 1e-12},
      {"6.1.3 Eb = 22250 + 250·25", +b25->moduli[1], 28500.0, 1e-9},
      {"design-diagram modulus 15 / 0.00175", +b25->moduli[0], 15.0 / 0.00175, 1e-9},
      {"long-term modulus 28500 / (1 + 0.75·2)", +b25->moduli[2], 11400.0, 1e-9},
      {"cracking modulus = design", +b25->moduli[3], 15.0 / 0.00175, 1e-9},
      {"ultimate modulus defaults to design", +b25->moduli[4], 15.0 / 0.00175, 1e-9},
      {"service modulus defaults to ultimate", +b25->moduli[5], 15.0 / 0.00175, 1e-9},
      {"ε'bpl", +b25->epsPlastic, 0.00175, 1e-15},
      {"ε'bu", +b25->epsUltimate, 0.0035, 1e-15},
      {"5.1.1 table 1 normal concrete density", +b25->density, 2400, 0},
      {"5.1.1 table 1 unit weight", +b25->unitWeight, 24, 0},
      {"grade", +b25->grade, 25, 0},
      {"grade again", +b25->gradeAgain, 25, 0},
      {"creep factor kept", +b25->creep, 2.0, 0},
      {"reserved", +b25->reserved, 2.7, 0},
      {"flexural design strength only in factor mode 1", +b25->fbFlexuralDesign, 0, 0},
  };
  for (const auto& row : rows) EXPECT_NEAR(row.value, row.expected, row.tolerance) << row.clause;
  EXPECT_EQ(std::string(b25->name), "B 25");
}

TEST_F(B25Fixture, ConcreteDiagramsByKind) {
  const double design = 15.0 / 0.00175;
  const struct {
    int kind;
    const char* name;
    double strength, epsPlastic;  // the plateau −S from −ε'bu to −εpl
    const char* tensionLabel;     // null: no tension point
    double tensionStress, tensionStrain;
  } rows[] = {
      // 6.1.4 kind 0, tension flag 0: fb at fb over the service modulus.
      {0, "Sterkte", 15, 0.00175, "Sb=fb", 1.15, 1.15 / design},
      {1, "Kortdurende belasting", 18, 18 / 28500.0, "Sb=1.4*fbr", 1.4 * 2.9302, 1.4 * 2.9302 / 28500},
      {2, "Langdurende belasting", 18, 18 / 11400.0, "Sb=1.2*fbr", 1.2 * 2.9302, 1.2 * 2.9302 / 11400},
      {3, "Scheurvorming", 18, 18 / design, nullptr, 0, 0},
      {4, "Grenstoestand", 15, 15 / design, "Sb=fb", 1.15, 1.15 / design},
      {5, "Gebruikstoestand", 18, 18 / design, "Sb=fb", 1.15, 1.15 / design},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const SeDiagram* d = b25->diagrams[row.kind];
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(d->name), row.name);
    EXPECT_EQ(d->one, 1);
    // This has to be an ASSERT: the checks below index up to count − 1, and with a wrong count
    // they could read beyond the points.
    ASSERT_EQ(d->count, row.tensionLabel ? 4 : 3);
    const SeDiagramPunt* p = d->points;
    EXPECT_EQ(std::string(p[0].label), "Eps'b=Eps'bu");
    EXPECT_EQ(+p[0].code, 1004);
    EXPECT_EQ(+p[0].level, 0);
    EXPECT_NEAR(+p[0].strain, -0.0035, 1e-15);
    EXPECT_NEAR(+p[0].c0, -row.strength, 1e-12);  // the plateau is level
    EXPECT_EQ(+p[0].c1, 0.0);
    EXPECT_EQ(+p[0].pieceType, 2);
    EXPECT_EQ(std::string(p[1].label), "Eps'b=Eps'bpl");
    EXPECT_EQ(+p[1].code, 1002);
    EXPECT_EQ(+p[1].level, 5);
    EXPECT_NEAR(+p[1].strain, -row.epsPlastic, 1e-12);
    // The end of the first piece must equal the start of the second, otherwise there would be a
    // gap or an overlap in the strain range.
    EXPECT_NEAR(+p[0].nextStrain, -row.epsPlastic, 1e-12);
    // The rising branch reaches the origin with slope S / εpl.
    EXPECT_NEAR(+p[1].c1, row.strength / row.epsPlastic, 1e-6);
    EXPECT_NEAR(+p[1].c0, 0.0, 1e-9);
    EXPECT_EQ(+p[1].pieceType, 1);
    EXPECT_EQ(std::string(p[2].label), "Eps'b=0");
    EXPECT_EQ(+p[2].code, 0);
    EXPECT_EQ(+p[2].level, 999);
    // The final point closes the diagram: its piece has no length and no slope. With three points
    // that is the origin, so the diagram ends there without a tension branch.
    const SeDiagramPunt& last = p[d->count - 1];
    EXPECT_EQ(+last.c1, 0.0);
    EXPECT_EQ(+last.nextStrain, +last.strain);
    EXPECT_EQ(+last.pieceType, 2);
    if (row.tensionLabel) {
      EXPECT_EQ(std::string(last.label), row.tensionLabel);
      EXPECT_EQ(+last.code, 1000);
      EXPECT_EQ(+last.level, 5);
      EXPECT_NEAR(+last.strain, row.tensionStrain, 1e-12);
      EXPECT_NEAR(+last.c0, row.tensionStress, 1e-9);
      // The piece from the origin must hit the tension point exactly, so its slope is that point's
      // stress over its strain.
      EXPECT_NEAR(+p[2].c1, row.tensionStress / row.tensionStrain, 1e-6);
    }
  }
}

TEST(NenConcreteTest, TensionFlagAndFactorModeShapeTheTensionPoints) {
  NenBetonGegevens* b = nullptr;
  // Tension flag 1 in mode 0: no tension point in the strength diagram,
  // fbm and fb,rep in the limit-state diagrams (6.1.4).
  ASSERT_EQ(NEN6720_Create_Beton(nullptr, 25, 0, 0, 1, 0, 20000, 0, 300, &b), 1);
  // Three points are the two compression points and the origin, so the strength diagram carries no
  // tension at all here.
  EXPECT_EQ(b->diagrams[0]->count, 3);
  EXPECT_EQ(std::string(b->diagrams[4]->points[3].label), "Sb=fbm");
  EXPECT_NEAR(+b->diagrams[4]->points[3].c0, 2.254, 1e-12);
  EXPECT_EQ(std::string(b->diagrams[5]->points[3].label), "Sb=fbrep");
  EXPECT_NEAR(+b->diagrams[5]->points[3].c0, 1.61, 1e-12);
  // Only the service modulus was given, as 20000, and only diagram 5 uses it: 1.61 / 20000 =
  // 0.0000805 in tension and 18 / 20000 = 0.0009 in compression.
  EXPECT_NEAR(+b->diagrams[5]->points[3].strain, 1.61 / 20000, 1e-15);
  EXPECT_NEAR(+b->diagrams[5]->points[1].strain, -18.0 / 20000, 1e-15);  // given service modulus
  EXPECT_NEAR(+b->moduli[2], 28500.0, 1e-9);                             // φ 0
  NEN6720_Delete_Beton(nullptr, &b);
  // Deleting also clears the caller's pointer, which is why b can be handed straight to the next
  // constructor.
  EXPECT_EQ(b, nullptr);

  // Factor mode 1: f'b = f'ck = 18, fb = 2.3 / 1.2, and the strength
  // diagram's "Sb=fbrd" = (1.6 − 0.3)·fb, kept in the record.
  ASSERT_EQ(NEN6720_Create_Beton(nullptr, 25, 0, 1, 0, 0, 0, 0, 300, &b), 1);
  // Mode 1 drops the 0.7 from the representative strength, so 1.05 + 0.05 · 25 = 2.3 stays whole,
  // and it divides by 1.2 instead of 1.4. That gives 1.9167, and 1.3 times it gives 2.4917 for the
  // flexural value.
  const double fb = 2.3 / 1.2;
  EXPECT_NEAR(+b->fbCompr, 18.0, 1e-12);
  EXPECT_NEAR(+b->fbRep, 2.3, 1e-12);
  EXPECT_NEAR(+b->fb, fb, 1e-12);
  EXPECT_NEAR(+b->fbFlexuralDesign, 1.3 * fb, 1e-12);
  // A reference into the record's own points, so it is valid only until the record is deleted
  // below. The strain is 2.4917 over the mode 1 modulus 18 / 0.00175 = 10285.7, about 0.000242.
  const SeDiagramPunt& fbrd = b->diagrams[0]->points[3];
  EXPECT_EQ(std::string(fbrd.label), "Sb=fbrd");
  EXPECT_NEAR(+fbrd.strain, 1.3 * fb / (18.0 / 0.00175), 1e-15);
  NEN6720_Delete_Beton(nullptr, &b);
}

// Dividing by the values of normal B 25 leaves just the reduction factor, so each line shows which
// of the two factors, 0.8625 for strength or 0.6768 for stiffness, was applied.
TEST(NenConcreteTest, LightweightLytag) {
  NenBetonGegevens* b = nullptr;
  ASSERT_EQ(NEN6720_Create_Beton(nullptr, 25, 6, 0, 0, 0, 0, 0, 0, &b), 1);
  // 6.1 lightweight: ρ 1850, η1 = 0.4 + 0.6·1850/2400 = 0.8625,
  // ηE = (1850/2400)^1.5 = 0.6768, ε'bpl = 0.00175·(0.4/ηE + 0.6) = 0.002084.
  EXPECT_NEAR(+b->fbRep / 1.61, 0.8625, 1e-12);
  EXPECT_NEAR(+b->fb / 1.15, 0.8625, 1e-12);
  EXPECT_NEAR(+b->fbm / 2.254, 0.8625, 1e-12);
  EXPECT_NEAR(+b->moduli[1] / 28500, 0.6768, 5e-5);
  EXPECT_NEAR(+b->epsPlastic, 0.002084, 5e-7);
  // The design modulus follows the larger plastic strain: 15 / 0.002084 is about 7197, against
  // 8571.4 for normal concrete.
  EXPECT_NEAR(+b->moduli[0], 15 / +b->epsPlastic, 1e-9);
  EXPECT_EQ(+b->density, 1850);
  EXPECT_EQ(+b->unitWeight, 19.5);
  EXPECT_NEAR(+b->fck, 18, 1e-12);  // the compressive strength is not reduced
  EXPECT_EQ(std::string(b->name), "B 25 - Lytag");
  NEN6720_Delete_Beton(nullptr, &b);
}

TEST(NenConcreteTest, GradeLimits) {
  NenBetonGegevens* b = nullptr;
  // 6.1.2/6.1.3 accept B 65 and refuse above, after writing their values.
  EXPECT_EQ(NEN6720_Create_Beton(nullptr, 65, 0, 0, 0, 0, 0, 0, 0, &b), 1);
  EXPECT_NEAR(+b->moduli[1], 38500, 1e-9);
  NEN6720_Delete_Beton(nullptr, &b);
  EXPECT_EQ(NEN6720_Create_Beton(nullptr, 65.5, 0, 0, 0, 0, 0, 0, 0, &b), 0);
  EXPECT_EQ(b, nullptr);
  double fbRep = 0, fb = 0, fbm = 0, flexural = 0, factor = 0, eb = 0;
  EXPECT_EQ(NEN6720_6_1_2(nullptr, 65.5, 0, 0, &fbRep, &fb, &fbm, &flexural, &factor), 0);
  EXPECT_NEAR(fbRep, 0.7 * (1.05 + 0.05 * 65.5), 1e-12);
  EXPECT_EQ(NEN6720_6_1_3(nullptr, 65.5, &eb), 0);
  EXPECT_NEAR(eb, 22250 + 250 * 65.5, 1e-9);
  double fbCompr = -1, fck = -1;
  EXPECT_EQ(NEN6720_6_1_1(nullptr, 0, 0, &fbCompr, &fck, &factor), 0);
  EXPECT_EQ(NEN6720_6_1_3(nullptr, 0, &eb), 0);
  // The variable still held 38625 from the call for B 65.5, so reading 0 here proves that grade 0
  // actively clears the output.
  EXPECT_EQ(eb, 0);
  EXPECT_EQ(NEN6720_Create_Beton(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, &b), 0);
  EXPECT_EQ(b, nullptr);
}

// Each row spoils a single argument and leaves the rest acceptable, so no other check can cause
// the refusal.
TEST(NenConcreteTest, BadInputIsRefusedWithNoRecord) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    double grade;
    int32_t aggregate;
    double modulusUls, modulusSls, creep, height;
  } rows[] = {
      {"NaN grade", nan, 0, 0, 0, 0, 0},          {"infinite grade", inf, 0, 0, 0, 0, 0},
      {"negative grade", -25, 0, 0, 0, 0, 0},     {"unknown aggregate", 25, 7, 0, 0, 0, 0},
      {"negative aggregate", 25, -1, 0, 0, 0, 0}, {"NaN modulus", 25, 0, nan, 0, 0, 0},
      {"negative modulus", 25, 0, 0, -1, 0, 0},   {"infinite creep", 25, 0, 0, 0, inf, 0},
      {"negative height", 25, 0, 0, 0, 0, -300},  {"NaN height", 25, 0, 0, 0, 0, nan},
  };
  for (const auto& row : rows) {
    // The pointer starts out as a non-null address that is never dereferenced. Had it started as
    // null, the check below would pass even if the constructor had not touched it.
    NenBetonGegevens* b = reinterpret_cast<NenBetonGegevens*>(&b);  // whatever was there is overwritten
    EXPECT_EQ(NEN6720_Create_Beton(nullptr, row.grade, row.aggregate, 0, 0, row.modulusUls, row.modulusSls,
                                   row.creep, row.height, &b),
              0)
        << row.what;
    EXPECT_EQ(b, nullptr) << row.what;
  }
  NenBetonGegevens* b = nullptr;
  ASSERT_EQ(NEN6720_Create_Beton(nullptr, 25, 0, 0, 0, 0, 0, 0, 0, &b), 1);
  // The same preset as above: the first call has to replace it with null. Kinds run from 0 to 5,
  // and 6 and -1 are the nearest values outside them.
  SeDiagram* diagram = reinterpret_cast<SeDiagram*>(&b);
  EXPECT_EQ(NEN6720_6_1_4(nullptr, b, 0, 0, 0, 6, &diagram), 0);
  EXPECT_EQ(diagram, nullptr);
  EXPECT_EQ(NEN6720_6_1_4(nullptr, b, 0, 0, 0, -1, &diagram), 0);
  NEN6720_Delete_Beton(nullptr, &b);
  NEN6720_Delete_Beton(nullptr, &b);  // a null record is accepted
  NEN6720_Delete_Beton(nullptr, nullptr);
}

// The buffer is filled with x and holds no terminator, so building a std::string from it stops
// inside the array only because the function writes one. With size 4 that leaves three letters and
// the terminator.
TEST(NenTablesTest, AggregateNamesAreCopiedIntoTheCallersBuffer) {
  char name[8];
  double density = 0, weight = 0;
  std::memset(name, 'x', sizeof name);
  ASSERT_EQ(NEN6720_5_1_1_T_1(nullptr, 2, name, 4, &density, &weight), 1);
  EXPECT_EQ(std::string(name), "Lia");  // at most size − 1 characters
  EXPECT_EQ(density, 1600);
  EXPECT_EQ(weight, 17);
  std::memset(name, 'x', sizeof name);
  // Size 0 must leave even the first byte alone, and the null pointers show that density and
  // weight are optional outputs. The result is still 1, since the row itself exists.
  EXPECT_EQ(NEN6720_5_1_1_T_1(nullptr, 1, name, 0, nullptr, nullptr), 1);
  EXPECT_EQ(name[0], 'x');  // no room for anything, not even the terminator
  EXPECT_EQ(NEN6720_5_1_1_T_1(nullptr, 7, name, sizeof name, &density, &weight), 0);
}

// The two diagrams differ in their yield stress alone: strength uses 400 / 1.15 = 347.83 and
// yields at 0.00174, while service uses the representative 400 and yields at 400 / 200000 = 0.002.
TEST(NenSteelTest, ReinforcingSteelFeB400) {
  NenBetonStaalGegevens* s = nullptr;
  ASSERT_EQ(NEN6720_Create_BetonStaal(nullptr, 2, 0, &s), 1);
  EXPECT_EQ(std::string(s->name), "FeB 400 HWL");
  EXPECT_EQ(+s->grade, 400);
  EXPECT_EQ(+s->fsRep, 400);
  EXPECT_NEAR(+s->fs, 347.83, 0.005);  // 6.2: 400 / 1.15, not the printed 350
  EXPECT_EQ(+s->gammaS, 1.15);
  EXPECT_EQ(+s->modulus, 200000);
  EXPECT_NEAR(+s->epsPlastic, 400 / 1.15 / 200000, 1e-15);
  EXPECT_NEAR(+s->epsUltimate, 0.04, 1e-15);
  const struct {
    int kind;
    const char* name;
    double fy, epsYield;
  } rows[] = {{0, "Sterkte", 400 / 1.15, 400 / 1.15 / 200000}, {1, "Gebruik", 400, 0.002}};
  // Labels, codes and levels run from ultimate compression to ultimate tension and are the same
  // for both kinds, so they stand outside the rows.
  const char* labels[] = {"Eps's=Eps'su", "Eps's=Eps'spl", "Eps s=0", "Eps s=Eps spl", "Eps s=Eps su"};
  const int32_t codes[] = {1005, 1006, 0, 1007, 1008};
  const int32_t levels[] = {999, 5, 999, 5, 0};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const SeDiagram* d = s->diagrams[row.kind];
    // ASSERT guards the loop below, which reads five points without asking for the count again.
    ASSERT_EQ(d->count, 5);
    EXPECT_EQ(std::string(d->name), row.name);
    // Elastic-perfectly plastic: −fy from −εsu to −εy, Es through the
    // origin, fy on to εsu.
    const double strains[] = {-0.04, -row.epsYield, 0, row.epsYield, 0.04};
    // A slope belongs to the piece that begins at its point. Points 1 and 2 therefore both carry
    // the modulus, since the elastic line is split at the origin, and yielding in tension starts
    // with the 0 at point 3.
    const double slopes[] = {0, 200000, 200000, 0, 0};
    const double stresses[] = {-row.fy, -row.fy, 0, row.fy, row.fy};
    for (int i = 0; i < 5; ++i) {
      const SeDiagramPunt& p = d->points[i];
      EXPECT_EQ(std::string(p.label), labels[i]);
      EXPECT_EQ(+p.code, codes[i]);
      EXPECT_EQ(+p.level, levels[i]);
      EXPECT_NEAR(+p.strain, strains[i], 1e-12);
      EXPECT_NEAR(+p.c1, slopes[i], 1e-6);
      // Evaluating the piece at its own starting strain checks slope and constant together. For
      // service at point 1 this is 200000 · (−0.002) + c0 = −400, which requires c0 = 0.
      EXPECT_NEAR(+p.c1 * p.strain + p.c0, stresses[i], 1e-9);
    }
  }
  NEN6720_Delete_BetonStaal(nullptr, &s);
  EXPECT_EQ(s, nullptr);
}

// The table function returns the printed design stress, whereas the clause function computes its
// own from the representative stress and the material factor. That is why key 4 gives exactly 500
// in mode 1, where the factor is 1.0.
TEST(NenSteelTest, SteelTableRows) {
  char name[22];
  double fsRep = 0, fs = 0, eps = 0, gamma = 0, printed = 0;
  ASSERT_EQ(NEN6720_6_2_T_12(nullptr, 3, name, sizeof name, &fsRep, &printed, &eps), 1);
  EXPECT_EQ(std::string(name), "FeB 400 HK ");  // the table's name ends in a blank
  EXPECT_EQ(printed, 350);
  ASSERT_EQ(NEN6720_6_2_1(nullptr, 4, 1, name, sizeof name, &fsRep, &fs, &eps, &gamma), 1);
  EXPECT_EQ(fs, 500);  // factor mode 1: γs = 1.0
  EXPECT_EQ(gamma, 1.0);
  EXPECT_NEAR(eps, 0.0325, 1e-15);
  double es = 0;
  NEN6720_6_2_2(nullptr, &es);
  EXPECT_EQ(es, 200000);
  // Keys just outside the table must fail in the constructor and leave the caller without a record
  // to release.
  for (int32_t key : {0, 8, -1}) {
    NenBetonStaalGegevens* s = nullptr;
    EXPECT_EQ(NEN6720_Create_BetonStaal(nullptr, key, 0, &s), 0) << key;
    EXPECT_EQ(s, nullptr);
  }
  NenBetonStaalGegevens* s = nullptr;
  ASSERT_EQ(NEN6720_Create_BetonStaal(nullptr, 1, 0, &s), 1);
  SeDiagram* diagram = nullptr;
  // Reinforcing steel has just the kinds 0 and 1, so 2 is the first one to be refused, and no
  // diagram is handed out.
  EXPECT_EQ(NEN6720_6_2_5(nullptr, s, 2, &diagram), 0);
  EXPECT_EQ(diagram, nullptr);
  NEN6720_Delete_BetonStaal(nullptr, &s);
}

// All design stresses are quotients by 1.1: 1600 gives 1454.55 and 1860 gives 1690.91. The linear
// branch ends at 0.9 · 1690.91 / 200000 = 0.00761.
TEST(NenPrestressTest, PrestressingSteelFeP1860) {
  NenVoorspanStaalGegevens* p = nullptr;
  ASSERT_EQ(NEN6720_Create_VoorSpanStaal(nullptr, 16, 0, &p), 1);
  EXPECT_EQ(std::string(p->name), "FeP 1860");
  EXPECT_EQ(+p->form, 1);
  EXPECT_EQ(+p->grade, 1860);
  EXPECT_EQ(+p->fpRep, 1600);
  EXPECT_NEAR(+p->fpd, 1600 / 1.1, 1e-9);  // 6.3: fp,rep / γp, not the printed 1450
  EXPECT_EQ(+p->fpk, 1860);
  EXPECT_NEAR(+p->fpud, 1860 / 1.1, 1e-9);
  EXPECT_EQ(+p->gammaP, 1.1);
  EXPECT_EQ(+p->modulus, 200000);
  EXPECT_NEAR(+p->epsUltimate, 0.035, 1e-15);
  EXPECT_NEAR(+p->epsLinear, 0.9 * 1860 / 1.1 / 200000, 1e-15);
  // 4.1.4.5 a: P = min(fpd, 0.8·fpu,d) = 0.8·1690.91 = 1352.73;
  // q = min(12, 80·(1454.55/1690.91 − 0.75)) = 8.82 %.
  EXPECT_NEAR(+p->prestressMax, 0.8 * 1860 / 1.1, 1e-9);
  // The second field holds a stress, not a percentage: 1352.73 · 1.0882 is about 1472. The
  // tolerance allows for the four printed decimals.
  EXPECT_NEAR(+p->prestressOverstress / +p->prestressMax, 1.0882, 5e-5);
  double withOverstress = 0, largest = 0;
  // The clause called directly must give the same ratio as the one stored in the record, since
  // both start from key 16 in mode 0.
  ASSERT_EQ(NEN6720_4_1_4_5_a(nullptr, 16, 0, &withOverstress, &largest), 1);
  EXPECT_NEAR((withOverstress / largest - 1) * 100, 8.82, 0.005);
  // The strength diagram rises from 0.9·fpu,d at εy to fpu,d at εpu.
  const SeDiagram* d = p->diagrams[0];
  ASSERT_EQ(d->count, 5);
  EXPECT_EQ(std::string(d->name), "Sterkte");
  EXPECT_EQ(std::string(d->points[3].label), "Eps s=Eps ppl");
  EXPECT_EQ(std::string(d->points[4].label), "Eps s=Eps pu");
  // Past the yield point this steel keeps hardening, unlike the reinforcing steel with its level
  // branch: the slope is 0.1 · 1690.91 / (0.035 − 0.00761), about 6173, against 200000 before it.
  const double fpud = 1860 / 1.1, epsYield = 0.9 * fpud / 200000;
  EXPECT_NEAR(+d->points[3].strain, epsYield, 1e-15);
  EXPECT_NEAR(+d->points[3].c1, 0.1 * fpud / (0.035 - epsYield), 1e-6);
  EXPECT_NEAR(+d->points[4].c0, fpud, 1e-9);
  const SeDiagram* service = p->diagrams[1];
  EXPECT_EQ(std::string(service->name), "Gebruik");
  // The service diagram works with the undivided strength, so its bend lies at 0.9 · 1860 = 1674.
  EXPECT_NEAR(+service->points[3].c1 * service->points[3].strain + service->points[3].c0, 0.9 * 1860, 1e-9);
  NEN6720_Delete_VoorSpanStaal(nullptr, &p);
  EXPECT_EQ(p, nullptr);
}

// The printed design values are rounded, 935 for 1030 / 1.1 = 936.4 and 760 for 835 / 1.1 = 759.1,
// so they are read from the table and checked exactly, not derived.
TEST(NenPrestressTest, PrestressTableRowsAndFactorMode1) {
  char name[22];
  int32_t form = -1;
  double fpk = 0, fpudPrinted = 0, fpRep = 0, fpdPrinted = 0, eps = 0;
  ASSERT_EQ(NEN6720_6_3_T_13(nullptr, 11, name, sizeof name, &form, &fpk, &fpudPrinted, &fpRep, &fpdPrinted, &eps),
            1);
  EXPECT_EQ(std::string(name), "FeP 1030");
  EXPECT_EQ(form, 2);
  EXPECT_EQ(fpudPrinted, 935);
  EXPECT_EQ(fpdPrinted, 760);
  double withOverstress = 0, largest = 0;
  // Factor mode 1, FeP 1030: P = min(835, 0.8·1030) = 824,
  // q = 80·(835/1030 − 0.75) = 4.854 %.
  ASSERT_EQ(NEN6720_4_1_4_5_a(nullptr, 11, 1, &withOverstress, &largest), 1);
  // Here the 0.8 limit governs, because 824 is less than 835. The excess of 4.854 % then brings
  // the stress to about 864; the 0.8 in the next line is the 80 of the rule written as a fraction.
  EXPECT_NEAR(largest, 824, 1e-9);
  EXPECT_NEAR(withOverstress, 824 * (1 + 0.8 * (835.0 / 1030 - 0.75)), 1e-9);
  double ep = 0;
  NEN6720_6_3_3(nullptr, &ep);
  EXPECT_EQ(ep, 200000);
  // Keys 11 and 16 are accepted above, and 10 and 17 lie directly outside them, so both ends of
  // the table are covered.
  for (int32_t key : {10, 17, 0}) {
    NenVoorspanStaalGegevens* p = nullptr;
    EXPECT_EQ(NEN6720_Create_VoorSpanStaal(nullptr, key, 0, &p), 0) << key;
    EXPECT_EQ(p, nullptr);
  }
}

}  // namespace
