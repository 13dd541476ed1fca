/*
 * The code fills, shows and edits the grids of truss and beam elements, where a row is a line of
 * the model. A row store built by the filter gives the line number of a row, and RowLine checks it
 * before a record is touched. The shared base handles columns 0 to 7 and the two grids add their
 * own. An edit changes a copy of the line's attribute record, and Store writes that copy only in
 * the bulk states that allow it. SetupColumns has to run first, since it makes the choice lists
 * that cells are read from and matched against. The release dialog writes its record itself
 * instead of going through Store.
 */
#include "tables/model/BarTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "edit/elements/ReleaseCodes.h"
#include "edit/elements/frmCsuklok.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "platform/system/Strings.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "tables/model/ColumnDefinitions.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/TableCombos.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTulSz.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// Quantities.
constexpr int32_t kBarLengthKind = 5, kLoadForceKind = 18, kRotStiffnessKind = 23, kMomentKind = 31;

// Document texts.
constexpr int32_t kDocFirstNode = 508, kDocSecondNode = 509, kDocLength = 513, kDocStartEnd = 515,
                  kDocMaterial = 516, kDocSection = 517, kDocReference = 519, kDocNonlinear = 520,
                  kDocForceLimit = 521, kDocReleaseStart = 530, kDocStiffness = 532, kDocLimitMoment = 536,
                  kDocLinear = 525, kDocFirstRelease = 540;
// Program texts.
constexpr int32_t kPrgNumber = 2502, kPrgFirstNode = 3329, kPrgSecondNode = 3330, kPrgLength = 3338,
                  kPrgStartEnd = 3335, kPrgMaterial = 541, kPrgSection = 542, kPrgReference = 3337,
                  kPrgNonlinear = 3340, kPrgForceLimit = 2171, kPrgReleaseStart = 3353, kPrgStiffness = 3356,
                  kPrgLimitMoment = 3360, kPrgTrussTitle = 1135, kPrgBeamTitle = 1136, kPrgPickTitle = 1608,
                  kPrgBadReference = 3352, kPrgError = 470, kPrgZeroStiffness = 3355, kPrgMissing = 3983;

const TRowSetTexts kTrussRowTexts{3342, 3343, 3344, 3345, 3346, 3347, 3348, 3349};
const TRowSetTexts kBeamRowTexts{3364, 3365, 3366, 3367, 3368, 3369, 3370, 3371};

// Below this a nonlinear truss's force limit (internal unit) is raised.
constexpr double kLeastForceLimit = 0.01;

// Announced after elements are deleted and, joined with change 4, after the release dialog has
// changed a beam.
const TDBChangeSet kElementSetChange = TDBChangeSet::Range(19, 26);

// The tables that show data of the lines' elements.
void MarkElementTables() { MarkLayoutsDirty({9, 10, 11, 12, 27, 28, 29, 43, 44, 45}); }

// Without a quantity object the number is shown in the internal unit with up to 15 significant
// digits.
std::string FormatIn(int32_t kind, double v) {
  const TMertekObj* unit = GetQuantityObject(kind);
  return unit ? unit->FormatValue(v, false) : FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0);
}

// The way back from FormatIn: without a quantity object the typed number counts as internal
// already, so both directions agree.
double ToBase(int32_t kind, double v) {
  const TMertekObj* unit = GetQuantityObject(kind);
  return unit ? unit->DisplayToBase(v) : v;
}

// Empty without a quantity object, which leaves a column heading with a bare "[]".
std::string UnitName(int32_t kind) {
  const TMertekObj* unit = GetQuantityObject(kind);
  return unit ? unit->GetUnitName() : std::string();
}

// The column's choice list made from a value list.
void FillComboItems(TTmrCombo* combo, const TChoiceItems& list) {
  // The combos exist only once the grid has a parent, so a null one is skipped.
  if (!combo) return;
  combo->Items()->Clear();
  for (size_t i = 0; i < list.Items.size(); ++i) {
    combo->Items()->Add(list.Items[i]);
    // Lists made by TextList have no Data, and their items get no id; the position alone
    // identifies them.
    if (i < list.Data.size()) combo->SetItemId(int32_t(i), list.Data[i]);
  }
}

// The texts must be numbered consecutively: TextList(522, 2) gives texts 522 and 523 at positions
// 0 and 1.
TChoiceItems TextList(int32_t first, int32_t count) {
  TChoiceItems list;
  for (int32_t i = 0; i < count; ++i) list.Items.push_back(DocumentText(first + i));
  return list;
}

// The references of the kinds (bit k = kind k), "none" first.
TChoiceItems ReferenceList(const TKorvDataBase* db, uint8_t kinds) {
  // Position and reference number drift apart when kinds are left out. With kinds 0x03 and three
  // references of kinds 0, 2 and 1, the items are "none", 1 and 3 and Data is 0, 1, 3. A position
  // must therefore be turned into a reference through Data.
  TChoiceItems list;
  list.Items.push_back(DocumentText(524));
  list.Data.push_back(0);
  // Without a database the list still offers "none", so position 0 is there in either case.
  if (!db) return list;
  const TDBReferenciaObj& refs = db->References();
  for (int64_t i = 1; i <= refs.Count(); ++i) {
    TReferenceRec r{};
    refs.GetReference(i, r);
    if (!((kinds >> r.Kind) & 1)) continue;
    list.Items.push_back(Format(DocumentText(498), int32_t(i)));
    list.Data.push_back(int32_t(i));
  }
  return list;
}

// Numbers start at 1, so position i holds number i + 1; a count of 0 gives an empty list.
TChoiceItems NumberedList(int64_t count) {
  TChoiceItems list;
  for (int64_t i = 1; i <= count; ++i) {
    list.Items.push_back(std::to_string(i));
    list.Data.push_back(int32_t(i));
  }
  return list;
}

// Bits 0 and 1: ReferenceList keeps references of kinds 0 and 1 and drops the others.
constexpr uint8_t kPointAndVectorKinds = 0x03;

// Set-if-changed on the working copy of a record: whether the grid is
// modified is decided when the copy is stored, so that a checking pass,
// which stores nothing, leaves it as it was. Only for a byte: a wider field
// lies unaligned in the packed records, which is read and written by value
// where it is set.
template <class T>
bool BarAssign(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

// ---- Release codes ------------------------------------------------------------------------

int32_t TChoiceItems::IndexOf(const std::string& text) const {
  // A text with an image code after it names the same item.
  std::string t = text;
  // Cells such as the reference are read with a mark and an image number behind the text; cutting
  // there lets a copied cell be matched again.
  if (const size_t m = t.find(kCellCodeMarkUtf8); m != std::string::npos) t.resize(m);
  // Whole texts are tried before the parts in front of a bar, so an exact match wins over an
  // earlier item that agrees only in its short form.
  for (size_t i = 0; i < Items.size(); ++i)
    if (SameText(Items[i], t)) return int32_t(i);
  for (size_t i = 0; i < Items.size(); ++i)
    if (SameText(TextBeforeBar(Items[i]), t)) return int32_t(i);
  // Callers take a negative position as a refusal and must test it before indexing.
  return -1;
}

// Released (1) and semi-rigid (2) both become '1', so the code tells only whether an entry is
// rigid. Connections 0,0,0,0,1,2 give "000011".
std::string TableReleaseCode(const TEndReleaseRec (&block)[6]) {
  std::string code(6, '0');
  for (int k = 0; k < 6; ++k)
    if (block[k].Connection != 0) code[size_t(k)] = '1';
  return code;
}

// Keeps released and semi-rigid apart, as the dialog needs: connections 0,0,0,0,1,2 give "0000XF".
// A value other than 1 or 2 counts as rigid.
std::string DialogReleaseCode(const TEndReleaseRec (&block)[6]) {
  std::string code(6, '0');
  for (int k = 0; k < 6; ++k) {
    const uint8_t c = block[k].Connection;
    code[size_t(k)] = c == 1 ? 'X' : c == 2 ? 'F' : '0';
  }
  return code;
}

// The presets are written with 'X' and table codes with '1', so each preset is translated before
// it is compared: "0000XX" would match "000011". The result 7 means that no preset fits; callers
// test for it with preset < 7, and ReleaseList has its own text at that position.
int32_t ReleasePreset(const std::string& tableCode) {
  for (size_t p = 0; p < kReleasePresets.size(); ++p) {
    std::string named = kReleasePresets[p];
    std::replace(named.begin(), named.end(), 'X', '1');
    if (named == tableCode) return int32_t(p);
  }
  return 7;
}

// Ends is stored in the line's node order. Direction 2 means that the element starts at the line's
// second node, so its start is Ends[1]. The result refers into the given record: writing through
// it changes that record, and it must not outlive it.
TEndReleaseRec (&StartBlock(TLineAttrRec& r))[6] { return r.Beam.Ends[r.Direction == 2 ? 1 : 0]; }
TEndReleaseRec (&EndBlock(TLineAttrRec& r))[6] { return r.Beam.Ends[r.Direction == 2 ? 0 : 1]; }

// ---- The shared base ----------------------------------------------------------------------

TVonalElemGrid::TVonalElemGrid(TComponent* AOwner, TKorvDataBase* database) : TGeoGrid(AOwner, database) {
  SelectionKinds = 1 << 2;  // lines
}

// The derived grid sets LayoutNo before calling this and defines its columns afterwards. The lists
// come before the combos and also serve to match typed or pasted text, so they are made even when
// the grid has no parent.
void TVonalElemGrid::SetupColumns() {
  TGeoGrid::SetupColumns();
  SetTablaTipus(ttTorolheto);
  // Position 0 stands for Direction 1 and position 1 for Direction 2.
  StartEndList = TextList(522, 2);
  PointReferenceList = ReferenceList(DataBase(), kPointAndVectorKinds);
  materialItems_ = NumberedList(DataBase() ? DataBase()->Materials().Count() : 0);
  sectionItems_ = NumberedList(DataBase() ? DataBase()->Sections().Count() : 0);
  referenceItems_ = PointReferenceList;
  // Combos need a parent to live in. The null tests keep a repeated setup from making a second
  // set.
  if (Parent() && DataBase()) {
    if (!MaterialCombo) MaterialCombo = CreateMaterialCombo(*this, *DataBase());
    if (!SectionCombo) SectionCombo = CreateSectionCombo(*this, *DataBase());
    if (!StartEndCombo) StartEndCombo = CreateYesNoCombo(*this);
  }
}

// Relies on PointReferenceList, so it may be called only after the base's SetupColumns has filled
// it.
void TVonalElemGrid::MakeReferenceCombo() {
  if (!Parent() || ReferenceCombo) return;
  ReferenceCombo = CreateCombo(*this);
  FillComboItems(ReferenceCombo, PointReferenceList);
  ReferenceCombo->AdjustDropDownWidth();
}

// Brings the lists of materials, sections and references up to the model's present counts and
// remakes their combos. StartEndCombo is left alone because its two texts do not depend on the
// model.
void TVonalElemGrid::RebuildLookupCombos() {
  TKorvDataBase* db = DataBase();
  if (!db) return;
  materialItems_ = NumberedList(db->Materials().Count());
  sectionItems_ = NumberedList(db->Sections().Count());
  PointReferenceList = ReferenceList(db, kPointAndVectorKinds);
  referenceItems_ = PointReferenceList;
  // The in-place list may be one of them: it is let go before it is freed.
  auto remake = [this](TTmrCombo*& combo, const std::function<TTmrCombo*()>& make) {
    // Only a combo that was there is remade, so a grid without a parent gets none here.
    if (!combo) return;
    if (Combo() == combo) SetCombo(nullptr);
    delete combo;
    combo = make();
  };
  remake(MaterialCombo, [&] { return CreateMaterialCombo(*this, *db); });
  remake(SectionCombo, [&] { return CreateSectionCombo(*this, *db); });
  remake(ReferenceCombo, [&] {
    TTmrCombo* c = CreateCombo(*this);
    FillComboItems(c, PointReferenceList);
    c->AdjustDropDownWidth();
    return c;
  });
}

// The lists are renewed before the rows are loaded, and only when this table's layout is marked
// dirty, since remaking three combos on every load would be wasted work.
void TVonalElemGrid::LoadRows() {
  if (LayoutNo <= kLastRefreshLayout && IsLayoutDirty(LayoutNo) && HasObjectKinds()) RebuildLookupCombos();
  TKorvGrid::LoadRows();
}

// The combo is set before the base fills it. For a column without a combo here the current one is
// kept, which lets a derived grid set its own first and then call this.
void TVonalElemGrid::FillCombo(int32_t logicalColumn) {
  TTmrCombo* combo = logicalColumn == 4   ? StartEndCombo
                     : logicalColumn == 5 ? MaterialCombo
                     : logicalColumn == 6 ? SectionCombo
                     : logicalColumn == 7 ? ReferenceCombo
                                          : nullptr;
  if (combo) SetCombo(combo);
  TTmrDrawGrid::FillCombo(logicalColumn);
}

// The row store is rebuilt from the model first, so the base finishes the deletion with rows that
// match the remaining elements.
void TVonalElemGrid::RowsDeleted() {
  RefreshRows();
  TTmrDrawGrid::RowsDeleted();
}

// Takes the elements off the lines of these rows; the lines themselves stay. The rows are passed
// to the model as a line selection, so the user's own selection is saved before and restored
// after.
void TVonalElemGrid::DeleteRowData(int32_t firstRow, int32_t& count) {
  TKorvDataBase* db = DataBase();
  if (count <= 0 || !db) return;
  TDBVonalObj& lines = db->Lines();
  lines.SaveSelection();
  lines.SelectAll(false);
  // Cut to the rows that exist: firstRow 3 and count 4 in a table of 5 rows give min(6, 5) = 5,
  // and rows 5, 4 and 3 are flagged.
  const int64_t last = std::min<int64_t>(int64_t(firstRow) + count - 1, EntityCount());
  for (int64_t r = last; r >= firstRow && r >= 1; --r) {
    const int32_t n = RowStore->GetValue(r);
    // The row store may hold numbers from before a model change; one outside the lines is passed
    // over.
    if (n >= 1 && n <= lines.Count()) lines.SetFlag(n, kFlagsSelected, true);
  }
  // One call for every row: the model renumbers the elements once.
  lines.ClearElements(0, 0x03FF);
  // Must follow the clearing, which works on the flags set in the loop.
  lines.RestoreSelection();
  if (frmTulSzuro) frmTulSzuro->ForgetRangeTexts();
  Modified = true;
  // The model is told first, then the views are redrawn and the dependent tables marked, before
  // the grid reports the deletion.
  db->Changed(kElementSetChange);
  if (TModellViewDesktop* d = TModellViewDesktop::Current()) d->InvalidateAllViews({10});
  MarkElementTables();
  DoRecordsDeleted();
}

// Gives the line number of a row, or 0 when there is no database, no entity or no such line. The
// cell methods rely on it: a non-zero result can be used as an index into the lines without
// another check.
int64_t TVonalElemGrid::RowLine(int32_t row) {
  TKorvDataBase* db = DataBase();
  if (!db) return 0;
  const int32_t n = RowToEntity(row);
  // A row store older than the model shows nothing.
  return n >= 1 && n <= db->Lines().Count() ? n : 0;
}

void TVonalElemGrid::GetRowTitle(int32_t row, std::string& text) {
  text.clear();
  if (RowTitleFormat.empty()) return;
  // A format without "%d" is a finished title. Otherwise the element's number is put in, not the
  // line's, and a row without a line keeps an empty title.
  if (RowTitleFormat.find("%d") == std::string::npos) {
    text = RowTitleFormat;
    return;
  }
  const int64_t n = RowLine(row);
  if (n > 0) text = Format(RowTitleFormat, DataBase()->Lines().Attr(n).ElementNumber);
}

bool TVonalElemGrid::GetStatusText(std::string& text, int32_t row, int32_t column) {
  const int32_t col = column;
  const int64_t n = row >= 1 ? RowLine(row) : 0;
  // Only material and section have a text of their own here, as their cells show just a number;
  // the rest goes to the base.
  if ((col != 5 && col != 6) || n == 0) return TGeoGrid::GetStatusText(text, row, column);
  const TKorvDataBase& db = *DataBase();
  const TLineAttrRec& r = db.Lines().Attr(n);
  std::string title;
  GetRowTitle(row, title);
  std::string name;
  if (col == 5) {
    // A number outside the list leaves the name empty, and the status text then ends after the
    // equals sign.
    if (r.Material >= 1 && r.Material <= db.Materials().Count()) name = db.Materials().GetName(r.Material);
  } else if (r.Section >= 1 && r.Section <= db.Sections().Count()) {
    name = db.Sections().GetName(r.Section);
  }
  text = title + ", " + ProgramText(col == 5 ? kPrgMaterial : kPrgSection) + " = " + name;
  return true;
}

// Bit k of kinds admits lines of kind k. Without a database the store is emptied and still
// published, so old rows do not stay on screen.
void TVonalElemGrid::BuildElementRows(uint16_t kinds, const TRowSetTexts& texts) {
  TKorvDataBase* db = DataBase();
  std::string note;
  uint8_t startingSet = StartMode;
  if (db) EnsureModelFilter(*db).GetLineRows(*RowStore, kinds, note, startingSet);
  else RowStore->Clear();
  PublishElementRows(startingSet, note, texts);
}

void TVonalElemGrid::PublishElementRows(uint8_t startingSet, const std::string& note, const TRowSetTexts& texts) {
  // Set before SaveFilterState, so that the state saved is the one the rows were built with.
  StartMode = startingSet;
  SaveFilterState();
  const int64_t count = RowStore->Count();
  // The store counts in 64 bits and the grid in 32, so the count is capped at INT32_MAX.
  SetDataRowCount(int32_t(std::min<int64_t>(count, INT32_MAX)));
  bool criteria = PropertyFilterActive;
  const std::string text = ::RowSetText(texts, startingSet, count, note, criteria);
  // With rows present, a non-empty note means that a property filter is at work. An empty table
  // falls back on criteria, which started as the previous state.
  PropertyFilterActive = count > 0 ? !note.empty() : criteria;
  PublishRowSetText(text);
}

// The column numbers given here are the ones ReadSharedCell, WriteSharedCell and FillCombo switch
// on, so they must change together. Columns 0 to 3 only show data of the line; 4 to 7 can be
// edited.
void TVonalElemGrid::DefineSharedColumns(const std::string& lengthSeparator) {
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kPrgNumber), -1);
  SetColumn(1, true, false, okInteger, 5, 0, 1, DocumentText(kDocFirstNode), ProgramText(kPrgFirstNode), -1);
  SetColumn(2, true, false, okInteger, 7, 0, 1, DocumentText(kDocSecondNode), ProgramText(kPrgSecondNode), -1);
  SetColumn(3, true, false, okFloatP, 8, 3, 1,
            DocumentText(kDocLength) + lengthSeparator + "[" + UnitName(kBarLengthKind) + "]",
            ProgramText(kPrgLength), -1);
  SetColumn(4, true, true, okCombo, 5, 0, 2, DocumentText(kDocStartEnd), ProgramText(kPrgStartEnd), -1);
  SetColumn(5, true, true, okCombo, 6, 0, 2, DocumentText(kDocMaterial), ProgramText(kPrgMaterial), -1);
  SetColumn(6, true, true, okCombo, 6, 0, 2, DocumentText(kDocSection), ProgramText(kPrgSection), -1);
  SetColumn(7, true, true, okCombo, 8, 0, 0, DocumentText(kDocReference), ProgramText(kPrgReference), -1);
}

// The caller must pass a line that exists, as RowLine ensures. An unknown column leaves the text
// as it was.
void TVonalElemGrid::ReadSharedCell(int64_t line, const TLineAttrRec& r, int32_t logicalColumn, std::string& text) {
  const TDBVonalObj& lines = DataBase()->Lines();
  switch (logicalColumn) {
    case 0: text = std::to_string(r.ElementNumber); break;
    case 1:
    case 2: {
      TLineNodeRec nodes{};
      lines.GetLine(line, nodes);
      if (logicalColumn == 1) {
        text = std::to_string(nodes.N1);
      } else {
        // An image number follows the mark: 1 * 2 + 8 = 10 when the element starts at the first
        // node, 2 * 2 + 8 = 12 when it starts at the second.
        const int32_t start = r.Direction == 2 ? 2 : 1;
        text = std::to_string(nodes.N2) + std::string(kCellCodeMarkUtf8) + std::to_string(start * 2 + 8);
      }
      break;
    }
    case 3: text = FormatIn(kBarLengthKind, lines.GetLength(line)); break;
    case 4: {
      const size_t i = r.Direction == 2 ? 1 : 0;
      // The list is empty until the columns are set up, hence the check on its size.
      text = i < StartEndList.Items.size() ? StartEndList.Items[i] : std::string();
      break;
    }
    case 5: text = std::to_string(r.Material); break;
    case 6: text = std::to_string(r.Section); break;
    case 7:
      // "None" is the same text as the first item of the reference list, so it can be written
      // back. A real reference gets an image number from its kind: kind 0 gives 2, kind 1 gives 4.
      text = r.ZReference <= 0 ? DocumentText(524)
                                : Format(DocumentText(498), r.ZReference) + std::string(kCellCodeMarkUtf8) +
                                      std::to_string(2 + 2 * [&] {
                                        TReferenceRec ref{};
                                        DataBase()->References().GetReference(r.ZReference, ref);
                                        return int32_t(ref.Kind);
                                      }());
      break;
    default: break;
  }
}

// Any column other than 4, 5 and 6 gets the reference list, not only column 7.
const TChoiceItems& TVonalElemGrid::ListOf(int32_t logicalColumn) {
  switch (logicalColumn) {
    case 4: return StartEndList;
    case 5: return materialItems_;
    case 6: return sectionItems_;
    default: return referenceItems_;
  }
}

// Changes only the caller's copy r and reports through changed whether it differs; storing is the
// caller's task. When handled comes back false, the column is not one of 4 to 7 and the derived
// grid has to deal with it.
TGridFrissites TVonalElemGrid::WriteSharedCell(int64_t line, TLineAttrRec& r, int32_t logicalColumn,
                                               const std::string& text, bool& changed, bool& handled) {
  handled = logicalColumn >= 4 && logicalColumn <= 7;
  if (!handled) return gfCell;
  TKorvDataBase& db = *DataBase();
  if (logicalColumn == 4) {
    const int32_t i = StartEndList.IndexOf(text);
    if (i < 0 || i > 1) return gfRefused;
    // The direction decides which node carries the start mark and which end of a beam counts as
    // its start, so the whole row is redrawn. The records of the two ends are not swapped.
    if (BarAssign(r.Direction, uint8_t(i + 1))) {
      changed = true;
      return gfRow;
    }
    return gfCell;
  }
  if (logicalColumn == 5 || logicalColumn == 6) {
    int32_t v = 0;
    if (ParseListedNumber(text, logicalColumn == 5, v) == gfRefused) return gfRefused;
    if ((logicalColumn == 5 ? int32_t(r.Material) : int32_t(r.Section)) != v) {
      if (logicalColumn == 5) r.Material = v;
      else r.Section = v;
      changed = true;
    }
    return gfCell;
  }
  // The reference.
  const TChoiceItems& refs = ListOf(7);
  const int32_t i = refs.IndexOf(text);
  if (i < 0) return gfRefused;
  // The position goes through Data, because filtered references are not numbered by position: in a
  // list of none, 1 and 3, position 2 is reference 3.
  const int32_t ref = size_t(i) < refs.Data.size() ? refs.Data[size_t(i)] : 0;
  // "None" needs no check. Any other reference must suit this line before it is taken.
  if (i > 0 && !db.Lines().CheckReference(0, line, ref)) {
    if (BulkState == 0 || BulkState == 2 || BulkState == 3)
      ShowError(ProgramText(kPrgPickTitle) + "|" + Format(ProgramText(kPrgBadReference), ref));
    // The list already shows the refused choice, so it is set back to the reference the record
    // still has.
    if (ReferenceCombo) ReferenceCombo->SetItemIndex(ReferenceCombo->IndexOfItemId(r.ZReference));
    return gfRefused;
  }
  if (r.ZReference != ref) {
    r.ZReference = ref;
    changed = true;
  }
  return gfCell;
}

// Only the part before a bar is read, so an entry with a description behind its number works like
// a typed number. The value is set only on success; the message for a missing number appears only
// outside bulk work.
TGridFrissites TVonalElemGrid::ParseListedNumber(const std::string& text, bool material, int32_t& value) {
  const TKorvDataBase& db = *DataBase();
  int32_t v = 0;
  if (ParseInt(TextBeforeBar(text), v, gfCell) == gfRefused) return gfRefused;
  // A number of no material or section would make the element invalid,
  // and the model's check would then take its element definition away.
  const int64_t count = material ? db.Materials().Count() : db.Sections().Count();
  if (v < 1 || v > count) {
    if (BulkState == 0)
      ShowError(ProgramText(kPrgError) + "|" +
                Format(ProgramText(kPrgMissing), ProgramText(material ? kPrgMaterial : kPrgSection),
                       std::to_string(v)));
    return gfRefused;
  }
  value = v;
  return gfCell;
}

void TVonalElemGrid::Store(int64_t line, const TLineAttrRec& r) {
  // Copies and the checking passes of a paste write nothing.
  if (BulkState != 0 && BulkState != 4) return;
  // Modified follows the answer of SetAttr, not the mere attempt to write.
  if (DataBase()->Lines().SetAttr(line, r)) Modified = true;
}

// ---- Trusses ------------------------------------------------------------------------------

TRacsGrid::TRacsGrid(TComponent* AOwner, TKorvDataBase* database) : TVonalElemGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({3});
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
}

// LayoutNo is set before the base runs, and the columns are all defined before their visibility
// and saved layout are applied to them.
void TRacsGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  TVonalElemGrid::SetupColumns();
  SetColumnCount(10);
  PrintMask = "2,3,4,5,6,7";
  KeyColumns = 1;
  RowTitleColumn = -1;
  RowTitleFormat = ProgramText(kPrgTrussTitle);
  DefineSharedColumns(" ");
  SetColumn(8, true, true, okCombo, 6, 0, 2, DocumentText(kDocNonlinear), ProgramText(kPrgNonlinear), -1);
  const TMertekObj* force = GetQuantityObject(kLoadForceKind);
  SetColumn(9, true, true, okFloatP, 8, force ? force->Decimals : 2, 0,
            DocumentText(kDocForceLimit) + " [" + UnitName(kLoadForceKind) + "]", ProgramText(kPrgForceLimit), -1);
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
  MakeReferenceCombo();
  // The position in this list is the value of Behaviour, 0 to 2, so the three texts must keep
  // their order.
  NonlinearList = TextList(kDocLinear, 3);
  if (Parent() && !NonlinearCombo) {
    NonlinearCombo = CreateCombo(*this);
    FillComboItems(NonlinearCombo, NonlinearList);
    NonlinearCombo->AdjustDropDownWidth();
  }
}

void TRacsGrid::RefreshRows() { BuildElementRows(1u << lkTruss, kTrussRowTexts); }

// The base has no combo for column 8 and leaves the one set here in place.
void TRacsGrid::FillCombo(int32_t logicalColumn) {
  if (logicalColumn == 8 && NonlinearCombo) SetCombo(NonlinearCombo);
  TVonalElemGrid::FillCombo(logicalColumn);
}

void TRacsGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  const int64_t n = RowLine(row);
  if (n == 0) return;
  const TLineAttrRec& r = DataBase()->Lines().Attr(n);
  if (logicalColumn == 8) {
    const size_t b = r.Truss.Behaviour;
    // A behaviour beyond the list leaves the cell empty.
    if (b < NonlinearList.Items.size()) text = TextBeforeBar(NonlinearList.Items[b]);
  } else if (logicalColumn == 9) {
    // A linear truss (behaviour 0) has no force limit, so its cell carries the mark for a value
    // that does not apply.
    text = r.Truss.Behaviour == 0 ? std::string(kInvalidCell) : FormatIn(kLoadForceKind, r.Truss.LimitForce);
  } else {
    ReadSharedCell(n, r, logicalColumn, text);
  }
}

// Gives numbers in the internal unit, without the rounding of the shown text. Cells without a
// number, such as the limit of a linear truss, give 0.
double TRacsGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  const int64_t n = RowLine(row);
  if (n == 0) return 0;
  const TLineAttrRec& r = DataBase()->Lines().Attr(n);
  if (logicalColumn == 3) return DataBase()->Lines().GetLength(n);
  if (logicalColumn == 9 && r.Truss.Behaviour != 0) return r.Truss.LimitForce;
  return 0;
}

// All changes go into a copy of the record, which reaches Store only when something differs and
// nothing was refused. A checking pass can thus run the same tests without effect. Columns 0 to 3
// fall through unchanged.
TGridFrissites TRacsGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  const int64_t n = RowLine(row);
  if (n == 0) return gfRefused;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  bool changed = false, handled = false;
  TGridFrissites result = WriteSharedCell(n, r, logicalColumn, text, changed, handled);
  if (!handled) {
    if (logicalColumn == 8) {
      const int32_t i = NonlinearList.IndexOf(text);
      if (i < 0 || i > 2) return gfRefused;
      // Going back to linear also clears the limit, so a later nonlinear choice starts from 0 and
      // not from the old force.
      if (i == 0) {
        if (r.Truss.Behaviour != 0) {
          r.Truss.Behaviour = 0;
          r.Truss.LimitForce = 0;
          changed = true;
        }
      } else if (r.Truss.Behaviour != i) {
        r.Truss.Behaviour = uint8_t(i);
        // Raises a limit that is positive but too small, such as 0.004 to 0.01. A limit of exactly
        // 0 is left alone.
        if (r.Truss.LimitForce > 0 && r.Truss.LimitForce < kLeastForceLimit) r.Truss.LimitForce = kLeastForceLimit;
        changed = true;
      }
      // The limit cell in column 9 changes between a value and the invalid mark, so the row is
      // redrawn.
      result = gfRow;
    } else if (logicalColumn == 9) {
      // Not a refusal: the cell of a linear truss is just passed over.
      if (r.Truss.Behaviour == 0) return gfCell;
      double v = 0;
      if (ParseFloat(text, v, gfCell) == gfRefused) return gfRefused;
      // Converted before the comparison, because the least limit is in the internal unit. A typed
      // 0 or a negative number becomes 0.01.
      v = std::max(ToBase(kLoadForceKind, v), kLeastForceLimit);
      changed = r.Truss.LimitForce != v;
      if (changed) r.Truss.LimitForce = v;
      result = gfCell;
    }
  }
  if (result != gfRefused && changed) Store(n, r);
  return result;
}

// The value is already in the internal unit and is not converted, unlike the text given to
// WriteCell. Rows without a line and cells that take no limit are skipped without a refusal.
TGridFrissites TRacsGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  const int64_t n = RowLine(row);
  // A block from another program may hold what is no number.
  if (n == 0 || !std::isfinite(value)) return gfCell;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  const double limit = std::max(value, kLeastForceLimit);
  if (logicalColumn == 9 && r.Truss.Behaviour != 0 && r.Truss.LimitForce != limit) {
    r.Truss.LimitForce = limit;
    Store(n, r);
  }
  return gfCell;
}

// ---- Beams --------------------------------------------------------------------------------

TRudGrid::TRudGrid(TComponent* AOwner, TKorvDataBase* database) : TVonalElemGrid(AOwner, database) {
  ObjectKinds = TObjKindSet::Of({4});
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
}

void TRudGrid::SetupColumns() {
  LayoutNo = kLayoutNo;
  TVonalElemGrid::SetupColumns();
  SetColumnCount(18);
  PrintMask = "2,3,4,5,6,7,9,11,13,15";
  KeyColumns = 1;
  RowTitleColumn = -1;
  RowTitleFormat = ProgramText(kPrgBeamTitle);
  DefineSharedColumns("|");
  // Columns 8 and 9, start and end, are edited through CellDialog; WriteCell has no branch for
  // them.
  for (int32_t k = 0; k < 2; ++k)
    SetColumn(8 + k, true, true, okDialog, 8, 0, 2, DocumentText(kDocReleaseStart + k),
              ProgramText(kPrgReleaseStart + k), -1);
  const std::string stiffness = UnitName(kRotStiffnessKind);
  // Columns 10 to 13 are the stiffnesses and 14 to 17 the limit moments, both in the order start
  // entry 4, start entry 5, end entry 4, end entry 5. BeamEntry computes its entry from exactly
  // this order.
  for (int32_t k = 0; k < 4; ++k)
    SetColumn(10 + k, true, true, okFloatP, 8, -1, 1, DocumentText(kDocStiffness + k) + "|[" + stiffness + "]",
              ProgramText(kPrgStiffness + k), -1);
  for (int32_t k = 0; k < 4; ++k)
    DefineColumnTwoLine(*this, 14 + k, "TTR", kPrgLimitMoment + k, kDocLimitMoment + k, 8,
                        GetQuantityObject(kMomentKind));
  UpdateVisibleColumns(true);
  RestoreColumnLayout();
  MakeReferenceCombo();
  // Positions 0 to 6 name the presets and position 7 is for a code that fits none.
  ReleaseList = TextList(kDocFirstRelease, 8);
}

std::string TRudGrid::ReleaseName(int32_t preset, const std::string& code) const {
  // Before the columns are made there is no list: the code stands for itself.
  if (preset < 0 || size_t(preset) >= ReleaseList.Items.size()) return code;
  return TextBeforeBar(ReleaseList.Items[size_t(preset)]);
}

void TRudGrid::RefreshRows() { BuildElementRows(1u << lkBeam, kBeamRowTexts); }

namespace {

// The entry of a stiffness or limit-moment column (10 to 17) of a beam,
// counted in the element's direction.
TEndReleaseRec& BeamEntry(TLineAttrRec& r, int32_t logicalColumn) {
  // Folds both groups of four onto 0 to 3; the first two are the start, the others the end. Column
  // 11 gives 1, which is start entry 5; column 16 gives 2, which is end entry 4. Columns outside
  // 10 to 17 must not be passed.
  const int32_t k = (logicalColumn - 10) % 4;
  TEndReleaseRec(&block)[6] = k < 2 ? StartBlock(r) : EndBlock(r);
  return block[4 + k % 2];
}

}  // namespace

void TRudGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  const int64_t n = RowLine(row);
  if (n == 0) return;
  // A copy, because StartBlock and EndBlock take a record that can be changed, while the model
  // hands out a constant one.
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  if (logicalColumn == 8 || logicalColumn == 9) {
    const std::string code = TableReleaseCode(logicalColumn == 8 ? StartBlock(r) : EndBlock(r));
    const int32_t preset = ReleasePreset(code);
    // Bulk work gets the bare six-digit code. On screen the current cell shows a name even for
    // preset 7, while other cells show the code when no preset fits.
    if (BulkState != 0) text = code;
    else if (row == Row() && logicalColumn == CurrentLogicalColumn()) text = ReleaseName(preset, code);
    else text = preset < 7 ? ReleaseName(preset, code) : code;
  } else if (logicalColumn >= 10 && logicalColumn <= 13) {
    const TEndReleaseRec& e = BeamEntry(r, logicalColumn);
    // Only a semi-rigid entry (2) has a stiffness to show; one that is still 0 leaves the cell
    // empty.
    if (e.Connection != 2) text = kInvalidCell;
    else if (e.Stiffness != 0) text = FormatIn(kRotStiffnessKind, e.Stiffness);
  } else if (logicalColumn >= 14 && logicalColumn <= 17) {
    const TEndReleaseRec& e = BeamEntry(r, logicalColumn);
    // A released rotation (1) carries no moment, so a limit does not apply. A limit of 0 means
    // none and leaves the cell empty.
    if (e.Connection == 1) text = kInvalidCell;
    else if (e.LimitMoment != 0) text = FormatIn(kMomentKind, e.LimitMoment);
  } else {
    ReadSharedCell(n, r, logicalColumn, text);
  }
}

// Gives length, stiffness or limit moment in the internal unit, and 0 for the remaining columns.
double TRudGrid::ReadCellValue(int32_t row, int32_t logicalColumn) {
  const int64_t n = RowLine(row);
  if (n == 0) return 0;
  if (logicalColumn == 3) return DataBase()->Lines().GetLength(n);
  if (logicalColumn < 10 || logicalColumn > 17) return 0;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  const TEndReleaseRec& e = BeamEntry(r, logicalColumn);
  return logicalColumn <= 13 ? e.Stiffness : e.LimitMoment;
}

TGridFrissites TRudGrid::WriteCell(int32_t row, int32_t logicalColumn, const std::string& text) {
  const int64_t n = RowLine(row);
  if (n == 0) return gfRefused;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  bool changed = false, handled = false;
  TGridFrissites result = WriteSharedCell(n, r, logicalColumn, text, changed, handled);
  if (!handled && logicalColumn >= 10 && logicalColumn <= 17) {
    double v = 0;
    if (ParseFloat(text, v, gfCell) == gfRefused) return gfRefused;
    TEndReleaseRec& e = BeamEntry(r, logicalColumn);
    if (logicalColumn <= 13) {
      // Zero would mean a released entry, which is chosen in the release dialog and not by typing
      // a stiffness.
      if (v == 0) {
        ShowError(ProgramText(kPrgError) + "|" + ProgramText(kPrgZeroStiffness));
        return gfRefused;
      }
      v = ToBase(kRotStiffnessKind, v);
      // A rigid or released entry typed a stiffness becomes semi-rigid.
      changed = BarAssign(e.Connection, uint8_t(v == 0 ? 1 : 2));
      if (e.Stiffness != v) {
        e.Stiffness = v;
        changed = true;
      }
    } else {
      const double limit = ToBase(kMomentKind, v);
      changed = e.LimitMoment != limit;
      if (changed) e.LimitMoment = limit;
    }
    result = gfCell;
  }
  if (result != gfRefused && changed) Store(n, r);
  return result;
}

// Takes numbers in the internal unit. Unlike a typed stiffness, a number here does not turn a
// rigid entry into a semi-rigid one: such a cell is passed over.
TGridFrissites TRudGrid::WriteCellValue(int32_t row, int32_t logicalColumn, double value) {
  const int64_t n = RowLine(row);
  if (n == 0 || !std::isfinite(value) || logicalColumn < 10 || logicalColumn > 17) return gfCell;
  TLineAttrRec r = DataBase()->Lines().Attr(n);
  TEndReleaseRec& e = BeamEntry(r, logicalColumn);
  bool changed = false;
  if (logicalColumn <= 13) {
    if (e.Connection == 0) return gfCell;
    // A stiffness of 0 makes the entry released (1), any other value semi-rigid (2).
    changed = BarAssign(e.Connection, uint8_t(value == 0 ? 1 : 2));
    if (e.Stiffness != value) {
      e.Stiffness = value;
      changed = true;
    }
  } else {
    // A released entry takes no limit moment, matching the invalid mark that ReadCell shows for
    // it.
    if (e.Connection == 1) return gfCell;
    changed = e.LimitMoment != value;
    if (changed) e.LimitMoment = value;
  }
  if (changed) Store(n, r);
  return gfCell;
}

// The arrays of four run start entry 4, start entry 5, end entry 4, end entry 5. They carry values
// in and out, and when the dialog is left without OK none of the arguments has been changed.
bool TRudGrid::EditReleases(std::string& startCode, std::string& endCode, double (&stiffness)[4],
                            double (&limits)[4], TEndReleaseRec (&startBlock)[6], TEndReleaseRec (&endBlock)[6]) {
  // Made as forms are, so that its creation step gives it its texts and font.
  std::unique_ptr<TfrmCsuklok> form(NewForm<TfrmCsuklok>(nullptr));
  TfrmCsuklok& dialog = *form;
  dialog.SetStartCode(startCode);
  dialog.SetEndCode(endCode);
  TLabelMertek* const stiffFields[4] = {dialog.lmThy, dialog.lmThz, dialog.lmjThy, dialog.lmjThz};
  TLabelMertek* const limitFields[4] = {dialog.laHyyi, dialog.laHzzi, dialog.laHyyj, dialog.laHzzj};
  TCheckBox* const limitBoxes[4] = {dialog.cbHyyi, dialog.cbHzzi, dialog.cbHyyj, dialog.cbHzzj};
  for (int k = 0; k < 4; ++k) {
    stiffFields[k]->SetValueExt(stiffness[k]);
    limitFields[k]->SetValueExt(limits[k]);
    // The box stands for whether there is a limit at all; unchecking it is read back as 0.
    limitBoxes[k]->SetChecked(limits[k] != 0);
  }
  dialog.UpdateOk();
  if (dialog.ShowModal() != mrOk) return false;
  startCode = dialog.GetStartCode();
  endCode = dialog.GetEndCode();
  for (int k = 0; k < 4; ++k) {
    stiffness[k] = stiffFields[k]->ValueExt();
    // A released rotation takes no limit: what it had stays in the record.
    if (limitBoxes[k]->Enabled()) limits[k] = limitBoxes[k]->Checked() ? limitFields[k]->ValueExt() : 0;
  }
  // The parameters are references to arrays, so sizeof covers all six entries. With plain pointers
  // it would copy only a few bytes.
  std::memcpy(startBlock, dialog.StartBlock, sizeof startBlock);
  std::memcpy(endBlock, dialog.EndBlock, sizeof endBlock);
  return true;
}

// The text is set whenever the dialog was offered, even after a cancel, but the result is true
// only when the record was written. A row without a line or another column returns false and
// leaves the text alone.
bool TRudGrid::CellDialog(std::string& text) {
  const int32_t row = Row();
  const int32_t col = CurrentLogicalColumn();
  const int64_t n = RowLine(row);
  if (n == 0 || (col != 8 && col != 9)) return false;
  TDBVonalObj& lines = DataBase()->Lines();
  TLineAttrRec r = lines.Attr(n);
  // Both refer into the copy r, so filling them further down changes the record that is then put
  // back.
  TEndReleaseRec(&start)[6] = StartBlock(r);
  TEndReleaseRec(&end)[6] = EndBlock(r);
  // The dialog's form of the code is needed here: in the table's form, a change from released to
  // semi-rigid would look like no change.
  const std::string startCode = DialogReleaseCode(start), endCode = DialogReleaseCode(end);
  const double givenStiffness[4] = {start[4].Stiffness, start[5].Stiffness, end[4].Stiffness, end[5].Stiffness};
  const double givenLimits[4] = {start[4].LimitMoment, start[5].LimitMoment, end[4].LimitMoment,
                                 end[5].LimitMoment};
  std::string s = startCode, e = endCode;
  double stiffness[4], limits[4];
  std::copy(std::begin(givenStiffness), std::end(givenStiffness), stiffness);
  std::copy(std::begin(givenLimits), std::end(givenLimits), limits);
  TEndReleaseRec newStart[6], newEnd[6];
  std::memcpy(newStart, start, sizeof newStart);
  std::memcpy(newEnd, end, sizeof newEnd);
  bool written = false;
  if (EditReleases(s, e, stiffness, limits, newStart, newEnd) &&
      (s != startCode || e != endCode || !std::equal(std::begin(stiffness), std::end(stiffness), givenStiffness) ||
       !std::equal(std::begin(limits), std::end(limits), givenLimits))) {
    // The dialog builds its blocks without limit moments: those of its limit
    // fields (the element's own when it was not told otherwise) are put
    // back, so that a change of a release does not wipe them.
    TEndReleaseRec* const newBlocks[2] = {newStart, newEnd};
    // k / 2 picks the block and 4 + k % 2 the entry: k = 3 gives 1 and 5, the end's entry 5.
    for (int k = 0; k < 4; ++k) newBlocks[k / 2][4 + k % 2].LimitMoment = limits[k];
    std::memcpy(start, newStart, sizeof newStart);
    std::memcpy(end, newEnd, sizeof newEnd);
    lines.PutAttr(n, r);
    // This path does not pass through Store, so the change is announced and Modified set here.
    DataBase()->Changed(TDBChangeSet{4} | kElementSetChange);
    Modified = true;
    written = true;
  }
  // Read again from the model, so the text shows what is stored now, whether or not the dialog
  // changed it.
  TLineAttrRec now = lines.Attr(n);
  const std::string code = TableReleaseCode(col == 8 ? StartBlock(now) : EndBlock(now));
  const int32_t preset = ReleasePreset(code);
  text = preset < 7 ? ReleaseName(preset, code) : code;
  // The stiffness and limit columns depend on the releases, so the whole row is redrawn and not
  // just this cell.
  if (written) InvalidateRow(row);
  return written;
}
