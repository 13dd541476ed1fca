/*
 * Wraps the two DXF drawing exports in tasks that do their whole work in Start. Start looks up the
 * desktop, returns quietly without one, and runs the export through RunDrawingExport, which turns
 * a thrown failure into a warning. The task frees itself when Start ends, so nothing may use it
 * afterwards.
 */
#include "exchange/export/DrawingExportTasks.h"

#include <exception>
#include <system_error>

#include "exchange/export/DrawingExport.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"

namespace {

// Runs one drawing export; a failure becomes a message.
template <class F>
void RunDrawingExport(const std::string& fileName, F write) {
  // system_error derives from exception and must be caught first. Only it carries a reason; other
  // failures show the message with an empty one.
  try {
    write();
  } catch (const std::system_error& e) {
    ShowWarning(DrawingNotWrittenText(fileName, e.code().message()), 0);
  } catch (const std::exception&) {
    ShowWarning(DrawingNotWrittenText(fileName, std::string()), 0);
  }
}

}  // namespace

std::string DrawingNotWrittenText(const std::string& fileName, const std::string& reason) {
  // A bar joins the caption and the message; the file name is the first argument of the text and
  // the reason the second.
  return ProgramText(kTextDrawingExportTitle) + "|" +
         FormatTextArgs(ProgramText(kTextDrawingNotWritten), {fileName, reason});
}

TDXFExportTaszk::TDXFExportTaszk(const std::string& fileName, bool selectedOnly, int32_t lengthUnit,
                                 bool release2000)
    : TKorvTaszk(kLevelTool),
      FileName(fileName),
      SelectedOnly(selectedOnly),
      LengthUnit(lengthUnit),
      Release2000(release2000) {}

void TDXFExportTaszk::Start() {
  // Declared first so that it runs last, when the export no longer reads the task's fields.
  TScopeExit ended{[this] { Free(); }};
  TKorvTaszk::Start();
  TModellViewDesktop* desktop = Desktop();
  if (!desktop) return;
  RunDrawingExport(FileName, [&] { ExportViewToDXF(*desktop, FileName, LengthUnit, Release2000); });
}

TVBIExportTaszk::TVBIExportTaszk(const std::string& fileName, bool selectedOnly, int32_t lengthUnit,
                                 uint8_t drawingMode)
    : TKorvTaszk(kLevelTool),
      FileName(fileName),
      SelectedOnly(selectedOnly),
      LengthUnit(lengthUnit),
      DrawingMode(drawingMode) {}

void TVBIExportTaszk::Start() {
  TScopeExit ended{[this] { Free(); }};
  TKorvTaszk::Start();
  TModellViewDesktop* desktop = Desktop();
  if (!desktop) return;
  RunDrawingExport(FileName, [&] {
    ExportReinforcementDrawing(*desktop, FileName, LengthUnit, DrawingMode, SelectedOnly);
  });
}
