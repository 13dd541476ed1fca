// An engineer asks for the weights of a model from the menu of the real main
// window: the weights command opens the table browser on the weight by
// material, with the total row; the tree takes them on to the weight by
// cross-section.
#include <gtest/gtest.h>

#include <string>

#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/WeightTables.h"
#include "tables/model/frmTbl.h"
#include "ui/main/MainWindow.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

class WeightTableUseCase : public ShownMainWindow {
 protected:
  std::string SettingsFileName() const override { return "User_weight_table.ini"; }
  // Two steel beams of 0.01 m2, 3 and 4 m long, of 7.85 t/m3: 0.5495 t.
  void TwoBeams() {
    TKorvDataBase& db = Db();
    for (double x : {0.0, 3.0, 7.0}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
    TMaterialRec m{};
    m.Name.Set("Steel");
    m.Density = 7.85;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("Box");
    s.A = 0.01;
    db.Sections().AddSection(s);
    for (int32_t a = 1; a <= 2; ++a) {
      const int64_t l = fixture::AddLine(db, a, a + 1, lkBeam, 1);
      TLineAttrRec attr = db.Lines().Attr(l);
      attr.Section = 1;
      db.Lines().PutAttr(l, attr);
    }
  }
};

}  // namespace

TEST_F(WeightTableUseCase, TheWeightsCommandShowsTheWeightByMaterialAndItsTotal) {
  TwoBeams();
  TTestResponder responder;
  int32_t shown = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    ++shown;
    auto* g = dynamic_cast<TSulyAGrid*>(b->Grid);
    EXPECT_NE(g, nullptr) << "the weights command shows the weight by material";
    if (!g) return int(mrCancel);
    EXPECT_EQ(g->Tag, 18);
    EXPECT_EQ(g->DataRowCount(), 2);
    EXPECT_NEAR(g->WeightRows.back().Mass, 7.85 * 0.01 * 7, 1e-12);
    EXPECT_NEAR(g->WeightRows.back().Volume, 0.07, 1e-12);
    // On to the weight by cross-section through the tree.
    TTreeNode* sections = b->Builder().FindNode(20);
    EXPECT_NE(sections, nullptr);
    if (!sections) return int(mrCancel);
    b->tvTablak->SetSelected(sections);
    WORD key = VK_RETURN;
    b->TreeKeyDown(key);
    auto* s = dynamic_cast<TSulySzGrid*>(b->Grid);
    EXPECT_NE(s, nullptr);
    if (s) {
      EXPECT_NEAR(s->WeightRows.front().Value1, 7.0, 1e-12);
    }
    return int(mrCancel);
  };
  Run("acSulyelem");
  Application->ProcessMessages();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(ShownWindowBoxes().empty());
}
