/*
 * Ties the rows of a tick list to a vector of sections by position. Fill lists the rows and
 * remembers their ticks, the click handlers change only the list, and Read copies the ticks back,
 * so the caller's vector keeps its old ticks until then. Read and Changed rely on the rows still
 * being in the order given to Fill.
 */
#include "display/SectionCheckList.h"

#include <cstdint>

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Lists.h"

namespace {

constexpr int32_t kTextNoSections = 3928;

TObject* AsObject(int32_t v) { return reinterpret_cast<TObject*>(intptr_t(v)); }

}  // namespace

TSectionCheckList::TSectionCheckList(TCheckListBox* list) : list_(list) {
  list_->OnClickCheck = [this](TObject*) { checkClicked_ = true; };
  list_->OnClick = [this](TObject*) {
    const int i = list_->ItemIndex();
    if (!checkClicked_ && i >= 0) list_->SetChecked(i, !list_->Checked(i));
    // Cleared after each click, or the next click on a row's text would leave its tick alone.
    checkClicked_ = false;
  };
}

void TSectionCheckList::Fill(const std::vector<TSectionRow>& sections) {
  list_->Items()->Clear();
  listed_.clear();
  for (size_t k = 0; k < sections.size(); ++k) {
    list_->Items()->AddObject(sections[k].Name, AsObject(sections[k].Value));
    list_->SetChecked(int(k), sections[k].Checked);
    listed_.push_back(sections[k].Checked);
  }
}

bool TSectionCheckList::ShowFor(bool sections, bool tell) {
  list_->SetEnabled(sections);
  list_->Font().Color = sections ? clWindowText : clSilver;
  list_->Font().Changed();
  if (!sections) {
    list_->SetItemIndex(-1);
    return true;
  }
  // With tell off, an empty list passes too and no message appears.
  if (!tell || list_->Items()->Count() > 0) return true;
  ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextNoSections));
  return false;
}

void TSectionCheckList::Read(std::vector<TSectionRow>& sections) const {
  for (size_t k = 0; k < sections.size() && int(k) < list_->Items()->Count(); ++k)
    sections[k].Checked = list_->Checked(int(k));
}

bool TSectionCheckList::Changed() const {
  // Compares with the ticks at the last Fill, so a tick flipped twice counts as unchanged.
  for (size_t k = 0; k < listed_.size() && int(k) < list_->Items()->Count(); ++k)
    if (list_->Checked(int(k)) != listed_[k]) return true;
  return false;
}
