// The export dialog shows on an X display of 96 and of 120 dots per inch with
// its options for the view drawing, the AOF member list and the STEP file:
// each is written beside the build as a picture for a person to look at, and
// the test checks where the options stand at that density.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/ExportDlg.h"
#include "ui/main/tests/PicturesChild.h"

namespace {

constexpr const char* kExportDialogDpiSetting = "KORVAN_EXPORT_DIALOG_DPI";

std::string ExportDialogPicture(int dpi, int type) {
  return std::string(KORVAN_BIN_DIR) + "/../export-dialog-" + std::to_string(dpi) + "dpi-" + std::to_string(type) +
         ".png";
}

// An environment setting for the child, given back as it was afterwards.
class TExportDialogChildSetting {
 public:
  TExportDialogChildSetting(const char* name, const std::string& value) : name_(name) {
    if (const char* v = std::getenv(name)) before_ = v;
    setenv(name, value.c_str(), 1);
  }
  ~TExportDialogChildSetting() {
    if (before_) setenv(name_, before_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// The toolkit would scale a denser screen itself and tell the program 96; with
// its scaling off the program reads the screen's own density, as the dialog's
// layout expects.
int RunExportDialogChild(int dpi, std::string& why) {
  TExportDialogChildSetting fontDpi("QT_FONT_DPI", std::to_string(dpi));
  TExportDialogChildSetting scaling("QT_ENABLE_HIGHDPI_SCALING", "0");
  TExportDialogChildSetting wanted(kExportDialogDpiSetting, std::to_string(dpi));
  return RunOnVirtualDisplay("ExportDialogPicturesChild.*", why);
}

}  // namespace

TEST(ExportDialogPictures, At96Dpi) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunExportDialogChild(96, why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the export dialog did not show as it should at 96 dpi";
}

TEST(ExportDialogPictures, At120Dpi) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunExportDialogChild(120, why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the export dialog did not show as it should at 120 dpi";
}

struct ExportDialogPicturesChild : PicturesChild {};

TEST_F(ExportDialogPicturesChild, OptionsStandByTheScreensDensity) {
  const char* wanted = std::getenv(kExportDialogDpiSetting);
  ASSERT_NE(wanted, nullptr) << "started without a density";
  const int dpi = std::atoi(wanted);
  ASSERT_EQ(Screen->PixelsPerInch(), dpi) << "the screen does not have the density asked for";
  // The right edge of the options: nearer to the panel's right on a dense screen.
  const int right = 350 + (dpi >= 120 ? 67 : -37);
  const std::string folder = sys::CreatePrivateTempFolder("exportdialog");
  for (const int type : {etViewDXF2000, etAOF, etSTEP}) {
    SCOPED_TRACE("type " + std::to_string(type));
    TExportDialog d(nullptr);
    d.HasSelection = true;
    d.InitialDir = folder;
    d.FileName = "frame";
    d.FilterIndex = type;
    bool shown = false;
    d.OnAfterShow = [&](TObject*) {
      shown = true;
      EXPECT_TRUE(WaitUntilShown(d.PanelBox));
      EXPECT_TRUE(GrabScreenToPng(ExportDialogPicture(dpi, type)));
      const TGrab panel = Grab(d.PanelBox);
      EXPECT_GE(panel.ShownPixels(), 50) << "the panel shows nothing";
      EXPECT_EQ(d.CheckboxExp->Left() + d.CheckboxExp->Width(), right);
      EXPECT_EQ(d.CheckboxExp->Top(), 10);
      EXPECT_EQ(d.CheckboxAut->Left() + d.CheckboxAut->Width(), right);
      EXPECT_EQ(d.CheckboxAut->Top(), 36);
      EXPECT_EQ(d.ComboKoord->Left() + d.ComboKoord->Width(), right + 1);
      EXPECT_EQ(d.ComboKoord->Top(), 34);
      EXPECT_EQ(d.LabelKoord->Left() + d.LabelKoord->Width(), d.ComboKoord->Left());
      EXPECT_EQ(d.LabelKoord->Top(), 37);
      EXPECT_GE(d.LabelKoord->Left(), 0);
      EXPECT_GE(d.CheckboxExp->Left(), 0);
      // Every option stands on the panel as the dialog shows it, none cut off.
      EXPECT_GE(panel.Width, right + 1);
      EXPECT_TRUE(d.CheckboxExp->Visible());
      EXPECT_TRUE(d.CheckboxExp->Enabled() == (type != etViewDXF2000));
      EXPECT_EQ(d.CheckboxAut->Visible(), type == etAOF);
      EXPECT_EQ(d.ComboKoord->Visible(), type == etViewDXF2000);
      EXPECT_EQ(d.LabelKoord->Visible(), type == etViewDXF2000);
      d.EndDialog(false);
    };
    EXPECT_FALSE(d.Execute());
    EXPECT_TRUE(shown);
  }
  sys::RemoveFolderTree(folder);
}
