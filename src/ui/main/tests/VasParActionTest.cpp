// The reinforcement parameter action starts the tool of the model's design
// code: the Dutch code's own dialog under the Dutch code, the general one
// under every other. The placed reinforcement action opens its dialog.
// Without a selection both ask for one of surface elements and domains only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/ElementActions.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/TaskHooks.h"

namespace {

class VasParActionTest : public ShownMainWindow {};

}  // namespace

TEST_F(VasParActionTest, TheActionStartsTheToolOfTheModelsDesignCode) {
  fixture::BuildGrid(Db(), 4, 2, false);  // three elements in a row
  const struct {
    int32_t code;
    const char* form;
  } cases[] = {{dcHungarian, "frmVasPar"}, {dcDutch, "frmNENVasPar"}, {dcEurocode, "frmVasPar"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Db().AttachDesignCode(Db().CreateDesignCode(c.code));
    for (int64_t i = 1; i <= Db().Surfaces().Count(); ++i) {
      TSurfaceRec s = Db().Surfaces().Surface(i);
      s.Kind = ekPlate;
      s.Thickness = 0.2f;
      Db().Surfaces().PutSurface(i, s);
      Db().Surfaces().SetFlag(i, kFlagsSelected, true);
    }
    TTestResponder r;
    std::vector<std::string> forms;
    r.OnShowModal = [&](TForm& f) {
      forms.push_back(f.Name());
      return int(mrCancel);
    };
    EXPECT_TRUE(ExecuteElementAction("acVasParam"));
    Application->ProcessMessages();
    EXPECT_EQ(forms, std::vector<std::string>{c.form});
  }
}

// The placed reinforcement action opens the placed reinforcement dialog for
// selected plates with parameters; Cancel leaves their layers empty.
TEST_F(VasParActionTest, ThePlacedReinforcementActionOpensItsDialog) {
  fixture::BuildGrid(Db(), 4, 2, false);  // three elements in a row
  Db().AttachDesignCode(Db().CreateDesignCode(dcEurocode));
  TReinforcementParamRec p{};
  p.Defined = 1;
  p.Thickness = 0.2f;
  for (int64_t i = 1; i <= Db().Surfaces().Count(); ++i) {
    TSurfaceRec s = Db().Surfaces().Surface(i);
    s.Kind = ekPlate;
    s.Thickness = 0.2f;
    Db().Surfaces().PutSurface(i, s);
    Db().Surfaces().Params().PutParams(i, p);
    Db().Surfaces().SetFlag(i, kFlagsSelected, true);
  }
  TTestResponder r;
  std::vector<std::string> forms;
  r.OnShowModal = [&](TForm& f) {
    forms.push_back(f.Name());
    return int(mrCancel);
  };
  EXPECT_TRUE(ExecuteElementAction("acVaskiosztas"));
  Application->ProcessMessages();
  EXPECT_EQ(forms, std::vector<std::string>{"frmVasKiosztas"});
  EXPECT_EQ(Db().Surfaces().Distribution().ItemCount(1, 1), 0);
}

// With nothing selected, both tools ask for a selection that offers the
// surface elements and domains of the code's kinds and nothing else.
TEST_F(VasParActionTest, WithoutASelectionTheToolsOfferOnlySurfacesAndDomains) {
  fixture::BuildGrid(Db(), 4, 2, false);
  Db().AttachDesignCode(Db().CreateDesignCode(dcEurocode));
  TReinforcementParamRec p{};
  p.Defined = 1;
  p.Thickness = 0.2f;
  for (int64_t i = 1; i <= Db().Surfaces().Count(); ++i) {
    TSurfaceRec s = Db().Surfaces().Surface(i);
    s.Kind = ekPlate;
    s.Thickness = 0.2f;
    Db().Surfaces().PutSurface(i, s);
    Db().Surfaces().Params().PutParams(i, p);
  }
  const auto saved = TaskHooks().SelectObjectsModal;
  const TObjKindSet surfacesAndDomains = TObjKindSet::Of({14, 15, 16, 19, 20, 21});
  for (const char* action : {"acVasParam", "acVaskiosztas"}) {
    SCOPED_TRACE(action);
    Db().SelectAll(false);
    int32_t asked = 0;
    TObjKindSet offered = TObjKindSet::None();
    TaskHooks().SelectObjectsModal = [&](int32_t, const TObjKindSet& kinds) {
      ++asked;
      offered = kinds;
      return false;
    };
    TTestResponder r;
    r.OnShowModal = [](TForm&) { return int(mrCancel); };
    EXPECT_TRUE(ExecuteElementAction(action));
    Application->ProcessMessages();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(offered.Empty());
    EXPECT_TRUE((offered - surfacesAndDomains).Empty()) << "no kinds beyond surfaces and domains";
  }
  TaskHooks().SelectObjectsModal = saved;
}
