/*
 * Asks for a file name and writes a drawing there as a metafile, a bitmap or a JPEG. The two
 * SaveDrawingAs functions run the dialog and hand the chosen name to the matching WriteDrawing
 * function, which sets the extension, encodes the picture in memory and writes the bytes in one
 * call. An empty name travels back as "nothing saved", while file errors leave as exceptions.
 */
#include "reports/SaveDrawing.h"

#include <memory>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Exception.h"
#include "platform/system/SysDirScan.h"
#include "platform/vcl/Dialogs.h"

namespace {

constexpr int32_t kSaveDrawingTitle = 1565;
constexpr int32_t kSaveDrawingBmpFilter = 3845;
constexpr int32_t kSaveDrawingJpgFilter = 3848;
constexpr int32_t kSaveDrawingWmfFilter = 3852;
constexpr int32_t kSaveDrawingJpegQuality = 70;

// The name with its extension (after the last dot of the name) replaced.
std::string SaveDrawingChangeExt(const std::string& fileName, const std::string& ext) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/plan" becomes "a.b/plan.wmf", while
  // "plan.old.bmp" becomes "plan.old.wmf".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + ext;
  return fileName.substr(0, dot) + ext;
}

void SaveDrawingWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
  const sys::FileWriteResult r = sys::WriteFileWhole(path, bytes.data(), int64_t(bytes.size()));
  if (r.ok) return;
  // A file that could not be created and one that failed during writing raise different exception
  // types, so a caller can tell them apart.
  if (r.createFailed) throw EFCreateError(path + ": " + r.error);
  throw EWriteError(path + ": " + r.error);
}

// Runs the save picture dialog in the images folder; the chosen name, or ""
// when cancelled.
std::string SaveDrawingAsk(TKorvDataBase& database, const std::string& filter, int32_t filterIndex,
                           const std::string& defaultExt, int32_t& chosenFilter) {
  const std::string folder = database.GetImagesFolder();
  // The folder is made before the dialog opens, because the dialog starts in it.
  sys::EnsureFolder(folder);
  TSaveDialog dialog(nullptr);
  dialog.Title = ProgramText(kSaveDrawingTitle);
  dialog.Options = dialog.Options | ofOverwritePrompt;
  dialog.InitialDir = folder;
  dialog.Filter = filter;
  dialog.FilterIndex = filterIndex;
  dialog.DefaultExt = defaultExt;
  // On cancel chosenFilter keeps the caller's value; callers go by the empty name.
  if (!dialog.Execute()) return {};
  chosenFilter = dialog.FilterIndex;
  return dialog.FileName;
}

}  // namespace

std::string WriteDrawingMetafile(const TMetafile& metafile, const std::string& fileName) {
  const std::string path = SaveDrawingChangeExt(fileName, ".wmf");
  SaveDrawingWrite(path, metafile.SaveToWmf());
  return path;
}

std::string WriteDrawingBitmap(const TBitmap& bitmap, const std::string& fileName, int32_t filterIndex) {
  // Any index other than 2 falls through to the bitmap format.
  if (filterIndex == 2) {
    const std::string path = SaveDrawingChangeExt(fileName, ".jpg");
    TJPEGImage jpeg;
    jpeg.CompressionQuality = kSaveDrawingJpegQuality;
    jpeg.Assign(bitmap);
    SaveDrawingWrite(path, jpeg.SaveToBytes());
    return path;
  }
  const std::string path = SaveDrawingChangeExt(fileName, ".bmp");
  SaveDrawingWrite(path, bitmap.SaveToBytes());
  return path;
}

std::string SaveDrawingAsMetafile(TKorvDataBase& database, const TMetafile* metafile) {
  if (!metafile) return {};
  int32_t chosen = 1;
  // There is a single format here, so the chosen filter is not used afterwards.
  const std::string name = SaveDrawingAsk(database, ProgramText(kSaveDrawingWmfFilter), 1, "wmf", chosen);
  if (name.empty()) return {};
  return WriteDrawingMetafile(*metafile, name);
}

std::string SaveDrawingAsBitmap(TKorvDataBase& database, const TBitmap* bitmap) {
  if (!bitmap) return {};
  int32_t chosen = 2;
  // The order of the two filters fixes their index: bitmap is 1, JPEG is 2. WriteDrawingBitmap
  // decides by that number, so swapping them, or adding an entry before the JPEG one, would write
  // the wrong format.
  const std::string filter = ProgramText(kSaveDrawingBmpFilter) + "|" + ProgramText(kSaveDrawingJpgFilter);
  const std::string name = SaveDrawingAsk(database, filter, 2, "jpg", chosen);
  if (name.empty()) return {};
  return WriteDrawingBitmap(*bitmap, name, chosen);
}
