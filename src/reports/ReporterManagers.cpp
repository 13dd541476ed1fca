// The report store's side of its three managers: the table snapshots, the
// text blocks and the pictures that the items refer to; the model tables'
// notices, the items that come with a new record, and the report's files.
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/SysFiles.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"

// The hooks live in a function-local static, created on the first call, so all callers share one
// object and a hook assigned through the reference is seen by the next caller.
TReportViewHooks& ReportViewHooks() {
  static TReportViewHooks hooks;
  return hooks;
}

// The reporter owns the managers, and the accessors dereference them without a test, so
// CreateManagers must have run first. A reference obtained here goes stale if CreateManagers runs
// again.
TGridManager& TReporter::GridManager() const { return *grids_; }
TRTFManager& TReporter::RTFManager() const { return *texts_; }
TImageManager& TReporter::ImageManager() const { return *images_; }

// The callbacks hold this, so the managers must not call them once the reporter is gone.
void TReporter::CreateManagers() {
  TGridManagerLink link;
  link.Changed = [this] { Changed(); };
  // A snapshot that the grid manager drops takes along the report items with its key; otherwise
  // they would refer to a record that is no longer there. Pictures are wired the same way below.
  link.SnapshotRemoved = [this](int32_t s) { RemoveItemsOfRecord(rikTable, s); };
  // The hook is looked up at each call instead of being captured, so a view that installs it after
  // this point is still reached. Without a hook the display counts as off.
  link.PartsDisplay = [] { return ReportViewHooks().PartsDisplay ? ReportViewHooks().PartsDisplay() : false; };
  link.SetPartsDisplay = [](bool on) {
    if (ReportViewHooks().SetPartsDisplay) ReportViewHooks().SetPartsDisplay(on);
  };
  grids_ = std::make_unique<TGridManager>(database_, link);
  texts_ = std::make_unique<TRTFManager>(database_);
  texts_->OnChanged = [this] { Changed(); };
  images_ = std::make_unique<TImageManager>(database_);
  images_->OnChanged = [this] { Changed(); };
  images_->OnPictureRemoved = [this](int32_t p) { RemoveItemsOfRecord(rikPicture, p); };
}

// Empties the managers but keeps the objects and their callbacks, so they can be loaded again
// without CreateManagers.
void TReporter::ClearManagers() {
  grids_->Clear();
  texts_->Clear();
  images_->Clear();
}

bool TReporter::LoadManagers(TPackedFile& file) {
  std::string error;
  // The managers load in the order in which SaveManagers writes them. The first failure stops the
  // chain: the later managers are not loaded, and what the earlier ones loaded stays in place.
  if (!grids_->LoadFromModelFile(file, &error) || !texts_->LoadFromModelFile(file, error) ||
      !images_->LoadFromModelFile(file, error)) {
    loadError_ = error;
    return false;
  }
  return true;
}

void TReporter::SaveManagers(TPackedFile& file) {
  grids_->SaveToModelFile(file);
  texts_->SaveToModelFile(file);
  images_->SaveToModelFile(file);
}

// Kinds without a record behind them, such as page breaks, count as 0.
int32_t TReporter::RecordCount(TReportItemKind kind) const {
  switch (kind) {
    case rikTable: return int32_t(grids_->Count());
    case rikText: return texts_->BlockCount();
    case rikPicture: return images_->PictureCount();
    default: return 0;
  }
}

void TReporter::DeleteRecord(TReportItemKind kind, int32_t key) {
  switch (kind) {
    case rikTable: grids_->DeleteSnapshot(key, false); break;
    case rikText: texts_->Delete(key); break;
    case rikPicture: images_->DeletePicture(key); break;
    default: break;
  }
}

// A kind without a record gives 0, which the methods that add items also take as no record.
int32_t TReporter::CopyRecord(TReportItemKind kind, int32_t key) {
  switch (kind) {
    case rikTable: return grids_->CopySnapshot(key);
    case rikText: return texts_->CopyBlock(key);
    case rikPicture: return images_->CopyPicture(key);
    default: return 0;
  }
}

std::string TReporter::RecordCaption(TReportItemKind kind, int32_t key) const {
  switch (kind) {
    case rikTable: return grids_->GetTitle(key);
    case rikText: return texts_->GetCaption(key);
    case rikPicture: {
      const std::string caption = images_->GetCaption(key);
      // A picture without a caption goes by its file name here, while GetContentsList leaves it
      // out.
      return caption.empty() ? images_->GetFileName(key) : caption;
    }
    default: return std::string();
  }
}

// --- Items with a new record ---

int32_t TReporter::AddTable(int32_t r, const std::vector<uint8_t>& record, TGridInfoRec& info,
                            const std::string& title, const std::string& remark, const std::string& fileName) {
  // The report is tested before the snapshot is stored, so a bad number leaves no record behind
  // that no item uses.
  if (!ValidReport(r)) return ReportCount();
  const int32_t s = grids_->AddSnapshot(SnapshotRecFromBytes(record), info, title, remark, fileName);
  if (s <= 0) return ReportCount();
  // The braces zero the fields that are not set here.
  TReportItemRec item{};
  item.Kind = rikTable;
  item.Key = s;
  AppendItem(r, item);
  return ReportCount();
}

int32_t TReporter::AddText(int32_t r, int32_t p, TRichEdit& edit, int32_t style) {
  if (!ValidReport(r)) return ReportCount();
  // The block has to be stored first because the item needs its key. A key of 0 or less means that
  // nothing was stored, and no item is made.
  const int32_t b = texts_->AddFromRichEdit(edit, style);
  if (b <= 0) return ReportCount();
  TReportItemRec item{};
  item.Kind = rikText;
  item.Key = b;
  return InsertItem(r, p, item);
}

void TReporter::AddPicture(int32_t r, int32_t p, int32_t placement, const std::string& fileName,
                           const std::string& caption, int32_t width, int32_t height, int32_t alignment) {
  if (!ValidReport(r)) return;
  const int32_t key = images_->AddPicture(fileName, caption, width, height, uint8_t(alignment));
  if (key <= 0) return;
  TReportItemRec item{};
  item.Kind = rikPicture;
  item.Key = key;
  // With p = 5, placement 0 passes position 5 to InsertItem and placement 1 passes 4.
  if (placement == 0) InsertItem(r, p, item);
  else if (placement == 1) InsertItem(r, p - 1, item);
}

// --- Lists ---

std::vector<TReportContentsEntry> TReporter::GetContentsList(int32_t r) const {
  std::vector<TReportContentsEntry> list;
  // Items count from 1, and each entry keeps its item number, so the numbers can have gaps: a
  // table, a page break and a captioned picture give entries 1 and 3.
  for (int32_t i = 1; i <= ItemCount(r); ++i) {
    const TReportItemRec item = GetItem(r, i);
    switch (item.Kind) {
      // Tables are listed even with an empty title; texts need a style above 0 and pictures a
      // caption.
      case rikTable: list.push_back({grids_->GetTitle(item.Key), i}); break;
      case rikText:
        if (texts_->GetStyle(item.Key) > 0) list.push_back({texts_->GetCaption(item.Key), i});
        break;
      case rikPicture: {
        const std::string caption = images_->GetCaption(item.Key);
        if (!caption.empty()) list.push_back({caption, i});
        break;
      }
      default: break;
    }
  }
  return list;
}

std::vector<std::string> TReporter::GetPictureFiles(int32_t r) const {
  std::vector<std::string> files;
  // A picture that two items use is listed twice.
  for (int32_t i = 1; i <= ItemCount(r); ++i) {
    const TReportItemRec item = GetItem(r, i);
    if (item.Kind != rikPicture) continue;
    // A refused name has no full path: it is never copied.
    const std::string path = images_->GetFullPath(item.Key);
    if (!path.empty()) files.push_back(path);
  }
  return files;
}

// Only tables and pictures are tested for a file; the other kinds answer true so that they do not
// show up as missing.
bool TReporter::ItemSourceExists(int32_t r, int32_t i) const {
  const TReportItemRec item = GetItem(r, i);
  switch (item.Kind) {
    case rikTable: return grids_->SnapshotFileExists(item.Key);
    case rikPicture: return images_->FileExistsFor(item.Key);
    default: return true;
  }
}

int32_t TReporter::GetItemIcon(int32_t r, int32_t i) const {
  const TReportItemRec item = GetItem(r, i);
  return item.Kind == rikTable ? grids_->GetTableKind(item.Key) : 0;
}

// --- Files ---

void TReporter::RelocateFiles() {
  // Both managers need the folder as it was before the move, so ImagesFolder takes the database's
  // present folder only after both have run.
  grids_->RelocateFiles(ImagesFolder);
  images_->RelocateFiles(ImagesFolder, [this](const std::string& name, int32_t index, int32_t last) {
    if (OnProgress) OnProgress(this, name, index, last);
  });
  ImagesFolder = database_->GetImagesFolder();
}

void TReporter::Cleanup() { grids_->Cleanup(); }

// --- Notices of the model tables ---

void TReporter::RenumberEntities(int32_t kind, const TSwapLong& map) { grids_->RenumberEntities(kind, map); }
// These notices go to the grid manager alone; the text and picture managers are not told of model
// changes.
void TReporter::RemoveMaterial(int32_t m) { grids_->RemoveMaterial(m); }
void TReporter::RemoveSection(int32_t s) { grids_->RemoveSection(s); }
void TReporter::RemovePart(int32_t p) { grids_->RemovePart(p); }
void TReporter::RemoveLoadCase(int32_t caseId) { grids_->RemoveLoadCase(caseId); }
