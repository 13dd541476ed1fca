// A model under the Dutch code through the real main window: its safety
// class sets the variable groups' factors, it generates its critical
// combinations itself, and all of it comes back when the model is saved and
// opened again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/MertKombListObj.h"
#include "analysis/tests/FrameModels.h"
#include "ui/main/tests/SlabFrameWindow.h"

class DutchUseCase : public SlabFrameWindow {
 protected:
  // A frame of beams (the plates' placed reinforcement would need the plate
  // design library, which is not shipped yet) under the Dutch code, saved as
  // a model file and opened in the main window: case 1 (the tip load)
  // permanent, case 2 (the uniform load) and case 3 (a second tip load)
  // variable.
  void OpenDutchFrame() {
    TKorvDataBase db;
    db.Create();
    LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
    BuildCantilever(db, kDofAll);
    fixture::AddLoadCases(db, 3);
    TTeherRec tip = fixture::MakeLoad(3, 1, 1);
    SetLoadSingle(tip, 9, 500.0f);
    db.Loads().Append(&tip);
    // The design code is switched on the model itself (its dialog is a tool
    // of its own).
    db.SetDesignCode(dcDutch);
    for (uint8_t kind : {0, 1, 1}) {
      TLoadGroupRec g{};
      g.Kind = kind;
      db.DesignCode().GetGroupDefaults(g);
      TTeherCsoportRec r{};
      std::memcpy(&r, &g, sizeof r);
      db.LoadGroups().AddGroup(r);
    }
    for (int32_t c = 1; c <= 3; ++c) {
      TTeherEsetRec r{};
      db.LoadCases().GetLoadCase(c, r);
      r.Group = uint8_t(c);
      db.LoadCases().SetLoadCase(c, r);
    }
    file_ = folder_.File("DutchFrame.kvs");
    ASSERT_TRUE(db.Save(file_, false));
    Open();
  }
};

TEST_F(DutchUseCase, ADutchModelGeneratesItsCombinationsAndRunsItsPassesFromTheMainWindow) {
  OpenDutchFrame();
  TKorvDataBase& db = Db();
  ASSERT_EQ(db.DesignCode().CodeId(), dcDutch);
  db.DesignCode().SetCodeClass(1);
  TTeherCsoportRec variable{};
  ASSERT_TRUE(db.LoadGroups().GetGroup(2, variable));
  EXPECT_DOUBLE_EQ(Val(variable.Factors[0]), 1.2);
  EXPECT_NEAR(Val(variable.Factors[3]), 0.919735, 1e-6);
  // The critical combinations: ULS twice over the permanent factors, ULS2,
  // SLS; each variable case leading alone and with the other group's case.
  db.DesignCode().GenerateCriticalCombinations(true, 3);
  EXPECT_EQ(db.CriticalCombinations().Count(), 5 + 4 + 1 + 5);

  const int64_t combinations = db.CriticalCombinations().Count();

  // Saved and opened again: the code and its class; the combinations the
  // code generates from the groups are the same again.
  ASSERT_TRUE(db.Save(file_, false));
  Open();
  TKorvDataBase& again = Db();
  EXPECT_EQ(again.DesignCode().CodeId(), dcDutch);
  EXPECT_EQ(again.DesignCode().GetCodeClass(), 1);
  again.DesignCode().GenerateCriticalCombinations(false, 3);
  EXPECT_EQ(again.CriticalCombinations().Count(), combinations);
  EXPECT_TRUE(again.DesignCode().IsCriticalCombinationId(-103));
}
