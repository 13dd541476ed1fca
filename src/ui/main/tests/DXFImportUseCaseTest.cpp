// An engineer imports a DXF drawing in millimetres through the main
// window's Import command: first beside the model as a background drawing
// (the dialog opening in background mode and offering add, then for the
// drawing already loaded only overwrite), then into the model as nodes and
// lines (add preselected). Each import is one undo step named after its
// file; a cancelled dialog and a damaged file record nothing and change
// nothing, the damaged one with a message.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/import/DXFPlacingTask.h"
#include "exchange/import/ImportTasks.h"
#include "exchange/import/frDXFImport.h"
#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/FrameBox.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/DesktopUndo.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"

namespace {

// In millimetres: a line ending 3 mm short of a quarter arc of radius 1000
// and a line starting 8 mm beyond the arc's end; in the model, 10 nodes and
// 8 lines (see the exchange tests for the working).
const std::string kDxfUseDrawing =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nWalls\n10\n0\n20\n0\n30\n0\n11\n1997\n21\n0\n31\n0\n"
    "0\nARC\n8\nWalls\n10\n2000\n20\n1000\n30\n0\n40\n1000\n50\n270\n51\n360\n"
    "0\nLINE\n8\nWalls\n10\n3000\n20\n1008\n30\n0\n11\n3000\n21\n2000\n31\n0\n"
    "0\nENDSEC\n0\nEOF\n";

// What the dialog offered when it was shown.
struct DxfUseOffer {
  bool background = false, overwriteEnabled = false, addEnabled = false, overwrite = false;
};

class DXFImportUseCase : public ProgramUnitsWindow {
 protected:
  std::string SettingsFileName() const override { return "User_dxfimport.ini"; }
  // The Import command answered with the file and the DXF options answered
  // in millimetres, into the model or as background, OK or cancelled.
  void ImportDxf(const std::string& file, bool intoModel, bool ok = true) {
    responder_.FileNames = {file};
    shown_ = 0;
    responder_.OnShowModal = [this, intoModel, ok](TForm& form) {
      auto* dxf = dynamic_cast<TfrmDXFImport*>(&form);
      if (!dxf) return int(mrCancel);
      ++shown_;
      offer_ = {dxf->rbHatAbr->Checked(), dxf->rbFelulir->Enabled(), dxf->rbBovit->Enabled(),
                dxf->rbFelulir->Checked()};
      caption_ = dxf->Caption();
      dxf->SetLengthUnit(1);
      if (intoModel) dxf->rbAktHal->SetChecked(true);
      intoModelOffer_ = {false, dxf->rbFelulir->Enabled(), dxf->rbBovit->Enabled(), dxf->rbFelulir->Checked()};
      return int(ok ? mrOk : mrCancel);
    };
    Run("acImport");
    Application->ProcessMessages();
    responder_.OnShowModal = nullptr;
  }
  std::string NewestUndoName() const {
    std::string name;
    TDesktopUndo& undo = window_->Desktop->Undo();
    if (window_->Desktop->CanUndo()) name = undo.GetUndoStepName(undo.History().Position());
    return name;
  }
  // Nodes, lines, background drawings, background lines and arcs.
  std::vector<int64_t> Counts() const {
    TGeomList& bg = Db().Background();
    return {Db().Nodes().Count(), Db().Lines().Count(), bg.DXFFiles().Count(), bg.Lines().Count(),
            bg.Arcs().Count()};
  }
  // What the placing cursor draws with its mark at (4, 2, 0): the points of
  // each figure, recorded by a metafile canvas (MoveTo and LineTo pairs
  // count as figures of two points).
  std::vector<std::vector<TPoint>> DxfUseCursorFigures(TDXFElhelyezoTaszk& t) {
    auto* cursor = dynamic_cast<TDXFCursor*>(t.AuxCursor());
    if (!cursor) return {};
    cursor->SetMark({4, 2, 0});
    // The pixels of the moved arc's ends, (2, 0, 0) and (3, 1, 0) in the drawing.
    for (int k = 0; k < 2; ++k)
      cursor->PointToPixel({5.0 + k, 2.0 + k, 0}, arcEndPixels_[k].x, arcEndPixels_[k].y);
    TMetafile picture;
    {
      TMetafileCanvas canvas(picture, nullptr);
      cursor->DrawOn(canvas);
    }
    std::vector<std::vector<TPoint>> figures;
    TPoint at{};
    cursorPens_.clear();
    for (const TMetaRecord& r : picture.Records()) {
      if (r.Op == TMetaOp::Pen) cursorPens_.push_back(r.Color);
      if (r.Op == TMetaOp::MoveTo && !r.Pts.empty()) at = r.Pts[0];
      if (r.Op == TMetaOp::LineTo && !r.Pts.empty()) figures.push_back({at, r.Pts.back()}), at = r.Pts.back();
      if (r.Op == TMetaOp::Polyline || r.Op == TMetaOp::Rectangle) figures.push_back(r.Pts);
    }
    return figures;
  }
  TPoint arcEndPixels_[2]{};
  // The pen colours the cursor's last drawing set, in order.
  std::vector<TColor> cursorPens_;
  TTestResponder responder_;
  int shown_ = 0;
  DxfUseOffer offer_, intoModelOffer_;
  std::string caption_;
};

TEST_F(DXFImportUseCase, ADrawingBesideTheModelThenIntoItIsOneUndoStepEach) {
  const std::string file = folder_.File("Plan.DXF");
  std::ofstream(file, std::ios::binary) << kDxfUseDrawing;
  using C = std::vector<int64_t>;
  ASSERT_EQ(Counts(), (C{0, 0, 0, 0, 0}));
  const std::string undoBefore = NewestUndoName();
  const std::string undoName = ProgramText(kTextDXFImportUndo) + " (" + file + ")";

  // Cancelled: nothing recorded, nothing changed.
  ImportDxf(file, false, false);
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(Counts(), (C{0, 0, 0, 0, 0}));
  EXPECT_EQ(NewestUndoName(), undoBefore);

  // As a background drawing: the dialog opened in background mode with
  // only add offered.
  ImportDxf(file, false);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_NE(caption_.find("Plan.DXF"), std::string::npos) << caption_;
  EXPECT_TRUE(offer_.background);
  EXPECT_FALSE(offer_.overwriteEnabled);
  EXPECT_TRUE(offer_.addEnabled);
  EXPECT_FALSE(offer_.overwrite);
  ASSERT_EQ(Counts(), (C{0, 0, 1, 2, 1}));
  EXPECT_EQ(NewestUndoName(), undoName);

  // Loaded already: only overwrite is offered, and it replaces the drawing.
  ImportDxf(file, false);
  EXPECT_TRUE(offer_.background);
  EXPECT_TRUE(offer_.overwriteEnabled);
  EXPECT_FALSE(offer_.addEnabled);
  EXPECT_TRUE(offer_.overwrite);
  ASSERT_EQ(Counts(), (C{0, 0, 1, 2, 1}));

  // Into the model: both loading modes offered, add preselected.
  ImportDxf(file, true);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_TRUE(intoModelOffer_.overwriteEnabled);
  EXPECT_TRUE(intoModelOffer_.addEnabled);
  EXPECT_FALSE(intoModelOffer_.overwrite);
  ASSERT_EQ(Counts(), (C{10, 8, 1, 2, 1}));
  EXPECT_EQ(NewestUndoName(), undoName);

  // A damaged file says so and changes nothing.
  const std::string broken = folder_.File("broken.dxf");
  std::ofstream(broken, std::ios::binary) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nWalls\n10\nnot a number\n";
  ImportDxf(broken, true);
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(ShownWindowBoxes().size(), 1u);
  EXPECT_EQ(Counts(), (C{10, 8, 1, 2, 1}));
  EXPECT_EQ(NewestUndoName(), undoName);

  // Undo takes each import back whole.
  Run("acUndo");
  EXPECT_EQ(Counts(), (C{0, 0, 1, 2, 1}));
  Run("acUndo");
  EXPECT_EQ(Counts(), (C{0, 0, 1, 2, 1}));
  Run("acUndo");
  EXPECT_EQ(Counts(), (C{0, 0, 0, 0, 0}));
  EXPECT_EQ(NewestUndoName(), undoBefore);
}

TEST_F(DXFImportUseCase, OnTheXZPlaneTheActiveViewTurnsToXZAndTheDrawingsYBecomesZ) {
  const std::string file = folder_.File("Elevation.dxf");
  std::ofstream(file, std::ios::binary) << kDxfUseDrawing;
  responder_.FileNames = {file};
  responder_.OnShowModal = [](TForm& form) {
    auto* dxf = dynamic_cast<TfrmDXFImport*>(&form);
    if (!dxf) return int(mrCancel);
    dxf->SetLengthUnit(1);
    dxf->rbAktHal->SetChecked(true);
    dxf->cbBasePlane->SetChecked(true);
    dxf->rbXZ->SetChecked(true);
    return int(mrOk);
  };
  Run("acImport");
  Application->ProcessMessages();
  responder_.OnShowModal = nullptr;
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_NE(window_->Desktop->ActiveView(), nullptr);
  EXPECT_EQ(window_->Desktop->ActiveView()->GetViewKind(), 0);
  ASSERT_EQ(Db().Nodes().Count(), 10);
  // The second line's far end, (3000, 2000) mm in the drawing.
  bool found = false;
  for (int64_t n = 1; n <= Db().Nodes().Count(); ++n) {
    TVector3 p;
    Db().Nodes().GetCoord(n, p);
    found = found || (std::fabs(p.x - 3) < 1e-9 && std::fabs(p.y) < 1e-9 && std::fabs(p.z - 2) < 1e-9);
  }
  EXPECT_TRUE(found);
}

TEST_F(DXFImportUseCase, ADrawingPlacedByTwoPicksMovesByTheirDifferenceAndACancelKeepsTheOldOne) {
  const std::string file = folder_.File("Placed.dxf");
  std::ofstream(file, std::ios::binary) << kDxfUseDrawing;
  ImportDxf(file, false);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_EQ(shown_, 1);
  TGeomList& bg = Db().Background();
  ASSERT_EQ(bg.DXFFiles().Count(), 1);
  const std::string undoFirst = NewestUndoName();
  auto tempLayers = [&bg] {
    int32_t n = 0;
    for (int32_t i = 1; i <= int32_t(bg.Layers().Count()); ++i) {
      TLayerRec r;
      bg.Layers().GetLayer(i, r);
      if (r.Name.Get().rfind("TempLayer", 0) == 0) ++n;
    }
    return n;
  };
  // The picks: (1, 0, 0) then (11, 5, 0), or Esc at the first.
  bool cancel = true;
  int picks = 0, previewTemp = 0;
  std::vector<std::vector<TPoint>> drawnAfterFirstPick;
  // The pen colours of the cursor before and after the first pick.
  std::vector<TColor> drawnPens[2];
  size_t previewFiles = 0;
  struct PumpReset {
    ~PumpReset() { TDXFImportTaszk::PlacingPump() = nullptr; }
  } pumpReset;
  TDXFImportTaszk::PlacingPump() = [&] {
    auto* t = dynamic_cast<TDXFElhelyezoTaszk*>(TaskManager->CurrentTask);
    if (!t) return false;
    // In the X-Y view the base point is the drawing's point of the least
    // x + y, the origin; the box reaches (3, 2, 0).
    EXPECT_DOUBLE_EQ(t->BoxMax.x, 3.0);
    EXPECT_DOUBLE_EQ(t->BoxMax.y, 2.0);
    previewTemp = tempLayers();

    previewFiles = size_t(bg.DXFFiles().Count());
    if (cancel) {
      t->Cancel();
    } else {
      if (picks <= 1) {
        std::vector<std::vector<TPoint>> figures = DxfUseCursorFigures(*t);
        drawnPens[picks] = cursorPens_;
        if (picks == 1) drawnAfterFirstPick = std::move(figures);
      }
      t->Identifier()->Clear();
      t->AuxCursor()->SetMark(picks == 0 ? TVector3{1, 0, 0} : TVector3{11, 5, 0});
      t->Execute();
    }
    ++picks;
    Application->ProcessMessages();
    return true;
  };
  auto importPlaced = [this, &file](bool intoModel = false) {
    responder_.FileNames = {file};
    responder_.OnShowModal = [intoModel](TForm& form) {
      auto* dxf = dynamic_cast<TfrmDXFImport*>(&form);
      if (!dxf) return int(mrCancel);
      dxf->SetLengthUnit(1);
      if (intoModel) dxf->rbAktHal->SetChecked(true);
      dxf->cbBasePlane->SetChecked(true);
      dxf->rbXY->SetChecked(true);
      dxf->btnElhelyezesClick();
      return int(mrOk);
    };
    Run("acImport");
    Application->ProcessMessages();
    responder_.OnShowModal = nullptr;
  };
  // Esc: the drawing of the same file stays, the temporary layers go, no
  // undo step.
  importPlaced();
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(previewTemp, 1);
  EXPECT_EQ(previewFiles, 2u);
  EXPECT_EQ(bg.DXFFiles().Count(), 1);
  EXPECT_EQ(tempLayers(), 0);
  EXPECT_EQ(NewestUndoName(), undoFirst);

  // Two picks: the drawing replaces the old one moved by (10, 5, 0).
  cancel = false;
  picks = 0;
  importPlaced();
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_EQ(picks, 2);
  EXPECT_EQ(tempLayers(), 0);
  ASSERT_EQ(bg.DXFFiles().Count(), 1);
  const TVector3 offset = bg.DXFFiles().GetItem(0)->Offset;
  EXPECT_DOUBLE_EQ(offset.x, 10.0);
  EXPECT_DOUBLE_EQ(offset.y, 5.0);
  EXPECT_DOUBLE_EQ(offset.z, 0.0);
  EXPECT_TRUE(bg.Layers().IndexOfName("Walls") > 0);
  EXPECT_EQ(bg.Lines().Count(), 2);
  EXPECT_EQ(bg.Arcs().Count(), 1);
  EXPECT_EQ(NewestUndoName(), ProgramText(kTextDXFImportUndo) + " (" + file + ")");
  // Between the picks the cursor, at (4, 2, 0) after the first pick at
  // (1, 0, 0), drew the drawing moved by (3, 2, 0) as it has it: its two
  // lines and its arc, the arc as one run of joined chords from (2, 0, 0) to
  // (3, 1, 0), and nothing else.
  ASSERT_EQ(drawnAfterFirstPick.size(), 3u);
  const std::vector<TPoint>* arc = nullptr;
  for (const auto& run : drawnAfterFirstPick)
    if (run.size() > 2) arc = &run;
  ASSERT_NE(arc, nullptr);
  EXPECT_GE(arc->size(), 5u);
  EXPECT_EQ(arc->front(), arcEndPixels_[0]);
  EXPECT_EQ(arc->back(), arcEndPixels_[1]);
  for (const auto& run : drawnAfterFirstPick) {
    if (&run == arc) continue;
    EXPECT_EQ(run.size(), 2u);
  }
  // The cross before the first pick in the tools' marker colour, the
  // background drawing after it in the background layers' colour.
  using Pens = std::vector<TColor>;
  EXPECT_EQ(drawnPens[0], (Pens{ViewDrawColor(TDXFCursor::kMarkerEntry)}));
  EXPECT_EQ(drawnPens[1], (Pens{ViewDrawColor(kBackgroundLayerColorEntry)}));
  Run("acUndo");
  EXPECT_EQ(bg.DXFFiles().Count(), 1);
  EXPECT_DOUBLE_EQ(bg.DXFFiles().GetItem(0)->Offset.x, 0.0);

  // Into the model: the drawing's origin lands on (10, 5, 0) and the second
  // line's far end, (3, 2, 0) in the drawing, on (13, 7, 0).
  picks = 0;
  importPlaced(true);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_EQ(picks, 2);
  EXPECT_EQ(tempLayers(), 0);
  // A drawing going into the model follows the cursor as the tools' shapes.
  EXPECT_EQ(drawnPens[1], (std::vector<TColor>{ViewDrawColor(TDXFCursor::kShapeEntry)}));
  ASSERT_EQ(Db().Nodes().Count(), 10);
  int32_t found = 0;
  for (int64_t n = 1; n <= Db().Nodes().Count(); ++n) {
    TVector3 p;
    Db().Nodes().GetCoord(n, p);
    for (const TVector3& q : {TVector3{10, 5, 0}, TVector3{13, 7, 0}})
      if (std::fabs(p.x - q.x) < 1e-9 && std::fabs(p.y - q.y) < 1e-9 && std::fabs(p.z - q.z) < 1e-9) ++found;
  }
  EXPECT_EQ(found, 2);
}

TEST_F(DXFImportUseCase, TheBasePlaneChoosesThePlaneCodeAndItsPicture) {
  TfrmDXFImport* d = NewForm<TfrmDXFImport>(nullptr);
  d->FormShow(nullptr);
  // Defaults: metres, 0.05 m and 0.005 m, no base plane.
  EXPECT_EQ(d->LengthUnit(), 4);
  EXPECT_DOUBLE_EQ(d->MaxDeviation(), 0.05);
  EXPECT_DOUBLE_EQ(d->Tolerance(), 0.005);
  EXPECT_EQ(d->GetPlane(), 3);
  EXPECT_FALSE(d->rbXY->Enabled());
  EXPECT_EQ(d->FrameBox1->ImageIndex(), -1);
  const struct {
    TRadioButton* radio;
    int32_t plane, image;
  } rows[] = {{nullptr, 1, 0}, {d->rbXZ, 0, 1}, {d->rbYZ, 2, 2}, {d->rbXY, 1, 0}};
  // Checking the box checks X-Y; then each radio in turn.
  d->cbBasePlane->SetChecked(true);
  for (const auto& r : rows) {
    if (r.radio) r.radio->SetChecked(true);
    EXPECT_TRUE(d->rbXZ->Enabled());
    EXPECT_EQ(d->GetPlane(), r.plane);
    EXPECT_EQ(d->FrameBox1->ImageIndex(), r.image);
  }
  d->cbBasePlane->SetChecked(false);
  EXPECT_EQ(d->GetPlane(), 3);
  EXPECT_FALSE(d->rbYZ->Enabled());
  EXPECT_EQ(d->FrameBox1->ImageIndex(), -1);
  d->Free();
}

}  // namespace
