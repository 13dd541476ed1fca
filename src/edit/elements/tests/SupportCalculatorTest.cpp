// The support stiffness calculator against the closed forms of a column
// (local and global axes, every hinge code) and of a wall strip, and its
// refusal of values that would not be finite.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "edit/elements/frmSuppSzam.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

// All values differ, above all Iy and Iz, so a formula that takes the wrong section property or
// swaps the two bending axes gives a different number.
constexpr double kColumnE = 3.1e7, kColumnNu = 0.2, kColumnA = 0.16, kColumnIt = 3.6e-3, kColumnIy = 2.1e-3,
                 kColumnIz = 1.3e-3;

// The calculator form on a model with one material and one section, each of which is item 0 of its
// combo. Tests that need others add them and fill the lists again through Open.
class SupportCalculator : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    CreateQuantityObjects();
    db.Create();
    AddMaterial("C30/37", kColumnE, kColumnNu);
    TSzelvenyRec s{};
    s.Name.Set("40x40");
    s.A = kColumnA;
    s.It = kColumnIt;
    s.Iy = kColumnIy;
    s.Iz = kColumnIz;
    db.Sections().AddSection(s);
    f = NewForm<TfrmSuppSzam>(nullptr);
    // The form only points to the model, which is a fixture member and so still exists when
    // TearDown frees the form.
    f->Model = &db;
  }
  void TearDown() override {
    f->Free();
    // Lets pending messages run while the quantity objects still exist.
    Application->ProcessMessages();
    FreeQuantityObjects();
  }
  void AddMaterial(const char* name, double e, double nu) {
    TMaterialRec m{};
    m.Kind = 2;
    m.Name.Set(name);
    m.Ex = e;
    m.Poisson = nu;
    db.Materials().AddMaterial(m);
  }
  // Sets the form up as its caller would. Mode and axes come first, then the lists, and
  // ShowStiffness last, so that it works on the new choices; sections matter to a column only.
  void Open(bool column, bool global) {
    f->SetColumnMode(column);
    f->SetGlobal(global);
    f->FillMaterials();
    if (column) f->FillSections();
    f->ShowStiffness();
  }
  // Compares by ratio, since the stiffnesses differ by orders of magnitude and a fixed tolerance
  // would suit only some. An expected 0, as with hinges at both ends, cannot be divided by and has
  // to match exactly.
  void ExpectNear(const std::array<double, 6>& got, const std::array<double, 6>& want, const std::string& what) {
    for (size_t k = 0; k < 6; ++k) {
      if (want[k] == 0) {
        EXPECT_EQ(got[k], 0) << what << " " << k;
      } else {
        EXPECT_NEAR(got[k] / want[k], 1.0, 1e-12) << what << " " << k;
      }
    }
  }
  TKorvDataBase db;
  TfrmSuppSzam* f = nullptr;
};

TEST_F(SupportCalculator, AColumnGivesTheClosedFormsForEveryHingeCode) {
  const double L = 3.5, L3 = L * L * L;
  // Hinge code 2 * end 1 + end 2: translational and rotational factors.
  const double kt[4] = {12, 3, 3, 0}, kr[4] = {4, 3, 0, 0};
  for (const bool global : {false, true}) {
    for (int y = 0; y < 4; ++y) {
      // Pairs each y code with z code 0 and with its complement 3 - y. Each code thus occurs on
      // both axes, without running all sixteen pairs.
      for (int z : {0, 3 - y}) {
        Open(true, global);
        f->lmOszlopL->SetValueExt(L);
        // Bit 2 of the code is the hinge at end 1 and bit 1 the hinge at end 2, so code 2 presses
        // the first button only.
        f->sbOy1->SetDown(y & 2);
        f->sbOy2->SetDown(y & 1);
        f->sbOz1->SetDown(z & 2);
        f->sbOz2->SetDown(z & 1);
        std::array<double, 6> r{};
        ASSERT_TRUE(f->GetStiffness(r));
        // Fixed ends give 12EI/L^3 and 4EI/L, one hinge 3 and 3 or 0, two hinges nothing. The
        // axial term is EA/L = 3.1e7 * 0.16 / 3.5, about 1.417e6, and the torsion uses G = E /
        // (2(1 + nu)).
        const std::array<double, 6> local{
            kColumnE * kColumnA / L,           kt[y] * kColumnE * kColumnIz / L3,
            kt[z] * kColumnE * kColumnIy / L3, kColumnE * kColumnIt / ((1 + kColumnNu) * 2 * L),
            kr[y] * kColumnE * kColumnIy / L,  kr[z] * kColumnE * kColumnIz / L};
        // The column's own x axis stands upright, so in the global system the axial value moves to
        // z, local y to x and local z to y; the rotations move the same way.
        const std::array<double, 6> want =
            global ? std::array<double, 6>{local[1], local[2], local[0], local[4], local[5], local[3]} : local;
        ExpectNear(r, want, (global ? "global y" : "local y") + std::to_string(y) + " z" + std::to_string(z));
        // Even with hinges everywhere the axial stiffness is above 0, so OK stays available.
        EXPECT_TRUE(f->btnOK->Enabled());
      }
    }
  }
}

TEST_F(SupportCalculator, AWallStripGivesItsClosedFormsInEitherSystem) {
  // Per unit length of wall: I = 0.25^3 / 12, about 0.0013, bends the strip out of its plane. In
  // its plane the strip is 1 wide and d thick, which gives d / 12.
  const double L = 3, d = 0.25, I = d * d * d / 12, L3 = L * L * L;
  const double kt[4] = {12, 3, 3, 0}, kr[4] = {4, 3, 0, 0};
  for (int h = 0; h < 4; ++h) {
    std::array<double, 6> seen[2];
    for (const bool global : {false, true}) {
      Open(false, global);
      f->lmLFal->SetValueExt(L);
      f->lmdFal->SetValueExt(d);
      f->sbF1->SetDown(h & 2);
      f->sbF2->SetDown(h & 1);
      // The flag is the index: 0 holds the local result, 1 the global one.
      ASSERT_TRUE(f->GetStiffness(seen[global]));
    }
    // The upright stiffness Ed/L is third, also in the local system. The last two rotations have
    // no closed form here and are expected as 1.
    ExpectNear(seen[0],
               {12 * kColumnE * (d / 12) / L3, kt[h] * kColumnE * I / L3, kColumnE * d / L, kr[h] * kColumnE * I / L,
                1.0, 1.0},
               "wall " + std::to_string(h));
    EXPECT_EQ(seen[0], seen[1]);  // a wall is never turned
  }
}

// Both minimums are 0.01: a thickness of 0.001 gives E * 0.01 / 3, and a length of 0 gives EA /
// 0.01 instead of a division by zero.
TEST_F(SupportCalculator, LengthsAndThicknessesBelowTheSmallestAreUsedAsIt) {
  Open(false, true);
  f->lmLFal->SetValueExt(3);
  f->lmdFal->SetValueExt(0.001);
  std::array<double, 6> r{};
  ASSERT_TRUE(f->GetStiffness(r));
  EXPECT_NEAR(r[2] / (kColumnE * 0.01 / 3), 1.0, 1e-12);
  Open(true, false);
  f->lmOszlopL->SetValueExt(0);
  ASSERT_TRUE(f->GetStiffness(r));
  EXPECT_NEAR(r[0] / (kColumnE * kColumnA / 0.01), 1.0, 1e-12);
}

// Infinity and NaN can come from the material, the section or the formula. The form then returns
// false, hands back zeros, shows no result and blocks OK, so such values never get into a support.
TEST_F(SupportCalculator, OnlyFiniteStiffnessesAreShownAndHandedBack) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  AddMaterial("nu -1", kColumnE, -1);  // divides the torsion by zero
  AddMaterial("E inf", inf, 0.2);
  AddMaterial("E nan", nan, 0.2);
  TSzelvenyRec bad{};
  bad.Name.Set("bad");
  bad.A = kColumnA;
  bad.It = nan;
  bad.Iy = kColumnIy;
  bad.Iz = kColumnIz;
  db.Sections().AddSection(bad);
  struct Case {
    bool column;
    int material, section;  // combo items
    bool finite;
  } cases[] = {{true, 0, 0, true},  {true, 1, 0, false}, {true, 2, 0, false},  {true, 3, 0, false},
               {true, 0, 1, false}, {false, 0, 0, true}, {false, 2, 0, false}, {false, 1, 0, true}};
  for (const Case& c : cases) {
    Open(c.column, true);
    TTmrCombo* m = c.column ? f->coOszlopAnyag : f->coFalAnyag;
    m->SetItemIndex(c.material);
    if (c.column) f->coOszlopSzelveny->SetItemIndex(c.section);
    f->ShowStiffness();
    // Filled with 9 so that the zeros expected on failure must have been written by the call.
    std::array<double, 6> r{9, 9, 9, 9, 9, 9};
    EXPECT_EQ(f->GetStiffness(r), c.finite) << c.column << c.material << c.section;
    for (double x : r) EXPECT_TRUE(std::isfinite(x));
    if (!c.finite) {
      EXPECT_EQ(r, (std::array<double, 6>{}));
    }
    EXPECT_EQ(f->btnOK->Enabled(), c.finite) << c.column << c.material << c.section;
    EXPECT_EQ(f->ResultText(1).empty(), !c.finite);
  }
}

TEST_F(SupportCalculator, NoMaterialOrSectionGivesZerosAndNoOk) {
  Open(true, true);
  // Item -1 means nothing is chosen. A material alone is not enough for a column.
  f->coOszlopSzelveny->SetItemIndex(-1);
  f->ShowStiffness();
  std::array<double, 6> r{1, 1, 1, 1, 1, 1};
  EXPECT_FALSE(f->GetStiffness(r));
  EXPECT_EQ(r, (std::array<double, 6>{}));
  EXPECT_FALSE(f->btnOK->Enabled());
  // Without a model the list is emptied instead of keeping the old names, and the form still
  // answers with a refusal.
  f->Model = nullptr;
  f->FillMaterials();
  EXPECT_EQ(f->coOszlopAnyag->Items()->Count(), 0);
  EXPECT_FALSE(f->GetStiffness(r));
}

}  // namespace
