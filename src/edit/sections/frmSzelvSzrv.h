// The settings dialog of the section editor: the grid, the cursor step, the
// snapping of the mouse, the constraint angles, the identification radius,
// the editing precision and the automatic overlap check of new shapes, on
// two pages. It edits a copy of the editor's settings record (Working); with
// the immediate-refresh box the grid changes show in the editor while it is
// open. Its decisions live in TSzelvSzrvEdit.
#pragma once

#include <cstdint>
#include <memory>

#include "edit/sections/SzelvSzrvEdit.h"
#include "ui/controls/frDefaul.h"

class TButton;
class TCheckBox;
class TComboBox;
class TKorvPageCtrl;
class TLabel;
class TLabelMertek;
class TMertekObj;
class TTabSheet;
class TTmrEdit;
class TTmrSpinEdit;
struct TSzelvSzerkEditor;

class TfrmSzelvSzrv : public TfrmDefault {
 public:
  static constexpr int32_t kFormNumber = 65;

  // The dialog works on editor's settings and redraw (the open editor's when
  // none is given).
  explicit TfrmSzelvSzrv(TComponent* AOwner, TSzelvSzerkEditor* editor = nullptr);
  ~TfrmSzelvSzrv() override;

  TKorvPageCtrl* PageControl = nullptr;
  TTabSheet *tsGrid = nullptr, *tsSzerk = nullptr;
  TLabel *laGrid = nullptr, *lblGridTipus = nullptr, *laKurzor = nullptr, *laCtrlX = nullptr;
  TCheckBox *cbGrid = nullptr, *cbEgerAktiv = nullptr;
  TComboBox* cbGridTipus = nullptr;
  TTmrEdit *teGdY = nullptr, *teGdZ = nullptr, *teKdY = nullptr, *teKdZ = nullptr, *teCtrl = nullptr;
  TLabelMertek *lmGdY = nullptr, *lmGdZ = nullptr, *lmKdY = nullptr, *lmKdZ = nullptr;
  TLabel *laKenyszer = nullptr, *laAuto = nullptr, *laAura = nullptr, *lblPixels = nullptr, *laSzerkP = nullptr;
  TTmrEdit *teKdA = nullptr, *teKeA = nullptr, *teSzP = nullptr;
  TLabelMertek *lmKdA = nullptr, *lmKeA = nullptr, *lmSzp = nullptr;
  TCheckBox* cbAutoUtkoz = nullptr;
  TTmrSpinEdit* seAura = nullptr;
  TCheckBox* cbFrissites = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr;

  // Working, Initial and the flags.
  TSzelvSzrvEdit Edit;
  TViewSettingsRec& Working() { return Edit.Working; }

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void cbGridClick();
  void cbGridTipusChange();
  void GridFreqChange(TObject* Sender);
  void GridFreqUpdate();
  void SetbtnOK(TObject* Sender);
  void Overflow(TObject* Sender);
  void Underflow(TObject* Sender);
  // What the controls show now.
  TSzrvValues ShownValues() const;

 private:
  void RangeEvent(TObject* Sender, bool overflow);
  std::unique_ptr<TMertekObj> PrecisionUnit;
};

// The editor's settings action: the dialog on a copy of its settings; after
// OK the editor takes the copy. True for OK.
bool RunSectionEditorSettings(TSzelvSzerkEditor& editor, TComponent* owner = nullptr);
