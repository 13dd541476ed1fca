// The surface element and domain dialog: element type, material, thickness
// and the references of the local x and z axes, in define mode (everything
// to every selected element or domain) or modify mode (only the ticked
// properties). It never writes the model: its buttons for picking close it
// with their action, and the tool reads the controls after the last show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/LibraryButtons.h"
#include "edit/elements/SurfaceElementEdit.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TSpeedButton;
class TLabel;
class TLabelMertek;
class TRadioButton;
class TRadioGroup;
class TTmrCombo;
struct TReferenceItem;

enum TSurfaceCloseAction : uint8_t { scaOk = 0, scaCancel = 1, scaPickUp = 2, scaPickX = 4, scaPickZ = 5 };

class TfrmFelulet : public TfrmPara {
 public:
  explicit TfrmFelulet(TComponent* AOwner);

  // --- state, set by the tool before showing (starred in the comments: also by the dialog) ---
  uint8_t Mode = 1;  // * 0 define, 1 modify
  bool Reshown = false;
  bool SingleSelection = false;
  bool CountWarned = false;  // *
  uint8_t CloseAction = scaCancel;  // *
  int32_t DefMaterial = -1, DefThickItem = -1;
  int32_t RefXValue = 0, RefZValue = 0;
  int32_t ModMaterial = -1, ModThickItem = -1;
  int32_t WarnCount = 0;
  bool HasSurfaceElements = false;
  bool DomainMode = false;
  bool AllPlanar = true;
  // The reference items of each scope (define, modify), filled by the tool.
  std::vector<TReferenceItem> DefineRefX, DefineRefZ, ModifyRefX, ModifyRefZ;

  TRadioButton *rbDef = nullptr, *rbMod = nullptr;
  TLabel* laTipus = nullptr;
  TRadioGroup* rgTipus = nullptr;
  TCheckBox *cbTipus = nullptr, *cbAnyag = nullptr, *cbVastagsag = nullptr, *cbRefx = nullptr, *cbRefz = nullptr;
  TLabel* lmAnyag = nullptr;
  TTmrCombo* coAnyag = nullptr;
  TLabelMertek* lmVast = nullptr;
  TTmrCombo* coVast = nullptr;
  TTmrCombo *coRefx = nullptr, *coRefz = nullptr;
  TButton *btnRefx = nullptr, *btnRefz = nullptr, *btnFelvesz = nullptr;
  TSpeedButton* btnAnyagtar = nullptr;
  // The pictures of the element type and of the two references' kinds.
  TFrameBox *FrameBox1 = nullptr, *FrameBox2 = nullptr;
  // The model's material names after an import, set by the tool.
  TModelNames ModelMaterialNames;

  void EnterDefine();
  void EnterModify();
  void UpdatePickUp();
  void UpdateOk();
  void UpdatePictures();
  // Selects the item of the combo whose value is the reference; false when none.
  static bool SelectReference(TTmrCombo* combo, int32_t reference);
  // What the controls say, for the apply step (materials: the model's
  // names in table order).
  TSurfaceValues Values(const std::vector<std::string>& materials) const;

 private:
  void FormCreate();
  void Shown();
  void FillReferences(TTmrCombo* combo, const std::vector<TReferenceItem>& items);
  void FollowBox(TCheckBox* box, TControl* a, TControl* b);
  void Close(uint8_t action);
};
