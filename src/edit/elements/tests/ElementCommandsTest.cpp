// The meshing and opening commands of the elements page on a model view
// desktop: the size asked in the dialog, one undo step, a refused size or
// a missing opening told in a box with the model left as it was.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/ElemHooks.h"
#include "edit/elements/FeluletTaszk.h"
#include "edit/elements/HaloGeneralasTaszk.h"
#include "edit/elements/RudTaszk.h"
#include "edit/elements/frmRud.h"
#include "edit/elements/frmCsuklok.h"
#include "edit/elements/frmFelulet.h"
#include "edit/elements/frmMesh.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/stores/PackedField.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCombo.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ListItemTexts.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// Runs the element tools on a model view desktop and checks what reaches the model, the undo list
// and the message boxes. A test typically builds geometry straight into Db(), flags it as selected
// and starts a task through TaskManager; the task's modal dialog arrives in TTestResponder's
// OnShowModal, where a lambda fills the fields and answers mrOk or mrCancel. The outcome is then
// read back through Db(), UndoName() and Boxes(). Several tests count on a fresh model numbering
// its records from 1, and on selecting again before a second task, since a finished command clears
// the selection.
class ElementCommandsTest : public TToolDesktop {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    CreateQuantityObjects();
    UseSettingsFile("User_elements.ini");
    // ProgramReals is shared by the whole program, so the value is kept before it is zeroed and
    // TearDown hands it back to whatever test runs next.
    savedMeshSize = ProgramReals[11];
    ProgramReals[11] = 0;  // a fresh settings file reads as the default
    TToolDesktop::SetUp();
  }
  // Undoes SetUp in reverse: the desktop goes while the quantity objects still exist, and they are
  // freed last.
  void TearDown() override {
    TToolDesktop::TearDown();
    ProgramReals[11] = savedMeshSize;
    FreeQuantityObjects();
  }
  // Adds the corners as nodes at z = 0 and joins neighbours with plain lines. The modulo closes
  // the ring: with four corners, k = 3 joins n[3] to n[0]. The edges come back in corner order,
  // which callers use to rebuild matching corner and line lists.
  TRegioPoliDataA Loop(const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> n;
    for (const auto& c : corners) n.push_back(int32_t(Db().Nodes().AddNode({c[0], c[1], 0}, 0, false, 0)));
    TRegioPoliDataA edges;
    for (size_t k = 0; k < n.size(); ++k)
      edges.push_back({int32_t(fixture::AddLine(Db(), n[k], n[(k + 1) % n.size()], lkPlain)), 1});
    return edges;
  }
  // A 10 by 6 plate with a 2 by 2 opening, so 60 - 4 = 56 of area is left to mesh. The outer loop
  // runs counter-clockwise and the opening clockwise. The change kinds are announced after both
  // loops are in, before the domain is flagged.
  int64_t SelectedSlab() {
    const int64_t d = fixture::AddDomain(Db(), Loop({{0, 0}, {10, 0}, {10, 6}, {0, 6}}), ekPlate);
    fixture::AddHole(Db(), d, Loop({{4, 2}, {4, 4}, {6, 4}, {6, 2}}));
    Db().Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations});
    Db().Domains().SetFlag(d, kFlagsSelected, true);
    return d;
  }
  // The mesh size dialog answered with the size (0: cancelled).
  void AnswerMeshSize(TTestResponder& r, double size) {
    // The size is captured by value because AnswerMeshSize has returned by the time the dialog
    // opens. The offered size is noted before the answer overwrites it, so shownSize holds the
    // dialog's own proposal, even on Cancel. A form of another type is cancelled and leaves
    // shownSize at -1.
    r.OnShowModal = [this, size](TForm& f) {
      auto* dialog = dynamic_cast<TfrmMesh*>(&f);
      if (!dialog) return int(mrCancel);
      shownSize = dialog->GetMeshSize();
      if (size <= 0) return int(mrCancel);
      dialog->SetMeshSize(size);
      return int(mrOk);
    };
  }

  double savedMeshSize = 0;
  double shownSize = -1;
};

}  // namespace

TEST_F(ElementCommandsTest, MeshingAtTheDialogsSizeIsOneUndoStepAndLeavesNothingSelected) {
  SelectedSlab();
  TTestResponder r;
  AnswerMeshSize(r, 0.5);
  TaskManager->StartTask(std::make_unique<THaloGeneralasTaszk>(kLevelTool));
  EXPECT_EQ(shownSize, 0.5);  // the default of a fresh settings file
  // More than 400 elements on an area of 56 means an average below 0.14 each, so a mesh much
  // coarser than the size asked for fails here.
  EXPECT_GT(Db().Surfaces().Count(), 400);
  EXPECT_EQ(UndoName(), ProgramText(99));
  // SetUp left this at 0, so 0.5 can only have been stored by the accepted dialog.
  EXPECT_EQ(ProgramReals[11], 0.5);
  EXPECT_EQ(Db().Domains().SelectedCount(), 0);
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  EXPECT_TRUE(desktop->ActiveView()->SwitchOn(21));
  EXPECT_TRUE(Boxes().empty());
  // A single undo has to remove the whole mesh; had the command split its work over several steps,
  // surfaces could remain.
  desktop->UndoStep();
  EXPECT_EQ(Db().Surfaces().Count(), 0);
}

TEST_F(ElementCommandsTest, CancellingTheSizeOrRefusingItChangesNothing) {
  SelectedSlab();
  const int64_t lines = Db().Lines().Count();
  TTestResponder r;
  // A size of 0 makes the responder return mrCancel.
  AnswerMeshSize(r, 0);
  TaskManager->StartTask(std::make_unique<THaloGeneralasTaszk>(kLevelTool));
  EXPECT_EQ(Db().Lines().Count(), lines);
  EXPECT_EQ(UndoName(), "");
  EXPECT_EQ(ProgramReals[11], 0);  // Cancel keeps the setting
  // Selects the slab again, which is domain 1 as the first one added to a fresh model, so the
  // second run does not depend on what the cancelled one left selected.
  Db().Domains().SetFlag(1, kFlagsSelected, true);
  // A positive size, so the responder answers mrOk and the refusal has to come from the command
  // itself.
  AnswerMeshSize(r, 1e-8);
  TaskManager->StartTask(std::make_unique<THaloGeneralasTaszk>(kLevelTool));
  EXPECT_EQ(Db().Lines().Count(), lines);
  EXPECT_EQ(Db().Surfaces().Count(), 0);
  EXPECT_EQ(UndoName(), "");
  // One box after two runs: the refused size is reported and the cancelled dialog stays silent.
  ASSERT_EQ(Boxes().size(), 1u);
  // A box is recorded as its title, a bar and its text. rfind with position 0 tests for a prefix,
  // so the title must match in full while the text may hold more than the expected message.
  EXPECT_EQ(Boxes()[0].rfind(ProgramText(1697) + "|", 0), 0u);
  EXPECT_NE(Boxes()[0].find(ProgramText(1698)), std::string::npos);
}

TEST_F(ElementCommandsTest, TheOpeningCommandCountsItsOpeningsOrSaysWhyThereAreNone) {
  // The slab is added before the inner domain, so its number still holds after the command has
  // taken the inner one away.
  const int64_t slab = fixture::AddDomain(Db(), Loop({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), ekPlate);
  const int64_t inner = fixture::AddDomain(Db(), Loop({{2, 2}, {4, 2}, {4, 4}, {2, 4}}), ekPlate);
  Db().Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations});
  Db().Domains().SetFlag(inner, kFlagsSelected, true);
  TTestResponder r;
  TaskManager->StartTask(std::make_unique<TNyilasTaszk>(kLevelTool));
  // Two domains become one: the selected inner square is gone as a domain and counts as the slab's
  // single hole. The (1) in the undo name is the number of openings made.
  EXPECT_EQ(Db().Domains().Count(), 1);
  EXPECT_EQ(Db().Domains().HoleCount(slab), 1);
  EXPECT_EQ(UndoName(), ProgramText(97) + " (1)");
  EXPECT_EQ(Db().Domains().SelectedCount(), 0);

  // The slab alone lies inside nothing: a warning, and no step.
  Db().Domains().SetFlag(slab, kFlagsSelected, true);
  TaskManager->StartTask(std::make_unique<TNyilasTaszk>(kLevelTool));
  EXPECT_EQ(Db().Domains().Count(), 1);
  // The name of the first step is still on top, so the refused command has added none of its own.
  EXPECT_EQ(UndoName(), ProgramText(97) + " (1)");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(1693) + "|" + ProgramText(1694));
}

namespace {

// The surface dialog as a user leaves it: a type item, a material by name
// and a thickness, then OK (or Cancel with item -2).
struct TSurfaceAnswer {
  int typeItem = 2;
  std::string material = "C25/30";
  double thickness = 0.25;
  bool cancel = false;
};

// The order matters: C25/30 becomes material 1 and S235 material 2, and the tests compare against
// these numbers. A material imported later is therefore number 3. Fields not set here stay zero
// through the braces.
void AddTwoMaterials(TKorvDataBase& db) {
  for (const char* name : {"C25/30", "S235"}) {
    TMaterialRec m{};
    m.Kind = std::string(name) == "S235" ? 1 : 2;
    m.Name.Set(name);
    m.Ex = 2e8;
    db.Materials().AddMaterial(m);
  }
}

}  // namespace

TEST_F(ElementCommandsTest, TheSurfaceToolDefinesPlainSurfacesAndLeavesNothingSelected) {
  AddTwoMaterials(Db());
  const TRegioPoliDataA edges = Loop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  std::vector<int32_t> corners, lines;
  // Takes each edge's line and that line's first node, so corners[k] and lines[k] belong together
  // when the surface is added.
  for (const TRegioPoliData& e : edges) {
    lines.push_back(Val(e.Line));
    corners.push_back(Val(Db().Lines().Line(e.Line).N1));
  }
  const int64_t s = fixture::AddSurface(Db(), corners, lines);
  Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  TTestResponder r;
  // Both start at values the checks reject, so the test fails if the dialog never opens.
  int modeSeen = -1;
  bool modifyOffered = true;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    if (!d) return int(mrCancel);
    modeSeen = d->Mode;
    modifyOffered = d->rbMod->Enabled();
    // Type items count from 0 while the stored kind is one higher: item 2 is expected as kind 3
    // below.
    d->rgTipus->SetItemIndex(2);
    d->coAnyag->SetItemIndex(d->coAnyag->Items()->IndexOf("C25/30"));
    d->lmVast->SetValueExt(0.25);
    // The responder answers without pressing the dialog's button, so it sets the close action
    // itself besides returning mrOk.
    d->CloseAction = scaOk;
    return int(mrOk);
  };
  TaskManager->StartTask(std::make_unique<TFeluletTaszk>(kLevelTool));
  EXPECT_EQ(modeSeen, 0);
  EXPECT_FALSE(modifyOffered);
  const TSurfaceRec after = Db().Surfaces().Surface(s);
  EXPECT_EQ(after.Kind, 3);
  // C25/30 was the first material added.
  EXPECT_EQ(Val(after.Material), 1);
  EXPECT_FLOAT_EQ(Val(after.Thickness), 0.25f);
  // Just the start of the name is compared; what follows the thickness label is left open. The
  // full name is printed when the check fails.
  EXPECT_EQ(UndoName().rfind(ProgramText(23) + " (C25/30; " + ProgramText(495), 0), 0u) << UndoName();
  EXPECT_EQ(Db().Surfaces().SelectedCount(), 0);

  // Modify mode, OK with nothing ticked: no step, the model as it was.
  Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  // The undo position is compared instead of the name, because a second step with the same wording
  // would leave the name unchanged.
  const int32_t steps = Db().UndoManager().Position();
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    modeSeen = d ? d->Mode : -1;
    // With these boxes cleared no property is marked for change, yet the dialog is still closed
    // with OK.
    for (TCheckBox* b : {d->cbTipus, d->cbAnyag, d->cbVastagsag, d->cbRefx, d->cbRefz}) b->SetChecked(false);
    d->CloseAction = scaOk;
    return int(mrOk);
  };
  TaskManager->StartTask(std::make_unique<TFeluletTaszk>(kLevelTool));
  // The surface now has a kind, so the tool opens in mode 1, where it opened in mode 0 before.
  EXPECT_EQ(modeSeen, 1);
  EXPECT_EQ(Db().UndoManager().Position(), steps);
}

TEST_F(ElementCommandsTest, AWarpedSurfaceOffersOnlyTheShell) {
  AddTwoMaterials(Db());
  std::vector<int32_t> n;
  // Three corners lie at z = 0 and the third one at 0.5, so no plane holds all four.
  const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}};
  for (const auto& c : corners) n.push_back(int32_t(Db().Nodes().AddNode({c[0], c[1], c[2]}, 0, false, 0)));
  std::vector<int32_t> lines;
  for (size_t k = 0; k < 4; ++k) lines.push_back(int32_t(fixture::AddLine(Db(), n[k], n[(k + 1) % 4], lkPlainEdge)));
  const int64_t s = fixture::AddSurface(Db(), n, lines);
  Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  TTestResponder r;
  // Start values opposite to the expected ones, so a dialog that does not open cannot pass for a
  // locked type group.
  int item = -1;
  bool typeEnabled = true;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    item = d->rgTipus->ItemIndex();
    typeEnabled = d->rgTipus->Enabled();
    return int(mrCancel);
  };
  TaskManager->StartTask(std::make_unique<TFeluletTaszk>(kLevelTool));
  EXPECT_EQ(item, 3);
  EXPECT_FALSE(typeEnabled);
  // Cancel leaves the surface without a kind, although the dialog had already preselected the
  // shell.
  EXPECT_EQ(Db().Surfaces().Surface(s).Kind, 0);
}

TEST_F(ElementCommandsTest, TheDomainToolBuildsFromALoopAndCancelTakesTheDomainAwayAgain) {
  AddTwoMaterials(Db());
  // These are the first lines of a fresh model, numbered 1 to 4, which the second half of the test
  // relies on when it selects them by number.
  for (const TRegioPoliData& e : Loop({{0, 0}, {8, 0}, {8, 5}, {0, 5}})) Db().Lines().SetFlag(e.Line, kFlagsSelected, true);
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    // The domain tool uses the same form class as the surface tool and differs by this flag.
    EXPECT_TRUE(d->DomainMode);
    return int(mrCancel);
  };
  TaskManager->StartTask(std::make_unique<TTartomanyTaszk>(kLevelTool));
  EXPECT_EQ(Db().Domains().Count(), 0);
  EXPECT_EQ(UndoName(), "");

  // Selects the same loop again; the lines themselves have survived the cancelled run.
  for (int64_t l = 1; l <= 4; ++l) Db().Lines().SetFlag(l, kFlagsSelected, true);
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    d->rgTipus->SetItemIndex(2);
    d->coAnyag->SetItemIndex(d->coAnyag->Items()->IndexOf("C25/30"));
    d->lmVast->SetValueExt(0.25);
    d->CloseAction = scaOk;
    return int(mrOk);
  };
  TaskManager->StartTask(std::make_unique<TTartomanyTaszk>(kLevelTool));
  ASSERT_EQ(Db().Domains().Count(), 1);
  TDomainRec d;
  Db().Domains().GetDomain(1, d);
  EXPECT_EQ(d.Props.Kind, 3);
  EXPECT_FLOAT_EQ(Val(d.Props.Thickness), 0.25f);
  EXPECT_EQ(UndoName().rfind(ProgramText(96), 0), 0u) << UndoName();
  EXPECT_EQ(Db().Domains().SelectedCount(), 0);
  // One undo takes back the building of the domain together with the properties from the dialog.
  desktop->UndoStep();
  EXPECT_EQ(Db().Domains().Count(), 0);
}

// Drives the form without a task. A code has six characters, one per button group: 0 is a group's
// first button, X the second and F the third, so the F at index 4 of "0000FF" ticks
// Buttons[0][4][2]. The first index chooses the start (0) or the end (1).
TEST_F(ElementCommandsTest, TheReleasesDialogShowsItsCodesAndBuildsTheBlocksOnOk) {
  TfrmCsuklok* d = NewForm<TfrmCsuklok>(nullptr);
  d->SetStartCode("0000FF");
  d->SetEndCode("  0000");
  EXPECT_TRUE(d->Buttons[0][4][2]->Checked());
  EXPECT_FALSE(d->Buttons[1][0][0]->Checked()) << "a blank ticks none of its group";
  // The start code matches an entry of its preset list, while the end code with its two blanks
  // matches none and leaves that list without a choice.
  EXPECT_EQ(d->coCsi->ItemIndex(), 3);
  EXPECT_EQ(d->coCsj->ItemIndex(), -1);
  // The stiffness field opens where the code has an F, here at the start, and stays closed at the
  // end, whose code has none.
  EXPECT_TRUE(d->lmThy->Enabled());
  EXPECT_FALSE(d->lmjThy->Enabled());
  d->UpdateOk();
  EXPECT_FALSE(d->btnOK->Enabled()) << "semi-rigid rotations without a stiffness";
  d->lmThy->SetValueExt(500);
  d->lmThz->SetValueExt(700);
  d->UpdateOk();
  EXPECT_TRUE(d->btnOK->Enabled());
  d->RadioClick(241, true);  // torsion released at the end, by the user
  // The click sets the fourth character to X, and the two groups left blank are read back as 0.
  EXPECT_EQ(d->GetEndCode(), "000X00");
  EXPECT_TRUE(d->Buttons[1][3][1]->Checked());
  TTestResponder r;
  r.OnShowModal = [d](TForm&) {
    // Pressing the real button, not just returning mrOk, lets the form run its own OK handling,
    // which has to fill the two blocks checked below.
    d->btnOK->Click();
    return int(mrOk);
  };
  ASSERT_EQ(d->ShowModal(), mrOk);
  // The connection numbers follow the button order: F gives 2 at the start and X gives 1 at the
  // end. The blocks belong to the form, so they are read before it is freed.
  EXPECT_EQ(d->StartBlock[4].Connection, 2);
  EXPECT_EQ(double(d->StartBlock[4].Stiffness), 500);
  EXPECT_EQ(double(d->StartBlock[5].Stiffness), 700);
  EXPECT_EQ(d->EndBlock[3].Connection, 1);
  d->Free();
}

namespace {

// The first section of a fresh model, so the tests expect it as section 1 and an imported one as
// section 2.
void AddBarSection(TKorvDataBase& db) {
  TSzelvenyRec section{};
  section.Name.Set("HEA 200");
  section.A = 5.38e-3;
  section.Width = 0.2;
  section.Height = 0.19;
  db.Sections().AddSection(section);
}

}  // namespace

TEST_F(ElementCommandsTest, TheBarToolDefinesBeamsPinnedAtOneEndAndModifiesThem) {
  AddTwoMaterials(Db());
  AddBarSection(Db());
  std::vector<int32_t> bars;
  // Two separate vertical bars of length 3, at x = 0 and x = 4, sharing no node.
  for (int k = 0; k < 2; ++k) {
    const int32_t a = int32_t(Db().Nodes().AddNode({double(4 * k), 0, 0}, 0, false, 0));
    const int32_t b = int32_t(Db().Nodes().AddNode({double(4 * k), 0, 3}, 0, false, 0));
    bars.push_back(int32_t(fixture::AddLine(Db(), a, b, lkPlain)));
    Db().Lines().SetFlag(bars.back(), kFlagsSelected, true);
  }
  TTestResponder r;
  int modeSeen = -1;
  bool modifyOffered = true;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d) return int(mrCancel);
    modeSeen = d->Mode;
    modifyOffered = d->rbMod->Enabled();
    // The kind is set before its panel is shown and before the fields are filled, as in the other
    // tests that use this dialog.
    d->SetElementKind(1);
    d->ShowKindPanel();
    d->coAnyag->SetItemIndex(d->coAnyag->Items()->IndexOf("S235"));
    d->coSzelv->SetItemIndex(d->coSzelv->Items()->IndexOf("HEA 200"));
    d->coLokx->SetItemIndex(0);
    // The X is the sixth character, so Ends[0][5] is expected as connection 1 and the same place
    // at the other end as 0.
    d->StartCode = "00000X";  // pinned at the start
    d->EndCode = "000000";
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  TaskManager->StartTask(std::make_unique<TRudTaszk>(kLevelTool));
  EXPECT_EQ(modeSeen, 0);
  EXPECT_FALSE(modifyOffered);
  for (const int32_t l : bars) {
    EXPECT_EQ(Db().Lines().GetKind(l), lkBeam);
    const TLineAttrRec a = Db().Lines().Attr(l);
    // S235 was added second, hence 2. The direction is 1 for item 0 of the local x list.
    EXPECT_EQ(Val(a.Material), 2);
    EXPECT_EQ(Val(a.Section), 1);
    EXPECT_EQ(a.Direction, 1);
    EXPECT_EQ(a.Beam.Ends[0][5].Connection, 1);
    EXPECT_EQ(a.Beam.Ends[1][5].Connection, 0);
  }
  // The 2x counts the bars the step has changed.
  EXPECT_EQ(UndoName().rfind(ProgramText(25) + " 2x (" + ProgramText(3966), 0), 0u) << UndoName();
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);

  // Modify: the codes the beams share are offered; Cancel keeps everything.
  for (const int32_t l : bars) Db().Lines().SetFlag(l, kFlagsSelected, true);
  std::string shownStart;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    modeSeen = d ? d->Mode : -1;
    shownStart = d ? d->StartCode : "";
    return int(mrCancel);
  };
  const int32_t steps = Db().UndoManager().Position();
  TaskManager->StartTask(std::make_unique<TRudTaszk>(kLevelTool));
  EXPECT_EQ(modeSeen, 1);
  EXPECT_EQ(shownStart, "00000X");
  EXPECT_EQ(Db().UndoManager().Position(), steps);
  EXPECT_EQ(Db().Lines().GetKind(bars[0]), lkBeam);
}

namespace {

// The element tools' hooks kept and put back around a test.
struct TElemHooksKept {
  TElemHooks kept = ElemHooks();
  ~TElemHooksKept() { ElemHooks() = kept; }
};

}  // namespace

TEST_F(ElementCommandsTest, TheLibraryButtonsBringImportedMaterialsAndSectionsIntoTheDialogsChoice) {
  TElemHooksKept keep;
  AddTwoMaterials(Db());
  AddBarSection(Db());
  const int32_t a = int32_t(Db().Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t b = int32_t(Db().Nodes().AddNode({0, 0, 3}, 0, false, 0));
  const int32_t bar = int32_t(fixture::AddLine(Db(), a, b, lkPlain));
  Db().Lines().SetFlag(bar, kFlagsSelected, true);
  int32_t sectionKind = -1;
  // The library answers with nothing, then with a newcomer added to the model.
  bool answer = false;
  // The hook answers with the number of the new material, or -1 when nothing was picked.
  ElemHooks().ImportLibraryMaterials = [&]() -> int32_t {
    if (!answer) return -1;
    TMaterialRec m{};
    m.Kind = 1;
    m.Name.Set("S355");
    m.Ex = 2.1e8;
    return int32_t(Db().Materials().AddMaterial(m));
  };
  ElemHooks().ImportLibrarySections = [&](int32_t kind) -> int32_t {
    sectionKind = kind;
    if (!answer) return -1;
    TSzelvenyRec s{};
    s.Name.Set("IPE 300");
    s.A = 5.38e-3;
    s.Width = 0.15;
    s.Height = 0.3;
    return int32_t(Db().Sections().AddSection(s));
  };
  ElemHooks().EditNewSections = nullptr;  // no section editor: cancelled
  // What the dialog shows at one moment. The look lambda fills it by position, so the order of
  // these fields has to stay in step with its braces.
  struct Seen {
    int materials = 0, sections = 0;
    std::string material, section;
    bool materialTicked = false;
  } before, after;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmRud*>(&f);
    if (!d) return int(mrCancel);
    auto look = [d](Seen& s) {
      s = {d->coAnyag->Items()->Count(), d->coSzelv->Items()->Count(), d->coAnyag->Text(), d->coSzelv->Text(),
           d->cbAnyag->Checked()};
    };
    d->SetElementKind(1);
    d->ShowKindPanel();
    d->coAnyag->SetItemIndex(d->coAnyag->Items()->IndexOf("S235"));
    d->coSzelv->SetItemIndex(d->coSzelv->Items()->IndexOf("HEA 200"));
    // The same three buttons are pressed twice, first while the library answers -1 and then with
    // imports. The second round adds one material and one section, taking the lists from 2 to 3
    // and from 1 to 2; the last button adds nothing, as there is no editor behind it.
    for (TSpeedButton* button : {d->btnAnyagtar, d->btnSzelvenytar, d->btnUjSzelv}) button->Click();
    look(before);
    answer = true;
    for (TSpeedButton* button : {d->btnAnyagtar, d->btnSzelvenytar, d->btnUjSzelv}) button->Click();
    look(after);
    d->CloseAction = bcaOk;
    return int(mrOk);
  };
  TaskManager->StartTask(std::make_unique<TRudTaszk>(kLevelTool));
  EXPECT_EQ(before.materials, 2);
  EXPECT_EQ(before.sections, 1);
  EXPECT_EQ(before.material, "S235") << "nothing imported keeps the choice";
  EXPECT_EQ(sectionKind, 3) << "sections of every kind";
  EXPECT_EQ(after.materials, 3);
  EXPECT_EQ(after.sections, 2);
  EXPECT_EQ(after.material, "S355");
  EXPECT_EQ(after.section, "IPE 300") << "the cancelled section editor keeps the import";
  EXPECT_TRUE(after.materialTicked);
  const TLineAttrRec attr = Db().Lines().Attr(bar);
  // The bar takes the imported records, not the S235 and HEA 200 chosen first.
  EXPECT_EQ(attr.Material, 3);
  EXPECT_EQ(attr.Section, 2);

  // The surface dialog's button, in modify mode: it ticks the material's box.
  TRegioPoliDataA edges = Loop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  std::vector<int32_t> corners, lines;
  for (const TRegioPoliData& e : edges) {
    lines.push_back(Val(e.Line));
    corners.push_back(Val(Db().Lines().Line(e.Line).N1));
  }
  const int64_t s = fixture::AddSurface(Db(), corners, lines);
  // Clears the model's selection before the new surface is flagged, so the surface tool works on
  // that one alone.
  Db().SelectAll(false);
  Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    if (!d) return int(mrCancel);
    d->rgTipus->SetItemIndex(2);
    d->lmVast->SetValueExt(0.25);
    // The library still answers with a newcomer, so an equal S355 is handed over again. The
    // surface is expected to get material 3, the one the bar already uses, and not a fourth.
    d->btnAnyagtar->Click();
    after.material = d->coAnyag->Text();
    d->CloseAction = scaOk;
    return int(mrOk);
  };
  TaskManager->StartTask(std::make_unique<TFeluletTaszk>(kLevelTool));
  EXPECT_EQ(after.material, "S355");
  EXPECT_EQ(Val(Db().Surfaces().Surface(s).Material), 3);
}

// Needs no model or desktop, so it stands outside the fixture and opens the texts and quantity
// objects itself.
TEST(ElementDialogPictures, ThePictureFollowsTheKindAndTheReferencesKinds) {
  TProgramTextsOpen open;
  CreateQuantityObjects();
  TfrmRud* bar = NewForm<TfrmRud>(nullptr);
  // Automatic, a point and a vector reference.
  bar->RefItems = {{ProgramText(2163), 0, 0}, {"R1", 1, 0}, {"R2", 2, 1}};
  bar->Mode = 0;
  bar->Show();
  // Nine pictures for three kinds times three references.
  ASSERT_EQ(bar->FrameBox1->Count(), 9);
  for (int32_t kind = 0; kind < 3; ++kind)
    for (int ref = 0; ref < 3; ++ref) {
      bar->SetElementKind(kind);
      bar->ShowKindPanel();
      bar->coRefz->SetItemIndex(ref);
      bar->UpdatePicture();
      // Pictures lie in rows of three per kind: kind 2 with the point reference, item 1, gives 3 *
      // 2 + 1 = 7.
      EXPECT_EQ(bar->FrameBox1->ImageIndex(), 3 * kind + ref) << kind << " " << ref;
    }
  bar->Free();

  TfrmFelulet* surface = NewForm<TfrmFelulet>(nullptr);
  // Automatic (a point), a vector, an axis and a plane for x; a point and a vector for z.
  surface->DefineRefX = {{ProgramText(2163), 0, 0}, {"R2", 2, 1}, {"R3", 3, 2}, {"R4", 4, 3}};
  surface->DefineRefZ = {{ProgramText(2163), 0, 0}, {"R2", 2, 1}};
  surface->Mode = 0;
  surface->Show();
  EXPECT_EQ(surface->FrameBox2->ImageIndex(), 0) << "automatic for both";
  const struct {
    int type, x, z, typePicture, refPicture;
  } cases[] = {{0, 0, 0, 0, 0}, {1, 1, 0, 0, 1}, {2, 2, 1, 1, 6}, {3, 3, 1, 2, 7}, {2, -1, 1, 1, -1}};
  for (const auto& c : cases) {
    surface->rgTipus->SetItemIndex(c.type);
    surface->coRefx->SetItemIndex(c.x);
    surface->coRefz->SetItemIndex(c.z);
    surface->UpdatePictures();
    EXPECT_EQ(surface->FrameBox1->ImageIndex(), c.typePicture) << c.type;
    EXPECT_EQ(surface->FrameBox2->ImageIndex(), c.refPicture) << c.x << " " << c.z;
  }
  surface->Free();
  FreeQuantityObjects();
}

TEST_F(ElementCommandsTest, TheNewMeshJoinsThePartsTheActiveViewShows) {
  const int64_t slab = SelectedSlab();
  // Two parts holding the slab, the view showing the first only.
  TDBReszletObj& parts = Db().Parts();
  const int64_t shown = parts.AddNamedPart("Slab", {{pmDomain, int32_t(slab)}});
  const int64_t hidden = parts.AddNamedPart("Elsewhere", {{pmDomain, int32_t(slab)}});
  TViewPanel* v = desktop->ActiveView();
  while (v->PartsShown.Count() < parts.Count()) v->PartsShown.Add(false);
  // Parts are numbered from 1. The list was first filled with false up to the number of parts, so
  // both numbers exist before they are set.
  v->PartsShown.SetValue(shown, true);
  v->PartsShown.SetValue(hidden, false);
  v->SetSwitch(swPartsDisplay, 1);
  TTestResponder r;
  AnswerMeshSize(r, 0.5);
  TaskManager->StartTask(std::make_unique<THaloGeneralasTaszk>(kLevelTool));
  ASSERT_GT(Db().Surfaces().Count(), 400);
  // Counts the members of one kind in a part, leaving out entries whose index is not positive.
  auto count = [&](int64_t part, uint8_t kind) {
    TReszletAdatA members;
    parts.GetMembers(part, members);
    int64_t n = 0;
    for (const TReszletAdat& m : members) n += Val(m.Kind) == kind && Val(m.Index) > 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count(shown, pmSurface), Db().Surfaces().Count()) << "every element of the mesh";
  EXPECT_GT(count(shown, pmNode), 0);
  EXPECT_GT(count(shown, pmLine), 0);
  // This part holds the same slab, so belonging to the domain is not enough: the mesh joins a part
  // because the view shows it.
  for (const uint8_t kind : {pmSurface, pmNode, pmLine}) EXPECT_EQ(count(hidden, kind), 0) << int(kind);
  const auto inSight = v->ShownSurfaces();
  // Samples one surface in fifty, enough to notice a mesh that the active view hides right after
  // it was made.
  for (int64_t s = 1; s <= inSight->Count(); s += 50) EXPECT_TRUE(inSight->GetValue(s)) << s;
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  EXPECT_EQ(Db().Nodes().SelectedCount(), 0);
}
