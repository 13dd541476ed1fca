#include "foundation/text/SystemProcs.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysMemory.h"
#include "platform/system/SysOpener.h"
#include "platform/system/SysProcess.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

int32_t GetPlatformKind() { return 3; }

int64_t TotalMemoryKiB() { return int64_t(sys::PhysicalMemoryBytes() / 1024); }

int64_t FreeMemoryKiB() { return int64_t(sys::AvailableMemoryBytes() / 1024); }

int32_t ShellOpen(const std::string& fileName) {
  if (!sys::FileExists(fileName) && !sys::FolderExists(fileName)) return 2;
  return sys::OpenWithDesktop(fileName) ? 42 : 31;
}

int32_t OpenWebAddress(const std::string& address) {
  // Only a web page: anything else in the address would open a local file or
  // another program.
  const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
  if (!web || address.find_first_of(" \t\r\n") != std::string::npos) return 31;
  return sys::OpenWithDesktop(address) ? 42 : 31;
}

namespace {
// Collects a document in a temporary file and gives it to lp as one raw job.
class TLpSpooler : public TRawSpooler {
 public:
  bool OpenPrinter(const std::string& name) override {
    printer_ = name;
    return !name.empty() && sys::RunProgram({"lpstat", "-p", name}) == 0;
  }
  bool StartDoc(const TRawDocInfo& info) override {
    info_ = info;
    temp_ = sys::CreateUniqueTempFile(sys::TempFolder(), "prn");
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    return bool(out_);
  }
  bool StartPage() override { return true; }
  bool Write(const void* data, size_t size) override {
    out_.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out_);
  }
  void EndPage() override {}
  void EndDoc() override {
    out_.close();
    if (!info_.OutputFile.empty()) {
      // The user's print file is replaced whole, never left half written.
      std::ifstream in(temp_, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      sys::WriteFileWhole(info_.OutputFile, bytes.data(), int64_t(bytes.size()));
    } else {
      sys::RunProgram({"lp", "-d", printer_, "-o", "raw", "-t", info_.DocName.empty() ? "Korvan" : info_.DocName, temp_});
    }
    sys::RemoveFile(temp_);
  }
  void ClosePrinter() override {}

 private:
  std::string printer_, temp_;
  TRawDocInfo info_;
  std::ofstream out_;
};

TLpSpooler defaultSpooler;
TRawSpooler* spooler = nullptr;
}  // namespace

TRawSpooler* SetRawSpooler(TRawSpooler* s) {
  TRawSpooler* old = spooler;
  spooler = s;
  return old;
}

bool PrintFileRaw(const std::string& fileName, const std::string& printerName, const TRawDocInfo& documentInfo,
                  int32_t copies) {
  TRawSpooler& sp = spooler ? *spooler : defaultSpooler;
  constexpr size_t kChunk = 65536;
  std::vector<char> buffer(kChunk);
  bool result = true;
  for (int32_t copy = 0; copy < copies; ++copy) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(fileName.c_str(), "rb"), std::fclose);
    if (!f) return false;
    if (!sp.OpenPrinter(printerName)) {
      result = false;
      continue;
    }
    bool readError = false;
    if (sp.StartDoc(documentInfo) && sp.StartPage()) {
      for (;;) {
        size_t n = std::fread(buffer.data(), 1, kChunk, f.get());
        if (std::ferror(f.get())) {
          readError = true;
          break;
        }
        if (n > 0 && !sp.Write(buffer.data(), n)) {
          result = false;
          break;
        }
        if (n < kChunk) break;
      }
      sp.EndPage();
      sp.EndDoc();
    } else {
      result = false;
    }
    sp.ClosePrinter();
    if (readError) return false;
  }
  return result;
}
