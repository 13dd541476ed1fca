// The choices of the printer dialog and the dialogs built on it. They last
// while the program runs: the next print dialog opens with what the last one
// was closed with (OK). They are never written to the settings file.
#pragma once

#include <cstdint>
#include <string>

// The stored output kinds.
constexpr int32_t kPrintSetOutputPrinter = 0;
constexpr int32_t kPrintSetOutputDxf = 1;
constexpr int32_t kPrintSetOutputBmp = 2;
constexpr int32_t kPrintSetOutputWmf = 3;

// Colour modes of the dialog's colour combo; the last one follows the printer.
constexpr int32_t kPrintColorColor = 0;
constexpr int32_t kPrintColorGray = 1;
constexpr int32_t kPrintColorBlackWhite = 2;
constexpr int32_t kPrintColorByPrinter = 3;

// Margins of one orientation, in mm.
struct TPrintMarginSet {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};

struct TPrintDialogSettings {
  int32_t OutputKind = kPrintSetOutputPrinter;
  bool PrintToFile = false;
  int32_t Copies = 1;
  int32_t ScaleMode = 0;  // 0 the whole figure, 1 the scale 1:N
  double ScaleN = 100;
  bool Header = true;
  std::string Comment;
  double HeaderDate = 0;  // days since 30 December 1899; 0: the date at program start
  bool Preview = false;   // kept, never restored: a dialog opens with the preview off
  int32_t FirstPage = 1;
  int32_t ColorMode = kPrintColorByPrinter;
  int32_t Quality = 1;     // index of the quality combo
  int32_t Windows = 0;     // 0 the active window, 1 all windows
  int32_t DxfPaper = 0;    // index of the fixed paper table
  int32_t DxfOrientation = 0;  // 0 portrait, 1 landscape
  int32_t Dpi = 96;
  int32_t BitmapUnit = 0;  // 0 pixels, 1 mm, 2 cm, 3 in
  bool AppendToFile = false;
  TPrintMarginSet PortraitMargins{20, 10, 10, 10};
  TPrintMarginSet LandscapeMargins{10, 10, 20, 10};
  // The drawing dialog's two scales (column check): chosen or not, the unit
  // shown (0 mm, 1 cm, 2 in) and the x and y values per inch of paper.
  bool TwoScale = false;
  int32_t TwoScaleUnit = 1;
  double TwoScaleX = 1;
  double TwoScaleY = 1;
};

// The settings of this program run.
TPrintDialogSettings& PrintDialogSettings();
// Back to the values at program start (a new program run).
void ResetPrintDialogSettings();
// The header date as stored: the date at program start while none was chosen.
double PrintDialogHeaderDate(const TPrintDialogSettings& s);
