/*
 * Builds the hidden drop-downs for material, section and yes/no cells. CreateCombo makes the bare
 * control; the material and section lists both go through NameListCombo, which adds numbered
 * items, and the yes/no combo adds two texts. CreateYesNoList gives the same two texts in the same
 * order without a control.
 */
#include "tables/model/TableCombos.h"

#include <cstdint>
#include <functional>
#include <string>

#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Form.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/system/Strings.h"
#include "platform/vcl/Lists.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/SajatGrid.h"

namespace {

constexpr int32_t kTextYes = 522, kTextNo = 523;

// The combo's column mark.
constexpr char kComboColumnMark = '\xA4';

TTmrCombo* NameListCombo(TTmrDrawGrid& grid, int64_t count, const std::function<std::string(int64_t)>& name) {
  TTmrCombo* combo = CreateCombo(grid);
  combo->SetColumns("][");
  combo->SetEditType(edtChar);
  TStrings* items = combo->Items();
  // Numbers start at 1 and go up without gaps, so entity i is added as item i - 1.
  for (int64_t i = 1; i <= count; ++i) items->Add(NumberedNameItem(i, name(i)));
  combo->AdjustDropDownWidth();
  return combo;
}

}  // namespace

// With # for the column mark, number 3 named Steel becomes 3|3# Steel#.
std::string NumberedNameItem(int64_t i, const std::string& name) {
  const std::string n = std::to_string(i);
  return n + "|" + n + kComboColumnMark + " " + name + kComboColumnMark;
}

TTmrCombo* CreateCombo(TTmrDrawGrid& grid) {
  auto* combo = new TTmrCombo(&grid);
  combo->SetVisible(false);
  combo->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  combo->SetParentFont(true);
  combo->ItemHeight = 15;
  TWinControl* parent = GetParentForm(&grid);
  // Application may be null; without a form or main window the combo is returned with no parent.
  if (!parent && Application) parent = Application->MainForm();
  if (parent) combo->SetParent(parent);
  return combo;
}

TTmrCombo* CreateMaterialCombo(TTmrDrawGrid& grid, const TKorvDataBase& db) {
  const TDBAnyagObj& materials = db.Materials();
  // The lambda holds a reference to the store, which suffices because NameListCombo calls it
  // before returning.
  return NameListCombo(grid, materials.Count(), [&materials](int64_t i) { return materials.GetName(i); });
}

TTmrCombo* CreateSectionCombo(TTmrDrawGrid& grid, const TKorvDataBase& db) {
  const TDBSzelvenyObj& sections = db.Sections();
  return NameListCombo(grid, sections.Count(), [&sections](int64_t i) { return sections.GetName(int32_t(i)); });
}

TTmrCombo* CreateYesNoCombo(TTmrDrawGrid& grid) {
  TTmrCombo* combo = CreateCombo(grid);
  combo->Items()->Add(DocumentText(kTextYes));
  combo->Items()->Add(DocumentText(kTextNo));
  return combo;
}

std::unique_ptr<TStringList> CreateYesNoList() {
  auto list = std::make_unique<TStringList>();
  list->Add(DocumentText(kTextYes));
  list->Add(DocumentText(kTextNo));
  return list;
}
