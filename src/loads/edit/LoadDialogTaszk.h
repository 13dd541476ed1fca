// A load tool that runs its work through one modal dialog of its own, made
// over the tool's Values: the dialog loop's showing and reading of that
// dialog are the same for every such tool.
#pragma once

#include <cstdint>

#include "loads/edit/TeherTaszk.h"
#include "platform/vcl/Form.h"

template <class TDialog, class TValues>
class TLoadDialogTaszk : public TTeherTaszk {
 public:
  explicit TLoadDialogTaszk(int32_t level) : TTeherTaszk(level) {}
  ~TLoadDialogTaszk() override {
    if (dialog_) dialog_->Free();
  }

  int32_t ShowLoadDialog(bool again) override {
    if (!dialog_) return kResultCancel;
    dialog_->ShownOnce = again;
    return ShowLoadDialogModal(*dialog_, dialog_->ResultCode);
  }
  void ReadDialog() override {
    if (dialog_) dialog_->ReadValues();
  }

  TDialog* Dialog() const { return dialog_; }
  TValues Values;

 protected:
  // Makes the dialog over Values, runs the dialog loop and frees the
  // dialog. The tool owns it: a main window closed during a pick must not
  // take it along while the loop still holds it.
  void RunOwnedDialog() {
    dialog_ = NewForm<TDialog>(nullptr, Values);
    RunDialogLoop();
    if (dialog_) {
      dialog_->Free();
      dialog_ = nullptr;
    }
  }

  TDialog* dialog_ = nullptr;
};
