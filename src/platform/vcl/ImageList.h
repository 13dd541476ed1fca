// Lists of equally sized small pictures for menus, tool bars, trees and
// lists.
#pragma once

#include "platform/vcl/Component.h"

#include <memory>
#include <string>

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
  // Adds a picture of raw 0x00BBGGRR pixels, row by row.
  int AddPixels(int width, int height, const uint32_t* pixels);
  void Delete(int i);
  void Clear();
  struct Impl;
  Impl& Images() const { return *impl_; }

 private:
  int width_ = 16;
  int height_ = 16;
  std::unique_ptr<Impl> impl_;
};
