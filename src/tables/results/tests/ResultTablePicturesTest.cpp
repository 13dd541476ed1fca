// The nodal displacement table on an X display in envelope mode, with its
// minimum / maximum section, written beside the build as a picture for a
// person to look at: pairs of rows per node and component, the case column,
// separators, the heading of the extremes, shaded extremes and the "*" of a
// node that holds an extreme through two of its rows; and the display
// options dialog as the table window shows it for that table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "tables/model/TableHooks.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/TablePictures.h"
#include "tables/results/NodalResultTables.h"
#include "tables/results/frmEredmMegjelenites.h"
#include "tables/results/tests/ResultPictureFixture.h"

namespace result_table_pictures {

// Three nodes of a frame whose envelope the picture states: the largest
// sway at node 3, the same least eX at nodes 1 and 2.
class TPictureNodalGrid : public TCspElGrid {
 public:
  using TCspElGrid::TCspElGrid;

 protected:
  void QueryDisplacement(const TAzonositasRec& q, uint8_t, int32_t side, int32_t component, TResultValues8& v,
                         std::string& name) override {
    v = TResultValues8{};
    const float sign = side == 1 ? -1.0f : 1.0f;
    v.v[0] = side == 1 ? -0.0012f : 0.0035f * float(q.Index);
    v.v[2] = sign * 0.0021f * float(q.Index) - 0.0004f;
    v.v[4] = sign * 0.00031f * float(q.Index);
    v.v[6] = std::hypot(v.v[0], v.v[2]);
    v.v[7] = std::fabs(v.v[4]);
    name = component == 1 ? (side == 1 ? "LC2 Wind" : "CO1 ULS") : (side == 1 ? "LC1 Dead" : "CO2 SLS");
  }
};

struct ResultTablePicturesChild : ResultPictureChild {
  void SetUp() override {
    ResultPictureChild::SetUp();
    if (IsSkipped()) return;
    for (int i = 0; i < 3; ++i) db.Nodes().AddNode({3.0 * i, 0, 0}, 0, false, 0);
  }
};

}  // namespace result_table_pictures

TEST(ResultTablePictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("ResultTablePicturesChild.*", "the nodal result table did not show on the X display");
}

using result_table_pictures::ResultTablePicturesChild;

TEST_F(ResultTablePicturesChild, TheNodalTableInEnvelopeModeWithItsExtremes) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 1100, 760);
  result_table_pictures::TPictureNodalGrid grid(&form, &db);
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 1080, 740);
  grid.SetMinMaxFlagsText("10110100");  // eX, eZ, eR, fY
  // The row headers in the colour the table window gives displacement tables.
  grid.TablaJelleg = tjElmozd;
  grid.FixedColColor = kPaletteFlag | RGB(182, 218, 255);
  grid.SetupColumns();
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  ASSERT_GT(grid.FirstMinMaxRow, 1);
  EXPECT_EQ(grid.GetRowKind(grid.FirstMinMaxRow), 2);
  table_pictures::WritePicture(&form, "tables-nodal-envelope");
}

TEST_F(ResultTablePicturesChild, TheDisplayOptionsDialog) {
  TTestResponder responder;
  bool shown = false;
  responder.OnShowModal = [&](TForm& f) {
    EXPECT_TRUE(WaitUntilShown(&f));
    const std::string file = table_pictures::PictureFile("tables-result-display-options");
    EXPECT_TRUE(GrabToPng(&f, file)) << file;
    shown = true;
    return int(mrCancel);
  };
  TResultOptions options{"Nodal displacements", {1, 2, 3, 7, 4, 5, 6, 8},
                         {true, false, true, true, false, false, false, false},
                         std::vector<bool>(8, true), 2, true};
  EXPECT_FALSE(EditResultDisplayOptions(options));
  EXPECT_TRUE(shown);
}
