// The report window's picture side: the gallery list beside the tree with
// its buttons and menu, the gallery's commands, and the picture page's
// controls (preview, name, caption, printed size in the page-margin length
// unit, fit to the page, alignment). The data and file work is the
// gallery's (ReportGallery) and the page's (ReportPicturePage); this unit
// shows them and passes the user's input on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/ImageManager.h"
#include "reports/ReportGallery.h"
#include "reports/ReportPicturePage.h"
#include "reports/ReportWindow.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TLabelMertek;
class TListView;
class TPaintBox;
class TRadioButton;
class TSpeedButton;
class TTmrSpinEdit;

class TReportGalleryView : public TReportPictureSide {
  // The picture store the gallery and page work on: the window's, or an
  // empty one of this side's own when the window has no store. First, so
  // that it is made before the two that use it.
  std::unique_ptr<TImageManager> ownImages_;
  TImageManager& images_;

 public:
  explicit TReportGalleryView(TfrmReport& window);
  ~TReportGalleryView() override;

  // ---- TReportPictureSide ----
  void Setup() override;
  void ForgetLoadedPicture() override;
  void FillGallery() override;
  void SortGallery() override;
  void FillUnitList() override;
  void UpdateGalleryUsage() override;
  void ShowPictureItem(int32_t key) override;
  void CommitPicturePage() override;
  void ForgetPictureItem() override;
  bool IsGalleryDrag(TObject* source) const override;
  void InsertGalleryPictures(int32_t r, int32_t p) override;
  void EndGalleryDrag() override;
  void SaveSettings() override;

  TReportGallery Gallery;
  TPicturePage Page;

  // ---- Gallery controls ----
  TLabel* laKeptar = nullptr;
  TSpeedButton* sbAddImage = nullptr;
  TSpeedButton* sbGalleryBrowse = nullptr;
  TSpeedButton* sbGalleryDelete = nullptr;
  TListView* lvImages = nullptr;
  TAction* acAddImages = nullptr;
  TAction* acGalleryBrowse = nullptr;
  TAction* acGalleryDelete = nullptr;
  TAction* acGalleryDeleteUnused = nullptr;
  TMenuItem* miByName = nullptr;
  TMenuItem* miByType = nullptr;
  TMenuItem* miByDate = nullptr;
  TMenuItem* miReverse = nullptr;

  // ---- Picture page controls ----
  TPaintBox* PaintBox1 = nullptr;
  TLabel* laName = nullptr;
  TLabel* laKepalairas = nullptr;
  TEdit* edCaption = nullptr;
  TLabel* laSizeHint = nullptr;
  TLabelMertek* laW = nullptr;
  TTmrSpinEdit* teW = nullptr;
  TLabelMertek* laH = nullptr;
  TTmrSpinEdit* teH = nullptr;
  TComboBox* coUnits = nullptr;
  TCheckBox* cbFitToPage = nullptr;
  TLabel* laImageAlign = nullptr;
  TRadioButton* rbLeft = nullptr;
  TRadioButton* rbRight = nullptr;
  TRadioButton* rbCenter = nullptr;

  // ---- Commands ----
  void acAddImagesExecute(TObject* Sender);
  void acGalleryBrowseExecute(TObject* Sender);
  void acGalleryDeleteExecute(TObject* Sender);
  void acGalleryDeleteUnusedExecute(TObject* Sender);
  // Copies the files in (the browse command after its dialog).
  void CopyInFiles(const std::vector<std::string>& files);
  // The sort menu: column 0..2, or the reverse item.
  void SortMenuClick(int32_t column);
  void ReverseClick();
  void Gallery1Click();
  void lvImagesChange();
  void lvImagesColumnClick(int32_t column);
  // The selected entries' indexes in list order.
  std::vector<int32_t> SelectedEntries() const;
  // The page's fields from the controls, and shown in them.
  void ReadPageControls();
  void ShowPageControls();
  void ShowPictureName();

 private:
  void Build();
  void ShowList();
  void SelectEntry(int32_t index);
  void CommitUnlessLoading();
  void SizeFieldsEnabled();
  void SetSizeFields(double widthMm, double heightMm);
  void LoadShownPicture();

  TfrmReport* window_;
  TReporter* store_;
  bool settingFields_ = false;
  bool dragging_ = false;
  int32_t pressedEntry_ = -1;
};

// The window's picture side (TfrmReport::CreatePictureSide).
std::unique_ptr<TReportPictureSide> NewReportPictureSide(TfrmReport& window);
