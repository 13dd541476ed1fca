// The reinforcement parameters window: the lines it lists per design code,
// the zero record of an element without parameters, where it opens beside
// the value window's button, and its own layout.
#include "design/rcbeam/ui/frmVasInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/DisplayRegister.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Form.h"
#include "ui/controls/TabList.h"

namespace {

class VasInfoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 3, 2, false);
    TMaterialRec m{};
    m.Name.Set("C25/30");
    m.Kind = mkConcrete;
    db.Materials().AddMaterial(m);
    TRebarSteelRec s{};
    s.Name.Set("B500B");
    db.RebarSteels().AddRebarSteel(s);
    r.Defined = 1;
    r.Thickness = 0.2f;
    r.Concrete = 1;
    r.RebarSteel = 1;
  }
  std::vector<std::string> Lines(int32_t code) {
    db.AttachDesignCode(db.CreateDesignCode(code));
    return VasInfoLines(db, r);
  }
  static std::string Label(int32_t text, const char* separator) { return ProgramText(text) + separator; }
  TKorvDataBase db;
  TReinforcementParamRec r{};
};

}  // namespace

TEST_F(VasInfoWindowTest, NationalCodesListMaterialsThicknessEccentricitiesAndCovers) {
  r.SetFloatAt(13, 0.1f);
  r.SetFloatAt(17, 0.05f);
  for (int32_t code : {dcHungarian, dcRomanian, dcEurocode}) {
    const std::vector<std::string> lines = Lines(code);
    ASSERT_EQ(lines.size(), 9u) << code;
    EXPECT_EQ(lines[0], Label(4235, " :|") + "C25/30");
    EXPECT_EQ(lines[1], Label(4237, " :|") + "B500B");
    EXPECT_EQ(lines[2].rfind(Label(4247, " =|"), 0), 0u);
    EXPECT_EQ(lines[3], Label(4272, " =|") + "0.1");  // a plain number, no unit
    EXPECT_EQ(lines[4], Label(4273, " =|") + "0.05");
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(lines[size_t(5 + i)].rfind(Label(4275 + i, " =|"), 0), 0u);
  }
}

// The Eurocode variant (8) lists only the concrete and the steel.
TEST_F(VasInfoWindowTest, EurocodeVariantListsOnlyTheMaterials) {
  const std::vector<std::string> lines = Lines(dcEurocodeD);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], Label(4237, " :|") + "B500B");
}

TEST_F(VasInfoWindowTest, DutchCodeListsBothFaces) {
  r.SetFloatAt(13, 32.0f);
  r.SetByteAt(21, 1);  // reduced at the top
  r.SetByteAt(58, 1);  // y outermost at the bottom
  const std::vector<std::string> lines = Lines(dcDutch);
  ASSERT_EQ(lines.size(), 4u + 2 * 8);
  EXPECT_EQ(lines[3], Label(5178, " :|") + "32 mm");
  EXPECT_EQ(lines[4], ProgramText(5179) + "|");  // a heading
  EXPECT_EQ(lines[7], Label(5183, " :|") + ProgramText(1269));
  EXPECT_EQ(lines[8], Label(5221, " :|") + ProgramText(252));
  EXPECT_EQ(lines[12], ProgramText(5180) + "|");
  EXPECT_EQ(lines[15], Label(5183, " :|") + ProgramText(1270));
  EXPECT_EQ(lines[16], Label(5221, " :|") + ProgramText(253));
  EXPECT_EQ(lines[17].rfind(Label(5209, " =|"), 0), 0u);
}

// Without parameters the zero record shows: no material names, zero values;
// an index beyond the tables (a damaged file) names nothing either.
TEST_F(VasInfoWindowTest, ZeroRecordAndIndexBeyondTheTables) {
  r = TReinforcementParamRec{};
  std::vector<std::string> lines = Lines(dcHungarian);
  EXPECT_EQ(lines[0], Label(4235, " :|") + db.Materials().GetName(0));
  EXPECT_EQ(lines[1], Label(4237, " :|"));
  EXPECT_EQ(lines[3], Label(4272, " =|") + "0");
  r.Concrete = 99;
  r.RebarSteel = -3;
  lines = Lines(dcHungarian);
  EXPECT_EQ(lines[0], Label(4235, " :|"));
  EXPECT_EQ(lines[1], Label(4237, " :|"));
}

TEST(VasInfoPlacement, OpensAboveTheButtonAndStaysOnTheScreen) {
  const struct {
    int32_t x, y, left, top;
  } cases[] = {
      {100, 500, 100, 500 - 200 - 5},  // above the point
      {1800, 500, 1920 - 280 - 10, 295},  // would leave on the right: ends 10 pixels before the edge
      {1640, 500, 1640, 295},             // just fits
      {100, 150, 100, 150 + 30},          // would leave at the top: 30 below the point
  };
  for (const auto& c : cases) {
    const TVasInfoPlace p = VasInfoPlacement(c.x, c.y, 280, 200, 1920);
    EXPECT_EQ(p.Left, c.left) << c.x;
    EXPECT_EQ(p.Top, c.top) << c.y;
  }
}

TEST_F(VasInfoWindowTest, WindowSizesItselfToItsList) {
  db.AttachDesignCode(db.CreateDesignCode(dcHungarian));
  db.Surfaces().Params().PutParams(2, r);
  TfrmVasInfo* f = NewForm<TfrmVasInfo>(nullptr, &db);
  f->Surface = 2;
  f->PosX = 50;
  f->PosY = 600;
  f->Prepare();
  EXPECT_EQ(f->Caption(), ProgramText(1532));
  EXPECT_EQ(f->tlVasParams->Items()->Count(), 9);
  EXPECT_EQ(f->tlVasParams->Width(), 260);
  EXPECT_EQ(f->tlVasParams->Left(), 2);
  EXPECT_EQ(f->tlVasParams->Height(), 9 * f->tlVasParams->ItemHeight());
  EXPECT_EQ(f->btOK->Top(), f->tlVasParams->Height() + 15);
  EXPECT_EQ(f->ClientWidth(), 270);
  EXPECT_EQ(f->ClientHeight(), f->btOK->Top() + f->btOK->Height() + 8);
  EXPECT_EQ(f->btOK->Left() + f->btOK->Width(), 270 - 10);
  EXPECT_EQ(f->Left(), 50);
  EXPECT_EQ(f->Top(), 600 - f->Height() - 5);
  EXPECT_FALSE(f->tlVasParams->Enabled());
  f->Free();
}

TEST(VasInfoWindowHook, InstallingSetsTheValueWindowsButton) {
  ShowReinforcementInfoProc = nullptr;
  InstallVasInfoWindow();
  EXPECT_EQ(ShowReinforcementInfoProc, &ShowVasInfo);
  ShowReinforcementInfoProc = nullptr;
}
