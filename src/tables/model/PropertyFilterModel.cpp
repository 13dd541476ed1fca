#include "tables/model/PropertyFilterModel.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/model/KorvFilter.h"

namespace {

// (value, material or section) pairs made distinct within the tolerance.
struct TValueOf {
  double value;
  int32_t material, section;
};

// Sorts the pairs in place (their order does not matter to the caller).
void Distinct(std::vector<TValueOf>& items, double tolerance, TFilterValues& list) {
  std::sort(items.begin(), items.end(), [](const TValueOf& a, const TValueOf& b) { return a.value < b.value; });
  list.Values.clear();
  for (const TValueOf& v : items)
    if (list.Values.empty() || v.value - list.Values.back() > tolerance) list.Values.push_back(v.value);
}

void Mark(std::vector<std::vector<bool>>& byEntry, int32_t entry, int32_t index) {
  if (entry >= 1 && size_t(entry) <= byEntry.size() && index >= 0) byEntry[size_t(entry - 1)][size_t(index)] = true;
}

bool Ticked(const std::vector<bool>& ticks, size_t j) { return j < ticks.size() && ticks[j]; }

// Value k is usable when some ticked entry has it.
std::vector<bool> UsableBy(const std::vector<std::vector<bool>>& byEntry, const std::vector<bool>& ticks, size_t n) {
  std::vector<bool> mask(n, false);
  for (size_t j = 0; j < byEntry.size(); ++j) {
    if (!Ticked(ticks, j)) continue;
    for (size_t k = 0; k < n && k < byEntry[j].size(); ++k)
      if (byEntry[j][k]) mask[k] = true;
  }
  return mask;
}

}  // namespace

int32_t TFilterValues::IndexOf(double x, double tolerance) const {
  auto it = std::lower_bound(Values.begin(), Values.end(), x - tolerance);
  if (it != Values.end() && std::fabs(*it - x) <= tolerance) return int32_t(it - Values.begin());
  return -1;
}

bool TFilterValues::Usable(size_t k) const {
  for (const std::vector<bool>& m : Masks)
    if (k >= m.size() || !m[k]) return false;
  return k < Values.size();
}

std::vector<double> TFilterValues::UsableBelow(double limit, double tolerance) const {
  std::vector<double> v;
  for (size_t k = 0; k < Values.size(); ++k)
    if (Usable(k) && Values[k] < limit + tolerance) v.push_back(Values[k]);
  return v;
}

std::vector<double> TFilterValues::UsableAbove(double limit, double tolerance) const {
  std::vector<double> v;
  for (size_t k = 0; k < Values.size(); ++k)
    if (Usable(k) && Values[k] > limit - tolerance) v.push_back(Values[k]);
  return v;
}

std::vector<double> TFilterValues::UsableValues() const {
  std::vector<double> v;
  for (size_t k = 0; k < Values.size(); ++k)
    if (Usable(k)) v.push_back(Values[k]);
  return v;
}

void TPropertyLists::Collect(const TKorvFilter& filter, int32_t materialCount, int32_t sectionCount) {
  const double tol = filter.Tolerance;
  TKorvDataBase* db = filter.Database();
  std::vector<TValueOf> thick, len;
  if (db) {
    const TDBFeluletObj& surfaces = db->Surfaces();
    for (int32_t i : filter.StartSurfaces())
      if (i <= surfaces.Count()) {
        const TSurfaceRec& s = surfaces.Surface(i);
        if (s.Thickness > tol) thick.push_back({s.Thickness, s.Material, 0});
      }
    for (int32_t i : filter.StartDomains())
      if (i <= db->Domains().Count()) {
        TDomainRec r{};
        db->Domains().GetDomain(i, r);
        if (r.Props.Thickness > tol) thick.push_back({r.Props.Thickness, r.Props.Material, 0});
      }
    if (filter.MemberMode) {
      TDBAcelParamObj& members = db->SteelParams();
      for (int32_t k : filter.StartMembers())
        len.push_back({members.MemberLength(k), members.GetMemberMaterial(k), members.GetMemberSection(k)});
    } else {
      const TDBVonalObj& lines = db->Lines();
      len.reserve(filter.StartLines().size());
      for (int32_t i : filter.StartLines())
        if (i <= lines.Count() && lines.GetKind(i) <= 2)
          len.push_back({lines.GetLength(i), lines.Attr(i).Material, lines.Attr(i).Section});
    }
  }
  Distinct(thick, tol, Thicknesses);
  Distinct(len, tol, Lengths);
  Thicknesses.SetMaskCount(2);
  Lengths.SetMaskCount(3);
  const size_t m = size_t(std::max(materialCount, 0)), s = size_t(std::max(sectionCount, 0));
  ThicknessByMaterial.assign(m, std::vector<bool>(Thicknesses.Values.size(), false));
  LengthByMaterial.assign(m, std::vector<bool>(Lengths.Values.size(), false));
  LengthBySection.assign(s, std::vector<bool>(Lengths.Values.size(), false));
  for (const TValueOf& v : thick) Mark(ThicknessByMaterial, v.material, Thicknesses.IndexOf(v.value, tol));
  for (const TValueOf& v : len) {
    const int32_t k = Lengths.IndexOf(v.value, tol);
    Mark(LengthByMaterial, v.material, k);
    Mark(LengthBySection, v.section, k);
  }
}

void TPropertyLists::MarkUsable(const TKorvFilter& filter, uint8_t lastChange) {
  // Mask 0 of lengths follows the materials, mask 1 the sections; mask 0 of
  // thicknesses the materials.
  if (lastChange == lcMaterials) {
    Lengths.Masks[0] = UsableBy(LengthByMaterial, filter.MaterialChecked, Lengths.Values.size());
    Thicknesses.Masks[0] = UsableBy(ThicknessByMaterial, filter.MaterialChecked, Thicknesses.Values.size());
  } else if (lastChange == lcSections) {
    Lengths.Masks[1] = UsableBy(LengthBySection, filter.SectionChecked, Lengths.Values.size());
  }
}

std::vector<int32_t> ShowChecks(TKorvFilter& filter, const TTickTree& tree) {
  std::vector<int32_t> states(size_t(tree.NodeCount()), kTickOff);
  const bool materialsUniform = filter.MaterialsUniform();
  const bool sectionsUniform = filter.SectionsUniform();
  auto state = [](const std::vector<bool>& present, const std::vector<bool>& checked, size_t i, bool uniform) {
    if (!(i < present.size() && present[i])) return kTickUnusable;
    return !uniform && Ticked(checked, i) ? kTickOn : kTickOff;
  };
  for (int32_t i = 0; i < tree.MaterialCount; ++i)
    states[size_t(1 + i)] = state(filter.MaterialPresent, filter.MaterialChecked, size_t(i), materialsUniform);
  for (int32_t i = 0; i < tree.SectionCount; ++i)
    states[size_t(tree.SectionRoot() + 1 + i)] =
        state(filter.SectionPresent, filter.SectionChecked, size_t(i), sectionsUniform);
  // The filter reads the ticks back from what is shown.
  filter.MaterialChecked.assign(size_t(tree.MaterialCount), false);
  for (int32_t i = 0; i < tree.MaterialCount; ++i) filter.MaterialChecked[size_t(i)] = states[size_t(1 + i)] == kTickOn;
  filter.SectionChecked.assign(size_t(tree.SectionCount), false);
  for (int32_t i = 0; i < tree.SectionCount; ++i)
    filter.SectionChecked[size_t(i)] = states[size_t(tree.SectionRoot() + 1 + i)] == kTickOn;
  return states;
}

uint8_t TickChanged(TKorvFilter& filter, const TTickTree& tree, int32_t node, bool ticked, uint8_t& lastChange) {
  const bool section = node > tree.MaterialCount;
  std::vector<bool>& checks = section ? filter.SectionChecked : filter.MaterialChecked;
  const std::vector<bool>& present = section ? filter.SectionPresent : filter.MaterialPresent;
  if (ticked && (section ? filter.SectionsUniform() : filter.MaterialsUniform())) checks.assign(checks.size(), false);
  const int32_t root = section ? tree.SectionRoot() : 0;
  if (node == root) {
    // The root's subtree follows it; unusable nodes stay unticked.
    for (size_t i = 0; i < checks.size(); ++i) checks[i] = ticked && i < present.size() && present[i];
  } else {
    const size_t i = size_t(node - root - 1);
    if (i < checks.size()) checks[i] = ticked;
  }
  if (section ? filter.SectionsUniform() : filter.MaterialsUniform()) {
    if (section)
      filter.CheckAllSections();
    else
      filter.CheckAllMaterials();
  }
  lastChange = section ? lcSections : lcMaterials;
  return section ? kFamilyLines : uint8_t(kFamilyLines | kFamilySurfaces);
}

double ReadRangeBox(int32_t tag, const TRangeBox& box, const TPropertyLists& lists) {
  if (!box.Empty) return box.Value;
  const std::vector<double>& l = lists.Lengths.Values;
  const std::vector<double>& t = lists.Thicknesses.Values;
  switch (tag) {
    case 1: return 0;
    case 2: return (l.empty() ? 0 : l.back()) + 1;
    case 3: return t.empty() ? 0 : t.front();
    default: return t.empty() ? 0 : t.back();
  }
}

std::string MatchText(int32_t count) {
  const int32_t id = count == 0 ? 3112 : count == 1 ? 3113 : 3111;
  return FormatTextArgs(ProgramText(id), {std::to_string(count)});
}

THistogramBars HistogramBars(const TKorvFilter& filter) {
  THistogramBars bars;
  const int32_t d = *std::max_element(filter.Histogram.begin(), filter.Histogram.end());
  if (filter.MaxLineLength == 0 || d == 0) return bars;
  bars.Empty = false;
  bars.Low = filter.HistogramBin(filter.RangeLow);
  bars.High = filter.HistogramBin(filter.RangeHigh);
  for (size_t i = 0; i < 100; ++i) {
    const int32_t c = filter.Histogram[i];
    // MulDiv rounds to the nearest.
    int32_t h = int32_t((int64_t(c) * 50 + d / 2) / d);
    if (c > 0 && h < 1) h = 1;
    bars.Heights[i] = h;
  }
  return bars;
}
