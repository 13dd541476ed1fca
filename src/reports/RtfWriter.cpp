/*
 * Drives the RTF library binding through one template and one open document at a time.
 * OpenTemplate has to come first: it creates the binding, reads the template's measures and builds
 * the ruler and grid writer on them. StartDocument then opens the output, and the writing methods
 * pass their content on while the binding is loaded and fileName_ is not empty, so that name
 * doubles as the "document open" flag. The derived report writer joins in through AddHeaderFields,
 * which OpenTemplate calls.
 */
#include "reports/RtfWriter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/RtfEscape.h"
#include "foundation/text/TextProcs.h"
#include "foundation/text/Utf8.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "reports/RtfParser.h"
#include "ui/controls/SajatGrid.h"

namespace {

// Program texts of the writer's own messages.
constexpr int32_t kRtfWriterTextNoTemplate = 15890;
constexpr int32_t kRtfWriterTextNotWritten = 15892;
// The document text of the program's version line, and the version.
constexpr int32_t kRtfWriterTextVersion = 649;
constexpr int32_t kRtfWriterMajorVersion = 7;
constexpr const char* kRtfWriterRelease = "2b";
// A header field option is "@x=" and at most this many characters.
constexpr size_t kRtfWriterFieldValueChars = 70;

bool RtfWriterFileExists(const std::string& fileName) {
  std::error_code ec;
  // The error_code overload turns a file system error into false instead of an exception.
  return !fileName.empty() && std::filesystem::is_regular_file(fileName, ec);
}

std::string RtfWriterBareName(const std::string& fileName) {
  // Both kinds of slash count, so "x/y\z.rtf" gives "z.rtf"; a name ending in a slash gives an
  // empty string.
  const size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

}  // namespace

std::string RtfHeaderFieldOption(char field, const std::string& value) {
  std::string option = "@";
  option += field;
  option += '=';
  // The cut comes before the escaping: cutting afterwards could split an escape sequence. The
  // escaped value may therefore be longer than 70 characters.
  option += RtfDocumentText(value.substr(0, Utf8Offset(value, kRtfWriterFieldValueChars)));
  return option;
}

// ---- TRTFWriter ---------------------------------------------------------------------

TRTFWriter::TRTFWriter() : TRTFWriter(std::string()) {}

TRTFWriter::TRTFWriter(std::string libraryFolder)
    : TemplateFile(ProgramFolder() + "NormalSablon.rtf"), libraryFolder_(std::move(libraryFolder)) {}

// The members are destroyed after this body, so the binding still exists when the document is
// closed through it.
TRTFWriter::~TRTFWriter() { CloseDocument(); }

void TRTFWriter::OpenTemplate(const std::string& fileName) {
  // This test comes before any state is touched, so a missing file leaves an earlier binding and
  // an open document as they were.
  if (!RtfWriterFileExists(fileName)) {
    if (!binding_) errorText_ = FormatTextArgs(ProgramText(kRtfWriterTextNoTemplate), {fileName});
    return;
  }
  // The open document belongs to the old binding, so it must be closed before binding_ is replaced
  // below.
  CloseDocument();
  errorText_.clear();
  // The grid writer holds plain pointers to the binding and the ruler, so it goes before either of
  // them is replaced.
  gridWriter_.reset();
  binding_ = libraryFolder_.empty() ? std::make_unique<TZel_RTFWriter>()
                                    : std::make_unique<TZel_RTFWriter>(libraryFolder_);
  if (!binding_->Available()) errorText_ = binding_->LibraryError();
  binding_->LogoOption = false;
  binding_->TemplateOption = fileName;
  binding_->DblOption = HeaderFields ? GetDblText() : std::string();
  // The override fetches the binding through Binding(), so binding_ must be set by now.
  AddHeaderFields();

  TRTFParser reader;
  std::string message;
  // Zeroed first, so that after a failed read WriteGrid and WriteRTFText refuse to write instead
  // of using the previous template's width.
  textWidth_ = 0;
  if (!reader.ReadTemplate(fileName, message)) {
    // An earlier library error is kept, since it was found first.
    if (errorText_.empty()) errorText_ = message;
    return;
  }
  const TRTFPageProps& page = reader.PageProps();
  pageWidth_ = page.PaperW;
  pageHeight_ = page.PaperH;
  leftMargin_ = page.MargL;
  rightMargin_ = page.MargR;
  topMargin_ = page.MargT;
  bottomMargin_ = page.MargB;
  // In twips: a page 12000 wide with margins of 1500 on both sides leaves 9000.
  textWidth_ = pageWidth_ - leftMargin_ - rightMargin_;

  ruler_ = std::make_unique<TInternalRuler>();
  normalFontText_ = reader.GetNormalFontText();
  TFont normal = ruler_->GetFont();
  // When the Normal style has no size, `normal` stays the ruler's own font, and the grid's default
  // style below is taken from that.
  if (reader.GetNormalFont(normal)) ruler_->SetFont(normal);

  gridWriter_ = std::make_unique<TRTFGridWriter>(binding_.get(), ruler_.get(), textWidth_);
  gridWriter_->SetFontSize(8);
  gridWriter_->DefaultStyle = normal.Style;
  gridWriter_->Colours = reader.GetColorTable();
}

void TRTFWriter::StartDocument(const std::string& fileName) {
  CloseDocument();
  if (!Bound()) return;
  fileName_ = fileName;
  if (HeaderFields) WriteHeader();
  // An answer of 0 means the document was not opened; clearing the name then makes the writing
  // methods refuse.
  if (binding_->OpenDocument(fileName, 0) == 0) {
    fileName_.clear();
    if (errorText_.empty()) errorText_ = FormatTextArgs(ProgramText(kRtfWriterTextNotWritten), {fileName});
  }
}

void TRTFWriter::CloseDocument() {
  // Clearing the name below makes a second call harmless, which the destructor and the two opening
  // methods rely on.
  if (!DocumentOpen()) return;
  binding_->CloseDocument();
  fileName_.clear();
}

void TRTFWriter::PageBreak() {
  if (DocumentOpen()) binding_->WriteLevel(0, "\\page");
}

void TRTFWriter::WriteParagraph(const std::string& text, int32_t level) {
  if (!DocumentOpen()) return;
  if (level < 0 || level > 9) level = 0;
  binding_->WriteLevel(level, RtfDocumentText(text));
}

bool TRTFWriter::WriteRTFText(const std::string& rtf) {
  if (!DocumentOpen() || textWidth_ <= 0) return false;
  binding_->WriteLevel(0, " ");
  std::string text = rtf;
  // The text is already RTF, so escaping it as WriteParagraph does would print its control words
  // as text. Only the library's own marks are guarded, in a copy because the guard edits in place.
  RtfGuardLibraryMarks(text);
  binding_->WriteLevel(0, text);
  return true;
}

bool TRTFWriter::WriteGrid(TTmrDrawGrid& grid, int32_t level) {
  if (!DocumentOpen() || textWidth_ <= 0 || !gridWriter_) return false;
  if (gridWriter_->WriteGrid(grid, level)) return true;
  // Without a failure text from the grid writer, the table's own title stands in, so the skipped
  // table is still listed.
  skippedTables_.push_back(gridWriter_->FailureText().empty() ? grid.Title1 : gridWriter_->FailureText());
  return false;
}

void TRTFWriter::InsertPicture(const std::string& fileName) {
  if (DocumentOpen()) binding_->IncludeBitmap(fileName, 0);
}

void TRTFWriter::InsertPlot(const std::string& fileName) {
  if (DocumentOpen()) binding_->IncludePlot(fileName, 1, 0, 0);
}

// ---- TKorvan_RTFWriter --------------------------------------------------------------

TKorvan_RTFWriter::TKorvan_RTFWriter(TKorvDataBase* database, std::string libraryFolder)
    : TRTFWriter(std::move(libraryFolder)), database_(database) {}

void TKorvan_RTFWriter::AddHeaderFields() {
  TZel_RTFWriter* binding = Binding();
  if (!binding) return;
  // Without a database the fields are still set, with empty values, so the template's header
  // fields get an option either way.
  const std::string first = database_ ? database_->ProjectData.First.Get() : std::string();
  const std::string second = database_ ? database_->ProjectData.Second.Get() : std::string();
  binding->SetOption(RtfHeaderFieldOption('a', first));
  binding->SetOption(RtfHeaderFieldOption('b', second));
  binding->SetOption(RtfHeaderFieldOption(
      'c', FormatTextArgs(DocumentText(kRtfWriterTextVersion), {std::to_string(kRtfWriterMajorVersion), kRtfWriterRelease})));
  // Only the bare file name goes into the header, not the folders before it.
  binding->SetOption(RtfHeaderFieldOption('f', RtfWriterBareName(database_ ? database_->GetFileName() : std::string())));
}
