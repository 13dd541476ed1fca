// The display settings dialog: three pages of check boxes, one per display
// switch of the active view (symbols and local systems, numbering and
// labels, windows and parts), with immediate update and an all-views
// option. The changes form one undo step kept at OK, or by the close box.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/controls/frDefaul.h"
#include "ui/main/DisplaySettings.h"

class TButton;
class TCheckBox;
class TGroupBox;
class TKorvPageCtrl;
class TModellViewDesktop;
class TPanel;
class TTabSheet;

class TfrmSzimbolum : public TfrmDefault {
 public:
  static constexpr int32_t kFormNumber = 4, kHelpContext = 117, kTextCaption = 2374;

  TfrmSzimbolum(TComponent* AOwner, TModellViewDesktop* desktop, TDisplaySettingsEffects effects);
  ~TfrmSzimbolum() override;

  TKorvPageCtrl* pcMegj = nullptr;
  TTabSheet *tsSzimbolumok = nullptr, *tsFeliratok = nullptr, *tsMegjelenites = nullptr;
  TPanel* Panel1 = nullptr;
  TCheckBox *cbFrissites = nullptr, *cbMindenhol = nullptr, *cbReszletek = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr;
  std::vector<TGroupBox*> Groups;
  // Every switch box, in the order on screen; its tag is its switch.
  std::vector<TCheckBox*> Boxes;
  // Closing counts as OK unless Cancel was pressed.
  bool Accepted = true;

  TDisplaySettingsEdit& Edit() { return *edit_; }
  TCheckBox* BoxOfSwitch(int32_t n) const;
  void CheckBoxChange(TCheckBox* box);
  void cbFrissitesClick();
  void cbMindenholClick();

 private:
  void FormCreateOwn();
  void FormShowOwn();
  void FormCloseOwn();
  TModellViewDesktop* desktop_;
  std::vector<int32_t> groupTexts_, boxTexts_;
  std::unique_ptr<TDisplaySettingsEdit> edit_;
};
