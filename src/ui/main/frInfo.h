// The model information window: the model's name, its overall size and a list
// of facts (file version, results, file sizes, times, entity counts). A hint
// over the name shows the model's header lines; over a row that stands for
// named items it lists their names. The rows come from ModelInfo.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frDefaul.h"
#include "ui/main/ModelInfo.h"

class TKorvDataBase;

constexpr int32_t kInfoFormNumber = 9;

class TfrmInfo : public TfrmDefault {
 public:
  // model: the active view's model, read when the window shows.
  TfrmInfo(TComponent* AOwner, TKorvDataBase* model);
  ~TfrmInfo() override;

  TPanel* Panel1;
  TLabel* stNev;
  TImage* imIcon;
  TPanel* laOszto;
  TListBox* lbInfo;
  TLabel* laMeret0;
  TLabel* laMeret;
  TButton* btnOK;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void LBDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  // The window's hint event, in place of the application's while it exists.
  void ShowHint(std::string& HintStr, bool& CanShow, THintInfo& HintInfo);

  // The window moves when dragged by any free spot, as by its caption.
  void FreeSpotMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FreeSpotMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FreeSpotMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  void Fill();
  const std::string& HeaderText() const { return header_; }
  const TModelInfoRows& Rows() const { return rows_; }

 private:
  TKorvDataBase* model_;
  TShowHintEvent savedHintEvent_;
  int savedShortPause_ = 0;
  bool hooked_ = false;
  std::string header_;
  TModelInfoFacts facts_;
  TModelInfoRows rows_;
  bool dragging_ = false;
  TPoint dragFrom_{};
};
