// The rules of the column window's pictures that need no display: the size
// of the clipboard metafile (the panel's proportions within 190 x 277 mm at
// the canvas's resolution), the picture file types of the save dialog (a
// stored choice outside them falls back to the JPEG default), the file's
// extension by type, and the writing of a picture file whole under a
// temporary name beside it, never through a link planted at its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The clipboard picture's limits.
constexpr double kVBOPictureWidthMm = 190, kVBOPictureHeightMm = 277;

// The picture file types in the save dialog's filter order (1-based) and
// the one chosen when nothing valid was stored.
enum : int32_t { kVBOPictureBmp = 1, kVBOPictureJpg = 2, kVBOPictureWmf = 3, kVBOPictureEmf = 4 };
constexpr int32_t kVBOPictureDefaultFilter = kVBOPictureJpg;
constexpr int32_t kVBOPictureJpegQuality = 70;

// The metafile size for a panel of panelW x panelH pixels on a canvas of
// dpiX x dpiY: with pw, ph the limits in pixels, s = min(ph / panelH,
// pw / panelW) and each side round(side * s - 0.5); at least 1 each.
void VBOClipboardPictureSize(int32_t panelW, int32_t panelH, int32_t dpiX, int32_t dpiY, int32_t& width,
                             int32_t& height);

// The filter index to offer: a stored value of 1 to 4, else the default.
int32_t VBOPictureFilter(int64_t stored);
// ".bmp", ".jpg", ".wmf" or ".emf" (the default's for another index).
std::string VBOPictureExtension(int32_t filter);
// The file name with the type's extension in place of the name's own.
std::string VBOPictureFileName(const std::string& fileName, int32_t filter);
// Filters 3 and 4 take a metafile, the others a bitmap.
inline bool VBOPictureIsMetafile(int32_t filter) { return filter == kVBOPictureWmf || filter == kVBOPictureEmf; }

// Writes the picture file whole: into a new file of a temporary name in the
// same folder, flushed, then renamed over the name. A symbolic link at the
// name is replaced itself, never followed. False with the system's words in
// error when any step fails; no file of the new content is left then, and a
// file that stood there before is kept as it was.
bool VBOWritePictureFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
