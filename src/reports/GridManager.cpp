/*
 * Keeps a model's table snapshots: one fixed-size record per snapshot, whose keys point into side
 * stores for member sets, texts and entity lists. Numbers and keys start at 1, and key 0 means no
 * entry. AddSnapshot and CopySnapshot fill the stores, and LoadGrid rebuilds a table from them on
 * demand, caching it in grids_, which runs parallel to the records. A rebuild changes the model's
 * selection, shown parts, envelope flags and element filter, so a TGridRunState must be made
 * before it to put them back. Removed or renumbered entities are passed on to the sets, and
 * loading from the model file refuses inconsistent data.
 */
#include "reports/GridManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/SysDirScan.h"
#include "platform/system/SysFileOps.h"
#include "platform/system/SysFiles.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Strings.h"
#include "reports/TableFactory.h"
#include "results/store/TeherKapcsObj.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/KorvGrid.h"
#include "ui/controls/SajatGrid.h"

namespace {

// The side stores in the order a deleted snapshot gives up its entries.
enum TGridManagerSide : size_t {
  gmsPartSet, gmsCaseSet, gmsComponentSet, gmsRemark, gmsFileName, gmsTitle, gmsMaterialSet, gmsSectionSet,
  // The entity lists have to stay last: the switches over a side send whatever is not a named
  // store to their default case, which computes side - gmsEntity0 as the list kind.
  gmsEntity0, gmsSideCount = gmsEntity0 + kGridListKinds,
};

// Where each side store's key stands in the record.
size_t GridManagerKeyOffset(size_t side) {
  switch (side) {
    case gmsPartSet: return offsetof(TSnapshotRec, PartSet);
    case gmsCaseSet: return offsetof(TSnapshotRec, CaseSet);
    case gmsComponentSet: return offsetof(TSnapshotRec, ComponentSet);
    case gmsRemark: return offsetof(TSnapshotRec, RemarkKey);
    case gmsFileName: return offsetof(TSnapshotRec, FileKey);
    case gmsTitle: return offsetof(TSnapshotRec, TitleKey);
    case gmsMaterialSet: return offsetof(TSnapshotRec, MaterialSet);
    case gmsSectionSet: return offsetof(TSnapshotRec, SectionSet);
    // The entity list keys are consecutive 4-byte integers, so kind 2 stands 8 bytes after the
    // start of EntityLists.
    default: return offsetof(TSnapshotRec, EntityLists) + 4 * (side - gmsEntity0);
  }
}

// The index block of each side store in the model file (the data block follows).
uint16_t GridManagerSideBlock(size_t side) {
  switch (side) {
    case gmsTitle: return 624;
    case gmsRemark: return 626;
    case gmsFileName: return 628;
    case gmsPartSet: return 630;
    case gmsCaseSet: return 632;
    case gmsComponentSet: return 634;
    case gmsMaterialSet: return 636;
    case gmsSectionSet: return 638;
    // Each store takes a pair of blocks, so kind 3 has its index in 646 and its data in 647. These
    // numbers are the file layout: changing one makes saved models unreadable for that store.
    default: return uint16_t(640 + 2 * (side - gmsEntity0));
  }
}

// Reaching a key through its offset lets one loop over the sides handle all stores alike, instead
// of naming each field. It relies on each key being a 4-byte integer.
int32_t GridManagerGetKey(const TSnapshotRec& rec, size_t side) {
  int32_t key;
  std::memcpy(&key, reinterpret_cast<const uint8_t*>(&rec) + GridManagerKeyOffset(side), 4);
  return key;
}

void GridManagerSetKey(TSnapshotRec& rec, size_t side, int32_t key) {
  std::memcpy(reinterpret_cast<uint8_t*>(&rec) + GridManagerKeyOffset(side), &key, 4);
}

// Stores the members as one new entry and returns its 1-based key, or 0 without touching the store
// when there are none. Duplicates are dropped after sorting, so {5, 2, 5} is stored as {2, 5}.
int32_t GridManagerAddList(TBoolIndex& store, std::vector<int32_t> members) {
  if (members.empty()) return 0;
  std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
  // The index record is added zeroed and AddSubItems then attaches the run of members to it, so
  // the two calls belong together in this order.
  std::vector<uint8_t> head(8, 0);
  const int64_t i = store.Add(head.data());
  store.AddSubItems(i, int64_t(members.size()), members.data());
  return int32_t(i);
}

// Index + offset of every true flag.
std::vector<int32_t> GridManagerFlagMembers(const std::vector<bool>& flags, int32_t offset) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) out.push_back(int32_t(i) + offset);
  return out;
}

// An out-of-range key, 0 included, reads as an empty set. The result is sorted here whatever order
// the store holds, because BuildGrid looks members up with a binary search.
std::vector<int32_t> GridManagerMembers(const TBoolIndex& store, int32_t key) {
  std::vector<int32_t> out;
  if (key < 1 || key > store.Count()) return out;
  out.resize(size_t(store.GetSubCount(key)));
  if (!out.empty()) store.GetSubItems(key, out.data());
  std::sort(out.begin(), out.end());
  return out;
}

// Flags [0, length): flag m - offset for every member m inside.
std::vector<bool> GridManagerArray(const std::vector<int32_t>& members, int64_t length, int32_t offset) {
  std::vector<bool> out(size_t(std::max<int64_t>(length, 0)), false);
  for (int32_t m : members) {
    const int64_t at = int64_t(m) - offset;
    if (at >= 0 && at < length) out[size_t(at)] = true;
  }
  return out;
}

std::string GridManagerText(const TSwapString& store, int32_t key) {
  if (key < 1 || key > store.Count()) return {};
  return store.GetString(key);
}

std::string GridManagerBareName(const std::string& name) {
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Folds the letters A to Z only; other bytes, such as those of accented letters, stay as they are
// and so still compare by exact value.
std::string GridManagerLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The position in this array plus one is the table kind that GetTableKind returns and
// NewTableFileName accepts, so the order matters.
const char* const kGridManagerPrefixes[4] = {"Col", "Beam", "Steel", "Joint"};

// Selection of entity kind k: number of entities, read, write.
int64_t GridManagerKindCount(TKorvDataBase& db, int32_t kind) {
  switch (kind) {
    case glNodes: return db.Nodes().Count();
    // Line elements and lines are both counted in Lines(). They differ only in the flag word:
    // GridManagerSelected and GridManagerSelect use the second one for line elements and the first
    // one for lines.
    case glLineElements:
    case glLines: return db.Lines().Count();
    case glInterfaces: return db.Interfaces().Count();
    case glSurfaces: return db.Surfaces().Count();
    case glDomains: return db.Domains().Count();
    case glSupports: return db.Supports().Count();
    case glSteelParams: return db.SteelParams().Count();
    case glReferences: return db.References().Count();
    default: return 0;
  }
}

bool GridManagerSelected(TKorvDataBase& db, int32_t kind, int64_t i) {
  switch (kind) {
    case glNodes: return db.Nodes().HasFlag(i, kFlagsSelected);
    case glLineElements: return db.Lines().HasFlag2(i, kFlagsSelected);
    case glLines: return db.Lines().HasFlag(i, kFlagsSelected);
    case glInterfaces: return db.Interfaces().HasFlag(i, kFlagsSelected);
    case glSurfaces: return db.Surfaces().HasFlag(i, kFlagsSelected);
    case glDomains: return db.Domains().HasFlag(i, kFlagsSelected);
    case glSupports: return db.Supports().HasFlag(i, kFlagsSelected);
    case glSteelParams: return db.SteelParams().IsSelected(i);
    case glReferences: return db.References().HasFlag(i, kFlagsSelected);
    default: return false;
  }
}

void GridManagerSelect(TKorvDataBase& db, int32_t kind, int64_t i, bool on) {
  switch (kind) {
    case glNodes: db.Nodes().SetFlag(i, kFlagsSelected, on); break;
    case glLineElements: db.Lines().SetFlag2(i, kFlagsSelected, on); break;
    case glLines: db.Lines().SetFlag(i, kFlagsSelected, on); break;
    case glInterfaces: db.Interfaces().SetFlag(i, kFlagsSelected, on); break;
    case glSurfaces: db.Surfaces().SetFlag(i, kFlagsSelected, on); break;
    case glDomains: db.Domains().SetFlag(i, kFlagsSelected, on); break;
    case glSupports: db.Supports().SetFlag(i, kFlagsSelected, on); break;
    case glSteelParams: db.SteelParams().SetFlag(i, kFlagsSelected, on); break;
    case glReferences: db.References().SetFlag(i, kFlagsSelected, on); break;
    default: break;
  }
}

// The largest member a side store may hold for the model (0: no limit).
int64_t GridManagerMemberLimit(TKorvDataBase* db, size_t side) {
  if (!db) return 0;
  switch (side) {
    case gmsPartSet: return db->Parts().Count();
    case gmsMaterialSet: return db->Materials().Count();
    case gmsSectionSet: return db->Sections().Count();
    case gmsCaseSet:
    case gmsComponentSet: return 0;
    default: return side >= gmsEntity0 ? GridManagerKindCount(*db, int32_t(side - gmsEntity0)) : 0;
  }
}

// Sets whose members are numbers of the model's own entities.
bool GridManagerHasLimit(size_t side) {
  return side == gmsPartSet || side == gmsMaterialSet || side == gmsSectionSet || side >= gmsEntity0;
}

bool GridManagerIsSet(size_t side) { return side != gmsRemark && side != gmsFileName && side != gmsTitle; }

}  // namespace

// Maps the report's table kinds to list kinds. An unmatched kind gives -1, which the list
// functions reject by their range check.
int32_t GridListKindOf(owners::TReportTableKind kind) {
  switch (kind) {
    case owners::kReportNodes: return glNodes;
    case owners::kReportLines: return glLines;
    case owners::kReportLineElements: return glLineElements;
    case owners::kReportInterfaces: return glInterfaces;
    case owners::kReportSurfaces: return glSurfaces;
    case owners::kReportDomains: return glDomains;
    case owners::kReportSupports: return glSupports;
    case owners::kReportSteelParams: return glSteelParams;
    case owners::kReportReferences: return glReferences;
  }
  return -1;
}

// Copies no more than the record can hold and leaves the rest zero, so a shorter byte run gives a
// record whose missing keys read as 0, meaning no entry.
TSnapshotRec SnapshotRecFromBytes(const std::vector<uint8_t>& bytes) {
  TSnapshotRec rec;
  std::memset(&rec, 0, sizeof rec);
  std::memcpy(&rec, bytes.data(), std::min(bytes.size(), sizeof rec));
  return rec;
}

// ---------------------------------------------------------------------------
// The state a rebuild changes

struct TGridRunState::TSaved {
  // Selection and part arrays hold one slot more than there are entities, so entity i sits at
  // index i and slot 0 is unused. The envelope arrays have no spare slot: flag i sits at i - 1.
  std::array<std::vector<uint8_t>, kGridListKinds> selection;
  std::vector<uint8_t> partsShown;
  bool partsDisplay = false;
  std::array<std::vector<uint8_t>, 2> envelope;
  // Tells Restore which way to go: with no filter at capture time the fields below keep their
  // defaults and are not used, and a filter found later is taken away instead.
  bool hadFilter = false;
  uint8_t startingSet = 0;
  std::vector<bool> materialChecked, sectionChecked;
  double rangeLow = 0, rangeHigh = 0;
  float thicknessLow = 0, thicknessHigh = 0;
  bool lengthCriterion = false, thicknessCriterion = false;
  std::vector<uint8_t> lineFlags, surfaceFlags, domainFlags, memberFlags;
};

// Captures the whole state at construction, before a rebuild touches it. Entities are remembered
// by number, not by identity, so the model should not be renumbered while this object lives.
TGridRunState::TGridRunState(TKorvDataBase& db, const TGridManagerLink& link)
    : db_(db), link_(link), saved_(std::make_unique<TSaved>()) {
  TSaved& s = *saved_;
  for (int32_t k = 0; k < kGridListKinds; ++k) {
    const int64_t n = GridManagerKindCount(db, k);
    s.selection[size_t(k)].resize(size_t(n + 1), 0);
    for (int64_t i = 1; i <= n; ++i) s.selection[size_t(k)][size_t(i)] = GridManagerSelected(db, k, i) ? 1 : 0;
  }
  const TDBReszletObj& parts = db.Parts();
  s.partsShown.resize(size_t(parts.Count() + 1), 0);
  for (int64_t p = 1; p <= parts.Count(); ++p) s.partsShown[size_t(p)] = parts.Shown(p) ? 1 : 0;
  // The link's callbacks are optional; without one the display state is recorded as off, and
  // Restore then leaves the display alone.
  s.partsDisplay = link.PartsDisplay ? link.PartsDisplay() : false;
  for (size_t k = 0; k < 2; ++k) {
    const TTeherKapcsObj& flags = db.EnvelopeFlags(k == 1);
    s.envelope[k].resize(size_t(flags.Count()));
    for (int64_t i = 1; i <= flags.Count(); ++i) s.envelope[k][size_t(i - 1)] = flags.GetValue(i) ? 1 : 0;
  }
  if (const TKorvFilter* f = ModelFilter(db)) {
    s.hadFilter = true;
    s.startingSet = f->StartingSet;
    s.materialChecked = f->MaterialChecked;
    s.sectionChecked = f->SectionChecked;
    s.rangeLow = f->RangeLow;
    s.rangeHigh = f->RangeHigh;
    s.thicknessLow = f->ThicknessLow;
    s.thicknessHigh = f->ThicknessHigh;
    s.lengthCriterion = f->LengthCriterion;
    s.thicknessCriterion = f->ThicknessCriterion;
    s.lineFlags = f->LineFlags();
    s.surfaceFlags = f->SurfaceFlags();
    s.domainFlags = f->DomainFlags();
    s.memberFlags = f->MemberFlags();
  }
}

// Leaving the scope puts the state back even on an early return, so a caller needs Restore only to
// do it sooner.
TGridRunState::~TGridRunState() { Restore(); }

void TGridRunState::Restore() {
  if (!saved_) return;
  const TSaved& s = *saved_;
  for (int32_t k = 0; k < kGridListKinds; ++k) {
    // Only numbers that exist both now and in the saved arrays are handled: entities added since
    // keep their present selection. The -1 takes off the unused slot 0.
    const int64_t n = std::min<int64_t>(GridManagerKindCount(db_, k), int64_t(s.selection[size_t(k)].size()) - 1);
    for (int64_t i = 1; i <= n; ++i) {
      const bool was = s.selection[size_t(k)][size_t(i)] != 0;
      // Writing only where the flag differs spares the model needless changes.
      if (GridManagerSelected(db_, k, i) != was) GridManagerSelect(db_, k, i, was);
    }
  }
  TDBReszletObj& parts = db_.Parts();
  const int64_t np = std::min<int64_t>(parts.Count(), int64_t(s.partsShown.size()) - 1);
  for (int64_t p = 1; p <= np; ++p)
    if (parts.Shown(p) != (s.partsShown[size_t(p)] != 0)) parts.SetShown(p, s.partsShown[size_t(p)] != 0);
  if (link_.SetPartsDisplay && link_.PartsDisplay && link_.PartsDisplay() != s.partsDisplay)
    link_.SetPartsDisplay(s.partsDisplay);
  for (size_t k = 0; k < 2; ++k) {
    TTeherKapcsObj& flags = db_.EnvelopeFlags(k == 1);
    const int64_t n = std::min<int64_t>(flags.Count(), int64_t(s.envelope[k].size()));
    for (int64_t i = 1; i <= n; ++i) {
      const bool was = s.envelope[k][size_t(i - 1)] != 0;
      if (flags.GetValue(i) != was) flags.SetValue(i, was);
    }
  }
  if (!s.hadFilter) {
    // The rebuild made the filter; the program makes its own when it needs one.
    if (ModelFilter(db_)) db_.TakeElementFilter();
  } else if (TKorvFilter* f = ModelFilter(db_)) {
    f->StartingSet = s.startingSet;
    f->MaterialChecked = s.materialChecked;
    f->SectionChecked = s.sectionChecked;
    f->RangeLow = s.rangeLow;
    f->RangeHigh = s.rangeHigh;
    f->ThicknessLow = s.thicknessLow;
    f->ThicknessHigh = s.thicknessHigh;
    f->LengthCriterion = s.lengthCriterion;
    f->ThicknessCriterion = s.thicknessCriterion;
    f->RestoreFlags(s.lineFlags, s.surfaceFlags, s.domainFlags, s.memberFlags);
  }
  // Dropping the saved state makes a further Restore, including the one in the destructor, do
  // nothing; otherwise it would undo changes made after the first one.
  saved_.reset();
}

// ---------------------------------------------------------------------------
// The manager

TGridManager::TGridManager(TKorvDataBase* database, TGridManagerLink link) : db_(database), link_(std::move(link)) {
  // The snapshot records are the index of this object's own store, and their data are column flags
  // of one byte each. The set stores below have 8-byte index records and 4-byte members, the text
  // stores 8-byte index records and single bytes. LoadFromModelFile checks block sizes against the
  // same numbers, so change both together.
  CreatePaged(int32_t(kTableSnapshotSize), 256, 1, 4096);
  auto makeSet = [] {
    auto s = std::make_unique<TBoolIndex>();
    s->CreatePaged(8, 256, 4, 1024);
    return s;
  };
  auto makeText = [] {
    auto s = std::make_unique<TSwapString>();
    s->CreatePaged(8, 256, 1, 4096);
    return s;
  };
  partSets_ = makeSet();
  caseSets_ = makeSet();
  componentSets_ = makeSet();
  materialSets_ = makeSet();
  sectionSets_ = makeSet();
  for (auto& e : entityLists_) e = makeSet();
  titles_ = makeText();
  remarks_ = makeText();
  fileNames_ = makeText();
}

TGridManager::~TGridManager() = default;

// Gives the store for a side as its common base type. Callers that cast the result down must know
// the side: only remark, file name and title are TSwapString stores, the others are TBoolIndex.
// Being const it still hands out a writable store, since constness does not reach through the
// pointers.
TIndexedFile& TGridManager::Side(size_t side) const {
  switch (side) {
    case gmsPartSet: return *partSets_;
    case gmsCaseSet: return *caseSets_;
    case gmsComponentSet: return *componentSets_;
    case gmsRemark: return *remarks_;
    case gmsFileName: return *fileNames_;
    case gmsTitle: return *titles_;
    case gmsMaterialSet: return *materialSets_;
    case gmsSectionSet: return *sectionSets_;
    default: return *entityLists_[side - gmsEntity0];
  }
}

void TGridManager::Touch() {
  if (link_.Changed) link_.Changed();
}

// Clears the record before checking the number, so a caller that ignores the result works on
// zeroed fields and not on leftovers.
bool TGridManager::GetInfo(int32_t s, TSnapshotRec& record) const {
  std::memset(&record, 0, sizeof record);
  if (s < 1 || s > Count()) return false;
  return GetItem(s, &record);
}

int32_t TGridManager::AddSnapshot(const TSnapshotRec& record, const TGridInfoRec& info, const std::string& title,
                                  const std::string& remark, const std::string& fileName) {
  TSnapshotRec rec = record;
  // The incoming record may carry the flag run and cache slots of another table; they are cleared
  // since this snapshot gets its own.
  rec.FirstFlag = 0;
  rec.ColumnCount = 0;
  std::memset(rec.CacheSlot, 0, sizeof rec.CacheSlot);
  rec.PartSet = GridManagerAddList(*partSets_, info.ViewParts);
  // The position in this array is the list kind used as index into EntityLists and entityLists_,
  // so the order has to follow the gl constants.
  const std::vector<int32_t>* lists[kGridListKinds] = {&info.Nodes,      &info.LineElements,    &info.Lines,
                                                       &info.Interfaces, &info.SurfaceElements, &info.Domains,
                                                       &info.Supports,   &info.SteelRecords,    &info.References};
  for (int32_t k = 0; k < kGridListKinds; ++k)
    rec.EntityLists[k] = GridManagerAddList(*entityLists_[size_t(k)], *lists[k]);
  rec.CaseSet = GridManagerAddList(*caseSets_, info.CaseRelations);
  rec.ComponentSet = GridManagerAddList(*componentSets_, GridManagerFlagMembers(info.MinMaxFlags, 0));
  // Material and section sets are stored only when the rows come from the filter. Otherwise their
  // keys are zeroed, since the passed record may hold keys that belong to other entries.
  if (rec.RowsFromFilter) {
    rec.MaterialSet = GridManagerAddList(*materialSets_, GridManagerFlagMembers(info.MaterialFlags, 1));
    rec.SectionSet = GridManagerAddList(*sectionSets_, GridManagerFlagMembers(info.SectionFlags, 1));
  } else {
    rec.MaterialSet = rec.SectionSet = 0;
  }
  rec.TitleKey = title.empty() ? 0 : int32_t(titles_->Add(title));
  rec.RemarkKey = remark.empty() ? 0 : int32_t(remarks_->Add(remark));
  // Only the last part of the path is kept, after the last slash or backslash, because the file is
  // later looked for in the model's images folder: "a/b/Col0001.tbl" is stored as "Col0001.tbl".
  const std::string bare = GridManagerBareName(fileName);
  rec.FileKey = bare.empty() ? 0 : int32_t(fileNames_->Add(bare));
  const int64_t s = Add(&rec);
  if (!info.ColumnVisibility.empty()) AddSubItems(s, int64_t(info.ColumnVisibility.size()), info.ColumnVisibility.data());
  // The record is read back because the store keeps the start and length of the flag run inside
  // it. Writing the local rec again would put the values from before the run over them.
  TSnapshotRec added;
  GetInfo(int32_t(s), added);
  added.ColumnCount = int32_t(info.ColumnVisibility.size());
  PutItem(s, &added);
  // Keeps one grid slot per snapshot; the new slot is empty until LoadGrid fills it.
  grids_.resize(size_t(Count()));
  Touch();
  return int32_t(s);
}

int32_t TGridManager::AddSnapshot(const TTableSnapshot& snapshot, const std::string& remark,
                                  const std::string& fileName) {
  return AddSnapshot(SnapshotRecFromBytes(snapshot.Record), snapshot.Info, snapshot.Title, remark, fileName);
}

// Makes a deep copy: each side entry is duplicated and the copy gets the new keys. Two snapshots
// must not share an entry, because deleting one would remove the entry under the other, and
// CheckLoaded refuses a file in which they do. Returns 0 for an unknown snapshot.
int32_t TGridManager::CopySnapshot(int32_t s) {
  TSnapshotRec rec;
  if (!GetInfo(s, rec)) return 0;
  for (size_t side = 0; side < gmsSideCount; ++side) {
    const int32_t key = GridManagerGetKey(rec, side);
    TIndexedFile& store = Side(side);
    // A key that points at no entry is cleared in the copy rather than carried over.
    if (key < 1 || key > store.Count()) {
      GridManagerSetKey(rec, side, 0);
      continue;
    }
    std::vector<uint8_t> head(8, 0);
    const int64_t n = store.GetSubCount(key);
    // Items are copied as raw bytes of the data store's record size, so one path serves both the
    // sets and the texts: 5 members of 4 bytes take 20 bytes, 5 characters take 5.
    std::vector<uint8_t> run(size_t(n) * size_t(store.DataStore().RecordSize()));
    if (n > 0) store.GetSubItems(key, run.data());
    const int64_t copy = store.Add(head.data());
    if (n > 0) store.AddSubItems(copy, n, run.data());
    GridManagerSetKey(rec, side, int32_t(copy));
  }
  const std::vector<uint8_t> flags = GetColumnCodes(s);
  rec.FirstFlag = 0;
  rec.ColumnCount = 0;
  std::memset(rec.CacheSlot, 0, sizeof rec.CacheSlot);
  const int64_t c = Add(&rec);
  if (!flags.empty()) AddSubItems(c, int64_t(flags.size()), flags.data());
  TSnapshotRec added;
  GetInfo(int32_t(c), added);
  added.ColumnCount = int32_t(flags.size());
  PutItem(c, &added);
  grids_.resize(size_t(Count()));
  Touch();
  return int32_t(c);
}

// Deletes one side entry and closes the gap in the keys. Entries after the deleted one move down
// by one, so each larger key of that side is lowered: keys 2, 3 and 5 become 2, 0 and 4 when 3
// goes. Only works while each entry has a single owner. A record the caller read earlier is out of
// date afterwards.
void TGridManager::RemoveSideEntry(int32_t s, size_t side) {
  TSnapshotRec rec;
  if (!GetInfo(s, rec)) return;
  const int32_t b = GridManagerGetKey(rec, side);
  if (b <= 0) return;
  TIndexedFile& store = Side(side);
  if (b <= store.Count()) store.Delete(b);
  GridManagerSetKey(rec, side, 0);
  PutItem(s, &rec);
  for (int64_t k = 1; k <= Count(); ++k) {
    TSnapshotRec other;
    GetItem(k, &other);
    const int32_t key = GridManagerGetKey(other, side);
    if (key > b) {
      GridManagerSetKey(other, side, key - 1);
      PutItem(k, &other);
    }
  }
}

void TGridManager::DeleteSnapshot(int32_t s, bool notify) {
  if (s < 1 || s > Count()) return;
  // Side entries go first, since their keys can be read only while the record is still there.
  for (size_t side = 0; side < gmsSideCount; ++side) RemoveSideEntry(s, side);
  Delete(s);
  // Erasing the slot, rather than emptying it, shifts the later grids down together with their
  // snapshots. It also destroys the cached grid, so pointers to it from LoadGrid end here.
  if (size_t(s) <= grids_.size()) grids_.erase(grids_.begin() + (s - 1));
  grids_.resize(size_t(Count()));
  // The listener gets the number the snapshot had before the deletion; by now that number may
  // already belong to the next one.
  if (notify && link_.SnapshotRemoved) link_.SnapshotRemoved(s);
  Touch();
}

// Empties the records, the side stores and the cached grids together, as keys and slots mean
// nothing without each other. Neither the change notice nor the removal notice is sent.
void TGridManager::Clear() {
  // The base class is named because an unqualified call would come back to this method.
  TLongIndexFile::Clear();
  for (size_t side = 0; side < gmsSideCount; ++side) Side(side).Clear();
  grids_.clear();
}

// ---- Readers ----------------------------------------------------------------

std::string TGridManager::GetTitle(int32_t s) const {
  TSnapshotRec rec;
  return GetInfo(s, rec) ? GridManagerText(*titles_, rec.TitleKey) : std::string();
}

std::string TGridManager::GetRemark(int32_t s) const {
  TSnapshotRec rec;
  return GetInfo(s, rec) ? GridManagerText(*remarks_, rec.RemarkKey) : std::string();
}

std::string TGridManager::GetFileName(int32_t s) const {
  TSnapshotRec rec;
  return GetInfo(s, rec) ? GridManagerText(*fileNames_, rec.FileKey) : std::string();
}

std::vector<uint8_t> TGridManager::GetColumnCodes(int32_t s) const {
  std::vector<uint8_t> out;
  if (s < 1 || s > Count()) return out;
  out.resize(size_t(GetSubCount(s)));
  if (!out.empty()) GetSubItems(s, out.data());
  return out;
}

// Common reader of the sets: an unknown snapshot and a missing entry both give an empty list, and
// members come back in ascending order. The side has to be one of the set stores because of the
// cast.
std::vector<int32_t> TGridManager::SideSet(int32_t s, size_t side) const {
  TSnapshotRec rec;
  if (!GetInfo(s, rec)) return {};
  return GridManagerMembers(static_cast<const TBoolIndex&>(Side(side)), GridManagerGetKey(rec, side));
}

std::vector<int32_t> TGridManager::PartSet(int32_t s) const { return SideSet(s, gmsPartSet); }
std::vector<int32_t> TGridManager::CaseSet(int32_t s) const { return SideSet(s, gmsCaseSet); }
std::vector<int32_t> TGridManager::ComponentSet(int32_t s) const { return SideSet(s, gmsComponentSet); }
std::vector<int32_t> TGridManager::MaterialSet(int32_t s) const { return SideSet(s, gmsMaterialSet); }
std::vector<int32_t> TGridManager::SectionSet(int32_t s) const { return SideSet(s, gmsSectionSet); }

std::vector<int32_t> TGridManager::EntityList(int32_t s, int32_t kind) const {
  if (kind < 0 || kind >= kGridListKinds) return {};
  return SideSet(s, gmsEntity0 + size_t(kind));
}

int32_t TGridManager::FilterCount(int32_t s, int32_t kind) const { return int32_t(EntityList(s, kind).size()); }

// Compares the exact spelling, letter case included, and returns the first snapshot with that
// name. An empty name matches nothing, though snapshots without a file also read as empty; 0 means
// not found.
int32_t TGridManager::IndexOfFileName(const std::string& name) const {
  for (int32_t s = 1; s <= Count(); ++s)
    if (GetFileName(s) == name && !name.empty()) return s;
  return 0;
}

std::vector<std::pair<int32_t, std::string>> TGridManager::GetFileList() const {
  std::vector<std::pair<int32_t, std::string>> out;
  for (int32_t s = 1; s <= Count(); ++s) {
    std::string name = GetFileName(s);
    if (!name.empty()) out.emplace_back(s, std::move(name));
  }
  return out;
}

// ---- Writers ----------------------------------------------------------------

void TGridManager::SetText(int32_t s, size_t side, const std::string& text) {
  TSnapshotRec rec;
  if (!GetInfo(s, rec)) return;
  TSwapString& store = static_cast<TSwapString&>(Side(side));
  const int32_t key = GridManagerGetKey(rec, side);
  if (key >= 1 && key <= store.Count()) {
    if (text.empty()) RemoveSideEntry(s, side);
    else store.SetString(key, text);
  } else if (!text.empty()) {
    GridManagerSetKey(rec, side, int32_t(store.Add(text)));
    PutItem(s, &rec);
  }
  Touch();
}

void TGridManager::SetRemark(int32_t s, const std::string& text) { SetText(s, gmsRemark, text); }
void TGridManager::SetFileName(int32_t s, const std::string& text) { SetText(s, gmsFileName, text); }

void TGridManager::SetColumnVisible(int32_t s, int32_t column, bool visible) {
  if (s < 1 || s > Count() || column < 0 || column >= GetSubCount(s)) return;
  const uint8_t v = visible ? 1 : 0;
  // Columns are counted from 0 by the caller but sub-items from 1, hence the + 1.
  PutSubItem(s, column + 1, &v);
  Touch();
}

void TGridManager::SetTitleRequired(int32_t s, bool on) {
  TSnapshotRec rec;
  if (!GetInfo(s, rec)) return;
  rec.TitleRequired = on ? 1 : 0;
  PutItem(s, &rec);
  Touch();
}

// ---- Rebuilding the tables ------------------------------------------------

TTmrDrawGrid* TGridManager::CachedGrid(int32_t s) const {
  if (s < 1 || size_t(s) > grids_.size()) return nullptr;
  return grids_[size_t(s - 1)].get();
}

// Returns the cached table or builds it now. The manager keeps ownership: the pointer holds until
// the snapshot is deleted, or until Clear or FreeGrids. A failed build is not cached, so the next
// call tries again. lastError_ is reset on each call and stays empty when the snapshot number is
// unknown or there is no database.
TTmrDrawGrid* TGridManager::LoadGrid(int32_t s) {
  lastError_.clear();
  TSnapshotRec rec;
  if (!GetInfo(s, rec)) return nullptr;
  grids_.resize(size_t(Count()));
  if (TTmrDrawGrid* cached = CachedGrid(s)) return cached;
  std::unique_ptr<TTmrDrawGrid> grid = BuildGrid(s, rec);
  if (!grid) return nullptr;
  grids_[size_t(s - 1)] = std::move(grid);
  return grids_[size_t(s - 1)].get();
}

// Builds a table in a fixed order: create it, set the texts and cases, set the starting set and
// filter in the model, rebuild the rows, then apply the column flags. The changes made to the
// model stay after the return, on failure too.
std::unique_ptr<TTmrDrawGrid> TGridManager::BuildGrid(int32_t s, const TSnapshotRec& rec) {
  // A snapshot without a table id comes from a text file. If that file is missing or its name is
  // not a bare one, an empty grid is returned rather than an error. The column flags are not
  // applied here.
  if (rec.TableId <= 0) {
    auto grid = std::make_unique<TTmrDrawGrid>(nullptr);
    const std::string name = GetFileName(s);
    // The name is tested separately because SnapshotFileExists also answers true for a snapshot
    // that has no file.
    if (!name.empty() && SnapshotFileExists(s)) grid->LoadFromTextFile(ImagesFolder() + name);
    return grid;
  }
  if (!db_) return nullptr;
  std::unique_ptr<TTmrDrawGrid> grid =
      TableFactory ? TableFactory(rec.TableId, db_) : CreateTableGrid(rec.TableId, nullptr, db_);
  if (!grid) {
    char text[64];
    std::snprintf(text, sizeof text, "no table of id %d", int(rec.TableId));
    lastError_ = text;
    return nullptr;
  }
  grid->Title1 = GetTitle(s);
  grid->Title2 = GetRemark(s);
  grid->TitleRequired = rec.TitleRequired != 0;
  // Both casts may fail: a plain table skips the korv and result steps and takes only the texts
  // and the column flags.
  TKorvGrid* korv = dynamic_cast<TKorvGrid*>(grid.get());
  TKVEGrid* result = dynamic_cast<TKVEGrid*>(grid.get());
  if (result) {
    result->CaseMode = rec.SelectionMode;
    result->AnalysisKind = rec.AnalysisKind;
    result->CaseId = rec.CaseIndex;
    const std::vector<int32_t> cases = CaseSet(s);
    // Envelope flags are replaced only for these selection modes, with a stored case set and
    // analysis kind 1 or 2; kind 2 uses the second flag store. With an empty set the model's
    // present flags stay in force instead of all being switched off.
    if (rec.SelectionMode >= 1 && rec.SelectionMode <= 3 && !cases.empty() &&
        (rec.AnalysisKind == 1 || rec.AnalysisKind == 2)) {
      TTeherKapcsObj& flags = db_->EnvelopeFlags(rec.AnalysisKind == 2);
      for (int64_t i = 1; i <= flags.Count(); ++i)
        flags.SetValue(i, std::binary_search(cases.begin(), cases.end(), int32_t(i)));
    }
  }
  if (korv) {
    // Starting set.
    const std::vector<int32_t> parts = PartSet(s);
    bool anyList = false;
    for (int32_t k = 0; k < kGridListKinds; ++k) anyList = anyList || rec.EntityLists[k] > 0;
    uint8_t start = ssWhole;
    // Stored parts win over entity lists: if there are any, the lists are not applied to the
    // selection. With neither, the table covers the whole model.
    if (!parts.empty()) {
      start = ssCurrentPart;
      if (link_.SetPartsDisplay) link_.SetPartsDisplay(true);
      TDBReszletObj& store = db_->Parts();
      for (int64_t p = 1; p <= store.Count(); ++p)
        store.SetShown(p, std::binary_search(parts.begin(), parts.end(), int32_t(p)));
    } else {
      if (anyList) {
        start = ssSelected;
        static const int32_t order[kGridListKinds] = {glNodes,   glLines,       glLineElements, glSurfaces, glDomains,
                                                      glInterfaces, glSteelParams, glSupports,     glReferences};
        for (int32_t k : order) {
          // Only kinds with a stored list get their selection replaced, members on and others off.
          // Kinds without one keep what is selected now.
          if (rec.EntityLists[k] <= 0) continue;
          const std::vector<int32_t> members = EntityList(s, k);
          const int64_t n = GridManagerKindCount(*db_, k);
          for (int64_t i = 1; i <= n; ++i)
            GridManagerSelect(*db_, k, i, std::binary_search(members.begin(), members.end(), int32_t(i)));
        }
      }
      if (link_.SetPartsDisplay) link_.SetPartsDisplay(false);
    }
    korv->StartMode = start;
    korv->SavedStartMode = start;
    // The element filter.
    // A filter made here, or one whose arrays no longer fit the model, starts
    // from everything as the table window's does.
    const bool fresh = !ModelFilter(*db_);
    TKorvFilter& filter = EnsureModelFilter(*db_);
    if (fresh || filter.MaterialPresent.size() != size_t(db_->Materials().Count()) ||
        filter.SectionPresent.size() != size_t(db_->Sections().Count()))
      filter.SelectAll();
    filter.StartingSet = start;
    korv->PropertyFilterActive = rec.RowsFromFilter != 0;
    // Members are numbers from 1 while the arrays start at 0, hence offset 1: material 3 sets flag
    // 2. Table and filter get the same arrays so that they agree on what is checked.
    korv->MaterialChecks = GridManagerArray(MaterialSet(s), db_->Materials().Count(), 1);
    korv->SectionChecks = GridManagerArray(SectionSet(s), db_->Sections().Count(), 1);
    filter.MaterialChecked = korv->MaterialChecks;
    filter.SectionChecked = korv->SectionChecks;
    if (rec.RowsFromFilter) {
      filter.LengthCriterion = rec.LengthRangeOn != 0;
      filter.ThicknessCriterion = rec.ThicknessRangeOn != 0;
      korv->LengthLow = filter.RangeLow = rec.LengthFrom;
      korv->LengthHigh = filter.RangeHigh = rec.LengthTo;
      korv->ThicknessLow = rec.ThicknessFrom;
      korv->ThicknessHigh = rec.ThicknessTo;
      filter.ThicknessLow = float(rec.ThicknessFrom);
      filter.ThicknessHigh = float(rec.ThicknessTo);
    } else {
      // Switched off explicitly, since the model's filter is shared and may still hold the
      // criteria of an earlier table.
      filter.LengthCriterion = filter.ThicknessCriterion = false;
    }
    korv->CaseMode = rec.SelectionMode;
    korv->CaseId = rec.CaseIndex;
    korv->AnalysisKind = rec.AnalysisKind;
    korv->ListMode = rec.MinMaxOption;
  }
  if (result) {
    // The components with extreme rows are this table's own: the choices the
    // program remembers for its open tables stay as they are.
    result->MinMaxFlags = GridManagerArray(ComponentSet(s), result->ComponentCount, 0);
  }
  // Everything that decides the rows has to be set before this call. The column count is compared
  // only afterwards, against the rebuilt table.
  grid->Rebuild();
  // A table without a window keeps its row count where a shown one would
  // have it follow the rows: the writers and the page composer read every row.
  if (!grid->Parent() && grid->DataRows > 0) grid->SetRowCount(grid->FixedRows() + grid->DataRows);
  const std::vector<uint8_t> flags = GetColumnCodes(s);
  // Flags are matched to columns by position, so with a different count they would hide the wrong
  // ones. The table is dropped and the message gives both counts.
  if (int64_t(flags.size()) != grid->ColumnCount()) {
    char text[96];
    std::snprintf(text, sizeof text, "the table of id %d has %d columns, its snapshot %d", int(rec.TableId),
                  int(grid->ColumnCount()), int(flags.size()));
    lastError_ = text;
    return nullptr;
  }
  if (korv) {
    korv->ApplyColumnVisibility(flags);
  } else {
    for (size_t i = 0; i < flags.size(); ++i) grid->Columns[i].Visible = flags[i] != 0;
    grid->UpdateVisibleColumns(false);
  }
  return grid;
}

// Frees the tables but keeps the slots, so LoadGrid can rebuild each one when it is next asked
// for.
void TGridManager::FreeGrids() {
  for (auto& g : grids_) g.reset();
}

void TGridManager::InvalidateColumnWidths() {
  for (auto& g : grids_)
    if (g) g->InvalidatePrintWidths();
}

// ---- .tbl files -------------------------------------------------------------

bool TGridManager::IsBareFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\:") != std::string::npos) return false;
  if (name.find('\0') != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

// Empty without a database. Callers append a file name directly, so the folder text is expected to
// end with its separator.
std::string TGridManager::ImagesFolder() const { return db_ ? db_->GetImagesFolder() : std::string(); }

bool TGridManager::SnapshotFileExists(int32_t s) const {
  const std::string name = GetFileName(s);
  // A snapshot without a file has nothing that could be missing, so the answer is true.
  if (name.empty()) return true;
  if (!IsBareFileName(name)) return false;
  const std::string folder = ImagesFolder();
  return !folder.empty() && sys::FileExists(folder + name);
}

// Derives the kind from the file name: 1 to 4 for the first prefix in array order found anywhere
// in it, case-sensitive, else 0. "Beam000A.tbl" gives 2, and so would "SteelBeam.tbl", as Beam
// comes before Steel.
int32_t TGridManager::GetTableKind(int32_t s) const {
  const std::string name = GetFileName(s);
  if (name.empty()) return 0;
  for (int32_t k = 0; k < 4; ++k)
    if (name.find(kGridManagerPrefixes[k]) != std::string::npos) return k + 1;
  return 0;
}

// Returns the full path of the first free name, the number written as four hex digits: n = 26 for
// kind 1 gives "Col001A.tbl". Folders of that name count as taken too. Nothing is created, so two
// calls without a save between them give the same path. Empty for a bad kind or when all 65536
// names are used.
std::string TGridManager::NewTableFileName(int32_t kind) const {
  if (kind < 1 || kind > 4) return {};
  const std::string folder = ImagesFolder();
  for (int32_t n = 0; n <= 0xFFFF; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04X.tbl", kGridManagerPrefixes[kind - 1], unsigned(n));
    const std::string path = folder + name;
    if (!sys::FileExists(path) && !sys::FolderExists(path)) return path;
  }
  return {};
}

bool TGridManager::SaveTableFile(TTmrDrawGrid& grid, const std::string& path) { return grid.SaveToTextFile(path); }

// Brings snapshots and files into agreement in both directions: snapshots whose file is gone are
// deleted first, then .tbl files that no remaining snapshot names are removed. The order matters,
// as a snapshot deleted in the first step no longer protects a file.
void TGridManager::Cleanup() {
  const std::string folder = ImagesFolder();
  if (folder.empty()) return;
  std::vector<sys::ScanEntry> entries;
  // A folder that cannot be read must end the work here: taken as an empty list, it would cost
  // every snapshot with a file name its record.
  if (!sys::ReadFolderNoFollow(folder, entries, true)) return;
  std::vector<std::string> files;
  for (const sys::ScanEntry& e : entries) {
    // Folders and links are passed over, so they neither satisfy a snapshot nor get removed.
    if (!e.isFile || e.isLink) continue;
    const std::string lower = GridManagerLower(e.name);
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".tbl") == 0) files.push_back(e.name);
  }
  std::vector<std::string> lowered;
  // Runs parallel to files: the lowered names serve the comparison, while the original spelling is
  // needed for removing the file.
  for (const std::string& f : files) lowered.push_back(GridManagerLower(f));
  // Goes downwards because a deletion renumbers the snapshots above it; those have already been
  // visited.
  for (int32_t s = Count(); s >= 1; --s) {
    const std::string name = GetFileName(s);
    if (name.empty()) continue;
    const bool found = IsBareFileName(name) &&
                       std::find(lowered.begin(), lowered.end(), GridManagerLower(name)) != lowered.end();
    if (!found) DeleteSnapshot(s, true);
  }
  // A file is kept when a snapshot names it in any case of letters: the
  // snapshot found it above, so it must not lose it here.
  std::vector<std::string> named;
  for (const auto& [s, name] : GetFileList()) named.push_back(GridManagerLower(name));
  for (size_t i = 0; i < files.size(); ++i)
    if (std::find(named.begin(), named.end(), lowered[i]) == named.end()) sys::RemoveFile(folder + files[i]);
}

// Copies the snapshots' files from an earlier images folder into the present one. Files already
// there are not overwritten, sources that do not exist are passed over, and the old folder keeps
// its files.
void TGridManager::RelocateFiles(const std::string& oldImagesFolder) {
  if (oldImagesFolder.empty()) return;
  const std::vector<std::pair<int32_t, std::string>> list = GetFileList();
  if (list.empty()) return;
  const std::string folder = ImagesFolder();
  if (folder.empty()) return;
  // Only an images folder of a model is a source: a folder name read from
  // the model file that leads elsewhere copies nothing.
  std::string from = oldImagesFolder;
  while (from.size() > 1 && from.back() == '/') from.pop_back();
  const size_t cut = from.find_last_of('/');
  const std::string last = cut == std::string::npos ? from : from.substr(cut + 1);
  if (last.rfind("Images_", 0) != 0 || last.find("..") != std::string::npos) return;
  // A relative name is taken from the model's folder. db_ is set at this point, since without it
  // ImagesFolder would have been empty and the method would have returned.
  if (from.front() != '/') from = db_->GetModelFolder() + from;
  from += '/';
  // Compared as text and as the same folder on disk, so that no file is copied onto itself through
  // a second path.
  if (from == folder || sys::SameFile(from, folder)) return;
  if (!sys::FolderExists(folder) && !sys::EnsureFolder(folder)) return;
  sys::FilePairs pairs;
  for (const auto& [s, name] : list) {
    if (!IsBareFileName(name)) continue;
    if (!sys::FileExists(from + name) || sys::FileExists(folder + name)) continue;
    pairs.emplace_back(from + name, folder + name);
  }
  if (!pairs.empty()) sys::CopyFiles(pairs);
}

// ---- Notices ----------------------------------------------------------------

void TGridManager::RemoveFromSets(size_t side, int32_t value) {
  TBoolIndex& store = static_cast<TBoolIndex&>(Side(side));
  std::vector<int32_t> hadMembers(size_t(Count()) + 1, 0);
  for (int32_t s = 1; s <= Count(); ++s) hadMembers[size_t(s)] = int32_t(SideSet(s, side).size());
  store.RemoveValue(value);
  for (int32_t s = Count(); s >= 1; --s)
    if (hadMembers[size_t(s)] > 0 && SideSet(s, side).empty()) DeleteSnapshot(s, true);
}

void TGridManager::RemovePart(int32_t p) { RemoveFromSets(gmsPartSet, p); }
void TGridManager::RemoveMaterial(int32_t m) { RemoveFromSets(gmsMaterialSet, m); }
void TGridManager::RemoveSection(int32_t s) { RemoveFromSets(gmsSectionSet, s); }
void TGridManager::RemoveLoadCase(int32_t c) { RemoveFromSets(gmsCaseSet, c); }

// Applies a renumbering map to one kind of entity list. A snapshot whose list ends up empty loses
// that entry, and is deleted only if no list of another kind is left; otherwise the rebuild would
// fall back from a selection to a wider starting set.
void TGridManager::RenumberEntities(int32_t kind, const TSwapLong& map) {
  if (kind < 0 || kind >= kGridListKinds) return;
  const size_t side = gmsEntity0 + size_t(kind);
  TBoolIndex& store = static_cast<TBoolIndex&>(Side(side));
  bool changed = store.Count() > 0;
  store.Renumber(map);
  for (int32_t s = Count(); s >= 1; --s) {
    TSnapshotRec rec;
    GetInfo(s, rec);
    const int32_t key = GridManagerGetKey(rec, side);
    if (key <= 0 || !SideSet(s, side).empty()) continue;
    RemoveSideEntry(s, side);
    // Read again because RemoveSideEntry has just cleared a key in the stored record.
    GetInfo(s, rec);
    bool anyList = false;
    for (int32_t k = 0; k < kGridListKinds; ++k) anyList = anyList || rec.EntityLists[k] > 0;
    if (!anyList) DeleteSnapshot(s, true);
  }
  if (changed) Touch();
}

void TGridManager::RenumberEntities(owners::TReportTableKind kind, const TSwapLong& map) {
  RenumberEntities(GridListKindOf(kind), map);
}

// ---- Model file -------------------------------------------------------------

void TGridManager::SaveToModelFile(TPackedFile& file) {
  SaveToPacked(file, 622, 623);
  for (size_t side = 0; side < gmsSideCount; ++side) {
    const uint16_t block = GridManagerSideBlock(side);
    Side(side).SaveToPacked(file, block, uint16_t(block + 1));
  }
}

// Replaces the present content. Block sizes are checked before reading and the loaded records
// afterwards; if either fails, everything is cleared again, so a damaged file leaves no snapshots
// rather than half of them. The error pointer may be null.
bool TGridManager::LoadFromModelFile(TPackedFile& file, std::string* error) {
  Clear();
  std::string why;
  auto checkSize = [&](uint16_t block, int64_t recordSize) {
    const int64_t size = file.GetBlockSize(block);
    // Only sizes above 0 are tested, so an empty block passes. For 8-byte records a block of 24
    // bytes holds three, while 20 bytes is refused.
    if (size > 0 && size % recordSize != 0) {
      why = "block " + std::to_string(block) + " is not a whole number of records";
      return false;
    }
    return true;
  };
  bool ok = checkSize(622, int64_t(kTableSnapshotSize)) && checkSize(623, 1);
  for (size_t side = 0; ok && side < gmsSideCount; ++side) {
    const uint16_t block = GridManagerSideBlock(side);
    ok = checkSize(block, 8) && checkSize(uint16_t(block + 1), GridManagerIsSet(side) ? 4 : 1);
  }
  if (ok) {
    LoadFromPacked(file, 622, 623);
    for (size_t side = 0; side < gmsSideCount; ++side) {
      const uint16_t block = GridManagerSideBlock(side);
      Side(side).LoadFromPacked(file, block, uint16_t(block + 1));
    }
    ok = CheckLoaded(why);
  }
  if (!ok) {
    Clear();
    if (error) *error = "the table snapshots are damaged: " + why;
    return false;
  }
  grids_.resize(size_t(Count()));
  return true;
}

namespace {

// Every run of the store lies inside its data, and no two runs overlap.
bool GridManagerRunsSound(const TIndexedFile& store, int64_t& bad) {
  const int64_t total = store.SubItemTotal();
  std::vector<std::pair<int64_t, int64_t>> runs;
  // Sized by the store's own record length, as snapshot records are longer than the 8 bytes read
  // from them.
  std::vector<uint8_t> rec(size_t(store.IndexStore().RecordSize()));
  for (int64_t i = 1; i <= store.Count(); ++i) {
    store.GetItem(i, rec.data());
    int32_t first;
    uint32_t count;
    std::memcpy(&first, rec.data(), 4);
    std::memcpy(&count, rec.data() + 4, 4);
    if (count == 0) continue;
    // Computed in 64 bits and arranged as a subtraction so that large values cannot wrap. With 10
    // items in total, a run of 3 may start at 8 (7 > 7 is false) but not at 9 (8 > 7).
    if (count > 0x7FFFFFFFu || first < 1 || int64_t(first) - 1 > total - int64_t(count)) {
      bad = i;
      return false;
    }
    runs.emplace_back(first, count);
  }
  // Once sorted by start, comparing neighbours is enough to find an overlap: a run of 4 from 1
  // ends before 5, so a next run from 5 passes and one from 4 fails.
  std::sort(runs.begin(), runs.end());
  for (size_t k = 1; k < runs.size(); ++k)
    if (runs[k - 1].first + runs[k - 1].second > runs[k].first) {
      bad = 0;
      return false;
    }
  return true;
}

}  // namespace

// Checks the stores first and the records after, because the record checks read runs by their
// stored length. Stops at the first problem and describes it in why.
bool TGridManager::CheckLoaded(std::string& why) const {
  int64_t bad = 0;
  if (!GridManagerRunsSound(*this, bad)) {
    why = "a snapshot's column flags lie outside their store";
    return false;
  }
  for (size_t side = 0; side < gmsSideCount; ++side) {
    if (!GridManagerRunsSound(Side(side), bad)) {
      why = "an entry of block " + std::to_string(GridManagerSideBlock(side)) + " lies outside its store";
      return false;
    }
  }
  std::vector<std::vector<uint8_t>> used(gmsSideCount);
  for (size_t side = 0; side < gmsSideCount; ++side) used[side].assign(size_t(Side(side).Count()) + 1, 0);
  for (int32_t s = 1; s <= Count(); ++s) {
    TSnapshotRec rec;
    GetInfo(s, rec);
    const std::string at = "snapshot " + std::to_string(s) + ": ";
    if (int64_t(rec.ColumnCount) != GetSubCount(s)) {
      why = at + "its column count differs from its column flags";
      return false;
    }
    if (rec.SelectionMode > kCaseModeLastCritical) {
      why = at + "unknown selection mode";
      return false;
    }
    // The comparison of ranges with NaN would be false whatever the row, so infinite and undefined
    // limits are refused here.
    if (!std::isfinite(rec.LengthFrom) || !std::isfinite(rec.LengthTo) || !std::isfinite(rec.ThicknessFrom) ||
        !std::isfinite(rec.ThicknessTo)) {
      why = at + "a filter range is not a number";
      return false;
    }
    for (size_t side = 0; side < gmsSideCount; ++side) {
      const int32_t key = GridManagerGetKey(rec, side);
      if (key == 0) continue;
      if (key < 0 || key > Side(side).Count()) {
        why = at + "a key beyond block " + std::to_string(GridManagerSideBlock(side));
        return false;
      }
      // The first use of a key raises its mark from 0, and a second use finds it set. Sharing has
      // to be refused because RemoveSideEntry lowers only larger keys: another snapshot with the
      // same key would be left pointing at the wrong entry.
      if (used[side][size_t(key)]++) {
        why = at + "shares an entry of block " + std::to_string(GridManagerSideBlock(side));
        return false;
      }
      if (!GridManagerIsSet(side)) continue;
      const int64_t limit = GridManagerMemberLimit(db_, side);
      // Component members are flag positions counted from 0; the other sets hold numbers that
      // start at 1.
      const int32_t low = side == gmsComponentSet ? 0 : 1;
      for (int32_t m : GridManagerMembers(static_cast<const TBoolIndex&>(Side(side)), key)) {
        // The last condition covers a model with no such entities at all: the limit is then 0
        // although the side has one, so any member is out of range. Without a database only the
        // lower bound is checked.
        if (m < low || (limit > 0 && m > limit) || (db_ && limit == 0 && GridManagerHasLimit(side))) {
          why = at + "a member of block " + std::to_string(GridManagerSideBlock(side) + 1) + " lies beyond the model";
          return false;
        }
      }
    }
  }
  return true;
}
