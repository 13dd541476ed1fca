// Saving a drawing of a window as a picture file for the report: the
// images folder is made when missing, the user picks a name in the save
// picture dialog, and the file is written whole (a failure leaves any
// earlier file as it was).
#pragma once

#include <cstdint>
#include <string>

class TBitmap;
class TKorvDataBase;
class TMetafile;

// The file written ("" when nothing was saved); a file error raises the
// file layer's error to the calling window.
std::string SaveDrawingAsMetafile(TKorvDataBase& database, const TMetafile* metafile);
std::string SaveDrawingAsBitmap(TKorvDataBase& database, const TBitmap* bitmap);

// What the dialogs do after OK. The metafile goes to `fileName` with the
// extension ".wmf"; the bitmap with ".bmp" (filter 1) or as a JPEG of
// quality 70 with ".jpg" (filter 2). The name written.
std::string WriteDrawingMetafile(const TMetafile& metafile, const std::string& fileName);
std::string WriteDrawingBitmap(const TBitmap& bitmap, const std::string& fileName, int32_t filterIndex);
