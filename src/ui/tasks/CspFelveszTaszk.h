// The pick of one node in a model view for a dialog that waits for it: a
// click on exactly one node hands its index to the dialog and ends the
// pick; a click on nothing or on several objects goes on; Esc ends it with
// nothing picked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/tasks/tskKorv.h"

class TCspFelveszTaszk : public TKorvTaszk {
 public:
  // The task's status text.
  static constexpr int32_t kStatusText = 1264;

  // picked receives the index of the node clicked.
  explicit TCspFelveszTaszk(std::function<void(int32_t node)> picked);

  // Dropped once a node was picked or the pick was cancelled.
  bool Running = true;

  void Activate() override;
  void InitCursor() override;
  void Execute() override;
  void Cancel() override;
  void GetStatusText(std::string& text) override;

 private:
  std::function<void(int32_t)> picked_;
};
