#include "exchange/ExchangeRegister.h"

#include "exchange/KorvClipboard.h"
#include "exchange/arch/ArchStatConversion.h"

THookRegister ExchangeHookRegister() {
  return {
      InstalledHook("Clipboard (TKorvClipboard)", dynamic_cast<TKorvClipboard*>(Clipboard()) != nullptr),
      InstalledHook("TableRegionClipFormat", TableRegionClipFormat != 0),
      InstalledHook("BinaryTableClipFormat", BinaryTableClipFormat != 0),
      InstalledHook("SectionClipFormat", SectionClipFormat != 0),
      InstalledHook("MaterialClipFormat", MaterialClipFormat != 0),
      InstalledHook("ArchStatDialogProc", ArchStatDialogProc),
  };
}
