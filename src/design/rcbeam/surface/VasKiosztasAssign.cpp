/*
 * Moves one TVasKiosztasState between the model and the tool that edits it.
 * MergeVasKiosztasSelection comes first: it trims the selection, which the later steps read again
 * through the selected flags, and sets ReqValues[0], the smallest thickness.
 * FillVasKiosztasPresets gathers the model's own values, and TransferVasKiosztasPresets then puts
 * the code's values behind them and cuts the covers by ReqValues[0], so it needs both earlier
 * results. ComputeVasKiosztasMaxRequired fills ReqValues[1..4], and PickVasKiosztasLayout
 * overwrites layers and parameters from one element. ApplyVasKiosztas writes back what LayerSet,
 * Layers and Mask allow. Element, domain and layer numbers passed to the stores start at 1, the
 * state's layer arrays at 0.
 */
#include "design/rcbeam/surface/VasKiosztasAssign.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "design/rcbeam/surface/VasParAssign.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kVasKiosztasProgressText = 16202;
constexpr int32_t kVasKiosztasFirstComponent = 81;
// Fields of the crack parameters (offsets) and their merge states.
constexpr int32_t kVasKiosztasPsiAt = 37, kVasKiosztasBetaAt = 37, kVasKiosztasBeta2At = 41;
// The byte Psi and the float Beta share offset 37 and state 11. Which of them a record holds
// follows from the design code, so the code id must be checked before either is read or written.
constexpr size_t kVasKiosztasState1 = 11, kVasKiosztasState2 = 12;
// The cover presets the code proposes: from 2 cm in steps of 1 cm.
constexpr int32_t kVasKiosztasFirstCoverCm = 2;
// An index into the proposed covers 0.02, 0.03, 0.04, 0.05, 0.06, so it moves if
// kVasKiosztasFirstCoverCm or the step changes.
constexpr int32_t kVasKiosztasPreferredCover = 4;  // 0.06 m
// A preset lies below h/2 only when it is clearly below: the thickness is a
// float, so 0.2 m halved is a hair above 0.1.
constexpr double kVasKiosztasBelow = 1e-6;
constexpr int64_t kVasKiosztasProgressEvery = 4096;

// Compares floats exactly, without the model tolerance that the presets use, so the smallest
// difference makes two layers count as different.
bool VasKiosztasSameItem(const TVasItemRec& a, const TVasItemRec& b) {
  return a.Diameter == b.Diameter && a.Spacing == b.Spacing && a.SurfaceType == b.SurfaceType &&
         a.Distance == b.Distance;
}

// The distinct values within the tolerance, ascending (the first of a run
// of close values stands for it).
std::vector<double> VasKiosztasDistinct(std::vector<double> v, double tolerance) {
  std::sort(v.begin(), v.end());
  std::vector<double> out;
  // Each value is measured against the last one kept, not against its neighbour, so a chain of
  // close values cannot merge without limit. With tolerance 0.001, the values 0.0100, 0.0108 and
  // 0.0116 give 0.0100 and 0.0116.
  for (double x : v)
    if (out.empty() || x - out.back() > tolerance) out.push_back(x);
  return out;
}

std::vector<TVasKiosztasPreset> VasKiosztasPresetsOf(const std::vector<double>& values, bool used) {
  std::vector<TVasKiosztasPreset> out;
  out.reserve(values.size());
  for (double v : values) out.push_back({v, used});
  return out;
}

// The presets of a value list the code filled behind the model's values;
// the model's ones are those marked "***".
std::vector<TVasKiosztasPreset> VasKiosztasPresetsOf(const TValueList& list) {
  // Texts may be shorter than Values; an entry without a text counts as not used.
  std::vector<TVasKiosztasPreset> out;
  for (size_t i = 0; i < list.Values.size(); ++i)
    out.push_back({list.Values[i], i < list.Texts.size() && list.Texts[i] == "***"});
  return out;
}

// Only the values go into the list. The used flags are dropped here and come back from the marks
// once the code has filled the list.
TValueList VasKiosztasListOf(const std::vector<TVasKiosztasPreset>& presets) {
  TValueList list;
  for (const TVasKiosztasPreset& p : presets) list.Values.push_back(p.Value);
  return list;
}

bool VasKiosztasEurocode(int32_t code) { return code == dcEurocode || code == dcEurocodeD; }

// The layer header as the Dutch dialog shows it.
void VasKiosztasHeaderInto(const TRebarSummaryRec& h, TVasKiosztasState& s, bool positiveOnly) {
  // With positiveOnly a cover that is zero or negative leaves the state's value alone, while the
  // directions are taken in both modes. The merge passes true, the pick false.
  if (!positiveOnly || h.TopDistance > 0) s.NENTopCover = h.TopDistance;
  if (!positiveOnly || h.BottomDistance > 0) s.NENBottomCover = h.BottomDistance;
  s.NENTopDir = h.TopDirection;
  s.NENBottomDir = h.BottomDirection;
}

// An element without a summary entry yields an all-zero header, so callers need no check of their
// own.
TRebarSummaryRec VasKiosztasHeaderOf(TDBVasKiosztObj& store, int64_t e) {
  TRebarSummaryRec h{};
  if (e >= 1 && e <= store.SummaryCount()) store.GetSummary(e, h);
  return h;
}

}  // namespace

// For example, a code with crack parameters for kinds 3 and 4 only gives 8 + 16 = 24.
uint8_t VasKiosztasCrackParamKinds(const TDBSzabvanyObj& code) {
  uint8_t kinds = 0;
  for (int32_t k = 0; k <= 4; ++k)
    if (code.HasCrackParams(k)) kinds |= uint8_t(1u << k);
  return kinds;
}

uint8_t VasKiosztasCrackWidthKinds(const TDBSzabvanyObj& code) {
  uint8_t kinds = 0;
  for (int32_t k = 0; k <= 4; ++k)
    if (code.ComputesCracks(k)) kinds |= uint8_t(1u << k);
  return kinds;
}

// The parameter store is checked against its own count, since it may hold fewer records than there
// are elements. A record that exists but is not Defined counts as no parameters.
bool VasKiosztasHasParams(TKorvDataBase& db, int64_t e) {
  const TDBVasParObj& params = db.Surfaces().Params();
  if (e < 1 || e > params.Count()) return false;
  TReinforcementParamRec p{};
  params.GetParams(e, p);
  return p.Defined != 0;
}

bool VasKiosztasSameItems(const TVasKiosztAdatA& a, const TVasKiosztAdatA& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!VasKiosztasSameItem(a[i], b[i])) return false;
  return true;
}

void FillVasKiosztasPresets(TKorvDataBase& db, TVasKiosztasState& s) {
  TDBVasKiosztObj& store = db.Surfaces().Distribution();
  std::vector<double> diameters, spacings, covers;
  TVasKiosztAdatA items;
  // Bounded by both counts, so that neither a placed layout without an element nor an element
  // without a layout entry is read.
  const int64_t n = std::min(store.Count(), db.Surfaces().Count());
  for (int64_t e = 1; e <= n; ++e)
    for (int layer = 1; layer <= TDBVasKiosztObj::kLayers; ++layer) {
      store.GetItemsNew(e, layer, items);
      for (const TVasItemRec& it : items) {
        // Negative values are left out of the presets, zero is kept.
        if (it.Diameter >= 0) diameters.push_back(it.Diameter);
        if (it.Spacing >= 0) spacings.push_back(it.Spacing);
        if (it.Distance >= 0) covers.push_back(it.Distance);
      }
    }
  const double tolerance = db.ModelTolerance();
  s.Diameters = VasKiosztasPresetsOf(VasKiosztasDistinct(std::move(diameters), tolerance), true);
  s.Spacings = VasKiosztasPresetsOf(VasKiosztasDistinct(std::move(spacings), tolerance), true);
  s.Covers = VasKiosztasPresetsOf(VasKiosztasDistinct(std::move(covers), tolerance), true);
  FillVasKiosztasNenCovers(db, s);
}

void FillVasKiosztasNenCovers(TKorvDataBase& db, TVasKiosztasState& s) {
  // Cleared before the code is checked, so covers from an earlier Dutch setting do not stay in the
  // list.
  s.NENCovers.clear();
  if (db.DesignCode().CodeId() != dcDutch) return;
  std::vector<double> covers;
  for (int32_t at : {dutch::kTopCover, dutch::kBottomCover})
    for (float v : VasParDistinctValues(db, at)) covers.push_back(v);
  std::sort(covers.begin(), covers.end());
  // Top and bottom covers share one list, and only exactly equal values are joined here, unlike
  // the item presets with their tolerance.
  covers.erase(std::unique(covers.begin(), covers.end()), covers.end());
  s.NENCovers = std::move(covers);
}

TVasKiosztasMerge MergeVasKiosztasSelection(TKorvDataBase& db, uint8_t crackKinds, TVasKiosztasState& s) {
  TVasKiosztasMerge m;
  TDBFeluletObj& surfaces = db.Surfaces();
  TDBVasKiosztObj& store = surfaces.Distribution();
  const bool dutchCode = db.DesignCode().CodeId() == dcDutch;
  s.NENTopCover = 0;
  s.NENBottomCover = 0;
  // Zero means that no thickness is known yet; the loop below relies on it to accept the first
  // positive one.
  s.ReqValues[0] = 0;
  for (int j = 0; j < 4; ++j) {
    s.Layers[size_t(j)].clear();
    s.LayerSet[size_t(j)] = true;
  }
  // Only elements the dialog can speak for stay selected: an element of
  // another kind, or one without parameters, would otherwise take layers
  // it was never compared with.
  for (int64_t e = 1; e <= surfaces.Count(); ++e)
    if (surfaces.HasFlag(e, kFlagsSelected) &&
        (!VasParKindIn(crackKinds, surfaces.Surface(e).Kind) || !VasKiosztasHasParams(db, e)))
      surfaces.SetFlag(e, kFlagsSelected, false);

  TParamFieldStates states{};
  float smallest = 0;
  surfaces.Params().CommonOfSelected(s.Params, smallest, states, m.Kinds);
  std::copy(states.begin(), states.begin() + s.Mask.size(), s.Mask.begin());
  // Kinds is counted again in the loop below, from the same elements that Elements counts.
  m.Kinds = 0;

  TVasKiosztAdatA items;
  for (int64_t e = 1; e <= surfaces.Count(); ++e) {
    if (!surfaces.HasFlag(e, kFlagsSelected)) continue;
    const uint8_t kind = surfaces.Surface(e).Kind;
    TReinforcementParamRec p{};
    surfaces.Params().GetParams(e, p);
    const bool first = m.Elements == 0;
    ++m.Elements;
    // Once the thickness is -1 it stays so, because no real thickness equals -1.
    if (first) m.Thickness = p.Thickness;
    else if (m.Thickness != p.Thickness) m.Thickness = -1;
    // The smallest positive thickness limits the covers for the whole selection, so a zero is
    // passed over here although it still counts as a difference above. Thicknesses 0.2, 0 and 0.15
    // give ReqValues[0] = 0.15 and m.Thickness = -1.
    if (p.Thickness > 0 && (s.ReqValues[0] <= 0 || p.Thickness < s.ReqValues[0])) s.ReqValues[0] = p.Thickness;
    m.Kinds = uint8_t(m.Kinds | (1u << kind));
    for (int j = 0; j < 4; ++j) {
      store.GetItemsNew(e, j + 1, items);
      // The first element's items are the reference for the others. LayerSet only ever goes from
      // true to false, so one differing element settles the layer and later ones are not compared.
      if (first) s.Layers[size_t(j)] = items;
      else if (s.LayerSet[size_t(j)]) s.LayerSet[size_t(j)] = VasKiosztasSameItems(s.Layers[size_t(j)], items);
    }
    // The header is not compared across elements; the first one speaks for the selection. Covers
    // that are not positive leave the zeros set at the start.
    if (dutchCode && first) {
      if (store.HasReinforcement(e)) {
        VasKiosztasHeaderInto(VasKiosztasHeaderOf(store, e), s, true);
      } else {
        if (p.FloatAt(dutch::kTopCover) > 0) s.NENTopCover = p.FloatAt(dutch::kTopCover);
        if (p.FloatAt(dutch::kBottomCover) > 0) s.NENBottomCover = p.FloatAt(dutch::kBottomCover);
        s.NENTopDir = p.ByteAt(dutch::kTopOrder);
        s.NENBottomDir = p.ByteAt(dutch::kBottomOrder);
      }
    }
  }
  // A layer the elements differ in starts empty and is left alone unless edited.
  for (int j = 0; j < 4; ++j)
    if (!s.LayerSet[size_t(j)]) s.Layers[size_t(j)].clear();
  return m;
}

TVasKiosztasReqRead VasKiosztasModelReader(TKorvDataBase& db, const TVasKiosztasCase& c) {
  // The case is captured by value but the model by reference, so the reader must not outlive db.
  return [&db, c](const TAzonositasRec& query, int32_t component, float (&values)[4]) {
    TReinforcementPointRec r{};
    std::string name;
    db.GetSurfaceReinforcement(query, c.ResultSet, c.CaseKind, c.Case, component, r, name);
    // Takes the first four floats of the result bytes. The record is zeroed before the query, so
    // bytes that the query leaves untouched read as zero.
    std::memcpy(values, r.Bytes, sizeof values);
  };
}

void ComputeVasKiosztasMaxRequired(TKorvDataBase& db, const TVasKiosztasCase& c, const TVasKiosztasReqRead& read,
                                   TVasKiosztasState& s) {
  // Starts at layer 1, because ReqValues[0] holds the thickness from the merge and must survive.
  for (int j = 1; j <= 4; ++j) s.ReqValues[size_t(j)] = 0;
  TDBFeluletObj& surfaces = db.Surfaces();
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  const int64_t elements = surfaces.Count();
  const int64_t nodeCount = nodes.Count(), lineCount = lines.Count();
  // Which elements count, decided once rather than at every pair.
  std::vector<uint8_t> counts(size_t(elements) + 1, 0);
  for (int64_t e = 1; e <= elements; ++e) {
    const uint8_t kind = surfaces.Surface(e).Kind;
    counts[size_t(e)] = surfaces.HasFlag(e, kFlagsSelected) && kind >= 1 && kind <= 4 && VasKiosztasHasParams(db, e);
  }
  // Ends the progress on every way out, also when read throws. It is created after ProgressBegin,
  // so an end never comes without its begin.
  struct TProgressEnd {
    TKorvDataBase& db;
    ~TProgressEnd() { db.ProgressEnd(); }
  };
  db.ProgressBegin(kVasKiosztasProgressText, double(nodeCount + lineCount));
  TProgressEnd end{db};
  // One query record serves all reads: walk sets Kind and Index for the node or line, pair sets
  // Hole to the element.
  TAzonositasRec q{};
  float values[4];
  auto pair = [&](int32_t e) {
    // Chain members outside the element range are skipped before counts is indexed.
    if (e < 1 || e > elements || counts[size_t(e)] == 0) return;
    q.Hole = e;
    // For a single case one read of component 81 brings all four layers. Otherwise each layer has
    // its own component and only its own entry of that read is used, so layer 3 reads component 83
    // and takes values[2]. As the maxima start at 0, a negative result never shows.
    if (c.CaseKind == 0) {
      read(q, kVasKiosztasFirstComponent, values);
      for (int j = 0; j < 4; ++j) s.ReqValues[size_t(j + 1)] = std::max(s.ReqValues[size_t(j + 1)], values[j]);
    } else {
      for (int j = 0; j < 4; ++j) {
        read(q, kVasKiosztasFirstComponent + j, values);
        s.ReqValues[size_t(j + 1)] = std::max(s.ReqValues[size_t(j + 1)], values[j]);
      }
    }
  };
  auto walk = [&](TChainFile& chain, uint8_t kind, int64_t count, int64_t done) {
    q.Kind = kind;
    const int64_t inChain = std::min(count, chain.Count());
    for (int64_t i = 1; i <= inChain; ++i) {
      q.Index = int32_t(i);
      const std::vector<int32_t> members = chain.ChainValues(i);
      for (int32_t e : members) pair(e);
      if (i % kVasKiosztasProgressEvery == 0) db.ProgressPosition(double(done + i));
    }
  };
  walk(nodes.GetSurfaceChain(), qoNode, nodeCount, 0);
  walk(lines.GetSurfaceChain(), qoLine, lineCount, nodeCount);
}

// Expects Covers as FillVasKiosztasPresets leaves them, because each cover below h/2 found there
// is marked as used by the model.
void TransferVasKiosztasPresets(const TDBSzabvanyObj& code, TVasKiosztasState& s) {
  TValueList diameters = VasKiosztasListOf(s.Diameters);
  code.FillRebarDiameters(diameters);
  s.Diameters = VasKiosztasPresetsOf(diameters);
  TValueList spacings = VasKiosztasListOf(s.Spacings);
  code.FillRebarSpacings(spacings);
  s.Spacings = VasKiosztasPresetsOf(spacings);
  s.SpacingIndex = spacings.DefaultEntry >= 0 ? spacings.DefaultEntry : s.Spacings.empty() ? -1 : 0;
  // Also turns the index into -1 when the list is empty, which then means no selection.
  if (s.SpacingIndex >= int32_t(s.Spacings.size())) s.SpacingIndex = int32_t(s.Spacings.size()) - 1;

  // For h = 0.2 the limit is just under 0.1, so the proposed covers run from 0.02 to 0.09. With h
  // = 0 the limit is negative and no cover passes.
  const double half = double(s.ReqValues[0]) / 2 - kVasKiosztasBelow;
  std::vector<TVasKiosztasPreset> covers;
  for (const TVasKiosztasPreset& p : s.Covers)
    if (p.Value < half) covers.push_back({p.Value, true});
  const bool kept = !covers.empty();
  for (int32_t cm = kVasKiosztasFirstCoverCm; double(cm) / 100 < half; ++cm) covers.push_back({double(cm) / 100, false});
  s.Covers = std::move(covers);
  s.CoverIndex = kept ? 0 : kVasKiosztasPreferredCover;
  // A thin element has fewer presets than the preferred index needs. For h = 0.1 only 0.02, 0.03
  // and 0.04 remain, so index 4 becomes 2, which is 0.04.
  if (s.CoverIndex >= int32_t(s.Covers.size())) s.CoverIndex = int32_t(s.Covers.size()) - 1;
}

TVasKiosztasPick PickVasKiosztasLayout(TKorvDataBase& db, int64_t e, TVasKiosztasState& s) {
  TDBFeluletObj& surfaces = db.Surfaces();
  if (e < 1 || e > surfaces.Count()) return vkpRefused;
  const uint8_t kind = surfaces.Surface(e).Kind;
  if (kind < 1 || kind > 4 || !VasKiosztasHasParams(db, e)) return vkpRefused;
  TDBVasKiosztObj& store = surfaces.Distribution();
  const bool layout = store.HasReinforcement(e);
  // An element without placed reinforcement leaves the state's layers as they are, so picking it
  // does not wipe what was edited.
  if (layout)
    for (int j = 0; j < 4; ++j) store.GetItemsNew(e, j + 1, s.Layers[size_t(j)]);

  TReinforcementParamRec p{};
  surfaces.Params().GetParams(e, p);
  const int32_t code = db.DesignCode().CodeId();
  // Only the crack fields of the current code are copied, and their mask entries become 1 so that
  // ApplyVasKiosztas writes them. The Dutch branch leaves the mask unchanged.
  if (code == dcHungarian) {
    s.Params.SetByteAt(kVasKiosztasPsiAt, p.ByteAt(kVasKiosztasPsiAt));
    s.Mask[kVasKiosztasState1] = 1;
  } else if (VasKiosztasEurocode(code)) {
    s.Params.SetFloatAt(kVasKiosztasBetaAt, p.FloatAt(kVasKiosztasBetaAt));
    s.Params.SetFloatAt(kVasKiosztasBeta2At, p.FloatAt(kVasKiosztasBeta2At));
    s.Mask[kVasKiosztasState1] = 1;
    s.Mask[kVasKiosztasState2] = 1;
  } else if (code == dcDutch) {
    s.Params.RebarSteel = p.RebarSteel;
    s.Params.Thickness = p.Thickness;
  }
  // Passes false, so the picked header replaces the covers even where they are zero, unlike in the
  // merge.
  VasKiosztasHeaderInto(VasKiosztasHeaderOf(store, e), s, false);
  return layout ? vkpLayout : vkpParamsOnly;
}

std::array<bool, 4> VasKiosztasApplyLayers(const TVasKiosztasState& s) {
  std::array<bool, 4> apply{};
  // False only for a layer that the elements differ in and that is still empty. Writing it would
  // erase the different layouts of the elements.
  for (size_t j = 0; j < 4; ++j) apply[j] = s.LayerSet[j] || !s.Layers[j].empty();
  return apply;
}

TVasKiosztasApplied ApplyVasKiosztas(TKorvDataBase& db, uint8_t crackKinds, const TVasKiosztasState& s) {
  TVasKiosztasApplied applied;
  const std::array<bool, 4> layers = VasKiosztasApplyLayers(s);
  TParamFieldStates changed{};
  // States 0 and 2 both leave the element's field untouched, and so do fields beyond the mask,
  // whose entries stay zero.
  for (size_t k = 0; k < s.Mask.size(); ++k) changed[k] = s.Mask[k] == 1 ? 1 : 0;
  const bool dutchCode = db.DesignCode().CodeId() == dcDutch;
  TRebarSummaryRec header{};
  header.TopDirection = s.NENTopDir;
  header.BottomDirection = s.NENBottomDir;
  header.TopDistance = s.NENTopCover;
  header.BottomDistance = s.NENBottomCover;

  // Used for elements and domains alike; the index must belong to the two stores passed with it.
  auto write = [&](TDBVasKiosztObj& store, TDBVasParObj& params, int64_t i) {
    for (size_t j = 0; j < 4; ++j)
      if (layers[j]) store.SetItemsArray(i, int(j + 1), s.Layers[j]);
    params.ApplyChanged(i, s.Params, changed);
    if (!dutchCode) return;
    // The entry has to exist before PutSummary can address it.
    if (i > store.SummaryCount()) store.AddElementEntry(i);
    const TRebarSummaryRec old = VasKiosztasHeaderOf(store, i);
    // An unchanged header is not written again.
    if (std::memcmp(&old, &header, sizeof header) != 0) store.PutSummary(i, header);
  };

  TDBFeluletObj& surfaces = db.Surfaces();
  // Tests kind and parameters again, although the merge has already deselected the others, because
  // the selection may have changed since then.
  for (int64_t e = 1; e <= surfaces.Count(); ++e) {
    if (!surfaces.HasFlag(e, kFlagsSelected)) continue;
    const uint8_t kind = surfaces.Surface(e).Kind;
    if (kind < 1 || kind > 4 || !VasParKindIn(crackKinds, kind) || !VasKiosztasHasParams(db, e)) continue;
    write(surfaces.Distribution(), surfaces.Params(), e);
    ++applied.Elements;
  }
  TDBRegioObj& domains = db.Domains();
  TDBVasParObj& domainParams = domains.Params();
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    // A domain is written only when it is selected itself and all its surfaces are too, so its
    // stored layout does not change for a partly selected domain.
    if (!domains.HasFlag(d, kFlagsSelected) || !domains.AllSurfacesSelected(d)) continue;
    TDomainRec rec;
    domains.GetDomain(d, rec);
    if (!VasParKindIn(crackKinds, rec.Props.Kind) || d > domainParams.Count()) continue;
    TReinforcementParamRec p{};
    domainParams.GetParams(d, p);
    if (p.Defined == 0) continue;
    write(domains.Distribution(), domainParams, d);
    ++applied.Domains;
  }
  return applied;
}
