// Items of a list control: a string list that keeps its control's widget
// showing the same strings. Objects stay in the list, not in the widget.
#pragma once

#include "platform/system/Strings.h"

#include <functional>
#include <string>
#include <vector>

class TItemStrings : public TStringList {
 public:
  // The widget's side: insert a row, remove a row, change a row's text.
  std::function<void(int, const std::string&)> InsertRow;
  std::function<void(int)> RemoveRow;
  std::function<void(int, const std::string&)> SetRow;
  // Called after the widget has caught up with a change.
  std::function<void()> AfterSync;

 protected:
  void Changed() override;

 private:
  void Sync();
  std::vector<std::string> shown_;
  bool syncing_ = false;
  bool pending_ = false;
};
