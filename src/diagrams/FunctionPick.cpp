/*
 * Finds what can be picked at a node for one result component and turns the pick into the record
 * the result queries read. The constructor fetches the component's filter, then walks the model
 * once and chains the index of every fitting element to its nodes. CandidateCount, Collect and
 * Single only read these chains, and Accept writes the chosen candidate into the result. The
 * chains hold indexes from the time of construction, so a changed model needs a new object.
 */
#include "diagrams/FunctionPick.h"

#include "foundation/geometry/VonalObj.h"
#include "foundation/stores/ChainFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/texts/SupportTexts.h"
#include "results/texts/TypeTexts.h"

namespace {

bool PickBedNonZero(const float (&bed)[3]) { return bed[0] != 0 || bed[1] != 0 || bed[2] != 0; }

// Entry n of the chain file heads the list of node n. The entries are zeroed before the first
// Append; a model without nodes has no range to zero.
std::unique_ptr<TChainFile> NewPickChain(int64_t nodes) {
  auto chain = std::make_unique<TChainFile>();
  chain->CreateDefault();
  if (nodes > 0) chain->ZeroRange(1, nodes);
  return chain;
}

// The line a line support lies on (its edge line); 0 for another support.
int64_t PickSupportLine(const TKorvDataBase& db, int64_t support) {
  if (support < 1 || support > db.Supports().Count()) return 0;
  const TSupportRec& r = db.Supports().Support(support);
  const uint8_t kind = r.Kind;
  const int64_t line = r.Ref;
  // Ref is taken as a line number only for the two line kinds; another kind, or a number outside
  // the model, gives 0, which callers treat as no line.
  if ((kind != skLineGlobal && kind != skLineEdge) || line < 1 || line > db.Lines().Count()) return 0;
  return line;
}

}  // namespace

TFunctionPickCandidates::TFunctionPickCandidates(TKorvDataBase& db, int32_t component, uint8_t analysisKind)
    : db_(db), analysisKind_(analysisKind) {
  GetDiagramPickFilter(component, filter_);
  nodes_ = db_.Nodes().Count();
  // Comes last, since building the chains reads both filter_ and nodes_.
  BuildChains();
}

TFunctionPickCandidates::~TFunctionPickCandidates() = default;

bool TFunctionPickCandidates::Empty() const {
  // Judges the filter alone, not the chains: the answer can be false although no element of the
  // model fits.
  return filter_.LineKinds == 0 && filter_.SurfaceKinds == 0 && !filter_.NodalSupports && !filter_.Nodes;
}

void TFunctionPickCandidates::BuildChains() {
  const TDBVonalObj& lines = db_.Lines();
  auto onNode = [this](int64_t n) { return n >= 1 && n <= nodes_; };
  if (filter_.LineKinds != 0) {
    lineChain_ = NewPickChain(nodes_);
    for (int32_t l = 1; l <= int32_t(lines.Count()); ++l) {
      const uint8_t kind = lines.GetKind(l);
      bool fits = false;
      // For bedded lines the LineKinds mask is not consulted: a beam or rib fits when at least one
      // of its three bed values is not zero.
      if (filter_.BeddedLines) {
        if (kind == lkBeam || kind == lkRib) {
          TLineAttrRec a{};
          lines.GetAttr(l, a);
          float bed[3];
          for (int k = 0; k < 3; ++k) bed[k] = a.Beam.Bed[k];
          fits = PickBedNonZero(bed);
        }
      } else {
        // Bit number kind of the mask decides, so kind 2 needs the bit of value 4. The bound is
        // tested first to keep the shift within 16 bits.
        fits = kind < 16 && (filter_.LineKinds >> kind & 1) != 0;
      }
      if (!fits) continue;
      const TLineNodeRec ends = lines.Line(l);
      for (const int32_t n : {ends.N1, ends.N2})
        if (onNode(n)) lineChain_->Append(n, &l);
    }
  }
  if (filter_.SurfaceKinds != 0) {
    surfaceChain_ = NewPickChain(nodes_);
    const TDBFeluletObj& surfaces = db_.Surfaces();
    for (int32_t s = 1; s <= int32_t(surfaces.Count()); ++s) {
      TSurfaceRec r{};
      surfaces.GetSurface(s, r);
      const uint8_t kind = r.Kind;
      if (kind >= 8 || (filter_.SurfaceKinds >> kind & 1) == 0) continue;
      if (filter_.BeddedSurfaces) {
        float bed[3];
        for (int k = 0; k < 3; ++k) bed[k] = r.Foundation[k];
        if (!PickBedNonZero(bed)) continue;
      }
      // At most four corners are read, whatever count the record gives.
      const int corners = r.CornerCount <= 4 ? r.CornerCount : 4;
      for (int k = 0; k < corners; ++k) {
        const int32_t n = r.Corners[k];
        if (onNode(n)) surfaceChain_->Append(n, &s);
      }
    }
  }
  if (filter_.NodalSupports) {
    supportChain_ = NewPickChain(nodes_);
    for (int32_t i = 1; i <= int32_t(db_.Supports().Count()); ++i) {
      const TSupportRec& r = db_.Supports().Support(i);
      const uint8_t kind = r.Kind;
      const int32_t n = r.Node;
      if (kind < skLineGlobal && onNode(n)) supportChain_->Append(n, &i);
    }
  }
  if (filter_.BeddedLines) {
    // supportChain_ holds nodal or line supports, never both: this starts a fresh chain, and
    // readers tell the kind from the filter flags.
    supportChain_ = NewPickChain(nodes_);
    for (int32_t i = 1; i <= int32_t(db_.Supports().Count()); ++i) {
      const int64_t line = PickSupportLine(db_, i);
      if (line == 0) continue;
      const TLineNodeRec ends = lines.Line(line);
      for (const int32_t n : {ends.N1, ends.N2})
        if (onNode(n)) supportChain_->Append(n, &i);
    }
  }
}

int32_t TFunctionPickCandidates::ChainCount(TChainFile* chain, int32_t node) const {
  // A chain the filter did not ask for is null and counts as empty, so callers may pass it
  // unchecked.
  return chain && node >= 1 && node <= chain->Count() ? chain->GetChainCount(node) : 0;
}

int32_t TFunctionPickCandidates::FirstOf(TChainFile* chain, int32_t node) {
  if (ChainCount(chain, node) == 0) return 0;
  const std::vector<int32_t> v = chain->ChainValues(node);
  return v.empty() ? 0 : v.front();
}

int32_t TFunctionPickCandidates::CandidateCount(int32_t node) {
  if (node < 1 || node > nodes_) return 0;
  return (filter_.Nodes ? 1 : 0) + ChainCount(lineChain_.get(), node) + ChainCount(surfaceChain_.get(), node) +
         ChainCount(supportChain_.get(), node);
}

std::vector<TPickCandidate> TFunctionPickCandidates::Collect(int32_t node) {
  std::vector<TPickCandidate> out;
  if (node < 1 || node > nodes_) return out;
  // The order of the calls below is the order in which the user steps through the candidates.
  auto add = [&](TChainFile* chain, uint8_t kind) {
    if (ChainCount(chain, node) == 0) return;
    for (const int32_t i : chain->ChainValues(node)) out.push_back({kind, i});
  };
  if (filter_.LineKinds != 0) {
    if (filter_.BeddedLines) add(supportChain_.get(), pcLineSupport);
    add(lineChain_.get(), pcLine);
  }
  if (filter_.SurfaceKinds != 0) add(surfaceChain_.get(), pcSurface);
  if (filter_.NodalSupports) add(supportChain_.get(), pcNodalSupport);
  if (filter_.Nodes) out.push_back({pcNode, node});
  return out;
}

TPickCandidate TFunctionPickCandidates::Single(int32_t node) {
  // Tests the chains in the same order as Collect. The last return also catches a node without
  // candidates, so the caller should have seen a CandidateCount of 1 first.
  if (filter_.BeddedLines && ChainCount(supportChain_.get(), node) > 0)
    return {pcLineSupport, FirstOf(supportChain_.get(), node)};
  if (ChainCount(lineChain_.get(), node) > 0) return {pcLine, FirstOf(lineChain_.get(), node)};
  if (ChainCount(surfaceChain_.get(), node) > 0) return {pcSurface, FirstOf(surfaceChain_.get(), node)};
  if (filter_.NodalSupports && ChainCount(supportChain_.get(), node) > 0)
    return {pcNodalSupport, FirstOf(supportChain_.get(), node)};
  return {pcNode, node};
}

int32_t TFunctionPickCandidates::ResultSection(int64_t line, int32_t node) const {
  if (line < 1 || line > db_.Lines().Count()) return 0;
  const uint8_t kind = db_.Lines().GetKind(line);
  if (kind != lkBeam && kind != lkRib) return 0;
  // Sections run from the line's first node to its second for beams and
  // ribs alike, as the result store keeps them.
  if (db_.Lines().Line(line).N1 == node) return 1;
  // Any node other than N1 is taken as the far end; whether it is N2 is not checked. For a beam
  // from node 5 to node 9 with 11 result points, node 5 gives section 1 and node 9 gives 11.
  return kind == lkBeam ? db_.GetBeamResultPointCount(line, analysisKind_) : kRibNodes;
}

void TFunctionPickCandidates::Accept(const TPickCandidate& c, int32_t node, TFunctionPickResult& result) {
  TAzonositasRec& hit = result.Hit;
  // Cleared first because the record may still hold an earlier pick, and nodal supports and plain
  // nodes do not set it. result.Node is not written here.
  hit.Hole = 0;
  switch (c.Kind) {
    case pcLine:
    case pcLineSupport: {
      hit.Kind = c.Kind;
      hit.Index = c.Index;
      // For a line support Index stays the support's number, while the section is that of the line
      // beneath it.
      const int64_t line = c.Kind == pcLine ? c.Index : PickSupportLine(db_, c.Index);
      hit.Hole = ResultSection(line, node);
      break;
    }
    case pcSurface:
      // A surface result is asked at the node, so the record names the node and carries the
      // surface in Hole.
      hit.Kind = pcNode;
      hit.Index = node;
      hit.Hole = c.Index;
      break;
    case pcNodalSupport:
      hit.Kind = pcNodalSupport;
      hit.Index = c.Index;
      break;
    default:
      hit.Kind = pcNode;
      hit.Index = node;
      break;
  }
  result.Text = Describe(c);
}

std::string TFunctionPickCandidates::Describe(const TPickCandidate& c) const {
  std::string text;
  switch (c.Kind) {
    case pcLine: GetLineTypeText(c.Index, text); break;
    case pcSurface: GetSurfaceTypeText(c.Index, text); break;
    case pcNodalSupport:
    case pcLineSupport: SupportNumberText(c.Index, text); break;
    default: break;
  }
  return text;
}
