// A report written as an RTF document beside the model through the
// template: its tables rebuilt over the whole model, its text blocks
// converted, its pictures copied beside the document and linked by their
// relative paths. The model's selection, part flags, envelope case flags
// and element filter come back as they were, also when the run fails.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "model/core/ElementFilter.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/Exception.h"
#include "platform/system/SysDirScan.h"
#include "platform/system/SysFileOps.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "reports/GridManager.h"
#include "reports/ImageManager.h"
#include "reports/ReportFilterSwap.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "reports/RtfParser.h"
#include "reports/RtfWriter.h"
#include "tables/model/KorvFilter.h"

namespace {

constexpr int32_t kReporterRtfTextFileExists = 480;
constexpr int32_t kReporterRtfTextOverwrite = 481;
constexpr int32_t kReporterRtfTextSkipped = 15904;
constexpr int32_t kReporterRtfTextNotWritten = 15905;

std::string ReporterRtfFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ReporterRtfNameOnly(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A program text with its "%s" filled in.
std::string ReporterRtfFormat(int32_t id, const std::string& value) {
  std::string text = ProgramText(id);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  else text += " " + value;
  return text;
}

}  // namespace

std::string TReporter::RtfFileName(int32_t r) const {
  std::string model = database_->GetFileName();
  const size_t slash = model.find_last_of('/');
  const size_t dot = model.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) model.erase(dot);
  // The report's name becomes part of a file name, never a folder.
  std::string name = GetReportName(r);
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  return model + " " + name + ".rtf";
}

void TReporter::CopyReportPictures(const std::string& rtfFileName, int32_t r) {
  const std::string target = ReporterRtfFolderOf(rtfFileName) + database_->GetImagesFolderName();
  const std::string own = database_->GetImagesFolder();
  if (target == own || sys::SameFile(target, own)) return;
  const std::vector<std::string> files = GetPictureFiles(r);
  if (files.empty()) return;
  if (!sys::EnsureFolder(target)) throw EFCreateError("cannot create " + target);
  bool all = false;
  for (const std::string& source : files) {
    const std::string copy = target + ReporterRtfNameOnly(source);
    if (sys::SameFile(source, copy) || !sys::FileExists(source)) continue;
    if (sys::FileExists(copy) && !all) {
      // Unanswered: the file there stays.
      const int32_t answer = OnAskOverwrite ? OnAskOverwrite(ProgramText(kReporterRtfTextFileExists) + "|" +
                                                             ReporterRtfFormat(kReporterRtfTextOverwrite, copy))
                                            : mrNo;
      if (answer == mrCancel) return;
      if (answer == mrNo) continue;
      if (answer == mrAll) all = true;
    }
    // A file that cannot be copied is skipped.
    sys::CopyFiles({{source, copy}});
  }
}

bool TReporter::WriteRTF(int32_t r) {
  lastError_.clear();
  if (!ValidReport(r)) return false;
  TKorvan_RTFWriter writer(database_, LibraryFolder);
  writer.OpenTemplate(TemplateFile);
  if (!writer.Bound() || writer.TextWidth() <= 0 || !writer.ErrorText().empty()) {
    lastError_ = writer.ErrorText();
    return false;
  }
  std::string fileName = RtfFileName(r);
  if (OnAskFileName && !OnAskFileName(this, GetReportName(r), fileName)) return false;
  CopyReportPictures(fileName, r);
  writer.StartDocument(fileName);
  if (writer.FileName().empty()) {
    lastError_ = ReporterRtfFormat(kReporterRtfTextNotWritten, fileName);
    return false;
  }
  const std::string folder = ReporterRtfFolderOf(fileName);
  std::unique_ptr<TRTFParser> parser;
  {
    TReportFilterSwap filter(*database_);
    TGridRunState kept(*database_, grids_->Link());
    // Rebuilding the tables is no change of the reports.
    const bool wasModified = modified_;
    try {
      for (int32_t i = 1; i <= ItemCount(r); ++i) {
        const TReportItemRec item = GetItem(r, i);
        switch (item.Kind) {
          case rikPageBreak: writer.PageBreak(); break;
          case rikTable:
            if (TTmrDrawGrid* grid = grids_->LoadGrid(item.Key)) writer.WriteGrid(*grid, 3);
            break;
          case rikText: {
            if (!parser) {
              parser = std::make_unique<TRTFParser>();
              parser->SetOptions(TRTFParser::rpoAll);
              parser->SetPlainText(writer.NormalFontText());
            }
            parser->SetInput(texts_->GetRtf(item.Key));
            parser->Parse();
            writer.WriteRTFText(parser->TakeOutput());
            break;
          }
          case rikPicture: {
            // The pictures were copied beside the document: their relative
            // path is tested against its folder.
            const std::string relative = images_->GetRelativePath(item.Key);
            if (relative.empty() || !sys::FileExists(folder + relative)) break;
            const int32_t kind = TImageManager::GetFileKind(relative);
            if (kind >= pfkBmp && kind <= pfkEmf) writer.InsertPicture(relative);
            const std::string caption = images_->GetCaption(item.Key);
            if (!caption.empty()) writer.WriteParagraph(caption, 7);
            break;
          }
          default: break;
        }
      }
    } catch (...) {
      grids_->FreeGrids();
      modified_ = wasModified;
      writer.CloseDocument();
      throw;
    }
    grids_->FreeGrids();
    modified_ = wasModified;
  }
  writer.CloseDocument();
  std::string skipped;
  for (const std::string& table : writer.SkippedTables()) skipped += (skipped.empty() ? "" : ", ") + table;
  if (!skipped.empty()) lastError_ = ReporterRtfFormat(kReporterRtfTextSkipped, skipped);
  return true;
}
