// What the element and load tools need of the main window: its actions
// brought up to date and the focus, before a modal pick waits for a click;
// and the library imports that the element dialogs' library buttons run.
// The main window fills these at start-up; an unset hook does nothing (an
// import answers -1, nothing imported).
#pragma once

#include <cstdint>
#include <functional>

struct TElemHooks {
  std::function<void()> UpdateActions;
  std::function<void()> FocusMainWindow;
  // Each answers the index of the material or section it added to the open
  // model, or -1 when none was added.
  std::function<int32_t()> ImportLibraryMaterials;
  std::function<int32_t(int32_t kind)> ImportLibrarySections;
  std::function<int32_t()> EditNewSections;
};

TElemHooks& ElemHooks();

// The imports through the hooks; -1 where a hook is unset.
int32_t ElemImportLibraryMaterials();
int32_t ElemImportLibrarySections(int32_t kind);
int32_t ElemEditNewSections();
