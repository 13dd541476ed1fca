#include "tables/results/PlacedReinforcementTable.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/TextHelpers.h"
#include "results/texts/TextContext.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTulSz.h"
#include "tables/results/ResultTableFrame.h"

namespace {
constexpr uint8_t kPlacedSurfaceKinds = 0x1E;  // element kinds 1-4
const TRowSetTexts kPlacedRowTexts{3390, 3391, 3392, 3393, 3394, 3395, 3396, 3397};
constexpr int32_t kPlacedLengthKind = 4;  // thicknesses and covers
constexpr int32_t kPlacedParamLengthOffset = 13;
constexpr int32_t kStyleTopLine = -2;
// Mark characters of the face symbols, as the table font draws them.
constexpr const char* kFaceSymbol1 = "\xC2\xA4\\\xC2\xAF";
constexpr const char* kFaceSymbol2 = "\xC2\xA4\\\xC2\xAD";
constexpr const char* kDash = "\xE2\x80\x94";
constexpr const char* kItemMark = "\xC2\xA4";

std::string LengthText(float value) {
  const TMertekObj* unit = GetQuantityObject(kPlacedLengthKind);
  return ResultValueText(unit, value);
}

std::string LengthCaption(int32_t docText) {
  const TMertekObj* unit = GetQuantityObject(kPlacedLengthKind);
  return DocumentText(docText) + (unit ? " [" + unit->GetUnitName() + "]" : std::string());
}

}  // namespace

TNENTenyVasGrid::TNENTenyVasGrid(TComponent* AOwner, TKorvDataBase* database) : TKorvGrid(AOwner, database) {
  SelectionKinds = 23;
  ObjectKinds = TObjKindSet::Of({14, 15, 16});
  RowStore = std::make_unique<TSwapLong>();
  RowStore->Create();
  // The check state is that of the case the view shows.
  if (const TTextContext* context = TextContext()) {
    const TTextViewState view = context->ViewState();
    CaseMode = view.EnvelopeKind;
    AnalysisKind = view.AnalysisKind;
    CaseId = view.AnalysisKind <= 1 ? view.CaseId : view.ResultNumber;
  }
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
}

TNENTenyVasGrid::~TNENTenyVasGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TNENTenyVasGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TKorvGrid::SetupColumns();
  SetTablaTipus(ttOlvashato);
  SetColumnCount(kColumnCount);
  KeyColumns = 1;
  RowTitleColumn = -1;
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(2502), -1);
  SetColumn(1, true, false, okText, 5, 0, 0, DocumentText(549), ProgramText(3388), -1);
  SetColumn(2, true, false, okFloat, 8, 3, 1, LengthCaption(553), ProgramText(2392), -1);
  // Two characters wide: the face arrow, drawn larger in the symbol face,
  // is wider than one letter of the table font.
  SetColumn(3, true, false, okText, 2, 0, 0, "", ProgramText(2893) + " / " + ProgramText(2895), -1);
  SetColumn(4, true, false, okText, 12, 0, 0, DocumentText(875) + "|" + DocumentText(876),
            ProgramText(5181) + ", " + ProgramText(5182), -1);
  SetColumn(5, true, false, okText, 10, 0, 0, DocumentText(1080), ProgramText(4801), -1);
  SetColumn(6, true, false, okText, 5, 0, 2, LengthCaption(890), ProgramText(5178), -1);
  SetColumn(7, true, false, okText, 10, 0, 0, DocumentText(1079), ProgramText(4800), -1);
  SetColumn(8, true, false, okText, 8, 0, 0, DocumentText(888), ProgramText(4669), -1);
  SetColumn(9, true, false, okFloat, 6, 3, 1, LengthCaption(886), ProgramText(5187), -1);
  SetColumn(10, true, false, okText, 8, 0, 0, DocumentText(889), ProgramText(4670), -1);
  SetColumn(11, true, false, okFloat, 6, 3, 1, LengthCaption(887), ProgramText(5187), -1);
  SetColumn(12, true, false, okText, 4, 0, 0, DocumentText(195), ProgramText(5227) + "?", -1);
  SetSplitColumns({4, 6, 7, 9});
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TNENTenyVasGrid::RefreshRows() {
  TKorvDataBase* db = DataBase();
  std::string note;
  uint8_t startingSet = StartMode;
  if (db) EnsureModelFilter(*db).GetSurfaceRows(*RowStore, kPlacedSurfaceKinds, note, startingSet);
  else RowStore->Clear();
  StartMode = startingSet;
  SaveFilterState();
  bool criteria = PropertyFilterActive;
  const int64_t count = RowStore->Count();
  const std::string text = ::RowSetText(kPlacedRowTexts, startingSet, count, note, criteria);
  PropertyFilterActive = count > 0 ? !note.empty() : criteria;
  FillLayerRows();
  PublishRowSetText(text);
}

int32_t TNENTenyVasGrid::ReadCheckState(int32_t element) {
  TKorvDataBase& db = *DataBase();
  const TSurfaceRec& s = db.Surfaces().Surface(element);
  const int32_t corners = s.CornerCount == 3 || s.CornerCount == 4 ? s.CornerCount : 0;
  if (corners == 0) return 0;
  for (int32_t p = 1; p <= 2 * corners + 1; ++p) {
    TAzonositasRec q{};
    q.Hole = element;
    if (p == 2 * corners + 1) {
      q.Kind = qoSurface;
      q.Index = element;
    } else if (p % 2 == 1) {
      q.Kind = qoNode;
      q.Index = s.Corners[(p - 1) / 2];
    } else {
      q.Kind = qoLine;
      q.Index = s.Edges[p / 2 - 1];
    }
    TReinforcementCheckPointRec record{};
    std::string name;
    db.GetReinforcementCheck(q, AnalysisKind, CaseMode, CaseId, 0, record, name);
    TVasalasEllPoint point;
    std::memcpy(&point, &record, sizeof point);
    if (point.State != 1) return point.State;
  }
  return 1;
}

void TNENTenyVasGrid::FillLayerRows() {
  rows_.clear();
  states_.clear();
  TKorvDataBase* db = DataBase();
  if (db) {
    std::vector<int32_t> elements;
    const int64_t count = RowStore->Count();
    elements.reserve(size_t(count));
    for (int64_t i = 1; i <= count; ++i) elements.push_back(RowStore->GetValue(i));
    const TDBVasKiosztObj& bars = db->Surfaces().Distribution();
    ::FillLayerRows(elements, [&](int32_t e, int32_t layer) { return bars.ItemCount(e, layer); }, rows_);
    int32_t state = 0;
    for (const TSwapTenyVasRec& r : rows_) {
      if (r.Row == 1) state = ReadCheckState(r.Element);
      states_.push_back(state);
    }
  }
  SetDataRowCount(int32_t(std::min<size_t>(rows_.size(), INT32_MAX)));
}

int32_t TNENTenyVasGrid::RowToEntity(int32_t row) {
  return row >= 1 && size_t(row) <= rows_.size() ? rows_[size_t(row - 1)].Element : 0;
}

void TNENTenyVasGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  TKorvDataBase* db = DataBase();
  if (!db || row < 1 || size_t(row) > rows_.size()) return;
  const TSwapTenyVasRec& r = rows_[size_t(row - 1)];
  if (r.Element < 1 || r.Element > db->Surfaces().Count()) return;
  const bool first = r.Row == 1;
  if (logicalColumn == 12) {
    const int32_t state = states_[size_t(row - 1)];
    text = DocumentText(CheckStateTextId(state));
    if (const int32_t style = CheckStateStyle(state, first)) text += ResultCellMark(style);
    return;
  }
  const TSurfaceRec& s = db->Surfaces().Surface(r.Element);
  TReinforcementParamRec params{};
  db->Surfaces().Params().GetParams(r.Element, params);
  const bool hasParams = params.Defined != 0;
  switch (logicalColumn) {
    case 0:
      if (first) text = std::to_string(s.ElementNumber);
      break;
    case 1:
      // The kind's name alone: a cell carries one mark, here the line above.
      if (first) GetSurfaceKindName(s.Kind, text);
      break;
    case 2:
      if (first) text = LengthText(s.Thickness);
      break;
    case 3:
      if (r.Layer != 0 || r.Face < 1) text = kDash;
      else text = r.Face == 1 ? kFaceSymbol1 : kFaceSymbol2;
      break;
    case 4:
      if (r.Face < 1) text = kDash;
      else db->DesignCode().GetPlacedRebarText(r.Element, r.Face, text);
      break;
    case 5:
      if (first) text = hasParams ? db->Materials().GetName(params.Concrete) : std::string(kDash);
      break;
    case 6:
      if (first) text = hasParams ? LengthText(params.FloatAt(kPlacedParamLengthOffset)) : std::string(kDash);
      break;
    case 7:
      if (first) {
        if (!hasParams) {
          text = kDash;
        } else if (params.RebarSteel >= 1 && params.RebarSteel <= db->RebarSteels().Count()) {
          TRebarSteelRec steel{};
          db->RebarSteels().GetRebarSteel(params.RebarSteel, steel);
          text = steel.Name.Get();
        }
      }
      break;
    case 8:
    case 9:
    case 10:
    case 11: {
      if (r.Face < 1) break;
      // Face 1: layers 1 and 2; face 2: layers 3 and 4.
      const int layer = (r.Face == 1 ? 1 : 3) + (logicalColumn >= 10 ? 1 : 0);
      TVasKiosztAdatA items;
      db->Surfaces().Distribution().GetItems(r.Element, layer, items);
      if (r.Layer < 0 || size_t(r.Layer) >= items.size()) break;
      const TVasItemRec& item = items[size_t(r.Layer)];
      if (logicalColumn % 2 == 0) {
        db->DesignCode().RebarLabel(item, text);
        text = kItemMark + text;
      } else {
        text = LengthText(item.Distance);
      }
      break;
    }
    default:
      return;
  }
  if (first) text += ResultCellMark(kStyleTopLine);
}

void TNENTenyVasGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  TKorvDataBase* db = DataBase();
  const int32_t e = RowToEntity(row);
  if (!db || e < 1 || e > db->Surfaces().Count()) return;
  GetSurfaceTypeText(e, text);
}

void TNENTenyVasGrid::GoToRow(int32_t element) {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Element == element) {
      TKorvGrid::GoToRow(int32_t(i + 1));
      return;
    }
}
