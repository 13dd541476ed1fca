/*
 * Lets the user pick a cross-section and a column section, each list being optional. Two item
 * vectors run parallel to the combos and translate a selected row into a model index. Showing the
 * form fills the cross-sections, which in turn fills the column sections, since those are filtered
 * by the cross-section chosen. OK freezes the current answers in public fields, from which
 * RunColumnLoadDialog copies them before freeing the form. Sections and Columns must be set before
 * showing.
 */
#include "design/rccolumn/ui/frVBOin.h"

#include <utility>

#include "design/rccolumn/VBOKmtList.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "sections/SzelvenyList.h"
#include "ui/controls/DrawBox.h"

namespace {

enum : int32_t {
  kTextCaption = 4412,
  kTextCrossSection = 4413,
  kTextColumnSection = 4414,
  kTextLibrary = 3277,
  kTextNewSections = 4478,
};
constexpr int32_t kWidth = 320, kHeight = 150;

template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

}  // namespace

TfrmVBOin::TfrmVBOin(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmVBOin");
  SetClientWidth(kWidth);
  SetClientHeight(kHeight);
  DrawBox1->SetVisible(false);
  btnOK->SetBounds(kWidth - 180, kHeight - 33, 82, 25);
  btnCancel->SetBounds(kWidth - 90, kHeight - 33, 82, 25);
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };

  cbKmt = Make<TCheckBox>(this, this, "cbKmt", 8, 8, 200, 18);
  cmbKmt = Make<TComboBox>(this, this, "cmbKmt", 24, 28, 180, 22);
  cmbKmt->SetStyle(TComboBoxStyle::csDropDownList);
  btnSzelvenytar = Make<TButton>(this, this, "btnSzelvenytar", 212, 27, 46, 24);
  btnSzelvenytar->SetCaption("...");
  btnUjSzelv = Make<TButton>(this, this, "btnUjSzelv", 264, 27, 46, 24);
  btnUjSzelv->SetCaption("+");
  cbVasalas = Make<TCheckBox>(this, this, "cbVasalas", 8, 60, 200, 18);
  cmbVasalas = Make<TComboBox>(this, this, "cmbVasalas", 24, 80, 180, 22);
  cmbVasalas->SetStyle(TComboBoxStyle::csDropDownList);

  cmbKmt->OnChange = [this](TObject*) { FillColumnSections(); };
  cmbKmt->OnClick = [this](TObject*) { FillColumnSections(); };
  // Unticking the box changes the answer of ChosenCrossSection to the window's current section, so
  // the column sections have to be filtered again as well.
  cbKmt->OnClick = [this](TObject*) {
    UpdateEnabled();
    FillColumnSections();
  };
  cbVasalas->OnClick = [this](TObject*) { UpdateEnabled(); };
  // Without a service the index is -1, which SectionAdded ignores, so the button does nothing.
  btnSzelvenytar->OnClick = [this](TObject*) { SectionAdded(ImportLibrarySections ? ImportLibrarySections() : -1); };
  btnUjSzelv->OnClick = [this](TObject*) { SectionAdded(EditNewSections ? EditNewSections() : -1); };

  OnCreate = [this](TObject* s) {
    FormCreate(s);
    SetCaption(ProgramText(kTextCaption));
    cbKmt->SetCaption(ProgramText(kTextCrossSection));
    cbVasalas->SetCaption(ProgramText(kTextColumnSection));
    cbKmt->SetChecked(true);
    cbVasalas->SetChecked(true);
    btnSzelvenytar->SetHint(ProgramText(kTextLibrary));
    btnUjSzelv->SetHint(ProgramText(kTextNewSections));
    btnSzelvenytar->SetShowHint(true);
    btnUjSzelv->SetShowHint(true);
    // Clears the presets when the form is created; RunColumnLoadDialog therefore assigns its own
    // after NewForm, not before.
    CrossSectionIndex = -1;
    ColumnSectionIndex = -1;
  };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmVBOin::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  FillCrossSections();
  UpdateEnabled();
}

// Both section buttons follow the cross-section box, since what they add ends up in that list.
void TfrmVBOin::UpdateEnabled() {
  cmbKmt->SetEnabled(cbKmt->Checked());
  btnSzelvenytar->SetEnabled(cbKmt->Checked());
  btnUjSzelv->SetEnabled(cbKmt->Checked());
  cmbVasalas->SetEnabled(cbVasalas->Checked());
}

void TfrmVBOin::FillCrossSections() {
  // Keep the choice the user made since showing.
  const int32_t sel = cmbKmt->ItemIndex();
  // The old selection must be translated through crossItems_ before the next line replaces the
  // vector. On the first fill nothing is selected, so the preset index decides.
  const int32_t keep = sel >= 0 && sel < int32_t(crossItems_.size()) ? crossItems_[size_t(sel)].Index : CrossSectionIndex;
  crossItems_ = Sections ? ConcreteCrossSections(*Sections) : std::vector<TColumnChoiceItem>{};
  cmbKmt->Items()->Clear();
  for (const TColumnChoiceItem& it : crossItems_) cmbKmt->Items()->Add(it.Name);
  const int32_t item = ChoiceItemOf(crossItems_, keep);
  // If the kept section is no longer offered, the first entry is selected; an empty list has no
  // selection.
  cmbKmt->SetItemIndex(crossItems_.empty() ? -1 : (item >= 0 ? item : 0));
  FillColumnSections();
}

// The range test keeps a missing selection (-1) from indexing the vector.
int32_t TfrmVBOin::ChosenCrossSection() const {
  const int32_t sel = cmbKmt->ItemIndex();
  if (!cbKmt->Checked() || sel < 0 || sel >= int32_t(crossItems_.size())) return CurrentCrossSection;
  return crossItems_[size_t(sel)].Index;
}

int32_t TfrmVBOin::ChosenColumnSection() const {
  const int32_t sel = cmbVasalas->ItemIndex();
  if (!cbVasalas->Checked() || sel < 0 || sel >= int32_t(columnItems_.size())) return CurrentColumnSection;
  return columnItems_[size_t(sel)].Index;
}

// Runs after each change of the cross-section and keeps the column section if it still fits. With
// indices 2, 5, 7 and the second row selected, 5 is kept: a new list of 5, 9 selects its first row
// because it is 5, while a list holding just 9 falls back to that entry.
void TfrmVBOin::FillColumnSections() {
  const int32_t sel = cmbVasalas->ItemIndex();
  const int32_t keep =
      sel >= 0 && sel < int32_t(columnItems_.size()) ? columnItems_[size_t(sel)].Index : ColumnSectionIndex;
  columnItems_ = Columns ? ColumnSectionsFor(*Columns, ChosenCrossSection()) : std::vector<TColumnChoiceItem>{};
  cmbVasalas->Items()->Clear();
  for (const TColumnChoiceItem& it : columnItems_) cmbVasalas->Items()->Add(it.Name);
  const int32_t item = ChoiceItemOf(columnItems_, keep);
  cmbVasalas->SetItemIndex(columnItems_.empty() ? -1 : (item >= 0 ? item : 0));
}

// Clearing the combo's selection makes FillCrossSections fall back to CrossSectionIndex, which now
// holds the added section. The refill reads the model's list again, so the new entry appears, and
// the column sections follow.
void TfrmVBOin::SectionAdded(int32_t index) {
  if (index <= 0) return;
  CrossSectionIndex = index;
  cmbKmt->SetItemIndex(-1);  // the new section is selected, not the old choice
  FillCrossSections();
}

// Indices are stored even for a list left out, in which case they are the window's current ones.
// The two flags tell the caller which of them to load.
void TfrmVBOin::btnOKClick() {
  CrossSectionIndex = ChosenCrossSection();
  ColumnSectionIndex = ChosenColumnSection();
  LoadCrossSection = cbKmt->Checked();
  LoadColumnSection = cbVasalas->Checked();
}

// The lists are borrowed by pointer and must outlive the call; the callbacks are moved into the
// form. The choice is written on OK alone, so Cancel leaves the caller's values alone.
bool RunColumnLoadDialog(const TSzelvenyList& sections, const TVBOKmtList& columns, int32_t currentCrossSection,
                         int32_t currentColumnSection, TColumnLoadChoice& choice, TComponent* owner,
                         std::function<int32_t()> importLibrary, std::function<int32_t()> editNew) {
  auto* d = NewForm<TfrmVBOin>(owner);
  d->Sections = &sections;
  d->Columns = &columns;
  d->CurrentCrossSection = currentCrossSection;
  d->CurrentColumnSection = currentColumnSection;
  d->CrossSectionIndex = currentCrossSection;
  d->ColumnSectionIndex = currentColumnSection;
  d->ImportLibrarySections = std::move(importLibrary);
  d->EditNewSections = std::move(editNew);
  const bool ok = d->ShowModal() == mrOk;
  if (ok) {
    choice.CrossSection = d->CrossSectionIndex;
    choice.ColumnSection = d->ColumnSectionIndex;
    choice.LoadCrossSection = d->LoadCrossSection;
    choice.LoadColumnSection = d->LoadColumnSection;
  }
  d->Free();
  return ok;
}
