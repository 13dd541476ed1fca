/*
 * Stands between the print file dialog and the shared printer object with its print queues. Some
 * functions read or change the selection held by Printer(), others ask the print system about a
 * queue by name. Where EPrinter is caught, it becomes an empty string, so callers test for
 * emptiness instead of handling exceptions. A selection made here therefore decides what the later
 * name, device and capability queries answer.
 */
#include "reports/PrintFileSend.h"

#include <vector>

#include "platform/vcl/PrintSystem.h"
#include "reports/PrintDialogSettings.h"
#include "reports/PrintFiles.h"
#include "reports/Printer.h"
#include "reports/PrinterError.h"
#include "reports/PrinterCapabilities.h"

namespace {

// The selected printer's queue; empty without printers.
std::string PrintFileSendSelectedQueue() {
  try {
    return Printer().SelectedQueue();
  } catch (const EPrinter&) {
    return std::string();
  }
}

}  // namespace

int32_t PrintFilePrinterCount() { return int32_t(Printer().PrinterList().size()); }

std::string PrintFileSelectedEntry() {
  TPrinter& printer = Printer();
  try {
    const std::vector<std::string>& list = printer.PrinterList();
    // The selection is asked for only when the list has entries, and an index outside the list
    // counts as no printer.
    const int32_t n = list.empty() ? -1 : printer.SelectedPrinter();
    return n >= 0 && n < int32_t(list.size()) ? list[size_t(n)] : std::string();
  } catch (const EPrinter&) {
    return std::string();
  }
}

bool ReadPrintFilePrinterInfo(const std::string& name, TPrintFilePrinterInfo& info) {
  if (name.empty()) return false;
  const prn::TQueueState state = prn::QueueState(name);
  // Returns before the first assignment, so info keeps its old contents when the queue is not
  // found.
  if (!state.Found) return false;
  info.PrinterName = name;
  info.Attributes = state.Attributes;
  info.Status = state.Status;
  // Cleared first because info may come in filled; without a matching queue the port stays empty.
  info.PortName.clear();
  for (const prn::TPrintQueue& q : prn::ListQueues())
    if (q.Name == name) info.PortName = q.DeviceUri;
  return true;
}

std::string PrintFileDeviceName() {
  if (Printer().PrinterList().empty()) return std::string();
  try {
    std::string device, driver, port;
    TPrinterDeviceMode* mode = nullptr;
    // GetDevice hands out four values, of which only the device name is used here.
    Printer().GetDevice(device, driver, port, mode);
    return device;
  } catch (const EPrinter&) {
    return std::string();
  }
}

int32_t PrintFileDialogCopies() { return PrintDialogSettings().Copies; }

bool SendPrintFile(const std::string& file, const std::string& device) {
  if (device.empty()) return false;
  // Sends a single copy with an empty document name, so several copies take several calls.
  return SendFileToPrinter(file, device, std::string(), 1);
}

bool SelectPrintFileQueue(const std::string& name) {
  TPrinter& printer = Printer();
  const std::vector<std::string>& list = printer.PrinterList();
  for (size_t i = 0; i < list.size(); ++i) {
    // Accepts the bare name or an entry beginning with the name and " on ": "Laser" matches "Laser
    // on port1" but not "Laser2 on port1". The first match is selected.
    if (list[i] == name || list[i].rfind(name + " on ", 0) == 0) {
      printer.SelectPrinter(int32_t(i));
      return true;
    }
  }
  // A queue the print server has but the list made earlier does not: it
  // joins the list.
  if (!prn::QueueState(name).Found) return false;
  printer.SetDevice(name, std::string(), std::string(), nullptr);
  return true;
}

bool ReadSelectedPrinterCaps(TPrinterCapsValues& v) {
  // Without a selected queue v is left unchanged.
  if (PrintFileSendSelectedQueue().empty()) return false;
  const prn::TDeviceValues d = Printer().InfoHandle();
  v.DriverVersion = d.DriverVersion;
  v.Technology = d.Technology;
  v.HorzSize = d.HorzSizeMm;
  v.VertSize = d.VertSizeMm;
  v.PhysicalWidth = d.PhysicalWidth;
  v.PhysicalHeight = d.PhysicalHeight;
  v.PhysicalOffsetX = d.OffsetX;
  v.PhysicalOffsetY = d.OffsetY;
  v.LogPixelsX = d.DpiX;
  v.LogPixelsY = d.DpiY;
  v.BitsPixel = d.BitsPixel;
  v.Planes = d.Planes;
  v.NumBrushes = d.NumBrushes;
  v.NumPens = d.NumPens;
  v.NumFonts = d.NumFonts;
  v.NumColors = d.NumColors;
  v.AspectX = d.AspectX;
  v.AspectY = d.AspectY;
  v.AspectXY = d.AspectXY;
  v.ClipCaps = int32_t(d.ClipCaps);
  v.RasterCaps = int32_t(d.RasterCaps);
  v.CurveCaps = int32_t(d.CurveCaps);
  v.LineCaps = int32_t(d.LineCaps);
  v.PolygonalCaps = int32_t(d.PolygonalCaps);
  v.TextCaps = int32_t(d.TextCaps);
  // Papers and resolutions are appended one by one, so both lists are emptied first to keep a
  // reused v from growing.
  v.Papers.clear();
  // A paper without a display text is listed under its name.
  for (const prn::TPaper& p : d.Papers) v.Papers.push_back({p.Text.empty() ? p.Name : p.Text, p.Width, p.Height});
  v.Bins = d.Bins;
  v.Copies = d.MaxCopies;
  v.Duplex = d.Duplex ? 1 : 0;
  v.Resolutions.clear();
  // Each resolution is one number, used for both directions: 600 becomes the pair 600, 600.
  for (int32_t r : d.Resolutions) v.Resolutions.push_back({r, r});
  v.Orientation = d.OrientationRotation;
  v.TrueType = int32_t(d.TrueType);
  return true;
}
