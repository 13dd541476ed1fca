// An engineer's model with dimension lines of every kind, written through the dimension table, opens in the
// real main window and shows them in plan, elevation and perspective views; hiding their layer hides them,
// and the model saved and reopened draws them the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/background/GeomList.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

constexpr TColor kDimBlue = 0xFF0000;

TDimensionRec Dim(uint8_t kind, int32_t layer, uint8_t mark) {
  TDimensionRec r{};
  r.Kind = kind;
  r.Layer = layer;
  r.Color = int32_t(kDimBlue);
  r.Mark = mark;
  r.Plane = 2;
  r.Coord = 1;
  r.Offset = -1;
  r.Gap = r.EndX = r.EndY = r.TextGap = 0.001f;
  r.TickSize = 0.004f;
  r.MainPenWidth = r.ExtPenWidth = 0.5f;
  r.MainPenStyle = r.ExtPenStyle = -2;
  return r;
}

// Every record's bytes and text.
std::string Records(const TDBDimensionObj& dims) {
  std::string s;
  for (int64_t i = 1; i <= dims.Count(); ++i) {
    TDimensionRec r{};
    dims.GetDimension(i, r);
    s.append(reinterpret_cast<const char*>(&r), sizeof r);
    s += dims.GetText(i) + "|";
  }
  return s;
}

class DimensionUseCase : public ShownMainWindow {
 protected:
  std::string SettingsFileName() const override { return "User_dims.ini"; }
  int pictures_ = 0;

  // Blue pixels of view 1 of the given kind, fitted and painted.
  int Shown(uint8_t kind) {
    TViewPanel* v = window_->Desktop->View(1);
    v->SetViewKind(kind);
    for (int pass = 0; pass < 2; ++pass) {  // the second fit knows the first picture's extents
      v->FitView(true, false);
      v->Repaint();
      Application->ProcessMessages();
    }
    std::unique_ptr<TBitmap> picture = v->GetBitmap();
    if (!picture) return -1;
    picture->SaveToPng(std::string(KORVAN_BIN_DIR) + "/../dimensions-use-" + std::to_string(++pictures_) + "-" +
                       std::to_string(kind) + ".png");
    int n = 0;
    for (int y = 0; y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x) n += (picture->Canvas().Pixel(x, y) & 0xFFFFFF) == kDimBlue;
    return n;
  }
  void ShowLayer(int32_t layer, bool on) {
    TViewPanel* v = window_->Desktop->View(1);
    while (v->LayerVisible.Count() < layer) v->LayerVisible.Add(false);
    v->LayerVisible.SetValue(layer, on);
    v->SetSwitch(swOwnLayersShown, 1);
    v->Invalidate({0, 1});
  }
};

}  // namespace

TEST_F(DimensionUseCase, EveryKindShowsInEachViewHidesWithItsLayerAndReopensTheSame) {
  TKorvDataBase& db = Db();
  for (TCoordRec p : {TCoordRec{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 0, 3}}) db.Nodes().AddNode(p, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  fixture::AddLine(db, 2, 3);
  fixture::AddLine(db, 1, 4);
  TGeomList& bg = db.Background();
  const int32_t layer = bg.AddLayer(0, "Dimensions", 0, 0, 0.25f, 1);
  bg.UserLayers().Add(layer);
  TDBDimensionObj& dims = db.Dimensions();
  TDimensionRec along = Dim(dkAligned, layer, 2);  // in plan
  along.Ref1 = 1, along.Ref2 = 2;
  dims.AddDimension(along, "\xE2\x80\xA1");
  TDimensionRec up = Dim(dkAligned, layer, 3);  // in elevation
  up.Ref1 = 1, up.Ref2 = 4;
  up.Plane = 1;
  dims.AddDimension(up, "\xE2\x80\xA1");
  TDimensionRec ortho = Dim(dkOrthogonal, layer, 0);
  ortho.Ref1 = 1, ortho.Ref2 = 3;
  ortho.Plane = 3;
  dims.AddDimension(ortho, "dX = \xE2\x80\xA1");
  TDimensionRec angle = Dim(dkAngle, layer, 5);
  angle.Ref1 = 1, angle.Ref2 = 2, angle.Ref3 = 2, angle.Ref4 = 3;
  angle.Plane = 0;
  angle.Offset = 1;
  dims.AddDimension(angle, "\xE2\x80\xA1");
  TDimensionRec plan = Dim(dkPlanLevel, layer, 10);
  plan.Ref1 = 3;
  plan.Ref2 = daNode;
  dims.AddDimension(plan, "");
  TDimensionRec elevation = Dim(dkElevationLevel, layer, 16);
  elevation.Ref1 = 4;
  elevation.Ref2 = daNode;
  elevation.LabelDX = 5;
  dims.AddDimension(elevation, "");
  TDimensionRec note = Dim(dkAnnotation, layer, 21);
  SetDimPoint(note, 1, {3, 2, 0});
  note.Ref2 = daLine1;
  note.Coord = 0;
  note.LabelDX = 10;
  note.LabelDY = 6;
  dims.AddDimension(note, "\r\nSlab edge");
  for (int64_t i = 1; i <= dims.Count(); ++i) dims.RefreshPoints(i);
  ASSERT_EQ(dims.Count(), 7);

  // Saved and opened: the model as the user gets it from a file.
  TTestResponder r;
  const std::string file = folder_.File("Dimensions.kvs");
  auto saveAndOpen = [&] {
    r.FileNames = {file};
    window_->Action("acMentesNevvel")->Execute();
    r.FileNames = {file};
    window_->Action("acBetolt")->Execute();
  };
  saveAndOpen();
  ASSERT_EQ(Db().Dimensions().Count(), 7);
  ShowLayer(layer, true);
  const int planShown = Shown(kViewXY), elevationShown = Shown(kViewXZ), perspectiveShown = Shown(kViewPersp);
  EXPECT_GT(planShown, 150);
  EXPECT_GT(elevationShown, 60);
  EXPECT_GT(perspectiveShown, 60);
  // The view's labels pass writes the texts: values, the level marks' and the annotation's.
  {
    TViewPanel* v = window_->Desktop->View(1);
    v->SetViewKind(kViewXY);
    TRecordingDevice texts(800, 600);
    v->Drawing->DrawOn(&texts, v, kPartLabels);
    EXPECT_TRUE(texts.Count("Text 'Slab edge'") == 1 && texts.Count("Text '") >= 4) << texts.log.size();
  }
  // Hiding their layer hides them all.
  ShowLayer(layer, false);
  EXPECT_EQ(Shown(kViewXY), 0);
  EXPECT_EQ(Shown(kViewPersp), 0);
  ShowLayer(layer, true);

  const std::string table = Records(Db().Dimensions());
  saveAndOpen();
  ASSERT_EQ(Db().Dimensions().Count(), 7);
  EXPECT_EQ(Records(Db().Dimensions()), table);
  ShowLayer(layer, true);
  EXPECT_EQ(Shown(kViewXY), planShown) << "the reopened model draws its dimensions the same";
  EXPECT_EQ(Shown(kViewXZ), elevationShown);
}
