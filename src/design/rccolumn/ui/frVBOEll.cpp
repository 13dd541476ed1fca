/*
 * Runs the window in which a column's reinforcement is entered on one page and checked on another.
 * The session holds the working sections, parameters and undo steps; the window connects it to
 * menus, panels, tools and information lists, and serves its panels as their link for data and
 * controls. FormShow loads the member once, edits go through the session, and PageChanging lets
 * the check page open only after changes are saved and a check gave valid results. Most edits and
 * page changes end in UpdateActionStates, which works out again what is enabled. CloseQ is the
 * common gate for closing, loading, starting anew and checking, and only closing with OK can
 * assign the section to members.
 */
#include "design/rccolumn/ui/frVBOEll.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <tuple>
#include <utility>

#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/ColumnInfoRecords.h"
#include "design/rccolumn/ColumnResultTable.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/ColumnCheckRun.h"
#include "design/rccolumn/ui/ColumnCheckWindow.h"
#include "design/rccolumn/ui/VBOCoverUpkeep.h"
#include "design/rccolumn/ui/VBOEllBarTools.h"
#include "design/rccolumn/ui/VBOKoord.h"
#include "design/rccolumn/ui/VBOPictures.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/frVBOInfoList.h"
#include "graphics/devices/DevStd.h"
#include "platform/gdi/Bitmap.h"
#include "ui/views/ScopeExit.h"
#include "design/rccolumn/ui/frVBOPar.h"
#include "design/rccolumn/ui/frVBOin.h"
#include "design/rccolumn/ui/frVBOout.h"
#include "design/rccolumn/ui/frVBOpro.h"
#include "design/rccolumn/ui/frmSTASVasTabla.h"
#include "design/rccolumn/ui/frmVasTabla.h"
#include "foundation/gui/UiProcs.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "sections/SzelvenyList.h"
#include "sections/SzelvenyRec.h"
#include "foundation/settings/QuantityObjects.h"
#include "ui/controls/KorvPageCtrl.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/TaskPanel.h"
#include "ui/views/TaskObj.h"

namespace {

// Program texts of the window.
constexpr int32_t kTextOK = 908, kTextCancel = 221, kTextError = 470, kTextParametersStep = 60;
constexpr int32_t kTextInputPage = 47300, kTextCheckPage = 47301, kTextNoStirrups = 47302;
constexpr int32_t kTextClosingTitle = 47303, kTextToCheckTitle = 47304, kTextLoadingTitle = 47305;
constexpr int32_t kTextNewTitle = 47306, kTextSaveQuestion = 47307, kTextNeedsSections = 47311;
constexpr int32_t kTextLoad = 47315, kTextSave = 47316, kTextParameters = 47317;
// The splits take the wording of the main window's view splits.
constexpr int32_t kTextSplitHorizontally = 12336, kTextSplitVertically = 12337, kTextClosePanel = 12338;
constexpr int32_t kTextCoordinates = 12334;
constexpr int32_t kTextDisplayDialog = 3895, kTextNLevel = 4383, kForceQuantity = 30;
constexpr int32_t kTextUndo = 47318, kTextRedo = 47319, kTextTable = 47320, kTextCheckFailed = 47322;
// The scale boxes of the check page.
constexpr int32_t kTextScaleH = 47450, kTextScaleV = 47451, kTextScaleHHint = 47452, kTextScaleVHint = 47453;
// The upper limit is kept in the spin boxes, when a new mode is chosen and in ScaleBoxUpdate, so a
// typed 60 becomes 50 on each way.
constexpr double kScaleMax = 50, kScaleStep = 0.5;
// The menus: File, Edit, View, Window; the pop-up's delete and display dialog.
constexpr int32_t kTextFileMenu = 1345, kTextEditMenu = 1356, kTextViewMenu = 1366, kTextWindowMenu = 1382;
constexpr int32_t kTextDeleteSelected = 4434, kTextNewReinforcement = 47306;
// The captions of the later tools in the menus.
constexpr int32_t kTextPlaceBars = 47454, kTextBarsAlongLine = 47455, kTextBarsAlongArc = 47456;
constexpr int32_t kTextSectionInfo = 47457, kTextResultInfo = 47458;
constexpr int32_t kTextSelectAll = 1513, kTextCopy = 1479, kTextPrint = 2427;
// The view items, in menu order: zoom in, zoom out, full view, pan,
// previous view, next view, with the panel's action each runs.
struct TViewItem {
  int32_t Text;
  TPanelButton Button;
};
// The order matters beyond the look of the menu: BindViewActions finds the action of a menu item
// from its position in this table, so both menus must add all the items in this order.
constexpr TViewItem kViewItems[] = {{1378, pbKind1}, {1380, pbKind2}, {1367, pbFit},
                                    {863, pbKind4},  {377, pbUndo},   {378, pbRedo}};
// The task option that offers Cancel.
constexpr uint8_t kTaskOptionCancel = 0x01;

// The information lists' distance from the panels' edges.
constexpr int32_t kInfoInset = 4;
// The Romanian design code, whose result table shows two lines per row.
constexpr uint8_t kSTASDesignCode = 1;

// The desktops below start from these sizes: 660 - 40 - 34 - 30 = 556 pixels high and 1000 - 8 =
// 992 wide, before their client alignment takes over.
constexpr int32_t kWindowWidth = 1000, kWindowHeight = 660, kBottomHeight = 40, kToolHeight = 34;

// The window's placement number and help context.
constexpr int32_t kVBOEllFormNumber = 20;
constexpr int32_t kVBOEllHelpContext = 247;

// The tools of the next steps, shown disabled in one place: the bar
// editor, the new reinforcement, the pictures, the 3-D view, the info
// lists and the print dialog.
const char* const kLaterActionNames[] = {
    "acKoordEsBetonfedes", "acKiosztas",  "acKorKiosztas", "acEltol",     "acForgat",
    "acTukroz",     "acSelectAll",         "acDeleteSelected", "acKijeloles", "acCopy",    "acDokFoto",
    "acNyomtat",    "acVBOKmtInfo",        "acVBOInfo",
};
// The captions the later tools show in the menus (0: none).
int32_t LaterCaption(const std::string& name) {
  // A name without an entry gives 0, and the action made for it then gets no caption here;
  // acDokFoto, for one, gets its caption in InstallPictureActions.
  static const std::pair<const char*, int32_t> captions[] = {
      {"acKoordEsBetonfedes", kTextPlaceBars},
      {"acKiosztas", kTextBarsAlongLine},  {"acKorKiosztas", kTextBarsAlongArc},
      {"acSelectAll", kTextSelectAll},     {"acDeleteSelected", kTextDeleteSelected},
      {"acCopy", kTextCopy},               {"acNyomtat", kTextPrint},
      {"acVBOKmtInfo", kTextSectionInfo},  {"acVBOInfo", kTextResultInfo},
  };
  for (const auto& [n, text] : captions)
    if (name == n) return text;
  return 0;
}

// A text's part before its first "|".
std::string ShortCaption(int32_t text) {
  // Without a bar find gives npos and substr keeps the whole text; "Pan|Moves the view" gives
  // "Pan".
  const std::string t = ProgramText(text);
  return t.substr(0, t.find('|'));
}

// Makes a named control of any class and places it in its parent. The owner and the parent are
// separate: the owner, here the window, frees the control, while the parent shows it and is the
// origin of its coordinates.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

TfrmVBOEll* CurrentWindow = nullptr;

// The caption of undo or redo: the step's name, cut to 35 characters
// followed by "..." when longer; the plain command without a step.
constexpr size_t kMaxStepName = 35;
constexpr int32_t kTextUndoPlain = 1357, kTextRedoPlain = 1358, kTextUndoStep = 1359, kTextRedoStep = 1360;

// Builds the undo or redo caption from a step name taken by value, since the cut changes it. An
// empty name means there is no step to offer, and the plain command text is used.
std::string StepCaption(bool redo, std::string name) {
  // Characters, not bytes: a name may hold letters of several bytes.
  size_t chars = 0, cut = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    // In UTF-8 the second and later bytes of a letter have the top bits 10, so they are skipped
    // and just the first byte of each letter is counted.
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    // Remembers the byte where the 36th character starts. With 40 one-byte letters the cut is 35;
    // with 40 two-byte letters it is 70, so no letter is split. A name of exactly 35 characters
    // sets no cut and stays whole.
    if (++chars == kMaxStepName + 1) cut = i;
  }
  if (chars > kMaxStepName) name = name.substr(0, cut) + "...";
  if (name.empty()) return ProgramText(redo ? kTextRedoPlain : kTextUndoPlain);
  return FormatTextArgs(ProgramText(redo ? kTextRedoStep : kTextUndoStep), {name});
}

}  // namespace

// Builds the whole window in an order the later steps rely on: controls, actions, menus, the two
// desktops, then the coordinate window, information lists and bar tools that refer to them. The
// session is made in the initializer list, ahead of the panels that reach its data through the
// window. FormCreate comes last because UpdateActionStates touches nearly all of these.
TfrmVBOEll::TfrmVBOEll(TComponent* AOwner, TKorvDataBase* model)
    : TfrmDefault(AOwner), Model(model), Session(std::make_unique<TVBOEllSession>(model)) {
  CurrentWindow = this;
  SetName("frmVBOEll");
  SetClientWidth(kWindowWidth);
  SetClientHeight(kWindowHeight);
  // The form sees key presses before the focused control does.
  KeyPreview = true;

  pnlAlso = Make<TPanel>(this, this, "pnlAlso", 0, kWindowHeight - kBottomHeight, kWindowWidth, kBottomHeight);
  pnlAlso->SetAlign(TAlign::alBottom);
  pnlAlso->SetBevelOuter(TBevelCut::bvNone);
  pnlAlso->SetCaption("");
  btnOK = Make<TButton>(this, pnlAlso, "btnOK", kWindowWidth - 100, 8, 88, 25);
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  // Esc presses the hidden cancel button (the base form looks for it by name).
  btnCancel = Make<TButton>(this, pnlAlso, "btnCancel", kWindowWidth - 196, 8, 88, 25);
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  btnCancel->SetVisible(false);
  btnKoordinata = Make<TButton>(this, pnlAlso, "btnKoordinata", kWindowWidth - 260, 8, 150, 25);

  VBOKorvPageCtrl = Make<TKorvPageCtrl>(this, this, "VBOKorvPageCtrl", 0, 0, kWindowWidth, kWindowHeight - kBottomHeight);
  VBOKorvPageCtrl->SetAlign(TAlign::alClient);
  tsVasalasMegad = new TTabSheet(this);
  tsVasalasMegad->SetName("tsVasalasMegad");
  tsVasalasMegad->SetPageControl(VBOKorvPageCtrl);
  tsOszlopEll = new TTabSheet(this);
  tsOszlopEll->SetName("tsOszlopEll");
  tsOszlopEll->SetPageControl(VBOKorvPageCtrl);

  // The input page: its tools above the section panel.
  pnlInputTools = Make<TPanel>(this, tsVasalasMegad, "pnlInputTools", 0, 0, kWindowWidth, kToolHeight);
  pnlInputTools->SetAlign(TAlign::alTop);
  pnlInputTools->SetBevelOuter(TBevelCut::bvNone);
  pnlInputTools->SetCaption("");
  int x = 4;
  const auto tool = [&](const char* name) {
    auto* b = Make<TButton>(this, pnlInputTools, name, x, 4, 90, 25);
    // Each button is 90 pixels wide with a gap of 4, so the five start at 4, 98, 192, 286 and 380.
    x += 94;
    return b;
  };
  btnBetolt = tool("btnBetolt");
  btnExport = tool("btnExport");
  btnParameterek = tool("btnParameterek");
  btnUndo = tool("btnUndo");
  btnRedo = tool("btnRedo");

  // The check page: the mode of the active panel, the table and the splits.
  pnlCheckTools = Make<TPanel>(this, tsOszlopEll, "pnlCheckTools", 0, 0, kWindowWidth, kToolHeight);
  pnlCheckTools->SetAlign(TAlign::alTop);
  pnlCheckTools->SetBevelOuter(TBevelCut::bvNone);
  pnlCheckTools->SetCaption("");
  tcmbAbrMod = Make<TComboBox>(this, pnlCheckTools, "tcmbAbrMod", 4, 5, 170, 22);
  tcmbAbrMod->SetStyle(TComboBoxStyle::csDropDownList);
  btnTablazat = Make<TButton>(this, pnlCheckTools, "btnTablazat", 180, 4, 80, 25);
  btnAbrazolasDialogus = Make<TButton>(this, pnlCheckTools, "btnAbrazolasDialogus", 890, 4, 105, 25);
  btnVizszintes = Make<TButton>(this, pnlCheckTools, "btnVizszintes", 596, 4, 95, 25);
  btnFuggoleges = Make<TButton>(this, pnlCheckTools, "btnFuggoleges", 694, 4, 95, 25);
  btnMegszuntet = Make<TButton>(this, pnlCheckTools, "btnMegszuntet", 792, 4, 95, 25);
  // The scales of the active panel's mode, disabled until a panel with scales is shown.
  const auto scaleBox = [this](const char* label, const char* name, int x, int32_t caption, int32_t hint) {
    auto* l = Make<TLabel>(this, pnlCheckTools, label, x, 9, 14, 16);
    l->SetCaption(ProgramText(caption));
    auto* e = Make<TTmrSpinEdit>(this, pnlCheckTools, name, x + 16, 5, 52, 22);
    e->SetEditType(edtFloatP);
    e->SetIncFloat(kScaleStep);
    // The box itself accepts 0, so that a value such as 0.5 can be typed from its first digit;
    // ScaleBoxUpdate then turns down a 0 that is left in it.
    e->MinValueF = 0;
    e->MaxValueF = kScaleMax;
    e->SetValueFmt("0.##");
    e->SetValue(1);
    e->UpdateOnButtons = true;
    e->SetWaitingTime(2000);
    e->SetHint(ProgramText(hint));
    e->SetShowHint(true);
    e->SetEnabled(false);
    return std::pair{l, e};
  };
  std::tie(lblH, tseH) = scaleBox("lblH", "tseH", 266, kTextScaleH, kTextScaleHHint);
  std::tie(lblV, tseV) = scaleBox("lblV", "tseV", 340, kTextScaleV, kTextScaleVHint);
  tseH->OnUpdate = [this](TObject*) { ScaleBoxUpdate(tseH, true); };
  tseV->OnUpdate = [this](TObject*) { ScaleBoxUpdate(tseV, false); };
  // The axial-force level of the active panel's My-Mz contour.
  lblmN = Make<TLabelMertek>(this, pnlCheckTools, "lblmN", 416, 9, 50, 16);
  tmrcmbN = Make<TTmrCombo>(this, pnlCheckTools, "tmrcmbN", 470, 5, 120, 22);
  tmrcmbN->SetStyle(TComboBoxStyle::csDropDownList);
  lblmN->MoveSisterRunTime = false;
  lblmN->SetSister(tmrcmbN);
  lblmN->SetMertek(GetQuantityObject(kForceQuantity));
  lblmN->SetCaption(ProgramText(kTextNLevel));

  // Actions.
  const auto action = [this](const char* name, int32_t text, std::function<void()> run) {
    auto* a = new TAction(this);
    a->SetName(name);
    // A text number of 0 means no caption, as LaterCaption gives for a name it doesn't know.
    if (text > 0) a->SetCaption(ProgramText(text));
    a->OnExecute = [run](TObject*) { run(); };
    return a;
  };
  acBetolt = action("acBetolt", kTextLoad, [this] { acBetoltExecute(); });
  acExport = action("acExport", kTextSave, [this] { acExportExecute(); });
  acParameterek = action("acParameterek", kTextParameters, [this] { acParameterekExecute(); });
  acNewVas = action("acNewVas", kTextNewReinforcement, [this] { acNewVasExecute(); });
  acUndo = action("acUndo", kTextUndo, [this] { acUndoExecute(); });
  acRedo = action("acRedo", kTextRedo, [this] { acRedoExecute(); });
  acTablazat = action("acTablazat", kTextTable, [this] { acTablazatExecute(); });
  acKoordinata = action("acKoordinata", kTextCoordinates, [this] {
    // The handler turns the check mark over itself and then shows or hides the coordinate window
    // to match, so the mark is the state the window follows.
    acKoordinata->SetChecked(!acKoordinata->Checked());
    SetCoordWindowShown(acKoordinata->Checked());
  });
  acAbrazolasDialogus = action("acAbrazolasDialogus", kTextDisplayDialog, [this] { acAbrazolasDialogusExecute(); });
  acVizszintesFelosztas = action("acVizszintesFelosztas", kTextSplitHorizontally, [this] {
    // A split that was refused, as when the desktop is busy, changes nothing, so the states are
    // left alone.
    if (ResultDesktop->SplitActive(false)) UpdateActionStates();
  });
  acFuggolegesFelosztas = action("acFuggolegesFelosztas", kTextSplitVertically, [this] {
    if (ResultDesktop->SplitActive(true)) UpdateActionStates();
  });
  acAblakMegszuntetes = action("acAblakMegszuntetes", kTextClosePanel, [this] {
    if (ResultDesktop->CloseActive()) UpdateActionStates();
  });
  acMegsem = action("acMegsem", kTextCancel, [this] {
    if (TaskManager) TaskManager->CancelCurrent();
    UpdateActionStates();
  });
  for (const char* name : kLaterActionNames) {
    // The empty handler is a placeholder: the picture and information list actions get theirs
    // further down. All these actions must be in LaterActions before InstallPictureActions and
    // BuildMenus run, because both look them up by name.
    auto* a = action(name, LaterCaption(name), [] {});
    a->SetEnabled(false);
    LaterActions.push_back(a);
  }
  InstallPictureActions();
  // The information lists' actions: the section list is shown at first.
  acVBOKmtInfo = LaterAction("acVBOKmtInfo");
  acVBOInfo = LaterAction("acVBOInfo");
  acVBOKmtInfo->SetChecked(true);
  acVBOKmtInfo->OnExecute = [this](TObject*) {
    acVBOKmtInfo->SetChecked(!acVBOKmtInfo->Checked());
    UpdateInfoLists();
  };
  acVBOInfo->OnExecute = [this](TObject*) {
    acVBOInfo->SetChecked(!acVBOInfo->Checked());
    UpdateInfoLists();
  };
  // The menus take their captions and states from the actions, so the actions must exist by now.
  // The view items stay without an action until BindViewActions gives them those of a panel.
  BuildMenus();
  btnExport->SetAction(acExport);
  btnParameterek->SetAction(acParameterek);
  btnUndo->SetAction(acUndo);
  btnRedo->SetAction(acRedo);
  btnTablazat->SetAction(acTablazat);
  btnKoordinata->SetAction(acKoordinata);
  btnAbrazolasDialogus->SetAction(acAbrazolasDialogus);
  btnVizszintes->SetAction(acVizszintesFelosztas);
  btnFuggoleges->SetAction(acFuggolegesFelosztas);
  btnMegszuntet->SetAction(acAblakMegszuntetes);
  btnBetolt->SetAction(acBetolt);

  // The section panel on a plain desktop, the result desktop beside it.
  SectionDesktop = new TKorvTaskDesktop(this, tsVasalasMegad);
  SectionDesktop->SetBounds(0, kToolHeight, kWindowWidth - 8, kWindowHeight - kBottomHeight - kToolHeight - 30);
  SectionDesktop->SetAlign(TAlign::alClient);
  SectionDesktop->SetMultiPanel(false);
  SectionDesktop->Create();
  SectionPanel = new TVBOEllTaskPanel(this, SectionDesktop, this);
  SectionPanel->Create();
  SectionDesktop->AddPanel(SectionPanel);
  // This desktop creates and owns the check driver, which is why CheckDriver can give nothing
  // before this point.
  ResultDesktop = new TVBOMultiTaskDesktop(this, tsOszlopEll, this, VBOCheckProgress);
  ResultDesktop->SetBounds(0, kToolHeight, kWindowWidth - 8, kWindowHeight - kBottomHeight - kToolHeight - 30);
  ResultDesktop->SetAlign(TAlign::alClient);
  ResultDesktop->Create();

  // The program's coordinate window steps aside while this window is open;
  // the window's own takes its place over the panels.
  savedKoord_ = ::CoordWindow;
  // Both globals are kept here and put back by the destructor, so the main window finds its own
  // coordinate window and constraint again.
  savedConstraint_ = ::ProgramConstraint;
  if (savedKoord_) {
    // The sender need not be a form. The cast then gives null, and neither hiding here nor showing
    // again in the destructor takes place.
    savedKoordForm_ = dynamic_cast<TForm*>(savedKoord_->Sender);
    savedKoordVisible_ = savedKoordForm_ && savedKoordForm_->Visible();
    if (savedKoordForm_) savedKoordForm_->SetVisible(false);
  }
  Koord = new TVBOKoord(this, this);
  Koord->SetParent(this);
  // The coordinate window works over both pages, so it is given the section panel and the result
  // desktop before its fields are set up.
  Koord->SectionPanel = SectionPanel;
  Koord->Results = ResultDesktop;
  Koord->InitFields();
  Koord->SetVisible(false);
  Koord->OnHiddenInSectionMode = [this] { acKoordinata->SetChecked(false); };
  CreateInfoLists();
  CoverUpkeep = std::make_unique<TVBOCoverUpkeep>(*this);
  BarTools = std::make_unique<TVBOEllBarTools>(*this);
  // The boxes' values reach the bars and the cover region.
  BarTools->OnDiameterApplied = [this](double metres) {
    // On the check page a new diameter is ignored, as is a new cover below: the bars may change on
    // the input page alone, or the shown results would no longer belong to them.
    if (metres > 0 && !CheckPageActive()) CoverUpkeep->ApplyDiameter(metres);
  };
  BarTools->OnCoverApplied = [this](double cover) {
    if (cover > 0 && !CheckPageActive()) CoverUpkeep->CoverChanged(cover);
  };
  CoverValue = [this] {
    // Read each time it is asked for, so the cover region follows the box. The default stands in
    // while the box holds no positive value and also once the destructor has ended the bar tools.
    const double c = BarTools ? BarTools->Cover() : 0;
    return c > 0 ? c : kVBOEllDefaultCover;
  };

  tcmbAbrMod->OnChange = [this](TObject*) {
    const int i = tcmbAbrMod->ItemIndex();
    if (i < 0 || !ResultDesktop->ActiveResultPanel()) return;
    // What the boxes hold stays with the old mode, also a value typed but
    // not yet taken.
    TVBOEllMultiTaskPanel* p = ResultDesktop->ActiveResultPanel();
    // Starts from the panel's own scales and replaces them with what an enabled box holds. A box
    // with 0 leaves the panel's scale, one with 60 gives 50, and the disabled boxes of a mode
    // without scales are not read, as they may show the values of another mode.
    double h = p->GetScaleH(p->GetMode()), v = p->GetScaleV(p->GetMode());
    if (tseH->Enabled() && tseH->Value() > 0) h = std::min(tseH->Value(), kScaleMax);
    if (tseV->Enabled() && tseV->Value() > 0) v = std::min(tseV->Value(), kScaleMax);
    // The combo index is the mode number itself, because FormCreate adds the mode names in mode
    // order from 0.
    ResultDesktop->ChooseMode(uint8_t(i), h, v);
    UpdateActionStates();
    UpdateInfoLists();
  };
  tmrcmbN->OnChange = [this](TObject*) { LevelChosen(); };
  // Whatever PageChanging refuses keeps the old page, so the checks on saving and on valid results
  // can't be passed by clicking a tab.
  VBOKorvPageCtrl->OnChanging = [this](TObject*, bool& allow) { allow = PageChanging(); };
  VBOKorvPageCtrl->OnChange = [this](TObject*) { PageChanged(); };
  OnShow = [this](TObject* sender) {
    TfrmDefault::FormShow(sender);
    FormShow();
  };
  OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](TObject* sender, TCloseAction& action) {
    TfrmDefault::FormClose(sender, action);
    FormClose();
  };
  FormCreate();
}

TfrmVBOEll::~TfrmVBOEll() {
  // Cleared only if it still points here, so a window opened later keeps its place.
  if (CurrentWindow == this) CurrentWindow = nullptr;
  // The editor's tasks end while the panels and the coordinate window are still here.
  BarTools.reset();
  if (Koord) {
    // Freed by hand ahead of the window's other components, so that it is gone before the
    // program's own coordinate window is put back below.
    Koord->Free();
    Koord = nullptr;
  }
  // The program's coordinate window is current again, as it was shown.
  ::CoordWindow = savedKoord_;
  ::ProgramConstraint = savedConstraint_;
  if (savedKoordForm_) savedKoordForm_->SetVisible(savedKoordVisible_);
}

void TfrmVBOEll::FormCreate() {
  SetFormNumber(kVBOEllFormNumber);
  HelpContext = kVBOEllHelpContext;
  // The caption names the model's design code.
  SetCaption(ProgramText(kTextCheckPage) + (Model ? " - " + CodeLongName(Model->GetDesignCode()) : std::string()));
  btnOK->SetCaption(ProgramText(kTextOK));
  btnCancel->SetCaption(ProgramText(kTextCancel));
  tsVasalasMegad->SetCaption(ProgramText(kTextInputPage));
  tsOszlopEll->SetCaption(ProgramText(kTextCheckPage));
  // The mode names are consecutive program texts, and adding them in order makes combo index and
  // mode number the same; tcmbAbrMod's handler and ShowPanelControls both depend on it.
  for (int32_t m = 0; m < kVBOModeCount; ++m) tcmbAbrMod->Items()->Add(ProgramText(kVBOModeNameText + m));
  // The view settings are a working copy for as long as the window lives; FormClose writes them
  // back to the model.
  if (Model) Session->Data.Settings = Model->ViewSettingsB;
  Session->LoadCrossSection(0);
  Session->LoadColumnSection(0);
  VBOKorvPageCtrl->SetActivePage(tsVasalasMegad);
  UpdateActionStates();
}

void TfrmVBOEll::FormShow() {
  // The member is taken once: showing the window again (after a dialog
  // hid it) keeps the work in it.
  if (loaded_) return;
  // Set before the loading starts, so that a second show event leaves everything below alone.
  loaded_ = true;
  TVBOEllSession& s = *Session;
  s.Length = Length;
  // Takes length and sections from the member when one was given. Without a member, or when it
  // can't be taken, the caller's fields are used as they were set before showing.
  if (Line > 0 && s.TakeLine(Line)) {
    Length = s.Length;
    CallerSection = s.CallerSection;
    CallerColumnSection = s.CallerColumnSection;
  }
  // The column section the selected members share stands for all of them;
  // members of different ones share none, and the window starts a new one.
  if (SelectionColumnSection >= 0)
    CallerColumnSection = s.ColumnSectionFits(SelectionColumnSection) ? SelectionColumnSection : 0;
  // The cross-section is loaded first, since the bars of the column section are then judged
  // against it in AfterLoad.
  s.LoadCrossSection(CallerSection);
  s.LoadColumnSection(CallerColumnSection);
  s.CheckColumnParameters();
  // The bars are judged on the section, but the cover box keeps its value instead of taking the
  // cover of the loaded bars.
  AfterLoad(true, false);
  // Must follow the load and the bar check: what they did is the starting state. A step left here
  // would make CanUndo true and bring up the save question before the user has changed anything.
  s.ClearUndo();
  VBOKorvPageCtrl->SetActivePage(tsVasalasMegad);
  SectionDesktop->SetVisible(true);
  ResultDesktop->SetVisible(false);
  BindViewActions(SectionPanel);
  ReloadView();
  // The bar tools start once the section and its view are in place; FormClose is their counterpart
  // and stops them.
  BarTools->Start();
  UpdateActionStates();
  if (ResultInfo) ResultInfo->SetVisible(false);
  // Filled before they are placed, because PlaceInfoLists needs the width of both lists and the
  // height and visibility of the section list.
  UpdateInfoLists();
  PlaceInfoLists(false);
}

void TfrmVBOEll::AfterShow() {
  // A cross-section without a column section starts a new reinforcement,
  // once: showing the window again after a dialog keeps the work in it.
  if (!newStarted_ && Session->Data.CrossSectionIndex > 0 && Session->Data.ColumnSectionIndex == 0) {
    // Set before the call, which opens the parameter dialog: should the window be shown again
    // because of it, a second new reinforcement isn't started.
    newStarted_ = true;
    StartNewReinforcement();
  }
  if (SectionPanel) SectionPanel->SetFocus();
}

void TfrmVBOEll::ReloadView() {
  // The box is computed anew first, so that the redraw and the zoom to the full view that follow
  // work with the section just loaded.
  Session->Data.UpdateSectionBox();
  SectionPanel->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeExtents, kVBOChangePickPolygons}));
  SectionPanel->ZoomAll();
}

void TfrmVBOEll::InvalidateSection() {
  // A redraw is enough here: the outline of the cross-section hasn't changed, so its extents and
  // outline polygons stay as they are and the user's zoom is kept.
  SectionPanel->Invalidate(VBOChanges({kVBOChangeRedraw}));
  // The bars changed: the reinforcement ratio with them.
  UpdateSectionInfo();
}

// Brings the cover region in line with newly loaded sections. A loaded column section passes true
// twice, the first show judges the bars without touching the cover box, and a cross-section loaded
// alone does neither. The order counts: bars that don't fit go first, so they can't set the cover,
// and the region is built last from the final value.
void TfrmVBOEll::AfterLoad(bool judgeBars, bool coverFromBars) {
  if (!CoverUpkeep) return;
  if (judgeBars) CoverUpkeep->RemoveInadmissibleBars();
  if (coverFromBars && BarTools) {
    // Without a positive cover, for example when no bars are left to measure, the box keeps its
    // value.
    const double c = CoverUpkeep->CoverOfBars();
    if (c > 0) BarTools->lblmBetonfedes->SetValueExt(c);
  }
  if (Session->Data.CrossSectionIndex > 0) CoverUpkeep->CalcBetonfedesPolyList(CoverValue ? CoverValue() : kVBOEllDefaultCover);
}

// --- the link of the panels ---

TEUCinoutdrw* TfrmVBOEll::CheckDriver() { return ResultDesktop ? ResultDesktop->Driver.get() : nullptr; }

// Null until the first check makes the table, and again after FormClose has freed it, so a diagram
// must be able to draw without rows.
const TSwapVRIge* TfrmVBOEll::ForceRows() { return Table ? &Table->Table->Rows : nullptr; }

TfrmKoord* TfrmVBOEll::CoordWindow() { return Koord; }

const TDBSzabvanyObj* TfrmVBOEll::DesignCode() { return Model ? &Model->DesignCode() : nullptr; }

void TfrmVBOEll::SetCheckPageEnabled(bool enabled) { tsOszlopEll->SetEnabled(enabled); }

// Shows a panel's mode, scales and level. Each value is written only when it differs from what the
// control holds, so a control already in step is left alone.
void TfrmVBOEll::ShowPanelControls(const TVBOPanelControls& c) {
  if (tcmbAbrMod->ItemIndex() != c.Mode) tcmbAbrMod->SetItemIndex(c.Mode);
  // Modes without scales keep the last values in the disabled boxes.
  const bool scales = c.ScalesEnabled && CheckPageActive();
  for (TControl* box : {static_cast<TControl*>(tseH), static_cast<TControl*>(tseV), static_cast<TControl*>(lblH),
                        static_cast<TControl*>(lblV)})
    box->SetEnabled(scales);
  if (c.ScalesEnabled) {
    if (tseH->Value() != c.H) tseH->SetValue(c.H);
    if (tseV->Value() != c.V) tseV->SetValue(c.V);
  }
  // The level can be chosen only with valid results, even in the mode that has levels.
  tmrcmbN->SetEnabled(c.LevelEnabled && Session->Data.ResultsValid);
  if (c.LevelEnabled && c.Level != tmrcmbN->ItemIndex()) tmrcmbN->SetItemIndex(c.Level);
}

void TfrmVBOEll::SetCoordWindowShown(bool show) {
  if (show) {
    // Placed before it is shown, so it appears at its default position each time it is switched
    // on.
    Koord->PlaceDefaultColumn();
    Koord->Show();
    Koord->BringToFront();
  } else {
    Koord->Hide();
  }
}

// Takes a value from one of the scale boxes into the active panel. Values outside the range are
// put right in the box itself, so box and panel agree afterwards. Outside the check page, or in a
// mode without scales, the box has nothing to act on.
void TfrmVBOEll::ScaleBoxUpdate(TTmrSpinEdit* box, bool horizontal) {
  TVBOEllMultiTaskPanel* p = ResultDesktop->ActiveResultPanel();
  if (!p || !CheckPageActive() || !VBOModeHasScales(p->GetMode())) return;
  const double old = horizontal ? p->GetScaleH(p->GetMode()) : p->GetScaleV(p->GetMode());
  double value = box->Value();
  // A scale of 0 would fold the diagram into a line: the box takes the
  // panel's scale back.
  if (!(value > 0)) {
    // The negated test also catches a value that is not a number, which a plain comparison with 0
    // would let through.
    box->SetValue(old);
    return;
  }
  if (value > kScaleMax) {
    value = kScaleMax;
    box->SetValue(value);
  }
  // The focus returns to the panel even when the value is the same as before, so the user can go
  // on working in the view after confirming.
  if (p->CanFocus()) p->SetFocus();
  // Compared after the limit was applied: with a scale of 50, typing 60 puts 50 back in the box
  // and stops here without a redraw.
  if (value == old) return;
  if (horizontal)
    ResultDesktop->ApplyScaleH(value);
  else
    ResultDesktop->ApplyScaleV(value);
}

// Builds the main menu and the panels' pop-up from the same actions, so that enabling, checking or
// renaming an action shows in both at once.
void TfrmVBOEll::BuildMenus() {
  const auto item = [this](TMenuItem* parent, const std::string& caption, TAction* action) {
    auto* m = new TMenuItem(this);
    // The action goes in first because it brings its own caption; a caption given here then
    // replaces it, and an empty one leaves the action's.
    if (action) m->SetAction(action);
    if (!caption.empty()) m->SetCaption(caption);
    parent->Add(m);
    return m;
  };
  const auto separator = [&](TMenuItem* parent) { item(parent, "-", nullptr); };
  const auto viewItems = [&](TMenuItem* parent) {
    // Called once for the View menu and once for the pop-up, so viewItems_ holds the six items
    // twice: 0 to 5 belong to the menu and 6 to 11 to the pop-up.
    for (const TViewItem& v : kViewItems) viewItems_.push_back(item(parent, ShortCaption(v.Text), nullptr));
  };
  MainMenu = new TMainMenu(this);
  MainMenu->SetName("MainMenu");
  TMenuItem* file = item(MainMenu->Items(), ProgramText(kTextFileMenu), nullptr);
  for (TAction* a : {acNewVas, acBetolt, acExport, LaterAction("acNyomtat"), LaterAction("acDokFoto")}) item(file, "", a);
  TMenuItem* edit = item(MainMenu->Items(), ProgramText(kTextEditMenu), nullptr);
  item(edit, "", acUndo);
  item(edit, "", acRedo);
  separator(edit);
  item(edit, "", LaterAction("acSelectAll"));
  item(edit, "", LaterAction("acCopy"));
  separator(edit);
  for (const char* name : {"acKoordEsBetonfedes", "acKiosztas", "acKorKiosztas"}) item(edit, "", LaterAction(name));
  separator(edit);
  item(edit, "", LaterAction("acDeleteSelected"));
  viewItems(item(MainMenu->Items(), ProgramText(kTextViewMenu), nullptr));
  TMenuItem* windows = item(MainMenu->Items(), ProgramText(kTextWindowMenu), nullptr);
  item(windows, "", LaterAction("acVBOKmtInfo"));
  item(windows, "", LaterAction("acVBOInfo"));
  item(windows, "", acKoordinata);
  separator(windows);
  item(windows, "", acVizszintesFelosztas);
  item(windows, "", acFuggolegesFelosztas);
  item(windows, "", acAblakMegszuntetes);

  EllPopup = new TPopupMenu(this);
  EllPopup->SetName("EllPopup");
  TMenuItem* popup = EllPopup->Items();
  item(popup, "", acMegsem);
  separator(popup);
  item(popup, "", acUndo);
  item(popup, "", acRedo);
  item(popup, "", LaterAction("acSelectAll"));
  separator(popup);
  viewItems(popup);
  separator(popup);
  item(popup, ProgramText(kTextDeleteSelected), LaterAction("acDeleteSelected"));
  separator(popup);
  item(popup, ProgramText(kTextDisplayDialog), acAbrazolasDialogus);
  EllPopup->OnPopup = [this](TObject*) {
    // The states are brought up to date as the pop-up opens, chiefly for Cancel, which depends on
    // the task running at that moment. Hiding separators comes second, as it depends on which
    // items are left visible.
    UpdateActionStates();
    HideRedundantSeparators(EllPopup);
  };
  HideRedundantSeparators(MainMenu);
  // Set once it has its items, so that the bar takes its height.
  SetMenu(MainMenu);
}

// Points the view items of both menus at the actions of one panel. It must be called whenever
// another panel takes over, as on a page change, or the items would go on zooming the former one.
void TfrmVBOEll::BindViewActions(TTaskPanel* panel) {
  if (!panel) return;
  const size_t n = std::size(kViewItems);
  for (size_t i = 0; i < viewItems_.size(); ++i) {
    TMenuItem* m = viewItems_[i];
    // The remainder maps both sets of items to the same table: item 8, the third of the pop-up,
    // gives 8 % 6 = 2, the full view. The caption is set again afterwards because the action
    // brings its own.
    m->SetAction(panel->ButtonActions[kViewItems[i % n].Button]);
    m->SetCaption(ShortCaption(kViewItems[i % n].Text));
  }
}

// Finds one of the actions made from kLaterActionNames. Callers use the result without testing it,
// so a name asked for must stand in that table.
TAction* TfrmVBOEll::LaterAction(const std::string& name) const {
  for (TAction* a : LaterActions)
    if (a->Name() == name) return a;
  return nullptr;
}

// Passes a level chosen in the combo on to the driver. A choice is dropped when no level is
// selected or the active panel isn't in the My-Mz mode, the only one that uses it.
void TfrmVBOEll::LevelChosen() {
  TVBOEllMultiTaskPanel* p = ResultDesktop->ActiveResultPanel();
  const int i = tmrcmbN->ItemIndex();
  if (!p || i < 0 || p->GetMode() != kVBOModeMyMz) return;
  // The index goes over counted from 0, while the driver counts its levels from 1: the first entry
  // is index 0 and level 1.
  ChooseColumnLevel(*ResultDesktop, i);
}

bool TfrmVBOEll::acAbrazolasDialogusExecute() {
  if (!CheckPageActive()) return false;
  // The dialog gets the check as a function, so it can have results calculated when they are
  // missing or out of date.
  const bool ok = ExecuteColumnDisplayDialog(*ResultDesktop, Session->Data.ResultsValid, Session->CanCheck(),
                                             [this] { return RunCheck(); }, tmrcmbN, this);
  // Done whether or not the dialog was accepted, so the controls match the panel in either case.
  if (TVBOEllMultiTaskPanel* p = ResultDesktop->ActiveResultPanel()) p->SyncControls();
  UpdateActionStates();
  UpdateInfoLists();
  return ok;
}

// --- pages ---

bool TfrmVBOEll::CheckPageActive() const { return VBOKorvPageCtrl->ActivePage() == tsOszlopEll; }

// Decides whether the page may change, while the old page is still the active one. Going back to
// the input page is always allowed. Going to the check page needs, in this order, saved changes,
// sections that can be checked and valid results; the first that is missing keeps the input page.
bool TfrmVBOEll::PageChanging() {
  if (CheckPageActive()) {
    Session->Data.CheckPage = false;
    // The places are stored before the switch, under the page being left, and PlaceInfoLists puts
    // them back on the next visit.
    StoreInfoPlaces(true);
    return true;
  }
  // Unsaved changes are saved first: only Yes (or nothing to ask) goes on.
  bool goOn = true;
  // Stricter than loading or starting anew: there, No drops the changes and goes on, while here No
  // gives mrNo and the page stays, so a check never starts from unsaved changes.
  if (CloseQ(true, goOn, vckCheckPage) != mrYes || !goOn) return false;
  Session->Columns.SelectAll(false);
  if (!Session->CanCheck()) {
    ShowError(ProgramText(kTextError) + "|" + ProgramText(kTextNeedsSections));
    return false;
  }
  // Results still valid are used again, so going back and forth without an edit costs no new
  // calculation.
  if (!Session->Data.ResultsValid && !RunCheck()) return false;
  Session->Data.CheckPage = true;
  StoreInfoPlaces(false);
  return true;
}

// Adapts the window to the page now shown: which desktop is visible, which panel the view actions
// serve and which lists appear.
void TfrmVBOEll::PageChanged() {
  const bool check = CheckPageActive();
  Session->Data.CheckPage = check;
  SectionDesktop->SetVisible(!check);
  ResultDesktop->SetVisible(check);
  if (check) {
    // The bounds of the scene come first, since the results may be new and each panel is zoomed to
    // its full view below.
    ResultDesktop->SetAllSceneBounds();
    // Panels are counted from 1 up to and including PanelCount.
    for (int32_t i = 1; i <= ResultDesktop->PanelCount(); ++i) {
      TVBOEllMultiTaskPanel* p = ResultDesktop->ResultPanel(i);
      p->SetMode(p->GetMode());
      p->ZoomAll();
    }
    ResultDesktop->InvalidateAll(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint, kVBOChangePickPolygons}));
    if (TVBOEllMultiTaskPanel* p = ResultDesktop->ActiveResultPanel()) {
      p->SyncControls();
      BindViewActions(p);
    }
  } else {
    // The section panel was hidden meanwhile and is drawn again on the way back.
    InvalidateSection();
    BindViewActions(SectionPanel);
  }
  if (BarTools) BarTools->PageChanged();
  UpdateActionStates();
  // The lists go where they were on this page; hiding one on the way is
  // not the user's closing it.
  pageChanging_ = true;
  PlaceInfoLists(check);
  UpdateInfoLists();
  pageChanging_ = false;
}

// Opens the check page from code by the same steps as a click on its tab: ask, switch, adapt. The
// result is read from the page control, and a refusal has changed no page.
bool TfrmVBOEll::ShowCheckPage() {
  if (CheckPageActive()) return true;
  if (!PageChanging()) return false;
  VBOKorvPageCtrl->SetActivePage(tsOszlopEll);
  PageChanged();
  return CheckPageActive();
}

bool TfrmVBOEll::ShowInputPage() {
  if (!CheckPageActive()) return true;
  // The answer isn't needed, because leaving the check page is always allowed; the call is made
  // for what it stores on the way.
  PageChanging();
  VBOKorvPageCtrl->SetActivePage(tsVasalasMegad);
  PageChanged();
  return !CheckPageActive();
}

// --- the check run ---

bool TfrmVBOEll::RunCheck() {
  // Cleared at the start, so an error text found after the run belongs to this run.
  CheckError.clear();
  TVBOEllSession& s = *Session;
  if (!Model || !s.CanCheck()) {
    CheckError = ProgramText(kTextNeedsSections);
    ShowError(ProgramText(kTextError) + "|" + CheckError);
    return false;
  }
  TEUCinoutdrw& d = *ResultDesktop->Driver;
  if (!Table) {
    // The result case the views show; the first load case when none is shown.
    TColumnResultCase rc = ActiveColumnResultCase();
    // Mode 0 with no case selected would leave the table without a load case, so case 1 is taken;
    // the other modes keep what they have.
    if (rc.Mode == 0 && rc.CaseId <= 0) rc.CaseId = 1;
    // Under the Romanian code the table shows each row per end, and the
    // user gives the code values.
    if (Model->GetDesignCode() == kSTASDesignCode)
      Table = NewForm<TfrmSTASVasTabla>(this, *Model, rc);
    else
      Table = NewForm<TfrmVasTabla>(this, *Model, rc);
  }
  // The table is made by the first run and kept for the later ones until the window closes, so the
  // section name, which may have changed since, is set again each time.
  Table->Table->SectionName = s.Columns.GetName(1);
  const TColumnCheckSubject subject = CheckSubject();
  const TColumnCheckOutcome outcome = ExecuteColumnCheck(d, ResultDesktop, Table->Table.get(), subject, lblmN, tmrcmbN);
  // Stored, and the lists updated, before the failure is handled: after a failed run the result
  // list must not go on showing the former results.
  s.Data.ResultsValid = outcome.Valid;
  UpdateInfoLists();
  if (!outcome.Valid) {
    CheckError = outcome.Error.empty() ? ProgramText(kTextCheckFailed) : outcome.Error;
    // The message appears here only for a failure that has a text but no counted errors. In the
    // other cases the text is kept in CheckError without a box.
    if (outcome.ErrorCount == 0 && !outcome.Error.empty()) ShowError(ProgramText(kTextCheckFailed) + "|" + CheckError);
    return false;
  }
  // Lets the table have a single row checked again when it changes. The handler outlives this run,
  // so it asks for the driver and the validity of the results at each call instead of relying on
  // their state now.
  Table->OnRowEvent = [this](TfrmVasTabla* table, int32_t row) {
    TColumnCheckPart part = table->Table->Rows.GetCheckPart(row);
    if (TEUCinoutdrw* driver = CheckDriver(); driver && Session->Data.ResultsValid) {
      // The row's check part is a copy: the driver fills it in, and it must be put back into the
      // table for the result to be seen.
      driver->CheckForceRow(part);
      table->Table->Rows.PutCheckPart(row, part);
    }
    return 0;
  };
  return true;
}

// --- closing ---

int32_t TfrmVBOEll::CloseQ(bool fromCloseQuery, bool& goOn, int32_t kind) {
  // The caller learns two things: goOn says whether to proceed, and the return value what was
  // answered. With nothing to undo that is true and mrYes without a question; No gives true and
  // mrNo; Cancel, or a save that was broken off, gives false and mrCancel.
  goOn = true;
  TVBOEllSession& s = *Session;
  // True just for a real close with the OK button, the one way that may assign the section to
  // members. Loading, starting anew and going to the check page never do.
  const bool withOk = fromCloseQuery && kind == vckClose && ModalResult() == mrOk;
  // Asks whether to give the missing parameters now. Yes opens their dialog, No goes on without
  // them and Cancel stops the whole operation through goOn.
  const auto askParameters = [&]() {
    const int a = Application->MessageBox(ProgramText(kTextNoStirrups), ProgramText(kTextError), MB_YESNOCANCEL);
    if (a == IDCANCEL) goOn = false;
    else if (a == IDYES) acParameterekExecute();
    return a;
  };
  // Asked on OK even when nothing was changed, since the section could be assigned without its
  // parameters.
  if (withOk && !s.ParametersGiven()) {
    askParameters();
    if (!goOn) return mrYes;
  }
  int32_t answer = mrYes;
  bool assign = true;
  if (s.CanUndo()) {
    const int32_t title = kind == vckClose       ? kTextClosingTitle
                          : kind == vckNew       ? kTextNewTitle
                          : kind == vckCheckPage ? kTextToCheckTitle
                                                 : kTextLoadingTitle;
    const int a = Application->MessageBox(ProgramText(kTextSaveQuestion), ProgramText(title), MB_YESNOCANCEL);
    answer = a == IDYES ? mrYes : a == IDNO ? mrNo : mrCancel;
    if (answer == mrCancel) {
      goOn = false;
      return answer;
    }
    if (answer == mrYes) {
      // Any answer but Yes leaves here with no assignment: Cancel gives up the operation, while No
      // still saves the section under its name.
      if (!s.ParametersGiven() && askParameters() != IDYES) {
        if (!goOn) return mrCancel;
        assign = false;  // saved without parameters: nothing is assigned
      }
      // A cancelled save keeps the window open and the page unchanged.
      if (!acExportExecute()) {
        goOn = false;
        return mrCancel;
      }
      // After saving in order to close, the results are no longer kept as valid; for the other
      // kinds they stay as they were.
      s.Data.ResultsValid = s.Data.ResultsValid && kind != vckClose;
    } else {
      assign = false;  // the changes are dropped: nothing is written
    }
  }
  // Only OK assigns the column section; Esc and the close box write nothing.
  if (withOk && goOn && assign && !assigned_) {
    s.AssignToSelectedMembers();
    // Marked as done so that a further query during the same close doesn't assign a second time.
    assigned_ = true;
  }
  return answer;
}

void TfrmVBOEll::FormCloseQuery(bool& canClose) {
  // Each attempt to close starts afresh: if an earlier one was cancelled, the next OK can assign
  // again.
  assigned_ = false;
  CloseQ(true, canClose, vckClose);
}

void TfrmVBOEll::FormClose() {
  if (BarTools) BarTools->Stop();
  // The view settings are written back however the window was closed, as they aren't part of the
  // reinforcement the user saves or drops.
  if (Model) Model->ViewSettingsB = Session->Data.Settings;
  if (Table) {
    Table->Free();
    // Cleared as well as freed, because ForceRows and RunCheck tell by the null that there is no
    // table.
    Table = nullptr;
  }
}

// --- actions ---

bool TfrmVBOEll::acExportExecute() {
  TVBOEllSession& s = *Session;
  TVBOKmtList* stored = Model ? ModelColumnSections(*Model) : nullptr;
  if (!stored) return false;
  // Both values go into the dialog as the present choice and come back as the user's. SaveInto
  // runs only after the dialog was accepted, and a false result makes CloseQ stop what it was
  // asked for.
  int32_t target = s.Data.ColumnSectionIndex;
  std::string name = s.Columns.GetName(1);
  // A function set in Dialogs takes the place of the built-in dialog, so the window can be run
  // without user input; loading and the parameters work the same way.
  const bool ok = Dialogs.SaveAs ? Dialogs.SaveAs(target, name) : RunColumnSaveDialog(*stored, target, name, this);
  if (!ok || !s.SaveInto(target, name)) return false;
  UpdateActionStates();
  return true;
}

bool TfrmVBOEll::acParameterekExecute() {
  TVBOEllSession& s = *Session;
  // The dialog edits copies, so cancelling it leaves the session as it was.
  TColumnParamBlock p = s.Params();
  TLineRCParamRec line = s.LineParams;
  double length = s.Length;
  const bool ok = Dialogs.Parameters ? Dialogs.Parameters(p, line, length)
                                     : RunColumnParameterDialog(Model ? &Model->DesignCode() : nullptr, p, line,
                                                                length, this);
  if (!ok) return false;
  // The parameters go in as a named step that undo can take back. The line parameters and the
  // length below are set directly.
  s.SetParams(p, ProgramText(kTextParametersStep));
  // Just these three are taken over from the edited copy. CheckSubject passes them on as the two
  // buckling values and the column count, together with the length.
  s.LineParams.Param32 = line.Param32;
  s.LineParams.Param36 = line.Param36;
  s.LineParams.Param40 = line.Param40;
  s.Length = length;
  UpdateActionStates();
  UpdateInfoLists();
  return true;
}

bool TfrmVBOEll::acBetoltExecute() {
  TVBOEllSession& s = *Session;
  TVBOKmtList* stored = Model ? ModelColumnSections(*Model) : nullptr;
  // Loading is limited to the input page, because the results on the check page belong to the
  // present sections.
  if (!stored || CheckPageActive()) return false;
  TColumnLoadChoice choice;
  const bool ok = Dialogs.Load ? Dialogs.Load(choice)
                               : RunColumnLoadDialog(Model->Sections(), *stored, s.Data.CrossSectionIndex,
                                                     s.Data.ColumnSectionIndex, choice, this);
  if (!ok) return false;
  if (choice.LoadColumnSection) {
    bool goOn = true;
    // The return value is left aside: both Yes and No allow the loading, and goOn alone tells of a
    // cancel.
    CloseQ(false, goOn, vckLoad);
    if (!goOn) return false;
  }
  // When both are chosen the cross-section goes first, so the new bars meet the section they are
  // to lie on.
  if (choice.LoadCrossSection) s.LoadCrossSection(choice.CrossSection);
  if (choice.LoadColumnSection) {
    s.LoadColumnSection(choice.ColumnSection);
    s.CheckColumnParameters();
  }
  // A cross-section alone: the former bars are not judged on it (a new
  // reinforcement follows). A column section: the cover box takes the
  // smallest clear cover of its bars.
  if (choice.LoadCrossSection || choice.LoadColumnSection) AfterLoad(choice.LoadColumnSection, choice.LoadColumnSection);
  // Comes after AfterLoad, so that bars removed there don't remain as a step; what was loaded is
  // the new starting state.
  if (choice.LoadColumnSection) s.ClearUndo();
  ReloadView();
  // A cross-section alone starts a new reinforcement on it (the bars of
  // the former one cannot lie on it).
  if (choice.LoadCrossSection && !choice.LoadColumnSection) StartNewReinforcement();
  UpdateActionStates();
  UpdateInfoLists();
  return true;
}

bool TfrmVBOEll::acNewVasExecute() {
  // A new reinforcement needs a cross-section to lie on, and index 0 stands for none.
  if (CheckPageActive() || Session->Data.CrossSectionIndex <= 0) return false;
  bool goOn = true;
  CloseQ(false, goOn, vckNew);
  if (!goOn) return false;
  StartNewReinforcement();
  return true;
}

// Replaces the bars with an empty column section and asks for its parameters. It doesn't ask about
// unsaved changes, so a caller that may lose some, such as acNewVasExecute, must do that first.
void TfrmVBOEll::StartNewReinforcement() {
  TVBOEllSession& s = *Session;
  s.LoadColumnSection(0);
  s.CheckColumnParameters();
  // Cleared before the dialog opens, so the steps of the former reinforcement can't be undone into
  // the new one, even if the dialog is cancelled.
  s.ClearUndo();
  InvalidateSection();
  UpdateActionStates();
  // The new section's parameters are asked at once; they are its start,
  // not a step to undo.
  acParameterekExecute();
  // Drops the step that SetParams recorded when the dialog was accepted; closing straight
  // afterwards then brings up no save question.
  s.ClearUndo();
  UpdateActionStates();
  UpdateInfoLists();
}

void TfrmVBOEll::acUndoExecute() {
  // Undo is called only on the input page, and the window is refreshed only when a step was really
  // taken back.
  if (CheckPageActive() || !Session->Undo()) return;
  InvalidateSection();
  UpdateActionStates();
}

void TfrmVBOEll::acRedoExecute() {
  if (CheckPageActive() || !Session->Redo()) return;
  InvalidateSection();
  UpdateActionStates();
}

void TfrmVBOEll::acTablazatExecute() {
  if (!Table || !Session->Data.ResultsValid) return;
  Table->SetCaption(Session->Columns.GetName(1));
  // The table may have been edited, so after OK the diagrams that mark its rows are drawn again.
  // The bounds are set first, as rows with larger forces may need more room.
  if (Table->ShowModal() == mrOk && CheckPageActive()) {
    ResultDesktop->SetAllSceneBounds();
    ResultDesktop->InvalidateAll(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  }
}

// Works out again what is enabled from the page, the session and the running tools. It keeps no
// state of its own, so it may be called at any time and after any change.
void TfrmVBOEll::UpdateActionStates() {
  const bool input = !CheckPageActive();
  const TVBOEllSession& s = *Session;
  acBetolt->SetEnabled(input && Model);
  acExport->SetEnabled(input && s.Data.CrossSectionIndex > 0 && Model);
  acParameterek->SetEnabled(input);
  acNewVas->SetEnabled(input && s.Data.CrossSectionIndex > 0);
  // Undo waits while a bar tool runs.
  const bool undoOffered = !BarTools || BarTools->UndoOffered;
  acUndo->SetEnabled(input && undoOffered && s.CanUndo());
  acRedo->SetEnabled(input && undoOffered && s.CanRedo());
  for (bool redo : {false, true}) {
    TAction* a = redo ? acRedo : acUndo;
    // A disabled action counts as having no step and shows the plain caption, so while a bar tool
    // runs no step name is offered. The hint carries the full name where the caption is cut.
    const std::string name = a->Enabled() ? s.StepName(redo) : std::string();
    a->SetCaption(StepCaption(redo, name));
    a->SetHint(name.empty() ? ProgramText(redo ? kTextRedoPlain : kTextUndoPlain) : name);
  }
  acTablazat->SetEnabled(s.Data.ResultsValid && Table != nullptr);
  for (TAction* a : {acVizszintesFelosztas, acFuggolegesFelosztas, acAblakMegszuntetes}) a->SetEnabled(!input);
  tcmbAbrMod->SetEnabled(!input);
  acAbrazolasDialogus->SetEnabled(!input && s.CanCheck());
  // The coordinates mean something where the section is shown.
  const int32_t mode = input || !ResultDesktop->ActiveResultPanel() ? int32_t(kVBOModeSection)
                                                                    : int32_t(ResultDesktop->ActiveResultPanel()->GetMode());
  // The input page counts as section mode, so coordinates are offered there and in the two result
  // modes that have section coordinates.
  acKoordinata->SetEnabled(mode == kVBOModeSection || mode == kVBOModeEccentricity);
  if (!acKoordinata->Enabled() && Koord->Visible()) Koord->Hide();
  tsOszlopEll->SetEnabled(s.CanCheck());
  // First all are switched off, then the groups that have a handler switch their own on again:
  // pictures, lists and bar tools. The order must stay, or this loop would undo their work.
  for (TAction* a : LaterActions) a->SetEnabled(false);
  UpdatePictureActions();
  // The section list needs a cross-section, the result list valid results
  // on the check page.
  acVBOKmtInfo->SetEnabled(CrossSectionNamed());
  acVBOInfo->SetEnabled(!input && s.Data.ResultsValid);
  if (BarTools) BarTools->UpdateActions();
  // A tool changed the bars: the reinforcement ratio shown follows.
  if (s.Columns.Revision() != infoRevision_) UpdateSectionInfo();
  // The scale boxes follow the active result panel; nothing to scale on the input page.
  TVBOEllMultiTaskPanel* active = input ? nullptr : ResultDesktop->ActiveResultPanel();
  // Read from the panel itself, so the boxes are right even when no panel has reported its
  // controls through ShowPanelControls.
  const bool scales = active && VBOModeHasScales(active->GetMode());
  for (TControl* c : {static_cast<TControl*>(tseH), static_cast<TControl*>(tseV), static_cast<TControl*>(lblH),
                      static_cast<TControl*>(lblV)})
    c->SetEnabled(scales);
  // Cancel is offered while the current task takes it.
  TTaskObj* task = TaskManager ? TaskManager->CurrentTask : nullptr;
  // The task states in its options whether it can be cancelled; without a running task the item is
  // disabled and, by the next step, hidden from the pop-up.
  acMegsem->SetEnabled(task && (task->GetOptions() & kTaskOptionCancel) != 0);
  acMegsem->SetVisible(acMegsem->Enabled());
}

// --- pictures ---

void TfrmVBOEll::InstallPictureActions() {
  constexpr int32_t kTextPhoto = 1566, kTextPhotoHint = 403;
  // The picture context is built when the action runs, so it describes the page and panel shown at
  // that moment and not those at start-up.
  LaterAction("acCopy")->OnExecute = [this](TObject*) { VBOCopyToClipboard(VBOPictureContextOf(*this)); };
  TAction* photo = LaterAction("acDokFoto");
  photo->SetCaption(ProgramText(kTextPhoto));
  // By the VCL convention the part before the bar is the short hint at the pointer, and the part
  // after it the long one for the status line.
  photo->SetHint(ProgramText(kTextPhoto) + "|" + ProgramText(kTextPhotoHint));
  photo->OnExecute = [this](TObject*) { VBOSavePictureFile(VBOPictureContextOf(*this)); };
  LaterAction("acNyomtat")->OnExecute = [this](TObject*) { VBOPrintDrawing(VBOPictureContextOf(*this), this); };
}

void TfrmVBOEll::UpdatePictureActions() {
  LaterAction("acCopy")->SetEnabled(true);
  LaterAction("acDokFoto")->SetEnabled(Model != nullptr);
  LaterAction("acNyomtat")->SetEnabled(true);
}

// Gives the visible lists that belong on a panel's picture, the section list first and the result
// list over it. A section panel gets the first alone, and without a panel there are none.
std::vector<TfrmInfoListForm*> TfrmVBOEll::PictureInfoLists(TTaskPanel* panel) const {
  std::vector<TfrmInfoListForm*> lists;
  if (!panel) return lists;
  const bool sectionPanel = panel == SectionPanel;
  if (SectionInfo && SectionInfo->Visible()) lists.push_back(SectionInfo);
  if (!sectionPanel && ResultInfo && ResultInfo->Visible()) lists.push_back(ResultInfo);
  return lists;
}

// Goes through screen coordinates because the panel sits several parents deep, while the lists are
// placed directly in the window.
TPoint TfrmVBOEll::PanelOrigin(TTaskPanel* panel) const {
  return ScreenToClient(panel->ClientToScreen(TPoint{0, 0}));
}

void TfrmVBOEll::CopyInfoLists(TTaskPanel* panel, TBitmap& picture) {
  if (!panel) return;
  const TPoint o = PanelOrigin(panel);
  for (TfrmInfoListForm* list : PictureInfoLists(panel)) {
    // A list may have no picture to give and is then left out. The others land where they stand
    // over the panel: a list at (700, 64) over a panel at (0, 60) is drawn at (700, 4).
    std::unique_ptr<TBitmap> image = list->Picture();
    if (image) picture.Canvas().Draw(list->Left() - o.x, list->Top() - o.y, *image);
  }
}

void TfrmVBOEll::DrawInfoLists(TTaskPanel* panel, TPaintDevice& device) {
  auto* p = dynamic_cast<TVBOPanelBase*>(panel);
  if (!p) return;
  const std::vector<TfrmInfoListForm*> lists = PictureInfoLists(panel);
  // Tested before painting begins, so a device isn't opened for nothing.
  if (lists.empty()) return;
  const TPoint o = PanelOrigin(panel);
  device.BeginPaint();
  // Ends the painting on every way out, also when drawing one of the lists throws.
  TScopeExit painted{[&device] { device.EndPaint(); }};
  for (TfrmInfoListForm* list : lists) {
    // The list needs the panel's own screen device and origin to carry its place over to the
    // target device at that one's resolution.
    list->Device = p->GdiDevice();
    list->OriginX = o.x;
    list->OriginY = o.y;
    list->DrawOnDevice(&device, device.DpiX);
  }
}

// --- the information lists ---

TColumnCheckSubject TfrmVBOEll::CheckSubject() const {
  // The subject points into the session and the model instead of copying them, so it must not be
  // kept beyond the call it was made for.
  TVBOEllSession& s = *Session;
  TColumnCheckSubject subject;
  subject.Model = Model;
  subject.Sections = &s.Sections;
  subject.Columns = &s.Columns;
  // The working copy of the section is entry 1 of the session's lists, whatever number it has in
  // the model.
  subject.SectionIndex = 1;
  subject.BucklingY = s.LineParams.Param32;
  subject.BucklingZ = s.LineParams.Param36;
  subject.Length = s.Length;
  subject.NCol = s.LineParams.Param40;
  return subject;
}

bool TfrmVBOEll::CrossSectionNamed() const {
  TSzelvenyRec rec{};
  // A section without a name counts as none, so both a missing record and an empty one leave the
  // section list off.
  return Session->Sections.GetSection(1, rec) && !rec.Name.Get().empty();
}

// Makes both lists as children of the window, tied to its top right corner. Closing one just hides
// it, so it can be shown again with its action.
void TfrmVBOEll::CreateInfoLists() {
  SectionInfo = NewForm<TfrmVBOKmtInfoList>(this, Model);
  SectionInfo->SetParent(this);
  SectionInfo->SetAnchors(akTop | akRight);
  SectionInfo->SetCaption(ProgramText(kTextSectionInfo));
  SectionInfo->OnBtnClose = [this](TObject*) {
    SectionInfo->Hide();
    acVBOKmtInfo->SetChecked(false);
  };
  ResultInfo = NewForm<TfrmVBOInfoList>(this, Model);
  ResultInfo->SetParent(this);
  ResultInfo->SetAnchors(akTop | akRight);
  ResultInfo->SetCaption(ProgramText(kTextResultInfo));
  ResultInfo->OnBtnClose = [this](TObject*) {
    ResultInfo->Hide();
    // Goes through a method of its own, as this list may also be hidden because the page changes
    // or the results are no longer valid.
    ResultInfoClosed();
  };
  ResultInfo->SetVisible(false);
}

void TfrmVBOEll::ResultInfoClosed() {
  // Comes first, so that the test below sees whether the action is enabled now. The mark is taken
  // off only when the user closed a list that could be shown; otherwise it stays, and the list
  // returns with the next valid results.
  UpdateActionStates();
  if (!pageChanging_ && acVBOInfo->Enabled() && acVBOInfo->Checked()) acVBOInfo->SetChecked(false);
}

namespace {
// A list anchored at its right keeps its right edge when its new lines
// change its width.
void KeepRightEdge(TControl& list, const std::function<void()>& refill) {
  // A list at 700 with a width of 200 ends at 900; if its new lines make it 260 wide, it moves to
  // 640 and still ends there.
  const int32_t right = list.Left() + list.Width();
  refill();
  list.SetLeft(right - list.Width());
}
}  // namespace

void TfrmVBOEll::UpdateSectionInfo() {
  if (!SectionInfo) return;
  // Noted even if the list stays hidden, so UpdateActionStates doesn't call again until the bars
  // have changed once more.
  infoRevision_ = Session->Columns.Revision();
  const bool shown = CrossSectionNamed() && acVBOKmtInfo->Checked();
  if (!shown) {
    SectionInfo->SetVisible(false);
    return;
  }
  TColumnSectionInfo info{};
  // What cannot be gathered stays zero; the list shows the rest.
  try {
    BuildColumnSectionInfo(CheckSubject(), info);
  } catch (const std::exception&) {
  }
  // Filled while the size may still change and shown afterwards, so it appears with its final
  // width and place.
  KeepRightEdge(*SectionInfo, [&] { SectionInfo->SetData(info); });
  SectionInfo->SetVisible(true);
  SectionInfo->BringToFront();
}

void TfrmVBOEll::UpdateResultInfo() {
  if (!ResultInfo) return;
  // Set here as well as in UpdateActionStates, because RunCheck changes the validity and updates
  // the lists without going through that method.
  acVBOInfo->SetEnabled(CheckPageActive() && Session->Data.ResultsValid);
  const bool shown = acVBOInfo->Enabled() && acVBOInfo->Checked();
  if (!shown) {
    ResultInfo->SetVisible(false);
    return;
  }
  TVBOEllMultiTaskPanel* p = ResultDesktop->ActiveResultPanel();
  TColumnResultInfo info{};
  // The lines depend on the mode of the active panel, which is why a change of mode also updates
  // the lists; without a panel mode 0 is used.
  BuildColumnResultInfo(*ResultDesktop->Driver, CheckSubject(), Session->Data.ResultsValid,
                        p ? int32_t(p->GetMode()) : 0, info);
  KeepRightEdge(*ResultInfo, [&] { ResultInfo->SetData(info); });
  ResultInfo->SetVisible(true);
  ResultInfo->BringToFront();
}

void TfrmVBOEll::UpdateInfoLists() {
  UpdateSectionInfo();
  UpdateResultInfo();
}

// Remembers where both lists stand, separately for the input page (0) and the check page (1). In
// each pair the section list comes first and the result list second.
void TfrmVBOEll::StoreInfoPlaces(bool checkPage) {
  if (!SectionInfo || !ResultInfo) return;
  const size_t page = checkPage ? 1 : 0;
  infoPlaces_[page][0] = TPoint{SectionInfo->Left(), SectionInfo->Top()};
  infoPlaces_[page][1] = TPoint{ResultInfo->Left(), ResultInfo->Top()};
  infoPlaced_[page] = true;
}

void TfrmVBOEll::PlaceInfoLists(bool checkPage) {
  if (!SectionInfo || !ResultInfo) return;
  const size_t page = checkPage ? 1 : 0;
  // On a later visit the stored places are used and the present sizes kept, as the content may
  // have changed meanwhile.
  if (infoPlaced_[page]) {
    SectionInfo->SetBounds(infoPlaces_[page][0].x, infoPlaces_[page][0].y, SectionInfo->Width(), SectionInfo->Height());
    ResultInfo->SetBounds(infoPlaces_[page][1].x, infoPlaces_[page][1].y, ResultInfo->Width(), ResultInfo->Height());
    return;
  }
  // At first the top-right corner of the page's panels, the result list
  // below the section list.
  TControl* desktop = checkPage ? static_cast<TControl*>(ResultDesktop) : static_cast<TControl*>(SectionDesktop);
  const TPoint corner = ScreenToClient(desktop->ClientToScreen(TPoint{0, 0}));
  const int32_t top = corner.y;
  // With the panels starting at 4 and 992 wide, the right edge is 4 + 992 - 4 = 992, and a list
  // 200 wide starts at 792.
  const int32_t right = corner.x + desktop->Width() - kInfoInset;
  SectionInfo->SetBounds(right - SectionInfo->Width(), top + kInfoInset, SectionInfo->Width(), SectionInfo->Height());
  // With the section list at 64 and 150 high, the result list goes to 64 + 150 + 4 = 218. If the
  // section list is hidden, it takes the top place itself.
  const int32_t below = SectionInfo->Visible() ? SectionInfo->Top() + SectionInfo->Height() + kInfoInset : top + kInfoInset;
  ResultInfo->SetBounds(right - ResultInfo->Width(), below, ResultInfo->Width(), ResultInfo->Height());
}

// --- the opener ---

int32_t ShowColumnCheckWindow(TKorvDataBase* model, int32_t line, int32_t selectionColumnSection) {
  auto* w = NewForm<TfrmVBOEll>(nullptr, model);
  // Both fields must be set before the window is shown, because FormShow reads them once and
  // doesn't look again. A negative selection leaves the member's own column section in force.
  w->Line = line;
  w->SelectionColumnSection = selectionColumnSection;
  // Kept in a variable, since the window is freed before the result is returned.
  const int32_t result = w->ShowModal();
  w->Free();
  return result;
}
