// The calculation window: the run's counts and bars show in its labels, its
// details show whole or not at all, the main window is hidden while it is up, the stop button and the close box
// ask before a stop, and a whole run ends in the finished state, closed
// with OK.
#include <gtest/gtest.h>

#include <memory>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcProgress.h"
#include "analysis/CalcWindow.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/KvEredmFile.h"
#include "sections/SzelvenyRec.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"

namespace {

// A bar held at one end, loaded at the other.
void BuildWindowCantilever(TKorvDataBase& db) {
  for (const double x : {0.0, 1.0, 2.0}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
  db.Nodes().PutDofMask(1, kDofAll);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = 2.1e8;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = s.Iz = 8e-6, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
  fixture::AddLoadCases(db, 1);
  for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 3}}) {
    const int64_t l = fixture::AddLine(db, a, b, lkBeam, 1);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Section = 1;
    db.Lines().PutAttr(l, attr);
  }
  TTeherRec tip = fixture::MakeLoad(1, 3, 1);
  SetLoadSingle(tip, 17, -10.0f);
  db.Loads().Append(&tip);
}

class CalcWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    OpenProgramTexts();
    main.reset(NewForm<TForm>(nullptr));
    before = Application->MainForm();
    Application->SetMainForm(main.get());
    main->Show();
    InstallCalcWindow();
    db.Create();
    settings_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = settings_.get();
  }
  void TearDown() override {
    ProgramSettings = nullptr;
    CreateCalcWindow = nullptr;
    Application->SetMainForm(before);
  }
  std::unique_ptr<TForm> main;
  TForm* before = nullptr;
  TKorvDataBase db;
  TSzamParamRec params{};
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> settings_;
};

TEST_F(CalcWindowTest, CountsShowInTheLabelsAndTheMainWindowComesBack) {
  {
    std::unique_ptr<TCalcWindow> w = CreateCalcWindow(db, params);
    EXPECT_FALSE(main->Visible());
    TfrmSzamitas* f = OpenCalcForm();
    ASSERT_NE(f, nullptr);
    w->SetTrussCount(0);
    w->SetBeamCount(12);
    EXPECT_EQ(f->lbRacsSzam->Caption(), CountText(0));
    EXPECT_EQ(CountFromText(f->lbRudSzam->Caption()), 12);
    w->SetRange(4);
    w->SetPosition(1);
    EXPECT_EQ(f->pbProgress->Position(), 25);
    w->Pass = 2;
    w->PassCount = 3;
    w->SetOverallPosition(50);
    EXPECT_EQ(f->pbProgress2->Position(), 50);
    w->SetPhase(2);
    EXPECT_EQ(f->lbMessage->Caption(), ProgramText(1180) + "...");
    w->EndPhase();
    // The details open and close the window's lower part: shown whole, or
    // nothing of them.
    f->btnLe->Click();
    EXPECT_EQ(f->Height(), kCalcWindowTallHeight);
    EXPECT_LE(f->ListBox1->Top() + f->ListBox1->Height(), f->ClientHeight()) << "the details are cut off";
    f->btnFel->Click();
    EXPECT_EQ(f->Height(), kCalcWindowShortHeight);
    EXPECT_LE(f->btnLe->Top() + f->btnLe->Height(), f->ClientHeight());
    EXPECT_GE(f->Panel1->Top(), f->ClientHeight()) << "a strip of the details shows";
    f->btnLe->Click();
  }
  // The details were shown when the window went: the settings keep it.
  EXPECT_TRUE(settings_->ReadBool("Options", "CalcDetails", false));
  EXPECT_EQ(OpenCalcForm(), nullptr);
  EXPECT_TRUE(main->Visible());
}

// Minimising the window minimises the program; restoring the program
// brings the window back; a run ends with the program restored and the
// program's own restore handler back in place.
TEST_F(CalcWindowTest, MinimisingTheWindowMinimisesTheProgramAndTheEndRestoresIt) {
  int programRestores = 0;
  Application->OnRestore = [&](TObject*) { ++programRestores; };
  {
    std::unique_ptr<TCalcWindow> w = CreateCalcWindow(db, params);
    TfrmSzamitas* f = OpenCalcForm();
    ASSERT_NE(f, nullptr);
    f->SetWindowState(TWindowState::wsMinimized);
    Application->ProcessMessages();
    EXPECT_EQ(main->WindowState(), TWindowState::wsMinimized);
    Application->Restore();
    EXPECT_EQ(f->WindowState(), TWindowState::wsNormal);
    EXPECT_EQ(main->WindowState(), TWindowState::wsNormal);
    // Restoring the window restores the program too.
    f->SetWindowState(TWindowState::wsMinimized);
    Application->ProcessMessages();
    ASSERT_EQ(main->WindowState(), TWindowState::wsMinimized);
    f->SetWindowState(TWindowState::wsNormal);
    Application->ProcessMessages();
    EXPECT_EQ(main->WindowState(), TWindowState::wsNormal);
    // Minimised when the run ends.
    f->SetWindowState(TWindowState::wsMinimized);
    Application->ProcessMessages();
    EXPECT_EQ(programRestores, 0);
  }
  EXPECT_TRUE(main->Visible());
  EXPECT_EQ(main->WindowState(), TWindowState::wsNormal);
  Application->Restore();
  EXPECT_EQ(programRestores, 1);
  Application->OnRestore = nullptr;
}

TEST_F(CalcWindowTest, AStopIsAskedForBeforeTheRunSeesIt) {
  std::unique_ptr<TCalcWindow> w = CreateCalcWindow(db, params);
  TfrmSzamitas* f = OpenCalcForm();
  ASSERT_NE(f, nullptr);
  TTestResponder r;
  int asked = 0;
  r.OnShowModal = [&](TForm&) { return ++asked == 1 ? mrNo : mrYes; };
  f->btnMegszakit->Click();
  EXPECT_FALSE(w->IsStopped());
  f->btnMegszakit->Click();
  EXPECT_TRUE(w->IsStopped());
  EXPECT_FALSE(f->btnMegszakit->Enabled());
  EXPECT_EQ(asked, 2);
}

TEST_F(CalcWindowTest, ARunEndsFinishedAndTheWindowClosesWithOK) {
  ScratchFolder folder;
  BuildWindowCantilever(db);
  ASSERT_TRUE(db.Save(folder.File("window.kvs"), false));
  // Once the run waits for OK, a click on it.
  TTimer click(nullptr);
  click.SetInterval(20);
  std::string finished;
  click.OnTimer = [&](TObject*) {
    TfrmSzamitas* f = OpenCalcForm();
    if (f && f->btnOK->Visible()) {
      finished = f->lbMessage->Caption();
      EXPECT_FALSE(f->btnMegszakit->Visible());
      f->btnOK->Click();
    }
  };
  click.SetEnabled(true);
  bool started = false;
  TSzamParamRec run{};
  TTestResponder r;
  // The bar is held by its node's freedoms, not by a support: go on.
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  EXPECT_TRUE(RunAnalysis(db, 0, started, run));
  AskYesNoProc = nullptr;
  for (const TShownRecord& s : r.Shown) ADD_FAILURE() << s.Kind << " " << s.Caption << " " << s.Text;
  click.SetEnabled(false);
  EXPECT_TRUE(started);
  EXPECT_NE(finished.find("window.kvs"), std::string::npos) << finished;
  EXPECT_EQ(db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements), 3 * 24);
  EXPECT_TRUE(main->Visible());
}

}  // namespace
