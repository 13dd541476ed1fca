// The rubber figures of the section editor's drawing and geometry tools on an
// X display, written as pictures for a person to look at: a solid polygon
// whose next side would cross an earlier one (dotted, in the error colour),
// a rotation with its arc and three copies, and a mirror axis across the
// panel. The test checks that each picture shows more than its background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "edit/sections/SzelvGeomTaszk.h"
#include "edit/sections/SzelvPolygonTaszk.h"
#include "edit/sections/tests/SzelvToolDesk.h"
#include "platform/vcl/TestResponder.h"
#include "ui/tasks/KoordObj.h"

namespace {

struct SzelvToolPicturesChild : SzelvToolDesk {
  std::unique_ptr<TKoordObj> coord;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    SzelvToolDesk::SetUp();
    coord = std::make_unique<TKoordObj>();
    TViewSettingsRec s = state.Settings();
    s.Flag91 = 1;  // the automatic overlap check colours what crosses
    state.SetSettings(s);
    ASSERT_TRUE(WaitUntilShown(form));
    panel->SetBounds(0, 0, 600, 400);
    Application->ProcessMessages();
    panel->Projector()->SetWindow(-2, -2, 6, 3);
    Application->ProcessMessages();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    SzelvToolDesk::TearDown();
    coord.reset();
  }
  static std::string Folder() {
    const char* dir = std::getenv("KORVAN_PICTURES_DIR");
    const std::string folder = dir ? std::string(dir) : std::string("/tmp/p88-pics");
    std::filesystem::create_directories(folder);
    return folder;
  }
  void Click(TTaskObj* t, double h, double v) {
    coord->CurrentPoint = TVector3{0, h, v};
    t->Execute();
  }
  // The pointer moved onto a section point: the tool's cursor follows and
  // draws its figure.
  void MoveTo(TTaskObj* t, double h, double v) {
    coord->CurrentPoint = TVector3{0, h, v};
    int32_t px = 0, py = 0;
    ASSERT_TRUE(t->AuxCursor()->PointToPixel({0, h, v}, px, py));
    for (int k : {6, 0}) {
      t->Cursor()->MoveToPixel(px - k, py - k, true, TShiftState());
      coord->CurrentPoint = TVector3{0, h, v};
      t->AuxCursor()->Point = coord->CurrentPoint;
      Application->ProcessMessages();
    }
    t->AuxCursor()->ShowCursor(false);
    t->AuxCursor()->ShowCursor(true);
    Application->ProcessMessages();
  }
  void Take(const std::string& name) {
    const std::string file = Folder() + "/" + name + ".png";
    EXPECT_TRUE(GrabToPng(panel, file)) << file;
    EXPECT_GE(Grab(panel).ShownPixels(), 200) << file << ": the figure shows nothing";
  }
};

}  // namespace

TEST(SzelvToolPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SzelvToolPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the tools' figures did not show on the X display";
}

TEST_F(SzelvToolPicturesChild, AnInvalidRubberPolygon) {
  auto t = std::make_unique<TSzelvTomorPoligonTaszk>(kSzelvToolLevel);
  TSzelvTomorPoligonTaszk* tool = t.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
  Click(tool, 0, 0);
  Click(tool, 3, 0);
  Click(tool, 3, 2);
  MoveTo(tool, 1.5, -1);
  EXPECT_TRUE(tool->RubberCursor()->Invalid);
  Take("solid-polygon-invalid");
}

TEST_F(SzelvToolPicturesChild, ARotationWithThreeCopies) {
  LoadSolid();
  ApplyModeToPart(state.Sections, 3, kSzelvSelect);
  auto t = std::make_unique<TSzelvenyGeomTaszk>(kSzelvToolLevel, 3, false, true, kSzelvGeomRotate);
  TSzelvenyGeomTaszk* tool = t.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
  Click(tool, 1.5, 0);
  Click(tool, 2.5, 0);
  MoveTo(tool, 1.5 + 0.7, 0.7);
  EXPECT_TRUE(tool->Copies->Turned);
  EXPECT_TRUE(tool->Copies->Checks[0].Wrong) << "the copies cross each other";
  Take("rotation-three-copies");
}

TEST_F(SzelvToolPicturesChild, AMirrorAxisAcrossThePanel) {
  LoadSolid();
  ApplyModeToPart(state.Sections, 3, kSzelvSelect);
  auto t = std::make_unique<TSzelvenyGeomTaszk>(kSzelvToolLevel, 1, false, true, kSzelvGeomMirror);
  TSzelvenyGeomTaszk* tool = t.get();
  ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
  Click(tool, 1.5, -1);
  MoveTo(tool, 1.8, 1);
  EXPECT_FALSE(tool->Copies->Empty);
  Take("mirror-axis");
}
