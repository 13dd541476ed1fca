// The load groups: cases that act together under a design code's
// combination rules, with the group's kind and its six factors. A case names
// its group by number (0 = none).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/SwapFile.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kLoadGroupBlock = 457;

enum TLoadGroupKind : uint8_t { gkPermanent = 0, gkVariable = 1, gkAccidental = 2, gkSeismic = 3 };

#pragma pack(push, 1)
struct TTeherCsoportRec {
  uint8_t NameLength;
  char Name[12];
  uint8_t Kind;
  uint8_t Simultaneous;  // may act with accidental or seismic groups
  double Factors[6];
};
#pragma pack(pop)
static_assert(sizeof(TTeherCsoportRec) == 63);

class TDBTeherCsoportObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  bool GetGroup(int64_t i, TTeherCsoportRec& r) const { return Get(i, &r); }
  static void SetGroupName(TTeherCsoportRec& r, const std::string& name);
  std::string GroupName(int64_t i) const;
  int64_t AddGroup(const TTeherCsoportRec& r);
  void SetGroup(int64_t i, const TTeherCsoportRec& r);
  // Its cases lose their group, the cases of later groups move down.
  void DeleteGroup(int64_t g);
  void MakeUniqueName(const std::string& base, std::string& name) const;
  bool HasVariableGroup() const;
  bool HasAccidentalGroup() const;
  static double CombinationFactor(int32_t n);
  // Per group its cases in case order.
  std::unique_ptr<TChainFile> GroupCases() const;
  int64_t CountGroupsOfKinds(uint8_t kinds) const;

  void ReadFromModelFile(TPackedFile& file) { LoadFromPacked(file, kLoadGroupBlock); }
  void WriteToModelFile(TPackedFile& file) { SaveToPacked(file, kLoadGroupBlock); }

 private:
  bool AnyCaseWithGroupKind(bool (*test)(uint8_t kind)) const;
  TKorvDataBase* db_ = nullptr;
};
