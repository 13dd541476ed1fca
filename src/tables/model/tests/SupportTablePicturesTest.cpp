// The nodal and line support tables on an X display, written beside the
// build as pictures for a person to look at: a bold heading row before each
// kind of support, blocked silver cells beside it, two-line captions with
// units, and "<invalid>" cells of components a support does not have.
#include <gtest/gtest.h>

#include <string>

#include "edit/elements/LineSupportEdit.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/SupportTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/frmTabla.h"
#include "tables/model/tests/TablePictures.h"

namespace support_table_pictures {

struct SupportTablePicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  TKorvDataBase db;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits);
    ClearLayoutRefreshSet();
    db.Create();
    for (int i = 0; i < 6; ++i) db.Nodes().AddNode({3.0 * i, 0, 0}, 0, false, 0);
    const int64_t beam = fixture::AddLine(db, 1, 2, lkBeam);
    fixture::AddLine(db, 2, 3, lkBeam);
    const int64_t edge = fixture::AddLine(db, 4, 5);
    TBarBed bed;
    bed.Stiffness[1] = 5000;
    bed.Behaviour[1] = 2;
    TLineAttrRec a = db.Lines().Attr(beam);
    PutBarBed(a, bed);
    db.Lines().PutAttr(beam, a);
    TReferenceRec ref{};
    ref.Kind = rkVector;
    ref.P2 = {0, 0, 1};
    db.References().AddReference(ref);
    const struct {
      uint8_t kind;
      int32_t node, ref;
      double k[6];
      uint8_t behaviour;
      double limit;
    } supports[] = {
        {skGlobal, 1, 0, {1e10, 1e10, 1e10, 1e10, 1e10, 1e10}, 0, 0},
        {skGlobal, 3, 0, {0, 0, 2.5e4, 0, 0, 0}, 0, 120},
        {skByLine, 2, int32_t(beam), {1e6, 0, 0, 0, 0, 0}, 1, 0},
        {skByReference, 6, 1, {3e4, 0, 0, 500, 0, 0}, 0, 0},
        {skLineGlobal, 0, int32_t(edge), {1e5, 1e5, 1e5, 0, 0, 0}, 0, 0},
    };
    for (const auto& s : supports) {
      TSupportRec r{};
      r.Kind = s.kind;
      r.Node = s.node;
      r.Ref = s.ref;
      for (int c = 0; c < 6; ++c) r.Stiffness[c] = s.k[c];
      r.Behaviour[0] = s.behaviour;
      r.Limit[2] = s.limit;
      db.Supports().AddSupport(r);
    }
    db.Lines().RenumberElements();
  }
  void TearDown() override { settings.Close(); }

  template <class G>
  void Show(const std::string& name) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 1020, 300);
    G grid(&form, &db);
    // The row-number column in the support tables' colour, as the table window shows it.
    grid.TablaJelleg = tjTamasz;
    TableKindColour(tjTamasz, grid.FixedColColor);
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 1000, 290);
    grid.SetupColumns();
    grid.LoadRows();
    grid.SetMode(0);
    form.Show();
    ASSERT_TRUE(WaitUntilShown(&form));
    Application->ProcessMessages();
    table_pictures::WritePicture(&form, name);
  }
};

}  // namespace support_table_pictures

TEST(SupportTablePictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("SupportTablePicturesChild.*", "the support tables did not show on the X display");
}

using support_table_pictures::SupportTablePicturesChild;

TEST_F(SupportTablePicturesChild, TheNodalAndLineSupportTables) {
  Show<TCspTam>("tables-nodal-supports");
  Show<TVonTam>("tables-line-supports");
}
