/*
 * Decodes a triangle surface file into a store of fixed-size records. Read takes the size and the
 * first 84 bytes, then hands the file to ReadText or ReadBinary; both build one record at a time
 * and pass it to AddTriangle, which decides whether it is stored, counted as skipped or refused.
 * The text path draws its words from StlTextScanner. The counters and error fields are shared by
 * these methods and reset at the start of Read, so GetErrorText and SkippedText speak of the last
 * run.
 */
#include "exchange/import/STLImport.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "exchange/import/DXFImport.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/system/SysFiles.h"

namespace {

constexpr int64_t kStlHeaderBytes = 84;
// Twelve 4-byte floats make 48 bytes; the last two bytes of a record are stepped over by
// ReadBinary.
constexpr int64_t kStlRecordBytes = 50;
// Triangles decoded per read of a binary file.
constexpr size_t kStlChunkTriangles = 16384;
constexpr size_t kStlTextBuffer = size_t(1) << 20;
// No word of the text form is longer; a longer one is damage.
constexpr size_t kStlMaxWord = 256;

constexpr int32_t kTextStlErrorTitle = 470;
constexpr int32_t kTextStlCannotOpen = 2632;
constexpr int32_t kTextStlCannotOpenHint = 2633;
constexpr int32_t kTextStlDamagedTitle = 2634;
constexpr int32_t kTextStlShort = 2635;
constexpr int32_t kTextStlBadText = 12980;
constexpr int32_t kTextStlNotFinite = 12981;
constexpr int32_t kTextStlSkipped = 12982;

// Closes the file on every way out of Read, which has several early returns. It can't be copied,
// as two closers would close the same file twice.
class StlFileCloser {
 public:
  explicit StlFileCloser(std::FILE* f) : f_(f) {}
  ~StlFileCloser() {
    if (f_) std::fclose(f_);
  }
  StlFileCloser(const StlFileCloser&) = delete;
  StlFileCloser& operator=(const StlFileCloser&) = delete;

 private:
  std::FILE* f_;
};

// An exact comparison without tolerance. NaN equals nothing, so AddTriangle tests for finite
// numbers first.
bool StlSameCorner(const double (&a)[3], const double (&b)[3]) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Only the word is folded to lower case, so the keyword must be passed in lower case. "FACET"
// matches "facet".
bool StlKeyword(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != keyword[i]) return false;
  }
  return true;
}

// The words of a text file, read in large blocks; counts the lines.
class StlTextScanner {
 public:
  explicit StlTextScanner(std::FILE* f) : f_(f), buf_(new char[kStlTextBuffer]) {}

  // Newlines are counted as they are passed, so after Next this is the line of the word just
  // returned: the newline behind it is still unread.
  int64_t Line() const { return line_; }
  // False at the end of the file; a word longer than any the form has
  // comes back cut, so that it never matches.
  bool Next(std::string_view& word) {
    for (;;) {
      while (pos_ < len_ && IsSpace(buf_[pos_])) {
        if (buf_[pos_] == '\n') ++line_;
        ++pos_;
      }
      if (pos_ < len_) break;
      if (!Refill()) return false;
    }
    size_t end = pos_;
    for (;;) {
      while (end < len_ && !IsSpace(buf_[end])) ++end;
      // The length test also keeps room in the buffer: Refill is called here with at most 256
      // unread bytes, so a read of nothing can only mean that the file has no more to give.
      if (end < len_ || eof_ || end - pos_ > kStlMaxWord) break;
      // Refill moves the word to the front of the buffer, so its end is kept as an offset
      // meanwhile. If the read brings nothing, the move has still been made and pos_ is 0, so the
      // offset is already the right end.
      end -= pos_;
      if (!Refill()) break;
      end += pos_;
    }
    // One character more than the limit is kept, so a cut word has 257 and StlParseNumber refuses
    // it by its length. The view points into the buffer and holds only until the next call of Next
    // or SkipLine.
    const size_t n = std::min(end - pos_, kStlMaxWord + 1);
    word = std::string_view(buf_.get() + pos_, n);
    pos_ = end;
    return true;
  }
  // The rest of the current line (the name after "solid").
  void SkipLine() {
    for (;;) {
      while (pos_ < len_) {
        if (buf_[pos_++] == '\n') {
          ++line_;
          return;
        }
      }
      if (!Refill()) return;
    }
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
  // Keeps the unread bytes at the front and appends what the file has.
  bool Refill() {
    if (eof_) return false;
    std::memmove(buf_.get(), buf_.get() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
    const size_t got = std::fread(buf_.get() + len_, 1, kStlTextBuffer - len_, f_);
    // A short read is not yet the end; only one that brings nothing sets eof_.
    if (got == 0) eof_ = true;
    len_ += got;
    return got > 0;
  }

  std::FILE* f_;
  std::unique_ptr<char[]> buf_;
  size_t pos_ = 0, len_ = 0;
  bool eof_ = false;
  int64_t line_ = 1;
};

// The whole word must be a number: "1.5x" fails because the parse stops before its end, and
// "1e999" fails as out of range. from_chars takes no leading plus, so that is removed first. It
// does accept "nan" and "inf", which AddTriangle then refuses.
bool StlParseNumber(std::string_view s, double& v) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.size() > kStlMaxWord) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

TSTLImportObj::TSTLImportObj(const std::string& fileName, int32_t lengthUnit)
    : fileName_(fileName), lengthUnit_(lengthUnit) {
  triangles_.Create(int32_t(sizeof(TSTLTriangleRec)));
}

double TSTLImportObj::UnitFactor() const { return TDXFImportObj::UnitFactor(lengthUnit_); }

// Settles the form of the file before any triangle is decoded. All results pass through error_,
// which GetErrorText reads later.
int32_t TSTLImportObj::Read() {
  triangles_.Clear();
  error_ = kSTLNoError;
  text_ = false;
  errorTriangle_ = errorLine_ = skipped_ = seen_ = 0;
  // A surface is someone else's file: a pipe or a device at its name is
  // refused at once, never waited on.
  int openError = 0;
  std::FILE* f = sys::OpenFileForReading(fileName_, openError);
  if (!f) return error_ = kSTLCannotOpen;
  StlFileCloser closer(f);
  int64_t size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return error_ = kSTLCannotOpen;

  unsigned char header[kStlHeaderBytes];
  const size_t got = std::fread(header, 1, sizeof header, f);
  const bool solid = got >= 5 && StlKeyword(std::string_view(reinterpret_cast<char*>(header), 5), "solid");
  uint32_t count = 0;
  // The count is the four bytes behind the 80 bytes of free header, in the machine's own byte
  // order. For a file too short to have one it stays 0.
  if (got == sizeof header) std::memcpy(&count, header + 80, sizeof count);
  // Binary writers too may start their header with "solid"; the size of the
  // file tells the two forms apart.
  const bool binarySize = got == sizeof header && size == kStlHeaderBytes + kStlRecordBytes * int64_t(count);
  // Text has no zero bytes; a cut binary file whose header starts with
  // "solid" usually has some in its header or its count.
  const bool zeroBytes = std::memchr(header, 0, got) != nullptr;
  int32_t result;
  // Text may be shorter than 84 bytes, so this case must come before the test for a full header.
  // With a count of 2, a file of exactly 184 bytes is binary even if it starts with "solid".
  if (solid && !binarySize && !zeroBytes) {
    text_ = true;
    if (std::fseek(f, 0, SEEK_SET) != 0) return error_ = kSTLCannotOpen;
    result = ReadText(f);
  } else if (got < sizeof header) {
    result = kSTLCannotOpen;
  } else if ((size - kStlHeaderBytes) / kStlRecordBytes < int64_t(count)) {
    // Checked before anything is read: a header may promise four thousand
    // million triangles.
    errorTriangle_ = (size - kStlHeaderBytes) / kStlRecordBytes + 1;
    result = kSTLShort;
  } else {
    result = ReadBinary(f, count);
  }
  // A reader may fail after storing many triangles; none of them may stay behind an error code.
  if (result != kSTLNoError) triangles_.Clear();
  return error_ = result;
}

// The caller must have raised seen_ for this triangle already, since seen_ serves as its 1-based
// number. A skipped triangle returns true, so reading goes on.
bool TSTLImportObj::AddTriangle(const TSTLTriangleRec& r) {
  for (const auto& v : r.Vertex)
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
      errorTriangle_ = seen_;
      return false;
    }
  if (StlSameCorner(r.Vertex[0], r.Vertex[1]) || StlSameCorner(r.Vertex[1], r.Vertex[2]) ||
      StlSameCorner(r.Vertex[0], r.Vertex[2]))
    ++skipped_;
  else
    triangles_.Append(&r);
  return true;
}

// Reads in chunks, so 20000 triangles take one read of 16384 and one of 3616. The count was
// checked against the file's size in Read, which bounds the reservation.
int32_t TSTLImportObj::ReadBinary(std::FILE* f, uint32_t count) {
  triangles_.Reserve(int64_t(count));
  std::unique_ptr<unsigned char[]> chunk(new unsigned char[kStlChunkTriangles * kStlRecordBytes]);
  for (uint32_t done = 0; done < count;) {
    const size_t n = std::min<size_t>(kStlChunkTriangles, count - done);
    const size_t got = std::fread(chunk.get(), size_t(kStlRecordBytes), n, f);
    for (size_t k = 0; k < got; ++k) {
      float v[12];
      // Copied, not cast, because records start at multiples of 50 bytes and need not be aligned
      // for float. Values 0 to 2 are the normal; corner c starts at 3 + 3 * c, so the y of the
      // last corner is v[10].
      std::memcpy(v, chunk.get() + k * kStlRecordBytes, sizeof v);
      TSTLTriangleRec r;
      for (int j = 0; j < 3; ++j) r.Normal[j] = v[j];
      for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 3; ++j) r.Vertex[c][j] = v[3 + 3 * c + j];
      ++seen_;
      if (!AddTriangle(r)) return kSTLNotFinite;
    }
    done += uint32_t(got);
    if (got < n) {
      // The file shrank while it was read.
      errorTriangle_ = int64_t(done) + 1;
      return kSTLShort;
    }
  }
  return kSTLNoError;
}

// Walks the fixed word order of the form. The helpers return false after recording the failure, so
// chains joined by || stop at the first wrong word and leave its code in failure.
int32_t TSTLImportObj::ReadText(std::FILE* f) {
  StlTextScanner scan(f);
  std::string_view w;
  int32_t failure = kSTLNoError;
  auto fail = [&](int32_t code) {
    errorLine_ = scan.Line();
    // The triangle in progress is not in seen_ yet, hence the one added.
    if (errorTriangle_ == 0) errorTriangle_ = seen_ + 1;
    failure = code;
    return false;
  };
  auto expect = [&](std::string_view keyword) {
    if (!scan.Next(w)) return fail(kSTLShort);
    return StlKeyword(w, keyword) || fail(kSTLBadText);
  };
  auto number = [&](double& v) {
    if (!scan.Next(w)) return fail(kSTLShort);
    return StlParseNumber(w, v) || fail(kSTLBadText);
  };
  if (!expect("solid")) return failure;
  scan.SkipLine();
  for (;;) {
    if (!scan.Next(w)) {
      fail(kSTLShort);  // a whole file ends with "endsolid"
      return failure;
    }
    if (StlKeyword(w, "endsolid")) {
      scan.SkipLine();
      // Some writers put several solids in one file.
      if (!scan.Next(w)) return kSTLNoError;
      if (!StlKeyword(w, "solid")) {
        fail(kSTLBadText);
        return failure;
      }
      scan.SkipLine();
      continue;
    }
    if (!StlKeyword(w, "facet")) {
      fail(kSTLBadText);
      return failure;
    }
    TSTLTriangleRec r;
    if (!expect("normal") || !number(r.Normal[0]) || !number(r.Normal[1]) || !number(r.Normal[2]) ||
        !expect("outer") || !expect("loop"))
      return failure;
    for (auto& v : r.Vertex)
      if (!expect("vertex") || !number(v[0]) || !number(v[1]) || !number(v[2])) return failure;
    if (!expect("endloop") || !expect("endfacet")) return failure;
    ++seen_;
    if (!AddTriangle(r)) {
      errorLine_ = scan.Line();
      return kSTLNotFinite;
    }
  }
}

// The text is built from what the last Read left. For a bad word the line goes in before the
// triangle, the order the message's arguments depend on.
void TSTLImportObj::GetErrorText(std::string& text) const {
  text.clear();
  switch (error_) {
    case kSTLNoError:
      return;
    case kSTLCannotOpen:
      text = ProgramText(kTextStlErrorTitle) + "|" + FormatTextArgs(ProgramText(kTextStlCannotOpen), {fileName_}) + " " +
             ProgramText(kTextStlCannotOpenHint);
      return;
    case kSTLShort:
      text = ProgramText(kTextStlDamagedTitle) + "|" +
             FormatTextArgs(ProgramText(kTextStlShort), {std::to_string(errorTriangle_)});
      return;
    case kSTLBadText:
      text = ProgramText(kTextStlDamagedTitle) + "|" +
             FormatTextArgs(ProgramText(kTextStlBadText), {std::to_string(errorLine_), std::to_string(errorTriangle_)});
      return;
    // Of the reader's codes only kSTLNotFinite is left for this case.
    default:
      text = ProgramText(kTextStlDamagedTitle) + "|" +
             FormatTextArgs(ProgramText(kTextStlNotFinite), {std::to_string(errorTriangle_)});
      return;
  }
}

std::string TSTLImportObj::SkippedText() const {
  if (skipped_ == 0) return {};
  return FormatTextArgs(ProgramText(kTextStlSkipped), {std::to_string(skipped_)});
}
