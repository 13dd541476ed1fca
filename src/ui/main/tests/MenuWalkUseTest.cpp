// Every enabled action of the main window, on each page, run on an analysed
// shipped sample with the program's own services: each opens its window,
// dialog or tool without an error box, an exception or the error list.
// Every modal form is cancelled, every question answered with its most
// cautious button, every tool ended and every window it left open closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "design/steel/ui/frmAcPar.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/LoadRecords.h"
#include "model/arch/ArchModell.h"
#include "model/arch/tests/AchFixture.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/Printer.h"
#include "results/store/ResultSets.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProgramStart.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/SeismicCaseUse.h"
#include "ui/main/tests/ServiceHooksGuard.h"
#include "ui/main/tests/SlabFrameRuns.h"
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

// The actions that put another model in place of the one walked.
bool ReplacesTheModel(const std::string& name) {
  return name == "acUj" || name == "acBetolt" || name == "acModellTar" || name == "acImport";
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
    // While the test builds its model a warning is read and gone on from.
    std::vector<TButton*> order = {box->btnCancel, box->btnNem, box->btnOK, box->FocusButton};
    if (goOn_) order = {box->btnOK, box->FocusButton};
    for (TButton* b : order)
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
    // The page's own idle task stays, as it does for the user.
    if (TaskManager) TaskManager->EndTasksFrom(kLevelTool);
    CloseFormsBut(before);
    if (WalkKnownFailure(name)) failures_.resize(failed);
    ++run_;
    ran_.insert(name);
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
    // Redo runs first, while the step undone before the walk is there to redo.
    if (auto it = std::find(names.begin(), names.end(), "acRedo"); it != names.end())
      std::rotate(names.begin(), it, it + 1);
    for (const int32_t page : pages) {
      ShowPage(page);
      for (const std::string& name : names) {
        if (WalkSkipped(name) || (keepModel_ && ReplacesTheModel(name))) continue;
        if (beforeAction_) beforeAction_(page);
        Application->ProcessMessages();
        window_->UpdateAllActions();
        TAction* a = window_->Action(name);
        if (!a || !a->Enabled()) continue;
        RunOne(name, page);
      }
    }
  }

  void WalkAnalysed(const std::string& sample);
  void OpenFurtherState();
  void RunWithStandInParams(const char* action);

  TServiceHooksGuard guard_;
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TTestResponder responder_;
  TTimer clickOK_{nullptr};
  TTimer escape_{nullptr};
  bool walking_ = false;
  bool goOn_ = false;
  // The model built for the walk stays: the actions that replace it are
  // walked over the samples.
  bool keepModel_ = false;
  // What the page's views must show before each action.
  std::function<void(int32_t page)> beforeAction_;
  TfrmKorv* window_ = nullptr;
  bool ownUnits_ = false;
  std::string current_;
  std::vector<std::string> failures_;
  int32_t run_ = 0;
  std::set<std::string> ran_;
  int32_t influenceCase_ = 0, seismicCase_ = 0;
};

std::string MenuWalkLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The edges of four lines of the model round a rectangle at one level, in
// the order of the round; empty when the model has none.
TRegioPoliDataA WalkLevelFrameLoop(TKorvDataBase& db) {
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> next;  // node -> (node, line)
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
    TLineNodeRec r{};
    if (!db.Lines().GetLine(l, r)) continue;
    next[r.N1].push_back({r.N2, int32_t(l)});
    next[r.N2].push_back({r.N1, int32_t(l)});
  }
  const auto edge = [&db](int32_t from, int32_t line) {
    TLineNodeRec r{};
    db.Lines().GetLine(line, r);
    return TRegioPoliData{line, uint8_t(r.N1 == from ? 1 : 2)};
  };
  const auto level = [&db](int32_t a, int32_t b) {
    return std::fabs(db.Nodes().Coord(a).z - db.Nodes().Coord(b).z) < 1e-6;
  };
  for (const auto& [a, around] : next)
    for (const auto& [b, ab] : around)
      for (const auto& [c, ac] : around) {
        if (b >= c || !level(a, b) || !level(a, c)) continue;
        for (const auto& [d, bd] : next[b]) {
          if (d == a || !level(a, d)) continue;
          for (const auto& [e, dc] : next[d])
            if (e == c) return {edge(a, ab), edge(b, bd), edge(d, dc), edge(c, ac)};
        }
      }
  return {};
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

// A run whose parameters the test gives, as the engineer would in its dialog.
void MenuWalkUse::RunWithStandInParams(const char* action) {
  current_ = action;
  const TAnalysisParamsDialog programDialog = AnalysisParamsDialog;
  goOn_ = true;
  AnalysisParamsDialog = [](TKorvDataBase&, TSzamParamRec& params) {
    params = SlabFrameRunParams(params.Type);
    return true;
  };
  Application->ProcessMessages();
  window_->UpdateAllActions();
  EXPECT_TRUE(window_->Action(action)->Enabled()) << action;
  window_->Action(action)->Execute();
  AnalysisParamsDialog = programDialog;
  goOn_ = false;
}

// The space frame with what the samples lack: a plate domain on one of its
// floors, an influence-line case, the seismic pair under the Romanian code,
// an architectural wall, steel parameters on every bar; then the vibration,
// linear and nonlinear runs, a printer of PDF files, a step undone so that
// redo is offered, and everything selected.
void MenuWalkUse::OpenFurtherState() {
  current_ = "open SpaceFrame.kvs";
  responder_.FileNames = {sys::ExecutableFolder() + "samples/SpaceFrame.kvs"};
  window_->Action("acBetolt")->Execute();
  TKorvDataBase& db = Db();
  ASSERT_GT(db.Nodes().Count(), 0);

  // A floor of the frame, four beams round a level rectangle, bounds a
  // plate domain for the opening and meshing commands.
  TRegioPoliDataA outline = WalkLevelFrameLoop(db);
  ASSERT_EQ(outline.size(), 4u);
  const int64_t domain = fixture::AddDomain(db, outline, ekPlate);
  TDomainRec plate;
  db.Domains().GetDomain(domain, plate);
  plate.Props.Thickness = 0.2f;
  plate.Props.Material = 1;
  db.Domains().SetProperties(domain, plate.Props);
  db.Changed({ckDomainSurfaces, ckLineDomains, ckModified});

  TTeherEsetRec influence{};
  TDBTeherEsetObj::SetCaseName(influence, "IL");
  influence.Type = ctInfluence;
  db.LoadCases().AddCase(influence);
  influenceCase_ = int32_t(db.LoadCases().Count());
  seismicCase_ = AddSeismicUsePair(db);

  achfix::TWriter ach(139);
  ach.Layer(1, "Walls");
  ach.SimpleFill(10, "Concrete");
  ach.BeginObjects();
  achfix::TObject wall;
  wall.Kind = akWall;
  wall.FillId = 10;
  wall.Rings.push_back(achfix::Prism(achfix::Rectangle(-6, -1, -2, -0.7), 0, 3));
  ach.Object(wall);
  const std::string achFile = folder_.File("WalkStorey.ach");
  std::ofstream(achFile, std::ios::binary) << ach.Bytes();
  ASSERT_TRUE(db.Arch().LoadArchModel(achFile));
  db.Changed({ckModified});
  Application->ProcessMessages();

  // Steel parameters on every bar, through the steel page's dialog.
  current_ = "steel parameters";
  ShowPage(7);
  db.SelectAll(true);
  responder_.OnShowModal = [this](TForm& f) {
    if (auto* d = dynamic_cast<TfrmAcPar*>(&f)) {
      d->btnOK->Click();
      return int(mrNone);
    }
    return AnswerForm(f);
  };
  window_->UpdateAllActions();
  window_->Action("acAcelParam")->Execute();
  responder_.OnShowModal = [this](TForm& f) { return AnswerForm(f); };
  db.SelectAll(false);
  ASSERT_GT(db.SteelParams().Count(), 0);

  responder_.FileNames = {folder_.File("WalkFurther.kvs")};
  // The vibration's modes make the seismic load the linear run combines.
  RunWithStandInParams("acRezgesI");
  current_ = "seismic load";
  ShowLoadCaseInView(*window_, seismicCase_);
  responder_.OnShowModal = AnswerSeismicDialog([](TfrmFoldrenges&) {}, [this](TForm& f) { return AnswerForm(f); });
  window_->UpdateAllActions();
  EXPECT_TRUE(window_->Action("acFoldreng")->Enabled());
  window_->Action("acFoldreng")->Execute();
  responder_.OnShowModal = [this](TForm& f) { return AnswerForm(f); };
  ASSERT_GT(db.LoadCases().ModalCaseCount(), 0);
  for (const char* run : {"acStatikaI", "acStatikaII"}) RunWithStandInParams(run);
  ASSERT_TRUE(failures_.empty()) << MenuWalkLines(failures_);

  ASSERT_NO_THROW(korvan::test::SharedPrintServer());
  Printer().Refresh();

  current_ = "history";
  for (const char* step : {"acAblVizsz", "acAblTorles", "acUndo"}) {
    window_->UpdateAllActions();
    window_->Action(step)->Execute();
    Application->ProcessMessages();
  }
  db.SelectAll(true);
  Application->ProcessMessages();
  window_->UpdateAllActions();
  EXPECT_TRUE(window_->Action("acRedo")->Enabled());
  keepModel_ = true;
  ASSERT_TRUE(failures_.empty()) << MenuWalkLines(failures_);
}

// The actions the samples never enable run over a model that has their
// contents: the selection and the history, the printer set-up, the
// opening, meshing, seismic, influence-line, function-diagram,
// architectural and steel design actions.
TEST_F(MenuWalkUse, EveryEnabledActionRunsWithoutAnErrorOverTheContentsTheSamplesLack) {
  OpenFurtherState();
  if (HasFatalFailure()) return;
  std::vector<int32_t> pages;
  for (int32_t p = 0; p < kMainPageCount; ++p) pages.push_back(p);
  // The loads page shows the seismic case, then, walked again, the
  // influence-line case.
  int32_t loadCase = seismicCase_;
  // The engineer shows the case again where a command has taken it from
  // the views (an undone layout brings its views back), and clicks a view
  // when the panel commands have left none active.
  beforeAction_ = [this, &loadCase](int32_t page) {
    if (page != 2) return;
    if (!window_->Desktop->ActiveView()) window_->Desktop->Activate(1);
    for (int32_t i = 1; i <= window_->Desktop->ViewCount(); ++i)
      if (TViewPanel* view = window_->Desktop->View(i); view && view->CaseId != loadCase) view->CaseId = loadCase;
  };
  WalkPages(pages);
  loadCase = influenceCase_;
  WalkPages({2});
  for (const char* reached : {"acSelectAll", "acDelete", "acRedo", "acPrintSetup", "acLyuk", "acHaloGeneralas",
                              "acFoldreng", "acHatasAbra", "acFuggvAbr", "acArchiCAD", "acAcelParam", "acAcelAbraz",
                              "acAcelMinMax", "acJoint"})
    EXPECT_TRUE(ran_.count(reached)) << reached << " was not reached";
  EXPECT_TRUE(failures_.empty()) << MenuWalkLines(failures_);
  beforeAction_ = nullptr;
}
