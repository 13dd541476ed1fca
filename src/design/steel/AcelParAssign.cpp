#include "design/steel/AcelParAssign.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "sections/SzelvenyRec.h"

using namespace acpar;

namespace {

bool IsSteelBar(const TDBVonalObj& lines, int64_t l) {
  const uint8_t kind = lines.GetKind(l);
  return kind == lkTruss || kind == lkBeam || kind == lkRib;
}

void FoldInt(int32_t& merged, int32_t v) {
  if (merged == kAcParUnset) merged = v;
  else if (merged != v) merged = kAcParMixed;
}

}  // namespace

std::vector<std::vector<double>> AcParValueLists(const TKorvDataBase& db, int32_t n) {
  std::vector<std::set<double>> distinct(size_t(n + 1));
  const TDBAcelParamObj& params = db.SteelParams();
  for (int64_t i = 1; i <= params.Count(); ++i) {
    TSteelParamBytes r;
    params.GetParams(i, r);
    for (int32_t k = 1; k <= n; ++k)
      distinct[size_t(k)].insert(double(float(Field<double>(r.b, AcParOffset(k)))));
  }
  std::vector<std::vector<double>> lists(size_t(n + 1));
  for (int32_t k = 1; k <= n; ++k) lists[size_t(k)].assign(distinct[size_t(k)].begin(), distinct[size_t(k)].end());
  return lists;
}

void AcParFold(TAcParMerged& m, const TSteelParamBytes& r, int32_t n) {
  FoldInt(m.Grouping, r.b[kGroupingByte]);
  for (int32_t k = 1; k <= n; ++k) {
    const double v = Field<double>(r.b, AcParOffset(k));
    int32_t& state = m.State[size_t(k)];
    if (state == kAcParUnset) {
      state = 0;
      m.Value[size_t(k)] = v;
    } else if (state == 0 && m.Value[size_t(k)] != v) {
      state = kAcParMixed;
    }
  }
  FoldInt(m.Web, TDBAcelParamObj::SteelOptionIndex(r));
  FoldInt(m.BracedY, r.b[kBracedY]);
  FoldInt(m.BracedZ, r.b[kBracedZ]);
  FoldInt(m.Torsion, Field<int32_t>(r.b, kTorsion));
}

TAcParMerged MergeSelectedAcelPar(const TKorvDataBase& db, int32_t n) {
  TAcParMerged m;
  const TDBVonalObj& lines = db.Lines();
  const TDBAcelParamObj& params = db.SteelParams();
  std::set<int32_t> members, sections;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!lines.HasFlag(l, kFlagsSelected) || !IsSteelBar(lines, l)) continue;
    const int32_t member = lines.Attr(l).SteelParams;
    if (member >= 1 && member <= params.Count() && members.insert(member).second) {
      m.NoMember = false;
      TSteelParamBytes r;
      params.GetParams(member, r);
      AcParFold(m, r, n);
    }
    const int32_t section = lines.Attr(l).Section;
    TSzelvenyRec s{};
    if (sections.insert(section).second && section >= 1 && db.Sections().GetSection(section, s)) {
      const double half = s.Height / 2;
      if (std::find(m.HalfHeights.begin(), m.HalfHeights.end(), half) == m.HalfHeights.end())
        m.HalfHeights.push_back(half);
    }
  }
  return m;
}

void AddLoadHeights(std::vector<double>& zaList, const std::vector<double>& halfHeights, int32_t codeId) {
  if (codeId != dcHungarian && codeId != dcEurocode && codeId != dcEurocodeD) return;
  for (double v : halfHeights)
    for (double z : {v, -v})
      if (AcParFindValue(zaList, z) < 0) zaList.push_back(z);
}

int32_t AcParFindValue(const std::vector<double>& list, double x) {
  for (size_t i = 0; i < list.size(); ++i)
    if (std::fabs(list[i] - x) <= 1E-5 * std::fabs(x) || list[i] == x) return int32_t(i);
  return -1;
}

TAcParForm AcParFormOfMerged(int32_t codeId, const TAcParMerged& m, const std::vector<std::vector<double>>& lists) {
  TAcParForm f;
  const int32_t n = std::min<int32_t>(AcParControlCount(codeId), int32_t(lists.size()) - 1);
  for (int32_t k = 1; k <= n; ++k) {
    if (m.State[size_t(k)] != 0) continue;
    const double v = m.Value[size_t(k)];
    const int32_t i = AcParFindValue(lists[size_t(k)], v);
    f.Value[size_t(k)] = i >= 0 ? lists[size_t(k)][size_t(i)] : v;
  }
  if (m.Grouping >= 0) f.Grouping = uint8_t(m.Grouping);
  f.Web = m.Web == kWebStiffened ? kWebStiffened : kWebUnstiffened;
  f.BracedY = m.BracedY == 1;
  f.BracedZ = m.BracedZ == 1;
  if (AcParGroupOf(codeId) == TAcParGroup::Dutch) {
    if (f.Value[kAlphaKr] && *f.Value[kAlphaKr] == 0) f.Value[kAlphaKr] = 10.0;
    const int32_t t = AcParTorsionForDialog(m.Torsion);
    if (t >= 0) f.Torsion = t;
  } else if (AcParShowsAutoC1(codeId)) {
    f.AutoC1 = f.Value[kC1] == 0.0 && f.Value[kC2] == 0.0 && f.Value[kZa] == 0.0;
  }
  return f;
}

int32_t AcParTorsionForDialog(int32_t merged) {
  if (merged == kAcParUnset || merged < -1 || merged > 2) return 2;
  return merged;
}

TAcParApplied ApplyAcelParams(TKorvDataBase& db, const TSteelParamBytes& r, const TSteelChains& chains) {
  TDBAcelParamObj& params = db.SteelParams();
  TDBVonalObj& lines = db.Lines();
  params.SelectAll(false);
  bool any = false;
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    if (!lines.HasFlag(l, kFlagsSelected)) continue;
    const int32_t member = lines.Attr(l).SteelParams;
    if (member >= 1 && member <= params.Count()) {
      params.SetFlag(member, kFlagsSelected, true);
      any = true;
    }
  }
  if (any) params.DeleteParams(0);
  TAcParApplied applied;
  for (const auto& chain : chains) {
    std::vector<int32_t> valid;
    for (int32_t l : chain)
      if (l >= 1 && l <= lines.Count()) valid.push_back(l);
    if (valid.empty()) continue;
    const int64_t k = params.AddParams(r, valid.data(), int64_t(valid.size()));
    for (int32_t l : valid) lines.Attrs().Records()[size_t(l - 1)].SteelParams = int32_t(k);
    ++applied.Members;
  }
  std::string text;
  db.DesignCode().SteelParamText(r, text);
  applied.Description = AcParDescription(text, applied.Members);
  return applied;
}

std::string AcParDescription(const std::string& recordText, int32_t count) {
  return count > 1 ? std::to_string(count) + "x " + recordText : recordText;
}
