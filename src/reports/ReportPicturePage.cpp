/*
 * Keeps the values behind a picture preview and carries them between the image records and the
 * fields being edited. Choosing a gallery file or an item only sets the name and the fields; Paint
 * loads the picture later, when the records hold another file or one too coarse for the box.
 * Loading also yields the aspect ratio that couples width and height. Edits stay in the page until
 * Commit writes them to the item's record.
 */
#include "reports/ReportPicturePage.h"

#include <cmath>
#include <cstdio>

#include "platform/gdi/Canvas.h"
#include "reports/ImageManager.h"

namespace {

// The natural size of a picture: 160 pixels to the inch.
constexpr double kPicturePagePixelsPerInch = 160.0;

std::string PicturePageNameOnly(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

double PicturePixelsToMm(int32_t pixels) { return pixels * 25.4 / kPicturePagePixelsPerInch; }

TPicturePage::TPicturePage(TImageManager& images) : images_(&images) {}

std::string TPicturePage::Folder() const { return images_->ImagesFolder(); }

bool TPicturePage::SetPicture(const std::string& name, bool isItem) {
  const bool changed = name != pictureName_;
  pictureName_ = name;
  pictureIsItem_ = isItem;
  return changed;
}

void TPicturePage::ShowGalleryFile(const std::string& fileName) {
  ItemKey = -1;
  Alignment = 0;
  SetPicture(fileName, false);
  Caption = fileName;
}

void TPicturePage::ShowPictureItem(int32_t key) {
  ItemKey = key;
  SetPicture(images_->GetFileName(key), true);
  Alignment = images_->GetAlignment(key);
  if (Alignment > 2) Alignment = 0;
  const int32_t w = images_->GetWidth(key);
  const int32_t h = images_->GetHeight(key);
  // A zero in either dimension means fit to page. The product is taken in 64 bits because two
  // large 32-bit sizes could overflow.
  FitToPage = int64_t(w) * h == 0;
  if (!FitToPage) {
    // Kept in tenths of a millimetre.
    WidthMm = w / 10.0;
    HeightMm = h / 10.0;
  }
  Caption = images_->GetCaption(key);
}

bool TPicturePage::NeedsLoad() const {
  return !pictureName_.empty() && images_->LoadedFile() != Folder() + pictureName_;
}

void TPicturePage::LoadPicture() {
  // A name with a path is never opened: the picture shows as unreadable.
  const std::string file = TImageManager::IsBareFileName(pictureName_) ? Folder() + pictureName_ : std::string();
  // A refused name is replaced by the folder and "?", so the path inside the name does not reach
  // the loader.
  images_->LoadPicture(file.empty() ? Folder() + "?" : file, PreviewWidth, PreviewHeight);
  const int32_t w = images_->LoadedWidth();
  const int32_t h = images_->LoadedHeight();
  if (w > 0 && h > 0) aspect_ = double(w) / h;
  const bool storedSize = pictureIsItem_ && ItemKey > 0 &&
                          int64_t(images_->GetWidth(ItemKey)) * images_->GetHeight(ItemKey) != 0;
  if (!storedSize) {
    // A picture 320 pixels wide gives 320 * 25.4 / 160 = 50.8 mm.
    WidthMm = PicturePixelsToMm(w);
    HeightMm = PicturePixelsToMm(h);
  }
}

std::string TPicturePage::NameLabel() const {
  char size[64];
  std::snprintf(size, sizeof size, "  (%d x %d)", images_->LoadedWidth(), images_->LoadedHeight());
  std::string label = PicturePageNameOnly(pictureName_) + size;
  if (pictureIsItem_) label = ReportName + ": " + label;
  return label;
}

void TPicturePage::Paint(TCanvas& canvas, const TRect& rect) {
  if (pictureName_.empty()) {
    canvas.Brush.Color = clBtnFace;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Changed();
    canvas.FillRect(rect);
    return;
  }
  const int32_t w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  // The same file must be read again when the box needs more detail than was loaded, which
  // NeedsLoad cannot tell from the name. The new box size is stored before LoadPicture, which
  // passes it on; an empty rect keeps the former size.
  const bool grown = images_->LoadedCoarserThan(w, h);
  if (w > 0 && h > 0) {
    PreviewWidth = w;
    PreviewHeight = h;
  }
  if (NeedsLoad() || grown) LoadPicture();
  images_->Canvas = &canvas;
  images_->Rect = rect;
  images_->DrawPicture();
  // The canvas is only lent for the drawing, so the records keep no pointer to it afterwards.
  images_->Canvas = nullptr;
}

void TPicturePage::WidthChanged(double mm) {
  WidthMm = mm;
  if (aspect_ > 0) HeightMm = mm / aspect_;
}

void TPicturePage::HeightChanged(double mm) {
  HeightMm = mm;
  if (aspect_ > 0) WidthMm = mm * aspect_;
}

void TPicturePage::Commit() {
  if (ItemKey <= 0 || !images_->ValidPicture(ItemKey)) return;
  // Rounded to whole millimetres first, then stored in tenths: 50.8 mm becomes 51 and is written
  // as 510.
  const int32_t w = FitToPage ? 0 : int32_t(std::lround(WidthMm)) * 10;
  const int32_t h = FitToPage ? 0 : int32_t(std::lround(HeightMm)) * 10;
  images_->SetWidth(ItemKey, w);
  images_->SetHeight(ItemKey, h);
  images_->SetAlignment(ItemKey, Alignment <= 2 ? Alignment : 0);
  images_->SetCaption(ItemKey, Caption);
}

TGalleryInsertSettings TPicturePage::InsertSettings() const {
  TGalleryInsertSettings s;
  s.Caption = Caption;
  s.WidthMm = WidthMm;
  s.HeightMm = HeightMm;
  s.FitToPage = FitToPage;
  s.Alignment = Alignment;
  return s;
}
