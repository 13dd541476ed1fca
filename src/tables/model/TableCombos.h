// The drop-down lists the model tables edit their cells with: each is an
// invisible combo owned by the grid, shown over the cell being edited.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TKorvDataBase;
class TStringList;
class TTmrCombo;
class TTmrDrawGrid;

// Owner-drawn, fixed items 15 high, the parent's font; over the grid's form,
// or the main window when the grid has none.
TTmrCombo* CreateCombo(TTmrDrawGrid& grid);
// One item per material (section) of the model: its number, "|", the number
// again and the name between column marks, for a two-column list.
TTmrCombo* CreateMaterialCombo(TTmrDrawGrid& grid, const TKorvDataBase& db);
TTmrCombo* CreateSectionCombo(TTmrDrawGrid& grid, const TKorvDataBase& db);
// Yes and No, as a drop-down and as a list of their texts.
TTmrCombo* CreateYesNoCombo(TTmrDrawGrid& grid);
std::unique_ptr<TStringList> CreateYesNoList();
// The item of entity number i of a material or section combo.
std::string NumberedNameItem(int64_t i, const std::string& name);
