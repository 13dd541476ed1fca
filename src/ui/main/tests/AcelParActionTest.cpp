// The steel parameter action on a portal frame: it starts the steel
// parameter tool, OK makes one member per straight run of the selected
// columns and rafters in one undo step, and the members are kept through
// saving and reopening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/steel/AcelParamRules.h"
#include "design/steel/ui/frmAcPar.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

class AcelParActionTest : public ShownMainWindow {};

}  // namespace

TEST_F(AcelParActionTest, PortalMembersAreMadeAndKeptThroughSaveAndReopen) {
  Db().AttachDesignCode(Db().CreateDesignCode(dcEurocode));
  // Columns 1-2 and 5-4, rafters 2-3 and 3-4 meeting at the ridge; each
  // rafter is cut in two at its midpoint (nodes 6 and 7).
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{0, 0, 4}, TVector3{4, 0, 6}, TVector3{8, 0, 4},
                            TVector3{8, 0, 0}, TVector3{2, 0, 5}, TVector3{6, 0, 5}})
    Db().Nodes().AddNode(p, 0, false, 0);
  for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 6}, std::pair{6, 3}, std::pair{3, 7}, std::pair{7, 4},
                      std::pair{5, 4}})
    fixture::AddLine(Db(), a, b, lkBeam, 1);
  SelectOnly({1, 2, 3, 4, 5, 6});
  TTestResponder r;
  std::vector<std::string> forms;
  r.OnShowModal = [&](TForm& f) {
    forms.push_back(f.Name());
    auto* d = dynamic_cast<TfrmAcPar*>(&f);
    if (!d) return int(mrCancel);
    d->ValueLabel(acpar::kKz)->SetValueExt(0.5);
    d->CloseMode = acmOk;
    d->Record = d->BuildRecord();
    return int(mrOk);
  };
  window_->UpdateAllActions();
  TAction* action = window_->Action("acAcelParam");
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(action->Enabled());
  action->Execute();
  Application->ProcessMessages();
  EXPECT_EQ(forms, std::vector<std::string>{"frmAcPar"});
  // Two columns and two rafters of two bars each: four members.
  const TDBAcelParamObj& params = Db().SteelParams();
  ASSERT_EQ(params.Count(), 4);
  std::vector<std::vector<int32_t>> members;
  for (int64_t i = 1; i <= params.Count(); ++i) members.push_back(params.MemberLines(i));
  auto has = [&members](std::vector<int32_t> run) {
    for (const auto& m : members)
      if (m == run || std::vector<int32_t>(m.rbegin(), m.rend()) == run) return true;
    return false;
  };
  EXPECT_TRUE(has({1}));
  EXPECT_TRUE(has({2, 3}));
  EXPECT_TRUE(has({4, 5}));
  EXPECT_TRUE(has({6}));

  // One undo step takes the members back, and redo brings them again.
  Run("acUndo");
  EXPECT_EQ(Db().SteelParams().Count(), 0);
  EXPECT_EQ(Db().Lines().Attr(2).SteelParams, 0);
  Run("acRedo");
  ASSERT_EQ(Db().SteelParams().Count(), 4);
  EXPECT_EQ(Db().SteelParams().MemberLines(1), members[0]);

  const std::string file = testing::TempDir() + "steel_portal_members.kvs";
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  Application->ProcessMessages();
  const TDBAcelParamObj& reopened = Db().SteelParams();
  ASSERT_EQ(reopened.Count(), 4);
  for (int64_t i = 1; i <= reopened.Count(); ++i) {
    EXPECT_EQ(reopened.MemberLines(i), members[size_t(i - 1)]) << i;
    TSteelParamBytes p;
    reopened.GetParams(i, p);
    EXPECT_EQ(Field<double>(p.b, 9), 0.5) << i;
    for (int32_t l : reopened.MemberLines(i)) EXPECT_EQ(Db().Lines().Attr(l).SteelParams, i) << l;
  }
}
