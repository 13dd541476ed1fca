// The print file dialog: print files made earlier (".prn", printer output
// kept in a file) are sent unchanged to a printer. The user picks one file
// or a list of them, orders the list (buttons, dragging, Delete), chooses
// the printer through the printer set-up and the number of copies; OK sends
// each file copy by copy, in list order, and a file leaves the list once its
// last copy went. Files that are missing or that the printer does not take
// are reported one at a time and stay listed; the dialog then stays open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frDefaul.h"

// Placement number and help context of the dialog.
constexpr int32_t kPrintFileDlgFormNumber = 68;
constexpr int32_t kPrintFileDlgHelpContext = 281;
// The export folder kind of print files.
constexpr int32_t kPrintFileExportKind = 5;
constexpr const char* kPrintFileExtension = ".prn";

// What the print system tells of a printer.
struct TPrintFilePrinterInfo {
  std::string PrinterName;
  std::string PortName;
  uint32_t Attributes = 0;
  uint32_t Status = 0;
};

class TfrmPrintFileDlg : public TfrmDefault {
 public:
  explicit TfrmPrintFileDlg(TComponent* AOwner);

  std::string FDragText;
  int32_t FDragIndex = -1;
  bool FDragging = false;
  std::string FPrinterName;

  TGroupBox* gb1;
  TLabel* Label8;
  TLabel* Label11;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label13;
  TLabel* Label14;
  TLabel* Label15;
  TButton* Button1;
  TLabel* Label1;
  TSpinEdit* edCopy;
  TEdit* edFileName;
  TListBox* lbFileName;
  TSpeedButton* sbBrowse;
  TSpeedButton* sbFel;
  TSpeedButton* sbLe;
  TButton* btnOK;
  TButton* btnCancel;
  TPopupMenu* PopupMenu1;
  TMenuItem* pmiCapabilities;
  TPrinterSetupDialog* PrinterSetupDialog1;

  // The selected printer's name, status and port.
  virtual void RefreshPrinterStatus();
  // The selected printer's information; false without printers or when the
  // printer cannot be asked.
  bool GetPrinterInfo(TPrintFilePrinterInfo& info);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void Button1Click(TObject* Sender);
  void sbBrowseClick(TObject* Sender);
  void sbFelClick(TObject* Sender);
  void sbLeClick(TObject* Sender);
  void lbFileNameMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void lbFileNameMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void lbFileNameMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void lbFileNameKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edFileNameChange(TObject* Sender);
  void edCopyChange(TObject* Sender);
  void pmiCapabilitiesClick(TObject* Sender);

  // The files chosen in the open dialog join the list (what the open dialog
  // answers: the first file, then all of them).
  void AddChosenFiles(const std::vector<std::string>& files);
  // Sends the listed files; true when every one went (the dialog may close).
  bool SendFiles();
  // The list is shown (several files) rather than the single file field.
  bool ListMode() const { return lbFileName->Visible(); }
  std::vector<std::string> ListedFiles() const;

 private:
  void ShowListMode();
  void ArrangeList();
  void SwapEntries(int32_t a, int32_t b);
  int32_t RowAt(int Y) const;
};
