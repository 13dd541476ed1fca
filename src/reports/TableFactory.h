// The program's table factory: every table id to a new grid of its class,
// with its contents kind, help context and Tag (the id) set. The table
// browser opens tables through it and the report's table snapshots are
// rebuilt through it, so the ids are a stored format.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/controls/SajatGrid.h"

class TComponent;
class TKorvDataBase;

// A new grid of the table, owned by the caller; none for an id that names
// no table (ids 101-1999, the section library tables, are made by the
// browser itself and give none here).
std::unique_ptr<TTmrDrawGrid> CreateTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database);
