// Whole joints against hand calculations: an extended and a flush end plate,
// and the extended one on a stiffened column, worked by hand component by
// component, give the calculator's row forces, moment resistance
// Mj,Rd = sum Fr hr and initial stiffness Sj,ini = E z^2 / sum(1/ki), and
// its first curve point cut as written.
//
// All joints: IPE 300 beam (h 300, tw 7.1, b 150, tf 10.7, r 15,
// Wpl/2 = 314000 mm3) on an HEB 200 column (h 200, tw 9, b 200, tf 15,
// r 18), S235 (fy 235, fu 360), end plate 150 x 15 S235 with 5 mm welds,
// edge distance e = 30, two M 20 8.8 rows (As 245, fub 800, s 30 / e 33 so
// dm = 31.5, k 13, m 16, one 4 mm washer), gamma M0 1.0, gamma M2 1.25, no
// column stiffeners unless said, no member-end forces (force scale 1,
// beta 1, no shear).
// Where the rules differ from EN 1993-1-8:2005 the calculator keeps its
// own: k4 and k5 with 0.85 (6.3.2 Table 6.11 has 0.9 since the 2005 text),
// pi as 3.1415926, 0.22 in rho and the alpha chart read bilinearly.
//
// Shared steps (all joints):
//  Beam class 1 (c/t = 75 / 10.7 = 7.0, d/tw = 248.6 / 7.1 = 35.0), so
//    Mc,Rd = 2 x 314000 x 235 = 147 580 000 N mm.
//  Plate and column flange edge distances: bcol 200 >= bp 150, so
//    e_plate = 30, e_col = (200 - 150 + 2 x 30) / 2 = 55.
//  m_plate = (150 - 7.1 - 2 x 0.8 sqrt2 x 5 - 60) / 2 = 35.793146;
//    m_col = (200 - 9 - 2 x 0.8 x 18 - 110) / 2 = 26.1 (rolled: 0.8 r).
//  alpha_plate: lambda1 = 35.793 / 65.793 = 0.544025, lambda2 =
//    (50 - 5.656854) / 65.793 = 0.673978; bilinear in cells 0.65/0.70 x
//    0.5/0.6 (5.00 4.90 / 4.84 4.75) = 4.881356.
//  Bolt: Ft,Rd = min(1.88495556 x 31.5 x 15 x 360 / 1.25 = 256 505,
//    0.9 x 800 x 245 / 1.25 = 141 120) = 141 120 N.
//  T-stub: Mpl = 0.25 L 15^2 235 = 13 218.75 L; n = min(e, 1.25 m);
//    mode 1 = 4 Mpl1 / m, mode 2 = (2 Mpl2 + n nb Ft) / (m + n), mode 3 nb Ft.
//  Plate row under the flange (alpha pattern): L = 4.881356 x 35.793 =
//    174.719; Mpl = 2 309 568; n = 30: mode 1 = 258 102, mode 2 =
//    (4 619 135 + 30 x 282 240) / 65.793 = 198 901 N -> 198.90 kN, mode 2.
//  Column web in compression: beff = 2 sqrt2 x 5 + 10.7 + 2 x 15 +
//    5 (15 + 18) = 219.842; dwc = 200 - 30 - 36 = 134; lambda_p = 0.932
//    sqrt(219.842 x 134 x 235 / 210000 / 81) = 0.5946 -> rho 1; beta 1 so
//    omega = 1 / sqrt(1 + 1.3 (beff tw / Av)^2).
//  Stiffness: Lb = (13 + 16) / 2 + 15 + 15 + 4 = 48.5, k10 = 1.6 x 245 /
//    48.5 = 8.082474; k3 = 0.7 L tw / 170, k4 = 0.85 L 15^3 / 26.1^3,
//    k5 = 0.85 L 15^3 / 35.793^3, keff = 1 / sum(1/k);
//    k2 = 0.7 x 219.842 x 9 / 170 = 8.147091.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "design/steel/jointcalc/JointCalc.h"
#include "design/steel/jointcalc/tests/JointInputLines.h"

namespace {

void ExpectHandValue(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-9 * std::abs(expected)) << what;
}

// Extended end plate, rows at hr = 300 - 5.35 + 45 = 339.65 and 300 - 5.35
// - 10.7 - 50 = 233.95; Av = 2000.
//  Row 1 (extension), plate: mx = 45 - 5.656854 = 39.343146, ex = 40,
//    L = min(4mx + 1.25ex, 2mx + e + 0.625ex, 0.5 bp = 75, 0.5 w + 2mx +
//    0.625ex) = 75, circular min(2 pi mx, pi mx + w, pi mx + 2e) = 183.6 ->
//    75; Mpl = 991 406; n = min(40, 49.18) = 40: mode 1 = 4 x 991 406 /
//    39.343 = 100 795.8, mode 2 = 167 279, mode 3 = 282 240 -> 100.79 kN,
//    mode 1.  Column: L = min(4m + 1.25e = 173.15, 2m + 0.625e + 40 =
//    126.575) = 126.575 (circular 161.996): mode 2 = 213 783 N.
//  Row 2, column: L2 = 173.15, L1 = min(2 pi m, 173.15) = 163.991:
//    mode 2 = 234 751 N; plate 198 901 governs.
//  Group rows 1-2, column: L2 = min(2m + 0.625e + 0.5 (45 + 50 + 10.7),
//    40 + 0.5 x 105.7) + 0.5 (45 + 50 + 10.7 + 180) = 92.85 + 142.85 =
//    235.7 (L1 capped to it), nb 4: mode 2 = (6 231 319 + 32.625 x 564 480)
//    / 58.725 = 419 710 N.
//  Panel: 0.9 x 235 x 2000 / sqrt3 = 244 219.16 N.
//  Column web in compression: omega = 0.663387 -> 308 452.5 N.
//  Column web in tension: row 1 L 126.575 -> 224 515 N; rows 1-2 together
//    L 290.566, omega 0.557055 -> 342 336 N, less row 1: 241 540.6 N.
//  Forces: F1 = min(244 219, 224 515, 100 796) = 100 795.83 (own, plate);
//    F2 = min(panel left 143 423.33, own 198 901, group left 318 914,
//    web left 241 541, compression left) = 143 423.33 (panel).
//  Mj,Rd = 100 795.83 x 339.65 + 143 423.33 x 233.95 = 67 789 192.5 N mm.
//  Stiffness: row 1 k3 4.690721, k4 20.422980, k5 (L 75) 4.691961 -> keff
//    1.669431; row 2 k3 6.077318, k4 26.460104, k5 (L 180.673) 11.302782
//    -> keff 2.412328; z = sum k h^2 / sum k h = 286.924172, keq =
//    3.943155; k1 = 0.38 x 2000 / 286.924 = 2.648783;
//    Sj,ini = 286.924^2 x 210000 / (1/3.943155 + 1/2.648783 + 1/8.147091)
//    = 2.29325272e10 N mm / rad.
//  Flange compression with z: 147 580 000 / 286.924 = 514 351.9 N.
//  Bolt shear: Fv = 0.6 x 800 x 245 / 1.25 = 94 080 < Fb = 2.5 x 0.5 x
//    5400 x 20 / 1.25 = 108 000; 2 x 94 080 x (2 - (F1 + F2) / (2 x 1.4 x
//    141 120)) = 260 025.16 N.
TEST(JointHandCalc, ExtendedEndPlateJoint) {
  TJointCalc c;
  std::vector<std::string> report, curve;
  ASSERT_EQ(c.ExecuteText(JointInputText(JointHandExtendedLines()), &report, &curve, 0), jrOk);
  const size_t s = size_t(c.Slot());
  ExpectHandValue(c.mPlate, 35.79314575050762, "m plate");
  ExpectHandValue(c.mColumn, 26.1, "m column");
  ExpectHandValue(c.AlphaPlate, 4.881355620916244, "alpha plate");
  ExpectHandValue(c.RowRes[1], 100795.82921883755, "row 1 alone");
  EXPECT_EQ(c.ModePlate[1], 1);
  ExpectHandValue(c.RowRes[2], 198901.19781377385, "row 2 alone");
  ExpectHandValue(c.ResColumn[12], 419710.15325670503, "group 1-2, column");
  ExpectHandValue(c.ShearPanelRes, 244219.16386721173, "panel");
  ExpectHandValue(c.ColumnWebCompressionRes, 308452.4824571085, "column web in compression");
  ExpectHandValue(c.FlangeCompressionRes, 514351.9248139485, "beam flange in compression");
  ExpectHandValue(c.ColumnWebTension[1], 224514.98384757558, "column web, row 1");
  ExpectHandValue(c.ColumnWebTension[2], 241540.64945707953, "column web, rows 1-2 less row 1");
  ASSERT_EQ(c.RowCount[s], 2);
  ExpectHandValue(c.LeverArm[1], 339.65, "h1");
  ExpectHandValue(c.LeverArm[2], 233.95, "h2");
  ExpectHandValue(c.RowForce[s][1], 100795.82921883755, "F1");
  ExpectHandValue(c.RowForce[s][2], 143423.33464837418, "F2");
  ExpectHandValue(c.MomentSum[s], 67789192.53516531, "Mj,Rd");
  ExpectHandValue(c.StiffRow[1], 1.6694314692934642, "keff 1");
  ExpectHandValue(c.StiffRow[2], 2.412328240804733, "keff 2");
  ExpectHandValue(c.JointLeverArm[s], 286.9241717203307, "z");
  ExpectHandValue(c.StiffEq[s], 3.943155376900667, "keq");
  ExpectHandValue(c.PanelStiffness[s], 2.648783458860285, "k1");
  ExpectHandValue(c.StiffColumnWebComp[s], 8.147090908408853, "k2");
  ExpectHandValue(c.InitialStiffness[s], 22932527157.195168, "Sj,ini");
  ExpectHandValue(c.BoltShearCapacity, 260025.16006323253, "bolt shear");
  // Point 1: 2/3 Mj,Rd = 45 192 795 N mm -> 45.192 kNm; Sj,ini -> 22 932.527
  // kNm/rad; 45.192 / 22932.527 = 0.00197065068...
  ASSERT_EQ(curve.size(), 26u);
  EXPECT_EQ(curve[0], "     45.19200000   22932.52700000 0.001970650683198");
}

// Flush end plate, rows at hr = 294.65 - 10.7 - 50 = 233.95 and 153.95;
// Av = 3500.
//  Row 1, column: L2 = min(4m + 1.25e = 173.15, 2m + 0.625e + 25 + 10.7 +
//    50 = 172.275), L1 = min(2 pi m = 163.991, pi m + 2 x 85.7, L2) ->
//    mode 2 = 234 357; plate (alpha) 198 901 governs.
//  Row 2: column 234 751 (as row 2 of the extended plate), plate 198 901.
//  Group rows 1-2: column L = min(2m + 0.625e + 40, 85.7 + 40) + 0.5 x 80
//    + 2m + 0.625e = 125.7 + 126.575 = 252.275, mode 2 427 172; plate L =
//    (40 + alpha m - (2m + 0.625e)) + (40 + 2m + 0.625e) = 124.383 +
//    130.336 = 254.719 (2 x 50 is not above 148.6: no alpha at the last
//    row), mode 2 = (6 734 135 + 30 x 564 480) / 65.793 = 359 741.66 N.
//  Panel: 0.9 x 235 x 3500 / sqrt3 = 427 383.5 N.
//  Column web in compression: omega = 0.840530 -> 390 818.1 N.
//  Forces: F1 = 198 901.20 (own, plate, mode 2); F2 = min(panel left
//    228 482, own 198 901, group left 359 741.66 - 198 901.20 = 160 840.46,
//    compression left 191 917, web left) = 160 840.46 (group).
//  Column web in tension, rows 1-2 together: row 2 takes the group end's
//    length, min(80 + pi m, 0.5 x 80 + 2m + 0.625e) = 126.575, so L =
//    163.991 + 126.575 = 290.566, omega 0.761223 -> 467 807.8, less row 1:
//    268 906.6 N.
//  Mj,Rd = 198 901.20 x 233.95 + 160 840.46 x 153.95 = 71 294 324.4 N mm.
//  Stiffness: row 1 (L col 163.991, plate 174.719) k3 6.077318, k4
//    26.460104, k5 10.930334 -> keff 2.394911; row 2 (group end: col
//    126.575, plate 130.336) keff 1.966497; z = 205.886863, keq 4.191776,
//    k1 = 0.38 x 3500 / z = 6.459858;
//    Sj,ini = z^2 x 210000 / (1/4.191776 + 1/6.459858 + 1/8.147091) =
//    1.72479003e10 N mm / rad.
TEST(JointHandCalc, FlushEndPlateJoint) {
  TJointCalc c;
  std::vector<std::string> report, curve;
  ASSERT_EQ(c.ExecuteText(JointInputText(JointHandFlushLines()), &report, &curve, 0), jrOk);
  const size_t s = size_t(c.Slot());
  ExpectHandValue(c.RowRes[1], 198901.19781377385, "row 1 alone");
  ExpectHandValue(c.RowRes[2], 198901.19781377385, "row 2 alone");
  ExpectHandValue(c.ResPlate[12], 359741.6604377753, "group 1-2, plate");
  ExpectHandValue(c.ResColumn[12], 427172.07854406134, "group 1-2, column");
  ExpectHandValue(c.ShearPanelRes, 427383.5367676205, "panel");
  ExpectHandValue(c.ColumnWebCompressionRes, 390818.14270201273, "column web in compression");
  ExpectHandValue(c.ColumnWebTension[2], 268906.570055241, "column web, rows 1-2 less row 1");
  ASSERT_EQ(c.RowCount[s], 2);
  ExpectHandValue(c.LeverArm[1], 233.95, "h1");
  ExpectHandValue(c.LeverArm[2], 153.95, "h2");
  ExpectHandValue(c.RowForce[s][1], 198901.19781377385, "F1");
  ExpectHandValue(c.RowForce[s][2], 160840.46262400146, "F2");
  ExpectHandValue(c.MomentSum[s], 71294324.44949742, "Mj,Rd");
  ExpectHandValue(c.JointLeverArm[s], 205.88686306822177, "z");
  ExpectHandValue(c.StiffEq[s], 4.191776397748454, "keq");
  ExpectHandValue(c.PanelStiffness[s], 6.459858488199401, "k1");
  ExpectHandValue(c.InitialStiffness[s], 17247900329.135437, "Sj,ini");
  // 2/3 Mj,Rd = 47 529 549.6 -> 47.529 kNm; 17 247.900 kNm/rad.
  ASSERT_EQ(curve.size(), 26u);
  EXPECT_EQ(curve[0], "     47.52900000   17247.90000000 0.002755639817021");
}

// The extended joint with column stiffeners at both beam flanges: the rows
// beside them take the alpha pattern of the column flange, the webs next to
// a stiffener neither limit nor yield (k3 and k2 rigid), and the flanges and
// stiffeners add a frame to the web panel.
//  Column alphas, rolled with stiffeners: lambda1 = 26.1 / 81.1 = 0.321825;
//    below the flange lambda2 = (50 - 5.656854) / 81.1 = 0.546771 -> 6.089556
//    (cells 0.50/0.55 x 0.3/0.4: 6.35 6.07 / 6.15 5.81); above it
//    lambda2 = 39.343146 / 81.1 = 0.485119 -> 6.383964 (0.45/0.50: 6.70
//    6.28 / 6.35 6.07).
//  Column row 1: L2 = 6.383964 x 26.1 = 166.621, L1 = min(2 pi m = 163.991,
//    L2): mode 2 = (2 x 13 218.75 x 166.621 + 32.625 x 282 240) / 58.725 =
//    231 811.6 N. Row 2: L = 6.089556 x 26.1 = 158.937: mode 2 = 228 352.3 N.
//    The plate governs both rows as before: 100 795.83 and 198 901.20 N.
//  Frame: F = 2 x 15^2 x 200 = 90 000, G = 2 x 10.7^2 x 150 = 34 347,
//    d = 300 - 10.7 = 289.3; V1 = 4 x 90 000 x 0.25 x 235 x 0.5 / 289.3 =
//    36 553.8, V2 = (34 347 + 90 000) x 0.5 x 235 x 0.5 / 289.3 = 25 251.9;
//    panel = 244 219.16 + 25 251.94 = 269 471.10 N (EN 1993-1-8 6.2.6.1(4)
//    takes the stiffeners' plastic moments where this takes the beam
//    flanges').
//  Forces: F1 = 100 795.83 (own); F2 = min(panel left 168 675.27, own
//    198 901.20, flange left) = 168 675.27 (panel).
//  Mj,Rd = 100 795.83 x 339.65 + 168 675.27 x 233.95 = 73 696 883.9 N mm.
//  Stiffness (k3 and k2 rigid): row 1 k4 (L 163.991) 26.460104, k5 (L 75)
//    4.691961 -> keff 2.669174; row 2 k4 (L 158.937) 25.644682, k5 (alpha
//    pattern, L 174.719) 10.930334 -> keff 3.933795; z = 286.402910, keq =
//    6.378763, k1 = 0.38 x 2000 / z = 2.653604;
//    Sj,ini = z^2 x 210000 / (1/6.378763 + 1/2.653604) = 3.22808668e10.
//  Bolt shear: 2 x 94 080 x (2 - 269 471.10 / 395 136) = 248 000.43 N.
TEST(JointHandCalc, ExtendedEndPlateOnAStiffenedColumn) {
  TJointCalc c;
  std::vector<std::string> report, curve;
  ASSERT_EQ(c.ExecuteText(JointInputText(JointHandStiffenedLines()), &report, &curve, 0), jrOk);
  const size_t s = size_t(c.Slot());
  ExpectHandValue(c.AlphaColumn, 6.089556058388671, "alpha column");
  ExpectHandValue(c.AlphaStiffener, 6.383963924039522, "alpha beside the stiffener");
  ExpectHandValue(c.ResColumn[1], 231811.57610746438, "row 1, column");
  ExpectHandValue(c.ResColumn[2], 228352.28368606692, "row 2, column");
  ExpectHandValue(c.ShearPanelAdd, 25251.940027652956, "frame");
  ExpectHandValue(c.ShearPanelRes, 269471.1038948647, "panel");
  EXPECT_EQ(c.ColumnWebCompressionRes, 0);
  ExpectHandValue(c.RowForce[s][1], 100795.82921883755, "F1");
  ExpectHandValue(c.RowForce[s][2], 168675.27467602713, "F2");
  ExpectHandValue(c.MomentSum[s], 73696883.90463471, "Mj,Rd");
  EXPECT_EQ(c.StiffColumnWebTens[1], 1E15);
  EXPECT_EQ(c.StiffColumnWebTens[2], 1E15);
  EXPECT_EQ(c.StiffColumnWebComp[s], 1E15);
  ExpectHandValue(c.StiffRow[1], 2.669173882592195, "keff 1");
  ExpectHandValue(c.StiffRow[2], 3.9337950830353003, "keff 2");
  ExpectHandValue(c.JointLeverArm[s], 286.4029096348673, "z");
  ExpectHandValue(c.PanelStiffness[s], 2.6536043260486344, "k1");
  ExpectHandValue(c.InitialStiffness[s], 32280866752.701447, "Sj,ini");
  ExpectHandValue(c.BoltShearCapacity, 248000.4267167311, "bolt shear");
  // 2/3 Mj,Rd = 49 131 255.9 -> 49.131 kNm; 32 280.866 kNm/rad.
  ASSERT_EQ(curve.size(), 26u);
  EXPECT_EQ(curve[0], "     49.13100000   32280.86600000 0.001521985190856");
}

}  // namespace
