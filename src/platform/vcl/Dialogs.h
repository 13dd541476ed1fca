// Message boxes, input queries and the common dialogs (open, save, font,
// colour, printer set-up). Under a test responder they answer from it.
#pragma once

#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/PrintSystem.h"

#include <cstdint>
#include <string>
#include <vector>

// Message box flags and results.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a message box and answers the button chosen (IDOK ...).
int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags);
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

enum class TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : uint16_t {
  mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64, mbAll = 128,
  mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024
};
using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Answers the modal result of the button chosen (mrYes ...).
int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
void ShowMessage(const std::string& msg);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);

class TCommonDialog : public TComponent {
 public:
  using TComponent::TComponent;
  // Shows the dialog; true when the user accepted it.
  virtual bool Execute() = 0;
  int HelpContext = 0;
  std::string Title;
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;
  virtual const char* Kind() const = 0;
};

enum TOpenOption : uint32_t {
  ofReadOnly = 1, ofOverwritePrompt = 2, ofHideReadOnly = 4, ofNoChangeDir = 8, ofShowHelp = 16,
  ofNoValidate = 32, ofAllowMultiSelect = 64, ofExtensionDifferent = 128, ofPathMustExist = 256,
  ofFileMustExist = 512, ofCreatePrompt = 1024, ofShareAware = 2048, ofNoReadOnlyReturn = 4096,
  ofNoTestFileCreate = 8192, ofEnableSizing = 16384
};
using TOpenOptions = uint32_t;

class TStringList;
class TWinControl;
class QFileDialog;

class TOpenDialog : public TCommonDialog {
 public:
  explicit TOpenDialog(TComponent* AOwner = nullptr);
  ~TOpenDialog() override;
  bool Execute() override;
  const char* Kind() const override { return "OpenDialog"; }
  std::string FileName;
  // "Description|*.ext;*.ex2|Other|*.x"
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string DefaultExt;
  TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
  TStringList* Files() const { return files_; }
  // Texts of the dialog's own controls set by number while it is open: 1
  // the accept button, 2 cancel, 1089 the file type label, 1090 the file
  // name label, 1091 the folder label (1038 help and 1040 read-only are
  // kept, the dialog has no such controls).
  void SetControlText(int controlId, const std::string& text);
  std::string ControlText(int controlId) const;
  // A control of the caller's, shown below the standard controls across the
  // dialog's width while it is open; it stays the caller's.
  TWinControl* Panel = nullptr;
  // The selected file changed (FileName holds it), or the file type
  // (FilterIndex holds it, 1-based). The dialog calls these; a test may too.
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnTypeChange;
  void SelectionChanged(const std::string& fileName);
  void TypeChanged(int filterIndex);
  // Runs once the dialog is on the screen (after OnShow).
  TNotifyEvent OnAfterShow;
  // Ends the dialog while it runs, as its accept or cancel button does.
  void EndDialog(bool accept);

 protected:
  bool Run(bool save);
  TStringList* files_;
  std::vector<std::pair<int, std::string>> controlTexts_;
  QFileDialog* running_ = nullptr;
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  bool Execute() override { return Run(true); }
  const char* Kind() const override { return "SaveDialog"; }
};

class TFontDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  bool Execute() override;
  const char* Kind() const override { return "FontDialog"; }
  TFont Font;
};

class TColorDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  bool Execute() override;
  const char* Kind() const override { return "ColorDialog"; }
  TColor Color = clBlack;
};

// The print system's printers with paper, orientation and copies. The
// caller puts the current printer in before Execute and takes the chosen one
// after it.
class TPrinterSetupDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  bool Execute() override;
  std::string Device, Driver, Port;
  prn::TDeviceMode Mode;
  const char* Kind() const override { return "PrinterSetupDialog"; }
};
