/*
 * Builds the modal dialog that gathers a bar element's properties and turns its controls into one
 * TBarValues record. The caller fills the public state fields and shows the dialog; Shown then
 * loads them through EnterDefine or EnterModify, unless Reshown asks for the controls to stay as
 * the user left them. From there the handlers keep three things in step: ShowKindPanel the
 * controls of the kind, UpdatePicture the drawing and UpdateOk the OK button. StartCode, EndCode
 * and ReleaseValues live outside the controls and are exchanged with the releases dialog. After
 * closing, CloseAction says why, and Values reads the result.
 */
#include "edit/elements/frmRud.h"

#include <algorithm>
#include <utility>

#include "edit/elements/frmCsuklok.h"
#include "foundation/settings/QuantityObjects.h"
#include "edit/elements/ElemHooks.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextContext.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kDialogNumber = 34, kHelpContext = 195;
constexpr int32_t kTextCaption = 2164, kTextDefine = 227, kTextModify = 228, kTextTruss = 520, kTextBeam = 521,
                  kTextRib = 522, kTextMaterial = 541, kTextSection = 542, kTextLocalX = 2165, kTextRefZ = 257,
                  kTextPickUp = 226, kTextNonlinear = 2167, kTextTension = 2169, kTextCompression = 2170,
                  kTextLimitBox = 2171, kTextForceLimit = 2172, kTextEccentricity = 2174, kTextReleases = 2176;
constexpr int32_t kTextWarning = 472, kTextWarnCount = 2179, kTextWarnCount2 = 2180;
constexpr int32_t kLengthQuantity = 1, kForceQuantity = 30;
constexpr int32_t kHintMaterials = 3883, kHintSections = 3277, kHintNewSections = 4478, kTextAutoRef = 2163;
// Sections of every kind from the library.
constexpr int32_t kSectionImportMode = 3;

// A code the dialog can show and offer OK for: no place on which the
// selected beams still differ.
bool CompleteCode(const std::string& code) {
  return IsReleaseCode(code) && code.find(' ') == std::string::npos;
}

// True when there is still something to pick: two or more items, or a single item not yet
// selected. One item already selected gives false, and so does an empty list.
bool ComboChoice(const TComboBox* c) {
  const int n = c->Items()->Count();
  return n > 1 || (n == 1 && c->ItemIndex() < 0);
}

}  // namespace

TfrmRud::TfrmRud(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmRud");
  HelpContext = kHelpContext;
  DrawBox1->SetVisible(false);
  FormCreate();
}

void TfrmRud::FormCreate() {
  SetFormNumber(kDialogNumber);
  SetCaption(ProgramText(kTextCaption));
  frmCsuklok = new TfrmCsuklok(this);
  auto radio = [this](TWinControl* parent, const char* name, int x, int y, int w, int32_t text) {
    auto* b = new TRadioButton(this);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(x, y, w, 20);
    b->SetCaption(ProgramText(text));
    return b;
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
  auto label = [this](int x, int y, int w, const std::string& text) {
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(text);
    return l;
  };
  // Radio buttons exclude one another within their parent, so the mode, the kind and the tension
  // or compression choice need a panel each. Side by side on the form, choosing a kind would
  // release the mode button.
  auto* modes = new TPanel(this);
  modes->SetParent(this);
  modes->SetBounds(8, 6, 320, 24);
  modes->SetBevelOuter(TBevelCut::bvNone);
  rbDef = radio(modes, "rbDef", 4, 2, 140, kTextDefine);
  rbMod = radio(modes, "rbMod", 150, 2, 140, kTextModify);
  rbDef->OnClick = [this](TObject*) {
    if (rbDef->Checked() && Visible()) EnterDefine();
  };
  rbMod->OnClick = [this](TObject*) {
    if (rbMod->Checked() && Visible()) EnterModify();
  };
  auto* kinds = new TPanel(this);
  kinds->SetParent(this);
  kinds->SetBounds(8, 34, 360, 24);
  kinds->SetBevelOuter(TBevelCut::bvNone);
  rbRacs = radio(kinds, "rbRacs", 4, 2, 110, kTextTruss);
  rbRud = radio(kinds, "rbRud", 120, 2, 110, kTextBeam);
  rbBorda = radio(kinds, "rbBorda", 236, 2, 110, kTextRib);
  // Each kind has its own rule for OK, so a new kind asks again.
  for (TRadioButton* b : {rbRacs, rbRud, rbBorda})
    b->OnClick = [this](TObject*) {
      ShowKindPanel();
      UpdateOk();
    };

  cbAnyag = box("cbAnyag", 8, 68);
  label(30, 68, 110, ProgramText(kTextMaterial));
  coAnyag = combo("coAnyag", 150, 66, 154);
  // Sorting makes an item's index differ from the name's place in the model's table, so Values
  // looks the chosen text up in the names it is given instead of passing the index on.
  coAnyag->SetSorted(true);
  btnAnyagtar = NewLibraryButton(this, "btnAnyagtar", "BTN_ANYAGTAR", kHintMaterials, 308, 65);
  btnAnyagtar->OnClick = [this](TObject*) {
    TakeImported(ElemImportLibraryMaterials(), ModelMaterialNames, coAnyag, cbAnyag);
  };
  cbSzelv = box("cbSzelv", 8, 96);
  label(30, 96, 110, ProgramText(kTextSection));
  coSzelv = combo("coSzelv", 150, 94, 154);
  coSzelv->SetSorted(true);
  btnSzelvenytar = NewLibraryButton(this, "btnSzelvenytar", "BTN_SZELVENYTAR", kHintSections, 308, 93);
  btnSzelvenytar->OnClick = [this](TObject*) {
    TakeImported(ElemImportLibrarySections(kSectionImportMode), ModelSectionNames, coSzelv, cbSzelv);
  };
  btnUjSzelv = NewLibraryButton(this, "btnUjSzelv", "BTN_UJSZELV", kHintNewSections, 334, 93);
  btnUjSzelv->OnClick = [this](TObject*) {
    TakeImported(ElemEditNewSections(), ModelSectionNames, coSzelv, cbSzelv);
  };
  cbLokx = box("cbLokx", 8, 124);
  label(30, 124, 110, ProgramText(kTextLocalX));
  // The item order carries meaning: Values passes the index on as LocalX, FrameBox1Painted takes
  // index 1 as reversed, and ShowCodes uses the index plus one as the release set.
  coLokx = combo("coLokx", 150, 122, 210);
  // First node to second, second to first, automatic.
  coLokx->Items()->Add("1 \xE2\x86\x92 2");
  coLokx->Items()->Add("2 \xE2\x86\x92 1");
  coLokx->Items()->Add(ProgramText(2163));
  coLokx->OnChange = [this](TObject*) {
    ShowCodes();
    UpdatePicture();
  };
  cbRefz = box("cbRefz", 8, 152);
  coRefz = combo("coRefz", 30, 150, 220);
  btnRefz = new TButton(this);
  btnRefz->SetName("btnRefz");
  btnRefz->SetParent(this);
  btnRefz->SetBounds(256, 150, 104, 24);
  btnRefz->SetCaption(ProgramText(kTextRefZ));
  btnRefz->OnClick = [this](TObject*) { Close(bcaPickRef); };
  auto follow = [this](TCheckBox* b, TControl* c) {
    b->OnClick = [this, b, c](TObject*) {
      c->SetEnabled(b->Checked());
      UpdatePickUp();
    };
  };
  follow(cbAnyag, coAnyag);
  follow(cbSzelv, coSzelv);
  follow(cbLokx, coLokx);
  // Ticking the box with nothing selected proposes the item whose id is RefValue, or the first
  // item if none has it. A selection already made is kept.
  cbRefz->OnClick = [this](TObject*) {
    UpdatePickUp();
    btnRefz->SetEnabled(cbRefz->Checked());
    coRefz->SetEnabled(cbRefz->Checked());
    if (coRefz->Enabled() && coRefz->Items()->Count() > 0 && coRefz->ItemIndex() < 0) {
      const int i = coRefz->IndexOfItemId(RefValue);
      coRefz->SetItemIndex(i >= 0 ? i : 0);
    }
    UpdatePicture();
  };
  coRefz->OnChange = [this](TObject*) { UpdatePicture(); };

  FrameBox1 = new TFrameBox(this);
  FrameBox1->SetName("FrameBox1");
  FrameBox1->SetParent(this);
  FrameBox1->SetBounds(372, 66, 96, 72);
  // Three pictures per kind, in the order truss, beam, rib, and within a kind automatic, point,
  // vector. UpdatePicture computes the index as 3 * kind + mode, so a beam with a vector reference
  // gets 3 + 2 = 5, RUDDEF_REFVEKTOR; reordering the list breaks that sum.
  FrameBox1->LoadBitmaps({"RACSRUDDEF_AUTO", "RACSRUDDEF_REFPONT", "RACSRUDDEF_REFVEKTOR", "RUDDEF_AUTO",
                          "RUDDEF_REFPONT", "RUDDEF_REFVEKTOR", "BORDADEF_AUTO", "BORDADEF_REFPONT",
                          "BORDADEF_REFVEKTOR"});
  FrameBox1->OnPainted = [this](TObject*) { FrameBox1Painted(); };

  cbMore = box("cbMore", 8, 186);
  cbMore->OnClick = [this](TObject*) {
    ShowKindPanel();
    UpdatePickUp();
  };
  // Truss: nonlinearity and force limit.
  cbNonlinear = new TCheckBox(this);
  cbNonlinear->SetName("cbNonlinear");
  cbNonlinear->SetParent(this);
  cbNonlinear->SetBounds(30, 186, 200, 18);
  cbNonlinear->SetCaption(ProgramText(kTextNonlinear));
  cbNonlinear->SetAllowGrayed(true);
  auto* directions = new TPanel(this);
  directions->SetParent(this);
  directions->SetBounds(48, 208, 320, 24);
  directions->SetBevelOuter(TBevelCut::bvNone);
  rbHuzas = radio(directions, "rbHuzas", 0, 2, 150, kTextTension);
  rbNyomas = radio(directions, "rbNyomas", 156, 2, 150, kTextCompression);
  cbHatar = new TCheckBox(this);
  cbHatar->SetName("cbHatar");
  cbHatar->SetParent(this);
  cbHatar->SetBounds(48, 238, 18, 18);
  cbHatar->SetAllowGrayed(true);
  auto* limitCombo = combo("coNhatar", 230, 236, 130);
  lmNhatar = new TLabelMertek(this);
  lmNhatar->SetName("lmNhatar");
  lmNhatar->SetParent(this);
  lmNhatar->SetBounds(70, 239, 150, 16);
  lmNhatar->SetCaption(ProgramText(kTextForceLimit));
  lmNhatar->SetSister(limitCombo);
  lmNhatar->SetMertek(GetQuantityObject(kForceQuantity));
  // The controls open step by step: the direction buttons and the limit box need nonlinearity
  // ticked, and the limit's value needs the limit box ticked as well.
  auto nonlinearFollow = [this](TObject*) {
    const bool on = cbNonlinear->Checked();
    rbHuzas->SetEnabled(on);
    rbNyomas->SetEnabled(on);
    cbHatar->SetEnabled(on);
    lmNhatar->SetEnabled(on && cbHatar->Checked());
    UpdateOk();
  };
  cbNonlinear->OnClick = [this, nonlinearFollow](TObject* sender) {
    // A nonlinear truss works in tension or in compression only: one is always chosen.
    if (cbNonlinear->Checked() && !rbNyomas->Checked()) rbHuzas->SetChecked(true);
    nonlinearFollow(sender);
  };
  // ShowKindPanel runs this copy instead of the box's OnClick, which would tick tension for
  // trusses whose TensionState is -1 and so choose a direction nobody asked for.
  followNonlinear_ = nonlinearFollow;
  cbHatar->OnClick = [this, nonlinearFollow](TObject* sender) {
    // Greyed keeps each truss's own limit: offered only where they differ.
    if (cbHatar->State() == TCheckBoxState::cbGrayed && LimitState != 2) cbHatar->SetState(TCheckBoxState::cbChecked);
    // LimitState follows the clicks because EnterDefine and EnterModify restore the box from it.
    // Once the user has left grey it holds 0 or 1, so a later step onto grey is turned into a
    // tick. Its grey is 2, while Values reports grey as -1.
    LimitState = cbHatar->State() == TCheckBoxState::cbChecked ? 1 : cbHatar->State() == TCheckBoxState::cbGrayed ? 2 : 0;
    nonlinearFollow(sender);
  };
  trussControls_ = {cbNonlinear, directions, cbHatar, limitCombo, lmNhatar};
  (void)kTextLimitBox;
  // Beam: the end releases.
  btnBeall = new TButton(this);
  btnBeall->SetName("btnBeall");
  btnBeall->SetParent(this);
  btnBeall->SetBounds(30, 184, 140, 25);
  btnBeall->SetCaption(ProgramText(kTextReleases));
  btnBeall->OnClick = [this](TObject*) { EditReleases(); };
  laCodes = label(180, 189, 180, "");
  beamControls_ = {btnBeall, laCodes};
  // Rib: the eccentricity.
  auto* eccCombo = combo("coExc", 230, 184, 130);
  lmExc = new TLabelMertek(this);
  lmExc->SetName("lmExc");
  lmExc->SetParent(this);
  lmExc->SetBounds(30, 187, 190, 16);
  lmExc->SetCaption(ProgramText(kTextEccentricity));
  lmExc->SetSister(eccCombo);
  lmExc->SetMertek(GetQuantityObject(kLengthQuantity));
  ribControls_ = {eccCombo, lmExc};
  lmNhatar->OnComboChange = [this](TObject*) { UpdateOk(); };
  lmNhatar->OnComboUpdate = [this](TObject*) { UpdateOk(); };
  lmExc->OnComboChange = [this](TObject*) { UpdateOk(); };

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(8, 272, 110, 25);
  btnFelvesz->SetCaption(ProgramText(kTextPickUp));
  btnFelvesz->OnClick = [this](TObject*) { Close(bcaPickUp); };
  SetClientWidth(480);
  SetClientHeight(310);
  btnOK->SetBounds(294, 272, 82, 25);
  btnCancel->SetBounds(388, 272, 82, 25);
  // Unlike Close, these two handlers record the action and set no modal result of their own.
  btnOK->OnClick = [this](TObject*) { CloseAction = bcaOk; };
  btnCancel->OnClick = [this](TObject*) { CloseAction = bcaCancel; };
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
}

// A pick that leaves through here ends the dialog with mrOk just as an accepted dialog would, so
// the caller must read CloseAction, not the modal result, to learn what was asked.
void TfrmRud::Close(uint8_t action) {
  CloseAction = action;
  SetModalResult(mrOk);
}

int32_t TfrmRud::GetElementKind() const {
  if (rbBorda->Checked()) return 2;
  if (rbRud->Checked()) return 1;
  if (rbRacs->Checked()) return 0;
  return -1;
}

void TfrmRud::SetElementKind(int32_t kind) {
  rbRacs->SetChecked(kind == 0);
  rbRud->SetChecked(kind == 1);
  rbBorda->SetChecked(kind == 2);
  if (kind != 0 && kind != 1 && kind != 2)
    for (TRadioButton* b : {rbRacs, rbRud, rbBorda}) b->SetChecked(false);
}

// Brings the lower part of the dialog in line with the kind, the mode and cbMore. The order
// matters: first visibility, then one enabling for all three groups, then the narrower rules for
// ribs and trusses, which the general step would otherwise undo.
void TfrmRud::ShowKindPanel() {
  const int32_t kind = GetElementKind();
  // Ribs whose eccentricity may not change here offer no box to change it.
  cbMore->SetEnabled(Mode == 0 || kind != 2 || EccAllowed[1]);
  if (!cbMore->Enabled()) cbMore->SetChecked(false);
  const bool more = Mode == 0 || cbMore->Checked();
  for (TControl* c : trussControls_) c->SetVisible(kind == 0);
  for (TControl* c : beamControls_) c->SetVisible(kind == 1);
  for (TControl* c : ribControls_) c->SetVisible(kind == 2);
  cbMore->SetVisible(Mode == 1 && kind >= 0);
  UpdatePicture();
  for (auto* group : {&trussControls_, &beamControls_, &ribControls_})
    for (TControl* c : *group) c->SetEnabled(more);
  if (kind == 2) {
    const bool ecc = EccAllowed[Mode == 0 ? 0 : 1];
    for (TControl* c : ribControls_) c->SetEnabled(more && ecc);
  }
  if (kind == 0 && more) followNonlinear_(cbNonlinear);
  ShowCodes();
}

// While cbMore is unticked in modify mode the codes follow the local x choice. No choice reads set
// 0, and item i reads set i + 1: item 1 takes ModCodes[2] as start, ModCodes[6] as end and
// ReleaseSets[2]. With cbMore ticked, or in define mode, the codes already held are left alone.
void TfrmRud::ShowCodes() {
  if (Mode == 1 && !cbMore->Checked()) {
    const int choice = coLokx->ItemIndex();
    const size_t set = choice < 0 ? 0 : size_t(choice + 1);
    StartCode = ModCodes[set];
    EndCode = ModCodes[set + 4];
    // The values go with the codes, so that a direction that swaps the ends
    // swaps both.
    ShowReleaseValues(ReleaseSets[set]);
  }
  laCodes->SetCaption(CompleteCode(StartCode) && CompleteCode(EndCode) ? "[" + StartCode + "] [" + EndCode + "]"
                                                                          : std::string());
}

// Loads the state on the first show and leaves the controls alone on a later one, so entries
// survive a trip out of the dialog for a pick. Define mode recomputes OK on either show.
void TfrmRud::Shown() {
  if (Mode == 0) {
    if (!Reshown) {
      rbDef->SetChecked(true);
      EnterDefine();
      if (WarnCount > 0 && !CountWarned) {
        ShowWarning(ProgramText(kTextWarning) + "|" +
                        texts::Fmt(ProgramText(kTextWarnCount) + " " + ProgramText(kTextWarnCount2), WarnCount),
                    0);
        CountWarned = true;
      }
    }
    UpdateOk();
  } else if (!Reshown) {
    rbMod->SetChecked(true);
    EnterModify();
  }
  UpdatePicture();
}

// No property can be held back in this mode, so the change boxes are ticked and hidden instead of
// being offered.
void TfrmRud::EnterDefine() {
  Mode = 0;
  SetElementKind(RibOnly ? 2 : DefKind);
  coAnyag->SetItemIndex(DefMaterial);
  coSzelv->SetItemIndex(DefSection);
  coLokx->SetItemIndex(DefLocalX);
  coRefz->Items()->Clear();
  for (size_t k = 0; k < RefItems.size(); ++k) {
    coRefz->Items()->Add(RefItems[k].Text);
    coRefz->SetItemId(int32_t(k), RefItems[k].Id);
    coRefz->SetItemFlag(int32_t(k), RefItems[k].Flag);
  }
  const int ref = coRefz->IndexOfItemId(RefValue);
  coRefz->SetItemIndex(ref >= 0 ? ref : coRefz->Items()->Count() > 0 ? 0 : -1);
  StartCode = DefStartCode;
  EndCode = DefEndCode;
  // A beam is assumed when neither RibOnly nor DefKind gave a kind, because UpdateOk never turns
  // OK on without one.
  if (GetElementKind() < 0) SetElementKind(1);
  rbRacs->SetEnabled(KindAllowed[0] && !RibOnly);
  rbRud->SetEnabled(KindAllowed[1] && !RibOnly);
  rbBorda->SetEnabled(KindAllowed[2]);
  for (TCheckBox* b : {cbAnyag, cbSzelv, cbLokx, cbRefz, cbMore}) {
    b->SetChecked(true);
    b->SetVisible(false);
  }
  coAnyag->SetEnabled(true);
  coSzelv->SetEnabled(true);
  coLokx->SetEnabled(true);
  // Set after the ticking above: cbRefz's handler enables both controls on its tick alone, whereas
  // here they open only if the list offers a choice.
  btnRefz->SetEnabled(ComboChoice(coRefz));
  coRefz->SetEnabled(btnRefz->Enabled());
  cbNonlinear->SetState(NonlinearState == 1 ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
  ShowLimitState();
  rbHuzas->SetChecked(TensionState == 1);
  rbNyomas->SetChecked(TensionState == 0);
  UpdatePickUp();
  ShowKindPanel();
  UpdateOk();
}

void TfrmRud::EnterModify() {
  Mode = 1;
  SetElementKind(ModKind);
  coAnyag->SetItemIndex(ModMaterial);
  coSzelv->SetItemIndex(ModSection);
  coLokx->SetItemIndex(ModLocalX);
  coRefz->Items()->Clear();
  for (size_t k = 0; k < RefItems.size(); ++k) {
    coRefz->Items()->Add(RefItems[k].Text);
    coRefz->SetItemId(int32_t(k), RefItems[k].Id);
    coRefz->SetItemFlag(int32_t(k), RefItems[k].Flag);
  }
  // Unlike EnterDefine there is no fall back to the first item: an unlisted reference leaves the
  // combo empty instead of suggesting one the elements do not have.
  coRefz->SetItemIndex(coRefz->IndexOfItemId(RefValue));
  // The beams' releases as they run now (set 0).
  StartCode = ModCodes[0];
  EndCode = ModCodes[4];
  ShowReleaseValues(ReleaseSets[0]);
  for (TRadioButton* b : {rbRacs, rbRud, rbBorda}) b->SetEnabled(false);
  // Only a reference combo that offers a choice can change the reference.
  cbRefz->SetEnabled(ComboChoice(coRefz));
  // With a single selection the enabled boxes start ticked; otherwise they start unticked, so
  // nothing is overwritten until the user asks for it. The loop reads Enabled, so it must follow
  // the line that sets it for cbRefz.
  for (TCheckBox* b : {cbAnyag, cbSzelv, cbLokx, cbRefz, cbMore}) {
    b->SetVisible(true);
    b->SetChecked(b->Enabled() && SingleSelection);
  }
  coAnyag->SetEnabled(cbAnyag->Checked());
  coSzelv->SetEnabled(cbSzelv->Checked());
  coLokx->SetEnabled(cbLokx->Checked());
  btnRefz->SetEnabled(cbRefz->Checked() && cbRefz->Enabled());
  coRefz->SetEnabled(btnRefz->Enabled());
  cbNonlinear->SetState(NonlinearState == 1   ? TCheckBoxState::cbChecked
                        : NonlinearState == -1 ? TCheckBoxState::cbGrayed
                                               : TCheckBoxState::cbUnchecked);
  ShowLimitState();
  rbHuzas->SetChecked(TensionState == 1);
  rbNyomas->SetChecked(TensionState == 0);
  UpdatePickUp();
  ShowKindPanel();
  UpdateOk();
}

void TfrmRud::UpdatePickUp() {
  bool any = false;
  for (const TCheckBox* b : {cbAnyag, cbSzelv, cbLokx, cbRefz, cbMore}) any = any || b->Checked();
  btnFelvesz->SetEnabled(HasLineElements && any);
}

void TfrmRud::ShowLimitState() {
  cbHatar->SetState(LimitState == 1   ? TCheckBoxState::cbChecked
                    : LimitState == 2 ? TCheckBoxState::cbGrayed
                                      : TCheckBoxState::cbUnchecked);
}

// Leaving the releases dialog other than by OK changes nothing here. Only the codes are handed
// over beforehand; the values stay in that dialog's own fields, where ShowReleaseValues puts them.
void TfrmRud::EditReleases() {
  frmCsuklok->SetStartCode(StartCode);
  frmCsuklok->SetEndCode(EndCode);
  if (frmCsuklok->ShowModal() != mrOk) return;
  StartCode = frmCsuklok->GetStartCode();
  EndCode = frmCsuklok->GetEndCode();
  const TLabelMertek* fields[8] = {frmCsuklok->lmThy,  frmCsuklok->lmThz,  frmCsuklok->laHyyi, frmCsuklok->laHzzi,
                                   frmCsuklok->lmjThy, frmCsuklok->lmjThz, frmCsuklok->laHyyj, frmCsuklok->laHzzj};
  // ReleaseValues: stiffnesses y, z then limits y, z, at the start then at the end.
  const TCheckBox* limitBoxes[8] = {nullptr, nullptr, frmCsuklok->cbHyyi, frmCsuklok->cbHzzi,
                                    nullptr, nullptr, frmCsuklok->cbHyyj, frmCsuklok->cbHzzj};
  for (size_t k = 0; k < 8; ++k) {
    const TCheckBox* b = limitBoxes[k];
    // An unticked limit box means no limit.
    ReleaseValues[k] = b && !(b->Checked() && b->Enabled()) ? 0 : fields[k]->ValueExt();
  }
  ShowCodes();
  // Complete codes set here are what lets a beam's OK come back.
  UpdateOk();
}

// For a limit, 12.5 ticks the box and fills the field, 0 unticks it and shows 0, -1 ticks it and
// empties the field, and -2 skips both. ReleaseValues gets 12.5, 0, -1 and -1. The test against
// -1.5 tells the two markers apart without comparing doubles for equality.
void TfrmRud::ShowReleaseValues(const std::array<double, 8>& values) {
  TfrmCsuklok& r = *frmCsuklok;
  TLabelMertek* fields[8] = {r.lmThy, r.lmThz, r.laHyyi, r.laHzzi, r.lmjThy, r.lmjThz, r.laHyyj, r.laHzzj};
  TCheckBox* limitBoxes[8] = {nullptr, nullptr, r.cbHyyi, r.cbHzzi, nullptr, nullptr, r.cbHyyj, r.cbHzzj};
  for (size_t k = 0; k < 8; ++k) {
    const double v = values[k];
    ReleaseValues[k] = v < 0 ? -1 : v;
    // No beam gave a value (-2): the field stays as it is.
    if (v < -1.5) continue;
    // Where the beams differ (-1) the field stays empty and a limit stays
    // ticked: taking the releases then asks for the value instead of
    // clearing each beam's own.
    if (limitBoxes[k]) limitBoxes[k]->SetChecked(v != 0);
    if (v < 0) fields[k]->ClearSisterText();
    else fields[k]->SetValueExt(v);
  }
}

void TfrmRud::UpdatePicture() {
  const int32_t kind = GetElementKind();
  if (kind < 0 || !FrameBox1) return;
  // Automatic, point or vector reference; no choice draws as a point.
  int32_t mode = 1;
  const int i = coRefz->ItemIndex();
  // The automatic reference is recognised by its text, so its item must carry exactly that program
  // text; a flag of 1 marks a vector. A rib with a vector reference gives picture 3 * 2 + 2 = 8.
  if (i >= 0) mode = coRefz->Text() == ProgramText(kTextAutoRef) ? 0 : coRefz->GetItemFlag(i) == 1 ? 2 : 1;
  FrameBox1->SetImageIndex(3 * kind + mode);
  FrameBox1->Invalidate();
}

// Item 1 of the direction combo swaps the two marks; the other items and an empty combo draw
// alike. For those the hook covers (80,68), (80,69), (79,70) and (78,70), and the single pixel
// sits at (47,33).
void TfrmRud::FrameBox1Painted() {
  TCanvas* c = FrameBox1->Canvas();
  // A hook where the local x axis starts, a single pixel where it ends.
  const bool reversed = coLokx->ItemIndex() == 1;
  const int hx = reversed ? kStartMarkX : kEndMarkX, hy = reversed ? kStartMarkY : kEndMarkY;
  const int px = reversed ? kEndMarkX : kStartMarkX, py = reversed ? kEndMarkY : kStartMarkY;
  for (const auto& [x, y] : {std::pair{hx, hy}, {hx, hy + 1}, {hx - 1, hy + 2}, {hx - 2, hy + 2}})
    c->SetPixel(x, y, clBlack);
  c->SetPixel(px + 1, py, clBlack);
}

// Nothing changes unless ShowImported returns true. Then the property's box is ticked as well,
// because in modify mode an unticked box would keep the new item out of Values.
void TfrmRud::TakeImported(int32_t index, const TModelNames& names, TComboBox* combo, TCheckBox* box) {
  if (!ShowImported(index, names, combo)) return;
  box->SetChecked(true);
  combo->SetEnabled(true);
  UpdateOk();
}

// Material and section come first, whatever the kind; a missing one ends the method with OK off.
// In modify mode an unticked box excuses its combo.
void TfrmRud::UpdateOk() {
  const bool define = Mode == 0;
  const bool material = coAnyag->ItemIndex() >= 0 || !(define || cbAnyag->Checked());
  const bool section = coSzelv->ItemIndex() >= 0 || !(define || cbSzelv->Checked());
  if (!material || !section) {
    btnOK->SetEnabled(false);
    return;
  }
  bool ok = true;
  switch (GetElementKind()) {
    case 0:
      // A ticked limit needs a value above 0.01: 0.01 itself is refused, 0.02 passes. An unticked,
      // greyed or disabled box asks for nothing.
      if (lmNhatar->Visible() && cbHatar->State() == TCheckBoxState::cbChecked && cbHatar->Enabled())
        ok = lmNhatar->HasSisterText() && lmNhatar->ValueExt() > 0.01;
      break;
    case 1: ok = CompleteCode(StartCode) && CompleteCode(EndCode); break;
    case 2:
      if (lmExc->Visible() && lmExc->Enabled()) ok = lmExc->HasSisterText();
      break;
    default: return;
  }
  btnOK->SetEnabled(ok);
}

// A material, section, direction or reference that is unticked in modify mode, or has no
// selection, is not assigned and keeps the default of TBarValues. The caller must pass the names
// in table order, since positions in them are returned.
TBarValues TfrmRud::Values(const std::vector<std::string>& materials, const std::vector<std::string>& sections) const {
  TBarValues v;
  v.Mode = Mode;
  v.Kind = GetElementKind();
  const bool define = Mode == 0;
  v.More = define || cbMore->Checked();
  // One-based position, or -1 for a name not in the list: of {A, B}, B gives 2.
  auto position = [](const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int32_t(it - names.begin()) + 1;
  };
  if ((define || cbAnyag->Checked()) && coAnyag->ItemIndex() >= 0) v.Material = position(materials, coAnyag->Text());
  if ((define || cbSzelv->Checked()) && coSzelv->ItemIndex() >= 0) v.Section = position(sections, coSzelv->Text());
  if ((define || cbLokx->Checked()) && coLokx->ItemIndex() >= 0) v.LocalX = coLokx->ItemIndex();
  if ((define || cbRefz->Checked()) && coRefz->ItemIndex() >= 0) v.ZReference = coRefz->SelectedItemId();
  // The Shown flags follow the visibility set by ShowKindPanel, so they tell which kind's values
  // in this record count.
  v.ReleasesShown = btnBeall->Visible();
  v.StartCode = StartCode;
  v.EndCode = EndCode;
  v.ReleaseValues = ReleaseValues;
  v.NonlinearShown = cbNonlinear->Visible();
  v.Nonlinear = cbNonlinear->State() == TCheckBoxState::cbChecked ? 1
                : cbNonlinear->State() == TCheckBoxState::cbGrayed ? -1
                                                                   : 0;
  // Numbered differently from TensionState, where compression is 0 and neither is -1.
  v.Direction = rbHuzas->Checked() ? 1 : rbNyomas->Checked() ? 2 : 0;
  v.LimitBox = cbHatar->State() == TCheckBoxState::cbChecked ? 1
               : cbHatar->State() == TCheckBoxState::cbGrayed ? -1
                                                              : 0;
  // An empty field goes out as -1, so it cannot be taken for a limit of 0.
  v.ForceLimit = lmNhatar->HasSisterText() ? lmNhatar->ValueExt() : -1;
  v.EccentricityShown = lmExc->Visible();
  v.EccentricityGiven = lmExc->HasSisterText();
  v.Eccentricity = float(lmExc->ValueExt());
  return v;
}
