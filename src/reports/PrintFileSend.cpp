#include "reports/PrintFileSend.h"

#include <cmath>

#include "platform/vcl/PrintSystem.h"
#include "reports/PrinterCapabilities.h"

namespace {

// The queue chosen by name; empty: the print server's default.
std::string& PrintFileSendChosenQueue() {
  static std::string chosen;
  return chosen;
}

std::string PrintFileSendSelectedQueue() {
  const std::vector<prn::TPrintQueue> queues = prn::ListQueues();
  const std::string& chosen = PrintFileSendChosenQueue();
  for (const prn::TPrintQueue& q : queues)
    if (q.Name == chosen) return q.Name;
  const std::string def = prn::DefaultQueue();
  if (!def.empty()) return def;
  return queues.empty() ? std::string() : queues.front().Name;
}

}  // namespace

int32_t PrintFilePrinterCount() { return int32_t(prn::ListQueues().size()); }

std::string PrintFileSelectedEntry() { return PrintFileSendSelectedQueue(); }

bool ReadPrintFilePrinterInfo(const std::string& name, TPrintFilePrinterInfo& info) {
  if (name.empty()) return false;
  const prn::TQueueState state = prn::QueueState(name);
  if (!state.Found) return false;
  info.PrinterName = name;
  info.Attributes = state.Attributes;
  info.Status = state.Status;
  info.PortName.clear();
  for (const prn::TPrintQueue& q : prn::ListQueues())
    if (q.Name == name) info.PortName = q.DeviceUri;
  return true;
}

std::string PrintFileDeviceName() { return PrintFileSendSelectedQueue(); }

int32_t PrintFileDialogCopies() { return 1; }

bool SendPrintFile(const std::string& file, const std::string& device) {
  if (device.empty()) return false;
  std::string error;
  return prn::SendRawFile(file, device, std::string(), 1, error);
}

bool SelectPrintFileQueue(const std::string& name) {
  for (const prn::TPrintQueue& q : prn::ListQueues()) {
    if (q.Name == name) {
      PrintFileSendChosenQueue() = name;
      return true;
    }
  }
  return false;
}

bool ReadSelectedPrinterCaps(TPrinterCapsValues& v) {
  const std::string queue = PrintFileSendSelectedQueue();
  if (queue.empty()) return false;
  const prn::TDeviceValues d = prn::QueryDevice(queue, prn::DefaultDeviceMode(queue));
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
  v.Papers.clear();
  for (const prn::TPaper& p : d.Papers) v.Papers.push_back({p.Text.empty() ? p.Name : p.Text, p.Width, p.Height});
  v.Bins = d.Bins;
  v.Copies = d.MaxCopies;
  v.Duplex = d.Duplex ? 1 : 0;
  v.Resolutions.clear();
  for (int32_t r : d.Resolutions) v.Resolutions.push_back({r, r});
  v.Orientation = d.OrientationRotation;
  v.TrueType = int32_t(d.TrueType);
  return true;
}
