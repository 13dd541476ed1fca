// Every enabled action of the main window, on each page, run on an analysed
// shipped sample with the program's own services: each opens its window,
// dialog or tool without an error box, an exception or the error list.
// Every modal form is cancelled, every question answered with its most
// cautious button, every tool ended and every window it left open closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "results/store/ResultSets.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProgramStart.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/ServiceHooksGuard.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// The actions the walk does not run, each with why.
struct TWalkSkip {
  const char* Action;
  const char* Why;
};
constexpr TWalkSkip kWalkSkips[] = {
    {"acKilep", "ends the program"},
    {"acHelpContents", "opens the help file in the system's browser"},
    {"acHelpIndex", "opens the help file in the system's browser"},
    {"acHelpOnHelp", "opens the help file in the system's browser"},
    {"acWeb", "opens the maker's web page in the system's browser"},
    {"acWebService", "opens the service web page in the system's browser"},
};

// Actions the walk finds failing, each with why, whose errors are let
// through while they wait for their fix; none at present.
const std::vector<TWalkSkip> kWalkKnownFailures = {};

bool WalkSkipped(const std::string& name) {
  for (const TWalkSkip& s : kWalkSkips)
    if (name == s.Action) return true;
  return false;
}

bool WalkKnownFailure(const std::string& name) {
  for (const TWalkSkip& s : kWalkKnownFailures)
    if (name == s.Action) return true;
  return false;
}

class MenuWalkUse : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_menuwalk.ini"));
    ProgramSettings = ini_.get();
    InstallProgramServices();
    responder_.OnShowModal = [this](TForm& f) { return AnswerForm(f); };
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetBounds(0, 0, 1000, 700);
    window_->Show();
    Application->ProcessMessages();
    ClickCalcOkWhenShown(clickOK_);
    // A tool that waits for the user inside its action is cancelled, as
    // Esc or the palette's Cancel does.
    escape_.SetInterval(30);
    escape_.OnTimer = [this](TObject*) {
      if (!walking_ || !TaskManager || !TaskManager->CurrentTask) return;
      if (auto* pick = dynamic_cast<TJelolTaszk*>(TaskManager->CurrentTask);
          pick && SelectionPalette && SelectionPalette->Modal) {
        pick->EndWith(TKijeloloState::kResultCancel);
        return;
      }
      if (TaskManager->Locked) TaskManager->EndTasksFrom(0);
    };
    escape_.SetEnabled(true);
  }
  void TearDown() override {
    clickOK_.SetEnabled(false);
    escape_.SetEnabled(false);
    if (TaskManager) TaskManager->EndTasksFrom(0);
    CloseFormsBut({});
    window_->Free();
    Application->ProcessMessages();
    ProgramSettings = nullptr;
    if (ownUnits_) FreeQuantityObjects();
  }

  // A box of the program: errors are kept, a question gets its most
  // cautious answer. Any other modal form is cancelled.
  int AnswerForm(TForm& f) {
    if (dynamic_cast<TfrmErrorListDlg*>(&f)) {
      failures_.push_back(current_ + ": the error list opened");
      return int(mrCancel);
    }
    // A run asks to keep the model first: it is kept, so the run's own
    // dialog shows.
    if (dynamic_cast<TfrmMentes*>(&f)) return 6;
    auto* box = dynamic_cast<TfrmKvMeN*>(&f);
    if (!box) return int(mrCancel);
    if (box->Icon() <= 1) failures_.push_back(current_ + ": " + box->laCim->Caption() + "|" + box->laUzenet->Caption());
    for (TButton* b : {box->btnCancel, box->btnNem, box->btnOK, box->FocusButton})
      if (b && b->Visible()) {
        b->Click();
        break;
      }
    return int(mrCancel);
  }

  TKorvDataBase& Db() const { return *window_->Desktop->Database; }

  // The sample opened as the user opens it, then analysed linearly into a
  // file of the test's own.
  void OpenAnalysed(const std::string& sample) {
    current_ = "open " + sample;
    responder_.FileNames = {sys::ExecutableFolder() + "samples/" + sample};
    window_->Action("acBetolt")->Execute();
    ASSERT_GT(Db().Nodes().Count(), 0) << sample;
    current_ = "linear static of " + sample;
    responder_.FileNames = {folder_.File("Walk" + sample)};
    Application->ProcessMessages();
    window_->UpdateAllActions();
    ASSERT_TRUE(window_->Action("acStatikaI")->Enabled());
    window_->Action("acStatikaI")->Execute();
    ASSERT_NE(Db().ResultSets(), nullptr) << sample;
    ASSERT_TRUE(failures_.empty()) << failures_.front();
  }

  void ShowPage(int32_t page) {
    window_->PageControl1->SetActivePageIndex(page);
    window_->PageControl1Change(window_->PageControl1);
    Application->ProcessMessages();
  }

  std::set<TForm*> OpenForms() const {
    std::set<TForm*> forms;
    for (int i = 0; i < Screen->FormCount(); ++i) forms.insert(Screen->Forms(i));
    return forms;
  }
  // Closes every form the walk left open beside the given ones.
  void CloseFormsBut(const std::set<TForm*>& keep) {
    for (int round = 0; round < 4; ++round) {
      bool closed = false;
      for (TForm* f : OpenForms()) {
        if (f == window_ || keep.count(f) || !f->Visible()) continue;
        if (dynamic_cast<TfrmErrorListDlg*>(f)) failures_.push_back(current_ + ": the error list opened");
        f->Close();
        closed = true;
      }
      Application->ProcessMessages();
      if (!closed) break;
    }
  }

  // Runs one action as its menu item does, and ends what it started.
  void RunOne(const std::string& name, int32_t page) {
    current_ = name + " on page " + std::to_string(page);
    const std::set<TForm*> before = OpenForms();
    const size_t failed = failures_.size();
    walking_ = true;
    try {
      window_->Action(name)->Execute();
      Application->ProcessMessages();
    } catch (const std::exception& e) {
      failures_.push_back(current_ + ": exception " + e.what());
    } catch (...) {
      failures_.push_back(current_ + ": exception");
    }
    walking_ = false;
    if (TaskManager) TaskManager->EndTasksFrom(0);
    CloseFormsBut(before);
    if (WalkKnownFailure(name)) failures_.resize(failed);
    ++run_;
  }

  // Every enabled action on every page; the number of actions run.
  void WalkPages(const std::vector<int32_t>& pages) {
    std::vector<std::string> names;
    for (int i = 0; i < window_->acfrmKorv->ActionCount(); ++i) names.push_back(window_->acfrmKorv->Actions(i)->Name());
    std::sort(names.begin(), names.end());
    // The one that closes the view runs after those that use it, and those
    // that put another model in place of the sample run last.
    for (const char* last : {"acAblTorles", "acUj", "acBetolt", "acModellTar", "acImport"}) {
      auto it = std::find(names.begin(), names.end(), last);
      if (it != names.end()) {
        names.erase(it);
        names.push_back(last);
      }
    }
    for (const int32_t page : pages) {
      ShowPage(page);
      for (const std::string& name : names) {
        if (WalkSkipped(name)) continue;
        Application->ProcessMessages();
        window_->UpdateAllActions();
        TAction* a = window_->Action(name);
        if (!a || !a->Enabled()) continue;
        RunOne(name, page);
      }
    }
  }

  void WalkAnalysed(const std::string& sample);

  TServiceHooksGuard guard_;
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TTestResponder responder_;
  TTimer clickOK_{nullptr};
  TTimer escape_{nullptr};
  bool walking_ = false;
  TfrmKorv* window_ = nullptr;
  bool ownUnits_ = false;
  std::string current_;
  std::vector<std::string> failures_;
  int32_t run_ = 0;
};

std::string MenuWalkLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

}  // namespace

void MenuWalkUse::WalkAnalysed(const std::string& sample) {
  OpenAnalysed(sample);
  if (HasFatalFailure()) return;
  std::vector<int32_t> pages;
  for (int32_t p = 0; p < kMainPageCount; ++p) pages.push_back(p);
  WalkPages(pages);
  EXPECT_GT(run_, 100) << sample;
  EXPECT_TRUE(failures_.empty()) << sample << ":\n" << MenuWalkLines(failures_);
}

TEST_F(MenuWalkUse, EveryEnabledActionOfEveryPageRunsWithoutAnErrorOnTheAnalysedPlaneFrame) {
  WalkAnalysed("PlaneFrame.kvs");
}

TEST_F(MenuWalkUse, EveryEnabledActionOfEveryPageRunsWithoutAnErrorOnTheAnalysedSpaceFrame) {
  WalkAnalysed("SpaceFrame.kvs");
}

TEST_F(MenuWalkUse, EveryEnabledActionOfEveryPageRunsWithoutAnErrorOnTheAnalysedSlab) { WalkAnalysed("Slab.kvs"); }
