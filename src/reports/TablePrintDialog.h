// The table print dialog: the printer dialog with a live page preview of
// the tables (or of a report of the report store) laid out by its page
// composer, paging through the preview, the choice of the pages to print
// (all, the shown page, or a typed range with an odd / even filter), the
// table subtitle and the print fonts. Confirming hands every setting to the
// composer and prints; a range that is not valid, a cancelled print file
// or a failed print keeps the dialog open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "reports/Composer.h"
#include "reports/PageRange.h"
#include "reports/PrintDialog.h"

class TImageList;
class TReporter;
class TTmrDrawGrid;

// Help context and placement number of the table print dialog.
constexpr int32_t kTablePrintHelpContext = 143;

class TfrmComposer : public TfrmPrintDlg {
 public:
  explicit TfrmComposer(TComponent* AOwner);
  ~TfrmComposer() override;

  // ---- Fields ----
  // The report printed in report mode; nil in grid mode.
  TReporter* FReporter = nullptr;
  std::unique_ptr<TComposer> FComposer;
  TImageList* FImages = nullptr;
  bool FLayoutNeeded = true;
  bool FHasComment = false;
  bool FHasSubtitle = false;
  std::vector<TTmrDrawGrid*> FGrids;
  int32_t FGridCount = 0;

  // ---- Controls ----
  TLabel* laPage = nullptr;
  TButton* btnFonts = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbStart = nullptr;
  TToolButton* tbPrev = nullptr;
  TToolButton* tbNext = nullptr;
  TToolButton* tbFinal = nullptr;
  TGroupBox* gbMegj2 = nullptr;
  TLabel* laMegj2 = nullptr;
  TEdit* edMegj2 = nullptr;
  TLabel* laNyOld = nullptr;
  TRadioButton* rbOsszes = nullptr;
  TRadioButton* rbAktualis = nullptr;
  TRadioButton* rbTartomany = nullptr;
  TLabel* laTartomany = nullptr;
  TEdit* teTartomany = nullptr;
  TComboBox* coPP = nullptr;

  // ---- Interface ----
  void SetImageList(TImageList* images);
  void SetGrid(TTmrDrawGrid* grid);
  void SetGridCount(int32_t n);
  void ApplyGrids();

  // ---- Overrides ----
  void BuildPreview() override;
  void PageSetupChanged() override;

  // ---- Operations ----
  // Kinds 0 first, 1 previous, 2 next, 3 last, -1 back to the first page
  // at the next preview.
  void GoToPage(int32_t kind);
  void UpdatePageControls();
  // The range text into the composer's print list; false (after the error
  // box) when it is not a valid range.
  bool ParsePageRange(const std::string& text);
  TPageChoice PageChoice() const;

  // ---- Event handlers ----
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnFontsClick(TObject* Sender);
  void Button1Click(TObject* Sender);
  void cbFejlecClick(TObject* Sender);
  void cbPreviewClick(TObject* Sender);
  void edCopyChange(TObject* Sender);
  void edDatumChange(TObject* Sender);
  void edOldalChange(TObject* Sender);
  void edMegjegyzesChange(TObject* Sender);
  void edMegj2Change(TObject* Sender);
  void TartomanyClick(TObject* Sender);
  void PagingClick(TObject* Sender);
  // The shown preview page in the page view window, modal, owned by the
  // main window.
  void laPageClick(TObject* Sender);

 private:
  void Build();
};
