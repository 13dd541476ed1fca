// The seismic parameters dialog: a first opening shows the code's defaults
// and the spectrum's factors of the first vibration case; OK writes one block
// into both cases of the pair; a new T_c recomputes every factor; a vibration
// case with more modes than the block holds is refused with a message; the
// factors' table takes only numbers of at least 0.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/KvEredmFile.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/frFoldre.h"

namespace {

// A model with case 1 and the seismic pair EQ+ / EQ- (cases 2, 3) and
// first-order vibration entries of the given modes' frequencies (keys 1,
// 2, ...); the second order has none.
class SeismicDialogTest : public ::testing::Test {
 protected:
  // Puts program-wide state in place: text tables, quantity objects, units and the error hook,
  // which TearDown takes back after each test. Error texts go into a list instead of to the user,
  // so a test can count and read them.
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    ShowErrorProc = [](const std::string& t) { Errors().push_back(t); };
    Errors().clear();
    db.Create();
  }
  void TearDown() override {
    ShowErrorProc = nullptr;
    FreeQuantityObjects();
    CurrentUnits = units;
    CloseTextTables();
  }
  // A function-level static, so the error hook's lambda can reach it without capturing the
  // fixture. It outlives a single test, which is why SetUp clears it.
  static std::vector<std::string>& Errors() {
    static std::vector<std::string> e;
    return e;
  }
  // Adds the pair after the cases already there, then writes two result blocks: one 22-byte record
  // per vibration entry and one 50-byte record per mode. The entries {5.0, 0.5, 1.0} and {2.0}
  // give 44 index bytes and 200 mode bytes. Call it once per created model, since a second call
  // would append another pair.
  void Build(int32_t code, const std::vector<std::vector<double>>& entries) {
    db.SetDesignCode(uint8_t(code));
    for (const char* name : {"EQ+", "EQ-"}) {
      TTeherEsetRec c{};
      TDBTeherEsetObj::SetCaseName(c, name);
      c.Type = ctSeismic;
      db.LoadCases().AddCase(c);
    }
    std::vector<uint8_t> index, modes;
    int16_t key = 0;
    for (const auto& f : entries) {
      uint8_t e[22] = {};
      const int16_t k = ++key, loadCase = 1, n = int16_t(f.size());
      // The record starts with three 16-bit numbers: key at 0, load case at 2, mode count at 4.
      // The rest stays zero.
      std::memcpy(e, &k, 2);
      std::memcpy(e + 2, &loadCase, 2);
      std::memcpy(e + 4, &n, 2);
      index.insert(index.end(), e, e + 22);
      for (const double v : f) {
        uint8_t m[50] = {};
        // The frequency is a double at the start of the record. Modes carry no key here; they
        // follow one another in entry order, so the counts in the index must match them.
        std::memcpy(m, &v, 8);
        modes.insert(modes.end(), m, m + 50);
      }
    }
    db.ResultFile()->WriteBlock(rblk::kVibrationIEntries, index.data(), int32_t(index.size()));
    db.ResultFile()->WriteBlock(rblk::kVibrationIModes, modes.data(), int32_t(modes.size()));
  }
  std::unique_ptr<TfrmFoldrenges> Dialog(int32_t viewCase) {
    return std::unique_ptr<TfrmFoldrenges>(NewForm<TfrmFoldrenges>(nullptr, db, viewCase));
  }
  // Gives a copy of the case's whole type data, so comparing two blocks covers every byte, not
  // only the fields with a name.
  std::vector<uint8_t> Block(int32_t c) {
    TTeherEsetRec r{};
    db.LoadCases().GetLoadCase(c, r);
    return std::vector<uint8_t>(r.TypeData, r.TypeData + sizeof r.TypeData);
  }

  // Initialised when the fixture is constructed, before SetUp loads the default units, so it holds
  // the units TearDown must put back.
  TUnitSystem units = CurrentUnits;
  TKorvDataBase db;
};

TEST_F(SeismicDialogTest, AFirstOpeningShowsTheDefaultsAndTheSpectrumsFactors) {
  Build(0, {{5.0, 0.5, 1.0}, {2.0}});
  auto d = Dialog(2);
  ASSERT_TRUE(d->FormShow());
  EXPECT_TRUE(d->gbMSZ->Visible());
  EXPECT_FALSE(d->gbSTAS->Visible());
  EXPECT_EQ(d->coVizsg->Items()->Count(), 1);  // no second-order results
  EXPECT_FALSE(d->coVizsg->Enabled());
  EXPECT_EQ(d->coEset->Items()->Count(), 2);
  EXPECT_EQ(d->coEset->ItemIndex(), 0);
  EXPECT_DOUBLE_EQ(d->lmMkg->GetValueExt(), 1.0);
  EXPECT_DOUBLE_EQ(d->lmMpszi->GetValueExt(), 0.25);
  // Periods 0.2 s, 2 s, 1 s: 1/T within 0.6 .. 3.0.
  EXPECT_EQ(d->Modes.Count, 3);
  // 1/T is the frequency itself: 5 is held down to 3.0, 0.5 is raised to 0.6, and 1 passes
  // unchanged.
  EXPECT_FLOAT_EQ(d->Betas[0], 3.0f);
  EXPECT_FLOAT_EQ(d->Betas[1], 0.6f);
  EXPECT_FLOAT_EQ(d->Betas[2], 1.0f);
  // The second entry's mode.
  d->coEset->SetItemIndex(1);
  // The handler is called by hand because in the VCL an index set from code raises no change
  // event.
  d->coEsetChange();
  EXPECT_EQ(d->Modes.Count, 1);
  EXPECT_FLOAT_EQ(d->Betas[0], 2.0f);
}

TEST_F(SeismicDialogTest, OKWritesOneBlockIntoBothCasesOfThePairWhicheverIsShown) {
  for (const int32_t shown : {2, 3}) {
    SCOPED_TRACE(shown);
    // Starts each round with an empty model, so the pair gets ids 2 and 3 again; otherwise the
    // second round would add cases 4 and 5.
    db.Create();
    Build(0, {{5.0, 0.5}});
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = dynamic_cast<TfrmFoldrenges&>(f);
      d.lmMkg->SetValueExt(1.5);
      return mrOk;
    };
    // The dialog is a temporary destroyed with this statement, so what the reopened one shows can
    // only come from the model.
    EXPECT_EQ(Dialog(shown)->ShowModal(), mrOk);
    const std::vector<uint8_t> a = Block(2), b = Block(3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[seismic::kResultSet], 1);
    EXPECT_EQ(seismic::Int(a.data(), seismic::kVibrationCase), 1);
    EXPECT_EQ(seismic::Int(a.data(), seismic::kModeCount), 2);
    EXPECT_FLOAT_EQ(seismic::Float(a.data(), seismic::kOne), 1.0f);
    EXPECT_FLOAT_EQ(seismic::Float(a.data(), seismic::kCoefficients), 1.5f);
    EXPECT_FLOAT_EQ(seismic::Beta(a.data(), 1), 3.0f);
    EXPECT_FLOAT_EQ(seismic::Beta(a.data(), 2), 0.6f);
    // Case 1 is outside the pair and must keep its zero block.
    EXPECT_EQ(Block(1), std::vector<uint8_t>(seismic::kBlockBytes, 0));
    // Reopened, the dialog shows what was stored.
    auto again = Dialog(shown);
    ASSERT_TRUE(again->FormShow());
    EXPECT_DOUBLE_EQ(again->lmMkg->GetValueExt(), 1.5);
    EXPECT_EQ(again->coEset->ItemIndex(), 0);
    EXPECT_FLOAT_EQ(again->Modes.Periods[1], 2.0f);
  }
}

TEST_F(SeismicDialogTest, ANewCornerPeriodRecomputesEveryFactor) {
  Build(1, {{2.0, 1 / 1.1, 0.4}});
  auto d = Dialog(2);
  ASSERT_TRUE(d->FormShow());
  EXPECT_TRUE(d->gbSTAS->Visible());
  EXPECT_FALSE(d->gbMSZ->Visible());
  EXPECT_NEAR(d->lmTc->GetValueExt(), 0.6, 1e-6);
  // T = 0.5, 1.1, 2.5 s with T_c = 0.6 s.
  EXPECT_FLOAT_EQ(d->Betas[0], 2.5f);
  EXPECT_FLOAT_EQ(d->Betas[1], 2.0f);
  EXPECT_FLOAT_EQ(d->Betas[2], 1.0f);
  // A value no formula gives, so the check after the update shows that recomputing overwrites
  // factors edited by hand.
  d->Betas[0] = 9;  // edited in the table
  d->lmTc->SetValueExt(1.0);
  d->teTcUpdate();
  EXPECT_FLOAT_EQ(d->Betas[0], 2.5f);
  EXPECT_NEAR(d->Betas[1], 2.5 + 1.0 - 1.1, 1e-6);
  EXPECT_NEAR(d->Betas[2], 1.0, 1e-6);
}

TEST_F(SeismicDialogTest, MoreModesThanTheBlockHoldsAreRefusedWithAMessage) {
  Build(0, {std::vector<double>(101, 2.0), {2.0}});
  auto d = Dialog(2);
  ASSERT_TRUE(d->FormShow());
  // Asserted, not just expected, because the next line reads the first message.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(FormatTextArgs(ProgramText(13502), {"101", "100"})), std::string::npos);
  EXPECT_TRUE(d->Modes.TooMany);
  EXPECT_FALSE(d->btnOK->Enabled());
  // No factor is filled in for a refused case, not even for the first 100 modes.
  for (const float b : d->Betas) EXPECT_EQ(b, 0.0f);
  // The other vibration case fits.
  d->coEset->SetItemIndex(1);
  d->coEsetChange();
  EXPECT_TRUE(d->btnOK->Enabled());
  EXPECT_FLOAT_EQ(d->Betas[0], 2.0f);
}

TEST_F(SeismicDialogTest, WithoutVibrationResultsTheDialogEndsAtOnce) {
  db.SetDesignCode(0);
  TTestResponder r;
  bool shown = false;
  r.OnShowModal = [&](TForm&) {
    shown = true;
    // Answers OK on purpose: a cancel result then cannot have come from the responder.
    return mrOk;
  };
  EXPECT_EQ(Dialog(1)->ShowModal(), mrCancel);
  EXPECT_FALSE(shown);
  EXPECT_EQ(Block(1), std::vector<uint8_t>(seismic::kBlockBytes, 0));
}

TEST_F(SeismicDialogTest, TheFactorsTableTakesOnlyNumbersOfAtLeastZero) {
  std::array<float, seismic::kMaxModes> periods{}, betas{};
  periods[0] = 0.5f, periods[1] = 0.25f;
  betas[0] = 2.0f, betas[1] = 3.0f;
  std::unique_ptr<TfrmBeta> t(NewForm<TfrmBeta>(nullptr, 2, periods, betas, "EQ+"));
  EXPECT_EQ(t->Caption(), ProgramText(3238));
  EXPECT_EQ(t->laFejlec->Caption(), FormatTextArgs(ProgramText(3239), {"EQ+"}));
  EXPECT_EQ(t->CellText(1, 0), "1");
  EXPECT_EQ(t->CellText(3, 2), "");
  struct TRow {
    std::string text;
    bool taken;
  };
  for (const TRow& row : std::vector<TRow>{{"-1", false}, {"abc", false}, {"", false}, {"1.25", true}, {"0", true}}) {
    // The rows share one table, so each starts from what the last accepted one left: 2.0 through
    // the refusals, then 1.25, then 0. WriteBeta counts modes from 1, Betas from 0.
    const float before = t->Betas[0];
    EXPECT_EQ(t->WriteBeta(1, row.text), row.taken) << row.text;
    if (!row.taken) {
      EXPECT_EQ(t->Betas[0], before) << row.text;
    }
  }
  EXPECT_EQ(t->Betas[0], 0.0f);
  EXPECT_TRUE(t->Modified);
  // The arrays have room for more modes; the limit is the count of 2 given to the form.
  EXPECT_FALSE(t->WriteBeta(3, "1"));  // no third mode
}

}  // namespace
