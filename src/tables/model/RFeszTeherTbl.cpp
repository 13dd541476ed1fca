#include "tables/model/RFeszTeherTbl.h"

#include <cstdint>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "tables/model/BarLoadCells.h"
#include "tables/model/ColumnDefinitions.h"

namespace {

constexpr int32_t kTensionColumns = 3, kTensionColumn = 2;
constexpr uint8_t kBeamTension = 6, kTrussTension = 11;
// Document texts.
constexpr int32_t kDocTension = 1065, kDocBeamTension = 871, kDocTrussTension = 872;
// Program texts.
constexpr int32_t kPrgTension = 4784;

}  // namespace

TRFeszTeherTbl::TRFeszTeherTbl(TComponent* AOwner, TKorvDataBase* database)
    : TBarValueLoadTbl(AOwner, database, kTensionColumn, kPrgTension, LoadForceUnit) {
  ObjectKinds = TObjKindSet::Of({3, 4});
  LoadKinds = ::LoadKinds({kBeamTension, kTrussTension});
}

void TRFeszTeherTbl::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TTeherModGrid::SetupColumns();
  SetColumnCount(kTensionColumns);
  KeyColumns = 2;
  RowTitleFormat.clear();
  RowTitleColumn = -1;
  DefineBarLoadKeyColumns(*this, 15);
  DefineColumnTwoLine(*this, kTensionColumn, "TTR", kPrgTension, kDocTension, 10, LoadForceUnit());
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TRFeszTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  int32_t load = 0;
  TTeherRec r{};
  if (!RowLoad(row, load, r)) return;
  TKorvDataBase& db = *DataBase();
  if (logicalColumn == 0) {
    TBarLoadLine line;
    const bool continues = row > 1 && BarLoadsShareLine(db, RowToEntity(row - 1), load);
    if (!continues && ReadBarLoadLine(db, r.Entity, line)) text = std::to_string(line.ElementNumber);
  } else if (logicalColumn == 1) {
    if (r.Kind == kBeamTension) text = DocumentText(kDocBeamTension);
    else if (r.Kind == kTrussTension) text = DocumentText(kDocTrussTension);
  } else if (logicalColumn == kTensionColumn) {
    text = BarLoadValueText(LoadForceUnit(), LoadValue(r));
  }
}
