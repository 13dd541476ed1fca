// An engineer on the German Eurocode has the program make the critical load
// combinations: in the table browser the automatic combination command opens
// the combinator's dialog, which shows each case in a group of its own; OK
// gives the ultimate combinations of a permanent and two variable cases as
// generated combinations; save, reopen: the combinations and the
// combinator's settings are there, and the combinator starts from them the
// next time. Without the combinator the engineer reads that its library
// cannot be loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBZelKomb.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/MertKombListObj.h"
#include "loads/edit/CaseCombinatorEntry.h"
#include "loads/edit/frmCaseCombinator.h"
#include "platform/system/OutsideLibrary.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/CombinationTable.h"
#include "tables/model/frmTbl.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frErrorList.h"
#include "ui/main/tests/ServiceHooksGuard.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

class AutomaticCombinationsUseCase : public ShownMainWindow {
 protected:
  std::string SettingsFileName() const override { return "User_automatic_combinations.ini"; }
  // Three load cases on the German Eurocode, saved as a model file.
  void ThreeCases() {
    Db().SetDesignCode(dcEurocodeD);
    TDBTeherEsetObj& cases = Db().LoadCases();
    const char* const names[] = {"G", "Q1", "Q2"};
    for (int i = 0; i < 3; ++i) {
      TTeherEsetRec c{};
      if (i < cases.Count()) cases.GetLoadCase(i + 1, c);
      TDBTeherEsetObj::SetCaseName(c, names[i]);
      if (i < cases.Count()) cases.SetLoadCase(i + 1, c);
      else cases.AddCase(c);
    }
    Save();
  }
  void Save() {
    TTestResponder saving;
    saving.FileNames = {file_};
    window_->Action("acMentesNevvel")->Execute();
    Application->ProcessMessages();
  }
  void Reopen() {
    TTestResponder opening;
    opening.FileNames = {file_};
    window_->Action("acBetolt")->Execute();
    Application->ProcessMessages();
  }
  // The combination command, the automatic combinations in its browser;
  // dialog answers the combinator's dialog.
  void MakeCombinations(const std::function<int(TfrmCaseCombinator&)>& dialog) {
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& f) {
      if (auto* d = dynamic_cast<TfrmCaseCombinator*>(&f)) {
        ++dialogs_;
        return dialog(*d);
      }
      auto* b = dynamic_cast<TfrmTbl*>(&f);
      if (!b) return int(mrCancel);
      EXPECT_NE(dynamic_cast<TTeherKombGrid*>(b->Grid), nullptr) << "the combination table is shown";
      b->acAutoKmb->Update();
      EXPECT_TRUE(b->acAutoKmb->Visible());
      b->acAutoKmb->Execute();
      Application->ProcessMessages();
      b->btnOK->Click();
      return int(mrOk);
    };
    Run("acTeherKomb");
    Application->ProcessMessages();
  }
  // The generated combinations' factors of the three cases, as a set.
  std::multiset<std::vector<long>> Generated() const {
    std::multiset<std::vector<long>> out;
    TTeherKombRec r{};
    for (int64_t i = 1; i <= Db().Combinations().Count(); ++i) {
      if (Db().Combinations().GetType(i) != ctGenerated) continue;
      Db().Combinations().GetCombination(i, r);
      out.insert({std::lround(r.Factors[0] * 1e6), std::lround(r.Factors[1] * 1e6), std::lround(r.Factors[2] * 1e6)});
    }
    return out;
  }
  static std::multiset<std::vector<long>> Expected(const std::vector<std::vector<double>>& rows) {
    std::multiset<std::vector<long>> out;
    for (const auto& r : rows) out.insert({std::lround(r[0] * 1e6), std::lround(r[1] * 1e6), std::lround(r[2] * 1e6)});
    return out;
  }

  sys::TBuiltInLibrariesGuard libraries_;
  const std::string file_ = folder_.File("Combinations.kvs");
  int32_t dialogs_ = 0;
};

}  // namespace

TEST_F(AutomaticCombinationsUseCase, TheCombinatorMakesTheCriticalCombinationsThatTheModelKeeps) {
  InstallCaseCombinator();
  ThreeCases();
  MakeCombinations([](TfrmCaseCombinator& d) {
    EXPECT_EQ(d.sgCases->RowCount(), 4);
    EXPECT_EQ(d.sgGroups->Cells(TfrmCaseCombinator::gcKind, 1), "Permanent");
    EXPECT_EQ(d.sgGroups->Cells(TfrmCaseCombinator::gcKind, 3), "Variable");
    d.btnOK->Click();
    return int(mrOk);
  });
  EXPECT_EQ(dialogs_, 1);
  EXPECT_TRUE(ShownWindowBoxes().empty()) << ShownWindowBoxes()[0];
  // EN 1990 (6.10) with the German annex: G at 1.35 or 1.0, alone or with
  // one variable case leading at 1.5 and the other at 1.5 x 0.7 or absent.
  const auto expected = Expected({{1.35, 0, 0}, {1.0, 0, 0},
                                  {1.35, 1.5, 0}, {1.35, 1.5, 1.05}, {1.0, 1.5, 0}, {1.0, 1.5, 1.05},
                                  {1.35, 0, 1.5}, {1.35, 1.05, 1.5}, {1.0, 0, 1.5}, {1.0, 1.05, 1.5}});
  EXPECT_EQ(Generated(), expected);
  EXPECT_EQ(Db().CriticalCombinations().Count(), 10);
  EXPECT_FALSE(sys::FileExists(folder_.File("Combinations.cmb"))) << "the exchange file is gone";
  const TZelKombData settings = Db().CombinationExchange();
  EXPECT_EQ(settings.HasData, 1);
  EXPECT_EQ(settings.CombinatorCode, 2);
  EXPECT_EQ(settings.GroupValuesA, (std::vector<int32_t>{0, 1, 1}));

  window_->Action("acMent")->Execute();
  Application->ProcessMessages();
  Reopen();
  ASSERT_EQ(Db().GetFileName(), file_);
  EXPECT_EQ(Generated(), expected);
  EXPECT_EQ(Db().CriticalCombinations().Count(), 10);
  EXPECT_TRUE(static_cast<const TZelKombData&>(Db().CombinationExchange()) == settings);

  // The next time the dialog starts from the kept settings: Q1 and Q2 now
  // act together, characteristic.
  MakeCombinations([](TfrmCaseCombinator& d) {
    EXPECT_EQ(d.sgCases->Cells(1, 3), "3");
    EXPECT_EQ(d.sgGroups->Cells(TfrmCaseCombinator::gcGammaSup, 1), "1.35");
    d.sgCases->SetCells(1, 3, "2");
    d.cbSet->SetItemIndex(csCharacteristic);
    d.btnOK->Click();
    return int(mrOk);
  });
  EXPECT_EQ(dialogs_, 2);
  EXPECT_EQ(Generated(), Expected({{1, 0, 0}, {1, 1, 1}}));
  EXPECT_EQ(Db().CombinationExchange().Options[0], int32_t(csCharacteristic));
  EXPECT_EQ(Db().CombinationExchange().CaseGroups, (std::vector<int32_t>{1, 2, 2}));
  // Given up in the dialog: the combinations generated last time stay.
  MakeCombinations([](TfrmCaseCombinator&) { return int(mrCancel); });
  EXPECT_EQ(dialogs_, 3);
  EXPECT_EQ(Generated(), Expected({{1, 0, 0}, {1, 1, 1}}));
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << "no box after Cancel, not " << box;
}

TEST_F(AutomaticCombinationsUseCase, WithoutTheCombinatorTheEngineerReadsThatItsLibraryCannotBeLoaded) {
  TServiceHooksGuard hooks;
  InstallErrorTexts();
  sys::ClearBuiltInLibraries();
  ThreeCases();
  MakeCombinations([](TfrmCaseCombinator&) { return int(mrCancel); });
  EXPECT_EQ(dialogs_, 0);
  ASSERT_EQ(ShownWindowBoxes().size(), 1u);
  EXPECT_NE(ShownWindowBoxes()[0].find("The library Velmora.dll cannot be loaded."), std::string::npos)
      << ShownWindowBoxes()[0];
  EXPECT_TRUE(Generated().empty());
  EXPECT_EQ(Db().CombinationExchange().HasData, 0);
}
