// The Dutch code builds its ultimate and serviceability combinations itself:
// term generators (permanent, leading, accompanying; one set per limit state)
// are stepped like nested loops, and the driver assembles each combination
// from the current step of each and adds it to the critical combination list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "loads/data/CodeRecords.h"
#include "loads/data/MertKombListObj.h"

class TCodeModel;

// One summand: factor, then 1-based load case index.
struct TKombTerm {
  double Factor;
  int32_t Case;
};
using TKombTerms = std::vector<TKombTerm>;

// The part one load group takes in one term generator.
class TKombCsop {
 public:
  explicit TKombCsop(int32_t groupIndex) : GroupIndex(groupIndex) {}
  virtual ~TKombCsop() = default;
  virtual void EmitAll(TKombTerms& store) const;
  virtual void EmitCurrent(TKombTerm& term) const;

  std::vector<int32_t> Cases;  // the group's load cases in table order
  int32_t GroupIndex;
  int32_t State = 0;
  int32_t Counter = 0;  // 1-based position in Cases

 protected:
  virtual double AllFactor() const { return 1.0; }
  virtual double CurrentFactor() const { return 1.0; }
};

// A group entry with the six factors of its record.
class THollandKombCsop : public TKombCsop {
 public:
  THollandKombCsop(int32_t groupIndex, const TLoadGroupRec& group);
  double F1, F2, F3, F4, F5, F6;
};

class THollandPermKombCsop : public THollandKombCsop {  // ULS1 permanent
  using THollandKombCsop::THollandKombCsop;
  double AllFactor() const override { return State == 1 ? F2 : F1; }
};
class THollandPerm2KombCsop : public THollandKombCsop {  // ULS2 permanent
  using THollandKombCsop::THollandKombCsop;
  double AllFactor() const override { return F5; }
};
class THollandSLSPermKombCsop : public THollandKombCsop {  // SLS permanent
  using THollandKombCsop::THollandKombCsop;
  double AllFactor() const override { return 1.0; }
};
class THollandKiemeltKombCsop : public THollandKombCsop {  // ULS1 leading
  using THollandKombCsop::THollandKombCsop;
  double CurrentFactor() const override { return F1 * F4; }
};
class THollandEgyidejuKombCsop : public THollandKombCsop {  // ULS1 accompanying
  using THollandKombCsop::THollandKombCsop;
  double CurrentFactor() const override { return F1 * F3; }
};
class THollandSLSKiemeltKombCsop : public THollandKombCsop {  // SLS leading
  using THollandKombCsop::THollandKombCsop;
  double CurrentFactor() const override { return F4; }
};
class THollandSLSEgyidejuKombCsop : public THollandKombCsop {  // SLS accompanying
  using THollandKombCsop::THollandKombCsop;
  double CurrentFactor() const override { return F3; }
};

// A term generator over its group entries.
class TKombTagGen {
 public:
  virtual ~TKombTagGen() = default;
  virtual void Reset() = 0;
  virtual bool Next(TKombTerms& target) = 0;
  virtual void Advance(int32_t position) = 0;
  void AddCase(int32_t loadCase, int32_t groupIndex);
  void DropEmpty();
  int32_t EntryCount() const { return int32_t(Groups.size()); }

  std::vector<std::unique_ptr<TKombCsop>> Groups;
  TKombTerms Scratch;
  bool HasNext = false;
  bool IsEmpty = true;
  int32_t Current = 0;
};

// Every case of every group in one step (ULS2, SLS).
class THollandPermTagGen : public TKombTagGen {
 public:
  void Reset() override;
  bool Next(TKombTerms& target) override;
  void Advance(int32_t position) override;
};
class THollandULS2PermTagGen : public THollandPermTagGen {};
class THollandSLSPermTagGen : public THollandPermTagGen {};
// Two steps: favourable factors, then unfavourable ones.
class THollandULS1PermTagGen : public THollandPermTagGen {
 public:
  void Reset() override;
  void Advance(int32_t position) override;
};

// Every case of every group leads once.
class THollandKiemeltTagGen : public TKombTagGen {
 public:
  void Reset() override;
  bool Next(TKombTerms& target) override;
  void Advance(int32_t position) override;
  int32_t LeadingPos = 0;
  int32_t LeadingCounter = 0;
};
class THollandULS1KiemeltTagGen : public THollandKiemeltTagGen {};
class THollandSLSKiemeltTagGen : public THollandKiemeltTagGen {};

// Every non-empty selection of at most one case per group other than the
// leading one (Current), as an odometer whose position 0 turns fastest.
class THollandEgyidejuTagGen : public TKombTagGen {
 public:
  void Reset() override;
  bool Next(TKombTerms& target) override;
  void Advance(int32_t position) override;
};
class THollandULS1EgyidejuTagGen : public THollandEgyidejuTagGen {};
class THollandSLSEgyidejuTagGen : public THollandEgyidejuTagGen {};

class TKombGen {
 public:
  explicit TKombGen(TCodeModel* database) : Database(database) {}
  virtual ~TKombGen() = default;
  virtual void Generate(uint8_t flags) = 0;

  TCodeModel* Database;
  bool IsULS = false;
  TKombTerms Combination;
};

class THollandKombGen : public TKombGen {
 public:
  static constexpr uint8_t kSLS = 1;
  static constexpr uint8_t kULS = 2;

  // Reads the load groups and load cases once; later changes of the tables
  // do not reach the generator.
  explicit THollandKombGen(TCodeModel* database);
  void Generate(uint8_t flags) override;

 private:
  void RunLimitState(THollandPermTagGen& perm, THollandKiemeltTagGen& leading, THollandEgyidejuTagGen& accompanying,
                     bool uls);
  void Add(int32_t leadingCase);

  TKombTerms PermanentPart, LeadingPart, AccompanyingPart;
  THollandULS1PermTagGen uls1Perm_;
  THollandULS1KiemeltTagGen uls1Leading_;
  THollandULS1EgyidejuTagGen uls1Accompanying_;
  THollandULS2PermTagGen uls2Perm_;
  THollandSLSPermTagGen slsPerm_;
  THollandSLSKiemeltTagGen slsLeading_;
  THollandSLSEgyidejuTagGen slsAccompanying_;
  // The list's combinations by leading case and terms, so that an equal one
  // is found by hashing rather than by scanning the list.
  std::unordered_set<std::string> known_;
  bool knownLoaded_ = false;
};

// The key under which a combination is de-duplicated: leading case and the
// terms' exact bytes.
std::string CombinationKey(int32_t leadingCase, const TAutoKombA& pairs);
