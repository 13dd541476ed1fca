// The main window: its menus show every action with its text while only the commands that exist are enabled, its keys reach their commands with the menu asked before the actions, undo and redo move the model and name their steps, the file commands open, save and reopen models through the menu, a new model keeps the dialog's title, designer and units, pages record the work page, the idle pass counts the model once per change, the quick buttons and the icon column follow the model and switch the active view, closing asks before unsaved work is lost, the application's messages reach the shown palette and the task, hint windows close, help opens in the browser with the palette's context first, the view, copy, delete and Window menu commands act on the active view, a right click on a view opens the pop-up menu that the current task decides, and a menu whose items change hides its superfluous separators.
#include "foundation/stores/PackedField.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/DefaultTaszk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/ModelCommands.h"
#include "files/RecoveryFiles.h"
#include "files/tests/PrivateTemp.h"
#include "model/AutoSaveTimer.h"
#include "ui/main/ExceptionMessages.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitSystem.h"
#include "model/core/ModelRecords.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysOpener.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/SysCommand.h"
#include "ui/controls/FloatPnl.h"
#include "ui/views/CursorHint.h"
#include "ui/views/ViewSwitches.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/system/SysProcess.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SpdTrig.h"
#include "ui/main/IconPanel.h"
#include "ui/main/MainMenus.h"
#include "ui/main/StatusButtons.h"
#include "ui/main/MertekegysegTaszk.h"
#include "ui/main/StartUp.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frOperList.h"
#include "ui/main/frmNagyit.h"
#include "ui/main/frmNew.h"
#include "ui/main/frmNezet.h"
#include "ui/main/frmPersp.h"
#include "ui/main/frmUnits.h"
#include "ui/tasks/ZoomTask.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& warnings_ = ShownWindowBoxes();

// A tool that records what reaches it.
struct TRecordingTool : TTaskObj {
  explicit TRecordingTool(uint8_t options = 0, int32_t level = kLevelTool) : TTaskObj(level) { Options = options; }
  void Activate() override {
    TTaskObj::Activate();
    Events.push_back("activate");
  }
  void Deactivate() override {
    TTaskObj::Deactivate();
    Events.push_back("deactivate");
  }
  void DeleteKey() override { Events.push_back("delete"); }
  void DataNotify(TObject* object, intptr_t data) override {
    const auto* d = reinterpret_cast<const TAppMessageData*>(data);
    if (object == frmKorv && d && d->Msg) Messages.push_back({d->Msg->message, *d->Handled});
  }
  std::vector<std::string> Events;
  std::vector<std::pair<UINT, bool>> Messages;
};

class MainWindowTest : public ShownMainWindow {
 protected:
  std::string SavedModel(const std::string& name, int n) const {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, n, n);
    const std::string file = folder_.File(name);
    EXPECT_TRUE(db.Save(file, false));
    return file;
  }
  // Every action runs a recorder instead of its command and stays enabled.
  void RecordActions() {
    window_->acfrmKorv->OnUpdate = [](TBasicAction*, bool& handled) { handled = true; };
    for (int i = 0; i < window_->acfrmKorv->ActionCount(); ++i) {
      TAction* a = window_->acfrmKorv->Actions(i);
      a->SetEnabled(true);
      a->OnExecute = [this, a](TObject*) { ran_.push_back(a->Name()); };
    }
  }

  TRecordingTool* StartRecordingTool(uint8_t options = 0) {
    auto tool = std::make_unique<TRecordingTool>(options);
    TRecordingTool* t = tool.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(tool)));
    return t;
  }
  std::vector<std::string> ran_;
};

TEST_F(MainWindowTest, MenusShowEveryActionWithItsTextAndOnlyExistingCommandsAreEnabled) {
  window_->UpdateAllActions();
  // Every visible item of the main menu has a caption.
  std::vector<TMenuItem*> stack{window_->FoMenu->Items()};
  int items = 0;
  while (!stack.empty()) {
    TMenuItem* m = stack.back();
    stack.pop_back();
    for (int i = 0; i < m->Count(); ++i) {
      TMenuItem* c = m->Items(i);
      if (!c->Visible() || c->IsLine()) continue;
      ++items;
      EXPECT_FALSE(c->Caption().empty()) << c->Name() << (c->Action() ? " / " + c->Action()->Name() : "");
      stack.push_back(c);
    }
  }
  EXPECT_GT(items, 60);
  EXPECT_FALSE(window_->MenuItem("mnAblakok")->Items(window_->MenuItem("mnAblakok")->Count() - 1)->Visible())
      << "save to RTF stays hidden";

  const struct {
    const char* action;
    bool enabled;
  } cases[] = {
      {"acUj", true},     {"acBetolt", true},  {"acMentesNevvel", true}, {"acKilep", true}, {"acInfo", true},
      {"acMent", false},  // nothing to save in an empty model
      {"acUndo", false},  {"acRedo", false},   {"acAblTorles", false},    // one view only
      {"acExport", true},  {"acPrint", true}, {"acRud", false},           {"acTeherKomb", true},
      {"acTehereset", true},  {"acSzabvany", true}, {"acGravitacio", true},
  };
  for (const auto& c : cases) {
    TAction* a = window_->Action(c.action);
    ASSERT_NE(a, nullptr) << c.action;
    EXPECT_EQ(a->Enabled(), c.enabled) << c.action;
    EXPECT_FALSE(a->Caption().empty()) << c.action;
  }
  EXPECT_EQ(window_->Action("acBetolt")->GetShortCut(), ShortCut('O', ssCtrl));
  EXPECT_EQ(window_->Caption(), "Korvan 7 R2b - " + Db().GetFileName());
  for (int p = 0; p < kMainPageCount; ++p) EXPECT_FALSE(window_->Tabs[size_t(p)]->Caption().empty()) << p;
}

TEST_F(MainWindowTest, KeysReachTheirCommandsAndTheMenuIsAskedBeforeTheActions) {
  RecordActions();
  for (const TKeyRow& k : MainKeyRows()) {
    const std::string target = k.Target;
    if (target == "FormKeyDown") continue;  // help
    WORD key = 0;
    TShiftState shift = 0;
    ShortCutToKey(k.Key, key, shift);
    ran_.clear();
    SendKey(window_, key, shift);
    const std::string expected =
        window_->MenuItem(target) ? window_->MenuItem(target)->Action()->Name() : target;
    EXPECT_EQ(ran_, std::vector<std::string>{expected}) << ShortCutToText(k.Key);
  }
  // An action outside the menu given an item's key loses to the item.
  window_->Action("acRedraw")->SetShortCut(ShortCut('A', ssCtrl));
  ran_.clear();
  SendKey(window_, 'A', ssCtrl);
  EXPECT_EQ(ran_, std::vector<std::string>{"acSelectAll"});
  // A disabled item's key falls through to the action that has it too.
  window_->Action("acSelectAll")->SetEnabled(false);
  ran_.clear();
  SendKey(window_, 'A', ssCtrl);
  EXPECT_EQ(ran_, std::vector<std::string>{"acRedraw"});
}

TEST_F(MainWindowTest, UndoAndRedoMoveTheModelAndNameTheirSteps) {
  window_->Desktop->SaveUndoStep("first node", TDataBaseUndo::kAllGroups);
  Db().Nodes().AddNode({1, 0, 0}, 0, false, 0);
  window_->UpdateAllActions();
  TAction* undo = window_->Action("acUndo");
  TAction* redo = window_->Action("acRedo");
  ASSERT_TRUE(undo->Enabled());
  EXPECT_EQ(undo->Caption(), UndoCaption(false, true, "first node"));
  EXPECT_EQ(undo->Hint(), undo->Caption());
  undo->Execute();
  EXPECT_EQ(Db().NodeCount(), 0);
  EXPECT_FALSE(undo->Enabled());
  ASSERT_TRUE(redo->Enabled());
  EXPECT_EQ(redo->Caption(), UndoCaption(true, true, "first node"));
  redo->Execute();
  EXPECT_EQ(Db().NodeCount(), 1);
  // The arrow beside undo lists the step it would undo.
  ASSERT_TRUE(window_->btnUndoList->Enabled());
  EXPECT_FALSE(window_->btnRedoList->Enabled());
  window_->btnUndoList->Click();
  ASSERT_NE(frmOperList, nullptr);
  EXPECT_TRUE(frmOperList->Visible());
  ASSERT_EQ(frmOperList->lbOper->Items()->Count(), 1);
  EXPECT_NE(frmOperList->lbOper->Items()->Strings(0).find("first node"), std::string::npos);
  frmOperList->SetVisible(false);
  // A busy desktop runs neither.
  ASSERT_TRUE(window_->Desktop->TryBeginBusy());
  window_->UpdateAllActions();
  EXPECT_FALSE(undo->Enabled());
  undo->Execute();
  EXPECT_EQ(Db().NodeCount(), 1);
  window_->Desktop->EndBusy();
}

TEST_F(MainWindowTest, FileCommandsSaveOpenAndReopenModelsThroughTheMenu) {
  const std::string frame = SavedModel("Frame.kvs", 3);
  TTestResponder r;
  r.FileNames = {frame};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(Db().NodeCount(), 9);
  EXPECT_EQ(window_->Caption(), "Korvan 7 R2b - " + frame);

  // Save as: a new file, the caption and the recent list follow.
  const std::string copy = folder_.File("Copy.kvs");
  r.FileNames = {copy};
  window_->Action("acMentesNevvel")->Execute();
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(window_->Caption(), "Korvan 7 R2b - " + copy);
  TMenuItem* first = window_->MenuItem("F11");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->Caption().substr(0, 4), "&1: ");
  EXPECT_FALSE(window_->MenuItem("F91")->Visible());

  // A change enables Save; saving clears it again.
  window_->Desktop->SaveUndoStep("node", TDataBaseUndo::kAllGroups);
  Db().Nodes().AddNode({9, 9, 0}, 0, false, 0);
  Db().Changed({ckModified});
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("acMent")->Enabled());
  window_->Action("acMent")->Execute();
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acMent")->Enabled());

  // New: the dialog's OK empties the model under the untitled name.
  r.OnShowModal = [](TForm& f) { return dynamic_cast<TfrmUjModell*>(&f) ? mrOk : mrCancel; };
  window_->Action("acUj")->Execute();
  EXPECT_EQ(Db().NodeCount(), 0);
  EXPECT_EQ(Db().ModelName, ProgramText(kTextUntitled));

  // The recent item reopens the saved copy with its new node.
  Application->Idle();
  ASSERT_TRUE(first->Enabled());
  first->Click();
  EXPECT_EQ(Db().GetFileName(), copy);
  EXPECT_EQ(Db().NodeCount(), 10);
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

TEST_F(MainWindowTest, ClosingAsksBeforeUnsavedWorkIsLostAndNeverDuringALockedTask) {
  TTestResponder r;
  bool canClose = false;
  window_->FormCloseQuery(window_, canClose);
  EXPECT_TRUE(canClose) << "nothing to lose";
  EXPECT_TRUE(r.ShownOf("ShowModal").empty());

  Db().Nodes().AddNode({1, 0, 0}, 0, false, 0);
  Db().Changed({ckModified});
  window_->FormCloseQuery(window_, canClose);  // the question is cancelled
  EXPECT_FALSE(canClose);
  EXPECT_EQ(r.ShownOf("ShowModal").size(), 1u);

  // A locked task refuses without a question.
  struct TPick : TTaskObj {
    TPick() : TTaskObj(kLevelPick) {}
  };
  ASSERT_NE(TaskManager->StartLockedTask(std::make_unique<TPick>()), nullptr);
  window_->FormCloseQuery(window_, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(r.ShownOf("ShowModal").size(), 1u);
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acUj")->Enabled());
  EXPECT_FALSE(window_->PageControl1->Enabled()) << "pages wait for the locked task";
  TaskManager->EndTasksFrom(0);
}

TEST_F(MainWindowTest, TheUnitsCommandShowsItsDialogAsATaskThatEndsWithTheDialogAlsoWhenItFails) {
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("acMertek")->Enabled());
  for (bool fails : {false, true}) {
    TTestResponder r;
    int levelWhileShown = -1, shown = 0;
    r.OnShowModal = [&](TForm& f) -> int {
      ++shown;
      EXPECT_EQ(&f, static_cast<TForm*>(frmUnitsShown));
      levelWhileShown = TaskManager->CurrentTask->Level;
      if (fails) throw std::runtime_error("broken");
      return mrCancel;
    };
    if (fails)
      EXPECT_THROW(window_->Action("acMertek")->Execute(), std::runtime_error);
    else
      window_->Action("acMertek")->Execute();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(levelWhileShown, kLevelTool) << "no tool runs under the dialog";
    EXPECT_EQ(TaskManager->CurrentTask->Level, kLevelPage) << "the task ended: the page's idle task is current";
    EXPECT_EQ(frmUnitsShown, nullptr);
    EXPECT_TRUE(TaskManager->CanStart(kLevelTool));
  }
}

TEST_F(MainWindowTest, RecoveryFilesHoldTheModelAndAnOrderlyCloseDeletesTheAutosave) {
  TRecoverySession session;
  ASSERT_TRUE(session.Open(folder_.File("")));
  SetRecoverySession(&session);
  // The error-save after an exception is written only for a model with nodes.
  ASSERT_NE(WriteErrorSaveProc, nullptr);
  WriteErrorSaveProc();
  EXPECT_FALSE(fs::exists(session.ErrorSaveFileName()));
  Db().Nodes().AddNode({1, 2, 3}, 0, false, 0);
  Db().Changed({ckModified});
  WriteErrorSaveProc();
  ASSERT_TRUE(fs::exists(session.ErrorSaveFileName()));
  ASSERT_TRUE(window_->AutoSave().WriteAutoSave());
  ASSERT_TRUE(fs::exists(session.AutoSaveFileName()));
  {
    TKorvDataBase copy;
    copy.Create();
    ASSERT_TRUE(LoadAutoSave(copy));
    EXPECT_EQ(copy.NodeCount(), 1);
  }
  TTestResponder r;
  r.OnShowModal = [](TForm&) { return mrNo; };  // do not save
  bool canClose = false;
  window_->FormCloseQuery(window_, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_FALSE(fs::exists(session.AutoSaveFileName()));
  SetRecoverySession(nullptr);
}

// An unexpected exception, answered Exit, in a copy of the program of its
// own (the exit ends its event loop for good): the error-save written by the
// handler outlives the orderly end that follows (the window goes, then the
// recovery pair's scope), and the next start gives the model back.
TEST_F(MainWindowTest, AnExitFromTheExceptionHandlerLeavesTheModelForTheNextStart) {
  const PrivateTemp temp(folder_.File("tmp"));
  {
    const EnvGuard child("KORVAN_EXCEPTION_EXIT_CHILD", "1");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    ASSERT_EQ(sys::RunProgram({self, "--gtest_filter=ExceptionExitChild.*", "--gtest_brief=1"}), 0);
  }
  const TRecoveryScope next;
  IsFirstInstance = true;
  warnings_.clear();
  window_->StartupSequence({});
  EXPECT_EQ(Db().NodeCount(), 3);
  EXPECT_TRUE(Db().PendingChanges.Has(ckModified));
  ASSERT_FALSE(warnings_.empty());
  EXPECT_EQ(warnings_.back().rfind(ProgramText(kTextRecoveredTitle) + "|", 0), 0u) << warnings_.back();
}

// The copy above: a model with changes, the exception, Exit, and the
// program's end in its order.
struct ExceptionExitChild : MainWindowTest {
  void SetUp() override {
    if (!std::getenv("KORVAN_EXCEPTION_EXIT_CHILD")) GTEST_SKIP() << "only as the copy of the test above";
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    if (window_) MainWindowTest::TearDown();
  }
};

TEST_F(ExceptionExitChild, EndsThroughTheExceptionHandler) {
  auto recovery = std::make_unique<TRecoveryScope>();
  ASSERT_TRUE(recovery->Session.Kept());
  for (double x : {0.0, 1.0, 2.0}) Db().Nodes().AddNode({x, 0, 0}, 0, false, 0);
  Db().Changed({ckModified});
  Application->OnException = AppException;
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      if (auto* exit = dynamic_cast<TButton*>(f.FindComponent("btnKilep"))) exit->Click();
      return mrNone;
    };
    Application->HandleException(nullptr, std::runtime_error("out of range"));
  }
  ASSERT_TRUE(Application->Terminated());
  EXPECT_FALSE(bool(Application->OnException)) << "no second question on the way out";
  ASSERT_TRUE(fs::exists(recovery->Session.ErrorSaveFileName()));
  window_->Free();
  window_ = nullptr;
  Application->ProcessMessages();
  recovery.reset();
}

TEST_F(MainWindowTest, APageChangeRecordsTheWorkPageAndEndsTheOldPagesTools) {
  struct TTool : TTaskObj {
    TTool() : TTaskObj(kLevelTool) {}
  };
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TTool>()));
  const struct {
    int32_t page;
    bool result;
  } cases[] = {{3, true}, {7, true}, {1, false}, {0, false}};
  for (const auto& c : cases) {
    window_->PageControl1->SetActivePageIndex(c.page);
    window_->PageControl1Change(window_->PageControl1);
    EXPECT_EQ(Db().ModelSettings.ActivePage, c.page);
    EXPECT_EQ(window_->IsResultPage(), c.result) << c.page;
    EXPECT_EQ(TaskManager->CurrentTask->Level, kLevelPage) << "the tool of the page before ends";
    auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(idle, nullptr) << "the new page's idle task runs";
    EXPECT_EQ(idle->DeleteDialogVariant, c.page <= 2 ? c.page : 3);
  }
}

TEST_F(MainWindowTest, TheIdlePassCountsTheModelOncePerChange) {
  fixture::BuildGrid(Db(), 4, 4);
  window_->UpdateAllActions();
  const int64_t before = window_->ContentsCache().Recounts();
  for (int i = 0; i < 5; ++i) Application->Idle();
  EXPECT_EQ(window_->ContentsCache().Recounts(), before);
  EXPECT_TRUE(window_->Action("acEltol")->Caption().size() > 0);
  Db().Nodes().AddNode({9, 9, 0}, 0, false, 0);
  Db().Changed({ckModified});
  Application->Idle();
  Application->Idle();
  EXPECT_EQ(window_->ContentsCache().Recounts(), before + 1);
}

TEST_F(MainWindowTest, AModelNamedAtStartIsOpenedAndSplitViewsShowIt) {
  // A long row of nodes, far beyond a new view's window.
  const std::string frame = folder_.File("Start.kvs");
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 40, 2);
    ASSERT_TRUE(db.Save(frame, false));
  }
  window_->StartupSequence({frame});
  EXPECT_EQ(Db().NodeCount(), 80);
  EXPECT_EQ(window_->Caption(), "Korvan 7 R2b - " + frame);
  double shown[4] = {};
  window_->Desktop->ActiveView()->GetViewportWindow(shown, 0);
  EXPECT_LE(shown[0], 0.0);
  EXPECT_GE(shown[2], 39.0) << "the model is shown whole";
  window_->Action("acAblFugg")->Execute();
  window_->Action("acAblVizsz")->Execute();
  EXPECT_EQ(window_->Desktop->ViewCount(), 3);
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("acAblTorles")->Enabled());
  window_->Action("acAblTorles")->Execute();
  EXPECT_EQ(window_->Desktop->ViewCount(), 2);
  // The split is a step of the history.
  window_->UpdateAllActions();
  EXPECT_TRUE(window_->Action("acUndo")->Enabled());
}

TEST_F(MainWindowTest, QuickButtonsFollowTheModelAndSwitchTheActiveViewBesideTheIconColumn) {
  TStatusButtons& q = *window_->StatusButtons;
  window_->UpdateAllActions();
  for (TQuickButtonId id : {qbSymbols, qbLocalSystems, qbNumbering, qbMesh, qbParts, qbSelectParts, qbSections, qbLoads})
    EXPECT_FALSE(q.Button(id)->Enabled()) << "an empty model, button " << id;
  // Nodes only: the symbols button toggles the node symbols of the active view.
  Db().Nodes().AddNode({0, 0, 0}, 0, false, 0);
  Db().Changed({ckModified});
  window_->UpdateAllActions();
  TSpeedButton* symbols = q.Button(qbSymbols);
  ASSERT_TRUE(symbols->Enabled());
  EXPECT_EQ(symbols->GroupIndex(), 2);
  TViewPanel* v = window_->Desktop->ActiveView();
  const bool before = v->Switches.On(12);
  EXPECT_EQ(symbols->Down(), before);
  Db().ClearChanges({ckModified});
  SendClick(symbols, 5, 5);
  EXPECT_NE(v->Switches.On(12), before);
  EXPECT_TRUE(Db().PendingChanges.Has(ckModified)) << "display settings travel with the model";
  window_->UpdateAllActions();
  EXPECT_EQ(symbols->Down(), !before);
  // F2 flips auto intersection through its button.
  const bool autoBefore = Db().ModelSettings.AutoIntersect != 0;
  SendKey(window_, VK_F2);
  EXPECT_NE(Db().ModelSettings.AutoIntersect != 0, autoBefore);
  window_->UpdateAllActions();
  EXPECT_EQ(q.Button(qbAutoIntersect)->Down(), !autoBefore);
  // Surface elements and several kinds of symbols: the mesh button works and
  // the symbols button opens its palette instead of switching.
  fixture::BuildGrid(Db(), 3, 3);
  Db().Changed({ckModified});
  window_->UpdateAllActions();
  EXPECT_TRUE(q.Button(qbMesh)->Enabled());
  EXPECT_EQ(symbols->GroupIndex(), 0);
  const TViewSwitches switches = v->Switches;
  SendClick(symbols, 5, 5);
  EXPECT_EQ(v->Switches, switches);

  // The icon column: the information button runs its command, a button
  // without a command stays disabled, and the views lie beside it.
  TIconPanel& icons = *window_->IconPanel;
  EXPECT_TRUE(icons.Button("btnInfo")->Enabled());
  EXPECT_EQ(icons.Button("btnInfo")->Action(), window_->Action("acInfo"));
  EXPECT_TRUE(icons.Button("btnMetszet")->Enabled()) << "the sections command may start";
  EXPECT_FALSE(icons.Button("SpeedTrig2")->Enabled());
  EXPECT_TRUE(icons.Button("btnreszlet")->Enabled()) << "the parts command runs once the model has nodes";
  EXPECT_TRUE(icons.Button("btnKotta")->Enabled()) << "the dimension tool may start";
  EXPECT_TRUE(icons.Button("btnkeres")->Enabled()) << "find works once the model has nodes";
  EXPECT_FALSE(icons.Button("SpeedTrig2")->Visible());
  EXPECT_EQ(icons.Button("btnInfo")->Top(), IconButtonBounds(12, kIconGlyphSize, kIconGlyphSize).Top);
  EXPECT_GE(window_->Desktop->Left(), icons.pnlIkon->Width());
}

TEST_F(MainWindowTest, ANewModelKeepsTheDialogsTitleAndDesignerAndTakesTheProgramsUnits) {
  ScratchFolder home;
  EnvGuard homeGuard("HOME", home.Path());
  EnvGuard config("XDG_CONFIG_HOME", home.Path() + ".config");
  EnvGuard documents("XDG_DOCUMENTS_DIR", "");
  // A metric model of the new model's name is there already, and the user opens it.
  double metricGrid = 0;
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    metricGrid = db.ModelSettings.GridSpacing[0];
    ASSERT_TRUE(db.Save(home.File("Hall.kvs"), false));
  }
  const TUnitSystem kept = CurrentUnits;
  const bool made = GetQuantityObject(2) == nullptr;
  if (made) CreateQuantityObjects();
  TTestResponder r;
  const std::string title(80, 'W');
  r.OnShowModal = [&title](TForm& f) {
    auto* d = dynamic_cast<TfrmUjModell*>(&f);
    if (!d) return int(mrYes);
    d->edModell->SetText("Hall");
    d->edMunka->SetText(title);
    d->edTervezo->SetText("\u00C9va Kov\u00E1cs");
    // Units of the foot, which the model of that name was not saved with.
    d->cbMertek->SetItemIndex(d->cbMertek->Items()->IndexOf("Imperial Units"));
    d->cbMertekChange(d->cbMertek);
    return int(mrOk);
  };
  window_->Action("acUj")->Execute();
  EXPECT_EQ(Db().NodeCount(), 4) << "the model of that name is open";
  EXPECT_EQ(Db().ProjectData.First.Get(), title.substr(0, 70));
  EXPECT_EQ(Db().ProjectData.Second.Get(), "\u00C9va Kov\u00E1cs");
  EXPECT_EQ(Val(Db().UnitSettings[2].displayUnit), 6);
  EXPECT_NEAR(Db().ModelSettings.GridSpacing[0], metricGrid * kFootFactor, 1e-12) << "the grid of the foot";
  if (made) FreeQuantityObjects();
  CurrentUnits = kept;
}

TEST_F(MainWindowTest, TheApplicationsMessagesReachTheShownPaletteAndThenTheCurrentTask) {
  struct TPalette : TFloatingTool {
    using TFloatingTool::TFloatingTool;
    std::vector<UINT> heard;
    void WndProc(TMessage& m) override {
      if ((m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MOUSEWHEEL) || m.Msg == WM_NCLBUTTONDOWN) heard.push_back(m.Msg);
      if (m.Msg == WM_RBUTTONDOWN) {
        m.Result = 1;  // kept
        return;
      }
      TFloatingTool::WndProc(m);
    }
  };
  TRecordingTool* tool = StartRecordingTool();
  auto* palette = new TPalette(window_);
  palette->HideOnClick = false;
  auto* inside = new TPanel(palette);
  inside->SetParent(palette);
  inside->SetBounds(0, 0, 40, 40);
  palette->SetVisible(true);

  // Real presses: one elsewhere goes to the palette first, one on the palette's own control does not.
  SendMouseDown(window_->sb1, TMouseButton::mbRight, 5, 5);
  SendMouseDown(window_->sb1, TMouseButton::mbLeft, 5, 5);
  SendMouseDown(inside, TMouseButton::mbLeft, 5, 5);
  EXPECT_EQ(palette->heard, (std::vector<UINT>{WM_RBUTTONDOWN, WM_LBUTTONDOWN}));
  EXPECT_EQ(tool->Messages, (std::vector<std::pair<UINT, bool>>{
                                {WM_RBUTTONDOWN, true}, {WM_LBUTTONDOWN, false}, {WM_LBUTTONDOWN, false}}));
  EXPECT_EQ(window_->LastMessageWindow, inside->Handle());

  // Moves go only to a palette that hides itself.
  TMsg move{window_->Handle(), WM_MOUSEMOVE, 0, 0, 0, {}};
  bool handled = false;
  Application->OnMessage(move, handled);
  EXPECT_EQ(palette->heard.size(), 2u);
  palette->SetVisible(false);
  palette->AutoHide = true;
  palette->SetVisible(true);
  Application->OnMessage(move, handled);
  EXPECT_EQ(palette->heard.back(), UINT(WM_MOUSEMOVE));

  // A hidden palette hears nothing; one that hides on a click goes on a click elsewhere.
  palette->SetVisible(false);
  palette->heard.clear();
  SendMouseDown(window_->sb1, TMouseButton::mbLeft, 5, 5);
  EXPECT_TRUE(palette->heard.empty());
  palette->AutoHide = false;
  palette->HideOnClick = true;
  palette->SetVisible(true);
  SendMouseDown(window_->sb1, TMouseButton::mbLeft, 5, 5);
  EXPECT_FALSE(palette->Visible());

  // Posted messages pass the hook too.
  constexpr UINT kMine = WM_USER + 77;
  tool->Messages.clear();
  PostMessage(window_->Handle(), kMine, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(tool->Messages, (std::vector<std::pair<UINT, bool>>{{kMine, false}}));
  EXPECT_EQ(window_->LastMessageWindow, window_->Handle());
}

TEST_F(MainWindowTest, ACursorsHintWindowIsClosedAndFreedWithTheTaskPausedMeanwhile) {
  TRecordingTool* tool = StartRecordingTool();
  TaskManager->ActivateCurrent();
  tool->Events.clear();
  auto* hint = new TfrmCursorHint(nullptr);
  hint->SetParent(window_);
  hint->SetVisible(true);
  const HWND h = hint->Handle();
  const TPoint pointer = GetCursorPos();
  PostMessage(window_->Handle(), WM_KV_CLOSEWINDOW, WPARAM(h), 0);
  Application->ProcessMessages();
  Application->ProcessMessages();
  EXPECT_EQ(TWinControl::FindControl(h), nullptr) << "closing the hint ends it";
  ASSERT_FALSE(tool->Events.empty());
  EXPECT_NE(std::find(tool->Events.begin(), tool->Events.end(), "deactivate"), tool->Events.end());
  EXPECT_EQ(tool->Events.back(), "activate");
  EXPECT_TRUE(tool->Active);
  EXPECT_EQ(GetCursorPos(), pointer);
  // A window gone meanwhile: nothing to close.
  PostMessage(window_->Handle(), WM_KV_CLOSEWINDOW, WPARAM(h), 0);
  Application->ProcessMessages();
  EXPECT_TRUE(tool->Active);
}

TEST_F(MainWindowTest, AResultComboWhoseListClosedGivesTheKeyboardBackToTheView) {
  auto* combo = new TEdit(window_);
  combo->SetParent(window_->pnlAlso);
  auto* other = new TEdit(window_);
  other->SetParent(window_->pnlAlso);
  other->SetLeft(200);
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  const struct {
    TEdit* focused;
    bool viewTakesIt;
  } cases[] = {{combo, true}, {other, false}};
  for (const auto& c : cases) {
    c.focused->SetFocus();
    Application->ProcessMessages();
    ASSERT_TRUE(c.focused->Focused());
    PostMessage(window_->Handle(), WM_KV_FOCUSVIEW, WPARAM(combo->Handle()), 0);
    Application->ProcessMessages();
    EXPECT_EQ(view->Focused(), c.viewTakesIt);
    EXPECT_EQ(c.focused->Focused(), !c.viewTakesIt);
  }
}

TEST_F(MainWindowTest, WindowCommandsThatChangeItsSizePauseTheTask) {
  TRecordingTool* tool = StartRecordingTool();
  const struct {
    WPARAM command;
    bool pauses;
  } cases[] = {{SC_MINIMIZE, true}, {SC_MAXIMIZE, true}, {SC_RESTORE, true},  {SC_SIZE + 2, true},
               {SC_TASKLIST, true}, {0xF060, false},     {0xF100, false}};
  for (const auto& c : cases) {
    TaskManager->ActivateCurrent();
    window_->Perform(WM_SYSCOMMAND, c.command, 0);
    EXPECT_EQ(tool->Active, !c.pauses) << std::hex << c.command;
  }
  TaskManager->ActivateCurrent();
  window_->SetWindowState(TWindowState::wsMinimized);
  Application->ProcessMessages();
  EXPECT_FALSE(tool->Active) << "minimised";
}

TEST_F(MainWindowTest, HelpOpensInTheBrowserWithThePalettesContextBeforeThePages) {
  std::vector<std::string> opened;
  sys::SetDesktopOpener([&opened](const std::string& t) {
    opened.push_back(t);
    return true;
  });
  const std::string keptFile = Application->HelpFile;
  const std::string html = folder_.File(kHelpFileName);
  std::ofstream(html) << "<html></html>";
  Application->HelpFile = html;
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acHelpIndex")->Visible()) << "no index beside an HTML help";
  EXPECT_FALSE(window_->Action("acHelpOnHelp")->Visible());
  window_->Action("acHelpContents")->Execute();
  SendKey(window_, VK_F1);
  window_->Action("acWeb")->Execute();
  window_->Action("acWebService")->Execute();
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[0], html) << "the contents open the help at its start";
  // F1 on the geometry page opens the help at the page's section.
  EXPECT_EQ(opened[1].rfind("file:///", 0), 0u) << opened[1];
  EXPECT_NE(opened[1].find(kHelpFileName + std::string("#hc172")), std::string::npos) << opened[1];
  EXPECT_EQ(opened[2], kWebSiteAddress);
  EXPECT_EQ(opened[3], kDownloadsAddress);
  // F1 in a dialog opens the help at the dialog's own section.
  {
    TForm* dialog = NewForm<TForm>(nullptr);
    dialog->HelpContext = 263;
    dialog->Show();
    Application->ProcessMessages();
    opened.clear();
    SendKey(dialog, VK_F1);
    dialog->Free();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(kHelpFileName + std::string("#hc263")), std::string::npos) << opened[0];
  }

  // A help file of the help system shows the context: a palette's before the page's.
  Application->HelpFile = folder_.File("Korvan.HLP");
  window_->UpdateAllActions();
  EXPECT_TRUE(window_->Action("acHelpIndex")->Visible());
  Application->HelpRequests.clear();
  SendKey(window_, VK_F1);
  TFloatingTool* zoom = window_->FrmNagyit;
  zoom->HideOnClick = false;
  zoom->SetVisible(true);
  SendKey(window_, VK_F1);
  zoom->SetVisible(false);
  window_->Action("acHelpIndex")->Execute();
  const std::string f = Application->HelpFile;
  EXPECT_EQ(Application->HelpRequests, (std::vector<std::string>{f + "#1:172", f + "#1:111", f + "#15:-2"}));

  // A help file that cannot be opened: the error names it and nothing else happens.
  Application->HelpFile = folder_.File("Missing.htm");
  opened.clear();
  TTestResponder r;
  std::string title, message;
  r.OnShowModal = [&](TForm& f) {
    auto& box = dynamic_cast<TfrmKvMeN&>(f);
    title = box.laCim->Caption();
    message = box.laUzenet->Caption();
    return int(mrOk);
  };
  SendKey(window_, VK_F1);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(r.ShownOf("ShowModal").size(), 1u);
  EXPECT_EQ(title, ProgramText(1427));
  EXPECT_NE(message.find("Missing.htm"), std::string::npos) << message;
  Application->HelpFile = keptFile;
  sys::SetDesktopOpener(nullptr);
}

TEST_F(MainWindowTest, TheViewCommandsShowAndRunTheActiveViewsOwnActions) {
  window_->UpdateAllActions();
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  const struct {
    const char* action;
    TPanelButton button;
  } cases[] = {{"acNagyit_Sh", pbKind1}, {"acKicsinyit_Sh", pbKind2}, {"acMozgat_Sh", pbKind4},
               {"acTeljes_sh", pbFit},   {"acViewUndo_sh", pbUndo}};
  for (const auto& c : cases) {
    TAction* a = window_->Action(c.action);
    const TAction* own = view->ButtonActions[c.button];
    EXPECT_EQ(a->Hint(), own->Hint()) << c.action;
    EXPECT_EQ(a->ImageIndex(), own->ImageIndex()) << c.action;
    EXPECT_EQ(a->Enabled(), own->Enabled()) << c.action;
    EXPECT_FALSE(a->Caption().empty()) << c.action;
  }
  EXPECT_TRUE(window_->Action("acNagyit_Sh")->Enabled());
  EXPECT_FALSE(window_->Action("acViewUndo_sh")->Enabled()) << "the view has no step to undo";
  EXPECT_EQ(window_->Action("acMozgat_Sh")->GetShortCut(), ShortCut('M', ssCtrl)) << "the view leaves it no key";
  EXPECT_EQ(window_->Action("acViewUndo_sh")->GetShortCut(), TextToShortCut("Ctrl+[")) << "the view's key";
  EXPECT_EQ(ShortCutToText(window_->Action("acNagyit_Sh")->GetShortCut()), "Ctrl+/");
  int ran = 0;
  view->ButtonActions[pbKind1]->OnExecute = [&ran](TObject*) { ++ran; };
  window_->Action("acNagyit_Sh")->Execute();
  EXPECT_EQ(ran, 1);
  // A tool that holds the views locked: the view's zoom waits, and the window's command with it.
  ASSERT_NE(TaskManager->StartLockedTask(std::make_unique<TRecordingTool>(0, kLevelZoom)), nullptr);
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acNagyit_Sh")->Enabled());
  TaskManager->EndTasksFrom(0);
}

TEST_F(MainWindowTest, CopyDeleteAndTheWindowMenuActOnTheActiveView) {
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  const uint16_t picture = sys::RegisterClipboardFormat("image/emf");
  sys::EmptyClipboard();
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("acCopy")->Enabled());
  window_->Action("acCopy")->Execute();
  EXPECT_TRUE(sys::ClipboardHasFormat(picture)) << "the view's picture";

  // Delete goes to a tool that takes it, while there is something to pick.
  TRecordingTool* tool = StartRecordingTool(kTaskDotDeletes);
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acDelete")->Enabled()) << "an empty model";
  Db().Nodes().AddNode({1, 0, 0}, 0, false, 0);
  Db().Changed({ckModified});
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("acDelete")->Enabled());
  window_->Action("acDelete")->Execute();
  EXPECT_EQ(tool->Events.back(), "delete");
  TaskManager->EndTasksFrom(kLevelTool);
  StartRecordingTool(0);
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acDelete")->Enabled()) << "a tool that takes no Delete";

  // The Window menu's marks follow the view's info and legend windows, and its items switch them.
  const struct {
    const char* action;
    int32_t sw;
  } cases[] = {{"acAblInfo", swInfoPanel}, {"acAblColor", swLegend}};
  for (const auto& c : cases) {
    TAction* a = window_->Action(c.action);
    view->SetSwitch(c.sw, 1);
    window_->MenuItem("mnAblakok")->Click();
    EXPECT_TRUE(a->Checked()) << c.action;
    a->Execute();
    EXPECT_EQ(view->GetSwitch(c.sw), 0) << c.action;
    EXPECT_FALSE(a->Checked()) << c.action;
    a->Execute();
    EXPECT_EQ(view->GetSwitch(c.sw), 1) << c.action;
    EXPECT_TRUE(a->Checked()) << c.action;
  }
}

TEST_F(MainWindowTest, ThePartsAndSectionButtonsFollowTheViewAndTheirDialogs) {
  const auto button = [this](const char* name) {
    auto* b = dynamic_cast<TSpeedButton*>(window_->FindComponent(name));
    if (!b) {
      b = new TSpeedButton(window_);
      b->SetName(name);
      b->SetParent(window_->pnlAlso);
    }
    return b;
  };
  TSpeedButton* parts = button("btnreszlet");
  TSpeedButton* section = button("btnMetszet");
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  const struct {
    bool partsShown, partsDialog;
    uint8_t displayKind;
    bool sectionDialog, partsDown, sectionDown;
  } cases[] = {
      {false, false, 0, false, false, false}, {true, false, 0, false, true, false},
      {false, true, 0, false, true, false},   {false, false, 4, false, false, true},
      {false, false, 1, true, false, true},   {false, false, 1, false, false, false},
  };
  for (const auto& c : cases) {
    view->SetSwitch(swPartsDisplay, c.partsShown);
    view->SetDisplayKind(c.displayKind);
    window_->PartsDialogOpen = c.partsDialog;
    window_->SectionDialogOpen = c.sectionDialog;
    window_->UpdateAllActions();
    EXPECT_EQ(parts->Down(), c.partsDown) << &c - cases;
    EXPECT_EQ(section->Down(), c.sectionDown) << &c - cases;
    EXPECT_TRUE(parts->AllowAllUp);
    EXPECT_EQ(parts->GroupIndex(), -2);
    EXPECT_EQ(section->GroupIndex(), -3);
  }
  // A button pressed on its own and let go again.
  auto* loose = new TSpeedButton(window_);
  loose->SetParent(window_->pnlAlso);
  window_->SetTrigDown(loose, true);
  EXPECT_TRUE(loose->Down());
  EXPECT_EQ(loose->GroupIndex(), -1);
  window_->SetTrigDown(loose, false);
  EXPECT_FALSE(loose->Down());
  EXPECT_FALSE(loose->AllowAllUp);
  EXPECT_EQ(loose->GroupIndex(), 0);
}


// The entries a pop-up menu shows, in order: a separator as "-", a pop-up
// action by its name, a view item by its own.
std::vector<std::string> ShownEntries(TPopupMenu& menu) {
  std::vector<std::string> shown;
  for (int i = 0; i < menu.Items()->Count(); ++i) {
    const TMenuItem* m = menu.Items()->Items(i);
    if (!m->Visible()) continue;
    if (m->IsLine())
      shown.push_back("-");
    else
      shown.push_back(!m->Name().empty() ? m->Name() : m->Action() ? m->Action()->Name() : m->Caption());
  }
  return shown;
}

TMenuItem* EntryNamed(TPopupMenu& menu, const std::string& name) {
  for (int i = 0; i < menu.Items()->Count(); ++i) {
    TMenuItem* m = menu.Items()->Items(i);
    if (m->Name() == name || (m->Action() && m->Action()->Name() == name)) return m;
  }
  return nullptr;
}

TEST_F(MainWindowTest, ARightClickOnAViewOpensThePopupMenuOverTheCurrentTask) {
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->PopupMenu(), window_->GlobalPopup);
  const int x = view->Width() / 2, y = view->Height() / 2;
  TTestResponder r;
  std::vector<std::string> shown;
  std::string choose;
  r.OnPopup = [&](TPopupMenu& menu) -> TMenuItem* {
    shown = ShownEntries(menu);
    TMenuItem* chosen = choose.empty() ? nullptr : EntryNamed(menu, choose);
    EXPECT_TRUE(choose.empty() || (chosen && chosen->Enabled())) << choose;
    return chosen;
  };
  const auto rightClick = [&] {
    SendMouseDown(view, TMouseButton::mbRight, x, y);
    SendMouseUp(view, TMouseButton::mbRight, x, y);
  };
  const std::vector<std::string> viewItems = {"pmiNagyit",   "pmiKicsinyit", "pmiTeljes", "pmiEltolas",
                                              "pmiForgatas", "pmiViewUndo",  "pmiViewRedo"};
  const auto expected = [&](bool cancel) {
    std::vector<std::string> e;
    if (cancel) e = {"acpopCancel", "-"};
    e.insert(e.end(), viewItems.begin(), viewItems.end());
    for (const char* n : {"-", "acpopNezetXZ", "acpopNezetXY", "acpopNezetYZ", "acpopPersp", "-", "acpopReszlet",
                          "acpopSzimbolum"})
      e.push_back(n);
    return e;
  };

  // A tool that Esc cancels: the menu offers Cancel, and Cancel ends it.
  TRecordingTool* tool = StartRecordingTool(kTaskEscCancels | kTaskCancelFrees);
  choose = "acpopCancel";
  rightClick();
  ASSERT_EQ(r.ShownOf("PopupMenu").size(), 1u) << "the right click opened no menu";
  EXPECT_EQ(shown, expected(true));
  EXPECT_NE(TaskManager->CurrentTask, tool) << "Cancel left the tool running";
  TMenuItem* zoomIn = window_->MenuItem("pmiNagyit");
  EXPECT_EQ(zoomIn->Caption(), ShortPart(ProgramText(1378)));
  EXPECT_EQ(zoomIn->Action(), view->ButtonActions[pbKind1]);
  EXPECT_EQ(window_->PopupAction("acpopCancel")->Caption(), ProgramText(221));

  // A tool that Esc does not cancel: no Cancel; a view item runs the active
  // view's own action, whose zoom runs above the tool; the tool goes on
  // when the zoom ends.
  tool = StartRecordingTool(0);
  tool->Events.clear();
  choose = "pmiNagyit";
  rightClick();
  EXPECT_EQ(shown, expected(false));
  EXPECT_EQ(view->ViewButton, 1) << "zoom in was not pressed on the view";
  ASSERT_NE(dynamic_cast<TZoomTask*>(TaskManager->CurrentTask), nullptr) << "the zoom runs above the tool";
  TaskManager->CancelCurrent();
  EXPECT_EQ(view->ViewButton, 0);
  EXPECT_EQ(TaskManager->CurrentTask, tool);
  EXPECT_TRUE(tool->Active);
  ASSERT_FALSE(tool->Events.empty());
  EXPECT_EQ(tool->Events.front(), "deactivate");
  EXPECT_EQ(tool->Events.back(), "activate");
  TaskManager->EndTasksFrom(0);
}

TEST_F(MainWindowTest, AMenuHidesItsSuperfluousSeparatorsWhenItsItemsChange) {
  window_->UpdateAllActions();  // index and help on help go with the browser's help file
  TMenuItem* help = window_->MenuItem("mnSugo");
  ASSERT_NE(help, nullptr);
  const auto shown = [help] {
    std::vector<std::string> s;
    for (int i = 0; i < help->Count(); ++i)
      if (help->Items(i)->Visible())
        s.push_back(help->Items(i)->IsLine() ? "-" : help->Items(i)->Action()->Name());
    return s;
  };
  const std::vector<std::string> all = {"acHelpContents", "-", "acWeb", "acWebService", "-", "acAbout"};
  EXPECT_EQ(shown(), all);
  // The web items go: two separators would meet.
  window_->Action("acWeb")->SetVisible(false);
  window_->Action("acWebService")->SetVisible(false);
  EXPECT_EQ(shown(), (std::vector<std::string>{"acHelpContents", "-", "acAbout"}));
  window_->Action("acWeb")->SetVisible(true);
  window_->Action("acWebService")->SetVisible(true);
  EXPECT_EQ(shown(), all);
}

}  // namespace

TEST_F(MainWindowTest, ThePerspectiveWindowOpensFromTheMenuAndTheWindowsCommand) {
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  window_->UpdateAllActions();
  EXPECT_TRUE(window_->MenuItem("mnPerspBeall")->Enabled());
  ASSERT_TRUE(window_->Action("acPerspbe")->Enabled());
  window_->MenuItem("mnPerspBeall")->Click();
  ASSERT_NE(window_->Perspective, nullptr);
  EXPECT_TRUE(window_->Perspective->Visible());
  EXPECT_EQ(window_->Perspective->Parent(), window_->Desktop);
  EXPECT_EQ(window_->Perspective->Top(), 3);
  EXPECT_TRUE(view->FocusOnMouseEnter);
  window_->mnAblakokClick(window_);
  EXPECT_TRUE(window_->Action("acPerspbe")->Checked());
  // The command hides it again and the views no longer take the focus on their own.
  window_->Action("acPerspbe")->Execute();
  EXPECT_FALSE(window_->Perspective->Visible());
  EXPECT_FALSE(view->FocusOnMouseEnter);
  EXPECT_FALSE(window_->Action("acPerspbe")->Checked());
  // Shown again where the user left it.
  window_->Action("acPerspbe")->Execute();
  ASSERT_TRUE(window_->Perspective->Visible());
  window_->Perspective->SetBounds(40, 50, window_->Perspective->Width(), window_->Perspective->Height());
  window_->mnAblakokClick(window_);
  window_->Action("acPerspbe")->Execute();
  ASSERT_FALSE(window_->Perspective->Visible());
  window_->Perspective->SetBounds(0, 3, window_->Perspective->Width(), window_->Perspective->Height());
  window_->mnAblakokClick(window_);
  window_->Action("acPerspbe")->Execute();
  EXPECT_TRUE(window_->Perspective->Visible());
  EXPECT_EQ(window_->Perspective->Left(), 40);
  EXPECT_EQ(window_->Perspective->Top(), 50);
  // The idle update shows the view's angles.
  view->SetViewAngles(15, 0, 0);
  window_->UpdateAllActions();
  EXPECT_EQ(window_->Perspective->seH->Text(), "15");
  // The reduced picture while the distance slider is held, only with the setting on.
  for (bool wireframe : {false, true}) {
    ini_->SetDragWireframe(wireframe);
    window_->Perspective->tbTavMouseDown(TMouseButton::mbLeft);
    EXPECT_EQ(view->Interactive, wireframe);
    window_->Perspective->tbTavMouseUp(TMouseButton::mbLeft);
    EXPECT_FALSE(view->Interactive);
  }
  // While an angle is typed the '.' key does not delete in the current task.
  TRecordingTool* tool = StartRecordingTool(kTaskDotDeletes);
  ASSERT_EQ(TaskManager->CurrentTask, tool);
  window_->Perspective->seH->SetFocus();
  ASSERT_TRUE(window_->Perspective->seH->Focused());
  EXPECT_EQ(tool->Options & kTaskDotDeletes, 0);
  view->SetFocus();
  EXPECT_NE(tool->Options & kTaskDotDeletes, 0);
  TaskManager->EndTasksFrom(0);
}

TEST_F(MainWindowTest, TheViewCommandsTurnTheActiveViewThroughTheViewPalette) {
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(window_->FrmNezet, nullptr);
  EXPECT_FALSE(window_->FrmNezet->Visible());
  const struct {
    const char* action;
    uint8_t kind;
  } cases[] = {{"acNezetXY", 1}, {"acNezetYZ", 2}, {"acPersp", 3}, {"acNezetXZ", 0}};
  for (const auto& c : cases) {
    window_->UpdateAllActions();
    ASSERT_TRUE(window_->Action(c.action)->Enabled()) << c.action;
    window_->Action(c.action)->Execute();
    EXPECT_EQ(view->GetViewKind(), c.kind) << c.action;
    window_->UpdateAllActions();
    EXPECT_TRUE(window_->Action(c.action)->Checked()) << c.action;
  }
  // The palette's perspective view of a view that already is one changes
  // nothing; the window's command takes it back to its stored perspective
  // and marks the model changed.
  window_->Action("acPersp")->Execute();
  view->SetViewAngles(40, 10, 5);
  window_->FrmNezet->acPersp->Execute();
  EXPECT_EQ(view->Projector()->Alfa, 40);
  view->PerspectiveSettings.Angles[0] = 25;
  window_->Action("acPersp")->Execute();
  EXPECT_NEAR(view->Projector()->Alfa, 25, 1e-6);
  EXPECT_TRUE(Db().PendingChanges.Has(ckModified));

  // The roll-out opens the palette beside its button.
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("AcNezetekPnl")->Enabled());
  window_->Action("AcNezetekPnl")->Execute();
  EXPECT_TRUE(window_->FrmNezet->Visible());
  TControl* roll = window_->IconPanel->Button("btnNezetIco");
  const TPoint right = roll->Parent()->ClientToScreen(TPoint{roll->Left() + roll->Width(), roll->Top()});
  const TPoint at = window_->ClientToScreen(TPoint{window_->FrmNezet->Left(), window_->FrmNezet->Top() + 3});
  EXPECT_EQ(at, right);
  EXPECT_FALSE(window_->FrmNezet->btnMunkasik->Visible());
  window_->FrmNezet->SetVisible(false);
  auto* trig = dynamic_cast<TSpeedTrig*>(roll);
  ASSERT_NE(trig, nullptr);
  ASSERT_TRUE(trig->OnRoll);
  trig->OnRoll(trig);
  EXPECT_TRUE(window_->FrmNezet->Visible()) << "the roll-out opens it too";

  // While the views are locked the commands wait.
  ASSERT_NE(TaskManager->StartLockedTask(std::make_unique<TRecordingTool>(0, kLevelZoom)), nullptr);
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acNezetXY")->Enabled());
  TaskManager->EndTasksFrom(0);
}

TEST_F(MainWindowTest, TheZoomPaletteCarriesTheWindowsViewCommands) {
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(window_->FrmNagyit, nullptr);
  EXPECT_FALSE(window_->FrmNagyit->Visible());
  const char* const actions[] = {"acNagyit_Sh", "acKicsinyit_Sh", "acTeljes_sh", "acMozgat_Sh",
                                 "acForgat_sh", "acViewUndo_sh",  "acViewRedo_sh"};
  const auto buttons = window_->FrmNagyit->Buttons();
  for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->Action(), window_->Action(actions[i])) << actions[i];
  EXPECT_EQ(window_->FrmNagyit->acForm->HelpContext(), 111);
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("AcNagyitPnl")->Enabled());
  window_->Action("AcNagyitPnl")->Execute();
  EXPECT_TRUE(window_->FrmNagyit->Visible());
  int ran = 0;
  view->ButtonActions[pbKind1]->OnExecute = [&ran](TObject*) { ++ran; };
  window_->FrmNagyit->btnNagyit->Click();
  EXPECT_EQ(ran, 1);
  ASSERT_NE(TaskManager->StartLockedTask(std::make_unique<TRecordingTool>(0, kLevelZoom)), nullptr);
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("AcNagyitPnl")->Enabled());
  TaskManager->EndTasksFrom(0);
}
