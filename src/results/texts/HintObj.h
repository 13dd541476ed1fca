// A multi-line hint assembled from lines of parts, and the hint of the
// reinforcement check results: the extreme design values around the object
// under the cursor. Lines are joined with "|", the line separator of the
// views' cursor hints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"

class THintObj {
 public:
  // Takes the component, case and analysis of the active view.
  THintObj();
  virtual ~THintObj() = default;
  THintObj(const THintObj&) = delete;
  THintObj& operator=(const THintObj&) = delete;

  // Clears text; keeps the hit when its kind is accepted. Builds no lines.
  virtual void Build(const TAzonositasRec& hit, std::string& text);
  void SetAcceptedKinds(const TAzonKindSet& kinds) { AcceptedKinds = kinds; }
  // Joins the parts with two blanks and adds the result as a line unless
  // it is empty; the parts stay.
  void EndLine();
  // The lines joined with "|".
  void GetText(std::string& text) const;

  int32_t Component = 0;
  int32_t CaseNumber = 0;
  uint8_t CaseKind = 0;
  uint8_t AnalysisKind = 0;
  TAzonKindSet AcceptedKinds = TAzonKindSet::None();
  TAzonositasRec Hit{};
  std::vector<std::string> Lines;
  std::vector<std::string> Parts;
};

// The reinforcement check values of a node's, a mid-node's or an element's
// surface elements: for governing views the smallest and largest design
// value of the shown component (or of both members of a pair).
class TVasNyomHObj : public THintObj {
 public:
  TVasNyomHObj();
  void Build(const TAzonositasRec& hit, std::string& text) override;

 private:
  void PointLine(int32_t component, bool maximum);
};
