#include "platform/vcl/ImageList.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/RasterTarget.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <vector>

struct TImageList::Impl {
  std::vector<QPixmap> images;
};

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner), impl_(std::make_unique<Impl>()) { EnsureApplication(); }

TImageList::~TImageList() {
  for (TChangeLink* l : links_) l->Sender = nullptr;
}

TChangeLink::~TChangeLink() {
  if (Sender) Sender->UnRegisterChanges(this);
}

void TImageList::RegisterChanges(TChangeLink* link) {
  if (!link || std::find(links_.begin(), links_.end(), link) != links_.end()) return;
  links_.push_back(link);
  link->Sender = this;
}

void TImageList::UnRegisterChanges(TChangeLink* link) {
  auto it = std::find(links_.begin(), links_.end(), link);
  if (it == links_.end()) return;
  links_.erase(it);
  link->Sender = nullptr;
}

void TImageList::Change() {
  for (TChangeLink* l : std::vector<TChangeLink*>(links_))
    if (l->OnChange) l->OnChange();
}

int TImageList::Count() const { return int(impl_->images.size()); }

int TImageList::AddFromFile(const std::string& fileName) {
  QPixmap p(QString::fromStdString(fileName));
  if (p.isNull()) return -1;
  int first = Count();
  int n = width_ > 0 && p.width() >= 2 * width_ ? p.width() / width_ : 1;
  for (int i = 0; i < n; ++i) impl_->images.push_back(n == 1 ? p : p.copy(i * width_, 0, width_, p.height()));
  Change();
  return first;
}

int TImageList::AddMasked(const TBitmap& bmp, TColor maskColor) {
  QImage img = RasterOf(bmp).image.convertToFormat(QImage::Format_ARGB32);
  if (img.isNull() || img.width() == 0 || img.height() == 0) return -1;
  const QRgb mask = qRgb(int(maskColor & 0xFF), int((maskColor >> 8) & 0xFF), int((maskColor >> 16) & 0xFF));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (mask & 0xFFFFFF)) img.setPixel(x, y, 0);
  impl_->images.push_back(QPixmap::fromImage(img));
  Change();
  return Count() - 1;
}

int TImageList::AddPixels(int width, int height, const uint32_t* pixels) {
  QImage img(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t c = pixels[size_t(y) * size_t(width) + size_t(x)];
      img.setPixel(x, y, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
  impl_->images.push_back(QPixmap::fromImage(img));
  Change();
  return Count() - 1;
}

void TImageList::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  impl_->images.erase(impl_->images.begin() + i);
  Change();
}

void TImageList::Clear() {
  impl_->images.clear();
  Change();
}

bool TImageList::GetBitmap(int i, TBitmap* bmp) const {
  if (!bmp || i < 0 || i >= Count()) return false;
  QImage img = impl_->images[size_t(i)].toImage();
  bmp->SetSize(img.width(), img.height());
  QImage& target = RasterOf(*bmp).image;
  target.fill(Qt::white);
  QPainter p(&target);
  p.drawImage(0, 0, img);
  return true;
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int i, bool enabled) const {
  if (!canvas || i < 0 || i >= Count()) return;
  QImage img = impl_->images[size_t(i)].toImage().convertToFormat(QImage::Format_ARGB32);
  if (img.isNull()) return;
  // Transparency: the picture's own, else its bottom-left pixel's colour.
  QRgb corner = img.pixel(0, img.height() - 1);
  bool alpha = img.hasAlphaChannel() && qAlpha(corner) < 255;
  for (int yy = 0; yy < img.height(); ++yy)
    for (int xx = 0; xx < img.width(); ++xx) {
      QRgb px = img.pixel(xx, yy);
      if (alpha ? qAlpha(px) < 128 : (px & 0xFFFFFF) == (corner & 0xFFFFFF)) {
        img.setPixel(xx, yy, 0);
      } else if (!enabled) {
        int g = (qGray(px) + 2 * 192) / 3;
        img.setPixel(xx, yy, qRgb(g, g, g));
      }
    }
  DrawImageOnCanvas(canvas, x, y, img);
}

void DrawImageOnCanvas(TCanvas* canvas, int x, int y, const QImage& picture) {
  if (!canvas || picture.isNull()) return;
  QImage img = picture.convertToFormat(QImage::Format_ARGB32);
  // A key colour the picture does not use marks what stays unpainted.
  const QRgb key = qRgb(255, 0, 254);
  for (int yy = 0; yy < img.height(); ++yy)
    for (int xx = 0; xx < img.width(); ++xx) {
      QRgb px = img.pixel(xx, yy);
      if (qAlpha(px) < 128) px = key;
      else if ((px & 0xFFFFFF) == (key & 0xFFFFFF)) px = qRgb(255, 0, 255);
      img.setPixel(xx, yy, px | 0xFF000000u);
    }
  TBitmap bmp(img.width(), img.height());
  EndTextPainter(RasterOf(bmp));
  RasterOf(bmp).image = img.convertToFormat(QImage::Format_RGB32);
  bmp.Transparent = true;
  bmp.TransparentMode = TTransparentMode::tmFixed;
  bmp.TransparentColor = RGB(255, 0, 254);
  canvas->Draw(x, y, bmp);
}

QIcon ImageListIcon(const TImageList* list, int i) {
  if (!list || i < 0 || i >= list->Count()) return {};
  return QIcon(list->Images().images[size_t(i)]);
}
