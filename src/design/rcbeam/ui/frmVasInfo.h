// The reinforcement parameters of one surface element as a small modal list
// of names and values, opened beside the value window's parameters button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/properties/DBVasParObj.h"
#include "platform/vcl/Buttons.h"
#include "ui/controls/frDefaul.h"

class TKorvDataBase;
class TTabList;

// The list's lines for record r under the model's design code: a label, " :|"
// and a name, or " =|" and a quantity; a line ending in "|" is a heading.
std::vector<std::string> VasInfoLines(const TKorvDataBase& db, const TReinforcementParamRec& r);

struct TVasInfoPlace {
  int32_t Left, Top;
};
// Where a window of width w and height h goes for the point (x, y): at x, or
// 10 pixels before the right edge of a screen screenWidth wide when it would
// leave it; above the point with 5 pixels between, or 30 below it when it
// would leave the screen at the top.
TVasInfoPlace VasInfoPlacement(int32_t x, int32_t y, int32_t w, int32_t h, int32_t screenWidth);

class TfrmVasInfo : public TfrmDefault {
 public:
  TfrmVasInfo(TComponent* AOwner, TKorvDataBase* model);

  int32_t Surface = 1;
  int32_t PosX = 0, PosY = 0;  // the screen point the window is placed by

  TTabList* tlVasParams = nullptr;
  TButton* btOK = nullptr;

  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  // Fills the list and sizes and places the window (what showing it does).
  void Prepare();

 private:
  TKorvDataBase* model_;
};

// The value window's parameters button: the window for the surface element at
// the screen point (x, y), modal, freed on return.
void ShowVasInfo(TComponent* owner, int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height);
// Makes the value window's parameters button open it.
void InstallVasInfoWindow();
