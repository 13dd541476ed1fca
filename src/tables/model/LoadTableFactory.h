// The load tables for the model table factory: load cases (13), load
// groups by the model's design code (14), combinations (15) and governing
// combinations (44); none for another id.
#pragma once

#include <cstdint>
#include <memory>

#include "tables/model/KorvGrid.h"

std::unique_ptr<TKorvGrid> MakeLoadTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database);

// The per-kind load table of an id from 3000: 3000 + 100 x (case - 1) +
// table kind (0: every load of the case), bound to its case; none for a
// kind without a table.
std::unique_ptr<TKorvGrid> MakeLoadKindTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database);
