// The loads page of the real main window: its idle task opens the
// concentrated load tool on domains for a picked load of that kind, whose
// form then shows the load; the tool's action sits on the page's tool bar,
// enabled with a domain, and places a load on the domain a click finds;
// the window closes while the tool is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/FelKoncTaszk.h"
#include "loads/edit/TeherDefaultTaszk.h"
#include "loads/edit/frmFelKonc.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Pages.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/TaskObj.h"

namespace {

class LoadsPageTest : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    // A plate of one element, meshing a domain of its outline.
    std::vector<int32_t> nodes, edges;
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{2, 0, 0}, TVector3{2, 2, 0}, TVector3{0, 2, 0}})
      nodes.push_back(int32_t(Db().Nodes().AddNode(p, 0, true, 0)));
    for (size_t k = 0; k < 4; ++k)
      edges.push_back(int32_t(fixture::AddLine(Db(), nodes[k], nodes[(k + 1) % 4], lkElementEdge)));
    element = int32_t(fixture::AddSurface(Db(), nodes, edges, ekPlate));
    TRegioPoliDataA outline;
    for (const int32_t e : edges) outline.push_back({e, 1});
    domain = int32_t(fixture::AddDomain(Db(), outline, ekPlate));
    Db().Surfaces().SurfaceRef(element).Domain = domain;
    Db().Domains().ClearSurfaceChains();
    window_->PageControl1->SetActivePageIndex(2);
    window_->PageControl1Change(window_->PageControl1);
  }
  TFelKoncTaszk* Tool() { return dynamic_cast<TFelKoncTaszk*>(TaskManager->CurrentTask); }
  int32_t element = 0, domain = 0;
};

}  // namespace

TEST_F(LoadsPageTest, APickedDomainLoadOpensItsToolAndTheActionPlacesLoads) {
  auto* idle = dynamic_cast<TTeherDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr) << "the loads page runs its own idle task";
  EXPECT_EQ(idle->DeleteDialogVariant, 2);
  TTeherRec r = fixture::MakeLoad(1, domain, 31);
  SetConcValue(r, 2, -8);
  SetLoadPoint(r, kConcPosition, {1, 1, 0});
  const int64_t load = Db().Loads().AddLoad(r);
  TAzonositasRec hit = EmptyHit();
  hit.Kind = hit.FoundKind = 26;
  hit.Index = int32_t(load);
  idle->EditObject(hit);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_TRUE(Tool()->ModifyMode());
  EXPECT_FLOAT_EQ(float(Tool()->Form()->lm_F[2]->GetValueExt()), -8) << "the form shows the picked load";
  Tool()->Form()->btnCancelClick();
  ASSERT_EQ(Tool(), nullptr);

  TAction* action = window_->Action("acKoncRegio");
  ASSERT_NE(action, nullptr);
  action->Update();
  EXPECT_TRUE(action->Enabled());
  ASSERT_TRUE(action->Execute());
  ASSERT_NE(Tool(), nullptr);
  EXPECT_FALSE(Tool()->ModifyMode());
  Tool()->Form()->lm_F[2]->SetValueExt(-3);
  TAzonositasRec click = EmptyHit();
  click.Kind = click.FoundKind = 4;
  click.Index = element;
  click.Point = TVector3{0.5, 1.5, 0};
  EXPECT_TRUE(Tool()->PlaceAt(click));
  TTeherRec added{};
  Db().Loads().GetLoad(Db().Loads().Count(), added);
  EXPECT_EQ(added.Kind, 31);
  EXPECT_EQ(Val(added.Entity), domain);
  Tool()->Form()->btnOKClick();
  EXPECT_EQ(Tool(), nullptr);
  // The window closes with the tool still open.
  ASSERT_TRUE(action->Execute());
  EXPECT_NE(Tool(), nullptr);
}
