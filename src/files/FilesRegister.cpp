/*
 * Builds the register of the hooks in ModelFileShell, pairing the name of each listed slot with
 * the slot itself. The slots are handed over as they stand at the moment of the call, so the
 * program must install its hooks before it asks for the register. The list is kept by hand: a slot
 * added to ModelFileShell appears here only when a line is added for it.
 */
#include "files/FilesRegister.h"

#include "files/ModelCommands.h"

THookRegister FilesHookRegister() {
  // A reference to the global shell, not a copy, so each call sees the slots as they are now.
  const TModelFileShell& s = ModelFileShell;
  return {
      InstalledHook("ModelFileShell.DataBase", s.DataBase),
      InstalledHook("ModelFileShell.AutoSaveTimer", s.AutoSaveTimer),
      InstalledHook("ModelFileShell.HidePerspective", s.HidePerspective),
      InstalledHook("ModelFileShell.EndTasksFrom", s.EndTasksFrom),
      InstalledHook("ModelFileShell.ResetModel", s.ResetModel),
      InstalledHook("ModelFileShell.StartGeometryTask", s.StartGeometryTask),
      InstalledHook("ModelFileShell.BeginViewUpdate", s.BeginViewUpdate),
      InstalledHook("ModelFileShell.EndViewUpdate", s.EndViewUpdate),
      InstalledHook("ModelFileShell.ValidateAllViews", s.ValidateAllViews),
      InstalledHook("ModelFileShell.UpdateResultDisplay", s.UpdateResultDisplay),
      InstalledHook("ModelFileShell.FocusActiveView", s.FocusActiveView),
      InstalledHook("ModelFileShell.UpdateCaption", s.UpdateCaption),
      InstalledHook("ModelFileShell.RefreshAfterLoad", s.RefreshAfterLoad),
      InstalledHook("ModelFileShell.RepaintMainWindow", s.RepaintMainWindow),
      InstalledHook("ModelFileShell.PageChanged", s.PageChanged),
      InstalledHook("ModelFileShell.AddToRecentDocuments", s.AddToRecentDocuments),
      InstalledHook("ModelFileShell.LinearStaticCaseCount", s.LinearStaticCaseCount),
      InstalledHook("ModelFileShell.OpenDialog", s.OpenDialog),
      InstalledHook("ModelFileShell.SaveDialog", s.SaveDialog),
      InstalledHook("ModelFileShell.AskYesNoCancel", s.AskYesNoCancel),
      InstalledHook("ModelFileShell.AskSaveModel", s.AskSaveModel),
  };
}
