// On a real X display, a bar load pick chooses among the three loads of a
// beam: the view shows the current load highlighted (saved as a PNG to be
// looked at), the highlight moves with Tab, and none is left when the pick
// ends.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "graphics/drawing/StdDrawing.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/TeherTaszk.h"
#include "loads/edit/TehFelveszTaszk.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

std::string LoadPickPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../loadpick-" + name + ".png";
}

// Pixels of the highlight's colour in the view.
int HighlightPixels(TViewPanel* v) {
  const TGrab g = Grab(v);
  const TColor highlight = DrawColor(3) & 0xFFFFFF;
  int n = 0;
  for (int y = 0; y < g.Height - v->StripWidth(); ++y)
    for (int x = 0; x < g.Width - v->StripWidth(); ++x) n += g.Pixel(x, y) == highlight;
  return n;
}

class TPictureLoadTool : public TTeherTaszk {
 public:
  explicit TPictureLoadTool(TKorvDataBase& db) : TTeherTaszk(kLevelTool) {
    LoadChain = db.Loads().EntityLoadChain(1, LoadKinds({4, 24}), db.Lines().Count());
  }
};

}  // namespace

TEST(LoadPickPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("LoadPickPictureChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the picked load is not shown highlighted on the X display";
}

TEST(LoadPickPictureChild, TheCurrentLoadIsHighlightedAndNoneIsLeft) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  CreateTaskManager();
  {
    TForm form(nullptr);
    form.SetCaption("Picking a load of a beam: the second of three highlighted");
    form.SetBounds(20, 20, 800, 560);
    TModellViewDesktop* desktop = new TModellViewDesktop(&form, &form);
    desktop->Create();
    TKorvDataBase& db = *desktop->Database;
    // A portal in the X-Z plane; its beam carries three loads.
    auto node = [&](double x, double z) { return int32_t(db.Nodes().AddNode({x, 0, z}, 0, false, 0)); };
    const int32_t a = node(0, 0), b = node(0, 4), c = node(8, 4), d = node(8, 0);
    fixture::AddLine(db, a, b, lkBeam);
    const int32_t beam = int32_t(fixture::AddLine(db, b, c, lkBeam));
    fixture::AddLine(db, c, d, lkBeam);
    const auto load = [&](float pz1, float pz2, float a1, float a2) {
      TTeherRec r = fixture::MakeLoad(1, beam, 4);
      SetLoadSingle(r, 17, pz1);
      SetLoadSingle(r, 41, pz2);
      SetLoadByte(r, 57, uint8_t('G'));
      SetLoadSingle(r, 58, a1);
      SetLoadSingle(r, 62, a2);
      return int32_t(db.Loads().AddLoad(r));
    };
    load(-10, -10, 0, -1);
    const int32_t second = load(-4, -16, -0.25f, -0.75f);
    load(-6, 0, 0, 3);
    form.Show();
    ASSERT_TRUE(WaitUntilShown(&form));
    TViewPanel* v = desktop->ActiveView();
    ASSERT_NE(v, nullptr);
    v->SetSwitch(14, 1);  // loads shown
    v->Invalidate({vcFlagSizes, vcPartFlags, vcPositions});
    v->FitView(false, false);
    v->MarkInvalid(kGLAll);
    v->Repaint();
    Application->ProcessMessages();
    const int before = HighlightPixels(v);

    auto owned = std::make_unique<TPictureLoadTool>(db);
    TPictureLoadTool* tool = owned.get();
    TTaskManager::TDispatch hold(TaskManager);
    ASSERT_TRUE(TaskManager->StartTask(std::move(owned)));
    int during = 0;
    std::deque<std::function<void(TLoadChoosingPick&)>> steps{
        [&](TLoadChoosingPick& pick) {
          pick.Identifier()->Clear();
          TAzonositasRec h;
          h.Clear();
          h.Kind = 2;
          h.FoundKind = 2;
          h.Index = beam;
          pick.Identifier()->Append(&h);
          pick.Execute();
        },
        [&](TLoadChoosingPick&) {
          WORD key = 9;
          TaskManager->KeyDown(nullptr, key, 0);
        },
        [&](TLoadChoosingPick&) {
          // What the view shows at once, without a repaint of its own.
          Application->ProcessMessages();
          EXPECT_TRUE(GrabToPng(&form, LoadPickPicture("highlighted")));
          during = HighlightPixels(v);
        },
        [&](TLoadChoosingPick& pick) {
          pick.Identifier()->Clear();
          pick.Execute();
        },
    };
    TElemTaszk::PickPump() = [&] {
      auto* pick = dynamic_cast<TLoadChoosingPick*>(TaskManager->CurrentTask);
      if (!pick || steps.empty()) return false;
      auto step = steps.front();
      steps.pop_front();
      step(*pick);
      return true;
    };
    auto pick = std::make_unique<TRMTehFelveszTaszk>(kLevelPick, TAzonKindSet::Of({2, 3}), tool);
    pick->Prompt = "Point at a bar";
    pick->LoadChain = tool->LoadChain.get();
    EXPECT_TRUE(tool->RunPickModal(std::move(pick)));
    TElemTaszk::PickPump() = nullptr;
    EXPECT_EQ(tool->PickedLoad, second);
    v->Repaint();
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(&form, LoadPickPicture("after")));
    const int after = HighlightPixels(v);
    EXPECT_GT(during, before + 20) << "the current load is drawn highlighted";
    EXPECT_LE(after, before + 5) << "no highlight is left";
    tool->Free();
  }
  FreeTaskManager();
  CloseTextTables();
}
