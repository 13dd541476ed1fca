// The refinement and rigid body tools on a model view desktop: the value
// asked in the dialog names the undo step, a refused selection is told in a
// box with no step and the model as it was, the dialogs keep their ranges
// and their last accepted value.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "edit/elements/SuritTaszk.h"
#include "edit/elements/frmSurit.h"
#include "edit/elements/frmSuritesMod.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// The mesh is 4 x 4 nodes, so 16 nodes and 9 elements with sides of 1, and element 5 is the middle
// one. The expected counts below rest on these numbers.
class RefinementToolsTest : public TToolDesktop {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    CreateQuantityObjects();
    UseSettingsFile("User_elements.ini");
    // ProgramReals is global and the tools write accepted values into it: place 8 holds the ratio
    // and place 9 the largest side. Both are saved and set to 0.5, so that no test starts from
    // another's answer.
    saved[0] = ProgramReals[8];
    saved[1] = ProgramReals[9];
    ProgramReals[8] = 0.5;
    ProgramReals[9] = 0.5;
    TToolDesktop::SetUp();
    grid = fixture::BuildGrid(Db(), 4, 4, false);
  }
  // The desktop goes first, while the quantity objects it was built after still exist.
  void TearDown() override {
    TToolDesktop::TearDown();
    ProgramReals[8] = saved[0];
    ProgramReals[9] = saved[1];
    FreeQuantityObjects();
  }
  // The ratio dialog answered with the ratio (0: cancelled).
  void AnswerRatio(TTestResponder& r, double ratio) {
    // Answers the modal dialog in place of a person. Any other form is cancelled, so an unexpected
    // dialog cannot block the test. The caption is noted before the ratio is looked at, so it is
    // known for a cancelled dialog too. The ratio is captured by value, and calling this again
    // replaces the answer.
    r.OnShowModal = [this, ratio](TForm& f) {
      auto* dialog = dynamic_cast<TfrmSurit1*>(&f);
      if (!dialog) return int(mrCancel);
      shownCaption = dialog->Caption();
      if (ratio <= 0) return int(mrCancel);
      dialog->lmArany->SetValueExt(ratio);
      return int(mrOk);
    };
  }
  void SelectNode(int32_t i, int32_t j) { Db().Nodes().Flags().SetFlagState(grid.Node(i, j), kFlagsSelected, true); }
  void SelectLine(int32_t a, int32_t b) { Db().Lines().SetFlag(Db().Lines().FindLineAt(a, b), kFlagsSelected, true); }

  double saved[2] = {};
  fixture::TGrid grid{};
  std::string shownCaption;
};

}  // namespace

TEST_F(RefinementToolsTest, TheRatioNamesTheStepAndUndoBringsTheMeshBack) {
  SelectNode(1, 1);
  TTestResponder r;
  AnswerRatio(r, 0.35);
  TaskManager->StartTask(std::make_unique<TCspSuritTaszk>(kLevelTool));
  EXPECT_EQ(shownCaption, ProgramText(1153));
  EXPECT_EQ(UndoName(), ProgramText(1153) + " (0.350)");
  // The node (1,1) is a corner of four elements. Five elements stay whole and those four become
  // three each: 5 + 4 * 3 = 17.
  EXPECT_EQ(Db().Surfaces().Count(), 17);
  // The accepted ratio is kept for the next time the dialog opens.
  EXPECT_EQ(ProgramReals[8], 0.35);
  EXPECT_EQ(Db().Nodes().Flags().SelectedCount(), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(fixture::Inconsistency(Db(), false), "");
  desktop->UndoStep();
  EXPECT_EQ(Db().Surfaces().Count(), 9);
  EXPECT_EQ(Db().Nodes().Count(), 16);

  // Halving has no dialog.
  Db().Surfaces().Flags().SetFlagState(5, kFlagsSelected, true);
  TaskManager->StartTask(std::make_unique<TTartSuritTaszk>(kLevelTool));
  EXPECT_EQ(UndoName(), ProgramText(1166));
  // The middle element becomes 4, the 4 corner elements stay whole, and the 4 neighbours sharing a
  // side with it become 3 each, which makes 12.
  EXPECT_EQ(Db().Surfaces().Count(), 4 + 4 + 12);

  // Along a line.
  SelectLine(grid.Node(0, 0), grid.Node(1, 0));
  AnswerRatio(r, 0.5);
  TaskManager->StartTask(std::make_unique<TElSuritTaszk>(kLevelTool));
  EXPECT_EQ(UndoName(), ProgramText(1158) + " (0.500)");
  EXPECT_EQ(fixture::Inconsistency(Db(), false), "");
}

TEST_F(RefinementToolsTest, RefusedSelectionsAreToldAndChangeNothing) {
  // Selection and tool are functions because both have to happen inside the loop: the selection
  // after the previous one is cleared, and the tool afresh for each case, since StartTask takes
  // ownership of it.
  struct TCase {
    const char* name;
    std::function<void()> select;
    std::function<std::unique_ptr<TTaskObj>()> tool;
    int32_t text;
  };
  const TCase cases[] = {
      {"neighbouring corners", [this] { SelectNode(0, 0); SelectNode(1, 0); },
       [] { return std::make_unique<TCspSuritTaszk>(kLevelTool); }, 1155},
      {"a node of no element", [this] {
         Db().Nodes().Flags().SetFlagState(Db().Nodes().AddNode({9, 9, 0}, 0, false, 0), kFlagsSelected, true);
       }, [] { return std::make_unique<TCspSuritTaszk>(kLevelTool); }, 1156},
      {"ends joined by another line", [this] {
         fixture::AddLine(Db(), grid.Node(0, 0), grid.Node(2, 0), lkPlain);
         SelectLine(grid.Node(0, 0), grid.Node(1, 0));
         SelectLine(grid.Node(1, 0), grid.Node(2, 0));
       }, [] { return std::make_unique<TElSuritTaszk>(kLevelTool); }, 1159},
      {"only a beam", [this] {
         const int32_t a = int32_t(Db().Nodes().AddNode({9, 9, 0}, 0, false, 0));
         const int32_t b = int32_t(Db().Nodes().AddNode({9, 10, 0}, 0, false, 0));
         Db().Lines().SetFlag(fixture::AddLine(Db(), a, b, lkBeam), kFlagsSelected, true);
       }, [] { return std::make_unique<TElSuritTaszk>(kLevelTool); }, 1160},
      {"a beam as a rigid link", [this] {
         const int32_t a = int32_t(Db().Nodes().AddNode({9, 9, 0}, 0, false, 0));
         const int32_t b = int32_t(Db().Nodes().AddNode({9, 10, 0}, 0, false, 0));
         Db().Lines().SetFlag(fixture::AddLine(Db(), a, b, lkBeam), kFlagsSelected, true);
       }, [] { return std::make_unique<TMerevTestTaszk>(kLevelTool); }, 1776},
      {"an element enclosed by rigid links", [this] {
         SelectLine(grid.Node(0, 0), grid.Node(1, 0));
         SelectLine(grid.Node(1, 0), grid.Node(1, 1));
         SelectLine(grid.Node(1, 1), grid.Node(0, 1));
         SelectLine(grid.Node(0, 1), grid.Node(0, 0));
       }, [] { return std::make_unique<TMerevTestTaszk>(kLevelTool); }, 1777},
  };
  TTestResponder r;
  // A tool that asks for a ratio gets a valid one, so the refusal comes from the selection and not
  // from a cancelled dialog.
  AnswerRatio(r, 0.5);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes().clear();
    // The cases share one model, and the nodes and lines added by earlier ones stay in it, so the
    // old selection has to be cleared.
    Db().SelectAll(false);
    c.select();
    // Counted after the selection, because some cases add lines of their own while selecting. The
    // comparison then covers the tool alone.
    const int64_t surfaces = Db().Surfaces().Count(), lines = Db().Lines().Count();
    TaskManager->StartTask(c.tool());
    // An ASSERT, because the next line reads the first box.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], ProgramText(1154) + "|" + ProgramText(c.text));
    // The nodes and lines that the cases add directly record no step, so an empty name means that
    // the tool recorded none either.
    EXPECT_EQ(UndoName(), "");
    EXPECT_EQ(Db().Surfaces().Count(), surfaces);
    EXPECT_EQ(Db().Lines().Count(), lines);
    EXPECT_EQ(Db().RigidBodies().Count(), 0);
  }
}

TEST_F(RefinementToolsTest, RigidLinksAreOneStep) {
  const int32_t a = int32_t(Db().Nodes().AddNode({9, 9, 0}, 0, false, 0));
  const int32_t b = int32_t(Db().Nodes().AddNode({9, 10, 0}, 0, false, 0));
  const int32_t c = int32_t(Db().Nodes().AddNode({10, 10, 0}, 0, false, 0));
  // The two lines share node b, so they are linked into a single body and not two. They are of the
  // default kind of AddLine; a line of kind lkBeam is refused in the test above.
  Db().Lines().SetFlag(fixture::AddLine(Db(), a, b), kFlagsSelected, true);
  Db().Lines().SetFlag(fixture::AddLine(Db(), b, c), kFlagsSelected, true);
  TaskManager->StartTask(std::make_unique<TMerevTestTaszk>(kLevelTool));
  EXPECT_EQ(UndoName(), ProgramText(35));
  ASSERT_EQ(Db().RigidBodies().Count(), 1);
  EXPECT_EQ(Db().RigidBodies().GetValue(1), 3);
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  desktop->UndoStep();
  EXPECT_EQ(Db().RigidBodies().Count(), 0);
}

TEST_F(RefinementToolsTest, TheRatioDialogKeepsItsRangeAndTheStoredValueIsRanged) {
  struct TCase {
    const char* typed;
    std::string box;
  };
  // The limits belong to the range: 0.2 and 0.8 are taken without a box, while 0.1 and 0.85 each
  // bring their own message.
  const TCase cases[] = {{"0.85", ProgramText(470) + "|" + ProgramText(2598)},
                         {"0.1", ProgramText(470) + "|" + ProgramText(2599)},
                         {"0.2", ""},
                         {"0.8", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    Boxes().clear();
    TfrmSurit1* f = NewForm<TfrmSurit1>(nullptr);
    // This is the dialog's own caption; a tool that opens it puts its own text there, as the first
    // test sees.
    EXPECT_EQ(f->Caption(), ProgramText(2596));
    EXPECT_EQ(f->HelpContext, 204);
    f->Show();
    f->edArany->SetText(c.typed);
    // The typed text is judged when the field reflects its value, so the box is looked for after
    // this call.
    f->edArany->ReflectValue();
    EXPECT_EQ(Boxes().empty() ? "" : Boxes()[0], c.box);
    f->Free();
  }
  // A stored value outside the range shows as 0.5; so does one of no number.
  for (const double stored : {0.85, double(NAN)}) {
    ProgramReals[8] = stored;
    TfrmSurit1* f = NewForm<TfrmSurit1>(nullptr);
    EXPECT_DOUBLE_EQ(f->Ratio(), 0.5);
    f->Free();
  }
  // The largest side gets the same treatment: a stored value that cannot be a length shows as 0.5.
  ProgramReals[9] = -1;
  TfrmSurit2* g = NewForm<TfrmSurit2>(nullptr);
  EXPECT_EQ(g->Caption(), ProgramText(2600));
  EXPECT_DOUBLE_EQ(g->Size(), 0.5);
  Boxes().clear();
  g->Show();
  g->edHossz->SetText("0.0000001");
  g->edHossz->ReflectValue();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(470) + "|" + ProgramText(2602));
  g->Free();
  Application->ProcessMessages();
}

TEST_F(RefinementToolsTest, ThePaletteTakesTheModeFromTheButtonsPicture) {
  for (const int32_t image : {TfrmSuritesMod::kHalvingImage, TfrmSuritesMod::kLinesImage, 3}) {
    SCOPED_TRACE(image);
    TForm* host = new TForm(nullptr);
    auto* button = new TToolButton(host);
    // The palette reads the picture while it is constructed, so it is set first.
    button->SetImageIndex(image);
    std::string ran;
    // The callback keeps a reference to ran, so the palette has to be gone before ran leaves its
    // scope; freeing the host at the end of the loop body sees to that.
    auto* palette = new TfrmSuritesMod(host, button, [&ran](const std::string& a) { ran = a; });
    TSpeedButton* down = nullptr;
    for (TSpeedButton* b : palette->Buttons())
      if (b->Down()) down = b;
    if (image == 3) {
      // Unlike the reference palette, this one has no fallback tool: a foreign picture leaves
      // every button up.
      EXPECT_EQ(down, nullptr) << "another picture chooses nothing";
    } else {
      ASSERT_NE(down, nullptr);
      EXPECT_EQ(down->Tag, image);
      // The click on the toolbar button has to arrive at the callback as the action's name.
      button->Click();
      EXPECT_EQ(ran, TfrmSuritesMod::ActionName(image));
    }
    host->Free();
  }
}

TEST_F(RefinementToolsTest, TheLargestSideNamesTheStepAndTheBoundRefusesBeforeAnyChange) {
  TTestResponder r;
  double answer = 0.4;
  // The answer is captured by reference, so the second half of the test changes the variable and
  // keeps the same handler.
  r.OnShowModal = [this, &answer](TForm& f) {
    auto* dialog = dynamic_cast<TfrmSurit2*>(&f);
    if (!dialog) return int(mrCancel);
    shownCaption = dialog->Caption();
    dialog->lmHossz->SetValueExt(answer);
    return int(mrOk);
  };
  Db().Surfaces().Flags().SetFlagState(5, kFlagsSelected, true);
  TaskManager->StartTask(std::make_unique<TEgySuritTaszk>(kLevelTool));
  EXPECT_EQ(shownCaption, ProgramText(1165));
  const std::string name = UndoName();
  // rfind from position 0 finds the text only at the very start, so this asks whether the name
  // begins with it. The digits after 0.4 are left open.
  EXPECT_EQ(name.rfind(ProgramText(1165) + " (", 0), 0u) << name;
  EXPECT_NE(name.find("0.4"), std::string::npos) << name;
  EXPECT_EQ(ProgramReals[9], 0.4);
  // The middle element in nine, its four neighbours in three each.
  EXPECT_EQ(Db().Surfaces().Count(), 9 + 4 * 3 + 4);
  EXPECT_EQ(fixture::Inconsistency(Db(), false), "");
  EXPECT_TRUE(Boxes().empty());
  desktop->UndoStep();
  EXPECT_EQ(Db().Surfaces().Count(), 9);
  EXPECT_EQ(Db().Nodes().Count(), 16);

  // A side of 1 at 1e-6 asks for 10^6 parts a side.
  const std::string before = UndoName();
  answer = 1e-6;
  // All nine elements at 10^6 by 10^6 parts make 9 * 10^12, far over the bound of 10^7. The number
  // is worked out before anything is built, so lines, surfaces and the undo name have to be as
  // they were.
  Db().Surfaces().SelectAll(true);
  const int64_t lines = Db().Lines().Count();
  TaskManager->StartTask(std::make_unique<TEgySuritTaszk>(kLevelTool));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Too many elements|The refinement would make 9 000 000 000 000 surface elements; at most "
                        "10 000 000 are allowed.");
  EXPECT_EQ(UndoName(), before);
  EXPECT_EQ(Db().Surfaces().Count(), 9);
  EXPECT_EQ(Db().Lines().Count(), lines);
  EXPECT_EQ(fixture::Inconsistency(Db(), false), "");
}
