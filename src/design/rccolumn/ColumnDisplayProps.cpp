/*
 * Moves a result panel's display settings between the check driver and a plain struct that can be
 * edited freely, and makes the level list's texts. Reading and writing mirror each other, except
 * that the mode is only carried in the struct and never reaches the driver.
 */
#include "design/rccolumn/ColumnDisplayProps.h"

#include <cstdio>

#include "design/rccolumn/EUCinoutdrw.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"

namespace {
constexpr int32_t kForceQuantity = 30;
}

TColumnDisplayProps ReadColumnDisplayProps(const TEUCinoutdrw& d, int32_t panel, int32_t mode) {
  TColumnDisplayProps p;
  p.Mode = mode;
  p.LevelLabels = d.GetShowLevelLabels(panel);
  p.ForceSymbols = d.GetShowForceSymbols(panel);
  p.ForceNLabels = d.GetShowForceNLabels(panel);
  p.Bars = d.GetShowBars(panel);
  p.BarLabels = d.GetShowBarLabels(panel);
  p.CornerPoints = d.GetShowCornerPoints(panel);
  p.ListTop = d.GetListTop(panel);
  p.CurrentLevel = d.GetCurrentLevel(panel);
  return p;
}

void WriteColumnDisplayProps(TEUCinoutdrw& d, int32_t panel, const TColumnDisplayProps& p) {
  d.SetShowLevelLabels(panel, p.LevelLabels);
  d.SetShowForceSymbols(panel, p.ForceSymbols);
  d.SetShowForceNLabels(panel, p.ForceNLabels);
  d.SetShowBars(panel, p.Bars);
  d.SetShowBarLabels(panel, p.BarLabels);
  d.SetShowCornerPoints(panel, p.CornerPoints);
  d.SetListTop(panel, p.ListTop);
  d.SetCurrentLevel(panel, p.CurrentLevel);
  // The copy comes after all the setters, so the other panels receive the new values, along with
  // whatever else CopyPanel takes over.
  if (!p.ApplyToAll) return;
  for (int32_t other = 0; other < d.PanelCount(); ++other)
    if (other != panel) d.CopyPanel(panel, other);
}

std::vector<std::string> ColumnLevelTexts(const TEUCinoutdrw& d) {
  const TMertekObj* force = GetQuantityObject(kForceQuantity);
  std::vector<std::string> texts;
  texts.reserve(size_t(d.LevelCount() > 0 ? d.LevelCount() : 0));
  for (int32_t i = 0; i < d.LevelCount(); ++i) {
    const double N = d.LevelN(i);
    // Without the quantity object the driver's own value is shown unconverted, to six significant
    // digits: 1234567 reads 1.23457e+06.
    if (force) {
      texts.push_back(force->FormatValue(N, false));
    } else {
      char b[32];
      std::snprintf(b, sizeof b, "%g", N);
      texts.push_back(b);
    }
  }
  return texts;
}
