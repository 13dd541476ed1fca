// The seismic parameters dialog of both codes and its factors' table show on
// an X display: each is written beside the build as a picture for a person
// to look at, and the test checks that each shows more than its background.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "results/store/KvEredmFile.h"
#include "ui/main/frFoldre.h"
#include "ui/main/tests/PicturesChild.h"

namespace {

std::string SeismicPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../seismic-" + name + ".png"; }

struct SeismicPicturesChild : PicturesChild {
  TUnitSystem units = CurrentUnits;
  void SetUp() override {
    PicturesChild::SetUp();
    if (IsSkipped()) return;
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
  }
  void TearDown() override {
    if (!IsSkipped()) {
      FreeQuantityObjects();
      CurrentUnits = units;
    }
    PicturesChild::TearDown();
  }
  // Eight modes of a frame 12 m by 8 m, the pair EQ+ / EQ- as cases 2, 3.
  void Build(TKorvDataBase& db, int32_t code) {
    db.Create();
    db.SetDesignCode(uint8_t(code));
    for (const auto& p : std::vector<TVector3>{{0, 0, 0}, {12, 0, 0}, {12, 8, 0}, {0, 8, 6}}) db.Nodes().AddNode(p, 0, false, 0);
    for (const char* name : {"EQ+", "EQ-"}) {
      TTeherEsetRec c{};
      TDBTeherEsetObj::SetCaseName(c, name);
      c.Type = ctSeismic;
      db.LoadCases().AddCase(c);
    }
    uint8_t e[22] = {};
    const int16_t key = 1, loadCase = 1, n = 8;
    std::memcpy(e, &key, 2);
    std::memcpy(e + 2, &loadCase, 2);
    std::memcpy(e + 4, &n, 2);
    db.ResultFile()->WriteBlock(rblk::kVibrationIEntries, e, 22);
    std::vector<uint8_t> modes(8 * 50, 0);
    for (int i = 0; i < 8; ++i) {
      const double f = 0.8 * (i + 1);
      std::memcpy(&modes[size_t(i) * 50], &f, 8);
    }
    db.ResultFile()->WriteBlock(rblk::kVibrationIModes, modes.data(), int32_t(modes.size()));
  }
  void Grab(TForm& f, const std::string& name) {
    EXPECT_TRUE(WaitUntilShown(&f)) << name;
    EXPECT_TRUE(GrabToPng(&f, SeismicPicture(name))) << name;
    EXPECT_GE(::Grab(&f).ShownPixels(), 50) << name << " shows nothing";
  }
};

}  // namespace

TEST(SeismicPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  int code = RunOnVirtualDisplay("SeismicPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the seismic dialogs did not all show on the X display";
}

TEST_F(SeismicPicturesChild, TheDialogOfEachCodeAndTheFactorsTable) {
  for (const int32_t code : {0, 1}) {
    TKorvDataBase db;
    Build(db, code);
    TTestResponder r;
    bool grabbed = false;
    r.OnShowModal = [&](TForm& f) {
      if (auto* d = dynamic_cast<TfrmFoldrenges*>(&f)) {
        Grab(*d, code == 0 ? "hungarian" : "romanian");
        grabbed = true;
        // The factors' table from the dialog's button.
        if (code == 1) d->BetaClick();
        return int(mrCancel);
      }
      if (auto* t = dynamic_cast<TfrmBeta*>(&f)) Grab(*t, "factors");
      return int(mrCancel);
    };
    std::unique_ptr<TfrmFoldrenges> d(NewForm<TfrmFoldrenges>(nullptr, db, 2));
    d->ShowModal();
    EXPECT_TRUE(grabbed) << code;
  }
}
