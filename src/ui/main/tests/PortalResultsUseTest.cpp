// An engineer's portal frame with two load cases and a combination: run
// from the main window, saved and reopened; the reopened model's stored
// beam forces, support reactions and the envelopes are read back and held
// against the frame's own balance and the combination's factors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/store/TamIgeObj.h"
#include "results/store/TeherKapcsObj.h"
#include "sections/SzelvenyRec.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/UsePortal.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

constexpr double kPortalGirderLoad = 6, kPortalPush = 10, kPortalDead = 1.35, kPortalLive = 1.5;

// Case 1 a uniform load on the girder, case 2 a push at the top of the
// first column; combination 1 takes 1.35 of the first and 1.5 of the second.
std::string SavedCombinedPortal(const ScratchFolder& folder) {
  TKorvDataBase db;
  db.Create();
  AddUsePortalFrame(db);
  for (const int32_t foot : {1, 4}) {
    TSupportRec r{};
    r.Node = foot;
    for (double& k : r.Stiffness) k = 1e12;
    db.Supports().AddSupport(r);
  }
  fixture::AddLoadCases(db, 2);
  TTeherRec q = fixture::MakeLoad(1, 2, 4);
  SetLoadSingle(q, 17, float(-kPortalGirderLoad));
  SetLoadSingle(q, 41, float(-kPortalGirderLoad));
  SetLoadByte(q, 57, 'G');
  SetLoadSingle(q, 58, 0);
  SetLoadSingle(q, 62, 4);
  db.Loads().Append(&q);
  TTeherRec push = fixture::MakeLoad(2, 2, 1);
  SetLoadSingle(push, 9, float(kPortalPush));
  db.Loads().Append(&push);
  TTeherKombRec c{};
  c.Factors[0] = kPortalDead;
  c.Factors[1] = kPortalLive;
  db.Combinations().AddCombination(c, ctUser);
  const std::string file = folder.File("Combined.kvs");
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

// Section s of beam b in result r: x, then N, Vy, Vz, T, My, Mz.
std::array<float, 7> PortalSection(const TPackedFile& f, int32_t r, int32_t b, int32_t s) {
  uint8_t entry[5] = {};
  EXPECT_TRUE(f.ReadBlockPart(rblk::kBeamIndex, ((r - 1) * 3 + b - 1) * 5 + 1, 5, entry));
  int32_t first = 0;
  std::memcpy(&first, entry, 4);
  std::array<float, 7> rec{};
  EXPECT_TRUE(f.ReadBlockPart(rblk::kBeamForces, (first + s - 2) * 28 + 1, 28, rec.data()));
  return rec;
}

// Bytes of the model settings record, read without a reference to a packed
// field.
std::string PortalSettingsBytes(const TModelSettingsRec& r, size_t at, size_t n) {
  return std::string(reinterpret_cast<const char*>(&r) + at, n);
}

class PortalResultsUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetBounds(0, 0, 1000, 700);
    window_->Show();
    Application->ProcessMessages();
    InstallCalcWindow();
    ClickCalcOkWhenShown(clickOK_);
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
  }
  void TearDown() override {
    clickOK_.SetEnabled(false);
    window_->Free();
    Application->ProcessMessages();
    CreateCalcWindow = nullptr;
    ProgramSettings = nullptr;
    AskYesNoProc = nullptr;
  }
  TKorvDataBase& Db() const { return *window_->Desktop->Database; }
  void Open(TTestResponder& r, const std::string& file) {
    r.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }

  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
  TTimer clickOK_{nullptr};
};

TEST_F(PortalResultsUseTest, APortalsForcesReactionsAndEnvelopesSurviveSavingAndReopening) {
  const std::string file = SavedCombinedPortal(folder_);
  TTestResponder r;
  Open(r, file);
  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("acStatikaI")->Enabled());
  window_->Action("acStatikaI")->Execute();
  ASSERT_GT(Db().ResultFile()->GetBlockSize(rblk::kBeamForces), 0);
  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  // The portal as its files hold it now.
  TKorvDataBase reopened;
  reopened.Create();
  ASSERT_TRUE(reopened.Open(file, true));
  ASSERT_NE(reopened.ResultFile(), nullptr);
  TStatikaIEredmObj set(reopened);
  set.Open(*reopened.ResultFile());
  ASSERT_EQ(set.ResultCount(), 3);  // two cases, one combination
  const TPackedFile& f = *reopened.ResultFile();

  // Beam forces: the combination's are the factored sum of its cases'.
  for (int32_t b = 1; b <= 3; ++b)
    for (const int32_t s : {1, 6, 11}) {
      const auto one = PortalSection(f, 1, b, s), two = PortalSection(f, 2, b, s), both = PortalSection(f, 3, b, s);
      EXPECT_EQ(both[0], one[0]);
      for (size_t k = 1; k < 7; ++k)
        EXPECT_NEAR(both[k], kPortalDead * one[k] + kPortalLive * two[k], 1e-4 * (1 + std::fabs(both[k])))
            << b << " " << s << " " << k;
    }
  // The girder's midspan moment under its own load lies between the simple
  // span's q L^2 / 8 and the fixed-ended one's q L^2 / 24.
  const auto middle = PortalSection(f, 1, 2, 6);
  const double moment = std::hypot(middle[5], middle[6]);
  EXPECT_GT(moment, kPortalGirderLoad * 16 / 24);
  EXPECT_LT(moment, kPortalGirderLoad * 16 / 8);

  // Reactions: per result they carry the applied loads.
  ASSERT_TRUE(set.SupportForces);
  const TTamIgeObj& reactions = *set.SupportForces;
  ASSERT_EQ(reactions.ResultCount(), 3);
  const double applied[3][2] = {{0, -kPortalGirderLoad * 4},
                                {kPortalPush, 0},
                                {kPortalLive * kPortalPush, -kPortalDead * kPortalGirderLoad * 4}};
  for (int32_t result = 1; result <= 3; ++result) {
    TTamIgeRec a, b;
    ASSERT_TRUE(reactions.GetPoint(result, 1, 1, a));
    ASSERT_TRUE(reactions.GetPoint(result, 2, 1, b));
    EXPECT_NEAR(a.v[0] + b.v[0], applied[result - 1][0], 1e-3) << result;
    EXPECT_NEAR(a.v[2] + b.v[2], applied[result - 1][1], 1e-3) << result;
  }

  // The envelope over every result: each component's extreme and the
  // result it came from.
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  for (int32_t i = 1; i <= 3; ++i) flags->SetValue(i, true);
  set.ClearEnvelopes();
  ASSERT_TRUE(set.Prepare({30, 37, 50}));
  const TBurkTamIgeObj& env = *set.SupportForceEnvelope;
  for (int32_t support = 1; support <= 2; ++support)
    for (const int32_t kind : {1, 2}) {
      TResultIndexRec e;
      ASSERT_TRUE(env.GetIndexEntry(kind, support, e));
      TTamIgeRec extreme;
      TEnvelopeSourceRec source;
      ASSERT_TRUE(env.GetRecord(e.First, extreme));
      ASSERT_TRUE(env.GetSource(e.First, source));
      for (size_t k = 0; k < 6; ++k) {
        TTamIgeRec from;
        ASSERT_TRUE(reactions.GetPoint(source.Result[k], support, 1, from));
        EXPECT_EQ(extreme.v[k], from.v[k]);
        for (int32_t result = 1; result <= 3; ++result) {
          TTamIgeRec other;
          reactions.GetPoint(result, support, 1, other);
          EXPECT_TRUE(kind == 1 ? extreme.v[k] <= other.v[k] : extreme.v[k] >= other.v[k]);
        }
      }
    }
  // The envelopes of the beam forces and of the section displacements (in
  // the bars' axes): each section's extremes over the three results.
  ASSERT_TRUE(set.BeamForceEnvelope && set.BarDisplacementEnvelopes[1]);
  const TRudIgeObj* perCase[2] = {set.BeamForces.get(), set.BarDisplacements.get()};
  const TRudIgeObj* envelope[2] = {set.BeamForceEnvelope.get(), set.BarDisplacementEnvelopes[1].get()};
  for (int which = 0; which < 2; ++which)
    for (int32_t b = 1; b <= 3; ++b)
      for (int32_t s = 1; s <= perCase[which]->GetSectionCount(b); ++s)
        for (const int32_t kind : {1, 2}) {
          TRudIgeRec extreme;
          ASSERT_TRUE(envelope[which]->GetForce(kind, b, extreme, s)) << which;
          for (size_t k = 0; k < 6; ++k) {
            float best = kind == 1 ? 1e30f : -1e30f;
            for (int32_t result = 1; result <= 3; ++result) {
              TRudIgeRec rec;
              perCase[which]->GetForce(result, b, rec, s);
              best = kind == 1 ? std::min(best, rec.v[k]) : std::max(best, rec.v[k]);
            }
            EXPECT_EQ(extreme.v[k], best) << which << " " << b << " " << s << " " << kind << " " << k;
          }
        }
}

// The engineer analyses the portal, the result scales are worked out for
// its views and the groups of the component combo are set; saved, closed
// and reopened, the model brings back the same scales and open groups, and
// a redraw keeps the scales.
TEST_F(PortalResultsUseTest, TheScalesAndOpenComponentGroupsComeBackWithTheModel) {
  const std::string file = SavedCombinedPortal(folder_);
  TTestResponder r;
  Open(r, file);
  window_->UpdateAllActions();
  window_->Action("acStatikaI")->Execute();
  ASSERT_GT(Db().ResultFile()->GetBlockSize(rblk::kBeamForces), 0);
  TVector3 lo, hi;
  Db().GetModelExtents(lo, hi);
  EXPECT_EQ(lo, (TVector3{0, 0, 0}));
  EXPECT_EQ(hi, (TVector3{4, 0, 3}));
  const double diagonal = 5;
  Db().AutoScaleDisplacements(diagonal);
  Db().AutoScaleBarForces(diagonal);
  Db().AutoScaleSupportForces(diagonal);
  const TModelSettingsRec computed = Db().ModelSettings;
  for (const int32_t id : {1, 8, 9, 14, 42}) EXPECT_GT(Val(computed.ResultScales[id - 1]), 0) << id;

  // The bar forces opened and the displacements closed in a component combo.
  Db().ModelSettings.ResultTreeOpen[9 - 1] = 1;
  Db().ModelSettings.ResultTreeOpen[1 - 1] = 0;
  const TModelSettingsRec stored = Db().ModelSettings;
  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();

  window_->Action("acUj")->Execute();
  Open(r, file);
  EXPECT_EQ(PortalSettingsBytes(Db().ModelSettings, offsetof(TModelSettingsRec, ResultScales), 4 * kResultIdCount),
            PortalSettingsBytes(stored, offsetof(TModelSettingsRec, ResultScales), 4 * kResultIdCount));
  EXPECT_EQ(PortalSettingsBytes(Db().ModelSettings, offsetof(TModelSettingsRec, ResultTreeOpen), kResultIdCount),
            PortalSettingsBytes(stored, offsetof(TModelSettingsRec, ResultTreeOpen), kResultIdCount));
  // The redraw rebuilds the derived data of the model, not its results:
  // the scales stay.
  window_->Action("acRedraw")->Execute();
  Application->ProcessMessages();
  EXPECT_EQ(PortalSettingsBytes(Db().ModelSettings, offsetof(TModelSettingsRec, ResultScales), 4 * kResultIdCount),
            PortalSettingsBytes(stored, offsetof(TModelSettingsRec, ResultScales), 4 * kResultIdCount));

}

}  // namespace
