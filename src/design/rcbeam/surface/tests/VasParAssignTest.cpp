// The reinforcement parameter tools' model side: the dialog starts from what
// the selected elements share, with covers proposed from the thickness; an
// assignment writes the selected elements of the kinds the code designs,
// keeps their own thickness when asked, never takes an engineer's
// parameters from an element of another kind, and names itself for undo.
#include "design/rcbeam/surface/VasParAssign.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

class VasParAssignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.AttachDesignCode(db.CreateDesignCode(dcHungarian));
    fixture::BuildGrid(db, 4, 2, false);  // three elements in a row
    ASSERT_EQ(db.Surfaces().Count(), 3);
  }
  void SetElement(int64_t i, uint8_t kind, float thickness, bool selected = true) {
    TSurfaceRec s = db.Surfaces().Surface(i);
    s.Kind = kind;
    s.Thickness = thickness;
    db.Surfaces().PutSurface(i, s);
    db.Surfaces().SetFlag(i, kFlagsSelected, selected);
  }
  TReinforcementParamRec Params(int64_t i) {
    TReinforcementParamRec r{};
    db.Surfaces().Params().GetParams(i, r);
    return r;
  }
  static TReinforcementParamRec Assigned(float thickness, float eccentricity, float cover) {
    TReinforcementParamRec r{};
    r.Defined = 1;
    r.Thickness = thickness;
    r.SetFloatAt(kVasParEccPos, eccentricity);
    r.SetFloatAt(kVasParEccNeg, eccentricity);
    for (int32_t o : {kVasParCoverXTop, kVasParCoverXBottom, kVasParCoverYTop, kVasParCoverYBottom})
      r.SetFloatAt(o, cover);
    return r;
  }
  uint8_t Designed() { return VasParDesignedKinds(db.DesignCode()); }
  TKorvDataBase db;
};

}  // namespace

TEST_F(VasParAssignTest, TheCodeDesignsMembranesPlatesAndShells) {
  EXPECT_EQ(Designed(), (1u << 1) | (1u << 3) | (1u << 4));
  EXPECT_FALSE(VasParKindIn(Designed(), ekPlaneStrain));
  EXPECT_FALSE(VasParKindIn(Designed(), 200));  // a damaged kind byte is no designed kind
}

// Three elements of 0.2 m without parameters: h = 0.2 and covers of 0.02 m;
// at 0.04 m the covers are d/4 = 0.01 m (0.04 is not above 0.04).
TEST_F(VasParAssignTest, DialogProposesThicknessAndCovers) {
  const struct {
    float thickness, cover;
  } cases[] = {{0.2f, 0.02f}, {0.04f, 0.01f}, {0.041f, 0.02f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    for (int64_t i = 1; i <= 3; ++i) SetElement(i, ekPlate, c.thickness);
    const TVasParMerged m = MergeSelectedVasPar(db, Designed());
    const TReinforcementParamRec r = VasParDialogRecord(m, dcHungarian);
    EXPECT_FLOAT_EQ(r.Thickness, c.thickness);
    for (int32_t o : {kVasParCoverXTop, kVasParCoverXBottom, kVasParCoverYTop, kVasParCoverYBottom})
      EXPECT_FLOAT_EQ(r.FloatAt(o), c.cover) << c.thickness;
    // No element gave eccentricities: the state stands in the field.
    EXPECT_FLOAT_EQ(r.FloatAt(kVasParEccPos), -2.0f);
    EXPECT_EQ(m.Kinds, 1u << ekPlate);
  }
}

TEST_F(VasParAssignTest, MergeMarksDifferencesAndDeselectsOtherKinds) {
  SetElement(1, ekPlate, 0.2f);
  SetElement(2, ekShell, 0.3f);
  SetElement(3, ekPlaneStrain, 0.1f);
  db.Surfaces().Params().PutParams(1, Assigned(0.25f, 0.1f, 0.03f));
  db.Surfaces().Params().PutParams(2, Assigned(0.25f, 0.1f, 0.04f));
  const TVasParMerged m = MergeSelectedVasPar(db, Designed());
  EXPECT_FLOAT_EQ(m.Thickness, 0.25f);  // the parameter thickness, not the element's
  EXPECT_FLOAT_EQ(m.MinThickness, 0.25f);
  EXPECT_EQ(m.StateAt(kVasParEccPos), kVasParSame);
  EXPECT_FLOAT_EQ(m.Record.FloatAt(kVasParEccPos), 0.1f);
  EXPECT_EQ(m.StateAt(kVasParCoverXTop), kVasParMixed);
  EXPECT_EQ(m.Kinds, (1u << ekPlate) | (1u << ekShell));
  EXPECT_FALSE(db.Surfaces().HasFlag(3, kFlagsSelected));
  // Mixed covers are proposed again from the thickness.
  EXPECT_FLOAT_EQ(VasParDialogRecord(m, dcHungarian).FloatAt(kVasParCoverXTop), 0.02f);

  SetElement(1, ekPlate, 0.2f);
  SetElement(2, ekPlate, 0.3f);
  const TVasParMerged mixed = MergeSelectedVasPar(db, Designed());
  EXPECT_FLOAT_EQ(mixed.Thickness, 0.25f);
  db.Surfaces().Params().PutParams(2, TReinforcementParamRec{});
  const TVasParMerged own = MergeSelectedVasPar(db, Designed());
  EXPECT_FLOAT_EQ(own.Thickness, -1.0f);  // 0.25 from the parameters, 0.3 of the element
  EXPECT_FLOAT_EQ(own.MinThickness, 0.25f);
}

// The Romanian factors start at 1 when no element gave them.
TEST_F(VasParAssignTest, RomanianFactorsStartAtOne) {
  SetElement(1, ekPlate, 0.2f);
  const TVasParMerged m = MergeSelectedVasPar(db, Designed());
  EXPECT_FLOAT_EQ(VasParDialogRecord(m, dcRomanian).FloatAt(kVasParRomanianMbc), 1.0f);
  EXPECT_FLOAT_EQ(VasParDialogRecord(m, dcRomanian).FloatAt(kVasParRomanianMbt), 1.0f);
  EXPECT_FLOAT_EQ(VasParDialogRecord(m, dcHungarian).FloatAt(kVasParRomanianMbc), -2.0f);
}

// A pick of an element with eccentricities 0.1 while the selection holds no
// shell brings 0; without plates or shells the covers are 0 as well.
TEST_F(VasParAssignTest, PickedRecordDropsSwitchedOffFields) {
  const TReinforcementParamRec picked = Assigned(0.2f, 0.1f, 0.03f);
  const TReinforcementParamRec plate = VasParPickedRecord(picked, false, true);
  EXPECT_FLOAT_EQ(plate.FloatAt(kVasParEccPos), 0.0f);
  EXPECT_FLOAT_EQ(plate.FloatAt(kVasParEccNeg), 0.0f);
  EXPECT_FLOAT_EQ(plate.FloatAt(kVasParCoverYBottom), 0.03f);
  const TReinforcementParamRec membrane = VasParPickedRecord(picked, false, false);
  EXPECT_FLOAT_EQ(membrane.FloatAt(kVasParCoverXTop), 0.0f);
  EXPECT_FLOAT_EQ(VasParPickedRecord(picked, true, true).FloatAt(kVasParEccPos), 0.1f);
}

TEST_F(VasParAssignTest, AssignmentWritesTheSelectedDesignedElements) {
  SetElement(1, ekPlate, 0.2f);
  SetElement(2, ekPlate, 0.2f, false);
  SetElement(3, ekShell, 0.2f);
  const TVasParApplied a = ApplyVasPar(db, Assigned(0.22f, 0.0f, 0.025f), Designed());
  EXPECT_EQ(a.Elements, 2);
  EXPECT_EQ(a.Domains, 0);
  EXPECT_EQ(Params(1).Defined, 1);
  EXPECT_FLOAT_EQ(Params(1).Thickness, 0.22f);
  EXPECT_FLOAT_EQ(Params(3).FloatAt(kVasParCoverYTop), 0.025f);
  EXPECT_EQ(Params(2).Defined, 0);
  // Two elements: the count, then the code's words in parentheses.
  ASSERT_FALSE(a.Description.empty());
  EXPECT_EQ(a.Description.rfind("2x (", 0), 0u) << a.Description;
  EXPECT_EQ(a.Description.back(), ')');
}

// Thickness 0 in the dialog: each element keeps its own (its parameter
// thickness when it had parameters).
TEST_F(VasParAssignTest, ThicknessZeroKeepsEachElementsOwn) {
  SetElement(1, ekPlate, 0.2f);
  SetElement(2, ekPlate, 0.3f);
  db.Surfaces().Params().PutParams(2, Assigned(0.35f, 0.0f, 0.03f));
  ApplyVasPar(db, Assigned(0.0f, 0.0f, 0.04f), Designed());
  EXPECT_FLOAT_EQ(Params(1).Thickness, 0.2f);
  EXPECT_FLOAT_EQ(Params(2).Thickness, 0.35f);
  EXPECT_FLOAT_EQ(Params(2).FloatAt(kVasParCoverXTop), 0.04f);
  EXPECT_EQ(Params(1).Defined, 1);
}

// An element of a kind the code does not design keeps the parameters an
// engineer gave it (it is not emptied by an assignment to its neighbours).
TEST_F(VasParAssignTest, ElementOfAnotherKindKeepsItsParameters) {
  SetElement(1, ekPlate, 0.2f);
  SetElement(2, ekPlaneStrain, 0.2f);
  const TReinforcementParamRec own = Assigned(0.3f, 0.0f, 0.05f);
  db.Surfaces().Params().PutParams(2, own);
  const TVasParApplied a = ApplyVasPar(db, Assigned(0.2f, 0.0f, 0.02f), Designed());
  EXPECT_EQ(a.Elements, 1);
  const TReinforcementParamRec kept = Params(2);
  EXPECT_EQ(kept.Defined, 1);
  EXPECT_FLOAT_EQ(kept.Thickness, 0.3f);
  EXPECT_FLOAT_EQ(kept.FloatAt(kVasParCoverXTop), 0.05f);
}

TEST_F(VasParAssignTest, StepTextNamesCountsAndDomains) {
  EXPECT_EQ(VasParStepText(1, 0, "C20; 0.2"), "C20; 0.2");
  EXPECT_EQ(VasParStepText(5, 0, "C20"), "5x (C20)");
  EXPECT_EQ(VasParStepText(5, 0, ""), "");
  const std::string withDomains = VasParStepText(5, 2, "C20");
  EXPECT_EQ(withDomains.rfind("; ", 0), 0u) << withDomains;
  EXPECT_EQ(withDomains.substr(withDomains.size() - 6), " (C20)");
}
