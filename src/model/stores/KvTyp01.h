// Small typed containers of the model and its views: polygons by node
// index, the polygon loads of the load table, the plane list of the domains,
// the load components per polygon, and the drawing buffers a view fills
// with per-element values and reads back while it draws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/geometry/PackedVector.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/SwapFile.h"

class TKorvDataBase;

#pragma pack(push, 1)
struct TPoliListRec {
  int32_t First;
  int32_t Count;
  uint8_t Load[117];  // in the load table's record format
  TVector3P Normal;   // of the polygon's plane
};
struct TSikRec {
  int32_t First;
  int32_t Count;  // domains in the plane
  TVector3P Normal;
  TVector3P Point;
};
struct TFelRajzRec {
  float Values[9];
};
struct TFelSzelsoRec {
  uint8_t Bytes[9];
};
#pragma pack(pop)
static_assert(sizeof(TPoliListRec) == 149);
static_assert(offsetof(TPoliListRec, Normal) == 125);
static_assert(sizeof(TSikRec) == 56);
static_assert(offsetof(TSikRec, Point) == 32);
static_assert(sizeof(TFelRajzRec) == 36);

// Polygons given as node indices.
class TVIndexPoliListObj : public TLongIndexFile {
 public:
  void Create() { CreateSimple(69, 4); }
};

// The load table's polygon loads: each polygon with its load record and plane.
class TPoliListObj : public TLongIndexFile {
 public:
  void Create() { CreateSimple(int32_t(sizeof(TPoliListRec)), int32_t(sizeof(TVector3))); }
  // Splits every polygon again over the domains and free surface elements
  // of its plane; the load table receives the pieces.
  bool DistributeLoads(TKorvDataBase& database);
};

// The plane list of the domains: one entry per distinct plane, its run the
// domains that lie in it.
class TSikList : public TLongIndexFile {
 public:
  void Create() { CreateSimple(int32_t(sizeof(TSikRec)), 4); }
  // The first entry whose normal is parallel to n (either sense) and whose
  // plane holds q; -1 when none.
  int64_t FindPlane(const TVector3& n, const TVector3& q) const;
};

// Four load components per polygon vertex.
class TTeherKompList : public TLongIndexFile {
 public:
  void Create() { CreateSimple(8, 16); }
};

// A store read in place through a typed pointer kept fresh when its memory
// moves.
template <class T>
class TTypedBuffer : public TSwapFile {
 public:
  void Create() { TSwapFile::Create(int32_t(sizeof(T))); }
  T* Records() const { return records_; }

 protected:
  void MemoryMoved() override {
    records_ = inMemory_ ? reinterpret_cast<T*>(pages_) : nullptr;
    TSwapFile::MemoryMoved();
  }

 private:
  T* records_ = nullptr;
};

// Values per node and result case.
class TCspRajzPufObj : public TSwapSingle {
 public:
  void Create() { TSwapSingle::Create(); }
};
// Per line and result case (entry = case x lines + line), a run of 8-byte
// drawing values.
class TVonRajzPufObj : public TByteIndexFile {
 public:
  void Create() { CreateSimple(7, 8); }
  using TByteIndexFile::GetEntry;
  bool GetEntry(int64_t entry, void* record7) const { return IndexStore().Get(entry, record7); }
  bool GetItem(int64_t j, void* record8) const { return DataStore().Get(j, record8); }
};
// Nine values per surface element and result case.
using TFelRajzPufObj = TTypedBuffer<TFelRajzRec>;
// The view's bytes per surface edge.
using TFelSzelsoPufObj = TTypedBuffer<TFelSzelsoRec>;
