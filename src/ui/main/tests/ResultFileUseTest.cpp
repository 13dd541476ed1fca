// The engineer's model and its results through the main window, when the
// files beside it are not what they should be: a damaged or foreign result
// file is said when the model opens and the next run stores fresh results;
// a model another copy is analysing is said to be in use, not offered
// read-only; a damaged view layout is a model-file warning; a run short of
// memory says so with what it needed; a full disk on Save keeps every file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/FileFaults.h"
#include "platform/system/SharedFile.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/KvEredmFile.h"
#include "solver/Equilibrium.h"
#include "solver/SolverMath.h"
#include "ui/main/BoxHooks.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/UsePortal.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewLayouts.h"

namespace {

// The use tests' portal on two supports, pushed sideways at the top.
std::string SavedPortal(const ScratchFolder& folder, const std::string& name) {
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
  TTeherRec push = fixture::MakeLoad(1, 2, 1);
  SetLoadSingle(push, 9, 10.0f);
  db.Loads().Append(&push);
  const std::string file = folder.File(name);
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

class ResultFileUseTest : public ::testing::Test {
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
    InstallMessageBoxes();
    ClickCalcOkWhenShown(clickOK_);
    // The portal stands in a plane with all six freedoms free: go on.
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    // Every box shown, as "title|message".
    responder_.OnShowModal = [this](TForm& f) {
      if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) boxes_.push_back(box->laCim->Caption() + "|" + box->laUzenet->Caption());
      return int(mrOk);
    };
  }
  void TearDown() override {
    sys::ClearFileFaults();
    clickOK_.SetEnabled(false);
    window_->Free();
    Application->ProcessMessages();
    CreateCalcWindow = nullptr;
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowInfoProc = nullptr;
    ShowErrorProc = nullptr;
    AskYesNoProc = nullptr;
    AskQuestionProc = nullptr;
    ShowExceptionMessageProc = nullptr;
  }
  TKorvDataBase& Db() const { return *window_->Desktop->Database; }
  std::string File(const std::string& name) const { return folder_.File(name); }
  void Open(const std::string& file) {
    boxes_.clear();
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    Application->ProcessMessages();
  }
  void RunLinear() {
    boxes_.clear();
    window_->UpdateAllActions();
    ASSERT_TRUE(window_->Action("acStatikaI")->Enabled());
    window_->Action("acStatikaI")->Execute();
  }
  void Save() {
    boxes_.clear();
    window_->UpdateAllActions();
    window_->Action("acMent")->Execute();
  }
  int32_t StoredDisplacements() const { return Db().ResultFile()->GetBlockSize(rblk::kNodeDisplacements); }
  // The first box whose text holds what, or empty.
  std::string Box(const std::string& what) const {
    for (const std::string& b : boxes_)
      if (b.find(what) != std::string::npos) return b;
    return {};
  }

  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
  TTimer clickOK_{nullptr};
  TTestResponder responder_;
  std::vector<std::string> boxes_;
};

// The result file cut by one byte after its first block: the model opens
// saying so, shows no results, and the next run stores results that open
// with the model; the damaged file stays beside it.
TEST_F(ResultFileUseTest, ADamagedResultFileIsSaidAndTheNextRunStoresFreshResults) {
  const std::string file = SavedPortal(folder_, "Portal.kvs");
  Open(file);
  RunLinear();
  ASSERT_EQ(StoredDisplacements(), 4 * 24);
  Save();
  std::string damaged = folder_.Read("Portal.kve");
  damaged.pop_back();
  folder_.Write("Portal.kve", damaged);

  Open(file);
  ASSERT_EQ(Db().GetFileName(), file);
  const std::string said = Box("is damaged after its first");
  EXPECT_EQ(said.rfind(ProgramText(kTextResultsRefusedTitle) + "|", 0), 0u) << said;
  EXPECT_NE(said.find(File("Portal.kve.damaged")), std::string::npos) << said;
  EXPECT_EQ(StoredDisplacements(), 0);
  EXPECT_EQ(folder_.Read("Portal.kve"), damaged);

  RunLinear();
  EXPECT_EQ(StoredDisplacements(), 4 * 24);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(folder_.Read("Portal.kve.damaged"), damaged);
  Save();
  Open(file);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(StoredDisplacements(), 4 * 24);
}

// Another model's result file beside the model: refused with a word, the
// model opens without results, and the file stays as it was.
TEST_F(ResultFileUseTest, AnotherModelsResultFileIsRefusedAndKept) {
  const std::string file = SavedPortal(folder_, "Portal.kvs");
  const std::string other = SavedPortal(folder_, "Other.kvs");
  Open(other);
  RunLinear();
  Db().Nodes().AddNode({2, 0, 0}, 0, false, 0);  // another model than the portal
  Save();
  RunLinear();
  ASSERT_EQ(StoredDisplacements(), 5 * 24);
  Save();
  const std::string foreign = folder_.Read("Other.kve");
  folder_.Write("Portal.kve", foreign);

  Open(file);
  ASSERT_EQ(Db().GetFileName(), file);
  EXPECT_NE(Box("holds the results of another model"), "");
  EXPECT_EQ(StoredDisplacements(), 0);
  Open(other);
  EXPECT_EQ(folder_.Read("Portal.kve"), foreign);
}

// While another copy writes the model's results (its run), opening the
// model says it is in use; nothing is offered that then fails.
TEST_F(ResultFileUseTest, AModelAnotherCopyAnalysesIsSaidToBeInUse) {
  const std::string file = SavedPortal(folder_, "Portal.kvs");
  std::vector<std::string> questions;
  static std::vector<std::string>* asked = nullptr;
  asked = &questions;
  AskYesNoProc = [](const std::string& text, int32_t) {
    asked->push_back(text);
    return true;
  };
  // What the running copy holds: its model file read, its result file
  // written.
  sys::SharedFile model, running;
  ASSERT_TRUE(model.Open(file, sys::FileAccess::Read, sys::FileShare::DenyWrite));
  ASSERT_TRUE(running.Open(File("Portal.kve"), sys::FileAccess::ReadWrite, sys::FileShare::DenyWrite,
                           sys::FileCreate::OpenOrCreate));
  Open(file);
  EXPECT_TRUE(questions.empty()) << questions.front();
  EXPECT_NE(Box("cannot be opened now, not even read-only"), "");
  EXPECT_NE(Db().GetFileName(), file);
  running.Close();
  model.Close();
  Open(file);
  EXPECT_EQ(Db().GetFileName(), file);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// A view layout that names views outside the stored view records: a warning
// about the model file in the engineer's words, never a program error.
TEST_F(ResultFileUseTest, ADamagedViewLayoutIsAModelFileWarning) {
  const std::string file = SavedPortal(folder_, "Portal.kvs");
  Open(file);
  Db().Changed({ckModified});
  Save();
  {
    // Every stored layout's views begin past the view records.
    constexpr uint16_t kLayoutsBlock = 303;
    TPackedFile f;
    f.Create();
    f.LoadFromFile(file);
    std::string layouts(size_t(f.GetBlockSize(kLayoutsBlock)), '\0');
    ASSERT_GE(layouts.size(), sizeof(TLayoutRec));
    ASSERT_TRUE(f.ReadBlock(kLayoutsBlock, layouts.data(), int32_t(layouts.size())));
    for (size_t at = 0; at + sizeof(TLayoutRec) <= layouts.size(); at += sizeof(TLayoutRec)) {
      TLayoutRec r;
      std::memcpy(&r, layouts.data() + at, sizeof r);
      r.FirstView = 50;
      std::memcpy(layouts.data() + at, &r, sizeof r);
    }
    f.WriteBlock(kLayoutsBlock, layouts.data(), int32_t(layouts.size()));
    std::string bytes(size_t(f.Count()), '\0');
    f.GetRange(1, f.Count(), bytes.data());
    folder_.Write("Portal.kvs", bytes);
  }
  Open(file);
  ASSERT_EQ(Db().GetFileName(), file);
  const std::string said = Box(ProgramText(kTextLayoutDamaged));
  EXPECT_EQ(said, ProgramText(kTextLayoutNotRestored) + "|" + ProgramText(kTextLayoutDamaged));
  EXPECT_EQ(Box(ProgramText(2609)), "");  // "Program error"
  EXPECT_EQ(Db().Nodes().Count(), 4);
}

// A run that the memory cannot hold says so, with what it needed, and
// stores nothing.
TEST_F(ResultFileUseTest, ARunShortOfMemorySaysSoWithWhatItNeeded) {
  const std::string file = SavedPortal(folder_, "Portal.kvs");
  Open(file);
  // The profile beyond its addresses, and too little memory for the path
  // that would hold the matrix without them.
  solver::TEquilibrium::ProfileTermLimit = 1;
  solver::ForcedMemoryLimit = 1;
  RunLinear();
  solver::TEquilibrium::ProfileTermLimit = solver::TEquilibrium::kMaxProfileTerms;
  solver::ForcedMemoryLimit = 0;
  const std::string said = Box(ProgramText(1187));
  EXPECT_NE(said, "") << (boxes_.empty() ? std::string() : boxes_.front());
  EXPECT_NE(said.find(" MB of memory"), std::string::npos) << said;
  EXPECT_EQ(Box(ProgramText(1212)), "");  // never "the elements give no equation system"
  EXPECT_EQ(StoredDisplacements(), 0);
}

// The disk fills while the model is saved: the box says why and where, the
// model file and its results stay as they were, and the results still open.
TEST_F(ResultFileUseTest, ASaveOnAFullDiskKeepsTheModelAndItsResults) {
  const std::string file = SavedPortal(folder_, "Portal.kvs");
  Open(file);
  RunLinear();
  ASSERT_EQ(StoredDisplacements(), 4 * 24);
  Db().Nodes().AddNode({2, 0, 0}, 0, false, 0);
  Db().Changed({ckModified, ckLinearResults});
  const std::string model = folder_.Read("Portal.kvs"), results = folder_.Read("Portal.kve");
  // How many writes a save makes.
  sys::ClearFileFaults();
  Save();
  const int64_t writes = sys::FileWriteCount();
  ASSERT_GT(writes, 0);
  // Put back, and saved again with the disk full at each write in turn.
  for (int64_t k = 1; k <= writes; ++k) {
    SCOPED_TRACE(k);
    Db().ClearChanges({ckModified});  // nothing to ask: the files are put back
    folder_.Write("Portal.kvs", model);
    folder_.Write("Portal.kve", results);
    Open(file);
    Db().Nodes().AddNode({2, 0, 0}, 0, false, 0);
    Db().Changed({ckModified, ckLinearResults});
    sys::ClearFileFaults();
    sys::InjectFileFault(sys::FileFault::WriteFails, k);
    Save();
    sys::ClearFileFaults();
    if (Box("no space is left on the disk").empty()) continue;  // the write of a later step
    if (folder_.Read("Portal.kvs") == model) {
      EXPECT_EQ(folder_.Read("Portal.kve"), results);
      EXPECT_EQ(Db().Nodes().Count(), 5);
    }
  }
  Db().ClearChanges({ckModified});
  folder_.Write("Portal.kvs", model);
  folder_.Write("Portal.kve", results);
  Open(file);
  EXPECT_EQ(StoredDisplacements(), 4 * 24);
}

}  // namespace
