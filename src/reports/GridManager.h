// The table snapshots of every report of a model. A table item of a report
// keeps no cell text: it keeps the table id, the rows it was made with
// (parts, selected entities, envelope cases, shown components, the element
// filter's materials, sections and ranges), the shown columns, its title and
// remark, and the table is rebuilt from the current model when the report is
// printed or written. Tables without an id (design windows) are text files
// ".tbl" in the model's images folder, which the snapshot names.
//
// The snapshot store is an indexed store of 127-byte records whose runs are
// the column flags (1 shown, 0 hidden); the sets and texts live in side
// stores keyed by a 1-based entry number held in the record (0: none). Every
// side entry belongs to one snapshot alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/stores/IndexedFile.h"
#include "model/core/PendingOwners.h"
#include "tables/model/TableHooks.h"

class TKorvDataBase;
class TPackedFile;
class TSwapLong;
class TTmrDrawGrid;

// Entity kinds of the snapshot's nine lists (bit k of the table's
// SelectionKinds is kind k).
enum TGridListKind : int32_t {
  glNodes = 0, glLineElements = 1, glLines = 2, glInterfaces = 3, glSurfaces = 4,
  glDomains = 5, glSupports = 6, glSteelParams = 7, glReferences = 8,
};
inline constexpr int32_t kGridListKinds = 9;
// The snapshot list of the model tables' renumbering notice (-1: none).
int32_t GridListKindOf(owners::TReportTableKind kind);

#pragma pack(push, 1)
// The snapshot record as it stands in the model file.
struct TSnapshotRec {
  int32_t FirstFlag;      // first column flag of the run (kept by the store)
  int32_t ColumnCount;    // number of column flags
  int32_t TableId;        // 0 or below: a text table in a .tbl file
  int32_t PartSet;        // key: parts shown (starting set = current part)
  int32_t EntityLists[kGridListKinds];  // keys: selected entities per kind
  int32_t CaseSet;        // key: cases entering the envelope
  int32_t ComponentSet;   // key: components with extreme rows
  int32_t RemarkKey;
  int32_t TitleKey;
  int32_t FileKey;        // key: bare .tbl file name
  uint8_t RowsFromFilter;
  int32_t MaterialSet;    // key (RowsFromFilter only): material numbers
  int32_t SectionSet;     // key (RowsFromFilter only): section numbers
  uint8_t LengthRangeOn;
  uint8_t ThicknessRangeOn;
  double LengthFrom, LengthTo;
  double ThicknessFrom, ThicknessTo;
  uint8_t SelectionMode;  // 0 one case, 1-3 envelope, 4-6 governing
  int32_t CaseIndex;
  uint8_t AnalysisKind;   // 1 linear static, 2 nonlinear static
  uint8_t CacheSlot[4];   // always zero: the built table is kept beside
  uint8_t MinMaxOption;
  uint8_t TitleRequired;
};
#pragma pack(pop)
static_assert(sizeof(TSnapshotRec) == kTableSnapshotSize);
static_assert(offsetof(TSnapshotRec, EntityLists) == 16);
static_assert(offsetof(TSnapshotRec, CaseSet) == 52);
static_assert(offsetof(TSnapshotRec, FileKey) == 68);
static_assert(offsetof(TSnapshotRec, RowsFromFilter) == 72);
static_assert(offsetof(TSnapshotRec, LengthRangeOn) == 81);
static_assert(offsetof(TSnapshotRec, LengthFrom) == 83);
static_assert(offsetof(TSnapshotRec, ThicknessTo) == 107);
static_assert(offsetof(TSnapshotRec, SelectionMode) == 115);
static_assert(offsetof(TSnapshotRec, CaseIndex) == 116);
static_assert(offsetof(TSnapshotRec, AnalysisKind) == 120);
static_assert(offsetof(TSnapshotRec, CacheSlot) == 121);
static_assert(offsetof(TSnapshotRec, MinMaxOption) == 125);
static_assert(offsetof(TSnapshotRec, TitleRequired) == 126);

// The record's bytes as the table window fills them (kTableSnapshotSize;
// a shorter vector is zero-padded, a longer one cut).
TSnapshotRec SnapshotRecFromBytes(const std::vector<uint8_t>& bytes);

// Model-file blocks of the snapshot store and its side stores.
inline constexpr uint16_t kGridBlockFirst = 622, kGridBlockLast = 657;

// What the report store hears from its snapshots.
struct TGridManagerLink {
  // The model changed (a snapshot added, deleted or edited).
  std::function<void()> Changed;
  // Snapshot s went: the report's table items showing it go, those showing
  // a later one follow its number down.
  std::function<void(int32_t s)> SnapshotRemoved;
  // The active view's parts display (display switch 3): read and set.
  // Unset: off, and left as it is.
  std::function<bool()> PartsDisplay;
  std::function<void(bool on)> SetPartsDisplay;
};

// What rebuilding a snapshot's table changes in the model: the selection of
// every entity kind, the part flags and the parts display, the envelope
// case flags of both static result sets, and the element filter. Taken
// before a report run and put back after it (also when the run fails):
//   TGridRunState kept(db, link);   // ... LoadGrid ...   (restored on scope exit)
class TGridRunState {
 public:
  TGridRunState(TKorvDataBase& db, const TGridManagerLink& link);
  ~TGridRunState();
  TGridRunState(const TGridRunState&) = delete;
  TGridRunState& operator=(const TGridRunState&) = delete;
  // Puts everything back now (the destructor then does nothing more).
  void Restore();

 private:
  struct TSaved;
  TKorvDataBase& db_;
  TGridManagerLink link_;
  std::unique_ptr<TSaved> saved_;
};

class TGridManager : public TLongIndexFile {
 public:
  TGridManager(TKorvDataBase* database, TGridManagerLink link = {});
  ~TGridManager() override;

  void SetLink(TGridManagerLink link) { link_ = std::move(link); }
  const TGridManagerLink& Link() const { return link_; }
  TKorvDataBase* DataBase() const { return db_; }

  // ---- Snapshots ----------------------------------------------------------
  // Appends a snapshot; the file name loses its folder. Answers its number.
  int32_t AddSnapshot(const TSnapshotRec& record, const TGridInfoRec& info, const std::string& title,
                      const std::string& remark, const std::string& fileName);
  int32_t AddSnapshot(const TTableSnapshot& snapshot, const std::string& remark = {},
                      const std::string& fileName = {});
  int32_t CopySnapshot(int32_t s);
  // notify: the report store drops the items that showed s.
  void DeleteSnapshot(int32_t s, bool notify);
  // Empties every store and frees the built tables.
  void Clear();

  // ---- Rebuilding the tables ---------------------------------------------
  // The table of snapshot s, built on the first call and kept (owned here);
  // none for a number out of range, a table id without a table, or column
  // flags whose number differs from the table's (LastError says which).
  // Changes the model's selection, part flags, parts display, envelope case
  // flags and element filter: keep a TGridRunState around the calls.
  TTmrDrawGrid* LoadGrid(int32_t s);
  TTmrDrawGrid* CachedGrid(int32_t s) const;
  void FreeGrids();
  // Every built table measures its columns again.
  void InvalidateColumnWidths();
  const std::string& LastError() const { return lastError_; }
  // The table factory; unset: the program's table factory.
  std::function<std::unique_ptr<TTmrDrawGrid>(int32_t tableId, TKorvDataBase* database)> TableFactory;

  // ---- Readers (empty for a key of 0 or beyond its store) ----------------
  bool GetInfo(int32_t s, TSnapshotRec& record) const;
  std::string GetTitle(int32_t s) const;
  std::string GetRemark(int32_t s) const;
  std::string GetFileName(int32_t s) const;
  std::vector<uint8_t> GetColumnCodes(int32_t s) const;
  int32_t FilterCount(int32_t s, int32_t kind) const;
  // Members of a side set of snapshot s (sorted ascending).
  std::vector<int32_t> PartSet(int32_t s) const;
  std::vector<int32_t> CaseSet(int32_t s) const;
  std::vector<int32_t> ComponentSet(int32_t s) const;
  std::vector<int32_t> MaterialSet(int32_t s) const;
  std::vector<int32_t> SectionSet(int32_t s) const;
  std::vector<int32_t> EntityList(int32_t s, int32_t kind) const;
  // First snapshot naming exactly that file; 0 none.
  int32_t IndexOfFileName(const std::string& name) const;
  // (snapshot, file name) of every snapshot that names a file.
  std::vector<std::pair<int32_t, std::string>> GetFileList() const;

  // ---- Writers (each marks the model changed) ----------------------------
  void SetRemark(int32_t s, const std::string& text);
  void SetFileName(int32_t s, const std::string& text);
  void SetColumnVisible(int32_t s, int32_t column, bool visible);
  void SetTitleRequired(int32_t s, bool on);

  // ---- .tbl files ---------------------------------------------------------
  // A name that is a bare file name (no separator, not "." or "..", no
  // "..", not absolute); any other never reaches the disk.
  static bool IsBareFileName(const std::string& name);
  // The images folder of the model ("/" at the end); empty without a model.
  std::string ImagesFolder() const;
  // True when s names no file, or names a bare one that exists.
  bool SnapshotFileExists(int32_t s) const;
  // 1 Col, 2 Beam, 3 Steel, 4 Joint (first found in that order), else 0.
  int32_t GetTableKind(int32_t s) const;
  // The images folder + prefix + n as 4 hex digits + ".tbl", the first n
  // with no such file; empty for another kind.
  std::string NewTableFileName(int32_t kind) const;
  // Writes the grid as a .tbl text file whole (atomically).
  static bool SaveTableFile(TTmrDrawGrid& grid, const std::string& path);
  // Snapshots naming a file missing from the images folder go (with notice);
  // .tbl files no snapshot names are deleted. Nothing happens when the
  // folder cannot be listed.
  void Cleanup();
  // Copies the named files from an earlier images folder ("Images_..." by
  // its last name; relative to the model's folder unless absolute) into the
  // current one (made when missing); an existing file is never overwritten.
  void RelocateFiles(const std::string& oldImagesFolder);

  // ---- Notices of the model tables ---------------------------------------
  void RemovePart(int32_t p);
  void RemoveMaterial(int32_t m);
  void RemoveSection(int32_t s);
  void RemoveLoadCase(int32_t c);
  // kind: a TGridListKind; map[old] = new number, 0 deleted.
  void RenumberEntities(int32_t kind, const TSwapLong& map);
  void RenumberEntities(owners::TReportTableKind kind, const TSwapLong& map);

  // ---- Model file ---------------------------------------------------------
  // Reads blocks 622-657. False (the manager left empty, message in error)
  // when they fail their check: a size that is not a whole number of
  // records, a run or key outside its store, a key shared by two snapshots,
  // a column count unlike its run, an unknown selection mode, a range that
  // is not a number, entities, parts, materials or sections beyond the model.
  bool LoadFromModelFile(TPackedFile& file, std::string* error = nullptr);
  void SaveToModelFile(TPackedFile& file);

  // The side stores, for tests and the report store's walks.
  TBoolIndex& PartSets() { return *partSets_; }
  TBoolIndex& CaseSets() { return *caseSets_; }
  TSwapString& Titles() { return *titles_; }
  TSwapString& Remarks() { return *remarks_; }
  TSwapString& FileNames() { return *fileNames_; }

 private:
  TIndexedFile& Side(size_t side) const;
  static size_t SideCount();
  void PutInfo(int32_t s, const TSnapshotRec& record);
  std::vector<int32_t> SideSet(int32_t s, size_t side) const;
  void SetText(int32_t s, size_t side, const std::string& text);
  void RemoveSideEntry(int32_t s, size_t side);
  void Touch();
  void RemoveFromSets(size_t side, int32_t value);
  bool CheckLoaded(std::string& error) const;
  std::unique_ptr<TTmrDrawGrid> BuildGrid(int32_t s, const TSnapshotRec& rec);

  TKorvDataBase* db_;
  TGridManagerLink link_;
  std::unique_ptr<TBoolIndex> partSets_, caseSets_, componentSets_, materialSets_, sectionSets_;
  std::array<std::unique_ptr<TBoolIndex>, kGridListKinds> entityLists_;
  std::unique_ptr<TSwapString> titles_, remarks_, fileNames_;
  // The table built from each snapshot (index s - 1).
  std::vector<std::unique_ptr<TTmrDrawGrid>> grids_;
  std::string lastError_;
};
