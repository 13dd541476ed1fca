// The label rule puts labels where an engineer reads a diagram: at its ends
// (force diagrams only when not 0), at the support faces that a point lies
// on exactly, at strict minima and maxima, at the middle of a flat plateau
// (carrying the plateau's end), at a jump's middle copy and at the right end
// of a long step; and never two labels at the same x with the same value.
#include "design/rcbeam/beam/BeamLabelRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TLabelCase {
  const char* Name;
  TLabelSet Set;
  std::vector<double> X, V;
  std::vector<TLabelFace> Faces;
  std::vector<TLokMinMaxRec> Expected;  // in the order found
};

TLokMinMaxRec Lbl(double x, double v, uint8_t kind, int32_t point) {
  TLokMinMaxRec r;
  r.X = x;
  r.Value = v;
  r.Kind = kind;
  r.Point = point;
  return r;
}

std::vector<double> LabelSteps(size_t n) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = double(i);
  return x;
}

std::string ShowLabels(const TLokMinMaxList& list) {
  std::string s;
  for (const TLokMinMaxRec& r : list)
    s += "{" + std::to_string(r.X) + ", " + std::to_string(r.Value) + ", kind " + std::to_string(r.Kind) +
         ", point " + std::to_string(r.Point) + "} ";
  return s;
}

const TLabelSet kForceSet = TLabelSet::Force, kResultSet = TLabelSet::Result;

std::vector<TLabelCase> LabelCases() {
  return {
      // A diagram 0 at both ends: no end labels in the force set, two labels
      // of value 0 in the result set.
      {"zero ends, force", kForceSet, LabelSteps(3), {0, 3, 0}, {}, {Lbl(1, 3, kLabelMaximum, 1)}},
      {"zero ends, result", kResultSet, LabelSteps(3), {0, 3, 0}, {},
       {Lbl(0, 0, kLabelStart, 0), Lbl(2, 0, kLabelEnd, 2), Lbl(1, 3, kLabelMaximum, 1)}},
      {"strict minimum, ends not 0", kForceSet, LabelSteps(3), {2, -1, 4}, {},
       {Lbl(0, 2, kLabelStart, 0), Lbl(2, 4, kLabelEnd, 2), Lbl(1, -1, kLabelMinimum, 1)}},
      // A flat moment between two point loads: plateau 2..6, its middle 4,
      // its end 6.
      {"plateau between point loads", kForceSet, LabelSteps(9), {0, 2, 5, 5, 5, 5, 5, 2, 0}, {},
       {Lbl(4, 5, kLabelMaximum, 6)}},
      // Minimum plateau 1..3: middle 2, end 3.
      {"minimum plateau", kForceSet, LabelSteps(5), {5, 1, 1, 1, 5}, {},
       {Lbl(0, 5, kLabelStart, 0), Lbl(4, 5, kLabelEnd, 4), Lbl(2, 1, kLabelMinimum, 3)}},
      // A plateau that runs to the last point is no extreme.
      {"plateau to the end", kForceSet, LabelSteps(5), {0, 1, 3, 3, 3}, {}, {Lbl(4, 3, kLabelEnd, 4)}},
      // Points 1..3 share one x: point 2 is skipped, so the pass meets the
      // plateau 2..4 at point 3 and starts it one point earlier (middle 3,
      // x 1). Starting it at 3 would see the equal value 2 before it and
      // find no maximum.
      {"plateau after a skipped point", kForceSet, {0, 1, 1, 1, 2, 3}, {0, 1, 2, 2, 2, 0}, {},
       {Lbl(1, 2, kLabelMaximum, 4)}},
      // Steps of a result curve (no interior extreme): 10 → plateau 5 → 2
      // gives the maximum 5 at the plateau's right end; 2 → 5 → 10 at its
      // left end; a negative falling step its minimum at the left end.
      {"falling step", kResultSet, LabelSteps(7), {10, 5, 5, 5, 5, 5, 2}, {},
       {Lbl(0, 10, kLabelStart, 0), Lbl(6, 2, kLabelEnd, 6), Lbl(5, 5, kLabelMaximum, 5)}},
      {"rising step", kResultSet, LabelSteps(6), {2, 5, 5, 5, 5, 10}, {},
       {Lbl(0, 2, kLabelStart, 0), Lbl(5, 10, kLabelEnd, 5), Lbl(1, 5, kLabelMaximum, 4)}},
      {"negative falling step", kResultSet, LabelSteps(7), {-1, -3, -3, -3, -3, -3, -6}, {},
       {Lbl(0, -1, kLabelStart, 0), Lbl(6, -6, kLabelEnd, 6), Lbl(1, -3, kLabelMinimum, 5)}},
      {"negative rising step", kResultSet, LabelSteps(7), {-6, -3, -3, -3, -3, -3, -1}, {},
       {Lbl(0, -6, kLabelStart, 0), Lbl(6, -1, kLabelEnd, 6), Lbl(5, -3, kLabelMinimum, 5)}},
      // Three equal points are too short a step.
      {"short step", kResultSet, LabelSteps(5), {10, 5, 5, 5, 2}, {}, {Lbl(0, 10, kLabelStart, 0), Lbl(4, 2, kLabelEnd, 4)}},
      // The force set never labels steps.
      {"no steps in the force set", kForceSet, LabelSteps(7), {10, 5, 5, 5, 5, 5, 2}, {},
       {Lbl(0, 10, kLabelStart, 0), Lbl(6, 2, kLabelEnd, 6)}},
      // Three copies of one x: the interior pass skips the middle one, the
      // jump pass (result curves) labels it.
      {"jump, result", kResultSet, {0, 1, 1, 1, 2}, {0, 1, 5, 1, 0}, {},
       {Lbl(0, 0, kLabelStart, 0), Lbl(2, 0, kLabelEnd, 4), Lbl(1, 5, kLabelMaximum, 2)}},
      {"jump, force", kForceSet, {0, 1, 1, 1, 2}, {0, 1, 5, 1, 0}, {}, {}},
      // A plateau 6 6 right after a jump at x 1: the interior pass meets it
      // at its second point (the first shares its x with two others) and
      // starts it one earlier; the jump pass finds the same label again.
      {"jump onto a plateau", kResultSet, {0, 1, 1, 1, 2, 3}, {0, 1, 6, 6, 0, 0}, {},
       {Lbl(0, 0, kLabelStart, 0), Lbl(3, 0, kLabelEnd, 5), Lbl(1, 6, kLabelMaximum, 3)}},
      // Faces: the left face lies on point 1, the right face between points
      // (no label); a face on two copies of one x takes the first.
      {"faces", kForceSet, {0, 0.5, 1, 1.5, 2}, {1, 2, 3, 2, 1},
       {{0.5, kLabelLeftFace}, {1.2, kLabelRightFace}},
       {Lbl(0, 1, kLabelStart, 0), Lbl(2, 1, kLabelEnd, 4), Lbl(0.5, 2, kLabelLeftFace, 1), Lbl(1, 3, kLabelMaximum, 2)}},
      {"face on a node's first copy", kForceSet, {0, 1, 1, 2}, {0, 4, 6, 0}, {{1, kLabelRightFace}},
       {Lbl(1, 4, kLabelRightFace, 1), Lbl(1, 6, kLabelMaximum, 2)}},
      // Result faces come last: the maximum at the face's x and value is
      // already there, so the face adds nothing.
      {"face equal to a maximum, result", kResultSet, LabelSteps(3), {0, 3, 0}, {{1, kLabelLeftFace}},
       {Lbl(0, 0, kLabelStart, 0), Lbl(2, 0, kLabelEnd, 2), Lbl(1, 3, kLabelMaximum, 1)}},
      // Force faces come first, and the maximum is then the duplicate.
      {"face equal to a maximum, force", kForceSet, LabelSteps(3), {0, 3, 0}, {{1, kLabelLeftFace}},
       {Lbl(1, 3, kLabelLeftFace, 1)}},
      // A face at the start label's place adds nothing; −0 equals 0.
      {"face at the start", kResultSet, LabelSteps(3), {-0.0, 3, 1}, {{0, kLabelRightFace}},
       {Lbl(0, 0, kLabelStart, 0), Lbl(2, 1, kLabelEnd, 2), Lbl(1, 3, kLabelMaximum, 1)}},
      {"one point, force", kForceSet, {4}, {3}, {}, {Lbl(4, 3, kLabelStart, 0), Lbl(4, 3, kLabelEnd, 0)}},
      {"one point, result", kResultSet, {4}, {0}, {}, {Lbl(4, 0, kLabelStart, 0), Lbl(4, 0, kLabelEnd, 0)}},
      {"no points", kResultSet, {}, {}, {}, {}},
      {"values of another length", kResultSet, LabelSteps(3), {1, 2}, {}, {}},
  };
}

TEST(BeamLabelRule, LabelsOfTheTable) {
  for (const TLabelCase& c : LabelCases()) {
    SCOPED_TRACE(c.Name);
    TLokMinMaxList list{Lbl(9, 9, 0, 9)};  // replaced, not appended to
    FindDiagramLabels(c.Set, c.X, c.V, c.Faces, list);
    ASSERT_EQ(list.size(), c.Expected.size()) << ShowLabels(list);
    for (size_t k = 0; k < list.size(); ++k) {
      EXPECT_EQ(list[k].X, c.Expected[k].X) << k;
      EXPECT_EQ(list[k].Value, c.Expected[k].Value) << k;
      EXPECT_EQ(list[k].Kind, c.Expected[k].Kind) << k;
      EXPECT_EQ(list[k].Point, c.Expected[k].Point) << k;
    }
  }
}

// Whatever the diagram, no two labels (besides start and end) share x and
// value: a saw-tooth with every tooth at the same place and height over
// doubled points, where each pass would find the same places again.
TEST(BeamLabelRule, NoTwoLabelsAtOnePlace) {
  std::vector<double> x, v;
  for (int k = 0; k < 200; ++k) {
    x.insert(x.end(), {double(k), double(k), double(k) + 0.5, double(k) + 0.5});
    v.insert(v.end(), {0, 4, 4, 0});
  }
  std::vector<TLabelFace> faces;
  for (int k = 0; k < 200; ++k) faces.push_back({double(k), kLabelLeftFace});
  TLokMinMaxList list;
  FindDiagramLabels(TLabelSet::Result, x, v, faces, list);
  ASSERT_GE(list.size(), 2u);
  for (size_t a = 2; a < list.size(); ++a)
    for (size_t b = 0; b < a; ++b)
      EXPECT_FALSE(list[a].X == list[b].X && list[a].Value == list[b].Value) << a << " " << b;
}

TEST(BeamLabelRule, SignRuleOfTheResultCurves) {
  struct {
    int32_t t;
    double v, label, extreme;
  } const rows[] = {
      {1, 111111111, -111111111, -111111111}, {2, 111111111, 111111111, 111111111},
      {6, 2.5, -2.5, -2.5},   {7, -2, -2, 2},   {8, -1, -1, -1},  {9, -1, -1, 1},
      {10, 3, -3, -3},        {11, -3, -3, 3},  {12, 4, -4, -4},  {13, -4, -4, 4},
      {4, -7, -7, -7},        {5, 7, 7, 7},     {14, 0.2, 0.2, 0.2}, {26, -5, -5, -5},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ResultLabelValue(r.t, r.v), r.label) << r.t;
    EXPECT_EQ(ResultExtremeValue(r.t, r.v), r.extreme) << r.t;
  }
}

}  // namespace
