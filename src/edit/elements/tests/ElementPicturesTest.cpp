// The element dialogs and a meshed slab on an X display: each is written
// beside the build as a picture for a person to look at, and the test
// checks that each shows more than its background.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/ElementStep.h"
#include "edit/elements/MeshCommand.h"
#include "edit/elements/frmCsuklok.h"
#include "edit/elements/frmFelulet.h"
#include "edit/elements/frmRud.h"
#include "edit/elements/frmMesh.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextContext.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewKindChange.h"
#include "ui/views/Views.h"

namespace {

// Builds the element dialogs and a meshed slab and saves each as a picture next to the build
// folder, in two processes. The ordinary test ElementPictures starts the ElementPicturesChild
// tests through RunOnVirtualDisplay and judges them by the exit code. OnVirtualDisplay tells the
// two sides apart: the child tests skip in an ordinary run, and the starting test skips inside the
// child, so it cannot start itself again. Save is the common end of the child tests and needs a
// control that has already been shown.
std::string ElementPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../elements-" + name + ".png";
}

struct ElementPicturesChild : ::testing::Test {
  // Copied when the fixture is constructed, before SetUp can skip or change the fonts. GoogleTest
  // runs TearDown even after a skip in SetUp, so the value to put back has to exist by then.
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    // Default fonts keep the pictures independent of the fonts in the settings.
    ProgramFonts = TKorvIniFile::DefaultFonts();
    OpenProgramTexts();
    CreateQuantityObjects();
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramFonts = fonts;
  }
  // Waits for the window and handles its pending messages before grabbing, since a picture taken
  // earlier could miss the painting. The limit of 50 pixels just tells a drawn control from a
  // blank one. A failed ASSERT leaves this method alone; the calling test carries on and still
  // frees its form.
  void Save(TControl* c, const std::string& name) {
    ASSERT_TRUE(WaitUntilShown(c));
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(c, ElementPicture(name))) << name;
    EXPECT_GE(Grab(c).ShownPixels(), 50) << name << " shows nothing";
  }
};

}  // namespace

TEST(ElementPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ElementPicturesChild.*", why);
  // A negative code means the child could not be run, which skips the test with the reason; other
  // codes are results, and a nonzero one fails.
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the element dialogs did not all show on the X display";
}

TEST_F(ElementPicturesChild, TheMeshSizeDialog) {
  TfrmMesh* d = NewForm<TfrmMesh>(nullptr);
  d->SetMeshSize(0.5);
  d->Show();
  Save(d, "mesh-size");
  d->Free();
}

TEST_F(ElementPicturesChild, TheBarDialogInDefineAndModifyMode) {
  for (const bool modify : {false, true}) {
    TfrmRud* d = NewForm<TfrmRud>(nullptr);
    // There is no task or model behind the dialog here, so the test fills the lists that a tool
    // would otherwise supply.
    for (const char* m : {"C25/30", "S235"}) d->coAnyag->Items()->Add(m);
    for (const char* s : {"HEA 200", "IPE 300"}) d->coSzelv->Items()->Add(s);
    // Modify mode: a vector reference and the local x from the second node.
    d->RefItems = {{ProgramText(2163), 0, 0}, {"R2 (0; 1; 0)", 2, 1}};
    // Matches the second field of the "R2" item above; 0 matches the automatic one.
    d->RefValue = modify ? 2 : 0;
    d->DefMaterial = d->ModMaterial = 1;
    d->DefSection = d->ModSection = 0;
    d->DefKind = d->ModKind = 1;
    d->ModLocalX = modify ? 1 : 0;
    d->ModCodes = {"00000X", "00000X", "000000", "00000X", "000000", "000000", "00000X", "000000"};
    d->HasLineElements = true;
    d->Mode = modify ? 1 : 0;
    d->SingleSelection = modify;
    d->Show();
    Save(d, modify ? "bar-dialog-modify" : "bar-dialog-define");
    d->Free();
  }
}

TEST_F(ElementPicturesChild, TheReleasesDialog) {
  TfrmCsuklok* d = NewForm<TfrmCsuklok>(nullptr);
  d->SetStartCode("0000FX");
  d->SetEndCode("000X00");
  // The F in the start code asks for a stiffness, so the picture shows that field with a value.
  d->lmThy->SetValueExt(5000);
  d->Show();
  Save(d, "releases");
  d->Free();
}

TEST_F(ElementPicturesChild, TheSurfaceAndDomainDialog) {
  const std::vector<TReferenceItem> refs = {{ProgramText(2163), 0, 0}, {"1: vector (0; 1; 0)", 1, 1}};
  for (const bool domain : {false, true}) {
    TfrmFelulet* d = NewForm<TfrmFelulet>(nullptr);
    d->DomainMode = domain;
    for (const char* m : {"C25/30", "C30/37", "S235"}) d->coAnyag->Items()->Add(m);
    d->lmVast->ClearValues();
    for (double t : {0.2, 0.25, 0.3}) d->lmVast->AddValue(t);
    d->lmVast->UpdateComboItems();
    // One list serves both axes in both modes, so the picture has references to show whichever
    // mode is opened.
    d->DefineRefX = d->DefineRefZ = d->ModifyRefX = d->ModifyRefZ = refs;
    d->HasSurfaceElements = true;
    d->DefMaterial = d->ModMaterial = 0;
    d->DefThickItem = d->ModThickItem = 1;
    d->Mode = domain ? 1 : 0;
    d->SingleSelection = domain;
    d->SetCaption(domain ? texts::Fmt(ProgramText(1622), 3) : ProgramText(1620));
    d->Show();
    Save(d, domain ? "domain-dialog-modify" : "surface-dialog-define");
    d->Free();
  }
}

TEST_F(ElementPicturesChild, AMeshedSlabWithAnOpening) {
  // This test uses no desktop fixture, so it creates the task manager before the desktop and frees
  // it after the form that owns the desktop.
  CreateTaskManager();
  TForm* form = new TForm(nullptr);
  form->SetBounds(30, 30, 804, 504);
  auto* desktop = new TModellViewDesktop(form, form);
  desktop->Create();
  form->Show();
  TKorvDataBase& db = *desktop->Database;
  auto loop = [&](const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> n;
    for (const auto& c : corners) n.push_back(int32_t(db.Nodes().AddNode({c[0], c[1], 0}, 0, false, 0)));
    TRegioPoliDataA edges;
    for (size_t k = 0; k < n.size(); ++k)
      edges.push_back({int32_t(fixture::AddLine(db, n[k], n[(k + 1) % n.size()], lkPlain)), 1});
    return edges;
  };
  const int64_t slab = fixture::AddDomain(db, loop({{0, 0}, {10, 0}, {10, 6}, {0, 6}}), ekPlate);
  fixture::AddHole(db, slab, loop({{4, 2}, {4, 4}, {6, 4}, {6, 2}}));
  db.Changed({ckDomainSurfaces, ckLineDomains, ckTriangulations});
  db.Domains().SetFlag(slab, kFlagsSelected, true);
  {
    // The block ends the step's life before the selection is cleared and the view changed. The
    // meshing function is called directly, without its size dialog, and returns code 0 on success.
    TElementStep step(db.UndoManager(), "Meshing");
    ASSERT_EQ(MeshSelectedDomains(db, step, 0.5).Code, 0);
  }
  // Drops the selection so the slab is not drawn as selected.
  db.SelectAll(false);
  if (TViewPanel* v = desktop->ActiveView()) {
    ChangeViewKind(v, 1);  // the plan
    v->SetSwitch(21, 1);
  }
  // Fitting comes after the change to the plan, because the extent to fit depends on the view's
  // direction.
  desktop->FitAllViews();
  desktop->InvalidateAllViews({0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38});
  // Several rounds, because handling one message can queue further painting.
  for (int k = 0; k < 5; ++k) Application->ProcessMessages();
  Save(form, "meshed-slab");
  form->Free();
  FreeTaskManager();
}
