/*
 * Surveys and writes the point masses of the selected nodes through a node-to-record map.
 * CollectValueLists builds that map and so has to run before the survey, the check and the
 * writing, which all find a node's record through MassOfNode. The survey feeds ConfigureValues; on
 * OK, NewValues turns the dialog's answer into a record and a bit mask that CheckModify tries out
 * and ApplyMasses writes. ApplyMasses clears the map at its end, so it must be collected again
 * before further lookups.
 */
#include "loads/edit/CspTomegMasses.h"

#include <cmath>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr int32_t kMassQuantity = 11;
constexpr int32_t kTextCaptionNode = 2094;
constexpr int32_t kTextAllWithoutEffect1 = 2095, kTextAllWithoutEffectN = 2096, kTextSomeWithoutEffect1 = 2097,
                  kTextSomeWithoutEffectN = 2098, kTextSomeCount = 2099;
constexpr int32_t kDirectionTexts[3] = {4137, 4138, 4139};

float MassSum(const TTomegRec& r) { return Val(r.Mass[0]) + Val(r.Mass[1]) + Val(r.Mass[2]); }

}  // namespace

TCspTomegMasses::TCspTomegMasses(TKorvDataBase& db) : db_(db) {}

void TCspTomegMasses::CollectValueLists(TCspTomegValues& v) {
  for (auto& list : v.Lists) list.assign(1, 0.0f);
  const int64_t nodes = db_.NodeCount();
  // Slot 0 stays unused so that node numbers, which start at 1, index the map directly.
  map_.assign(size_t(nodes + 1), 0);
  const TDBTomegObj& masses = db_.Masses();
  TTomegRec r;
  for (int64_t i = 1; i <= masses.Count(); ++i) {
    if (!masses.GetMass(i, r)) continue;
    for (size_t k = 0; k < 3; ++k) AddDistinctValue(v.Lists[k], Val(r.Mass[k]));
    // A node whose only record holds 0, 0, 0 stays at 0 in the map and is treated as having no
    // mass. Its values have still gone into the lists above.
    if (MassSum(r) > 0 && r.Node >= 1 && r.Node <= nodes) map_[size_t(r.Node)] = i;
  }
  for (auto& list : v.Lists) FinishValueList(list);
}

int64_t TCspTomegMasses::MassOfNode(int64_t node) const {
  // The size test also covers a map that is empty, before collecting or after ApplyMasses: each
  // node then gives 0.
  return node >= 1 && size_t(node) < map_.size() ? map_[size_t(node)] : 0;
}

void TCspTomegMasses::SurveySelection() {
  TCspTomegSurvey s;
  const TDBCspObj& nodes = db_.Nodes();
  TTomegRec r;
  for (int64_t node = 1; node <= nodes.Count(); ++node) {
    if (!nodes.HasFlag(node, kFlagsSelected)) continue;
    const int64_t m = MassOfNode(node);
    if (m < 1 || !db_.Masses().GetMass(m, r)) continue;
    ++s.NodesWithMass;
    for (size_t k = 0; k < 3; ++k) s.Value[k].Fold(Val(r.Mass[k]));
  }
  survey_ = s;
}

void TCspTomegMasses::ConfigureValues(TCspTomegValues& v) const {
  const TCspTomegSurvey& s = survey_;
  v.ModifyEnabled = s.NodesWithMass > 0;
  v.Overwrite = true;
  v.TickAll = s.NodesWithMass == 1;
  // One selected node with a mass is enough to open in modify mode, even when the others have
  // none.
  v.Mode = v.ModifyEnabled ? 1 : 0;
  // All three directions need a known value before they are compared; one unknown direction rules
  // out the same-mass setting.
  v.ModifySameMass = s.Value[0].HasValue() && s.Value[1].HasValue() && s.Value[2].HasValue() &&
                     s.Value[0].Value == s.Value[1].Value && s.Value[1].Value == s.Value[2].Value;
  v.DefineSameMass = true;
  for (size_t k = 0; k < 3; ++k) {
    v.ModifyValueKnown[k] = s.Value[k].HasValue();
    v.ModifyValues[k] = s.Value[k].HasValue() ? s.Value[k].Value : 0.0f;
  }
}

void TCspTomegMasses::SetSingleNodeCaption(TCspTomegValues& v) const {
  v.Caption.clear();
  const TDBCspObj& nodes = db_.Nodes();
  if (nodes.SelectedCount() != 1) return;
  for (int64_t node = 1; node <= nodes.Count(); ++node)
    if (nodes.HasFlag(node, kFlagsSelected)) {
      v.Caption = Format(ProgramText(kTextCaptionNode), int32_t(node));
      return;
    }
}

TTomegRec TCspTomegMasses::NewValues(const TCspTomegValues& v, uint32_t& mask) const {
  TTomegRec n{};
  const bool define = v.Mode == 0;
  // The -1 only fills directions that modify mode leaves alone; the mask decides what is written.
  for (size_t k = 0; k < 3; ++k) n.Mass[k] = define || v.Ticked[k] ? v.Values[k] : -1.0f;
  if (v.SameMass) {
    const float x = Val(n.Mass[0]);
    n.Mass[1] = x;
    n.Mass[2] = x;
  }
  if (define) {
    mask = 7;
  } else {
    mask = 0;
    for (size_t k = 0; k < 3; ++k)
      if (v.Ticked[k]) mask |= 1u << k;
    // X stands for all three directions here: with only X ticked the mask grows from 1 to 7,
    // matching the values copied above.
    if (v.SameMass && (mask & 1)) mask |= 6;
  }
  return n;
}

std::string TCspTomegMasses::CheckModify(const TCspTomegValues& v) const {
  if (v.Mode == 0) return {};
  uint32_t mask = 0;
  const TTomegRec n = NewValues(v, mask);
  const TDBCspObj& nodes = db_.Nodes();
  int64_t idle = 0;
  TTomegRec r;
  for (int64_t node = 1; node <= nodes.Count(); ++node) {
    if (!nodes.HasFlag(node, kFlagsSelected)) continue;
    const int64_t m = MassOfNode(node);
    if (m < 1 || !db_.Masses().GetMass(m, r)) continue;
    float sum = 0;
    for (size_t k = 0; k < 3; ++k) {
      float x = Val(r.Mass[k]);
      // The result is only worked out, not stored. With stored masses 5, 5, 5, overwriting X alone
      // with 0 leaves a sum of 10 and passes; overwriting all three with 0 leaves 0 and counts the
      // node.
      if (mask & (1u << k)) x = v.Overwrite ? Val(n.Mass[k]) : x + Val(n.Mass[k]);
      sum += x;
    }
    if (sum == 0) ++idle;
  }
  if (idle == 0) return {};
  const int64_t selected = nodes.SelectedCount();
  // Only nodes with a mass are counted in idle, so equality means that every selected node has one
  // and would lose it.
  if (idle == selected) return ProgramText(selected == 1 ? kTextAllWithoutEffect1 : kTextAllWithoutEffectN);
  return Format(ProgramText(selected == 1 ? kTextSomeWithoutEffect1 : kTextSomeWithoutEffectN) + " " +
                    ProgramText(kTextSomeCount),
                int32_t(selected), int32_t(idle));
}

TCspTomegApplied TCspTomegMasses::ApplyMasses(const TCspTomegValues& v) {
  TCspTomegApplied out;
  uint32_t mask = 0;
  const TTomegRec n = NewValues(v, mask);
  const bool define = v.Mode == 0;
  const TDBCspObj& nodes = db_.Nodes();
  if (nodes.SelectedCount() == 0) return out;
  std::array<bool, 3> notes{};
  std::vector<TTomegRec> added;
  bool changedInPlace = false;
  TTomegRec r;
  for (int64_t node = 1; node <= nodes.Count(); ++node) {
    if (!nodes.HasFlag(node, kFlagsSelected)) continue;
    const int64_t m = MassOfNode(node);
    // A node without a counting record gets a new one in define mode and is passed over in modify
    // mode. A node that has one takes the path below in both modes, so a define with Overwrite off
    // adds to the mass present.
    if (m < 1) {
      if (!define) continue;
      TTomegRec a = n;
      a.Node = int32_t(node);
      // New records wait until the walk has ended, so it works only on the records and map entries
      // that were there at its start.
      added.push_back(a);
      ++out.WrittenCount;
      continue;
    }
    if (!db_.Masses().GetMass(m, r)) continue;
    for (size_t k = 0; k < 3; ++k) {
      if (!(mask & (1u << k))) continue;
      const float stored = Val(r.Mass[k]), value = Val(n.Mass[k]);
      // Marks the directions that the step text will name. Writing 5 over a stored 5 is not
      // marked, adding 5 is, and a value of 0 is not marked in either case.
      if (value > 0 && (!v.Overwrite || value != stored)) notes[k] = true;
      r.Mass[k] = v.Overwrite ? value : stored + value;
    }
    changedInPlace |= db_.Masses().SetMass(m, r);
    // Counts the nodes handled, including those where SetMass reported no change; Changed follows
    // the reported changes instead.
    ++out.WrittenCount;
  }
  for (const TTomegRec& a : added) db_.Masses().AddMass(a);
  // Records changed in place notify nothing themselves.
  if (changedInPlace) db_.Changed({ckModified, ckVibrationResults});
  out.Changed = changedInPlace || !added.empty();

  std::string text;
  auto append = [&text](const std::string& item) { text = text.empty() ? item : text + "; " + item; };
  const std::string sign = v.Overwrite ? "" : "+";
  const TMertekObj* mass = GetQuantityObject(kMassQuantity);
  auto formatted = [mass](float x) { return mass ? mass->FormatValue(x, true) : std::to_string(x); };
  const bool equal = Val(n.Mass[0]) == Val(n.Mass[1]) && Val(n.Mass[1]) == Val(n.Mass[2]);
  // Three equal masses become one item without a direction. In modify mode all three must also be
  // marked, which keeps unticked directions, all holding -1, from being named as a common value.
  if (equal && (define || (notes[0] && notes[1] && notes[2]))) {
    append(sign + "= " + formatted(Val(n.Mass[0])));
  } else {
    for (size_t k = 0; k < 3; ++k)
      if (notes[k] || (define && Val(n.Mass[k]) != 0))
        append(ProgramText(kDirectionTexts[k]) + sign + "= " + formatted(Val(n.Mass[k])));
  }
  text = ExpandLetterEscapes(text, true);
  // The count is put in front only from two nodes on: a define of one equal mass on three nodes
  // reads "3x (= ...)", on one node "(= ...)".
  if (!text.empty() && out.WrittenCount > 1) out.StepText = Format("%dx (%s)", out.WrittenCount, text);
  else out.StepText = Format("(%s)", text);
  // The map follows the appended records.
  map_.clear();
  return out;
}
