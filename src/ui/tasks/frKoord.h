// The coordinate window: floats at the lower right of the model views,
// shows the cursor's point in Cartesian and cylindrical or spherical
// coordinates and takes typed ones. What it knows and does lives in its
// TKoordObj; the window shows the texts and passes the keys.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/settings/IniFile.h"
#include "ui/controls/Floatfrm.h"
#include "ui/tasks/KoordObj.h"

class TBevel;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TTmrEdit;
class TWinControl;

class TfrmKoord : public TFloatingForm, public TKoordDisplay {
 public:
  explicit TfrmKoord(TComponent* AOwner);
  ~TfrmKoord() override;

  TSpeedButton* btnXYZ;   // down: the Cartesian group is relative
  TSpeedButton* btnAlfa;  // down: the polar group is relative
  TLabel *lbX, *lbY, *lbZ, *lbL, *lbHengR, *lbAlfa, *lbh, *lbGombR, *lbBeta;
  TLabel *lb_dx, *lb_dy, *lb_dz, *lb_dL, *lb_dHengR, *lb_da, *lb_dh, *lb_dGombR, *lb_dBeta;
  TBevel* Bevel1;
  TTmrEdit *edX, *edY, *edZ, *edL, *edHengR, *edAlfa, *edh, *edGombR, *edBeta;
  TPopupMenu* pmKoord;
  TMenuItem* Kikapcs1;
  TMenuItem* GridKurzor1;

  TKoordObj& Koord() { return *koord_; }
  // While a field has the keyboard, Delete edits it: the main window's
  // Delete shortcuts are suspended (true) and given back (false).
  std::function<void(bool suspend)> OnSuspendDeleteShortcuts;
  // The edit of a field number (1-9), nullptr for another.
  TTmrEdit* Field(int32_t field) const;

  void btnXYZClick(TObject* Sender);
  void btnAlfaClick(TObject* Sender);
  void Kikapcs1Click(TObject* Sender);
  void SetWindowFont(const TFontSetting& font);
  void ArrangeControls();
  void UpdateCaptions();
  // The section plane of a cross-section: plain coordinates in the
  // cross-section length unit, relative fields, the X and h fields out of use.
  void InitSectionPlaneFields();
  // The inherited captions, then the X, Y and Z labels with the length unit.
  void UpdateSectionPlaneCaptions();
  // The default place: the lower right corner of the parent, 4 pixels and
  // the scroll bar's width inside.
  void PlaceDefault();
  // The window state stored with the model; a place off the parent is
  // brought inside.
  void GetWindowState(TCoordWindowState& state);
  void SetWindowState(const TCoordWindowState& state);

  // --- what the object shows ---
  void ShowFields() override;
  void Arrange() override;
  void ShowLock(int32_t field, bool locked) override;
  void ShowEditable() override;
  void OriginMark(bool draw) override;
  void FocusActiveView() override;
  void FocusField(int32_t field) override;

  void GetAllowedRect(TRect& r) override;

 private:
  void FieldKeyDown(int32_t field, WORD& key, TShiftState shift);
  void FieldOtherKey(int32_t field, char32_t key);
  void SuspendDeleteShortcuts(bool suspend);

  std::unique_ptr<TKoordObj> koord_;
  std::array<TTmrEdit*, 9> fields_{};
  std::array<TLabel*, 9> labels_{};
  std::array<TLabel*, 9> marks_{};
  bool showing_ = false;
  bool deleteSuspended_ = false;
};
