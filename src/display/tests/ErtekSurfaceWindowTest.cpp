// The value window with the surface, reinforcement and crack pages: the page
// each fill arranges, the parameters button beside OK only where the
// reinforcement parameters belong, the case fields the design values hide,
// and the reinforcement check's titles over the right edges of its columns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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
struct TSurfaceWindowShown {
  std::string Page;
  int32_t ClientWidth = 0, ClientHeight = 0, NotebookTop = 0, OkLeft = 0, OkTop = 0;
  int32_t Rows = 0, Rows2 = 0;
  bool Param = false;
  int32_t ParamLeft = 0, ParamTop = 0, ParamWindowWidth = 0, Width = 0;
  bool Case1 = false, Case2 = false, CaseLabel2 = false;
  bool TitleLabels = false;
  // The caption labels of the pages and their right edges; each list's right edge.
  bool Caption11 = false, Caption21 = false, Caption22 = false;
  std::string Caption11Text, Caption21Text, Caption22Text;
  int32_t Caption11Right = 0, Caption21Right = 0, Caption22Right = 0;
  int32_t List11Right = 0, List21Right = 0, List22Right = 0;
  // No row of the shown lists writes its value over its label.
  bool RowsFit = false;
};

int32_t RightEdge(const TControl* c) { return c->Left() + c->Width(); }

bool RowsFitList(const TTabList* l) {
  return l->WidestLine() < l->Width() && 2 + l->WidestLeft() + l->WidestRight() < l->Width();
}

class ErtekSurfaceWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    InstallResultValueWindow();
    dutch = CreateDesignCode(nullptr, dcDutch);
    dutch->Create();
  }
  void TearDown() override {
    MakeResultValueWindow = nullptr;
    Application->ProcessMessages();
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }

  TSurfaceWindowShown Run(const std::function<void(TResultValueWindow&)>& fill) {
    TSurfaceWindowShown s;
    std::unique_ptr<TResultValueWindow> w = MakeResultValueWindow();
    EXPECT_NE(w, nullptr);
    if (!w) return s;
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& form) {
      auto& f = dynamic_cast<TfrmErtek&>(form);
      s.Page = f.Notebook->ActivePage();
      s.ClientWidth = f.ClientWidth();
      s.ClientHeight = f.ClientHeight();
      s.NotebookTop = f.Notebook->Top();
      s.OkLeft = f.btnOK->Left();
      s.OkTop = f.btnOK->Top();
      s.Rows = (s.Page == "KetOszlopos" ? f.tlErtekek21 : f.tlErtekek11)->Items()->Count();
      s.Rows2 = f.tlErtekek22->Items()->Count();
      s.Param = f.btParam->Visible();
      s.ParamLeft = f.btParam->Left();
      s.ParamTop = f.btParam->Top();
      s.ParamWindowWidth = f.ParamWindowWidth();
      s.Width = f.Width();
      s.Case1 = f.edEsetEdit11->Visible() && f.lbEset1->Visible();
      s.Case2 = f.edEsetEdit21->Visible() && f.edEsetEdit22->Visible();
      s.CaseLabel2 = f.lbEset2->Visible();
      s.TitleLabels = f.TitleLabel1() || f.TitleLabel2();
      s.Caption11 = f.lb1ColCaption1->Visible();
      s.Caption21 = f.lb2ColCaption1->Visible();
      s.Caption22 = f.lb2ColCaption2->Visible();
      s.Caption11Text = f.lb1ColCaption1->Caption();
      s.Caption21Text = f.lb2ColCaption1->Caption();
      s.Caption22Text = f.lb2ColCaption2->Caption();
      s.Caption11Right = RightEdge(f.lb1ColCaption1);
      s.Caption21Right = RightEdge(f.lb2ColCaption1);
      s.Caption22Right = RightEdge(f.lb2ColCaption2);
      s.List11Right = RightEdge(f.tlErtekek11);
      s.List21Right = RightEdge(f.tlErtekek21);
      s.List22Right = RightEdge(f.tlErtekek22);
      s.RowsFit = s.Page == "KetOszlopos" ? RowsFitList(f.tlErtekek21) && RowsFitList(f.tlErtekek22)
                                          : RowsFitList(f.tlErtekek11);
      return int(mrOk);
    };
    fill(*w);
    EXPECT_EQ(responder.ShownOf("ShowModal").size(), 1u) << "one modal show per fill";
    return s;
  }

  static TErtekRequest Request(int32_t columns, int32_t count) {
    TErtekRequest r;
    r.Caption = "Element 5";
    r.Columns = columns;
    r.AnchorX = 40;
    r.AnchorY = 30;
    r.CaseName1 = "LC1";
    r.CaseName2 = "LC2";
    for (int32_t n = 1; n <= count; ++n) {
      r.Values1.push_back(float(n) * 1000);
      r.Values2.push_back(-float(n) * 1000);
    }
    return r;
  }

  std::unique_ptr<TDBSzabvanyObj> dutch;
};

}  // namespace

// A shell's block of the shown component in two columns under both titles;
// a plate's block B in one column.
TEST_F(ErtekSurfaceWindowTest, SurfaceForcesArrangeTheirBlock) {
  TErtekRequest r = Request(2, 19);
  r.Kind = 4;
  r.DisplayedRow = 5;
  r.Title1 = "Min";
  r.Title2 = "Max";
  TSurfaceWindowShown s = Run([&](TResultValueWindow& w) { w.ShowSurfaceForces(r); });
  EXPECT_EQ(s.Page, "KetOszlopos");
  EXPECT_EQ(s.Rows, 9);
  EXPECT_EQ(s.Rows2, 9);
  EXPECT_TRUE(s.TitleLabels);
  EXPECT_TRUE(s.Case2);
  EXPECT_FALSE(s.Param);
  // The design width, or wider where the labels at this font need it; OK
  // stays in the middle.
  EXPECT_GE(s.ClientWidth, 280);
  EXPECT_EQ(s.OkLeft - 104, (s.ClientWidth - 280) / 2);
  EXPECT_TRUE(s.RowsFit);
  EXPECT_EQ(s.ClientHeight, 17 + 9 * 16 + 40 + 8 + 25 + 8);

  r = Request(1, 19);
  r.Kind = 3;
  r.DisplayedRow = 14;
  s = Run([&](TResultValueWindow& w) { w.ShowSurfaceForces(r); });
  EXPECT_EQ(s.Page, "EgyOszlopos");
  EXPECT_EQ(s.Rows, 3);
  EXPECT_FALSE(s.TitleLabels);
  EXPECT_EQ(s.ClientHeight, 3 * 16 + 40 + 8 + 25 + 8);

  // No surface kind: no rows, the window still shows.
  r.Kind = 0;
  s = Run([&](TResultValueWindow& w) { w.ShowSurfaceForces(r); });
  EXPECT_EQ(s.Rows, 0);
}

// The parameters button stands left of OK at its height in the required
// reinforcement and plate design length windows only; the applied
// reinforcement hides its case field; crack widths are wider.
TEST_F(ErtekSurfaceWindowTest, ReinforcementPagesAndTheParametersButton) {
  struct TCase {
    const char* name;
    std::function<void(TResultValueWindow&, const TErtekRequest&)> fill;
    bool param, caseShown;
    int32_t width, okLeft, rows;
    bool okFromRight;  // the page of the parameters button, shown or not
  } cases[] = {
      {"required reinforcement", [](TResultValueWindow& w, const TErtekRequest& r) { w.ShowSurfaceReinforcement(r); },
       true, true, 177, 94, 4, true},
      {"plate design lengths", [](TResultValueWindow& w, const TErtekRequest& r) { w.ShowPlateDesignLengths(r); },
       true, true, 177, 94, 4, true},
      {"applied reinforcement", [](TResultValueWindow& w, const TErtekRequest& r) { w.ShowAppliedReinforcement(r); },
       false, false, 177, 94, 4, true},
      {"bed moduli", [](TResultValueWindow& w, const TErtekRequest& r) { w.ShowBedModulus(r); }, false, true, 177, 94,
       2, true},
      {"crack widths", [](TResultValueWindow& w, const TErtekRequest& r) { w.ShowCrackWidth(r); }, false, true, 177,
       55, 3, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TErtekRequest r = Request(1, 23);
    r.Code = dutch.get();
    r.DisplayedRow = 2;
    r.Number = 116;
    const TSurfaceWindowShown s = Run([&](TResultValueWindow& w) { c.fill(w, r); });
    EXPECT_EQ(s.Page, "EgyOszlopos");
    EXPECT_GE(s.ClientWidth, c.width);
    // Beside the parameters button OK keeps its distance from the right
    // edge, else it stays in the middle.
    if (c.okFromRight) {
      EXPECT_EQ(s.ClientWidth - s.OkLeft, c.width - c.okLeft);
    } else {
      EXPECT_EQ(s.OkLeft - c.okLeft, (s.ClientWidth - c.width) / 2);
    }
    EXPECT_TRUE(s.RowsFit);
    EXPECT_EQ(s.Rows, c.rows);
    EXPECT_EQ(s.Param, c.param);
    EXPECT_EQ(s.Case1, c.caseShown);
    EXPECT_EQ(s.ClientHeight, c.rows * 16 + 40 + 8 + 25 + 8);
    if (c.param) {
      EXPECT_EQ(s.ParamLeft, 8);
      EXPECT_EQ(s.ParamTop, s.OkTop);
      EXPECT_EQ(s.ParamWindowWidth, s.Width) << "remembered for the parameters window";
    }
  }
  // Without the Dutch design code the design values list nothing.
  TErtekRequest r = Request(1, 23);
  for (auto fill : {&TResultValueWindow::ShowPlateDesignLengths, &TResultValueWindow::ShowAppliedReinforcement,
                    &TResultValueWindow::ShowBedModulus}) {
    const TSurfaceWindowShown s = Run([&](TResultValueWindow& w) { (w.*fill)(r); });
    EXPECT_EQ(s.Rows, 0);
  }
}

// The check's titles stand in the pages' own caption labels, right-aligned
// over their columns, the notebook where it is and no case field anywhere.
TEST_F(ErtekSurfaceWindowTest, ReinforcementCheckTitlesStandOverTheColumns) {
  TErtekRequest r = Request(2, 17);
  r.DisplayedRow = 5;
  r.EnvelopeKind = 3;
  r.Title1 = "Min";
  r.Title2 = "Max";
  TSurfaceWindowShown s = Run([&](TResultValueWindow& w) { w.ShowReinforcementCheck(r); });
  EXPECT_EQ(s.Page, "KetOszlopos");
  EXPECT_EQ(s.Rows, 4);
  EXPECT_EQ(s.Rows2, 4);
  EXPECT_FALSE(s.TitleLabels);
  EXPECT_EQ(s.NotebookTop, 0);
  EXPECT_FALSE(s.Case1);
  EXPECT_FALSE(s.Case2);
  EXPECT_FALSE(s.CaseLabel2);
  ASSERT_TRUE(s.Caption21 && s.Caption22);
  EXPECT_EQ(s.Caption21Text, "Min");
  EXPECT_EQ(s.Caption22Text, "Max");
  EXPECT_EQ(s.Caption21Right, s.List21Right);
  EXPECT_EQ(s.Caption22Right, s.List22Right);
  EXPECT_TRUE(s.RowsFit) << "the long check labels widen the window";
  EXPECT_EQ(s.ClientHeight, 4 * 16 + 40 + 8 + 25 + 8);

  // A min / max step: one column with the first title.
  r.Columns = 1;
  r.MinMaxKind = 2;
  r.DisplayedRow = 9;
  s = Run([&](TResultValueWindow& w) { w.ShowReinforcementCheckSecond(r); });
  EXPECT_EQ(s.Page, "EgyOszlopos");
  EXPECT_EQ(s.Rows, 4);
  ASSERT_TRUE(s.Caption11);
  EXPECT_FALSE(s.Caption21 || s.Caption22);
  EXPECT_EQ(s.Caption11Text, "Min");
  EXPECT_EQ(s.Caption11Right, s.List11Right);
  EXPECT_FALSE(s.Case1);

  // A single case outside a search: no rows, no caption without a title.
  r.MinMaxKind = 0;
  r.EnvelopeKind = 0;
  r.Title1.clear();
  s = Run([&](TResultValueWindow& w) { w.ShowReinforcementCheck(r); });
  EXPECT_EQ(s.Rows, 0);
  EXPECT_FALSE(s.Caption11);
}
