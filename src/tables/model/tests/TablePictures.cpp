// The harness of the picture tests.
#include "tables/model/tests/TablePictures.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/TestResponder.h"

namespace table_pictures {

// Runs picture tests in two rounds: the parent starts the child tests again on a virtual display,
// where a child opens its settings, shows a window and writes its picture. A negative code from
// that run skips the parent with the reason in `why`; a code of zero or more must be 0. Open and
// Close belong in pairs around a child's test, and Close goes by the setup bits Open kept in
// open_.
void RunPictureChildren(const std::string& childFilter, const std::string& failure) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay(childFilter, why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << failure;
}

void PictureSettings::Open(unsigned setup) {
  open_ = setup;
  opened_ = true;
  ProgramFonts = TKorvIniFile::DefaultFonts();
  if (setup & kPicturePointSeparator) SetDecimalSeparator('.');
  if (setup & kPictureTexts) {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  if (setup & kPictureUnits) {
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
  }
}

void PictureSettings::Close() {
  // A fixture's TearDown calls Close even after SetUp skipped without opening anything; the flag
  // also keeps a second Close from freeing the objects twice.
  if (!opened_) return;
  opened_ = false;
  if (open_ & kPictureUnits) {
    FreeQuantityObjects();
    CurrentUnits = units_;
  }
  if (open_ & kPictureTexts) {
    ProgramDir = programDir_;
    CloseTextTables();
  }
  ProgramFonts = fonts_;
  if (open_ & kPicturePointSeparator) SetDecimalSeparator(separator_);
}

std::string PictureFile(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../" + name + ".png"; }

void WritePicture(TControl* window, const std::string& name) {
  const std::string file = PictureFile(name);
  EXPECT_TRUE(GrabToPng(window, file)) << file;
  EXPECT_GE(Grab(window).ShownPixels(), 50) << file << " shows nothing";
}

}  // namespace table_pictures
