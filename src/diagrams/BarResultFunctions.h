// The functions of a bar result diagram: displacements, internal forces or
// stresses read from the result store section by section along a chain of
// beams or ribs, one set per component. An element that runs against the chain is
// read backwards (L - x) with the components that depend on the element's
// direction negated, so that the curves stay continuous along the chain.
// Under an envelope or governing kind the main curves follow the extremes
// and the curve of every case taking part is kept beside them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "diagrams/Functions.h"

class TKorvDataBase;

// Result groups of the bar result diagram.
constexpr int32_t kBarGroupDisplacements = 1, kBarGroupForces = 9, kBarGroupStresses = 37;
// The colour of the curves of the single cases under an extreme kind.
constexpr int32_t kBarCaseCurveColor = 82;

struct TBarDiagramCase {
  uint8_t AnalysisKind = 1;  // 1 linear, 2 nonlinear
  uint8_t CaseKind = 0;      // 0 one case, 1..3 envelopes, 4..6 governing; 3 and 6 both extremes
  int32_t CaseId = 1;        // the result number of a single case
  // The results whose curves are drawn beside an envelope's (empty: none).
  std::vector<int32_t> CaseResults;
  bool PairKind() const { return CaseKind == 3 || CaseKind == 6; }
};

// The case of a view: for an envelope of the linear results the results
// taking part, whose curves are drawn beside it.
TBarDiagramCase BarDiagramCaseOf(const TKorvDataBase& db, uint8_t analysisKind, uint8_t caseKind, int32_t caseId);

struct TBarChainSegment {
  int32_t Element;  // the element number of the line
  int32_t StartNode;
  double Length;
  int32_t EndNode;
};

class TBarResultFunctions {
 public:
  int32_t Group = 0;           // kBarGroupDisplacements, kBarGroupForces, kBarGroupStresses; 0 draws nothing
  std::vector<int64_t> Chain;  // lines in chain order
  std::vector<std::unique_ptr<TFunctions>> Sets;
  int32_t CaseCurves = 0;  // per-case functions before the main ones in every set
  // Stresses: the section whose stress points are plotted (the first
  // element's), its point count, and under an extreme kind the smallest
  // and largest stress at every point (functions 2j - 1 and 2j for point j).
  int32_t Section = 0;
  int32_t StressPointCount = 0;
  std::unique_ptr<TFunctions> StressTable;

  // The group of a result component: 1-8, 9-14 and 37-41; 0 for any other.
  static int32_t GroupOfComponent(int32_t component);
  // The set that plot i shows.
  int32_t SetOfPlot(int32_t plot) const;

  // The sets of the group for the case, walked along the chain.
  void Build(TKorvDataBase& db, const TBarDiagramCase& c);
  // The chain's segments for the track: element number, nodes in the line's own order, length.
  std::vector<TBarChainSegment> Segments(const TKorvDataBase& db) const;
  // The node the chain starts from.
  int32_t StartNode(const TKorvDataBase& db) const;
  // The main function of a set (under a pair kind the minimum one).
  int32_t MainFunction() const { return CaseCurves + 1; }

 private:
  void BuildStresses(TKorvDataBase& db, const TBarDiagramCase& c);
};
