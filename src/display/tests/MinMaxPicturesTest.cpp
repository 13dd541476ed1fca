// The min / max choice of the surface internal forces on a model of
// membranes only, on a real X display, kept as a PNG file beside the build
// for a person to look at: two columns of components, the bending ones
// disabled, the shown one checked.
#include <gtest/gtest.h>

#include <string>

#include "display/MinMaxSearch.h"
#include "display/frMinMax.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/tests/AnalysedModels.h"

TEST(MinMaxPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("MinMaxPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the min / max choice's picture is not as it should be on the X display";
}

TEST(MinMaxPicturesChild, SurfaceForcesOfAMembraneModel) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  const TFontSettings fonts = ProgramFonts;
  ProgramFonts = TKorvIniFile::DefaultFonts();
  // The units of the captions.
  const bool ownUnits = !GetQuantityObject(ResultForceQty);
  if (ownUnits) CreateQuantityObjects();
  TKorvDataBase db;
  db.Create();
  analysed::BuildSlab(db, 2, ekPlaneStress);
  const TMinMaxModelFacts model = MinMaxModelFacts(db);
  ASSERT_FALSE(model.Plates);
  ASSERT_TRUE(model.Membranes);

  auto* d = NewForm<TfrmMinMax>(nullptr, 19, uint8_t(0), model, TSteelCheckInfo{}, 0);
  d->Show();
  Application->ProcessMessages();
  ASSERT_TRUE(WaitUntilShown(d));
  Application->ProcessMessages();
  EXPECT_EQ(d->CheckedButton(), 2);
  EXPECT_FALSE(d->FRadioButtons[3]->Enabled()) << "mx needs bending elements";
  EXPECT_TRUE(d->FRadioButtons[0]->Enabled());
  // The second column lies right of the first, and every button inside the group.
  EXPECT_GT(d->FRadioButtons[9]->Left(), d->FRadioButtons[0]->Left() + d->FColumnWidth1);
  for (size_t i = 0; i < d->FCaptions.size(); ++i) {
    TRadioButton* b = d->FRadioButtons[i];
    EXPECT_LE(b->Left() + b->Width(), d->rgGroup->Width()) << i;
    EXPECT_LE(b->Top() + b->Height(), d->rgGroup->Height()) << i;
  }
  EXPECT_TRUE(GrabToPng(d, std::string(KORVAN_BIN_DIR) + "/../dialog-minmax-membranes.png"));
  EXPECT_GT(Grab(d).ShownPixels(), 1000);
  d->Hide();
  d->Free();
  if (ownUnits) FreeQuantityObjects();
  ProgramFonts = fonts;
}
