/*
 * Takes one writer through a fixed order of template, document, grid and close, and gives up with
 * the writer's error text when the template or the document cannot be used.
 */
#include "reports/RtfGridExport.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "reports/RtfWriter.h"
#include "ui/controls/SajatGrid.h"

namespace {

// The heading level of a table's caption.
constexpr int32_t kRtfGridExportLevel = 3;

}  // namespace

bool ExportGridAsRtf(TTmrDrawGrid& grid, const std::string& fileName, const std::string& templateFile,
                     std::string& message, const std::string& libraryFolder) {
  message.clear();
  TRTFWriter writer(libraryFolder);
  writer.OpenTemplate(templateFile);
  if (!writer.Bound() || writer.TextWidth() <= 0) {
    message = writer.ErrorText();
    return false;
  }
  writer.StartDocument(fileName);
  // An empty file name after StartDocument is the sign that no document was opened.
  if (writer.FileName().empty()) {
    message = writer.ErrorText();
    return false;
  }
  // The result is kept until the document is closed, so a grid that fails still leaves a closed
  // file.
  const bool written = writer.WriteGrid(grid, kRtfGridExportLevel);
  writer.CloseDocument();
  return written;
}

std::string RtfTemplateInUse() {
  return ProgramSettings ? ProgramSettings->GetRTFTemplate() : ProgramFolder() + "NormalSablon.rtf";
}
