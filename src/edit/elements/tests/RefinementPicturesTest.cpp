// The refinement dialogs, the refinement palette and a quadrilateral mesh
// refined around a node on an X display: each is written beside the build
// as a picture for a person to look at, and the test checks that each shows
// more than its background.
#include <gtest/gtest.h>

#include <string>

#include "edit/elements/MeshRefinement.h"
#include "edit/elements/frmSurit.h"
#include "edit/elements/frmSuritesMod.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "foundation/settings/ShellHooks.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewKindChange.h"
#include "ui/views/Views.h"

namespace {

// The pictures go into the parent of the binary directory: "ratio" becomes
// elements-refinement-ratio.png there.
std::string RefinementPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../elements-refinement-" + name + ".png";
}

// The name of this fixture is part of the filter that the parent test passes to the child process,
// so renaming one means renaming the other.
struct RefinementPicturesChild : ::testing::Test {
  // Copied while the fixture is constructed, before SetUp replaces the fonts, so TearDown has the
  // right value to put back even when SetUp skips.
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    OpenProgramTexts();
    CreateQuantityObjects();
  }
  // GoogleTest calls this after a skipped SetUp as well, so it is also reached when no texts or
  // quantity objects were made.
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramFonts = fonts;
  }
  // A failed ASSERT leaves only this helper, so the caller goes on and still frees its form.
  // Messages are processed before the grab so that pending painting reaches the picture.
  void Save(TControl* c, const std::string& name) {
    ASSERT_TRUE(WaitUntilShown(c));
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(c, RefinementPicture(name))) << name;
    EXPECT_GE(Grab(c).ShownPixels(), 50) << name << " shows nothing";
  }
};

}  // namespace

// Runs the tests of the fixture above in a child process on a virtual display. A negative code
// means the child could not be run and skips with the reason; any other code but 0 is a failure.
// The first check keeps a child from starting another child.
TEST(RefinementPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("RefinementPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the refinement pictures did not all show on the X display";
}

TEST_F(RefinementPicturesChild, TheTwoDialogsAndThePalette) {
  TfrmSurit1* ratio = NewForm<TfrmSurit1>(nullptr);
  ratio->SetCaption(ProgramText(1153));
  ratio->Show();
  Save(ratio, "ratio");
  ratio->Free();
  TfrmSurit2* size = NewForm<TfrmSurit2>(nullptr);
  size->SetCaption(ProgramText(1165));
  size->Show();
  Save(size, "size");
  size->Free();
  TForm* host = new TForm(nullptr);
  host->SetBounds(30, 30, 420, 80);
  host->Show();
  // The palette gets no button and an empty callback, since it is only drawn here. The host owns
  // it, so freeing the host is enough.
  auto* palette = new TfrmSuritesMod(host, nullptr, {});
  palette->SetParent(host);
  palette->UpdateActions(true, true);
  palette->SetBounds(4, 4, palette->Width(), palette->Height());
  palette->Show();
  Save(host, "palette");
  host->Free();
}

TEST_F(RefinementPicturesChild, AQuadrilateralMeshRefinedAroundANode) {
  // The task manager is created before the desktop and freed after the form that holds it.
  CreateTaskManager();
  TForm* form = new TForm(nullptr);
  form->SetBounds(30, 30, 604, 504);
  auto* desktop = new TModellViewDesktop(form, form);
  desktop->Create();
  form->Show();
  TKorvDataBase& db = *desktop->Database;
  const fixture::TGrid g = fixture::BuildGrid(db, 6, 6, false);
  db.Nodes().Flags().SetFlagState(g.Node(2, 2), kFlagsSelected, true);
  RefineAroundNodes(db, 0.35);
  // The selection is dropped after refining, so that the picture shows the plain mesh.
  db.SelectAll(false);
  if (TViewPanel* v = desktop->ActiveView()) {
    ChangeViewKind(v, 1);  // the plan
    v->SetSwitch(21, 1);
  }
  desktop->FitAllViews();
  desktop->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
  for (int k = 0; k < 5; ++k) Application->ProcessMessages();
  Save(form, "mesh-around-node");
  form->Free();
  FreeTaskManager();
}

TEST_F(RefinementPicturesChild, AMeshRefinedToALargestSide) {
  CreateTaskManager();
  TForm* form = new TForm(nullptr);
  form->SetBounds(30, 30, 604, 504);
  auto* desktop = new TModellViewDesktop(form, form);
  desktop->Create();
  form->Show();
  TKorvDataBase& db = *desktop->Database;
  // Six nodes a side make 5 x 5 = 25 elements, so number 13 is the middle one.
  fixture::BuildGrid(db, 6, 6, false);
  // The middle element and the one right of it: the strips through them follow.
  db.Surfaces().Flags().SetFlagState(13, kFlagsSelected, true);
  db.Surfaces().Flags().SetFlagState(14, kFlagsSelected, true);
  // A side of 1 with a limit of 0.3 needs four parts of 0.25; three would be 0.333 and too long.
  RefineToLargestSide(db, 0.3);
  db.SelectAll(false);
  if (TViewPanel* v = desktop->ActiveView()) {
    ChangeViewKind(v, 1);  // the plan
    v->SetSwitch(21, 1);
  }
  desktop->FitAllViews();
  desktop->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
  for (int k = 0; k < 5; ++k) Application->ProcessMessages();
  Save(form, "mesh-largest-side");
  form->Free();
  FreeTaskManager();
}
