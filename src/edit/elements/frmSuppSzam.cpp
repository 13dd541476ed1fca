/*
 * Computes the six stiffnesses that a column or a wall strip gives to a support and shows them
 * while the user edits. FormCreate builds the controls of both cases up front; SetColumnMode and
 * SetGlobal then choose which group, pictures and texts apply. Model has to be set before the form
 * is shown, because Shown fills the combos from it and makes the first calculation. Later edits,
 * hinge clicks and library imports end in ShowStiffness, which takes the numbers from GetStiffness
 * and lets UpdateOK decide about the button. No result is stored: GetStiffness reads the controls
 * afresh at each call, also after the dialog has closed.
 */
#include "edit/elements/frmSuppSzam.h"

#include <algorithm>

#include "edit/elements/ElemHooks.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/properties/SupportStiffness.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/LabelTEX.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kTextMaterial = 541, kTextSection = 542, kTextHinges = 2175, kTextMaterialLibrary = 3883,
                  kTextSectionLibrary = 3277, kTextNewSection = 4478;
constexpr int32_t kTextGlobalStiffness = 2131, kTextLocalStiffness = 2137;
constexpr int32_t kCaptions[4] = {2159, 2160, 2161, 2162};      // column global, local; wall global, local
constexpr int32_t kLengthQuantity = 1, kThicknessQuantity = 1;  // as the surface thickness field
// Quantity kinds of the results: column translation and rotation, wall translation and rotation.
constexpr int32_t kColumnQuantities[2] = {24, 23}, kWallQuantities[2] = {25, 27};
// Lower bound for lengths and thickness. The fields get it as their minimum and GetStiffness
// clamps to it once more, so a value of 0 is calculated as 0.01 and a zero length does not reach
// the formula.
constexpr double kShortest = 0.01;
constexpr int32_t kAllSectionKinds = 3;

// Rows count from 1. A null database or an empty name gives 0, and GetStiffness stops at any
// result below 1, which is also what keeps it from dereferencing a null Model.
int32_t IndexOfMaterial(const TKorvDataBase* db, const std::string& name) {
  if (!db || name.empty()) return 0;
  return int32_t(db->Materials().IndexOfName(name));
}

// Linear search over rows that count from 1; 0 means not found. If a name occurs twice, the row
// with the lower number wins.
int32_t IndexOfSection(const TKorvDataBase* db, const std::string& name) {
  if (!db || name.empty()) return 0;
  for (int32_t s = 1; s <= db->Sections().Count(); ++s)
    if (db->Sections().GetName(s) == name) return s;
  return 0;
}

}  // namespace

TfrmSuppSzam::TfrmSuppSzam(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmSuppSzam");
  DrawBox1->SetVisible(false);
  FormCreate();
}

void TfrmSuppSzam::FormCreate() {
  auto group = [this](const char* name) {
    auto* g = new TGroupBox(this);
    g->SetName(name);
    g->SetParent(this);
    g->SetBounds(8, 8, 504, 300);
    return g;
  };
  auto label = [](TWinControl* parent, const std::string& text, int x, int y, int w) {
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(text);
    return l;
  };
  auto combo = [](TWinControl* parent, const char* name, int x, int y) {
    auto* c = new TTmrCombo(parent);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(x, y, 200, 22);
    c->SetStyle(TComboBoxStyle::csDropDownList);
    return c;
  };
  auto speed = [](TWinControl* parent, const char* name, int x, int y, const char* glyph) {
    auto* b = new TSpeedButton(parent);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(x, y, 24, 24);
    if (!PictureFolder().empty()) b->SetGlyphFile(PictureFolder() + glyph + ".bmp");
    return b;
  };
  // The edit is created before its label because the label is bound to it through SetSister. The
  // edit goes back through the reference parameter, the label as the return value; values are read
  // and set through the label, while emptiness is tested on the edit.
  auto length = [](TWinControl* parent, const char* name, const char* edit, const std::string& caption, int y,
                   int32_t quantity, TTmrEdit*& sister) {
    sister = new TTmrEdit(parent);
    sister->SetName(edit);
    sister->SetParent(parent);
    sister->SetBounds(220, y - 2, 100, 22);
    auto* l = new TLabelMertek(parent);
    l->SetName(name);
    l->SetParent(parent);
    l->SetBounds(120, y, 96, 16);
    l->SetCaption(caption);
    l->SetSister(sister);
    l->SetMertek(GetQuantityObject(quantity));
    return l;
  };
  // Every hinge button gets a group number of its own (1 to 6) and may be released, so each works
  // as an independent toggle and pressing one leaves the others as they are.
  auto hinge = [&speed](TWinControl* parent, const char* name, int x, int y, int group) {
    TSpeedButton* b = speed(parent, name, x, y, "SUPPORT_HINGE");
    b->SetGroupIndex(group);
    b->AllowAllUp = true;
    return b;
  };
  auto results = [&label](TWinControl* parent, const char* name, const char* suffix, int y,
                          std::array<TLabelTEX*, 6>& captions, std::array<TLabel*, 6>& values) {
    auto* p = new TPanel(parent);
    p->SetName(name);
    p->SetParent(parent);
    p->SetBounds(12, y, 480, 80);
    static const char* const axes[6] = {"x", "y", "z", "xx", "yy", "zz"};
    for (size_t k = 0; k < 6; ++k) {
      // Translations fill the left column and rotations the right one. For k = 4 (yy) the caption
      // is at x = 244 and row 1 * 24 + 6 = 30, level with y.
      const int x = k < 3 ? 8 : 244, row = int(k % 3) * 24 + 6;
      // The captions carry index marks.
      captions[k] = new TLabelTEX(p);
      captions[k]->SetParent(p);
      captions[k]->SetBounds(x, row, 130, 16);
      captions[k]->SetName(std::string("laR") + axes[k] + suffix);
      values[k] = label(p, "", x + 134, row, 96);
      values[k]->SetName(std::string("la") + axes[k] + suffix);
      values[k]->Font().Color = 0x800000;  // navy
      values[k]->Font().Changed();
    }
  };

  gbO = group("gbO");
  FrameBox1 = new TFrameBox(gbO);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(gbO);
  FrameBox1->SetBounds(12, 20, 96, 72);
  FrameBox1->LoadBitmaps({"TAMASZOSZLOPGLOB", "TAMASZOSZLOP"});
  label(gbO, ProgramText(kTextMaterial), 120, 22, 96)->SetName("laOszlopAnyag");
  coOszlopAnyag = combo(gbO, "coOszlopAnyag", 220, 20);
  btnFodemAnyagtar = speed(gbO, "btnFodemAnyagtar", 424, 19, "BTN_ANYAGTAR");
  btnFodemAnyagtar->SetHint(ProgramText(kTextMaterialLibrary));
  label(gbO, ProgramText(kTextSection), 120, 52, 96)->SetName("laOszlopSzelveny");
  coOszlopSzelveny = combo(gbO, "coOszlopSzelveny", 220, 50);
  btnOszlopSzelveny = speed(gbO, "btnOszlopSzelveny", 424, 49, "BTN_SZELVENYTAR");
  btnOszlopSzelveny->Tag = 1;
  btnOszlopSzelveny->SetHint(ProgramText(kTextSectionLibrary));
  btnOszlopUj = speed(gbO, "btnOszlopUj", 452, 49, "BTN_UJSZELV");
  btnOszlopUj->Tag = -1;
  btnOszlopUj->SetHint(ProgramText(kTextNewSection));
  lmOszlopL = length(gbO, "lmOszlopL", "teOszlopL", "L", 82, kLengthQuantity, teOszlopL);
  auto* hinges = new TGroupBox(gbO);
  hinges->SetName("GroupBox6");
  hinges->SetParent(gbO);
  hinges->SetBounds(12, 110, 480, 80);
  label(hinges, ProgramText(kTextHinges), 8, 6, 200)->SetName("laOszlopCsuklok");
  laOy = label(hinges, "", 8, 28, 50);
  laOz = label(hinges, "", 8, 54, 50);
  sbOy1 = hinge(hinges, "sbOy1", 64, 24, 1);
  sbOy2 = hinge(hinges, "sbOy2", 94, 24, 2);
  sbOz1 = hinge(hinges, "sbOz1", 64, 50, 3);
  sbOz2 = hinge(hinges, "sbOz2", 94, 50, 4);
  results(gbO, "Panel1", "O", 200, ColumnCaptions, ColumnValues);

  gbF = group("gbF");
  FrameBox2 = new TFrameBox(gbF);
  FrameBox2->SetName("FrameBox2");
  FrameBox2->SetParent(gbF);
  FrameBox2->SetBounds(12, 20, 96, 72);
  FrameBox2->LoadBitmaps({"TAMASZFALGLOB", "TAMASZFAL"});
  label(gbF, ProgramText(kTextMaterial), 120, 22, 96)->SetName("laFalAnyag");
  coFalAnyag = combo(gbF, "coFalAnyag", 220, 20);
  btnFalAnyag = speed(gbF, "btnFalAnyag", 424, 19, "BTN_ANYAGTAR");
  btnFalAnyag->SetHint(ProgramText(kTextMaterialLibrary));
  lmLFal = length(gbF, "lmLFal", "teLFal", "L", 52, kLengthQuantity, teLFal);
  lmdFal = length(gbF, "lmdFal", "tedFal", "d", 82, kThicknessQuantity, tedFal);
  auto* wallHinges = new TGroupBox(gbF);
  wallHinges->SetName("GroupBox2");
  wallHinges->SetParent(gbF);
  wallHinges->SetBounds(12, 110, 480, 54);
  label(wallHinges, ProgramText(kTextHinges), 8, 6, 200)->SetName("laFalCsuklok");
  sbF1 = hinge(wallHinges, "sbF1", 64, 24, 5);
  sbF2 = hinge(wallHinges, "sbF2", 94, 24, 6);
  results(gbF, "Panel2", "F", 174, WallCaptions, WallValues);
  gbF->SetHeight(174 + 90);

  for (TLabelMertek* l : {lmOszlopL, lmLFal, lmdFal}) {
    l->SetMinValue(kShortest);
    l->SetValueExt(l == lmdFal ? 0.2 : 3.0);
  }
  auto recompute = [this](TObject*) { ShowStiffness(); };
  for (TTmrCombo* c : {coOszlopAnyag, coOszlopSzelveny, coFalAnyag}) c->OnChange = recompute;
  for (TSpeedButton* b : {sbOy1, sbOy2, sbOz1, sbOz2, sbF1, sbF2}) b->OnClick = recompute;
  for (TTmrEdit* e : {teOszlopL, teLFal, tedFal}) {
    e->OnExit = recompute;
    // While the user has a field cleared, for instance to type a new number, the last results stay
    // on display and just the OK button is updated. Any other text recalculates at once, and
    // leaving the field recalculates in either case.
    e->OnChange = [this, e](TObject*) {
      if (e->Text().empty())
        UpdateOK();
      else
        ShowStiffness();
    };
  }
  btnFodemAnyagtar->OnClick = [this](TObject*) { LibraryMaterials(); };
  btnFalAnyag->OnClick = [this](TObject*) { LibraryMaterials(); };
  btnOszlopSzelveny->OnClick = [this](TObject*) { LibrarySections(1); };
  btnOszlopUj->OnClick = [this](TObject*) { LibrarySections(-1); };
  SetClientWidth(520);
  // Shown moves the form to this place, so the present position is the default for a caller that
  // sets none.
  PlaceLeft = Left();
  PlaceTop = Top();
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  SetColumnMode(true);
  SetGlobal(true);
}

// Can be called before or after SetGlobal, since it reapplies the current Global at the end: the
// captions and units depend on both flags. The form is cut to the visible group. For the wall, 8 +
// 264 gives a bottom edge of 272, buttons at 284 and a client height of 312.
void TfrmSuppSzam::SetColumnMode(bool column) {
  ColumnMode = column;
  gbO->SetVisible(column);
  gbF->SetVisible(!column);
  const TGroupBox* shown = column ? gbO : gbF;
  SetClientHeight(shown->Top() + shown->Height() + 70 - 30);
  const int y = shown->Top() + shown->Height() + 12;
  btnOK->SetBounds(ClientWidth() - 184, y, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 92, y, 82, 25);
  SetGlobal(Global);
}

// Rewrites captions for the group of the current mode and no other, which is why SetColumnMode has
// to call it again after a switch. The window title is left to UpdateCaption.
void TfrmSuppSzam::SetGlobal(bool global) {
  Global = global;
  FrameBox1->SetImageIndex(global ? 0 : 1);
  FrameBox2->SetImageIndex(global ? 0 : 1);
  laOy->SetCaption(ProgramText(global ? 236 : 253));
  laOz->SetCaption(ProgramText(global ? 237 : 254));
  const int32_t* q = ColumnMode ? kColumnQuantities : kWallQuantities;
  std::array<TLabelTEX*, 6>& captions = ColumnMode ? ColumnCaptions : WallCaptions;
  for (int32_t c = 1; c <= 6; ++c) {
    const TMertekObj* m = GetQuantityObject(q[c > 3 ? 1 : 0]);
    // The texts of the six components are consecutive. Component 4 in global axes is 2131 + 3 =
    // 2134, in local axes 2137 + 3 = 2140. Without a quantity object the brackets stay empty.
    captions[size_t(c - 1)]->SetCaption(ProgramText((global ? kTextGlobalStiffness : kTextLocalStiffness) + c - 1) +
                                        " [" + (m ? m->GetUnitName() : std::string()) + "]");
  }
}

// The mode picks the pair and the axes the entry in it: a wall in local axes gives 2 + 1 = 3, text
// 2162.
void TfrmSuppSzam::UpdateCaption() { SetCaption(ProgramText(kCaptions[(ColumnMode ? 0 : 2) + (Global ? 0 : 1)])); }

// The combos must be filled before ShowStiffness, which finds the material and section by the
// selected names. Sections are needed for columns alone.
void TfrmSuppSzam::Shown() {
  UpdateCaption();
  SetBounds(PlaceLeft, PlaceTop, Width(), Height());
  FillMaterials();
  if (ColumnMode) FillSections();
  ShowStiffness();
}

// Refills the list and keeps the selection by name, as row numbers may have moved. If the old name
// is gone the first item is taken, and with an empty list the index is -1, which makes
// GetStiffness fail.
void TfrmSuppSzam::FillMaterials() {
  TTmrCombo* c = MaterialCombo();
  const std::string shown = c->ItemIndex() >= 0 ? c->Items()->Strings(c->ItemIndex()) : std::string();
  c->Items()->Clear();
  if (Model)
    for (int64_t m = 1; m <= Model->Materials().Count(); ++m) c->Items()->Add(Model->Materials().GetName(m));
  const int32_t i = shown.empty() ? -1 : c->Items()->IndexOf(shown);
  c->SetItemIndex(i >= 0 ? i : c->Items()->Count() > 0 ? 0 : -1);
  UpdateOK();
}

void TfrmSuppSzam::FillSections() {
  TTmrCombo* c = coOszlopSzelveny;
  const std::string shown = c->ItemIndex() >= 0 ? c->Items()->Strings(c->ItemIndex()) : std::string();
  c->Items()->Clear();
  if (Model)
    for (int32_t s = 1; s <= Model->Sections().Count(); ++s) c->Items()->Add(Model->Sections().GetName(s));
  const int32_t i = shown.empty() ? -1 : c->Items()->IndexOf(shown);
  c->SetItemIndex(i >= 0 ? i : c->Items()->Count() > 0 ? 0 : -1);
  UpdateOK();
}

// Zeroes the result first and copies into it just before returning true, so a failure on the way
// leaves six zeros. It changes no control, so UpdateOK can use it as a mere test.
bool TfrmSuppSzam::GetStiffness(std::array<double, 6>& result) const {
  result = {};
  const TTmrCombo* m = MaterialCombo();
  const int32_t material = m->ItemIndex() >= 0 ? IndexOfMaterial(Model, m->Items()->Strings(m->ItemIndex())) : 0;
  if (material <= 0) return false;
  int32_t section = 0;
  if (ColumnMode) {
    const TTmrCombo* s = coOszlopSzelveny;
    section = s->ItemIndex() >= 0 ? IndexOfSection(Model, s->Items()->Strings(s->ItemIndex())) : 0;
    if (section <= 0) return false;
  }
  TSupportStiffnessInput in{};
  in.TurnAxes = Global ? 1 : 0;
  in.Column = ColumnMode ? 1 : 0;
  TMaterialRec r{};
  // Model is not null here: a positive material index can come only from an existing database.
  Model->Materials().GetMaterial(material, r);
  in.E = r.Ex;
  in.Nu = r.Poisson;
  if (ColumnMode) {
    TSzelvenyRec s{};
    if (!Model->Sections().GetSection(section, s)) return false;
    in.A = s.A;
    in.It = s.It;
    in.I1 = s.Iy;
    in.I2 = s.Iz;
    // NaN passes std::max untouched and is refused below.
    in.L = std::max(lmOszlopL->GetValueExt(), kShortest);
    in.Hinge1End1 = sbOy1->Down();
    in.Hinge1End2 = sbOy2->Down();
    in.Hinge2End1 = sbOz1->Down();
    in.Hinge2End2 = sbOz2->Down();
  } else {
    in.L = std::max(lmLFal->GetValueExt(), kShortest);
    in.T = std::max(lmdFal->GetValueExt(), kShortest);
    in.Hinge1End1 = sbF1->Down();
    in.Hinge1End2 = sbF2->Down();
  }
  TSupportStiffness out{};
  // The outcome is refused as a whole, so a single unusable input leaves no partial set of
  // stiffnesses.
  if (!FiniteSupportStiffness(in, out)) return false;
  std::copy(std::begin(out.R), std::end(out.R), result.begin());
  return true;
}

std::string TfrmSuppSzam::ResultText(int32_t c) const {
  const std::array<TLabel*, 6>& values = ColumnMode ? ColumnValues : WallValues;
  return c >= 1 && c <= 6 ? values[size_t(c - 1)]->Caption() : std::string();
}

// If the calculation fails the six values are blanked, so old numbers do not stand beside new
// input.
void TfrmSuppSzam::ShowStiffness() {
  std::array<double, 6> r{};
  const bool ok = GetStiffness(r);
  const int32_t* q = ColumnMode ? kColumnQuantities : kWallQuantities;
  std::array<TLabel*, 6>& values = ColumnMode ? ColumnValues : WallValues;
  for (int32_t c = 1; c <= 6; ++c) {
    const TMertekObj* m = GetQuantityObject(q[c > 3 ? 1 : 0]);
    values[size_t(c - 1)]->SetCaption(ok && m ? m->FormatValue(r[size_t(c - 1)], false) : std::string());
  }
  UpdateOK();
}

// Text is tested apart from the calculation, because GetStiffness raises small values to 0.01 and
// so could accept a field the user has left empty.
void TfrmSuppSzam::UpdateOK() {
  std::array<double, 6> r{};
  const bool filled = ColumnMode ? !teOszlopL->Text().empty() && coOszlopSzelveny->ItemIndex() >= 0
                                 : !teLFal->Text().empty() && !tedFal->Text().empty();
  btnOK->SetEnabled(filled && MaterialCombo()->ItemIndex() >= 0 && GetStiffness(r));
}

// The import's return value is used as the row of the material to select. FillMaterials must run
// first, since the new name has to be in the combo before IndexOf can find it. When nothing was
// added, the selection stays.
void TfrmSuppSzam::LibraryMaterials() {
  const int32_t added = ElemImportLibraryMaterials();
  if (added > 0 && Model && added <= Model->Materials().Count()) {
    FillMaterials();
    TTmrCombo* c = MaterialCombo();
    c->SetItemIndex(c->Items()->IndexOf(Model->Materials().GetName(added)));
  }
  ShowStiffness();
}

// A positive tag imports from the library, any other opens the editor for new sections. The count
// taken beforehand locates the first new row: with 5 sections before, row 6 is selected, however
// many were added.
void TfrmSuppSzam::LibrarySections(int32_t tag) {
  const int32_t before = Model ? Model->Sections().Count() : 0;
  const int32_t added = tag > 0 ? ElemImportLibrarySections(kAllSectionKinds) : ElemEditNewSections();
  if (added > 0 && Model && before + 1 <= Model->Sections().Count()) {
    FillSections();
    coOszlopSzelveny->SetItemIndex(coOszlopSzelveny->Items()->IndexOf(Model->Sections().GetName(before + 1)));
  }
  ShowStiffness();
}
