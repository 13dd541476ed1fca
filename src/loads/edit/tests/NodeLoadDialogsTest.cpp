// The node load and node mass dialogs shown as their tools open them: the
// rows along a reference, the reference buttons with nothing to choose, the
// OK button's rules, and pictures of both dialogs for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/frmCspTeher.h"
#include "loads/edit/frmTomeg.h"
#include "loads/edit/tests/DialogPicturesFixture.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

// The texts of the reference items read the open model.
class TNodeDialogTexts : public TTextContext {
 public:
  explicit TNodeDialogTexts(TKorvDataBase& db) : db_(db) {}
  TKorvDataBase* Model() const override { return &db_; }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }

 private:
  TKorvDataBase& db_;
};

class NodeDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    db.Create();
    for (int i = 0; i < 3; ++i) db.Nodes().AddNode(TVector3{double(i), 0, 0}, 0, false, 0);
    SetTextContext(&texts);
  }
  void TearDown() override {
    SetTextContext(nullptr);
    if (loadDialog) loadDialog->Free();
    if (massDialog) massDialog->Free();
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  void Select(std::initializer_list<int64_t> nodes) {
    for (const int64_t n : nodes) db.Nodes().Flags().SetFlags(n, kFlagsSelected);
  }
  int32_t AddRef(uint8_t kind, TVector3 p) {
    TReferenceRec r{};
    r.Kind = kind;
    r.P1 = TVector3P(p.x, p.y, p.z);
    r.P2 = TVector3P(p.x, p.y, p.z);
    return int32_t(db.References().AddReference(r));
  }
  void AddNodeLoad(int32_t node, float fx, float mz, int32_t ref = 0) {
    TTeherRec r = fixture::MakeLoad(1, node, kNodeLoadKind);
    SetNodeLoadComponent(r, 0, fx);
    SetNodeLoadComponent(r, 5, mz);
    SetLoadInt(r, kNodeLoadRef, ref);
    db.Loads().AddLoad(r);
  }
  TfrmCspTeher* OpenLoad() {
    loads = std::make_unique<TCspTeherLoads>(db, 1);
    loads->CollectValueLists(loadValues);
    loads->FillReferences(loadValues);
    loads->SurveySelection();
    loads->ConfigureValues(loadValues);
    loads->SetSingleNodeCaption(loadValues);
    loadDialog = NewForm<TfrmCspTeher>(nullptr, loadValues);
    loadDialog->Show();
    return loadDialog;
  }
  TfrmTomeg* OpenMass() {
    masses = std::make_unique<TCspTomegMasses>(db);
    masses->CollectValueLists(massValues);
    masses->SurveySelection();
    masses->ConfigureValues(massValues);
    masses->SetSingleNodeCaption(massValues);
    massDialog = NewForm<TfrmTomeg>(nullptr, massValues);
    massDialog->Show();
    return massDialog;
  }

  TKorvDataBase db;
  TNodeDialogTexts texts{db};
  TCspTeherValues loadValues;
  TCspTomegValues massValues;
  std::unique_ptr<TCspTeherLoads> loads;
  std::unique_ptr<TCspTomegMasses> masses;
  TfrmCspTeher* loadDialog = nullptr;
  TfrmTomeg* massDialog = nullptr;
};

}  // namespace

TEST_F(NodeDialogsTest, AlongAReferenceOnlyFxAndMxShowAndOneChosenReferenceOffersNoChoice) {
  const int32_t r = AddRef(1, {0, 0, 1});
  AddNodeLoad(1, 2, 0, r);
  Select({1, 2});
  TfrmCspTeher* d = OpenLoad();
  EXPECT_EQ(d->Mode(), 1);
  EXPECT_EQ(d->GetDirection(), 1);
  EXPECT_FALSE(d->lm_F[1]->Visible());
  EXPECT_FALSE(d->cb_F[1]->Visible());
  EXPECT_TRUE(d->cb_F[0]->Visible());
  // Define keeps the rows shown in the global direction, hidden along the reference.
  d->rbDef->SetChecked(true);
  EXPECT_EQ(d->Mode(), 0);
  EXPECT_EQ(d->GetDirection(), 0);
  EXPECT_TRUE(d->lm_F[1]->Visible());
  EXPECT_FALSE(d->rb2->Enabled() && !d->rb1->Enabled());
  d->SetDirection(1);
  d->UpdateDirectionLayout();
  EXPECT_FALSE(d->lm_F[1]->Visible());
  EXPECT_EQ(d->coRefx->ItemIndex(), 0);
  EXPECT_EQ(d->coRefx->Text().rfind("R1", 0), 0u) << d->coRefx->Text();
  EXPECT_FALSE(d->btnRefx->Enabled());  // one usable reference, chosen already
  // OK needs a force or moment along the reference.
  d->lm_F[1]->SetValueExt(5);
  d->UpdateOKButton();
  EXPECT_FALSE(d->btnOK->Enabled());
  d->lm_F[3]->SetValueExt(5);
  d->UpdateOKButton();
  EXPECT_TRUE(d->btnOK->Enabled());
}

TEST_F(NodeDialogsTest, ModifyOnTwoNodesStartsUntickedAndAllZeroTickedDisablesOk) {
  AddNodeLoad(1, 2, 0);
  AddNodeLoad(2, 3, 0);
  Select({1, 2});
  TfrmCspTeher* d = OpenLoad();
  EXPECT_EQ(d->Mode(), 1);
  for (TCheckBox* b : d->cb_F) EXPECT_FALSE(b->Checked());
  EXPECT_TRUE(d->btnOK->Enabled());
  EXPECT_FALSE(d->btnFelvesz->Enabled());
  for (size_t k = 0; k < 6; ++k) {
    d->cb_F[k]->SetChecked(true);
    d->lm_F[k]->SetValueExt(0);
  }
  d->UpdatePickButton();
  EXPECT_TRUE(d->btnFelvesz->Enabled());
  EXPECT_FALSE(d->btnOK->Enabled());
  d->rbAdd->SetChecked(true);
  d->rbAdd->Click();
  EXPECT_FALSE(d->Overwrite());
}

TEST_F(NodeDialogsTest, TheMassDialogHidesYAndZForTheSameMass) {
  Select({1});
  TfrmTomeg* d = OpenMass();
  EXPECT_EQ(d->Mode(), 0);
  EXPECT_TRUE(d->cbUa->Checked());
  EXPECT_FALSE(d->lm_m[1]->Visible());
  EXPECT_FALSE(d->btnOK->Enabled());  // every mass 0
  d->lm_m[0]->SetValueExt(4);
  d->UpdateOKButton();
  EXPECT_TRUE(d->btnOK->Enabled());
  d->cbUa->SetChecked(false);
  d->cbUa->Click();
  EXPECT_TRUE(d->lm_m[1]->Visible());
  EXPECT_FALSE(d->cb_m[1]->Visible());
  d->ReadValues();
  EXPECT_FALSE(massValues.SameMass);
  EXPECT_EQ(massValues.Values[0], 4.0f);
}

// Pictures for a person to look at.

namespace {

class NodeDialogPicturesChild : public TLoadDialogPicturesChild<NodeDialogsTest> {
 protected:
  void Save(TControl* dialog, const std::string& name) { SaveDialogPicture(dialog, name); }
};

}  // namespace

TEST(NodeDialogPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("NodeDialogPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(NodeDialogPicturesChild, NodeLoadDefine) {
  AddRef(1, {0, 0, 1});
  Select({1, 2});
  TfrmCspTeher* d = OpenLoad();
  d->lm_F[2]->SetValueExt(-10000);
  d->UpdateOKButton();
  Save(d, "node-load-dialog-define");
}

TEST_F(NodeDialogPicturesChild, NodeLoadAlongAReference) {
  AddRef(0, {5, 5, 0});
  AddRef(1, {0, 0, 1});
  Select({1});
  TfrmCspTeher* d = OpenLoad();
  d->SetDirection(1);
  d->UpdateDirectionLayout();
  d->UpdatePicture();
  d->lm_F[0]->SetValueExt(2500);
  d->UpdateOKButton();
  Save(d, "node-load-dialog-reference");
}

TEST_F(NodeDialogPicturesChild, NodeMass) {
  Select({2});
  TfrmTomeg* d = OpenMass();
  d->cbUa->SetChecked(false);
  d->cbUa->Click();
  d->lm_m[0]->SetValueExt(120);
  d->lm_m[1]->SetValueExt(120);
  d->UpdateOKButton();
  Save(d, "node-mass-dialog");
}
