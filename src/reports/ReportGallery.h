// The picture gallery of the report window: the picture files of the
// model's images folder as a sortable list, copying files into the folder,
// deleting files from it (and the picture items that showed them), and
// putting gallery pictures into a report. Data and operations only; the
// window's list control shows what this holds (ReportGalleryView).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/text/HookRegister.h"

class TImageManager;
class TKorvIniFile;
class TReporter;

// Sort columns of the gallery.
enum : int32_t { gscName = 0, gscType = 1, gscDate = 2 };

// One picture file of the images folder.
struct TGalleryEntry {
  // The file's name as the folder holds it (letter case kept: the folder
  // is searched by this name).
  std::string Name;
  // Column 0: the name without its extension.
  std::string Caption;
  // Column 1: the extension in capitals without the dot ("BMP", "WMF",
  // "EMF", "JPG").
  std::string Ext;
  // Column 2: the file's local date and time, short date and time format.
  std::string DateText;
  // Column 3: some picture record names the file.
  bool Used = false;
};

// Whether a file name is listed: extension .BMP, .WMF, .EMF or .JPG in any
// letter case (".jpeg" is not).
bool IsGalleryPictureName(const std::string& name);
// "yyyy-mm-dd hh:nn" of a date-time (days since 30 December 1899).
std::string GalleryDateText(double dateTime);
// The date-time of such a text; false (and 0) for another text.
bool GalleryDateFromText(const std::string& text, double& dateTime);

// Sorting: the sort column and one direction per column (+1 ascending,
// -1 descending).
struct TGallerySort {
  int32_t Column = gscName;
  std::array<int32_t, 3> Dir{1, -1, 1};

  // [Import] GallerySortColumn and GallerySortOrder (the direction of that
  // column); a column outside 0..2 counts as the name column.
  void Load(TKorvIniFile& ini);
  void Save(TKorvIniFile& ini) const;
  // A header click: the column becomes the sort column and its direction
  // is reversed.
  void HeaderClick(int32_t column);
  // A sort menu item: the column becomes the sort column, its direction kept.
  void ChooseColumn(int32_t column);
  // The reverse menu item's check: -1 for the sort column when checked.
  void SetReversed(bool reversed);
  bool Reversed() const { return Dir[size_t(Column)] < 0; }
};

// <0, 0, >0 as a sorts before, with, after b by that column.
int32_t GalleryCompare(const TGalleryEntry& a, const TGalleryEntry& b, int32_t column, const TGallerySort& sort);

// The services the gallery needs from the program's shell; it fills them at
// start-up. Unset: files are copied only where no file of that name exists
// (nothing is overwritten without an answer), and a question counts as
// Cancel (nothing is deleted without an answer).
struct TReportGalleryHooks {
  // Copies files into folder (ending with '/'), asking before an overwrite
  // (Yes, No, All, Cancel).
  std::function<void(const std::string& folder, const std::vector<std::string>& files)> CopyFilesWithPrompt;
  // text = title "|" message; answers mrYes, mrNo, mrCancel or mrAll.
  std::function<int32_t(const std::string& text)> AskYesNoCancelAll;
};
TReportGalleryHooks& ReportGalleryHooks();
// The gallery's entries of the reports' register of forward calls.
THookRegister ReportGalleryHookRegister();

// What a picture inserted from the gallery takes from the picture page.
struct TGalleryInsertSettings {
  std::string Caption;
  // Printed size in millimetres; both 0 (or FitToPage): the page's width.
  double WidthMm = 0;
  double HeightMm = 0;
  bool FitToPage = false;
  uint8_t Alignment = 0;
};

// How a deletion of gallery files ended.
struct TGalleryDeleteResult {
  int32_t Deleted = 0;
  // Cancel was answered: the command ended there.
  bool Cancelled = false;
  // Selected files that were not plain files inside the images folder (a
  // link, a folder, a name with a path) or could not be removed; kept.
  std::vector<std::string> Refused;
};

class TReportGallery {
 public:
  // The images folder with a trailing '/' and the picture records; the
  // records' own folder when FolderSource is not set.
  explicit TReportGallery(TImageManager& images);

  std::function<std::string()> FolderSource;
  std::string Folder() const;
  TImageManager& Images() const { return *images_; }

  TGallerySort Sort;
  // The entries in list order.
  const std::vector<TGalleryEntry>& Entries() const { return entries_; }
  int32_t Count() const { return int32_t(entries_.size()); }

  // Rebuilds the list from the folder in the folder's own order (an
  // unreadable or missing folder gives an empty list).
  void Fill();
  // Orders the list by the sort column.
  void ApplySort();
  // Refreshes column 3 of every entry.
  void UpdateUsage();
  // The entry of a file name compared without regard to case; -1 none.
  int32_t IndexOfName(const std::string& name) const;

  // Copies the files (full names) in through the shell's prompt, then
  // refills the list; the index of the first chosen file (-1 none).
  int32_t CopyIn(const std::vector<std::string>& files);
  // Deletes the entries (indexes into the list, in list order), asking for
  // each (Yes, No, Cancel, All) until All. Only plain files inside the
  // folder are removed, no link is followed. Unless cancelled: the list is
  // refilled and the picture records whose file is gone are removed with
  // their items.
  TGalleryDeleteResult DeleteFiles(const std::vector<int32_t>& selected);
  // After a Yes: deletes every picture file no record names and refills;
  // the number deleted, -1 when not asked for (No).
  int32_t DeleteUnused();
  // Picture items for the selected entries after position p of report r
  // (one entry: caption, size and alignment of settings; several: each at
  // the page's size with its file name as caption); the number inserted.
  int32_t InsertPictures(TReporter& store, int32_t r, int32_t p, const std::vector<int32_t>& selected,
                         const TGalleryInsertSettings& settings);

 private:
  TImageManager* images_;
  std::vector<TGalleryEntry> entries_;
};

// Whether name is a plain file (no link, no folder) directly inside folder
// and the name carries no path; the only files the gallery deletes.
bool IsPlainGalleryFile(const std::string& folder, const std::string& name);
