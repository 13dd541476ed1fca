/*
 * Turns calculated joint results into moment-rotation curves and draws them, with labels, marker
 * and axes, through the abstract canvas. DrawJointDiagram is the entry for the whole picture and
 * calls the marker, the curves and the axes in that order, because pen and font colour are canvas
 * state carried from one step to the next. Rotations are multiplied by DiagramRatio for placing
 * and shown unscaled in the value texts. JointMetafileSize stands apart and only computes a
 * picture size.
 */
#include "design/steel/JointDiagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"

namespace joint {

namespace {

// The text behind this number is a format string that takes the node first and the case name
// second.
constexpr int32_t kJdgTxtCurveLabel = 1472;
// Quantity kinds and the units the values are held in: rotations in rad,
// moments in kNm.
constexpr int32_t kJdgKindAngle = 3, kJdgKindMoment = 31, kJdgUnitRad = 2, kJdgUnitKNm = 18;

// Without a quantity object the value is printed to four significant digits in the unit it is held
// in, with no conversion.
std::string JdgValue(int32_t kind, int32_t unit, double v) {
  if (const TMertekObj* q = GetQuantityObject(kind)) return q->FormatFromUnit(unit, v, false);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

std::string JdgUnitName(int32_t kind) {
  const TMertekObj* q = GetQuantityObject(kind);
  return q ? q->GetUnitName() : std::string();
}

// An index outside the name list gives an empty name, so a label can still be built.
std::string JdgCaseName(const TJointDiagramInput& in, int32_t c) {
  return c >= 0 && size_t(c) < in.CaseNames.size() ? in.CaseNames[size_t(c)] : std::string();
}

}  // namespace

std::vector<TVector2> JointCurve(const TOutputFileData& r, double diagramRatio) {
  std::vector<TVector2> pts;
  pts.reserve(r.Points.size() + 2);
  pts.push_back({0, 0});
  for (const TJointCurvePoint& p : r.Points) pts.push_back({p.Phi * diagramRatio, p.M});
  // With a last rotation of 0.07 and a ratio of 100 the plateau ends at x = 7 * 99 / 70 = 9.9, at
  // the height of the last moment.
  pts.push_back({r.LastRotation * diagramRatio * kDiagramPlateau, r.LastMoment});
  return pts;
}

std::string JointCurveLabel(int32_t node, const std::string& caseName) {
  try {
    return Format(DocumentText(kJdgTxtCurveLabel), node, caseName);
  } catch (const std::exception&) {
    // A text that does not fit the arguments costs only the node number in the label, not the
    // drawing.
    return caseName;
  }
}

void DrawJointWeakestMarker(const TJointDiagramInput& in, TDiagramCanvas& canvas) {
  const TJointDiagramState& d = in.Diagram;
  canvas.SetPen(kDiagramWeakestColour, true, true);
  const double xw = d.WeakestRotation * d.DiagramRatio, mw = d.WeakestMoment;
  canvas.Line(xw, 0, xw, mw);
  canvas.Line(0, mw, xw, mw);
  // The same length as half a tick in DrawJointDiagramAxes, so label gaps keep step with the
  // ticks. Ranges of 30 and 60 give min(1.5, 3) / 3 = 0.5.
  const double t = std::min(0.05 * d.RotationRange, 0.05 * d.MomentRange) / 3;
  const std::string moment =
      JdgValue(kJdgKindMoment, kJdgUnitKNm, mw) + " " + JointCurveLabel(d.WeakestNode, JdgCaseName(in, d.WeakestCase));
  canvas.Text(moment, 2 * t, mw + canvas.TextHeight(moment) + t / 2, 0, false);
  // The text shows the true rotation, while the line stands at the scaled xw.
  const std::string rotation = JdgValue(kJdgKindAngle, kJdgUnitRad, d.WeakestRotation);
  canvas.Text(rotation, xw - canvas.TextHeight(rotation) - t / 2, 2 * t, 90, false);
}

void DrawJointDiagramAxes(const TJointDiagramState& d, TDiagramCanvas& canvas) {
  const double r = d.RotationRange, m = d.MomentRange;
  canvas.SetPen(kDiagramAxesColour, false, true);
  canvas.Line(0, 0, 1.05 * r, 0);
  canvas.Line(0, 0, 0, 1.05 * m);
  const double l = std::min(0.05 * r, 0.05 * m);
  canvas.ArrowHead({1.05 * r - l, 0}, {1.05 * r, 0});
  canvas.ArrowHead({0, 1.05 * m - l}, {0, 1.05 * m});
  const double t = l / 3;
  for (int k = 1; k <= 10; ++k) {
    const double x = k * d.RotationTick, y = k * d.MomentTick;
    canvas.Line(x, -t, x, t);
    canvas.Line(-t, y, t, y);
    // Dividing by the ratio turns the diagram position back into a rotation; a zero ratio gives 0
    // instead of a division by zero.
    const std::string rotation = JdgValue(kJdgKindAngle, kJdgUnitRad, d.DiagramRatio != 0 ? x / d.DiagramRatio : 0);
    canvas.Text(rotation, x - canvas.TextWidth(rotation) / 2, -1.5 * t, 0, false);
    const std::string moment = JdgValue(kJdgKindMoment, kJdgUnitKNm, y);
    canvas.Text(moment, -1.5 * t - canvas.TextWidth(moment), y + canvas.TextHeight(moment) / 2, 0, false);
  }
  const std::string mTitle = "M [" + JdgUnitName(kJdgKindMoment) + "]";
  canvas.Text(mTitle, -canvas.TextWidth(mTitle) / 2, 1.05 * m + 1.5 * canvas.TextHeight(mTitle), 0, false);
  const std::string phiTitle = "\\j [" + JdgUnitName(kJdgKindAngle) + "]";
  canvas.Text(phiTitle, 1.05 * r + canvas.TextWidth(phiTitle) / 2, canvas.TextHeight(phiTitle) / 2, 0, true);
}

void DrawJointDiagram(const TJointDiagramInput& in, TDiagramCanvas& canvas) {
  if (!in.ResultsValid || !in.Joints || !in.Results) return;
  DrawJointWeakestMarker(in, canvas);
  // The curve labels keep the marker's font colour.
  canvas.SetPen(kDiagramCurveColour, false, false);
  const double ratio = in.Diagram.DiagramRatio;
  // Both loops stop at the shorter of the joint data and the results, so a result list that is not
  // filled for every joint or case is not read past its end.
  for (size_t j = 0; j < in.Joints->size() && j < in.Results->size(); ++j)
    for (int32_t c = 0; c < (*in.Joints)[j].CaseCount && size_t(c) < (*in.Results)[j].size(); ++c) {
      const TOutputFileData& r = (*in.Results)[j][size_t(c)];
      // Cases without points have no curve. An empty Admissible function means that no case is
      // filtered out.
      if (r.PointCount <= 0 || (in.Admissible && !in.Admissible(int32_t(j), c))) continue;
      const std::vector<TVector2> pts = JointCurve(r, ratio);
      canvas.Polyline(int32_t(pts.size()), pts.data());
      const std::string label = " " + JointCurveLabel((*in.Joints)[j].Node, JdgCaseName(in, c));
      // The label starts one letter's width beyond the plateau's end and is centred vertically on
      // it.
      canvas.Text(label, pts.back().x + canvas.TextWidth("A"), r.LastMoment + canvas.TextHeight(label) / 2, 0, false);
    }
  // Drawn last because the axes set their own font colour, which the curve labels would otherwise
  // take.
  DrawJointDiagramAxes(in.Diagram, canvas);
}

void JointMetafileSize(int32_t panelWidth, int32_t panelHeight, int32_t dpiX, int32_t dpiY, int32_t& width,
                       int32_t& height) {
  constexpr double kMmPerInch = 25.4;
  const double w = 190 / kMmPerInch * dpiX, h = 277 / kMmPerInch * dpiY;
  const float fh = panelHeight > 0 ? float(h / panelHeight) : 0.0f;
  const float fw = panelWidth > 0 ? float(w / panelWidth) : 0.0f;
  // The smaller factor keeps the proportions and fits both sides. At 254 dpi the area is 1900 by
  // 2770 pixels, so a panel of 950 by 1000 gets factor 2 and becomes 1900 by 2000.
  const double factor = std::min(fh, fw);
  // Taking off 0.5 before rounding cuts a positive size down to whole pixels, so the picture does
  // not grow past the area.
  width = int32_t(std::round(panelWidth * factor - 0.5));
  height = int32_t(std::round(panelHeight * factor - 0.5));
}

}  // namespace joint
