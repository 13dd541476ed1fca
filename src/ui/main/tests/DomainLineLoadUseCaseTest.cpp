// An engineer draws a line load across two coplanar slabs, one with an opening, in the real main window: the
// polyline is split over the slabs with an uncovered piece over the opening; when a slab is deleted the polyline is
// laid again over what remains, undo brings slab and pieces back, and the model saved and reopened holds the same
// loads and polygon.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "edit/elements/frmFelulet.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "loads/edit/FelVonTaszk.h"
#include "loads/edit/frmFelVon.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/TaskObj.h"

namespace {

constexpr int32_t kElementsPage = 1, kLoadsPage = 2;

class DomainLineLoadUseCase : public ProgramUnitsWindow {
 protected:
  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    TMaterialRec m{};
    m.Kind = mkConcrete;
    m.Name.Set("C25/30");
    m.Ex = 3.1e7;
    Db().Materials().AddMaterial(m);
  }
  void TearDown() override {
    ProgramUnitsWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_domainlineload.ini"; }
  std::vector<int32_t> Loop(const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> n, lines;
    for (const auto& c : corners) {
      int32_t found = 0;
      for (int64_t k = 1; k <= Db().Nodes().Count() && found == 0; ++k)
        if (SamePoint(Db().Nodes().Coord(k), {c[0], c[1], 0})) found = int32_t(k);
      n.push_back(found ? found : int32_t(Db().Nodes().AddNode({c[0], c[1], 0}, 0, false, 0)));
    }
    for (size_t k = 0; k < n.size(); ++k) {
      const int32_t a = n[k], b = n[(k + 1) % n.size()];
      const int32_t line = Db().Lines().FindLineAt(a, b);
      lines.push_back(line ? line : int32_t(fixture::AddLine(Db(), a, b)));
    }
    return lines;
  }
  std::string Loads() {
    TPoliListObj& p = Db().Loads().Polygons();
    return fixture::Bytes(Db().Loads()) + "|" + fixture::Bytes(p.IndexStore()) + "|" + fixture::Bytes(p.DataStore());
  }
  std::vector<TTeherRec> Pieces() { return fixture::AllLoads(Db()); }
  int Count(uint8_t kind, int32_t entity = -1) {
    int n = 0;
    for (const TTeherRec& r : Pieces()) n += r.Kind == kind && (entity < 0 || r.Entity == entity);
    return n;
  }

  TTestResponder r_;
};

}  // namespace

TEST_F(DomainLineLoadUseCase, APolylineAcrossTwoSlabsFollowsADeletionUndoSaveAndReopen) {
  // Two shell slabs side by side, the first with an opening.
  ShowPage(kElementsPage);
  const std::vector<int32_t> left = Loop({{0, 0}, {6, 0}, {6, 4}, {0, 4}});
  const std::vector<int32_t> right = Loop({{6, 0}, {12, 0}, {12, 4}, {6, 4}});
  const std::vector<int32_t> opening = Loop({{2, 1}, {4, 1}, {4, 3}, {2, 3}});
  r_.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    if (!d) return int(mrCancel);
    d->rgTipus->SetItemIndex(ekShell - 1);
    d->coAnyag->SetItemIndex(d->coAnyag->Items()->IndexOf("C25/30"));
    d->lmVast->SetValueExt(0.2);
    d->CloseAction = scaOk;
    return int(mrOk);
  };
  SelectOnly(left);
  Run("acTartomany");
  SelectOnly(right);
  Run("acTartomany");
  ASSERT_EQ(Db().Domains().Count(), 2);
  Db().SelectAll(false);
  Db().Domains().SetFlag(1, kFlagsSelected, true);
  SelectOnly(opening);
  Db().Domains().SetFlag(1, kFlagsSelected, true);
  Run("acLyuk");
  ASSERT_EQ(Db().Domains().HoleCount(1), 1);
  r_.OnShowModal = nullptr;
  Db().SelectAll(false);

  // The line load button: a polyline through the opening and on over the second slab, ended by a click on its
  // last vertex.
  ShowPage(kLoadsPage);
  const std::string unloaded = Loads();
  Run("acVonRegio");
  auto* tool = dynamic_cast<TFelVonTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  tool->Form()->btnSegm->SetDown(false);
  tool->Form()->btnPoli->SetDown(true);
  tool->Form()->Fields[2]->SetValueExt(-5);
  tool->Form()->Fields[6]->SetValueExt(-5);
  for (const TVector3& p : std::vector<TVector3>{{1, 2, 0}, {10, 2, 0}, {10, 3, 0}, {10, 3, 0}}) tool->ClickAt(p);
  ASSERT_TRUE(ShownWindowBoxes().empty()) << ShownWindowBoxes().back();
  ASSERT_EQ(Db().Loads().Polygons().Count(), 1);
  EXPECT_EQ(Count(kDomainLinePiece, 1), 2) << "the first slab on both sides of the opening";
  EXPECT_EQ(Count(kDomainLinePiece, 2), 2) << "the second slab, both segments";
  EXPECT_EQ(Count(kUncoveredLinePiece), 1) << "the opening";
  TaskManager->CancelCurrent();
  ASSERT_NE(TaskManager->CurrentTask, tool);
  const std::string loaded = Loads();

  // The second slab goes: the polyline comes back on the first slab only, trimmed at the opening's far side.
  ShowPage(kElementsPage);
  Db().SelectAll(false);
  Db().Domains().SetFlag(2, kFlagsSelected, true);
  r_.OnShowModal = [](TForm&) { return int(mrOk); };
  Run("acDelete");
  r_.OnShowModal = nullptr;
  ASSERT_EQ(Db().Domains().Count(), 1);
  ASSERT_EQ(Db().Loads().Polygons().Count(), 1);
  EXPECT_EQ(Count(kDomainLinePiece, 1), 2);
  EXPECT_EQ(Count(kUncoveredLinePiece), 1);
  EXPECT_EQ(Count(kDomainLinePiece, 2), 0);
  // Ctrl+Z: slab and pieces are back.
  Run("acUndo");
  EXPECT_EQ(Db().Domains().Count(), 2);
  EXPECT_EQ(Loads(), loaded);
  Run("acUndo");
  EXPECT_EQ(Loads(), unloaded);
  Run("acRedo");
  EXPECT_EQ(Loads(), loaded);

  const std::string file = folder_.File("SlabsWithLine.kvs");
  r_.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r_.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().GetFileName(), file);
  EXPECT_EQ(Loads(), loaded) << "the same pieces and polygon after the reopen";
}
