// The beam table on an X display, written beside the build as a picture for
// a person to look at (release names and codes, two-line captions with
// units, "<invalid>" cells), and the end releases dialog as the table opens
// it on a beam.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edit/elements/frmCsuklok.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/BarTables.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/TablePictures.h"

namespace bar_table_pictures {

struct BarTablePicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  TKorvDataBase db;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits);
    ClearLayoutRefreshSet();
    db.Create();
    for (int i = 0; i < 5; ++i) db.Nodes().AddNode({1.5 * i, 0, 0}, 0, false, 0);
    TMaterialRec m{};
    m.Name.Set("S235");
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("HEA 200");
    db.Sections().AddSection(s);
    // Rigid, hinged at both ends, semi-rigid with a limit, another code.
    const char* codes[4][2] = {{"000000", "000000"}, {"0000XX", "00000X"}, {"0000FF", "000000"}, {"X00000", "0X0X00"}};
    for (int k = 0; k < 4; ++k) {
      const int64_t l = fixture::AddLine(db, k + 1, k + 2, lkBeam, 1);
      TLineAttrRec a = db.Lines().Attr(l);
      a.Section = 1;
      a.Direction = k == 3 ? 2 : 1;
      for (int e = 0; e < 2; ++e)
        for (int d = 0; d < 6; ++d) {
          const char c = codes[k][e][d];
          a.Beam.Ends[e][d] = TEndReleaseRec{uint8_t(c == 'X' ? 1 : c == 'F' ? 2 : 0), c == 'F' ? 2500.0 : 0,
                                             c == '0' && d >= 4 && k == 2 ? 45.0 : 0};
        }
      db.Lines().PutAttr(l, a);
    }
    db.Lines().RenumberElements();
  }
  void TearDown() override { settings.Close(); }
};

}  // namespace bar_table_pictures

TEST(BarTablePictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("BarTablePicturesChild.*", "the beam table did not show on the X display");
}

using bar_table_pictures::BarTablePicturesChild;
using table_pictures::PictureFile;

TEST_F(BarTablePicturesChild, TheBeamTableAndItsReleasesDialog) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 1280, 220);
  TRudGrid grid(&form, &db);
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 1260, 200);
  grid.SetupColumns();
  grid.LoadRows();
  grid.SetMode(0);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  table_pictures::WritePicture(&form, "tables-beams");

  // The dialog on the third beam's end block, as the table opens it.
  TTestResponder responder;
  bool shown = false;
  responder.OnShowModal = [&](TForm& f) {
    EXPECT_TRUE(WaitUntilShown(&f));

    const std::string dialog = PictureFile("tables-beam-releases");
    EXPECT_TRUE(GrabToPng(&f, dialog)) << dialog;
    shown = true;
    return int(mrCancel);
  };
  for (int32_t c = grid.FixedCols(); c < grid.ColCount(); ++c)
    if (grid.LogicalColumn(c) == 8) grid.MoveToCell(3, c, true);
  std::string text;
  EXPECT_FALSE(grid.CellDialog(text));
  EXPECT_TRUE(shown);
  EXPECT_EQ(text, "Hinge yz");
}
