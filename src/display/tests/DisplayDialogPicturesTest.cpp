// Pictures of the display parameters dialog, the case dialog with its
// envelope list and the mode shape dialog on a real X display, kept as PNG
// files beside the build for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/ResultCaseChoice.h"
#include "display/frmAbrazolasJ.h"
#include "display/frmBurk.h"
#include "display/frmRezgAb.h"
#include "display/tests/AnalysedViewFixture.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/StringTable.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"

namespace {

// The names stay relative to the build's binary folder, one level up, so "case.png" ends as
// dialog-case.png beside that folder.
std::string DialogPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../dialog-" + name; }

// A minimal text context over one model: it doesn't own the model, which must outlive it, and it
// reports no section positions for any bar.
class TFrameTexts : public TTextContext {
 public:
  explicit TFrameTexts(TKorvDataBase* db) : db_(db) {}
  TKorvDataBase* Model() const override { return db_; }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& p) const override { p.clear(); }

 private:
  TKorvDataBase* db_;
};

class DisplayDialogPicturesChild : public TAnalysedViewTest {};

// Takes over the form: it is freed at the end, so a caller must not touch it afterwards. Returns
// void because ASSERT_TRUE needs that, and a failed assertion leaves this function only, not the
// calling test.
template <class F>
void ShowAndGrab(F* form, const std::string& name) {
  form->Show();
  Application->ProcessMessages();
  ASSERT_TRUE(WaitUntilShown(form));
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(form, DialogPicture(name)));
  // A window that came up blank would still save as a PNG, so more than 1000 shown pixels are
  // asked for too.
  EXPECT_GT(Grab(form).ShownPixels(), 1000) << name;
  form->Hide();
  form->Free();
}

}  // namespace

TEST(DisplayDialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  // The pattern has to match the fixture's name, which selects the test that draws the dialogs. A
  // negative code means the run could not be made, and skips with the reason.
  const int code = RunOnVirtualDisplay("DisplayDialogPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the dialogs' pictures are not as they should be on the X display";
}

TEST_F(DisplayDialogPicturesChild, TheDisplayCaseAndModeShapeDialogs) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  // The program's fonts, as the settings give them.
  const TFontSettings fonts = ProgramFonts;
  // ProgramFonts is shared by the whole process, so the copy taken above is put back at the end.
  ProgramFonts = TKorvIniFile::DefaultFonts();
  analysed::BuildFrame(model.db);
  ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  // The Eurocode, so that the case dialog shows its combination kinds.
  model.db.ModelSettings.DesignCode = 2;
  TFrameTexts texts(&model.db);
  SetTextContext(&texts);
  OpenFrontView();
  view->SetResultCase(kLinearStatic, 1, true, kCaseSingle, 1);
  view->SetComponent(13);
  view->SetDisplayKind(1);

  ShowAndGrab(NewForm<TfrmAbrazolasJ>(nullptr, model.db, std::vector<TViewData*>{view}, kStaticPage), "display.png");

  auto* burk = NewForm<TfrmBurk>(nullptr, model.db);
  burk->CaseKind = kEnvelopeBoth;
  // Case 1 is ticked and case 2 is not, yet the list must show both.
  for (int64_t i = 1; i <= 2; ++i) burk->LinearFlags.SetValue(i, i == 1);
  burk->Show();
  Application->ProcessMessages();
  EXPECT_EQ(burk->clBurkolo->Items()->Count(), 2);
  EXPECT_TRUE(burk->rbBurkolo->Checked());
  burk->Hide();
  ShowAndGrab(burk, "case.png");

  ShowAndGrab(NewForm<TfrmRezgAb>(nullptr, false, model.db, std::vector<TViewData*>{view}), "modeshape.png");
  // The context is a local of this test, so it is unset before it goes out of scope.
  SetTextContext(nullptr);
  ProgramFonts = fonts;
}
