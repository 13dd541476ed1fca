// The line support force table on an X display in envelope mode, written
// beside the build as a picture for a person to look at: three groups under
// their bold heading rows (supports of kind 5 and of kind 6 on ribs, elastic
// beds),
// each extreme at its point, separators between entries, the section of
// extremes, and no moment columns, since nothing restrains a rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/TablePictures.h"
#include "tables/results/LineSupportForceTable.h"
#include "tables/results/tests/ResultPictureFixture.h"

namespace line_support_pictures {

// Reactions that grow along each line and with its number; the beds hold
// the same at both ends.
class TLineSupportPictureGrid : public TVTIgGrid {
 public:
  using TVTIgGrid::TVTIgGrid;

 protected:
  void QueryForces(const TAzonositasRec& q, uint8_t, int32_t side, int32_t component, TResultValues8& v,
                   std::string& name) override {
    v = TResultValues8{};
    const float sign = side == 1 ? -1.0f : 1.0f;
    const float j = q.Kind == 3 ? 1.0f : float(q.Hole);
    v.v[0] = sign * 1.5f * float(q.Index) + j;
    v.v[1] = 0.8f * j - float(q.Index);
    v.v[2] = sign * (12.5f + 2.0f * float(q.Index)) * (j == 2 ? 1.2f : 1.0f);
    v.v[6] = std::sqrt(v.v[0] * v.v[0] + v.v[1] * v.v[1] + v.v[2] * v.v[2]);
    name = component == 52 ? (side == 1 ? "CO1 ULS" : "LC2 Wind") : (side == 1 ? "LC1 Dead" : "CO2 SLS");
  }
};

struct LineSupportPicturesChild : ResultPictureChild {
  void SetUp() override {
    ResultPictureChild::SetUp();
    if (IsSkipped()) return;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 2; ++j) db.Nodes().AddNode({3.0 * i, 4.0 * j, 0}, 0, false, 0);
    // Ribs along y = 0 under supports of kind 5, ribs along y = 4 under
    // supports of kind 6, two beams on a bed.
    for (int i = 0; i < 1; ++i) {
      const int64_t edge = fixture::AddLine(db, 2 * i + 1, 2 * i + 3, lkRib);
      TSupportRec r{};
      r.Kind = skLineGlobal;
      r.Ref = int32_t(edge);
      r.Stiffness[0] = r.Stiffness[2] = 1e6;
      db.Supports().AddSupport(r);
    }
    for (int i = 0; i < 1; ++i) {
      const int64_t rib = fixture::AddLine(db, 2 * i + 2, 2 * i + 4, lkRib);
      TSupportRec r{};
      r.Kind = skLineEdge;
      r.Ref = int32_t(rib);
      r.Stiffness[2] = 1e5;
      db.Supports().AddSupport(r);
    }
    for (int i = 0; i < 2; ++i) {
      const int64_t beam = fixture::AddLine(db, 2 * i + 1, 2 * i + 2, lkBeam);
      TLineAttrRec a{};
      db.Lines().GetAttr(beam, a);
      const float k = 5e3f;
      a.Beam.Bed[2] = k;
      db.Lines().PutAttr(beam, a);
    }
  }
};

}  // namespace line_support_pictures

TEST(LineSupportPictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("LineSupportPicturesChild.*", "the line support table did not show on the X display");
}

using line_support_pictures::LineSupportPicturesChild;

TEST_F(LineSupportPicturesChild, TheEnvelopeWithGroupHeadingsAndNoMomentColumns) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 1000, 760);
  line_support_pictures::TLineSupportPictureGrid grid(&form, &db);
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 980, 740);
  // The row headers in the colour the table window gives force tables.
  grid.TablaJelleg = tjIgeny;
  grid.FixedColColor = kPaletteFlag | RGB(255, 226, 182);
  grid.SetupColumns();
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  ASSERT_NE(grid.Cache(), nullptr);
  EXPECT_EQ(grid.Cache()->Record(1).Entry, -2);
  // Forces x and z and their length only.
  for (int32_t col = 7; col <= 14; ++col)
    EXPECT_EQ(grid.Columns[size_t(col)].Visible, col == 7 || col == 9 || col == 10) << col;
  table_pictures::WritePicture(&form, "tables-line-support-envelope");
}
