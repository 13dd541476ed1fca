/*
 * Keeps the pictures of a model's reports as numbered records, each with a text run holding "file
 * name|caption", while the image files themselves lie in the model's images folder. Record changes
 * pass through PutRec and SetText and are announced by NotifyChanged; the file methods turn a
 * picture's name into a path and tidy, drop or copy files. Drawing is a separate two-step path:
 * LoadPicture decodes one file into shared image objects, then DrawPicture paints it into Rect on
 * Canvas. Loading a model file checks each record and empties the store on a bad one.
 */
#include "reports/ImageManager.h"

#include <cstring>
#include <exception>

#include "foundation/stores/PackedFile.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysDirScan.h"
#include "platform/system/SysFileOps.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysLocale.h"
#include "reports/BitmapResample.h"
#include "reports/StoreRunCheck.h"

namespace {

// The name after the last folder separator of either kind.
std::string ImageManagerNameOnly(const std::string& path) {
  const size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

// The extension in upper case, with its dot ("" when there is none).
std::string ImageManagerUpperExt(const std::string& path) {
  const std::string name = ImageManagerNameOnly(path);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return ext;
}

std::string ImageManagerWithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

TImageManager::TImageManager(TKorvDataBase* database)
    : database_(database),
      bitmap_(std::make_unique<TBitmap>()),
      workBitmap_(std::make_unique<TBitmap>()),
      jpeg_(std::make_unique<TJPEGImage>()),
      metafile_(std::make_unique<TMetafile>()) {
  // Runs have one-byte items, so a picture's sub count is the length of its text in bytes.
  CreateSimple(int32_t(sizeof(TPictureRec)), 1);
}

TImageManager::~TImageManager() = default;

void TImageManager::NotifyChanged() {
  if (OnChanged) OnChanged();
}

// --- Records -----------------------------------------------------------------

bool TImageManager::GetRec(int32_t p, TPictureRec& rec) const {
  // Zeroed before the number is checked, because the getters ignore the result and rely on reading
  // 0 for a picture that does not exist.
  std::memset(&rec, 0, sizeof rec);
  if (!ValidPicture(p)) return false;
  return GetItem(p, &rec);
}

void TImageManager::PutRec(int32_t p, const TPictureRec& rec) {
  if (!ValidPicture(p)) return;
  // The stored record is read first and just the picture's own fields are replaced. Whatever else
  // it holds stays as the store has it, so CopyPicture can pass the source's record without moving
  // the copy onto the source's text run.
  TPictureRec cur;
  GetItem(p, &cur);
  cur.Width = rec.Width;
  cur.Height = rec.Height;
  cur.Alignment = rec.Alignment;
  std::memcpy(cur.Reserved, rec.Reserved, sizeof cur.Reserved);
  PutItem(p, &cur);
}

std::string TImageManager::GetText(int32_t p) const {
  if (!ValidPicture(p)) return {};
  std::string text(size_t(GetSubCount(p)), '\0');
  if (!text.empty()) GetSubItems(p, text.data());
  return text;
}

void TImageManager::SetText(int32_t p, const std::string& text) {
  if (!ValidPicture(p)) return;
  SetSubItems(p, int64_t(text.size()), text.data());
}

int32_t TImageManager::AddPicture(const std::string& fileName, const std::string& caption, int32_t width,
                                  int32_t height, uint8_t alignment) {
  // The record goes in blank and is filled afterwards through PutRec, which keeps what the store
  // put into it on adding.
  TPictureRec rec{};
  const int64_t p = Add(&rec);
  if (p < 1 || p > INT32_MAX) return 0;
  rec.Width = width;
  rec.Height = height;
  rec.Alignment = alignment;
  PutRec(int32_t(p), rec);
  const std::string name = ImageManagerNameOnly(fileName);
  // An empty caption falls back to the file name: "C:\pics\a.bmp" without a caption is stored as
  // "a.bmp|a.bmp". The folder is dropped, as files are looked up in the images folder.
  SetText(int32_t(p), name + "|" + (caption.empty() ? name : caption));
  NotifyChanged();
  return int32_t(p);
}

// Duplicates the record and its text, not the image file: both pictures then name the same file.
// Answers 0 when p does not exist or the store gives no usable number.
int32_t TImageManager::CopyPicture(int32_t p) {
  TPictureRec rec;
  if (!GetRec(p, rec)) return 0;
  const std::string text = GetText(p);
  TPictureRec fresh{};
  const int64_t c = Add(&fresh);
  if (c < 1 || c > INT32_MAX) return 0;
  PutRec(int32_t(c), rec);
  SetText(int32_t(c), text);
  NotifyChanged();
  return int32_t(c);
}

// Removes the record alone. The file stays on disk until DeleteUnusedFiles finds that no picture
// names it, and OnPictureRemoved is not called here, unlike in DropMissing.
void TImageManager::DeletePicture(int32_t p) {
  if (!ValidPicture(p)) return;
  Delete(p);
  NotifyChanged();
}

std::string TImageManager::GetFileName(int32_t p) const {
  const std::string text = GetText(p);
  const size_t bar = text.find('|');
  return bar == std::string::npos ? text : text.substr(0, bar);
}

// The first bar separates the two parts, so a caption may contain bars itself: "a.bmp|x|y" gives
// "x|y". A text without a bar serves as both name and caption.
std::string TImageManager::GetCaption(int32_t p) const {
  const std::string text = GetText(p);
  const size_t bar = text.find('|');
  return bar == std::string::npos ? text : text.substr(bar + 1);
}

void TImageManager::SetFileName(int32_t p, const std::string& name) {
  if (!ValidPicture(p)) return;
  // The old caption is read before the text is replaced. An empty name clears the whole text,
  // caption included.
  SetText(p, name.empty() ? std::string() : name + "|" + GetCaption(p));
  NotifyChanged();
}

void TImageManager::SetCaption(int32_t p, const std::string& caption) {
  if (!ValidPicture(p)) return;
  const std::string name = GetFileName(p);
  // A caption cannot stand without a file name; for a picture with no name the text is left empty.
  SetText(p, name.empty() ? std::string() : name + "|" + caption);
  NotifyChanged();
}

int32_t TImageManager::GetWidth(int32_t p) const {
  TPictureRec rec;
  GetRec(p, rec);
  return rec.Width;
}

void TImageManager::SetWidth(int32_t p, int32_t width) {
  TPictureRec rec;
  if (!GetRec(p, rec)) return;
  rec.Width = width;
  PutRec(p, rec);
  NotifyChanged();
}

int32_t TImageManager::GetHeight(int32_t p) const {
  TPictureRec rec;
  GetRec(p, rec);
  return rec.Height;
}

void TImageManager::SetHeight(int32_t p, int32_t height) {
  TPictureRec rec;
  if (!GetRec(p, rec)) return;
  rec.Height = height;
  PutRec(p, rec);
  NotifyChanged();
}

uint8_t TImageManager::GetAlignment(int32_t p) const {
  TPictureRec rec;
  GetRec(p, rec);
  return rec.Alignment;
}

void TImageManager::SetAlignment(int32_t p, uint8_t alignment) {
  TPictureRec rec;
  if (!GetRec(p, rec)) return;
  rec.Alignment = alignment;
  PutRec(p, rec);
  NotifyChanged();
}

int32_t TImageManager::GetSizeMode(int32_t p) const {
  TPictureRec rec;
  GetRec(p, rec);
  // Mode 2 needs both sides to be 0; a width of 0 with a height of 50 still gives 0. A number out
  // of range reads as a zero record and so gives 2.
  return rec.Width == 0 && rec.Height == 0 ? 2 : 0;
}

// --- Files -------------------------------------------------------------------

std::string TImageManager::ImagesFolder() const {
  // The hook, when set, takes precedence over the database. Its folder gets a closing slash
  // because GetFullPath simply joins folder and name; an empty folder stays empty, which callers
  // take as having none.
  if (ImagesFolderSource) return ImageManagerWithSlash(ImagesFolderSource());
  return database_ ? database_->GetImagesFolder() : std::string();
}

bool TImageManager::IsBareFileName(const std::string& name) {
  if (name.empty() || name == ".") return false;
  // Two dots are refused anywhere in the name, so "a..bmp" fails as well as "../a.bmp".
  if (name.find("..") != std::string::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive
  // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative and mistaken for control
  // characters.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20) return false;
  return true;
}

// An empty answer means there is no usable path: the name is not bare or there is no images
// folder. FileExistsFor and GetKind build on this and then report a missing file and an unknown
// kind.
std::string TImageManager::GetFullPath(int32_t p) const {
  const std::string name = GetFileName(p);
  if (!IsBareFileName(name)) return {};
  const std::string folder = ImagesFolder();
  if (folder.empty()) return {};
  return folder + name;
}

std::string TImageManager::GetRelativePath(int32_t p) const {
  const std::string name = GetFileName(p);
  if (!IsBareFileName(name)) return {};
  std::string folder = ImagesFolder();
  // The closing slash must go first, or the folder's last name would come out empty:
  // "/m/Images_a/" and "p.bmp" give "Images_a/p.bmp".
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return ImageManagerNameOnly(folder) + "/" + name;
}

bool TImageManager::FileExistsFor(int32_t p) const {
  const std::string path = GetFullPath(p);
  return !path.empty() && sys::FileExists(path);
}

int32_t TImageManager::GetFileKind(const std::string& fileName) {
  const std::string ext = ImageManagerUpperExt(fileName);
  if (ext == ".BMP") return pfkBmp;
  if (ext == ".WMF") return pfkWmf;
  if (ext == ".JPG") return pfkJpg;
  if (ext == ".EMF") return pfkEmf;
  return pfkUnknown;
}

int32_t TImageManager::GetKind(int32_t p) const { return GetFileKind(GetFullPath(p)); }

// Expects a name already in upper case, as just the stored side is converted here. Answers the
// first match, or 0.
int32_t TImageManager::IndexOfFile(const std::string& upperName) const {
  const int32_t n = PictureCount();
  for (int32_t p = 1; p <= n; ++p)
    if (sys::UpperCase(GetFileName(p)) == upperName) return p;
  return 0;
}

// Has one entry per picture, so a file shared by two pictures is listed twice; pictures without a
// name are left out.
std::vector<TPictureFile> TImageManager::GetFileList() const {
  std::vector<TPictureFile> list;
  const int32_t n = PictureCount();
  for (int32_t p = 1; p <= n; ++p) {
    std::string name = GetFileName(p);
    if (!name.empty()) list.push_back({std::move(name), p});
  }
  return list;
}

bool TImageManager::GetUnusedFiles(std::vector<std::string>& files) const {
  files.clear();
  const std::string folder = ImagesFolder();
  std::vector<sys::ScanEntry> entries;
  // False tells the caller that the folder could not be listed, which differs from a true answer
  // with an empty list; DeleteUnusedFiles then deletes nothing.
  if (folder.empty() || !sys::ReadFolderNoFollow(folder, entries, true)) return false;
  for (const sys::ScanEntry& e : entries) {
    // Only plain files: a link or a folder is never taken for a picture.
    if (e.isFolder || e.isLink || !e.isFile) continue;
    const std::string ext = ImageManagerUpperExt(e.name);
    // Other extensions are passed over, since the images folder also holds files that are not
    // pictures, such as the ".tbl" tables of the reports.
    if (ext != ".BMP" && ext != ".WMF" && ext != ".EMF" && ext != ".JPG") continue;
    // Compared without regard to case, so "Plan.BMP" counts as used when a picture names
    // "plan.bmp".
    if (IndexOfFile(sys::UpperCase(e.name)) == 0) files.push_back(folder + e.name);
  }
  return true;
}

int32_t TImageManager::DeleteUnusedFiles() {
  std::vector<std::string> files;
  if (!GetUnusedFiles(files)) return 0;
  int32_t deleted = 0;
  for (const std::string& f : files)
    if (sys::RemoveFile(f)) ++deleted;
  return deleted;
}

int32_t TImageManager::DropMissing() {
  int32_t dropped = 0;
  // Runs from the last number down so that a deletion does not disturb the numbers still to be
  // visited. With pictures 2 and 4 missing, OnPictureRemoved hears 4 and then 2, each after its
  // record has gone. A picture without a usable path counts as missing too, so without an images
  // folder every picture is dropped.
  for (int32_t p = PictureCount(); p >= 1; --p) {
    if (FileExistsFor(p)) continue;
    Delete(p);
    ++dropped;
    if (OnPictureRemoved) OnPictureRemoved(p);
  }
  if (dropped > 0) NotifyChanged();
  return dropped;
}

// Answers the names that could not be brought over; the records are not changed. An empty source
// folder or a store naming no files gives an empty list.
std::vector<std::string> TImageManager::RelocateFiles(const std::string& fromFolder,
                                                      const TRelocateProgress& progress) {
  std::vector<std::string> failed;
  const std::vector<TPictureFile> list = GetFileList();
  if (fromFolder.empty() || list.empty()) return failed;
  const std::string target = ImagesFolder();
  if (target.empty() || !sys::EnsureFolder(target)) {
    for (const TPictureFile& f : list) failed.push_back(f.Name);
    return failed;
  }
  const std::string source = ImageManagerWithSlash(fromFolder);
  // Source and target may be one folder under two spellings, hence the second test; there is
  // nothing to copy then.
  if (source == target || sys::SameFile(source, target)) return failed;
  // Only an images folder of a model is a source of copies.
  std::string sourceName = source.substr(0, source.size() - 1);
  sourceName = ImageManagerNameOnly(sourceName);
  const bool sourceIsImages = sourceName.rfind("Images_", 0) == 0;
  const int32_t last = int32_t(list.size()) - 1;
  for (int32_t i = 0; i <= last; ++i) {
    const std::string& name = list[size_t(i)].Name;
    // Called before the file is handled, with a position counted from 0 and the last position, not
    // the count: three files give 0, 1, 2 with last = 2.
    if (progress) progress(name, i, last);
    if (!IsBareFileName(name) || !sourceIsImages) {
      failed.push_back(name);
      continue;
    }
    // A file already in the target is kept and is no failure. This also covers a name listed
    // twice, whose second turn finds the first copy.
    if (sys::FileExists(target + name)) continue;
    if (!sys::FileExists(source + name) || !sys::CopyFiles({{source + name, target + name}}).empty())
      failed.push_back(name);
  }
  return failed;
}

// --- Drawing -------------------------------------------------------------------

void TImageManager::LoadPicture(const std::string& fileName, int32_t fitWidth, int32_t fitHeight) {
  // The earlier picture is forgotten before anything can fail, so a file that does not load cannot
  // leave the previous one to be drawn in its place.
  loadedFile_ = fileName;
  loadedWidth_ = 0;
  loadedHeight_ = 0;
  loadedKind_ = pfkUnknown;
  const int32_t kind = GetFileKind(fileName);
  if (kind == pfkUnknown || !sys::FileExists(fileName)) return;
  try {
    switch (kind) {
      case pfkBmp:
        bitmap_->LoadFromFile(fileName);
        loadedWidth_ = bitmap_->Width();
        loadedHeight_ = bitmap_->Height();
        break;
      case pfkJpg:
        // The JPEG may be decoded at a reduced size to suit the fit, so the size kept below is the
        // file's full size, not that of the bitmap.
        jpeg_->LoadFromFileReduced(fileName, fitWidth, fitHeight);
        jpeg_->AssignTo(*bitmap_);
        loadedWidth_ = jpeg_->FullWidth();
        loadedHeight_ = jpeg_->FullHeight();
        break;
      default:
        metafile_->LoadFromFile(fileName);
        loadedWidth_ = metafile_->Width();
        loadedHeight_ = metafile_->Height();
        break;
    }
    // Set last, after the decoder has succeeded. A decoder that throws leaves the kind unknown,
    // and GetBitmap, GetMetafile and DrawPicture then offer nothing.
    loadedKind_ = kind;
  } catch (const std::exception&) {
    // A damaged or foreign file loads nothing and draws as missing.
    loadedWidth_ = 0;
    loadedHeight_ = 0;
  }
}

bool TImageManager::LoadedCoarserThan(int32_t fitWidth, int32_t fitHeight) const {
  // Just a JPEG read at reduced size can be coarser than asked; other kinds are read whole.
  if (loadedKind_ != pfkJpg || bitmap_->Width() >= loadedWidth_) return false;
  // Both sides must fall short. A 4000 x 3000 JPEG held as 1000 x 750 is too coarse for 2000 x
  // 1500, but not for 2000 x 700, where the height already suffices.
  return bitmap_->Width() < fitWidth && bitmap_->Height() < fitHeight;
}

const TBitmap* TImageManager::GetBitmap() const {
  return loadedKind_ == pfkBmp || loadedKind_ == pfkJpg ? bitmap_.get() : nullptr;
}

const TMetafile* TImageManager::GetMetafile() const {
  return loadedKind_ == pfkWmf || loadedKind_ == pfkEmf ? metafile_.get() : nullptr;
}

TRect TImageManager::TargetRect(int32_t width, int32_t height) const {
  // With KeepAspect off, or with an empty picture or rectangle, there are no proportions to fit
  // and Rect is used as it stands.
  if (!KeepAspect || width <= 0 || height <= 0 || Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top) return Rect;
  TRect fitted;
  FitAspectInRect(width, height, Rect, fitted);
  return fitted;
}

bool TImageManager::DrawRaster(TBitmap& bmp) {
  // A reduced read keeps the picture's own proportions.
  const bool own = loadedWidth_ > 0 && loadedHeight_ > 0;
  const TRect target = TargetRect(own ? loadedWidth_ : bmp.Width(), own ? loadedHeight_ : bmp.Height());
  const TPixelFormat f = bmp.PixelFormat();
  // StretchBitmap is used for 16, 24 and 32 bit pixels; other formats are stretched by the canvas.
  if (f != TPixelFormat::pf16bit && f != TPixelFormat::pf24bit && f != TPixelFormat::pf32bit) {
    Canvas->StretchDraw(target, bmp);
    return true;
  }
  const int32_t w = target.Right - target.Left, h = target.Bottom - target.Top;
  // An empty target counts as drawn, so DrawPicture does not paint the missing-picture fill.
  if (w <= 0 || h <= 0) return true;
  workBitmap_->SetSize(w, h);
  StretchBitmap(bmp, *workBitmap_);
  Canvas->Draw(target.Left, target.Top, *workBitmap_);
  return true;
}

bool TImageManager::DrawPicture() {
  if (!Canvas) return false;
  const TColor brushColor = Canvas->Brush.Color;
  const TBrushStyle brushStyle = Canvas->Brush.Style;
  bool drawn = false;
  // The file is looked for again although its image is already in memory: one deleted since
  // LoadPicture draws as missing.
  if (loadedKind_ != pfkUnknown && sys::FileExists(loadedFile_)) {
    try {
      if (loadedKind_ == pfkBmp || loadedKind_ == pfkJpg) {
        drawn = !bitmap_->Empty() && DrawRaster(*bitmap_);
      } else if (!metafile_->Empty() || (metafile_->Width() > 0 && metafile_->Height() > 0)) {
        const TRect target = TargetRect(metafile_->Width(), metafile_->Height());
        // The target is painted white first, because a metafile only replays its drawing commands
        // and need not cover its background.
        Canvas->Brush.Style = TBrushStyle::bsSolid;
        Canvas->Brush.Color = clWhite;
        Canvas->FillRect(target);
        Canvas->StretchDraw(target, *metafile_);
        drawn = true;
      }
    } catch (const std::exception&) {
      drawn = false;
    }
  }
  // Reached for a missing, empty or failed picture. The whole Rect is filled, not the fitted part,
  // which also covers anything painted before an exception.
  if (!drawn) {
    Canvas->Brush.Style = TBrushStyle::bsSolid;
    Canvas->Brush.Color = clBtnFace;
    Canvas->FillRect(Rect);
  }
  // The caller's brush is put back on success and failure alike; exceptions derived from
  // std::exception are caught above, so they reach this point too.
  Canvas->Brush.Color = brushColor;
  Canvas->Brush.Style = brushStyle;
  return drawn;
}

// --- Model file ----------------------------------------------------------------

bool TImageManager::LoadFromModelFile(TPackedFile& file, std::string& error) {
  if (!LoadCheckedStore(*this, file, kPictureRecordsBlock, kPictureTextBlock, error)) return false;
  const int32_t n = PictureCount();
  for (int32_t p = 1; p <= n; ++p) {
    TPictureRec rec;
    // The store's structure has been checked by now; this loop checks the values in each record,
    // namely sizes of 0 or more and an alignment from 0 to 2.
    GetItem(p, &rec);
    const char* fault = nullptr;
    if (rec.Width < 0 || rec.Height < 0) fault = " has a negative size";
    else if (rec.Alignment > 2) fault = " has an alignment above 2";
    if (fault) {
      // One bad record rejects the whole store, so a failure here leaves no pictures behind, and
      // the error names the block and the first picture at fault.
      Clear();
      error = "block " + std::to_string(kPictureRecordsBlock) + ": picture " + std::to_string(p) + fault;
      return false;
    }
  }
  return true;
}

void TImageManager::SaveToModelFile(TPackedFile& file) {
  SaveToPacked(file, kPictureRecordsBlock, kPictureTextBlock);
}
