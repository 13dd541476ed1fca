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
#include "analysis/tests/ModelRunTest.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/HollandSzabvany.h"
#include "results/store/KvEredmFile.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frSzabvany.h"
#include "ui/main/frTEset.h"

class DutchUseCase : public SlabFrameWindow {
 protected:
  // A frame of beams (the plates' placed reinforcement would need the plate
  // design library, which is not shipped yet) under the Dutch code, saved as
  // a model file and opened in the main window: case 1 (the tip load)
  // permanent, case 2 (the uniform load) and case 3 (a second tip load)
  // variable.
  void OpenDutchFrame() { OpenFrame(dcDutch); }
  // The model is built and saved by a database of its own, which lets the
  // file go before the window opens it (a file still held opens read-only,
  // and a run then cannot save the model first).
  void OpenFrame(uint8_t code) {
    file_ = folder_.File("DutchFrame.kvs");
    SaveFrame(code);
    Open();
  }
  void SaveFrame(uint8_t code) {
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
    db.SetDesignCode(code);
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
    ASSERT_TRUE(db.Save(file_, false));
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


// An engineer's road: the design code dialog switches a saved frame to the
// Dutch code, the load cases dialog sets safety class 1, the code generates
// its combinations, the linear run gives the static results, and the
// nonlinear envelope run with placed reinforcement runs the serviceability
// passes, the last one shown in the calculation window's caption; saved and
// opened again, the passes' results and their combinations are there.
TEST_F(DutchUseCase, AnEngineerRunsTheServiceabilityPassesOfTheDutchCode) {
  OpenFrame(dcHungarian);
  responder_.OnShowModal = [](TForm& f) -> int {
    if (auto* d = dynamic_cast<TfrmSzabvany*>(&f)) {
      d->SelectCode(dcDutch);
      d->btnOK->Click();
      return mrNone;
    }
    return dynamic_cast<TfrmMentes*>(&f) ? 6 : int(mrCancel);
  };
  Run("acSzabvany");
  ASSERT_EQ(Db().DesignCode().CodeId(), dcDutch);

  bool classShown = false;
  responder_.OnShowModal = [&classShown](TForm& f) -> int {
    if (dynamic_cast<TfrmKvMeN*>(&f)) return mrYes;  // the variable groups take the class's factors
    auto* d = dynamic_cast<TfrmTehereset*>(&f);
    if (!d) return dynamic_cast<TfrmMentes*>(&f) ? 6 : int(mrCancel);
    classShown = d->coClass->Visible();
    for (int i = 0; i < d->coClass->Items()->Count(); ++i)
      if (reinterpret_cast<intptr_t>(d->coClass->Items()->Objects(i)) == 1) d->coClass->SetItemIndex(i);
    d->coClassChange(d->coClass);
    d->btnOK->Click();
    return mrOk;
  };
  Run("acTehereset");
  EXPECT_TRUE(classShown);
  ASSERT_EQ(Db().DesignCode().GetCodeClass(), 1);
  TTeherCsoportRec variable{};
  ASSERT_TRUE(Db().LoadGroups().GetGroup(2, variable));
  EXPECT_DOUBLE_EQ(Val(variable.Factors[0]), 1.2);
  EXPECT_NEAR(Val(variable.Factors[3]), 0.919735, 1e-6);
  responder_.OnShowModal = [](TForm& f) { return dynamic_cast<TfrmMentes*>(&f) ? 6 : int(mrCancel); };

  Db().DesignCode().GenerateCriticalCombinations(true, 3);
  EXPECT_GT(Db().CriticalCombinations().Count(), 0);
  Run("acStatikaI");
  ASSERT_GT(Db().ResultFile()->GetBlockSize(rblk::kNodeDisplacements), 0);

  // The envelope run with placed reinforcement. The parameters dialog offers
  // it only for a model with placed surface reinforcement, which the Dutch
  // code designs through the plate design library (not shipped yet): the
  // run takes the parameters the dialog would give.
  AnalysisParamsDialog = [](TKorvDataBase&, TSzamParamRec& p) {
    p = OneIncrementNonlinearParams(-5);
    reinterpret_cast<uint8_t*>(&p)[63] = 1;
    return true;
  };
  std::vector<std::string> captions;
  clickOK_.OnTimer = [&captions](TObject*) {
    if (TfrmSzamitas* f = OpenCalcForm(); f && f->btnOK->Visible()) {
      captions.push_back(f->Caption());
      f->btnOK->Click();
    }
  };
  Run("acStatikaII");
  ClickCalcOkWhenShown(clickOK_);  // the captions' list goes with this test
  const auto& dutch = static_cast<const THollandSzabvany&>(Db().DesignCode());
  const int32_t passes = dutch.VibrationOption();
  ASSERT_GE(passes, 4);
  ASSERT_EQ(captions.size(), 1u);
  const std::string last = "(" + std::to_string(passes) + "/" + std::to_string(passes) + ")";
  EXPECT_NE(captions[0].find(last), std::string::npos) << captions[0];
  auto storedIds = [](const TPackedFile& results) {
    std::vector<int32_t> ids;
    const int32_t n = results.GetBlockRecordCount(rblk::kNonlinearParams, rblk::kParamBytes);
    for (int32_t k = 0; k < n; ++k) {
      TSzamParamRec stored{};
      results.ReadBlockPart(rblk::kNonlinearParams, k * rblk::kParamBytes + 1, rblk::kParamBytes, &stored);
      ids.push_back(Val(stored.CaseId));
    }
    return ids;
  };
  const std::vector<int32_t> ids = storedIds(*Db().ResultFile());
  ASSERT_EQ(int32_t(ids.size()), passes + 3);
  EXPECT_EQ(std::vector<int32_t>(ids.end() - 3, ids.end()), (std::vector<int32_t>{-103, -4, -5}));
  const int64_t combinations = Db().CriticalCombinations().Count();

  // Saved and opened again.
  Run("acMent");
  Open();
  TKorvDataBase& again = Db();
  EXPECT_EQ(again.DesignCode().CodeId(), dcDutch);
  EXPECT_EQ(again.DesignCode().GetCodeClass(), 1);
  EXPECT_EQ(again.CriticalCombinations().Count(), combinations);
  ASSERT_NE(again.ResultFile(), nullptr);
  EXPECT_EQ(storedIds(*again.ResultFile()), ids);
  std::string name;
  again.DesignCode().CriticalCombinationLongName(-103, name);
  EXPECT_EQ(name, ProgramText(2110));
}
