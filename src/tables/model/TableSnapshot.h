// The snapshot of a model table that a report keeps: the 127-byte table
// record (table id, the property filter's criteria, the result case, the
// list mode) with the visibility of the columns, and the description of the
// rows it showed (the view's parts, the selected entities, the filter's
// inclusion arrays, the min/max flags of a result table).
#pragma once

#include <cstdint>
#include <vector>

#include "tables/model/TableHooks.h"

class TKorvDataBase;
class TKorvFilter;
class TKorvGrid;

// Zero-fills the record to its size and writes the grid's fields into it;
// answers the visible flag (0/1) of every column.
std::vector<uint8_t> FillSnapshot(const TKorvGrid& grid, const TKorvFilter* filter, std::vector<uint8_t>& record);

// The whole snapshot of the grid: partsDisplay tells whether the active view
// shows parts; filter is the model's element filter, if any.
TTableSnapshot MakeTableSnapshot(const TKorvGrid& grid, const TKorvFilter* filter, bool partsDisplay);
