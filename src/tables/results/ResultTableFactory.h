// The result tables by table id, in front of the model tables: what the
// table browser opens for an id of the static, vibration and buckling
// results, and the model table factory for every other id.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/controls/SajatGrid.h"

class TComponent;
class TKorvDataBase;

// A new result table of the id with its contents kind, help context, title
// and Tag set; none for an id that names no result table built here.
std::unique_ptr<TTmrDrawGrid> CreateResultTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database);

// The result table of the id, else the model table of the id.
std::unique_ptr<TTmrDrawGrid> CreateResultOrModelTableGrid(int32_t tableId, TComponent* owner,
                                                           TKorvDataBase* database);
