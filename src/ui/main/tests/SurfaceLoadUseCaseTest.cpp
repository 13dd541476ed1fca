// An engineer loads a floor in the real main window: a shell slab with an
// opening, made a domain and meshed on the elements page, gets -5 kN/m²
// global on the projection through the surface load button, the domain and
// every element of its mesh alike (the elements' loads marked as repeating
// their domain's); a rib between two shells gets -12 kN/m from the selected
// shell's side through the edge load button. Undo and redo walk both steps,
// and the model saved and reopened holds the same loads.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "edit/elements/frmFelulet.h"
#include "edit/elements/frmMesh.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/edit/frmFelMegTeh.h"
#include "loads/edit/tests/SurfaceLoadFixture.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

constexpr int32_t kElementsPage = 1, kLoadsPage = 2;
// kN/m² and kN/m: force unit 3 over length unit 4 of 7.
constexpr int32_t kKiloNewtonUnit = (3 - 1) * 7 + 4;

class SurfaceLoadUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ownUnits_ = GetQuantityObject(22) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    for (const int32_t q : {20, 22}) {
      shownUnits_.push_back(GetQuantityObject(q)->DisplayUnit);
      GetQuantityObject(q)->DisplayUnit = kKiloNewtonUnit;
    }
    ShownMainWindow::SetUp();
    TMaterialRec m{};
    m.Kind = mkConcrete;
    m.Name.Set("C25/30");
    m.Ex = 3.1e7;
    Db().Materials().AddMaterial(m);
  }
  void TearDown() override {
    ShownMainWindow::TearDown();
    GetQuantityObject(20)->DisplayUnit = shownUnits_[0];
    GetQuantityObject(22)->DisplayUnit = shownUnits_[1];
    if (ownUnits_) FreeQuantityObjects();
  }
  std::string SettingsFileName() const override { return "User_surfaceload.ini"; }
  std::vector<int32_t> Loop(const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> n, lines;
    for (const auto& c : corners) n.push_back(int32_t(Db().Nodes().AddNode({c[0], c[1], 0}, 0, false, 0)));
    for (size_t k = 0; k < n.size(); ++k) lines.push_back(int32_t(fixture::AddLine(Db(), n[k], n[(k + 1) % n.size()])));
    return lines;
  }
  // The loads with their derived marks brought up to date, as a save finds them.
  std::string Loads() {
    Db().ProcessChanges({ckLoadData});
    return fixture::Bytes(Db().Loads());
  }
  static void Type(TTmrCombo* c, const std::string& text) {
    c->SetText(text);
    c->Modified = true;
    if (c->OnExit) c->OnExit(c);
  }

  bool ownUnits_ = false;
  std::vector<int32_t> shownUnits_;
  TTestResponder r_;
};

}  // namespace

TEST_F(SurfaceLoadUseCase, ASlabWithAnOpeningAndARibAreLoadedUndoneSavedAndReopened) {
  // The slab: a shell domain with an opening, meshed.
  ShowPage(kElementsPage);
  const std::vector<int32_t> outline = Loop({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
  const std::vector<int32_t> opening = Loop({{4, 2}, {6, 2}, {6, 4}, {4, 4}});
  r_.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    if (!d) return int(mrCancel);
    d->rgTipus->SetItemIndex(ekShell - 1);
    d->coAnyag->SetItemIndex(d->coAnyag->Items()->IndexOf("C25/30"));
    d->lmVast->SetValueExt(0.2);
    d->CloseAction = scaOk;
    return int(mrOk);
  };
  SelectOnly(outline);
  Run("acTartomany");
  SelectOnly(opening);
  Run("acLyuk");
  ASSERT_EQ(Db().Domains().HoleCount(1), 1);
  Db().SelectAll(false);
  Db().Domains().SetFlag(1, kFlagsSelected, true);
  r_.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmMesh*>(&f);
    if (!d) return int(mrCancel);
    d->SetMeshSize(1);
    return int(mrOk);
  };
  Run("acHaloGeneralas");
  const int64_t elements = Db().Surfaces().Count();
  ASSERT_GT(elements, 40) << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes().back());
  ASSERT_EQ(Val(Db().Surfaces().Surface(1).Kind), ekShell);

  // Two shells beside it, the line between them a rib.
  TSurfaceStrip strip;
  MakeStrip(Db(), strip, {ekShell, ekShell}, {}, {false, true, false});
  Db().Changed({ckSurfaceElements, ckModified});
  ShowPage(kLoadsPage);
  const std::string unloaded = Loads();

  // -5 kN/m² on the projection, on the domain selected.
  Db().SelectAll(false);
  Db().Domains().SetFlag(1, kFlagsSelected, true);
  r_.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmFelMegTeh*>(&f);
    if (!d) return int(mrCancel);
    EXPECT_FALSE(d->ModifyMode());
    EXPECT_TRUE(d->rb2->Enabled()) << "shells only: the global directions are offered";
    d->rb2->SetChecked(true);
    Type(d->co_qz, "-5");
    d->btnOK->Click();
    return int(mrOk);
  };
  Run("acFMTeher");
  ASSERT_EQ(Db().Loads().Count(), elements + 1) << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes().back());
  const float q = float(GetQuantityObject(22)->DisplayToBase(-5));
  Db().ProcessChanges({ckLoadData});
  int derived = 0;
  for (const TTeherRec& l : fixture::AllLoads(Db())) {
    EXPECT_FLOAT_EQ(SurfaceLoadCorner(l, 2, 0), q);
    EXPECT_EQ(LoadByte(l, kSurfaceLoadLetter), 'G');
    EXPECT_EQ(LoadByte(l, kSurfaceLoadProjection), 1);
    derived += l.Kind == kSurfaceLoadKind && LoadByte(l, 59) == 1;
  }
  EXPECT_EQ(derived, elements) << "every element's load repeats its domain's";
  EXPECT_EQ(Db().Surfaces().SelectedCount() + Db().Domains().SelectedCount(), 0);
  const std::string slabLoaded = Loads();

  // -12 kN/m along the rib, from the second shell's side.
  Db().SelectAll(false);
  Db().Lines().SetFlag(strip.Verticals[1], kFlagsSelected, true);
  Db().Surfaces().SetFlag(strip.Quads[1], kFlagsSelected, true);
  r_.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmFelElTeh*>(&f);
    if (!d) return int(mrCancel);
    d->rb1->SetChecked(true);
    Type(d->co_qz, "-12");
    d->btnOK->Click();
    return int(mrOk);
  };
  Run("acFelElm");
  ASSERT_EQ(Db().Loads().Count(), elements + 2);
  TTeherRec edge;
  Db().Loads().GetLoad(elements + 2, edge);
  EXPECT_EQ(Val(edge.Kind), kEdgeLoadKind);
  EXPECT_EQ(Val(edge.Entity), strip.Quads[1]);
  EXPECT_EQ(LoadByte(edge, EdgeFlagOffset(4)), 1) << "the rib is the selected shell's fourth edge";
  EXPECT_FLOAT_EQ(LoadSingle(edge, EdgeStartOffset(2, 4)), float(GetQuantityObject(20)->DisplayToBase(-12)));
  const std::string allLoaded = Loads();

  // Ctrl+Z twice, Ctrl+Y twice.
  Run("acUndo");
  EXPECT_EQ(Loads(), slabLoaded);
  Run("acUndo");
  EXPECT_EQ(Loads(), unloaded);
  Run("acRedo");
  Run("acRedo");
  EXPECT_EQ(Loads(), allLoaded);

  r_.OnShowModal = nullptr;
  const std::string file = folder_.File("LoadedSlab.kvs");
  r_.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r_.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().GetFileName(), file);
  EXPECT_EQ(Loads(), allLoaded) << "the same loads after the reopen";
}
