#include "ui/controls/ToolGlyphs.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/ImageList.h"

int AddPictureGlyph(TImageList& list, const std::string& name) {
  TBitmap picture;
  if (!LoadPicture(name, picture) || picture.Width() <= 0 || picture.Height() <= 0) return -1;
  return list.AddMasked(picture, picture.Canvas().Pixel(0, picture.Height() - 1) & 0xFFFFFF);
}
