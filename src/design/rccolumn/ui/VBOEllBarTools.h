// The bar editing side of the column window: the tool buttons and the
// diameter, cover and count boxes of the input page, the window's side of
// the editor's tasks (TVBOEditor: the section panel, the boxes, the undo
// offered, the edit actions), the idle task of the section panel for as long
// as the window is open, and the bar actions (placing and layout tools,
// move, rotate, mirror, select all, delete, the selection task), each
// starting its tool from the editor's tool table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "design/rccolumn/ui/tskVBO.h"

class TAction;
class TfrmVBOEll;
class TLabel;
class TLabelMertek;
class TSpeedButton;
class TTmrCombo;
class TTmrSpinEdit;

class TVBOEllBarTools {
 public:
  // Creates the buttons and boxes on the window's input tool bar and binds
  // the bar actions; the window's actions and panels exist already.
  explicit TVBOEllBarTools(TfrmVBOEll& window);
  ~TVBOEllBarTools();
  TVBOEllBarTools(const TVBOEllBarTools&) = delete;
  TVBOEllBarTools& operator=(const TVBOEllBarTools&) = delete;

  TfrmVBOEll& Window;
  TVBOEditor Editor;
  TSpeedButton* btnKoordEsBetonfedes = nullptr;
  TSpeedButton* btnKiosztas = nullptr;
  TSpeedButton* btnKorKiosztas = nullptr;
  TSpeedButton* btnEltol = nullptr;
  TSpeedButton* btnForgat = nullptr;
  TSpeedButton* btnTukroz = nullptr;
  TLabelMertek* lblmAtmero = nullptr;
  TTmrCombo* cmbAtmero = nullptr;
  TLabelMertek* lblmBetonfedes = nullptr;
  TTmrCombo* cmbBetonfedes = nullptr;
  TLabel* lblNdb = nullptr;
  TTmrSpinEdit* tseNdb = nullptr;
  // The current tool allows undo (the idle task does, a running tool not).
  bool UndoOffered = true;

  // The diameter box changed (the selected bars take it; unset: nothing
  // more than the tool's notice) and the cover box changed (the bars and
  // the cover region follow it).
  std::function<void(double metres)> OnDiameterApplied;
  std::function<void(double metres)> OnCoverApplied;

  // The window is shown: the editor becomes the current one and its idle
  // task starts (once).
  void Start();
  // The window goes: every task from level 2 up ends and the editor is no
  // longer current.
  void Stop();
  // The page changed: running tools end; the idle task takes its kinds anew.
  void PageChanged();
  // The bar actions' enabled states, by the page, the task stack and the bars.
  void UpdateActions();
  // The idle task while it runs (nullptr otherwise).
  TVBODefaultTaszk* IdleTask() const;

  // The boxes' values in metres (0 when the box holds no positive value).
  double Diameter() const;
  double Cover() const;
  int32_t BarsInRow() const;
  void ShowDiameter(double metres);
  void ClearDiameter();

  // The value boxes report a change: the current task hears it (7 diameter,
  // 8 count, 9 cover) and the bars follow.
  void DiameterChanged();
  void CoverChanged();
  void CountChanged();

 private:
  TAction* Action(const char* name) const;
  void BindAction(const char* name, int32_t caption, int32_t hint, std::function<void()> run);
  void RunTool(const char* name);
  void SelectAllBars();
  void StartSelection();
  bool started_ = false;
};
