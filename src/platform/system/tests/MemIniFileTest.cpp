// The in-memory settings file: case-insensitive lookup, values kept as text,
// nothing reaches the disk before UpdateFile, and a damaged file never stops
// the program from reading its settings.
#include "platform/system/Exception.h"
#include "platform/system/MemIniFile.h"
#include "platform/system/SysFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

class MemIniFileTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = sys::CreateUniqueTempFile(sys::TempFolder(), "INI"); }
  void TearDown() override { sys::RemoveFile(path_); }
  void WriteFile(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string path_;
};

TEST_F(MemIniFileTest, LooksUpSectionsAndKeysWithoutRegardToCase) {
  WriteFile("[General]\nLanguage=2\nName = Beam \n; a comment\n[Fonts]\nScreen=Verdana,Normal\n");
  TMemIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("general", "LANGUAGE", 0), 2);
  EXPECT_EQ(ini.ReadString("GENERAL", "name", "x"), " Beam");
  EXPECT_TRUE(ini.SectionExists("fonts"));
  EXPECT_FALSE(ini.ValueExists("fonts", "Printer"));
  EXPECT_EQ(ini.ReadSection("General"), (std::vector<std::string>{"Language", "Name"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"General", "Fonts"}));
}

TEST_F(MemIniFileTest, ValuesOfTheWrongTypeGiveTheDefault) {
  WriteFile("[S]\nI=12x\nH=$FF\nB=0\nF=2,5\nG=abc\nBig=99999999999\n");
  TMemIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("S", "I", 7), 7);
  EXPECT_EQ(ini.ReadInteger("S", "H", 0), 255);
  EXPECT_EQ(ini.ReadInteger("S", "Big", -1), -1);
  EXPECT_FALSE(ini.ReadBool("S", "B", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 0), 2.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "G", 1.25), 1.25);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Missing", -3), -3);
}

TEST_F(MemIniFileTest, WritesReachTheDiskOnlyThroughUpdateFileAndReadBackWhole) {
  WriteFile("");
  TMemIniFile ini(path_);
  ini.WriteInteger("A", "One", 1);
  ini.WriteFloat("A", "Pi", 3.141592653589793);
  ini.WriteString("B", "Text", "line1\nline2");
  ini.WriteBool("B", "Flag", true);
  EXPECT_EQ(sys::FileSize(path_), 0);
  ini.UpdateFile();
  TMemIniFile back(path_);
  EXPECT_EQ(back.ReadInteger("a", "one", 0), 1);
  EXPECT_DOUBLE_EQ(back.ReadFloat("A", "Pi", 0), 3.141592653589793);
  EXPECT_EQ(back.ReadString("B", "Text", ""), "line1 line2");
  EXPECT_TRUE(back.ReadBool("B", "Flag", false));
  back.EraseSection("A");
  back.DeleteKey("B", "Flag");
  EXPECT_FALSE(back.SectionExists("A"));
  EXPECT_FALSE(back.ValueExists("B", "Flag"));
}

TEST_F(MemIniFileTest, BinaryJunkAndHugeLinesAreReadWithoutHarm) {
  std::mt19937 rng(7);
  std::string junk(200000, '\0');
  for (char& c : junk) c = char(rng());
  junk += "\n[Ok]\nKey=" + std::string(1 << 20, 'v') + "\n";
  WriteFile(junk);
  TMemIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("Ok", "Key", "").size(), size_t(1) << 20);
  EXPECT_EQ(ini.ReadInteger("Nowhere", "Nothing", 5), 5);
}

TEST_F(MemIniFileTest, AFileThatCannotBeCreatedRaisesAndKeepsTheSettingsInMemory) {
  TMemIniFile ini(sys::TempFolder() + "no/such/folder/User_x.ini");
  ini.WriteInteger("A", "B", 3);
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
  EXPECT_EQ(ini.ReadInteger("A", "B", 0), 3);
}

}  // namespace
