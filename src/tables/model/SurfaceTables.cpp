/*
 * Shows and edits the model's surface elements and domains as table rows. A refresh fills the row
 * store through the model filter; RowItem then turns a row into an entity number, or 0 when the
 * row has none, and cell reads and writes rely on it. The base class checks an edit on a copy of
 * the property record and hands it to the derived StoreProps only when the pass writes and
 * something differs. Deletion borrows the model's selection: it is saved, replaced by the rows'
 * entities, used by one bulk call and restored.
 */
#include "tables/model/SurfaceTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/TableCombos.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTulSz.h"
#include "ui/controls/SajatCombo.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// Quantities.
constexpr int32_t kPlaneThicknessKind = 4, kPlaneAreaKind = 9;

// Document texts.
constexpr int32_t kPlaneDocKind = 549, kPlaneDocFirstCorner = 508, kPlaneDocMaterial = 516,
                  kPlaneDocSystemReference = 518, kPlaneDocSecondReference = 519, kPlaneDocThickness = 553,
                  kPlaneDocArea = 629, kPlaneDocHoles = 19, kPlaneDocMeshed = 20, kPlaneDocNone = 524,
                  kPlaneDocReferenceName = 498, kPlaneDocSurfaceKind = 550, kPlaneDocDomainKind = 754;
// Program texts.
constexpr int32_t kPlanePrgNumber = 2502, kPlanePrgKind = 3388, kPlanePrgFirstCorner = 3331,
                  kPlanePrgMaterial = 541, kPlanePrgSystemReference = 3336, kPlanePrgSecondReference = 3337,
                  kPlanePrgThickness = 2392, kPlanePrgArea = 3466, kPlanePrgHoles = 3467, kPlanePrgMeshed = 3468,
                  kPlanePrgPickTitle = 1608, kPlanePrgBadSystemReference = 3351,
                  kPlanePrgBadSecondReference = 3352, kPlanePrgThinThickness = 3389, kPlanePrgNumberTitle = 2411,
                  kPlanePrgNotANumber = 2412, kPlanePrgDomainTitle = 4112, kPlanePrgSurfaceTitle = 1628;

const TRowSetTexts kSurfaceRowTexts{3390, 3391, 3392, 3393, 3394, 3395, 3396, 3397};
const TRowSetTexts kDomainRowTexts{3401, 3402, 3403, 3404, 3405, 3406, 3407, 3408};

// Element kinds 1 to 4.
constexpr uint8_t kPlaneElementKinds = 0x1E;
// A reference of any kind may fix the local system.
constexpr uint8_t kPlaneAnyElementKind = 0x1F;
// Below this (in the display unit when typed) a thickness is refused.
constexpr double kPlaneLeastThickness = 1e-6;

// The tables that show the surfaces' element definitions and what hangs
// on them (supports, springs, gaps, masses).
void MarkPlaneElementTables() { MarkLayoutsDirty({12, 27, 28, 29, 43, 44, 45}); }

const TMertekObj* PlaneUnit(int32_t kind) { return GetQuantityObject(kind); }

// Without a unit object the internal value is written as it stands, with up to 15 significant
// digits, so the cell still gets a text.
std::string PlaneFormat(int32_t kind, double v) {
  const TMertekObj* unit = PlaneUnit(kind);
  return unit ? unit->FormatValue(v, false) : FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0);
}

// The unit follows the title after a bar, as in "Title| [cm]"; without a unit object the brackets
// stay empty.
std::string PlaneUnitCaption(int32_t docText, int32_t kind) {
  const TMertekObj* unit = PlaneUnit(kind);
  return DocumentText(docText) + "|" + " [" + (unit ? unit->GetUnitName() : std::string()) + "]";
}

// 0 for kinds 1 and 2 (membranes), 1 for plates, 2 for shells, -1 else.
int PlaneKindIndex(uint8_t kind) { return kind == 1 || kind == 2 ? 0 : kind == 3 ? 1 : kind == 4 ? 2 : -1; }

// The picture travels inside the cell text: the mark comes after the visible words and the image
// number follows it in decimal, for example 22 for a membrane with four corners.
std::string PlaneWithImage(const std::string& text, int32_t image) {
  return text + std::string(kCellCodeMarkUtf8) + std::to_string(image);
}

// Data may be shorter than Items: an entry past its end is added without an item id. The old items
// go first, so a refill does not append to them.
void FillPlaneCombo(TTmrCombo* combo, const TChoiceItems& list) {
  combo->Items()->Clear();
  for (size_t i = 0; i < list.Items.size(); ++i) {
    combo->Items()->Add(list.Items[i]);
    if (i < list.Data.size()) combo->SetItemId(int32_t(i), list.Data[i]);
  }
  combo->AdjustDropDownWidth();
}

// The property block is copied out of the record instead of being read through a cast pointer,
// since its place in the packed record need not be aligned. The assertion stops the build when the
// sizes differ, but it cannot notice fields of equal size that changed places.
TDomainProps SurfaceProps(const TSurfaceRec& r) {
  static_assert(sizeof(TDomainProps) == kSurfacePropsSize);
  TDomainProps p;
  std::memcpy(&p, reinterpret_cast<const uint8_t*>(&r) + kSurfacePropsOffset, sizeof p);
  return p;
}

}  // namespace

// A null database gives the "none" item alone. The list is a snapshot of the reference count, so
// RebuildLookupCombos has to fetch it again after references come or go.
TChoiceItems AllReferenceItems(const TKorvDataBase* db) {
  TChoiceItems list;
  list.Items.push_back(DocumentText(kPlaneDocNone));
  list.Data.push_back(0);
  const int64_t count = db ? db->References().Count() : 0;
  for (int64_t i = 1; i <= count; ++i) {
    list.Items.push_back(Format(DocumentText(kPlaneDocReferenceName), int32_t(i)));
    list.Data.push_back(int32_t(i));
  }
  return list;
}

// The texts of the kinds are numbered in a row, so a plate (kind 3, index 1) takes document text
// 551, with image 20 for four corners and 14 for any other corner count.
std::string SurfaceKindCellText(const TSurfaceRec& r) {
  const int k = PlaneKindIndex(r.Kind);
  if (k < 0) return {};
  static constexpr int32_t kTriangleImages[3] = {16, 14, 18}, kQuadImages[3] = {22, 20, 24};
  const int32_t image = r.CornerCount == 4 ? kQuadImages[k] : kTriangleImages[k];
  // The number read apart: it lies unaligned in the packed record.
  const int32_t number = r.ElementNumber;
  return PlaneWithImage(Format(DocumentText(kPlaneDocSurfaceKind + k), number), image);
}

// A shell (kind 4, index 2) takes document text 756 and image 18. Domains have no corner count to
// tell apart, so one row of images is enough.
std::string DomainKindCellText(uint8_t kind) {
  const int k = PlaneKindIndex(kind);
  if (k < 0) return {};
  static constexpr int32_t kImages[3] = {16, 14, 18};
  return PlaneWithImage(DocumentText(kPlaneDocDomainKind + k), kImages[k]);
}

// ---- The shared base ----------------------------------------------------------------------

TPlaneElemGrid::TPlaneElemGrid(TComponent* AOwner, TKorvDataBase* database, int32_t firstPropertyColumn)
    : TVonalElemGrid(AOwner, database), FirstPropertyColumn(firstPropertyColumn) {}

// The list has to be loaded here, before the derived SetupColumns ends with
// MakeSystemReferenceCombo, which fills the combo from it.
void TPlaneElemGrid::SetupColumns() {
  TVonalElemGrid::SetupColumns();
  SystemReferenceList = AllReferenceItems(DataBase());
}

// An existing combo is kept with its items, so a second call does not refresh it; a fresh one
// needs the pointer cleared first, as RebuildLookupCombos does.
void TPlaneElemGrid::MakeSystemReferenceCombo() {
  if (!Parent() || SystemReferenceCombo) return;
  SystemReferenceCombo = CreateCombo(*this);
  FillPlaneCombo(SystemReferenceCombo, SystemReferenceList);
}

// The list is fetched again even when no combo was made, because WriteCell looks typed and pasted
// texts up in the list and not in the combo.
void TPlaneElemGrid::RebuildLookupCombos() {
  TVonalElemGrid::RebuildLookupCombos();
  SystemReferenceList = AllReferenceItems(DataBase());
  if (!SystemReferenceCombo) return;
  // The in-place list may be this one: it is let go before it is freed.
  if (Combo() == SystemReferenceCombo) SetCombo(nullptr);
  delete SystemReferenceCombo;
  SystemReferenceCombo = nullptr;
  MakeSystemReferenceCombo();
}

// The combo is chosen by the distance from the first property column: in the surface table that
// column is 6, so column 7 gives 1 and the system reference list. The thickness column and the
// columns outside the block, like a combo not yet made, leave the current one in place.
void TPlaneElemGrid::FillCombo(int32_t logicalColumn) {
  const int32_t k = logicalColumn - FirstPropertyColumn;
  TTmrCombo* combo = k == 0 ? MaterialCombo : k == 1 ? SystemReferenceCombo : k == 2 ? ReferenceCombo : nullptr;
  if (combo) SetCombo(combo);
  TTmrDrawGrid::FillCombo(logicalColumn);
}

// The rows are collected anew before the base class reacts, because the deletion renumbered the
// entities and the row store still holds the old numbers.
void TPlaneElemGrid::RowsDeleted() {
  RefreshRows();
  TTmrDrawGrid::RowsDeleted();
}

// The order of these four columns is also coded as offsets 0 to 3 in ReadPropertyCell, WriteCell
// and FillCombo, and the thickness offset in ReadCellValue and WriteCellValue. Moving a column
// here means changing all of them. The derived classes set the column count before calling this.
void TPlaneElemGrid::DefinePropertyColumns(int32_t thicknessDecimals) {
  const int32_t f = FirstPropertyColumn;
  SetColumn(f, true, true, okCombo, 6, 0, 2, DocumentText(kPlaneDocMaterial), ProgramText(kPlanePrgMaterial), -1);
  SetColumn(f + 1, true, true, okCombo, 8, 0, 0, DocumentText(kPlaneDocSystemReference),
            ProgramText(kPlanePrgSystemReference), -1);
  SetColumn(f + 2, true, true, okCombo, 8, 0, 0, DocumentText(kPlaneDocSecondReference),
            ProgramText(kPlanePrgSecondReference), -1);
  SetColumn(f + 3, true, true, okFloatP, 5, thicknessDecimals, 1,
            PlaneUnitCaption(kPlaneDocThickness, kPlaneThicknessKind), ProgramText(kPlanePrgThickness), -1);
}

// False leaves the text untouched and tells the derived ReadCell to answer the column itself. The
// material appears as its number; its name is given by GetStatusText.
bool TPlaneElemGrid::ReadPropertyCell(const TDomainProps& props, int32_t logicalColumn, std::string& text) const {
  switch (logicalColumn - FirstPropertyColumn) {
    case 0: text = std::to_string(props.Material); return true;
    case 1: GetReferenceText(props.XReference, text); return true;
    case 2: GetReferenceText(props.ZReference, text); return true;
    case 3: text = PlaneFormat(kPlaneThicknessKind, props.Thickness); return true;
    default: return false;
  }
}

// Gives the stored thickness in the internal unit, free of display rounding, which is the unit
// WriteCellValue expects back. Other columns and rows without an entity give 0.
double TPlaneElemGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  const int64_t item = RowItem(row);
  if (item == 0 || logicalColumn != FirstPropertyColumn + 3) return 0;
  return ReadProps(item).Thickness;
}

// The material cell shows only a number, so its name is added here after the row title. A number
// outside the material table leaves the name empty instead of reading past the table. The column
// arrives in display order and has to be mapped before the comparison.
bool TPlaneElemGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  const int64_t item = row >= 1 ? RowItem(row) : 0;
  if (item == 0 || LogicalColumn(column) != FirstPropertyColumn) return TGeoGrid::GetStatusText(text, row, column);
  const int32_t material = ReadProps(item).Material;
  const TDBAnyagObj& materials = DataBase()->Materials();
  GetRowTitle(row, text);
  text += ", " + ProgramText(kPlanePrgMaterial) + " = " +
          (material >= 1 && material <= materials.Count() ? materials.GetName(material) : std::string());
  return true;
}

// Every check runs in checking passes too, so a refusal is known before anything is written; only
// the last step depends on Writes. Columns outside the property block answer gfCell and change
// nothing.
TGridFrissites TPlaneElemGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  const int32_t k = logicalColumn - FirstPropertyColumn;
  if (k < 0 || k > 3) return gfCell;
  const int64_t item = RowItem(row);
  if (item == 0) return gfRefused;
  TDomainProps props = ReadProps(item);
  // Kept for the byte comparison at the end: entering the value that is already stored then never
  // reaches StoreProps, and the model is not marked as changed.
  const TDomainProps before = props;
  // A paste's writing pass does not repeat what its checking pass showed.
  const bool tell = BulkState != 4 && BulkState != 5;
  if (k == 0) {
    int32_t material = 0;
    if (ParseListedNumber(text, true, material) == gfRefused) return gfRefused;
    props.Material = material;
  } else if (k == 1 || k == 2) {
    const TChoiceItems& list = k == 1 ? SystemReferenceList : PointReferenceList;
    // Only a text from the list is accepted. Its position leads through Data to the reference
    // number, so the wording of the items can change without touching this code.
    const int32_t i = list.IndexOf(text);
    if (i < 0) return gfRefused;
    // An item without data counts as reference 0, which means none and needs no acceptance check.
    const int32_t ref = size_t(i) < list.Data.size() ? list.Data[size_t(i)] : 0;
    const bool accepted =
        ref == 0 || (k == 1 ? AcceptsSystemReference(item, ref) : AcceptsSecondReference(item, ref));
    if (!accepted) {
      if (tell)
        ShowError(ProgramText(kPlanePrgPickTitle) + "|" +
                  Format(ProgramText(k == 1 ? kPlanePrgBadSystemReference : kPlanePrgBadSecondReference), ref));
      // Puts the combo back on the stored reference: props.ZReference still holds the old number
      // here, as the new one is assigned only after it was accepted.
      if (k == 2 && ReferenceCombo) ReferenceCombo->SetItemIndex(ReferenceCombo->IndexOfItemId(props.ZReference));
      return gfRefused;
    }
    if (k == 1) props.XReference = ref;
    else props.ZReference = ref;
  } else {
    double v = 0;
    if (ParseFloat(text, v, gfCell) == gfRefused) return gfRefused;
    // Written as a negation so that a NaN, which fails every comparison, is refused as well. The
    // limit meets the number as typed, before the conversion to the internal unit.
    if (!(v >= kPlaneLeastThickness)) {
      if (tell) ShowEntryError(ProgramText(kPlanePrgThinThickness));
      return gfRefused;
    }
    const TMertekObj* unit = PlaneUnit(kPlaneThicknessKind);
    const double base = unit ? unit->DisplayToBase(v) : v;
    // A value a single cannot hold would be stored as an infinity.
    if (!IsSingleValue(base)) {
      if (tell) ShowError(ProgramText(kPlanePrgNumberTitle) + "|" + ProgramText(kPlanePrgNotANumber));
      return gfRefused;
    }
    props.Thickness = float(base);
  }
  // Copies and the checking passes of a paste write nothing.
  if (Writes() && std::memcmp(&props, &before, sizeof props) != 0) StoreProps(item, props);
  // Also the answer of a checking pass, where the entry was acceptable but nothing was stored.
  return gfCell;
}

// Takes the value in the internal unit, so the least thickness is compared in that unit here,
// while WriteCell compares the typed number. Refusals show no message.
TGridFrissites TPlaneElemGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  if (logicalColumn != FirstPropertyColumn + 3) return gfCell;
  const int64_t item = RowItem(row);
  if (item == 0 || !IsSingleValue(value) || value < kPlaneLeastThickness) return gfRefused;
  TDomainProps props = ReadProps(item);
  const float thickness = float(value);
  // Compared after the narrowing to a single: a double such as 0.2 that rounds to the stored float
  // counts as unchanged and causes no write.
  if (Writes() && std::memcmp(&props.Thickness, &thickness, sizeof thickness) != 0) {
    props.Thickness = thickness;
    StoreProps(item, props);
  }
  return gfCell;
}

// ---- Surface elements ---------------------------------------------------------------------

TFeluletGrid::TFeluletGrid(TComponent* AOwner, TKorvDataBase* database) : TPlaneElemGrid(AOwner, database, 6) {
  SelectionKinds = 1 << 4;  // surface elements
  ObjectKinds = TObjKindSet::Of({14, 15, 16});
  // The filter window need not exist; when it does, it has to know which object kinds this table
  // lists.
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
}

// The order matters: the base loads the choice lists, the columns are defined, then visibility and
// the saved layout are applied to the finished set, and the combos are made last from the loaded
// lists.
void TFeluletGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  TPlaneElemGrid::SetupColumns();
  SetColumnCount(10);
  PrintMask = "5,6";
  KeyColumns = 1;
  RowTitleColumn = -1;
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kPlanePrgNumber), -1);
  SetColumn(1, true, false, okText, 5, 0, 0, DocumentText(kPlaneDocKind), ProgramText(kPlanePrgKind), -1);
  // Corners fill columns 2 to 5 with texts numbered in a row: k = 2 gives column 4, document text
  // 510 and program text 3333. ReadCell takes the corner back as the column less 2.
  for (int32_t k = 0; k < 4; ++k)
    SetColumn(2 + k, true, false, okInteger, 5, 0, 1, DocumentText(kPlaneDocFirstCorner + k),
              ProgramText(kPlanePrgFirstCorner + k), -1);
  DefinePropertyColumns(0);
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
  MakeReferenceCombo();
  MakeSystemReferenceCombo();
}

// The mask 0x1E has bits 1 to 4 set, one for each element kind. The note and the starting set go
// through the filter and on to PublishElementRows, which also runs after the store was emptied for
// want of a database.
void TFeluletGrid::RefreshRows() {
  TKorvDataBase* db = DataBase();
  std::string note;
  uint8_t startingSet = StartMode;
  if (db) EnsureModelFilter(*db).GetSurfaceRows(*RowStore, kPlaneElementKinds, note, startingSet);
  else RowStore->Clear();
  PublishElementRows(startingSet, note, kSurfaceRowTexts);
}

int64_t TFeluletGrid::RowItem(int32_t row) {
  TKorvDataBase* db = DataBase();
  if (!db) return 0;
  const int32_t n = RowToEntity(row);
  // A row store older than the model shows nothing.
  return n >= 1 && n <= db->Surfaces().Count() ? n : 0;
}

// The item must come from RowItem and not be 0: the database pointer is used unchecked, and
// RowItem gives 0 when there is none.
TDomainProps TFeluletGrid::ReadProps(int64_t item) { return SurfaceProps(DataBase()->Surfaces().Surface(item)); }

// The whole record is read, only its property bytes are replaced, and it is written back, so the
// number and the corners keep their values. If the store refuses the record, neither the model nor
// the table is marked as changed.
void TFeluletGrid::StoreProps(int64_t item, const TDomainProps& props) {
  TKorvDataBase& db = *DataBase();
  TSurfaceRec r = db.Surfaces().Surface(item);
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + kSurfacePropsOffset, &props, sizeof props);
  if (!db.Surfaces().SetSurface(item, r)) return;
  db.Changed(kModelChanged);
  Modified = true;
}

// The mask admits every reference kind, so the outcome rests on the store's check for this
// surface. WriteCell never asks about reference 0.
bool TFeluletGrid::AcceptsSystemReference(int64_t item, int32_t reference) {
  return DataBase()->Surfaces().CheckXReference(item, reference, kPlaneAnyElementKind);
}

bool TFeluletGrid::AcceptsSecondReference(int64_t item, int32_t reference) {
  return DataBase()->Surfaces().CheckZReference(item, reference, kPlaneAnyElementKind);
}

// The property columns are answered first by the shared base; only number, kind and corners are
// left for this table. A row without a surface leaves the text empty.
void TFeluletGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  const int64_t n = RowItem(row);
  if (n == 0) return;
  const TSurfaceRec& r = DataBase()->Surfaces().Surface(n);
  if (ReadPropertyCell(SurfaceProps(r), logicalColumn, text)) return;
  if (logicalColumn == 0) text = std::to_string(r.ElementNumber);
  else if (logicalColumn == 1) text = SurfaceKindCellText(r);
  else if (logicalColumn >= 2 && logicalColumn <= 5) {
    const int corner = logicalColumn - 2;
    // With three corners, column 5 asks for corner index 3 and gets the invalid-cell mark, so the
    // unused entry of Corners is never shown.
    text = corner >= TDBFeluletObj::CornersOf(r) ? std::string(kInvalidCell) : std::to_string(r.Corners[corner]);
  }
}

// Title texts are numbered by kind index, so a plate takes program text 1629. A surface without an
// element kind keeps an empty title.
void TFeluletGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const int64_t n = RowItem(row);
  if (n == 0) return;
  const TSurfaceRec& r = DataBase()->Surfaces().Surface(n);
  if (const int k = PlaneKindIndex(r.Kind); k >= 0)
    text = Format(ProgramText(kPlanePrgSurfaceTitle + k), int32_t(r.ElementNumber));
}

// Works through the selection: the rows' surfaces are flagged, one call clears their element
// properties, and the flags are put back as they were.
void TFeluletGrid::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvDataBase* db = DataBase();
  if (count <= 0 || !db) return;
  TDBFeluletObj& surfaces = db->Surfaces();
  surfaces.SaveSelection();
  // Cleared so that surfaces the user had selected elsewhere are not caught by the bulk call.
  surfaces.SelectAll(false);
  // Widened to 64 bits before the addition, so a large count cannot overflow. With firstRow 3 and
  // count 5 the last row is 7, or the last existing row if that is lower.
  const int64_t last = std::min<int64_t>(int64_t(firstRow) + count - 1, EntityCount());
  bool any = false;
  for (int64_t r = last; r >= firstRow && r >= 1; --r) {
    const int32_t n = RowStore->GetValue(r);
    // A row store older than the model can hold numbers the model no longer has; they are skipped
    // here just as RowItem hides them.
    if (n < 1 || n > surfaces.Count()) continue;
    surfaces.SetFlag(n, kFlagsSelected, true);
    any = true;
  }
  // One call for every row: the model renumbers the elements once.
  if (any) surfaces.ClearElementProperties(0);
  // Comes before the early return, so the user's selection is restored even when no row named an
  // existing surface.
  surfaces.RestoreSelection();
  if (!any) return;
  if (frmTulSzuro) frmTulSzuro->ForgetRangeTexts();
  Modified = true;
  db->Changed(kModelChanged);
  if (TModellViewDesktop* d = TModellViewDesktop::Current()) d->InvalidateAllViews({10});
  MarkPlaneElementTables();
  DoRecordsDeleted();
}

// ---- Domains ------------------------------------------------------------------------------

TTartomanyGrid::TTartomanyGrid(TComponent* AOwner, TKorvDataBase* database) : TPlaneElemGrid(AOwner, database, 2) {
  SelectionKinds = 1 << 5;  // domains
  ObjectKinds = TObjKindSet::Of({18});
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
}

// The property block takes columns 2 to 5, matching the 2 the constructor passes on; the area,
// hole and mesh columns after it are answered by this class's own ReadCell.
void TTartomanyGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  TPlaneElemGrid::SetupColumns();
  SetColumnCount(9);
  PrintMask = "2,4,6";
  KeyColumns = 1;
  RowTitleColumn = -1;
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kPlanePrgNumber), -1);
  SetColumn(1, true, false, okText, 10, 0, 0, DocumentText(kPlaneDocKind), ProgramText(kPlanePrgKind), -1);
  const TMertekObj* thickness = PlaneUnit(kPlaneThicknessKind);
  const TMertekObj* area = PlaneUnit(kPlaneAreaKind);
  // Units may be missing, in which case the thickness and area columns fall back to no decimals.
  DefinePropertyColumns(thickness ? thickness->Decimals : 0);
  SetColumn(6, true, false, okFloatP, 8, area ? area->Decimals : 0, 1, PlaneUnitCaption(kPlaneDocArea, kPlaneAreaKind),
            ProgramText(kPlanePrgArea), -1);
  SetColumn(7, true, false, okInteger, 4, 0, 1, DocumentText(kPlaneDocHoles), ProgramText(kPlanePrgHoles), -1);
  SetColumn(8, true, false, okCheck, 5, 0, 2, DocumentText(kPlaneDocMeshed), ProgramText(kPlanePrgMeshed), -1);
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
  MakeReferenceCombo();
  MakeSystemReferenceCombo();
}

void TTartomanyGrid::RefreshRows() {
  TKorvDataBase* db = DataBase();
  std::string note;
  uint8_t startingSet = StartMode;
  if (db) EnsureModelFilter(*db).GetDomainRows(*RowStore, kPlaneElementKinds, note, startingSet);
  else RowStore->Clear();
  PublishElementRows(startingSet, note, kDomainRowTexts);
}

// The number is held against the current domain count: a row still carrying 9 when only 8 domains
// are left gives 0, which callers treat as an empty row.
int64_t TTartomanyGrid::RowItem(int32_t row) {
  TKorvDataBase* db = DataBase();
  if (!db) return 0;
  const int32_t n = RowToEntity(row);
  return n >= 1 && n <= db->Domains().Count() ? n : 0;
}

// The record starts zeroed, so the properties are never indeterminate bytes. As with surfaces, the
// item must come from RowItem.
TDomainProps TTartomanyGrid::ReadProps(int64_t item) {
  TDomainRec r{};
  DataBase()->Domains().GetDomain(item, r);
  return r.Props;
}

// The store takes the property block alone, so no whole record has to be read and merged as for
// surfaces. An unmeshed domain skips the model change notice but still sets Modified.
void TTartomanyGrid::StoreProps(int64_t item, const TDomainProps& props) {
  TKorvDataBase& db = *DataBase();
  TDBRegioObj& domains = db.Domains();
  // An unmeshed domain has no elements whose data could go stale.
  const bool meshed = domains.HasSurfaces(item);
  if (!domains.SetProperties(item, props)) return;
  if (meshed) db.Changed(kModelChanged);
  Modified = true;
}

bool TTartomanyGrid::AcceptsSystemReference(int64_t item, int32_t reference) {
  return DataBase()->Domains().CheckXReference(item, reference, kPlaneAnyElementKind);
}

bool TTartomanyGrid::AcceptsSecondReference(int64_t item, int32_t reference) {
  return DataBase()->Domains().CheckZReference(item, reference, kPlaneAnyElementKind);
}

// The domain number itself serves as the row's number, while the surface table shows the element
// number kept in the record.
void TTartomanyGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  const int64_t d = RowItem(row);
  if (d == 0) return;
  TDBRegioObj& domains = DataBase()->Domains();
  const TDomainProps props = ReadProps(d);
  if (ReadPropertyCell(props, logicalColumn, text)) return;
  switch (logicalColumn) {
    case 0: text = std::to_string(d); break;
    case 1: text = DomainKindCellText(props.Kind); break;
    // Area, holes and mesh state are not part of the property block; they are asked from the
    // domain store each time the cell is read.
    case 6: text = PlaneFormat(kPlaneAreaKind, domains.GetArea(d)); break;
    case 7: {
      const int64_t holes = domains.HoleCount(d);
      text = holes > 0 ? std::to_string(holes) : std::string("-");
      break;
    }
    case 8: text = domains.HasSurfaces(d) ? "1" : "0"; break;
    default: break;
  }
}

// A domain of unknown kind still gets a title with its number and an empty kind name, unlike a
// surface, whose title then stays empty.
void TTartomanyGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const int64_t d = RowItem(row);
  if (d == 0) return;
  static constexpr int32_t kKindNames[3] = {525, 529, 531};
  const int k = PlaneKindIndex(ReadProps(d).Kind);
  text = Format(ProgramText(kPlanePrgDomainTitle), int32_t(d), k >= 0 ? ProgramText(kKindNames[k]) : std::string());
}

// Follows the same save, flag, bulk call and restore course as the surface table, but removes the
// domains themselves.
void TTartomanyGrid::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvDataBase* db = DataBase();
  if (count <= 0 || !db) return;
  TDBRegioObj& domains = db->Domains();
  domains.SaveSelection();
  domains.SelectAll(false);
  const int64_t last = std::min<int64_t>(int64_t(firstRow) + count - 1, EntityCount());
  bool any = false, meshed = false;
  for (int64_t r = last; r >= firstRow && r >= 1; --r) {
    const int32_t n = RowStore->GetValue(r);
    // The selection was cleared just before, so a flag found here was set by this loop: a domain
    // standing in two rows is handled once.
    if (n < 1 || n > domains.Count() || domains.HasFlag(n, kFlagsSelected)) continue;
    domains.SetFlag(n, kFlagsSelected, true);
    any = true;
    // Asked before the deletion: the domains and their meshes go with it.
    meshed = meshed || domains.HasSurfaces(n);
  }
  // One call for every row: the model renumbers the domains once.
  if (any) domains.DeleteDomains(0);
  domains.RestoreSelection();
  if (!any) return;
  if (frmTulSzuro) frmTulSzuro->ForgetRangeTexts();
  Modified = true;
  // Matches StoreProps: only domains that carried surface elements touch what the model change
  // notice covers. The views and tables below are refreshed in either case.
  if (meshed) db->Changed(kModelChanged);
  if (TModellViewDesktop* d = TModellViewDesktop::Current()) d->InvalidateAllViews({10});
  MarkPlaneElementTables();
  DoRecordsDeleted();
}
