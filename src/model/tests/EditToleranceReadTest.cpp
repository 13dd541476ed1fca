// An editing tolerance read from a model file that no comparison could use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"

namespace {

// Saves a small grid model with a chosen editing tolerance and unit of length, opens the file in a
// second database and checks the tolerance that arrives there. A value that is not a number,
// infinite, zero or negative must come back as the default of the model's unit, with a report and
// a change mark; a positive one must come back as stored, with neither. The quantity objects have
// to exist before the model is read, because the unit is judged through them.
struct ToleranceReadCase {
  const char* name;
  double stored;
  int32_t lengthUnit;  // the model's unit of length (6: foot)
  double expected;
  bool reported;
};

class EditToleranceReadTest : public ::testing::TestWithParam<ToleranceReadCase> {};

}  // namespace

TEST_P(EditToleranceReadTest, AnUnusableToleranceTakesItsUnitDefaultAndIsReported) {
  const ToleranceReadCase c = GetParam();
  // The unit of length is judged by the program's quantity objects.
  const bool madeQuantities = GetQuantityObject(2) == nullptr;
  // They are shared by the whole program, so the test frees them below just when it made them
  // itself.
  if (madeQuantities) CreateQuantityObjects();
  ShowWarningProc = [](const std::string&, int32_t) {};
  ScratchFolder folder;
  TKorvDataBase written;
  written.Create();
  fixture::BuildGrid(written, 2, 2);
  written.UnitSettings[2].displayUnit = c.lengthUnit;
  written.ModelSettings.EditTolerance = c.stored;
  ASSERT_TRUE(written.Save(folder.File("t"), false));

  TKorvDataBase read;
  read.Create();
  TErrorRecA shown;
  // The handler copies the list while Open is still running, so the entries are kept whatever
  // later becomes of the database's own list.
  read.OnShowErrors = [&shown](TKorvDataBase* sender, int32_t) { sender->Errors().GetAll(shown); };
  ASSERT_TRUE(read.Open(folder.File("t.kvs"), false));
  ShowWarningProc = nullptr;
  if (madeQuantities) FreeQuantityObjects();

  EXPECT_DOUBLE_EQ(double(read.ModelSettings.EditTolerance), c.expected);
  int32_t reports = 0;
  for (const TErrorRec& r : shown)
    if (r.Id == kErrorBadEditTolerance) {
      ++reports;
      // Fatal, because the next line reads the first element: an entry without its number must
      // stop the test here.
      ASSERT_EQ(r.Reals.size(), 1u);
      EXPECT_DOUBLE_EQ(r.Reals[0], c.expected);
    }
  EXPECT_EQ(reports, c.reported ? 1 : 0);
  // Nothing else of the model is lost with the repair.
  EXPECT_EQ(read.NodeCount(), written.NodeCount());
  EXPECT_EQ(read.LineCount(), written.LineCount());
  // The repaired model is marked changed so that the sound value is saved.
  EXPECT_EQ(read.PendingChanges.Has(ckModified), c.reported);
}

// The same -0.01 gives 0.001 in unit 4 but 0.001 * kFootFactor in feet, so the default is scaled
// to the unit. The value 1e-9 shows that a positive tolerance is kept however far below that
// default it lies.
INSTANTIATE_TEST_SUITE_P(
    Values, EditToleranceReadTest,
    ::testing::Values(
        ToleranceReadCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 4, 0.001, true},
        ToleranceReadCase{"Infinite", std::numeric_limits<double>::infinity(), 4, 0.001, true},
        ToleranceReadCase{"MinusInfinite", -std::numeric_limits<double>::infinity(), 4, 0.001, true},
        ToleranceReadCase{"Zero", 0.0, 4, 0.001, true},
        ToleranceReadCase{"Negative", -0.01, 4, 0.001, true},
        ToleranceReadCase{"NegativeInFeet", -0.01, 6, 0.001 * kFootFactor, true},
        ToleranceReadCase{"PositiveKept", 0.025, 4, 0.025, false},
        ToleranceReadCase{"TinyPositiveKept", 1e-9, 6, 1e-9, false}),
    [](const ::testing::TestParamInfo<ToleranceReadCase>& info) { return std::string(info.param.name); });
