// The model save dialog, which also offers the file version to write and
// whether the results go with the model, and the view picture save dialog,
// which offers the active view or all views.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types/GraphicsTypes.h"
#include "ui/main/TransDlg.h"

class TComboBox;
class TLabel;
class TPanel;
class TRadioButton;

// Where the version list sits on the save dialog's panel: its left and top
// for a panel width at a screen density (140 pixels from the right edge and
// at the top at 120 dots per inch, 105 and 10 at 96, scaled from those
// otherwise).
TPoint SaveVersionComboPlace(int pixelsPerInch, int panelWidth, int comboWidth);

class TSaveKorvDialog : public TTransSaveDialog {
 public:
  static constexpr int kVersionCount = 8;
  explicit TSaveKorvDialog(TComponent* AOwner = nullptr);
  bool Execute() override;

  TPanel* VersionPanel;
  TLabel* Label;
  TComboBox* ComboBox;
  // After Execute: the first file type (model with results) was chosen; the
  // index of the version list (0: the current version) and its code.
  bool WithResults = true;
  int32_t VersionIndex = 0;
  int32_t VersionCode() const { return Versions[size_t(VersionIndex)]; }
  std::array<int32_t, 21> Versions{};

  // Fills the version list and places it for the panel's width.
  void Prepare();
};

class TSaveKorvViewDialog : public TTransSaveDialog {
 public:
  explicit TSaveKorvViewDialog(TComponent* AOwner = nullptr);
  bool Execute() override;
  bool AllViews() const;

  TPanel* ViewPanel;
  TRadioButton* RadioActive;
  TRadioButton* RadioAll;
};
