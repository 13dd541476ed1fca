// The bar tool on a model view desktop: the picked beam's end
// releases reach the dialog and the lines it defines, stiffnesses and limit
// moments with the codes; ribs attach only to the plates the view shows,
// and ribs of different eccentricities keep each their own unless one is
// typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edit/elements/RudTaszk.h"
#include "edit/elements/frmRud.h"
#include "edit/elements/tests/ElemToolFixture.h"
#include "foundation/settings/QuantityObjects.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// The material and section are the first of their lists: number 1 in the line records, item 0 in
// the dialog's combo boxes.
class BarToolTest : public ElemToolFixture {
 protected:
  void SetUp() override {
    ElemToolFixture::SetUp();
    CreateQuantityObjects();
    TMaterialRec m{};
    m.Kind = 1;
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    Db().Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("HEA 200");
    s.A = 5.38e-3;
    s.Width = 0.2;
    s.Height = 0.19;
    Db().Sections().AddSection(s);
  }
  // The quantity objects are made after the desktop and freed after it, so they are there for as
  // long as its tear-down runs.
  void TearDown() override {
    ElemToolFixture::TearDown();
    FreeQuantityObjects();
  }
  // Both nodes are new for each call, so lines made here never share a node unless two calls use
  // the same x.
  int32_t Line(double x, uint8_t kind) {
    const int32_t a = int32_t(Db().Nodes().AddNode({x, 0, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode({x, 0, 3}, 0, false, 0));
    return int32_t(fixture::AddLine(Db(), a, b, kind));
  }
};

}  // namespace

// The picked data makes a round trip: from the beam's record into the dialog's codes and values,
// and from there into a line that was plain before.
TEST_F(BarToolTest, APickedBeamsReleaseStiffnessesAndLimitMomentsReachTheNewBeams) {
  // A beam semi-rigid about y at its first end and released about z at its second.
  const int32_t beam = Line(0, lkBeam);
  TLineAttrRec a = Db().Lines().Attr(beam);
  a.Material = 1;
  a.Section = 1;
  a.Direction = 1;
  a.Beam.Ends[0][4] = {2, 5000.0, 20.0};
  a.Beam.Ends[1][5] = {1, 0.0, 0.0};
  Db().Lines().PutAttr(beam, a);
  const int32_t plain = Line(4, lkPlain);
  Db().SelectAll(false);
  Db().Lines().SetFlag(plain, kFlagsSelected, true);

  TTestResponder r;
  int shows = 0;
  std::string start, end;
  std::array<double, 8> values{};
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    // Any other form is cancelled, so an unexpected dialog ends the run instead of being taken for
    // the bar dialog.
    if (!d) return int(mrCancel);
    if (++shows == 1) {
      d->CloseAction = bcaPickUp;
      return int(mrOk);
    }
    // Read at the second showing, after the pick and before the dialog closes with OK.
    start = d->StartCode;
    end = d->EndCode;
    values = d->ReleaseValues;
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  script = {ElemClick({ElemHit(3, beam)})};
  TaskManager->StartTask(std::make_unique<TRudTaszk>(kLevelTool));
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(start, "0000F0");
  EXPECT_EQ(end, "00000X");
  EXPECT_DOUBLE_EQ(values[0], 5000.0);
  EXPECT_DOUBLE_EQ(values[2], 20.0);
  const TLineAttrRec made = Db().Lines().Attr(plain);
  // Asserted before the releases are looked at, as they say nothing useful on a line that did not
  // become a beam.
  ASSERT_EQ(Db().Lines().GetKind(plain), lkBeam);
  const TEndReleaseRec y = made.Beam.Ends[0][4];
  const int connection = y.Connection, released = made.Beam.Ends[1][5].Connection;
  const double stiffness = y.Stiffness, limit = y.LimitMoment;
  EXPECT_EQ(connection, 2);
  EXPECT_DOUBLE_EQ(stiffness, 5000.0) << "the picked stiffness, not the dialog's default";
  EXPECT_DOUBLE_EQ(limit, 20.0);
  EXPECT_EQ(released, 1);
}

// A rib has room for two plates. When more meet at its line, the view decides: one or two shown
// plates are taken, while three shown leave the rib without any.
TEST_F(BarToolTest, ARibAttachesOnlyToThePlatesTheActiveViewShows) {
  // Three plates meet at the rib: two flat ones side by side and an upright one.
  std::vector<int32_t> n;
  for (const auto& p : std::vector<std::array<double, 3>>{
           {0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 2}, {2, 2, 2}})
    n.push_back(int32_t(Db().Nodes().AddNode({p[0], p[1], p[2]}, 0, false, 0)));
  // Takes positions in the node list above, not node numbers.
  auto line = [&](int a, int b) { return int32_t(fixture::AddLine(Db(), n[size_t(a)], n[size_t(b)], lkPlain)); };
  // The line from (2,0,0) to (2,2,0) is made once and handed to all three plates; that makes it
  // their common edge.
  const int32_t common = line(1, 4);
  const int64_t left = fixture::AddSurface(Db(), {n[0], n[1], n[4], n[5]},
                                           {line(0, 1), common, line(4, 5), line(5, 0)}, ekPlate, 1, 0.2f);
  const int64_t right = fixture::AddSurface(Db(), {n[1], n[2], n[3], n[4]},
                                            {line(1, 2), line(2, 3), line(3, 4), common}, ekPlate, 1, 0.2f);
  const int64_t upright = fixture::AddSurface(Db(), {n[1], n[6], n[7], n[4]},
                                              {line(1, 6), line(6, 7), line(7, 4), common}, ekPlate, 1, 0.2f);
  // Brings the geometry up to date with the new plates before the tool is asked to find them.
  Db().UpdateGeometry();
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d) return int(mrCancel);
    // Kind 2 is the rib, as the check on lkRib below confirms.
    d->SetElementKind(2);
    d->ShowKindPanel();
    d->coAnyag->SetItemIndex(0);
    d->coSzelv->SetItemIndex(0);
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  // Of more than two plates a rib takes the one or two the view shows.
  const struct {
    const char* what;
    bool parts;
    std::vector<int64_t> shown;
    // The last two numbers are the plates expected in the rib's record, with 0 for an empty place.
    // With every plate shown both are 0, because three candidates give no choice.
    int32_t first, second;
  } cases[] = {{"every plate shown", false, {}, 0, 0},
               {"a part showing two plates", true, {left, upright}, int32_t(left), int32_t(upright)},
               {"a part showing one plate", true, {right}, int32_t(right), 0}};
  for (const auto& c : cases) {
    TViewPanel* v = desktop->ActiveView();
    ASSERT_NE(v, nullptr);
    v->SetSwitch(swPartsDisplay, c.parts ? 1 : 0);
    // Each plate is set in every round, in or out, so that no flag survives from the previous
    // case.
    for (const int64_t s : {left, right, upright})
      v->SetSurfaceInPart(s, std::find(c.shown.begin(), c.shown.end(), s) != c.shown.end());
    v->Validate({vcPartFlags});  // the flags stand for a part holding the shown plates
    Db().SelectAll(false);
    Db().Lines().SetFlag(common, kFlagsSelected, true);
    // A new task for each case surveys the selection and the active view afresh.
    TaskManager->StartTask(std::make_unique<TRudTaszk>(kLevelTool));
    ASSERT_EQ(Db().Lines().GetKind(common), lkRib) << c.what;
    const TLineAttrRec a = Db().Lines().Attr(common);
    const int32_t first = a.Rib.Surface[0], second = a.Rib.Surface[1];
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(second, c.second) << c.what;
    // A plain line again, with no plates of its own.
    TLineAttrRec plain{};
    Db().Lines().PutAttr(common, plain);
    Db().Lines().SetKind(common, lkPlain);
  }
}

// A plain line in the selection puts the dialog in define mode, which writes all values anew. The
// limit survives only because the dialog takes it over from the selected truss.
TEST_F(BarToolTest, RedefiningLinesWithALimitedTrussKeepsItsForceLimit) {
  const int32_t truss = Line(0, lkTruss);
  TLineAttrRec a = Db().Lines().Attr(truss);
  a.Material = 1;
  a.Section = 1;
  a.Truss.Behaviour = 1;
  a.Truss.LimitForce = 50;
  Db().Lines().PutAttr(truss, a);
  const int32_t plain = Line(4, lkPlain);
  Db().SelectAll(false);
  for (const int32_t l : {truss, plain}) Db().Lines().SetFlag(l, kFlagsSelected, true);
  TTestResponder r;
  bool limitTicked = false;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d) return int(mrCancel);
    d->rbRacs->SetChecked(true);
    // The handler is called directly after the button is set, so that the dialog reacts as it
    // would to a click on the truss button.
    d->rbRacs->OnClick(d->rbRacs);
    // Read after the switch to the truss, when the dialog has had its chance to fill in the limit.
    limitTicked = d->cbHatar->Checked();
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  TaskManager->StartTask(std::make_unique<TRudTaszk>(kLevelTool));
  EXPECT_TRUE(limitTicked);
  for (const int32_t l : {truss, plain}) {
    const TLineAttrRec made = Db().Lines().Attr(l);
    const double limit = made.Truss.LimitForce;
    EXPECT_EQ(Db().Lines().GetKind(l), lkTruss) << l;
    // The former plain line gets the 50 as well, since one set of values is written to both.
    EXPECT_DOUBLE_EQ(limit, 50.0) << l;
  }
}

TEST_F(BarToolTest, DefiningLinesOfARigidBodyWarnsOnceWithTheirNumber) {
  const int32_t free = Line(0, lkPlain), rigid = Line(4, lkPlain), rigid2 = Line(8, lkPlain);
  for (const int32_t l : {rigid, rigid2}) Db().Lines().FpAttrs().Records()[size_t(l - 1)].RigidBody = 1;
  Db().SelectAll(false);
  for (const int32_t l : {free, rigid, rigid2}) Db().Lines().SetFlag(l, kFlagsSelected, true);
  // The warning handler is a lambda without captures, so it can only reach a variable of static
  // lifetime.
  static std::vector<std::string> barToolWarnings;
  // A static list outlives the test; clearing it keeps a repeated run in the same process from
  // counting old warnings.
  barToolWarnings.clear();
  const TMessageBoxProc savedWarning = ShowWarningProc;
  ShowWarningProc = [](const std::string& t, int32_t) { barToolWarnings.push_back(t); };
  const std::vector<std::string>& warnings = barToolWarnings;
  TTestResponder r;
  int shows = 0;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d) return int(mrCancel);
    // A pick-up shows the dialog again; the warning is not repeated.
    d->CloseAction = ++shows == 1 ? bcaPickUp : bcaOk;
    return int(mrOk);
  };
  script = {ElemClick({ElemHit(3, free)})};
  TaskManager->StartTask(std::make_unique<TRudTaszk>(kLevelTool));
  // Put back before the checks, because a failing ASSERT would leave the function and the
  // replacement in force for later tests.
  ShowWarningProc = savedWarning;
  EXPECT_EQ(shows, 2);
  // Two showings but one warning, so the pick-up round does not ask again.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("2 selected lines"), std::string::npos) << warnings[0];
  EXPECT_EQ(Db().Lines().GetKind(rigid), lkPlain);
}

namespace {

// Two plates side by side, a rib on the outer edge of each with its own
// eccentricity; both ribs selected.
struct TwoRibs {
  // Line numbers of the two ribs: the first on the left plate, the second on the right.
  int32_t ribs[2] = {0, 0};
  explicit TwoRibs(TKorvDataBase& db, float first, float second) {
    std::vector<int32_t> n;
    // Two rows of three nodes, at y 0 and y 2, numbered 0 to 2 and 3 to 5.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {4.0, 0.0}, {0.0, 2.0}, {2.0, 2.0}, {4.0, 2.0}})
      n.push_back(int32_t(db.Nodes().AddNode({x, y, 0}, 0, false, 0)));
    auto line = [&](int a, int b) { return int32_t(fixture::AddLine(db, n[size_t(a)], n[size_t(b)], lkPlain)); };
    // The middle edge is made once and used by both plates; the two edges at y 0 are kept because
    // they become the ribs.
    const int32_t l01 = line(0, 1), l12 = line(1, 2), l14 = line(1, 4);
    const int64_t left = fixture::AddSurface(db, {n[0], n[1], n[4], n[3]}, {l01, l14, line(4, 3), line(3, 0)}, ekPlate, 1, 0.2f);
    const int64_t right = fixture::AddSurface(db, {n[1], n[2], n[5], n[4]}, {l12, line(2, 5), line(5, 4), l14}, ekPlate, 1, 0.2f);
    ribs[0] = l01;
    ribs[1] = l12;
    const float ecc[2] = {first, second};
    const int64_t plate[2] = {left, right};
    for (int k = 0; k < 2; ++k) {
      db.Lines().SetKind(ribs[k], lkRib);
      TLineAttrRec a = db.Lines().Attr(ribs[k]);
      a.Material = 1;
      a.Section = 1;
      a.Direction = 1;
      // Each rib lies on the edge of a single plate, so only the first of its two places is
      // filled.
      a.Rib.Surface[0] = int32_t(plate[k]);
      a.Rib.EccentricityZ = ecc[k];
      db.Lines().PutAttr(ribs[k], a);
    }
    db.UpdateGeometry();
    db.SelectAll(false);
    // Selected last, after the whole selection has been cleared, so that exactly the two ribs are
    // chosen.
    for (const int32_t r : ribs) db.Lines().SetFlag(r, kFlagsSelected, true);
  }
};

}  // namespace

// One field has to stand for two ribs. It stays empty when they differ, and an empty field must
// not overwrite either value; a typed number goes to both.
TEST_F(BarToolTest, RibsOfDifferentEccentricitiesKeepEachTheirOwnUnlessOneIsTyped) {
  struct Case {
    const char* what;
    float first, second;
    bool withPlainLine;  // selected too: the dialog defines, the field cannot be used
    double typed;        // 0: nothing typed
    float after[2];
  } const cases[] = {
      {"modified, nothing typed", 0.1f, 0.3f, false, 0, {0.1f, 0.3f}},
      {"modified, a value typed", 0.1f, 0.3f, false, 0.2, {0.2f, 0.2f}},
      {"modified, alike", 0.1f, 0.1f, false, 0, {0.1f, 0.1f}},
      {"defined with a plain line", 0.1f, 0.3f, true, 0, {0.1f, 0.3f}},
  };
  for (const Case& c : cases) {
    // Renews the desktop and model for each case. The calls balance: this one ends what the
    // previous set-up began, and the framework ends the last one.
    TearDown();
    SetUp();
    const TwoRibs model(Db(), c.first, c.second);
    ASSERT_EQ(Db().Lines().GetKind(model.ribs[0]), lkRib) << c.what;
    // Far from the plates, its only effect is to turn the dialog from modify to define mode.
    if (c.withPlainLine) Db().Lines().SetFlag(Line(10, lkPlain), kFlagsSelected, true);
    TTestResponder r;
    bool shownEmpty = false;
    double shownValue = -1;
    int32_t mode = -1;
    r.OnShowModal = [&](TForm& f) {
      auto* d = dynamic_cast<TfrmRud*>(&f);
      if (!d) return int(mrCancel);
      mode = d->Mode;
      d->SetElementKind(2);
      d->ShowKindPanel();
      // Noted before anything is ticked or typed, so it shows what the dialog made of the
      // selection by itself.
      shownEmpty = !d->lmExc->HasSisterText();
      if (!shownEmpty) shownValue = d->lmExc->ValueExt();
      // A definition needs a material and a section, so both are chosen here; modify mode leaves
      // them as they are.
      if (d->Mode == 0) {
        d->coAnyag->SetItemIndex(0);
        d->coSzelv->SetItemIndex(0);
      } else {
        // The engineer ticks the eccentricity box, and types or not.
        d->cbMore->SetChecked(true);
        d->cbMore->OnClick(d->cbMore);
      }
      if (c.typed > 0) {
        auto* combo = dynamic_cast<TComboBox*>(d->lmExc->Sister());
        d->lmExc->SetValueExt(c.typed);
        // Setting the value from code is followed by the change handler, so the dialog learns of
        // it as it would from typing.
        combo->OnChange(combo);
      }
      d->CloseAction = bcaOk;
      return int(mrOk);
    };
    TaskManager->StartTask(std::make_unique<TRudTaszk>(kLevelTool));
    EXPECT_EQ(mode, c.withPlainLine ? 0 : 1) << c.what;
    EXPECT_EQ(shownEmpty, c.first != c.second) << c.what << ": different eccentricities show none";
    if (!shownEmpty) {
      // The tolerance covers the step from float to double: 0.1f is not exactly 0.1.
      EXPECT_NEAR(shownValue, c.first, 1e-6) << c.what;
    }
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(Db().Lines().GetKind(model.ribs[k]), lkRib) << c.what;
      const float e = Db().Lines().Attr(model.ribs[k]).Rib.EccentricityZ;
      // With 0.1 and 0.3 both ribs become 0.2 when 0.2 is typed; with nothing typed they remain
      // 0.1 and 0.3, in define mode too.
      EXPECT_FLOAT_EQ(e, c.after[k]) << c.what << " rib " << k;
    }
  }
}
