// The placed reinforcement dialog as its tool holds it: OK hands the edited
// layers, the layers left alone and the crack parameters back; a pick-up and
// Cancel hand nothing back, and the dialog shown again after a pick-up shows
// what the tool put into the state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "design/rcbeam/surface/VasKiosztasLayers.h"
#include "design/rcbeam/surface/VasKiosztasState.h"
#include "design/rcbeam/ui/frmVasKiosztas.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "ui/controls/LabelMertek.h"

namespace {

TVasItemRec VkViewBar(float d, float s, float cover) {
  TVasItemRec r{};
  r.Diameter = d;
  r.Spacing = s;
  r.Distance = cover;
  return r;
}

class VasKiosztasViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::TempDir() + "vaskiosztas_view_libraries/";
    std::filesystem::create_directories(folder);
    SetProgramFolders(folder);
    CreateQuantityObjects();
    db.Create();
    db.AttachDesignCode(db.CreateDesignCode(dcEurocode));
  }
  void TearDown() override {
    FreeQuantityObjects();
    ClearProgramFolders();
  }
  TProgramTextsOpen texts;
  std::string folder;
  TKorvDataBase db;
};

TEST_F(VasKiosztasViewTest, OkHandsTheEditBackPickUpAndCancelHandNothing) {
  TVasKiosztasState state;
  state.ReqValues[0] = 0.2f;
  state.Layers[0] = {VkViewBar(0.012f, 0.15f, 0.03f)};
  state.LayerSet[2] = false;  // layer 3 differs between the elements
  state.Params.SetFloatAt(vaskioszt::kBeta, 1.5f);
  state.Mask[11] = 1;
  state.ViewComponent = 82;
  std::unique_ptr<TVasKiosztasView> view = MakeVasKiosztasDialog(db);

  TTestResponder r;
  int32_t firstSelected = 0;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmVasKiosztas*>(&f);
    if (!d) return int(mrCancel);
    firstSelected = d->SelectedId();
    // A 10 mm bar every 0.2 m, 35 mm from the face, into layer 2.
    d->lmAtm->SetValueExt(0.01);
    d->lmTav->SetValueExt(0.2);
    d->lmTakaras->SetValueExt(0.035);
    d->acUj->Execute();
    d->btnOK->Click();
    return int(mrOk);
  };
  EXPECT_EQ(view->Show(state), vkcOK);
  EXPECT_EQ(state.CloseMode, vkcOK);
  EXPECT_EQ(firstSelected, -6);  // component 82: layer 2
  ASSERT_EQ(state.Layers[1].size(), 1u);
  EXPECT_FLOAT_EQ(state.Layers[1][0].Diameter, 0.01f);
  EXPECT_FLOAT_EQ(state.Layers[1][0].Distance, 0.035f);
  EXPECT_TRUE(state.LayerSet[1]);
  ASSERT_EQ(state.Layers[0].size(), 1u);
  EXPECT_FALSE(state.LayerSet[2]);
  EXPECT_TRUE(state.Layers[2].empty());
  // beta as given; beta2 had no value: 1 (single short-term loading).
  EXPECT_FLOAT_EQ(state.Params.FloatAt(vaskioszt::kBeta), 1.5f);
  EXPECT_FLOAT_EQ(state.Params.FloatAt(vaskioszt::kBeta2), 1.0f);
  EXPECT_EQ(state.Mask[11], 1);
  EXPECT_EQ(state.Mask[12], 1);

  // A pick-up: the dialog's edits are not handed back.
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmVasKiosztas*>(&f);
    d->LayerStore[0].clear();
    d->btnFelvesz->Click();
    return int(mrCancel);
  };
  const TVasKiosztasState before = state;
  EXPECT_EQ(view->Show(state), vkcPickUp);
  EXPECT_EQ(state.Layers[0].size(), before.Layers[0].size());
  // The tool puts the picked layout in; shown again, the dialog shows it,
  // and Cancel hands nothing back.
  state.Layers = {};
  state.Layers[3] = {VkViewBar(0.02f, 0.1f, 0.04f)};
  bool picked = false;
  r.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmVasKiosztas*>(&f);
    picked = d->NodeOfId(4001) != nullptr && d->NodeOfId(1001) == nullptr;
    d->LayerStore[3].clear();
    d->btnCancel->Click();
    return int(mrCancel);
  };
  EXPECT_EQ(view->Show(state), vkcCancel);
  EXPECT_TRUE(picked);
  ASSERT_EQ(state.Layers[3].size(), 1u);
}

}  // namespace
