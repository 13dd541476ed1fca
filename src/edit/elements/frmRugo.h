// The spring element dialog: six stiffnesses with optional limit forces and
// moments, which end node starts the local x axis, and how the spring's
// local system is found (global axes, by geometry with a z reference, by
// two references, relative to an element, relative to two nodes), in define
// or modify mode. Only references and nodes that fix a valid system for
// every spring are offered. It never writes the model; the tool reads
// Values() after OK.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/SpringElementEdit.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TGroupBox;
class TKorvDataBase;
class TLabel;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TTmrCombo;

enum TSpringCloseAction : uint8_t {
  rcaOk = 0, rcaCancel = 1, rcaPickUp = 2, rcaPickRefX = 4, rcaPickRefZ = 5, rcaPickElement = 6,
  rcaPickNodeX = 7, rcaPickNodeZ = 8, rcaShowAgain = 9
};

// Where define or modify mode starts.
struct TSpringStart {
  int32_t DirMode = 0;  // dialog direction mode; -1 the springs differ
  int32_t LocalX = 0;   // item of the start choice; -1 none
  int32_t RefX = 0, RefZ = 0;
  std::array<int32_t, kSpringComponents> StiffnessItems{};
  std::array<int32_t, kSpringComponents> LimitItems{-1, -1, -1, -1, -1, -1};
  std::array<int32_t, kSpringComponents> LimitStates{};  // -1 differ, 1 ticked, other unticked
  int32_t ElementOrNodeX = 0, NodeZ = 0;
  int32_t ElementKind = 0;  // 0 line, 1 surface, -1 differ
  int32_t Follow = 0;       // 0, 1, -1 differ
};

// The entities as the dialog works with them.
struct TSpringCurrent {
  int32_t RefX = 0, RefZ = 0, Element = 0, NodeX = 0, NodeZ = 0, ElementKind = 0, Follow = 0;
};

class TfrmRugo : public TfrmPara {
 public:
  explicit TfrmRugo(TComponent* AOwner);

  // --- state ---
  TKorvDataBase* Model = nullptr;  // read for the checks and the entity texts
  bool Reshown = false;
  uint8_t Mode = 0;  // 0 define, 1 modify
  bool SingleSelection = false;
  bool CountWarned = false;
  bool HasReferences = false, HasElements = false, HasNodes = false;
  std::vector<int32_t> RefXNumbers, RefZNumbers;
  std::vector<int32_t> Springs;  // the lines the checks run over
  TSpringStart Def, Mod;
  TSpringCurrent Current;
  int32_t WarnCount = 0;
  uint8_t CloseAction = rcaCancel;

  TRadioButton *rbDef = nullptr, *rbMod = nullptr;
  TPanel* gbTipus = nullptr;
  TLabel *laIrany = nullptr, *laMerevseg = nullptr, *laHatar = nullptr, *la_Lokx = nullptr, *laEx = nullptr,
         *laEz = nullptr;
  TRadioButton *rbGlob = nullptr, *rbGeo = nullptr, *rbRef = nullptr, *rbElem = nullptr, *rbCsp = nullptr;
  std::array<TLabelMertek*, kSpringComponents> Stiffness{}, Limit{};
  std::array<TTmrCombo*, kSpringComponents> StiffnessCombo{}, LimitCombo{};
  std::array<TCheckBox*, kSpringComponents> StiffnessBox{}, LimitBox{};
  TCheckBox *cbLokx = nullptr, *cbRefx = nullptr, *cbRefz = nullptr, *cbEx = nullptr, *cbEz = nullptr,
            *cbFoll = nullptr, *cbFollowGeo = nullptr;
  TTmrCombo *coLokx = nullptr, *coRefx = nullptr, *coRefz = nullptr;
  TButton *btnRefx = nullptr, *btnRefz = nullptr, *btnEx = nullptr, *btnEz = nullptr, *btnFelvesz = nullptr;
  TPanel* pnlMerev = nullptr;
  TFrameBox* FrameBox1 = nullptr;

  // --- operations the tool uses ---
  int32_t GetDirMode() const;  // -1 when no direction is chosen
  void SetDirMode(int32_t mode);
  int32_t IndexOfRefX(int32_t reference) const;  // -1 when not offered
  int32_t IndexOfRefZ(int32_t reference) const;
  void RefreshRefX();
  void RefreshRefZ();
  bool CheckNodeX(int32_t node) const;
  bool CheckNodeZ(int32_t node) const;
  int32_t ChosenRefX() const;  // 0 when none
  int32_t ChosenRefZ() const;
  // The reference can give the local x (z) axis in the direction mode.
  bool RefXQualifies(int32_t mode, int32_t reference) const;
  bool RefZQualifies(int32_t mode, int32_t reference) const;
  void EnterDefine();
  void EnterModify();
  void UpdateOk();
  void UpdateLimits();
  void UpdatePickUp();
  void UpdatePicture();
  // The OK check: false keeps the dialog open on the failing field, with
  // an error box naming the field when its value is above the largest.
  bool ValuesValid();
  // The largest value a stiffness or limit field takes, in internal units.
  static double LargestValue(const TLabelMertek* field);
  // The text of an entity as laEx and laEz show it.
  std::string EntityText(int32_t index, bool node, int32_t elementKind) const;
  TSpringValues Values() const;

 private:
  void FormCreate();
  void Shown();
  void Close(uint8_t action);
  void FillRefX();
  void FillRefZ();
  void FillReferences(TTmrCombo* combo, std::vector<int32_t>& numbers, bool x, bool all);
  // Both reference combos for mode 2; false when one stays empty.
  bool FillBothReferences();
  void RefuseReferences();
  void PlaceRows(int32_t mode);
  void SetCaptions(bool global);
  void ShowEntities();
  void LimitClicked(size_t k);
  int32_t StartItem() const;
  std::vector<TControl*> refXRow_, refZRow_, entityXRow_, entityZRow_, followRow_;
  bool settingMode_ = false;
  // UpdateLimits runs: the handlers it sets off wait.
  bool updating_ = false;
};
