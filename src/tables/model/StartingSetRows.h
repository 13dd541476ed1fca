// The row lists of the tables whose rows a starting set chooses (0 whole
// structure, 1 shown in the current part, 2 selected): references, masses,
// springs, gaps, interface elements, loads, supports and the result rows of
// nodes and supports. Every list is emptied and refilled in ascending entity
// order; an item naming an entity that no longer exists counts as neither
// shown nor selected through it.
#pragma once

#include <cstdint>
#include <vector>

#include "loads/data/LoadRecords.h"

class TChainFile;
class TFilterView;
class TKorvDataBase;
class TSwapEl;
class TSwapLong;

// The nodes, then one row per rib and element-edge line (its mid-point
// number after the last node); lineRows: the line of each such row.
void GetNodeResultRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& pointRows,
                       TSwapLong& lineRows, int32_t& nodeRowCount);
// All (choice 0 or 1) or the selected references.
void GetReferenceRows(TKorvDataBase& db, uint8_t choice, TSwapLong& rows);
// Masses by their node.
void GetMassRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& rows);
// Lines whose kind is in the set (bit k: kind k).
void GetLineKindRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, uint16_t kinds, TSwapLong& rows);
// Interface elements whose kind is in the set (bit k: kind k).
void GetInterfaceRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, uint8_t kinds, TSwapLong& rows);
// Supports whose kind is in the set (bit k: kind k), by their node when
// shown: the view's support lister.
void ListSupports(TKorvDataBase& db, TFilterView& view, uint8_t choice, uint16_t kinds, TSwapLong& rows);
// Line supports on element edges and ribs and the beams and ribs on an
// elastic bed, in three pairs of groups, each non-empty pair after a break
// (-2); a bed enters as the support count + its line. Choice 2 first
// selects the line supports of the selected lines. total: the entries
// listed.
void GetLineSupportResultRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& rows,
                              int32_t& total);
// The loads of the case whose kind is in the set, by their entity shown or
// selected: the view's load lister. For a set other than every kind they go
// by kind, then by the kind of the surface element they lie on, then by
// entity, then by a key of the kind (position, value), then in table order.
void ListLoads(TKorvDataBase& db, TFilterView& view, uint8_t choice, TLoadKinds kinds, int32_t loadCase,
               TSwapLong& rows);
// A (load, edge) row per loaded edge of the case's surface-edge loads: all;
// on a shown surface element; on a selected edge line. Sorted.
void ListEdgeLoads(TKorvDataBase& db, TFilterView& view, uint8_t choice, int32_t loadCase, TSwapEl& rows);
// Whether a load of the case whose kind is in the set lies on a selected entity.
bool HasSelectedLoadsOfCase(TKorvDataBase& db, int32_t loadCase, TLoadKinds kinds);

// Every load kind the load lister knows: 1, 3 to 13, 15 to 34.
constexpr TLoadKinds kEveryListedLoadKind =
    LoadKinds({1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
               25, 26, 27, 28, 29, 30, 31, 32, 33, 34});
