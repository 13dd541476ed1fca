// The lines of the column window's two floating information lists, laid out
// from the records the window gathers (ColumnInfoRecords): the section list
// (materials, names, area, reinforcement ratio, stirrups, buckling data) and
// the result list (the surface's extreme points with the materials and the
// ratio). Each line is a row of cells with a text, an alignment, border bits
// and a colour; the list window only paints them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnInfoRecords.h"
#include "platform/types/GraphicsTypes.h"

class TKorvDataBase;
class TMertekObj;

// Labels are black and values navy; both grey when the list's data are not
// valid.
inline constexpr TColor kInfoLabelColour = clBlack;
inline constexpr TColor kInfoValueColour = 8388608;  // navy
inline constexpr TColor kInfoInvalidColour = clBtnShadow;

// Cell border bits: 1 left, 2 top, 4 right, 8 bottom.
struct TColumnInfoCell {
  std::string Text;
  char Alignment = 'L';  // 'L', 'R' or 'C'
  uint8_t Borders = 0;
  TColor Colour = kInfoLabelColour;
};

struct TColumnInfoLine {
  std::vector<TColumnInfoCell> Cells;
  int32_t Group = 0;  // the list's width group (lines of one group share column widths)
};

// What the lists read besides their record: the design code, the names of
// the materials the record names and the units values are shown in.
struct TColumnInfoContext {
  int32_t CodeId = 0;
  std::string CodeShortName;
  std::string ConcreteName;
  std::string SteelName;
  const TMertekObj* Force = nullptr;
  const TMertekObj* Moment = nullptr;
  const TMertekObj* Area = nullptr;
  const TMertekObj* StirrupSpacing = nullptr;  // the column parameters' length
  const TMertekObj* Length = nullptr;          // the geometry's length
};

// The model's design code, the names of its concrete and rebar steel of
// those indices (empty when there is none) and the program's units.
TColumnInfoContext ColumnInfoContextOf(const TKorvDataBase* db, int32_t concrete, int32_t steel);

// "<text without its marks> [<unit>] =".
std::string ColumnInfoUnitLabel(int32_t documentText, const TMertekObj* unit);

// The result list: a heading of the three force columns, the three blocks of
// the extreme points (N, My, Mz), materials, names, area, ratio and the
// design code. Grey before the check; a block's cells on a column are
// coloured only when the block's and the column's forces are both relevant.
std::vector<TColumnInfoLine> ColumnResultInfoLines(const TColumnResultInfo& info, const TColumnInfoContext& context);

// The section list, by the design code; its colours are valid when the
// cross-section has a name.
std::vector<TColumnInfoLine> ColumnSectionInfoLines(const TColumnSectionInfo& info, const TColumnInfoContext& context);
