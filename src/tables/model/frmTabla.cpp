/*
 * Implements the general table window: a grid with menu, tool bar and actions that edit, paste,
 * print, export and import its rows. Grid events arrive at the Grid handlers, which pass cell and
 * row work to virtual methods such as ReadCell, WriteCell and EndRow; a derived window overrides
 * these, while several defaults call optional callbacks. The constructor builds the controls,
 * FormCreate binds the grid before InitWindow sets it up, and FormDestroy ends with DoneWindow and
 * the hint handler. SetActions derives the enabled commands from table type, mode and kind, and
 * runs again at each mode change.
 */
#include "tables/model/frmTabla.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "foundation/text/Utf8.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextHelpers.h"
#include "tables/model/KorvGrid.h"
#include "tables/model/TableHooks.h"
#include "tables/model/frmGoTo.h"
#include "tables/model/frmKozosErtek.h"
#include "tables/model/frmTablaFormatum.h"
#include "ui/controls/ColorBox.h"
#include "ui/controls/GridRegion.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"

namespace {

// The same topic serves as the window's help context and as the target of the browser help
// command.
constexpr int32_t kHelpContext = 108;
constexpr int32_t kBorder = 2;  // the system's border width, twice in the sums below
constexpr int32_t kClientWidth = 640;
constexpr int32_t kHeight = 400;

// Program texts.
constexpr int32_t kTextNumberTitle = 2411, kTextNotANumber = 2412;
constexpr int32_t kTextSelectionSize = 2443;
constexpr int32_t kTextClipboardTitle = 2444;
constexpr int32_t kTextPasteTitle = 2453, kTextPasteSize = 2454, kTextPasteRagged = 2455;
constexpr int32_t kTextPasteOver = 2456, kTextPasteAppend = 2457;
constexpr int32_t kTextEditing = 2466;
constexpr int32_t kTextLeaveTitle = 2467, kTextLeaveMessage = 2468;
constexpr int32_t kTextDeleteTitle = 222;
constexpr int32_t kTextTxtFilter = 2482, kTextRtfFilter = 2483, kTextDbfFilter = 2485, kTextHtmFilter = 2486;
constexpr int32_t kTextImportTitle = 2487;
constexpr int32_t kTextWriting = 2492, kTextReading = 2493;
constexpr int32_t kTextEntryError = 470, kTextRefused = 4723;

// The export kinds of the settings' remembered folders.
constexpr int32_t kTxtExport = 0, kDbfExport = 2, kHtmExport = 6, kDbfImport = 2;

std::string WithoutAmpersand(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
  return s;
}

// The caption as a dialog title: no "&", no trailing "...".
std::string DialogTitle(const std::string& caption) {
  // "&Columns..." becomes "Columns". The size test comes first because the start position of the
  // comparison would wrap below zero for a text shorter than three characters.
  std::string s = WithoutAmpersand(caption);
  if (s.size() >= 3 && s.compare(s.size() - 3, 3, "...") == 0) s.erase(s.size() - 3);
  return s;
}

// The caption must be set first, as the hint is built from it. In a VCL hint the part before the
// bar is the short pop-up text and the rest the longer status text.
void SetActionTexts(TAction* a, int32_t caption, int32_t hint) {
  a->SetCaption(ProgramText(caption));
  a->SetHint(DialogTitle(a->Caption()) + "|" + ProgramText(hint));
}

std::string FolderOf(const std::string& file) {
  // Keeps the closing slash: "a/b.txt" gives "a/". A name without a slash gives an empty text,
  // which ChooseFile takes as no folder to remember.
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The model file's name with another extension, without its folder.
std::string ModelNameWith(const std::string& extension) {
  // "work/hall.v2.mdl" with "txt" gives "hall.v2.txt". The folder goes first, so a dot in a folder
  // name is never taken for the start of the extension. A model without a name gives an empty
  // text, and the save dialog then proposes nothing.
  std::string name = OpenModelFileName();
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (name.empty()) return name;
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name + "." + extension;
}

// The text, or as much of it as fits the width with "..." after it.
std::string CutToWidth(const std::string& text, const TFont& font, int32_t width) {
  // The one-pixel bitmap only provides a canvas to measure on; nothing is drawn.
  TBitmap measure;
  measure.SetSize(1, 1);
  TCanvas& c = measure.Canvas();
  c.Font.Assign(font);
  if (c.TextWidth(text) <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    // Removes a whole UTF-8 character at a time, since cutting by bytes could leave half a
    // character before the dots. If not even one character fits, the result is "..." alone,
    // whatever its width.
    cut.erase(Utf8LastCharStart(cut));
    if (c.TextWidth(cut + "...") <= width) break;
  }
  return cut + "...";
}

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool ParseRowNumber(const std::string& s, int64_t& v) {
  // The whole trimmed text must be a number: " 12 " gives 12, while "12a" and "+5" fail, the
  // latter because from_chars accepts no plus sign. After "12a" v already holds 12, so it may be
  // used only when the result is true.
  const std::string t = Trimmed(s);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

bool TableFontInstalled(const std::string& face) { return FontInstalled(face); }

}  // namespace

// The right edge of the tool bar's last button, in the window's client
// coordinates: the tool bar itself spans the window.
static int32_t ToolsRight(const TToolBar* bar) {
  int32_t right = 0;
  for (int i = 0; i < bar->ButtonCount(); ++i) {
    const TToolButton* b = bar->Buttons(i);
    // Hidden buttons do not count, so the minimum width follows the buttons a window really shows.
    if (b->Visible()) right = std::max(right, b->Left() + b->Width());
  }
  return bar->Left() + right;
}

// ---- Rules ------------------------------------------------------------------------------------

std::string TableExportFileName(const std::string& chosen, const std::string& extension) {
  const size_t slash = chosen.rfind('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  std::string stem = chosen;
  const size_t dot = chosen.rfind('.');
  // A dot counts only after the first character of the file name. In "dir.v2/list" it belongs to
  // the folder and in "dir/.list" it starts the name, so neither loses anything; "out/list.old"
  // with "txt" gives "out/list.txt".
  const bool hasExtension = dot != std::string::npos && dot > nameAt;
  if (extension == "dbf") {
    // A name that already ends in lower-case ".dbf" is returned as it is, so "dir/.dbf" does not
    // become "dir/.dbf.dbf". "LIST.DBF" goes the other way and comes back as "LIST.dbf".
    if (chosen.size() >= 4 && chosen.compare(chosen.size() - 4, 4, ".dbf") == 0) return chosen;
    if (hasExtension) stem.erase(dot);
    return stem + ".dbf";
  }
  if (hasExtension) stem.erase(dot);
  return stem + "." + extension;
}

// Maps the grid's parameter to a question text: -1 and 0 have their own, and each other value
// shares the third.
int32_t DeleteQuestionText(int32_t param) {
  if (param == -1) return 2450;
  return param == 0 ? 2451 : 2452;
}

// Leaves colour untouched for a kind without an entry and returns false, so SetTableKind then
// keeps the colour the grid already has.
bool TableKindColour(uint8_t kind, TColor& colour) {
  auto p = [](uint8_t r, uint8_t g, uint8_t b) { return kPaletteFlag | RGB(r, g, b); };
  switch (kind) {
    case tjAnyag: case tjAnyagtar: colour = p(182, 182, 170); return true;
    case tjSzelveny: case tjSzelvenytar: colour = p(145, 182, 170); return true;
    case tjRef: colour = p(255, 72, 85); return true;
    case tjElem: case tjElemSzur: colour = p(218, 182, 85); return true;
    case tjElmozd: case tjRezgKieg: colour = p(182, 218, 255); return true;
    case tjFesz: colour = p(218, 182, 170); return true;
    case tjIgeny: colour = p(145, 145, 170); return true;
    case tjVasalas: colour = p(182, 145, 85); return true;
    case tjTamasz: colour = p(255, 145, 0); return true;
    case tjSuly: colour = p(218, 145, 85); return true;
    case tjAcel: colour = p(255, 218, 255); return true;
    case tjTeher: case tjTeherKieg: case tjTeherMod: colour = p(218, 255, 255); return true;
    default: return false;
  }
}

// ---- Construction ----------------------------------------------------------------------------

TfrmTabla::TfrmTabla(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmTabla");
  SetBorderStyle(TFormBorderStyle::bsSizeable);
  SetClientWidth(kClientWidth);
  SetHeight(kHeight);
  // The height was set for the whole window, so the client height is read back here, after it. The
  // grid, the lower bevel and the buttons are placed from it.
  const int32_t ch = ClientHeight();

  imgTools = new TImageList(this);
  imgTools->SetName("imgTools");
  imgMenu = new TImageList(this);
  imgMenu->SetName("imgMenu");
  imgGrid = new TImageList(this);
  imgGrid->SetName("imgGrid");

  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  ActionList1->Images = imgMenu;
  // Creates an action owned by the window and listed in ActionList1. Those created with {} have no
  // command here; a window that offers one assigns OnExecute itself, as the stress point table
  // does for acPrint.
  auto action = [this](const char* name, TNotifyEvent execute) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetActionList(ActionList1);
    a->OnExecute = std::move(execute);
    return a;
  };
  acUjAdat = action("acUjAdat", [this](TObject* s) { acUjAdatExecute(s); });
  acTorles = action("acTorles", [this](TObject* s) { acTorlesExecute(s); });
  acImpDBase = action("acImpDBase", [this](TObject* s) { acImpDBaseExecute(s); });
  acImpTar = action("acImpTar", [this](TObject* s) { acImpTarExecute(s); });
  acExpDBase = action("acExpDBase", [this](TObject* s) { acExpDBaseExecute(s); });
  acExpRTF = action("acExpRTF", [this](TObject* s) { acExpRTFExecute(s); });
  acPrint = action("acPrint", {});
  acExpTXT = action("acExpTXT", [this](TObject* s) { acExpTXTExecute(s); });
  acExpHTML = action("acExpHTML", [this](TObject* s) { acExpHTMLExecute(s); });
  acColumns = action("acColumns", [this](TObject* s) { acColumnsExecute(s); });
  acDefaultColumns = action("acDefaultColumns", [this](TObject* s) { acDefaultColumnsExecute(s); });
  acCopy = action("acCopy", [this](TObject* s) { acCopyExecute(s); });
  acPaste = action("acPaste", [this](TObject* s) { acPasteExecute(s); });
  acSelectAll = action("acSelectAll", [this](TObject* s) { acSelectAllExecute(s); });
  acExit = action("acExit", [this](TObject* s) { acExitExecute(s); });
  acFullSize = action("acFullSize", [this](TObject* s) { acFullSizeExecute(s); });
  acGrafikusUj = action("acGrafikusUj", {});
  acGrafikusModositas = action("acGrafikusModositas", {});
  acEredmMegj = action("acEredmMegj", {});
  acGoto = action("acGoto", [this](TObject* s) { acGotoExecute(s); });
  acKozosErtek = action("acKozosErtek", [this](TObject* s) { acKozosErtekExecute(s); });
  acHelpOnGrid = action("acHelpOnGrid", {});
  acHelpOnBrowser = action("acHelpOnBrowser", [this](TObject* s) { acHelpOnBrowserExecute(s); });
  // The VCL calls OnUpdate when the program is idle, so these four commands follow the clipboard,
  // the selection and the hooks without a call of SetActions.
  acUjAdat->OnUpdate = [this](TObject* s) { acUjAdatUpdate(s); };
  acPaste->OnUpdate = [this](TObject* s) { acPasteUpdate(s); };
  acKozosErtek->OnUpdate = [this](TObject* s) { acKozosErtekUpdate(s); };
  acExpRTF->OnUpdate = [this](TObject* s) { acExpRTFUpdate(s); };
  acUjAdat->SetShortCut(scCtrl | VK_INSERT);
  acTorles->SetShortCut(scCtrl | VK_DELETE);
  acCopy->SetShortCut(scCtrl | 'C');
  acPaste->SetShortCut(scCtrl | 'V');
  acSelectAll->SetShortCut(scCtrl | 'A');
  acGoto->SetShortCut(scCtrl | 'G');

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->SetImages(imgTools);
  // Nine buttons of 23 and three separators of 8 make 231.
  ToolBar1->SetBounds(0, 0, 9 * 23 + 3 * 8, 26);
  // Without an action the button becomes a separator. The buttons are created in the order in
  // which they stand in the bar.
  auto tool = [this](const char* name, TAction* a) {
    auto* b = new TToolButton(this);
    b->SetName(name);
    b->SetParent(ToolBar1);
    if (a) b->SetAction(a);
    else b->SetStyle(TToolButtonStyle::tbsSeparator);
    return b;
  };
  tbTar = tool("tbTar", acImpTar);
  tbGrafUj = tool("tbGrafUj", acGrafikusUj);
  tool("ToolButton1", nullptr);
  tbUjAdat = tool("tbUjAdat", acUjAdat);
  tbDelete = tool("tbDelete", acTorles);
  tool("ToolButton2", nullptr);
  tbCopy = tool("tbCopy", acCopy);
  tbPaste = tool("tbPaste", acPaste);
  tool("ToolButton3", nullptr);
  tbOszlop = tool("tbOszlop", acColumns);
  tbPrint = tool("tbPrint", acPrint);
  tbFullSize = tool("tbFullSize", acFullSize);
  tbFullSize->SetStyle(TToolButtonStyle::tbsCheck);
  // No images yet: the buttons show their captions.
  ToolBar1->SetShowCaptions(true);
  ToolBar1->ArrangeButtons();

  laTitle = new TLabel(this);
  laTitle->SetName("laTitle");
  laTitle->SetParent(this);
  laTitle->SetBounds(8, 30, 400, 18);
  laTitle->SetAutoSize(true);
  laSel = new TLabel(this);
  laSel->SetName("laSel");
  laSel->SetParent(this);
  laSel->SetAutoSize(false);
  laSel->SetBounds(kClientWidth - 160, 30, 150, 16);
  laSel->SetAlignment(TAlignment::taRightJustify);
  laSel->SetAnchors(akTop | akRight);
  laSel->SetVisible(false);
  Bevel1 = new TBevel(this);
  Bevel1->SetName("Bevel1");
  Bevel1->SetParent(this);
  Bevel1->SetBounds(4, 50, kClientWidth - 8, 2);
  Bevel1->SetAnchors(akLeft | akTop | akRight);

  // Created before the grid, which receives it through SetCombo. It stays hidden here.
  GridCombo = new TTmrCombo(this);
  GridCombo->SetName("GridCombo");
  GridCombo->SetParent(this);
  GridCombo->SetVisible(false);
  DefaultGrid = new TTmrDrawGrid(this);
  DefaultGrid->SetName("DefaultGrid");
  DefaultGrid->SetImages(imgGrid);
  DefaultGrid->SetCombo(GridCombo);
  DefaultGrid->SetParent(this);
  // Starts at 56, below the title and its bevel, and leaves 44 at the bottom for the second bevel
  // and the buttons. Anchored on four sides, the grid takes up what the window gains or loses.
  DefaultGrid->SetBounds(8, 56, kClientWidth - 16, ch - 56 - 44);
  DefaultGrid->SetAnchors(akLeft | akTop | akRight | akBottom);

  Bevel2 = new TBevel(this);
  Bevel2->SetName("Bevel2");
  Bevel2->SetParent(this);
  Bevel2->SetBounds(4, ch - 40, kClientWidth - 8, 2);
  Bevel2->SetAnchors(akLeft | akBottom | akRight);
  laEditing = new TLabel(this);
  laEditing->SetName("laEditing");
  laEditing->SetParent(this);
  laEditing->SetAutoSize(false);
  laEditing->SetBounds(8, ch - 30, kClientWidth - 200, 16);
  laEditing->SetAnchors(akLeft | akBottom | akRight);
  laEditing->SetVisible(false);
  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(kClientWidth - 178, ch - 33, 82, 25);
  btnOK->SetAnchors(akRight | akBottom);
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(kClientWidth - 90, ch - 33, 82, 25);
  // The right and bottom anchors keep the buttons in the corner. Escape presses this one and Enter
  // the OK button, by the Cancel and Default flags.
  btnCancel->SetAnchors(akRight | akBottom);
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;

  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  // Three cases share this helper: with an action the item takes its caption and state from it,
  // without one it is a separator inside a menu, and without a parent it is a top-level menu,
  // captioned later in FormCreate.
  auto item = [this](TMenuItem* parent, const char* name, TAction* a) {
    auto* m = new TMenuItem(this);
    m->SetName(name);
    if (a) m->SetAction(a);
    else if (parent) m->SetCaption("-");
    if (parent) parent->Add(m);
    else MainMenu1->Items()->Add(m);
    return m;
  };
  miFile = item(nullptr, "miFile", nullptr);
  mi_FileTar = item(miFile, "mi_FileTar", acImpTar);
  mi_FileDBaseImp = item(miFile, "mi_FileDBaseImp", acImpDBase);
  item(miFile, "N1", nullptr);
  mi_FileDBaseExp = item(miFile, "mi_FileDBaseExp", acExpDBase);
  acExpHTML1 = item(miFile, "acExpHTML1", acExpHTML);
  TXTexport1 = item(miFile, "TXTexport1", acExpTXT);
  mi_FileRTF = item(miFile, "mi_FileRTF", acExpRTF);
  item(miFile, "N2", nullptr);
  mi_FilePrint = item(miFile, "mi_FilePrint", acPrint);
  item(miFile, "N3", nullptr);
  mi_FileExit = item(miFile, "mi_FileExit", acExit);
  miEdit = item(nullptr, "miEdit", nullptr);
  mi_TableNew = item(miEdit, "mi_TableNew", acUjAdat);
  mi_TableRowDelete = item(miEdit, "mi_TableRowDelete", acTorles);
  mi_TableSelectAll = item(miEdit, "mi_TableSelectAll", acSelectAll);
  item(miEdit, "N4", nullptr);
  acGrafikus2 = item(miEdit, "acGrafikus2", acGrafikusUj);
  acGrafikus1 = item(miEdit, "acGrafikus1", acGrafikusModositas);
  item(miEdit, "N5", nullptr);
  mi_TableCopy = item(miEdit, "mi_TableCopy", acCopy);
  mi_TablePaste = item(miEdit, "mi_TablePaste", acPaste);
  item(miEdit, "N6", nullptr);
  acKozosErtek1 = item(miEdit, "acKozosErtek1", acKozosErtek);
  acGoto1 = item(miEdit, "acGoto1", acGoto);
  miTable = item(nullptr, "miTable", nullptr);
  Oszlopokformtuma1 = item(miTable, "Oszlopokformtuma1", acColumns);
  acDefaultColumns1 = item(miTable, "acDefaultColumns1", acDefaultColumns);
  acEredmMegj1 = item(miTable, "acEredmMegj1", acEredmMegj);
  miHelp = item(nullptr, "miHelp", nullptr);
  acHelpOnGrid1 = item(miHelp, "acHelpOnGrid1", acHelpOnGrid);
  acHelpOnBrowser1 = item(miHelp, "acHelpOnBrowser1", acHelpOnBrowser);
  SetMenu(MainMenu1);

  auto popup = [this](const char* name, std::initializer_list<TAction*> actions) {
    auto* p = new TPopupMenu(this);
    p->SetName(name);
    for (TAction* a : actions) {
      auto* m = new TMenuItem(this);
      m->SetAction(a);
      p->Items()->Add(m);
    }
    return p;
  };
  pmSelection = popup("pmSelection", {acCopy, acTorles, acKozosErtek});
  pmFej = popup("pmFej", {acColumns});
  pmGrid = popup("pmGrid", {acUjAdat, acPaste, acTorles});

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
}

TfrmTabla::~TfrmTabla() = default;

void TfrmTabla::DoCreate() { TfrmDefault::DoCreate(); }

// The order matters: the fonts and the grid binding come before InitWindow, because overrides
// define columns on Grid there, and SideWidth is measured only after InitWindow. The action texts
// come last, as they change the button widths.
void TfrmTabla::FormCreate(TObject*) {
  HelpContext = kHelpContext;
  Changed = false;
  ViewsChanged = false;
  DeleteBlocked = true;
  FullSize = true;
  // The tool button follows its action's check mark.
  acFullSize->SetChecked(true);
  tbFullSize->SetDown(true);
  Constraints()->SetMinWidth(ToolsRight(ToolBar1) + 2 * kBorder + 6);

  const TFontSetting& f = ProgramFonts[feScreen];
  // An empty name or a zero height in the settings keeps the font's own default.
  if (!f.name.empty()) GridFont.Name = f.name;
  if (f.height != 0) GridFont.SetHeight(f.height);
  GridFont.Color = f.color;
  GridFont.Charset = f.charset;
  // Limited to 2 because TFontPitch has only three values, 0 to 2.
  GridFont.Pitch = TFontPitch(std::min<uint8_t>(f.pitch, 2));
  GridFont.Style = TFontStyles(f.style);

  BindGrid(DefaultGrid);
  DefaultGrid->SetGridFont(GridFont);
  DefaultGrid->SetFejlecFont(GridFont);
  // Derived windows set the table type, the kind, the columns and the row count here. Grid must
  // already be bound, since SetTablaTipus and SetTableKind pass their value on only when there is
  // one.
  InitWindow();

  laSel->Font().Assign(GridFont);
  // The selection size label takes the system's highlight colours, so it reads as part of the
  // selection.
  laSel->Font().Color = clHighlightText;
  laSel->SetColor(clHighlight);
  laSel->Font().Changed();
  laTitle->Font().Name = "Arial";
  laTitle->Font().Style = fsBold;
  laTitle->Font().SetHeight(TableFontInstalled("Arial") ? -14 : -13);
  laTitle->Font().Changed();

  SetHeight(kHeight);
  // The share of the window's width that is not grid: the margins of 8 on both sides plus the
  // frame. FormResize, GridNewWidth and FullSizeLayout turn a grid width into a window width with
  // it and back.
  SideWidth = Width() - (Grid ? Grid->Width() : 0);

  // The application has one hint handler, so the one found is kept, called at the end of the new
  // one and put back in FormDestroy. Two such windows must be destroyed in the reverse order of
  // their creation, since each restores what it found.
  SavedShowHint = Application->OnShowHint;
  Application->OnShowHint = [this](std::string& text, bool& canShow, THintInfo& info) {
    // A grid without a hint for the point shows none.
    if (auto* g = dynamic_cast<TTmrDrawGrid*>(info.HintControl)) {
      std::string cell;
      TRect rect;
      if (!g->CellHint(info.CursorPos.x, info.CursorPos.y, cell, rect)) {
        canShow = false;
        return;
      }
    }
    if (SavedShowHint) SavedShowHint(text, canShow, info);
  };

  SetActionTexts(acUjAdat, 2413, 2414);
  SetActionTexts(acTorles, 2415, 2416);
  SetActionTexts(acImpDBase, 2417, 2418);
  SetActionTexts(acImpTar, 2419, 2420);
  SetActionTexts(acExpDBase, 2423, 2424);
  SetActionTexts(acExpRTF, 2425, 2426);
  SetActionTexts(acPrint, 2427, 2428);
  SetActionTexts(acExpTXT, 2429, 2430);
  SetActionTexts(acExpHTML, 2431, 2432);
  SetActionTexts(acColumns, 2433, 2434);
  SetActionTexts(acDefaultColumns, 2435, 2436);
  SetActionTexts(acCopy, 2437, 2438);
  SetActionTexts(acPaste, 2439, 2440);
  SetActionTexts(acSelectAll, 2441, 2442);
  acExit->SetCaption(ProgramText(1354));
  acExit->SetHint(DialogTitle(acExit->Caption()) + "|" + ProgramText(2465));
  SetActionTexts(acFullSize, 2469, 2470);
  SetActionTexts(acGrafikusUj, 2471, 2473);
  SetActionTexts(acGrafikusModositas, 2472, 2474);
  SetActionTexts(acEredmMegj, 2476, 2477);
  SetActionTexts(acGoto, 2478, 2479);
  SetActionTexts(acKozosErtek, 2494, 2495);
  SetActionTexts(acHelpOnGrid, 2496, 2497);
  SetActionTexts(acHelpOnBrowser, 2498, 2499);
  miFile->SetCaption(ProgramText(2459));
  miFile->Hint = ProgramText(2460);
  miEdit->SetCaption(ProgramText(2463));
  miEdit->Hint = ProgramText(2464);
  miTable->SetCaption(ProgramText(2461));
  miTable->Hint = ProgramText(2462);
  miHelp->SetCaption(ProgramText(852));
  btnOK->SetCaption(ProgramText(220));
  btnCancel->SetCaption(ProgramText(221));
  // The buttons took their captions' widths.
  ToolBar1->ArrangeButtons();
  Constraints()->SetMinWidth(ToolsRight(ToolBar1) + 2 * kBorder + 6);
}

void TfrmTabla::FormDestroy(TObject*) {
  // Goes first, while the grid and its columns still exist: the stress point window saves its
  // column layout there.
  DoneWindow();
  if (Application) Application->OnShowHint = SavedShowHint;
  SavedShowHint = nullptr;
}

void TfrmTabla::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  // Nothing has been clicked yet, so this applies the state set in FormCreate: the button is down,
  // and the window takes the full width of its table.
  acFullSizeExecute(this);
  SetActions();
  if (Grid) Grid->FocusPartner = btnCancel->Handle();
}

void TfrmTabla::FormResize(TObject*) {
  if (!Visible() || !Grid) return;
  if (!Grid->AutoSize()) {
    // With SideWidth 26 and a grid of 600, a window of 700 has room left and only the column
    // widths are updated. A window of 620 has not, so the grid is cut to 594 and the visible
    // columns are worked out again.
    if (Grid->Width() + SideWidth < Width()) {
      Grid->UpdateColumnWidths();
    } else {
      Grid->SetWidth(Width() - SideWidth);
      Grid->UpdateVisibleColumns(false);
    }
  }
  // The editing line was cut to the old label width, so its text is built again from the current
  // cell.
  if (laEditing->Visible()) GridEditing(Grid);
}

// ---- Binding ---------------------------------------------------------------------------------

void TfrmTabla::BindGrid(TTmrDrawGrid* grid) {
  // Null is allowed and leaves the window without a table, which is why the commands test Grid
  // first.
  Grid = grid;
  if (!grid) return;
  grid->OnChangeSelection = [this](TObject* s) { GridChangeSelection(s); };
  grid->OnCreateIndex = [this](TObject* s, std::string& t) { GridCreateIndex(s, t); };
  grid->OnClipboardError = [this](TObject* s, TClipboardError e) { return GridClipboardError(s, e); };
  grid->OnDeleteRows = [this](TObject* s, int32_t top, int32_t& count) { GridDeleteRows(s, top, count); };
  grid->OnDeleting = [this](TObject* s, int32_t p) { return GridDeleting(s, p); };
  grid->OnDialog = [this](TObject* s, std::string& t) { return GridDialog(s, t); };
  grid->OnEdited = [this](TObject* s) { GridEdited(s); };
  grid->OnEditing = [this](TObject* s) { GridEditing(s); };
  grid->OnEscaped = [this](TObject* s) { GridEscaped(s); };
  grid->OnModeChanged = [this](TObject* s) { GridModeChanged(s); };
  grid->OnNewRow = [this](TObject* s) { GridNewRow(s); };
  grid->OnNewWidth = [this](TObject* s) { GridNewWidth(s); };
  grid->OnPainting = [this](TObject* s) { GridPainting(s); };
  grid->OnPasting = [this](TObject* s, bool& go, bool& first) { GridPasting(s, go, first); };
  grid->OnProgress = [this](TObject* s, int32_t k, int32_t v) { GridProgress(s, k, v); };
  grid->OnRead = [this](TObject* s, int32_t r, int32_t c) { return GridRead(s, r, c); };
  grid->OnReadDouble = [this](TObject* s, int32_t r, int32_t c) { return GridReadDouble(s, r, c); };
  grid->OnReadColor = [this](TObject* s, TColor& c) { return GridReadColor(s, c); };
  grid->OnRightClick = [this](TObject* s, int x, int y, bool range) { GridRightClick(s, x, y, range); };
  grid->OnRowChanged = [this](TObject* s) { GridRowChanged(s); };
  grid->OnRowEnd = [this](TObject* s) { return GridRowEnd(s); };
  // Set only when still free, so a conversion the grid already has survives. The other handlers
  // are replaced without such a test.
  if (!grid->OnTEXConv) grid->OnTEXConv = [this](TObject* s, std::string& t) { GridTEXConv(s, t); };
  if (auto* table = dynamic_cast<TKorvGrid*>(grid)) table->OnTitleChanged = [this](TObject* s) { GridTitleChange(s); };
  grid->OnWriting = [this](TObject* s, int32_t r, int32_t c, const std::string& t) { return GridWriting(s, r, c, t); };
  grid->OnWritingDouble = [this](TObject* s, int32_t r, int32_t c, double v) { return GridWritingDouble(s, r, c, v); };
  grid->SetColor(clWindow);
  grid->FocusPartner = btnCancel->Handle();
}

// ---- Virtual operations ------------------------------------------------------------------------

void TfrmTabla::acUjAdatExecute(TObject*) {
  if (Grid) Grid->AppendRow();
}

void TfrmTabla::acPasteExecute(TObject*) {
  if (Grid) Grid->PasteFromClipboard();
}

void TfrmTabla::acPasteUpdate(TObject*) {
  // Depends on the clipboard as well as on the table type, so it is checked at each update and not
  // only in SetActions.
  acPaste->SetEnabled(Grid && Grid->TablaTipus() != ttOlvashato && Grid->CanPaste());
}

void TfrmTabla::SetActions() {
  if (!Grid) return;
  const TTablaTipus t = Grid->TablaTipus();
  const int32_t m = Grid->Mode();
  const uint8_t k = Grid->TablaJelleg;
  // Rows can go only from the two table types that permit it. Mode 1 means a row is being added
  // and mode 2 that the table is empty, so neither has a row to delete.
  const bool canDelete = (t == ttBovitheto || t == ttTorolheto) && m != 1 && m != 2;
  acTorles->SetEnabled(canDelete);
  if (!canDelete) DeleteBlocked = true;
  acUjAdat->SetEnabled(t == ttBovitheto && m != 1);
  acPrint->SetEnabled(m == 0);
  acColumns->SetEnabled(m != 1);
  // While a row is being added OK stays shut, so the button cannot close the window with a
  // half-entered row.
  btnOK->SetEnabled(m != 1);
  const bool adding = acUjAdat->Enabled();
  // Importing adds rows, so both imports start from the state of the new-row command and must come
  // after it.
  acImpDBase->SetEnabled(adding && k != tjAnyag && k != tjRef && k != tjAnyagtar);
  acImpTar->SetEnabled(adding && (k == tjAnyag || k == tjSzelveny));
  const bool sections = k == tjSzelveny || k == tjSzelvenytar;
  // A new section can be drawn only where rows may be added, while changing one in the drawing is
  // offered in both section tables, whatever their type.
  acGrafikusUj->SetVisible(adding && sections);
  acGrafikusUj->SetEnabled(adding);
  acGrafikusModositas->SetVisible(sections);
  const bool results = k == tjElmozd || k == tjFesz || k == tjIgeny || k == tjVasalas || k == tjAcel;
  acEredmMegj->SetVisible(results);
  acEredmMegj->SetEnabled(results);
  if (k == tjAnyag) {
    SetActionTexts(acImpTar, 2419, 2420);
    acImpTar->SetImageIndex(10);
  } else if (k == tjSzelveny) {
    SetActionTexts(acImpTar, 2421, 2422);
    acImpTar->SetImageIndex(1);
  }
  acHelpOnGrid->SetEnabled(false);
}

void TfrmTabla::GridCreateIndex(TObject*, std::string&) {}

void TfrmTabla::GridDeleteRows(TObject*, int32_t top, int32_t& count) { DeleteGridRows(top, count); }

bool TfrmTabla::GridDeleting(TObject*, int32_t param) {
  return AskQuestion(ProgramText(kTextDeleteTitle) + "|" + ProgramText(DeleteQuestionText(param)));
}

void TfrmTabla::GridNewRow(TObject*) { StartNewRow(); }

void TfrmTabla::GridNewWidth(TObject*) {
  if (!FullSize || !Grid) return;
  // The window must hold both the tool buttons and the table. With the buttons ending at 300 and
  // the bar at 0 they need 310; a table of 250 with SideWidth 26 needs only 276, so the window
  // becomes 310 wide.
  const int32_t byTools = ToolsRight(ToolBar1) + ToolBar1->Left() + 2 * kBorder + 6;
  const int32_t full = Grid->AutoSize() ? Grid->Width() : Grid->PreferredWidth;
  SetWidth(std::max(byTools, full + SideWidth));
}

void TfrmTabla::GridRowChanged(TObject*) { UpdateSelectionLabel(); }

TGridFrissites TfrmTabla::GridRowEnd(TObject*) {
  const TGridFrissites r = EndRow();
  // A refused row stays open for correction, so no further row may be started until it is
  // accepted. TableType must allow adding as well.
  acUjAdat->SetEnabled(r != gfRefused && TableType == ttBovitheto);
  return r;
}

void TfrmTabla::FullSizeLayout() {
  if (!Grid) return;
  const int32_t full = Grid->AutoSize() ? Grid->Width() : Grid->PreferredWidth;
  // The screen limits the width first and the minimum width is applied after it, so the minimum
  // wins when the two conflict. On a screen of 1280, a table of 1500 gives a window of 1280.
  int32_t width = std::min(full + SideWidth, int32_t(Screen->Width()));
  width = std::max(width, Constraints()->MinWidth());
  // Moves the window to the left edge of the screen. A window that wants another place must move
  // afterwards, as ShowStep of the stress point table does to centre itself.
  SetBounds(0, Top(), width, Height());
}

void TfrmTabla::DeleteGridRows(int32_t top, int32_t& count) {
  // count goes in as the number of rows asked for and comes back as the number removed; the
  // handler may lower it, for example when a row has to stay.
  if (OnDeleteRowsEvent) OnDeleteRowsEvent(this, top, count);
}

bool TfrmTabla::CellDialogEvent(std::string& text) { return OnDialogEvent ? OnDialogEvent(this, text) : false; }

void TfrmTabla::StartNewRow() {
  if (OnNewRowEvent) OnNewRowEvent(this);
}

void TfrmTabla::ReadCell(int32_t row, int32_t column, std::string& text) {
  text = OnReadCell ? OnReadCell(this, row, column) : std::string();
}

double TfrmTabla::ReadCellValue(int32_t, int32_t) { return 0; }

// Without a handler the row is accepted and the whole table is refreshed.
TGridFrissites TfrmTabla::EndRow() { return OnRowEndEvent ? OnRowEndEvent(this) : gfAll; }

TGridFrissites TfrmTabla::WriteCell(int32_t row, int32_t column, const std::string& text) {
  return OnWriteCell ? OnWriteCell(this, row, column, text) : gfCell;
}

// Refuses each number by default, unlike WriteCell, which answers gfCell when it has no handler. A
// window that takes numeric writes has to override this.
TGridFrissites TfrmTabla::WriteCellValue(int32_t, int32_t, double) { return gfRefused; }

void TfrmTabla::SetTableKind(uint8_t kind) {
  TableKind = kind;
  if (!Grid) return;
  Grid->TablaJelleg = TTablaJelleg(kind);
  acImpTar->SetEnabled(kind == tjAnyag || kind == tjSzelveny);
  if (kind == tjAnyag) acImpTar->SetImageIndex(9);
  else if (kind == tjSzelveny) acImpTar->SetImageIndex(10);
  TColor colour = 0;
  if (TableKindColour(kind, colour)) Grid->FixedColColor = colour;
}

// ---- Called from other windows -----------------------------------------------------------------

std::string TfrmTabla::Title() const { return laTitle->Caption(); }

void TfrmTabla::GetTitle(std::string& text) const { text = Title(); }

void TfrmTabla::SetTitle(const std::string& text) {
  laTitle->SetCaption(text);
  const int32_t byTools = ToolsRight(ToolBar1) + 2 * kBorder + 6;
  // The label sizes itself, so its width is right only after SetCaption. A title at 8 with a width
  // of 300 needs 320; if the tool buttons need only 310, the window cannot become narrower than
  // 320.
  const int32_t byTitle = laTitle->Left() + laTitle->Width() + 12;
  Constraints()->SetMinWidth(std::max(byTools, byTitle));
}

void TfrmTabla::SetTablaTipus(uint8_t type) {
  TableType = type;
  if (Grid) Grid->SetTablaTipus(TTablaTipus(type));
}

// Shows the error itself and leaves value unchanged on failure, so a caller only has to refuse the
// entry. Spaces around the number are accepted.
bool TfrmTabla::StrToValue(const std::string& text, double& value) {
  double v = 0;
  if (!TryStrToFloat(Trimmed(text), v)) {
    ShowError(ProgramText(kTextNumberTitle) + "|" + ProgramText(kTextNotANumber));
    return false;
  }
  value = v;
  return true;
}

// Sets Changed only when the value really differs, so typing the same number again does not bring
// up the question in acExitExecute.
bool TfrmTabla::SetChanged(float& field, float value) {
  if (field == value) return false;
  field = value;
  Changed = true;
  return true;
}

void TfrmTabla::UpdateSelectionLabel() {
  if (!Grid) return;
  const TGridRect s = Grid->Selection();
  // Columns 2 to 4 and rows 3 to 7 give 3 by 5, and the label shows 5 rows and 3 columns. A single
  // cell gives 1 and hides it. The 64-bit counts keep the product from overflowing on very large
  // selections.
  const int64_t w = int64_t(s.Right) - s.Left + 1;
  const int64_t h = int64_t(s.Bottom) - s.Top + 1;
  const bool shown = w * h > 1;
  laSel->SetVisible(shown);
  if (shown) laSel->SetCaption(FormatTextArgs(ProgramText(kTextSelectionSize), {std::to_string(h), std::to_string(w)}));
}

// ---- Grid events -----------------------------------------------------------------------------

std::string TfrmTabla::GridRead(TObject*, int32_t row, int32_t column) {
  // Starts empty, so an override that writes nothing gives a blank cell.
  std::string text;
  ReadCell(row, column, text);
  UpdateSelectionLabel();
  return text;
}

double TfrmTabla::GridReadDouble(TObject*, int32_t row, int32_t column) { return ReadCellValue(row, column); }

TGridFrissites TfrmTabla::GridWriting(TObject*, int32_t row, int32_t column, const std::string& text) {
  return WriteCell(row, column, text);
}

TGridFrissites TfrmTabla::GridWritingDouble(TObject*, int32_t row, int32_t column, double value) {
  return WriteCellValue(row, column, value);
}

bool TfrmTabla::GridDialog(TObject*, std::string& text) { return CellDialogEvent(text); }

void TfrmTabla::GridChangeSelection(TObject*) { UpdateSelectionLabel(); }

void TfrmTabla::GridEditing(TObject*) {
  if (!Grid) return;
  // Either type can be read-only: the window's own or the one set on the grid directly. The line
  // is then emptied and its visibility left as it was.
  if (TableType == ttOlvashato || Grid->TablaTipus() == ttOlvashato) {
    laEditing->SetCaption("");
    return;
  }
  std::string status;
  Grid->GetStatusText(status, Grid->Row(), Grid->Col());
  std::string text = FormatTextArgs(ProgramText(kTextEditing), {status});
  // The label has a fixed width, so the text is shortened to it. FormResize calls this method
  // again while the line is visible.
  laEditing->SetCaption(CutToWidth(text, laEditing->Font(), laEditing->Width()));
  laEditing->SetVisible(true);
}

void TfrmTabla::GridEdited(TObject*) { laEditing->SetVisible(false); }

void TfrmTabla::GridEscaped(TObject*) {}

void TfrmTabla::GridModeChanged(TObject*) { SetActions(); }

void TfrmTabla::GridTitleChange(TObject* Sender) {
  if (auto* table = dynamic_cast<TKorvGrid*>(Sender)) SetTitle(table->Title);
}

void TfrmTabla::GridPainting(TObject*) {}

void TfrmTabla::GridTEXConv(TObject*, std::string& text) { text = ExpandLetterEscapes(text, false); }

void TfrmTabla::GridRightClick(TObject*, int x, int y, bool) {
  if (!Grid) return;
  int c = 0, r = 0;
  Grid->MouseToCell(x, y, c, r);
  // Column 0 holds the row numbers and gets no menu. The mouse position is relative to the grid,
  // while Popup needs screen coordinates, hence the conversion below.
  if (c == 0) return;
  const TPoint p = Grid->ClientToScreen(TPoint{x, y});
  pmSelection->Popup(p.x, p.y);
}

bool TfrmTabla::GridReadColor(TObject*, TColor& colour) {
  if (!Grid) return false;
  const TRect cell = Grid->CellRect(Grid->Col(), Grid->Row());
  const TPoint topLeft = Grid->ClientToScreen(TPoint{cell.Left, cell.Top});
  const TPoint bottomRight = Grid->ClientToScreen(TPoint{cell.Right, cell.Bottom});
  // Beside the cell: right of it in the left half of the screen, else left
  // of it; level with its bottom in the lower half.
  TPoint at{topLeft.x < Screen->Width() / 2 ? bottomRight.x : topLeft.x - 2,
            topLeft.y > Screen->Height() / 2 ? bottomRight.y : topLeft.y};
  // On a screen 1920 wide, a cell from 400 to 480 opens the picker at 480 and one from 1200 to
  // 1280 opens it at 1198. Picking the same colour again counts as no change, and the grid is told
  // false.
  const TColor before = colour;
  colour = PickColor(at, colour);
  return colour != before;
}

void TfrmTabla::acImpTarExecute(TObject*) {
  // Only a TKorvGrid can pick from the library; with another grid the command does nothing.
  if (auto* table = dynamic_cast<TKorvGrid*>(Grid)) table->PickFromLibrary();
}

bool TfrmTabla::GridClipboardError(TObject*, TClipboardError code) {
  std::string message;
  // Four codes have a message. For the others the method returns false, so the grid knows that
  // nothing was shown.
  switch (int(code)) {
    case 0: message = ProgramText(2445); break;
    case 1: message = ProgramText(2446) + "\n" + ProgramText(2447); break;
    case 4: message = ProgramText(2448); break;
    case 5: message = ProgramText(2449); break;
    default: return false;
  }
  ShowError(ProgramText(kTextClipboardTitle) + "|" + message);
  return true;
}

void TfrmTabla::GridPasting(TObject*, bool& go, bool& firstWay) {
  // Refusing is the starting point: a read-only table falls through the switch and nothing is
  // pasted.
  go = false;
  firstWay = true;
  switch (TableType) {
    case ttBovitheto: {
      int64_t rows = 0, columns = 0;
      bool rectangular = true;
      // The size is shown before the paste, so the user can see whether the clipboard holds the
      // expected block. Rows of different length add a second line to the message.
      ClipboardShape(rows, columns, rectangular);
      std::string message = FormatTextArgs(ProgramText(kTextPasteSize), {std::to_string(rows), std::to_string(columns)});
      if (!rectangular) message += "\n" + ProgramText(kTextPasteRagged);
      std::vector<std::string> values;
      const auto& ask = TableHooks().InputFields;
      const int32_t answer =
          ask ? ask(ProgramText(kTextPasteTitle) + "|" + message,
                    {"r" + ProgramText(kTextPasteOver) + "1", "r" + ProgramText(kTextPasteAppend) + "0"}, values)
              : mrCancel;
      go = answer == mrOk;
      // The fields come back in the order they were passed, so values[0] is the state of the
      // choice to paste over. An empty list keeps that choice as well.
      firstWay = values.empty() || values[0] == "1";
      break;
    }
    case ttModosithato:
    // These tables cannot take new rows, so there is nothing to ask: the paste goes ahead with
    // firstWay still true.
    case ttTorolheto: go = true; break;
    default: break;
  }
}

void TfrmTabla::GridProgress(TObject*, int32_t kind, int32_t value) {
  if (!ProcessBar) return;
  // Kinds 0 and 1 start the bar for writing and reading, 2 and 3 move it to value, and 4 closes
  // it. Each start needs its 4, or the bar stays open.
  switch (kind) {
    case 0: ProcessBar->Start(ProgramText(kTextWriting), true, value); break;
    case 1: ProcessBar->Start(ProgramText(kTextReading), true, value); break;
    case 2:
    case 3: ProcessBar->SetPosition(value); break;
    case 4: ProcessBar->Finish(); break;
    default: break;
  }
}

// ---- Commands --------------------------------------------------------------------------------

void TfrmTabla::acColumnsExecute(TObject*) {
  if (!Grid) return;
  std::unique_ptr<TfrmTablaFormatum> dialog(NewForm<TfrmTablaFormatum>(nullptr));
  dialog->SetGrid(Grid);
  // Places the dialog 4 below the columns button. The button's position is relative to its bar, so
  // the bar converts it to screen coordinates.
  const TPoint at = tbOszlop->Parent()->ClientToScreen(TPoint{tbOszlop->Left(), tbOszlop->Top() + tbOszlop->Height() + 4});
  dialog->SetBounds(at.x, at.y, dialog->Width(), dialog->Height());
  if (dialog->ShowModal() == mrOk) {
    // An open cell editor would otherwise stand over a column that may be hidden or moved below.
    Grid->HideEditors();
    // The flags leave out column 0, so flag 0 belongs to column 1. The row number column is
    // therefore not touched by the dialog.
    for (size_t i = 0; i < dialog->ShownFlags.size() && i + 1 < Grid->Columns.size(); ++i)
      Grid->Columns[i + 1].Visible = dialog->ShownFlags[i];
    Grid->UpdateVisibleColumns(false);
    Grid->Invalidate();
  }
  // Destroyed before the grid takes the focus back, so the closing dialog is no longer there to
  // hold it.
  dialog.reset();
  Grid->SetFocus();
}

void TfrmTabla::acCopyExecute(TObject*) {
  if (Grid) Grid->CopyToClipboard();
}

void TfrmTabla::acSelectAllExecute(TObject*) {
  if (Grid) Grid->SelectAllCells(true);
  UpdateSelectionLabel();
}

void TfrmTabla::acTorlesExecute(TObject*) {
  if (Grid) Grid->DeleteSelectedRows();
}

void TfrmTabla::acUjAdatUpdate(TObject*) {
  if (Grid) acUjAdat->SetEnabled(Grid->TablaTipus() == ttBovitheto && Grid->Mode() != 1);
}

void TfrmTabla::acExitExecute(TObject*) {
  // With changes, a yes closes the window as OK does and a no as Cancel does. Without changes it
  // is a plain Cancel, so the caller takes nothing over.
  if (Changed)
    SetModalResult(AskQuestion(ProgramText(kTextLeaveTitle) + "|" + ProgramText(kTextLeaveMessage)) ? mrOk : mrCancel);
  else
    SetModalResult(mrCancel);
  Close();
}

void TfrmTabla::acFullSizeExecute(TObject*) {
  // A click on the check button has toggled it already.
  FullSize = tbFullSize->Down();
  acFullSize->SetChecked(FullSize);
  if (FullSize) FullSizeLayout();
}

void TfrmTabla::acGotoExecute(TObject*) {
  if (!Grid) return;
  std::unique_ptr<TfrmGoTo> dialog(NewForm<TfrmGoTo>(nullptr));
  if (dialog->ShowModal() != mrOk) return;
  int64_t row = 0;
  // Parsed as 64 bits and checked before narrowing: 3000000000 is a valid number but above
  // INT32_MAX, so it is ignored, like text that is no number. 0 is passed on to the grid.
  if (ParseRowNumber(dialog->teRange->Text(), row) && row >= 0 && row <= INT32_MAX) Grid->GoToRow(int32_t(row));
}

void TfrmTabla::acKozosErtekUpdate(TObject*) {
  bool enabled = false;
  if (Grid && (TableType == ttBovitheto || TableType == ttModosithato || TableType == ttTorolheto)) {
    const TGridRect s = Grid->Selection();
    // Needs one column and at least two rows, as acKozosErtekExecute looks only at the left column
    // of the selection. The column must be editable and of a kind whose value can be typed or
    // chosen.
    if (s.Left == s.Right && s.Bottom > s.Top && Grid->ColumnEditable(s.Left)) {
      const uint8_t kind = Grid->ColumnKind(s.Left);
      enabled = kind == okText || kind == okInteger || kind == okFloat || kind == okFloatP || kind == okCombo;
    }
  }
  acKozosErtek->SetEnabled(enabled);
}

void TfrmTabla::acKozosErtekExecute(TObject*) {
  if (!Grid) return;
  std::unique_ptr<TfrmKozosErtek> dialog(NewForm<TfrmKozosErtek>(Application->MainForm()));
  const int32_t gc = Grid->Selection().Left;
  const uint8_t kind = Grid->ColumnKind(gc);
  // A combo column offers its own fixed list and starts at the index the grid returns. Other
  // columns offer values the grid collects, together with a common text to start from.
  if (kind == okCombo) {
    const int32_t index = Grid->PrepareColumnCombo(dialog->coErtek);
    dialog->coErtek->SetItemIndex(index);
  } else {
    std::string common;
    Grid->FillValueCombo(dialog->coErtek, common);
    if (kind != okText) {
      dialog->SortNumeric();
      // The edit type limits what can be typed to the column's kind of number; text columns keep
      // the combo's default and the order the grid gave.
      dialog->coErtek->SetEditType(kind == okInteger ? edtInteger : kind == okFloatP ? edtFloatP : edtFloat);
    }
    dialog->coErtek->SetText(common);
  }
  dialog->laTablaCim->SetCaption(Title());
  // The selection counts the columns on screen, while captions are kept by logical column, so
  // hidden columns make the two differ. A negative result leaves the caption empty.
  const int32_t lc = Grid->LogicalColumn(gc);
  std::string caption;
  if (lc >= 0) Grid->GetColumnCaption(lc, caption);
  dialog->lmNev->SetCaption(caption);
  // A result other than 0 means the value was refused; the same dialog then appears again with the
  // typed text still in it. Cancel ends the loop without writing.
  while (dialog->ShowModal() == mrOk) {
    if (Grid->FillSelectedColumn(dialog->coErtek->Text()) == 0) break;
    ShowError(ProgramText(kTextEntryError) + "|" + ProgramText(kTextRefused));
  }
}

void TfrmTabla::acDefaultColumnsExecute(TObject*) {
  if (!Grid) return;
  Grid->RestoreColumns();
  Grid->Invalidate();
}

void TfrmTabla::acHelpOnBrowserExecute(TObject*) {
  if (Application) Application->HelpContext(kHelpContext);
}

namespace {

// The save dialog of an export: the action's caption as title, the
// remembered folder; the chosen name, or empty when cancelled.
std::string ChooseFile(TComponent* owner, bool save, const std::string& caption, int32_t filter,
                       const std::string& defaultName, const std::string& defaultExt, int32_t kind, bool remember) {
  // One pointer serves both kinds, as TSaveDialog derives from TOpenDialog.
  std::unique_ptr<TOpenDialog> dialog(save ? new TSaveDialog(owner) : new TOpenDialog(owner));
  dialog->Title = DialogTitle(caption);
  dialog->Filter = ProgramText(filter);
  dialog->DefaultExt = defaultExt;
  if (save) dialog->Options |= ofOverwritePrompt;
  if (ProgramSettings) {
    // Without remember the dialog starts in the model's folder and stores nothing; the RTF export
    // works this way and so passes -1 as its kind. Imports and exports keep separate folders for
    // each kind.
    if (!remember) dialog->InitialDir = FolderOf(OpenModelFileName());
    else dialog->InitialDir = save ? ProgramSettings->GetExportFolder(kind) : ProgramSettings->GetImportFolder(kind);
  }
  dialog->FileName = defaultName;
  if (!dialog->Execute()) return std::string();
  const std::string file = dialog->FileName;
  // A name without a folder part is not stored, so the remembered folder is not replaced by an
  // empty one. A cancelled dialog has returned before this point.
  if (remember && ProgramSettings && !FolderOf(file).empty()) {
    if (save) ProgramSettings->SetExportFolder(kind, FolderOf(file));
    else ProgramSettings->SetImportFolder(kind, FolderOf(file));
  }
  return file;
}

}  // namespace

void TfrmTabla::acExpTXTExecute(TObject*) {
  if (!Grid) return;
  std::string file = ChooseFile(this, true, acExpTXT->Caption(), kTextTxtFilter, ModelNameWith("txt"), "txt", kTxtExport, true);
  if (file.empty()) return;
  file = TableExportFileName(file, "txt");
  // The title is copied just before writing, so the file carries the heading the window shows now.
  // A TKorvGrid has a Title of its own besides Title1, and both are set.
  if (auto* table = dynamic_cast<TKorvGrid*>(Grid)) table->Title = Title();
  Grid->Title1 = Title();
  Grid->ExportText(file);
}

void TfrmTabla::acExpHTMLExecute(TObject*) {
  if (!Grid) return;
  std::string file = ChooseFile(this, true, acExpHTML->Caption(), kTextHtmFilter, ModelNameWith("htm"), "htm", kHtmExport, true);
  if (file.empty()) return;
  file = TableExportFileName(file, "htm");
  if (auto* table = dynamic_cast<TKorvGrid*>(Grid)) table->Title = Title();
  Grid->Title1 = Title();
  Grid->ExportHtml(file);
}

void TfrmTabla::acExpDBaseExecute(TObject*) {
  if (!Grid) return;
  std::string file = ChooseFile(this, true, acExpDBase->Caption(), kTextDbfFilter, ModelNameWith("dbf"), "dbf", kDbfExport, true);
  if (file.empty()) return;
  // The extension is settled again after the dialog, since the user may have typed another one. No
  // title is passed on, unlike in the text and HTML exports.
  Grid->ExportDbf(TableExportFileName(file, "dbf"));
}

void TfrmTabla::acImpDBaseExecute(TObject*) {
  if (!Grid) return;
  const std::string file = ChooseFile(this, false, acImpDBase->Caption(), kTextDbfFilter, std::string(), "dbf", kDbfImport, true);
  if (file.empty()) return;
  int32_t fields = 0;
  const int32_t result = Grid->ImportDbf(file, fields);
  std::string message;
  // Results 1 and 2 share one message, and 3 names both the file's field count and the table's
  // column count. Any other result, 0 included, ends without a message.
  switch (result) {
    case 1:
    case 2: message = FormatTextArgs(ProgramText(2488), {file}); break;
    case 3:
      message = FormatTextArgs(ProgramText(2489), {file, std::to_string(fields), std::to_string(Grid->ColumnCount())});
      break;
    case 4: message = FormatTextArgs(ProgramText(2490), {file}); break;
    case 5: message = FormatTextArgs(ProgramText(2491), {file}); break;
    default: return;
  }
  ShowWarning(ProgramText(kTextImportTitle) + "|" + message, 0);
}

void TfrmTabla::acExpRTFExecute(TObject*) {
  // The RTF writer is reached through a hook. While none is set, acExpRTFUpdate keeps the command
  // disabled, and this test covers direct calls.
  if (!Grid || !TableHooks().ExportRtf) return;
  std::string file = ChooseFile(this, true, acExpRTF->Caption(), kTextRtfFilter, ModelNameWith("rtf"), "rtf", -1, false);
  if (file.empty()) return;
  // The document's heading is the window's title, as in the other exports.
  if (auto* table = dynamic_cast<TKorvGrid*>(Grid)) table->Title = Title();
  Grid->Title1 = Title();
  TableHooks().ExportRtf(*Grid, TableExportFileName(file, "rtf"));
}

void TfrmTabla::acExpRTFUpdate(TObject*) { acExpRTF->SetEnabled(Grid != nullptr && bool(TableHooks().ExportRtf)); }

