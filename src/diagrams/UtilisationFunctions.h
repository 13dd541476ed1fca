// The functions of a steel utilisation diagram: the utilisation of each
// check of the model's design code along one steel design member, read
// section point by section point from the steel design results, one set per
// check and a summary set with every check and their governing envelope.
// The member's lines follow each other in the member's order; a line
// without section points still takes its length, so the lines after it keep
// their true positions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagrams/BarResultFunctions.h"
#include "diagrams/Functions.h"
#include "foundation/settings/Mertek.h"

class TKorvDataBase;

// The colours of the utilisation curves and of the summary's envelope.
constexpr int32_t kUtilCurveColor = 29, kUtilEnvelopeColor = 11, kUtilLabelColor = 87;

// The utilisation checks shown for a design code: 8 Hungarian, 5 Romanian,
// 6 Eurocode, 4 Dutch; 0 for any other code (nothing is shown).
int32_t UtilisationCheckCount(int32_t codeId);
// The set that plot i shows: the Hungarian code shows its sixth check in
// plot 4 and its fifth in plot 7; the other codes plot i shows set i.
int32_t UtilisationSetOfPlot(int32_t codeId, int32_t plot);
// The title of check i (from 0), with its second line after "|" where the
// code has one.
std::string UtilisationCheckTitle(int32_t codeId, int32_t i, bool secondLine);
// Of the plots' largest values, the plot that holds the largest (the first
// on ties); -1 without plots.
int32_t UtilisationPeakPlot(const std::vector<float>& maxima);

class TUtilisationFunctions {
 public:
  TUtilisationFunctions();

  int32_t CodeId = -1;
  int32_t Member = 0;           // the steel design parameter set, from 1
  std::vector<int32_t> Lines;   // of the member, in its order
  // Sets 0..N-1 one check each; set N the summary (every check, then their
  // envelope as its current function).
  std::vector<std::unique_ptr<TFunctions>> Sets;

  int32_t CheckCount() const { return UtilisationCheckCount(CodeId); }
  int32_t SetOfPlot(int32_t plot) const { return UtilisationSetOfPlot(CodeId, plot); }
  TFunctions* Summary() const { return Sets.empty() ? nullptr : Sets.back().get(); }
  const TMertekObj* Unit() const { return &unit_; }

  // The sets of the member for the case (one case: its result number;
  // another kind reads the design results' second index).
  void Build(TKorvDataBase& db, int32_t member, const TBarDiagramCase& c);
  // The member's lines for the track: element number, nodes, length.
  std::vector<TBarChainSegment> Segments(const TKorvDataBase& db) const;

 private:
  TNullMertek unit_;
};
