// The program shell's windows show on an X display: the splash over the main window, the main window on each page, a model in split views, the menus and the views' pop-up menu (also as a right click on a view opens it) are written beside the build as pictures for a person to look at, and the test checks that each shows more than its background, that the splash stays on top, and that the window's keys reach their commands with the menu asked first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/tests/PicturesChild.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pages.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frmSplash.h"
#include "foundation/settings/ShellHooks.h"
#include "ui/main/MessageBoxes.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/InfoList.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

std::string ShellPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../shell-" + name + ".png"; }

struct ShellPicturesChild : PicturesChild {};

}  // namespace

TEST(ShellPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("ShellPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the shell's windows did not all show on the X display";
}

TEST_F(ShellPicturesChild, SplashOverTheMainWindow) {
  TForm* main = new TForm(nullptr);
  main->SetBounds(0, 0, 900, 700);
  main->Show();
  TfrmSplash* splash = new TfrmSplash(Application);
  splash->AfterConstruction();
  splash->ShowSplash();
  EXPECT_EQ(splash->FormStyle(), TFormStyle::fsStayOnTop);
  EXPECT_TRUE(WaitUntilShown(splash));
  for (int i = 0; i < 20; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(splash, ShellPicture("splash")));
  EXPECT_GE(Grab(splash).ShownPixels(), 50) << "the splash shows nothing";
  // A box that start-up shows while the splash is up is not covered by it.
  {
    TTestResponder r;
    r.OnShowModal = [&](TForm& box) {
      for (int i = 0; i < 20; ++i) Application->ProcessMessages();
      EXPECT_TRUE(GrabScreenToPng(ShellPicture("splash-box")));
      EXPECT_FALSE(splash->Visible());
      EXPECT_TRUE(box.Visible());
      return mrOk;
    };
    shell::ShowWarning(ProgramText(959) + "|" + ProgramText(960), 0);
  }
  splash->Finish(main);
  Application->ProcessMessages();
  EXPECT_EQ(frmSplash, nullptr);
  EXPECT_TRUE(main->Enabled());
  main->Free();
}

TEST_F(ShellPicturesChild, MainWindowPagesMenusAndASplitModel) {
  TfrmKorv* w = NewForm<TfrmKorv>(nullptr);
  w->SetWindowState(TWindowState::wsNormal);
  w->SetBounds(0, 0, 1000, 700);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  for (int p = 0; p < kMainPageCount; ++p) {
    w->PageControl1->SetActivePageIndex(p);
    w->PageControl1Change(w->PageControl1);
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    Application->Idle();
    const std::string name = "main-page" + std::to_string(p);
    EXPECT_TRUE(GrabToPng(w, ShellPicture(name))) << name;
    EXPECT_GE(Grab(w).ShownPixels(), 500) << name << " shows nothing";
  }
  w->PageControl1->SetActivePageIndex(0);
  w->PageControl1Change(w->PageControl1);

  fixture::BuildGrid(*w->Desktop->Database, 4, 3);
  w->Action("acAblFugg")->Execute();
  w->Action("acAblVizsz")->Execute();
  ASSERT_EQ(w->Desktop->ViewCount(), 3);
  w->Desktop->View(2)->SetViewKind(kViewXY);
  w->Desktop->View(3)->SetViewKind(kViewPersp);
  for (int i = 1; i <= 3; ++i) w->Desktop->View(i)->ZoomAll();
  for (int i = 0; i < 20; ++i) Application->ProcessMessages();
  Application->Idle();
  EXPECT_TRUE(GrabToPng(w, ShellPicture("main-split")));
  // What an engineer reads in each view: the info panel's captions, and the
  // active view's bars in the face of controls, whatever the view's colour.
  for (int i = 1; i <= 3; ++i) {
    TfrmCommonInfo* info = w->Desktop->View(i)->InfoPanel;
    ASSERT_NE(info, nullptr);
    ASSERT_GE(info->LineCount(), 1);
    EXPECT_EQ(info->List->Lines[0]->Cells[0].Text, "Design code");
    EXPECT_GT(info->List->GetCellRect(0, 0).Width(), 30) << "view " << i;
  }
  TViewPanel* active = w->Desktop->ActiveView();
  for (TControl* bar : {static_cast<TControl*>(active->HScroll), static_cast<TControl*>(active->VScroll)}) {
    ASSERT_TRUE(bar->Visible());
    const TGrab g = Grab(bar);
    int dark = 0;
    for (int y = 0; y < g.Height; ++y)
      for (int x = 0; x < g.Width; ++x) {
        const TColor c = g.Pixel(x, y);
        dark += (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF) < 150;
      }
    EXPECT_LT(dark, g.Width * g.Height / 4) << "a scroll bar of the active view is drawn dark";
  }

  // The status bar: a warning in maroon beside the quick buttons, which
  // show the model's kinds (several symbol kinds: the symbols button opens
  // its palette, no toggle).
  w->sb1->Panels(0)->SetText("!The line is shorter than the tolerance");
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(w->pnlAlso, ShellPicture("statusbar")));
  {
    const TGrab g = Grab(w->sb1);
    int maroon = 0;
    for (int y = 0; y < g.Height; ++y)
      for (int x = 0; x < g.Width; ++x) {
        const TColor c = g.Pixel(x, y);
        maroon += int(c & 0xFF) > int(c >> 8 & 0xFF) + 40 && int(c & 0xFF) > int(c >> 16 & 0xFF) + 40;
      }
    EXPECT_GT(maroon, 20) << "the warning is not drawn in maroon";
  }

  for (const char* menu : {"mnFajl", "mnSzerkeszt", "mnBeallitas", "mnNezetek", "mnAblakok"}) {
    const std::string name = std::string("menu-") + menu;
    EXPECT_TRUE(GrabMenuToPng(w->MenuItem(menu), 40, 40, ShellPicture(name))) << name;
  }
  EXPECT_TRUE(GrabMenuToPng(w->GlobalPopup, 300, 300, ShellPicture("menu-popup")));

  // A right click on the active view opens the pop-up menu over a tool that
  // Esc cancels: the picture shows it where it opens.
  {
    ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TTaskObj>(kLevelTool)));
    TViewPanel* v = w->Desktop->ActiveView();
    const TPoint at = v->ClientToScreen(Point(v->Width() / 2, v->Height() / 2));
    TTestResponder r;
    bool grabbed = false;
    r.OnPopup = [&](TPopupMenu& menu) -> TMenuItem* {
      grabbed = GrabMenuToPng(&menu, at.x, at.y, ShellPicture("view-popup"));
      return nullptr;
    };
    SendMouseDown(v, TMouseButton::mbRight, v->Width() / 2, v->Height() / 2);
    SendMouseUp(v, TMouseButton::mbRight, v->Width() / 2, v->Height() / 2);
    EXPECT_TRUE(grabbed) << "the right click opened no menu";
    TaskManager->EndTasksFrom(kLevelTool);
  }

  // Keys on the X display: the window hears them before its controls, and
  // the menu is asked before an action outside it with the same key.
  std::vector<std::string> ran;
  w->acfrmKorv->OnUpdate = [](TBasicAction*, bool& handled) { handled = true; };
  for (const char* name : {"acRedraw", "acSelectAll", "acNagyit_Sh"}) {
    TAction* a = w->Action(name);
    a->SetEnabled(true);
    a->OnExecute = [&ran, name](TObject*) { ran.push_back(name); };
  }
  w->Desktop->ActiveView()->SetFocus();
  SendKey(w, 'R', ssCtrl);
  SendKey(w, 0xBF, ssCtrl);
  w->Action("acRedraw")->SetShortCut(ShortCut('A', ssCtrl));
  SendKey(w, 'A', ssCtrl);
  EXPECT_EQ(ran, (std::vector<std::string>{"acRedraw", "acNagyit_Sh", "acSelectAll"}));
  w->Free();
}
