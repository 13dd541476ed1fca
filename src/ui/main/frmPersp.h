// The perspective window: floats over the view desktop and sets the active
// view's three rotation angles, its viewing distance, its projection and
// axis direction, and keeps the model's named perspectives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/Messages.h"
#include "ui/controls/Floatfrm.h"

class TComboBox;
class TKorvDataBase;
class TLabel;
class TModellViewDesktop;
class TSpinEdit;
class TTimer;
class TTrackBar;
class TViewData;
class TPerspectiveEdits;

class TfrmPerspective : public TFloatingForm {
 public:
  explicit TfrmPerspective(TComponent* AOwner);
  ~TfrmPerspective() override;

  TSpinEdit* seH;
  TSpinEdit* seV;
  TSpinEdit* seP;
  TLabel* Label1;
  TTrackBar* tbTav;
  TComboBox* coPersp;
  TSpeedButton* btnAddPersp;
  TSpeedButton* btnDelPersp;
  TSpeedButton* btnPersp;
  TSpeedButton* btnAxo;
  TSpeedButton* btnXZY;
  TSpeedButton* btnXYZ;
  TSpeedButton* btnYZX;
  // Applies a typed angle 2000 ms after the last change of its edit.
  TTimer* AngleTimer;

  // The view the window works on and the model whose perspectives it keeps;
  // the window shows nothing of a view while it has none.
  void SetView(TViewData* view, TKorvDataBase* model);
  // Shows the window over the desktop for its active view: the view takes the
  // focus whenever the mouse enters it and is put into its rotate mode.
  void Open(TModellViewDesktop* desktop);
  // The idle update: the window follows the desktop's active view and shows
  // its state (the angle edit being typed in keeps its text).
  void Follow();
  // The distance range of the slider.
  void SetDistanceRange(double dmin, double dmax);
  // The controls show the view's state.
  void RefreshControls();
  void FillNames();

  // The angle edit's text applied (on leaving it or Enter); a bad text is
  // refused with a message and the edit shows the view's angle again.
  void AngleEdited(int32_t which);
  void btnAddPerspClick(TObject* Sender);
  void btnDelPerspClick(TObject* Sender);
  void coPerspClick(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  // With the setting "DragWireframe" on, the view paints its reduced picture
  // while the distance slider is held down with the left button.
  void tbTavMouseDown(TMouseButton button);
  void tbTavMouseUp(TMouseButton button);
  // The default place: centred across the desktop, 3 pixels below its top.
  void CenterOnScreen() override;


 private:
  void AfterAction();
  TSpinEdit* AngleEdit(int32_t which) const;

  TModellViewDesktop* desktop_ = nullptr;
  TViewData* view_ = nullptr;
  TKorvDataBase* model_ = nullptr;
  std::unique_ptr<TPerspectiveEdits> edits_;
  double dmin_ = 1.0, dmax_ = 10.0;
  bool refreshing_ = false;
  int32_t pendingAngle_ = -1;
  bool navigating_ = false;
};
