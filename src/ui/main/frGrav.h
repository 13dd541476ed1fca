// The gravity dialog: the direction of gravity along one of the six axis
// directions and the gravitational acceleration g that self-weight and
// mass loads use. OK sets both as one undoable step; the model views are
// told to redraw on every close.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/vcl/Buttons.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/frPara.h"

class TKorvDataBase;

constexpr int32_t kGravHelpContext = 264;

class TfrmGrav : public TfrmPara {
 public:
  // refresh: the model views redraw.
  TfrmGrav(TComponent* AOwner, TKorvDataBase& db, std::function<void()> refresh);

  TLabel* laIrany;
  TLabel* laAllando;
  TRadioButton* rbxpoz;
  TRadioButton* rbypoz;
  TRadioButton* rbzpoz;
  TRadioButton* rbxneg;
  TRadioButton* rbyneg;
  TRadioButton* rbzneg;
  TLabelMertek* la_g;
  TTmrEdit* te_g;

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // The checked button (nullptr: none).
  TRadioButton* Checked() const;

 private:
  std::array<TRadioButton*, 6> buttons_{};
  TKorvDataBase& db_;
  std::function<void()> refresh_;
};
