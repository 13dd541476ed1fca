// What the element and load tools need of the main window: its actions
// brought up to date and the focus, before a modal pick waits for a click.
// The main window fills these at start-up; an unset hook does nothing.
#pragma once

#include <functional>

struct TElemHooks {
  std::function<void()> UpdateActions;
  std::function<void()> FocusMainWindow;
};

TElemHooks& ElemHooks();
