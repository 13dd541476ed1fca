// The mesher's own growable lists: id lists and the point, line and polygon
// lists of its topology store. Records are kept in chunks that stores share
// after a copy and clone only when written, because the mesher copies whole
// stores at every pass while changing only the region at the front.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "mesher/MeshArena.h"
#include "mesher/TopoMath.h"

using TTopoErrorEvent =
    std::function<void(int32_t code, const std::string& text, const std::vector<TTopoPoint>& points)>;
using TTopoProgressEvent = std::function<void(int32_t code, double fraction)>;

// Lets pending window messages run; the program's shell fills it in.
using TTopoMessagesProc = void (*)();
extern TTopoMessagesProc TopoProcessMessagesProc;
// Off on the worker threads of a parallel meshing run: only the GUI thread
// processes messages.
inline thread_local bool TopoMessagesOnThisThread = true;
// The mesher asks at every step and at every point it smooths, tens of
// millions of times in a large mesh, while a look at the window's messages
// costs microseconds: they are processed when a few milliseconds have
// passed since the last time, which keeps the window just as alive.
inline thread_local uint32_t TopoMessagesAsked = 0;
// True when a few milliseconds have passed since the last look at the
// window's messages on this thread, and the look is then counted as done:
// the caller looks at them now.
bool TopoMessagesDue();
void TopoProcessMessagesWhenDue();
inline void TopoProcessMessages() {
  if (TopoProcessMessagesProc && TopoMessagesOnThisThread && (++TopoMessagesAsked & 15) == 0)
    TopoProcessMessagesWhenDue();
}

[[noreturn]] void RaiseIntegerListIndexError(const TTopoErrorEvent* onError, int32_t index);

// A list of ids with room for N of them in place: the records of a store
// hold millions of short lists, which would otherwise each cost an
// allocation and make copying a record expensive.
template <int N>
class TTopoIdList {
 public:
  TTopoIdList() {}
  explicit TTopoIdList(int32_t /*growthStep*/) {}
  TTopoIdList(const TTopoIdList& other) { CopyFrom(other); }
  TTopoIdList(TTopoIdList&& other) noexcept { MoveFrom(other); }
  TTopoIdList& operator=(const TTopoIdList& other) {
    if (this != &other) {
      fCount = 0;
      Reserve(other.fCount);
      std::copy(other.begin(), other.end(), Data());
      fCount = other.fCount;
    }
    return *this;
  }
  TTopoIdList& operator=(TTopoIdList&& other) noexcept {
    if (this != &other) {
      Free();
      MoveFrom(other);
    }
    return *this;
  }
  ~TTopoIdList() { Free(); }

  int32_t Count() const { return fCount; }
  const int32_t* Data() const { return fCap > N ? fHeap : fInline; }
  int32_t* Data() { return fCap > N ? fHeap : fInline; }
  const int32_t* begin() const { return Data(); }
  const int32_t* end() const { return Data() + fCount; }
  int32_t operator[](int32_t i) const { return Data()[i]; }
  int32_t& operator[](int32_t i) { return Data()[i]; }
  int32_t Item(int32_t i) const {
    if (i < 0 || i >= fCount) RaiseIntegerListIndexError(nullptr, i);
    return Data()[i];
  }
  std::vector<int32_t> Items() const { return std::vector<int32_t>(begin(), end()); }

  [[gnu::always_inline]] int32_t Add(int32_t value, bool allowDuplicate) {
    if (!allowDuplicate) {
      const int32_t at = IndexOf(value);
      if (at >= 0) return at;
    }
    if (fCount == fCap) [[unlikely]]
      GrowByOne();
    Data()[fCount] = value;
    return fCount++;
  }
  template <class L>
  void AddList(const L& other, bool allowDuplicates) {
    for (int32_t i = 0; i < other.Count(); ++i) Add(other[i], allowDuplicates);
  }
  void Clear() { fCount = 0; }
  void Reset() {
    Free();
    fCount = 0;
    fCap = N;
  }
  int32_t IndexOf(int32_t value) const {
    const int32_t* d = Data();
    for (int32_t i = 0; i < fCount; ++i)
      if (d[i] == value) return i;
    return -1;
  }
  void Insert(int32_t position, int32_t value) {
    if (position < 0 || position > fCount) RaiseIntegerListIndexError(nullptr, position);
    if (fCount == fCap) [[unlikely]]
      GrowByOne();
    int32_t* d = Data();
    std::memmove(d + position + 1, d + position, sizeof(int32_t) * static_cast<size_t>(fCount - position));
    d[position] = value;
    ++fCount;
  }
  void Delete(int32_t position) {
    if (position < 0 || position >= fCount) RaiseIntegerListIndexError(nullptr, position);
    int32_t* d = Data();
    std::memmove(d + position, d + position + 1, sizeof(int32_t) * static_cast<size_t>(fCount - position - 1));
    --fCount;
  }
  // Removes the first occurrence; false when absent.
  bool Remove(int32_t value) {
    const int32_t at = IndexOf(value);
    if (at < 0) return false;
    Delete(at);
    return true;
  }
  // The list Add(value, allowDuplicate) and then Remove(gone) leave, for a
  // value other than gone, made in one sweep and without growing the room
  // when gone was held.
  void RemoveThenAdd(int32_t gone, int32_t value, bool allowDuplicate) {
    int32_t* d = Data();
    int32_t at = 0;
    while (at < fCount && d[at] != gone) ++at;
    if (at < fCount) {
      for (int32_t i = at + 1; i < fCount; ++i) d[i - 1] = d[i];
      --fCount;
    }
    Add(value, allowDuplicate);
  }
  // Add(value, true) and then Remove(value): the first occurrence of value
  // moves to the end; a list without it stays as it is.
  void MoveToEnd(int32_t value) {
    int32_t* d = Data();
    int32_t at = 0;
    while (at < fCount && d[at] != value) ++at;
    if (at >= fCount) return;
    for (int32_t i = at + 1; i < fCount; ++i) d[i - 1] = d[i];
    d[fCount - 1] = value;
  }
  void Reserve(int32_t n) {
    if (n <= fCap) return;
    const int32_t cap = std::max(n, std::max(2 * fCap, 8));
    int32_t* heap = static_cast<int32_t*>(MeshArena::Allocate(sizeof(int32_t) * static_cast<size_t>(cap)));
    std::copy(begin(), end(), heap);
    Free();
    fHeap = heap;
    fCap = cap;
  }
  std::string ToText(bool withCount) const;
  void FromText(const std::string& text);

 private:
  // Out of line, so that adding to a list with room stays a few
  // instructions wherever it is called.
  [[gnu::noinline]] void GrowByOne() { Reserve(fCount + 1); }
  void Free() {
    if (fCap > N) MeshArena::Free(fHeap, sizeof(int32_t) * static_cast<size_t>(fCap));
  }
  void CopyFrom(const TTopoIdList& other) {
    Reserve(other.fCount);
    std::copy(other.begin(), other.end(), Data());
    fCount = other.fCount;
  }
  void MoveFrom(TTopoIdList& other) {
    fCount = other.fCount;
    fCap = other.fCap;
    if (other.fCap > N) {
      fHeap = other.fHeap;
      other.fCap = N;
      other.fCount = 0;
    } else {
      std::copy(other.fInline, other.fInline + other.fCount, fInline);
    }
  }

  int32_t fCount = 0;
  int32_t fCap = N;
  union {
    int32_t fInline[N];
    int32_t* fHeap;
  };
};

std::string IdListText(const int32_t* items, int32_t count, bool withCount);
std::vector<int32_t> IdListFromText(const std::string& text);

template <int N>
std::string TTopoIdList<N>::ToText(bool withCount) const {
  return IdListText(Data(), fCount, withCount);
}

template <int N>
void TTopoIdList<N>::FromText(const std::string& text) {
  const std::vector<int32_t> items = IdListFromText(text);
  Clear();
  for (int32_t v : items) Add(v, true);
}

// The line and point lists of a polygon. A front polygon has thousands of
// lines and every step cuts its triangle where the previous one was cut, so
// the free room of the list is kept at the place of the last change (a gap)
// and an insertion or deletion there moves nothing.
template <int N>
class TTopoSeqList {
 public:
  TTopoSeqList() {}
  explicit TTopoSeqList(int32_t /*growthStep*/) {}
  TTopoSeqList(const TTopoSeqList& other) { CopyFrom(other); }
  TTopoSeqList(TTopoSeqList&& other) noexcept { MoveFrom(other); }
  TTopoSeqList& operator=(const TTopoSeqList& other) {
    if (this != &other) {
      Free();
      fCount = 0;
      fCap = N;
      fGapAt = 0;
      CopyFrom(other);
    }
    return *this;
  }
  TTopoSeqList& operator=(TTopoSeqList&& other) noexcept {
    if (this != &other) {
      Free();
      MoveFrom(other);
    }
    return *this;
  }
  ~TTopoSeqList() { Free(); }

  int32_t Count() const { return fCount; }
  int32_t operator[](int32_t i) const { return Raw()[Phys(i)]; }
  int32_t& operator[](int32_t i) { return Raw()[Phys(i)]; }
  int32_t Item(int32_t i) const {
    if (i < 0 || i >= fCount) RaiseIntegerListIndexError(nullptr, i);
    return (*this)[i];
  }
  // Contiguous views close the gap first.
  const int32_t* Data() const {
    MoveGap(fCount);
    return Raw();
  }
  const int32_t* begin() const { return Data(); }
  const int32_t* end() const { return Data() + fCount; }
  std::vector<int32_t> Items() const { return std::vector<int32_t>(begin(), end()); }

  [[gnu::always_inline]] int32_t Add(int32_t value, bool allowDuplicate) {
    if (!allowDuplicate) {
      const int32_t at = IndexOf(value);
      if (at >= 0) return at;
    }
    Insert(fCount, value);
    return fCount - 1;
  }
  void Clear() {
    fCount = 0;
    fGapAt = 0;
  }
  void Reset() {
    Free();
    fCount = 0;
    fCap = N;
    fGapAt = 0;
  }
  int32_t IndexOf(int32_t value) const {
    const int32_t* d = Raw();
    for (int32_t i = 0; i < fGapAt; ++i)
      if (d[i] == value) return i;
    const int32_t gap = fCap - fCount;
    for (int32_t i = fGapAt; i < fCount; ++i)
      if (d[i + gap] == value) return i;
    return -1;
  }
  // The position of a value that the list holds once, found by looking
  // outward from a position where it is likely to be; -1 when absent.
  int32_t IndexNear(int32_t value, int32_t hint) const {
    if (fCount == 0) return -1;
    hint = std::min(std::max(hint, 0), fCount - 1);
    for (int32_t d = 0; d < fCount; ++d) {
      const int32_t up = hint + d, down = hint - d - 1;
      if (up >= fCount && down < 0) break;
      if (up < fCount && (*this)[up] == value) return up;
      if (down >= 0 && (*this)[down] == value) return down;
    }
    return -1;
  }
  // Where the last change was made: a good place to look next.
  int32_t LastChange() const { return fGapAt; }
  // The items in order as two contiguous runs, those before the free room
  // and those after it, without moving the room: n0 items at *r0, then n1
  // at *r1.
  void Runs(const int32_t*& r0, int32_t& n0, const int32_t*& r1, int32_t& n1) const {
    const int32_t* d = Raw();
    r0 = d;
    n0 = fGapAt;
    r1 = d + fCap - fCount + fGapAt;
    n1 = fCount - fGapAt;
  }
  void Insert(int32_t position, int32_t value) {
    if (position < 0 || position > fCount) RaiseIntegerListIndexError(nullptr, position);
    if (fCount == fCap) Grow(fCount + 1);
    MoveGap(position);
    Raw()[position] = value;
    ++fGapAt;
    ++fCount;
  }
  void Delete(int32_t position) {
    if (position < 0 || position >= fCount) RaiseIntegerListIndexError(nullptr, position);
    MoveGap(position);
    --fCount;
  }
  bool Remove(int32_t value) {
    const int32_t at = IndexOf(value);
    if (at < 0) return false;
    Delete(at);
    return true;
  }
  void Reserve(int32_t n) {
    if (n > fCap) Grow(n);
  }
  std::string ToText(bool withCount) const { return IdListText(Data(), fCount, withCount); }
  void FromText(const std::string& text) {
    const std::vector<int32_t> items = IdListFromText(text);
    Clear();
    for (int32_t v : items) Add(v, true);
  }

 private:
  int32_t Phys(int32_t i) const { return i < fGapAt ? i : i + fCap - fCount; }
  const int32_t* Raw() const { return fCap > N ? fHeap : fInline; }
  int32_t* Raw() { return fCap > N ? fHeap : fInline; }
  int32_t* RawMut() const { return const_cast<int32_t*>(Raw()); }
  void MoveGap(int32_t to) const {
    if (to != fGapAt) [[unlikely]]
      MoveGapTo(to);
  }
  [[gnu::noinline]] void MoveGapTo(int32_t to) const {
    int32_t* d = RawMut();
    const int32_t gap = fCap - fCount;
    if (gap > 0) {
      if (to < fGapAt)
        std::memmove(d + to + gap, d + to, sizeof(int32_t) * static_cast<size_t>(fGapAt - to));
      else
        std::memmove(d + fGapAt, d + fGapAt + gap, sizeof(int32_t) * static_cast<size_t>(to - fGapAt));
    }
    fGapAt = to;
  }
  [[gnu::noinline]] void Grow(int32_t n) {
    const int32_t cap = std::max(n, std::max(2 * fCap, 8));
    int32_t* heap = static_cast<int32_t*>(MeshArena::Allocate(sizeof(int32_t) * static_cast<size_t>(cap)));
    const int32_t* d = Raw();
    const int32_t gap = fCap - fCount;
    std::copy(d, d + fGapAt, heap);
    std::copy(d + fGapAt + gap, d + fCap, heap + fGapAt + (cap - fCount));
    Free();
    fHeap = heap;
    fCap = cap;
  }
  void Free() {
    if (fCap > N) MeshArena::Free(fHeap, sizeof(int32_t) * static_cast<size_t>(fCap));
  }
  void CopyFrom(const TTopoSeqList& other) {
    if (other.fCount > N) {
      fHeap = static_cast<int32_t*>(MeshArena::Allocate(sizeof(int32_t) * static_cast<size_t>(other.fCount)));
      fCap = other.fCount;
    }
    int32_t* d = Raw();
    for (int32_t i = 0; i < other.fCount; ++i) d[i] = other[i];
    fCount = other.fCount;
    fGapAt = fCount;
  }
  void MoveFrom(TTopoSeqList& other) {
    fCount = other.fCount;
    fCap = other.fCap;
    fGapAt = other.fGapAt;
    if (other.fCap > N) {
      fHeap = other.fHeap;
      other.fCap = N;
      other.fCount = 0;
      other.fGapAt = 0;
    } else {
      std::copy(other.fInline, other.fInline + N, fInline);
    }
  }

  int32_t fCount = 0;
  int32_t fCap = N;
  mutable int32_t fGapAt = 0;  // the gap holds fCap - fCount free places
  union {
    int32_t fInline[N];
    int32_t* fHeap;
  };
};

// A free-standing id list with its growth step and its own error handler.
class TTopoIntegerList : public TTopoIdList<4> {
 public:
  explicit TTopoIntegerList(int32_t growthStep = 4, const TTopoErrorEvent* onError = nullptr)
      : fGrowth(growthStep), fOnError(onError) {}

  int32_t Item(int32_t i) const {
    if (i < 0 || i >= Count()) RaiseIntegerListIndexError(fOnError, i);
    return (*this)[i];
  }
  void Insert(int32_t position, int32_t value) {
    if (position < 0 || position > Count()) RaiseIntegerListIndexError(fOnError, position);
    TTopoIdList<4>::Insert(position, value);
  }
  void Delete(int32_t position) {
    if (position < 0 || position >= Count()) RaiseIntegerListIndexError(fOnError, position);
    TTopoIdList<4>::Delete(position);
  }
  int32_t GrowthStep() const { return fGrowth; }
  void SetErrorHandler(const TTopoErrorEvent* onError) { fOnError = onError; }

 private:
  int32_t fGrowth;
  const TTopoErrorEvent* fOnError;
};

struct TTopoPointRec {
  double X = 0;
  double Y = 0;
  TTopoIdList<14> rLineIdList;
  TTopoIdList<8> rPolygonIdList;
  uint8_t rNew = 0;
  TTopoPoint P() const { return {X, Y}; }
};

struct TTopoLineRec {
  int32_t rP1id = 0;
  int32_t rP2id = 0;
  TTopoIdList<2> rPolygonIdList;
  uint8_t rNew = 0;
  uint8_t rDoNotUse = 0;
  // How often the line stands in polygons' line lists; kept by the store.
  int32_t fUse = 0;
};

struct TTopoPolygonRec {
  TTopoSeqList<3> rPointIdList;
  TTopoSeqList<3> rLineIdList;
  uint8_t rNew = 0;
  // More than three lines: the store lists the polygon among its fronts.
  uint8_t fLarge = 0;
};

// The polygon list's caches beside each record.
struct TTopoPolyCache {
  bool areaValid = false;   // fBooleanList
  bool boxValid = false;    // fMinMaxBooleanList
  double area = 0;          // fDoubleList
  TTopoPoint rMin, rMax;    // fMinMaxList
};

// Records in chunks that copies of a store share until one of them writes
// to a chunk: the mesher copies whole stores at every pass while changing
// only the region at the front. Single-threaded: the counts are plain.
template <class T>
class TCowArray {
 public:
  static constexpr int kShift = 8;
  static constexpr int32_t kChunk = 1 << kShift;

  TCowArray() = default;
  TCowArray(const TCowArray& other) : fChunks(other.fChunks), fCount(other.fCount) {
    for (TChunk* c : fChunks) ++c->refs;
  }
  TCowArray& operator=(const TCowArray& other) {
    if (this == &other) return *this;
    // Chunks already shared with the source stay as they are.
    const size_t n = other.fChunks.size();
    for (size_t i = 0; i < fChunks.size(); ++i) {
      if (i < n && fChunks[i] == other.fChunks[i]) continue;
      Release(fChunks[i]);
      fChunks[i] = nullptr;
    }
    fChunks.resize(n, nullptr);
    for (size_t i = 0; i < n; ++i)
      if (!fChunks[i]) {
        fChunks[i] = other.fChunks[i];
        ++fChunks[i]->refs;
      }
    fCount = other.fCount;
    return *this;
  }
  TCowArray(TCowArray&& other) noexcept : fChunks(std::move(other.fChunks)), fCount(other.fCount) {
    other.fChunks.clear();
    other.fCount = 0;
  }
  TCowArray& operator=(TCowArray&& other) noexcept {
    if (this != &other) {
      Clear();
      fChunks.swap(other.fChunks);
      fCount = other.fCount;
      other.fCount = 0;
    }
    return *this;
  }
  ~TCowArray() { Clear(); }

  int32_t Count() const { return fCount; }
  const T& Get(int32_t i) const { return fChunks[static_cast<size_t>(i >> kShift)]->Items()[i & (kChunk - 1)]; }
  [[gnu::always_inline]] T& Write(int32_t i) {
    TChunk*& c = fChunks[static_cast<size_t>(i >> kShift)];
    if (c->refs > 1) [[unlikely]]
      c = Own(c);
    return c->Items()[i & (kChunk - 1)];
  }
  int32_t Append(T&& item) {
    if ((fCount & (kChunk - 1)) == 0 || fChunks.back()->refs > 1) [[unlikely]]
      RoomAtEnd();
    TChunk* c = fChunks.back();
    new (c->Items() + c->count) T(std::move(item));
    ++c->count;
    return fCount++;
  }
  void Clear() {
    for (TChunk* c : fChunks) Release(c);
    fChunks.clear();
    fCount = 0;
  }
  void Swap(TCowArray& other) noexcept {
    fChunks.swap(other.fChunks);
    std::swap(fCount, other.fCount);
  }
  void Truncate(int32_t n) {
    while (fCount > n) {
      TChunk*& c = fChunks.back();
      if (c->refs > 1) c = Own(c);
      c->Items()[--c->count].~T();
      if (c->count == 0) {
        Release(c);
        fChunks.pop_back();
      }
      --fCount;
    }
  }

 private:
  // A chunk's records lie right behind it, in memory of the mesher's arena.
  struct TChunk {
    int32_t refs;
    int32_t count;
    T* Items() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + kHead); }
  };
  static constexpr size_t kHead = (sizeof(TChunk) + alignof(T) - 1) / alignof(T) * alignof(T);
  static constexpr size_t kBytes = kHead + sizeof(T) * kChunk;
  // A chunk of its own with room at the end, out of line: Append and Write
  // stay a few instructions.
  [[gnu::noinline]] void RoomAtEnd() {
    if ((fCount & (kChunk - 1)) == 0) {
      TChunk* fresh = NewChunk();
      try {
        fChunks.push_back(fresh);
      } catch (...) {
        Release(fresh);
        throw;
      }
    } else {
      fChunks.back() = Own(fChunks.back());
    }
  }
  static TChunk* NewChunk() {
    TChunk* c = static_cast<TChunk*>(MeshArena::Allocate(kBytes));
    c->refs = 1;
    c->count = 0;
    return c;
  }
  static void Release(TChunk* c) {
    if (!c || --c->refs > 0) return;
    std::destroy_n(c->Items(), c->count);
    MeshArena::Free(c, kBytes);
  }
  // A private copy of a shared chunk.
  [[gnu::noinline]] static TChunk* Own(TChunk* c) {
    TChunk* copy = NewChunk();
    try {
      std::uninitialized_copy_n(c->Items(), c->count, copy->Items());
    } catch (...) {
      MeshArena::Free(copy, kBytes);
      throw;
    }
    copy->count = c->count;
    --c->refs;
    return copy;
  }
  std::vector<TChunk*> fChunks;
  int32_t fCount = 0;
};

class TTopoPointList {
 public:
  explicit TTopoPointList(int32_t growthStep = 16384, const TTopoErrorEvent* onError = nullptr)
      : fGrowth(growthStep), fOnError(onError) {}
  int32_t Count() const { return fItems.Count(); }
  const TTopoPointRec& operator[](int32_t i) const { return fItems.Get(i); }
  [[gnu::always_inline]] TTopoPointRec& W(int32_t i) { return fItems.Write(i); }
  const TTopoPointRec& Item(int32_t i) const;  // checked
  int32_t AddEmpty();
  int32_t Append(TTopoPointRec&& rec) { return fItems.Append(std::move(rec)); }
  int32_t Add(const TTopoPointRec& rec);
  void Put(int32_t index, const TTopoPointRec& rec);
  void AppendAll(const TTopoPointList& other);
  void Clear() { fItems.Clear(); }
  void Reset() { fItems.Clear(); }
  void Delete(int32_t index);
  void CopyFrom(const TTopoPointList& other) { fItems = other.fItems; }
  // The records only: the growth step and the error handler stay.
  void Swap(TTopoPointList& other) noexcept { fItems.Swap(other.fItems); }
  void Truncate(int32_t n) { fItems.Truncate(n); }

 private:
  [[noreturn]] void IndexError(int32_t index) const;
  TCowArray<TTopoPointRec> fItems;
  int32_t fGrowth;
  const TTopoErrorEvent* fOnError;
};

class TTopoLineList {
 public:
  explicit TTopoLineList(int32_t growthStep = 65536, const TTopoErrorEvent* onError = nullptr)
      : fGrowth(growthStep), fOnError(onError) {}
  int32_t Count() const { return fItems.Count(); }
  const TTopoLineRec& operator[](int32_t i) const { return fItems.Get(i); }
  [[gnu::always_inline]] TTopoLineRec& W(int32_t i) { return fItems.Write(i); }
  const TTopoLineRec& Item(int32_t i) const;  // checked
  int32_t AddEmpty();
  int32_t Append(TTopoLineRec&& rec) { return fItems.Append(std::move(rec)); }
  int32_t Add(const TTopoLineRec& rec);
  void Put(int32_t index, const TTopoLineRec& rec);
  void AppendAll(const TTopoLineList& other);
  void Clear() { fItems.Clear(); }
  void Reset() { fItems.Clear(); }
  int32_t FindLine(int32_t p1, int32_t p2) const;
  void CopyFrom(const TTopoLineList& other) { fItems = other.fItems; }
  // The records only: the growth step and the error handler stay.
  void Swap(TTopoLineList& other) noexcept { fItems.Swap(other.fItems); }

 private:
  [[noreturn]] void IndexError(int32_t index) const;
  TCowArray<TTopoLineRec> fItems;
  int32_t fGrowth;
  const TTopoErrorEvent* fOnError;
};

struct TTopoPolyItem {
  TTopoPolygonRec rec;
  TTopoPolyCache cache;
};

class TTopoPolygonList {
 public:
  explicit TTopoPolygonList(int32_t growthStep = 16384, const TTopoErrorEvent* onError = nullptr)
      : fGrowth(growthStep), fOnError(onError) {}
  int32_t Count() const { return fItems.Count(); }
  const TTopoPolygonRec& operator[](int32_t i) const { return fItems.Get(i).rec; }
  [[gnu::always_inline]] TTopoPolygonRec& W(int32_t i) { return fItems.Write(i).rec; }
  const TTopoPolyCache& Cache(int32_t i) const { return fItems.Get(i).cache; }
  TTopoPolyCache& CacheW(int32_t i) { return fItems.Write(i).cache; }
  void ClearCache(int32_t i);
  const TTopoPolygonRec& Item(int32_t i) const;  // checked
  int32_t AddEmpty();
  int32_t Append(TTopoPolygonRec&& rec) { return fItems.Append(TTopoPolyItem{std::move(rec), {}}); }
  int32_t Add(const TTopoPolygonRec& rec);
  void Put(int32_t index, const TTopoPolygonRec& rec, bool areaValid = false, TTopoPoint min = {},
           TTopoPoint max = {}, bool boxValid = false, double area = 0);
  void AppendAll(const TTopoPolygonList& other);
  void Clear() { fItems.Clear(); }
  void Reset() { fItems.Clear(); }
  void CopyFrom(const TTopoPolygonList& other) { fItems = other.fItems; }
  // The records only: the growth step and the error handler stay.
  void Swap(TTopoPolygonList& other) noexcept { fItems.Swap(other.fItems); }

 private:
  [[noreturn]] void IndexError(int32_t index) const;
  TCowArray<TTopoPolyItem> fItems;
  int32_t fGrowth;
  const TTopoErrorEvent* fOnError;
};
