// What the section editor window calls of its tools, dialogs and shell
// services. The owners of the tools fill these in; an action whose entry is
// unset stays disabled, and a shell service that is unset answers Cancel.
// The window reaches the open editor's data through SzelvSzerkEditor().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"

class TControl;

struct TSzelvSzerkTools {
  // A tool action by its name ("acTomorKor", "acSzerviz", ...): shows the
  // tool's dialog (when it has one) and starts the tool. False when nothing
  // started (the dialog was cancelled); the window then clears the action's
  // check.
  std::map<std::string, std::function<bool()>> Actions;
  // The editor's idle task (started when the window shows) and the contour
  // and hole groups of a solid section (rebuilt after an edit).
  std::function<void()> StartIdleTask;
  // The drag of the selection from the pressed point (the idle task's press
  // on a selected part).
  std::function<void(const TVector3& pressed)> StartDrag;
  std::function<void()> RefreshContourHoleList;
  // The editor's modal selection with a prompt (program text); singleWalls
  // picks single walls instead of whole parts. True when it ended with OK.
  std::function<bool(int32_t prompt, bool singleWalls)> SelectInEditorModal;
  // Select all and delete through the current task's command processor.
  std::function<void()> SelectAll;
  std::function<void()> DeleteSelected;

  // The program's input box (text: title "|" message; fields as the box
  // takes them: "e" label "|" default, "r" caption and "0"/"1"): the modal
  // result and one value per field.
  std::function<int32_t(const std::string& text, const std::vector<std::string>& fields,
                        std::vector<std::string>& values)>
      InputFields;
  // The step list of the section undo at a screen point (redo: the redo list).
  std::function<void(bool redo, TControl* button)> ShowStepList;
  // Prints or exports the drawing of the editor window (the print command).
  std::function<void(TControl* window)> PrintDrawing;
};

TSzelvSzerkTools& SzelvSzerkTools();
