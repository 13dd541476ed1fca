// The printer dialog: the common base of the table and drawing print
// dialogs, never shown alone. It chooses the output (printer, DXF, BMP,
// JPG or WMF file), shows the printer's name, status and port, edits the
// paper, the orientation and the four margins on a scaled page picture
// whose margin lines can be dragged, the size and resolution of raster
// outputs, the colour mode and quality, the page header data, the scale
// (whole figure or 1:N) and the windows printed, and shows the preview the
// derived dialog renders. Its choices last for the program run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Timer.h"
#include "reports/Printer.h"
#include "reports/PrintDialogSettings.h"
#include "reports/PrintPageLayout.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frDefaul.h"

class TKorvDataBase;

// Placement number of the printer dialogs.
constexpr int32_t kPrintDlgFormNumber = 19;
// The printer status is read again this often while printer output is chosen.
constexpr uint32_t kPrintDlgStatusInterval = 5000;

// Output kinds as the derived dialogs read them.
constexpr int32_t kPrintOutPrinter = 2;
constexpr int32_t kPrintOutDxf = 3;
constexpr int32_t kPrintOutBmp = 4;
constexpr int32_t kPrintOutWmf = 5;
constexpr int32_t kPrintOutNone = 6;
constexpr int32_t kPrintOutJpg = 7;

// Bits of FOutputs.
constexpr uint8_t kPrintOutputsPaper = 0x01;    // printer or DXF: the scale 1:N is possible
constexpr uint8_t kPrintOutputsPrinter = 0x04;
constexpr uint8_t kPrintOutputsDxf = 0x08;
constexpr uint8_t kPrintOutputsBmp = 0x10;
constexpr uint8_t kPrintOutputsWmf = 0x20;
constexpr uint8_t kPrintOutputsMove = 0x40;     // the drawing may be moved with the middle handle
constexpr uint8_t kPrintOutputsJpg = 0x80;
constexpr uint8_t kPrintOutputsAtCreation = 191;

// What FPrintFileName holds when the user cancelled the print file dialog.
constexpr const char* kPrintFileCancelled = "[]";

// The preview a derived dialog renders: a metafile (kept by its maker, or
// owned) or a bitmap (owned). A change runs OnChange.
class TPrintPreview {
 public:
  void Clear();
  // A metafile the caller keeps alive while it is shown.
  void ShowMetafile(const TMetafile* m);
  void SetMetafile(std::unique_ptr<TMetafile> m);
  void SetBitmap(std::unique_ptr<TBitmap> b);
  bool Empty() const { return !metafile_ && !bitmap_; }
  const TMetafile* Metafile() const { return metafile_; }
  const TBitmap* Bitmap() const { return bitmap_.get(); }
  int32_t Width() const;
  int32_t Height() const;
  TNotifyEvent OnChange;

 private:
  void Changed();
  const TMetafile* metafile_ = nullptr;
  std::unique_ptr<TMetafile> ownMetafile_;
  std::unique_ptr<TBitmap> bitmap_;
};

// The printer's status line for its information: a blank, the kind of
// printer, ";", a blank and the state; 3789 (not available) for a printer
// that is not ready.
std::string PrintDlgStatusLine(const TPrinterInfo& info, bool ready);

// The question before an existing print file is taken: replace it or
// append the new pages to it.
class TfrmPrintFileChoice : public TfrmDefault {
 public:
  TfrmPrintFileChoice(TComponent* AOwner, const std::string& file, bool append);
  TLabel* lbMessage;
  TRadioButton* rbReplace;
  TRadioButton* rbAppend;
  TButton* btnOK;
  TButton* btnCancel;
};

// Whether a printer's port writes a file itself (then the dialog asks for
// no print file): the port's scheme ("file:", or a scheme of that kind) or,
// without a scheme, the port's name holds "FILE" in any case. A host name
// further on ("ipp://fileserver/...") does not count.
bool PrintPortIsFile(const std::string& port);

class TfrmPrintDlg : public TfrmDefault {
 public:
  explicit TfrmPrintDlg(TComponent* AOwner);
  ~TfrmPrintDlg() override;

  // ---- Controls ----
  TRadioButton* btnNyomtato;
  TRadioButton* btnDXF;
  TRadioButton* btnBMP;
  TRadioButton* btnJPG;
  TRadioButton* btnWMF;
  TGroupBox* gbOutput;
  TGroupBox* gbPrinter;
  TLabel* Label13;  // printer name
  TLabel* Label14;  // status
  TLabel* Label15;  // port
  TLabel* Label9;
  TLabel* Label8;
  TLabel* Label11;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label1;
  TButton* Button1;  // printer setup
  TCheckBox* cbPrintToFile;
  TTmrSpinEdit* edCopy;
  TSpeedButton* sbInfo;
  TPopupMenu* PopupMenu1;
  TMenuItem* pmiCapabilities;
  TGroupBox* gbPaper;
  TComboBox* cbPapir;
  TLabel* Label23;
  TRadioButton* btnPortrait;
  TRadioButton* btnLandscape;
  TLabel* lbOrientacio;
  TLabel* Label21;
  TGroupBox* gbMargins;
  TTmrSpinEdit* edBal;
  TTmrSpinEdit* edFelso;
  TTmrSpinEdit* edJobb;
  TTmrSpinEdit* edAlso;
  TLabelMertek* lbBal;
  TLabelMertek* lbFelso;
  TLabelMertek* lbJobb;
  TLabelMertek* lbAlso;
  TLabel* lbMrgBal;
  TLabel* lbMrgFelso;
  TLabel* lbMrgJobb;
  TLabel* lbMrgAlso;
  TLabel* lbMargok;
  TComboBox* cbMargoEgyseg;
  TLabel* lbEgyseg;
  TDrawBox* db;
  TCheckBox* cbPreview;
  TLabel* lbPreview;
  TGroupBox* gb3;
  TCheckBox* cbFejlec;
  TLabel* lbFejlec;
  TDateTimePicker* dtpDatum;
  TLabel* lbDatum;
  TEdit* edMegjegyzes;
  TLabel* lbMegjegyzes;
  TSpinEdit* edOldal;
  TLabel* lbOldal;
  TButton* btnFejlec;
  TGroupBox* gbScale;
  TRadioButton* rbTeljes;
  TRadioButton* rbArany;
  TTmrEdit* edArany;
  TLabel* Label19;
  TGroupBox* GroupBox4;
  TRadioButton* rbAktivAblak;
  TRadioButton* rbMindenAblak;
  TLabel* Label22;
  TGroupBox* GroupBox7;
  TTmrSpinEdit* sex;
  TTmrSpinEdit* sey;
  TComboBox* coUnit;
  TLabel* lbUnit;
  TTmrSpinEdit* edDpi;
  TLabel* lbdpi;
  TLabel* lbBitmapMeret;
  TComboBox* coColor;
  TComboBox* coQual;
  TLabel* laQual;
  TButton* btnOK;
  TButton* btnCancel;
  TTimer* Timer1;
  TPrinterSetupDialog* PrinterSetupDialog1;

  // ---- Published operations ----
  // The selected printer's information; false without printers or when
  // the printer cannot be asked.
  bool GetPrinterInfo(TPrinterInfo& info);
  // The printer's device mode (owned by the printer object; nullptr: none).
  bool GetDevMode(TPrinterDeviceMode*& mode);
  // A changed device mode is taken: the printer is selected again with it.
  void SaveDevMode(TPrinterDeviceMode* mode);
  void GetPrinterParams();
  void FillPrinterPaperCombo();

  // ---- Virtual operations for the derived dialogs ----
  virtual void RefreshPrinterStatus();
  // The width / height of what is printed.
  virtual void GetAspectRatio(double& ratio);
  virtual void UpdateBitmapSize() {}
  virtual void UpdateScaleControls();
  virtual void InvalidatePreview();
  virtual void DragFinished() {}
  virtual void RedrawMargins();
  virtual void LoadSettings() {}
  virtual void SaveSettings() {}
  virtual void BuildPreview() {}
  virtual void PageSetupChanged() {}
  // What the base asks of the window printed (the drawing dialog answers
  // for its source): whether it is a perspective view (no scale 1:N), the
  // desktop's pixel size and the active view's share of it (0 to 1).
  virtual bool ActiveViewIsPerspective() { return false; }
  virtual TSize DesktopPixelSize() { return TSize{0, 0}; }
  virtual void ActiveViewShare(double& width, double& height) { width = height = 1; }

  // ---- For the derived dialogs ----
  int32_t GetOutputKind() const;
  void SetOutputs(uint8_t flags);
  void GetBitmapSize(TSize& size) const;
  void SetBitmapSize(TSize size);
  double GetDate() const;
  void SetDate(double date);
  void AskPrintFileName();
  bool PreviewReady();
  void SelectDefaultColorMode();
  // Paper, printable limits and margin lines from the current choices.
  void UpdatePaper();
  // The page picture as computed by the last UpdatePaper.
  const TPrintPagePicture& PagePicture() const { return FPicture; }
  const TPrintMarginLines& MarginLines() const { return FLines; }
  // The margin fields in mm, left, top, right, bottom.
  TPrintSides MarginFields() const;
  // Types a margin (mm) into a field as the user does (then the field's update).
  void TypeMargin(TPrintSide side, double mm);
  // Drags handle h of the page picture to p and drops it there.
  void DragHandle(int32_t h, TPoint p);
  bool PaintSuspended() const { return FPaintSuspended; }

  TPrintPreview FPreview;
  bool FPaintSuspended = true;
  uint8_t FOutputs = 0;
  bool FPreviewValid = false;
  std::string FPrinterName;
  bool FPortIsFile = false;
  std::string FPrintFileName;
  bool FAppendToFile = false;
  bool FMarginTyped = false;
  bool FDragging = false;
  double FAspect = 1;
  TSize FBitmapSize{0, 0};
  TPoint FPaperSize{0, 0};      // 0.1 mm
  TPoint FPrinterOffset{0, 0};  // 0.1 mm
  std::array<int32_t, 4> FMargins{200, 100, 100, 100};  // left, top, right, bottom in 0.1 mm
  TPoint FMoveOffset{0, 0};     // mm
  bool FLiveDrag = true;
  bool FFitPreview = true;
  // The model whose header lines the header button edits (not owned; none: disabled).
  TKorvDataBase* FDataBase = nullptr;
  // The printer's papers: codes, names and sizes (0.1 mm).
  std::vector<int32_t> FPaperCodes;
  std::vector<std::string> FPaperNames;
  std::vector<TSize> FPaperSizes;

  // ---- Event handlers ----
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnNyomtatoClick(TObject* Sender);
  void btnDXFClick(TObject* Sender);
  void btnBMPClick(TObject* Sender);
  void btnWMFClick(TObject* Sender);
  void cbPapirChange(TObject* Sender);
  void btnPortraitClick(TObject* Sender);
  void btnLandscapeClick(TObject* Sender);
  void cbMargoEgysegChange(TObject* Sender);
  void edMarginUpdate(TPrintSide side);
  void edMarginUnderflow(TPrintSide side);
  void edMarginOverflow(TPrintSide side);
  void coColorChange(TObject* Sender);
  void cbFejlecClick(TObject* Sender);
  void btnFejlecClick(TObject* Sender);
  void rbTeljesClick(TObject* Sender);
  void rbAranyClick(TObject* Sender);
  void edAranyUpdate(TObject* Sender);
  void rbMindenAblakClick(TObject* Sender);
  void rbAktivAblakClick(TObject* Sender);
  void sexUpdate(TObject* Sender);
  void seyUpdate(TObject* Sender);
  void coUnitChange(TObject* Sender);
  void edDpiUpdate(TObject* Sender);
  void cbPreviewClick(TObject* Sender);
  void Button1Click(TObject* Sender);
  void pmiCapabilitiesClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void dbDraw(TObject* Sender);
  void dbHotDrag(TObject* Sender);
  void dbHotDrop(TObject* Sender);
  void PictureChanged();
  void dbMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

 protected:
  void WndProc(TMessage& msg) override;
  void DrawMarginLines();
  void DrawMoveFrame();
  // Lines from the fields (or, while dragging, from the drag) and FMargins.
  void SyncMargins();
  TTmrSpinEdit* MarginEdit(TPrintSide side) const;
  TLabelMertek* MarginLabel(TPrintSide side) const;
  // The margin unit: the program's, or the dialog's own without one.
  TMertekObj& MarginUnit() const;
  void SetMarginField(TPrintSide side, double mm);
  double MarginField(TPrintSide side) const;
  void ApplyBitmapSize(TSize px);
  void SetMarginIncrement();
  bool PrinterOutputReady();
  void WriteDeviceOrientation();
  void ShowPrinterControls(bool enabled);
  void SetHeaderEnabled(bool enabled);
  void SetBold(TLabel* label);
  // Asks replace (0) or append (1) for an existing print file; -1: cancelled.
  virtual int32_t AskReplaceOrAppend(const std::string& file);

  TPrintPagePicture FPicture;
  TPrintMarginLines FLines;
  std::unique_ptr<TBitmap> FBackground;
  std::unique_ptr<TMertekObj> ownUnit_;
  int32_t dragHandle_ = -1;
  TPoint dragPoint_{0, 0};
  int32_t bitmapUnit_ = 0;
  bool updatingBitmap_ = false;
  bool updatingMargins_ = false;
  int32_t buildCount_ = 0;

 public:
  // How often BuildPreview ran (the preview is built once per stale state).
  int32_t BuildCount() const { return buildCount_; }
};
