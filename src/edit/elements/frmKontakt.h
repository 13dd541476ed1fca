// The gap element dialog: whether the gap acts in tension or in compression
// only, the direction of its local x axis, its active stiffness (closed)
// and inactive stiffness (open), its initial gap (entered or taken from the
// geometry) and the optional adaptation of the active stiffness, in define
// mode (everything to every selected line) or modify mode (only the ticked
// properties). It never writes the model; the tool reads the controls after
// the last show.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls/frPara.h"

class TCheckBox;
class TLabel;
class TLabelMertek;
class TMertekObj;
class TRadioButton;
class TTmrCombo;
class TTmrEdit;

enum TGapCloseAction : uint8_t { gcaOk = 0, gcaCancel = 1, gcaPickUp = 2 };

// One set of values the dialog shows (define or modify): items of the value
// lists (-1 none), states -1 differs, 1 on, other values off.
struct TGapDialogSet {
  int32_t Kind = 0;  // 0 tension only, 1 compression only, -1 none
  int32_t LocalX = 0;
  int32_t Active = -1, Inactive = -1;
  float Gap = 0;
  int32_t GeoState = 0, AdaptState = 2;
  int32_t Min = -1, Max = -1, Ratio = -1;
  float GeoGap = -1;  // the lines' length; negative when they differ
};

class TfrmKontakt : public TfrmPara {
 public:
  explicit TfrmKontakt(TComponent* AOwner);

  // --- state, set by the tool before showing ---
  bool Reshown = false;
  bool CountWarned = false;
  uint8_t Mode = 0;  // 0 define, 1 modify
  bool SingleSelection = false;
  TGapDialogSet Def, Mod;
  int32_t WarnCount = 0;
  uint8_t CloseAction = gcaCancel;

  TRadioButton *rbDef = nullptr, *rbMod = nullptr, *rbHuz = nullptr, *rbNyom = nullptr;
  TCheckBox *cbTipus = nullptr, *cbLokx = nullptr, *cbAM = nullptr, *cbIM = nullptr, *cbHezag = nullptr,
            *cbGeo = nullptr, *cbAdapt = nullptr, *cbMA = nullptr;
  TLabel *laAktiv = nullptr, *laAdapt = nullptr, *laPenet = nullptr, *lmLokx = nullptr;
  TTmrCombo *coLokx = nullptr, *co_AM = nullptr, *co_IM = nullptr, *coMin = nullptr, *coMax = nullptr,
            *coAdapt = nullptr;
  TTmrEdit* te_Hezag = nullptr;
  TLabelMertek *lm_AM = nullptr, *lm_IM = nullptr, *lm_Hezag = nullptr, *lmMin = nullptr, *lmMax = nullptr,
               *lm_Adapt = nullptr;
  TButton *btnDefault = nullptr, *btnFelvesz = nullptr;

  // 1 compression only, 0 tension only, -1 none chosen.
  int32_t GetGapKind() const;
  // -1..1: the buttons and the captions of the gap and the penetration.
  void SetGapKind(int32_t kind);
  void EnterDefine();
  void EnterModify();
  void UpdatePickUp();
  void UpdateOk();
  void RestoreDefaults();
  // The highest stiffness a field takes: a round number in its display unit.
  double StiffnessMaximum(const TLabelMertek* field) const;
  // An enabled stiffness above its maximum: the error names the field and
  // the dialog stays; true when every enabled stiffness is acceptable.
  bool ValuesValid();

 private:
  void FormCreate();
  void Shown();
  void Close(uint8_t action);
  void EnterSet(const TGapDialogSet& s, bool modify);
  void GeoClicked();
  void GapFlagClicked();
  void AdaptClicked();
  void MAClicked();
  void KindBoxClicked();
  void ActiveUnderflow();
  // The gap field is editable while its box allows it and the gap is not
  // taken from the geometry.
  void FollowGeometry();
  const TGapDialogSet& Current() const { return Mode == 0 ? Def : Mod; }
};
