/*
 * Keeps the printer list, the selected printer with its device mode, and at most one running job.
 * A selection of -1 means not yet chosen, and the default printer is then looked up when one is
 * needed. Device values are fetched lazily: changing the selection or the mode drops the state to
 * psNoHandle, and InfoHandle asks the print system again. A job runs from StartDocument through
 * NextPage to FinishDocument or Abort; RequireJob refuses a new selection or mode during a job and
 * drawing outside one. Errors are raised as EPrinter, which PrinterReady and GetPrinterInfo turn
 * into false.
 */
#include "reports/Printer.h"

#include <utility>

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Dialogs.h"
#include "reports/PrinterError.h"

namespace {

// The message of a program text; its English words while no text table is open.
[[noreturn]] void PrinterRaise(int32_t id) {
  static const struct {
    int32_t id;
    const char* text;
  } kPrinterMessages[] = {{kPrinterTextNotValid, "Printer selected is not valid"},
                          {kPrinterTextNotPrinting, "Printer is not currently printing"},
                          {kPrinterTextPrinting, "Printing in progress"},
                          {kPrinterTextNotSupported, "Operation not supported on selected printer"},
                          {kPrinterTextIndex, "Printer index out of range"},
                          {kPrinterTextNoDefault, "There is no default printer currently selected"}};
  std::string text = ProgramText(id);
  if (text.empty())
    for (const auto& m : kPrinterMessages)
      if (m.id == id) text = m.text;
  throw EPrinter(text);
}

}  // namespace

// Cuts the title to 31 characters, not bytes: 40 two-byte letters keep 62 bytes, and no letter is
// split.
std::string PrinterJobName(const std::string& title) {
  size_t at = 0;
  for (int chars = 0; at < title.size() && chars < 31; ++chars) {
    ++at;
    // Continuation bytes of a UTF-8 character belong to it.
    while (at < title.size() && (static_cast<unsigned char>(title[at]) & 0xC0) == 0x80) ++at;
  }
  return title.substr(0, at);
}

// ---- the canvas ---------------------------------------------------------------

void TPrinterCanvas::UpdateFont() {
  const int32_t dpi = printer_.InfoHandle().DpiY;
  PixelsPerInchX = printer_.InfoHandle().DpiX;
  PixelsPerInchY = dpi;
  if (Font.PixelsPerInch == dpi) return;
  // The point size is read before the resolution changes and set again after it, so the height in
  // pixels follows: 12 points are 100 pixels at 600 dpi.
  const int32_t size = Font.Size();
  Font.PixelsPerInch = dpi;
  Font.SetSize(size);
}

void TPrinterCanvas::Changing() {
  printer_.RequireJob(true);
  prn::TPrintCanvas::Changing();
  UpdateFont();
}

// ---- the printer ----------------------------------------------------------------

TPrinter::TPrinter() = default;

// A job still running is aborted rather than finished.
TPrinter::~TPrinter() {
  if (FJobRunning) job_.Abort();
}

void TPrinter::EnsureList() {
  if (listMade_) return;
  // The flag and not the list's length tells that the queues were read, so a system without
  // printers is not asked again until Refresh. Both vectors are filled in step because one index
  // serves both.
  listMade_ = true;
  FPrinterList.clear();
  devices_.clear();
  for (const prn::TPrintQueue& q : prn::ListQueues()) {
    FPrinterList.push_back(q.Name);
    devices_.emplace_back("", q.Name, "");
  }
}

void TPrinter::Refresh() {
  RequireJob(false);
  listMade_ = false;
  FSelected = -1;
  FDeviceMode.reset();
  SetFeatures();
  FFontNames.reset();
  SetDeviceState(TPrinterState::psNoHandle);
}

const std::vector<std::string>& TPrinter::PrinterList() {
  EnsureList();
  return FPrinterList;
}

const TPrinterDevice& TPrinter::PrinterDevice(int32_t n) {
  EnsureList();
  if (n < 0 || n >= int32_t(devices_.size())) PrinterRaise(kPrinterTextIndex);
  return devices_[size_t(n)];
}

std::string TPrinter::QueueOfEntry(const std::string& entry) {
  const size_t on = entry.find(" on ");
  return on == std::string::npos ? entry : entry.substr(0, on);
}

void TPrinter::RequireJob(bool job) const {
  if (job && !FJobRunning) PrinterRaise(kPrinterTextNotPrinting);
  if (!job && FJobRunning) PrinterRaise(kPrinterTextPrinting);
}

void TPrinter::ResolveSelection() { SelectedPrinter(); }

int32_t TPrinter::SelectedPrinter() {
  if (FSelected == -1) UseDefaultPrinter();
  return FSelected;
}

// Gives an empty name when there are no printers, but raises when the selection is still open and
// no default is found.
std::string TPrinter::SelectedQueue() {
  EnsureList();
  if (FPrinterList.empty()) return {};
  const int32_t n = SelectedPrinter();
  if (n < 0 || n >= int32_t(FPrinterList.size())) return {};
  return QueueOfEntry(FPrinterList[size_t(n)]);
}

void TPrinter::SelectPrinter(int32_t n) {
  RequireJob(false);
  EnsureList();
  if (n == -1 || FSelected == -1) UseDefaultPrinter();
  // A number outside the list is refused also when the default printer was
  // taken first: it would name no printer.
  if (n != -1 && (n < 0 || n >= int32_t(FPrinterList.size()))) PrinterRaise(kPrinterTextIndex);
  // For -1 the lookup above has made sure that a default exists; the selection stays open and is
  // resolved again at the next use.
  FSelected = n;
  FFontNames.reset();
  SetDeviceState(TPrinterState::psNoHandle);
}

void TPrinter::UseDefaultPrinter() {
  EnsureList();
  const std::string name = prn::DefaultQueue();
  for (const TPrinterDevice& d : devices_)
    if (!name.empty() && d.DeviceName == name) {
      // Copied because SetDevice changes devices_ and may add to it, which could leave d dangling.
      const TPrinterDevice found = d;
      SetDevice(found.DeviceName, found.DriverName, found.PortName, nullptr);
      return;
    }
  PrinterRaise(kPrinterTextNoDefault);
}

// mode points into FDeviceMode and is only lent: the next SetDevice or Refresh frees it. It is
// null when the printer has no device mode.
void TPrinter::GetDevice(std::string& device, std::string& driver, std::string& port, TPrinterDeviceMode*& mode) {
  const TPrinterDevice& d = PrinterDevice(SelectedPrinter());
  device = d.DeviceName;
  driver = d.DriverName;
  port = d.PortName;
  mode = FDeviceMode.get();
}

void TPrinter::SetFeatures() { FFeatures = FDeviceMode ? uint8_t(pfCopies | pfOrientation | pfCollation) : 0; }

void TPrinter::SetDevice(const std::string& device, const std::string& driver, const std::string& port,
                         std::unique_ptr<TPrinterDeviceMode> mode) {
  RequireJob(false);
  EnsureList();
  FDeviceMode = std::move(mode);
  SetFeatures();
  FFontNames.reset();
  SetDeviceState(TPrinterState::psNoHandle);
  int32_t found = -1;
  for (size_t i = 0; i < devices_.size() && found < 0; ++i)
    if (devices_[i].Matches(driver, device, port)) {
      devices_[i].PortName = port;
      found = int32_t(i);
    }
  if (found < 0) {
    // An unknown device is added to both lists so that their indexes stay equal; QueueOfEntry
    // takes the " on " form apart again.
    FPrinterList.push_back(port.empty() ? device : device + " on " + port);
    devices_.emplace_back(driver, device, port);
    found = int32_t(devices_.size()) - 1;
  }
  FSelected = found;
  // Without a mode from the caller a known queue gets its defaults. An unknown one keeps none, and
  // then the copies and orientation methods raise kPrinterTextNotSupported.
  if (!FDeviceMode && prn::QueueState(device).Found)
    FDeviceMode = std::make_unique<TPrinterDeviceMode>(prn::DefaultDeviceMode(device));
  SetFeatures();
}

bool TPrinter::PrinterReady() {
  EnsureList();
  if (FPrinterList.empty()) return false;
  std::string queue;
  try {
    queue = SelectedQueue();
  } catch (const EPrinter&) {
    return false;
  }
  const prn::TQueueState st = prn::QueueState(queue);
  return st.Found && st.Accepting && !st.Stopped;
}

// PrinterReady looks at FSelected, so the search puts each index there in turn and restores the
// old one afterwards. The answer is -1 when no printer is ready.
int32_t TPrinter::FirstReadyPrinter() {
  if (PrinterReady()) return FSelected;
  const int32_t before = FSelected;
  int32_t ready = -1;
  for (int32_t i = 0; i < int32_t(FPrinterList.size()) && ready < 0; ++i) {
    FSelected = i;
    if (PrinterReady()) ready = i;
  }
  FSelected = before;
  FFontNames.reset();
  SetDeviceState(TPrinterState::psNoHandle);
  return ready;
}

void TPrinter::SelectReadyPrinter() {
  const int32_t ready = FirstReadyPrinter();
  if (ready < 0 || ready == FSelected) return;
  SelectPrinter(ready);
  std::string device, driver, port;
  TPrinterDeviceMode* mode = nullptr;
  GetDevice(device, driver, port, mode);
  // The mode is copied because SetDevice replaces FDeviceMode, the object that mode points to.
  SetDevice(device, driver, port, mode ? std::make_unique<TPrinterDeviceMode>(*mode) : nullptr);
}

bool TPrinter::GetPrinterInfo(TPrinterInfo& info) {
  std::string queue;
  try {
    queue = SelectedQueue();
  } catch (const EPrinter&) {
    return false;
  }
  if (queue.empty()) return false;
  const prn::TQueueState st = prn::QueueState(queue);
  if (!st.Found) return false;
  info = TPrinterInfo{};
  info.PrinterName = queue;
  for (const prn::TPrintQueue& q : prn::ListQueues())
    if (q.Name == queue) {
      info.PortName = q.DeviceUri;
      info.DriverName = q.MakeModel;
    }
  info.Status = st.Status;
  info.Attributes = st.Attributes;
  info.Jobs = st.Jobs;
  return true;
}

int32_t TPrinter::GetCopyCount() {
  ResolveSelection();
  if (!FDeviceMode) PrinterRaise(kPrinterTextNotSupported);
  return FDeviceMode->Copies;
}

void TPrinter::SetCopyCount(int32_t n) {
  RequireJob(false);
  ResolveSelection();
  if (!FDeviceMode) PrinterRaise(kPrinterTextNotSupported);
  FDeviceMode->Copies = n;
  // Drops the device values so that the next use asks with the new mode.
  SetDeviceState(TPrinterState::psNoHandle);
}

TPrinterOrientation TPrinter::GetPaperOrientation() {
  ResolveSelection();
  if (!FDeviceMode) PrinterRaise(kPrinterTextNotSupported);
  // 1 is portrait; any other value counts as landscape.
  return FDeviceMode->Orientation == 1 ? TPrinterOrientation::poPortrait : TPrinterOrientation::poLandscape;
}

void TPrinter::SetPaperOrientation(TPrinterOrientation o) {
  RequireJob(false);
  ResolveSelection();
  if (!FDeviceMode) PrinterRaise(kPrinterTextNotSupported);
  FDeviceMode->Orientation = o == TPrinterOrientation::poPortrait ? 1 : 2;
  SetDeviceState(TPrinterState::psNoHandle);
}

void TPrinter::SetDeviceState(TPrinterState state) {
  if (state == FDeviceState) return;
  if (state == TPrinterState::psNoHandle) {
    RequireJob(false);
    FDeviceState = state;
    return;
  }
  // The values of a job also answer plain queries, so they are not fetched anew.
  if (state == TPrinterState::psHandleIC && FDeviceState == TPrinterState::psHandleDC) return;
  // Without any printer the values of no printer serve (pages can still be
  // laid out and previewed); a selected printer the print system does not
  // know is no device.
  EnsureList();
  std::string queue;
  if (!FPrinterList.empty()) {
    queue = SelectedQueue();
    if (!prn::QueueState(queue).Found) PrinterRaise(kPrinterTextNotValid);
  }
  deviceValues_ = prn::QueryDevice(queue, FDeviceMode ? *FDeviceMode : TPrinterDeviceMode{});
  // Set last: when the printer is refused above, the state stays as it was and the next call tries
  // again.
  FDeviceState = state;
}

const prn::TDeviceValues& TPrinter::InfoHandle() {
  SetDeviceState(TPrinterState::psHandleIC);
  return deviceValues_;
}

TPrinterCanvas& TPrinter::JobCanvas() {
  if (!FJobCanvas) FJobCanvas = std::make_unique<TPrinterCanvas>(*this);
  // Done at each call, because the selected printer and its resolution may have changed since the
  // canvas was made.
  FJobCanvas->UpdateFont();
  return *FJobCanvas;
}

void TPrinter::StartDocument(const std::string& outputFile) {
  RequireJob(false);
  EnsureList();
  std::string queue;
  // Only an output file can do without a printer, and only when the list is empty; otherwise a
  // selection has to be found.
  if (!FPrinterList.empty() || outputFile.empty()) {
    SelectedPrinter();  // raises when there is no default printer
    queue = SelectedQueue();
    if (!prn::QueueState(queue).Found) PrinterRaise(kPrinterTextNotValid);
  }
  TPrinterCanvas& canvas = JobCanvas();
  const TPrinterDeviceMode mode = FDeviceMode ? *FDeviceMode : TPrinterDeviceMode{};
  if (!job_.Start(queue, PrinterJobName(FJobTitle), outputFile, mode, &canvas)) throw EPrinter(job_.ErrorText());
  // Reached only when the job has started, so a failed start leaves no job marked as running. The
  // job's own device values replace the earlier ones, which is why the font is fitted again at the
  // end.
  deviceValues_ = job_.Device();
  FDeviceState = TPrinterState::psHandleDC;
  FJobRunning = true;
  FJobPage = 1;
  lastJobId_ = 0;
  canvas.UpdateFont();
}

void TPrinter::NextPage() {
  RequireJob(true);
  if (!job_.NewPage()) throw EPrinter(job_.ErrorText());
  ++FJobPage;
}

void TPrinter::FinishDocument() {
  RequireJob(true);
  const bool ok = job_.Finish();
  // The job is closed before any error is raised, so after a failed finish the printer accepts new
  // jobs and changes.
  FJobRunning = false;
  FJobPage = 0;
  lastJobId_ = job_.JobId();
  if (!ok) throw EPrinter(job_.ErrorText());
}

void TPrinter::Abort() {
  if (!FJobRunning) return;
  job_.Abort();
  FJobRunning = false;
  FJobPage = 0;
}

const std::vector<std::string>& TPrinter::FontNames() {
  if (!FFontNames) {
    InfoHandle();
    FFontNames = std::make_unique<std::vector<std::string>>(prn::PrintFontNames());
  }
  return *FFontNames;
}

bool ExecutePrinterSetup(TPrinterSetupDialog& dialog, TPrinter& printer) {
  printer.RequireJob(false);
  TPrinterDeviceMode* mode = nullptr;
  printer.GetDevice(dialog.Device, dialog.Driver, dialog.Port, mode);
  // The dialog works on a copy, so cancelling it leaves the printer's mode untouched.
  dialog.Mode = mode ? *mode : TPrinterDeviceMode{};
  if (!dialog.Execute()) return false;
  printer.SetDevice(dialog.Device, dialog.Driver, dialog.Port, std::make_unique<TPrinterDeviceMode>(dialog.Mode));
  return true;
}

// The one shared printer, made at the first call and kept until the program ends.
TPrinter& Printer() {
  static TPrinter printer;
  return printer;
}
