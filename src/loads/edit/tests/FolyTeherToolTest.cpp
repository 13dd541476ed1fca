// The fluid load tool in a model view: the pressure interpolated along the
// chosen axis at each selected plate's and shell's mean level becomes a
// local normal load at its corners, membranes are left alone, a global
// first load is replaced whatever the add choice, a local one grows in add
// mode; every surface distributed load left without intensity, in any case,
// goes inside the same undo step and comes back with its undo; OK stays
// off for levels that do not differ, two zero pressures and values that do
// not read; a title-bar close is a Cancel. Under an X display the dialog is
// written out as a picture.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/ProgramStartup.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/FolyTeherTaszk.h"
#include "loads/edit/frmFolyTeher.h"
#include "loads/edit/tests/DialogPicturesFixture.h"
#include "loads/edit/tests/PlateShellDesktop.h"
#include "platform/vcl/Buttons.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

using FluidAnswer = std::function<int(TfrmFolyTeher&)>;

class FluidLoadToolTest : public PlateShellDesktop {
 protected:
  void Run(FluidAnswer answer) { RunTool<TFolyTeherTaszk, TfrmFolyTeher>(std::move(answer)); }
  // Along Z: the levels and pressures typed, the add choice, then OK.
  static FluidAnswer Ok(double z1, double p1, double z2, double p2, bool add = false) {
    return [=](TfrmFolyTeher& d) {
      d.SetDirection(3);
      d.lm_z1->SetValueExt(z1);
      d.lm_pz1->SetValueExt(p1);
      d.lm_z2->SetValueExt(z2);
      d.lm_pz2->SetValueExt(p2);
      (add ? d.rbAdd : d.rbOverwrite)->SetChecked(true);
      d.UpdateOKButton();
      EXPECT_TRUE(d.btnOK->Enabled());
      d.btnOK->Click();
      return mrOk;
    };
  }
  // A vertical unit square in the x-z plane whose corners average z.
  int64_t Wall(uint8_t kind, double x, double z, bool selected = true) {
    return Element(kind, {{x, 0, z - 0.5}, {x + 1, 0, z - 0.5}, {x + 1, 0, z + 0.5}, {x, 0, z + 0.5}}, selected);
  }
  int64_t SurfaceLoad(int32_t loadCase, int64_t s, char system, float z, float x = 0) {
    TTeherRec r = fixture::MakeLoad(loadCase, int32_t(s), kSurfaceLoadKind);
    for (int k = 0; k < 4; ++k) {
      SetLoadSingle(r, kSurfLoadX + 4 * k, x);
      SetLoadSingle(r, kSurfLoadZ + 4 * k, z);
    }
    SetLoadByte(r, kSurfLoadSystem, uint8_t(system));
    SetLoadByte(r, kSurfLoadProjection, 0);
    return AddLoad(r);
  }
  void ExpectLocalPressure(int64_t load, int64_t entity, float p) {
    const TTeherRec r = Record(load);
    EXPECT_EQ(r.Kind, kSurfaceLoadKind);
    EXPECT_EQ(Val(r.Entity), entity);
    EXPECT_EQ(LoadByte(r, kSurfLoadSystem), 'L');
    EXPECT_EQ(LoadByte(r, kSurfLoadProjection), 0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(LoadSingle(r, kSurfLoadZ + 4 * k), p) << "corner " << k + 1;
      EXPECT_EQ(LoadSingle(r, kSurfLoadX + 4 * k), 0.0f);
    }
  }
};

}  // namespace

TEST(FluidPressure, IsTheLineThroughTheTwoLevelsBeyondThemToo) {
  EXPECT_DOUBLE_EQ(FluidPressure(2.5, 10, 0, 0, 100), 75);
  EXPECT_DOUBLE_EQ(FluidPressure(12, 10, 0, 0, 100), -20);
  EXPECT_DOUBLE_EQ(FluidPressure(-1, 10, 0, 0, 100), 110);
}

TEST_F(FluidLoadToolTest, PlatesAndShellsTakeThePressureAtTheirLevelAndMembranesNothing) {
  const int64_t plate = Wall(ekPlate, 0, 2.5), shell = Wall(ekShell, 2, 12);
  Wall(ekPlaneStress, 4, 30);
  Run([](TfrmFolyTeher& d) {
    EXPECT_EQ(d.GetDirection(), 3);
    EXPECT_DOUBLE_EQ(d.lm_z1->GetValueExt(), 12.5) << "the top of the plates and shells";
    EXPECT_DOUBLE_EQ(d.lm_z2->GetValueExt(), 2);
    EXPECT_EQ(d.Caption(), ProgramText(2088));
    return Ok(10, 0, 0, 100)(d);
  });
  ASSERT_EQ(Db().Loads().Count(), 2);
  ExpectLocalPressure(1, plate, 75);
  ExpectLocalPressure(2, shell, -20);
  EXPECT_EQ(UndoName().rfind(ProgramText(55) + " (", 0), 0u) << UndoName();
  EXPECT_EQ(Db().Surfaces().SelectedCount(), 0);
}

TEST_F(FluidLoadToolTest, AGlobalLoadIsReplacedAndALocalOneGrowsOnlyInAddMode) {
  const int64_t a = Wall(ekShell, 0, 5), b = Wall(ekShell, 2, 5);
  SurfaceLoad(1, a, 'G', 7, 3);
  SurfaceLoad(1, b, 'L', 7, 3);
  Run(Ok(10, 0, 0, 100, true));  // 50 at z = 5
  ASSERT_EQ(Db().Loads().Count(), 2);
  ExpectLocalPressure(1, a, 50);
  const TTeherRec grown = Record(2);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(LoadSingle(grown, kSurfLoadZ + 4 * k), 57);
    EXPECT_EQ(LoadSingle(grown, kSurfLoadX + 4 * k), 3.0f) << "the other components stay";
  }
  for (const int64_t s : {a, b}) Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  Run(Ok(10, 0, 0, 100));
  ExpectLocalPressure(2, b, 50);
}

// The zero loads go in the tool's step, in every case, and its undo brings
// each back as it was.
TEST_F(FluidLoadToolTest, LoadsLeftWithoutIntensityGoAndComeBackWithTheUndo) {
  fixture::AddLoadCases(Db(), 2);
  const int64_t a = Wall(ekPlate, 0, 5), other = Wall(ekPlate, 2, 5, false);
  SurfaceLoad(1, a, 'L', -50);
  SurfaceLoad(2, other, 'G', 0);
  SurfaceLoad(2, other, 'L', 4);
  const std::string before = fixture::Bytes(Db().Loads());
  Run(Ok(10, 0, 0, 100, true));  // 50 at z = 5 brings the first to 0
  ASSERT_EQ(Db().Loads().Count(), 1);
  EXPECT_EQ(Val(Record(1).Case), 2);
  EXPECT_EQ(At(1, kSurfLoadZ), 4.0f);
  EXPECT_EQ(UndoDepth(), 1);
  desktop->UndoStep();
  EXPECT_EQ(fixture::Bytes(Db().Loads()), before);
  for (const int32_t c : {1, 2}) {
    TTeherEsetRec rec{};
    Db().LoadCases().GetLoadCase(c, rec);
    EXPECT_EQ(Val(rec.LoadCount), c) << "the case counts its loads again";
  }
}

// Loads that already hold the pressure change nothing, yet the zero loads
// that go are a change of their own: the step stays, and undo brings them back.
TEST_F(FluidLoadToolTest, ARemovalAloneIsAStepOfItsOwn) {
  fixture::AddLoadCases(Db(), 2);
  const int64_t a = Wall(ekShell, 0, 5);
  SurfaceLoad(1, a, 'L', 50);
  SurfaceLoad(2, a, 'L', 0);
  const std::string before = fixture::Bytes(Db().Loads());
  Run(Ok(10, 0, 0, 100));
  EXPECT_EQ(Db().Loads().Count(), 1);
  ASSERT_EQ(UndoDepth(), 1);
  desktop->UndoStep();
  EXPECT_EQ(fixture::Bytes(Db().Loads()), before);
}

TEST_F(FluidLoadToolTest, OkStaysOffForEqualLevelsZeroPressuresAndValuesThatDoNotRead) {
  Wall(ekPlate, 0, 5);
  struct Case {
    const char *z1, *p1, *z2, *p2;
  } cases[] = {
      {"3", "10", "3", "20"}, {"3", "0", "1", "0"},     {"3", "1e30", "1", "0"},
      {"3", "abc", "1", "5"}, {"", "10", "1", "5"},     {"3", "10", "1e300", "5"},
  };
  Run([&](TfrmFolyTeher& d) {
    for (const Case& c : cases) {
      d.te_z1->SetText(c.z1);
      d.te_pz1->SetText(c.p1);
      d.te_z2->SetText(c.z2);
      d.te_pz2->SetText(c.p2);
      d.UpdateOKButton();
      EXPECT_FALSE(d.btnOK->Enabled()) << c.z1 << " " << c.p1 << " " << c.z2 << " " << c.p2;
    }
    d.te_z1->SetText("3");
    d.te_pz1->SetText("0");
    d.te_z2->SetText("1");
    d.te_pz2->SetText("2");
    d.UpdateOKButton();
    EXPECT_TRUE(d.btnOK->Enabled());
    return mrCancel;  // the title bar's close
  });
  EXPECT_EQ(Db().Loads().Count(), 0);
  EXPECT_FALSE(desktop->CanUndo());
}

TEST_F(FluidLoadToolTest, OnePlateIsNamedInTheCaptionAndTheLevelsFollowTheAxis) {
  const int64_t p = Element(ekPlate, {{1, 2, 3}, {4, 2, 3}, {4, 5, 3}});
  Run([p](TfrmFolyTeher& d) {
    EXPECT_EQ(d.Caption(), Format(ProgramText(2084), int32_t(p)));
    d.rb1->SetChecked(true);
    d.SetDirection(d.GetDirection());
    EXPECT_DOUBLE_EQ(d.lm_z1->GetValueExt(), 1) << "along X the lowest first";
    EXPECT_DOUBLE_EQ(d.lm_z2->GetValueExt(), 4);
    d.btnCancel->Click();
    return mrCancel;
  });
}

// The dialog as a picture for a person to look at.

namespace {

class FluidLoadPicturesChild : public TLoadDialogPicturesChild<FluidLoadToolTest> {};

}  // namespace

TEST(FluidLoadPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("FluidLoadPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(FluidLoadPicturesChild, Dialog) {
  Wall(ekShell, 0, 0.5);
  Wall(ekShell, 0, 3.5);
  Run([this](TfrmFolyTeher& d) {
    d.lm_pz2->SetValueExt(50);
    d.UpdateOKButton();
    d.Show();
    SaveDialogPicture(&d, "fluid-load-dialog");
    d.btnCancel->Click();
    return mrCancel;
  });
}
