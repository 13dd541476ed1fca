// The splash: after start-up a key, a click or its timer closes it and gives
// the main window back its input; a click during start-up only hides it, and
// it is closed, not shown again, when start-up ends; a key during start-up
// closes it at once and start-up then finds no splash.
#include "ui/main/frmSplash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"

namespace {

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    OpenProgramTexts();
    main_ = new TForm(nullptr);
    main_->Show();
  }
  void TearDown() override {
    if (frmSplash) frmSplash->Free();
    main_->Free();
    Application->ProcessMessages();
  }
  TForm* main_ = nullptr;
};

TEST_F(SplashTest, EndsByKeyClickOrTimerOnceStartUpIsDone) {
  const std::vector<std::pair<const char*, std::function<void(TfrmSplash&)>>> endings = {
      {"key", [](TfrmSplash& s) {
         char32_t key = U'x';
         s.KeyPress(key);
         EXPECT_EQ(key, 0u) << "the key is consumed";
       }},
      {"click on a label", [](TfrmSplash& s) { s.laRelease->Click(); }},
      {"click on the picture", [](TfrmSplash& s) { s.Image1->Click(); }},
      {"timer", [](TfrmSplash& s) {
         EXPECT_TRUE(s.Timer1->Enabled());
         EXPECT_EQ(s.Timer1->Interval(), 10000u);
         s.Timer1->Timer();
       }},
  };
  for (const auto& [what, end] : endings) {
    TfrmSplash* splash = new TfrmSplash(Application);
    splash->AfterConstruction();
    splash->ShowSplash();
    EXPECT_TRUE(splash->Visible()) << what;
    EXPECT_EQ(splash->laRelease->Caption(), splash->laReleaseShadow->Caption());
    EXPECT_NE(splash->laRelease->Caption().find("2b"), std::string::npos) << splash->laRelease->Caption();
    EXPECT_FALSE(splash->laOsszeall->Caption().empty());
    splash->Finish(main_);
    EXPECT_FALSE(main_->Enabled()) << what << ": the main window waits for the splash";
    end(*splash);
    EXPECT_TRUE(main_->Enabled()) << what;
    Application->ProcessMessages();
    EXPECT_EQ(frmSplash, nullptr) << what << ": the splash frees itself";
  }
}

TEST_F(SplashTest, AClickDuringStartUpHidesItUntilStartUpEnds) {
  TfrmSplash* splash = new TfrmSplash(Application);
  splash->AfterConstruction();
  splash->ShowSplash();
  splash->Panel1->Click();
  EXPECT_FALSE(splash->Visible());
  Application->ProcessMessages();
  ASSERT_EQ(frmSplash, splash) << "only hidden";
  splash->Finish(main_);
  EXPECT_FALSE(splash->Visible()) << "not shown again";
  EXPECT_TRUE(main_->Enabled());
  Application->ProcessMessages();
  EXPECT_EQ(frmSplash, nullptr);
}

TEST_F(SplashTest, AKeyDuringStartUpClosesItBeforeStartUpEnds) {
  TfrmSplash* splash = new TfrmSplash(Application);
  splash->AfterConstruction();
  splash->ShowSplash();
  char32_t key = U' ';
  splash->KeyPress(key);
  Application->ProcessMessages();
  EXPECT_EQ(frmSplash, nullptr);
  // What the program does at the end of start-up.
  if (frmSplash) frmSplash->Finish(main_);
  EXPECT_TRUE(main_->Enabled());
}

}  // namespace
