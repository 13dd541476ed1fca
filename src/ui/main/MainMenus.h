// The main window's menus and keys as data: the main menu's structure (which
// action each item shows), the window's shortcut keys, the help contexts of
// the pages, the preferences page each preferences command opens, how a
// caption or hint is built from the language texts, and the rules that decide
// the items of the views' pop-up menu by task, hit and page. The main window
// builds its menus and applies its pop-up from these.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Actions.h"
#include "ui/views/TaskObj.h"

// ---- Main menu ------------------------------------------------------------

enum class TMenuRowKind : uint8_t { Menu, Item, Separator, Radio, Check };

// One row of the main menu, in order: Level 0 a menu of the bar, 1 its items,
// 2 the items of a submenu (the Level 1 row before them). Name is the item's
// control name (empty when the Part names none); Action the action it shows
// (empty for menus, separators and items with their own handler).
struct TMenuRow {
  uint8_t Level;
  TMenuRowKind Kind;
  const char* Name;
  const char* Action;
  int32_t Tag = 0;      // the recent files: 1 to 9
  bool Hidden = false;  // present but never shown
};
const std::vector<TMenuRow>& MainMenuRows();

// ---- Keys -----------------------------------------------------------------

// The window's keys: the action (or menu item) each one runs. The menu is
// asked before the action list, so an item's key wins over an action of the
// same key that is not in the menu.
struct TKeyRow {
  TShortCut Key;
  const char* Target;  // an action or menu item name; "FormKeyDown" for F1
};
const std::vector<TKeyRow>& MainKeyRows();
// The virtual key of the "/" key on the main keyboard.
constexpr WORD kSlashKey = 0xBF;
// The action whose designed shortcut is removed when the texts are applied.
constexpr const char* kShortcutRemovedAction = "acSzerviz";
// F1 in the window asks for this help context.
constexpr int32_t kWindowHelpContext = 9999;

// ---- Help -----------------------------------------------------------------

// Help contexts of the pages, by page index 0 (geometry) to 7 (steel).
constexpr std::array<int32_t, 8> kPageHelpContexts = {172, 191, 207, 233, 243, 244, 245, 232};
// Only a file of the old help system's extension goes to the help system;
// any other help file is opened by the desktop's browser.
bool IsWinHelpFile(const std::string& helpFile);
// Texts of the error when the help file cannot be opened (the message takes
// the file name).
constexpr int32_t kHelpErrorTitle = 1427;
constexpr int32_t kHelpErrorText = 968;

// The preferences page ([Preferences] "Page") each preferences command opens.
int32_t PreferencesPageOf(const std::string& action);  // -1 for another action
// The page of the drawing settings that a settings command opens (-1 for
// another action).
int32_t DrawingSettingsPageOf(const std::string& action);

// ---- Texts ----------------------------------------------------------------

// The short part of a two-part text (before the first "|"), without "&" and
// without a trailing "...".
std::string ShortPart(const std::string& text);
// A hint of a caption and a long text: the caption without "&" and a
// trailing "...", "|", the long text.
std::string CaptionHint(const std::string& caption, const std::string& longText);

// ---- Pop-up menu of the views ---------------------------------------------

// The task the pop-up opens over: its role (0 a tool, 1 a page's default task,
// 2 the modal selection) and, for a default task, its page.
enum class TDefaultTaskPage : uint8_t { None, Geometry, Elements, Loads };

constexpr uint32_t kTaskAllowsUndo = kTaskEditorUndo;

struct TPopupContext {
  int32_t TaskRole = 0;
  TDefaultTaskPage DefaultTask = TDefaultTaskPage::None;
  uint32_t TaskOptions = 0;
  int32_t HitCount = 0;  // hits under the cursor in the task's identification
  int32_t HitKind = -1;  // the single hit's kind
  bool ResultPage = false;
  bool HasSelection = false;  // something in the model selected or marked
  // The main actions, updated before the decision.
  bool UndoEnabled = false, RedoEnabled = false, SelectAllEnabled = false, DeleteEnabled = false;
  bool PartsEnabled = false, SymbolsEnabled = false, DisplayEnabled = false;
  std::array<bool, 4> ViewEnabled{};  // X-Z, X-Y, Y-Z, perspective
};

struct TPopupItem {
  bool Visible = true;
  bool Enabled = true;
};

struct TPopupDecision {
  TPopupItem Cancel, Modify, Undo, Redo, Display, FinishSelection, SelectAll, Delete, Filter, Parts, Symbols;
  std::array<TPopupItem, 4> Views;
  // Text of Modify's caption when shown; the hit goes to the default task.
  int32_t ModifyCaption = 0;
};

// The Modify caption for a single hit of that kind over that default task; 0
// when Modify is not offered.
int32_t ModifyCaptionFor(TDefaultTaskPage task, int32_t hitKind);
TPopupDecision DecidePopup(const TPopupContext& c);
