/*
 * Surveys, checks and writes the support displacement records of one load case for the selected
 * nodal supports. SurveySelection must run before ConfigureValues, which turns the stored survey
 * into the dialog's opening state; CheckModify and ApplyLoads then work on the values read back.
 * Lookups by support share one chain, built on first use and dropped once ApplyLoads has written.
 * Define mode writes a record for every selected nodal support, while modify mode touches only
 * supports that already have one.
 */
#include "loads/edit/TamaszMozgasLoads.h"

#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBTamaszObj.h"
#include "results/texts/SupportTexts.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr int32_t kDisplacementQuantity = 28, kRotationQuantity = 29;
constexpr int32_t kTextNoEffect = 1994, kTextSomeWithoutEffect = 1999;
constexpr int32_t kTextAllWithoutEffect1 = 2103, kTextAllWithoutEffectN = 2104;
constexpr int32_t kTextSelected1 = 4463, kTextSelectedN = 4464;
constexpr int32_t kTextCaptionOne = 2102;
constexpr int32_t kTextFirstComponent = 4457;

// Components lie four apart from the first one, so k = 0 is at 9 and k = 5 at 9 + 20 = 29.
float Component(const TTeherRec& r, size_t k) { return LoadSingle(r, kDisplacementFirst + 4 * int(k)); }
void SetComponent(TTeherRec& r, size_t k, float x) { SetLoadSingle(r, kDisplacementFirst + 4 * int(k), x); }

}  // namespace

TTamaszMozgasLoads::TTamaszMozgasLoads(TKorvDataBase& db, int32_t loadCase) : db_(db), case_(loadCase) {}

TTamaszMozgasLoads::~TTamaszMozgasLoads() = default;

// Built once for the case and the support count of that moment, then reused. Loads added later are
// not in it until ApplyLoads resets it, so code that adds loads elsewhere must not rely on an
// existing chain.
TChainFile& TTamaszMozgasLoads::Chain() {
  if (!chain_)
    chain_ = db_.Loads().EntityLoadChain(case_, LoadKinds({kSupportDisplacementKind}), db_.Supports().Count());
  return *chain_;
}

std::vector<int32_t> TTamaszMozgasLoads::LoadsOfSupport(int64_t support) { return Chain().ChainValues(support); }

bool TTamaszMozgasLoads::IsSelectedNodalSupport(int64_t support) const {
  const TDBTamaszObj& supports = db_.Supports();
  return support >= 1 && support <= supports.Count() && supports.HasFlag(support, kFlagsSelected) &&
         IsSupportKind(kNodalSupportKinds, supports.Support(support).Kind);
}

int64_t TTamaszMozgasLoads::CountSelectedNodalSupports() const {
  return db_.Supports().CountSelectedOfKinds(kNodalSupportKinds);
}

std::array<bool, 6> TTamaszMozgasLoads::Availability(int64_t support) const {
  std::array<bool, 6> out{};
  // The movable components are read from the open model; another model's
  // support offers none.
  if (TextModel() != &db_) return out;
  // The call gets the array with all six components set and its contents are read back afterwards;
  // the last two entries are not used here.
  uint8_t flags[8] = {1, 1, 1, 1, 1, 1, 0, 0};
  SupportMovableComponents(support, flags);
  for (size_t k = 0; k < 6; ++k) out[k] = flags[k] != 0;
  return out;
}

void TTamaszMozgasLoads::CollectValueLists(TTamaszMozgasValues& v) const {
  // The zero goes in first, so a case without displacements still gets a list with one entry.
  for (auto& list : v.Lists) list.assign(1, 0.0f);
  const TDBTeherObj& loads = db_.Loads();
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Kind != kSupportDisplacementKind || r.Case != case_) continue;
    for (size_t k = 0; k < 6; ++k) AddDistinctValue(v.Lists[k], Component(r, k));
  }
  for (auto& list : v.Lists) FinishValueList(list);
}

// Walks the selected nodal supports once and gathers counts, merged values and available
// directions. Availability is combined with a logical and: if one support can move in x and
// another cannot, x ends up unavailable. The result replaces the old survey as a whole, so
// repeated calls do not add up.
void TTamaszMozgasLoads::SurveySelection() {
  TTamaszMozgasSurvey s;
  const TDBTamaszObj& supports = db_.Supports();
  TTeherRec r;
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    if (!IsSelectedNodalSupport(i)) continue;
    ++s.Supports;
    const std::array<bool, 6> a = Availability(i);
    const std::vector<int32_t> chain = LoadsOfSupport(i);
    for (size_t k = 0; k < 6; ++k) {
      s.DefineAvailable[k] = s.DefineAvailable[k] && a[k];
      // A support without a displacement must not restrict modify mode, since modifying passes it
      // over.
      if (!chain.empty()) s.ModifyAvailable[k] = s.ModifyAvailable[k] && a[k];
    }
    for (const int32_t load : chain) {
      if (!db_.Loads().GetLoad(load, r)) continue;
      ++s.Loads;
      for (size_t k = 0; k < 6; ++k) s.Value[k].Fold(Component(r, k));
    }
  }
  survey_ = s;
}

void TTamaszMozgasLoads::ConfigureValues(TTamaszMozgasValues& v) const {
  const TTamaszMozgasSurvey& s = survey_;
  v.DefineAvailable = s.DefineAvailable;
  v.ModifyAvailable = s.ModifyAvailable;
  v.ModifyEnabled = s.Loads > 0;
  // Opens in modify mode only when the supports and loads found are equal in number: 3 supports
  // with 3 loads give 1, 3 supports with 2 loads give 0 so that the missing one can be defined.
  v.Mode = s.Loads > 0 && s.Supports == s.Loads ? 1 : 0;
  v.TickAll = s.Loads == 1;
  for (size_t k = 0; k < 6; ++k) {
    // A component that is not available to all the loaded supports opens empty even when its
    // values agree.
    v.ModifyValueKnown[k] = s.Value[k].HasValue() && v.ModifyAvailable[k];
    v.ModifyValues[k] = v.ModifyValueKnown[k] ? s.Value[k].Value : 0.0f;
  }
}

void TTamaszMozgasLoads::SetSingleSupportCaption(TTamaszMozgasValues& v) const {
  v.Caption.clear();
  const TDBTamaszObj& supports = db_.Supports();
  // The count covers selected supports of every kind, so a line support selected beside a nodal
  // one also leaves the caption empty.
  if (supports.SelectedCount() != 1) return;
  for (int64_t i = 1; i <= supports.Count(); ++i)
    if (supports.HasFlag(i, kFlagsSelected)) {
      v.Caption = Format(ProgramText(kTextCaptionOne), supports.ClassNumber(i));
      return;
    }
}

TTeherRec TTamaszMozgasLoads::NewValues(const TTamaszMozgasValues& v) const {
  TTeherRec n{};
  n.Case = case_;
  n.Kind = kSupportDisplacementKind;
  for (size_t k = 0; k < 6; ++k) SetComponent(n, k, v.Values[k]);
  return n;
}

// Returns the message to show, or an empty string when there is nothing to report. Define mode
// only asks whether all six entered values are zero; modify mode works out what each support's
// first record would become and counts those left with no displacement at all.
std::string TTamaszMozgasLoads::CheckModify(const TTamaszMozgasValues& v) {
  if (v.Mode == 0) {
    double sum = 0;
    for (const float x : v.Values) sum += std::fabs(x);
    return sum == 0 ? ProgramText(kTextNoEffect) : std::string();
  }
  const TDBTamaszObj& supports = db_.Supports();
  int64_t idle = 0;
  TTeherRec r;
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    if (!IsSelectedNodalSupport(i)) continue;
    const std::vector<int32_t> chain = LoadsOfSupport(i);
    if (chain.empty() || !db_.Loads().GetLoad(chain.front(), r)) continue;
    double sum = 0;
    // An inactive component keeps its stored value. With 0.01 stored in x alone, ticking x with 0
    // gives a sum of 0 and counts as idle, while ticking only y with 0 leaves 0.01 and does not.
    // Absolute values keep opposite signs from cancelling.
    for (size_t k = 0; k < 6; ++k) sum += std::fabs(v.Active[k] ? v.Values[k] : Component(r, k));
    if (sum == 0) ++idle;
  }
  if (idle == 0) return {};
  const int64_t selected = CountSelectedNodalSupports();
  // The comparison is with all selected nodal supports, including those without a displacement: 3
  // selected with 2 idle gives the partial message with the numbers 3 and 2.
  if (idle == selected) return ProgramText(selected == 1 ? kTextAllWithoutEffect1 : kTextAllWithoutEffectN);
  return Format(ProgramText(selected == 1 ? kTextSelected1 : kTextSelectedN) + " " +
                    ProgramText(kTextSomeWithoutEffect),
                int32_t(selected), int32_t(idle));
}

// Writes the values to each selected nodal support and builds the step text from the components
// that really changed on at least one of them. A support's first record is the one replaced;
// further records in its chain stay as they are. WrittenCount also counts records whose values
// were already the same.
TTamaszMozgasApplied TTamaszMozgasLoads::ApplyLoads(const TTamaszMozgasValues& v) {
  TTamaszMozgasApplied out;
  const TTeherRec n = NewValues(v);
  const bool define = v.Mode == 0;
  std::array<bool, 6> changed{};
  TDBTamaszObj& supports = db_.Supports();
  TDBTeherObj& loads = db_.Loads();
  TTeherRec r;
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    if (!IsSelectedNodalSupport(i)) continue;
    const std::vector<int32_t> chain = LoadsOfSupport(i);
    if (define) {
      TTeherRec a = n;
      a.Entity = int32_t(i);
      if (chain.empty()) {
        loads.AddLoad(a);
        for (size_t k = 0; k < 6; ++k) changed[k] = changed[k] || Component(a, k) != 0;
        out.Changed = true;
      } else {
        // The old record has to be read before SetLoad replaces it, otherwise no difference could
        // be found.
        if (loads.GetLoad(chain.front(), r))
          for (size_t k = 0; k < 6; ++k) changed[k] = changed[k] || Component(a, k) != Component(r, k);
        // SetLoad stands first in the condition because the short circuit would skip the write
        // once Changed is true.
        out.Changed = loads.SetLoad(chain.front(), a) || out.Changed;
      }
      ++out.WrittenCount;
      continue;
    }
    if (chain.empty() || !loads.GetLoad(chain.front(), r)) continue;
    for (size_t k = 0; k < 6; ++k) {
      // Components that are not active keep the value just read, so the record is written back
      // with only the ticked ones replaced.
      if (!v.Active[k]) continue;
      if (Component(r, k) != v.Values[k]) changed[k] = true;
      SetComponent(r, k, v.Values[k]);
    }
    out.Changed = loads.SetLoad(chain.front(), r) || out.Changed;
    ++out.WrittenCount;
  }
  // The chain no longer names every load.
  chain_.reset();

  std::string text;
  auto append = [&text](const std::string& item) { text = text.empty() ? item : text + "; " + item; };
  for (size_t k = 0; k < 6; ++k) {
    if (!changed[k]) continue;
    // The first three components are formatted as displacements and the last three as rotations;
    // without a quantity object the plain number is used.
    const TMertekObj* unit = GetQuantityObject(k < 3 ? kDisplacementQuantity : kRotationQuantity);
    const float x = Component(n, k);
    append(ComponentCaption(int32_t(k + 1)) + "= " + (unit ? unit->FormatValue(x, true) : std::to_string(x)));
  }
  text = ExpandLetterEscapes(text, true);
  // Two changed components in 3 records read "3x (first; second)"; a single record gets the
  // brackets alone.
  if (!text.empty() && out.WrittenCount > 1) out.StepText = Format("%dx (%s)", out.WrittenCount, text);
  else out.StepText = Format("(%s)", text);
  return out;
}

bool TTamaszMozgasLoads::PickedValues(int64_t support, std::array<float, 6>& values) {
  if (support < 1 || support > db_.Supports().Count()) return false;
  const std::vector<int32_t> chain = LoadsOfSupport(support);
  TTeherRec r;
  if (chain.empty() || !db_.Loads().GetLoad(chain.front(), r)) return false;
  for (size_t k = 0; k < 6; ++k) values[k] = Component(r, k);
  return true;
}

std::string TTamaszMozgasLoads::ComponentCaption(int32_t i) {
  if (i < 1 || i > 6) return {};
  return ProgramText(kTextFirstComponent + i - 1);
}
