/*
 * Keeps the mesher's points, lines and polygons, which refer to one another by index, and moves
 * them to and from input files, text dumps and binary dumps. Changes to a polygon's lists go
 * through the Poly methods, which keep the lines' use counts, the set of polygons with more than
 * three lines and the observer in step. Marked records are also listed by index, so that clearing
 * flags need not scan the whole store. The dump readers fill records directly and must therefore
 * end with RecountLineUse, which rebuilds these counts and lists from the records.
 */
#include "mesher/TopoClass.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "foundation/text/FloatText.h"
#include "mesher/MesherErrors.h"

// The three lists get the address of this store's rOnError, not a copy, so it has to stay valid
// while they use it. Members are initialised in their order of declaration, whatever the order
// here.
TTopoClass::TTopoClass(std::string name, TTopoProgressEvent onProgress, TTopoErrorEvent onError)
    : rName(std::move(name)),
      rPoints(16384, &rOnError),
      rLines(65536, &rOnError),
      rPolygons(16384, &rOnError),
      rOnError(std::move(onError)),
      rOnProgress(std::move(onProgress)) {}

// The index lists are emptied together with the records: an index left behind would later point to
// an unrelated record.
void TTopoClass::Clear() {
  fLargePolys.clear();
  fNewPoints.clear();
  fNewLines.clear();
  fNewPolys.clear();
  fMarkedLines.clear();
  fPurgePending = false;
  rPoints.Clear();
  rLines.Clear();
  rPolygons.Clear();
  rFirstInnerPointIdx = rFirstNewPointIdx = rFirstNewLineIdx = rFirstNewPolyIdx = 0;
}

// Differs from Clear only in calling Reset on the three record lists. A new index list or mark has
// to be added to both methods.
void TTopoClass::Reset() {
  fLargePolys.clear();
  fNewPoints.clear();
  fNewLines.clear();
  fNewPolys.clear();
  fMarkedLines.clear();
  fPurgePending = false;
  rPoints.Reset();
  rLines.Reset();
  rPolygons.Reset();
  rFirstInnerPointIdx = rFirstNewPointIdx = rFirstNewLineIdx = rFirstNewPolyIdx = 0;
}

// Copies the contents but not the name, handlers or observer. A null source changes nothing; with
// the store itself as source there is no copying, yet its new flags are still cleared on request.
void TTopoClass::Assign(const TTopoClass* source, bool clearNewFlags) {
  if (source && source != this) {
    rPoints.CopyFrom(source->rPoints);
    rLines.CopyFrom(source->rLines);
    rPolygons.CopyFrom(source->rPolygons);
    rFirstInnerPointIdx = source->rFirstInnerPointIdx;
    rFirstNewPointIdx = source->rFirstNewPointIdx;
    rFirstNewLineIdx = source->rFirstNewLineIdx;
    rFirstNewPolyIdx = source->rFirstNewPolyIdx;
    // These lists mirror flags inside the copied records. Without them a polygon with fLarge set
    // would be missing from the set, and LineCountChanged would not add it, since the flag already
    // agrees.
    fLargePolys = source->fLargePolys;
    fPurgePending = source->fPurgePending;
    fNewPoints = source->fNewPoints;
    fNewLines = source->fNewLines;
    fNewPolys = source->fNewPolys;
    fMarkedLines = source->fMarkedLines;
  }
  if (source && clearNewFlags) ClearNewFlags();
}

// Exchanges contents only: each store keeps its own name, handlers and observer. A member added to
// the contents must be swapped here as well as copied in Assign.
void TTopoClass::SwapContents(TTopoClass& other) noexcept {
  rPoints.Swap(other.rPoints);
  rLines.Swap(other.rLines);
  rPolygons.Swap(other.rPolygons);
  std::swap(rFirstInnerPointIdx, other.rFirstInnerPointIdx);
  std::swap(rFirstNewPointIdx, other.rFirstNewPointIdx);
  std::swap(rFirstNewLineIdx, other.rFirstNewLineIdx);
  std::swap(rFirstNewPolyIdx, other.rFirstNewPolyIdx);
  fLargePolys.swap(other.fLargePolys);
  std::swap(fPurgePending, other.fPurgePending);
  fNewPoints.swap(other.fNewPoints);
  fNewLines.swap(other.fNewLines);
  fNewPolys.swap(other.fNewPolys);
  fMarkedLines.swap(other.fMarkedLines);
}

// The flag doubles as the test for being listed, so a point marked twice enters fNewPoints once.
void TTopoClass::MarkNewPoint(int32_t point) {
  if (rPoints[point].rNew) return;
  rPoints.W(point).rNew = 1;
  fNewPoints.push_back(point);
}

void TTopoClass::MarkNewLine(int32_t line) {
  if (rLines[line].rNew) return;
  rLines.W(line).rNew = 1;
  fNewLines.push_back(line);
}

void TTopoClass::MarkNewPolygon(int32_t polygon) {
  if (rPolygons[polygon].rNew) return;
  rPolygons.W(polygon).rNew = 1;
  fNewPolys.push_back(polygon);
}

// Works like the new marks, but with a list of its own, so ClearNewFlags leaves these marks alone.
void TTopoClass::MarkDoNotUse(int32_t line) {
  if (rLines[line].rDoNotUse) return;
  rLines.W(line).rDoNotUse = 1;
  fMarkedLines.push_back(line);
}

// Visits only the listed records. The lists are not trimmed when the store shrinks, so an index
// may lie past the end, and the flag is checked before anything is written.
void TTopoClass::ClearNewFlags() {
  for (int32_t i : fNewPoints)
    if (i < rPoints.Count() && rPoints[i].rNew) rPoints.W(i).rNew = 0;
  for (int32_t i : fNewLines)
    if (i < rLines.Count() && rLines[i].rNew) rLines.W(i).rNew = 0;
  for (int32_t i : fNewPolys)
    if (i < rPolygons.Count() && rPolygons[i].rNew) rPolygons.W(i).rNew = 0;
  fNewPoints.clear();
  fNewLines.clear();
  fNewPolys.clear();
}

// The same bounds check as for the new flags: a marked line may be gone by now.
void TTopoClass::ClearDoNotUse() {
  for (int32_t l : fMarkedLines)
    if (l < rLines.Count() && rLines[l].rDoNotUse) rLines.W(l).rDoNotUse = 0;
  fMarkedLines.clear();
}

// The store's name goes into the message so that a handler serving several stores can tell them
// apart. Without a handler the error is dropped.
void TTopoClass::ReportError(int32_t code, const std::vector<TTopoPoint>& points) {
  if (rOnError) rOnError(code, "TTopoClass variable: " + rName, points);
}

void TTopoClass::Progress(int32_t code, double fraction) {
  if (rOnProgress) rOnProgress(code, fraction);
}

// --- the polygons' lists ---

void TTopoClass::PolyAddLine(int32_t poly, int32_t line) {
  // fUse counts the entries of the line in polygon lists. The line's own rPolygonIdList is not
  // touched here; the caller keeps that side, as ReadInput does.
  rPolygons.W(poly).rLineIdList.Add(line, true);
  ++rLines.W(line).fUse;
  LineCountChanged(poly);
  if (fObserver) fObserver->PolyLineAdded(poly, line);
}

void TTopoClass::PolyInsertLine(int32_t poly, int32_t pos, int32_t line) {
  rPolygons.W(poly).rLineIdList.Insert(pos, line);
  ++rLines.W(line).fUse;
  LineCountChanged(poly);
  if (fObserver) fObserver->PolyLineAdded(poly, line);
}

void TTopoClass::PolyDeleteLine(int32_t poly, int32_t pos) {
  // The id is read before the deletion, because the count and the observer still need it
  // afterwards.
  const int32_t line = rPolygons[poly].rLineIdList.Item(pos);
  rPolygons.W(poly).rLineIdList.Delete(pos);
  --rLines.W(line).fUse;
  LineCountChanged(poly);
  if (fObserver) fObserver->PolyLineRemoved(poly, line);
}

// Replaces one line by another, so the number of lines stays the same and LineCountChanged is not
// needed. Setting the same line again leaves its count as it was, one down and one up.
void TTopoClass::PolySetLine(int32_t poly, int32_t pos, int32_t line) {
  const int32_t old = rPolygons[poly].rLineIdList.Item(pos);
  rPolygons.W(poly).rLineIdList[pos] = line;
  --rLines.W(old).fUse;
  ++rLines.W(line).fUse;
  if (fObserver) {
    fObserver->PolyLineRemoved(poly, old);
    fObserver->PolyLineAdded(poly, line);
  }
}

void TTopoClass::PolyClearLines(int32_t poly) {
  const auto& lines = rPolygons[poly].rLineIdList;
  if (lines.Count() == 0) return;
  // The entries are still in the list while the observer hears of their removal, unlike in
  // PolyDeleteLine, where the entry has gone by then.
  for (int32_t i = 0; i < lines.Count(); ++i) {
    --rLines.W(lines[i]).fUse;
    if (fObserver) fObserver->PolyLineRemoved(poly, lines[i]);
  }
  rPolygons.W(poly).rLineIdList.Clear();
  LineCountChanged(poly);
}

// Large means more than three lines, that is, not yet a triangle. fLarge repeats membership of the
// set, so the set is touched only on a crossing: 3 to 4 lines inserts, 4 to 5 does nothing, 4 to 3
// erases.
void TTopoClass::LineCountChanged(int32_t poly) {
  const bool large = rPolygons[poly].rLineIdList.Count() > 3;
  if (large == (rPolygons[poly].fLarge != 0)) return;
  rPolygons.W(poly).fLarge = large ? 1 : 0;
  if (large)
    fLargePolys.insert(poly);
  else
    fLargePolys.erase(poly);
}

// Takes polygons without lines out of the lines' polygon lists, in one pass for however many were
// emptied. The points' polygon lists are not changed here.
void TTopoClass::PurgeEmptyReferences() {
  if (!fPurgePending) return;
  fPurgePending = false;
  // One look at each polygon up front makes the test for a reference a single lookup.
  std::vector<char> empty(static_cast<size_t>(rPolygons.Count()), 0);
  for (int32_t k = 0; k < rPolygons.Count(); ++k) empty[static_cast<size_t>(k)] = rPolygons[k].rLineIdList.Count() == 0;
  for (int32_t l = 0; l < rLines.Count(); ++l) {
    const auto& pl = rLines[l].rPolygonIdList;
    bool has = false;
    // Lines are first only read, and written just when they hold such a reference. Ids outside the
    // polygon list are left as they are.
    for (int32_t i = 0; i < pl.Count() && !has; ++i)
      has = pl[i] >= 0 && pl[i] < rPolygons.Count() && empty[static_cast<size_t>(pl[i])];
    if (has) {
      auto& w = rLines.W(l).rPolygonIdList;
      // Running backwards keeps the positions still to be visited valid after a deletion.
      for (int32_t i = w.Count() - 1; i >= 0; --i)
        if (w[i] >= 0 && w[i] < rPolygons.Count() && empty[static_cast<size_t>(w[i])]) w.Delete(i);
    }
    if ((l + 1) % 2048 == 0) TopoProcessMessages();
  }
}

// Points carry no use count and do not make a polygon large, so the point methods have only the
// observer to inform.
void TTopoClass::PolyAddPoint(int32_t poly, int32_t point) {
  rPolygons.W(poly).rPointIdList.Add(point, true);
  if (fObserver) fObserver->PolyPointAdded(poly, point);
}

void TTopoClass::PolyInsertPoint(int32_t poly, int32_t pos, int32_t point) {
  rPolygons.W(poly).rPointIdList.Insert(pos, point);
  if (fObserver) fObserver->PolyPointAdded(poly, point);
}

void TTopoClass::PolyDeletePoint(int32_t poly, int32_t pos) {
  const int32_t point = rPolygons[poly].rPointIdList.Item(pos);
  rPolygons.W(poly).rPointIdList.Delete(pos);
  if (fObserver) fObserver->PolyPointRemoved(poly, point);
}

// The old point is fetched before it is overwritten; the observer then hears the removal first and
// the addition second.
void TTopoClass::PolySetPoint(int32_t poly, int32_t pos, int32_t point) {
  const int32_t old = rPolygons[poly].rPointIdList.Item(pos);
  rPolygons.W(poly).rPointIdList[pos] = point;
  if (fObserver) {
    fObserver->PolyPointRemoved(poly, old);
    fObserver->PolyPointAdded(poly, point);
  }
}

void TTopoClass::PolyClearPoints(int32_t poly) {
  const auto& points = rPolygons[poly].rPointIdList;
  if (points.Count() == 0) return;
  // The observer is told first, while the list can still be read.
  if (fObserver)
    for (int32_t i = 0; i < points.Count(); ++i) fObserver->PolyPointRemoved(poly, points[i]);
  rPolygons.W(poly).rPointIdList.Clear();
}

// Rebuilds what is derived from the records: use counts, large polygons and the lists of flagged
// records. A line listed by two polygons gets 2. The observer is not told.
void TTopoClass::RecountLineUse() {
  std::vector<int32_t> use(static_cast<size_t>(rLines.Count()), 0);
  for (int32_t p = 0; p < rPolygons.Count(); ++p) {
    const auto& lines = rPolygons[p].rLineIdList;
    for (int32_t i = 0; i < lines.Count(); ++i)
      if (lines[i] >= 0 && lines[i] < rLines.Count()) ++use[static_cast<size_t>(lines[i])];
  }
  // Only records whose stored value differs are written.
  for (int32_t l = 0; l < rLines.Count(); ++l)
    if (rLines[l].fUse != use[static_cast<size_t>(l)]) rLines.W(l).fUse = use[static_cast<size_t>(l)];
  fLargePolys.clear();
  for (int32_t p = 0; p < rPolygons.Count(); ++p) {
    const bool large = rPolygons[p].rLineIdList.Count() > 3;
    if (large != (rPolygons[p].fLarge != 0)) rPolygons.W(p).fLarge = large ? 1 : 0;
    if (large) fLargePolys.insert(p);
  }
  // The flags in the records are the authority here; the index lists are made anew from them, in
  // ascending order.
  fNewPoints.clear();
  fNewLines.clear();
  fNewPolys.clear();
  fMarkedLines.clear();
  for (int32_t i = 0; i < rPoints.Count(); ++i)
    if (rPoints[i].rNew) fNewPoints.push_back(i);
  for (int32_t i = 0; i < rLines.Count(); ++i) {
    if (rLines[i].rNew) fNewLines.push_back(i);
    if (rLines[i].rDoNotUse) fMarkedLines.push_back(i);
  }
  for (int32_t i = 0; i < rPolygons.Count(); ++i)
    if (rPolygons[i].rNew) fNewPolys.push_back(i);
}

// --- the input file ---

std::string ReadWholeFile(std::istream& in, const std::string& fileName) {
  std::string text;
  // The size is found by seeking to the end and back, so that the bulk of the file is read in one
  // piece.
  const std::streampos start = in.tellg();
  in.seekg(0, std::ios::end);
  const std::streampos end = in.tellg();
  in.seekg(start);
  if (start >= 0 && end >= start) {
    text.resize(static_cast<size_t>(end - start));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A read that came up short leaves only the bytes that really arrived.
    text.resize(static_cast<size_t>(in.gcount()));
  }
  // A file whose size is not known, or that has grown, is read on.
  char buf[65536];
  // After an exact read the stream is still good: one more read delivers nothing, sets the end of
  // file and ends the loop.
  while (in) {
    in.read(buf, sizeof buf);
    text.append(buf, static_cast<size_t>(in.gcount()));
  }
  // Reaching the end also sets the fail bit, so only the bad bit tells of a real read error.
  if (in.bad()) throw EMesherFileError("Cannot read file " + fileName);
  return text;
}

namespace {

// Free-format numbers as the mesher's input gives them; anything else, and a
// file that ends early, is refused with the file's name and line.
class TInputReader {
 public:
  TInputReader(std::string text, std::string fileName) : fText(std::move(text)), fName(std::move(fileName)) {}

  // Takes a whole token as a count from 0 to INT32_MAX. The wider type lets a value just above the
  // limit be parsed and then refused by the range test.
  int32_t ReadCount() {
    const std::string token = NextToken();
    int64_t v = 0;
    // from_chars takes no leading plus, so it is stepped over. It also stops quietly at the first
    // foreign character, hence the test of r.ptr: "5x" and "5.0" are refused.
    auto r = std::from_chars(token.data() + (token[0] == '+' ? 1 : 0), token.data() + token.size(), v);
    if (r.ec != std::errc() || r.ptr != token.data() + token.size() || v < 0 || v > INT32_MAX)
      Fail("invalid count \"" + token + "\"");
    return static_cast<int32_t>(v);
  }

  double ReadReal() {
    const std::string token = NextToken();
    double v = 0;
    const char* b = token.data() + (token[0] == '+' ? 1 : 0);
    auto r = std::from_chars(b, token.data() + token.size(), v);
    // from_chars also accepts words such as "inf" and "nan". The test of the first character
    // refuses them, and isfinite catches "-inf", which begins with a permitted sign.
    if (r.ec != std::errc() || r.ptr != token.data() + token.size() || !std::isfinite(v) ||
        (*b != '-' && *b != '.' && (*b < '0' || *b > '9')))
      Fail("invalid number \"" + token + "\"");
    return v;
  }

  // Drops the rest of the line, so text after the expected numbers is ignored. A last line without
  // a line end stops at the end of the text.
  void SkipLine() {
    while (fPos < fText.size() && fText[fPos] != '\n') ++fPos;
    if (fPos < fText.size()) {
      ++fPos;
      ++fLine;
    }
  }

  // Returns the line without its line feed; a carriage return before it stays in the string and is
  // left to the caller.
  std::string ReadLine() {
    const size_t start = fPos;
    while (fPos < fText.size() && fText[fPos] != '\n') ++fPos;
    std::string line = fText.substr(start, fPos - start);
    SkipLine();
    return line;
  }

  bool Eof() const { return fPos >= fText.size(); }

 private:
  // Returns a token of at least one character, so callers may look at token[0]. It crosses line
  // ends in search of one and counts them, but stops right behind the token, which lets SkipLine
  // finish that same line.
  std::string NextToken() {
    // The cast keeps bytes above 127 from turning negative and passing for blanks.
    while (fPos < fText.size() && static_cast<unsigned char>(fText[fPos]) <= ' ') {
      if (fText[fPos] == '\n') ++fLine;
      ++fPos;
    }
    if (fPos >= fText.size()) Fail("the file ends where a number is expected");
    const size_t start = fPos;
    while (fPos < fText.size() && static_cast<unsigned char>(fText[fPos]) > ' ') ++fPos;
    return fText.substr(start, fPos - start);
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw EMesherFileError("Mesher input " + fName + ", line " + std::to_string(fLine) + ": " + what);
  }

  std::string fText;
  std::string fName;
  size_t fPos = 0;
  int32_t fLine = 1;
};

std::string LoadFile(const std::string& fileName) {
  // Binary mode keeps line ends as they are, which both the dumps and the size measured by seeking
  // rely on.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EMesherFileError("Cannot open file " + fileName);
  return ReadWholeFile(in, fileName);
}

void SaveFile(const std::string& fileName, const std::string& data) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EMesherFileError("Cannot create file " + fileName);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closing flushes what is still buffered, so the test after it also catches a write that fails
  // only then.
  out.close();
  if (!out) throw EMesherFileError("Cannot write file " + fileName);
}

}  // namespace

// Reads polygons, one point to a line, then optional single points. A file starting with 4 holds
// one polygon of four points; one starting with 0 gives the number of polygons on the next line,
// and each polygon then brings its own count.
void TTopoClass::ReadInput(const std::string& fileName) {
  Clear();
  TInputReader in(LoadFile(fileName), fileName);
  int32_t polygons = 1;
  int32_t first = in.ReadCount();
  if (first == 0) {
    in.SkipLine();
    polygons = in.ReadCount();
    in.SkipLine();
    // -1 says that no count is at hand and the loop has to read one for each polygon.
    first = -1;
  }
  for (int32_t i = 0; i < polygons; ++i) {
    int32_t n = first;
    if (n < 0) n = in.ReadCount();
    first = -1;
    in.SkipLine();
    const int32_t poly = rPolygons.AddEmpty();
    const int32_t firstPoint = rPoints.Count();
    const int32_t firstLine = rLines.Count();
    for (int32_t j = 0; j < n; ++j) {
      TTopoPointRec pt;
      pt.X = in.ReadReal();
      pt.Y = in.ReadReal();
      in.SkipLine();
      pt.rPolygonIdList.Add(poly, true);
      const int32_t p = rPoints.AddEmpty();
      rPoints.W(p) = std::move(pt);
      const int32_t l = rLines.AddEmpty();
      TTopoLineRec& line = rLines.W(l);
      line.rP1id = p;
      // The points of a polygon are consecutive, so the next one will be p + 1, and the last line
      // closes to the first point. Four points from 10 on give 10-11, 11-12, 12-13 and 13-10.
      line.rP2id = j + 1 < n ? p + 1 : firstPoint;
      line.rPolygonIdList.Add(poly, true);
      PolyAddLine(poly, l);
      PolyAddPoint(poly, p);
    }
    // The points learn of their lines in a second pass, because a line's end point does not exist
    // yet when the line is made.
    for (int32_t l = firstLine; l < rLines.Count(); ++l) {
      const TTopoLineRec& line = rLines[l];
      rPoints.W(line.rP1id).rLineIdList.Add(l, true);
      rPoints.W(line.rP2id).rLineIdList.Add(l, true);
    }
  }
  // Points below this index belong to input polygons; the single points start here.
  rFirstInnerPointIdx = rPoints.Count();
  if (!in.Eof()) {
    const std::string countLine = in.ReadLine();
    int32_t singles = 0;
    std::string t = countLine;
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.pop_back();
    size_t b = 0;
    while (b < t.size() && static_cast<unsigned char>(t[b]) <= ' ') ++b;
    auto r = std::from_chars(t.data() + b, t.data() + t.size(), singles);
    // Unlike a bad polygon count, a line that is no plain count is not an error: it means that
    // there are no single points.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || b == t.size() || singles < 0) singles = 0;
    for (int32_t s = 0; s < singles; ++s) {
      TTopoPointRec pt;
      pt.X = in.ReadReal();
      pt.Y = in.ReadReal();
      in.SkipLine();
      const int32_t p = rPoints.AddEmpty();
      rPoints.W(p) = std::move(pt);
    }
  }
  // These marks separate the input from what is added later. They must be set before duplicates
  // are dropped, since that step lowers the point mark.
  rFirstNewPointIdx = rPoints.Count();
  rFirstNewLineIdx = rLines.Count();
  rFirstNewPolyIdx = rPolygons.Count();
  DropDuplicateSinglePoints();
}

// Removes single points that coincide with a polygon's point; single points are not compared with
// one another. No line or polygon refers to a single point yet, so no index needs renumbering.
void TTopoClass::DropDuplicateSinglePoints() {
  int32_t i = rFirstInnerPointIdx;
  while (i < rFirstNewPointIdx) {
    bool duplicate = false;
    for (int32_t b = 0; b < rFirstInnerPointIdx && !duplicate; ++b)
      duplicate = TopoMath::SamePoint(Pt(i), Pt(b));
    if (duplicate) {
      // The next point moves into place i, so i stays and the end of the range comes down by one.
      rPoints.Delete(i);
      --rFirstNewPointIdx;
    } else {
      ++i;
    }
  }
}

// --- dumps ---

namespace {

// The order has to match the values in WriteText and head in ReadText, which takes these entries
// by position without comparing the keys.
const char* const kSelfKeys[] = {"rFirstInnerPointIdx=", "rFirstNewPointIdx=", "rFirstNewLineIdx=",
                                 "rFirstNewPolyIdx=",    "rPoints.Count=",     "rLines.Count=",
                                 "rPolygons.Count="};

// Fifteen significant digits may lose the last bits of a double. The binary dump keeps all eight
// bytes.
std::string RealText(double v) { return FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0); }

// Numbers are appended in the machine's own byte order, without padding or field names, so the
// order of the calls is the format.
class TBinWriter {
 public:
  void Mark(const char* m) { fData.append(m, std::strlen(m)); }
  void Int(int32_t v) { fData.append(reinterpret_cast<const char*>(&v), 4); }
  void Real(double v) { fData.append(reinterpret_cast<const char*>(&v), 8); }
  void Byte(uint8_t v) { fData.push_back(static_cast<char>(v)); }
  // Writes the number of ids and then the ids, the layout that TBinReader's List expects.
  template <class L>
  void List(const L& l) {
    Int(l.Count());
    for (int32_t i = 0; i < l.Count(); ++i) Int(l[i]);
  }
  std::string fData;
};

class TBinReader {
 public:
  TBinReader(std::string data, std::string name) : fData(std::move(data)), fName(std::move(name)) {}
  // Moves on past the mark's length even when it does not match, leaving the caller to decide. A
  // file too short for the mark raises an error instead.
  bool Mark(const char* m) {
    const size_t n = std::strlen(m);
    Need(n);
    const bool same = fData.compare(fPos, n, m) == 0;
    fPos += n;
    return same;
  }
  int32_t Int() {
    Need(4);
    int32_t v;
    std::memcpy(&v, fData.data() + fPos, 4);
    fPos += 4;
    return v;
  }
  double Real() {
    Need(8);
    double v;
    std::memcpy(&v, fData.data() + fPos, 8);
    fPos += 8;
    return v;
  }
  uint8_t Byte() {
    Need(1);
    return static_cast<uint8_t>(fData[fPos++]);
  }
  // A count that the rest of the file cannot hold is damage, not a request.
  int32_t Count(size_t bytesEach) {
    const int32_t n = Int();
    // The sign is tested before the cast to an unsigned type. A count of 1000 ids with 100 bytes
    // left needs 4000 and is refused before any memory is reserved.
    if (n < 0 || static_cast<size_t>(n) * bytesEach > fData.size() - fPos)
      throw EMesherFileError("Damaged topology dump " + fName);
    return n;
  }
  template <class L>
  void List(L& l) {
    const int32_t n = Count(4);
    l.Reset();
    l.Reserve(n);
    for (int32_t i = 0; i < n; ++i) l.Add(Int(), true);
  }

 private:
  void Need(size_t n) {
    // fPos does not pass the size, so the subtraction cannot wrap around, whereas adding n to fPos
    // might.
    if (fData.size() - fPos < n) throw EMesherFileError("Read beyond end of file " + fName);
  }
  std::string fData;
  std::string fName;
  size_t fPos = 0;
};

}  // namespace

// Builds the whole text in memory and saves it in one go. ReadText finds a section by its heading
// but the fields by their distance from it, so the order of fields must change in both.
void TTopoClass::WriteText(const std::string& fileName, int32_t stage) {
  PurgeEmptyReferences();
  const int32_t code = 10 + stage;
  Progress(code, 0);
  // At least 1, so that an empty store does not divide by zero.
  const double total = std::max(1, rPoints.Count() + rLines.Count() + rPolygons.Count());
  int32_t done = 0;
  auto step = [&]() {
    // Reporting on every 256th record keeps the cost of progress and window messages low.
    if (++done % 256 == 0) {
      Progress(code, done / total);
      TopoProcessMessages();
    }
  };
  std::string s;
  auto line = [&s](const std::string& t) { s += t + "\r\n"; };
  line("[Self]");
  const int32_t values[] = {rFirstInnerPointIdx, rFirstNewPointIdx, rFirstNewLineIdx, rFirstNewPolyIdx,
                            rPoints.Count(),     rLines.Count(),    rPolygons.Count()};
  for (int k = 0; k < 7; ++k) line(kSelfKeys[k] + std::to_string(values[k]));
  line("");
  for (int32_t i = 0; i < rPoints.Count(); ++i) {
    const TTopoPointRec& p = rPoints[i];
    line("");
    line("[Point #" + std::to_string(i) + "]");
    line("X=" + RealText(p.X));
    line("Y=" + RealText(p.Y));
    line("rLineIdList=" + p.rLineIdList.ToText(true));
    line("rPolygonIdList=" + p.rPolygonIdList.ToText(true));
    line("rNew=" + std::to_string(p.rNew ? 1 : 0));
    step();
  }
  for (int32_t i = 0; i < rLines.Count(); ++i) {
    const TTopoLineRec& l = rLines[i];
    line("");
    line("[Line #" + std::to_string(i) + "]");
    line("rP1id=" + std::to_string(l.rP1id));
    line("rP2id=" + std::to_string(l.rP2id));
    line("rPolygonIdList=" + l.rPolygonIdList.ToText(true));
    line("rNew=" + std::to_string(l.rNew ? 1 : 0));
    line("rDoNotUse=" + std::to_string(l.rDoNotUse ? 1 : 0));
    step();
  }
  for (int32_t i = 0; i < rPolygons.Count(); ++i) {
    const TTopoPolygonRec& p = rPolygons[i];
    // Area and box are cached values; their flags go with them, so the reader restores whether
    // they were valid.
    const TTopoPolyCache& c = rPolygons.Cache(i);
    line("");
    line("[Polygon #" + std::to_string(i) + "]");
    line("rPointIdList=" + p.rPointIdList.ToText(true));
    line("rLineIdList=" + p.rLineIdList.ToText(true));
    line("rNew=" + std::to_string(p.rNew ? 1 : 0));
    line(std::string("fBooleanList.Item=") + (c.areaValid ? "1" : "0"));
    line(std::string("fMinMaxBooleanList.Item=") + (c.boxValid ? "1" : "0"));
    line("fDoubleList.Item=" + RealText(c.area));
    line("fMinMaxList.rMin.X=" + RealText(c.rMin.X));
    line("fMinMaxList.rMin.Y=" + RealText(c.rMin.Y));
    line("fMinMaxList.rMax.X=" + RealText(c.rMax.X));
    line("fMinMaxList.rMax.Y=" + RealText(c.rMax.Y));
    step();
  }
  SaveFile(fileName, s);
  Progress(code, 1);
}

// Restores a store from WriteText's output. The old contents are dropped before the file is
// opened, so they are gone even if reading fails.
void TTopoClass::ReadText(const std::string& fileName, int32_t stage) {
  Clear();
  const int32_t code = 10 + stage;
  Progress(code, 0);
  std::vector<std::string> lines;
  {
    std::istringstream in(LoadFile(fileName));
    std::string l;
    while (std::getline(in, l)) {
      // getline cuts at the line feed and leaves the carriage return of the pair.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
  }
  std::unordered_map<std::string, size_t> sections;
  // Headings are indexed once, so records may stand in any order. emplace keeps the first of two
  // equal headings.
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty() && lines[i][0] == '[') sections.emplace(lines[i], i);
  auto valueAt = [&](size_t i) -> std::string {
    if (i >= lines.size()) throw EMesherFileError("Damaged topology dump " + fileName);
    const size_t eq = lines[i].find('=');
    return eq == std::string::npos ? std::string() : lines[i].substr(eq + 1);
  };
  auto intAt = [&](size_t i) -> int32_t {
    const std::string v = valueAt(i);
    int32_t n = 0;
    // A missing or empty value reads as 0, while text that is not entirely a number is an error.
    if (v.empty()) return 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size())
      throw EMesherFileError("Damaged topology dump " + fileName + ": \"" + v + "\"");
    return n;
  };
  auto realAt = [&](size_t i) -> double {
    double v = 0;
    if (!TryStrToFloat(valueAt(i), v)) throw EMesherFileError("Damaged topology dump " + fileName);
    return v;
  };
  auto listAt = [&](size_t i, auto& l) {
    // A conversion error is turned into the file error used for other damage, with the file's name
    // added.
    try {
      l.FromText(valueAt(i));
    } catch (const EConvertError& e) {
      throw EMesherFileError("Damaged topology dump " + fileName + ": " + e.Message());
    }
  };
  auto section = [&](const std::string& name) -> size_t {
    auto it = sections.find(name);
    if (it == sections.end()) throw EMesherFileError("Damaged topology dump " + fileName + ": no " + name);
    return it->second;
  };
  const size_t self = section("[Self]");
  int32_t head[7];
  for (int k = 0; k < 7; ++k) head[k] = intAt(self + 1 + static_cast<size_t>(k));
  // Each record takes at least one line, so a count above the number of lines must be damage. It
  // is refused before the loops start.
  for (int k = 4; k < 7; ++k)
    if (head[k] < 0 || static_cast<size_t>(head[k]) > lines.size())
      throw EMesherFileError("Damaged topology dump " + fileName);
  const double total = std::max(1, head[4] + head[5] + head[6]);
  int32_t done = 0;
  auto step = [&]() {
    if (++done % 256 == 0) {
      Progress(code, done / total);
      TopoProcessMessages();
    }
  };
  for (int32_t i = 0; i < head[4]; ++i) {
    const size_t s = section("[Point #" + std::to_string(i) + "]");
    TTopoPointRec p;
    p.X = realAt(s + 1);
    p.Y = realAt(s + 2);
    listAt(s + 3, p.rLineIdList);
    listAt(s + 4, p.rPolygonIdList);
    p.rNew = intAt(s + 5) ? 1 : 0;
    rPoints.Add(p);
    step();
  }
  for (int32_t i = 0; i < head[5]; ++i) {
    const size_t s = section("[Line #" + std::to_string(i) + "]");
    TTopoLineRec l;
    l.rP1id = intAt(s + 1);
    l.rP2id = intAt(s + 2);
    listAt(s + 3, l.rPolygonIdList);
    l.rNew = intAt(s + 4) ? 1 : 0;
    l.rDoNotUse = intAt(s + 5) ? 1 : 0;
    rLines.Add(l);
    step();
  }
  for (int32_t i = 0; i < head[6]; ++i) {
    const size_t s = section("[Polygon #" + std::to_string(i) + "]");
    TTopoPolygonRec p;
    listAt(s + 1, p.rPointIdList);
    listAt(s + 2, p.rLineIdList);
    p.rNew = intAt(s + 3) ? 1 : 0;
    const bool areaValid = intAt(s + 4) != 0;
    const bool boxValid = intAt(s + 5) != 0;
    const double area = realAt(s + 6);
    const TTopoPoint mn{realAt(s + 7), realAt(s + 8)}, mx{realAt(s + 9), realAt(s + 10)};
    // Put stores the record together with its cached area and box, as read.
    const int32_t k = rPolygons.AddEmpty();
    rPolygons.Put(k, p, areaValid, mn, mx, boxValid, area);
    step();
  }
  rFirstInnerPointIdx = head[0];
  rFirstNewPointIdx = head[1];
  rFirstNewLineIdx = head[2];
  rFirstNewPolyIdx = head[3];
  // Use counts, fLarge and the index lists are not in the dump and have to be derived from the
  // records.
  RecountLineUse();
  Progress(code, 1);
}

// Holds the same data as the text dump, without names. Every write here has its counterpart at the
// same place in ReadBinary, and the two must change together.
void TTopoClass::WriteBinary(const std::string& fileName, int32_t stage) {
  PurgeEmptyReferences();
  const int32_t code = 10 + stage;
  Progress(code, 0);
  const double total = std::max(1, rPoints.Count() + rLines.Count() + rPolygons.Count());
  int32_t done = 0;
  auto step = [&]() {
    if (++done % 256 == 0) {
      Progress(code, done / total);
      TopoProcessMessages();
    }
  };
  TBinWriter w;
  // The marks let the reader notice that it has lost its place at the start of a section.
  w.Mark("TOPODATA");
  for (int32_t v : {rFirstInnerPointIdx, rFirstNewPointIdx, rFirstNewLineIdx, rFirstNewPolyIdx, rPoints.Count(),
                    rLines.Count(), rPolygons.Count()})
    w.Int(v);
  w.Mark("POINTS");
  for (int32_t i = 0; i < rPoints.Count(); ++i) {
    const TTopoPointRec& p = rPoints[i];
    w.Real(p.X);
    w.Real(p.Y);
    w.List(p.rLineIdList);
    w.List(p.rPolygonIdList);
    w.Byte(p.rNew);
    step();
  }
  w.Mark("LINES");
  for (int32_t i = 0; i < rLines.Count(); ++i) {
    const TTopoLineRec& l = rLines[i];
    w.Int(l.rP1id);
    w.Int(l.rP2id);
    w.List(l.rPolygonIdList);
    w.Byte(l.rNew);
    w.Byte(l.rDoNotUse);
    step();
  }
  w.Mark("POLYGONS");
  for (int32_t i = 0; i < rPolygons.Count(); ++i) {
    const TTopoPolygonRec& p = rPolygons[i];
    const TTopoPolyCache& c = rPolygons.Cache(i);
    w.List(p.rPointIdList);
    w.List(p.rLineIdList);
    w.Byte(p.rNew);
    w.Byte(c.areaValid ? 1 : 0);
    w.Byte(c.boxValid ? 1 : 0);
    w.Real(c.area);
    w.Real(c.rMin.X);
    w.Real(c.rMin.Y);
    w.Real(c.rMax.X);
    w.Real(c.rMax.Y);
    step();
  }
  w.Mark("EOF");
  SaveFile(fileName, w.fData);
  Progress(code, 1);
}

// A mark that does not match ends the reading quietly with an empty store and without the final
// progress report, while a file that is too short or has impossible counts raises an error.
void TTopoClass::ReadBinary(const std::string& fileName, int32_t stage) {
  Clear();
  const int32_t code = 10 + stage;
  Progress(code, 0);
  TBinReader r(LoadFile(fileName), fileName);
  if (!r.Mark("TOPODATA")) return;
  int32_t head[7];
  for (int32_t& v : head) v = r.Int();
  if (head[4] < 0 || head[5] < 0 || head[6] < 0) throw EMesherFileError("Damaged topology dump " + fileName);
  // The counts are added as doubles, because three large ones could overflow an int32_t.
  const double total = std::max(1.0, static_cast<double>(head[4]) + head[5] + head[6]);
  int32_t done = 0;
  auto step = [&]() {
    if (++done % 256 == 0) {
      Progress(code, done / total);
      TopoProcessMessages();
    }
  };
  if (!r.Mark("POINTS")) {
    Clear();
    return;
  }
  for (int32_t i = 0; i < head[4]; ++i) {
    TTopoPointRec p;
    p.X = r.Real();
    p.Y = r.Real();
    r.List(p.rLineIdList);
    r.List(p.rPolygonIdList);
    p.rNew = r.Byte();
    rPoints.W(rPoints.AddEmpty()) = std::move(p);
    step();
  }
  if (!r.Mark("LINES")) {
    // The points read so far are dropped, so that no half-filled store is left behind.
    Clear();
    return;
  }
  for (int32_t i = 0; i < head[5]; ++i) {
    TTopoLineRec l;
    l.rP1id = r.Int();
    l.rP2id = r.Int();
    r.List(l.rPolygonIdList);
    l.rNew = r.Byte();
    l.rDoNotUse = r.Byte();
    rLines.W(rLines.AddEmpty()) = std::move(l);
    step();
  }
  if (!r.Mark("POLYGONS")) {
    Clear();
    return;
  }
  for (int32_t i = 0; i < head[6]; ++i) {
    TTopoPolygonRec p;
    r.List(p.rPointIdList);
    r.List(p.rLineIdList);
    p.rNew = r.Byte();
    // The two flags come before area and box in the file but are passed to Put in another order,
    // so they are held in locals first.
    const bool areaValid = r.Byte() != 0;
    const bool boxValid = r.Byte() != 0;
    const double area = r.Real();
    TTopoPoint mn, mx;
    mn.X = r.Real();
    mn.Y = r.Real();
    mx.X = r.Real();
    mx.Y = r.Real();
    const int32_t k = rPolygons.AddEmpty();
    rPolygons.Put(k, p, areaValid, mn, mx, boxValid, area);
    step();
  }
  // The marks are set only after all records are in; until then they keep the zeros from Clear.
  rFirstInnerPointIdx = head[0];
  rFirstNewPointIdx = head[1];
  rFirstNewLineIdx = head[2];
  rFirstNewPolyIdx = head[3];
  RecountLineUse();
  Progress(code, 1);
}
