// Every model has a design code: made with the model, kept in its file with
// its parameters, read back by the stored id (an unknown id falls back to
// the user-defined code), and changed as one undoable step.
#include <gtest/gtest.h>

#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DesignCodeChange.h"
#include "loads/data/NationalCodes.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"

namespace {

constexpr uint16_t kSettingsBlock = 561;

TEST(ModelDesignCodeTest, ANewModelHasTheHungarianCode) {
  TKorvDataBase db;
  db.Create();
  EXPECT_EQ(db.DesignCode().CodeId(), 0);
  EXPECT_EQ(db.GetDesignCode(), 0);
  EXPECT_NE(dynamic_cast<TMagyarSzabvany*>(&db.DesignCode()), nullptr);
}

TEST(ModelDesignCodeTest, TheCodeAndItsParametersTravelWithTheModelFile) {
  TKorvDataBase a;
  a.Create();
  a.SetDesignCode(dcEurocodeD);
  TDesignParams p = a.DesignCode().Params();
  SetField<double>(p.data(), 1, 1.2);
  a.DesignCode().SetParams(p);
  TPackedFile file;
  file.Create();
  a.WriteSections(file, nullptr, kWholeModelMask, false);

  TKorvDataBase b;
  b.Create();
  bool fixed = false;
  b.ReadSections(file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_EQ(b.GetDesignCode(), dcEurocodeD);
  EXPECT_NE(dynamic_cast<TEuro_DSzabvany*>(&b.DesignCode()), nullptr);
  EXPECT_EQ(b.DesignCode().Params(), a.DesignCode().Params());

  // A stored id outside 0..8 gives the user-defined code.
  std::vector<uint8_t> settings(size_t(file.GetBlockSize(kSettingsBlock)));
  ASSERT_TRUE(file.ReadBlock(kSettingsBlock, settings.data(), int32_t(settings.size())));
  settings[1091] = 200;
  file.WriteBlock(kSettingsBlock, settings.data(), int32_t(settings.size()));
  TKorvDataBase c;
  c.Create();
  c.ReadSections(file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_EQ(c.GetDesignCode(), dcCustom);
  EXPECT_EQ(c.DesignCode().CodeId(), dcCustom);
  EXPECT_EQ(c.DesignCode().Params()[0], dcCustom);
  settings[1091] = 130;  // modulo 128: the Eurocode
  file.WriteBlock(kSettingsBlock, settings.data(), int32_t(settings.size()));
  c.ReadSections(file, nullptr, kWholeModelMask, fixed, false);
  EXPECT_EQ(c.GetDesignCode(), dcEurocode);
}

TEST(ModelDesignCodeTest, TheSameCodeChangesNothing) {
  TKorvDataBase db;
  db.Create();
  db.ClearChanges(TDBChangeSet::Range(0, 127));
  EXPECT_FALSE(ChangeModelDesignCode(db, 0));
  db.SetDesignCode(0);
  EXPECT_FALSE(db.PendingChanges.Has(23));
  bool canUndo = false;
  int32_t from = 0, to = 0, redoFrom = 0, redoTo = 0;
  bool canRedo = false;
  db.UndoManager().GetUndoRedoRange(canUndo, from, to, canRedo, redoFrom, redoTo);
  EXPECT_FALSE(canUndo);
}

TEST(ModelDesignCodeTest, AChangeIsOneUndoableStep) {
  TKorvDataBase db;
  db.Create();
  db.ClearChanges(TDBChangeSet::Range(0, 127));
  ASSERT_TRUE(ChangeModelDesignCode(db, dcEurocode));
  EXPECT_EQ(db.GetDesignCode(), dcEurocode);
  EXPECT_TRUE(db.PendingChanges.Has(23));
  EXPECT_DOUBLE_EQ(Field<double>(db.DesignCode().Params().data(), 1), 1.15);
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(db.GetDesignCode(), dcHungarian);
  EXPECT_EQ(db.DesignCode().CodeId(), dcHungarian);
  EXPECT_NE(dynamic_cast<TMagyarSzabvany*>(&db.DesignCode()), nullptr);
  ASSERT_TRUE(db.UndoManager().RedoStep());
  EXPECT_EQ(db.DesignCode().CodeId(), dcEurocode);
}

}  // namespace
