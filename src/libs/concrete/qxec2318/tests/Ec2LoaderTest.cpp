// The loader binds this library for each of the three Eurocode codes,
// without the Dutch clause library, from a folder that holds the loader and
// this library as built beside a basics library with all of its names; a
// folder without it gives the one message naming it and result 0, the
// basics still bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "platform/system/DynamicLibrary.h"

namespace {

namespace fs = std::filesystem;

using Ec2LdInit = int32_t (*)(void* owner, int32_t code, BetonDllTable* table);
using Ec2LdDesel = void (*)(BetonDllTable* table);
using Ec2LdHandler = void (*)(void (*)(void*, const char*, const char*));
using Ec2LdRelease = decltype(&Rel_Info_QXEC2);

std::vector<std::string> ec2LdMessages;

void Ec2LdCollect(void*, const char*, const char* text) { ec2LdMessages.push_back(text); }

bool Ec2LdAll(void* const* slots, int first, int count, bool bound) {
  for (int i = first; i < first + count; ++i)
    if ((slots[i] != nullptr) != bound) return false;
  return true;
}

class Ec2LoaderTest : public ::testing::Test {
 protected:
  void Open(const std::string& folder) {
    ASSERT_TRUE(lib_.Load(folder, "QXBDD318.DLL")) << folder;
    init_ = reinterpret_cast<Ec2LdInit>(lib_.Entry("_Init_Beton_Dlls@12"));
    desel_ = reinterpret_cast<Ec2LdDesel>(lib_.Entry("_Desel_Beton_Dlls@4"));
    const auto handler = reinterpret_cast<Ec2LdHandler>(lib_.Entry("Set_Beton_Message_Handler"));
    ASSERT_TRUE(init_ && desel_ && handler);
    handler(&Ec2LdCollect);
    ec2LdMessages.clear();
  }
  // A folder of its own per test: the loader, the basics library and,
  // when asked, this library.
  void MakeFolder(bool withEurocode) {
    folder_ = fs::path(KORVAN_TEST_LIBS) / ("run-" + std::to_string(std::random_device{}()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path bin(KORVAN_BIN_DIR);
    fs::copy_file(bin / "libqxbdd318.so", folder_ / "libqxbdd318.so");
    fs::copy_file(bin / "libqxbet318.so", folder_ / "libqxbet318.so");
    if (withEurocode) fs::copy_file(bin / "libqxec2318.so", folder_ / "libqxec2318.so");
    for (const auto& entry : fs::directory_iterator(folder_)) fs::permissions(entry.path(), fs::perms(0755));
    fs::permissions(folder_, fs::perms(0755));
  }
  void TearDown() override {
    if (desel_) desel_(&table_);
    lib_.Unload();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  bool QxbetBound() const {
    return Ec2LdAll(table_.intSlots, 0, 70, true) && Ec2LdAll(table_.voidSlots, 0, 29, true) &&
           Ec2LdAll(table_.doubleSlots, 0, 6, true);
  }
  bool QxecBound(bool bound) const {
    return Ec2LdAll(table_.intSlots, 70, 130, bound) && Ec2LdAll(table_.voidSlots, 29, 12, bound) &&
           Ec2LdAll(table_.doubleSlots, 6, 26, bound);
  }
  bool QxnEmpty() const {
    return Ec2LdAll(table_.intSlots, 200, 54, false) && Ec2LdAll(table_.voidSlots, 41, 154, false) &&
           Ec2LdAll(table_.floatSlots, 0, 4, false) && Ec2LdAll(table_.doubleSlots, 32, 14, false);
  }

  fs::path folder_;
  sys::DynamicLibrary lib_;
  Ec2LdInit init_ = nullptr;
  Ec2LdDesel desel_ = nullptr;
  BetonDllTable table_{};
  int owner_ = 0;
};

TEST_F(Ec2LoaderTest, EachEurocodeBindsTheEurocodeLibraryAlone) {
  MakeFolder(true);
  Open(folder_.string());
  for (int32_t code : {2, 3, 4}) {
    ASSERT_EQ(init_(&owner_, code, &table_), 1) << code;
    EXPECT_TRUE(ec2LdMessages.empty()) << ec2LdMessages.front();
    EXPECT_EQ(table_.code, code);
    EXPECT_TRUE(QxbetBound());
    EXPECT_TRUE(QxecBound(true));
    EXPECT_TRUE(QxnEmpty());
    EXPECT_TRUE(table_.modules[0] && !table_.modules[1] && table_.modules[2]);
    // The release entry of the table is the library's own.
    float release = 0.0f;
    reinterpret_cast<Ec2LdRelease>(table_.voidSlots[29])(&release);
    EXPECT_EQ(release, 3.18f);
  }
}

TEST_F(Ec2LoaderTest, AFolderWithoutTheLibraryNamesItOnce) {
  MakeFolder(false);
  Open(folder_.string());
  for (int32_t code : {2, 3, 4}) {
    ec2LdMessages.clear();
    EXPECT_EQ(init_(&owner_, code, &table_), 0) << code;
    EXPECT_EQ(ec2LdMessages, std::vector<std::string>{"Unable to load:QXEC2318.DLL"});
    EXPECT_EQ(table_.code, 0);
    EXPECT_TRUE(QxbetBound());
    EXPECT_TRUE(QxecBound(false));
    EXPECT_TRUE(QxnEmpty());
    EXPECT_TRUE(!table_.modules[1] && !table_.modules[2]);
  }
}

}  // namespace
