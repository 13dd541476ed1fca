/*
 * Shows the loads of one load case in blocks by kind and direction, each with a heading row, its
 * data rows and a blank row. RebuildRows collects the load numbers in RowStore,
 * BuildLoadSummaryRows turns them into SummaryRows, and the cell and status texts are made from
 * those rows without reading the load records again. Kind and variant, which LoadSummaryBlock
 * derives from a record, choose the block, the column headings, the units and the status texts, so
 * the functions and arrays keyed on them have to agree.
 */
#include "tables/model/TeherTbl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TypeTexts.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/StartingSetChoice.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/TableTexts.h"
#include "tables/model/frTul2.h"

namespace {

// Number, kind name, a column for position, edge or extra number, then six values.
constexpr int32_t kCaseLoadColumns = 9;
// Rows in the current part (many, one, none), then among the selected elements.
constexpr TRowSetTexts kCaseLoadRowTexts{3430, 3431, 3432, 3433, 3434, 3435};
// The direction byte that means global; any other value is taken as local. Its offset depends on
// the kind: 37 for kind 3, 57 for kinds 4 and 16, 104 + e for edge e of kind 17.
constexpr uint8_t kCaseLoadGlobal = 'G';
// Cell marks: a line along the top; bold with a line along the top.
constexpr int32_t kCaseLoadFirstMark = -2, kCaseLoadHeadingMark = -17;
// Row kinds of the entity field.
constexpr int32_t kCaseLoadHeading = -1, kCaseLoadBlank = -2;

// Quantities of the values: load force, load moment, line load, surface
// load, temperature, force of results, element length, displacement and
// rotation; -1 the table's own dimensionless unit.
constexpr int32_t kCaseLoadQForce = 18, kCaseLoadQMoment = 19, kCaseLoadQLine = 20, kCaseLoadQSurface = 22, kCaseLoadQTemperature = 12,
                  kCaseLoadQResultForce = 30, kCaseLoadQLength = 5, kCaseLoadQDisplacement = 28, kCaseLoadQRotation = 29, kCaseLoadQInfluence = -1;

// Document texts of the columns and the block headings.
constexpr int32_t kDocCaseLoadType = 13, kDocCaseLoadValue1 = 798, kDocCaseLoadNumber = 830,
                  kDocCaseLoadPosition = 831, kDocCaseLoadEdge = 832;
// Program texts of the columns and the status line.
constexpr int32_t kPrgCaseLoadNumber = 2502, kPrgCaseLoadType = 3495, kPrgCaseLoadValue = 3496,
                  kPrgCaseLoadNode = 2217, kPrgCaseLoadSupport = 4073;

// The value columns 3 to 8 of a block: document text and quantity (0 none).
struct TCaseLoadColumns {
  // Entry k belongs to logical column 3 + k. A 0 here empties that column in the heading and in
  // the data rows alike.
  std::array<int32_t, 6> Doc;
  std::array<int32_t, 6> Quantity;
};

// LoadSummaryBlock gives 1 for local, 2 for global and 0 where the block makes no distinction. The
// edge variants 6 and 7 of kind 17 are not covered here, as the columns of that kind are the same
// for every variant.
bool CaseLoadIsGlobal(int32_t variant) { return variant == 2; }

// A heading and the rows below it ask separately and must get the same columns. Kind 4 with
// variant 2, for example, gives texts 868 to 870 as line loads and leaves columns 6 to 8 empty.
TCaseLoadColumns CaseLoadColumnsOf(int32_t kind, int32_t variant) {
  const bool global = CaseLoadIsGlobal(variant);
  switch (kind) {
    case 1: return {{836, 837, 838, 842, 843, 844}, {kCaseLoadQForce, kCaseLoadQForce, kCaseLoadQForce, kCaseLoadQMoment, kCaseLoadQMoment, kCaseLoadQMoment}};
    case 3:
      if (global) return {{836, 837, 838, 842, 843, 844}, {kCaseLoadQForce, kCaseLoadQForce, kCaseLoadQForce, kCaseLoadQMoment, kCaseLoadQMoment, kCaseLoadQMoment}};
      return {{833, 834, 835, 839, 840, 841}, {kCaseLoadQForce, kCaseLoadQForce, kCaseLoadQForce, kCaseLoadQMoment, kCaseLoadQMoment, kCaseLoadQMoment}};
    case 4:
      if (global) return {{868, 869, 870, 0, 0, 0}, {kCaseLoadQLine, kCaseLoadQLine, kCaseLoadQLine, 0, 0, 0}};
      return {{865, 866, 867, 0, 0, 0}, {kCaseLoadQLine, kCaseLoadQLine, kCaseLoadQLine, 0, 0, 0}};
    case 5:
    case 18:
    case 22: return {{861, 862, 0, 0, 0, 0}, {kCaseLoadQTemperature, kCaseLoadQTemperature, 0, 0, 0, 0}};
    case 10: return {{863, 862, 0, 0, 0, 0}, {kCaseLoadQTemperature, kCaseLoadQTemperature, 0, 0, 0, 0}};
    case 6:
    case 11: return {{873, 0, 0, 0, 0, 0}, {kCaseLoadQResultForce, 0, 0, 0, 0, 0}};
    case 7:
    case 12: return {{243, 0, 0, 0, 0, 0}, {kCaseLoadQLength, 0, 0, 0, 0, 0}};
    case 9:
    case 13:
    case 15:
    case 21: return {{864, 0, 0, 0, 0, 0}, {kCaseLoadQForce, 0, 0, 0, 0, 0}};
    case 16:
      if (global) return {{868, 869, 870, 0, 0, 0}, {kCaseLoadQSurface, kCaseLoadQSurface, kCaseLoadQSurface, 0, 0, 0}};
      return {{865, 866, 867, 0, 0, 0}, {kCaseLoadQSurface, kCaseLoadQSurface, kCaseLoadQSurface, 0, 0, 0}};
    case 17: return {{1075, 1076, 1077, 0, 0, 0}, {kCaseLoadQLine, kCaseLoadQLine, kCaseLoadQLine, 0, 0, 0}};
    case 20:
      return {{32, 33, 34, 35, 28, 37}, {kCaseLoadQInfluence, kCaseLoadQInfluence, kCaseLoadQInfluence, kCaseLoadQInfluence, kCaseLoadQInfluence, kCaseLoadQInfluence}};
    case 30:
      return {{1069, 1070, 1071, 1072, 1073, 1074},
              {kCaseLoadQDisplacement, kCaseLoadQDisplacement, kCaseLoadQDisplacement, kCaseLoadQRotation, kCaseLoadQRotation, kCaseLoadQRotation}};
    default: return {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  }
}

// Column 1: the name of the load kind.
int32_t CaseLoadKindName(int32_t kind, int32_t variant) {
  switch (kind) {
    case 1: return 804;
    case 3: return CaseLoadIsGlobal(variant) ? 805 : 806;
    case 4: return CaseLoadIsGlobal(variant) ? 811 : 813;
    case 5: return 815;
    case 6: return 871;
    case 7: return 817;
    case 9: return 821;
    case 10: return 819;
    case 11: return 872;
    case 12: return 818;
    case 13: return 822;
    case 15: return 823;
    case 16: return 824;
    case 17: return 825;
    case 18: return 816;
    case 20: return 807;
    case 21: return 820;
    case 22: return 814;
    case 30: return 826;
    default: return 0;
  }
}

// The kind decides what Entity numbers: a line for these kinds, a surface for those of the next
// function. Using the wrong one would look the number up in the wrong element table.
bool CaseLoadOnLine(int32_t kind) { return (kind >= 3 && kind <= 13) || (kind >= 20 && kind <= 24); }
bool CaseLoadOnSurface(int32_t kind) { return (kind >= 15 && kind <= 19) || kind == 33 || kind == 34; }
bool CaseLoadHasPosition(int32_t kind) { return kind == 3 || kind == 4 || kind == 20; }
// Kinds 6 and 11 are in this list, but the heading and the status text of column 2 leave them out
// again.
bool CaseLoadShowsExtra(int32_t kind) {
  switch (kind) {
    case 1: case 5: case 6: case 10: case 11: case 18: case 22: case 30: return true;
    default: return false;
  }
}

// The status description of a value column (0 none).
int32_t CaseLoadValueStatus(int32_t kind, int32_t variant, int32_t column) {
  // Local loads take the 3502 series and others the 3499 series: kind 4 in column 4 has k = 1, so
  // variant 1 gives 3503 and variant 2 gives 3500. Edges of kind 17 with variant 6 or 7 use the
  // 3499 series too.
  const bool local = variant == 1;
  switch (column) {
    case 2:
      if (CaseLoadShowsExtra(kind) && kind != 6 && kind != 11) return 3497;
      return CaseLoadHasPosition(kind) ? 3498 : 0;
    case 3:
    case 4:
    case 5: {
      const int32_t k = column - 3;
      switch (kind) {
        case 1: return 3499 + k;
        case 3: case 4: case 16: case 17: return local ? 3502 + k : 3499 + k;
        case 5: case 18: case 22: return k < 2 ? 3505 + k : 0;
        case 7: case 12: return k == 0 ? 3514 : 0;
        case 9: case 13: case 15: case 21: return k == 0 ? 3515 : 0;
        case 10: return k == 0 ? 3507 : 0;
        case 20: return 3508 + k;
        case 30: return 3516 + k;
        default: return 0;
      }
    }
    case 6:
    case 7:
    case 8:
      if (kind == 20) return 3511 + column - 6;
      if (kind == 30) return 3519 + column - 6;
      return 0;
    default: return 0;
  }
}

// Null for 0 and for the influence mark -1, so callers handle that mark themselves and need a
// fallback for null.
const TMertekObj* CaseLoadQuantity(int32_t quantity) { return quantity > 0 ? GetQuantityObject(quantity) : nullptr; }

std::string CaseLoadPlainNumber(double value) { return FloatToStrF(value, TFloatFormat::ffGeneral, 7, 0); }

// Reads count singles, 4 bytes apart: offset 9 with 3 corners averages those at 9, 13 and 17 and
// leaves a fourth one out. No corners give 0 instead of a division by zero.
float CaseLoadMean(const TTeherRec& r, int32_t offset, int32_t count) {
  if (count <= 0) return 0;
  double sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += LoadSingle(r, offset + 4 * i);
  return float(sum / count);
}

// The weight of a bar and of a surface element: mass x g / 1000.
float CaseLoadLineWeight(const TKorvDataBase& db, int32_t line) {
  // Line numbers run from 1 to Count. A number outside gives weight 0, so the load still gets its
  // row. A mass of 500 with an acceleration of 9.81 gives 4.905.
  const TDBVonalObj& lines = db.Lines();
  if (line < 1 || line > lines.Count()) return 0;
  return float(lines.GetWeight(line) * db.Gravity.Acceleration / 1000.0);
}

float CaseLoadSurfaceWeight(const TKorvDataBase& db, int32_t surface) {
  const TDBFeluletObj& surfaces = db.Surfaces();
  if (surface < 1 || surface > surfaces.Count()) return 0;
  // The area is signed by the corner order; the weight is not.
  return float(std::fabs(surfaces.GetWeight(surface)) * db.Gravity.Acceleration / 1000.0);
}

// A surface number outside the table has 0 corners, which makes the means of kind 16 zero and
// gives a load of kind 17 no rows.
int32_t CaseLoadCorners(const TKorvDataBase& db, int32_t surface) {
  const TDBFeluletObj& surfaces = db.Surfaces();
  if (surface < 1 || surface > surfaces.Count()) return 0;
  return TDBFeluletObj::CornersOf(surfaces.Surface(surface));
}

// Sets only what all rows of a load share; values, position, extra number and row part keep their
// defaults until the writer fills them.
TLoadSummaryRow CaseLoadDataRow(const TTeherRec& r, int32_t variant) {
  TLoadSummaryRow row;
  row.Entity = r.Entity;
  row.Kind = r.Kind;
  row.Variant = variant;
  return row;
}

// Fills Values from index 0 in the order of the offsets, at most six, one for each value column.
// Entries past the list stay as they were.
void CaseLoadValues(TLoadSummaryRow& row, const TTeherRec& r, std::initializer_list<int32_t> offsets) {
  int32_t i = 0;
  for (int32_t offset : offsets) row.Values[i++] = LoadSingle(r, offset);
}

// The number of rows a load gives.
int32_t CaseLoadRowCount(const TKorvDataBase& db, const TTeherRec& r) {
  // The count must equal what WriteCaseLoadRows returns for the same record, since it alone
  // reserves the room in the block. Kind 17 gives one row for each edge whose byte at 108 + e is
  // 1: bytes 109 to 112 holding 1, 0, 1, 0 make two rows.
  if (r.Kind == 4) return 2;
  if (r.Kind != 17) return 1;
  const int32_t corners = CaseLoadCorners(db, r.Entity);
  int32_t n = 0;
  for (int32_t e = 1; e <= corners; ++e) n += LoadByte(r, 108 + e) == 1;
  return n;
}

// Writes the rows of one load from out on; the number written.
int32_t WriteCaseLoadRows(const TKorvDataBase& db, const TTeherRec& r, int32_t variant, TLoadSummaryRow* out) {
  // The first row is written before the kind is looked at, so the caller must have room for at
  // least one row and pass no load that counted none.
  TLoadSummaryRow& row = out[0];
  row = CaseLoadDataRow(r, variant);
  switch (r.Kind) {
    case 1:
    case 30:
      CaseLoadValues(row, r, {9, 13, 17, 21, 25, 29});
      // An integer here, where kinds 3 and 20 keep a single at the same offset; the kind must be
      // known before offset 33 is read. Column 2 shows it unless it is 0.
      row.Extra = float(LoadInt(r, 33));
      break;
    case 3:
    case 20:
      CaseLoadValues(row, r, {9, 13, 17, 21, 25, 29});
      // A negative position is a fraction of the line's length; it is kept as stored and resolved
      // in PositionText.
      row.Position = LoadSingle(r, 33);
      break;
    case 4: {
      TLoadSummaryRow& end = out[1];
      // Copied while the row holds only the shared fields, so the end row starts without the
      // values of the first. Parts 4 and 5 mark the first and the following row of one load.
      end = row;
      row.RowPart = 4;
      CaseLoadValues(row, r, {9, 13, 17});
      row.Position = LoadSingle(r, 58);
      end.RowPart = 5;
      CaseLoadValues(end, r, {33, 37, 41});
      end.Position = LoadSingle(r, 62);
      return 2;
    }
    case 5:
    case 18:
    case 22:
      CaseLoadValues(row, r, {13, 17});
      // The single at 9 goes to column 2, so the value columns start with the one at 13.
      row.Extra = LoadSingle(r, 9);
      break;
    case 10:
      CaseLoadValues(row, r, {13});
      row.Extra = LoadSingle(r, 9);
      break;
    case 6:
    case 11:
    case 7:
    case 12: CaseLoadValues(row, r, {9}); break;
    case 9:
    case 13:
    // The weight is worked out from the element, not read from the load record. It is fixed when
    // the rows are built, so a changed element shows only after a rebuild.
    case 21: row.Values[0] = CaseLoadLineWeight(db, r.Entity); break;
    case 15: row.Values[0] = CaseLoadSurfaceWeight(db, r.Entity); break;
    case 16: {
      const int32_t corners = CaseLoadCorners(db, r.Entity);
      // Each component has room for four corner values, 16 bytes in all, hence the starts 9, 25
      // and 41. The table shows one mean per component.
      row.Values[0] = CaseLoadMean(r, 9, corners);
      row.Values[1] = CaseLoadMean(r, 25, corners);
      row.Values[2] = CaseLoadMean(r, 41, corners);
      break;
    }
    case 17: {
      const int32_t corners = CaseLoadCorners(db, r.Entity);
      int32_t n = 0;
      // Every edge has its own flag, direction byte and values. The values of edge e start at 1 +
      // 8e, 33 + 8e and 65 + 8e, so edge 2 reads 17, 49 and 81.
      for (int32_t e = 1; e <= corners; ++e) {
        if (LoadByte(r, 108 + e) != 1) continue;
        TLoadSummaryRow& edge = out[n];
        edge = CaseLoadDataRow(r, 1);
        // Local edges keep variant 1. Global ones get 7 or 6 by the byte at 112 + e, and
        // DataValueText picks the text of column 2 from that.
        if (LoadByte(r, 104 + e) == kCaseLoadGlobal) edge.Variant = LoadByte(r, 112 + e) == 0 ? 7 : 6;
        // Counted by rows written, not by edge number, so the load's number appears once even when
        // its first loaded edge is edge 3.
        edge.RowPart = n == 0 ? 4 : 5;
        CaseLoadValues(edge, r, {1 + 8 * e, 33 + 8 * e, 65 + 8 * e});
        ++n;
      }
      return n;
    }
    default: return 0;
  }
  return 1;
}

// The heading Variant and RowPart of each block.
constexpr int32_t kCaseLoadHeadingVariant[kLoadSummaryBlocks] = {0, 2, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 1, 2, 2, 0, 0, 0, 0};
// Indexed by block number, as is the heading variant array. Both must follow LoadSummaryBlock:
// blocks 3, 4 and 5 are kind 4 with variants 2, 2 and 1. A new or moved block changes all three,
// and the RowPart test in BuildLoadSummaryRows where its loads take several rows.
constexpr int32_t kCaseLoadBlockKind[kLoadSummaryBlocks] = {1, 3,  3,  4,  4,  4,  5,  6,  11, 7,  20, 9,
                                                            10, 12, 13, 21, 22, 16, 16, 16, 17, 18, 15, 30};

}  // namespace

// The block number is also the block's place in the table, so the order of the returned numbers is
// the order shown. A kind without a block gives -1 and is left out; variant is set in every case.
int32_t LoadSummaryBlock(const TTeherRec& r, int32_t& variant) {
  variant = 0;
  switch (r.Kind) {
    case 1: return 0;
    case 3:
      variant = LoadByte(r, 37) == kCaseLoadGlobal ? 2 : 1;
      return variant == 2 ? 1 : 2;
    case 4:
      if (LoadByte(r, 57) != kCaseLoadGlobal) {
        variant = 1;
        return 5;
      }
      variant = 2;
      // Global loads are split by this byte into two blocks, though both have the same kind and
      // variant and so the same heading texts.
      return LoadByte(r, 66) == 0 ? 3 : 4;
    case 5: return 6;
    case 6: return 7;
    case 11: return 8;
    case 7: return 9;
    case 20: return 10;
    case 9: return 11;
    case 10: return 12;
    case 12: return 13;
    case 13: return 14;
    case 21: return 15;
    case 22: return 16;
    case 16:
      if (LoadByte(r, 57) != kCaseLoadGlobal) {
        variant = 1;
        return 17;
      }
      variant = 2;
      return LoadByte(r, 58) == 0 ? 18 : 19;
    // The variant stays 0 because direction belongs to the single edges here; the writer sets it
    // row by row.
    case 17: return 20;
    case 18: return 21;
    case 15: return 22;
    case 30: return 23;
    default: return -1;
  }
}

std::vector<TLoadSummaryRow> BuildLoadSummaryRows(const TKorvDataBase& db, const TSwapLong& loads) {
  std::vector<TLoadSummaryRow> rows;
  BuildLoadSummaryRows(db, loads, rows);
  return rows;
}

void BuildLoadSummaryRows(const TKorvDataBase& db, const TSwapLong& loads, std::vector<TLoadSummaryRow>& rows) {
  // Two passes over the listed loads: the first counts the rows of each
  // block, the second writes every row in its place, so that no row is
  // moved or copied once made.
  const TDBTeherObj& table = db.Loads();
  const int64_t n = loads.Count();
  // Keeps the first pass's decision for each listed load, -1 for one to skip, so that the second
  // pass writes exactly the loads that were counted.
  std::vector<int8_t> blockOf(size_t(std::max<int64_t>(n, 0)), -1);
  std::array<int64_t, kLoadSummaryBlocks> counts{};
  TTeherRec r{};
  for (int64_t i = 1; i <= n; ++i) {
    const int32_t load = loads.GetValue(i);
    // A number outside the load table or a record that can't be read is passed over without a row.
    if (load < 1 || load > table.Count() || !table.GetLoad(load, r)) continue;
    int32_t variant = 0;
    const int32_t block = LoadSummaryBlock(r, variant);
    if (block < 0) continue;
    // Inside this loop rows is a count and hides the vector of the same name.
    const int32_t rows = CaseLoadRowCount(db, r);
    // A load of kind 17 without a loaded edge must not reach the writer, which would write a row
    // nobody reserved. It also keeps a heading from standing over an empty block.
    if (rows == 0) continue;
    blockOf[size_t(i - 1)] = int8_t(block);
    counts[size_t(block)] += rows;
  }
  // Each non-empty block: its heading, its rows, a blank row.
  std::array<int64_t, kLoadSummaryBlocks> next{};
  int64_t total = 0;
  for (int32_t b = 0; b < kLoadSummaryBlocks; ++b) {
    if (counts[size_t(b)] == 0) continue;
    // next holds the index of the block's first data row; its heading is one before. With 2 rows
    // in block 0 and 1 row in block 6, next becomes 1 and 5 and the total goes from 4 to 7.
    next[size_t(b)] = total + 1;
    total += counts[size_t(b)] + 2;
  }
  // The rows' memory is kept from the last rebuild where it suffices:
  // taking fresh pages costs more than making the rows.
  rows.assign(static_cast<size_t>(total), TLoadSummaryRow{});
  // Headings and blank rows have to be placed before the second pass, because that pass moves next
  // forward and their places are computed from it.
  for (int32_t b = 0; b < kLoadSummaryBlocks; ++b) {
    if (counts[size_t(b)] == 0) continue;
    TLoadSummaryRow& heading = rows[size_t(next[size_t(b)] - 1)];
    heading.Entity = kCaseLoadHeading;
    heading.Kind = kCaseLoadBlockKind[b];
    heading.Variant = kCaseLoadHeadingVariant[b];
    // The blocks of kinds 4 and 17, whose loads can take several rows, have part 4 in the heading
    // as well.
    heading.RowPart = (b >= 3 && b <= 5) || b == 20 ? 4 : 0;
    rows[size_t(next[size_t(b)] + counts[size_t(b)])].Entity = kCaseLoadBlank;
  }
  for (int64_t i = 1; i <= n; ++i) {
    const int8_t block = blockOf[size_t(i - 1)];
    if (block < 0) continue;
    table.GetLoad(loads.GetValue(i), r);
    int32_t variant = 0;
    LoadSummaryBlock(r, variant);
    // Moves on by the rows just written, so loads of a block follow each other in list order. The
    // vector is not resized in this loop, which keeps the pointer passed here valid.
    next[size_t(block)] += WriteCaseLoadRows(db, r, variant, &rows[size_t(next[size_t(block)])]);
  }
  // Row numbers start at 1, as SummaryRow expects them.
  for (size_t i = 0; i < rows.size(); ++i) rows[i].RowNo = int32_t(i + 1);
}

// ---- The table ------------------------------------------------------------------

TTeherTbl::TTeherTbl(TComponent* AOwner, TKorvDataBase* database) : TKorvGrid(AOwner, database) {
  Filtered = true;
  SelectionKinds = 0x35;  // nodes, lines, surface elements, domains
  // Made here because RebuildRows fills the store through the pointer without testing it.
  RowStore = std::make_unique<TSwapLong>();
  RowStore->Create();
}

TTeherTbl::~TTeherTbl() { TTeherTbl::FreeRows(); }

void TTeherTbl::FreeRows() {
  // From here on ValueUnit answers null for influence values, which then appear as plain numbers
  // until SetupColumns makes the unit again.
  InfluenceUnit.reset();
  // A table whose columns were never made has no layout to keep.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

void TTeherTbl::SetupColumns() {
  // While LayoutNo is 0, FreeRows stores no column layout.
  LayoutNo = kLayoutNo;
  InfluenceUnit = std::make_unique<TNullMertek>();
  Filtered = true;
  TKorvGrid::SetupColumns();
  LineColor = clNavy;
  SetTablaTipus(ttOlvashato);
  SetColumnCount(kCaseLoadColumns);
  PrintMask = "3,6";
  KeyColumns = 2;
  RowTitleColumn = -1;
  RowTitleFormat.clear();
  SetColumn(0, true, false, okInteger, 5, 0, 1, " ", ProgramText(kPrgCaseLoadNumber), -1);
  SetColumn(1, true, false, okText, 15, 0, 0, DocumentText(kDocCaseLoadType), ProgramText(kPrgCaseLoadType), -1);
  // No fixed title, since the column means something else in each block; the heading rows name it.
  SetColumn(2, true, false, okText, 5, 0, 0, std::string(), std::string(), -1);
  // The titles are consecutive texts, 798 for column 3 up to 803 for column 8. What a column
  // really holds, and its unit, stands in each block's heading row.
  for (int32_t c = 3; c < kCaseLoadColumns; ++c)
    SetColumn(c, true, false, okFloatP, 11, -1, 1, DocumentText(kDocCaseLoadValue1 + c - 3),
              ProgramText(kPrgCaseLoadValue), -1);
  UpdateVisibleColumns(true);
  // The grid counts rows in 32 bits, so a larger number is cut to the limit instead of wrapping to
  // a negative one.
  SetDataRowCount(int32_t(std::min<size_t>(SummaryRows.size(), INT32_MAX)));
  RestoreColumnLayout();
}

// The order matters: the load numbers first, then the description made from their count, then the
// rows built from them, and the row count last, when SummaryRows is complete.
void TTeherTbl::RebuildRows() {
  TKorvDataBase* db = DataBase();
  uint8_t startingSet = ssWhole;
  std::string note;
  if (frmTul2U) {
    // The dialog's selection test reads the case, so it comes first.
    frmTul2U->CaseNumber() = LoadCase;
    frmTul2U->SetTable(kLayoutNo);
    frmTul2U->GetLoadRows(*RowStore, startingSet, kEveryListedLoadKind, note);
  } else {
    // Without the dialog the whole model is listed through the active filter. The note stays
    // empty, so as soon as a load is found RowSetText turns the criteria flag off.
    RowStore->Clear();
    if (db) ListLoads(*db, ActiveFilterView(), ssWhole, kEveryListedLoadKind, LoadCase, *RowStore);
  }
  StartMode = startingSet;
  bool criteria = PropertyFilterActive;
  // The count is that of the loads, not of the table rows: a single load of kind 4 makes four rows
  // with its heading and blank but is described as one. With no load found, criteria comes back
  // unchanged.
  const std::string text = ::RowSetText(kCaseLoadRowTexts, startingSet, RowStore->Count(), note, criteria);
  PropertyFilterActive = criteria;
  if (db) BuildLoadSummaryRows(*db, *RowStore, SummaryRows);
  else SummaryRows.clear();
  // The heading remembered from the rows before has no meaning for the new ones.
  LastHeadingRow = 0;
  SetDataRowCount(int32_t(std::min<size_t>(SummaryRows.size(), INT32_MAX)));
  PublishRowSetText(text);
}

// Row numbers are checked here for the whole class: 1 is the first, and 0, negative or too large
// numbers give null. The pointer is good only until the next rebuild.
const TLoadSummaryRow* TTeherTbl::SummaryRow(int32_t row) const {
  if (row < 1 || size_t(row) > SummaryRows.size()) return nullptr;
  return &SummaryRows[size_t(row) - 1];
}

// A heading answers -1 like a row outside the table, and a blank row -2, so only a positive answer
// is an element.
int32_t TTeherTbl::RowToEntity(int32_t row) {
  const TLoadSummaryRow* r = SummaryRow(row);
  return r ? r->Entity : -1;
}

std::string TTeherTbl::RowMark(int32_t row) const {
  // From the rows themselves, so that painting, printing and exporting in
  // any order mark the same rows.
  const TLoadSummaryRow* r = SummaryRow(row);
  if (!r) return std::string();
  // With a heading in row 1, row 1 gets mark -17, row 2 gets -2 and row 3 none. Row 1 looks at row
  // 0, for which SummaryRow gives null.
  if (r->Entity == kCaseLoadHeading) return std::string(kCellCodeMarkUtf8) + std::to_string(kCaseLoadHeadingMark);
  const TLoadSummaryRow* before = SummaryRow(row - 1);
  if (before && before->Entity == kCaseLoadHeading)
    return std::string(kCellCodeMarkUtf8) + std::to_string(kCaseLoadFirstMark);
  return std::string();
}

// Valid for logical columns 3 to 8 only, as the index is not checked here. The influence unit
// belongs to the table; the others come from the shared quantity objects.
const TMertekObj* TTeherTbl::ValueUnit(const TLoadSummaryRow& r, int32_t logicalColumn) const {
  const int32_t quantity = CaseLoadColumnsOf(r.Kind, r.Variant).Quantity[size_t(logicalColumn - 3)];
  return quantity == kCaseLoadQInfluence ? InfluenceUnit.get() : CaseLoadQuantity(quantity);
}

std::string TTeherTbl::HeadingValueText(const TLoadSummaryRow& r, int32_t logicalColumn) const {
  if (logicalColumn == 2) {
    int32_t id = 0;
    // Position and extra number exclude each other by kind, so at most one of these texts applies.
    if (CaseLoadShowsExtra(r.Kind) && r.Kind != 6 && r.Kind != 11) id = kDocCaseLoadNumber;
    else if (CaseLoadHasPosition(r.Kind)) id = kDocCaseLoadPosition;
    else if (r.Kind == 17) id = kDocCaseLoadEdge;
    return id ? std::string(kMarkupTextMarkUtf8) + DocumentText(id) : std::string();
  }
  const TCaseLoadColumns columns = CaseLoadColumnsOf(r.Kind, r.Variant);
  const size_t k = size_t(logicalColumn - 3);
  if (columns.Doc[k] == 0) return std::string();
  std::string text = std::string(kMarkupTextMarkUtf8) + DocumentText(columns.Doc[k]);
  // Influence values have no dimension, so the heading gets no unit in brackets.
  if (columns.Quantity[k] == kCaseLoadQInfluence) return text;
  const TMertekObj* unit = CaseLoadQuantity(columns.Quantity[k]);
  if (!unit) return text;
  // Headings of kinds 6 and 11 have the bracket directly after the text.
  if (r.Kind != 6 && r.Kind != 11) text += ' ';
  return text + "[" + unit->GetUnitName() + "]";
}

std::string TTeherTbl::PositionText(const TLoadSummaryRow& r) const {
  double position = r.Position;
  // A negative position is a share of the length: -0.25 on a line of length 4 becomes 1. A missing
  // line counts as length 0 and gives 0; a position from 0 up is already a distance.
  if (position < 0) {
    const TKorvDataBase* db = DataBase();
    const double length = db && r.Entity >= 1 && r.Entity <= db->Lines().Count() ? db->Lines().GetLength(r.Entity) : 0;
    position = -position * length;
  }
  const TMertekObj* unit = CaseLoadQuantity(kCaseLoadQLength);
  return unit ? unit->FormatValue(position, false) : CaseLoadPlainNumber(position);
}

std::string TTeherTbl::DataValueText(const TLoadSummaryRow& r, int32_t logicalColumn) const {
  if (logicalColumn == 2) {
    if (CaseLoadHasPosition(r.Kind)) return PositionText(r);
    if (r.Kind == 17) return DocumentText(r.Variant == 6 ? 827 : r.Variant == 7 ? 828 : 829);
    // An extra number of 0 leaves the cell empty.
    if (CaseLoadShowsExtra(r.Kind) && r.Extra != 0) return CaseLoadPlainNumber(r.Extra);
    return std::string();
  }
  const size_t k = size_t(logicalColumn - 3);
  // Columns the kind doesn't use stay empty, where their default values would otherwise show as
  // numbers.
  if (CaseLoadColumnsOf(r.Kind, r.Variant).Doc[k] == 0) return std::string();
  const TMertekObj* unit = ValueUnit(r, logicalColumn);
  return unit ? unit->FormatValue(r.Values[k], false) : CaseLoadPlainNumber(r.Values[k]);
}

void TTeherTbl::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  const TLoadSummaryRow* r = SummaryRow(row);
  // Blank rows and columns outside the table end here with an empty text and no mark.
  if (!r || r->Entity == kCaseLoadBlank || logicalColumn < 0 || logicalColumn >= kCaseLoadColumns) return;
  const bool heading = r->Entity == kCaseLoadHeading;
  if (heading) LastHeadingRow = r->RowNo;
  // The end columns of distributed bar loads hold nothing.
  if (r->Kind == 4 && logicalColumn >= 6) return;
  // Taken before the text and added after it, so a cell without text still carries the mark of its
  // row.
  const std::string mark = RowMark(row);
  if (logicalColumn == 0) {
    // The second and later rows of a load leave the number out, so that it stands once for each
    // load.
    if (r->RowPart == 5) return;
    if (!heading) {
      int32_t number = r->Entity;
      const TKorvDataBase* db = DataBase();
      // Lines are shown by their element number, not by their place in the line table. Other
      // kinds, and a line number outside the table, show Entity itself.
      if (CaseLoadOnLine(r->Kind) && db && r->Entity >= 1 && r->Entity <= db->Lines().Count())
        number = db->Lines().Attr(r->Entity).ElementNumber;
      text = std::to_string(number);
    }
  } else if (logicalColumn == 1) {
    // Only kind 4 drops the name in its second row; every edge row of kind 17 repeats it.
    if (!(r->Kind == 4 && r->RowPart == 5)) {
      const int32_t id = CaseLoadKindName(r->Kind, r->Variant);
      if (id) text = DocumentText(id);
      const TKorvDataBase* db = DataBase();
      // Column 0 has the support's number, so its node is put in brackets before the name.
      if (r->Kind == 30 && !heading && db && r->Entity >= 1 && r->Entity <= db->Supports().Count())
        text = "[" + std::to_string(db->Supports().Support(r->Entity).Node) + "] " + text;
    }
  } else {
    text = heading ? HeadingValueText(*r, logicalColumn) : DataValueText(*r, logicalColumn);
  }
  text += mark;
}

bool TTeherTbl::GetStatusText(std::string& text, int32_t row, int32_t column) {
  text.clear();
  const int32_t c = LogicalColumn(column);
  // The number and name columns are left to the caller; from column 2 on the answer is true, even
  // when the text stays empty.
  if (row <= 0 || c < 2) return false;
  const TLoadSummaryRow* r = SummaryRow(row);
  if (!r) return true;
  std::string entity;
  // Headings and blank rows have negative entities and so get no element text, only the
  // description of the value.
  if (r->Entity > 0) {
    if (r->Kind == 1) entity = Format(ProgramText(kPrgCaseLoadNode), r->Entity);
    else if (r->Kind == 30) entity = Format(ProgramText(kPrgCaseLoadSupport), r->Entity);
    else if (CaseLoadOnLine(r->Kind)) GetLineTypeText(r->Entity, entity);
    else if (CaseLoadOnSurface(r->Kind)) GetSurfaceTypeText(r->Entity, entity);
  }
  const int32_t id = CaseLoadValueStatus(r->Kind, r->Variant, c);
  const std::string value = id ? ProgramText(id) : std::string();
  // The element alone is never shown: a column without a description leaves the text empty but
  // counts as handled.
  if (value.empty()) return true;
  text = entity.empty() ? value : Format("%s, %s", entity, value);
  return true;
}
