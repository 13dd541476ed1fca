/*
 * Reads and writes the node loads of one load case on the selected nodes, each with six components
 * and a reference number, 0 meaning global directions. FillReferences and SurveySelection must run
 * before ConfigureValues, which turns their results into the dialog's opening state. On the way
 * back NewValues makes a pattern record and a mask of what to write; CheckModify tries these out
 * in memory and ApplyLoads stores them through ChangeLoad. The chain from node to loads is cached
 * until ApplyLoads drops it.
 */
#include "loads/edit/CspTeherLoads.h"

#include <cmath>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/LoadChainOfKinds.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "results/texts/ListItemTexts.h"

namespace {

constexpr int32_t kForceQuantity = 18, kMomentQuantity = 19;
constexpr int32_t kTextNoComponent = 1994, kTextAllWithoutEffect1 = 1995, kTextAllWithoutEffectN = 1996,
                  kTextSomeWithoutEffect1 = 1997, kTextSomeWithoutEffectN = 1998, kTextSomeCount = 1999;
constexpr int32_t kTextCaption = 2004, kTextCaptionNode = 2005;
constexpr uint8_t kPointReference = 0, kVectorReference = 1;

// Components 0 to 2 are forces and 3 to 5 moments; along a reference only the first of each group
// applies.
bool ComponentAlongReference(int k) { return k == 0 || k == 3; }

}  // namespace

TCspTeherLoads::TCspTeherLoads(TKorvDataBase& db, int32_t loadCase)
    : db_(db), case_(loadCase), tolerance_(db.ModelTolerance()) {}

TCspTeherLoads::~TCspTeherLoads() = default;

TChainFile& TCspTeherLoads::LoadChain() {
  if (!chain_) chain_ = LoadChainOfKinds(db_.Nodes(), case_, {kNodeLoadKind});
  return *chain_;
}

std::vector<int32_t> TCspTeherLoads::LoadsOfNode(int64_t node) {
  return LoadChain().ChainValues(node);
}

int64_t TCspTeherLoads::SelectedNodeCount() const { return db_.Nodes().SelectedCount(); }

void TCspTeherLoads::CollectValueLists(TCspTeherValues& v) const {
  // Each of the six lists offers 0 even when the case has no node loads.
  for (auto& list : v.Lists) list.assign(1, 0.0f);
  const TDBTeherObj& loads = db_.Loads();
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != case_ || r.Kind != kNodeLoadKind) continue;
    for (int k = 0; k < 6; ++k) AddDistinctValue(v.Lists[size_t(k)], NodeLoadComponent(r, k));
  }
  for (auto& list : v.Lists) FinishValueList(list);
}

bool TCspTeherLoads::IsUsableReference(int32_t reference) const {
  const TDBReferenciaObj& refs = db_.References();
  if (reference < 1 || reference > refs.Count()) return false;
  TReferenceRec rec{};
  refs.GetReference(reference, rec);
  // The kind sits in the low seven bits; the top bit is masked off so that it cannot disturb the
  // comparison.
  const uint8_t kind = rec.Kind & 0x7F;
  if (kind == kPointReference) {
    const TVector3 point{Val(rec.P1.x), Val(rec.P1.y), Val(rec.P1.z)};
    const TDBCspObj& nodes = db_.Nodes();
    for (int64_t node = 1; node <= nodes.Count(); ++node) {
      if (!nodes.HasFlag(node, kFlagsSelected)) continue;
      TCoordRec p;
      nodes.GetCoord(node, p);
      // A node lying on the reference point has no direction towards it, so one such selected node
      // rules the reference out for the whole selection.
      if (PointDistance(p, point) < tolerance_) return false;
    }
    return true;
  }
  return kind == kVectorReference;
}

void TCspTeherLoads::FillReferences(TCspTeherValues& v) const {
  v.References.clear();
  v.ReferenceTexts.clear();
  v.ReferenceFlags.clear();
  const TDBReferenciaObj& refs = db_.References();
  for (int32_t i = 1; i <= int32_t(refs.Count()); ++i) {
    if (!IsUsableReference(i)) continue;
    std::string text;
    ReferenceItemText(i, text);
    TReferenceRec rec{};
    refs.GetReference(i, rec);
    // The three lists run in parallel, and the dialog works with positions in them, not reference
    // numbers. If only references 2 and 5 are usable, position 1 means reference 5.
    v.References.push_back(i);
    v.ReferenceTexts.push_back(text);
    v.ReferenceFlags.push_back((rec.Kind & 0x7F) == kPointReference ? 0 : 1);
  }
}

int32_t TCspTeherLoads::IndexOfReference(const TCspTeherValues& v, int32_t reference) {
  for (size_t i = 0; i < v.References.size(); ++i)
    if (v.References[i] == reference) return int32_t(i);
  return -1;
}

void TCspTeherLoads::SurveySelection() {
  TCspTeherSurvey s;
  const TDBCspObj& nodes = db_.Nodes();
  TTeherRec r;
  for (int64_t node = 1; node <= nodes.Count(); ++node) {
    if (!nodes.HasFlag(node, kFlagsSelected)) continue;
    const std::vector<int32_t> chain = LoadsOfNode(node);
    // Nodes without a load leave no trace in the survey; LoadedNodes counts the others.
    if (chain.empty()) continue;
    ++s.LoadedNodes;
    for (const int32_t load : chain) {
      if (!db_.Loads().GetLoad(load, r)) continue;
      const int32_t q = LoadInt(r, kNodeLoadRef);
      if (s.FirstReference == -2 && q > 0) s.FirstReference = q;
      // Here -2 means nothing seen yet and -1 means the loads differ; once at -1 it stays there,
      // since no later load restores a common reference.
      if (s.CommonReference == -2) s.CommonReference = q;
      else if (s.CommonReference != q) s.CommonReference = -1;
      // State 1 is all global, 2 all along one reference, 3 mixed. CommonReference must be updated
      // first: with references 4 then 7 it has become -1, so the second load differs from it and
      // moves the state from 2 to 3.
      switch (s.DirectionState) {
        case 0: s.DirectionState = q != 0 ? 2 : 1; break;
        case 1: if (q > 0) s.DirectionState = 3; break;
        case 2: if (q != s.CommonReference) s.DirectionState = 3; break;
        default: break;
      }
      for (int k = 0; k < 6; ++k) s.Value[size_t(k)].Fold(NodeLoadComponent(r, k));
    }
  }
  survey_ = s;
}

void TCspTeherLoads::ConfigureValues(TCspTeherValues& v) const {
  const TCspTeherSurvey& s = survey_;
  v.DefineDirection = 0;
  v.DefineGlobalAllowed = true;
  v.DefineReferenceAllowed = !v.References.empty();
  v.ModifyDirection = s.DirectionState == 1 ? 0 : s.DirectionState == 2 ? 1 : -1;
  v.ModifyGlobalAllowed = s.DirectionState == 1;
  // A mixed selection allows neither direction: references 4 and 7 leave state 3 and a common
  // reference of -1, so modify is disabled and the dialog opens in define.
  v.ModifyReferenceAllowed = s.CommonReference > 0;
  v.TickAll = s.LoadedNodes == 1;
  // The position can be -1 even for a real reference, when FillReferences left it out as unusable.
  v.DefineReferenceItem = s.FirstReference > 0 ? IndexOfReference(v, s.FirstReference) : -1;
  v.ModifyReferenceItem = s.DirectionState == 2 ? IndexOfReference(v, s.CommonReference) : -1;
  v.ModifyEnabled = v.ModifyGlobalAllowed || v.ModifyReferenceAllowed;
  v.Mode = v.ModifyEnabled ? 1 : 0;
  v.Overwrite = true;
  for (size_t k = 0; k < 6; ++k) {
    // A component on which the loads differ has no common value and is marked unknown, with 0 as
    // filler.
    v.ModifyValueKnown[k] = s.Value[k].HasValue();
    v.ModifyValues[k] = s.Value[k].HasValue() ? s.Value[k].Value : 0.0f;
  }
}

void TCspTeherLoads::SetSingleNodeCaption(TCspTeherValues& v) const {
  v.Caption = ProgramText(kTextCaption);
  if (SelectedNodeCount() != 1) return;
  const TDBCspObj& nodes = db_.Nodes();
  for (int64_t node = 1; node <= nodes.Count(); ++node)
    if (nodes.HasFlag(node, kFlagsSelected)) {
      v.Caption = Format(ProgramText(kTextCaptionNode), int32_t(node));
      return;
    }
}

// Returns the pattern for the loads to write and sets mask to the parts of it that count: bits 0
// to 5 for the components, and a further bit for the reference.
TTeherRec TCspTeherLoads::NewValues(const TCspTeherValues& v, uint32_t& mask) const {
  TTeherRec n{};
  n.Kind = kNodeLoadKind;
  n.Case = case_;
  const bool define = v.Mode == 0;
  // The chosen position may be -1 or beyond the list; both count as no reference.
  const bool item = v.ReferenceItem >= 0 && size_t(v.ReferenceItem) < v.References.size();
  int32_t reference = 0;
  if (item && (v.ReferenceTicked || (define && v.Direction == 1))) reference = v.References[size_t(v.ReferenceItem)];
  SetLoadInt(n, kNodeLoadRef, reference);
  // The -1 for an unticked component is only a filler: its mask bit stays clear, so it does not
  // reach a stored load.
  for (size_t k = 0; k < 6; ++k)
    SetNodeLoadComponent(n, int(k), define || v.Ticked[k] ? v.Values[k] : -1.0f);
  if (define) {
    // 63 is the six component bits; 127 adds the next bit, so that the reference is written too.
    mask = reference > 0 ? 127 : 63;
  } else {
    mask = 0;
    for (size_t k = 0; k < 6; ++k)
      if (v.Ticked[k]) mask |= 1u << k;
    // A ticked reference box with no reference chosen changes no reference:
    // writing 0 would turn the loads global under their old values.
    if (v.ReferenceTicked && reference > 0) mask |= kNodeWriteReference;
  }
  return n;
}

// Gives the message to show, or an empty string when there is nothing to report; it changes no
// stored load.
std::string TCspTeherLoads::CheckModify(const TCspTeherValues& v) {
  uint32_t mask = 0;
  const TTeherRec n = NewValues(v, mask);
  if (v.Mode == 0) {
    // Along a reference only Fx and Mx are written: the hidden rows count for nothing.
    const bool along = LoadInt(n, kNodeLoadRef) > 0;
    double sum = 0;
    for (int k = 0; k < 6; ++k)
      if (!along || ComponentAlongReference(k)) sum += std::fabs(NodeLoadComponent(n, k));
    return sum == 0 ? ProgramText(kTextNoComponent) : std::string();
  }
  const TDBCspObj& nodes = db_.Nodes();
  int64_t idle = 0;
  TTeherRec r;
  for (int64_t node = 1; node <= nodes.Count(); ++node) {
    if (!nodes.HasFlag(node, kFlagsSelected)) continue;
    for (const int32_t load : LoadsOfNode(node)) {
      if (!db_.Loads().GetLoad(load, r)) continue;
      double sum = 0;
      for (int k = 0; k < 6; ++k) {
        float x = NodeLoadComponent(r, k);
        // Only ticked components change: a stored 5 with -5 entered becomes -5 when overwriting
        // and 0 when adding. A load counts as idle when all six end at 0.
        if (mask & (1u << k)) x = v.Overwrite ? NodeLoadComponent(n, k) : x + NodeLoadComponent(n, k);
        sum += std::fabs(x);
      }
      if (sum == 0) ++idle;
    }
  }
  if (idle == 0) return {};
  const int64_t selected = SelectedNodeCount();
  if (idle == selected) return ProgramText(selected == 1 ? kTextAllWithoutEffect1 : kTextAllWithoutEffectN);
  return Format(ProgramText(selected == 1 ? kTextSomeWithoutEffect1 : kTextSomeWithoutEffectN) + " " +
                    ProgramText(kTextSomeCount),
                int32_t(selected), int32_t(idle));
}

// The search does not stop at the first match, so the last fitting load in the chain is returned.
// Load numbers start at 1, which leaves 0 to mean none.
int64_t TCspTeherLoads::FindNodeLoad(int64_t node, int32_t reference) {
  int64_t found = 0;
  TTeherRec r;
  for (const int32_t load : LoadsOfNode(node))
    if (db_.Loads().GetLoad(load, r) && r.Case == case_ && r.Kind == kNodeLoadKind &&
        LoadInt(r, kNodeLoadRef) == reference)
      found = load;
  return found;
}

// Changes the masked parts of one stored load and returns what SetLoad answers. The notes gather
// over all the loads of a step: flags are set here but not cleared, and ApplyLoads builds the step
// text from them.
bool TCspTeherLoads::ChangeLoad(int64_t load, const TTeherRec& n, uint32_t mask, bool overwrite,
                                std::array<bool, 6>& notes) {
  TTeherRec r;
  if (!db_.Loads().GetLoad(load, r)) return false;
  auto change = [&](int k) {
    const float stored = NodeLoadComponent(r, k), value = NodeLoadComponent(n, k);
    // Overwriting a stored 5 with 5 notes nothing; adding 5 to it is noted and gives 10.
    if (overwrite ? value != stored : value != 0) notes[size_t(k)] = true;
    SetNodeLoadComponent(r, k, overwrite ? value : stored + value);
  };
  // Once a reference is written, the components across it have no meaning, so only 0 and 3 are
  // taken over even if other bits are set.
  if (mask & kNodeWriteReference) {
    SetLoadInt(r, kNodeLoadRef, LoadInt(n, kNodeLoadRef));
    for (const int k : {0, 3})
      if (mask & (1u << k)) change(k);
  } else {
    for (int k = 0; k < 6; ++k)
      if (mask & (1u << k)) change(k);
  }
  // Tested on the record as it now stands, so loads just given a reference and loads that already
  // had one both end with zeros in the other four components.
  if (LoadInt(r, kNodeLoadRef) > 0)
    for (const int k : {1, 2, 4, 5}) SetNodeLoadComponent(r, k, 0);
  return db_.Loads().SetLoad(load, r);
}

TCspTeherApplied TCspTeherLoads::ApplyLoads(const TCspTeherValues& v) {
  TCspTeherApplied out;
  uint32_t mask = 0;
  TTeherRec n = NewValues(v, mask);
  const bool define = v.Mode == 0;
  const int32_t reference = LoadInt(n, kNodeLoadRef);
  std::array<bool, 6> notes{};
  const TDBCspObj& nodes = db_.Nodes();
  if (SelectedNodeCount() == 0) return out;
  // Built before the first write, so every node is looked up in the table as it stood at the
  // start.
  LoadChain();
  // New records go after the chain was read: each node is visited once.
  std::vector<TTeherRec> added;
  TTeherRec r;
  for (int64_t node = 1; node <= nodes.Count(); ++node) {
    if (!nodes.HasFlag(node, kFlagsSelected)) continue;
    if (define) {
      ++out.WrittenCount;
      // The match is on the exact reference: a node with only a global load gets a second record
      // when a load along reference 4 is defined.
      if (const int64_t load = FindNodeLoad(node, reference); load > 0) {
        out.Changed |= ChangeLoad(load, n, mask, v.Overwrite, notes);
      } else {
        TTeherRec a = n;
        a.Entity = int32_t(node);
        // The pattern still holds what was typed in the hidden rows, so a new record is cleared
        // just as ChangeLoad clears a stored one.
        if (reference > 0)
          for (const int k : {1, 2, 4, 5}) SetNodeLoadComponent(a, k, 0);
        added.push_back(a);
      }
      continue;
    }
    const std::vector<int32_t> chain = LoadsOfNode(node);
    if (chain.empty()) continue;
    ++out.WrittenCount;
    for (const int32_t load : chain) {
      if (!db_.Loads().GetLoad(load, r)) continue;
      const bool global = LoadInt(r, kNodeLoadRef) == 0;
      // Modify touches only loads of the direction chosen in the dialog: direction 0 takes the
      // global ones, and otherwise only those with a reference.
      if (global != (v.Direction == 0)) continue;
      out.Changed |= ChangeLoad(load, n, mask, v.Overwrite, notes);
    }
  }
  for (const TTeherRec& a : added) db_.Loads().AddLoad(a);
  if (!added.empty()) out.Changed = true;
  // The added records are not in the chain, so it is dropped and the next query rebuilds it.
  chain_.reset();

  std::string text;
  auto append = [&text](const std::string& item) { text = text.empty() ? item : text + "; " + item; };
  // An added amount reads "+= 5" in the step text and an overwritten one "= 5".
  const std::string sign = v.Overwrite ? "" : "+";
  // Modify along a reference names the components as such even when the
  // reference itself is kept.
  const bool globalNames = define ? reference < 1 : v.Direction == 0 && reference < 1;
  const TMertekObj* force = GetQuantityObject(kForceQuantity);
  const TMertekObj* moment = GetQuantityObject(kMomentQuantity);
  for (int k = 0; k < 6; ++k) {
    const float value = NodeLoadComponent(n, k);
    // Define also names non-zero values that a stored load already had, whereas modify names only
    // what was noted. A stored 5 overwritten with 0 is named through its note.
    const bool written = define && value != 0 && (reference < 1 || ComponentAlongReference(k));
    if (!notes[size_t(k)] && !written) continue;
    const TMertekObj* q = k < 3 ? force : moment;
    append(LoadComponentCaption(k + 1, globalNames) + sign + "= " +
           (q ? q->FormatValue(value, true) : std::to_string(value)));
  }
  // Two nodes give "2x (...)"; a single node, or a step with nothing to name, gets the brackets
  // alone.
  if (!text.empty() && out.WrittenCount > 1) out.StepText = Format("%dx (%s)", out.WrittenCount, text);
  else out.StepText = Format("(%s)", text);
  return out;
}

bool TCspTeherLoads::PickedLoad(int64_t load, TTeherRec& r) const {
  const TDBTeherObj& loads = db_.Loads();
  // The load case is not compared, so a load of another case is accepted as well. The record may
  // be filled even on false, so use it only when the answer is true.
  return load >= 1 && load <= loads.Count() && loads.GetLoad(load, r) && r.Kind == kNodeLoadKind;
}
