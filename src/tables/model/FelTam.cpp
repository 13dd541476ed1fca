// The surface support table: the elastic beds of surface elements.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "edit/elements/SurfaceSupportEdit.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/Strings.h"
#include "tables/model/SupportTables.h"
#include "tables/model/frTulSz.h"

namespace {

constexpr int32_t kFelDocKind = 13;
constexpr int32_t kFelPrgNumber = 3531, kFelPrgKind = 3530, kFelPrgLastStiffness = 3538;
// Kind texts: membrane, plate, shell.
constexpr int32_t kFelDocMembrane = 766, kFelDocPlate = 767, kFelDocShell = 765;
// Quantities: bed stiffness and force per area.
constexpr int32_t kFelStiffness = 26, kFelForce = 34;

// The properties are copied out of the record's bytes, so a change to the result reaches the
// record only when StoreRow copies it back.
TDomainProps FelPropsOf(const TSurfaceRec& r) {
  TDomainProps p;
  std::memcpy(&p, reinterpret_cast<const uint8_t*>(&r) + kSurfacePropsOffset, sizeof p);
  return p;
}

// The group of an element kind: membranes, plates, shells; -1 none.
int FelGroup(uint8_t kind) {
  return kind == ekPlaneStress || kind == ekPlaneStrain ? 0 : kind == ekPlate ? 1 : kind == ekShell ? 2 : -1;
}

}  // namespace

// Each row has three components, and the value, behaviour and limit columns therefore start three
// apart: component 1 stands in columns 3, 6 and 9.
TFelTam::TFelTam(TComponent* AOwner, TKorvDataBase* database) : TTamaszGrid(AOwner, database, 3) {
  ObjectKinds = TObjKindSet::Of({14, 15, 16});
  // The filter form may not exist when the table is built.
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
  ValueColumn0 = 2;
  BehaviourColumn0 = 5;
  LimitColumn0 = 8;
  KindColumn = -1;
  ValueQuantity[0] = ValueQuantity[1] = kFelStiffness;
  LimitQuantity[0] = LimitQuantity[1] = kFelForce;
  TypedZeroMessage = PastedZeroMessage = kFelPrgLastStiffness;
}

void TFelTam::SetupColumns() {
  // The table's own two columns are defined between the begin and end calls; ReadOwnCell fills the
  // same two.
  BeginSupportColumns(kLayoutNo, 2);
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kFelPrgNumber), -1);
  SetColumn(1, true, false, okText, 9, 0, 0, DocumentText(kFelDocKind), ProgramText(kFelPrgKind), -1);
  EndSupportColumns();
}

void TFelTam::RefreshRows() {
  std::vector<TSupportRow> rows;
  TKorvDataBase* db = DataBase();
  BuildSurfaceRows();
  // Without a database the list is still set, to empty, so no old rows remain.
  if (!db) {
    SetRows(std::move(rows));
    return;
  }
  // Pending changes of supports and elements are processed before the surfaces are read, as the
  // rows are built from both.
  db->ProcessChanges({ckSupports, ckSurfaceElements});
  const TDBFeluletObj& surfaces = db->Surfaces();
  std::vector<int32_t> groups[3];
  for (int64_t k = 1; k <= SurfaceRows->Count(); ++k) {
    const int32_t i = SurfaceRows->GetValue(k);
    // The row list may hold numbers outside the present elements, so the range is tested before
    // the element is touched. Elements without a bed get no row.
    if (i < 1 || i > surfaces.Count() || !surfaces.HasFoundation(i)) continue;
    const int g = FelGroup(surfaces.Surface(i).Kind);
    if (g >= 0) groups[g].push_back(i);
  }
  int64_t count = 0;
  // Groups come out as membranes, plates, shells, each under a heading and in the order of the row
  // list. Shell 4, plate 6 and shell 9 give five rows: plate heading, 6, shell heading, 4, 9. The
  // count is 3, because headings are left out of it.
  for (const std::vector<int32_t>& group : groups) {
    if (group.empty()) continue;
    TSupportRow heading;
    heading.Kind = surfaces.Surface(group.front()).Kind;
    rows.push_back(heading);
    for (int32_t i : group) {
      TSupportRow r;
      r.Index = i;
      ReadRow(r);
      rows.push_back(r);
    }
    count += int64_t(group.size());
  }
  SetRows(std::move(rows));
  if (StartMode == 1 || StartMode == 2) SetSupportRowSetText(count);
}

// Fills a row whose Index is already set; an index out of range leaves the row as it came.
void TFelTam::ReadRow(TSupportRow& r) {
  TDBFeluletObj& surfaces = DataBase()->Surfaces();
  if (r.Index < 1 || r.Index > surfaces.Count()) return;
  const TSurfaceRec& s = surfaces.Surface(r.Index);
  const TAreaBed bed = AreaBedOf(FelPropsOf(s));
  r.Number = surfaces.FoundationNumbers().GetValue(r.Index);
  // A bed without a number of its own is shown under the number of its element.
  if (r.Number < 1) r.Number = r.Index;
  r.Owner = r.Index;
  r.Kind = s.Kind;
  for (int c = 0; c < 3; ++c) {
    r.Value[c] = bed.Stiffness[c];
    r.Limit[c] = bed.Limit[c];
    r.Behaviour[c] = bed.Behaviour[c];
  }
}

// The record and its property block are read afresh and only the bed in them is replaced, so the
// element's other data survive the edit. False means a bad index or a record that SetSurface did
// not take.
bool TFelTam::StoreRow(const TSupportRow& r) {
  TDBFeluletObj& surfaces = DataBase()->Surfaces();
  if (r.Index < 1 || r.Index > surfaces.Count()) return false;
  TSurfaceRec s = surfaces.Surface(r.Index);
  TDomainProps props = FelPropsOf(s);
  TAreaBed bed;
  for (int c = 0; c < 3; ++c) {
    bed.Stiffness[c] = float(r.Value[c]);
    bed.Limit[c] = float(r.Limit[c]);
    bed.Behaviour[c] = r.Behaviour[c];
  }
  PutAreaBed(props, bed);
  std::memcpy(reinterpret_cast<uint8_t*>(&s) + kSurfacePropsOffset, &props, sizeof props);
  return surfaces.SetSurface(r.Index, s);
}

bool TFelTam::ComponentExists(const TSupportRow& r, int32_t c) const {
  // Membranes rest on their bed in their plane, plates across it, shells both ways.
  if (r.Kind == ekPlate) return c == 2;
  if (r.Kind == ekShell) return c < 3;
  // Membranes, and any kind not tested above, have components 0 and 1 but not 2. The caller keeps
  // c from 0 to 2.
  return c < 2;
}

std::string TFelTam::KindText(const TSupportRow& r) const {
  switch (FelGroup(r.Kind)) {
    case 0: return DocumentText(kFelDocMembrane);
    case 1: return DocumentText(kFelDocPlate);
    case 2: return DocumentText(kFelDocShell);
    default: return std::string();
  }
}

void TFelTam::ReadOwnCell(const TSupportRow& r, int32_t logicalColumn, std::string& text) {
  // Other columns leave text untouched.
  if (logicalColumn == 0) text = std::to_string(r.Number);
  else if (logicalColumn == 1) text = KindText(r);
}

void TFelTam::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  const TSupportRow* r = CachedRow(row);
  // Headings and rows outside the cache keep the empty title.
  if (r && !r->Heading() && DataBase()) text = SupportSurfaceNumberText(*DataBase(), r->Index);
}

void TFelTam::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvDataBase* db = DataBase();
  if (count <= 0 || !db) return;
  TDBFeluletObj& surfaces = db->Surfaces();
  // The elements to clear are passed on through the selection flags, so the user's selection is
  // put aside first and restored at the end. The restore must run even when no row qualified,
  // because SelectAll has already emptied the selection.
  surfaces.SaveSelection();
  surfaces.SelectAll(false);
  bool any = false;
  // The sum is formed in 64 bits, so a large firstRow and count cannot overflow. Headings within
  // the range are passed over and do not take their group with them.
  for (int64_t row = int64_t(firstRow) + count - 1; row >= firstRow; --row) {
    const TSupportRow* r = CachedRow(int32_t(row));
    if (!r || r->Heading() || r->Index < 1 || r->Index > surfaces.Count()) continue;
    surfaces.SetFlag(r->Index, kFlagsSelected, true);
    any = true;
  }
  // The surfaces lose their bed; the elements stay.
  if (any) surfaces.ClearFoundations(0);
  surfaces.RestoreSelection();
  RowsGone();
}
