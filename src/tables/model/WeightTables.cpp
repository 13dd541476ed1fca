/*
 * Adds up the volume and mass of filtered model elements for three grids: by material, by surface
 * kind and material, and by section and material. A refresh first has the filter base fill its row
 * lists, then looks up densities and section areas, and runs the elements through
 * SumWeightElements into a flat array with one slot per group. The slots become rows closed by a
 * total row, which Material 0 marks. ReadCell formats the stored rows, so the figures stay those
 * of the last refresh, while names are read from the model when a cell is drawn.
 */
#include "tables/model/WeightTables.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextHelpers.h"
#include "tables/model/frTulSz.h"

namespace {

// Quantities of the columns.
constexpr int32_t kWeightLength = 5, kWeightVolume = 7, kWeightArea = 9, kWeightMass = 11, kWeightDensity = 15,
                  kWeightMassPerLength = 16;
// Document texts.
constexpr int32_t kDocWeightMaterial = 750, kDocWeightSum = 751, kDocWeightTotal = 752, kDocWeightKind = 753,
                  kDocWeightMembrane = 754, kDocWeightPlate = 755, kDocWeightShell = 756, kDocWeightSection = 757,
                  kDocWeightPerLength = 758, kDocWeightDensity = 322;
// Program texts.
constexpr int32_t kPrgWeightNumber = 2502, kPrgWeightMaterial = 2503, kPrgWeightDensity = 2519,
                  kPrgWeightVolume = 4030, kPrgWeightMass = 4031, kPrgWeightKind = 4032, kPrgWeightArea = 4033,
                  kPrgWeightLength = 4034, kPrgWeightPerLength = 4035, kPrgWeightSection = 542;
// Follows the cell code mark at the end of the text in total row cells; see MarkTotal.
constexpr char kWeightTotalCode[] = "-12";

// The densities of materials 1 .. count at index 1 .. count.
std::vector<double> WeightDensities(const TKorvDataBase& db, int32_t count) {
  // One entry more than count, so that a material number is its own index; entry 0 stays 0.
  std::vector<double> d(size_t(count) + 1, 0.0);
  for (int32_t m = 1; m <= count; ++m) {
    // A fresh zeroed record in each pass, so no density can carry over from the material before.
    TMaterialRec r{};
    db.Materials().GetMaterial(m, r);
    d[size_t(m)] = r.Density;
  }
  return d;
}

// The areas of sections 1 .. count at index 1 .. count.
std::vector<double> WeightSectionAreas(const TKorvDataBase& db, int32_t count) {
  std::vector<double> a(size_t(count) + 1, 0.0);
  for (int32_t s = 1; s <= count; ++s) {
    TSzelvenyRec r{};
    // A section that cannot be read keeps area 0: its bars still have a length, but no volume or
    // mass.
    if (db.Sections().GetSection(s, r)) a[size_t(s)] = r.A;
  }
  return a;
}

// Brings a 64-bit store count into 0 .. 268435455. With that cap, loops of the form m <= count can
// step past the last number without overflowing, and three kind groups times the largest material
// count, 805306365, still fit int32_t.
int32_t WeightClampCount(int64_t n) { return int32_t(std::clamp<int64_t>(n, 0, INT32_MAX / 8)); }

// Lines of other kinds have no length, volume or mass in these tables.
bool IsWeightBar(uint8_t kind) { return kind == lkTruss || kind == lkBeam || kind == lkRib; }

// Node numbers start at 1. A number outside the store gives distance 0 instead of a read past its
// end, so a line with a missing end node weighs nothing. Nodes at (0, 0, 0) and (3, 4, 0) give 5.
double WeightNodeDistance(const TDBCspObj& nodes, int32_t a, int32_t b) {
  const int64_t n = nodes.Count();
  if (a < 1 || a > n || b < 1 || b > n) return 0;
  const TCoordRec& p = nodes.Coord(a);
  const TCoordRec& q = nodes.Coord(b);
  return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
}

// Half the length of (b - a) x (c - a).
double WeightTriangleArea(const TCoordRec& a, const TCoordRec& b, const TCoordRec& c) {
  // For a = (0, 0, 0), b = (4, 0, 0), c = (0, 3, 0) the cross product is (0, 0, 12) and the area
  // 6. Three corners on one straight line give 0.
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
  return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// What the element quantities read, looked up before the sums: the
// densities of materials 1 .. n and the areas of sections 1 .. m at their
// numbers. The sums read the model from several threads when its stores
// are held in memory, where reading changes nothing; otherwise on one.
struct TWeightSources {
  // Held by reference, so the database must outlive the struct.
  const TKorvDataBase& db;
  std::vector<double> densities, areas;
  bool parallel = false;

  // Number 0 and numbers past the table give 0, here and in Area, so an element with such a
  // material or section yields no mass instead of reading outside the vector.
  double Density(int32_t m) const { return m >= 1 && size_t(m) < densities.size() ? densities[size_t(m)] : 0.0; }
  double Area(int32_t s) const { return s >= 1 && size_t(s) < areas.size() ? areas[size_t(s)] : 0.0; }
};

// Must run after the row lists are filled, because it asks those same lists whether they are held
// in memory.
TWeightSources WeightSources(const TKorvDataBase& db, int32_t materials, int32_t sections,
                             std::initializer_list<const TSwapFile*> rows) {
  TWeightSources w{db, WeightDensities(db, materials), WeightSectionAreas(db, sections), false};
  TDBVonalObj& lines = db.Lines();
  // These are the stores LineWeight and SurfaceWeight read from the summing threads. One of them
  // out of memory is enough to put the whole sum on one thread, so a store newly read by those
  // functions has to join this test.
  w.parallel = lines.InMemory() && lines.Flags().InMemory() && lines.Attrs().InMemory() && db.Nodes().InMemory() &&
               db.Surfaces().InMemory();
  // A null list brings no elements to the sum and therefore does not rule out several threads.
  for (const TSwapFile* r : rows) w.parallel = w.parallel && (!r || r->InMemory());
  return w;
}

// A line's quantities as the model defines them: length, volume (length x
// section area) and mass (volume x density), 0 for other kinds than bars.
struct TLineWeight {
  int32_t Material, Section;
  double Length, Volume, Mass, MassPerLength;
};

// Runs inside the sums, possibly on several threads, and must only read. Material and section are
// filled in before the kind is tested, so a line that is no bar still names its group but brings
// zero quantities. A line number outside the store returns all zeros.
TLineWeight LineWeight(const TWeightSources& w, int32_t line) {
  const TDBVonalObj& lines = w.db.Lines();
  TLineWeight r{0, 0, 0, 0, 0, 0};
  if (line < 1 || line > lines.Count()) return r;
  const TLineAttrRec& a = lines.Attr(line);
  r.Material = a.Material;
  r.Section = a.Section;
  if (!IsWeightBar(lines.GetKind(line))) return r;
  const TLineNodeRec& ends = lines.Line(line);
  r.Length = WeightNodeDistance(w.db.Nodes(), ends.N1, ends.N2);
  // With area 0.01, length 5 and density 7850 the volume is 0.05, the mass per length 78.5 and the
  // mass 392.5.
  const double area = w.Area(a.Section);
  r.Volume = area * r.Length;
  r.MassPerLength = area * w.Density(a.Material);
  r.Mass = r.MassPerLength * r.Length;
  return r;
}

// A surface element's area (its triangles' areas), volume (area x
// thickness) and mass (volume x density; 0 without an element kind).
struct TSurfaceWeight {
  uint8_t Kind;
  int32_t Material;
  double Area, Volume, Mass;
};

// Like LineWeight, this is called from the summing threads and must only read. Kind and material
// are set even where the geometry cannot be used.
TSurfaceWeight SurfaceWeight(const TWeightSources& w, int32_t s) {
  const TDBFeluletObj& surfaces = w.db.Surfaces();
  if (s < 1 || s > surfaces.Count()) return {0, 0, 0, 0, 0};
  const TSurfaceRec& r = surfaces.Surface(s);
  TSurfaceWeight q{r.Kind, r.Material, 0, 0, 0};
  const TDBCspObj& nodes = w.db.Nodes();
  const int corners = TDBFeluletObj::CornersOf(r);
  // All corner numbers are tested before a coordinate is read. One bad corner returns the element
  // with zero area, volume and mass.
  for (int k = 0; k < corners; ++k)
    if (r.Corners[k] < 1 || r.Corners[k] > nodes.Count()) return q;
  if (corners >= 3) {
    // A quadrilateral is cut along the diagonal from corner 0 to corner 2: a 4 by 3 rectangle
    // gives 6 + 6 = 12. Fewer than three corners leave the area 0.
    q.Area = WeightTriangleArea(nodes.Coord(r.Corners[0]), nodes.Coord(r.Corners[1]), nodes.Coord(r.Corners[2]));
    if (corners == 4)
      q.Area += WeightTriangleArea(nodes.Coord(r.Corners[0]), nodes.Coord(r.Corners[2]), nodes.Coord(r.Corners[3]));
  }
  // The sign of the thickness is dropped, so a negative value cannot lower a sum.
  q.Volume = q.Area * std::fabs(double(r.Thickness));
  // An element of kind ekPlain keeps its area and volume but gets no mass.
  if (r.Kind != ekPlain) q.Mass = q.Volume * w.Density(r.Material);
  return q;
}

// Takes area, volume and weight ready from the domain store instead of working them out from
// TWeightSources. The signs are dropped, so no domain takes away from a total. Callers run it
// before the sums, on their own thread.
TSurfaceWeight DomainWeight(TKorvDataBase& db, int64_t d) {
  TDBRegioObj& domains = db.Domains();
  TDomainRec r{};
  domains.GetDomain(d, r);
  return {r.Props.Kind, r.Props.Material, std::fabs(domains.GetArea(d)), std::fabs(domains.GetVolume(d)),
          std::fabs(domains.GetWeight(d))};
}

// The unmeshed domains among the rows: few, read on the calling thread.
std::vector<int32_t> UnmeshedDomains(TKorvDataBase& db, const TSwapLong* rows) {
  std::vector<int32_t> v;
  if (!rows) return v;
  for (int64_t i = 1; i <= rows->Count(); ++i) {
    const int32_t d = rows->GetValue(i);
    // The range test stands first, so HasSurfaces is asked only about existing domains. Domains
    // with surfaces are left out because their elements are summed already and would count twice.
    if (d >= 1 && d <= db.Domains().Count() && !db.Domains().HasSurfaces(d)) v.push_back(d);
  }
  return v;
}

// A list that was not made counts as empty, so the sums never index into a null list.
int64_t WeightRowCount(const TSwapLong* rows) { return rows ? rows->Count() : 0; }

}  // namespace

// Packs the rows in place: kept never runs ahead of i, so no row is overwritten before it is read.
// The total row must already stand last. Masses 5, 0, 7 and a total row leave three rows, numbered
// 1, 2, 3.
void DropEmptyWeightRows(std::vector<TGroupWeightRow>& rows) {
  if (rows.empty()) return;
  const size_t last = rows.size() - 1;
  size_t kept = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The last row stays whatever its mass. The callers add up the total after this call, so the
    // area and volume of a dropped row are missing from the total too.
    if (i < last && rows[i].Mass == 0) continue;
    rows[kept] = rows[i];
    rows[kept].RowNo = int32_t(kept + 1);
    ++kept;
  }
  rows.resize(kept);
}

std::string WeightCaptionPlainText(const std::string& text) {
  std::string s;
  s.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // Replaced before ExpandLetterEscapes runs, so that function does not meet the sum sign. A
    // caption "\S [m]" becomes "sum [m]"; a lone backslash at the end of the text is copied as it
    // is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'S') {
      s += "sum";
      ++i;
    } else {
      s += text[i];
    }
  }
  return ExpandLetterEscapes(s, true);
}

// ---- The shared base ------------------------------------------------------------------

TWeightGrid::TWeightGrid(TComponent* AOwner, TKorvDataBase* database, uint16_t selectionKinds, TObjKindSet kinds)
    : TKorvFilterGrid(AOwner, database) {
  SelectionKinds = selectionKinds;
  ObjectKinds = kinds;
  // The property filter dialog may not exist yet; then there is nothing to tell.
  if (frmTulSzuro) frmTulSzuro->SetTableKinds(ObjectKinds, true);
  // Captures nothing, so the handler does not depend on the grid's state.
  OnTEXConv = [](TObject*, std::string& s) { s = WeightCaptionPlainText(s); };
}

// The derived grid's WeightRows are already destroyed when this runs, so FreeRows may touch only
// what this class and its bases hold.
TWeightGrid::~TWeightGrid() { TWeightGrid::FreeRows(); }

void TWeightGrid::FreeRows() {
  // A table whose columns were never made has no layout to keep.
  if (LayoutNo != 0 && !Columns.empty()) StoreColumnLayout();
}

// Has to be the first step of each SetupColumns: it sets the number of columns that SetTextColumn
// and SetQuantityColumn then fill, and makes column 0, the row number, itself.
void TWeightGrid::SetupBase(uint16_t layoutNo, int32_t keyColumns, int32_t columns) {
  LayoutNo = layoutNo;
  Filtered = true;
  TKorvFilterGrid::SetupColumns();
  LineColor = clNavy;
  SetTablaTipus(ttOlvashato);
  RowTitleColumn = 1;
  KeyColumns = keyColumns;
  SetColumnCount(columns);
  // A printed table breaks only after column 2.
  PrintMask.assign(size_t(columns), '-');
  // Needs at least three columns; the grids ask for 5 or 7.
  PrintMask[2] = '+';
  SetColumn(0, true, false, okInteger, 3, 0, 1, " ", ProgramText(kPrgWeightNumber), -1);
}

// caption and longName are text numbers, the first of a document text, the second of a program
// text. The unit name follows the caption in square brackets, which stay empty if the quantity has
// no unit object.
void TWeightGrid::SetQuantityColumn(int32_t index, int32_t caption, int32_t longName, int32_t quantity,
                                    int32_t width, int32_t decimals) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  SetColumn(index, true, false, okFloat, width, decimals, 1,
            DocumentText(caption) + " [" + (unit ? unit->GetUnitName() : std::string()) + "]",
            ProgramText(longName), -1);
}

void TWeightGrid::SetTextColumn(int32_t index, int32_t caption, int32_t longName, int32_t width) {
  SetColumn(index, true, false, okText, width, 0, 0, DocumentText(caption), ProgramText(longName), -1);
}

std::string TWeightGrid::FormatQuantity(int32_t quantity, double value) {
  const TMertekObj* unit = GetQuantityObject(quantity);
  // Without a unit object the value is written unconverted with three decimals.
  return unit ? unit->FormatValue(value, false) : FloatToStrF(value, TFloatFormat::ffFixed, 15, 3);
}

// Appends to the text, so it must come after the cell's value is set. Total rows call it for empty
// cells too, which gives the whole row the same look.
void TWeightGrid::MarkTotal(std::string& text) {
  text += kCellCodeMarkUtf8;
  text += kWeightTotalCode;
}

// build may throw: the selections are restored by a destructor, not by a statement after the call.
// Without a database there is nothing to save and build runs directly.
void TWeightGrid::WithSyncedSelection(const std::function<void()>& build) {
  TKorvDataBase* db = DataBase();
  if (!db) {
    build();
    return;
  }
  // Kept as lists rather than in the stores' saved-selection bits, which a
  // caller may be holding a selection of its own in.
  const std::unique_ptr<TSwapLong> surfaces = db->Surfaces().GetSelectedList();
  const std::unique_ptr<TSwapLong> domains = db->Domains().GetSelectedList();
  // Declared after the two lists, so it is destroyed before them and its references are still
  // valid when the selections are put back.
  struct TRestore {
    TKorvDataBase& db;
    const TSwapLong& surfaces;
    const TSwapLong& domains;
    ~TRestore() {
      db.Surfaces().SelectList(surfaces, true);
      db.Domains().SelectList(domains, true);
    }
  } restore{*db, *surfaces, *domains};
  // Changes the selection, so it must come after both lists are saved and before build reads the
  // selection through the filter.
  db->Domains().SyncSelection();
  build();
}

// The number is tested against the model as it is now, since a stored row may name a material that
// has been removed since the last refresh. Such a row shows an empty name.
std::string TWeightGrid::MaterialName(int32_t m) const {
  return DataBase() && m >= 1 && m <= DataBase()->Materials().Count() ? DataBase()->Materials().GetName(m)
                                                                       : std::string();
}

// ---- By material ------------------------------------------------------------------------

TSulyAGrid::TSulyAGrid(TComponent* AOwner, TKorvDataBase* database)
    : TWeightGrid(AOwner, database, 0x34, TObjKindSet::Of({3, 4, 5, 14, 15, 16, 18})) {}

// Column numbers here must agree with the logicalColumn cases of ReadCell. RestoreColumnLayout
// stands last so that it finds all columns made.
void TSulyAGrid::SetupColumns() {
  SetupBase(15, 1, 5);
  SetTextColumn(1, kDocWeightMaterial, kPrgWeightMaterial, 15);
  SetQuantityColumn(2, kDocWeightDensity, kPrgWeightDensity, kWeightDensity, 9, 0);
  SetQuantityColumn(3, kDocWeightSum, kPrgWeightVolume, kWeightVolume, 9, 3);
  SetQuantityColumn(4, kDocWeightSum, kPrgWeightMass, kWeightMass, 10, 1);
  UpdateVisibleColumns(true);
  SetDataRowCount(int32_t(WeightRows.size()));
  RestoreColumnLayout();
}

void TSulyAGrid::RefreshRows() {
  WithSyncedSelection([this] { BuildRows(); });
  // Set after the rows are built, and counts the total row as well.
  SetDataRowCount(int32_t(WeightRows.size()));
}

void TSulyAGrid::BuildRows() {
  BuildAllRows();
  TKorvDataBase* db = DataBase();
  MaterialCount = db ? WeightClampCount(db->Materials().Count()) : 0;
  // One row per material and the total row behind them. Without a database a single zero total row
  // remains.
  WeightRows.assign(size_t(MaterialCount) + 1, TMaterialWeightRow{0, 0, 0, 0});
  if (!db) return;
  const TWeightSources w =
      WeightSources(*db, MaterialCount, db->Sections().Count(), {LineRows.get(), SurfaceRows.get()});
  // Each material keeps its row here even when nothing uses it; this table does not drop empty
  // rows. Material m sits at index m - 1, the same index as its slot in sums.
  for (int32_t m = 1; m <= MaterialCount; ++m) WeightRows[size_t(m - 1)] = {m, w.Density(m), 0, 0};
  const TSwapLong* lines = LineRows.get();
  const TSwapLong* surfaces = SurfaceRows.get();
  const std::vector<int32_t> domains = UnmeshedDomains(*db, DomainRows.get());
  std::vector<TSurfaceWeight> domainWeights;
  for (int32_t d : domains) domainWeights.push_back(DomainWeight(*db, d));
  const int64_t nLines = WeightRowCount(lines), nSurfaces = WeightRowCount(surfaces);
  std::vector<TWeightSum> sums(static_cast<size_t>(MaterialCount));
  // Lines, then surface elements, then unmeshed domains, in one run of elements.
  SumWeightElements(
      nLines + nSurfaces + int64_t(domainWeights.size()), sums,
      [&](int64_t k, TWeightItem& it) {
        // k counts from 0 while the row lists count from 1. With 3 lines, 2 surface elements and 1
        // domain, k = 0 .. 2 are lines, 3 and 4 are surface entries 1 and 2, and 5 is
        // domainWeights[0].
        if (k < nLines) {
          const TLineWeight q = LineWeight(w, lines->GetValue(k + 1));
          // Material 0 gives slot -1, which adds to no row. The amount is a length for lines and
          // an area for surfaces; this table does not use it.
          it = {q.Material - 1, q.Length, q.Volume, q.Mass};
        } else if (k < nLines + nSurfaces) {
          const TSurfaceWeight q = SurfaceWeight(w, surfaces->GetValue(k - nLines + 1));
          it = {q.Material - 1, q.Area, q.Volume, q.Mass};
        } else {
          const TSurfaceWeight& q = domainWeights[size_t(k - nLines - nSurfaces)];
          it = {q.Material - 1, q.Area, q.Volume, q.Mass};
        }
        return true;
      },
      w.parallel ? SumThreads : 1);
  // Added up from the material rows, so elements without a row are missing from the total as well.
  // The reference holds because WeightRows is not resized any more.
  TMaterialWeightRow& total = WeightRows.back();
  for (int32_t m = 0; m < MaterialCount; ++m) {
    WeightRows[size_t(m)].Volume = sums[size_t(m)].Volume;
    WeightRows[size_t(m)].Mass = sums[size_t(m)].Mass;
    total.Volume += sums[size_t(m)].Volume;
    total.Mass += sums[size_t(m)].Mass;
  }
}

// Rows count from 1; a row outside the list leaves the text empty.
void TSulyAGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  if (row < 1 || row > int32_t(WeightRows.size())) return;
  const TMaterialWeightRow& r = WeightRows[size_t(row - 1)];
  // Densities cannot be added up, so the total row leaves that column blank apart from the mark.
  if (r.Material == 0) {
    if (logicalColumn == 1) text = DocumentText(kDocWeightTotal);
    else if (logicalColumn == 3) text = FormatQuantity(kWeightVolume, r.Volume);
    else if (logicalColumn == 4) text = FormatQuantity(kWeightMass, r.Mass);
    MarkTotal(text);
    return;
  }
  switch (logicalColumn) {
    case 0: text = std::to_string(r.Material); break;
    case 1: text = MaterialName(r.Material); break;
    case 2: text = FormatQuantity(kWeightDensity, r.Density); break;
    case 3: text = FormatQuantity(kWeightVolume, r.Volume); break;
    case 4: text = FormatQuantity(kWeightMass, r.Mass); break;
    default: break;
  }
}

// ---- By surface kind and material -------------------------------------------------------

TSulyFGrid::TSulyFGrid(TComponent* AOwner, TKorvDataBase* database)
    : TWeightGrid(AOwner, database, 0x30, TObjKindSet::Of({14, 15, 16, 18})) {}

void TSulyFGrid::SetupColumns() {
  SetupBase(17, 3, 7);
  SetTextColumn(1, kDocWeightKind, kPrgWeightKind, 10);
  SetTextColumn(2, kDocWeightMaterial, kPrgWeightMaterial, 15);
  SetQuantityColumn(3, kDocWeightDensity, kPrgWeightDensity, kWeightDensity, 9, 0);
  SetQuantityColumn(4, kDocWeightSum, kPrgWeightArea, kWeightArea, 9, 3);
  SetQuantityColumn(5, kDocWeightSum, kPrgWeightVolume, kWeightVolume, 9, 3);
  SetQuantityColumn(6, kDocWeightSum, kPrgWeightMass, kWeightMass, 10, 1);
  UpdateVisibleColumns(true);
  SetDataRowCount(int32_t(WeightRows.size()));
  RestoreColumnLayout();
}

void TSulyFGrid::RefreshRows() {
  WithSyncedSelection([this] { BuildRows(); });
  SetDataRowCount(int32_t(WeightRows.size()));
}

void TSulyFGrid::BuildRows() {
  BuildSurfaceAndDomainRows();
  TKorvDataBase* db = DataBase();
  MaterialCount = db ? WeightClampCount(db->Materials().Count()) : 0;
  KindGroupCount = 0;
  // The lone zero total row is the whole table when there is no database or no material.
  WeightRows.assign(1, TGroupWeightRow{0, 0, 1, 0, 0, 0, 0});
  if (!db || MaterialCount == 0) return;
  const TWeightSources w = WeightSources(*db, MaterialCount, 0, {SurfaceRows.get()});
  // The kind of each group in the order made; the two membrane kinds share
  // one. Made in element order before the sums, which then only look up.
  uint8_t groupKinds[4] = {};
  int32_t groupOfKind[5] = {};
  // Gives a kind its group on first sight; later calls with that kind, and kinds outside 1 .. 4,
  // change nothing. Elements of kinds 4, 2, 1 in that order make group 1 for kind 4 and group 2
  // for kinds 1 and 2, with groupKinds {4, 2}.
  const auto makeGroup = [&](uint8_t kind) {
    if (kind < 1 || kind > 4 || groupOfKind[kind] != 0) return;
    groupKinds[KindGroupCount++] = kind;
    // The count has just been raised, so group numbers start at 1 and 0 can mean no group.
    groupOfKind[kind] = KindGroupCount;
    // 3 - kind turns 1 into 2 and 2 into 1, which puts both membrane kinds in one group.
    if (kind <= 2) groupOfKind[3 - kind] = KindGroupCount;
  };
  const TSwapLong* surfaces = SurfaceRows.get();
  const int64_t nSurfaces = WeightRowCount(surfaces);
  const TDBFeluletObj& model = db->Surfaces();
  // Three groups are the most there can be, so the search stops once all have been met.
  for (int64_t k = 1; k <= nSurfaces && KindGroupCount < 3; ++k) {
    const int32_t s = surfaces->GetValue(k);
    if (s >= 1 && s <= model.Count()) makeGroup(model.Surface(s).Kind);
  }
  const std::vector<int32_t> domains = UnmeshedDomains(*db, DomainRows.get());
  std::vector<TSurfaceWeight> domainWeights;
  // Domains come after the surface elements, so they can add groups only behind those found there.
  // Their quantities are kept for the sum below.
  for (int32_t d : domains) {
    domainWeights.push_back(DomainWeight(*db, d));
    makeGroup(domainWeights.back().Kind);
  }
  // An element of no kind group or of a material without a row adds to none.
  const auto slotOf = [&](const TSurfaceWeight& q) {
    const int32_t g = q.Kind <= 4 ? groupOfKind[q.Kind] : 0;
    // Group 2 and material 3 of 5 give (2 - 1) * 5 + 3 - 1 = 7. The material range is tested
    // because a number outside it would land in another group's slot.
    return g == 0 || q.Material < 1 || q.Material > MaterialCount ? -1 : (g - 1) * MaterialCount + q.Material - 1;
  };
  std::vector<TWeightSum> sums(static_cast<size_t>(KindGroupCount) * size_t(MaterialCount));
  SumWeightElements(
      nSurfaces + int64_t(domainWeights.size()), sums,
      [&](int64_t k, TWeightItem& it) {
        const TSurfaceWeight q =
            k < nSurfaces ? SurfaceWeight(w, surfaces->GetValue(k + 1)) : domainWeights[size_t(k - nSurfaces)];
        it = {slotOf(q), q.Area, q.Volume, q.Mass};
        return true;
      },
      w.parallel ? SumThreads : 1);
  WeightRows.clear();
  WeightRows.reserve(sums.size() + 1);
  // Walks the groups and materials in slot order. The row numbers set here are provisional;
  // DropEmptyWeightRows numbers the kept rows again.
  for (int32_t g = 1; g <= KindGroupCount; ++g)
    for (int32_t m = 1; m <= MaterialCount; ++m) {
      const TWeightSum& s = sums[size_t((g - 1) * MaterialCount + m - 1)];
      WeightRows.push_back({groupKinds[g - 1], m, (g - 1) * MaterialCount + m, w.Density(m), s.Amount, s.Volume,
                            s.Mass});
    }
  WeightRows.push_back({0, 0, int32_t(WeightRows.size()) + 1, 0, 0, 0, 0});
  DropEmptyWeightRows(WeightRows);
  // Taken only after the drop, since the total row has usually moved forward. The loop stops one
  // short of the end so that the total is not added to itself.
  TGroupWeightRow& total = WeightRows.back();
  for (size_t i = 0; i + 1 < WeightRows.size(); ++i) {
    total.Value2 += WeightRows[i].Value2;
    total.Value3 += WeightRows[i].Value3;
    total.Mass += WeightRows[i].Mass;
  }
}

void TSulyFGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  if (row < 1 || row > int32_t(WeightRows.size())) return;
  const TGroupWeightRow& r = WeightRows[size_t(row - 1)];
  if (r.Material == 0) {
    if (logicalColumn == 1) text = DocumentText(kDocWeightTotal);
    else if (logicalColumn == 4) text = FormatQuantity(kWeightArea, r.Value2);
    else if (logicalColumn == 5) text = FormatQuantity(kWeightVolume, r.Value3);
    else if (logicalColumn == 6) text = FormatQuantity(kWeightMass, r.Mass);
    MarkTotal(text);
    return;
  }
  switch (logicalColumn) {
    case 0: text = std::to_string(r.RowNo); break;
    case 1:
      // The key is the membrane kind that was met first, and both show the same text.
      if (r.Key == 1 || r.Key == 2) text = DocumentText(kDocWeightMembrane);
      else if (r.Key == 3) text = DocumentText(kDocWeightPlate);
      else if (r.Key == 4) text = DocumentText(kDocWeightShell);
      break;
    case 2: text = MaterialName(r.Material); break;
    case 3: text = FormatQuantity(kWeightDensity, r.Value1); break;
    case 4: text = FormatQuantity(kWeightArea, r.Value2); break;
    case 5: text = FormatQuantity(kWeightVolume, r.Value3); break;
    case 6: text = FormatQuantity(kWeightMass, r.Mass); break;
    default: break;
  }
}

// ---- By cross-section and material -------------------------------------------------------

TSulySzGrid::TSulySzGrid(TComponent* AOwner, TKorvDataBase* database)
    : TWeightGrid(AOwner, database, 0x4, TObjKindSet::Of({3, 4, 5})) {}

void TSulySzGrid::SetupColumns() {
  SetupBase(16, 3, 7);
  SetTextColumn(1, kDocWeightSection, kPrgWeightSection, 15);
  SetTextColumn(2, kDocWeightMaterial, kPrgWeightMaterial, 15);
  SetQuantityColumn(3, kDocWeightSum, kPrgWeightLength, kWeightLength, 9, 3);
  SetQuantityColumn(4, kDocWeightSum, kPrgWeightVolume, kWeightVolume, 9, 3);
  SetQuantityColumn(5, kDocWeightPerLength, kPrgWeightPerLength, kWeightMassPerLength, 9, 2);
  SetQuantityColumn(6, kDocWeightSum, kPrgWeightMass, kWeightMass, 10, 1);
  UpdateVisibleColumns(true);
  SetDataRowCount(int32_t(WeightRows.size()));
  RestoreColumnLayout();
}

// Only lines count here, so the surface and domain selections need no saving or syncing.
void TSulySzGrid::RefreshRows() {
  BuildLineRows();
  TKorvDataBase* db = DataBase();
  MaterialCount = db ? WeightClampCount(db->Materials().Count()) : 0;
  SectionCount = db ? WeightClampCount(db->Sections().Count()) : 0;
  // Sections times materials records; a product past what a table can list
  // gives the total row alone rather than an overflowing index.
  const int64_t records = int64_t(SectionCount) * MaterialCount;
  WeightRows.clear();
  // 50000 sections by 50000 materials make 2500000000 records, above the limit of 1073741823, so
  // only the total row is listed. Below the limit the slot and row numbers fit int32_t.
  if (db && records > 0 && records < INT32_MAX / 2) {
    const TWeightSources w = WeightSources(*db, MaterialCount, SectionCount, {LineRows.get()});
    const TSwapLong* lines = LineRows.get();
    std::vector<TWeightSum> sums(static_cast<size_t>(records));
    SumWeightElements(
        WeightRowCount(lines), sums,
        [&](int64_t k, TWeightItem& it) {
          const TLineWeight q = LineWeight(w, lines->GetValue(k + 1));
          // Both numbers have to be tested. With 5 materials, section 2 and material 0 would give
          // (2 - 1) * 5 + 0 - 1 = 4, the slot of section 1 with material 5.
          const bool covered =
              q.Section >= 1 && q.Section <= SectionCount && q.Material >= 1 && q.Material <= MaterialCount;
          // Mass per length is handed over as a value to keep, not to add: bars in one slot share
          // section and material and so have the same one.
          it = {covered ? (q.Section - 1) * MaterialCount + q.Material - 1 : -1, q.Length, q.Volume, q.Mass,
                q.MassPerLength};
          return true;
        },
        w.parallel ? SumThreads : 1);
    WeightRows.reserve(size_t(records) + 1);
    for (int32_t s = 1; s <= SectionCount; ++s)
      for (int32_t m = 1; m <= MaterialCount; ++m) {
        // The same slot formula as in the sum above; the two must change together.
        const size_t k = size_t((s - 1) * MaterialCount + m - 1);
        WeightRows.push_back({s, m, int32_t(k + 1), sums[k].Amount, sums[k].Volume, sums[k].First, sums[k].Mass});
      }
  }
  WeightRows.push_back({0, 0, int32_t(WeightRows.size()) + 1, 0, 0, 0, 0});
  DropEmptyWeightRows(WeightRows);
  TGroupWeightRow& total = WeightRows.back();
  // Only volume and mass are added up. Length and mass per length get no total, and ReadCell
  // leaves those cells blank but marked.
  for (size_t i = 0; i + 1 < WeightRows.size(); ++i) {
    total.Value2 += WeightRows[i].Value2;
    total.Mass += WeightRows[i].Mass;
  }
  SetDataRowCount(int32_t(WeightRows.size()));
}

void TSulySzGrid::ReadCell(int32_t row, int32_t logicalColumn, std::string& text) {
  text.clear();
  if (row < 1 || row > int32_t(WeightRows.size())) return;
  const TGroupWeightRow& r = WeightRows[size_t(row - 1)];
  if (r.Material == 0) {
    if (logicalColumn == 1) text = DocumentText(kDocWeightTotal);
    else if (logicalColumn == 4) text = FormatQuantity(kWeightVolume, r.Value2);
    else if (logicalColumn == 6) text = FormatQuantity(kWeightMass, r.Mass);
    MarkTotal(text);
    return;
  }
  switch (logicalColumn) {
    case 0: text = std::to_string(r.RowNo); break;
    case 1:
      // Tested against the present section count, since the rows may be older than the model's
      // sections.
      if (DataBase() && r.Key >= 1 && r.Key <= DataBase()->Sections().Count())
        text = DataBase()->Sections().GetName(r.Key);
      break;
    case 2: text = MaterialName(r.Material); break;
    case 3: text = FormatQuantity(kWeightLength, r.Value1); break;
    case 4: text = FormatQuantity(kWeightVolume, r.Value2); break;
    case 5: text = FormatQuantity(kWeightMassPerLength, r.Value3); break;
    case 6: text = FormatQuantity(kWeightMass, r.Mass); break;
    default: break;
  }
}
