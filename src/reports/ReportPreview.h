// The report preview: the printed pages of one report, one page at a time,
// as the page composer lays them out and renders them, with a zoom list
// (page width, whole page, percentages) and paging by buttons, keys and a
// typed page number. The caller prepares the composer (report store,
// report, the item to start at), sets it and the report's name, shows the
// window modally and frees it; the composer outlives the window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "reports/MetafilePanel.h"
#include "ui/controls/frDefaul.h"

class TComposer;

// Where the preview keeps its placement.
constexpr int32_t kReportPreviewFormNumber = 81;

// The paging modes; a navigation button's image index is its mode.
enum TReportPreviewPaging : int32_t { rppFirst = 0, rppPrevious = 1, rppNext = 2, rppLast = 3 };

// The zoom list: the value of each entry (0 fits the page width, -1 the
// whole page, else a percentage).
inline constexpr int32_t kReportPreviewZooms[] = {0,  -1, 10,  25,  40,  50,  60,  70,  75,  80,  90,  100,
                                                  110, 120, 130, 140, 150, 160, 180, 200, 250, 300, 400, 500};

class TfrmReportPreview : public TfrmDefault {
 public:
  explicit TfrmReportPreview(TComponent* AOwner);

  // Set by the caller before showing; not owned.
  TComposer* FComposer = nullptr;
  std::string FTitle;

  TButton* btnOK = nullptr;
  TComboBox* coZoom = nullptr;
  TMetafilePanel* MetafilePanel1 = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* tbStart = nullptr;
  TToolButton* tbPrev = nullptr;
  // The room the page edit takes between the previous and next buttons.
  TToolButton* tbPageSpace = nullptr;
  TSpinEdit* tePage = nullptr;
  TToolButton* tbNext = nullptr;
  TToolButton* tbFinal = nullptr;

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormResize(TObject* Sender);
  void coZoomChange(TObject* Sender);
  void PagingClick(TObject* Sender);
  void tePageChange(TObject* Sender);

  // Goes to the page of the mode when the preview is not there already;
  // false when nothing happened.
  bool Paging(int32_t mode);
  // The zoom list's first two entries with the zoom in effect.
  void UpdateZoomTexts();
  // "title - page n of m".
  void UpdateCaption();

 protected:
  void WndProc(TMessage& msg) override;

 private:
  // The composer's preview page rendered (laid out first when asked) and
  // shown, with the caption and the page edit following it.
  void ShowPreviewPage(bool layoutFirst);
  void SetPageEdit(int32_t page);
  bool settingPage_ = false;
  bool settingZoom_ = false;
};
