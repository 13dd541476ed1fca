/*
 * Runs the dialog that edits the bars of four reinforcement layers and the crack parameters of the
 * design code. TVasKiosztasDialog::Show copies the caller's state into the form, shows it, and
 * copies the results back on OK. LayerStore holds the bars, the tree mirrors it through ids kept
 * in its nodes, and the item editor works on the node named by editedId_. An edit waits under
 * editPending_ until CommitItem stores it, often through a posted kCommitMessage. While updating_
 * is set, control changes made by the code are not taken for user input. The Dutch code adds
 * minimum covers and automatic bar positions.
 */
#include "design/rcbeam/ui/frmVasKiosztas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/VasalasObj.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasParObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "design/rcbeam/ui/ParamDialogButtons.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TreeView.h"
#include "ui/controls/FrameBox.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

using namespace vaskioszt;

namespace {

constexpr int32_t kVkHelp = 246;
constexpr int32_t kVkThicknessQuantity = 4, kVkDiameterQuantity = 52, kVkSpacingQuantity = 53,
                  kVkAmountQuantity = 43;
constexpr int32_t kVkTextCaption = 4668, kVkTextLayoutPage = 4683, kVkTextParamPage = 4717, kVkTextPickUp = 226,
                  kVkTextPosition = 230, kVkTextXRoot = 4677, kVkTextYRoot = 4678, kVkTextNew = 4684,
                  kVkTextDiameter = 4685, kVkTextSpacing = 4686, kVkTextCover = 4689, kVkTextArea = 4690,
                  kVkTextDelete = 4691, kVkTextDeleteTopLayer = 4695, kVkTextDeleteBottomLayer = 4696,
                  kVkTextDeleteTopItem = 4697, kVkTextDeleteBottomItem = 4698, kVkTextXLayers = 4675,
                  kVkTextYLayers = 4676, kVkTextMax = 4699, kVkTextWarningTitle = 470, kVkTextCoverCut = 4700,
                  kVkTextThickness = 4702, kVkTextBar = 4716, kVkTextSteel = 4237, kVkTextTopFace = 5179,
                  kVkTextBottomFace = 5180, kVkTextCoverTop = 5208, kVkTextCoverBottom = 5209,
                  kVkTextOutermost = 5220, kVkTextAutoCover = 5222, kVkTextAutoPos = 5223;
constexpr int32_t kVkTextPositions[3] = {4704, 4706, 4708};
// Eurocode, Romanian and Hungarian captions.
constexpr int32_t kVkTextBetaHead = 4710, kVkTextBeta = 4711, kVkTextDurationHead = 4712, kVkTextShort = 4713,
                  kVkTextLong = 4714, kVkTextBeta2 = 4715, kVkTextFiLong = 4261, kVkTextFi = 4260,
                  kVkTextNuLong = 4263, kVkTextNu = 4262, kVkTextTauA = 16154, kVkTextTension = 4719,
                  kVkTextPsiAuto = 4720, kVkTextPsi1 = 4721;
// The cover's upper limit relative to h and the automatic cover's margin.
constexpr double kVkAutoCoverFactor = 1.001;
constexpr double kVkPresetNear = 1.0 / 1000;

// The style bit is changed in place, so Changed() has to follow to announce the new font.
void VkBold(TLabel* l, bool on = true) {
  if (on)
    l->Font().Style |= fsBold;
  else
    l->Font().Style &= uint8_t(~fsBold);
  l->Font().Changed();
}

void VkNavy(TLabel* l) {
  l->Font().Color = clNavy;
  l->Font().Changed();
}

std::string VkFormat(int32_t quantity, double v) {
  TMertekObj* unit = GetQuantityObject(quantity);
  return unit ? unit->FormatValue(v, true) : std::to_string(v);
}

// An empty combo reads as 0, which InvalidItemControl refuses for a diameter or spacing but
// accepts as a cover.
double VkValue(const TLabelMertek* lm) { return lm->HasSisterText() ? lm->ValueExt() : 0; }

// An edit's value; -1 when it holds no text.
double VkEditValue(const TTmrEdit* e) { return e->Text().empty() ? -1 : e->ValueExt(); }

// The counterpart of VkEditValue: a negative value, its mark for "no text", empties the edit
// again, while 0 is shown as a number.
void VkShowEdit(TTmrEdit* e, double v) {
  if (v >= 0)
    e->SetValueExt(v);
  else
    e->SetText("");
}

// "%s" of a text replaced by an argument.
std::string VkFormatText(const std::string& text, const std::string& arg) {
  // Replaces the first "%s" and no later one; a text without it comes back unchanged.
  const size_t at = text.find("%s");
  return at == std::string::npos ? text : text.substr(0, at) + arg + text.substr(at + 2);
}

// A minimum cover as the labels show it: "≥ value", an em dash when none.
std::string VkMinimumText(double v) {
  return v > 0 ? "\u2265 " + VkFormat(kVkThicknessQuantity, v) : std::string("\u2014");
}

// Data carries a small integer id cast to a pointer, not an address, so it must not be
// dereferenced or freed. Layer nodes have negative ids, item nodes positive ones, and 0 stands for
// no node.
int32_t VkNodeId(const TTreeNode* n) { return n ? int32_t(reinterpret_cast<intptr_t>(n->Data)) : 0; }

// A preset value as the item editor shows it: its preset when one lies
// within a thousandth of it, else the value itself.
void VkShowPreset(TLabelMertek* lm, double v) {
  // The tolerance is relative to the value: for a spacing of 0.2 a preset may lie up to 0.0002
  // away.
  const int32_t i = lm->FindValueNear(0, v * kVkPresetNear, v);
  if (i >= 0)
    lm->SetItemIndex(i);
  else
    lm->SetValueExt(v);
}

TLabel* VkLabel(TWinControl* parent, const char* name, const std::string& text, int x, int y, int w) {
  auto* l = new TLabel(parent);
  l->SetName(name);
  l->SetParent(parent);
  l->SetBounds(x, y, w, 16);
  l->SetCaption(text);
  return l;
}

// A quantity label of labelWidth with its combo to the right.
void VkValueCombo(TWinControl* parent, const char* lname, const char* cname, int32_t text, int x, int y,
                  int labelWidth, TMertekObj* unit, TLabelMertek*& lm, TTmrCombo*& co) {
  // The combo is created first because the label is tied to it by SetSister below. From then on
  // values are read and written through the label. With x = 306 and a label width of 150 the combo
  // starts at 462, in line with the other inputs of that column.
  co = new TTmrCombo(parent);
  co->SetName(cname);
  co->SetParent(parent);
  co->SetBounds(x + labelWidth + 6, y - 2, 90, 22);
  lm = new TLabelMertek(parent);
  lm->SetName(lname);
  lm->SetParent(parent);
  lm->SetBounds(x, y, labelWidth, 16);
  lm->SetCaption(ProgramText(text));
  lm->MoveSisterRunTime = false;
  lm->SetSister(co);
  lm->SetMertek(unit);
}

TTmrEdit* VkEdit(TWinControl* parent, const char* name, int x, int y) {
  auto* e = new TTmrEdit(parent);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(x, y - 2, 70, 22);
  e->SetEditType(edtFloat);
  return e;
}

TRadioButton* VkRadio(TWinControl* parent, const char* name, const std::string& text, int x, int y, int w) {
  auto* b = new TRadioButton(parent);
  b->SetName(name);
  b->SetParent(parent);
  b->SetBounds(x, y, w, 18);
  b->SetCaption(text);
  return b;
}

TCheckBox* VkBox(TWinControl* parent, const char* name, const std::string& text, int x, int y, int w) {
  auto* b = new TCheckBox(parent);
  b->SetName(name);
  b->SetParent(parent);
  b->SetBounds(x, y, w, 18);
  b->SetCaption(text);
  return b;
}

}  // namespace

TfrmVasKiosztas::TfrmVasKiosztas(TComponent* AOwner, TDBSzabvanyObj* code) : TfrmPara(AOwner), code_(code) {
  SetName("frmVasKiosztas");
  DrawBox1->SetVisible(false);
  FormCreate();
}

TfrmVasKiosztas::~TfrmVasKiosztas() = default;

// 0xFF stands for "no code", so that the tests for a particular code fail without checking the
// pointer each time.
uint8_t TfrmVasKiosztas::CodeId() const { return code_ ? uint8_t(code_->CodeId()) : uint8_t(0xFF); }
bool TfrmVasKiosztas::Dutch() const { return CodeId() == rccode::kDutch; }

// The two tab sheets have to exist before CreateLayoutPage and CreateParameterPage run, since
// these use them as parents for their controls.
void TfrmVasKiosztas::FormCreate() {
  HelpContext = kVkHelp;
  SetCaption(ProgramText(kVkTextCaption));

  PageControl1 = new TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetBounds(8, 8, 620, 392);
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
  tsKiosztas = new TTabSheet(this);
  tsKiosztas->SetName("tsKiosztas");
  tsKiosztas->SetPageControl(PageControl1);
  tsKiosztas->SetCaption(ProgramText(kVkTextLayoutPage));
  tsParameterek = new TTabSheet(this);
  tsParameterek->SetName("tsParameterek");
  tsParameterek->SetPageControl(PageControl1);
  const std::string codeName = code_ ? CodeLongName(code_->CodeId()) : std::string();
  tsParameterek->SetCaption(ProgramText(kVkTextParamPage) + " (" + codeName + ")");

  CreateLayoutPage();
  CreateParameterPage();
  CreateButtons();
}

void TfrmVasKiosztas::CreateLayoutPage() {
  TWinControl* k = tsKiosztas;
  tvVas = new TTreeView(k);
  tvVas->SetName("tvVas");
  tvVas->SetParent(k);
  tvVas->SetBounds(8, 8, 290, 300);
  tvVas->ReadOnly = true;
  tvVas->HideSelection = false;
  tvVas->OnChange = [this](TObject* s, TTreeNode* n) { tvVasChange(s, n); };
  tvVas->OnChanging = [](TObject*, TTreeNode*, bool&) {};
  tvVas->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { tvVasKeyDown(s, key, shift); };
  // Sets colours and font style and leaves the drawing itself to the tree. The bold bit is set or
  // cleared for each node, because a style left on the canvas would carry over to the next one.
  tvVas->OnCustomDrawItem = [this](TObject*, TTreeNode* n, TOwnerDrawState state, bool& defaultDraw) {
    defaultDraw = true;
    TCanvas* c = tvVas->Canvas();
    if (!c || !n) return;
    const bool group = VkNodeId(n) < 0;
    if (state & odSelected) {
      c->Brush.Color = clHighlight;
      c->Font.Color = clHighlightText;
    } else {
      c->Font.Color = group ? clNavy : tvVas->Font().Color;
    }
    if (group)
      c->Font.Style = TFontStyles(c->Font.Style | fsBold);
    else
      c->Font.Style = TFontStyles(c->Font.Style & ~fsBold);
  };

  const int rx = 306;
  laVasalas = VkLabel(k, "laVasalas", ProgramText(kVkTextBar), rx, 8, 280);
  VkBold(laVasalas);
  VkValueCombo(k, "lmAtm", "coAtm", kVkTextDiameter, rx, 32, 150, GetQuantityObject(kVkDiameterQuantity), lmAtm, coAtm);
  VkValueCombo(k, "lmTav", "coTav", kVkTextSpacing, rx, 58, 150, GetQuantityObject(kVkSpacingQuantity), lmTav, coTav);
  VkValueCombo(k, "lmTakaras", "coTakaras", kVkTextCover, rx, 84, 150, GetQuantityObject(kVkThicknessQuantity),
             lmTakaras, coTakaras);
  laAcelbetet = VkLabel(k, "laAcelbetet", ProgramText(kVkTextPosition), rx, 112, 150);
  coAcelbetet = new TComboBox(k);
  coAcelbetet->SetName("coAcelbetet");
  coAcelbetet->SetParent(k);
  coAcelbetet->SetStyle(TComboBoxStyle::csDropDownList);
  coAcelbetet->SetBounds(rx + 156, 110, 146, 22);
  lmAs = VkLabel(k, "lmAs", ProgramText(kVkTextArea), rx, 138, 150);
  lmAsValue = VkLabel(k, "lmAsValue", "", rx + 156, 138, 130);
  VkNavy(lmAsValue);
  // The item labels keep their preset lists when the dialog opens.
  for (TLabelMertek* lm : {lmAtm, lmTav, lmTakaras}) {
    lm->Tag = -1;
    lm->OnComboChange = [this](TObject* s) { ComboChange(s); };
    lm->OnComboUpdate = [this](TObject* s) { ComboUpdate(s); };
  }
  coAcelbetet->OnChange = [this](TObject* s) { ComboChange(s); };
  for (TComboBox* c : {static_cast<TComboBox*>(coAtm), static_cast<TComboBox*>(coTav),
                       static_cast<TComboBox*>(coTakaras), coAcelbetet}) {
    // Leaving an input commits the edit at once, while closing a list or pressing an arrow key
    // posts the commit for later.
    c->OnExit = [this](TObject* s) { ComboUpdate(s); };
    c->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { ComboKeyDown(s, key, shift); };
    c->OnCloseUp = [this](TObject* s) { ComboCloseUp(s); };
  }
  coTav->OnEnterKey = [this](TObject* s) { ComboUpdate(s); };
  coTakaras->OnEnterKey = [this](TObject* s) { ComboUpdate(s); };
  // The cover is the one item input with an upper limit, half the thickness, which ShowSelection
  // sets.
  coTakaras->OnOverflow = [this](TObject* s) { Overflow(s); };

  ActionList1 = new TActionList(this);
  acUj = new TAction(this);
  acUj->SetActionList(ActionList1);
  acUj->SetCaption(ProgramText(kVkTextNew));
  acUj->OnExecute = [this](TObject* s) { acUjExecute(s); };
  acTorles = new TAction(this);
  acTorles->SetActionList(ActionList1);
  acTorles->SetCaption(ProgramText(kVkTextDelete));
  acTorles->OnExecute = [this](TObject* s) { acTorlesExecute(s); };
  btnUj = new TButton(k);
  btnUj->SetName("btnUj");
  btnUj->SetParent(k);
  btnUj->SetBounds(rx, 164, 100, 25);
  btnUj->SetAction(acUj);
  btnTorles = new TButton(k);
  btnTorles->SetName("btnTorles");
  btnTorles->SetParent(k);
  btnTorles->SetBounds(rx + 108, 164, 100, 25);
  btnTorles->SetAction(acTorles);

  laMax = VkLabel(k, "laMax", ProgramText(kVkTextMax), rx, 198, 280);
  VkBold(laMax);
  const char* maxNames[4][2] = {{"laxamax", "laxaval"}, {"layamax", "layaval"}, {"laxfmax", "laxfval"},
                                {"layfmax", "layfval"}};
  // Addresses of the label members, so that the loop below can create the labels and store them in
  // the form. The order is by layer number, as in MaxLabel and MaxValue.
  TLabel** maxLabels[4][2] = {{&laxamax, &laxaval}, {&layamax, &layaval}, {&laxfmax, &laxfval}, {&layfmax, &layfval}};
  // Rows top face first: x top, y top, x bottom, y bottom.
  const int32_t rowOfLayer[4] = {2, 3, 0, 1};
  for (int32_t layer = 1; layer <= 4; ++layer) {
    // Layers 1 and 2 are x and y at the bottom, 3 and 4 are x and y at the top. Layer 1 therefore
    // goes to row 2, at 218 + 36 = 254, and layer 3 to row 0, at 218.
    const int y = 218 + 18 * rowOfLayer[layer - 1];
    *maxLabels[layer - 1][0] = VkLabel(k, maxNames[layer - 1][0], LayerName(layer), rx, y, 150);
    *maxLabels[layer - 1][1] = VkLabel(k, maxNames[layer - 1][1], "", rx + 156, y, 130);
    VkNavy(*maxLabels[layer - 1][1]);
  }
  laMinVast = VkLabel(k, "laMinVast", ProgramText(kVkTextThickness), rx, 296, 150);
  laMinVastValue = VkLabel(k, "laMinVastValue", "", rx + 156, 296, 130);
  VkNavy(laMinVastValue);
  cbAutoPos = VkBox(k, "cbAutoPos", ProgramText(kVkTextAutoPos), 8, 316, 290);
  cbAutoPos->OnClick = [this](TObject* s) { cbAutoPosClick(s); };
  laFelsoMin = VkLabel(k, "laFelsoMin", ProgramText(kVkTextCoverTop), rx, 318, 150);
  lacct2 = VkLabel(k, "lacct2", "", rx + 156, 318, 130);
  laAlsoMin = VkLabel(k, "laAlsoMin", ProgramText(kVkTextCoverBottom), rx, 336, 150);
  laccb2 = VkLabel(k, "laccb2", "", rx + 156, 336, 130);
  VkNavy(lacct2);
  VkNavy(laccb2);

}

// The crack parameter page: one notebook page per code.
void TfrmVasKiosztas::CreateParameterPage() {
  Notebook1 = new TNotebook(tsParameterek);
  Notebook1->SetName("Notebook1");
  Notebook1->SetParent(tsParameterek);
  Notebook1->SetBounds(4, 4, 604, 356);
  Notebook1->Pages()->Clear();
  // The order of the names fixes page numbers 0 to 3, which are used by the Page calls below and
  // must agree with what CrackPageOfCode returns.
  for (const char* name : {"pgEC", "pgSTAS", "pgMSz", "pgNEN"}) Notebook1->Pages()->Add(name);
  pgEC = Notebook1->Page(0);
  pgSTAS = Notebook1->Page(1);
  pgMSz = Notebook1->Page(2);
  pgNEN = Notebook1->Page(3);
  pgEC->SetName("pgEC");
  pgSTAS->SetName("pgSTAS");
  pgMSz->SetName("pgMSz");
  pgNEN->SetName("pgNEN");

  // Eurocode.
  laT = VkLabel(pgEC, "laT", ProgramText(kVkTextBetaHead), 8, 8, 400);
  VkBold(laT);
  laBeta = VkLabel(pgEC, "laBeta", ProgramText(kVkTextBeta), 24, 34, 60);
  teBeta = VkEdit(pgEC, "teBeta", 88, 34);
  laI = VkLabel(pgEC, "laI", ProgramText(kVkTextDurationHead), 8, 70, 400);
  VkBold(laI);
  rbShort = VkRadio(pgEC, "rbShort", "", 24, 94, 18);
  laI1 = VkLabel(pgEC, "laI1", ProgramText(kVkTextShort), 46, 95, 500);
  rbLong = VkRadio(pgEC, "rbLong", "", 24, 118, 18);
  laI2 = VkLabel(pgEC, "laI2", ProgramText(kVkTextLong), 46, 119, 500);
  rbBeta2 = VkRadio(pgEC, "rbBeta2", "", 24, 142, 18);
  laBeta2 = VkLabel(pgEC, "laBeta2", ProgramText(kVkTextBeta2), 46, 143, 80);
  teBeta2 = VkEdit(pgEC, "teBeta2", 130, 143);
  // Typing a value selects its radio button. The updating_ test matters when ApplyCrackControls
  // fills this edit after setting the radio buttons: without it, a stored value would override the
  // stored choice.
  teBeta2->OnChange = [this](TObject*) {
    if (!updating_ && !teBeta2->Text().empty()) rbBeta2->SetChecked(true);
  };

  // Romanian.
  laFiSTAS = VkLabel(pgSTAS, "laFiSTAS", ProgramText(kVkTextFiLong), 8, 10, 300);
  laFi = VkLabel(pgSTAS, "laFi", ProgramText(kVkTextFi) + " = ", 320, 10, 60);
  teFiSTAS = VkEdit(pgSTAS, "teFiSTAS", 384, 10);
  lanuSTAS = VkLabel(pgSTAS, "lanuSTAS", ProgramText(kVkTextNuLong), 8, 38, 300);
  lanu = VkLabel(pgSTAS, "lanu", ProgramText(kVkTextNu) + " = ", 320, 38, 60);
  tenuSTAS = VkEdit(pgSTAS, "tenuSTAS", 384, 38);
  latauaSTAS = VkLabel(pgSTAS, "latauaSTAS", ProgramText(kVkTextTauA) + " = ", 8, 66, 370);
  tetauaSTAS = VkEdit(pgSTAS, "tetauaSTAS", 384, 66);

  // Hungarian.
  laHuzott = VkLabel(pgMSz, "laHuzott", ProgramText(kVkTextTension), 8, 8, 400);
  VkBold(laHuzott);
  rbPsiAuto = VkRadio(pgMSz, "rbPsiAuto", "", 24, 32, 18);
  laPsiAuto = VkLabel(pgMSz, "laPsiAuto", ProgramText(kVkTextPsiAuto), 46, 33, 500);
  rbPsi1 = VkRadio(pgMSz, "rbPsi1", "", 24, 56, 18);
  laPsi1 = VkLabel(pgMSz, "laPsi1", ProgramText(kVkTextPsi1), 46, 57, 500);

  // Dutch.
  laAcel = VkLabel(pgNEN, "laAcel", ProgramText(kVkTextSteel), 8, 10, 180);
  VkBold(laAcel);
  coAcel = new TComboBox(pgNEN);
  coAcel->SetName("coAcel");
  coAcel->SetParent(pgNEN);
  coAcel->SetStyle(TComboBoxStyle::csDropDownList);
  coAcel->SetBounds(196, 8, 180, 22);
  la1 = VkLabel(pgNEN, "la1", ProgramText(kVkTextOutermost), 8, 44, 300);
  VkBold(la1);
  auto radioPair = [&](const char* panelName, const char* lname, int32_t text, int y, const char* xName,
                       const char* yName, TLabel*& l, TRadioButton*& bx, TRadioButton*& by) {
    l = VkLabel(pgNEN, lname, ProgramText(text), 8, y + 2, 100);
    // Radio buttons exclude each other within one parent, so each face gets its own panel. On a
    // shared parent, choosing a direction for the top would clear the one for the bottom.
    auto* p = new TPanel(pgNEN);
    p->SetName(panelName);
    p->SetParent(pgNEN);
    p->SetBounds(110, y, 110, 22);
    p->SetBevelOuter(TBevelCut::bvNone);
    bx = VkRadio(p, xName, "x", 0, 2, 50);
    by = VkRadio(p, yName, "y", 56, 2, 50);
    for (TRadioButton* b : {bx, by}) b->OnClick = [this](TObject* s) { NENRadioChange(s); };
  };
  radioPair("pnTop", "laF1", kVkTextTopFace, 66, "rbFx", "rbFy", laF1, rbFx, rbFy);
  radioPair("pnBottom", "laA1", kVkTextBottomFace, 92, "rbAx", "rbAy", laA1, rbAx, rbAy);
  FrameBox2 = new TFrameBox(pgNEN);
  FrameBox2->SetName("FrameBox2");
  FrameBox2->SetParent(pgNEN);
  FrameBox2->SetBounds(240, 44, 200, 90);
  FrameBox2->LoadBitmaps({"NENBETONFEDES_XX", "NENBETONFEDES_XY", "NENBETONFEDES_YX", "NENBETONFEDES_YY"});
  FrameBox2->SetImageIndex(0);
  cbAutoCover = VkBox(pgNEN, "cbAutoCover", ProgramText(kVkTextAutoCover), 8, 150, 440);
  // Checked before the handler is attached, so building the page does not start a cover
  // calculation; FormShowOwn calls the handler itself once the data is in place.
  cbAutoCover->SetChecked(true);
  cbAutoCover->OnClick = [this](TObject* s) { cbAutoCoverClick(s); };
  TMertekObj* thickness = GetQuantityObject(kVkThicknessQuantity);
  VkValueCombo(pgNEN, "lmct", "coct", kVkTextCoverTop, 8, 178, 184, thickness, lmct, coct);
  lacct = VkLabel(pgNEN, "lacct", "", 300, 178, 140);
  VkValueCombo(pgNEN, "lmcb", "cocb", kVkTextCoverBottom, 8, 204, 184, thickness, lmcb, cocb);
  laccb = VkLabel(pgNEN, "laccb", "", 300, 204, 140);
  VkNavy(lacct);
  VkNavy(laccb);
  for (TLabelMertek* lm : {lmct, lmcb})
    lm->OnComboChange = [this](TObject*) {
      // Reacts to covers the user changes. Writes made under updating_ are left out, and
      // UpdateMinCovers moves the positions itself after such a write.
      if (updating_ || !Visible()) return;
      if (cbAutoPos->Checked()) {
        AutoPositionsAll();
        UpdateLayerTotals();
      }
    };
  laMinVastP = VkLabel(tsParameterek, "laMinVastP", ProgramText(kVkTextThickness), 12, 336, 150);
  laMinVastValueP = VkLabel(tsParameterek, "laMinVastValueP", "", 168, 336, 130);
  VkNavy(laMinVastValueP);

}

void TfrmVasKiosztas::CreateButtons() {
  SetClientWidth(636);
  SetClientHeight(442);
  btnFelvesz = PlaceCloseButtons(*this, {8, 456, 408}, ProgramText(kVkTextPickUp), CloseMode, vkcOK, vkcCancel,
                                 vkcPickUp);
  OnShow = [this](TObject* s) {
    FormShow(s);
    FormShowOwn();
  };
  // The base form decides first, and the inputs are checked only if it still allows closing.
  OnCloseQuery = [this](TObject* s, bool& canClose) {
    FormCloseQuery(s, canClose);
    if (canClose) CheckBeforeClose(canClose);
  };
}

// ---- Opening ----------------------------------------------------------------

void TfrmVasKiosztas::FillPresets() {
  auto fill = [](TLabelMertek* lm, const std::vector<TVasKiosztasPreset>& presets) {
    lm->ClearValues();
    for (const TVasKiosztasPreset& p : presets) lm->AddValue(p.Value);
    lm->UpdateComboItems();
  };
  fill(lmAtm, Diameters);
  fill(lmTav, Spacings);
  fill(lmTakaras, Covers);
}

void TfrmVasKiosztas::FormShowOwn() {
  // This runs on each showing. The FirstShow block prepares what lasts for the dialog's life, such
  // as presets, default item and steels, while the Dutch controls, the tree and the crack
  // parameters are loaded afresh each time. The flag covers the setting of the controls and is
  // cleared before the tree is built.
  updating_ = true;
  const bool dutch = Dutch();
  if (FirstShow) {
    // The node to select at the start; RebuildTree looks it up further down.
    rememberedId_ = RememberedIdOfComponent(ViewComponent);
    // 1. The inputs other than the item editor's start empty.
    for (TLabelMertek* lm : {lmct, lmcb}) lm->ClearCombo();
    FillPresets();
    // 3. The positions; the Dutch cover presets.
    coAcelbetet->Clear();
    for (int32_t t : kVkTextPositions) coAcelbetet->Items()->Add(ProgramText(t));
    if (dutch) {
      for (TLabelMertek* lm : {lmct, lmcb}) {
        lm->ClearValues();
        for (double v : NENCovers) lm->AddValue(v);
        lm->UpdateComboItems();
      }
    }
    // 4. The default item.
    ShowItem(DefaultItem(ReqValues[0]));
    // A preset index given by the caller overrides the default item's value, provided that it lies
    // within the list. The cover index is not used for the Dutch code.
    if (SpacingIndex >= 0 && SpacingIndex < lmTav->ValueCount()) lmTav->SetItemIndex(SpacingIndex);
    if (CoverIndex >= 0 && CoverIndex < lmTakaras->ValueCount() && !dutch) lmTakaras->SetItemIndex(CoverIndex);
    // 6. The β inputs beside their labels.
    teBeta->SetLeft(laBeta->Left() + laBeta->Width() + 4);
    teBeta2->SetLeft(laBeta2->Left() + laBeta2->Width() + 4);
    // 7. The page of the code's crack parameters.
    const int32_t page = CrackPageOfCode(CodeId());
    // A negative page means that the code has no crack parameters here: the tab is hidden and the
    // notebook is left as it is.
    tsParameterek->SetTabVisible(page >= 0);
    if (page >= 0) Notebook1->SetPageIndex(page);
    for (TControl* c : std::initializer_list<TControl*>{laFelsoMin, laAlsoMin, lacct2, laccb2, cbAutoPos})
      c->SetVisible(dutch);
    // 8. The code's reinforcing steels.
    steels_.clear();
    coAcel->Clear();
    if (dutch && code_) {
      // steels_ and the combo's items run in parallel, so one index serves both. ReadCrackParams
      // relies on this when it looks up the chosen steel.
      steels_ = code_->FillMaterialCombo(100);
      for (const auto& e : steels_) coAcel->Items()->Add(e.Name);
    }
    PageControl1->SetActivePage(tsKiosztas);
  }
  if (dutch) {
    // The steel, the covers and the outermost layers come first: the tree's
    // marks and the automatic positions follow them.
    if (code_) {
      // State 0 proposes the first steel of the list and 1 selects the steel of Params. Another
      // state leaves the combo without a selection, which ReadCrackParams turns into steel 0.
      const uint8_t state = Mask[dutch::dmSteel];
      int32_t i = -1;
      if (state == 0)
        i = steels_.empty() ? -1 : 0;
      else if (state == 1)
        i = code_->SelectRebarInCombo(steels_, Params.RebarSteel);
      coAcel->SetItemIndex(i);
    }
    lmct->SetValueExt(NENTopCover);
    lmcb->SetValueExt(NENBottomCover);
    rbFx->SetChecked(NENTopDir == 0);
    rbFy->SetChecked(NENTopDir != 0);
    rbAx->SetChecked(NENBottomDir == 0);
    rbAy->SetChecked(NENBottomDir != 0);
    // With updating_ still set, this call picks the matching picture and returns before it touches
    // the tree, which is rebuilt below.
    NENRadioChange(nullptr);
  }
  updating_ = false;
  // 2. and 5. The tree (again after a pick-up: the picked layers), the
  // selection and the maximum panel; 9. the crack parameters.
  RebuildTree();
  ShowSelection();
  ShowReqValues();
  ShowCrackParams();
  if (dutch) {
    ShowMinCovers();
    PageControl1->SetActivePage(tsParameterek);
  }
  FirstShow = false;
  UpdateMinCovers(true);
  // Called without a click, to bring the enabled state of the two cover inputs into line with the
  // box.
  cbAutoCoverClick(cbAutoCover);
}

void TfrmVasKiosztas::ShowReqValues() {
  // In ReqValues, entry 0 is the thickness, 1 to 4 are the amounts of the layers by number, and 13
  // to 16 are the minimum covers kept up to date by UpdateMinCovers.
  for (int32_t layer = 1; layer <= 4; ++layer)
    MaxValue(layer)->SetCaption(VkFormat(kVkAmountQuantity, ReqValues[size_t(layer)]));
  const std::string h = VkFormat(kVkThicknessQuantity, ReqValues[0]);
  laMinVastValue->SetCaption(h);
  laMinVastValueP->SetCaption(h);
}

TLabel* TfrmVasKiosztas::MaxLabel(int32_t layer) const {
  switch (layer) {
    case 1: return laxamax;
    case 2: return layamax;
    case 3: return laxfmax;
    case 4: return layfmax;
    default: return nullptr;
  }
}

TLabel* TfrmVasKiosztas::MaxValue(int32_t layer) const {
  switch (layer) {
    case 1: return laxaval;
    case 2: return layaval;
    case 3: return laxfval;
    case 4: return layfval;
    default: return nullptr;
  }
}

// Makes one layer's pair of labels bold and resets the others. Layer 0 matches none of them, so it
// clears the mark altogether.
void TfrmVasKiosztas::SetMaxBold(int32_t layer) {
  for (int32_t l = 1; l <= 4; ++l) {
    VkBold(MaxLabel(l), l == layer);
    VkBold(MaxValue(l), l == layer);
  }
}

// ---- The tree -----------------------------------------------------------------

std::string TfrmVasKiosztas::ItemNodeText(const TVasItemRec& item) const { return ItemText(item, Dutch()); }

void TfrmVasKiosztas::RebuildTree() {
  // The handler is detached while the nodes are replaced, since tvVasChange would record passing
  // selections in rememberedId_ and lose the node to return to.
  tvVas->OnChange = nullptr;
  if (cbAutoPos->Checked()) AutoPositionsAll();
  TTreeNodes* nodes = tvVas->Items();
  nodes->BeginUpdate();
  nodes->Clear();
  uint8_t topDir = 0, bottomDir = 0;
  float ct = 0, cb = 0;
  GetLayerHeader(topDir, bottomDir, ct, cb);
  auto addLayer = [&](TTreeNode* root, int32_t layer) {
    const TVasKiosztAdatA& items = LayerStore[size_t(layer - 1)];
    TTreeNode* n = nodes->AddChildObject(
        root, LayerCaption(layer, Dutch(), topDir, bottomDir, LayerSet[size_t(layer - 1)], items),
        reinterpret_cast<void*>(intptr_t(LayerNodeId(layer))));
    // Items beyond kMaxItemNodes get no node, but they stay in LayerStore and are still passed to
    // the layer's caption.
    const size_t shown = std::min(items.size(), size_t(kMaxItemNodes));
    for (size_t i = 0; i < shown; ++i)
      nodes->AddChildObject(n, ItemNodeText(items[i]),
                            reinterpret_cast<void*>(intptr_t(ItemNodeId(layer, int32_t(i + 1)))));
  };
  TTreeNode* top =
      nodes->AddObject(nullptr, ProgramText(kVkTextXRoot), reinterpret_cast<void*>(intptr_t(kXRootId)));
  // Nodes are grouped by bar direction: the x layers 3 and 1 under the first root, the y layers 4
  // and 2 under the second, with the top face first.
  addLayer(top, 3);
  addLayer(top, 1);
  TTreeNode* bottom =
      nodes->AddObject(nullptr, ProgramText(kVkTextYRoot), reinterpret_cast<void*>(intptr_t(kYRootId)));
  addLayer(bottom, 4);
  addLayer(bottom, 2);
  top->Expand(true);
  bottom->Expand(true);
  nodes->EndUpdate();
  tvVas->OnChange = [this](TObject* s, TTreeNode* n) { tvVasChange(s, n); };
  TTreeNode* chosen = NodeOfId(rememberedId_);
  tvVas->SetSelected(chosen);
  // Called directly as well, so that the bold labels and the posted refresh also follow when
  // setting the selection raises no event. A null node leaves rememberedId_ as it was.
  tvVasChange(tvVas, chosen);
}

TTreeNode* TfrmVasKiosztas::NodeOfId(int32_t id) const {
  // 0 is the id of "no node", so it is answered without a search. Otherwise GetNext walks the
  // whole tree, children included.
  if (id == 0) return nullptr;
  for (TTreeNode* n = tvVas->Items()->GetFirstNode(); n; n = n->GetNext())
    if (VkNodeId(n) == id) return n;
  return nullptr;
}

int32_t TfrmVasKiosztas::SelectedId() const { return VkNodeId(tvVas->Selected()); }

void TfrmVasKiosztas::SelectId(int32_t id) {
  TTreeNode* n = NodeOfId(id);
  tvVas->SetSelected(n);
  if (n) rememberedId_ = id;
}

int32_t TfrmVasKiosztas::SelectedLayer() const { return LayerOfNodeId(SelectedId()); }

void TfrmVasKiosztas::tvVasChange(TObject*, TTreeNode* node) {
  // The selection is kept over rebuilds of the tree.
  if (node) rememberedId_ = VkNodeId(node);
  // The editor is refreshed by a posted message, after the tree has finished its own change. Until
  // that message arrives editedId_ still names the previous node, so a commit made on leaving a
  // combo reaches the item that was being edited.
  SetMaxBold(LayerOfNodeId(VkNodeId(node)));
  PostMessage(Handle(), kCommitMessage, 0, 0);
}

void TfrmVasKiosztas::UpdateLayerTotals() {
  // Rewrites the texts of the existing nodes, which keeps selection and expansion. It neither adds
  // nor removes nodes, so a change in the number of items needs RebuildTree instead.
  uint8_t topDir = 0, bottomDir = 0;
  float ct = 0, cb = 0;
  GetLayerHeader(topDir, bottomDir, ct, cb);
  for (TTreeNode* n = tvVas->Items()->GetFirstNode(); n; n = n->GetNext()) {
    const int32_t id = VkNodeId(n), layer = LayerOfNodeId(id);
    // The two roots belong to no layer, and layer - 1 would not be a valid index for them.
    if (layer == 0) continue;
    const TVasKiosztAdatA& items = LayerStore[size_t(layer - 1)];
    if (id < 0) {
      n->SetText(LayerCaption(layer, Dutch(), topDir, bottomDir, LayerSet[size_t(layer - 1)], items));
    } else {
      const int32_t i = ItemOfNodeId(id);
      if (i >= 1 && size_t(i) <= items.size()) n->SetText(ItemNodeText(items[size_t(i - 1)]));
    }
  }
}

void TfrmVasKiosztas::tvVasKeyDown(TObject*, WORD& key, TShiftState) {
  TTreeNode* n = tvVas->Selected();
  if (!n) return;
  // Enter and space open or close a node that has children. The key is set to 0 even for a node
  // without any, which keeps it from further handling.
  if (key == VK_RETURN || key == VK_SPACE) {
    if (n->HasChildren()) n->SetExpanded(!n->Expanded());
    key = 0;
  } else if (key == VK_ADD) {
    if (n->Expanded()) {
      tvVas->FullExpand();
      n->MakeVisible();
    }
    key = 0;
  } else if (key == VK_SUBTRACT) {
    if (n->HasChildren() && !n->Expanded())
      tvVas->FullCollapse();
    else if (!n->HasChildren() && n->Parent())
      n->Parent()->Collapse(false);
    key = 0;
  }
}

// ---- The item editor ------------------------------------------------------------

void TfrmVasKiosztas::ShowSelection() {
  // Loads the selected item into the editor. For a root or a layer node the inputs keep their
  // previous values, so an item can be used as a template when a new one is added to another
  // layer.
  updating_ = true;
  TTreeNode* n = tvVas->Selected();
  const int32_t id = VkNodeId(n);
  if (n) {
    const bool root = IsRootId(id);
    acUj->SetEnabled(!root);
    acTorles->SetEnabled(!root);
    const int32_t layer = LayerOfNodeId(id), item = ItemOfNodeId(id);
    // The test for item > 0 has to come first: a root has layer 0, and the index layer - 1 must
    // not be evaluated for it.
    if (item > 0 && size_t(item) <= LayerStore[size_t(layer - 1)].size())
      ShowItem(LayerStore[size_t(layer - 1)][size_t(item - 1)]);
  } else {
    acUj->SetEnabled(false);
    acTorles->SetEnabled(false);
  }
  // The editor now edits the shown node: an automatic position goes there.
  editedId_ = id;
  editPending_ = false;
  if (cbAutoPos->Checked()) AutoPositionCurrent();
  const double h = ReqValues[0];
  // Half the thickness is the limit used by InvalidItemControl and Overflow too: with h = 0.2 the
  // cover may reach 0.1.
  lmTakaras->SetMaxValue(h / 2);
  const std::string ht = VkFormat(kVkThicknessQuantity, h);
  laMinVastValue->SetCaption(ht);
  laMinVastValueP->SetCaption(ht);
  lmAsValue->SetCaption(VkFormat(kVkAmountQuantity, ItemArea(EditedItem())));
  updating_ = false;
}

void TfrmVasKiosztas::ShowItem(const TVasItemRec& item) {
  // The previous state is restored instead of false, because ShowSelection calls this with the
  // flag already set and still needs it afterwards.
  const bool was = updating_;
  updating_ = true;
  VkShowPreset(lmAtm, item.Diameter);
  VkShowPreset(lmTav, item.Spacing);
  coAcelbetet->SetItemIndex(item.SurfaceType <= 2 ? item.SurfaceType : 0);
  if (Dutch())
    lmTakaras->SetValueExt(item.Distance);
  else
    VkShowPreset(lmTakaras, item.Distance);
  // The area is taken from the controls and not from the argument, so it fits what is displayed
  // when a value has snapped to a preset.
  lmAsValue->SetCaption(VkFormat(kVkAmountQuantity, ItemArea(EditedItem())));
  updating_ = was;
}

// Builds an item from the inputs without judging it: empty inputs give 0 and a missing position
// gives 0. Callers that store the result ask InvalidItemControl first.
TVasItemRec TfrmVasKiosztas::EditedItem() const {
  TVasItemRec r{};
  r.Reserved = 0;
  r.Diameter = float(VkValue(lmAtm));
  r.Spacing = float(VkValue(lmTav));
  r.Distance = float(VkValue(lmTakaras));
  const int32_t p = coAcelbetet->ItemIndex();
  r.SurfaceType = uint8_t(p >= 0 && p <= 2 ? p : 0);
  return r;
}

TWinControl* TfrmVasKiosztas::InvalidItemControl() const {
  // Bars that can be built: a positive diameter and spacing, a cover from
  // the face up to half the thickness (the cover input's own limit).
  const TVasItemRec r = EditedItem();
  // The conditions are written in the negative so that a NaN is refused along with zero and
  // negative values.
  if (!(std::isfinite(r.Diameter) && r.Diameter > 0)) return coAtm;
  if (!(std::isfinite(r.Spacing) && r.Spacing > 0)) return coTav;
  // Without a known thickness half is 0 and the upper limit is not applied. The factor 1 + 1e-6
  // absorbs float rounding: 0.1 stored as a float is about 0.1000000015 and would otherwise exceed
  // a half of exactly 0.1.
  const double half = ReqValues[0] / 2;
  if (!(std::isfinite(r.Distance) && r.Distance >= 0) || (half > 0 && r.Distance > half * (1 + 1e-6)))
    return coTakaras;
  return nullptr;
}

// Writes the editor's values into the item named by editedId_, if an edit is pending, the node is
// an item and the values can be built. Otherwise LayerStore stays unchanged, and the pending mark
// is cleared all the same. The area and the tree texts are refreshed in each case.
void TfrmVasKiosztas::CommitItem() {
  const TVasItemRec item = EditedItem();
  lmAsValue->SetCaption(VkFormat(kVkAmountQuantity, ItemArea(item)));
  const int32_t layer = LayerOfNodeId(editedId_), i = ItemOfNodeId(editedId_);
  if (editPending_ && i > 0 && size_t(i) <= LayerStore[size_t(layer - 1)].size() && !InvalidItemControl()) {
    LayerStore[size_t(layer - 1)][size_t(i - 1)] = item;
    // One layer's position is worked out from the whole LayerStore, so a changed item may move the
    // others.
    if (cbAutoPos->Checked()) AutoPositionsAll();
  }
  editPending_ = false;
  UpdateLayerTotals();
}

void TfrmVasKiosztas::ComboChange(TObject*) {
  // Changes arriving while the tree has the focus come from moving the selection, not from
  // editing, and must not mark the item as edited.
  if (updating_ || tvVas->Focused()) return;
  // Ties the edit to the node selected now, which is where CommitItem will put it even if the
  // selection moves on.
  editedId_ = SelectedId();
  editPending_ = true;
  if (Visible()) {
    UpdateMinCovers(true);
    if (cbAutoPos->Checked()) AutoPositionCurrent();
  }
}

void TfrmVasKiosztas::ComboUpdate(TObject*) { CommitItem(); }

void TfrmVasKiosztas::ComboCloseUp(TObject*) {
  if (cbAutoPos->Checked()) AutoPositionCurrent();
  PostMessage(Handle(), kCommitMessage, 1, 0);
}

void TfrmVasKiosztas::ComboKeyDown(TObject*, WORD& key, TShiftState) {
  // The key event comes before the combo moves to the next entry. A direct commit would store the
  // old value, whereas the posted one runs after the change.
  if (key == VK_UP || key == VK_DOWN) PostMessage(Handle(), kCommitMessage, 1, 0);
}

void TfrmVasKiosztas::WndProc(TMessage& msg) {
  if (msg.Msg == kCommitMessage) {
    // WParam 1 stores the edit. The other value, posted by tvVasChange, reloads the editor from
    // the selected node and thereby drops an edit still pending.
    if (msg.WParam == 1) {
      CommitItem();
    } else {
      ShowSelection();
      SetMaxBold(SelectedLayer());
    }
    return;
  }
  TfrmPara::WndProc(msg);
}

void TfrmVasKiosztas::Overflow(TObject* Sender) {
  TfrmPara::Overflow(Sender);
  // On Cancel the values are discarded anyway, so no warning is shown. Otherwise the cover is cut
  // to half the thickness and the input gets the focus back.
  if (ModalResult() == mrCancel) return;
  ShowWarning(ProgramText(kVkTextWarningTitle) + "|" + ProgramText(kVkTextCoverCut), 0);
  lmTakaras->SetValueExt(ReqValues[0] / 2);
  if (coTakaras->CanFocus()) coTakaras->SetFocus();
}

void TfrmVasKiosztas::acUjExecute(TObject*) {
  const int32_t layer = SelectedLayer();
  if (layer == 0) return;
  const TVasItemRec item = EditedItem();
  // Nothing is added while an input is wrong; the focus goes to the first offending one.
  if (TWinControl* c = InvalidItemControl()) {
    if (c->CanFocus()) c->SetFocus();
    return;
  }
  TVasKiosztAdatA& items = LayerStore[size_t(layer - 1)];
  // Stops at the number of items RebuildTree can show, so that each new item gets a node that can
  // be selected.
  if (items.size() >= size_t(kMaxItemNodes)) return;
  items.push_back(item);
  // The layer now holds what every selected element is to have.
  LayerSet[size_t(layer - 1)] = true;
  // Item numbers count from 1, so the size after push_back is the number of the new item. Setting
  // the id before RebuildTree makes the new item the selected one.
  rememberedId_ = ItemNodeId(layer, int32_t(items.size()));
  // The covers come first, because a new diameter may change the minimum cover and with it the
  // positions and captions the tree is about to show.
  UpdateMinCovers(true);
  RebuildTree();
}

void TfrmVasKiosztas::acTorlesExecute(TObject*) {
  const int32_t id = SelectedId(), layer = LayerOfNodeId(id);
  if (layer == 0) return;
  std::string title = acTorles->Caption();
  // The action's caption serves as the title of the question, without its accelerator mark and
  // trailing dots: "&Delete..." becomes "Delete".
  title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
  if (title.size() >= 3 && title.compare(title.size() - 3, 3, "...") == 0) title.resize(title.size() - 3);
  const bool top = layer >= 3;
  // Odd layers are x and even ones y, and from 3 upwards they lie at the top: layer 3 is x at the
  // top, layer 2 is y at the bottom.
  const std::string direction = ProgramText(layer % 2 == 1 ? kVkTextXLayers : kVkTextYLayers);
  TVasKiosztAdatA& items = LayerStore[size_t(layer - 1)];
  if (id < 0) {
    const std::string text =
        VkFormatText(ProgramText(top ? kVkTextDeleteTopLayer : kVkTextDeleteBottomLayer), direction);
    if (!AskYesNo(title + "|" + text, 1)) return;
    items.clear();
    // The emptied layer counts as set, so "no bars" is passed on as a choice of the user.
    LayerSet[size_t(layer - 1)] = true;
    rememberedId_ = LayerNodeId(layer);
  } else {
    const int32_t item = ItemOfNodeId(id);
    if (item < 1 || size_t(item) > items.size()) return;
    const std::string text = VkFormatText(ProgramText(top ? kVkTextDeleteTopItem : kVkTextDeleteBottomItem), direction);
    if (!AskYesNo(title + "|" + text, 1)) return;
    const int32_t before = int32_t(items.size());
    items.erase(items.begin() + (item - 1));
    // Takes the number of items before the deletion. A result of 0 means that no item is left to
    // select, and the selection moves to the layer node.
    const int32_t next = ItemAfterDelete(item, before);
    rememberedId_ = next > 0 ? ItemNodeId(layer, next) : LayerNodeId(layer);
  }
  UpdateMinCovers(true);
  RebuildTree();
}

// ---- The Dutch covers and positions ------------------------------------------------

TAutoCoverInput TfrmVasKiosztas::AutoCoverInput() const {
  // Reads the same controls as GetLayerHeader but with the opposite sense: here true means that x
  // is outermost, there 0 does.
  TAutoCoverInput in;
  in.topX = rbFx->Checked();
  in.bottomX = rbAx->Checked();
  in.ct = VkValue(lmct);
  in.cb = VkValue(lmcb);
  return in;
}

void TfrmVasKiosztas::AutoPositionsAll() {
  if (!Dutch()) return;
  // The qualification is needed, since the plain name would find this member function and not the
  // free one.
  vaskioszt::AutoPositionsAll(LayerStore, AutoCoverInput());
}

// Computes the cover from the diameter in the editor, which may not be stored yet. The write is
// made under updating_, so ComboChange ignores it; the edit is therefore marked and committed
// here. CommitItem goes on to AutoPositionsAll and not back to this method, so the two do not
// recurse.
void TfrmVasKiosztas::AutoPositionCurrent() {
  if (!Dutch()) return;
  const int32_t layer = SelectedLayer();
  if (layer == 0) return;
  const bool was = updating_;
  updating_ = true;
  lmTakaras->SetValueExt(AutoCover(LayerStore, layer, VkValue(lmAtm), AutoCoverInput()));
  updating_ = was;
  editedId_ = SelectedId();
  editPending_ = true;
  CommitItem();
}

void TfrmVasKiosztas::ShowMinCovers() {
  // Each face has one value per direction and the larger one governs: 0.025 and 0.03 give 0.03.
  const double top = std::max(ReqValues[15], ReqValues[16]), bottom = std::max(ReqValues[13], ReqValues[14]);
  lacct->SetCaption(VkMinimumText(top));
  laccb->SetCaption(VkMinimumText(bottom));
  lacct2->SetCaption(lacct->Caption());
  laccb2->SetCaption(laccb->Caption());
}

void TfrmVasKiosztas::UpdateMinCovers(bool rebuild) {
  // With rebuild set, the largest diameters of the layers go into the selected parameter sets and
  // the minimum covers are computed anew. Without it, the values already in ReqValues are used.
  // Under automatic cover they then flow on to the cover inputs, and under automatic positions to
  // the bars.
  if (!Dutch()) return;
  if (rebuild) {
    const TReinforcementParamRec largest = LargestDiametersRecord(LayerStore);
    using namespace dutch;
    // A layer whose largest diameter is 0 leaves the set's own diameter in place, so the minimum
    // is still based on a real bar.
    for (TReinforcementParamRec& set : SelectedSets)
      for (int32_t at : {kTopXDiameter, kTopYDiameter, kBottomXDiameter, kBottomYDiameter})
        if (largest.FloatAt(at) > 0) set.SetFloatAt(at, largest.FloatAt(at));
    const std::array<float, 4> covers = MinimumCoversOverParameterSets(SelectedSets, MinimumCoversOf);
    for (size_t i = 0; i < 4; ++i) ReqValues[13 + i] = covers[i];
  }
  ShowMinCovers();
  if (cbAutoCover->Checked()) {
    // A face the library gives no minimum for keeps its cover: a cover of
    // 0 would put the bars' edge at the face.
    const bool was = updating_;
    // Keeps the two writes from running the handler of the cover inputs; the positions are updated
    // once below, when both covers are in.
    updating_ = true;
    const double top = std::max(ReqValues[15], ReqValues[16]), bottom = std::max(ReqValues[13], ReqValues[14]);
    // The input is set slightly above the minimum: 0.03 gives 0.03003.
    if (top > 0) lmct->SetValueExt(kVkAutoCoverFactor * top);
    if (bottom > 0) lmcb->SetValueExt(kVkAutoCoverFactor * bottom);
    updating_ = was;
    // The automatic positions follow the covers.
    if (cbAutoPos->Checked()) {
      AutoPositionsAll();
      UpdateLayerTotals();
    }
  }
}

void TfrmVasKiosztas::cbAutoCoverClick(TObject*) {
  if (cbAutoCover->Checked()) UpdateMinCovers(true);
  // The covers can be typed only while the automatic is off. Turning it off keeps the last
  // computed values as a starting point.
  lmct->SetEnabledAll(!cbAutoCover->Checked());
  lmcb->SetEnabledAll(!cbAutoCover->Checked());
}

void TfrmVasKiosztas::cbAutoPosClick(TObject*) {
  if (cbAutoPos->Checked()) {
    AutoPositionsAll();
    UpdateLayerTotals();
    // The positions in LayerStore have just changed, so the editor is reloaded; otherwise it would
    // still show the old cover and could write it back.
    ShowSelection();
  }
  lmTakaras->SetEnabledAll(!cbAutoPos->Checked());
}

void TfrmVasKiosztas::PageControl1Change(TObject*) {
  // The outermost directions and the covers are edited on the other page, so the tree is rebuilt
  // on return to the layout page.
  if (PageControl1->ActivePage() != tsKiosztas) return;
  if (cbAutoPos->Checked()) AutoPositionsAll();
  RebuildTree();
}

void TfrmVasKiosztas::NENRadioChange(TObject*) {
  // Bottom y counts 1 and top y counts 2, matching the order in which the pictures were loaded.
  // Top y with bottom x gives 2, the picture ending in YX.
  FrameBox2->SetImageIndex((rbAy->Checked() ? 1 : 0) + (rbFy->Checked() ? 2 : 0));
  if (updating_) return;
  // Which layer is outermost moves the automatic positions and the marks.
  if (cbAutoPos->Checked()) AutoPositionsAll();
  UpdateLayerTotals();
}

void TfrmVasKiosztas::GetLayerHeader(uint8_t& topDir, uint8_t& bottomDir, float& ct, float& cb) const {
  // 0 means that x is outermost and 1 that y is, the coding FormShowOwn expects in NENTopDir and
  // NENBottomDir. An empty cover input gives 0.
  topDir = rbFx->Checked() ? 0 : 1;
  bottomDir = rbAx->Checked() ? 0 : 1;
  ct = float(VkValue(lmct));
  cb = float(VkValue(lmcb));
}

// ---- Crack parameters -------------------------------------------------------------

double TfrmVasKiosztas::CreepOfParams() const {
  // Material numbers count from 1. Without a code, its owner or a concrete the coefficient is 0,
  // as it is below for a value that is negative or not finite.
  if (!code_ || !code_->Owner() || Params.Concrete <= 0) return 0;
  TMaterialRec m{};
  code_->Owner()->GetMaterial(Params.Concrete, m);
  // The Romanian concrete's creep coefficient.
  const double phi = MaterialValue(m, 221);
  return std::isfinite(phi) && phi >= 0 ? phi : 0;
}

TCrackControls TfrmVasKiosztas::CrackControls() const {
  // Empty edits arrive as -1, so that "not entered" stays distinct from 0. Beta2Choice is 0 for
  // short, 1 for long and 2 for a typed value, which is also the result when no button is checked.
  TCrackControls c;
  c.PsiAuto = rbPsiAuto->Checked();
  c.Psi1 = rbPsi1->Checked();
  c.Fi = VkEditValue(teFiSTAS);
  c.Nu = VkEditValue(tenuSTAS);
  c.TauA = VkEditValue(tetauaSTAS);
  c.Beta = VkEditValue(teBeta);
  c.Beta2 = VkEditValue(teBeta2);
  c.Beta2Choice = rbShort->Checked() ? 0 : rbLong->Checked() ? 1 : 2;
  return c;
}

// The reverse of CrackControls. A Beta2Choice outside 0..2 clears all three buttons, and reading
// the controls back then gives 2.
void TfrmVasKiosztas::ApplyCrackControls(const TCrackControls& c) {
  const bool was = updating_;
  updating_ = true;
  rbPsiAuto->SetChecked(c.PsiAuto);
  rbPsi1->SetChecked(c.Psi1);
  VkShowEdit(teFiSTAS, c.Fi);
  VkShowEdit(tenuSTAS, c.Nu);
  VkShowEdit(tetauaSTAS, c.TauA);
  VkShowEdit(teBeta, c.Beta);
  rbShort->SetChecked(c.Beta2Choice == 0);
  rbLong->SetChecked(c.Beta2Choice == 1);
  rbBeta2->SetChecked(c.Beta2Choice == 2);
  VkShowEdit(teBeta2, c.Beta2);
  updating_ = was;
}

void TfrmVasKiosztas::ShowCrackParams() {
  ApplyCrackControls(vaskioszt::ShowCrackParams(CodeId(), Params, Mask, CreepOfParams()));
}

void TfrmVasKiosztas::ReadCrackParams() {
  vaskioszt::ReadCrackParams(CodeId(), CrackControls(), Params);
  if (Dutch()) {
    const int32_t i = coAcel->ItemIndex();
    int32_t steel = 0;
    if (i >= 0 && size_t(i) < steels_.size() && code_) {
      // A negative Object stands for a steel the model already has: -3 becomes steel 2. Other
      // entries go through FindOrAddRebarSteel, which can add to the model, so reading the
      // parameters has a side effect.
      const int32_t object = steels_[size_t(i)].Object;
      steel = object < 0 ? -object - 1 : code_->FindOrAddRebarSteel(object);
    }
    Params.RebarSteel = steel;
  }
}

void TfrmVasKiosztas::ReadCrackMask() { vaskioszt::ReadCrackMask(CodeId(), CrackControls(), Mask); }

void TfrmVasKiosztas::SetParamsAndMask(const TReinforcementParamRec& r, const std::array<uint8_t, 21>& m) {
  Params = r;
  Mask = m;
}

// Brings Params up to date from the controls before copying it, so it changes the form and, for
// the Dutch code, possibly the model as well.
void TfrmVasKiosztas::GetParams(TReinforcementParamRec& r) {
  ReadCrackParams();
  r = Params;
}

void TfrmVasKiosztas::GetMask(std::array<uint8_t, 21>& m) {
  ReadCrackMask();
  m = Mask;
}

// ---- Closing -------------------------------------------------------------------

bool TfrmVasKiosztas::FindInvalidControl(TWinControl*& control) {
  control = nullptr;
  // These two tests let an empty input pass: a missing value does not block closing, but an
  // entered one must be above 0.
  auto notPositive = [](const TLabelMertek* lm) { return lm->HasSisterText() && !(lm->ValueExt() > 0); };
  auto editNotPositive = [](const TTmrEdit* e) { return !e->Text().empty() && !(e->ValueExt() > 0); };
  // The cover has its own test because 0 is allowed there. InvalidItemControl names the first
  // wrong input, so the cover is judged only when diameter and spacing are valid.
  if (notPositive(lmAtm))
    control = coAtm;
  else if (notPositive(lmTav))
    control = coTav;
  else if (lmTakaras->HasSisterText() && InvalidItemControl() == coTakaras)
    control = coTakaras;
  if (control) return true;
  const uint8_t code = CodeId();
  // Only the inputs of the active code are checked, since a wrong value on a hidden page could not
  // be reached and would keep the dialog open. The second β counts only while its button is
  // chosen.
  if (code == rccode::kRomanian) {
    if (editNotPositive(teFiSTAS))
      control = teFiSTAS;
    else if (editNotPositive(tenuSTAS))
      control = tenuSTAS;
    else if (editNotPositive(tetauaSTAS))
      control = tetauaSTAS;
  } else if (code == rccode::kEurocode || code == rccode::kEurocodeVariant) {
    if (editNotPositive(teBeta))
      control = teBeta;
    else if (rbBeta2->Checked() && editNotPositive(teBeta2))
      control = teBeta2;
  }
  return control != nullptr;
}

void TfrmVasKiosztas::CheckBeforeClose(bool& canClose) {
  if (ModalResult() == mrCancel) return;
  if (cbAutoPos->Checked()) AutoPositionsAll();
  TWinControl* control = nullptr;
  if (FindInvalidControl(control)) {
    // Undoes what the pressed button has set: the modal result is reset so that the dialog stays
    // open, and CloseMode returns to cancel until a button is pressed again.
    canClose = false;
    SetModalResult(mrNone);
    CloseMode = vkcCancel;
    // Climbs from the wrong input to the tab sheet holding it. That page is activated and the
    // pending messages are processed before the focus is set, as a control on a hidden page cannot
    // take it.
    TWinControl* c = control;
    while (c && c != tsKiosztas && c != tsParameterek) c = c->Parent();
    if (c == tsKiosztas || c == tsParameterek) PageControl1->SetActivePage(static_cast<TTabSheet*>(c));
    Application->ProcessMessages();
    if (control->CanFocus()) control->SetFocus();
    return;
  }
  // An edit still waiting in the item editor goes into its layer.
  if (editPending_) CommitItem();
}

// ---- The dialog as its tool sees it ---------------------------------------------

namespace {

// Owns the form and frees it on destruction, but does not own the database. The form outlives a
// single Show, so its controls keep their contents when the dialog is reopened after a pick-up.
class TVasKiosztasDialog : public TVasKiosztasView {
 public:
  TVasKiosztasDialog(TfrmVasKiosztas* form, TKorvDataBase* db) : form_(form), db_(db) {}
  ~TVasKiosztasDialog() override { form_->Free(); }

  TVasKiosztasClose Show(TVasKiosztasState& s) override {
    TfrmVasKiosztas& f = *form_;
    // Taken once, because FormShowOwn uses them to fill the lists and then clears FirstShow. Later
    // showings keep the form's own ReqValues, with the covers it has computed since.
    if (f.FirstShow) {
      f.ReqValues = s.ReqValues;
      f.Diameters = s.Diameters;
      f.Spacings = s.Spacings;
      f.Covers = s.Covers;
      f.SpacingIndex = s.SpacingIndex;
      f.CoverIndex = s.CoverIndex;
      f.NENCovers = s.NENCovers;
      f.ViewComponent = s.ViewComponent;
      f.SelectedSets = SelectedParameterSets();
    }
    // Passed in at each showing, so that the layers and parameters the caller has picked up
    // replace those in the form.
    f.LayerStore = s.Layers;
    f.LayerSet = s.LayerSet;
    f.SetParamsAndMask(s.Params, s.Mask);
    f.NENTopDir = s.NENTopDir;
    f.NENBottomDir = s.NENBottomDir;
    f.NENTopCover = s.NENTopCover;
    f.NENBottomCover = s.NENBottomCover;
    // Starts as cancel, so closing the window without one of the buttons changes nothing for the
    // caller.
    f.CloseMode = vkcCancel;
    f.ShowModal();
    s.CloseMode = f.CloseMode;
    // For another way of closing, s keeps its contents apart from CloseMode.
    if (f.CloseMode == vkcOK) {
      s.Layers = f.LayerStore;
      s.LayerSet = f.LayerSet;
      // Reading the crack parameters may add the chosen library steel to
      // the model: only what is accepted is read.
      f.GetParams(s.Params);
      f.GetMask(s.Mask);
      f.GetLayerHeader(s.NENTopDir, s.NENBottomDir, s.NENTopCover, s.NENBottomCover);
      // Goes back too, because UpdateMinCovers has replaced entries 13 to 16.
      s.ReqValues = f.ReqValues;
    }
    return s.CloseMode;
  }

 private:
  std::vector<TReinforcementParamRec> SelectedParameterSets() {
    std::vector<TReinforcementParamRec> sets;
    // Only the Dutch covers need these sets. They are copies, so UpdateMinCovers can put other
    // diameters into them without changing the model.
    if (!db_ || !form_->Dutch()) return sets;
    TSelVasParListObj list;
    list.Create(db_);
    list.Build();
    for (int64_t i = 1; i <= list.Count(); ++i) {
      TReinforcementParamRec r{};
      list.Get(i, &r);
      sets.push_back(r);
    }
    return sets;
  }

  TfrmVasKiosztas* form_;
  TKorvDataBase* db_;
};

}  // namespace

// The callback and the returned dialog both keep a pointer to db, so the database must outlive the
// dialog.
std::unique_ptr<TVasKiosztasView> MakeVasKiosztasDialog(TKorvDataBase& db) {
  auto* form = NewForm<TfrmVasKiosztas>(Application->MainForm(), &db.DesignCode());
  TKorvDataBase* model = &db;
  form->MinimumCoversOf = [model](const TReinforcementParamRec& set, float (&covers)[4]) {
    // Zeroed first, so a model without design stores reports "no minimum", and UpdateMinCovers
    // then leaves the covers alone.
    std::fill(covers, covers + 4, 0.0f);
    TSurfaceDesignStores* stores = SurfaceDesignStoresOf(*model);
    if (!stores) return;
    TSurfaceParamBytes bytes;
    // The record is handed over as raw bytes, which holds only while both types have the same
    // size. A change to either one stops the build here.
    static_assert(sizeof bytes.b == sizeof set);
    std::memcpy(bytes.b, &set, sizeof set);
    // The parameters must be set before MinimumCovers is called, as it takes no set of its own.
    stores->Required().SetCurrentParameters(bytes);
    float found[kVasalasSlots] = {0, 0, 0, 0};
    stores->Required().MinimumCovers(found);
    // Passes on the first four slots, the bottom pair before the top pair, which become ReqValues
    // 13 to 16.
    std::copy(found, found + 4, covers);
  };
  return std::make_unique<TVasKiosztasDialog>(form, &db);
}
