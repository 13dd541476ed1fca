// The design of one result point of a surface element through the model's
// design code: membrane, plate and shell points, the distribution rule, and
// the merge of a point into the stored one. The required reinforcement store
// and the check of placed reinforcement call these.
#pragma once

#include <cstdint>

#include "design/rcbeam/surface/VasalasRecords.h"
#include "loads/data/DesignRecords.h"

class TDBSzabvanyObj;

// The six forces of a point the design takes: nx, ny, nxy, mx, my, mxy.
struct TSurfacePointForces {
  double nx = 0, ny = 0, nxy = 0, mx = 0, my = 0, mxy = 0;
};

// Surface element kinds the design knows.
enum TSurfaceDesignKind : int32_t { sdkPlaneStress = 1, sdkPlaneStrain = 2, sdkPlate = 3, sdkShell = 4 };

// Designs point p of an element of that kind for the design state f1 and the
// service state f2 (equal for a single case or an envelope). data holds the
// element's concrete, steel and parameters; its eight work fields are filled
// here. p and errors are zeroed first; errors[slot] is the code's own error
// id of a slot (0: the generic one). Answers the last non-zero point result
// (1 or 2 compression reinforcement, 3 or 4 no solution), 0 when every slot
// designed normally.
int32_t DesignSurfacePoint(TDBSzabvanyObj& code, int32_t kind, TSurfaceDesignData& data, const TSurfacePointForces& f1,
                           const TSurfacePointForces& f2, TVasalasPontRec& p, int32_t (&errors)[kVasalasSlots]);

// The error id of a slot of a designed point: the code's own id, else
// 1150 + status (1151 .. 1154); 0 for a slot of status 0.
int32_t SurfacePointErrorId(const TVasalasPontRec& p, const int32_t (&errors)[kVasalasSlots], int32_t slot);

// Whether slot (1..4) of candidate replaces that of stored (a failed stored
// slot is never replaced), and the copy of value, status and the code's
// further values.
bool SurfaceSlotGoverns(const TDBSzabvanyObj& code, const TVasalasPontRec& stored, const TVasalasPontRec& candidate,
                        int32_t slot);
void CopySurfaceSlot(const TDBSzabvanyObj& code, const TVasalasPontRec& source, TVasalasPontRec& target,
                     int32_t slot);
