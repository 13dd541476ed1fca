// The rows of the value window for the results of a point or a support:
// displacements, influence values, support, spring and gap forces, mode and
// buckling shapes.
#pragma once

#include "display/ErtekRows.h"

struct TErtekRequest;

// One or two columns; DisplayedRow = id - first id of the group + 1.
TErtekPage DisplacementRows(const TErtekRequest& r);
TErtekPage NodalSupportRows(const TErtekRequest& r);
TErtekPage LineSupportRows(const TErtekRequest& r);
TErtekPage SurfaceSupportRows(const TErtekRequest& r);
TErtekPage SpringRows(const TErtekRequest& r);
// Its one row shows its value whatever the show-all flag.
TErtekPage GapRows(const TErtekRequest& r);
// One column on the list page, no case field.
TErtekPage ModeShapeRows(const TErtekRequest& r);
TErtekPage BucklingShapeRows(const TErtekRequest& r);
// One highlighted row: Number is the component 1 to 3, Kind the influence
// kind of the case; no case field, no title.
TErtekPage InfluenceRows(const TErtekRequest& r);
