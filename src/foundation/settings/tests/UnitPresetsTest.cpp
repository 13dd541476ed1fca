// Unit presets: preset files load and save without loss, damaged values give
// zero settings that never stop loading, the default preset follows the
// settings, the shipped preset files give every kind a unit, and table column
// layouts are applied to the columns a grid has.
#include "foundation/settings/UnitPresets.h"

#include "foundation/settings/IniFile.h"
#include "foundation/stores/MinMax.h"
#include "platform/system/MemIniFile.h"
#include "foundation/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TUnitSystem Filled(int32_t unit) {
  TUnitSystem u{};
  for (int32_t k = 1; k <= kQuantityKindCount; ++k) u[k] = TUnitSetting{unit + k % 3, uint8_t(k % 2), k % 5};
  return u;
}

TEST(UnitPresets, ParseSetting) {
  struct Case { const char* text; TUnitSetting expected; };
  const Case cases[] = {
      {"", {0, 0, 0}},        {"7", {0, 0, 0}},       {"3,1,2", {3, 1, 2}},  {"3,2,2", {3, 0, 2}},
      {"5,1", {5, 0, 0}},     {"abc,0,2", {0, 0, 0}}, {"5,1,x", {5, 1, 0}},  {" 7 ,1, 4", {7, 1, 4}},
      {"-2,0,3", {-2, 0, 3}}, {"4,,6", {4, 0, 6}},    {"99999999999,1,1", {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(TKvUnitFile::ParseSetting(c.text), c.expected) << c.text;
  EXPECT_EQ(TKvUnitFile::FormatSetting({18, 1, 3}), "18,1,3");
  EXPECT_EQ(TKvUnitFile::FormatSetting({4, 7, 0}), "4,1,0");
}

TEST(UnitPresets, QuantityKeys) {
  EXPECT_EQ(GetQuantityKey(1), "SIZE");
  EXPECT_EQ(GetQuantityKey(35), "STRESS");
  EXPECT_EQ(GetQuantityKey(73), "DIMSYMBOL");
  EXPECT_EQ(GetQuantityKey(99), "99");
  EXPECT_EQ(GetQuantityKey(0), "0");
  EXPECT_EQ(GetQuantityCaption(99), "");
  EXPECT_EQ(QuantityKind(27)->internalUnit, 368);
  EXPECT_EQ(QuantityKind(23)->exponentDigits, 3);
}

TEST(UnitPresets, CompareUnitSystems) {
  TUnitSystem a = Filled(1), b = Filled(1);
  EXPECT_EQ(CompareUnitSystems(a, b), 0);
  b[40].decimals = 9;
  b[60].exponentForm ^= 1;
  EXPECT_EQ(CompareUnitSystems(a, b), 40);
}

class PresetFileTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
};

TEST_F(PresetFileTest, SaveAndLoadKeepEveryPreset) {
  TKvUnitFile presets;
  presets.Create();
  TKvUnitRec rec;
  const char* names[] = {"Default Units", "Mine", "Bridge job"};
  for (int32_t i = 0; i < 3; ++i) {
    TKvUnitFile::ClearRecord(rec);
    rec.name.Set(names[i]);
    rec.units = Filled(i + 1);
    presets.Append(&rec);
  }
  presets.Get(2, &rec);
  rec.units[5].displayUnit = 0;  // unset: written as unit 1, kept 0 in the store
  presets.Put(2, &rec);
  presets.SaveToIni(folder_.File("KVUNITS.INI"));
  presets.Get(2, &rec);
  EXPECT_EQ(int32_t{rec.units[5].displayUnit}, 0);

  TKvUnitFile back;
  back.Create();
  back.LoadFromIni(folder_.File("KVUNITS.INI"));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.FindByName("default units"), 1);
  EXPECT_EQ(back.FindByName("BRIDGE JOB"), 3);
  EXPECT_EQ(back.FindByName("Other"), 0);
  EXPECT_EQ(back.FindByUnits(Filled(3)), 3);
  EXPECT_EQ(back.FindByUnits(Filled(7)), 0);
  back.Get(2, &rec);
  EXPECT_EQ(rec.name.Get(), "Mine");
  EXPECT_EQ(int32_t{rec.units[5].displayUnit}, 1);

  back.Delete(2);
  back.SaveToIni(folder_.File("KVUNITS.INI"));
  TMemIniFile ini(folder_.File("KVUNITS.INI"));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Default Units", "Bridge job"}));
  EXPECT_EQ(ini.ReadString("Bridge job", "SIZE", ""), "4,1,1");
}

TEST_F(PresetFileTest, LongNamesAndDamagedFiles) {
  const std::string longName(60, 'N');
  std::string text = "[" + longName + "]\nSIZE=3,1,2\nCOORD=junk\n[Empty]\n[\x01\x02]\nANGLE=2,0,1\n";
  text += std::string(200000, '\xFF') + "\n";
  for (int i = 0; i < 2000; ++i) text += char((i * 131) & 0xFF);
  folder_.Write("KVUNITS.INI", text);
  TKvUnitFile presets;
  presets.Create();
  presets.LoadFromIni(folder_.File("KVUNITS.INI"));
  ASSERT_GE(presets.Count(), 2);
  TKvUnitRec rec;
  presets.Get(1, &rec);
  EXPECT_EQ(rec.name.Get(), std::string(50, 'N'));
  EXPECT_EQ(rec.units[1], (TUnitSetting{3, 1, 2}));  // read from the section as named in the file
  EXPECT_EQ(rec.units[2], (TUnitSetting{0, 0, 0}));
  presets.Get(2, &rec);
  EXPECT_EQ(rec.name.Get(), "Empty");
  EXPECT_EQ(CompareUnitSystems(rec.units, TUnitSystem{}), 0);

  presets.LoadFromIni(folder_.File("missing.ini"));
  EXPECT_EQ(presets.Count(), 0);
}

TEST_F(PresetFileTest, DefaultPresetFollowsTheSettings) {
  TKorvIniFile settings(folder_.File("User_test.ini"));
  ProgramSettings = &settings;
  TKvUnitFile presets;
  presets.Create();
  TKvUnitRec rec;
  TKvUnitFile::ClearRecord(rec);
  rec.name.Set("HUN Units");
  rec.units = Filled(2);
  presets.Append(&rec);
  presets.SaveToIni(folder_.File("KVUNDEF.INI"));

  TUnitSystem target = Filled(9);
  LoadDefaultUnits(target, folder_.Path());
  EXPECT_EQ(target, Filled(2));  // "HUN Units" while the setting is off

  settings.SetDefaultUnits(true);
  target = Filled(9);
  LoadDefaultUnits(target, folder_.Path());
  EXPECT_EQ(target, Filled(9));  // no "Default Units" yet: unchanged

  SaveDefaultUnits(Filled(4), folder_.Path());
  LoadDefaultUnits(target, folder_.Path());
  EXPECT_EQ(target, Filled(4));
  SaveDefaultUnits(Filled(5), folder_.Path());  // replaced, not added
  presets.LoadFromIni(folder_.File("KVUNDEF.INI"));
  ASSERT_EQ(presets.Count(), 2);
  presets.Get(1, &rec);
  EXPECT_EQ(rec.units, Filled(2));  // the other preset is written back unchanged
  presets.Get(2, &rec);
  EXPECT_EQ(rec.units, Filled(5));

  target = Filled(9);
  LoadDefaultUnits(target, folder_.File("nowhere/"));
  EXPECT_EQ(target, Filled(9));
  ProgramSettings = nullptr;
}

TEST(ShippedPresets, EveryKindHasADisplayUnit) {
  for (const char* file : {"KVUNDEF.INI", "KVUNITS.INI"}) {
    TKvUnitFile presets;
    presets.Create();
    presets.LoadFromIni(std::string(KORVAN_BIN_DIR) + "/" + file);
    ASSERT_EQ(presets.Count(), 2) << file;
    for (int64_t i = 1; i <= presets.Count(); ++i) {
      TKvUnitRec rec;
      presets.Get(i, &rec);
      for (int32_t k = 1; k <= kQuantityKindCount; ++k) EXPECT_GT(int32_t{rec.units[k].displayUnit}, 0) << file << " " << k;
    }
  }
  TKvUnitFile defaults;
  defaults.Create();
  defaults.LoadFromIni(std::string(KORVAN_BIN_DIR) + "/KVUNDEF.INI");
  EXPECT_EQ(defaults.FindByName(kDefaultUnitsPreset), 1);
  EXPECT_EQ(defaults.FindByName(kHunUnitsPreset), 2);
}

// A grid column with the fields the layout touches and one it does not.
struct Column {
  bool Visible = true;
  int32_t MaxLength = 10;
  int32_t Decimals = 2;
  uint8_t Alignment = 0;
  int32_t Width = -1;
  std::string Caption = "c";
};

TEST(ColumnLayout, AppliesToTheColumnsTheGridHas) {
  TTablaParam file;
  file.Create();
  Column saved[4];
  for (int32_t i = 0; i < 4; ++i) saved[i] = Column{i % 2 == 0, 20 + i, i, uint8_t(i % 3), 100 + i, "x"};
  SaveColumnLayout(file, 700, 4, saved);
  EXPECT_EQ(file.GetBlockSize(700), 56);

  Column fewer[2];
  EXPECT_TRUE(LoadColumnLayout(file, 700, 2, fewer));
  EXPECT_EQ(fewer[1].MaxLength, 21);
  EXPECT_EQ(fewer[1].Width, 101);
  EXPECT_FALSE(fewer[1].Visible);
  EXPECT_EQ(fewer[1].Caption, "c");

  SaveColumnLayout(file, 701, 1, saved);
  Column more[3];
  LoadColumnLayout(file, 701, 3, more);
  EXPECT_EQ(more[0].MaxLength, 20);
  EXPECT_EQ(more[1].MaxLength, 10);  // beyond the stored layout: unchanged
  EXPECT_EQ(more[2].Width, -1);

  Column untouched[2];
  LoadColumnLayout(file, 702, 2, untouched);  // no such block
  EXPECT_EQ(untouched[0].MaxLength, 10);

  file.WriteBlock(703, "0123456789abcdefgh", 18);  // one whole record and a stray tail
  Column odd[3];
  LoadColumnLayout(file, 703, 3, odd);
  EXPECT_EQ(odd[1].MaxLength, 10);
}

TEST(SwapMinMax, BoxesByIndex) {
  TSwapMinMax boxes;
  boxes.Create();
  const TMinMaxBox a{{-1, -2, -3}, {1, 2, 3}};
  boxes.Put(3, a);
  TMinMaxBox b{};
  EXPECT_TRUE(boxes.Get(3, b));
  EXPECT_EQ(b.max[2], 3);
  EXPECT_EQ(boxes.Count(), 3);
  EXPECT_FALSE(boxes.Get(4, b));
}

}  // namespace
