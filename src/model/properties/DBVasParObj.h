// The reinforcement parameter records of the surface elements and of the
// domains, one 73-byte record per element at its index, which the surface
// reinforcement design reads and its dialogs edit; and the list of the
// distinct parameter sets of the selected surfaces for the reinforcement
// tools. The fields from byte 13 on are laid out by design code, so they are
// reached by offset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/stores/SwapFile.h"

class TKorvDataBase;
class TPackedFile;

constexpr int32_t kReinforcementParamSize = 73;

#pragma pack(push, 1)
struct TReinforcementParamRec {
  uint8_t Defined;  // 0: the element has no reinforcement parameters
  float Thickness;  // design thickness
  int32_t Concrete;    // material index
  int32_t RebarSteel;  // rebar steel index
  uint8_t Rest[60];    // by design code, reached through the offsets below

  float FloatAt(int32_t offset) const {
    float v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(this) + offset, 4);
    return v;
  }
  void SetFloatAt(int32_t offset, float v) { std::memcpy(reinterpret_cast<uint8_t*>(this) + offset, &v, 4); }
  uint8_t ByteAt(int32_t offset) const { return reinterpret_cast<const uint8_t*>(this)[offset]; }
  void SetByteAt(int32_t offset, uint8_t v) { reinterpret_cast<uint8_t*>(this)[offset] = v; }
};
#pragma pack(pop)
static_assert(sizeof(TReinforcementParamRec) == kReinforcementParamSize);
static_assert(offsetof(TReinforcementParamRec, Concrete) == 5);
static_assert(offsetof(TReinforcementParamRec, Rest) == 13);

// Offsets of the Dutch code's fields.
namespace dutch {
constexpr int32_t kTopXDistance = 23, kBottomXDistance = 27, kTopYDistance = 31, kBottomYDistance = 35;
constexpr int32_t kTopXDiameter = 39, kTopYDiameter = 43, kBottomXDiameter = 47, kBottomYDiameter = 51;
constexpr int32_t kTopOrder = 57, kBottomOrder = 58, kTopCover = 59, kBottomCover = 63;
}  // namespace dutch

// Per field of a many-element edit: 0 no element gave it, 1 all gave the
// same value, 2 the elements differ.
constexpr int kParamFieldCount = 22;
using TParamFieldStates = std::array<uint8_t, kParamFieldCount>;

class TDBVasParObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  TReinforcementParamRec* Records() const { return records_; }

  void GetParams(int64_t i, TReinforcementParamRec& r) const { Get(i, &r); }
  void PutParams(int64_t i, const TReinforcementParamRec& r);
  // Every record / the records of the selected surface elements lose their
  // parameters.
  void ClearAll();
  void ClearSelected();
  int64_t DefinedCount() const;
  // What the selected surface elements of element kinds 1..4 have in common:
  // the common record with a state per field, the smallest thickness met,
  // and their element kinds (bit k: kind k).
  void CommonOfSelected(TReinforcementParamRec& common, float& thickness, TParamFieldStates& states,
                        uint8_t& kinds) const;
  // Writes into record i the fields whose change flag is 1, by the model's
  // design code.
  void ApplyChanged(int64_t i, const TReinforcementParamRec& values, const TParamFieldStates& changed);
  void LoadFromFile(TPackedFile& file, uint16_t id);
  void SaveToFile(TPackedFile& file, uint16_t id);
  // After reading: a concrete or rebar steel beyond the tables is forgotten
  // (0, as after deleting it); returns the number of records changed.
  int64_t DropMissingMaterials(int64_t materials, int64_t rebarSteels);

  // The axis distances of the four layers (x and y at each face) from the
  // covers, the diameters and which layer of a face lies outside.
  static void ReinforcementLayerDistances(TReinforcementParamRec& r);

 protected:
  void MemoryMoved() override {
    records_ = inMemory_ ? reinterpret_cast<TReinforcementParamRec*>(pages_) : nullptr;
    TSwapFile::MemoryMoved();
  }

 private:
  TReinforcementParamRec* records_ = nullptr;
  TKorvDataBase* database_ = nullptr;
};

// The distinct parameter sets of the selected surface elements.
class TSelVasParListObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  TReinforcementParamRec* Records() const { return records_; }
  // Empties the list, then lists each distinct set of the selected surface
  // elements, with the diameters of their placed bars where they have any.
  void Build();
  // The first listed set the design code finds equal; 0 when none.
  int64_t IndexOfEqual(const TReinforcementParamRec& r) const;
  void AddIfNew(const TReinforcementParamRec& r);
  // The positive diameters and rebar steel of r go into every listed set.
  void SetCommonValues(const TReinforcementParamRec& r);

 protected:
  void MemoryMoved() override {
    records_ = inMemory_ ? reinterpret_cast<TReinforcementParamRec*>(pages_) : nullptr;
    TSwapFile::MemoryMoved();
  }

 private:
  TReinforcementParamRec* records_ = nullptr;
  TKorvDataBase* database_ = nullptr;
  std::vector<bool> mask_;
};
