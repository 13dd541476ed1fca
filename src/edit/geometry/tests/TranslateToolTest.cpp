// The translate and drag tools in a model view: what each translate mode
// makes of a selected beam with its supports and load (copies reuse what is
// already there, a translation by 0 makes nothing, mode 2 counts its copies
// with the tolerance in the preview and without it on apply), that every
// apply with its closing merge is one undo step restoring every table, the
// drag of a node, the copy limits, and the translate dialog with its
// remembered choices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "edit/geometry/EltolTaszk.h"
#include "edit/geometry/GrafTrafCursor.h"
#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "edit/geometry/TransformSettings.h"
#include "edit/geometry/frmEltol.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

using geomtest::NodeAt;

namespace {

class TranslateToolTest : public TToolDesktop {
 protected:
  void SetUp() override {
    UseSettingsFile("User_translate.ini");
    savedDialog = TranslateDialogProc;
    savedReal = ProgramReals[kRealTranslationDelta];
    savedCopies = TransformRunCopies;
    TToolDesktop::SetUp();
    Db().ModelSettings.AutoIntersect = 1;
  }
  void TearDown() override {
    TToolDesktop::TearDown();
    TranslateDialogProc = savedDialog;
    ProgramReals[kRealTranslationDelta] = savedReal;
    TransformRunCopies = savedCopies;
  }
  // A beam from (0,0) to (4,0), a nodal support at each end, a load on its
  // end node; one undo history from here. Its image, then everything selected.
  std::string Beam() {
    Db().Clear();
    Db().ModelSettings.EditTolerance = 0.001;
    const int32_t a = NodeAt(Db(), 0, 0), b = NodeAt(Db(), 4, 0);
    fixture::AddLine(Db(), a, b, lkBeam);
    for (int32_t n : {a, b}) {
      TSupportRec s{};
      s.Kind = skGlobal;
      s.Node = n;
      s.Stiffness[0] = 1e10;
      Db().Supports().AddSupport(s);
    }
    fixture::AddLoadCases(Db(), 1);
    Db().Loads().AddLoad(fixture::MakeLoad(1, b, 1));
    geomtest::SettleDerivedData(Db());
    desktop->Undo().History().Clear();
    desktop->MarkModelChanged();
    const std::string image = Image();
    Db().SelectAll(true);
    return image;
  }
  TEltolTaszk* StartTranslate(const TTransformChoice& c) {
    TranslateDialogProc = [c](TTransformChoice& out, int32_t, double) {
      out = c;
      return true;
    };
    auto task = std::make_unique<TEltolTaszk>();
    TEltolTaszk* raw = task.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(task)));
    return raw;
  }
  static void ClickAt(TGeomTaszk* tool, const TVector3& p) {
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark(p);
    tool->Execute();
  }
  bool ToolRuns() { return TaskManager->CurrentTask && TaskManager->CurrentTask->Level == kLevelTool; }
  std::set<double> NodeYs() {
    std::set<double> ys;
    for (int64_t i = 1; i <= Db().Nodes().Count(); ++i) ys.insert(std::round(Db().Nodes().Coord(i).y * 1e6) / 1e6);
    return ys;
  }
  struct TCounts {
    int64_t nodes, lines, supports, loads;
    bool operator==(const TCounts&) const = default;
  };
  TCounts Counts() {
    return {Db().Nodes().Count(), Db().Lines().Count(), Db().Supports().Count(), Db().Loads().Count()};
  }
  // Every table, the selection and marks cleared with their saved copies
  // (undo does not keep them) and every record marked as the database's own,
  // as undo leaves them.
  std::string Image() {
    Db().SelectAll(false);
    Db().SetStateBitAll(true);
    for (TFlagsObj* f : Db().SelectionFlags())
      f->SetBitAll(kFlagsSelected | kFlagsSavedSelection | kFlagsMarked | kFlagsSavedMark, false);
    geomtest::SettleDerivedData(Db());
    return fixture::TablesImage(Db());
  }

  TTranslateDialogProc savedDialog;
  double savedReal = 0;
  int32_t savedCopies = 0;
};

// A click on item i of a radio group.
void Choose(TRadioGroup* g, int i) { static_cast<TRadioButton*>(g->Buttons(i))->SetChecked(true); }

TTransformChoice Choice(int32_t mode, int32_t n, double d = 1, int32_t connect = 0) {
  TTransformChoice c;
  c.Mode = mode;
  c.N = n;
  c.D = d;
  c.Connect = connect;
  return c;
}

}  // namespace

TEST(TranslateSteps, CountTheCopiesOfEachMode) {
  struct TCase {
    const char* what;
    int32_t mode, n;
    double length, d, extra;
    int32_t count;
    double step;  // along the vector
  } cases[] = {
      {"increment", emIncrement, 3, 2, 1, 0, 3, 2},
      {"division", emDivision, 4, 2, 1, 0, 4, 0.5},
      {"division by 0: the whole vector, no copy", emDivision, 0, 2, 1, 0, 0, 2},
      {"distance, apply", emDistance, 9, 2.9995, 1, 0, 2, 1},
      {"distance, preview with the tolerance", emDistance, 9, 2.9995, 1, 0.001, 3, 1},
      {"distance, a whole number within 1e-10", emDistance, 9, 3 - 1e-11, 1, 0, 3, 1},
      {"distance 0 makes nothing", emDistance, 9, 3, 0, 0, 0, 0},
      {"distance over a null vector", emDistance, 9, 0, 1, 0, 0, 0},
      {"multiple", emMultiple, 9, 2, 1, 0, 1, 2},
      {"move", emMove, 9, 2, 1, 0, 1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TTranslateSteps s = TranslateSteps(c.mode, {0, c.length, 0}, c.n, c.d, c.extra);
    EXPECT_EQ(s.Count, c.count);
    EXPECT_NEAR(s.Step.y, c.step, 1e-12);
    EXPECT_FALSE(s.Capped);
  }
  // A tiny step over a long way is held to the limit, and says so.
  const TTranslateSteps wild = TranslateSteps(emDistance, {0, 1e9, 0}, 1, 1e-6, 0);
  EXPECT_EQ(wild.Count, kMaxTransformCopies);
  EXPECT_TRUE(wild.Capped);
  EXPECT_EQ(WholeSteps(std::nan(""), 1), 0);
  EXPECT_EQ(WholeSteps(1e300, 1e-300), kMaxTransformCopies);
}

TEST_F(TranslateToolTest, EachModeMakesItsCopiesInOneUndoStepAndUndoRestoresEveryTable) {
  struct TCase {
    const char* what;
    TTransformChoice choice;
    std::vector<TVector3> clicks;  // after the base point at the origin
    TCounts after;
    std::set<double> ys;  // of the nodes afterwards
  } cases[] = {
      {"increment, N = 3", Choice(emIncrement, 3), {{0, 3, 0}}, {8, 4, 8, 4}, {0, 3, 6, 9}},
      {"increment, N = 3, connect all", Choice(emIncrement, 3, 1, 2), {{0, 3, 0}}, {8, 10, 8, 4}, {0, 3, 6, 9}},
      {"division, N = 3", Choice(emDivision, 3), {{0, 3, 0}}, {8, 4, 8, 4}, {0, 1, 2, 3}},
      {"division, N = 0", Choice(emDivision, 0), {{0, 3, 0}}, {2, 1, 2, 1}, {0}},
      {"distance 1 over 2.9995", Choice(emDistance, 1, 1), {{0, 2.9995, 0}}, {6, 3, 6, 3}, {0, 1, 2}},
      {"distance 0", Choice(emDistance, 1, 0), {{0, 3, 0}}, {2, 1, 2, 1}, {0}},
      {"increment by a null vector", Choice(emIncrement, 2), {{0, 0, 0}}, {2, 1, 2, 1}, {0}},
      {"move", Choice(emMove, 1), {{0, 3, 0}}, {2, 1, 2, 1}, {3}},
      {"multiple, two clicks", Choice(emMultiple, 1), {{0, 3, 0}, {0, 5, 0}}, {6, 3, 6, 3}, {0, 3, 5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Beam();
    TEltolTaszk* tool = StartTranslate(c.choice);
    ASSERT_TRUE(ToolRuns());
    ClickAt(tool, {0, 0, 0});
    for (const TVector3& p : c.clicks) ClickAt(tool, p);
    if (c.choice.Mode == emMultiple) {
      ASSERT_TRUE(ToolRuns()) << "the multiple mode waits for more";
      tool->Cancel();
    }
    EXPECT_FALSE(ToolRuns());
    EXPECT_EQ(Counts(), c.after);
    EXPECT_EQ(NodeYs(), c.ys);
    EXPECT_EQ(geomtest::RepeatedLines(Db()), 0);
    EXPECT_EQ(fixture::Inconsistency(Db()), "");
    EXPECT_EQ(UndoName().rfind(ProgramText(TEltolTaszk::kTextUndo), 0), 0u) << UndoName();
    const std::string after = Image();
    // One step per click, the closing merge within the last.
    const int32_t steps = int32_t(c.clicks.size());
    for (int32_t k = 0; k < steps; ++k) {
      ASSERT_TRUE(desktop->CanUndo());
      desktop->UndoStep();
    }
    EXPECT_FALSE(desktop->CanUndo());
    EXPECT_EQ(fixture::Difference(before, Image()), "");
    for (int32_t k = 0; k < steps; ++k) desktop->RedoStep();
    EXPECT_EQ(fixture::Difference(after, Image()), "");
  }
}

TEST_F(TranslateToolTest, TheUndoNameCarriesTheCountAndTheVector) {
  struct TCase {
    TTransformChoice choice;
    TVector3 to;
    std::string suffix;
  } cases[] = {
      {Choice(emIncrement, 3), {0, 3, 0}, "(3 x [" + GeomLengthText(0) + "; " + GeomLengthText(3) + "; "},
      {Choice(emDivision, 2), {0, 3, 0}, " / 2)"},
      {Choice(emDistance, 1, 0), {0, 3, 0}, "(0 x " + GeomLengthText(0) + ")"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.suffix);
    Beam();
    TEltolTaszk* tool = StartTranslate(c.choice);
    ClickAt(tool, {0, 0, 0});
    ClickAt(tool, c.to);
    EXPECT_NE(UndoName().find(c.suffix), std::string::npos) << UndoName();
  }
}

TEST_F(TranslateToolTest, CopyingTwiceOntoOnePlaceDuplicatesNothing) {
  Beam();
  TEltolTaszk* tool = StartTranslate(Choice(emIncrement, 1));
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {0, 3, 0});
  const TCounts once = Counts();
  EXPECT_EQ(once, (TCounts{4, 2, 4, 2}));
  // The original again, onto the same place.
  Db().SelectAll(false);
  for (int64_t n : {1, 2}) Db().Nodes().Flags().SetFlags(n, kFlagsSelected);
  Db().Lines().Flags().SetFlags(1, kFlagsSelected);
  tool = StartTranslate(Choice(emIncrement, 1));
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {0, 3, 0});
  EXPECT_EQ(Counts(), once);
  EXPECT_EQ(geomtest::RepeatedLines(Db()), 0);
}

// A column stacked on itself: each copy's foot lands on the head below, which
// is one of the copied nodes. The foot's support and load reach every copy's
// foot once; nothing a copy put there is copied again (the top head stays
// free, the heads below carry one load each).
TEST_F(TranslateToolTest, AStackOfCopiesCarriesTheFootsSupportAndLoadOncePerCopy) {
  Db().Clear();
  Db().ModelSettings.EditTolerance = 0.001;
  const int32_t foot = NodeAt(Db(), 0, 0), head = NodeAt(Db(), 0, 3);
  fixture::AddLine(Db(), foot, head, lkBeam);
  TSupportRec s{};
  s.Kind = skGlobal;
  s.Node = foot;
  s.Stiffness[0] = 1e10;
  Db().Supports().AddSupport(s);
  fixture::AddLoadCases(Db(), 1);
  Db().Loads().AddLoad(fixture::MakeLoad(1, foot, 1));
  geomtest::SettleDerivedData(Db());
  Db().SelectAll(true);
  TEltolTaszk* tool = StartTranslate(Choice(emIncrement, 3));
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {0, 3, 0});
  EXPECT_EQ(Counts(), (TCounts{5, 4, 4, 4}));
  std::multiset<double> supported, loaded;
  for (int64_t i = 1; i <= Db().Supports().Count(); ++i)
    supported.insert(Db().Nodes().Coord(Val(Db().Supports().Support(i).Node)).y);
  TTeherRec r;
  for (int64_t i = 1; i <= Db().Loads().Count(); ++i)
    if (Db().Loads().GetLoad(i, r)) loaded.insert(Db().Nodes().Coord(Val(r.Entity)).y);
  EXPECT_EQ(supported, (std::multiset<double>{0, 3, 6, 9}));
  EXPECT_EQ(loaded, (std::multiset<double>{0, 3, 6, 9}));
}

TEST_F(TranslateToolTest, ThePreviewOfModeTwoCountsWithTheToleranceAndApplyWithout) {
  Beam();
  TEltolTaszk* tool = StartTranslate(Choice(emDistance, 1, 1));
  ClickAt(tool, {0, 0, 0});
  tool->UpdatePreview({0, 2.9995, 0});
  EXPECT_EQ(tool->CopyCount, 3);
  // Reservation for a wild count stays bounded.
  tool->CopyCount = 1 << 30;
  tool->ReserveCreatedLists(false);
  EXPECT_LE(tool->CreatedLines.capacity(), size_t(1) << 23);
  tool->CopyCount = 3;
  ClickAt(tool, {0, 2.9995, 0});
  EXPECT_EQ(Counts(), (TCounts{6, 3, 6, 3}));
}

TEST_F(TranslateToolTest, CancelBeforeTheFirstPointEndsAndClearsAfterItKeepsTheTool) {
  Beam();
  TEltolTaszk* tool = StartTranslate(Choice(emIncrement, 1));
  ClickAt(tool, {0, 0, 0});
  tool->Cancel();
  ASSERT_TRUE(ToolRuns());
  EXPECT_EQ(tool->ClickCount, 0);
  EXPECT_GT(Db().Nodes().Flags().SelectedCount(), 0);
  tool->Cancel();
  EXPECT_FALSE(ToolRuns());
  EXPECT_EQ(Db().Nodes().Flags().SelectedCount(), 0);
  EXPECT_EQ(Counts(), (TCounts{2, 1, 2, 1}));
  // Nothing selected and the modal selection cancelled: the tool ends at once.
  int32_t prompt = 0;
  TaskHooks().SelectObjectsModal = [&](int32_t text, const TObjKindSet&) {
    prompt = text;
    return false;
  };
  bool asked = false;
  TranslateDialogProc = [&](TTransformChoice&, int32_t, double) { return asked = true; };
  TaskManager->StartTask(std::make_unique<TEltolTaszk>());
  EXPECT_FALSE(ToolRuns());
  EXPECT_EQ(prompt, TEltolTaszk::kTextPrompt) << "the modal selection asked first";
  EXPECT_FALSE(asked);
}

TEST_F(TranslateToolTest, ADraggedNodeMovesWithItsLineAndUndoesInOneStep) {
  const std::string before = Beam();
  Db().SelectAll(false);
  Db().Nodes().Flags().SetFlags(2, kFlagsSelected);
  auto task = std::make_unique<TDragTaszk>(kLevelTool, TVector3{4, 0, 0});
  TDragTaszk* drag = task.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(task)));
  ASSERT_EQ(drag->AttachedLines, std::vector<int32_t>{1});
  ClickAt(drag, {4, 0, 0});  // the press that started the drag
  EXPECT_EQ(Db().Nodes().Coord(2).y, 0);
  ClickAt(drag, {4, 2, 0});
  EXPECT_FALSE(ToolRuns());
  EXPECT_EQ(Counts(), (TCounts{2, 1, 2, 1}));
  EXPECT_DOUBLE_EQ(Db().Nodes().Coord(2).y, 2);
  EXPECT_EQ(UndoName(), ProgramText(TDragTaszk::kTextUndo));
  desktop->UndoStep();
  EXPECT_EQ(fixture::Difference(before, Image()), "");
  // The default command processor's drag command reaches the tool.
  TaskHooks().CreateDragTask = [](int32_t level, const TVector3& p) {
    return std::unique_ptr<TTaskObj>(std::make_unique<TDragTaszk>(level, p));
  };
  EXPECT_NE(dynamic_cast<TDragTaszk*>(CreateDragTask(kLevelDrag, {1, 2, 3}).get()), nullptr);
}

TEST_F(TranslateToolTest, SettingsOutsideTheFieldsReadAsTheDefaults) {
  struct TCase {
    int32_t mode, connect, runN;
    double d;
    TTransformChoice expected;
  } cases[] = {
      {2, 1, 7, 0.5, Choice(2, 7, 0.5, 1)},
      {9, -1, 0, 250, Choice(0, 1, 0.001, 0)},
      {4, 3, 99999, -2, Choice(4, 1, 0.001, 0)},
      {1, 2, 5000, std::nan(""), Choice(1, 5000, 0.001, 2)},
      {0, 0, 3, 0.0001, Choice(0, 3, 0.001, 0)},
  };
  for (const TCase& c : cases) {
    ini->SetTranslationMethod(c.mode);
    ini->SetTranslateConnect(c.connect);
    TransformRunCopies = c.runN;
    ProgramReals[kRealTranslationDelta] = c.d;
    const TTransformChoice r = ReadTranslateChoice(ini.get(), 0.001);
    EXPECT_EQ(r.Mode, c.expected.Mode);
    EXPECT_EQ(r.Connect, c.expected.Connect);
    EXPECT_EQ(r.N, c.expected.N);
    EXPECT_DOUBLE_EQ(r.D, c.expected.D);
  }
}

TEST_F(TranslateToolTest, TheDialogFollowsTheModeAndTheCopyBoxesAndRemembersOnCancel) {
  ini->SetTranslationMethod(0);
  TfrmEltol* f = NewForm<TfrmEltol>(nullptr, 0.001, 1);
  EXPECT_EQ(f->Caption(), ProgramText(11));
  EXPECT_EQ(f->rgModszer->Items()->Count(), 5);
  EXPECT_TRUE(f->tesp_N->Enabled());
  EXPECT_FALSE(f->te_d->Enabled());
  f->cbElemek->SetChecked(false);
  EXPECT_FALSE(f->cbTerhek->Checked()) << "loads go only with their elements";
  EXPECT_FALSE(f->cbTerhek->Enabled());
  Choose(f->rgModszer, emMove);
  for (TCheckBox* b : {f->cbElemek, f->cbTerhek, f->cbKottak}) {
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(b->Enabled());
  }
  EXPECT_FALSE(f->rgOssze->Enabled());
  EXPECT_FALSE(f->tesp_N->Enabled());
  Choose(f->rgModszer, emDistance);
  EXPECT_TRUE(f->te_d->Enabled());
  EXPECT_TRUE(f->rgOssze->Enabled());
  EXPECT_TRUE(f->cbTerhek->Enabled());
  f->Free();

  // Out of range: the limits with their messages.
  f = NewForm<TfrmEltol>(nullptr, 0.001, 1);
  Boxes().clear();
  f->Overflow(f->tesp_N);
  EXPECT_EQ(f->Choice().N, kMaxTransformCopies);
  f->Underflow(f->te_d);
  EXPECT_DOUBLE_EQ(f->Choice().D, 0.001);
  f->Underflow(f->tesp_N);
  EXPECT_EQ(f->Choice().N, 1);
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[0], Format(ProgramText(kTextTooManyCopies), kMaxTransformCopies));
  EXPECT_EQ(Boxes()[1], ProgramText(470) + "|" + ProgramText(992));
  EXPECT_EQ(Boxes()[2], ProgramText(470) + "|" + ProgramText(991));
  f->Free();

  // Cancel still stores the choices; marked nodes preset "doubly selected".
  TTestResponder r;
  r.OnShowModal = [](TForm& form) {
    auto& d = dynamic_cast<TfrmEltol&>(form);
    EXPECT_EQ(d.rgOssze->ItemIndex(), 1);
    Choose(d.rgModszer, emDistance);
    d.lm_d->SetValueExt(0.25);
    return mrCancel;
  };
  TTransformChoice c;
  EXPECT_FALSE(RunTranslateDialog(c, 2, 0.001));
  EXPECT_EQ(ini->GetTranslationMethod(), int32_t(emDistance));
  EXPECT_DOUBLE_EQ(ProgramReals[kRealTranslationDelta], 0.25);
  Application->ProcessMessages();
}

// Before the first point the cursor covers the node cursor's square; after
// it the rubber line's and the copies' area; the copies' area takes the
// selection's own place in only when nodes are joined to their copies.
TEST_F(TranslateToolTest, TheCursorCoversTheCopiesAndTheSourceOnlyWhenJoined) {
  for (const int32_t connect : {0, 2}) {
    SCOPED_TRACE(connect);
    Beam();
    NodeAt(Db(), 0, 12);  // the view reaches above the copies
    desktop->ActiveView()->SetViewKind(kViewXY);
    desktop->ActiveView()->ZoomAll();
    Application->ProcessMessages();
    Db().SelectAll(false);
    for (int64_t n : {1, 2}) Db().Nodes().Flags().SetFlags(n, kFlagsSelected);
    Db().Lines().Flags().SetFlags(1, kFlagsSelected);
    TEltolTaszk* tool = StartTranslate(Choice(emIncrement, 3, 1, connect));
    auto* cursor = dynamic_cast<TEltolCursor*>(tool->AuxCursor());
    ASSERT_NE(cursor, nullptr);
    int32_t sx = 0, sy = 0, cx = 0, cy = 0;
    ASSERT_TRUE(cursor->PointToPixel({2, 0, 0}, sx, sy));
    ASSERT_TRUE(cursor->PointToPixel({2, 9, 0}, cx, cy));
    cursor->SetPos(TPoint{sx, sy});
    TRect r;
    cursor->GetBoundsRect(r);
    EXPECT_LE(r.Width(), 5) << "the node cursor's square";
    ClickAt(tool, {0, 0, 0});
    cursor->SetMark({0, 3, 0});
    cursor->GetBoundsRect(r);  // brings the preview up to the mouse
    TRect whole = r;
    cursor->CopiesBounds(r);
    EXPECT_TRUE(whole.Top <= r.Top && r.Bottom <= whole.Bottom);
    EXPECT_EQ(tool->CopyCount, 3);
    EXPECT_NEAR(tool->StepVector.y, 3, 1e-12);
    const bool coversCopies = r.Top <= cy && cy < r.Bottom;
    const bool coversSource = r.Top <= sy && sy < r.Bottom;
    EXPECT_TRUE(coversCopies);
    EXPECT_EQ(coversSource, connect != 0);
    tool->Cancel();
    tool->Cancel();
  }
}

// Nodes selected without their line: the copies hold nodes only, and with
// "all" joined each node runs a chain of plain lines through its copies.
TEST_F(TranslateToolTest, SelectedNodesAloneAreChainedToTheirCopiesByPlainLines) {
  Beam();
  Db().SelectAll(false);
  for (int64_t n : {1, 2}) Db().Nodes().Flags().SetFlags(n, kFlagsSelected);
  TEltolTaszk* tool = StartTranslate(Choice(emIncrement, 2, 1, 2));
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {0, 3, 0});
  EXPECT_EQ(Db().Nodes().Count(), 6);
  ASSERT_EQ(Db().Lines().Count(), 5) << "the beam and two links per node";
  for (int64_t l = 2; l <= 5; ++l) {
    SCOPED_TRACE(l);
    EXPECT_EQ(Db().Lines().GetKind(l), lkPlain);
    const TLineNodeRec e = Db().Lines().Line(l);
    EXPECT_LT(e.N1, e.N2) << "stored with the smaller node first";
    EXPECT_DOUBLE_EQ(Db().Nodes().Coord(e.N1).x, Db().Nodes().Coord(e.N2).x) << "a link runs straight up";
  }
}

// A selected domain brings the domain inside it, the lines inside it and
// the nodes on no line inside it (not those in its hole); a selected
// interface element brings its lines. Nothing outside comes along.
TEST_F(TranslateToolTest, ASelectedDomainOrInterfaceBringsWhatBelongsToIt) {
  Db().Clear();
  Db().ModelSettings.EditTolerance = 0.001;
  auto square = [&](double x0, double y0, double side) {
    TRegioPoliDataA edges;
    const double xs[5] = {x0, x0 + side, x0 + side, x0, x0}, ys[5] = {y0, y0, y0 + side, y0 + side, y0};
    for (int k = 0; k < 4; ++k) {
      const int32_t line = geomtest::LineBetween(Db(), xs[k], ys[k], xs[k + 1], ys[k + 1]);
      const bool along = Db().Lines().Line(line).N1 == NodeAt(Db(), xs[k], ys[k]);
      edges.push_back({line, uint8_t(along ? 1 : 2)});
    }
    return edges;
  };
  const int64_t outer = fixture::AddDomain(Db(), square(0, 0, 10));
  fixture::AddHole(Db(), outer, square(6, 6, 2));
  fixture::AddDomain(Db(), square(1, 1, 2));
  const int32_t inside = geomtest::LineBetween(Db(), 4, 1, 5, 1);
  const int32_t outside = geomtest::LineBetween(Db(), 20, 0, 21, 0);
  const int32_t freeInside = NodeAt(Db(), 4, 4), freeInHole = NodeAt(Db(), 7, 7), freeOutside = NodeAt(Db(), 20, 20);
  // A line-to-line interface far away: its two lines and two rungs.
  const int32_t s1 = geomtest::LineBetween(Db(), 30, 0, 31, 0), s2 = geomtest::LineBetween(Db(), 30, 1, 31, 1);
  const int32_t r1 = geomtest::LineBetween(Db(), 30, 0, 30, 1), r2 = geomtest::LineBetween(Db(), 31, 0, 31, 1);
  TInterfaceRec ir{};
  ir.Kind = ikLines;
  ir.Side1 = s1;
  ir.Side2 = s2;
  ir.Lines[0] = r1;
  ir.Lines[1] = r2;
  const int64_t interface = Db().Interfaces().AddInterface(ir);
  geomtest::SettleDerivedData(Db());
  desktop->Undo().History().Clear();
  desktop->MarkModelChanged();
  struct TCase {
    const char* what;
    bool domain, interface;
    std::vector<int32_t> linesIn, linesOut, nodesIn, nodesOut;
  } cases[] = {
      {"the domain", true, false, {inside, 5, 9, 12}, {outside, s1, r1}, {freeInside}, {freeInHole, freeOutside}},
      {"the interface", false, true, {s1, s2, r1, r2}, {inside, outside}, {}, {freeInside}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Db().SelectAll(false);
    if (c.domain) Db().Domains().Flags().SetFlags(outer, kFlagsSelected);
    if (c.interface) Db().Interfaces().SetFlag(interface, kFlagsSelected, true);
    TEltolTaszk* tool = StartTranslate(Choice(emIncrement, 1));
    ASSERT_TRUE(ToolRuns());
    if (c.domain) {
      EXPECT_TRUE(Db().Domains().Flags().HasFlag(2, kFlagsSelected)) << "the domain inside the outline";
    }
    for (int32_t l : c.linesIn) EXPECT_TRUE(Db().Lines().Flags().HasFlag(l, kFlagsSelected)) << "line " << l;
    for (int32_t l : c.linesOut) EXPECT_FALSE(Db().Lines().Flags().HasFlag(l, kFlagsSelected)) << "line " << l;
    for (int32_t n : c.nodesIn) EXPECT_TRUE(Db().Nodes().Flags().HasFlag(n, kFlagsSelected)) << "node " << n;
    for (int32_t n : c.nodesOut) EXPECT_FALSE(Db().Nodes().Flags().HasFlag(n, kFlagsSelected)) << "node " << n;
    tool->Cancel();
  }
  EXPECT_EQ(fixture::Inconsistency(Db()), "");
}

// The background option (never offered, reached by setting it): the cursor
// outlines the marked objects of the background drawing and nothing else.
TEST_F(TranslateToolTest, TheBackgroundOutlineHoldsTheMarkedDrawingOnly) {
  Beam();
  TGeomLineRec marked{}, other{};
  marked.P1 = TVector3{0, 5, 0};
  marked.P2 = TVector3{3, 5, 0};
  other.P1 = TVector3{0, 9, 0};
  other.P2 = TVector3{3, 9, 0};
  Db().Background().Lines().AppendRecord(&marked);
  Db().Background().Lines().AppendRecord(&other);
  Db().Background().Lines().SetFlag(1, kFlagsMarked, true);
  TEltolTaszk* tool = StartTranslate(Choice(emIncrement, 1));
  ASSERT_TRUE(ToolRuns());
  auto* cursor = dynamic_cast<TGrafTrafCursor*>(tool->AuxCursor());
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->BackgroundOutline().Count(), 0) << "the option is off";
  tool->UseBackground = true;
  cursor->LoadBackgroundOutline();
  ASSERT_EQ(cursor->BackgroundOutline().Count(), 1);
  std::vector<TVector3> points;
  ASSERT_EQ(cursor->BackgroundOutline().GetPolygon(1, points), 2);
  EXPECT_DOUBLE_EQ(points[0].y, 5);
  EXPECT_DOUBLE_EQ(points[1].x, 3);
  tool->UseBackground = false;
  tool->Cancel();
}

// Records the lines and nodes a view redraws one by one, with their highlight.
struct TRecordingDrawing : TStdDrawing {
  explicit TRecordingDrawing(TViewPanel* v) : TStdDrawing(v->GdiDevice(), v, 0) {}
  std::set<int32_t> lines, nodes;
  void DrawLine(int32_t line, bool highlight) override {
    if (highlight) lines.insert(line);
  }
  void DrawNode(int32_t node, bool highlight) override {
    if (highlight) nodes.insert(node);
  }
};

// What the gathering adds to the selection (the edges of a selected surface
// element and their nodes) is drawn highlighted in the view at once; what
// was selected already is not drawn again.
TEST_F(TranslateToolTest, WhatTheGatheringAddsIsDrawnHighlighted) {
  Db().Clear();
  Db().ModelSettings.EditTolerance = 0.001;
  const int32_t a = NodeAt(Db(), 0, 0), b = NodeAt(Db(), 4, 0), c = NodeAt(Db(), 4, 4), d = NodeAt(Db(), 0, 4);
  std::vector<int32_t> edges;
  for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}})
    edges.push_back(int32_t(fixture::AddLine(Db(), p, q)));
  fixture::AddSurface(Db(), {a, b, c, d}, edges);
  geomtest::SettleDerivedData(Db());
  TViewPanel* v = desktop->ActiveView();
  auto recording = std::make_unique<TRecordingDrawing>(v);
  TRecordingDrawing* drawn = recording.get();
  std::unique_ptr<TStdDrawing> own = std::move(v->Drawing);
  v->Drawing = std::move(recording);
  Db().Surfaces().Flags().SetFlags(1, kFlagsSelected);
  Db().Lines().Flags().SetFlags(edges[0], kFlagsSelected);
  StartTranslate(Choice(emIncrement, 1));
  ASSERT_TRUE(ToolRuns());
  EXPECT_EQ(drawn->lines, (std::set<int32_t>{edges[1], edges[2], edges[3]}));
  EXPECT_EQ(drawn->nodes, (std::set<int32_t>{a, b, c, d}));
  TaskManager->EndTasksFrom(kLevelTool);
  v->Drawing = std::move(own);
}
