// The drawing palette of sections: the program-wide colours and styles with
// which sections are outlined, filled, marked and labelled on a paint device.
#pragma once

#include <cstdint>

#include "foundation/settings/IniFile.h"
#include "platform/types/GraphicsTypes.h"

struct TSectionDrawColors {
  TColor Outline = clBlack;
  TColor Fill = clSilver;
  TBrushStyle FillStyle = TBrushStyle::bsSolid;
  TColor WallFill = clSilver;
  TBrushStyle WallFillStyle = TBrushStyle::bsSolid;
  TColor SelectedFill = clYellow;
  TColor Selected = clRed;
  int32_t SelectedPenWidth = 2;
  TColor CellLine = clGray;
  TPenStyle CellLineStyle = TPenStyle::psDash;
  TColor StressPoint = clBlue;
  TColor StressPointText = clNavy;
  TColor PrincipalAxis = clGreen;
  // Labels (stress point numbers, axis names) on screens and on printer pages.
  TFontSetting ScreenLabelFont{238, 0, 6, -10, "Verdana", 0, 0};
  TFontSetting PrinterLabelFont{238, 0, 9, 0, "Times New Roman", 0, 0};
};

// The settings every section drawing uses; changed by the settings dialogs.
TSectionDrawColors& SectionDrawColors();

// The DrawSection flags.
enum : uint32_t {
  kDrawFill = 1,
  kDrawStressPoints = 2,
  kDrawStressPointNumbers = 4,
  kDrawSelection = 8,
  kDrawPrincipalAxes = 0x10,
  kDrawSelectedStressPoints = 0x20,
};
