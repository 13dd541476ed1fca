/*
 * Holds the one set of hooks, built on first use, and runs the imports through it; a caller has to
 * take -1 as nothing added, whatever the cause.
 */
#include "edit/elements/ElemHooks.h"

TElemHooks& ElemHooks() {
  static TElemHooks hooks;
  return hooks;
}

int32_t ElemImportLibraryMaterials() {
  const TElemHooks& h = ElemHooks();
  return h.ImportLibraryMaterials ? h.ImportLibraryMaterials() : -1;
}

int32_t ElemImportLibrarySections(int32_t kind) {
  const TElemHooks& h = ElemHooks();
  return h.ImportLibrarySections ? h.ImportLibrarySections(kind) : -1;
}

int32_t ElemEditNewSections() {
  const TElemHooks& h = ElemHooks();
  return h.EditNewSections ? h.EditNewSections() : -1;
}
