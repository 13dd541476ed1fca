// The table of every load of a case on an X display, written beside the
// build as a picture for a person to look at: several blocks, each under a
// bold heading with the units of its columns, a navy line over its first
// row, two rows for a distributed bar load, a blank row between blocks.
#include <gtest/gtest.h>

#include <string>

#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TeherTbl.h"
#include "tables/model/frmTabla.h"
#include "tables/model/tests/TablePictures.h"

namespace case_load_pictures {

TTeherRec PictureLoad(uint8_t kind, int32_t entity, std::initializer_list<std::pair<int, float>> singles) {
  TTeherRec r = fixture::MakeLoad(1, entity, kind);
  for (const auto& [offset, value] : singles) SetLoadSingle(r, offset, value);
  return r;
}

struct CaseLoadPicturesChild : ::testing::Test {
  table_pictures::PictureSettings settings;
  TKorvDataBase db;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits |
                  table_pictures::kPicturePointSeparator);
    ClearLayoutRefreshSet();
    db.Create();
    db.Gravity.Acceleration = 9.81;
    fixture::AddLoadCases(db, 1);
    for (int i = 0; i < 3; ++i) db.Nodes().AddNode({6.0 * i, 0, 0}, 0, false, 0);
    TMaterialRec m{};
    m.Density = 7850;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.A = 0.0053;
    db.Sections().AddSection(s);
    for (int i = 1; i <= 2; ++i) {
      fixture::AddLine(db, i, i + 1, lkBeam, 1);
      TLineAttrRec attr = db.Lines().Attr(i);
      attr.Section = 1;
      attr.ElementNumber = i;
      db.Lines().PutAttr(i, attr);
    }
    TSupportRec support{};
    support.Node = 1;
    db.Supports().AddSupport(support);
    TDBTeherObj& loads = db.Loads();
    loads.AddLoad(PictureLoad(1, 2, {{9, 12.5f}, {17, -40}}));
    loads.AddLoad(PictureLoad(1, 3, {{17, -25}, {25, 3}}));
    TTeherRec point = PictureLoad(3, 1, {{17, -30}, {33, 2}});
    SetLoadByte(point, 37, 'G');
    loads.AddLoad(point);
    TTeherRec line = PictureLoad(4, 2, {{17, -8}, {41, -12}, {58, -0.25f}, {62, -1}});
    SetLoadByte(line, 57, 'L');
    loads.AddLoad(line);
    loads.AddLoad(PictureLoad(9, 1, {}));
    loads.AddLoad(PictureLoad(9, 2, {}));
    loads.AddLoad(PictureLoad(5, 1, {{9, 20}, {13, 35}, {17, 15}}));
    TTeherRec displacement = PictureLoad(30, 1, {{17, -0.01f}});
    loads.AddLoad(displacement);
  }
  void TearDown() override { settings.Close(); }
};

}  // namespace case_load_pictures

TEST(CaseLoadPictures, OnAnXDisplay) {
  table_pictures::RunPictureChildren("CaseLoadPicturesChild.*",
                                     "the table of the loads of a case did not show on the X display");
}

using case_load_pictures::CaseLoadPicturesChild;

TEST_F(CaseLoadPicturesChild, SeveralBlocks) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 860, 640);
  TTeherTbl grid(&form, &db);
  grid.LoadCase = 1;
  // The row numbers in the colour the table window gives this kind of table.
  TColor colour = clBtnFace;
  TableKindColour(tjTeherKieg, colour);
  grid.FixedColColor = colour;
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 840, 620);
  EXPECT_EQ(grid.SummaryRows.size(), 21u);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  Application->ProcessMessages();
  table_pictures::WritePicture(&form, "tables-case-loads");
}
