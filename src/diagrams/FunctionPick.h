// The places a nonlinear function diagram axis may follow at a node the user
// clicks: the node itself, or the line elements, surface elements and
// supports there that carry the axis's result component. The candidates are
// chained per node once for the component; taking one fills the pick record
// the result queries read (object kind, index and, in Hole, the second index:
// a bar's result section at the node, or the surface of a surface result
// asked at the node) and the text the parameters dialog shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "results/texts/ResultLabels.h"

class TChainFile;
class TKorvDataBase;

// Kinds of a candidate; 0 stands for the node itself.
enum TPickCandidateKind : uint8_t {
  pcNode = 0,
  pcLine = 3,
  pcSurface = 4,
  pcNodalSupport = 7,
  pcLineSupport = 8,
};

struct TPickCandidate {
  uint8_t Kind = pcNode;
  int32_t Index = 0;
  bool operator==(const TPickCandidate&) const = default;
};

// What a pick hands back: the pick record, the clicked node (0 none) and the
// description of the element taken.
struct TFunctionPickResult {
  TAzonositasRec Hit{};
  int32_t Node = 0;
  std::string Text;
};

class TFunctionPickCandidates {
 public:
  // The chains of what suits component in db; analysisKind is the result
  // set whose beam sections count (1 linear, 2 nonlinear static).
  TFunctionPickCandidates(TKorvDataBase& db, int32_t component, uint8_t analysisKind);
  ~TFunctionPickCandidates();
  TFunctionPickCandidates(const TFunctionPickCandidates&) = delete;
  TFunctionPickCandidates& operator=(const TFunctionPickCandidates&) = delete;

  const TDiagramPickFilter& Filter() const { return filter_; }
  // Nothing at any node suits the component.
  bool Empty() const;

  // How many candidates the node has (the node itself counts once when the
  // component is a nodal one); 0 for a node the model does not have.
  int32_t CandidateCount(int32_t node);
  // The candidates at the node in the order they are stepped through: line
  // supports, lines, surfaces, nodal supports, the node.
  std::vector<TPickCandidate> Collect(int32_t node);
  // The one candidate of a node with a single one.
  TPickCandidate Single(int32_t node);
  // Takes the candidate picked at node into the result (the hit's points
  // stay as the click left them).
  void Accept(const TPickCandidate& c, int32_t node, TFunctionPickResult& result);
  // The candidate's description (type text of a line or surface, number of
  // a support); empty for the node.
  std::string Describe(const TPickCandidate& c) const;
  // The result section of a beam or rib at one of its end nodes: 1 at its
  // first node, its last section at the other; 0 for other lines.
  int32_t ResultSection(int64_t line, int32_t node) const;

 private:
  void BuildChains();
  int32_t ChainCount(TChainFile* chain, int32_t node) const;
  int32_t FirstOf(TChainFile* chain, int32_t node);

  TKorvDataBase& db_;
  uint8_t analysisKind_;
  TDiagramPickFilter filter_{};
  int64_t nodes_ = 0;
  std::unique_ptr<TChainFile> lineChain_, surfaceChain_, supportChain_;
};
