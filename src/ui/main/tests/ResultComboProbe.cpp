/*
 * Reads and drives a result combo through a plain TControl pointer, so a test need not know which
 * combo class stands behind it. The functions find the class by dynamic_cast: the tree combo, and
 * apart from the dropping one also the plain combo box. A control of neither class gives an empty
 * list or -1, or is left alone. Choosing sets the value first and then calls OnChange by hand, so
 * the handler already reads the new choice.
 */
#include "ui/main/tests/ResultComboProbe.h"

#include "ui/controls/SajatCombo.h"
#include "ui/controls/StructCombo.h"

std::vector<std::string> ResultComboItems(const TControl* combo) {
  std::vector<std::string> texts;
  const TStrings* items = nullptr;
  if (auto* tree = dynamic_cast<const TStructCombo*>(combo)) items = tree->Items();
  if (auto* list = dynamic_cast<const TComboBox*>(combo)) items = list->Items();
  if (items)
    for (int i = 0; i < items->Count(); ++i) texts.push_back(items->Strings(i));
  return texts;
}

std::vector<int32_t> ResultComboObjects(const TControl* combo) {
  std::vector<int32_t> objects;
  const TStrings* items = nullptr;
  if (auto* tree = dynamic_cast<const TStructCombo*>(combo)) items = tree->Items();
  if (auto* list = dynamic_cast<const TComboBox*>(combo)) items = list->Items();
  if (items)
    for (int i = 0; i < items->Count(); ++i) objects.push_back(StructItemIdOf(items->Objects(i)));
  return objects;
}

int32_t ResultComboObject(const TControl* combo) {
  if (auto* tree = dynamic_cast<const TStructCombo*>(combo)) return tree->ObjectIndex();
  if (auto* list = dynamic_cast<const TComboBox*>(combo)) {
    const int i = list->ItemIndex();
    // A negative index means no item is shown, so Objects must not be read with it.
    return i < 0 ? -1 : StructItemIdOf(list->Items()->Objects(i));
  }
  return -1;
}

void ChooseResultComboObject(TControl* combo, int32_t object) {
  if (auto* tree = dynamic_cast<TStructCombo*>(combo)) {
    tree->SetObjectIndex(object);
    if (tree->OnChange) tree->OnChange(tree);
  } else if (auto* list = dynamic_cast<TComboBox*>(combo)) {
    // The list stores object numbers in wrapped form, so the number is wrapped before the search,
    // the reverse of StructItemIdOf in the reading functions.
    list->SetItemIndex(list->Items()->IndexOfObject(StructItemId(object)));
    if (list->OnChange) list->OnChange(list);
  }
}

void DropResultCombo(TControl* combo) {
  if (auto* tree = dynamic_cast<TStructCombo*>(combo)) tree->DropDown();
}

void ClearResultCombo(TControl* combo) {
  if (auto* tree = dynamic_cast<TStructCombo*>(combo)) {
    TStringList none;
    tree->SetItems(none);
  } else if (auto* list = dynamic_cast<TComboBox*>(combo)) {
    list->Items()->Clear();
  }
}
