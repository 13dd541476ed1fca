// The error list box: a list of the model's error records shown in the
// analysis side's error list dialog, with the model views paused meanwhile.
// That dialog is reached through a factory its owner installs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/stores/DBErrorList.h"

// Rows the error list shows at most.
constexpr int32_t kErrorListMaxRows = 16;

// What the box needs of the error list dialog.
class TErrorListView {
 public:
  virtual ~TErrorListView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetErrors(const TErrorRecA& errors) = 0;
  virtual void SetIntroText(const std::string& text) = 0;
  // Above 0: that many rows, at most kErrorListMaxRows.
  virtual void SetRowCount(int32_t rows) = 0;
  virtual int32_t ShowModal() = 0;
};

// Makes the dialog, owned by the application's main form; unset: no list
// can be shown.
using TErrorListFactory = std::function<std::unique_ptr<TErrorListView>()>;
extern TErrorListFactory CreateErrorListView;

namespace shell {

// Rows of 0 or less keep the dialog's own number of rows.
void ShowErrorList(const std::string& caption, const TErrorRecA& errors, int32_t rows, const std::string& intro);

}  // namespace shell
