#include "tables/model/StartingSetChoice.h"

#include <vector>

#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "tables/model/KorvFilter.h"

void TStartingSetChoice::EnableChoices(bool partsDisplay, bool hasSelection) {
  PartEnabled = partsDisplay;
  SelectedEnabled = hasSelection;
}

void TStartingSetChoice::SetDefaultChoice() {
  Checked = ssWhole;
  if (PartEnabled) Checked = ssCurrentPart;
  if (SelectedEnabled) Checked = ssSelected;
}

uint8_t TStartingSetChoice::GetChoice() {
  if (!UserChose) SetDefaultChoice();
  return Checked;
}

void TStartingSetChoice::SetChoice(uint8_t choice) {
  if (choice == ssWhole) Checked = ssWhole;
  if (choice == ssCurrentPart && PartEnabled) Checked = ssCurrentPart;
  if (choice == ssSelected && SelectedEnabled) Checked = ssSelected;
}

void TStartingSetChoice::Click(uint8_t choice) {
  SetChoice(choice);
  UserChose = true;
}

void TStartingSetChoice::Show(bool partsDisplay, bool hasSelection) {
  EnableChoices(partsDisplay, hasSelection);
  ShownChoice = GetChoice();
}

void TStartingSetChoice::Close(bool ok) {
  if (ok) {
    ChoiceChanged = GetChoice() != ShownChoice;
    if (ChoiceChanged) UserChose = true;
  } else {
    Checked = ShownChoice;
  }
}

void TLayoutChoices::Clear() {
  chose_.fill(false);
  choice_.fill(0);
}

bool TLayoutChoices::ChoseFor(int32_t layout) const { return In(layout) && chose_[size_t(layout - kFirst)]; }

uint8_t TLayoutChoices::ChoiceFor(int32_t layout) const { return In(layout) ? choice_[size_t(layout - kFirst)] : 0; }

void TLayoutChoices::Remember(int32_t layout, uint8_t choice) {
  if (!In(layout)) return;
  chose_[size_t(layout - kFirst)] = true;
  choice_[size_t(layout - kFirst)] = choice;
}

void TTableChoices::ClearChoices() {
  Choices.Clear();
  CaseNumber = 0;
}

void TTableChoices::SetTable(int32_t layout, bool partsDisplay, bool hasSelection) {
  LayoutNumber = layout;
  EnableChoices(partsDisplay, hasSelection);
  if (Choices.ChoseFor(layout)) SetChoice(Choices.ChoiceFor(layout));
}

uint8_t TTableChoices::GetTableChoice() {
  if (!Choices.ChoseFor(LayoutNumber)) SetDefaultChoice();
  return Checked;
}

void TTableChoices::ShowTable(bool partsDisplay, bool hasSelection) {
  EnableChoices(partsDisplay, hasSelection);
  ShownChoice = GetTableChoice();
  shownChose_ = Choices.ChoseFor(LayoutNumber);
}

void TTableChoices::ClickTable(uint8_t choice) {
  SetChoice(choice);
  Choices.MarkChosen(LayoutNumber);
}

void TTableChoices::CloseTable(bool ok) {
  if (ok) {
    ChoiceChanged = GetTableChoice() != ShownChoice;
    // A pressed button counts as chosen even when it is the shown one.
    if (ChoiceChanged || Choices.ChoseFor(LayoutNumber)) Choices.Remember(LayoutNumber, Checked);
  } else {
    Checked = ShownChoice;
    if (!shownChose_) Choices.Forget(LayoutNumber);
  }
}

void TLayoutChoices::MarkChosen(int32_t layout) {
  if (In(layout)) chose_[size_t(layout - kFirst)] = true;
}

void TLayoutChoices::Forget(int32_t layout) {
  if (In(layout)) chose_[size_t(layout - kFirst)] = false;
}

int32_t LayoutGroupText(int32_t layout, int32_t current) {
  if (layout == 33 || (layout >= 54 && layout <= 62) || (layout >= 77 && layout <= 79)) return 3140;
  if (layout == 35 || layout == 43) return 3138;
  if (layout == 36 || layout == 44) return 3139;
  if (layout == 45) return 3141;
  return current;
}

void GetNodeRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& rows) {
  rows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBCspObj& nodes = db.Nodes();
  for (int64_t i = 1; i <= nodes.Count(); ++i) {
    if (choice == ssCurrentPart && !view.NodeShown(i)) continue;
    if (choice == ssSelected && !nodes.HasFlag(i, kFlagsSelected)) continue;
    rows.Add(int32_t(i));
  }
}

void GetNodalSupportResultRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& rows,
                               int32_t& total) {
  rows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBTamaszObj& supports = db.Supports();
  const int64_t nodeCount = db.Nodes().Count();
  std::vector<int32_t> groups[4];
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    const TSupportRec& s = supports.Support(i);
    if (s.Kind > 3) continue;
    if (choice == ssCurrentPart && !(s.Node >= 1 && s.Node <= nodeCount && view.NodeShown(s.Node))) continue;
    if (choice == ssSelected && !supports.HasFlag(i, kFlagsSelected)) continue;
    groups[s.Kind].push_back(int32_t(i));
  }
  total = int32_t(groups[0].size() + groups[1].size() + groups[2].size() + groups[3].size());
  if (total > 0) rows.Add(-2);
  bool listed = false;
  for (const std::vector<int32_t>& g : groups) {
    if (g.empty()) continue;
    if (listed) rows.Add(-2);
    for (int32_t s : g) rows.Add(s);
    listed = true;
  }
}
