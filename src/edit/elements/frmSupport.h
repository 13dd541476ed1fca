// The support dialog of the nodal, line and surface support tools: one
// page per tool (nodal: six components and four types; line: six
// components and three types; surface: three components), define or
// modify mode, each component's stiffness, behaviour (both ways,
// compression only, tension only) and limit, the pick of an existing
// support's values, the pick of a reference (nodal page) and the stiffness
// calculator. It never writes the model: the tool fills State before
// showing it and reads Values() after OK; State.Choice says how it closed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "edit/elements/SupportValues.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TKorvDataBase;
class TControl;
class TLabel;
class TLabelMertek;
class TMertekObj;
class TRadioButton;
class TSpeedButton;
class TTmrCombo;

class TfrmSupport : public TfrmPara {
 public:
  explicit TfrmSupport(TComponent* AOwner);
  ~TfrmSupport() override;

  TSupportDialogState State;
  // The model the calculator takes its materials and sections from.
  TKorvDataBase* Model = nullptr;

  // --- operations the tools call ---
  // Shows the page's group, sets its quantities and component count.
  void SetPage(uint8_t page);
  // Nodal: 0 global, 1 reference direction, 2 relative to bar, 3 relative
  // to edge; line: 0 global, 1 relative to bar (bed), 2 relative to edge;
  // surface: 0. -1 when no radio is selected.
  int32_t GetType() const;
  void SetType(int32_t type);
  // Define (0) or modify (1), as the radios would switch it.
  void SetMode(uint8_t mode);
  void SetModeEnabled(bool define, bool modify);
  bool ModeEnabled(uint8_t mode) const;

  // Components 1..6 (surface 1..3).
  TLabelMertek* StiffnessField(int32_t c) const;
  TLabelMertek* LimitField(int32_t c) const;
  bool IsComponentTicked(int32_t c) const;
  void SetComponentTicked(int32_t c, bool ticked);
  bool IsLimitTicked(int32_t c) const;
  void SetLimitTicked(int32_t c, bool ticked);
  // -1 when the nonlinear box is off or the bar hidden; else 1 both ways,
  // 2 compression only, 3 tension only.
  int32_t GetBehaviour(int32_t c) const;
  void SetBehaviour(int32_t c, int32_t code);
  // The value's item of the field's list (added when missing) is selected.
  void SelectStiffness(int32_t c, double value);
  void SelectLimit(int32_t c, double value);  // 0 or less clears the field
  void SetStiffnessValues(const std::array<double, 6>& values);
  bool ModifyNonlinearTicked() const;
  bool NonlinearTicked() const;
  void SetNonlinearTicked(bool ticked);
  bool TypeTicked() const;  // the box that changes the type (modify mode)

  // Nodal page reference.
  bool ReferenceTicked() const;
  bool ReferenceVisible() const;
  bool ReferenceButtonEnabled() const;
  int32_t ReferenceItem() const;
  void SelectReferenceItem(int32_t item);

  // Line page: the value lists of the current type into the fields.
  void SetLineValueLists();
  // The fields as the apply step reads them.
  TSupportDialogValues Values() const;
  // The value check of OK: false leaves the focus on the failing field
  // (with the error box when its text is not empty).
  bool ValuesValid();
  // The largest stiffness a field of the component accepts, in internal units.
  double StiffnessMaximum(int32_t c) const;
  // The picture index of the component's behaviour box (-1: none).
  int32_t PictureIndex(int32_t c) const;
  // The nodal/line/surface page picture shown.
  int32_t PageImage() const;

  // Shows the stiffness calculator; OK writes its six values into the fields.
  void RunCalculator();

  void InitDefine();
  void InitModify();
  void UpdateForType();
  void UpdateComponent(int32_t c);
  void UpdateBehaviourEnabled();
  void UpdatePicture(int32_t c);
  void UpdateNonlinearGroup();
  void UpdateNonlinearLabels();
  void UpdatePickButton();
  void UpdateOK();
  void UpdateTypeRadios();
  bool InitialNonlinear() const;

  // The page's controls of the component's behaviour: its picture box and
  // its three buttons (both ways, compression only, tension only).
  TControl* BehaviourFrame(int32_t c) const;
  TControl* BehaviourBar(int32_t c) const;
  TSpeedButton* BehaviourButton(int32_t c, int32_t code) const;
  TCheckBox* ModifyNonlinearBox() const;
  TCheckBox* NonlinearBox() const;
  TCheckBox* TypeBox() const;
  TRadioButton* TypeRadio(int32_t type) const;
  TCheckBox* cbRefx = nullptr;
  // Shows the calculator; null: the real modal one.
  static std::function<bool(bool column, bool global, std::array<double, 6>& values)>& CalculatorHook();

  TRadioButton *rbDef = nullptr, *rbMod = nullptr;
  TButton *btnFelvesz = nullptr, *btnSzamitas = nullptr, *btnRefx = nullptr;
  TTmrCombo* coRefx = nullptr;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  void FormCreate();
  void Shown();
  void AfterShow();
  void Close(uint8_t choice);
  void FillLists();
  bool ComponentShown(int32_t c) const;
  double StiffnessOf(int32_t c) const;
  TMertekObj* StiffnessQuantity(int32_t c) const;
};
