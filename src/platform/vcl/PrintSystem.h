// The print system as the program sees it: the queues of the print server
// (CUPS), their state and device values, print jobs drawn on a canvas, raw
// sends of a file's bytes and the joining of PDF print files. Jobs draw with
// vector output into PDF, so that texts stay texts; a job goes either to a
// queue or into a named file. Nothing above the platform layer sees the
// print libraries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Canvas.h"

namespace prn {

// Status bits of a queue (the printer-status bits the printer dialogs show).
constexpr uint32_t PRINTER_STATUS_PAUSED = 0x1;
constexpr uint32_t PRINTER_STATUS_ERROR = 0x2;
constexpr uint32_t PRINTER_STATUS_PENDING_DELETION = 0x4;
constexpr uint32_t PRINTER_STATUS_PAPER_JAM = 0x8;
constexpr uint32_t PRINTER_STATUS_PAPER_OUT = 0x10;
constexpr uint32_t PRINTER_STATUS_MANUAL_FEED = 0x20;
constexpr uint32_t PRINTER_STATUS_PAPER_PROBLEM = 0x40;
constexpr uint32_t PRINTER_STATUS_OFFLINE = 0x80;
constexpr uint32_t PRINTER_STATUS_IO_ACTIVE = 0x100;
constexpr uint32_t PRINTER_STATUS_BUSY = 0x200;
constexpr uint32_t PRINTER_STATUS_PRINTING = 0x400;
constexpr uint32_t PRINTER_STATUS_OUTPUT_BIN_FULL = 0x800;
constexpr uint32_t PRINTER_STATUS_NOT_AVAILABLE = 0x1000;
constexpr uint32_t PRINTER_STATUS_WAITING = 0x2000;
constexpr uint32_t PRINTER_STATUS_PROCESSING = 0x4000;
constexpr uint32_t PRINTER_STATUS_INITIALIZING = 0x8000;
constexpr uint32_t PRINTER_STATUS_WARMING_UP = 0x10000;
constexpr uint32_t PRINTER_STATUS_TONER_LOW = 0x20000;
constexpr uint32_t PRINTER_STATUS_NO_TONER = 0x40000;
constexpr uint32_t PRINTER_STATUS_PAGE_PUNT = 0x80000;
constexpr uint32_t PRINTER_STATUS_USER_INTERVENTION = 0x100000;
constexpr uint32_t PRINTER_STATUS_OUT_OF_MEMORY = 0x200000;
constexpr uint32_t PRINTER_STATUS_DOOR_OPEN = 0x400000;
// Attribute bits of a queue.
constexpr uint32_t PRINTER_ATTRIBUTE_DEFAULT = 0x4;
constexpr uint32_t PRINTER_ATTRIBUTE_SHARED = 0x8;
constexpr uint32_t PRINTER_ATTRIBUTE_NETWORK = 0x10;
constexpr uint32_t PRINTER_ATTRIBUTE_LOCAL = 0x40;

// One queue of the print server.
struct TPrintQueue {
  std::string Name;
  std::string DeviceUri;  // where the server sends its jobs (the "port")
  std::string MakeModel;  // the driver
  std::string Info;       // the description the administrator gave
  std::string Location;
  bool IsDefault = false;
  bool Network = false;  // the device is reached over the network
};

// The queues of the print server; empty when there is none or it does not answer.
std::vector<TPrintQueue> ListQueues();
// The name of the default queue; empty when there is none.
std::string DefaultQueue();

// What a queue reports of itself.
struct TQueueState {
  bool Found = false;      // the server knows the queue
  bool Accepting = false;  // it takes new jobs
  bool Stopped = false;    // it is paused (held by its administrator)
  uint32_t Status = 0;     // PRINTER_STATUS_* bits
  uint32_t Attributes = 0; // PRINTER_ATTRIBUTE_* bits
  int32_t Jobs = 0;        // jobs waiting or printing
  std::string Message;     // the state message, if any
  std::vector<std::string> Reasons;  // the server's state reasons ("none" left out)
};
TQueueState QueueState(const std::string& queue);
// The status bits that a queue's state and reasons stand for.
uint32_t StatusBits(int32_t ippState, const std::vector<std::string>& reasons);

// The settings a job is made with (the device mode).
struct TDeviceMode {
  int32_t Copies = 1;
  int32_t Orientation = 1;  // 1 portrait, 2 landscape
  std::string Paper;        // a paper's name of the device (empty: the queue's default)
  int32_t Resolution = 0;   // dots per inch (0: the queue's default)
  std::string Bin;          // paper source (empty: the queue's default)
  int32_t Duplex = 1;       // 1 one-sided, 2 long edge, 3 short edge
};

struct TPaper {
  std::string Name;      // the device's name of the paper ("A4", "Letter")
  std::string Text;      // its name for people
  int32_t Width = 0;     // in 0.1 mm, portrait
  int32_t Height = 0;
  // The unprintable margins, in 0.1 mm.
  int32_t MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
};

// Device values of a queue for a device mode: what the composer and the
// capability dialog ask of the device context.
struct TDeviceValues {
  int32_t DpiX = 300, DpiY = 300;
  int32_t PhysicalWidth = 0, PhysicalHeight = 0;  // the sheet, in pixels (as oriented)
  int32_t OffsetX = 0, OffsetY = 0;               // of the printable area, in pixels
  int32_t PageWidth = 0, PageHeight = 0;          // the printable area, in pixels
  int32_t HorzSizeMm = 0, VertSizeMm = 0;         // the printable area, in mm
  int32_t BitsPixel = 24, Planes = 1;
  int32_t NumColors = -1;                         // -1: more than 256
  int32_t NumBrushes = -1, NumPens = -1, NumFonts = 0;
  int32_t AspectX = 0, AspectY = 0, AspectXY = 0;
  int32_t Technology = 2;                         // 0 plotter, 2 raster printer
  int32_t DriverVersion = 0x400;
  uint32_t ClipCaps = 1, RasterCaps = 0, CurveCaps = 0, LineCaps = 0, PolygonalCaps = 0, TextCaps = 0;
  std::vector<TPaper> Papers;
  std::vector<std::string> Bins;
  int32_t MaxCopies = 1;
  bool Duplex = false;
  std::vector<int32_t> Resolutions;  // dots per inch, the same across and down
  int32_t OrientationRotation = 90;  // the landscape rotation in degrees
  uint32_t TrueType = 0x2;           // 0x1 as graphics, 0x2 downloaded, 0x4 substituted
  bool CanCopy = true;               // the queue makes copies itself
  TPaper Paper;                      // the paper of the device mode
};
// The values of a queue; with an empty queue name (no printer) those of a
// 300 dpi device with A4 paper and margins of 5 mm.
TDeviceValues QueryDevice(const std::string& queue, const TDeviceMode& mode);
// The queue's defaults as a device mode (an empty mode without a queue).
TDeviceMode DefaultDeviceMode(const std::string& queue);

// The names of the scalable (TrueType and OpenType) fonts a job can use.
std::vector<std::string> PrintFontNames();

// The canvas of a print job's pages, in device pixels with the origin at
// the top left corner of the printable area. It draws only while a job has
// bound it (TPrintJob::Start); unbound it measures texts and draws nowhere.
class TPrintCanvas : public TCanvas {
 public:
  TPrintCanvas();
  ~TPrintCanvas() override;
  // The printable area of the job's pages (0 x 0 unbound).
  TSize SurfaceSize() const override { return page_; }
  bool Bound() const { return painter_ != nullptr; }

 protected:
  void DoMoveTo(TPoint p) override;
  void DoLineTo(TPoint from, TPoint to) override;
  void DoLineToEnd(TPoint from, TPoint to, TColor end) override;
  void DoLinesWithEnds(const TPoint* pts, int32_t lines, TColor end) override;
  void DoPolyline(const TPoint* pts, int32_t count) override;
  void DoPolygon(const TPoint* pts, int32_t count) override;
  void DoRectangle(const TRect& r) override;
  void DoEllipse(const TRect& r) override;
  void DoArc(const TRect& box, TPoint start, TPoint end) override;
  void DoFillRect(const TRect& r) override;
  void DoSetPixel(TPoint p, TColor c) override;
  void DoTextOut(TPoint p, const std::string& text) override;
  void DoStretchBitmap(const TRect& dest, const TBitmap& bmp, bool transparent) override;
  TColor DoGetPixel(TPoint p) const override;

 private:
  friend class TPrintJob;
  struct TPaint;
  void Bind(TPaint* paint, TSize page);
  // Sets the clip of an operation; false when nothing of it can show.
  bool BeginOp();
  // A logical point in device pixels.
  void MapPoint(TPoint p, double& x, double& y) const;
  // One logical pixel in device pixels.
  double OnePixel() const;
  TPaint* painter_ = nullptr;
  TSize page_{};
};

// A print job: pages drawn on its canvas, each with the same device values.
// The document is made as PDF; Finish hands it to the queue or puts it in
// the output file (replacing that file whole). A job that is abandoned or
// aborted leaves nothing behind: no queue job, the output file as it was.
class TPrintJob {
 public:
  TPrintJob();
  ~TPrintJob();
  TPrintJob(const TPrintJob&) = delete;
  TPrintJob& operator=(const TPrintJob&) = delete;

  // Starts the job and its first page; false with ErrorText when it cannot.
  // An empty output file sends the job to the queue; an empty queue with an
  // output file uses the device values of no printer.
  // The pages are drawn on canvas when one is given (it is bound for the
  // job's run), else on a canvas of the job's own.
  bool Start(const std::string& queue, const std::string& title, const std::string& outputFile,
             const TDeviceMode& mode, TPrintCanvas* canvas = nullptr);
  bool Running() const;
  // Ends the page and starts the next.
  bool NewPage();
  // Ends the last page and the document, and hands it on; false with
  // ErrorText when that fails.
  bool Finish();
  // Gives the job up.
  void Abort();
  // The queue's number of the job sent by Finish (0 before or for a file).
  int32_t JobId() const;
  const std::string& ErrorText() const;
  const TDeviceValues& Device() const;
  // The canvas of the pages, in device pixels with the origin at the top
  // left corner of the printable area; valid while the job runs.
  TCanvas& Canvas();

 private:
  struct TState;
  std::unique_ptr<TState> s_;
};

// Sends a file's bytes unchanged to a queue, copies times as one job of that
// many copies; the server works out what kind of document it is. False with
// the reason in error when the file is missing, cannot be read or is empty,
// or when the queue or server refuses the job.
bool SendRawFile(const std::string& file, const std::string& queue, const std::string& title, int32_t copies,
                 std::string& error, int32_t* jobId = nullptr);

// Appends the pages of the PDF document source to those of the PDF
// document target, replacing target whole; a target that does not exist
// becomes a copy of source. False with the reason in error when a file is
// missing, unreadable or not a PDF document, or target cannot be written;
// target then stays as it was.
bool AppendPdfPages(const std::string& target, const std::string& source, std::string& error);

}  // namespace prn
