// An engineer supports a frame and a slab in the real main window: the
// portal's two base nodes are fixed globally, one of them then takes its
// rotational stiffness from the column section below it through the
// calculator; a slab's edge line is supported relative to the edge with
// the stiffness of a 0.25 m wall; the slab gets an elastic bed; one
// support's values are copied to the other by pointing at it; undo and redo;
// the model saved and reopened holds the same supports and beds.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "edit/elements/ElemTaszk.h"
#include "edit/elements/frmSuppSzam.h"
#include "edit/elements/frmSupport.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyRec.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/views/TaskObj.h"

namespace {

// Joins the stored bytes of the supports, the domains (which carry the beds) and the line
// attributes into one string, so a single comparison covers what the support commands write. The
// test takes it before the undo and compares it after the redo and after the reopen.
std::string SupportUseTables(TKorvDataBase& db) {
  return fixture::Bytes(db.Supports()) + "|" + fixture::Bytes(db.Domains().DataStore()) + "|" +
         fixture::Bytes(db.Lines().Attrs());
}

// Each test queues its dialog answers first and then runs a command. The modal handler set up here
// hands every support dialog the next answer in the queue, and calls calculatorAnswer for the
// stiffness calculator opened from inside such an answer.
class SupportsUseCase : public ProgramUnitsWindow {
 protected:
  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    // One record serves both materials, so each field that differs is set again before the second
    // add. The order matters: the slab refers to its concrete as material 1, while the calculator
    // answers choose by name.
    TMaterialRec m{};
    m.Kind = mkConcrete;
    m.Name.Set("C25/30");
    m.Ex = 3.1e7;
    m.Poisson = 0.2;
    Db().Materials().AddMaterial(m);
    m.Kind = mkSteel;
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    m.Poisson = 0.3;
    Db().Materials().AddMaterial(m);
    TSzelvenyRec section{};
    section.Name.Set("HEA 200");
    section.A = 5.38e-3;
    section.It = 2.1e-7;
    section.Iy = 3.69e-5;
    section.Iz = 1.34e-5;
    section.Width = 0.2;
    section.Height = 0.19;
    Db().Sections().AddSection(section);
    ShowPage(1);
    responder.OnShowModal = [this](TForm& f) {
      if (auto* d = dynamic_cast<TfrmSupport*>(&f)) {
        // A support dialog nobody queued an answer for is cancelled, which also keeps front() off
        // an empty queue.
        if (supportAnswers.empty()) return int(mrCancel);
        // The answer is copied out and popped before it runs, because it may open the calculator
        // and enter this handler again.
        auto answer = supportAnswers.front();
        supportAnswers.pop_front();
        // The user's decision travels in State.Choice. The modal result is mrOk even when the
        // answer is scCancel.
        d->State.Choice = answer(*d);
        return int(mrOk);
      }
      if (auto* c = dynamic_cast<TfrmSuppSzam*>(&f)) return calculatorAnswer ? calculatorAnswer(*c) : int(mrCancel);
      return int(mrCancel);
    };
  }
  void TearDown() override {
    // The pump is static and the one set by the test captures a local of the test body, so it must
    // not outlive the test.
    TElemTaszk::PickPump() = nullptr;
    ProgramUnitsWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_supports.ini"; }
  // An action as the menu runs it, and what it set off handled.
  void Run(const char* name) {
    ShownMainWindow::Run(name);
    Application->ProcessMessages();
  }
  static void Choose(TTmrCombo* combo, const char* name) { combo->SetItemIndex(combo->Items()->IndexOf(name)); }
  // Supports are numbered from 1, the array from 0: elements 0-2 are the translations and 3-5 the
  // rotations. The dialog counts the same components 1-6, so its component 4 is element 3 here.
  std::array<double, 6> Stiffness(int64_t i) {
    const TSupportRec r = Db().Supports().Support(i);
    std::array<double, 6> k{};
    for (size_t c = 0; c < 6; ++c) k[c] = r.Stiffness[c];
    return k;
  }

  TTestResponder responder;
  std::deque<std::function<uint8_t(TfrmSupport&)>> supportAnswers;
  std::function<int(TfrmSuppSzam&)> calculatorAnswer;
};

// The tolerance scales with the expected value: 1e10 may be off by 1e4, while an expected 0 must
// be met exactly.
void ExpectNearRelative(double expected, double actual, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-6 * std::fabs(expected)) << what;
}

}  // namespace

// Every step works on the model the previous one left, so fixed numbers such as support 3 or
// domain 1 depend on the order of the steps.
TEST_F(SupportsUseCase, AFrameAndASlabAreSupportedCopiedUndoneSavedAndReopened) {
  TKorvDataBase& db = Db();
  // The portal: two steel columns and a beam.
  const int32_t n1 = int32_t(db.Nodes().AddNode({0, -4, 0}, 0, false, 0));
  const int32_t n2 = int32_t(db.Nodes().AddNode({0, -4, 3}, 0, false, 0));
  const int32_t n3 = int32_t(db.Nodes().AddNode({6, -4, 3}, 0, false, 0));
  const int32_t n4 = int32_t(db.Nodes().AddNode({6, -4, 0}, 0, false, 0));
  for (const auto& [a, b] : {std::pair{n1, n2}, {n2, n3}, {n3, n4}}) {
    const int64_t l = fixture::AddLine(db, a, b, lkBeam, 2);
    // Attr gives a record to edit; the section reaches the model only through PutAttr.
    TLineAttrRec attr = db.Lines().Attr(l);
    attr.Section = 1;
    db.Lines().PutAttr(l, attr);
  }
  // The slab: a 10 x 6 plate domain 0.25 thick.
  std::vector<int32_t> corners, outline;
  for (const auto& p : {std::array<double, 2>{0, 0}, {10, 0}, {10, 6}, {0, 6}})
    corners.push_back(int32_t(db.Nodes().AddNode({p[0], p[1], 0}, 0, false, 0)));
  // The modulo closes the outline: for k = 3 the line runs from corner 3 back to corner 0.
  // outline[0] is the edge from (0, 0) to (10, 0), supported further down.
  for (size_t k = 0; k < 4; ++k) outline.push_back(int32_t(fixture::AddLine(db, corners[k], corners[(k + 1) % 4])));
  TRegioPoliDataA edges;
  for (const int32_t l : outline) edges.push_back({l, 1});
  fixture::AddDomain(db, edges, ekPlate);
  TDomainRec slab;
  db.Domains().GetDomain(1, slab);
  slab.Props.Thickness = 0.25f;
  slab.Props.Material = 1;
  db.Domains().SetProperties(1, slab.Props);
  db.Changed({ckDomainSurfaces, ckLineDomains, ckModified});

  // Both base nodes fixed in the global system.
  db.SelectAll(false);
  db.Nodes().SetFlag(n1, kFlagsSelected, true);
  db.Nodes().SetFlag(n4, kFlagsSelected, true);
  // Queued before Run, because the dialog is answered while the command is running. Checks inside
  // the answers use EXPECT, as ASSERT returns without a value and cannot stand in a lambda that
  // returns one.
  supportAnswers.push_back([](TfrmSupport& d) {
    EXPECT_TRUE(d.State.AllowedTypes[2]) << "each base meets one column";
    d.SetType(0);
    return uint8_t(scOk);
  });
  Run("acCsTamasz");
  ASSERT_EQ(db.Supports().Count(), 2);
  // The answer set only the type, so 1e10 in all six components is what the dialog itself
  // proposed.
  for (const int64_t i : {1, 2}) EXPECT_EQ(Stiffness(i), (std::array<double, 6>{1e10, 1e10, 1e10, 1e10, 1e10, 1e10}));

  // The first one's rotations from the column below it.
  std::array<double, 6> column{};
  calculatorAnswer = [&column](TfrmSuppSzam& c) {
    Choose(c.coOszlopAnyag, "S235");
    Choose(c.coOszlopSzelveny, "HEA 200");
    c.lmOszlopL->SetValueExt(3);
    c.ShowStiffness();
    EXPECT_TRUE(c.GetStiffness(column));
    return int(mrOk);
  };
  db.SelectAll(false);
  // Selecting the support instead of its node is what makes the same command open in modify mode,
  // checked below as Mode 1.
  db.Supports().SetFlag(1, kFlagsSelected, true);
  supportAnswers.push_back([](TfrmSupport& d) {
    EXPECT_EQ(d.State.Mode, 1);
    d.RunCalculator();
    // The translations stay rigid: only the rotations are taken.
    for (int32_t c = 1; c <= 6; ++c) d.SetComponentTicked(c, c >= 4);
    d.UpdateOK();
    return uint8_t(scOk);
  });
  Run("acCsTamasz");
  // The array starts as zeros, so this shows that the calculator really ran before its result
  // serves as the expected value.
  ASSERT_GT(column[3], 0);
  const std::array<double, 6> first = Stiffness(1);
  // Compared exactly, since unticked components must keep their old value untouched.
  for (size_t c = 0; c < 3; ++c) EXPECT_EQ(first[c], 1e10);
  for (size_t c = 3; c < 6; ++c) ExpectNearRelative(column[c], first[c], "rotation from the column");

  // The slab's first edge relative to the edge, from a 0.25 m wall.
  std::array<double, 6> wall{};
  calculatorAnswer = [&wall](TfrmSuppSzam& c) {
    Choose(c.coFalAnyag, "C25/30");
    c.lmLFal->SetValueExt(3);
    c.lmdFal->SetValueExt(0.25);
    c.ShowStiffness();
    EXPECT_TRUE(c.GetStiffness(wall));
    return int(mrOk);
  };
  db.SelectAll(false);
  db.Lines().SetFlag(outline[0], kFlagsSelected, true);
  supportAnswers.push_back([](TfrmSupport& d) {
    EXPECT_EQ(d.State.DefineType, 2) << "an edge of a plate starts relative to the edge";
    d.RunCalculator();
    return uint8_t(scOk);
  });
  Run("acVTamasz");
  // Three, not four: the step before changed support 1 in place and added none.
  ASSERT_EQ(db.Supports().Count(), 3);
  const TSupportRec edge = db.Supports().Support(3);
  EXPECT_EQ(edge.Kind, skLineEdge);
  EXPECT_EQ(Val(edge.Ref), outline[0]);
  EXPECT_EQ(Val(edge.Domain[0]), 1);
  ASSERT_GT(wall[0], 0);
  for (size_t c = 0; c < 6; ++c) ExpectNearRelative(wall[c], Val(edge.Stiffness[c]), "wall");

  // The slab on an elastic bed (define mode proposes 1e4 along z).
  db.SelectAll(false);
  db.Domains().SetFlag(1, kFlagsSelected, true);
  supportAnswers.push_back([](TfrmSupport&) { return uint8_t(scOk); });
  Run("acFTamasz");
  // Read again, because slab still holds the properties from before the command.
  db.Domains().GetDomain(1, slab);
  EXPECT_EQ(Val(slab.Props.Bed[2]), 1e4f);
  EXPECT_EQ(Val(slab.Props.Bed[0]), 0.f);

  // The second base takes the first one's values by pointing at it.
  std::deque<std::function<void(TFelveszTaszk&)>> script = {[](TFelveszTaszk& p) {
    TAzonositasRec hit;
    hit.Clear();
    // Kind 7 with index 1 stands for a click on the first nodal support. The hit list is cleared
    // first, so this is the only candidate when the task executes.
    hit.Kind = hit.FoundKind = 7;
    hit.Index = 1;
    p.Identifier()->Clear();
    p.Identifier()->Append(&hit);
    p.Execute();
  }};
  // Each call plays one scripted step and returns true, or returns false when none is left. If the
  // current task is not the pick task, the step stays in the script and the check after Run fails
  // as well.
  TElemTaszk::PickPump() = [&script] {
    if (script.empty()) return false;
    auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
    EXPECT_NE(pick, nullptr);
    if (!pick) return false;
    auto step = script.front();
    script.pop_front();
    step(*pick);
    return true;
  };
  db.SelectAll(false);
  db.Supports().SetFlag(2, kFlagsSelected, true);
  // One command uses two answers: the first leaves the dialog to pick values, the second accepts
  // the dialog when it returns with them. All six components are ticked so that the rotations are
  // copied along with the translations.
  supportAnswers.push_back([](TfrmSupport& d) {
    for (int32_t c = 1; c <= 6; ++c) d.SetComponentTicked(c, true);
    return uint8_t(scPickValues);
  });
  supportAnswers.push_back([](TfrmSupport&) { return uint8_t(scOk); });
  Run("acCsTamasz");
  EXPECT_TRUE(script.empty()) << "the pick ran";
  for (size_t c = 0; c < 6; ++c) ExpectNearRelative(first[c], Stiffness(2)[c], "copied");
  const std::string supported = SupportUseTables(db);

  // Undo takes back the copy alone, so the second base is rigid again in all six components.
  Run("acUndo");
  EXPECT_EQ(Stiffness(2), (std::array<double, 6>{1e10, 1e10, 1e10, 1e10, 1e10, 1e10}));
  Run("acRedo");
  // Comparing inside EXPECT_TRUE keeps the raw table bytes out of the failure message.
  EXPECT_TRUE(SupportUseTables(db) == supported);

  const std::string file = folder_.File("Supported.kvs");
  // The scripted handler is switched off here; the save and open dialogs get their file name from
  // FileNames, filled anew for each.
  responder.OnShowModal = nullptr;
  responder.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  responder.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_TRUE(SupportUseTables(Db()) == supported) << "the same supports and beds after the reopen";
  EXPECT_EQ(Db().Supports().Count(), 3);
}

TEST_F(SupportsUseCase, AClickOnASupportOnTheElementsPageOpensItsToolInModifyMode) {
  TKorvDataBase& db = Db();
  const int32_t a = int32_t(db.Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t b = int32_t(db.Nodes().AddNode({1, 0, 0}, 0, false, 0));
  const int32_t c = int32_t(db.Nodes().AddNode({1, 1, 0}, 0, false, 0));
  std::vector<int32_t> lines;
  for (const auto& [p, q] : {std::pair{a, b}, {b, c}, {c, a}})
    lines.push_back(int32_t(fixture::AddLine(db, p, q, lkElementEdge)));
  fixture::AddSurface(db, {a, b, c}, lines, ekPlate, 1, 0.2f);
  TSupportRec r{};
  r.Node = a;
  r.Stiffness[0] = 1e10;
  db.Supports().AddSupport(r);
  // The record is reused, so the line support keeps the node and the stiffness of the first one;
  // only its kind and line differ. They become supports 1 and 2, as the rows below expect.
  r.Kind = skLineEdge;
  r.Ref = lines[0];
  db.Supports().AddSupport(r);
  db.Changed({ckModified});
  Application->ProcessMessages();
  auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  struct Row {
    uint8_t kind;
    int32_t index;
    uint8_t page;
    int32_t commonType;
  } rows[] = {{7, 1, spNodal, 0}, {8, 2, spLine, 2}};
  for (const Row& row : rows) {
    TSupportDialogState seen;
    supportAnswers.push_back([&seen](TfrmSupport& d) {
      seen = d.State;
      // Cancelling leaves the model as it was for the next row.
      return uint8_t(scCancel);
    });
    TAzonositasRec hit;
    hit.Clear();
    hit.Kind = hit.FoundKind = row.kind;
    hit.Index = row.index;
    // A selected support keeps the selection it is in.
    db.SelectAll(false);
    db.Supports().SetFlag(row.index, kFlagsSelected, true);
    idle->EditObject(hit);
    Application->ProcessMessages();
    // An empty queue proves that the dialog opened; otherwise seen would hold only its initial
    // values.
    EXPECT_TRUE(supportAnswers.empty()) << int(row.kind);
    EXPECT_EQ(seen.Page, row.page);
    EXPECT_EQ(seen.Mode, 1);
    EXPECT_EQ(seen.CommonType, row.commonType);
    // An unused answer would refer to this round's seen, which ends here, and would be given to
    // the next row's dialog.
    supportAnswers.clear();
  }
}
