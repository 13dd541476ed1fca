// The splash window shown while the program starts: borderless, centred and
// on top. Once start-up is done it keeps the main window disabled until its
// timer, a key or a click closes it; a click during start-up only hides it.
#pragma once

#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Timer.h"

// The release designation shown with the version.
constexpr const char* kReleaseDesignation = "2b";

class TfrmSplash;
// The splash while it exists: it may close itself (a key) before start-up
// is done, and then nothing may reach it any more.
extern TfrmSplash* frmSplash;

class TfrmSplash : public TForm {
 public:
  explicit TfrmSplash(TComponent* AOwner);
  ~TfrmSplash() override;

  // Shows the splash and paints it at once, before the long creation of the
  // main window begins.
  void ShowSplash();
  // Start-up is done: mainWindow (none: nothing more) stays disabled while
  // the splash is visible, else the splash closes now.
  void Finish(TForm* mainWindow);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void Panel1Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);

  void ApplyFont();
  void FillTexts();

  bool StartupDone = false;
  TPanel* Panel1;
  TPaintBox* Image1;
  TLabel* laReleaseShadow;
  TLabel* laRelease;
  TLabel* laOsszeall;
  TTimer* Timer1;

 private:
  TForm* mainWindow_ = nullptr;
};
