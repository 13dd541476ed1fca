// What the conversion settings dialog decides, and the records it hands to
// the conversion of the architectural model: per kind a page of settings,
// made into property blocks, line attributes and stiffness blocks, then run
// over the selected objects kind by kind. Kept apart from the dialog so that
// it builds and tests without a display.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/arch/ArchModell.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/LineRecords.h"

class TKorvDataBase;

// How a surface page's thickness is taken when its layer list is hidden.
enum TArchThicknessChoice : uint8_t {
  atThickestLayer = 0,  // each object's thickest layer
  atMeasured = 1,       // measured from each object
  atUser = 2,           // the page's field
};

struct TArchSurfacePage {
  bool Shown = false;  // the kind has selected objects
  int32_t Material = 0;
  bool LayerListShown = false;
  double Field = 0;  // the thickness field, metres
  TArchThicknessChoice Choice = atThickestLayer;
  bool Shell = false;  // slab: shell instead of plate; wall: shell instead of membrane
};

struct TArchWallPage : TArchSurfacePage {
  bool LowerEdgeSupport = false;
  bool ToSupports = false;
  bool F1 = false, F2 = false;  // the hinge buttons sbF1 and sbF2 down
};

struct TArchColumnPage {
  bool Shown = false;
  int32_t Material = 0;
  int32_t Section = 0;  // 0: each column's ACH_ section
  bool Y1 = false, Z1 = false, Y2 = false, Z2 = false;  // hinge buttons down
  bool LowerEndSupport = false;
  bool ToSupports = false;
};

struct TArchBeamPage {
  bool Shown = false;
  int32_t Material = 0;
  int32_t Section = 0;
  bool Rib = true;
};

struct TArchStatSettings {
  TArchSurfacePage Slab, Roof;
  TArchWallPage Wall;
  TArchColumnPage Column;
  TArchBeamPage Beam;
};

// The build-up the selected walls, slabs or roofs have in common.
struct TArchLayerSummary {
  int32_t State = -2;     // -2 no selected object, 0 the same layers, -1 they differ
  double Thickest = -2;   // the thickest layer: -2 unset, -1 not the same
  TArchRetegV Layers;     // the first object's; fill id -1 where the names differ
  std::vector<double> Values;  // thickest layers and sums of every object, ascending
  // Whether the page lists the layers to tick.
  bool ListShown() const { return State == 0 && Thickest != -1; }
  // The layer ticked at first: the thickest, the first of equal ones.
  int32_t ThickestLayer() const;
};
// Per kind wall, slab, roof (index kind - 1).
std::array<TArchLayerSummary, 3> CollectArchLayers(const TArchModell& arch);

// The end block codes of the hinge buttons, "0" fixed and "X" released per
// degree of freedom: y adds 1 and z adds 2 to the index.
const std::string& ArchHingeCode(bool y, bool z);
// The thickness the page hands over: its field, or -1 (thickest layer) or 0
// (measured).
float ArchPageThickness(const TArchSurfacePage& page);
TDomainProps ArchSlabBlock(const TArchSurfacePage& page);
TDomainProps ArchWallBlock(const TArchWallPage& page);
TDomainProps ArchRoofBlock(const TArchSurfacePage& page);
// Line kind 1; the end block of the first stored node from the buttons
// marked 2, that of the second from those marked 1.
TLineAttrRec ArchColumnAttribute(const TArchColumnPage& page);
TLineAttrRec ArchBeamAttribute(const TArchBeamPage& page);
uint8_t ArchBeamLineKind(const TArchBeamPage& page);
TArchStiffness ArchColumnLowerEndBlock(const TArchColumnPage& page);
TArchStiffness ArchWallLowerEdgeBlock(const TArchWallPage& page);

// The conversion of the selected objects: slabs, roofs, walls, columns,
// beams, each kind in object order.
void ApplyArchConversion(TKorvDataBase& db, const TArchStatSettings& settings);

// The conversion settings dialog, shown modally over the selected objects;
// true when it ended with OK, the conversion then run inside it. Unset: the
// build tool converts nothing.
using TArchStatDialogProc = std::function<bool(TKorvDataBase& db)>;
extern TArchStatDialogProc ArchStatDialogProc;
