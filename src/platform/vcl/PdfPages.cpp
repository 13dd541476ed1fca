// Print files are PDF documents: appending one to another joins their pages
// (never their bytes, which would make a document no reader takes).
// The current form of the library's smart pointers, without the transition warning.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/PrintSystem.h"

namespace prn {
namespace {

// Streams the written document into the replacement of the target.
class TPdfPagesSink : public Pipeline {
 public:
  explicit TPdfPagesSink(sys::AtomicFile& out) : Pipeline("print file", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t len) override {
    if (ok_ && len > 0) ok_ = out_.Write(data, int64_t(len));
  }
  void finish() override {}
  bool Ok() const { return ok_; }

 private:
  sys::AtomicFile& out_;
  bool ok_ = true;
};

bool PdfPagesReadable(const std::string& path, std::string& error) {
  if (sys::FolderExists(path)) {
    error = path + " is a folder";
    return false;
  }
  if (!sys::FileExists(path)) {
    error = path + " does not exist";
    return false;
  }
  return true;
}

}  // namespace

bool AppendPdfPages(const std::string& target, const std::string& source, std::string& error) {
  error.clear();
  if (!PdfPagesReadable(source, error)) return false;
  const bool targetExists = sys::FileExists(target);
  if (!targetExists && sys::FolderExists(target)) {
    error = target + " is a folder";
    return false;
  }
  try {
    auto from = std::make_unique<QPDF>();
    from->setSuppressWarnings(true);
    from->processFile(source.c_str());
    std::unique_ptr<QPDF> into;
    if (targetExists) {
      into = std::make_unique<QPDF>();
      into->setSuppressWarnings(true);
      into->processFile(target.c_str());
      QPDFPageDocumentHelper pages(*into);
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*from).getAllPages()) pages.addPage(page, false);
    }
    QPDF& result = into ? *into : *from;
    sys::AtomicFile out;
    if (!out.Open(target)) {
      error = "cannot write " + target + ": " + out.ErrorText();
      return false;
    }
    TPdfPagesSink sink(out);
    QPDFWriter writer(result);
    writer.setOutputPipeline(&sink);
    writer.write();
    if (!sink.Ok() || !out.Commit()) {
      error = "cannot write " + target + ": " + out.ErrorText();
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace prn
