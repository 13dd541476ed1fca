/*
 * Keeps the images folder as a list of entries and carries out the gallery's commands on it. Fill
 * reads the folder and marks the files that picture records name; ApplySort then orders the
 * entries by the column and directions in Sort. Copying and deleting change the folder first and
 * then call Fill, which drops the sorted order, so a caller that wants it must sort again.
 * Commands take indexes into the current list, which hold only until the next Fill or ApplySort.
 * Questions to the user go through the hooks or AskYesNo.
 */
#include "reports/ReportGallery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/Exception.h"
#include "platform/system/SysDirScan.h"
#include "platform/system/SysFileOps.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysLocale.h"
#include "platform/vcl/Form.h"
#include "reports/ImageManager.h"
#include "reports/Reporter.h"

namespace {

// Text numbers for ProgramText. The questions join title and message with "|".
constexpr int32_t kGalleryDeleteTitle = 222;
constexpr int32_t kGalleryDeleteFile = 483;
constexpr int32_t kGalleryDeleteItemsToo = 5319;
constexpr int32_t kGalleryDeleteUnused = 484;

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t GalleryDaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last. 1 March is day 0 of such a year and 1 January day 306. An era is 400 years or
  // 146097 days, and 719468 shifts the count so that 1970-01-01 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void GalleryCivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  // The same steps backwards. For z = 0 the shifted 719468 lies in era 4 with 135080 days left,
  // which gives year 369 of the era, day 306 and March-based month 10, hence 1 January 1970.
  z += 719468;
  // Division truncates towards zero, so a negative count is first moved down to round to the era
  // below.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y = yoe + era * 400 + (m <= 2);
}

// 30 December 1899 counted from 1 January 1970.
constexpr int64_t kGalleryDateEpoch = -25569;

std::string GalleryUpperExt(const std::string& name) {
  // Only the last dot counts: "plan.v2.jpg" gives ".JPG". The dot stays in the result, and a name
  // without one gives an empty text.
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : sys::UpperCase(name.substr(dot));
}

std::string GalleryWithSlash(std::string folder) {
  // An empty folder stays empty instead of turning into "/", the root; callers test for empty to
  // stop.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Reduces a comparison to -1, 0 or 1, so that multiplying by a direction of +1 or -1 merely turns
// it round.
int32_t GallerySign(int32_t v) { return (v > 0) - (v < 0); }

int32_t GalleryCompareText(const std::string& a, const std::string& b) {
  return GallerySign(sys::UpperCase(a).compare(sys::UpperCase(b)));
}

std::string GalleryFormatName(int32_t text, const std::string& name) {
  // A program text whose pattern does not suit the name must not stop the command: the name is
  // then put behind the unformatted text.
  try {
    return Format(ProgramText(text), name);
  } catch (const EConvertError&) {
    return ProgramText(text) + " " + name;
  }
}

// Copies only where no file of that name is in the folder: without the
// shell's question nothing is overwritten.
void GalleryCopyWithoutPrompt(const std::string& folder, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    const size_t slash = file.find_last_of('/');
    const std::string target = folder + (slash == std::string::npos ? file : file.substr(slash + 1));
    // A folder of the same name blocks the copy as well as a file does.
    if (sys::FileExists(target) || sys::FolderExists(target)) continue;
    sys::CopyFiles({{file, target}});
  }
}

// Removes, last to first, the records naming one of the deleted files
// (upper case) together with the items that show them. Records whose file
// was missing before stay: only what the user deleted goes.
void GalleryDropRecordsOf(TImageManager& images, const std::vector<std::string>& deletedUpper) {
  if (deletedUpper.empty()) return;
  // Going down from the last record, a removal does not shift the positions still to be visited.
  for (int32_t p = images.PictureCount(); p >= 1; --p) {
    const std::string name = sys::UpperCase(images.GetFileName(p));
    if (std::find(deletedUpper.begin(), deletedUpper.end(), name) == deletedUpper.end()) continue;
    // A record stays when its file can be found after all, even though the name is among the
    // deleted ones.
    if (images.FileExistsFor(p)) continue;
    images.DeletePicture(p);
    if (images.OnPictureRemoved) images.OnPictureRemoved(p);
  }
}

}  // namespace

bool IsGalleryPictureName(const std::string& name) {
  const std::string ext = GalleryUpperExt(name);
  return ext == ".BMP" || ext == ".WMF" || ext == ".EMF" || ext == ".JPG";
}

std::string GalleryDateText(double dateTime) {
  // Whole minutes, as the text shows them.
  const int64_t minutes = int64_t(std::floor(dateTime * 1440.0 + 1e-6));
  // Days round down for times before the epoch too, so the minute of the day stays within 0 to
  // 1439. For -0.25 there are -360 minutes, day -1 and minute 1080: 1899-12-29 18:00.
  const int64_t days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const int64_t minuteOfDay = minutes - days * 1440;
  int64_t y = 0, m = 0, d = 0;
  GalleryCivilFromDays(days + kGalleryDateEpoch, y, m, d);
  char text[128];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(minuteOfDay / 60),
                static_cast<long long>(minuteOfDay % 60));
  return text;
}

bool GalleryDateFromText(const std::string& text, double& dateTime) {
  dateTime = 0;
  int y = 0, m = 0, d = 0, h = 0, n = 0;
  char tail = 0;
  // The extra %c finds anything behind the minutes: a sixth field means trailing characters, and
  // the text is refused. Exactly five fields pass.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &y, &m, &d, &h, &n, &tail) != 5) return false;
  if (m < 1 || m > 12 || d < 1 || d > 31 || h > 23 || n > 59 || h < 0 || n < 0) return false;
  // The inverse of GalleryDateText to the minute: "1899-12-31 12:00" gives 1 + 720 / 1440 = 1.5.
  dateTime = double(GalleryDaysFromCivil(y, m, d) - kGalleryDateEpoch) + (h * 60 + n) / 1440.0;
  return true;
}

// --- Sorting -------------------------------------------------------------------

void TGallerySort::Load(TKorvIniFile& ini) {
  Column = ini.GetGallerySortColumn();
  // The column is brought into range before it indexes Dir. Only that column's direction is
  // loaded, the others keep theirs, and a stored 0 counts as ascending.
  if (Column < gscName || Column > gscDate) Column = gscName;
  const int32_t order = ini.GetGallerySortOrder();
  Dir[size_t(Column)] = order < 0 ? -1 : 1;
}

void TGallerySort::Save(TKorvIniFile& ini) const {
  ini.SetGallerySortColumn(Column);
  ini.SetGallerySortOrder(Dir[size_t(Column)]);
}

void TGallerySort::HeaderClick(int32_t column) {
  if (column < gscName || column > gscDate) return;
  Column = column;
  // The direction turns even when the column was not the sort column before: the date column,
  // descending at first, goes ascending on its first click.
  Dir[size_t(column)] = -Dir[size_t(column)];
}

void TGallerySort::ChooseColumn(int32_t column) {
  if (column >= gscName && column <= gscDate) Column = column;
}

void TGallerySort::SetReversed(bool reversed) { Dir[size_t(Column)] = reversed ? -1 : 1; }

int32_t GalleryCompare(const TGalleryEntry& a, const TGalleryEntry& b, int32_t column, const TGallerySort& sort) {
  switch (column) {
    case gscType: {
      // The direction is applied to the type alone; names within a type are compared without it.
      const int32_t byType = GalleryCompareText(a.Ext, b.Ext) * sort.Dir[gscType];
      // One type stays in ascending name order whichever way types go.
      return byType != 0 ? byType : GalleryCompareText(a.Caption, b.Caption);
    }
    case gscDate: {
      // A text that cannot be read, such as the empty one of a file without a known time, leaves 0
      // and so sorts as 30 December 1899.
      double da = 0, db = 0;
      GalleryDateFromText(a.DateText, da);
      GalleryDateFromText(b.DateText, db);
      return (da < db ? -1 : da > db ? 1 : 0) * sort.Dir[gscDate];
    }
    default:
      return GalleryCompareText(a.Caption, b.Caption) * sort.Dir[gscName];
  }
}

// --- Hooks ---------------------------------------------------------------------

TReportGalleryHooks& ReportGalleryHooks() {
  // One set of hooks for the whole program, created at the first call; the shell assigns its
  // functions through the returned reference.
  static TReportGalleryHooks hooks;
  return hooks;
}

THookRegister ReportGalleryHookRegister() {
  const TReportGalleryHooks& h = ReportGalleryHooks();
  return {InstalledHook("ReportGalleryHooks.CopyFilesWithPrompt", h.CopyFilesWithPrompt),
          InstalledHook("ReportGalleryHooks.AskYesNoCancelAll", h.AskYesNoCancelAll)};
}

namespace {

// The names of the plain files directly in folder (no link, no folder),
// read once with the links not followed.
std::unordered_set<std::string> GalleryPlainFiles(const std::string& folder) {
  std::unordered_set<std::string> names;
  std::vector<sys::ScanEntry> entries;
  // A folder that cannot be read gives an empty set, so no file in it counts as plain and none is
  // deleted.
  if (folder.empty() || !sys::ReadFolderNoFollow(folder, entries, true)) return names;
  for (const sys::ScanEntry& e : entries)
    if (!e.isLink && !e.isFolder && e.isFile) names.insert(e.name);
  return names;
}

// The names (upper case) that some picture record shows, read once: the
// used column asks it for every listed file.
std::unordered_set<std::string> GalleryUsedNames(const TImageManager& images) {
  // Records are numbered from 1. Names go in as capitals, so lookups must convert theirs too.
  std::unordered_set<std::string> used;
  const int32_t n = images.PictureCount();
  used.reserve(size_t(n > 0 ? n : 0));
  for (int32_t p = 1; p <= n; ++p) used.insert(sys::UpperCase(images.GetFileName(p)));
  return used;
}

}  // namespace

bool IsPlainGalleryFile(const std::string& folder, const std::string& name) {
  // The name must match the folder's spelling exactly, letter case included. Each call reads the
  // folder again; DeleteFiles therefore takes the set once for its whole loop.
  return TImageManager::IsBareFileName(name) && GalleryPlainFiles(folder).count(name) > 0;
}

// --- The gallery ---------------------------------------------------------------

TReportGallery::TReportGallery(TImageManager& images) : images_(&images) {}

std::string TReportGallery::Folder() const {
  return GalleryWithSlash(FolderSource ? FolderSource() : images_->ImagesFolder());
}

void TReportGallery::Fill() {
  // Cleared before anything can fail, so an unreadable folder leaves an empty list and not the old
  // one.
  entries_.clear();
  const std::string folder = Folder();
  std::vector<sys::ScanEntry> found;
  if (folder.empty() || !sys::ReadFolderNoFollow(folder, found, true)) return;
  const std::unordered_set<std::string> used = GalleryUsedNames(*images_);
  entries_.reserve(found.size());
  for (const sys::ScanEntry& e : found) {
    // The name test also ensures that there is a dot, on which the splitting into caption and
    // extension below relies.
    if (e.isFolder || !e.isFile || !IsGalleryPictureName(e.name)) continue;
    TGalleryEntry entry;
    entry.Name = e.name;
    const size_t dot = e.name.find_last_of('.');
    entry.Caption = e.name.substr(0, dot);
    entry.Ext = sys::UpperCase(e.name.substr(dot + 1));
    double when = 0;
    if (sys::FileModifiedTime(folder + e.name, when)) entry.DateText = GalleryDateText(when);
    entry.Used = used.count(sys::UpperCase(e.name)) > 0;
    entries_.push_back(std::move(entry));
  }
}

void TReportGallery::ApplySort() {
  const int32_t column = Sort.Column;
  // The sort is stable: entries that compare equal, such as two files of the same minute in the
  // date column, keep their earlier order.
  std::stable_sort(entries_.begin(), entries_.end(), [&](const TGalleryEntry& a, const TGalleryEntry& b) {
    return GalleryCompare(a, b, column, Sort) < 0;
  });
}

void TReportGallery::UpdateUsage() {
  const std::unordered_set<std::string> used = GalleryUsedNames(*images_);
  for (TGalleryEntry& e : entries_) e.Used = used.count(sys::UpperCase(e.Name)) > 0;
}

int32_t TReportGallery::IndexOfName(const std::string& name) const {
  const std::string upper = sys::UpperCase(name);
  for (size_t i = 0; i < entries_.size(); ++i)
    if (sys::UpperCase(entries_[i].Name) == upper) return int32_t(i);
  return -1;
}

int32_t TReportGallery::CopyIn(const std::vector<std::string>& files) {
  if (files.empty()) return -1;
  const std::string folder = Folder();
  if (folder.empty() || !sys::EnsureFolder(folder)) return -1;
  if (ReportGalleryHooks().CopyFilesWithPrompt) {
    ReportGalleryHooks().CopyFilesWithPrompt(folder, files);
  } else {
    GalleryCopyWithoutPrompt(folder, files);
  }
  // The result is looked up by name in the refilled list. A first file that was not copied because
  // its name was taken can thus still give the index of the file already there; one that is no
  // listed picture gives -1.
  Fill();
  const size_t slash = files.front().find_last_of('/');
  return IndexOfName(slash == std::string::npos ? files.front() : files.front().substr(slash + 1));
}

TGalleryDeleteResult TReportGallery::DeleteFiles(const std::vector<int32_t>& selected) {
  TGalleryDeleteResult result;
  std::vector<std::string> deletedNames;
  const std::string folder = Folder();
  bool all = false;
  // Removing a name never follows a link: a file that became a link after
  // this listing loses only the link.
  const std::unordered_set<std::string> plain = GalleryPlainFiles(folder);
  for (const int32_t index : selected) {
    // The list stays unchanged throughout the loop, so the selected indexes keep their meaning
    // until Fill runs after it.
    if (index < 0 || index >= Count()) continue;
    const std::string name = entries_[size_t(index)].Name;
    if (!all) {
      const std::string text = ProgramText(kGalleryDeleteTitle) + "|" +
                               GalleryFormatName(kGalleryDeleteFile, name) + "\r\n" +
                               ProgramText(kGalleryDeleteItemsToo);
      // Without the hook the answer is Cancel, which ends the loop before anything is removed.
      const int32_t answer =
          ReportGalleryHooks().AskYesNoCancelAll ? ReportGalleryHooks().AskYesNoCancelAll(text) : mrCancel;
      // A file answered with No is just passed over; it does not appear in Refused.
      if (answer == mrNo) continue;
      if (answer == mrAll) {
        all = true;
      } else if (answer != mrYes) {
        result.Cancelled = true;
        break;
      }
    }
    // The tests run from left to right, and the removal is tried only for a bare name found among
    // the plain files.
    if (TImageManager::IsBareFileName(name) && plain.count(name) > 0 && sys::RemoveFile(folder + name)) {
      ++result.Deleted;
      deletedNames.push_back(sys::UpperCase(name));
    } else {
      result.Refused.push_back(name);
    }
  }
  // What was deleted before a Cancel is gone: the list and the records
  // follow it in every case, so that no item points at a deleted file.
  Fill();
  GalleryDropRecordsOf(*images_, deletedNames);
  // Fill marked the usage while the records of deleted files still existed, so it is worked out
  // again after they are dropped.
  UpdateUsage();
  return result;
}

int32_t TReportGallery::DeleteUnused() {
  // -1 tells a refused question from a Yes that found nothing to delete, which gives 0.
  if (!AskYesNo(ProgramText(kGalleryDeleteTitle) + "|" + ProgramText(kGalleryDeleteUnused), 1)) return -1;
  const int32_t deleted = images_->DeleteUnusedFiles();
  Fill();
  return deleted;
}

int32_t TReportGallery::InsertPictures(TReporter& store, int32_t r, int32_t p, const std::vector<int32_t>& selected,
                                       const TGalleryInsertSettings& settings) {
  // Indexes outside the list are dropped first, so the choice between one and several pictures,
  // and the number returned, rest on the valid ones alone.
  std::vector<int32_t> valid;
  for (const int32_t i : selected)
    if (i >= 0 && i < Count()) valid.push_back(i);
  if (valid.empty() || r < 1 || r > store.ReportCount()) return 0;
  const std::string folder = Folder();
  if (valid.size() == 1) {
    // Sizes are kept in tenths of a millimetre, set in whole millimetres.
    const bool fit = settings.FitToPage;
    // Rounded to whole millimetres before the change to tenths: 84.6 mm becomes 85 and is stored
    // as 850. Fitting to the page passes 0 for both sizes.
    const int32_t w = fit ? 0 : int32_t(std::lround(settings.WidthMm)) * 10;
    const int32_t h = fit ? 0 : int32_t(std::lround(settings.HeightMm)) * 10;
    store.AddPicture(r, p, 0, folder + entries_[size_t(valid[0])].Name, settings.Caption, w, h, settings.Alignment);
  } else {
    // The position moves on with each picture, so they follow each other in the order selected:
    // from p = 3, three pictures go in with 3, 4 and 5.
    int32_t at = p;
    for (const int32_t i : valid)
      store.AddPicture(r, at++, 0, folder + entries_[size_t(i)].Name, std::string(), 0, 0, settings.Alignment);
  }
  // The new records may name files that were unused until now; the list itself keeps its order.
  UpdateUsage();
  return int32_t(valid.size());
}
