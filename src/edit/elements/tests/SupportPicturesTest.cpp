// The support dialog's pages, its behaviour pictures and the stiffness
// calculator on an X display: each is written beside the build as a picture
// for a person to look at, and the test checks that each shows more than
// its background.
#include <gtest/gtest.h>

#include <string>

#include "edit/elements/frmSuppSzam.h"
#include "edit/elements/frmSupport.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ListItemTexts.h"
#include "ui/controls/LabelMertek.h"

namespace {

// A plain test starts the SupportPicturesChild tests through RunOnVirtualDisplay, and those tests
// do the drawing; either side skips itself when it runs in the other's place. A drawing test fills
// a form with fixed lists and choices, shows it and hands it to SaveSupportPicture, which waits
// for it, saves it and counts its pixels. The fixture sets up fonts, texts and quantity objects
// before a test and takes them down after it.
std::string SupportPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../supports-" + name + ".png";
}

struct SupportPicturesChild : ::testing::Test {
  // Copied when the fixture is constructed, before SetUp replaces the global fonts. gtest runs
  // TearDown even after a skip in SetUp, so the copy has to be valid by then.
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    OpenProgramTexts();
    CreateQuantityObjects();
    ApplyUnitSystem();
    GetQuantityObject(1)->Decimals = 2;  // lengths as a person would set them
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramFonts = fonts;
  }
  void SaveSupportPicture(TControl* c, const std::string& name) {
    // A failure here leaves this helper only; the calling test goes on and still frees its form.
    ASSERT_TRUE(WaitUntilShown(c));
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(c, SupportPicture(name))) << name;
    // The control is grabbed again instead of reading the file back. Fifty pixels is a floor for
    // something being drawn, not a check of what is drawn.
    EXPECT_GE(Grab(c).ShownPixels(), 50) << name << " shows nothing";
  }
  // A page with the lists the tools give: 0 and 1e10 first.
  TfrmSupport* Dialog(uint8_t page, uint8_t mode, int32_t type) {
    // Made without an owner, so the caller has to Free the form it gets back.
    TfrmSupport* d = NewForm<TfrmSupport>(nullptr);
    d->SetPage(page);
    TSupportDialogState& s = d->State;
    s.Mode = mode;
    // The type goes into both fields, so callers pass one value whether the mode defines (0) or
    // modifies (1).
    s.DefineType = s.CommonType = type;
    s.AllowedTypes = s.PresentTypes = {true, true, true, true};
    s.SingleSupport = true;
    for (size_t k = 0; k < 6; ++k) {
      s.StiffnessLists[k] = {0, 1e10, 5e4};
      s.LimitLists[k] = {50, 120};
    }
    s.LineStiffnessList = s.LineRotationList = s.BedStiffnessList = {0, 1e10, 2e4};
    s.LineLimitList = s.LineMomentLimitList = s.BedLimitList = {40};
    // Entries are positions in the lists, with place 0 not a component: components 1 to 3 start on
    // item 1, which is 1e10, and 4 to 6 on item 0.
    s.DefaultItems = {0, 1, 1, 1, 0, 0, 0, 2, 2, 2};
    s.CommonStiffnessItems = {1, 2, 1, 0, 0, 0};
    s.CommonBehaviour = {1, 2, 3, 1, 1, 1};
    s.CommonLimits = {50, -2, -2, -2, -2, -2};
    // Item 0 of the list {50, 120} is the 50 given as the common limit; the other components have
    // -1, which is no position in the list.
    s.CommonLimitItems = {0, -1, -1, -1, -1, -1};
    s.References = {{"R1  point (3; 4; 5) m", 1, 0}, {"R2  vector (0; 1; 0)", 2, 1}};
    s.CommonReferenceItem = 0;
    return d;
  }
};

}  // namespace

TEST(SupportPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SupportPicturesChild.*", why);
  // A negative code means the child could not be run, with the reason in why; that is a skip,
  // while a failing child gives a non-zero code and fails here.
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the support dialogs did not all show on the X display";
}

TEST_F(SupportPicturesChild, TheThreePagesOfTheSupportDialog) {
  struct Page {
    uint8_t page, mode;
    int32_t type;
    const char* name;
  } pages[] = {{spNodal, 0, 1, "nodal-reference"},
               {spNodal, 0, 0, "nodal-global"},
               {spLine, 0, 2, "line-edge"},
               {spLine, 1, 1, "line-bed-modify"},
               {spSurface, 0, 0, "surface"}};
  for (const Page& p : pages) {
    TfrmSupport* d = Dialog(p.page, p.mode, p.type);
    d->Show();
    if (p.page == spNodal && p.type == 1) d->SelectReferenceItem(0);
    SaveSupportPicture(d, p.name);
    d->Free();
  }
}

TEST_F(SupportPicturesChild, TheBehaviourPictures) {
  TfrmSupport* d = Dialog(spNodal, 1, 0);
  d->Show();
  for (int32_t c = 1; c <= 6; ++c) d->SetComponentTicked(c, true);
  d->ModifyNonlinearBox()->SetChecked(true);
  d->SetNonlinearTicked(true);
  // A second pass, so that the components are updated with the six ticks and the nonlinear choice
  // already in place.
  for (int32_t c = 1; c <= 6; ++c) d->UpdateComponent(c);
  SaveSupportPicture(d, "behaviours");
  d->Free();
}

TEST_F(SupportPicturesChild, TheCalculatorForAColumnAndAWall) {
  // Declared outside the loop because the forms hold a plain pointer to it and must be freed
  // before it goes.
  TKorvDataBase db;
  db.Create();
  TMaterialRec m{};
  m.Kind = 2;
  m.Name.Set("C30/37");
  m.Ex = 3.3e7;
  m.Poisson = 0.2;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("40x40");
  // Figures of a square with sides of 0.4: 0.4 x 0.4 = 0.16, and 0.4^4 / 12 = 2.13e-3 for both
  // bending axes.
  s.A = 0.16;
  s.It = 3.6e-3;
  s.Iy = s.Iz = 2.13e-3;
  db.Sections().AddSection(s);
  for (const bool column : {true, false}) {
    TfrmSuppSzam* f = NewForm<TfrmSuppSzam>(nullptr);
    f->Model = &db;
    f->SetColumnMode(column);
    f->SetGlobal(column);
    f->Show();
    if (column) f->sbOy2->SetDown(true);
    f->ShowStiffness();
    SaveSupportPicture(f, column ? "calculator-column" : "calculator-wall");
    f->Free();
  }
}
