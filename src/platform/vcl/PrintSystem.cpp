/*
 * Talks to the CUPS server about printers and turns drawing into print jobs. Queue lists and
 * states come from one request for all printers, while papers, resolutions and other abilities
 * come from a queue's device information. A TPrintJob asks QueryDevice for the page geometry,
 * paints through a TPrintCanvas into a temporary PDF, and on Finish either copies that file over
 * the output file or sends it with SendRawFile. The canvas draws just between Start and the end of
 * the job, while it is bound to the job's painter. Lengths are tenths of a millimetre until
 * QueryDevice turns them into device pixels.
 */
#include "platform/vcl/PrintSystem.h"

#include <cups/cups.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTransform>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/RasterTarget.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"

namespace prn {
namespace {

// ---- the server's answers ------------------------------------------------------

struct TPrintSystemQueue {
  TPrintQueue queue;
  int32_t state = 3;  // 3 idle, 4 processing, 5 stopped
  bool accepting = false;
  uint32_t type = 0;  // the server's printer-type bits
  int32_t jobs = 0;
  std::string message;
  std::vector<std::string> reasons;
};

// Gives the first value; a null attribute or one without text becomes an empty string.
std::string PrintSystemText(ipp_attribute_t* a) {
  const char* s = a ? ippGetString(a, 0, nullptr) : nullptr;
  return s ? s : "";
}

// Matches the start of the URI, colon included, so "ipp:" does not also take "ipps:". The
// comparison is case sensitive.
bool PrintSystemNetworkUri(const std::string& uri) {
  for (const char* scheme : {"ipp:", "ipps:", "http:", "https:", "socket:", "lpd:", "smb:", "dnssd:", "mdns:"})
    if (uri.rfind(scheme, 0) == 0) return true;
  return false;
}

// Reads all printers in one request. Without an answer the list is empty, so callers cannot tell
// an unreachable server from one without printers.
std::vector<TPrintSystemQueue> PrintSystemFetch() {
  static const char* const kWanted[] = {"printer-name",          "device-uri",         "printer-make-and-model",
                                        "printer-info",          "printer-location",   "printer-state",
                                        "printer-state-reasons", "printer-state-message", "printer-is-accepting-jobs",
                                        "printer-type",          "queued-job-count"};
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                int(sizeof kWanted / sizeof *kWanted), nullptr, kWanted);
  // cupsDoRequest frees the request itself; the response is ours and is released with ippDelete at
  // the end.
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  std::vector<TPrintSystemQueue> out;
  if (!response) return out;
  const std::string def = DefaultQueue();
  TPrintSystemQueue q;
  bool open = false;
  // Stores the printer gathered so far and starts a blank one, so a value missing from the next
  // printer is not inherited from this one. A printer without a name is dropped.
  auto close = [&] {
    if (open && !q.queue.Name.empty()) {
      q.queue.IsDefault = q.queue.Name == def;
      q.queue.Network = (q.type & CUPS_PRINTER_REMOTE) != 0 || PrintSystemNetworkUri(q.queue.DeviceUri);
      out.push_back(q);
    }
    q = TPrintSystemQueue{};
    open = false;
  };
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    const char* name = ippGetName(a);
    if (!name) {  // a separator between printers
      close();
      continue;
    }
    // The answer also carries attributes about the request itself, which belong to no printer.
    if (ippGetGroupTag(a) != IPP_TAG_PRINTER) continue;
    open = true;
    const std::string n = name;
    if (n == "printer-name") q.queue.Name = PrintSystemText(a);
    else if (n == "device-uri") q.queue.DeviceUri = PrintSystemText(a);
    else if (n == "printer-make-and-model") q.queue.MakeModel = PrintSystemText(a);
    else if (n == "printer-info") q.queue.Info = PrintSystemText(a);
    else if (n == "printer-location") q.queue.Location = PrintSystemText(a);
    else if (n == "printer-state") q.state = ippGetInteger(a, 0);
    else if (n == "printer-state-message") q.message = PrintSystemText(a);
    else if (n == "printer-is-accepting-jobs") q.accepting = ippGetBoolean(a, 0) != 0;
    else if (n == "printer-type") q.type = uint32_t(ippGetInteger(a, 0));
    else if (n == "queued-job-count") q.jobs = ippGetInteger(a, 0);
    else if (n == "printer-state-reasons")
      for (int i = 0; i < ippGetCount(a); ++i) {
        const char* r = ippGetString(a, i, nullptr);
        // The server says "none" when there is nothing to report; left in, it would look like a
        // reason.
        if (r && std::string(r) != "none") q.reasons.emplace_back(r);
      }
  }
  // Separators stand between printers, so the last one is stored here. If nothing is open, this
  // adds nothing.
  close();
  ippDelete(response);
  return out;
}

// ---- device information ---------------------------------------------------------

// A named queue with its device information, released together.
struct TPrintSystemDest {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
  // The device information is looked up through the destination, so it is asked for second. An
  // empty name or an unknown queue leaves Valid() false, and the lookups below then return null or
  // the plain value.
  explicit TPrintSystemDest(const std::string& queue) {
    if (queue.empty()) return;
    dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (dest) info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  }
  ~TPrintSystemDest() {
    if (info) cupsFreeDestInfo(info);
    if (dest) cupsFreeDests(1, dest);
  }
  // The destructor frees both pointers, so a copy would free them twice.
  TPrintSystemDest(const TPrintSystemDest&) = delete;
  TPrintSystemDest& operator=(const TPrintSystemDest&) = delete;
  bool Valid() const { return dest && info; }
  ipp_attribute_t* Supported(const char* option) const {
    return Valid() ? cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, option) : nullptr;
  }
  ipp_attribute_t* Default(const char* option) const {
    return Valid() ? cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, option) : nullptr;
  }
  std::string Localize(const char* option, const char* value) const {
    const char* s = Valid() ? cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, option, value) : nullptr;
    // Without a translation the keyword itself comes back, which PrintSystemKeywordText can then
    // make readable.
    return s ? s : value;
  }
};

// A paper's name for people from its standard name: "iso_a4_210x297mm" is
// "A4", "na_letter_8.5x11in" is "Letter".
std::string PrintSystemPaperText(const std::string& media) {
  const size_t first = media.find('_'), last = media.rfind('_');
  // The name must have two underscores with something between them; otherwise it is returned
  // unchanged.
  if (first == std::string::npos || last <= first + 1) return media;
  std::string text = media.substr(first + 1, last - first - 1);
  const std::string region = media.substr(0, first);
  // Paper series such as A4 or B5 are written in capitals throughout. Other names get a capital at
  // the start and after each hyphen, so "letter-plus" becomes "Letter-Plus".
  const bool series = region == "iso" || region == "jis" || region == "jpn" || region == "prc";
  for (size_t i = 0; i < text.size(); ++i)
    if (series || i == 0 || text[i - 1] == '-') text[i] = char(std::toupper(static_cast<unsigned char>(text[i])));
  return text;
}

// A keyword the server did not translate, for people: "large-capacity" is "Large capacity".
std::string PrintSystemKeywordText(std::string text) {
  std::replace(text.begin(), text.end(), '-', ' ');
  if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts keep bytes above 127 from reaching tolower as negative numbers, which is undefined.
bool PrintSystemSameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

TPaper PrintSystemPaper(const TPrintSystemDest&, const cups_size_t& size) {
  TPaper p;
  p.Name = size.media;
  p.Text = PrintSystemPaperText(size.media);
  // Hundredths of a millimetre to tenths.
  auto tenth = [](int v) { return int32_t(std::lround(v / 10.0)); };
  p.Width = tenth(size.width);
  p.Height = tenth(size.length);
  p.MarginLeft = tenth(size.left);
  p.MarginRight = tenth(size.right);
  p.MarginTop = tenth(size.top);
  p.MarginBottom = tenth(size.bottom);
  return p;
}

// The paper used when no queue can be asked: 210 by 297 mm with margins of 5 mm, in tenths of a
// millimetre.
TPaper PrintSystemA4() {
  TPaper p;
  p.Name = "iso_a4_210x297mm";
  p.Text = "A4";
  p.Width = 2100;
  p.Height = 2970;
  p.MarginLeft = p.MarginTop = p.MarginRight = p.MarginBottom = 50;
  return p;
}

// The queue's default paper (its standard name).
std::string PrintSystemDefaultMedia(const TPrintSystemDest& d) {
  // Tries the "media" default first and the default media size second; an empty result means that
  // neither is known.
  if (ipp_attribute_t* a = d.Default("media")) return PrintSystemText(a);
  cups_size_t size{};
  if (d.Valid() && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, 0, &size)) return size.media;
  return {};
}

int32_t PrintSystemDefaultResolution(const TPrintSystemDest& d) {
  if (ipp_attribute_t* a = d.Default("printer-resolution")) {
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(a, 0, &y, &units);
    // A resolution per centimetre is converted to inches: 118 becomes 299.72, rounded to 300.
    // Without a usable value the function answers 300.
    if (x > 0) return units == IPP_RES_PER_CM ? int32_t(std::lround(x * 2.54)) : x;
  }
  return 300;
}

}  // namespace

std::string DefaultQueue() {
  const char* name = cupsGetDefault2(CUPS_HTTP_DEFAULT);
  return name ? name : "";
}

std::vector<TPrintQueue> ListQueues() {
  std::vector<TPrintQueue> out;
  for (const TPrintSystemQueue& q : PrintSystemFetch()) out.push_back(q.queue);
  return out;
}

// Joins the bits of the printer's state with those of each reason. "media-jam-error" gives
// PRINTER_STATUS_PAPER_JAM and PRINTER_STATUS_ERROR, "toner-low-warning" just
// PRINTER_STATUS_TONER_LOW. A reason missing from the table adds no bit of its own, but its
// "-error" suffix still counts.
uint32_t StatusBits(int32_t ippState, const std::vector<std::string>& reasons) {
  uint32_t bits = 0;
  if (ippState == IPP_PSTATE_STOPPED) bits |= PRINTER_STATUS_PAUSED;
  if (ippState == IPP_PSTATE_PROCESSING) bits |= PRINTER_STATUS_PRINTING;
  static const struct {
    const char* reason;
    uint32_t bit;
  } kMap[] = {{"paused", PRINTER_STATUS_PAUSED},
              {"media-empty", PRINTER_STATUS_PAPER_OUT},
              {"media-needed", PRINTER_STATUS_PAPER_OUT},
              {"media-jam", PRINTER_STATUS_PAPER_JAM},
              {"offline", PRINTER_STATUS_OFFLINE},
              {"shutdown", PRINTER_STATUS_OFFLINE},
              {"connecting-to-device", PRINTER_STATUS_WAITING},
              {"timed-out", PRINTER_STATUS_NOT_AVAILABLE},
              {"door-open", PRINTER_STATUS_DOOR_OPEN},
              {"cover-open", PRINTER_STATUS_DOOR_OPEN},
              {"interlock-open", PRINTER_STATUS_DOOR_OPEN},
              {"toner-low", PRINTER_STATUS_TONER_LOW},
              {"marker-supply-low", PRINTER_STATUS_TONER_LOW},
              {"toner-empty", PRINTER_STATUS_NO_TONER},
              {"marker-supply-empty", PRINTER_STATUS_NO_TONER},
              {"output-area-full", PRINTER_STATUS_OUTPUT_BIN_FULL},
              {"input-tray-missing", PRINTER_STATUS_PAPER_PROBLEM},
              {"media-low", PRINTER_STATUS_PAPER_PROBLEM},
              {"moving-to-paused", PRINTER_STATUS_PAUSED},
              {"spool-area-full", PRINTER_STATUS_OUT_OF_MEMORY},
              {"deactivated", PRINTER_STATUS_NOT_AVAILABLE},
              {"cups-missing-filter", PRINTER_STATUS_ERROR}};
  for (const std::string& full : reasons) {
    // A reason may carry a severity suffix: "-error", "-warning", "-report".
    std::string r = full;
    bool error = false;
    for (const char* suffix : {"-error", "-warning", "-report"}) {
      const std::string s = suffix;
      // The reason must be longer than the suffix, so cutting it cannot leave an empty text. One
      // suffix at most is removed.
      if (r.size() > s.size() && r.compare(r.size() - s.size(), s.size(), s) == 0) {
        error = s == "-error";
        r.resize(r.size() - s.size());
        break;
      }
    }
    if (error) bits |= PRINTER_STATUS_ERROR;
    for (const auto& m : kMap)
      if (r == m.reason) bits |= m.bit;
  }
  return bits;
}

// Fetches all queues and takes the one whose name matches exactly, case included. Found is set
// just for a match; otherwise the state goes back as constructed.
TQueueState QueueState(const std::string& queue) {
  TQueueState st;
  for (const TPrintSystemQueue& q : PrintSystemFetch()) {
    if (q.queue.Name != queue) continue;
    st.Found = true;
    st.Accepting = q.accepting;
    st.Stopped = q.state == IPP_PSTATE_STOPPED;
    st.Reasons = q.reasons;
    st.Message = q.message;
    st.Jobs = q.jobs;
    st.Status = StatusBits(q.state, q.reasons);
    if (!q.accepting) st.Status |= PRINTER_STATUS_NOT_AVAILABLE;
    st.Attributes = q.queue.Network ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL;
    if (q.queue.IsDefault) st.Attributes |= PRINTER_ATTRIBUTE_DEFAULT;
    // The server's bit says "not shared", so its absence sets the attribute.
    if (!(q.type & CUPS_PRINTER_NOT_SHARED)) st.Attributes |= PRINTER_ATTRIBUTE_SHARED;
    break;
  }
  return st;
}

TDeviceMode DefaultDeviceMode(const std::string& queue) {
  TDeviceMode m;
  TPrintSystemDest d(queue);
  // For an unknown queue the mode goes back as constructed.
  if (!d.Valid()) return m;
  m.Paper = PrintSystemDefaultMedia(d);
  m.Resolution = PrintSystemDefaultResolution(d);
  if (ipp_attribute_t* a = d.Default("media-source")) m.Bin = PrintSystemText(a);
  return m;
}

// Collects what the queue supports, chooses a paper and a resolution, and works out the page in
// pixels. An unknown or empty queue still yields a usable page, A4 at the mode's resolution or
// 300, which lets a job print to a file without a printer.
TDeviceValues QueryDevice(const std::string& queue, const TDeviceMode& mode) {
  TDeviceValues v;
  TPrintSystemDest d(queue);
  TPaper paper = PrintSystemA4();
  int32_t dpi = mode.Resolution > 0 ? mode.Resolution : 300;
  if (d.Valid()) {
    const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, d.dest, d.info, 0);
    for (int i = 0; i < count; ++i) {
      cups_size_t size{};
      if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, d.dest, d.info, i, 0, &size))
        v.Papers.push_back(PrintSystemPaper(d, size));
    }
    // The caller's paper may be given by standard name or by display text, so "A4" and
    // "iso_a4_210x297mm" find the same entry. The first match wins; with no match the first listed
    // paper is taken.
    const std::string wanted = mode.Paper.empty() ? PrintSystemDefaultMedia(d) : mode.Paper;
    const TPaper* chosen = nullptr;
    for (const TPaper& p : v.Papers)
      if (!chosen && (PrintSystemSameText(p.Name, wanted) || PrintSystemSameText(p.Text, wanted))) chosen = &p;
    if (!chosen && !v.Papers.empty()) chosen = &v.Papers.front();
    // Copied, since chosen points into v.Papers.
    if (chosen) paper = *chosen;
    if (ipp_attribute_t* a = d.Supported("media-source"))
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char* s = ippGetString(a, i, nullptr)) v.Bins.push_back(PrintSystemKeywordText(d.Localize("media-source", s)));
    if (ipp_attribute_t* a = d.Supported("printer-resolution"))
      for (int i = 0; i < ippGetCount(a); ++i) {
        int y = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        int x = ippGetResolution(a, i, &y, &units);
        if (units == IPP_RES_PER_CM) x = int(std::lround(x * 2.54));
        if (x > 0) v.Resolutions.push_back(x);
      }
    if (ipp_attribute_t* a = d.Supported("copies")) {
      int upper = 1;
      // For a range the upper end is the limit, and the lower one, which ippGetRange returns, is
      // not needed. A single number is itself the limit.
      if (ippGetValueTag(a) == IPP_TAG_RANGE) ippGetRange(a, 0, &upper);
      else upper = ippGetInteger(a, 0);
      v.MaxCopies = std::max(1, upper);
    }
    if (ipp_attribute_t* a = d.Supported("sides"))
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char* s = ippGetString(a, i, nullptr); s && std::string(s).rfind("two-sided", 0) == 0)
          v.Duplex = true;
    bool color = false;
    if (ipp_attribute_t* a = d.Supported("print-color-mode"))
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char* s = ippGetString(a, i, nullptr); s && std::string(s) == "color") color = true;
    v.BitsPixel = color ? 24 : 1;
    // The queue's default resolution counts only when the caller asked for none.
    if (mode.Resolution <= 0) dpi = PrintSystemDefaultResolution(d);
  } else {
    v.Papers.push_back(paper);
    v.Resolutions.push_back(300);
    v.CanCopy = false;
  }
  v.Paper = paper;
  v.DpiX = v.DpiY = dpi;
  v.AspectX = v.AspectY = dpi;
  v.AspectXY = int32_t(std::lround(std::sqrt(2.0) * dpi));
  // There are 254 tenths of a millimetre to the inch, so A4's width of 2100 at 300 dpi is 2480
  // pixels.
  auto px = [dpi](int32_t tenthMm) { return int32_t(std::lround(tenthMm * dpi / 254.0)); };
  const bool landscape = mode.Orientation == 2;
  int32_t w = paper.Width, h = paper.Height;
  int32_t ml = paper.MarginLeft, mt = paper.MarginTop, mr = paper.MarginRight, mb = paper.MarginBottom;
  if (landscape) {
    // Turned by 90 degrees counter-clockwise: the left margin comes to the bottom.
    std::swap(w, h);
    // The four old margins are copied first, because each assignment below overwrites one that
    // another still needs.
    const int32_t l = ml, t = mt, r = mr, b = mb;
    ml = t;
    mt = r;
    mr = b;
    mb = l;
  }
  v.PhysicalWidth = px(w);
  v.PhysicalHeight = px(h);
  v.OffsetX = px(ml);
  v.OffsetY = px(mt);
  // The page is the paper less its margins: A4 with margins of 50 leaves 2000 by 2870 tenths, at
  // 300 dpi 2362 by 3390 pixels, starting 59 pixels in from the paper's edge.
  v.PageWidth = px(w - ml - mr);
  v.PageHeight = px(h - mt - mb);
  v.HorzSizeMm = int32_t(std::lround((w - ml - mr) / 10.0));
  v.VertSizeMm = int32_t(std::lround((h - mt - mb) / 10.0));
  // A vector device: every figure, line and text the canvas draws.
  v.RasterCaps = 0x1 | 0x8 | 0x80 | 0x800 | 0x1000;
  v.CurveCaps = 0x1FF;
  v.LineCaps = 0xFE;
  v.PolygonalCaps = 0xFF;
  v.TextCaps = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000;
  v.NumFonts = 0;
  return v;
}

std::vector<std::string> PrintFontNames() {
  // QFontDatabase needs a running GUI application object.
  EnsureGuiApplication();
  std::vector<std::string> names;
  // Families that do not scale smoothly are left out. Names are cut to 31 characters, so two long
  // names that differ later come out the same.
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isSmoothlyScalable(family)) names.push_back(family.left(31).toStdString());
  return names;
}

// ---- the canvas of a job --------------------------------------------------------

struct TPrintCanvas::TPaint {
  QPainter painter;
  // The clip last given to the painter (none: clipping off; unknown until
  // the first step). Given again unchanged, the PDF engine would write the
  // whole graphics state once more for every line of a drawing.
  bool clipKnown = false;
  std::optional<QRectF> clip;
};

namespace {

QColor PrintCanvasColor(TColor c) { return QColor::fromRgb(ToRgb32(ColorToRGB(c))); }

// scale is the size of one canvas pixel on the page, and it applies to wide pens: width 3 at scale
// 2 gives 6. A pen of width 1 or less stays one device pixel at any scale.
QPen PrintCanvasPen(const TPen& pen, double scale) {
  if (pen.Style == TPenStyle::psClear) return QPen(Qt::NoPen);
  QPen q(PrintCanvasColor(pen.Color));
  // A one-pixel pen is one device pixel wide; wider pens are solid, with round ends.
  q.setWidthF(pen.Width <= 1 ? 1.0 : pen.Width * scale);
  if (pen.Width > 1) {
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
  }
  // Qt measures dashes in pen widths, here single pixels. Flat ends keep the gaps open, as round
  // ones would reach into them.
  q.setCapStyle(Qt::FlatCap);
  switch (pen.Style) {
    case TPenStyle::psDash: q.setDashPattern({18, 6}); break;
    case TPenStyle::psDot: q.setDashPattern({3, 3}); break;
    case TPenStyle::psDashDot: q.setDashPattern({9, 6, 3, 6}); break;
    case TPenStyle::psDashDotDot: q.setDashPattern({9, 3, 3, 3, 3, 3}); break;
    default: break;
  }
  return q;
}

// Hatched styles take their colour from hatch, for which the canvas passes its text colour;
// Brush.Color counts for solid fills alone.
QBrush PrintCanvasBrush(const TBrush& b, TColor hatch) {
  switch (b.Style) {
    case TBrushStyle::bsClear: return QBrush(Qt::NoBrush);
    case TBrushStyle::bsSolid: return QBrush(PrintCanvasColor(b.Color));
    case TBrushStyle::bsHorizontal: return QBrush(PrintCanvasColor(hatch), Qt::HorPattern);
    case TBrushStyle::bsVertical: return QBrush(PrintCanvasColor(hatch), Qt::VerPattern);
    case TBrushStyle::bsFDiagonal: return QBrush(PrintCanvasColor(hatch), Qt::FDiagPattern);
    case TBrushStyle::bsBDiagonal: return QBrush(PrintCanvasColor(hatch), Qt::BDiagPattern);
    case TBrushStyle::bsCross: return QBrush(PrintCanvasColor(hatch), Qt::CrossPattern);
    case TBrushStyle::bsDiagCross: return QBrush(PrintCanvasColor(hatch), Qt::DiagCrossPattern);
  }
  return QBrush(Qt::NoBrush);
}

}  // namespace

TPrintCanvas::TPrintCanvas() = default;
TPrintCanvas::~TPrintCanvas() = default;

// The canvas borrows the painter and does not own it. Binding null empties the page size and makes
// BeginOp refuse each later drawing step.
void TPrintCanvas::Bind(TPaint* paint, TSize page) {
  painter_ = paint;
  page_ = paint ? page : TSize{};
}

// The geometric mean of both scales, so 2 across and 8 down count as 4. Mirrored scales count by
// size, and the lower limit keeps the result above zero.
double TPrintCanvas::OnePixel() const { return std::max(1e-6, std::sqrt(std::abs(play_.sx * play_.sy))); }

// The viewport origin is added before scaling and the play offset after it: x 10 with origin 5,
// scale 2 and offset 100 gives 130.
void TPrintCanvas::MapPoint(TPoint p, double& x, double& y) const {
  x = (double(p.x) + viewportOrg_.x) * play_.sx + play_.ox;
  y = (double(p.y) + viewportOrg_.y) * play_.sy + play_.oy;
}

// Drawing methods call this first and stop on false, which means no active painter or nothing
// visible inside the clip. It clears any transform and sets the clip, so callers can draw straight
// in page coordinates.
bool TPrintCanvas::BeginOp() {
  if (!painter_ || !painter_->painter.isActive()) return false;
  QPainter& p = painter_->painter;
  std::optional<QRectF> box;
  if (clip_) {
    const TRect& c = *clip_;
    // The clip is scaled like the points but without the viewport origin. A mirrored scale swaps
    // its edges, which normalized() puts right.
    box = QRectF(QPointF(c.Left * play_.sx + play_.ox, c.Top * play_.sy + play_.oy),
                 QPointF(c.Right * play_.sx + play_.ox, c.Bottom * play_.sy + play_.oy))
              .normalized();
  }
  if (playClip_) {
    // playClip_ is already in page coordinates, so it is intersected without mapping.
    const QRectF pc(QPointF(playClip_->Left, playClip_->Top), QPointF(playClip_->Right, playClip_->Bottom));
    box = box ? (*box & pc) : pc;
  }
  // A clip rectangle is read through the current transform, so the transform is cleared before the
  // clip is set.
  if (!p.combinedTransform().isIdentity()) p.resetTransform();
  TPaint& paint = *painter_;
  if (!box) {
    if (!paint.clipKnown || paint.clip) p.setClipping(false);
    paint.clipKnown = true;
    paint.clip.reset();
    return true;
  }
  // Returns before touching the remembered clip, which therefore still matches what the painter
  // holds.
  if (box->isEmpty()) return false;
  if (!paint.clipKnown || !paint.clip || *paint.clip != *box) p.setClipRect(*box);
  paint.clipKnown = true;
  paint.clip = *box;
  return true;
}

// Moving draws nothing; DoLineTo is given its starting point.
void TPrintCanvas::DoMoveTo(TPoint) {}

void TPrintCanvas::DoLineTo(TPoint from, TPoint to) {
  const TPoint pts[2] = {from, to};
  DoPolyline(pts, 2);
}

void TPrintCanvas::DoLineToEnd(TPoint from, TPoint to, TColor end) {
  DoLineTo(from, to);
  DoSetPixel(to, end);
}

void TPrintCanvas::DoLinesWithEnds(const TPoint* pts, int32_t lines, TColor end) {
  for (int32_t k = 0; k < lines; ++k) DoLineToEnd(pts[2 * k], pts[2 * k + 1], end);
}

void TPrintCanvas::DoPolyline(const TPoint* pts, int32_t count) {
  if (Pen.Style == TPenStyle::psClear || count < 2 || !BeginOp()) return;
  std::vector<QPointF> d(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    double x, y;
    MapPoint(pts[i], x, y);
    d[size_t(i)] = QPointF(x, y);
  }
  QPainter& p = painter_->painter;
  p.setPen(PrintCanvasPen(Pen, OnePixel()));
  p.drawPolyline(d.data(), count);
}

// With the odd-even rule, an area that the outline encloses twice stays unfilled.
void TPrintCanvas::DoPolygon(const TPoint* pts, int32_t count) {
  if (!BeginOp()) return;
  std::vector<QPointF> d(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    double x, y;
    MapPoint(pts[i], x, y);
    d[size_t(i)] = QPointF(x, y);
  }
  QPainter& p = painter_->painter;
  p.setPen(PrintCanvasPen(Pen, OnePixel()));
  p.setBrush(PrintCanvasBrush(Brush, textColor_));
  p.drawPolygon(d.data(), count, Qt::OddEvenFill);
}

void TPrintCanvas::DoRectangle(const TRect& r) {
  if (!BeginOp()) return;
  double l, t, rr, b;
  MapPoint({r.Left, r.Top}, l, t);
  MapPoint({r.Right, r.Bottom}, rr, b);
  const double one = OnePixel();
  // Anything under one pixel wide or high is skipped, which also covers empty and reversed
  // rectangles.
  if (rr - l < one || b - t < one) return;
  QPainter& p = painter_->painter;
  // The fill covers the inside; the outline runs through the first pixels
  // of the left and top edges and the last ones inside the right and bottom.
  p.setPen(Qt::NoPen);
  p.setBrush(PrintCanvasBrush(Brush, textColor_));
  p.drawRect(QRectF(QPointF(l, t), QPointF(rr, b)));
  if (Pen.Style == TPenStyle::psClear) return;
  p.setBrush(Qt::NoBrush);
  p.setPen(PrintCanvasPen(Pen, one));
  p.drawRect(QRectF(QPointF(l, t), QPointF(rr - one, b - one)));
}

void TPrintCanvas::DoEllipse(const TRect& r) {
  if (!BeginOp()) return;
  double l, t, rr, b;
  MapPoint({r.Left, r.Top}, l, t);
  MapPoint({r.Right, r.Bottom}, rr, b);
  const double one = OnePixel();
  QPainter& p = painter_->painter;
  p.setPen(PrintCanvasPen(Pen, one));
  p.setBrush(PrintCanvasBrush(Brush, textColor_));
  // The box stops one pixel short on the right and bottom, like the outline in DoRectangle.
  p.drawEllipse(QRectF(QPointF(l, t), QPointF(rr - one, b - one)));
}

void TPrintCanvas::DoArc(const TRect& r, TPoint start, TPoint end) {
  if (Pen.Style == TPenStyle::psClear || !BeginOp()) return;
  double l, t, rr, b, sx, sy, ex, ey;
  MapPoint({r.Left, r.Top}, l, t);
  MapPoint({r.Right, r.Bottom}, rr, b);
  MapPoint(start, sx, sy);
  MapPoint(end, ex, ey);
  const double one = OnePixel();
  const QRectF box(QPointF(l, t), QPointF(rr - one, b - one));
  // A flat box would make the divisions by rx and ry below meaningless.
  if (box.width() <= 0 || box.height() <= 0) return;
  const QPointF c = box.center();
  const double rx = box.width() / 2, ry = box.height() / 2;
  // Angles of the rays as parameters on the ellipse, counter-clockwise on the page.
  const double a1 = std::atan2(-(sy - c.y()) / ry, (sx - c.x()) / rx) * 180 / M_PI;
  const double a2 = std::atan2(-(ey - c.y()) / ry, (ex - c.x()) / rx) * 180 / M_PI;
  // The arc runs counter-clockwise from start to end, so the span must be positive: from 90 to 0
  // degrees is -90, which becomes 270. Equal points mean the whole ellipse.
  double span = a2 - a1;
  while (span <= 0) span += 360;
  if (start.x == end.x && start.y == end.y) span = 360;
  QPainter& p = painter_->painter;
  p.setPen(PrintCanvasPen(Pen, one));
  p.setBrush(Qt::NoBrush);
  // Qt takes angles in sixteenths of a degree, so 90 degrees is 1440.
  p.drawArc(box, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
}

void TPrintCanvas::DoFillRect(const TRect& r) {
  if (Brush.Style == TBrushStyle::bsClear || !BeginOp()) return;
  double l, t, rr, b;
  MapPoint({r.Left, r.Top}, l, t);
  MapPoint({r.Right, r.Bottom}, rr, b);
  painter_->painter.fillRect(QRectF(QPointF(l, t), QPointF(rr, b)), PrintCanvasBrush(Brush, textColor_));
}

void TPrintCanvas::DoSetPixel(TPoint pt, TColor c) {
  if (!BeginOp()) return;
  double x, y;
  MapPoint(pt, x, y);
  const double one = OnePixel();
  // A filled square needs no pen, so the dot has the given colour whatever Pen says.
  painter_->painter.fillRect(QRectF(x, y, one, one), PrintCanvasColor(c));
}

// Pages being written to a PDF cannot be read back.
TColor TPrintCanvas::DoGetPixel(TPoint) const { return CLR_INVALID; }

void TPrintCanvas::DoTextOut(TPoint pt, const std::string& text) {
  if (text.empty() || !BeginOp()) return;
  // Without ligatures: a text on paper keeps its letters, so that a reader
  // of the document finds it as it was written.
  QFont font = CanvasQFont(Font, std::abs(play_.sy));
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  const QString s = CanvasQString(text, Font);
  const QFontMetricsF m(font);
  const double w = m.horizontalAdvance(s), asc = m.ascent(), desc = m.descent();
  // With an ascent of 20, a descent of 5 and a width of 100, text aligned to the right and bottom
  // starts at (-100, -5) from the reference point, and text aligned to the left and top at (0,
  // 20).
  double dx = 0, dy = asc;  // from the reference point to the baseline's start
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. The masked value is
  // therefore compared whole; testing for the single bit would take centred text for
  // right-aligned.
  const uint32_t h = textAlign_ & TA_CENTER;
  if (h == TA_CENTER) dx = -w / 2;
  else if (h == TA_RIGHT) dx = -w;
  const uint32_t v = textAlign_ & TA_BASELINE;
  if (v == TA_BASELINE) dy = 0;
  else if (v == TA_BOTTOM) dy = -desc;
  double x, y;
  MapPoint(pt, x, y);
  QPainter& p = painter_->painter;
  QTransform place;
  place.translate(x, y);
  // Orientation is in tenths of a degree counter-clockwise, while Qt turns clockwise, hence the
  // minus: 900 gives text running upwards. Translating first makes it turn about the reference
  // point.
  if (Font.Orientation != 0) place.rotate(-Font.Orientation / 10.0);
  p.setWorldTransform(place);
  // The background is filled before the text and under the same transform, so it turns with it.
  if (bkMode_ == OPAQUE) p.fillRect(QRectF(dx, dy - asc, w, asc + desc), PrintCanvasColor(bkColor_));
  p.setFont(font);
  p.setPen(PrintCanvasColor(textColor_));
  p.drawText(QPointF(dx, dy), s);
  p.resetTransform();
}

void TPrintCanvas::DoStretchBitmap(const TRect& dest, const TBitmap& bmp, bool transparent) {
  if (!BeginOp()) return;
  double l, t, rr, b;
  MapPoint({dest.Left, dest.Top}, l, t);
  MapPoint({dest.Right, dest.Bottom}, rr, b);
  const QRectF r(QPointF(l, t), QPointF(rr, b));
  const QImage& src = RasterOf(bmp).image;
  QPainter& p = painter_->painter;
  if (!transparent) {
    p.drawImage(r, src);
    return;
  }
  // Works on a converted copy, so the bitmap itself is unchanged and each pixel is one 32-bit
  // word. Pixels matching the key in their lower 24 bits become zero, which is fully transparent.
  QImage masked = src.convertToFormat(QImage::Format_ARGB32);
  const uint32_t key = ToRgb32(bmp.EffectiveTransparentColor()) & 0xFFFFFF;
  for (int yy = 0; yy < masked.height(); ++yy) {
    uint32_t* line = reinterpret_cast<uint32_t*>(masked.scanLine(yy));
    for (int xx = 0; xx < masked.width(); ++xx)
      if ((line[xx] & 0xFFFFFF) == key) line[xx] = 0;
  }
  p.drawImage(r, masked);
}

// ---- jobs -----------------------------------------------------------------------

struct TPrintJob::TState {
  std::string queue, title, output, temp, error;
  TDeviceMode mode;
  TDeviceValues device;
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<TPrintCanvas::TPaint> paint;
  TPrintCanvas own;              // the canvas when the caller gives none
  TPrintCanvas* canvas = &own;   // the canvas the pages are drawn on
  int32_t jobId = 0;
  bool running = false;

  // Ends the painting (false when the document could not be finished).
  bool EndPaint() {
    // The canvas is unbound first, so it holds no pointer to a painter about to go. The painter
    // must end before the printer it draws on is released.
    canvas->Bind(nullptr, {});
    bool ended = true;
    if (paint && paint->painter.isActive()) ended = paint->painter.end();
    paint.reset();
    printer.reset();
    return ended;
  }
  // Can be called in any state, even twice. It removes the unfinished document but keeps error and
  // jobId, so a failed Start can still report why.
  void Drop() {
    EndPaint();
    if (!temp.empty()) sys::RemoveFile(temp);
    temp.clear();
    running = false;
  }
};

TPrintJob::TPrintJob() : s_(std::make_unique<TState>()) {}
TPrintJob::~TPrintJob() { s_->Drop(); }

bool TPrintJob::Start(const std::string& queue, const std::string& title, const std::string& outputFile,
                      const TDeviceMode& mode, TPrintCanvas* canvas) {
  TState& s = *s_;
  // Ends any job still open before s.canvas changes, so the former canvas is the one unbound. A
  // canvas given by the caller must therefore outlive the job object or its next Start.
  s.Drop();
  s.canvas = canvas ? canvas : &s.own;
  s.error.clear();
  s.jobId = 0;
  // One of the two is enough. If both are given, Finish writes the file and sends nothing to the
  // queue.
  if (queue.empty() && outputFile.empty()) {
    s.error = "no printer and no output file";
    return false;
  }
  EnsureGuiApplication();
  s.queue = queue;
  s.title = title;
  s.output = outputFile;
  s.mode = mode;
  s.device = QueryDevice(queue, mode);
  s.temp = sys::CreateUniqueTempFile(sys::TempFolder(), "prn");
  if (s.temp.empty()) {
    s.error = "cannot make a temporary file in " + sys::TempFolder();
    return false;
  }
  const TDeviceValues& v = s.device;
  s.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  s.printer->setOutputFormat(QPrinter::PdfFormat);
  s.printer->setOutputFileName(QString::fromStdString(s.temp));
  // With the printer at the device's resolution, one canvas pixel is one painter unit.
  s.printer->setResolution(v.DpiX);
  s.printer->setDocName(QString::fromStdString(title));
  s.printer->setCreator(QStringLiteral("Korvan"));
  const QPageSize size(QSizeF(v.Paper.Width / 10.0, v.Paper.Height / 10.0), QPageSize::Millimeter,
                       QString::fromStdString(v.Paper.Text), QPageSize::ExactMatch);
  const QMarginsF margins(v.Paper.MarginLeft / 10.0, v.Paper.MarginTop / 10.0, v.Paper.MarginRight / 10.0,
                          v.Paper.MarginBottom / 10.0);
  const QPageLayout layout(size, mode.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                           margins, QPageLayout::Millimeter);
  // Places the painter's origin inside the margins and not at the paper's corner.
  s.printer->setFullPage(false);
  s.printer->setPageLayout(layout);
  s.paint = std::make_unique<TPrintCanvas::TPaint>();
  if (!s.paint->painter.begin(s.printer.get())) {
    s.error = "cannot start the document " + s.temp;
    // The error is set before Drop, which deletes the temporary file but leaves the text.
    s.Drop();
    return false;
  }
  s.paint->painter.setRenderHint(QPainter::Antialiasing, true);
  s.paint->painter.setRenderHint(QPainter::TextAntialiasing, true);
  // The canvas is bound after begin has succeeded, since BeginOp refuses a painter that is not
  // active.
  s.canvas->Bind(s.paint.get(), TSize{v.PageWidth, v.PageHeight});
  s.canvas->PixelsPerInchX = v.DpiX;
  s.canvas->PixelsPerInchY = v.DpiY;
  s.canvas->Font.PixelsPerInch = v.DpiY;
  s.running = true;
  return true;
}

bool TPrintJob::Running() const { return s_->running; }

// The first page is there after Start, so this is called between pages and not before the first. A
// failure leaves the job running, to be finished or aborted by the caller.
bool TPrintJob::NewPage() {
  TState& s = *s_;
  if (!s.running) return false;
  if (!s.printer->newPage()) {
    s.error = "cannot start a new page";
    return false;
  }
  return true;
}

bool TPrintJob::Finish() {
  TState& s = *s_;
  if (!s.running) return false;
  // Ending the painter completes the PDF, so this must come before the file's size is read or its
  // bytes are copied.
  const bool ended = s.EndPaint();
  s.running = false;
  bool ok = ended && sys::FileSize(s.temp) > 0;
  if (!ok) {
    s.error = "the document could not be written to " + s.temp;
  } else if (!s.output.empty()) {
    // The print file is replaced whole, or stays as it was.
    std::ifstream in(s.temp, std::ios::binary);
    sys::AtomicFile out;
    ok = out.Open(s.output);
    std::vector<char> buf(1 << 16);
    while (ok && in) {
      // The last read usually comes up short and ends the loop, yet its bytes still count, so
      // gcount is checked and not the stream.
      in.read(buf.data(), std::streamsize(buf.size()));
      if (in.gcount() > 0) ok = out.Write(buf.data(), in.gcount());
    }
    ok = ok && !in.bad() && out.Commit();
    if (!ok) s.error = "cannot write " + s.output + ": " + out.ErrorText();
  } else {
    int32_t id = 0;
    // Fewer than one copy is sent as one. The id stays 0 if sending fails.
    ok = SendRawFile(s.temp, s.queue, s.title, std::max(1, s.mode.Copies), s.error, &id);
    s.jobId = id;
  }
  // The temporary file goes whether or not the output succeeded, so a failed job cannot be
  // finished again and has to be drawn anew.
  sys::RemoveFile(s.temp);
  s.temp.clear();
  return ok;
}

// Discards the pages drawn so far. A job that Finish has already sent stays with the server.
void TPrintJob::Abort() { s_->Drop(); }
int32_t TPrintJob::JobId() const { return s_->jobId; }
const std::string& TPrintJob::ErrorText() const { return s_->error; }
const TDeviceValues& TPrintJob::Device() const { return s_->device; }
// Before Start this is the job's own unbound canvas, on which drawing has no effect.
TCanvas& TPrintJob::Canvas() { return *s_->canvas; }

// ---- raw sends ------------------------------------------------------------------

bool SendRawFile(const std::string& file, const std::string& queue, const std::string& title, int32_t copies,
                 std::string& error, int32_t* jobId) {
  // The file and the queue name are checked before the server is asked for anything, so these
  // failures leave no job behind. The id is cleared at once and set again just on success.
  error.clear();
  if (jobId) *jobId = 0;
  if (sys::FolderExists(file)) {
    error = "the file " + file + " cannot be read: it is a folder";
    return false;
  }
  if (!sys::FileExists(file)) {
    error = "the file " + file + " does not exist";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    error = "the file " + file + " cannot be read";
    return false;
  }
  if (sys::FileSize(file) <= 0) {
    error = "the file " + file + " is empty";
    return false;
  }
  if (queue.empty()) {
    error = "no printer";
    return false;
  }
  cups_option_t* options = nullptr;
  int n = 0;
  const std::string copiesText = std::to_string(std::max(1, copies));
  n = cupsAddOption("copies", copiesText.c_str(), n, &options);
  const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), n, options);
  // The options have done their work once the job is created, so they are freed before its result
  // is looked at.
  cupsFreeOptions(n, options);
  if (id <= 0) {
    error = cupsLastErrorString();
    return false;
  }
  // The automatic format lets the server detect the file's type, and the final 1 marks this as the
  // job's last document. HTTP_STATUS_CONTINUE means the server is ready for the data.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), id, title.c_str(), CUPS_FORMAT_AUTO, 1) !=
      HTTP_STATUS_CONTINUE) {
    error = cupsLastErrorString();
    // The job already exists on the server, so it is cancelled and not left there without a
    // document.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), id, 0);
    return false;
  }
  // Sends blocks of 65536 bytes: a file of 150000 goes out as two full blocks and one of 18928.
  std::vector<char> buf(1 << 16);
  bool written = true;
  while (in) {
    in.read(buf.data(), std::streamsize(buf.size()));
    const std::streamsize got = in.gcount();
    if (got > 0 && cupsWriteRequestData(CUPS_HTTP_DEFAULT, buf.data(), size_t(got)) != HTTP_STATUS_CONTINUE) {
      written = false;
      break;
    }
  }
  const bool readFailed = in.bad();
  // The document is finished even after a failed read or write, which closes the request before
  // the job is cancelled on the same connection.
  const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
  // Status codes up to IPP_STATUS_OK_CONFLICTING are forms of success; those above it are errors.
  if (readFailed || !written || status > IPP_STATUS_OK_CONFLICTING) {
    error = readFailed ? "the file " + file + " cannot be read" : std::string(cupsLastErrorString());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), id, 0);
    return false;
  }
  if (jobId) *jobId = id;
  return true;
}

}  // namespace prn
