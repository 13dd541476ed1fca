// The program's table factory: every table id to a new grid of its class,
// with its contents kind, help context and Tag (the id) set. The table
// browser opens tables through it and the report's table snapshots are
// rebuilt through it, so the ids are a stored format:
//   1-51        model and library tables
//   101-1999    section library tables (the browser makes these itself)
//   2000-2038   results of the linear static analysis, 2100-2128 the nonlinear
//   3000 + 100 x (load case - 1) + kind   load tables
#pragma once

#include <cstdint>
#include <memory>

#include "ui/controls/SajatGrid.h"

class TComponent;
class TKorvDataBase;

// A new grid of the table, owned by the caller; none for an id that names
// no table (the section library ids 101-1999 among them) or whose table is
// not made by this program yet.
std::unique_ptr<TTmrDrawGrid> CreateTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database);

// The material library table of a library id (0-8); none for another id.
std::unique_ptr<TTmrDrawGrid> CreateMaterialLibraryGrid(int32_t libraryId, TComponent* owner,
                                                        TKorvDataBase* database);
// The rebar steel table of a library id (an unknown id: the first library's);
// none for the custom library, which has no rebar table.
std::unique_ptr<TTmrDrawGrid> CreateRebarLibraryGrid(int32_t libraryId, TComponent* owner, TKorvDataBase* database);
