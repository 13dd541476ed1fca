// Lists of equally sized small pictures for menus, tool bars, trees and
// lists.
#pragma once

#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TCanvas;
class TImageList;

// Tells a control that the pictures of an image list changed; the list
// clears Sender when it is freed.
class TChangeLink {
 public:
  ~TChangeLink();
  TImageList* Sender = nullptr;
  std::function<void()> OnChange;
};

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner = nullptr);
  ~TImageList() override;
  int Width() const { return width_; }
  void SetWidth(int w) { width_ = w; }
  int Height() const { return height_; }
  void SetHeight(int h) { height_ = h; }
  int Count() const;
  // Adds the pictures of an image file: a strip of Width-wide pictures is
  // cut into several. Answers the index of the first, -1 when unreadable.
  int AddFromFile(const std::string& fileName);
  // Adds a bitmap whose pixels of maskColor (0x00BBGGRR) are transparent.
  // Answers its index, -1 for an empty bitmap.
  int AddMasked(const TBitmap& bmp, TColor maskColor);
  // Adds a picture of raw 0x00BBGGRR pixels, row by row.
  int AddPixels(int width, int height, const uint32_t* pixels);
  void Delete(int i);
  void Clear();
  // Draws picture i at (x, y); pixels that are transparent in the picture
  // (or, for a picture without transparency, of its bottom-left pixel's
  // colour) are left out. A disabled picture is drawn grey.
  void Draw(TCanvas* canvas, int x, int y, int i, bool enabled = true) const;
  // Picture i into a bitmap of its size; false when out of range.
  bool GetBitmap(int i, TBitmap* bmp) const;
  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);
  struct Impl;
  Impl& Images() const { return *impl_; }

 private:
  void Change();
  int width_ = 16;
  int height_ = 16;
  std::unique_ptr<Impl> impl_;
  std::vector<TChangeLink*> links_;
};
