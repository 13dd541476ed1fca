#include "tables/model/RHvTeherTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"

namespace {

constexpr int32_t kLengthChangeColumns = 4, kLengthChangeColumn = 3;
constexpr uint8_t kBeamLengthChange = 7, kTrussLengthChange = 12;
// Document texts.
constexpr int32_t kDocLength = 512, kDocLengthChange = 1064, kDocBeamLengthChange = 817,
                  kDocTrussLengthChange = 818;
// Program texts.
constexpr int32_t kPrgLength = 3338, kPrgLengthChange = 4783;

// Length changes are small beside the length: shown in exponent form.
std::string LengthChangeText(float value) {
  const TMertekObj* unit = BarLengthUnit();
  return unit ? unit->FormatDecimals(value, -1) : BarLoadValueText(nullptr, value);
}

}  // namespace

TRHvTeherTbl::TRHvTeherTbl(TComponent* AOwner, TKorvDataBase* database)
    : TBarValueLoadTbl(AOwner, database, kLengthChangeColumn, kPrgLengthChange, BarLengthUnit) {
  ObjectKinds = TObjKindSet::Of({3, 4});
  LoadKinds = ::LoadKinds({kBeamLengthChange, kTrussLengthChange});
}

void TRHvTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kLengthChangeColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineBarLoadKeyColumns(*this, 15);
  DefineColumnTwoLine(*this, 2, "TFR", kPrgLength, kDocLength, 10, BarLengthUnit());
  DefineColumnTwoLine(*this, kLengthChangeColumn, "TTR", kPrgLengthChange, kDocLengthChange, 10, BarLengthUnit());
  Columns[kLengthChangeColumn].Decimals = -1;
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TRHvTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return;
  TKorvDataBase& db = *DataBase();
  TBarLoadLine line;
  const bool hasLine = ReadBarLoadLine(db, r.Entity, line);
  const bool continues = row > 1 && BarLoadsShareLine(db, RowToEntity(row - 1), load);
  switch (logicalColumn) {
    case 0:
      if (!continues && hasLine) text = std::to_string(line.ElementNumber);
      break;
    case 1:
      if (r.Kind == kBeamLengthChange) text = DocumentText(kDocBeamLengthChange);
      else if (r.Kind == kTrussLengthChange) text = DocumentText(kDocTrussLengthChange);
      break;
    case 2:
      if (!continues && hasLine) text = BarLoadValueText(BarLengthUnit(), line.Length);
      break;
    case kLengthChangeColumn: text = LengthChangeText(LoadValue(r)); break;
    default: break;
  }
}

int32_t TRHvTeherTbl::ColumnText(int32_t logicalColumn) const { return logicalColumn == 2 ? kPrgLength : 0; }
