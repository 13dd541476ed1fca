// The drawing outputs of the composer written into files: a DXF page, a
// bitmap (BMP or JPEG) and a metafile (placeable WMF or EMF). Each file is
// written whole: it appears only complete, and a failure leaves an earlier
// file of that name as it was and no part of a new one. A failure is told in
// a message box (the composer's own when it could not make the drawing) and
// answered with false.
#pragma once

#include <cstdint>
#include <string>

class TComposer;

// The composer's DXF page (its file page prepared) in release 2000
// (version 1) or release 12 (version 0).
bool WriteDrawingDxfFile(TComposer& composer, const std::string& path, int32_t version);
// The composer's bitmap of width x height pixels as a BMP file, or as a
// 24-bit JPEG of quality 70 with jpeg set.
bool WriteDrawingBitmapFile(TComposer& composer, const std::string& path, int32_t width, int32_t height,
                            bool jpeg);
// The composer's drawing metafile: a name ending in ".wmf" (any case) as a
// placeable Windows metafile, any other as an enhanced metafile.
bool WriteDrawingMetafileFile(TComposer& composer, const std::string& path);
