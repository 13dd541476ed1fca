#include "tables/results/frmEredmMegjelenites.h"

#include <memory>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"
#include "tables/model/TableHooks.h"

namespace {

constexpr int32_t kOptionsCaption = 3999, kOptionsRows = 4000, kOptionsExtremes = 4001, kOptionsOf = 4002;
constexpr int32_t kOptionsWidth = 300, kOptionsHeight = 330;

// The line of a component in the list: with ownNames (the last id of the
// table is negative) each by its own id; else by the group of the first id.
std::string OptionsComponentName(int32_t id, int32_t firstId, bool ownNames, size_t components) {
  std::string name;
  if (ownNames) {
    if (id <= 0) {
      GetSpecialComponentLabel(id, true, name);
      return ExpandLetterEscapes(name, false);
    }
    GetResultLabel(id, true, 0, name);
    return name;
  }
  const int32_t group = ResultIdGroupStart(firstId);
  if (group == 87) GetStressLabelAlt(id, true, name);
  else if (group == 37 && components > 1) GetResultLabel(id, false, 0, name);
  else if (group == 37) GetGroup37ResultName(true, name);
  else GetResultLabel(id, true, 0, name);
  return name;
}

}  // namespace

TfrmEredmMegjelenites::TfrmEredmMegjelenites(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmEredmMegjelenites");
  SetClientWidth(kOptionsWidth);
  SetClientHeight(kOptionsHeight);
  DrawBox1->SetVisible(false);
  laTabla = new TLabel(this);
  laTabla->SetName("laTabla");
  laTabla->SetParent(this);
  laTabla->SetBounds(10, 8, kOptionsWidth - 20, 16);
  cbTablazat = new TCheckBox(this);
  cbTablazat->SetName("cbTablazat");
  cbTablazat->SetParent(this);
  cbTablazat->SetBounds(10, 32, kOptionsWidth - 20, 20);
  cbKivonat = new TCheckBox(this);
  cbKivonat->SetName("cbKivonat");
  cbKivonat->SetParent(this);
  cbKivonat->SetBounds(10, 54, kOptionsWidth - 20, 20);
  laSzelso = new TLabel(this);
  laSzelso->SetName("laSzelso");
  laSzelso->SetParent(this);
  laSzelso->SetBounds(10, 82, kOptionsWidth - 20, 16);
  clbMinMax = new TCheckListBox(this);
  clbMinMax->SetName("clbMinMax");
  clbMinMax->SetParent(this);
  clbMinMax->SetBounds(10, 100, kOptionsWidth - 20, kOptionsHeight - 145);
  btnOK->SetBounds(kOptionsWidth - 178, kOptionsHeight - 35, 82, 25);
  btnCancel->SetBounds(kOptionsWidth - 90, kOptionsHeight - 35, 82, 25);
  cbTablazat->OnClick = [this](TObject* s) { cbTablazatClick(s); };
  cbKivonat->OnClick = [this](TObject* s) { cbKivonatClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmEredmMegjelenites::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  SetCaption(ProgramText(kOptionsCaption));
  cbTablazat->SetCaption(ProgramText(kOptionsRows));
  cbKivonat->SetCaption(ProgramText(kOptionsExtremes));
  laSzelso->SetCaption(ProgramText(kOptionsOf));
  laTabla->Font().Style = fsBold;
}

void TfrmEredmMegjelenites::FormShow(TObject* Sender) { TfrmPara::FormShow(Sender); }

void TfrmEredmMegjelenites::FillComponents(const std::vector<int32_t>& nameIds, const std::vector<bool>& available,
                                           const std::vector<bool>& selected) {
  clbMinMax->Items()->Clear();
  available_.assign(selected.size(), false);
  const bool ownNames = !nameIds.empty() && nameIds.back() < 0;
  const int32_t firstId = nameIds.empty() ? 0 : nameIds.front();
  for (size_t i = 0; i < selected.size(); ++i) {
    if (i >= available.size() || !available[i] || i >= nameIds.size()) continue;
    available_[i] = true;
    const int index = clbMinMax->Items()->Add(OptionsComponentName(nameIds[i], firstId, ownNames, selected.size()));
    clbMinMax->SetChecked(index, selected[i]);
  }
}

void TfrmEredmMegjelenites::ReadComponents(std::vector<bool>& selected) const {
  selected.assign(available_.size(), false);
  int line = 0;
  for (size_t i = 0; i < available_.size(); ++i)
    if (available_[i]) selected[i] = line < clbMinMax->Items()->Count() && clbMinMax->Checked(line++);
}

void TfrmEredmMegjelenites::SetOption(uint8_t option) {
  cbTablazat->SetChecked(option != 1);
  cbKivonat->SetChecked(option != 0);
}

uint8_t TfrmEredmMegjelenites::GetOption() const {
  if (!cbTablazat->Checked()) return 1;
  return cbKivonat->Checked() ? 2 : 0;
}

void TfrmEredmMegjelenites::cbTablazatClick(TObject*) {
  if (!cbTablazat->Checked() && !cbKivonat->Checked()) cbKivonat->SetChecked(true);
}

void TfrmEredmMegjelenites::cbKivonatClick(TObject*) {
  if (!cbTablazat->Checked() && !cbKivonat->Checked()) cbTablazat->SetChecked(true);
}

bool EditResultDisplayOptions(TResultOptions& options) {
  std::unique_ptr<TfrmEredmMegjelenites> dialog(NewForm<TfrmEredmMegjelenites>(nullptr));
  dialog->laTabla->SetCaption(options.Title);
  dialog->FillComponents(options.ResultIds, options.ComponentFlags, options.MinMaxFlags);
  dialog->SetOption(options.ListMode);
  if (dialog->ShowModal() != mrOk) return false;
  dialog->ReadComponents(options.MinMaxFlags);
  options.ListMode = dialog->GetOption();
  return true;
}
