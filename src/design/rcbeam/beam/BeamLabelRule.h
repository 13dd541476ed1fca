// The rule that chooses where a beam diagram is labelled: at its ends, at
// the faces of its supports and at its local minima and maxima, plateaus
// and steps included. The force diagrams and the design's result curves use
// one rule with a few differences (TLabelSet); the rule works on one
// diagram's values laid out one per point, so that it runs and is tested
// without a chain.
#pragma once

#include <cstdint>
#include <span>

#include "design/rcbeam/beam/BeamChain.h"

// Which of the two label sets a diagram belongs to.
enum class TLabelSet : uint8_t {
  // Force diagrams: start and end labels only when not 0, the support faces
  // right after them, the interior pass only.
  Force,
  // Result curves: start and end labels always, then the interior, jump
  // and step passes, then the support faces.
  Result
};

// A support face where a label may stand: its abscissa and its kind
// (kLabelLeftFace or kLabelRightFace). A face gets its label only when a
// point lies exactly at its x.
struct TLabelFace {
  double X = 0;
  uint8_t Kind = kLabelLeftFace;
  // The first point at exactly X (−1: none), once PlaceLabelFaces found
  // it; kFaceNotPlaced makes the rule look for it itself.
  int64_t Point = kFaceNotPlaced;
  static constexpr int64_t kFaceNotPlaced = -2;
};

// Finds each face's point once, for all the diagrams over the same points.
void PlaceLabelFaces(std::span<const double> x, std::span<TLabelFace> faces);

// Replaces list by the labels of one diagram: n = x.size() points, x never
// decreasing, values one per point (values.size() == x.size(), else the
// list stays empty). No two labels of the list have both the same x and
// the same value, except the start and the end label.
void FindDiagramLabels(TLabelSet set, std::span<const double> x, std::span<const double> values,
                       std::span<const TLabelFace> faces, TLokMinMaxList& list);

// How a result curve t (1..26) is labelled and scaled: curves 1, 6, 8, 10
// and 12 are drawn on the negative side (−|v|); the others as they are.
// Their extremes likewise, but curves 2, 7, 9, 11 and 13 by magnitude.
enum class TCurveSign : uint8_t { AsIs, NegativeMagnitude, Magnitude };
TCurveSign ResultLabelSign(int32_t t);
TCurveSign ResultExtremeSign(int32_t t);
inline double ApplyCurveSign(TCurveSign sign, double v) {
  switch (sign) {
    case TCurveSign::NegativeMagnitude: return -(v < 0 ? -v : v);
    case TCurveSign::Magnitude: return v < 0 ? -v : v;
    default: return v;
  }
}
inline double ResultLabelValue(int32_t t, double v) { return ApplyCurveSign(ResultLabelSign(t), v); }
inline double ResultExtremeValue(int32_t t, double v) { return ApplyCurveSign(ResultExtremeSign(t), v); }
