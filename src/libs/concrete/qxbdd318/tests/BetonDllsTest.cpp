// The loader binds the libraries lying beside it into a caller's table and
// releases them: every fault (a library absent, refused or of another
// release, a name missing) gives one message and result 0, never a crash,
// and a released table is zero to the last byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "libs/concrete/qxbdd318/BetonDlls.h"
#include "libs/concrete/qxbdd318/BetonMessages.h"
#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "platform/system/DynamicLibrary.h"

namespace {

namespace fs = std::filesystem;

using InitBetonDlls = decltype(&Init_Beton_Dlls);
using DeselBetonDlls = decltype(&Desel_Beton_Dlls);
using RelInfoQxbeton = decltype(&Rel_Info_QXBETON);
using SetMessageHandler = decltype(&Set_Beton_Message_Handler);

// Shared by the tests of this program, because the handler is a plain function without a context
// argument; Open empties it.
std::vector<std::string> loaderMessages;
void* loaderMessageOwner = nullptr;

// Takes the loader's own messages, which carry the caption "error"; the owner kept is that of the
// latest message.
void CollectLoaderMessage(void* owner, const char* caption, const char* text) {
  EXPECT_STREQ(caption, "error");
  loaderMessageOwner = owner;
  loaderMessages.push_back(text);
}

// One copy of the loader, loaded from a test folder as a program loads it.
class BetonLoaderTest : public ::testing::Test {
 protected:
  void Open(const std::string& folder) {
    ASSERT_TRUE(lib_.Load(folder, "QXBDD318.DLL")) << folder;
    // The number after @ is the byte count of the parameters in 32-bit stdcall naming: three of
    // four bytes make 12.
    init_ = reinterpret_cast<InitBetonDlls>(lib_.Entry("_Init_Beton_Dlls@12"));
    desel_ = reinterpret_cast<DeselBetonDlls>(lib_.Entry("_Desel_Beton_Dlls@4"));
    release_ = reinterpret_cast<RelInfoQxbeton>(lib_.Entry("_Rel_Info_QXBETON@4"));
    // The registration goes through the entry of the loaded library, so it sets the handler
    // variable of that copy.
    const auto handler = reinterpret_cast<SetMessageHandler>(lib_.Entry("Set_Beton_Message_Handler"));
    ASSERT_TRUE(init_ && desel_ && release_ && handler);
    handler(&CollectLoaderMessage);
    loaderMessages.clear();
  }
  void TearDown() override {
    // The pointer is still null when Open failed early. A test that has already released the table
    // gets a second release here, which has to be harmless.
    if (desel_) desel_(&table_);
  }
  // Looks at raw bytes rather than fields, so owner, code, modules and padding count as well.
  bool AllZero() const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&table_);
    for (size_t i = 0; i < sizeof table_; ++i)
      if (bytes[i] != 0) return false;
    return true;
  }
  // Slots of a range all bound (or all empty).
  static bool Bound(void* const* slots, int first, int count) {
    // The second number is a count, not an end: first 200 with count 54 covers slots 200 to 253.
    for (int i = first; i < first + count; ++i)
      if (!slots[i]) return false;
    return true;
  }
  static bool Empty(void* const* slots, int first, int count) {
    for (int i = first; i < first + count; ++i)
      if (slots[i]) return false;
    return true;
  }
  bool QxbetBound() const {
    // These ranges start at slot 0 of each kind: int 0 to 69, void 0 to 28 and double 0 to 5.
    return Bound(table_.intSlots, 0, 70) && Bound(table_.voidSlots, 0, 29) && Bound(table_.doubleSlots, 0, 6);
  }
  bool QxnBound() const {
    // Has to name the same ranges as QxnEmpty, or a test could find a library bound and released
    // on different slots.
    return Bound(table_.intSlots, 200, 54) && Bound(table_.voidSlots, 41, 154) && Bound(table_.floatSlots, 0, 3) &&
           Bound(table_.doubleSlots, 32, 13);
  }
  bool QxnEmpty() const {
    return Empty(table_.intSlots, 200, 54) && Empty(table_.voidSlots, 41, 154) && Empty(table_.floatSlots, 0, 3) &&
           Empty(table_.doubleSlots, 32, 13);
  }
  // The spare void slot holds the loader's message entry; the other spares stay empty.
  bool QxecAndSparesEmpty() const {
    // The first three ranges fill the gaps between the two bound libraries exactly, for example
    // int 70 to 199 between 0 to 69 and 200 to 253. The rest are the slots behind the last range
    // of each kind.
    return Empty(table_.intSlots, 70, 130) && Empty(table_.voidSlots, 29, 12) && Empty(table_.doubleSlots, 6, 26) &&
           Empty(table_.intSlots, 254, 1) && Bound(table_.voidSlots, kBetonMessageSlot, 1) &&
           Empty(table_.floatSlots, 3, 1) && Empty(table_.doubleSlots, 45, 1);
  }

  sys::DynamicLibrary lib_;
  InitBetonDlls init_ = nullptr;
  DeselBetonDlls desel_ = nullptr;
  RelInfoQxbeton release_ = nullptr;
  // Starts zeroed, which is the state in which the loader takes the table as having code 0 with
  // nothing loaded.
  BetonDllTable table_{};
  // Just its address matters: it stands for the owner window and is compared, not read.
  int owner_ = 0;
};

// The folder name is appended without a separator, so the macro has to supply it.
const std::string kBoundFolder = std::string(KORVAN_TEST_LIBS) + "bound";

TEST_F(BetonLoaderTest, CodeZeroOnAZeroedTableLoadsNothing) {
  Open(kBoundFolder);
  EXPECT_EQ(init_(&owner_, 0, &table_), 1);
  // The owner was passed too, so this also shows that it is not stored when there is nothing to
  // do.
  EXPECT_TRUE(AllZero());
  EXPECT_TRUE(loaderMessages.empty());
  float release = 0;
  // Answered by the loader itself, without a table or a loaded library.
  release_(&release);
  EXPECT_EQ(release, 3.18f);
}

TEST_F(BetonLoaderTest, CodeOneTwiceBindsOnce) {
  Open(kBoundFolder);
  ASSERT_EQ(init_(&owner_, 1, &table_), 1);
  EXPECT_EQ(table_.owner, &owner_);
  EXPECT_EQ(table_.code, 1);
  EXPECT_TRUE(QxbetBound());
  EXPECT_TRUE(QxnBound());
  EXPECT_TRUE(QxecAndSparesEmpty());
  // Kept to compare with the handles after the second call.
  void* const modules[2] = {table_.modules[0], table_.modules[1]};
  // Module 0 is the basics library and module 1 the clause library of code 1; module 2 stays null
  // because code 1 does not use it.
  EXPECT_TRUE(modules[0] && modules[1] && !table_.modules[2]);
  EXPECT_EQ(init_(&owner_, 1, &table_), 1);
  EXPECT_EQ(table_.modules[0], modules[0]);  // not loaded again
  EXPECT_EQ(table_.modules[1], modules[1]);
  EXPECT_TRUE(loaderMessages.empty());
  // Back to code 0: qxbet318 alone.
  ASSERT_EQ(init_(&owner_, 0, &table_), 1);
  EXPECT_EQ(table_.code, 0);
  // On a zeroed table code 0 loads nothing, but coming from code 1 it is a change: the clause
  // library goes and the basics stay bound.
  EXPECT_TRUE(QxbetBound());
  EXPECT_TRUE(QxnEmpty());
  EXPECT_TRUE(table_.modules[0] && !table_.modules[1]);
}

TEST_F(BetonLoaderTest, CodeTwoWithoutTheEurocodeLibrarySaysSoOnce) {
  Open(kBoundFolder);
  // Code 1 is bound first, so the failing change to code 2 also has to release the clause library
  // already in the table.
  ASSERT_EQ(init_(&owner_, 1, &table_), 1);
  // A second owner shows that the message goes to the window of the failing call, not to the one
  // stored by the earlier call.
  int other = 0;
  EXPECT_EQ(init_(&other, 2, &table_), 0);
  EXPECT_EQ(loaderMessages, std::vector<std::string>{"Unable to load:QXEC2318.DLL"});
  EXPECT_EQ(loaderMessageOwner, &other);
  // Neither the old code 1 nor the requested 2: a failed change leaves code 0, which matches what
  // is still bound.
  EXPECT_EQ(table_.code, 0);
  EXPECT_TRUE(QxbetBound());
  EXPECT_TRUE(QxnEmpty());
  EXPECT_TRUE(QxecAndSparesEmpty());
  EXPECT_TRUE(!table_.modules[1] && !table_.modules[2]);
  // The half-bound table binds anew for another code.
  loaderMessages.clear();
  // The stored code is 0, so asking for code 1 is a change again and the clause library is loaded
  // anew.
  EXPECT_EQ(init_(&owner_, 1, &table_), 1);
  EXPECT_TRUE(QxnBound());
  EXPECT_TRUE(loaderMessages.empty());
}

std::vector<std::string> slotMessages;
// The owner is written as 1 or 0, for equal to loaderMessageOwner or not, so that one string
// comparison checks owner, caption and text together.
void CollectSlotMessage(void* owner, const char* caption, const char* text) {
  slotMessages.push_back(std::to_string(owner == loaderMessageOwner) + " " + caption + ": " + text);
}

TEST_F(BetonLoaderTest, TheMessageSlotShowsThroughTheHandlerWithItsOwnCaption) {
  Open(kBoundFolder);
  ASSERT_EQ(init_(&owner_, 1, &table_), 1);
  const auto show = BetonVoidEntry<BetonMessageEntry>(&table_, kBetonMessageSlot);
  ASSERT_TRUE(show);
  // Replaces CollectLoaderMessage, whose caption check would fail on "ERROR"; that loaderMessages
  // stays empty below shows that just one handler is called.
  reinterpret_cast<SetMessageHandler>(lib_.Entry("Set_Beton_Message_Handler"))(&CollectSlotMessage);
  slotMessages.clear();
  // Set by hand as the expected owner, since CollectLoaderMessage no longer records one.
  loaderMessageOwner = &owner_;
  // The slot entry receives the table, not a window, and has to look up the owner in it.
  show(&table_, "ERROR", "a text of a bound library");
  EXPECT_EQ(slotMessages, std::vector<std::string>{"1 ERROR: a text of a bound library"});
  EXPECT_TRUE(loaderMessages.empty());
  // Released, the slot is empty again.
  desel_(&table_);
  EXPECT_FALSE(table_.voidSlots[kBetonMessageSlot]);
}

TEST_F(BetonLoaderTest, AMissingNameLeavesOnlyItsSlotEmpty) {
  Open(std::string(KORVAN_TEST_LIBS) + "missing-name");
  // The result is 0 although all other names are bound: one missing name is enough to fail the
  // call but does not undo the rest.
  EXPECT_EQ(init_(&owner_, 1, &table_), 0);
  EXPECT_EQ(loaderMessages, std::vector<std::string>{"Unable to load double function:_BETON_WapOpp@8"});
  EXPECT_EQ(table_.code, 0);
  // Double slot 0 belongs to the name in the message; its neighbours 1 to 5 show that the binding
  // went on after the fault.
  EXPECT_FALSE(table_.doubleSlots[0]);
  EXPECT_TRUE(Bound(table_.doubleSlots, 1, 5));
  EXPECT_TRUE(Bound(table_.intSlots, 0, 70));
  EXPECT_TRUE(QxnBound());
  desel_(&table_);
  // A table bound with a gap is released as completely as a full one.
  EXPECT_TRUE(AllZero());
}

TEST_F(BetonLoaderTest, ALibraryOfAnotherReleaseIsNotBound) {
  Open(std::string(KORVAN_TEST_LIBS) + "old-release");
  EXPECT_EQ(init_(&owner_, 1, &table_), 0);
  ASSERT_EQ(loaderMessages.size(), 1u);
  // Just the library and the release it reported are looked for, so the rest of the wording may
  // change.
  EXPECT_NE(loaderMessages[0].find("QXN20318.DLL"), std::string::npos) << loaderMessages[0];
  EXPECT_NE(loaderMessages[0].find("3.17"), std::string::npos) << loaderMessages[0];
  EXPECT_TRUE(QxbetBound());
  EXPECT_TRUE(QxnEmpty());
  // The refused library is not kept in the table, while the basics library bound before it is.
  EXPECT_FALSE(table_.modules[1]);
}

TEST_F(BetonLoaderTest, DeselZeroesEveryByte) {
  Open(kBoundFolder);
  ASSERT_EQ(init_(&owner_, 1, &table_), 1);
  desel_(&table_);
  EXPECT_TRUE(AllZero());
  desel_(&table_);  // twice is harmless
  EXPECT_TRUE(AllZero());
}

TEST_F(BetonLoaderTest, ACodeOutsideTheTableLeavesItUntouched) {
  Open(kBoundFolder);
  ASSERT_EQ(init_(&owner_, 1, &table_), 1);
  // A whole copy, so the comparison below covers handles and slots as well as the code.
  const BetonDllTable before = table_;
  // One value past the known codes and one below zero, so both ends of the range check are tried.
  for (int32_t code : {5, -1}) {
    loaderMessages.clear();
    EXPECT_EQ(init_(&owner_, code, &table_), 0);
    EXPECT_EQ(loaderMessages, std::vector<std::string>{"Unknown design code:" + std::to_string(code)});
    EXPECT_EQ(std::memcmp(&before, &table_, sizeof table_), 0);
  }
  // Without a table the call has to fail before it reads or writes any field.
  EXPECT_EQ(init_(&owner_, 1, nullptr), 0);
}

// The libraries come only from the loader's own folder, and never from one
// that others may write to.
class BetonLoaderFolderTest : public BetonLoaderTest {
 protected:
  void SetUp() override {
    // Each test changes permissions or removes files, so it works on its own copy; the random
    // number keeps runs side by side apart.
    folder_ = fs::path(KORVAN_TEST_LIBS) / ("copy-" + std::to_string(std::random_device{}()));
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    for (const char* file : {"libqxbdd318.so", "libqxbet318.so", "libqxn20318.so"}) {
      fs::copy_file(fs::path(kBoundFolder) / file, folder_ / file);
      // Set explicitly, because copied permissions could include write access for others and make
      // the loader refuse a library the test expects to bind.
      fs::permissions(folder_ / file, fs::perms(0755));
    }
    fs::permissions(folder_, fs::perms(0755));
    // The current folder belongs to the whole process and has to be put back for the tests that
    // follow.
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(cwd_);
    unsetenv("LD_LIBRARY_PATH");
    // Releases the table through a function inside the loader, so it has to run before Unload; the
    // folder goes last, once its libraries are no longer in use.
    BetonLoaderTest::TearDown();
    lib_.Unload();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_, cwd_;
};

TEST_F(BetonLoaderFolderTest, RefusesALibraryOthersMayWrite) {
  // Just the clause library is opened to others, so the basics library from the same folder still
  // has to bind.
  fs::permissions(folder_ / "libqxn20318.so", fs::perms::others_write, fs::perm_options::add);
  Open(folder_.string());
  EXPECT_EQ(init_(&owner_, 1, &table_), 0);
  ASSERT_EQ(loaderMessages.size(), 1u);
  // rfind with start 0 finds the text just at the beginning, so this is a test for a prefix; the
  // reason follows it.
  EXPECT_EQ(loaderMessages[0].rfind("Unable to load:QXN20318.DLL", 0), 0u) << loaderMessages[0];
  EXPECT_NE(loaderMessages[0].find("others"), std::string::npos);
  EXPECT_TRUE(QxbetBound());
  EXPECT_TRUE(QxnEmpty());
}

TEST_F(BetonLoaderFolderTest, RefusesEveryLibraryOfAFolderOthersMayWrite) {
  // The loader is opened while the folder still has its normal permissions, so the refusal tested
  // is the one made inside init.
  Open(folder_.string());
  fs::permissions(folder_, fs::perms::others_write, fs::perm_options::add);
  EXPECT_EQ(init_(&owner_, 1, &table_), 0);
  // One message for each library: the refusal of the first does not keep the loader from trying
  // the second.
  ASSERT_EQ(loaderMessages.size(), 2u);
  EXPECT_EQ(loaderMessages[0].rfind("Unable to load:QXBET318.DLL", 0), 0u) << loaderMessages[0];
  EXPECT_EQ(loaderMessages[1].rfind("Unable to load:QXN20318.DLL", 0), 0u) << loaderMessages[1];
  EXPECT_TRUE(Empty(table_.intSlots, 0, kBetonIntSlots));
  fs::permissions(folder_, fs::perms::others_write, fs::perm_options::remove);
}

TEST_F(BetonLoaderFolderTest, FindsNothingThroughTheCurrentFolderOrTheSearchPath) {
  // The current folder and the search path hold the libraries; the loader's
  // own folder does not.
  fs::remove(folder_ / "libqxn20318.so");
  // Now a lookup by bare file name in the current folder would succeed.
  fs::current_path(kBoundFolder);
  setenv("LD_LIBRARY_PATH", kBoundFolder.c_str(), 1);
  Open(folder_.string());
  EXPECT_EQ(init_(&owner_, 1, &table_), 0);
  // The full text is compared: an absent library gives no further reason, unlike a refused one.
  EXPECT_EQ(loaderMessages, std::vector<std::string>{"Unable to load:QXN20318.DLL"});
  sys::DynamicLibrary plain;
  // A bare name handed to the system loader would be looked up along its search path, so the empty
  // folder has to fail.
  EXPECT_FALSE(plain.Load("", "QXN20318.DLL"));  // an empty folder is no folder
}

}  // namespace
