// The load tables for the model table factory: load cases (13), load
// groups by the model's design code (14), combinations (15) and governing
// combinations (44); none for another id.
#pragma once

#include <cstdint>
#include <memory>

#include "tables/model/KorvGrid.h"

std::unique_ptr<TKorvGrid> MakeLoadTableGrid(int32_t tableId, TComponent* owner, TKorvDataBase* database);
