// The nodal support table.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/Strings.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/SupportTables.h"
#include "tables/model/frTul2.h"

namespace {

constexpr int32_t kCspDocNode = 556, kCspDocKind = 13, kCspDocObjects = 768;
constexpr int32_t kCspPrgNumber = 2502, kCspPrgNode = 3523, kCspPrgKind = 3524, kCspPrgObjects = 3525;
constexpr int32_t kCspPrgRowTitle = 3528, kCspPrgLastStiffness = 3657;
// Kind texts of kinds 0 to 3.
constexpr int32_t kCspDocKindText = 791;
// Quantities: stiffness, rotational stiffness, force, moment.
constexpr int32_t kCspStiffness = 24, kCspRotStiffness = 23, kCspForce = 30, kCspMoment = 31;

// The element text of a beam or rib (document texts 760, 761); empty for
// other lines and numbers outside the table.
std::string CspBarText(const TKorvDataBase& db, int32_t line) {
  // The line number comes from a support row, so it is checked against the table before any
  // lookup. The text shows the element number from the line's attributes, not the line number
  // itself.
  const TDBVonalObj& lines = db.Lines();
  if (line < 1 || line > lines.Count()) return std::string();
  const uint8_t kind = lines.GetKind(line);
  if (kind != lkBeam && kind != lkRib) return std::string();
  return Format(DocumentText(kind == lkBeam ? 760 : 761), lines.Attr(line).ElementNumber);
}

}  // namespace

// The number text of a surface element by its kind (document texts 762,
// 763, 764); empty for other kinds and numbers outside the table.
std::string SupportSurfaceNumberText(const TKorvDataBase& db, int32_t surface) {
  const TDBFeluletObj& s = db.Surfaces();
  if (surface < 1 || surface > s.Count()) return std::string();
  const TSurfaceRec& r = s.Surface(surface);
  const int32_t text = r.Kind == 1 || r.Kind == 2 ? 762 : r.Kind == 3 ? 763 : r.Kind == 4 ? 764 : 0;
  // The number copied out of the packed record: the formatter takes its
  // arguments by reference.
  const int32_t number = r.ElementNumber;
  return text ? Format(DocumentText(text), number) : std::string();
}

// The 6 is the number of components per support. Typed and pasted zeros share one message.
TCspTam::TCspTam(TComponent* AOwner, TKorvDataBase* database) : TTamaszGrid(AOwner, database, 6) {
  ValueQuantity[0] = kCspStiffness;
  ValueQuantity[1] = kCspRotStiffness;
  LimitQuantity[0] = kCspForce;
  LimitQuantity[1] = kCspMoment;
  TypedZeroMessage = PastedZeroMessage = kCspPrgLastStiffness;
}

void TCspTam::SetupColumns() {
  // The 4 must match the number of SetColumn calls below and the cases in ReadOwnCell; the Begin
  // and End calls enclose these own columns.
  BeginSupportColumns(kLayoutNo, 4);
  RowTitleFormat = ProgramText(kCspPrgRowTitle);
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kCspPrgNumber), -1);
  SetColumn(1, true, false, okInteger, 5, 0, 1, DocumentText(kCspDocNode), ProgramText(kCspPrgNode), -1);
  SetColumn(2, true, false, okText, 5, 0, 0, DocumentText(kCspDocKind), ProgramText(kCspPrgKind), -1);
  SetColumn(3, true, false, okText, 9, 0, 0, DocumentText(kCspDocObjects), ProgramText(kCspPrgObjects), -1);
  EndSupportColumns();
}

// Builds the whole row list anew: takes the supports of the starting set, groups them by kind
// under headings, fills each row through ReadRow and hands the list over with SetRows. Without a
// database the table gets an empty list.
void TCspTam::RefreshRows() {
  std::vector<TSupportRow> rows;
  TKorvDataBase* db = DataBase();
  if (!db) {
    SetRows(std::move(rows));
    return;
  }
  // Comes before the supports are listed and read, so that pending changes to supports, lines and
  // surfaces are handled first.
  db->ProcessChanges({ckSupports, ckLineElements, ckSurfaceElements});
  TSwapLong list;
  list.Create();
  uint8_t startingSet = ssWhole;
  // The form, when it exists, supplies both the list and the starting set; otherwise the whole set
  // is listed through the active filter.
  if (frmTulSzCsTam) frmTulSzCsTam->GetNodalSupportRows(list, startingSet);
  else ListSupports(*db, ActiveFilterView(), ssWhole, kNodalSupportKinds, list);
  StartMode = startingSet;
  const TDBTamaszObj& supports = db->Supports();
  int64_t count = 0;
  // One group per kind; a support of the further nodal kind has no row.
  for (uint8_t kind = skGlobal; kind <= skByReference; ++kind) {
    bool headed = false;
    for (int64_t k = 1; k <= list.Count(); ++k) {
      const int32_t i = list.GetValue(k);
      if (i < 1 || i > supports.Count() || supports.Support(i).Kind != kind) continue;
      // The heading waits for the first support of its kind, so a kind without supports shows
      // none.
      if (!headed) {
        TSupportRow heading;
        heading.Kind = kind;
        rows.push_back(heading);
        headed = true;
      }
      TSupportRow r;
      // Must be set before ReadRow, which finds the support by it.
      r.Index = i;
      ReadRow(r);
      rows.push_back(r);
      // Headings are not counted, so the row set text gives the number of supports.
      ++count;
    }
  }
  SetRows(std::move(rows));
  if (StartMode == 1 || StartMode == 2) SetSupportRowSetText(count);
  else RowSetText.clear();
}

// Copies the support named by r.Index into the row; an index outside the table leaves the row as
// it was.
void TCspTam::ReadRow(TSupportRow& r) {
  const TKorvDataBase& db = *DataBase();
  const TDBTamaszObj& supports = db.Supports();
  if (r.Index < 1 || r.Index > supports.Count()) return;
  const TSupportRec& s = supports.Support(r.Index);
  r.Number = supports.ClassNumber(r.Index);
  // A support without a class number of at least 1 is shown under its index.
  if (r.Number < 1) r.Number = r.Index;
  r.Owner = s.Node;
  r.Kind = s.Kind;
  // Both start as -1, no object. Ref then holds a line or a reference number depending on the
  // kind, and an edge support fills both places with surfaces; ReadOwnCell decodes them by the
  // same kinds.
  r.Objects[0] = r.Objects[1] = -1;
  if (s.Kind == skByLine || s.Kind == skByReference) r.Objects[0] = s.Ref;
  if (s.Kind == skEdgeNodal) {
    r.Objects[0] = s.Surface[0];
    r.Objects[1] = s.Surface[1];
  }
  for (int c = 0; c < 6; ++c) {
    r.Value[c] = s.Stiffness[c];
    r.Limit[c] = s.Limit[c];
    r.Behaviour[c] = s.Behaviour[c];
  }
}

// Writes back only stiffness, limit and behaviour; node, kind and references stay as stored
// because s starts as a copy of the record. True means the store was really changed.
bool TCspTam::StoreRow(const TSupportRow& r) {
  TDBTamaszObj& supports = DataBase()->Supports();
  if (r.Index < 1 || r.Index > supports.Count()) return false;
  TSupportRec s = supports.Support(r.Index);
  for (int c = 0; c < 6; ++c) {
    s.Stiffness[c] = r.Value[c];
    s.Limit[c] = r.Limit[c];
    s.Behaviour[c] = r.Behaviour[c];
  }
  // Compares bytes, not values: a stored 0.0 replaced by -0.0 counts as a change although the two
  // are equal.
  if (std::memcmp(&s, &supports.Support(r.Index), sizeof s) == 0) return false;
  supports.PutSupportRaw(r.Index, s);
  return true;
}

bool TCspTam::ComponentExists(const TSupportRow& r, int32_t c) const {
  // A support by a reference acts along the reference's direction and about it.
  return r.Kind != skByReference || c == 0 || c == 3;
}

std::string TCspTam::KindText(const TSupportRow& r) const {
  return r.Kind <= skByReference ? DocumentText(kCspDocKindText + r.Kind) : std::string();
}

void TCspTam::ReadOwnCell(const TSupportRow& r, int32_t logicalColumn, std::string& text) {
  const TKorvDataBase& db = *DataBase();
  switch (logicalColumn) {
    case 0: text = std::to_string(r.Number); break;
    case 1: text = std::to_string(r.Owner); break;
    case 2: text = KindText(r); break;
    case 3:
      if (r.Kind == skByLine) {
        text = CspBarText(db, r.Objects[0]);
      } else if (r.Kind == skEdgeNodal) {
        const std::string a = SupportSurfaceNumberText(db, r.Objects[0]);
        const std::string b = SupportSurfaceNumberText(db, r.Objects[1]);
        // Two known surfaces give "[a, b]", one gives its text alone, and none gives an empty
        // cell.
        text = !a.empty() && !b.empty() ? Format("[%s, %s]", a, b) : a.empty() ? b : a;
      } else if (r.Kind == skByReference && r.Objects[0] > 0) {
        GetReferenceText(r.Objects[0], text);
      }
      break;
    default: break;
  }
}

// The selection flags serve as the delete list, so the user's selection is saved first and
// restored after the deletion. Without SelectAll(false) the supports the user had selected would
// be deleted too.
void TCspTam::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvDataBase* db = DataBase();
  if (count <= 0 || !db) return;
  TDBTamaszObj& supports = db->Supports();
  supports.SaveSelection();
  supports.SelectAll(false);
  // Computed in 64 bits, since firstRow + count - 1 can pass the int32_t range.
  for (int64_t row = int64_t(firstRow) + count - 1; row >= firstRow; --row) {
    const TSupportRow* r = CachedRow(int32_t(row));
    // Headings and rows without a cached entry are passed over, so a range across a heading
    // deletes only the supports in it.
    if (r && !r->Heading() && r->Index >= 1 && r->Index <= supports.Count())
      supports.SetFlag(r->Index, kFlagsSelected, true);
  }
  // One call for every row: the supports are renumbered once.
  supports.DeleteSupports(0);
  supports.RestoreSelection();
  // Comes last, when the supports are already gone and renumbered and the cached indices no longer
  // fit.
  RowsGone();
}
