/*
 * Builds the control row of each result page and holds the tables of the commands and captions
 * that belong to it. Each tab gets a scroll box with a panel inside, and on the panel a toolbar,
 * three combos and a scale edit. Control events are passed on through the Events callbacks, so
 * this code knows nothing of what a choice does. Layout places the row from the measured toolbar
 * width, and ShowPage brings a page back to its corner and repaints it.
 */
#include "ui/main/ResultPages.h"

#include <algorithm>

#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/DialogLook.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/StructCombo.h"

namespace {

// Names of the pages' own controls, in kind order.
struct TResultPageNames {
  // These strings become the component names of the controls, so code that finds a control by name
  // depends on them.
  const char* Scroller;
  const char* Panel;
  const char* Tools;
  const char* Case;
  const char* Component;
  const char* Display;
  const char* Scale;
};
// Build indexes this table by page kind, so the rows must stay in the order of TResultPageKind.
constexpr TResultPageNames kPageNames[kResultPageKindCount] = {
    {"psStatika", "pnlStatika", "ToolStatika", "cmbStatEset", "cmbStatKomp", "cmbStatAbra", "edStatLeptek"},
    {"psRezges", "pnlRezges", "ToolRezges", "cmbRezgEset", "cmbRezgKomp", "cmbRezgAbra", "edRezgLeptek"},
    {"psKihajlas", "pnlKihajlas", "ToolKihajlas", "cmbStabEset", "cmbStabKomp", "cmbStabAbra", "edStabLeptek"},
    {"psVasalas", "pnlVasalas", "ToolVasalas", "cmbVasEset", "cmbVasKomp", "cmbVasAbra", "edVasLeptek"},
    {"psAcel", "pnlAcel", "ToolAcel", "cmbAcelEset", "cmbAcelKomp", "cmbAcelAbra", "edAcelLeptek"},
};

// Widths of the case, component and display combos and of the scale edit,
// and the gap between controls.
constexpr int kCaseWidth = 190, kComponentWidth = 150, kDisplayWidth = 110, kScaleWidth = 70, kGap = 6;

}  // namespace

// The commands of a page in the order of its toolbar buttons. The returned reference is to static
// data and stays valid; a kind out of range gives an empty list.
const std::vector<const char*>& ResultPageActions(int32_t kind) {
  static const std::vector<const char*> pages[kResultPageKindCount] = {
      {"acStatikaI", "acStatikaII", "acStatAbraz", "acStatMinMax", "acStatAnim", "acFuggvAbr"},
      {"acRezgesI", "acRezgAbraz", "acRezgMinMax", "acRezgAnim"},
      {"acStabilitas", "acStabAbraz", "acStabMinMax", "acStabAnim"},
      {"acVasParam", "acVasAbraz", "acVasMinMax", "acVasAnim", "acVBO", "acVaskiosztas", "acGerenda"},
      {"acAcelParam", "acAcelAbraz", "acAcelMinMax", "acJoint"},
  };
  static const std::vector<const char*> none;
  return kind >= 0 && kind < kResultPageKindCount ? pages[kind] : none;
}

// The program text number of a command's caption, 0 for a name not in the table, such as
// acRezgesII. Commands that do the same on several pages share one number.
int32_t ResultPageCaption(const std::string& action) {
  static const std::pair<const char*, int32_t> captions[] = {
      {"acStatikaI", 13130},   {"acStatikaII", 13131},  {"acRezgesI", 13132},    {"acStabilitas", 13133},
      {"acStatAbraz", 13134},  {"acRezgAbraz", 13134},  {"acStabAbraz", 13134},  {"acVasAbraz", 13134},
      {"acAcelAbraz", 13134},  {"acStatMinMax", 13135}, {"acRezgMinMax", 13135}, {"acStabMinMax", 13135},
      {"acVasMinMax", 13135},  {"acAcelMinMax", 13135}, {"acStatAnim", 13136},   {"acRezgAnim", 13136},   {"acStabAnim", 13136},
      {"acVasAnim", 13136},    {"acFuggvAbr", 13137},   {"acVasParam", 13138},   {"acVBO", 13139},
      {"acVaskiosztas", 13140}, {"acGerenda", 13141},   {"acAcelParam", 13142},
      {"acJoint", 13002},
  };
  for (const auto& [name, text] : captions)
    if (action == name) return text;
  return 0;
}

// The commands page by page in kind order: 25 from the pages and one more at the end, 26 in all.
std::vector<std::string> ResultPageActionNames() {
  std::vector<std::string> names;
  for (int32_t k = 0; k < kResultPageKindCount; ++k)
    for (const char* a : ResultPageActions(k)) names.push_back(a);
  // The second-order vibration run has no command of its own: the vibration
  // run's parameters choose the order. It keeps its place in the list.
  names.push_back("acRezgesII");
  return names;
}

// The tabs must come in kind order, since tab k receives the controls of kind k.
TResultPagePanels::TResultPagePanels(TComponent* owner, const std::array<TTabSheet*, kResultPageKindCount>& tabs,
                                     const std::function<TAction*(const std::string&)>& action) {
  for (int32_t k = 0; k < kResultPageKindCount; ++k) Build(owner, k, tabs[size_t(k)], action);
}

// The handlers capture this object, while the controls belong to the component owner and can live
// longer. Clearing the handlers keeps a late event from reaching a destroyed object. The controls
// must still exist at this point, because the destructor writes to them.
TResultPagePanels::~TResultPagePanels() {
  for (TResultPagePanel& p : Pages) {
    for (TStructCombo* c : {p.CaseCombo, p.ComponentCombo})
      if (c) c->OnChange = c->OnCloseUp = nullptr;
    if (p.DisplayCombo) p.DisplayCombo->OnChange = p.DisplayCombo->OnCloseUp = nullptr;
    if (p.ScaleEdit) {
      p.ScaleEdit->OnUpdate = nullptr;
      p.ScaleEdit->OnKeyDown = nullptr;
    }
  }
}

// Creates the controls of one page from the outside in, then wires their events and lays them out.
// Everything is created with the given owner; Pages just keeps pointers.
void TResultPagePanels::Build(TComponent* owner, int32_t kind, TTabSheet* tab,
                              const std::function<TAction*(const std::string&)>& action) {
  const TResultPageNames& n = kPageNames[kind];
  TResultPagePanel& p = Pages[size_t(kind)];
  p.Scroller = new TScrollBox(owner);
  p.Scroller->SetName(n.Scroller);
  p.Scroller->SetParent(tab);
  p.Scroller->SetAlign(TAlign::alClient);
  p.Panel = new TPanel(owner);
  p.Panel->SetName(n.Panel);
  p.Panel->SetParent(p.Scroller);
  p.Panel->SetBevelOuter(TBevelCut::bvNone);
  // In the VCL, naming a control can also set its caption, so the caption is emptied after SetName
  // to keep the name off the panel.
  p.Panel->SetCaption("");

  p.Tools = new TToolBar(owner);
  p.Tools->SetName(n.Tools);
  p.Tools->SetParent(p.Panel);
  p.Tools->SetAlign(TAlign::alNone);
  p.Tools->SetShowCaptions(true);
  for (const char* name : ResultPageActions(kind)) {
    TAction* a = action ? action(name) : nullptr;
    // A command without an action gets no button and leaves no gap. Without a lookup function the
    // toolbar stays empty.
    if (!a) continue;
    auto* b = new TToolButton(owner);
    b->SetParent(p.Tools);
    b->SetAction(a);
  }

  p.CaseCombo = new TStructCombo(owner);
  p.CaseCombo->SetName(n.Case);
  p.CaseCombo->SetParent(p.Panel);
  p.CaseCombo->TreeHeight = 300;
  p.ComponentCombo = new TStructCombo(owner);
  p.ComponentCombo->SetName(n.Component);
  p.ComponentCombo->SetParent(p.Panel);
  p.ComponentCombo->TreeHeight = 300;
  p.DisplayCombo = new TTmrCombo(owner);
  p.DisplayCombo->SetName(n.Display);
  p.DisplayCombo->SetParent(p.Panel);
  p.DisplayCombo->SetStyle(TComboBoxStyle::csDropDownList);
  p.ScaleEdit = new TTmrSpinEdit(owner);
  p.ScaleEdit->SetName(n.Scale);
  p.ScaleEdit->SetParent(p.Panel);
  p.ScaleEdit->SetEditType(edtFloat);
  p.ScaleEdit->SetIncFloat(0.1);
  p.ScaleEdit->SetValueFmt("0.####");

  for (TControl* c : std::initializer_list<TControl*>{p.CaseCombo, p.ComponentCombo, p.DisplayCombo, p.ScaleEdit}) {
    AssignDialogFont(c->Font());
    c->Font().Changed();
  }

  // Plain pointer copies for the handlers to capture by value; the reference p ends with this
  // function.
  TStructCombo* caseCombo = p.CaseCombo;
  TStructCombo* componentCombo = p.ComponentCombo;
  TTmrCombo* displayCombo = p.DisplayCombo;
  TTmrSpinEdit* scale = p.ScaleEdit;
  // Events is tested when the control fires, not here, so the callbacks can be set or replaced
  // after the pages are built.
  caseCombo->OnChange = [this, caseCombo](TObject*) {
    if (Events.CaseChange) Events.CaseChange(caseCombo);
  };
  componentCombo->OnChange = [this, componentCombo](TObject*) {
    if (Events.ComponentChange) Events.ComponentChange(componentCombo);
  };
  displayCombo->OnChange = [this, displayCombo](TObject*) {
    if (Events.DisplayChange) Events.DisplayChange(displayCombo);
  };
  // Both tree combos and the display combo report to the same CloseUp callback, which tells them
  // apart by the control passed.
  for (TStructCombo* c : {caseCombo, componentCombo})
    c->OnCloseUp = [this, c](TObject*) {
      if (Events.CloseUp) Events.CloseUp(c);
    };
  displayCombo->OnCloseUp = [this, displayCombo](TObject*) {
    if (Events.CloseUp) Events.CloseUp(displayCombo);
  };
  scale->OnUpdate = [this, scale](TObject*) {
    if (Events.ScaleUpdate) Events.ScaleUpdate(scale);
  };
  scale->OnKeyDown = [this, scale](TObject*, WORD& key, TShiftState) {
    if (Events.ScaleKeyDown) Events.ScaleKeyDown(scale, key);
  };
  // Comes last, because the layout measures the finished buttons and places all four controls.
  Layout(kind);
}

// A kind out of range is clamped, so the reference is always valid: -1 gives page 0 and 7 gives
// page 4. Callers that must refuse a bad kind have to test it themselves.
const TResultPagePanel& TResultPagePanels::Page(int32_t kind) const {
  return Pages[size_t(std::clamp(kind, 0, kResultPageKindCount - 1))];
}

// Finds the page by comparing pointers with its combos and scale edit. Toolbar buttons, panels and
// null give -1.
int32_t TResultPagePanels::KindOf(const TObject* control) const {
  if (!control) return -1;
  for (int32_t k = 0; k < kResultPageKindCount; ++k) {
    const TResultPagePanel& p = Pages[size_t(k)];
    if (control == p.CaseCombo || control == p.ComponentCombo || control == p.DisplayCombo || control == p.ScaleEdit)
      return k;
  }
  return -1;
}

void TResultPagePanels::Layout(int32_t kind) {
  TResultPagePanel& p = Pages[size_t(std::clamp(kind, 0, kResultPageKindCount - 1))];
  // The buttons must be arranged before their positions are read below.
  p.Tools->ArrangeButtons();
  int toolsWidth = 0;
  for (int i = 0; i < p.Tools->ButtonCount(); ++i) {
    const TToolButton* b = p.Tools->Buttons(i);
    // The width is the right edge of the furthest visible button, so hidden buttons at the end
    // take no space. With none visible it is 0.
    if (b->Visible()) toolsWidth = std::max(toolsWidth, b->Left() + b->Width());
  }
  const int height = p.Tools->ButtonHeight() + 4;
  p.Tools->SetBounds(0, 0, toolsWidth, height);
  int x = toolsWidth + kGap;
  // Centres the row on the toolbar, one pixel lower: a button height of 22 gives height 26 and top
  // 3.
  const int comboHeight = 22, top = (height - comboHeight) / 2 + 1;
  const std::pair<TControl*, int> row[] = {
      {p.CaseCombo, kCaseWidth}, {p.ComponentCombo, kComponentWidth}, {p.DisplayCombo, kDisplayWidth},
      {p.ScaleEdit, kScaleWidth}};
  // With a toolbar 200 wide the controls start at 206, 402, 558 and 674, and x ends at 750, which
  // includes a closing gap.
  for (const auto& [c, w] : row) {
    c->SetBounds(x, top, w, comboHeight);
    x += w + kGap;
  }
  // The panel takes the full row width, so a narrower window scrolls the row instead of cutting it
  // off.
  p.Panel->SetBounds(0, 0, x, height);
  p.Scroller->ScrollInView(p.Panel);
}

void TResultPagePanels::ShowPage(int32_t kind) {
  // A bad kind is ignored here, not clamped as in Page and Layout, so it cannot bring up another
  // page.
  if (kind < 0 || kind >= kResultPageKindCount) return;
  TResultPagePanel& p = Pages[size_t(kind)];
  // Back to the corner, where a scroller left by the user may have stood.
  p.Scroller->SetBounds(1, 0, p.Scroller->Width(), p.Scroller->Height());
  // The detour over 1 makes this a real move even when the box already stood at 0, as the VCL
  // skips bounds that do not change.
  p.Scroller->SetBounds(0, 0, p.Scroller->Width(), p.Scroller->Height());
  p.Panel->Repaint();
}
