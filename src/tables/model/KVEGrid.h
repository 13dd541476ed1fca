// The base of every result table: the result case taken from the active
// view (analysis kind, case id, one of seven selection modes) and the
// dispatch of cell texts and row filling by that mode; the components the
// table shows, which of them get minimum and maximum rows; the row store
// built by the element filter per element family; the column layout kept
// through a map between the stored columns (all modes together) and the
// columns of the current mode; and the special rows of the extreme block.
// The result tables define their columns per mode, fill their own row caches
// and compute the extreme rows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/stores/SwapFile.h"
#include "tables/model/KorvGrid.h"
#include "tables/model/TableTexts.h"

class TChainFile;

// Selection modes of a result table: one case, three envelope kinds, three
// governing or critical combination kinds.
inline constexpr uint8_t kCaseModeSingle = 0;
inline constexpr uint8_t kCaseModeLastEnvelope = 3;
inline constexpr uint8_t kCaseModeLastCritical = 6;

// Row kinds of a result table.
enum TResultRowKind : uint8_t { rkData = 0, rkSeparator = 1, rkMinMaxHeading = 2, rkEmpty = 4 };

// Which result ids have minimum and maximum rows, while the program runs:
// every id at start; ids outside 0..kResultIdCount are never remembered.
bool MinMaxRemembered(int32_t resultId);
void RememberMinMax(int32_t resultId, bool on);
// Forgets every choice: every id lists its extremes again (as at program start).
void ClearMinMaxMemory();

// The row-set texts of the result row builders.
extern const TRowSetTexts kTrussResultRowTexts;
extern const TRowSetTexts kBeamResultRowTexts;
extern const TRowSetTexts kRibResultRowTexts;
extern const TRowSetTexts kMemberResultRowTexts;
extern const TRowSetTexts kSurfaceResultRowTexts;

class TKVEGrid : public TKorvGrid {
 public:
  // Takes the case state of the active view; the table browser may set
  // another one afterwards.
  TKVEGrid(TComponent* AOwner, TKorvDataBase* database);
  ~TKVEGrid() override;

  TAzonositasRec ResultQuery{};
  uint8_t SurfaceKindMask = 0;
  std::unique_ptr<TChainFile> NodeSurfaces;
  std::unique_ptr<TChainFile> LineSurfaces;
  // The point rows that are nodes; the rest are edge mid-points.
  int32_t SurfaceCount = 0;
  // The line of each edge mid-point row.
  std::unique_ptr<TSwapLong> NodeRows;
  int32_t FirstMinMaxRow = 0;
  std::vector<int32_t> ComponentIds;
  std::vector<int32_t> ComponentColumns;
  std::vector<int32_t> ComponentSlots;
  int32_t ComponentCount = 0;
  // Columns of the stored layout of all modes together; 0: no layout kept.
  int32_t StoredColumnCount = 0;
  // Row i: the components recorded with the extreme values of component i.
  std::vector<std::vector<bool>> Companions;
  std::vector<std::vector<bool>> Companions2;
  uint8_t CaseTitleOption = 0;
  std::vector<int32_t> DisplayIds;
  std::vector<bool> MinMaxFlags;
  std::vector<bool> ComponentFlags;

  // ---- Component set-up (the table classes' constructors) -------------------
  void SetComponents(std::initializer_list<int32_t> ids);
  void SetComponents(const std::vector<int32_t>& ids);
  // Entries past the component count are ignored.
  void SetComponentColumns(std::initializer_list<int32_t> columns);
  void SetComponentSlots(std::initializer_list<int32_t> values);
  void SetDisplayIds(std::initializer_list<int32_t> ids);
  // Marks the given components (from 1) in every row of Companions; numbers
  // outside 1..n are ignored.
  void SetCompanions(std::initializer_list<int32_t> components);
  // A text of exactly n characters: flag i is character i == '1'; any other
  // length changes nothing.
  void SetMinMaxFlagsText(const std::string& text);
  void SetComponentFlagsText(const std::string& text);
  // The same against the table's columns.
  void SetColumnVisibilityText(const std::string& text);

  // ---- Row builders ---------------------------------------------------------------
  void BuildTrussRows();
  void BuildBeamRows();
  void BuildRibRows();
  // Steel design members: the filter is switched to member mode first.
  void BuildMemberRows();
  // The result points of the surface elements of kinds 1 to 4 by the
  // surface starting-set dialog's choice (the whole structure without it);
  // the results are filled even when no point is listed.
  void BuildSurfaceResultRows();

  // ---- Texts ------------------------------------------------------------------------
  // The label of the maximum row (flag non-zero) or of the minimum row.
  static void GetMinMaxLabel(int32_t flag, std::string& text);
  void GetCaseText(std::string& text) const;
  // The title's one note: the case text, then the row-set suffix after ", ".
  void RefreshResultTitleNote();

  // ---- Grid operations --------------------------------------------------------------
  void SetupColumns() override;
  void FreeRows() override {}
  void ReadCell(int32_t row, int32_t logicalColumn, std::string& text) override;
  void LoadRows() override;

  // ---- Operations of the result tables ------------------------------------------
  virtual void SelectionBuilt() {}
  virtual void GetEnvelopeCellText(int32_t row, int32_t col, std::string& text);
  virtual void GetCriticalCellText(int32_t row, int32_t col, std::string& text);
  virtual void GetCaseCellText(int32_t row, int32_t col, std::string& text);
  // map[i]: the present column that stored column i becomes, -1 when it is
  // not present in the current mode.
  virtual void RestoreColumnLayoutMapped(const std::vector<int32_t>& map);
  virtual void RefreshResults();
  virtual void FillEnvelopeRows(bool /*envelope*/) {}
  virtual void FillCaseRows() {}
  // map[k]: the stored column that present column k is.
  virtual void StoreColumnLayoutMapped(const std::vector<int32_t>& map);
  virtual uint8_t GetRowKind(int32_t /*row*/) { return rkData; }
  // Flags for every component (else nothing): the list mode and the
  // components' extreme rows, remembered for every table of the same ids.
  virtual void SetMinMaxOptions(uint8_t listMode, const std::vector<bool>& flags);
  virtual void GetSurfaceKinds() {}

 protected:
  // The cell text of a separator row, or of the extremes' heading row
  // outside its first column, as ReadCell gives it: no text table is read.
  static std::string SpecialRowCode(uint8_t rowKind);
  // Replaces RowStore from the filter's lines of the kinds (or its members),
  // describes and publishes the rows, fills the results when any passed.
  void BuildLineFamilyRows(uint16_t kinds, const TRowSetTexts& texts, bool members);
};

// The variant for surface results.
class TKVEFGrid : public TKVEGrid {
 public:
  TKVEFGrid(TComponent* AOwner, TKorvDataBase* database);
  uint8_t SurfaceResults = 1;
  // 1 when the first or second surface kind has elements, + 2 for the
  // third kind, + 4 for the fourth.
  void GetSurfaceKinds() override;

 protected:
  // The surface result point a row of the point tables stands for: a
  // corner (a node) or an edge midpoint (a line).
  struct TPointRef {
    uint8_t Kind;    // 0 corner, 1 edge midpoint
    int32_t Target;  // node or line
    int32_t Number;  // point number
  };
  TPointRef PointOfRow(int64_t row) const;
  // The surface elements that meet at the point.
  std::vector<int32_t> PointElements(const TPointRef& p) const;
  // The same into out, whose storage a caller reading point after point keeps.
  void PointElements(const TPointRef& p, std::vector<int32_t>& out) const;
};
