// The pictures of the help file, taken from the running program on a virtual
// X display: its menus, the main window on the sample models, its model
// pages, and its static, concrete and steel pages after a linear run, written
// into the help's picture folder beside the program, so that they follow the
// program as it changes. Each picture must show more than its background.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "ui/main/KoordBinding.h"
#include "ui/tasks/frKoord.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frMentes.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

std::vector<std::string>& HelpPictureBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

std::string HelpPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/Korvan7Hu-pictures/" + name + ".png";
}

struct HelpPicturesChild : PicturesChild {
  void SetUp() override {
    PicturesChild::SetUp();
    if (IsSkipped()) return;
    std::filesystem::create_directories(std::string(KORVAN_BIN_DIR) + "/Korvan7Hu-pictures");
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_help.ini"));
    ProgramSettings = ini_.get();
    HelpPictureBoxes().clear();
    ShowWarningProc = [](const std::string& t, int32_t) { HelpPictureBoxes().push_back(t); };
    ShowErrorProc = [](const std::string& t) { HelpPictureBoxes().push_back(t); };
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetWindowState(TWindowState::wsNormal);
    window_->SetBounds(0, 0, 960, 640);
    window_->Show();
    ASSERT_TRUE(WaitUntilShown(window_));
  }
  void TearDown() override {
    if (window_) window_->Free();
    Application->ProcessMessages();
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    PicturesChild::TearDown();
  }
  void Settle() {
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    Application->Idle();
  }
  void OpenSample(const char* name) {
    const std::string file = std::string(KORVAN_BIN_DIR) + "/samples/" + name + ".kvs";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    TTestResponder r;
    r.FileNames = {file};
    r.MessageBoxAnswers = {IDNO, IDNO};
    window_->Action("acBetolt")->Execute();
    ASSERT_GT(window_->Desktop->Database->NodeCount(), 0) << name;
  }
  void ShowPage(int32_t page) {
    window_->PageControl1->SetActivePageIndex(page);
    window_->PageControl1Change(window_->PageControl1);
  }
  void Take(TControl* c, const std::string& name) {
    // The coordinate window would cover the view's corner.
    if (TForm* coordinates = ProgramCoordWindow()) coordinates->SetVisible(false);
    Settle();
    EXPECT_TRUE(GrabToPng(c, HelpPicture(name))) << name;
    EXPECT_GE(Grab(c).ShownPixels(), 1000) << name << " shows nothing";
  }
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
};

}  // namespace

TEST(HelpPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("HelpPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the help's pictures were not all taken";
}

TEST_F(HelpPicturesChild, TheMenusTheSamplesAndThePages) {
  // The menus first, while the recent files name no scratch copy.
  Settle();
  static const struct {
    const char* menu;
    const char* name;
  } kMenus[] = {{"mnFajl", "menu-file"},    {"mnSzerkeszt", "menu-edit"},  {"mnBeallitas", "menu-settings"},
                {"mnNezetek", "menu-view"}, {"mnAblakok", "menu-window"}, {"mnSugo", "menu-help"}};
  for (const auto& m : kMenus)
    EXPECT_TRUE(GrabMenuToPng(window_->MenuItem(m.menu), 40, 40, HelpPicture(m.name))) << m.name;

  OpenSample("PlaneFrame");
  Take(window_, "sample-PlaneFrame");
  OpenSample("Slab");
  window_->Action("acNezetXY")->Execute();
  Take(window_, "sample-Slab");

  OpenSample("SpaceFrame");
  TViewPanel* view = window_->Desktop->ActiveView();
  view->SetViewKind(kViewPersp);
  view->ZoomAll();
  Take(window_, "main-window");
  // The window opens on the geometry page: the picture above shows it.
  static const char* const kPages[] = {"geometry", "elements", "loads"};
  for (int32_t p = 1; p < 3; ++p) {
    ShowPage(p);
    Take(window_, std::string("page-") + kPages[p]);
  }
  // The result pages after a linear static run of the sample: its dialog
  // taken as it opens, the untitled copy saved where it asks, and the
  // calculation window closed with OK when the run is done.
  InstallCalcWindow();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  TTimer clickOK{nullptr};
  clickOK.SetInterval(20);
  clickOK.OnTimer = [](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TfrmSzamitas*>(Screen->Forms(i)); f && f->btnOK->Visible()) f->btnOK->Click();
  };
  clickOK.SetEnabled(true);
  {
    TTestResponder r;
    r.FileNames = {folder_.File("SpaceFrame.kvs")};
    r.OnShowModal = [](TForm& f) { return dynamic_cast<TfrmMentes*>(&f) ? 6 : int(mrOk); };
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TAction* run = window_->Action("acStatikaI");
    ASSERT_TRUE(run->Enabled());
    run->Execute();
  }
  clickOK.SetEnabled(false);
  AskYesNoProc = nullptr;
  EXPECT_NE(window_->Desktop->ActiveView()->AnalysisKind, 0) << "the run stored no results";
  // The static, concrete and steel pages show what the run stored.
  static const struct {
    int32_t page;
    const char* name;
  } kResultPages[] = {{3, "page-static"}, {6, "page-rcdesign"}, {7, "page-steel"}};
  for (const auto& p : kResultPages) {
    ShowPage(p.page);
    Take(window_, p.name);
  }

  EXPECT_EQ(HelpPictureBoxes(), std::vector<std::string>{});
}
