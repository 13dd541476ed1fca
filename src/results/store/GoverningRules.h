// The combination rules of the design codes as the governing result objects
// apply them: the load groups and cases read once per build, the governing
// build of one element's points (forces with partial factors, and
// displacements with serviceability factors), and the rebuild of one
// governing combination as factors, members, a four-part label and its
// concurrent values. Every element kind's governing object runs these over
// its own records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "loads/data/MertKombListObj.h"
#include "results/store/EredmBlokk.h"
#include "results/store/FamilyRecords.h"

class TKorvDataBase;

// The rule set the design code byte selects: codes 0 and 4, code 1, others.
enum class TRuleSet : uint8_t { HungarianDutch, Romanian, Other };

struct TGovGroup {
  uint8_t Kind = 0;  // TLoadGroupKind
  bool Companion = false;  // acts in accidental and seismic combinations too
  double GammaF = 0, GammaA = 0, Alpha = 0, Psi1 = 0, Psi2 = 0, Mu = 0;
  bool LongTerm = false;  // the variable type of the code with short- and long-term groups
  std::vector<int32_t> Cases;  // its load cases, in case order
};

// The load groups and cases of the model, read once per build.
class TGoverningModel {
 public:
  // False when the model holds more load cases than a member set (a damaged
  // model file, or cases that the load case dialog does not limit); Error
  // then says so and nothing may be built.
  bool Load(TKorvDataBase& db);

  int32_t CaseCount = 0;
  std::vector<TGovGroup> Groups;      // group g at g - 1
  std::vector<int32_t> CaseGroup;     // at load case c (from 1): its group, 0 none
  std::vector<uint8_t> CaseType;      // at load case c: 0 static, 1 influence line, 2 seismic
  std::vector<std::string> CaseNames;  // at load case c
  uint8_t Code = 0;
  uint8_t Setting = 0;  // serviceability kind of the other codes: 1 characteristic, 2 frequent, else quasi-permanent
  TRuleSet Rules = TRuleSet::Other;
  bool Dutch = false;
  bool HasVariable = false;   // some case in a group whose kind is not permanent
  bool HasAccidental = false;  // some case in an accidental group
  bool Valid = false;  // loaded, with no more cases than a member set holds
  std::string Error;

  // The group of load case c, or nullptr.
  const TGovGroup* GroupOf(int32_t c) const;
  // The member set of every case of the permanent groups.
  TCaseSet13 PermanentSet() const;
};

// The governing model a result object's queries explain their combinations
// with: read once, and again only after a change notice of the model (a
// renamed case, a changed group) or a Reset (a rebuild), so that a query
// reads its combination record and no load table.
class TGoverningModelCache {
 public:
  const TGoverningModel& Get(TKorvDataBase& db);
  void Reset() { loaded_ = false; }
  // Times the model was read since the object was made.
  int64_t Loads() const { return loads_; }

 private:
  TGoverningModel model_;
  const TKorvDataBase* db_ = nullptr;
  uint64_t serial_ = 0;
  bool loaded_ = false;
  int64_t loads_ = 0;
};

// Values of one load case at one point (from 1) of the element being built.
using TPointReader = std::function<void(int32_t loadCase, int32_t point, float (&v)[6])>;
// Values of one load case at the point being explained.
using TCaseReader = std::function<void(int32_t loadCase, float (&v)[6])>;

struct TGoverningPoint {
  float Min[6], Max[6];
  TGoverningCombRec MinComb, MaxComb;
};
struct TGoverningDispPoint {
  float Min[6], Max[6];
  TGoverningDispCombRec MinComb, MaxComb;
};

// The governing minimum and maximum of N values at one point, each with
// its leading case, second leading case and member set.
template <int N>
struct TGoverningValues {
  double Min[N], Max[N];
  uint8_t MinLead[N], MaxLead[N], MinLead2[N], MaxLead2[N];
  TCaseSet13 MinSet[N], MaxSet[N];
};

// The governing minima and maxima of every point of one element, with the
// partial factors, permanent sums and rule sets of the force results.
void BuildGoverningForces(const TGoverningModel& m, int32_t points, const TPointReader& read,
                          std::vector<TGoverningPoint>& out);
// The same with the single permanent sum and serviceability factors of the
// displacement results. variableLeads: under the other codes only variable
// groups lead (the forces without partial factors).
void BuildGoverningDisplacements(const TGoverningModel& m, int32_t points, const TPointReader& read,
                                 std::vector<TGoverningDispPoint>& out, bool variableLeads = false);

// The eight surface forces of every point: caseRecords[c] holds load case
// c's values, point p's eight at (p - 1) x pointStride. service: the rules
// without partial factors (as the displacements, with only variable groups
// leading under the other codes); otherwise those of the forces.
void BuildGoverningSurface(const TGoverningModel& m, int32_t points, const float* const* caseRecords,
                           int32_t pointStride, bool service, std::vector<TGoverningValues<8>>& out);

// What a rebuild gives: the factors at their load cases (with side and
// component as tags), the members in the order added, the label and the
// concurrent values.
struct TExplained {
  TEredmBlokkV Descriptor;
  TAutoKombA Members;
  std::string Text;
  float v[6] = {};
};
// side 1 minimum, 2 maximum; component 1..6; resultCount sizes the factors.
void ExplainForces(const TGoverningModel& m, const TGoverningCombRec& comb, int32_t side, int32_t component,
                   int32_t resultCount, const TCaseReader& read, TExplained& out);
void ExplainDisplacements(const TGoverningModel& m, const TGoverningDispCombRec& comb, int32_t side,
                          int32_t component, int32_t resultCount, const TCaseReader& read, TExplained& out);

// The simultaneity factor of n unfavourable short-term groups.
double SimultaneityFactor(int32_t n);
// One member of a label: the name alone for factor 1, nothing for 0, else
// the factor with three significant digits, "*" and the name.
std::string MemberText(const std::string& name, double factor);
// The four-part label: "[permanent] <accidental> {leading} (accompanying)".
std::string GoverningLabel(const std::string& permanent, const std::string& accidental, const std::string& leading,
                           const std::string& accompanying);
