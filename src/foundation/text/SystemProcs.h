// Services of the platform wrapped for the rest of the system: the platform
// kind, memory figures, opening documents with the desktop and sending a
// print file raw to a printer.
#pragma once

#include <cstdint>
#include <string>

// 0 Win32s, 1 Windows 95 family, 2 Windows NT family, 3 anything else.
int32_t GetPlatformKind();

// Physical memory, in KiB.
int64_t TotalMemoryKiB();
int64_t FreeMemoryKiB();

// Opens a file with the desktop's default application; above 32 on
// success, 2 when the file does not exist, 31 when no application opens it.
int32_t ShellOpen(const std::string& fileName);
// Opens a web page (an http or https address) in the desktop's browser;
// above 32 on success, 31 for any other address or when no browser starts.
int32_t OpenWebAddress(const std::string& address);

// What a print job is called and where it goes.
struct TRawDocInfo {
  std::string DocName;
  std::string OutputFile;  // empty: the printer itself
  std::string DataType = "RAW";
};

// The printer spooler as raw printing sees it. The default one hands each
// document to the print system (lp) as a raw job.
class TRawSpooler {
 public:
  virtual ~TRawSpooler() = default;
  virtual bool OpenPrinter(const std::string& name) = 0;
  virtual bool StartDoc(const TRawDocInfo& info) = 0;
  virtual bool StartPage() = 0;
  virtual bool Write(const void* data, size_t size) = 0;
  virtual void EndPage() = 0;
  virtual void EndDoc() = 0;
  virtual void ClosePrinter() = 0;
};
// Replaces the spooler (nullptr: the default one); answers the one before.
TRawSpooler* SetRawSpooler(TRawSpooler* spooler);

// Sends the file to the printer copies times, in chunks of 64 KiB; true
// when every write succeeded. A printer that cannot be opened fails that
// copy; a file that cannot be read ends the copies.
bool PrintFileRaw(const std::string& fileName, const std::string& printerName, const TRawDocInfo& documentInfo,
                  int32_t copies);
