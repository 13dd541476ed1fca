// The bar element dialog: kind (truss, beam, rib), material, section,
// local x direction and z reference of the selected lines, with the kind's
// own property (truss nonlinearity and force limit, beam end releases
// through the releases dialog, rib eccentricity), in define or modify mode.
// It never writes the model; the tool reads the controls after the last
// show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/BarElementEdit.h"
#include "edit/elements/LibraryButtons.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TSpeedButton;
class TLabel;
class TLabelMertek;
class TRadioButton;
class TTmrCombo;
class TfrmCsuklok;
struct TReferenceItem;

enum TBarCloseAction : uint8_t { bcaOk = 0, bcaCancel = 1, bcaPickUp = 2, bcaPickRef = 5 };

class TfrmRud : public TfrmPara {
 public:
  explicit TfrmRud(TComponent* AOwner);

  // --- state, set by the tool before showing ---
  uint8_t Mode = 1;  // 0 define, 1 modify
  bool Reshown = false;
  bool RibOnly = false;
  bool SingleSelection = false;
  uint8_t CloseAction = bcaCancel;
  // Selected lines of rigid bodies, left as they are; told once per run.
  int32_t WarnCount = 0;
  bool CountWarned = false;
  std::array<bool, 3> KindAllowed{true, true, true};
  int32_t DefMaterial = -1, DefSection = -1, DefLocalX = 2, DefKind = 1;
  int32_t ModMaterial = -1, ModSection = -1, ModLocalX = -1, ModKind = -1;
  int32_t RefValue = 0;
  std::string DefStartCode = "000000", DefEndCode = "000000";
  std::array<std::string, 8> ModCodes;  // start codes of sets 0..3, then end codes
  std::array<double, 8> ReleaseValues{};  // as TBarValues::ReleaseValues; -1 where the beams differ
  // The beams' stiffnesses and limit moments as ReleaseValues, for each
  // local x choice as ModCodes (set 0 as the beams run now); -1 where the
  // beams differ, -2 where there is no beam.
  std::array<std::array<double, 8>, 4> ReleaseSets{};
  std::vector<TReferenceItem> RefItems;
  bool HasLineElements = false;
  std::array<bool, 2> EccAllowed{true, true};  // define, modify
  int32_t NonlinearState = 0;  // 0 unticked, 1 ticked, -1 greyed
  int32_t TensionState = -1;   // 1 tension, 0 compression, -1 neither
  // The force limit box: 0 unticked, 1 ticked, 2 greyed (the trusses' limits
  // differ; only then may the box be greyed). Follows the user's clicks.
  uint8_t LimitState = 0;

  TRadioButton *rbDef = nullptr, *rbMod = nullptr, *rbRacs = nullptr, *rbRud = nullptr, *rbBorda = nullptr;
  TCheckBox *cbAnyag = nullptr, *cbSzelv = nullptr, *cbLokx = nullptr, *cbRefz = nullptr, *cbMore = nullptr;
  TTmrCombo *coAnyag = nullptr, *coSzelv = nullptr, *coLokx = nullptr, *coRefz = nullptr;
  TButton *btnRefz = nullptr, *btnFelvesz = nullptr, *btnBeall = nullptr;
  TCheckBox *cbNonlinear = nullptr, *cbHatar = nullptr;
  TRadioButton *rbHuzas = nullptr, *rbNyomas = nullptr;
  TLabelMertek *lmNhatar = nullptr, *lmExc = nullptr;
  TLabel* laCodes = nullptr;
  TfrmCsuklok* frmCsuklok = nullptr;
  // The picture of the kind and reference mode, with the marks of the local x direction.
  TFrameBox* FrameBox1 = nullptr;
  TSpeedButton *btnAnyagtar = nullptr, *btnSzelvenytar = nullptr, *btnUjSzelv = nullptr;
  // The model's names after an import, set by the tool.
  TModelNames ModelMaterialNames, ModelSectionNames;

  std::string StartCode, EndCode;

  int32_t GetElementKind() const;
  void SetElementKind(int32_t kind);
  void EnterDefine();
  void EnterModify();
  void ShowKindPanel();
  // Opens the releases dialog on the codes; OK takes its codes and values.
  void EditReleases();
  // The releases dialog's stiffnesses and limit moments (as ReleaseValues;
  // -1, where the beams differ, leaves its field empty and a limit's box
  // ticked; -2, no beam, leaves the field as it is) and ReleaseValues
  // become the values (-1 for both).
  void ShowReleaseValues(const std::array<double, 8>& values);
  // The picture of the kind and the z reference's mode (automatic, point, vector).
  void UpdatePicture();
  // OK is offered only for input the tool can write: the material and
  // section where they apply, then the kind's own property. With no kind
  // chosen OK keeps its state.
  void UpdateOk();
  // Where the marks of the local x direction sit on the picture.
  static constexpr int kStartMarkX = 46, kStartMarkY = 33, kEndMarkX = 80, kEndMarkY = 68;
  // What the controls say (materials and sections: the model's names in
  // table order).
  TBarValues Values(const std::vector<std::string>& materials, const std::vector<std::string>& sections) const;

 private:
  void FormCreate();
  void Shown();
  void Close(uint8_t action);
  void ShowCodes();
  void ShowLimitState();
  // Picking up properties needs an element to pick and a property to take.
  void UpdatePickUp();
  void FrameBox1Painted();
  void TakeImported(int32_t index, const TModelNames& names, TComboBox* combo, TCheckBox* box);
  std::vector<TControl*> trussControls_, beamControls_, ribControls_;
  // The truss controls follow the nonlinearity box (no choice made for the user).
  TNotifyEvent followNonlinear_;
};
