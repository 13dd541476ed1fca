// The hint of a view that shows results, for the one object under the
// cursor: the shown component's values there, with the case name of each
// for envelopes and governing combinations. Lines are separated by "|"; the
// text dimensions take the same text with line breaks instead.
//
// The group builders of node and line results are here; those of surface
// results (SurfaceResultHints) and of the reinforcement check (HintObj)
// build their texts with the shared pieces below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "results/texts/TextContext.h"

// The hint of the active view for hit (the integer is not read); empty when
// the results are missing, or outdated on a page that has no text for that.
void ResultHintText(const TAzonositasRec& hit, int32_t unused, std::string& text);

// Group builders (hit; text). The view's data of the group are brought up
// to date by ResultHintText before they run.
void DisplacementHint(const TAzonositasRec& hit, std::string& text);   // group 1
void BarForceHint(const TAzonositasRec& hit, std::string& text);       // 9
void InfluenceHint(const TAzonositasRec& hit, std::string& text);      // 15
void BarStressHint(const TAzonositasRec& hit, std::string& text);      // 37
void NodalSupportHint(const TAzonositasRec& hit, std::string& text);   // 42
void LineSupportHint(const TAzonositasRec& hit, std::string& text);    // 50
void SpringHint(const TAzonositasRec& hit, std::string& text);         // 62
void GapHint(const TAzonositasRec& hit, std::string& text);            // 68
void BucklingShapeHint(const TAzonositasRec& hit, std::string& text);  // 69
void SteelDesignHint(const TAzonositasRec& hit, std::string& text);    // 130, 155
void VibrationShapeHint(const TAzonositasRec& hit, std::string& text); // 171

// The steel design text of a truss, beam or rib hit: the stored design text
// of the line and/or its parameter set; empty for other hits.
void SteelDesignText(const TAzonositasRec& hit, bool withDesignText, bool withParameters, std::string& text);
// The line hits at a node (as CollectLineHitsAtNode), one per steel design
// parameter set.
void CollectSteelLineHitsAtNode(const TAzonositasRec& nodeHit, std::vector<TAzonositasRec>& hits);
// Of the n points 0, 1/(n-1), ..., 1 the 1-based number of the one nearest
// to x, the lower on a tie; 1 for n below 2 or x not a number.
int32_t NearestDivision(int32_t n, double x);

// --- Pieces the builders share ---

// The values collected for a hint, each with the case name its query gave.
struct FelEredm {
  std::vector<std::string> Names;
  std::vector<float> Values;
  size_t Count() const { return Values.size(); }
};
// Adds the value unless the name is empty (no result) or, without
// keepEqual, a value exactly equal to it is already there.
void CollectHintValue(FelEredm& values, const std::string& name, float value, bool keepEqual = false);

// One query of a hint: its case kind and case argument.
struct THintPass {
  uint8_t Kind;
  int32_t Case;
};
// The passes of the view's case kind: two (minimum, maximum) for kinds 3 and
// 6, else one; the case argument is the result number for a single case and
// 1 (minimum) or 2 (maximum) for the envelopes and governing combinations.
std::vector<THintPass> HintPasses(const TTextViewState& view);
// The result set a static query reads: 1 linear, 2 nonlinear.
uint8_t HintResultSet(const TTextViewState& view);

// A value in quantity q for a hint line, without the unit name unless
// asked; "???" for a value that is not finite.
std::string HintValueText(int32_t q, double value, bool withUnit = false);
// The value lines: "|" before each when there are two or more; with the
// case name ("name, label: v") unless the case kind is 0 or withNames is
// false. quantityOf(i) names value i's quantity when given.
std::string HintValueLines(const FelEredm& values, uint8_t caseKind, const std::string& label, int32_t quantity,
                           bool withNames = true, bool withUnit = false);
// Headers: "Node n, ", the line type text + ", ", the surface type text + ", ".
std::string NodeHintHeader(int64_t nodeNumber, const char* after = ", ");
std::string LineHintHeader(int64_t line);
std::string SurfaceHintHeader(int64_t surface);
// The node number a hit names: the node, or for a line's mid-node the node
// count + the line's mid-node id.
int64_t HintNodeNumber(const TAzonositasRec& hit);
// The label of the view's component without unit.
std::string HintComponentLabel(int32_t component);
// Joins the non-empty texts with "|".
std::string JoinHintTexts(const std::vector<std::string>& texts);
