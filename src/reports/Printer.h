// The one printer object of the program: the installed printers, the
// selected one with its device mode (copies, orientation, paper,
// resolution), its device values, and the print job drawn on its canvas.
// Every print path uses it; Printer() makes it on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/PrintSystem.h"

// Program texts of the printer object's messages.
constexpr int32_t kPrinterTextNotValid = 15930;      // "Printer selected is not valid"
constexpr int32_t kPrinterTextNotPrinting = 15931;   // "Printer is not currently printing"
constexpr int32_t kPrinterTextPrinting = 15932;      // "Printing in progress"
constexpr int32_t kPrinterTextNotSupported = 15933;  // "Operation not supported on selected printer"
constexpr int32_t kPrinterTextIndex = 15934;         // "Printer index out of range"
constexpr int32_t kPrinterTextNoDefault = 15935;     // "There is no default printer currently selected"

// The names of one printer list entry.
class TPrinterDevice {
 public:
  TPrinterDevice(std::string driver, std::string device, std::string port)
      : DriverName(std::move(driver)), DeviceName(std::move(device)), PortName(std::move(port)) {}
  // The same device: the names agree and this entry names no port or the
  // same port (the driver is not compared).
  bool Matches(const std::string& driver, const std::string& device, const std::string& port) const {
    (void)driver;
    return DeviceName == device && (PortName.empty() || PortName == port);
  }
  std::string DriverName, DeviceName, PortName;
};

// The device mode of a printer: what its jobs are made with.
using TPrinterDeviceMode = prn::TDeviceMode;

enum class TPrinterOrientation : uint8_t { poPortrait, poLandscape };
// Features of the selected printer (bits).
constexpr uint8_t pfCopies = 0x1;
constexpr uint8_t pfOrientation = 0x2;
constexpr uint8_t pfCollation = 0x4;

enum class TPrinterState : uint8_t { psNoHandle, psHandleIC, psHandleDC };

// What the print system reports of the selected printer.
struct TPrinterInfo {
  std::string PrinterName;
  std::string PortName;   // where the queue sends its jobs
  std::string DriverName;
  uint32_t Status = 0;      // prn::PRINTER_STATUS_* bits
  uint32_t Attributes = 0;  // prn::PRINTER_ATTRIBUTE_* bits
  int32_t Jobs = 0;
};

class TPrinter;

// The canvas of the printer: it measures with the printer's resolution at
// any time and draws only inside a job.
class TPrinterCanvas : public prn::TPrintCanvas {
 public:
  explicit TPrinterCanvas(TPrinter& printer) : printer_(printer) {}
  // Gives the font the printer's resolution, keeping its point size.
  void UpdateFont();

 protected:
  void Changing() override;

 private:
  TPrinter& printer_;
};

class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // One entry per printer: its name, or "printer on port" for a device
  // made current with a port of its own (SetDevice).
  const std::vector<std::string>& PrinterList();
  const TPrinterDevice& PrinterDevice(int32_t n);
  // Reads the printers again, as on first use (a printer installed or
  // removed while the program runs); the default printer is taken again.
  void Refresh();

  // The entry of the selected printer (the default printer when none is chosen).
  int32_t SelectedPrinter();
  // -1: the default printer (taken again on next use).
  void SelectPrinter(int32_t n);
  void UseDefaultPrinter();
  // The selected entry's names and its device mode (owned by the printer;
  // nullptr when the printer has none).
  void GetDevice(std::string& device, std::string& driver, std::string& port, TPrinterDeviceMode*& mode);
  // Makes that printer current; a given device mode passes into the
  // printer's ownership (nullptr: the printer's own defaults).
  void SetDevice(const std::string& device, const std::string& driver, const std::string& port,
                 std::unique_ptr<TPrinterDeviceMode> mode);

  bool PrinterReady();
  int32_t FirstReadyPrinter();
  bool AnyPrinterReady() { return FirstReadyPrinter() >= 0; }
  void SelectReadyPrinter();
  // The selected printer's information; false when it cannot be read.
  bool GetPrinterInfo(TPrinterInfo& info);
  // The plain name of the selected printer's queue (the entry text before " on").
  std::string SelectedQueue();

  int32_t GetCopyCount();
  void SetCopyCount(int32_t n);
  TPrinterOrientation GetPaperOrientation();
  void SetPaperOrientation(TPrinterOrientation o);
  uint8_t Features() const { return FFeatures; }
  TPrinterState DeviceState() const { return FDeviceState; }

  // The device values of the selected printer (of no printer, 300 dpi on
  // A4, when none is installed).
  const prn::TDeviceValues& InfoHandle();
  TPrinterCanvas& JobCanvas();
  std::string FJobTitle;  // its first 31 characters name the job

  // Starts a job and its first page; with a file name the job goes into
  // that file (a PDF document), else to the printer.
  void StartDocument(const std::string& outputFile = {});
  void NextPage();
  void FinishDocument();
  // Gives up the running job: nothing is printed, the output file stays as it was.
  void Abort();
  bool Printing() const { return FJobRunning; }
  int32_t JobPage() const { return FJobPage; }
  // The queue's number of the last job sent to a printer (0 for a file).
  int32_t LastJobId() const { return lastJobId_; }

  // The names of the fonts the printer's jobs can use.
  const std::vector<std::string>& FontNames();

  // Raises "Printer is not currently printing" (job) or "Printing in
  // progress" (no job) when the job's state is not the one asked for.
  void RequireJob(bool job) const;
  void SetDeviceState(TPrinterState state);

 private:
  void EnsureList();
  void ResolveSelection();
  void SetFeatures();
  static std::string QueueOfEntry(const std::string& entry);

  std::unique_ptr<TPrinterCanvas> FJobCanvas;
  std::unique_ptr<std::vector<std::string>> FFontNames;
  int32_t FJobPage = 0;
  bool listMade_ = false;
  std::vector<std::string> FPrinterList;
  std::vector<TPrinterDevice> devices_;
  int32_t FSelected = -1;
  bool FJobRunning = false;
  uint8_t FFeatures = 0;
  TPrinterState FDeviceState = TPrinterState::psNoHandle;
  std::unique_ptr<TPrinterDeviceMode> FDeviceMode;
  prn::TDeviceValues deviceValues_;
  prn::TPrintJob job_;
  int32_t lastJobId_ = 0;
};

class TPrinterSetupDialog;
// Shows the printer set-up dialog on the printer object: the selected
// printer and its device mode go in, and on OK the chosen ones become the
// printer's. True when the user accepted the dialog.
bool ExecutePrinterSetup(TPrinterSetupDialog& dialog, TPrinter& printer);

// The printer object of the program, made on first use.
TPrinter& Printer();

// The first 31 characters of a job title (whole UTF-8 characters).
std::string PrinterJobName(const std::string& title);
