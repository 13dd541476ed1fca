// The display dialog of the column window's check page: the display mode of
// the active result panel and that panel's display switches in the check
// driver (levels shown, level labels, force-row symbols and N labels, bars,
// bar labels, corner points), its N level and whether the choice holds for
// every panel. A level's check box is written into the driver at the click,
// so that it holds even when the dialog is cancelled; everything else is
// read back by the opener after OK.
#pragma once

#include <cstdint>
#include <functional>

#include "design/rccolumn/ColumnDisplayProps.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TCheckListBox;
class TEUCinoutdrw;
class TLabel;
class TLabelMertek;
class TRadioButton;
class TTmrCombo;

class TfrmVBOabr : public TfrmPara {
 public:
  static constexpr int32_t kFormNumber = 61;
  static constexpr int32_t kHelpContext = 247;

  explicit TfrmVBOabr(TComponent* AOwner);

  TLabel *lblAbrMod = nullptr, *lblFeliratozas = nullptr, *laHatarkulp = nullptr, *laIgeny = nullptr,
         *laKmt = nullptr;
  TRadioButton *rbKmt = nullptr, *rbNM = nullptr, *rbNMy = nullptr, *rbNMz = nullptr, *rbMyMz = nullptr,
               *rbHatarkulp = nullptr;
  TLabelMertek *lblmNormErok = nullptr, *lblmN = nullptr;
  TCheckListBox* clbNormEroLista = nullptr;
  TTmrCombo* tmrcmbN = nullptr;
  TCheckBox *cbNormErok = nullptr, *cbIgenySzimb = nullptr, *cbIgeNormErok = nullptr, *cbVasalas = nullptr,
            *cbAtmKoord = nullptr, *cbSarokpont = nullptr, *cbOsszesAblakban = nullptr;

  // The panel edited (its index in the driver; -1 before it is given) and
  // the driver whose levels the dialog lists.
  int32_t ViewId = -1;
  TEUCinoutdrw* Driver = nullptr;
  // Called after OK with the chosen N level's item, so that the window's own
  // N combo shows the same level.
  std::function<void(int32_t item)> OnLevelChosen;

  // The first checked radio button's mode (0 when none); setting checks it
  // and enables the N combo for the level contour alone.
  int32_t Mode() const;
  void SetMode(int32_t mode);
  // Switch getters answer as the switch is meant, which is not always the
  // box's look: a disabled box counts as off.
  bool LevelLabels() const;
  void SetLevelLabels(bool on);
  bool ForceSymbols() const;
  void SetForceSymbols(bool on);
  bool ForceNLabels() const;
  void SetForceNLabels(bool on);
  bool Bars() const;
  void SetBars(bool on);
  bool BarLabels() const;
  void SetBarLabels(bool on);
  bool CornerPoints() const;
  void SetCornerPoints(bool on);
  // The list's top item; the value set is given to the list when it is shown.
  int32_t ListTop() const;
  void SetListTop(int32_t top);
  bool ApplyToAll() const;
  // The chosen level's item of the N combo (-1 when none).
  int32_t LevelItem() const;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void RadioClick(TObject* Sender);
  void cbIgenySzimbClick();
  void clbNormEroListaClickCheck();

  // Everything the dialog shows, as the opener writes it back.
  TColumnDisplayProps Props() const;
  void SetProps(const TColumnDisplayProps& props);

 private:
  TRadioButton* RadioOf(int32_t mode) const;
  int32_t listTop_ = 0;
  int32_t currentLevel_ = 1;
};

// The window's display action on a panel of the driver: the dialog shows the
// panel's properties and mode; after OK the properties go back into the
// driver (to every panel with apply to all) and props holds what was chosen
// (the mode for the window to give its panels). True for OK.
bool RunColumnDisplayDialog(TEUCinoutdrw& driver, int32_t panel, TColumnDisplayProps& props,
                            TComponent* owner = nullptr, std::function<void(int32_t item)> onLevelChosen = {});
