// The drawing and editing settings dialog of the open model: the grid and
// the cursor step, the editing aids (constraint angles, precision,
// identification radius, automatic actions, polar coordinates) and the
// drawing (zoom factor, contour limit angle, load scales), on three pages.
// Its values come from and go to the model settings record through a
// TDrawingSettingsEdit; values beyond their bounds are answered with a
// message and set back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/KorvPageCtrl.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frDefaul.h"
#include "ui/main/DrawingSettings.h"

class TKorvDataBase;

// Placement number of the dialog.
constexpr int32_t kSzervizFormNumber = 6;

class TfrmSzerviz : public TfrmDefault {
 public:
  // The dialog edits the settings of model db; views: what it changes
  // around them.
  TfrmSzerviz(TComponent* AOwner, TKorvDataBase* db, TDrawingSettingsViews views);
  ~TfrmSzerviz() override;

  TKorvPageCtrl* pcSzerviz;
  TTabSheet *tsGrid, *tsSzerk, *tsRajz;
  // Grid and cursor.
  TLabel *laGrid, *lblGridTipus, *laKurzor, *laCtrlX;
  TCheckBox* cbGrid;
  TComboBox* cbGridTipus;
  TLabelMertek *lmGdX, *lmGdY, *lmGdZ, *lmKdX, *lmKdY, *lmKdZ;
  TTmrEdit *teGdX, *teGdY, *teGdZ, *teKdX, *teKdY, *teKdZ, *teCtrl;
  TCheckBox* cbEgerAktiv;
  // Editing.
  TLabel *laKenyszer, *laSzerkP, *laAuto, *laAura, *lblPixels, *laPolaris;
  TLabelMertek *lmKdA, *lmKeA, *lmSzp;
  TTmrEdit *teKdA, *teKeA, *teSzp;
  TCheckBox *cbAutoMetsz, *cbAutoResz, *cbAutoRajz;
  TSpinEdit* seAura;
  TRadioGroup* rgPol;
  // Drawing.
  TLabel *laZoom, *laKontur, *laTeherSz, *laThKonc, *laThKoncNyom, *laThVonal, *laThFel;
  TLabelMertek* lmKontur;
  TTmrEdit *teZoom, *teKontur, *teThKonc, *teThKoncNyom, *teThVonal, *teThFel;
  // Bottom panel.
  TPanel* pnlBottom;
  TCheckBox* cbFrissites;
  TButton* btnOK;
  TButton* btnCancel;

  // The value field of a Tag (none for 11, the spin edit, and other tags).
  TTmrEdit* Field(int32_t tag) const;
  TDrawingSettingsEdit& Edit() { return edit_; }
  // What the fields and boxes show now.
  TDrawingSettingsValues ShownValues() const;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void GoToPage(int32_t page);
  void pcSzervizChange(TObject* Sender);
  void cbGridClick(TObject* Sender);
  void cbGridTipusChange(TObject* Sender);
  void GridFreqChange(TObject* Sender);
  void GridFreqUpdate(TObject* Sender);
  void teThFelUpdate(TObject* Sender);
  void SetbtnOK(TObject* Sender);
  void cbEgerAktivClick(TObject* Sender);
  void cbAutoMetszClick(TObject* Sender);
  void cbAutoReszClick(TObject* Sender);
  void cbAutoRajzClick(TObject* Sender);
  void rgPolClick(TObject* Sender);
  void Overflow(TObject* Sender);
  void Underflow(TObject* Sender);

 private:
  void RangeEvent(TObject* Sender, bool overflow);
  bool Cancelling() const;
  void SetCaptions();

  TDrawingSettingsEdit edit_;
  std::array<TTmrEdit*, kSettingsFieldCount + 1> fields_{};
  // The editing precision's unit: the coordinate unit in exponent form.
  std::unique_ptr<TMertekObj> precisionUnit_;
};
