#include "tables/results/NonlinearSupportTable.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/texts/CaseCaptions.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextContext.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/SurfaceTables.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTulSz.h"
#include "tables/results/ResultTableFrame.h"

namespace {
const TRowSetTexts kRugModRowTexts{3390, 3391, 3392, 3393, 3394, 3395, 3396, 3397};
constexpr int32_t kRugModComponent = 169;
constexpr int32_t kRugModFirstMoment = 3;  // the 4th, 5th and 6th force components

const TMertekObj* ColumnUnit(int32_t column) {
  return GetQuantityObject(column <= 3 ? BedModulusQty : ResultLineMomentQty);
}
}  // namespace

TNLRugModGrid::TNLRugModGrid(TComponent* AOwner, TKorvDataBase* database) : TKorvGrid(AOwner, database) {
  SelectionKinds = 23;
  Filtered = true;
  ObjectKinds = TObjKindSet::Of({14, 15, 16});
  RowStore = std::make_unique<TSwapLong>();
  RowStore->Create();
  if (const TTextContext* context = TextContext()) {
    const TTextViewState view = context->ViewState();
    CaseMode = view.EnvelopeKind;
    AnalysisKind = view.AnalysisKind;
    CaseId = view.AnalysisKind <= 1 ? view.CaseId : view.ResultNumber;
  }
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
}

TNLRugModGrid::~TNLRugModGrid() {
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TNLRugModGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  Filtered = true;
  TKorvGrid::SetupColumns();
  std::string note;
  GetResultCaseCaptionOf(AnalysisKind, CaseMode, CaseId, note, false);
  std::string suffix;
  GetRowSetSuffix(suffix);
  if (!suffix.empty()) note = note.empty() ? suffix : note + ", " + suffix;
  Title = WithTitleNote(Title, note);
  if (OnTitleChanged) OnTitleChanged(this);
  SetTablaTipus(ttOlvashato);
  LineColor = clNavy;
  SetColumnCount(kColumnCount);
  KeyColumns = 1;
  RowTitleColumn = -1;
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(2502), -1);
  SetColumn(1, true, false, okText, 5, 0, 0, DocumentText(549), ProgramText(3388), -1);
  const int32_t names[5] = {178, 179, 54, 55, 56};
  const int32_t hints[5] = {3712, 3713, 3584, 3585, 3586};
  for (int32_t k = 0; k < 5; ++k) {
    const TMertekObj* unit = ColumnUnit(2 + k);
    SetColumn(2 + k, true, false, okFloat, 8, unit ? unit->Decimals : 2, 1,
              ResultValueCaption(DocumentText(names[k]), unit), ProgramText(hints[k]), -1);
  }
  SetSplitColumns({3});
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
}

void TNLRugModGrid::RefreshRows() {
  TKorvDataBase* db = DataBase();
  std::string note;
  uint8_t startingSet = StartMode;
  const uint8_t kinds = db ? db->DesignCode().SurfaceKindMask71() : 0;
  if (db && kinds != 0) EnsureModelFilter(*db).GetSurfaceRows(*RowStore, kinds, note, startingSet);
  else RowStore->Clear();
  StartMode = startingSet;
  SaveFilterState();
  bool criteria = PropertyFilterActive;
  const int64_t count = RowStore->Count();
  const std::string text = ::RowSetText(kRugModRowTexts, startingSet, count, note, criteria);
  PropertyFilterActive = count > 0 ? !note.empty() : criteria;
  FillElementRows();
  PublishRowSetText(text);
}

void TNLRugModGrid::FillElementRows() {
  records_.clear();
  TKorvDataBase* db = DataBase();
  const int64_t count = db ? RowStore->Count() : 0;
  records_.reserve(size_t(count));
  for (int64_t i = 1; i <= count; ++i) {
    const int32_t e = RowStore->GetValue(i);
    TAzonositasRec q{};
    q.Kind = qoSurface;
    q.Index = e;
    std::string name;
    TFelNLRugModRec moduli{};
    db->GetSurfaceSpringModulus(q, AnalysisKind, CaseMode, CaseId, kRugModComponent, moduli, name);
    TSurfaceNodeRec forces{};
    db->GetSurfaceForces(q, AnalysisKind, CaseMode, CaseId, kRugModComponent, forces, false, name);
    float all[19];
    static_assert(sizeof all == sizeof forces);
    std::memcpy(all, &forces, sizeof all);
    TSwapRugModRec r{};
    r.Modulus[0] = moduli.v[0];
    r.Modulus[1] = moduli.v[1];
    for (int32_t k = 0; k < 3; ++k) r.Moment[k] = all[kRugModFirstMoment + k];
    records_.push_back(r);
  }
  SetDataRowCount(int32_t(std::min<size_t>(records_.size(), INT32_MAX)));
}

void TNLRugModGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  TKorvDataBase* db = DataBase();
  if (!db || row < 1 || size_t(row) > records_.size() || row > RowStore->Count()) return;
  const int32_t e = RowStore->GetValue(row);
  if (e < 1 || e > db->Surfaces().Count()) return;
  const TSwapRugModRec& r = records_[size_t(row - 1)];
  switch (logicalColumn) {
    case 0: text = std::to_string(db->Surfaces().Surface(e).ElementNumber); break;
    case 1: text = SurfaceKindCellText(db->Surfaces().Surface(e)); break;
    case 2:
    case 3: text = ResultValueText(ColumnUnit(logicalColumn), r.Modulus[logicalColumn - 2]); break;
    case 4:
    case 5:
    case 6: text = ResultValueText(ColumnUnit(logicalColumn), r.Moment[logicalColumn - 4]); break;
    default: break;
  }
}

void TNLRugModGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  TKorvDataBase* db = DataBase();
  if (!db || row < 1 || size_t(row) > records_.size()) return;
  const int32_t e = RowStore->GetValue(row);
  if (e >= 1 && e <= db->Surfaces().Count()) GetSurfaceTypeText(e, text);
}

void TNLRugModGrid::GoToRow(int32_t element) {
  const int64_t count = std::min<int64_t>(RowStore->Count(), int64_t(records_.size()));
  for (int64_t i = 1; i <= count; ++i)
    if (RowStore->GetValue(i) == element) {
      TKorvGrid::GoToRow(int32_t(i));
      return;
    }
}
