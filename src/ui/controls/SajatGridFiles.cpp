// A table grid's shown content as an HTML page, a fixed-width text listing
// and a dBASE III table; a dBASE table read back into new rows through the
// owner's write events; and the snapshot (columns, titles, cell texts) that
// the reports keep and show later without the model.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <thread>

#include "foundation/text/FloatText.h"
#include "foundation/text/TextMarks.h"
#include "foundation/text/Utf8.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Exception.h"
#include "platform/system/SysCodePage.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysMemory.h"
#include "ui/controls/ExportWork.h"
#include "ui/controls/GridTexts.h"
#include "ui/controls/SajatGrid.h"

namespace {

// dBASE files keep the program's old single-byte code page.
constexpr int kDbfCodePage = 1250;
constexpr size_t kFlushSize = size_t(4) << 20;
// Rows of kept texts one worker formats at a time: enough that starting it is
// lost in the work, few enough that the file is written while the rest are
// formatted.
constexpr int32_t kChunkRows = 8192;

bool StartsWithMarkup(const std::string& s) {
  return s.compare(0, kMarkupTextMarkUtf8.size(), kMarkupTextMarkUtf8) == 0;
}

// Line ends inside a text would break the line structure of a file: each
// (CR LF, CR or LF) becomes one blank.
std::string OneLine(std::string s) {
  if (std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; })) return s;
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

// Buffered output that reports a failed write as the platform's file error.
// The file is replaced whole at Close: an export that fails or is given up on
// the way (a full disk, an owner that throws) leaves the file that stood there
// as it was.
class TOut {
 public:
  explicit TOut(const std::string& fileName) : name_(fileName) {
    if (!f_.Open(fileName)) throw EFCreateError("Cannot create file \"" + fileName + "\"");
    // A large table's file is written for a while: the disk takes its bytes
    // meanwhile, not all of them at the end.
    f_.WriteBackAsWritten();
    buf_.reserve(kFlushSize + (size_t(64) << 10));
  }
  void Line(const std::string& s) {
    buf_ += s;
    buf_ += "\r\n";
    if (buf_.size() >= kFlushSize) Flush();
  }
  void Bytes(const std::string& s) {
    buf_ += s;
    if (buf_.size() >= kFlushSize) Flush();
  }
  // A large block written as it is, after what is buffered.
  void Block(const char* data, size_t size) {
    Flush();
    if (size > 0 && !f_.Write(data, int64_t(size))) throw EWriteError("Error writing file \"" + name_ + "\"");
  }
  // Lines and records written in place: Buffer, then Written after each.
  std::string& Buffer() { return buf_; }
  void Written() {
    if (buf_.size() >= kFlushSize) Flush();
  }
  void Close() {
    Flush();
    if (!f_.Commit()) throw EWriteError("Error writing file \"" + name_ + "\"");
  }

 private:
  void Flush() {
    if (buf_.empty()) return;
    const bool ok = f_.Write(buf_.data(), int64_t(buf_.size()));
    buf_.clear();
    if (!ok) throw EWriteError("Error writing file \"" + name_ + "\"");
  }
  std::string name_;
  sys::AtomicFile f_;
  std::string buf_;
};

void PutU16(std::string& s, size_t at, uint32_t v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char((v >> 8) & 0xFF);
}

int32_t ReadI32(const unsigned char* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
uint32_t ReadU16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

bool ParseInt(const std::string& s, int64_t& v) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, v);
  return !s.empty() && ec == std::errc() && p == e;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') + 1 - a);
}

bool IsAscii(std::string_view s) {
  // Without an early exit the loop is vectorised: most cells are short ASCII.
  unsigned char any = 0;
  for (char c : s) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

// Characters of a text: its bytes where it is ASCII.
size_t ExportLength(std::string_view s) { return IsAscii(s) ? s.size() : Utf8Length(s); }

// Characters of a kept text that is not plain ASCII: a printed minus before
// ASCII digits, the commonest such text, is counted without the walk.
size_t KeptLength(std::string_view s) {
  const size_t minus = kPrintMinusUtf8.size();
  if (s.size() >= minus && s.compare(0, minus, kPrintMinusUtf8) == 0 && IsAscii(s.substr(minus)))
    return s.size() - minus + 1;
  return Utf8Length(s);
}

// The code page conversions start a converter each: plain ASCII, most cells,
// needs none.
std::string FromCodePage(std::string_view s) { return IsAscii(s) ? std::string(s) : sys::CodePageToUtf8(s, kDbfCodePage); }

// The kept texts of an export end at a line feed, which OneLine leaves in no
// text.
constexpr char kKeptEnd = '\n';

bool IsNumberKind(uint8_t kind) { return kind >= okInteger && kind <= okFloatP; }

// Appends a text placed in width characters (0 left, 1 right, 2 centred),
// with a blank before and after: what LeftCell, RightCell and CenterCell
// give, without the copies.
void AppendPlaced(std::string& line, std::string_view text, int32_t width, uint8_t alignment) {
  width = std::max(width, 0);
  size_t length = ExportLength(text);
  if (length > size_t(width)) {
    text = text.substr(0, Utf8Offset(text, size_t(width)));
    length = size_t(width);
  }
  const size_t pad = size_t(width) - length;
  const size_t before = alignment == 0 ? 0 : alignment == 1 ? pad : pad / 2;
  line.append(before + 1, ' ');
  line.append(text);
  line.append(pad - before + 1, ' ');
}

// A chunk of kept texts for formatting (see kUnmeasured); lengths null where they were not
// measured (the texts read cell by cell or laid out on the reading thread).
struct TKeptChunk {
  const char* texts;
  size_t bytes;
  const uint8_t* lengths;
};

// The workers of an export: one per processor, up to eight, but as the grid
// asks.
int32_t ExportWorkerCount(int32_t asked) {
  if (asked > 0) return asked;
  return int32_t(std::clamp<unsigned>(std::thread::hardware_concurrency(), 2, 8));
}

// Formats the kept rows in chunks of kChunkRows on the workers, chunk k
// from the kept texts of ChunkText(k) on, and writes the chunks in their
// order on a writer while the next ones are formatted. format(chunk, count,
// out) puts the chunk's count rows into out and may touch nothing else
// shared.
template <class TKept, class TFormat>
void WriteChunks(const TKept& kept, const TFormat& format, TOut& out, TExportWorkers& workers, int32_t firstChunk = 0) {
  const int32_t rows = kept.rows;
  const int32_t chunks = int32_t((int64_t(rows) + kChunkRows - 1) / kChunkRows);
  const auto chunkFormat = [&format, &kept, rows](int32_t k) {
    return [&format, chunk = kept.Chunk(size_t(k)), count = std::min(kChunkRows, rows - k * kChunkRows)](
               TChunkBytes& b) { format(chunk, count, b); };
  };
  if (chunks - firstChunk <= 1) {
    if (chunks - firstChunk == 1) {
      TChunkBytes b;
      chunkFormat(firstChunk)(b);
      out.Block(b.data.get(), b.size);
    }
    return;
  }
  TChunkWriter writer(workers, [&out](const char* data, size_t size) { out.Block(data, size); },
                      2 * size_t(workers.Count()));
  for (int32_t k = firstChunk; k < chunks; ++k) writer.Add(chunkFormat(k));
  writer.Finish();
}

// Formats and writes the kept chunks while the table is still read, in the
// layout of the widths known when the first chunk is whole (the spread
// samples among them), on the guess that they are the final ones. Once the
// widths so far give another layout the guess is void and nothing more is
// handed out; Finish then starts the file anew. The reading thread never
// waits for a chunk here but before the kept texts move.
// TLayout has key, the values of the widths that its bytes depend on, and
// usable, false where the final layout would be refused.
template <class TLayout, class TKept>
class TEarlyChunks {
 public:
  using TMake = std::function<TLayout(const std::vector<int32_t>&)>;
  using THead = std::function<void(TOut&, const TLayout&)>;
  using TFormat = std::function<void(const TLayout&, const TKeptChunk&, int32_t, TChunkBytes&)>;

  TEarlyChunks(const std::string& fileName, TKept& kept, TExportWorkers& workers, TMake make, THead head,
               TFormat format)
      : fileName_(fileName), kept_(kept), workers_(workers), make_(std::move(make)), head_(std::move(head)),
        format_(std::move(format)) {
    kept_.beforeGrow = [this] { Drain(); };
    kept_.chunkDone = [this](const std::vector<size_t>& sofar) { ChunkDone(sofar); };
  }
  ~TEarlyChunks() {
    kept_.chunkDone = nullptr;
    kept_.beforeGrow = nullptr;
  }
  TEarlyChunks(const TEarlyChunks&) = delete;
  TEarlyChunks& operator=(const TEarlyChunks&) = delete;

  // After the reading: the file holding the chunks written so far (their
  // count in written) when the final layout is the guessed one, else a new
  // file with only the head in the final layout.
  std::unique_ptr<TOut> Finish(const TLayout& final, int32_t& written) {
    kept_.chunkDone = nullptr;
    kept_.beforeGrow = nullptr;
    if (writer_) writer_->Finish();
    writer_.reset();
    written = 0;
    if (early_ && guessing_ && guess_.key == final.key) {
      written = handedOut_;
      return std::move(early_);
    }
    early_.reset();
    auto out = std::make_unique<TOut>(fileName_);
    head_(*out, final);
    return out;
  }

 private:
  void Drain() {
    if (writer_) writer_->Drain();
  }
  void ChunkDone(const std::vector<size_t>& sofar) {
    if (!guessing_) return;
    // The widths so far, and those the owner knows the columns reach.
    std::vector<int32_t> widths(sofar.size());
    for (size_t i = 0; i < sofar.size(); ++i) {
      const size_t known = i < kept_.known.size() ? kept_.known[i] : 0;
      widths[i] = int32_t(std::min<size_t>(std::max(sofar[i], known), INT32_MAX));
    }
    if (!early_) {
      guess_ = make_(widths);
      if (!guess_.usable) {
        guessing_ = false;
        return;
      }
      early_ = std::make_unique<TOut>(fileName_);
      head_(*early_, guess_);
      early_->Block(nullptr, 0);
      writer_ = std::make_unique<TChunkWriter>(
          workers_, [out = early_.get()](const char* data, size_t size) { out->Block(data, size); },
          2 * size_t(workers_.Count()));
    } else if (make_(widths).key != guess_.key) {
      guessing_ = false;
      return;
    }
    const int32_t k = handedOut_++;
    // The chunk just kept, which stays where it is until the kept texts
    // grow, after its writing is waited for.
    writer_->Add([this, chunk = kept_.Chunk(size_t(k))](TChunkBytes& b) { format_(guess_, chunk, kChunkRows, b); });
  }

  const std::string fileName_;
  TKept& kept_;
  TExportWorkers& workers_;
  const TMake make_;
  const THead head_;
  const TFormat format_;
  std::unique_ptr<TOut> early_;
  TLayout guess_;
  bool guessing_ = true;
  int32_t handedOut_ = 0;
  // Last, so that the chunks with the workers are waited for before the
  // file and the layout they use go.
  std::unique_ptr<TChunkWriter> writer_;
};

// The records of a table of fixed fields (the dBASE table) as a one-pass
// export puts each text read straight into its field: a record is a blank
// and then every field of its width, a text of ASCII placed in it as it is
// (at its end where right, cut to the width), any other text, or one whose
// decimal separator changes (convert), through other(field, text, at),
// which writes the field's width of bytes at at. other may run on several
// workers at once. Or, where listing is set, the lines of a listing: each
// field a blank, the text placed in its width of characters by its
// alignment (0 left, 1 right, 2 centred), a number's minus printed where
// minus is set, and a blank; each line recordLength bytes (where a letter
// takes one) and CR LF. A text wider than its field, which no one pass
// keeps, leaves its chunk to the reading thread.
struct TRecordFields {
  struct TField {
    size_t width;
    bool right, convert;
    uint8_t alignment = 0;
  };
  std::vector<TField> fields;
  size_t recordLength = 1;
  std::function<void(int32_t, std::string_view, char*)> other;
  bool listing = false;
};

// The layout widths of measured ones.
std::vector<int32_t> LayoutWidths(const std::vector<size_t>& widths) {
  std::vector<int32_t> out(widths.size());
  for (size_t i = 0; i < widths.size(); ++i) out[i] = int32_t(std::min<size_t>(widths[i], INT32_MAX));
  return out;
}

// The export in one pass, where the owner names the rows of each column's
// widest text: the file laid out at once by the widths of those rows, each
// chunk of rows formatted as it is read and written in the rows' order on a
// writer, nothing kept. measure() reads the table into kept (fresh, with
// its workers) and answers the widths of every text read. True when the
// file is written, tail(out, layout) at its end; false, with the file that
// stood there as it was, where the owner names no rows, the rows are not
// read by chunks, or a text is wider than the layout holds: then nothing
// of kept is left for the usual export. records(layout) gives the fields
// that the texts read by runs are put into straight, without the kept
// texts, or none.
template <class TKept, class TMake, class THead, class TFormat, class TRecords, class TMeasure, class TTail>
bool ExportInOnePass(const std::string& fileName, TKept& kept, TExportWorkers& workers, const TMake& make,
                     const THead& head, const TFormat& format, const TRecords& records, const TMeasure& measure,
                     const TTail& tail) {
  using TLayout = decltype(make(std::vector<int32_t>()));
  std::unique_ptr<TOut> out;
  std::unique_ptr<TLayout> layout;
  std::unique_ptr<TRecordFields> fields;
  // After the file, so that the chunks with the workers are waited for
  // before it goes.
  std::unique_ptr<TChunkWriter> writer;
  struct TUnhook {
    TKept& kept;
    ~TUnhook() {
      kept.predicted = nullptr;
      kept.direct = nullptr;
      kept.write = nullptr;
      kept.holds = nullptr;
      kept.records = nullptr;
    }
  } unhook{kept};
  kept.predicted = [&](const std::vector<size_t>& widths) {
    layout = std::make_unique<TLayout>(make(LayoutWidths(widths)));
    if (!layout->usable) return false;
    fields = records(*layout);
    kept.records = fields.get();
    out = std::make_unique<TOut>(fileName);
    head(*out, *layout);
    out->Block(nullptr, 0);
    writer = std::make_unique<TChunkWriter>(
        workers, [o = out.get()](const char* data, size_t size) { o->Block(data, size); },
        2 * size_t(workers.Count()));
    kept.direct = [&format, l = layout.get()](const TKeptChunk& chunk, int32_t rows, TChunkBytes& b) {
      format(*l, chunk, rows, b);
    };
    // The widths so far only grow: the layout holds while none is laid
    // out wider than the layout has it.
    kept.holds = [&make, l = layout.get()](const std::vector<size_t>& sofar) {
      const auto key = make(LayoutWidths(sofar)).key;
      for (size_t i = 0; i < key.size(); ++i)
        if (key[i] > l->key[i]) return false;
      return true;
    };
    kept.write = [w = writer.get()](TChunkBytes& b) {
      // The bytes go to the writer whole; the chunk takes a new room.
      auto bytes = std::make_shared<TChunkBytes>(std::move(b));
      b = TChunkBytes();
      w->Add([bytes](TChunkBytes& room) { std::swap(room, *bytes); });
    };
    return true;
  };
  const std::vector<int32_t> widths = measure();
  if (!writer) return false;
  writer->Finish();
  writer.reset();
  if (!kept.directWhole || make(widths).key != layout->key) return false;
  tail(*out, *layout);
  out->Close();
  return true;
}

// Printable ASCII alone in every byte, as IsPlainCellText but for a whole
// run of texts at once, eight bytes at a time (the compiler leaves a loop
// over single bytes as it is): a byte is printable ASCII when it is below
// 0x80 and 0x60 more than it reaches 0x80; a carry out of a byte from 0xA0
// on, which is flagged itself, only reaches the bytes after it.
bool IsPlainExportRun(std::string_view texts) {
  constexpr uint64_t kHigh = 0x8080808080808080ull, kLift = 0x6060606060606060ull;
  const char* p = texts.data();
  size_t n = texts.size();
  uint64_t outside = 0;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    outside |= (w | ~(w + kLift)) & kHigh;
  }
  unsigned char tail = 0;
  for (; n > 0; ++p, --n) tail |= static_cast<unsigned char>(static_cast<unsigned char>(*p) - 0x20u >= 0x60u);
  return outside == 0 && tail == 0;
}

// IsPlainCellText of the n bytes at text, eight at a time where eight can be
// read before end: a byte is printable ASCII when it is below 0x80 and 0x60
// more than it reaches 0x80 (adding 0x60 to such a byte carries into no
// other; a carry out of a byte from 0x80 on, which is flagged itself, only
// reaches the bytes after it).
bool IsPlainRunText(const char* text, size_t n, const char* end) {
  constexpr uint64_t kHigh = 0x8080808080808080ull, kLift = 0x6060606060606060ull;
  while (n > 0 && end - text >= 8) {
    uint64_t w;
    std::memcpy(&w, text, 8);
    const uint64_t outside = (w | ~(w + kLift)) & kHigh;
    if (n <= 8) return (outside & (~uint64_t(0) >> (64 - 8 * n))) == 0;
    if (outside != 0) return false;
    text += 8;
    n -= 8;
  }
  return IsPlainCellText({text, n});
}

// The next kept text from q on, which then stands after its end; ascii tells
// whether every byte is below 0x80. The texts lie before end; eight bytes are
// looked at a time while eight remain there (most texts end in the first
// eight), the last few one by one.
std::string_view NextKept(const char*& q, const char* end, bool& ascii) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  constexpr uint64_t kEnds = kOnes * static_cast<unsigned char>(kKeptEnd);
  const char* const begin = q;
  uint64_t any = 0;
  while (end - q >= 8) {
    uint64_t w;
    std::memcpy(&w, q, 8);
    const uint64_t x = w ^ kEnds;
    // The lowest byte flagged is the first end mark (a byte above one may
    // be flagged falsely, never one below it).
    if (const uint64_t found = (x - kOnes) & ~x & kHigh; found != 0) {
      const int at = __builtin_ctzll(found) / 8;
      if (at > 0) any |= w & (~uint64_t(0) >> (64 - 8 * at));
      q += at;
      ascii = (any & kHigh) == 0;
      return {begin, size_t(q++ - begin)};
    }
    any |= w;
    q += 8;
  }
  unsigned char tail = 0;
  while (*q != kKeptEnd) tail |= static_cast<unsigned char>(*q++);
  ascii = (any & kHigh) == 0 && tail < 0x80;
  return {begin, size_t(q++ - begin)};
}

// The lengths of a chunk's kept texts as its worker laid them out, one byte
// each: below kMinusMeasured the bytes of a text of ASCII; from it on, a
// printed minus and kMinusMeasured less ASCII bytes after it (a negative
// number of a listing); kUnmeasured for any other text, which leaves it to
// NextKept.
constexpr uint8_t kMinusMeasured = 128, kUnmeasured = 255;

// The length byte of a text laid out of bytes of ASCII (after a printed minus
// where minus is set), else of other bytes.
uint8_t MeasuredLength(size_t bytes, bool ascii, bool minus) {
  if (!ascii) return kUnmeasured;
  if (!minus) return bytes < kMinusMeasured ? uint8_t(bytes) : kUnmeasured;
  return bytes < size_t(kUnmeasured - kMinusMeasured) ? uint8_t(kMinusMeasured + bytes) : kUnmeasured;
}

// The i-th kept text of a chunk, from q on, which then stands after its end:
// by its measured length where there is one, else as NextKept finds it;
// ascii tells whether every byte is below 0x80, chars its characters.
std::string_view KeptText(const char*& q, const char* end, const uint8_t* lengths, size_t i, bool& ascii,
                          size_t& chars) {
  const uint8_t measured = lengths ? lengths[i] : kUnmeasured;
  if (measured < kMinusMeasured) {
    const char* const begin = q;
    q += size_t(measured) + 1;
    ascii = true;
    chars = measured;
    return {begin, measured};
  }
  if (measured != kUnmeasured) {
    const size_t digits = size_t(measured - kMinusMeasured);
    const char* const begin = q;
    q += kPrintMinusUtf8.size() + digits + 1;
    ascii = false;
    chars = 1 + digits;
    return {begin, kPrintMinusUtf8.size() + digits};
  }
  const std::string_view text = NextKept(q, end, ascii);
  chars = ascii ? text.size() : KeptLength(text);
  return text;
}

// Room past the end of a block of laid-out bytes for the last of the
// stores below, which write more than they keep.
constexpr size_t kStoreSlack = 32;

// How far ahead of the text being laid out a run's ends and texts are
// asked for: four cache lines of ends, as many bytes of texts.
constexpr size_t kEndsAhead = 32 * sizeof(size_t), kTextsAhead = 256;

// Asks for the bytes that far past p to be brought near: a hint, which never
// faults, also past the end of p's block (worked as an address, not as a
// pointer into the block).
inline void PrefetchAhead(const void* p, size_t bytes) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + bytes));
}

// n blanks at p, the end: a few at once by one store of 32 bytes, the line
// going on after the ones meant.
char* PutBlanks(char* p, size_t n) {
  static constexpr char kBlanks[kStoreSlack + 1] = "                                ";
  if (n <= kStoreSlack) std::memcpy(p, kBlanks, kStoreSlack);
  else std::memset(p, ' ', n);
  return p + n;
}

// The n bytes of a text at p, the end: a short text by one store of 16
// bytes where 16 bytes can be read from it before end.
char* PutShortText(char* p, const char* text, size_t n, const char* end) {
  if (n <= 16 && end - text >= 16) std::memcpy(p, text, 16);
  else std::memcpy(p, text, n);
  return p + n;
}

// Clears the bulk marks of an operation in every case.
struct TBulkReset {
  bool& bulk;
  uint8_t& state;
  ~TBulkReset() {
    bulk = false;
    state = 0;
  }
};

// The field names of a dBASE table must differ: a repeated name takes a
// number at its end.
void MakeUniqueNames(std::vector<std::string>& names) {
  std::set<std::string> used;
  for (std::string& n : names) {
    std::string base = n.substr(0, n.find('\0'));
    std::string candidate = base;
    for (int k = 2; used.count(candidate); ++k) {
      const std::string suffix = "_" + std::to_string(k);
      candidate = base.substr(0, 10 - std::min<size_t>(10, suffix.size())) + suffix;
    }
    used.insert(candidate);
    n = candidate;
    n.resize(10, '\0');
  }
}

}  // namespace

std::string TTmrDrawGrid::ConvertTex(std::string s) {
  if (OnTEXConv) OnTEXConv(this, s);
  return s;
}

// The cell texts of an export's width pass, kept for its writing pass so that
// the owner is asked for each cell once. The rows are kept whole from the
// first on, up to a share of the free memory; the rest are read again.
// Each text is followed by kKeptEnd. Read cell by cell, they are kept in
// one block; read by chunks of rows, each chunk's block is kept as it was
// laid out, never copied.
struct TTmrDrawGrid::TExportCells {
  std::string texts;
  std::vector<size_t> chunkStarts;  // where every kChunkRows-th row starts in texts
  std::vector<size_t> known;  // by grid column: KnownColumnTextWidth
  std::deque<std::string> chunks;  // or the blocks of the chunks in their order (a deque keeps them in place)
  std::deque<std::vector<uint8_t>> chunkLengths;  // and their texts' lengths (none where not measured)
  size_t chunkBytes = 0;  // of all the chunks' blocks and lengths
  int32_t rows = 0;
  bool full = false;
  size_t limit = 0;
  // On the reading thread: after each whole chunk of kept rows with the
  // widths so far, and before the kept texts move to a larger block.
  std::function<void(const std::vector<size_t>&)> chunkDone;
  std::function<void()> beforeGrow;
  // The export's workers, which read the runs of rows.
  TExportWorkers* workers = nullptr;
  // The export in one pass (see WidestTextRows). Where the owner names the
  // rows of every column's widest text, predicted is asked with the widths
  // they give whether the file is laid out by them; if so it sets direct,
  // which formats a chunk of kept texts into its bytes on the worker that
  // laid them out, write, which takes each chunk's bytes in the rows' order
  // on the reading thread, and holds, false once the widths so far give
  // another layout. The chunks are then written and not kept; directWhole
  // tells whether every row went into the file so.
  std::function<bool(const std::vector<size_t>&)> predicted;
  std::function<void(const TKeptChunk&, int32_t, TChunkBytes&)> direct;
  std::function<void(TChunkBytes&)> write;
  std::function<bool(const std::vector<size_t>&)> holds;
  bool directWhole = false;
  // Where set with direct, the workers put the texts they read by runs
  // straight into these fields, keeping none.
  const TRecordFields* records = nullptr;

  size_t Bytes() const { return chunks.empty() ? texts.size() : chunkBytes; }
  const char* ChunkText(size_t k) const { return chunks.empty() ? texts.data() + chunkStarts[k] : chunks[k].data(); }
  size_t ChunkBytes(size_t k) const {
    if (!chunks.empty()) return chunks[k].size();
    return (k + 1 < chunkStarts.size() ? chunkStarts[k + 1] : texts.size()) - chunkStarts[k];
  }
  TKeptChunk Chunk(size_t k) const {
    const uint8_t* lengths = chunks.empty() || chunkLengths[k].empty() ? nullptr : chunkLengths[k].data();
    return {ChunkText(k), ChunkBytes(k), lengths};
  }
  // A chunk's block and its texts' lengths, taken whole.
  void KeepChunk(std::string&& block, std::vector<uint8_t>&& lengths, int32_t count) {
    chunkBytes += block.size() + lengths.size();
    chunks.push_back(std::move(block));
    chunkLengths.push_back(std::move(lengths));
    rows += count;
  }

  explicit TExportCells(size_t bytes) {
    if (bytes > 0) {
      limit = bytes;
      return;
    }
    const uint64_t available = sys::AvailableMemoryBytes();
    uint64_t l = available ? available / 4 : uint64_t(256) << 20;
    l = std::min(l, sys::ProcessMemoryHeadroom() / 4);
    limit = size_t(std::min<uint64_t>(l, SIZE_MAX / 4));
  }
};

void TTmrDrawGrid::FinishExportText(int32_t gridColumn, std::string& text) {
  if (StartsWithMarkup(text)) text = ConvertTex(text.substr(kMarkupTextMarkUtf8.size()));
  else if (gridColumn < FixedCols() && FixedColTEX) text = ConvertTex(std::move(text));
  text = OneLine(std::move(text));
}

// The text of a cell as the listing and the dBASE table show it.
std::string TTmrDrawGrid::ExportCellText(int32_t row, int32_t gridColumn, int32_t& code, bool forPrint) {
  std::string text;
  GetCellText(row, gridColumn, forPrint, code, text);
  FinishExportText(gridColumn, text);
  return text;
}

int32_t TTmrDrawGrid::ColumnTextWidth(int32_t gridColumn) {
  const std::vector<int32_t> widths = ColumnTextWidths();
  return gridColumn >= 0 && size_t(gridColumn) < widths.size() ? widths[size_t(gridColumn)] : 0;
}

std::vector<int32_t> TTmrDrawGrid::ColumnTextWidths() { return ExportWidths(nullptr, false); }

std::vector<int32_t> TTmrDrawGrid::ExportWidths(TExportCells* keep, bool printed) {
  const int32_t n = std::max(VisibleCount, 0);
  std::vector<size_t> widths(static_cast<size_t>(n));
  for (int32_t c = 0; c < n; ++c) {
    std::string l1, l2;
    GetCaptionLines(c, l1, l2);
    widths[size_t(c)] = std::max(Utf8Length(OneLine(ConvertTex(l1))), Utf8Length(OneLine(ConvertTex(l2))));
  }
  std::vector<int32_t> logical(static_cast<size_t>(n));
  std::vector<char> number(static_cast<size_t>(n));
  for (int32_t c = 0; c < n; ++c) {
    logical[size_t(c)] = LogicalColumn(c);
    number[size_t(c)] = logical[size_t(c)] >= 0 && IsNumberKind(Columns[size_t(logical[size_t(c)])].Kind);
  }
  if (keep && !keep->predicted) {
    keep->known.assign(size_t(n), 0);
    for (int32_t c = 0; c < n; ++c)
      if (logical[size_t(c)] >= 0) keep->known[size_t(c)] = KnownColumnTextWidth(logical[size_t(c)]);
  }
  // Row headers converted as markup take the whole way for every cell.
  const int32_t texColumns = FixedColTEX ? FixedCols() : 0;
  std::string text, print;
  int32_t code;
  // Reads a data cell into text (as the width takes it); answers the text to
  // keep, which is the printed one where a number's minus is printed apart.
  // The rest of the reading for a data cell whose text ReadCell gave in text.
  auto shown = [&](int32_t c) -> const std::string& {
    const int32_t lc = logical[size_t(c)];
    const bool plain = c >= texColumns && IsPlainCellText(text);
    if (plain && IsInvalidCellText(text)) text.clear();
    else if (!plain) ShownCellText(lc, false, code, text);
    const bool minus = printed && number[size_t(c)] && !text.empty() && text[0] == '-';
    if (minus) {
      print = text;
      PrintMinus(lc, print);
      if (!plain) FinishExportText(c, print);
    }
    if (!plain) FinishExportText(c, text);
    return minus ? print : text;
  };
  auto read = [&](int32_t r, int32_t c) -> const std::string& {
    const int32_t lc = logical[size_t(c)];
    if (lc < 0) {
      text.clear();
      return text;
    }
    ReadCell(r, lc, text);
    return shown(c);
  };
  const int32_t first = FixedRows();
  const int32_t last = mode_ == 2 ? 0 : RowCount() - 1;
  const int64_t rows = int64_t(last) - first + 1;
  // For the one pass, the rows the owner names for each column; without
  // every column told there is none, and the usual export reads the rows.
  std::vector<std::vector<int32_t>> named;
  if (keep && keep->predicted) {
    named.resize(size_t(n));
    for (int32_t c = 0; c < n; ++c)
      if (logical[size_t(c)] >= 0 && !WidestTextRows(logical[size_t(c)], named[size_t(c)])) return {};
  }
  // The kept texts are made once at their full size, measured on a few rows
  // spread over the table.
  double estimate = 0;
  if (keep && rows > 64) {
    constexpr int32_t kSamples = 16;
    size_t sampled = 0;
    // The samples' widths count too (they are rows of the table), so that a
    // width guessed early already holds the last row's number.
    for (int32_t k = 0; k < kSamples; ++k)
      for (int32_t c = 0; c < n; ++c) {
        sampled += read(int32_t(first + (rows - 1) * k / (kSamples - 1)), c).size() + 1;
        widths[size_t(c)] = std::max(widths[size_t(c)], ExportLength(text));
      }
    estimate = double(sampled) / kSamples * double(rows) * 1.125;
  }
  // Columns whose owner reads runs of rows are read on worker threads, a
  // chunk of rows each, while this thread reads the other columns of the
  // chunks ahead; each chunk is then taken in the rows' order.
  std::vector<char> byRuns(static_cast<size_t>(keep ? n : 0));
  bool anyByRuns = false;
  // What the owner prepared of the runs goes when the reading ends.
  struct TEndRuns {
    TTmrDrawGrid& grid;
    const bool asked;
    ~TEndRuns() {
      if (asked) grid.EndColumnRuns();
    }
  } endRuns{*this, keep && rows > 0};
  if (keep && rows > 0) {
    TCellRun probe;
    // The probe is a run the workers could be asked for: prepared as they are.
    PrepareColumnRuns(first, 1);
    for (int32_t c = texColumns; c < n; ++c) {
      probe.Clear();
      byRuns[size_t(c)] = logical[size_t(c)] >= 0 && ReadColumnRun(first, 1, logical[size_t(c)], probe);
      anyByRuns = anyByRuns || byRuns[size_t(c)];
    }
  }
  if (keep && keep->predicted) {
    // The widths of the rows the owner names for each column, on top of
    // the captions' and the samples': the layout of the file written in one
    // pass, which needs the reading by chunks.
    std::vector<size_t> predicted = widths;
    for (int32_t c = 0; c < n && anyByRuns; ++c)
      for (const int32_t r : named[size_t(c)])
        if (r >= first && r <= last) {
          read(r, c);
          predicted[size_t(c)] = std::max(predicted[size_t(c)], ExportLength(text));
        }
    if (!anyByRuns || !keep->predicted(predicted)) return {};
  }
  // Read cell by cell, the texts are kept in one block made at that size;
  // read by chunks, in the chunks' own blocks.
  if (keep && !anyByRuns && estimate > 0) keep->texts.reserve(size_t(std::min(estimate, double(keep->limit) * 1.125)));
  // The kept texts' pages are mapped in on another thread ahead of the
  // filling, which would otherwise wait for each of them.
  std::thread populate;
  struct TJoin {
    std::thread& t;
    ~TJoin() {
      if (t.joinable()) t.join();
    }
  } join{populate};
  if (keep && keep->texts.capacity() >= size_t(16) << 20)
    populate = std::thread(sys::PopulatePages, static_cast<void*>(keep->texts.data()), keep->texts.capacity());
  if (anyByRuns) {
    const auto measured = [&read, &shown, &text, &logical](int32_t r, int32_t c, const std::string_view* given,
                                                           size_t& width) -> const std::string& {
      const bool asGiven = given && logical[size_t(c)] >= 0;
      if (asGiven) text.assign(*given);
      const std::string& kept = asGiven ? shown(c) : read(r, c);
      width = std::max(width, ExportLength(text));
      return kept;
    };
    ReadExportChunks(*keep, byRuns, number, logical, printed, widths, measured);
    return ExportWidthsOf(widths);
  }
  for (int32_t r = first; r <= last; ++r) {
    const bool keeping = keep && !keep->full;
    if (keeping && keep->rows % kChunkRows == 0) keep->chunkStarts.push_back(keep->texts.size());
    for (int32_t c = 0; c < n; ++c) {
      const std::string& kept = read(r, c);
      widths[size_t(c)] = std::max(widths[size_t(c)], ExportLength(text));
      if (keeping) {
        if (keep->beforeGrow && keep->texts.size() + kept.size() + 1 > keep->texts.capacity()) keep->beforeGrow();
        keep->texts += kept;
        keep->texts += kKeptEnd;
      }
    }
    if (keeping) {
      ++keep->rows;
      keep->full = keep->Bytes() >= keep->limit;
      if (keep->chunkDone && keep->rows % kChunkRows == 0) keep->chunkDone(widths);
    }
  }
  return ExportWidthsOf(widths);
}

std::vector<int32_t> TTmrDrawGrid::ExportWidthsOf(const std::vector<size_t>& widths) {
  std::vector<int32_t> out(widths.size());
  for (size_t i = 0; i < widths.size(); ++i) out[i] = int32_t(std::min<size_t>(widths[i], INT32_MAX));
  return out;
}

// What one chunk of rows of an export's reading gives.
struct TTmrDrawGrid::TExportChunk {
  int32_t firstRow = 0, rows = 0;
  std::string texts;  // row by row, each text followed by kKeptEnd, in its first used bytes
  size_t used = 0;
  std::vector<uint8_t> lengths;  // of the texts, where a worker laid them out (see kUnmeasured)
  std::vector<size_t> widths;  // of the chunk's texts, by grid column
  std::vector<TCellRun> runs;  // by grid column: its owner's run, or the texts read here cell by cell
  // False when the owner refused a run or a text needs this thread (a
  // markup conversion): the chunk's run columns are then read here.
  bool whole = true;
  // The chunk's bytes in the file written in one pass, formatted by the
  // worker that laid the texts out (formatted set), else on this thread.
  TChunkBytes bytes;
  bool formatted = false;
};

void TTmrDrawGrid::ReadExportChunks(TExportCells& keep, const std::vector<char>& byRuns, const std::vector<char>& number,
                                    const std::vector<int32_t>& logical, bool printed, std::vector<size_t>& widths,
                                    const TMeasuredRead& read) {
  const int32_t n = int32_t(byRuns.size());
  const int32_t first = FixedRows();
  const int32_t last = mode_ == 2 ? 0 : RowCount() - 1;
  // On a worker: the run columns read and, with the texts this thread read,
  // laid out row by row as the kept texts are. Only reads the grid.
  const auto onWorker = [this, &keep, &byRuns, &number, &logical, printed, n](TExportChunk chunk) {
    // Each text keeps its bytes or loses some (a cell code, line ends) but
    // for a printed minus, which is two bytes longer.
    size_t bound = 0;
    std::vector<char> plain(static_cast<size_t>(n));
    for (int32_t c = 0; c < n; ++c) {
      TCellRun& run = chunk.runs[size_t(c)];
      if (byRuns[size_t(c)]) {
        run.Clear();
        if (!ReadColumnRun(chunk.firstRow, chunk.rows, logical[size_t(c)], run) || run.Count() != size_t(chunk.rows)) {
          chunk.whole = false;
          return chunk;
        }
        plain[size_t(c)] = IsPlainExportRun(run.texts);
      }
      const bool minus = byRuns[size_t(c)] && printed && number[size_t(c)];
      bound += run.texts.size() + size_t(chunk.rows) * (minus ? 1 + kPrintMinusUtf8.size() : 1);
    }
    // Each column's run and its width so far; in a table of this function's
    // own where the columns are few, which the stores of the texts cannot
    // reach, so that it is not read again after every text written.
    struct TColumnRun {
      const char* texts;
      const char* textsEnd;
      const size_t* ends;
      size_t width;
      bool byRuns, plain, minus;
      // Where the records are put straight (keep.records), the field's.
      size_t fieldWidth;
      bool right, convert;
      uint8_t alignment;
    };
    const auto columnRun = [&](int32_t c) {
      const TCellRun& run = chunk.runs[size_t(c)];
      const TRecordFields::TField field =
          keep.records ? keep.records->fields[size_t(c)] : TRecordFields::TField{0, false, false, 0};
      return TColumnRun{run.texts.data(),       run.texts.data() + run.texts.size(),
                        run.ends.data(),        chunk.widths[size_t(c)],
                        byRuns[size_t(c)] != 0, plain[size_t(c)] != 0,
                        byRuns[size_t(c)] && printed && number[size_t(c)],
                        field.width,            field.right,
                        field.convert,          field.alignment};
    };
    // A run's i-th text as the cell-by-cell reading takes it, at from (its
    // bytes, and the end of what may be read from there), the column's width
    // grown to it: plain ASCII as it is, else without its cell code and line
    // ends, laid out in text; false where it needs this thread.
    // (Inlined: it is called for every text.)
    const auto take = [](TColumnRun& column, int32_t i, const char*& from, size_t& bytes, const char*& fromEnd,
                         bool& ascii, std::string& text) __attribute__((always_inline)) {
      const std::string_view invalid(kInvalidCell);
      const size_t at = i == 0 ? 0 : column.ends[size_t(i) - 1];
      // The rows are laid out across all the columns' runs at once, more
      // streams than the processor follows by itself: each run's ends and
      // texts are asked for a few lines ahead.
      PrefetchAhead(column.ends + i, kEndsAhead);
      PrefetchAhead(column.texts + at, kTextsAhead);
      from = column.texts + at;
      fromEnd = column.textsEnd;
      bytes = column.ends[size_t(i)] - at;
      ascii = true;
      if (!column.byRuns) {
        ascii = IsAscii({from, bytes});
        return true;
      }
      if (column.plain || IsPlainRunText(from, bytes, fromEnd)) {
        if (bytes == invalid.size() && std::string_view(from, bytes) == invalid) bytes = 0;
        column.width = std::max(column.width, bytes);
        return true;
      }
      text.assign(from, bytes);
      int32_t code;
      SplitIndexSuffix(text, code);
      if (IsInvalidCellText(text)) text.clear();
      if (StartsWithMarkup(text)) return false;
      text = OneLine(std::move(text));
      from = text.data();
      bytes = text.size();
      fromEnd = from + bytes;
      ascii = IsAscii(text);
      column.width = std::max(column.width, ascii ? bytes : Utf8Length(text));
      return true;
    };
    // Lays the rows out from p on, with their lengths; false where a text
    // needs this thread.
    const auto layOut = [&chunk, &take, n](TColumnRun* columns, char*& out) {
      char* p = out;
      uint8_t* length = chunk.lengths.data();
      std::string text;
      for (int32_t i = 0; i < chunk.rows; ++i)
        for (int32_t c = 0; c < n; ++c) {
          TColumnRun& column = columns[c];
          const char* from;
          const char* fromEnd;
          size_t bytes;
          bool ascii, minus = false;
          if (!take(column, i, from, bytes, fromEnd, ascii, text)) return false;
          if (column.minus && bytes > 0 && *from == '-') {
            std::memcpy(p, kPrintMinusUtf8.data(), kPrintMinusUtf8.size());
            p += kPrintMinusUtf8.size();
            ++from;
            --bytes;
            minus = true;
          }
          *length++ = MeasuredLength(bytes, ascii, minus);
          p = PutShortText(p, from, bytes, fromEnd);
          *p++ = kKeptEnd;
        }
      out = p;
      return true;
    };
    // The records of the rows from p on, each text put straight into its
    // field (see TRecordFields); false where a text needs this thread.
    const auto putRecords = [&chunk, &take, &keep, n](TColumnRun* columns, char*& out) {
      char* p = out;
      std::string text;
      for (int32_t i = 0; i < chunk.rows; ++i) {
        *p++ = ' ';
        for (int32_t c = 0; c < n; ++c) {
          TColumnRun& column = columns[c];
          const char* from;
          const char* fromEnd;
          size_t bytes;
          bool ascii;
          if (!take(column, i, from, bytes, fromEnd, ascii, text)) return false;
          const size_t width = column.fieldWidth;
          if (!ascii || column.convert) {
            keep.records->other(c, {from, bytes}, p);
            p += width;
            continue;
          }
          bytes = std::min(bytes, width);
          const size_t pad = width - bytes;
          if (column.right) {
            p = PutBlanks(p, pad);
            p = PutShortText(p, from, bytes, fromEnd);
          } else {
            p = PutShortText(p, from, bytes, fromEnd);
            p = PutBlanks(p, pad);
          }
        }
      }
      out = p;
      return true;
    };
    // The lines of the rows from p on, each text put straight into its
    // field (see TRecordFields); false where a text needs this thread or
    // is wider than its field.
    const auto putLines = [&chunk, &take, n](TColumnRun* columns, char*& out) {
      char* p = out;
      std::string text;
      for (int32_t i = 0; i < chunk.rows; ++i) {
        for (int32_t c = 0; c < n; ++c) {
          TColumnRun& column = columns[c];
          const char* from;
          const char* fromEnd;
          size_t bytes;
          bool ascii;
          if (!take(column, i, from, bytes, fromEnd, ascii, text)) return false;
          const bool minus = column.minus && bytes > 0 && *from == '-';
          if (minus) {
            ++from;
            --bytes;
          }
          const size_t chars = (ascii ? bytes : Utf8Length({from, bytes})) + (minus ? 1 : 0);
          const size_t width = column.fieldWidth;
          if (chars > width) return false;
          const size_t pad = width - chars;
          const size_t before = column.alignment == 0 ? 0 : column.alignment == 1 ? pad : pad / 2;
          p = PutBlanks(p, before + 1);
          if (minus) {
            std::memcpy(p, kPrintMinusUtf8.data(), kPrintMinusUtf8.size());
            p += kPrintMinusUtf8.size();
          }
          p = PutShortText(p, from, bytes, fromEnd);
          p = PutBlanks(p, pad - before + 1);
        }
        *p++ = '\r';
        *p++ = '\n';
      }
      out = p;
      return true;
    };
    // The records put straight into the chunk's bytes, else the kept texts
    // laid out in its block.
    char* begin;
    if (keep.records) {
      // A listing's line takes more bytes than characters by those of its
      // letters of several bytes (and of printed minuses), which the texts
      // read bound.
      const size_t beyond = keep.records->listing ? bound : 0;
      begin = chunk.bytes.Room(size_t(chunk.rows) * keep.records->recordLength + beyond + kStoreSlack);
    } else {
      if (chunk.texts.size() < bound + kStoreSlack) chunk.texts.resize(bound + kStoreSlack);
      chunk.lengths.resize(size_t(chunk.rows) * size_t(n));
      begin = chunk.texts.data();
    }
    const auto put = [&](TColumnRun* columns, char*& p) {
      if (!keep.records) return layOut(columns, p);
      return keep.records->listing ? putLines(columns, p) : putRecords(columns, p);
    };
    constexpr int32_t kTableColumns = 64;
    char* p = begin;
    bool laidOut;
    if (n <= kTableColumns) {
      TColumnRun columns[kTableColumns];
      for (int32_t c = 0; c < n; ++c) columns[c] = columnRun(c);
      laidOut = put(columns, p);
      for (int32_t c = 0; c < n; ++c) chunk.widths[size_t(c)] = columns[c].width;
    } else {
      std::vector<TColumnRun> columns;
      for (int32_t c = 0; c < n; ++c) columns.push_back(columnRun(c));
      laidOut = put(columns.data(), p);
      for (int32_t c = 0; c < n; ++c) chunk.widths[size_t(c)] = columns[size_t(c)].width;
    }
    if (!laidOut) {
      chunk.whole = false;
      return chunk;
    }
    if (keep.records) {
      chunk.bytes.size = size_t(p - begin);
      chunk.used = 0;
      chunk.formatted = true;
      return chunk;
    }
    chunk.used = size_t(p - begin);
    // In one pass, formatted here while its texts are at hand.
    if (keep.direct) {
      keep.direct(TKeptChunk{chunk.texts.data(), chunk.used, chunk.lengths.data()}, chunk.rows, chunk.bytes);
      chunk.formatted = true;
    }
    return chunk;
  };
  // The columns read here whose owner reads runs of rows here too, until it
  // refuses one.
  std::vector<char> here(static_cast<size_t>(n));
  for (int32_t c = 0; c < n; ++c) here[size_t(c)] = !byRuns[size_t(c)] && logical[size_t(c)] >= 0;
  // Row headers converted as markup take the whole way for every cell.
  const int32_t texColumns = FixedColTEX ? FixedCols() : 0;
  const std::string_view invalid(kInvalidCell);
  TCellRun hereRun;
  // The texts of a run read here (given), kept as the reading of each cell
  // keeps them: printable ASCII without the copy (the invalid text empty,
  // a number's minus printed), any other text the whole way.
  const auto keepHere = [&read, &number, printed, texColumns, invalid](int32_t c, int32_t firstRow, int32_t rows,
                                                                       const TCellRun& given, TCellRun& kept,
                                                                       size_t& width) {
    const bool minus = printed && number[size_t(c)];
    for (int32_t i = 0; i < rows; ++i) {
      const std::string_view text = given.Text(size_t(i));
      if (c < texColumns || !IsPlainCellText(text)) {
        kept.Add(read(firstRow + i, c, &text, width));
      } else if (text == invalid) {
        kept.Add({});
      } else {
        width = std::max(width, text.size());
        if (minus && !text.empty() && text[0] == '-') {
          kept.texts += kPrintMinusUtf8;
          kept.texts.append(text.substr(1));
          kept.ends.push_back(kept.texts.size());
        } else {
          kept.Add(text);
        }
      }
    }
  };
  std::vector<char> hereRead(static_cast<size_t>(n));
  // The run columns of a chunk the workers could not read that were read
  // here by runs.
  std::vector<char> runHere(static_cast<size_t>(n));
  // The chunks' rooms go back and forth between this thread and the workers
  // and are used again, their runs' pages already mapped in; the texts they
  // lay out stay with the kept rows.
  std::vector<TExportChunk> rooms;
  TExportWorkers& workers = *keep.workers;
  // A chunk for each worker and one more, so that none waits for this thread.
  const size_t ahead = size_t(workers.Count()) + 1;
  // Last, so that the work still pending is waited for before what it uses goes.
  std::deque<std::future<TExportChunk>> pending;
  struct TWaitPending {
    std::deque<std::future<TExportChunk>>& pending;
    ~TWaitPending() {
      for (const std::future<TExportChunk>& f : pending)
        if (f.valid()) f.wait();
    }
  } waitPending{pending};
  int32_t next = first;
  // The one pass is given up once a text is wider than its layout: no more
  // chunks are read.
  bool givenUp = false;
  while ((next <= last && !givenUp) || !pending.empty()) {
    while (next <= last && !givenUp && pending.size() < ahead) {
      TExportChunk chunk;
      if (!rooms.empty()) {
        chunk = std::move(rooms.back());
        rooms.pop_back();
      }
      chunk.firstRow = next;
      chunk.rows = int32_t(std::min<int64_t>(kChunkRows, int64_t(last) - next + 1));
      chunk.whole = true;
      chunk.formatted = false;
      chunk.widths.assign(size_t(n), 0);
      chunk.runs.resize(size_t(n));
      for (int32_t c = 0; c < n; ++c)
        if (!byRuns[size_t(c)]) chunk.runs[size_t(c)].Clear();
      PrepareColumnRuns(chunk.firstRow, chunk.rows);
      for (int32_t c = 0; c < n; ++c) {
        hereRead[size_t(c)] = 0;
        if (!here[size_t(c)]) continue;
        hereRun.Clear();
        if (!ReadColumnRunHere(chunk.firstRow, chunk.rows, logical[size_t(c)], hereRun) ||
            hereRun.Count() != size_t(chunk.rows)) {
          here[size_t(c)] = 0;
          continue;
        }
        hereRead[size_t(c)] = 1;
        keepHere(c, chunk.firstRow, chunk.rows, hereRun, chunk.runs[size_t(c)], chunk.widths[size_t(c)]);
      }
      for (int32_t r = next; r < next + chunk.rows; ++r)
        for (int32_t c = 0; c < n; ++c)
          if (!byRuns[size_t(c)] && !hereRead[size_t(c)]) {
            chunk.runs[size_t(c)].Add(read(r, c, nullptr, chunk.widths[size_t(c)]));
          }
      next += chunk.rows;
      pending.push_back(workers.Async([&onWorker, c = std::move(chunk)]() mutable { return onWorker(std::move(c)); }));
    }
    TExportChunk chunk = pending.front().get();
    pending.pop_front();
    if (!chunk.whole) {
      // The run columns read here instead, each by the runs the owner
      // gives for it (a worker's, or one for this thread where a row's text
      // needs it), else cell by cell; a text the workers could not take
      // (a markup conversion) takes the whole way here.
      for (int32_t c = 0; c < n; ++c) {
        runHere[size_t(c)] = 0;
        if (!byRuns[size_t(c)]) continue;
        chunk.widths[size_t(c)] = 0;
        TCellRun& kept = chunk.runs[size_t(c)];
        kept.Clear();
        const auto runOf = [&](bool onWorkers) {
          hereRun.Clear();
          const bool got = onWorkers ? ReadColumnRun(chunk.firstRow, chunk.rows, logical[size_t(c)], hereRun)
                                     : ReadColumnRunHere(chunk.firstRow, chunk.rows, logical[size_t(c)], hereRun);
          return got && hereRun.Count() == size_t(chunk.rows);
        };
        if (runOf(true) || runOf(false)) {
          runHere[size_t(c)] = 1;
          keepHere(c, chunk.firstRow, chunk.rows, hereRun, kept, chunk.widths[size_t(c)]);
        }
      }
      chunk.texts.clear();
      chunk.lengths.clear();
      for (int32_t i = 0; i < chunk.rows; ++i)
        for (int32_t c = 0; c < n; ++c) {
          if (byRuns[size_t(c)] && !runHere[size_t(c)]) {
            chunk.texts += read(chunk.firstRow + i, c, nullptr, chunk.widths[size_t(c)]);
          } else {
            chunk.texts.append(chunk.runs[size_t(c)].Text(size_t(i)));
          }
          chunk.texts += kKeptEnd;
        }
      chunk.used = chunk.texts.size();
    }
    for (int32_t c = 0; c < n; ++c) widths[size_t(c)] = std::max(widths[size_t(c)], chunk.widths[size_t(c)]);
    if (keep.direct) {
      givenUp = givenUp || !keep.holds(widths);
      if (!givenUp) {
        if (!chunk.formatted)
          keep.direct(TKeptChunk{chunk.texts.data(), chunk.used, nullptr}, chunk.rows, chunk.bytes);
        keep.write(chunk.bytes);
      }
    } else if (!keep.full) {
      // Its block is kept as it is; a later chunk takes a new one.
      chunk.texts.resize(chunk.used);
      keep.KeepChunk(std::move(chunk.texts), std::move(chunk.lengths), chunk.rows);
      chunk.texts = std::string();
      chunk.lengths = std::vector<uint8_t>();
      keep.full = keep.Bytes() >= keep.limit;
      if (keep.chunkDone && keep.rows % kChunkRows == 0) keep.chunkDone(widths);
    }
    rooms.push_back(std::move(chunk));
  }
  keep.directWhole = keep.direct && !givenUp;
}

// ---- HTML ------------------------------------------------------------------------

void TTmrDrawGrid::ExportHtml(const std::string& fileName) {
  std::string t1, t2, t3, t4, t5;
  if (OnHtmlHeader) OnHtmlHeader(this, t1, t2, t3, t4, t5);
  t1 = HtmlEscape(t1);
  t2 = HtmlEscape(t2);
  t3 = HtmlEscape(t3);
  t4 = HtmlEscape(t4);
  t5 = HtmlEscape(t5);
  const std::string title = HtmlEscape(OneLine(Title1));
  TOut out(fileName);
  for (const char* s : {"<html>", "<head>", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"}) out.Line(s);
  out.Line("<meta name=\"GENERATOR\" content=\"" + t4 + " HTML Export\">");
  out.Line("<title>" + t1 + " " + title + "</title>");
  out.Line("</head>");
  out.Line("<body bgcolor=\"#FFFFFF\">");
  out.Line("<p><font size=\"2\" face=\"Verdana\"><strong>" + t1 + "</strong></font><br>");
  out.Line("<font size=\"1\" face=\"Verdana\">" + t2 + "</font><br>");
  out.Line("<font size=\"1\" face=\"Verdana\"><strong>" + t3 + "</strong></font><br>");
  for (const char* s : {"<div align=\"left\">", "<table border=\"0\" cellpadding=\"1\" width=\"100%\">", "  <tr>",
                        "    <td width=\"100%\" bgcolor=\"#C0C0C0\"><font size=\"1\"> </font></td>", "  </tr>", "</table>"})
    out.Line(s);
  out.Line("<p align=\"right\"><font size=\"1\" face=\"Verdana\">" + t4 + " \xC2\xB7 " + t5 + "</font></p>");
  out.Line("<p>" + title + "</p>");
  out.Line("<table border=\"0\" cellpadding=\"3\">");
  out.Line("  <tr>");
  for (int32_t c = 0; c < VisibleCount; ++c) {
    std::string l1, l2;
    GetCaptionLines(c, l1, l2);
    out.Line("    <th nowrap><font size=\"1\">" + TexToHtml(OneLine(l1)) + "\r\n" + TexToHtml(OneLine(l2)) + "</font></th>");
  }
  out.Line("  </tr>");
  const int32_t last = mode_ == 2 ? 0 : RowCount() - 1;
  std::string text;
  int32_t code;
  for (int32_t r = FixedRows(); r <= last; ++r) {
    out.Line("  <tr>");
    for (int32_t c = 0; c < VisibleCount; ++c) {
      GetCellText(r, c, false, code, text);
      text = OneLine(text);
      const bool rowHeader = c < FixedCols();
      if (StartsWithMarkup(text)) text = TexToHtml(text.substr(kMarkupTextMarkUtf8.size()));
      else if (rowHeader && FixedColTEX) text = TexToHtml(text);
      else text = HtmlEscape(text);
      if (text.empty()) text = " ";
      std::string line = "    <td";
      // A system colour is written as the colour it stands for.
      if (rowHeader) line += " " + HtmlBgColor(ColorToRGB(FixedColColor));
      if (ColumnKind(c) == okColor) {
        int32_t value;
        std::string raw;
        GetCellText(r, c, false, code, raw);
        if (TryTextToInt(raw, value)) line += " " + HtmlBgColor(ColorToRGB(TColor(uint32_t(value)))) + "> ";
        else line += ">";
      } else if (code == -22 || code == -14) {
        line += " ><font size=\"1\"><strong>" + text + "</strong></font>";
      } else if (code == -19 || code == -12 || code == -11) {
        line += " " + HtmlBgColor(0xC0C0C0) + "><font size=\"1\"><strong>" + text + "</strong></font>";
      } else {
        if (code == -10) text += "----";
        line += "><font size=\"1\">" + text + "</font>";
      }
      out.Line(line + "</td>");
    }
    out.Line("  </tr>");
  }
  for (const char* s : {"</table>", "</body>", "</html>"}) out.Line(s);
  out.Close();
}

// ---- Text listing -------------------------------------------------------------------

void TTmrDrawGrid::ExportText(const std::string& fileName) {
  const int32_t columns = std::max(VisibleCount, 0);
  bool twoLines = false;
  for (int32_t c = 0; c < columns; ++c)
    if (Columns[size_t(LogicalColumn(c))].Caption.find('|') != std::string::npos) twoLines = true;
  std::vector<uint8_t> alignment(static_cast<size_t>(columns));
  for (int32_t c = 0; c < columns; ++c) alignment[size_t(c)] = ColumnAlignment(c);
  // The places of a listing of these widths.
  struct TLayout {
    std::vector<int32_t> key;  // the widths
    std::vector<size_t> columnStart;  // where each column's blanks start in a line of one byte per character
    size_t rule = 0;
    bool usable = true;
  };
  const auto layoutOf = [columns](std::vector<int32_t> widths) {
    TLayout l;
    l.columnStart.assign(size_t(columns) + 1, 0);
    for (int32_t c = 0; c < columns; ++c)
      l.columnStart[size_t(c) + 1] = l.columnStart[size_t(c)] + size_t(std::max(widths[size_t(c)], 0)) + 2;
    l.rule = l.columnStart[size_t(columns)];
    l.key = std::move(widths);
    return l;
  };
  const auto writeHead = [this, columns, twoLines](TOut& out, const TLayout& l) {
    const std::string rule(l.rule, '-');
    std::string header;
    if (OnFileHeader) OnFileHeader(this, header);
    out.Line(OneLine(header));
    out.Line("");
    out.Line(OneLine(Title1));
    out.Line("");
    out.Line(rule);
    std::string line;
    for (int part = 0; part < (twoLines ? 2 : 1); ++part) {
      line.clear();
      for (int32_t c = 0; c < columns; ++c) {
        std::string l1, l2;
        GetCaptionLines(c, l1, l2);
        AppendPlaced(line, OneLine(ConvertTex(part == 0 ? l1 : l2)), l.key[size_t(c)], 2);
      }
      out.Line(line);
    }
    out.Line(rule);
    out.Line("");
  };
  TExportWorkers workers(ExportWorkerCount(ExportWorkers));
  TExportCells kept(ExportKeepLimit);
  kept.workers = &workers;
  // Each line is written from its start: for every column a blank, the
  // blanks before its text, the text, the blanks after it and a blank; a
  // character of several bytes makes its column longer by the bytes beyond
  // the first, so a line grows by at most the bytes of its texts.
  const auto format = [&alignment, columns](const TLayout& l, const TKeptChunk& chunk, int32_t rows, TChunkBytes& b) {
    const char* const keptEnd = chunk.texts + chunk.bytes;
    char* const begin = b.Room(size_t(rows) * (l.rule + 2) + chunk.bytes + kStoreSlack);
    // Each column's width and alignment, in a table of this function's own
    // where the columns are few, which the stores of the lines cannot reach.
    struct TColumn {
      size_t width;
      uint8_t alignment;
    };
    const auto columnOf = [&](int32_t c) { return TColumn{size_t(std::max(l.key[size_t(c)], 0)), alignment[size_t(c)]}; };
    // The lines from p on; their end.
    const auto put = [&chunk, keptEnd, columns, rows](const TColumn* table, char* p) {
      const char* q = chunk.texts;
      const uint8_t* const lengths = chunk.lengths;
      size_t i = 0;
      for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c, ++i) {
          bool ascii;
          size_t length;
          const std::string_view text = KeptText(q, keptEnd, lengths, i, ascii, length);
          const size_t width = table[c].width;
          size_t bytes = text.size();
          if (length > width) {
            bytes = Utf8Offset(text, width);
            length = width;
          }
          const size_t pad = width - length;
          const uint8_t a = table[c].alignment;
          const size_t before = a == 0 ? 0 : a == 1 ? pad : pad / 2;
          p = PutBlanks(p, before + 1);
          p = PutShortText(p, text.data(), bytes, keptEnd);
          p = PutBlanks(p, pad - before + 1);
        }
        *p++ = '\r';
        *p++ = '\n';
      }
      return p;
    };
    constexpr int32_t kTableColumns = 64;
    char* p;
    if (columns <= kTableColumns) {
      TColumn table[kTableColumns];
      for (int32_t c = 0; c < columns; ++c) table[c] = columnOf(c);
      p = put(table, begin);
    } else {
      std::vector<TColumn> table;
      for (int32_t c = 0; c < columns; ++c) table.push_back(columnOf(c));
      p = put(table.data(), begin);
    }
    b.size = size_t(p - begin);
  };

  // The fields of the lines as format puts them, for the one pass.
  const auto linesOf = [&alignment, columns](const TLayout& l) {
    auto r = std::make_unique<TRecordFields>();
    r->listing = true;
    for (int32_t c = 0; c < columns; ++c)
      r->fields.push_back({size_t(std::max(l.key[size_t(c)], 0)), false, false, alignment[size_t(c)]});
    r->recordLength = l.rule + 2;
    return r;
  };
  {
    TExportCells once(ExportKeepLimit);
    once.workers = &workers;
    if (ExportInOnePass(
            fileName, once, workers, layoutOf, writeHead, format, linesOf, [&] { return ExportWidths(&once, true); },
            [](TOut& out, const TLayout& l) { out.Line(std::string(l.rule, '-')); }))
      return;
  }
  TEarlyChunks<TLayout, TExportCells> early(fileName, kept, workers, layoutOf, writeHead, format);
  const TLayout layout = layoutOf(ExportWidths(&kept, true));
  int32_t written = 0;
  const std::unique_ptr<TOut> out = early.Finish(layout, written);
  const auto formatFinal = [&format, &layout](const TKeptChunk& chunk, int32_t rows, TChunkBytes& b) {
    format(layout, chunk, rows, b);
  };
  WriteChunks(kept, formatFinal, *out, workers, written);
  const int32_t last = mode_ == 2 ? 0 : RowCount() - 1;
  int32_t code;
  std::string text;
  for (int32_t r = FixedRows() + kept.rows; r <= last; ++r) {
    std::string& b = out->Buffer();
    for (int32_t c = 0; c < VisibleCount; ++c) {
      text = ExportCellText(r, c, code, true);
      AppendPlaced(b, text, layout.key[size_t(c)], alignment[size_t(c)]);
    }
    b += "\r\n";
    out->Written();
  }
  out->Line(std::string(layout.rule, '-'));
  out->Close();
}

// ---- dBASE export -----------------------------------------------------------------------

void TTmrDrawGrid::ExportDbf(const std::string& fileName) {
  struct TGuard {
    uint8_t& s;
    ~TGuard() { s = 0; }
  } guard{BulkState};
  BulkState = 1;
  const int32_t n = VisibleCount;
  if (int64_t(n) * 32 + 33 > 0xFFFF) throw EWriteError("Too many columns for a dBASE table: " + std::to_string(n));
  std::vector<std::string> names(static_cast<size_t>(n));
  std::vector<uint8_t> kinds(static_cast<size_t>(n));
  std::vector<char> decimals(static_cast<size_t>(n));
  for (int32_t c = 0; c < n; ++c) {
    std::string l1, l2;
    GetCaptionLines(c, l1, l2);
    names[size_t(c)] = DbfFieldName(ConvertTex(l1), ConvertTex(l2));
    kinds[size_t(c)] = ColumnKind(c);
    // Every field is of type "C", whose decimals byte the dBase readers take
    // as the high byte of a long field's length: a real column's decimals
    // there would make them misread every record.
    decimals[size_t(c)] = 0;
  }
  MakeUniqueNames(names);
  const int32_t last = mode_ == 2 ? 0 : RowCount() - 1;
  const int32_t records = std::max(0, last - FixedRows() + 1);
  // The fields of a table of these widths.
  struct TLayout {
    std::vector<int32_t> key;  // the field lengths
    std::vector<size_t> fieldStart;  // where each field starts in a record
    int64_t recordLength = 1;
    bool usable = true;
  };
  const auto layoutOf = [n](const std::vector<int32_t>& widths) {
    TLayout l;
    l.key.resize(size_t(n));
    l.fieldStart.assign(size_t(n) + 1, 1);
    for (int32_t c = 0; c < n; ++c) {
      // A field holds at least one character.
      l.key[size_t(c)] = std::clamp(widths[size_t(c)], 1, 255);
      l.recordLength += l.key[size_t(c)];
      l.fieldStart[size_t(c) + 1] = l.fieldStart[size_t(c)] + size_t(l.key[size_t(c)]);
    }
    l.usable = l.recordLength <= 0xFFFF;
    return l;
  };
  const auto writeHead = [&names, &decimals, n, records](TOut& out, const TLayout& l) {
    std::string head(32, '\0');
    head[0] = 3;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // Years count from 1900 as dBASE has it (2005 is 105).
    head[1] = char(std::clamp(tm.tm_year, 0, 255));
    head[2] = char(tm.tm_mon + 1);
    head[3] = char(tm.tm_mday);
    const std::string count = Int32Bytes(records);
    head.replace(4, 4, count);
    PutU16(head, 8, uint32_t(n * 32 + 33));
    PutU16(head, 10, uint32_t(l.recordLength));
    for (int32_t c = 0; c < n; ++c) {
      std::string d(32, '\0');
      d.replace(0, 10, names[size_t(c)]);
      d[11] = 'C';
      PutU16(d, 12, uint32_t(l.fieldStart[size_t(c)]));
      d[16] = char(l.key[size_t(c)]);
      d[17] = decimals[size_t(c)];
      head += d;
    }
    head += char(13);
    out.Bytes(head);
  };
  const bool dotDecimal = DecimalSeparator() == '.';
  // One field of a record; text and bytes are the caller's room for its conversions.
  const auto appendField = [&kinds, dotDecimal](std::string& record, const TLayout& l, int32_t c, std::string_view field,
                                                std::string& text, std::string& bytes) {
    const uint8_t kind = kinds[size_t(c)];
    if ((kind == okFloat || kind == okFloatP) && !dotDecimal) {
      if (field.data() != text.data()) text.assign(field);
      ToDotDecimal(text);
      field = text;
    }
    if (!IsAscii(field)) field = bytes = sys::Utf8ToCodePage(std::string(field), kDbfCodePage);
    const size_t width = size_t(l.key[size_t(c)]);
    if (field.size() > width) field = field.substr(0, width);
    const bool right = kind >= okHex && kind <= okFloatP;
    if (right) record.append(width - field.size(), ' ');
    record += field;
    if (!right) record.append(width - field.size(), ' ');
  };
  TExportWorkers workers(ExportWorkerCount(ExportWorkers));
  TExportCells kept(ExportKeepLimit);
  kept.workers = &workers;
  // Every record is recordLength bytes, written from its start: the blank
  // of a kept record, then each field in turn, a field of plain ASCII as it
  // is with the blanks that fill it, any other through appendField.
  const auto format = [&appendField, &kinds, n, dotDecimal](const TLayout& l, const TKeptChunk& chunk, int32_t rows,
                                                           TChunkBytes& b) {
    const char* const keptEnd = chunk.texts + chunk.bytes;
    char* const begin = b.Room(size_t(rows) * size_t(l.recordLength) + kStoreSlack);
    // Each field's length and placing, in a table of this function's own
    // where the fields are few, which the stores of the records cannot
    // reach, so that it is not read again after every field written.
    struct TField {
      size_t width;
      bool right;  // placed at the field's end
      bool convert;  // a real number whose separator becomes a dot
    };
    const auto fieldOf = [&](int32_t c) {
      const uint8_t kind = kinds[size_t(c)];
      return TField{size_t(l.key[size_t(c)]), kind >= okHex && kind <= okFloatP,
                    !dotDecimal && (kind == okFloat || kind == okFloatP)};
    };
    // The records from p on; their end.
    const auto put = [&appendField, &chunk, &l, keptEnd, n, rows](const TField* fields, char* p) {
      const char* q = chunk.texts;
      const uint8_t* const lengths = chunk.lengths;
      std::string field, text, bytes;
      size_t i = 0;
      for (int32_t r = 0; r < rows; ++r) {
        *p++ = ' ';
        for (int32_t c = 0; c < n; ++c, ++i) {
          bool ascii;
          size_t chars;
          std::string_view value = KeptText(q, keptEnd, lengths, i, ascii, chars);
          const TField& f = fields[c];
          if (!ascii || f.convert) {
            field.clear();
            appendField(field, l, c, value, text, bytes);
            std::memcpy(p, field.data(), f.width);
            p += f.width;
            continue;
          }
          if (value.size() > f.width) value = value.substr(0, f.width);
          const size_t pad = f.width - value.size();
          if (f.right) {
            p = PutBlanks(p, pad);
            p = PutShortText(p, value.data(), value.size(), keptEnd);
          } else {
            p = PutShortText(p, value.data(), value.size(), keptEnd);
            p = PutBlanks(p, pad);
          }
        }
      }
      return p;
    };
    constexpr int32_t kTableFields = 64;
    char* p;
    if (n <= kTableFields) {
      TField fields[kTableFields];
      for (int32_t c = 0; c < n; ++c) fields[c] = fieldOf(c);
      p = put(fields, begin);
    } else {
      std::vector<TField> fields;
      for (int32_t c = 0; c < n; ++c) fields.push_back(fieldOf(c));
      p = put(fields.data(), begin);
    }
    b.size = size_t(p - begin);
  };
  // The fields of the records as format puts them, for the one pass.
  const auto recordsOf = [&appendField, &kinds, n, dotDecimal](const TLayout& l) {
    auto r = std::make_unique<TRecordFields>();
    for (int32_t c = 0; c < n; ++c) {
      const uint8_t kind = kinds[size_t(c)];
      r->fields.push_back({size_t(l.key[size_t(c)]), kind >= okHex && kind <= okFloatP,
                           !dotDecimal && (kind == okFloat || kind == okFloatP)});
    }
    r->recordLength = size_t(l.recordLength);
    r->other = [&appendField, &l, width = r->fields](int32_t c, std::string_view value, char* at) {
      std::string field, text, bytes;
      appendField(field, l, c, value, text, bytes);
      std::memcpy(at, field.data(), width[size_t(c)].width);
    };
    return r;
  };
  {
    TExportCells once(ExportKeepLimit);
    once.workers = &workers;
    if (ExportInOnePass(
            fileName, once, workers, layoutOf, writeHead, format, recordsOf, [&] { return ExportWidths(&once, false); },
            [](TOut&, const TLayout&) {}))
      return;
  }
  TEarlyChunks<TLayout, TExportCells> early(fileName, kept, workers, layoutOf, writeHead, format);
  const TLayout layout = layoutOf(ExportWidths(&kept, false));
  if (!layout.usable)
    throw EWriteError("A dBASE record of " + std::to_string(layout.recordLength) + " bytes is too long");
  int32_t written = 0;
  const std::unique_ptr<TOut> out = early.Finish(layout, written);
  const auto formatFinal = [&format, &layout](const TKeptChunk& chunk, int32_t rows, TChunkBytes& b) {
    format(layout, chunk, rows, b);
  };
  WriteChunks(kept, formatFinal, *out, workers, written);
  int32_t code;
  std::string text, bytes;
  for (int32_t r = FixedRows() + kept.rows; r <= last; ++r) {
    std::string& record = out->Buffer();
    record += ' ';
    for (int32_t c = 0; c < n; ++c) {
      text = ExportCellText(r, c, code);
      appendField(record, layout, c, text, text, bytes);
    }
    out->Written();
  }
  out->Close();
}

// ---- dBASE import ---------------------------------------------------------------------------

int32_t TTmrDrawGrid::ImportDbf(const std::string& fileName, int32_t& fieldCount) {
  fieldCount = 0;
  if (!sys::FileExists(fileName)) return 1;
  std::ifstream f(fileName, std::ios::binary);
  if (!f) return 2;
  TBulkReset reset{bulk_, BulkState};
  bool progress = false;
  struct TEnd {
    TTmrDrawGrid* g;
    bool& started;
    ~TEnd() {
      if (started && g->OnProgress) g->OnProgress(g, 4, 0);
    }
  } end{this, progress};
  bulk_ = true;
  f.seekg(0, std::ios::end);
  const int64_t size = int64_t(f.tellg());
  f.seekg(0);
  if (size <= 32) return 5;
  unsigned char head[32];
  if (!f.read(reinterpret_cast<char*>(head), 32)) return 5;
  const int32_t claimed = ReadI32(head + 4);
  const int64_t headerLength = ReadU16(head + 8);
  const int64_t recordLength = ReadU16(head + 10);
  std::vector<int32_t> lengths;
  bool ended = false;
  for (int64_t at = 32; at < size; at += 32) {
    f.seekg(at);
    unsigned char d[32] = {};
    f.read(reinterpret_cast<char*>(d), std::min<int64_t>(32, size - at));
    if (d[0] == 13) {
      ended = true;
      break;
    }
    if (size - at < 17) break;
    lengths.push_back(d[16]);
  }
  fieldCount = int32_t(lengths.size());
  if (!ended) return 5;
  int32_t extra = 0;
  if (fieldCount != ColumnCount()) {
    std::string s;
    DefaultCellText(0, 0, s);
    int64_t v;
    extra = ParseInt(Trim(s), v) && v >= 0 && v <= ColumnCount() ? int32_t(v) : 0;
  }
  if (!ended) return 5;
  if (fieldCount + extra != ColumnCount()) return 3;
  bool hidden = false;
  for (TOszlop& c : Columns)
    if (!c.Visible) {
      c.Visible = true;
      hidden = true;
    }
  if (hidden) UpdateVisibleColumns(false);
  int64_t sum = 1;
  for (int32_t l : lengths) sum += l;
  if (sum != recordLength || recordLength <= 0) return 5;
  if (headerLength >= size) return 5;
  // Only whole records are read, however many the header claims.
  const int64_t whole = (size - headerLength) / recordLength;
  const int64_t records = std::min<int64_t>(std::max(claimed, 0), whole);

  std::string record(size_t(recordLength), '\0');
  auto fieldText = [&](int32_t p, int32_t row) {
    std::string text;
    if (p <= fieldCount) {
      size_t at = 1;
      for (int32_t i = 1; i < p; ++i) at += size_t(lengths[size_t(i - 1)]);
      text = Trim(FromCodePage(std::string_view(record).substr(at, size_t(lengths[size_t(p - 1)]))));
      const uint8_t kind = Columns[size_t(p - 1)].Kind;
      if (kind == okFloat || kind == okFloatP) FromDotDecimal(text);
    } else {
      DefaultCellText(row, p - 1, text);
    }
    return text;
  };
  // Writes the fields of the record just read into row; false when refused.
  auto writeRecord = [&](int32_t row) {
    for (int32_t p = 2; p <= ColumnCount(); ++p) {
      const std::string text = fieldText(p, row);
      if (!text.empty() && WriteCell(row, p - 1, text) == gfRefused) return false;
    }
    return RowEnd() == gfAll;
  };
  auto readRecord = [&](int64_t i) {
    f.clear();
    f.seekg(headerLength + i * recordLength);
    return bool(f.read(record.data(), std::streamsize(recordLength)));
  };

  // The check pass: nothing is stored.
  BulkState = 3;
  HideEditors();
  progress = true;
  if (OnProgress) OnProgress(this, 0, int32_t(records));
  int64_t kept = 0;
  for (int64_t i = 0; i < records; ++i) {
    if (!readRecord(i)) break;
    if (record[0] == '*') continue;
    NewRow();
    if (OnProgress) OnProgress(this, 2, int32_t(i + 1));
    if (!writeRecord(RowCount())) return 4;
    ++kept;
  }
  if (OnProgress) {
    OnProgress(this, 4, int32_t(records));
    OnProgress(this, 1, int32_t(records));
  }
  if (kept == 0) return 0;

  // The write pass: one row for each record kept; an empty table's blank
  // row takes the first.
  int32_t row = RowCount();
  int32_t added = int32_t(std::min<int64_t>(kept, INT32_MAX));
  if (mode_ == 2) {
    row = RowCount() - 1;
    --added;
    LeaveEmptyMode();
  }
  AddRows(added);
  BulkState = 5;
  for (int64_t i = 0; i < records && row < RowCount(); ++i) {
    if (!readRecord(i)) break;
    if (record[0] == '*') continue;
    NewRow();
    if (OnProgress) OnProgress(this, 3, int32_t(i + 1));
    if (!writeRecord(row)) return 4;
    ++row;
  }
  BulkState = 0;
  bulk_ = false;
  Invalidate();
  Update();
  ScrollToEnd();
  RowChanged();
  ShowCellEditor();
  return 0;
}

// ---- Snapshot ------------------------------------------------------------------------------------

std::unique_ptr<TStringList> TTmrDrawGrid::SaveToStringList() {
  auto list = std::make_unique<TStringList>();
  const int32_t rows = mode_ == 2 ? 0 : DataRowCount();
  list->BeginUpdate();
  list->Add(OneLine(Title1));
  list->Add(OneLine(Title2));
  list->Add(std::to_string(rows));
  list->Add(std::to_string(ColumnCount()));
  list->Add(PrintMask);
  list->Add(std::to_string(KeyColumns));
  // One byte each; a byte that would end the line takes the next value.
  auto flag = [](int32_t v) {
    char c = char(uint8_t(v + 65));
    if (c == '\n' || c == '\r') ++c;
    return c;
  };
  for (const TOszlop& c : Columns) {
    std::string flags;
    flags += c.Visible ? '+' : '-';
    flags += c.Editable ? '+' : '-';
    flags += flag(c.Kind);
    flags += flag(c.MaxLength);
    flags += flag(c.Decimals);
    flags += flag(c.Alignment);
    list->Add(flags);
    list->Add(OneLine(c.Caption));
    list->Add(OneLine(c.LongName));
    list->Add(std::to_string(c.Width));
  }
  std::string text;
  for (int32_t r = FixedRows(); r < FixedRows() + rows; ++r)
    for (int32_t lc = 0; lc < ColumnCount(); ++lc) {
      ReadCell(r, lc, text);
      list->Add(OneLine(text));
    }
  list->EndUpdate();
  return list;
}

bool TTmrDrawGrid::SaveToTextFile(const std::string& fileName) { return SaveToStringList()->SaveToFile(fileName); }

bool TTmrDrawGrid::LoadFromStringList(const TStrings& list) {
  if (list.Count() < 6) return false;
  int64_t rows, cols, keys;
  if (!ParseInt(list[2], rows) || !ParseInt(list[3], cols) || !ParseInt(list[5], keys)) return false;
  if (rows < 0 || cols < 0 || cols > 100000 || keys < 0 || keys > INT32_MAX) return false;
  const int64_t firstCell = 6 + 4 * cols;
  if (list.Count() < firstCell) return false;
  std::vector<TOszlop> columns(static_cast<size_t>(cols));
  for (int64_t i = 0; i < cols; ++i) {
    const int at = int(6 + 4 * i);
    const std::string& flags = list[at];
    if (flags.size() != 6 || (flags[0] != '+' && flags[0] != '-') || (flags[1] != '+' && flags[1] != '-')) return false;
    TOszlop& c = columns[size_t(i)];
    c.Visible = flags[0] == '+';
    c.Editable = flags[1] == '+';
    const int kind = int(uint8_t(flags[2])) - 65;
    const int alignment = int(uint8_t(flags[5])) - 65;
    if (kind < 0 || kind > okDialog || alignment < 0 || alignment > 2) return false;
    c.Kind = uint8_t(kind);
    // One byte each: lengths and decimals of 0 to 255 come back whole.
    c.MaxLength = (int(uint8_t(flags[3])) + 256 - 65) % 256;
    c.Decimals = (int(uint8_t(flags[4])) + 256 - 65) % 256;
    c.Alignment = uint8_t(alignment);
    c.Caption = list[at + 1];
    c.LongName = list[at + 2];
    int64_t width;
    if (!ParseInt(list[at + 3], width)) return false;
    c.Width = -1;
  }
  // Cell lines missing at the end: only the whole rows are shown.
  const int64_t available = list.Count() - firstCell;
  if (cols > 0) rows = std::min(rows, available / cols);
  auto copy = std::make_unique<TStringList>();
  if (&list != snapshot_.get()) {
    copy->Assign(list);
  } else {
    copy = std::move(snapshot_);
  }
  Title1 = list[0];
  Title2 = list[1];
  Columns = columns;
  ColumnDefaults = columns;
  PrintWidths.assign(size_t(cols), 0);
  PrintMask = list[4];
  PrintMask.resize(size_t(cols), '+');
  KeyColumns = int32_t(keys);
  snapshot_ = std::move(copy);
  snapshotFirstCell_ = int32_t(firstCell);
  DataRows = int32_t(std::min<int64_t>(rows, INT32_MAX - 1));
  UpdateVisibleColumns(true);
  return true;
}

bool TTmrDrawGrid::LoadFromTextFile(const std::string& fileName) {
  if (!sys::FileExists(fileName)) return false;
  TStringList list;
  if (!list.LoadFromFile(fileName)) return false;
  return LoadFromStringList(list);
}
