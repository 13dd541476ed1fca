/*
 * Builds and runs the dialog that edits one material record. SetMaterial spreads a record over the
 * controls, Fields collects them again, and GetMaterial turns that into a record on top of the one
 * in Material. The chosen type and code decide the design page through UpdatePages, whose result,
 * shownPage_, steers what is loaded, read back and checked. Units must be attached in
 * FormCreateOwn and the lists filled in FormShowOwn before SetMaterial runs. OK passes through
 * FormCloseOwn, which refuses to close while a field is invalid.
 */
#include "sections/dialogs/frAnyag.h"

#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DesignCodeTable.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/ColorBox.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

// The largest Poisson's ratio accepted; it is also the value put back when a larger one is typed.
constexpr double kMaxPoisson = 0.5;
// Strains are stored as plain ratios but edited in per mille, so a stored 0.0035 is shown as 3.5.
constexpr double kPerMille = 1000;

// Finds the quantity object by comparing the key with each kind in turn; null when no kind has the
// key.
TMertekObj* Quantity(const char* key) {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return GetQuantityObject(k);
  return nullptr;
}

// Owner and parent are separate arguments because the form owns every control made here, while
// many of them sit inside a group box or a notebook page.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

}  // namespace

// Creates the controls and wires their events, but leaves units and many captions to FormCreateOwn
// and the contents of the two lists to FormShowOwn. The handlers capture this, so they rely on the
// form outliving its controls.
TfrmAnyagJellemzok::TfrmAnyagJellemzok(TComponent* AOwner, const TMaterialRec& material, int32_t modelCode)
    : TfrmPara(AOwner), Material(material), modelCode_(modelCode) {
  SetName("frmAnyagJellemzok");
  DrawBox1->SetVisible(false);
  SetClientWidth(560);
  SetClientHeight(420);

  laTipus = Make<TLabel>(this, this, "laTipus", 8, 10, 130, 16);
  coTipus = Make<TComboBox>(this, this, "coTipus", 140, 6, 130, 22);
  coTipus->SetStyle(TComboBoxStyle::csDropDownList);
  coTipus->OnChange = [this](TObject*) { coTipusClick(); };
  auto* laNSz = Make<TLabel>(this, this, "laNSz", 8, 38, 130, 16);
  laNSz->SetCaption(ProgramText(4805));
  coNSz = Make<TComboBox>(this, this, "coNSz", 140, 34, 200, 22);
  coNSz->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  coNSz->SetMaxLength(15);
  coNSz->OnChange = [this](TObject*) { coNSzChange(); };
  coNSz->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    CodeItemDraw(index, rect, state);
  };
  laAktualis = Make<TLabel>(this, this, "laAktualis", 350, 38, 200, 16);
  auto* laMeSz = Make<TLabel>(this, this, "laMeSz", 8, 66, 130, 16);
  laMeSz->SetCaption(ProgramText(4806));
  teMeSz = Make<TEdit>(this, this, "teMeSz", 140, 62, 200, 22);
  teMeSz->SetMaxLength(20);
  auto* laNev = Make<TLabel>(this, this, "laNev", 8, 94, 130, 16);
  laNev->SetCaption(ProgramText(4827));
  teNev = Make<TEdit>(this, this, "teNev", 140, 90, 130, 22);
  teNev->SetMaxLength(15);
  auto* laAnyagszin = Make<TLabel>(this, this, "laAnyagszin", 350, 66, 120, 16);
  laAnyagszin->SetCaption(ProgramText(4837));
  shAnyagszin = Make<TShape>(this, this, "shAnyagszin", 480, 62, 40, 22);
  shAnyagszin->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
    const TColor c = PickColor(shAnyagszin->ClientToScreen({x, y}), shAnyagszin->Brush().Color);
    shAnyagszin->Brush().Color = c;
    shAnyagszin->Invalidate();
  };
  auto* laKonturszin = Make<TLabel>(this, this, "laKonturszin", 350, 94, 120, 16);
  laKonturszin->SetCaption(ProgramText(4838));
  shKonturszin = Make<TShape>(this, this, "shKonturszin", 480, 90, 40, 22);
  // The contour goes through SetColors because it is shown twice, as the fill of this swatch and
  // as the outline of the fill colour's swatch.
  shKonturszin->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
    const TColor c = PickColor(shKonturszin->ClientToScreen({x, y}), shKonturszin->Brush().Color);
    SetColors(int32_t(shAnyagszin->Brush().Color), int32_t(c));
  };

  sbParam = Make<TSpeedButton>(this, this, "sbParam", 8, 122, 60, 22);
  sbParam->SetCaption("Param");
  sbParam->SetGroupIndex(1);
  sbParam->OnClick = [this](TObject*) { ShowParameterGroup(); };
  sbEpszilonok = Make<TSpeedButton>(this, this, "sbEpszilonok", 70, 122, 60, 22);
  sbEpszilonok->SetCaption("Eps");
  sbEpszilonok->SetGroupIndex(1);
  sbEpszilonok->OnClick = [this](TObject*) { ShowParameterGroup(); };

  gbAnyagPar = Make<TGroupBox>(this, this, "gbAnyagPar", 8, 148, 544, 230);
  laSzamPar = Make<TLabel>(this, gbAnyagPar, "laSzamPar", 8, 14, 250, 16);
  laAModell = Make<TLabel>(this, gbAnyagPar, "laAModell", 8, 36, 100, 16);
  rbIzo = Make<TRadioButton>(this, gbAnyagPar, "rbIzo", 100, 34, 82, 18);
  rbAnizo = Make<TRadioButton>(this, gbAnyagPar, "rbAnizo", 182, 34, 90, 18);
  rbIzo->OnClick = [this](TObject*) { rbIzoClick(); };
  rbAnizo->OnClick = [this](TObject*) { rbIzoClick(); };
  // Each row holds the addresses of the two member pointers, so the loop below can create a label
  // and its edit and store both in the form.
  const struct {
    TLabelMertek** label;
    TTmrEdit** edit;
    const char *labelName, *editName, *quantity;
    int32_t text, hint;
    TEditType type;
  } fields[] = {
      {&laEx, &teEx, "laEx", "teEx", "YOUNG", 4830, 2516, edtFloatP},
      {&laEy, &teEy, "laEy", "teEy", "YOUNG", 4832, 2517, edtFloat},
      {&laPoisson, &tePoisson, "laPoisson", "tePoisson", "POISSON", 4833, 2504, edtFloatP},
      {&laHotag, &teHotag, "laHotag", "teHotag", "THERMALEXP", 4834, 2518, edtFloatP},
      {&laSuruseg, &teSuruseg, "laSuruseg", "teSuruseg", "DENSITY", 4835, 2519, edtFloatP},
  };
  int y = 58;
  for (const auto& f : fields) {
    auto* e = Make<TTmrEdit>(this, gbAnyagPar, f.editName, 170, y, 90, 22);
    e->SetEditType(f.type);
    e->SetHint(ProgramText(f.hint));
    e->SetShowHint(true);
    e->OnOverflow = [this](TObject* s) { Overflow(s); };
    e->OnUnderflow = [this](TObject* s) { Underflow(s); };
    auto* l = Make<TLabelMertek>(this, gbAnyagPar, f.labelName, 8, y + 3, 160, 16);
    // The label is tied to its edit as a sister; the rest of the form sets and reads these values
    // through the label, which carries the unit.
    l->SetSister(e);
    l->SetEditType(f.type);
    l->SetCaption(ProgramText(f.text));
    *f.label = l;
    *f.edit = e;
    y += 28;
  }
  // Replaces the general overflow handler that the loop has just set, so it has to come after the
  // loop.
  tePoisson->OnOverflow = [this](TObject*) { tePoissonOverflow(); };

  laMerPar = Make<TLabel>(this, gbAnyagPar, "laMerPar", 280, 14, 250, 16);
  bvMerPar = Make<TBevel>(this, gbAnyagPar, "bvMerPar", 276, 32, 262, 2);
  nbMerPar = Make<TNotebook>(this, gbAnyagPar, "nbMerPar", 276, 36, 262, 188);
  nbMerPar->Pages()->Clear();
  // The pages are added in the order of the page enum, which lets UpdatePages use a page number
  // directly as the notebook's page index.
  for (const char* name : kMaterialPageNames) nbMerPar->Pages()->Add(name);
  for (int32_t p = 0; p < kMaterialPageCount; ++p) {
    int py = 4;
    for (const TDesignField& d : PageFields(p)) {
      auto* e = Make<TTmrEdit>(this, nbMerPar->Page(p), d.Control, 150, py, 90, 22);
      const TEditType type = d.AnyReal ? edtFloat : edtFloatP;
      e->SetEditType(type);
      e->SetHint(ProgramText(d.Hint));
      e->SetShowHint(true);
      // Only these two edits carry the tag, so TextChange ignores changes in the other design
      // fields although all of them call it.
      if (std::string(d.Control) == "teBefckEC" || std::string(d.Control) == "teBeFiTEC") e->Tag = kModulusTag;
      e->OnChange = [this](TObject* s) { TextChange(s); };
      auto* l = Make<TLabelMertek>(this, nbMerPar->Page(p), (std::string("la") + d.Control).c_str(), 4, py + 3, 144, 16);
      l->SetSister(e);
      l->SetEditType(type);
      l->SetCaption(ProgramText(d.Label));
      // Both maps are keyed by control name, so a name may occur only once over all pages; a
      // repeated one would replace the earlier entry.
      PageEdits[d.Control] = e;
      PageLabels[d.Control] = l;
      py += 28;
    }
  }

  gbEpszilonok = Make<TGroupBox>(this, this, "gbEpszilonok", 8, 148, 544, 230);
  gbEpszilonok->SetVisible(false);
  auto* laEpsT = Make<TLabel>(this, gbEpszilonok, "laEpsT", 8, 14, 300, 16);
  laEpsT->SetCaption(ProgramText(4604));
  for (int k = 0; k < 4; ++k) {
    const TStrainField& s = kStrainFields[k];
    // The first three edits stand in a row at 8, 140 and 272; the fourth goes back to the left
    // edge, one row lower.
    auto* e = Make<TTmrEdit>(this, gbEpszilonok, s.Control, 8 + 132 * (k < 3 ? k : 0), k < 3 ? 150 : 196, 80, 22);
    e->SetEditType(edtFloatP);
    StrainEdits[size_t(k)] = e;
    if (*s.Picture) {
      auto* picture = Make<TFrameBox>(this, gbEpszilonok, (std::string("im") + s.Control).c_str(), 8 + 132 * k, 34, 124,
                                      110);
      picture->LoadBitmaps({s.Picture});
      picture->SetImageIndex(0);
    }
  }
  auto* laEpsBH = Make<TLabel>(this, gbEpszilonok, "laEpsBH", 96, 199, 200, 16);
  laEpsBH->SetCaption(ProgramText(4605));

  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, ClientHeight() - 33, 82, 25);
  // Assigning the event replaces the inherited handler, so the base step is called explicitly, and
  // first. The show and close events follow the same pattern.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreateOwn();
  };
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShowOwn();
  };
  OnClose = [this](TObject* s, TCloseAction& a) {
    TfrmPara::FormClose(s, a);
    FormCloseOwn(a);
  };
}

// Sets the texts and attaches a unit to each value label. This has to precede SetMaterial, which
// writes values through those labels.
void TfrmAnyagJellemzok::FormCreateOwn() {
  HelpContext = kHelpContext;
  SetCaption(ProgramText(kTextCaption));
  laAktualis->SetCaption(ProgramText(4836) + " " + CodeLongName(modelCode_));
  laTipus->SetCaption(ProgramText(4804));
  laSzamPar->SetCaption(ProgramText(4828));
  laMerPar->SetCaption(ProgramText(4829));
  for (TLabel* l : {laSzamPar, laMerPar}) l->Font().Style |= fsBold;
  laAModell->SetCaption(ProgramText(4863));
  rbIzo->SetCaption(ProgramText(4864));
  rbAnizo->SetCaption(ProgramText(4865));
  const struct {
    TLabelMertek* label;
    const char* quantity;
  } units[] = {{laEx, "YOUNG"}, {laEy, "YOUNG"}, {laPoisson, "POISSON"}, {laHotag, "THERMALEXP"},
               {laSuruseg, "DENSITY"}};
  for (const auto& u : units) u.label->SetMertek(Quantity(u.quantity));
  laPoisson->SetMaxValue(kMaxPoisson);
  for (int32_t p = 0; p < kMaterialPageCount; ++p)
    for (const TDesignField& d : PageFields(p)) {
      PageLabels[d.Control]->SetMertek(Quantity(d.Quantity));
      // A negative number of decimals leaves the digits as the quantity itself prescribes.
      if (d.Decimals >= 0) PageLabels[d.Control]->SetDefDigits(d.Decimals);
    }
  ShowEpsButtons = false;
  sbParam->SetVisible(false);
  sbEpszilonok->SetVisible(false);
  sbParam->SetDown(true);
  sbEpszilonok->SetDown(false);
  gbEpszilonok->SetVisible(false);
}

// Fills both lists before loading the record, because SetMaterial selects their items by index.
// codeSlots_ is kept parallel to the code list, so row i stands for slot codeSlots_[i].
void TfrmAnyagJellemzok::FormShowOwn() {
  coTipus->Items()->Clear();
  for (int32_t text : kTypeItemTexts) coTipus->Items()->Add(ProgramText(text));
  coNSz->Items()->Clear();
  codeSlots_ = CodeListSlots();
  for (int32_t slot : codeSlots_) coNSz->Items()->Add(slot == dcCustom ? ProgramText(kTextOwnCode) : CodeLongName(slot));
  SetMaterial(Material);
}

// Goes from the selected row to its slot and from there to the code number; with no row selected
// the answer is 0.
int32_t TfrmAnyagJellemzok::CodeNumber() const {
  const int i = coNSz->ItemIndex();
  return i >= 0 && i < int(codeSlots_.size()) ? MaterialCodeNumber(codeSlots_[size_t(i)]) : 0;
}

// The brushes of the two swatches are where the chosen colours are kept: Fields reads them back
// from there. The contour swatch itself has a fixed black outline.
void TfrmAnyagJellemzok::SetColors(int32_t fill, int32_t contour) {
  shAnyagszin->Brush().Color = TColor(fill);
  shAnyagszin->Pen().Color = TColor(contour);
  shKonturszin->Brush().Color = TColor(contour);
  shKonturszin->Pen().Color = clBlack;
  shAnyagszin->Invalidate();
  shKonturszin->Invalidate();
}

// Choosing a type replaces both colours with that type's defaults, dropping any picked by hand. An
// empty selection counts as type 0.
void TfrmAnyagJellemzok::coTipusClick() {
  const TMaterialColors c = DefaultMaterialColors(TypeOfItem(coTipus->ItemIndex(), 0));
  SetColors(c.Fill, c.Contour);
  UpdatePages();
}

void TfrmAnyagJellemzok::coNSzChange() { UpdatePages(); }

// Hiding Ey does not clear it; its visibility also tells FirstInvalidEdit whether the value has to
// be checked.
void TfrmAnyagJellemzok::rbIzoClick() {
  const bool isotropic = rbIzo->Checked();
  teEy->SetVisible(!isotropic);
  laEy->SetVisible(!isotropic);
  // The caption of Ex depends on the type and code as well as on isotropy, which is why
  // UpdatePages calls this method too.
  if (isotropic)
    laEx->SetCaption(ProgramText(CodeNumber() == 2 && coTipus->ItemIndex() == 1 ? 4288 : 4830));
  else
    laEx->SetCaption(ProgramText(4831));
}

// Both group boxes occupy the same place, so exactly one is shown. The strain button must be
// visible as well as pressed, otherwise a button left down and then hidden would keep the analysis
// values covered.
void TfrmAnyagJellemzok::ShowParameterGroup() {
  gbEpszilonok->SetBounds(gbAnyagPar->Left(), gbAnyagPar->Top(), gbAnyagPar->Width(), gbAnyagPar->Height());
  const bool strains = sbEpszilonok->Visible() && sbEpszilonok->Down();
  gbEpszilonok->SetVisible(strains);
  gbAnyagPar->SetVisible(!strains);
}

// Brings everything that depends on the type and code into line with the current selection. It
// runs on a change of either list and from SetMaterial.
void TfrmAnyagJellemzok::UpdatePages() {
  ShowEpsButtons = false;
  shownPage_ = MaterialPage(coTipus->ItemIndex(), CodeNumber());
  // The defaults overwrite these three fields each time the page is selected, even when a record
  // is being loaded. SetMaterial therefore writes the record's design values only after this
  // method.
  if (shownPage_ == pBeton_EC) {
    PageLabels["teBeGammacEC"]->SetValueExt(kDefaultGammaC);
    PageLabels["teBeAlfaEC"]->SetValueExt(kDefaultAlpha);
    PageLabels["teBeFiTEC"]->SetValueExt(kDefaultPhiT);
  }
  // Only this page offers the switch to the strain limits; for the others both buttons stay
  // hidden.
  if (shownPage_ == pBeton_Roman) ShowEpsButtons = true;
  sbParam->SetVisible(ShowEpsButtons);
  sbEpszilonok->SetVisible(ShowEpsButtons);
  if (ShowEpsButtons) {
    // Each update returns to the analysis values, even if the strain limits were open before.
    sbParam->SetDown(true);
    sbParam->SetEnabled(true);
    sbEpszilonok->SetEnabled(true);
  }
  ShowParameterGroup();
  laEy->SetCaption(ProgramText(4832));
  rbIzoClick();
  // Without a page the notebook keeps its old index and is merely hidden. GetMaterial and
  // FirstInvalidEdit look at that visibility before they use shownPage_.
  if (shownPage_ >= 0) nbMerPar->SetPageIndex(shownPage_);
  for (TControl* c : std::initializer_list<TControl*>{nbMerPar, laMerPar, bvMerPar}) c->SetVisible(shownPage_ >= 0);
}

void TfrmAnyagJellemzok::SetMaterial(const TMaterialRec& rec) {
  // While this is set TextChange does nothing, so filling the tagged fields cannot replace the
  // record's own moduli with computed ones.
  loading_ = true;
  const TMaterialFields f = FieldsOfMaterial(rec);
  coTipus->SetItemIndex(f.TypeItem);
  coNSz->SetItemIndex(f.CodeItem);
  teMeSz->SetText(f.Standard);
  teNev->SetText(f.Name);
  laEx->SetValueExt(f.Ex);
  laEy->SetValueExt(f.Ey);
  rbIzo->SetChecked(f.Isotropic);
  rbAnizo->SetChecked(!f.Isotropic);
  laPoisson->SetValueExt(f.Poisson);
  laHotag->SetValueExt(f.Thermal);
  laSuruseg->SetValueExt(f.Density);
  SetColors(f.Fill, f.Contour);
  // Has to follow the type and code selection, which it reads, and precede the design values,
  // which it may overwrite with defaults.
  UpdatePages();
  // Design values are numbered from 1 and the array from 0, so design value 3 is Design[2].
  for (const TDesignField& d : PageFields(shownPage_)) PageLabels[d.Control]->SetValueExt(f.Design[size_t(d.Value - 1)]);
  // Item 1 is concrete. The strains are loaded even where the page does not offer them, because
  // Fields reads them back for each concrete page.
  if (coTipus->ItemIndex() == 1)
    for (int k = 0; k < 4; ++k) StrainEdits[size_t(k)]->SetValueExt(f.Design[size_t(kStrainFields[k].Value - 1)] * kPerMille);
  coNSz->SetEnabled(true);
  loading_ = false;
}

TMaterialFields TfrmAnyagJellemzok::Fields() const {
  // Starting from the record's own fields keeps the design values that the shown page has no edit
  // for.
  TMaterialFields f = FieldsOfMaterial(Material);
  f.TypeItem = coTipus->ItemIndex();
  f.CodeItem = coNSz->ItemIndex();
  f.Standard = teMeSz->Text();
  f.Name = teNev->Text();
  f.Ex = laEx->GetValueExt();
  f.Ey = laEy->GetValueExt();
  f.Isotropic = rbIzo->Checked();
  f.Poisson = laPoisson->GetValueExt();
  f.Thermal = laHotag->GetValueExt();
  f.Density = laSuruseg->GetValueExt();
  f.Fill = int32_t(shAnyagszin->Brush().Color);
  f.Contour = int32_t(shKonturszin->Brush().Color);
  for (const TDesignField& d : PageFields(shownPage_))
    f.Design[size_t(d.Value - 1)] = PageLabels.at(d.Control)->GetValueExt();
  // The concrete pages follow the steel pages in the enum, so this one comparison picks them out
  // and also excludes -1. An entry of 3.5 is stored as 0.0035.
  if (shownPage_ >= pBeton_Egyeb)
    for (int k = 0; k < 4; ++k)
      f.Design[size_t(kStrainFields[k].Value - 1)] = StrainEdits[size_t(k)]->ValueExt() / kPerMille;
  return f;
}

// Builds the result from a fresh copy of Material, so what the form does not edit is carried over.
// Material itself stays as it was given, and with the notebook hidden the page is passed as -1,
// which leaves the design values unwritten.
void TfrmAnyagJellemzok::GetMaterial(TMaterialRec& rec) const {
  rec = Material;
  MaterialOfFields(Fields(), nbMerPar->Visible() ? shownPage_ : -1, coNSz->Text(), rec);
}

// Recomputes the modulus when a tagged field changes, using the values now on the form rather than
// those in Material.
void TfrmAnyagJellemzok::TextChange(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  // Changes made while loading or before the form is visible are ignored, as are senders without
  // the tag.
  if (loading_ || !Visible() || !c || c->Tag != kModulusTag) return;
  TMaterialRec rec;
  GetMaterial(rec);
  const double e = EffectiveConcreteModulus(rec);
  // Half-typed input may give no usable modulus; the previous values then stay. Otherwise a
  // modulus of 30 with a creep factor of 2 gives 30 / (1 + 2) = 10 for both Ex and Ey.
  if (e <= 0) return;
  laEx->SetValueExt(e);
  laEy->SetValueExt(e);
}

// Reports the excess, puts 0.5 back and returns the focus to the edit.
void TfrmAnyagJellemzok::tePoissonOverflow() {
  ShowError(ProgramText(kTextPoissonTitle) + "|" + ProgramText(kTextPoissonTooLarge));
  laPoisson->SetValueExt(kMaxPoisson);
  if (tePoisson->CanFocus()) tePoisson->SetFocus();
}

// Uses the same page rule as GetMaterial, so values on a hidden page cannot hold up OK.
std::string TfrmAnyagJellemzok::FirstInvalidEdit() const {
  return FirstInvalidField(Fields(), nbMerPar->Visible() ? shownPage_ : -1, teEy->Visible());
}

// Turns the control name reported by the check into the control to focus; an unknown name gives
// null.
TWinControl* TfrmAnyagJellemzok::EditNamed(const std::string& name) const {
  for (TTmrEdit* e : {teEx, teEy, tePoisson, teHotag, teSuruseg})
    if (e->Name() == name) return e;
  if (name == "teNev") return teNev;
  // Looks the name up with find, since indexing the map would insert an entry for a missing name
  // and is not possible in a const method.
  const auto it = PageEdits.find(name);
  return it == PageEdits.end() ? nullptr : it->second;
}

void TfrmAnyagJellemzok::FormCloseOwn(TCloseAction& action) {
  // Cancel needs no valid fields, and a close already refused by the base handler needs no second
  // check.
  if (ModalResult() != mrOk || action == TCloseAction::caNone) return;
  TWinControl* offending = nullptr;
  // The upper limit is tested here first because FirstInvalidEdit reports a Poisson's ratio only
  // when it is negative.
  if (laPoisson->GetValueExt() > kMaxPoisson) {
    ShowError(ProgramText(kTextPoissonTitle) + "|" + ProgramText(kTextPoissonTooLarge));
    offending = tePoisson;
  } else if (const std::string name = FirstInvalidEdit(); !name.empty()) {
    offending = EditNamed(name);
  }
  if (!offending) return;
  // Refusing the close action keeps the dialog open with the entries intact, so the user can
  // correct the field.
  action = TCloseAction::caNone;
  if (offending->CanFocus()) offending->SetFocus();
}

// Draws one row of the code list. The colours are set anew for each row, since the canvas still
// has those of the row drawn before.
void TfrmAnyagJellemzok::CodeItemDraw(int index, TRect rect, TOwnerDrawState state) {
  TCanvas* c = coNSz->Canvas();
  if (!c || index < 0 || index >= coNSz->Items()->Count()) return;
  const bool selected = (state & odSelected) != 0;
  c->Brush.Color = selected ? clHighlight : clWindow;
  c->Font.Color = selected ? clHighlightText : clWindowText;
  c->FillRect(rect);
  // The clear brush makes the rectangle a dotted outline instead of covering the row; brush and
  // pen style are then restored for later drawing.
  if (state & odFocused) {
    c->Pen.Style = TPenStyle::psDot;
    c->Pen.Color = c->Font.Color;
    c->Brush.Style = TBrushStyle::bsClear;
    c->Rectangle(rect);
    c->Brush.Style = TBrushStyle::bsSolid;
    c->Pen.Style = TPenStyle::psSolid;
  }
  // The codes have no pictures of their own: the name starts where it would follow one.
  const std::string& text = coNSz->Items()->Strings(index);
  // Centres the text vertically: a row from 20 to 42 with text 14 high starts it at 20 + (22 - 14)
  // / 2 = 24.
  const int y = rect.Top + (rect.Bottom - rect.Top - c->TextHeight(text)) / 2;
  c->TextOut(rect.Left + 6, y, text);
}
