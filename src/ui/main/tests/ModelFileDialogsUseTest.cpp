// Model files through the main window: File, Open browses three models with
// their facts and pictures and opens one; Save as writes it as version 5.0,
// which opens again through the converter chain; the original opens as it
// was. On an X display the open dialog with a frame and a slab, and the save
// dialog with its version list, are written as pictures to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/ModelCommands.h"
#include "files/VersionCheck.h"
#include "model/core/ModelFileCheck.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "ui/main/OpenKorv.h"
#include "ui/main/SaveKorv.h"
#include "ui/main/frAT.h"
#include "ui/controls/DuopanList.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

// The models to browse: a portal frame of beams, a slab of 4 x 3 surfaces
// with loads, and a lone beam.
std::vector<std::string> BrowsedModels(const ScratchFolder& folder) {
  std::vector<std::string> files;
  {
    TKorvDataBase db;
    db.Create();
    for (TCoordRec p : {TCoordRec{0, 0, 0}, TCoordRec{0, 0, 3}, TCoordRec{6, 0, 3}, TCoordRec{6, 0, 0}})
      db.Nodes().AddNode(p, 0, false, 0);
    for (int k = 1; k <= 3; ++k) fixture::AddLine(db, k, k + 1, lkBeam);
    files.push_back(folder.File("Frame.kvs"));
    EXPECT_TRUE(db.Save(files.back(), false));
  }
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 5, 4);
    fixture::AddLoadCases(db, 2);
    files.push_back(folder.File("Slab.kvs"));
    EXPECT_TRUE(db.Save(files.back(), false));
  }
  {
    TKorvDataBase db;
    db.Create();
    db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    db.Nodes().AddNode({4, 0, 0}, 0, false, 0);
    fixture::AddLine(db, 1, 2, lkBeam);
    files.push_back(folder.File("Beam.kvs"));
    EXPECT_TRUE(db.Save(files.back(), false));
  }
  return files;
}

std::vector<std::string> Facts(const TOpenKorvDialog& d) {
  std::vector<std::string> rows;
  for (int i = 0; i < d.Adatok->Items()->Count(); ++i) rows.push_back(d.Adatok->Items()->Strings(i));
  return rows;
}

class ModelFileDialogsUse : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    savedCheck_ = CheckModelFileVersionProc;
    savedDowngrade_ = DowngradeModelFileProc;
    InstallVersionDriver();
  }
  void TearDown() override {
    CheckModelFileVersionProc = savedCheck_;
    DowngradeModelFileProc = savedDowngrade_;
    ShownMainWindow::TearDown();
  }
  ScratchFolder models_;

 private:
  TCheckModelFileVersionProc savedCheck_ = nullptr;
  TDowngradeModelFileProc savedDowngrade_ = nullptr;
};

}  // namespace

TEST_F(ModelFileDialogsUse, BrowseOpenSaveAsOlderAndReopen) {
  const std::vector<std::string> files = BrowsedModels(models_);
  TTestResponder r;
  // File, Open: the preview on, the three models browsed, the slab opened.
  std::vector<std::vector<std::string>> browsed;
  r.FileNames.push_back(files[1]);
  r.OnDialog = [&](TCommonDialog& dialog) {
    auto* d = dynamic_cast<TOpenKorvDialog*>(&dialog);
    ASSERT_NE(d, nullptr);
    d->PreviewCheck->SetChecked(true);
    for (const std::string& f : files) {
      d->SelectionChanged(f);
      browsed.push_back(Facts(*d));
      EXPECT_EQ(d->PreviewDataBase().GetFileName(), f);
    }
  };
  Run("acBetolt");
  ASSERT_EQ(browsed.size(), 3u);
  EXPECT_NE(browsed[0], browsed[1]);
  EXPECT_NE(browsed[1], browsed[2]);
  EXPECT_EQ(Db().GetFileName(), files[1]);
  EXPECT_EQ(Db().NodeCount(), 20);

  // Save as version 5.0, the model only.
  const std::string as50 = models_.File("Slab50.kvs");
  r.FileNames.push_back(as50);
  r.OnDialog = [&](TCommonDialog& dialog) {
    auto* d = dynamic_cast<TSaveKorvDialog*>(&dialog);
    ASSERT_NE(d, nullptr);
    d->ComboBox->SetItemIndex(3);
    d->TypeChanged(2);
  };
  Run("acMentesNevvel");
  r.OnDialog = nullptr;

  // The older file opens through the converter chain, as 5.0.
  LoadModelFile(as50, false);
  EXPECT_EQ(Db().FileMajor, 5);
  EXPECT_EQ(Db().FileMinor, 0);
  EXPECT_EQ(Db().NodeCount(), 20);
  // The original is as it was.
  LoadModelFile(files[1], false);
  EXPECT_EQ(Db().FileMajor, 7);
  EXPECT_EQ(Db().GetFileName(), files[1]);
  EXPECT_EQ(Db().NodeCount(), 20);
}

namespace {

// Keeps an environment variable and gives it back.
struct EnvValue {
  std::string name, old;
  bool had = false;
  EnvValue(const char* n, const std::string& value) : name(n) {
    if (const char* v = std::getenv(n)) had = true, old = v;
    ::setenv(n, value.c_str(), 1);
  }
  ~EnvValue() {
    if (had)
      ::setenv(name.c_str(), old.c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

// The library's panes start in the models' folder and in an empty one.
void LibraryFolders(const ScratchFolder& scratch, const std::string& left, const std::string& right) {
  std::filesystem::create_directories(scratch.Path() + "config/korvan");
  std::ofstream(scratch.Path() + "config/korvan/korv.re1") << left << "\r\n";
  std::ofstream(scratch.Path() + "config/korvan/korv.re2") << right << "\r\n";
}

void SelectModel(TDuopanList* l, const std::string& caption) {
  for (int i = 0; i < l->Items()->Count(); ++i) l->Items()->Item(i)->SetSelected(false);
  for (int i = 0; i < l->Items()->Count(); ++i)
    if (l->Items()->Item(i)->Caption() == caption) l->SetSelected(l->Items()->Item(i));
}

}  // namespace

// File, Model library: a model copied with its results to another folder,
// the copy renamed and deleted, and the original opened from the window.
TEST_F(ModelFileDialogsUse, ModelLibraryCopiesRenamesDeletesAndOpens) {
  EnvValue config("XDG_CONFIG_HOME", models_.Path() + "config");
  EnvValue data("XDG_DATA_HOME", models_.Path() + "data");
  const std::vector<std::string> files = BrowsedModels(models_);
  // The slab with results: it was analysed.
  std::ofstream(models_.File("Slab.kve"), std::ios::binary | std::ios::trunc) << std::string(600, 'r');
  const std::string copies = models_.Path() + "copies";
  std::filesystem::create_directories(copies);
  LibraryFolders(models_, models_.Path().substr(0, models_.Path().size() - 1), copies);
  TTestResponder r;
  int shown = 0;
  r.OnShowModal = [&](TForm& form) {
    auto* f = dynamic_cast<TfrmAdattar*>(&form);
    if (!f) return int(mrCancel);
    ++shown;
    std::vector<TInputResult> answers = {{mrOk, {copies, "Slab", "1", "0"}}, {mrOk, {"Slab2"}}, {mrOk, {"0"}}};
    f->AskFields = [&answers](const std::string&, const TControlArray&, TInputResult& result) {
      result = answers.front();
      answers.erase(answers.begin());
    };
    f->Warn = [](const std::string& t) { ADD_FAILURE() << t; };
    SelectModel(f->NL1, "Slab");
    f->btnCopyClick(nullptr);
    EXPECT_TRUE(std::filesystem::exists(copies + "/Slab.kvs"));
    EXPECT_EQ(std::filesystem::file_size(copies + "/Slab.kve"), 600u);
    f->PaneEnter(1);
    SelectModel(f->NL2, "Slab");
    f->btnRenameClick(nullptr);
    EXPECT_TRUE(std::filesystem::exists(copies + "/Slab2.kvs") && std::filesystem::exists(copies + "/Slab2.kve"));
    SelectModel(f->NL2, "Slab2");
    f->btnDeleteClick(nullptr);
    EXPECT_FALSE(std::filesystem::exists(copies + "/Slab2.kvs") || std::filesystem::exists(copies + "/Slab2.kve"));
    f->PaneEnter(0);
    SelectModel(f->NL1, "Slab");
    f->btnOpenClick(nullptr);
    EXPECT_EQ(f->ModelToOpen(), files[1]);
    return f->ModalResult();
  };
  Run("acModellTar");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Db().GetFileName(), files[1]);
  EXPECT_EQ(Db().NodeCount(), 20);
  EXPECT_EQ(std::filesystem::file_size(files[1].substr(0, files[1].size() - 1) + "e"), 600u);
}

namespace {

std::string FileDialogPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../filedialogs-" + name + ".png";
}

struct ModelFileDialogsPicturesChild : PicturesChild {
  // Runs the dialog for real; once it is up, prepare sets it out, the whole
  // screen is grabbed and the dialog is cancelled.
  void Save(TOpenDialog& d, const std::string& name, const std::function<void()>& prepare) {
    TTimer t;
    t.SetInterval(50);
    bool grabbed = false;
    t.OnTimer = [&](TObject*) {
      t.SetEnabled(false);
      if (prepare) prepare();
      Application->ProcessMessages();
      EXPECT_TRUE(GrabScreenToPng(FileDialogPicture(name))) << name;
      grabbed = true;
      d.EndDialog(false);
    };
    t.SetEnabled(true);
    EXPECT_FALSE(d.Execute());
    EXPECT_TRUE(grabbed) << name;
  }
  ScratchFolder folder;
};

}  // namespace

TEST(ModelFileDialogsPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ModelFileDialogsPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the file dialogs did not all show on the X display";
}

TEST_F(ModelFileDialogsPicturesChild, OpenAndSaveDialogs) {
  const std::vector<std::string> files = BrowsedModels(folder);
  for (const auto& [file, name] : {std::pair{files[0], "open-frame"}, std::pair{files[1], "open-slab"}}) {
    TOpenKorvDialog d;
    d.InitialDir = folder.Path();
    Save(d, name, [&d, f = file] {
      d.PreviewCheck->SetChecked(true);
      d.SelectionChanged(f);
      EXPECT_FALSE(Facts(d).empty());
      EXPECT_TRUE(WaitUntilShown(d.PaintBox));
      EXPECT_GE(Grab(d.PaintPanel).ShownPixels(), 20) << "no picture of " << f;
    });
  }
  {
    EnvValue config("XDG_CONFIG_HOME", folder.Path() + "config");
    LibraryFolders(folder, folder.Path().substr(0, folder.Path().size() - 1), "/");
    TTestResponder r;
    r.OnShowModal = [](TForm& form) {
      auto* f = dynamic_cast<TfrmAdattar*>(&form);
      if (!f) return int(mrCancel);
      SelectModel(f->NL1, "Slab");
      f->cbMegj->SetChecked(true);
      EXPECT_TRUE(WaitUntilShown(f));
      Application->ProcessMessages();
      EXPECT_TRUE(GrabToPng(f, FileDialogPicture("library")));
      EXPECT_GT(f->lbInfo2->Items()->Count(), 0);
      return int(mrCancel);
    };
    std::unique_ptr<TfrmAdattar> f(NewForm<TfrmAdattar>(nullptr, nullptr));
    f->ShowModal();
  }
  TSaveKorvDialog s;
  s.InitialDir = folder.Path();
  Save(s, "save-versions", [&s] {
    EXPECT_TRUE(WaitUntilShown(s.ComboBox));
    s.ComboBox->SetDroppedDown(true);
    Application->ProcessMessages();
  });
}
