// Pictures of the document: metafiles embedded at a size fitted to the page
// or a table cell, picture files (plot files, metafiles) converted and
// embedded, and bitmap files linked by a field.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "libs/rtfdoc/PlotFile.h"
#include "libs/rtfdoc/RtfDocument.h"
#include "libs/rtfdoc/RtfText.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysFiles.h"

namespace rtfdoc {

namespace {

// Centimetres as twips, cut toward zero; huge values and non-numbers saturate.
int64_t RtfPictureTwips(double cm) {
  const double t = cm * 1440.0 / 2.54;
  if (!(t == t)) return 0;
  if (t >= 1e15) return int64_t(1e15);
  if (t <= -1e15) return -int64_t(1e15);
  return int64_t(t);
}

int64_t RtfPictureCut(double v) {
  if (!(v == v)) return 0;
  if (v >= 1e15) return int64_t(1e15);
  if (v <= -1e15) return -int64_t(1e15);
  return int64_t(v);
}

// The bytes of a Windows metafile as a document embeds them: without the
// placeable header in front.
std::vector<uint8_t> RtfPictureWmfBytes(const TMetafile& picture) {
  std::vector<uint8_t> bytes = picture.SaveToWmf();
  if (bytes.size() >= 22 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A)
    bytes.erase(bytes.begin(), bytes.begin() + 22);
  return bytes;
}

// The picture's extent; an empty one counts as one unit so that the picture
// fills its box.
double RtfPictureExtent(int32_t v) { return v > 0 ? double(v) : 1.0; }

// A picture file: the plot-file conversion first, then the file read as an
// enhanced or Windows metafile (placeable or not). Nothing when it is none.
std::unique_ptr<TMetafile> RtfPictureFromFile(const std::string& path, const zelrtf::TPlotPens& pens) {
  if (auto plot = zelrtf::ConvertPlotFile(path, pens)) return plot;
  auto mf = std::make_unique<TMetafile>();
  try {
    mf->LoadFromFile(path);
  } catch (...) {
    return nullptr;
  }
  if (mf->Width() <= 0 && mf->Height() <= 0 && mf->Empty()) return nullptr;
  return mf;
}

}  // namespace

void TRtfDocument::WritePicture(const TMetafile& picture, int64_t goalW, int64_t goalH, const std::string& extra) {
  const std::vector<uint8_t> bytes = RtfPictureWmfBytes(picture);
  std::string s = "{\\pict\\wmetafile8\\picw" + std::to_string(goalW * 254 / 144) + "\\pich" +
                  std::to_string(goalH * 254 / 144) + "\\picwgoal" + std::to_string(goalW) + "\\pichgoal" +
                  std::to_string(goalH) + extra;
  if (env_.Option && env_.Option("hexgraf")) {
    static const char kHex[] = "0123456789ABCDEF";
    const size_t head = s.size();
    s.resize(head + bytes.size() * 2);
    char* o = s.data() + head;
    for (uint8_t b : bytes) {
      *o++ = kHex[b >> 4];
      *o++ = kHex[b & 15];
    }
    out_.WriteRaw(s);
  } else {
    s += "\\bin" + std::to_string(bytes.size()) + " ";
    out_.WriteRaw(s);
    out_.WriteRaw(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // The line feed after the carriage return: a reader that takes a lone
  // carriage return for part of the next word would lose that word.
  out_.WriteRaw("}\\par\r\n");
}

int32_t TRtfDocument::Picture(const TMetafile& picture, double w, double h) {
  if (!Writable()) return 0;
  const int64_t usableW = page_.UsableWidth(), usableH = page_.UsableHeight();
  const int64_t tw = RtfPictureTwips(w), th = RtfPictureTwips(h);
  const int64_t boxW = tw > 0 ? std::min(usableW, tw) : usableW;
  const int64_t boxH = th > 0 ? std::min(usableH, th) : usableH;
  const double W = RtfPictureExtent(picture.Width()), H = RtfPictureExtent(picture.Height());
  const double k = std::min(double(boxH) / H, double(boxW) / W);
  const int64_t goalW = w >= 0 ? RtfPictureCut(W * k) : -tw;
  const int64_t goalH = h >= 0 ? RtfPictureCut(H * k) : -th;
  WritePicture(picture, goalW, goalH, {});
  return 1;
}

bool TRtfDocument::BeginPictureCell() {
  if (!tableDefined_ || columns_ <= 0) return false;
  ++column_;
  if (plain_.IsOpen()) {
    int64_t blanks = widths_[size_t(column_ - 1)] / 100;
    if (blanks <= 0) blanks = 1;
    std::string cell(size_t(std::min<int64_t>(blanks, 1000)), ' ');
    if (column_ >= columns_) cell += "\r\n";
    plain_.WriteRaw(cell);
  }
  out_.Write(column_ == 1 ? "\\intbl {\\qc\\fs4 " : "{\\qc\\fs4 ");
  return true;
}

void TRtfDocument::EndPictureCell() {
  if (column_ >= columns_) {
    out_.Write("\\cell}\\row\n");
    column_ = 0;
  } else {
    out_.Write("\\cell}");
  }
}

int32_t TRtfDocument::PictureEx(const TMetafile& picture, double w, double h, int32_t a, int32_t b, int32_t c,
                                int32_t d, bool inCell) {
  if (!Writable()) return 0;
  int64_t boxW = page_.UsableWidth();
  const int64_t boxH0 = page_.UsableHeight();
  if (inCell) {
    if (!BeginPictureCell()) return 0;
    boxW = widths_[size_t(column_ - 1)];
  }
  int64_t boxH = boxH0;
  const int64_t tw = RtfPictureTwips(w), th = RtfPictureTwips(h);
  if (tw != 0) boxW = std::min(boxW, tw < 0 ? -tw : tw);
  if (th != 0) boxH = std::min(boxH, th < 0 ? -th : th);
  const int32_t L = 0, T = 0, R = picture.Width(), B = picture.Height();
  const double W = RtfPictureExtent(R - L), H = RtfPictureExtent(B - T);
  const double k = std::min(double(boxH) / H, double(boxW) / W);
  const int64_t goalW = w >= 0 ? RtfPictureCut(W * k) : boxW;
  const int64_t goalH = h >= 0 ? RtfPictureCut(H * k) : boxH;
  // A crop rectangle without width or height keeps the whole picture.
  std::string extra;
  if (int64_t(c) > a && int64_t(d) > b) {
    const double ratio = std::min(H / (double(d) - b), W / (double(c) - a));
    const int64_t scale = RtfPictureCut(100.0 * ratio);
    extra = "\\picscalex" + std::to_string(scale) + "\\picscaley" + std::to_string(scale) + "\\piccropl" +
            std::to_string(RtfPictureCut((double(a) - L) * k)) + "\\piccropt" +
            std::to_string(RtfPictureCut((double(b) - T) * k)) + "\\piccropr" +
            std::to_string(RtfPictureCut((double(R) - c) * k)) + "\\piccropb" +
            std::to_string(RtfPictureCut((double(B) - d) * k)) + " ";
  }
  WritePicture(picture, goalW, goalH, extra);
  if (inCell) EndPictureCell();
  return 1;
}

int32_t TRtfDocument::Plot(const std::string& path, int32_t deleteFile, double w, double h) {
  if (!Writable()) return 0;
  const auto picture = RtfPictureFromFile(path, zelrtf::PlotPensFrom([this](int pen) {
    return env_.Setting ? env_.Setting("start", "Farbe" + std::to_string(pen)) : std::string();
  }));
  if (!picture) return 0;
  Picture(*picture, w, h);
  if (deleteFile == 1) sys::RemoveFile(path);
  return 1;
}

int32_t TRtfDocument::PlotAt(const std::string& path, int32_t deleteFile, double w, double h, double x) {
  if (!Writable()) return 0;
  if (w == 0) w = double(page_.UsableWidth()) * 2.54 / 1440.0 - x;
  out_.Write("{\\posyil\\phmrg\\posx" + std::to_string(RtfPictureTwips(x)));
  const int32_t result = Plot(path, deleteFile, w, h);
  out_.Write("}\\keepn");
  return result;
}

int32_t TRtfDocument::TablePicture(const std::string& path, int32_t deleteFile, double w, double h) {
  if (!Writable()) return 0;
  if (!BeginPictureCell()) return 0;
  const int32_t result = Plot(path, deleteFile, w, h);
  // The cell is closed even without a picture: the row stays whole.
  EndPictureCell();
  return result;
}

int32_t TRtfDocument::LinkBitmap(std::string_view reference, int32_t caption) {
  if (!Writable()) return 0;
  const std::string& figures = styles_[12];
  std::string s = "\\par\\pard\\keepn";
  if (figures.find("\\qc") != std::string::npos)
    s += "\\qc";
  else if (figures.find("\\qr") != std::string::npos)
    s += "\\qr";
  else
    s += "\\ql";
  s += "\\nowidctlpar\\adjustright{\\field{\\*\\fldinst {\\b INCLUDEPICTURE  \\\\d  \\\\z\"";
  s += reference;
  s += "\"}}{\\fldrslt {\\lang1024 }}}\\par\\pard\\plain";
  out_.Write(s);
  if (caption == 1) Absc(7, reference);
  return 1;
}

}  // namespace rtfdoc
