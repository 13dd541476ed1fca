// On a real X display a desktop split into three views shows them with their cross-hair, bevels and the active view's frame, hands the focus to the clicked view, zooms at the pointer on '+', and moves a splitter dragged by the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramStartup.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/KorvTaskPanel.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

std::string ViewsPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../views-" + name + ".png"; }

class TWindowDesktop : public TKorvTaskDesktop {
 public:
  using TKorvTaskDesktop::TKorvTaskDesktop;
  void CreateFirstPanel() override { Make(nullptr, 0, 0, 1, 1); }
  void CreateSplitPanel(TTaskPanel* s, float l, float t, float w, float h) override { Make(s, l, t, w, h); }

 private:
  void Make(TTaskPanel* s, float l, float t, float w, float h) {
    auto* p = new TKorvTaskPanel(Owner(), this, s ? s->SplitterIndex : 0, l, t, w, h);
    p->Create();
    AddPanel(p);
  }
};

// A tool whose cross-hair follows the view it is in.
class TCrossTask : public TTaskObj {
 public:
  TCrossTask() : TTaskObj(kLevelTool) {}
  void InitCursor() override {
    if (dynamic_cast<THosszuSzalkereszt*>(Cursor())) return;
    auto c = std::make_unique<THosszuSzalkereszt>(this, ViewInfo());
    c->Color = clRed;
    SetCursor(std::move(c));
  }
  void PanelEntered(int32_t, double) override {
    if (auto* p = dynamic_cast<TTaskPanel*>(ControlAtScreenPoint(GetCursorPos())))
      SetViewInfo(std::make_unique<TTaskPanelViewInfo>(p));
  }
};

}  // namespace

TEST(ViewsWindow, ThreeViewsOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ViewsWindowChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the views did not behave as they should on the X display";
}

TEST(ViewsWindowChild, SplitFocusZoomAndDrag) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  RubberBandPenMode = TPenMode::pmXor;
  ApplyColorScheme(0, 0);
  CreateTaskManager();
  {
    TForm form(nullptr);
    form.SetCaption("Three views: focus, zoom at the pointer, splitter drag");
    form.SetBounds(20, 20, 900, 600);
    auto* desktop = new TWindowDesktop(&form, &form);
    desktop->Create();
    desktop->SplitVertical(1, 0.5);
    desktop->SplitHorizontal(2, 0.5);
    ASSERT_EQ(desktop->PanelCount(), 3);
    TaskManager->StartTask(std::make_unique<TCrossTask>());
    form.Show();
    ASSERT_TRUE(WaitUntilShown(&form));

    // The focus goes to the clicked view.
    TTaskPanel* third = desktop->GetPanel(3);
    SetCursorPos(third->ClientToScreen(Point(120, 80)));
    SendClick(third, 120, 80);
    Application->ProcessMessages();
    EXPECT_EQ(desktop->ActiveIndex, 3);
    EXPECT_TRUE(third->HasFocus);

    // '+' zooms about the pointer.
    third->Projector()->SetWindow(0, 0, 40, 30);
    const double before = third->Projector()->WinRight - third->Projector()->WinLeft;
    SetCursorPos(third->ClientToScreen(Point(120, 80)));
    SendText(third, "+");
    Application->ProcessMessages();
    EXPECT_LT(third->Projector()->WinRight - third->Projector()->WinLeft, before);

    // The cross-hair follows the pointer, no button down.
    SetCursorPos(third->ClientToScreen(Point(60, 40)));
    SendMouseMove(third, 60, 40);
    TaskManager->ShowCursor(true);
    TTaskCursor* cross = TaskManager->CurrentTask->Cursor();
    ASSERT_TRUE(cross->Shown);
    Application->ProcessMessages();
    EXPECT_EQ(cross->X, 60);

    // The vertical splitter dragged to the left: the first view narrows.
    TSplitPanel* bar = desktop->GetSplitter(1);
    const float oldPosition = bar->Position;
    SendMouseDown(bar, TMouseButton::mbLeft, 1, 100);
    SendMouseMove(bar, -150, 100);
    SendMouseUp(bar, TMouseButton::mbLeft, -150, 100);
    Application->ProcessMessages();
    EXPECT_LT(desktop->GetSplitter(1)->Position, oldPosition);
    EXPECT_LT(desktop->GetPanel(1)->Frame[2], 0.5f);

    // After the panels moved, the cross-hair follows the pointer to its new
    // place and leaves nothing where it was.
    SetCursorPos(third->ClientToScreen(Point(100, 60)));
    SendMouseMove(third, 100, 60);
    Application->ProcessMessages();
    ASSERT_TRUE(cross->Shown);
    EXPECT_EQ(cross->X, 100);
    ASSERT_TRUE(GrabToPng(&form, ViewsPicture("three")));
    const TGrab g = Grab(third);
    EXPECT_NE(g.Pixel(100, 20), g.Pixel(110, 20)) << "no cross-hair on the view";
    // Along a row above the horizontal line only the vertical line differs
    // from the background (the active frame and strips lie elsewhere).
    std::map<TColor, int> colours;
    for (int x = 0; x < g.Width; ++x) ++colours[g.Pixel(x, 20)];
    const auto background = std::max_element(colours.begin(), colours.end(),
                                              [](const auto& a, const auto& b) { return a.second < b.second; });
    int others = 0;
    for (int x = 0; x < g.Width - third->StripWidth(); ++x) others += g.Pixel(x, 20) != background->first;
    EXPECT_LE(others, 2) << "a stale cross-hair is left where the pointer was";
    // In the margins of the desktop: every panel's lowered bevel, and the
    // active frame along the top and down the left of the active view only.
    const TGrab d = Grab(desktop);
    for (int32_t i = 1; i <= 3; ++i) {
      const TTaskPanel* p = desktop->GetPanel(i);
      const int x = p->Left(), y = p->Top() + p->Height() / 2;
      EXPECT_EQ(d.Pixel(x - 2, y), ColorToRGB(clBtnShadow)) << "bevel of view " << i;
      EXPECT_EQ(d.Pixel(p->Left() + p->Width() / 2, p->Top() + p->Height() + 1), ColorToRGB(clBtnHighlight))
          << "bevel of view " << i;
      EXPECT_EQ(d.Pixel(x - 1, y), ColorToRGB(i == 3 ? clActiveCaption : desktop->Color())) << "frame of view " << i;
      EXPECT_EQ(d.Pixel(p->Left() + p->Width() / 2, p->Top() - 1),
                ColorToRGB(i == 3 ? clActiveCaption : desktop->Color()))
          << "frame of view " << i;
    }
    // The tasks go before the views they look at.
    TaskManager->EndTasksFrom(kLevelNone);
  }
  FreeTaskManager();
}
