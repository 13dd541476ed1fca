// The calculation window: for one analysis run it shows the three phases
// with their times, the phase and overall bars, the message line and the
// time-stamped message list, the element and equation counts, the storage
// estimates and a stop button, replaced by OK when the run has finished.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Timer.h"
#include "ui/controls/frDefaul.h"

// Placement number of the window in the settings.
constexpr int32_t kCalcWindowFormNumber = 13;
// Client heights without the details (under the buttons) and with them
// (under the message list).
constexpr int32_t kCalcWindowShortHeight = 117, kCalcWindowTallHeight = 396;

class TfrmSzamitas : public TfrmDefault {
 public:
  explicit TfrmSzamitas(TComponent* AOwner);
  ~TfrmSzamitas() override;

  TButton* btnMegszakit;
  TButton* btnOK;
  TGroupBox* gbMessage;
  TLabel* lbMessage;
  TProgressBar* pbProgress;
  TProgressBar* pbProgress2;
  TButton* btnLe;
  TButton* btnFel;
  TPanel* Panel1;
  TLabel *lbEgyenlet, *lbEqNum, *lbEgyenletrendszer, *lbEgyenletMB, *lbTeljes, *lbTeljMB;
  TLabel *laTot, *laTotalPh, *laFree, *laFreePh;
  TPanel *pnlElok, *pnlSzamit, *pnlFeldolg;
  TLabel *lbElokIdo, *lbSzamIdo, *lbFeldolgIdo;
  TPanel* Panel2;
  TLabel *lbRacs, *lbRacsSzam, *lbRud, *lbRudSzam, *lbBorda, *lbBordaSzam, *lbFelulet, *lbFeluletSzam;
  TLabel *lbRugo, *lbRugoSzam, *lbKontakt, *lbKontaktSzam;
  TListBox* ListBox1;
  TTimer* Timer1;

  void ShowDetails(bool shown);
  bool DetailsShown() const { return btnFel->Visible(); }
  // The message line, and the list when the text is not blank.
  void ShowMessageLine(const std::string& text);
  void AddListLine(const std::string& text);
  // Item of the message list: "time|text" in two columns.
  void DrawListItem(int index, const TRect& rect, TOwnerDrawState state);
  void SetPhaseBar(int32_t range, int32_t position);
  void SetOverallBar(bool visible, int32_t position);
  // Phase 1..3 under way (its panel highlighted), 0 for none.
  void SetPhase(int32_t phase);
  void EndPhase();
  // Seconds spent in phase 1..3 so far, the one under way up to now.
  double PhaseSeconds(int32_t phase) const;
  void ShowElapsed();
  // The finished state: OK in place of the stop button.
  void ShowFinished(const std::string& text, const std::string& resultSize);
  // The stop button asks first; a yes ends the run.
  void AskStop();
  bool StopAsked() const { return ModalResult() == mrCancel; }

 private:
  using TClock = std::chrono::steady_clock;
  TPanel* PhasePanel(int32_t phase) const;
  TLabel* PhaseTimeLabel(int32_t phase) const;
  int32_t phase_ = 0;
  TClock::time_point phaseStart_{};
  double totals_[3] = {0, 0, 0};
};

// Lets every analysis run open this window, with the main window hidden.
void InstallCalcWindow();
