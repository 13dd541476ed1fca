// An engineer's linear static run from the main window: a saved frame is
// opened, analysed, saved, reopened and analysed again; a model without
// supports asks first, and a mechanism lists its nodes; a model with a bar
// and a slab still missing their properties keeps them and is refused by
// name; a damaged model file shows what its tables repaired on opening; a
// slab is analysed and its displacements kept.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "foundation/text/TextProcs.h"
#include "model/domains/DBRegioObj.h"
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

// A frame whose new brace has no section yet and whose slab has no material
// yet, both loaded, opened from its file: the list shown on opening names
// them, the model saved and reopened keeps them with their loads, and the
// run refuses the brace by its number.
TEST_F(AnalysisUseTest, AnIncompleteModelIsNamedOnOpeningKeptBySavingAndRefusedByTheRun) {
  const std::string file = folder_.File("Incomplete.kvs");
  int32_t brace = 0;
  {
    TKorvDataBase db;
    db.Create();
    AddUsePortalFrame(db);
    for (const int32_t foot : {1, 4}) {
      TSupportRec r{};
      r.Node = foot;
      for (double& k : r.Stiffness) k = 1e12;
      db.Supports().AddSupport(r);
    }
    fixture::AddLoadCases(db, 1);
    brace = int32_t(fixture::AddLine(db, 1, 3, lkBeam, 1));  // its section still to be chosen
    db.Loads().AddLoad(fixture::MakeLoad(1, brace, 5));
    std::vector<int32_t> n;
    for (const auto& [x, y] : {std::pair{10.0, 0.0}, {14.0, 0.0}, {14.0, 4.0}, {10.0, 4.0}})
      n.push_back(int32_t(db.Nodes().AddNode({x, y, 3}, 0, false, 0)));
    TRegioPoliDataA edges;
    for (size_t k = 0; k < 4; ++k) edges.push_back({int32_t(fixture::AddLine(db, n[k], n[(k + 1) % 4])), 1});
    TDomainProps slab{};
    slab.Kind = ekPlate;
    slab.Thickness = 0.2f;  // its material still to be chosen
    db.Domains().AddDomain(edges, slab, {0, 0, 1});
    db.Loads().AddLoad(fixture::MakeLoad(1, 1, 26));
    ASSERT_TRUE(db.Save(file, false));
  }
  TTestResponder r;
  std::vector<std::string> lines;
  std::string caption;
  r.OnShowModal = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmErrorListDlg*>(&f)) {
      caption = d->Caption();
      for (int i = 0; i < d->ListBox1->Items()->Count(); ++i) lines.push_back(d->ListBox1->Items()->Strings(i));
    }
    return mrOk;
  };
  const auto listed = [&lines](const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  Open(r, file);
  const int32_t number = Db().Lines().Attr(brace).ElementNumber;
  const std::string braceNumbers = FormatTextArgs(ProgramText(15100), {std::to_string(number)});
  EXPECT_TRUE(listed(braceNumbers)) << "the brace named on opening";
  EXPECT_TRUE(listed(FormatTextArgs(ProgramText(15100), {"1"}))) << "the slab named on opening";
  const int64_t loads = Db().Loads().Count();
  ASSERT_EQ(loads, 2);

  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  lines.clear();
  Open(r, file);
  EXPECT_EQ(Db().Lines().GetKind(brace), lkBeam);
  EXPECT_EQ(Db().Domains().Count(), 1);
  EXPECT_EQ(Db().Loads().Count(), loads) << "saved and reopened with their loads";
  EXPECT_TRUE(listed(braceNumbers)) << "named again";

  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  lines.clear();
  caption.clear();
  RunLinear();
  EXPECT_FALSE(caption.empty()) << "the run's list of errors";
  EXPECT_TRUE(listed(braceNumbers)) << "the run names the brace it refuses";
  EXPECT_EQ(StoredDisplacements(), 0);
  EXPECT_TRUE(Db().Lines().HasFlag(brace, kFlagsSelected));
}

// A model file whose first domain names an outline past its store: opened
// from the main window, the list shows the domain the table dropped while it
// was read, first, and then the checks' own finding, a beam still without
// its section.
TEST_F(AnalysisUseTest, OpeningShowsWhatTheTablesRepairedBeforeTheChecksFindings) {
  const std::string source = folder_.File("Source.kvs"), file = folder_.File("Damaged.kvs");
  int32_t beam = 0;
  {
    TKorvDataBase db;
    db.Create();
    for (const double x0 : {0.0, 2.0}) {
      std::vector<int32_t> n;
      for (const auto& [x, y] : {std::pair{x0, 0.0}, {x0 + 1, 0.0}, {x0 + 1, 1.0}, {x0, 1.0}})
        n.push_back(int32_t(db.Nodes().AddNode({x, y, 0}, 0, false, 0)));
      TRegioPoliDataA edges;
      for (size_t k = 0; k < 4; ++k) edges.push_back({int32_t(fixture::AddLine(db, n[k], n[(k + 1) % 4])), 1});
      db.Domains().AddDomain(edges, TDomainProps{}, {0, 0, 1});
    }
    beam = int32_t(fixture::AddLine(db, 1, 3, lkBeam));
    ASSERT_TRUE(db.Save(source, false));
  }
  TPackedFile packed;
  packed.Create();
  packed.LoadFromFile(source);
  std::vector<TDomainRec> records(2);
  ASSERT_TRUE(packed.ReadBlock(kDomainBlock, records.data(), int32_t(2 * sizeof(TDomainRec))));
  records[0].EdgeCount = 0x7FFFFFF0;
  packed.WriteBlock(kDomainBlock, records.data(), int32_t(2 * sizeof(TDomainRec)));
  packed.SaveToFile(file);

  TTestResponder r;
  std::vector<std::string> lines;
  r.OnShowModal = [&lines](TForm& f) {
    if (auto* d = dynamic_cast<TfrmErrorListDlg*>(&f))
      for (int i = 0; i < d->ListBox1->Items()->Count(); ++i) lines.push_back(d->ListBox1->Items()->Strings(i));
    return mrOk;
  };
  Open(r, file);
  EXPECT_EQ(Db().Domains().Count(), 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find(FormatTextArgs(ProgramText(5091), {"1"})), std::string::npos)
      << "the domain dropped while the table was read comes first: " << lines[0];
  const std::string named = FormatTextArgs(ProgramText(15100), {std::to_string(Db().Lines().Attr(beam).ElementNumber)});
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(named) != std::string::npos; }))
      << "and the beam the checks found";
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
