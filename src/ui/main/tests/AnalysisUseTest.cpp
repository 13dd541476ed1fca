// An engineer's linear static run from the main window: a saved frame is
// opened, analysed, saved, reopened and analysed again; a model without
// supports asks first, and a mechanism lists its nodes; a slab is analysed
// and its displacements kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcProgress.h"
#include "analysis/CalcWindow.h"
#include "analysis/tests/SlabModels.h"
#include "files/ModelCommands.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/KvEredmFile.h"
#include "sections/SzelvenyRec.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/UsePortal.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// A portal on two supports, pushed sideways at the top; heldMask 0: the
// feet stand on supports, else the first foot is held by its freedoms only
// and the second is free.
std::string SavedUsePortal(const ScratchFolder& folder, const std::string& name, uint8_t heldMask,
                          bool loadOnHeldFoot = false) {
  TKorvDataBase db;
  db.Create();
  AddUsePortalFrame(db);
  if (heldMask == 0) {
    for (const int32_t foot : {1, 4}) {
      TSupportRec r{};
      r.Node = foot;
      for (double& k : r.Stiffness) k = 1e12;
      db.Supports().AddSupport(r);
    }
  } else {
    db.Nodes().PutDofMask(1, heldMask);
  }
  fixture::AddLoadCases(db, 1);
  TTeherRec push = fixture::MakeLoad(1, 2, 1);
  SetLoadSingle(push, 9, 10.0f);
  db.Loads().Append(&push);
  if (loadOnHeldFoot) {
    TTeherRec lost = fixture::MakeLoad(1, 1, 1);
    SetLoadSingle(lost, 17, -5.0f);
    db.Loads().Append(&lost);
  }
  const std::string file = folder.File(name);
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

class AnalysisUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetBounds(0, 0, 1000, 700);
    window_->Show();
    Application->ProcessMessages();
    InstallCalcWindow();
    InstallErrorListDialog();
    ClickCalcOkWhenShown(clickOK_);
  }
  void TearDown() override {
    clickOK_.SetEnabled(false);
    window_->Free();
    Application->ProcessMessages();
    CreateCalcWindow = nullptr;
    CreateErrorListView = nullptr;
    ProgramSettings = nullptr;
    AskYesNoProc = nullptr;
  }
  TKorvDataBase& Db() const { return *window_->Desktop->Database; }
  void Open(TTestResponder& r, const std::string& file) {
    r.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  void RunLinear() {
    window_->UpdateAllActions();
    ASSERT_TRUE(window_->Action("acStatikaI")->Enabled());
    window_->Action("acStatikaI")->Execute();
  }
  int32_t StoredDisplacements() const { return Db().ResultFile()->GetBlockSize(rblk::kNodeDisplacements); }

  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
  TTimer clickOK_{nullptr};
};

// The warning's box, by its title.
size_t UseWarnings(const TTestResponder& r) {
  size_t n = 0;
  for (const TShownRecord& m : r.ShownOf("ShowModal")) n += m.Caption == ProgramText(472) ? 1 : 0;
  return n;
}

TEST_F(AnalysisUseTest, AFrameIsAnalysedSavedReopenedAndAnalysedAgain) {
  const std::string file = SavedUsePortal(folder_, "Portal.kvs", 0);
  TTestResponder r;
  Open(r, file);
  // The portal stands in a plane with all six freedoms free: go on.
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  RunLinear();
  EXPECT_EQ(window_->PageControl1->ActivePageIndex(), 3);
  EXPECT_EQ(StoredDisplacements(), 4 * 24);
  ASSERT_TRUE(ModelFileShell.LinearStaticCaseCount);
  EXPECT_EQ(ModelFileShell.LinearStaticCaseCount(), 1);
  std::vector<int32_t> order(4);
  ASSERT_TRUE(Db().ResultFile()->ReadBlock(rblk::kNodeOrder, order.data(), 16));

  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  Open(r, file);
  EXPECT_EQ(StoredDisplacements(), 4 * 24);
  EXPECT_EQ(ModelFileShell.LinearStaticCaseCount(), 1);
  // The second run replaces the results and keeps the node order.
  RunLinear();
  EXPECT_EQ(StoredDisplacements(), 4 * 24);
  std::vector<int32_t> again(4);
  ASSERT_TRUE(Db().ResultFile()->ReadBlock(rblk::kNodeOrder, again.data(), 16));
  EXPECT_EQ(again, order);
  // Every load reached the frame: no warning.
  EXPECT_EQ(UseWarnings(r), 0u);
}

TEST_F(AnalysisUseTest, AModelWithoutSupportsAsksAndAMechanismListsItsNodes) {
  const std::string file = SavedUsePortal(folder_, "Loose.kvs", kDofTranslations);
  TTestResponder r;
  Open(r, file);
  static std::vector<std::string> questions;
  questions.clear();
  AskYesNoProc = [](const std::string& text, int32_t) {
    questions.push_back(text);
    return false;
  };
  RunLinear();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(StoredDisplacements(), 0);

  // Going on: the frame turns about its held foot.
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  std::string caption;
  std::vector<std::string> lines;
  r.OnShowModal = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmErrorListDlg*>(&f)) {
      caption = d->Caption();
      for (int i = 0; i < d->ListBox1->Items()->Count(); ++i) lines.push_back(d->ListBox1->Items()->Strings(i));
    }
    return mrOk;
  };
  RunLinear();
  EXPECT_EQ(caption, ProgramText(12620));
  EXPECT_FALSE(lines.empty());
  EXPECT_EQ(StoredDisplacements(), 0);
  EXPECT_GT(Db().Nodes().SelectedCount(), 0);
}

TEST_F(AnalysisUseTest, ALoadOnARestrainedFreedomIsWarnedOfAfterTheRun) {
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  const std::string file = SavedUsePortal(folder_, "Lost.kvs", kDofAll, true);
  TTestResponder r;
  Open(r, file);
  RunLinear();
  EXPECT_EQ(StoredDisplacements(), 4 * 24);
  EXPECT_EQ(UseWarnings(r), 1u);
}

TEST_F(AnalysisUseTest, TheModelsErrorsReachTheErrorListDialogWithTheirRows) {
  Db().Errors().Add(1011, 2, {}, {}, std::string(), 1);
  TTestResponder r;
  int32_t rows = 0;
  std::string intro;
  r.OnShowModal = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmErrorListDlg*>(&f)) {
      rows = d->RowCount();
      intro = d->laBevezetes->Caption();
    }
    return mrOk;
  };
  ASSERT_TRUE(ModelDesktopShell.ShowErrorList);
  ModelDesktopShell.ShowErrorList("Check", Db().Errors(), 3, 1, "Read this");
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(intro, "Read this");
}

// A slab of 6 x 6 plates on line supports along its edges under a uniform
// load: the calculation window counts its elements, the run stores every
// node's displacements, and the model saved and reopened keeps them.
TEST_F(AnalysisUseTest, ASlabIsAnalysedAndItsDisplacementsAreKept) {
  const std::string file = folder_.File("Slab.kvs");
  {
    TKorvDataBase db;
    db.Create();
    const TSlabGrid g = BuildSquareSlab(db, 6, 6, 0.2f, ekPlate, false);
    HoldUnusedFreedoms(db, g, kPlateUnused);
    for (const auto& [line, surface] : g.edges) {
      TSupportRec edge{};
      edge.Kind = skLineGlobal;
      edge.Ref = line;
      edge.Surface[0] = surface;
      edge.Stiffness[2] = 1e10;
      db.Supports().AddSupport(edge);
    }
    fixture::AddLoadCases(db, 1);
    LoadSlabUniformly(db, g, 1, -10);
    ASSERT_TRUE(db.Save(file, false));
  }
  TTestResponder r;
  Open(r, file);
  const int32_t nodes = int32_t(Db().Nodes().Count());
  std::string counted;
  clickOK_.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TfrmSzamitas*>(Screen->Forms(i)); f && f->btnOK->Visible()) {
        counted = f->lbFeluletSzam->Caption();
        f->btnOK->Click();
      }
  };
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  RunLinear();
  EXPECT_EQ(CountFromText(counted), 36) << counted;
  ASSERT_EQ(StoredDisplacements(), nodes * 24);
  std::vector<float> stored(size_t(nodes) * 6);
  ASSERT_TRUE(Db().ResultFile()->ReadBlock(rblk::kNodeDisplacements, stored.data(), nodes * 24));
  // The middle sags, the loads all reached the slab: no warning.
  EXPECT_LT(stored[size_t((3 * 7 + 3) * 6 + 2)], 0);
  EXPECT_EQ(UseWarnings(r), 0u);

  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  Open(r, file);
  std::vector<float> reopened(size_t(nodes) * 6);
  ASSERT_EQ(StoredDisplacements(), nodes * 24);
  ASSERT_TRUE(Db().ResultFile()->ReadBlock(rblk::kNodeDisplacements, reopened.data(), nodes * 24));
  EXPECT_EQ(reopened, stored);
}

}  // namespace
