#include "design/rcbeam/ui/GerTableReport.h"

#include <memory>
#include <vector>

#include "design/rcbeam/beam/BeamReinforcementTable.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Strings.h"
#include "platform/system/SysDirScan.h"
#include "platform/system/SysFileOps.h"
#include "platform/system/SysFiles.h"
#include "reports/GridManager.h"
#include "reports/Reporter.h"
#include "tables/model/TableHooks.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Table files of beam windows are of kind 2.
constexpr int32_t kGerTableFileKind = 2;
// Names tried when another program takes each one first.
constexpr int32_t kGerNameAttempts = 16;
// Messages of the snapshot.
constexpr int32_t kGerTextNoReportStore = 48120, kGerTextNoImagesFolder = 48121, kGerTextFileNotWritten = 48122;
constexpr int32_t kGerTextReportRefused = 48123, kGerTextNoFreeName = 48124;
// The last byte of the table item's header: the title is printed.
constexpr size_t kGerTitleRequiredByte = kTableSnapshotSize - 1;

}  // namespace

std::string WriteNewTableFile(const std::string& folder, const std::string& text,
                              const std::function<std::string()>& nextName, std::string& error) {
  for (int32_t attempt = 0; attempt < kGerNameAttempts; ++attempt) {
    const std::string name = nextName();
    if (name.empty()) {
      error = Format(ProgramText(kGerTextNoFreeName), folder);
      return {};
    }
    // Written whole under a name of its own first, created exclusively.
    const std::string temp = sys::CreateUniqueTempFile(folder, "tbl");
    if (temp.empty()) {
      error = Format(ProgramText(kGerTextFileNotWritten), folder);
      return {};
    }
    const sys::FileWriteResult written = sys::WriteFileWhole(temp, text.data(), int64_t(text.size()));
    if (!written.ok) {
      sys::RemoveFile(temp);
      error = Format(ProgramText(kGerTextFileNotWritten), temp + ": " + written.error);
      return {};
    }
    // A second name never replaces what stands there, a link included.
    std::string reason;
    if (sys::RenameNoReplace(temp, name, reason)) return name;
    sys::RemoveFile(temp);
    error = Format(ProgramText(kGerTextFileNotWritten), name + ": " + reason);
  }
  return {};
}

TGerSnapshotResult AddGerTableToReport(TKorvDataBase& db, TTmrDrawGrid& grid, const std::string& title) {
  TGerSnapshotResult result;
  TReporter* store = ModelReporter(db);
  if (!store) {
    result.Error = ProgramText(kGerTextNoReportStore);
    return result;
  }
  const std::string folder = db.GetImagesFolder();
  if (folder.empty() || !sys::EnsureFolder(folder)) {
    result.Error = Format(ProgramText(kGerTextNoImagesFolder), folder);
    return result;
  }
  std::string text;
  {
    const std::unique_ptr<TStringList> lines = grid.SaveToStringList();
    for (int32_t i = 0; lines && i < lines->Count(); ++i) {
      text += (*lines)[i];
      text += "\r\n";
    }
  }
  TGridManager& grids = store->GridManager();
  const std::string path = WriteNewTableFile(
      folder, text, [&grids] { return grids.NewTableFileName(kGerTableFileKind); }, result.Error);
  if (path.empty()) return result;

  const std::string reportName = DocumentText(kGerDocReportName);
  int32_t r = store->IndexOfReport(reportName);
  if (r == 0) r = store->AddReport(reportName);
  const int32_t before = r > 0 ? store->ItemCount(r) : 0;
  if (r > 0) {
    std::vector<uint8_t> record(kTableSnapshotSize, 0);
    record[kGerTitleRequiredByte] = 1;
    TGridInfoRec info;
    for (const TOszlop& c : grid.Columns) info.ColumnVisibility.push_back(c.Visible ? 1 : 0);
    store->AddTable(r, record, info, title, std::string(), path);
  }
  // No entry may name a file that is not there, nor a file stay unnamed.
  if (r == 0 || store->ItemCount(r) != before + 1) {
    sys::RemoveFile(path);
    result.Error = ProgramText(kGerTextReportRefused);
    return result;
  }
  result.Ok = true;
  result.FileName = path;
  result.Report = r;
  return result;
}
