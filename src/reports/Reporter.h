// The report store of a model: any number of named reports, each an ordered
// list of items (page breaks, table snapshots, text blocks, pictures). The
// records the items refer to live in three managers that the store owns:
// the table snapshots, the text blocks and the pictures. The store travels
// with the model file in blocks 620 to 662 and is written as an RTF document
// through the template.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/IndexedFile.h"
#include "foundation/text/ShortString.h"
#include "platform/system/Object.h"
#include "model/core/ReportStoreOwner.h"

class TGridManager;
class TImageManager;
class TKorvDataBase;
class TMenuItem;
class TPackedFile;
class TRTFManager;
class TRichEdit;
class TSwapLong;
struct TGridInfoRec;

enum TReportItemKind : uint8_t { rikPageBreak = 0, rikTable = 1, rikText = 2, rikPicture = 3 };

#pragma pack(push, 1)
// One report: its run of items in the item store, and its name.
struct TReportRec {
  int32_t First;  // 1-based position of the first item (kept by the base store)
  int32_t Count;  // number of items
  ShortString<32> Name;
  uint8_t Reserved[16];
};
// One item: its kind and the 1-based number of its record in the manager of
// that kind (0 for a page break).
struct TReportItemRec {
  uint8_t Kind;
  int32_t Key;
  uint8_t Reserved[16];
};
#pragma pack(pop)
static_assert(sizeof(TReportRec) == 57);
static_assert(offsetof(TReportRec, Name) == 8);
static_assert(sizeof(TReportItemRec) == 21);
static_assert(offsetof(TReportItemRec, Key) == 1);

// An entry of a report's table of contents: the caption and the item number.
struct TReportContentsEntry {
  std::string Caption;
  int32_t Item = 0;
};

// Longest report name; longer ones are cut.
inline constexpr size_t kReportNameLength = 32;

class TReporter : public TLongIndexFile, public TReportStoreOwner {
 public:
  // (sender, requested name, unique name) → false cancels the rename.
  using TRenameQueryEvent = std::function<bool(TReporter* sender, const std::string& requested,
                                               const std::string& unique)>;
  // (sender, report name, output file name that may be changed) → false cancels.
  using TAskFileNameEvent = std::function<bool(TReporter* sender, const std::string& report, std::string& fileName)>;
  // (sender, file name, index, last index).
  using TProgressEvent = std::function<void(TReporter* sender, const std::string& fileName, int32_t index,
                                            int32_t last)>;

  explicit TReporter(TKorvDataBase& database);
  ~TReporter() override;

  TKorvDataBase& Database() const { return *database_; }
  TGridManager& GridManager() const;
  TRTFManager& RTFManager() const;
  TImageManager& ImageManager() const;

  // --- Reports (numbered from 1) ---
  int32_t ReportCount() const { return int32_t(Count()); }
  // Appends an empty report named name (cut to 32 characters), makes it
  // current; the name is not made unique. 0 when the store cannot take one
  // (its blocks failed their check).
  int32_t AddReport(const std::string& name);
  // AddReport with the default report name; the report count.
  int32_t AddDefaultReport();
  // First report of that name, compared without regard to case; 0: none.
  int32_t IndexOfReport(const std::string& name) const;
  std::string GetReportName(int32_t r) const;
  // The name made unique (a number appended), asked through OnRenameQuery
  // when it differs from the one requested; false when nothing was renamed.
  bool RenameReport(int32_t r, const std::string& name);
  // The report and its item list go; the records its items referred to stay.
  void DeleteReport(int32_t r);
  // Report r goes and an empty report of its name is added at the end.
  void ClearReport(int32_t r);
  void RebuildNameList();
  // The report of the i-th name (1-based) of the sorted name list; 0: none.
  int32_t GetReportByOrder(int32_t i) const;
  const std::vector<std::string>& SortedNames() const { return sortedNames_; }
  // One radio item per report under menu, in the order of the sorted names.
  void FillReportMenu(TMenuItem& menu, const TNotifyEvent& onClick, int32_t groupIndex);
  int32_t CurrentReport() const { return currentReport_; }
  void SetCurrentReport(int32_t r) { currentReport_ = r; }

  // --- Items (numbered from 1 in each report) ---
  int32_t ItemCount(int32_t r) const;
  TReportItemKind GetItemKind(int32_t r, int32_t i) const;
  int32_t GetItemKey(int32_t r, int32_t i) const;
  // An item outside the store reads as zero.
  void GetItem(int32_t r, int32_t i, TReportItemRec& item) const;
  TReportItemRec GetItem(int32_t r, int32_t i) const;
  // Writing past the end of the run appends.
  void PutItem(int32_t r, int32_t i, const TReportItemRec& item);
  int32_t CountItemsOfKind(int32_t r, TReportItemKind kind) const;
  void AppendItem(int32_t r, const TReportItemRec& item);
  // Places the item after position p (0: first; at or past the end: last);
  // the report count.
  int32_t InsertItem(int32_t r, int32_t p, const TReportItemRec& item);
  // A new snapshot appended to report r as a table item; the report count.
  int32_t AddTable(int32_t r, const std::vector<uint8_t>& record, TGridInfoRec& info, const std::string& title,
                   const std::string& remark, const std::string& fileName);
  // A new text block from the edit, as an item after position p.
  int32_t AddText(int32_t r, int32_t p, TRichEdit& edit, int32_t style);
  // A new picture record; placement 0 puts its item after position p,
  // 1 after p - 1, anything else adds no item.
  void AddPicture(int32_t r, int32_t p, int32_t placement, const std::string& fileName, const std::string& caption,
                  int32_t width, int32_t height, int32_t alignment);
  int32_t AddPageBreak(int32_t r, int32_t p);
  // The item goes with its record; later keys of its kind move down.
  void DeleteItem(int32_t r, int32_t i);
  void DeleteItemsOfKind(TReportItemKind kind, int32_t r);
  // A manager removed record key of kind by itself: the items that showed it
  // go, and later keys of that kind move down.
  void RemoveItemsOfRecord(TReportItemKind kind, int32_t key);
  // In every item of every report a key of kind above key is lowered by one.
  void ShiftItemKeys(TReportItemKind kind, int32_t key);
  // A copy of item i (with a record of its own) after the source when r2 = r,
  // at the end of r2 otherwise; i = 0 copies every item of r.
  void CopyItem(int32_t r, int32_t i, int32_t r2);
  // Item i of r goes to position p of r2 (keeping its key).
  void MoveItem(int32_t r, int32_t i, int32_t p, int32_t r2);
  void MoveAllItems(int32_t r, int32_t r2);

  // --- Captions and lists ---
  std::string GetItemCaption(int32_t r, int32_t i) const;
  std::vector<TReportContentsEntry> GetContentsList(int32_t r) const;
  // Full file names of the report's pictures, in item order.
  std::vector<std::string> GetPictureFiles(int32_t r) const;
  bool ItemSourceExists(int32_t r, int32_t i) const;
  int32_t GetItemIcon(int32_t r, int32_t i) const;

  // --- Model file and files ---
  void Clear() override;
  bool LoadFromModelFile(TPackedFile& file) override;
  void SaveToModelFile(TPackedFile& file) override;
  bool LoadFailed() const override { return loadFailed_; }
  // Copies the files of the snapshots and pictures from the folder where
  // they were last kept into the model's images folder.
  void RelocateFiles();
  // Snapshots naming a .tbl file that is gone go (with their items), and
  // .tbl files no snapshot names are deleted; nothing is deleted when the
  // images folder cannot be listed.
  void Cleanup();
  // The report's pictures copied into the images folder beside the RTF
  // file; an existing copy is asked about through OnAskOverwrite.
  void CopyReportPictures(const std::string& rtfFileName, int32_t r);
  // The model file name without extension, a blank, the report's name and
  // ".rtf".
  std::string RtfFileName(int32_t r) const;
  void RemoveEmptyImagesFolder();
  // Writes report r as an RTF document beside the model; false with
  // LastError() naming what was missing when nothing could be written.
  bool WriteRTF(int32_t r);
  // Why the last WriteRTF failed, and the tables it skipped for lack of width.
  const std::string& LastError() const { return lastError_; }
  // The model's change notice (modified since saving); Modified() is set.
  void Changed();
  bool Modified() const { return modified_; }
  void SetModified(bool v) { modified_ = v; }

  // The notices of the model tables, passed to the snapshots.
  void RenumberEntities(int32_t kind, const TSwapLong& map) override;
  void RemoveMaterial(int32_t m) override;
  void RemoveSection(int32_t s) override;
  void RemovePart(int32_t p) override;
  void RemoveLoadCase(int32_t caseId) override;

  // Why the last load failed its check (empty when it passed).
  const std::string& LoadError() const { return loadError_; }

  std::string TemplateFile;
  // Where the report's snapshot files and pictures were last kept.
  std::string ImagesFolder;
  TRenameQueryEvent OnRenameQuery;
  TAskFileNameEvent OnAskFileName;
  TProgressEvent OnProgress;
  // A copied picture that exists beside the RTF file (title "|" message):
  // mrYes, mrNo, mrAll or mrCancel. Unset: the file there stays.
  std::function<int32_t(const std::string& text)> OnAskOverwrite;
  // Where the RTF document library is looked for; empty: the program's folder.
  std::string LibraryFolder;

 private:
  bool ValidReport(int32_t r) const { return r >= 1 && r <= ReportCount(); }
  bool CheckLoaded() const;
  // The managers' side (ReporterManagers.cpp).
  void CreateManagers();
  void ClearManagers();
  bool LoadManagers(TPackedFile& file);
  void SaveManagers(TPackedFile& file);
  int32_t RecordCount(TReportItemKind kind) const;
  void DeleteRecord(TReportItemKind kind, int32_t key);
  int32_t CopyRecord(TReportItemKind kind, int32_t key);
  std::string RecordCaption(TReportItemKind kind, int32_t key) const;

  TKorvDataBase* database_;
  std::unique_ptr<TGridManager> grids_;
  std::unique_ptr<TRTFManager> texts_;
  std::unique_ptr<TImageManager> images_;
  std::vector<std::string> sortedNames_;
  std::vector<int32_t> sortedIndex_;
  int32_t currentReport_ = 0;
  bool modified_ = false;
  bool loadFailed_ = false;
  std::string lastError_;
  std::string loadError_;
};

// What the report store asks of the program's views: the active view's
// parts display (display switch 3), read and set while tables are rebuilt.
// Unset: off, and left as it is.
struct TReportViewHooks {
  std::function<bool()> PartsDisplay;
  std::function<void(bool on)> SetPartsDisplay;
};
TReportViewHooks& ReportViewHooks();

// The report store of the model, or none when the program installed none.
TReporter* ModelReporter(const TKorvDataBase& database);
// Every model database made after this owns a report store.
void InstallReportStore();
