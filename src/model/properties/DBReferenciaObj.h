// The references of the model: points, vectors, axes and planes that fix the
// local axes of elements which cannot take them from their own geometry.
// Bars, springs, gaps, surface elements, domains, supports, interfaces and
// loads name them by index; an equal reference is found before a new one is
// added, degenerate ones are found and deleted, and a deletion repairs or
// removes whatever named a deleted reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/geometry/PackedVector.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kReferenceBlock = 23;
constexpr uint16_t kReferenceFlagBlock = 347;

enum TReferenceKind : uint8_t { rkPoint = 0, rkVector = 1, rkAxis = 2, rkPlane = 3 };

#pragma pack(push, 1)
struct TReferenceRec {
  uint8_t Kind;  // TReferenceKind
  TVector3P P1;   // the point; the display position; the axis' start; the plane's first point
  TVector3P P2;   // the direction (vector, axis); the plane's second point
  TVector3P P3;   // the plane's third point
};
#pragma pack(pop)
static_assert(sizeof(TReferenceRec) == 73);
static_assert(offsetof(TReferenceRec, P2) == 25);
static_assert(offsetof(TReferenceRec, P3) == 49);

// Whether stored reference b is equal to asked reference a, by a's kind:
// points within the tolerance, vectors of one direction, axes on one line,
// planes of one normal. (The kinds themselves are not compared.)
bool SameReference(const TReferenceRec& a, const TReferenceRec& b, double pointTolerance);

class TDBReferenciaObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  void Clear();
  void LoadFromFile(TPackedFile& file);
  void SaveToFile(TPackedFile& file);

  // Zeros (a point at the origin) and false outside 1..Count.
  bool GetReference(int64_t i, TReferenceRec& r) const;
  void PutReference(int64_t i, const TReferenceRec& r);
  int64_t AddReference(const TReferenceRec& r);
  // The first stored reference of r's kind equal to it; 0 when none.
  int64_t FindReference(const TReferenceRec& r) const;

  bool HasFlag(int64_t i, uint16_t mask) const { return flags_.HasFlag(i, mask); }
  void SetFlag(int64_t i, uint16_t mask, bool on) { flags_.SetFlagState(i, mask, on); }
  int64_t SelectedCount() const { return flags_.SelectedCount(); }
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }
  // The selected references, highest first.
  std::unique_ptr<TSwapLong> GetSelectedList() const;
  void SelectList(const TSwapLong& list, bool clearFirst);
  // One flag per reference that an element, support or load names.
  std::unique_ptr<TSwapBool> UsedReferences() const;
  // Degenerate references are reported (errors 1000, 1001, 1002) and
  // deleted with what depends on them; directions are made unit.
  void ValidateAll();
  // Reference d, or every selected one when d = 0, with the model repaired.
  void DeleteReferences(int64_t d);

  TFlagsObj& Flags() { return flags_; }

 private:
  TKorvDataBase* database_ = nullptr;
  TFlagsObj flags_;
  TSwapLong map_;
};
