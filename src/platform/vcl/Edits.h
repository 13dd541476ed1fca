// Text boxes: one-line edits, memos, spin edits and the date picker.
#pragma once

#include "platform/vcl/Control.h"
#include "platform/vcl/ItemStrings.h"

#include <memory>

enum class TCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };
enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);
  std::string Caption() const override;
  void SetCaption(const std::string& s) override;
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  TCharCase CharCase = TCharCase::ecNormal;
  bool Modified = false;
  int SelStart() const;
  void SetSelStart(int i);
  int SelLength() const;
  void SetSelLength(int n);
  std::string SelText() const;
  void SelectAll();
  void Clear() { SetCaption(""); }
  bool AutoSelect = true;
  TNotifyEvent OnChange;

 protected:
  void Change();
  int maxLength_ = 0;
  bool readOnly_ = false;
  char passwordChar_ = 0;
  bool setting_ = false;
};

class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;
  TStrings* Lines() const { return lines_.get(); }
  std::string Caption() const override;
  void SetCaption(const std::string& s) override;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool WantReturns = true;
  bool WantTabs = false;
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s);
  int MaxLength = 0;
  bool Modified = false;
  void Clear() { lines_->Clear(); }
  void SelectAll();
  TNotifyEvent OnChange;

 protected:
  bool WantsKey(WORD key) const override { return (key == VK_RETURN && WantReturns) || (key == VK_TAB && WantTabs); }
  void PullText();
  std::unique_ptr<TItemStrings> lines_;
  bool readOnly_ = false;
  bool wordWrap_ = true;
  TScrollStyle scrollBars_ = TScrollStyle::ssNone;
  bool setting_ = false;
};

class TSpinEdit : public TWinControl {
 public:
  explicit TSpinEdit(TComponent* AOwner);
  int Value() const;
  void SetValue(int v);
  int MinValue() const { return min_; }
  void SetMinValue(int v);
  int MaxValue() const { return max_; }
  void SetMaxValue(int v);
  int Increment() const { return increment_; }
  void SetIncrement(int v);
  std::string Caption() const override;
  void SetCaption(const std::string& s) override;
  TNotifyEvent OnChange;

 private:
  void ApplyRange();
  int min_ = 0, max_ = 0, increment_ = 1;
  bool setting_ = false;
};

// Days since 30 December 1899, time as the fraction of a day.
using TDateTime = double;
TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime d, int& year, int& month, int& day);

class TDateTimePicker : public TWinControl {
 public:
  explicit TDateTimePicker(TComponent* AOwner);
  TDateTime Date() const;
  void SetDate(TDateTime d);
  TDateTime MinDate = 0;
  TDateTime MaxDate = 0;
  TNotifyEvent OnChange;

 private:
  bool setting_ = false;
};
