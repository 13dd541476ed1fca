// Material values of VBC 1990, worked by hand from clauses 6.1 and 6.2
// and Table 12: every row states its clause; grades, depths and strengths
// that are not usable numbers are refused with the routine's status and leave
// its outputs untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "libs/concrete/qxn20318/VbcMaterials.h"

namespace {

// Checks the concrete and steel values against hand-worked rows, from single strengths up to the
// routines that combine them, such as Table 3 and the stress-strain diagram. Status values
// separate three outcomes for concrete: 0 for a normal result, 1 for a grade above 65 that is
// still computed, and 2 or 3 for a refusal that writes nothing. Steel uses 0 and 1. Outputs start
// at the sentinel -7, except where a steel routine also reads the strength, strain or class it
// returns.
constexpr float kUntouchedMaterial = -7.0f;
const float kNanMaterial = std::numeric_limits<float>::quiet_NaN();
const float kInfMaterial = std::numeric_limits<float>::infinity();
// Passed by address directly after the kind argument in the routines that take it.
const int32_t kReservedWord = 0;

// The band is relative, with a small absolute part for an expected 0 such as the design value of
// fbm,h. At 28500 it allows about 0.29, at a strain of 0.00175 about 0.0000001.
void ExpectMaterialNear(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1.0e-5 * std::fabs(expected) + 1.0e-7) << what;
}

TEST(VbcConcreteCompression, StrengthAndFactorByKindAndGrade) {
  // Kind 1 uses the factor 1.0, other kinds 1.2, so kind 2 is valid in compression although the
  // tension clause refuses it. Status 1 is a warning, not a refusal: grade 65.5 still yields 0.72
  // * 65.5 = 47.16, and a caller has to look at the status to notice.
  struct Row {
    const char* clause;
    float fck;
    int32_t kind;
    float gammaC, fb;
    int32_t status;
  } rows[] = {
      {"6.1.1 representative: 0.72 * 25 / 1.0", 25, 1, 1.0f, 18.0f, 0},
      {"6.1.1 design: 0.72 * 25 / 1.2", 25, 0, 1.2f, 15.0f, 0},
      {"6.1.1 any kind but 1 takes the design factor", 25, 2, 1.2f, 15.0f, 0},
      {"6.1.1 grade 65 is inside: 0.72 * 65", 65, 1, 1.0f, 46.8f, 0},
      {"6.1.1 grade 65.5 is outside, computed: 0.72 * 65.5", 65.5f, 1, 1.0f, 47.16f, 1},
  };
  for (const Row& r : rows) {
    float gammaC = kUntouchedMaterial, fb = kUntouchedMaterial;
    int32_t status = -1;
    VBC_6_1_1(&r.fck, &r.kind, &kReservedWord, &gammaC, &fb, &status);
    EXPECT_EQ(status, r.status) << r.clause;
    ExpectMaterialNear(gammaC, r.gammaC, r.clause);
    ExpectMaterialNear(fb, r.fb, r.clause);
    float fbA = kUntouchedMaterial;
    // The short form has no status or factor output but must give the same strength, also for the
    // grade outside the range.
    VBC_6_1_1_A(&r.fck, &r.kind, &kReservedWord, &fbA);
    ExpectMaterialNear(fbA, r.fb, r.clause);
  }
  float fbRep = kUntouchedMaterial;
  const float fck = 25;
  // Takes no kind, so it gives the representative 18 and not the design value 15.
  VBC_6_1_1_B(&fck, &fbRep);
  ExpectMaterialNear(fbRep, 18.0, "6.1.1 f'b,rep = 0.72 * 25");
}

TEST(VbcConcreteTension, StrengthsAndDepthFactor) {
  // The first value already holds the 0.7 for kind 0: 0.7 * (1.05 + 0.05 * 25) = 1.61. The later
  // ones build on it: 1.61 / 1.4 = 1.15 and 1.4 * 1.61 = 2.254. The depth factor is 1.6 minus h in
  // metres, but at least 1: h 300 gives 1.3, h 600 gives 1.0, and h 1000 would give 0.6 and is
  // held at 1.0.
  struct Row {
    const char* clause;
    float fck;
    int32_t kind;
    float h;
    float fbRep, gammaT, fb, fb14, fbh;
    int32_t status;
  } rows[] = {
      {"6.1.2 representative: 1.05 + 1.25; fb,h = 1.3 * 3.22 at h 300", 25, 1, 300, 2.3f, 1.2f, 1.9166667f, 3.22f,
       4.186f, 0},
      {"6.1.2 design: 0.7 * 2.3, fb 1.61 / 1.4, fb,1.4 = 1.4 * 1.61; factor 1.0 at h 600", 25, 0, 600, 1.61f,
       1.4f, 1.15f, 2.254f, 2.254f, 0},
      {"6.1.2 depth factor below 1 at h 1000 keeps fb,1.4", 25, 0, 1000, 1.61f, 1.4f, 1.15f, 2.254f, 2.254f, 0},
      {"6.1.2 grade 65.5: 1.05 + 3.275; fb,h = 1.6 * 6.055 at h 0", 65.5f, 1, 0, 4.325f, 1.2f, 3.6041667f, 6.055f,
       9.688f, 1},
  };
  for (const Row& r : rows) {
    float fbRep = kUntouchedMaterial, gammaT = kUntouchedMaterial, fb = kUntouchedMaterial,
          fb14 = kUntouchedMaterial, fbh = kUntouchedMaterial;
    int32_t status = -1;
    VBC_6_1_2(&r.fck, &r.kind, &kReservedWord, &r.h, &fbRep, &gammaT, &fb, &fb14, &fbh, &status);
    EXPECT_EQ(status, r.status) << r.clause;
    ExpectMaterialNear(fbRep, r.fbRep, r.clause);
    ExpectMaterialNear(gammaT, r.gammaT, r.clause);
    ExpectMaterialNear(fb, r.fb, r.clause);
    ExpectMaterialNear(fb14, r.fb14, r.clause);
    ExpectMaterialNear(fbh, r.fbh, r.clause);
    float single = kUntouchedMaterial;
    // Returns the last value of the chain, the one with the depth factor, without a status.
    VBC_6_1_2_D(&r.fck, &r.kind, &kReservedWord, &r.h, &single);
    ExpectMaterialNear(single, r.fbh, r.clause);
  }
}

TEST(VbcConcreteModulusAndDiagram, ModulusTableAndDiagramStrains) {
  // The modulus is linear in the grade, and 65 is the last grade with status 0, the same limit as
  // for the strengths.
  struct ModulusRow {
    const char* clause;
    float fck;
    float modulus;
    int32_t status;
  } moduli[] = {
      {"6.1.3 22250 + 250 * 25", 25, 28500.0f, 0},
      {"6.1.3 grade 65 inside", 65, 38500.0f, 0},
      {"6.1.3 grade 65.5 outside, computed", 65.5f, 38625.0f, 1},
  };
  for (const ModulusRow& r : moduli) {
    float modulus = kUntouchedMaterial;
    int32_t status = -1;
    VBC_6_1_3(&r.fck, &modulus, &status);
    EXPECT_EQ(status, r.status) << r.clause;
    ExpectMaterialNear(modulus, r.modulus, r.clause);
  }

  // Table 3 for B 25, design values; kind 2 is refused by the tension
  // clause only, so its two values stay as they were.
  const float fck = 25;
  for (int32_t kind : {0, 2}) {
    // Declared inside the loop on purpose: values kept from kind 0 would look like results for
    // kind 2.
    float fb = kUntouchedMaterial, fbt = kUntouchedMaterial, fb14 = kUntouchedMaterial, e = kUntouchedMaterial;
    VBC_6_1_TABEL_3(&fck, &kind, &kReservedWord, &fb, &fbt, &fb14, &e);
    ExpectMaterialNear(fb, 15.0, "Table 3 f'b");
    ExpectMaterialNear(e, 28500.0, "Table 3 E'b");
    ExpectMaterialNear(fbt, kind == 0 ? 1.15 : kUntouchedMaterial, "Table 3 fb");
    ExpectMaterialNear(fb14, kind == 0 ? 2.254 : kUntouchedMaterial, "Table 3 fb,1.4");
  }

  // The modulus of the diagram is the strength divided by the strain 0.00175 where the plastic
  // part begins, so it follows the kind: 18 gives 10285.7 and 15 gives 8571.4. It is far below the
  // 28500 of 6.1.3 and not interchangeable with it.
  struct DiagramRow {
    const char* clause;
    int32_t kind;
    float fb, fbmh, modulus;
  } diagrams[] = {
      {"6.1.4 representative at h 200: fbm,h = 1.4 * 2.3 / 1.2; E'b,d = 18 / 0.00175", 1, 18.0f, 2.6833333f,
       10285.714f},
      {"6.1.4 design: no fbm,h; E'b,d = 15 / 0.00175", 0, 15.0f, 0.0f, 8571.4286f},
  };
  for (const DiagramRow& r : diagrams) {
    const float h = 200;
    float fb = kUntouchedMaterial, fbmh = kUntouchedMaterial, epsPl = kUntouchedMaterial, epsU = kUntouchedMaterial,
          modulus = kUntouchedMaterial;
    int32_t status = -1;
    VBC_6_1_4(&fck, &r.kind, &kReservedWord, &h, &fb, &fbmh, &epsPl, &epsU, &status);
    EXPECT_EQ(status, 0) << r.clause;
    ExpectMaterialNear(fb, r.fb, r.clause);
    // In the design case the routine writes 0 here; an output left at the sentinel would fail.
    ExpectMaterialNear(fbmh, r.fbmh, r.clause);
    ExpectMaterialNear(epsPl, 0.00175, r.clause);
    ExpectMaterialNear(epsU, 0.0035, r.clause);
    // Needs neither depth nor the reserved word, as the strain limit is the same for both rows.
    VBC_6_1_4_EB(&fck, &r.kind, &modulus);
    ExpectMaterialNear(modulus, r.modulus, r.clause);
  }

  float creep = kUntouchedMaterial, table8 = kUntouchedMaterial;
  VBC_6_1_5(&creep);
  // The same address serves both inputs. The results are compared exactly, since they are plain
  // constants and no arithmetic rounds them.
  VBC_6_1_5_TABEL_8(&fck, &fck, &table8);
  EXPECT_EQ(creep, 2.7f) << "6.1.5";
  EXPECT_EQ(table8, 4.2f) << "6.1.5 Table 8";
}

TEST(VbcConcreteRefusals, UnusableGradeDepthOrKindLeaveOutputsUntouched) {
  // A depth or kind fault concerns the tension clause alone, while a bad grade stops the
  // compression and modulus clauses too. Kind has its own status, 3, so a caller can tell it from
  // an unusable number.
  struct Row {
    const char* what;
    float fck, h;
    int32_t kind;
    int32_t tensionStatus;  // the status of 6.1.2
    bool gradeRefused;      // 6.1.1 and 6.1.3 give status 2
  } rows[] = {
      {"grade 0 is below 0.0001", 0, 300, 1, 2, true},
      {"negative grade", -25, 300, 1, 2, true},
      {"grade not a number", kNanMaterial, 300, 1, 2, true},
      {"infinite grade", kInfMaterial, 300, 1, 2, true},
      {"negative depth", 25, -1, 1, 2, false},
      {"depth not a number", 25, kNanMaterial, 1, 2, false},
      {"kind 2 in tension", 25, 300, 2, 3, false},
  };
  for (const Row& r : rows) {
    float a = kUntouchedMaterial, b = kUntouchedMaterial, c = kUntouchedMaterial, d = kUntouchedMaterial,
          e = kUntouchedMaterial;
    int32_t status = -1;
    VBC_6_1_2(&r.fck, &r.kind, &kReservedWord, &r.h, &a, &b, &c, &d, &e, &status);
    EXPECT_EQ(status, r.tensionStatus) << r.what;
    for (float v : {a, b, c, d, e}) EXPECT_EQ(v, kUntouchedMaterial) << r.what;
    // The remaining rows have a valid grade, for which 6.1.1 and 6.1.3 would compute and overwrite
    // the sentinels.
    if (!r.gradeRefused) continue;
    VBC_6_1_1(&r.fck, &r.kind, &kReservedWord, &a, &b, &status);
    EXPECT_EQ(status, 2) << r.what;
    VBC_6_1_3(&r.fck, &c, &status);
    EXPECT_EQ(status, 2) << r.what;
    for (float v : {a, b, c}) EXPECT_EQ(v, kUntouchedMaterial) << r.what;
  }
  // The diagram refuses an unusable grade or depth as well.
  const float nan = kNanMaterial, h = 100;
  const int32_t kind = 1;
  float fb = kUntouchedMaterial, fbmh = kUntouchedMaterial, epsPl = kUntouchedMaterial, epsU = kUntouchedMaterial;
  int32_t status = -1;
  VBC_6_1_4(&nan, &kind, &kReservedWord, &h, &fb, &fbmh, &epsPl, &epsU, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(fb, kUntouchedMaterial);
  // The strain 0.00175 does not depend on the grade, yet it must stay unwritten: a refusal covers
  // the whole set of outputs.
  EXPECT_EQ(epsPl, kUntouchedMaterial);
}

TEST(VbcReinforcingSteel, ClassTableStrengthsAndStrains) {
  // For classes 1 to 5 the table supplies strength and strain and replaces what was passed in;
  // class 0 reads them from the caller instead. Kind 1 returns the strength itself, kind 0 divides
  // it by 1.15, so 500 becomes 434.78.
  struct Row {
    const char* clause;
    int32_t steelClass;
    int32_t kind;
    float fykIn, epsSuIn;
    float fyk, fs, epsSu;
  } rows[] = {
      {"Table 12 class 1, representative", 1, 1, 0, 0, 220.0f, 220.0f, 0.05f},
      {"Table 12 class 2, 6.2.1 fs = 400 / 1.15", 2, 0, 0, 0, 400.0f, 347.82609f, 0.04f},
      {"Table 12 class 3: 500 / 1.15", 3, 0, 0, 0, 500.0f, 434.78261f, 0.0325f},
      {"Table 12 class 4", 4, 0, 0, 0, 500.0f, 434.78261f, 0.0275f},
      {"Table 12 class 5", 5, 1, 0, 0, 500.0f, 500.0f, 0.0275f},
      {"Table 12 class 0 keeps what is given", 0, 1, 450, 0.03f, 450.0f, 450.0f, 0.03f},
  };
  for (const Row& r : rows) {
    // The strength and the strain are inputs and outputs at once, so they start from the row and
    // not from the sentinel.
    float fyk = r.fykIn, fs = kUntouchedMaterial, epsSu = r.epsSuIn;
    int32_t status = -1;
    VBC_6_2_TABEL_12(&r.steelClass, &r.kind, &kReservedWord, &fyk, &fs, &epsSu, &status);
    EXPECT_EQ(status, 0) << r.clause;
    ExpectMaterialNear(fyk, r.fyk, r.clause);
    ExpectMaterialNear(fs, r.fs, r.clause);
    ExpectMaterialNear(epsSu, r.epsSu, r.clause);
  }
  float modulus = 0;
  VBC_6_2_2(&modulus);
  EXPECT_EQ(modulus, 200000.0f) << "6.2.2";
  const float fyk = 400;
  const int32_t design = 0;
  float fs = 0, gammaS = 0;
  VBC_6_2_1(&fyk, &design, &kReservedWord, &fs, &gammaS);
  ExpectMaterialNear(gammaS, 1.15, "6.2.1 design factor");
}

TEST(VbcReinforcingSteel, ClassDerivedFromStrengthAndYieldStrain) {
  // With class 0 the strength selects the class, and the class then replaces the strength: 300
  // falls in class 2 and comes back as 400, 600 falls in class 4 and comes back as 500. The yield
  // strain uses this new strength, 400 / 1.15 / 200000 = 0.00174, not the one passed in.
  struct Row {
    const char* clause;
    int32_t classIn;
    float fykIn;
    int32_t steelClass;
    float fyk, epsS, epsSu;
  } rows[] = {
      {"6.2.5 fyk 450 gives class 4, table strength 500; eps = 434.78 / 200000", 0, 450, 4, 500.0f, 0.0021739130f,
       0.0275f},
      {"6.2.5 fyk 600 above 500 also class 4", 0, 600, 4, 500.0f, 0.0021739130f, 0.0275f},
      {"6.2.5 fyk 220 is class 1: 191.30 / 200000", 0, 220, 1, 220.0f, 0.00095652174f, 0.05f},
      {"6.2.5 fyk 300 is class 2: 347.83 / 200000", 0, 300, 2, 400.0f, 0.0017391304f, 0.04f},
      {"6.2.5 a given class 3 overrides fyk", 3, 100, 3, 500.0f, 0.0021739130f, 0.0325f},
  };
  const int32_t design = 0;
  for (const Row& r : rows) {
    // The routine writes the class it finds back into its argument, so the row's own value must
    // not be passed.
    int32_t steelClass = r.classIn;
    float fyk = r.fykIn, fs = kUntouchedMaterial, epsS = kUntouchedMaterial, epsSu = kUntouchedMaterial;
    int32_t status = -1;
    VBC_6_2_5(&steelClass, &design, &kReservedWord, &fyk, &fs, &epsS, &epsSu, &status);
    EXPECT_EQ(status, 0) << r.clause;
    EXPECT_EQ(steelClass, r.steelClass) << r.clause;
    ExpectMaterialNear(fyk, r.fyk, r.clause);
    ExpectMaterialNear(epsS, r.epsS, r.clause);
    ExpectMaterialNear(epsSu, r.epsSu, r.clause);
  }
}

TEST(VbcReinforcingSteel, UnknownClassOrUnusableStrengthGivesStatusOne) {
  // Classes outside 0 to 5 are refused even with a usable strength. Under class 0 the strength has
  // to be usable itself, because no table value takes its place.
  struct Row {
    const char* what;
    int32_t steelClass;
    float fyk;
  } rows[] = {
      {"class 6", 6, 400}, {"class -1", -1, 400}, {"class 0, strength not a number", 0, kNanMaterial},
      {"class 0, negative strength", 0, -400}, {"class 0, infinite strength", 0, kInfMaterial},
  };
  const int32_t kind = 1;
  for (const Row& r : rows) {
    float fyk = r.fyk, fs = kUntouchedMaterial, epsS = kUntouchedMaterial, epsSu = kUntouchedMaterial;
    int32_t status = -1;
    VBC_6_2_TABEL_12(&r.steelClass, &kind, &kReservedWord, &fyk, &fs, &epsSu, &status);
    EXPECT_EQ(status, 1) << r.what;
    EXPECT_EQ(fs, kUntouchedMaterial) << r.what;
    int32_t steelClass = r.steelClass;
    VBC_6_2_5(&steelClass, &kind, &kReservedWord, &fyk, &fs, &epsS, &epsSu, &status);
    EXPECT_EQ(status, 1) << r.what;
    // A refused call must also leave the class alone, so that class 0 still means "not yet
    // determined" afterwards.
    EXPECT_EQ(steelClass, r.steelClass) << r.what;
    EXPECT_EQ(fs, kUntouchedMaterial) << r.what;
    EXPECT_EQ(epsS, kUntouchedMaterial) << r.what;
    EXPECT_EQ(epsSu, kUntouchedMaterial) << r.what;
  }
}

}  // namespace
