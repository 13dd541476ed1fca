// The joint's 3D model built from its parameters: stubs of the column and
// the beams, the end plates, the column stiffeners, the supplementary web
// plates, the extension rib, the bolts with washers and nuts, the ribs
// between bolt rows and the dimension lines. Rebuilt from scratch on every
// accepted change of the geometry, then centred on the origin; the window's
// panel fits its view to the list's corners and colours the solids by key.
//
// Frame: x horizontal from the column towards beam G1 (the far face of
// column flange 2 at 0, the face the plate bears on at ColDepth), y along
// the column flange width, z up from the lower end of the drawn column. A
// splice has no column: its G1 plate starts at x = 0.
#pragma once

#include <cstdint>

#include "design/steel/JointParams.h"
#include "design/steel/Object3D.h"
#include "foundation/geometry/VectorGeom.h"
#include "platform/types/GraphicsTypes.h"

namespace joint {

// Keys of the solids: the colour class the panel draws them in.
enum : int32_t {
  kKeyColumnBelow = 0,
  kKeyBeam1 = 1,
  kKeyEndPlate = 2,
  kKeyColumnStiffener = 3,
  kKeyExtensionRib = 5,
  kKeyWebPlate = 6,
  kKeyBoltHead = 7,
  kKeyWasher = 8,
  kKeyBoltEnd = 9,
  kKeyNut = 10,
  kKeyRowRib = 11,
  kKeyDimension = 12,
  kKeyForce = 13,
  kKeyColumnAbove = 15,
  kKeyBeam2 = 16,
};

// Line and fill colours of the materials of the members and the end plate.
struct TJointMaterialColours {
  struct TPair {
    TColor Line = clBlack, Fill = clSilver;
  };
  TPair ColumnBelow, ColumnAbove, Beam1, Beam2, EndPlate;
};
struct TJointSolidColours {
  TColor Pen = clBlack, Brush = clSilver;
  bool operator==(const TJointSolidColours&) const = default;
};
// The pen and brush a solid of the key is drawn with.
TJointSolidColours JointSolidColours(int32_t key, const TJointMaterialColours& materials, TColor drawingLine);
constexpr TColor kNutColour = 4227327;  // red 255, green 128, blue 64

// Plane geometry of the force symbols, in the (x, z) plane: the point at
// angle from the +y direction towards +x, and the angle of a point in [0, 2 pi).
TVector2 PointOnCircle(double x0, double y0, double radius, double angle);
double DirectionAngle(double x0, double y0, double x, double y);

// Depth of the rib parts that stand against a plate or flange.
constexpr double kRibFoot = 0.02;

class TJointModel {
 public:
  // While the window is being shown the list only is cleared.
  bool BuildSuppressed = false;
  bool ModelDirty = true;
  // The force symbols are built only while the forces page is shown.
  bool ForcesPage = false;
  // Left for the panel: the centre before centring and the shift that
  // centred the model; the dimension tick size and the y positions of the
  // vertical dimension lines (before the shift).
  TVector3 ModelCentre{}, ModelShift{};
  double TickSize = 0;
  double DimLeftY = 0, DimLeftOuterY = 0, DimRightY = 0, DimRightOuterY = 0;

  void BuildSolids(TJointParams& params, TObject3DList& solids);

 private:
  void AddColumns(const TJointParams& j, TObject3DList& solids) const;
  void AddPlatesAndBeams(const TJointParams& j, TObject3DList& solids) const;
  void AddHorizontalStiffeners(const TJointParams& j, TObject3DList& solids) const;
  void AddDiagonalStiffener(const TJointParams& j, TObject3DList& solids) const;
  void AddExtensionRib(const TJointParams& j, TObject3DList& solids) const;
  void AddWebPlates(const TJointParams& j, TObject3DList& solids) const;
  void AddBolts(const TJointParams& j, TObject3DList& solids) const;
  void AddRowRibs(const TJointParams& j, TObject3DList& solids) const;
  void AddDimensions(const TJointParams& j, TObject3DList& solids);
  void AddForceSymbols(const TJointParams& j, TObject3DList& solids) const;
};

}  // namespace joint
