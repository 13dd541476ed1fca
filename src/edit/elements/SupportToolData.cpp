/*
 * Prepares what a support tool needs around its dialog: which surfaces and domains border a line,
 * how entered values become support records, and what the value lists offer. InputFromDialog turns
 * raw entries into a TSupportInput, in which kSupportKeep and behaviour 0 stand for "not given".
 * That input then goes to MergeSupportValues for a stored record or to NewSupportRecord for a
 * fresh one, which treat the gaps differently.
 */
#include "edit/elements/SupportToolData.h"

#include <algorithm>
#include <cmath>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// No filter shows everything, but with a filter an index past its end counts as hidden.
bool Shown(const std::vector<bool>* filter, int32_t i) {
  return !filter || (size_t(i) < filter->size() && (*filter)[size_t(i)]);
}

// The count runs on past the two slots, so a caller can see that there were more: 4, 4, 7, 9
// leaves 4 and 7 in the slots and a count of 3.
void Keep(int32_t (&slots)[2], int32_t& count, int32_t value) {
  for (int32_t k = 0; k < std::min(count, 2); ++k)
    if (slots[k] == value) return;
  if (count < 2) slots[count] = value;
  ++count;
}

}  // namespace

int32_t BorderingAreas(TKorvDataBase& db, int64_t line, const TRibFilters& filters, int32_t (&surfaces)[2],
                       int32_t (&domains)[2]) {
  surfaces[0] = surfaces[1] = domains[0] = domains[1] = 0;
  TDBVonalObj& lines = db.Lines();
  if (line < 1 || line > lines.Count()) return 0;
  int32_t ns = 0, nd = 0;
  const int64_t surfaceCount = db.Surfaces().Count(), domainCount = db.Domains().Count();
  if (surfaceCount > 0) {
    TChainFile& chain = lines.GetSurfaceChain();
    int32_t s = 0;
    // First sets the chain to this line's entries and must come before the NextPayload loop, which
    // ends at 0.
    chain.First(line);
    while (chain.NextPayload(&s) != 0)
      // A plain surface is no element: it carries no support.
      if (s >= 1 && s <= surfaceCount && Shown(filters.Surfaces, s) && db.Surfaces().Surface(s).Kind != ekPlain)
        Keep(surfaces, ns, s);
  }
  if (domainCount > 0) {
    TChainFile& chain = lines.GetDomainChain();
    TLineDomainRef ref{};
    chain.First(line);
    while (chain.NextPayload(&ref) != 0)
      if (ref.Domain >= 1 && ref.Domain <= domainCount && Shown(filters.Domains, ref.Domain)) Keep(domains, nd, ref.Domain);
  }
  return ns + nd;
}

bool IsEdgeLine(TKorvDataBase& db, int64_t line, const TRibFilters& filters) {
  int32_t s[2], d[2];
  return BorderingAreas(db, line, filters, s, d) > 0;
}

// All of them zero picks the singular or plural text; a part, such as 2 of 5, takes the caller's
// own text.
TZeroStiffness ZeroStiffnessOf(int32_t n, int32_t z, int32_t partlyText) {
  TZeroStiffness r;
  r.Selected = n;
  r.Zero = z;
  if (n <= 0 || z <= 0) return r;
  if (z == n) r.Text = n == 1 ? 1711 : 1712;
  else r.Text = partlyText;
  return r;
}

// Negative or non-numeric entries fail the >= 0 test and leave the stored value. The bound of 6
// cuts the range, so first 3 with count 6 touches components 3 to 5.
void MergeSupportValues(TSupportRec& stored, const TSupportInput& in, int32_t first, int32_t count) {
  for (int32_t c = first; c < first + count && c < 6; ++c) {
    const double k = in.Working.Stiffness[c], limit = in.Working.Limit[c];
    if (k >= 0) stored.Stiffness[c] = k;
    if (limit >= 0) stored.Limit[c] = limit;
    if (in.Behaviour[size_t(c)] > 0) stored.Behaviour[c] = uint8_t(BehaviourFromDialog(in.Behaviour[size_t(c)]));
  }
}

// There is no stored value to fall back on, so gaps become 0; the negated >= catches values that
// are not numbers too. Kind and reference come along with the copy.
TSupportRec NewSupportRecord(const TSupportInput& in) {
  TSupportRec r = in.Working;
  for (int c = 0; c < 6; ++c) {
    if (!(r.Stiffness[c] >= 0)) r.Stiffness[c] = 0;
    if (!(r.Limit[c] >= 0)) r.Limit[c] = 0;
    r.Behaviour[c] = in.Behaviour[size_t(c)] > 0 ? uint8_t(BehaviourFromDialog(in.Behaviour[size_t(c)])) : 0;
  }
  return r;
}

std::vector<double> SupportValueList(std::vector<double> values, const std::vector<double>& seeds,
                                     double tolerance, bool positive) {
  // Must precede the sort, since a value that is not a number has no place in the order and would
  // break it.
  std::erase_if(values, [positive](double v) { return !std::isfinite(v) || (positive ? !(v > 0) : !(v >= 0)); });
  std::sort(values.begin(), values.end());
  std::vector<double> kept = seeds;
  std::sort(kept.begin(), kept.end());
  std::vector<double> out;
  auto nearSeed = [&](double v) {
    // Finds the lowest seed not below v - tolerance; if that one is also within v + tolerance, the
    // seed stands for v.
    auto it = std::lower_bound(kept.begin(), kept.end(), v - tolerance);
    return it != kept.end() && *it - v <= tolerance;
  };
  for (const double v : values) {
    if (nearSeed(v)) continue;
    // Compares with the last value kept, not the last one seen, so a run of close values does not
    // collapse into one. With tolerance 1, the values 5, 5.4, 6.2 leave 5 and 6.2.
    if (!out.empty() && v - out.back() <= tolerance) continue;
    out.push_back(v);
  }
  out.insert(out.end(), kept.begin(), kept.end());
  std::sort(out.begin(), out.end());
  return out;
}

int32_t IndexInValueList(const std::vector<double>& list, double value, double tolerance) {
  for (size_t k = 0; k < list.size(); ++k)
    if (std::fabs(list[k] - value) <= tolerance) return int32_t(k);
  return -1;
}

TSupportInput InputFromDialog(const TSupportDialogValues& v, uint8_t kind) {
  TSupportInput in;
  in.Mode = v.Mode == 1 ? 1 : 0;
  in.Working.Kind = kind;
  in.Working.Ref = v.ReferenceChanged && v.ReferenceItem >= 0 && v.Reference > 0 ? v.Reference : 0;
  for (size_t c = 0; c < 6; ++c) {
    const double k = std::isfinite(v.Stiffness[c]) ? v.Stiffness[c] : kSupportKeep;
    in.Working.Stiffness[c] = k >= 0 ? k : kSupportKeep;
    in.Working.Limit[c] = std::isfinite(v.Limit[c]) && v.Limit[c] >= 0 ? v.Limit[c] : kSupportKeep;
    in.Behaviour[c] = v.Behaviour[c] > 0 && v.Behaviour[c] <= 3 ? v.Behaviour[c] : 0;
    // A component without stiffness can carry no limit. The 0 and the 1 count as given, so a merge
    // overwrites the old limit and behaviour instead of keeping them.
    if (k == 0) {
      in.Working.Limit[c] = 0;
      in.Behaviour[c] = 1;
    }
  }
  return in;
}

int32_t ItemOfValue(const std::vector<double>& list, double value) {
  if (!(value >= 0)) return -1;
  // The tolerance grows with the value above 1: 1e-9 for 0.5, but 10 for 1e10.
  return IndexInValueList(list, value, 1e-9 * std::max(1.0, std::fabs(value)));
}

std::string ValueGroupText(const std::vector<double>& values, int32_t quantityKind) {
  const TMertekObj* q = GetQuantityObject(quantityKind);
  std::string out;
  for (size_t k = 0; k < values.size(); ++k) {
    if (k > 0) out += "; ";
    const double v = values[k] >= 0 ? values[k] : 0;
    // Only the last value asks for the unit; without a quantity object the plain number is
    // printed.
    out += q ? q->FormatValue(v, k + 1 == values.size()) : Format("%g", v);
  }
  return out;
}

TObjKindSet ObjectKinds(std::initializer_list<int> kinds) { return TObjKindSet::Of(kinds); }
