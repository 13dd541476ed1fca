#include "design/rcbeam/ui/frGerEll.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "design/rcbeam/beam/BeamParams.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/GerInfoList.h"
#include "design/rcbeam/ui/VirtualViewPort.h"
#include "design/rcbeam/ui/frGerAbr.h"
#include "design/rcbeam/ui/frGerParam.h"
#include "design/rcbeam/ui/frGerTam.h"
#include "design/rcbeam/ui/tskGerEll.h"
#include "design/rcbeam/ui/frmGerVasTabla.h"
#include "foundation/gui/UiProcs.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/devWMF.h"
#include "loads/data/DesignCodeTable.h"
#include "model/AutoSaveTimer.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBErrorList.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "reports/SaveDrawing.h"
#include "results/texts/TextContext.h"
#include "tables/model/TableHooks.h"
#include "foundation/stores/SwapFile.h"
#include "ui/controls/KvComp00.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// Program texts of the window.
constexpr int32_t kGerTextCaption = 4907, kGerTextOK = 220, kGerTextCancel = 221;
constexpr int32_t kGerTextErrorTitle = 1538, kGerTextNoChain = 1539, kGerTextNoChainHelp = 1540;
constexpr int32_t kGerTextEccentricTitle = 3211, kGerTextEccentric = 4927, kGerTextEccentricHow = 4928;
constexpr int32_t kGerTextSelect = 291, kGerTextService = 342, kGerTextParameters = 4866, kGerTextTable = 4923;
constexpr int32_t kGerTextSummary = 4924, kGerTextDisplay = 4446, kGerTextCopy = 1479, kGerTextCopyHint = 1480;
constexpr int32_t kGerTextPhoto = 1566, kGerTextPhotoHint = 403, kGerTextPrint = 287, kGerTextSelectAll = 1513;
// The View menu takes the main window's wording of its Display menu.
constexpr int32_t kGerTextFileMenu = 1345, kGerTextViewMenu = 2374, kGerTextEditMenu = 1356;
constexpr int32_t kGerTextWindowMenu = 1382, kGerTextInfoList = 4405, kGerTextPopupCopy = 4421;
constexpr int32_t kGerTextMakingPicture = 3996, kGerTextOwner = 650, kGerTextCreator = 3841, kGerTextModel = 3843;
// "The picture could not be saved: %s"
constexpr int32_t kGerTextPictureNotSaved = 48060;

// The model's error list of the beam design's warnings.
constexpr int32_t kBeamDesignErrorList = 20007;

// The window's placement number and help context.
constexpr int32_t kGerFormNumber = 86;
constexpr int32_t kGerHelpContext = 284;

constexpr int32_t kGerWindowWidth = 1000, kGerWindowHeight = 660, kGerTopHeight = 32, kGerBottomHeight = 40;

// The view items of the menus, in menu order (zoom in, zoom out, whole view,
// pan, view undo, view redo), with the panel's action each runs.
struct TGerViewItem {
  int32_t Text;
  TPanelButton Button;
};
constexpr TGerViewItem kGerViewItems[] = {{1378, pbKind1}, {1380, pbKind2}, {1367, pbFit},
                                          {863, pbKind4},  {377, pbUndo},   {378, pbRedo}};

// The task option that offers Cancel.
constexpr uint8_t kGerTaskOptionCancel = 0x01;

// The tools built in their own modules (the tables, the settings dialogs and
// the support selection), made here by name and bound by those modules.
struct TGerLater {
  const char* Name;
  int32_t Hint;
};
constexpr TGerLater kGerLaterActions[] = {
    {"acTablazat", kGerTextTable},
    {"acTablazatKivonat", kGerTextSummary}, {"acAbrazolas", kGerTextDisplay},
    {"acSzerviz", kGerTextService},   {"acKijeloles", kGerTextSelect},
    {"acSelectAll", kGerTextSelectAll},
};

// The picture's line widths (millimetres) of pens 1, 2, 3 and 5, and the
// output flag the picture's device goes without.
constexpr struct {
  int32_t Pen;
  double Width;
} kGerPictureLineWidths[] = {{1, 0.15}, {2, 0.3}, {3, 0.5}, {5, 0.075}};
constexpr uint8_t kGerPictureClearedFlag = 8;

// The list of the parameters lies this many pixels inside the panel's top
// right corner.
constexpr int32_t kGerInfoListInset = 4;

// What a list drawn over the picture may change on the device, put back
// afterwards.
class TGerDeviceState {
 public:
  explicit TGerDeviceState(TPaintDevice& d)
      : d_(d), alignH_(d.TextAlignH), alignV_(d.TextAlignV), viewport_(d.CurrentViewport), style_(d.CurrentStyle) {
    font_.Assign(d.Font);
    pen_.Assign(d.Pen);
    brush_.Assign(d.Brush);
  }
  ~TGerDeviceState() {
    d_.Font.Assign(font_);
    d_.Brush.Assign(brush_);
    if (style_ > 0 && style_ <= d_.StyleCount()) d_.SelectStyle(style_);
    d_.Pen.Assign(pen_);
    d_.SetTextAlign(alignH_, alignV_);
    if (viewport_ > 0) d_.SelectViewport(viewport_);
  }
  TGerDeviceState(const TGerDeviceState&) = delete;
  TGerDeviceState& operator=(const TGerDeviceState&) = delete;

 private:
  TPaintDevice& d_;
  TFont font_;
  TPen pen_;
  TBrush brush_;
  int32_t alignH_, alignV_, viewport_, style_;
};

// The picture's owner, as the picture files of the program name it.
constexpr const char* kGerPictureOwner = "Oltrix Kft.";
constexpr int32_t kGerMajorVersion = 7;

std::string GerBeforeBar(const std::string& t) { return t.substr(0, t.find('|')); }

std::string GerNoMarks(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&') continue;
    out += s[i];
  }
  return out;
}

// The program's progress bar while the picture is made, closed in every case.
class TGerProgressShown {
 public:
  explicit TGerProgressShown(const std::string& caption) {
    if (ProcessBar) ProcessBar->Start(caption, false, 0);
  }
  ~TGerProgressShown() {
    if (ProcessBar) ProcessBar->Finish();
    // The picture was drawn in the colours of printed output.
    ApplyColorScheme(0, 0);
  }
  TGerProgressShown(const TGerProgressShown&) = delete;
  TGerProgressShown& operator=(const TGerProgressShown&) = delete;
};

// A checked format of a text of the tables; the text alone when it does not
// take the argument.
std::string GerFormat(int32_t text, const std::string& arg) {
  const std::string t = ProgramText(text);
  try {
    return FormatTextArgs(t, {arg});
  } catch (const std::exception&) {
    return t;
  }
}

TfrmGerEll* CurrentGerEll = nullptr;

// The cases the chain is loaded for: those of the active view when it shows
// static results, else every case of the linear static results.
TBeamChainView GerChainView() {
  TBeamChainView view;
  view.AnalysisKind = 1;
  view.CaseKind = 1;
  if (TTextContext* c = TextContext()) {
    const TTextViewState v = c->ViewState();
    if (v.AnalysisKind == 1 || v.AnalysisKind == 2) {
      view.AnalysisKind = v.AnalysisKind;
      view.CaseKind = v.EnvelopeKind;
      view.CaseId = v.AnalysisKind == 1 ? v.CaseId : v.ResultNumber;
    }
  }
  return view;
}

// The dialog page of the model's code for the drawing: 0 Hungarian,
// 1 Romanian, 2 Eurocode.
int32_t GerDrawingCode(const TKorvDataBase* model) {
  if (!model) return 2;
  switch (GerParamPageOfCode(uint8_t(model->GetDesignCode()))) {
    case gpHungarian: return 0;
    case gpRomanian: return 1;
    default: return 2;
  }
}

}  // namespace

TfrmGerEll* GerEllWindow() { return CurrentGerEll; }

TGerPictureSize GerPictureSize(int32_t panelWidth, int32_t panelHeight, double dpiX, double dpiY) {
  const double pw = std::max(1, panelWidth), ph = std::max(1, panelHeight);
  const double w = 190.0 / 25.4 * (dpiX > 0 ? dpiX : 96.0);
  const double h = 277.0 / 25.4 * (dpiY > 0 ? dpiY : 96.0);
  TGerPictureSize r;
  r.Scale = std::min(h / ph, w / pw);
  // Rounding to the nearest, halves to the even one (the default mode).
  r.Width = std::max(1, int32_t(std::nearbyint(pw * r.Scale - 0.5)));
  r.Height = std::max(1, int32_t(std::nearbyint(ph * r.Scale - 0.5)));
  return r;
}

TfrmGerEll::TfrmGerEll(TComponent* AOwner, TKorvDataBase* model) : TfrmDefault(AOwner), Model(model) {
  CurrentGerEll = this;
  SetName("frmGerEll");
  SetClientWidth(kGerWindowWidth);
  SetClientHeight(kGerWindowHeight);
  KeyPreview = true;

  const auto panel = [this](const char* name, TAlign align, int32_t y, int32_t h) {
    auto* p = new TPanel(this);
    p->SetName(name);
    p->SetParent(this);
    p->SetBounds(0, y, kGerWindowWidth, h);
    p->SetAlign(align);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetCaption("");
    return p;
  };
  pnlTop = panel("pnlTop", TAlign::alTop, 0, kGerTopHeight);
  pnlAlso = panel("pnlAlso", TAlign::alBottom, kGerWindowHeight - kGerBottomHeight, kGerBottomHeight);
  const auto button = [this](const char* name, int32_t x, int32_t w) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(pnlAlso);
    b->SetBounds(x, 8, w, 25);
    return b;
  };
  btnOK = button("btnOK", kGerWindowWidth - 196, 88);
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  btnCancel = button("btnCancel", kGerWindowWidth - 100, 88);
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;

  // The speed buttons of the top row: images only.
  int32_t x = 4;
  const auto speed = [&](const char* name) {
    auto* b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(pnlTop);
    b->SetBounds(x, 3, 26, 26);
    b->SetFlat(true);
    x += 28;
    return b;
  };
  btnGerPara = speed("btnGerPara");
  btnCopy = speed("btnCopy");
  btnNyomtat = speed("btnNyomtat");
  btnDokFoto = speed("btnDokFoto");
  x += 8;
  btnTablazat = speed("btnTablazat");
  btnTablazatKivonat = speed("btnTablazatKivonat");
  btnAbrazolas = speed("btnAbrazolas");
  btnSzerviz = speed("btnSzerviz");
  x += 8;
  btnTeljes = speed("btnTeljes");
  btnNagyit = speed("btnNagyit");
  btnKicsinyit = speed("btnKicsinyit");
  btnMozgat = speed("btnMozgat");
  btnViewUndo = speed("btnViewUndo");
  btnViewRedo = speed("btnViewRedo");
  for (TSpeedButton* b : {btnNagyit, btnKicsinyit, btnMozgat}) {
    b->SetGroupIndex(1);
    b->AllowAllUp = true;
  }

  // The panel on a desktop of its own, filling the window.
  Desktop = new TKorvTaskDesktop(this, this);
  Desktop->SetBounds(0, kGerTopHeight, kGerWindowWidth, kGerWindowHeight - kGerTopHeight - kGerBottomHeight);
  Desktop->SetAlign(TAlign::alClient);
  Desktop->SetMultiPanel(false);
  Desktop->Create();
  Panel = new TGerEllTaskPanel(this, Desktop, this);
  Panel->Create();
  Desktop->AddPanel(Panel);

  BuildActions();
  BuildMenus();

  OnShow = [this](TObject* sender) {
    TfrmDefault::FormShow(sender);
    FormShow();
  };
  OnCloseQuery = [](TObject*, bool& canClose) { canClose = true; };
  OnClose = [this](TObject* sender, TCloseAction& action) {
    TfrmDefault::FormClose(sender, action);
    FormClose();
  };
  // A window that fails to come into being leaves no reference behind.
  try {
    FormCreate();
  } catch (...) {
    if (CurrentGerEll == this) CurrentGerEll = nullptr;
    ::CoordWindow = savedKoord_;
    ::ProgramConstraint = savedConstraint_;
    if (savedKoordForm_) savedKoordForm_->SetVisible(savedKoordVisible_);
    throw;
  }
}

TfrmGerEll::~TfrmGerEll() {
  if (CurrentGerEll == this) CurrentGerEll = nullptr;
  // The panel outlives the window's own members (the form frees it last):
  // it paints nothing of them any more.
  if (Panel) Panel->Window = nullptr;
  Generator.reset();
  if (Koord) {
    Koord->Free();
    Koord = nullptr;
  }
  // The program's coordinate window is current again, as it was shown.
  ::CoordWindow = savedKoord_;
  ::ProgramConstraint = savedConstraint_;
  if (savedKoordForm_) savedKoordForm_->SetVisible(savedKoordVisible_);
}

void TfrmGerEll::BuildActions() {
  const auto action = [this](const char* name, const std::string& caption, const std::string& hint) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetCaption(caption);
    a->SetHint(hint);
    return a;
  };
  const std::string paramHint = ProgramText(kGerTextParameters);
  acGerPara = action("acGerPara", GerBeforeBar(paramHint), paramHint);
  acGerPara->OnExecute = [this](TObject*) { acGerParaExecute(); };
  const std::string copy = GerNoMarks(ProgramText(kGerTextCopy));
  acCopy = action("acCopy", copy, copy + "|" + ProgramText(kGerTextCopyHint));
  acCopy->SetImageIndex(7);
  acCopy->OnExecute = [this](TObject*) { acCopyExecute(); };
  const std::string print = ProgramText(kGerTextPrint);
  acNyomtat = action("acNyomtat", GerNoMarks(GerBeforeBar(print)), print);
  acNyomtat->SetImageIndex(3);
  acNyomtat->OnExecute = [this](TObject*) { acNyomtatExecute(); };
  // The report has no control of its own in the window.
  acDok = action("acDok", std::string(), std::string());
  acDok->OnExecute = [this](TObject*) { acDokExecute(); };
  const std::string photo = ProgramText(kGerTextPhoto);
  acDokFoto = action("acDokFoto", GerNoMarks(GerBeforeBar(photo)), photo + "|" + ProgramText(kGerTextPhotoHint));
  acDokFoto->OnExecute = [this](TObject*) { acDokFotoExecute(); };
  acMegsem = action("acMegsem", ProgramText(kGerTextCancel), ProgramText(kGerTextCancel));
  acMegsem->OnExecute = [this](TObject*) {
    if (TaskManager) TaskManager->CancelCurrent();
    UpdateActionStates();
  };
  for (const TGerLater& l : kGerLaterActions) {
    const std::string hint = l.Hint > 0 ? ProgramText(l.Hint) : std::string();
    TAction* a = action(l.Name, GerNoMarks(GerBeforeBar(hint)), hint);
    a->SetEnabled(false);
    a->OnExecute = [](TObject*) {};
    LaterActions.push_back(a);
  }
  BindSupportActions();
  BindTableActions();
  TAction* selectAll = LaterAction("acSelectAll");
  selectAll->SetImageIndex(28);
  selectAll->Tag = 4;

  BindSettingsActions();

  btnGerPara->SetAction(acGerPara);
  btnCopy->SetAction(acCopy);
  btnNyomtat->SetAction(acNyomtat);
  btnDokFoto->SetAction(acDokFoto);
  btnTablazat->SetAction(LaterAction("acTablazat"));
  btnTablazatKivonat->SetAction(LaterAction("acTablazatKivonat"));
  btnAbrazolas->SetAction(LaterAction("acAbrazolas"));
  btnSzerviz->SetAction(LaterAction("acSzerviz"));
  // The view buttons run the panel's view actions.
  struct TGerViewButton {
    TSpeedButton* Button;
    TPanelButton Kind;
    int32_t Text;
  };
  const TGerViewButton views[] = {{btnTeljes, pbFit, 1367},     {btnNagyit, pbKind1, 1378}, {btnKicsinyit, pbKind2, 1380},
                                  {btnMozgat, pbKind4, 863},    {btnViewUndo, pbUndo, 377}, {btnViewRedo, pbRedo, 378}};
  for (const TGerViewButton& v : views) {
    if (TAction* a = Panel->ButtonActions[v.Kind]) v.Button->SetAction(a);
    v.Button->SetCaption(GerBeforeBar(ProgramText(v.Text)));
    v.Button->SetHint(ProgramText(v.Text));
  }
  // The program has no pictures for these buttons: they show the short
  // wording of their action, each as wide as its text.
  int32_t left = 4, top = 3;
  const std::pair<TSpeedButton*, int32_t> row[] = {
      {btnGerPara, 0},   {btnCopy, 0},         {btnNyomtat, 0},      {btnDokFoto, 0},  {btnTablazat, 8},
      {btnTablazatKivonat, 0}, {btnAbrazolas, 0}, {btnSzerviz, 0},  {btnTeljes, 8},   {btnNagyit, 0},
      {btnKicsinyit, 0}, {btnMozgat, 0},       {btnViewUndo, 0},     {btnViewRedo, 0}};
  for (const auto& [b, gap] : row) {
    std::string caption = GerNoMarks(GerBeforeBar(b->Caption()));
    if (caption.empty()) caption = GerNoMarks(GerBeforeBar(b->Hint()));
    b->SetCaption(caption);
    b->SetShowHint(true);
    left += gap;
    const int32_t width = std::max(26, int32_t(caption.size()) * 6 + 12);
    // A button that would leave the window starts a second row.
    if (left + width > kGerWindowWidth - 4) {
      left = 4;
      top += kGerTopHeight - 2;
    }
    b->SetBounds(left, top, width, 26);
    left += width + 2;
  }
  pnlTop->SetHeight(top + kGerTopHeight - 3);
}

TAction* TfrmGerEll::LaterAction(const std::string& name) const {
  for (TAction* a : LaterActions)
    if (a->Name() == name) return a;
  return nullptr;
}

void TfrmGerEll::BuildMenus() {
  const auto item = [this](TMenuItem* parent, const std::string& caption, TAction* action, const char* name) {
    auto* m = new TMenuItem(this);
    if (name) m->SetName(name);
    if (action) m->SetAction(action);
    if (!caption.empty()) m->SetCaption(caption);
    parent->Add(m);
    return m;
  };
  const auto separator = [&](TMenuItem* parent) { item(parent, "-", nullptr, nullptr); };
  const auto viewItems = [&](TMenuItem* parent) {
    for (const TGerViewItem& v : kGerViewItems) {
      TMenuItem* m = item(parent, "", Panel->ButtonActions[v.Button], nullptr);
      m->SetCaption(GerBeforeBar(ProgramText(v.Text)));
      viewItems_.push_back(m);
    }
  };
  MainMenu = new TMainMenu(this);
  MainMenu->SetName("MainMenu");
  TMenuItem* file = item(MainMenu->Items(), ProgramText(kGerTextFileMenu), nullptr, "mnFajl");
  item(file, GerBeforeBar(ProgramText(kGerTextPrint)), acNyomtat, "mnNyomtat");
  item(file, "", acDokFoto, nullptr);
  TMenuItem* view = item(MainMenu->Items(), ProgramText(kGerTextViewMenu), nullptr, "mnMegjelenites");
  viewItems(view);
  separator(view);
  item(view, "", LaterAction("acAbrazolas"), nullptr);
  item(view, "", LaterAction("acSzerviz"), nullptr);
  TMenuItem* edit = item(MainMenu->Items(), ProgramText(kGerTextEditMenu), nullptr, "mnSzerkeszt");
  item(edit, GerNoMarks(ProgramText(kGerTextCopy)), acCopy, "mnMasol");
  separator(edit);
  item(edit, "", acGerPara, nullptr);
  item(edit, "", LaterAction("acKijeloles"), nullptr);
  item(edit, GerNoMarks(ProgramText(kGerTextSelectAll)), LaterAction("acSelectAll"), nullptr);
  separator(edit);
  item(edit, "", LaterAction("acTablazat"), nullptr);
  item(edit, "", LaterAction("acTablazatKivonat"), nullptr);
  mnAblakok = item(MainMenu->Items(), ProgramText(kGerTextWindowMenu), nullptr, "mnAblakok");
  mnAblakok->OnClick = [this](TObject*) { mnAblakokClick(); };
  miGerInfo = item(mnAblakok, ProgramText(kGerTextInfoList), nullptr, "miGerInfo");
  miGerInfo->OnClick = [this](TObject*) { miGerInfoClick(); };
  // Nothing to show before the parameters were given.
  miGerInfo->SetEnabled(false);

  GerendaPopup = new TPopupMenu(this);
  GerendaPopup->SetName("GerendaPopup");
  TMenuItem* popup = GerendaPopup->Items();
  item(popup, "", acMegsem, "pmiMegsem");
  separator(popup);
  item(popup, GerNoMarks(ProgramText(kGerTextSelectAll)), LaterAction("acSelectAll"), "pmiSelectAll");
  item(popup, ProgramText(kGerTextPopupCopy), acCopy, "pmiCopy");
  separator(popup);
  viewItems(popup);
  GerendaPopup->OnPopup = [this](TObject*) {
    UpdateActionStates();
    HideRedundantSeparators(GerendaPopup);
  };
  HideRedundantSeparators(MainMenu);
  SetMenu(MainMenu);
}

void TfrmGerEll::FormCreate() {
  SetFormNumber(kGerFormNumber);
  HelpContext = kGerHelpContext;
  DiagramSign = 1;
  BendingPlane = 1;
  EccentricRibs = false;

  // The program's coordinate window steps aside; the window's own takes its
  // place, hidden while the window lives.
  savedKoord_ = ::CoordWindow;
  savedConstraint_ = ::ProgramConstraint;
  if (savedKoord_) {
    savedKoordForm_ = dynamic_cast<TForm*>(savedKoord_->Sender);
    savedKoordVisible_ = savedKoordForm_ && savedKoordForm_->Visible();
    if (savedKoordForm_) savedKoordForm_->SetVisible(false);
  }
  Koord = new TGerEllKoord(this, this);
  Koord->SetParent(this);
  Koord->InitFields();
  Koord->PlaceDefault();
  Koord->SetVisible(false);

  // The list of the parameters: hidden, at the panel's top right.
  InfoList = NewForm<TfrmGerInfoList>(Panel, Model);
  InfoList->SetParent(Panel);
  InfoList->SetAnchors(akTop | akRight);
  InfoList->SetVisible(false);
  InfoList->SetLeft(Panel->Width() - InfoList->Width() - kGerInfoListInset);
  InfoList->SetTop(kGerInfoListInset);

  Generator = std::make_unique<TGerMetafileGenerator>(this);
  Chain = std::make_unique<TBeamChain>();
  ViewPort = std::make_unique<TVirtualViewPort>();
  Drawing = std::make_unique<TGerEllRajz>(Panel->GdiDevice(), this);
  Drawing->Chain = Chain.get();
  Drawing->Params = &Params;
  Drawing->DiagramSign = &DiagramSign;
  Drawing->SupportSelected = &SupportSelected;
  Drawing->DesignCode = GerDrawingCode(Model);
  // The panel keeps its own view (zoom, pan, view undo) of the page it
  // shows: the drawing leaves the device's window as the panel set it.
  Drawing->ViewPort = nullptr;
  Drawing->PageEntry = 3;
  DisplayDialog = NewForm<TfrmGerAbr>(this, Model ? uint8_t(Model->GetDesignCode()) : uint8_t(0));
  SetCaption(ProgramText(kGerTextCaption) + " - " + (Model ? CodeLongName(Model->GetDesignCode()) : std::string()));
  btnOK->SetCaption(ProgramText(kGerTextOK));
  btnCancel->SetCaption(ProgramText(kGerTextCancel));
  if (Model) SetServiceSettings(Model->ViewSettingsB);

  std::memset(&Params, 0, sizeof Params);
  LoadChain();
  SetupDrawing(true);
  Panel->ZoomAll();
  if (ChainLoaded) {
    Chain->BuildDiagrams();
    SelectAllSupports(false);
    if (EccentricRibs)
      ShowWarning(ProgramText(kGerTextEccentricTitle) + "|" + ProgramText(kGerTextEccentric) + "\n\r" +
                      ProgramText(kGerTextEccentricHow),
                  0);
  }
  UpdateActionStates();
}

void TfrmGerEll::FormShow() {
  Panel->ZoomAll();
  // The drawing's idle task runs for as long as the window is open.
  if (TaskManager && ChainLoaded && !idleStarted_) idleStarted_ = TaskManager->StartTask(std::make_unique<TGerEllDefaultTaszk>(kGerIdleLevel));
  if (Panel->CanFocus()) Panel->SetFocus();
  UpdateActionStates();
}

void TfrmGerEll::FormClose() {
  // Cancel gives every line of the chain the parameters it had at opening;
  // lines that had none are left without.
  if (ModalResult() != mrOk && Model && ChainLoaded) Chain->RestoreLineParams(*Model);
  if (TaskManager) TaskManager->EndTasksFrom(3);
  idleStarted_ = false;
}

// ---- the chain ----

bool TfrmGerEll::LoadChain() {
  ChainLoaded = false;
  ChainLines.clear();
  if (!Model) return false;
  if (!Chain->LoadChain(*Model, GerChainView()) || Chain->RawPoints.Empty()) return false;
  for (int64_t i = 1; i <= Chain->ChainLines.Count(); ++i) ChainLines.push_back(Chain->ChainLines.GetValue(i));
  std::memcpy(Params.Bytes, Chain->Request.Params.b, sizeof Params.Bytes);
  BendingPlane = Chain->BendingPlane;
  EccentricRibs = Chain->EccentricRibs;
  ChainLoaded = true;
  return true;
}

void TfrmGerEll::SetupDrawing(bool resetOptions) {
  Drawing->Layout(resetOptions, ChainLoaded && Chain->DesignDone);
  // One world window per page of the drawing: entries 3 and 4.
  ViewPort = std::make_unique<TVirtualViewPort>();
  for (int32_t page = 0; page < 2; ++page) {
    double w[4];
    GetPageWindow(page, w);
    ViewPort->Add(w[0], w[1], w[2], w[3]);
  }
}

// ---- what the drawing, the tools and the cursor adapter use ----

void TfrmGerEll::SetServiceSettings(const TViewSettingsRec& rec) {
  ServiceSettings = rec;
  InvalidateParts(GerParts({kGerPartContent}));
}

void TfrmGerEll::InvalidateParts(const TGerParts& parts) {
  InvalidParts |= parts;
  if (!Panel) return;
  if (parts.test(kGerPartScreen)) Panel->Invalidate();
  if (parts.test(kGerPartContent)) Panel->InvalidateAll();
}

void TfrmGerEll::ValidateParts(const TGerParts& parts) { InvalidParts &= ~parts; }

int32_t TfrmGerEll::SupportAt(double x, double y) const {
  if (!Drawing || !ChainLoaded || !Panel || !Panel->GdiDevice()) return -1;
  // The pick aura in world lengths along x and y.
  TPaintDevice& d = *Panel->GdiDevice();
  const int32_t aura = ServiceSettings.SnapRadius > 0 ? int32_t(ServiceSettings.SnapRadius) : 3;
  const double ax = std::abs(d.PixelsToWorldX(aura)), ay = std::abs(d.PixelsToWorldY(aura));
  if (pickSerial_ != Drawing->SupportRecordsSerial || pickIndex_.Count() == 0) {
    const size_t n = std::min(Drawing->SupportRects.size(), Drawing->SupportRefPoints.size());
    std::vector<TSupportPickBox> boxes(n);
    for (size_t i = 0; i < n; ++i) {
      const TGerSupportRect& r = Drawing->SupportRects[i];
      // A support added at a chain end is no support to pick.
      const bool added = (i == 0 && Chain->StartSupportAdded) || (i + 1 == Chain->Supports.size() && Chain->EndSupportAdded);
      boxes[i] = TSupportPickBox{r.X1, r.Y1, r.X2, r.Y2, Drawing->SupportRefPoints[i].X, !added};
    }
    pickIndex_.Build(boxes);
    pickSerial_ = Drawing->SupportRecordsSerial;
  }
  return pickIndex_.Find(x, y, ax, ay);
}

bool TfrmGerEll::GetPageWindow(int32_t page, double window[4]) {
  if (page < 0 || page > 1) return false;
  // The drawing's texts are measured in the program's drawing font.
  if (TPaintDevice* d = Panel ? Panel->GdiDevice() : nullptr) {
    const TFontSetting& f = ProgramFonts[feScreen];
    d->Font.Charset = f.charset;
    if (f.size > 0) d->Font.SetSize(f.size);
    d->Font.Pitch = TFontPitch(f.pitch <= 2 ? f.pitch : 0);
    d->Font.Style = f.style;
  }
  double xMin = 0, yMin = -1, xMax = 1, yMax = 1;
  if (Drawing) {
    xMin = Drawing->GetMinX(page);
    yMin = Drawing->GetMinY(page);
    xMax = Drawing->GetMaxX(page);
    yMax = Drawing->GetMaxY(page);
  }
  // An empty or unknown extent keeps a unit window, never a window of no size.
  if (!(xMax > xMin) || !std::isfinite(xMax - xMin)) xMin = 0, xMax = 1;
  if (!(yMax > yMin) || !std::isfinite(yMax - yMin)) yMin = -1, yMax = 1;
  // The page the window shows gets a margin: 10 % of its width and 5 % of
  // its height on each side.
  const double w = xMax - xMin, h = yMax - yMin;
  const double mx = page == 0 ? 0.1 * w : 0, my = page == 0 ? 0.05 * h : 0;
  window[0] = xMin - mx;
  window[1] = yMin - my;
  window[2] = xMax + mx;
  window[3] = yMax + my;
  return true;
}

void TfrmGerEll::SelectAllSupports(bool flag) {
  const size_t n = ChainLoaded ? Chain->Supports.size() : 0;
  SupportSelected.assign(n, flag ? 1 : 0);
  if (n > 0 && Chain->StartSupportAdded) SupportSelected.front() = 0;
  if (n > 0 && Chain->EndSupportAdded) SupportSelected.back() = 0;
}

void TfrmGerEll::DrawOn(TPaintDevice& device, uint32_t parts) {
  if (Drawing) Drawing->DrawOn(&device, this, parts);
}

double TfrmGerEll::DrawingScaleX() const {
  if (!Drawing || !ChainLoaded) return 1.0;
  const double dx = double(Drawing->GetMaxX(0)) - double(Drawing->GetMinX(0));
  return dx > 0 && std::isfinite(Chain->ChainLength) ? Chain->ChainLength / dx : 1.0;
}

void TfrmGerEll::PaintPanel() {
  TPaintDevice* d = Panel ? Panel->GdiDevice() : nullptr;
  // The panel is valid afterwards also when the drawing failed.
  const uint8_t flags = d ? d->OutputFlags : 0;
  struct TRestore {
    TfrmGerEll* w;
    TPaintDevice* d;
    uint8_t flags;
    ~TRestore() {
      if (d) d->SetOutputFlags(flags);
      w->ValidateParts(GerParts({kGerPartContent, kGerPartScreen}));
      if (w->Panel) w->Panel->UpdateScrollBars();
    }
  } restore{this, d, flags};
  if (!d || !Drawing) return;
  // Not straight onto the screen: into the panel's picture, which the
  // tasks draw their cursors over.
  if (d->HasBitmap) d->SetOutputFlags(uint8_t((flags & ~kOutputCanvas) | kOutputBitmap));
  Drawing->Paint(kGerAllParts);
}

TSpeedButton* TfrmGerEll::ViewButton(uint8_t kind) const {
  switch (kind) {
    case 1: return btnNagyit;
    case 2: return btnKicsinyit;
    case 4: return btnMozgat;
    default: return nullptr;
  }
}

// ---- commands ----

bool TfrmGerEll::acGerParaExecute() {
  if (!ChainLoaded || !Model) return false;
  TBeamDesignRec rec = Params;
  int32_t plane = BendingPlane;
  const bool ok = Dialogs.Parameters ? Dialogs.Parameters(rec) : ExecuteGerParam(this, Model->DesignCode(), rec, plane);
  if (!ok) return false;
  // The list names the new parameters, at the panel's right edge.
  if (InfoList) {
    InfoList->ShowParams(rec);
    // Shown first: the list takes its size when it can measure its texts.
    InfoList->SetVisible(true);
    InfoList->SetLeft(Panel->Width() - InfoList->Width() - kGerInfoListInset);
  }
  Params = rec;
  std::memcpy(Chain->Request.Params.b, Params.Bytes, sizeof Params.Bytes);
  for (int32_t line : ChainLines) Model->Lines().SetBeamDesignParams(line, Params);
  // The lines changed: the model is to be saved.
  Model->Changed({ckModified});
  // The other bending plane takes that plane's forces before the design;
  // the record's plane byte decides.
  plane = WindowPlaneOfByte(Params.Bytes[gerpar::kPlane]);
  if (plane != 0 && plane != Chain->BendingPlane) {
    if (Chain->ReloadForces(*Model, plane)) Chain->BuildDiagrams();
    BendingPlane = Chain->BendingPlane;
  }
  RunDesign();
  UpdateActionStates();
  return true;
}

int32_t TfrmGerEll::RunDesign() {
  if (!ChainLoaded || !Model) return 0;
  // A failure takes the result bands off before its message shows.
  DesignCode = Chain->RunDesign(*Model, [this] {
    SetupDrawing(true);
    Panel->ZoomAll();
    Application->ProcessMessages();
  });
  if (Chain->DesignDone) {
    // The result bands show: the torsion steel, the torsion, the stirrups
    // and the longitudinal steel, in both option sets.
    for (int32_t band : {kBandTorsionSteel, kBandTorsion, kBandStirrups, kBandLongitudinal}) {
      Drawing->VisibleOptions[size_t(band)] = 1;
      Drawing->LabelOptions[size_t(band)] = 1;
    }
    SetupDrawing(false);
  } else {
    SetupDrawing(true);
  }
  Panel->ZoomAll();
  InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  // The warnings of a successful run, with their places along the chain.
  if (DesignCode == 0 && Model->Errors().Count() > 0) Model->ShowErrors(kBeamDesignErrorList);
  return DesignCode;
}

std::unique_ptr<TMetafile> TfrmGerEll::MakePicture() {
  TGerProgressShown progress{ProgramText(kGerTextMakingPicture)};
  // Who made the picture and of which model.
  const std::string owner = GerFormat(kGerTextOwner, kGerPictureOwner);
  const std::string creator = GerFormat(kGerTextCreator, std::to_string(kGerMajorVersion)) + ", " + owner;
  std::string file = Model ? Model->GetFileName() : std::string();
  file = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
  const std::string description = GerFormat(kGerTextModel, file);

  const TCanvas* canvas = Panel->GdiDevice() ? Panel->GdiDevice()->Canvas : nullptr;
  const double dpiX = canvas ? canvas->PixelsPerInchX : 96, dpiY = canvas ? canvas->PixelsPerInchY : 96;
  const TGerPictureSize size = GerPictureSize(Panel->Width(), Panel->Height(), dpiX, dpiY);
  Generator->PictureWidth = size.Width;
  Generator->PictureHeight = size.Height;
  auto m = std::make_unique<TMetafile>();
  m->SetWidth(size.Width);
  m->SetHeight(size.Height);
  {
    TWMFPaintDevice device;
    device.Create(m.get(), canvas, creator, description);
    DrawPicture(device, size.Width, size.Height);
  }
  m->CreatedBy = creator;
  m->Description = description;
  return m;
}

void TfrmGerEll::DrawPicture(TPaintDevice& device, int32_t width, int32_t height) {
  for (const auto& w : kGerPictureLineWidths) device.SetLineWidthEntry(w.Pen, w.Width);
  device.SetOutputFlags(uint8_t(device.OutputFlags & ~kGerPictureClearedFlag));
  // The page the panel shows over the whole picture.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!ViewPort || !ViewPort->GetWindow(3, x1, y1, x2, y2) || !(x2 > x1) || !(y2 > y1)) {
    double w[4];
    GetPageWindow(0, w);
    x1 = w[0], y1 = w[1], x2 = w[2], y2 = w[3];
  }
  device.DefineViewport(2, 0, 0, width, height, x1, y1, x2, y2);
  device.SelectViewport(2);
  DrawOn(device, kGerAllParts);
  // The list of the parameters over the picture where it lies on the panel,
  // measured on the panel's device.
  if (InfoList && InfoList->Visible() && Panel) {
    TGerDeviceState state(device);
    InfoList->Device = Panel->GdiDevice();
    InfoList->DrawOnDevice(&device, device.DpiX);
  }
  device.SelectViewport(1);
}

void TfrmGerEll::acCopyExecute() {
  std::unique_ptr<TMetafile> m = MakePicture();
  if (!m) return;
  sys::SetClipboardData(sys::RegisterClipboardFormat("image/emf"), m->SaveToEmf());
  // Beside it the same picture as a standard image, which other programs paste.
  TBitmap picture(std::max(1, m->Width()), std::max(1, m->Height()));
  m->Play(picture.Canvas(), TRect{0, 0, picture.Width(), picture.Height()});
  sys::SetClipboardData(sys::RegisterClipboardFormat("image/png"), picture.SaveToPngBytes());
  if (Panel && Panel->CanFocus()) Panel->SetFocus();
}

void TfrmGerEll::acNyomtatExecute() {
  // The pick tasks end first: the task they hand back to starts the
  // autosave count again, and no autosave may run while the dialog does,
  // whatever way it ends.
  if (TaskManager) TaskManager->EndTasksFrom(kLevelPick);
  if (TaskAutoSaveTimer) TaskAutoSaveTimer->Suspend();
  TScopeExit resume{[] {
    if (TaskAutoSaveTimer) TaskAutoSaveTimer->Resume();
  }};
  // The dialog finds the window's drawing as the beam source while it runs.
  TDrawingSourceFinder& finder = DrawingSourceHooks.Finders[kDrawingSourceConcreteBeam];
  const TDrawingSourceFinder before = finder;
  finder = [this](TDrawingSource& source) {
    source.Generator = Generator.get();
    source.WindowCaption = Caption();
    return source.Generator != nullptr;
  };
  TScopeExit restore{[&, before] { finder = before; }};
  auto* dialog = NewForm<TfrmDrawing>(nullptr);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->FDataBase = Model;
  dialog->SetSource(kDrawingSourceConcreteBeam);
  dialog->ShowModal();
}

void TfrmGerEll::acDokExecute() {
  if (TableHooks().ShowReports) TableHooks().ShowReports();
}

std::string TfrmGerEll::acDokFotoExecute() {
  if (!Model) return {};
  try {
    std::unique_ptr<TMetafile> m = MakePicture();
    return m ? SaveDrawingAsMetafile(*Model, m.get()) : std::string();
  } catch (const std::exception& e) {
    // The file layer leaves no partial file; the engineer learns why.
    ShowError(GerFormat(kGerTextPictureNotSaved, e.what()));
    return {};
  }
}

void TfrmGerEll::UpdateActionStates() {
  acGerPara->SetEnabled(ChainLoaded);
  acCopy->SetEnabled(true);
  acNyomtat->SetEnabled(true);
  acDok->SetEnabled(TableHooks().ShowReports != nullptr);
  acDokFoto->SetEnabled(Model != nullptr);
  for (TAction* a : LaterActions) a->SetEnabled(false);
  UpdateSettingsActions();
  UpdateSupportActions();
  UpdateTableActions();
  TTaskObj* task = TaskManager ? TaskManager->CurrentTask : nullptr;
  acMegsem->SetEnabled(task && (task->GetOptions() & kGerTaskOptionCancel) != 0);
  acMegsem->SetVisible(acMegsem->Enabled());
}

// ---- the supports ----

void TfrmGerEll::BindSupportActions() {
  LaterAction("acKijeloles")->OnExecute = [this](TObject*) { acKijelolesExecute(); };
  LaterAction("acSelectAll")->OnExecute = [this](TObject*) { acSelectAllExecute(); };
}

void TfrmGerEll::UpdateSupportActions() {
  const bool chain = ChainLoaded && TaskManager && idleStarted_;
  LaterAction("acKijeloles")->SetEnabled(chain && TaskManager->CanStart(2));
  LaterAction("acSelectAll")->SetEnabled(chain && TaskManager->CanStart(4) && !SupportSelected.empty());
}

void TfrmGerEll::acKijelolesExecute() {
  if (!TaskManager || !ChainLoaded) return;
  TKijeloloState* p = SelectionPalette;
  if (p && p->Modal) return;
  if (p) {
    p->SetAllowedKinds(TKijeloloState::DefaultAllowedKinds());
    p->SetFilter(TKijeloloState::DefaultFilter());
  }
  TaskManager->StartTask(std::make_unique<TGerEllJelolTaszk>(ProgramText(TJelolTaszk::kTextToolPrompt)));
  UpdateActionStates();
}

void TfrmGerEll::acSelectAllExecute() {
  if (!TaskManager || !ChainLoaded) return;
  // The palette's kinds and its mode come back afterwards: the user's mode
  // is not left at select.
  TKijeloloState* p = SelectionPalette;
  const uint8_t mode = p ? p->GetMode() : TKijeloloState::kSelect;
  if (p) {
    p->SaveState();
    p->SetMode(TKijeloloState::kSelect);
  }
  if (auto* t = dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask); t && t->Processor()) t->Processor()->SelectAll(t);
  if (p) {
    p->RestoreState();
    p->SetMode(mode);
  }
  UpdateActionStates();
}

bool TfrmGerEll::EditSupportWidths(size_t support) {
  if (!ChainLoaded || support >= Chain->Supports.size()) return false;
  TSupportWidths w = SupportWidthsOf(*Chain, support);
  const bool ok = Dialogs.SupportWidths ? Dialogs.SupportWidths(w) : ExecuteGerTam(this, *Chain, SupportSelected, w);
  return ok && ApplySupportWidthsToSelection(w);
}

bool TfrmGerEll::ApplySupportWidthsToSelection(const TSupportWidths& widths) {
  if (!ChainLoaded || !ApplySupportWidths(*Chain, SupportSelected, widths)) return false;
  // The diagrams over the new zones (the raw points stay); the model keeps
  // its own widths.
  Chain->RebuildZones();
  if (Drawing->DesignResults) {
    Drawing->ClearResults(true);
    std::memcpy(Chain->Request.Params.b, Params.Bytes, sizeof Params.Bytes);
    RunDesign();
  } else {
    InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  }
  UpdateActionStates();
  return true;
}

void TfrmGerEll::mnAblakokClick() {
  miGerInfo->SetChecked(InfoList && InfoList->Visible());
  miGerInfo->SetEnabled(InfoList && InfoList->RowCount() > 0);
}

void TfrmGerEll::miGerInfoClick() {
  if (!InfoList) return;
  miGerInfo->SetChecked(!miGerInfo->Checked());
  InfoList->SetVisible(miGerInfo->Checked());
}

// ---- the tables ----

void TfrmGerEll::BindTableActions() {
  for (const char* name : {"acTablazat", "acTablazatKivonat"}) {
    const bool summary = std::string(name) == "acTablazatKivonat";
    LaterAction(name)->OnExecute = [this, summary](TObject*) {
      // The button is released whatever the table does.
      struct TRelease {
        TSpeedButton* b;
        ~TRelease() {
          if (b) b->SetDown(false);
        }
      } release{summary ? btnTablazatKivonat : btnTablazat};
      if (Model && Chain && Chain->DesignDone) ShowBeamTable(*Model, *Chain, summary);
    };
  }
}

void TfrmGerEll::UpdateTableActions() {
  // Only a successful design has tables.
  const bool designed = Model && Chain && Chain->DesignDone;
  LaterAction("acTablazat")->SetEnabled(designed);
  LaterAction("acTablazatKivonat")->SetEnabled(designed);
}

// ---- the opener ----

int32_t ShowBeamWindow(TKorvDataBase* model) {
  auto* w = NewForm<TfrmGerEll>(nullptr, model);
  int32_t result = mrNone;
  try {
    if (!w->ChainLoaded)
      ShowError(ProgramText(kGerTextErrorTitle) + "|" + ProgramText(kGerTextNoChain) + "\r\n" +
                ProgramText(kGerTextNoChainHelp));
    else
      result = w->ShowModal();
  } catch (...) {
    w->Free();
    throw;
  }
  w->Free();
  return result;
}
