// The model's functions: curves given point by point (or by a kind the
// solver input writes without points) that the analysis input refers to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/stores/IndexedFile.h"

class TPackedFile;

enum TFunctionBlockId : uint16_t { kFunctionIndexBlock = 336, kFunctionDataBlock = 337 };

#pragma pack(push, 1)
struct TFunctionRec {
  int32_t First;  // the run of points (kept by the store)
  int32_t Count;  // number of points
  uint8_t Head[17];
  uint8_t Type;   // 'D' by its points; 'E', 'P', 'R' written without points
  uint8_t Rest[82];
};
struct TFunctionPoint {
  double X;
  double Y;
};
#pragma pack(pop)
static_assert(sizeof(TFunctionRec) == 108);
static_assert(offsetof(TFunctionRec, Type) == 25);
static_assert(sizeof(TFunctionPoint) == 16);

class TDBFuggvenyObj : public TLongIndexFile {
 public:
  void Create() { CreatePaged(int32_t(sizeof(TFunctionRec)), 16, int32_t(sizeof(TFunctionPoint)), 16); }
  bool GetFunction(int64_t i, TFunctionRec& r) const { return GetItem(i, &r); }
  // Point j of function i; false (and zeros) outside its points.
  bool GetPoint(int64_t i, int64_t j, TFunctionPoint& p) const;
  void LoadFromFile(TPackedFile& file) { LoadFromPacked(file, kFunctionIndexBlock, kFunctionDataBlock); }
  void SaveToFile(TPackedFile& file) { SaveToPacked(file, kFunctionIndexBlock, kFunctionDataBlock); }
};
