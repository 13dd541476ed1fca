// The spring element tool: define mode turns plain lines into springs with
// every stiffness and limit (surface edges and rigid-body members left, the
// edges counted), modify mode keeps what is not ticked, springs without any
// stiffness are refused and the dialog comes back, the dialog offers only
// references and nodes that fix a local system, keeps itself open on a
// value above the largest stiffness, a pick ended with Esc gives the dialog
// back (also when no element fits), and a fault halfway through the apply
// leaves the model as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/elements/ElementStep.h"
#include "edit/elements/RugoTaszk.h"
#include "edit/elements/SpringElementEdit.h"
#include "edit/elements/frmRugo.h"
#include "edit/elements/tests/ElemToolFixture.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

// The values as define mode hands them over: mode 0, the spring starting at node 1, all six
// stiffnesses and limits given. Limits left out are 0, which stands for no limit, whereas -1 would
// mean "not given" and belongs to modify mode.
TSpringValues DefineSprings(std::array<float, 6> stiffness, std::array<float, 6> limits = {}) {
  TSpringValues v;
  v.Mode = 0;
  v.Record.Direction = 1;
  v.Record.Spring.SystemKind = 1;  // global
  for (size_t k = 0; k < 6; ++k) {
    v.Record.Spring.Stiffness[k] = stiffness[k];
    v.Record.Spring.Limits[k] = limits[k];
  }
  return v;
}

// Modify: only what is given (-1 elsewhere), direction kept.
TSpringValues ModifySprings(std::array<float, 6> stiffness, std::array<float, 6> limits) {
  TSpringValues v;
  v.Mode = 1;
  // Record.Direction is left alone here, so this flag has to tell the apply that the start end of
  // each spring stays as it is.
  v.DirUnchanged = true;
  for (size_t k = 0; k < 6; ++k) {
    v.Record.Spring.Stiffness[k] = stiffness[k];
    v.Record.Spring.Limits[k] = limits[k];
  }
  return v;
}

// Tests of the functions behind the dialog, run straight on a model without any window. The texts
// and quantity objects must be there before an apply, because its summary is built from program
// texts and formatted quantities.
class SpringModel : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    CreateQuantityObjects();
    db.Create();
    // Creating the model may leave entries behind; the tests start from an empty undo list.
    db.UndoManager().Clear();
  }
  void TearDown() override { FreeQuantityObjects(); }
  // A line of length 1 along x, selected unless told otherwise, since the spring functions work on
  // the selection. Callers put x0 at 0, 2, 4 so that neighbouring lines share no node.
  int32_t Line(double x0, uint8_t kind = lkPlain, bool selected = true) {
    const int32_t l = geomtest::LineBetween(db, x0, 0, x0 + 1, 0, kind);
    db.Lines().SetFlag(l, kFlagsSelected, selected);
    return l;
  }
  // Builds a spring by writing its attributes directly, not through ApplySpringValues, so the
  // starting state does not depend on the function under test. `start` is the start end code and
  // `mode` the stored SystemKind; a test may pass codes the dialog would not give, such as 9.
  int32_t Spring(double x0, std::array<float, 6> stiffness, uint8_t start = 1, uint8_t mode = 1) {
    const int32_t l = Line(x0, lkSpring);
    TLineAttrRec a = db.Lines().Attr(l);
    a.Direction = start;
    a.Spring.SystemKind = mode;
    for (size_t k = 0; k < 6; ++k) a.Spring.Stiffness[k] = stiffness[k];
    // `a` is a local copy of the record, so nothing reaches the model until it is put back.
    db.Lines().PutAttr(l, a);
    return l;
  }
  // Copies the six values into a plain array, which can be compared as a whole and printed by a
  // failing EXPECT_EQ.
  std::array<float, 6> StiffnessOf(int32_t l) {
    const TLineAttrRec a = db.Lines().Attr(l);
    std::array<float, 6> s{};
    for (size_t k = 0; k < 6; ++k) s[k] = a.Spring.Stiffness[k];
    return s;
  }
  std::array<float, 6> LimitsOf(int32_t l) {
    const TLineAttrRec a = db.Lines().Attr(l);
    std::array<float, 6> s{};
    for (size_t k = 0; k < 6; ++k) s[k] = a.Spring.Limits[k];
    return s;
  }
  // Adds a reference and returns its number. A point keeps its position in P1 and a vector its
  // direction in P2; the other members stay zero from the initialiser.
  int32_t Reference(uint8_t kind, TVector3 p) {
    TReferenceRec r{};
    r.Kind = kind;
    if (kind == rkPoint) r.P1 = p;
    else r.P2 = p;
    return int32_t(db.References().AddReference(r));
  }
  TKorvDataBase db;
};

}  // namespace

// Four selected lines, two of which may become springs. The rigid-body member and the surface edge
// must both stay plain, but only the edge is reported in Skipped, so the expected result is Count
// 2 and Skipped 1.
TEST_F(SpringModel, DefineWritesEverySpringButSurfaceEdgesAndRigidBodyMembers) {
  const int32_t a = Line(0), b = Line(2);
  const int32_t rigid = Line(4);
  // A nonzero value here is what makes the line a rigid-body member for the apply.
  db.Lines().PutFpAttrValue(rigid, 1);
  // A surface element whose first edge is selected.
  const int32_t n1 = geomtest::NodeAt(db, 0, 5), n2 = geomtest::NodeAt(db, 1, 5), n3 = geomtest::NodeAt(db, 1, 6);
  const int32_t e1 = int32_t(fixture::AddLine(db, n1, n2, lkPlain)), e2 = int32_t(fixture::AddLine(db, n2, n3, lkPlain)),
                e3 = int32_t(fixture::AddLine(db, n3, n1, lkPlain));
  fixture::AddSurface(db, {n1, n2, n3}, {e1, e2, e3});
  // Of the three edges only this one is selected, hence the single skipped line below and the
  // single edge that UnselectSurfaceEdges clears at the end.
  db.Lines().SetFlag(e1, kFlagsSelected, true);
  // Mixed zeros and values, with a limit on x only, show that each of the six positions lands in
  // its own place and that a zero is written as well.
  const TSpringApplyResult r = ApplySpringValues(db, DefineSprings({1000, 2000, 0, 0, 0, 50}, {10, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(r.Changed);
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(r.Skipped, 1);
  for (int32_t l : {a, b}) {
    EXPECT_EQ(db.Lines().GetKind(l), lkSpring) << l;
    EXPECT_EQ(StiffnessOf(l), (std::array<float, 6>{1000, 2000, 0, 0, 0, 50})) << l;
    EXPECT_EQ(LimitsOf(l), (std::array<float, 6>{10, 0, 0, 0, 0, 0})) << l;
  }
  EXPECT_EQ(db.Lines().GetKind(rigid), lkPlain);
  EXPECT_EQ(db.Lines().GetKind(e1), lkPlain);
  // The summary: the count, both triples with their units, then the limits.
  using texts::Qv;
  // Quantity 24 formats the translational stiffnesses and 23 the rotational ones, 30 and 31 the
  // limits likewise. The `true` on the third value asks for the unit, so a triple shows its unit
  // once, after its last number.
  const std::string stiff = "(" + Qv(24, 1000) + "; " + Qv(24, 2000) + "; " + Qv(24, 0, true) + "), (" + Qv(23, 0) +
                            "; " + Qv(23, 0) + "; " + Qv(23, 50, true) + ")";
  const std::string limit = "/ (" + Qv(30, 10) + "; " + Qv(30, 0) + "; " + Qv(30, 0, true) + "), (" + Qv(31, 0) +
                            "; " + Qv(31, 0) + "; " + Qv(31, 0, true) + ")";
  EXPECT_EQ(r.Summary, "2x (" + stiff + "; " + limit + ")");
  // The return value is the number of edges taken out of the selection. It matches Skipped, so
  // after this call the selection holds no line that the apply had to leave because it bounds a
  // surface.
  EXPECT_EQ(UnselectSurfaceEdges(db), 1);
  EXPECT_FALSE(db.Lines().HasFlag(e1, kFlagsSelected));
}

// The beam and spring parts of a line's attributes share the same bytes. Turning a beam into a
// spring therefore has to clear them first, or the beam's hinge data would be read as reference
// numbers, node numbers and flags.
TEST_F(SpringModel, ALineThatWasABeamBecomesASpringWithoutTheBeamsBytes) {
  const int32_t l = Line(0, lkBeam);
  TLineAttrRec a = db.Lines().Attr(l);
  a.Beam.Ends[0][4] = {2, 5000.0, 20.0};  // overlaps the spring's references and nodes
  a.Beam.Ends[1][0] = {1, 0.0, 0.0};
  db.Lines().PutAttr(l, a);
  // DefineSprings sets no references or nodes, so the zeros expected below can only come from the
  // apply writing a clean spring part.
  ApplySpringValues(db, DefineSprings({1, 1, 1, 0, 0, 0}));
  const TLineAttrRec s = db.Lines().Attr(l);
  // Copied into locals first, because EXPECT_EQ takes its arguments by reference and these are
  // fields of a record with overlapping parts.
  const int32_t x = s.Spring.XReference, ref1 = s.Spring.Ref1, ref2 = s.Spring.Ref2;
  const uint8_t follow = s.Spring.FollowsGeometry;
  EXPECT_EQ(db.Lines().GetKind(l), lkSpring);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(ref1, 0);
  EXPECT_EQ(ref2, 0);
  EXPECT_EQ(follow, 0);
}

// The two springs start with different stiffnesses, so a value copied from one to the other, or to
// both from a common record, would show up in the kept positions.
TEST_F(SpringModel, ModifyChangesOnlyWhatIsGivenAndNamesItInTheStep) {
  const int32_t s1 = Spring(0, {100, 100, 100, 1, 1, 1}), s2 = Spring(2, {200, 200, 200, 2, 2, 2});
  // Selected too, but not a spring: modify mode has nothing to change on it and must not convert
  // it.
  const int32_t plain = Line(4);
  // y ticked with its limit unticked (0), the rest unticked (-1).
  const TSpringApplyResult r = ApplySpringValues(db, ModifySprings({-1, 300, -1, -1, -1, -1}, {-1, 0, -1, -1, -1, -1}));
  EXPECT_EQ(r.Count, 2) << "modify mode leaves the plain line";
  // Only index 1 was given, so 100 becomes 300 there and the five values given as -1 keep what
  // this spring had.
  EXPECT_EQ(StiffnessOf(s1), (std::array<float, 6>{100, 300, 100, 1, 1, 1}));
  EXPECT_EQ(StiffnessOf(s2), (std::array<float, 6>{200, 300, 200, 2, 2, 2}));
  EXPECT_EQ(db.Lines().GetKind(plain), lkPlain);
  // The summary names just the y stiffness. The other values were not given, and the limit of 0
  // for y is left out as well.
  EXPECT_EQ(r.Summary, "2x (" + ExpandLetterEscapes(ProgramText(2228), false) + "=" + texts::Qv(24, 300, true) + ")");
}

// First the folding of the codes: springs that agree give their common code, and differing ones
// give start end 0 and direction 6. A SystemKind outside the known modes gives direction 7. Then
// the common values and the sorted lists offered in the combos.
TEST_F(SpringModel, TheSurveyFoldsTheSpringsAndTheValueListsAreSorted) {
  const struct {
    const char* what;
    std::vector<uint8_t> starts, modes;
    // Expected StartEnd and Direction of the survey. In the first case the third spring returns to
    // code 1 after a 2, so a fold that compared only with the previous spring, or forgot an
    // earlier difference, would fail.
    int32_t startEnd, direction;
  } cases[] = {
      {"start-end codes 1, 2, 1", {1, 2, 1}, {1, 1, 1}, 0, 1},
      {"one start, two modes", {2, 2}, {1, 5}, 2, 6},
      {"an unknown mode", {1}, {9}, 1, 7},
  };
  for (const auto& c : cases) {
    // The cases share the fixture's model, so springs of the previous case must be gone before the
    // next survey.
    db.Clear();
    db.Create();
    for (size_t k = 0; k < c.starts.size(); ++k) Spring(2.0 * double(k), {5, 5, 5, 0, 0, 0}, c.starts[k], c.modes[k]);
    const TSpringSurvey s = SurveySpringSelection(db);
    EXPECT_EQ(s.StartEnd, c.startEnd) << c.what;
    EXPECT_EQ(s.Direction, c.direction) << c.what;
    EXPECT_FALSE(s.HasNonSprings) << c.what;
  }
  db.Clear();
  db.Create();
  // 100.004 and 100 are near enough to count as one list entry, which is why the expected list
  // holds 100 only once.
  Spring(0, {300, 100.004f, 100, 7, 7, 7});
  Spring(2, {200, 300, 100, 9, 7, 7});
  // A selected plain line sets HasNonSprings but must not disturb the values common to the
  // springs.
  Line(4);
  const TSpringSurvey s = SurveySpringSelection(db);
  EXPECT_TRUE(s.HasNonSprings);
  // x is 300 on one spring and 200 on the other, so there is no common value and the survey gives
  // -1; z is 100 on both and is reported as such.
  EXPECT_EQ(s.Stiffness[0], -1.0f);
  EXPECT_EQ(s.Stiffness[2], 100.0f);
  const TSpringValueLists lists = SpringValueLists(db);
  // Ascending, without duplicates, and starting with 0 although no spring here has a translational
  // stiffness of 0.
  EXPECT_EQ(lists.Stiffnesses, (std::vector<double>{0, 100, 200, 300}));
  EXPECT_EQ(lists.RotStiffnesses, (std::vector<double>{0, 7, 9}));
  // Limits of 0 mean none and are not listed, and this list gets no leading 0 either.
  EXPECT_TRUE(lists.LimitForces.empty());
}

// The check looks at what each spring would have after the change: the given value where there is
// one, its own where -1 stands. A spring counts as zero if all six results are 0.
TEST_F(SpringModel, SpringsWithoutAnyStiffnessAreRefusedWithTheirCount) {
  Spring(0, {0, 0, 0, 0, 0, 0});
  Spring(2, {5, 0, 0, 0, 0, 0});
  // Unticked (-1): each keeps its own; the first has none.
  TZeroSpringCheck c = CheckZeroSprings(db, ModifySprings({-1, -1, -1, -1, -1, -1}, {}));
  EXPECT_EQ(c.Zero, 1);
  // When only some springs would be left without stiffness, the message gives the total and the
  // faulty ones, here 2 and 1.
  EXPECT_EQ(c.Message(), texts::Fmt(ProgramText(1662), 2, 1));
  // Setting x to 0 takes the second spring's only stiffness, so now both fail and the message is
  // the fixed text for all of them.
  c = CheckZeroSprings(db, ModifySprings({0, -1, -1, -1, -1, -1}, {}));
  EXPECT_EQ(c.Zero, 2);
  EXPECT_EQ(c.Message(), ProgramText(1660));
  // A given z of 1 lifts both springs above zero, including the one that had nothing, so the
  // change may go ahead.
  EXPECT_FALSE(CheckZeroSprings(db, ModifySprings({-1, -1, 1, -1, -1, -1}, {})).Refused());
}

// A reference or node is measured from the node where the spring starts: index 0 is the first
// node, 1 the second, -1 none chosen. It is useful only if its direction has a length and is not
// parallel to the axis already fixed.
TEST_F(SpringModel, ReferencesAndNodesQualifyOnlyWhereTheyFixALocalSystem) {
  const int32_t l = Line(0);  // from (0,0,0) to (1,0,0)
  const std::vector<int32_t> lines{l};
  // 0.0001 from the first node, below the tolerance of 0.001, but 0.9999 from the second one; the
  // first two checks below differ only in the start index.
  const int32_t nearBase = Reference(rkPoint, {0.0001, 0, 0});
  const int32_t up = Reference(rkVector, {0, 0, 1});
  const int32_t above = Reference(rkPoint, {0, 0, 5});
  const int32_t alongLine = Reference(rkVector, {1, 0, 0});
  const double t = 0.001;
  EXPECT_FALSE(RefXQualifiesFor(db, lines, 0, nearBase, 0, t)) << "a point closer than the tolerance";
  EXPECT_TRUE(RefXQualifiesFor(db, lines, 1, nearBase, 0, t)) << "measured from the other end";
  // The z reference passed here is parallel to this vector and it still qualifies: the test
  // against the chosen z applies to points, as the next check shows with the two swapped.
  EXPECT_TRUE(RefXQualifiesFor(db, lines, 0, up, above, t)) << "a vector always";
  EXPECT_FALSE(RefXQualifiesFor(db, lines, 0, above, up, t)) << "parallel to the chosen z";
  EXPECT_FALSE(RefXQualifiesFor(db, lines, -1, above, 0, t)) << "no start chosen";
  // With `true` the z candidate is held against the chosen x reference: upward against along the
  // line is fine, while in the next check both point upward.
  EXPECT_TRUE(RefZQualifiesFor(db, lines, 0, above, true, alongLine, 0));
  EXPECT_FALSE(RefZQualifiesFor(db, lines, 0, up, true, above, 0));
  // With `false` local x comes from the line itself, so a z candidate along the line leaves the
  // system open and an upright one settles it.
  EXPECT_FALSE(RefZQualifiesFor(db, lines, 0, alongLine, false, 0, 0)) << "along the line fixes no z axis";
  EXPECT_TRUE(RefZQualifiesFor(db, lines, 0, up, false, 0, 0));
  const int32_t nx = geomtest::NodeAt(db, 5, 0, 0), nz = geomtest::NodeAt(db, 0, 0, 3),
                nzParallel = geomtest::NodeAt(db, 9, 0, 0);
  // The last argument is the node already chosen for the other axis. (5,0,0) and (0,0,3) span a
  // plane from the origin, but (9,0,0) and (5,0,0) lie in the same direction and do not.
  EXPECT_TRUE(NodeQualifiesFor(db, lines, 0, nx, nz));
  EXPECT_FALSE(NodeQualifiesFor(db, lines, 0, nzParallel, nx));
  EXPECT_FALSE(NodeQualifiesFor(db, lines, 0, geomtest::NodeAt(db, 0, 0, 0), 0)) << "the base node itself";
}

// Throws out of the model's change notice while the springs are being written, and expects
// RunAllOrNothing to pass the exception on after taking back what was already changed.
TEST_F(SpringModel, AFaultInTheMiddleOfAnApplyLeavesTheModelAsItWas) {
  for (int k = 0; k < 4; ++k) Line(2.0 * k);
  int notices = 0;
  db.OnChangeNotify = [&](TDBChangeSet&) {
    // Exactly the third notice throws, and only once, so notices sent while the changes are taken
    // back can go through.
    if (++notices == 3) throw std::runtime_error("disk full");
  };
  {
    // The step lives in its own block so that it is closed before the model is looked at.
    TElementStep step(db.UndoManager(), "Springs");
    EXPECT_THROW(RunAllOrNothing(step, [&] { ApplySpringValues(db, DefineSprings({1, 1, 1, 1, 1, 1})); }),
                 std::runtime_error);
  }
  // The hook refers to a local of this test, while the model is a fixture member that outlives it.
  db.OnChangeNotify = nullptr;
  for (int64_t l = 1; l <= 4; ++l) EXPECT_EQ(db.Lines().GetKind(l), lkPlain) << l;
}

// ---- the dialog and the tool in the views ----

namespace {

// Runs the whole tool against a real dialog. A TTestResponder plays the user at each modal show,
// and `script` plays the clicks in the views between two shows.
class SpringTool : public ElemToolFixture {
 protected:
  void SetUp() override {
    ElemToolFixture::SetUp();
    OpenProgramTexts();
    CreateQuantityObjects();
  }
  // The base fixture goes first, so that windows showing quantities are gone before the quantity
  // objects are freed.
  void TearDown() override {
    ElemToolFixture::TearDown();
    FreeQuantityObjects();
  }
  // Unlike the model fixture's lines, these stand upright, from (x,0,0) to (x,0,3). Directions
  // along z are therefore along the spring here.
  int32_t Line(double x, uint8_t kind = lkPlain) {
    const int32_t a = int32_t(Db().Nodes().AddNode({x, 0, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode({x, 0, 3}, 0, false, 0));
    const int32_t l = int32_t(fixture::AddLine(Db(), a, b, kind));
    Db().Lines().SetFlag(l, kFlagsSelected, true);
    return l;
  }
  // Types a value into a field's combo, as the user would.
  static void Type(TLabelMertek* field, double value) { field->SetValueExt(value); }
};

}  // namespace

// OK with no stiffness at all must end in one message and a second show of the same dialog. The
// accepted second try then writes one undo step, and a single undo gives the plain line back.
TEST_F(SpringTool, AZeroSpringIsRefusedAndTheDialogComesBackThenOkWritesOneStep) {
  const int32_t l = Line(0);
  const int32_t depth = UndoDepth();
  int shows = 0;
  TTestResponder r;
  // Called for each modal show; the return value is the modal result. The tool learns what was
  // asked for from CloseAction, so a test sets that as well, and a form of another type is
  // cancelled so that the run cannot hang.
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRugo*>(&f);
    if (!d) return int(mrCancel);
    ++shows;
    EXPECT_EQ(d->Mode, 0) << "plain lines start in define mode";
    if (shows == 1) {
      // OK is not offered without stiffness; a zero record that reaches OK anyway is refused.
      EXPECT_FALSE(d->btnOK->Enabled());
      // Goes past the disabled button on purpose, to reach the check the tool makes itself after
      // the dialog has closed.
      d->CloseAction = rcaOk;
      return int(mrOk);
    }
    Type(d->Stiffness[2], 5000);
    // The value was set from code, so the state of the buttons is brought up to date by hand.
    d->UpdateOk();
    EXPECT_TRUE(d->btnOK->Enabled());
    d->CloseAction = rcaOk;
    return int(mrOk);
  };
  Start(std::make_unique<TRugoTaszk>());
  EXPECT_EQ(shows, 2);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(30) + "|" + ProgramText(1659));
  EXPECT_EQ(Db().Lines().GetKind(l), lkSpring);
  const float z = Db().Lines().Attr(l).Spring.Stiffness[2];
  EXPECT_FLOAT_EQ(z, 5000);
  // The refused first try must not leave a step of its own, so the depth grows by one and not by
  // two.
  EXPECT_EQ(UndoDepth(), depth + 1);
  desktop->Undo().Undo();
  EXPECT_EQ(Db().Lines().GetKind(l), lkPlain);
}

// The limit is checked when the dialog tries to close, so 1e17 with OK does not reach the tool.
// The responder is simply asked a second time, and this time it cancels.
TEST_F(SpringTool, AStiffnessAboveTheLargestKeepsTheDialogOpenAndNamesTheField) {
  Line(0);
  int shows = 0;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRugo*>(&f);
    if (!d) return int(mrCancel);
    if (++shows == 1) {
      Type(d->Stiffness[0], 1e17);
      d->CloseAction = rcaOk;
      return int(mrOk);
    }
    d->CloseAction = rcaCancel;
    return int(mrOk);
  };
  Start(std::make_unique<TRugoTaszk>());
  EXPECT_EQ(shows, 2) << "the close was refused, the dialog stayed";
  ASSERT_EQ(Boxes().size(), 1u);
  // rfind with position 0 tests a prefix: the message must begin with the field's name and a bar.
  // What follows the bar is left open here.
  EXPECT_EQ(Boxes()[0].rfind(ExpandLetterEscapes(ProgramText(2221), true) + "|", 0), 0u) << Boxes()[0];
  EXPECT_EQ(Db().Lines().GetKind(1), lkPlain);
}

TEST_F(SpringTool, EscInTheElementPickGivesTheDialogBackWhenNoElementFits) {
  // Relative to an element needs one in the model: a beam that is not picked.
  const int32_t spring = Line(0);
  const int32_t beam = Line(4, lkBeam);
  // The beam has to exist for the direction mode to be usable, but must not be among the lines
  // being edited.
  Db().Lines().SetFlag(beam, kFlagsSelected, false);
  int shows = 0;
  // Starts at a value that cannot pass for the expected 3, in case the second show never comes.
  int32_t modeAfter = -2;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRugo*>(&f);
    if (!d) return int(mrCancel);
    if (++shows == 1) {
      d->SetDirMode(3);
      d->CloseAction = rcaPickElement;
      return int(mrOk);
    }
    // Read at the second show, before anything is set, so it tells what the dialog kept over the
    // cancelled pick.
    modeAfter = d->GetDirMode();
    d->CloseAction = rcaCancel;
    return int(mrOk);
  };
  // A plain line is no element: refused; then Esc.
  script = {ElemClick({ElemHit(3, spring)}), [](TFelveszTaszk& pick) { pick.Cancel(); }};
  Start(std::make_unique<TRugoTaszk>());
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(modeAfter, 3) << "the dialog as it was";
  // An empty script means both steps were used: the refused click left the pick running, and only
  // Esc ended it.
  EXPECT_TRUE(script.empty());
  EXPECT_EQ(Boxes().size(), 1u) << "the refused pick was told";
}

// Follows the dialog through three shows: choose the two-node mode and ask for the x node, ask for
// the z node, then enter a stiffness and press OK.
TEST_F(SpringTool, ASpringBetweenTwoNodesTakesItsNodesAndTheUncheckedLimitIsZero) {
  const int32_t l = Line(0);
  const int32_t nx = int32_t(Db().Nodes().AddNode({5, 0, 0}, 0, false, 0));
  const int32_t nz = int32_t(Db().Nodes().AddNode({0, 5, 0}, 0, false, 0));
  // Same direction from the start node (0,0,0) as the x node at (5,0,0), so together they would
  // fix only one axis.
  const int32_t parallel = int32_t(Db().Nodes().AddNode({9, 0, 0}, 0, false, 0));
  int shows = 0;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRugo*>(&f);
    if (!d) return int(mrCancel);
    switch (++shows) {
      case 1:
        d->SetDirMode(4);
        d->CloseAction = rcaPickNodeX;
        break;
      case 2: d->CloseAction = rcaPickNodeZ; break;
      default:
        // The caption must already carry the number of the node picked two shows earlier, so the
        // choice has survived the second pick.
        EXPECT_EQ(d->laEx->Caption(), texts::Fmt(ProgramText(2217), nx));
        Type(d->Stiffness[0], 100);
        d->UpdateOk();
        EXPECT_TRUE(d->LimitBox[0]->Enabled()) << "a stiffness above 0 offers its limit";
        EXPECT_FALSE(d->LimitBox[1]->Enabled());
        d->CloseAction = rcaOk;
        break;
    }
    return int(mrOk);
  };
  // A node in the direction of the x node cannot give local z; the one beside can.
  script = {ElemClick({ElemHit(0, nx)}), ElemClick({ElemHit(0, parallel)}), ElemClick({ElemHit(0, nz)})};
  Start(std::make_unique<TRugoTaszk>());
  const TLineAttrRec a = Db().Lines().Attr(l);
  const int mode = a.Spring.SystemKind, ref1 = a.Spring.Ref1, ref2 = a.Spring.Ref2;
  const float limit = a.Spring.Limits[0];
  // The stored kind is the dialog's direction mode plus one: mode 4 is kept as 5, just as global
  // is mode 0 and kind 1.
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(ref1, nx);
  EXPECT_EQ(ref2, nz);
  // The limit box was offered but never ticked, and define mode writes that as 0 rather than
  // leaving the field out.
  EXPECT_EQ(limit, 0.0f);
  EXPECT_EQ(Boxes().size(), 1u) << "the refused node was told";
}

// The lists of references are narrowed to those that fix a local system, and a mode without a
// usable choice drops back to global with a message. The test adds references while the dialog is
// open and watches the lists change.
TEST_F(SpringTool, DirectionModesOfferOnlyQualifyingReferencesAndFallBackToGlobal) {
  Line(0);  // from (0,0,0) up to (0,0,3)
  auto reference = [this](uint8_t kind, TVector3 p) {
    TReferenceRec r{};
    r.Kind = kind;
    if (kind == rkPoint) r.P1 = p;
    else r.P2 = p;
    return int32_t(Db().References().AddReference(r));
  };
  // Along the spring: it fixes no local z, and as the only reference it
  // gives x but then no z that is not parallel to it.
  const int32_t along = reference(rkVector, {0, 0, 1});
  int32_t step = 0;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRugo*>(&f);
    if (!d) return int(mrCancel);
    d->SetDirMode(1);
    EXPECT_EQ(d->GetDirMode(), 0) << "no z reference qualifies: global";
    d->SetDirMode(2);
    EXPECT_EQ(d->GetDirMode(), 0) << "one reference cannot give both axes";
    // One message for each of the two refused modes.
    EXPECT_EQ(Boxes().size(), 2u);
    // A point beside the first node: z by geometry, and x against a vector z.
    const int32_t beside = reference(rkPoint, {4, 0, 0});
    // The reference was added behind the open dialog's back, so the flag it works from is set by
    // hand; choosing the mode then builds the lists anew.
    d->HasReferences = true;
    d->SetDirMode(1);
    EXPECT_EQ(d->GetDirMode(), 1);
    // The vector along the spring is in the model too but is missing from the list, as it gives no
    // z beside an x taken from the geometry.
    EXPECT_EQ(d->RefZNumbers, (std::vector<int32_t>{beside}));
    EXPECT_EQ(d->FrameBox1->ImageIndex(), 1) << "by geometry, a point reference";
    d->SetDirMode(2);
    EXPECT_EQ(d->GetDirMode(), 2);
    // With two references there is just one working pair: the vector along the spring as x and the
    // point beside it as z.
    EXPECT_EQ(d->ChosenRefX(), along);
    EXPECT_EQ(d->ChosenRefZ(), beside);
    EXPECT_FALSE(d->coRefz->Text().empty()) << "the chosen reference shows";
    EXPECT_EQ(d->FrameBox1->ImageIndex(), 3 + 2 * 1 + 0) << "x a vector, z a point";
    // A point reference at the second node is too close once that node starts the spring.
    const int32_t atEnd = reference(rkPoint, {0, 0, 3});
    // Choosing the same mode again refills the lists with the new point. From the first node it is
    // 3 away and not parallel to the chosen z, so it is offered for x.
    d->SetDirMode(2);
    EXPECT_GE(d->IndexOfRefX(atEnd), 0);
    d->coLokx->SetItemIndex(1);
    // Setting the item from code raises no OnChange in the VCL, so the handler is called as a
    // user's choice would call it.
    d->coLokx->OnChange(d->coLokx);
    EXPECT_LT(d->IndexOfRefX(atEnd), 0) << "changing the start re-checks the lists";
    EXPECT_EQ(d->coLokx->Items()->Count(), 2);
    step = 1;
    d->CloseAction = rcaCancel;
    return int(mrOk);
  };
  Start(std::make_unique<TRugoTaszk>());
  // Proves that the responder ran to its end; otherwise its expectations might not have been
  // reached at all.
  EXPECT_EQ(step, 1);
}

// The limit box follows its stiffness both ways: it becomes available above 0, and going back to 0
// unticks it and empties the field, so no old limit can be written later.
TEST_F(SpringTool, ALimitIsOfferedOnlyForAStiffnessAboveZero) {
  Line(0);
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRugo*>(&f);
    if (!d) return int(mrCancel);
    EXPECT_FALSE(d->LimitBox[3]->Enabled());
    Type(d->Stiffness[3], 50);
    d->UpdateOk();
    EXPECT_TRUE(d->LimitBox[3]->Enabled());
    d->LimitBox[3]->SetChecked(true);
    Type(d->Limit[3], 7);
    d->UpdateOk();
    EXPECT_TRUE(d->btnOK->Enabled());
    EXPECT_FLOAT_EQ(d->Values().Record.Spring.Limits[3], 7);
    // The stiffness back to 0: the limit goes off and empties.
    Type(d->Stiffness[3], 0);
    d->UpdateOk();
    EXPECT_FALSE(d->LimitBox[3]->Checked());
    EXPECT_FALSE(d->Limit[3]->HasSisterText());
    EXPECT_FALSE(d->btnOK->Enabled()) << "no stiffness left";
    d->CloseAction = rcaCancel;
    return int(mrOk);
  };
  Start(std::make_unique<TRugoTaszk>());
}

// A pick-up copies a spring's values into the dialog, but only where the box is ticked. The target
// has 10 and the source 90 in all six places, so every final value shows where it came from.
TEST_F(SpringTool, APickUpInModifyModeTakesTheTickedStiffnessesOnly) {
  auto spring = [this](double x, float k) {
    const int32_t l = Line(x, lkSpring);
    TLineAttrRec a = Db().Lines().Attr(l);
    a.Direction = 1;
    a.Spring.SystemKind = 1;
    for (size_t c = 0; c < 6; ++c) a.Spring.Stiffness[c] = k;
    Db().Lines().PutAttr(l, a);
    return l;
  };
  const int32_t target = spring(0, 10);
  const int32_t source = spring(4, 90);
  // Only the target may be edited; the source is there to be clicked.
  Db().Lines().SetFlag(source, kFlagsSelected, false);
  int shows = 0;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRugo*>(&f);
    if (!d) return int(mrCancel);
    if (++shows == 1) {
      EXPECT_EQ(d->Mode, 1);
      EXPECT_TRUE(d->StiffnessBox[0]->Checked()) << "one spring: the boxes start ticked";
      // y is unticked before the pick-up, so the 90 of the source must not arrive there and the
      // apply keeps the 10.
      d->StiffnessBox[1]->SetChecked(false);
      d->CloseAction = rcaPickUp;
      return int(mrOk);
    }
    // The field was filled by the pick-up, and OK is pressed without further changes, so the x
    // value written below is the one taken from the source.
    EXPECT_DOUBLE_EQ(d->Stiffness[0]->ValueExt(), 90);
    d->CloseAction = rcaOk;
    return int(mrOk);
  };
  script = {ElemClick({ElemHit(3, source)})};
  Start(std::make_unique<TRugoTaszk>());
  const TLineAttrRec a = Db().Lines().Attr(target);
  const float x = a.Spring.Stiffness[0], y = a.Spring.Stiffness[1];
  EXPECT_EQ(x, 90.0f);
  EXPECT_EQ(y, 10.0f) << "unticked: the spring's own";
}
