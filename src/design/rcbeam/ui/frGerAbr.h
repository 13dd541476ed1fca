// The display dialog of the beam reinforcement window: one row per band of
// the beam drawing, the top band first, with a box that shows the band and
// a box that labels its extreme values. It edits a copy of the drawing's two
// option sets (Choice); the window fills it before every showing and takes
// the options back after OK. Switching off the last shown band is refused.
#pragma once

#include <array>
#include <cstdint>

#include "design/rcbeam/beam/BeamDisplayChoice.h"
#include "ui/controls/frPara.h"

class TBevel;
class TCheckBox;
class TGroupBox;
class TLabel;
class TLabelTEX;

class TfrmGerAbr : public TfrmPara {
 public:
  // Tags: the visibility box of band i has tag i, its label box i + 20.
  static constexpr int32_t kLabelTag = 20;

  TfrmGerAbr(TComponent* AOwner, uint8_t designCode);

  TGroupBox* gbGraphs = nullptr;
  TLabel *lblGraphs = nullptr, *lblView = nullptr, *lblMinMaxView = nullptr;
  // Rows from the top (lt1, cb1, cb21 is the top row).
  std::array<TLabelTEX*, kBeamBandCount> RowLabels{};
  std::array<TBevel*, kBeamBandCount - 1> RowBevels{};
  // By band.
  std::array<TCheckBox*, kBeamBandCount> VisibleBoxes{};
  std::array<TCheckBox*, kBeamBandCount> LabelBoxes{};

  // The design code the steel rows are worded for.
  uint8_t DesignCode = 0;
  // The drawing shows design results (set by the window before showing).
  bool DesignResults = false;
  TBeamDisplayChoice Choice;

  // A band's rows; the form's own showing stays reachable beside it.
  void SetVisible(int32_t band, bool on);
  using TfrmPara::SetVisible;
  void SetLabels(int32_t band, bool on);
  bool GetVisible(int32_t band) const { return Choice.GetVisible(band); }
  bool GetLabels(int32_t band) const { return Choice.GetLabels(band); }

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  // The click of any of the fourteen boxes.
  void cb1Click(TObject* Sender);

 private:
  // Set while the dialog itself changes a label box.
  bool programmatic_ = false;
};
