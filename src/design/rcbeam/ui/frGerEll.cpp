#include "design/rcbeam/ui/frGerEll.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "design/rcbeam/ui/GerEllPanel.h"
#include "foundation/gui/UiProcs.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/devWMF.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "foundation/stores/SwapFile.h"
#include "ui/controls/KvComp00.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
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
constexpr int32_t kGerTextFileMenu = 1345, kGerTextViewMenu = 2294, kGerTextEditMenu = 1356;
constexpr int32_t kGerTextWindowMenu = 1382, kGerTextInfoList = 4405, kGerTextPopupCopy = 4421;
constexpr int32_t kGerTextMakingPicture = 3996, kGerTextOwner = 650, kGerTextCreator = 3841, kGerTextModel = 3843;
constexpr int32_t kGerTextLater = 47850;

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

// The tools of part 4 and those that wait for the print composer, the save
// dialogs and the report window: shown, disabled, in one place.
struct TGerLater {
  const char* Name;
  int32_t Hint;
};
constexpr TGerLater kGerLaterActions[] = {
    {"acNyomtat", kGerTextPrint},     {"acDok", 0},
    {"acDokFoto", kGerTextPhoto},     {"acTablazat", kGerTextTable},
    {"acTablazatKivonat", kGerTextSummary}, {"acAbrazolas", kGerTextDisplay},
    {"acSzerviz", kGerTextService},   {"acKijeloles", kGerTextSelect},
    {"acSelectAll", kGerTextSelectAll},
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
  lblLater = new TLabel(this);
  lblLater->SetName("lblLater");
  lblLater->SetParent(pnlAlso);
  lblLater->SetBounds(10, 12, kGerWindowWidth - 220, 18);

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
  LaterAction("acDokFoto")->SetHint(ProgramText(kGerTextPhoto) + "|" + ProgramText(kGerTextPhotoHint));
  LaterAction("acNyomtat")->SetImageIndex(3);
  TAction* selectAll = LaterAction("acSelectAll");
  selectAll->SetImageIndex(28);
  selectAll->Tag = 4;

  btnGerPara->SetAction(acGerPara);
  btnCopy->SetAction(acCopy);
  btnNyomtat->SetAction(LaterAction("acNyomtat"));
  btnDokFoto->SetAction(LaterAction("acDokFoto"));
  btnTablazat->SetAction(LaterAction("acTablazat"));
  btnTablazatKivonat->SetAction(LaterAction("acTablazatKivonat"));
  btnAbrazolas->SetAction(LaterAction("acAbrazolas"));
  btnSzerviz->SetAction(LaterAction("acSzerviz"));
  // The view buttons run the panel's view actions.
  const std::pair<TSpeedButton*, TPanelButton> views[] = {{btnTeljes, pbFit},    {btnNagyit, pbKind1},
                                                          {btnKicsinyit, pbKind2}, {btnMozgat, pbKind4},
                                                          {btnViewUndo, pbUndo}, {btnViewRedo, pbRedo}};
  for (const auto& [b, kind] : views)
    if (TAction* a = Panel->ButtonActions[kind]) {
      b->SetAction(a);
      b->SetHint(a->Hint());
    }
  // Images only.
  for (TSpeedButton* b : {btnGerPara, btnCopy, btnNyomtat, btnDokFoto, btnTablazat, btnTablazatKivonat, btnAbrazolas,
                          btnSzerviz, btnTeljes, btnNagyit, btnKicsinyit, btnMozgat, btnViewUndo, btnViewRedo}) {
    b->SetCaption("");
    b->SetShowHint(true);
  }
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
  item(file, GerBeforeBar(ProgramText(kGerTextPrint)), LaterAction("acNyomtat"), "mnNyomtat");
  item(file, "", LaterAction("acDokFoto"), nullptr);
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
  TMenuItem* windows = item(MainMenu->Items(), ProgramText(kGerTextWindowMenu), nullptr, "mnAblakok");
  TMenuItem* info = item(windows, ProgramText(kGerTextInfoList), nullptr, "miGerInfo");
  // The info list of the parameters comes with the tables.
  info->SetEnabled(false);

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

  Generator = std::make_unique<TGerMetafileGenerator>(this);
  SetCaption(ProgramText(kGerTextCaption) + " - " + (Model ? CodeLongName(Model->GetDesignCode()) : std::string()));
  btnOK->SetCaption(ProgramText(kGerTextOK));
  btnCancel->SetCaption(ProgramText(kGerTextCancel));
  lblLater->SetCaption(ProgramText(kGerTextLater));
  if (Model) SetServiceSettings(Model->ViewSettingsB);
  Panel->ZoomAll();

  std::memset(&Params, 0, sizeof Params);
  LoadChain();
  if (ChainLoaded) {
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
  if (Panel->CanFocus()) Panel->SetFocus();
  UpdateActionStates();
}

void TfrmGerEll::FormClose() {
  // Cancel gives every line of the chain the parameters it had at opening;
  // lines that had none are left without.
  if (ModalResult() != mrOk && Model) SavedParams.Restore(Model->Lines());
  if (TaskManager) TaskManager->EndTasksFrom(3);
}

// ---- the chain ----

bool TfrmGerEll::LoadChain() {
  ChainLoaded = false;
  ChainLines.clear();
  if (!Model) return false;
  TSwapLong list;
  list.Create();
  uint8_t kind = 0;
  std::vector<TSupportWidthRec> widths;
  int32_t first = 0, last = 0;
  if (!Model->ComputeSupportWidths(list, kind, widths, first, last) || list.Count() == 0) return false;
  for (int64_t i = 1; i <= list.Count(); ++i) ChainLines.push_back(int32_t(std::abs(list.GetValue(i))));
  SavedParams.Take(Model->Lines(), ChainLines);
  SavedParams.FirstRecord(Model->Lines(), Params);
  ChainLoaded = true;
  return true;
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
  (void)x;
  (void)y;
  return -1;
}

bool TfrmGerEll::GetPageWindow(int32_t page, double window[4]) const {
  if (page != 0) return false;
  // The drawing's extent widened by 10 % of its width and 5 % of its height
  // on each side.
  double xMin = 0, yMin = -1, xMax = 1, yMax = 1;
  const double w = xMax - xMin, h = yMax - yMin;
  window[0] = xMin - 0.1 * w;
  window[1] = yMin - 0.05 * h;
  window[2] = xMax + 0.1 * w;
  window[3] = yMax + 0.05 * h;
  return true;
}

void TfrmGerEll::SelectAllSupports(bool flag) { std::fill(SupportSelected.begin(), SupportSelected.end(), flag); }

void TfrmGerEll::DrawOn(TPaintDevice& device, uint32_t parts) {
  (void)device;
  (void)parts;
}

double TfrmGerEll::DrawingScaleX() const { return 1.0; }

void TfrmGerEll::PaintPanel() {
  if (TPaintDevice* d = Panel ? Panel->GdiDevice() : nullptr) {
    const uint8_t flags = d->OutputFlags;
    d->SetOutputFlags(uint8_t(flags & ~1));
    try {
      DrawOn(*d, kGerAllParts);
    } catch (...) {
      d->SetOutputFlags(flags);
      ValidateParts(GerParts({kGerPartContent, kGerPartScreen}));
      Panel->UpdateScrollBars();
      throw;
    }
    d->SetOutputFlags(flags);
  }
  ValidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  if (Panel) Panel->UpdateScrollBars();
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
  const bool ok = Dialogs.Parameters ? Dialogs.Parameters(rec) : false;
  if (!ok) return false;
  Params = rec;
  SavedParams.WriteAll(Model->Lines(), Params);
  InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
  UpdateActionStates();
  return true;
}

std::unique_ptr<TMetafile> TfrmGerEll::MakePicture() {
  TGerProgressShown progress{ProgramText(kGerTextMakingPicture)};
  const std::string owner = GerFormat(kGerTextOwner, kGerPictureOwner);
  std::string creator;
  try {
    creator = FormatTextArgs(ProgramText(kGerTextCreator), {std::to_string(kGerMajorVersion)});
  } catch (const std::exception&) {
    creator = ProgramText(kGerTextCreator);
  }
  creator += ", " + owner;
  (void)creator;
  const TCanvas* canvas = Panel->GdiDevice() ? Panel->GdiDevice()->Canvas : nullptr;
  const double dpiX = canvas ? canvas->PixelsPerInchX : 96, dpiY = canvas ? canvas->PixelsPerInchY : 96;
  const TGerPictureSize size = GerPictureSize(Panel->Width(), Panel->Height(), dpiX, dpiY);
  Generator->PictureWidth = size.Width;
  Generator->PictureHeight = size.Height;
  return Generator->Generate();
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

void TfrmGerEll::UpdateActionStates() {
  acGerPara->SetEnabled(ChainLoaded);
  acCopy->SetEnabled(true);
  for (TAction* a : LaterActions) a->SetEnabled(false);
  TTaskObj* task = TaskManager ? TaskManager->CurrentTask : nullptr;
  acMegsem->SetEnabled(task && (task->GetOptions() & kGerTaskOptionCancel) != 0);
  acMegsem->SetVisible(acMegsem->Enabled());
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
