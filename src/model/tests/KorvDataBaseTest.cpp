// The model object: a new model is empty and untitled with the defaults of
// its records, its file and folder names follow the model file, and the
// error operations fire their events only when there is something to show.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/stores/DBErrorList.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ResultSets.h"

TEST(KorvDataBaseTest, NewModelIsEmptyAndUntitled) {
  TKorvDataBase db;
  db.Create();
  EXPECT_EQ(db.NodeCount(), 0);
  EXPECT_EQ(db.LineCount(), 0);
  EXPECT_EQ(db.SurfaceCount(), 0);
  EXPECT_EQ(db.FileMajor, 7);
  EXPECT_EQ(db.FileMinor, 0);
  EXPECT_FALSE(db.HasModelFile());
  EXPECT_FALSE(db.ReadOnly);
  // The path is put together from the global ModelDir and the model's own name, so a change to
  // either one moves the file name too.
  EXPECT_EQ(db.GetFileName(), ModelDir + db.ModelName + ".kvs");
  // The unary plus yields a plain copy of the record's field; the macro takes its arguments by
  // reference and would otherwise bind to the field itself.
  EXPECT_EQ(+(db.Gravity.Direction[2]), -1);
  EXPECT_EQ(+(db.Gravity.Acceleration), 9.81);
  EXPECT_EQ(+(db.ModelSettings.EditTolerance), 0.001);
  EXPECT_EQ(db.ModelTolerance(), 0.001);
  EXPECT_FLOAT_EQ(+(db.ModelSettings.ZoomFactor), 1.3f);
  EXPECT_EQ(+(db.ModelSettings.ResultTreeOpen[7]), 1);
  EXPECT_EQ(+(db.ModelSettings.ResultTreeOpen[8]), 0);
  EXPECT_EQ(+(db.ViewSettingsB.Switches[1]), 0);
  EXPECT_EQ(+(db.ViewSettingsA.EditTolerance), 0.0001);
}

TEST(KorvDataBaseTest, LengthDefaultsFollowTheUnitOfLength) {
  TModelSettingsRec m;
  TViewSettingsRec a, b;
  DefaultModelSettings(m, 0, 0, 0);
  DefaultViewSettingsA(a);
  DefaultViewSettingsB(b);
  // Each length is a metre default times the factor: 0.001 becomes 0.0003048, 1 becomes 0.3048 and
  // 0.1 becomes 0.03048.
  SetLengthDefaults(m, a, b, kFootFactor);
  // One foot, as the unit table has it.
  EXPECT_DOUBLE_EQ(m.EditTolerance, 0.0003048);
  EXPECT_DOUBLE_EQ(m.GridSpacing[1], 0.3048);
  EXPECT_DOUBLE_EQ(b.CursorStep[2], 0.03048);
}

TEST(KorvDataBaseTest, ImagesFolderLiesBesideTheModelFile) {
  TKorvDataBase db;
  db.Create();
  // ModelDir outlives this test, so it is put back at the end. The checks between are EXPECT, not
  // ASSERT, because an early return would leave the changed folder to later tests.
  const std::string saved = ModelDir;
  ModelDir = "/data/models/";
  db.ModelName = "bridge";
  EXPECT_EQ(db.GetImagesFolder(), "/data/models/Images_bridge/");
  EXPECT_EQ(db.ImagesFolderName, "Images_bridge");
  EXPECT_EQ(db.GetImagesFolderName(), "Images_bridge/");
  ModelDir = saved;
}

TEST(KorvDataBaseTest, ResultSetTotalIsZeroWithoutResultSets) {
  TKorvDataBase db;
  db.Create();
  // Create leaves result sets behind, so they are freed first to reach the state without any.
  db.FreeResultSets();
  EXPECT_EQ(db.ResultSetTotal(), 0);
}

TEST(KorvDataBaseTest, ResultSetsAreMadeOverTheResultFile) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 2, 2);
  // Two pairs of 4-byte integers, 16 bytes in all; the 2 that opens the second pair is read back
  // below as the case of result 2.
  const int32_t index[4] = {1, 1, 2, 1};
  db.ResultFile()->WriteBlock(340, index, 16);
  uint8_t entry[22] = {};
  entry[0] = entry[2] = 1;
  // The 3 agrees with the three 50-byte records written to block 219. With the two static results
  // they make the total of 5 expected below.
  entry[4] = 3;
  db.ResultFile()->WriteBlock(217, entry, 22);
  const std::vector<uint8_t> modes(3 * 50, 0);
  db.ResultFile()->WriteBlock(219, modes.data(), int32_t(modes.size()));
  EXPECT_EQ(db.ResultSetTotal(), 0);  // the sets made before the results came
  db.CreateResultSets();
  // An ASSERT, since the lines below dereference the pointer.
  ASSERT_NE(db.ResultSets(), nullptr);
  EXPECT_EQ(db.ResultSetTotal(), 5);
  EXPECT_EQ(db.ResultSets()->StatikaI->GetResultCase(2), 2);
  EXPECT_EQ(db.ResultSets()->RezgesI->GetResultNumber(1, 3), 3);
  db.FreeResultSets();
  EXPECT_EQ(db.ResultSets(), nullptr);
  EXPECT_EQ(db.ResultSetTotal(), 0);
}

TEST(KorvDataBaseTest, ErrorsAreShownOnlyWhenThereAreAny) {
  TKorvDataBase db;
  db.Create();
  int shown = 0, pending = 0;
  // The comparison adds 1 for code 20001 and 0 for another code, so a wrong code fails the count.
  db.OnShowErrors = [&](TKorvDataBase*, int32_t code) { shown += code == 20001; };
  db.OnErrorsPending = [&](TKorvDataBase*, int32_t) { ++pending; };
  db.ShowErrors(20001);
  db.ReportErrors(5);
  EXPECT_EQ(shown + pending, 0);
  db.Errors().AddText(1004, "x");
  db.ReportErrors(5);
  EXPECT_EQ(pending, 1);
  // Reporting leaves the list as it was, while showing empties it.
  EXPECT_EQ(db.Errors().Count(), 1);
  db.ShowErrors(20001);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(db.Errors().Count(), 0);
}

TEST(KorvDataBaseTest, DesignNoticesAreHeldWhileSuppressed) {
  TKorvDataBase db;
  db.Create();
  int n = 0;
  db.OnCrackWidthsChanged = [&](TKorvDataBase*) { ++n; };
  db.SuppressDesignNotices = true;
  db.NotifyCrackWidths();
  db.SuppressDesignNotices = false;
  db.NotifyCrackWidths();
  // The suppressed notice is dropped, not delivered later: a queued one would make this 2.
  EXPECT_EQ(n, 1);
}
