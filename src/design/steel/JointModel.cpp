/*
 * Builds the 3D model of a steel joint as a list of solids, faces and line segments, and supplies
 * their colours. BuildSolids refreshes the derived geometry, lets one method per group of parts
 * append to the list, then centres the result. Most of these methods start from JointModelFrameOf,
 * which gathers the shared levels and thicknesses. In the model x runs along the beams, y across
 * the webs and z upward from the foot of the lower column. The dimension lines are sized from the
 * solids already in the list, so their step has to follow the parts.
 */
#include "design/steel/JointModel.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace joint {

namespace {

// The values every item of the model reads.
struct TJointModelFrame {
  // As used below, a and c are the end plate's width and height, b the drop from its top edge to
  // the beam's top, d the distance between the two bolt columns and tp the plate thickness.
  double a, b, c, d, tp;
  double sinA, cosA, tanA, alphaRad;
  // xp is the plate's back face, yc the mid-plane of the webs and T the height of the beam's top
  // at the plate. t1 and t2 are the web plates on column and beam.
  double xp, yc, T, t1, t2;
  double P1, P2;
  // Indexed by beam number 1 or 2; element 0 is unused.
  std::array<double, 3> u1{}, u2{};
  bool splice;
};

TJointModelFrame JointModelFrameOf(const TJointParams& j) {
  TJointModelFrame f{};
  f.a = j.A(), f.b = j.B(), f.c = j.C(), f.d = j.D(), f.tp = j.Thickness();
  f.sinA = j.SlopeSin, f.cosA = j.SlopeCos, f.tanA = j.SlopeTan, f.alphaRad = j.SlopeRad;
  f.splice = j.P.JointKind == 4;
  // A splice has its joint plane at x = 0 with a plate on either side; otherwise the plate stands
  // on the column face at x = ColDepth.
  f.xp = f.splice ? 0.0 : j.ColDepth;
  f.yc = j.ColWidthMax / 2;
  f.T = j.PlateTopX - f.b;
  // Zero when the plate is not chosen, so the later formulas can take the thickness off without
  // testing the flag again.
  f.t1 = (j.P.WebPlateFlags & 1) ? j.Edit[kTagT1].Value : 0.0;
  f.t2 = (j.P.WebPlateFlags & 2) ? j.Edit[kTagT2].Value : 0.0;
  f.P1 = (j.BeamFlange1T[1] + j.BeamFlange1T[2]) / 2;
  f.P2 = (j.BeamFlange2T[1] + j.BeamFlange2T[2]) / 2;
  for (int b = 1; b <= 2; ++b) {
    // Half the difference between a beam's flange and the mean of the two, which centres a
    // stiffener of mean thickness on either flange. Flanges of 20 and 16 mm give a mean of 18 and
    // offsets of +1 and -1.
    f.u1[size_t(b)] = (j.BeamFlange1T[b] - f.P1) / 2;
    f.u2[size_t(b)] = (j.BeamFlange2T[b] - f.P2) / 2;
  }
  return f;
}

TPlacement3D JointPlacement(TVector3 origin, double length, double a1 = 0, double a2 = 0, double a3 = 0) {
  TPlacement3D p;
  p.Origin = origin;
  p.Length = length;
  // The angles are in degrees, while the frame's alphaRad is in radians for the standard
  // functions.
  RotationMatrix3(p.Rotation, a1, a2, a3);
  return p;
}

// A plate between the G2 end (x2) and the G1 end (x1) of the column web
// panel, on one side of the web: its lower face, its upper face and its
// outer edge face.
struct TPanelPlate {
  double x2, x1;           // the two ends
  double web2, edge2;      // y of the web face and the flange edge at the G2 end
  double web1, edge1;      // the same at the G1 end
  double low2, low1;       // lower face heights at the two ends
  double up2, up1;         // upper face heights
};

void AddPanelPlateFaces(const TPanelPlate& p, TObject3DList& solids) {
  const TPlacement3D none;
  // The corners run round the outline; another order would make the face cross itself. The two
  // ends and the side at the web get no face, as they lie against the column.
  const TVector3A lower = {{p.x2, p.web2, p.low2}, {p.x2, p.edge2, p.low2}, {p.x1, p.edge1, p.low1},
                           {p.x1, p.web1, p.low1}};
  const TVector3A upper = {{p.x2, p.web2, p.up2}, {p.x2, p.edge2, p.up2}, {p.x1, p.edge1, p.up1},
                           {p.x1, p.web1, p.up1}};
  const TVector3A edge = {{p.x2, p.edge2, p.low2}, {p.x1, p.edge1, p.low1}, {p.x1, p.edge1, p.up1},
                          {p.x2, p.edge2, p.up2}};
  solids.AddFace(kKeyColumnStiffener, none, lower);
  solids.AddFace(kKeyColumnStiffener, none, upper);
  solids.AddFace(kKeyColumnStiffener, none, edge);
}

// A dimension between two points of a line in the plane x: the line one tick
// beyond both points, and at each point a cross tick and a slanted tick.
void AddJointDimension(TObject3DList& solids, double x, double y1, double z1, double y2, double z2, double tick,
                       bool vertical) {
  auto seg = [&](double ya, double za, double yb, double zb) {
    solids.AddSegment(kKeyDimension, {x, ya, za}, {x, yb, zb});
  };
  if (vertical)
    seg(y1, z1 - tick, y2, z2 + tick);
  else
    seg(y1 - tick, z1, y2 + tick, z2);
  // Each end point gets a tick square to the line and one at 45 degrees through the same point.
  for (const auto& [y, z] : {std::pair{y1, z1}, std::pair{y2, z2}}) {
    if (vertical)
      seg(y - tick, z, y + tick, z);
    else
      seg(y, z - tick, y, z + tick);
    seg(y - 0.7 * tick, z - 0.7 * tick, y + 0.7 * tick, z + 0.7 * tick);
  }
}

}  // namespace

// Members and end plate take the line and fill of their own material, the small parts a fixed
// fill. Keys without a case, among them kKeyDimension and kKeyForce, use the drawing's line colour
// for both.
TJointSolidColours JointSolidColours(int32_t key, const TJointMaterialColours& materials, TColor drawingLine) {
  auto of = [](const TJointMaterialColours::TPair& m) { return TJointSolidColours{m.Line, m.Fill}; };
  switch (key) {
    case kKeyColumnBelow: return of(materials.ColumnBelow);
    case kKeyColumnAbove: return of(materials.ColumnAbove);
    case kKeyBeam1: return of(materials.Beam1);
    case kKeyBeam2: return of(materials.Beam2);
    case kKeyEndPlate: return of(materials.EndPlate);
    case kKeyColumnStiffener:
    case kKeyExtensionRib:
    case kKeyRowRib: return {drawingLine, clBlue};
    case kKeyWebPlate: return {drawingLine, clGray};
    case kKeyBoltHead:
    case kKeyWasher:
    case kKeyBoltEnd: return {drawingLine, clYellow};
    case kKeyNut: return {drawingLine, kNutColour};
    default: return {drawingLine, drawingLine};
  }
}

// The angle starts at the +y direction and grows toward +x: 0 gives (x0, y0 + radius) and a
// quarter turn gives (x0 + radius, y0). DirectionAngle measures the same way, so the two can be
// paired.
TVector2 PointOnCircle(double x0, double y0, double radius, double angle) {
  return {x0 + radius * std::sin(angle), y0 + radius * std::cos(angle)};
}

double DirectionAngle(double x0, double y0, double x, double y) {
  const double u = x - x0, v = y - y0;
  // The acute angle from the y axis, which the returns below place in its quadrant. Within the
  // tolerance the direction counts as level, which avoids a division by zero; coinciding points
  // give a quarter turn. For u = -1 and v = 1, beta is 45 degrees and the result 315 degrees, in
  // radians.
  const double beta = std::abs(v) <= 1e-6 ? std::numbers::pi / 2 : std::atan(std::abs(u) / std::abs(v));
  if (u >= 0) return v >= 0 ? beta : std::numbers::pi - beta;
  return v < 0 ? std::numbers::pi + beta : 2 * std::numbers::pi - beta;
}

void TJointModel::BuildSolids(TJointParams& params, TObject3DList& solids) {
  solids.Clear();
  // The list has been emptied by now, and ModelDirty keeps its value, so a suppressed build is not
  // recorded as done.
  if (BuildSuppressed) return;
  ModelCentre = ModelShift = ZeroVector;
  // Has to come before the parts are added, since they read the derived widths, levels and slope
  // values.
  params.UpdateDerivedGeometry();
  const TJointParams& j = params;
  AddColumns(j, solids);
  AddPlatesAndBeams(j, solids);
  AddHorizontalStiffeners(j, solids);
  AddDiagonalStiffener(j, solids);
  AddExtensionRib(j, solids);
  AddWebPlates(j, solids);
  AddBolts(j, solids);
  AddRowRibs(j, solids);
  // Comes after the parts because the line spacing is a fraction of their extent, and before the
  // force symbols so that these do not widen it.
  AddDimensions(j, solids);
  if (ForcesPage) AddForceSymbols(j, solids);
  ModelCentre = solids.Centre();
  ModelShift = {-ModelCentre.x, -ModelCentre.y, -ModelCentre.z};
  // Only the solids move. The stored dimension line positions stay in the old coordinates, and
  // ModelShift links the two.
  solids.ShiftAll(ModelShift);
  ModelDirty = false;
}

void TJointModel::AddColumns(const TJointParams& j, TObject3DList& solids) const {
  const uint8_t kind = j.P.JointKind;
  if (kind == 4) return;
  const bool above = kind == 1 || kind == 3;
  auto column = [&](int32_t key, double z0, double length) {
    // The section is stood upright by a quarter turn about y from x = ColDepth. Flange 2 thereby
    // comes to x = 0 and flange 1 to the side of the end plate.
    const int32_t i = solids.AddISection(key, JointPlacement({j.ColDepth, 0, z0}, length, 0, -90, 0), j.ColOutL[2],
                                         j.ColWebT[2], j.ColOutR[2], j.ColOutL[1], j.ColWebT[1], j.ColOutR[1],
                                         j.ColFlange2T, j.ColWebH, j.ColFlange1T);
    return &solids[i];
  };
  TObject3D* below = column(kKeyColumnBelow, 0, j.PlateTopX);
  // With a column above, the outline at the common level is left out on both parts, so that they
  // look like one piece. Each flag is set before another solid is added, so no pointer is used
  // across an addition.
  below->DrawTopOutline = !above;  // the column goes on above the joint
  if (above) column(kKeyColumnAbove, j.PlateTopX, j.ColumnAbove)->DrawBottomOutline = false;
}

void TJointModel::AddPlatesAndBeams(const TJointParams& j, TObject3DList& solids) const {
  const TJointModelFrame f = JointModelFrameOf(j);
  const double alphaDeg = j.Slope;
  // The plate hangs down by c from PlateTopX and is centred on yc.
  solids.AddBox(kKeyEndPlate, JointPlacement({f.xp, f.yc - f.a / 2, j.PlateTopX - f.c}, f.tp), 0, 0, f.a, f.c);
  if (f.splice)
    solids.AddBox(kKeyEndPlate, JointPlacement({-f.tp, f.yc - f.a / 2, j.PlateTopX - f.c}, f.tp), 0, 0, f.a, f.c);

  // The origin is the beam's lower corner at the plate. An upright cut through a sloping beam is
  // deeper than the section, hence the division by the cosine.
  TPlacement3D g1 = JointPlacement({f.xp + f.tp, f.yc - j.BeamWidthMax[1] / 2, f.T - j.BeamDepth[1] / f.cosA},
                                   j.Beam1Depth, 0, -alphaDeg, 0);
  g1.StartNormal = {f.cosA, 0, -f.sinA};  // the beam end lies flat on the plate
  solids.AddISection(kKeyBeam1, g1, j.BeamOutL[2][1], j.BeamWebT[2][1], j.BeamOutR[2][1], j.BeamOutL[1][1],
                     j.BeamWebT[1][1], j.BeamOutR[1][1], j.BeamFlange2T[1], j.BeamWebH[1], j.BeamFlange1T[1]);
  // Kinds 0 and 1 have a single beam.
  if (j.P.JointKind < 2) return;
  // G2 is built from its far end toward the joint. After Beam1Depth, used here as the drawn
  // length, its lower corner arrives at x = 0, or at -tp for a splice, and at the height T - depth
  // / cosA. This is why its slanted cut is the end normal and not the start normal.
  TPlacement3D g2 = JointPlacement({-j.Beam1Depth * f.cosA - (f.splice ? f.tp : 0.0),
                                    f.yc - j.BeamWidthMax[2] / 2,
                                    f.T - j.BeamDepth[2] / f.cosA + j.Beam1Depth * f.sinA},
                                   j.Beam1Depth, 0, alphaDeg, 0);
  g2.EndNormal = {f.cosA, 0, f.sinA};
  solids.AddISection(kKeyBeam2, g2, j.BeamOutL[2][2], j.BeamWebT[2][2], j.BeamOutR[2][2], j.BeamOutL[1][2],
                     j.BeamWebT[1][2], j.BeamOutR[1][2], j.BeamFlange2T[2], j.BeamWebH[2], j.BeamFlange1T[2]);
}

void TJointModel::AddHorizontalStiffeners(const TJointParams& j, TObject3DList& solids) const {
  const TJointModelFrame f = JointModelFrameOf(j);
  if (f.splice || j.P.HorizStiffener == 0) return;
  const double x2 = j.ColFlange2T, x1 = j.ColFlange2T + j.ColWebH;
  for (int level = 1; level <= 2; ++level) {
    if ((j.P.HorizStiffener & level) == 0) continue;  // 1 lower, 2 upper, 3 both
    const int fl = level;  // the beam flange the plate continues
    // Level 1 starts from the beam's underside and level 2 from the underside of the top flange;
    // the offset then centres the plate on that flange.
    auto lowAt = [&](int b) {
      return level == 1 ? f.T - j.BeamDepth[b] / f.cosA + f.u1[size_t(b)]
                        : f.T - j.BeamFlange2T[b] / f.cosA + f.u2[size_t(b)];
    };
    const double rise = (level == 1 ? f.P1 : f.P2) / f.cosA;
    for (int side = -1; side <= 1; side += 2) {
      TPanelPlate p{};
      p.x2 = x2, p.x1 = x1;
      // The column web plate lies on the -y side, so the stiffener there begins farther out by t1.
      p.web2 = p.web1 = side < 0 ? f.yc - j.ColWebThk / 2 - f.t1 : f.yc + j.ColWebThk / 2;
      // The outer edge runs from the flange edge of G2 to that of G1, so the plate tapers when the
      // beams differ in width.
      p.edge2 = side < 0 ? f.yc - j.BeamWebT[fl][2] / 2 - j.BeamOutL[fl][2]
                         : f.yc + j.BeamWebT[fl][2] / 2 + j.BeamOutR[fl][2];
      p.edge1 = side < 0 ? f.yc - j.BeamWebT[fl][1] / 2 - j.BeamOutL[fl][1]
                         : f.yc + j.BeamWebT[fl][1] / 2 + j.BeamOutR[fl][1];
      // Beam 2 is read for kinds without G2 too, so its dimensions must hold usable values there
      // as well.
      p.low2 = lowAt(2), p.low1 = lowAt(1);
      p.up2 = p.low2 + rise, p.up1 = p.low1 + rise;
      AddPanelPlateFaces(p, solids);
    }
  }
}

void TJointModel::AddDiagonalStiffener(const TJointParams& j, TObject3DList& solids) const {
  const TJointModelFrame f = JointModelFrameOf(j);
  const uint8_t variant = j.P.DiagStiffener;
  if (f.splice || variant < 1 || variant > 3) return;
  const double x2 = j.ColFlange2T, x1 = j.ColFlange2T + j.ColWebH;
  const double t = (j.BeamFlange1T[1] + j.BeamFlange2T[1]) / 2;
  const double W = j.ColWebH;
  auto gapOf = [&](double h) {
    // Gives the upright thickness of an inclined plate of thickness t that rises h across the web
    // panel. L joins opposite corners of the plate, so the second arcsine corrects the diagonal's
    // angle to that of the faces. With h 0.3, W 0.4 and t 0.02, L is 0.5, phi about 34.6 degrees
    // and the result about 0.0243.
    const double L = std::sqrt(h * h + W * W);
    const double phi = std::asin(h / L) - std::asin(t / L);
    return t / std::cos(phi);
  };
  // Corner levels at the end of beam b.
  auto lowerTop = [&](int b) {
    // Near the lower beam flange the diagonal starts on the upper face of the lower horizontal
    // stiffener; upperBottom is the matching level under the upper one.
    return f.T - (j.BeamFlange2T[b] + j.BeamWebH[b]) / f.cosA - f.u1[size_t(b)];
  };
  auto upperBottom = [&](int b) { return f.T - j.BeamFlange2T[b] / f.cosA + f.u2[size_t(b)]; };
  const double mid2 = f.T - (j.BeamWebH[2] / 2 + j.BeamFlange2T[2]) / f.cosA;
  const double meanOut2 = (j.BeamOutL[1][2] + j.BeamOutR[1][2] + j.BeamOutL[2][2] + j.BeamOutR[2][2]) / 4;

  // One plate: the flange met at each end (0 = the G2 web's mid-height),
  // which end holds the lower corner, and the corner levels.
  struct TDiagPlate {
    int flangeAt2, flangeAt1;
    bool lowerAtG2;
    double corner2, corner1, h;
  };
  std::vector<TDiagPlate> plates;
  const double cos = f.cosA;
  // Variant 1 climbs from the lower corner at G2 to the upper corner at G1 and variant 2 the other
  // way. Variant 3 sends two plates from the mid-height of the G2 web to both corners at G1.
  if (variant == 1)
    plates.push_back({1, 2, true, lowerTop(2), upperBottom(1),
                      (j.BeamFlange2T[2] + j.BeamWebH[2] - j.BeamFlange2T[1] + f.u1[2] - f.u2[1]) / cos});
  else if (variant == 2)
    plates.push_back({2, 1, false, upperBottom(2), lowerTop(1),
                      (j.BeamFlange2T[1] + j.BeamWebH[1] - j.BeamFlange2T[2] + f.u1[1] - f.u2[2]) / cos});
  else {
    plates.push_back({0, 2, true, mid2, upperBottom(1),
                      (j.BeamWebH[2] / 2 + j.BeamFlange2T[2] - j.BeamFlange2T[1]) / cos});
    plates.push_back({0, 1, false, mid2, lowerTop(1),
                      (j.BeamFlange2T[1] + j.BeamWebH[1] - j.BeamFlange2T[2] - j.BeamWebH[2] / 2) / cos});
  }
  for (const TDiagPlate& d : plates) {
    const double N = gapOf(d.h);
    for (int side = -1; side <= 1; side += 2) {
      auto edgeOf = [&](int fl, int b) {
        // At the web's mid-height there is no flange to follow, so the edge uses the mean of the
        // four flange outstands of G2.
        if (fl == 0) return side < 0 ? f.yc - j.BeamWebThk[2] / 2 - meanOut2 : f.yc + j.BeamWebThk[2] / 2 + meanOut2;
        return side < 0 ? f.yc - j.BeamWebT[fl][b] / 2 - j.BeamOutL[fl][b]
                        : f.yc + j.BeamWebT[fl][b] / 2 + j.BeamOutR[fl][b];
      };
      TPanelPlate p{};
      p.x2 = x2, p.x1 = x1;
      p.web2 = p.web1 = side < 0 ? f.yc - j.ColWebThk / 2 - f.t1 : f.yc + j.ColWebThk / 2;
      p.edge2 = edgeOf(d.flangeAt2, 2);
      p.edge1 = edgeOf(d.flangeAt1, 1);
      // The plate touches the lower corner with its lower face and the upper corner with its upper
      // face; the opposite faces lie N above and N below. Giving both ends the same face would
      // push the plate through a stiffener.
      if (d.lowerAtG2) {
        p.low2 = d.corner2, p.up2 = d.corner2 + N;
        p.up1 = d.corner1, p.low1 = d.corner1 - N;
      } else {
        p.low1 = d.corner1, p.up1 = d.corner1 + N;
        p.up2 = d.corner2, p.low2 = d.corner2 - N;
      }
      AddPanelPlateFaces(p, solids);
    }
  }
}

void TJointModel::AddExtensionRib(const TJointParams& j, TObject3DList& solids) const {
  const TJointModelFrame f = JointModelFrameOf(j);
  // The rib stands on the beam's top flange beside the extension row, so it needs both settings.
  if (!(j.P.ExtStiffener && j.P.ExtBoltRow)) return;
  const double alphaDeg = j.Slope;
  // The flange rises by kRibFoot * tanA under the foot, which shortens the rib there.
  const double h0 = f.b - kRibFoot * f.tanA;
  // The rib's upper edge at the plate: along the line from (0.02, b) to the
  // point 0.02 above the flange at 2b from the plate.
  const double dx = 2 * f.b * f.cosA - kRibFoot * f.sinA - kRibFoot;
  const double dz = 2 * f.b * f.sinA + kRibFoot * f.cosA - f.b;
  const double lambda = std::atan2(dz, dx);
  // M is the height at which the tapered part starts, in the beam's turned axes. Without slope the
  // second term vanishes: b = 0.1 gives M = 0.1, and with a foot of 0.02 the taper is 0.18 long.
  const double M = h0 / f.cosA + h0 * f.tanA * std::sin(lambda - f.alphaRad) / std::cos(lambda);
  const double taper = 2 * f.b - kRibFoot / f.cosA;
  auto rib = [&](double xBox, double xTaper, double yWeb, double tw, double boxA2, double boxA3, double taperA2,
                 double taperA3) {
    // The box is stood on end, so its length h0 runs upward and its section is the web thickness
    // by kRibFoot.
    TPlacement3D box = JointPlacement({xBox, yWeb, j.PlateTopX - h0}, h0, 0, boxA2, boxA3);
    box.StartNormal = {f.cosA, 0, f.sinA};  // the foot follows the sloping flange
    TObject3D& s = solids[solids.AddBox(kKeyExtensionRib, box, 0, 0, tw, kRibFoot)];
    s.EdgeFlags[0] = s.EdgeFlags[1] = false;  // the side of the tapered part
    TPlacement3D tp = JointPlacement({xTaper, yWeb, j.PlateTopX - h0}, taper, 0, taperA2, taperA3);
    tp.StartNormal = {f.cosA, 0, -f.sinA};
    solids[solids.AddFrustum(kKeyExtensionRib, tp, {0, 0, tw, M}, {0, 0, tw, kRibFoot})].DrawBottomOutline = false;
  };
  const double yw1 = f.yc - j.BeamFlangeWidth[2][1] / 2 + j.BeamOutL[2][1];
  rib(f.xp + f.tp + kRibFoot, f.xp + f.tp + kRibFoot * f.cosA, yw1, j.BeamWebT[2][1], -90, 0, -alphaDeg, 0);
  if (f.splice) {
    // The half turn about z makes the thickness run toward -y, so the rib of G2 starts from the
    // other face of the web.
    const double yw2 = f.yc - j.BeamFlangeWidth[2][2] / 2 + j.BeamOutL[2][2] + j.BeamWebT[2][2];
    rib(-f.tp - kRibFoot, -f.tp - kRibFoot * f.cosA, yw2, j.BeamWebT[2][2], 90, 180, alphaDeg, 180);
  }
}

void TJointModel::AddWebPlates(const TJointParams& j, TObject3DList& solids) const {
  const TJointModelFrame f = JointModelFrameOf(j);
  const double alphaDeg = j.Slope;
  if (!f.splice && (j.P.WebPlateFlags & 1)) {
    const bool above = j.P.JointKind == 1 || j.P.JointKind == 3;
    // The plate reaches 0.03 below the beam and, where the column goes on, 0.03 above it. A depth
    // of 0.4 without slope gives 0.46 or 0.43.
    const double h = j.BeamDepthMax / f.cosA + (above ? 0.06 : 0.03);
    solids.AddBox(kKeyWebPlate,
                  JointPlacement({j.ColFlange2T + 0.01, j.ColOutLMax - f.t1, f.T - j.BeamDepthMax / f.cosA - 0.03},
                                 j.ColWebH - 0.02),
                  0, 0, f.t1, h);
  }
  if ((j.P.WebPlateFlags & 2) == 0) return;
  auto plate = [&](double x, int b, double length) -> TObject3D& {
    const double yWeb = f.yc - j.BeamFlangeWidth[2][b] / 2 + j.BeamOutL[2][b];
    // The origin is at the top of the plate, whose box hangs down by hw and extends t2 from the
    // web toward -y.
    TPlacement3D p = JointPlacement({x, yWeb, f.T - (j.BeamFlange2T[b] + 0.01) / f.cosA + 0.01 * f.tanA}, length, 0,
                                    -alphaDeg, 0);
    p.StartNormal = {f.cosA, 0, -f.sinA};
    const double hw = j.BeamWebH[b] - 0.02;  // 0.01 clear of both flanges
    return solids[solids.AddBox(kKeyWebPlate, p, -f.t2, -hw, f.t2, hw)];
  };
  // The slanted start shifts the lower edge along the beam, so the length is cut by the plate's
  // height times the tangent; without slope it equals the web height.
  TObject3D& g1 = plate(f.xp + f.tp + 0.01, 1, j.BeamWebH[1] - (j.BeamWebH[1] - 0.02) * f.tanA);
  if (!f.splice) return;
  g1.Shift({0, f.t2 + j.BeamWebThk[1], 0});  // onto the +y face of the web
  // The plate for G2 is also built on the +x side. A half turn about z, through x = 0 and the
  // middle of its own thickness, carries it across while keeping its place in y, and the shift
  // then moves it to the other web face.
  TObject3D& g2 = plate(f.tp + 0.01, 2, j.BeamWebH[1] - (j.BeamWebH[2] - 0.02) * f.tanA);
  TMatrix3 half;
  RotationMatrix3(half, 0, 0, 180);
  g2.SetViewRotation(0, g2.Placement.Origin.y - f.t2 / 2, 0, half);
  g2.Shift({0, f.t2 + j.BeamWebThk[2], 0});
}

void TJointModel::AddBolts(const TJointParams& j, TObject3DList& solids) const {
  const TJointModelFrame f = JointModelFrameOf(j);
  const TCsavarAdatRec bolt = j.GetBoltData(-1);
  // The local s holds bolt.e, not bolt.s: it is the diameter of the circle around the six-sided
  // head and nut, and the washers are 1.2 times as wide.
  const double s = bolt.e, db = bolt.d, k = bolt.k, m = bolt.m, t = bolt.t;
  const double headFrom = f.xp + f.tp + t, washerFrom = f.xp + f.tp;
  // The stack on the nut side grows toward -x, and each value is the lower x end of its part. For
  // a splice with tp 0.02, t 0.004 and m 0.016, the washer starts at -0.024, the nut at -0.040 and
  // the bolt end at -0.048.
  const double nutWasherFrom = f.splice ? -f.tp - t : j.ColDepth - j.ColFlange1T - t;
  const double nutFrom = nutWasherFrom - m, endFrom = nutFrom - m / 2;
  const double cols[2] = {f.yc - f.d / 2, f.yc + f.d / 2};
  for (int32_t i = 0; i < j.P.RowCount; ++i) {
    // Row positions are measured downward from the plate's top edge.
    const double z = j.PlateTopX - j.P.RowPos[size_t(i)];
    auto pair = [&](int32_t key, int32_t sides, double r, double x, double length, bool sideEdges) {
      for (double y : cols) solids.AddCylinder(key, JointPlacement({x, 0, 0}, length), sides, r, y, z, sideEdges);
    };
    pair(kKeyBoltHead, 6, s / 2, headFrom, k, true);
    pair(kKeyWasher, 20, 1.2 * s / 2, washerFrom, t, false);
    pair(kKeyWasher, 20, 1.2 * s / 2, nutWasherFrom, t, false);
    pair(kKeyNut, 6, s / 2, nutFrom, m, true);
    pair(kKeyBoltEnd, 20, db / 2, endFrom, m / 2, false);
  }
}

void TJointModel::AddRowRibs(const TJointParams& j, TObject3DList& solids) const {
  const TJointModelFrame f = JointModelFrameOf(j);
  // Gap flags start below the extension row: with such a row, RowStiffener[0] stands for the gap
  // between rows 1 and 2, not 0 and 1.
  const int32_t first = j.P.ExtBoltRow ? 1 : 0;
  const double tw = j.BeamWebThk[1];
  // The whole rib is 1.5 times the mean flange outstand long, and the box takes kRibFoot of it.
  // Outstands of 0.095 and a foot of 0.02 leave 0.1225 for the taper.
  const double taper = 1.5 * (j.BeamOutLMax[1] + j.BeamOutRMax[1]) / 2 - kRibFoot;
  // One rib on one side (-1 or +1) of a web: the box against the plate, then
  // the tapered part; both from x0 at the height z.
  auto rib = [&](double x0, double z, int side, double webFace, double boxLength) -> std::array<int32_t, 2> {
    // The quarter turn makes the box's length run outward from the web. Its direction depends on
    // the side, hence the two signs in the box offsets, which fill the space from the plate to x0
    // in both cases.
    TPlacement3D box = JointPlacement({x0, webFace, z}, boxLength, 0, 0, side < 0 ? -90 : 90);
    TObject3D& b = solids[solids.AddBox(kKeyRowRib, box, side < 0 ? -kRibFoot : 0, -tw / 2, kRibFoot, tw)];
    // The long edges on the side of the tapered part are not drawn.
    if (side < 0) b.EdgeFlags[1] = b.EdgeFlags[2] = false;
    else b.EdgeFlags[0] = b.EdgeFlags[3] = false;
    const std::array<double, 4> start = {side < 0 ? -boxLength : 0, -tw / 2, boxLength, tw};
    const std::array<double, 4> end = {side < 0 ? -kRibFoot : 0, -tw / 2, kRibFoot, tw};
    const int32_t ti = solids.AddFrustum(kKeyRowRib, JointPlacement({x0, webFace, z}, taper), start, end);
    solids[ti].DrawBottomOutline = false;
    // The box was added just before the frustum, so its index is one lower. Adding a solid between
    // them would make turn() move the wrong one.
    return {ti - 1, ti};
  };
  auto turn = [&](std::array<int32_t, 2> ids, double cx, double cz) {
    TMatrix3 m;
    // A half turn about y through the rib's own mid-height reverses its direction along x and
    // leaves its height as it was.
    RotationMatrix3(m, 0, -180, 0);
    for (int32_t i : ids) solids[i].SetViewRotation(cx, 0, cz, m);
  };
  const int32_t gaps = j.StiffenerItems();
  for (int32_t g = 0; g < gaps; ++g) {
    if (!j.P.RowStiffener[size_t(g)]) continue;
    const int32_t r = first + g;
    const double z = j.PlateTopX - (j.P.RowPos[size_t(r)] + j.P.RowPos[size_t(r + 1)]) / 2;
    const double x0 = f.xp + f.tp + kRibFoot;
    // The beam web plate lies on the -y side, on the +y side for a splice.
    const double plateLeft = f.splice ? 0.0 : f.t2, plateRight = f.splice ? f.t2 : 0.0;
    // On the side of a web plate the rib starts at the plate's face and is shorter by its
    // thickness, so its outer edge stays at the flange edge.
    rib(x0, z, -1, f.yc - tw / 2 - plateLeft, j.BeamOutLMax[1] - plateLeft);
    rib(x0, z, +1, f.yc + tw / 2 + plateRight, j.BeamOutRMax[1] - plateRight);
    if (f.splice) {
      const double tw2 = j.BeamWebThk[2];
      // Built at positive x like the ribs of G1, then turned about x = 0 onto the G2 side.
      turn(rib(f.tp + kRibFoot, z, -1, f.yc - tw2 / 2, j.BeamOutLMax[2]), 0, z);
      turn(rib(f.tp + kRibFoot, z, +1, f.yc + tw2 / 2 + f.t2, j.BeamOutRMax[2] - f.t2), 0, z);
    } else {
      // Inside the column, against flange 1, ending at the flange edges of G1.
      const double left = f.yc - j.ColWebThk / 2 - f.t1, right = f.yc + j.ColWebThk / 2;
      const double edgeLeft = f.yc - tw / 2 - j.BeamOutLMax[1], edgeRight = f.yc + tw / 2 + j.BeamOutRMax[1];
      // The turning axis is the middle of the column flange and end plate together. A rib that
      // touches the plate's outer face therefore lands against the flange's inner face.
      const double cx = j.ColFlange2T + j.ColWebH + (j.ColFlange1T + f.tp) / 2;
      turn(rib(x0, z, -1, left, left - edgeLeft), cx, z);
      turn(rib(x0, z, +1, right, edgeRight - right), cx, z);
    }
  }
}

void TJointModel::AddDimensions(const TJointParams& j, TObject3DList& solids) {
  const TJointModelFrame f = JointModelFrameOf(j);
  // The spacing is a sixth of the model's width so far. A width of 0.24 gives g 0.04 and a tick of
  // 0.01, so beside a column the left line is at y = -0.05 and the outer one at -0.11.
  const double g = (solids.MaxCorner().y - solids.MinCorner().y) / 6;
  TickSize = g / 4;
  if (f.splice) {
    DimLeftY = f.yc - f.a / 2 - g - TickSize;
    DimRightY = f.yc + f.a / 2 + g + TickSize;
  } else {
    DimLeftY = -g - TickSize;
    DimRightY = j.ColWidthMax + g + TickSize;
  }
  DimLeftOuterY = DimLeftY - 2 * TickSize - g;
  DimRightOuterY = DimRightY + 2 * TickSize + g;
  const double x = f.xp + f.tp, top = j.PlateTopX, tk = TickSize;
  // The width is dimensioned halfway up the upper column length, and the bolt gauge halfway
  // between the column foot and the plate's lower edge, clear of the plate.
  const double za = top + j.ColumnAbove / 2;
  AddJointDimension(solids, x, f.yc - f.a / 2, za, f.yc + f.a / 2, za, tk, false);
  const double zd = (top - f.c) / 2;
  AddJointDimension(solids, x, f.yc - f.d / 2, zd, f.yc + f.d / 2, zd, tk, false);
  // The height c and the drop b are on opposite sides, and a splice swaps them. JointPageLabels
  // makes the same choice, so the two must change together.
  const double yc = f.splice ? DimRightY : DimLeftY;
  AddJointDimension(solids, x, yc, top - f.c, yc, top, tk, true);
  const double yb = f.splice ? DimLeftY : DimRightY;
  AddJointDimension(solids, x, yb, top - f.b, yb, top, tk, true);
  // The row chain: one line, and the two ticks at the top edge and at every row.
  const double yr = f.splice ? DimLeftOuterY : DimRightOuterY;
  const int32_t n = j.P.RowCount;
  // Reads the last row's position, so at least one row is needed.
  solids.AddSegment(kKeyDimension, {x, yr, top - j.P.RowPos[size_t(n - 1)]}, {x, yr, top});
  auto ticks = [&](double z) {
    solids.AddSegment(kKeyDimension, {x, yr - tk, z}, {x, yr + tk, z});
    solids.AddSegment(kKeyDimension, {x, yr - 0.7 * tk, z - 0.7 * tk}, {x, yr + 0.7 * tk, z + 0.7 * tk});
  };
  ticks(top);
  for (int32_t i = 0; i < n; ++i) ticks(top - j.P.RowPos[size_t(i)]);
}

namespace {

// The centre of the circle through three points of the (x, z) plane, from
// the crossing of the perpendicular bisectors of the two chords; false when
// the chords are parallel within the tolerance.
bool ForceArcCentre(const TVector2& p1, const TVector2& p2, const TVector2& p3, TVector2& centre) {
  const double a1 = p2.x - p1.x, b1 = p2.y - p1.y;
  const double a2 = p3.x - p2.x, b2 = p3.y - p2.y;
  // Each bisector is written as a * x + b * y = c, and the pair is solved by determinants. The y
  // of these points carries the model's z.
  const double c1 = (a1 * (p1.x + p2.x) + b1 * (p1.y + p2.y)) / 2;
  const double c2 = (a2 * (p2.x + p3.x) + b2 * (p2.y + p3.y)) / 2;
  const double det = a1 * b2 - a2 * b1;
  if (std::abs(det) < 0.001 * 0.001) return false;
  centre = {(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
  return true;
}

// The three symbols of a member end, laid out below the lower column end
// around xc in the plane y = yc: axial force, shear and moment.
std::array<TVector3A, 3> ForceSymbolsAtColumnFoot(double xc, double yc) {
  std::array<TVector3A, 3> s;
  // The points are taken in pairs, two to a segment, so the arrow's tip is repeated for both
  // strokes of its head. Negative z puts the symbol below the column foot.
  s[0] = {{xc, yc, -0.2}, {xc, yc, -0.4}, {xc, yc, -0.2}, {xc + 0.03, yc, -0.26}, {xc, yc, -0.2},
          {xc - 0.03, yc, -0.26}};
  s[1] = {{xc - 0.1, yc, -0.07}, {xc + 0.1, yc, -0.07}, {xc + 0.1, yc, -0.07}, {xc + 0.04, yc, -0.04},
          {xc + 0.1, yc, -0.07}, {xc + 0.04, yc, -0.1}};
  const TVector2 p1{xc - 0.1, -0.12}, p2{xc, -0.17}, p3{xc + 0.1, -0.12};
  TVector2 c{};
  // The three points lie on a circle of radius 0.125 around z = -0.045. The arc runs from about
  // 233 degrees down to 127, so the step is negative and passes through 180, the lowest point.
  if (ForceArcCentre(p1, p2, p3, c)) {
    const double r = std::hypot(p1.x - c.x, p1.y - c.y);
    const double t1 = DirectionAngle(c.x, c.y, p1.x, p1.y), t3 = DirectionAngle(c.x, c.y, p3.x, p3.y);
    const double step = (t3 - t1) / 10;
    for (int k = 0; k < 10; ++k) {
      const TVector2 a = PointOnCircle(c.x, c.y, r, t1 + k * step);
      const TVector2 b = PointOnCircle(c.x, c.y, r, t1 + (k + 1) * step);
      s[2].push_back({a.x, yc, a.y});
      s[2].push_back({b.x, yc, b.y});
    }
    const TVector3 end = s[2].back();
    // The head of the moment arrow: two strokes from the end of the arc, which is repeated to keep
    // the points paired.
    s[2].push_back(end);
    s[2].push_back({end.x - 0.06, yc, end.z - 0.02});
    s[2].push_back(end);
    s[2].push_back({end.x - 0.02, yc, end.z - 0.06});
  }
  return s;
}

void TurnForceSymbol(TVector3A& pts, const TVector3& about, const TMatrix3& m, const TVector3& move) {
  for (TVector3& p : pts) {
    // Turned about the given point first and moved afterwards; the move is not turned.
    TVector3 q{p.x - about.x, p.y - about.y, p.z - about.z};
    TVector3 r;
    MatVecMul(m, q, r);
    p = {r.x + about.x + move.x, r.y + about.y + move.y, r.z + about.z + move.z};
  }
}

}  // namespace

void TJointModel::AddForceSymbols(const TJointParams& j, TObject3DList& solids) const {
  const TJointModelFrame f = JointModelFrameOf(j);
  const uint8_t kind = j.P.JointKind;
  const double xc = f.splice ? 0.0 : j.ColDepth / 2;
  const double alphaDeg = j.Slope;
  auto add = [&](std::array<TVector3A, 3> syms, const TVector3& viewCentre, const TMatrix3* view) {
    // Each symbol becomes a solid of its own, three per member end; a null view leaves it where it
    // was laid out.
    for (const TVector3A& pts : syms) {
      TObject3D& s = solids[solids.AddSegments(kKeyForce, pts)];
      if (view) s.SetViewRotation(viewCentre.x, viewCentre.y, viewCentre.z, *view);
    }
  };
  if (kind <= 3) add(ForceSymbolsAtColumnFoot(xc, f.yc), {}, nullptr);
  if (kind == 1 || kind == 3) {
    TMatrix3 m;
    RotationMatrix3(m, 180, 0, 0);
    // The half turn about x at half the column length takes the symbols from below the foot to the
    // same distance above the top.
    add(ForceSymbolsAtColumnFoot(xc, f.yc), {0, f.yc, j.ColumnLength / 2}, &m);
  }
  if (kind >= 2) {
    auto syms = ForceSymbolsAtColumnFoot(xc, f.yc);
    TMatrix3 m, beam;
    RotationMatrix3(m, 0, 90, 0);
    // The quarter turn lays the symbols to the left and brings their centre to z = -xc. Adding xc
    // in the move cancels that, so they end at the beam's mid-depth, beyond its far end.
    for (TVector3A& pts : syms)
      TurnForceSymbol(pts, {0, f.yc, 0}, m, {-j.Beam1Depth, 0, f.T - j.BeamDepth[2] / (2 * f.cosA) + xc});
    RotationMatrix3(beam, 0, alphaDeg, 0);
    // The slope is applied last, about the lower corner at the plate, so the symbols stay in line
    // with the sloping beam.
    add(syms, {-f.tp, 0, f.T - j.BeamDepth[2] / f.cosA}, &beam);
  }
  // Each kind has G1, so its symbols need no test; they go beyond its far end on the +x side.
  auto syms = ForceSymbolsAtColumnFoot(xc, f.yc);
  TMatrix3 m, beam;
  RotationMatrix3(m, -180, -90, 0);
  for (TVector3A& pts : syms)
    TurnForceSymbol(pts, {0, f.yc, 0}, m,
                    {f.xp + f.tp + j.Beam1Depth, 0, f.T - j.BeamDepth[1] / (2 * f.cosA) + xc});
  RotationMatrix3(beam, 0, -alphaDeg, 0);
  add(syms, {f.xp + f.tp, 0, f.T - j.BeamDepth[1] / f.cosA}, &beam);
}

}  // namespace joint
