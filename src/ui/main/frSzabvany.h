// The design code dialog: the nine codes, sorted by their names, each with
// its icon. Confirming another code converts the model's code-dependent
// data as one undoable step; OK on the current code, or Cancel, changes
// nothing and records nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/frPara.h"

class TCanvas;
class TKorvDataBase;

constexpr int32_t kSzabvanyHelpContext = 122;
constexpr int32_t kCodeIconSize = 16;

// The icon of a code: a badge in the code's colour with its letter.
void DrawCodeIcon(TCanvas& c, int32_t x, int32_t y, int32_t codeId);

// What a confirmed change asks of the program around the model's own
// conversion: before (the running task ends) and after (pages and views
// follow the new code).
struct TDesignCodeChangeHooks {
  std::function<void()> Before;
  std::function<void()> After;
};

class TfrmSzabvany : public TfrmPara {
 public:
  TfrmSzabvany(TComponent* AOwner, TKorvDataBase& db, TDesignCodeChangeHooks hooks = {});

  TLabel* laCurrent;
  TPaintBox* PaintBox1;
  TListBox* lbSzabvany;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void lbSzabvanyClick(TObject* Sender);
  void lbSzabvanyDblClick(TObject* Sender);
  void lbSzabvanyDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void PaintBox1Paint(TObject* Sender);
  void UpdateTitle();

  // The code of the selected entry; the current code when none is.
  int32_t SelectedCode() const;
  void SelectCode(int32_t codeId);
  bool HasCodeLoadData() const { return hasCodeData_; }

 private:
  TKorvDataBase& db_;
  TDesignCodeChangeHooks hooks_;
  std::string currentName_;
  bool hasCodeData_ = false;
};
