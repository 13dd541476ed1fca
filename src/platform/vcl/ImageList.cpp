#include "platform/vcl/ImageList.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <vector>

struct TImageList::Impl {
  std::vector<QPixmap> images;
};

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner), impl_(std::make_unique<Impl>()) { EnsureApplication(); }

TImageList::~TImageList() = default;

int TImageList::Count() const { return int(impl_->images.size()); }

int TImageList::AddFromFile(const std::string& fileName) {
  QPixmap p(QString::fromStdString(fileName));
  if (p.isNull()) return -1;
  int first = Count();
  int n = width_ > 0 && p.width() >= 2 * width_ ? p.width() / width_ : 1;
  for (int i = 0; i < n; ++i) impl_->images.push_back(n == 1 ? p : p.copy(i * width_, 0, width_, p.height()));
  return first;
}

int TImageList::AddPixels(int width, int height, const uint32_t* pixels) {
  QImage img(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t c = pixels[size_t(y) * size_t(width) + size_t(x)];
      img.setPixel(x, y, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
  impl_->images.push_back(QPixmap::fromImage(img));
  return Count() - 1;
}

void TImageList::Delete(int i) {
  if (i >= 0 && i < Count()) impl_->images.erase(impl_->images.begin() + i);
}

void TImageList::Clear() { impl_->images.clear(); }

QIcon ImageListIcon(const TImageList* list, int i) {
  if (!list || i < 0 || i >= list->Count()) return {};
  return QIcon(list->Images().images[size_t(i)]);
}
