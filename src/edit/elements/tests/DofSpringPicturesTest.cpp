// The degrees-of-freedom dialog (presets and prescribed displacements) and
// the spring dialog in each of its direction modes on an X display: each is
// written beside the build as a picture for a person to look at, and the
// test checks that each shows more than its background.
#include <gtest/gtest.h>

#include <string>

#include "edit/elements/frmRugo.h"
#include "edit/elements/frmSzabFok.h"
#include "edit/geometry/tests/GeometryTestModel.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitSystem.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/tests/TextsModelFixture.h"
#include "ui/controls/LabelMertek.h"

namespace {

// These tests do their work only inside the process started on the virtual display; in an ordinary
// run they skip themselves.
struct DofSpringPicturesChild : ::testing::Test {
  // Saved when the object is made, not in SetUp, because TearDown writes it back even after SetUp
  // has skipped.
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    // Fixed default fonts keep the pictures independent of the settings on the machine.
    ProgramFonts = TKorvIniFile::DefaultFonts();
    OpenProgramTexts();
    CreateQuantityObjects();
    ApplyUnitSystem();
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramFonts = fonts;
  }
  void Save(TControl* c, const std::string& name) {
    ASSERT_TRUE(WaitUntilShown(c));
    // A shown window may still have painting to do; a few rounds of messages let it finish before
    // the picture is taken.
    for (int k = 0; k < 3; ++k) Application->ProcessMessages();
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../elements-" + name + ".png";
    EXPECT_TRUE(GrabToPng(c, file)) << name;
    // Fifty pixels is a low bar: it catches an empty window and leaves the looks to a person.
    EXPECT_GE(Grab(c).ShownPixels(), 50) << name << " shows nothing";
  }
};

}  // namespace

TEST(DofSpringPictures, OnAnXDisplay) {
  // Without this check the child process would start a child of its own.
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("DofSpringPicturesChild.*", why);
  // A negative code means the child could not be run at all, which skips the test; a positive one
  // comes from failing dialogs and fails it.
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the dialogs did not all show on the X display";
}

TEST_F(DofSpringPicturesChild, TheDegreesOfFreedomDialogWithItsPrescribedValues) {
  // Set before the dialog is made. With three decimals the settlement of -0.012 shows in full,
  // where two would round it to -0.01.
  GetQuantityObject(28)->Decimals = 3;  // displacements as a person would set them
  TfrmSzabFok* d = NewForm<TfrmSzabFok>(nullptr);
  // Supports with a settlement in ez, differing on qx.
  d->CodeToShow = "111200";
  d->SetPrescribed({0, 0, -0.012f, 0, 0, 0});
  d->Show();
  d->lbSzabad->SetItemIndex(6);
  Save(d, "dof-dialog");
  d->Free();
}

TEST_F(DofSpringPicturesChild, TheSpringDialogInEachDirectionMode) {
  TTestResponder answers;  // no message box waits for a person
  TKorvDataBase db;
  db.Create();
  // The reference items name the open model's references.
  TTextsModel context;
  context.db = &db;
  // The context is a local object that the program texts reach through a pointer, so it is taken
  // away again before the function ends.
  SetTextContext(&context);
  const int32_t a = int32_t(db.Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t b = int32_t(db.Nodes().AddNode({0, 0, 1}, 0, false, 0));
  const int32_t line = int32_t(fixture::AddLine(db, a, b, lkPlain));
  db.Lines().SetFlag(line, kFlagsSelected, true);
  const int32_t beam = geomtest::LineBetween(db, 3, 0, 6, 0, lkBeam);
  const int32_t nx = int32_t(db.Nodes().AddNode({4, 0, 0}, 0, false, 0));
  const int32_t nz = int32_t(db.Nodes().AddNode({0, 4, 0}, 0, false, 0));
  TReferenceRec vec{};
  vec.Kind = rkVector;
  vec.P2 = TVector3{1, 0, 0};
  db.References().AddReference(vec);
  TReferenceRec point{};
  point.Kind = rkPoint;
  point.P1 = TVector3{0, 4, 0};
  db.References().AddReference(point);
  TReferenceRec side{};
  side.Kind = rkVector;
  side.P2 = TVector3{0, 1, 0};
  db.References().AddReference(side);
  const char* const names[5] = {"global", "geometry", "references", "element", "nodes"};
  // The mode doubles as the index of the picture's name, so the names must stay in the order of
  // the modes.
  for (int32_t mode = 0; mode <= 4; ++mode) {
    TfrmRugo* d = NewForm<TfrmRugo>(nullptr);
    d->Model = &db;
    // Everything a direction can be taken from is declared present, so that no mode is ruled out
    // for want of it.
    d->HasReferences = d->HasElements = d->HasNodes = true;
    d->Mode = 0;
    for (size_t k = 0; k < 6; ++k) {
      d->Stiffness[k]->ClearValues();
      d->Stiffness[k]->AddValue(0);
      // The first three stiffnesses are the translations and get 10000, the rotations 500. Each
      // list also offers 0 as its first item.
      d->Stiffness[k]->AddValue(k < 3 ? 1e4 : 500);
      d->Stiffness[k]->UpdateComboItems();
    }
    // Positions in the lists just filled: the translations show 10000 and the rotations 0.
    d->Def.StiffnessItems = {1, 1, 1, 0, 0, 0};
    d->Show();
    // The element and the two nodes are given before the mode is set, so the element and nodes
    // modes have something to show.
    d->Current.Element = beam;
    d->Current.NodeX = nx;
    d->Current.NodeZ = nz;
    d->SetDirMode(mode);
    d->LimitBox[0]->SetChecked(true);
    d->Limit[0]->SetValueExt(250);
    d->UpdateOk();
    Save(d, std::string("spring-dialog-") + names[mode]);
    // Read back after the picture, which proves that the dialog took the mode and did not fall
    // back to another.
    EXPECT_EQ(d->GetDirMode(), mode);
    d->Free();
  }
  SetTextContext(nullptr);
}
