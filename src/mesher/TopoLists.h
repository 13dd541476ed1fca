// The mesher's own growable lists: id lists and the point, line and polygon
// lists of its topology store. Records are kept in chunks that stores share
// after a copy and clone only when written, because the mesher copies whole
// stores at every pass while changing only the region at the front.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mesher/TopoMath.h"
#include "platform/system/Exception.h"

class ETopoIntegerListError : public Exception { using Exception::Exception; };
class ETopoPointListError : public Exception { using Exception::Exception; };
class ETopoLineListError : public Exception { using Exception::Exception; };
class EPolyListError : public Exception { using Exception::Exception; };

using TTopoErrorEvent =
    std::function<void(int32_t code, const std::string& text, const std::vector<TTopoPoint>& points)>;
using TTopoProgressEvent = std::function<void(int32_t code, double fraction)>;

// Lets pending window messages run; the program's shell fills it in.
using TTopoMessagesProc = void (*)();
extern TTopoMessagesProc TopoProcessMessagesProc;
void TopoProcessMessages();

class TTopoIntegerList {
 public:
  explicit TTopoIntegerList(int32_t growthStep = 4, const TTopoErrorEvent* onError = nullptr)
      : fGrowth(growthStep), fOnError(onError) {}

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  int32_t operator[](int32_t i) const { return fItems[static_cast<size_t>(i)]; }
  int32_t& operator[](int32_t i) { return fItems[static_cast<size_t>(i)]; }
  int32_t Item(int32_t i) const;  // checked
  int32_t GrowthStep() const { return fGrowth; }
  void SetErrorHandler(const TTopoErrorEvent* onError) { fOnError = onError; }
  const std::vector<int32_t>& Items() const { return fItems; }

  int32_t Add(int32_t value, bool allowDuplicate);
  void AddList(const TTopoIntegerList& other, bool allowDuplicates);
  void Clear() { fItems.clear(); }
  void Reset() { std::vector<int32_t>().swap(fItems); }
  int32_t IndexOf(int32_t value) const;
  void Insert(int32_t position, int32_t value);
  void Delete(int32_t position);
  // Removes the first occurrence; false when absent.
  bool Remove(int32_t value);
  std::string ToText(bool withCount) const;
  void FromText(const std::string& text);

 private:
  [[noreturn]] void IndexError(int32_t index) const;
  std::vector<int32_t> fItems;
  int32_t fGrowth;
  const TTopoErrorEvent* fOnError;
};

struct TTopoPointRec {
  double X = 0;
  double Y = 0;
  TTopoIntegerList rLineIdList{64};
  TTopoIntegerList rPolygonIdList{4};
  uint8_t rNew = 0;
  TTopoPoint P() const { return {X, Y}; }
};

struct TTopoLineRec {
  int32_t rP1id = 0;
  int32_t rP2id = 0;
  TTopoIntegerList rPolygonIdList{4};
  uint8_t rNew = 0;
  uint8_t rDoNotUse = 0;
  // How often the line stands in polygons' line lists; kept by the store.
  int32_t fUse = 0;
};

struct TTopoPolygonRec {
  TTopoIntegerList rPointIdList{64};
  TTopoIntegerList rLineIdList{64};
  uint8_t rNew = 0;
};

// The polygon list's caches beside each record.
struct TTopoPolyCache {
  bool areaValid = false;   // fBooleanList
  bool boxValid = false;    // fMinMaxBooleanList
  double area = 0;          // fDoubleList
  TTopoPoint rMin, rMax;    // fMinMaxList
};

// Records in chunks of 256, shared between copies until written.
template <class T>
class TCowArray {
 public:
  static constexpr int kShift = 8;
  static constexpr int32_t kChunk = 1 << kShift;

  int32_t Count() const { return fCount; }
  const T& Get(int32_t i) const { return (*fChunks[static_cast<size_t>(i >> kShift)])[i & (kChunk - 1)]; }
  T& Write(int32_t i) {
    auto& c = fChunks[static_cast<size_t>(i >> kShift)];
    if (c.use_count() > 1) c = std::make_shared<std::vector<T>>(*c);
    return (*c)[i & (kChunk - 1)];
  }
  int32_t Append(T&& item) {
    if ((fCount & (kChunk - 1)) == 0) {
      fChunks.push_back(std::make_shared<std::vector<T>>());
      fChunks.back()->reserve(kChunk);
    } else if (fChunks.back().use_count() > 1) {
      auto copy = std::make_shared<std::vector<T>>();
      copy->reserve(kChunk);
      *copy = *fChunks.back();
      fChunks.back() = std::move(copy);
    }
    fChunks.back()->push_back(std::move(item));
    return fCount++;
  }
  void Clear() {
    fChunks.clear();
    fCount = 0;
  }
  void Truncate(int32_t n) {
    while (fCount > n) {
      auto& c = fChunks.back();
      if (c.use_count() > 1) c = std::make_shared<std::vector<T>>(*c);
      c->pop_back();
      if (c->empty()) fChunks.pop_back();
      --fCount;
    }
  }

 private:
  std::vector<std::shared_ptr<std::vector<T>>> fChunks;
  int32_t fCount = 0;
};

class TTopoPointList {
 public:
  explicit TTopoPointList(int32_t growthStep = 16384, const TTopoErrorEvent* onError = nullptr)
      : fGrowth(growthStep), fOnError(onError) {}
  int32_t Count() const { return fItems.Count(); }
  const TTopoPointRec& operator[](int32_t i) const { return fItems.Get(i); }
  TTopoPointRec& W(int32_t i) { return fItems.Write(i); }
  const TTopoPointRec& Item(int32_t i) const;  // checked
  int32_t AddEmpty();
  int32_t Add(const TTopoPointRec& rec);
  void Put(int32_t index, const TTopoPointRec& rec);
  void AppendAll(const TTopoPointList& other);
  void Clear() { fItems.Clear(); }
  void Reset() { fItems.Clear(); }
  void Delete(int32_t index);
  void CopyFrom(const TTopoPointList& other) { fItems = other.fItems; }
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
  TTopoLineRec& W(int32_t i) { return fItems.Write(i); }
  const TTopoLineRec& Item(int32_t i) const;  // checked
  int32_t AddEmpty();
  int32_t Add(const TTopoLineRec& rec);
  void Put(int32_t index, const TTopoLineRec& rec);
  void AppendAll(const TTopoLineList& other);
  void Clear() { fItems.Clear(); }
  void Reset() { fItems.Clear(); }
  int32_t FindLine(int32_t p1, int32_t p2) const;
  void CopyFrom(const TTopoLineList& other) { fItems = other.fItems; }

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
  TTopoPolygonRec& W(int32_t i) { return fItems.Write(i).rec; }
  const TTopoPolyCache& Cache(int32_t i) const { return fItems.Get(i).cache; }
  TTopoPolyCache& CacheW(int32_t i) { return fItems.Write(i).cache; }
  void ClearCache(int32_t i);
  const TTopoPolygonRec& Item(int32_t i) const;  // checked
  int32_t AddEmpty();
  int32_t Add(const TTopoPolygonRec& rec);
  void Put(int32_t index, const TTopoPolygonRec& rec, bool areaValid = false, TTopoPoint min = {},
           TTopoPoint max = {}, bool boxValid = false, double area = 0);
  void AppendAll(const TTopoPolygonList& other);
  void Clear() { fItems.Clear(); }
  void Reset() { fItems.Clear(); }
  void CopyFrom(const TTopoPolygonList& other) { fItems = other.fItems; }

 private:
  [[noreturn]] void IndexError(int32_t index) const;
  TCowArray<TTopoPolyItem> fItems;
  int32_t fGrowth;
  const TTopoErrorEvent* fOnError;
};
