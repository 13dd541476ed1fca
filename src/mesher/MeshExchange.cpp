#include "mesher/MeshExchange.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "mesher/MesherErrors.h"
#include "platform/system/SysFiles.h"

TMeshExchangeFolder::TMeshExchangeFolder() {
  fFolder = sys::CreatePrivateTempFolder("korvan-mesh-");
  if (fFolder.empty()) throw EMesherFileError("Cannot create a private folder for the mesher's files");
}

TMeshExchangeFolder::~TMeshExchangeFolder() { sys::RemoveFolderTree(fFolder); }

void TMeshExchangeFolder::DeleteFiles() const {
  sys::RemoveFile(InputFile());
  sys::RemoveFile(OutputFile());
}

namespace {

std::string Field20(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 12);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  if (s.size() < 20) s.insert(0, 20 - s.size(), ' ');
  return s;
}

}  // namespace

void WriteMeshInput(const std::string& fileName, const std::vector<TMeshPolygon>& polygons,
                    const std::vector<TTopoPoint>& singlePoints) {
  std::string s = "0\r\n";
  int32_t count = 0;
  for (const TMeshPolygon& p : polygons) count += p.size() > 1;
  s += std::to_string(count) + "\r\n";
  for (const TMeshPolygon& p : polygons) {
    if (p.size() <= 1) continue;
    s += std::to_string(p.size() - 1) + "\r\n";
    for (size_t i = 0; i + 1 < p.size(); ++i) s += Field20(p[i].X) + " " + Field20(p[i].Y) + "\r\n";
  }
  if (!singlePoints.empty()) {
    s += std::to_string(singlePoints.size()) + "\r\n";
    for (const TTopoPoint& p : singlePoints) s += Field20(p.X) + " " + Field20(p.Y) + "\r\n";
  }
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EMesherFileError("Cannot create file " + fileName);
  out.write(s.data(), static_cast<std::streamsize>(s.size()));
  out.close();
  if (!out) throw EMesherFileError("Cannot write file " + fileName);
}

namespace {

// Up to eight plain digits read at once from the eight characters at `at`
// (which may run past the line): their count, and their value in v.
[[gnu::always_inline]] inline int EightDigits(const char* at, uint64_t& v) {
  uint64_t w;
  std::memcpy(&w, at, sizeof w);
  // A character is a digit where its high half is 3 and its low half stays
  // below 10 when 6 is added; a carry out of a character comes only from one
  // that is not a digit, and spoils only those after it.
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0, kThrees = 0x3030303030303030;
  const uint64_t other = ((w & kHigh) ^ kThrees) | (((w + 0x0606060606060606) & kHigh) ^ kThrees);
  const int n = other ? __builtin_ctzll(other) >> 3 : 8;
  if (n == 0) return 0;
  // The digits moved to the end with zeros before them, the first digit in
  // the lowest character, then joined in pairs, fours and eights.
  uint64_t d = (w - kThrees) << (8 * (8 - n));
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) + (((d >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
  v = static_cast<uint32_t>(d);
  return n;
}

// A real from `at` to `end` as the mesher writes it: an optional minus
// sign, a whole part below 900 in at most three digits and thirteen digits
// after the point; false for any other form. Such a real is N / 10^13 with
// N below 2^53, so that both are doubles and their quotient is the nearest
// double to the real, as from_chars reads it.
[[gnu::always_inline]] inline bool FixedReal(const char* at, const char* end, double& r) {
  const bool minus = *at == '-';
  at += minus;
  uint64_t whole, high, low;
  const int n = EightDigits(at, whole);
  if (n == 0 || n > 3 || whole >= 900 || at[n] != '.') return false;
  at += n + 1;
  if (end - at != 13 || EightDigits(at, high) != 8 || EightDigits(at + 8, low) != 5) return false;
  const uint64_t q = (whole * 100000000 + high) * 100000 + low;
  const double v = static_cast<double>(q) / 1e13;
  r = minus ? -v : v;
  return true;
}

// Reads the output file line by line through a buffer of fixed size: the
// file of a large mesh takes a hundred megabytes, which a string of its
// size would take fresh from the system and clear.
class TOutputReader {
 public:
  static constexpr size_t kSize = size_t(1) << 20;
  // Characters past the last one read, for the readers of eight at once.
  static constexpr size_t kSlack = 16;

  explicit TOutputReader(const std::string& name)
      : fIn(name, std::ios::binary), fName(name), fBuffer(kSize + kSlack, '\n') {
    if (!fIn) throw EMesherFileError("Cannot open file " + name);
    // The size bounds the counts; a file whose size is not known holds none.
    fIn.seekg(0, std::ios::end);
    const std::streamoff size = fIn.tellg();
    fIn.seekg(0);
    if (!fIn) throw EMesherFileError("Cannot read file " + name);
    fSize = size > 0 ? static_cast<size_t>(size) : 0;
  }

  // The next line, without its line end.
  std::string_view Next() {
    size_t end;
    for (;;) {
      const char* nl = static_cast<const char*>(std::memchr(fBuffer.data() + fBegin, '\n', fEnd - fBegin));
      if (nl) {
        end = static_cast<size_t>(nl - fBuffer.data());
        break;
      }
      if (!Fill()) {
        if (fBegin >= fEnd) Fail("the file ends early");
        end = fEnd;
        break;
      }
    }
    std::string_view line(fBuffer.data() + fBegin, end - fBegin);
    const size_t next = std::min(end + 1, fEnd);
    fConsumed += next - fBegin;
    fBegin = next;
    ++fLine;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  // The fields of a line; it must hold exactly n of them.
  void Split(std::string_view line, size_t n, std::vector<std::string_view>& fields) const {
    fields.clear();
    // Each field's end found by memchr: the numbers of a point's line take
    // a few dozen characters.
    const char* at = line.data();
    const char* const stop = at + line.size();
    while (at < stop) {
      while (at < stop && *at == ' ') ++at;
      if (at >= stop) break;
      const char* space = static_cast<const char*>(std::memchr(at, ' ', static_cast<size_t>(stop - at)));
      const char* end = space ? space : stop;
      fields.emplace_back(at, static_cast<size_t>(end - at));
      at = end;
    }
    if (fields.size() != n) Fail("expected " + std::to_string(n) + " fields");
  }
  // The fields of the next line; the line must hold exactly n of them.
  void Line(size_t n, std::vector<std::string_view>& fields) { Split(Next(), n, fields); }
  // Digits with an optional minus sign, as from_chars reads them, by a loop
  // of its own: a large mesh's file holds millions of them, and the
  // library's general reader took a few percent of the whole run.
  int32_t Int(std::string_view f, int32_t min, int32_t max) {
    const bool minus = !f.empty() && f[0] == '-';
    const size_t first = minus ? 1 : 0;
    bool ok = f.size() > first;
    int64_t v = 0;
    for (size_t i = first; ok && i < f.size(); ++i) {
      const unsigned d = static_cast<unsigned char>(f[i]) - static_cast<unsigned>('0');
      ok = d <= 9;
      // Beyond every 32-bit value the number stays there, out of range.
      if (v < 10000000000) v = v * 10 + d;
    }
    if (minus) v = -v;
    if (!ok || v < min || v > max) Fail("invalid integer \"" + std::string(f) + "\"");
    return static_cast<int32_t>(v);
  }
  double Real(std::string_view f) {
    double v = 0;
    auto r = std::from_chars(f.data(), f.data() + f.size(), v);
    if (r.ec != std::errc() || r.ptr != f.data() + f.size() || !std::isfinite(v))
      Fail("invalid number \"" + std::string(f) + "\"");
    return v;
  }
  // The next line where it holds what the mesher writes, read in one pass
  // from the buffer: n fields, the k-th a finite number into reals[k] where
  // bit k of `real` is set, else plain digits up to INT32_MAX - 1 into
  // ints[k], blanks between and around them, and its line end ("\r\n" or
  // "\n") within what was read. False, with nothing taken, for anything
  // else (or a line that runs past what was read), which Next and Split then
  // take apart field by field; where true, the values that Int and Real read
  // from them. The line end after the last character read stops every scan.
  [[gnu::always_inline]] bool NextPlain(size_t n, unsigned real, int32_t* ints, double* reals) {
    const char* const start = fBuffer.data() + fBegin;
    const char* at = start;
    auto ends = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    for (size_t k = 0; k < n; ++k) {
      while (*at == ' ') ++at;
      if (real >> k & 1) {
        const char* end = at;
        while (!ends(*end)) ++end;
        if (!FixedReal(at, end, reals[k])) {
          auto r = std::from_chars(at, end, reals[k]);
          if (r.ec != std::errc() || r.ptr != end || !std::isfinite(reals[k])) return false;
        }
        at = end;
        continue;
      }
      const char* const first = at;
      uint64_t v = 0;
      const int digits = EightDigits(at, v);
      at += digits;
      if (digits == 8)
        for (unsigned d; (d = static_cast<unsigned char>(*at) - static_cast<unsigned>('0')) <= 9; ++at) v = v * 10 + d;
      // Beyond ten digits (where v may have wrapped) or INT32_MAX - 1 the
      // field is left to Int.
      if (at == first || at - first > 10 || !ends(*at) || v > static_cast<uint64_t>(INT32_MAX - 1)) return false;
      ints[k] = static_cast<int32_t>(v);
    }
    while (*at == ' ') ++at;
    if (*at == '\r') ++at;
    if (*at != '\n' || at >= fBuffer.data() + fEnd) return false;
    const size_t next = static_cast<size_t>(at + 1 - fBuffer.data());
    fConsumed += static_cast<size_t>(at + 1 - start);
    fBegin = next;
    ++fLine;
    return true;
  }
  // A count that the rest of the file cannot hold is damage.
  int32_t Count(std::string_view f) {
    const int32_t n = Int(f, 0, INT32_MAX);
    if (static_cast<size_t>(n) > fSize - std::min(fConsumed, fSize)) Fail("count beyond the file's size");
    return n;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw EMesherFileError("Mesher output " + fName + ", line " + std::to_string(fLine) + ": " + what);
  }

 private:
  // More of the file behind what is left in the buffer; false at its end.
  bool Fill() {
    if (fBegin > 0) {
      std::memmove(fBuffer.data(), fBuffer.data() + fBegin, fEnd - fBegin);
      fEnd -= fBegin;
      fBegin = 0;
    }
    if (fEnd == kSize) Fail("line too long");
    if (!fIn) return false;
    fIn.read(fBuffer.data() + fEnd, static_cast<std::streamsize>(kSize - fEnd));
    if (fIn.bad()) throw EMesherFileError("Cannot read file " + fName);
    const size_t got = static_cast<size_t>(fIn.gcount());
    fEnd += got;
    fBuffer[fEnd] = '\n';
    return got > 0;
  }

  std::ifstream fIn;
  std::string fName;
  // kSize characters of the file, and a line end after the last one read,
  // which no line found by Next takes in but which ends its last digits;
  // then kSlack - 1 more, read but never used.
  std::vector<char> fBuffer;
  size_t fBegin = 0, fEnd = 0;  // the unread part of the buffer
  size_t fSize = 0;             // of the file
  size_t fConsumed = 0;         // bytes of the lines read
  int32_t fLine = 0;
};

}  // namespace

TMeshOutput ReadMeshOutput(const std::string& fileName) {
  TOutputReader r(fileName);
  TMeshOutput out;
  std::vector<std::string_view> f;
  r.Line(1, f);
  const int32_t np = r.Count(f[0]);
  // Counts are held to the file's size, so the room asked for is bounded.
  // np different indices reach np - 1 at least, and the mesher numbers them
  // 0 .. np - 1.
  out.points.resize(static_cast<size_t>(np));
  out.hasPoint.assign(static_cast<size_t>(np), 0);
  // Each line read in one pass where it holds what the mesher writes; any
  // other line is taken apart field by field, which refuses it as before.
  int32_t ints[7];
  double reals[7];
  for (int32_t i = 0; i < np; ++i) {
    const bool plain = r.NextPlain(3, 0b110, ints, reals);
    if (!plain) r.Line(3, f);
    const int32_t k = plain ? ints[0] : r.Int(f[0], 0, INT32_MAX - 1);
    if (static_cast<size_t>(k) >= out.points.size()) {
      if (k > 4 * np + 16) r.Fail("point index out of range");
      out.points.resize(static_cast<size_t>(k) + 1);
      out.hasPoint.resize(static_cast<size_t>(k) + 1, 0);
    }
    if (out.hasPoint[static_cast<size_t>(k)]) r.Fail("point " + std::to_string(k) + " given twice");
    out.points[static_cast<size_t>(k)] = plain ? TTopoPoint{reals[1], reals[2]} : TTopoPoint{r.Real(f[1]), r.Real(f[2])};
    out.hasPoint[static_cast<size_t>(k)] = 1;
  }
  auto known = [&](int32_t p) {
    if (static_cast<size_t>(p) >= out.hasPoint.size() || !out.hasPoint[static_cast<size_t>(p)])
      r.Fail("unknown point " + std::to_string(p));
    return p + 1;
  };
  auto point = [&](std::string_view s) { return known(r.Int(s, 0, INT32_MAX - 1)); };
  r.Line(1, f);
  const int32_t nl = r.Count(f[0]);
  out.lines.resize(static_cast<size_t>(nl));
  out.hasLine.assign(static_cast<size_t>(nl), 0);
  for (int32_t i = 0; i < nl; ++i) {
    const bool plain = r.NextPlain(3, 0, ints, reals);
    if (!plain) r.Line(3, f);
    const int32_t k = plain ? ints[0] : r.Int(f[0], 0, INT32_MAX - 1);
    if (static_cast<size_t>(k) >= out.lines.size()) {
      if (k > 4 * nl + 16) r.Fail("line index out of range");
      out.lines.resize(static_cast<size_t>(k) + 1);
      out.hasLine.resize(static_cast<size_t>(k) + 1, 0);
    }
    if (out.hasLine[static_cast<size_t>(k)]) r.Fail("line " + std::to_string(k) + " given twice");
    const int32_t p1 = plain ? known(ints[1]) : point(f[1]);
    const int32_t p2 = plain ? known(ints[2]) : point(f[2]);
    out.lines[static_cast<size_t>(k)] = {p1, p2};
    out.hasLine[static_cast<size_t>(k)] = 1;
  }
  r.Line(1, f);
  const int32_t nt = r.Count(f[0]);
  out.triangles.reserve(static_cast<size_t>(nt));
  for (int32_t i = 0; i < nt; ++i) {
    const bool plain = r.NextPlain(7, 0, ints, reals);
    if (!plain) {
      r.Line(7, f);
      r.Int(f[0], 0, INT32_MAX - 1);
    }
    TMeshOutputTriangle t;
    for (int k = 0; k < 3; ++k) t.points[k] = plain ? known(ints[1 + k]) : point(f[static_cast<size_t>(1 + k)]);
    for (int k = 0; k < 3; ++k) {
      const int32_t l = plain ? ints[4 + k] : r.Int(f[static_cast<size_t>(4 + k)], 0, INT32_MAX - 1);
      if (static_cast<size_t>(l) >= out.hasLine.size() || !out.hasLine[static_cast<size_t>(l)])
        r.Fail("unknown line " + std::to_string(l));
      t.lines[k] = l + 1;
    }
    out.triangles.push_back(t);
  }
  return out;
}
