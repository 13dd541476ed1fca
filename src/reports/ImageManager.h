// The pictures of all reports of a model: per picture the name of its file
// in the model's images folder, a caption, the size on the page and the
// alignment; and the drawing of a picture file into a rectangle for the
// report window and the page composer. Kept in model file blocks 660
// (records) and 661 (file name and caption texts).
//
// File names are held bare: a name with a folder separator, "..", or a
// drive is refused wherever a file would be reached through it (the picture
// shows as missing); such a file is never opened, copied or deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/IndexedFile.h"
#include "platform/types/GraphicsTypes.h"

class TBitmap;
class TCanvas;
class TJPEGImage;
class TKorvDataBase;
class TMetafile;
class TPackedFile;

#pragma pack(push, 1)
struct TPictureRec {
  int32_t First;
  int32_t Length;
  // Size on the page in 0.1 mm; both 0: fit to the page.
  int32_t Width;
  int32_t Height;
  // 0 left, 1 right, 2 centre.
  uint8_t Alignment;
  uint8_t Reserved[3];
};
#pragma pack(pop)
static_assert(sizeof(TPictureRec) == 20);
static_assert(offsetof(TPictureRec, Width) == 8);
static_assert(offsetof(TPictureRec, Height) == 12);
static_assert(offsetof(TPictureRec, Alignment) == 16);

inline constexpr uint16_t kPictureRecordsBlock = 660;
inline constexpr uint16_t kPictureTextBlock = 661;

// Picture file kinds by extension.
enum : int32_t { pfkUnknown = 0, pfkBmp = 1, pfkWmf = 2, pfkJpg = 3, pfkEmf = 4 };

// A file name of a picture with the number of the picture that names it.
struct TPictureFile {
  std::string Name;
  int32_t Picture = 0;
};

// Before each file copied: the file name, its index (from 0), the last index.
using TRelocateProgress = std::function<void(const std::string& fileName, int32_t index, int32_t last)>;

class TImageManager : public TLongIndexFile {
 public:
  explicit TImageManager(TKorvDataBase* database = nullptr);
  ~TImageManager() override;

  // Called after every change; the report store sets it to its change notice.
  std::function<void()> OnChanged;
  // Called after the store removed picture `key` by itself (DropMissing);
  // the report store drops the items that showed it and renumbers the rest.
  std::function<void(int32_t key)> OnPictureRemoved;
  // The images folder (with a trailing '/'); the model's when not set.
  // Tests and the report store may set it.
  std::function<std::string()> ImagesFolderSource;

  // --- Records ---
  // The name loses its folder; an empty caption becomes that name.
  int32_t AddPicture(const std::string& fileName, const std::string& caption, int32_t width, int32_t height,
                     uint8_t alignment);
  int32_t CopyPicture(int32_t p);
  void DeletePicture(int32_t p);
  bool ValidPicture(int32_t p) const { return p >= 1 && p <= Count(); }
  int32_t PictureCount() const { return int32_t(Count()); }

  std::string GetFileName(int32_t p) const;
  std::string GetCaption(int32_t p) const;
  void SetFileName(int32_t p, const std::string& name);
  void SetCaption(int32_t p, const std::string& caption);
  int32_t GetWidth(int32_t p) const;
  void SetWidth(int32_t p, int32_t width);
  int32_t GetHeight(int32_t p) const;
  void SetHeight(int32_t p, int32_t height);
  uint8_t GetAlignment(int32_t p) const;
  void SetAlignment(int32_t p, uint8_t alignment);
  // 2 when width and height are both 0 (fit to the page), else 0.
  int32_t GetSizeMode(int32_t p) const;

  // --- Files ---
  std::string ImagesFolder() const;
  // The images folder + file name; empty when the picture names no file or
  // its name is refused.
  std::string GetFullPath(int32_t p) const;
  // "Images_" + model name + "/" + file name (empty as GetFullPath).
  std::string GetRelativePath(int32_t p) const;
  // Whether the picture's file exists in the images folder.
  bool FileExistsFor(int32_t p) const;
  static int32_t GetFileKind(const std::string& fileName);
  int32_t GetKind(int32_t p) const;
  // A name without folder, "..", drive or control characters.
  static bool IsBareFileName(const std::string& name);
  // The first picture whose file name in upper case is the text; 0 none.
  int32_t IndexOfFile(const std::string& upperName) const;
  std::vector<TPictureFile> GetFileList() const;
  // The full names of the picture files (.BMP, .WMF, .EMF, .JPG) in the
  // images folder that no picture names. False (and none) when the folder
  // cannot be read.
  bool GetUnusedFiles(std::vector<std::string>& files) const;
  // Deletes those files; nothing when the folder cannot be read. The number
  // deleted.
  int32_t DeleteUnusedFiles();
  // Removes, last to first, every picture whose file does not exist (or
  // whose name is refused), telling OnPictureRemoved. The number removed.
  int32_t DropMissing();
  // Copies each named file from `fromFolder` into the images folder when the
  // two differ; an existing target is kept. The names that could not be
  // copied (a refused name counts) come back.
  std::vector<std::string> RelocateFiles(const std::string& fromFolder, const TRelocateProgress& progress = {});

  // --- Drawing ---
  // The caller sets these before DrawPicture.
  TCanvas* Canvas = nullptr;
  TRect Rect{0, 0, 0, 0};
  bool KeepAspect = true;
  // Loads a picture file by its kind; a missing, foreign or damaged file
  // loads nothing. With a box (fitWidth, fitHeight > 0) a JPEG is read only
  // as finely as that box shows it; LoadedWidth/Height stay its own size.
  void LoadPicture(const std::string& fileName, int32_t fitWidth = 0, int32_t fitHeight = 0);
  // A reduced read too coarse for a fitWidth x fitHeight box.
  bool LoadedCoarserThan(int32_t fitWidth, int32_t fitHeight) const;
  // Draws the loaded picture into Rect on Canvas; a picture that is not
  // loaded fills Rect with the button face colour and returns false.
  bool DrawPicture();
  // The loaded picture as a bitmap (none for metafiles or nothing loaded).
  const TBitmap* GetBitmap() const;
  const TMetafile* GetMetafile() const;
  int32_t LoadedWidth() const { return loadedWidth_; }
  int32_t LoadedHeight() const { return loadedHeight_; }
  const std::string& LoadedFile() const { return loadedFile_; }
  int32_t LoadedKind() const { return loadedKind_; }

  // Reads blocks 660 and 661. A damaged pair (a size that is no whole
  // number of records, a run outside the text or out of order, a negative
  // size, an alignment above 2) leaves the store empty and returns false
  // with the reason; the caller keeps the blocks as they were in the file.
  bool LoadFromModelFile(TPackedFile& file, std::string& error);
  void SaveToModelFile(TPackedFile& file);

  TKorvDataBase* DataBase() const { return database_; }

 private:
  bool GetRec(int32_t p, TPictureRec& rec) const;
  void PutRec(int32_t p, const TPictureRec& rec);
  std::string GetText(int32_t p) const;
  void SetText(int32_t p, const std::string& text);
  void NotifyChanged();
  TRect TargetRect(int32_t width, int32_t height) const;
  bool DrawRaster(TBitmap& bmp);

  TKorvDataBase* database_;
  std::unique_ptr<TBitmap> bitmap_;
  std::unique_ptr<TBitmap> workBitmap_;
  std::unique_ptr<TJPEGImage> jpeg_;
  std::unique_ptr<TMetafile> metafile_;
  int32_t loadedWidth_ = 0;
  int32_t loadedHeight_ = 0;
  int32_t loadedKind_ = pfkUnknown;
  std::string loadedFile_;
};
