/*
 * Works out the size, type and name of a panel's picture and writes its bytes to disk. Type
 * numbers pass through one range check, so the extension, and the file name built with it, fall
 * back to JPEG for an unknown number.
 */
#include "design/rccolumn/VBOPictureRules.h"

#include <algorithm>
#include <cmath>

#include "platform/system/AtomicFile.h"

void VBOClipboardPictureSize(int32_t panelW, int32_t panelH, int32_t dpiX, int32_t dpiY, int32_t& width,
                             int32_t& height) {
  // The tighter side sets s, which may also enlarge a small panel. Taking off 0.5 before rounding
  // drops the fraction: 1000 x 500 pixels at 96 dpi give pw 718.1 and s 0.718, hence 718 x 359.
  const double pw = dpiX * (kVBOPictureWidthMm / 25.4), ph = dpiY * (kVBOPictureHeightMm / 25.4);
  const double w = std::max(1, panelW), h = std::max(1, panelH);
  const double s = std::min(ph / h, pw / w);
  width = std::max(1, int32_t(std::lround(w * s - 0.5)));
  height = std::max(1, int32_t(std::lround(h * s - 0.5)));
}

int32_t VBOPictureFilter(int64_t stored) {
  return stored >= kVBOPictureBmp && stored <= kVBOPictureEmf ? int32_t(stored) : kVBOPictureDefaultFilter;
}

std::string VBOPictureExtension(int32_t filter) {
  switch (VBOPictureFilter(filter)) {
    case kVBOPictureBmp: return ".bmp";
    case kVBOPictureWmf: return ".wmf";
    case kVBOPictureEmf: return ".emf";
    default: return ".jpg";
  }
}

std::string VBOPictureFileName(const std::string& fileName, int32_t filter) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  const std::string ext = VBOPictureExtension(filter);
  // Without a slash, slash + 1 wraps to 0, so a leading dot belongs to the name: .plan becomes
  // .plan.jpg, and a.b/plan becomes a.b/plan.jpg.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
    return fileName + ext;
  return fileName.substr(0, dot) + ext;
}

bool VBOWritePictureFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  error.clear();
  sys::AtomicFile out;
  // Derived: a link standing at the name is replaced, not written through.
  if (!out.OpenDerived(path, std::string()) || !out.Write(bytes.data(), int64_t(bytes.size())) || !out.Commit()) {
    error = out.ErrorText();
    out.Discard();
    return false;
  }
  return true;
}
