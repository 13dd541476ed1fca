// Push buttons, speed buttons, check boxes and radio buttons.
#pragma once

#include "platform/vcl/Control.h"

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  void SetCaption(const std::string& s) override;
  // Enter on the form clicks the default button, Esc the cancel button.
  bool Default = false;
  bool Cancel = false;
  // Clicking sets the form's modal result to this value when it is not 0.
  int ModalResult = 0;
  void Click() override;

 protected:
  bool WantsChars() const override { return false; }
};

// A button with a picture; the picture is a file name until bitmaps reach it.
enum class TBitBtnKind : uint8_t { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* AOwner);
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind k);
  void SetGlyphFile(const std::string& fileName);

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
};

// A flat button that may stay down; buttons of one group index are down one
// at a time.
class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  void SetCaption(const std::string& s) override;
  bool Down() const { return down_; }
  void SetDown(bool v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int g);
  bool AllowAllUp = false;
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  void SetGlyphFile(const std::string& fileName);
  const std::string& GlyphFile() const { return glyphFile_; }
  void Click() override;
  // Held down by the mouse at the moment.
  bool Pressed() const;
  // The mouse is over the button, as its hover look shows; a mouse-leave
  // message takes the look away.
  bool MouseInControl() const { return mouseInControl_; }

 protected:
  void WndProc(TMessage& msg) override;

 private:
  bool down_ = false;
  int groupIndex_ = 0;
  bool flat_ = false;
  bool mouseInControl_ = false;
  std::string glyphFile_;
};

enum class TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  void SetCaption(const std::string& s) override;
  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  void SetChecked(bool v) { SetState(v ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  // Setting the state by code runs OnClick, as a click would.
  void SetState(TCheckBoxState s);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool v);

 protected:
  bool WantsChars() const override { return false; }

 private:
  void Toggled();
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
  bool allowGrayed_ = false;
  bool setting_ = false;
};

class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* AOwner);
  void SetCaption(const std::string& s) override;
  bool Checked() const { return checked_; }
  // Checking one unchecks the other radio buttons of the same parent.
  void SetChecked(bool v);

 protected:
  bool WantsChars() const override { return false; }

 private:
  bool checked_ = false;
  bool setting_ = false;
};
