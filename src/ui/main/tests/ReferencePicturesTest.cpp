// The reference palette rolled out under the elements bar's reference
// button, and the axis tool's line through a first pick and a cursor nearly
// straight above it, cut at the view's borders, on an X display: written
// beside the build for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "edit/elements/RefTaszk.h"
#include "edit/elements/frmRefer.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

std::string ReferencePicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../references-" + name + ".png";
}

struct ReferencePicturesChild : PicturesChild {
  void Settle() {
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    Application->Idle();
  }
};

}  // namespace

TEST(ReferencePictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ReferencePicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the reference pictures did not all show on the X display";
}

TEST_F(ReferencePicturesChild, ThePaletteAndTheAxisCursorNearlyVertical) {
  TfrmKorv* w = NewForm<TfrmKorv>(nullptr);
  w->SetWindowState(TWindowState::wsNormal);
  w->SetBounds(0, 0, 1000, 700);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  TKorvDataBase& db = *w->Desktop->Database;
  fixture::BuildGrid(db, 4, 3);
  w->Desktop->GeometryChanged();
  w->Desktop->ActiveView()->SetViewKind(kViewXY);
  w->Desktop->ActiveView()->ZoomAll();
  w->PageControl1->SetActivePageIndex(1);
  w->PageControl1Change(w->PageControl1);
  Settle();
  ASSERT_NE(w->btnRef, nullptr);
  w->btnRef->OnRoll(w->btnRef);
  Settle();
  ASSERT_TRUE(w->FrmRefer->Visible());
  EXPECT_TRUE(GrabToPng(w, ReferencePicture("palette")));
  EXPECT_GE(Grab(w->FrmRefer).ShownPixels(), 50) << "the palette shows nothing";

  w->FrmRefer->acRefTeng->Execute();
  Settle();
  auto* axis = dynamic_cast<TRefTengelyTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(axis, nullptr);
  TViewPanel* view = w->Desktop->ActiveView();
  TTaskCursor* cursor = axis->AuxCursor();
  view->FocusPanel();
  Settle();
  // The first pick, and the cursor moved to nearly straight above it, all
  // while hidden; then drawn once where it stands.
  cursor->HideIfShown();
  axis->Identifier()->Clear();
  cursor->SetMark({1, 0.5, 0});
  axis->Execute();
  ASSERT_EQ(axis->RefCursor()->PointsTaken, 1);
  const TVector3 above{1.02, 1.5, 0};
  int32_t x = 0, y = 0;
  ASSERT_TRUE(cursor->PointToPixel(above, x, y));
  cursor->SetPos({x, y});
  cursor->Point = above;
  cursor->SetMark(above);
  cursor->ShowIfHidden();
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(view, ReferencePicture("axis-near-vertical")));
  TaskManager->EndTasksFrom(kLevelTool);
  w->Free();
  Application->ProcessMessages();
}
