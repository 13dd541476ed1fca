/*
 * Writes the composer's drawing to a DXF, bitmap, JPEG or metafile file. The three writers share
 * one path: the composer renders, the result is gathered as bytes in memory, and a single commit
 * step puts them under the chosen name. The named file is therefore not touched until the whole
 * content exists. Warnings join a box title and a message with a bar character.
 */
#include "reports/DrawingOutputFiles.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"
#include "reports/Composer.h"

namespace {

constexpr int32_t kDrawingOutputFilesTextBitmap = 3703;
constexpr int32_t kDrawingOutputFilesTextDxf = 3705;
constexpr int32_t kDrawingOutputFilesTextMetafile = 3851;
constexpr int32_t kDrawingOutputFilesTextWriteFailed = 16020;
constexpr int32_t kDrawingOutputFilesJpegQuality = 70;

// Writes bytes whole into path; a failure is told under the box title.
bool DrawingOutputFilesCommit(const std::string& path, const std::vector<uint8_t>& bytes, int32_t title) {
  const sys::FileWriteResult r = sys::WriteFileWhole(path, bytes.data(), int64_t(bytes.size()));
  if (r.ok) return true;
  ShowWarning(ProgramText(title) + "|" + Format(ProgramText(kDrawingOutputFilesTextWriteFailed), path, r.error), 0);
  return false;
}

// An empty file reads as success with no bytes; false means that it could not be opened or that
// reading broke off.
bool DrawingOutputFilesReadAll(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool DrawingOutputFilesIsWmf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  // The cast matters for letters outside ASCII: tolower is undefined for a negative char.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".wmf";
}

}  // namespace

bool WriteDrawingDxfFile(TComposer& composer, const std::string& path, int32_t version) {
  // The DXF devices write their file as they go; the page goes into a work
  // file of the user's own first and replaces the named file only whole.
  const std::string work = sys::CreateUniqueTempFile(sys::TempFolder(), "dxf");
  if (work.empty()) {
    ShowWarning(ProgramText(kDrawingOutputFilesTextDxf) + "|" +
                    Format(ProgramText(kDrawingOutputFilesTextWriteFailed), path, sys::TempFolder()),
                0);
    return false;
  }
  // The work file is read back straight after this call, so the export has to have finished
  // writing it by then. If the export fails, no message is added here.
  bool ok = composer.ExportDXFPage(work, version);
  std::vector<uint8_t> bytes;
  if (ok && !DrawingOutputFilesReadAll(work, bytes)) {
    ok = false;
    ShowWarning(ProgramText(kDrawingOutputFilesTextDxf) + "|" + ProgramText(3706), 0);
  }
  // Removed after success and failure alike. The commit below needs only the bytes in memory.
  std::remove(work.c_str());
  return ok && DrawingOutputFilesCommit(path, bytes, kDrawingOutputFilesTextDxf);
}

// Width and height go to the composer's renderer as they are. Encoding errors and write errors
// both appear under the bitmap title, for JPEG too.
bool WriteDrawingBitmapFile(TComposer& composer, const std::string& path, int32_t width, int32_t height,
                            bool jpeg) {
  std::unique_ptr<TBitmap> bitmap = composer.RenderBitmap(width, height);
  if (!bitmap) return false;  // the composer told why
  std::vector<uint8_t> bytes;
  try {
    if (jpeg) {
      // JPEG holds neither a palette nor transparency, so the picture is brought to plain 24-bit
      // colour before it is encoded. A bitmap file keeps the format it was rendered in.
      bitmap->SetPixelFormat(TPixelFormat::pf24bit);
      TJPEGImage image;
      image.CompressionQuality = kDrawingOutputFilesJpegQuality;
      image.Assign(*bitmap);
      bytes = image.SaveToBytes();
    } else {
      bytes = bitmap->SaveToBytes();
    }
  } catch (const std::exception& e) {
    ShowWarning(ProgramText(kDrawingOutputFilesTextBitmap) + "|" +
                    Format(ProgramText(kDrawingOutputFilesTextWriteFailed), path, std::string(e.what())),
                0);
    return false;
  }
  return DrawingOutputFilesCommit(path, bytes, kDrawingOutputFilesTextBitmap);
}

bool WriteDrawingMetafileFile(TComposer& composer, const std::string& path) {
  // The metafile is only used here and not deleted. A null result brings no error text, so the
  // message gets an empty reason.
  TMetafile* metafile = composer.RenderDrawingMetafile();
  if (!metafile) {
    ShowWarning(ProgramText(kDrawingOutputFilesTextMetafile) + "|" +
                    Format(ProgramText(kDrawingOutputFilesTextWriteFailed), path, std::string()),
                0);
    return false;
  }
  std::vector<uint8_t> bytes;
  try {
    // The name alone decides the format: "plan.WMF" is written as a Windows metafile, and a name
    // with another ending, or none, as an enhanced one.
    bytes = DrawingOutputFilesIsWmf(path) ? metafile->SaveToWmf() : metafile->SaveToEmf();
  } catch (const std::exception& e) {
    ShowWarning(ProgramText(kDrawingOutputFilesTextMetafile) + "|" +
                    Format(ProgramText(kDrawingOutputFilesTextWriteFailed), path, std::string(e.what())),
                0);
    return false;
  }
  return DrawingOutputFilesCommit(path, bytes, kDrawingOutputFilesTextMetafile);
}
