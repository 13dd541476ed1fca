/*
 * Builds the dialog's controls once in the constructor, then sets them on each show from the
 * public fields the tool filled before. Shown picks the mode and runs EnterDefine or EnterModify
 * on a first show only; after a picking round trip, with Reshown set, the user's entries stay as
 * they were. In between, the click handlers keep three things in step with the tick boxes: which
 * rows are enabled, the pick-up button and the pictures. Closing leaves a CloseAction behind, and
 * Values turns the controls into the record for the apply step.
 */
#include "edit/elements/frmFelulet.h"

#include <algorithm>

#include "edit/elements/ElemHooks.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextContext.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kDialogNumber = 33;
constexpr int32_t kHelpSurfaces = 196, kHelpDomains = 292;
constexpr int32_t kTextCaption = 2201, kTextDefine = 227, kTextModify = 228, kTextType = 230, kTextMaterial = 541,
                  kTextThickness = 2202, kTextRefX = 256, kTextRefZ = 257, kTextPickUp = 226, kTextWarning = 472,
                  kTextWarnCount = 2203, kTextWarnCount2 = 2180, kTextError = 470, kTextThinError = 2204;
// In the order of the radio group's items. Values reports the kind as the item index plus one, so
// reordering the texts changes the meaning of the result.
constexpr int32_t kTypeTexts[4] = {527, 526, 528, 530};
constexpr int32_t kLengthQuantity = 1;
constexpr double kMinThickness = 1e-6;
// Item indices in rgTipus, counted from 0: the shell item 3 leaves Values as kind 4, the plate
// item 2 as kind 3.
constexpr int32_t kShellItem = 3, kPlateItem = 2;
constexpr int32_t kHintMaterials = 3883;

// A single item that is already selected leaves nothing to choose, while a single unselected one
// still has to be picked. An empty list gives false.
bool OffersChoice(const TComboBox* c) {
  const int n = c->Items()->Count();
  return n > 1 || (n == 1 && c->ItemIndex() < 0);
}

}  // namespace

TfrmFelulet::TfrmFelulet(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmFelulet");
  DrawBox1->SetVisible(false);
  FormCreate();
}

void TfrmFelulet::FormCreate() {
  SetFormNumber(kDialogNumber);
  SetCaption(ProgramText(kTextCaption));
  auto label = [this](const std::string& text, int x, int y, int w) {
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(text);
    return l;
  };
  auto box = [this](const char* name, int x, int y) {
    auto* b = new TCheckBox(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(x, y, 18, 18);
    return b;
  };
  auto combo = [this](const char* name, int x, int y, int w) {
    auto* c = new TTmrCombo(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetBounds(x, y, w, 22);
    return c;
  };
  rbDef = new TRadioButton(this);
  rbDef->SetName("rbDef");
  rbDef->SetParent(this);
  rbDef->SetBounds(12, 10, 140, 20);
  rbDef->SetCaption(ProgramText(kTextDefine));
  rbMod = new TRadioButton(this);
  rbMod->SetName("rbMod");
  rbMod->SetParent(this);
  rbMod->SetBounds(160, 10, 140, 20);
  rbMod->SetCaption(ProgramText(kTextModify));
  rbDef->OnClick = [this](TObject*) {
    if (rbDef->Checked()) EnterDefine();
  };
  rbMod->OnClick = [this](TObject*) {
    if (rbMod->Checked()) EnterModify();
  };

  cbTipus = box("cbTipus", 12, 42);
  laTipus = label(ProgramText(kTextType), 34, 42, 200);
  laTipus->Font().Style |= 1;
  laTipus->Font().Changed();
  rgTipus = new TRadioGroup(this);
  rgTipus->SetName("rgTipus");
  rgTipus->SetParent(this);
  rgTipus->SetBounds(34, 62, 300, 100);
  for (int32_t t : kTypeTexts) rgTipus->Items()->Add(ProgramText(t));
  rgTipus->OnClick = [this](TObject*) { UpdatePictures(); };
  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(this);
  FrameBox1->SetBounds(350, 62, 96, 72);
  cbTipus->OnClick = [this](TObject*) {
    laTipus->SetEnabled(cbTipus->Checked());
    // The type can be chosen only when every selected element is planar, so a tick alone does not
    // open the group.
    rgTipus->SetEnabled(laTipus->Enabled() && AllPlanar);
    UpdatePickUp();
  };

  cbAnyag = box("cbAnyag", 12, 176);
  lmAnyag = label(ProgramText(kTextMaterial), 34, 176, 120);
  coAnyag = combo("coAnyag", 160, 174, 174);
  coAnyag->SetSorted(true);
  btnAnyagtar = NewLibraryButton(this, "btnAnyagtar", "BTN_ANYAGTAR", kHintMaterials, 340, 173);
  btnAnyagtar->OnClick = [this](TObject*) {
      if (!ShowImported(ElemImportLibraryMaterials(), ModelMaterialNames, coAnyag)) return;
    // A material taken over from the library is meant to be applied, so its row is ticked as well.
    // Without the tick, Values would leave the material out in modify mode.
    cbAnyag->SetChecked(true);
    FollowBox(cbAnyag, lmAnyag, coAnyag);
    UpdatePickUp();
    UpdateOk();
  };
  cbAnyag->OnClick = [this](TObject*) {
    FollowBox(cbAnyag, lmAnyag, coAnyag);
    UpdatePickUp();
  };

  cbVastagsag = box("cbVastagsag", 12, 206);
  coVast = combo("coVast", 160, 204, 174);
  lmVast = new TLabelMertek(this);
  lmVast->SetName("lmVast");
  lmVast->SetParent(this);
  lmVast->SetBounds(34, 206, 120, 16);
  lmVast->SetCaption(ProgramText(kTextThickness));
  // From here on the thickness is set and read through lmVast, which carries the unit and the
  // lower limit; coVast is only asked for its text.
  lmVast->SetSister(coVast);
  lmVast->SetMertek(GetQuantityObject(kLengthQuantity));
  lmVast->SetMinValue(kMinThickness);
  cbVastagsag->OnClick = [this](TObject*) {
    FollowBox(cbVastagsag, lmVast, coVast);
    UpdatePickUp();
  };
  coVast->OnChange = [this](TObject*) {
    if (Mode == 0) UpdateOk();
  };
  coVast->OnUnderflow = [this](TObject* s) {
    Underflow(s);
    // When the dialog is being cancelled, a too small thickness no longer matters and no error is
    // shown.
    if (ModalResult() == mrCancel) return;
    ShowError(ProgramText(kTextError) + "|" + ProgramText(kTextThinError));
    lmVast->SetItemIndex(DefThickItem);
  };

  cbRefx = box("cbRefx", 12, 240);
  coRefx = combo("coRefx", 34, 238, 220);
  btnRefx = new TButton(this);
  btnRefx->SetName("btnRefx");
  btnRefx->SetParent(this);
  btnRefx->SetBounds(260, 238, 110, 24);
  btnRefx->SetCaption(ProgramText(kTextRefX));
  cbRefz = box("cbRefz", 12, 270);
  coRefz = combo("coRefz", 34, 268, 220);
  btnRefz = new TButton(this);
  btnRefz->SetName("btnRefz");
  btnRefz->SetParent(this);
  btnRefz->SetBounds(260, 268, 110, 24);
  btnRefz->SetCaption(ProgramText(kTextRefZ));
  // The value comes by reference because the handler outlives this call: it must be a member such
  // as RefXValue, and a click then sees what the tool has set since, not the value at
  // construction.
  auto refBox = [this](TCheckBox* b, TButton* button, TTmrCombo* c, const int32_t& value) {
    b->OnClick = [this, b, button, c, &value](TObject*) {
      button->SetEnabled(b->Checked() && b->Enabled());
      c->SetEnabled(button->Enabled());
      UpdatePickUp();
      // A row opened without a selection tries the current reference first. If that is not in the
      // list, the combo stays empty.
      if (c->Enabled() && c->Items()->Count() > 0 && c->ItemIndex() < 0) SelectReference(c, value);
    };
  };
  refBox(cbRefx, btnRefx, coRefx, RefXValue);
  refBox(cbRefz, btnRefz, coRefz, RefZValue);
  coRefx->OnChange = [this](TObject*) { UpdatePictures(); };
  coRefz->OnChange = [this](TObject*) { UpdatePictures(); };
  FrameBox2 = new TFrameBox(this);
  FrameBox2->SetName("FrameBox2");
  FrameBox2->SetParent(this);
  FrameBox2->SetBounds(380, 226, 96, 72);
  // Ordered by the flags of the two combos: the x flag runs fastest, in two groups of four for z
  // flags 0 and 1. UpdatePictures computes the index from this order.
  FrameBox2->LoadBitmaps({"FEL_POPO", "FEL_POVE", "FEL_POTE", "FEL_POSI", "FEL_VEPO", "FEL_VEVE", "FEL_VETE", "FEL_VESI"});
  FrameBox2->SetImageIndex(-1);
  btnRefx->OnClick = [this](TObject*) { Close(scaPickX); };
  btnRefz->OnClick = [this](TObject*) { Close(scaPickZ); };

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(12, 306, 110, 25);
  btnFelvesz->SetCaption(ProgramText(kTextPickUp));
  btnFelvesz->OnClick = [this](TObject*) { Close(scaPickUp); };

  SetClientWidth(488);
  SetClientHeight(345);
  btnOK->SetBounds(300, 306, 82, 25);
  btnCancel->SetBounds(394, 306, 82, 25);
  btnOK->OnClick = [this](TObject*) { CloseAction = scaOk; };
  btnCancel->OnClick = [this](TObject*) { CloseAction = scaCancel; };
  // The inherited show work comes first, then Shown sets the controls for the mode.
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
}

// Picking also ends the modal run with mrOk, so the caller has to look at CloseAction to tell a
// pick from a real OK.
void TfrmFelulet::Close(uint8_t action) {
  CloseAction = action;
  SetModalResult(mrOk);
}

void TfrmFelulet::FollowBox(TCheckBox* box, TControl* a, TControl* b) {
  const bool on = box->Checked();
  a->SetEnabled(on);
  b->SetEnabled(on);
}

// Leaves the combo without a selection, so callers select afterwards. Ids and flags are attached
// by the index k, which matches the item's position only as long as the combo is not sorted.
void TfrmFelulet::FillReferences(TTmrCombo* combo, const std::vector<TReferenceItem>& items) {
  combo->Items()->Clear();
  for (size_t k = 0; k < items.size(); ++k) {
    combo->Items()->Add(items[k].Text);
    combo->SetItemId(int32_t(k), items[k].Id);
    combo->SetItemFlag(int32_t(k), items[k].Flag);
  }
  combo->SetItemIndex(-1);
}

bool TfrmFelulet::SelectReference(TTmrCombo* combo, int32_t reference) {
  const int32_t i = combo->IndexOfItemId(reference);
  if (i < 0) return false;
  combo->SetItemIndex(i);
  return true;
}

void TfrmFelulet::Shown() {
  HelpContext = DomainMode ? kHelpDomains : kHelpSurfaces;
  if (!Reshown) {
    // Membrane, plate, shell.
    if (DomainMode) FrameBox1->LoadBitmaps({"TARTOMANY_TARCSA", "TARTOMANY_LEMEZ", "TARTOMANY_HEJ"});
    else FrameBox1->LoadBitmaps({"TARCSASFDEF", "LEMEZDEF", "HEJDEF"});
  }
  if (Mode == 0) {
    if (!Reshown) {
      rbDef->SetChecked(true);
      // Called directly as well, so that the setup does not depend on whether SetChecked fires the
      // click handler.
      EnterDefine();
      if (!DomainMode && WarnCount > 0 && !CountWarned) {
        ShowWarning(ProgramText(kTextWarning) + "|" +
                        texts::Fmt(ProgramText(kTextWarnCount) + " " + ProgramText(kTextWarnCount2), WarnCount),
                    0);
        CountWarned = true;
      }
    }
    // Needed on a reshow too, when EnterDefine is skipped but the OK state must still match the
    // controls.
    UpdateOk();
  } else if (!Reshown) {
    rbMod->SetChecked(true);
    EnterModify();
  }
  UpdatePictures();
}

void TfrmFelulet::EnterDefine() {
  Mode = 0;
  coAnyag->SetItemIndex(DefMaterial);
  lmVast->SetItemIndex(DefThickItem);
  FillReferences(coRefx, DefineRefX);
  FillReferences(coRefz, DefineRefZ);
  // Define mode needs a reference to apply, so an unlisted one falls back to the first item.
  // EnterModify has no such fallback.
  if (!SelectReference(coRefx, RefXValue) && coRefx->Items()->Count() > 0) coRefx->SetItemIndex(0);
  if (!SelectReference(coRefz, RefZValue) && coRefz->Items()->Count() > 0) coRefz->SetItemIndex(0);
  // The boxes are hidden but ticked, so that code which asks them, such as UpdatePickUp, treats
  // each property as included.
  for (TCheckBox* b : {cbTipus, cbAnyag, cbVastagsag, cbRefx, cbRefz}) {
    b->SetChecked(true);
    b->SetVisible(false);
  }
  rgTipus->SetEnabled(AllPlanar);
  laTipus->SetEnabled(true);
  // With non-planar elements in the selection only the shell type is possible. Otherwise an
  // earlier choice is kept, and plate is the start value when there is none.
  if (!AllPlanar) rgTipus->SetItemIndex(kShellItem);
  else if (rgTipus->ItemIndex() < 0) rgTipus->SetItemIndex(kPlateItem);
  FollowBox(cbAnyag, lmAnyag, coAnyag);
  FollowBox(cbVastagsag, lmVast, coVast);
  // This has to follow the ticking above, because the click handlers of the boxes enable the row
  // by the tick alone. A list whose only item is already selected stays disabled.
  btnRefx->SetEnabled(OffersChoice(coRefx));
  coRefx->SetEnabled(btnRefx->Enabled());
  btnRefz->SetEnabled(OffersChoice(coRefz));
  coRefz->SetEnabled(btnRefz->Enabled());
  UpdatePickUp();
}

void TfrmFelulet::EnterModify() {
  Mode = 1;
  coAnyag->SetItemIndex(ModMaterial);
  lmVast->SetItemIndex(ModThickItem);
  FillReferences(coRefx, ModifyRefX);
  FillReferences(coRefz, ModifyRefZ);
  // A reference that is not in the list leaves the combo empty, and Values then reports no
  // reference for that axis.
  SelectReference(coRefx, RefXValue);
  SelectReference(coRefz, RefZValue);
  // Reads the box's enabled state, so that must be set before the call. With several elements
  // selected all boxes start unticked, and nothing is changed until the user ticks a property.
  auto show = [this](TCheckBox* b) {
    b->SetVisible(true);
    b->SetChecked(b->Enabled() && SingleSelection);
  };
  cbTipus->SetEnabled(AllPlanar);
  show(cbTipus);
  laTipus->SetEnabled(cbTipus->Checked());
  rgTipus->SetEnabled(laTipus->Enabled() && AllPlanar);
  if (!AllPlanar) rgTipus->SetItemIndex(kShellItem);
  show(cbAnyag);
  show(cbVastagsag);
  FollowBox(cbAnyag, lmAnyag, coAnyag);
  FollowBox(cbVastagsag, lmVast, coVast);
  // Judged after SelectReference has run: one item that is already selected offers no choice, so
  // the box is disabled and comes out unticked.
  cbRefx->SetEnabled(OffersChoice(coRefx));
  show(cbRefx);
  btnRefx->SetEnabled(cbRefx->Checked() && cbRefx->Enabled());
  coRefx->SetEnabled(btnRefx->Enabled());
  cbRefz->SetEnabled(OffersChoice(coRefz));
  show(cbRefz);
  btnRefz->SetEnabled(cbRefz->Checked() && cbRefz->Enabled());
  coRefz->SetEnabled(btnRefz->Enabled());
  UpdatePickUp();
}

// In define mode all the hidden boxes are ticked, so there the button depends on
// HasSurfaceElements alone.
void TfrmFelulet::UpdatePickUp() {
  const bool any = cbTipus->Checked() || cbAnyag->Checked() || cbVastagsag->Checked() || cbRefx->Checked() ||
                   cbRefz->Checked();
  btnFelvesz->SetEnabled(HasSurfaceElements && any);
}

void TfrmFelulet::UpdateOk() {
  // A thickness below the least one would reach the elements before the
  // field's own range check tells of it.
  const bool thickness = !coVast->Text().empty() && lmVast->ValueExt() >= kMinThickness;
  const bool material = coAnyag->ItemIndex() >= 0;
  // Define mode needs both values. Modify mode looks only at ticked rows: a ticked but empty
  // thickness blocks OK, an unticked one does not.
  if (Mode == 0) btnOK->SetEnabled(thickness && material);
  else btnOK->SetEnabled(!(cbAnyag->Checked() && !material) && !(cbVastagsag->Checked() && !thickness));
}

void TfrmFelulet::UpdatePictures() {
  if (!FrameBox1 || !FrameBox2) return;  // still being built
  const int type = rgTipus->ItemIndex();
  // Four types share three pictures: items 0 and 1 both show picture 0, item 2 shows 1 and item 3
  // shows 2.
  if (type >= 0) FrameBox1->SetImageIndex(type <= 1 ? 0 : type - 1);
  auto flag = [](const TTmrCombo* c) { return c->ItemIndex() < 0 ? -1 : c->GetItemFlag(c->ItemIndex()); };
  const int32_t x = flag(coRefx), z = flag(coRefz);
  // Without a choice in either combo no picture fits.
  FrameBox2->SetImageIndex(x < 0 || z < 0 ? -1 : x + 4 * z);
}

// Fields that are not assigned here keep the defaults of TSurfaceValues. In define mode the ticks
// are ignored.
TSurfaceValues TfrmFelulet::Values(const std::vector<std::string>& materials) const {
  TSurfaceValues v;
  v.Mode = Mode;
  const bool define = Mode == 0;
  // With no type selected the kind is 0 in define mode and -1 in modify mode.
  if (define || cbTipus->Checked()) v.Kind = rgTipus->ItemIndex() >= 0 ? rgTipus->ItemIndex() + 1 : (define ? 0 : -1);
  if ((define || cbAnyag->Checked()) && coAnyag->ItemIndex() >= 0) {
    // Looked up by name because the combo is sorted and its index says nothing about the table
    // order. The result counts from 1: the third name gives 3, and a name not found leaves the
    // field untouched.
    const auto it = std::find(materials.begin(), materials.end(), coAnyag->Text());
    if (it != materials.end()) v.Material = int32_t(it - materials.begin()) + 1;
  }
  if (define || (cbVastagsag->Checked() && !coVast->Text().empty())) v.Thickness = float(lmVast->ValueExt());
  if ((define || cbRefx->Checked()) && coRefx->ItemIndex() >= 0) v.XReference = coRefx->SelectedItemId();
  if ((define || cbRefz->Checked()) && coRefz->ItemIndex() >= 0) v.ZReference = coRefz->SelectedItemId();
  return v;
}
