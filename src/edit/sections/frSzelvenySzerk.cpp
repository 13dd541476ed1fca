/*
 * Runs the cross-section editor window: it builds the controls, actions and menus by hand, keeps
 * the edited section in State, and hands the drawing tools a reference record of callbacks into
 * the window. A click on a tool goes from its action through RunToolAction to a hook looked up by
 * the action's name in the shared SzelvSzerkTools table. Changes are reported to State, whose
 * callbacks repaint the panel, and UpdateActions then works out again what is enabled. FormShow
 * completes the window and starts the idle task; closing goes through FormCloseQuery, which may
 * save, and then FormClose.
 */
#include "edit/sections/frSzelvenySzerk.h"

#include <algorithm>
#include <cmath>

#include "edit/sections/SzelvSzerkTools.h"
#include "edit/sections/SzelvSzerkView.h"
#include "edit/sections/frSzelvTorles.h"
#include "edit/sections/tskSzelv.h"
#include "foundation/gui/UiProcs.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/devWMF.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "sections/SzelvListUndo.h"
#include "ui/controls/KvComp00.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/ProjUndo.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// The desktop of the editor: one panel, never split.
class TSzelvDesktop : public TKorvTaskDesktop {
 public:
  using TKorvTaskDesktop::TKorvTaskDesktop;
  // BuildControls fetches this panel with GetPanel(1) right after Desktop->Create() and casts it
  // to TSzelvTaskPanel, so a panel of that type has to be the first one added here.
  void CreateFirstPanel() override {
    auto* p = new TSzelvTaskPanel(Owner(), this);
    p->Create();
    AddPanel(p);
  }
};

// The program's progress bar for a run, closed also when the run fails.
class TProgressShown {
 public:
  explicit TProgressShown(const std::string& caption) {
    if (ProcessBar) ProcessBar->Start(caption, false, 0);
  }
  ~TProgressShown() {
    if (ProcessBar) ProcessBar->Finish();
  }
  // A copy would call Finish a second time for the same run, hence no copying.
  TProgressShown(const TProgressShown&) = delete;
  TProgressShown& operator=(const TProgressShown&) = delete;
};

// Searches the quantity kinds, numbered from 1, by key. Without a match the result is nullptr, and
// ConfirmSave then shows an empty unit and takes the typed number unconverted.
TMertekObj* InertiaQuantity() {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == "INERTIA") return GetQuantityObject(k);
  return nullptr;
}

// A text without its accelerator marks.
std::string NoMarks(const std::string& s) {
  std::string out;
  // A mark is dropped only when another character than '&' follows it. "&Undo" becomes "Undo"; in
  // "A&&B" the first mark stays because a second follows, and the second goes, which leaves "A&B".
  // A mark at the very end of the text stays.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&') continue;
    out += s[i];
  }
  return out;
}

// The part of a text before "|".
std::string BeforeBar(const std::string& s) { return s.substr(0, s.find('|')); }

constexpr int32_t kTextRefusedTorsion = 14641;
constexpr const char* kZeroTorsionMessage = "On 0 Inerciat irt be. A szamitas elott ezt majd modositania kell!";
// Task options: the tool allows select all (8), delete (4), cancel (1), undo (0x10).
constexpr uint8_t kOptCancel = 1, kOptDelete = 4, kOptSelectAll = 8, kOptUndo = 0x10;
constexpr int32_t kToolBarHeight = 30;

// Without a task manager or a current task the result is 0, which switches off select all, delete,
// cancel, undo and redo in UpdateActions.
uint8_t CurrentOptions() {
  return TaskManager && TaskManager->CurrentTask ? TaskManager->CurrentTask->GetOptions() : 0;
}

// A missing task manager counts as permission, since nothing can then be in the way of a tool.
bool MayStartTool() { return !TaskManager || TaskManager->CanStart(kLevelEditorTool); }

}  // namespace

// The order of the steps matters. State needs its view settings first; BuildActions puts buttons
// on the tool bars made by BuildControls; BuildMenus looks up the actions by name and links to the
// view buttons and the panel. The editor reference copies the Panel pointer, so it is filled after
// the controls exist, and it is registered before the first section type is set.
TfrmSzelvenySzerk::TfrmSzelvenySzerk(TComponent* AOwner, TKorvDataBase* model) : TfrmDefault(AOwner), Model(model) {
  SetName("frmSzelvenySzerk");
  HelpContext = kHelpContext;
  SetBounds(60, 40, 900, 620);
  TViewSettingsRec settings;
  if (Model) {
    settings = Model->ViewSettingsA;
  } else {
    DefaultViewSettingsA(settings);
  }
  State.Create(settings);
  State.IsNewSection = true;

  BuildControls();
  BuildActions();
  BuildMenus();

  State.OnRepaint = [this] {
    if (Panel) Panel->Invalidate();
  };
  State.OnInvalidateView = [this] {
    if (Panel) Panel->InvalidateView();
  };
  // The width of one device pixel in world units, measured in viewport 2. The absolute value keeps
  // it positive whichever way the axis runs; 0 means that there is no device to measure with, so a
  // caller must not divide by it unchecked.
  State.PixelSize = [this] {
    if (!Panel || !Panel->GdiDevice()) return 0.0;
    TGDIPaintDevice* d = Panel->GdiDevice();
    d->SelectViewport(2);
    return std::abs(d->PixelsToWorldX(1));
  };

  editorRef_.State = &State;
  editorRef_.Panel = Panel;
  editorRef_.UpdateInfo = [this] { UpdateInfo(); };
  editorRef_.UpdateActions = [this] { UpdateActions(); };
  // The tools draw their highlights with the section: a repaint shows them.
  editorRef_.PaintElement = [this](int32_t, bool) { State.NotifyChange(SzerkChanges({kSzerkChangePaint})); };
  editorRef_.FindAction = [this](const std::string& name) { return Action(name); };
  // The three flags carry the question in and the answer out. They are changed only after OK; on
  // any other result, or before AfterCreate has made the dialog, the function returns false and
  // leaves them as they were.
  editorRef_.AskDelete = [this](bool& elements, bool& cells, bool& points) {
    if (!DeleteDialog) return false;
    DeleteDialog->DeleteElements = elements;
    DeleteDialog->DeleteClosedCells = cells;
    DeleteDialog->DeleteStressPoints = points;
    if (DeleteDialog->ShowModal() != mrOk) return false;
    elements = DeleteDialog->DeleteElements;
    cells = DeleteDialog->DeleteClosedCells;
    points = DeleteDialog->DeleteStressPoints;
    return true;
  };
  editorRef_.SelectButtonDown = [this](bool down) {
    if (TAction* a = Action("acKijeloles")) a->SetChecked(down);
  };
  editorRef_.EnableHoleSwitch = [this](bool enabled) {
    if (cbLyuk) cbLyuk->SetEnabled(enabled);
  };
  // The selection palettes lie in this window while its selection runs: the
  // window runs modally, and the main window, theirs, takes no input then.
  editorRef_.LendPalettes = [this](bool toEditor) {
    if (frmKijelolo) frmKijelolo->MoveInto(toEditor ? this : nullptr, Panel);
  };
  editorRef_.FocusPanel = [this] {
    if (Panel && Panel->CanFocus()) Panel->SetFocus();
  };
  editorRef_.ModelSettingsChanged = [this] {
    if (Model) Model->Changed({ckModified});
  };
  SetSzelvSzerkEditor(&editorRef_);

  // The program's coordinate window steps aside while the editor is open.
  savedKoord_ = CoordWindow;
  if (savedKoord_) {
    savedKoordForm_ = dynamic_cast<TForm*>(savedKoord_->Sender);
    // The visibility is read before the window is hidden, because the destructor restores exactly
    // this state. A window that was already hidden must not appear when the editor goes.
    savedKoordVisible_ = savedKoordForm_ && savedKoordForm_->Visible();
    if (savedKoordForm_) savedKoordForm_->SetVisible(false);
  }

  // FormShow raises shown_ only later, so this first choice of type does not ask the user
  // anything. It also brings the type list and the tool bars into line with State.
  SetSectionType(kSzerkSolid);
  SetHoleMode(false);
  State.SaveAsNew = false;
  State.NotifyChange(SzerkContentChange());
  HideRedundantSeparators(MainMenu);
  HideRedundantSeparators(SzelvenyPopup);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  SetFormNumber(kFormNumber);
}

namespace {
// The editor's tasks ended. A selection still running ends as cancelled at
// once, not later when the stack lets it go: the palettes it lent to the
// window go back before the window closes.
void EndEditorTasks() {
  if (!TaskManager) return;
  // Everything above the selection level ends first, so that a running selection becomes the
  // current task and the cast below can find it. The last call then clears the remaining editor
  // tasks. Both FormClose and the destructor come here, so a window destroyed without being closed
  // is covered too.
  TaskManager->EndTasksFrom(kSzelvSelectLevel + 1);
  if (auto* selection = dynamic_cast<TJelolTaszk*>(TaskManager->CurrentTask))
    selection->EndWith(TKijeloloState::kResultCancel);
  TaskManager->EndTasksFrom(kLevelEditor);
}
}  // namespace

// The tasks end first, while the panel, State and the editor reference they work with still exist.
// The drawing is released before the panel whose device it was built on. Each global pointer is
// cleared only if it still points to this editor's object, so a registration made by another
// editor survives.
TfrmSzelvenySzerk::~TfrmSzelvenySzerk() {
  EndEditorTasks();
  if (SzelvTorlesDialog() == DeleteDialog) SetSzelvTorlesDialog(nullptr);
  Generator.reset();
  Drawing.reset();
  // Freed before the saved window is put back, so that whatever this window does to CoordWindow on
  // its way out, the saved pointer is what remains.
  if (Koord) {
    Koord->Free();
    Koord = nullptr;
  }
  // The previous coordinate window is current again, as it was shown.
  CoordWindow = savedKoord_;
  if (savedKoordForm_) savedKoordForm_->SetVisible(savedKoordVisible_);
  if (SzelvSzerkEditor() == &editorRef_) SetSzelvSzerkEditor(nullptr);
  // These callbacks capture this window, and State lives on until the members are destroyed after
  // this body. Emptied here, they cannot reach a window that is half gone.
  State.OnRepaint = nullptr;
  State.OnInvalidateView = nullptr;
  State.PixelSize = nullptr;
}

void TfrmSzelvenySzerk::BuildControls() {
  ToolPanel = new TPanel(this);
  ToolPanel->SetName("ToolPanel");
  ToolPanel->SetParent(this);
  ToolPanel->SetAlign(TAlign::alTop);
  ToolPanel->SetHeight(2 * kToolBarHeight);
  ToolPanel->SetBevelOuter(TBevelCut::bvNone);
  ToolPanel->SetCaption("");

  auto bar = [this](const char* name) {
    auto* b = new TToolBar(this);
    b->SetName(name);
    b->SetParent(ToolPanel);
    b->SetAlign(TAlign::alNone);
    b->SetShowCaptions(true);
    b->SetButtonHeight(kToolBarHeight - 4);
    b->SetBounds(0, 2, 10, kToolBarHeight - 4);
    return b;
  };
  toolTomor = bar("toolTomor");
  toolVekony = bar("toolVekony");
  toolJobb = bar("toolJobb");

  lblmSzelvTip = new TLabel(this);
  lblmSzelvTip->SetName("lblmSzelvTip");
  lblmSzelvTip->SetParent(ToolPanel);
  lblmSzelvTip->SetCaption(ProgramText(kTextTypeLabel));
  tmrcmbSzelvTip = new TComboBox(this);
  tmrcmbSzelvTip->SetName("tmrcmbSzelvTip");
  tmrcmbSzelvTip->SetParent(ToolPanel);
  tmrcmbSzelvTip->SetStyle(TComboBoxStyle::csDropDownList);
  // The position in this list is the type value itself: 0 is thin-walled and 1 is solid. OnChange
  // passes the index on as the type and SetSectionType sets the index from it, so a new order here
  // would swap the types.
  tmrcmbSzelvTip->Items()->Add(ProgramText(kTextThinWalled));
  tmrcmbSzelvTip->Items()->Add(ProgramText(kTextSolid));
  tmrcmbSzelvTip->SetHint(ProgramText(kTextTypeLabel));
  tmrcmbSzelvTip->SetShowHint(true);
  tmrcmbSzelvTip->SetWidth(110);
  tmrcmbSzelvTip->OnChange = [this](TObject*) {
    // A running tool belongs to the old type and ends before the change. It ends even if the user
    // then answers no to the question in SetSectionType. An index of -1, nothing chosen, changes
    // no type.
    if (TaskManager) TaskManager->EndTasksFrom(kLevelEditorTool);
    const int i = tmrcmbSzelvTip->ItemIndex();
    if (i == 0 || i == 1) SetSectionType(uint8_t(i));
    if (Panel && Panel->CanFocus()) Panel->SetFocus();
  };
  cbLyuk = new TCheckBox(this);
  cbLyuk->SetName("cbLyuk");
  cbLyuk->SetParent(ToolPanel);
  cbLyuk->SetCaption(ProgramText(kTextHole));
  cbLyuk->SetWidth(80);
  cbLyuk->OnClick = [this](TObject*) {
    SetHoleMode(cbLyuk->Checked());
    if (Panel && Panel->CanFocus()) Panel->SetFocus();
  };

  // OK and Cancel below the drawing.
  auto* bottom = new TPanel(this);
  bottom->SetName("BottomPanel");
  bottom->SetParent(this);
  bottom->SetAlign(TAlign::alBottom);
  bottom->SetHeight(36);
  bottom->SetBevelOuter(TBevelCut::bvNone);
  bottom->SetCaption("");
  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(bottom);
  btnOK->SetCaption(ProgramText(220));
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  btnOK->SetBounds(8, 5, 82, 25);
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(bottom);
  btnCancel->SetCaption(ProgramText(221));
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  btnCancel->SetBounds(96, 5, 82, 25);

  // The view buttons and the step lists beside them.
  int32_t left = 190;
  auto viewButton = [&](const char* name, const std::string& caption, const std::string& hint) {
    auto* b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(bottom);
    b->SetBounds(left, 5, 60, 25);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetFlat(true);
    left += 62;
    return b;
  };
  btnNagyit = viewButton("btnNagyit", BeforeBar(ProgramText(1378)), ProgramText(1378));
  btnKicsinyit = viewButton("btnKicsinyit", BeforeBar(ProgramText(1380)), ProgramText(1380));
  btnTeljes = viewButton("btnTeljes", BeforeBar(ProgramText(1367)), ProgramText(1367));
  btnEltol = viewButton("btnEltol", BeforeBar(ProgramText(863)), ProgramText(863));
  btnViewUndo = viewButton("btnViewUndo", BeforeBar(ProgramText(377)), ProgramText(377));
  btnViewRedo = viewButton("btnViewRedo", BeforeBar(ProgramText(378)), ProgramText(378));
  // One shared group lets at most one of these three stay pressed, and AllowAllUp lets the user
  // release it again. The other view buttons act once and stay out of the group.
  for (TSpeedButton* b : {btnNagyit, btnKicsinyit, btnEltol}) b->SetGroupIndex(1), b->AllowAllUp = true;
  btnNagyit->OnClick = [this](TObject*) { Panel->PressViewButton(1); };
  btnKicsinyit->OnClick = [this](TObject*) { Panel->PressViewButton(2); };
  btnEltol->OnClick = [this](TObject*) { Panel->PressViewButton(4); };
  btnTeljes->OnClick = [this](TObject*) { ZoomAll(); };
  btnViewUndo->OnClick = [this](TObject*) { Panel->UndoView(); };
  btnViewRedo->OnClick = [this](TObject*) { Panel->RedoView(); };
  // Undo and redo of the section with their step lists, and the copied picture.
  left += 10;
  auto sized = [&](const char* name, const std::string& caption, const std::string& hint, int32_t width) {
    TSpeedButton* b = viewButton(name, caption, hint);
    b->SetWidth(width);
    // viewButton has already moved on by 62; this corrects the step to the real width, so these
    // buttons touch. After the gap, undo starts at 572, its list button at 632 and redo at 650.
    left += width - 62;
    return b;
  };
  btnUndo = sized("btnUndo", NoMarks(ProgramText(1357)), ProgramText(1357), 60);
  btnUndoList = sized("btnUndoList", "\xE2\x96\xBE", ProgramText(1357), 18);
  btnRedo = sized("btnRedo", NoMarks(ProgramText(1358)), ProgramText(1358), 60);
  btnRedoList = sized("btnRedoList", "\xE2\x96\xBE", ProgramText(1358), 18);
  btnCopy = sized("btnCopy", NoMarks(ProgramText(1479)), ProgramText(1480), 60);
  btnUndo->OnClick = [this](TObject*) { Action("acUndo")->Execute(); };
  btnRedo->OnClick = [this](TObject*) { Action("acRedo")->Execute(); };
  btnCopy->OnClick = [this](TObject*) { Action("acCopy")->Execute(); };
  btnUndoList->OnClick = [this](TObject*) {
    if (SzelvSzerkTools().ShowStepList) SzelvSzerkTools().ShowStepList(false, btnUndoList);
  };
  btnRedoList->OnClick = [this](TObject*) {
    if (SzelvSzerkTools().ShowStepList) SzelvSzerkTools().ShowStepList(true, btnRedoList);
  };

  Desktop = new TSzelvDesktop(this, this);
  Desktop->SetName("Desktop");
  Desktop->SetAlign(TAlign::alClient);
  Desktop->SetMultiPanel(false);
  // Create has to come before GetPanel(1), because the panel is made during it. The drawing in
  // turn needs the panel's device, so it is built last.
  Desktop->Create();
  Panel = dynamic_cast<TSzelvTaskPanel*>(Desktop->GetPanel(1));
  Panel->SetAlign(TAlign::alClient);
  Panel->GdiDevice()->SetOutputFlags(3);
  Drawing = std::make_unique<TSzelvSzerkRajz>(Panel->GdiDevice(), this);
}

// An unknown name gives nullptr. Many callers test for that, but the undo, redo, copy and print
// actions are used directly, so their names here and in BuildActions must stay the same.
TAction* TfrmSzelvenySzerk::Action(const std::string& name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

void TfrmSzelvenySzerk::BuildActions() {
  Actions = new TActionList(this);
  // Registers each action under its name, which is the key for Action() and, for the tools, also
  // for the hook table. With a bar given, the action gets a button there; with nullptr it is
  // reachable only through menus or separate buttons.
  auto make = [this](const char* name, const std::string& caption, const std::string& hint, TToolBar* bar) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetActionList(Actions);
    a->SetCaption(caption);
    a->SetHint(hint);
    actions_[name] = a;
    if (bar) {
      auto* b = new TToolButton(this);
      b->SetName(std::string("tb") + name);
      b->SetParent(bar);
      b->SetAction(a);
      b->SetShowHint(true);
    }
    return a;
  };
  // The tools of the two section types: caption and hint from the hint text.
  struct TToolRow {
    const char* Name;
    int32_t Hint;
    TToolBar* Bar;
  };
  const TToolRow tools[] = {
      {"acTomorKor", 4472, toolTomor},      {"acTomorTeglalap", 4473, toolTomor}, {"acTomorIkmt", 4474, toolTomor},
      {"acTomorPoligon", 4475, toolTomor},  {"acVekonyGyuru", 4476, toolVekony},  {"acVekonyTeglalap", 4473, toolVekony},
      {"acVekonyPoligon", 4475, toolVekony}, {"acVekonyIKmt", 4474, toolVekony},  {"acVekonyZart", 5162, toolVekony},
      {"acBetolt", 3277, toolJobb},         {"acFeszPont", 4470, toolJobb},
      {"acEltol", 11, toolJobb},            {"acForgat", 12, toolJobb},           {"acTukroz", 13, toolJobb},
      {"acSzerviz", 342, toolJobb},
  };
  for (const TToolRow& t : tools) {
    const std::string text = ProgramText(t.Hint);
    TAction* a = make(t.Name, BeforeBar(text), text, t.Bar);
    // The action pointer is captured by value, because the variable ends with each turn of the
    // loop. One handler serves the whole table, as RunToolAction finds the tool by the action's
    // name.
    a->OnExecute = [this, a](TObject*) { RunToolAction(a); };
  }
  Action("acSzerviz")->SetHint(ProgramText(342) + "|" + ProgramText(343));
  const std::string cells = ProgramText(4477);
  TAction* a = make("acVekonyZartTart", BeforeBar(cells), cells, toolVekony);
  // This action has no entry in the hook table: it calls the editor's own method. UpdateActions
  // therefore enables it separately from the tools.
  a->OnExecute = [this](TObject*) { MakeClosedCells(); };

  a = make("acKijeloles", ProgramText(1513).empty() ? std::string("Select") : NoMarks(ProgramText(1513)),
                    ProgramText(1513), toolJobb);
  a->OnExecute = [this](TObject*) { RunToolAction(Action("acKijeloles")); };
  a = make("acSelectAll", NoMarks(ProgramText(1513)), NoMarks(ProgramText(1513)), nullptr);
  a->SetImageIndex(28);
  a->OnExecute = [this](TObject*) {
    if (SzelvSzerkTools().SelectAll) SzelvSzerkTools().SelectAll();
    UpdateActions();
  };
  a = make("acDeleteSelected", ProgramText(4434), ProgramText(4434), toolJobb);
  a->SetImageIndex(27);
  a->OnExecute = [this](TObject*) {
    if (SzelvSzerkTools().DeleteSelected) SzelvSzerkTools().DeleteSelected();
    UpdateActions();
  };
  a = make("acMegsem", ProgramText(221), ProgramText(221), toolJobb);
  a->OnExecute = [this](TObject*) {
    if (TaskManager) TaskManager->CancelCurrent();
    UpdateActions();
  };
  a = make("acUndo", ProgramText(1357), ProgramText(1357), nullptr);
  a->OnExecute = [this](TObject*) { UndoRedo(false); };
  a = make("acRedo", ProgramText(1358), ProgramText(1358), nullptr);
  a->OnExecute = [this](TObject*) { UndoRedo(true); };
  a = make("acCopy", NoMarks(ProgramText(1479)), NoMarks(ProgramText(1479)) + "|" + ProgramText(1480), nullptr);
  a->SetImageIndex(7);
  a->OnExecute = [this](TObject*) { CopyPicture(); };
  // The document picture waits for the report.
  a = make("acNyomtat", NoMarks(ProgramText(287)), ProgramText(287), nullptr);
  a->SetImageIndex(3);
  a->OnExecute = [this](TObject*) {
    if (SzelvSzerkTools().PrintDrawing) SzelvSzerkTools().PrintDrawing(this);
  };
  a = make("acDokFoto", ProgramText(1566), ProgramText(1566) + "|" + ProgramText(403), nullptr);
  a->SetImageIndex(18);
  // Whatever a tool changed shows in the actions once the event is over.
  Actions->OnUpdate = [this](TBasicAction*, bool& handled) {
    UpdateActions();
    // Marks the update as dealt with for the whole list, so the actions are not updated one by one
    // afterwards. UpdateActions sets them all in one pass.
    handled = true;
  };
}

void TfrmSzelvenySzerk::BuildMenus() {
  MainMenu = new TMainMenu(this);
  MainMenu->SetName("MainMenu");
  auto item = [this](TMenuItem* parent, const std::string& caption, TAction* action) {
    auto* m = new TMenuItem(this);
    // The action comes first because linking it also sets the item's caption. A caption passed in
    // then replaces that one, while an empty string keeps the action's caption, which lets the
    // undo and redo items follow their changing texts.
    if (action) m->SetAction(action);
    if (!caption.empty()) m->SetCaption(caption);
    parent->Add(m);
    return m;
  };
  auto separator = [&](TMenuItem* parent) { item(parent, "-", nullptr); };
  TMenuItem* file = item(MainMenu->Items(), ProgramText(1345), nullptr);
  item(file, NoMarks(ProgramText(287)), Action("acNyomtat"));
  TMenuItem* edit = item(MainMenu->Items(), ProgramText(1356), nullptr);
  item(edit, "", Action("acUndo"));
  item(edit, "", Action("acRedo"));
  separator(edit);
  item(edit, "", Action("acSelectAll"));
  item(edit, NoMarks(ProgramText(1479)), Action("acCopy"));
  separator(edit);
  item(edit, "", Action("acDeleteSelected"));
  // The View menu of the program (2294 is the grid switch's text in the settings).
  TMenuItem* view = item(MainMenu->Items(), ProgramText(1366), nullptr);
  struct TViewItem {
    int32_t Text;
    TSpeedButton* Button;
  };
  const TViewItem viewItems[] = {{1378, btnNagyit}, {1380, btnKicsinyit}, {1367, btnTeljes},
                                 {863, btnEltol},   {377, btnViewUndo},   {378, btnViewRedo}};
  SzelvenyPopup = new TPopupMenu(this);
  SzelvenyPopup->SetName("SzelvenyPopup");
  // Two turns fill two menus with the same view items. The nullptr in the second turn stands for
  // the popup menu, which first gets the cancel, undo and selection items.
  for (TMenuItem* parent : {view, static_cast<TMenuItem*>(nullptr)}) {
    if (!parent) {
      parent = SzelvenyPopup->Items();
      item(parent, "", Action("acMegsem"));
      item(parent, "", Action("acUndo"));
      item(parent, "", Action("acRedo"));
      separator(parent);
      item(parent, "", Action("acSelectAll"));
      item(parent, "", Action("acDeleteSelected"));
      separator(parent);
    }
    for (const TViewItem& v : viewItems) {
      TMenuItem* m = item(parent, BeforeBar(ProgramText(v.Text)), nullptr);
      TSpeedButton* b = v.Button;
      // The item clicks the real button, so the menu and the button share one handler and the
      // pressed state of the zoom and pan buttons stays right. The pointer is copied into the
      // lambda because the table it comes from is local.
      m->OnClick = [b](TObject*) { b->Click(); };
    }
  }
  SzelvenyPopup->OnPopup = [this](TObject*) { HideRedundantSeparators(SzelvenyPopup); };
  Panel->SetPopupMenu(SzelvenyPopup);
  // Set once it has its items, so that the bar takes its height.
  SetMenu(MainMenu);
}

// Starts the tool whose hook is registered under the action's name; without a hook nothing
// happens. The action stays checked only if the hook reports a start. A false result or an
// exception unchecks it, and the exception goes on to the caller.
void TfrmSzelvenySzerk::RunToolAction(TAction* action) {
  const auto& hooks = SzelvSzerkTools().Actions;
  const auto it = hooks.find(action->Name());
  if (it == hooks.end() || !it->second) return;
  if (action->Name() == "acFeszPont") {
    TSzelvenyRec rec;
    // Checked before the running tool is ended and before the action is pressed, so a refusal
    // leaves the current work untouched.
    if (State.HasSection() && State.Sections.GetSection(1, rec) && Val(rec.StressPointCount) >= kMaxStressPoints) {
      ShowError(ProgramText(kTextPointsFullTitle) + "|" + FormatTextArgs(ProgramText(kTextPointsFull), {"9"}));
      return;
    }
  }
  // A selection is left out because it may be started on behalf of the running tool, which must
  // then still be there when the selection ends.
  if (TaskManager && action->Name() != "acKijeloles") TaskManager->EndTasksFrom(kLevelEditorTool);
  action->SetChecked(true);
  bool started = false;
  try {
    started = it->second();
  } catch (...) {
    action->SetChecked(false);
    throw;
  }
  if (!started) action->SetChecked(false);
  UpdateActions();
  if (Panel && Panel->CanFocus()) Panel->SetFocus();
}

// The one place that decides what is enabled, worked out from State, the current task's options,
// the hole switch and the registered hooks. It runs after commands and from the action list's
// update event, so it must stay cheap and free of side effects on the section.
void TfrmSzelvenySzerk::UpdateActions() {
  // The element and point flags read below come from this call; without it they would describe the
  // section before the last change.
  State.UpdateStateFlags();
  const bool mayStart = MayStartTool();
  const uint8_t options = CurrentOptions();
  const bool content = State.HasElements || State.HasPoints;
  const bool hole = cbLyuk && cbLyuk->Checked();
  const auto& hooks = SzelvSzerkTools().Actions;
  auto hooked = [&hooks](const char* name) {
    const auto it = hooks.find(name);
    return it != hooks.end() && it->second;
  };
  // An action whose tool is not registered stays disabled whatever the state allows. Names without
  // an action are skipped.
  auto set = [&](const char* name, bool enabled) {
    if (TAction* a = Action(name)) a->SetEnabled(enabled && hooked(name));
  };
  for (const char* n : {"acTomorKor", "acTomorTeglalap", "acTomorPoligon", "acVekonyGyuru", "acVekonyTeglalap",
                        "acVekonyPoligon", "acFeszPont"})
    set(n, mayStart);
  set("acTomorIkmt", mayStart && !hole);
  set("acVekonyIKmt", true);
  set("acVekonyZart", true);
  // Set directly, since set() would find no hook for this action and keep it disabled for good.
  if (TAction* a = Action("acVekonyZartTart")) a->SetEnabled(mayStart && State.HasElements);
  set("acBetolt", mayStart && !(State.SectionType == kSzerkSolid && hole));
  for (const char* n : {"acEltol", "acForgat", "acTukroz"}) set(n, mayStart && content);
  set("acSzerviz", true);
  TSzelvenyRec rec;
  // The record is filled only when this is true. The test for the selection action below therefore
  // asks for the section before it reads the point count.
  const bool section = State.HasSection() && State.Sections.GetSection(1, rec);
  set("acKijeloles", (!TaskManager || TaskManager->CanStart(kLevelTool)) && section &&
                         (State.HasElements || Val(rec.StressPointCount) > 1));
  if (TAction* a = Action("acSelectAll"))
    a->SetEnabled((options & kOptSelectAll) && content && SzelvSzerkTools().SelectAll);
  if (TAction* a = Action("acDeleteSelected"))
    a->SetEnabled(mayStart && (options & kOptDelete) && content && SzelvSzerkTools().DeleteSelected);
  if (TAction* a = Action("acMegsem")) {
    a->SetEnabled(options & kOptCancel);
    // Cancel disappears instead of turning grey while the current task does not offer it.
    a->SetVisible(a->Enabled());
  }
  const TSzelvListUndo& undo = State.Sections.Undo();
  for (bool redo : {false, true}) {
    TAction* a = Action(redo ? "acRedo" : "acUndo");
    // The history must hold a step and the current task must allow undo. A task without that
    // option blocks both directions, even with steps waiting.
    const bool enabled = (redo ? undo.CanRedo() : undo.CanUndo()) && (options & kOptUndo);
    a->SetEnabled(enabled);
    // Set only when changed: every change is told to the menus and buttons.
    if (const std::string c = State.UndoCaption(redo); c != a->Caption()) a->SetCaption(c);
    if (const std::string h = State.UndoHint(redo); h != a->Hint()) a->SetHint(h);
    (redo ? btnRedoList : btnUndoList)->SetEnabled(enabled && SzelvSzerkTools().ShowStepList);
    (redo ? btnRedo : btnUndo)->SetEnabled(enabled);
    if ((redo ? btnRedo : btnUndo)->Hint() != a->Caption()) (redo ? btnRedo : btnUndo)->SetHint(a->Caption());
  }
  Action("acNyomtat")->SetEnabled(bool(SzelvSzerkTools().PrintDrawing));
  Action("acDokFoto")->SetEnabled(false);
  Action("acCopy")->SetEnabled(true);
}

void TfrmSzelvenySzerk::ValidateChanges(const TSzerkChanges& changes) { State.ValidateChanges(changes); }

bool TfrmSzelvenySzerk::RefreshOutlines(const TSzerkChanges& changes) { return State.RefreshOutlines(changes); }

// The info panel is made only in AfterCreate, so the calls during construction pass without
// effect, and AfterCreate calls this again.
void TfrmSzelvenySzerk::UpdateInfo() {
  if (InfoPanel) InfoPanel->SetValues(SzelvInfoValues(State.Sections));
}

void TfrmSzelvenySzerk::ApplyTypeBars() {
  const bool solid = State.SectionType == kSzerkSolid;
  toolTomor->SetVisible(solid);
  toolVekony->SetVisible(!solid);
  cbLyuk->SetEnabled(solid);
  TToolBar* shown = solid ? toolTomor : toolVekony;
  // The buttons are arranged before they are measured, since the width comes from the rightmost
  // button edge. With that edge at 240 the bar is 242 wide, starts at 2, and the right bar follows
  // at 244.
  shown->ArrangeButtons();
  int32_t width = 0;
  for (int i = 0; i < shown->ButtonCount(); ++i) width = std::max(width, shown->Buttons(i)->Left() + shown->Buttons(i)->Width());
  shown->SetBounds(2, 2, width + 2, kToolBarHeight - 4);
  toolJobb->ArrangeButtons();
  int32_t right = 0;
  for (int i = 0; i < toolJobb->ButtonCount(); ++i)
    right = std::max(right, toolJobb->Buttons(i)->Left() + toolJobb->Buttons(i)->Width());
  // The right bar stands directly right of the shown one.
  toolJobb->SetBounds(shown->Left() + shown->Width(), 2, right + 2, kToolBarHeight - 4);
  // The type and the hole switch on the second row.
  const int32_t y = kToolBarHeight;
  lblmSzelvTip->SetBounds(8, y + 6, lblmSzelvTip->Width(), 16);
  // The second row is laid out from left to right by real widths. With a label 50 wide the list
  // starts at 64, and with the list's width of 110 the hole switch starts at 186.
  const int32_t x = 8 + lblmSzelvTip->Width() + 6;
  tmrcmbSzelvTip->SetBounds(x, y + 2, tmrcmbSzelvTip->Width(), 22);
  cbLyuk->SetBounds(x + tmrcmbSzelvTip->Width() + 12, y + 3, cbLyuk->Width(), 20);
}

void TfrmSzelvenySzerk::SetSectionType(uint8_t type) {
  // Both State and the list have to agree before the call is skipped. At construction the list has
  // nothing selected yet, so even an unchanged type goes through and sets up the bars.
  if (type == State.SectionType && tmrcmbSzelvTip->ItemIndex() == type) return;
  if (type != State.SectionType && State.HasSection() && shown_ &&
      !AskYesNo(ProgramText(kTextCaption) + "|" + ProgramText(kTextTypeQuestion), 1)) {
    // On no, the list already shows the new choice, so it is set back to the type still in force.
    tmrcmbSzelvTip->SetItemIndex(State.SectionType);
    return;
  }
  State.ChangeSectionType(type, shown_);
  tmrcmbSzelvTip->SetItemIndex(type);
  ApplyTypeBars();
  ZoomAll();
  UpdateInfo();
  // The stored view steps were made for the previous content. They are dropped after ZoomAll, so
  // that view undo cannot lead back to them.
  if (Panel->ProjUndo()) Panel->ProjUndo()->Clear();
  UpdateActions();
}

void TfrmSzelvenySzerk::SetHoleMode(bool on) {
  State.HoleMode = on ? 1 : 0;
  // Setting the box can fire its OnClick, which calls this method again. The comparison ends that
  // round, because the second call finds the box already right.
  if (cbLyuk->Checked() != on) cbLyuk->SetChecked(on);
  UpdateActions();
}

// Works on the selected walls. With none selected, the user picks them in a modal selection; if
// that is cancelled or yields no element, the method returns before an undo step is made. The
// flags are read again after the pick, because they still describe the time before it.
void TfrmSzelvenySzerk::MakeClosedCells() {
  State.UpdateStateFlags();
  if (!State.ElementsSelected) {
    // Single walls are picked, not whole parts.
    auto& select = SzelvSzerkTools().SelectInEditorModal;
    if (!select || !select(kTextPickWalls, true)) return;
    State.UpdateStateFlags();
    if (!State.ElementsSelected) return;
  }
  // The step is added before the walls change, so that undo leads back to the section without the
  // new cell. The edited section is number 1 of State.Sections throughout this class.
  State.AddUndoStep(ProgramText(kTextClosedCellsStep));
  State.Sections.MakeClosedCell(1);
  State.Sections.SelectAllSegments(false);
  State.Sections.SelectAllStressPoints(1, false);
  State.NotifyChange(SzerkContentChange());
  UpdateInfo();
  UpdateActions();
  if (Panel && Panel->CanFocus()) Panel->SetFocus();
}

void TfrmSzelvenySzerk::UndoRedo(bool redo) {
  TSzelvListUndo& undo = State.Sections.Undo();
  // With no step left in that direction nothing has changed, so the refresh is skipped.
  if (!(redo ? undo.RedoStep() : undo.UndoStep())) return;
  AfterStepChange();
}

// Brings everything that depends on the section up to date after a step. The graphs are cleared
// first, before the content change triggers a repaint; the actions come near the end, because the
// remaining steps and the flags are known only then.
void TfrmSzelvenySzerk::AfterStepChange() {
  State.Sections.ClearGraphs();
  // Only the editor's own tasks hear of it: a tool of the window below
  // (the bar dialog's) must not take it for the end of its own work.
  if (TaskManager && TaskManager->CurrentTask && TaskManager->CurrentTask->Level >= kLevelEditor)
    TaskManager->Notify(1, this, 0, 0);
  UpdateInfo();
  State.NotifyChange(SzerkContentChange());
  if (SzelvSzerkTools().RefreshContourHoleList) SzelvSzerkTools().RefreshContourHoleList();
  UpdateActions();
  if (Panel && Panel->CanFocus()) Panel->SetFocus();
}

void TfrmSzelvenySzerk::ZoomAll() {
  if (Panel) Panel->ZoomAll();
}

void TfrmSzelvenySzerk::PaintPanel() {
  if (!Drawing) return;
  Drawing->Paint(kAllDrawingParts);
  // Only the view and paint changes count as dealt with by painting. Other kinds of change are not
  // cleared here.
  State.ValidateChanges(SzerkChanges({kSzerkChangeView, kSzerkChangePaint}));
}

std::unique_ptr<TMetafile> TfrmSzelvenySzerk::MakeMetafile() {
  TProgressShown progress{ProgramText(kTextCopying)};
  // AfterCreate normally makes the generator; this covers a picture asked for before that.
  if (!Generator) Generator = std::make_unique<TSzelvGenerator>(this);
  // At most a page of 190 x 277 mm at the screen's resolution, in the panel's proportions.
  const int32_t w = std::max(1, Panel->Width()), h = std::max(1, Panel->Height());
  const double dpi = 96;
  // The smaller of the two ratios keeps both sides within the page. A panel of 900 x 600 gives
  // 718.1 / 900 = 0.798 across and 1046.9 / 600 = 1.745 down, so 0.798 is used and the picture
  // becomes 718 x 478. A small panel is enlarged in the same way.
  const double s = std::min(190 / 25.4 * dpi / w, 277 / 25.4 * dpi / h);
  // Subtracting one half before rounding cuts the fraction off, so the picture cannot pass the
  // page limit. The lower bound of 1 keeps a very flat panel from giving an empty picture.
  Generator->PictureWidth = std::max(1, int32_t(std::lround(w * s - 0.5)));
  Generator->PictureHeight = std::max(1, int32_t(std::lround(h * s - 0.5)));
  return Generator->Generate();
}

void TfrmSzelvenySzerk::CopyPicture() {
  std::unique_ptr<TMetafile> m = MakeMetafile();
  // Without a picture the method ends before the clipboard is touched, so its earlier content
  // stays.
  if (!m) return;
  sys::SetClipboardData(sys::RegisterClipboardFormat("image/emf"), m->SaveToEmf());
  // Beside it the same picture as a standard image, which other programs paste.
  TBitmap picture(std::max(1, m->Width()), std::max(1, m->Height()));
  m->Play(picture.Canvas(), TRect{0, 0, picture.Width(), picture.Height()});
  sys::SetClipboardData(sys::RegisterClipboardFormat("image/png"), picture.SaveToPngBytes());
  if (Panel && Panel->CanFocus()) Panel->SetFocus();
}

// The kinds are the numbers that BuildControls passes to PressViewButton: 1, 2 and 4. Every other
// kind has no button and gives nullptr, which the caller has to expect.
TSpeedButton* TfrmSzelvenySzerk::ViewButton(uint8_t kind) const {
  switch (kind) {
    case 1: return btnNagyit;
    case 2: return btnKicsinyit;
    case 4: return btnEltol;
    default: return nullptr;
  }
}

void TfrmSzelvenySzerk::AfterCreate() {
  // FormShow calls this at each showing, but the child windows and the delete dialog may be made
  // only once.
  if (afterCreateDone_) return;
  afterCreateDone_ = true;
  InfoPanel = new TFrmSzelvInfo(this, this);
  InfoPanel->SetParent(Panel);
  InfoPanel->SetAnchors(akTop | akRight);
  InfoPanel->AutoAnchors = false;
  Koord = new TfrmSzelvKoord(this, this);
  Koord->SetParent(Panel);
  Koord->InitFields();
  DeleteDialog = NewForm<TfrmSzelvTorles>(this);
  SetSzelvTorlesDialog(DeleteDialog);
  Generator = std::make_unique<TSzelvGenerator>(this);
  UpdateInfo();
  // The properties in the top right corner of the view, the coordinates in the bottom right.
  InfoPanel->SetVisible(true);
  TRect view;
  Panel->GetViewRect(view);
  // Placed four pixels inside the view's corner. With the right edge at 800 and a panel 180 wide,
  // the left side is at 616. The anchors set above then keep it in that corner when the window is
  // resized.
  InfoPanel->SetBounds(view.Right - 4 - InfoPanel->Width(), view.Top + 4, InfoPanel->Width(), InfoPanel->Height());
  Koord->SetVisible(true);
  Koord->PlaceWindow();
  SetActiveControl(Panel);
}

void TfrmSzelvenySzerk::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  // Comes before the refreshes below, which need the info panel and the coordinate window to
  // exist.
  AfterCreate();
  shown_ = true;
  State.NotifyChange(SzerkContentChange());
  std::string caption = ProgramText(kTextCaption) + " - ";
  if (!State.HasSection()) {
    caption += ProgramText(kTextNoName);
  } else {
    // Kept in State because ConfirmSave offers this name again when an existing section is saved.
    State.SectionName = State.Sections.GetName(1);
    caption += State.SectionName.empty() ? ProgramText(kTextNoName) : State.SectionName;
    TSzelvenyRec rec;
    TSzelvGeomRec g{};
    if (State.Sections.GetSection(1, rec) && Val(rec.GeomIndex) > 0 &&
        State.Sections.GetGeometryHeader(Val(rec.GeomIndex), g)) {
      const uint8_t type = g.Kind != 0 ? kSzerkSolid : kSzerkThinWalled;
      // The section shown keeps its elements: the type follows it without asking.
      const bool was = shown_;
      shown_ = false;
      SetSectionType(type);
      shown_ = was;
    }
  }
  SetCaption(caption);
  // Needed even after SetSectionType, which returns without zooming when the type already fits.
  ZoomAll();
  // Started before UpdateActions, which reads the options of the current task. Without a task,
  // undo and select all would open disabled.
  if (SzelvSzerkTools().StartIdleTask) SzelvSzerkTools().StartIdleTask();
  if (SzelvSzerkTools().RefreshContourHoleList) SzelvSzerkTools().RefreshContourHoleList();
  UpdateInfo();
  UpdateActions();
}

// Asks for the name, the torsion value if State wants one, and for an existing section the choice
// between keeping and new. It returns true only when State has accepted the answers; on false,
// FormCloseQuery keeps the window open with the section unsaved.
bool TfrmSzelvenySzerk::ConfirmSave() {
  if (!State.CanSave()) return false;
  State.PrepareSave();
  const TMertekObj* inertia = InertiaQuantity();
  const bool isNew = State.IsNewSection;
  const std::string text = ProgramText(isNew ? kTextSaveNewTitle : kTextSaveExistingTitle);
  std::string name = isNew ? DocumentText(kDocTextDefaultName) : State.SectionName;
  std::string torsion = "1";
  bool second = false;
  auto& tools = SzelvSzerkTools();
  if (!tools.InputFields) return false;
  for (;;) {
    // The fields are rebuilt at each turn from what was typed last, so a refused entry can be
    // corrected. Their order fixes the meaning of the values: the name is at 0, the torsion, if
    // asked, at 1, and the choice for a new section comes last.
    std::vector<std::string> fields{"e" + ProgramText(kTextSaveName) + "|" + name};
    if (State.AskTorsion)
      fields.push_back("eIx[" + (inertia ? inertia->GetUnitName() : std::string()) + "] = |" + torsion);
    if (!isNew) {
      fields.push_back("r" + ProgramText(kTextKeepChoice) + (second ? "0" : "1"));
      fields.push_back("r" + ProgramText(kTextNewChoice) + (second ? "1" : "0"));
    }
    std::vector<std::string> values;
    if (tools.InputFields(text, fields, values) != mrOk) return false;
    // Brings the answers to the number of fields. Missing ones become empty texts, so the fixed
    // positions read below always exist.
    values.resize(fields.size());
    name = values[0];
    TSzerkSaveAnswers answers;
    answers.Name = name;
    if (State.AskTorsion) {
      torsion = values[1];
      double typed = 0;
      // The typed number is in the display unit and is converted to the base unit. Text that is
      // not a number becomes NaN, which TakeSaveAnswers refuses, so the question comes back.
      answers.Torsion = TryStrToFloat(torsion, typed) ? (inertia ? inertia->DisplayToBase(typed) : typed)
                                                            : std::nan("");
    }
    if (!isNew) {
      // The last field is the choice for a new section. With a torsion field there are four fields
      // and this is index 3; without it there are three and this is index 2.
      second = values[fields.size() - 1] == "1";
      answers.SecondChoice = second;
    }
    bool zeroWarning = false;
    if (State.TakeSaveAnswers(answers, zeroWarning)) {
      // The warning does not stop the save: the answers are already taken when it appears.
      if (zeroWarning) ShowError(ProgramText(kTextZeroTorsionTitle) + "|" + kZeroTorsionMessage);
      return true;
    }
    // Not a number, or below 0: asked again with what was typed.
    ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextRefusedTorsion));
  }
}

void TfrmSzelvenySzerk::FormCloseQuery(TObject*, bool& CanClose) {
  // State decides which question is needed, given whether the window closes with OK. Any way of
  // closing other than OK counts as a cancel here.
  switch (State.CloseStep(ModalResult() == mrOk)) {
    case TSzerkCloseStep::Close: CanClose = true; break;
    case TSzerkCloseStep::AskDiscard:
      CanClose = AskYesNo(ProgramText(kTextCloseTitle) + "|" +
                              ProgramText(State.IsNewSection ? kTextCloseNew : kTextCloseExisting),
                          1);
      break;
    case TSzerkCloseStep::AskSave: CanClose = ConfirmSave(); break;
  }
}

void TfrmSzelvenySzerk::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmDefault::FormClose(Sender, Action);
  TViewSettingsRec settings;
  // Fills the settings with the editor's view settings, which are then stored in the model, so
  // that the next editor opened on it starts with them.
  State.FinishClose(settings);
  if (Model) Model->ViewSettingsA = settings;
  EndEditorTasks();
  // From here on a change of type asks no question, until FormShow raises the flag again.
  shown_ = false;
}

// One table for the whole program, made on the first call, so tools can register their hooks
// whatever the order of start-up. A hook may be empty, and each use in this window tests it before
// the call.
TSzelvSzerkTools& SzelvSzerkTools() {
  static TSzelvSzerkTools tools;
  return tools;
}
