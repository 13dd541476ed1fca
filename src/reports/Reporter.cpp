/*
 * Keeps a model's reports as runs of small item records in a two-level store, where each item
 * names its table, text or picture by kind and key in one of three managers. Report edits rebuild
 * the sorted name list, and item edits keep the keys in step with the managers, because deleting a
 * record renumbers those after it. Edits end in Changed, which marks both the store and the
 * database as modified. Loading reads the runs first, then the managers, then checks one against
 * the other; a failed check leaves an empty store that refuses new reports until it is cleared or
 * loaded again.
 */
#include "reports/Reporter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/SysDirScan.h"
#include "platform/vcl/Menus.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/RtfGridExport.h"
#include "reports/RtfManager.h"

namespace {

// These block numbers are part of the model file's layout. Loading and saving share them, so a
// changed number would no longer find the reports in existing files.
constexpr uint16_t kReporterReportBlock = 620;
constexpr uint16_t kReporterItemBlock = 621;
constexpr uint16_t kReporterFolderBlock = 662;
constexpr int32_t kReporterTextDefaultName = 5238;
constexpr int32_t kReporterTextPageBreak = 5239;
constexpr int32_t kReporterTextDamaged = 15900;

// At most n bytes of s, never half a UTF-8 character.
std::string ReporterCut(const std::string& s, size_t n) {
  // s[n] is the first byte cut off. While it is a continuation byte the cut falls inside a
  // character and moves back: with a two-byte letter at bytes 31 and 32, a limit of 32 gives 31.
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// Folds A to Z only; the bytes of other UTF-8 letters are compared as they are, whatever the
// locale.
char ReporterLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool ReporterSameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (ReporterLower(a[k]) != ReporterLower(b[k])) return false;
  return true;
}

bool ReporterNameBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return ReporterLower(x) < ReporterLower(y); });
}

// Copies only the kind and key, so the reserved bytes reach the store as zeros whatever the
// caller's record held.
TReportItemRec ReporterCleanItem(const TReportItemRec& item) {
  TReportItemRec r{};
  r.Kind = item.Kind;
  r.Key = item.Key;
  return r;
}

}  // namespace

TReporter::TReporter(TKorvDataBase& database) : database_(&database) {
  CreatePaged(int32_t(sizeof(TReportRec)), 64, int32_t(sizeof(TReportItemRec)), 1024);
  TemplateFile = RtfTemplateInUse();
  CreateManagers();
}

// The database must still be alive here, because the folder's name is asked of it. An exception
// leaving a destructor would end the program, so all are held back.
TReporter::~TReporter() {
  try {
    RemoveEmptyImagesFolder();
  } catch (...) {
    // A folder that cannot be looked at stays.
  }
}

// --- Reports ---

int32_t TReporter::AddReport(const std::string& name) {
  // After a failed load the store stays empty, so that new reports do not mix with blocks that
  // could not be read.
  if (loadFailed_) return 0;
  TReportRec rec{};
  rec.Name.Set(ReporterCut(name, kReportNameLength));
  const int32_t r = int32_t(Add(&rec));
  if (r == 0) return 0;
  // The sorted list holds report numbers as well as names, so each addition, deletion or renaming
  // has to rebuild it.
  RebuildNameList();
  currentReport_ = r;
  Changed();
  return r;
}

// The count returned is the new report's number when the addition worked; after a failed load it
// is 0.
int32_t TReporter::AddDefaultReport() {
  AddReport(ProgramText(kReporterTextDefaultName));
  return ReportCount();
}

int32_t TReporter::IndexOfReport(const std::string& name) const {
  for (int32_t r = 1; r <= ReportCount(); ++r)
    if (ReporterSameName(GetReportName(r), name)) return r;
  return 0;
}

std::string TReporter::GetReportName(int32_t r) const {
  if (!ValidReport(r)) return std::string();
  TReportRec rec{};
  // The base class is named because this class's own GetItem, which reads items, hides the one
  // that reads report records.
  TLongIndexFile::GetItem(r, &rec);
  return ReporterCut(rec.Name.Get(), kReportNameLength);
}

bool TReporter::RenameReport(int32_t r, const std::string& name) {
  if (!ValidReport(r)) return false;
  // Names are compared as they are stored: cut to their length.
  const std::string requested = ReporterCut(name, kReportNameLength);
  std::string unique = requested;
  if (IndexOfReport(unique) != 0) {
    for (int32_t n = 2;; ++n) {
      const std::string suffix = std::to_string(n);
      // The name is shortened to make room for the number before it is added. If "Beam" is taken,
      // "Beam2" is tried, then "Beam3"; a full 32-byte name loses its last byte to the "2".
      const std::string candidate = ReporterCut(name, kReportNameLength - suffix.size()) + suffix;
      if (IndexOfReport(candidate) == 0) {
        unique = candidate;
        break;
      }
    }
  }
  // Without a handler the numbered name is taken unasked. The handler gets the requested name
  // uncut.
  if (unique != requested && OnRenameQuery && !OnRenameQuery(this, name, unique)) return false;
  TReportRec rec{};
  TLongIndexFile::GetItem(r, &rec);
  rec.Name.Set(unique);
  TLongIndexFile::PutItem(r, &rec);
  RebuildNameList();
  Changed();
  return true;
}

void TReporter::DeleteReport(int32_t r) {
  if (!ValidReport(r)) return;
  Delete(r);
  // Deleting current report 3 of 3 makes report 2 current, and deleting the only report gives 0.
  // If a report before the current one goes, the current number drops by one so that it still
  // means the same report.
  if (currentReport_ == r) currentReport_ = std::min(r, ReportCount());
  else if (currentReport_ > r) --currentReport_;
  RebuildNameList();
  Changed();
}

// The emptied report gets the highest number and becomes current, and later reports move down by
// one, so report numbers held by a caller must be looked up again.
void TReporter::ClearReport(int32_t r) {
  if (!ValidReport(r)) return;
  const std::string name = GetReportName(r);
  DeleteReport(r);
  AddReport(name);
}

// Fills two parallel lists: reports 1 "walls" and 2 "Beams" give the names "Beams", "walls" and
// the numbers 2, 1. Names are read once before sorting, and the stable sort leaves equal names in
// report order.
void TReporter::RebuildNameList() {
  const int32_t n = ReportCount();
  std::vector<std::string> names(static_cast<size_t>(n));
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t r = 1; r <= n; ++r) {
    names[size_t(r - 1)] = GetReportName(r);
    order[size_t(r - 1)] = r;
  }
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return ReporterNameBefore(names[size_t(a - 1)], names[size_t(b - 1)]);
  });
  sortedNames_.clear();
  for (int32_t r : order) sortedNames_.push_back(names[size_t(r - 1)]);
  sortedIndex_ = std::move(order);
}

int32_t TReporter::GetReportByOrder(int32_t i) const {
  if (i < 1 || i > int32_t(sortedIndex_.size())) return 0;
  return sortedIndex_[size_t(i - 1)];
}

void TReporter::FillReportMenu(TMenuItem& menu, const TNotifyEvent& onClick, int32_t groupIndex) {
  menu.Clear();
  for (size_t k = 0; k < sortedIndex_.size(); ++k) {
    auto* item = new TMenuItem(&menu);
    item->SetCaption(sortedNames_[k]);
    // The tag is the report's number, not its place in the menu, so a click handler can use it
    // directly.
    item->Tag = sortedIndex_[k];
    item->GroupIndex = groupIndex;
    item->SetRadioItem(true);
    item->SetChecked(sortedIndex_[k] == currentReport_);
    item->OnClick = onClick;
    menu.Add(item);
  }
}

// --- Items ---

int32_t TReporter::ItemCount(int32_t r) const { return ValidReport(r) ? int32_t(GetSubCount(r)) : 0; }

void TReporter::GetItem(int32_t r, int32_t i, TReportItemRec& item) const {
  item = TReportItemRec{};
  // Zeroed again in case a failed read left something in the record.
  if (!ValidReport(r) || !GetSubItem(r, i, &item)) item = TReportItemRec{};
}

TReportItemRec TReporter::GetItem(int32_t r, int32_t i) const {
  TReportItemRec item;
  GetItem(r, i, item);
  return item;
}

// A missing item reads as kind 0, which is also rikPageBreak, so callers that must tell them apart
// check the position against ItemCount first.
TReportItemKind TReporter::GetItemKind(int32_t r, int32_t i) const {
  return TReportItemKind(GetItem(r, i).Kind);
}

int32_t TReporter::GetItemKey(int32_t r, int32_t i) const { return GetItem(r, i).Key; }

void TReporter::PutItem(int32_t r, int32_t i, const TReportItemRec& item) {
  if (!ValidReport(r) || i < 1) return;
  const TReportItemRec clean = ReporterCleanItem(item);
  PutSubItem(r, i, &clean);
  Changed();
}

int32_t TReporter::CountItemsOfKind(int32_t r, TReportItemKind kind) const {
  int32_t n = 0;
  for (int32_t i = 1; i <= ItemCount(r); ++i)
    if (GetItemKind(r, i) == kind) ++n;
  return n;
}

void TReporter::AppendItem(int32_t r, const TReportItemRec& item) {
  if (!ValidReport(r)) return;
  const TReportItemRec clean = ReporterCleanItem(item);
  AddSubItem(r, &clean);
  Changed();
}

// The result is the report count, not the new item's position.
int32_t TReporter::InsertItem(int32_t r, int32_t p, const TReportItemRec& item) {
  if (!ValidReport(r)) return ReportCount();
  const int32_t n = ItemCount(r);
  const TReportItemRec clean = ReporterCleanItem(item);
  if (p < n) {
    std::vector<TReportItemRec> run(size_t(n) + 1);
    GetSubItems(r, run.data());
    const size_t at = size_t(std::max(p, 0));
    // The tail moves from its end backwards because source and target overlap. With three items
    // and p = 1, items 2 and 3 become 3 and 4, and the new one takes place 2.
    std::move_backward(run.begin() + std::ptrdiff_t(at), run.begin() + n, run.begin() + n + 1);
    run[at] = clean;
    SetSubItems(r, n + 1, run.data());
  } else {
    AddSubItem(r, &clean);
  }
  Changed();
  return ReportCount();
}

int32_t TReporter::AddPageBreak(int32_t r, int32_t p) {
  TReportItemRec item{};
  item.Kind = rikPageBreak;
  return InsertItem(r, p, item);
}

void TReporter::DeleteItem(int32_t r, int32_t i) {
  if (!ValidReport(r) || i < 1 || i > ItemCount(r)) return;
  const TReportItemRec item = GetItem(r, i);
  const TReportItemKind kind = TReportItemKind(item.Kind);
  // An item whose key has no record in its manager is removed alone, without touching records or
  // other keys.
  if (kind != rikPageBreak && item.Key >= 1 && item.Key <= RecordCount(kind)) {
    DeleteRecord(kind, item.Key);
    // With text record 2 of 4 deleted, the items holding keys 3 and 4 must now hold 2 and 3, or
    // they would show the wrong text.
    ShiftItemKeys(kind, item.Key);
  }
  DeleteSubItems(r, i, 1);
  Changed();
}

void TReporter::DeleteItemsOfKind(TReportItemKind kind, int32_t r) {
  // Runs from the end because each deletion moves the later items down by one.
  for (int32_t i = ItemCount(r); i >= 1; --i)
    if (GetItemKind(r, i) == kind) DeleteItem(r, i);
}

// The record is already gone from its manager, so only the items and keys are dealt with here;
// DeleteRecord would take a second record.
void TReporter::RemoveItemsOfRecord(TReportItemKind kind, int32_t key) {
  for (int32_t r = 1; r <= ReportCount(); ++r)
    for (int32_t i = ItemCount(r); i >= 1; --i) {
      const TReportItemRec item = GetItem(r, i);
      if (item.Kind == kind && item.Key == key) DeleteSubItems(r, i, 1);
    }
  ShiftItemKeys(kind, key);
  Changed();
}

// Walks the item store directly, which covers all reports in one pass. It gives no change notice
// itself; the methods here that call it do so afterwards.
void TReporter::ShiftItemKeys(TReportItemKind kind, int32_t key) {
  TSwapFile& items = DataStore();
  const int64_t n = items.Count();
  TReportItemRec item;
  for (int64_t j = 1; j <= n; ++j) {
    items.Get(j, &item);
    if (item.Kind != kind || item.Key <= key) continue;
    --item.Key;
    items.Put(j, &item);
  }
}

void TReporter::CopyItem(int32_t r, int32_t i, int32_t r2) {
  if (!ValidReport(r) || !ValidReport(r2)) return;
  if (i == 0) {
    // Each copy within the report lands right after its source, so the
    // next source lies two places further on.
    const int32_t n = ItemCount(r);
    // The count is taken beforehand so that the copies are not copied in turn. Items A, B, C
    // copied within their report are read at 1, 3 and 5 and give A, A, B, B, C, C.
    for (int32_t k = 1, at = 1; k <= n; ++k, at += r2 == r ? 2 : 1) CopyItem(r, at, r2);
    return;
  }
  if (i < 1 || i > ItemCount(r)) return;
  TReportItemRec item = GetItem(r, i);
  const TReportItemKind kind = TReportItemKind(item.Kind);
  if (kind != rikPageBreak) {
    if (item.Key < 1 || item.Key > RecordCount(kind)) return;
    // The copy needs its own record, since CheckLoaded refuses a file in which two items share
    // one. If the record cannot be copied, no item is added.
    const int32_t key = CopyRecord(kind, item.Key);
    if (key == 0) return;
    item.Key = key;
  }
  if (r2 == r) InsertItem(r, i, item);
  else AppendItem(r2, item);
}

// Within one report the item ends at position p; in another report it lands after position p. The
// old entry is removed with DeleteSubItems, not DeleteItem, because the record lives on under the
// moved item.
void TReporter::MoveItem(int32_t r, int32_t i, int32_t p, int32_t r2) {
  if (r2 == r && p == i) return;
  if (!ValidReport(r) || !ValidReport(r2) || i < 1 || i > ItemCount(r)) return;
  const TReportItemRec item = GetItem(r, i);
  if (r2 == r && i >= p) {
    InsertItem(r, p - 1, item);
    // The insertion before the source has pushed it one place on. Moving item 4 to 2 inserts at 2
    // and deletes at 5.
    DeleteSubItems(r, i + 1, 1);
  } else if (r2 == r) {
    InsertItem(r, p, item);
    // Here the insertion lies behind the source, which keeps its number. Moving item 2 to 4
    // inserts at 5, and deleting 2 brings the item to 4.
    DeleteSubItems(r, i, 1);
  } else {
    InsertItem(r2, p, item);
    DeleteSubItems(r, i, 1);
  }
  Changed();
}

void TReporter::MoveAllItems(int32_t r, int32_t r2) {
  if (r == r2 || !ValidReport(r) || !ValidReport(r2)) return;
  // Taking the first item each time and appending it keeps the order.
  for (int32_t n = ItemCount(r); n > 0; --n) MoveItem(r, 1, ItemCount(r2), r2);
}

// --- Captions ---

std::string TReporter::GetItemCaption(int32_t r, int32_t i) const {
  const TReportItemRec item = GetItem(r, i);
  switch (item.Kind) {
    case rikPageBreak:
      // The range check is needed because a missing item also reads as a page break.
      return ItemCount(r) >= i && i >= 1 ? "------------- " + ProgramText(kReporterTextPageBreak) + " -------------"
                                         : std::string();
    default: return RecordCaption(TReportItemKind(item.Kind), item.Key);
  }
}

// --- Model file ---

void TReporter::Clear() {
  TLongIndexFile::Clear();
  ClearManagers();
  sortedNames_.clear();
  sortedIndex_.clear();
  currentReport_ = 0;
  loadFailed_ = false;
  loadError_.clear();
}

// Checks that runs lie inside the item store without overlapping and that keys name existing
// records. Records that no item uses pass, as DeleteReport leaves such records behind.
bool TReporter::CheckLoaded() const {
  const int64_t total = SubItemTotal();
  std::vector<uint8_t> owned(size_t(total), 0);
  std::vector<std::vector<uint8_t>> keys(4);
  for (int k = 1; k <= 3; ++k) keys[size_t(k)].assign(size_t(std::max(RecordCount(TReportItemKind(k)), 0)) + 1, 0);
  TReportRec rec{};
  for (int32_t r = 1; r <= ReportCount(); ++r) {
    TLongIndexFile::GetItem(r, &rec);
    if (rec.Count < 0) return false;
    if (rec.Count == 0) continue;
    // Written as a 64-bit subtraction so that large values cannot overflow. With 10 items in all,
    // First 8 and Count 3 compare 7 with 7 and pass; Count 4 compares 7 with 6 and fails.
    if (rec.First < 1 || int64_t(rec.First) - 1 > total - int64_t(rec.Count)) return false;
    for (int64_t j = rec.First; j < int64_t(rec.First) + rec.Count; ++j) {
      // Two reports never share an item.
      if (owned[size_t(j - 1)]) return false;
      owned[size_t(j - 1)] = 1;
      TReportItemRec item{};
      DataStore().Get(j, &item);
      // Must come before the kind is used as an index into keys.
      if (item.Kind > rikPicture) return false;
      if (item.Kind == rikPageBreak) continue;
      // Every record belongs to one item alone.
      std::vector<uint8_t>& used = keys[item.Kind];
      if (item.Key < 1 || size_t(item.Key) >= used.size() || used[size_t(item.Key)]) return false;
      used[size_t(item.Key)] = 1;
    }
  }
  return true;
}

bool TReporter::LoadFromModelFile(TPackedFile& file) {
  Clear();
  const int64_t reports = file.GetBlockSize(kReporterReportBlock);
  const int64_t items = file.GetBlockSize(kReporterItemBlock);
  // Blocks must hold whole records: 114 bytes are two reports of 57, while 115 are refused before
  // anything is read.
  bool ok = reports % int64_t(sizeof(TReportRec)) == 0 && items % int64_t(sizeof(TReportItemRec)) == 0;
  if (ok) {
    TLongIndexFile::LoadFromPacked(file, kReporterReportBlock, kReporterItemBlock);
    // The managers load first because CheckLoaded compares the keys with their record counts.
    ok = LoadManagers(file) && CheckLoaded();
    if (!ok && loadError_.empty()) loadError_ = ProgramText(kReporterTextDamaged);
  } else {
    loadError_ = ProgramText(kReporterTextDamaged);
  }
  if (!ok) {
    // Clear empties the error text and resets the failure flag, so the text is saved before it and
    // both are set after it.
    const std::string error = loadError_;
    Clear();
    loadFailed_ = true;
    loadError_ = error;
    return false;
  }
  // What the reserved bytes held is not kept.
  TReportRec rec{};
  for (int32_t r = 1; r <= ReportCount(); ++r) {
    TLongIndexFile::GetItem(r, &rec);
    std::memset(rec.Reserved, 0, sizeof rec.Reserved);
    TLongIndexFile::PutItem(r, &rec);
  }
  TReportItemRec item{};
  for (int64_t j = 1; j <= SubItemTotal(); ++j) {
    DataStore().Get(j, &item);
    const TReportItemRec clean = ReporterCleanItem(item);
    DataStore().Put(j, &clean);
  }
  RebuildNameList();
  ImagesFolder.clear();
  file.ReadStringBlock(kReporterFolderBlock, ImagesFolder);
  if (ImagesFolder.empty()) ImagesFolder = database_->GetImagesFolder();
  currentReport_ = ReportCount() > 0 ? 1 : 0;
  return true;
}

void TReporter::SaveToModelFile(TPackedFile& file) {
  TLongIndexFile::SaveToPacked(file, kReporterReportBlock, kReporterItemBlock);
  SaveManagers(file);
  // With no folder the block is deleted, so that a path saved earlier does not come back at the
  // next load.
  if (!ImagesFolder.empty()) file.WriteBlock(kReporterFolderBlock, ImagesFolder.data(), int64_t(ImagesFolder.size()));
  else file.DeleteBlock(kReporterFolderBlock);
}

void TReporter::RemoveEmptyImagesFolder() {
  const std::string folder = database_->GetImagesFolder();
  std::vector<sys::ScanEntry> entries;
  // A folder that cannot be listed is left alone, as is one that holds anything.
  if (!sys::ReadFolderNoFollow(folder, entries) || !entries.empty()) return;
  std::error_code error;
  std::filesystem::remove(folder, error);
}

void TReporter::Changed() {
  database_->Changed(TDBChangeSet{ckModified});
  modified_ = true;
}

// --- Access ---

TReporter* ModelReporter(const TKorvDataBase& database) {
  // Gives nullptr when the database has no report store or one of another class.
  return dynamic_cast<TReporter*>(database.ReportStore());
}

void InstallReportStore() {
  owners::ReportStoreFactory = [](TKorvDataBase& db) -> std::unique_ptr<TReportStoreOwner> {
    return std::make_unique<TReporter>(db);
  };
}
