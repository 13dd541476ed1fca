// The display properties of one result panel of the column window as the
// display dialog edits them: the panel's switches and level list top as the
// check driver keeps them, the display mode and the N level chosen. Reading
// them from the driver and writing them back (to one panel, or copied to
// every panel) is done here, apart from the dialog's controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TEUCinoutdrw;

struct TColumnDisplayProps {
  int32_t Mode = 0;  // 0 section .. 5 eccentricity curves
  bool LevelLabels = true;
  bool ForceSymbols = true;
  bool ForceNLabels = false;
  bool Bars = true;
  bool BarLabels = true;
  bool CornerPoints = true;
  int32_t ListTop = 0;
  int32_t CurrentLevel = 1;  // 1-based
  bool ApplyToAll = false;
};

// The panel's properties as the driver holds them; the mode is the caller's.
TColumnDisplayProps ReadColumnDisplayProps(const TEUCinoutdrw& driver, int32_t panel, int32_t mode);
// Writes the switches, the list top and the current level into the panel's
// entry; with ApplyToAll the entry (its levels shown with it) is then copied
// into every other panel.
void WriteColumnDisplayProps(TEUCinoutdrw& driver, int32_t panel, const TColumnDisplayProps& props);

// The texts of the level list: each level's N in the display force unit,
// without the unit's name, in the driver's level order.
std::vector<std::string> ColumnLevelTexts(const TEUCinoutdrw& driver);
