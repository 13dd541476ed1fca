// Builds models for the tests and benchmarks straight into the tables'
// stores (the adding operations of lines, surfaces and domains come with
// their own tables' editing), and checks that the tables agree. The bodies
// are compiled once, in ModelFixture.cpp; a file that works on the tables
// itself includes their headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/nodes_lines/DBVonalObj.h"  // lkPlain, the default kind of a line
#include "model/surfaces/DBFeluletObj.h"   // ekPlain, the default kind of a surface

class TKorvDataBase;
class TSwapFile;
class TTablaParam;
struct TDimensionRec;
struct TRegioPoliData;
struct TTeherRec;
using TRegioPoliDataA = std::vector<TRegioPoliData>;

namespace fixture {

// A line between nodes a and b of the given kind, with every store extended.
int64_t AddLine(TKorvDataBase& db, int32_t a, int32_t b, uint8_t kind = lkPlain, int32_t material = 0);

int64_t AddSurface(TKorvDataBase& db, std::vector<int32_t> corners, std::vector<int32_t> edges,
                   uint8_t kind = ekPlain, int32_t material = 0, float thickness = 0);

int64_t AddDomain(TKorvDataBase& db, const TRegioPoliDataA& outline, uint8_t kind = ekPlain);

// A hole of the last domain.
void AddHole(TKorvDataBase& db, int64_t domain, const TRegioPoliDataA& edges);

// nx x ny nodes at unit spacing (with a little jitter when asked); the lines
// along x and y and the quadrilaterals between them, with the outline of the
// whole as one domain.
struct TGrid {
  int32_t nx, ny;
  int32_t Node(int32_t i, int32_t j) const { return j * nx + i + 1; }
};

TGrid BuildGrid(TKorvDataBase& db, int32_t nx, int32_t ny, bool withDomain = true);

// Every reference between the built tables lies inside its table, and the
// parallel stores have the length of their tables; with closedContours,
// every contour has three edges at least; every load names a live case and
// a live entity of the kind it needs, and the cases count their loads.
// Empty when all agree.
std::string Inconsistency(TKorvDataBase& db, bool closedContours = true);

// Blocks of owners whose code is still to come, and one no owner has.
const std::vector<uint16_t>& ForeignBlockIds();

// Column layouts of two tables: one of seven columns, and one of a layout
// number no table has yet, whose odd length must travel as it is.
void FillTableLayouts(TTablaParam& layouts);

std::string ForeignBlock(uint16_t id);

// A dimension record of the kind, bound to nodes a and b (0: free points)
// or anchored to (anchor kind, index); bound points stand on their nodes.
TDimensionRec MakeDimension(TKorvDataBase& db, uint8_t kind, int32_t a, int32_t b, uint8_t anchor = 0);

// One record of every kind, with texts, on the nodes of a grid of 3 x 3 at
// least.
void AddEveryDimension(TKorvDataBase& db);

// A model with something in every table this code holds and a kept block
// for every owner still to come.
void FillEveryTable(TKorvDataBase& db);

// Where two images part, for a short failure message; empty when equal.
std::string Difference(const std::string& a, const std::string& b);

std::string Bytes(const TSwapFile& s);

// Every table this code holds, as bytes, with the records kept by the
// database and the kept blocks.
std::string TablesImage(TKorvDataBase& db);

// A load of the case on the entity, every other byte zero.
TTeherRec MakeLoad(int32_t loadCase, int32_t entity, uint8_t kind);

// The model gets load cases up to n (a new model has one).
void AddLoadCases(TKorvDataBase& db, int n);

// The load table's records in order.
std::vector<TTeherRec> AllLoads(TKorvDataBase& db);

}  // namespace fixture
