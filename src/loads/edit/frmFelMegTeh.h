// The surface load dialogs: a distributed load on surface elements and
// domains (TfrmFelMegTeh) and a load along the edges of surface elements
// (TfrmFelElTeh), one build with its own texts, pictures and unit. Three
// components, the direction (global along the surface, global projected,
// local), define or modify with a tick box per value, overwrite or add, and
// OK, Cancel and pick. The dialog opens from a values record that the tool
// fills and writes the user's choice back into it; it writes nothing into
// the model.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "loads/edit/SurfaceLoadValues.h"
#include "ui/controls/frPara.h"

class TCheckBox;
class TFrameBox;
class TGroupBox;
class TLabel;
class TLabelMertek;
class TPanel;
class TRadioButton;
class TTmrCombo;

class TfrmFelMegTeh : public TfrmPara {
 public:
  static constexpr int32_t kOk = 0, kCancel = 1, kPick = 2;

  TfrmFelMegTeh(TComponent* AOwner, TSurfaceLoadDialogValues& values);

  TRadioButton *rbDef, *rbMod;
  TButton* btnFelvesz;
  TGroupBox* GroupBox1;
  TFrameBox* FrameBox1;
  TGroupBox* gbAdd;
  TRadioButton *rbOverwrite, *rbAdd;
  TGroupBox* gbTipus;
  TLabel* laTipus;
  TRadioButton *rb1, *rb2, *rb3;
  TCheckBox* cbTipus;
  TPanel *Panel2, *PanelMertek1;
  TLabelMertek *lm_qx, *lm_qy, *lm_qz;
  TTmrCombo *co_qx, *co_qy, *co_qz;
  TCheckBox *cb_qx, *cb_qy, *cb_qz;

  // Set by the buttons; the tool shows the dialog again for 2 and 9.
  int32_t ResultCode = kCancel;
  // Set by the tool after each showing: a new showing keeps the fields.
  bool ShownOnce = false;
  bool ModifyMode() const { return modify_; }

  // 0 global along, 1 global projected, 2 local, -1 none on.
  int32_t GetLoadDirection() const;
  void SetDirection(int32_t index);
  bool IsOverwrite() const;
  void SetOverwrite(bool on);

  void SetupDefine();
  void SetupModify();
  void UpdateCaptions();
  void UpdatePickButton();
  void UpdateOKButton();
  void UpdatePicture();
  // A picked load into the fields the mode writes, and its direction when
  // the direction is written.
  void CopyPicked(const TSurfaceLoadPicked& p);
  // The choice into the values record.
  void ReadValues();

  std::array<TLabelMertek*, 3> Fields() const { return {lm_qx, lm_qy, lm_qz}; }
  std::array<TCheckBox*, 3> Boxes() const { return {cb_qx, cb_qy, cb_qz}; }

 protected:
  // What tells the two dialogs apart.
  struct TConstants {
    const char* Name;
    int32_t HelpContext, DialogNumber, CaptionText, AlongText, Quantity;
    const char *GlobalPicture, *LocalPicture;
  };
  TfrmFelMegTeh(TComponent* AOwner, TSurfaceLoadDialogValues& values, const TConstants& constants);

 private:
  void Build();
  void FormCreate();
  void FormShow();
  void SelectItem(TLabelMertek* lm, int32_t index);

  TSurfaceLoadDialogValues& values_;
  TConstants constants_;
  bool modify_ = false;
  bool overwrite_ = false;
  std::array<std::string, 6> captions_;  // global x, y, z, then local
};

class TfrmFelElTeh : public TfrmFelMegTeh {
 public:
  TfrmFelElTeh(TComponent* AOwner, TSurfaceLoadDialogValues& values);
};
