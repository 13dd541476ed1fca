// The selection palette and the shape palette: exactly one mode button is
// down after any click, the shape button shows the chosen shape, Reset
// brings the program's defaults, and the state the tasks read follows the
// window.
#include "ui/tasks/frmKijelolo.h"

#include <gtest/gtest.h>

#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/frmJelTip.h"
#include "ui/views/TaskObj.h"

namespace {

// Builds both palettes on one host form, with the task manager created before them and freed after
// them. The shape strip is left hidden, so a test that needs it on screen shows it itself.
class SelectionPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateTaskManager();
    host = new TForm(nullptr);
    host->SetBounds(20, 20, 500, 300);
    palette = new TfrmKijelolo(host);
    palette->SetParent(host);
    strip = new TfrmJelTip(host, palette);
    strip->SetParent(host);
    host->Show();
    palette->Show();
  }
  void TearDown() override {
    // The host owns both palettes, so freeing it frees them too. Pending messages are then handled
    // while the task manager still exists.
    host->Free();
    Application->ProcessMessages();
    FreeTaskManager();
  }
  // The buttons are read in the order of their mode codes, so the position of the 1 is the mode:
  // "010" is mode 1, deselect.
  std::string Down() const {
    std::string s;
    for (TSpeedButton* b : {palette->btnKival, palette->btnVisszavon, palette->btnInvert}) s += b->Down() ? '1' : '0';
    return s;
  }
  TForm* host = nullptr;
  TfrmKijelolo* palette = nullptr;
  TfrmJelTip* strip = nullptr;
};

}  // namespace

TEST_F(SelectionPaletteTest, ExactlyOneModeButtonIsDownAfterAnyClick) {
  // Tasks read the selection state through this global pointer, so it must point to the window's
  // own state and not to a copy.
  EXPECT_EQ(SelectionPalette, &palette->State());
  EXPECT_EQ(Down(), "100");
  struct TCase {
    TSpeedButton* TfrmKijelolo::*button;
    const char* down;
    uint8_t mode;
  };
  // Invert is clicked twice in a row because a second click on a pressed button must not let it
  // up, which would leave no mode chosen.
  for (const TCase& c : {TCase{&TfrmKijelolo::btnKival, "100", 0}, TCase{&TfrmKijelolo::btnInvert, "001", 2},
                         TCase{&TfrmKijelolo::btnInvert, "001", 2}, TCase{&TfrmKijelolo::btnVisszavon, "010", 1},
                         TCase{&TfrmKijelolo::btnKival, "100", 0}}) {
    (palette->*c.button)->Click();
    EXPECT_EQ(Down(), c.down);
    EXPECT_EQ(palette->GetMode(), c.mode);
  }
  palette->SetMode(7);
  EXPECT_EQ(palette->GetMode(), 0) << "codes above 2 do nothing";
  palette->SetMode(TKijeloloState::kInvert);
  EXPECT_EQ(Down(), "001") << "a mode set by a task shows";
}

TEST_F(SelectionPaletteTest, TheShapePaletteChoosesTheShapeAndResetBringsTheBox) {
  strip->Show();
  EXPECT_TRUE(strip->btnTegla->Down());
  EXPECT_EQ(strip->Top(), palette->Top() + palette->Height()) << "under the palette";
  // The handler is called directly with the button as sender. It stores the shape and also hides
  // the strip, and the ring below is chosen while the strip is already hidden.
  strip->GombClick(strip->btnPoligon);
  EXPECT_EQ(palette->GetShape(), TKijeloloState::kPolygon);
  EXPECT_FALSE(strip->Visible());
  EXPECT_EQ(TfrmKijelolo::ShapeGlyph(palette->GetShape()), std::string("SHAPE_POLYGON"));
  strip->GombClick(strip->btnGyuru);
  EXPECT_EQ(palette->GetShape(), TKijeloloState::kRing);
  palette->SetShape(9);
  EXPECT_EQ(TfrmKijelolo::ShapeGlyph(9), nullptr) << "an unknown shape keeps the picture";

  // Mode and kinds are moved off their defaults first, so the checks after Reset cannot pass
  // merely because nothing had changed.
  palette->SetMode(TKijeloloState::kDeselect);
  palette->SetAllowedKinds(TObjKindSet::Of({0}));
  palette->Reset();
  EXPECT_EQ(palette->GetShape(), TKijeloloState::kBox);
  EXPECT_EQ(Down(), "100");
  EXPECT_EQ(palette->State().AllowedKinds(), TKijeloloState::DefaultAllowedKinds());
  // Allowed kinds and filter are separate sets with different defaults, so each needs its own
  // check.
  EXPECT_EQ(palette->State().Filter(), TKijeloloState::DefaultFilter());
  EXPECT_FALSE(palette->State().Filter().Has(28)) << "references allowed, not filtered in";
}

TEST(SelectionPaletteState, SavedKindsComeBackAndEveryChangeIsReported) {
  TKijeloloState s;
  int changes = 0, parts = 0;
  s.OnKindsChanged = [&] { ++changes; };
  s.OnPartChosen = [&](int32_t p) { parts = p; };
  s.SetAllowedKinds(TObjKindSet::Of({0, 2}));
  EXPECT_EQ(s.Filter(), TObjKindSet::Of({0, 2})) << "the filter follows the allowed kinds";
  s.SaveState();
  s.SetFilter(TObjKindSet::Of({0}));
  s.RestoreState();
  EXPECT_EQ(s.Filter(), TObjKindSet::Of({0, 2}));
  // One report comes from each of SetAllowedKinds, SetFilter and RestoreState, and none from
  // SaveState. SetAllowedKinds counts once although it changes the filter as well.
  EXPECT_EQ(changes, 3);
  s.PartChosen(4);
  EXPECT_EQ(parts, 4);
  EXPECT_FALSE(s.Visible()) << "without a window";
}
