/*
 * Converts id lists to and from text, does the checked reading, adding, replacing and searching of
 * the point, line and polygon lists, and paces the handling of window messages. A change to an
 * existing record goes through Write, which first clones a chunk that another copy of the list
 * still shares, so the other copy keeps its old record. A bad index ends in RaiseIndexError, which
 * tells the error handler, if one is set, and then throws the exception type of that list.
 */
#include "mesher/TopoLists.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <charconv>

#include "mesher/MesherErrors.h"

TTopoMessagesProc TopoProcessMessagesProc = nullptr;

bool TopoMessagesDue() {
  using Clock = std::chrono::steady_clock;
  thread_local Clock::time_point last;
  const Clock::time_point now = Clock::now();
  if (now - last < std::chrono::milliseconds(5)) return false;
  // Moved only when the answer is true: after a look at 0 ms, asks at 3 and 4 ms leave it at 0 and
  // the ask at 5 ms succeeds. Moved at every ask, frequent callers would never reach the 5 ms.
  last = now;
  return true;
}

void TopoProcessMessagesWhenDue() {
  if (TopoMessagesDue() && TopoProcessMessagesProc) TopoProcessMessagesProc();
}


namespace {

template <class E>
[[noreturn]] void RaiseIndexError(const TTopoErrorEvent* onError, const char* format, int32_t index) {
  char message[96];
  std::snprintf(message, sizeof message, format, index);
  // The handler runs before the throw and gets the bare message; only the exception's text carries
  // the prefix.
  if (onError && *onError) (*onError)(-1, message, {});
  char where[40];
  std::snprintf(where, sizeof where, "Exception at $%8.8x: ", 0u);
  throw E(std::string(where) + message);
}

// The cast keeps bytes from 128 up from comparing as negative, and so as blanks, where char is
// signed.
std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

// --- id lists ---

void RaiseIntegerListIndexError(const TTopoErrorEvent* onError, int32_t index) {
  RaiseIndexError<ETopoIntegerListError>(onError, "IntegerList index out of bounds (%d)", index);
}

// Items 5 and 7 give "5,7", or "2: 5,7" with the count.
std::string IdListText(const int32_t* items, int32_t count, bool withCount) {
  std::string s;
  if (withCount) s = std::to_string(count) + ": ";
  for (int32_t i = 0; i < count; ++i) {
    if (i) s += ',';
    s += std::to_string(items[i]);
  }
  return s;
}

std::vector<int32_t> IdListFromText(const std::string& text) {
  std::vector<int32_t> items;
  std::string rest = text;
  const size_t colon = rest.find(':');
  // The count before the colon is dropped without being compared with the number of items.
  if (colon != std::string::npos) rest = rest.substr(colon + 1);
  size_t start = 0;
  // The last piece ends at rest.size(), which sets start one past it and ends the loop. Empty
  // pieces are skipped, so "5,,7" gives 5 and 7.
  while (start <= rest.size()) {
    size_t comma = rest.find(',', start);
    if (comma == std::string::npos) comma = rest.size();
    const std::string piece = Trimmed(rest.substr(start, comma - start));
    if (!piece.empty()) {
      int32_t v = 0;
      auto r = std::from_chars(piece.data(), piece.data() + piece.size(), v);
      // from_chars stops quietly at the first character it cannot use, so "12x" is caught by the
      // pointer and a number too large for 32 bits by the error code.
      if (r.ec != std::errc() || r.ptr != piece.data() + piece.size())
        throw EConvertError("'" + piece + "' is not a valid integer value");
      items.push_back(v);
    }
    start = comma + 1;
  }
  return items;
}

// --- point, line and polygon lists ---

void TTopoPointList::IndexError(int32_t index) const {
  RaiseIndexError<ETopoPointListError>(fOnError, "PointList index out of bounds (%d)", index);
}

const TTopoPointRec& TTopoPointList::Item(int32_t i) const {
  if (i < 0 || i >= Count()) IndexError(i);
  return fItems.Get(i);
}

int32_t TTopoPointList::AddEmpty() { return fItems.Append(TTopoPointRec{}); }

int32_t TTopoPointList::Add(const TTopoPointRec& rec) {
  const int32_t i = AddEmpty();
  Put(i, rec);
  return i;
}

void TTopoPointList::Put(int32_t index, const TTopoPointRec& rec) {
  if (index < 0 || index >= Count()) IndexError(index);
  fItems.Write(index) = rec;
}

void TTopoPointList::AppendAll(const TTopoPointList& other) {
  for (int32_t i = 0; i < other.Count(); ++i) fItems.Append(TTopoPointRec(other[i]));
}

// Later records move down one place: after Delete(1) the former record 2 is record 1. Ids stored
// in other records are not renumbered here.
void TTopoPointList::Delete(int32_t index) {
  if (index < 0 || index >= Count()) IndexError(index);
  TCowArray<TTopoPointRec> rest;
  for (int32_t i = 0; i < Count(); ++i)
    if (i != index) rest.Append(TTopoPointRec(fItems.Get(i)));
  fItems = std::move(rest);
}

void TTopoLineList::IndexError(int32_t index) const {
  RaiseIndexError<ETopoLineListError>(fOnError, "LineList index out of bounds (%d)", index);
}

const TTopoLineRec& TTopoLineList::Item(int32_t i) const {
  if (i < 0 || i >= Count()) IndexError(i);
  return fItems.Get(i);
}

int32_t TTopoLineList::AddEmpty() { return fItems.Append(TTopoLineRec{}); }

int32_t TTopoLineList::Add(const TTopoLineRec& rec) {
  const int32_t i = AddEmpty();
  Put(i, rec);
  return i;
}

void TTopoLineList::Put(int32_t index, const TTopoLineRec& rec) {
  if (index < 0 || index >= Count()) IndexError(index);
  fItems.Write(index) = rec;
}

void TTopoLineList::AppendAll(const TTopoLineList& other) {
  for (int32_t i = 0; i < other.Count(); ++i) fItems.Append(TTopoLineRec(other[i]));
}

// Compares the ends in order, so a line from 3 to 7 is not found as (7, 3). The scan is linear and
// returns the first match.
int32_t TTopoLineList::FindLine(int32_t p1, int32_t p2) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TTopoLineRec& l = fItems.Get(i);
    if (l.rP1id == p1 && l.rP2id == p2) return i;
  }
  return -1;
}

void TTopoPolygonList::IndexError(int32_t index) const {
  RaiseIndexError<EPolyListError>(fOnError, "PolyList index out of bounds (%d)", index);
}

const TTopoPolygonRec& TTopoPolygonList::Item(int32_t i) const {
  if (i < 0 || i >= Count()) IndexError(i);
  return fItems.Get(i).rec;
}

void TTopoPolygonList::ClearCache(int32_t i) {
  const TTopoPolyCache& c = fItems.Get(i).cache;
  // Leaving early avoids Write, which would clone a shared chunk just to clear flags that are
  // already clear.
  if (!c.areaValid && !c.boxValid) return;
  TTopoPolyCache& w = fItems.Write(i).cache;
  w.areaValid = false;
  w.boxValid = false;
}

int32_t TTopoPolygonList::AddEmpty() { return fItems.Append(TTopoPolyItem{}); }

int32_t TTopoPolygonList::Add(const TTopoPolygonRec& rec) {
  const int32_t i = AddEmpty();
  // Put's default arguments mark both the area and the box as not valid.
  Put(i, rec);
  return i;
}

void TTopoPolygonList::Put(int32_t index, const TTopoPolygonRec& rec, bool areaValid, TTopoPoint min,
                           TTopoPoint max, bool boxValid, double area) {
  if (index < 0 || index >= Count()) IndexError(index);
  TTopoPolyItem& item = fItems.Write(index);
  item.rec = rec;
  item.cache.areaValid = areaValid;
  item.cache.boxValid = boxValid;
  item.cache.area = area;
  item.cache.rMin = min;
  item.cache.rMax = max;
}

void TTopoPolygonList::AppendAll(const TTopoPolygonList& other) {
  // Copies the whole item, so cached areas and boxes stay valid with their records.
  for (int32_t i = 0; i < other.Count(); ++i) fItems.Append(TTopoPolyItem(other.fItems.Get(i)));
}
