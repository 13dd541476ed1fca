#include "ui/controls/ResultComponentCombo.h"

#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "results/texts/ResultComponents.h"
#include "ui/controls/StructCombo.h"

namespace {

bool SameItems(const TStrings& items, const std::vector<TResultComponentItem>& list) {
  if (items.Count() != int(list.size())) return false;
  for (int i = 0; i < items.Count(); ++i)
    if (items.Strings(i) != list[size_t(i)].Text || StructItemIdOf(items.Objects(i)) != list[size_t(i)].Id)
      return false;
  return true;
}

// Shown: every parent up to the top is open.
bool NodeShown(const TTreeNode* n) {
  for (const TTreeNode* p = n->Parent(); p; p = p->Parent())
    if (!p->Expanded()) return false;
  return true;
}

uint8_t TreeFlag(const TKorvDataBase& db, int32_t id) { return db.ModelSettings.ResultTreeOpen[id - 1]; }

}  // namespace

void FillResultComponents(TKorvDataBase& db, int32_t listKind, TStructCombo& combo, int32_t resultSet, int32_t caseId,
                          uint8_t caseKind) {
  const std::vector<TResultComponentItem> list = BuildResultComponents(db, listKind, resultSet, caseId, caseKind);
  if (SameItems(*combo.Items(), list)) return;
  combo.SetObjectIndex(-1);
  TStringList items;
  for (const TResultComponentItem& item : list) items.AddObject(item.Text, StructItemId(item.Id));
  combo.SetItems(items);
  TComboTree* tree = combo.Tree();
  if (!tree) return;
  for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->getNextSibling()) n->Collapse(true);
  for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext()) {
    const int32_t id = n->StateIndex();
    if (id < 1 || id > kResultIdCount || TreeFlag(db, id) == 0) continue;
    n->MakeVisible();
    tree->SetSelected(n);
  }
}

void SaveComponentTreeState(TKorvDataBase& db, TStructCombo& combo) {
  TComboTree* tree = combo.Tree();
  if (!tree) return;
  for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext()) {
    const int32_t id = n->StateIndex();
    if (id >= 1 && id <= kResultIdCount) db.ModelSettings.ResultTreeOpen[id - 1] = NodeShown(n) ? 1 : 0;
  }
}
