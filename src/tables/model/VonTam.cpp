// The line support table: line supports, then the elastic beds of beams and ribs.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/LineSupportEdit.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/system/Strings.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/SupportTables.h"
#include "tables/model/frTul2.h"

namespace {

constexpr int32_t kVonDocLine = 795, kVonDocKind = 13, kVonDocObjects = 768;
constexpr int32_t kVonPrgNumber = 2502, kVonPrgLine = 3529, kVonPrgKind = 3524, kVonPrgObjects = 3525;
constexpr int32_t kVonPrgRowTitle = 3528, kVonPrgLastStiffness = 3538, kVonPrgPastedLastStiffness = 3657;
constexpr int32_t kVonPrgDomain = 1623;
// Kind texts: global, bed, relative to the edge.
constexpr int32_t kVonDocGlobal = 791, kVonDocBed = 792, kVonDocEdge = 793, kVonDocElementEdge = 796;
// Quantities per length: stiffness, rotational stiffness, force, moment.
constexpr int32_t kVonStiffness = 25, kVonRotStiffness = 27, kVonForce = 32, kVonMoment = 33;
// The row kind of a bed row.
constexpr uint8_t kVonBedRow = 7;
// The starting set lists lines of every kind, so that a support on a line of
// any kind (an unmeshed domain's edge too) can be listed.
constexpr uint16_t kVonEveryLineKind = 0x03FF;

// The text of the line a support lies on: a beam, a rib or an element edge.
std::string VonLineElementText(const TKorvDataBase& db, int32_t line) {
  // A support can name a line outside the present lines; its cell then stays empty.
  const TDBVonalObj& lines = db.Lines();
  if (line < 1 || line > lines.Count()) return std::string();
  const uint8_t kind = lines.GetKind(line);
  if (kind == lkBeam || kind == lkRib) return Format(DocumentText(kind == lkBeam ? 760 : 761), lines.Attr(line).ElementNumber);
  if (kind == lkElementEdge) return DocumentText(kVonDocElementEdge);
  return std::string();
}

// The group of a line support: on lines of other kinds, on element edges, on ribs.
int VonLineGroup(uint8_t lineKind) { return lineKind == lkElementEdge ? 1 : lineKind == lkRib ? 2 : 0; }

}  // namespace

// Sets up the base grid for six components per row. Index 0 of the quantity arrays holds the
// linear quantity and index 1 the rotational one, for stiffnesses and for limits alike.
TVonTam::TVonTam(TComponent* AOwner, TKorvDataBase* database) : TTamaszGrid(AOwner, database, 6) {
  ObjectKinds = TObjKindSet::Of({4, 5, 6});
  LineKinds = 38;
  ValueQuantity[0] = kVonStiffness;
  ValueQuantity[1] = kVonRotStiffness;
  LimitQuantity[0] = kVonForce;
  LimitQuantity[1] = kVonMoment;
  TypedZeroMessage = kVonPrgLastStiffness;
  PastedZeroMessage = kVonPrgPastedLastStiffness;
  BoxInCheckingPass = false;
}

// The four columns defined here are the ones ReadOwnCell fills, by the same logical numbers.
void TVonTam::SetupColumns() {
  BeginSupportColumns(kLayoutNo, 4);
  RowTitleFormat = ProgramText(kVonPrgRowTitle);
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kVonPrgNumber), -1);
  SetColumn(1, true, false, okText, 9, 0, 0, DocumentText(kVonDocLine), ProgramText(kVonPrgLine), -1);
  SetColumn(2, true, false, okText, 5, 0, 0, DocumentText(kVonDocKind), ProgramText(kVonPrgKind), -1);
  SetColumn(3, true, false, okText, 9, 0, 0, DocumentText(kVonDocObjects), ProgramText(kVonPrgObjects), -1);
  EndSupportColumns();
}

// Rebuilds the list from the model in a fixed order: global supports, then edge supports, each
// split by line group, and last the beds of beams and of ribs. Groups without members get no
// heading.
void TVonTam::RefreshRows() {
  std::vector<TSupportRow> rows;
  TKorvDataBase* db = DataBase();
  // Without a database the table is emptied, so no rows of an earlier model remain.
  if (!db) {
    SetRows(std::move(rows));
    return;
  }
  TDBTamaszObj& supports = db->Supports();
  TDBVonalObj& lines = db->Lines();
  supports.SelectSupportedLines();
  db->ProcessChanges({ckSupports, ckLineElements, ckSurfaceElements});
  LineRows = std::make_unique<TSwapLong>();
  LineRows->Create();
  std::string note;
  uint8_t startingSet = ssWhole;
  const uint16_t kinds = LineKinds | kVonEveryLineKind;
  if (frmTulSzVTam) frmTulSzVTam->GetLineSupportRows(*LineRows, kinds, note, startingSet);
  else GetLineKindRows(*db, ActiveFilterView(), ssWhole, kinds, *LineRows);
  StartMode = startingSet;
  SetFilterRowSetText(note, LineRows->Count());
  UpdateInclusion();
  // With a part or a selection that holds no line nothing is listed.
  const bool none = startingSet != ssWhole && LineRows->Count() == 0;
  // LineIncluded is indexed by the line number itself, which starts at 1, so both bounds are
  // tested before the lookup.
  auto included = [&](int32_t line) {
    return !none && line >= 1 && size_t(line) < LineIncluded.size() && LineIncluded[size_t(line)];
  };

  // Supports of kind 5, then of kind 6, each on other lines, element edges, ribs.
  std::vector<int32_t> groups[6];
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    const TSupportRec& s = supports.Support(i);
    if (s.Kind != skLineGlobal && s.Kind != skLineEdge) continue;
    // The reference is checked before GetKind is asked about that line in the next step.
    if (s.Ref < 1 || s.Ref > lines.Count() || !included(s.Ref)) continue;
    // An edge support on a rib goes to group 3 + 2 = 5; the loop that adds the groups turns 5 back
    // into skLineEdge and, through 5 % 3 = 2, lkRib.
    groups[(s.Kind == skLineEdge ? 3 : 0) + VonLineGroup(lines.GetKind(s.Ref))].push_back(int32_t(i));
  }
  int64_t count = 0;
  auto addGroup = [&](const std::vector<int32_t>& members, uint8_t kind, uint8_t lineKind, bool beds) {
    if (members.empty()) return;
    TSupportRow heading;
    heading.Kind = kind;
    heading.LineKind = lineKind;
    rows.push_back(heading);
    for (int32_t i : members) {
      TSupportRow r;
      r.Index = i;
      // Kind and Index must be set before ReadRow, which decides by Kind whether Index is a line
      // or a support number.
      r.Kind = beds ? kVonBedRow : kind;
      ReadRow(r);
      rows.push_back(r);
    }
    // Headings are left out, so the count passed to SetSupportRowSetText covers supports and beds
    // alone.
    count += int64_t(members.size());
  };
  // Must keep the order of VonLineGroup; lkPlain stands in the heading for every line that is
  // neither an element edge nor a rib.
  const uint8_t groupLineKind[3] = {lkPlain, lkElementEdge, lkRib};
  for (int g = 0; g < 6; ++g)
    addGroup(groups[g], g < 3 ? skLineGlobal : skLineEdge, groupLineKind[g % 3], false);
  // The beds of the beams, then of the ribs, of the starting set.
  std::vector<int32_t> beds[2];
  // An empty line list has two meanings: for the whole model it sets no limit and all lines are
  // searched, for a part or selection it means none.
  const bool allLines = LineRows->Count() == 0 && !none;
  const int64_t listed = allLines ? lines.Count() : LineRows->Count();
  for (int64_t k = 1; k <= listed; ++k) {
    const int32_t l = allLines ? int32_t(k) : LineRows->GetValue(k);
    if (l < 1 || l > lines.Count()) continue;
    const uint8_t kind = lines.GetKind(l);
    // BarBedOf is asked only for beams and ribs, and a bar without a bed gets no row.
    if ((kind != lkBeam && kind != lkRib) || !BarBedOf(*db, l).Any()) continue;
    beds[kind == lkRib ? 1 : 0].push_back(l);
  }
  addGroup(beds[0], kVonBedRow, lkBeam, true);
  addGroup(beds[1], kVonBedRow, lkRib, true);
  SetRows(std::move(rows));
  if (StartMode == 1 || StartMode == 2) SetSupportRowSetText(count);
}

// Fills the row from the model by its Kind and Index. An Index outside the model returns early and
// leaves the row as it came.
void TVonTam::ReadRow(TSupportRow& r) {
  TKorvDataBase& db = *DataBase();
  TDBVonalObj& lines = db.Lines();
  if (r.Kind == kVonBedRow) {
    if (r.Index < 1 || r.Index > lines.Count()) return;
    const TBarBed bed = BarBedOf(db, r.Index);
    r.Number = lines.GetBedNumber(r.Index);
    // For a bed the line is both the row's index and its owner; for a support the owner is the
    // line it refers to.
    r.Owner = r.Index;
    r.LineKind = lines.GetKind(r.Index);
    // A bed has three components, so entries 3 to 5 of the row are not filled; ComponentExists
    // reports them as absent.
    for (int c = 0; c < 3; ++c) {
      r.Value[c] = bed.Stiffness[c];
      r.Limit[c] = bed.Limit[c];
      r.Behaviour[c] = bed.Behaviour[c];
    }
    return;
  }
  const TDBTamaszObj& supports = db.Supports();
  if (r.Index < 1 || r.Index > supports.Count()) return;
  const TSupportRec& s = supports.Support(r.Index);
  r.Number = supports.ClassNumber(r.Index);
  // A support without a class number of at least 1 is shown under its own index.
  if (r.Number < 1) r.Number = r.Index;
  r.Owner = s.Ref;
  r.Kind = s.Kind;
  r.LineKind = s.Ref >= 1 && s.Ref <= lines.Count() ? lines.GetKind(s.Ref) : 0;
  // Places 0 and 1 hold surfaces, 2 and 3 domains; ReadOwnCell reads them by these positions.
  r.Objects[0] = s.Surface[0];
  r.Objects[1] = s.Surface[1];
  r.Objects[2] = s.Domain[0];
  r.Objects[3] = s.Domain[1];
  for (int c = 0; c < 6; ++c) {
    r.Value[c] = s.Stiffness[c];
    r.Limit[c] = s.Limit[c];
    r.Behaviour[c] = s.Behaviour[c];
  }
}

// Writes the row's values, limits and behaviours back, and answers true only if the record in the
// model was replaced. Number, owner and objects of the row are not stored.
bool TVonTam::StoreRow(const TSupportRow& r) {
  TKorvDataBase& db = *DataBase();
  if (r.Kind == kVonBedRow) {
    TDBVonalObj& lines = db.Lines();
    if (r.Index < 1 || r.Index > lines.Count()) return false;
    TBarBed bed;
    // The bed keeps single precision, so the row's values are narrowed before the comparison
    // below; a difference too small for a float counts as no change.
    for (int c = 0; c < 3; ++c) {
      bed.Stiffness[c] = float(r.Value[c]);
      bed.Limit[c] = float(r.Limit[c]);
      bed.Behaviour[c] = r.Behaviour[c];
    }
    // Works on a copy of the whole attribute record, so that everything but the bed goes back as
    // it was.
    TLineAttrRec a = lines.Attr(r.Index);
    PutBarBed(a, bed);
    if (std::memcmp(&a, &lines.Attr(r.Index), sizeof a) == 0) return false;
    lines.PutAttr(r.Index, a);
    return true;
  }
  TDBTamaszObj& supports = db.Supports();
  if (r.Index < 1 || r.Index > supports.Count()) return false;
  // The copy carries over the line, surfaces and domains of the support; only the three component
  // arrays are replaced.
  TSupportRec s = supports.Support(r.Index);
  for (int c = 0; c < 6; ++c) {
    s.Stiffness[c] = r.Value[c];
    s.Limit[c] = r.Limit[c];
    s.Behaviour[c] = r.Behaviour[c];
  }
  if (std::memcmp(&s, &supports.Support(r.Index), sizeof s) == 0) return false;
  supports.PutSupportRaw(r.Index, s);
  return true;
}

// Bed rows have components 0 to 2 only, support rows all six.
bool TVonTam::ComponentExists(const TSupportRow& r, int32_t c) const { return r.Kind != kVonBedRow || c < 3; }

std::string TVonTam::KindText(const TSupportRow& r) const {
  switch (r.Kind) {
    case skLineGlobal: return DocumentText(kVonDocGlobal);
    case skLineEdge: return DocumentText(kVonDocEdge);
    case kVonBedRow: return DocumentText(kVonDocBed);
    default: return std::string();
  }
}

// Does not clear text: a bed row in the objects column, or a column beyond 3, leaves it as the
// caller passed it.
void TVonTam::ReadOwnCell(const TSupportRow& r, int32_t logicalColumn, std::string& text) {
  const TKorvDataBase& db = *DataBase();
  switch (logicalColumn) {
    case 0: text = std::to_string(r.Number); break;
    case 1: text = VonLineElementText(db, r.Owner); break;
    case 2: text = KindText(r); break;
    case 3: {
      if (r.Kind == kVonBedRow) break;
      // Moves the first surface present to the front: objects 0 and 12 give s1 = 12 and s2 = 0, so
      // a single surface is shown without brackets whichever place it holds.
      const int32_t s1 = r.Objects[0] > 0 ? r.Objects[0] : r.Objects[1];
      const int32_t s2 = r.Objects[0] > 0 ? r.Objects[1] : 0;
      std::string a, b;
      if (s1 > 0) GetSurfaceTypeText(s1, a);
      if (s2 > 0 && s2 != s1) {
        GetSurfaceTypeText(s2, b);
        // Two different surfaces whose type texts are equal show that text once, but still in
        // brackets, which tells them from a single surface.
        text = a == b ? Format("(%s)", a) : Format("(%s, %s)", a, b);
      } else {
        text = a;
      }
      // Domains are packed like the surfaces. Domains 3 and 4 appear as a bracketed pair, 3 alone
      // or 3 twice as one plain text, after the surfaces and a comma if there are any.
      const int32_t d1 = r.Objects[2] > 0 ? r.Objects[2] : r.Objects[3];
      const int32_t d2 = r.Objects[2] > 0 ? r.Objects[3] : 0;
      if (d1 <= 0) break;
      if (!text.empty()) text += ", ";
      const std::string first = Format(ProgramText(kVonPrgDomain), d1);
      text += d2 > 0 && d2 != d1 ? Format("(%s, %s)", first, Format(ProgramText(kVonPrgDomain), d2)) : first;
      break;
    }
    default: break;
  }
}

// Deletes the supports and beds of count rows from firstRow on. The rows are first marked through
// the selection flags of supports and lines, then each kind goes in one call, so the indices in
// the cached rows stay valid while they are being read.
void TVonTam::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvDataBase* db = DataBase();
  if (count <= 0 || !db) return;
  TDBTamaszObj& supports = db->Supports();
  TDBVonalObj& lines = db->Lines();
  // The selection is borrowed as the list of things to delete, so the present one is saved and
  // cleared first; otherwise items selected before would be deleted too.
  supports.SaveSelection();
  supports.SelectAll(false);
  lines.SaveSelection();
  lines.SelectAll(false);
  bool anySupport = false, anyBed = false;
  // Runs in 64 bits because firstRow + count could pass the 32-bit range; firstRow 5 and count 3
  // visit rows 7, 6 and 5.
  for (int64_t row = int64_t(firstRow) + count - 1; row >= firstRow; --row) {
    const TSupportRow* r = CachedRow(int32_t(row));
    // Heading rows inside the range stand for no object and are passed over.
    if (!r || r->Heading()) continue;
    if (r->Kind == kVonBedRow) {
      if (r->Index < 1 || r->Index > lines.Count()) continue;
      lines.SetFlag(r->Index, kFlagsSelected, true);
      anyBed = true;
    } else if (r->Index >= 1 && r->Index <= supports.Count()) {
      supports.SetFlag(r->Index, kFlagsSelected, true);
      anySupport = true;
    }
  }
  // Called only when a support was marked, so a range of headings or beds does not start a
  // deletion with nothing selected.
  if (anySupport) supports.DeleteSupports(0);
  // The beams and ribs lose their bed, not their element.
  if (anyBed) lines.ClearLineBeds(0);
  // Put back only after both deletions, which work on the borrowed selection.
  supports.RestoreSelection();
  lines.RestoreSelection();
  RowsGone();
}
