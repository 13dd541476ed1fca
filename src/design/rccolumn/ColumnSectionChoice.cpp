/*
 * Lists the sections a user can choose from and finds where a typed name is to be saved. Choice
 * items carry the 1-based index of the store they come from, not their place in the list, and
 * ChoiceItemOf translates back. ColumnSaveTargetOf searches with the name as
 * ColumnSectionStoredName would store it.
 */
#include "design/rccolumn/ColumnSectionChoice.h"

#include <cstddef>

#include "design/rccolumn/VBOKmtList.h"
#include "foundation/text/ShortString.h"
#include "platform/system/SysLocale.h"
#include "sections/SzelvenyList.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr uint8_t kConcreteGeometry = 1;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<TColumnChoiceItem> ConcreteCrossSections(const TSzelvenyList& sections) {
  std::vector<TColumnChoiceItem> items;
  for (int32_t i = 1; i <= sections.Count(); ++i) {
    TSzelvenyRec rec{};
    TSzelvGeomRec geom{};
    // Geometry index 0 means there is no geometry to look up.
    if (!sections.GetSection(i, rec) || rec.GeomIndex == 0) continue;
    if (!sections.GetGeometryHeader(rec.GeomIndex, geom) || geom.Kind != kConcreteGeometry) continue;
    items.push_back({i, rec.Name.Get()});
  }
  return items;
}

std::vector<TColumnChoiceItem> ColumnSectionsFor(const TVBOKmtList& columns, int32_t crossSection) {
  std::vector<TColumnChoiceItem> items;
  const int64_t n = columns.Count();
  for (int64_t i = 1; i <= n; ++i) {
    const int32_t bound = columns.GetCrossSectionIndex(i);
    // A column section bound to 0 fits every cross-section.
    if (bound == 0 || bound == crossSection) items.push_back({int32_t(i), columns.GetName(i)});
  }
  return items;
}

int32_t ChoiceItemOf(const std::vector<TColumnChoiceItem>& items, int32_t index) {
  for (size_t k = 0; k < items.size(); ++k)
    if (items[k].Index == index) return int32_t(k);
  return -1;
}

std::string ColumnSectionStoredName(const std::string& typed) {
  size_t b = 0, e = typed.size();
  while (b < e && IsBlank(typed[b])) ++b;
  while (e > b && IsBlank(typed[e - 1])) --e;
  // Trimming comes before the cut, so leading blanks do not use up the 18 characters.
  ShortString<18> s{};
  s.Set(std::string_view(typed).substr(b, e - b));
  // A cut may leave blanks at the end again.
  std::string name = s.Get();
  while (!name.empty() && IsBlank(name.back())) name.pop_back();
  return name;
}

TColumnSaveTarget ColumnSaveTargetOf(const TVBOKmtList& columns, const std::string& typed) {
  TColumnSaveTarget t;
  t.Name = ColumnSectionStoredName(typed);
  // An empty or blank name returns with the default kind and target.
  if (t.Name.empty()) return t;
  // Letter case is ignored, so "c1" overwrites a stored "C1"; the first match wins.
  const std::string upper = sys::UpperCase(t.Name);
  const int64_t n = columns.Count();
  for (int64_t i = 1; i <= n; ++i)
    if (sys::UpperCase(columns.GetName(i)) == upper) {
      t.Kind = TColumnSaveTarget::skOverwrite;
      t.Target = int32_t(i);
      return t;
    }
  t.Kind = TColumnSaveTarget::skAppend;
  // The place after the last one: with 4 stored sections the target is 5.
  t.Target = int32_t(n + 1);
  return t;
}
