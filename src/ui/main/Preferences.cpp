/*
 * Moves preferences between the settings, the font table and an editable record. ReadPreferences
 * brings most numbers into the ranges the dialog accepts, and ApplyPreferences limits them again
 * before storing. Applying also calls the effect hooks, each after the value it depends on has
 * been stored. The language comes near the end because reloading its texts can raise an error.
 */
#include "ui/main/Preferences.h"

#include <algorithm>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/StringTable.h"

int32_t PreferencesOpeningPage(int32_t stored) {
  return stored >= 0 && stored < kPreferencesPageCount ? stored : ppDataSafety;
}

TPreferences ReadPreferences(TKorvIniFile& ini, const TFontSettings& fonts) {
  TPreferences p;
  p.RecentFiles = std::clamp(ini.GetMaxNumOfFiles(), 1, kMaxRecentFiles);
  p.OpenLastFile = ini.GetOpenLastFileAtStartup();
  // An interval of 0 stands for autosave off, so there is no separate flag in the settings.
  const int32_t interval = ini.GetAutoSaveTime();
  p.AutoSave = interval != 0;
  // Ticking the box again brings back the last interval, 10 when there was none.
  p.AutoSaveMinutes = p.AutoSave ? interval : kAutoSaveMinutesWhenTicked;
  p.Backup = ini.GetBackup();
  p.UndoLevels = std::clamp(ini.GetUndoLevels(), 0, kMaxUndoLevels);
  p.GroupUndo = ini.GetGroupUndo();
  p.Scheme = ini.GetColorScheme();
  p.DrawingFont = fonts[feScreen];
  p.WindowFont = fonts[feCoordinateWindow];
  p.Language = DocumentLanguage;
  p.Page = PreferencesOpeningPage(ini.GetPreferencesPage());
  return p;
}

TFontSetting DefaultWindowFont() {
  TFontSetting f;
  f.name = "Verdana";
  f.charset = 0;
  f.color = clBtnText;
  f.height = -9;
  return f;
}

TFontSetting DefaultDrawingFont() {
  TFontSetting f;
  f.name = "Verdana";
  f.charset = 238;
  f.color = clBlack;
  f.height = -10;
  return f;
}

void ApplyPreferences(const TPreferences& p, TKorvIniFile& ini, TFontSettings& fonts,
                      const TPreferenceEffects& effects) {
  // A new scheme alone also rewrites both fonts, from the values held in the record.
  const bool changed = p.FontsChanged || p.Scheme != ini.GetColorScheme();
  if (changed) {
    TFontSetting drawing = p.DrawingFont;
    if (drawing.name.size() > kFontNameLength) drawing.name.resize(kFontNameLength);
    fonts[feScreen] = drawing;
    // Without a font accepted in the font dialog, the printer's font is left as it was, even when
    // the defaults were taken.
    if (p.DrawingFontChosen) {
      // The printed drawings keep their own height.
      const int32_t height = fonts[fePrinterDrawings].height;
      fonts[fePrinterDrawings] = drawing;
      fonts[fePrinterDrawings].height = height;
    }
    TFontSetting window = p.WindowFont;
    if (window.name.size() > kFontNameLength) window.name.resize(kFontNameLength);
    fonts[feCoordinateWindow] = window;
    ini.SetColorScheme(p.Scheme);
    // The call is passed no scheme, so the chosen one is stored first.
    ReapplySchemeColors();
    if (effects.SetCoordWindowFont) effects.SetCoordWindowFont(fonts[feCoordinateWindow]);
  }
  ini.SetOpenLastFileAtStartup(p.OpenLastFile);
  ini.SetMaxNumOfFiles(std::clamp(p.RecentFiles, 1, kMaxRecentFiles));
  // The lower limit of 1 keeps a ticked autosave from being stored as 0, which would read back as
  // off.
  ini.SetAutoSaveTime(p.AutoSave ? std::clamp(p.AutoSaveMinutes, 1, kMaxAutoSaveMinutes) : 0);
  ini.SetBackup(p.Backup);
  const int32_t levels = std::clamp(p.UndoLevels, 0, kMaxUndoLevels);
  // Compared with the raw stored value: a stored 150 is read as 99, so OK writes 99 even if the
  // user changed nothing.
  if (levels != ini.GetUndoLevels()) {
    ini.SetUndoLevels(levels);
    // The depth is one more than the levels, 21 for 20, but 0 stays 0 to switch undo off.
    if (effects.SetUndoDepth) effects.SetUndoDepth(levels > 0 ? levels + 1 : 0);
  }
  if (effects.RestartAutoSave) effects.RestartAutoSave();
  ini.SetGroupUndo(p.GroupUndo);
  ini.SetPreferencesPage(PreferencesOpeningPage(p.Page));
  if (effects.SetContrastColour) effects.SetContrastColour(SchemeContrastColor());
  // A language of -1 means none was chosen and keeps the present one.
  if (p.Language >= 0 && p.Language != DocumentLanguage) {
    DocumentLanguage = uint8_t(p.Language & 0x7F);
    ini.SetDocumentLanguage(DocumentLanguage);
    ReloadDocumentTexts();
  }
  if (effects.RedrawViews) effects.RedrawViews();
}
