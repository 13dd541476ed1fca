// The splash: it closes as soon as the main window is ready, leaving the
// window its input, and steps aside for every box shown while it is up; a
// click during start-up only hides it, and it is closed, not shown again,
// when start-up ends; a key during start-up closes it at once and start-up
// then finds no splash.
#include "ui/main/frmSplash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/settings/StringTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"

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

TEST_F(SplashTest, ClosesWhenTheMainWindowIsReadyAndAKeyOrClickEndsItBefore) {
  const std::vector<std::pair<const char*, std::function<void(TfrmSplash&)>>> endings = {
      {"key", [](TfrmSplash& s) {
         char32_t key = U'x';
         s.KeyPress(key);
         EXPECT_EQ(key, 0u) << "the key is consumed";
       }},
      {"main window ready", [this](TfrmSplash& s) { s.Finish(main_); }},
  };
  for (const auto& [what, end] : endings) {
    TfrmSplash* splash = new TfrmSplash(Application);
    splash->AfterConstruction();
    splash->ShowSplash();
    EXPECT_TRUE(splash->Visible()) << what;
    EXPECT_EQ(splash->laRelease->Caption(), splash->laReleaseShadow->Caption());
    EXPECT_NE(splash->laRelease->Caption().find("2b"), std::string::npos) << splash->laRelease->Caption();
    EXPECT_FALSE(splash->laOsszeall->Caption().empty());
    end(*splash);
    EXPECT_FALSE(splash->Visible()) << what;
    Application->ProcessMessages();
    EXPECT_EQ(frmSplash, nullptr) << what << ": the splash frees itself";
    if (frmSplash) frmSplash->Finish(main_);
    EXPECT_TRUE(main_->Enabled()) << what << ": the main window takes input at once";
  }
}

// On top of every window, the splash would hide a box that start-up waits
// on (the recovered model, a model that cannot be opened): it steps aside.
TEST_F(SplashTest, StepsAsideForEveryBoxShownWhileItIsUp) {
  const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
      {"modal form", [] {
         TForm* f = new TForm(nullptr);
         f->ShowModal();
         f->Free();
       }},
      {"message box", [] { Application->MessageBox("text", "title", MB_OK); }},
  };
  for (const auto& [what, show] : boxes) {
    TfrmSplash* splash = new TfrmSplash(Application);
    splash->AfterConstruction();
    splash->ShowSplash();
    bool splashOverTheForm = false;
    TTestResponder r;
    r.OnShowModal = [&](TForm&) {
      splashOverTheForm = splash->Visible();
      return mrOk;
    };
    show();
    EXPECT_FALSE(splashOverTheForm) << what;
    EXPECT_FALSE(splash->Visible()) << what;
    splash->Finish(main_);
    Application->ProcessMessages();
    EXPECT_EQ(frmSplash, nullptr) << what << ": closed, not shown again";
  }
  // Gone, it no longer hears boxes.
  EXPECT_FALSE(Application->OnModalBegin);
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
