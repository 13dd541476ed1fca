// The drawing print dialog: prints or exports one drawing, the model views
// of the main window or the drawing of a design or diagram window, through
// a page composer of its own. The caller tells the source window
// (SetSource, the kinds of DrawingSources.h) and, for some sources, the
// drawing's title; the source decides the caption, the outputs offered and
// whether a scale 1:N may be set. Outputs: the printer (a paper page), a
// DXF page, a BMP or JPEG bitmap, a WMF or EMF metafile; a file output that
// fails keeps the dialog open and writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "reports/DrawingOffers.h"
#include "reports/DrawingSources.h"
#include "reports/PrintDialog.h"

class TComposer;

// Help context of the drawing print dialog.
constexpr int32_t kDrawingDlgHelpContext = 143;

class TfrmDrawing : public TfrmPrintDlg {
 public:
  explicit TfrmDrawing(TComponent* AOwner);
  ~TfrmDrawing() override;

  // ---- Controls of the column check's two scales and the drawing's fonts and pens ----
  TGroupBox* gbVasMeret;
  TLabel* laVasMeret;
  TRadioButton* rbTeljesVas;
  TRadioButton* rbSkalazottVas;
  TComboBox* coVunit;
  TTmrEdit* teXVas;
  TTmrEdit* teYVas;
  TLabel* laVasX;
  TLabel* laVasY;
  TLabel* laVEq;
  TButton* btnFonts;
  TButton* btnPens;

  // ---- Fields ----
  std::unique_ptr<TComposer> FComposer;
  uint8_t FSource = 0;
  bool FHasComment = false;
  std::string FKeptRemark;
  // The drawing's title given by the caller (diagram windows, section editor).
  std::string FDrawingTitle;
  double FScaleXPerInch = 1;
  double FScaleYPerInch = 1;

  // Configures the dialog for a source kind and binds the composer to it.
  void SetSource(int32_t kind);
  // The source window's state as the dialog last read it.
  const TDrawingSourceState& SourceState() const { return sourceState_; }

  // ---- Overrides of the printer dialog ----
  void GetAspectRatio(double& ratio) override;
  void UpdateBitmapSize() override;
  void UpdateScaleControls() override;
  void InvalidatePreview() override;
  void RedrawMargins() override;
  void DragFinished() override;
  void LoadSettings() override;
  void SaveSettings() override;
  void BuildPreview() override;
  void RefreshPrinterStatus() override;
  bool ActiveViewIsPerspective() override;
  TSize DesktopPixelSize() override;
  void ActiveViewShare(double& width, double& height) override;

  // ---- Composer preparation by output ----
  void PreparePaperOutput();
  void PrepareFileOutput();
  void PrepareBitmapOutput();
  void PrepareMetafileOutput();
  void ShowActualScales();

  // ---- File outputs: each asks for the file, writes it whole; false when nothing was written ----
  bool WriteDXFFile();
  bool WriteBitmapFile();
  bool WriteMetafileFile();
  bool WriteJPEGFile();

  // ---- Event handlers ----
  void DrawingFormCreate(TObject* Sender);
  void DrawingFormShow(TObject* Sender);
  void DrawingFormClose(TObject* Sender, TCloseAction& Action);
  void rbTeljesVasClick(TObject* Sender);
  void rbSkalazottVasClick(TObject* Sender);
  void coVunitChange(TObject* Sender);
  // A typed x or y value of the two scales is kept per inch at once.
  void teVasChange(TObject* Sender);
  void btnFontsClick(TObject* Sender);
  void btnPensClick(TObject* Sender);
  void edMegjegyzesChange(TObject* Sender);

 private:
  // Asks for an output file: the file chosen (empty when cancelled) and the filter index.
  std::string AskOutputFile(int32_t exportKind, int32_t title, const std::string& filter, int32_t& filterIndex,
                            const std::string& ext);
  void ReadSourceState();
  void ApplyScaleToComposer();
  void ShowTwoScaleValues();
  void ShowDrawingTitle();
  void RestoreRemark();
  TDrawingOutput CurrentOutput() const;

  TDrawingSourceState sourceState_;
  TDrawingSource source_;
  int32_t vasUnit_ = 1;
  // The kept two-scale values are being shown: not stored again.
  bool showingTwoScale_ = false;
};
