#include "libs/concrete/qxbdd318/BetonDlls.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "libs/concrete/qxbdd318/BetonEntryLists.h"
#include "libs/concrete/qxbdd318/BetonMessages.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxn20318/VbcRoutines.h"
#include "platform/system/DynamicLibrary.h"

namespace {

using beton::EntryList;
using beton::SlotKind;
// Both libraries that report a release do it by one type.
using ReleaseEntry = decltype(&Rel_Info_QXBET);
static_assert(std::is_same_v<decltype(&REL_INFO_VBC1990B), ReleaseEntry>);

// The libraries the loader itself loads; the other handle words stay zero.
constexpr int kLoadedLibraries = 3;

void** SlotsOf(BetonDllTable* table, SlotKind kind) {
  switch (kind) {
    case SlotKind::kInt: return table->intSlots;
    case SlotKind::kVoid: return table->voidSlots;
    case SlotKind::kFloat: return table->floatSlots;
    case SlotKind::kDouble: return table->doubleSlots;
  }
  return nullptr;
}

const char* MissingNameFormat(SlotKind kind) {
  switch (kind) {
    case SlotKind::kInt: return "Unable to load int function:%s";
    case SlotKind::kVoid: return "Unable to load void function:%s";
    case SlotKind::kFloat: return "Unable to load float function:%s";
    case SlotKind::kDouble: return "Unable to load double function:%s";
  }
  return "%s";
}

// A module handle of the table is the loaded library object itself.
sys::DynamicLibrary* ModuleOf(const BetonDllTable* table, int library) {
  return static_cast<sys::DynamicLibrary*>(table->modules[library]);
}

void ReleaseModule(BetonDllTable* table, int library) {
  delete ModuleOf(table, library);
  table->modules[library] = nullptr;
}

bool HoldsModule(const BetonDllTable* table) {
  for (int i = 0; i < kLoadedLibraries; ++i)
    if (table->modules[i]) return true;
  return false;
}

bool LoadInto(BetonDllTable* table, int library) {
  // A handle left by an earlier binding that failed is released, not lost.
  ReleaseModule(table, library);
  const char* file = beton::LibraryFileName(library);
  const std::string folder = sys::DynamicLibrary::ModuleFolder(reinterpret_cast<const void*>(&Init_Beton_Dlls));
  auto module = std::make_unique<sys::DynamicLibrary>();
  using Refusal = sys::DynamicLibrary::Refusal;
  const Refusal refusal = folder.empty() ? Refusal::kNoFolder : module->LoadGuarded(folder, file);
  if (refusal == Refusal::kWritableByOthers) {
    const std::string why = std::string(file) + " (" + module->Path() + " may be written by others than its owner)";
    beton::ShowMessage(table->owner, "Unable to load:%s", why.c_str());
    return false;
  }
  if (refusal != Refusal::kNone) {
    beton::ShowMessage(table->owner, "Unable to load:%s", file);
    return false;
  }
  table->modules[library] = module.release();
  return true;
}

bool BindList(BetonDllTable* table, int library, const EntryList& list) {
  const sys::DynamicLibrary* module = ModuleOf(table, library);
  if (!module) return false;  // its loading failed and said so
  void** slots = SlotsOf(table, list.kind);
  bool bound = true;
  for (int32_t i = 0; i < list.count; ++i) {
    void* entry = module->Entry(list.names[i]);
    slots[list.firstSlot + i] = entry;
    if (!entry) {
      beton::ShowMessage(table->owner, MissingNameFormat(list.kind), list.names[i]);
      bound = false;
    }
  }
  return bound;
}

// A library of another release is not bound at all: its entries may take
// other arguments than the callers give them.
void UnbindLibrary(BetonDllTable* table, int library) {
  for (const EntryList& list : beton::ListsOf(library).lists)
    for (int32_t i = 0; i < list.count; ++i) SlotsOf(table, list.kind)[list.firstSlot + i] = nullptr;
  ReleaseModule(table, library);
}

bool ReleaseMatches(BetonDllTable* table, int library) {
  int32_t slot = -1;
  if (library == beton::kQxbet318) slot = beton::kQxbetReleaseSlot;
  if (library == beton::kQxn20318) slot = beton::kVbc1990ReleaseSlot;
  if (slot < 0 || !table->voidSlots[slot]) return true;  // nothing to ask, or already reported missing
  float release = 0.0f;
  reinterpret_cast<ReleaseEntry>(table->voidSlots[slot])(&release);
  if (release == beton::kBetonRelease) return true;
  char why[96];
  std::snprintf(why, sizeof why, "%s (release %.2f, not %.2f)", beton::LibraryFileName(library),
                static_cast<double>(release), static_cast<double>(beton::kBetonRelease));
  beton::ShowMessage(table->owner, "Unable to load:%s", why);
  UnbindLibrary(table, library);
  return false;
}

bool BindLibrary(BetonDllTable* table, int library) {
  bool bound = LoadInto(table, library);
  for (const EntryList& list : beton::ListsOf(library).lists)
    if (list.count > 0) bound = BindList(table, library, list) && bound;
  if (ModuleOf(table, library)) bound = ReleaseMatches(table, library) && bound;
  return bound;
}

}  // namespace

int32_t Init_Beton_Dlls(void* owner, int32_t code, BetonDllTable* table) {
  if (!table) return 0;
  if (code < 0 || code > 4) {
    beton::ShowMessage(owner, "Unknown design code:%s", std::to_string(code).c_str());
    return 0;
  }
  // A table that holds libraries without a code is a failed binding, not an
  // empty one: it is bound anew.
  if (code == table->code && (code != 0 || !HoldsModule(table))) return 1;
  if (table->code != 0 || HoldsModule(table)) Desel_Beton_Dlls(table);
  table->owner = owner;
  // The bound libraries' own messages reach the process's handler through it.
  BetonSetVoidEntry<BetonMessageEntry>(table, kBetonMessageSlot, &beton::ShowTableMessage);
  bool bound = BindLibrary(table, beton::kQxbet318);
  if (code == 1) bound = BindLibrary(table, beton::kQxn20318) && bound;
  if (code >= 2) bound = BindLibrary(table, beton::kQxec2318) && bound;
  if (!bound) return 0;
  table->code = code;
  return 1;
}

void Desel_Beton_Dlls(BetonDllTable* table) {
  if (!table) return;
  for (int i = 0; i < kLoadedLibraries; ++i) ReleaseModule(table, i);
  std::memset(static_cast<void*>(table), 0, sizeof *table);
}

void Rel_Info_QXBETON(float* release) {
  if (release) *release = beton::kBetonRelease;
}
