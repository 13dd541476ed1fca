// RTF documents through the RTF document library: a writer reads the
// template's page, Normal font and colours, opens one document, and writes
// headings, paragraphs, page breaks, pictures, converted text blocks and
// table grids into it. Every writing operation needs the library bound by
// OpenTemplate; without it (template or library missing) they do nothing
// and answer false, and ErrorText names what is missing. Texts handed to
// WriteParagraph are plain texts: they are escaped here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Object.h"
#include "reports/InternalRuler.h"
#include "reports/RtfGridWriter.h"
#include "reports/ZelRtfWriter.h"

class TKorvDataBase;
class TTmrDrawGrid;

class TRTFWriter : public TObject {
 public:
  TRTFWriter();
  // The library is looked for in that folder instead of the program's
  // (empty: the program's folder).
  explicit TRTFWriter(std::string libraryFolder);
  ~TRTFWriter() override;
  TRTFWriter(const TRTFWriter&) = delete;
  TRTFWriter& operator=(const TRTFWriter&) = delete;

  // Binds the library for the template and reads its page, Normal font and
  // colours. A missing file leaves the writer unbound.
  void OpenTemplate(const std::string& fileName);
  // Closes an open document and opens a new one of that name.
  void StartDocument(const std::string& fileName);
  void CloseDocument();
  void PageBreak();
  // A plain text at a paragraph level: 0 a paragraph, 1 to 9 the template's
  // heading levels; other levels become 0.
  void WriteParagraph(const std::string& text, int32_t level);
  // A converted text block (RTF of the template reader), after a paragraph
  // of one blank; false without a document or a template width.
  bool WriteRTFText(const std::string& rtf);
  // The grid as an RTF table; false without a document or a template
  // width, or when its columns fit no block (the table then is named in
  // SkippedTables).
  bool WriteGrid(TTmrDrawGrid& grid, int32_t level);
  // A picture file linked by its name.
  void InsertPicture(const std::string& fileName);
  // A plot file or metafile embedded in its own size.
  void InsertPlot(const std::string& fileName);

  virtual void AddHeaderFields() {}
  virtual std::string GetDblText() const { return " "; }
  virtual void WriteHeader() {}

  const std::string& FileName() const { return fileName_; }
  int32_t TextWidth() const { return textWidth_; }
  const std::string& NormalFontText() const { return normalFontText_; }
  bool HeaderFields = true;
  std::string TemplateFile;
  int32_t PageWidth() const { return pageWidth_; }
  int32_t PageHeight() const { return pageHeight_; }
  int32_t LeftMargin() const { return leftMargin_; }
  int32_t RightMargin() const { return rightMargin_; }
  int32_t TopMargin() const { return topMargin_; }
  int32_t BottomMargin() const { return bottomMargin_; }

  // The library bound by the last OpenTemplate and loaded; none before.
  bool Bound() const { return binding_ && binding_->Available(); }
  TZel_RTFWriter* Binding() const { return binding_.get(); }
  TRTFGridWriter* GridWriter() const { return gridWriter_.get(); }
  TInternalRuler* Ruler() const { return ruler_.get(); }
  // Why nothing can be written (the template or the library missing, a
  // template without a text width); empty when the writer is ready.
  const std::string& ErrorText() const { return errorText_; }
  // The captions of the tables left out because their columns fit no
  // block, with the message for each.
  const std::vector<std::string>& SkippedTables() const { return skippedTables_; }

 private:
  bool DocumentOpen() const { return Bound() && !fileName_.empty(); }

  std::string libraryFolder_;
  std::unique_ptr<TZel_RTFWriter> binding_;
  std::unique_ptr<TInternalRuler> ruler_;
  std::unique_ptr<TRTFGridWriter> gridWriter_;
  std::string fileName_;
  int32_t pageWidth_ = 0, pageHeight_ = 0, leftMargin_ = 0, topMargin_ = 0, rightMargin_ = 0, bottomMargin_ = 0;
  int32_t textWidth_ = 0;
  std::string normalFontText_;
  std::string errorText_;
  std::vector<std::string> skippedTables_;
};

// The writer of the model's reports: the template's header fields take the
// model's two printout header lines, the program version and the model's
// file name.
class TKorvan_RTFWriter : public TRTFWriter {
 public:
  explicit TKorvan_RTFWriter(TKorvDataBase* database, std::string libraryFolder = {});
  void AddHeaderFields() override;
  void WriteHeader() override {}

 private:
  TKorvDataBase* database_;
};

// The header field option "@x=" with the value cut to 70 characters and
// escaped as RTF text.
std::string RtfHeaderFieldOption(char field, const std::string& value);
