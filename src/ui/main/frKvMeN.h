// The form of the program's message, question and input boxes: a title, a
// message, an icon with a coloured strip and divider for the kind of box,
// and a row of buttons of which only the asked ones are placed. The boxes
// have no title bar and are dragged by any free spot.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frDefaul.h"

// The button set of a box (bits), in the order the buttons are placed from
// the right.
constexpr uint16_t kBtnYes = 0x01;
constexpr uint16_t kBtnNo = 0x02;
constexpr uint16_t kBtnOK = 0x04;
constexpr uint16_t kBtnCancel = 0x08;
constexpr uint16_t kBtnExit = 0x10;
constexpr uint16_t kBtnContinue = 0x40;
constexpr uint16_t kBtnAll = 0x80;

// The modal result of "save under another name" in the save question.
constexpr TModalResult mrSaveAs = 4;

// Icon numbers of the boxes' pictures.
enum TBoxIcon : int32_t {
  biWarning = 0, biError = 1, biQuestion = 2, biInformation = 3, biInput = 4, biCriticalQuestion = 5
};

// Draws icon number n (32 x 32) with its top left corner at (x, y).
void DrawBoxIcon(TCanvas& canvas, int32_t n, int32_t x, int32_t y);

// Puts button at (x, y), moves x left by its width and 8; when the button
// begins left of leftmost, the next one starts a new row at startX.
void PlaceButton(TControl* button, int32_t& x, int32_t& y, int32_t startX, int32_t leftmost);

class TfrmKvMeN : public TfrmDefault {
 public:
  explicit TfrmKvMeN(TComponent* AOwner);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void EditChange(TObject* Sender);

  // Icon and colour of the strip and the divider: 0 and 1 red, 2 green,
  // 3 navy, 4 teal; other numbers keep the colour.
  void SetKind(int32_t icon);
  // With the flag, OK is enabled only while every edit holds text.
  void SetRequireAll(bool v);
  bool AllFieldsFilled() const;
  int32_t Icon() const { return icon_; }

  // Places the buttons of the set from the right, starting at (x, y);
  // answers the top of the lowest button placed (y when none).
  int32_t PlaceButtons(uint16_t set, int32_t x, int32_t y, int32_t leftmost);
  // The shown button of the set bit, or nullptr.
  TButton* ButtonOf(uint16_t bit) const;
  // The button that takes the keyboard focus when the box shows.
  TButton* FocusButton = nullptr;

  TShape* shKeret;
  TShape* laOszto;
  TPaintBox* imIcon;
  TLabel* laCim;
  TLabel* laUzenet;
  TButton* btnCancel;
  TButton* btnOK;
  TButton* btnNem;
  TButton* btnIgen;
  TButton* btnKilep;
  TButton* btnIgnore;
  TButton* btnMind;
  TBitBtn* BitBtn1;
  // The fields of an input box, in the order of their specifications.
  std::vector<TControl*> Fields;

 private:
  int32_t icon_ = 0;
  bool requireAll_ = false;
};

// The close button of the boxes: a small cross in the top right corner.
TBitBtn* MakeCloseButton(TForm* form, int32_t clientWidth);
// A press on the free area of a box moves the box with the mouse.
void DragByClientArea(TForm* form);
