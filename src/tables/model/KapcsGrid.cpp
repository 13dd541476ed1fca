#include "tables/model/KapcsGrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/TextMarks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/frTulSz.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

constexpr int32_t kLinkFactorKind = 64;
// Document texts.
constexpr int32_t kLinkDocFirst = 630, kLinkDocSecond = 631, kLinkDocSystem = 586, kLinkDocReference = 519,
                  kLinkDocFactor = 1052, kLinkDocStiffness = 588, kLinkDocForce = 594, kLinkDocMoment = 597,
                  kLinkDocByReference = 600;
// Program texts.
constexpr int32_t kLinkNumber = 2502, kLinkFirst = 3469, kLinkSecond = 3470, kLinkSystem = 231,
                  kLinkReference = 3337, kLinkFactor = 4665, kLinkStiffness = 3437, kLinkForce = 3443,
                  kLinkMoment = 3446, kLinkTitle = 1806;

const TDBChangeSet kLinkChange = TDBChangeSet::Range(19, 26);

const TMertekObj* LinkStiffnessUnit(int32_t k) { return k < 3 ? StiffnessUnit() : RotStiffnessUnit(); }

// The six stiffnesses, translational then rotational, lie side by side in
// the packed record: copied through bytes.
static_assert(offsetof(TInterfaceRec, RotStiffness) == offsetof(TInterfaceRec, Stiffness) + 3 * sizeof(float));
void GetLinkSix(const TInterfaceRec& r, float (&six)[6]) {
  std::memcpy(six, reinterpret_cast<const char*>(&r) + offsetof(TInterfaceRec, Stiffness), sizeof six);
}
void PutLinkSix(TInterfaceRec& r, const float (&six)[6]) {
  std::memcpy(reinterpret_cast<char*>(&r) + offsetof(TInterfaceRec, Stiffness), six, sizeof six);
}

// Stiffness k (0 to 5).
float LinkStiffness(const TInterfaceRec& r, int32_t k) {
  float six[6];
  GetLinkSix(r, six);
  return six[k];
}
void SetLinkStiffness(TInterfaceRec& r, int32_t k, float v) {
  float six[6];
  GetLinkSix(r, six);
  six[k] = v;
  PutLinkSix(r, six);
}

bool LinkZeroSum(const TInterfaceRec& r) {
  float six[6];
  GetLinkSix(r, six);
  return IsZeroSum6(six);
}

bool LinkStiffnessesDiffer(const TInterfaceRec& a, const TInterfaceRec& b) {
  float x[6], y[6];
  GetLinkSix(a, x);
  GetLinkSix(b, y);
  for (int32_t k = 0; k < 6; ++k)
    if (x[k] != y[k]) return true;
  return false;
}

void LinkValueColumn(TTmrDrawGrid& grid, int32_t col, bool editable, int32_t caption, int32_t hint,
                     const TMertekObj* unit) {
  grid.SetColumn(col, true, editable, okFloatP, 10, -1, 1,
                 DocumentText(caption) + "|[" + (unit ? unit->GetUnitName() : std::string()) + "]",
                 ProgramText(hint), -1);
}

}  // namespace

TKapcsGrid::TKapcsGrid(TComponent* AOwner, TKorvDataBase* database, uint8_t kindMask)
    : TGeoGrid(AOwner, database), kindMask_(kindMask) {}

void TKapcsGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  TGeoGrid::SetupColumns();
  SetTablaTipus(ttTorolheto);
  SetColumnCount(18);
  PrintMask = "2,5,8,11,13";
  KeyColumns = 1;
  RowTitleColumn = -1;
  RowTitleFormat = ProgramText(kLinkTitle);
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kLinkNumber), -1);
  SetColumn(1, true, false, okInteger, 5, 0, 1, DocumentText(kLinkDocFirst), ProgramText(kLinkFirst), -1);
  SetColumn(2, true, false, okInteger, 7, 0, 1, DocumentText(kLinkDocSecond), ProgramText(kLinkSecond), -1);
  SetColumn(3, true, false, okText, 5, 0, 0, DocumentText(kLinkDocSystem), ProgramText(kLinkSystem), -1);
  SetColumn(4, true, false, okText, 5, 0, 0, DocumentText(kLinkDocReference), ProgramText(kLinkReference), -1);
  SetColumn(5, true, true, okFloat, 8, 3, 1, DocumentText(kLinkDocFactor), ProgramText(kLinkFactor), -1);
  for (int32_t k = 0; k < 6; ++k)
    LinkValueColumn(*this, 6 + k, true, kLinkDocStiffness + k, kLinkStiffness + k, LinkStiffnessUnit(k));
  // The third force has the caption of its own axis.
  for (int32_t k = 0; k < 3; ++k) {
    LinkValueColumn(*this, 12 + k, false, kLinkDocForce + k, kLinkForce + k, ElementForceUnit());
    LinkValueColumn(*this, 15 + k, false, kLinkDocMoment + k, kLinkMoment + k, ElementMomentUnit());
  }
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TKapcsGrid::RefreshRows() {
  BuildLinkRows(kindMask_);
  SetDataRowCount(int32_t(std::min<int64_t>(EntityCount(), INT32_MAX)));
}

void TKapcsGrid::RowsDeleted() {
  RefreshRows();
  TGeoGrid::RowsDeleted();
}

int64_t TKapcsGrid::RowLink(int32_t row) {
  TKorvDataBase* db = DataBase();
  if (!db) return 0;
  const int32_t n = RowToEntity(row);
  // A row store older than the model shows nothing.
  return n >= 1 && n <= db->Interfaces().Count() ? n : 0;
}

void TKapcsGrid::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvDataBase* db = DataBase();
  if (count <= 0 || !db) return;
  TDBInterfaceObj& links = db->Interfaces();
  links.SaveSelection();
  links.SelectAll(false);
  const int64_t last = std::min<int64_t>(int64_t(firstRow) + count - 1, EntityCount());
  for (int64_t r = last; r >= firstRow && r >= 1; --r) {
    const int32_t n = RowStore->GetValue(r);
    if (n >= 1 && n <= links.Count()) links.SetFlag(n, kFlagsSelected, true);
  }
  links.DeleteInterfaces(0);
  links.RestoreSelection();
  if (frmTulSzuro) frmTulSzuro->ForgetRangeTexts();
  Modified = true;
  db->Changed(kLinkChange);
  if (TModellViewDesktop* d = TModellViewDesktop::Current()) d->InvalidateAllViews({10});
  DoRecordsDeleted();
}

void TKapcsGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  const int64_t n = RowLink(row);
  if (n == 0) return;
  const TInterfaceRec& r = DataBase()->Interfaces().Interface(n);
  switch (logicalColumn) {
    case 0: text = std::to_string(n); break;
    case 1: text = std::to_string(r.Side1); break;
    case 2: text = std::to_string(r.Side2) + std::string(kCellCodeMarkUtf8) + "10"; break;
    case 3:
      if (r.AxisRule <= 1) text = DocumentText(kLinkDocByReference + r.AxisRule);
      break;
    case 4:
      if (r.AxisRule == iarGlobal) text = kInvalidCell;
      else GetReferenceText(r.ZReference, text);
      break;
    case 5: text = BarLoadValueText(GetQuantityObject(kLinkFactorKind), r.Position); break;
    default:
      if (logicalColumn >= 6 && logicalColumn <= 11) {
        const int32_t k = logicalColumn - 6;
        text = BarLoadValueText(LinkStiffnessUnit(k), LinkStiffness(r, k));
      } else if (logicalColumn >= 12 && logicalColumn <= 17) {
        const int32_t k = logicalColumn - 12;
        text = BarLoadValueText(k < 3 ? ElementForceUnit() : ElementMomentUnit(),
                                k < 3 ? r.Limit[k] : r.LimitMoment[k - 3]);
      }
      break;
  }
}

double TKapcsGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  const int64_t n = RowLink(row);
  if (n == 0) return 0;
  const TInterfaceRec& r = DataBase()->Interfaces().Interface(n);
  if (logicalColumn == 5) return r.Position;
  if (logicalColumn >= 6 && logicalColumn <= 11) {
    return LinkStiffness(r, logicalColumn - 6);
  }
  if (logicalColumn >= 12 && logicalColumn <= 17) {
    const int32_t k = logicalColumn - 12;
    return k < 3 ? r.Limit[k] : r.LimitMoment[k - 3];
  }
  return 0;
}

void TKapcsGrid::StoreLink(int64_t link, const TInterfaceRec& r) {
  // Copies and the checking passes of a paste write nothing.
  if (BulkState != 0 && BulkState != 4) return;
  TDBInterfaceObj& links = DataBase()->Interfaces();
  if (std::memcmp(&links.Interface(link), &r, sizeof r) == 0) return;
  links.PutInterface(link, r);
  Modified = true;
}

TGridFrissites TKapcsGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  const bool checking = TStiffnessPass<TInterfaceRec>::IsCheckPass(BulkState);
  if (!checking) pass_.Clear();
  const int64_t n = RowLink(row);
  if (n == 0) return gfRefused;
  if (logicalColumn < 5 || logicalColumn > 11) return gfCell;
  TInterfaceRec r = DataBase()->Interfaces().Interface(n);
  pass_.Seen(BulkState, n, r);
  if (logicalColumn == 5) {
    float v = 0;
    if (ParseSingle(text, v, gfCell) == gfRefused) {
      pass_.Clear();
      return gfRefused;
    }
    if (r.Position == v) return gfCell;
    r.Position = v;
  } else {
    const int32_t k = logicalColumn - 6;
    float v = 0;
    if (ReadTypedStiffness(text, LinkStiffnessUnit(k), BulkState != 4, v, gfCell) == gfRefused) {
      pass_.Clear();
      return gfRefused;
    }
    if (LinkStiffness(r, k) == v) return gfCell;
    SetLinkStiffness(r, k, v);
    if (BulkState == 0 && LinkZeroSum(r)) return RefuseZeroStiffness();
  }
  // A checking pass keeps the record for the cells after it; the
  // stiffnesses are tested whole at the end of the line.
  if (checking) pass_.Keep(n, r);
  else StoreLink(n, r);
  return gfCell;
}

TGridFrissites TKapcsGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  const int64_t n = RowLink(row);
  if (n == 0 || logicalColumn < 5 || logicalColumn > 11) return gfCell;
  if (!std::isfinite(value) || std::abs(value) > 3.4028234663852886e38) return gfRefused;
  TInterfaceRec r = DataBase()->Interfaces().Interface(n);
  if (logicalColumn == 5) {
    r.Position = float(value);
  } else {
    if (value < 0) return gfRefused;
    SetLinkStiffness(r, logicalColumn - 6, float(value));
  }
  StoreLink(n, r);
  return gfCell;
}

TGridFrissites TKapcsGrid::RowEnd() {
  if (TStiffnessPass<TInterfaceRec>::IsCheckPass(BulkState) && DataBase()) {
    const TDBInterfaceObj& links = DataBase()->Interfaces();
    for (const auto& [n, r] : pass_.Pending()) {
      if (n < 1 || n > links.Count()) continue;
      if (LinkStiffnessesDiffer(links.Interface(n), r) && LinkZeroSum(r)) {
        pass_.Clear();
        return RefuseZeroStiffness();
      }
    }
  }
  pass_.Clear();
  return TGeoGrid::RowEnd();
}
