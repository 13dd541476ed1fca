/*
 * Builds the gap dialog in code, loads a define or modify set into its controls and keeps them
 * consistent while the user works. EnterSet does the loading: values first, then the tick boxes,
 * then what each box enables. Later clicks go through small handlers that end in UpdatePickUp or
 * UpdateOk, which work out the two buttons anew from the controls. The tool must fill Def, Mod,
 * Mode and SingleSelection before showing, because Shown reads them. On closing with OK,
 * ValuesValid can still keep the dialog open.
 */
#include "edit/elements/frmKontakt.h"

#include "edit/elements/GapElementEdit.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

constexpr int32_t kDialogNumber = 36, kHelpContext = 202;
constexpr int32_t kTextDefine = 227, kTextModify = 228, kTextPickUp = 226, kTextActsIn = 2665, kTextTension = 2666,
                  kTextCompression = 2667, kTextLocalX = 2165, kTextActive = 2668, kTextInactive = 2669,
                  kTextFromGeometry = 2673, kTextAdaptation = 2674, kTextMaximum = 2678, kTextMinimum = 2679,
                  kTextRatio = 2680, kTextDefault = 2681, kTextTooSoft = 2682, kTextAdaptBox = 13432;
constexpr int32_t kTextError = 470, kTextWarning = 472, kTextWarnCount = 2179, kTextWarnCount2 = 2180;
// Captions of the gap and of the penetration by gap kind -1, 0, 1.
constexpr int32_t kGapCaptions[3] = {2672, 2671, 2670}, kPenetrationCaptions[3] = {2677, 2676, 2675};
constexpr int32_t kStiffnessQuantity = 24, kGapQuantity = 5, kPenetrationQuantity = 45, kRatioQuantity = 63;
// The stiffest gap or spring the analysis takes, in internal units.
constexpr double kLargestStiffness = 1e15;
// What the stiffness fields take while typing; OK asks for the above.
constexpr double kStiffnessFieldLimit = 1e40;

// Values other than -1 and 1 count as off, so the default AdaptState of 2 gives an unticked box.
TCheckBoxState TriStateOf(int32_t state) {
  return state == -1 ? TCheckBoxState::cbGrayed : state == 1 ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
}

// Used in define mode, where every property applies: the box is out of sight but ticked, so the
// code that asks Checked() needs no separate case for the mode. A disabled box keeps its state.
void TickAndHideBox(TCheckBox* b) {
  if (b->Enabled()) b->SetChecked(true);
  b->SetVisible(false);
}

// Used in modify mode. A disabled box is shown unticked whatever the flag says.
void ShowBoxTicked(TCheckBox* b, bool flag) {
  b->SetChecked(b->Enabled() && flag);
  b->SetVisible(true);
}

bool Usable(const TControl* c) { return c->Enabled() && c->Visible(); }

}  // namespace

TfrmKontakt::TfrmKontakt(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmKontakt");
  HelpContext = kHelpContext;
  DrawBox1->SetVisible(false);
  FormCreate();
}

void TfrmKontakt::FormCreate() {
  SetFormNumber(kDialogNumber);
  SetCaption(ProgramText(13431));
  WarnCount = 0;
  CountWarned = false;
  auto radio = [this](TWinControl* parent, const char* name, int x, int w, int32_t text) {
    auto* b = new TRadioButton(this);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(x, 2, w, 20);
    b->SetCaption(ProgramText(text));
    return b;
  };
  // Each pair of radio buttons stands on a panel of its own, since radio buttons with the same
  // parent exclude each other. On one parent, choosing tension would clear the define or modify
  // choice.
  auto panel = [this](int x, int y, int w) {
    auto* p = new TPanel(this);
    p->SetParent(this);
    p->SetBounds(x, y, w, 24);
    p->SetBevelOuter(TBevelCut::bvNone);
    return p;
  };
  auto box = [this](const char* name, int x, int y, const std::string& caption = {}, int w = 18) {
    auto* b = new TCheckBox(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(x, y, w, 18);
    if (!caption.empty()) b->SetCaption(caption);
    return b;
  };
  auto label = [this](const char* name, int x, int y, int w, const std::string& text, bool bold = false) {
    auto* l = new TLabel(this);
    l->SetName(name);
    l->SetParent(this);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(text);
    if (bold) {
      l->Font().Style |= 1;
      l->Font().Changed();
    }
    return l;
  };
  // A value field: its label with the unit, its combo of values, its quantity.
  auto field = [this](const char* name, const char* comboName, int x, int y, int labelWidth, int32_t text,
                      int32_t quantity, TTmrCombo*& combo) {
    combo = new TTmrCombo(this);
    combo->SetName(comboName);
    combo->SetParent(this);
    // The combo's left edge is 186 both for the stiffnesses (30 + 150 + 6) and for the indented
    // adaptation fields (48 + 132 + 6).
    combo->SetBounds(x + labelWidth + 6, y - 3, 130, 22);
    auto* l = new TLabelMertek(this);
    l->SetName(name);
    l->SetParent(this);
    l->SetBounds(x, y, labelWidth, 16);
    l->SetCaption(ProgramText(text));
    // The combos stand in one column, whatever their labels' widths.
    l->MoveSisterRunTime = false;
    l->SetSister(combo);
    l->SetMertek(GetQuantityObject(quantity));
    l->SetDefPrecision(4);
    // The OK button is worked out both when a list value is taken and when the user leaves the
    // combo after typing.
    l->OnComboChange = [this](TObject*) { UpdateOk(); };
    combo->OnExit = [this](TObject*) { UpdateOk(); };
    return l;
  };

  auto* modes = panel(8, 6, 320);
  rbDef = radio(modes, "rbDef", 4, 140, kTextDefine);
  rbMod = radio(modes, "rbMod", 150, 140, kTextModify);
  // A click while the dialog is hidden, or one that leaves the button unchecked, must not reload
  // the set, as that would overwrite the values in the controls.
  rbDef->OnClick = [this](TObject*) {
    if (!Visible() || !rbDef->Checked()) return;
    btnOK->SetEnabled(false);
    EnterDefine();
    UpdateOk();
  };
  rbMod->OnClick = [this](TObject*) {
    if (!Visible() || !rbMod->Checked()) return;
    EnterModify();
    UpdateOk();
  };

  // How the gap acts.
  cbTipus = box("cbTipus", 8, 38);
  laAktiv = label("laAktiv", 30, 38, 150, ProgramText(kTextActsIn), true);
  auto* kinds = panel(180, 35, 300);
  rbHuz = radio(kinds, "rbHuz", 0, 140, kTextTension);
  rbNyom = radio(kinds, "rbNyom", 146, 150, kTextCompression);
  // The kind is read back from the buttons, which brings the captions of the gap and the
  // penetration in step with the choice.
  for (TRadioButton* b : {rbHuz, rbNyom}) b->OnClick = [this](TObject*) { SetGapKind(GetGapKind()); };
  cbTipus->OnClick = [this](TObject*) { KindBoxClicked(); };

  // The local x axis: from the line's first node or from its second.
  cbLokx = box("cbLokx", 8, 68);
  lmLokx = label("lmLokx", 30, 68, 150, ProgramText(kTextLocalX));
  coLokx = new TTmrCombo(this);
  coLokx->SetName("coLokx");
  coLokx->SetParent(this);
  coLokx->SetBounds(186, 65, 130, 22);
  coLokx->SetStyle(TComboBoxStyle::csDropDownList);
  coLokx->Items()->Add("1 \xE2\x86\x92 2");
  coLokx->Items()->Add("2 \xE2\x86\x92 1");
  coLokx->SetItemFlag(0, 0);
  coLokx->SetItemFlag(1, 1);
  cbLokx->OnClick = [this](TObject*) {
    coLokx->SetEnabled(cbLokx->Checked());
    UpdatePickUp();
  };

  // The stiffnesses, closed and open.
  cbAM = box("cbAM", 8, 98);
  lm_AM = field("lm_AM", "co_AM", 30, 98, 150, kTextActive, kStiffnessQuantity, co_AM);
  lm_AM->SetMinValue(kGapLeastActiveStiffness);
  // The inherited handler goes first. If the dialog is being cancelled by then, the error and the
  // corrected value would only get in the user's way.
  co_AM->OnUnderflow = [this](TObject* s) {
    Underflow(s);
    if (ModalResult() == mrCancel) return;
    ActiveUnderflow();
  };
  cbIM = box("cbIM", 8, 126);
  lm_IM = field("lm_IM", "co_IM", 30, 126, 150, kTextInactive, kStiffnessQuantity, co_IM);
  for (TLabelMertek* l : {lm_AM, lm_IM}) {
    l->SetMaxValue(kStiffnessFieldLimit);
    l->SetFlagBox(l == lm_AM ? cbAM : cbIM);
    l->OnFlagClick = [this](TObject*) {
      UpdatePickUp();
      UpdateOk();
    };
  }

  // The initial gap, typed or from the geometry.
  cbHezag = box("cbHezag", 8, 156);
  te_Hezag = new TTmrEdit(this);
  te_Hezag->SetName("te_Hezag");
  te_Hezag->SetParent(this);
  te_Hezag->SetBounds(186, 153, 130, 22);
  lm_Hezag = new TLabelMertek(this);
  lm_Hezag->SetName("lm_Hezag");
  lm_Hezag->SetParent(this);
  lm_Hezag->SetBounds(30, 156, 150, 16);
  lm_Hezag->MoveSisterRunTime = false;
  lm_Hezag->SetSister(te_Hezag);
  lm_Hezag->SetMertek(GetQuantityObject(kGapQuantity));
  lm_Hezag->SetDefPrecision(4);
  lm_Hezag->SetFlagBox(cbHezag);
  lm_Hezag->OnFlagClick = [this](TObject*) { GapFlagClicked(); };
  te_Hezag->OnChange = [this](TObject*) { UpdateOk(); };
  cbGeo = box("cbGeo", 326, 156, ProgramText(kTextFromGeometry), 150);
  cbGeo->OnClick = [this](TObject*) { GeoClicked(); };

  // The adaptation of the active stiffness.
  cbAdapt = box("cbAdapt", 8, 192);
  cbMA = box("cbMA", 30, 192, ProgramText(kTextAdaptBox), 260);
  laAdapt = label("laAdapt", 30, 218, 300, ProgramText(kTextAdaptation), true);
  laPenet = label("laPenet", 48, 240, 300, "");
  lmMin = field("lmMin", "coMin", 48, 264, 132, kTextMinimum, kPenetrationQuantity, coMin);
  lmMax = field("lmMax", "coMax", 48, 292, 132, kTextMaximum, kPenetrationQuantity, coMax);
  lm_Adapt = field("lm_Adapt", "coAdapt", 48, 320, 132, kTextRatio, kRatioQuantity, coAdapt);
  for (TLabelMertek* l : {lmMin, lmMax, lm_Adapt}) l->SetMinValue(0);
  cbAdapt->OnClick = [this](TObject*) { AdaptClicked(); };
  cbMA->OnClick = [this](TObject*) { MAClicked(); };

  btnDefault = new TButton(this);
  btnDefault->SetName("btnDefault");
  btnDefault->SetParent(this);
  btnDefault->SetBounds(8, 360, 110, 25);
  btnDefault->SetCaption(ProgramText(kTextDefault));
  btnDefault->OnClick = [this](TObject*) { RestoreDefaults(); };
  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetBounds(126, 360, 110, 25);
  btnFelvesz->SetCaption(ProgramText(kTextPickUp));
  btnFelvesz->OnClick = [this](TObject*) { Close(gcaPickUp); };
  SetClientWidth(490);
  SetClientHeight(396);
  btnOK->SetBounds(304, 360, 82, 25);
  btnCancel->SetBounds(398, 360, 82, 25);
  btnOK->OnClick = [this](TObject*) { CloseAction = gcaOk; };
  btnCancel->OnClick = [this](TObject*) { CloseAction = gcaCancel; };
  // The inherited show handling runs before the set is loaded and the focus is placed.
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  OnClose = [this](TObject* s, TCloseAction& a) {
    // A stiffness beyond what the analysis takes keeps the dialog open.
    if (CloseAction == gcaOk && ModalResult() == mrOk && !ValuesValid()) {
      a = TCloseAction::caNone;
      return;
    }
    FormClose(s, a);
  };
  // With no kind chosen yet, this gives the captions their neutral texts, as laPenet was made with
  // an empty one.
  SetGapKind(-1);
}

// For buttons other than OK and Cancel. The modal result is mrOk here too, so the caller has to
// look at CloseAction to tell a pick-up from an OK.
void TfrmKontakt::Close(uint8_t action) {
  CloseAction = action;
  SetModalResult(mrOk);
}

int32_t TfrmKontakt::GetGapKind() const {
  if (rbNyom->Checked()) return 1;
  if (rbHuz->Checked()) return 0;
  return -1;
}

// A kind outside -1..1 is ignored, because kind + 1 is the index into the caption tables.
// Compression, kind 1, takes the entries at index 2: texts 2670 and 2675.
void TfrmKontakt::SetGapKind(int32_t kind) {
  if (kind < -1 || kind > 1) return;
  if (kind == -1) {
    rbHuz->SetChecked(false);
    rbNyom->SetChecked(false);
  } else {
    (kind == 0 ? rbHuz : rbNyom)->SetChecked(true);
  }
  laPenet->SetCaption(ProgramText(kPenetrationCaptions[kind + 1]));
  lm_Hezag->SetCaption(ProgramText(kGapCaptions[kind + 1]));
}

// Runs at each show. With Reshown set, the values and ticks stay as the user left them; otherwise
// the set of the current mode is loaded.
void TfrmKontakt::Shown() {
  if (Mode == 0) {
    btnOK->SetEnabled(false);
    if (!Reshown) {
      rbDef->SetChecked(true);
      EnterDefine();
      // CountWarned stays set after the first warning, so a further show of the same dialog does
      // not repeat it.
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
  // OK gets the focus when it can be pressed, otherwise Cancel does. CanFocus is asked first
  // because focusing a control that cannot take it raises an exception.
  TWinControl* active = btnOK->Enabled() ? static_cast<TWinControl*>(btnOK) : btnCancel;
  if (active->CanFocus()) active->SetFocus();
}

void TfrmKontakt::EnterDefine() {
  Mode = 0;
  EnterSet(Def, false);
}

void TfrmKontakt::EnterModify() {
  Mode = 1;
  EnterSet(Mod, true);
}

// Loads one set into the controls. The order matters: the enabling at the end reads the boxes, so
// their states must be final by then.
void TfrmKontakt::EnterSet(const TGapDialogSet& s, bool modify) {
  SetGapKind(s.Kind);
  coLokx->SetItemIndex(s.LocalX);
  lm_AM->SetItemIndex(s.Active);
  lm_IM->SetItemIndex(s.Inactive);
  // The state is set without its click, which would put the gap to 0.
  const TNotifyEvent geoClick = cbGeo->OnClick;
  cbGeo->OnClick = nullptr;
  cbGeo->SetState(TriStateOf(s.GeoState));
  cbGeo->OnClick = geoClick;
  // Three cases for the gap field. Ticked shows the lines' common length, or nothing when GeoGap
  // is negative because the lengths differ; grayed shows nothing, as the lines disagree; unticked
  // shows the entered gap.
  if (cbGeo->State() == TCheckBoxState::cbChecked) {
    if (s.GeoGap >= 0) lm_Hezag->SetValueExt(s.GeoGap);
    else lm_Hezag->ClearSisterText();
  } else if (cbGeo->State() == TCheckBoxState::cbGrayed) {
    lm_Hezag->ClearSisterText();
  } else {
    lm_Hezag->SetValueExt(s.Gap);
  }
  lmMin->SetItemIndex(s.Min);
  lmMax->SetItemIndex(s.Max);
  lm_Adapt->SetItemIndex(s.Ratio);
  // The click is held back here as well: MAClicked depends on whether cbMA is enabled, which
  // AdaptClicked settles further down.
  const TNotifyEvent maClick = cbMA->OnClick;
  cbMA->OnClick = nullptr;
  cbMA->SetState(TriStateOf(s.AdaptState));
  cbMA->OnClick = maClick;
  // In modify mode the boxes start ticked for a single line only. With several lines they start
  // empty, so a property changes only after the user ticks it.
  for (TCheckBox* b : {cbTipus, cbLokx, cbAM, cbIM, cbHezag, cbAdapt}) {
    if (modify) ShowBoxTicked(b, SingleSelection);
    else TickAndHideBox(b);
  }
  // Each control follows its box, whether or not the box changed.
  rbHuz->SetEnabled(cbTipus->Checked());
  rbNyom->SetEnabled(cbTipus->Checked());
  coLokx->SetEnabled(cbLokx->Checked());
  lm_AM->SetEnabledAll(cbAM->Checked() && cbAM->Enabled());
  lm_IM->SetEnabledAll(cbIM->Checked() && cbIM->Enabled());
  lm_Hezag->SetEnabledAll(cbHezag->Checked() && cbHezag->Enabled());
  // This closes the gap field again, after the line above opened it, when the gap comes from the
  // geometry or the lines differ in that.
  GapFlagClicked();
  AdaptClicked();
  UpdatePickUp();
  UpdateOk();
}

// Ticking the box with no kind chosen takes the default kind. For lines of both kinds Mod.Kind is
// -1, so with Def.Kind 0 the tick selects tension.
void TfrmKontakt::KindBoxClicked() {
  const bool on = cbTipus->Checked();
  if (on && GetGapKind() == -1) SetGapKind(Def.Kind);
  rbHuz->SetEnabled(on);
  rbNyom->SetEnabled(on);
  UpdatePickUp();
}

void TfrmKontakt::FollowGeometry() {
  // A grayed cbGeo closes the field as well, since it is neither on nor off for all the lines.
  const bool open = cbHezag->Checked() && cbHezag->Enabled() && cbGeo->State() == TCheckBoxState::cbUnchecked;
  lm_Hezag->SetEnabledAll(open);
}

// The user's change of the geometry box. Ticking it fills in the length from the current mode's
// set, or empties the field when the lengths differ; the grayed state leaves the text alone.
void TfrmKontakt::GeoClicked() {
  if (cbGeo->State() == TCheckBoxState::cbChecked) {
    const float geoGap = Current().GeoGap;
    if (geoGap >= 0) lm_Hezag->SetValueExt(geoGap);
    else lm_Hezag->ClearSisterText();
  } else if (cbGeo->State() == TCheckBoxState::cbUnchecked) {
    // The length taken from the geometry must not stay behind as an entered gap, so the field
    // starts again at 0.
    lm_Hezag->SetValueExt(0);
  }
  FollowGeometry();
  UpdateOk();
}

void TfrmKontakt::GapFlagClicked() {
  cbGeo->SetEnabled(cbHezag->Checked() && cbHezag->Enabled());
  FollowGeometry();
  UpdatePickUp();
}

// The boxes work in two steps: cbAdapt enables cbMA, and cbMA enables the three fields. MAClicked
// must come after SetEnabled because it reads that state.
void TfrmKontakt::AdaptClicked() {
  cbMA->SetEnabled(cbAdapt->Checked() && cbAdapt->Enabled());
  MAClicked();
  UpdatePickUp();
}

void TfrmKontakt::MAClicked() {
  const bool on = cbMA->Checked() && cbMA->Enabled();
  laAdapt->SetEnabled(on);
  laPenet->SetEnabled(on);
  for (TLabelMertek* l : {lmMin, lmMax, lm_Adapt}) l->SetEnabledAll(on);
  UpdateOk();
}

// Names the least active stiffness in the field's unit and puts that value in the field, so an
// entry that is too low does not stay.
void TfrmKontakt::ActiveUnderflow() {
  const TMertekObj* q = lm_AM->Mertek();
  const std::string limit = q ? q->FormatValue(kGapLeastActiveStiffness, true) : "1e6";
  ShowError(ProgramText(kTextError) + "|" + texts::Fmt(ProgramText(kTextTooSoft), limit));
  lm_AM->SetValueExt(kGapLeastActiveStiffness);
  UpdateOk();
}

// In define mode all the groups below go back to Def, in modify mode just the ticked ones. The gap
// kind and the local x direction are left as they are.
void TfrmKontakt::RestoreDefaults() {
  const bool define = Mode == 0;
  if (define || cbAM->Checked()) lm_AM->SetItemIndex(Def.Active);
  if (define || cbIM->Checked()) lm_IM->SetItemIndex(Def.Inactive);
  if (define || cbHezag->Checked()) {
    cbGeo->SetState(TriStateOf(Def.GeoState));
    // The click runs only when the state changed; the gap goes back all the same.
    GeoClicked();
    // GeoClicked has just set the gap to 0. With a Def.Gap of 0.01 the field goes to 0 and then to
    // 0.01, so this line must come after it.
    if (cbGeo->State() == TCheckBoxState::cbUnchecked) lm_Hezag->SetValueExt(Def.Gap);
  }
  if (define || cbAdapt->Checked()) {
    lmMin->SetItemIndex(Def.Min);
    lmMax->SetItemIndex(Def.Max);
    lm_Adapt->SetItemIndex(Def.Ratio);
    // As with the geometry box, setting an unchanged state runs no click, so MAClicked is called
    // directly.
    cbMA->SetState(TriStateOf(Def.AdaptState));
    MAClicked();
  }
  UpdateOk();
}

// Picking up needs at least one ticked property. The hidden boxes of define mode count too.
void TfrmKontakt::UpdatePickUp() {
  bool any = false;
  for (const TCheckBox* b : {cbTipus, cbLokx, cbAM, cbIM, cbHezag, cbAdapt}) any = any || b->Checked();
  btnFelvesz->SetEnabled(any);
}

// An empty stiffness blocks OK only while its box is ticked. Lines with different active
// stiffnesses can leave that field empty as long as cbAM is unticked; ticking it turns OK off
// until a value is given.
void TfrmKontakt::UpdateOk() {
  bool ok = !(cbAM->Checked() && !lm_AM->HasSisterText()) && !(cbIM->Checked() && !lm_IM->HasSisterText());
  // The three adaptation values are required together, and only while the adaptation is on and can
  // be changed.
  if (cbMA->Checked() && cbMA->Enabled())
    for (const TLabelMertek* l : {lmMin, lmMax, lm_Adapt}) ok = ok && l->HasSisterText();
  btnOK->SetEnabled(ok);
}

double TfrmKontakt::StiffnessMaximum(const TLabelMertek* field) const {
  const TMertekObj* q = field->Mertek();
  // Without a quantity object there is no display unit to round in, so the internal limit is used
  // as it is.
  return q ? q->NearestDecade(kLargestStiffness) : kLargestStiffness;
}

// Checks the active stiffness before the inactive one and stops at the first that is too high, so
// the user sees one error at a time.
bool TfrmKontakt::ValuesValid() {
  for (TLabelMertek* f : {lm_AM, lm_IM}) {
    // Fields that are disabled, hidden or empty are passed over, as they give no value to check.
    if (!Usable(f) || !Usable(f->Sister()) || !f->HasSisterText()) continue;
    const double maximum = StiffnessMaximum(f);
    // The small relative margin lets through a value typed exactly at the limit that unit
    // conversion has shifted slightly: at 1e15 it comes to 1000.
    if (f->GetValueExt() <= maximum * (1 + 1e-12)) continue;
    auto* combo = static_cast<TWinControl*>(f->Sister());
    // The focus moves before the message, so the user is back in the faulty field once it is
    // closed.
    if (combo->CanFocus()) combo->SetFocus();
    const TMertekObj* q = f->Mertek();
    ShowError(ExpandLetterEscapes(f->Caption(), true) + "|" + (q ? q->FormatValue(maximum, true) : ""));
    return false;
  }
  return true;
}
