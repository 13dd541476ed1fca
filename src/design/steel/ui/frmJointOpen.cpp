/*
 * Runs one dialog in two modes, picking a stored joint type to open or a name to save under. The
 * caller hands over the joint's geometry first and then the table, from which the list is filled.
 * Clicks and typing both end in the name edit and in the state of the OK button, and Accept has
 * the last word before the dialog closes with mrOk. The flag naming_ keeps the dialog's own writes
 * to the edit from being handled as typing.
 */
#include "design/steel/ui/frmJointOpen.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"

namespace {

constexpr int32_t kJoTxtSaveAs = 1847, kJoTxtSaveCaption = 5608, kJoTxtOpenCaption = 5607, kJoTxtReplace = 5609;
constexpr int kJoWidth = 300, kJoHeight = 320, kJoItemHeight = 18;

// A menu caption without its "&" marker and its trailing "...".
std::string JoPlainCaption(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Of a doubled "&&" the first is kept and the second dropped when text follows, so "A && B"
    // gives "A & B", while "Save &as..." ends as "Save as". A "&" at the very end stays.
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&') continue;
    out += s[i];
  }
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

}  // namespace

TfrmJointOpen::TfrmJointOpen(TComponent* AOwner, bool saveMode) : TParForm(AOwner), saveMode_(saveMode) {
  SetName("frmJointOpen");
  SetClientWidth(kJoWidth);
  SetClientHeight(kJoHeight);
  fbAbrak->SetVisible(false);
  SetCaption(ProgramText(saveMode ? kJoTxtSaveCaption : kJoTxtOpenCaption));
  // 320 - 92 = 228. In save mode the list ends at 220, leaving 8 above the label.
  const int nameTop = kJoHeight - 92;
  lbLista = new TListBox(this);
  lbLista->SetName("lbLista");
  lbLista->SetParent(this);
  // In open mode the list reaches down to where the hidden name edit ends.
  lbLista->SetBounds(8, 8, kJoWidth - 16, saveMode ? nameTop - 16 : nameTop + 30);
  lbLista->SetAnchors(akLeft | akTop | akRight | akBottom);
  lbLista->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  lbLista->SetItemHeight(kJoItemHeight);
  lbLista->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    DrawItem(index, rect, uint16_t(state));
  };
  lbLista->OnClick = [this](TObject*) { ItemClicked(lbLista->ItemIndex()); };
  lbLista->OnDblClick = [this](TObject*) {
    // Brings the name and the OK button in line with the row first; a double click on an unusable
    // row then finds OK disabled and closes nothing.
    ItemClicked(lbLista->ItemIndex());
    if (btnOK->Enabled() && Accept()) SetModalResult(mrOk);
  };
  lblMentesNevvel = new TLabel(this);
  lblMentesNevvel->SetName("lblMentesNevvel");
  lblMentesNevvel->SetParent(this);
  lblMentesNevvel->SetBounds(8, nameTop, kJoWidth - 16, 18);
  lblMentesNevvel->SetAnchors(akLeft | akBottom);
  lblMentesNevvel->SetCaption(JoPlainCaption(ProgramText(kJoTxtSaveAs)));
  edName = new TEdit(this);
  edName->SetName("edName");
  edName->SetParent(this);
  edName->SetBounds(8, nameTop + 20, kJoWidth - 16, 22);
  edName->SetAnchors(akLeft | akRight | akBottom);
  edName->OnChange = [this](TObject*) { NameChanged(); };
  edName->SetVisible(saveMode);
  lblMentesNevvel->SetVisible(saveMode);
  btnOK->SetEnabled(false);
  // With a modal result of its own the button would close the dialog even when Accept refuses.
  btnOK->ModalResult = mrNone;
  btnOK->OnClick = [this](TObject*) {
    if (Accept()) SetModalResult(mrOk);
  };
}

// Must come before FillTypeList, which builds the list from these three values; a later call does
// not refresh the rows.
void TfrmJointOpen::CopyGeometryToDialog(uint8_t jointKind, const joint::TJointTypeGeometry& geometry,
                                         double tolerance) {
  jointKind_ = jointKind;
  geometry_ = geometry;
  tolerance_ = tolerance;
}

void TfrmJointOpen::FillTypeList(const TDBJointObj& table) {
  // Only the address is kept, and Accept reads the table again, so the table must outlive the
  // dialog's use. Row numbers of the list box are indices into items_, which is why both are
  // filled together here.
  table_ = &table;
  items_ = joint::JointTypeList(table, jointKind_, geometry_, tolerance_);
  lbLista->Items()->Clear();
  for (const joint::TJointTypeItem& item : items_) lbLista->Items()->Add(item.Name);
}

bool TfrmJointOpen::Usable(int32_t index) const {
  return index >= 0 && size_t(index) < items_.size() && items_[size_t(index)].Usable;
}

// An unusable row, or none (-1), empties the name. In open mode the edit is hidden but still
// filled, so ChosenName works in both modes.
void TfrmJointOpen::ItemClicked(int32_t index) {
  naming_ = true;
  edName->SetText(Usable(index) ? items_[size_t(index)].Name : std::string());
  naming_ = false;
  btnOK->SetEnabled(saveMode_ ? !edName->Text().empty() : Usable(index));
}

void TfrmJointOpen::NameChanged() {
  if (naming_) return;
  // The edit is rewritten only when the rule for names changed the text. OK follows the corrected
  // name, so input that is reduced to nothing cannot be saved.
  const std::string typed = edName->Text(), kept = joint::JointTypeName(typed);
  if (kept != typed) {
    naming_ = true;
    edName->SetText(kept);
    naming_ = false;
  }
  btnOK->SetEnabled(!kept.empty());
}

std::string TfrmJointOpen::ChosenName() const { return edName->Text(); }

bool TfrmJointOpen::Accept() {
  if (!saveMode_) return Usable(lbLista->ItemIndex());
  const std::string name = ChosenName();
  if (name.empty()) return false;
  // Only an index above 0 counts as an existing name, and the user must then agree to replace it.
  // Before FillTypeList has run there is no table and nothing is asked.
  if (table_ && table_->IndexOfName(name) > 0) return AskYesNo(Caption() + "|" + ProgramText(kJoTxtReplace), 0);
  return true;
}

void TfrmJointOpen::DrawItem(int32_t index, const TRect& rect, uint16_t state) {
  TCanvas* c = lbLista->Canvas();
  if (!c || index < 0 || size_t(index) >= items_.size()) return;
  c->FillRect(rect);
  const bool usable = items_[size_t(index)].Usable;
  // Bold is set or cleared for every row, so no row depends on the style left by the one drawn
  // before.
  c->Font.Style = TFontStyles(usable ? (c->Font.Style | fsBold) : (c->Font.Style & ~fsBold));
  // A selected unusable row takes the highlight text colour, since grey would be hard to read on
  // the selection; usable rows keep the canvas colour.
  if (!usable) c->Font.Color = (state & odSelected) ? clHighlightText : clGrayText;
  c->TextOut(rect.Left + 2, rect.Top + 1, items_[size_t(index)].Name);
}
