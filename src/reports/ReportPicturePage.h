// The picture page of the report window: which picture is shown (a gallery
// file or a report's picture item), its name label, the printed size held in
// millimetres and coupled by the picture's aspect ratio, fit to the page,
// alignment and caption, and the writing of those into the picture record.
// The window's controls show and edit these values.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types/GraphicsTypes.h"
#include "reports/ReportGallery.h"

class TCanvas;
class TImageManager;

class TPicturePage {
 public:
  explicit TPicturePage(TImageManager& images);

  // The images folder with a trailing '/' (the records' own folder).
  std::string Folder() const;

  // --- What is shown ---
  // The key of the shown picture item; -1 while a gallery file is shown
  // (the preview's Tag).
  int32_t ItemKey = -1;
  // File name of the shown picture inside the images folder; empty: none.
  const std::string& PictureName() const { return pictureName_; }
  bool PictureIsItem() const { return pictureIsItem_; }
  // Width / height of the last picture of positive size loaded; 0 while
  // none was loaded.
  double Aspect() const { return aspect_; }
  // The report name shown before an item's file name.
  std::string ReportName;

  // --- The page's fields ---
  std::string Caption;
  double WidthMm = 0;
  double HeightMm = 0;
  bool FitToPage = false;
  uint8_t Alignment = 0;

  // Makes name the shown picture; true when it differs from the one shown
  // before (the preview must be painted again).
  bool SetPicture(const std::string& name, bool isItem);
  // A gallery file: no item, left alignment, the file name as caption.
  void ShowGalleryFile(const std::string& fileName);
  // Picture item key of the records: its file, alignment, size (fit to the
  // page for 0 x 0) and caption.
  void ShowPictureItem(int32_t key);
  // The preview box in pixels: a photograph is read only as finely as the
  // box shows it (0: at full size). Paint takes its rect's size.
  int32_t PreviewWidth = 0;
  int32_t PreviewHeight = 0;
  // Whether the records' loaded picture is not the shown one.
  bool NeedsLoad() const;
  // Loads the shown picture into the records' drawing side: takes its
  // aspect ratio when it has a positive size, and shows its natural size
  // (160 pixels per inch) unless it is an item with a stored size.
  void LoadPicture();
  // The shown file's name and "  (w x h)" in pixels of the loaded picture,
  // an item's with its report name and ": " first.
  std::string NameLabel() const;
  // Paints the preview into rect: the button face without a picture or
  // when the picture cannot be drawn.
  void Paint(TCanvas& canvas, const TRect& rect);

  // A new width: the height follows by the aspect ratio (kept while no
  // ratio is known); and the other way round.
  void WidthChanged(double mm);
  void HeightChanged(double mm);

  // Writes size (whole millimetres, 0 x 0 when fitted), alignment and
  // caption into the shown item's record; nothing while no item is shown.
  void Commit();
  // What a gallery picture inserted now takes from the page.
  TGalleryInsertSettings InsertSettings() const;

 private:
  TImageManager* images_;
  std::string pictureName_;
  bool pictureIsItem_ = false;
  double aspect_ = 0;
};

// The natural printed length of n pixels at 160 pixels per inch, in mm.
double PicturePixelsToMm(int32_t pixels);
