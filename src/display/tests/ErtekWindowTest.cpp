// The result value window itself: made through the views' hook, filled once,
// arranged to its page, placed beside the point, closed by OK or Esc (which
// asks the caller to stop), with its titles freed on closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "display/DisplayRegister.h"
#include "display/frErtek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/TabList.h"

namespace {

// What the window looked like while it was shown.
struct TErtekShown {
  int32_t ClientWidth = 0, ClientHeight = 0, Left = 0, Top = 0, Width = 0, Height = 0;
  int32_t OkLeft = 0, OkTop = 0, NotebookTop = 0;
  std::string Page, Caption, Case1, Case2;
  int32_t Rows = 0, Rows2 = 0;
  // The measured label and value parts and the height of the page's list.
  int32_t WidestLeft = 0, WidestRight = 0, ListHeight = 0, ListLeft = 0, ListWidth = 0;
  bool Title1 = false, Title2 = false, ParamVisible = false, CaseVisible = false, Edit11ReadOnly = false;
  std::string Title1Text, Title2Text;
  int32_t Title1Left = 0, Title1Width = 0;
};

class ErtekWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    InstallResultValueWindow();
  }
  void TearDown() override {
    MakeResultValueWindow = nullptr;
    Application->ProcessMessages();
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }

  // Makes a window through the hook, runs fill on it while the responder
  // records the window and closes it with act (OK when none).
  TErtekShown Run(const std::function<void(TResultValueWindow&)>& fill,
                  const std::function<void(TfrmErtek&)>& act = nullptr, bool* stopped = nullptr) {
    TErtekShown s;
    std::unique_ptr<TResultValueWindow> w = MakeResultValueWindow();
    EXPECT_NE(w, nullptr);
    if (!w) return s;
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& form) {
      auto& f = dynamic_cast<TfrmErtek&>(form);
      s.ClientWidth = f.ClientWidth();
      s.ClientHeight = f.ClientHeight();
      s.Left = f.Left();
      s.Top = f.Top();
      s.Width = f.Width();
      s.Height = f.Height();
      s.OkLeft = f.btnOK->Left();
      s.OkTop = f.btnOK->Top();
      s.NotebookTop = f.Notebook->Top();
      s.Page = f.Notebook->ActivePage();
      s.Caption = f.Caption();
      s.Case1 = f.edEsetEdit11->Text();
      s.Case2 = f.edEsetEdit22->Text();
      TTabList* list = s.Page == "KetOszlopos" ? f.tlErtekek21
                       : s.Page == "Rezges"    ? f.tlErtekek4
                       : s.Page == "Hatasabra" ? f.tlErtekek3
                                               : f.tlErtekek11;
      s.Rows = list->Items()->Count();
      s.WidestLeft = list->WidestLeft();
      s.WidestRight = list->WidestRight();
      s.ListHeight = list->Height();
      s.ListLeft = list->Left();
      s.ListWidth = list->Width();
      s.Rows2 = f.tlErtekek22->Items()->Count();
      s.Title1 = f.TitleLabel1() != nullptr;
      s.Title2 = f.TitleLabel2() != nullptr;
      if (f.TitleLabel1()) {
        s.Title1Text = f.TitleLabel1()->Caption();
        s.Title1Left = f.TitleLabel1()->Left();
        s.Title1Width = f.TitleLabel1()->Width();
      }
      if (f.TitleLabel2()) s.Title2Text = f.TitleLabel2()->Caption();
      s.ParamVisible = f.btParam->Visible();
      s.CaseVisible = f.edEsetEdit11->Visible();
      s.Edit11ReadOnly = f.edEsetEdit11->ReadOnly();
      if (act) act(f);
      return f.ModalResult() != mrNone ? int(f.ModalResult()) : int(mrOk);
    };
    fill(*w);
    EXPECT_EQ(responder.ShownOf("ShowModal").size(), 1u) << "one modal show per fill";
    auto* f = dynamic_cast<TfrmErtek*>(w.get());
    EXPECT_EQ(f->TitleLabel1(), nullptr) << "titles are freed when the window closes";
    EXPECT_EQ(f->TitleLabel2(), nullptr);
    if (stopped) *stopped = w->GetStopped();
    return s;
  }

  static TErtekRequest Request(int32_t columns, int32_t count) {
    TErtekRequest r;
    r.Caption = "Node 12";
    r.Columns = columns;
    r.AnchorX = 40;
    r.AnchorY = 30;
    r.DisplayedRow = 3;
    r.CaseName1 = "LC1";
    r.CaseName2 = "LC2";
    for (int32_t n = 1; n <= count; ++n) {
      r.Values1.push_back(float(n));
      r.Values2.push_back(-float(n));
    }
    return r;
  }
};

}  // namespace

// The one-column displacement window with a title: 169 x 226, OK at 48,
// the notebook 17 down, case field read-only, the window below and right
// of the point.
TEST_F(ErtekWindowTest, OneColumnWithATitleHasTheDesignSize) {
  TErtekRequest r = Request(1, 8);
  r.Title1 = "Envelope min";
  bool stopped = true;
  const TErtekShown s = Run([&](TResultValueWindow& w) { w.ShowDisplacement(r); }, nullptr, &stopped);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(s.Caption, "Node 12");
  EXPECT_EQ(s.Page, "EgyOszlopos");
  EXPECT_EQ(s.ClientWidth, 169);
  EXPECT_EQ(s.ClientHeight, 226);
  EXPECT_EQ(s.OkLeft, 48);
  EXPECT_EQ(s.OkTop, 193);
  EXPECT_EQ(s.NotebookTop, 17);
  EXPECT_EQ(s.Rows, 8);
  EXPECT_GT(s.WidestLeft, 20) << "the labels are measured";
  EXPECT_GT(s.WidestRight, 5) << "the values are measured";
  EXPECT_EQ(s.ListHeight, 8 * 16) << "every row shows";
  EXPECT_EQ(s.Case1, "LC1");
  EXPECT_TRUE(s.Edit11ReadOnly);
  EXPECT_FALSE(s.ParamVisible);
  ASSERT_TRUE(s.Title1);
  EXPECT_FALSE(s.Title2);
  EXPECT_EQ(s.Title1Text, "Envelope min");
  EXPECT_EQ(s.Title1Left, 10);
  EXPECT_EQ(s.Title1Width, 140);
  EXPECT_EQ(s.Left, 45);
  EXPECT_EQ(s.Top, 35);
}

// Two columns: both titles over their columns, both case names; without a
// first title no title at all, even with a second, and the notebook stays.
TEST_F(ErtekWindowTest, TwoColumnsShowTheirTitlesOnlyWithAFirstTitle) {
  TErtekRequest r = Request(2, 8);
  r.Title1 = "Min";
  r.Title2 = "Max";
  TErtekShown s = Run([&](TResultValueWindow& w) { w.ShowNodalSupportForces(r); });
  EXPECT_EQ(s.Page, "KetOszlopos");
  EXPECT_EQ(s.ClientWidth, 280);
  EXPECT_EQ(s.OkLeft, 104);
  EXPECT_EQ(s.Rows, 8);
  EXPECT_EQ(s.Rows2, 8);
  EXPECT_EQ(s.Case2, "LC2");
  ASSERT_TRUE(s.Title1 && s.Title2);
  EXPECT_EQ(s.Title1Left, 60);
  EXPECT_EQ(s.Title1Width, 95);
  EXPECT_EQ(s.Title2Text, "Max");
  EXPECT_EQ(s.ClientHeight, 17 + 8 * 16 + 40 + 8 + 25 + 8);

  r.Title1.clear();
  s = Run([&](TResultValueWindow& w) { w.ShowDisplacement(r); });
  EXPECT_FALSE(s.Title1);
  EXPECT_FALSE(s.Title2);
  EXPECT_EQ(s.NotebookTop, 0);
  EXPECT_EQ(s.ClientHeight, 8 * 16 + 40 + 8 + 25 + 8);
}

// Esc ends with the stop request, also from a case field; OK and the close
// box without.
TEST_F(ErtekWindowTest, EscAsksTheCallerToStop) {
  const TErtekRequest r = Request(1, 1);
  struct TCase {
    const char* name;
    std::function<void(TfrmErtek&)> act;
    bool stops;
  } cases[] = {
      {"Esc", [](TfrmErtek& f) { SendKey(&f, VK_ESCAPE); }, true},
      {"Esc in the case field", [](TfrmErtek& f) { SendKey(f.edEsetEdit11, VK_ESCAPE); }, true},
      {"OK", [](TfrmErtek& f) { f.btnOK->Click(); }, false},
      {"Enter", [](TfrmErtek& f) { SendKey(&f, VK_RETURN); }, false},
      {"close box", [](TfrmErtek& f) { f.Close(); }, false},
  };
  for (const TCase& c : cases) {
    bool stopped = !c.stops;
    Run([&](TResultValueWindow& w) { w.ShowGapForce(r); }, c.act, &stopped);
    EXPECT_EQ(stopped, c.stops) << c.name;
  }
}

// The list pages: a shape window keeps at least 119 pixels with OK in the
// middle; the influence page; a steel group sizes its list to its rows.
TEST_F(ErtekWindowTest, ListPagesSizeThemselves) {
  TErtekRequest r = Request(1, 8);
  TErtekShown s = Run([&](TResultValueWindow& w) { w.ShowModeShape(r); });
  EXPECT_EQ(s.Page, "Rezges");
  EXPECT_GE(s.ClientWidth, 119);
  EXPECT_EQ(s.OkLeft, (s.ClientWidth - 75) / 2);
  EXPECT_EQ(s.Rows, 8);
  EXPECT_EQ(s.ClientHeight, 8 * 16 + 8 + 8 + 25 + 8);

  r.Kind = 4;
  r.Number = 2;
  s = Run([&](TResultValueWindow& w) { w.ShowInfluenceValue(r); });
  EXPECT_EQ(s.Page, "Hatasabra");
  EXPECT_EQ(s.Rows, 1);
  EXPECT_EQ(s.ClientWidth, 169);

  auto code = CreateDesignCode(nullptr, dcRomanian);
  code->Create();
  r = Request(1, 7);
  r.Code = code.get();
  r.DisplayedRow = 6;
  s = Run([&](TResultValueWindow& w) { w.ShowSteelCheckThird(r); });
  EXPECT_EQ(s.Page, "Rezges");
  EXPECT_EQ(s.Rows, 7);
  EXPECT_EQ(s.Case1, "LC1");
  EXPECT_EQ(s.ListHeight, 7 * 16) << "the steel list sizes itself to its rows";
  EXPECT_EQ(s.ClientWidth, std::max(119, s.ListWidth + 2 * s.ListLeft)) << "the window follows the widest row";
}

// Near the right and bottom edges of the screen the window opens left of
// and above the point.
TEST_F(ErtekWindowTest, NearTheScreenEdgesTheWindowOpensLeftAndAbove) {
  TErtekRequest r = Request(1, 8);
  r.AnchorX = Screen->Width() - 20;
  r.AnchorY = Screen->Height() - 20;
  const TErtekShown s = Run([&](TResultValueWindow& w) { w.ShowDisplacement(r); });
  EXPECT_EQ(s.Left, r.AnchorX - s.Width - 5);
  EXPECT_EQ(s.Top, r.AnchorY - s.Height - 5);
}

// The hit is copied whole into the window.
TEST_F(ErtekWindowTest, TheHitIsKeptWhole) {
  std::unique_ptr<TResultValueWindow> w = MakeResultValueWindow();
  TAzonositasRec hit = EmptyHit();
  hit.Kind = 4;
  hit.Index = 77;
  hit.SubIndex = 9;
  hit.Hole = 3;
  w->SetHit(hit);
  const TAzonositasRec& kept = dynamic_cast<TfrmErtek&>(*w).Hit();
  EXPECT_EQ(kept.Kind, 4);
  EXPECT_EQ(int32_t(kept.Index), 77);
  EXPECT_EQ(int32_t(kept.SubIndex), 9);
  EXPECT_EQ(int32_t(kept.Hole), 3);
  EXPECT_FALSE(w->GetStopped());
}

namespace {
struct TParamCall {
  int32_t Surface = 0, X = 0, Y = 0, Width = 0, Height = 0;
  int32_t Calls = 0;
};
TParamCall ErtekParamCall;
}  // namespace

// The parameters button opens the reinforcement parameters of the surface
// element of the hit (the element, or the one a node or line point lies
// on) beside the window, with the window's size; for line elements,
// supports and points on no element it opens nothing.
TEST_F(ErtekWindowTest, TheParametersButtonOpensTheSurfaceOfTheHit) {
  struct TCase {
    uint8_t kind;
    int32_t index, sub, surface;
  } cases[] = {{0, 5, 12, 12}, {1, 5, 13, 13}, {4, 21, 3, 21}, {0, 5, 0, 0}, {2, 5, 12, 0},
               {3, 5, 12, 0},  {7, 5, 12, 0},  {8, 5, 12, 0},  {5, 5, 12, 0}, {4, -2, 0, 0}};
  ShowReinforcementInfoProc = [](TComponent*, int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h) {
    ErtekParamCall = {surface, x, y, w, h, ErtekParamCall.Calls + 1};
  };
  for (const TCase& c : cases) {
    TAzonositasRec hit = EmptyHit();
    hit.Kind = c.kind;
    hit.Index = c.index;
    hit.SubIndex = c.sub;
    EXPECT_EQ(ParamSurfaceOfHit(hit), c.surface) << int(c.kind);

    std::unique_ptr<TResultValueWindow> w = MakeResultValueWindow();
    auto& f = dynamic_cast<TfrmErtek&>(*w);
    w->SetHit(hit);
    f.ArrangePage(epParamColumn);
    ErtekParamCall = {};
    f.btParam->Click();
    EXPECT_EQ(ErtekParamCall.Calls, c.surface ? 1 : 0) << int(c.kind);
    if (c.surface) {
      EXPECT_EQ(ErtekParamCall.Surface, c.surface);
      EXPECT_EQ(ErtekParamCall.Width, f.Width());
      EXPECT_EQ(ErtekParamCall.Height, f.Height());
      const TPoint p = f.btParam->ClientToScreen(TPoint{0, 0});
      EXPECT_EQ(ErtekParamCall.X, p.x);
      EXPECT_EQ(ErtekParamCall.Y, p.y);
    }
  }
  ShowReinforcementInfoProc = nullptr;
}
