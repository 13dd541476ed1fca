// An engineer analyses a frame with the analysis action of the real main
// window and sets a view to its displacements: the view draws them with the
// displacement drawing, its deformed shape and values on the view's picture.
#include <gtest/gtest.h>

#include <string>

#include "analysis/CalcWindow.h"
#include "display/DrawElmozd.h"
#include "display/ResultDrawings.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ModelRecords.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

class DisplacementUse : public AnalysedWindowUse {
 protected:
  std::string SettingsFileName() const override { return "User_displacements.ini"; }
};

}  // namespace

TEST_F(DisplacementUse, AnAnalysedFramesViewDrawsItsDeformedShape) {
  analysed::BuildFrame(Db());
  // A soft steel, so that the frame's displacements read in metres.
  TMaterialRec soft{};
  Db().Materials().GetMaterial(1, soft);
  soft.Ex = 2.1e5;
  Db().Materials().PutMaterial(1, soft);
  TTestResponder r;
  r.FileNames = {folder_.File("Frame.kvs")};
  window_->Action("acMentesNevvel")->Execute();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  Application->ProcessMessages();
  window_->UpdateAllActions();
  TAction* analyse = window_->Action("acStatikaI");
  ASSERT_TRUE(analyse->Enabled());
  analyse->Execute();
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_NE(Db().ResultSets(), nullptr);
  // The run moved the view to the results, which worked out their scales:
  // dropped here, the drawing below is seen to work them out itself.
  EXPECT_GT(Val(Db().ModelSettings.ResultScales[7 - 1]), 0.0f);
  Db().ResetResultScales();
  for (int32_t id = 1; id <= 8; ++id) ASSERT_EQ(Val(Db().ModelSettings.ResultScales[id - 1]), 0.0f) << id;

  // The analysis lands on the static page, whose idle task turns the view
  // over to the linear results.
  TViewPanel* view = window_->Desktop->View(1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(window_->ActivePageIndex(), kFirstResultPage);
  EXPECT_EQ(view->AnalysisKind, 1);
  view->SetResultCase(1, 1, true, 0, 1);
  view->SetComponent(3);
  view->SetDisplayKind(1);
  view->SetSwitch(31, 1);
  view->ChooseDrawingKind();
  ASSERT_EQ(view->DrawingKind, 1);
  ASSERT_NE(dynamic_cast<TDrawElmozd*>(view->Drawing.get()), nullptr);
  view->FitView(true, false);
  view->Repaint();
  Application->ProcessMessages();
  // The drawing asked for the displacements: the view holds node 2's.
  ASSERT_GE(view->NodeValues.Count(), Db().Nodes().Count());
  EXPECT_LT(view->NodeValues.GetValue(2), 0.0f);
  // ... and their drawing scale, which takes node 2 off the model.
  const float scale = Val(Db().ModelSettings.ResultScales[7 - 1]);
  EXPECT_GT(scale, 0.0f);
  EXPECT_FLOAT_EQ(view->DeformationScale(), scale);
  EXPECT_LT(double(view->NodeValues.GetValue(2)) * scale, -1e-3) << "the deformed shape lies on the model";
  std::unique_ptr<TBitmap> picture = view->GetBitmap();
  picture->SaveToPng("/tmp/disp1_use.png");
  ASSERT_NE(picture, nullptr);
  // The picture holds plain colours.
  const TColor deformed = DrawColor(kDeformedColour) & 0xFFFFFF;
  int shown = 0;
  for (int y = 0; y < picture->Height(); ++y)
    for (int x = 0; x < picture->Width(); ++x) shown += (picture->Canvas().Pixel(x, y) & 0xFFFFFF) == deformed;
  EXPECT_GT(shown, 20);
}
