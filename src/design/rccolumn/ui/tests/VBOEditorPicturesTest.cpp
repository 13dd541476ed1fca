// The column window's input page on an X display while the bar placing tool
// runs: four corner bars placed at cover distance, the cursor resting near
// the bottom edge with the bar mark slid onto the cover line, and a second
// picture with the mark red over an existing bar. Written beside the build
// for a person to look at; the test checks that the panel shows something.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/tests/AnalysedModels.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "design/rccolumn/ui/VBOEllBarTools.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "design/rccolumn/ui/tskVBOVas.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {


class VBOEditorPicturesChild : public TVboPictureChild {};

}  // namespace

TEST(VBOEditorPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("VBOEditorPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the placing tool did not show on the X display";
}

TEST_F(VBOEditorPicturesChild, ThePlacingToolOnTheInputPage) {
  const owners::TColumnSectionFactory saved = owners::ColumnSectionFactory;
  InstallColumnSectionList();
  {
    analysed::TAnalysedModel m;
    TKorvDataBase& db = m.db;
    db.SetDesignCode(2);
    analysed::BuildFrame(db);
    const colfix::TConcreteValues v = colfix::EurocodeConcrete();
    TMaterialRec mat{};
    mat.Standard = v.standard;
    mat.Kind = kMaterialConcrete;
    mat.Name.Set("C30/37");
    mat.Ex = 3e7;
    const int32_t concrete = int32_t(db.Materials().AddMaterial(mat));
    db.Sections().AddRectangle(0, true, 0.6, 0.4);  // 400 wide, 600 high
    TLineAttrRec attr{};
    db.Lines().GetAttr(1, attr);
    attr.Section = int32_t(db.Sections().Count());
    attr.Material = concrete;
    db.Lines().PutAttr(1, attr);
    TTestResponder responder;
    auto* w = NewForm<TfrmVBOEll>(nullptr, &db);
    w->Line = 1;
    w->Dialogs.Parameters = [](TColumnParamBlock& p, TLineRCParamRec&, double&) {
      p.StirrupSpacing = 0.2f;
      return true;
    };
    w->Show();
    ASSERT_TRUE(WaitUntilShown(w));
    // The window is the active one, as when it opens (a new reinforcement starts).
    Screen->SetActiveForm(w);
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    w->BarTools->ShowDiameter(0.025);
    w->LaterAction("acKoordEsBetonfedes")->Execute();
    auto* t = dynamic_cast<TVBOKoordEsBetonfedesTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->Diameter, 25);
    // Four corners: the bars at 35 + 12.5 mm from both edges.
    const double* b = w->Session->Data.SectionBox;
    const double c = 0.0475;
    for (auto [y, z] : {std::pair{b[0] + c, b[1] + c}, {b[2] - c, b[1] + c}, {b[2] - c, b[3] - c}, {b[0] + c, b[3] - c}}) {
      if (TModellAzonositoObj* id = t->Identifier()) id->Clear();
      t->AuxCursor()->Point = TVector3{0, y, z};
      CoordWindow->CurrentPoint = TVector3{0, y, z};
      t->Execute();
    }
    EXPECT_EQ(w->Session->Columns.BarCount(1), 4);
    // The panel's pending paint done now (the virtual display delivers it late).
    w->SectionPanel->Repaint();
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    const auto restAt = [&](double y, double z) {
      int32_t px = 0, py = 0;
      ASSERT_TRUE(t->Cursor()->PointToPixel({0, y, z}, px, py));
      Screen->SetActiveForm(w);
      w->SectionPanel->SetFocus();
      SetCursorPos(w->SectionPanel->ClientToScreen(TPoint{px, py}));
      if (!t->Cursor()->Shown) TaskManager->ShowCursor(true);
      TaskManager->MouseMove(w->SectionPanel, 0, px + 4, py + 4);
      TaskManager->MouseMove(w->SectionPanel, 0, px, py);
      for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    };
    // Near the bottom edge, half way: the mark slides onto the cover line.
    restAt((b[0] + b[2]) / 2, b[1] + 0.03);
    EXPECT_TRUE(GrabToPng(w, VboPicture("placing-tool"))) << VboPicture("placing-tool");
    EXPECT_GT(Grab(w->SectionPanel).ShownPixels(), 2000);
    // Over the lower right bar: the mark is red.
    restAt(b[2] - c - 0.01, b[1] + c);
    EXPECT_TRUE(GrabToPng(w->SectionPanel, VboPicture("placing-tool-refused"))) << VboPicture("placing-tool-refused");
    w->Free();
    Application->ProcessMessages();
  }
  owners::ColumnSectionFactory = saved;
}
