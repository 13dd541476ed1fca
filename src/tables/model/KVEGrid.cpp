/*
 * Lists results row by row for a chosen set of components, with optional rows for the extremes.
 * The Build methods fill the row store from the model's filter or from the points of surfaces,
 * publish the text of the row set and then let RefreshResults fill the result rows. CaseMode
 * steers both that filling and the reading of cells: one case, an envelope or a critical
 * combination. The settings per component sit in parallel vectors that SetComponents sizes, so it
 * has to run before the other setters. Which result ids list their extremes is remembered across
 * tables for the whole run of the program.
 */
#include "tables/model/KVEGrid.h"

#include <algorithm>
#include <array>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/MinMax.h"
#include "foundation/text/TextMarks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"
#include "results/texts/CaseCaptions.h"
#include "results/texts/TextContext.h"
#include "tables/model/ColumnLayout.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/frTul2.h"
#include "ui/controls/KvCells.h"

namespace {

// Document texts of the extreme rows and of the heading of their block.
constexpr int32_t kTextMinimum = 21;
constexpr int32_t kTextMaximum = 22;
constexpr int32_t kTextMinMaxHeading = 644;
// Cell codes of the special rows: a line across the cell, a silver heading.
constexpr int32_t kCodeSeparator = -13;
constexpr int32_t kCodeHeading = -10;

// Every id lists its extremes until the user turns them off.
std::array<bool, kResultIdCount + 1> KveAllRemembered() {
  // One slot more than kResultIdCount, so that a result id indexes the array directly, from 0 up
  // to and including kResultIdCount.
  std::array<bool, kResultIdCount + 1> all{};
  all.fill(true);
  return all;
}

// Created at the first call and shared by all tables, so a choice made in one table is the
// starting choice of the next.
std::array<bool, kResultIdCount + 1>& Memory() {
  static std::array<bool, kResultIdCount + 1> memory = KveAllRemembered();
  return memory;
}

std::string CellCode(int32_t code) { return std::string(kCellCodeMarkUtf8) + std::to_string(code); }

// Only the character 1 sets a flag: "101" gives true, false, true, and any other character counts
// as false.
std::vector<bool> FlagsOfText(const std::string& text) {
  std::vector<bool> flags(text.size());
  for (size_t i = 0; i < text.size(); ++i) flags[i] = text[i] == '1';
  return flags;
}

// Overwrites the front of the vector and keeps the rest: two values for four entries change the
// first two. Values beyond the vector's size are dropped, so the size set by SetComponents stands.
template <typename T>
void AssignLeading(std::vector<T>& target, std::initializer_list<int32_t> values) {
  size_t i = 0;
  for (const int32_t v : values) {
    if (i >= target.size()) break;
    target[i++] = T(v);
  }
}

// Kind 3 gives 8. The mask has sixteen bits, so a kind above 15 would give 0 and select nothing.
uint16_t KindBit(uint8_t kind) { return uint16_t(1u << kind); }

}  // namespace

// An id outside the range reads as off, although ids inside it start as on.
bool MinMaxRemembered(int32_t resultId) {
  return resultId >= 0 && resultId <= kResultIdCount && Memory()[size_t(resultId)];
}

void RememberMinMax(int32_t resultId, bool on) {
  if (resultId >= 0 && resultId <= kResultIdCount) Memory()[size_t(resultId)] = on;
}

// Clearing means back to the starting state, with every id on.
void ClearMinMaxMemory() { Memory().fill(true); }

const TRowSetTexts kTrussResultRowTexts{3342, 3343, 3344, 3345, 3346, 3347, 3348, 3349};
const TRowSetTexts kBeamResultRowTexts{3364, 3365, 3366, 3367, 3368, 3369, 3370, 3371};
const TRowSetTexts kRibResultRowTexts{3372, 3373, 3374, 3375, 3376, 3377, 3378, 3379};
const TRowSetTexts kMemberResultRowTexts{3380, 3381, 3382, 3383, 3384, 3385, 3386, 3387};
const TRowSetTexts kSurfaceResultRowTexts{3297, 3298, 3392, 3299, 3300, 3395, 3410, 3411};

TKVEGrid::TKVEGrid(TComponent* AOwner, TKorvDataBase* database) : TKorvGrid(AOwner, database) {
  RowStore = std::make_unique<TSwapLong>();
  RowStore->Create();
  ListMode = 2;
  // Without a text context the case mode, analysis kind and case keep their initial values.
  if (const TTextContext* context = TextContext()) {
    const TTextViewState view = context->ViewState();
    CaseMode = view.EnvelopeKind;
    AnalysisKind = view.AnalysisKind;
    // The nonlinear, vibration and buckling sets name their cases by result
    // number, as the case titles read them.
    CaseId = view.AnalysisKind <= 1 ? view.CaseId : view.ResultNumber;
  }
}

TKVEGrid::~TKVEGrid() = default;

void TKVEGrid::SetComponents(std::initializer_list<int32_t> ids) { SetComponents(std::vector<int32_t>(ids)); }

// Sizes every vector per component anew and drops earlier settings. Columns and slots start as the
// component's own index, and both companion tables start with each component accompanied only by
// itself. The extreme flags come from the shared memory, so a new table follows the user's last
// choice for each id.
void TKVEGrid::SetComponents(const std::vector<int32_t>& ids) {
  const size_t n = ids.size();
  ComponentCount = int32_t(n);
  ComponentIds = ids;
  DisplayIds = ids;
  ComponentColumns.resize(n);
  ComponentSlots.resize(n);
  MinMaxFlags.assign(n, false);
  ComponentFlags.assign(n, true);
  Companions.assign(n, std::vector<bool>(n, false));
  Companions2.assign(n, std::vector<bool>(n, false));
  for (size_t i = 0; i < n; ++i) {
    ComponentColumns[i] = int32_t(i);
    ComponentSlots[i] = int32_t(i);
    Companions[i][i] = true;
    Companions2[i][i] = true;
    MinMaxFlags[i] = MinMaxRemembered(ids[i]);
  }
}

void TKVEGrid::SetComponentColumns(std::initializer_list<int32_t> columns) { AssignLeading(ComponentColumns, columns); }

void TKVEGrid::SetComponentSlots(std::initializer_list<int32_t> values) { AssignLeading(ComponentSlots, values); }

void TKVEGrid::SetDisplayIds(std::initializer_list<int32_t> ids) { AssignLeading(DisplayIds, ids); }

// Component numbers count from 1 here. They are added to every row and nothing is removed: with
// three components, 1 and 3 make the second row all true, while the first and third rows get true,
// false, true. Companions2 stays as it was.
void TKVEGrid::SetCompanions(std::initializer_list<int32_t> components) {
  for (std::vector<bool>& row : Companions)
    for (const int32_t c : components)
      if (c >= 1 && c <= int32_t(row.size())) row[size_t(c - 1)] = true;
}

// A text of another length is ignored whole, which keeps one flag per component. The shared memory
// is not touched, unlike in SetMinMaxOptions.
void TKVEGrid::SetMinMaxFlagsText(const std::string& text) {
  if (int64_t(text.size()) == ComponentCount) MinMaxFlags = FlagsOfText(text);
}

void TKVEGrid::SetComponentFlagsText(const std::string& text) {
  if (int64_t(text.size()) == ComponentCount) ComponentFlags = FlagsOfText(text);
}

// Needs one character per column of the table, so the columns must exist before the call.
void TKVEGrid::SetColumnVisibilityText(const std::string& text) {
  if (int64_t(text.size()) != ColumnCount()) return;
  std::vector<uint8_t> visible(text.size());
  for (size_t i = 0; i < text.size(); ++i) visible[i] = text[i] == '1' ? 1 : 0;
  ApplyColumnVisibility(visible);
}

void TKVEGrid::BuildTrussRows() { BuildLineFamilyRows(KindBit(lkTruss), kTrussResultRowTexts, false); }
void TKVEGrid::BuildBeamRows() { BuildLineFamilyRows(KindBit(lkBeam), kBeamResultRowTexts, false); }
void TKVEGrid::BuildRibRows() { BuildLineFamilyRows(KindBit(lkRib), kRibResultRowTexts, false); }
// All sixteen kind bits are set, so the mask excludes no line kind; the last argument switches the
// filter to members.
void TKVEGrid::BuildMemberRows() { BuildLineFamilyRows(0xFFFF, kMemberResultRowTexts, true); }

void TKVEGrid::BuildLineFamilyRows(uint16_t kinds, const TRowSetTexts& texts, bool members) {
  if (!RowStore) {
    RowStore = std::make_unique<TSwapLong>();
    RowStore->Create();
  }
  std::string note;
  uint8_t startingSet = StartMode;
  if (DataBase()) {
    TKorvFilter& filter = EnsureModelFilter(*DataBase());
    if (members) {
      filter.SetMemberMode(true);
      filter.GetMemberRows(*RowStore, kinds, note, startingSet);
    } else {
      filter.GetLineRows(*RowStore, kinds, note, startingSet);
    }
  } else {
    RowStore->Clear();
  }
  // The starting set goes into the filter call and is taken back afterwards, so that the published
  // text and the table speak of the same set.
  StartMode = startingSet;
  const int64_t count = RowStore->Count();
  bool criteria = PropertyFilterActive;
  // The scope mark is needed: the grid has a member of the same name that would hide the function.
  const std::string text = ::RowSetText(texts, startingSet, count, note, criteria);
  PropertyFilterActive = criteria;
  PublishRowSetText(text);
  if (count > 0) RefreshResults();
}

void TKVEGrid::BuildSurfaceResultRows() {
  if (!RowStore) {
    RowStore = std::make_unique<TSwapLong>();
    RowStore->Create();
  }
  if (!NodeRows) {
    NodeRows = std::make_unique<TSwapLong>();
    NodeRows->Create();
  }
  // Both chains are made new on every build, so no links from an earlier row set remain.
  // PointElements reads them later.
  NodeSurfaces = std::make_unique<TChainFile>();
  NodeSurfaces->CreateDefault();
  LineSurfaces = std::make_unique<TChainFile>();
  LineSurfaces->CreateDefault();
  TSurfacePointRows rows;
  rows.points = RowStore.get();
  rows.lines = NodeRows.get();
  rows.nodeChain = NodeSurfaces.get();
  rows.edgeChain = LineSurfaces.get();
  uint8_t startingSet = ssWhole;
  if (TKorvDataBase* db = DataBase()) {
    // With the dialog open its selection decides the rows. Otherwise the whole model is taken
    // through the active view, with two empty chains in place of a selection.
    if (frmTulSzFE) {
      frmTulSzFE->GetSurfacePointRows(*db, rows, startingSet);
    } else {
      TChainFile noNodes, noEdges;
      noNodes.CreateDefault();
      noEdges.CreateDefault();
      GetSurfacePointRows(*db, ActiveFilterView(), ssWhole, noNodes, noEdges, rows);
    }
  } else {
    RowStore->Clear();
    NodeRows->Clear();
  }
  // This is the border inside the row store: rows up to it are the first kind of point, and the
  // rows after it pair with NodeRows. PointOfRow depends on it.
  SurfaceCount = rows.nodeRowCount;
  StartMode = startingSet;
  SelectionBuilt();
  SaveFilterState();
  // The dialog lists no criteria: the note stays empty.
  const std::string note;
  bool criteria = false;
  const std::string text = ::RowSetText(kSurfaceResultRowTexts, StartMode, SurfaceCount, note, criteria);
  PropertyFilterActive = criteria;
  PublishRowSetText(text);
  RefreshResults();
}

void TKVEGrid::GetMinMaxLabel(int32_t flag, std::string& text) {
  text = DocumentText(flag != 0 ? kTextMaximum : kTextMinimum);
}

void TKVEGrid::GetCaseText(std::string& text) const {
  text.clear();
  GetResultCaseCaptionOf(AnalysisKind, CaseMode, CaseId, text, CaseTitleOption != 0);
}

// Joins the two parts with a comma only when both are present, so a missing case text leaves no
// leading comma.
void TKVEGrid::RefreshResultTitleNote() {
  std::string note, suffix;
  GetCaseText(note);
  GetRowSetSuffix(suffix);
  if (!suffix.empty()) note = note.empty() ? suffix : note + ", " + suffix;
  Title = WithTitleNote(Title, note);
  if (OnTitleChanged) OnTitleChanged(this);
}

void TKVEGrid::SetupColumns() {
  Filtered = true;
  TKorvGrid::SetupColumns();
  LineColor = clNavy;
  RefreshResultTitleNote();
}

void TKVEGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  // A report's frozen copy answers for itself.
  if (HasSnapshot()) {
    TKorvGrid::ReadCell(row, logicalColumn, text);
    return;
  }
  switch (const uint8_t kind = GetRowKind(row)) {
    case rkSeparator: text = SpecialRowCode(kind); return;
    case rkMinMaxHeading:
      // The first cell carries the heading text followed by the code; the other cells carry the
      // code alone, so the whole row is drawn as a heading.
      text = logicalColumn == 0 ? DocumentText(kTextMinMaxHeading) + SpecialRowCode(kind) : SpecialRowCode(kind);
      return;
    case rkEmpty: text.clear(); return;
    default: break;
  }
  // The modes are tested as rising ranges, so the order of these tests and of the constants
  // matters. RefreshResults splits them in the same way.
  if (CaseMode == kCaseModeSingle) GetCaseCellText(row, logicalColumn, text);
  else if (CaseMode <= kCaseModeLastEnvelope) GetEnvelopeCellText(row, logicalColumn, text);
  else if (CaseMode <= kCaseModeLastCritical) GetCriticalCellText(row, logicalColumn, text);
  else text.clear();
}

std::string TKVEGrid::SpecialRowCode(uint8_t rowKind) {
  return CellCode(rowKind == rkSeparator ? kCodeSeparator : kCodeHeading);
}

void TKVEGrid::GetEnvelopeCellText(int32_t, int32_t, std::string& text) { text.clear(); }
void TKVEGrid::GetCriticalCellText(int32_t, int32_t, std::string& text) { text.clear(); }
void TKVEGrid::GetCaseCellText(int32_t, int32_t, std::string& text) { text.clear(); }

void TKVEGrid::LoadRows() {
  TKorvFilter* filter = DataBase() ? ModelFilter(*DataBase()) : nullptr;
  // The filter now starts from another set than the one this table saved, so its saved state no
  // longer fits and the filter is rebuilt instead of restored.
  const bool otherStart = filter && filter->StartingSet != SavedStartMode;
  if (Filtered && HasObjectKinds() && (IsLayoutDirty(LayoutNo) || otherStart)) {
    if (filter) {
      filter->SetObjectKinds(ObjectKinds);
      if (otherStart) filter->Rebuild(true);
      else RestoreFilterState();
    }
    RefreshRows();
    RefreshResults();
    Invalidate();
    // Cleared only after the rows are fresh; the next load can then take the shorter way through
    // CreateIndex, unless the starting set differs again.
    ClearLayoutDirty(LayoutNo);
  } else {
    std::string text = RowSetText;
    CreateIndex(text);
  }
  RefreshResultTitleNote();
}

// Here the map runs from stored record to table column: with 0, 3 the second record is applied to
// column 3. Entries that name no existing column are skipped, as are records with zero width, so
// those columns keep their present layout.
void TKVEGrid::RestoreColumnLayoutMapped(const std::vector<int32_t>& map) {
  const int32_t stored = std::max(StoredColumnCount, 0);
  std::vector<TColumnLayoutRec> records(size_t(stored), TColumnLayoutRec{});
  if (DataBase() && stored > 0) {
    const std::vector<TColumnLayoutRec> read = ReadColumnLayout(DataBase()->TablaParam(), LayoutNo, stored);
    std::copy(read.begin(), read.end(), records.begin());
  }
  // An absent block reads as zeros: its first record is not visible and
  // nothing is restored.
  if (!records.empty() && records[0].shown != 0) {
    const size_t n = std::min(records.size(), map.size());
    for (size_t i = 0; i < n; ++i) {
      const int32_t column = map[i];
      const TColumnLayoutRec record = records[i];
      if (column < 0 || column >= ColumnCount() || record.pixelWidth == 0) continue;
      ApplyLayoutRecord(record, Columns[size_t(column)]);
    }
  }
  UpdateVisibleColumns(false);
  RestoreRememberedCell();
}

// Here the map runs the other way, from table column to stored record: with 0, 3 the second column
// is written to record 3.
void TKVEGrid::StoreColumnLayoutMapped(const std::vector<int32_t>& map) {
  if (StoredColumnCount <= 0 || !DataBase()) return;
  TTablaParam& block = DataBase()->TablaParam();
  // Columns of other modes keep their stored records.
  std::vector<TColumnLayoutRec> records(size_t(StoredColumnCount), TColumnLayoutRec{});
  const std::vector<TColumnLayoutRec> read = ReadColumnLayout(block, LayoutNo, StoredColumnCount);
  std::copy(read.begin(), read.end(), records.begin());
  for (size_t k = 0; k < map.size(); ++k) {
    const int32_t at = map[k];
    // One entry out of range gives up the whole store before anything is written, so the saved
    // block stays as it was.
    if (at < 0 || at >= StoredColumnCount || int64_t(k) >= ColumnCount()) return;
    records[size_t(at)] = LayoutRecordOf(Columns[k]);
  }
  WriteColumnLayout(block, LayoutNo, records);
  CellList().SetCell(LayoutNo, TPoint{Col(), Row()});
}

void TKVEGrid::RefreshResults() {
  // Pending messages are handled before the filling, so their handlers can run in the middle of a
  // build. CaseMode is read only afterwards.
  Application->ProcessMessages();
  if (CaseMode == kCaseModeSingle) FillCaseRows();
  else if (CaseMode <= kCaseModeLastEnvelope) FillEnvelopeRows(true);
  else if (CaseMode <= kCaseModeLastCritical) FillEnvelopeRows(false);
}

void TKVEGrid::SetMinMaxOptions(uint8_t listMode, const std::vector<bool>& flags) {
  // A flag list of the wrong length refuses the list mode as well.
  if (int64_t(flags.size()) != ComponentCount) return;
  bool changed = false;
  if (ListMode != listMode) {
    ListMode = listMode;
    changed = true;
  }
  for (size_t i = 0; i < flags.size(); ++i) {
    if (MinMaxFlags[i] == flags[i]) continue;
    MinMaxFlags[i] = flags[i];
    RememberMinMax(ComponentIds[i], flags[i]);
    changed = true;
  }
  // Before the table has a parent the options are only kept; the rows are made again only when
  // something really changed.
  if (changed && Parent()) {
    RefreshRows();
    Invalidate();
  }
}

TKVEFGrid::TKVEFGrid(TComponent* AOwner, TKorvDataBase* database) : TKVEGrid(AOwner, database) {}

// Rows count from 1. With SurfaceCount 10, row 4 is of kind 0 and targets its own number; row 13
// is of kind 1, with its number from row 13 of the row store and its target from row 3 of
// NodeRows. A row outside the store gives zeros, and target 0 means no elements.
TKVEFGrid::TPointRef TKVEFGrid::PointOfRow(int64_t row) const {
  TPointRef p{0, 0, 0};
  if (!RowStore || row < 1 || row > RowStore->Count()) return p;
  p.Number = RowStore->GetValue(row);
  if (row <= SurfaceCount) {
    p.Target = p.Number;
    return p;
  }
  p.Kind = 1;
  const int64_t extra = row - SurfaceCount;
  p.Target = NodeRows && extra <= NodeRows->Count() ? NodeRows->GetValue(extra) : 0;
  return p;
}

std::vector<int32_t> TKVEFGrid::PointElements(const TPointRef& p) const {
  std::vector<int32_t> out;
  PointElements(p, out);
  return out;
}

// Empties the caller's vector first, so a point without a valid target yields an empty list and
// not the previous point's elements. Kind 0 looks in the node chain, kind 1 in the line chain.
void TKVEFGrid::PointElements(const TPointRef& p, std::vector<int32_t>& out) const {
  out.clear();
  TChainFile* chain = p.Kind == 0 ? NodeSurfaces.get() : LineSurfaces.get();
  if (!chain || p.Target < 1 || p.Target > chain->Count()) return;
  chain->ChainValues(p.Target, out);
}

// Kinds 1 and 2 share the lowest bit, kind 3 sets 2 and kind 4 sets 4: a model with kinds 2 and 4
// gives 5. Without a database the mask is 0.
void TKVEFGrid::GetSurfaceKinds() {
  SurfaceKindMask = 0;
  if (!DataBase()) return;
  const TDBFeluletObj& surfaces = DataBase()->Surfaces();
  if (surfaces.KindCount(1) > 0 || surfaces.KindCount(2) > 0) SurfaceKindMask = 1;
  if (surfaces.KindCount(3) > 0) SurfaceKindMask |= 2;
  if (surfaces.KindCount(4) > 0) SurfaceKindMask |= 4;
}
