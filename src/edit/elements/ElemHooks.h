// What the element and load tools need of the main window: its actions
// brought up to date and the focus, before a modal pick waits for a click,
// and the material and section libraries.
// The main window fills these at start-up; an unset hook does nothing.
#pragma once

#include <cstdint>
#include <functional>

struct TElemHooks {
  std::function<void()> UpdateActions;
  std::function<void()> FocusMainWindow;
  // The library imports: the index of the first material or section added
  // (above 0), or -1 when nothing was added.
  std::function<int32_t()> ImportLibraryMaterials;
  std::function<int32_t(int32_t kind)> ImportLibrarySections;
  std::function<int32_t()> EditNewSections;
};

TElemHooks& ElemHooks();
