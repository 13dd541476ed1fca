/*
 * Holds the main window's menu and key tables and the small decisions around them, as plain data
 * and functions that touch no window. Menu rows are a flat list whose level numbers give the
 * nesting; the key rows name what a shortcut runs. Other functions map action names to dialog
 * pages, cut captions and hints to plain text, and decide which entries of the popup menu are
 * shown and enabled; DecidePopup takes its Modify caption from ModifyCaptionFor.
 */
#include "ui/main/MainMenus.h"

#include <cctype>

namespace {

using K = TMenuRowKind;

TMenuRow M(const char* name) { return {0, K::Menu, name, ""}; }
TMenuRow A(const char* action, uint8_t level = 1) { return {level, K::Item, "", action}; }
TMenuRow N(const char* name, const char* action, uint8_t level = 1) { return {level, K::Item, name, action}; }
TMenuRow Sub(const char* name) { return {1, K::Menu, name, ""}; }
TMenuRow S(uint8_t level = 1) { return {level, K::Separator, "", ""}; }

// A row belongs to the nearest earlier row one level lower, so the order counts: acSzimbolumok at
// level 2 falls under mnMegjelenites at level 1, which falls under mnBeallitas at level 0. Moving
// a row can change its menu.
std::vector<TMenuRow> BuildMainMenu() {
  std::vector<TMenuRow> r = {
      M("mnFajl"),
      A("acUj"), A("acBetolt"), A("acMent"), A("acMentesNevvel"), S(),
      A("acExport"), A("acImport"), S(),
      A("acFejlec"), A("acPrintSetup"), A("acPrint"), A("acPrintFile"), S(),
      A("acModellTar"), A("acAnyagTar"), A("acSzelvTar"), S(),
      A("acKilep"), S(),
  };
  static const char* const recent[9] = {"mnRecent1", "mnRecent2", "mnRecent3", "mnRecent4", "mnRecent5",
                                        "mnRecent6", "mnRecent7", "mnRecent8", "mnRecent9"};
  // The nine recent entries have no action; the fifth field carries the number 1 to 9 that tells
  // them apart. They follow the separator after acKilep, so the table is joined from two parts.
  for (int32_t t = 1; t <= 9; ++t) r.push_back({1, K::Item, recent[t - 1], "", t});
  const std::vector<TMenuRow> rest = {
      M("mnSzerkeszt"),
      A("acUndo"), A("acRedo"), S(),
      N("mnSelectAll", "acSelectAll"), A("acCopy"), A("acDelete"), S(),
      A("acTablak"), A("acZelReport"), A("acReportFoto"),

      M("mnBeallitas"),
      Sub("mnMegjelenites"), A("acSzimbolumok", 2), A("acFeliratozas", 2), A("acMegjelenites", 2), S(),
      Sub("mnSzerviz"), A("acGridKurzor", 2), A("acSzerkesztes", 2), A("acRajz", 2), S(),
      N("mnFoliak", "acFoliak"), S(),
      A("acVonalzoBeall"), S(),
      A("acSzabvany"), N("mnMertek", "acMertek"), A("acGravitacio"), S(),
      Sub("mnAlapbeall"), A("acAdatbiztonsag", 2), A("acSzinek", 2), A("acBetutipusok", 2), A("acNyelv", 2),

      M("mnNezetek"),
      A("acNezetXZ"), A("acNezetXY"), A("acNezetYZ"), A("acPersp"), N("mnPerspBeall", ""), S(),
      N("mnNagyit", "acNagyit_Sh"), N("mnKicsinyit", "acKicsinyit_Sh"), N("mnTeljes", "acTeljes_sh"),
      N("mnEltol", "acMozgat_Sh"), N("mnForgat", "acForgat_sh"), N("mnViewUndo", "acViewUndo_sh"),
      N("mnViewRedo", "acViewRedo_sh"), S(),
      {1, K::Radio, "Drotvaz1", ""}, {1, K::Radio, "Takart1", ""}, {1, K::Radio, "Latvanyterv1", ""}, S(),
      {1, K::Check, "MozgataskorDrotvaz1", ""},

      M("mnAblakok"),
      A("acAblInfo"), A("acAblKoord"), A("acAblColor"), A("acPerspbe"), S(),
      A("acAblVizsz"), A("acAblFugg"), A("acAblTorles"), S(),
      {1, K::Item, "", "acSaveToRTF", 0, true},

      M("mnSugo"),
      A("acHelpContents"), A("acHelpIndex"), A("acHelpOnHelp"), S(),
      A("acWeb"), A("acWebService"), S(),
      A("acAbout"),
  };
  r.insert(r.end(), rest.begin(), rest.end());
  return r;
}

TShortCut Ctrl(WORD key) { return ShortCut(key, ssCtrl); }

}  // namespace

// Built at the first call and kept, so the reference stays good for later callers.
const std::vector<TMenuRow>& MainMenuRows() {
  static const std::vector<TMenuRow> rows = BuildMainMenu();
  return rows;
}

// The second column is not a list of action names alone: mnSelectAll is a menu entry's name, whose
// action is acSelectAll.
const std::vector<TKeyRow>& MainKeyRows() {
  static const std::vector<TKeyRow> rows = {
      {Ctrl('O'), "acBetolt"},
      {Ctrl('S'), "acMent"},
      {Ctrl('Z'), "acUndo"},
      {ShortCut('Z', ssShift | ssCtrl), "acRedo"},
      {Ctrl('A'), "mnSelectAll"},
      {Ctrl('C'), "acCopy"},
      {ShortCut(VK_DELETE, 0), "acDelete"},
      {Ctrl('Q'), "acKilep"},
      {Ctrl('P'), "acPrint"},
      {Ctrl('R'), "acRedraw"},
      {Ctrl('Y'), "acSzimbolumok"},
      {Ctrl('L'), "acFeliratozas"},
      {Ctrl('D'), "acMegjelenites"},
      {Ctrl('G'), "acVonalzoBeall"},
      {Ctrl('1'), "acNezetXZ"},
      {Ctrl('2'), "acNezetXY"},
      {Ctrl('3'), "acNezetYZ"},
      {Ctrl('4'), "acPersp"},
      {Ctrl('W'), "acTeljes_sh"},
      {Ctrl('M'), "acMozgat_Sh"},
      {Ctrl(kSlashKey), "acNagyit_Sh"},
      {ShortCut(kSlashKey, ssShift | ssCtrl), "acKicsinyit_Sh"},
      {ShortCut(VK_F1, 0), "FormKeyDown"},
      {ShortCut(VK_F2, 0), "acAutoMetszShort"},
      {ShortCut(VK_F9, 0), "acReportFoto"},
      {ShortCut(VK_F10, 0), "acZelReport"},
      {ShortCut(VK_F11, 0), "acFoliak"},
      {ShortCut(VK_F12, 0), "acTablak"},
  };
  return rows;
}

bool IsWinHelpFile(const std::string& helpFile) {
  const size_t dot = helpFile.find_last_of('.');
  const size_t slash = helpFile.find_last_of('/');
  // A dot before the last slash belongs to a folder: /help.d/manual has no extension and answers
  // false, while /help/manual.hlp gives .HLP and answers true.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = helpFile.substr(dot);
  for (char& ch : ext) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return ext == ".HLP";
}

// The place in the array is the page number, so acNyelv gives 3; a new entry also needs the loop's
// limit raised.
int32_t PreferencesPageOf(const std::string& action) {
  static const char* const pages[] = {"acAdatbiztonsag", "acSzinek", "acBetutipusok", "acNyelv"};
  for (int32_t p = 0; p < 4; ++p)
    if (action == pages[p]) return p;
  return -1;
}

int32_t DrawingSettingsPageOf(const std::string& action) {
  if (action == "acGridKurzor" || action == "acSzervGridKurzor") return 0;
  if (action == "acSzerkesztes") return 1;
  if (action == "acRajz") return 2;
  return -1;
}

namespace {

// Drops each & and then one closing run of three dots: "&Open..." becomes "Open".
std::string Plain(std::string s) {
  std::string out;
  for (char ch : s)
    if (ch != '&') out += ch;
  // The size is tested first: on a shorter text the unsigned subtraction would wrap to a huge
  // position and compare would throw.
  if (out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0) out.resize(out.size() - 3);
  return out;
}

}  // namespace

// With no bar in the text, find answers npos and substr takes the whole of it.
std::string ShortPart(const std::string& text) { return Plain(text.substr(0, text.find('|'))); }

std::string CaptionHint(const std::string& caption, const std::string& longText) {
  return Plain(caption) + "|" + longText;
}

// Answers the text number of the Modify entry, or 0 for none. The kind has a meaning only together
// with the page: kind 0 gives 1580 for geometry, 1581 for elements and 1579 for loads.
int32_t ModifyCaptionFor(TDefaultTaskPage task, int32_t kind) {
  switch (task) {
    case TDefaultTaskPage::Geometry:
      return kind == 0 ? 1580 : 0;
    case TDefaultTaskPage::Elements:
      switch (kind) {
        case 0: case 1: return 1581;
        case 2: case 3: return 1576;
        case 4: case 41: return 1577;
        case 5: case 6: case 42: return 1583;
        case 7: case 8: return 1578;
        case 24: return 1584;
        case 25: return 1582;
        default: return 0;
      }
    case TDefaultTaskPage::Loads:
      switch (kind) {
        case 0: case 1: case 2: case 3: case 4: case 7: case 26: return 1579;
        case 25: return 1582;
        default: return 0;
      }
    case TDefaultTaskPage::None:
      break;
  }
  return 0;
}

TPopupDecision DecidePopup(const TPopupContext& c) {
  TPopupDecision d;
  const bool defaultTask = c.TaskRole == 1;
  const bool modalSelection = c.TaskRole == 2;

  // Several hits give 0 and hide Modify, as does a single hit of a kind without a caption.
  d.ModifyCaption = c.HitCount == 1 ? ModifyCaptionFor(c.DefaultTask, c.HitKind) : 0;
  d.Modify.Visible = d.ModifyCaption != 0;

  d.Display.Visible = c.ResultPage && defaultTask;
  d.Display.Enabled = c.DisplayEnabled;

  d.Cancel.Visible = (c.TaskOptions & kTaskEscCancels) != 0;

  const bool undoShown = defaultTask && !c.ResultPage && (c.TaskOptions & kTaskAllowsUndo) != 0;
  d.Undo = {undoShown, c.UndoEnabled && !c.ResultPage};
  d.Redo = {undoShown, c.RedoEnabled && !c.ResultPage};

  // Visibility of the view entries is left as TPopupDecision sets it; ViewEnabled must have at
  // least as many items as Views.
  for (size_t v = 0; v < d.Views.size(); ++v) d.Views[v].Enabled = c.ViewEnabled[v];

  d.SelectAll = {defaultTask || modalSelection, c.SelectAllEnabled};
  d.Filter.Visible = modalSelection;
  d.FinishSelection.Visible = modalSelection;
  d.Parts.Enabled = c.PartsEnabled;
  d.Symbols.Enabled = c.SymbolsEnabled;
  d.Delete = {defaultTask && c.HasSelection, c.DeleteEnabled};
  return d;
}
