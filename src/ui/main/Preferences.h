// The user's preferences as the preferences dialog edits them: data safety
// (recent files, autosave, backup copy, undo), the colour scheme of the
// views, the fonts of the drawing labels and of the coordinate window, and
// the language of the printed documents. They are read from the settings and
// the font table, and written back on OK, where each one takes effect in the
// running program at once.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/settings/IniFile.h"

// The dialog's pages, by the index kept in [Preferences] "Page".
enum TPreferencesPage : int32_t { ppDataSafety = 0, ppColours = 1, ppFonts = 2, ppLanguage = 3 };
constexpr int32_t kPreferencesPageCount = 4;

// Ranges of the values.
constexpr int32_t kMaxRecentFiles = 9;
constexpr int32_t kMaxAutoSaveMinutes = 60;
constexpr int32_t kAutoSaveMinutesWhenTicked = 10;
constexpr int32_t kMaxUndoLevels = 99;
constexpr int32_t kDocumentLanguageCount = 10;

struct TPreferences {
  int32_t RecentFiles = 5;
  bool OpenLastFile = false;
  bool AutoSave = true;
  int32_t AutoSaveMinutes = 10;  // what the field shows while ticked
  bool Backup = false;
  int32_t UndoLevels = 20;
  bool GroupUndo = true;
  int32_t Scheme = 1;  // 1 white, 2 light grey, 3 dark grey, 4 black
  TFontSetting DrawingFont, WindowFont;
  bool FontsChanged = false;       // a font was chosen or the defaults taken
  bool DrawingFontChosen = false;  // the drawing font was accepted in the font dialog
  int32_t Language = 1;            // -1: none chosen
  int32_t Page = ppDataSafety;
};

// The page the dialog opens at: any value outside the four pages opens the first.
int32_t PreferencesOpeningPage(int32_t stored);
TPreferences ReadPreferences(TKorvIniFile& ini, const TFontSettings& fonts);

// The fonts that the defaults button brings back.
TFontSetting DefaultWindowFont();
TFontSetting DefaultDrawingFont();

// What OK changes beyond the settings; an unset hook is skipped.
struct TPreferenceEffects {
  // The open model's undo history takes this depth (0: no undo).
  std::function<void(int32_t depth)> SetUndoDepth;
  // The autosave timer counts again from now with the stored interval.
  std::function<void()> RestartAutoSave;
  // The coordinate window takes its font from the table.
  std::function<void(const TFontSetting& font)> SetCoordWindowFont;
  // The background geometry's contrast colour.
  std::function<void(TColor colour)> SetContrastColour;
  // Every view is drawn again.
  std::function<void()> RedrawViews;
};

// Writes the preferences (the fonts and the scheme only when they changed),
// makes them take effect and reloads the document texts for a new language;
// a failing reload raises the text tables' error after everything else but
// the views' redraw has been done.
void ApplyPreferences(const TPreferences& p, TKorvIniFile& ini, TFontSettings& fonts,
                      const TPreferenceEffects& effects);
