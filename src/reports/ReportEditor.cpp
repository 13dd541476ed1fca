/*
 * Runs a modal window for editing formatted report text, with tool bars, menus, a find dialog and
 * RTF files. FormCreate prepares texts, dialogs and tags, then FormShow fills the lists, applies
 * the starting style and loads a copy of the source text, which is only read; the outcome is
 * fetched with ResultRtf and ResultStyle. Commands run through shared actions, so button, menu
 * item and shortcut act alike, and change reText by ApplyCharFormat or ApplyStyle. In the other
 * direction, a moved caret calls UpdateTools, which shows the format found there in the tools.
 * FUpdatingTools is set while code writes to the tools, so that their handlers do not take this
 * for a user's choice and format the text again.
 */
#include "reports/ReportEditor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/PopupParent.h"
#include "reports/Printer.h"
#include "reports/ReportFindDialog.h"
#include "reports/ReportWindow.h"

namespace {

// Program texts of the window.
constexpr int32_t kEditorCaption = 5320;
constexpr int32_t kEditorCancel = 221;
constexpr int32_t kEditorOk = 908;
constexpr int32_t kEditorFileMenu = 1345, kEditorEditMenu = 1356, kEditorCharacterMenu = 5336,
                  kEditorParagraphMenu = 5337, kEditorExit = 1354;
constexpr int32_t kEditorRtfFilter = 2483, kEditorTextFilter = 2482, kEditorAllFilter = 2484;
constexpr int32_t kEditorDefaultStyle = 5264, kEditorHeadingStyle = 5265;
constexpr int32_t kEditorBulletsHint = 5321;
// Messages of the editor's own.
constexpr int32_t kEditorUnreadableFile = 16100;
constexpr int32_t kEditorBadRtf = 16101;
constexpr int32_t kEditorNotSaved = 16102;
constexpr int32_t kEditorReplaceFile = 16103;

// The frame of a window around its client area, as the arrangement below
// counts the window's size: the borders' width and the title's and the
// borders' height.
constexpr int32_t kEditorFrameWidth = 8;
// ArrangeControls adds these two to the client size and then subtracts fixed margins, so a change
// here shifts the text, the buttons and the status bar together.
constexpr int32_t kEditorFrameHeight = 50;
constexpr int32_t kEditorClientWidth = 800;
constexpr int32_t kEditorClientHeight = 420;
constexpr int32_t kEditorToolRow = 26;
constexpr int32_t kEditorButtonHeight = 23;

// The largest font size the size box takes, in points.
constexpr int32_t kEditorMaxFontSize = 1638;

// A caption as a hint: no "&" markers, no trailing "...".
std::string EditorPlainCaption(const std::string& s) {
  // "&&" stands for one real "&", so "Save && &Close..." becomes "Save & Close". A lone "&" is
  // dropped, also at the very end, and the dots are cut only after the markers are gone.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') out += s[i];
    else if (i + 1 < s.size() && s[i + 1] == '&') out += s[++i];
  }
  if (out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0) out.erase(out.size() - 3);
  return out;
}

// "a|b|c|d|..." as pairs of description and pattern, each pair once.
std::string EditorUniqueFilter(const std::string& filter) {
  // Splits at each "|", pairs the parts up and joins the pairs again in their first order.
  // "Text|*.txt|All|*.*|Text|*.txt" gives "Text|*.txt|All|*.*".
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t bar = filter.find('|', from);
    parts.push_back(filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  // A last part without a partner is dropped, such as the empty one that a closing "|" leaves.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::pair<std::string, std::string> p{parts[i], parts[i + 1]};
    if (p.first.empty() && p.second.empty()) continue;
    // Only an exact match of description and pattern counts as a repeat; the same pattern under
    // another description stays.
    if (std::find(pairs.begin(), pairs.end(), p) == pairs.end()) pairs.push_back(std::move(p));
  }
  std::string out;
  for (const auto& p : pairs) out += (out.empty() ? "" : "|") + p.first + "|" + p.second;
  return out;
}

// The file name with its extension (of the last path part) changed to ".rtf".
std::string EditorRtfName(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The dot counts only behind the first character of the last path part. "/docs/v1.2/letter"
  // therefore becomes "/docs/v1.2/letter.rtf" and not "/docs/v1.rtf", "a.tar.gz" becomes
  // "a.tar.rtf", and ".notes" becomes ".notes.rtf".
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot > nameStart) return path.substr(0, dot) + ".rtf";
  return path + ".rtf";
}

// The bytes begin an RTF document (after a byte order mark and blanks).
bool EditorLooksLikeRtf(const std::string& bytes) {
  // Skips the three bytes of a UTF-8 byte order mark. Both compares also hold for short or empty
  // input: the start index is never beyond the size, and too few bytes simply compare unequal.
  size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return bytes.compare(i, 5, "{\\rtf") == 0;
}

// Line (from 1) and column (from 1) of a UTF-16 position in the text whose
// paragraphs "\n" joins, and the text's number of lines.
struct TEditorCaretPlace {
  int Line = 1, Column = 1, Lines = 1;
};

// Walks the UTF-8 text once while counting UTF-16 units, the measure of the caret position. In
// "ab\ncd" with position 4 the break lies at unit 2, so the line is 2, its start is 3 and the
// column is 4 - 3 + 1 = 2. The walk goes on behind the caret because Lines counts the whole text.
TEditorCaretPlace EditorCaretPlace(const std::string& text, int position) {
  TEditorCaretPlace p;
  int units = 0, lineStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Continuation bytes add nothing; a character is counted at its lead byte.
    if ((c & 0xC0) == 0x80) continue;
    if (c == '\n') {
      ++p.Lines;
      if (units < position) {
        ++p.Line;
        lineStart = units + 1;
      }
    }
    // Lead bytes from 0xF0 begin four-byte characters, which take a surrogate pair, thus two
    // units, in UTF-16.
    units += c >= 0xF0 ? 2 : 1;
  }
  p.Column = position - lineStart + 1;
  return p;
}

// The format must take exactly two ints. Text beyond 63 characters would be cut off by snprintf,
// not written past the buffer.
std::string EditorFormat(const char* format, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

}  // namespace

// Builds the controls in order of dependence: actions first, since buttons and menu items are
// linked to them, then the bars, lists, text, buttons, menu and dialogs. Captions are not set here
// but in SetActionLabels, called from FormCreate.
TfrmEditor::TfrmEditor(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmEditor");
  SetClientWidth(kEditorClientWidth);
  SetClientHeight(kEditorClientHeight);

  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  // Creates one action and enters it in the list, so that ActionList1Update is asked about its
  // state.
  auto action = [this](const char* name, TShortCut shortCut, TNotifyEvent execute) {
    auto* a = new TAction(this);
    a->SetName(name);
    a->SetActionList(ActionList1);
    a->SetShortCut(shortCut);
    a->OnExecute = std::move(execute);
    return a;
  };
  acOpen = action("acOpen", scCtrl | 'O', [this](TObject* s) { acOpenExecute(s); });
  acSave = action("acSave", scCtrl | 'S', [this](TObject* s) { acSaveExecute(s); });
  acCut = action("acCut", scCtrl | 'X', [this](TObject* s) { acCutExecute(s); });
  acCopy = action("acCopy", scCtrl | 'C', [this](TObject* s) { acCopyExecute(s); });
  acPaste = action("acPaste", scCtrl | 'V', [this](TObject* s) { acPasteExecute(s); });
  acFind = action("acFind", scCtrl | 'F', [this](TObject* s) { acFindExecute(s); });
  acFindNext = action("acFindNext", VK_F3, [this](TObject* s) { acFindNextExecute(s); });
  acSelectAll = action("acSelectAll", scCtrl | 'A', [this](TObject* s) { acSelectAllExecute(s); });
  acUndo = action("acUndo", scAlt | VK_BACK, [this](TObject* s) { acUndoExecute(s); });
  acRedo = action("acRedo", scShift | scAlt | VK_BACK, [this](TObject*) {
    // Takes back the last undo while the text was not changed since.
    if (!reText->CanRedo()) return;
    // The change handler is detached during the redo, because reTextChange would treat it as a new
    // edit and switch the redo action off. Afterwards the action stays enabled only while further
    // steps can be redone.
    TNotifyEvent change = std::move(reText->OnChange);
    reText->OnChange = nullptr;
    reText->Redo();
    reText->OnChange = std::move(change);
    acRedo->SetEnabled(reText->CanRedo());
  });
  acBold = action("acBold", scCtrl | 'B', [this](TObject* s) { acBoldExecute(s); });
  acItalic = action("acItalic", scCtrl | 'I', [this](TObject* s) { acItalicExecute(s); });
  acUnderline = action("acUnderline", scCtrl | 'U', [this](TObject* s) { acUnderlineExecute(s); });
  acColor = action("acColor", scCtrl | scAlt | 'C', [this](TObject* s) { acColorExecute(s); });
  acLeft = action("acLeft", scCtrl | 'L', [this](TObject* s) { AlignButtonClick(s); });
  acCenter = action("acCenter", scCtrl | 'E', [this](TObject* s) { AlignButtonClick(s); });
  acRight = action("acRight", scCtrl | 'R', [this](TObject* s) { AlignButtonClick(s); });
  acBullets = action("acBullets", scCtrl | scAlt | 'U', [this](TObject* s) { acBulletsExecute(s); });
  // One group makes the three alignments exclude each other: checking one clears the other two,
  // and UpdateTools relies on that.
  for (TAction* a : {acLeft, acCenter, acRight}) a->GroupIndex = 1;
  ActionList1->OnUpdate = [this](TBasicAction* a, bool& handled) { ActionList1Update(a, handled); };

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->SetShowCaptions(true);
  ToolBar1->SetAlign(TAlign::alNone);
  ToolBar2 = new TToolBar(this);
  ToolBar2->SetName("ToolBar2");
  ToolBar2->SetParent(this);
  ToolBar2->SetShowCaptions(true);
  // The second bar shares its row with the style, font and size lists.
  ToolBar2->SetAlign(TAlign::alNone);
  // Creates a button on the given bar. Separators come without an action; the other buttons get
  // caption, hint, state and command from theirs.
  auto tool = [this](TToolBar* bar, const char* name, TAction* a, TToolButtonStyle style) {
    auto* b = new TToolButton(this);
    b->SetName(name);
    b->SetParent(bar);
    b->SetStyle(style);
    if (a) b->SetAction(a);
    return b;
  };
  const auto plain = TToolButtonStyle::tbsButton, check = TToolButtonStyle::tbsCheck;
  tbOpen = tool(ToolBar1, "tbOpen", acOpen, plain);
  tbSave = tool(ToolBar1, "tbSave", acSave, plain);
  tool(ToolBar1, "ToolButton1", nullptr, TToolButtonStyle::tbsSeparator);
  tbCut = tool(ToolBar1, "tbCut", acCut, plain);
  tbCopy = tool(ToolBar1, "tbCopy", acCopy, plain);
  tbPaste = tool(ToolBar1, "tbPaste", acPaste, plain);
  tool(ToolBar1, "ToolButton2", nullptr, TToolButtonStyle::tbsSeparator);
  tbFind = tool(ToolBar1, "tbFind", acFind, plain);
  tbSelectAll = tool(ToolBar1, "tbSelectAll", acSelectAll, plain);
  tbUndo = tool(ToolBar1, "tbUndo", acUndo, plain);
  tbBold = tool(ToolBar2, "tbBold", acBold, check);
  tbItalic = tool(ToolBar2, "tbItalic", acItalic, check);
  tbUnderline = tool(ToolBar2, "tbUnderline", acUnderline, check);
  tbColor = tool(ToolBar2, "tbColor", acColor, plain);
  tool(ToolBar2, "ToolButton3", nullptr, TToolButtonStyle::tbsSeparator);
  tbLeft = tool(ToolBar2, "tbLeft", acLeft, check);
  tbCenter = tool(ToolBar2, "tbCenter", acCenter, check);
  tbRight = tool(ToolBar2, "tbRight", acRight, check);
  for (TToolButton* b : {tbLeft, tbCenter, tbRight}) b->Grouped = true;
  tool(ToolBar2, "ToolButton4", nullptr, TToolButtonStyle::tbsSeparator);
  tbBullets = tool(ToolBar2, "tbBullets", acBullets, check);

  auto combo = [this](const char* name, TComboBoxStyle style) {
    auto* c = new TComboBox(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetStyle(style);
    return c;
  };
  coStyles = combo("coStyles", TComboBoxStyle::csDropDownList);
  coFontNames = combo("coFontNames", TComboBoxStyle::csDropDownList);
  coFontNames->SetSorted(true);
  coFontNames->SetDropDownCount(20);
  coFontSizes = combo("coFontSizes", TComboBoxStyle::csDropDown);
  coFontSizes->SetDropDownCount(20);
  coStyles->OnChange = [this](TObject* s) { coStylesChange(s); };
  coFontNames->OnChange = [this](TObject* s) { coFontNamesChange(s); };
  // A typed size takes effect with Enter or when the box is left, a listed
  // one when it is chosen.
  coFontSizes->OnSelect = [this](TObject* s) { coFontSizesChange(s); };
  // Enter is consumed by setting the key to 0, then the typed text goes through the same check as
  // a listed size.
  coFontSizes->OnKeyDown = [this](TObject* s, WORD& key, TShiftState) {
    if (key != VK_RETURN) return;
    key = 0;
    coFontSizesChange(s);
  };

  reText = new TRichEdit(this);
  reText->SetName("reText");
  reText->SetParent(this);
  reText->SetScrollBars(TScrollStyle::ssVertical);
  // Keeps the selection visible while another window has the focus, so that a match shows while
  // the find dialog is in use.
  reText->SetHideSelection(false);
  reText->SetColor(clWindow);
  reText->OnSelectionChange = [this](TObject* s) { reTextSelectionChange(s); };
  reText->OnChange = [this](TObject* s) { reTextChange(s); };

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SizeGrip = false;
  StatusBar1->AddPanel()->SetWidth(120);
  StatusBar1->AddPanel()->SetWidth(50);

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;

  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  // Without an action an item below a parent becomes a separator line, and an item without a
  // parent goes on the menu bar. The exit item has a parent but no action, so it is built by hand
  // below.
  auto item = [this](TMenuItem* parent, const char* name, TAction* a) {
    auto* m = new TMenuItem(this);
    m->SetName(name);
    if (a) m->SetAction(a);
    else if (parent) m->SetCaption("-");
    if (parent) parent->Add(m);
    else MainMenu1->Items()->Add(m);
    return m;
  };
  mnFile = item(nullptr, "mnFile", nullptr);
  item(mnFile, "miFileOpen", acOpen);
  item(mnFile, "miFileSave", acSave);
  item(mnFile, "N1", nullptr);
  miFileExit = new TMenuItem(this);
  miFileExit->SetName("miFileExit");
  // Ends the window with the same result as the Cancel button.
  miFileExit->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  mnFile->Add(miFileExit);
  mnEdit = item(nullptr, "mnEdit", nullptr);
  item(mnEdit, "miEditUndo", acUndo);
  item(mnEdit, "miEditRedo", acRedo);
  item(mnEdit, "N2", nullptr);
  item(mnEdit, "miEditCut", acCut);
  item(mnEdit, "miEditCopy", acCopy);
  item(mnEdit, "miEditPaste", acPaste);
  item(mnEdit, "N3", nullptr);
  item(mnEdit, "miEditFind", acFind);
  item(mnEdit, "miEditFindNext", acFindNext);
  item(mnEdit, "N4", nullptr);
  item(mnEdit, "miEditSelectAll", acSelectAll);
  mnCharacter = item(nullptr, "mnCharacter", nullptr);
  miBold = item(mnCharacter, "miBold", acBold);
  miItalic = item(mnCharacter, "miItalic", acItalic);
  miUnderline = item(mnCharacter, "miUnderline", acUnderline);
  item(mnCharacter, "N5", nullptr);
  item(mnCharacter, "miColor", acColor);
  mnCharacter->OnClick = [this](TObject* s) { mnCharacterClick(s); };
  mnParagraph = item(nullptr, "mnParagraph", nullptr);
  item(mnParagraph, "miLeft", acLeft);
  item(mnParagraph, "miCenter", acCenter);
  item(mnParagraph, "miRight", acRight);
  item(mnParagraph, "N6", nullptr);
  item(mnParagraph, "miBullets", acBullets);
  SetMenu(MainMenu1);

  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  ColorDialog1 = new TColorDialog(this);
  ColorDialog1->SetName("ColorDialog1");

  // Touches the bars, lists, text, buttons and status bar, so it can run only once all of them
  // exist. For the same reason OnResize is assigned after it: the size set at the top of the
  // constructor must not reach FormResize.
  ArrangeControls();
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
}

// Loads the captions from the program texts and derives each action's hint from its caption, so
// "&Open..." as a caption would give the hint "Open". Linked buttons and menu items take both from
// the action.
void TfrmEditor::SetActionLabels() {
  const std::pair<TAction*, int32_t> captions[] = {
      {acOpen, 1346},   {acSave, 1347},      {acCut, 1481},    {acCopy, 1479},   {acPaste, 1482},
      {acFind, 5327},   {acFindNext, 5330},  {acSelectAll, 1513}, {acUndo, 5328}, {acRedo, 5329},
      {acBold, 3720},   {acItalic, 3719},    {acUnderline, 3721}, {acColor, 5326}, {acLeft, 5323},
      {acCenter, 5324}, {acRight, 5325},     {acBullets, 5322}};
  for (const auto& [a, text] : captions) {
    a->SetCaption(ProgramText(text));
    a->SetHint(EditorPlainCaption(a->Caption()));
  }
  // Must follow the loop, which has just given this action a hint made from its caption.
  acBullets->SetHint(ProgramText(kEditorBulletsHint));
  mnFile->SetCaption(ProgramText(kEditorFileMenu));
  mnEdit->SetCaption(ProgramText(kEditorEditMenu));
  mnCharacter->SetCaption(ProgramText(kEditorCharacterMenu));
  mnParagraph->SetCaption(ProgramText(kEditorParagraphMenu));
  miFileExit->SetCaption(ProgramText(kEditorExit));
  btnOK->SetCaption(ProgramText(kEditorOk));
  btnCancel->SetCaption(ProgramText(kEditorCancel));
}

// Does the work needed once per window, before it is shown. FNewText starts as false and is read
// in FormShow, so a caller who wants an empty text sets it between creation and showing.
void TfrmEditor::FormCreate(TObject*) {
  SetFormNumber(kReportEditorFormNumber);
  FNewText = false;
  SetCaption(ProgramText(kEditorCaption));
  SetActionLabels();
  // The three texts are joined into one list, and a pair that occurs in more than one of them is
  // offered once.
  OpenDialog1->Filter = EditorUniqueFilter(ProgramText(kEditorRtfFilter) + "|" + ProgramText(kEditorTextFilter) + "|" +
                                           ProgramText(kEditorAllFilter));
  OpenDialog1->Options |= ofFileMustExist;
  // Only RTF is offered, since SaveTextFile gives the name the extension ".rtf" whatever was
  // chosen.
  SaveDialog1->Filter = ProgramText(kEditorRtfFilter);
  SaveDialog1->DefaultExt = "rtf";
  SaveDialog1->Options |= ofOverwritePrompt;
  // Without a report window the styles keep the values they already have.
  if (frmReport) FTemplateStyles = frmReport->FTemplateStyles;
  FindDialog = NewForm<TfrmFindText>(this);
  // The dialog searches reText directly; FormDestroy undoes this binding before it frees the
  // dialog.
  FindDialog->Bind(reText);
  // Modeless over the modal editor: it must take input while the editor runs.
  SetPopupParent(FindDialog, this);
  // AlignButtonClick tells the three actions apart by these tags alone.
  acLeft->Tag = kReportEditorAlignLeft;
  acRight->Tag = kReportEditorAlignRight;
  acCenter->Tag = kReportEditorAlignCenter;
  acRedo->SetEnabled(false);
  // The bars show captions, so the buttons are arranged only after SetActionLabels has set them.
  ToolBar1->ArrangeButtons();
  ToolBar2->ArrangeButtons();
}

// Fills the lists and loads the text anew on each showing. The order matters: the lists must be
// filled before ApplyStyle looks up the font in them, and ApplyStyle must run before the text is
// loaded, because it formats the whole content.
void TfrmEditor::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  FUpdatingTools = true;
  coStyles->Items()->Clear();
  coStyles->Items()->Add(ProgramText(kEditorDefaultStyle));
  // The place in the list is the style's number: 0 is the default style, and i is heading i.
  for (int i = 1; i < kReportEditorStyleCount; ++i)
    coStyles->Items()->Add(FormatTextArgs("%s %d", {ProgramText(kEditorHeadingStyle), std::to_string(i)}));
  // Brings a style number from outside into the range that the list and the style table share.
  FStyle = std::clamp(FStyle, int32_t(0), int32_t(kReportEditorStyleCount - 1));
  coStyles->SetItemIndex(FStyle);

  // The printer's fonts; without a printer (or fonts) the template's and the
  // print font's names, so that the list is never empty.
  coFontNames->Items()->Clear();
  std::vector<std::string> names;
  try {
    names = Printer().FontNames();
  } catch (const std::exception&) {
    names.clear();
  }
  if (names.empty()) {
    for (const TRTFStyleFont& s : FTemplateStyles)
      if (!s.Name.empty()) names.push_back(s.Name);
    if (!ProgramFonts[fePrinter].name.empty()) names.push_back(ProgramFonts[fePrinter].name);
  }
  // Adds each name once, as a template font may serve several styles.
  for (const std::string& n : names)
    if (coFontNames->Items()->IndexOf(n) < 0) coFontNames->Items()->Add(n);
  // Prefers the print font, then the window's own font. If neither is listed, the index is -1:
  // nothing is selected and the default attributes stay as they are.
  int font = coFontNames->Items()->IndexOf(ProgramFonts[fePrinter].name);
  if (font < 0) font = coFontNames->Items()->IndexOf(Font().Name);
  coFontNames->SetItemIndex(font);
  if (font >= 0) {
    TRichCharFormat def = reText->DefAttributes();
    def.FontName = coFontNames->Items()->Strings(font);
    reText->SetDefAttributes(def);
  }

  coFontSizes->Items()->Clear();
  for (int32_t size : kReportEditorFontSizes) coFontSizes->Items()->Add(std::to_string(size));
  FUpdatingTools = false;

  // Emptied first, so that text from an earlier showing does not remain when FNewText is set or
  // there is no source.
  reText->Clear();
  ApplyStyle(FStyle);
  if (reText->CanFocus()) reText->SetFocus();
  // A source set by the caller goes before the report window's text; with neither, the editor
  // starts empty.
  TRichEdit* source = FSourceText ? FSourceText : (frmReport ? frmReport->reText : nullptr);
  if (!FNewText && source) {
    // The text keeps its own formatting.
    reText->LoadRtf(source->SaveRtf());
    reText->SetSelStart(0);
  }
  // Clearing, styling and loading are not the user's edits, so the text starts as unchanged and
  // with nothing to redo.
  reText->Modified = false;
  acRedo->SetEnabled(false);
  UpdateTools();
}

// Detaches the dialog from reText before freeing it, so that it keeps no link to a control that is
// going away. The pointer is cleared, which makes a second call harmless.
void TfrmEditor::FormDestroy(TObject*) {
  if (!FindDialog) return;
  FindDialog->Bind(nullptr);
  FindDialog->Free();
  FindDialog = nullptr;
}

void TfrmEditor::FormResize(TObject*) { ArrangeControls(); }

void TfrmEditor::AfterShow() { ArrangeControls(); }

// Computes all positions from the client size. At 800 x 420, w is 808 and h is 470: the text is
// 343 high and begins at 52, just below the two tool rows, the buttons stand at 396, and OK and
// Cancel begin at 624 and 712. The lower limits keep widths and heights positive in a very small
// window.
void TfrmEditor::ArrangeControls() {
  // In the window's measure: the client area with the frame around it.
  const int32_t w = ClientWidth() + kEditorFrameWidth, h = ClientHeight() + kEditorFrameHeight;
  ToolBar1->SetBounds(0, 0, std::max(1, ClientWidth()), kEditorToolRow);
  coStyles->SetBounds(4, kEditorToolRow + 2, 120, 22);
  coFontNames->SetBounds(128, kEditorToolRow + 2, 170, 22);
  coFontSizes->SetBounds(302, kEditorToolRow + 2, 52, 22);
  ToolBar2->SetBounds(358, kEditorToolRow, std::max(1, ClientWidth() - 358), kEditorToolRow);
  const int32_t editHeight = std::max(10, h - 127);
  const int32_t buttonsTop = h - 74;
  // While the height is not at its limit, the top works out as (h - 74) - 1 - (h - 127) = 52. In a
  // lower window the value would rise into the tool rows, and the limit of 52 prevents that.
  reText->SetBounds(8, std::max(2 * kEditorToolRow, buttonsTop - 1 - editHeight), std::max(10, w - 25),
                    editHeight);
  btnOK->SetBounds(w - 184, buttonsTop, 82, kEditorButtonHeight);
  btnCancel->SetBounds(btnOK->Left() + 88, buttonsTop, 82, kEditorButtonHeight);
  StatusBar1->SetBounds(0, buttonsTop, std::max(10, w - 200), kEditorButtonHeight);
}

std::string TfrmEditor::ResultRtf() const { return reText->SaveRtf(); }

// The style last picked in the list. Later changes of font, size or bold do not alter it, so the
// text may differ from the style.
int32_t TfrmEditor::ResultStyle() const { return coStyles->ItemIndex(); }

// Gives the default attributes and the whole text the font, size, bold, italic and underline of
// style k, which replaces such formatting made by hand; colour, alignment and bullets are not
// touched. A number out of range, such as -1 for no selection, does nothing.
void TfrmEditor::ApplyStyle(int32_t k) {
  if (k < 0 || k >= kReportEditorStyleCount) return;
  const TRTFStyleFont& style = FTemplateStyles[size_t(k)];
  // The flags are bits: 1 bold, 2 italic, 4 underline. A value of 5 means bold and underlined.
  const bool bold = style.Flags & 1, italic = style.Flags & 2, underline = style.Flags & 4;
  TRichCharFormat def = reText->DefAttributes();
  // An empty name or a size of 0 leaves the present default in force. The size is in points and
  // stored in half points, so 12 becomes 24.
  if (!style.Name.empty()) def.FontName = style.Name;
  if (style.Size > 0) def.SizeHalfPt = style.Size * 2;
  def.Bold = bold;
  def.Italic = italic;
  def.Underline = underline;

  // Selecting and formatting below would otherwise call UpdateTools at each step, in the middle of
  // the change. The handler is put back at the end and the tools are refreshed once.
  savedSelectionChange_ = std::move(reText->OnSelectionChange);
  reText->OnSelectionChange = nullptr;
  reText->SetDefAttributes(def);
  FUpdatingTools = true;
  coFontSizes->SetCaption(std::to_string(def.SizeHalfPt / 2));
  const int font = coFontNames->Items()->IndexOf(def.FontName);
  // A font missing from the list shows the first entry; an empty list shows none. The text itself
  // still gets the style's font name.
  coFontNames->SetItemIndex(font >= 0 ? font : (coFontNames->Items()->Count() > 0 ? 0 : -1));
  FUpdatingTools = false;
  reText->SelectAll();
  reText->SetSelFontName(def.FontName);
  reText->SetSelFontSize(def.SizeHalfPt / 2);
  reText->SetSelBold(bold);
  reText->SetSelItalic(italic);
  reText->SetSelUnderline(underline);
  // Puts the caret at the start and drops the selection that was needed only for formatting.
  reText->SetSelStart(0);
  reText->SetSelLength(0);
  reText->OnSelectionChange = std::move(savedSelectionChange_);
  UpdateTools();
}

void TfrmEditor::coStylesChange(TObject*) {
  if (FUpdatingTools) return;
  ApplyStyle(coStyles->ItemIndex());
  if (reText->CanFocus()) reText->SetFocus();
}

// Runs a formatting step with the selection handler detached, so that UpdateTools does not reset
// the tools halfway. The handler is parked in a single member, which ApplyStyle uses too: neither
// may be called from within apply, or the inner call would overwrite the parked handler with an
// empty one.
void TfrmEditor::ApplyCharFormat(const std::function<void()>& apply) {
  // With nothing selected the format goes to the caret: the text typed next
  // takes it, the text around stays as it is.
  savedSelectionChange_ = std::move(reText->OnSelectionChange);
  reText->OnSelectionChange = nullptr;
  apply();
  reText->OnSelectionChange = std::move(savedSelectionChange_);
}

void TfrmEditor::coFontNamesChange(TObject*) {
  if (FUpdatingTools) return;
  const int i = coFontNames->ItemIndex();
  if (i < 0) return;
  const std::string name = coFontNames->Items()->Strings(i);
  ApplyCharFormat([&] { reText->SetSelFontName(name); });
  // An empty text has no characters to carry the font, so the default attributes take it as well.
  if (reText->GetTextLen() == 0) {
    TRichCharFormat def = reText->DefAttributes();
    def.FontName = name;
    reText->SetDefAttributes(def);
  }
  if (reText->CanFocus()) reText->SetFocus();
}

void TfrmEditor::coFontSizesChange(TObject*) {
  if (FUpdatingTools) return;
  // The box's text; what is no size in points changes nothing.
  const std::string text = coFontSizes->Caption();
  // 0 stands for "not a size". Blanks around the number are ignored, so " 12 " gives 12, while
  // "12.5" and "abc" stay 0. At most five digits reach stoi, which therefore cannot overflow; the
  // range check then rejects values such as 99999.
  int size = 0;
  const auto first = text.find_first_not_of(' ');
  if (first != std::string::npos) {
    const std::string digits = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    if (!digits.empty() && digits.size() <= 5 && std::all_of(digits.begin(), digits.end(), digit))
      size = std::stoi(digits);
  }
  if (size < 1 || size > kEditorMaxFontSize) {
    // Puts the size at the caret back into the box, with the flag set so that this is not taken
    // for an input.
    FUpdatingTools = true;
    coFontSizes->SetCaption(std::to_string(reText->SelFontSize()));
    FUpdatingTools = false;
    return;
  }
  ApplyCharFormat([&] { reText->SetSelFontSize(size); });
  if (reText->CanFocus()) reText->SetFocus();
}

// The check mark shows the state at the caret as UpdateTools last set it, so flipping it gives the
// state wanted for the selection. Italic, underline and bullets work the same way.
void TfrmEditor::acBoldExecute(TObject*) {
  if (FUpdatingTools) return;
  acBold->SetChecked(!acBold->Checked());
  ApplyCharFormat([&] { reText->SetSelBold(acBold->Checked()); });
}

void TfrmEditor::acItalicExecute(TObject*) {
  if (FUpdatingTools) return;
  acItalic->SetChecked(!acItalic->Checked());
  ApplyCharFormat([&] { reText->SetSelItalic(acItalic->Checked()); });
}

void TfrmEditor::acUnderlineExecute(TObject*) {
  if (FUpdatingTools) return;
  acUnderline->SetChecked(!acUnderline->Checked());
  ApplyCharFormat([&] { reText->SetSelUnderline(acUnderline->Checked()); });
}

void TfrmEditor::acColorExecute(TObject*) {
  if (FUpdatingTools) return;
  const uint32_t now = reText->SelColor();
  // The automatic colour is no real colour value, so the dialog opens with black instead.
  // Cancelling leaves the text automatic; confirming sets a fixed colour, even if it is black.
  ColorDialog1->Color = now == kRichAutoColor ? clBlack : TColor(now);
  if (!ColorDialog1->Execute()) return;
  // Keeps the three colour bytes and clears the top byte, which is not part of an RGB value.
  const uint32_t color = ColorDialog1->Color & 0x00FFFFFFu;
  ApplyCharFormat([&] { reText->SetSelColor(color); });
}

void TfrmEditor::AlignButtonClick(TObject* Sender) {
  if (FUpdatingTools) return;
  auto* a = dynamic_cast<TAction*>(Sender);
  if (!a) return;
  // Set, not toggled: choosing the alignment already in force keeps it checked. A tag that is
  // neither right nor centre counts as left.
  a->SetChecked(true);
  TRichAlign align = TRichAlign::raLeft;
  if (a->Tag == kReportEditorAlignRight) align = TRichAlign::raRight;
  else if (a->Tag == kReportEditorAlignCenter) align = TRichAlign::raCenter;
  ApplyCharFormat([&] { reText->SetAlignment(align); });
}

void TfrmEditor::acBulletsExecute(TObject*) {
  if (FUpdatingTools) return;
  acBullets->SetChecked(!acBullets->Checked());
  ApplyCharFormat([&] { reText->SetBullet(acBullets->Checked()); });
}

void TfrmEditor::mnCharacterClick(TObject*) {
  // Copies the state of the tool buttons to the menu items at the moment the menu opens.
  miBold->SetChecked(tbBold->Down());
  miItalic->SetChecked(tbItalic->Down());
  miUnderline->SetChecked(tbUnderline->Down());
}

void TfrmEditor::reTextSelectionChange(TObject*) { UpdateTools(); }

// Shows the format at the caret in the actions, lists and status bar. It ends with FUpdatingTools
// off whatever it was before, so code that still needs the flag afterwards must set it again.
void TfrmEditor::UpdateTools() {
  FUpdatingTools = true;
  const TRichCharFormat f = reText->SelAttributes();
  acBold->SetChecked(f.Bold);
  acItalic->SetChecked(f.Italic);
  acUnderline->SetChecked(f.Underline);
  acBullets->SetChecked(reText->Bullet());
  // Whole points only: the integer division shows 21 half points as 10.
  coFontSizes->SetCaption(std::to_string(f.SizeHalfPt / 2));
  const int font = coFontNames->Items()->IndexOf(f.FontName);
  coFontNames->SetItemIndex(font >= 0 ? font : (coFontNames->Items()->Count() > 0 ? 0 : -1));
  switch (reText->Alignment()) {
    case TRichAlign::raLeft: acLeft->SetChecked(true); break;
    case TRichAlign::raRight: acRight->SetChecked(true); break;
    case TRichAlign::raCenter: acCenter->SetChecked(true); break;
    case TRichAlign::raJustify:
      // Justified text has no button of its own, so all three are cleared one by one; checking an
      // action could only move the mark within the group.
      for (TAction* a : {acLeft, acCenter, acRight}) a->SetChecked(false);
      break;
  }
  FUpdatingTools = false;
  // The caret's place is counted from the start of the text each time, so the cost of a caret move
  // grows with the length of the text.
  const TEditorCaretPlace place = EditorCaretPlace(reText->Text(), reText->SelStart());
  StatusBar1->Panels(0)->SetText(EditorFormat("Line: %4d   Col: %3d", place.Line, place.Column));
  StatusBar1->Panels(1)->SetText(EditorFormat("%4d lines   %6d chars", place.Lines, reText->GetTextLen()));
}

// A new edit ends the chance to redo. Undo and redo detach this handler while they run, because
// their changes to the text must not count as edits.
void TfrmEditor::reTextChange(TObject*) {
  acRedo->SetEnabled(false);
  acUndo->SetEnabled(true);
}

void TfrmEditor::ActionList1Update(TBasicAction* Action, bool& Handled) {
  if (Action == acCut || Action == acCopy) {
    // Cut and copy need a selection. Handled tells the action list that the state has been decided
    // here.
    static_cast<TAction*>(Action)->SetEnabled(reText->SelLength() > 0);
    Handled = true;
  } else if (Action == acPaste) {
    acPaste->SetEnabled(reText->CanPaste());
    Handled = true;
  } else if (Action == acUndo) {
    // With nothing to undo the action goes off. It is switched on again here only while no redo is
    // on offer; otherwise its state stays as it is.
    if (!reText->CanUndo()) acUndo->SetEnabled(false);
    else if (!acRedo->Enabled()) acUndo->SetEnabled(true);
    Handled = true;
  }
}

void TfrmEditor::acUndoExecute(TObject*) {
  // With the handler in place, reTextChange would see the undo as an edit; it is put back before
  // redo is offered.
  TNotifyEvent change = std::move(reText->OnChange);
  reText->OnChange = nullptr;
  reText->Undo();
  reText->OnChange = std::move(change);
  acRedo->SetEnabled(true);
}

void TfrmEditor::acCutExecute(TObject*) { reText->CutToClipboard(); }

void TfrmEditor::acCopyExecute(TObject*) { reText->CopyToClipboard(); }

void TfrmEditor::acPasteExecute(TObject*) { reText->PasteFromClipboard(); }

void TfrmEditor::acSelectAllExecute(TObject*) {
  // Works as a switch: when everything is already selected, a second call drops the selection. An
  // empty text takes the second branch, where nothing changes.
  if (reText->SelStart() != 0 || reText->SelLength() < reText->GetTextLen()) reText->SelectAll();
  else reText->SetSelLength(0);
}

void TfrmEditor::acFindExecute(TObject*) {
  // The dialog's top-right corner at the top-left corner of the find button.
  const TPoint corner = tbFind->ClientToScreen(TPoint{0, 0});
  FindDialog->SetLeft(corner.x - FindDialog->Width());
  FindDialog->SetTop(corner.y);
  FindDialog->Show();
}

// Searches from the end of the selection, so the present match is not found again: one at 10 with
// length 4 continues at 14.
void TfrmEditor::acFindNextExecute(TObject*) { FindDialog->FindFrom(reText->SelStart() + reText->SelLength()); }

// Replaces the text with a file's content, as RTF or as plain text depending on how the bytes
// begin and not on the extension. The error pointer may be null.
bool TfrmEditor::LoadTextFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is normal here; only a file that did not open or a failed read
  // counts as unreadable.
  if (!in.is_open() || in.bad()) {
    if (error) *error = FormatTextArgs(ProgramText(kEditorUnreadableFile), {path});
    return false;
  }
  if (!EditorLooksLikeRtf(bytes)) return reText->LoadFromFile(path);
  // RTF passes the report reader first: a damaged document is refused whole
  // instead of being shown as raw code.
  TRTFParser parser;
  // Only the parser's verdict is used. LoadRtf stands behind the "||", so it runs, and the present
  // text is replaced, only after the parser has accepted the document.
  parser.SetOptions(0);
  parser.SetInput(bytes);
  if (parser.Parse() != TRTFParser::rprOk || !reText->LoadRtf(bytes)) {
    if (error) *error = FormatTextArgs(ProgramText(kEditorBadRtf), {path});
    return false;
  }
  return true;
}

// Returns the name really written, which can differ from the path given, or an empty string on
// failure, with the cause placed in the message. Modified is left to the caller.
std::string TfrmEditor::SaveTextFile(const std::string& path, std::string* error) {
  const std::string name = EditorRtfName(path);
  std::string cause;
  if (!reText->SaveToFile(name, &cause)) {
    if (error) *error = FormatTextArgs(ProgramText(kEditorNotSaved), {cause});
    return {};
  }
  return name;
}

void TfrmEditor::acOpenExecute(TObject*) {
  if (!OpenDialog1->Execute()) return;
  std::string error;
  if (!LoadTextFile(OpenDialog1->FileName, &error)) {
    ShowError(ProgramText(kEditorCaption) + "|" + error);
    return;
  }
  if (reText->CanFocus()) reText->SetFocus();
  // The text now matches the file, so it counts as unchanged.
  reText->Modified = false;
  UpdateTools();
}

void TfrmEditor::acSaveExecute(TObject*) {
  if (!SaveDialog1->Execute()) return;
  // The dialog asked about the name chosen; a file of the name written
  // instead is not replaced unasked.
  const std::string chosen = SaveDialog1->FileName, written = EditorRtfName(chosen);
  std::error_code ec;
  // Choosing "a.txt" writes "a.rtf", and the dialog's own question covered only "a.txt". If both
  // names are equal, the user is not asked a second time. The exists call with an error code does
  // not throw; a failed lookup counts as no such file.
  if (written != chosen && std::filesystem::exists(written, ec) &&
      !AskYesNo(ProgramText(kEditorCaption) + "|" + FormatTextArgs(ProgramText(kEditorReplaceFile), {written}), 0))
    return;
  std::string error;
  if (SaveTextFile(chosen, &error).empty()) {
    ShowError(ProgramText(kEditorCaption) + "|" + error);
    return;
  }
  if (reText->CanFocus()) reText->SetFocus();
  // Reached only after a successful save; a refused or failed one leaves the text marked as it
  // was.
  reText->Modified = false;
}
