// Protects the DXF layer set: names cut at "|", counted up when taken (also past the width of any integer), control characters kept out, the 90 drawn-kind layers with their colours and the background layers after them.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/background/GeomList.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "graphics/drawing/DxfLayers.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/FakeView.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/KorvDataBase.h"

TEST(DxfLayers, NamesAndTheirNextFreeName) {
  struct Case {
    const char* text;
    std::set<std::string> taken;
    const char* name;
  };
  // A taken name has the digits after its last "_" raised by one until it is free, or gets "_1" if
  // no plain number stands there. With WALL_7 and WALL_8 taken, 7 goes to 8 and then 9. Leading
  // zeros are dropped, so L_00 gives L_1. In the last case the cut and the replacement come first:
  // "Bell\a|x" becomes "Bell_", which is taken and has no digits after "_", hence "Bell__1".
  const std::vector<Case> cases = {
      {"Nodes|of the model", {}, "Nodes"},
      {"|hidden", {}, ""},
      {"Plain", {}, "Plain"},
      {"0", {"0"}, "0_1"},
      {"WALL_7", {"WALL_7"}, "WALL_8"},
      {"WALL_7", {"WALL_7", "WALL_8"}, "WALL_9"},
      {"WALL_x", {"WALL_x"}, "WALL_x_1"},
      {"WALL_", {"WALL_"}, "WALL__1"},
      {"A_B_19", {"A_B_19"}, "A_B_20"},
      {"L_099", {"L_099"}, "L_100"},
      {"L_00", {"L_00"}, "L_1"},
      {"L_99999999999999999999999", {"L_99999999999999999999999"}, "L_100000000000000000000000"},
      {"L_-3", {"L_-3"}, "L_-3_1"},
      {"Tab\there\r\n", {}, "Tab_here__"},
      {"Bell\a|x", {"Bell_"}, "Bell__1"},
  };
  for (const Case& c : cases) EXPECT_EQ(UniqueLayerName(c.text, c.taken), c.name) << c.text;
}

namespace {

class DxfLayerSet : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void TearDown() override {
    CloseTextTables();
    ProgramDir.clear();
  }
};

std::string StyleName(const TPaintDevice& dev, int32_t n) {
  TPaintStyleRec r{};
  // A missing style reads as "(none)", so a failed comparison tells it apart from a style with an
  // empty name.
  return dev.GetStyle(n, r) ? r.Name.Get() : "(none)";
}

}  // namespace

TEST_F(DxfLayerSet, DrawnKindsThenTheBackgroundFilesLayers) {
  TKorvDataBase db;
  db.Create();
  TGeomList& bg = db.Background();
  // Both files below bring a layer named WALLS, so the list's duplicate check is switched off
  // before they are added.
  bg.Layers().DuplicateCheck = false;
  // Layers go into the list shared by the background; the file record keeps only what AddLayer
  // returns for them.
  auto file = [&](std::initializer_list<std::pair<const char*, uint32_t>> layers) {
    auto rec = std::make_unique<TDXFFileRec>();
    for (const auto& [name, colour] : layers) rec->Layers.Add(bg.Layers().AddLayer(1, name, colour, 2, 0.25f, 1));
    bg.DXFFiles().Add(std::move(rec));
  };
  file({{"WALLS", 0x0000FF}, {"DOORS", 0x123456}});
  file({{"WALLS", 0x00FF00}, {"AX\x01IS", 0}});
  TFakeView view(&db);
  TRecordingDevice dev;
  ASSERT_EQ(dev.StyleCount(), 0);
  TStdDrawing d(&dev, nullptr, 0);
  d.View = &view;
  DefineDxfLayers(d, dev);

  // 90 drawn kinds plus two files with two layers each make 94.
  ASSERT_EQ(dev.StyleCount(), 94);
  EXPECT_EQ(StyleName(dev, 1), LayerNamePart(DocumentText(930)));
  // Texts 1029 and 1030 name two layers each: the second pair is counted up.
  EXPECT_EQ(StyleName(dev, 85), StyleName(dev, 83) + "_1");
  EXPECT_EQ(StyleName(dev, 86), StyleName(dev, 84) + "_1");
  // Background layers follow from 91 in file order. The second WALLS finds its name taken and
  // becomes WALLS_1, and the control character in the last name turns into "_".
  EXPECT_EQ(StyleName(dev, 91), "WALLS");
  EXPECT_EQ(StyleName(dev, 92), "DOORS");
  EXPECT_EQ(StyleName(dev, 93), "WALLS_1");
  EXPECT_EQ(StyleName(dev, 94), "AX_IS");
  for (int32_t n = 1; n <= 94; ++n) EXPECT_FALSE(StyleName(dev, n).empty()) << "style " << n;

  TPaintStyleRec r{};
  ASSERT_TRUE(dev.GetStyle(45, r));
  EXPECT_EQ(Val(r.Color), TColor(101));
  ASSERT_TRUE(dev.GetStyle(50, r));
  EXPECT_EQ(Val(r.Color), DrawColor(79));
  // Background colours become DXF colour numbers (pure red is 1, others 7); their pen styles stay.
  ASSERT_TRUE(dev.GetStyle(91, r));
  EXPECT_EQ(Val(r.Color), TColor(1));
  // The 2 is the pen style that the file helper passed to AddLayer.
  EXPECT_EQ(r.PenStyle, 2);
  ASSERT_TRUE(dev.GetStyle(92, r));
  EXPECT_EQ(Val(r.Color), TColor(7));
}
