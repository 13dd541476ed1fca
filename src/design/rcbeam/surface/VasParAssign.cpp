/*
 * Reduces the selected surface elements to one merged parameter record and writes an edited record
 * back to them. MergeSelectedVasPar gathers shared values and merge states, VasParDialogRecord
 * turns those into a record to edit, and ApplyVasPar stores the result and builds the undo text.
 * Both directions rely on the selection flags and on a mask of designed kinds; the merge deselects
 * elements outside the mask, while the apply only skips them. Indices are 1-based, and one beyond
 * the parameter store's count is treated as an element or domain without parameters.
 */
#include "design/rcbeam/surface/VasParAssign.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/stores/FlagsObj.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextContext.h"

namespace {

constexpr int32_t kVasParAssignRomanian = 1;
constexpr int32_t kVasParAssignDomainsText = 1706;

// Gives the raw bytes that the design code compares and describes. The assertion turns a size
// mismatch into a compile error, where the copy would otherwise overrun or fall short.
TSurfaceParamBytes VasParAssignBytes(const TReinforcementParamRec& r) {
  TSurfaceParamBytes b;
  static_assert(sizeof b.b == sizeof r);
  std::memcpy(b.b, &r, sizeof r);
  return b;
}

// Merges one value into a slot that starts at -2 (none) and turns -1 (mixed).
template <class T>
void VasParAssignMergeValue(T& slot, T value) {
  // Values 0.2, 0.2, 0.25 leave the slot at 0.2, 0.2, -1. A later 0.2 differs from -1 and so keeps
  // it mixed.
  if (slot == T(kVasParNone)) slot = value;
  else if (slot != value) slot = T(kVasParMixed);
}

// Sorting comes first because unique drops only adjacent equals. Equality is exact, so floats
// differing in the last bit both stay.
std::vector<float> VasParAssignSortedDistinct(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

}  // namespace

uint8_t VasParDesignedKinds(const TDBSzabvanyObj& code) {
  uint8_t kinds = 0;
  // A code that designs plates and shells but not membranes gives 8 + 16 = 24.
  for (int32_t k : {1, 3, 4})
    if (code.DesignsSurfaceKind(k)) kinds |= uint8_t(1u << k);
  return kinds;
}

// The range test precedes the shift, so a negative or large kind answers false instead of shifting
// by an invalid amount.
bool VasParKindIn(uint8_t kinds, int32_t kind) { return kind >= 0 && kind < 8 && (kinds >> kind) & 1u; }

int64_t VasParElementsOfKinds(const TKorvDataBase& db, uint8_t kinds) {
  int64_t n = 0;
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) n += VasParKindIn(kinds, surfaces.Surface(i).Kind) ? 1 : 0;
  return n;
}

// Elements and domains add to one total, so a selected domain counts once besides each of its own
// selected elements.
int64_t VasParSelectedOfKinds(const TKorvDataBase& db, uint8_t kinds) {
  int64_t n = 0;
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i)
    if (surfaces.HasFlag(i, kFlagsSelected) && VasParKindIn(kinds, surfaces.Surface(i).Kind)) ++n;
  const TDBRegioObj& domains = db.Domains();
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    if (!domains.HasFlag(d, kFlagsSelected)) continue;
    TDomainRec rec;
    domains.GetDomain(d, rec);
    if (VasParKindIn(kinds, rec.Props.Kind)) ++n;
  }
  return n;
}

TVasParMerged MergeSelectedVasPar(TKorvDataBase& db, uint8_t designedKinds) {
  TVasParMerged m;
  TDBFeluletObj& surfaces = db.Surfaces();
  TDBVasParObj& params = surfaces.Params();
  const int32_t materialCode = db.DesignCode().OwnMaterialCodeNumber();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    if (!surfaces.HasFlag(i, kFlagsSelected)) continue;
    const TSurfaceRec& s = surfaces.Surface(i);
    if (!VasParKindIn(designedKinds, s.Kind)) {
      // This changes the model's selection itself, not just the merge. Later steps working on the
      // selection no longer see the element.
      surfaces.SetFlag(i, kFlagsSelected, false);
      continue;
    }
    m.Kinds |= uint8_t(1u << s.Kind);
    // The zeroed record leaves Defined at 0 for an element the parameter store does not reach.
    TReinforcementParamRec p{};
    if (i <= params.Count()) params.GetParams(i, p);
    const bool assigned = p.Defined != 0;
    const float thickness = assigned ? p.Thickness : s.Thickness;
    VasParAssignMergeValue(m.Thickness, thickness);
    // A MinThickness of 0 means none met yet, and elements without a positive thickness do not
    // touch it.
    if (thickness > 0 && (m.MinThickness <= 0 || thickness < m.MinThickness)) m.MinThickness = thickness;
    const int32_t concrete = assigned ? p.Concrete : s.Material;
    // A material outside the code is skipped rather than counted as a difference, so Concrete
    // stays -2 when no element has a fitting one.
    if (db.Materials().IsOfCodeAndKind(concrete, materialCode, kMaterialConcrete))
      VasParAssignMergeValue(m.Concrete, concrete);
    // Elements without parameters have already given thickness and concrete; leaving here keeps
    // their zeros from turning steel and float fields mixed.
    if (!assigned) continue;
    if (db.RebarSteels().IsOfCode(p.RebarSteel, materialCode)) VasParAssignMergeValue(m.Steel, p.RebarSteel);
    for (int32_t f = 0; f < kVasParFloatCount; ++f) {
      const int32_t offset = kVasParFirstFloat + 4 * f;
      const float v = p.FloatAt(offset);
      // The first value is stored and later ones are compared with it exactly. Once mixed, a field
      // stays mixed and Record still holds that first value, so the state must be read before the
      // value.
      int8_t& state = m.States[size_t(f)];
      if (state == kVasParNone) {
        state = kVasParSame;
        m.Record.SetFloatAt(offset, v);
      } else if (state == kVasParSame && m.Record.FloatAt(offset) != v) {
        state = kVasParMixed;
      }
    }
  }
  return m;
}

// A thickness of 0.2 m gives 0.02 m and 0.03 m gives 0.0075 m; exactly 0.04 m falls on the quarter
// rule and gives 0.01 m.
float VasParDefaultCover(float thickness) { return thickness > 0.04f ? 0.02f : thickness / 4; }

TReinforcementParamRec VasParDialogRecord(const TVasParMerged& merged, int32_t codeId) {
  TReinforcementParamRec r = merged.Record;
  // The states go in before the cover test below, which relies on them: a mixed or absent cover is
  // now negative and takes the default.
  for (int32_t f = 0; f < kVasParFloatCount; ++f)
    if (merged.States[size_t(f)] < 0) r.SetFloatAt(kVasParFirstFloat + 4 * f, float(merged.States[size_t(f)]));
  r.Thickness = merged.Thickness;
  // With thicknesses 0.2 and 0.03 the merged value is -1, so the smallest, 0.03, sets the cover to
  // 0.0075 m.
  const float d = merged.Thickness > 0 ? merged.Thickness : merged.MinThickness;
  const float cover = VasParDefaultCover(d);
  for (int32_t offset : {kVasParCoverXTop, kVasParCoverXBottom, kVasParCoverYTop, kVasParCoverYBottom})
    if (!(r.FloatAt(offset) > 0)) r.SetFloatAt(offset, cover);
  r.Concrete = merged.Concrete;
  r.RebarSteel = merged.Steel;
  // Only absent factors become 1; mixed ones keep -1, so the difference between the elements
  // remains visible.
  if (codeId == kVasParAssignRomanian)
    for (int32_t offset : {kVasParRomanianMbc, kVasParRomanianMbt})
      if (merged.StateAt(offset) == kVasParNone) r.SetFloatAt(offset, 1.0f);
  return r;
}

TReinforcementParamRec VasParPickedRecord(const TReinforcementParamRec& picked, bool eccentricitiesOn,
                                          bool coversOn) {
  TReinforcementParamRec r = picked;
  if (!eccentricitiesOn)
    for (int32_t offset : {kVasParEccPos, kVasParEccNeg}) r.SetFloatAt(offset, 0.0f);
  if (!coversOn)
    for (int32_t offset : {kVasParCoverXTop, kVasParCoverXBottom, kVasParCoverYTop, kVasParCoverYBottom})
      r.SetFloatAt(offset, 0.0f);
  return r;
}

TVasParApplied ApplyVasPar(TKorvDataBase& db, TReinforcementParamRec r, uint8_t designedKinds) {
  TVasParApplied result;
  r.Defined = 1;
  // Must be read from the incoming record, because a zero thickness changes both what is written
  // to elements and whether domains are written.
  const bool keepThickness = r.Thickness == 0;
  TDBSzabvanyObj& code = db.DesignCode();
  // The same flags go through every comparison below, for elements and domains, and then to
  // DescribeParams, so the description rests on the whole run.
  std::vector<bool> changed;
  code.InitParamDifference(changed);
  const TSurfaceParamBytes wanted = VasParAssignBytes(r);

  TDBFeluletObj& surfaces = db.Surfaces();
  TDBVasParObj& params = surfaces.Params();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    if (!surfaces.HasFlag(i, kFlagsSelected)) continue;
    const TSurfaceRec& s = surfaces.Surface(i);
    // An element the code does not design keeps what the engineer gave it.
    if (!VasParKindIn(designedKinds, s.Kind)) continue;
    TReinforcementParamRec p{};
    if (i <= params.Count()) params.GetParams(i, p);
    const bool assigned = p.Defined != 0;
    if (keepThickness) {
      // Each element gets its own copy carrying its own thickness, so an assigned element does not
      // differ by thickness.
      TReinforcementParamRec d = r;
      d.Thickness = assigned ? p.Thickness : s.Thickness;
      const bool differs = code.CompareParams(VasParAssignBytes(d), VasParAssignBytes(p), changed);
      if (!assigned || differs) params.PutParams(i, d);
    } else {
      // The comparison runs in every case: it fills the change flags.
      const bool differs = code.CompareParams(wanted, VasParAssignBytes(p), changed);
      if (!assigned || differs) params.PutParams(i, r);
    }
    ++result.Elements;
  }

  if (!keepThickness) {
    TDBRegioObj& domains = db.Domains();
    TDBVasParObj& domainParams = domains.Params();
    for (int64_t d = 1; d <= domains.Count(); ++d) {
      // A selected domain is written only if all its surfaces are selected too; otherwise its
      // record would speak for elements that were left out.
      if (!domains.HasFlag(d, kFlagsSelected) || !domains.AllSurfacesSelected(d)) continue;
      TDomainRec rec;
      domains.GetDomain(d, rec);
      if (!VasParKindIn(designedKinds, rec.Props.Kind)) continue;
      TReinforcementParamRec p{};
      if (d <= domainParams.Count()) domainParams.GetParams(d, p);
      const bool differs = code.CompareParams(wanted, VasParAssignBytes(p), changed);
      if (p.Defined == 0 || differs) domainParams.PutParams(d, r);
      ++result.Domains;
    }
  }

  // Comes after the writes, since replacing records is what can leave a steel without a user.
  db.RebarSteels().DeleteUnused();
  std::string description;
  code.DescribeParams(wanted, changed, description);
  result.Description = VasParStepText(result.Elements, result.Domains, description);
  return result;
}

// Five elements without a domain give "5x (description)". A single element returns the bare
// description, even if a domain was written with it.
std::string VasParStepText(int32_t elements, int32_t domains, const std::string& description) {
  if (description.empty() || elements <= 1) return description;
  const std::string prefix = domains == 0
                                 ? texts::Fmt("%dx", elements)
                                 : "; " + texts::Fmt(ProgramText(kVasParAssignDomainsText), elements, domains);
  return texts::Fmt("%s (%s)", prefix, description);
}

std::vector<float> VasParDistinctThicknesses(TKorvDataBase& db) {
  std::vector<float> v;
  const TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) v.push_back(surfaces.Surface(i).Thickness);
  return VasParAssignSortedDistinct(std::move(v));
}

std::vector<float> VasParDistinctValues(TKorvDataBase& db, int32_t offset) {
  std::vector<float> v;
  TDBVasParObj& params = db.Surfaces().Params();
  // The two counts may differ; the smaller one keeps the loop to elements that exist and have a
  // stored record.
  const int64_t n = std::min(params.Count(), db.Surfaces().Count());
  for (int64_t i = 1; i <= n; ++i) {
    TReinforcementParamRec p{};
    params.GetParams(i, p);
    if (p.Defined != 0) v.push_back(p.FloatAt(offset));
  }
  return VasParAssignSortedDistinct(std::move(v));
}
