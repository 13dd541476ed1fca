// An engineer keeps the load combinations and the section libraries from the
// menus of the real main window: the combination command opens the table
// browser on the combination table with the combination button down, a
// combination is typed into an existing row, OK, save, reopen: the factor
// is there. The factors of the load groups typed in the group table are
// there after the reopen; the automatic combination command without its
// combinator keeps what was typed. The section
// library command opens the browser at a library, or says that the program
// folder holds none.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/settings/ProgramFolders.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DesignCodeTable.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyFileList.h"
#include "tables/model/CombinationTable.h"
#include "tables/model/LoadGroupTables.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/SectionTables.h"
#include "tables/model/frmTbl.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

// A value typed into a cell's editor, ended by Enter.
void TypeGroupCell(TTmrDrawGrid& g, int32_t row, int32_t column, const std::string& text) {
  if (g.CanFocus()) g.SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(g.MoveToCell(row, column, false));
  g.ShowCellEditor();
  Application->ProcessMessages();
  ASSERT_TRUE(g.Editor() && g.Editor()->Visible());
  g.Editor()->SetText("");
  SendText(g.Editor(), text);
  SendKey(g.Editor(), VK_RETURN);
  Application->ProcessMessages();
}

class CombinationTableUseCase : public ShownMainWindow {
 protected:
  std::string SettingsFileName() const override { return "User_combination_table.ini"; }
  void TwoCases() {
    TDBTeherEsetObj& cases = Db().LoadCases();
    for (int i = 0; i < 2; ++i) {
      TTeherEsetRec c{};
      TDBTeherEsetObj::SetCaseName(c, "LC" + std::to_string(i + 1));
      if (i < cases.Count()) cases.SetLoadCase(i + 1, c);
      else cases.AddCase(c);
    }
    TTeherKombRec r{};
    r.Factors[0] = 1.0;
    Db().Combinations().AddCombination(r, ctUser);
  }
  // A permanent group G and a variable group Q with the code's factors,
  // one load case in each.
  void TwoGroups() {
    const struct {
      const char* name;
      uint8_t kind;
    } groups[] = {{"G", gkPermanent}, {"Q", gkVariable}};
    for (const auto& g : groups) {
      TLoadGroupRec defaults{};
      defaults.Kind = g.kind;
      Db().DesignCode().GetGroupDefaults(defaults);
      TTeherCsoportRec r{};
      std::memcpy(&r, &defaults, sizeof r);
      TDBTeherCsoportObj::SetGroupName(r, g.name);
      Db().LoadGroups().AddGroup(r);
    }
    TDBTeherEsetObj& cases = Db().LoadCases();
    for (int i = 0; i < 2; ++i) {
      TTeherEsetRec c{};
      if (i < cases.Count()) cases.GetLoadCase(i + 1, c);
      TDBTeherEsetObj::SetCaseName(c, i == 0 ? "Dead" : "Live");
      c.Group = uint8_t(i + 1);
      if (i < cases.Count()) cases.SetLoadCase(i + 1, c);
      else cases.AddCase(c);
    }
  }
  bool ButtonDown() {
    auto* b = dynamic_cast<TToolButton*>(window_->FindComponent("btnTeherkomb"));
    EXPECT_NE(b, nullptr) << "the loads page has its combination button";
    return b && b->Down();
  }
};

}  // namespace

TEST_F(CombinationTableUseCase, TheCombinationCommandEditsTheCombinationsWithItsButtonDown) {
  TwoCases();
  TTestResponder responder;
  int32_t shown = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    ++shown;
    auto* g = dynamic_cast<TTeherKombGrid*>(b->Grid);
    EXPECT_NE(g, nullptr) << "the combination command shows the combination table";
    if (!g) return int(mrCancel);
    EXPECT_EQ(g->Tag, 15);
    EXPECT_TRUE(ButtonDown());
    // Case 2's factor of combination 1, typed.
    EXPECT_TRUE(g->MoveToCell(2, 1, false));
    EXPECT_EQ(g->WriteCell(1, 2, "1.35"), gfCell);
    b->btnOK->Click();
    return int(mrOk);
  };
  Run("acTeherKomb");
  Application->ProcessMessages();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(ButtonDown()) << "up again once the table is gone";
  EXPECT_TRUE(ShownWindowBoxes().empty());

  TTestResponder saving;
  const std::string file = folder_.File("Combinations.kvs");
  saving.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  saving.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  Application->ProcessMessages();
  ASSERT_EQ(Db().Combinations().Count(), 1);
  TTeherKombRec r{};
  Db().Combinations().GetCombination(1, r);
  EXPECT_DOUBLE_EQ(r.Factors[0], 1.0);
  EXPECT_DOUBLE_EQ(r.Factors[1], 1.35);
}

// The group table is kept for the codes that work with load groups; the
// automatic combinations for the codes that make them (no code does both).
TEST_F(CombinationTableUseCase, GroupFactorsTypedInTheGroupTableAreSavedWithTheModel) {
  Db().SetDesignCode(dcEurocode);
  ASSERT_EQ(Db().LoadGroups().Count(), 0);
  TwoGroups();
  TTestResponder responder;
  int32_t shown = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    ++shown;
    // The permanent group's unfavourable factor and the variable group's
    // combination factor.
    TTreeNode* groupNode = b->Builder().FindNode(14);
    EXPECT_NE(groupNode, nullptr) << "the code works with load groups";
    if (!groupNode) return int(mrCancel);
    b->ShowNode(groupNode);
    auto* groups = dynamic_cast<TCsopGrid*>(b->Grid);
    EXPECT_NE(groups, nullptr) << "the group table is shown";
    if (!groups) return int(mrCancel);
    TypeGroupCell(*groups, 1, 3, "1.4");
    TypeGroupCell(*groups, 2, 6, "0.6");
    b->btnOK->Click();
    return int(mrOk);
  };
  Run("acTeherKomb");
  Application->ProcessMessages();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(ShownWindowBoxes().empty());
  TTeherCsoportRec typed{};
  ASSERT_TRUE(Db().LoadGroups().GetGroup(1, typed));
  EXPECT_DOUBLE_EQ(typed.Factors[0], 1.4) << "kept by OK";

  TTestResponder saving;
  const std::string file = folder_.File("Groups.kvs");
  saving.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  saving.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  Application->ProcessMessages();
  ASSERT_EQ(Db().LoadGroups().Count(), 2);
  TTeherCsoportRec group{};
  ASSERT_TRUE(Db().LoadGroups().GetGroup(1, group));
  EXPECT_DOUBLE_EQ(group.Factors[0], 1.4);
  ASSERT_TRUE(Db().LoadGroups().GetGroup(2, group));
  EXPECT_DOUBLE_EQ(group.Factors[2], 0.6);
}

// The codes that show the automatic combination command make them through
// the outside combinator library; where it is missing, the command changes
// nothing the engineer typed.
TEST_F(CombinationTableUseCase, WithoutTheCombinatorTheAutomaticCombinationsKeepTheTypedOnes) {
  Db().SetDesignCode(dcEurocodeD);
  TwoCases();
  TTestResponder responder;
  int32_t shown = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    ++shown;
    auto* g = dynamic_cast<TTeherKombGrid*>(b->Grid);
    EXPECT_NE(g, nullptr) << "the combination table is shown";
    if (!g) return int(mrCancel);
    b->acAutoKmb->Update();
    EXPECT_TRUE(b->acAutoKmb->Visible());
    b->acAutoKmb->Execute();
    Application->ProcessMessages();
    EXPECT_FALSE(b->Changed);
    b->btnOK->Click();
    return int(mrOk);
  };
  Run("acTeherKomb");
  Application->ProcessMessages();
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(Db().Combinations().Count(), 1);
  TTeherKombRec r{};
  Db().Combinations().GetCombination(1, r);
  EXPECT_DOUBLE_EQ(r.Factors[0], 1.0);
}

TEST_F(CombinationTableUseCase, TheSectionLibraryCommandOpensALibraryOrSaysThereIsNone) {
  const std::string saved = ProgramDir;
  const std::string folder = folder_.File("libraries") + "/";
  std::filesystem::create_directories(folder);
  ProgramDir = folder;
  // None in the folder: the error names it, no browser.
  TTestResponder responder;
  int32_t shown = 0;
  int32_t libraryTable = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    ++shown;
    if (auto* g = dynamic_cast<TDBSzelvenyGrid*>(b->Grid)) libraryTable = g->Tag;
    return int(mrCancel);
  };
  Run("acSzelvTar");
  Application->ProcessMessages();
  EXPECT_EQ(shown, 0);
  ASSERT_EQ(ShownWindowBoxes().size(), 1u);
  EXPECT_NE(ShownWindowBoxes()[0].find(folder.substr(0, folder.size() - 1) + "."), std::string::npos)
      << ShownWindowBoxes()[0];
  ShownWindowBoxes().clear();
  // One library of welded profiles (the last profile type but one): the
  // browser opens on it although the first profile type holds none.
  TSzelvenyFileList list;
  list.Create(folder, 0);
  TSzelvLibHeader header{};
  header.Title.Set("Welded");
  header.Family = 110;
  ASSERT_GT(list.AddLibrary(folder + "welded.sec", header), 0);
  Run("acSzelvTar");
  Application->ProcessMessages();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(libraryTable / 100, 11) << libraryTable;
  EXPECT_TRUE(ShownWindowBoxes().empty());
  ProgramDir = saved;
}
