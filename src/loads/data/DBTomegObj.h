// Concentrated masses on nodes, for the vibration analyses.
#pragma once

#include <cstdint>

#include "foundation/stores/SwapFile.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kNodalMassBlock = 339;

#pragma pack(push, 1)
struct TTomegRec {
  int32_t Node;
  float Mass[3];    // in global X, Y, Z
  float Extra[3];   // components 4-6, written after the first three unchanged
};
#pragma pack(pop)
static_assert(sizeof(TTomegRec) == 28);

class TDBTomegObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  bool GetMass(int64_t i, TTomegRec& r) const { return Get(i, &r); }
  // Stores only a different record; no notice (the caller raises it).
  bool SetMass(int64_t i, const TTomegRec& r);
  void PutMass(int64_t i, const TTomegRec& r);
  int64_t AddMass(const TTomegRec& r);
  int64_t SelectedMassCount() const;
  // Masses on nodes the map sends to 0 go, the others follow it.
  int64_t NodesRenumbered(const TSwapLong& map);
  // Masses on the selected nodes (d = 0) or on node d.
  int64_t DeleteNodalMasses(int64_t d);

  void ReadFromModelFile(TPackedFile& file) { LoadFromPacked(file, kNodalMassBlock); }
  void WriteToModelFile(TPackedFile& file) { SaveToPacked(file, kNodalMassBlock); }

 private:
  TKorvDataBase* db_ = nullptr;
};
