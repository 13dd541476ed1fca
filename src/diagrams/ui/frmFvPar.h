// The parameters dialog of the nonlinear function diagram: one or two x-y
// curves, each axis a result component and the node (and element) whose
// result it follows. The dialog does not pick: a node button closes it with
// a pick request, and whoever shows it hands the pick result in before the
// next showing. What it decides lives in TFvParState.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "diagrams/FunctionParams.h"
#include "diagrams/FunctionPick.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TGroupBox;
class TKorvDataBase;
class TLabel;
class TStructCombo;

// What the combos offer: the model's components of the active view's case.
struct TFvParView {
  uint8_t AnalysisKind = 2;
  uint8_t CaseKind = 0;
  int32_t CaseId = 1;
  int32_t Component = 1;
};

class TfrmFvPar : public TfrmPara {
 public:
  static constexpr int32_t kTextCaption = 4117, kTextAxisComponent = 4119, kTextFunction1 = 4126,
                           kTextFunction2 = 4127, kTextLoadFactor = 4128, kTextIncrement = 4129,
                           kTextSameTitle = 4130, kTextSame1 = 4131, kTextSame2 = 4132, kTextNode = 2217;
  // DialogState.
  static constexpr uint8_t kStateOk = 0, kStateCancel = 1, kStatePick = 2;
  // The modal result of a node button.
  static constexpr int kPickResult = mrRetry;

  TfrmFvPar(TComponent* AOwner, TKorvDataBase& db, const TFvParView& view);

  // --- controls, by axis X1, Y1, X2, Y2 ---
  TGroupBox *gbFgv1, *gbFgv2;
  std::array<TStructCombo*, 4> scKomp{};
  std::array<TButton*, 4> btCsp{};
  std::array<TLabel*, 4> lbKomp{}, lbCsp{}, lbElem{};
  TCheckBox *cbFgv1, *cbFgv2;
  TLabel *lax1y1, *lax2y2;

  // --- fields ---
  TFvParState State;
  // The axis whose pick is asked for or handed back: 'a' X1, 'b' Y1, 'c'
  // X2, 'd' Y2; and the component of that axis at the request.
  char PickSlot = 0;
  int32_t PickComponent = 0;
  TFunctionPickResult Picked;
  uint8_t DialogState = kStateCancel;
  char ShownSlot = 0;
  int32_t SavedFunctionChoice = 0;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // The axis's combo closed: its component taken; true when its function
  // now follows the same result on both axes (told unless tell is false).
  bool ComponentCloseUp(int32_t axis, bool tell = true);
  void NodeButtonClick(int32_t axis);
  void btnOKClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void FunctionBoxClick(int32_t function);
  void UpdateControls();

  // The remembered choices of the diagram into the dialog before a plain
  // showing: each axis's pick and the components chosen last. Choices of
  // another model, or of results since replaced, are forgotten first, and a
  // pick the model no longer has is not taken.
  void TakeChoices(TNonlinearCurves& curves);
  // The same from choices already checked against the model.
  void TakeChoices(const std::array<TCurveAxisChoice, 4>& saved);
  // The pick result into the dialog before the showing that follows it.
  void TakePick(const TFunctionPickResult& pick, char slot);
  void TakePick(const TCurveAxisChoice& pick, char slot);

 private:
  void FillCombo(int32_t axis);
  void ShowPickLabels(int32_t axis);
  TKorvDataBase& db_;
  TFvParView view_;
};
