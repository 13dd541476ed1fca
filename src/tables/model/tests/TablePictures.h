// The harness of the picture tests: a parent test that runs its child tests
// again on the virtual X display, the program settings a child shows its
// windows with, and the writing of a window's picture beside the build for a
// person to look at.
#pragma once

#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/text/FloatText.h"

class TControl;

namespace table_pictures {

// The parent test's body: runs the tests that `childFilter` names on the
// virtual display and expects them all to pass; `failure` says what did not
// show. Skipped when already running as the child, and when no virtual
// display can be had.
void RunPictureChildren(const std::string& childFilter, const std::string& failure);

// What a child sets up besides the default fonts.
enum PictureSetup : unsigned {
  kPictureTexts = 1,           // the program folder of the build and its text tables
  kPictureUnits = 2,           // the quantity objects in the default unit system
  kPicturePointSeparator = 4,  // '.' as the decimal separator
};

// The settings a child shows its windows with. Remembers the program's
// settings when made; Close puts back what Open changed.
class PictureSettings {
 public:
  void Open(unsigned setup);
  void Close();

 private:
  TFontSettings fonts_ = ProgramFonts;
  TUnitSystem units_ = CurrentUnits;
  std::string programDir_ = ProgramDir;
  char separator_ = DecimalSeparator();
  unsigned open_ = 0;
  bool opened_ = false;
};

// `name`.png beside the build.
std::string PictureFile(const std::string& name);

// Writes what `window` shows to `name`.png beside the build, and expects it to
// show something.
void WritePicture(TControl* window, const std::string& name);

}  // namespace table_pictures
