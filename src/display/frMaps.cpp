/*
 * Shows the named colour scale sets and lets the user rename or delete them, with the values of
 * the selected set beside the list. Each list line carries its set number, counted from 1, as the
 * item's object, and the handlers find the set through that number. FormShow fills the list,
 * chooses a line and calls elbSetClick, which refreshes the value pane; a deletion goes the same
 * way. Edits go to sets_ and raise Changed. Sets(), Selected and Unit have to be set before the
 * form is shown, since FormShow reads them.
 */
#include "display/frMaps.h"

#include <algorithm>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/EditListBox3D.h"

namespace {
constexpr int32_t kSetItemHeight = 16;
}  // namespace

TfrmMaps::TfrmMaps(TComponent* AOwner) : TfrmPara(AOwner) {
  sets_.Create();
  SetCaption(ProgramText(kTextMapsCaption));
  SetClientWidth(300);
  SetClientHeight(260);
  elbSet = new TEditListBox3D(this);
  elbSet->SetName("elbSet");
  elbSet->SetParent(this);
  elbSet->SetBounds(8, 8, 150, 210);
  elbSet->SetItemHeight(kSetItemHeight);
  elbSet->SetMaxLength(18);
  elbSet->OnClick = [this](TObject* s) { elbSetClick(s); };
  elbSet->OnWrite = [this](TObject* s) { elbSetWrite(s); };
  elbSet->OnDelete = [this](TObject* s) { btnTorlesClick(s); };
  lbValues = new TListBox(this);
  lbValues->SetName("lbValues");
  lbValues->SetParent(this);
  lbValues->SetBounds(166, 28, 126, 100);
  laInfo = new TLabel(this);
  laInfo->SetName("laInfo");
  laInfo->SetParent(this);
  laInfo->SetBounds(166, 8, 126, 18);
  laInfo->Font().Color = clNavy;
  btnTorles = new TButton(this);
  btnTorles->SetName("btnTorles");
  btnTorles->SetParent(this);
  btnTorles->SetCaption(ProgramText(kTextDelete));
  btnTorles->SetBounds(8, 226, 80, 24);
  btnTorles->OnClick = [this](TObject* s) { btnTorlesClick(s); };
  btnOK->SetBounds(130, 226, 75, 24);
  btnCancel->SetBounds(215, 226, 75, 24);
  // The class's FormShow hides the base one of the same name, so the base step is called by its
  // qualified name, and first.
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShow(s);
  };
}

int64_t TfrmMaps::SelectedSet() const {
  const int i = elbSet->ItemIndex();
  return i >= 0 ? reinterpret_cast<intptr_t>(elbSet->Items()->Objects(i)) : 0;
}

void TfrmMaps::FillSetList() {
  elbSet->Items()->Clear();
  for (int64_t i = 1; i <= sets_.Count(); ++i) {
    TColorScaleRec r{};
    if (sets_.GetScale(i, r)) elbSet->Items()->AddObject(r.Name.Get(), reinterpret_cast<TObject*>(intptr_t(i)));
  }
}

void TfrmMaps::FormShow(TObject*) {
  FillSetList();
  // The first line is the fallback, used when Selected is 0 or matches no line; -1 stands for an
  // empty list.
  int index = elbSet->Items()->Count() > 0 ? 0 : -1;
  for (int i = 0; i < elbSet->Items()->Count(); ++i)
    if (reinterpret_cast<intptr_t>(elbSet->Items()->Objects(i)) == Selected) index = i;
  elbSet->SetItemIndex(index);
  elbSetClick(elbSet);
}

void TfrmMaps::elbSetClick(TObject*) {
  lbValues->Items()->Clear();
  const int64_t set = SelectedSet();
  if (set <= 0) {
    laInfo->SetCaption("");
    return;
  }
  TSkalaAdatA values;
  sets_.GetValues(set, values);
  for (double v : values)
    lbValues->Items()->Add(Unit ? Unit->FormatDisplayValue(v, false) : FloatToStrF(v, TFloatFormat::ffGeneral, 7, 0));
  lbValues->SetHeight(int(values.size()) * lbValues->ItemHeight() + 4);
  TColorScaleRec r{};
  sets_.GetScale(set, r);
  laInfo->SetCaption(FormatTextArgs("%s (%d)", {r.ComponentName.Get(), std::to_string(values.size())}));
}

void TfrmMaps::elbSetWrite(TObject*) {
  // EditTag is taken as the line being edited and checked against the list before use. An
  // unchanged name returns early, so Changed stays as it was.
  const int i = elbSet->EditTag();
  if (i < 0 || i >= elbSet->Items()->Count()) return;
  if (elbSet->EditText() == elbSet->Items()->Strings(i)) return;
  sets_.SetScaleName(reinterpret_cast<intptr_t>(elbSet->Items()->Objects(i)), elbSet->EditText());
  Changed = true;
}

void TfrmMaps::btnTorlesClick(TObject*) {
  const int index = elbSet->ItemIndex();
  const int64_t set = SelectedSet();
  if (set <= 0) return;
  TColorScaleRec r{};
  sets_.GetScale(set, r);
  if (!AskYesNo(ProgramText(kTextDelete) + "|" + FormatTextArgs(ProgramText(kTextDeleteSet), {r.Name.Get()}), 0)) return;
  sets_.Delete(set);
  // The lines hold numbers running from 1 to Count, so the list is built anew after a deletion
  // instead of dropping one line.
  FillSetList();
  Changed = true;
  const int count = elbSet->Items()->Count();
  // The selection stays at the same position, or moves to the new last line: deleting index 4 of
  // five sets leaves four, and min(4, 3) selects index 3.
  elbSet->SetItemIndex(count == 0 ? -1 : std::min(index, count - 1));
  elbSetClick(elbSet);
}
