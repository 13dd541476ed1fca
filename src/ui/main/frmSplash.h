// The splash window shown while the program starts: borderless, centred and
// on top. It closes once the main window is ready and hides whenever a box
// or modal form shows before that; a key closes it, a click hides it.
#pragma once

#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"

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
  // Start-up is done: with the main window there (none: nothing more) the
  // splash closes.
  void Finish(TForm* mainWindow);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void Panel1Click(TObject* Sender);

  void ApplyFont();
  void FillTexts();

  bool StartupDone = false;
  TPanel* Panel1;
  TPaintBox* Image1;
  TLabel* laReleaseShadow;
  TLabel* laRelease;
  TLabel* laOsszeall;

 private:
  TForm* mainWindow_ = nullptr;
};
