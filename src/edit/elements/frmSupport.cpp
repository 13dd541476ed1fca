/*
 * Runs the dialog that defines or modifies nodal, line and surface supports, one page of controls
 * for each kind. The caller fills State and picks the page; Shown passes the lists to the fields
 * and starts InitDefine or InitModify, which load the starting values. After that the handlers
 * keep the controls consistent: UpdateForType decides which components are visible,
 * UpdateNonlinearGroup and UpdateComponent follow with behaviour and limit, and UpdateOK guards
 * the button. On closing, State.Choice tells the caller which button was used, ValuesValid can
 * hold the dialog open, and Values collects the result.
 */
#include "edit/elements/frmSupport.h"

#include <algorithm>

#include "edit/elements/ElemTaszk.h"
#include "edit/elements/frmSuppSzam.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/views/ScopeExit.h"

namespace {

constexpr int32_t kDialogNumber = 37;
constexpr int32_t kHelpNodal = 197, kHelpLine = 198, kHelpSurface = 199;
constexpr int32_t kTextCaption = 2127, kTextDefine = 227, kTextModify = 228, kTextReferences = 229, kTextPick = 226,
                  kTextType = 231, kTextCalculate = 13300, kTextNonlinear = 2167, kTextLimit = 2171;
constexpr int32_t kTextGlobalStiffness = 2131, kTextLocalStiffness = 2137, kTextGlobalLimit = 2143,
                  kTextLocalLimit = 2149;
constexpr int32_t kNodalTypeTexts[4] = {233, 235, 2128, 2129};
constexpr int32_t kLineTypeTexts[3] = {233, 2128, 2129};
// Hints of the behaviour buttons (both ways, compression, tension).
constexpr int32_t kTranslationHints[3] = {3464, 3465, 3463};
constexpr int32_t kRotationHints[3] = {2156, 2158, 2157};
constexpr double kLargestStiffness = 1e15;
constexpr int kRowTop = 112, kRowHeight = 50;

// One row per page, in the order of the image indices that UpdateForType computes. On the nodal
// page the second and third pictures both belong to type 1 and differ by the kind of reference.
const char* const kPagePictures[3][5] = {
    {"CSP_TAMASZ_GLOB", "CSP_TAMASZ_REFPONT", "CSP_TAMASZ_REFVEKTOR", "CSP_TAMASZ_RUD", "CSP_TAMASZ_EL"},
    {"EL_TAMASZ_GLOB", "EL_TAMASZ_RUD", "EL_TAMASZ_EL", nullptr, nullptr},
    {"FEL_TAMASZ", nullptr, nullptr, nullptr, nullptr}};
// The order is fixed by PictureIndex: three behaviours without a limit, then the same three with
// one.
const std::vector<std::string> kDiagrams{"DIAG_TC", "DIAG_C", "DIAG_T", "DIAG_TCR", "DIAG_CR", "DIAG_TR"};
const char* const kButtonGlyphs[3] = {"SUPPORT_BOTHWAYS", "SUPPORT_COMPRESSION", "SUPPORT_TENSION"};
const char* const kPageSuffix[3] = {"", "V", "F"};
const char* const kAxes[6] = {"x", "y", "z", "xx", "yy", "zz"};

// A list offers a choice if it has several items, or a single one that is not selected yet. One
// item that is already selected leaves nothing to choose.
bool OffersChoice(const TComboBox* c) {
  const int n = c->Items()->Count();
  return n > 1 || (n == 1 && c->ItemIndex() < 0);
}

}  // namespace

// The controls of one page; index c - 1 for component c.
struct TfrmSupport::Impl {
  // On the surface page just three components are built, so the array entries beyond count stay
  // null, radios is empty, and typeBox and typeLabel are null. Code that serves all pages has to
  // stay within count and test these pointers.
  struct Page {
    TGroupBox* group = nullptr;
    TFrameBox* picture = nullptr;
    TCheckBox* typeBox = nullptr;
    TLabel* typeLabel = nullptr;
    std::vector<TRadioButton*> radios;
    std::array<TLabelMertek*, 6> stiffness{};
    std::array<TTmrCombo*, 6> stiffnessCombo{};
    std::array<TCheckBox*, 6> stiffnessBox{};
    TCheckBox* modifyNonlinear = nullptr;
    TGroupBox* nonlinearGroup = nullptr;
    TCheckBox* nonlinear = nullptr;
    TLabel* nonlinearLabel = nullptr;
    TLabel* limitLabel = nullptr;
    std::array<TFrameBox*, 6> frames{};
    std::array<TPanel*, 6> bars{};
    std::array<std::array<TSpeedButton*, 3>, 6> buttons{};
    std::array<TLabelMertek*, 6> limit{};
    std::array<TTmrCombo*, 6> limitCombo{};
    std::array<TCheckBox*, 6> limitBox{};
    int32_t count = 6;
  };
  std::array<Page, 3> pages;
  // False until Shown has filled the lists; until then the mode and type radios ignore clicks, so
  // setting them up does not start an initialisation.
  bool shownNow = false;
};

// When a function is set here, RunCalculator calls it in place of the calculator dialog. Its
// arguments are column or wall, global or local axes, and the six values to fill; returning false
// discards them.
std::function<bool(bool, bool, std::array<double, 6>&)>& TfrmSupport::CalculatorHook() {
  static std::function<bool(bool, bool, std::array<double, 6>&)> hook;
  return hook;
}

TfrmSupport::TfrmSupport(TComponent* AOwner) : TfrmPara(AOwner), impl_(std::make_unique<Impl>()) {
  SetName("frmSupport");
  DrawBox1->SetVisible(false);
  FormCreate();
}

TfrmSupport::~TfrmSupport() = default;

void TfrmSupport::FormCreate() {
  SetFormNumber(kDialogNumber);
  HelpContext = kHelpNodal;
  SetCaption(ProgramText(kTextCaption));
  auto radio = [](TWinControl* parent, const std::string& name, const std::string& text, int x, int y, int w) {
    auto* r = new TRadioButton(parent);
    r->SetName(name);
    r->SetParent(parent);
    r->SetBounds(x, y, w, 20);
    r->SetCaption(text);
    return r;
  };
  auto box = [](TWinControl* parent, const std::string& name, int x, int y) {
    auto* b = new TCheckBox(parent);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(x, y, 18, 18);
    return b;
  };
  auto label = [](TWinControl* parent, const std::string& text, int x, int y, int w) {
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(text);
    return l;
  };
  // Builds the tick box, combo and label of one value and binds both to the label. The box and
  // combo go out through references because they are shown and enabled separately. The tag carries
  // the component number.
  auto field = [&box](TWinControl* parent, const std::string& name, int x, int y, int labelWidth, int comboWidth,
                      int32_t tag, TCheckBox*& flag, TTmrCombo*& combo) {
    flag = box(parent, "cb" + name, x, y + 2);
    flag->Tag = tag;
    combo = new TTmrCombo(parent);
    combo->SetName("co" + name);
    combo->SetParent(parent);
    combo->SetBounds(x + 22 + labelWidth, y, comboWidth, 22);
    combo->Tag = tag;
    auto* l = new TLabelMertek(parent);
    l->SetName("lm" + name);
    l->SetParent(parent);
    l->SetBounds(x + 22, y + 3, labelWidth, 16);
    l->SetSister(combo);
    l->SetFlagBox(flag);
    l->Tag = tag;
    l->SetDefPrecision(4);
    return l;
  };

  rbDef = radio(this, "rbDef", ProgramText(kTextDefine), 12, 8, 140);
  rbMod = radio(this, "rbMod", ProgramText(kTextModify), 160, 8, 140);
  rbDef->OnClick = [this](TObject*) {
    if (impl_->shownNow && rbDef->Checked()) InitDefine();
  };
  rbMod->OnClick = [this](TObject*) {
    if (impl_->shownNow && rbMod->Checked()) InitModify();
  };

  for (int32_t p = 0; p < 3; ++p) {
    Impl::Page& g = impl_->pages[size_t(p)];
    const std::string sfx = kPageSuffix[p];
    g.count = p == spSurface ? 3 : 6;
    g.group = new TGroupBox(this);
    g.group->SetName(p == 0 ? "gbCs" : p == 1 ? "gbV" : "gbF");
    g.group->SetParent(this);
    // Height is the header, the rows and a margin; the nodal page has 44 instead of 12 to hold the
    // reference row. That gives 112 + 300 + 44 = 456 for nodal, 424 for line and 112 + 150 + 12 =
    // 274 for surface.
    g.group->SetBounds(8, 34, 624, kRowTop + kRowHeight * g.count + (p == spNodal ? 44 : 12));
    g.group->SetAnchors(akLeft | akTop);
    g.picture = new TFrameBox(g.group);
    g.picture->SetName("FrameBox" + std::to_string(p + 1));
    g.picture->SetParent(g.group);
    g.picture->SetBounds(12, 20, 96, 72);
    std::vector<std::string> pictures;
    for (const char* name : kPagePictures[p])
      if (name) pictures.push_back(name);
    g.picture->LoadBitmaps(pictures);
    if (p != spSurface) {
      g.typeBox = box(g.group, "cbTipus" + sfx, 124, 20);
      g.typeLabel = label(g.group, ProgramText(kTextType), 146, 20, 200);
      g.typeLabel->SetName("laTipus" + sfx);
      const int32_t n = p == spNodal ? 4 : 3;
      for (int32_t t = 0; t < n; ++t) {
        static const char* const lineRadios[3] = {"rbG", "rbR", "rbE"};
        const std::string name = p == spNodal ? "rb" + std::to_string(t + 1) : lineRadios[t];
        TRadioButton* r = radio(g.group, name, ProgramText(p == spNodal ? kNodalTypeTexts[t] : kLineTypeTexts[t]), 146,
                                38 + 18 * t, 200);
        // The order matters: UpdateForType sets which stiffness fields are visible, and
        // UpdateNonlinearGroup copies that visibility to the diagrams, buttons and limits.
        r->OnClick = [this, p, t](TObject*) {
          if (!impl_->shownNow) return;
          UpdateForType();
          UpdateNonlinearGroup();
          // Other types clear the reference, so on a return to type 1 the first one is
          // preselected. The second UpdateForType then corrects picture and enabling: a single
          // reference offers a choice while unselected, and none once it is selected.
          if (p == spNodal && t == 1 && coRefx->Items()->Count() > 0 && coRefx->ItemIndex() < 0) {
            coRefx->SetItemIndex(0);
            UpdateForType();
          }
        };
        g.radios.push_back(r);
      }
      g.typeBox->OnClick = [this](TObject*) { UpdatePickButton(); };
    }
    g.modifyNonlinear = box(g.group, "cbMNL" + sfx, 264, kRowTop - 22);
    g.nonlinearGroup = new TGroupBox(g.group);
    g.nonlinearGroup->SetName("gbNL" + sfx);
    g.nonlinearGroup->SetParent(g.group);
    g.nonlinearGroup->SetBounds(284, kRowTop - 30, 332, kRowHeight * g.count + 34);
    g.nonlinear = box(g.nonlinearGroup, "cbNL" + sfx, 8, 8);
    g.nonlinearLabel = label(g.nonlinearGroup, ProgramText(kTextNonlinear), 28, 9, 110);
    g.nonlinearLabel->SetName("laNL" + sfx);
    g.limitLabel = label(g.nonlinearGroup, ProgramText(kTextLimit), 144, 9, 110);
    g.limitLabel->SetName("laHatarero" + sfx);
    // The group must be updated first. GetBehaviour answers -1 while the button bar is hidden, so
    // UpdateComponent, which the second call runs, would otherwise leave the limits disabled just
    // after the box was ticked.
    g.nonlinear->OnClick = [this](TObject*) {
      UpdateNonlinearGroup();
      UpdateNonlinearLabels();
    };
    g.modifyNonlinear->OnClick = [this](TObject*) { UpdateNonlinearLabels(); };
    for (int32_t c = 1; c <= g.count; ++c) {
      const size_t k = size_t(c - 1);
      const int y = kRowTop + kRowHeight * (c - 1);
      const std::string axis = std::string("_R") + kAxes[k] + sfx;
      g.stiffness[k] = field(g.group, axis, 12, y + 12, 110, 112, c, g.stiffnessBox[k], g.stiffnessCombo[k]);
      g.stiffness[k]->SetMinValue(0);
      g.stiffness[k]->OnComboChange = [this, c](TObject*) {
        UpdateComponent(c);
        UpdateOK();
      };
      g.stiffness[k]->OnFlagClick = [this, c](TObject*) {
        UpdateComponent(c);
        UpdatePickButton();
        UpdateOK();
      };
      // Converts the row to coordinates of the nonlinear group, whose top is at kRowTop - 30 = 82.
      // Row 1 becomes 112 - 82 = 30, so limit and stiffness of a component stand level.
      const int yn = y - (kRowTop - 30);
      g.frames[k] = new TFrameBox(g.nonlinearGroup);
      g.frames[k]->SetName(std::string("Frame") + sfx + std::to_string(c));
      g.frames[k]->SetParent(g.nonlinearGroup);
      g.frames[k]->SetBounds(8, yn, 48, 48);
      g.frames[k]->Tag = c;
      g.bars[k] = new TPanel(g.nonlinearGroup);
      g.bars[k]->SetName(std::string("tb") + kAxes[k] + sfx);
      g.bars[k]->SetParent(g.nonlinearGroup);
      g.bars[k]->SetBounds(60, yn + 12, 78, 24);
      g.bars[k]->Tag = c;
      for (int32_t b = 0; b < 3; ++b) {
        auto* button = new TSpeedButton(g.bars[k]);
        button->SetParent(g.bars[k]);
        button->SetBounds(1 + 25 * b, 1, 24, 22);
        // Makes each component on each page a button group of its own. As c is at most 6, numbers
        // cannot collide: nodal component 1 has 11, surface component 3 has 33.
        button->SetGroupIndex(10 * (p + 1) + c);
        // Must stay true until AfterShow, so that the set-up code can release a whole group.
        button->AllowAllUp = true;
        button->Tag = c;
        button->SetHint(ProgramText(c <= 3 ? kTranslationHints[b] : kRotationHints[b]));
        if (!PictureFolder().empty()) button->SetGlyphFile(PictureFolder() + kButtonGlyphs[b] + ".bmp");
        button->OnClick = [this, c](TObject*) {
          UpdateComponent(c);
          UpdatePicture(c);
        };
        g.buttons[k][size_t(b)] = button;
      }
      g.buttons[k][0]->SetDown(true);
      const std::string limitName = std::string("_H") + kAxes[k] + sfx;
      g.limit[k] = field(g.nonlinearGroup, limitName, 144, yn + 12, 60, 96, c, g.limitBox[k], g.limitCombo[k]);
      g.limit[k]->SetMinValue(0);
      g.limit[k]->SetMaxValue(1e20);
      g.limit[k]->OnFlagClick = [this, c](TObject*) { UpdateComponent(c); };
      g.limit[k]->OnComboChange = [this, c](TObject*) {
        UpdateComponent(c);
        UpdateOK();
      };
    }
  }
  Impl::Page& nodal = impl_->pages[spNodal];
  const int yRef = kRowTop + kRowHeight * 6 + 12;
  cbRefx = box(nodal.group, "cbRefx", 12, yRef + 2);
  coRefx = new TTmrCombo(nodal.group);
  coRefx->SetName("coRefx");
  coRefx->SetParent(nodal.group);
  coRefx->SetBounds(34, yRef, 230, 22);
  coRefx->SetStyle(TComboBoxStyle::csDropDownList);
  btnRefx = new TButton(nodal.group);
  btnRefx->SetName("btnRefx");
  btnRefx->SetParent(nodal.group);
  btnRefx->SetBounds(272, yRef - 1, 110, 24);
  btnRefx->SetCaption(ProgramText(kTextReferences));
  btnRefx->OnClick = [this](TObject*) { Close(scPickReference); };
  // The default reference is clamped into the list, so a stored item 5 with three references
  // selects item 2. An existing selection is kept.
  cbRefx->OnClick = [this](TObject*) {
    btnRefx->SetEnabled(cbRefx->Checked());
    coRefx->SetEnabled(cbRefx->Checked());
    UpdatePickButton();
    if (coRefx->Enabled() && coRefx->Items()->Count() > 0 && coRefx->ItemIndex() < 0)
      coRefx->SetItemIndex(std::min(std::max(State.DefaultItems[0], 0), coRefx->Items()->Count() - 1));
  };
  coRefx->OnChange = [this](TObject*) { UpdateForType(); };

  btnFelvesz = new TButton(this);
  btnFelvesz->SetName("btnFelvesz");
  btnFelvesz->SetParent(this);
  btnFelvesz->SetCaption(ProgramText(kTextPick));
  btnFelvesz->OnClick = [this](TObject*) { Close(scPickValues); };
  btnSzamitas = new TButton(this);
  btnSzamitas->SetName("btnSzamitas");
  btnSzamitas->SetParent(this);
  btnSzamitas->SetCaption(ProgramText(kTextCalculate));
  btnSzamitas->OnClick = [this](TObject*) { RunCalculator(); };
  btnOK->OnClick = [this](TObject*) { State.Choice = scOk; };
  btnCancel->OnClick = [this](TObject*) { State.Choice = scCancel; };
  // Closing the dialog before a button has set a choice therefore reads as cancel.
  State.Choice = scCancel;
  OnShow = [this](TObject* s) {
    FormShow(s);
    Shown();
  };
  // Values are checked for a plain OK alone. Picking a reference or values also closes with mrOk,
  // but must work while fields are still empty or too large, so those choices skip the check.
  OnClose = [this](TObject* s, TCloseAction& a) {
    if (State.Choice == scOk && ModalResult() == mrOk && !ValuesValid()) {
      a = TCloseAction::caNone;
      return;
    }
    FormClose(s, a);
  };
  SetClientWidth(640);
  SetPage(spNodal);
}

// Closes with mrOk for the choices that are not a real OK; the caller tells them apart by
// State.Choice.
void TfrmSupport::Close(uint8_t choice) {
  State.Choice = choice;
  SetModalResult(mrOk);
}

// --- pages and types ---

void TfrmSupport::SetPage(uint8_t page) {
  // The page indexes arrays of three, so a larger number is brought down to the surface page.
  if (page > spSurface) page = spSurface;
  State.Page = page;
  Impl::Page& g = impl_->pages[page];
  State.ComponentCount = g.count;
  for (size_t p = 0; p < 3; ++p) impl_->pages[p].group->SetVisible(p == page);
  // Quantities belong to page and component, so they are set again on each switch. UpdateForType
  // comes last because it reads the new State.Page and the component count.
  for (int32_t c = 1; c <= g.count; ++c) {
    g.stiffness[size_t(c - 1)]->SetMertek(SupportQuantity(page, c, false));
    g.limit[size_t(c - 1)]->SetMertek(SupportQuantity(page, c, true));
  }
  HelpContext = page == spNodal ? kHelpNodal : page == spLine ? kHelpLine : kHelpSurface;
  const int bottom = g.group->Top() + g.group->Height();
  SetClientHeight(bottom + 48);
  for (TButton* b : {btnFelvesz, btnSzamitas, btnOK, btnCancel}) b->SetAnchors(akLeft | akTop);
  btnFelvesz->SetBounds(12, bottom + 12, 110, 25);
  btnSzamitas->SetBounds(130, bottom + 12, 110, 25);
  btnOK->SetBounds(452, bottom + 12, 82, 25);
  btnCancel->SetBounds(544, bottom + 12, 82, 25);
  UpdateForType();
}

// A surface support has no types and gives 0. Elsewhere -1 means that no radio is checked, and
// code using the result as an index must allow for it.
int32_t TfrmSupport::GetType() const {
  if (State.Page == spSurface) return 0;
  const Impl::Page& g = impl_->pages[State.Page];
  for (size_t t = g.radios.size(); t-- > 0;)
    if (g.radios[t]->Checked()) return int32_t(t);
  return -1;
}

// A number outside the list, such as -1, unchecks all radios; InitDefine relies on this to notice
// an unusable default type.
void TfrmSupport::SetType(int32_t type) {
  Impl::Page& g = impl_->pages[State.Page];
  for (size_t t = 0; t < g.radios.size(); ++t) g.radios[t]->SetChecked(int32_t(t) == type);
  UpdateForType();
}

void TfrmSupport::SetMode(uint8_t mode) {
  State.Mode = mode;
  if (mode == 0)
    rbDef->SetChecked(true);
  else if (mode == 1)
    rbMod->SetChecked(true);
}

void TfrmSupport::SetModeEnabled(bool define, bool modify) {
  rbDef->SetEnabled(define);
  rbMod->SetEnabled(modify);
}

bool TfrmSupport::ModeEnabled(uint8_t mode) const { return (mode == 0 ? rbDef : rbMod)->Enabled(); }

// --- controls of a component ---

TLabelMertek* TfrmSupport::StiffnessField(int32_t c) const {
  const Impl::Page& g = impl_->pages[State.Page];
  return c >= 1 && c <= g.count ? g.stiffness[size_t(c - 1)] : nullptr;
}

TLabelMertek* TfrmSupport::LimitField(int32_t c) const {
  const Impl::Page& g = impl_->pages[State.Page];
  return c >= 1 && c <= g.count ? g.limit[size_t(c - 1)] : nullptr;
}

TControl* TfrmSupport::BehaviourFrame(int32_t c) const {
  const Impl::Page& g = impl_->pages[State.Page];
  return c >= 1 && c <= g.count ? g.frames[size_t(c - 1)] : nullptr;
}

TControl* TfrmSupport::BehaviourBar(int32_t c) const {
  const Impl::Page& g = impl_->pages[State.Page];
  return c >= 1 && c <= g.count ? g.bars[size_t(c - 1)] : nullptr;
}

TSpeedButton* TfrmSupport::BehaviourButton(int32_t c, int32_t code) const {
  const Impl::Page& g = impl_->pages[State.Page];
  if (c < 1 || c > g.count || code < 1 || code > 3) return nullptr;
  return g.buttons[size_t(c - 1)][size_t(code - 1)];
}

TCheckBox* TfrmSupport::ModifyNonlinearBox() const { return impl_->pages[State.Page].modifyNonlinear; }
TCheckBox* TfrmSupport::NonlinearBox() const { return impl_->pages[State.Page].nonlinear; }
TCheckBox* TfrmSupport::TypeBox() const { return impl_->pages[State.Page].typeBox; }

TRadioButton* TfrmSupport::TypeRadio(int32_t type) const {
  const Impl::Page& g = impl_->pages[State.Page];
  return type >= 0 && size_t(type) < g.radios.size() ? g.radios[size_t(type)] : nullptr;
}

// A component outside the page counts as ticked, whereas IsLimitTicked answers false for it.
bool TfrmSupport::IsComponentTicked(int32_t c) const {
  const Impl::Page& g = impl_->pages[State.Page];
  return c < 1 || c > g.count || g.stiffnessBox[size_t(c - 1)]->Checked();
}

void TfrmSupport::SetComponentTicked(int32_t c, bool ticked) {
  const Impl::Page& g = impl_->pages[State.Page];
  if (c < 1 || c > g.count) return;
  g.stiffnessBox[size_t(c - 1)]->SetChecked(ticked);
  // A ticked box that is itself disabled does not open the field.
  g.stiffness[size_t(c - 1)]->SetEnabledAll(ticked && g.stiffnessBox[size_t(c - 1)]->Enabled());
}

bool TfrmSupport::IsLimitTicked(int32_t c) const {
  const Impl::Page& g = impl_->pages[State.Page];
  return c >= 1 && c <= g.count && g.limitBox[size_t(c - 1)]->Checked();
}

void TfrmSupport::SetLimitTicked(int32_t c, bool ticked) {
  const Impl::Page& g = impl_->pages[State.Page];
  if (c < 1 || c > g.count) return;
  g.limitBox[size_t(c - 1)]->SetChecked(ticked);
  UpdateComponent(c);
}

// Codes are 1 both ways, 2 compression, 3 tension. The answer is -1 if nonlinear data is off, the
// bar is hidden or no button is pressed, so it depends on visibility as well as on the buttons.
int32_t TfrmSupport::GetBehaviour(int32_t c) const {
  const Impl::Page& g = impl_->pages[State.Page];
  if (c < 1 || c > g.count || !g.nonlinear->Checked() || !g.bars[size_t(c - 1)]->Visible()) return -1;
  for (int32_t b = 0; b < 3; ++b)
    if (g.buttons[size_t(c - 1)][size_t(b)]->Down()) return b + 1;
  return -1;
}

// A pressed speed button cannot be released while AllowAllUp is false, so the flag is raised for
// the change and then put back. A code outside 1 to 3 releases all three, which is how a behaviour
// that is not common to the selection appears.
void TfrmSupport::SetBehaviour(int32_t c, int32_t code) {
  const Impl::Page& g = impl_->pages[State.Page];
  if (c < 1 || c > g.count) return;
  for (int32_t b = 0; b < 3; ++b) {
    TSpeedButton* button = g.buttons[size_t(c - 1)][size_t(b)];
    const bool allowAllUp = button->AllowAllUp;
    button->AllowAllUp = true;
    button->SetDown(b + 1 == code);
    button->AllowAllUp = allowAllUp;
  }
}

// A value found in the list is selected as an item, any other is written into the field as a
// number. The updates follow since a positive stiffness opens the behaviour buttons and counts for
// OK.
void TfrmSupport::SelectStiffness(int32_t c, double value) {
  if (TLabelMertek* f = StiffnessField(c)) {
    const int32_t i = f->IndexOfValue(value);
    if (i >= 0)
      f->SetItemIndex(i);
    else
      f->SetValueExt(value);
  }
  UpdateComponent(c);
  UpdateOK();
}

// Zero or a negative value stands for no limit and clears the selection. The tick box is not
// changed here.
void TfrmSupport::SelectLimit(int32_t c, double value) {
  TLabelMertek* f = LimitField(c);
  if (!f) return;
  if (value <= 0) {
    f->SetItemIndex(-1);
  } else {
    const int32_t i = f->IndexOfValue(value);
    if (i >= 0)
      f->SetItemIndex(i);
    else
      f->SetValueExt(value);
  }
  UpdateComponent(c);
}

// Expects all six fields, so the surface page with its three is turned away; without that
// StiffnessField(4) would be null.
void TfrmSupport::SetStiffnessValues(const std::array<double, 6>& values) {
  if (State.Page == spSurface) return;
  for (int32_t c = 1; c <= 6; ++c) StiffnessField(c)->SetValueExt(values[size_t(c - 1)]);
  for (int32_t c = 1; c <= 6; ++c) UpdateComponent(c);
  UpdateOK();
}

bool TfrmSupport::ModifyNonlinearTicked() const { return ModifyNonlinearBox()->Checked(); }
bool TfrmSupport::NonlinearTicked() const { return NonlinearBox()->Checked(); }

void TfrmSupport::SetNonlinearTicked(bool ticked) {
  NonlinearBox()->SetChecked(ticked);
  UpdateNonlinearGroup();
  UpdateNonlinearLabels();
}

bool TfrmSupport::TypeTicked() const { return TypeBox() && TypeBox()->Checked(); }

bool TfrmSupport::ReferenceTicked() const { return cbRefx->Checked(); }
bool TfrmSupport::ReferenceVisible() const { return cbRefx->Visible(); }
bool TfrmSupport::ReferenceButtonEnabled() const { return btnRefx->Enabled(); }
int32_t TfrmSupport::ReferenceItem() const { return coRefx->ItemIndex(); }

// An item past the end of the list clears the selection.
void TfrmSupport::SelectReferenceItem(int32_t item) {
  coRefx->SetItemIndex(item < coRefx->Items()->Count() ? item : -1);
  UpdateForType();
}

void TfrmSupport::SetLineValueLists() {
  if (State.Page != spLine) return;
  const Impl::Page& g = impl_->pages[spLine];
  // Type 1 on the line page has lists of its own, and just for the first three components; the
  // others keep what they had. For other types components 1 to 3 take the translation lists and 4
  // to 6 the rotation lists.
  const bool bed = GetType() == 1;
  for (size_t k = 0; k < 6; ++k) {
    const std::vector<double>& stiffness = bed     ? State.BedStiffnessList
                                           : k < 3 ? State.LineStiffnessList
                                                   : State.LineRotationList;
    const std::vector<double>& limits = bed     ? State.BedLimitList
                                        : k < 3 ? State.LineLimitList
                                                : State.LineMomentLimitList;
    if (bed && k >= 3) continue;
    CopyDoublesToValueList(*g.stiffness[k], stiffness);
    g.stiffness[k]->UpdateComboItems();
    CopyDoublesToValueList(*g.limit[k], limits);
    g.limit[k]->UpdateComboItems();
  }
}

// The lists the tool put into the state reach the fields (an empty list
// leaves what the tool may have set on the field itself).
void TfrmSupport::FillLists() {
  // The line page is left out because its lists depend on the type and are set by
  // SetLineValueLists during initialisation.
  if (State.Page != spLine) {
    for (int32_t c = 1; c <= State.ComponentCount; ++c) {
      const size_t k = size_t(c - 1);
      if (!State.StiffnessLists[k].empty()) {
        CopyDoublesToValueList(*StiffnessField(c), State.StiffnessLists[k]);
        StiffnessField(c)->UpdateComboItems();
      }
      if (!State.LimitLists[k].empty()) {
        CopyDoublesToValueList(*LimitField(c), State.LimitLists[k]);
        LimitField(c)->UpdateComboItems();
      }
    }
  }
  if (State.Page == spNodal && !State.References.empty()) {
    coRefx->Items()->Clear();
    for (size_t k = 0; k < State.References.size(); ++k) {
      coRefx->Items()->Add(State.References[k].Text);
      // Id and flag travel with the item: Values returns the id, and UpdateForType picks the
      // picture by the flag.
      coRefx->SetItemId(int32_t(k), State.References[k].Id);
      coRefx->SetItemFlag(int32_t(k), State.References[k].Flag);
    }
    coRefx->SetItemIndex(-1);
  }
}

// --- showing ---

void TfrmSupport::Shown() {
  for (Impl::Page& g : impl_->pages)
    for (int32_t c = 1; c <= g.count; ++c) g.frames[size_t(c - 1)]->LoadBitmaps(kDiagrams);
  // When the dialog is shown again, lists and starting values are skipped, so the user's entries
  // survive.
  if (!State.ShownBefore) {
    FillLists();
    impl_->shownNow = true;
    if (State.Mode == 0) {
      rbDef->SetChecked(true);
      InitDefine();
    } else if (State.Mode == 1) {
      rbMod->SetChecked(true);
      InitModify();
    }
    if (State.Mode == 0) UpdateOK();
  }
  impl_->shownNow = true;
  Impl::Page& g = impl_->pages[State.Page];
  if (g.typeLabel) {
    g.typeLabel->Font().Style |= 1;
    g.typeLabel->Font().Changed();
  }
  if (btnOK->Enabled() && btnOK->CanFocus())
    btnOK->SetFocus();
  else if (btnCancel->CanFocus())
    btnCancel->SetFocus();
  // Repeated after initialisation because the button bars now have their final visibility, which
  // GetBehaviour and so the enabling of the limits depend on.
  UpdateForType();
  AfterShow();
}

void TfrmSupport::AfterShow() {
  // Rows that the surface page lacks have null buttons, hence the test in the loop. SetBehaviour
  // can still release a group, as it raises the flag for its own use.
  UpdateNonlinearGroup();
  // From now on one button of each behaviour group stays pressed.
  for (Impl::Page& g : impl_->pages)
    for (auto& bar : g.buttons)
      for (TSpeedButton* b : bar)
        if (b) b->AllowAllUp = false;
}

// Mode is set first, since the type radios, the nonlinear start value and the component boxes are
// all worked out from it. Boxes are ticked and hidden because a new support needs every part
// given, and Values and UpdateOK look at the ticks.
void TfrmSupport::InitDefine() {
  State.Mode = 0;
  Impl::Page& g = impl_->pages[State.Page];
  SetType(State.DefineType);
  if (GetType() < 0) SetType(0);
  UpdateTypeRadios();
  if (g.typeBox) {
    g.typeBox->SetChecked(true);
    g.typeBox->SetVisible(false);
  }
  if (State.Page == spNodal) {
    cbRefx->SetChecked(cbRefx->Enabled());
    cbRefx->SetVisible(false);
  }
  g.modifyNonlinear->SetChecked(true);
  g.modifyNonlinear->SetVisible(false);
  if (State.Page == spLine) SetLineValueLists();
  const bool bed = State.Page == spLine && GetType() == 1;
  for (int32_t c = 1; c <= g.count; ++c) {
    const size_t k = size_t(c - 1);
    // DefaultItems holds the reference at 0, the six stiffnesses at 1 to 6 and the bed's three
    // from 7. For a bed, component 2 takes entry 8; components 4 to 6 have no bed entry and are
    // skipped.
    if (!bed || c <= 3)
      g.stiffness[k]->SetItemIndex(bed ? State.DefaultItems[size_t(6 + c)] : State.DefaultItems[size_t(c)]);
    g.stiffnessBox[k]->SetChecked(true);
    g.stiffnessBox[k]->SetVisible(false);
    g.limit[k]->SetItemIndex(State.DefineLimitItems[k]);
    g.limitBox[k]->SetChecked(State.DefineLimitItems[k] >= 0);
    SetBehaviour(c, State.DefineBehaviour[k]);
  }
  g.nonlinear->SetChecked(InitialNonlinear());
  UpdateBehaviourEnabled();
  UpdateForType();
  UpdateNonlinearGroup();
}

// Loads what the selected supports have in common. For a single support its values are ticked at
// once; for several the boxes start unticked, so that just what the user ticks is changed.
void TfrmSupport::InitModify() {
  State.Mode = 1;
  Impl::Page& g = impl_->pages[State.Page];
  SetType(State.CommonType);
  UpdateTypeRadios();
  const bool single = State.SingleSupport;
  if (State.Page == spNodal) {
    cbRefx->SetVisible(true);
    cbRefx->SetChecked(single && cbRefx->Enabled());
    coRefx->SetItemIndex(State.CommonReferenceItem < coRefx->Items()->Count() ? State.CommonReferenceItem : -1);
  }
  g.modifyNonlinear->SetVisible(true);
  g.modifyNonlinear->SetChecked(single && g.modifyNonlinear->Enabled());
  if (State.Page == spLine) SetLineValueLists();
  const bool bed = State.Page == spLine && GetType() == 1;
  // True if the third component is the only one present on the surface page. It is then the one
  // thing to modify, so it starts ticked even for several supports.
  const bool onlyZ =
      State.Page == spSurface && !State.PresentTypes[1] && !State.PresentTypes[2] && State.PresentTypes[3];
  for (int32_t c = 1; c <= g.count; ++c) {
    const size_t k = size_t(c - 1);
    g.stiffness[k]->SetItemIndex(State.CommonStiffnessItems[k]);
    g.stiffnessBox[k]->SetVisible(true);
    g.stiffnessBox[k]->SetChecked(single || onlyZ);
    g.stiffness[k]->SetEnabledAll(g.stiffnessBox[k]->Checked());
    SetBehaviour(c, State.CommonBehaviour[k]);
    g.limit[k]->SetItemIndex(State.CommonLimitItems[k]);
    // A common limit of -2 leaves the box unticked; any other value ticks it. The bed limits are
    // read for the first three components alone.
    const double common = bed ? (k < 3 ? State.CommonBedLimits[k] : -2.0) : State.CommonLimits[k];
    g.limitBox[k]->SetChecked(common != -2);
  }
  g.nonlinear->SetChecked(InitialNonlinear());
  if (g.typeBox) {
    // Unticked, so Values reports the type as unchanged.
    g.typeBox->SetChecked(false);
    g.typeBox->SetVisible(false);
  }
  UpdateForType();
  UpdateBehaviourEnabled();
  UpdateNonlinearGroup();
  if (btnOK->Enabled() && btnOK->CanFocus())
    btnOK->SetFocus();
  else if (btnCancel->CanFocus())
    btnCancel->SetFocus();
}

// Decides whether the nonlinear part starts switched on. In modify mode one relevant component is
// enough, if its behaviour is neither 1 nor -2 or its limit is not -2. Behaviour 2 switches it on,
// as does behaviour 1 with a limit of 5; behaviour 1 with limit -2 does not. Components that the
// type does not use are passed over, so their leftovers have no effect.
bool TfrmSupport::InitialNonlinear() const {
  if (State.Mode == 0) return false;
  const int32_t type = GetType();
  auto relevant = [&](int32_t c) {
    switch (State.Page) {
      case spNodal:
        return type != 1 || c == 1 || c == 4;
      case spLine:
        return c <= 3 || type != 1;
      default:
        return c <= 3 && State.PresentTypes[size_t(c)];
    }
  };
  for (int32_t c = 1; c <= State.ComponentCount; ++c) {
    if (!relevant(c)) continue;
    const size_t k = size_t(c - 1);
    const double limit = State.Page == spLine && type == 1 ? State.CommonBedLimits[k] : State.CommonLimits[k];
    if ((State.CommonBehaviour[k] != 1 && State.CommonBehaviour[k] != -2) || limit != -2) return true;
  }
  return false;
}

void TfrmSupport::UpdateTypeRadios() {
  Impl::Page& g = impl_->pages[State.Page];
  if (g.radios.empty()) return;
  // Counts the types on offer. Here the flags are indexed by type from 0, while on the surface
  // page the same arrays are indexed by component from 1.
  int32_t allowed = 0;
  for (size_t t = 0; t < g.radios.size(); ++t)
    allowed += State.Mode == 0 ? State.AllowedTypes[t] : State.PresentTypes[t];
  // The group takes a choice only in define mode with more than one type.
  const bool group = State.Mode == 0 && allowed > 1;
  g.typeLabel->SetEnabled(group);
  for (size_t t = 0; t < g.radios.size(); ++t)
    g.radios[t]->SetEnabled(group && (State.Mode == 0 ? State.AllowedTypes[t] : State.PresentTypes[t]));
}

// Type 1 on the nodal page has just components 1 and 4, on the line page just 1 to 3. On the
// surface page the flags in State decide, by mode.
bool TfrmSupport::ComponentShown(int32_t c) const {
  if (c < 1 || c > State.ComponentCount) return false;
  const int32_t type = GetType();
  switch (State.Page) {
    case spNodal:
      return type != 1 || c == 1 || c == 4;
    case spLine:
      return type != 1 || c <= 3;
    default:
      return State.Mode == 0 ? State.AllowedTypes[size_t(c)] : State.PresentTypes[size_t(c)];
  }
}

// Central refresh after a change of type, page or reference. It does not show or hide the limit
// controls, so a caller that may change the visible components follows it with
// UpdateNonlinearGroup.
void TfrmSupport::UpdateForType() {
  Impl::Page& g = impl_->pages[State.Page];
  const int32_t type = GetType();
  int32_t picture = 0;
  if (State.Page == spNodal) {
    const int32_t item = coRefx->ItemIndex();
    const int32_t kind = item >= 0 ? std::clamp(coRefx->GetItemFlag(item), 0, 1) : 0;
    // Type 1 has two pictures, chosen by the reference's flag: flag 1 gives 1 + 1 = 2, no
    // reference gives 1. The clamp keeps any other flag within those two.
    const int32_t pictures[4] = {0, 1 + kind, 3, 4};
    picture = type >= 0 ? pictures[type] : 0;
  } else if (State.Page == spLine) {
    picture = std::max(type, 0);
  }
  g.picture->SetImageIndex(picture);
  const bool global = State.Page != spSurface && type == 0;
  for (int32_t c = 1; c <= g.count; ++c) {
    const size_t k = size_t(c - 1);
    g.stiffness[k]->SetCaption(ProgramText((global ? kTextGlobalStiffness : kTextLocalStiffness) + c - 1));
    g.limit[k]->SetCaption(ProgramText((global ? kTextGlobalLimit : kTextLocalLimit) + c - 1));
    const bool shown = ComponentShown(c);
    g.stiffness[k]->SetVisible(shown);
    g.stiffnessCombo[k]->SetVisible(shown);
    g.stiffnessBox[k]->SetVisible(shown && State.Mode == 1);
    if (State.Mode == 0) g.stiffnessBox[k]->SetChecked(true);
  }
  btnSzamitas->SetVisible(State.Page != spSurface && type != 1);
  cbRefx->SetVisible(State.Page == spNodal && type == 1 && State.Mode == 1);
  coRefx->SetVisible(State.Page == spNodal);
  btnRefx->SetVisible(State.Page == spNodal);
  if (State.Page == spNodal && type == 1) {
    coRefx->SetEnabled(State.Mode == 0 || (cbRefx->Checked() && cbRefx->Enabled()));
    const bool ticked = State.Mode == 0 || cbRefx->Checked();
    // The button depends on the list being enabled, then the list takes over the button's state.
    // Both are therefore disabled if there is nothing to choose, as with a single selected
    // reference, which stays selected and is still reported by Values.
    btnRefx->SetEnabled(coRefx->Enabled() && ticked && OffersChoice(coRefx));
    coRefx->SetEnabled(btnRefx->Enabled());
  } else {
    coRefx->SetEnabled(false);
    // Clearing the item makes Values report reference 0 for types that use none.
    coRefx->SetItemIndex(-1);
    btnRefx->SetEnabled(false);
  }
  UpdateNonlinearLabels();
  UpdatePickButton();
  UpdateOK();
}

// An empty field counts as 0, so for enabling and for OK it is the same as a typed zero.
double TfrmSupport::StiffnessOf(int32_t c) const {
  const TLabelMertek* f = StiffnessField(c);
  return f && f->HasSisterText() ? f->GetValueExt() : 0;
}

// Derives the enabling of one component. Buttons need the modify box, the component's tick and a
// stiffness above 0; the limit needs behaviour 1 in addition. Values reads the enabled state of
// the limit box, so a limit left ticked under compression or tension is not handed over.
void TfrmSupport::UpdateComponent(int32_t c) {
  Impl::Page& g = impl_->pages[State.Page];
  if (c < 1 || c > g.count) return;
  const size_t k = size_t(c - 1);
  const TLabelMertek* f = g.stiffness[k];
  const bool active = g.modifyNonlinear->Checked() && IsComponentTicked(c) && f->HasSisterText() && StiffnessOf(c) > 0;
  for (TSpeedButton* b : g.buttons[k]) b->SetEnabled(active);
  // A limit exists only for a component that acts both ways.
  const bool limit = active && GetBehaviour(c) == 1;
  g.limitBox[k]->SetEnabled(limit);
  g.limit[k]->SetEnabledAll(limit && g.limitBox[k]->Checked());
  UpdatePicture(c);
}

// Looks at the tick and the stiffness only, without the modify box that UpdateComponent also asks
// for, and leaves the limits alone.
void TfrmSupport::UpdateBehaviourEnabled() {
  Impl::Page& g = impl_->pages[State.Page];
  for (int32_t c = 1; c <= g.count; ++c) {
    const bool on = IsComponentTicked(c) && StiffnessOf(c) > 0;
    for (TSpeedButton* b : g.buttons[size_t(c - 1)]) b->SetEnabled(on);
  }
}

int32_t TfrmSupport::PictureIndex(int32_t c) const {
  const Impl::Page& g = impl_->pages[State.Page];
  if (c < 1 || c > g.count) return -1;
  const size_t k = size_t(c - 1);
  const int32_t behaviour = GetBehaviour(c);
  if (behaviour < 1) return -1;
  const bool limit = g.limitBox[k]->Checked() && g.limitBox[k]->Enabled();
  // Behaviour 1 with an active limit gives 3 + 1 - 1 = 3, compression without one gives 1. An
  // unticked component gets 10 less, so compression becomes -9, outside the six diagrams.
  return (limit ? 3 : 0) + behaviour - 1 - (IsComponentTicked(c) ? 0 : 10);
}

void TfrmSupport::UpdatePicture(int32_t c) {
  if (TControl* f = BehaviourFrame(c)) static_cast<TFrameBox*>(f)->SetImageIndex(PictureIndex(c));
}

int32_t TfrmSupport::PageImage() const { return impl_->pages[State.Page].picture->ImageIndex(); }

void TfrmSupport::UpdateNonlinearGroup() {
  Impl::Page& g = impl_->pages[State.Page];
  const bool on = g.nonlinear->Checked();
  g.limitLabel->SetVisible(on);
  for (int32_t c = 1; c <= g.count; ++c) {
    const size_t k = size_t(c - 1);
    // Follows the stiffness field, so components hidden for the current type do not come back when
    // the nonlinear box is ticked.
    const bool shown = on && g.stiffness[k]->Visible();
    for (TControl* x :
         std::initializer_list<TControl*>{g.frames[k], g.bars[k], g.limit[k], g.limitCombo[k], g.limitBox[k]})
      x->SetVisible(shown);
  }
  g.nonlinearLabel->SetEnabled(on);
  for (int32_t c = 1; c <= g.count; ++c) UpdatePicture(c);
}

// The modify box governs the whole nonlinear part: without it the nonlinear box is disabled, and
// UpdateComponent closes buttons and limits.
void TfrmSupport::UpdateNonlinearLabels() {
  Impl::Page& g = impl_->pages[State.Page];
  const bool on = g.modifyNonlinear->Checked();
  g.limitLabel->SetEnabled(on);
  g.nonlinearLabel->SetEnabled(on && g.nonlinear->Checked());
  g.nonlinear->SetEnabled(on);
  for (int32_t c = 1; c <= g.count; ++c) UpdateComponent(c);
  UpdatePickButton();
}

// Picking values needs at least one ticked item to receive them. On the surface page the box of a
// hidden component counts too. In define mode the boxes are ticked, so the button is available.
void TfrmSupport::UpdatePickButton() {
  const Impl::Page& g = impl_->pages[State.Page];
  const int32_t type = GetType();
  bool any = TypeTicked();
  if (State.Page == spNodal && type == 1) any = any || cbRefx->Checked();
  for (int32_t c = 1; c <= g.count; ++c)
    if (ComponentShown(c) || State.Page == spSurface) any = any || g.stiffnessBox[size_t(c - 1)]->Checked();
  btnFelvesz->SetEnabled(any);
}

void TfrmSupport::UpdateOK() {
  double sum = 0;
  bool all = true, any = false;
  for (int32_t c = 1; c <= State.ComponentCount; ++c) {
    if (!ComponentShown(c)) continue;
    const bool ticked = IsComponentTicked(c);
    all = all && ticked;
    any = any || ticked;
    if (ticked || State.Mode == 0) sum += StiffnessOf(c);
  }
  // Defining needs some stiffness. Modifying needs a tick, and a zero sum is accepted as long as
  // one shown component is unticked, because that one keeps its own stiffness. Setting just x to 0
  // is allowed; ticking all six with zeros is not, as the support would hold nothing.
  btnOK->SetEnabled(State.Mode == 0 ? sum != 0 : any && (!all || sum != 0));
}

// --- reading ---

TMertekObj* TfrmSupport::StiffnessQuantity(int32_t c) const { return SupportQuantity(State.Page, c, false); }

// Without a quantity object the plain 1e15 is the bound.
double TfrmSupport::StiffnessMaximum(int32_t c) const {
  const TMertekObj* q = StiffnessQuantity(c);
  return q ? q->NearestDecade(kLargestStiffness) : kLargestStiffness;
}

// Stops at the first bad field and puts the focus there. Hidden or disabled fields are skipped, so
// components left unticked in modify mode may be empty. A ticked limit without text also keeps the
// dialog open.
bool TfrmSupport::ValuesValid() {
  const Impl::Page& g = impl_->pages[State.Page];
  auto usable = [](const TControl* x) { return x->Enabled() && x->Visible(); };
  for (int32_t c = 1; c <= g.count; ++c) {
    const size_t k = size_t(c - 1);
    TLabelMertek* f = g.stiffness[k];
    if (usable(f) && usable(g.stiffnessCombo[k])) {
      const double maximum = StiffnessMaximum(c);
      const bool empty = !f->HasSisterText();
      // The small tolerance lets the maximum itself pass despite rounding: at 1e15 it allows about
      // 1000 more. Written as a negated comparison, the test also catches NaN.
      if (empty || !(f->GetValueExt() <= maximum * (1 + 1e-12))) {
        if (g.stiffnessCombo[k]->CanFocus()) g.stiffnessCombo[k]->SetFocus();
        // An empty field just gets the focus; the message with the permitted maximum is for values
        // that are too large.
        if (!empty) {
          const TMertekObj* q = StiffnessQuantity(c);
          ShowError(ExpandLetterEscapes(f->Caption(), true) + "|" + (q ? q->FormatValue(maximum, true) : ""));
        }
        return false;
      }
    }
    TLabelMertek* l = g.limit[k];
    if (usable(l) && usable(g.limitCombo[k]) && g.limitBox[k]->Checked() && !l->HasSisterText()) {
      if (g.limitCombo[k]->CanFocus()) g.limitCombo[k]->SetFocus();
      return false;
    }
  }
  return true;
}

// Collects the visible state without changing it. Components that are hidden or unticked keep the
// defaults of the structure, so the caller has to look at the ticked and changed flags before
// using a value.
TSupportDialogValues TfrmSupport::Values() const {
  const Impl::Page& g = impl_->pages[State.Page];
  TSupportDialogValues v;
  v.Mode = rbMod->Checked() ? 1 : 0;
  v.Type = GetType();
  v.TypeChanged = v.Mode == 0 || TypeTicked();
  if (State.Page == spNodal) {
    v.ReferenceItem = coRefx->ItemIndex();
    v.Reference = v.ReferenceItem >= 0 ? coRefx->GetItemId(v.ReferenceItem) : 0;
    v.ReferenceChanged = v.Mode == 0 || (cbRefx->Visible() && cbRefx->Checked());
  }
  v.NonlinearChanged = g.modifyNonlinear->Checked();
  v.Nonlinear = g.nonlinear->Checked();
  for (int32_t c = 1; c <= g.count; ++c) {
    const size_t k = size_t(c - 1);
    const bool given = ComponentShown(c) && IsComponentTicked(c);
    v.StiffnessTicked[k] = given;
    if (given && g.stiffness[k]->HasSisterText()) v.Stiffness[k] = g.stiffness[k]->GetValueExt();
    if (!given || !v.NonlinearChanged) continue;
    // Nonlinear data off: the component acts both ways without a limit.
    const int32_t behaviour = v.Nonlinear ? GetBehaviour(c) : 1;
    v.Behaviour[k] = behaviour;
    // A limit is handed over for behaviour 1 alone, with its box ticked and enabled and text in
    // the field; otherwise 0 is given, meaning no limit.
    const bool limit = v.Nonlinear && behaviour == 1 && g.limitBox[k]->Checked() && g.limitBox[k]->Enabled() &&
                       g.limit[k]->HasSisterText();
    v.Limit[k] = limit ? g.limit[k]->GetValueExt() : 0;
  }
  return v;
}

void TfrmSupport::RunCalculator() {
  const int32_t type = GetType();
  // The same cases in which UpdateForType hides the button; the check also covers calls that do
  // not come from a click.
  if (State.Page == spSurface || type == 1) return;
  std::array<double, 6> values{};
  bool ok = false;
  if (CalculatorHook()) {
    ok = CalculatorHook()(State.Page == spNodal, type == 0, values);
  } else {
    TfrmSuppSzam* calculator = NewForm<TfrmSuppSzam>(this);
    // Frees the form on every way out, including an exception from the modal loop, yet late enough
    // for GetStiffness to read its controls after ShowModal.
    TScopeExit freeCalculator{[calculator] { calculator->Free(); }};
    calculator->Model = Model;
    calculator->SetColumnMode(State.Page == spNodal);
    calculator->SetGlobal(type == 0);
    // Aligns the lower right corners of the two windows. It has to come after SetColumnMode, which
    // changes the calculator's height.
    calculator->PlaceLeft = Left() + Width() - calculator->Width();
    calculator->PlaceTop = Top() + Height() - calculator->Height();
    ok = calculator->ShowModal() == mrOk && calculator->GetStiffness(values);
  }
  // On cancel or a failed calculation the fields keep their old values.
  if (ok) SetStiffnessValues(values);
}
