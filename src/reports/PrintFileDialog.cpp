/*
 * Sends existing print files to the selected printer in a chosen number of copies. A single file
 * stands in the edit field; choosing several at once switches to a list, whose entries can be
 * moved by dragging or with the arrow buttons and removed with Delete. Closing with OK starts
 * SendFiles, which works through the list box from the top in both modes. Files sent in full leave
 * the list, and a failure keeps the dialog open. The constructor builds and wires the controls,
 * FormCreate sets the texts and the single-file state, and FormShow empties the field and reads
 * the printer status.
 */
#include "reports/PrintFileDialog.h"

#include <algorithm>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextProcs.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Cursors.h"
#include "reports/PrintFileList.h"
#include "reports/Printer.h"
#include "reports/PrintFileSend.h"
#include "reports/PrinterCapabilities.h"
#include "ui/controls/KvComp00.h"

namespace {

constexpr int32_t kPrintFileDlgWidth = 326;
constexpr int32_t kPrintFileDlgListTop = 127;
constexpr int32_t kPrintFileDlgListWidth = 281;
constexpr int32_t kPrintFileDlgSingleHeight = 190;
constexpr int32_t kPrintFileDlgButtonSize = 22;

// The folder of a file name, ending with '/'; empty without one.
std::string PrintFileDlgFolderOf(const std::string& file) {
  // The slash stays in the result: "/a/b.x" gives "/a/", and "b.x" gives an empty string.
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string PrintFileDlgWithSlash(std::string folder) {
  // An empty folder stays empty; a slash added to it would turn it into the root folder.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A program text formatted with a file name; the name follows a wording
// that does not take it.
std::string PrintFileDlgFormat(int32_t text, const std::string& file) {
  const std::string f = ProgramText(text);
  try {
    return Format(f, file);
  } catch (...) {
    return f + " " + file;
  }
}

}  // namespace

TfrmPrintFileDlg::TfrmPrintFileDlg(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmPrintFileDlg");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(kPrintFileDlgWidth);
  SetClientHeight(kPrintFileDlgSingleHeight);
  KeyPreview = true;
  HelpContext = kPrintFileDlgHelpContext;

  gb1 = MakeControl<TGroupBox>(this, this, "gb1", 8, 4, kPrintFileDlgWidth - 16, 88);
  Label8 = MakeControl<TLabel>(this, gb1, "Label8", 8, 6, 200, 14);
  Label11 = MakeControl<TLabel>(this, gb1, "Label11", 8, 24, 60, 14);
  Label2 = MakeControl<TLabel>(this, gb1, "Label2", 8, 42, 60, 14);
  Label3 = MakeControl<TLabel>(this, gb1, "Label3", 8, 60, 60, 14);
  Label13 = MakeControl<TLabel>(this, gb1, "Label13", 68, 24, 140, 14);
  Label14 = MakeControl<TLabel>(this, gb1, "Label14", 68, 42, 230, 14);
  Label15 = MakeControl<TLabel>(this, gb1, "Label15", 68, 60, 230, 14);
  // The texts vary in length, so the labels keep fixed widths. Label13 ends at 68 + 140 = 208,
  // short of Button1, which begins at 326 - 16 - 90 = 220.
  for (TLabel* l : {Label13, Label14, Label15}) l->SetAutoSize(false);
  Button1 = MakeControl<TButton>(this, gb1, "Button1", kPrintFileDlgWidth - 16 - 90, 20, 82, 25);
  Label1 = MakeControl<TLabel>(this, this, "Label1", 8, 102, 80, 14);
  edCopy = MakeControl<TSpinEdit>(this, this, "edCopy", 96, 98, 90, 22);
  edCopy->SetMinValue(kPrintFileMinCopies);
  edCopy->SetMaxValue(kPrintFileMaxCopies);
  edCopy->SetValue(1);
  edFileName = MakeControl<TEdit>(this, this, "edFileName", 8, kPrintFileDlgListTop, kPrintFileDlgListWidth, 22);
  lbFileName = MakeControl<TListBox>(this, this, "lbFileName", 8, kPrintFileDlgListTop, kPrintFileDlgListWidth, 100);
  lbFileName->SetMultiSelect(true);
  sbBrowse = MakeControl<TSpeedButton>(this, this, "sbBrowse", 8 + kPrintFileDlgListWidth + 4, kPrintFileDlgListTop,
                                            kPrintFileDlgButtonSize, kPrintFileDlgButtonSize);
  sbBrowse->SetCaption("...");
  // The arrow buttons get only their size here; ArrangeList places them beside the list once it is
  // shown.
  sbFel = MakeControl<TSpeedButton>(this, this, "sbFel", 0, 0, kPrintFileDlgButtonSize, kPrintFileDlgButtonSize);
  sbFel->SetCaption("\u25B2");
  sbLe = MakeControl<TSpeedButton>(this, this, "sbLe", 0, 0, kPrintFileDlgButtonSize, kPrintFileDlgButtonSize);
  sbLe->SetCaption("\u25BC");
  btnOK = MakeControl<TButton>(this, this, "btnOK", kPrintFileDlgWidth - 178, kPrintFileDlgSingleHeight - 33, 82, 25);
  btnCancel = MakeControl<TButton>(this, this, "btnCancel", kPrintFileDlgWidth - 90, kPrintFileDlgSingleHeight - 33, 82, 25);
  // Anchored to the bottom edge, the two buttons follow when ArrangeList changes the height of the
  // client area.
  for (TButton* b : {btnOK, btnCancel}) b->SetAnchors(akRight | akBottom);
  btnOK->Default = true;
  // The modal result is what FormCloseQuery looks at: mrOk sends the files before the dialog may
  // close, while mrCancel sends nothing.
  btnOK->ModalResult = mrOk;
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  pmiCapabilities = new TMenuItem(this);
  pmiCapabilities->SetName("pmiCapabilities");
  PopupMenu1->Items()->Add(pmiCapabilities);
  SetPopupMenu(PopupMenu1);
  gb1->SetPopupMenu(PopupMenu1);
  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");

  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  sbBrowse->OnClick = [this](TObject* s) { sbBrowseClick(s); };
  sbFel->OnClick = [this](TObject* s) { sbFelClick(s); };
  sbLe->OnClick = [this](TObject* s) { sbLeClick(s); };
  lbFileName->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    lbFileNameMouseDown(s, b, sh, x, y);
  };
  lbFileName->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { lbFileNameMouseMove(s, sh, x, y); };
  lbFileName->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    lbFileNameMouseUp(s, b, sh, x, y);
  };
  lbFileName->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { lbFileNameKeyDown(s, k, sh); };
  edFileName->OnChange = [this](TObject* s) { edFileNameChange(s); };
  edCopy->OnChange = [this](TObject* s) { edCopyChange(s); };
  pmiCapabilities->OnClick = [this](TObject* s) { pmiCapabilitiesClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
}

void TfrmPrintFileDlg::FormCreate(TObject*) {
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  SetFormNumber(kPrintFileDlgFormNumber);
  // The dialog starts in single-file mode, with the list and its arrow buttons hidden. The
  // visibility of edFileName is the mode switch that AddChosenFiles and SendFiles test.
  lbFileName->SetVisible(false);
  lbFileName->SetBounds(8, kPrintFileDlgListTop, kPrintFileDlgListWidth, 100);
  sbFel->SetVisible(false);
  sbLe->SetVisible(false);
  SetCaption(ProgramText(3733));
  Label8->SetCaption(ProgramText(3735));
  Label8->Font().Style = TFontStyles(Label8->Font().Style | fsBold);
  Label8->Font().Changed();
  Label11->SetCaption(" " + ProgramText(3736));
  Label2->SetCaption(" " + ProgramText(3737));
  Label3->SetCaption(" " + ProgramText(3738));
  Label13->Font().Style = TFontStyles(Label13->Font().Style | fsBold);
  Label13->Font().Changed();
  for (TLabel* l : {Label13, Label14, Label15}) l->SetCaption("");
  Button1->SetCaption(ProgramText(3740));
  Label1->SetCaption(ProgramText(3739));
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));
  pmiCapabilities->SetCaption(ProgramText(3807));
  // Without a printer the setup button and the copy count are disabled, and the count stays at the
  // 1 set by the constructor.
  const bool printers = PrintFilePrinterCount() > 0;
  Button1->SetEnabled(printers);
  edCopy->SetEnabled(printers);
  if (printers) edCopy->SetValue(ClampPrintFileCopies(PrintFileDialogCopies()));
  Screen->SetCursor(saved);
}

void TfrmPrintFileDlg::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  SetActiveControl(btnOK);
  // OK needs a file name, and the field is emptied here. edFileNameChange or AddChosenFiles
  // enables the button again.
  btnOK->SetEnabled(false);
  edFileName->SetText("");
  RefreshPrinterStatus();
}

// Fills info for the selected printer. It gives false without printers, when the read fails, and
// also when the read succeeds but yields no printer name, so callers can rely on a name after
// true.
bool TfrmPrintFileDlg::GetPrinterInfo(TPrintFilePrinterInfo& info) {
  if (PrintFilePrinterCount() <= 0) return false;
  // An entry "printer on port" names the printer before " on "; a name
  // that merely holds " on" (a printer "Hall online") stays whole.
  std::string name = PrintFileSelectedEntry();
  // The blanks on both sides are part of the search: "Laser on LPT1:" is cut to "Laser", while
  // "Hall online" has no match.
  const size_t on = name.find(" on ");
  if (on != std::string::npos) name.resize(on);
  return ReadPrintFilePrinterInfo(name, info) && !info.PrinterName.empty();
}

void TfrmPrintFileDlg::RefreshPrinterStatus() {
  TPrintFilePrinterInfo info;
  if (GetPrinterInfo(info)) {
    FPrinterName = info.PrinterName;
    Label13->SetCaption(" " + FPrinterName);
    const std::string status = PrinterStatusLine(info.Attributes, info.Status);
    // The caption is set only when the status differs from the one shown, so an unchanged state
    // causes no update of the label.
    if (Label14->Caption() != status) Label14->SetCaption(status);
    Label15->SetCaption(" " + info.PortName);
  } else {
    // When the printer cannot be read, the whole selected entry is shown, with its port if it has
    // one, and FPrinterName keeps its previous value.
    Label13->SetCaption(" " + PrintFileSelectedEntry());
    Label14->SetCaption("");
    Label15->SetCaption("");
  }
}

void TfrmPrintFileDlg::Button1Click(TObject*) {
  // A cancelled setup leaves the printer and the labels as they are.
  if (!ExecutePrinterSetup(*PrinterSetupDialog1, Printer())) return;
  Screen->SetCursor(crHourGlass);
  RefreshPrinterStatus();
  Screen->SetCursor(crDefault);
}

void TfrmPrintFileDlg::sbBrowseClick(TObject*) {
  TOpenDialog dialog(this);
  dialog.Title = StripMenuCaption(ProgramText(288));
  dialog.Options |= ofAllowMultiSelect;
  // The filter is a row of text and pattern pairs separated by "|": first the print files by their
  // extension, then all files.
  dialog.Filter = ProgramText(3775) + " (*" + kPrintFileExtension + ")|*" + kPrintFileExtension + "|" +
                  ProgramText(2615) + " (*.*)|*.*";
  std::string folder = ProgramSettings ? ProgramSettings->GetExportFolder(kPrintFileExportKind) : std::string();
  if (folder.empty()) folder = ProgramDir;
  dialog.InitialDir = folder;
  if (ProgramSettings) {
    const std::string last = ProgramSettings->GetPrintFile();
    // The last print file is proposed only if it lies in the folder the dialog opens in. Both
    // sides are given a closing slash first, so "/a" and "/a/" count as the same folder.
    if (!last.empty() && PrintFileDlgWithSlash(PrintFileDlgFolderOf(last)) == PrintFileDlgWithSlash(folder))
      dialog.FileName = last;
  }
  if (!dialog.Execute()) return;
  std::vector<std::string> files;
  for (int i = 0; i < dialog.Files()->Count(); ++i) files.push_back(dialog.Files()->Strings(i));
  // If the dialog returns an empty list but a file name, that name is taken as the only choice.
  if (files.empty() && !dialog.FileName.empty()) files.push_back(dialog.FileName);
  AddChosenFiles(files);
}

// Takes the chosen files into the field or the list. One file while the field is visible keeps
// single-file mode and replaces the file shown. Otherwise the list is used: choosing b and c
// together switches to it, and choosing d later passes b, c and d on to AppendChosenFiles. Nothing
// here leads back from the list to the field.
void TfrmPrintFileDlg::AddChosenFiles(const std::vector<std::string>& files) {
  if (files.empty()) return;
  if (ProgramSettings) ProgramSettings->SetExportFolder(kPrintFileExportKind, PrintFileDlgFolderOf(files.front()));
  // This must be decided before ShowListMode hides the field, because the field's visibility tells
  // the mode.
  const bool single = edFileName->Visible() && files.size() == 1;
  if (!single) {
    // On leaving single-file mode the list box may still hold the file chosen before. It is
    // cleared so that the new choice replaces that file; in list mode the entries are kept and
    // added to.
    if (edFileName->Visible()) lbFileName->Items()->Clear();
    ShowListMode();
  }
  // A single choice replaces the file shown; what is sent is what the
  // field shows.
  std::vector<std::string> list = single ? std::vector<std::string>() : ListedFiles();
  AppendChosenFiles(list, files);
  lbFileName->Items()->BeginUpdate();
  lbFileName->Items()->Clear();
  for (const std::string& f : list) lbFileName->Items()->Add(f);
  lbFileName->Items()->EndUpdate();
  if (single) edFileName->SetText(files.front());
  if (ListMode()) ArrangeList();
  btnOK->SetEnabled(lbFileName->Items()->Count() > 0 || !edFileName->Text().empty());
}

void TfrmPrintFileDlg::ShowListMode() {
  edFileName->SetVisible(false);
  lbFileName->SetVisible(true);
  sbFel->SetVisible(true);
  sbLe->SetVisible(true);
}

void TfrmPrintFileDlg::ArrangeList() {
  // The list must have its new height before bottom is computed, since everything below is placed
  // from it. The client area ends 35 pixels under the list and OK and Cancel start 33 above that
  // end, which leaves a gap of 2.
  const int32_t height = kPrintFileVisibleRows * lbFileName->ItemHeight() + 5;
  lbFileName->SetBounds(lbFileName->Left(), lbFileName->Top(), lbFileName->Width(), height);
  const int32_t bottom = lbFileName->Top() + lbFileName->Height();
  SetClientHeight(bottom + 35);
  lbFileName->SetTopIndex(PrintFileEndTopRow(lbFileName->Items()->Count()));
  const int32_t x = lbFileName->Left() + lbFileName->Width() + 4;
  // sbLe is aligned with the lower edge of the list and has to be placed first, because sbFel is
  // set 2 pixels above its top.
  sbLe->SetBounds(x, bottom - sbLe->Height(), sbLe->Width(), sbLe->Height());
  sbFel->SetBounds(x, sbLe->Top() - sbFel->Height() - 2, sbFel->Width(), sbFel->Height());
}

// Returns a copy, so that callers can clear the list box and refill it from the changed copy.
std::vector<std::string> TfrmPrintFileDlg::ListedFiles() const {
  std::vector<std::string> out;
  for (int i = 0; i < lbFileName->Items()->Count(); ++i) out.push_back(lbFileName->Items()->Strings(i));
  return out;
}

void TfrmPrintFileDlg::SwapEntries(int32_t a, int32_t b) {
  lbFileName->Items()->Exchange(a, b);
}

void TfrmPrintFileDlg::sbFelClick(TObject*) {
  // Moving works on one entry only; with none or several selected the click does nothing, and the
  // first entry cannot go further up.
  if (lbFileName->SelCount() != 1) return;
  const int32_t i = lbFileName->ItemIndex();
  if (i < 1) return;
  SwapEntries(i, i - 1);
  // The list allows multiple selection, so the old row is deselected and the new one selected by
  // hand. The selection thus follows the file, and repeated clicks carry the same file upwards.
  lbFileName->SetSelected(i, false);
  lbFileName->SetItemIndex(i - 1);
  lbFileName->SetSelected(i - 1, true);
}

void TfrmPrintFileDlg::sbLeClick(TObject*) {
  if (lbFileName->SelCount() != 1) return;
  const int32_t i = lbFileName->ItemIndex();
  // The last entry stays where it is: with 3 entries, i = 2 gives 2 + 1 >= 3.
  if (i < 0 || i + 1 >= lbFileName->Items()->Count()) return;
  SwapEntries(i, i + 1);
  lbFileName->SetSelected(i, false);
  lbFileName->SetItemIndex(i + 1);
  lbFileName->SetSelected(i + 1, true);
}

int32_t TfrmPrintFileDlg::RowAt(int Y) const {
  return PrintFileRowAt(Y, lbFileName->ItemHeight(), lbFileName->TopIndex(), lbFileName->Items()->Count());
}

void TfrmPrintFileDlg::lbFileNameMouseDown(TObject*, TMouseButton, TShiftState, int, int Y) {
  if (FDragging || lbFileName->Items()->Count() == 0) return;
  // A single selected entry is the one dragged; with none or several selected it is the entry
  // under the mouse. An empty list has been ruled out above, so there is an entry to take.
  FDragIndex = lbFileName->SelCount() == 1 ? lbFileName->ItemIndex() : RowAt(Y);
  if (FDragIndex < 0) FDragIndex = RowAt(Y);
  FDragText = lbFileName->Items()->Strings(FDragIndex);
  FDragging = true;
}

void TfrmPrintFileDlg::lbFileNameMouseMove(TObject*, TShiftState, int, int Y) {
  if (!FDragging) return;
  const int32_t row = RowAt(Y);
  if (row == FDragIndex) return;
  // The dragged entry changes places with the one under the mouse at each new row. Dragging a
  // through a, b, c row by row gives b, a, c and then b, c, a.
  SwapEntries(row, FDragIndex);
  // Moving the mouse with the button down can extend the selection in a multiple-selection list,
  // so all rows are cleared before the dragged one is selected.
  for (int i = 0; i < lbFileName->Items()->Count(); ++i) lbFileName->SetSelected(i, false);
  lbFileName->SetItemIndex(row);
  lbFileName->SetSelected(row, true);
  FDragIndex = row;
  // On reaching the last visible row the list scrolls by one, so that the drag can go on to
  // entries further down.
  if (row == lbFileName->TopIndex() + kPrintFileVisibleRows - 1) lbFileName->SetTopIndex(lbFileName->TopIndex() + 1);
}

void TfrmPrintFileDlg::lbFileNameMouseUp(TObject*, TMouseButton, TShiftState, int, int) { FDragging = false; }

void TfrmPrintFileDlg::lbFileNameKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_DELETE || lbFileName->SelCount() == 0) return;
  std::vector<std::string> list = ListedFiles();
  // The flags are read before the list is rebuilt, one for each entry and in the same order,
  // because clearing the list box loses the selection.
  std::vector<bool> selected(list.size());
  for (size_t i = 0; i < list.size(); ++i) selected[i] = lbFileName->Selected(int(i));
  const int32_t select = DeleteSelectedEntries(list, selected);
  lbFileName->Items()->BeginUpdate();
  lbFileName->Items()->Clear();
  for (const std::string& f : list) lbFileName->Items()->Add(f);
  lbFileName->Items()->EndUpdate();
  // A negative result means there is no entry to select.
  if (select >= 0) {
    lbFileName->SetItemIndex(select);
    lbFileName->SetSelected(select, true);
  }
  btnOK->SetEnabled(!list.empty());
  // A key of 0 marks Delete as handled, so the list box does not process it further.
  Key = 0;
}

void TfrmPrintFileDlg::edFileNameChange(TObject*) { btnOK->SetEnabled(!edFileName->Text().empty()); }

void TfrmPrintFileDlg::edCopyChange(TObject*) {
  // An empty field is left alone, so the user can delete the number and type another one.
  if (edCopy->Text().empty()) return;
  if (edCopy->Value() < kPrintFileMinCopies) edCopy->SetValue(kPrintFileMinCopies);
}

void TfrmPrintFileDlg::pmiCapabilitiesClick(TObject*) {
  auto* dialog = NewForm<TfrmPrinterCapabilities>(Application->MainForm() ? static_cast<TComponent*>(Application->MainForm()) : this);
  std::string name = Label13->Caption();
  const size_t a = name.find_first_not_of(' ');
  // RefreshPrinterStatus puts a blank before the name, which is removed here: " Laser" becomes
  // "Laser", and a caption of blanks alone becomes empty.
  name = a == std::string::npos ? std::string() : name.substr(a);
  dialog->laPrinter->SetCaption(name);
  dialog->ShowModal();
  dialog->Free();
}

void TfrmPrintFileDlg::FormCloseQuery(TObject*, bool& CanClose) {
  // Only OK sends files; any other result leaves CanClose untouched. If sending fails, the dialog
  // stays open.
  if (ModalResult() != mrOk) return;
  CanClose = SendFiles();
}

// Sends each listed file in the wanted number of copies and returns whether the dialog may close.
// An empty list counts as success. Between files the loop stops at the first one that is missing
// or was not sent in full.
bool TfrmPrintFileDlg::SendFiles() {
  TStrings* items = lbFileName->Items();
  // In single-file mode the file named in the field is sent, typed or chosen.
  if (edFileName->Visible()) {
    items->Clear();
    if (!edFileName->Text().empty()) items->Add(edFileName->Text());
  }
  if (items->Count() == 0) return true;
  // The count is limited once more here, as the field may hold a number its change handler has not
  // corrected.
  const int32_t copies = ClampPrintFileCopies(edCopy->Value());
  TProcessBar* bar = ProcessBar;
  // The bar counts copies, not files: 3 files in 2 copies make 6 steps.
  if (bar) bar->Start("", false, double(items->Count()) * copies);
  const std::string device = PrintFileDeviceName();
  bool canClose = true;
  int32_t sent = 0;
  while (items->Count() > 0 && canClose) {
    // The first entry is always the next one, because a finished file is deleted from the list.
    const std::string file = items->Strings(0);
    if (sys::FileExists(file)) {
      int32_t fileSent = 0;
      for (int32_t i = 1; i <= copies; ++i) {
        if (bar) {
          bar->SetCaption(PrintFileDlgFormat(4932, file));
          // The position is the copy now being sent. With 2 copies per file, the second file
          // starts at 1 + 2 = 3.
          bar->SetPosition(1 + sent);
        }
        Application->ProcessMessages();
        if (SendPrintFile(file, device)) {
          ++sent;
          ++fileSent;
        } else {
          ShowError(ProgramText(kTextErrorTitle) + "|" + PrintFileDlgFormat(4933, file));
          canClose = false;
        }
      }
      // A file leaves the list only when all its copies went out. With 2 of 3 sent it stays, and
      // canClose, now false, ends the loop.
      if (fileSent == copies) items->Delete(0);
    } else {
      ShowError(ProgramText(kTextErrorTitle) + "|" + PrintFileDlgFormat(4934, file));
      canClose = false;
      edFileName->SetText(file);
    }
  }
  if (bar) bar->Finish();
  return canClose;
}
