// A DXF drawing that the reader has read goes into the model: as nodes and
// plain lines joined by the geometry check, or as a background drawing on
// its own layers.
#pragma once

#include <cstdint>

#include "foundation/geometry/VectorGeom.h"

class TCspKoordObj;
class TDXFImportObj;
class TKorvDataBase;

// intoModel: nodes and lines; otherwise the reader's geometry joins the
// background drawings. overwrite: every node goes first (and what stands on
// it), or the background drawing of the same file name. tolerance in
// metres. False, with no message, when the adding raised.
bool ImportDXF(TKorvDataBase& db, TDXFImportObj& reader, bool intoModel, bool overwrite, double tolerance);

// The base point of a drawing being placed: the point of the least sum of
// the view's two axes (viewKind 0 X-Z, 1 X-Y, 2 Y-Z; all three for another
// kind), a tie going to the smaller y in the X-Y view and the smaller z in
// the others, then to the earlier point; the zero vector without points.
// The box spans every point.
TVector3 DXFBasePoint(TCspKoordObj& points, uint8_t viewKind, TVector3& boxMin, TVector3& boxMax);
