/*
 * Places the dimension letters or member names for one page of the joint model. JointPageLabels
 * measures each text through the caller's size function and derives the anchor from it and from
 * the joint's dimensions. The letters also use the tick size and dimension line positions that
 * TJointModel stores while building its solids, so the model has to be built first. Anchors are in
 * coordinates before centring, and the caller must add the model's shift to match the drawn
 * solids.
 */
#include "design/steel/JointLabels.h"

#include "foundation/settings/ShellHooks.h"

namespace joint {

namespace {

constexpr int32_t kJlbTxtBeam1 = 1468, kJlbTxtBeam2 = 1469, kJlbTxtColumnBelow = 1470, kJlbTxtColumnAbove = 1471;

}  // namespace

void RotateAboutPoint(const TVector3& pivot, const TMatrix3& m, TVector3& point) {
  const TVector3 d{point.x - pivot.x, point.y - pivot.y, point.z - pivot.z};
  TVector3 r;
  MatVecMul(m, d, r);
  point = {r.x + pivot.x, r.y + pivot.y, r.z + pivot.z};
}

std::vector<TJointLabel> JointPageLabels(const TJointParams& j, const TJointModel& model, intptr_t pageTag,
                                         const TJointTextSize& size) {
  std::vector<TJointLabel> labels;
  const bool splice = j.P.JointKind == 4;
  const double tp = j.Thickness(), x0 = splice ? 0.0 : j.ColDepth;
  const double tick = model.TickSize;
  auto add = [&](const std::string& text, bool markup, auto anchor) {
    double w = 0, h = 0;
    size(text, markup, w, h);
    // The anchor function runs after the measuring, because most anchors are set off by half or
    // all of the text's width or height.
    labels.push_back({text, markup, anchor(w, h)});
  };
  if (pageTag == 2 || pageTag == 3) {
    const double side = splice ? 1 : -1;  // the plate's width letters move by half their width
    add("a", false, [&](double w, double h) {
      // The factor 1.02 sets the letter slightly in front of the plate's face instead of in its
      // plane.
      return TVector3{1.02 * tp + x0, j.ColWidthMax / 2 + side * w / 2, j.PlateTopX + j.ColumnAbove / 2 + (splice ? 0 : h)};
    });
    add("c", false, [&](double, double h) {
      // Here c is on the right for a splice and on the left otherwise, matching the side where
      // AddDimensions draws that line; b takes the opposite side.
      return TVector3{tp + x0, splice ? model.DimRightY + 2 * tick : model.DimLeftY - 2 * tick,
                      j.PlateTopX - j.C() / 2 + (splice ? -h / 2 : h / 2)};
    });
    add("d", false, [&](double w, double h) {
      return TVector3{1.02 * tp + x0, j.ColWidthMax / 2 + side * w / 2, (j.PlateTopX - j.C()) / 2 - (splice ? h : 0)};
    });
    add("b", false, [&](double, double h) {
      return TVector3{1.02 * tp + x0, splice ? model.DimLeftY - 2 * tick : model.DimRightY + 2 * tick,
                      j.PlateTopX - j.B() / 2 + (splice ? -h / 2 : h / 2)};
    });
    const int32_t n = j.P.RowCount;
    const double y = splice ? model.DimLeftOuterY - 2 * tick : model.DimRightOuterY + 2 * tick;
    for (int32_t k = 1; k <= n && size_t(k) <= j.P.RowPos.size(); ++k) {
      const std::string text = n == 1 ? "e_i" : "e_" + std::to_string(k);
      // The label sits halfway along its stretch, the first one measured from the plate's top
      // edge. Rows at 0.05 and 0.13 put e_1 at 0.025 and e_2 at 0.09 below it.
      const double mid = k == 1 ? j.P.RowPos[0] / 2 : (j.P.RowPos[size_t(k - 2)] + j.P.RowPos[size_t(k - 1)]) / 2;
      add(text, true, [&](double, double h) { return TVector3{tp + x0, y, j.PlateTopX - mid + (splice ? -h / 2 : h / 2)}; });
    }
    return labels;
  }
  if (pageTag != 1 && pageTag != 4 && pageTag != 5) return labels;
  const double flip = splice ? 1 : -1;
  add(DocumentText(kJlbTxtBeam1), false, [&](double w, double h) {
    // The name is first placed as if the beam were level, centred on its drawn length and half its
    // depth below the top.
    TVector3 p{tp + x0 + j.Beam1Depth / 2 - w / 2, j.ColWidthMax / 2 + flip * j.BeamWidthMax[1] / 2,
               j.PlateTopX - j.B() - j.BeamDepth[1] / (2 * j.SlopeCos) + (splice ? -h / 2 : h / 2)};
    TMatrix3 m;
    RotationMatrix3(m, 0, -j.Slope, 0);
    // The pivot is the beam's lower corner at the plate, the point about which AddPlatesAndBeams
    // turns the solid, so the name follows the slope with the beam.
    RotateAboutPoint({tp + x0, 0, j.PlateTopX - j.B() - j.BeamDepth[1] / j.SlopeCos}, m, p);
    return p;
  });
  const uint8_t kind = j.P.JointKind;
  // Kinds 2, 3 and 4 have a second beam; it mirrors the first, hence the opposite sign of the
  // slope.
  if (kind >= 2) {
    add(DocumentText(kJlbTxtBeam2), false, [&](double w, double h) {
      TVector3 p{-tp - j.Beam1Depth / 2 - w / 2, j.ColWidthMax / 2 + flip * j.BeamWidthMax[2] / 2,
                 j.PlateTopX - j.B() - j.BeamDepth[2] / (2 * j.SlopeCos) + (splice ? -h / 2 : h / 2)};
      TMatrix3 m;
      RotationMatrix3(m, 0, j.Slope, 0);
      RotateAboutPoint({-tp, 0, j.PlateTopX - j.B() - j.BeamDepth[2] / j.SlopeCos}, m, p);
      return p;
    });
  }
  if (kind <= 3)
    add(DocumentText(kJlbTxtColumnBelow), false,
        [&](double w, double) { return TVector3{j.ColDepth / 2 - w / 2, 0, j.PlateTopX - j.C()}; });
  if (kind == 1 || kind == 3)
    add(DocumentText(kJlbTxtColumnAbove), false,
        [&](double w, double h) { return TVector3{j.ColDepth / 2 - w / 2, 0, j.PlateTopX + h}; });
  return labels;
}

}  // namespace joint
