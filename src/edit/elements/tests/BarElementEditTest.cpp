/*
 * Tests the bar tool's value side without a dialog: a survey folds the selected lines into one set
 * of values, and an apply writes a set of values back to them. The tests share a fixture that
 * gives each a new model with two materials and one section, and a helper that draws lines one
 * unit long. The selection flag ties the two halves together, since both the survey and the apply
 * work from the selected lines. Results are read back from the line records, or compared with
 * tables of cases for release codes, effective flags and value lists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/elements/BarElementEdit.h"
#include "edit/elements/ElementStep.h"
#include "edit/elements/ValueLists.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "sections/SzelvenyRec.h"

using geomtest::LineBetween;

namespace {

// Materials and sections are used by number throughout the tests, and the numbers follow the order
// of adding: 1 is the concrete, 2 the steel, and the section is 1.
class BarToolModel : public ::testing::Test {
 public:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    // Starts the tests from an empty undo list; the fault test expects position 0 after its failed
    // step.
    db.UndoManager().Clear();
    // The order counts: S235 has to be the second material, because DefineBeam asks for material 2
    // and one test expects its name in the summary.
    for (const char* name : {"C25/30", "S235"}) {
      TMaterialRec m{};
      m.Kind = std::string(name) == "S235" ? mkSteel : mkConcrete;
      m.Name.Set(name);
      m.Ex = 2e8;
      db.Materials().AddMaterial(m);
    }
    TSzelvenyRec section{};
    section.Name.Set("HEA 200");
    section.A = 5.38e-3;
    section.Width = 0.2;
    section.Height = 0.19;
    db.Sections().AddSection(section);
  }
  // A selected line along x from x0 of the kind, with material and section
  // for a bar.
  int32_t Bar(double x0, uint8_t kind, int32_t material = 1, bool selected = true) {
    // Kinds up to lkRib count as bars and take the material; any other kind gets material 0
    // whatever the caller passes, and skips the section and direction below.
    const int32_t l = LineBetween(db, x0, 0, x0 + 1, 0, kind, kind <= lkRib ? material : 0);
    if (kind <= lkRib) {
      // The record is fetched as a copy, so the changes reach the model only through PutAttr. The
      // tests follow this pattern wherever they alter a line.
      TLineAttrRec a = db.Lines().Attr(l);
      a.Section = 1;
      // Direction 1 makes the first stored node the element's start, so the first release block
      // belongs to the start until a test changes it.
      a.Direction = 1;
      db.Lines().PutAttr(l, a);
    }
    // Written for both values, so a caller can also ask for a line that the survey and the apply
    // pass over.
    db.Lines().SetFlag(l, kFlagsSelected, selected);
    return l;
  }
  void Put(int32_t l, const TLineAttrRec& a) { db.Lines().PutAttr(l, a); }
  TLineAttrRec AttrOf(int32_t l) { return db.Lines().Attr(l); }
  // A complete set for define mode (0): steel, the only section, and 0 for the local x and z
  // reference. Tests that need another kind change just that field of the result.
  TBarValues DefineBeam() {
    TBarValues v;
    v.Mode = 0;
    v.Kind = lkBeam;
    v.Material = 2;
    v.Section = 1;
    v.LocalX = 0;
    v.ZReference = 0;
    return v;
  }
  TKorvDataBase db;
};

}  // namespace

// One plain line among the selection is enough for define mode; modify mode needs bars alone. The
// material is folded from the bars only: a beam of material 1 beside a plain line still gives 1,
// not a difference.
TEST_F(BarToolModel, TheSurveyChoosesDefineOrModifyAndFoldsTheSelection) {
  struct Case {
    const char* name;
    std::vector<uint8_t> kinds;
    std::vector<int32_t> materials;
    // Material is the common number, -1 when the bars differ and -2 when no bar is selected. The
    // modify kind is -1 for mixed kinds or no bars, where the define kind falls back to the beam.
    int32_t mode, kindSummary, material, modKind, defKind;
    bool modifyAllowed;
  };
  const Case cases[] = {
      {"plain lines only", {lkPlain, lkPlain}, {0, 0}, 0, 0, -2, -1, lkBeam, false},
      {"two beams alike", {lkBeam, lkBeam}, {1, 1}, 1, 3, 1, lkBeam, lkBeam, true},
      {"beams of two materials", {lkBeam, lkBeam}, {1, 2}, 1, 3, -1, lkBeam, lkBeam, true},
      {"a truss and a beam", {lkTruss, lkBeam}, {2, 2}, 1, 1, 2, -1, lkBeam, true},
      {"a beam and a plain line", {lkBeam, lkPlain}, {1, 0}, 0, 3, 1, lkBeam, lkBeam, true},
      {"ribs only", {lkRib, lkRib}, {1, 1}, 1, 4, 1, lkRib, lkRib, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the lines of the previous case, which would otherwise be surveyed along with this
    // one.
    db.Clear();
    // A spacing of 3 keeps the lines, each of length 1, from touching or sharing nodes.
    for (size_t k = 0; k < c.kinds.size(); ++k) Bar(double(3 * k), c.kinds[k], c.materials[k]);
    const TBarSurvey s = SurveyBarSelection(db);
    EXPECT_EQ(s.Selected, int32_t(c.kinds.size()));
    EXPECT_EQ(s.Mode(), c.mode);
    EXPECT_EQ(s.KindSummary, c.kindSummary);
    EXPECT_EQ(s.Material, c.material);
    EXPECT_EQ(s.ModKind(), c.modKind);
    EXPECT_EQ(s.DefKind(), c.defKind);
    EXPECT_EQ(s.ModifyAllowed(), c.modifyAllowed);
  }
}

// A property shared in part is reported in part: the survey can say that trusses agree on being
// nonlinear while they differ on the direction.
TEST_F(BarToolModel, TheSurveyKeepsStatesApartFromValuesAndTakesAnAutomaticReferenceAsADifference) {
  const int32_t t1 = Bar(0, lkTruss), t2 = Bar(3, lkTruss);
  TLineAttrRec a = AttrOf(t1);
  // Behaviours 1 and 2 are both nonlinear but act in opposite directions, so Nonlinear folds to 1
  // and TensionOnly to -1. The equal limits of 40 stay a plain 40.
  a.Truss.Behaviour = 1;
  a.Truss.LimitForce = 40;
  Put(t1, a);
  a = AttrOf(t2);
  a.Truss.Behaviour = 2;
  a.Truss.LimitForce = 40;
  Put(t2, a);
  TBarSurvey s = SurveyBarSelection(db);
  EXPECT_EQ(s.Nonlinear, 1);
  EXPECT_EQ(s.TensionOnly, -1);
  EXPECT_EQ(s.ForceLimit, 40);
  EXPECT_EQ(s.ZReference, 0);  // trusses with the automatic reference agree

  db.Clear();
  Bar(0, lkBeam);
  Bar(3, lkBeam);
  s = SurveyBarSelection(db);
  // Unlike the trusses above, two beams with the same automatic reference do not give 0: the
  // survey reports -1, as it would for differing values.
  EXPECT_EQ(s.ZReference, -1);
  EXPECT_EQ(s.FirstZReference, -1);
  // Agreement 1 means that the beams share their releases, so the code can be read; here neither
  // beam has any.
  EXPECT_EQ(s.Sets[0].Agreement, 1);
  EXPECT_EQ(ReleaseCodeOfSet(s.Sets[0], false), "000000");
}

// A beam stores its releases per stored node, while the dialog speaks of start and end. The sets
// are different readings of the same two blocks, and the flag passed to ReleaseCodeOfSet chooses
// the end instead of the start.
TEST_F(BarToolModel, ReleaseSetsFollowTheDirectionAndTurnBlankWhenTheBeamsDiffer) {
  const int32_t b1 = Bar(0, lkBeam), b2 = Bar(3, lkBeam);
  TLineAttrRec a = AttrOf(b1);
  // Within a block, place 4 is the rotation about y and place 5 the rotation about z. Connection 1
  // reads as X and 2 as F, so this block gives 0000FX.
  a.Beam.Ends[1][5].Connection = 1;  // hinge z at the second stored node
  a.Beam.Ends[1][4].Connection = 2;
  a.Beam.Ends[1][4].Stiffness = 500;
  Put(b1, a);
  // Leaves one beam in the survey, so that nothing can disagree yet.
  db.Lines().SetFlag(b2, kFlagsSelected, false);
  TBarSurvey s = SurveyBarSelection(db);
  EXPECT_EQ(ReleaseCodeOfSet(s.Sets[0], false), "000000");
  EXPECT_EQ(ReleaseCodeOfSet(s.Sets[0], true), "0000FX");
  // Set 2 takes the second stored block as the start, although this beam runs from its first node.
  EXPECT_EQ(ReleaseCodeOfSet(s.Sets[2], false), "0000FX");
  // The values hold four numbers for the start and then four for the end, so index 4 is the first
  // of the end.
  EXPECT_EQ(s.Sets[0].Values[4], 500);  // end, stiffness about y
  // Stored the other way round, the same blocks read from the element's start.
  a.Direction = 2;
  Put(b1, a);
  // A survey is a snapshot; after each change to a record or the selection it has to be taken
  // again.
  s = SurveyBarSelection(db);
  EXPECT_EQ(ReleaseCodeOfSet(s.Sets[0], false), "0000FX");
  EXPECT_EQ(ReleaseCodeOfSet(s.Sets[1], true), "0000FX");
  // The second beam has no releases, so adding it makes the two disagree. The code then turns into
  // six blanks and the values into -1, and neither beam's data is shown as common.
  db.Lines().SetFlag(b2, kFlagsSelected, true);
  s = SurveyBarSelection(db);
  EXPECT_EQ(s.Sets[1].Agreement, -1);
  EXPECT_EQ(ReleaseCodeOfSet(s.Sets[1], false), "      ");
  EXPECT_EQ(s.Sets[1].Values[4], -1);
}

// F is accepted only in the last two places, the rotations about y and z: 0X0XFF passes, while
// 000F00 fails on torsion. Blanks are allowed too, all through or just in front, but the length
// must be exactly six.
TEST_F(BarToolModel, ReleaseCodesAreSixCharactersWithSemiRigidOnlyInBending) {
  const std::pair<const char*, bool> cases[] = {
      {"000000", true}, {"0X0XFF", true}, {"      ", true}, {" 0000X", true},
      {"F00000", false}, {"00000", false}, {"0000001", false}, {"0000Y0", false}, {"000F00", false},
  };
  for (const auto& [code, ok] : cases) EXPECT_EQ(IsReleaseCode(code), ok) << "'" << code << "'";
}

// The start code goes to block 1 under direction 1 and to block 2 under direction 2. A code with a
// blank in front writes nothing, so its block keeps what it had.
TEST_F(BarToolModel, ReleaseCodesGoIntoTheBlockOfTheElementsEnds) {
  struct Case {
    const char* name;
    uint8_t direction;  // 1 first stored node is the start, 2 the second
    const char *start, *end;
    const char *block1, *block2;  // kinds after the apply, "0", "X", "F" per place
  };
  const Case cases[] = {
      {"forward", 1, "00000X", "0000F0", "00000X", "0000F0"},
      {"start-end code 2 stores the start code in block 2", 2, "00000X", "0000F0", "0000F0", "00000X"},
      {"a blank start leaves that block", 1, " 0000X", "0000XX", "000X00", "0000XX"},
      {"a blank end under code 2 leaves block 1", 2, "0000XX", "      ", "000X00", "0000XX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.Clear();
    const int32_t l = Bar(0, lkBeam);
    TLineAttrRec a = AttrOf(l);
    a.Direction = c.direction;
    // Gives both blocks a recognisable history: 000X00 after the apply means block 1 was left
    // alone, anything else that it was overwritten.
    a.Beam.Ends[0][3].Connection = 1;  // what a blank leaves: torsion released at block 1
    Put(l, a);
    TBarValues v;
    v.Mode = 1;
    v.Kind = lkBeam;
    // Leaves the direction as stored above; changing it here would change which block receives
    // which code.
    v.LocalX = -1;
    v.StartCode = c.start;
    v.EndCode = c.end;
    // Stiffnesses are offered for both ends in all cases, so whether one is stored depends on the
    // code alone.
    v.ReleaseValues = {800, 900, 0, 0, 800, 900, 0, 0};
    const TElementApplyResult r = ApplyBarValues(db, v);
    EXPECT_EQ(r.Count, 1);
    const TLineAttrRec after = AttrOf(l);
    for (int e = 0; e < 2; ++e) {
      std::string kinds;
      // The connection number indexes the letters, so 0, 0, 0, 0, 2, 0 becomes 0000F0. It must
      // stay within 0 to 2 for this to give a letter.
      for (int k = 0; k < 6; ++k) kinds += "0XF"[after.Beam.Ends[e][k].Connection];
      EXPECT_EQ(kinds, e == 0 ? c.block1 : c.block2) << "block " << e + 1;
    }
  }
  // A semi-rigid rotation takes its stiffness, a rigid one none.
  const TLineAttrRec after = AttrOf(1);
  // In the last case the start code 0000XX lands in block 2, so this place is fully released and
  // the 800 offered for it is not stored.
  EXPECT_EQ(double(after.Beam.Ends[1][4].Stiffness), 0);
}

// The two directions are not alike: becoming a beam wipes the truss data, while becoming a truss
// leaves the beam's end releases in the record.
TEST_F(BarToolModel, ChangingTheKindClearsOrKeepsWhatTheOtherKindLeft) {
  // Truss to beam: the nonlinearity and the force limit go.
  const int32_t t = Bar(0, lkTruss);
  TLineAttrRec a = AttrOf(t);
  a.Truss.Behaviour = 1;
  a.Truss.LimitForce = 25;
  Put(t, a);
  // Define mode also works on a line that is a bar already, and turns it into the kind asked for.
  TElementApplyResult r = ApplyBarValues(db, DefineBeam());
  EXPECT_TRUE(r.Changed);
  EXPECT_EQ(db.Lines().GetKind(t), lkBeam);
  a = AttrOf(t);
  EXPECT_EQ(a.Truss.Behaviour, 0);
  EXPECT_EQ(double(a.Truss.LimitForce), 0);
  EXPECT_EQ(Val(a.Material), 2);

  // Beam to truss: the releases stay.
  db.Clear();
  const int32_t b = Bar(0, lkBeam);
  a = AttrOf(b);
  a.Beam.Ends[1][5].Connection = 1;
  Put(b, a);
  TBarValues v = DefineBeam();
  v.Kind = lkTruss;
  r = ApplyBarValues(db, v);
  EXPECT_EQ(db.Lines().GetKind(b), lkTruss);
  // The line is a truss now, yet the hinge set before is still in its record.
  EXPECT_EQ(Val(AttrOf(b).Beam.Ends[1][5].Connection), 1);
}

TEST_F(BarToolModel, RigidBodyLinesAreSkippedAndCounted) {
  const int32_t free1 = Bar(0, lkPlain), rigid = Bar(3, lkPlain), free2 = Bar(6, lkPlain);
  // Line numbers start at 1 and the records at index 0, hence the subtraction.
  db.Lines().FpAttrs().Records()[rigid - 1].RigidBody = 1;
  const TBarSurvey s = SurveyBarSelection(db);
  EXPECT_EQ(s.RigidCount, 1);
  // One rigid body line does not block the tool as long as other selected lines can be changed.
  EXPECT_TRUE(s.Editable());
  const TElementApplyResult r = ApplyBarValues(db, DefineBeam());
  // The count covers the lines written, 2 of the 3 selected, and the summary below repeats it.
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(db.Lines().GetKind(free1), lkBeam);
  EXPECT_EQ(db.Lines().GetKind(free2), lkBeam);
  EXPECT_EQ(db.Lines().GetKind(rigid), lkPlain);
  // The summary is made of the count, the kind's name from the program texts, the section and the
  // material.
  EXPECT_EQ(r.Summary, "2x (" + ProgramText(3966) + "; HEA 200; S235)");

  // With only the rigid body line left in the selection there is nothing to edit.
  db.Lines().SetFlag(free1, kFlagsSelected, false);
  db.Lines().SetFlag(free2, kFlagsSelected, false);
  EXPECT_FALSE(SurveyBarSelection(db).Editable());
}

// Values that are not set stand for unticked boxes. Only the material is given here, so the kind,
// section and reference of each bar must come through unchanged.
TEST_F(BarToolModel, ModifyModeWritesOnlyTheTickedPropertiesOfBarElements) {
  const int32_t b1 = Bar(0, lkBeam, 1), b2 = Bar(3, lkTruss, 1), plain = Bar(6, lkPlain);
  TLineAttrRec before = AttrOf(b1);
  // A reference other than the default, so that an apply writing every field would show.
  before.ZReference = 2;
  Put(b1, before);
  TBarValues v;
  v.Mode = 1;
  // No kind is asked for, so the truss stays a truss beside the beam.
  v.Kind = -1;
  v.Material = 2;
  const TElementApplyResult r = ApplyBarValues(db, v);
  // The plain line is selected too, but modify mode neither counts it nor turns it into a bar.
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(Val(AttrOf(b1).Material), 2);
  EXPECT_EQ(Val(AttrOf(b2).Material), 2);
  EXPECT_EQ(Val(AttrOf(b1).ZReference), 2);
  EXPECT_EQ(Val(AttrOf(b1).Section), 1);
  EXPECT_EQ(db.Lines().GetKind(b2), lkTruss);
  EXPECT_EQ(db.Lines().GetKind(plain), lkPlain);
  // The same values again change nothing.
  EXPECT_FALSE(ApplyBarValues(db, v).Changed);
}

// The flags tell which properties an apply would write. The cases are copies of one another with a
// field or two altered, so a difference between two results points to the altered field.
TEST_F(BarToolModel, EffectiveFlagsFollowTheDialog) {
  struct Case {
    const char* name;
    TBarValues v;
    uint16_t flags;
  };
  TBarValues linear;
  linear.Mode = 0;
  TBarValues tension = linear;
  tension.Nonlinear = 1;
  tension.Direction = 1;
  tension.ForceLimit = 10;
  TBarValues noDirection = tension;
  // Without a direction only 0x80 goes: 0x1FF becomes 0x17F, and the limit keeps its 0x100.
  noDirection.Direction = 0;
  TBarValues noLimit = tension;
  // A negative limit means none, which takes 0x100 away: 0x1FF becomes 0xFF, the same as the
  // linear case.
  noLimit.ForceLimit = -1;
  TBarValues modify;
  modify.Mode = 1;
  modify.Kind = lkTruss;
  modify.Material = 1;
  modify.LocalX = 2;
  modify.Nonlinear = -1;
  TBarValues modifyLimit = modify;
  // Switching the nonlinearity on in modify mode adds the direction's 0x80 and the limit's 0x100
  // to 0x05, which gives 0x185.
  modifyLimit.Nonlinear = 1;
  modifyLimit.Direction = 2;
  modifyLimit.LimitBox = 1;
  modifyLimit.ForceLimit = 5;
  TBarValues modifyBeam = modify;
  modifyBeam.Kind = lkBeam;
  // F is not allowed in the first place, so this is no release code and adds no flag; the result
  // stays at 0x05.
  modifyBeam.StartCode = "F00000";
  const Case cases[] = {
      {"define, linear", linear, 0xFF},
      {"define, tension only with a limit", tension, 0x1FF},
      {"define, nonlinear without a direction", noDirection, 0x17F},
      {"define, nonlinear without a limit", noLimit, 0xFF},
      {"modify, nonlinearity greyed", modify, 0x05},
      {"modify, compression only with a limit", modifyLimit, 0x185},
      {"modify, beam with a code that is none", modifyBeam, 0x05},
  };
  for (const Case& c : cases) EXPECT_EQ(BarEffectiveFlags(c.v), c.flags) << c.name;
}

// Values closer than 0.01 count as one. Stiffnesses come sorted, limit moments in the order in
// which the lines hold them.
TEST_F(BarToolModel, ValueListsAreSortedOrKeepTheOrderFound) {
  // 100.004 is met before 100, yet the list keeps 100, the smaller of the two.
  const double stiffnesses[] = {300, 100.004, 100, 200};
  // 50.005 folds into the 50 found first. The 0 in second place of the result comes from the
  // untouched releases that follow the 50 in the first beam.
  const double limits[] = {50, 10, 50.005, 30};
  for (int k = 0; k < 4; ++k) {
    const int32_t b = Bar(3.0 * k, lkBeam);
    TLineAttrRec a = AttrOf(b);
    a.Beam.Ends[0][4].Stiffness = stiffnesses[k];
    a.Beam.Ends[0][4].LimitMoment = limits[k];
    Put(b, a);
  }
  const int32_t rib = Bar(20, lkRib);
  TLineAttrRec a = AttrOf(rib);
  a.Rib.EccentricityZ = -0.1f;
  Put(rib, a);
  const TBarValueLists lists = BarValueLists(db);
  EXPECT_EQ(lists.Stiffnesses, (std::vector<double>{0, 100, 200, 300}));
  EXPECT_EQ(lists.LimitMoments, (std::vector<double>{50, 0, 10, 30}));
  ASSERT_EQ(lists.Eccentricities.size(), 2u);
  // Compared as floats because the record stores the eccentricity as one, and -0.1f widened to
  // double is not exactly -0.1.
  EXPECT_FLOAT_EQ(float(lists.Eccentricities[0]), -0.1f);
  EXPECT_EQ(lists.Eccentricities[1], 0);
  // The model has beams and a rib but no truss, so no force limit is found, not even a 0.
  EXPECT_TRUE(lists.ForceLimits.empty());
  // 5.001 and 1.002 fold into the 5 and 1 before them, and -1 is left out as it lies below the 0
  // passed last.
  EXPECT_EQ(DistinctInOrder({5, 1, 5.001, 1.002, -1}, 0.01, 0), (std::vector<double>{5, 1}));
}

// The model must come back whole when an apply fails halfway: kinds, records and undo list.
TEST_F(BarToolModel, AFaultInTheMiddleOfAnApplyLeavesTheModelAsItWas) {
  for (int k = 0; k < 4; ++k) Bar(3.0 * k, lkPlain);
  const TLineAttrRec before = AttrOf(1);
  int notices = 0;
  db.OnChangeNotify = [&](TDBChangeSet&) {
    // Failing on the third notice rather than the first lets the apply get under way, so there is
    // something to take back.
    if (++notices == 3) throw std::runtime_error("disk full");
  };
  {
    TElementStep step(db.UndoManager(), "Bars");
    // The exception passes on to the caller after the roll-back, and the step is closed by then.
    EXPECT_THROW(RunAllOrNothing(step, [&] { ApplyBarValues(db, DefineBeam()); }), std::runtime_error);
    EXPECT_FALSE(step.Open());
  }
  // The handler holds a reference to this test's local counter while the model lives on until the
  // fixture goes, so it is taken off here.
  db.OnChangeNotify = nullptr;
  for (int64_t l = 1; l <= 4; ++l) EXPECT_EQ(db.Lines().GetKind(l), lkPlain) << l;
  // Comparing the bytes of the whole record also catches a change in a field that no test names.
  EXPECT_EQ(std::memcmp(&before, &db.Lines().Attr(1), sizeof before), 0);
  // A step that failed leaves nothing to undo.
  EXPECT_EQ(db.UndoManager().Position(), 0);
}
