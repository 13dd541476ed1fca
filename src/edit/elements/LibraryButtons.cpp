/*
 * Creates small flat buttons whose bitmap comes from the picture folder, and refills a combo with
 * the model's names once an import has answered.
 */
#include "edit/elements/LibraryButtons.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"


TSpeedButton* NewLibraryButton(TForm* owner, const char* name, const char* glyph, int32_t hint, int x, int y) {
  auto* b = new TSpeedButton(owner);
  b->SetName(name);
  b->SetParent(owner);
  b->SetBounds(x, y, 24, 23);
  b->SetFlat(true);
  b->SetGlyphFile(PictureFolder() + glyph + ".bmp");
  b->SetHint(ProgramText(hint));
  b->SetShowHint(true);
  return b;
}

// The index is checked before the combo is cleared. The choice goes by text: index 3 looks up
// all[2] with IndexOf, wherever the combo placed it.
bool ShowImported(int32_t index, const TModelNames& names, TComboBox* combo) {
  if (index <= 0 || !names) return false;
  const std::vector<std::string> all = names();
  if (size_t(index) > all.size()) return false;
  combo->Items()->Clear();
  for (const std::string& n : all) combo->Items()->Add(n);
  combo->SetItemIndex(combo->Items()->IndexOf(all[size_t(index) - 1]));
  return true;
}
