// Named subsets of the model: parts (nodes, lines, surface elements and
// domains that views, tables and reports show together) and section lines
// (chains of lines along which results are drawn). Each is an index record
// that owns a run of members; names are unique ignoring case, adding a name
// that exists replaces the old subset, and every stored view keeps a row of
// visibility flags with one entry per subset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/IndexedFile.h"
#include "foundation/text/ShortString.h"
#include "model/core/KorvDataBase.h"

class TPackedFile;

enum TPartMemberKind : uint8_t { pmNode = 1, pmLine = 2, pmSurface = 3, pmDomain = 4 };

#pragma pack(push, 1)
struct TPartRec {
  int32_t First;
  int32_t Count;
  ShortString<32> Name;
  uint8_t Shown;
  int32_t Reserved42;
  int32_t Origin;  // 0 made by the user, 1 from the architectural model (stays when empty)
  int32_t Storey;
  int32_t ObjectType;
  uint8_t Reserved58[32];
};
struct TReszletAdat {
  uint8_t Kind;   // TPartMemberKind
  int32_t Index;  // 0: removed by the next compaction
};
struct TSectionLineRec {
  int32_t First;
  int32_t Count;
  ShortString<18> Name;
  uint8_t Shown;
};
#pragma pack(pop)
static_assert(sizeof(TPartRec) == 90);
static_assert(offsetof(TPartRec, Shown) == 41);
static_assert(offsetof(TPartRec, Origin) == 46);
static_assert(sizeof(TReszletAdat) == 5);
static_assert(sizeof(TSectionLineRec) == 28);

using TReszletAdatA = std::vector<TReszletAdat>;

// What parts and section lines share: runs of members kept back to back,
// names, visibility rows and compaction.
class TNamedSubsets : public TLongIndexFile {
 public:
  void Create(TKorvDataBase* database);
  void LoadFromPacked(TPackedFile& file);
  void SaveToPacked(TPackedFile& file);

  std::string GetName(int64_t i) const;
  // First subset of that name ignoring case; 0 when none.
  int64_t IndexOfName(const std::string& name) const;
  void SetName(int64_t i, const std::string& name);
  void SetShown(int64_t i, bool shown);
  bool Shown(int64_t i) const;
  int64_t MemberCount(int64_t i) const { return GetSubCount(i); }

  // Drops members marked 0, lays the runs out again back to back, and
  // deletes the subsets that may not stay empty.
  void Compact();
  // Members naming no live record are marked 0; their number.
  int64_t ValidateMembers(int64_t i);
  // After a model was read: damaged subsets go, dangling members are removed.
  void Check();
  // The new position -> old subset number; names in order ignoring case.
  std::vector<int64_t> SortByName();

 protected:
  // Appends a subset whose index record is rec (runs are set here); an
  // existing subset of the same name goes first. The caller asks the user
  // before it replaces one.
  int64_t AddEntry(void* rec);
  void DeleteEntry(int64_t i);
  virtual uint16_t IndexBlock() const = 0;
  virtual uint16_t MemberBlock() const = 0;
  virtual TKorvDataBase::TViewStore VisibilityStore() const = 0;
  virtual size_t NameOffset() const = 0;
  virtual size_t NameCapacity() const = 0;
  virtual size_t ShownOffset() const = 0;
  virtual int32_t MemberIndex(const void* member) const = 0;
  virtual void SetMemberIndex(void* member, int32_t index) const = 0;
  virtual bool MemberValid(const void* member) const = 0;
  virtual bool StaysEmpty(const void* rec) const = 0;
  virtual int32_t MembersErrorId() const = 0;
  virtual int32_t BrokenErrorId() const = 0;
  virtual void Added(int64_t i) = 0;
  virtual void Deleted(int64_t i) = 0;

  TKorvDataBase* database_ = nullptr;
  int32_t indexSize_ = 0;
  int32_t memberSize_ = 0;
};

class TDBReszletObj : public TNamedSubsets {
 public:
  void Create(TKorvDataBase* database);
  void GetPart(int64_t p, TPartRec& r) const;
  void PutPart(int64_t p, const TPartRec& r);
  void GetMember(int64_t m, TReszletAdat& r) const;
  void PutMember(int64_t m, const TReszletAdat& r);
  std::string GetPartName(int64_t p) const { return GetName(p); }
  void GetMembers(int64_t p, TReszletAdatA& members) const;
  int64_t FindAutoPart(int32_t storey, int32_t objectType) const;
  int64_t AddPart(TPartRec r);
  int64_t AddNamedPart(const std::string& name, const TReszletAdatA& members);
  void AddMemberRange(int64_t p, int32_t count, int32_t first, uint8_t kind);
  void AddMembers(int64_t p, int32_t count, const int32_t* indices, uint8_t kind);
  void AddDomainWithLines(int64_t p, int32_t domain);
  void SetPartName(int64_t p, const std::string& name) { SetName(p, name); }
  void SetPartShown(int64_t p, bool shown) { SetShown(p, shown); }
  bool PartHasSelection(int64_t p) const;
  int64_t ShowSelectedParts();
  // mode 1 unselects, 2 toggles, any other selects.
  void SelectPartMembers(int64_t p, int32_t mode);
  // rows[p][i]: part p holds member (kind, i); rows[0] and entry 0 stay empty.
  void MembershipMatrix(uint8_t kind, std::vector<std::vector<bool>>& rows) const;
  void DeletePart(int64_t p) { DeleteEntry(p); }
  // Members of the kind follow the map (0: deleted); compacts when any went.
  void Renumber(uint8_t kind, const TSwapLong& map);

 protected:
  uint16_t IndexBlock() const override { return 610; }
  uint16_t MemberBlock() const override { return 333; }
  TKorvDataBase::TViewStore VisibilityStore() const override { return TKorvDataBase::vsPartsShown; }
  size_t NameOffset() const override { return offsetof(TPartRec, Name); }
  size_t NameCapacity() const override { return 32; }
  size_t ShownOffset() const override { return offsetof(TPartRec, Shown); }
  int32_t MemberIndex(const void* member) const override;
  void SetMemberIndex(void* member, int32_t index) const override;
  bool MemberValid(const void* member) const override;
  bool StaysEmpty(const void* rec) const override;
  int32_t MembersErrorId() const override { return 1008; }
  int32_t BrokenErrorId() const override { return 1007; }
  void Added(int64_t p) override;
  void Deleted(int64_t p) override;
};

class TDBMetszetObj : public TNamedSubsets {
 public:
  void Create(TKorvDataBase* database);
  void GetSection(int64_t i, TSectionLineRec& r) const;
  void PutSection(int64_t i, const TSectionLineRec& r);
  using TNamedSubsets::GetEntry;
  int32_t GetEntry(int64_t m) const;
  void PutMemberLine(int64_t m, int32_t line);
  void GetLines(int64_t i, std::vector<int32_t>& lines) const;
  int64_t AddSection(TSectionLineRec r);
  void AddLineRange(int64_t i, int32_t count, int32_t first);
  void AddLines(int64_t i, int32_t count, const int32_t* lines);
  void SetSectionName(int64_t i, const std::string& name) { SetName(i, name); }
  void SetSectionShown(int64_t i, bool shown) { SetShown(i, shown); }
  void DeleteSection(int64_t i) { DeleteEntry(i); }
  void Renumber(const TSwapLong& map);

 protected:
  uint16_t IndexBlock() const override { return 334; }
  uint16_t MemberBlock() const override { return 335; }
  TKorvDataBase::TViewStore VisibilityStore() const override { return TKorvDataBase::vsSectionLinesShown; }
  size_t NameOffset() const override { return offsetof(TSectionLineRec, Name); }
  size_t NameCapacity() const override { return 18; }
  size_t ShownOffset() const override { return offsetof(TSectionLineRec, Shown); }
  int32_t MemberIndex(const void* member) const override;
  void SetMemberIndex(void* member, int32_t index) const override;
  bool MemberValid(const void* member) const override;
  bool StaysEmpty(const void*) const override { return false; }
  int32_t MembersErrorId() const override { return 1010; }
  int32_t BrokenErrorId() const override { return 1009; }
  void Added(int64_t i) override;
  void Deleted(int64_t i) override;
};
