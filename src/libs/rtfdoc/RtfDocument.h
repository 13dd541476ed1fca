// The result document of the library: opened from an RTF template, given
// headings, texts with inline marks and footnotes, sections and tables, and
// closed. One per process. Nothing reaches the document's file before it is
// closed: an aborted document leaves the old file, and its plain-text copy,
// as they were.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "libs/rtfdoc/RtfEnv.h"
#include "libs/rtfdoc/RtfOutput.h"
#include "libs/rtfdoc/RtfTemplate.h"

class TMetafile;

namespace rtfdoc {

// Longest texts the document keeps of its parameters and directives.
constexpr size_t kRtfNameChars = 32;
constexpr size_t kRtfTitleChars = 64;
constexpr size_t kRtfVersionChars = 32;
constexpr size_t kRtfProjectChars = 260;
constexpr int32_t kRtfMaxColumns = 100;
constexpr int kRtfFrameTypes = 5;

class TRtfDocument {
 public:
  explicit TRtfDocument(TRtfEnv env);
  ~TRtfDocument();
  TRtfDocument(const TRtfDocument&) = delete;
  TRtfDocument& operator=(const TRtfDocument&) = delete;

  // The document's writer calls; results as the library's exports give them.
  int32_t Open(const std::string& path, int32_t appendMode, int32_t kind, int32_t startPage,
               const std::vector<std::string>& directives);
  int32_t Write(std::string_view rtf);
  int32_t Print(std::string_view text);
  int32_t Writef(std::string_view text);
  int32_t Absc(int32_t level, std::string_view text);
  int32_t Sect(int32_t mode, const std::vector<std::string>& directives);
  int32_t Close(int32_t showMode);

  // Table calls.
  int32_t TableDef(int32_t count, const double* widthsCm);
  int32_t TableFrame(int32_t type);
  int32_t TableRow();
  int32_t TableEnd();
  int32_t TableText(std::string_view text);
  int32_t TableNumber(std::string_view format, double value);

  // Pictures and included documents; sizes in centimetres.
  int32_t Picture(const TMetafile& picture, double widthCm, double heightCm);
  int32_t PictureEx(const TMetafile& picture, double widthCm, double heightCm, int32_t cropLeft, int32_t cropTop,
                    int32_t cropRight, int32_t cropBottom, bool inCell);
  int32_t Plot(const std::string& path, int32_t deleteFile, double widthCm, double heightCm);
  int32_t PlotAt(const std::string& path, int32_t deleteFile, double widthCm, double heightCm, double xCm);
  int32_t TablePicture(const std::string& path, int32_t deleteFile, double widthCm, double heightCm);
  int32_t LinkBitmap(std::string_view reference, int32_t caption);
  int32_t IncludeDocument(const std::string& path, int32_t mode);
  int32_t IncludeDocumentEx(const std::string& path, const char* caption, int32_t sectionMode, int32_t level);

  bool IsOpen() const { return out_.IsOpen(); }
  const std::string& OutputPath() const { return path_; }
  const TRtfStyles& Styles() const { return styles_; }
  const TRtfMarks& Marks() const { return marks_; }
  const TRtfPage& Page() const { return page_; }
  const std::string& CellDefinition(int type) const { return cellDefs_[size_t(type)]; }

 private:
  // Open and not aborted; an aborted document is given up at once.
  bool Writable();
  void Reset();
  void GiveUp();
  bool ReadTemplate(std::string& text) const;
  std::string DirectiveValue(char field) const;
  std::string FieldValue(char field) const;
  bool WriteBlock(int n, std::string_view tpl);
  // Appends text with its marks replaced by their template replacements.
  void AppendMarked(std::string& out, std::string_view text) const;
  void AppendFormatted(std::string& out, std::string_view text) const;
  void EndRow();
  // Opens a picture cell of the current row; false when no table is defined.
  bool BeginPictureCell();
  void EndPictureCell();
  // The embedded picture with its goal size in twips, then the optional
  // scale and crop words.
  void WritePicture(const TMetafile& picture, int64_t goalW, int64_t goalH, const std::string& extra);
  // The page-border words the template asks for.
  std::string PageBorderText(std::string_view tpl) const;

  TRtfEnv env_;
  TRtfOutput out_;
  TRtfOutput plain_;
  std::string path_;
  std::string template_;
  std::string name_, title_, version_;
  std::string projectRtf_, positionRtf_;  // as they are written
  std::string projectName_;               // the name of the project file
  TRtfStyles styles_;
  TRtfMarks marks_;
  std::array<std::string, kRtfFrameTypes> cellDefs_;
  TRtfPage page_;
  int32_t startPage_ = 0;
  std::vector<std::string> directives_;
  char titleKey_ = 0;
  bool endPage_ = false;
  bool ting_ = false;
  int32_t handles_ = 0;

  // Table state.
  int32_t columns_ = 0;
  bool tableDefined_ = false;
  std::array<int32_t, kRtfMaxColumns> widths_{};
  int32_t column_ = 0;
  int32_t frame_ = -1;
};

}  // namespace rtfdoc
