// The placed reinforcement dialog: the layer the view selects first, mixed
// and cleared layers, the default item, new and deleted items with the
// selection that follows, an edit committed into its layer, the Dutch
// automatic covers and positions, the crack parameters it reads back, the
// inputs that keep OK from closing it, the cover cut to h/2, and pictures of
// both pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "design/rcbeam/surface/VasKiosztasLayers.h"
#include "design/rcbeam/ui/frmVasKiosztas.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

std::vector<std::string>* vkShown = nullptr;
bool vkAnswer = true;

TVasItemRec VkBar(float d, float s, float cover) {
  TVasItemRec r{};
  r.Diameter = d;
  r.Spacing = s;
  r.Distance = cover;
  return r;
}

class VasKiosztasDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::TempDir() + "vaskiosztas_dialog_libraries/";
    std::filesystem::create_directories(folder);
    SetProgramFolders(folder);
    CreateQuantityObjects();
    vkShown = &shown;
    vkAnswer = true;
    savedAsk = AskYesNoProc;
    savedWarning = ShowWarningProc;
    AskYesNoProc = [](const std::string& t, int32_t) {
      vkShown->push_back("ask:" + t);
      return vkAnswer;
    };
    ShowWarningProc = [](const std::string& t, int32_t) { vkShown->push_back("warning:" + t); };
  }
  void TearDown() override {
    Close();
    code.reset();
    AskYesNoProc = savedAsk;
    ShowWarningProc = savedWarning;
    vkShown = nullptr;
    FreeQuantityObjects();
    ClearProgramFolders();
  }
  void Close() {
    if (dialog) dialog->Free();
    dialog = nullptr;
  }

  // Makes the dialog of a code; prepare sets its state before it shows.
  template <class Prepare>
  void Open(uint8_t codeId, Prepare prepare) {
    Close();
    TRebarSteelRec steel{};
    steel.Standard = MaterialCodeNumber(codeId);
    steel.Name.Set("TESTSTEEL");
    steel.E = 200000;
    steel.Strength = 435;
    std::ofstream(RebarLibraryPath(codeId), std::ios::binary)
        .write(reinterpret_cast<const char*>(&steel), sizeof steel);
    code = CreateDesignCode(&model, codeId);
    dialog = NewForm<TfrmVasKiosztas>(nullptr, code.get());
    dialog->ReqValues[0] = 0.2f;
    for (double d : {0.008, 0.010, 0.012, 0.016, 0.020}) dialog->Diameters.push_back({d, false});
    for (double s : {0.1, 0.15, 0.2}) dialog->Spacings.push_back({s, false});
    for (double c : {0.02, 0.03, 0.04}) dialog->Covers.push_back({c, false});
    prepare(*dialog);
    dialog->Show();
    Application->ProcessMessages();
  }
  void Open(uint8_t codeId) {
    Open(codeId, [](TfrmVasKiosztas&) {});
  }

  std::string NodeText(int32_t id) const {
    TTreeNode* n = dialog->NodeOfId(id);
    return n ? n->Text() : std::string("<no node>");
  }
  void Select(int32_t id) {
    dialog->SelectId(id);
    Application->ProcessMessages();
  }
  void Editor(double d, double s, double c) {
    dialog->lmAtm->SetValueExt(d);
    dialog->lmTav->SetValueExt(s);
    dialog->lmTakaras->SetValueExt(c);
  }
  bool PressOk() {
    dialog->btnOK->Click();
    return dialog->CloseQuery();
  }

  TProgramTextsOpen texts;
  std::string folder;
  TFakeCodeModel model;
  std::unique_ptr<TDBSzabvanyObj> code;
  TfrmVasKiosztas* dialog = nullptr;
  std::vector<std::string> shown;
  TAskYesNoProc savedAsk = nullptr;
  TMessageBoxProc savedWarning = nullptr;
};

TEST_F(VasKiosztasDialogFixture, TheViewsComponentSelectsItsLayer) {
  // Components 81..84 are the required reinforcement of layers 1..4.
  const struct {
    int32_t component, node;
  } cases[] = {{83, -2}, {82, -6}, {81, -3}, {84, -5}, {80, 0}, {85, 0}, {1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    Open(rccode::kEurocode, [&](TfrmVasKiosztas& d) { d.ViewComponent = c.component; });
    EXPECT_EQ(dialog->SelectedId(), c.node);
    EXPECT_EQ(dialog->acUj->Enabled(), c.node != 0);
    EXPECT_EQ(dialog->acTorles->Enabled(), c.node != 0);
  }
  // A root enables neither action.
  Select(vaskioszt::kXRootId);
  EXPECT_FALSE(dialog->acUj->Enabled());
  EXPECT_FALSE(dialog->acTorles->Enabled());
}

TEST_F(VasKiosztasDialogFixture, TreeOrderCaptionsAndTheDefaultItem) {
  Open(rccode::kEurocode, [](TfrmVasKiosztas& d) {
    d.LayerStore[0] = {VkBar(0.012f, 0.15f, 0.03f), VkBar(0.016f, 0.2f, 0.03f)};
    d.LayerSet[2] = false;  // layer 3 differs between the elements
  });
  // Roots and layers in their order, each layer followed by its items.
  std::vector<int32_t> ids;
  for (TTreeNode* n = dialog->tvVas->Items()->GetFirstNode(); n; n = n->GetNext())
    ids.push_back(int32_t(reinterpret_cast<intptr_t>(n->Data)));
  EXPECT_EQ(ids, (std::vector<int32_t>{-1, -2, -3, 1001, 1002, -4, -5, -6}));
  EXPECT_NE(NodeText(-2).find(ProgramText(4674)), std::string::npos) << NodeText(-2);
  EXPECT_NE(NodeText(-5).find(ProgramText(4673)), std::string::npos) << NodeText(-5);
  // Layer 1: 7.5398e-4 + 1.00531e-3 m²/m, shown after " = ".
  EXPECT_NE(NodeText(-3).find(" = "), std::string::npos) << NodeText(-3);
  EXPECT_EQ(NodeText(-3).find(" (P)"), std::string::npos);
  // The item text names the position's short name.
  EXPECT_NE(NodeText(1001).find("[" + ProgramText(4705) + "]"), std::string::npos) << NodeText(1001);

  // Default cover: 40 mm, h/4 for thin plates (0.08 / 4 = 0.02).
  const struct {
    float h;
    double cover;
  } covers[] = {{0.2f, 0.04}, {0.08f, 0.02}};
  for (const auto& c : covers) {
    Open(rccode::kEurocode, [&](TfrmVasKiosztas& d) { d.ReqValues[0] = c.h; });
    EXPECT_NEAR(dialog->lmTakaras->ValueExt(), c.cover, 1e-7) << c.h;
    EXPECT_NEAR(dialog->lmAtm->ValueExt(), 0.016, 1e-7);
    EXPECT_NEAR(dialog->lmTav->ValueExt(), 0.2, 1e-7);
    EXPECT_EQ(dialog->coAcelbetet->ItemIndex(), 0);
  }
}

TEST_F(VasKiosztasDialogFixture, MixedLayerKeptUnlessEditedClearedLayerEmpties) {
  Open(rccode::kEurocode, [](TfrmVasKiosztas& d) {
    d.LayerSet[2] = false;
    d.LayerSet[3] = false;
    d.LayerStore[0] = {VkBar(0.012f, 0.15f, 0.03f)};
  });
  // Clearing layer 4 asks first; No leaves it mixed.
  Select(-5);
  vkAnswer = false;
  dialog->acTorles->Execute();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("ask:" + std::string("Delete|"), 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find(ProgramText(4676)), std::string::npos) << shown[0];
  EXPECT_FALSE(dialog->LayerSet[3]);
  // Yes: the layer is set, empty, and says so.
  vkAnswer = true;
  dialog->acTorles->Execute();
  EXPECT_TRUE(dialog->LayerSet[3]);
  EXPECT_TRUE(dialog->LayerStore[3].empty());
  EXPECT_NE(NodeText(-5).find(ProgramText(4673)), std::string::npos) << NodeText(-5);
  EXPECT_EQ(dialog->SelectedId(), -5);
  // Layer 3 stays mixed through OK.
  EXPECT_TRUE(PressOk());
  EXPECT_FALSE(dialog->LayerSet[2]);
  EXPECT_TRUE(dialog->LayerStore[2].empty());
  EXPECT_EQ(dialog->CloseMode, vkcOK);
  // Adding to a mixed layer makes it the layer of every element.
  Open(rccode::kEurocode, [](TfrmVasKiosztas& d) { d.LayerSet[2] = false; });
  Select(-2);
  Editor(0.012, 0.15, 0.03);
  dialog->acUj->Execute();
  ASSERT_EQ(dialog->LayerStore[2].size(), 1u);
  EXPECT_TRUE(dialog->LayerSet[2]);
  EXPECT_EQ(dialog->SelectedId(), 3001);
  EXPECT_NEAR(dialog->LayerStore[2][0].Diameter, 0.012, 1e-7);
  EXPECT_NEAR(dialog->LayerStore[2][0].Spacing, 0.15, 1e-7);
  EXPECT_NEAR(dialog->LayerStore[2][0].Distance, 0.03, 1e-7);
}

TEST_F(VasKiosztasDialogFixture, DeletingItemsMovesTheSelection) {
  Open(rccode::kEurocode, [](TfrmVasKiosztas& d) {
    d.LayerStore[0] = {VkBar(0.01f, 0.2f, 0.03f), VkBar(0.012f, 0.2f, 0.03f), VkBar(0.016f, 0.2f, 0.03f)};
    d.LayerStore[3] = {VkBar(0.01f, 0.2f, 0.03f)};
  });
  // The last item goes: the new last item is selected.
  Select(1003);
  dialog->acTorles->Execute();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(ProgramText(4698).substr(0, 10)), std::string::npos) << shown[0];
  ASSERT_EQ(dialog->LayerStore[0].size(), 2u);
  EXPECT_FLOAT_EQ(dialog->LayerStore[0][1].Diameter, 0.012f);
  EXPECT_EQ(dialog->SelectedId(), 1002);
  // The first of two goes: the same position, now the former second.
  Select(1001);
  dialog->acTorles->Execute();
  ASSERT_EQ(dialog->LayerStore[0].size(), 1u);
  EXPECT_FLOAT_EQ(dialog->LayerStore[0][0].Diameter, 0.012f);
  EXPECT_EQ(dialog->SelectedId(), 1001);
  // The only item of layer 4 goes: its layer node is selected.
  Select(4001);
  dialog->acTorles->Execute();
  EXPECT_TRUE(dialog->LayerStore[3].empty());
  EXPECT_EQ(dialog->SelectedId(), -5);
  // A root deletes nothing and asks nothing.
  shown.clear();
  Select(vaskioszt::kYRootId);
  dialog->acTorles->Execute();
  EXPECT_TRUE(shown.empty());
}

TEST_F(VasKiosztasDialogFixture, AnEditedItemIsCommittedIntoItsLayer) {
  Open(rccode::kEurocode, [](TfrmVasKiosztas& d) { d.LayerStore[1] = {VkBar(0.01f, 0.2f, 0.03f)}; });
  Select(2001);
  EXPECT_NEAR(dialog->lmAtm->ValueExt(), 0.01, 1e-7);
  const std::string before = NodeText(2001);
  dialog->lmAtm->SetValueExt(0.02);
  dialog->lmAtm->OnComboChange(dialog->lmAtm);
  dialog->coAtm->OnExit(dialog->coAtm);
  EXPECT_FLOAT_EQ(dialog->LayerStore[1][0].Diameter, 0.02f);
  EXPECT_NE(NodeText(2001), before);
  // A diameter of 0 is never written into the layer, and keeps OK from
  // closing the dialog on the diameter.
  dialog->lmAtm->SetValueExt(0);
  dialog->lmAtm->OnComboChange(dialog->lmAtm);
  dialog->coAtm->OnExit(dialog->coAtm);
  EXPECT_FLOAT_EQ(dialog->LayerStore[1][0].Diameter, 0.02f);
  TWinControl* control = nullptr;
  EXPECT_TRUE(dialog->FindInvalidControl(control));
  EXPECT_EQ(control, dialog->coAtm);
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->tsKiosztas);
  // Nor is a new item of spacing 0 added, nor one whose cover lies beyond
  // h/2 = 0.1 (a value the cover input did not get to cut).
  Select(-6);
  Editor(0.012, 0, 0.03);
  dialog->acUj->Execute();
  EXPECT_EQ(dialog->LayerStore[1].size(), 1u);
  Editor(0.012, 0.15, 0.12);
  dialog->acUj->Execute();
  EXPECT_EQ(dialog->LayerStore[1].size(), 1u);
  EXPECT_TRUE(dialog->FindInvalidControl(control));
  EXPECT_EQ(control, dialog->coTakaras);
  // Exactly h/2 is the input's limit and is taken.
  Editor(0.012, 0.15, 0.1);
  dialog->acUj->Execute();
  EXPECT_EQ(dialog->LayerStore[1].size(), 2u);
}

TEST_F(VasKiosztasDialogFixture, CoverAboveHalfTheThicknessIsCut) {
  Open(rccode::kEurocode, [](TfrmVasKiosztas& d) { d.ReqValues[0] = 0.2f; });
  dialog->lmTakaras->SetValueExt(0.15);
  dialog->Overflow(dialog->coTakaras);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "warning:" + ProgramText(470) + "|" + ProgramText(4700));
  EXPECT_NEAR(dialog->lmTakaras->ValueExt(), 0.1, 1e-7);  // h = 0.2f
}

TEST_F(VasKiosztasDialogFixture, EurocodeParametersAndEmptyBeta2) {
  Open(rccode::kEurocode, [](TfrmVasKiosztas& d) {
    TReinforcementParamRec p{};
    p.SetFloatAt(vaskioszt::kBeta, 1.5f);
    p.SetFloatAt(vaskioszt::kBeta2, 0.5f);
    std::array<uint8_t, 21> m{};
    m[11] = m[12] = 1;
    d.SetParamsAndMask(p, m);
  });
  EXPECT_TRUE(dialog->tsParameterek->TabVisible());
  EXPECT_EQ(dialog->Notebook1->PageIndex(), 0);
  EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->tsKiosztas);
  EXPECT_NEAR(dialog->teBeta->ValueExt(), 1.5, 1e-6);
  EXPECT_TRUE(dialog->rbLong->Checked());
  TReinforcementParamRec r{};
  std::array<uint8_t, 21> m{};
  dialog->GetParams(r);
  dialog->GetMask(m);
  EXPECT_FLOAT_EQ(r.FloatAt(vaskioszt::kBeta2), 0.5f);
  EXPECT_EQ(m[12], 1);
  // β2 typed and left empty: -1, not written.
  dialog->rbBeta2->SetChecked(true);
  dialog->teBeta2->SetText("");
  dialog->GetParams(r);
  dialog->GetMask(m);
  EXPECT_FLOAT_EQ(r.FloatAt(vaskioszt::kBeta2), -1.0f);
  EXPECT_EQ(m[12], 2);
  EXPECT_TRUE(PressOk());
  // β of 0 keeps the dialog open on the parameter page.
  dialog->teBeta->SetText("0");
  dialog->PageControl1->SetActivePage(dialog->tsKiosztas);
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->tsParameterek);
  // Codes without crack parameters have no parameter page.
  Open(3);
  EXPECT_FALSE(dialog->tsParameterek->TabVisible());
}

TEST_F(VasKiosztasDialogFixture, DutchCoversFollowTheMinimum) {
  Open(rccode::kDutch, [](TfrmVasKiosztas& d) {
    d.SelectedSets.resize(1);
    // The minimum covers: x bottom, y bottom, x top, y top.
    d.MinimumCoversOf = [](const TReinforcementParamRec&, float (&covers)[4]) {
      const float given[4] = {0.02f, 0.025f, 0.035f, 0.03f};
      for (int i = 0; i < 4; ++i) covers[i] = given[i];
    };
    d.NENTopCover = 0.05f;
    d.NENBottomCover = 0.05f;
  });
  EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->tsParameterek);
  EXPECT_EQ(dialog->Notebook1->PageIndex(), 3);
  EXPECT_TRUE(dialog->cbAutoCover->Checked());
  // 1.001 × max(0.035, 0.03) = 0.035035; 1.001 × max(0.02, 0.025) = 0.025025.
  EXPECT_NEAR(dialog->lmct->ValueExt(), 0.035035, 1e-7);
  EXPECT_NEAR(dialog->lmcb->ValueExt(), 0.025025, 1e-7);
  EXPECT_FALSE(dialog->lmct->Enabled());
  EXPECT_FALSE(dialog->lmcb->Enabled());
  EXPECT_EQ(dialog->lacct->Caption().rfind("\u2265", 0), 0u) << dialog->lacct->Caption();
  EXPECT_EQ(dialog->lacct2->Caption(), dialog->lacct->Caption());
  dialog->cbAutoCover->SetChecked(false);
  EXPECT_TRUE(dialog->lmct->Enabled());
  // Without a minimum from the library the covers stay as the elements have
  // them, never 1.001 × 0.
  Open(rccode::kDutch, [](TfrmVasKiosztas& d) {
    d.NENTopCover = 0.045f;
    d.NENBottomCover = 0.04f;
    d.NENTopDir = 1;  // y outermost at both faces
    d.NENBottomDir = 1;
  });
  EXPECT_TRUE(dialog->cbAutoCover->Checked());
  EXPECT_NEAR(dialog->lmct->ValueExt(), 0.045, 1e-7);
  EXPECT_NEAR(dialog->lmcb->ValueExt(), 0.04, 1e-7);
  EXPECT_EQ(dialog->lacct->Caption(), "\u2014");
  // The header as given: the y layers carry " (P)" from the first show.
  EXPECT_TRUE(dialog->rbFy->Checked());
  EXPECT_TRUE(dialog->rbAy->Checked());
  EXPECT_EQ(dialog->FrameBox2->ImageIndex(), 3);
  EXPECT_NE(NodeText(-5).find(" (P)"), std::string::npos) << NodeText(-5);
  EXPECT_NE(NodeText(-6).find(" (P)"), std::string::npos) << NodeText(-6);
  EXPECT_EQ(NodeText(-2).find(" (P)"), std::string::npos) << NodeText(-2);
  // The steel: state 0 takes the first entry, added to the model on reading.
  EXPECT_EQ(dialog->coAcel->ItemIndex(), 0);
  TReinforcementParamRec r{};
  dialog->GetParams(r);
  EXPECT_EQ(r.RebarSteel, 1);
  EXPECT_EQ(model.RebarSteelCount(), 1);
}

TEST_F(VasKiosztasDialogFixture, DutchAutomaticPositions) {
  Open(rccode::kDutch, [](TfrmVasKiosztas& d) {
    d.NENTopCover = 0.03f;
    d.NENTopDir = 0;
  });
  dialog->cbAutoCover->SetChecked(false);
  dialog->lmct->SetValueExt(0.03);
  dialog->cbAutoPos->SetChecked(true);
  EXPECT_FALSE(dialog->lmTakaras->Enabled());
  // x outermost at the top: a 12 mm x-top bar 0.03 + 0.012 - 0.006 = 0.036.
  dialog->PageControl1->SetActivePage(dialog->tsKiosztas);
  Select(-2);
  Editor(0.012, 0.15, 0.05);
  dialog->acUj->Execute();
  ASSERT_EQ(dialog->LayerStore[2].size(), 1u);
  EXPECT_NEAR(dialog->LayerStore[2][0].Distance, 0.036, 1e-7);
  // Then a 10 mm y-top bar: 0.03 + 0.012 + 0.005 = 0.047.
  Select(-5);
  Editor(0.010, 0.15, 0.05);
  dialog->acUj->Execute();
  ASSERT_EQ(dialog->LayerStore[3].size(), 1u);
  EXPECT_NEAR(dialog->LayerStore[3][0].Distance, 0.047, 1e-7);
  // The outermost layer carries " (P)", the Dutch item text no position.
  EXPECT_NE(NodeText(-2).find(" (P)"), std::string::npos) << NodeText(-2);
  EXPECT_EQ(NodeText(-5).find(" (P)"), std::string::npos) << NodeText(-5);
  EXPECT_EQ(NodeText(3001).find("["), std::string::npos) << NodeText(3001);
  // Selecting the first item again leaves the second where it is.
  Select(3001);
  EXPECT_NEAR(dialog->LayerStore[3][0].Distance, 0.047, 1e-7);
  EXPECT_NEAR(dialog->lmTakaras->ValueExt(), 0.036, 1e-7);
  // y outermost at the top: y at 0.03 + 0.010 - 0.005 = 0.035, x beyond it at
  // 0.03 + 0.010 + 0.006 = 0.046; the header reads back.
  dialog->rbFy->SetChecked(true);
  EXPECT_NEAR(dialog->LayerStore[3][0].Distance, 0.035, 1e-7);
  EXPECT_NEAR(dialog->LayerStore[2][0].Distance, 0.046, 1e-7);
  EXPECT_NE(NodeText(-5).find(" (P)"), std::string::npos) << NodeText(-5);
  EXPECT_EQ(dialog->FrameBox2->ImageIndex(), 2);
  uint8_t top = 9, bottom = 9;
  float ct = 0, cb = 0;
  dialog->GetLayerHeader(top, bottom, ct, cb);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(bottom, 0);
  EXPECT_NEAR(ct, 0.03, 1e-7);
  // A cover of 40 mm typed: y at 0.04 + 0.005 = 0.045, x at 0.04 + 0.010 +
  // 0.006 = 0.056.
  dialog->lmct->SetValueExt(0.04);
  dialog->lmct->OnComboChange(dialog->lmct);
  EXPECT_NEAR(dialog->LayerStore[3][0].Distance, 0.045, 1e-7);
  EXPECT_NEAR(dialog->LayerStore[2][0].Distance, 0.056, 1e-7);
}

TEST_F(VasKiosztasDialogFixture, RomanianAndHungarianParameters) {
  // The Romanian creep coefficient of the record's concrete (double at 221)
  // stands in for a phi the elements do not give.
  TMaterialRec concrete{};
  concrete.Standard = MaterialCodeNumber(rccode::kRomanian);
  concrete.Kind = mkConcrete;
  concrete.Name.Set("TESTCONCRETE");
  SetMaterialValue(concrete, 221, 2.2);
  model.materials = {concrete};
  Open(rccode::kRomanian, [](TfrmVasKiosztas& d) {
    TReinforcementParamRec p{};
    p.Concrete = 1;
    p.SetFloatAt(vaskioszt::kRomanTauA, 3.1f);
    std::array<uint8_t, 21> m{};
    m[15] = 2;  // nu differs between the elements
    m[16] = 1;
    d.SetParamsAndMask(p, m);
  });
  EXPECT_EQ(dialog->Notebook1->PageIndex(), 1);
  EXPECT_NEAR(dialog->teFiSTAS->ValueExt(), 2.2, 1e-9);
  EXPECT_TRUE(dialog->tenuSTAS->Text().empty());
  EXPECT_NEAR(dialog->tetauaSTAS->ValueExt(), 3.1, 1e-6);
  TReinforcementParamRec r{};
  std::array<uint8_t, 21> m{};
  dialog->GetParams(r);
  dialog->GetMask(m);
  EXPECT_FLOAT_EQ(r.FloatAt(vaskioszt::kRomanFi), 2.2f);
  EXPECT_FLOAT_EQ(r.FloatAt(vaskioszt::kRomanNu), -1.0f);
  EXPECT_EQ(m[14], 1);
  EXPECT_EQ(m[15], 2);  // left as each element has it
  // A phi typed as 0 keeps OK from closing, on phi.
  dialog->teFiSTAS->SetText("0");
  TWinControl* control = nullptr;
  EXPECT_TRUE(dialog->FindInvalidControl(control));
  EXPECT_EQ(control, dialog->teFiSTAS);

  // Hungarian: mixed psi checks neither button and is not written.
  Open(rccode::kHungarian, [](TfrmVasKiosztas& d) {
    std::array<uint8_t, 21> m{};
    m[11] = 2;
    d.SetParamsAndMask(TReinforcementParamRec{}, m);
  });
  EXPECT_EQ(dialog->Notebook1->PageIndex(), 2);
  EXPECT_FALSE(dialog->rbPsiAuto->Checked());
  EXPECT_FALSE(dialog->rbPsi1->Checked());
  dialog->GetMask(m);
  EXPECT_EQ(m[11], 2);
  dialog->rbPsi1->SetChecked(true);
  dialog->GetParams(r);
  dialog->GetMask(m);
  EXPECT_EQ(r.ByteAt(vaskioszt::kPsiAuto), 0);
  EXPECT_EQ(m[11], 1);
}

TEST_F(VasKiosztasDialogFixture, ShownAgainAfterAPickUpKeepsThePageAndShowsThePickedLayers) {
  Open(rccode::kEurocode, [](TfrmVasKiosztas& d) { d.LayerStore[0] = {VkBar(0.012f, 0.15f, 0.03f)}; });
  dialog->PageControl1->SetActivePage(dialog->tsParameterek);
  dialog->btnFelvesz->Click();
  EXPECT_EQ(dialog->CloseMode, vkcPickUp);
  dialog->Hide();
  // The tool puts the picked element's layers and parameters in.
  dialog->LayerStore = {};
  dialog->LayerStore[3] = {VkBar(0.02f, 0.1f, 0.035f)};
  TReinforcementParamRec p{};
  p.SetFloatAt(vaskioszt::kBeta, 1.3f);
  std::array<uint8_t, 21> m{};
  m[11] = m[12] = 1;
  p.SetFloatAt(vaskioszt::kBeta2, 0.5f);
  dialog->SetParamsAndMask(p, m);
  dialog->Show();
  Application->ProcessMessages();
  EXPECT_EQ(dialog->PageControl1->ActivePage(), dialog->tsParameterek);
  EXPECT_EQ(dialog->NodeOfId(1001), nullptr);
  EXPECT_NE(dialog->NodeOfId(4001), nullptr);
  EXPECT_NEAR(dialog->teBeta->ValueExt(), 1.3, 1e-6);
  EXPECT_TRUE(dialog->rbLong->Checked());
}

TEST_F(VasKiosztasDialogFixture, ALayerOfMoreItemsThanNodeIdsLosesNothing) {
  // Item ids are L * 1000 + i: item 1001 of layer 1 would name item 1 of
  // layer 2. Such items stay in the layer without a node of their own.
  Open(rccode::kEurocode, [](TfrmVasKiosztas& d) {
    d.LayerStore[0].assign(1001, VkBar(0.01f, 0.2f, 0.03f));
    d.LayerStore[1] = {VkBar(0.02f, 0.1f, 0.03f)};
  });
  EXPECT_EQ(dialog->NodeOfId(-3)->Count(), vaskioszt::kMaxItemNodes);
  EXPECT_EQ(dialog->NodeOfId(-6)->Count(), 1);
  Select(2001);
  EXPECT_NEAR(dialog->lmAtm->ValueExt(), 0.02, 1e-7);  // layer 2's own item
  Select(-3);
  dialog->acUj->Execute();
  EXPECT_EQ(dialog->LayerStore[0].size(), 1001u);
  EXPECT_TRUE(PressOk());
  EXPECT_EQ(dialog->LayerStore[0].size(), 1001u);
  EXPECT_FLOAT_EQ(dialog->LayerStore[1][0].Diameter, 0.02f);
}

TEST_F(VasKiosztasDialogFixture, TreeKeys) {
  Open(rccode::kEurocode, [](TfrmVasKiosztas& d) { d.LayerStore[0] = {VkBar(0.012f, 0.15f, 0.03f)}; });
  TTreeNode* layer = dialog->NodeOfId(-3);
  ASSERT_TRUE(layer->Expanded());
  Select(-3);
  WORD key = VK_RETURN;
  dialog->tvVasKeyDown(dialog->tvVas, key, 0);
  EXPECT_FALSE(layer->Expanded());  // Enter toggles a node with children
  key = VK_SPACE;
  dialog->tvVasKeyDown(dialog->tvVas, key, 0);
  EXPECT_TRUE(layer->Expanded());
  // Minus on an item collapses its layer.
  Select(1001);
  key = VK_SUBTRACT;
  dialog->tvVasKeyDown(dialog->tvVas, key, 0);
  EXPECT_FALSE(layer->Expanded());
  // Minus on a collapsed node with children collapses the whole tree; plus
  // on an expanded node expands it all again.
  Select(-3);
  key = VK_SUBTRACT;
  dialog->tvVasKeyDown(dialog->tvVas, key, 0);
  EXPECT_FALSE(dialog->NodeOfId(vaskioszt::kXRootId)->Expanded());
  EXPECT_FALSE(dialog->NodeOfId(vaskioszt::kYRootId)->Expanded());
  TTreeNode* root = dialog->NodeOfId(vaskioszt::kXRootId);
  root->SetExpanded(true);
  Select(vaskioszt::kXRootId);
  key = VK_ADD;
  dialog->tvVasKeyDown(dialog->tvVas, key, 0);
  EXPECT_TRUE(dialog->NodeOfId(vaskioszt::kYRootId)->Expanded());
  EXPECT_TRUE(dialog->NodeOfId(-3)->Expanded());
}

// ---- Pictures on a virtual display ----------------------------------------

struct VasKiosztasDialogPictureChild : VasKiosztasDialogFixture {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    VasKiosztasDialogFixture::SetUp();
    ProgramFonts = TKorvIniFile::DefaultFonts();
    units = DefaultUnits;
    LoadDefaultUnits(DefaultUnits, KORVAN_BIN_DIR);
    ApplyUnitSystem();
  }
  void TearDown() override {
    if (OnVirtualDisplay()) VasKiosztasDialogFixture::TearDown();
    ProgramFonts = fonts;
    DefaultUnits = units;
  }
  void Picture(const std::string& name) {
    ASSERT_TRUE(WaitUntilShown(dialog));
    Application->ProcessMessages();
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../placed-reinforcement-" + name + ".png";
    EXPECT_TRUE(GrabToPng(dialog, file)) << file;
    EXPECT_GE(Grab(dialog).ShownPixels(), 50) << file << " shows nothing";
  }
  TFontSettings fonts = ProgramFonts;
  TUnitSystem units{};
};

TEST(VasKiosztasDialogPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("VasKiosztasDialogPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the dialog did not show on the X display";
}

TEST_F(VasKiosztasDialogPictureChild, BothPages) {
  auto layers = [](TfrmVasKiosztas& d) {
    d.ViewComponent = 81;
    d.ReqValues[1] = 7.2e-4f;
    d.ReqValues[2] = 5.1e-4f;
    d.ReqValues[3] = 9.8e-4f;
    d.ReqValues[4] = 3.3e-4f;
    d.LayerStore[0] = {VkBar(0.012f, 0.15f, 0.03f), VkBar(0.016f, 0.3f, 0.03f)};
    d.LayerStore[1] = {VkBar(0.012f, 0.15f, 0.042f)};
    d.LayerStore[2] = {VkBar(0.012f, 0.15f, 0.03f)};
    d.LayerSet[3] = false;
  };
  Open(rccode::kEurocode, layers);
  Select(1002);
  Picture("eurocode-layout");
  dialog->PageControl1->SetActivePage(dialog->tsParameterek);
  Picture("eurocode-parameters");
  Open(rccode::kDutch, [&](TfrmVasKiosztas& d) {
    layers(d);
    d.NENTopCover = 0.03f;
    d.NENBottomCover = 0.03f;
  });
  Picture("dutch-parameters");
  dialog->PageControl1->SetActivePage(dialog->tsKiosztas);
  Picture("dutch-layout");
  for (uint8_t c : {rccode::kRomanian, rccode::kHungarian}) {
    Open(c, layers);
    dialog->PageControl1->SetActivePage(dialog->tsParameterek);
    Picture(c == rccode::kRomanian ? "romanian-parameters" : "hungarian-parameters");
  }
}

}  // namespace
