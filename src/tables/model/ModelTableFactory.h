// The model tables by table id (1-51 and the load tables from 3000): the
// tables this layer builds. The program's table factory, above, hands these
// ids here; the browser reaches that factory through TableHooks().CreateTableGrid
// and falls back to this one while it is unset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/controls/SajatGrid.h"

class TComponent;
class TKorvDataBase;

// A new grid of the table, with its contents kind, help context and Tag
// (the id) set; none for an id outside these ranges or a table not built.
std::unique_ptr<TTmrDrawGrid> CreateModelTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database);

// Through the hook when one is installed, else CreateModelTableGrid.
std::unique_ptr<TTmrDrawGrid> CreateBrowserTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database);

// The table of one section library file (ids 101-1999: 100 x (profile type
// group + 1) + running number), on its file, title and the group's code.
std::unique_ptr<TTmrDrawGrid> CreateSectionLibraryGrid(int32_t tableId, const std::string& fileName,
                                                       const std::string& title, TComponent* owner,
                                                       TKorvDataBase* database);
